#pragma once

#include "zetgui/components/Button.h"
#include "zetgui/themes/Themes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class TsAudioProcessor;

/** The "About" dialog: name and version, licence and build date in centred
    lines, and "Close". The host rebuilds the text before every opening.
    Painted in the current theme. Message thread only.
*/
class AboutContent : public juce::Component
{
public:
    explicit AboutContent (TsAudioProcessor& processorToUse);

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Three lines: "Korvani ver <version>", the licence, "Built: <date> <time>"
        as the compiler fixed them.
    */
    void rebuildText();

    //==============================================================================
    TsAudioProcessor& processor;
    juce::ValueTree& settings;

    /** Closes the dialog; set by the dialog host on every opening. */
    std::function<void()> onClose;

    zet::Themes* themes;
    zet::Button closeBtn { 0 };

    juce::String version;
    juce::String text;

private:
    void initActionButtons();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutContent)
};
