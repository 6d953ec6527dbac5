#include "SampleLoaderRig.h"

#include "support/HeapPeak.h"
#include "support/HeldReservation.h"
#include "support/ScopedAvailableMemory.h"
#include "support/ScopedMemoryCgroup.h"
#include "support/ToolChecks.h"

#include <gmock/gmock.h>

#include <cstdlib>

namespace sampleLoaderMemoryBudgetTest
{
using namespace sampleLoaderRig;
using testSupport::ScopedAvailableMemory;

namespace
{
constexpr juce::int64 gibibyte = (juce::int64) 1 << 30;

/** Set, to the folder of its files, in the run of a test that the test
    starts again inside a memory cgroup.
*/
constexpr const char* insideCgroupVariable = "KORVANI_TEST_FILES_INSIDE_MEMORY_CGROUP";

/** The ways a sample reaches the loader. */
enum class Way
{
    boxLoad,
    projectBoxes, ///< a project's boxes, converted ahead on the workers
    loopToTempo,
    openFile,
    preview,
    mediaExplorerToTempo
};

class SampleLoaderMemoryBudget : public SampleLoaderTest
{
protected:
    /** Loads file into box id (or the preview slot) the given way; what the
        musician is told of it, empty when it loaded.
    */
    juce::String load (Way way, const juce::File& file, int id)
    {
        switch (way)
        {
            case Way::boxLoad:
            case Way::loopToTempo:
                makeBox (context, id, way == Way::boxLoad ? BoxType::sample : BoxType::loop, file.getFullPathName(),
                         way == Way::boxLoad ? Keys {} : toATempo);
                loader->loadBoxSample (boxOf (context, id));
                return loader->takeLoadErrors();

            case Way::projectBoxes:
                makeBox (context, id, BoxType::loop, file.getFullPathName());
                loader->startLoadAllBoxes();
                EXPECT_TRUE (waitIdle());
                return loader->takeLoadErrors();

            case Way::openFile:
            {
                bool called = false;
                loader->openSampleWithProgress (id, { file }, [&called] (SampleFile, juce::Array<int>) { called = true; });
                EXPECT_TRUE (testSupport::runMessageLoopUntil ([&called] { return called; }, 60000));
                EXPECT_TRUE (waitIdle());
                return loader->takeLoadErrors();
            }

            case Way::preview:
            {
                const auto result = loader->assignFile (file.getFullPathName(), Context::previewSlotId);
                return result.hasError ? result.errorMessage : juce::String();
            }

            case Way::mediaExplorerToTempo:
            default:
            {
                juce::DynamicObject::Ptr options (new juce::DynamicObject());
                options->setProperty (ids::tempoRatio, 0.9);
                juce::String failure;
                const auto loaded = loader->loadFileToSlot (file.getFullPathName(), Context::previewSlotId,
                                                            juce::var (options.get()), false, &failure);
                return loaded ? juce::String() : failure;
            }
        }
    }

    /** What the musician is told when the way refuses file for reason. */
    static juce::String told (Way way, const juce::File& file, int id, const juce::String& reason)
    {
        const auto line = [&] (const juce::String& text) {
            return "Page: 1, box: " + juce::String (id) + ", file: " + file.getFullPathName() + " (" + text + ")\n";
        };
        const auto cannotLoad = "The file '" + file.getFullPathName() + "' cannot be loaded: " + reason;

        switch (way)
        {
            case Way::openFile: return line (cannotLoad);
            case Way::preview: return cannotLoad;
            case Way::mediaExplorerToTempo: return reason;
            case Way::boxLoad:
            case Way::projectBoxes:
            case Way::loopToTempo:
            default: return line (reason);
        }
    }

    const Keys toATempo { { ids::tempoRatio, 0.9 } };
};

TEST_F (SampleLoaderMemoryBudget, EveryWayASampleLoadsRefusesOneAboveItsBudgetWithWhatItWouldTake)
{
    // 20 s of stereo at the device's rate: 6.7 MB of floats, 12.1 MB
    // stretched to a tempo and read back from its cache file, against the
    // 4 MB budget of a machine with 8 MiB available. A second's tone fits.
    const auto tooLarge = audio ("twenty seconds.wav", 20.0);
    const auto fits = audio ("one second.wav", 1.0);
    const juce::String budget = " of memory, more than the 4.0 MB a sample may take now (half the memory available, at most 4.0 GB)";

    const struct
    {
        const char* name;
        Way way;
        const char* size;
    } ways[] = {
        { "a box's load", Way::boxLoad, "6.7 MB" },
        { "a project's boxes", Way::projectBoxes, "6.7 MB" },
        { "a loop box converted to a tempo", Way::loopToTempo, "12.1 MB" },
        { "the Open file choice", Way::openFile, "6.7 MB" },
        { "a preview", Way::preview, "6.7 MB" },
        { "the media explorer's load to the project tempo", Way::mediaExplorerToTempo, "12.1 MB" },
    };

    const ScopedAvailableMemory available ((juce::int64) 8 << 20);
    int id = 0;

    for (const auto& w : ways)
    {
        SCOPED_TRACE (w.name);
        ++id;
        const auto slot = w.way == Way::preview || w.way == Way::mediaExplorerToTempo ? Context::previewSlotId : id;

        EXPECT_EQ (load (w.way, tooLarge, id), told (w.way, tooLarge, id, "it would take " + juce::String (w.size) + budget));
        EXPECT_EQ (slotOf (slot), nullptr);

        EXPECT_EQ (load (w.way, fits, id), "");
        EXPECT_NE (slotOf (slot), nullptr);

        // The next way loads its file alone, against the whole budget.
        context.unloadAllSamples();
        context.replaceProjectData (DefaultProjectData::parseDefaultLaunchpadData());
    }

    EXPECT_EQ (SampleMemoryBudget::reservedBytes(), 0);
}

#if ! defined(KORVANI_TEST_ADDRESS_SANITIZER) && ! defined(KORVANI_TEST_THREAD_SANITIZER)
TEST_F (SampleLoaderMemoryBudget, AStreamTheSystemWillNotDecodeInPlaceIsWeighedAgainForItsBlocks)
{
    // 4 s of stereo FLAC: 1.4 MB of floats decoded in place, within the
    // 2 MB budget of 4 MiB available. The system refuses the buffer (any
    // block above 1 MiB), so the stream would be decoded through blocks,
    // which hold it twice at their copy: 2.7 MB, over the budget.
    juce::AudioBuffer<float> tone (2, 4 * (int) loaderRate);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < tone.getNumSamples(); ++i)
            tone.setSample (channel, i, sine (330.0 + 110.0 * channel) (channel, i));

    const auto file = files.folder.getChildFile ("four seconds.flac");
    juce::FlacAudioFormat flac;
    std::unique_ptr<juce::AudioFormatWriter> writer (flac.createWriterFor (file.createOutputStream().release(), loaderRate, 2, 16, {}, 0));
    ASSERT_NE (writer, nullptr);
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples()));
    writer.reset();

    const ScopedAvailableMemory available ((juce::int64) 4 << 20);
    makeBox (context, 1, BoxType::sample, file.getFullPathName());
    {
        HeapPeak refusing ((size_t) 1 << 20);
        loader->loadBoxSample (boxOf (context, 1));
    }

    EXPECT_EQ (slotOf (1), nullptr);
    EXPECT_EQ (loader->takeLoadErrors(),
               told (Way::boxLoad, file, 1,
                     "it would take 2.7 MB of memory, more than the 2.0 MB a sample may take now (half the memory available, at most 4.0 GB)"));
    EXPECT_EQ (SampleMemoryBudget::reservedBytes(), 0);
}
#endif

TEST_F (SampleLoaderMemoryBudget, InsideAOneGibibyteMemoryCgroupALongSilentFlacIsRefusedAndTheProgramLives)
{
    // 38 minutes of silent stereo FLAC: 400 KB of file, 804 MB decoded,
    // 1.6 GB with its resampling to a device at 48 kHz: more than the cgroup
    // holds, however much the host has. Two minutes of stereo (88 MB so
    // resampled) still load.
    const auto* inside = std::getenv (insideCgroupVariable);

    if (inside == nullptr)
    {
        const testSupport::ScopedMemoryCgroup cgroup (gibibyte);

        if (cgroup.whyNot().isNotEmpty())
            GTEST_SKIP() << cgroup.whyNot();

        // Where this process has less to give, that is the tighter limit.
        const auto outside = AvailableMemory::ofThisProcess().read();

        if (! outside.has_value() || outside->bytes < 2 * gibibyte)
            GTEST_SKIP() << "this process may take less than 2 GiB";

        testSupport::toolOutput ({ "sox", "-D", "-n", "-r", "44100", "-c", "2", "-b", "16",
                                   files.folder.getChildFile ("silence.flac").getFullPathName(), "trim", "0", "38:00" });
        audio ("two minutes.wav", 120.0);

        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName().toStdString();
        const auto output = files.folder.getChildFile ("inside the cgroup.txt");
        const auto status = cgroup.run ({ self, "--gtest_filter=" + std::string (test->test_suite_name()) + "." + test->name() },
                                        { insideCgroupVariable + ("=" + files.folder.getFullPathName().toStdString()) },
                                        output);
        const auto told = output.loadFileAsString();

        ASSERT_NE (status, -1) << "could not start the run inside " << cgroup.getFolder().getFullPathName();
        ASSERT_FALSE (WIFSIGNALED (status)) << "the system ended it (signal " << WTERMSIG (status) << "):\n"
                                            << told;
        EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << told;
        EXPECT_THAT (told.toStdString(), testing::HasSubstr ("[  PASSED  ] 1 test"));
        return;
    }

    const auto folder = juce::File (juce::String::fromUTF8 (inside));
    const auto silence = folder.getChildFile ("silence.flac");
    const auto twoMinutes = folder.getChildFile ("two minutes.wav");
    loader->sampleRate = 48000.0;
    makeBox (context, 1, BoxType::sample, silence.getFullPathName());
    makeBox (context, 2, BoxType::loop, twoMinutes.getFullPathName());
    loader->startLoadAllBoxes();
    ASSERT_TRUE (waitIdle());

    // 100,548,000 frames and 109,440,000 resampled, held together.
    const auto takes = juce::File::descriptionOfSizeInBytes (((juce::int64) 100548000 + 109440000) * 2 * 4);
    const auto line = "Page: 1, box: 1, file: " + silence.getFullPathName() + " (it would take " + takes + " of memory, more than the ";
    const juce::String rule = " a sample may take now (half the memory the program's memory cgroup leaves below its limit, at most 4.0 GB))\n";
    const auto errors = loader->takeLoadErrors().toStdString();
    EXPECT_THAT (errors, testing::StartsWith (line.toStdString()));
    EXPECT_THAT (errors, testing::EndsWith (rule.toStdString()));
    EXPECT_EQ (slotOf (1), nullptr);
    ASSERT_NE (sampleOf (2), nullptr);
    EXPECT_EQ (sampleOf (2)->buffer.getNumSamples(), 120 * 48000);
}

TEST_F (SampleLoaderMemoryBudget, EveryWayASampleLoadsOnTheMessageThreadIsRefusedAtOnceBesideALoadThatHoldsItsMemory)
{
    // With 16 MiB available another load holds 8 MiB and never lets go:
    // 4 MiB fit beside it. 12.5 seconds (4.2 MB, 7.6 MB to a tempo) would
    // fit alone in the 8 MB a sample may take, and are refused at once; a
    // second fits beside it.
    const auto fitsAlone = audio ("twelve seconds.wav", 12.5);
    const auto fits = audio ("one second.wav", 1.0);
    const juce::String beside = " of memory, more than the 4.0 MB a sample may take now (half the memory available, at most "
                                "4.0 GB), while other loads under way hold 8.0 MB";

    const struct
    {
        const char* name;
        Way way;
        const char* size;
    } ways[] = {
        { "a box's load", Way::boxLoad, "4.2 MB" },
        { "a loop box converted to a tempo", Way::loopToTempo, "7.6 MB" },
        { "a preview", Way::preview, "4.2 MB" },
        { "the media explorer's load to the project tempo", Way::mediaExplorerToTempo, "7.6 MB" },
    };

    const ScopedAvailableMemory available ((juce::int64) 16 << 20);
    const testSupport::HeldReservation other ((juce::int64) 8 << 20);
    ASSERT_TRUE (other.isHeld());
    int id = 0;

    for (const auto& w : ways)
    {
        SCOPED_TRACE (w.name);
        ++id;
        const auto slot = w.way == Way::preview || w.way == Way::mediaExplorerToTempo ? Context::previewSlotId : id;

        EXPECT_EQ (load (w.way, fitsAlone, id), told (w.way, fitsAlone, id, "it would take " + juce::String (w.size) + beside));
        EXPECT_FALSE (other.gaveUp()) << "the load waited for the other one";
        EXPECT_EQ (slotOf (slot), nullptr);

        EXPECT_EQ (load (w.way, fits, id), "");
        EXPECT_NE (slotOf (slot), nullptr);

        context.unloadAllSamples();
        context.replaceProjectData (DefaultProjectData::parseDefaultLaunchpadData());
    }

    EXPECT_EQ (SampleMemoryBudget::reservedBytes(), (juce::int64) 8 << 20);
}
} // namespace
} // namespace sampleLoaderMemoryBudgetTest
