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
#include <limits>
#include <utility>

//==============================================================================
TimelineDnD::TimelineDnD (TsAudioProcessor& processorToUse)
    : context (processorToUse.getContext()),
      settings (processorToUse.getContext().settings),
      loopPlayer (processorToUse.loopPlayer),
      cells (context),
      drag (cells, settings),
      laneSelection (*this, drag, context),
      markerStrip (*this, markers, context),
      clipPainter (*this, drag, laneSelection, context),
      painter (*this, drag, laneSelection, context, markers, markerStrip, clipPainter),
      edits (*this, drag, laneSelection, context),
      clipDrag (*this, drag, laneSelection, edits),
      gridDrag (*this, drag, context, edits)
{
    setWantsKeyboardFocus (true);
    setOpaque (true);

    addAndMakeVisible (scrollbarV);
    const auto thickness = zet::Themes::getInstance().theme->getScrollbarStyle (0, 0).thickness;
    scrollbarV.setBounds (445, topMargin, juce::jmax (1, (int) std::ceil (thickness)),
                          roundAway ((float) visibleBars * rowPitch - gap));
    updateScrollbar();
    initializeScrollbarV();
    gridDrag.connect();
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
    return juce::jmax (barCount() - visibleBars, 0);
}

TimelineClip TimelineDnD::clipAt (int bar, int lane) const
{
    return cells.clipAt (bar, lane);
}

void TimelineDnD::cancelGestures() noexcept
{
    drag.reset();
    laneSelection.cancelRubberBand();
    markerStrip.leave();
}

//==============================================================================
void TimelineDnD::updateWarnings (bool repaintLanes)
{
    JUCE_ASSERT_MESSAGE_THREAD

    context.rebuildTimeline();

    const auto projectTempo = VarReader::readInt (settings, projectIdentifiers::bpm, 100, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max());
    TimelineWarning result;

    {
        const juce::ScopedLock sl (context.timelineLock);
        const auto& bars = context.barClips;
        cells.setBarCount (bars.size());

        if (firstVisibleBar > maxFirstBar())
            firstVisibleBar = maxFirstBar();

        firstVisibleBar = juce::jmax (0, firstVisibleBar);
        wheelPosition = (float) firstVisibleBar;

        if (laneSelection.hasFocus())
            laneSelection.refreshFrom (bars);

        result = TimelineWarningCheck::check (bars, context.timeline, projectTempo);
    }

    updateScrollbar();
    warning = result;

    if (warning.message != lastWarningMessage)
    {
        lastWarningMessage = warning.message;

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
    const auto rows = barCount() > 0 ? juce::jmax (barCount(), visibleBars) : visibleBars;
    scrollbarV.contentSize = (float) rows * rowPitch - gap;
    scrollbarV.viewSize = (float) visibleBars * rowPitch - gap;
    scrollbarV.scrollOffset = (float) firstVisibleBar * rowPitch;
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
    firstVisibleBar = bar;
    wheelPosition = (float) firstVisibleBar;
    scrollbarV.setScrollPosition ((float) firstVisibleBar * rowPitch, false);
}

void TimelineDnD::scrolledTo (float position)
{
    const auto bar = juce::jlimit (0, maxFirstBar(), roundAway (position / rowPitch));

    if (bar == firstVisibleBar)
        return;

    firstVisibleBar = bar;
    wheelPosition = (float) bar; // the wheel goes on from here
    scrollbarV.setScrollPosition ((float) firstVisibleBar * rowPitch, false);
    barUnderPointer = pressRow == -1 ? -1 : firstVisibleBar + pressRow;
    repaintLayer();
}

void TimelineDnD::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (wheel.deltaY == 0.0f || ! wheelEnabled || e.eventComponent != this)
        return;

    wheelPosition = juce::jlimit (0.0f, (float) maxFirstBar(), wheelPosition - wheel.deltaY * 16.0f);
    const auto bar = roundAway (wheelPosition);

    if (bar == firstVisibleBar)
        return;

    // While playing, the playing bar must stay in view.
    if (rolling && ! (playPosition - visibleBars <= bar && bar <= playPosition))
    {
        wheelPosition = (float) firstVisibleBar;
        return;
    }

    firstVisibleBar = bar;
    scrollbarV.setScrollPosition ((float) firstVisibleBar * rowPitch, false);
    barUnderPointer = pressRow == -1 ? -1 : firstVisibleBar + pressRow;
    repaintLayer();
}

//==============================================================================
void TimelineDnD::timerCallback()
{
    timelineActive = VarReader::readBool (settings, projectIdentifiers::timelineActive, true);

    if (! timelineActive)
        return;

    if (laneSelection.rubberBand().active)
    {
        if (pointerY < topMargin + (int) cellHeight && firstVisibleBar > 0)
        {
            showFromBar (firstVisibleBar - 1);
            laneSelection.scrollRubberBandTo (firstVisibleBar);
        }
        else if (pointerY > clipBottomLimit - (int) cellHeight && firstVisibleBar < maxFirstBar())
        {
            showFromBar (firstVisibleBar + 1);
            laneSelection.scrollRubberBandTo (firstVisibleBar + visibleBars - 1);
        }

        laneSelection.keepRubberBandIn (barCount());
        repaintLayer();
    }

    const auto transport = loopPlayer.getPublishedTransport();

    if (transport.followingHost != hostPlaying || transport.running != transportPlaying)
    {
        hostPlaying = transport.followingHost;
        transportPlaying = transport.running;
        rolling = hostPlaying || transportPlaying;
        repaintLayer();
    }

    auto position = transport.position / juce::jmax (1, beatsPerBar);

    if (VarReader::readBool (settings, projectIdentifiers::timelineStartActive, false) && position <= 0.0)
        position = ProjectSettingsKeys::readTimelineStart (settings);

    beatsPerBar = ProjectSettingsKeys::readTimeSigNumerator (settings);

    if (position == lastPlayPosition)
        return;

    lastPlayPosition = playPosition;
    playPosition = position;

    if (rolling)
    {
        const auto bar = juce::jmax ((int) position, 0);
        auto first = firstVisibleBar;

        if (bar < firstVisibleBar)
            first = bar;
        else if (bar >= firstVisibleBar + visibleBars)
            first = juce::jmin (bar, maxFirstBar());

        if (first != firstVisibleBar)
        {
            showFromBar (first);
            painter.markLayerStale();
        }
    }

    repaint();
}

void TimelineDnD::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    const auto name = property.toString();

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
    pointerX = e.x;
    pointerY = e.y;
    return { columnAt (e.x), rowAt (e.y) };
}

void TimelineDnD::pressAt (int column, int row)
{
    pressColumn = column;
    pressRow = row;
    barUnderPointer = row == -1 ? -1 : firstVisibleBar + row;
}

void TimelineDnD::mouseMove (const juce::MouseEvent& e)
{
    const auto [column, row] = pointAt (e);

    if (column != pressColumn || row != pressRow)
        pressAt (column, row);

    clipDrag.hover (column, row, e.y);
    markerStrip.hover (column, row, e.y);
}

void TimelineDnD::mouseDown (const juce::MouseEvent& e)
{
    const auto [column, row] = pointAt (e);
    pressAt (column, row);
    rightButtonDown = e.mods.isRightButtonDown();

    if (! rightButtonDown && (e.mods.isShiftDown() || e.mods.isCtrlDown()))
        return; // the selection is made at the release

    if (rightButtonDown)
        laneSelection.beginRubberBand (column, row);
    else
        clipDrag.press (column, row, e.y);
}

void TimelineDnD::mouseDrag (const juce::MouseEvent& e)
{
    const auto [column, row] = pointAt (e);

    if (rightButtonDown)
        laneSelection.extendRubberBand (column, row);
    else
        clipDrag.drag (e, column, row);
}

void TimelineDnD::mouseUp (const juce::MouseEvent& e)
{
    pointerX = e.x;
    pointerY = e.y;

    if (laneSelection.rubberBand().active)
    {
        laneSelection.releaseRubberBand();
        return;
    }

    // A drag taken up by the edge grace has its pressed bar above the view
    // (pressRow -1); its release still ends it.
    if (pressColumn == -1 || (pressRow == -1 && ! drag.isDragging()))
        return;

    if (pressColumn == 0)
        markerStrip.release (e.x, barUnderPointer);
    else if (! drag.isDragging())
        laneSelection.clickOn (clipAt (barUnderPointer, pressColumn - 1), e.mods);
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

void TimelineDnD::repaintLayer()
{
    painter.markLayerStale();
    repaint();
}
