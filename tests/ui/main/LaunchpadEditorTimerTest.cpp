#include "ui/main/LaunchpadEditor.h"
#include "support/GridPads.h"

#include "model/Identifiers.h"
#include "processor/TsAudioProcessor.h"
#include "support/MessageLoop.h"
#include "support/ProjectPages.h"
#include "support/SampleSlots.h"
#include "support/ScopedTempFolder.h"
#include "ui/main/GridAnimation.h"
#include "ui/main/LaunchpadPageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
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
        grid.activate();
        grid.stopTimer(); // the ticks are the test's own
        modalId = processor.getContext().modalEvents.subscribe ([this] (ModalTypes type, juce::var) {
            modals.push_back ((int) type);
        });
        // The first tick takes the refresh asked for so far, without counting as an animation step.
        if (grid.isRefreshPending())
            grid.timerCallback();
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

/** The animation alone, on its own processor and page buttons, recording what it refreshes. */
struct Animation : GridAnimation::Pads
{
    Animation()
    {
        for (int i = 0; i < 8; ++i)
            pageBoxes.push_back (std::make_unique<LaunchpadPageBox> (processor, i));
    }

    ~Animation() override { processor.getContext().pageModel.clearFlags(); }

    void refreshPads (const std::vector<int>& pads) override { refreshed.insert (refreshed.end(), pads.begin(), pads.end()); }
    void forceRefreshPads (const std::vector<int>& pads) override { forced.insert (forced.end(), pads.begin(), pads.end()); }
    void forceRefreshAllPads() override { ++allRefreshes; }
    void repaintTopRow() override { ++topRowRepaints; }

    TsAudioProcessor processor;
    std::vector<std::unique_ptr<LaunchpadPageBox>> pageBoxes;
    std::atomic<bool> refreshAsked { false };
    std::vector<int> heldSideButtons;
    std::vector<int> refreshed;
    std::vector<int> forced;
    int allRefreshes = 0;
    int topRowRepaints = 0;
    GridAnimation animation { processor, *this, pageBoxes, refreshAsked, heldSideButtons };
};
} // namespace
} // namespace launchpadEditorTimerTest

TEST (LaunchpadEditorTimer, PulseAndBlinkOverEighteenTicks)
{
    launchpadEditorTimerTest::Animation fixture;
    auto& animation = fixture.animation;
    const std::vector<float> pulses { 0.075f, 0.15f, 0.225f, 0.3f, 0.375f, 0.45f, 0.525f, 0.6f, 0.675f,
                                      0.75f, 0.825f, 0.675f, 0.525f, 0.375f, 0.225f, 0.075f, -0.075f, 0.0f };
    auto blink = animation.isBlinkOn();

    for (int tick = 1; tick <= 18; ++tick)
    {
        SCOPED_TRACE (tick);
        EXPECT_TRUE (animation.tick (0));
        EXPECT_NEAR (animation.pulse(), pulses[(size_t) tick - 1], 1e-5);

        const auto inverted = animation.isBlinkOn() != blink;
        EXPECT_EQ (inverted, tick % 5 == 0);
        blink = animation.isBlinkOn();
    }

    // The tenth value stays just below 0.75, so the rise goes on once more.
    EXPECT_TRUE (animation.isPulseRising());
}

TEST (LaunchpadEditorTimer, ADirtyTickRefreshesEverythingAndAnimatesNothing)
{
    {
        // The animation alone: a refresh asked for takes the tick, which
        // advances neither the pulse nor the blink's count.
        launchpadEditorTimerTest::Animation alone;
        auto& animation = alone.animation;

        for (int tick = 0; tick < 4; ++tick)
            animation.tick (0);

        const auto pulse = animation.pulse();
        const auto blink = animation.isBlinkOn();
        alone.refreshAsked = true;
        EXPECT_FALSE (animation.tick (0));
        EXPECT_FALSE (alone.refreshAsked.load());
        EXPECT_EQ (alone.allRefreshes, 1);
        EXPECT_EQ (animation.pulse(), pulse);
        EXPECT_EQ (animation.isBlinkOn(), blink);

        // The count stood still: the next tick is the fifth and inverts the blink.
        EXPECT_TRUE (animation.tick (0));
        EXPECT_NE (animation.isBlinkOn(), blink);
    }

    launchpadEditorTimerTest::Grid fixture;
    auto& grid = fixture.grid;

    for (int tick = 0; tick < 4; ++tick)
        grid.timerCallback();

    // A change the pads have not been shown yet.
    fixture.processor.getContext().pageModel.setPulsing (12, true);
    fixture.processor.getContext().pageModel.notifyListeners();
    ASSERT_TRUE (grid.isRefreshPending());
    grid.timerCallback();

    EXPECT_FALSE (grid.isRefreshPending());
    EXPECT_TRUE (gridPads::pad (grid, 12).getState().pulsing);
    fixture.processor.getContext().pageModel.clearFlags();

    // A listener marks the grid dirty; only the tick clears it.
    fixture.processor.getContext().pageModel.notifyListeners();
    EXPECT_TRUE (grid.isRefreshPending());
}

TEST (LaunchpadEditorTimer, PlayingSlotsRefreshOnlyTheShownPage)
{
    launchpadEditorTimerTest::Animation fixture;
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

        fixture.animation.tick (0);
        EXPECT_EQ (fixture.animation.playingPads(), c.pads);
    }
}

TEST (LaunchpadEditorTimer, AFinishedConversionHidesTheSpinnerOnce)
{
    namespace ids = projectIdentifiers;
    launchpadEditorTimerTest::Grid fixture;
    auto& grid = fixture.grid;
    auto& processor = fixture.processor;
    auto& context = processor.getContext();
    const auto count = [&fixture] (ModalTypes type) { return std::count (fixture.modals.begin(), fixture.modals.end(), (int) type); };

    // A loop off the project tempo whose file is gone: its conversion ends at
    // once, converting nothing.
    testSupport::ScopedTempFolder folder ("grid-timer-conversion");
    auto* loop = new juce::DynamicObject();
    loop->setProperty (ids::type, 6);
    loop->setProperty (ids::id, 1);
    loop->setProperty (ids::group, 1);
    loop->setProperty (ids::bpm, 100);
    loop->setProperty (ids::filePath, folder.folder.getChildFile ("gone.wav").getFullPathName());
    const auto loopJson = juce::JSON::toString (juce::var (loop), true);
    context.projectData = testSupport::makePagesProject ({ { 1, loopJson.toRawUTF8() } });
    context.pageModel.loadPage (context.projectData[ids::pages][0]);
    processor.settings->setProperty (ids::bpm, 120, nullptr);

    processor.sendGridCommand (11);
    ASSERT_EQ (count (ModalTypes::ShowSpinner), 1);
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&processor] { return ! processor.getSampleLoader().isBusy(); }, 30000));
    ASSERT_TRUE (testSupport::deliverPosted());
    EXPECT_EQ (count (ModalTypes::HideSpinner), 0);

    // A tick closes the spinner (one that takes a refresh asked for does not look at the loader).
    for (int tick = 0; tick < 3 && count (ModalTypes::HideSpinner) == 0; ++tick)
        grid.timerCallback();

    ASSERT_EQ (count (ModalTypes::HideSpinner), 1);
    const auto shown = count (ModalTypes::ShowSpinner);

    // The wait is over: later ticks show no progress and close nothing again.
    for (int tick = 0; tick < 3; ++tick)
        grid.timerCallback();

    EXPECT_EQ (count (ModalTypes::ShowSpinner), shown);
    const auto hides = count (ModalTypes::HideSpinner);
    EXPECT_EQ (hides, 1);
}

TEST (LaunchpadEditorTimer, PageButtonsAndTopRowFollowTheModel)
{
    launchpadEditorTimerTest::Grid fixture;
    auto& grid = fixture.grid;
    auto& context = fixture.processor.getContext();
    // Side button 1 is held on the device. Its press switched to page 1 and
    // lit that page's button; the model then shows page 3, button 5 coloured.
    context.launchpadEvents.emit ({ LaunchpadEvent::sideButtonPressed, 1, 127, 0 });
    context.pageModel.setPageButtonColour (1, 0);
    context.settings.setProperty (projectIdentifiers::pageNo, 3, nullptr);
    context.pageModel.setPageButtonColour (5, 6);
    context.pageModel.setGroupState (2, 2);

    grid.timerCallback();

    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (gridPads::page (grid, i).current, i == 3);
        EXPECT_EQ (gridPads::page (grid, i).colour, i == 5 ? 6 : 0);
        EXPECT_EQ (gridPads::page (grid, i).held, i == 1);
    }

    context.pageModel.setGroupState (2, 0);

    // The animation alone keeps the group's state and repaints the top row for the change.
    launchpadEditorTimerTest::Animation alone;
    alone.processor.getContext().pageModel.setGroupState (2, 2);
    alone.animation.tick (3);
    EXPECT_EQ (alone.animation.topRowState (1), 2);
    EXPECT_EQ (alone.topRowRepaints, 1);
    alone.processor.getContext().pageModel.setGroupState (2, 0);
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
        shown.push_back (gridPads::pad (grid, 7).getState().flashOn);
    }

    EXPECT_EQ (shown, (std::vector<bool> { false, false, false, false, true, true, true, true, true, false }));

    // A pad that stops flashing is refreshed at the next tick: in the lit phase again (tick 15) it shows lit first.
    for (int tick = 11; tick <= 15; ++tick)
        grid.timerCallback();

    ASSERT_TRUE (gridPads::pad (grid, 7).getState().flashOn);
    pageModel.setFlashing (7, false);
    grid.timerCallback();
    EXPECT_FALSE (gridPads::pad (grid, 7).getState().flashOn);

    // The animation alone forgets the pad and refreshes it once more.
    launchpadEditorTimerTest::Animation alone;
    alone.processor.getContext().pageModel.setFlashing (7, true);
    alone.animation.tick (0);
    EXPECT_EQ (alone.animation.flashingPads(), std::vector<int> { 7 });
    alone.processor.getContext().pageModel.setFlashing (7, false);
    alone.forced.clear();
    alone.animation.tick (0);
    EXPECT_TRUE (alone.animation.flashingPads().empty());
    EXPECT_EQ (alone.forced, std::vector<int> { 7 });
}
