/*
 * Runs short sequences of preview, hide, paste and drag calls on a fresh GridDragTargets and
 * compares the three answers it gives afterwards: targets free, overflow, preview shown. The cases
 * show which answers each call replaces and which it leaves from the call before.
 */
#include "ui/main/GridDragTargets.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace gridDragTargetsTest
{
namespace
{
TEST (GridDragTargets, PreviewsDragsAndPastesFollowTheRules)
{
    struct Case
    {
        const char* name;
        std::function<void (GridDragTargets&)> run;
        bool free;
        bool overflow;
        bool previewShown;
    };

    for (const auto& c : std::vector<Case> {
             { "nothing yet", [] (GridDragTargets&) {}, true, false, false },
             { "a preview onto a box", [] (GridDragTargets& t) { t.showPastePreview (false, false); }, false, false, true },
             { "a preview past the edge", [] (GridDragTargets& t) { t.showPastePreview (true, true); }, true, true, true },
             { "hiding frees the targets and keeps the overflow",
               [] (GridDragTargets& t) {
        t.showPastePreview (false, true);
        // Free goes from false back to true, while the overflow of true stays.
        t.hidePastePreview();
              },
               true, true, false },
             { "a paste ends the preview and keeps the verdict",
               [] (GridDragTargets& t) {
        t.showPastePreview (false, true);
        // Unlike hiding, this leaves free at false; only the preview flag changes.
        t.pasted();
              },
               false, true, false },
         { "a drag judges only whether the targets are free", [] (GridDragTargets& t) {
              t.showPastePreview (true, true);
              // Starts from free and overflowing, so only the first answer may turn false.
              t.dragChecked (false);
          },
           false, true, true },
         { "the next preview judges again", [] (GridDragTargets& t) {
              t.showPastePreview (false, true);
              // Both values are the reverse of the first preview's, so neither may linger.
              t.showPastePreview (true, false);
          },
           true, false, true },
    })
    {
        SCOPED_TRACE (c.name);
        GridDragTargets targets;
        c.run (targets);
        EXPECT_EQ (targets.areFree(), c.free);
        EXPECT_EQ (targets.overflows(), c.overflow);
        EXPECT_EQ (targets.isPreviewShown(), c.previewShown);
    }
}
} // namespace
} // namespace gridDragTargetsTest
