#include "model/NamedColour.h"

const NamedColour& NamedColour::at (int position) noexcept
{
    // Stored numbers come from documents: anything unknown shows as "off".
    if (position < 0 || position >= numNamedColours)
        return namedColourTable[0];

    return namedColourTable[(size_t) position];
}
