/*
 * Plays notes through a DefaultKitSynth and checks the rendered samples frame by frame for onset,
 * level, gain, release and allocations. A test queues notes with queueNote(), whose frame counts
 * from the start of the next rendered block, then renders and measures what came out, mostly
 * through a Recorder, whose constructor prepares the kit. Many tests use the one sharedKit() of
 * the process, so ringing voices, queued notes and the prepared block size can carry over from one
 * to the next, hence the calls to allNotesOff() and prepare() before measuring.
 */
#include "DefaultKitSynthRig.h"

namespace defaultKitSynthPlaybackTest
{
using namespace defaultKitSynthRig;

namespace
{
//==============================================================================
struct OnsetCase
{
    int note;
    int blockSize;
    int frame; // of the first block
};

class DefaultKitSynthOnset : public ::testing::TestWithParam<OnsetCase>
{
};

TEST_P (DefaultKitSynthOnset, SoundsFromItsFrameAndRisesAboveMinus60dBWithinAMillisecond)
{
    const auto param = GetParam();
    auto& kit = sharedKit();
    Recorder recorder (kit, param.blockSize);

    recorder.renderBlock(); // one quiet block first: the kit is silent at rest
    // Index into the whole recording: the quiet block comes first, so frame 240 of a 480-frame
    // block is recorded at 480 + 240 = 720.
    const auto noteFrame = param.blockSize + param.frame;
    kit.queueNote (true, param.note, 100, param.frame);
    // 0.05 s is 2400 frames, rounded up to whole blocks: 5 of 480, but 3 of 1024. Even a note on a
    // block's last frame has later blocks to rise in.
    recorder.renderSeconds (0.05);

    // The onset comes within the kit's attack, counted in rendered frames.
    const auto attackFrames = (int) std::ceil (DefaultKitSynth::attackSeconds * sampleRate);

    for (int channel : { 0, 1 })
    {
        SCOPED_TRACE (channel);
        // Exact zero before the note also demands that no tail of an earlier case is left once the
        // Recorder's constructor has called prepare().
        EXPECT_EQ (recorder.peak (channel, 0, noteFrame), 0.0f);

        const auto first = recorder.firstFrameAbove (channel, noteFrame, minus60dB);
        // firstFrameAbove() gives -1 if the channel stays quiet. That would make the difference
        // below negative and pass the upper bound, so the test has to stop here.
        ASSERT_GE (first, noteFrame);
        EXPECT_LE (first - noteFrame, attackFrames);
    }

    // Once the attack is over the kit plays
    // the sample at its own level times the velocity (a slow attack would still be
    // far below it).
    auto* sound = kit.findSound (param.note);
    ASSERT_NE (sound, nullptr);
    const auto* data = sound->getAudioData();
    // Channel 0 of the decoded sample over its first two attack lengths is the reference; the
    // output is measured from one to three attack lengths after the onset.
    const auto sampleLevel = data->getMagnitude (0, 0, 2 * attackFrames);
    // A nearly silent sample would push the threshold below towards zero and leave the level check
    // without meaning.
    ASSERT_GT (sampleLevel, 0.01f);
    // Velocity 100 scales by 100 / 127 = 0.79, so the output must reach about 0.24 of the sample's
    // level. The factor 0.3 leaves room for the two windows not covering the same part of the
    // sample.
    EXPECT_GT (recorder.peak (0, noteFrame + attackFrames, 2 * attackFrames), 0.3f * sampleLevel * 100.0f / 127.0f);

    // Only the first output pair carries the kit.
    EXPECT_EQ (recorder.peak (2, 0, recorder.recorded.getNumSamples()), 0.0f);
    EXPECT_EQ (recorder.peak (3, 0, recorder.recorded.getNumSamples()), 0.0f);
}

INSTANTIATE_TEST_SUITE_P (DefaultKitSynth, DefaultKitSynthOnset, ::testing::Values (OnsetCase { 36, 480, 240 }, // the kick in the middle of a block
                                                                                    OnsetCase { 36, 480, 0 }, // on the block's first frame
                                                                                    OnsetCase { 36, 480, 479 }, // on its last frame: the rise runs on into the next block
                                                                                    OnsetCase { 38, 256, 17 }, OnsetCase { 42, 64, 33 }, OnsetCase { 49, 1024, 700 }, OnsetCase { 81, 480, 3 }),
                          [] (const ::testing::TestParamInfo<OnsetCase>& testInfo) {
    const auto& c = testInfo.param;
    // Gives names such as note36_block480_frame240. GoogleTest needs them unique within the suite,
    // so two cases may not repeat the same three numbers.
    return "note" + std::to_string (c.note) + "_block" + std::to_string (c.blockSize) + "_frame" + std::to_string (c.frame);
});

TEST (DefaultKitSynth, ANoteCloseBehindAnotherStartsOnItsOwnFrame)
{
    // The kick alone, then the kick with a snare a few frames later: up to the
    // snare's frame both renders are the same, and from it on they differ.
    auto& kit = sharedKit();

    // By default juce::Synthesiser does not split a block into pieces shorter than 32 samples
    // between events, which would start a close second note early. Gaps 1, 5 and 31 lie below that
    // limit, 200 well above it.
    for (int gap : { 1, 5, 31, 200 })
    {
        SCOPED_TRACE (gap);
        juce::AudioBuffer<float> alone, both;

        for (auto* rendered : { &alone, &both })
        {
            // Both renders have to start from the same state, or what is left of the first would
            // count as a difference in the second.
            kit.allNotesOff();
            kit.prepare (sampleRate, 480);
            rendered->setSize (2, 480);
            // The kit adds into the buffer, and setSize() does not zero new samples by default, so
            // the buffer must be cleared first.
            rendered->clear();
            kit.queueNote (true, 36, 100, 100);

            if (rendered == &both)
                kit.queueNote (true, 38, 127, 100 + gap);

            kit.render (*rendered, 480, 1.0f);
        }

        const auto snareFrame = 100 + gap;
        float differenceBefore = 0.0f, differenceAfter = 0.0f;

        for (int i = 0; i < 480; ++i)
        {
            // Frames before the snare feed one maximum, the snare's own frame and those after it
            // the other. With a gap of 5 the split is at frame 105.
            auto& worst = i < snareFrame ? differenceBefore : differenceAfter;
            worst = juce::jmax (worst, std::abs (both.getSample (0, i) - alone.getSample (0, i)));
        }

        EXPECT_EQ (differenceBefore, 0.0f);
        EXPECT_GT (differenceAfter, minus60dB);
    }

    kit.allNotesOff();
}

TEST (DefaultKitSynth, AddsIntoTheOutputTimesTheGain)
{
    struct Case
    {
        float gain;
        float fill;
    };

    // The gain 1 case must stay first, since the others are measured against its peak. The fills
    // 0.125 and 0.25 are exact in binary, so an untouched sample deviates from them by exactly
    // zero.
    const Case cases[] = { { 1.0f, 0.0f }, { 0.5f, 0.0f }, { 0.25f, 0.125f }, { 0.0f, 0.25f } };

    auto& kit = sharedKit();
    float fullPeak = 0.0f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.gain);
        kit.allNotesOff();
        Recorder recorder (kit, 480, 4, c.fill);
        kit.queueNote (true, 38, 127, 10);
        recorder.renderSeconds (0.05, c.gain);

        const auto length = recorder.recorded.getNumSamples();
        // peak() measures the distance from the fill value, so the prefilled level does not count
        // as the kit's sound.
        const auto peak = recorder.peak (0, 0, length);

        if (c.gain == 1.0f)
            fullPeak = peak;

        ASSERT_GT (fullPeak, 0.01f);
        // The tolerance covers the rounding from adding the kit to the fill and subtracting the
        // fill again. At gain 0 the expected peak is 0 whatever the fill.
        EXPECT_NEAR (peak, fullPeak * c.gain, 1.0e-4f);

        // What was in the buffer stays: before the note and on the channels the kit leaves alone.
        EXPECT_EQ (recorder.peak (0, 0, 10), 0.0f);
        EXPECT_EQ (recorder.peak (2, 0, length), 0.0f);
        EXPECT_EQ (recorder.peak (3, 0, length), 0.0f);
    }

    kit.allNotesOff();
}

TEST (DefaultKitSynth, AMonoOutputGetsTheKitOnItsOnlyChannel)
{
    auto& kit = sharedKit();
    kit.allNotesOff();
    // With a single channel there is no second one to write to, so render() must cope with less
    // than a stereo pair.
    Recorder recorder (kit, 480, 1);
    kit.queueNote (true, 36, 100, 0);
    recorder.renderSeconds (0.02);
    EXPECT_GT (recorder.peak (0, 0, recorder.recorded.getNumSamples()), minus60dB);
    kit.allNotesOff();
}

TEST (DefaultKitSynth, LongerBlocksThanPreparedStillPlayEveryNoteAtItsFrame)
{
    auto& kit = sharedKit();
    kit.allNotesOff();
    // Prepared for 128 frames but asked for 1000 in one call; the note on frame 700 lies far
    // beyond the prepared length.
    kit.prepare (sampleRate, 128);

    juce::AudioBuffer<float> output (2, 1000);
    output.clear();
    kit.queueNote (true, 36, 100, 700);
    kit.render (output, 1000, 1.0f);

    for (int channel : { 0, 1 })
    {
        float before = 0.0f, after = 0.0f;

        for (int i = 0; i < 700; ++i)
            before = juce::jmax (before, std::abs (output.getSample (channel, i)));

        // 48 frames are one millisecond at 48 kHz, the time the kick has to pass -60 dB.
        for (int i = 700; i < 700 + 48; ++i)
            after = juce::jmax (after, std::abs (output.getSample (channel, i)));

        EXPECT_EQ (before, 0.0f);
        EXPECT_GT (after, minus60dB);
    }

    kit.allNotesOff();
}

TEST (DefaultKitSynth, QueuedNotesOutsideTheMidiRangeAreDropped)
{
    auto& kit = sharedKit();
    kit.allNotesOff();
    Recorder recorder (kit, 480);

    // Just below the range, just above it and far outside. Cut to seven bits, 300 would become 44,
    // a note the kit has, so a wrapped number would be heard.
    for (auto note : { -1, 128, 300 })
        kit.queueNote (true, note, 100, 0);

    recorder.renderSeconds (0.05);
    EXPECT_EQ (recorder.peak (0, 0, recorder.recorded.getNumSamples()), 0.0f);
}

TEST (DefaultKitSynth, RendersNothingBeforeItIsPrepared)
{
    const auto pack = packWithDamagedEntry ({}); // small pack: quick to build; outlives the kit
    DefaultKitSynth kit (pack);
    juce::AudioBuffer<float> output (2, 256);
    output.clear();
    kit.queueNote (true, 36, 100, 0);
    kit.render (output, 256, 1.0f);
    // The overload without a channel argument covers both channels.
    EXPECT_EQ (output.getMagnitude (0, 256), 0.0f);
}

//==============================================================================
TEST (DefaultKitSynth, AnUndecodableSampleLeavesItsNoteSilentAndTheOthersSound)
{
    // The kit runs without gaps from note 35, so a note's index is the note minus 35.
    const auto& snare = defaultKit().kitSamples[38 - 35].oggData;

    // A fixed formula instead of random numbers keeps a failure repeatable; the bytes begin 13,
    // 252, 235.
    juce::MemoryBlock garbage (4096);
    for (size_t i = 0; i < garbage.getSize(); ++i)
        garbage[i] = (char) ((i * 7919u + 13u) & 0xff);

    struct Case
    {
        const char* what;
        juce::MemoryBlock data;
    };

    const Case cases[] = {
        { "garbage bytes", garbage },
        { "no bytes", {} },
        { "a cut-off Ogg header", juce::MemoryBlock (snare.getData(), 40) },
        { "a WAV header without audio", juce::MemoryBlock ("RIFF\0\0\0\0WAVE", 12) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Declared before the kit because the kit refers to the pack and must be destroyed first.
        const auto pack = packWithDamagedEntry (c.data);
        DefaultKitSynth kit (pack);
        // Decoding runs in the background, so the sounds can be counted only after this call.
        kit.finishLoading();

        EXPECT_EQ (kit.synth.getNumVoices(), 16);
        // Three samples went in and the damaged one adds no sound, not an empty one. The voices do
        // not depend on the samples.
        EXPECT_EQ (kit.synth.getNumSounds(), 2);
        EXPECT_EQ (kit.findSound (38), nullptr);
        ASSERT_NE (kit.findSound (36), nullptr);
        ASSERT_NE (kit.findSound (42), nullptr);

        for (auto note : { 36, 38, 42 })
        {
            SCOPED_TRACE (note);
            kit.allNotesOff();
            Recorder recorder (kit, 480);
            kit.queueNote (true, note, 100, 0);
            recorder.renderSeconds (0.05);
            const auto peak = recorder.peak (0, 0, recorder.recorded.getNumSamples());

            if (note == 38)
                EXPECT_EQ (peak, 0.0f);
            else
                EXPECT_GT (peak, minus60dB);
        }
    }
}

//==============================================================================
TEST (DefaultKitSynth, AllNotesOffLetsTheSoundDieAwayWithinTheRelease)
{
    // The crash rings for over three seconds on its own; released after 0.1 s it
    // fades over the one-second release and is silent after it.
    struct Case
    {
        bool releaseAll;
        bool soundingAfterThirteenTenths;
    };

    // The first case is the control: without the release the crash must still sound at 1.3 s,
    // which shows that the silence in the second comes from allNotesOff().
    for (const auto c : { Case { false, true }, Case { true, false } })
    {
        SCOPED_TRACE (c.releaseAll);
        auto& kit = sharedKit();
        kit.allNotesOff();
        Recorder recorder (kit, 480);
        recorder.renderSeconds (1.5); // any earlier sound has died away

        const auto start = recorder.recorded.getNumSamples();
        kit.queueNote (true, 49, 127, 0);
        recorder.renderSeconds (0.1);

        if (c.releaseAll)
            kit.allNotesOff();

        const auto releaseFrame = recorder.recorded.getNumSamples();
        recorder.renderSeconds (1.5);

        // The release is a fade, not a cut: the sound goes on right after the call.
        EXPECT_GT (recorder.peak (0, releaseFrame, 480), 0.01f);

        // The release starts 0.1 s after the note and lasts one second, so it ends at 1.1 s.
        // Measuring from 1.3 s leaves 0.2 s to spare, and the recording runs on to 1.6 s.
        const auto late = start + (int) (1.3 * sampleRate);
        const auto latePeak = recorder.peak (0, late, (int) (0.1 * sampleRate));

        if (c.soundingAfterThirteenTenths)
            EXPECT_GT (latePeak, minus60dB);
        else
            EXPECT_EQ (recorder.peak (0, late, recorder.recorded.getNumSamples() - late), 0.0f);
    }

    sharedKit().allNotesOff();
}

TEST (DefaultKitSynth, AllNotesOffDropsTheQueuedNotes)
{
    auto& kit = sharedKit();
    kit.allNotesOff();
    Recorder recorder (kit, 480);
    // Longer than the one-second release, so a sound after start could come only from the note
    // queued below.
    recorder.renderSeconds (1.5);

    const auto start = recorder.recorded.getNumSamples();
    kit.queueNote (true, 36, 100, 10);
    // No block is rendered between the two calls, so the note is still waiting in the queue when
    // it has to be dropped.
    kit.allNotesOff();
    recorder.renderSeconds (0.05);
    EXPECT_EQ (recorder.peak (0, start, recorder.recorded.getNumSamples() - start), 0.0f);
}

//==============================================================================
TEST (DefaultKitSynth, TheAudioThreadCallsAllocateNothingOnceWarm)
{
    auto& kit = sharedKit();
    kit.allNotesOff();
    kit.prepare (sampleRate, 256);

    juce::AudioBuffer<float> output (4, 256);

    // The arithmetic keeps notes within 35 to 81, velocities within 1 to 127 and frames within 0
    // to 255. Event 1 of block 0 is note 40, velocity 14, frame 37. Frames wrap, so event 7 lands
    // on frame 3 and events reach the queue out of time order.
    auto playBlocks = [&] (int blocks) {
        for (int b = 0; b < blocks; ++b)
        {
            output.clear();

            // More notes than voices, all over the kit, note-offs too.
            for (int i = 0; i < 20; ++i)
                kit.queueNote (i % 3 != 2, 35 + (b * 7 + i * 5) % 47, 1 + (i * 13) % 127, (i * 37) % 256);

            kit.render (output, 256, 0.8f);

            // Runs after blocks 49, 99 and so on: not in the 20 warm-up blocks, but 8 times in the
            // 400 counted ones.
            if (b % 50 == 49)
                kit.allNotesOff();
        }
    };

    playBlocks (20); // warm-up

    // Created after the warm-up, so that allocations made on first use are not counted.
    AllocationCounter counter;
    playBlocks (400);
    EXPECT_EQ (counter.count(), 0u);
    // A kit that played nothing would pass the allocation check too. The buffer is cleared for
    // each block, so this looks at the last one.
    EXPECT_GT (output.getMagnitude (0, 0, 256), 0.0f); // it did play

    kit.allNotesOff();
}

TEST (DefaultKitSynth, AFullQueueDropsFurtherNotesWithoutAllocating)
{
    auto& kit = sharedKit();
    kit.allNotesOff();
    kit.prepare (sampleRate, 256);
    juce::AudioBuffer<float> output (2, 256);
    output.clear();

    AllocationCounter counter;

    // No block is rendered in between to empty the queue, so the last 100 calls find it full. The
    // counter covers those calls as well as the render.
    for (int i = 0; i < DefaultKitSynth::maxQueuedNotes + 100; ++i)
        kit.queueNote (true, 36, 100, i % 256);

    kit.render (output, 256, 1.0f);
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_GT (output.getMagnitude (0, 0, 256), 0.0f);

    kit.allNotesOff();
}
} // namespace
} // namespace defaultKitSynthPlaybackTest
