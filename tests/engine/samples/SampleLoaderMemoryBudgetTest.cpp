#include "SampleLoaderRig.h"

#include "support/HeldReservation.h"
#include "support/ScopedAvailableMemory.h"

namespace sampleLoaderMemoryBudgetTest
{
using namespace sampleLoaderRig;
using testSupport::ScopedAvailableMemory;

namespace
{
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
