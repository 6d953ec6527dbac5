/*
 * Checks the slot list of a Context: finding and removing slots by id, copying sample data from a
 * box's slot to its clip copies, and releasing slots and buffers that are no longer used. Slots
 * refer to loadedSamples by index, so the release tests watch both lists together. The
 * ContextRelease fixture builds boxes, samples and slots whose references partly overlap, and
 * loaderBusy holds every release back while it is above zero.
 */
#include "ContextRig.h"

namespace contextSlotsTest
{
using namespace contextRig;

namespace
{
//==============================================================================
TEST (ContextSlots, LookupsByIdFollowTheRangeAndFirstMatchRules)
{
    Context context;
    // Id 65 is listed twice, with buffers 12 and 13, so the result shows which of the two a
    // look-up picks.
    context.slots = { slotWith (1, 10), slotWith (64, 11), slotWith (65, 12), slotWith (65, 13),
                      slotWith (512, 14), slotWith (513, 15), slotWith (4608, 16),
                      slotWith (Context::previewSlotId, 17), slotWith (4610, 18) };

    struct Case
    {
        int id;
        int bufferFromGetSlot; // -1: the default slot
        bool has;
        int index;
    };

    const Case cases[] = {
        { 1, 10, true, 0 },
        { 2, -1, false, -1 }, // no slot
        { 64, 11, true, 1 },
        { 65, 12, true, 2 }, // the first of two
        { 512, 14, true, 4 },
        { 513, 15, true, 5 }, // copy of box 1, lane 0
        { 4608, 16, true, 6 }, // copy of box 512, lane 7
        { 4609, 17, true, 7 }, // the preview
        { 4610, -1, true, 8 }, // beyond the preview: getSlot refuses it
        { 0, -1, false, -1 },
        { -5, -1, false, -1 },
        { INT_MIN, -1, false, -1 },
        { INT_MAX, -1, false, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto& slot = context.getSlot (c.id);
        EXPECT_EQ (slot.bufferIndex, c.bufferFromGetSlot);
        // Comparing addresses tells the shared default slot from a real slot that merely has
        // buffer index -1.
        EXPECT_EQ (&slot == &context.defaultSlot, c.bufferFromGetSlot == -1);
        EXPECT_EQ (context.hasSlot (c.id), c.has);
        EXPECT_EQ (context.indexOfSlot (c.id), c.index);
    }
}

TEST (ContextSlots, RemoveSlotErasesTheFirstMatchAndKeepsTheOrder)
{
    Context context;
    context.slots = { slotWith (3, 0), slotWith (7, 1), slotWith (3, 2), slotWith (9, 3) };

    context.removeSlot (3);
    EXPECT_EQ (slotIdsOf (context), (std::vector<int> { 7, 3, 9 }));
    // The second slot with id 3 is still there, so the id now leads to buffer 2.
    EXPECT_EQ (context.getSlot (3).bufferIndex, 2);

    context.removeSlot (42);
    EXPECT_EQ (slotIdsOf (context), (std::vector<int> { 7, 3, 9 }));
}

//==============================================================================
TEST (ContextClipSlots, CopiesTakeBufferAndEndFromTheirSourceOnly)
{
    Context context;

    auto source = slotWith (1, 3, 1000);
    source.gainLeft = 0.5f;

    // The copy starts without a buffer and with gains unlike the source's 0.5, so a sync that
    // copied the whole slot would show.
    auto copy = slotWith (513, -1, 0);
    copy.gainLeft = 0.25f;
    copy.gainRight = 0.75f;
    copy.playing = true;

    context.slots = { source, copy, slotWith (1025, 8, 80), slotWith (514, 7, 77),
                      slotWith (Context::previewSlotId, 9, 99), slotWith (512, 5, 500), slotWith (4608, 6, 60) };

    // Ids above 512 lead back to a box by (id - 1) % 512 + 1: 1025 gives box 1, 514 gives box 2
    // and 4608 gives box 512.
    context.syncClipSlots();

    struct Expected
    {
        int id, bufferIndex, endPosition;
    };

    const Expected expected[] = {
        { 1, 3, 1000 },
        { 513, 3, 1000 }, // from box 1
        { 1025, 3, 1000 }, // box 1 in lane 1
        { 514, 7, 77 }, // box 2 has no slot: untouched
        { Context::previewSlotId, 9, 99 }, // never touched
        { 512, 5, 500 },
        { 4608, 5, 500 }, // box 512 in the last lane
    };

    for (const auto& e : expected)
    {
        SCOPED_TRACE (e.id);
        const auto& slot = context.getSlot (e.id);
        EXPECT_EQ (slot.bufferIndex, e.bufferIndex);
        EXPECT_EQ (slot.endPosition, e.endPosition);
    }

    const auto& synced = context.getSlot (513);
    EXPECT_EQ (synced.gainLeft, 0.25f);
    EXPECT_EQ (synced.gainRight, 0.75f);
    EXPECT_TRUE (synced.playing);
}

//==============================================================================
class ContextRelease : public ::testing::Test
{
protected:
    void SetUp() override
    {
        context.replaceProjectData (DefaultProjectData::parseDefaultLaunchpadData());
        setBoxWithId (1, 5, 1); // sample box naming its own slot
        setBoxWithId (2, 1, 2); // a note box: its old slot goes
        setBoxWithId (3, 6, 300); // a loop box naming slot 300: slot 3 goes, 300 stays

        for (const char* path : { "a.wav", "b.wav", "c.wav", "d.wav", "" })
            context.loadedSamples.push_back (sampleFrom (path));

        // Entries 0 and 2 are each used twice, and slot 4000 names entry 9 of a list of five, so a
        // release must cope with an index past the end.
        context.slots = { slotWith (1, 0), slotWith (2, 1), slotWith (3, 3), slotWith (300, 0),
                          slotWith (513, 2), slotWith (4000, 9), slotWith (Context::previewSlotId, 2) };
    }

    void setBoxWithId (int boxId, int type, int idKey)
    {
        // The box's own id picks the place in the document, while idKey is the slot that the box
        // names; box 3 names slot 300 to keep the two apart.
        auto* box = context.getBoxData (boxId).getDynamicObject();
        box->setProperty (ids::type, type);
        box->setProperty (ids::id, idKey);
    }

    static LoadedSample sampleFrom (const char* path)
    {
        LoadedSample sample;
        sample.filePath = path;
        sample.cacheFile = juce::String (path) + ".cache";
        sample.buffer.setSize (2, 16);
        sample.buffer.clear();
        sample.numSamples = 16;
        sample.numChannels = 2;
        sample.tempo = 120;
        return sample;
    }

    /** Which entries still hold audio and a path. */
    std::vector<bool> filledEntries() const
    {
        std::vector<bool> filled;

        for (const auto& sample : context.loadedSamples)
            filled.push_back (sample.buffer.getNumChannels() > 0 && sample.filePath.isNotEmpty());

        return filled;
    }

    Context context;
};

TEST_F (ContextRelease, UnusedSlotsAndThenTheirBuffersGo)
{
    context.releaseUnusedSlots();

    // Slots 2 and 3 go. Slots 513, 4000 and the preview stay although the set-up gave no box that
    // names them.
    EXPECT_EQ (slotIdsOf (context), (std::vector<int> { 1, 300, 513, 4000, Context::previewSlotId }));
    ASSERT_EQ (context.loadedSamples.size(), 5u);
    // The slots left use entries 0, 2 and 9, so 1 and 3 are emptied; entry 4 reads false anyway
    // because its path is empty.
    EXPECT_EQ (filledEntries(), (std::vector<bool> { true, false, true, false, false }));

    const auto& released = context.loadedSamples[1];
    EXPECT_EQ (released.buffer.getNumChannels(), 0);
    EXPECT_EQ (released.buffer.getNumSamples(), 0);
    EXPECT_TRUE (released.cacheFile.isEmpty());
    EXPECT_EQ (released.numSamples, 0u);
    EXPECT_EQ (released.sampleRate, 0.0);
    EXPECT_EQ (released.tempo, 0);
}

TEST_F (ContextRelease, BuffersWithoutSlotsGoAlone)
{
    context.releaseUnusedBuffers();

    // This call leaves the slots alone, even slot 2, which belongs to a note box and so keeps
    // entry 1 in use.
    EXPECT_EQ (context.slots.size(), 7u);
    EXPECT_EQ (filledEntries(), (std::vector<bool> { true, true, true, true, false })); // slot 3 uses entry 3

    context.slots.erase (context.slots.begin() + 2); // slot 3
    context.releaseUnusedBuffers();
    EXPECT_EQ (filledEntries(), (std::vector<bool> { true, true, true, false, false }));
}

TEST_F (ContextRelease, NothingHappensWhileTheLoaderIsBusy)
{
    context.slots.erase (context.slots.begin() + 2); // leaves entry 3 unused
    ++context.loaderBusy; // the loader
    // The field is a counter, not a flag, so that two jobs can overlap.
    ++context.loaderBusy; // a loop conversion

    context.releaseUnusedSlots();
    context.releaseUnusedBuffers();

    // Seven slots less the one erased above; a release that ignored the counter would also have
    // dropped slot 2.
    EXPECT_EQ (context.slots.size(), 6u);
    EXPECT_EQ (filledEntries(), (std::vector<bool> { true, true, true, true, false }));

    --context.loaderBusy; // one of the two ends: still nothing is released
    context.releaseUnusedBuffers();
    EXPECT_EQ (filledEntries(), (std::vector<bool> { true, true, true, true, false }));

    // The count is back at zero, so the next release may empty entry 3, which no slot has used
    // since the erase.
    --context.loaderBusy;
    context.releaseUnusedBuffers();
    EXPECT_EQ (filledEntries(), (std::vector<bool> { true, true, true, false, false }));
}
} // namespace
} // namespace contextSlotsTest
