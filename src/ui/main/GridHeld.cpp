/*
 * Merges device events, drags and paste previews into one picture of held pads, held buttons and
 * the edited box. Device presses and drag landing pads share heldPads: apply adds and removes
 * single values, while showTargets replaces the list, so the latest writer decides what is framed.
 * A press never enters a value twice, but addTarget appends without that check.
 */
#include "ui/main/GridHeld.h"

#include <utility>

namespace gridHeld
{
namespace
{
void addValue (std::vector<int>& list, int value)
{
    if (! GridHeld::contains (list, value))
        list.push_back (value);
}

void removeValue (std::vector<int>& list, int value)
{
    // Erases every copy of the value, since addTarget may have added one twice; a value that is
    // not in the list changes nothing.
    list.erase (std::remove (list.begin(), list.end(), value), list.end());
}
} // namespace
} // namespace gridHeld

void GridHeld::apply (const LaunchpadEvent& event, bool boxEdited)
{
    // Stored before the switch, because the pad cases read it to choose the edited box.
    boxEditorOpen = boxEdited;

    switch (event.type)
    {
        case LaunchpadEvent::padPressed:
            gridHeld::addValue (heldPads, event.index);
            edited = boxEditorOpen ? event.index : -1;
            break;

        case LaunchpadEvent::padReleased:
            gridHeld::removeValue (heldPads, event.index);
            edited = boxEditorOpen ? event.index : -1;
            break;

        case LaunchpadEvent::topButtonPressed:
            gridHeld::addValue (heldTopButtons, event.index);
            break;

        case LaunchpadEvent::topButtonReleased:
            gridHeld::removeValue (heldTopButtons, event.index);
            break;

        case LaunchpadEvent::sideButtonPressed:
            gridHeld::addValue (heldSideButtons, event.index);
            break;

        case LaunchpadEvent::sideButtonReleased:
            gridHeld::removeValue (heldSideButtons, event.index);
            break;

        case LaunchpadEvent::keyboardPart:
            // A repeat of the current part must leave the held pads alone.
            if (event.index != part)
            {
                part = event.index;
                heldPads.clear();
            }
            break;

        case LaunchpadEvent::editorToggled:
            edited = -1;
            break;

        default:
            break;
    }
}

void GridHeld::releasesLost()
{
    heldPads.clear();
    heldTopButtons.clear();
    heldSideButtons.clear();
}

void GridHeld::selectionEnded()
{
    edited = -1;
    heldPads.clear();
}

void GridHeld::showTargets (std::vector<int> pads)
{
    heldPads = std::move (pads);
}

void GridHeld::addTarget (int pad)
{
    heldPads.push_back (pad);
}

void GridHeld::clearPads()
{
    heldPads.clear();
}

void GridHeld::editBox (int pad)
{
    edited = pad;
}
