/*
 * Checks TimelineModel against small projects written as JSON. A bar keeps loops as 8 numbers in
 * "l" for lanes 0 to 7 and samples as 4 objects in "s" for lanes 8 to 11, so lane 9 is s[1]. Most
 * operations run from one table: ModelFixture puts the stored timeline into a project, run works
 * on the model, and both the returned value and the timeline left behind are compared as JSON
 * text. Separate tests cover box lookup, clipboard records and empty bars.
 */
#include "model/Identifiers.h"
#include "model/TimelineModel.h"

#include "support/JsonHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using testSupport::parseJson;
using testSupport::toJson;

// value is 0 for an empty cell, a box id where a clip starts, or -1 as the stop mark in the bar
// after a clip's last one.
struct Cell
{
    int bar, lane, value;
};

/** n bars of {"l": 8 cells}, all 0 but the given ones. */
juce::var loopBars (int n, std::initializer_list<Cell> cells)
{
    juce::Array<juce::var> bars;

    for (int b = 0; b < n; ++b)
    {
        juce::Array<juce::var> lanes;

        for (int lane = 0; lane < 8; ++lane)
            lanes.add (0);

        // Cells outside the n bars are ignored, and when two cells name the same place the later
        // one wins.
        for (const auto& c : cells)
            if (c.bar == b)
                lanes.set (c.lane, c.value);

        auto* bar = new juce::DynamicObject();
        bar->setProperty (projectIdentifiers::l, lanes);
        bars.add (juce::var (bar));
    }

    return bars;
}

/** A project holding only a timeline (void: none) and a model whose last rebuild counted nBars. */
struct ModelFixture
{
    ModelFixture (const juce::var& timeline, int nBars)
    {
        auto* object = new juce::DynamicObject();

        // The property is left out for a void value rather than stored as void, so the model meets
        // a project that has no timeline at all.
        if (! timeline.isVoid())
            object->setProperty (projectIdentifiers::timeline, timeline);

        project = juce::var (object);
        // The model takes its number of bars from barClips, not from the stored array, so the two
        // can be made to differ.
        model.barClips = TimelineModel::makeEmptyTimeline (nBars);
    }

    // Reads the stored project directly. Asking the model instead could create or fill bars and so
    // change what is compared.
    juce::var timeline() const { return project[projectIdentifiers::timeline]; }

    // Members are built in this order and the model is given project and lock, so both have to
    // stand before it.
    juce::var project;
    juce::CriticalSection lock;
    TimelineModel model { project, lock };
};

struct ModelCase
{
    const char* name;
    juce::var timeline;   // void: the project has none
    // The bar count of the last rebuild. A write must lie below this count and inside the stored
    // array: with 16 here and 4 bars stored, bar 6 is refused, and with 4 here and 8 stored, bar 5
    // is refused.
    int nBars;
    // Several calls can share one ints list. Braced lists are evaluated from left to right, so a
    // write placed first is visible to the reads after it.
    std::function<juce::var (TimelineModel&)> run;
    juce::var expectedResult;
    // Some reads change the document too: getTimeline creates missing bars, and getBarLoops and
    // getBarSamples fill a bar up to 8 cells or 4 objects. getLoopCell, hasLoopCell and
    // hasSampleItem leave it as it was, even when it is malformed.
    juce::var expectedTimeline;
};

// Also takes bool results, which become 1 or 0, so flags and numbers can stand in one list.
juce::var ints (std::initializer_list<int> values)
{
    juce::Array<juce::var> result;

    for (auto v : values)
        result.add (v);

    return result;
}

juce::var intArray (const juce::Array<int>& values)
{
    juce::Array<juce::var> result;

    for (auto v : values)
        result.add (v);

    return result;
}

juce::var loopsOf (TimelineModel& m, int bar)
{
    // A null pointer, as for a timeline that is no array, becomes a void value instead of being
    // read.
    auto* cells = m.getBarLoops (bar);
    return cells != nullptr ? juce::var (*cells) : juce::var();
}
} // namespace

// setLoopCell (0, 2, 17, 4) stores 17 in bar 0 and -1 in bar 4, so the length reads back as 4. A
// clip from bar 12 of 16 with that length ends with the timeline and needs no mark. A clip that
// already starts in the mark's bar is kept, since its start ends the earlier one just as well.
// When it is cleared later, -1 takes its place, so that the earlier clip does not grow.
TEST (TimelineModel, OperationsOnTheStoredTimeline)
{
    // A function rather than one value, because copies of a var share the bar objects inside it.
    const auto sixteen = [] { return loopBars (16, {}); };

    // A move needs room for the whole clip. The 4-bar clip at bar 0 sent to bar 8 covers bars 8 to
    // 11: another clip's start or stop mark in bar 10 refuses it, but a stop mark in bar 8 does
    // not, as that clip ends just before. Sent to bar 10 inside a clip running from 8 to 14 it is
    // refused too, though the cells it would cover are empty. getLaneUsage follows the last cell
    // that is not 0: a clip start gives 1, a stop mark 0.
    const ModelCase cases[] = {
        { "getTimeline creates 16 empty bars", {}, 16,
          [] (TimelineModel& m) { return juce::var (m.getTimeline().size()); },
          16, parseJson ("[{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{}]") },

        { "getBarLoops on {} stores 8 zeros", parseJson ("[{}]"), 1,
          [] (TimelineModel& m) { return loopsOf (m, 0); },
          ints ({ 0, 0, 0, 0, 0, 0, 0, 0 }), parseJson (R"([{"l":[0,0,0,0,0,0,0,0]}])") },

        { "getBarLoops fills a short l", parseJson (R"([{"l":[5]}])"), 1,
          [] (TimelineModel& m) { return loopsOf (m, 0); },
          ints ({ 5, 0, 0, 0, 0, 0, 0, 0 }), parseJson (R"([{"l":[5,0,0,0,0,0,0,0]}])") },

        { "getBarSamples on {} stores 4 empty objects", parseJson ("[{}]"), 1,
          [] (TimelineModel& m) { return juce::var (*m.getBarSamples (0)); },
          parseJson ("[{},{},{},{}]"), parseJson (R"([{"s":[{},{},{},{}]}])") },

        { "setTimelineItem without velocity and shift", parseJson ("[{}]"), 1,
          [] (TimelineModel& m) { return juce::var (m.setTimelineItem (0, 9, 17, 0, 0.0f)); },
          true, parseJson (R"([{"s":[{},{"i":17},{},{}]}])") },

        { "setTimelineItem with velocity and shift", parseJson ("[{}]"), 1,
          [] (TimelineModel& m) { return juce::var (m.setTimelineItem (0, 9, 17, 90, 0.25f)); },
          true, parseJson (R"([{"s":[{},{"i":17,"v":90,"s":0.25},{},{}]}])") },

        { "setTimelineItem on a loop lane stores nothing", parseJson ("[{}]"), 1,
          [] (TimelineModel& m) { return juce::var (m.setTimelineItem (0, 3, 17, 0, 0.0f)); },
          true, parseJson ("[{}]") },

        { "hasSampleItem is true for {} and for an item", parseJson (R"([{"s":[{},{"i":3}]}])"), 1,
          [] (TimelineModel& m) { return ints ({ m.hasSampleItem (0, 8), m.hasSampleItem (0, 9), m.hasSampleItem (0, 10), m.hasSampleItem (0, 3) }); },
          ints ({ 1, 1, 0, 0 }), parseJson (R"([{"s":[{},{"i":3}]}])") },

        { "clearSampleItem empties the item", parseJson (R"([{"s":[{"i":3,"v":80}]}])"), 1,
          [] (TimelineModel& m) { return juce::var (m.clearSampleItem (0, 8)); },
          true, parseJson (R"([{"s":[{},{},{},{}]}])") },

        { "setLoopCell writes a clip and its stop mark", sixteen(), 16,
          [] (TimelineModel& m) { return ints ({ m.setLoopCell (0, 2, 17, 4), m.getLoopClipLength (0, 2), m.getLoopClipLength (15, 2) }); },
          ints ({ 1, 4, 1 }), loopBars (16, { { 0, 2, 17 }, { 4, 2, -1 } }) },

        { "setLoopCell near the end writes no stop mark", sixteen(), 16,
          [] (TimelineModel& m) { return juce::var (m.setLoopCell (12, 2, 17, 4)); },
          true, loopBars (16, { { 12, 2, 17 } }) },

        { "setLoopCell leaves a clip where its stop mark would go", loopBars (16, { { 4, 0, 9 } }), 16,
          [] (TimelineModel& m) { return juce::var (m.setLoopCell (0, 0, 5, 4)); },
          true, loopBars (16, { { 0, 0, 5 }, { 4, 0, 9 } }) },

        { "clearLoopCell ends the earlier clip where the removed one began",
          loopBars (16, { { 0, 0, 5 }, { 4, 0, 9 } }), 16,
          [] (TimelineModel& m) { return juce::var (m.clearLoopCell (4, 0)); },
          true, loopBars (16, { { 0, 0, 5 }, { 4, 0, -1 } }) },

        { "clearLoopCell removes the clip's stop mark",
          loopBars (16, { { 0, 0, 5 }, { 4, 0, -1 } }), 16,
          [] (TimelineModel& m) { return juce::var (m.clearLoopCell (0, 0)); },
          true, loopBars (16, {}) },

        { "canPlaceLoopClip refuses a span holding another clip's start",
          loopBars (16, { { 0, 1, 5 }, { 4, 1, -1 }, { 10, 3, 9 } }), 16,
          [] (TimelineModel& m) { return juce::var (m.canPlaceLoopClip (0, 8, 1, 3, -1)); },
          false, loopBars (16, { { 0, 1, 5 }, { 4, 1, -1 }, { 10, 3, 9 } }) },

        { "canPlaceLoopClip accepts a span beginning on a stop mark",
          loopBars (16, { { 0, 1, 5 }, { 4, 1, -1 }, { 8, 3, -1 } }), 16,
          [] (TimelineModel& m) { return juce::var (m.canPlaceLoopClip (0, 8, 1, 3, -1)); },
          true, loopBars (16, { { 0, 1, 5 }, { 4, 1, -1 }, { 8, 3, -1 } }) },

        { "canPlaceLoopClip refuses a later stop mark of another clip",
          loopBars (16, { { 0, 1, 5 }, { 4, 1, -1 }, { 10, 3, -1 } }), 16,
          [] (TimelineModel& m) { return juce::var (m.canPlaceLoopClip (0, 8, 1, 3, -1)); },
          false, loopBars (16, { { 0, 1, 5 }, { 4, 1, -1 }, { 10, 3, -1 } }) },

        { "canPlaceLoopClip accepts the clip's own stop mark",
          loopBars (16, { { 0, 1, 5 }, { 4, 1, -1 } }), 16,
          [] (TimelineModel& m) { return juce::var (m.canPlaceLoopClip (0, 2, 1, 1, 4)); },
          true, loopBars (16, { { 0, 1, 5 }, { 4, 1, -1 } }) },

        { "canPlaceLoopClip refuses a move inside a clip ended by a stop mark",
          loopBars (16, { { 0, 1, 5 }, { 4, 1, -1 }, { 8, 3, 9 }, { 14, 3, -1 } }), 16,
          [] (TimelineModel& m) { return juce::var (m.canPlaceLoopClip (0, 10, 1, 3, -1)); },
          false, loopBars (16, { { 0, 1, 5 }, { 4, 1, -1 }, { 8, 3, 9 }, { 14, 3, -1 } }) },

        { "moveLoopClip moves a 4-bar clip to another lane",
          loopBars (16, { { 0, 1, 5 }, { 4, 1, -1 } }), 16,
          [] (TimelineModel& m) { return juce::var (m.moveLoopClip (0, 8, 1, 3)); },
          true, loopBars (16, { { 8, 3, 5 }, { 12, 3, -1 } }) },

        { "moveLoopClipInLane gives the clip a new length",
          loopBars (16, { { 0, 1, 5 }, { 4, 1, -1 } }), 16,
          [] (TimelineModel& m) { return juce::var (m.moveLoopClipInLane (0, 6, 1, 2)); },
          true, loopBars (16, { { 6, 1, 5 }, { 8, 1, -1 } }) },

        { "getLaneUsage: 0 after a stop mark, 1 after a clip start",
          loopBars (16, { { 0, 0, 5 }, { 4, 0, -1 }, { 9, 6, 7 } }), 16,
          [] (TimelineModel& m) { return intArray (m.getLaneUsage()); },
          ints ({ 0, 0, 0, 0, 0, 0, 1, 0 }), loopBars (16, { { 0, 0, 5 }, { 4, 0, -1 }, { 9, 6, 7 } }) },

        { "getLoopCell outside the timeline is -1, cells out of range read 0",
          parseJson (R"([{"l":[600,-7,"3",{}]}])"), 1,
          [] (TimelineModel& m) { return ints ({ m.getLoopCell (0, 0), m.getLoopCell (0, 1), m.getLoopCell (0, 2),
                                                 m.getLoopCell (0, 3), m.getLoopCell (1, 0), m.getLoopCell (0, 8) }); },
          ints ({ 0, 0, 3, 0, -1, -1 }), parseJson (R"([{"l":[600,-7,"3",{}]}])") },

        // Writes past the end: beyond the last rebuild's count, or beyond a shorter stored array.
        { "setLoopCell at nBars is refused", sixteen(), 16,
          [] (TimelineModel& m) { return juce::var (m.setLoopCell (16, 0, 5, 1)); },
          false, loopBars (16, {}) },

        { "setLoopCell beyond a shorter stored array is refused", loopBars (4, {}), 16,
          [] (TimelineModel& m) { return juce::var (m.setLoopCell (6, 0, 5, 1)); },
          false, loopBars (4, {}) },

        { "setLoopCell in a stored bar beyond the rebuild's count is refused", loopBars (8, {}), 4,
          [] (TimelineModel& m) { return juce::var (m.setLoopCell (5, 0, 5, 1)); },
          false, loopBars (8, {}) },

        { "setTimelineItem past the end is refused", parseJson ("[{}]"), 1,
          [] (TimelineModel& m) { return ints ({ m.setTimelineItem (1, 8, 3, 0, 0.0f), m.setTimelineItem (-1, 8, 3, 0, 0.0f) }); },
          ints ({ 0, 0 }), parseJson ("[{}]") },

        { "setLoopCell refuses a box id that is none", sixteen(), 16,
          [] (TimelineModel& m) { return ints ({ m.setLoopCell (0, 0, 0, 1), m.setLoopCell (0, 0, 513, 1), m.setLoopCell (0, 8, 5, 1) }); },
          ints ({ 0, 0, 0 }), loopBars (16, {}) },

        { "moveLoopClip to a bar past the end changes nothing",
          loopBars (4, { { 0, 1, 5 } }), 4,
          [] (TimelineModel& m) { return juce::var (m.moveLoopClip (0, 4, 1, 1)); },
          false, loopBars (4, { { 0, 1, 5 } }) },

        // Malformed bars read as empty and are repaired by a write.
        { "a bar that is no object is replaced by a write", parseJson (R"([7, {}])"), 2,
          [] (TimelineModel& m) { return ints ({ m.getLoopCell (0, 0), m.setLoopCell (0, 0, 5, 1) }); },
          ints ({ 0, 1 }), parseJson (R"([{"l":[5,0,0,0,0,0,0,0]}, {"l":[-1,0,0,0,0,0,0,0]}])") },

        { "an l that is no array is replaced by a write", parseJson (R"([{"l":"x"}])"), 1,
          [] (TimelineModel& m) { return ints ({ m.hasLoopCell (0, 0), m.setLoopCell (0, 3, 5, 1) }); },
          ints ({ 0, 1 }), parseJson (R"([{"l":[0,0,0,5,0,0,0,0]}])") },

        { "an s that is no array is replaced by a write", parseJson (R"([{"s":12}])"), 1,
          [] (TimelineModel& m) { return ints ({ m.hasSampleItem (0, 8), m.setTimelineItem (0, 11, 4, 0, 0.5f) }); },
          ints ({ 0, 1 }), parseJson (R"([{"s":[{},{},{},{"i":4,"s":0.5}]}])") },

        { "a timeline that is no array has no bars", parseJson (R"({"x":1})"), 4,
          [] (TimelineModel& m) { return ints ({ m.hasBar (0), m.setLoopCell (0, 0, 5, 1), m.getBarLoops (0) == nullptr }); },
          ints ({ 0, 0, 1 }), parseJson (R"({"x":1})") },
    };

    for (const auto& c : cases)
    {
        // Passing the timeline through text makes a deep copy, so what run writes does not reach
        // the objects held in the table.
        ModelFixture f (c.timeline.isVoid() ? juce::var() : parseJson (toJson (c.timeline).c_str()), c.nBars);
        const auto result = c.run (f.model);

        // Compared as text, a bool stays "true" or "false" while ints gives 1 or 0, so the
        // expected value must be of the same kind as the result.
        EXPECT_EQ (toJson (result), toJson (c.expectedResult)) << c.name;
        // Checked for refused writes as well, which must leave the document exactly as it was.
        EXPECT_EQ (toJson (f.timeline()), toJson (c.expectedTimeline)) << c.name;
    }
}

TEST (TimelineModel, GetBoxLeadsCopyIdsBackAndRefusesOtherIds)
{
    juce::Array<juce::var> pages;

    for (int p = 0; p < 8; ++p)
    {
        juce::Array<juce::var> boxes;

        for (int i = 0; i < 64; ++i)
        {
            auto* box = new juce::DynamicObject();
            // The name repeats the box id, so the name that comes back shows which page and place
            // were looked up.
            box->setProperty (projectIdentifiers::name, juce::String (p * 64 + i + 1));
            boxes.add (juce::var (box));
        }

        pages.add (boxes);
    }

    auto* object = new juce::DynamicObject();
    object->setProperty (projectIdentifiers::pages, pages);
    juce::var project (object);
    juce::CriticalSection lock;
    TimelineModel model (project, lock);

    struct Case
    {
        int slotId;
        const char* expectedName; // nullptr: no box
    };

    // Copies add multiples of 512 to the box id, and the box is (id - 1) % 512 + 1: for 1541 that
    // is 1540 % 512 = 4, so box 5. The last valid id is 4608, 9 times 512, and it leads to box
    // 512; the next one leads nowhere.
    const Case cases[] = { { 1, "1" }, { 64, "64" }, { 65, "65" }, { 512, "512" }, { 1541, "5" },
                           { 4608, "512" }, { 4609, nullptr }, { 0, nullptr }, { -3, nullptr } };

    for (const auto& c : cases)
    {
        const auto& box = model.getBox (c.slotId);

        if (c.expectedName == nullptr)
            EXPECT_TRUE (box.isVoid()) << c.slotId;
        else
            EXPECT_EQ (box[projectIdentifiers::name].toString(), c.expectedName) << c.slotId;
    }

    // A document without the box: nothing, never an index outside "pages".
    juce::var shortProject (parseJson (R"({"pages":[[{"name":"only"}]]})"));
    TimelineModel shortModel (shortProject, lock);
    EXPECT_EQ (shortModel.getBox (1)[projectIdentifiers::name].toString(), "only");
    // Box 2 would be the second entry of a page that has one, and box 65 the first entry of a page
    // that does not exist.
    EXPECT_TRUE (shortModel.getBox (2).isVoid());
    EXPECT_TRUE (shortModel.getBox (65).isVoid());
}

TEST (TimelineModel, ClipboardRecordsRoundTrip)
{
    // The clip's entry sits in bar 3 while the clip starts in bar 2, so the record has to be
    // measured from startBar and not from the entry's own bar.
    TimelineClip loop (3, 2);
    loop.kind = TimelineClip::kindLoop;
    loop.slotId = 1541; // box 5 copied into lane 2
    loop.startBar = 2;
    // endBar is the last bar played, so bars 2 to 5 make a length of 4.
    loop.endBar = 5;
    loop.group = 3;

    TimelineClip sample (4, 9);
    sample.kind = TimelineClip::kindSample;
    sample.slotId = 40;
    sample.velocity = 90;
    sample.shift = 0.5f;

    // Offsets are counted from bar 2 and lane 2. The loop gets 0 and 0, and the sample in bar 4,
    // lane 9 gets 2 and 7.
    const auto loopRecord = TimelineModel::makeClipboardRecord (loop, 2, 2);
    const auto sampleRecord = TimelineModel::makeClipboardRecord (sample, 2, 2);

    // The record holds box 5 and not the copy id 1541, which belongs to the lane it was copied
    // from; the paste below goes to another lane.
    EXPECT_EQ (toJson (loopRecord), R"({"type": 6, "id": 5, "offsetTime": 0, "offsetCol": 0, "length": 4, "group": 3})");
    EXPECT_EQ (toJson (sampleRecord), R"({"type": 5, "id": 40, "offsetTime": 2, "offsetCol": 7, "vel": 90, "shift": 0.5})");
    // An entry that is neither a loop nor a sample has nothing to copy and gives a void value.
    EXPECT_TRUE (TimelineModel::makeClipboardRecord (TimelineClip (0, 0), 0, 0).isVoid());

    ModelFixture f (loopBars (16, {}), 16);
    // The offsets are added to the target. The loop lands in bar 8, lane 1 with its stop mark in
    // bar 8 + 4 = 12, and the sample lands in bar 8 + 2 = 10, lane 1 + 7 = 8.
    EXPECT_TRUE (f.model.pasteClipboardRecord (loopRecord, 8, 1));
    EXPECT_TRUE (f.model.pasteClipboardRecord (sampleRecord, 8, 1));
    EXPECT_EQ (f.model.getLoopCell (8, 1), 5);
    EXPECT_EQ (f.model.getLoopCell (12, 1), -1);
    EXPECT_EQ (toJson (f.model.getSampleItem (10, 8)), R"({"i": 40, "v": 90, "s": 0.5})");

    // Past the end, onto a loop lane for a sample, and malformed records: refused, nothing written.
    const auto before = toJson (f.timeline());
    // 16 bars are numbered 0 to 15, so the loop's offset of 0 already leads past the end.
    EXPECT_FALSE (f.model.pasteClipboardRecord (loopRecord, 16, 0));
    EXPECT_FALSE (f.model.pasteClipboardRecord (sampleRecord, 14, 1)); // offset 2 leads to bar 16
    EXPECT_FALSE (f.model.pasteClipboardRecord (sampleRecord, 0, -6)); // lane 1
    EXPECT_FALSE (f.model.pasteClipboardRecord (parseJson (R"({"type": 4, "id": 5})"), 0, 0));
    EXPECT_FALSE (f.model.pasteClipboardRecord (parseJson (R"({"type": 6, "id": 0})"), 0, 0));
    // 5 + 2147483647 does not fit an int, so the sum must not wrap round to a bar that looks
    // valid.
    EXPECT_FALSE (f.model.pasteClipboardRecord (parseJson (R"({"type": 6, "id": 5, "offsetTime": 2147483647})"), 5, 0));
    EXPECT_EQ (toJson (f.timeline()), before);
}

TEST (TimelineModel, EmptyBarsAndLaneStates)
{
    const auto bar = TimelineModel::makeEmptyBar (7);
    // 8 loop lanes and 4 sample lanes.
    ASSERT_EQ (bar.size(), 12);

    for (int lane = 0; lane < 12; ++lane)
    {
        EXPECT_EQ (bar[lane], TimelineClip (7, lane));
        // An empty entry begins and ends in its own bar, and its kind of 0 is neither loop nor
        // sample.
        EXPECT_EQ (bar[lane].firstBar, 7);
        EXPECT_EQ (bar[lane].endBar, 7);
        EXPECT_EQ (bar[lane].kind, 0);
    }

    EXPECT_EQ (TimelineModel::makeEmptyTimeline (3).size(), 3);
    // A negative count gives an empty timeline, not a failure.
    EXPECT_EQ (TimelineModel::makeEmptyTimeline (-2).size(), 0);

    TimelineClip entry (2, 9);
    entry.sampleLength = 480.0f;
    entry.sampleBars = 0.5;
    entry.off = true;
    entry.name = "kick";
    // The lane's name and number are carried over, while the sample's length in both units and the
    // off flag go back to their defaults.
    const auto state = TimelineModel::copyLaneState (entry);
    EXPECT_EQ (state.sampleLength, 0.0f);
    EXPECT_EQ (state.sampleBars, 0.0);
    EXPECT_FALSE (state.off);
    EXPECT_EQ (state.name, "kick");
    EXPECT_EQ (state.lane, 9);
}
