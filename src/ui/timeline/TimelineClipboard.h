#pragma once

#include "model/TimelineClip.h"

#include <functional>

class Context;
class TimelineLaneSelection;

/** The arranger's clipboard (Context::timelineClipboard) against the lanes'
    focus and selection: whether it fits at the focused cell, copying the
    focused clip or the selection into it, pasting it there, and deleting
    clips, each through the TimelineModel and followed by the lanes' rebuild.

    The panel's actions push the undo snapshot before they call it and update
    the buttons after. Message thread.
*/
class TimelineClipboard
{
public:
    /** What the clipboard asks of the lanes. */
    struct Lanes
    {
        std::function<TimelineClip (int bar, int lane)> clipAt; ///< the clip of a cell from the last rebuild
        std::function<void()> clearSelection;
        std::function<void()> rebuild; ///< the rebuild with the warning, the static layer repainted
    };

    /** selection and context outlive this object. */
    TimelineClipboard (const TimelineLaneSelection& selection, Lanes lanes, Context& context);

    /** Whether Paste may run: the clipboard fits at the focused empty cell,
        by its entries' kind, length, lane and (in strict mode) group.
    */
    [[nodiscard]] bool canPaste() const;

    /** Whether the clipboard's first entry fits at the focused cell. */
    [[nodiscard]] bool canPasteSingle() const;

    /** Whether every clipboard entry fits, placed relative to the focused
        cell (all or nothing).
    */
    [[nodiscard]] bool canPasteMultiple() const;

    /** The clipboard from the focused clip or the selection; nothing
        without focus, and an empty focused cell leaves it as it is.
    */
    void copySelection();

    /** Pastes at the focused cell and clears the selection; false when
        nothing fits there (the arrangement is left as it is).
    */
    bool paste();

    /** Deletes the selection, or the focused clip, then clears the selection. */
    void deleteSelection();

    /** Deletes every selected clip, the last selected first, then clears the selection. */
    void deleteSelectedClips();

    /** Deletes one clip from the arrangement, without the rebuild. */
    void removeClip (const TimelineClip& clip);

private:
    const TimelineLaneSelection& selection;
    Lanes lanes;
    Context& context;

    /** The focused cell's clip as the lanes hold it. */
    const TimelineClip& focused() const noexcept;

    /** Whether (bar, lane) holds a clip in the last rebuild. */
    bool cellTaken (int bar, int lane) const;
};
