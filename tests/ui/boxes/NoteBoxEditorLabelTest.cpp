#include "ui/boxes/NoteBoxEditor.h"

#include "processor/TsAudioProcessor.h"
#include "support/ComponentDriver.h"
#include "support/ImageCompare.h"
#include "zetgui/themes/Themes.h"

#include <gtest/gtest.h>

// The labels left of the controls are read whole: each one is drawn as it
// would be with all the room it needs, never cut to an ellipsis.
TEST (NoteBoxEditorLabels, ShowTheirWholeTextInBothThemes)
{
    struct Label
    {
        const char* text;
        int y;
    };

    const Label labels[] { { "Midi Note:", 6 }, { "Name:", 43 }, { "Color:", 81 } };

    for (const auto* name : { "Light", "Dark" })
    {
        SCOPED_TRACE (name);
        const testSupport::ScopedTheme scopedTheme (name);
        const auto& theme = *zet::Themes::getInstance().theme;

        TsAudioProcessor processor;
        NoteBoxEditor editor (processor);
        editor.setBounds (0, 0, 475, 600);
        const auto image = testSupport::renderComponent (editor);

        for (const auto& label : labels)
        {
            SCOPED_TRACE (label.text);

            // The column left of the controls (which start at x 85), painted
            // with the label unclipped in the editor's colour and font.
            juce::Image expected (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
            {
                juce::Graphics g (expected);
                g.fillAll (theme.backgroundColor);
                g.setColour (NoteBoxEditor::labelColour());
                g.setFont (theme.fontRegular.withHeight (16.0f));
                g.drawText (label.text, juce::Rectangle<int> (10, label.y, 300, 30), juce::Justification::centredLeft, false);
            }

            EXPECT_TRUE (testSupport::sameArea (image, expected, { 0, label.y, 85, 30 }));
        }
    }
}
