#pragma once

#include "ui/widgets/Shapes.h"
#include "ui/widgets/WidgetStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Text editors of the sample and loop box editors: one flat background
    colour, focused or not, and no outline; inside an alert window the
    standard bottom line under it. Everything else is LookAndFeel_V4's.
*/
class PathLookAndFeel : public juce::LookAndFeel_V4, public Shapes
{
public:
    PathLookAndFeel();

    void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    /** A zet::FocusCaret: it blinks only while its editor has the keyboard focus. */
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;

    juce::Colour pathColour { 0xff353a3d };
    WidgetStyle style;
    TextEditorTheme textEditor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PathLookAndFeel)
};
