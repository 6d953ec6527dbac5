#include "ui/HandOverFrameDriver.h"

HandOverFrameDriver::HandOverFrameDriver (juce::Component& ownerToFollow, HandOverPoll& pollToDrive)
    : owner (ownerToFollow), poll (pollToDrive)
{
    owner.addComponentListener (this);
    juce::Desktop::getInstance().addFocusChangeListener (this);
    follow();
}

HandOverFrameDriver::~HandOverFrameDriver()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    owner.removeComponentListener (this);
    leavePeer();
    poll.setDrivenExternally (false);
}

void HandOverFrameDriver::follow()
{
    // Left and joined again even when the address is the same: a new window
    // can take the place of one that went. Adding a listener twice keeps one.
    leavePeer();
    peer = owner.getPeer();

    if (peer != nullptr)
        peer->addVBlankListener (this);

    poll.setDrivenExternally (peer != nullptr);
}

void HandOverFrameDriver::leavePeer()
{
    // A window taken off the desktop is gone before the hierarchy change
    // reaches us, and its listeners with it.
    if (peer != nullptr && juce::ComponentPeer::isValidPeer (peer))
        peer->removeVBlankListener (this);

    peer = nullptr;
}
