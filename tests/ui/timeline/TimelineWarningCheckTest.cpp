/*
 * Pins down which tempo or sample message a timeline gets, and which one wins when several could
 * apply. The first test places clips through a rig, lets the lanes refresh their warning, compares
 * its message and flags, then runs the check directly on the same bars and expects an equal
 * result. The second skips the lanes and builds bars by hand, which lets it set the active and
 * error flags freely; it compares the message alone.
 */
#include "TimelineLanesRig.h"

#include "ui/timeline/TimelineWarningCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace timelineWarningCheckTest
{
namespace
{
using timelineLanesRig::Rig;

/** Box 7 is a loop without audio: its clips read "No sample assigned". */
void addBoxWithoutAudio (Rig& rig)
{
    // The pointer leads into the rig's own project data, so the set below changes the project
    // itself. Box 7 sits at index 6, and the cases call this before they place its clip.
    auto* boxes = rig.context().projectData[projectIdentifiers::pages].getArray()->getReference (0).getArray();
    boxes->set (6, testSupport::parseJson (R"({"id": 7, "type": 6, "group": 3, "length": 1, "name": "Gone"})"));
}

/** The check on the rig's rebuilt bars, read as the lanes read them. */
TimelineWarning checkRebuilt (Rig& rig, int projectTempo)
{
    // Held until the result is made, because the check reads the shared barClips in place.
    const juce::ScopedLock sl (rig.context().timelineLock);
    return TimelineWarningCheck::check (rig.context().barClips, rig.model(), projectTempo);
}

/** An entry of a clip of kind in slot slotId. */
TimelineClip entry (int kind, int slotId, bool active = true, bool error = false)
{
    // The defaults describe an active entry without a fault, so a case spells out only what
    // departs from that.
    TimelineClip clip (0, 0);
    clip.kind = kind;
    clip.slotId = slotId;
    clip.active = active;
    clip.error = error;
    return clip;
}

/** Bars of the given entries, one list a bar. */
TimelineBars barsOf (const std::vector<std::vector<TimelineClip>>& entries)
{
    TimelineBars bars;

    for (const auto& bar : entries)
        bars.add (TimelineBar (bar.data(), (int) bar.size()));

    return bars;
}
} // namespace
} // namespace timelineWarningCheckTest

using timelineWarningCheckTest::Rig;

//==============================================================================
TEST (TimelineWarningCheck, EachRowOfTheTableAndItsPrecedence)
{
    struct Case
    {
        const char* name;
        std::function<void (Rig&)> arrange;
        const char* message;
        // An error makes the result invalid, while a warning leaves it valid, as does no message.
        // In the table only the two messages about several tempos are long.
        bool isError, isWarning, valid, longMessage;
    };

    const Case cases[] = {
        { "two tempos in one bar, a faulty clip too",
          [] (Rig& r) {
        timelineWarningCheckTest::addBoxWithoutAudio (r);
        // Boxes 5 and 6 meet in bar 0 at 120 and 125, and the faulty clip sits alone in bar 3: the
        // conflict is expected to win over the missing sample.
        r.loop (0, 0, 5, 1);
        r.loop (0, 1, 6, 1);
        r.loop (3, 2, 7, 1);
         },
          "BPM Conflict: Overlapping Tempos", true, false, false, true },
        { "a faulty clip", [] (Rig& r) { timelineWarningCheckTest::addBoxWithoutAudio (r); r.loop (2, 2, 7, 1); r.loop (0, 0, 5, 1); },
          "Missing Samples", true, false, false, false },
        { "two tempos in two bars", [] (Rig& r) { r.loop (0, 0, 5, 1); r.loop (2, 1, 6, 1); },
          "Multiple Tempos Detected in Timeline", false, true, true, true },
        { "one clip at 125 in a 120 project", [] (Rig& r) { r.loop (1, 1, 6, 1); }, "BPM Mismatch", false, true, true, false },
        { "a loop at the project tempo", [] (Rig& r) { r.loop (1, 0, 5, 1); }, "", false, false, true, false },
        { "sample clips take no part", [] (Rig& r) { r.loop (0, 0, 5, 1); r.sample (0, 8, 8); r.sample (1, 9, 8); },
          "", false, false, true, false },
        { "a copy of box 512 takes its tempo", [] (Rig& r) {
             r.loop (0, 0, 512, 1);
             // Proves that the clip really got a copy's slot id and not 512; otherwise the case
             // would pass without testing the lookup from a copy to its box.
             ASSERT_EQ (r.lanes->clipAt (0, 0).slotId, 1024);
         },
          "BPM Mismatch", false, true, true, false },
        { "no bars", [] (Rig& r) {
             r.context().projectData.getDynamicObject()->setProperty (projectIdentifiers::timeline, juce::Array<juce::var>());
             r.lanes->updateWarnings (true);
             ASSERT_EQ (r.lanes->barCount(), 0);
         },
          "", false, false, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh rig for each case, since arrange edits the project.
        Rig rig (16, timelineLanesRig::tempoBoxes());
        c.arrange (rig);
        rig.lanes->updateWarnings (false);

        const auto& w = rig.lanes->warning();
        EXPECT_EQ (w.message, juce::String (c.message));
        EXPECT_EQ (w.isError, c.isError);
        EXPECT_EQ (w.isWarning, c.isWarning);
        EXPECT_EQ (w.valid, c.valid);
        EXPECT_EQ (w.longMessage, c.longMessage);
        // 120 has to equal the rig's project tempo, or the direct call would judge the same bars
        // differently from the lanes.
        EXPECT_EQ (timelineWarningCheckTest::checkRebuilt (rig, 120), w) << "the lanes show what the check gives";
    }
}

TEST (TimelineWarningCheck, ReadsActiveLoopClipsOfBoxesWithATempo)
{
    using timelineWarningCheckTest::entry;
    constexpr auto loop = TimelineClip::kindLoop;
    constexpr auto sample = TimelineClip::kindSample;

    struct Case
    {
        const char* name;
        std::vector<std::vector<TimelineClip>> bars;
        int projectTempo;
        const char* message;
    };

    // Slot 1024 stands for box 512 at 125, so it is silent in a 125 project and a mismatch at 120.
    // The two faulty entries differ only in their active flag, which shows that an inactive one is
    // skipped.
    const Case cases[] = {
        { "a copy slot of box 512 at its tempo", { { entry (loop, 1024) } }, 125, "" },
        { "a copy slot of box 512 in a 120 project", { { entry (loop, 1024) } }, 120, "BPM Mismatch" },
        { "an inactive faulty entry", { { entry (loop, 5, false, true) } }, 120, "" },
        { "an active faulty entry", { { entry (loop, 5, true, true) } }, 120, "Missing Samples" },
        { "no box behind slot 0", { { entry (loop, 0) } }, 120, "" },
        { "a box that is not there has no tempo", { { entry (loop, 7) } }, 120, "" },
        { "a sample clip at another tempo", { { entry (sample, 8) } }, 120, "" },
        { "two tempos in one bar", { { entry (loop, 5), entry (loop, 6) } }, 120, "BPM Conflict: Overlapping Tempos" },
        { "two tempos in two bars", { { entry (loop, 5) }, { entry (loop, 6) } }, 120, "Multiple Tempos Detected in Timeline" },
        { "no bars", {}, 120, "" },
    };

    Rig rig (1, timelineLanesRig::tempoBoxes());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (TimelineWarningCheck::check (timelineWarningCheckTest::barsOf (c.bars), rig.model(), c.projectTempo).message, juce::String (c.message));
    }
}
