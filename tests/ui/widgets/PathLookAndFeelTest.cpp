/*
 * Checks that PathLookAndFeel fills a text editor's background with one fixed colour whatever the
 * editor's state or the app's theme, and adds a bottom line only inside an alert window. Most
 * tests draw the background through the shared window fixture and compare pixels with the colour
 * below. Those that need a real window skip themselves when there is no display.
 */
#include "ui/widgets/PathLookAndFeel.h"

#include "support/ComponentDriver.h"
#include "ui/widgets/LookAndFeelWindowFixture.h"

#include <gtest/gtest.h>

namespace pathLookAndFeelTest
{
namespace
{
using lookAndFeelWindowFixture::allPixels;
using lookAndFeelWindowFixture::backdrop;
using lookAndFeelWindowFixture::background;

// Written out as a literal, and compared with the look's own pathColour first, so a changed
// default shows up.
const juce::Colour path (0xff353a3d);
} // namespace
} // namespace pathLookAndFeelTest

TEST (PathLookAndFeel, FillsTheEditorWithThePathColourAndNoOutline)
{
    PathLookAndFeel lf;
    EXPECT_EQ (lf.pathColour, pathLookAndFeelTest::path);
    // The path colour is a field of its own: the ordinary editor fill still equals the style
    // record's.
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
        // The first pass is an ordinary enabled editor; the second is read-only and disabled at
        // once.
        editor.setEnabled (! readOnly);
        EXPECT_TRUE (pathLookAndFeelTest::allPixels (pathLookAndFeelTest::background (lf, editor, 100, 24),
                                                     pathLookAndFeelTest::path));
    }
}

TEST (PathLookAndFeelWindow, InsideAnAlertWindowDrawsTheBottomLine)
{
    if (! lookAndFeelWindowFixture::haveDisplay())
        GTEST_SKIP() << "no display";

    PathLookAndFeel lf;
    lookAndFeelWindowFixture::AlertWithEditor a;
    auto& editor = a.editor;
    // The line depends on this parent, so the pixel checks mean nothing without it.
    ASSERT_EQ (editor.getParentComponent(), &a.alert);

    const auto image = pathLookAndFeelTest::background (lf, editor, 80, 20);
    EXPECT_EQ (image.getPixelAt (0, 0), pathLookAndFeelTest::path);
    EXPECT_EQ (image.getPixelAt (79, 18), pathLookAndFeelTest::path);
    for (const auto x : { 0, 40, 79 })
        EXPECT_EQ (image.getPixelAt (x, 19), juce::Colour (0xffa0b0c0)) << x;
    // Column 80 is the first one past the given width, so neither fill nor line may reach it.
    EXPECT_EQ (image.getPixelAt (80, 19), pathLookAndFeelTest::backdrop);

    // Outside an alert window there is no line.
    juce::TextEditor loose;
    // Given the line's colour, so its absence comes from the missing alert window and not from an
    // unset colour.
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
    if (! lookAndFeelWindowFixture::haveDisplay())
        GTEST_SKIP() << "no display";

    PathLookAndFeel lf;
    lookAndFeelWindowFixture::EditorWindow w (lf);

    // Without the focus the check below would only repeat the unfocused case.
    ASSERT_TRUE (w.focus (w.editor));
    EXPECT_TRUE (pathLookAndFeelTest::allPixels (pathLookAndFeelTest::background (lf, w.editor, 100, 24),
                                                 pathLookAndFeelTest::path));
}

TEST (PathLookAndFeel, AnEditorWithoutTheFocusHasACaretThatRunsNoTimer)
{
    PathLookAndFeel lf;
    lookAndFeelWindowFixture::expectACaretThatRunsNoTimerWithoutTheFocus (lf);
}
