/*
 * Draws the lanes in two passes, a static layer and then an overlay of whatever moves. While the
 * arrangement rolls undisturbed, paint copies the static layer from an image and redraws that
 * image only when it no longer fits; otherwise it draws the layer straight to the screen. Both
 * routes go through paintLanes, so they show the same content. Positions come from the geometry
 * and the first visible bar, and the drag state decides which clips leave the static layer for the
 * overlay.
 */
#include "ui/timeline/TimelineLanePainter.h"

#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/ProjectSettingsKeys.h"
#include "model/VarReader.h"
#include "resources/EmbeddedFonts.h"
#include "ui/timeline/TimelineDragState.h"
#include "ui/timeline/TimelineLaneCells.h"
#include "ui/timeline/TimelineLaneGeometry.h"
#include "ui/timeline/TimelineLaneSelection.h"
#include "ui/timeline/TimelineLaneView.h"
#include "ui/timeline/TimelineMarkerStrip.h"
#include "ui/timeline/TimelineMarkers.h"
#include "zetgui/themes/Themes.h"

#include <vector>

namespace painterStyle
{
namespace
{
const juce::Colour orange { 0xffffa500 };
constexpr auto cornerRadius = TimelineClipPainter::cornerRadius;

const zet::Theme& currentTheme()
{
    return *zet::Themes::getInstance().theme;
}
} // namespace
} // namespace painterStyle

//==============================================================================
TimelineLanePainter::TimelineLanePainter (const juce::Component& componentToUse, const TimelineLaneGeometry& geometryToUse, const TimelineLaneCells& cellsToUse, const TimelineLaneView& viewToUse, const TimelineDragState& dragToPaint,
                                          const TimelineLaneSelection& selectionToPaint, Context& contextToUse,
                                          TimelineMarkers& markersToPaint, const TimelineMarkerStrip& markerStripToUse,
                                          TimelineClipPainter& clipPainter)
    : component (componentToUse),
      geometry (geometryToUse),
      cells (cellsToUse),
      view (viewToUse),
      drag (dragToPaint),
      selection (selectionToPaint),
      markers (markersToPaint),
      markerStrip (markerStripToUse),
      context (contextToUse),
      settings (contextToUse.settings),
      clips (clipPainter)
{
}

//==============================================================================
void TimelineLanePainter::markLayerStale() noexcept
{
    // Only sets a flag, so several changes between two paints cost one redraw.
    layerStale = true;
}

//==============================================================================
void TimelineLanePainter::paint (juce::Graphics& g)
{
    // An empty component would also mean dividing by zero in the cache's scale below.
    if (component.getWidth() <= 0 || component.getHeight() <= 0)
        return;

    const auto& theme = painterStyle::currentTheme();

    // The theme's colours are baked into the cached image, so a new theme makes it stale.
    if (theme.id != cachedThemeId)
    {
        cachedThemeId = theme.id;
        layerStale = true;
    }

    // The drop zone, the drop target and the hidden dragged clips are part of the static layer and
    // change as the pointer moves, so a cached image would show an old state.
    const auto interacting = drag.isInteracting() || markerStrip.isOverHandle();

    if (view.isRolling() && ! interacting)
    {
        // The image is sized in physical pixels to stay sharp: a 440 by 530 component at scale 2
        // gets 880 by 1060. The scale never goes below 1.
        const auto scale = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
        const auto width = juce::jmax (1, juce::roundToInt ((float) component.getWidth() * scale));
        const auto height = juce::jmax (1, juce::roundToInt ((float) component.getHeight() * scale));

        if (! cacheImage.isValid() || cacheImage.getWidth() != width || cacheImage.getHeight() != height || layerStale)
        {
            // An image of the right size is cleared and reused, which saves an allocation; any
            // other is replaced.
            if (cacheImage.isValid() && cacheImage.getWidth() == width && cacheImage.getHeight() == height)
                cacheImage.clear (cacheImage.getBounds());
            else
                cacheImage = juce::Image (juce::Image::RGB, width, height, true);

            juce::Graphics cached (cacheImage);
            // Lets paintLanes work in component coordinates. The factors come from the rounded
            // image size, so the drawing fills the image exactly even at a fractional scale.
            cached.addTransform (juce::AffineTransform::scale ((float) width / (float) component.getWidth(),
                                                               (float) height / (float) component.getHeight()));
            cached.fillAll (theme.timelineBackgroundColor);
            paintLanes (cached);
            // Cleared only here, once the image really holds the current layer.
            layerStale = false;
        }

        // The cache is opaque (it holds the background too), so it replaces the fill.
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (cacheImage, component.getLocalBounds().toFloat());
    }
    else
    {
        // This branch leaves the cache and its stale flag alone, so a change made meanwhile still
        // has to be marked for the next rolling paint.
        g.fillAll (theme.timelineBackgroundColor);
        paintLanes (g);
    }

    paintOverlay (g);
}

// The order is the stacking: the drop zone lies under the cells and shows in the gaps around them,
// the drop target lies over the cells but under the clips, and the markers come last.
void TimelineLanePainter::paintLanes (juce::Graphics& g)
{
    const auto& theme = painterStyle::currentTheme();
    g.setFont (EmbeddedFonts::robotoMediumFont().withHeight (14.0f));

    const auto cellW = TimelineLaneGeometry::roundAway (geometry.cellWidth);
    const auto cellH = TimelineLaneGeometry::roundAway (geometry.cellHeight);

    paintDropZone (g, theme);

    // Cells.
    g.setColour (theme.getBackgroundColor (0));

    for (int i = 0; i < geometry.visibleBars; ++i)
        for (int j = 0; j < geometry.columnCount; ++j)
            g.fillRoundedRectangle ((float) geometry.columnX (j), (float) geometry.rowY (i), geometry.cellWidth, geometry.cellHeight, painterStyle::cornerRadius);

    // Bar numbers.
    g.setColour (theme.textColor);
    g.setFont (EmbeddedFonts::robotoMediumFont().withHeight (15.0f));

    // Bars count from 0 inside the program and from 1 on screen, so bar 0 reads "1".
    for (int i = 0; i < geometry.visibleBars; ++i)
        g.drawText (juce::String (view.firstVisibleBar() + i + 1), geometry.columnX (0), geometry.rowY (i), cellW, cellH,
                    juce::Justification::centred, true);

    // Selection outlines.
    if (selection.hasFocus())
    {
        g.setColour (painterStyle::orange);

        // With no list of selected clips, the focused clip alone gets the outline.
        if (selection.clips().empty())
            paintSelectionOutline (g, selection.focusClip());
        else
            for (const auto& clip : selection.clips())
                paintSelectionOutline (g, clip);
    }

    paintDropTarget (g, theme);
    paintClips (g);

    // The markers are left out only while something rolls without the timeline being active.
    if (view.isTimelineActive() || ! view.isRolling())
        paintMarkers (g, theme);
}

void TimelineLanePainter::paintDropZone (juce::Graphics& g, const zet::Theme& theme)
{
    // Drop zone of the clip being moved.
    const auto movingOne = drag.isDragging() && ! drag.isDraggingSelection() && drag.resizeMode() == 0 && drag.hasMoved();

    // A single clip shows its zone once it has really moved and is not being resized; a grid box
    // shows it from the start.
    if (movingOne || drag.isDraggingFromGrid())
    {
        g.setColour (theme.dropPreviewColor);

        // A sample may go to any sample lane, so the whole block lights up, while a loop lights
        // only the lane of its group. By default group 1 gives x 38 and width 36, from y -2 with
        // height 531.
        if (drag.draggedClip().kind == TimelineClip::kindSample)
            g.fillRoundedRectangle ((float) geometry.sampleDropZoneX, (float) geometry.dropZoneTop, (float) geometry.sampleDropZoneWidth,
                                    (float) geometry.dropZoneHeight, painterStyle::cornerRadius);
        else if (drag.draggedClip().kind == TimelineClip::kindLoop && drag.draggedClip().group >= 1)
            g.fillRoundedRectangle ((float) geometry.loopZoneX (drag.draggedClip().group), (float) geometry.dropZoneTop, (float) geometry.loopDropZoneWidth,
                                    (float) geometry.dropZoneHeight, painterStyle::cornerRadius);
    }
}

void TimelineLanePainter::paintDropTarget (juce::Graphics& g, const zet::Theme& theme)
{
    // Drop target.
    if ((drag.isDragging() || drag.isDraggingFromGrid()) && drag.resizeMode() == 0 && drag.dropTargetVisible())
    {
        // The colour carries the verdict on the drop, for one clip or a whole selection.
        g.setColour (drag.dropValid() ? theme.dropAllowedColor : theme.errorColor);

        if (! drag.isDraggingSelection())
        {
            g.fillRoundedRectangle (drag.dropTarget().toFloat(), painterStyle::cornerRadius);
        }
        else
        {
            // Each selected clip gets its own target, shifted by the common offsets. Lane 2 with
            // lane offset 1 lands in column 4, the extra 1 skipping the bar numbers; start bar 10
            // with bar offset 3 and first visible bar 8 lands in row 5.
            for (const auto& clip : selection.clips())
                g.fillRoundedRectangle ((float) geometry.columnX (clip.lane + drag.selectionLaneOffset() + 1),
                                        (float) geometry.rowY (clip.startBar - view.firstVisibleBar() + drag.selectionBarOffset()),
                                        (float) TimelineLaneGeometry::roundAway (geometry.cellWidth),
                                        (float) geometry.spanHeight (clip.endBar - clip.startBar + 1), painterStyle::cornerRadius);
        }
    }
}

void TimelineLanePainter::paintClips (juce::Graphics& g)
{
    // The visible rows are copied under the lock, then drawn without it.
    std::vector<TimelineBar> rows ((size_t) geometry.visibleBars);

    {
        const juce::ScopedLock sl (context.timelineLock);

        for (int i = 0; i < geometry.visibleBars; ++i)
        {
            const auto b = view.firstVisibleBar() + i;

            // The bar count is set separately from the arrays, so both limits are checked. A bar
            // outside either keeps an empty row, which draws nothing.
            if (b >= 0 && b < cells.barCount() && b < context.barClips.size())
                rows[(size_t) i] = context.barClips.getReference (b);
        }
    }

    for (int i = 0; i < geometry.visibleBars; ++i)
    {
        const auto b = view.firstVisibleBar() + i;
        const auto& entries = rows[(size_t) i];

        // Entry j - 1 belongs to column j because column 0 holds the bar numbers. A row may have
        // fewer entries than there are lanes.
        for (int j = 1; j < geometry.columnCount && j - 1 < entries.size(); ++j)
        {
            const auto& clip = entries.getReference (j - 1);

            if (! clip.active)
                continue;

            // The overlay draws the dragged clip. Comparing start bar and lane, not the row, hides
            // it in every row where it turns up.
            if (drag.isDragging() && clip.startBar == drag.startBar() && clip.lane == drag.draggedClip().lane)
                continue;

            // Selected clips stay in place here until the drag has moved.
            if (drag.isDraggingSelection() && drag.hasMoved() && selection.indexOfSelected (clip) >= 0)
                continue;

            const auto audible = clips.trackAudible (j - 1);

            if (clip.kind == TimelineClip::kindLoop)
            {
                // A loop clip can turn up in rows after its start bar but must be drawn once: from
                // its start row, or from the top row if it began above the view. With first
                // visible bar 5, a clip from bar 3 is drawn at row 0 with b = 5.
                if (clip.startBar == b || (i == 0 && clip.startBar < b))
                    clips.paintLoopClip (g, geometry.columnX (j), geometry.rowY (i), clip, b, b, audible, false);
            }
            else if (clip.kind == TimelineClip::kindSample)
            {
                clips.paintSampleClip (g, geometry.columnX (j), geometry.rowY (i), clip, audible, false);
            }
        }
    }
}

void TimelineLanePainter::paintMarkers (juce::Graphics& g, const zet::Theme& theme)
{
    // The span reaches 2 pixels past the lanes on both sides: by default 39 to 436 around cells
    // from 41 to 434.
    const auto spanX = (float) geometry.leftMargin + geometry.columnPitch - 2.0f;
    const auto spanWidth = geometry.columnPitch * 12.0f - geometry.gap + 4.0f;
    const float dashes[] = { 2.0f, 2.0f };

    // Must come before the marker queries below, which answer from what was read. The settings
    // member is a ValueTree handle that shares its data with the tree it was copied from, so edits
    // to that tree are seen here.
    markers.read (settings, view.firstVisibleBar());

    if (markers.startOn() && markers.startVisible())
    {
        const auto rowsAbove = markers.startBar() - (float) view.firstVisibleBar();
        g.setColour (theme.timelineOutsideColor);
        // The shade begins 2 pixels above the first row and ends on the dashed line. Four rows
        // above the marker give top -1 and height 134, so it ends at 133, which is also y below.
        g.fillRect (spanX, (float) geometry.topMargin - 2.0f, spanWidth, rowsAbove * geometry.columnPitch + 2.0f);
        const auto y = rowsAbove * 33.0f + (float) geometry.topMargin;
        g.setColour (theme.timelineEndColor);
        g.drawDashedLine ({ spanX, y, spanX + spanWidth, y }, dashes, 2, 1.0f);
    }

    if (markers.endOn() && markers.endVisible())
    {
        const auto y = (markers.endBar() - (float) view.firstVisibleBar()) * 33.0f + (float) geometry.topMargin;
        g.setColour (theme.timelineOutsideColor);
        // Shades down to the bottom of the last bar, without the gap after it. With 20 bars, the
        // end at 12 and no scroll, it runs from 397 to 658.
        g.fillRect (spanX, y, spanWidth, ((float) cells.barCount() - markers.endBar()) * 33.0f - geometry.gap);
        g.setColour (theme.timelineEndColor);
        g.drawDashedLine ({ spanX, y, spanX + spanWidth, y }, dashes, 2, 1.0f);
    }

    // The handles are drawn after both shades so that neither covers them.
    g.setColour (painterStyle::orange);

    if (markers.startOn() && markers.startVisible())
    {
        const auto y = (float) TimelineLaneGeometry::roundAway ((markers.startBar() - (float) view.firstVisibleBar()) * 33.0f + (float) geometry.topMargin);
        juce::Path handle;
        // Points down from the start line, into the part that plays.
        handle.addTriangle ((float) geometry.leftMargin, y, (float) geometry.leftMargin + 10.0f, y, (float) geometry.leftMargin, y + 10.0f);
        g.fillPath (handle);
    }

    if (markers.endOn() && markers.endVisible())
    {
        // One gap higher than the end line, so the handle sits on the bottom edge of the last row
        // inside: an end at 12 gives 394 without scroll. It points up, mirroring the start handle.
        const auto y = (float) TimelineLaneGeometry::roundAway ((markers.endBar() - (float) view.firstVisibleBar()) * 33.0f + (float) geometry.topMargin - geometry.gap);
        juce::Path handle;
        handle.addTriangle ((float) geometry.leftMargin, y, (float) geometry.leftMargin + 10.0f, y, (float) geometry.leftMargin, y - 10.0f);
        g.fillPath (handle);
    }
}

void TimelineLanePainter::paintSelectionOutline (juce::Graphics& g, const TimelineClip& clip)
{
    // The outline stands 2 pixels outside the clip and is cut at the limits of the visible rows.
    // With first visible bar 2, a clip on bars 3 to 4 runs from 32 to 99.
    const auto top = juce::jmax (TimelineLaneGeometry::roundAway ((float) (clip.startBar - view.firstVisibleBar()) * (geometry.cellHeight + geometry.gap) + (float) geometry.topMargin - 2.0f),
                                 geometry.clipTopLimit);
    const auto bottom = juce::jmin (TimelineLaneGeometry::roundAway ((float) (clip.endBar - view.firstVisibleBar() + 1) * geometry.cellHeight + (float) geometry.topMargin
                                                                     + (float) (clip.endBar - view.firstVisibleBar()) * geometry.gap + 2.0f),
                                    geometry.clipBottomLimit);

    // Drops clips outside the view. One ending just above the first row would be cut to -1 to 0, a
    // one-pixel sliver, and those further away get a negative height. A single visible row gives
    // 34 and passes.
    if ((float) (bottom - top) <= geometry.cellHeight)
        return;

    const auto x = TimelineLaneGeometry::roundAway ((float) (clip.lane + 1) * (geometry.cellWidth + geometry.gap) - 2.0f + (float) geometry.leftMargin);
    const auto width = TimelineLaneGeometry::roundAway (geometry.cellWidth + 4);
    const auto startsAbove = clip.startBar < view.firstVisibleBar();
    // Row 15 is the last of 16. A clip that overruns the view at both ends counts only as starting
    // above.
    const auto endsBelow = ! startsAbove && clip.endBar > view.firstVisibleBar() + 15;

    const auto outline = TimelineClipPainter::clipShape ((float) x, (float) top, (float) width, (float) (bottom - top), startsAbove,
                                                         endsBelow);
    g.strokePath (outline, juce::PathStrokeType (2.0f));
}

void TimelineLanePainter::paintOverlay (juce::Graphics& g)
{
    if (drag.isDragging())
    {
        if (! drag.isDraggingSelection())
        {
            const auto& clip = drag.draggedClip();
            const auto x = TimelineLaneGeometry::roundAway ((float) (clip.lane + 1) * geometry.cellWidth + (float) geometry.leftMargin + (float) clip.lane * geometry.gap);
            // Counted from the scroll position kept by the drag, not the view's current one, so
            // scrolling in mid-drag does not shift this base.
            const auto k = clip.startBar - drag.startScroll();
            const auto y = TimelineLaneGeometry::roundAway (geometry.cellHeight * (float) k + (float) geometry.topMargin + geometry.gap * (float) k);
            const auto audible = clips.trackAudible (clip.lane);

            if (clip.kind == TimelineClip::kindLoop)
                clips.paintLoopClip (g, x, y, clip, drag.draggedClipBar(), clip.startBar, audible, true);
            else if (clip.kind == TimelineClip::kindSample)
                clips.paintSampleClip (g, x, y, clip, audible, true);
        }
        else if (! drag.overDeleteColumn())
        {
            // The previews disappear while the selection is held over the delete column.
            clips.paintDraggedSelection (g);
        }
    }

    if (drag.isDraggingFromGrid())
    {
        // A grid box has no lane or bar yet, so it is drawn at the pointer with bar 0 and as
        // audible.
        if (drag.draggedClip().kind == TimelineClip::kindLoop)
            clips.paintLoopClip (g, view.pointerX(), view.pointerY(), drag.draggedClip(), 0, 0, true, true);
        else if (drag.draggedClip().kind == TimelineClip::kindSample)
            clips.paintSampleClip (g, view.pointerX(), view.pointerY(), drag.draggedClip(), true, true);
    }

    // The play line lies over the dragged clips, and the rubber band over both.
    if (view.isTimelineActive())
        paintPlayLine (g);

    if (selection.rubberBand().active)
        paintRubberBand (g);
}

void TimelineLanePainter::paintPlayLine (juce::Graphics& g)
{
    // Fractions of a bar move the line within a row: position 2.5 with no scroll gives 82.5,
    // rounded to 83, plus the margin 1, so 84.
    const auto y = geometry.topMargin + TimelineLaneGeometry::roundAway ((view.playPosition() - view.firstVisibleBar()) * geometry.barPitch);

    // A position scrolled out of view draws nothing; by default y must lie between 1 and 526.
    if (geometry.topMargin <= y && y <= geometry.lanesHeight)
    {
        g.setColour (painterStyle::orange);
        juce::Path head;
        head.addTriangle (4.0f, (float) y - 3.0f, 10.0f, (float) y, 4.0f, (float) y + 3.0f);
        g.fillPath (head);
        g.fillRect (4.0f, (float) y, 431.0f, 1.0f);
    }
}

void TimelineLanePainter::paintRubberBand (juce::Graphics& g)
{
    // The band may be pulled in any direction, so its corners are sorted before use.
    const auto bar1 = juce::jmin (selection.rubberBand().startBar, selection.rubberBand().endBar);
    const auto bar2 = juce::jmax (selection.rubberBand().startBar, selection.rubberBand().endBar);
    const auto lane1 = juce::jmin (selection.rubberBand().startLane, selection.rubberBand().endLane);
    const auto lane2 = juce::jmax (selection.rubberBand().startLane, selection.rubberBand().endLane);
    // Only the visible part is drawn. A band wholly outside ends up with its first row after its
    // last: bars 2 to 4 with first visible bar 10 give 0 and -6.
    const auto firstRow = juce::jmax (bar1 - view.firstVisibleBar(), 0);
    const auto lastRow = juce::jmin (bar2 - view.firstVisibleBar(), geometry.visibleBars - 1);

    if (firstRow <= lastRow)
    {
        // Lanes 3 to 1 and bars 5 to 2 without scroll give x from 74 to 170 and y from 67 to 196,
        // covering whole cells.
        const auto left = (float) geometry.columnX (lane1 + 1);
        const auto right = (float) geometry.columnX (lane2 + 1) + geometry.cellWidth;
        const auto top = (float) geometry.rowY (firstRow);
        const auto bottom = (float) geometry.rowY (lastRow) + geometry.cellHeight;
        const juce::Rectangle<float> band (left, top, right - left, bottom - top);
        // The fill is 20 percent opaque, so the clips below stay readable; the border has 60
        // percent.
        g.setColour (painterStyle::orange.withAlpha ((juce::uint8) 0x33));
        g.fillRoundedRectangle (band, painterStyle::cornerRadius);
        g.setColour (painterStyle::orange.withAlpha ((juce::uint8) 0x99));
        g.drawRoundedRectangle (band, painterStyle::cornerRadius, 1.5f);
    }
}
