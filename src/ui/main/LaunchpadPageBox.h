#pragma once

#include "ui/main/LaunchpadBoxBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

class TsAudioProcessor;

/** One page button of the on-screen grid, 60 × 60: a press and a release
    send the side-button events a Launchpad's side button sends, so the
    controller switches pages exactly as for the device. Shows the page
    number, whether it is the shown page and the page's side colour.
    Message thread.
*/
class LaunchpadPageBox : public juce::Component, public LaunchpadBoxBase
{
public:
    LaunchpadPageBox (TsAudioProcessor& processor, int index);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    TsAudioProcessor& processor;
    const int index;
    /** This is the shown page. */
    bool current = false;
    /** The page's side colour, a palette position; 0 is none. */
    int colour = 0;
    /** The Launchpad's side button is held; kept, not drawn. */
    bool held = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LaunchpadPageBox)
};
