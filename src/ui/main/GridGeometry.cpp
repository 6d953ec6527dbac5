/*
 * Maps points to the pads and buttons of the 8 by 8 grid, and pads back to pixels. Pads are
 * numbered row by row, and -1 stands for a point that hits nothing. Nothing is stored: results
 * come from the arguments and the class's constants.
 */
#include "ui/main/GridGeometry.h"

#include <algorithm>
#include <cstdlib>

int GridGeometry::columnAt (int x) noexcept
{
    for (int c = 0; c < 8; ++c)
        if (columnRanges[(size_t) c].start <= x && x <= columnRanges[(size_t) c].end)
            return c;

    return -1;
}

int GridGeometry::rowAt (int y) noexcept
{
    // Row r reads entry r + 1, since the pads' rows start at the table's second entry.
    for (int r = 0; r < 8; ++r)
        if (rowRanges[(size_t) r + 1].start <= y && y <= rowRanges[(size_t) r + 1].end)
            return r;

    return -1;
}

int GridGeometry::padAt (juce::Point<int> p) noexcept
{
    const auto c = columnAt (p.x);
    const auto r = rowAt (p.y);
    // Column 2 in row 1 gives 2 + 8 * 1 = 10; padOrigin splits 10 back into the same pair.
    return c == -1 || r == -1 ? -1 : c + 8 * r;
}

juce::Point<int> GridGeometry::padOrigin (int pad) noexcept
{
    return { padLeft + padStep * (pad % 8), padTop + padStep * (pad / 8) };
}

bool GridGeometry::isOverPads (juce::Point<int> p) noexcept
{
    return padLeft <= p.x && p.x <= padRight && padTop <= p.y && p.y <= padBottom;
}

GridGeometry::Hit GridGeometry::hitAt (juce::Point<int> p) noexcept
{
    const auto c = columnAt (p.x);
    const auto r = rowAt (p.y);
    Hit hit;

    if (padLeft <= p.x && p.x <= padRight && topButtonTop <= p.y && p.y <= topButtonBottom && c != -1)
        hit.top = c;
    else if (pageColumnLeft <= p.x && p.x <= pageColumnRight && padTop <= p.y && p.y <= padBottom && r != -1)
        hit.side = r;
    else if (isOverPads (p) && c != -1 && r != -1)
        hit.pad = c + 8 * r;

    if (hit.pad != -1)
    {
        // The hotspot is 9 by 9 pixels: offsets 3 to 11 from the pad's origin, both ends included.
        const auto inside = p - padOrigin (hit.pad) - juce::Point<int> (3, 3);
        hit.stopHotspot = 0 <= inside.x && inside.x <= 8 && 0 <= inside.y && inside.y <= 8;
    }

    return hit;
}

GridGeometry::Block GridGeometry::blockUnder (juce::Point<int> press, juce::Point<int> offset) noexcept
{
    // Works for a drag in any direction: press 100 with offset -40 gives left 60 and right 100.
    const auto left = std::min (press.x + offset.x, press.x);
    const auto right = left + std::abs (offset.x);
    const auto top = std::min (press.y + offset.y, press.y);
    const auto bottom = top + std::abs (offset.y);

    return { std::max (left - padLeft, 0) / padStep, std::max (top - padTop, 0) / padStep,
             std::max (std::min (right, padRight) - padLeft, 0) / padStep,
             std::max (std::min (bottom, padBottom) - padTop, 0) / padStep };
}

juce::Rectangle<int> GridGeometry::topRowArea (int width, int height) noexcept
{
    // From leftMargin - 2 to just past the last top button, and down to the pads.
    const auto w = std::min (width, 511) - 6;
    // A 600 by 400 view gives 505 by 66 at (6, 6); a side of 6 or less gives an empty area.
    const auto h = std::min (height, 72) - 6;
    return w > 0 && h > 0 ? juce::Rectangle<int> (6, 6, w, h) : juce::Rectangle<int>();
}
