#pragma once

#include "zetgui/components/Button.h"
#include "zetgui/themes/ZETLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class TsAudioProcessor;

/** "Project Notes": a multi-line editor for the project's "projectNotes",
    "Save" (stores the text, then closes) and "Close" (drops the edits: the
    host reloads the editor on every opening).

    The editor has a look-and-feel of its own and takes the current theme's
    colours at the first paint after a theme switch. Message thread only.
*/
class ProjectInfoContent : public juce::Component
{
public:
    explicit ProjectInfoContent (TsAudioProcessor& processorToUse);

    /** Detaches the editor's look-and-feel before either goes. */
    ~ProjectInfoContent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Gives the editor the current theme's colours when the theme changed
        since the last call; its text is set again so that it takes them.
    */
    void updateStyle();

    /** "Save": "projectNotes" becomes the editor's text (the settings
        listeners hear of it only when it changed), then the dialog closes.
    */
    void saveNotes();

    //==============================================================================
    /** Closes the dialog; set by the dialog host on every opening. */
    std::function<void()> onClose;

    TsAudioProcessor& processor;
    juce::ValueTree& settings;

    /** The theme whose colours the editor carries; 0 until the first restyle. */
    int themeId = 0;

    juce::TextEditor notesEditor { {} };
    zet::ZETLookAndFeel editorLookAndFeel;
    zet::Button saveBtn { 1 };
    zet::Button closeBtn { 0 };

private:
    void initActionButtons();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProjectInfoContent)
};
