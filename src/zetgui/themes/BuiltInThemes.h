#pragma once

#include "zetgui/themes/Theme.h"

namespace zet
{
/** Builds the "Dark" theme (id 2) in place: default construction, then its
    name, id, box colours (neutral 0xff666666) and background colours. Call it
    only on a theme nothing points into yet (the registry's own record).
    No failure.
*/
void createDarkTheme (Theme& theme);

/** Builds the "Light" theme (id 1) in place: default construction, then its
    name, id, box colours (neutral 0xffbbbbbb) and background colours. Call it
    only on a theme nothing points into yet. No failure.
*/
void createLightTheme (Theme& theme);

} // namespace zet
