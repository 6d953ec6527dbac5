#pragma once

#include "ui/timeline/TimelineClipPainter.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Context;
struct TimelineLaneGeometry;
class TimelineLaneCells;
class TimelineLaneView;
class TimelineDragState;
class TimelineLaneSelection;
class TimelineMarkerStrip;
class TimelineMarkers;

namespace zet
{
struct Theme;
}

/** Paints the clip lanes: the static layer (cells, bar numbers, clips,
    selection outlines, drop zone and target, start and end markers) and over
    it the overlay (the dragged clips, the play line, the rubber band).

    While the arrangement rolls and nothing is dragged or hovered, the static
    layer comes from its cached image, redrawn only when the layer was marked
    stale, the theme changed or the size changed.

    Single clips and the drag's previews are TimelineClipPainter's.

    Reads the view, the cells, the drag state, the selection and the marker
    strip's hover; writes only its own cache and the markers (TimelineMarkers),
    read from the settings as it paints them, which the marker strip then
    reads. Message thread; it
    holds the Context's timelineLock only while it copies the visible rows.
*/
class TimelineLanePainter
{
public:
    /** All outlive this object. */
    TimelineLanePainter (const juce::Component& component, const TimelineLaneGeometry& geometry, const TimelineLaneCells& cells, const TimelineLaneView& view, const TimelineDragState& drag, const TimelineLaneSelection& selection, Context& context,
                         TimelineMarkers& markers, const TimelineMarkerStrip& markerStrip, TimelineClipPainter& clips);

    /** The static layer changed: the cache is redrawn at the next rolling paint. */
    void markLayerStale() noexcept;

    /** Whether the cached static layer waits to be redrawn. */
    bool isLayerStale() const noexcept { return layerStale; }

    /** The cached static layer at the display's pixel scale (invalid before the first rolling paint). */
    const juce::Image& cachedLayer() const noexcept { return cacheImage; }

    /** Everything: the static layer (cached while rolling), then the overlay. */
    void paint (juce::Graphics& g);

    /** The static layer: what stays put while the arrangement rolls. */
    void paintLanes (juce::Graphics& g);

    /** What moves over it: dragged clips, the grid box's preview, the play line, the rubber band. */
    void paintOverlay (juce::Graphics& g);

    void paintSelectionOutline (juce::Graphics& g, const TimelineClip& clip);

private:
    const juce::Component& component;
    const TimelineLaneGeometry& geometry;
    const TimelineLaneCells& cells;
    const TimelineLaneView& view;
    const TimelineDragState& drag;
    const TimelineLaneSelection& selection;
    TimelineMarkers& markers;
    const TimelineMarkerStrip& markerStrip;
    Context& context;
    juce::ValueTree settings;
    TimelineClipPainter& clips;

    juce::Image cacheImage;
    bool layerStale = true;
    int cachedThemeId = 0;

    void paintDropZone (juce::Graphics& g, const zet::Theme& theme);
    void paintDropTarget (juce::Graphics& g, const zet::Theme& theme);
    void paintClips (juce::Graphics& g);
    void paintMarkers (juce::Graphics& g, const zet::Theme& theme);
    void paintPlayLine (juce::Graphics& g);
    void paintRubberBand (juce::Graphics& g);
};
