/*
 * Drives the timeline lanes through a rig without opening the editor panel: scrollbar placement,
 * warning texts, scrolling limits, the timer and the rubber band. Each test builds its own Rig,
 * changes the arrangement or sends input, and then reads the result from the lanes' view,
 * selection and scrollbar. A view shows 16 bars at 33 pixels a bar, and most expected numbers
 * follow from that. The cached static layer is the other thing watched: tests that check
 * isLayerStale() first paint while rolling, since a leftover stale flag would hide what the next
 * call did. Player events reach the lanes only after an audio block has been processed and the
 * timer callback has run.
 */
#include "TimelineLanesRig.h"

#include "ui/timeline/TimelineLaneView.h"

#include <gtest/gtest.h>

using timelineLanesRig::Rig;

namespace timelineDnDTest
{
namespace
{
/** A paint while rolling redraws a stale cache of the static layer: afterwards it is fresh. */
void paintLayerFresh (TimelineDnD& lanes)
{
    // The two assertions return from this helper only, not from the test that called it. A failure
    // is still recorded, but the caller's later staleness checks run on and may fail as a
    // consequence.
    ASSERT_TRUE (lanes.view().isRolling());
    // The image is thrown away; rendering is wanted for its side effect on the cache.
    juce::ignoreUnused (testSupport::renderComponent (lanes));
    ASSERT_FALSE (lanes.isLayerStale());
}
} // namespace
} // namespace timelineDnDTest

//==============================================================================
TEST (TimelineLanesGeometry, TheScrollbarStandsRightOfTheLanes)
{
    Rig rig (16);
    const auto& lanes = *rig.lanes;

    EXPECT_EQ (timelineLanesRig::scrollbarOf (lanes).getX(), 445);
    EXPECT_EQ (timelineLanesRig::scrollbarOf (lanes).getY(), 1);
    // 16 rows of 33 pixels less the 3 pixel gap after the last one: 16 * 33 - 3 = 525.
    EXPECT_EQ (timelineLanesRig::scrollbarOf (lanes).getHeight(), 525);
    EXPECT_TRUE (timelineLanesRig::scrollbarOf (lanes).isVisible());
}

//==============================================================================
TEST (TimelineLanesWarnings, AnnouncesOnlyAChangedTextAndRepaintsOnlyWhenAsked)
{
    Rig rig (16, timelineLanesRig::tempoBoxes());
    auto& lanes = *rig.lanes;
    rig.startOwnTransport (0.0); // the cache is in use
    int announced = 0;
    lanes.setOnWarningChanged ([&announced] { ++announced; });

    // Placing the clip through the rig is enough to announce once; no updateWarnings call is
    // needed here. The arguments are bar 0, lane 1, box 6 and a length of one bar.
    rig.loop (0, 1, 6, 1); // "BPM Mismatch"
    EXPECT_EQ (announced, 1);
    EXPECT_EQ (lanes.warning().message, "BPM Mismatch");

    timelineDnDTest::paintLayerFresh (lanes);
    lanes.updateWarnings (false);
    EXPECT_EQ (announced, 1) << "same text";
    EXPECT_FALSE (lanes.isLayerStale()) << "nothing repainted";

    // With true the layer is marked for redrawing although the text is the same, and the listener
    // still hears nothing. Announcing and repainting are decided separately.
    lanes.updateWarnings (true);
    EXPECT_EQ (announced, 1);
    EXPECT_TRUE (lanes.isLayerStale());

    // The cell is cleared straight in the model, so the lanes still hold the old warning until
    // updateWarnings runs two lines below.
    ASSERT_TRUE (rig.model().clearLoopCell (0, 1));
    timelineDnDTest::paintLayerFresh (lanes);
    lanes.updateWarnings (true);
    EXPECT_EQ (announced, 2);
    EXPECT_EQ (lanes.warning().message, "");
    EXPECT_FALSE (lanes.isLayerStale()) << "a changed text leaves the repaint to the panel";
}

//==============================================================================
TEST (TimelineLanesScrolling, TheViewStopsAtTheLastFullPage)
{
    // The last first bar is the bar count less the 16 visible ones, but not below 0: 40 bars give
    // 24 and 10 bars give 0. Content is counted in at least 16 rows, so a short arrangement gets a
    // scrollbar with nothing to scroll.
    struct Case
    {
        int bars;
        int lastFirstBar;
        float contentRows;
        bool scrollable;
    };

    const Case cases[] = { { 20, 4, 20.0f, true }, { 10, 0, 16.0f, false }, { 16, 0, 16.0f, false }, { 40, 24, 40.0f, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bars);
        Rig rig (c.bars);
        auto& lanes = *rig.lanes;
        EXPECT_EQ (lanes.barCount(), c.bars);
        EXPECT_FLOAT_EQ (timelineLanesRig::scrollbarOf (lanes).contentSize, c.contentRows * 33.0f - 3.0f);
        EXPECT_FLOAT_EQ (timelineLanesRig::scrollbarOf (lanes).viewSize, 16.0f * 33.0f - 3.0f);
        EXPECT_EQ (timelineLanesRig::scrollbarOf (lanes).isScrollable(), c.scrollable);

        // An offset far past the content, which is 40 * 33 - 3 = 1317 pixels even in the longest
        // case, so the result shows the limit and not the request.
        timelineLanesRig::scrollbarOf (lanes).onScroll (10000.0f);
        EXPECT_EQ (lanes.view().firstVisibleBar(), c.lastFirstBar) << "scrollbar";

        // Back to the top, so that the wheel check below has the full way to travel and cannot
        // pass on the scrollbar's result.
        timelineLanesRig::scrollbarOf (lanes).onScroll (0.0f);
        EXPECT_EQ (lanes.view().firstVisibleBar(), 0);

        testSupport::MouseDriver mouse (lanes);
        juce::MouseWheelDetails wheel {};
        // A delta of 1 moves 16 bars, so -5 asks for 80 bars down, more than any case has.
        wheel.deltaY = -5.0f;
        lanes.mouseWheelMove (mouse.event ({ 100.0f, 100.0f }, {}, false), wheel);
        EXPECT_EQ (lanes.view().firstVisibleBar(), c.lastFirstBar) << "wheel";
        EXPECT_FLOAT_EQ (timelineLanesRig::scrollbarOf (lanes).scrollOffset, (float) c.lastFirstBar * 33.0f);
    }
}

TEST (TimelineLanesScrolling, WhileRollingTheWheelKeepsThePlayingBarInView)
{
    Rig rig (40);
    auto& lanes = *rig.lanes;
    testSupport::MouseDriver mouse (lanes);
    // The delta is in wheel units, where 1 equals 16 bars and negative values move towards later
    // bars.
    const auto wheelBy = [&] (float deltaY) {
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = deltaY;
        lanes.mouseWheelMove (mouse.event ({ 100.0f, 100.0f }, {}, false), wheel);
    };

    rig.startOwnTransport (10.0);
    ASSERT_NEAR (lanes.view().playPosition(), 10.0, 0.1);

    wheelBy (-0.5f); // 8 bars down: bar 10 still in view
    EXPECT_EQ (lanes.view().firstVisibleBar(), 8);

    wheelBy (-0.25f); // first bar 12 would hide bar 10
    EXPECT_EQ (lanes.view().firstVisibleBar(), 8);
    // The refused step leaves no trace in the wheel position. If it stayed at 12, the next small
    // turn would start from a bar that was never shown.
    EXPECT_FLOAT_EQ (lanes.view().wheelPosition(), 8.0f);

    // From bar 20 the playing bar 10 is out of sight. Only the wheel is held back while rolling.
    timelineLanesRig::scrollbarOf (lanes).onScroll (20.0f * 33.0f); // the scrollbar may
    EXPECT_EQ (lanes.view().firstVisibleBar(), 20);

    // Stopped first, so that the playing bar cannot be what holds the view in the two checks that
    // follow. Left to act, a delta of 1 would move the view from bar 20 to bar 4.
    rig.stopOwnTransport();
    lanes.setWheelEnabled (false);
    wheelBy (1.0f);
    EXPECT_EQ (lanes.view().firstVisibleBar(), 20) << "the panel has not enabled the wheel";

    lanes.setWheelEnabled (true);
    juce::Component other;
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 1.0f;
    testSupport::MouseDriver otherMouse (other);
    lanes.mouseWheelMove (otherMouse.event ({ 1.0f, 1.0f }, {}, false), wheel);
    EXPECT_EQ (lanes.view().firstVisibleBar(), 20) << "an event of another component";

    // The wheel works again: 8 bars up from 20 is 12. Without this the two refusals above could
    // pass with a dead wheel.
    wheelBy (0.5f);
    EXPECT_EQ (lanes.view().firstVisibleBar(), 12);
}

TEST (TimelineLanesScrolling, TheFirstBarStaysWithinTheArrangement)
{
    Rig rig (60);
    auto& lanes = *rig.lanes;

    timelineLanesRig::scrollbarOf (lanes).onScroll (30.0f * 33.0f);
    ASSERT_EQ (lanes.view().firstVisibleBar(), 30);
    // The arrangement is swapped underneath the lanes. They notice at the next updateWarnings,
    // which pulls the first bar from 30 back to 40 - 16 = 24 and takes the wheel position along.
    rig.context().projectData.getDynamicObject()->setProperty (projectIdentifiers::timeline, timelineLanesRig::emptyBars (40));
    lanes.updateWarnings (false);
    EXPECT_EQ (lanes.view().firstVisibleBar(), 24);
    EXPECT_FLOAT_EQ (lanes.view().wheelPosition(), 24.0f);

    rig.context().projectData.getDynamicObject()->setProperty (projectIdentifiers::timeline, timelineLanesRig::emptyBars (10));
    lanes.updateWarnings (false);
    EXPECT_EQ (lanes.view().firstVisibleBar(), 0) << "a short arrangement shows bar 0 first";

    // The view on its own: a first bar before the arrangement comes back to bar 0.
    TimelineLaneView view;
    view.scrollTo (-3);
    view.keepWithin (24);
    EXPECT_EQ (view.firstVisibleBar(), 0);
    EXPECT_FLOAT_EQ (view.wheelPosition(), 0.0f);
}

//==============================================================================
TEST (TimelineLanesTimer, FollowsTheOwnTransportAndMirrorsIt)
{
    Rig rig (40);
    auto& lanes = *rig.lanes;
    auto& processor = rig.processor;
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    processor.prepareToPlay (44100.0, 512);
    rig.settings().setProperty (projectIdentifiers::panelType, 1, nullptr);
    rig.settings().setProperty (projectIdentifiers::timelineTempStartActive, true, nullptr);
    // The start is given in bars while the player publishes beats: bar 20 is beat 80 at four beats
    // a bar.
    rig.settings().setProperty (projectIdentifiers::timelineTempStart, 20.0, nullptr);

    lanes.timerCallback();
    EXPECT_FALSE (lanes.view().isRolling());

    PlayerEventBus::emit (PlayerEvent::play, 1, 0, 0, 0);

    // The player moves only when blocks are processed, so the test runs them itself until it has
    // reached beat 80. The limit of 200 blocks, about 2.3 seconds of audio, ends the loop if
    // playback never starts; the assertions below then report it.
    for (int i = 0; i < 200 && ! (processor.loopPlayer.getPublishedTransport().running && processor.loopPlayer.getPublishedTransport().position >= 80.0);
         ++i)
        processor.processBlock (buffer, midi);

    ASSERT_TRUE (processor.loopPlayer.getPublishedTransport().running);
    const auto beats = processor.loopPlayer.getPublishedTransport().position;
    ASSERT_GE (beats, 80.0);
    // Staying under beat 84 keeps the position inside bar 20, which the check of the first visible
    // bar relies on.
    ASSERT_LT (beats, 84.0);

    lanes.timerCallback();
    EXPECT_TRUE (lanes.view().isTransportPlaying());
    EXPECT_FALSE (lanes.view().isHostPlaying());
    EXPECT_TRUE (lanes.view().isRolling());
    EXPECT_TRUE (lanes.isLayerStale());
    EXPECT_NEAR (lanes.view().playPosition(), beats / 4.0, 1.0e-9);
    EXPECT_EQ (lanes.view().firstVisibleBar(), 20) << "the playing bar was below the view";
    EXPECT_EQ (timelineLanesRig::scrollbarOf (lanes).scrollOffset, 20.0f * 33.0f);

    // Nothing new: no change.
    const auto before = lanes.view().playPosition();
    // No block was processed since the last call, so the published position is the same and the
    // view must not drift by itself.
    lanes.timerCallback();
    EXPECT_EQ (lanes.view().playPosition(), before);

    // The start of playback left the layer stale. It has to be fresh here, or the check after the
    // stop would prove nothing.
    timelineDnDTest::paintLayerFresh (lanes);
    PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);
    processor.processBlock (buffer, midi);
    lanes.timerCallback();
    EXPECT_FALSE (lanes.view().isTransportPlaying());
    EXPECT_FALSE (lanes.view().isRolling());
    EXPECT_TRUE (lanes.isLayerStale()) << "the transport changed";

    rig.settings().setProperty (projectIdentifiers::timelineActive, false, nullptr);
    // A position the transport would not give. If the timer still mirrored the transport with the
    // arrangement off, 3.0 would be overwritten.
    lanes.setPlayPosition (3.0);
    lanes.timerCallback();
    EXPECT_FALSE (lanes.view().isTimelineActive());
    EXPECT_EQ (lanes.view().playPosition(), 3.0) << "the arrangement is off: nothing else happens";
}

TEST (TimelineLanesTimer, TheRubberBandScrollsTheViewAtTheEdges)
{
    Rig rig (40);
    auto& lanes = *rig.lanes;
    testSupport::MouseDriver mouse (lanes);
    timelineLanesRig::scrollbarOf (lanes).onScroll (5.0f * 33.0f);
    ASSERT_EQ (lanes.view().firstVisibleBar(), 5);

    // The cell is counted in visible rows: row 3 with bar 5 on top is bar 8, which is where the
    // band starts.
    mouse.pressWith (rig.cell (3, 2), juce::ModifierKeys::rightButtonModifier);
    ASSERT_TRUE (lanes.selection().rubberBand().active);
    EXPECT_EQ (lanes.selection().rubberBand().startBar, 8);

    mouse.drag ({ 80.0f, 5.0f }); // top row, near the top edge
    // Each timer call near an edge scrolls by one bar, and the band's end moves with the row under
    // the pointer although the mouse stands still. Here bar 4 becomes the top row and the end of
    // the band.
    lanes.timerCallback();
    EXPECT_EQ (lanes.view().firstVisibleBar(), 4);
    EXPECT_EQ (lanes.selection().rubberBand().endBar, 4);
    lanes.timerCallback();
    EXPECT_EQ (lanes.view().firstVisibleBar(), 3);
    EXPECT_EQ (timelineLanesRig::scrollbarOf (lanes).scrollOffset, 3.0f * 33.0f);

    mouse.drag ({ 80.0f, 520.0f }); // bottom row, near the bottom edge
    lanes.timerCallback();
    EXPECT_EQ (lanes.view().firstVisibleBar(), 4);
    // The pointer is in the last visible row, so with bar 4 on top the band ends at 4 + 15 = 19.
    EXPECT_EQ (lanes.selection().rubberBand().endBar, 19);

    mouse.drag ({ 80.0f, 200.0f }); // middle: no scrolling
    lanes.timerCallback();
    EXPECT_EQ (lanes.view().firstVisibleBar(), 4);

    mouse.release ({ 80.0f, 200.0f });
    EXPECT_FALSE (lanes.selection().rubberBand().active);
}
