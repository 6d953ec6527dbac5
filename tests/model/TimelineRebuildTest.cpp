/*
 * Runs Context::rebuildTimeline on small projects made in memory and checks what comes out: an
 * entry per bar and lane, the sorted list of sample events, the slots copied for loops outside
 * their group, the tempo and the timeline published to the player. Lanes 0 to 7 hold loop cells,
 * which go on until a stop mark or the end, and lanes 8 to 11 hold sample items, which belong to
 * their own bar. Project, buffers, slots and settings must be in place before the rebuild. Two
 * tests call buildClipList and followClipListRebuild directly, with hand-made input.
 */
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/TimelineRebuild.h"

#include "support/JsonHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <vector>

// GoogleTest finds this function by argument-dependent lookup when a comparison fails, so it
// stands outside the anonymous namespace below. The cast prints velocity as a number even if its
// type is a character type.
static void PrintTo (const ClipEvent& e, std::ostream* os)
{
    *os << '{' << e.position << ", " << e.slotId << ", " << (int) e.velocity << '}';
}

namespace
{
using testSupport::parseJson;

constexpr double rate = 48000.0;
constexpr juce::uint32 length = 96000; // 2 s: 10/3 beats at 100 bpm, 5/6 of a 4/4 bar

/** Boxes of the test project, by id; every other box is {"type": 0}. */
const std::pair<int, const char*> testBoxes[] = {
    { 5, R"({"type": 6, "group": 1, "name": "Drum Loop", "color": 7, "icon": 3, "length": 4, "bpm": 120})" },
    { 6, R"({"type": 6, "group": 1, "name": "One Shot", "color": 9, "loop": false, "length": 2, "bpm": 90})" },
    { 7, R"({"type": 6, "group": 1, "name": "Silent", "color": 4})" },
    { 12, R"({"type": 0})" },
    { 13, R"({"type": 5, "name": "Snare", "color": 2})" },
    { 20, R"({"type": 5, "name": "Kick Hit", "color": 11, "icon": 4})" },
    { 21, R"({"type": 5, "name": "Crash", "color": 5, "off": true})" },
    { 40, R"({"type": 6, "group": 2, "name": "Bass", "color": 8})" },
    { 41, R"({"type": 5, "name": "Gone", "bpm": 60})" },
    { 42, R"({"type": 5, "name": "Muted"})" },
    { 43, R"({"type": 0})" },
    { 512, R"({"type": 6, "group": 1, "name": "Last", "color": 3})" },
};

/** Slots: these ids play buffer 0 (48 kHz, 96000 frames); 7 and 42 play buffer 1, whose rate is 0. */
const int slotsWithAudio[] = { 5, 6, 13, 20, 21, 40, 43, 512, Context::previewSlotId };
// Box 41 is in neither list, so it has no slot at all, while 7 and 42 have one whose buffer gives
// no usable rate. Both ways must end in "No sample assigned".
const int slotsWithoutRate[] = { 7, 42 };

juce::var makeProject()
{
    juce::Array<juce::var> pages;

    for (int p = 0; p < 8; ++p)
    {
        juce::Array<juce::var> boxes;

        // Parsed anew for each box, because copies of a juce::var that holds an object share that
        // object.
        for (int i = 0; i < 64; ++i)
            boxes.add (parseJson (R"({"type": 0})"));

        pages.add (boxes);
    }

    // Ids start at 1 and fill the pages in order, 64 to a page, hence the - 1: box 64 is page 0,
    // index 63, and box 512 is page 7, index 63, the very last.
    for (const auto& [id, json] : testBoxes)
        pages.getReference ((id - 1) / 64).getArray()->set ((id - 1) % 64, parseJson (json));

    // The returned var takes over the reference-counted object, so nobody deletes it by hand.
    auto* object = new juce::DynamicObject();
    object->setProperty (projectIdentifiers::pages, pages);
    return juce::var (object);
}

// The gains differ from each other and the output is 2, so the copy slot test can tell that a copy
// took these values from its source and did not mix up left and right.
SampleSlot makeSlot (int id, int bufferIndex)
{
    SampleSlot slot;
    slot.boxId = id;
    slot.bufferIndex = bufferIndex;
    slot.endPosition = (int) length;
    slot.gainLeft = 0.5f;
    slot.gainRight = 0.25f;
    slot.output = 2;
    return slot;
}

// One loop cell to fill in. A value from 1 to 512 names a box, -1 is a stop mark and 0 leaves the
// cell empty; one case also puts values outside that range here on purpose.
struct RebuiltCell
{
    int bar, lane, value;
};

struct Item
{
    int bar, lane;
    const char* json;
};

/** n bars of {"l": 8 cells, "s": 4 items}, empty but for the given cells and items. */
juce::var makeTimeline (int n, std::initializer_list<RebuiltCell> cells, std::initializer_list<Item> items = {})
{
    juce::Array<juce::var> bars;

    for (int b = 0; b < n; ++b)
    {
        juce::Array<juce::var> loops, samples;

        for (int lane = 0; lane < 8; ++lane)
            loops.add (0);

        for (int i = 0; i < 4; ++i)
            samples.add (parseJson ("{}"));

        for (const auto& c : cells)
            if (c.bar == b)
                loops.set (c.lane, c.value);

        // Item lanes are counted as in the result, from 8, but the array holds just four items:
        // lane 8 goes to index 0 and lane 11 to index 3. A lane below 8 would give a negative
        // index.
        for (const auto& item : items)
            if (item.bar == b)
                samples.set (item.lane - 8, parseJson (item.json));

        auto* bar = new juce::DynamicObject();
        bar->setProperty (projectIdentifiers::l, loops);
        bar->setProperty (projectIdentifiers::s, samples);
        bars.add (juce::var (bar));
    }

    return bars;
}

/** A Context holding the test project, its slots and buffers; settings at their defaults. */
struct RebuildFixture
{
    explicit RebuildFixture (const juce::var& timeline)
    {
        auto project = makeProject();

        // A void timeline leaves the property out altogether. That is not the same as an empty
        // array: without the property the rebuild makes minTimelineLen bars, with an empty array
        // it makes none.
        if (! timeline.isVoid())
            project.getDynamicObject()->setProperty (projectIdentifiers::timeline, timeline);

        context.replaceProjectData (project);

        // Slots name their buffer by index, so the order of the two pushes matters: buffer 0 has a
        // rate, buffer 1 has the same number of frames at rate 0. The lock is held until the slots
        // are in as well.
        const juce::ScopedLock sl (context.slotLock);
        LoadedSample audio;
        audio.sampleRate = rate;
        audio.numSamples = length;
        context.loadedSamples.push_back (audio);
        audio.sampleRate = 0.0;
        context.loadedSamples.push_back (audio);

        for (auto id : slotsWithAudio)
            context.slots.push_back (makeSlot (id, 0));

        for (auto id : slotsWithoutRate)
            context.slots.push_back (makeSlot (id, 1));
    }

    void set (const juce::Identifier& key, const juce::var& value)
    {
        context.settings.setProperty (key, value, nullptr);
    }

    // Box slots have ids up to 512, so anything above is a copy or the preview slot. Sorting makes
    // the result independent of the order in which copies were added; the preview id comes after
    // 4608, the highest id a copy can get, and is part of the expected list in each case.
    std::vector<int> copySlotIds()
    {
        std::vector<int> ids;

        for (const auto& slot : context.slots)
            if (slot.boxId > 512)
                ids.push_back (slot.boxId);

        std::sort (ids.begin(), ids.end());
        return ids;
    }

    Context context;
};

// What one entry should hold. bar and lane say where to look, while the last three bar fields
// describe the clip found there: for a loop started at bar 0, the entry of bar 7 still has
// firstBar and startBar 0.
struct Expect
{
    int bar, lane, kind;
    bool active, error;
    int slotId, group, colour;
    const char* label;
    const char* message;
    int firstBar, startBar, endBar;
    double sampleBars = -1.0; // below 0: not checked
};

// An empty entry names its own bar three times, where a bar covered by a clip names the clip's
// first and last bar instead.
Expect emptyEntry (int bar, int lane)
{
    return { bar, lane, 0, false, false, 0, 0, 0, "", "", bar, bar, bar };
}

// setup runs after the fixture is filled and before the rebuild that is checked. An empty entries
// list means that no entry is compared by value, but clips and copySlots are compared whole, so an
// empty clips list demands that there are no events.
struct RebuildCase
{
    const char* name;
    juce::var timeline; // void: the project has none
    std::function<void (RebuildFixture&)> setup;
    int numBars;
    std::vector<Expect> entries;
    std::vector<ClipEvent> clips;
    std::vector<int> copySlots; // sorted ids above 512 after the rebuild
    double tempo;
};

const auto noSetup = [] (RebuildFixture&) {};
const std::vector<int> previewOnly { Context::previewSlotId };
} // namespace

TEST (TimelineRebuild, EntriesClipsAndSlotsByCase)
{
    const Expect drumLoop { 0, 0, 6, true, false, 5, 1, 7, "Drum\nLoop", "", 0, 0, 15 };
    // Works on a copy, since the entries of one loop differ in nothing but the bar they are looked
    // up at and, from case to case, the bar where the clip ends.
    auto drumAt = [&] (int bar, int endBar) { auto e = drumLoop; e.bar = bar; e.endBar = endBar; return e; };

    // A copy slot's id is box id + 512 * (lane + 1): box 5 in lane 2 gives 5 + 1536 = 1541. An
    // event's position is (bar + shift) * beats per bar: bar 2 shifted by 0.5 in 4/4 gives 10, and
    // an off sample stops 4 beats later, at 14. In 3/4, bar 1 gives 3 and 7, as the stop counts
    // beats and not a bar. With the 60 bpm of box 41, which is in error, the sample beside it
    // would last 0.5 bar instead of 5/6.
    const RebuildCase cases[] = {
        { "no timeline: minTimelineLen empty bars", {},
          [] (RebuildFixture& f) { f.set (projectIdentifiers::minTimelineLen, 16); }, 16,
          { emptyEntry (0, 0), emptyEntry (15, 11), emptyEntry (7, 8) }, {}, previewOnly, 100.0 },

        { "a loop in its own lane covers every later bar", makeTimeline (16, { { 0, 0, 5 } }), noSetup, 16,
          { drumAt (0, 15), drumAt (7, 15), drumAt (15, 15) }, {}, previewOnly, 100.0 },

        { "a stop mark ends the clip before its bar", makeTimeline (16, { { 0, 0, 5 }, { 4, 0, -1 } }), noSetup, 16,
          { drumAt (0, 3), drumAt (3, 3), emptyEntry (4, 0), emptyEntry (15, 0) }, {}, previewOnly, 100.0 },

        { "a loop outside its group plays through a copy slot", makeTimeline (16, { { 0, 2, 5 } }), noSetup, 16,
          { { 0, 2, 6, true, false, 1541, 3, 7, "Drum\nLoop", "", 0, 0, 15 } }, {}, { 1541, Context::previewSlotId }, 100.0 },

        { "strict mode: wrong group, no copy", makeTimeline (16, { { 0, 2, 5 } }),
          [] (RebuildFixture& f) { f.set (projectIdentifiers::strictMode, true); }, 16,
          { { 0, 2, 6, true, true, 5, 1, 0, "Drum\nLoop", "Wrong group", 0, 0, 15 } }, {}, previewOnly, 100.0 },

        { "an empty box in a loop lane", makeTimeline (4, { { 0, 1, 12 } }), noSetup, 4,
          { { 2, 1, 6, true, true, 12, 0, 0, "Box\nempty", "Box empty", 0, 0, 3 } }, {}, previewOnly, 100.0 },

        { "a sample box in a loop lane", makeTimeline (4, { { 0, 1, 13 } }), noSetup, 4,
          { { 0, 1, 6, true, true, 13, 0, 0, "Snare", "Not a loop", 0, 0, 3 } }, {}, previewOnly, 100.0 },

        { "a loop box whose buffer has rate 0", makeTimeline (4, { { 0, 0, 7 } }), noSetup, 4,
          { { 0, 0, 6, true, true, 7, 1, 0, "No\nsample", "No sample assigned", 0, 0, 3 } }, {}, previewOnly, 100.0 },

        { "a one-shot loop longer than its length is marked", makeTimeline (6, { { 0, 0, 6 }, { 0, 1, 6 }, { 2, 1, -1 } }), noSetup, 6,
          { { 0, 0, 6, true, true, 6, 1, 0, "One\nShot", "Incorrect loop length", 0, 0, 5 },
            { 1, 1, 6, true, false, 1030, 2, 9, "One\nShot", "", 0, 0, 1 } },
          {}, { 1030, Context::previewSlotId }, 100.0 },

        { "loop cells outside -1 to 512 read as 0", makeTimeline (8, { { 0, 0, 5 }, { 3, 0, 600 }, { 5, 0, -5 }, { 2, 3, 700 } }), noSetup, 8,
          { drumAt (7, 7), emptyEntry (2, 3), emptyEntry (7, 3) }, {}, previewOnly, 100.0 },

        { "box 512 in the last lane gets copy id 4608, apart from the preview", makeTimeline (2, { { 0, 7, 512 } }), noSetup, 2,
          { { 1, 7, 6, true, false, 4608, 8, 3, "Last", "", 0, 0, 1 } }, {}, { 4608, Context::previewSlotId }, 100.0 },

        { "sample items: none, not a sample, no box id", makeTimeline (2, {}, { { 0, 8, R"({"i": 0})" }, { 0, 9, R"({"i": 40})" }, { 1, 10, R"({"i": 513})" } }), noSetup, 2,
          { emptyEntry (0, 8), { 0, 9, 5, true, true, 40, 0, 0, "Bass", "Not a sample", 0, 0, 0 }, emptyEntry (1, 10) },
          {}, previewOnly, 100.0 },

        { "a sample item at bar 2 shifted half a bar", makeTimeline (4, {}, { { 2, 8, R"({"i": 20, "s": 0.5})" } }), noSetup, 4,
          { { 2, 8, 5, true, false, 20, 0, 11, "Kick\nHit", "", 2, 2, 2, 5.0 / 6.0 } },
          { { 10.0, 20, 100 } }, previewOnly, 100.0 },

        { "an off sample stops 4 beats after its start", makeTimeline (4, {}, { { 2, 8, R"({"i": 21, "s": 0.5})" } }), noSetup, 4,
          {}, { { 10.0, 21, 100 }, { 14.0, 21, 0 } }, previewOnly, 100.0 },

        { "the off stop stays 4 beats in 3/4", makeTimeline (4, {}, { { 1, 8, R"({"i": 21})" } }),
          [] (RebuildFixture& f) { f.set (projectIdentifiers::timeSigNumerator, 3); }, 4,
          {}, { { 3.0, 21, 100 }, { 7.0, 21, 0 } }, previewOnly, 100.0 },

        { "a muted sample track gives no records but keeps its entries",
          makeTimeline (2, {}, { { 0, 8, R"({"i": 20, "v": 80})" }, { 1, 9, R"({"i": 20})" } }),
          [] (RebuildFixture& f) { f.context.trackAudible[9] = false; }, 2,
          { { 1, 9, 5, true, false, 20, 0, 11, "Kick\nHit", "", 1, 1, 1 } }, { { 0.0, 20, 80 } }, previewOnly, 100.0 },

        { "missing slot, buffer rate 0 and empty box in sample lanes",
          makeTimeline (1, {}, { { 0, 8, R"({"i": 41})" }, { 0, 9, R"({"i": 42})" }, { 0, 10, R"({"i": 43})" } }), noSetup, 1,
          { { 0, 8, 5, true, true, 41, 9, 0, "No\nsample", "No sample assigned", 0, 0, 0 },
            { 0, 9, 5, true, true, 42, 10, 0, "No\nsample", "No sample assigned", 0, 0, 0 },
            { 0, 10, 5, true, true, 43, 11, 0, "Box\nempty", "Box empty", 0, 0, 0 } },
          {}, previewOnly, 100.0 },

        { "an error entry leaves the tempo alone",
          makeTimeline (1, {}, { { 0, 8, R"({"i": 41})" }, { 0, 9, R"({"i": 20})" } }), noSetup, 1,
          { { 0, 9, 5, true, false, 20, 0, 11, "Kick\nHit", "", 0, 0, 0, 5.0 / 6.0 } },
          { { 0.0, 20, 100 } }, previewOnly, 100.0 },

        { "records at one position keep bar order",
          makeTimeline (2, {}, { { 0, 11, R"({"i": 21})" }, { 1, 8, R"({"i": 20})" } }), noSetup, 2,
          {}, { { 0.0, 21, 100 }, { 4.0, 21, 0 }, { 4.0, 20, 100 } }, previewOnly, 100.0 },

        { "tempo and metre of 0 fall back to 100 and 4", makeTimeline (4, {}, { { 2, 8, R"({"i": 20})" } }),
          [] (RebuildFixture& f) { f.set (projectIdentifiers::bpm, 0); f.set (projectIdentifiers::timeSigNumerator, 0); }, 4,
          { { 2, 8, 5, true, false, 20, 0, 11, "Kick\nHit", "", 2, 2, 2, 5.0 / 6.0 } },
          { { 8.0, 20, 100 } }, previewOnly, 100.0 },

        { "minTimelineLen 0 falls back to 16", {}, [] (RebuildFixture& f) { f.set (projectIdentifiers::minTimelineLen, 0); }, 16,
          {}, {}, previewOnly, 100.0 },
        { "minTimelineLen 1000 falls back to 16", {}, [] (RebuildFixture& f) { f.set (projectIdentifiers::minTimelineLen, 1000); }, 16,
          {}, {}, previewOnly, 100.0 },
        { "minTimelineLen 999 is kept", {}, [] (RebuildFixture& f) { f.set (projectIdentifiers::minTimelineLen, 999); }, 999,
          { emptyEntry (998, 11) }, {}, previewOnly, 100.0 },

        { "the arrangement tempo comes from the first loop from the start bar on",
          makeTimeline (8, { { 0, 0, 6 }, { 2, 0, -1 }, { 5, 1, 5 } }),
          [] (RebuildFixture& f)
          {
              // Box 6 (90 bpm) plays in bars 0 and 1 and box 5 (120 bpm) from bar 5 on. A search
              // from bar 4 meets box 5 first, hence 120.
              f.set (projectIdentifiers::timelineActive, true);
              f.set (projectIdentifiers::timelineStartActive, true);
              f.set (projectIdentifiers::timelineStart, 4);
              f.context.rebuildTimeline(); // the search reads the previous arrays
          },
          8, {}, {}, { 1029, Context::previewSlotId }, 120.0 },

        { "without a start bar the search begins at bar 0",
          makeTimeline (8, { { 0, 0, 6 }, { 2, 0, -1 }, { 5, 1, 5 } }),
          [] (RebuildFixture& f)
          {
              // timelineStartActive keeps its default here, so start bar 4 does not count: the
              // search meets box 6 in bar 0 and the tempo is 90.
              f.set (projectIdentifiers::timelineActive, true);
              f.set (projectIdentifiers::timelineStart, 4);
              f.context.rebuildTimeline();
          },
          8, {}, {}, { 1029, Context::previewSlotId }, 90.0 },

        { "no loop from the start bar on: the project tempo",
          makeTimeline (8, { { 0, 0, 6 }, { 2, 0, -1 } }),
          [] (RebuildFixture& f)
          {
              // The stop mark at bar 2 leaves bars 4 to 7 without a loop, so box 6's 90 is not
              // taken. 130 differs from the default of 100, which shows that the project's own
              // setting is used.
              f.set (projectIdentifiers::bpm, 130);
              f.set (projectIdentifiers::timelineActive, true);
              f.set (projectIdentifiers::timelineStartActive, true);
              f.set (projectIdentifiers::timelineStart, 4);
              f.context.rebuildTimeline();
          },
          8, {}, {}, previewOnly, 130.0 },
    };

    // A new fixture per case keeps settings, slots and muted tracks from leaking into the next
    // one. A failed ASSERT leaves the whole test and not just the case; the ones here guard the
    // indexing that follows them.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RebuildFixture f (c.timeline);
        c.setup (f);
        f.context.rebuildTimeline();

        auto& ctx = f.context;
        ASSERT_EQ (ctx.barClips.size(), c.numBars);
        EXPECT_EQ (ctx.timeline.barClips, ctx.barClips);
        EXPECT_EQ (ctx.timeline.tempo, c.tempo);

        // Eight loop lanes and four sample lanes, also in a bar where nothing plays.
        for (const auto& bar : ctx.barClips)
            ASSERT_EQ (bar.size(), 12);

        for (const auto& e : c.entries)
        {
            const auto& entry = ctx.barClips[e.bar][e.lane];
            const auto where = "bar " + std::to_string (e.bar) + " lane " + std::to_string (e.lane);
            EXPECT_EQ (entry.kind, e.kind) << where;
            EXPECT_EQ (entry.active, e.active) << where;
            EXPECT_EQ (entry.error, e.error) << where;
            EXPECT_EQ (entry.slotId, e.slotId) << where;
            EXPECT_EQ (entry.group, e.group) << where;
            EXPECT_EQ (entry.colour, e.colour) << where;
            EXPECT_EQ (entry.label, juce::String (e.label)) << where;
            EXPECT_EQ (entry.message, juce::String (e.message)) << where;
            EXPECT_EQ (entry.lane, e.lane) << where;
            EXPECT_EQ (entry.firstBar, e.firstBar) << where;
            EXPECT_EQ (entry.startBar, e.startBar) << where;
            EXPECT_EQ (entry.endBar, e.endBar) << where;

            // Compared with a tolerance because 5/6 has no exact binary form.
            if (e.sampleBars >= 0.0)
            {
                EXPECT_NEAR (entry.sampleBars, e.sampleBars, 1e-9) << where;
            }
        }

        // Order counts as well as content. With box 21 in bar 0 and box 20 in bar 1, the stop of
        // 21 and the start of 20 both fall on beat 4, and the stop must come first because its bar
        // does.
        EXPECT_EQ (ctx.clipList, c.clips);
        EXPECT_EQ (ctx.clipCount, (int) c.clips.size());
        EXPECT_EQ (f.copySlotIds(), c.copySlots);

        // The loop player's copy has every entry as the lanes have it.
        const auto& played = ctx.playedTimeline.latest();
        ASSERT_EQ (played.numBars, c.numBars);
        EXPECT_EQ (played.clipList, ctx.clipList);

        for (int b = 0; b < c.numBars; ++b)
        {
            for (int lane = 0; lane < 12; ++lane)
            {
                const auto& entry = ctx.barClips[b][lane];
                const auto* clip = played.findClip (b, lane);
                const auto where = "bar " + std::to_string (b) + " lane " + std::to_string (lane);
                ASSERT_NE (clip, nullptr) << where;
                EXPECT_EQ (clip->kind, entry.kind) << where;
                EXPECT_EQ (clip->boxType, entry.boxType) << where;
                EXPECT_EQ (clip->slotId, entry.slotId) << where;
                EXPECT_EQ (clip->velocity, entry.velocity) << where;
                EXPECT_EQ (clip->startBar, entry.startBar) << where;
                EXPECT_EQ (clip->lengthBars, entry.lengthBars) << where;
                EXPECT_EQ (clip->shift, entry.shift) << where;
                EXPECT_EQ (clip->sampleBars, entry.sampleBars) << where;
                EXPECT_EQ (clip->active, entry.active) << where;
                EXPECT_EQ (clip->error, entry.error) << where;
                // The played clip has a flag where the entry has a text. Box 6 does not loop and
                // has length 2: over the six bars of lane 0 it overruns, over the two bars before
                // the stop mark in lane 1 it does not.
                EXPECT_EQ (clip->overrun, entry.message == "Incorrect loop length") << where;
            }
        }

        // One past the last bar and one past lane 11 both give null, not a neighbouring clip.
        EXPECT_EQ (played.findClip (c.numBars, 0), nullptr);
        EXPECT_EQ (played.findClip (0, 12), nullptr);

        // A rebuild lays the clips out but marks no lane as running.
        for (const auto& state : ctx.timeline.laneClips)
            EXPECT_FALSE (state.active);
    }
}

TEST (TimelineRebuild, CopySlotLivesWhileTheCellUsesIt)
{
    RebuildFixture f (makeTimeline (16, { { 0, 2, 5 } }));
    auto& ctx = f.context;
    ctx.rebuildTimeline();

    const auto index = ctx.indexOfSlot (1541);
    ASSERT_GE (index, 0);
    // The index was checked first, since a negative one would turn into a huge size_t. The
    // reference is read only until the next rebuild, which may add or remove slots.
    const auto& copy = ctx.slots[(size_t) index];
    EXPECT_EQ (copy.bufferIndex, 0);
    EXPECT_EQ (copy.gainLeft, 0.5f);
    EXPECT_EQ (copy.gainRight, 0.25f);
    EXPECT_EQ (copy.output, 2);
    EXPECT_FALSE (copy.playing);
    EXPECT_EQ (copy.position, 0);

    // A second rebuild makes no second copy.
    ctx.rebuildTimeline();
    // Counted over all slots, because a lookup by id would not reveal a duplicate.
    EXPECT_EQ (std::count_if (ctx.slots.begin(), ctx.slots.end(), [] (const SampleSlot& s) { return s.boxId == 1541; }), 1);

    // With the cell cleared, no lane asks for 1541 any more and the next rebuild drops that slot.
    // Its source, slot 5, and the preview slot, whose id is also above 512, must survive this.
    ASSERT_TRUE (ctx.timeline.clearLoopCell (0, 2));
    ctx.rebuildTimeline();
    EXPECT_FALSE (ctx.hasSlot (1541));
    EXPECT_TRUE (ctx.hasSlot (Context::previewSlotId));
    EXPECT_TRUE (ctx.hasSlot (5));
    EXPECT_EQ (ctx.barClips[0][2], TimelineClip (0, 2));
}

TEST (TimelineRebuild, CopyWithoutSourceSlotIsNotMade)
{
    RebuildFixture f (makeTimeline (2, { { 0, 3, 5 } }));
    auto& ctx = f.context;
    // Removed after the fixture has made it, so the project still has box 5 but there is nothing
    // to copy from. The entry then keeps the box's own id, 5, instead of 5 + 2048 = 2053.
    ctx.removeSlot (5);
    ctx.rebuildTimeline();

    // Box 5 has no slot: the entry says so and no copy appears.
    EXPECT_EQ (ctx.barClips[0][3].message, "No sample assigned");
    EXPECT_EQ (ctx.barClips[0][3].slotId, 5);
    EXPECT_FALSE (ctx.hasSlot (5 + 512 * 4));
}

TEST (TimelineRebuild, MalformedBarsAndTimelines)
{
    struct Case
    {
        const char* name;
        const char* timeline;
        int numBars;
        int endOfClip; // endBar of the clip started in lane 0 of bar 0, -1: no clip
    };

    // Unreadable parts count as "nothing new here", so a running clip passes through them. In the
    // second case bars 1 and 2 have no usable cell and bar 3 holds a stop mark, so the clip ends
    // at bar 2. An object in place of the bar array gives the default 16 bars, just as a missing
    // timeline does.
    const Case cases[] = {
        { "bars that are no objects continue the clip", R"([{"l": [5]}, 3, "x", {}])", 4, 3 },
        { "an l that is no array continues the clip", R"([{"l": [5]}, {"l": 7}, {"l": []}, {"l": [-1]}])", 4, 2 },
        { "an s that is no array gives empty sample entries", R"([{"s": 4, "l": [5]}, {"s": [3, null]}])", 2, 1 },
        { "a timeline that is no array", R"({"l": [5]})", 16, -1 },
        { "an empty timeline", "[]", 0, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RebuildFixture f (parseJson (c.timeline));
        f.context.rebuildTimeline();
        const auto& bars = f.context.barClips;
        ASSERT_EQ (bars.size(), c.numBars);

        // A TimelineClip made from bar and lane alone is the empty entry, so this compares the
        // sample lanes with "nothing there". For the empty timeline the loop does not run at all.
        for (int b = 0; b < bars.size(); ++b)
            for (int lane = 8; lane < 12; ++lane)
                EXPECT_EQ (bars[b][lane], TimelineClip (b, lane));

        // Lane 0 belongs to group 1, the group of box 5, so the loop plays through slot 5 itself
        // and no copy id appears.
        if (c.endOfClip >= 0)
        {
            for (int b = 0; b <= c.endOfClip; ++b)
            {
                EXPECT_EQ (bars[b][0].slotId, 5);
                EXPECT_EQ (bars[b][0].endBar, c.endOfClip);
            }
        }

        // Loops give no events; the list is made from the sample lanes alone.
        EXPECT_TRUE (f.context.clipList.empty());
    }
}

TEST (TimelineRebuild, BuildClipListSkipsErrorsAndSortsStably)
{
    TimelineBars bars;

    for (int b = 0; b < 3; ++b)
    {
        TimelineBar bar;

        for (int lane = 0; lane < 12; ++lane)
            bar.add (TimelineClip (b, lane));

        bars.add (bar);
    }

    // Writes into an entry in place. The lane must still exist in that bar, so the items are set
    // before bar 0 loses its last lane.
    auto item = [&] (int b, int lane, int slot, float shift, bool off, bool error)
    {
        auto& e = bars.getReference (b).getReference (lane);
        e.kind = TimelineClip::kindSample;
        e.active = true;
        e.slotId = slot;
        e.shift = shift;
        e.off = off;
        e.error = error;
        e.velocity = 64;
    };

    item (2, 8, 30, 0.0f, false, false);
    item (0, 9, 31, 0.75f, true, false);
    item (1, 10, 32, 0.0f, false, true); // in error: never played
    item (1, 11, 33, 0.0f, false, false);
    bars.getReference (0).removeLast(); // a short bar: lane 11 counts as inactive

    std::array<bool, 12> audible;
    audible.fill (true);

    // With 4 beats per bar, slot 31 starts at (0 + 0.75) * 4 = 3 and stops at 7, slot 33 starts at
    // 4 and slot 30 at 8. The stop of 31 comes from bar 0 yet belongs after the start of 33 in bar
    // 1, so walking through the bars in order is not enough and the list has to be sorted.
    const ClipEventList expected { { 3.0, 31, 64 }, { 4.0, 33, 64 }, { 7.0, 31, 0 }, { 8.0, 30, 64 } };
    EXPECT_EQ (TimelineRebuild::buildClipList (bars, 4, audible), expected);

    // Muting lane 11 takes out slot 33 and nothing else. The 0 passed as beats per bar falls back
    // to 4, so the other positions stay as they were.
    audible[11] = false;
    const ClipEventList withoutTrack11 { { 3.0, 31, 64 }, { 7.0, 31, 0 }, { 8.0, 30, 64 } };
    EXPECT_EQ (TimelineRebuild::buildClipList (bars, 0, audible), withoutTrack11);
}

TEST (TimelineRebuild, EveryRebuildPublishesItsBarsAndListForThePlayer)
{
    Context context;
    const auto rebuildsBefore = context.clipListRebuilds;
    // Taken as a number before the rebuild, because the timeline it comes from is dropped once a
    // newer one is published.
    const auto generationBefore = context.playedTimeline.latest().generation;
    context.rebuildTimeline();
    EXPECT_EQ (context.clipListRebuilds, rebuildsBefore + 1) << "every rebuild counts";

    const auto& played = context.playedTimeline.latest();
    EXPECT_EQ (played.generation, generationBefore + 1);
    EXPECT_EQ (played.numBars, context.barClips.size());
    EXPECT_EQ (context.playedTimeline.getNumKept(), 1) << "no block runs: the older ones are gone";
}

TEST (TimelineRebuild, TheNextClipFindsItsPlaceOnceAfterEachRebuild)
{
    Context context;

    // The list of a rebuild, with the index the player had in the list before it.
    PlayedTimeline played;
    // The list is in order of position and has two events at 4.0, so a search that stops at the
    // wrong one of them shows up in the index. The generation is one above the last one the
    // context placed itself in, which marks the list as new.
    played.clipList = { { 0.0, 20, 127 }, { 4.0, 20, 127 }, { 4.0, 21, 90 }, { 8.0, 21, 0 } };
    played.generation = context.nextClipRebuild + 1;
    context.nextClip = 3;

    context.followClipListRebuild (played, 4.0);
    EXPECT_EQ (context.nextClip, 1) << "both events at the position are still due";

    // Same generation as before, so the index must stay at 3; a new search for 0.0 would set it
    // back to 0 and events already played would come again.
    context.nextClip = 3;
    context.followClipListRebuild (played, 0.0);
    EXPECT_EQ (context.nextClip, 3) << "placed once per rebuild; the player moves it on from there";

    // Without a new generation the call would leave the index alone. No event lies at or after
    // 9.0, so the index becomes 4, the size of the list, which means nothing is due.
    ++played.generation;
    context.followClipListRebuild (played, 9.0);
    EXPECT_EQ (context.nextClip, 4) << "past the rebuild's last event: the end of its list";

    // A position before the first event gives index 0, so the event at 0.0 is still to come.
    ++played.generation;
    context.followClipListRebuild (played, -1.0);
    EXPECT_EQ (context.nextClip, 0);
}
