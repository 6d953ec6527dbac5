#pragma once

#include "ui/widgets/Shapes.h"
#include "ui/widgets/WidgetStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Text editors of the older set: the background is a box in the colours of
    the style's text editor record, switching to its focused colours while the
    field is being edited; no outline. Inside an alert window the editor keeps
    the standard alert look. Everything else is LookAndFeel_V4's.
*/
class MyLookAndFeel : public juce::LookAndFeel_V4, public Shapes
{
public:
    MyLookAndFeel();

    void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    /** A zet::FocusCaret: it blinks only while its editor has the keyboard focus. */
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;
    void drawLabel (juce::Graphics& g, juce::Label& label) override;

    WidgetStyle style;
    TextEditorTheme textEditor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyLookAndFeel)
};
