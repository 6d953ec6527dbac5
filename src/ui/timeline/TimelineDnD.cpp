/*
 * Wires the lane parts together and turns timer ticks, wheel and scrollbar moves, mouse events and
 * settings changes into calls on them. updateWarnings is the central refresh: it rebuilds the
 * arrangement, hands the new bar count to the cells, clamps the view and then either reports a new
 * warning text or repaints. Scrolling can start from the scrollbar, the wheel or the timer, and
 * each route has to leave the view, the thumb and the cached layer in agreement. A mouse gesture
 * is fixed by the cell and button stored at the press, and later events are routed by those. Use
 * repaintLayer when the static picture changes, and a plain repaint when only what is drawn over
 * it does.
 */
#include "ui/timeline/TimelineDnD.h"

#include "engine/players/LoopPlayerProcessor.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/ProjectSettingsKeys.h"
#include "model/VarReader.h"
#include "processor/TsAudioProcessor.h"
#include "ui/timeline/TimelineWarningCheck.h"
#include "zetgui/themes/Themes.h"

#include <cmath>
#include <utility>

//==============================================================================
TimelineDnD::TimelineDnD (TsAudioProcessor& processorToUse)
    : context (processorToUse.getContext()),
      settings (processorToUse.getContext().settings),
      loopPlayer (processorToUse.loopPlayer),
      cells (context),
      drag (cells, settings),
      laneSelection (*this, laneGeometry, cells, laneView, drag, context),
      markerStrip (*this, laneGeometry, cells, laneView, markers, context, [this] (int bar) { cuePicked (bar); }),
      clipPainter (*this, laneGeometry, laneView, drag, laneSelection, context),
      painter (*this, laneGeometry, cells, laneView, drag, laneSelection, context, markers, markerStrip, clipPainter),
      edits (*this, laneGeometry, laneView, drag, laneSelection, context),
      clipDrag (*this, laneGeometry, cells, laneView, drag, laneSelection, edits),
      gridDrag (*this, laneGeometry, laneView, drag, laneSelection, context, edits)
{
    setWantsKeyboardFocus (true);
    setOpaque (true);

    addAndMakeVisible (scrollbarV);
    const auto thickness = zet::Themes::getInstance().theme->getScrollbarStyle (0, 0).thickness;
    // The height covers the visible rows without the gap below the last one, the same length that
    // updateScrollbar gives as viewSize. The width is the theme's thickness rounded up, at least
    // one pixel.
    scrollbarV.setBounds (445, laneGeometry.topMargin, juce::jmax (1, (int) std::ceil (thickness)),
                          TimelineLaneGeometry::roundAway ((float) laneGeometry.visibleBars * laneGeometry.rowPitch - laneGeometry.gap));
    updateScrollbar();
    initializeScrollbarV();
    gridDrag.connect();
    // JUCE keeps listeners on the ValueTree object rather than on the shared data behind it, so
    // adding and removing both have to go through this member.
    settings.addListener (this);
}

TimelineDnD::~TimelineDnD()
{
    settings.removeListener (this);
    gridDrag.disconnect();
}

//==============================================================================
int TimelineDnD::maxFirstBar() const noexcept
{
    // With 20 bars and 8 visible rows this gives 12; with 5 bars it gives 0, so it can serve as
    // the upper limit of a clamp that starts at 0.
    return juce::jmax (barCount() - laneGeometry.visibleBars, 0);
}

TimelineClip TimelineDnD::clipAt (int bar, int lane) const
{
    return cells.clipAt (bar, lane);
}

void TimelineDnD::resetForProject (double playPosition, int numBars, bool timelineActive)
{
    // A gesture the last project left behind.
    drag.reset();
    laneSelection.cancelRubberBand();
    markerStrip.leave();
    laneView.forgetPointer();

    laneView.setPlayPosition (playPosition);
    // Clamps with numBars because barCount() still describes the previous rebuild here;
    // updateWarnings clamps again once the new count is known.
    laneView.showFromBar (juce::jlimit (0, juce::jmax (numBars - laneGeometry.visibleBars, 0), (int) std::round (playPosition)));

    updateWarnings (true);
    // The constructor leaves the timer off, so playback is followed only from the first reset on.
    // Starting a timer that already runs just restarts its interval.
    startTimer (timerIntervalMs);
    laneView.setWheelEnabled (true);
    clearSelection();
    updateWarnings (true);
    laneView.setTimelineActive (timelineActive);
}

void TimelineDnD::setWheelEnabled (bool enabled) noexcept
{
    laneView.setWheelEnabled (enabled);
}

void TimelineDnD::setPlayPosition (double bar)
{
    // Only the play position changes, so the cached layer stays valid and a plain repaint is
    // enough.
    laneView.setPlayPosition (bar);
    repaint();
}

void TimelineDnD::cuePicked (int bar)
{
    // The view is moved before the callback, so a listener that reads view() already finds the
    // picked bar.
    laneView.setPlayPosition (bar);

    if (onCuePicked)
        onCuePicked ((double) bar);

    repaint();
}

//==============================================================================
void TimelineDnD::updateWarnings (bool repaintLanes)
{
    JUCE_ASSERT_MESSAGE_THREAD

    context.rebuildTimeline();

    const auto projectTempo = ProjectSettingsKeys::readWholeBpm (settings);
    TimelineWarning result;

    {
        // The lock keeps the clip arrays steady while the cells, the selection and the check read
        // them. The result goes into a local, so that the scrollbar update and the callbacks run
        // after the lock is released.
        const juce::ScopedLock sl (context.timelineLock);
        const auto& bars = context.barClips;
        cells.setBarCount (bars.size());

        // Has to follow setBarCount, since maxFirstBar() is worked out from the cells' count. If
        // the arrangement shrank, the old first bar could lie past the new limit.
        laneView.keepWithin (maxFirstBar());

        if (laneSelection.hasFocus())
            laneSelection.refreshFrom (bars);

        result = TimelineWarningCheck::check (bars, context.timeline, projectTempo);
    }

    updateScrollbar();
    // Only the text is compared; a result that differs in anything else is stored without a
    // callback.
    const auto changed = result.message != currentWarning.message;
    // Stored before the callback, so that warning() returns the new result when the panel asks for
    // it there.
    currentWarning = result;

    if (changed)
    {
        if (onWarningChanged)
            onWarningChanged();
    }
    else if (repaintLanes)
    {
        repaintLayer();
    }
}

void TimelineDnD::updateScrollbar()
{
    // A short arrangement still fills the view: its content is one view long.
    const auto rows = barCount() > 0 ? juce::jmax (barCount(), laneGeometry.visibleBars) : laneGeometry.visibleBars;
    // The gap after the last row is not part of the content. With a pitch of 30, a gap of 2 and 8
    // rows the length is 8 * 30 - 2 = 238.
    scrollbarV.contentSize = (float) rows * laneGeometry.rowPitch - laneGeometry.gap;
    scrollbarV.viewSize = (float) laneGeometry.visibleBars * laneGeometry.rowPitch - laneGeometry.gap;
    scrollbarV.scrollOffset = (float) laneView.firstVisibleBar() * laneGeometry.rowPitch;
    scrollbarV.updateThumb();
    scrollbarV.setScrollPosition (scrollbarV.scrollOffset, false);
    scrollbarV.repaint();
}

void TimelineDnD::initializeScrollbarV()
{
    scrollbarV.onScroll = [this] (float position) { scrolledTo (position); };
}

void TimelineDnD::showFromBar (int bar)
{
    // Neither clamps nor repaints: the timer passes bars from 0 to maxFirstBar() and marks the
    // layer stale itself. A new caller has to do both.
    laneView.showFromBar (bar);
    scrollbarV.setScrollPosition ((float) laneView.firstVisibleBar() * laneGeometry.rowPitch, false);
}

void TimelineDnD::scrolledTo (float position)
{
    // Turns pixels into a whole first bar: at a pitch of 30, position 90 is bar 3. The clamp
    // covers positions beyond either end.
    const auto bar = juce::jlimit (0, maxFirstBar(), TimelineLaneGeometry::roundAway (position / laneGeometry.rowPitch));

    if (bar == laneView.firstVisibleBar())
        return;

    laneView.showFromBar (bar); // the wheel goes on from here
    // Snaps the thumb to the row boundary, because the lanes only ever start at a whole bar.
    scrollbarV.setScrollPosition ((float) bar * laneGeometry.rowPitch, false);
    laneView.followScroll();
    repaintLayer();
}

void TimelineDnD::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Events that belong to another component are dropped. wheelFromGrid comes through here too,
    // so its event must be relative to this component to have an effect.
    if (wheel.deltaY == 0.0f || ! laneView.isWheelEnabled() || e.eventComponent != this)
        return;

    // The wheel position is fractional so that small steps add up: a deltaY of -0.025 moves it by
    // 0.4 bar, from 3.0 to 3.4 and then to 3.8. Clamping it stops turns past an end from piling up
    // and having to be undone first.
    laneView.setWheelPosition (juce::jlimit (0.0f, (float) maxFirstBar(), laneView.wheelPosition() - wheel.deltaY * 16.0f));
    const auto bar = TimelineLaneGeometry::roundAway (laneView.wheelPosition());

    if (bar == laneView.firstVisibleBar())
        return;

    // While playing, the playing bar must stay in laneView.
    const auto play = laneView.playPosition();

    // With the play position at 10.5 and 8 visible rows, first bars 3 to 10 pass. A refused turn
    // puts the wheel back on the shown bar, so it does not build up into a later jump.
    if (laneView.isRolling() && ! (play - laneGeometry.visibleBars <= bar && bar <= play))
    {
        laneView.setWheelPosition ((float) laneView.firstVisibleBar());
        return;
    }

    laneView.scrollTo (bar);
    scrollbarV.setScrollPosition ((float) bar * laneGeometry.rowPitch, false);
    laneView.followScroll();
    repaintLayer();
}

//==============================================================================
void TimelineDnD::timerCallback()
{
    laneView.setTimelineActive (VarReader::readBool (settings, projectIdentifiers::timelineActive, true));

    if (! laneView.isTimelineActive())
        return;

    // Scrolls the view while a band is held near the top or bottom edge, one bar per tick. It
    // works from the stored pointer, so it goes on while the mouse is still and sends no events.
    if (laneSelection.rubberBand().active)
    {
        const auto first = laneView.firstVisibleBar();

        if (laneView.pointerY() < laneGeometry.topMargin + (int) laneGeometry.cellHeight && first > 0)
        {
            showFromBar (first - 1);
            laneSelection.scrollRubberBandTo (laneView.firstVisibleBar());
        }
        else if (laneView.pointerY() > laneGeometry.clipBottomLimit - (int) laneGeometry.cellHeight && first < maxFirstBar())
        {
            showFromBar (first + 1);
            // The band grows to the row that has just come into view: with first bar 4 and 8
            // visible rows that is bar 11. Scrolling up uses the top row instead.
            laneSelection.scrollRubberBandTo (laneView.firstVisibleBar() + laneGeometry.visibleBars - 1);
        }

        // Runs on every tick of a band, scrolled or not, because the view can show more rows than
        // there are bars.
        laneSelection.keepRubberBandIn (barCount());
        repaintLayer();
    }

    const auto transport = loopPlayer.getPublishedTransport();

    if (laneView.followTransport (transport.followingHost, transport.running))
        repaintLayer();

    // Converts beats to bars: position 10 at 4 beats per bar is 2.5. The lower limit of 1 guards
    // the division.
    auto position = transport.position / juce::jmax (1, laneView.beatsPerBar());

    // With a timeline start switched on, a position at or before zero is shown at that start;
    // later positions pass unchanged.
    if (VarReader::readBool (settings, projectIdentifiers::timelineStartActive, false) && position <= 0.0)
        position = ProjectSettingsKeys::readTimelineStart (settings);

    laneView.setBeatsPerBar (ProjectSettingsKeys::readTimeSigNumerator (settings));

    // An unchanged position ends the tick here, so a standing transport causes no repaints.
    if (position == laneView.lastPlayPosition())
        return;

    laneView.playTo (position);

    if (laneView.isRolling())
    {
        // Follows playback by pages rather than row by row. With 20 bars and 8 visible rows
        // starting at 0, reaching bar 8 makes it the top row, and reaching bar 16 shows from 12,
        // the last full page. A bar above the view becomes the top row. Negative positions count
        // as bar 0.
        const auto bar = juce::jmax ((int) position, 0);
        auto first = laneView.firstVisibleBar();

        if (bar < first)
            first = bar;
        else if (bar >= first + laneGeometry.visibleBars)
            first = juce::jmin (bar, maxFirstBar());

        if (first != laneView.firstVisibleBar())
        {
            showFromBar (first);
            // Marking is enough, since the repaint at the end of the tick draws the new layer.
            painter.markLayerStale();
        }
    }

    repaint();
}

void TimelineDnD::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    const auto name = property.toString();

    // Matches by prefix, so any property whose name begins this way refreshes the layer. JUCE also
    // reports changes in child trees to this listener.
    if (name.startsWith ("solo") || name.startsWith ("mute"))
    {
        repaintLayer();
    }
}

//==============================================================================
void TimelineDnD::paint (juce::Graphics& g)
{
    painter.paint (g);
}

//==============================================================================
std::pair<int, int> TimelineDnD::pointAt (const juce::MouseEvent& e)
{
    // The stored pointer is what barUnderPointer() and the timer's band scrolling work from, so it
    // has to be updated on every event, even if the cell stays the same.
    laneView.pointTo (e.x, e.y);
    return { laneGeometry.columnAt (e.x), laneGeometry.rowAt (e.y) };
}

void TimelineDnD::mouseMove (const juce::MouseEvent& e)
{
    const auto [column, row] = pointAt (e);

    // While no button is down the press cell follows the pointer. mouseDrag leaves it alone, so
    // during a gesture it remains the cell where the button went down.
    if (column != laneView.pressColumn() || row != laneView.pressRow())
        laneView.pressAt (column, row);

    clipDrag.hover (column, row, e.y);
    markerStrip.hover (column, row, e.y);
}

void TimelineDnD::mouseDown (const juce::MouseEvent& e)
{
    const auto [column, row] = pointAt (e);
    laneView.pressAt (column, row);
    // Remembered so that mouseDrag stays with the gesture chosen at the press, whatever the later
    // events' modifiers say.
    laneView.setRightButtonDown (e.mods.isRightButtonDown());

    if (! laneView.isRightButtonDown() && (e.mods.isShiftDown() || e.mods.isCtrlDown()))
        return; // the selection is made at the release

    if (laneView.isRightButtonDown())
        laneSelection.beginRubberBand (column, row);
    else
        clipDrag.press (column, row, e.y);
}

void TimelineDnD::mouseDrag (const juce::MouseEvent& e)
{
    const auto [column, row] = pointAt (e);

    if (laneView.isRightButtonDown())
        laneSelection.extendRubberBand (column, row);
    else
        clipDrag.drag (e, column, row);
}

void TimelineDnD::mouseUp (const juce::MouseEvent& e)
{
    laneView.pointTo (e.x, e.y);

    // Comes before the press cell is looked at, so a band ends wherever it was begun.
    if (laneSelection.rubberBand().active)
    {
        laneSelection.releaseRubberBand();
        return;
    }

    // A drag taken up by the edge grace has its pressed bar above the view
    // (pressRow -1); its release still ends it.
    const auto pressColumn = laneView.pressColumn();

    if (pressColumn == -1 || (laneView.pressRow() == -1 && ! drag.isDragging()))
        return;

    // Column 0 holds the bar numbers, so lanes are one less than their column: column 3 is lane 2.
    // A click takes its lane from the press but its bar from the release.
    if (pressColumn == 0)
        markerStrip.release (e.x, laneView.barUnderPointer());
    else if (! drag.isDragging())
        laneSelection.clickOn (clipAt (laneView.barUnderPointer(), pressColumn - 1), e.mods);
    else
        clipDrag.release (e);
}

//==============================================================================
void TimelineDnD::clearSelection()
{
    laneSelection.clearSelection();
}

void TimelineDnD::selectAll()
{
    laneSelection.selectAll();
}

void TimelineDnD::setOnEdit (std::function<void()> callback)
{
    onEdit = std::move (callback);
}

void TimelineDnD::setOnWarningChanged (std::function<void()> callback)
{
    onWarningChanged = std::move (callback);
}

void TimelineDnD::setOnSelectionChanged (std::function<void()> callback)
{
    onSelectionChanged = std::move (callback);
}

void TimelineDnD::setOnSelectionCleared (std::function<void()> callback)
{
    onSelectionCleared = std::move (callback);
}

void TimelineDnD::setOnCuePicked (std::function<void (double)> callback)
{
    onCuePicked = std::move (callback);
}

void TimelineDnD::setOnTimelineChanged (std::function<void()> callback)
{
    onTimelineChanged = std::move (callback);
}

void TimelineDnD::repaintLayer()
{
    // Marked before the repaint, so that the next paint cannot reuse the old image.
    painter.markLayerStale();
    repaint();
}

//==============================================================================
void TimelineDnD::repaintOverlay()
{
    repaint();
}

void TimelineDnD::showResizeCursor (bool overEdge)
{
    setMouseCursor (overEdge ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
}

void TimelineDnD::rebuild (bool repaintLanes)
{
    updateWarnings (repaintLanes);
}

void TimelineDnD::timelineChanging()
{
    if (onTimelineChanged)
        onTimelineChanged();
}

void TimelineDnD::selectionChanged()
{
    if (onSelectionChanged)
        onSelectionChanged();
}

void TimelineDnD::selectionCleared()
{
    if (onSelectionCleared)
        onSelectionCleared();
}

bool TimelineDnD::takeDraggedOutClip()
{
    // The result says whether a callback was there to take the clip, not what the callback did
    // with it.
    if (! onEdit)
        return false;

    onEdit();
    return true;
}

void TimelineDnD::wheelFromGrid (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    mouseWheelMove (e, wheel);
}
