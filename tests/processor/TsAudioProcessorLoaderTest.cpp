/*
 * Runs the real sample loader through the processor, with audio files written to a temporary
 * folder. The fixture puts the default project into the context and records modal events; the
 * tests then edit box data, start loads or a tempo conversion, and read back slots, spinner texts
 * and the error dialog. Some call loadBoxSample directly and get the outcome at once, while others
 * start a job and must run the message loop until the loader is idle. A large part deals with
 * files that cannot be loaded, including WAV, RF64 and AIFF data built byte by byte with false
 * headers, and with the wording shown for them.
 */
#include "processor/TsAudioProcessor.h"

#include "model/BoxType.h"
#include "model/DefaultProjectData.h"
#include "model/EventPayloads.h"
#include "model/Identifiers.h"

#include "support/AudioHelpers.h"
#include "support/ClaimedWav.h"
#include "support/MessageLoop.h"
#include "support/ScopedAvailableMemory.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using testSupport::ScopedTempFolder;
namespace ids = projectIdentifiers;

void writeTone (const juce::File& file, double seconds, double sampleRate)
{
    // The frame count is cut to a whole number: 0.5 s at 48000 Hz gives 24000 frames.
    const auto frames = (int) (seconds * sampleRate);
    juce::AudioBuffer<float> buffer (2, frames);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (c, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 330.0 * i / sampleRate));

    // A failed assertion in a helper only leaves the helper. The calling test is marked as failed
    // but carries on.
    ASSERT_TRUE (testSupport::writeWav16 (file, buffer, sampleRate));
}

/** A processor with the default project, its spinner events recorded. */
struct LoaderFixture : public ::testing::Test
{
    void SetUp() override
    {
        processor = std::make_unique<TsAudioProcessor>();
        // The default project supplies the box objects that makeBox edits, so it has to be in
        // place before any box is made.
        processor->context.replaceProjectData (DefaultProjectData::parseDefaultLaunchpadData());
        subscription = processor->context.modalEvents.subscribe ([this] (ModalTypes type, juce::var payload)
        {
            events.push_back ({ type, payload });
        });
    }

    void TearDown() override
    {
        // The event list lives in the processor's context, so the subscription ends before the
        // processor is destroyed.
        processor->context.modalEvents.unsubscribe (subscription);
        processor.reset();
    }

    void makeBox (int id, BoxType type, const juce::String& path, int bpm = 0)
    {
        // The box object is changed in place inside the project data, with no event or load
        // triggered from here. A test has to start the load itself.
        auto* box = processor->context.getBoxData (id).getDynamicObject();
        ASSERT_NE (box, nullptr);
        box->setProperty (ids::type, static_cast<int> (type));
        box->setProperty (ids::id, id);
        box->setProperty (ids::filePath, path);
        box->setProperty (ids::vol, 100);

        // A bpm of 0 means none was given, and the property keeps whatever the default project
        // holds.
        if (bpm != 0)
            box->setProperty (ids::bpm, bpm);
    }

    SampleLoader& loader() { return processor->getSampleLoader(); }

    bool waitIdle (int timeoutMs = 60000)
    {
        // Waits for both the job and the thread to end, while running the message loop so that
        // work posted to the message thread is delivered. Returns false when the time runs out.
        return testSupport::runMessageLoopUntil ([this] { return ! loader().isBusy() && ! loader().isThreadRunning(); }, timeoutMs);
    }

    const SampleSlot* slotOf (int id)
    {
        const auto index = processor->context.indexOfSlot (id);
        // Null means the box has no slot, which the tests use as the sign that nothing was loaded
        // for it.
        return index < 0 ? nullptr : &processor->context.slots[(size_t) index];
    }

    ScopedTempFolder files { "ProcessorLoader" };
    std::unique_ptr<TsAudioProcessor> processor;
    std::vector<std::pair<ModalTypes, juce::var>> events;
    int subscription = -1;
};
} // namespace

TEST_F (LoaderFixture, ModuleStartLoadsEveryBoxAtTheDeviceRate)
{
    const auto file = files.folder.getChildFile ("tone48k.wav");
    writeTone (file, 0.5, 48000.0);
    makeBox (3, BoxType::sample, file.getFullPathName());
    makeBox (200, BoxType::loop, file.getFullPathName());

    // The device rate has to be known before the modules start, because the 48 kHz file is
    // converted to it while loading.
    processor->prepareToPlay (44100.0, 512);
    EXPECT_EQ (loader().sampleRate.load(), 44100.0);
    EXPECT_TRUE (loader().devicePrepared.load());
    // 441 samples at 44100 Hz are 10 ms.
    EXPECT_EQ (processor->samplePlayer.fadeLength.load(), 441);

    processor->initModules();
    EXPECT_EQ (loader().getJobCode(), SampleLoader::loadAllBoxesJob);
    ASSERT_TRUE (waitIdle());

    for (auto id : { 3, 200 })
    {
        ASSERT_NE (slotOf (id), nullptr) << id;
        EXPECT_EQ (slotOf (id)->endPosition, 22050) << id; // ceil (24000 * 44100 / 48000)
    }

    // Both boxes name the same file, so they share one buffer although one is a sample and the
    // other a loop.
    EXPECT_EQ (slotOf (3)->bufferIndex, slotOf (200)->bufferIndex);
    EXPECT_TRUE (loader().getLoadErrors().isEmpty());
}

TEST_F (LoaderFixture, ProgressShowsTheLoaderTextsCutTo53Characters)
{
    // Job 2 waits for the device, so the loader stays busy and a refused
    // folder start leaves its texts in place.
    loader().startLoadAllBoxes();
    ASSERT_TRUE (loader().isBusy());

    struct Case { int length; juce::String shown; };
    // Up to 53 characters pass unchanged. From 54 on, the first 50 are kept and three dots added,
    // which makes 53 again.
    const Case cases[] = {
        { 53, juce::String::repeatedString ("a", 53) },
        { 54, juce::String::repeatedString ("a", 50) + "..." },
        { 60, juce::String::repeatedString ("a", 50) + "..." },
    };

    for (const auto& c : cases)
    {
        loader().startOpenLoopFolder (1, juce::String::repeatedString ("a", c.length), nullptr);
        // Clearing here leaves only the event that showLoaderProgress itself sends.
        events.clear();
        processor->showLoaderProgress();
        ASSERT_EQ (events.size(), 1u);
        EXPECT_EQ (events[0].first, ModalTypes::ShowSpinner);
        const auto text = EventPayloads::readSpinnerPayload (events[0].second);
        EXPECT_EQ (text.title, "Opening loop directory");
        EXPECT_EQ (text.message, c.shown) << c.length;
    }

    events.clear();
    // Cancelling ends the job that was waiting for the device, so the loader is no longer busy as
    // soon as the call returns.
    processor->cancelSampleLoading();
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (events[0].first, ModalTypes::HideSpinner);
    EXPECT_FALSE (loader().isBusy());

    // Idle: only the spinner goes.
    events.clear();
    processor->cancelSampleLoading();
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (events[0].first, ModalTypes::HideSpinner);
}

TEST_F (LoaderFixture, LoadErrorsAreShownOnceAndEmptied)
{
    std::vector<std::tuple<juce::String, juce::String, int, int>> dialogs;
    processor->showGenericTextDialog = [&] (juce::String title, juce::String text, int width, int height)
    {
        dialogs.emplace_back (title, text, width, height);
    };

    // With no errors collected, no dialog may open, not even an empty one.
    processor->reportLoadErrors();
    EXPECT_TRUE (dialogs.empty());

    const auto missing = files.folder.getChildFile ("gone.wav").getFullPathName();
    makeBox (3, BoxType::sample, missing);
    // Loads on the calling thread, so the error is already recorded when the next call reports it.
    loader().loadBoxSample (processor->context.getBoxData (3));

    processor->reportLoadErrors();
    ASSERT_EQ (dialogs.size(), 1u);
    EXPECT_EQ (std::get<0> (dialogs[0]), "Error loading files");
    EXPECT_EQ (std::get<1> (dialogs[0]), "Warning! Some files were not loaded properly. Please check if files exist.\n\n"
                                         "Page: 1, box: 3, file: " + missing + "\n");
    EXPECT_EQ (std::get<2> (dialogs[0]), 500);
    EXPECT_EQ (std::get<3> (dialogs[0]), 400);
    // Pad states count from 0, so box 3 is pad 2.
    EXPECT_TRUE (processor->context.pageModel.getPadState (2).error);

    // The first report emptied the list, so the second has nothing to show and the number of
    // dialogs stays at 1.
    processor->reportLoadErrors();
    EXPECT_EQ (dialogs.size(), 1u);
}

TEST_F (LoaderFixture, TheLoadErrorsLeadFitsTheirReasons)
{
    // A second of stereo audio takes some 345 KB once loaded; with 400 KB
    // available a sample may take half of it.
    const auto tone = files.folder.getChildFile ("tone.wav");
    writeTone (tone, 1.0, 44100.0);
    const auto missing = files.folder.getChildFile ("gone.wav").getFullPathName();
    // The limit holds until the end of the test. Half of 400000 bytes is 200000, while the tone
    // needs 44100 frames * 2 channels * 4 bytes = 352800, so it is refused.
    const testSupport::ScopedAvailableMemory available (400000);

    struct Case
    {
        const char* label;
        int missingBoxes; ///< boxes 1 onwards, of a file that is not there
        int largeBoxes; ///< the boxes after them, of the tone
        const char* lead;
    };

    const Case cases[] = {
        { "a missing file", 1, 0, "Warning! Some files were not loaded properly. Please check if files exist." },
        { "a sample too large", 0, 1, "Warning! A sample was not loaded: it is too large for the memory available." },
        { "samples too large", 0, 2, "Warning! Some samples were not loaded: they are too large for the memory available." },
        { "both", 2, 1,
          "Warning! Some files were not loaded properly. Please check if files exist; one sample was too large for the "
          "memory available." },
        { "both, samples too large", 1, 2,
          "Warning! Some files were not loaded properly. Please check if files exist; some samples were too large for the "
          "memory available." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        std::vector<juce::String> texts;
        processor->showGenericTextDialog = [&] (juce::String, juce::String text, int, int) { texts.push_back (text); };
        juce::String lines;

        for (int id = 1; id <= c.missingBoxes + c.largeBoxes; ++id)
        {
            // Missing files take the lower ids. With 2 missing and 1 large, boxes 1 and 2 name the
            // absent file and box 3 the tone.
            const auto large = id > c.missingBoxes;
            makeBox (id, BoxType::sample, large ? tone.getFullPathName() : missing);
            loader().loadBoxSample (processor->context.getBoxData (id));
            // For a refused sample only the start of the line is expected, up to the amount of
            // memory, so the test does not depend on how that figure is written.
            lines << "Page: 1, box: " << id << ", file: " << (large ? tone.getFullPathName() : missing)
                  << (large ? " (it would take " : "") << "\n";
        }

        // Reporting also empties the error list, so the next case starts afresh although it uses
        // the same box ids.
        processor->reportLoadErrors();
        ASSERT_EQ (texts.size(), 1u);
        EXPECT_TRUE (texts[0].startsWith (juce::String (c.lead) + "\n\n")) << texts[0];

        // Each box's line follows, the refused ones saying how much they would take.
        auto rest = texts[0].fromFirstOccurrenceOf ("\n\n", false, false);

        for (const auto& start : juce::StringArray::fromTokens (lines, "\n", ""))
        {
            // The line break after the last entry leaves an empty token at the end.
            if (start.isEmpty())
                continue;

            EXPECT_TRUE (rest.startsWith (start)) << rest;
            // Moves on to the text after this line, which makes the order of the lines part of the
            // check.
            rest = rest.fromFirstOccurrenceOf ("\n", false, false);
        }

        // Nothing may be left over, so a line too many in the dialog fails here.
        EXPECT_EQ (rest, "");
    }
}

namespace
{
namespace hostileHeaders
{
constexpr int frameBytes = 4; // 16-bit stereo
constexpr int heldFrames = 1000;

/** A 16-bit stereo WAV at 44.1 kHz holding heldFrames frames whose data chunk claims dataBytes. */
juce::MemoryBlock wav (juce::uint32 dataBytes)
{
    juce::MemoryOutputStream out;
    testSupport::writeWavHeader (out, 44100, dataBytes);
    // The file holds 1000 * 4 = 4000 bytes of sound whatever the header claims.
    out.writeRepeatedByte (0x11, heldFrames * frameBytes);
    return out.getMemoryBlock();
}

/** The same as an RF64 file whose "ds64" chunk claims dataBytes. */
juce::MemoryBlock rf64 (juce::int64 dataBytes)
{
    juce::MemoryOutputStream out;
    out.write ("RF64", 4);
    // In RF64 the 32-bit size is filled with ones, and the real size stands in the ds64 chunk.
    out.writeInt (-1);
    out.write ("WAVEds64", 8);
    // The chunk body is three 64-bit numbers and one 32-bit number: 3 * 8 + 4 = 28 bytes.
    out.writeInt (28);
    // Counts what follows the first size field besides the sound: 4 for "WAVE", 36 for the ds64
    // chunk, 24 for the format chunk and 8 for the data chunk's header, together 72.
    out.writeInt64 (dataBytes + 72);
    out.writeInt64 (dataBytes);
    // The frame count is derived from the claimed size, so the header agrees with itself: 2^40
    // bytes make 2^38 frames.
    out.writeInt64 (dataBytes / frameBytes);
    out.writeInt (0);
    testSupport::writeWavFormatChunk (out, 44100);
    out.write ("data", 4);
    // Filled with ones again, which sends a reader to the ds64 chunk for the length.
    out.writeInt (-1);
    out.writeRepeatedByte (0x11, heldFrames * frameBytes);
    return out.getMemoryBlock();
}

/** A 16-bit stereo AIFF holding heldFrames frames, its sample rate the 80-bit
    extended number of sign and exponent and of mantissa, its frame count and
    sound data length as claimed.
*/
juce::MemoryBlock aiff (juce::uint16 signAndExponent, juce::uint64 mantissa, juce::uint32 frames = heldFrames,
                        juce::uint32 soundBytes = heldFrames * frameBytes)
{
    juce::MemoryOutputStream out;
    out.write ("FORM", 4);
    // 4 for "AIFF", 26 for the COMM chunk with its header, and 16 for the SSND header with its
    // offset and block size. Claimed sound bytes are added, not the ones held.
    out.writeIntBigEndian ((int) (4 + 26 + 16 + soundBytes));
    out.write ("AIFFCOMM", 8);
    // Channels 2, frames 4, bits per sample 2 and the 80-bit rate 10 bytes, together 18.
    out.writeIntBigEndian (18);
    out.writeShortBigEndian (2);
    out.writeIntBigEndian ((int) frames);
    out.writeShortBigEndian (16);
    out.writeShortBigEndian ((short) signAndExponent);
    out.writeInt64BigEndian ((juce::int64) mantissa);
    out.write ("SSND", 4);
    // The 8 extra bytes are the offset and block size fields written next, both 0.
    out.writeIntBigEndian ((int) (8 + soundBytes));
    out.writeIntBigEndian (0);
    out.writeIntBigEndian (0);
    out.writeRepeatedByte (0x11, heldFrames * frameBytes);
    return out.getMemoryBlock();
}

// 44100 as an 80-bit extended number: 2^15 times 1.3458...
constexpr juce::uint16 rateExponent = 0x400e;
// The exponent is stored with 16383 added, so 0x400e is 15. The top 16 bits of the mantissa,
// 0xac44, are 44100 itself.
constexpr juce::uint64 rateMantissa = 0xac44000000000000ull;
} // namespace hostileHeaders
} // namespace

TEST_F (LoaderFixture, EachRefusedFileSaysWhyOnItsOwnLine)
{
    using namespace hostileHeaders;
    std::vector<juce::String> texts;
    processor->showGenericTextDialog = [&] (juce::String, juce::String text, int, int) { texts.push_back (text); };

    const juce::String claimsMore = "its header claims more audio than the file holds";
    const juce::String unreadable = "not a readable audio file";

    // The claims of length are far above the 4000 bytes held. In the last row 10000000 frames * 4
    // bytes match the 40000000 sound bytes, so only the real size of the file contradicts the
    // header. The rate rows claim the true length, which leaves the rate as the sole reason for
    // refusal.
    const std::vector<std::tuple<const char*, juce::MemoryBlock, juce::String>> cases {
        { "data chunk past the end.wav", wav (1000000), claimsMore },
        { "rf64 claiming 1 TiB.wav", rf64 ((juce::int64) 1 << 40), claimsMore },
        { "rate negative.aif", aiff (0x8000 | rateExponent, rateMantissa), unreadable },
        { "rate NaN.aif", aiff (0x7fff, 0xc000000000000000ull), unreadable },
        { "rate infinite.aif", aiff (0x7fff, 0x8000000000000000ull), unreadable },
        { "rate 1e4000.aif", aiff (0x73e6, 0xd1ba8323fe558c61ull), unreadable }, // beyond any double
        { "rate denormal.aif", aiff (0x0000, 0x0000000000000001ull), unreadable },
        { "rate 0.aif", aiff (0x0000, 0), unreadable },
        { "more frames than it holds.aif", aiff (rateExponent, rateMantissa, 10000000, 40000000), claimsMore },
    };

    juce::String expected = "Warning! Some files were not loaded properly. Please check if files exist.\n\n";
    int id = 0;

    for (const auto& [name, bytes, reason] : cases)
    {
        const auto file = files.folder.getChildFile (name);
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        makeBox (++id, BoxType::sample, file.getFullPathName());
        loader().loadBoxSample (processor->context.getBoxData (id));
        // Errors are expected in the order of loading, each with its reason in brackets, while a
        // file that is merely missing gets none.
        expected << "Page: 1, box: " << id << ", file: " << file.getFullPathName() << " (" << reason << ")\n";
    }

    processor->reportLoadErrors();
    ASSERT_EQ (texts.size(), 1u);
    EXPECT_EQ (texts[0], expected);

    // A refused file must leave no slot behind. After the loop above, id is the number of cases.
    for (int box = 1; box <= id; ++box)
        EXPECT_EQ (slotOf (box), nullptr) << box;
}

TEST_F (LoaderFixture, ALoadErrorNamesTheBoxByItsPlaceWhateverItsIdSays)
{
    std::vector<juce::String> texts;
    processor->showGenericTextDialog = [&] (juce::String, juce::String text, int, int) { texts.push_back (text); };

    // Page 2, position 5 and page 8, position 64, whose "id" a hostile
    // project made a list and a number of another box.
    const auto missing = files.folder.getChildFile ("gone.wav").getFullPathName();
    // A page has 64 boxes, so page 2, position 5 is 64 + 5 = 69 and page 8, position 64 is 7 * 64
    // + 64 = 512.
    makeBox (69, BoxType::sample, missing);
    makeBox (512, BoxType::loop, missing);
    // This has to follow makeBox, which writes the correct id. The path stays valid data, so the
    // load still reaches the missing file.
    processor->context.getBoxData (69).getDynamicObject()->setProperty (ids::id, juce::Array<juce::var> { 69, 70 });
    processor->context.getBoxData (512).getDynamicObject()->setProperty (ids::id, 3);

    // Set by hand in place of prepareToPlay, since the job would otherwise wait for a device and
    // never become idle.
    loader().devicePrepared = true;
    loader().startLoadAllBoxes();
    ASSERT_TRUE (waitIdle());
    processor->reportLoadErrors();

    ASSERT_EQ (texts.size(), 1u);
    EXPECT_EQ (texts[0], "Warning! Some files were not loaded properly. Please check if files exist.\n\n"
                         "Page: 2, box: 5, file: "
                             + missing + "\n"
                                         "Page: 8, box: 64, file: "
                             + missing + "\n");
}

TEST_F (LoaderFixture, TempoConversionRunsOnTheLoaderAndCancellingGivesTheSoundBack)
{
    const auto shortLoop = files.folder.getChildFile ("short.wav");
    writeTone (shortLoop, 1.0, 44100.0);
    makeBox (1, BoxType::loop, shortLoop.getFullPathName(), 100);
    makeBox (2, BoxType::loop, shortLoop.getFullPathName(), 120);
    // The project tempo is the target: box 1 at 100 has to be converted, while box 2 is already at
    // 120.
    processor->settings->setProperty (ids::bpm, 120, nullptr);

    processor->convertTempoAllAsync();
    // Both flags are set before the call returns, so the output is silent from the start of the
    // conversion.
    EXPECT_TRUE (processor->tempoConversionRunning);
    EXPECT_TRUE (processor->context.outputSuspended.load());
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([this] { return ! processor->tempoConversionRunning; }, 30000));

    auto& box = processor->context.getBoxData (1);
    // The ratio is the old tempo over the new one, 100 / 120 = 0.833, and the box's bpm then takes
    // the project's value.
    EXPECT_DOUBLE_EQ ((double) box[ids::tempoRatio], 100.0 / 120.0);
    EXPECT_EQ ((int) box[ids::bpm], 120);
    // A box already at the project tempo is left alone and gets no ratio.
    EXPECT_FALSE (processor->context.getBoxData (2).hasProperty (ids::tempoRatio));
    EXPECT_FALSE (processor->context.outputSuspended.load());
    EXPECT_TRUE (std::any_of (events.begin(), events.end(), [] (auto& e) { return e.first == ModalTypes::ProjectReloaded; }));
    ASSERT_TRUE (waitIdle());
    ASSERT_NE (slotOf (1), nullptr);
    // Playing faster shortens the loop by the same ratio: 44100 * 100 / 120 = 36750 frames.
    EXPECT_EQ (slotOf (1)->endPosition, (int) (44100 * 100.0 / 120.0));

    // A long conversion cancelled half-way posts no completion; the output sounds again all the same.
    const auto longLoop = files.folder.getChildFile ("long.wav");
    // Thirty seconds of audio give the conversion enough work to be still running when it is
    // cancelled.
    writeTone (longLoop, 30.0, 44100.0);
    makeBox (3, BoxType::loop, longLoop.getFullPathName(), 90);
    processor->convertTempoAllAsync();
    ASSERT_TRUE (processor->tempoConversionRunning);
    // Waits until the loader reports the conversion itself, so the cancel arrives in the middle of
    // it and not before it has begun.
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([this] { return loader().getStatusTitle() == "Converting sample"; }, 20000));

    processor->cancelSampleLoading();
    // The message loop does not run between the cancel and these checks, so cancelSampleLoading
    // itself must clear the flag and release the output.
    EXPECT_FALSE (processor->tempoConversionRunning);
    EXPECT_FALSE (processor->context.outputSuspended.load());
    EXPECT_FALSE (loader().isBusy());
}
