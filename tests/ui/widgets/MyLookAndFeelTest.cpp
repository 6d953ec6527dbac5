/*
 * Checks how a look-and-feel paints text editor backgrounds from a record of fills, borders and
 * sizes, which it copies from its style and which a test may overwrite. Tests render a whole
 * editor or draw the background alone at a given size, then compare pixels. The focused colours
 * apply to an editor that is focused, enabled and editable, and an editor inside an alert window
 * gets the alert look instead. Those cases need real windows and skip without a display. Labels
 * keep the standard JUCE look.
 */
#include "ui/widgets/MyLookAndFeel.h"

#include "support/ComponentDriver.h"
#include "ui/widgets/LookAndFeelWindowFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace myLookAndFeelTest
{
namespace
{
using lookAndFeelWindowFixture::allPixels;
using lookAndFeelWindowFixture::backdrop;
using lookAndFeelWindowFixture::background;
using lookAndFeelWindowFixture::EditorWindow;
using lookAndFeelWindowFixture::haveDisplay;

// Pure blue and pure green differ from each other and from the default fill, so a pixel tells
// which entry of the record was used.
const juce::Colour normalFill (0xff0000ff);
const juce::Colour focusedFill (0xff00ff00);
} // namespace
} // namespace myLookAndFeelTest

TEST (MyLookAndFeel, TakesItsTextEditorRecordFromItsStyle)
{
    MyLookAndFeel lf;
    EXPECT_EQ (lf.textEditor.normalFill, juce::Colour (0xff323e44));
    EXPECT_EQ (lf.textEditor.focusedFill, juce::Colour (0xff323e44));
    EXPECT_EQ (lf.textEditor.normalBorder, juce::Colour (0x00000000));
    EXPECT_EQ (lf.textEditor.focusedBorder, juce::Colour (0x00000000));
    EXPECT_EQ (lf.textEditor.borderWidth, 0.0f);
    EXPECT_EQ (lf.textEditor.cornerRadius, 0.0f);

    // A copy: changing it leaves the style alone.
    lf.textEditor.normalFill = myLookAndFeelTest::normalFill;
    EXPECT_EQ (lf.style.textEditor.normalFill, juce::Colour (0xff323e44));
}

TEST (MyLookAndFeel, DefaultRecordDrawsAPlainBoxWithoutOutline)
{
    MyLookAndFeel lf;
    juce::TextEditor editor;
    // The editor does not own the look-and-feel, so lf is declared first to outlive it, and the
    // editor lets go of it at the end.
    editor.setLookAndFeel (&lf);
    editor.setBounds (0, 0, 100, 24);

    // Editor and look-and-feel together: every pixel, edges included, is the fill.
    EXPECT_TRUE (myLookAndFeelTest::allPixels (testSupport::renderComponent (editor), juce::Colour (0xff323e44)));
    editor.setLookAndFeel (nullptr);
}

TEST (MyLookAndFeel, BoxUsesTheRecordsBorderWidthAndColours)
{
    MyLookAndFeel lf;
    lf.textEditor.normalFill = myLookAndFeelTest::normalFill;
    lf.textEditor.normalBorder = juce::Colour (0xffff0000);
    lf.textEditor.borderWidth = 2.0f;
    juce::TextEditor editor;

    const auto image = myLookAndFeelTest::background (lf, editor, 100, 24);
    // With a width of 2 the left border covers columns 0 and 1; the other points lie on the top,
    // right and bottom edges. The centre is clear of the border and must match the fill exactly.
    for (const auto& p : { juce::Point<int> (0, 12), juce::Point<int> (1, 12), juce::Point<int> (50, 0),
                           juce::Point<int> (99, 12), juce::Point<int> (50, 23) })
        // Path edges on the image's last column keep a trace of what lies under them.
        EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (p.x, p.y), juce::Colour (0xffff0000), 3))
            << p.toString();
    EXPECT_EQ (image.getPixelAt (50, 12), myLookAndFeelTest::normalFill);
}

TEST (MyLookAndFeelWindow, InsideAnAlertWindowKeepsTheAlertLook)
{
    if (! myLookAndFeelTest::haveDisplay())
        GTEST_SKIP() << "no display";

    MyLookAndFeel lf;
    lf.textEditor.normalFill = myLookAndFeelTest::normalFill;
    lookAndFeelWindowFixture::AlertWithEditor a;
    auto& editor = a.editor;
    // The look depends on the editor sitting inside the alert, so that is checked first. The blue
    // fill set above must then not show up.
    ASSERT_EQ (editor.getParentComponent(), &a.alert);

    const auto image = myLookAndFeelTest::background (lf, editor, 80, 20);
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colour (0xff102030));
    EXPECT_EQ (image.getPixelAt (79, 18), juce::Colour (0xff102030));
    // The bottom line takes only the last of the 20 rows, y 19, while y 18 is still fill. Column
    // 80 is the first one past the drawn width.
    for (const auto x : { 0, 40, 79 })
        EXPECT_EQ (image.getPixelAt (x, 19), juce::Colour (0xffa0b0c0)) << x;
    EXPECT_EQ (image.getPixelAt (80, 19), myLookAndFeelTest::backdrop);

    // A zero-width editor gets nothing, bottom line included, however wide
    // the editor component itself is.
    editor.setSize (80, 20);
    EXPECT_TRUE (myLookAndFeelTest::allPixels (myLookAndFeelTest::background (lf, editor, 0, 20),
                                               myLookAndFeelTest::backdrop));
}

TEST (MyLookAndFeel, LabelsDrawAsTheStandardLook)
{
    MyLookAndFeel lf;
    juce::LookAndFeel_V4 standard;
    juce::Label label ("label", "Tempo");
    label.setBounds (0, 0, 80, 24);

    // The same label is drawn under both looks, so the look is the only thing that differs between
    // the images.
    label.setLookAndFeel (&standard);
    const auto expected = testSupport::renderComponent (label);
    label.setLookAndFeel (&lf);
    const auto actual = testSupport::renderComponent (label);
    label.setLookAndFeel (nullptr);

    EXPECT_TRUE (testSupport::sameImage (actual, expected));
}

TEST (MyLookAndFeel, ThemeSwitchChangesNoPixel)
{
    MyLookAndFeel lf;
    juce::TextEditor editor;
    editor.setLookAndFeel (&lf);
    editor.setBounds (0, 0, 100, 24);
    // The text brings its own colour into the comparison; false keeps the change from notifying
    // listeners.
    editor.setText ("120.00", false);

    EXPECT_TRUE (testSupport::rendersAlikeInLightAndDark (editor));
    editor.setLookAndFeel (nullptr);
}

TEST (MyLookAndFeelWindow, OnlyAnEditableFocusedEditorGetsTheFocusedColours)
{
    if (! myLookAndFeelTest::haveDisplay())
        GTEST_SKIP() << "no display";

    struct Case
    {
        const char* what;
        bool readOnly;
        bool enabled;
        bool focused;
        juce::Colour expected;
    };

    // The read-only and enabled values are applied only in the focused cases; the unfocused case
    // uses the editor as the window made it.
    const std::vector<Case> cases {
        { "editable, unfocused", false, true, false, myLookAndFeelTest::normalFill },
        { "editable, focused", false, true, true, myLookAndFeelTest::focusedFill },
        { "read-only, focused", true, true, true, myLookAndFeelTest::normalFill },
        { "disabled", false, false, true, myLookAndFeelTest::normalFill },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        MyLookAndFeel lf;
        lf.textEditor.normalFill = myLookAndFeelTest::normalFill;
        lf.textEditor.focusedFill = myLookAndFeelTest::focusedFill;
        myLookAndFeelTest::EditorWindow w (lf);

        if (c.focused)
        {
            ASSERT_TRUE (w.focus (w.editor));
            // Read-only after taking the focus: it keeps the focus.
            w.editor.setReadOnly (c.readOnly);
            w.editor.setEnabled (c.enabled);
            // The focus is checked only while the editor is enabled, so the disabled case holds
            // whether or not disabling takes the focus away.
            if (c.enabled)
            {
                ASSERT_TRUE (w.editor.hasKeyboardFocus (true));
            }
        }
        else
        {
            // Giving the focus to the other component makes sure that the editor does not have it.
            ASSERT_TRUE (w.focus (w.other));
        }

        const auto image = myLookAndFeelTest::background (lf, w.editor, 100, 24);
        EXPECT_EQ (image.getPixelAt (50, 12), c.expected);
        // The record's border width is still the default 0, so even the corner shows the fill.
        EXPECT_EQ (image.getPixelAt (0, 0), c.expected);
    }
}

TEST (MyLookAndFeelWindow, DefaultRecordIsTheSameBoxFocusedOrNot)
{
    if (! myLookAndFeelTest::haveDisplay())
        GTEST_SKIP() << "no display";

    MyLookAndFeel lf;
    myLookAndFeelTest::EditorWindow w (lf);

    // Both fills of the default record are equal and its border has no width, so moving the focus
    // may not change a pixel.
    ASSERT_TRUE (w.focus (w.editor));
    EXPECT_TRUE (myLookAndFeelTest::allPixels (myLookAndFeelTest::background (lf, w.editor, 100, 24),
                                               juce::Colour (0xff323e44)));

    ASSERT_TRUE (w.focus (w.other));
    EXPECT_TRUE (myLookAndFeelTest::allPixels (myLookAndFeelTest::background (lf, w.editor, 100, 24),
                                               juce::Colour (0xff323e44)));
}

TEST (MyLookAndFeel, AnEditorWithoutTheFocusHasACaretThatRunsNoTimer)
{
    MyLookAndFeel lf;
    lookAndFeelWindowFixture::expectACaretThatRunsNoTimerWithoutTheFocus (lf);
}
