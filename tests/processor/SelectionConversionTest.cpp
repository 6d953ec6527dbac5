#include "processor/SelectionConversion.h"

#include "model/LaunchpadEvent.h"
#include "model/ModalTypes.h"
#include "model/PlayerEvent.h"
#include "model/PlayerEventBus.h"
#include "processor/BoxTypeConverter.h"
#include "processor/LoaderHandOver.h"

#include "SampleToolsRig.h"
#include "support/GridSelection.h"
#include "support/HeldReservation.h"
#include "support/ScopedAvailableMemory.h"

#include <cmath>
#include <memory>
#include <vector>

namespace ids = projectIdentifiers;

namespace selectionConversionTest
{
namespace
{
/** One 4/4 bar at 90 bpm: a file named with 90 bpm and this length is analysed at 90. */
constexpr int barAt90 = 117600;

/** One entry of what the batches announced, in order: "spinner <title>", "hide", "contents", "refresh". */
using Announcements = std::vector<juce::String>;

/** The selection conversions of a processor with the default project (120 bpm, page 0 shown). */
class SelectionConversionFixture : public sampleToolsRig::SampleToolsRig
{
protected:
    void SetUp() override
    {
        SampleToolsRig::SetUp();
        handOver = std::make_unique<LoaderHandOver> (loader());
        converter = std::make_unique<BoxTypeConverter> (*processor, *boxTools);
        selection = std::make_unique<SelectionConversion> (*processor, *boxTools, *converter, *handOver);

        modalSubscription = context().modalEvents.subscribe ([this] (ModalTypes type, juce::var payload) {
            if (type == ModalTypes::ShowSpinner)
                heard.push_back ("spinner " + VarReader::readText (payload, ids::title, {}));
            else if (type == ModalTypes::HideSpinner)
                heard.push_back ("hide");
            else if (type == ModalTypes::BoxContentsChanged)
                heard.push_back ("contents");
        });

        launchpadSubscription = context().launchpadEvents.subscribe ([this] (LaunchpadEvent& event) {
            if (event.type == LaunchpadEvent::refreshAfterHistory)
                heard.push_back ("refresh");
        });

        playerSubscription = PlayerEventBus::subscribe ([this] (PlayerEvent& event) { playerEvents.push_back (event); });
    }

    void releaseParts() override
    {
        PlayerEventBus::unsubscribe (playerSubscription);
        context().launchpadEvents.unsubscribe (launchpadSubscription);
        context().modalEvents.unsubscribe (modalSubscription);
        selection.reset();
        converter.reset();
        handOver.reset();
    }

    /** Runs a "Loop" over the selection to its end; false when it was refused or did not end. */
    bool runLoopBatch (int timeoutMs = 120000)
    {
        auto done = std::make_shared<bool> (false);

        if (! selection->convertSelectionToLoops ([done] { *done = true; }))
            return false;

        return testSupport::runMessageLoopUntil ([done] { return *done; }, timeoutMs);
    }

    static constexpr int barFrames = barAt90;

    std::unique_ptr<LoaderHandOver> handOver;
    std::unique_ptr<BoxTypeConverter> converter;
    std::unique_ptr<SelectionConversion> selection;
    Announcements heard;
    std::vector<PlayerEvent> playerEvents;
    int modalSubscription = -1;
    int launchpadSubscription = -1;
    int playerSubscription = -1;
};
} // namespace
} // namespace selectionConversionTest

using selectionConversionTest::SelectionConversionFixture;

//==============================================================================
TEST_F (SelectionConversionFixture, SampleBatchTurnsTheSelectedLoopsOfTheShownPageIntoSamples)
{
    // Page 1 is shown: box id = 64 + column + 8 * row + 1.
    struct Row
    {
        const char* what;
        bool select, accepted;
        int left, top, right, bottom;
    };

    const Row rows[] = {
        { "selection", true, true, 1, 0, 2, 1 },
        { "no selection", false, false, 1, 0, 2, 1 },
        { "an edge unset", true, false, -1, 0, 2, 1 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        context().replaceProjectData (DefaultProjectData::parseDefaultLaunchpadData());
        context().history.clearHistory();
        context().settings.setProperty (ids::pageNo, 1, nullptr);
        context().selectionActive = false;

        const auto loopKeys = juce::NamedValueSet { { ids::length, 1 }, { ids::loop, true }, { ids::group, 2 }, { ids::obpm, 90 }, { ids::bpm, 90 } };
        putBox (66, 6, "/x/a.wav", loopKeys); // column 1, row 0: converted
        putBox (67, 6, "/x/b.wav", loopKeys); // column 2, row 0: converted
        putBox (74, 6, "/x/c.wav", loopKeys); // column 1, row 1: has "error"
        box (74).getDynamicObject()->setProperty (ids::error, true);
        putBox (75, 5, "/x/d.wav"); // column 2, row 1: a sample
        putBox (68, 6, "/x/e.wav", loopKeys); // column 3: outside
        putBox (2, 6, "/x/f.wav", loopKeys); // page 0, column 1: not shown
        const auto before = juce::JSON::toString (context().projectData, true);

        if (row.select)
            testSupport::selectBoxes (context(), row.left, row.top, row.right, row.bottom);

        heard.clear();
        playerEvents.clear();

        EXPECT_EQ (selection->convertSelectionToSamples(), row.accepted);

        if (! row.accepted)
        {
            EXPECT_EQ (juce::JSON::toString (context().projectData, true), before);
            EXPECT_FALSE (context().history.canUndo());
            EXPECT_TRUE (heard.empty());
            EXPECT_TRUE (playerEvents.empty());
            continue;
        }

        EXPECT_EQ (readInt (box (66), ids::type), 5);
        EXPECT_EQ (readInt (box (67), ids::type), 5);
        EXPECT_FALSE (box (66).hasProperty (ids::obpm));

        for (const auto id : { 74, 68, 2 })
            EXPECT_EQ (readInt (box (id), ids::type), 6) << id;

        EXPECT_EQ (readInt (box (75), ids::type), 5);
        EXPECT_EQ (heard, (selectionConversionTest::Announcements { "refresh" }));
        ASSERT_EQ (playerEvents.size(), 1u);
        EXPECT_EQ (playerEvents[0].type, PlayerEvent::stopAll);
        EXPECT_EQ (playerEvents[0].value, 1);
        EXPECT_EQ (playerEvents[0].boxId, 0);
        EXPECT_EQ (playerEvents[0].extra, 0);
        EXPECT_EQ (playerEvents[0].page, 0);

        // One undo step takes the whole batch back.
        EXPECT_TRUE (context().undoHistory());
        EXPECT_EQ (juce::JSON::toString (context().projectData, true), before);
        EXPECT_FALSE (context().history.canUndo());
    }
}

TEST_F (SelectionConversionFixture, LoopBatchConvertsReloadsAndAnnounces)
{
    const auto loopFile = files.folder.getChildFile ("Groove_90bpm.wav");
    ASSERT_TRUE (testSupport::writeLoopAt90 (loopFile, 1));

    struct Row
    {
        const char* what;
        bool autoConvert;
        juce::var projectBpm; ///< void: no "bpm" setting
        juce::var tempoRatio; ///< void: the box has none
        bool missingFile;
        int bpm; ///< expected; -1: the box stays a sample as it was
        double ratio;
        bool reloaded;
    };

    const Row rows[] = {
        { "off, nothing adjusted", false, 128, juce::var(), false, 90, 1.0, false },
        { "off, adjusted", false, 128, 0.4, false, 200, 0.45, true },
        { "on, to the project tempo", true, 128, juce::var(), false, 128, 90.0 / 128.0, true },
        { "on, project at the file's tempo", true, 90, juce::var(), false, 90, 1.0, false },
        { "on, project tempo 0 skips the step", true, 0, juce::var(), false, 90, 1.0, false },
        { "on, project tempo 0, adjusted", true, 0, 0.4, false, 200, 0.45, true },
        { "on, negative project tempo", true, -20, juce::var(), false, 90, 1.0, false },
        { "on, no project tempo: 100", true, juce::var(), juce::var(), false, 100, 0.9, true },
        { "on, ratio 0 then the project tempo", true, 128, 0.0, false, 128, 90.0 / 128.0, true },
        { "on, missing file", true, 128, 0.4, true, -1, 0.4, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        context().replaceProjectData (DefaultProjectData::parseDefaultLaunchpadData());
        context().unloadAllSamples();
        context().history.clearHistory();
        context().settings.setProperty (ids::autoConvertTempo, row.autoConvert, nullptr);

        if (row.projectBpm.isVoid())
            context().settings.removeProperty (ids::bpm, nullptr);
        else
            context().settings.setProperty (ids::bpm, row.projectBpm, nullptr);

        juce::NamedValueSet extra;

        if (! row.tempoRatio.isVoid())
            extra.set (ids::tempoRatio, row.tempoRatio);

        const auto path = row.missingFile ? files.folder.getChildFile ("Gone_90bpm.wav").getFullPathName()
                                          : loopFile.getFullPathName();
        putBox (10, 5, path, extra); // column 1, row 1
        putBox (11, 0, {}); // column 2, row 1: empty
        const auto before = juce::JSON::toString (context().projectData, true);
        const auto boxBefore = boxText (10);

        testSupport::selectBoxes (context(), 1, 1, 2, 1);
        heard.clear();

        ASSERT_TRUE (runLoopBatch());
        EXPECT_FALSE (selection->isConvertingSelection());

        if (row.bpm < 0)
        {
            EXPECT_EQ (boxText (10), boxBefore);
        }
        else
        {
            EXPECT_EQ (readInt (box (10), ids::type), 6);
            EXPECT_EQ (readInt (box (10), ids::obpm), 90);
            EXPECT_EQ (readInt (box (10), ids::bpm), row.bpm);
            EXPECT_DOUBLE_EQ (readRatio (box (10)), row.ratio);
        }

        // The converted audio is in the box's slot only when it was reloaded (the box had none).
        if (row.reloaded)
            EXPECT_NEAR (slotFrames (10), std::trunc (barFrames * row.ratio), barFrames * 0.02);
        else
            EXPECT_EQ (slotFrames (10), -1);

        const auto expected = row.reloaded
                                ? selectionConversionTest::Announcements { "spinner Converting...", "hide", "refresh", "contents" }
                                : selectionConversionTest::Announcements { "spinner Converting...", "refresh", "contents", "hide" };
        EXPECT_EQ (heard, expected);
        EXPECT_FALSE (hasPreviewSlot());

        // One undo step.
        EXPECT_TRUE (context().undoHistory());
        EXPECT_EQ (juce::JSON::toString (context().projectData, true), before);
        EXPECT_FALSE (context().history.canUndo());
        EXPECT_TRUE (waitIdle());
    }
}

TEST_F (SelectionConversionFixture, LoopBatchNeverWaitsForTheMemoryOfAnotherLoad)
{
    // With 2 MiB available and another load holding 1 MiB that it never
    // lets go while the batch runs, 512 KiB fit beside it: a bar of mono
    // at 44.1 kHz (459 KiB) converts, two bars (919 KiB, which would fit
    // alone) are refused at once and stay a sample as they were. Nothing
    // is reloaded.
    const auto oneBar = files.folder.getChildFile ("Short_90bpm.wav");
    const auto twoBars = files.folder.getChildFile ("Long_90bpm.wav");
    ASSERT_TRUE (testSupport::writeLoopAt90 (oneBar, 1));
    ASSERT_TRUE (testSupport::writeLoopAt90 (twoBars, 2));
    context().settings.setProperty (ids::autoConvertTempo, false, nullptr);
    putBox (10, 5, oneBar.getFullPathName()); // column 1, row 1
    putBox (11, 5, twoBars.getFullPathName()); // column 2, row 1
    const auto twoBarsBefore = boxText (11);
    testSupport::selectBoxes (context(), 1, 1, 2, 1);

    const testSupport::ScopedAvailableMemory available ((juce::int64) 2 << 20);
    const testSupport::HeldReservation other ((juce::int64) 1 << 20);
    ASSERT_TRUE (other.isHeld());
    heard.clear();

    ASSERT_TRUE (runLoopBatch());
    EXPECT_FALSE (other.gaveUp()) << "the batch waited for the other load";

    EXPECT_EQ (readInt (box (10), ids::type), 6);
    EXPECT_EQ (readInt (box (10), ids::obpm), 90);
    EXPECT_EQ (readInt (box (10), ids::length), 1);
    EXPECT_EQ (boxText (11), twoBarsBefore);
    EXPECT_EQ (heard, (selectionConversionTest::Announcements { "spinner Converting...", "refresh", "contents", "hide" }));
    EXPECT_FALSE (hasPreviewSlot());
}

TEST_F (SelectionConversionFixture, LoopBatchWithoutSamplesOrSelection)
{
    struct Row
    {
        const char* what;
        bool select;
        bool accepted;
    };

    for (const auto& row : { Row { "nothing to convert", true, true }, Row { "no selection", false, false } })
    {
        SCOPED_TRACE (row.what);
        context().history.clearHistory();
        context().selectionActive = false;
        putBox (1, 6, "/x/a.wav", { { ids::obpm, 90 }, { ids::bpm, 90 } });
        putBox (2, 5, "/x/b.wav");
        box (2).getDynamicObject()->setProperty (ids::error, true);
        const auto before = juce::JSON::toString (context().projectData, true);

        if (row.select)
            testSupport::selectBoxes (context(), 0, 0, 1, 0);

        heard.clear();
        auto done = 0;

        EXPECT_EQ (selection->convertSelectionToLoops ([&done] { ++done; }), row.accepted);

        // Finished before it returns: no spinner, the grid refreshed at once.
        EXPECT_EQ (done, row.accepted ? 1 : 0);
        EXPECT_FALSE (selection->isConvertingSelection());
        EXPECT_EQ (heard, (row.accepted ? selectionConversionTest::Announcements { "refresh", "contents" }
                                        : selectionConversionTest::Announcements {}));
        EXPECT_EQ (juce::JSON::toString (context().projectData, true), before);
        EXPECT_EQ (context().history.canUndo(), row.accepted);
        EXPECT_TRUE (testSupport::deliverPosted());
        EXPECT_EQ (done, row.accepted ? 1 : 0);
    }
}

TEST_F (SelectionConversionFixture, ABusyLoaderDelaysTheReloadButNeverLosesIt)
{
    const auto loopFile = files.folder.getChildFile ("Groove_90bpm.wav");
    ASSERT_TRUE (testSupport::writeLoopAt90 (loopFile, 1));
    context().settings.setProperty (ids::autoConvertTempo, false, nullptr);
    putBox (1, 5, loopFile.getFullPathName(), { { ids::tempoRatio, 0.4 } });
    testSupport::selectBoxes (context(), 0, 0, 0, 0);

    // The all-boxes job waits for an audio device that never comes.
    ASSERT_FALSE (loader().devicePrepared.load());
    loader().startLoadAllBoxes();
    ASSERT_TRUE (loader().isBusy());

    auto done = std::make_shared<bool> (false);
    ASSERT_TRUE (selection->convertSelectionToLoops ([done] { *done = true; }));
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([this] { return readInt (box (1), ids::type) == 6; }, 30000));

    // Several hand-over attempts later the list still waits, and so does the spinner.
    const auto waitUntil = juce::Time::getMillisecondCounter() + 5 * LoaderHandOver::loaderRetryMs;
    testSupport::runMessageLoopUntil ([done, waitUntil] { return *done || juce::Time::getMillisecondCounter() >= waitUntil; },
                                      10000);
    EXPECT_FALSE (*done);
    EXPECT_TRUE (selection->isConvertingSelection());
    EXPECT_EQ (loader().getJobCode(), SampleLoader::loadAllBoxesJob);
    EXPECT_EQ (slotFrames (1), -1);
    EXPECT_EQ (heard, (selectionConversionTest::Announcements { "spinner Converting..." }));

    loader().cancel();

    ASSERT_TRUE (testSupport::runMessageLoopUntil ([done] { return *done; }, 60000));
    EXPECT_EQ (readInt (box (1), ids::bpm), 200);
    EXPECT_NEAR (slotFrames (1), barFrames * 0.45, barFrames * 0.02);
    EXPECT_EQ (heard, (selectionConversionTest::Announcements { "spinner Converting...", "hide", "refresh", "contents" }));
}

TEST_F (SelectionConversionFixture, AnEightBoxBatchHandsTheMessageLoopBackBeforeItEnds)
{
    // Long files at another rate, so that each conversion decodes and resamples a good while.
    constexpr int boxes = 8;
    constexpr int bars = 8;
    context().settings.setProperty (ids::autoConvertTempo, false, nullptr);

    for (int column = 0; column < boxes; ++column)
    {
        const auto file = files.folder.getChildFile ("Groove_" + juce::String (column) + "_90bpm.wav");
        ASSERT_TRUE (testSupport::writeLoopAt90 (file, bars, 48000.0));
        putBox (column + 1, 5, file.getFullPathName());
    }

    const auto convertedBoxes = [this] {
        int count = 0;

        for (int column = 0; column < boxes; ++column)
            count += readInt (box (column + 1), ids::type) == 6 ? 1 : 0;

        return count;
    };

    testSupport::selectBoxes (context(), 0, 0, boxes - 1, 0);
    auto done = std::make_shared<bool> (false);
    ASSERT_TRUE (selection->convertSelectionToLoops ([done] { *done = true; }));

    // Nothing converts inside the call: each box comes in a turn of its own
    // from the message loop.
    EXPECT_EQ (convertedBoxes(), 0);

    // The state the test waits for is the first converted box. How many boxes
    // one message-loop slice converts is the machine's business, not the
    // batch's: JUCE's Linux loop runs every queued message in one slice, those
    // posted meanwhile included, so on a loaded machine a stalled slice often
    // meets the next turn's timer message and runs it too. A batch that ran
    // the whole selection at once, in the call or in one message or a chain
    // of posted ones, is done by the first look here.
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return convertedBoxes() > 0; }, 120000));
    EXPECT_LT (convertedBoxes(), boxes);
    EXPECT_FALSE (*done);
    EXPECT_TRUE (selection->isConvertingSelection());

    // The whole selection takes up to seven seconds in the sanitizer tree on two busy cores.
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([done] { return *done; }, 240000));
    EXPECT_EQ (convertedBoxes(), boxes);
}

TEST_F (SelectionConversionFixture, ABatchLeftRunningIsDroppedWithItsSpinner)
{
    const auto loopFile = files.folder.getChildFile ("Groove_90bpm.wav");
    ASSERT_TRUE (testSupport::writeLoopAt90 (loopFile, 1));

    for (int id = 1; id <= 4; ++id)
        putBox (id, 5, loopFile.getFullPathName());

    testSupport::selectBoxes (context(), 0, 0, 3, 0);
    auto done = 0;
    ASSERT_TRUE (selection->convertSelectionToLoops ([&done] { ++done; }));
    EXPECT_FALSE (selection->convertSelectionToLoops ([&done] { ++done; })); // one at a time
    EXPECT_FALSE (selection->convertSelectionToSamples());

    selection.reset();
    EXPECT_TRUE (testSupport::deliverPosted());
    EXPECT_TRUE (testSupport::deliverPosted());

    EXPECT_EQ (done, 0);
    EXPECT_EQ (heard, (selectionConversionTest::Announcements { "spinner Converting...", "hide" }));

    for (int id = 1; id <= 4; ++id)
        EXPECT_EQ (readInt (box (id), ids::type), 5) << id;
}
