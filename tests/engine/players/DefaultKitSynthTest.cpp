#include "engine/players/DefaultKitSynth.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr float minus60dB = 0.001f;

struct ExpectedKitEntry
{
    int note;
    const char* shortName;
    const char* longName;
    const char* category;
};

// The kit, written out by hand, spelling included.
const ExpectedKitEntry expectedKit[] =
{
    { 35, "AKick", "Acoustic kick",  "kick" },
    { 36, "EKick", "Electric kick",  "kick" },
    { 37, "Stick", "Stick",          "stick" },
    { 38, "Snare", "Snare",          "snare" },
    { 39, "Clap",  "Clap",           "clap" },
    { 40, "ESnar", "Electric snare", "snare" },
    { 41, "Tom 1", "Low floor tom",  "tom" },
    { 42, "Cl hH", "Closed hi-hat",  "hi-hat" },
    { 43, "Tom 2", "Hi Floor tom",   "tom" },
    { 44, "Pe HH", "Pedal Hi-hat",   "hi-hat" },
    { 45, "Tom 3", "Low Tom",        "tom" },
    { 46, "Op HH", "open Hi-hat",    "hi-hat" },
    { 47, "Tom 4", "Low Mid Tom",    "tom" },
    { 48, "Tom 5", "Hi Mid Tom",     "tom" },
    { 49, "CCy 1", "Crash Cymbal",   "cymbal" },
    { 50, "Tom 6", "Hi Tom",         "tom" },
    { 51, "RCy 1", "Ride Cymbal 1",  "cymbal" },
    { 52, "Ch Cy", "Chinese Cymbal", "cymbal" },
    { 53, "RBell", "Ride Bell",      "bell" },
    { 54, "Tamb",  "Tambourine",     "unknown" },
    { 55, "Sp Cy", "Splash Cymbal",  "cymbal" },
    { 56, "CBell", "Cowbell",        "bell" },
    { 57, "CCy 2", "Crash Cymbal",   "cymbal" },
    { 58, "VSlap", "Vibra Slap",     "unknown" },
    { 59, "RCy 2", "Ride Cymbal 2",  "cymbal" },
    { 60, "GBong", "Hi Bongo",       "unknown" },
    { 61, "LBong", "Low Bongo",      "unknown" },
    { 62, "MHCon", "Muted Hi Conga", "unknown" },
    { 63, "OHCon", "Open Hi Conga",  "unknown" },
    { 64, "LoCon", "Low Conga",      "unknown" },
    { 65, "HTimb", "Hi Timbale",     "unknown" },
    { 66, "LTimb", "Lo Timbale",     "unknown" },
    { 67, "HAgog", "Hi Agogo",       "unknown" },
    { 68, "LAgog", "Lo Agogo",       "unknown" },
    { 69, "Cabas", "Cabasa",         "unknown" },
    { 70, "Marak", "Marakas",        "unknown" },
    { 71, "SWhis", "Short Whistle",  "effect" },
    { 72, "LWhis", "Logn Whistle",   "effect" },
    { 73, "SGuir", "Short Guiro",    "unknown" },
    { 74, "LGuir", "Long Guiro",     "unknown" },
    { 75, "Clav",  "Claves",         "unknown" },
    { 76, "HWood", "Hi Woodblock",   "stick" },
    { 77, "LWood", "Lo Woodblock",   "stick" },
    { 78, "MCuic", "Muted Cuica",    "effect" },
    { 79, "OCuic", "Open Cuica",     "effect" },
    { 80, "MTria", "Muted Triangle", "bell" },
    { 81, "OTria", "Open Triangle",  "bell" },
};

/** The kit shared by the tests: decoding 47 files once keeps the suite quick. */
DefaultKitSynth& sharedKit()
{
    static DefaultKitSynth kit;
    kit.finishLoading();
    return kit;
}

/** Renders whole blocks of a 4-channel output and keeps every frame. */
struct Recorder
{
    Recorder (DefaultKitSynth& k, int blockSizeToUse, int channels = 4, float fill = 0.0f)
        : kit (k), blockSize (blockSizeToUse), block (channels, blockSizeToUse), fillValue (fill)
    {
        kit.prepare (sampleRate, blockSize);
    }

    /** Renders one block; notes queued before the call play in it. */
    void renderBlock (float gain = 1.0f)
    {
        for (int c = 0; c < block.getNumChannels(); ++c)
            juce::FloatVectorOperations::fill (block.getWritePointer (c), fillValue, blockSize);

        kit.render (block, blockSize, gain);

        const auto start = recorded.getNumSamples();
        recorded.setSize (block.getNumChannels(), start + blockSize, true, true);

        for (int c = 0; c < block.getNumChannels(); ++c)
            recorded.copyFrom (c, start, block, c, 0, blockSize);
    }

    void renderSeconds (double seconds, float gain = 1.0f)
    {
        const auto blocks = (int) std::ceil (seconds * sampleRate / blockSize);

        for (int i = 0; i < blocks; ++i)
            renderBlock (gain);
    }

    /** Peak deviation from the fill value over [start, start + length). */
    float peak (int channel, int start, int length) const
    {
        float result = 0.0f;
        const auto end = juce::jmin (recorded.getNumSamples(), start + length);

        for (int i = start; i < end; ++i)
            result = juce::jmax (result, std::abs (recorded.getSample (channel, i) - fillValue));

        return result;
    }

    /** The first frame from start on where a channel leaves the fill value by more than level, or -1. */
    int firstFrameAbove (int channel, int start, float level) const
    {
        for (int i = start; i < recorded.getNumSamples(); ++i)
            if (std::abs (recorded.getSample (channel, i) - fillValue) > level)
                return i;

        return -1;
    }

    DefaultKitSynth& kit;
    int blockSize;
    juce::AudioBuffer<float> block;
    juce::AudioBuffer<float> recorded { 4, 0 };
    float fillValue;
};

SamplePack packWithDamagedEntry (juce::MemoryBlock damagedData)
{
    const auto& kit = defaultKit().kitSamples;
    SamplePack pack;
    pack.packName = "Damaged";

    for (auto note : { 36, 38, 42 })
        pack.kitSamples.push_back (kit[(size_t) (note - 35)]);

    pack.kitSamples[1].oggData = std::move (damagedData);
    return pack;
}

//==============================================================================
TEST (DefaultKitPack, HoldsTheFortySevenSamplesInNoteOrder)
{
    const auto& pack = defaultKit();
    EXPECT_EQ (pack.packName, "Default sample pack");
    ASSERT_EQ (pack.kitSamples.size(), std::size (expectedKit));

    for (size_t i = 0; i < pack.kitSamples.size(); ++i)
    {
        const auto& sample = pack.kitSamples[i];
        const auto& expected = expectedKit[i];
        SCOPED_TRACE (expected.note);

        EXPECT_EQ (sample.midiNote, expected.note);
        EXPECT_EQ (sample.shortName, expected.shortName);
        EXPECT_EQ (sample.longName, expected.longName);
        EXPECT_EQ (sample.category, expected.category);
        EXPECT_EQ (sample.releaseTime, 1.0);
        EXPECT_LE (sample.shortName.length(), 5);

        // Each entry is a whole Ogg file: it starts with the Ogg page signature.
        ASSERT_GT (sample.oggData.getSize(), 4u);
        EXPECT_EQ (juce::String (static_cast<const char*> (sample.oggData.getData()), 4), "OggS");
    }
}

//==============================================================================
TEST (DefaultKitSynth, HasSixteenVoicesAndOneSoundPerSample)
{
    auto& kit = sharedKit();
    EXPECT_EQ (&kit.kit, &defaultKit());
    EXPECT_EQ (kit.synth.getNumVoices(), 16);
    EXPECT_EQ (kit.synth.getNumSounds(), 47);

    for (int i = 0; i < kit.synth.getNumVoices(); ++i)
        EXPECT_NE (dynamic_cast<juce::SamplerVoice*> (kit.synth.getVoice (i)), nullptr);
}

TEST (DefaultKitSynth, EachSoundIsNamedAfterItsSampleAndAnswersToItsNoteOnly)
{
    auto& kit = sharedKit();

    for (const auto& expected : expectedKit)
    {
        SCOPED_TRACE (expected.note);
        auto* sound = kit.findSound (expected.note);
        ASSERT_NE (sound, nullptr);
        EXPECT_EQ (sound->getName(), expected.longName);

        auto* mutableSound = const_cast<juce::SamplerSound*> (sound);

        for (int note = 0; note < 128; ++note)
            EXPECT_EQ (mutableSound->appliesToNote (note), note == expected.note) << "note " << note;

        ASSERT_NE (sound->getAudioData(), nullptr);
        EXPECT_GT (sound->getAudioData()->getNumSamples(), 0);
        EXPECT_LE (sound->getAudioData()->getNumSamples(), (int) (10.0 * 48000.0) + 4);
    }
}

TEST (DefaultKitSynth, TheSoundsArriveWhenAskedForOrInTheFirstBlockAfterDecoding)
{
    // The kit decodes in the background: a new synthesiser has its voices
    // and no sound, and every way in finds the whole kit loaded.
    struct Case
    {
        const char* what;
        std::function<void (DefaultKitSynth&)> use;
    };

    const Case cases[] = {
        { "findSound", [] (DefaultKitSynth& kit) { EXPECT_NE (kit.findSound (38), nullptr); } },
        { "finishLoading twice", [] (DefaultKitSynth& kit) { kit.finishLoading(); kit.finishLoading(); } },
        { "a block after decoding", [] (DefaultKitSynth& kit) {
             kit.prepare (sampleRate, 480);
             kit.waitUntilDecoded();
             EXPECT_FALSE (kit.isLoaded());
             juce::AudioBuffer<float> block (2, 480);
             kit.render (block, 480, 1.0f);
             kit.finishLoading(); // finds the sounds there and adds none twice
         } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        DefaultKitSynth kit;
        EXPECT_EQ (kit.synth.getNumVoices(), 16);
        EXPECT_EQ (kit.synth.getNumSounds(), 0);

        c.use (kit);
        EXPECT_TRUE (kit.isLoaded());
        EXPECT_EQ (kit.synth.getNumSounds(), (int) std::size (expectedKit));
    }

    // Destroyed while still decoding, or before it began: the threads are waited for.
    for (int i = 0; i < 3; ++i)
        DefaultKitSynth abandoned;

    DefaultKitSynth neverStarted (defaultKit(), false);
}

TEST (DefaultKitSynth, PrepareDoesNotWaitForTheKit)
{
    // The program prepares the kit before its window shows: the sounds come later.
    DefaultKitSynth kit;
    kit.prepare (sampleRate, 480);
    EXPECT_FALSE (kit.isLoaded());
    EXPECT_EQ (kit.synth.getNumSounds(), 0);

    // Nor when nothing is decoded yet.
    DefaultKitSynth undecoded (defaultKit(), false);
    undecoded.prepare (sampleRate, 480);
    EXPECT_FALSE (undecoded.isDecoded());
    EXPECT_EQ (undecoded.synth.getNumSounds(), 0);
}

TEST (DefaultKitSynth, NotesBeforeTheKitArrivesAreDroppedAndLaterOnesPlayOnTheirFrames)
{
    DefaultKitSynth kit (defaultKit(), false);
    Recorder recorder (kit, 480);

    kit.queueNote (true, 38, 127, 100);
    recorder.renderSeconds (0.05);
    EXPECT_FALSE (kit.isLoaded());
    EXPECT_EQ (recorder.peak (0, 0, recorder.recorded.getNumSamples()), 0.0f);

    // Decoded, but handed over only by the next block: the note played before
    // it does not come late, a note in that block plays on its frame.
    kit.waitUntilDecoded();
    EXPECT_FALSE (kit.isLoaded());
    recorder.renderSeconds (0.05);
    EXPECT_TRUE (kit.isLoaded());
    EXPECT_EQ (recorder.peak (0, 0, recorder.recorded.getNumSamples()), 0.0f);

    const auto noteFrame = recorder.recorded.getNumSamples() + 200;
    kit.queueNote (true, 38, 127, 200);
    recorder.renderSeconds (0.05);
    EXPECT_EQ (recorder.peak (0, 0, noteFrame), 0.0f);
    const auto first = recorder.firstFrameAbove (0, noteFrame, minus60dB);
    ASSERT_GE (first, noteFrame);
    EXPECT_LE (first - noteFrame, (int) (sampleRate / 1000.0));
}

TEST (DefaultKitSynth, TheKitArrivesWhilePlayingWithoutAllocatingOrWaitingOnTheAudioThread)
{
    // The audio thread plays a kick every block while the kit decodes: the
    // blocks before it arrives are silent, the hand-over and every block after
    // allocate nothing, and the kick sounds once the kit is there.
    DefaultKitSynth kit (defaultKit(), false);
    constexpr int blockSize = 256;
    kit.prepare (sampleRate, blockSize);

    std::atomic<bool> started { false };
    std::size_t allocations = 0;
    int silentBlocksBefore = 0, blocksAfter = 0;
    float peakBefore = 0.0f, peakAfter = 0.0f;

    std::thread audio ([&] {
        juce::AudioBuffer<float> block (2, blockSize);
        AllocationCounter counter;

        // The kit arrives within a second on a quiet machine; the limit only catches a hang.
        const auto deadline = juce::Time::getMillisecondCounter() + 60000;

        while (blocksAfter < 20 && juce::Time::getMillisecondCounter() < deadline)
        {
            const auto loadedBefore = kit.isLoaded();
            block.clear();
            kit.queueNote (true, 36, 100, 0);
            kit.render (block, blockSize, 1.0f);
            const auto peak = block.getMagnitude (0, blockSize);

            if (! loadedBefore && ! kit.isLoaded())
            {
                ++silentBlocksBefore;
                peakBefore = juce::jmax (peakBefore, peak);
            }
            else if (loadedBefore)
            {
                ++blocksAfter;
                peakAfter = juce::jmax (peakAfter, peak);
            }

            started = true; // decoding starts after a first block without the kit
            std::this_thread::yield();
        }

        allocations = counter.count();
    });

    while (! started)
        std::this_thread::yield();

    kit.startDecoding();
    audio.join();

    EXPECT_TRUE (kit.isLoaded());
    EXPECT_EQ (kit.synth.getNumSounds(), (int) std::size (expectedKit));
    EXPECT_GT (silentBlocksBefore, 0);
    EXPECT_EQ (peakBefore, 0.0f);
    EXPECT_EQ (blocksAfter, 20);
    EXPECT_GT (peakAfter, minus60dB);
    EXPECT_EQ (allocations, 0u);
}

TEST (DefaultKitSynth, SoundsGoInKitOrderEachHoldingItsOwnSamplesAudio)
{
    // The sounds are decoded side by side: each must still end up with the
    // audio of its own sample, and the synthesiser must list them in kit order.
    auto& kit = sharedKit();
    ASSERT_EQ (kit.synth.getNumSounds(), (int) std::size (expectedKit));

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    for (int i = 0; i < kit.synth.getNumSounds(); ++i)
    {
        const auto& sample = defaultKit().kitSamples[(size_t) i];
        SCOPED_TRACE (sample.midiNote);

        auto* sound = dynamic_cast<juce::SamplerSound*> (kit.synth.getSound (i).get());
        ASSERT_NE (sound, nullptr);
        EXPECT_EQ (sound->getName(), expectedKit[i].longName);

        std::unique_ptr<juce::AudioFormatReader> reader (formats.findFormatForFileExtension ("ogg")->createReaderFor (
            new juce::MemoryInputStream (sample.oggData.getData(), sample.oggData.getSize(), false), true));
        ASSERT_NE (reader, nullptr);

        juce::BigInteger notes;
        notes.setBit (sample.midiNote);
        const juce::SamplerSound alone (sample.longName, *reader, notes, sample.midiNote, DefaultKitSynth::attackSeconds,
                                        sample.releaseTime, DefaultKitSynth::maxSampleSeconds);

        const auto& expected = *alone.getAudioData();
        const auto& actual = *sound->getAudioData();
        ASSERT_EQ (actual.getNumChannels(), expected.getNumChannels());
        ASSERT_EQ (actual.getNumSamples(), expected.getNumSamples());

        for (int channel = 0; channel < expected.getNumChannels(); ++channel)
            EXPECT_EQ (std::memcmp (actual.getReadPointer (channel), expected.getReadPointer (channel),
                                    sizeof (float) * (size_t) expected.getNumSamples()),
                       0)
                << "channel " << channel;
    }
}

TEST (DefaultKitSynth, NotesOutsideTheKitHaveNoSound)
{
    auto& kit = sharedKit();

    for (auto note : { -1, 0, 34, 82, 127, 128 })
        EXPECT_EQ (kit.findSound (note), nullptr) << "note " << note;
}

TEST (DefaultKitSynth, NoteThirtyEightIsTheSnare)
{
    auto* sound = sharedKit().findSound (38);
    ASSERT_NE (sound, nullptr);
    EXPECT_EQ (sound->getName(), "Snare");

    auto* mutableSound = const_cast<juce::SamplerSound*> (sound);
    EXPECT_TRUE (mutableSound->appliesToNote (38));
    EXPECT_FALSE (mutableSound->appliesToNote (37));
    EXPECT_FALSE (mutableSound->appliesToNote (39));
}

TEST (DefaultKitSynth, BothCrashCymbalsShareTheLongNameButNotTheShortOne)
{
    auto& kit = sharedKit();
    auto* first = kit.findSound (49);
    auto* second = kit.findSound (57);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    EXPECT_NE (first, second);
    EXPECT_EQ (first->getName(), "Crash Cymbal");
    EXPECT_EQ (second->getName(), "Crash Cymbal");

    const auto& samples = defaultKit().kitSamples;
    EXPECT_EQ (samples[49 - 35].shortName, "CCy 1");
    EXPECT_EQ (samples[57 - 35].shortName, "CCy 2");
}

//==============================================================================
struct OnsetCase
{
    int note;
    int blockSize;
    int frame;   // of the first block
};

class DefaultKitSynthOnset : public ::testing::TestWithParam<OnsetCase> {};

TEST_P (DefaultKitSynthOnset, SoundsFromItsFrameAndRisesAboveMinus60dBWithinAMillisecond)
{
    const auto param = GetParam();
    auto& kit = sharedKit();
    Recorder recorder (kit, param.blockSize);

    recorder.renderBlock();   // one quiet block first: the kit is silent at rest
    const auto noteFrame = param.blockSize + param.frame;
    kit.queueNote (true, param.note, 100, param.frame);
    recorder.renderSeconds (0.05);

    const auto oneMs = (int) (sampleRate / 1000.0);

    for (int channel : { 0, 1 })
    {
        SCOPED_TRACE (channel);
        EXPECT_EQ (recorder.peak (channel, 0, noteFrame), 0.0f);

        const auto first = recorder.firstFrameAbove (channel, noteFrame, minus60dB);
        ASSERT_GE (first, noteFrame);
        EXPECT_LE (first - noteFrame, oneMs);
    }

    // By the end of the first millisecond the attack is over: from there the kit plays
    // the sample at its own level times the velocity (a slow attack would still be
    // far below it).
    auto* sound = kit.findSound (param.note);
    ASSERT_NE (sound, nullptr);
    const auto* data = sound->getAudioData();
    const auto sampleLevel = data->getMagnitude (0, 0, 2 * oneMs);
    ASSERT_GT (sampleLevel, 0.01f);
    EXPECT_GT (recorder.peak (0, noteFrame + oneMs, 2 * oneMs), 0.3f * sampleLevel * 100.0f / 127.0f);

    // Only the first output pair carries the kit.
    EXPECT_EQ (recorder.peak (2, 0, recorder.recorded.getNumSamples()), 0.0f);
    EXPECT_EQ (recorder.peak (3, 0, recorder.recorded.getNumSamples()), 0.0f);
}

INSTANTIATE_TEST_SUITE_P (DefaultKitSynth, DefaultKitSynthOnset, ::testing::Values (
    OnsetCase { 36, 480, 240 },    // the kick in the middle of a block
    OnsetCase { 36, 480, 0 },      // on the block's first frame
    OnsetCase { 36, 480, 479 },    // on its last frame: the rise runs on into the next block
    OnsetCase { 38, 256, 17 },
    OnsetCase { 42, 64, 33 },
    OnsetCase { 49, 1024, 700 },
    OnsetCase { 81, 480, 3 }),
    [] (const ::testing::TestParamInfo<OnsetCase>& testInfo)
    {
        const auto& c = testInfo.param;
        return "note" + std::to_string (c.note) + "_block" + std::to_string (c.blockSize) + "_frame" + std::to_string (c.frame);
    });

TEST (DefaultKitSynth, ANoteCloseBehindAnotherStartsOnItsOwnFrame)
{
    // The kick alone, then the kick with a snare a few frames later: up to the
    // snare's frame both renders are the same, and from it on they differ.
    auto& kit = sharedKit();

    for (int gap : { 1, 5, 31, 200 })
    {
        SCOPED_TRACE (gap);
        juce::AudioBuffer<float> alone, both;

        for (auto* rendered : { &alone, &both })
        {
            kit.allNotesOff();
            kit.prepare (sampleRate, 480);
            rendered->setSize (2, 480);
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
        const auto peak = recorder.peak (0, 0, length);

        if (c.gain == 1.0f)
            fullPeak = peak;

        ASSERT_GT (fullPeak, 0.01f);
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
    EXPECT_EQ (output.getMagnitude (0, 256), 0.0f);
}

//==============================================================================
TEST (DefaultKitSynth, AnUndecodableSampleLeavesItsNoteSilentAndTheOthersSound)
{
    const auto& snare = defaultKit().kitSamples[38 - 35].oggData;

    juce::MemoryBlock garbage (4096);
    for (size_t i = 0; i < garbage.getSize(); ++i)
        garbage[i] = (char) ((i * 7919u + 13u) & 0xff);

    struct Case
    {
        const char* what;
        juce::MemoryBlock data;
    };

    const Case cases[] =
    {
        { "garbage bytes", garbage },
        { "no bytes", {} },
        { "a cut-off Ogg header", juce::MemoryBlock (snare.getData(), 40) },
        { "a WAV header without audio", juce::MemoryBlock ("RIFF\0\0\0\0WAVE", 12) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto pack = packWithDamagedEntry (c.data);
        DefaultKitSynth kit (pack);
        kit.finishLoading();

        EXPECT_EQ (kit.synth.getNumVoices(), 16);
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

    for (const auto c : { Case { false, true }, Case { true, false } })
    {
        SCOPED_TRACE (c.releaseAll);
        auto& kit = sharedKit();
        kit.allNotesOff();
        Recorder recorder (kit, 480);
        recorder.renderSeconds (1.5);   // any earlier sound has died away

        const auto start = recorder.recorded.getNumSamples();
        kit.queueNote (true, 49, 127, 0);
        recorder.renderSeconds (0.1);

        if (c.releaseAll)
            kit.allNotesOff();

        const auto releaseFrame = recorder.recorded.getNumSamples();
        recorder.renderSeconds (1.5);

        // The release is a fade, not a cut: the sound goes on right after the call.
        EXPECT_GT (recorder.peak (0, releaseFrame, 480), 0.01f);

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
    recorder.renderSeconds (1.5);

    const auto start = recorder.recorded.getNumSamples();
    kit.queueNote (true, 36, 100, 10);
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

    auto playBlocks = [&] (int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            output.clear();

            // More notes than voices, all over the kit, note-offs too.
            for (int i = 0; i < 20; ++i)
                kit.queueNote (i % 3 != 2, 35 + (b * 7 + i * 5) % 47, 1 + (i * 13) % 127, (i * 37) % 256);

            kit.render (output, 256, 0.8f);

            if (b % 50 == 49)
                kit.allNotesOff();
        }
    };

    playBlocks (20);   // warm-up

    AllocationCounter counter;
    playBlocks (400);
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_GT (output.getMagnitude (0, 0, 256), 0.0f);   // it did play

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

    for (int i = 0; i < DefaultKitSynth::maxQueuedNotes + 100; ++i)
        kit.queueNote (true, 36, 100, i % 256);

    kit.render (output, 256, 1.0f);
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_GT (output.getMagnitude (0, 0, 256), 0.0f);

    kit.allNotesOff();
}
} // namespace
