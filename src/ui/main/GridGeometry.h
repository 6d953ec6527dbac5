#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** Where the parts of the on-screen Launchpad are at its size of 583 × 583
    pixels, and which of them a point falls on: the row of 8 group stop
    buttons at the top, the 8 × 8 pads below it, numbered row × 8 + column
    from the top left, and the column of 8 page buttons on the right.

    Pure; any thread.
*/
class GridGeometry
{
public:
    GridGeometry() = delete;

    static constexpr float padSize = 60.0f;
    static constexpr float gap = 3.0f;
    static constexpr float cornerRadius = 2.0f;
    static constexpr float textInset = 3.0f;
    static constexpr float leftMargin = 8.0f;
    static constexpr float columnGap = 6.0f;
    static constexpr float backgroundRadius = 6.0f;
    static constexpr int padTop = 74;
    static constexpr int padBottom = 575;
    static constexpr int padLeft = 8;
    static constexpr int padRight = 509;
    /** Pad pitch: a pad and the gap after it. */
    static constexpr int padStep = 63;
    /** The page column's left and right edges. */
    static constexpr int pageColumnLeft = 515;
    static constexpr int pageColumnRight = 575;
    /** The top buttons' upper and lower edges. */
    static constexpr int topButtonTop = 8;
    static constexpr int topButtonBottom = 68;

    /** The grid's width and height. */
    static constexpr int size = (int) (2.0f * leftMargin + 9.0f * padSize + 7.0f * gap + columnGap);

    /** Inclusive pixel range. */
    struct Range
    {
        int start = 0;
        int end = 0;
    };

    /** The top-button row, then pad rows 0 to 7. */
    static constexpr std::array<Range, 9> rowRanges { { { 8, 68 },
                                                        { 74, 134 },
                                                        { 137, 197 },
                                                        { 200, 260 },
                                                        { 263, 323 },
                                                        { 326, 386 },
                                                        { 389, 449 },
                                                        { 452, 512 },
                                                        { 515, 575 } } };

    /** Pad columns 0 to 7, then the page column. */
    static constexpr std::array<Range, 9> columnRanges { { { 8, 68 },
                                                           { 71, 131 },
                                                           { 134, 194 },
                                                           { 197, 257 },
                                                           { 260, 320 },
                                                           { 323, 383 },
                                                           { 386, 446 },
                                                           { 449, 509 },
                                                           { 515, 575 } } };

    /** Pad column 0-7 under x (both ends of a range included), or -1. */
    static int columnAt (int x) noexcept;

    /** Pad row 0-7 under y (both ends of a range included), or -1. */
    static int rowAt (int y) noexcept;

    /** The pad under the point by its column and row ranges, or -1. */
    static int padAt (juce::Point<int> p) noexcept;

    /** The top left corner of a pad (0-63). */
    static juce::Point<int> padOrigin (int pad) noexcept;

    /** Whether the point lies in the pads' block, edges included. */
    static bool isOverPads (juce::Point<int> p) noexcept;

    /** What the pointer is over: a top button, a page button or a pad (at most
        one is set, the others -1); for a pad, whether the point is in its stop
        hotspot, the 9 × 9 pixels from 3 pixels inside its top left corner.
    */
    struct Hit
    {
        int top = -1;
        int side = -1;
        int pad = -1;
        bool stopHotspot = false;
    };

    static Hit hitAt (juce::Point<int> p) noexcept;

    /** The pads a rectangle dragged from the press position to press + offset
        covers, by pad pitch and clamped to the pads' block: first and last
        column, first and last row.
    */
    struct Block
    {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };

    static Block blockUnder (juce::Point<int> press, juce::Point<int> offset) noexcept;

    /** The strip of the top buttons, (6, 6, 505, 66) at the normal size; empty
        when a component of this size is too small to show it.
    */
    static juce::Rectangle<int> topRowArea (int width, int height) noexcept;
};
