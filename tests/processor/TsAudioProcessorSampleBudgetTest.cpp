#include "processor/TsAudioProcessor.h"

#include "model/BoxType.h"
#include "model/DefaultProjectData.h"
#include "model/Identifiers.h"

#include "support/AudioHelpers.h"
#include "support/HeapPeak.h"
#include "support/MessageLoop.h"
#include "support/ResidentPeak.h"
#include "support/SanitizerBuild.h"
#include "support/ScopedAvailableMemory.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace tsAudioProcessorSampleBudgetTest
{
namespace
{
namespace ids = projectIdentifiers;
using testSupport::ScopedAvailableMemory;
using testSupport::ScopedTempFolder;

constexpr double deviceRate = 44100.0;

/** Only a hang reaches it: the honest loop's case, the longest, takes 45 s
    in the sanitizer tree on two busy cores, its open less. The suite's ctest
    timeout (tests/CMakeLists.txt) leaves room for it.
*/
constexpr int loadTimeoutMs = 10 * 60 * 1000;

/** A 16-bit stereo FLAC of frames frames at rate, silent but for a second of
    tone at its start, as JUCE's writer makes it: digital silence takes a few
    bytes a block, so 40 million frames at 1 kHz fit in well under a megabyte.
*/
bool writeMostlySilentFlac (const juce::File& file, double rate, juce::int64 frames)
{
    juce::FlacAudioFormat flac;
    std::unique_ptr<juce::AudioFormatWriter> writer (flac.createWriterFor (file.createOutputStream().release(), rate, 2, 16, {}, 0));

    if (writer == nullptr)
        return false;

    constexpr int block = 1 << 16;
    juce::AudioBuffer<float> audio (2, block);
    const auto toneFrames = (juce::int64) rate;

    for (juce::int64 start = 0; start < frames; start += block)
    {
        const auto count = (int) juce::jmin ((juce::int64) block, frames - start);
        audio.clear();

        for (int i = 0; i < count && start + i < toneFrames; ++i)
            for (int c = 0; c < 2; ++c)
                audio.setSample (c, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 100.0 * (double) (start + i) / rate));

        if (! writer->writeFromAudioSampleBuffer (audio, 0, count))
            return false;
    }

    return true;
}

/** A program with its device prepared, opening projects as File > Open does. */
struct SampleBudget : public ::testing::Test
{
    static void SetUpTestSuite() { TsAudioProcessor::commandLineArchiveTaken = true; }

    void SetUp() override
    {
        processor->deferCall = [] (int, std::function<void()>) {};
        processor->getCommandLineParameters = [] { return juce::StringArray(); };
        processor->setPlayConfigDetails (0, 2, deviceRate, 512);
        processor->prepareToPlay (deviceRate, 512);
    }

    juce::var box (BoxType type, const juce::File& file, int group, const std::vector<std::pair<juce::Identifier, juce::var>>& keys = {})
    {
        juce::DynamicObject::Ptr object (new juce::DynamicObject());
        object->setProperty (ids::type, static_cast<int> (type));
        object->setProperty (ids::filePath, file.getFullPathName());
        object->setProperty (ids::vol, 100);
        object->setProperty (ids::group, group);

        for (const auto& [key, value] : keys)
            object->setProperty (key, value);

        return juce::var (object.get());
    }

    /** The document of a project holding boxes (id, box) on its first page and
        loopLane0 as the first loop lane's clip of its first bar (0 for none).
    */
    juce::String document (const std::vector<std::pair<int, juce::var>>& boxes, int loopLane0)
    {
        auto& context = processor->context;
        context.replaceProjectData (DefaultProjectData::parseDefaultLaunchpadData());

        for (const auto& [id, keys] : boxes)
        {
            auto* target = context.getBoxData (id).getDynamicObject();

            if (target == nullptr)
            {
                ADD_FAILURE() << "no box " << id;
                return {};
            }

            for (const auto& property : keys.getDynamicObject()->getProperties())
                target->setProperty (property.name, property.value);

            target->setProperty (ids::id, id);
        }

        juce::Array<juce::var> bars;

        for (int bar = 0; bar < 4; ++bar)
        {
            juce::DynamicObject::Ptr object (new juce::DynamicObject());
            juce::Array<juce::var> loops;

            for (int lane = 0; lane < 8; ++lane)
                loops.add (bar == 0 && lane == 0 ? loopLane0 : 0);

            object->setProperty (ids::l, loops);
            bars.add (juce::var (object.get()));
        }

        if (auto* root = context.projectData.getDynamicObject())
            root->setProperty (ids::timeline, bars);

        juce::String text;
        processor->serialiseProject (text);
        processor->context.unloadAllSamples();
        processor->context.replaceProjectData (DefaultProjectData::parseDefaultLaunchpadData());
        return text;
    }

    /** File > Open of the document; the load errors once every box is loaded or refused. */
    juce::String open (const juce::String& text)
    {
        EXPECT_TRUE (processor->applyProject (text, files.folder.getFullPathName(), "Budget.krv"));
        auto& loader = processor->getSampleLoader();
        EXPECT_TRUE (testSupport::runMessageLoopUntil ([&loader] { return ! loader.isBusy() && ! loader.isThreadRunning(); },
                                                       loadTimeoutMs))
            << "the sample loader did not finish";
        EXPECT_TRUE (testSupport::deliverPosted (loadTimeoutMs));
        return loader.takeLoadErrors();
    }

    const SampleSlot* slotOf (int id)
    {
        const auto index = processor->context.indexOfSlot (id);
        return index < 0 ? nullptr : &processor->context.slots[(size_t) index];
    }

    ScopedTempFolder files { "SampleBudget" };
    std::unique_ptr<TsAudioProcessor> processor { std::make_unique<TsAudioProcessor>() };
};

//==============================================================================
TEST_F (SampleBudget, AnOpenedProjectsHugeSampleIsRefusedForItsMemoryBeforeAnythingIsDecoded)
{
    // 11 hours of silence at 1 kHz in some 700 KB, which the plausibility of
    // its claim lets through: resampled to the device's 44.1 kHz it would take
    // 14 GB. A one-shot, a loop converted to a tempo and a loop played in the
    // arrangement.
    const auto huge = files.folder.getChildFile ("eleven hours.flac");
    ASSERT_TRUE (writeMostlySilentFlac (huge, 1000.0, 40000000));
    ASSERT_LT (huge.getSize(), 2 << 20);

    const auto text = document ({ { 1, box (BoxType::sample, huge, 1) },
                                  { 2, box (BoxType::loop, huge, 2, { { ids::tempoRatio, 0.75 } }) },
                                  { 3, box (BoxType::loop, huge, 1) } },
                                3);

    // On a machine with 16 GiB available: the 4 GiB ceiling decides.
    const ScopedAvailableMemory available ((juce::int64) 16 << 30);
    juce::String errors;
    {
        // Where the normal tree refuses gigabytes, their failure is not taken
        // for the refusal asked for.
        HeapPeak refusing ((size_t) 256 << 20);
        ResidentPeak resident;
        errors = open (text);
        EXPECT_TRUE (resident.isMeasured());
        EXPECT_LT (resident.bytesAbove(), (size_t) 64 << 20);
    }

    // Decoded and resampled, 40 million and 1.764 billion stereo frames at
    // once; stretched and resampled, 30 million and 1.323 billion.
    const juce::String budget = " of memory, more than the 4.0 GB a sample may take now (half the memory available, at most 4.0 GB)";
    const auto line = [&huge] (int id, const juce::String& reason) {
        return "Page: 1, box: " + juce::String (id) + ", file: " + huge.getFullPathName() + " (" + reason + ")\n";
    };
    EXPECT_EQ (errors, line (1, "it would take 13.4 GB" + budget) + line (2, "it would take 10.1 GB" + budget)
                           + line (3, "it would take 13.4 GB" + budget));

    for (int id = 1; id <= 3; ++id)
    {
        SCOPED_TRACE (id);
        EXPECT_EQ (slotOf (id), nullptr);
        EXPECT_TRUE ((bool) processor->context.getBoxData (id)[ids::error]);
    }

    // The arrangement's clip has no sample to play.
    const auto& clip = processor->context.barClips[0][0];
    EXPECT_EQ (clip.kind, TimelineClip::kindLoop);
    EXPECT_EQ (clip.slotId, 3);
    EXPECT_TRUE (clip.error);
}

TEST_F (SampleBudget, AnHonestTenMinuteLoopStillLoads)
{
    // 10 minutes of stereo at 48 kHz: 230 MB of floats, 212 MB at the device's rate.
    const auto loop = files.folder.getChildFile ("ten minutes.flac");
    constexpr juce::int64 frames = 10 * 60 * 48000;
    ASSERT_TRUE (writeMostlySilentFlac (loop, 48000.0, frames));

    // Decoded through blocks (silence packs too tightly to be taken on
    // trust), 461 MB at most: within the budget of a machine with 2 GiB available.
    const auto text = document ({ { 5, box (BoxType::loop, loop, 1) } }, 5);
    const ScopedAvailableMemory available ((juce::int64) 2 << 30);
    const auto errors = open (text);

    EXPECT_EQ (errors, "");
    const auto* slot = slotOf (5);
    ASSERT_NE (slot, nullptr);
    const auto& sample = processor->context.loadedSamples[(size_t) slot->bufferIndex];
    EXPECT_EQ (sample.buffer.getNumSamples(), 26460000); // ceil (28.8 million x 44100 / 48000)
    EXPECT_EQ (sample.buffer.getNumChannels(), 2);
    EXPECT_GT (sample.buffer.getMagnitude (0, 44100), 0.4f);
    EXPECT_FALSE (processor->context.barClips[0][0].error);
}
TEST_F (SampleBudget, ADeviceRateChangeRefusesTheBoxesWhoseResamplingIsBeyondTheBudget)
{
    // Stereo at 44.1 kHz: ten seconds, played by a sample box and by a loop
    // box in the arrangement, and one second. At 192 kHz each grows 4.35
    // times, held beside its old copy: 18.0 MB and 1.8 MB.
    const auto write = [this] (const char* name, int frames) {
        const auto file = files.folder.getChildFile (name);
        juce::AudioBuffer<float> audio (2, frames);

        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < 2; ++c)
                audio.setSample (c, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * i / deviceRate));

        EXPECT_TRUE (testSupport::writeWav16 (file, audio, deviceRate));
        return file;
    };

    const auto tenSeconds = write ("ten seconds.wav", 441000);
    const auto oneSecond = write ("one second.wav", 44100);

    struct Row
    {
        const char* what;
        juce::int64 available;
        std::size_t refusedAllocation; ///< above 0: the system refuses an allocation above it
        juce::String reason;
    };

    const Row rows[] = {
        { "beyond the budget of 24 MiB available", (juce::int64) 24 << 20, 0,
          "it would take 18.0 MB of memory, more than the 12.0 MB a sample may take now (half the memory available, at most 4.0 GB)" },
        // Within the budget, but the system will not give the memory.
        { "a system out of memory", (juce::int64) 1 << 30, (std::size_t) 8 << 20, "there is not enough memory to load it" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
#if KORVANI_TEST_ADDRESS_SANITIZER || KORVANI_TEST_THREAD_SANITIZER
        // Only the normal tree's allocator refuses on a test's word.
        if (row.refusedAllocation > 0)
            continue;
#endif
        processor->prepareToPlay (deviceRate, 512);
        const auto text = document ({ { 1, box (BoxType::sample, tenSeconds, 1) },
                                      { 2, box (BoxType::loop, tenSeconds, 2) },
                                      { 3, box (BoxType::sample, oneSecond, 1) } },
                                    2);
        {
            const ScopedAvailableMemory plenty ((juce::int64) 1 << 30);
            ASSERT_EQ (open (text), "");
        }

        // Played once: the loaded samples are resampled at the next rate.
        juce::AudioBuffer<float> block (2, 512);
        juce::MidiBuffer midi;
        processor->processBlock (block, midi);

        juce::String shownTitle, shownText;
        processor->showGenericTextDialog = [&] (juce::String title, juce::String shown, int, int) {
            shownTitle = title;
            shownText = shown;
        };

        {
            const ScopedAvailableMemory available (row.available);
            std::optional<HeapPeak> refusing;

            if (row.refusedAllocation > 0)
                refusing.emplace (row.refusedAllocation);

            processor->prepareToPlay (192000.0, 512);
        }

        EXPECT_EQ (slotOf (1), nullptr);
        EXPECT_EQ (slotOf (2), nullptr);
        const auto* kept = slotOf (3);
        ASSERT_NE (kept, nullptr);
        const auto& resampled = processor->context.loadedSamples[(size_t) kept->bufferIndex];
        EXPECT_EQ (resampled.buffer.getNumSamples(), 192000);
        EXPECT_EQ (resampled.sampleRate, 192000.0);
        EXPECT_EQ (kept->endPosition, 192000);
        EXPECT_EQ (SampleMemoryBudget::reservedBytes(), 0);

        // Told as any refused load is, once the message loop runs.
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&shownTitle] { return shownTitle.isNotEmpty(); }));
        const auto line = [&tenSeconds, &row] (int id) {
            return "Page: 1, box: " + juce::String (id) + ", file: " + tenSeconds.getFullPathName() + " (" + row.reason + ")\n";
        };
        EXPECT_EQ (shownTitle, "Error loading files");
        EXPECT_TRUE (shownText.endsWith ("\n\n" + line (1) + line (2))) << shownText;

        EXPECT_TRUE ((bool) processor->context.getBoxData (1)[ids::error]);
        EXPECT_TRUE ((bool) processor->context.getBoxData (2)[ids::error]);
        EXPECT_FALSE ((bool) processor->context.getBoxData (3)[ids::error]);
        EXPECT_TRUE (processor->context.barClips[0][0].error);
    }
}
} // namespace
} // namespace tsAudioProcessorSampleBudgetTest
