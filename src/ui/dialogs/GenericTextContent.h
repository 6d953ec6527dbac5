#pragma once

#include "zetgui/components/Button.h"
#include "zetgui/components/TextField.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A read-only, word-wrapped, scrollable text with "Close", under a title
    and at a size the caller chooses (the load-error report uses it).
    Message thread only.
*/
class GenericTextContent : public juce::Component
{
public:
    GenericTextContent();

    void resized() override;

    /** Takes the title and size the host opens the dialog with, and shows
        text (without a change notification).
    */
    void setContent (juce::String newTitle, juce::String text, int newWidth, int newHeight);

    //==============================================================================
    juce::String title { "Info" };

    /** Closes the dialog; set by the dialog host on every opening. */
    std::function<void()> onClose;

    zet::Button closeBtn { 0 };
    int buttonWidth = 80;
    zet::TextField textField { 2 };

    float width = 500.0f;
    float height = 400.0f;

private:
    void initActionButtons();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenericTextContent)
};
