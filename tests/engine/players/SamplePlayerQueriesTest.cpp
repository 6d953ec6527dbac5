#include "engine/players/SamplePlayerProcessor.h"

#include "support/AudioHelpers.h"
#include "support/EngineRig.h"
#include "support/SampleSlots.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace samplePlayerQueriesTest
{
namespace
{
constexpr int blockSize = 480;

/** The box editors' view of the player: a sample player prepared at 48 kHz
    whose loader converts to the device rate, as prepareToPlay sets it up,
    with generated WAVs in the test's temporary home.
*/
struct SamplePlayerQueries : ::testing::Test
{
    SamplePlayerQueries()
    {
        context.appSettings.cacheFolder = cache.folder.getFullPathName();
        player.loader.sampleRate = 48000.0;
        player.loader.devicePrepared = true;
    }

    /** A sine WAV of frames frames at rate, 16 bit. */
    juce::File writeWav (const juce::String& name, double rate, int frames, int channels = 1)
    {
        juce::AudioBuffer<float> buffer (channels, frames);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < frames; ++i)
                buffer.setSample (c, i, 0.25f * (float) std::sin (0.05 * (double) i));

        const auto file = files.folder.getChildFile (name);
        EXPECT_TRUE (testSupport::writeWav16 (file, buffer, rate)) << name;
        return file;
    }

    /** One block of the mix on the test thread, the player's owner. */
    void renderBlocks (int count)
    {
        for (int i = 0; i < count; ++i)
        {
            rig.block.clear();
            player.render (rig.block);
        }
    }

    bool hasSlot (int id)
    {
        const juce::ScopedLock sl (context.slotLock);
        return context.hasSlot (id);
    }

    testSupport::ScopedTempFolder files { "queries" };
    testSupport::ScopedTempFolder cache { "queries-cache" };
    testSupport::SamplePlayerRig rig { { 48000.0, blockSize, 2, 120.0, true } };
    Context& context = rig.context;
    SamplePlayerProcessor& player = rig.samples;
};

//==============================================================================
TEST_F (SamplePlayerQueries, BoxesWithoutSlotOrAudioReadAsNothing)
{
    // A playing neighbour with audio: a query that found the wrong slot would see it.
    const auto neighbour = testSupport::addSampleSlot (context, 2, 4800, 48000.0, [] (int) { return 0.5f; });

    // The fallback slot that lookups of a missing id return looks busy and
    // plays: a query that read it would answer for a box that has no slot.
    context.defaultSlot.playing = true;
    context.defaultSlot.position = 777;
    context.defaultSlot.bufferIndex = neighbour;
    renderBlocks (1);
    ASSERT_TRUE (player.play (2, 127, 0, 0, 0, false));
    renderBlocks (2);
    ASSERT_TRUE (player.isSlotPlaying (2));

    // Slots whose buffer index names no audio: none, past the list, an emptied entry.
    testSupport::addSlotFor (context, 10, -1, 100);
    testSupport::addSlotFor (context, 11, 99, 100);
    const auto emptied = testSupport::addSampleBuffer (
        context, 1, 100, 48000.0, [] (int, int) { return 0.1f; }, "/samples/gone.wav");
    {
        const juce::ScopedLock sl (context.slotLock);
        context.loadedSamples[(size_t) emptied].clear();
    }
    testSupport::addSlotFor (context, 12, emptied, 100);

    struct Case
    {
        const char* name;
        int boxId;
        bool slotExists;
    };

    const Case cases[] = {
        { "first box", 1, false },
        { "last page's last box", 512, false },
        { "last arrangement copy", Context::maxCopySlotId, false },
        { "preview", Context::previewSlotId, false },
        { "id 0", 0, false },
        { "negative id", -3, false },
        { "past every slot id", Context::previewSlotId + 1, false },
        { "slot without buffer", 10, true },
        { "slot naming no entry", 11, true },
        { "slot of an emptied entry", 12, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (hasSlot (c.boxId), c.slotExists);
        EXPECT_FALSE (player.isSlotPlaying (c.boxId));
        EXPECT_EQ (player.getSlotPosition (c.boxId), 0u);
        EXPECT_EQ (player.getBoxSampleLength (c.boxId), 0.0);
        EXPECT_EQ (player.getBoxSampleDuration (c.boxId), 0.0);

        const juce::ScopedLock sl (context.slotLock);
        EXPECT_EQ (player.findSampleRecordById (c.boxId), nullptr);
    }

    EXPECT_EQ (player.getSlotPosition (2), 960u);
    EXPECT_EQ (player.getBoxSampleLength (2), 4800.0);
    EXPECT_DOUBLE_EQ (player.getBoxSampleDuration (2), 0.1);
}

TEST_F (SamplePlayerQueries, LoadedFileGivesLengthAndDurationAtTheLoaderRate)
{
    struct Case
    {
        const char* name;
        double loaderRate;
        double fileRate;
        int frames;
        int channels;
        double length; // frames after conversion to the loader's rate
        double duration;
    };

    const Case cases[] = {
        { "44.1 kHz file, 44.1 kHz loader", 44100.0, 44100.0, 44100, 2, 44100.0, 1.0 },
        { "48 kHz file, 48 kHz loader", 48000.0, 48000.0, 24000, 1, 24000.0, 0.5 },
        { "44.1 kHz file, 48 kHz loader", 48000.0, 44100.0, 22050, 2, 24000.0, 0.5 },
        { "48 kHz file, 44.1 kHz loader", 44100.0, 48000.0, 96000, 1, 88200.0, 2.0 },
    };

    int boxId = 20;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        player.loader.sampleRate = c.loaderRate;
        const auto file = writeWav (juce::String (boxId) + ".wav", c.fileRate, c.frames, c.channels);

        const auto index = player.loadBoxSample (file, boxId);
        ASSERT_GE (index, 0);

        EXPECT_EQ (player.getBoxSampleLength (boxId), c.length);
        EXPECT_NEAR (player.getBoxSampleDuration (boxId), c.duration, 1.0e-9);
        EXPECT_FALSE (player.isSlotPlaying (boxId));
        EXPECT_EQ (player.getSlotPosition (boxId), 0u);

        const juce::ScopedLock sl (context.slotLock);
        EXPECT_EQ (context.getSlot (boxId).bufferIndex, index);

        const auto* record = player.findSampleRecordById (boxId);
        ASSERT_NE (record, nullptr);
        EXPECT_EQ (record, &context.loadedSamples[(size_t) index]);
        EXPECT_EQ (record->numChannels, c.channels);
        EXPECT_EQ (record->sampleRate, c.loaderRate);
        EXPECT_EQ (record->filePath, file.getFullPathName());
        EXPECT_EQ (record->buffer.getNumSamples(), (int) c.length);

        ++boxId;
    }
}

TEST_F (SamplePlayerQueries, LoadBoxSampleSharesAnUnforcedBufferAndFailsWithMinusOne)
{
    const auto file = writeWav ("shared.wav", 48000.0, 4800);
    const auto first = player.loadBoxSample (file, 1);
    ASSERT_GE (first, 0);

    // Without force the second box takes the buffer already converted the same way.
    EXPECT_EQ (player.loadBoxSample (file, 2), first);

    const auto text = files.folder.getChildFile ("notes.wav");
    ASSERT_TRUE (text.replaceWithText ("not audio at all"));

    struct Case
    {
        const char* name;
        juce::File file;
        bool slotAfter; // whether the box keeps the slot it had
    };

    const Case cases[] = {
        { "missing file", files.folder.getChildFile ("missing.wav"), false },
        { "text named .wav", text, false },
        { "a folder", files.folder, false },
        { "no file at all", juce::File(), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_GE (player.loadBoxSample (file, 3), 0);

        EXPECT_EQ (player.loadBoxSample (c.file, 3), -1);
        EXPECT_EQ (hasSlot (3), c.slotAfter);
        EXPECT_EQ (player.getBoxSampleLength (3), c.slotAfter ? 4800.0 : 0.0);
    }

    // The other boxes keep their audio.
    EXPECT_EQ (player.getBoxSampleLength (1), 4800.0);
    EXPECT_EQ (player.getBoxSampleLength (2), 4800.0);
}

TEST_F (SamplePlayerQueries, PlayingFlagAndPositionFollowTheRenderedBlocks)
{
    // Ten blocks of audio.
    const auto file = writeWav ("ten-blocks.wav", 48000.0, 10 * blockSize, 2);
    ASSERT_GE (player.loadBoxSample (file, 5), 0);
    renderBlocks (1);

    struct Step
    {
        const char* name;
        int startFrame; // -1: stop instead of play; -2: neither
        int blocks;
        bool playing;
        juce::uint32 position;
    };

    const Step steps[] = {
        { "play from 0, one block", 0, 1, true, 480 },
        { "two blocks more", -2, 2, true, 1440 },
        { "restart at 2400", 2400, 1, true, 2880 },
        { "stopped", -1, 1, false, 2880 },
        { "play from 1000, three blocks", 1000, 3, true, 2440 },
        { "on past the end", -2, 8, false, 4800 },
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.name);

        if (s.startFrame >= 0)
            ASSERT_TRUE (player.play (5, 127, s.startFrame, 0, 0, false));
        else if (s.startFrame == -1)
            player.stop (5);

        renderBlocks (s.blocks);
        EXPECT_EQ (player.isSlotPlaying (5), s.playing);

        if (s.playing)
        {
            EXPECT_EQ (player.getSlotPosition (5), s.position);
        }
    }

    // What the queries report is what the mix wrote back into the Context's slot.
    const juce::ScopedLock sl (context.slotLock);
    EXPECT_FALSE (context.getSlot (5).playing);
}
} // namespace
} // namespace samplePlayerQueriesTest
