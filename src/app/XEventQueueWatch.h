#pragma once

#include <memory>

/** Has JUCE handle the X events that Xlib reads into its queue outside JUCE's
    own X event handler.

    JUCE reads X events only when the display's socket turns readable. Any
    other call that waits for the server (a sync, a flush, a reply) reads
    whatever the server has sent meanwhile into Xlib's queue, where it stays,
    the socket empty, until the next event arrives. Closing a top-level window
    from a message does that: JUCE syncs and flushes while the window's peer
    goes, which reads the Expose for the area the window uncovered; without a
    compositor that area kept the closed window's pixels until the pointer
    moved.

    While a watch exists, each core event Xlib queues posts a message (one at
    a time) that hands Xlib's queue to JUCE's handler if events still wait in
    it. Nothing runs while no event arrives.

    Made once JUCE has opened its display (a window exists); without one it
    watches nothing. One watch at a time; message thread.
*/
class XEventQueueWatch
{
public:
    XEventQueueWatch();
    ~XEventQueueWatch();

    /** Whether the watch is installed on JUCE's display. */
    [[nodiscard]] bool isWatching() const noexcept { return state != nullptr; }

    struct State;

private:
    std::shared_ptr<State> state;

    XEventQueueWatch (const XEventQueueWatch&) = delete;
    XEventQueueWatch& operator= (const XEventQueueWatch&) = delete;
};
