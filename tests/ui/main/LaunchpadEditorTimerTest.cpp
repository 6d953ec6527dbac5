#include "ui/main/LaunchpadEditor.h"

#include "model/Identifiers.h"
#include "processor/TsAudioProcessor.h"
#include "support/SampleSlots.h"

#include <gtest/gtest.h>

#include <vector>

namespace launchpadEditorTimerTest
{
namespace
{
/** A processor and its grid, listening; the ticks are the test's. */
struct Grid
{
    Grid()
    {
        grid.active = true;
        grid.subscribeEvents();
        modalId = processor.getContext().modalEvents.subscribe ([this] (ModalTypes type, juce::var) {
            modals.push_back ((int) type);
        });
        grid.dirty = false;
    }

    ~Grid()
    {
        processor.getContext().modalEvents.unsubscribe (modalId);
        grid.unsubscribeEvents();
    }

    TsAudioProcessor processor;
    LaunchpadEditor grid { processor };
    std::vector<int> modals;
    int modalId = -1;
};
} // namespace
} // namespace launchpadEditorTimerTest

TEST (LaunchpadEditorTimer, PulseAndBlinkOverEighteenTicks)
{
    launchpadEditorTimerTest::Grid fixture;
    auto& grid = fixture.grid;
    const std::vector<float> pulses { 0.075f, 0.15f, 0.225f, 0.3f, 0.375f, 0.45f, 0.525f, 0.6f, 0.675f,
                                      0.75f, 0.825f, 0.675f, 0.525f, 0.375f, 0.225f, 0.075f, -0.075f, 0.0f };
    auto blink = grid.blinkOn;

    for (int tick = 1; tick <= 18; ++tick)
    {
        SCOPED_TRACE (tick);
        grid.timerCallback();
        EXPECT_NEAR (grid.pulseAmount, pulses[(size_t) tick - 1], 1e-5);

        const auto inverted = grid.blinkOn != blink;
        EXPECT_EQ (inverted, tick % 5 == 0);
        blink = grid.blinkOn;
    }

    // The tenth value stays just below 0.75, so the rise goes on once more.
    EXPECT_TRUE (grid.pulseRising);
}

TEST (LaunchpadEditorTimer, ADirtyTickRefreshesEverythingAndAnimatesNothing)
{
    launchpadEditorTimerTest::Grid fixture;
    auto& grid = fixture.grid;

    for (int tick = 0; tick < 4; ++tick)
        grid.timerCallback();

    const auto pulse = grid.pulseAmount;
    const auto counter = grid.blinkCounter;
    // A change the pads have not been shown yet.
    fixture.processor.getContext().pageModel.setPulsing (12, true);
    grid.dirty = true;
    grid.timerCallback();

    EXPECT_FALSE (grid.dirty.load());
    EXPECT_EQ (grid.pulseAmount, pulse);
    EXPECT_EQ (grid.blinkCounter, counter);
    EXPECT_TRUE (grid.mediaBoxes[12]->getState().pulsing);
    fixture.processor.getContext().pageModel.clearFlags();

    // A listener marks the grid dirty; only the tick clears it.
    fixture.processor.getContext().pageModel.notifyListeners();
    EXPECT_TRUE (grid.dirty.load());
}

TEST (LaunchpadEditorTimer, PlayingSlotsRefreshOnlyTheShownPage)
{
    launchpadEditorTimerTest::Grid fixture;
    auto& grid = fixture.grid;
    auto& context = fixture.processor.getContext();

    struct Case
    {
        int slotId;
        std::vector<int> pads;
    };

    for (const auto& c : std::vector<Case> { { 70, {} }, { 3, { 2 } }, { 64, { 63 } }, { 65, {} } })
    {
        SCOPED_TRACE (c.slotId);
        {
            const juce::ScopedLock lock (context.slotLock);
            context.slots.clear();
        }
        testSupport::addSampleSlot (context, c.slotId, 100, 48000.0, [] (int) { return 0.0f; });
        {
            const juce::ScopedLock lock (context.slotLock);
            context.getSlot (c.slotId).playing = true;
        }

        grid.timerCallback();
        EXPECT_EQ (grid.playingPads, c.pads);
    }
}

TEST (LaunchpadEditorTimer, AFinishedConversionHidesTheSpinnerOnce)
{
    launchpadEditorTimerTest::Grid fixture;
    auto& grid = fixture.grid;
    grid.loaderWait.finish();

    grid.timerCallback();
    EXPECT_FALSE (grid.loaderWait.isWaiting());
    EXPECT_FALSE (grid.loaderWait.isFinished());
    grid.timerCallback();

    const auto hides = std::count (fixture.modals.begin(), fixture.modals.end(), (int) ModalTypes::HideSpinner);
    EXPECT_EQ (hides, 1);
}

TEST (LaunchpadEditorTimer, PageButtonsAndTopRowFollowTheModel)
{
    launchpadEditorTimerTest::Grid fixture;
    auto& grid = fixture.grid;
    auto& context = fixture.processor.getContext();
    context.settings.setProperty (projectIdentifiers::pageNo, 3, nullptr);
    context.pageModel.setPageButtonColour (5, 6);
    context.pageModel.setGroupState (2, 2);
    grid.heldSideButtons = { 1 };

    grid.timerCallback();

    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (grid.pageBoxes[(size_t) i]->current, i == 3);
        EXPECT_EQ (grid.pageBoxes[(size_t) i]->colour, i == 5 ? 6 : 0);
        EXPECT_EQ (grid.pageBoxes[(size_t) i]->held, i == 1);
    }

    EXPECT_EQ (grid.topRowStates[1], 2);
    context.pageModel.setGroupState (2, 0);
}

TEST (LaunchpadEditorTimer, FlashingPadsFollowTheBlink)
{
    launchpadEditorTimerTest::Grid fixture;
    auto& grid = fixture.grid;
    auto& pageModel = fixture.processor.getContext().pageModel;
    pageModel.setFlashing (7, true);

    std::vector<bool> shown;
    for (int tick = 1; tick <= 10; ++tick)
    {
        grid.timerCallback();
        shown.push_back (grid.mediaBoxes[7]->getState().flashOn);
    }

    EXPECT_EQ (shown, (std::vector<bool> { false, false, false, false, true, true, true, true, true, false }));

    // A pad that stops flashing is refreshed at the next tick.
    grid.blinkOn = true;
    grid.refreshPad (7);
    pageModel.setFlashing (7, false);
    grid.timerCallback();
    EXPECT_FALSE (grid.mediaBoxes[7]->getState().flashOn);
    EXPECT_TRUE (grid.flashingPads.empty());
}
