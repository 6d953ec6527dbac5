/*
 * Feeds Launchpad events and direct calls to a GridHeld and compares the pads, top buttons, side
 * buttons, edited box and keyboard part it ends with. Each case in the table pairs a script of
 * calls with the whole state expected after it, so a call that touches more than it should also
 * fails. One loop runs the scripts, each on a new object, and nothing carries over between cases.
 * The flag beside an event is true where the box editor counts as open.
 */
#include "ui/main/GridHeld.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace gridHeldTest
{
namespace
{
// The last two values are the same for each event, so the scripts differ only in type and index.
LaunchpadEvent event (int type, int index)
{
    return { type, index, 127, 0 };
}

TEST (GridHeld, DeviceEventsSelectionsAndTargetsFollowTheRules)
{
    struct Case
    {
        const char* name;
        std::function<void (GridHeld&)> run;
        // Compared element by element, so the order in which pads were added counts as well.
        std::vector<int> pads, top, side;
        // -1 means that no box is being edited.
        int editedBox;
        int keyboardPart;
    };

    for (const auto& c : std::vector<Case> {
             { "presses and a release",
               [] (GridHeld& h) {
        // Pad 4 is pressed twice but released once, and that one release must be enough to let it
        // go: only pad 9 stays.
        h.apply (event (LaunchpadEvent::padPressed, 4), false);
        h.apply (event (LaunchpadEvent::padPressed, 4), false);
        h.apply (event (LaunchpadEvent::padPressed, 9), false);
        h.apply (event (LaunchpadEvent::padReleased, 4), false);
        h.apply (event (LaunchpadEvent::topButtonPressed, 2), false);
        h.apply (event (LaunchpadEvent::sideButtonPressed, 6), false);
              },
               { 9 },
               { 2 },
               { 6 },
               -1,
               0 },
             { "the box editor open: the pad is the edited box",
               [] (GridHeld& h) { h.apply (event (LaunchpadEvent::padReleased, 12), true); },
               {},
               {},
               {},
               12,
               0 },
             { "the editor's toggle forgets the edited box",
               [] (GridHeld& h) {
        h.apply (event (LaunchpadEvent::padPressed, 12), true);
        // The toggle resets the edited box to -1 but leaves pad 12 held.
        h.apply (event (LaunchpadEvent::editorToggled, 0), true);
              },
               { 12 },
               {},
               {},
               -1,
               0 },
         { "a new keyboard part lets the pads go", [] (GridHeld& h) {
              h.apply (event (LaunchpadEvent::padPressed, 3), false);
              h.apply (event (LaunchpadEvent::topButtonPressed, 1), false);
              // Part 2 differs from the initial part 0, so pad 3 goes; top button 1 is not tied to
              // the part and stays.
              h.apply (event (LaunchpadEvent::keyboardPart, 2), false);
          },
           {},
           { 1 },
           {},
           -1,
           2 },
         { "another keyboard part lets the pad go", [] (GridHeld& h) {
              h.apply (event (LaunchpadEvent::padPressed, 4), false);
              h.apply (event (LaunchpadEvent::keyboardPart, 3), false);
          },
           {},
           {},
           {},
           -1,
           3 },
         { "the same keyboard part keeps the pad", [] (GridHeld& h) {
              h.apply (event (LaunchpadEvent::keyboardPart, 0), false);
              h.apply (event (LaunchpadEvent::padPressed, 4), false);
          },
           { 4 },
           {},
           {},
           -1,
           0 },
         { "lost releases let everything go", [] (GridHeld& h) {
              h.apply (event (LaunchpadEvent::padPressed, 3), true);
              h.apply (event (LaunchpadEvent::topButtonPressed, 1), false);
              h.apply (event (LaunchpadEvent::sideButtonPressed, 5), false);
              // releasesLost empties the three lists only: box 8 is still the edited one
              // afterwards.
              h.editBox (8);
              h.releasesLost();
          },
           {},
           {},
           {},
           8,
           0 },
         { "the selection's end forgets the edited box and the pads", [] (GridHeld& h) {
              h.apply (event (LaunchpadEvent::padPressed, 3), true);
              h.apply (event (LaunchpadEvent::sideButtonPressed, 5), false);
              // Side button 5 outlives the selection; only the pads and the edited box are reset.
              h.selectionEnded();
          },
           {},
           {},
           { 5 },
           -1,
           0 },
         { "a preview's targets, one by one", [] (GridHeld& h) {
              h.addTarget (30);
              h.addTarget (31);
          },
           { 30, 31 },
           {},
           {},
           -1,
           0 },
         { "a drag's targets replace the held pads, its end clears them", [] (GridHeld& h) {
              h.apply (event (LaunchpadEvent::padPressed, 3), false);
              h.showTargets ({ 5, 6 });
              h.clearPads();
          },
           {},
           {},
           {},
           -1,
           0 },
    })
    {
        SCOPED_TRACE (c.name);
        // A new object holds nothing, edits no box (-1) and is on part 0; the cases count on this.
        GridHeld held;
        c.run (held);
        EXPECT_EQ (held.pads(), c.pads);
        EXPECT_EQ (held.topButtons(), c.top);
        EXPECT_EQ (held.sideButtons(), c.side);
        EXPECT_EQ (held.editedBox(), c.editedBox);
        EXPECT_EQ (held.keyboardPart(), c.keyboardPart);
    }
}
} // namespace
} // namespace gridHeldTest
