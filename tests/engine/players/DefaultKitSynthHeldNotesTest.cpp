#include "DefaultKitSynthRig.h"

#include <ostream>
#include <vector>

namespace defaultKitSynthHeldNotesTest
{
using namespace defaultKitSynthRig;

namespace
{
/** A note queued before one block, at a frame of it. */
struct Note
{
    int block;
    int frame;
    bool on;
    int note;
    int velocity = 100;
};

/** Renders numBlocks blocks of a kit over the pack, queueing each note before
    its block. With decodeBeforeBlock >= 0 the kit is built without decoding
    and decoded right before that block, which installs it: the test holds
    the gate, no thread races the blocks. Otherwise it is loaded from the start.
*/
juce::AudioBuffer<float> play (const SamplePack& pack, int blockSize, int numBlocks, const std::vector<Note>& notes,
                               int decodeBeforeBlock)
{
    DefaultKitSynth kit (pack, false);

    if (decodeBeforeBlock < 0)
        kit.finishLoading();

    Recorder recorder (kit, blockSize);

    for (int block = 0; block < numBlocks; ++block)
    {
        if (block == decodeBeforeBlock)
            kit.waitUntilDecoded();

        for (const auto& n : notes)
            if (n.block == block)
                kit.queueNote (n.on, n.note, n.velocity, n.frame);

        recorder.renderBlock();
        EXPECT_EQ (kit.isLoaded(), decodeBeforeBlock < 0 || block >= decodeBeforeBlock) << "block " << block;
    }

    return recorder.recorded;
}

/** The largest difference between two renders on the first output pair. */
float largestDifference (const juce::AudioBuffer<float>& a, int aStart, const juce::AudioBuffer<float>& b, int length)
{
    float result = 0.0f;

    for (int channel : { 0, 1 })
        for (int i = 0; i < length; ++i)
            result = juce::jmax (result, std::abs (a.getSample (channel, aStart + i) - b.getSample (channel, i)));

    return result;
}

//==============================================================================
struct HeldCase
{
    const char* name;
    int blockSize;
    int installBlock;
    std::vector<Note> played; // blocks counted from the first block
    std::vector<Note> reference; // the same notes as they sound: blocks counted from the install block
};

void PrintTo (const HeldCase& c, std::ostream* out)
{
    *out << c.name;
}

class DefaultKitSynthHeldNotes : public ::testing::TestWithParam<HeldCase>
{
};

TEST_P (DefaultKitSynthHeldNotes, SoundAsTheSameNotesPlayedFromTheFirstFrameTheKitIsThere)
{
    const auto& c = GetParam();
    const auto pack = smallPack();
    const auto blocksAfter = (int) std::ceil (1.5 * sampleRate / c.blockSize);
    const auto installFrame = c.installBlock * c.blockSize;
    const auto length = blocksAfter * c.blockSize;

    const auto held = play (pack, c.blockSize, c.installBlock + blocksAfter, c.played, c.installBlock);
    const auto reference = play (pack, c.blockSize, blocksAfter, c.reference, -1);

    ASSERT_GT (reference.getMagnitude (0, 0, length), minus60dB);

    // Nothing sounds without the kit; from the block that installs it, the held
    // notes sound once, on its first frame, and their note-offs at their distance.
    for (int channel : { 0, 1 })
        EXPECT_EQ (held.getMagnitude (channel, 0, installFrame), 0.0f) << "channel " << channel;

    EXPECT_EQ (largestDifference (held, installFrame, reference, length), 0.0f);
}

// Block size 480 unless said otherwise; the kick is 36, the snare 38, the hi-hat 42.
INSTANTIATE_TEST_SUITE_P (
    DefaultKitSynth, DefaultKitSynthHeldNotes,
    ::testing::Values (
        HeldCase { "one_block_early", 480, 1, { { 0, 240, true, 36 } }, { { 0, 0, true, 36 } } },
        HeldCase { "ten_blocks_early", 480, 10, { { 0, 0, true, 36 } }, { { 0, 0, true, 36 } } },
        HeldCase { "last_frame_of_a_block", 256, 3, { { 0, 255, true, 38, 127 } }, { { 0, 0, true, 38, 127 } } },
        HeldCase { "small_blocks", 64, 40, { { 5, 17, true, 42, 30 } }, { { 0, 0, true, 42, 30 } } },
        HeldCase { "large_blocks", 1024, 2, { { 0, 1000, true, 36 } }, { { 0, 0, true, 36 } } },
        HeldCase { "three_notes_start_together",
                   480,
                   4,
                   { { 0, 10, true, 36, 90 }, { 1, 300, true, 42, 40 }, { 3, 0, true, 38, 120 } },
                   { { 0, 0, true, 36, 90 }, { 0, 0, true, 42, 40 }, { 0, 0, true, 38, 120 } } },
        HeldCase { "a_repeated_note_sounds_once_as_its_last_hit",
                   480,
                   3,
                   { { 0, 10, true, 38, 40 }, { 1, 20, true, 38, 120 } },
                   { { 0, 0, true, 38, 120 } } },
        HeldCase { "the_install_block_plays_its_own_notes_on_their_frames",
                   480,
                   2,
                   { { 0, 10, true, 36 }, { 2, 300, true, 38 } },
                   { { 0, 0, true, 36 }, { 0, 300, true, 38 } } },
        // The note-off of a held note starts the release as long after the
        // note's start as it came after the note-on.
        HeldCase { "off_one_frame_after", 480, 2, { { 0, 100, true, 36 }, { 0, 101, false, 36 } }, { { 0, 0, true, 36 }, { 0, 1, false, 36 } } },
        HeldCase { "off_in_the_next_block", 480, 3, { { 0, 100, true, 36 }, { 1, 320, false, 36 } }, { { 0, 0, true, 36 }, { 1, 220, false, 36 } } },
        HeldCase { "off_due_blocks_after_the_install", 480, 4, { { 0, 100, true, 38 }, { 3, 160, false, 38 } }, { { 0, 0, true, 38 }, { 3, 60, false, 38 } } },
        HeldCase { "off_after_the_install", 480, 2, { { 0, 100, true, 36 }, { 3, 50, false, 36 } }, { { 0, 0, true, 36 }, { 1, 50, false, 36 } } },
        HeldCase { "an_off_before_its_on_is_ignored", 480, 2, { { 0, 100, false, 36 }, { 1, 0, true, 36 } }, { { 0, 0, true, 36 } } },
        // A newer event of the same note before the delayed note-off ends the
        // held note itself; the delayed note-off does not cut the new one short.
        HeldCase { "a_new_hit_before_the_delayed_off",
                   480,
                   4,
                   { { 0, 100, true, 36 }, { 3, 160, false, 36 }, { 5, 100, true, 36 } },
                   { { 0, 0, true, 36 }, { 1, 100, true, 36 } } },
        HeldCase { "a_new_off_before_the_delayed_off",
                   480,
                   4,
                   { { 0, 100, true, 36 }, { 3, 160, false, 36 }, { 4, 200, false, 36 } },
                   { { 0, 0, true, 36 }, { 0, 200, false, 36 } } },
        HeldCase { "a_new_hit_after_the_delayed_off",
                   480,
                   4,
                   { { 0, 100, true, 36 }, { 0, 400, false, 36 }, { 4, 400, true, 36 } },
                   { { 0, 0, true, 36 }, { 0, 300, false, 36 }, { 0, 400, true, 36 } } }),
    [] (const ::testing::TestParamInfo<HeldCase>& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
TEST (DefaultKitSynth, DroppingTheNotesDropsTheHeldOnes)
{
    struct Case
    {
        const char* what;
        std::function<void (DefaultKitSynth&)> drop;
    };

    const Case cases[] = {
        { "allNotesOff", [] (DefaultKitSynth& kit) { kit.allNotesOff(); } },
        { "prepare", [] (DefaultKitSynth& kit) { kit.prepare (sampleRate, 480); } },
    };

    const auto pack = smallPack();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        DefaultKitSynth kit (pack, false);
        Recorder recorder (kit, 480);
        kit.queueNote (true, 36, 100, 10);
        kit.queueNote (true, 38, 100, 20);
        recorder.renderBlock();

        c.drop (kit);
        kit.waitUntilDecoded();
        recorder.renderSeconds (0.2);
        EXPECT_TRUE (kit.isLoaded());
        EXPECT_EQ (recorder.peak (0, 0, recorder.recorded.getNumSamples()), 0.0f);

        // The kit plays on.
        const auto start = recorder.recorded.getNumSamples();
        kit.queueNote (true, 36, 100, 0);
        recorder.renderSeconds (0.05);
        EXPECT_GT (recorder.peak (0, start, recorder.recorded.getNumSamples() - start), minus60dB);
    }
}

TEST (DefaultKitSynth, HeldNotesBeyondTheCapAreDroppedWithoutAllocating)
{
    // Notes the small pack has no sound for fill the held notes; the kick
    // after them sounds while there is room and is dropped once they are full.
    struct Case
    {
        int fillers;
        bool kickSounds;
    };

    const auto pack = smallPack();
    constexpr int blockSize = 256;

    for (const auto c : { Case { DefaultKitSynth::maxHeldNotes - 1, true }, Case { DefaultKitSynth::maxHeldNotes, false },
                          Case { DefaultKitSynth::maxHeldNotes + 20, false } })
    {
        SCOPED_TRACE (c.fillers);
        DefaultKitSynth kit (pack, false);
        kit.prepare (sampleRate, blockSize);
        juce::AudioBuffer<float> block (2, blockSize);
        float peak = 0.0f;

        auto renderBlock = [&] {
            block.clear();
            kit.render (block, blockSize, 1.0f);
            peak = juce::jmax (peak, block.getMagnitude (0, blockSize));
        };

        AllocationCounter counter;

        for (int i = 0; i < c.fillers; ++i)
            kit.queueNote (true, 90 + i, 100, i);

        kit.queueNote (true, 36, 100, 100);
        renderBlock();
        const auto allocationsWhileHolding = counter.count();

        kit.waitUntilDecoded();
        counter.reset();

        for (int b = 0; b < 20; ++b)
            renderBlock();

        EXPECT_EQ (allocationsWhileHolding, 0u);
        EXPECT_EQ (counter.count(), 0u);
        EXPECT_TRUE (kit.isLoaded());

        if (c.kickSounds)
            EXPECT_GT (peak, minus60dB);
        else
            EXPECT_EQ (peak, 0.0f);
    }
}

TEST (DefaultKitSynth, HoldingAndReleasingNotesAllocatesNothing)
{
    // Blocks full of notes, more different ones than can be held and
    // note-offs among them, while the kit decodes, then on after it arrives.
    const auto pack = smallPack();
    constexpr int blockSize = 128;
    DefaultKitSynth kit (pack, false);
    kit.prepare (sampleRate, blockSize);
    juce::AudioBuffer<float> block (2, blockSize);

    auto playBlocks = [&] (int first, int count) {
        auto peak = 0.0f;

        for (int b = first; b < first + count; ++b)
        {
            block.clear();

            for (int i = 0; i < 24; ++i)
                kit.queueNote (i % 4 != 3, 30 + (b * 5 + i * 7) % 40, 1 + (i * 13) % 127, (i * 37 + b) % blockSize);

            kit.render (block, blockSize, 1.0f);
            peak = juce::jmax (peak, block.getMagnitude (0, blockSize));
        }

        return peak;
    };

    AllocationCounter counter;
    EXPECT_EQ (playBlocks (0, 50), 0.0f);
    EXPECT_EQ (counter.count(), 0u);

    kit.waitUntilDecoded();
    counter.reset();
    EXPECT_GT (playBlocks (50, 200), minus60dB);
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_TRUE (kit.isLoaded());
}
} // namespace
} // namespace defaultKitSynthHeldNotesTest
