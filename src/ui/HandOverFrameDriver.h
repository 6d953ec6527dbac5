#pragma once

#include "model/HandOverPoll.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Runs the hand-over poll on the display refresh of the window that shows
    a component. JUCE ticks every window's refresh on its timer thread
    whether or not anything listens; riding that tick, the poll's own timer
    stands and the pollers cost no wake of their own. While the component is
    in no window the poll's timer runs again.

    Message thread only. The poll must outlive the driver.
*/
class HandOverFrameDriver : private juce::ComponentListener,
                            private juce::ComponentPeer::VBlankListener,
                            private juce::FocusChangeListener
{
public:
    HandOverFrameDriver (juce::Component& owner, HandOverPoll& poll);
    ~HandOverFrameDriver() override;

    /** The window whose refresh drives the poll, or null. */
    juce::ComponentPeer* getDrivingPeer() const noexcept { return peer; }

private:
    void componentParentHierarchyChanged (juce::Component&) override { follow(); }

    // A window taken off the desktop tells its components nothing, but every
    // window that goes announces a focus change shortly after.
    void globalFocusChanged (juce::Component*) override { follow(); }
    void onVBlank() override { poll.tick(); }

    /** Listens to the owner's current window, if any, and tells the poll. */
    void follow();
    void leavePeer();

    juce::Component& owner;
    HandOverPoll& poll;
    juce::ComponentPeer* peer = nullptr;

    JUCE_DECLARE_NON_COPYABLE (HandOverFrameDriver)
};
