#pragma once

#include "model/TimelineClip.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Context;
struct TimelineLaneGeometry;
class TimelineLaneView;
class TimelineDragState;
class TimelineLaneSelection;

namespace zet
{
struct Icons;
struct Theme;
} // namespace zet

/** Paints single clips of the lanes: a loop clip over its bars (square
    corners where it runs on above or below the view, its label and icon,
    the fault mark, the end of a one-shot's audio), a sample clip, and the
    faded previews that follow a drag: one clip moved by the drag offsets or
    stretched by an edge drag, or the dragged selection.

    Fills by the clip's colour number, grey on a track that is not heard.
    Reads the view, the drag state and the selection; writes nothing. Message thread,
    from the lanes' paint.
*/
class TimelineClipPainter
{
public:
    static constexpr float cornerRadius = 4.0f;

    /** All outlive this object. */
    TimelineClipPainter (const zet::Icons& icons, const TimelineLaneGeometry& geometry, const TimelineLaneView& view, const TimelineDragState& drag, const TimelineLaneSelection& selection, Context& context);

    /** A loop clip at (x, y) of the row of cellBar, painted from bar on. */
    void paintLoopClip (juce::Graphics& g, int x, int y, const TimelineClip& clip, int cellBar, int bar, bool audible,
                        bool preview);
    void paintSampleClip (juce::Graphics& g, int x, int y, const TimelineClip& clip, bool audible, bool preview);

    /** The selected clips where the drag has taken them. */
    void paintDraggedSelection (juce::Graphics& g);

    /** Whether the track of a lane is heard (lanes outside the table are). */
    bool trackAudible (int lane) const noexcept;

    /** A path of a w x h rectangle whose top (or bottom) corners are square. */
    static juce::Path clipShape (float x, float y, float w, float h, bool squareTop, bool squareBottom);

private:
    const zet::Icons& icons;
    const TimelineLaneGeometry& geometry;
    const TimelineLaneView& view;
    const TimelineDragState& drag;
    const TimelineLaneSelection& selection;
    Context& context;

    /** Where a loop clip's preview lies and how many bars it shows, from the drag. */
    void placeLoopPreview (int& x, int& y, int& n) const noexcept;

    juce::Colour clipFill (const TimelineClip& clip, bool audible, const zet::Theme& theme) const noexcept;
};
