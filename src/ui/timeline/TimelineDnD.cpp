#include "ui/timeline/TimelineDnD.h"

#include "engine/players/LoopPlayerProcessor.h"
#include "model/BoxAddress.h"
#include "model/BoxKeys.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/LaunchpadEvent.h"
#include "model/NamedColour.h"
#include "model/PlayerEvent.h"
#include "model/PlayerEventBus.h"
#include "model/ProjectSettingsKeys.h"
#include "model/TimelineText.h"
#include "model/VarReader.h"
#include "processor/TsAudioProcessor.h"
#include "resources/EmbeddedFonts.h"
#include "resources/MaterialIconGlyphs.h"
#include "zetgui/themes/Themes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace timelineDnD
{
namespace
{

const juce::Colour orange { 0xffffa500 };
constexpr float cornerRadius = 4.0f;
constexpr float previewOpacity = 0.75f;
constexpr int faultIcon = 16; // "Warning 2"
constexpr int maxIcon = 325;
constexpr int clickSlop = 2; // a press that moves no further is a click
constexpr int deleteColumnX = 20; // a drag released left of it deletes
constexpr int markerStripWidth = 17;
constexpr int edgeZone = 5; // the edge zones are edgeZone + 1 pixels high
constexpr int gridOffsetX = 608; // the grid lies left of and above the lanes
constexpr int gridOffsetY = 60;
constexpr int gridPreviewHidden = -60;
constexpr int gridPreviewHalf = 15;

/** Rounds halves away from zero. */
int roundAway (double value) noexcept
{
    return (int) std::lround (value);
}

/** Rounds halves to even (the drag offsets). */
int roundEven (double value) noexcept
{
    return (int) std::nearbyint (value);
}

const zet::Theme& currentTheme()
{
    return *zet::Themes::getInstance().theme;
}

bool sameClip (const TimelineClip& a, const TimelineClip& b) noexcept
{
    return a.slotId == b.slotId && a.startBar == b.startBar && a.lane == b.lane;
}

bool isClip (const TimelineClip& clip) noexcept
{
    return clip.active && clip.kind != TimelineClip::kindNone;
}

int shownIcon (const TimelineClip& clip) noexcept
{
    return clip.icon >= 0 && clip.icon <= maxIcon ? clip.icon : 0;
}

/** A path of a w x h rectangle whose top (or bottom) corners are square. */
juce::Path clipShape (float x, float y, float w, float h, bool squareTop, bool squareBottom)
{
    juce::Path path;
    path.addRoundedRectangle (x, y, w, h, cornerRadius, cornerRadius, ! squareTop, ! squareTop, ! squareBottom,
                              ! squareBottom);
    return path;
}

void drawLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Justification justification)
{
    g.setFont (EmbeddedFonts::robotoMediumFont().withHeight (9.0f));
    g.drawFittedText (text, area, justification, 3, 0.5f);
}
} // namespace
} // namespace timelineDnD

//==============================================================================
TimelineDnD::TimelineDnD (TsAudioProcessor& processorToUse)
    : context (processorToUse.getContext()),
      settings (processorToUse.getContext().settings),
      loopPlayer (processorToUse.loopPlayer)
{
    setWantsKeyboardFocus (true);
    setOpaque (true);

    addAndMakeVisible (scrollbarV);
    const auto thickness = zet::Themes::getInstance().theme->getScrollbarStyle (0, 0).thickness;
    scrollbarV.setBounds (445, topMargin, juce::jmax (1, (int) std::ceil (thickness)),
                          timelineDnD::roundAway ((float) visibleBars * rowPitch - gap));
    updateScrollbar();
    initializeScrollbarV();
    initLaunchpadDnD();
    settings.addListener (this);
}

TimelineDnD::~TimelineDnD()
{
    settings.removeListener (this);
    context.onGridDragStart = nullptr;
    context.onGridDragMove = nullptr;
    context.onGridDragEnd = nullptr;
    context.onGridMouseWheel = nullptr;
}

//==============================================================================
int TimelineDnD::columnX (int column) const noexcept
{
    return timelineDnD::roundAway ((float) column * (cellWidth + gap) + (float) leftMargin);
}

int TimelineDnD::rowY (int row) const noexcept
{
    return timelineDnD::roundAway ((float) row * (cellHeight + gap) + (float) topMargin);
}

int TimelineDnD::columnAt (int x) const noexcept
{
    for (int j = 0; j < columnCount; ++j)
        if (columnX (j) <= x && x <= timelineDnD::roundAway ((float) (j + 1) * cellWidth + (float) leftMargin + (float) j * gap + gap))
            return j;

    return -1;
}

int TimelineDnD::rowAt (int y) const noexcept
{
    for (int i = 0; i < visibleBars; ++i)
        if (rowY (i) <= y && y <= timelineDnD::roundAway ((float) (i + 1) * cellHeight + (float) topMargin + (float) i * gap + gap))
            return i;

    return -1;
}

int TimelineDnD::maxFirstBar() const noexcept
{
    return juce::jmax (barCount - visibleBars, 0);
}

int TimelineDnD::barsOf (const TimelineClip& clip) noexcept
{
    return juce::jmax (1, clip.endBar - clip.startBar + 1);
}

bool TimelineDnD::trackAudible (int lane) const noexcept
{
    return lane < 0 || lane >= (int) context.trackAudible.size() || context.trackAudible[(size_t) lane].load();
}

TimelineClip TimelineDnD::clipAt (int bar, int lane) const
{
    const juce::ScopedLock sl (context.timelineLock);

    if (bar >= 0 && bar < context.barClips.size() && lane >= 0)
    {
        const auto& entries = context.barClips.getReference (bar);

        if (lane < entries.size())
            return entries.getReference (lane);
    }

    return TimelineClip (bar, lane);
}

juce::Colour TimelineDnD::clipFill (const TimelineClip& clip, bool audible, const zet::Theme& theme) const noexcept
{
    if (! audible)
        return theme.clipMutedColor;

    // A colour number from outside the palette takes the default fill.
    if (clip.colour > 0 && clip.colour < numNamedColours)
        return juce::Colour ((juce::uint32) namedColourTable[(size_t) clip.colour].argb);

    return theme.clipColor;
}

//==============================================================================
void TimelineDnD::updateWarnings (bool repaintLanes)
{
    JUCE_ASSERT_MESSAGE_THREAD

    context.rebuildTimeline();

    const auto projectTempo = VarReader::readInt (settings, projectIdentifiers::bpm, 100, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max());
    bool overlap = false, faulty = false, several = false, mismatch = false;

    {
        const juce::ScopedLock sl (context.timelineLock);
        const auto& bars = context.barClips;
        barCount = bars.size();

        if (firstVisibleBar > maxFirstBar())
            firstVisibleBar = maxFirstBar();

        firstVisibleBar = juce::jmax (0, firstVisibleBar);
        wheelPosition = (float) firstVisibleBar;

        const auto refreshed = [&bars] (const TimelineClip& clip) {
            if (clip.startBar >= 0 && clip.startBar < bars.size() && clip.lane >= 0
                && clip.lane < bars.getReference (clip.startBar).size())
                return bars.getReference (clip.startBar).getReference (clip.lane);

            return clip;
        };

        if (hasFocus)
        {
            focusClip = refreshed (focusClip);

            for (auto& clip : selectedClips)
                clip = refreshed (clip);

            // The selection never holds empty cells (an undo may have emptied one).
            selectedClips.erase (std::remove_if (selectedClips.begin(), selectedClips.end(),
                                                 [] (const TimelineClip& c) { return ! timelineDnD::isClip (c); }),
                                 selectedClips.end());
        }

        // Box tempos, looked up once per box for the whole walk.
        std::vector<int> boxTempo ((size_t) BoxAddress::maxBoxId + 1, -1);
        int arrangementTempo = 0;

        for (const auto& entries : bars)
        {
            int barTempo = 0;

            for (const auto& clip : entries)
            {
                if (! clip.active)
                    continue;

                if (clip.error)
                {
                    faulty = true;
                    continue;
                }

                if (clip.kind == TimelineClip::kindSample)
                    continue;

                // A copy id stands for its source box.
                const auto boxId = clip.slotId > BoxAddress::maxBoxId ? (clip.slotId - 1) % BoxAddress::maxBoxId + 1
                                                                      : clip.slotId;

                if (boxId < 1)
                    continue;

                auto& tempo = boxTempo[(size_t) boxId];

                if (tempo < 0)
                    tempo = BoxKeys::getBpm (context.timeline.getBox (boxId));

                if (tempo == 0)
                    continue;

                mismatch = mismatch || tempo != projectTempo;

                if (barTempo == 0)
                    barTempo = tempo;
                else if (tempo != barTempo)
                    overlap = true;

                if (arrangementTempo == 0)
                    arrangementTempo = tempo;
                else if (tempo != arrangementTempo)
                    several = true;
            }
        }
    }

    updateScrollbar();

    TimelineWarning result;

    if (overlap)
        result = { false, false, true, "BPM Conflict: Overlapping Tempos", true };
    else if (faulty)
        result = { false, false, true, "Missing Samples", false };
    else if (several)
        result = { true, true, false, "Multiple Tempos Detected in Timeline", true };
    else if (mismatch)
        result = { true, true, false, "BPM Mismatch", false };

    warning = result;

    if (warning.message != lastWarningMessage)
    {
        lastWarningMessage = warning.message;

        if (onWarningChanged)
            onWarningChanged();
    }
    else if (repaintLanes)
    {
        cacheDirty = true;
        repaint();
    }
}

void TimelineDnD::updateScrollbar()
{
    // A short arrangement still fills the view: its content is one view long.
    const auto rows = barCount > 0 ? juce::jmax (barCount, visibleBars) : visibleBars;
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

void TimelineDnD::scrolledTo (float position)
{
    const auto bar = juce::jlimit (0, maxFirstBar(), timelineDnD::roundAway (position / rowPitch));

    if (bar == firstVisibleBar)
        return;

    firstVisibleBar = bar;
    wheelPosition = (float) bar; // the wheel goes on from here
    scrollbarV.setScrollPosition ((float) firstVisibleBar * rowPitch, false);
    barUnderPointer = pressRow == -1 ? -1 : firstVisibleBar + pressRow;
    cacheDirty = true;
    repaint();
}

void TimelineDnD::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (wheel.deltaY == 0.0f || ! wheelEnabled || e.eventComponent != this)
        return;

    wheelPosition = juce::jlimit (0.0f, (float) maxFirstBar(), wheelPosition - wheel.deltaY * 16.0f);
    const auto bar = timelineDnD::roundAway (wheelPosition);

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
    cacheDirty = true;
    repaint();
}

//==============================================================================
void TimelineDnD::timerCallback()
{
    timelineActive = VarReader::readBool (settings, projectIdentifiers::timelineActive, true);

    if (! timelineActive)
        return;

    if (rubberBandActive)
    {
        if (pointerY < topMargin + (int) cellHeight && firstVisibleBar > 0)
        {
            --firstVisibleBar;
            wheelPosition = (float) firstVisibleBar;
            scrollbarV.setScrollPosition ((float) firstVisibleBar * rowPitch, false);
            rubberBandEndBar = firstVisibleBar;
        }
        else if (pointerY > clipBottomLimit - (int) cellHeight && firstVisibleBar < maxFirstBar())
        {
            ++firstVisibleBar;
            wheelPosition = (float) firstVisibleBar;
            scrollbarV.setScrollPosition ((float) firstVisibleBar * rowPitch, false);
            rubberBandEndBar = firstVisibleBar + visibleBars - 1;
        }

        rubberBandEndBar = juce::jlimit (0, juce::jmax (0, barCount - 1), rubberBandEndBar);
        cacheDirty = true;
        repaint();
    }

    const auto transport = loopPlayer.getPublishedTransport();

    if (transport.followingHost != hostPlaying || transport.running != transportPlaying)
    {
        hostPlaying = transport.followingHost;
        transportPlaying = transport.running;
        rolling = hostPlaying || transportPlaying;
        cacheDirty = true;
        repaint();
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
            firstVisibleBar = first;
            wheelPosition = (float) firstVisibleBar;
            scrollbarV.setScrollPosition ((float) firstVisibleBar * rowPitch, false);
            cacheDirty = true;
        }
    }

    repaint();
}

void TimelineDnD::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    const auto name = property.toString();

    if (name.startsWith ("solo") || name.startsWith ("mute"))
    {
        cacheDirty = true;
        repaint();
    }
}

//==============================================================================
void TimelineDnD::paint (juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    const auto& theme = timelineDnD::currentTheme();

    if (theme.id != cachedThemeId)
    {
        cachedThemeId = theme.id;
        cacheDirty = true;
    }

    const auto interacting = dragging || draggingFromGrid || resizeMode != 0 || hoverStartHandle || hoverEndHandle;

    if (rolling && ! interacting)
    {
        const auto scale = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
        const auto width = juce::jmax (1, juce::roundToInt ((float) getWidth() * scale));
        const auto height = juce::jmax (1, juce::roundToInt ((float) getHeight() * scale));

        if (! cacheImage.isValid() || cacheImage.getWidth() != width || cacheImage.getHeight() != height || cacheDirty)
        {
            if (cacheImage.isValid() && cacheImage.getWidth() == width && cacheImage.getHeight() == height)
                cacheImage.clear (cacheImage.getBounds());
            else
                cacheImage = juce::Image (juce::Image::RGB, width, height, true);

            juce::Graphics cached (cacheImage);
            cached.addTransform (juce::AffineTransform::scale ((float) width / (float) getWidth(),
                                                               (float) height / (float) getHeight()));
            cached.fillAll (theme.timelineBackgroundColor);
            paintLanes (cached);
            cacheDirty = false;
        }

        // The cache is opaque (it holds the background too), so it replaces the fill.
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (cacheImage, getLocalBounds().toFloat());
    }
    else
    {
        g.fillAll (theme.timelineBackgroundColor);
        paintLanes (g);
    }

    paintOverlay (g);
}

void TimelineDnD::paintLanes (juce::Graphics& g)
{
    const auto& theme = timelineDnD::currentTheme();
    g.setFont (EmbeddedFonts::robotoMediumFont().withHeight (14.0f));

    const auto cellW = timelineDnD::roundAway (cellWidth);
    const auto cellH = timelineDnD::roundAway (cellHeight);

    // Drop zone of the clip being moved.
    const auto movingOne = dragging && ! draggingSelection && resizeMode == 0 && (dragDeltaX != 0 || dragDeltaY != 0);

    if (movingOne || draggingFromGrid)
    {
        g.setColour (theme.dropPreviewColor);

        if (draggedClip.kind == TimelineClip::kindSample)
            g.fillRoundedRectangle ((float) sampleDropZoneX, (float) dropZoneTop, (float) sampleDropZoneWidth,
                                    (float) dropZoneHeight, timelineDnD::cornerRadius);
        else if (draggedClip.kind == TimelineClip::kindLoop && draggedClip.group >= 1)
            g.fillRoundedRectangle ((float) loopDropZoneX, (float) dropZoneTop, (float) loopDropZoneWidth,
                                    (float) dropZoneHeight, timelineDnD::cornerRadius);
    }

    // Cells.
    g.setColour (theme.getBackgroundColor (0));

    for (int i = 0; i < visibleBars; ++i)
        for (int j = 0; j < columnCount; ++j)
            g.fillRoundedRectangle ((float) columnX (j), (float) rowY (i), cellWidth, cellHeight, timelineDnD::cornerRadius);

    // Bar numbers.
    g.setColour (theme.textColor);
    g.setFont (EmbeddedFonts::robotoMediumFont().withHeight (15.0f));

    for (int i = 0; i < visibleBars; ++i)
        g.drawText (juce::String (firstVisibleBar + i + 1), columnX (0), rowY (i), cellW, cellH,
                    juce::Justification::centred, true);

    // Selection outlines.
    if (hasFocus)
    {
        g.setColour (timelineDnD::orange);

        if (selectedClips.empty())
            paintSelectionOutline (g, focusClip);
        else
            for (const auto& clip : selectedClips)
                paintSelectionOutline (g, clip);
    }

    // Drop target.
    if ((dragging || draggingFromGrid) && resizeMode == 0 && dropTargetVisible)
    {
        g.setColour (dropValid ? theme.dropAllowedColor : theme.errorColor);

        if (! draggingSelection)
        {
            g.fillRoundedRectangle (dropTarget.toFloat(), timelineDnD::cornerRadius);
        }
        else
        {
            for (const auto& clip : selectedClips)
            {
                const auto n = clip.endBar - clip.startBar;
                g.fillRoundedRectangle ((float) timelineDnD::roundAway ((float) (clip.lane + selectionLaneOffset + 1) * (cellWidth + gap) + (float) leftMargin),
                                        (float) rowY (clip.startBar - firstVisibleBar + selectionBarOffset), (float) cellW,
                                        (float) timelineDnD::roundAway ((float) (n + 1) * cellHeight + (float) n * gap),
                                        timelineDnD::cornerRadius);
            }
        }
    }

    // Clips: the visible rows are copied under the lock, then drawn without it.
    std::vector<TimelineBar> rows ((size_t) visibleBars);

    {
        const juce::ScopedLock sl (context.timelineLock);

        for (int i = 0; i < visibleBars; ++i)
        {
            const auto b = firstVisibleBar + i;

            if (b >= 0 && b < barCount && b < context.barClips.size())
                rows[(size_t) i] = context.barClips.getReference (b);
        }
    }

    for (int i = 0; i < visibleBars; ++i)
    {
        const auto b = firstVisibleBar + i;
        const auto& entries = rows[(size_t) i];

        for (int j = 1; j < columnCount && j - 1 < entries.size(); ++j)
        {
            const auto& clip = entries.getReference (j - 1);

            if (! clip.active)
                continue;

            if (dragging && clip.startBar == dragStartBar && clip.lane == draggedClip.lane)
                continue;

            if (draggingSelection && (dragDeltaX != 0 || dragDeltaY != 0) && indexOfSelected (clip) >= 0)
                continue;

            const auto audible = trackAudible (j - 1);

            if (clip.kind == TimelineClip::kindLoop)
            {
                if (clip.startBar == b || (i == 0 && clip.startBar < b))
                    paintLoopClip (g, columnX (j), rowY (i), clip, b, b, audible, false);
            }
            else if (clip.kind == TimelineClip::kindSample)
            {
                paintSampleClip (g, columnX (j), rowY (i), clip, audible, false);
            }
        }
    }

    // Markers.
    if (timelineActive || ! rolling)
    {
        const auto spanX = (float) leftMargin + columnPitch - 2.0f;
        const auto spanWidth = columnPitch * 12.0f - gap + 4.0f;
        const float dashes[] = { 2.0f, 2.0f };

        startMarkerOn = VarReader::readBool (settings, projectIdentifiers::timelineStartActive, false);

        if (startMarkerOn)
        {
            startMarkerBar = (float) ProjectSettingsKeys::readTimelineStart (settings);
            startMarkerVisible = (float) firstVisibleBar <= startMarkerBar;

            if (startMarkerVisible)
            {
                const auto rowsAbove = startMarkerBar - (float) firstVisibleBar;
                g.setColour (theme.timelineOutsideColor);
                g.fillRect (spanX, (float) topMargin - 2.0f, spanWidth, rowsAbove * columnPitch + 2.0f);
                const auto y = rowsAbove * 33.0f + (float) topMargin;
                g.setColour (theme.timelineEndColor);
                g.drawDashedLine ({ spanX, y, spanX + spanWidth, y }, dashes, 2, 1.0f);
            }
        }

        endMarkerOn = VarReader::readBool (settings, projectIdentifiers::timelineEndActive, false);

        if (endMarkerOn)
        {
            endMarkerBar = (float) ProjectSettingsKeys::readTimelineEnd (settings);
            endMarkerVisible = endMarkerBar < (float) (firstVisibleBar + 16);

            if (endMarkerVisible)
            {
                const auto y = (endMarkerBar - (float) firstVisibleBar) * 33.0f + (float) topMargin;
                g.setColour (theme.timelineOutsideColor);
                g.fillRect (spanX, y, spanWidth, ((float) barCount - endMarkerBar) * 33.0f - gap);
                g.setColour (theme.timelineEndColor);
                g.drawDashedLine ({ spanX, y, spanX + spanWidth, y }, dashes, 2, 1.0f);
            }
        }

        g.setColour (timelineDnD::orange);

        if (startMarkerOn && startMarkerVisible)
        {
            const auto y = (float) timelineDnD::roundAway ((startMarkerBar - (float) firstVisibleBar) * 33.0f + (float) topMargin);
            juce::Path handle;
            handle.addTriangle ((float) leftMargin, y, (float) leftMargin + 10.0f, y, (float) leftMargin, y + 10.0f);
            g.fillPath (handle);
        }

        if (endMarkerOn && endMarkerVisible)
        {
            const auto y = (float) timelineDnD::roundAway ((endMarkerBar - (float) firstVisibleBar) * 33.0f + (float) topMargin - gap);
            juce::Path handle;
            handle.addTriangle ((float) leftMargin, y, (float) leftMargin + 10.0f, y, (float) leftMargin, y - 10.0f);
            g.fillPath (handle);
        }
    }
}

void TimelineDnD::paintSelectionOutline (juce::Graphics& g, const TimelineClip& clip)
{
    const auto top = juce::jmax (timelineDnD::roundAway ((float) (clip.startBar - firstVisibleBar) * (cellHeight + gap) + (float) topMargin - 2.0f),
                                 clipTopLimit);
    const auto bottom = juce::jmin (timelineDnD::roundAway ((float) (clip.endBar - firstVisibleBar + 1) * cellHeight + (float) topMargin
                                                            + (float) (clip.endBar - firstVisibleBar) * gap + 2.0f),
                                    clipBottomLimit);

    if ((float) (bottom - top) <= cellHeight)
        return;

    const auto x = timelineDnD::roundAway ((float) (clip.lane + 1) * (cellWidth + gap) - 2.0f + (float) leftMargin);
    const auto width = timelineDnD::roundAway (cellWidth + 4);
    const auto startsAbove = clip.startBar < firstVisibleBar;
    const auto endsBelow = ! startsAbove && clip.endBar > firstVisibleBar + 15;

    const auto outline = timelineDnD::clipShape ((float) x, (float) top, (float) width, (float) (bottom - top), startsAbove,
                                                 endsBelow);
    g.strokePath (outline, juce::PathStrokeType (2.0f));
}

void TimelineDnD::paintLoopClip (juce::Graphics& g, int x, int y, const TimelineClip& clip, int cellBar, int bar,
                                 bool audible, bool preview)
{
    const auto& theme = timelineDnD::currentTheme();
    int n = 0;

    if (! preview)
    {
        n = juce::jmin (clip.endBar, firstVisibleBar + visibleBars - 1) - bar + 1;
    }
    else
    {
        if (overDeleteColumn)
            return;

        n = clip.endBar - clip.startBar + 1;
        x = timelineDnD::roundAway (gap + (float) x);

        if (resizeMode == 0 && dragging)
        {
            x = juce::jlimit (0, 275, x + dragDeltaX);
            y = timelineDnD::roundAway ((float) y + (float) dragDeltaY);
        }
        else if (resizeMode == 0)
        {
            if (x > 273)
                x = 275;

            y = juce::jlimit (5, 500, y);
        }
        else
        {
            const auto scrolled = firstVisibleBar - dragStartScroll;
            y = timelineDnD::roundAway ((float) y - (float) scrolled * rowPitch);
            auto d = timelineDnD::roundAway ((float) dragDeltaY / rowPitch) + scrolled;

            if (resizeMode == 1)
            {
                d = juce::jmax (d, -resizeLimit);
                const auto shift = n - d > 0 ? -d : 1 - n;
                n += shift;
                y = timelineDnD::roundAway ((float) y - (float) shift * rowPitch);
            }
            else
            {
                d = juce::jmin (d, resizeLimit);

                if (d + n < 1)
                    d = 1 - n;

                n += d;
            }
        }
    }

    if (n < 1)
        return;

    const auto fill = clipFill (clip, audible, theme);
    const auto fadedPreview = preview && resizeMode == 0;
    g.setColour (fadedPreview ? fill.withMultipliedAlpha (timelineDnD::previewOpacity) : fill);

    const auto h = (float) timelineDnD::roundAway ((float) (n - 1) * gap + (float) n * cellHeight);
    const auto w = cellWidth;
    const auto startsAbove = ! preview && clip.startBar < firstVisibleBar;
    const auto endsBelow = ! preview && ! startsAbove && clip.endBar > firstVisibleBar + visibleBars - 1;
    g.fillPath (timelineDnD::clipShape ((float) x, (float) y, w, h, startsAbove, endsBelow));

    const auto icon = timelineDnD::shownIcon (clip);
    const auto cellW = timelineDnD::roundAway (cellWidth);
    const auto cellH = timelineDnD::roundAway (cellHeight);
    g.setColour (theme.clipTextColor);

    if (cellBar == bar)
    {
        drawIcon (g, icon, (float) x + 4.0f, (float) y + 4.0f, cellWidth - 8.0f, cellWidth - 8.0f);

        if (icon != 0 && n > 1)
            timelineDnD::drawLabel (g, clip.label, { x, y + cellH, cellW, cellH }, juce::Justification::centredTop);

        if (clip.error)
        {
            g.setColour (theme.warningColor);
            drawIcon (g, timelineDnD::faultIcon, (float) x + cellWidth - 12.0f, (float) y + 2.0f, 10.0f, 10.0f);
            g.setColour (theme.clipTextColor);
        }
    }

    if (icon == 0 && cellBar == bar)
        timelineDnD::drawLabel (g, clip.label, { x, y, cellW, cellH }, juce::Justification::centred);
    else if (icon != 0 && clip.startBar == bar - 1)
        timelineDnD::drawLabel (g, clip.label, { x, y, cellW, cellH }, juce::Justification::centredTop);

    // Where the audio of a one-shot box ends while its clip goes on.
    const auto offset = juce::jmax (firstVisibleBar - clip.startBar, 0);

    if (! clip.loop && clip.lengthBars <= offset + n)
    {
        // The glyph takes the default clip colour; on a clip filled with that
        // colour it takes the clip content colour so that it stays visible.
        const auto glyphColour = fill == theme.clipColor ? theme.clipTextColor : theme.clipColor;
        g.setColour (glyphColour);
        g.setFont (EmbeddedFonts::materialIconsFont().withHeight (12.0f));
        g.drawText (juce::String::charToString ((juce::juce_wchar) 0xe8e4), x,
                    timelineDnD::roundAway ((float) (clip.lengthBars - offset) * rowPitch + (float) y - 13.0f),
                    timelineDnD::roundAway (cellWidth - 1.0f), 12, juce::Justification::bottomRight, false);
    }
}

void TimelineDnD::paintSampleClip (juce::Graphics& g, int x, int y, const TimelineClip& clip, bool audible, bool preview)
{
    const auto& theme = timelineDnD::currentTheme();

    if (preview)
    {
        if (overDeleteColumn)
            return;

        if (dragging)
        {
            x = juce::jlimit (0, 406, x + dragDeltaX);
            y = juce::jmin (y + dragDeltaY, 500);

            if (y <= 4)
                y = 5;
        }
        else
        {
            if (x > 405)
                x = 406;

            y = juce::jlimit (5, 500, y);
        }
    }

    const auto fill = clipFill (clip, audible, theme);
    g.setColour (preview ? fill.withMultipliedAlpha (timelineDnD::previewOpacity) : fill);
    g.fillRoundedRectangle ((float) x, (float) y, 30.0f, 30.0f, timelineDnD::cornerRadius);

    g.setColour (theme.clipTextColor);
    const auto icon = timelineDnD::shownIcon (clip);

    if (icon == 0)
        timelineDnD::drawLabel (g, clip.label, { x, y, timelineDnD::roundAway (cellWidth), timelineDnD::roundAway (cellHeight) },
                                juce::Justification::centred);
    else
        drawIcon (g, icon, (float) x + 4.0f, (float) y + 4.0f, cellWidth - 8.0f, cellWidth - 8.0f);

    if (clip.error)
    {
        g.setColour (theme.warningColor);
        drawIcon (g, timelineDnD::faultIcon, (float) x + cellWidth - 12.0f, (float) y + 2.0f, 10.0f, 10.0f);
    }
}

void TimelineDnD::paintOverlay (juce::Graphics& g)
{
    const auto& theme = timelineDnD::currentTheme();

    if (dragging)
    {
        if (! draggingSelection)
        {
            const auto& clip = draggedClip;
            const auto x = timelineDnD::roundAway ((float) (clip.lane + 1) * cellWidth + (float) leftMargin + (float) clip.lane * gap);
            const auto k = clip.startBar - dragStartScroll;
            const auto y = timelineDnD::roundAway (cellHeight * (float) k + (float) topMargin + gap * (float) k);
            const auto audible = trackAudible (clip.lane);

            if (clip.kind == TimelineClip::kindLoop)
                paintLoopClip (g, x, y, clip, draggedClipBar, clip.startBar, audible, true);
            else if (clip.kind == TimelineClip::kindSample)
                paintSampleClip (g, x, y, clip, audible, true);
        }
        else if (! overDeleteColumn)
        {
            for (const auto& clip : selectedClips)
            {
                const auto x = juce::jlimit (0, 450, columnX (clip.lane + 1) + dragDeltaX);
                const auto y = rowY (clip.startBar - dragStartScroll) + dragDeltaY;
                const auto fill = clipFill (clip, trackAudible (clip.lane), theme);
                const auto icon = timelineDnD::shownIcon (clip);
                g.setColour (fill.withMultipliedAlpha (timelineDnD::previewOpacity));

                if (clip.kind == TimelineClip::kindLoop)
                {
                    const auto n = clip.endBar - clip.startBar;
                    g.fillRoundedRectangle ((float) x + gap, (float) y, cellWidth,
                                            (float) timelineDnD::roundAway ((float) (n + 1) * cellHeight + (float) n * gap),
                                            timelineDnD::cornerRadius);
                    g.setColour (theme.clipTextColor);

                    if (icon != 0)
                        drawIcon (g, icon, (float) x + gap + 4.0f, (float) y + 4.0f, cellWidth - 8.0f, cellWidth - 8.0f);
                }
                else
                {
                    g.fillRoundedRectangle ((float) x, (float) y, 30.0f, 30.0f, timelineDnD::cornerRadius);
                    g.setColour (theme.clipTextColor);

                    if (icon != 0)
                        drawIcon (g, icon, (float) x + 4.0f, (float) y + 4.0f, cellWidth - 8.0f, cellWidth - 8.0f);
                }
            }
        }
    }

    if (draggingFromGrid)
    {
        if (draggedClip.kind == TimelineClip::kindLoop)
            paintLoopClip (g, pointerX, pointerY, draggedClip, 0, 0, true, true);
        else if (draggedClip.kind == TimelineClip::kindSample)
            paintSampleClip (g, pointerX, pointerY, draggedClip, true, true);
    }

    if (timelineActive)
    {
        const auto y = topMargin + timelineDnD::roundAway ((playPosition - firstVisibleBar) * barPitch);

        if (topMargin <= y && y <= lanesHeight)
        {
            g.setColour (timelineDnD::orange);
            juce::Path head;
            head.addTriangle (4.0f, (float) y - 3.0f, 10.0f, (float) y, 4.0f, (float) y + 3.0f);
            g.fillPath (head);
            g.fillRect (4.0f, (float) y, 431.0f, 1.0f);
        }
    }

    if (rubberBandActive)
    {
        const auto bar1 = juce::jmin (rubberBandStartBar, rubberBandEndBar);
        const auto bar2 = juce::jmax (rubberBandStartBar, rubberBandEndBar);
        const auto lane1 = juce::jmin (rubberBandStartLane, rubberBandEndLane);
        const auto lane2 = juce::jmax (rubberBandStartLane, rubberBandEndLane);
        const auto firstRow = juce::jmax (bar1 - firstVisibleBar, 0);
        const auto lastRow = juce::jmin (bar2 - firstVisibleBar, visibleBars - 1);

        if (firstRow <= lastRow)
        {
            const auto left = (float) columnX (lane1 + 1);
            const auto right = (float) columnX (lane2 + 1) + cellWidth;
            const auto top = (float) rowY (firstRow);
            const auto bottom = (float) rowY (lastRow) + cellHeight;
            const juce::Rectangle<float> band (left, top, right - left, bottom - top);
            g.setColour (timelineDnD::orange.withAlpha ((juce::uint8) 0x33));
            g.fillRoundedRectangle (band, timelineDnD::cornerRadius);
            g.setColour (timelineDnD::orange.withAlpha ((juce::uint8) 0x99));
            g.drawRoundedRectangle (band, timelineDnD::cornerRadius, 1.5f);
        }
    }
}

//==============================================================================
void TimelineDnD::mouseMove (const juce::MouseEvent& e)
{
    pointerX = e.x;
    pointerY = e.y;

    const auto column = columnAt (e.x);
    const auto row = rowAt (e.y);

    if (column != pressColumn || row != pressRow)
    {
        pressColumn = column;
        pressRow = row;
        barUnderPointer = row == -1 ? -1 : firstVisibleBar + row;
    }

    // The edge zones of loop clips: the top of the first bar, the bottom of the last.
    int mode = 0;

    if (column >= 1 && column <= 8 && row >= 0)
    {
        const auto bar = firstVisibleBar + row;
        const auto clip = clipAt (bar, column - 1);

        if (timelineDnD::isClip (clip) && (bar == clip.startBar || bar == clip.endBar))
        {
            const auto top = rowY (row);
            const auto bottom = timelineDnD::roundAway ((float) (row + 1) * cellHeight + (float) topMargin + (float) row * gap);

            if (bar == clip.startBar && top <= e.y && e.y <= top + timelineDnD::edgeZone)
                mode = 1;
            else if ((bar == clip.endBar || clip.startBar == clip.endBar) && bottom - timelineDnD::edgeZone <= e.y
                     && e.y <= bottom)
                mode = 2;
        }
    }

    if (mode != resizeMode)
    {
        setMouseCursor (mode != 0 ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
        resizeMode = mode;
    }

    // The marker handles of the bar-number column.
    if (column == 0 && row >= 0)
    {
        const auto offset = timelineDnD::roundAway ((float) (e.y - topMargin) - rowPitch * (float) row);
        hoverStartHandle = offset < 15;
        hoverEndHandle = offset > 16;

        if (startMarkerOn && (float) barUnderPointer < startMarkerBar)
        {
            hoverStartHandle = true;
            hoverEndHandle = false;
        }

        if (endMarkerOn && endMarkerBar <= (float) barUnderPointer)
        {
            hoverEndHandle = true;
            hoverStartHandle = false;
        }
    }
    else
    {
        hoverStartHandle = false;
        hoverEndHandle = false;
    }
}

void TimelineDnD::mouseDown (const juce::MouseEvent& e)
{
    pointerX = e.x;
    pointerY = e.y;

    const auto column = columnAt (e.x);
    const auto row = rowAt (e.y);
    pressColumn = column;
    pressRow = row;
    barUnderPointer = row == -1 ? -1 : firstVisibleBar + row;
    rightButtonDown = e.mods.isRightButtonDown();

    if (! rightButtonDown && (e.mods.isShiftDown() || e.mods.isCtrlDown()))
        return; // the selection is made at the release

    if (rightButtonDown)
    {
        if (column >= 1 && row >= 0)
        {
            rubberBandActive = true;
            rubberBandStartBar = rubberBandEndBar = barUnderPointer;
            rubberBandStartLane = rubberBandEndLane = column - 1;
        }

        return;
    }

    if (row == -1 || column == -1)
    {
        edgeGrace (column, e.y);
        return;
    }

    draggedClip = clipAt (barUnderPointer, column - 1);
    draggedClipBar = barUnderPointer;
    dragStartBar = draggedClip.startBar;

    if (! timelineDnD::isClip (draggedClip))
        return;

    // A press on an edge resizes that clip, also inside a selection.
    if (selectedClips.size() >= 2 && indexOfSelected (draggedClip) >= 0 && resizeMode == 0)
    {
        dragging = draggingSelection = true;
        dragStartScroll = firstVisibleBar;
        cacheDirty = true;
        repaint();
        return;
    }

    dragging = true;
    dragStartScroll = firstVisibleBar;
    loopDropZoneX = timelineDnD::roundAway ((cellWidth + gap) * (float) draggedClip.group + (float) leftMargin - gap);

    if (resizeMode != 0)
    {
        const auto lane = draggedClip.lane;
        resizeLimit = 0;

        if (resizeMode == 1)
        {
            for (int b = dragStartBar - 1; b >= 0 && ! clipAt (b, lane).active; --b)
                ++resizeLimit;
        }
        else
        {
            for (int b = draggedClip.endBar + 1; b < barCount && ! clipAt (b, lane).active; ++b)
                ++resizeLimit;
        }

        // A one-shot loop clip never grows beyond its box's length.
        const auto n = barsOf (draggedClip);

        if (! draggedClip.loop && n + resizeLimit > draggedClip.lengthBars)
            resizeLimit = draggedClip.lengthBars - n;
    }

    cacheDirty = true;
    repaint();
}

void TimelineDnD::edgeGrace (int column, int y)
{
    if (column < 1)
        return;

    const auto barAt = [this] (int pointY) {
        const auto r = rowAt (pointY);
        return firstVisibleBar + (r == -1 ? -1 : r);
    };

    const auto upperBar = barAt (y - timelineDnD::roundAway (gap));
    const auto lowerBar = barAt (y + timelineDnD::roundAway (gap));

    if (upperBar == -1 || lowerBar == -1)
        return;

    const auto upper = clipAt (upperBar, column - 1);
    const auto lower = clipAt (lowerBar, column - 1);

    if (upper.kind != TimelineClip::kindLoop || lower.kind != TimelineClip::kindLoop || ! upper.active || ! lower.active
        || upper.startBar != lower.startBar || upper.endBar != lower.endBar)
        return;

    barUnderPointer = upperBar;
    pressRow = upperBar - firstVisibleBar;
    draggedClip = upper;
    draggedClipBar = upperBar;
    dragStartBar = upper.startBar;
    dragging = true;
    dragStartScroll = firstVisibleBar;
    loopDropZoneX = timelineDnD::roundAway ((cellWidth + gap) * (float) draggedClip.group + (float) leftMargin - gap);
    cacheDirty = true;
    repaint();
}

void TimelineDnD::mouseDrag (const juce::MouseEvent& e)
{
    pointerX = e.x;
    pointerY = e.y;

    const auto column = columnAt (e.x);
    const auto row = rowAt (e.y);

    if (rightButtonDown)
    {
        if (rubberBandActive && row >= 0 && column >= 1)
        {
            rubberBandEndBar = firstVisibleBar + row;
            rubberBandEndLane = column - 1;
            repaint();
        }

        return;
    }

    if (! dragging)
        return;

    dragDeltaX = timelineDnD::roundEven (e.position.x - e.mouseDownPosition.x);
    dragDeltaY = timelineDnD::roundEven (e.position.y - e.mouseDownPosition.y);

    if (hasFocus && (std::abs (dragDeltaX) > timelineDnD::clickSlop || std::abs (dragDeltaY) > timelineDnD::clickSlop))
        hasFocus = false;

    overDeleteColumn = e.x < timelineDnD::deleteColumnX;

    if (row == -1 || column == -1)
    {
        // Outside the lanes nothing is placed: the target goes until the pointer returns.
        dropValid = false;
        dropTargetVisible = false;
        repaint();
        return;
    }

    const auto n = barsOf (draggedClip);
    dropLane = column - 1;
    dropBar = dragStartBar + (firstVisibleBar + row) - (dragStartScroll + pressRow);
    dropTarget = { columnX (column), timelineDnD::roundAway ((float) (dropBar - firstVisibleBar) * (cellHeight + gap) + (float) topMargin),
                   timelineDnD::roundAway (cellWidth), timelineDnD::roundAway ((float) n * cellHeight + (float) (n - 1) * gap) };

    if (draggingSelection)
    {
        selectionBarOffset = dropBar - dragStartBar;
        selectionLaneOffset = dropLane - draggedClip.lane;
        dropValid = dropTargetVisible = canDropSelection();
    }
    else
    {
        dropValid = canDrop();
        dropTargetVisible = laneAcceptsDraggedClip();
    }

    repaint();
}

void TimelineDnD::mouseUp (const juce::MouseEvent& e)
{
    pointerX = e.x;
    pointerY = e.y;

    if (rubberBandActive)
    {
        releaseRubberBand();
        return;
    }

    // A drag taken up by the edge grace has its pressed bar above the view
    // (pressRow -1); its release still ends it.
    if (pressColumn == -1 || (pressRow == -1 && ! dragging))
        return;

    if (pressColumn == 0)
    {
        if (e.x < timelineDnD::markerStripWidth)
            releaseMarkerStrip (barUnderPointer);
        else
            releaseCueStrip (barUnderPointer);

        return;
    }

    if (! dragging)
    {
        const auto clip = clipAt (barUnderPointer, pressColumn - 1);

        if (! e.mods.isShiftDown() || selectedClips.empty())
            selectClip (clip, e.mods.isCtrlDown());
        else
            extendSelection (clip);

        return;
    }

    releaseDrag (e);
}

void TimelineDnD::releaseMarkerStrip (int bar)
{
    if (hoverStartHandle)
    {
        if (bar == 0)
        {
            settings.setProperty (projectIdentifiers::timelineStartActive, false, nullptr);
        }
        else if (! startMarkerOn)
        {
            settings.setProperty (projectIdentifiers::timelineStartActive, true, nullptr);
            settings.setProperty (projectIdentifiers::timelineStart, bar, nullptr);
        }
        else if ((int) startMarkerBar == bar)
        {
            settings.setProperty (projectIdentifiers::timelineStartActive, false, nullptr);
        }
        else
        {
            settings.setProperty (projectIdentifiers::timelineStart, bar, nullptr);
        }
    }
    else if (hoverEndHandle)
    {
        if (bar == barCount - 1)
        {
            settings.setProperty (projectIdentifiers::timelineEndActive, false, nullptr);
        }
        else if (! endMarkerOn)
        {
            settings.setProperty (projectIdentifiers::timelineEndActive, true, nullptr);
            settings.setProperty (projectIdentifiers::timelineEnd, bar + 1, nullptr);
        }
        else if ((int) endMarkerBar == bar + 1)
        {
            settings.setProperty (projectIdentifiers::timelineEndActive, false, nullptr);
        }
        else
        {
            settings.setProperty (projectIdentifiers::timelineEnd, bar + 1, nullptr);
        }
    }

    cacheDirty = true;
    repaint();
}

void TimelineDnD::releaseCueStrip (int bar)
{
    if (transportPlaying)
    {
        // The own transport runs: stop, move the start, start again from there.
        PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);
        settings.setProperty (projectIdentifiers::timelineTempStartActive, true, nullptr);
        settings.setProperty (projectIdentifiers::timelineTempStart, bar, nullptr);
        PlayerEventBus::emit (PlayerEvent::play, 1, 0, 0, 0);
    }
    else if (! rolling)
    {
        playPosition = bar;
        settings.setProperty (projectIdentifiers::timelineTempStartActive, true, nullptr);
        settings.setProperty (projectIdentifiers::timelineTempStart, (double) bar, nullptr);

        if (onCuePicked)
            onCuePicked ((double) bar);

        repaint();
    }
}

void TimelineDnD::releaseDrag (const juce::MouseEvent& e)
{
    const auto movedSelection = draggingSelection;
    dragging = false;
    draggingSelection = false;

    if (resizeMode == 0)
    {
        const auto isClick = std::abs (dragDeltaX) <= timelineDnD::clickSlop && std::abs (dragDeltaY) <= timelineDnD::clickSlop;

        if (overDeleteColumn && onEdit)
        {
            onEdit();
            overDeleteColumn = false;
        }
        else if (isClick)
        {
            if (! movedSelection)
            {
                const auto clip = draggedClip;

                if (! e.mods.isShiftDown() || selectedClips.empty())
                    selectClip (clip, e.mods.isCtrlDown());
                else
                    extendSelection (clip);
            }
        }
        else if (dropValid)
        {
            if (! movedSelection)
            {
                clearSelection();
                dropDraggedClip();
            }
            else
            {
                dropSelectedClips();
            }
        }

        dragDeltaX = dragDeltaY = 0;
        selectionBarOffset = selectionLaneOffset = 0;
        draggedClip = TimelineClip();

        if (! selectedClips.empty())
            hasFocus = true;

        cacheDirty = true;
        repaint();
    }
    else
    {
        // A resize inside a selection keeps the selection, which the rebuild refreshes.
        if (! selectedClips.empty())
            hasFocus = true;

        applyResize();
        resizeMode = 0;
    }

    overDeleteColumn = false;
    dropValid = false;
}

void TimelineDnD::releaseRubberBand()
{
    rubberBandActive = false;
    selectRectangle (juce::jmin (rubberBandStartBar, rubberBandEndBar), juce::jmax (rubberBandStartBar, rubberBandEndBar),
                     juce::jmin (rubberBandStartLane, rubberBandEndLane), juce::jmax (rubberBandStartLane, rubberBandEndLane));
    finishRectangleSelection();
}

void TimelineDnD::selectRectangle (int bar1, int bar2, int lane1, int lane2)
{
    selectedClips.clear();
    const auto lastBar = juce::jmin (bar2, barCount - 1);

    const juce::ScopedLock sl (context.timelineLock);

    for (int b = juce::jmax (0, bar1); b <= lastBar; ++b)
    {
        for (int lane = juce::jmax (0, lane1); lane <= lane2; ++lane)
        {
            const auto clip = clipAt (b, lane);

            if (! timelineDnD::isClip (clip))
                continue;

            const auto taken = std::any_of (selectedClips.begin(), selectedClips.end(), [&clip] (const TimelineClip& c) {
                return c.startBar == clip.startBar && c.lane == clip.lane;
            });

            if (! taken)
                selectedClips.push_back (clip);
        }
    }
}

void TimelineDnD::finishRectangleSelection()
{
    if (selectedClips.empty())
    {
        clearSelection();
    }
    else
    {
        hasFocus = true;
        focusClip = selectedClips.back();

        if (selectedClips.size() == 1)
            showClipOnGrid (selectedClips.front());
        else
            gridHighlightOff();

        if (onSelectionChanged)
            onSelectionChanged();
    }

    cacheDirty = true;
    repaint();
}

//==============================================================================
void TimelineDnD::selectClip (const TimelineClip& clip, bool toggle)
{
    if (! toggle || clip.kind == TimelineClip::kindNone)
    {
        selectedClips.clear();

        const auto focused = focusClip.kind == TimelineClip::kindNone
                               ? focusClip.startBar == clip.startBar && focusClip.lane == clip.lane
                               : timelineDnD::sameClip (focusClip, clip);

        if (hasFocus && focused)
        {
            clearSelection(); // a second click on the focused cell removes the focus
            return;
        }

        hasFocus = true;
        auto chosen = clip;
        const auto column = columnAt (pointerX);
        const auto row = rowAt (pointerY);

        if (column != pressColumn || row != pressRow)
        {
            if (row == -1)
                return;

            chosen = clipAt (firstVisibleBar + row, column - 1);
        }

        focusClip = chosen;

        if (chosen.kind != TimelineClip::kindNone)
            selectedClips.push_back (chosen);

        if (chosen.slotId == 0)
            gridHighlightOff();
        else
            showClipOnGrid (chosen);
    }
    else
    {
        const auto index = indexOfSelected (clip);

        if (index >= 0)
            selectedClips.erase (selectedClips.begin() + index);
        else
            selectedClips.push_back (clip);

        if (selectedClips.empty())
        {
            clearSelection();
            return;
        }

        hasFocus = true;
        focusClip = selectedClips.back();

        if (selectedClips.size() == 1)
            showClipOnGrid (selectedClips.front());
        else
            gridHighlightOff();
    }

    if (onSelectionChanged)
        onSelectionChanged();

    cacheDirty = true;
    repaint();
}

void TimelineDnD::extendSelection (const TimelineClip& clip)
{
    if (selectedClips.empty())
    {
        selectClip (clip, false);
        return;
    }

    const auto anchor = selectedClips.front();
    selectRectangle (juce::jmin (anchor.startBar, clip.startBar),
                     juce::jmin (juce::jmax (anchor.endBar, clip.endBar), barCount - 1),
                     juce::jmin (anchor.lane, clip.lane), juce::jmax (anchor.lane, clip.lane));
    finishRectangleSelection();
}

void TimelineDnD::clearSelection()
{
    hasFocus = false;
    selectedClips.clear();
    selectionBarOffset = selectionLaneOffset = 0;
    draggingSelection = false;
    rubberBandStartBar = rubberBandStartLane = rubberBandEndBar = rubberBandEndLane = -1;
    rubberBandActive = false;

    gridHighlightOff();

    if (onSelectionCleared)
        onSelectionCleared();

    cacheDirty = true;
    repaint();
}

void TimelineDnD::gridHighlightOff()
{
    context.selectionActive = false;
    context.selectionLeft = context.selectionTop = context.selectionRight = context.selectionBottom = -1;

    LaunchpadEvent event;
    event.type = LaunchpadEvent::refreshAfterHistory;
    context.launchpadEvents.emit (event);
}

void TimelineDnD::showClipOnGrid (const TimelineClip& clip)
{
    auto id = clip.slotId;

    if (id < 1)
    {
        gridHighlightOff();
        return;
    }

    // A copy id stands for its box.
    if (id > BoxAddress::maxBoxId)
        id = (id - 1) % BoxAddress::maxBoxId + 1;

    const auto page = (id - 1) / 64;
    const auto position = (id - 1) % 64;

    context.selectionActive = true;
    context.selectionLeft = context.selectionRight = position % 8;
    context.selectionTop = context.selectionBottom = position / 8;

    if (ProjectSettingsKeys::readPageNo (settings) != page || ! settings.hasProperty (projectIdentifiers::pageNo))
        settings.setProperty (projectIdentifiers::pageNo, page, nullptr);

    LaunchpadEvent event;
    event.type = LaunchpadEvent::refreshAfterHistory;
    context.launchpadEvents.emit (event);
}

int TimelineDnD::indexOfSelected (const TimelineClip& clip) const
{
    for (size_t i = 0; i < selectedClips.size(); ++i)
        if (timelineDnD::sameClip (selectedClips[i], clip))
            return (int) i;

    return -1;
}

//==============================================================================
bool TimelineDnD::laneAcceptsDraggedClip() const noexcept
{
    if (draggedClip.kind == TimelineClip::kindSample)
        return dropLane >= TimelineModel::firstSampleLane;

    if (draggedClip.kind == TimelineClip::kindLoop)
        return dropLane >= 0 && dropLane < TimelineModel::numLoopLanes;

    return false;
}

bool TimelineDnD::canDrop() const
{
    if (dropBar < 0 || dropBar >= barCount || dropLane < 0)
        return false;

    // The box must still be of its lane's kind.
    if (draggedClip.kind != draggedClip.boxType)
        return false;

    const auto& clip = draggedClip;
    const auto n = barsOf (clip);

    if (clip.kind == TimelineClip::kindSample)
    {
        if (! draggingFromGrid && dropBar == clip.startBar && dropLane == clip.lane)
            return true;

        return dropLane >= TimelineModel::firstSampleLane && dropLane < TimelineModel::numLanes
            && clipAt (dropBar, dropLane).kind == TimelineClip::kindNone;
    }

    if (clip.kind == TimelineClip::kindLoop)
    {
        if (dropLane >= TimelineModel::numLoopLanes)
            return false;

        if (VarReader::readBool (settings, projectIdentifiers::strictMode, false) && dropLane != clip.group - 1)
            return false;

        if (dropBar + n > barCount)
            return false;

        for (int b = dropBar; b < dropBar + n; ++b)
        {
            const auto cell = clipAt (b, dropLane);
            const auto itself = ! draggingFromGrid && cell.lane == clip.lane && cell.startBar == clip.startBar
                             && cell.endBar == clip.endBar;

            if (cell.active && ! itself)
                return false;
        }

        return true;
    }

    return false;
}

bool TimelineDnD::selectionHoldsCell (int bar, int lane) const
{
    return std::any_of (selectedClips.begin(), selectedClips.end(), [bar, lane] (const TimelineClip& c) {
        return c.lane == lane && c.startBar <= bar && bar <= c.endBar;
    });
}

bool TimelineDnD::canDropSelection() const
{
    const auto strict = VarReader::readBool (settings, projectIdentifiers::strictMode, false);

    for (const auto& clip : selectedClips)
    {
        const auto newStart = clip.startBar + selectionBarOffset;
        const auto newLane = clip.lane + selectionLaneOffset;
        const auto n = barsOf (clip);

        if (newStart < 0 || newLane < 0 || newStart + n > barCount)
            return false;

        if (clip.kind == TimelineClip::kindSample)
        {
            if (newLane < TimelineModel::firstSampleLane || newLane >= TimelineModel::numLanes)
                return false;

            if (clipAt (newStart, newLane).kind != TimelineClip::kindNone && ! selectionHoldsCell (newStart, newLane))
                return false;
        }
        else if (clip.kind == TimelineClip::kindLoop)
        {
            if (newLane >= TimelineModel::numLoopLanes || (strict && newLane != clip.group - 1))
                return false;

            for (int b = newStart; b < newStart + n; ++b)
                if (clipAt (b, newLane).active && ! selectionHoldsCell (b, newLane))
                    return false;
        }
        else
        {
            return false;
        }
    }

    return true;
}

//==============================================================================
void TimelineDnD::beginEdit()
{
    context.pushHistorySnapshot();

    if (onTimelineChanged)
        onTimelineChanged();
}

void TimelineDnD::dropDraggedClip()
{
    const auto clip = draggedClip;

    if (dropBar == clip.startBar && dropLane == clip.lane)
        return;

    auto& model = context.timeline;

    if (clip.kind == TimelineClip::kindSample)
    {
        beginEdit();

        if (model.hasSampleItem (clip.startBar, clip.lane))
        {
            const auto item = model.getSampleItem (clip.startBar, clip.lane);

            if (model.clearSampleItem (clip.startBar, clip.lane))
            {
                const juce::ScopedLock sl (context.timelineLock);

                if (auto* samples = model.getBarSamples (dropBar))
                {
                    const auto index = dropLane - TimelineModel::firstSampleLane;

                    if (index < samples->size())
                        samples->set (index, item);
                    else
                        samples->add (item);
                }
            }
        }
    }
    else if (clip.kind == TimelineClip::kindLoop)
    {
        beginEdit();
        juce::ignoreUnused (model.moveLoopClip (clip.startBar, dropBar, clip.lane, dropLane));
    }
    else
    {
        return;
    }

    updateWarnings (true);
}

void TimelineDnD::dropSelectedClips()
{
    if (selectionBarOffset == 0 && selectionLaneOffset == 0)
        return;

    beginEdit();

    struct Move
    {
        int oldStart, oldLane, newStart, newLane, kind, n;
        int loopValue = -1;
        juce::var item;
    };

    auto& model = context.timeline;
    std::vector<Move> moves;

    for (const auto& clip : selectedClips)
    {
        Move move { clip.startBar, clip.lane, clip.startBar + selectionBarOffset, clip.lane + selectionLaneOffset,
                    clip.kind, barsOf (clip), -1, juce::var() };

        if (clip.kind == TimelineClip::kindLoop)
            move.loopValue = model.getLoopCell (clip.startBar, clip.lane);
        else if (clip.kind == TimelineClip::kindSample)
            move.item = model.getSampleItem (clip.startBar, clip.lane);

        moves.push_back (move);
    }

    // Every old place is cleared before any new one is written, so clips of
    // one selection may move into each other's old cells.
    for (const auto& move : moves)
    {
        if (move.kind == TimelineClip::kindLoop)
        {
            juce::ignoreUnused (model.clearLoopCell (move.oldStart, move.oldLane));
        }
        else if (move.kind == TimelineClip::kindSample && model.hasSampleItem (move.oldStart, move.oldLane))
        {
            const juce::ScopedLock sl (context.timelineLock);

            if (auto* samples = model.getBarSamples (move.oldStart))
                samples->set (move.oldLane - TimelineModel::firstSampleLane, juce::var (new juce::DynamicObject()));
        }
    }

    {
        const juce::ScopedLock sl (context.timelineLock);

        for (const auto& move : moves)
        {
            if (move.kind == TimelineClip::kindLoop)
            {
                if (auto* loops = model.getBarLoops (move.newStart))
                {
                    if (move.newLane < loops->size())
                        loops->set (move.newLane, move.loopValue);
                    else
                        loops->add (move.loopValue);
                }

                const auto stopBar = move.newStart + move.n;

                if (model.hasBar (stopBar) && model.getLoopCell (stopBar, move.newLane) == 0)
                    if (auto* loops = model.getBarLoops (stopBar))
                        loops->set (move.newLane, -1);
            }
            else if (move.kind == TimelineClip::kindSample)
            {
                if (auto* samples = model.getBarSamples (move.newStart))
                    samples->set (move.newLane - TimelineModel::firstSampleLane, move.item);
            }
        }
    }

    for (auto& clip : selectedClips)
    {
        clip.startBar += selectionBarOffset;
        clip.endBar += selectionBarOffset;
        clip.lane += selectionLaneOffset;
    }

    focusClip = selectedClips.front();
    hasFocus = true;
    updateWarnings (true);
}

void TimelineDnD::applyResize()
{
    beginEdit(); // also when the edge has not moved

    const auto clip = draggedClip;
    const auto scrolled = firstVisibleBar - dragStartScroll;
    const auto n = barsOf (clip);
    const auto length = clip.lengthBars;
    auto newLength = n;
    auto newStart = clip.startBar;

    if (resizeMode == 1)
    {
        auto d = timelineDnD::roundAway ((float) -dragDeltaY / rowPitch) - scrolled;
        d = juce::jmax (juce::jmin (d, resizeLimit), 1 - n);
        newLength = n + d;
        newStart = clip.startBar - d;

        if (! clip.loop && length < newLength)
        {
            newLength = length;
            newStart = clip.startBar + n - length; // the last bar stays
        }
    }
    else if (resizeMode == 2)
    {
        auto d = timelineDnD::roundAway ((float) dragDeltaY / rowPitch) + scrolled;
        d = juce::jmax (juce::jmin (d, resizeLimit), 1 - n);
        newLength = n + d;

        if (! clip.loop)
            newLength = juce::jmin (newLength, length);
    }

    juce::ignoreUnused (context.timeline.moveLoopClipInLane (clip.startBar, newStart, clip.lane, newLength));

    // Focus and selection follow the clip's new start.
    for (auto& selected : selectedClips)
        if (timelineDnD::sameClip (selected, clip))
            selected.startBar = newStart;

    if (timelineDnD::sameClip (focusClip, clip))
        focusClip.startBar = newStart;

    updateWarnings (true);

    setMouseCursor (juce::MouseCursor::NormalCursor);
    resizeMode = 0;
    dragDeltaX = dragDeltaY = 0;
    draggedClip = TimelineClip();
    cacheDirty = true;
    repaint();
}

void TimelineDnD::setOnEdit (std::function<void()> callback)
{
    onEdit = std::move (callback);
}

//==============================================================================
void TimelineDnD::initLaunchpadDnD()
{
    context.onGridDragStart = [this] (juce::var box) { gridDragStarted (box); };
    context.onGridDragMove = [this] (int x, int y) { gridDragMoved (x, y); };
    context.onGridDragEnd = [this] { gridDragEnded(); };
    context.onGridMouseWheel = [this] (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) {
        mouseWheelMove (e, wheel);
    };
}

void TimelineDnD::gridDragStarted (const juce::var& box)
{
    clearSelection();

    draggedClip = TimelineClip();
    draggedClip.slotId = VarReader::readInt (box, projectIdentifiers::id, -1, 1, BoxAddress::maxBoxId);
    draggedClip.colour = VarReader::readInt (box, projectIdentifiers::color, 0, std::numeric_limits<int>::min(),
                                             std::numeric_limits<int>::max());
    draggedClip.icon = VarReader::readInt (box, projectIdentifiers::icon, 0, std::numeric_limits<int>::min(),
                                           std::numeric_limits<int>::max());
    draggedClip.kind = draggedClip.boxType = VarReader::readInt (box, projectIdentifiers::type, 0, 0, 7);
    draggedClip.group = VarReader::readInt (box, projectIdentifiers::group, 1, 1, TimelineModel::numLoopLanes);
    draggedClip.lengthBars = VarReader::readInt (box, projectIdentifiers::length, 1, 1, std::numeric_limits<int>::max());
    draggedClip.loop = VarReader::readBool (box, projectIdentifiers::loop, true);
    draggedClip.name = VarReader::readText (box, projectIdentifiers::name, {});
    draggedClip.label = TimelineText::wrapLabelText (draggedClip.name);
    draggedClip.active = true;
    draggedClipBar = 0;

    draggingFromGrid = true;
    dragDeltaX = dragDeltaY = 0;

    if (draggedClip.kind == TimelineClip::kindLoop)
        loopDropZoneX = timelineDnD::roundAway ((cellWidth + gap) * (float) draggedClip.group + (float) leftMargin - gap);

    dropValid = dropTargetVisible = false;
    dropTargetHidden = false;
    pointerX = timelineDnD::gridPreviewHidden;
}

void TimelineDnD::gridDragMoved (int x, int y)
{
    if (! draggingFromGrid)
        return;

    pointerX = x - timelineDnD::gridOffsetX;
    pointerY = y - timelineDnD::gridOffsetY;

    const auto row = rowAt (pointerY + timelineDnD::gridPreviewHalf);
    const auto column = columnAt (pointerX + timelineDnD::gridPreviewHalf);

    if (row >= 0 && column >= 0)
    {
        dropLane = column - 1;
        dropTarget = { columnX (column), rowY (row), timelineDnD::roundAway (cellWidth), timelineDnD::roundAway (cellHeight) };
        dropBar = firstVisibleBar + row;
        dropValid = canDrop();
        dropTargetVisible = laneAcceptsDraggedClip();
    }
    else
    {
        // Outside the lanes nothing is placed.
        dropValid = false;
        dropTargetVisible = false;
    }

    if (pointerX > -32)
    {
        repaint();
        dropTargetHidden = false;
    }
    else if (! dropTargetHidden)
    {
        dropTargetHidden = true;
        dropTarget.setX (-50);
        repaint();
    }
}

void TimelineDnD::gridDragEnded()
{
    if (draggingFromGrid && dropValid)
    {
        if (draggedClip.kind == TimelineClip::kindLoop)
        {
            beginEdit();
            juce::ignoreUnused (context.timeline.setLoopCell (dropBar, dropLane, draggedClip.slotId, 1));
            updateWarnings (true);
        }
        else if (draggedClip.kind == TimelineClip::kindSample)
        {
            beginEdit();
            juce::ignoreUnused (context.timeline.setTimelineItem (dropBar, dropLane, draggedClip.slotId, 0, 0.0f));
            updateWarnings (true);
        }
    }

    draggingFromGrid = false;
    dropValid = false;
    dropTargetVisible = false;
    draggedClip = TimelineClip();
    repaint();
}
