#include "ui/widgets/PathLookAndFeel.h"

#include "support/ComponentDriver.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace pathLookAndFeelTest
{
namespace
{
const juce::Colour backdrop (0xffff00ff);
const juce::Colour path (0xff353a3d);

juce::Image background (PathLookAndFeel& lf, juce::TextEditor& editor, int width, int height)
{
    juce::Image image (juce::Image::ARGB, 100, 24, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (backdrop);
    lf.fillTextEditorBackground (g, width, height, editor);
    lf.drawTextEditorOutline (g, width, height, editor);
    return image;
}

bool allPixels (const juce::Image& image, juce::Colour colour)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) != colour)
                return false;

    return true;
}
} // namespace
} // namespace pathLookAndFeelTest

TEST (PathLookAndFeel, FillsTheEditorWithThePathColourAndNoOutline)
{
    PathLookAndFeel lf;
    EXPECT_EQ (lf.pathColour, pathLookAndFeelTest::path);
    EXPECT_EQ (lf.textEditor.normalFill, lf.style.textEditor.normalFill);

    juce::TextEditor editor;
    editor.setLookAndFeel (&lf);
    editor.setBounds (0, 0, 100, 24);
    const auto image = testSupport::renderComponent (editor);
    editor.setLookAndFeel (nullptr);

    EXPECT_TRUE (pathLookAndFeelTest::allPixels (image, pathLookAndFeelTest::path));
}

TEST (PathLookAndFeel, ReadOnlyAndDisabledEditorsGetThePathColourToo)
{
    PathLookAndFeel lf;

    for (const auto readOnly : { false, true })
    {
        juce::TextEditor editor;
        editor.setReadOnly (readOnly);
        editor.setEnabled (! readOnly);
        EXPECT_TRUE (pathLookAndFeelTest::allPixels (pathLookAndFeelTest::background (lf, editor, 100, 24),
                                                     pathLookAndFeelTest::path));
    }
}

// An alert window lays itself out on the display as it is made.
TEST (PathLookAndFeelWindow, InsideAnAlertWindowDrawsTheBottomLine)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "no display";

    PathLookAndFeel lf;
    juce::AlertWindow alert ("Name", "Give it a name", juce::MessageBoxIconType::NoIcon);
    alert.addTextEditor ("name", {});
    auto& editor = *alert.getTextEditor ("name");
    ASSERT_EQ (editor.getParentComponent(), &alert);
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff102030));
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xffa0b0c0));

    const auto image = pathLookAndFeelTest::background (lf, editor, 80, 20);
    EXPECT_EQ (image.getPixelAt (0, 0), pathLookAndFeelTest::path);
    EXPECT_EQ (image.getPixelAt (79, 18), pathLookAndFeelTest::path);
    for (const auto x : { 0, 40, 79 })
        EXPECT_EQ (image.getPixelAt (x, 19), juce::Colour (0xffa0b0c0)) << x;
    EXPECT_EQ (image.getPixelAt (80, 19), pathLookAndFeelTest::backdrop);

    // Outside an alert window there is no line.
    juce::TextEditor loose;
    loose.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xffa0b0c0));
    EXPECT_EQ (pathLookAndFeelTest::background (lf, loose, 80, 20).getPixelAt (40, 19), pathLookAndFeelTest::path);

    // A zero-width editor gets nothing, however wide the component is.
    editor.setSize (80, 20);
    EXPECT_TRUE (pathLookAndFeelTest::allPixels (pathLookAndFeelTest::background (lf, editor, 0, 20),
                                                 pathLookAndFeelTest::backdrop));
}

TEST (PathLookAndFeel, ThemeSwitchChangesNoPixel)
{
    PathLookAndFeel lf;
    juce::TextEditor editor;
    editor.setLookAndFeel (&lf);
    editor.setBounds (0, 0, 100, 24);
    editor.setText ("kick.wav", false);

    EXPECT_TRUE (testSupport::rendersAlikeInLightAndDark (editor));
    editor.setLookAndFeel (nullptr);
}

TEST (PathLookAndFeelWindow, AFocusedEditorKeepsThePathColour)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "no display";

    PathLookAndFeel lf;
    juce::Component window;
    juce::TextEditor editor;
    editor.setLookAndFeel (&lf);
    window.setBounds (40, 40, 200, 60);
    window.addAndMakeVisible (editor);
    editor.setBounds (10, 10, 100, 24);
    window.addToDesktop (0);
    window.setVisible (true);

    const auto focused = testSupport::runMessageLoopUntil ([&editor] {
        if (! editor.hasKeyboardFocus (true))
            editor.grabKeyboardFocus();
        return editor.hasKeyboardFocus (true);
    });

    if (focused)
    {
        EXPECT_TRUE (pathLookAndFeelTest::allPixels (pathLookAndFeelTest::background (lf, editor, 100, 24),
                                                     pathLookAndFeelTest::path));
    }

    window.removeFromDesktop();
    editor.setLookAndFeel (nullptr);
    ASSERT_TRUE (focused);
}
