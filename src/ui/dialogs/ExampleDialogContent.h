#pragma once

#include "zetgui/components/Button.h"
#include "zetgui/themes/Themes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class TsAudioProcessor;

/** The developer menu's sample dialog: one centred line of text and "Close".

    Painted in the colours of the theme that was current when it was built
    (it keeps that theme record). Message thread only.
*/
class ExampleDialogContent : public juce::Component
{
public:
    explicit ExampleDialogContent (TsAudioProcessor& processorToUse);

    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr const char* message = "Hello, this is some example dialog";

    //==============================================================================
    TsAudioProcessor& processor;

    /** Closes the dialog; set by the dialog host on every opening. */
    std::function<void()> onClose;

    zet::Themes* themes;
    zet::Theme* theme;

    zet::Button closeBtn { 0 };
    int buttonWidth = 80;

private:
    void initActionButtons();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExampleDialogContent)
};
