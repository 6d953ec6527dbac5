#pragma once

#include "model/Context.h"

namespace testSupport
{
/** Makes the grid selection active over columns left..right and rows top..bottom. */
inline void selectBoxes (Context& context, int left, int top, int right, int bottom)
{
    context.selectionActive = true;
    context.selectionLeft = left;
    context.selectionTop = top;
    context.selectionRight = right;
    context.selectionBottom = bottom;
}
} // namespace testSupport
