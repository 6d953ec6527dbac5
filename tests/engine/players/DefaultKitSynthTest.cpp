#include "DefaultKitSynthRig.h"

namespace defaultKitSynthTest
{
using namespace defaultKitSynthRig;

namespace
{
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

TEST (DefaultKitSynth, NotesOfTheBlockThatInstallsTheKitPlayOnTheirFrames)
{
    DefaultKitSynth kit (defaultKit(), false);
    Recorder recorder (kit, 480);
    recorder.renderSeconds (0.05);
    EXPECT_FALSE (kit.isLoaded());

    // Decoded, but handed over only by the next block: a note queued for it
    // is not one held while the kit decoded, and plays on its own frame.
    kit.waitUntilDecoded();
    EXPECT_FALSE (kit.isLoaded());

    const auto noteFrame = recorder.recorded.getNumSamples() + 200;
    kit.queueNote (true, 38, 127, 200);
    recorder.renderSeconds (0.05);
    EXPECT_TRUE (kit.isLoaded());
    EXPECT_EQ (recorder.peak (0, 0, noteFrame), 0.0f);
    const auto first = recorder.firstFrameAbove (0, noteFrame, minus60dB);
    ASSERT_GE (first, noteFrame);
    EXPECT_LE (first - noteFrame, (int) (sampleRate / 1000.0));
}

TEST (DefaultKitSynth, TheKitArrivesWhilePlayingWithoutAllocatingOrWaitingOnTheAudioThread)
{
    // The audio thread plays a kick every block while the kit decodes: the
    // blocks before it arrives are silent (the kick is held), the hand-over and
    // every block after allocate nothing, and the kick sounds once the kit is there.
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
} // namespace
} // namespace defaultKitSynthTest
