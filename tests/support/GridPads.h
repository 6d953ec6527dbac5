#pragma once

#include "ui/main/LaunchpadMediaBox.h"
#include "support/ComponentDriver.h"
#include "ui/main/LaunchpadPageBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <stdexcept>
#include <vector>

/** The grid's pads and page buttons, found among its children by type and
    index, the way the screen shows them; the tests read their states there.
*/
namespace gridPads
{
template <typename Box>
std::vector<Box*> all (const juce::Component& grid)
{
    std::vector<Box*> found;

    for (auto* child : grid.getChildren())
        if (auto* box = dynamic_cast<Box*> (child))
            found.push_back (box);

    return found;
}

template <typename Box>
Box& find (const juce::Component& grid, int index)
{
    for (auto* box : all<Box> (grid))
        if (box->index == index)
            return *box;

    throw std::out_of_range ("no such child of the grid");
}

/** The pad index 0-63 (row × 8 + column). */
inline LaunchpadMediaBox& pad (const juce::Component& grid, int index)
{
    return find<LaunchpadMediaBox> (grid, index);
}

/** The page button index 0-7. */
inline LaunchpadPageBox& page (const juce::Component& grid, int index)
{
    return find<LaunchpadPageBox> (grid, index);
}

inline std::vector<LaunchpadMediaBox*> pads (const juce::Component& grid)
{
    return all<LaunchpadMediaBox> (grid);
}

inline std::vector<LaunchpadPageBox*> pages (const juce::Component& grid)
{
    return all<LaunchpadPageBox> (grid);
}

/** The pads that show as held, in index order. */
inline std::vector<int> heldPads (const juce::Component& grid)
{
    std::vector<int> held;

    for (int index = 0; index < 64; ++index)
        if (pad (grid, index).getState().held)
            held.push_back (index);

    return held;
}
/** The page buttons that show as held (the tick sets them), in index order. */
inline std::vector<int> heldPages (const juce::Component& grid)
{
    std::vector<int> held;

    for (int index = 0; index < 8; ++index)
        if (page (grid, index).held)
            held.push_back (index);

    return held;
}

/** The top buttons drawn with the white frame of a held button, in index
    order; the grid has its preferred size.
*/
inline std::vector<int> heldTopButtons (juce::Component& grid)
{
    const auto image = testSupport::renderComponent (grid);
    std::vector<int> held;

    for (int index = 0; index < 8; ++index)
        if (image.getPixelAt (8 + 63 * index + 2, 40) == juce::Colours::white)
            held.push_back (index);

    return held;
}
} // namespace gridPads
