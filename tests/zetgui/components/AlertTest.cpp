/*
 * Checks the alert's text boxes, buttons, editor colours and painted pixels against fixed numbers,
 * most of them for a size of 297 by 153 under a theme chosen in the test. Layout tests read bounds
 * straight after sizing or showing, while paint tests render the alert to an image and sample it.
 * The theme matters throughout: it is selected before the alert is built, because an existing
 * alert picks up a switch only when it is next painted.
 */
#include "zetgui/components/Alert.h"

#include "support/ComponentDriver.h"

#include <gtest/gtest.h>

namespace alertTest
{
namespace
{
/** Dark pixels (the Light title text) of an area, over white. */
int darkPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    // The limit of 0.45 lies between the Light text colour 494848, with a brightness of about
    // 0.29, and the border bab9ba at about 0.73. Only text is counted, and the border and body are
    // not.
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getBrightness() < 0.45f)
                ++count;

    return count;
}
} // namespace
} // namespace alertTest

TEST (Alert, StartsAsAnUnstyledBoxWithCancelAndAHiddenConfirmButton)
{
    // No size is set here, so these are the bounds an alert holds before its first layout. They
    // differ from those of a laid out alert, whose title starts at 8, 12.
    zet::Alert alert;

    EXPECT_EQ (alert.getTitleBounds(), juce::Rectangle<int> (10, 15, 130, 25));
    EXPECT_EQ (alert.getMessageBounds(), juce::Rectangle<int> (10, 40, 130, 110));
    EXPECT_FALSE (alert.isConfirmMode());

    ASSERT_EQ (alert.getNumChildComponents(), 3);
    // The child order is fixed here as well as the count, with the editor last and therefore in
    // front of the two buttons.
    EXPECT_EQ (alert.getChildComponent (0), &alert.getCancelButton());
    EXPECT_EQ (alert.getChildComponent (1), &alert.getConfirmButton());
    EXPECT_EQ (alert.getChildComponent (2), &alert.getMessageEditor());

    EXPECT_TRUE (alert.getCancelButton().isVisible());
    EXPECT_EQ (alert.getCancelButton().text, "Cancel");
    EXPECT_EQ (alert.getCancelButton().variant, 0);
    EXPECT_FALSE (alert.getConfirmButton().isVisible());
    EXPECT_EQ (alert.getConfirmButton().text, "OK");
    EXPECT_EQ (alert.getConfirmButton().variant, 1);

    auto& editor = alert.getMessageEditor();
    EXPECT_TRUE (editor.isVisible());
    EXPECT_TRUE (editor.isMultiLine());
    EXPECT_TRUE (editor.isReadOnly());
    EXPECT_EQ (editor.getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (editor.findColour (juce::TextEditor::outlineColourId), juce::Colours::transparentBlack);
}

TEST (Alert, LaysOutFromTheThemeAtItsFirstSize)
{
    struct Case
    {
        const char* theme;
        juce::uint32 text, background;
    };

    const Case cases[] {
        { "Light", 0xff494848, 0xffececec },
        { "Dark", 0xffe0e0e0, 0xff404144 },
    };

    for (const auto& c : cases)
    {
        // Nothing is painted in this test, so the theme has to be in place before the alert is
        // built and sized.
        testSupport::ScopedTheme theme (c.theme);
        zet::Alert alert;
        alert.setSize (297, 153);

        EXPECT_EQ (alert.getMessageBounds(), juce::Rectangle<int> (8, 33, 280, 84)) << c.theme;
        // The editor fills the message box exactly, so the two rectangles have to change together.
        EXPECT_EQ (alert.getMessageEditor().getBounds(), juce::Rectangle<int> (8, 33, 280, 84)) << c.theme;
        EXPECT_EQ (alert.getTitleBounds(), juce::Rectangle<int> (8, 12, 280, 22)) << c.theme;

        const auto& editor = alert.getMessageEditor();
        EXPECT_EQ (editor.findColour (juce::TextEditor::textColourId).getARGB(), c.text) << c.theme;
        EXPECT_EQ (editor.findColour (juce::TextEditor::backgroundColourId).getARGB(), c.background) << c.theme;
        EXPECT_FLOAT_EQ (editor.getFont().getHeight(), 12.75f) << c.theme;
    }
}

TEST (Alert, ButtonsOfAnAlertAndOfAQuestion)
{
    testSupport::ScopedTheme light ("Light");
    zet::Alert alert;
    alert.setSize (297, 153);

    alert.showAlert ("Error loading files", "Two files could not be read.");
    EXPECT_FALSE (alert.isConfirmMode());
    EXPECT_EQ (alert.getCancelButton().text, "Close");
    // A single button is centred: 76 wide from x 110, it ends at 186 and leaves 111 on the right.
    // Its top at 118 is one pixel below the message box, which ends at 33 + 84 = 117.
    EXPECT_EQ (alert.getCancelButton().getBounds(), juce::Rectangle<int> (110, 118, 76, 26));
    EXPECT_FALSE (alert.getConfirmButton().isVisible());
    EXPECT_EQ (alert.getMessageEditor().getText(), "Two files could not be read.");
    EXPECT_EQ (alert.getTitle(), "Error loading files");

    // The same alert goes from message to question, so caption, mode and button positions left by
    // showAlert must be replaced. The callback is only handed over; no button is pressed in this
    // test.
    alert.showConfirm (
        "Delete box", "Delete the box?", [] (bool) {}, "Delete");
    EXPECT_TRUE (alert.isConfirmMode());
    EXPECT_EQ (alert.getConfirmButton().text, "Delete");
    EXPECT_TRUE (alert.getConfirmButton().isVisible());
    EXPECT_EQ (alert.getConfirmButton().getBounds(), juce::Rectangle<int> (66, 118, 76, 26));
    EXPECT_EQ (alert.getCancelButton().text, "Cancel");
    // The two buttons are centred as a pair. Confirm covers 66 to 142 and cancel 153 to 229, with
    // a gap of 11 and margins of 66 and 68.
    EXPECT_EQ (alert.getCancelButton().getBounds(), juce::Rectangle<int> (153, 118, 76, 26));
    EXPECT_EQ (alert.getMessageEditor().getText(), "Delete the box?");
}

TEST (Alert, PaintsBoxAndTitleAndKeepsTextsInTheirBoxes)
{
    testSupport::ScopedTheme light ("Light");

    struct Case
    {
        const char* title;
    };

    const Case cases[] {
        { "Error loading files" },
        { "A title much too long to fit into the box of an alert, so it has to end in an ellipsis" },
        { "First line\nSecond line" },
        { "" },
    };

    for (const auto& c : cases)
    {
        zet::Alert alert;
        alert.setSize (297, 153);
        alert.showAlert (c.title, "");
        const auto image = testSupport::renderComponent (alert, juce::Colours::white);

        // Body and border in the dialog colours.
        EXPECT_EQ (image.getPixelAt (4, 140).getARGB(), 0xffecececu) << c.title;
        // Column 0 is the outermost one, so this samples the left border, well away from the
        // corners.
        EXPECT_EQ (image.getPixelAt (0, 80).getARGB(), 0xffbab9bau) << c.title;

        // Above the buttons, title text only inside the title box (a pixel of
        // anti-aliasing aside).
        const auto titleArea = alert.getTitleBounds().expanded (0, 1);
        // The count stops at row 118, where the button row starts, because the dark caption of the
        // close button would otherwise be counted as title text outside its box.
        const auto all = alertTest::darkPixels (image, image.getBounds().withHeight (118));
        const auto inTitle = alertTest::darkPixels (image, titleArea);
        EXPECT_EQ (all, inTitle) << c.title;
        // Both directions are checked at once: a title with text must leave more than 20 dark
        // pixels, and one without text must not. Without this, a title that is not drawn at all
        // would pass the comparison above.
        EXPECT_EQ (inTitle > 20, juce::String (c.title).isNotEmpty()) << c.title;
    }
}

TEST (Alert, ALongMessageWrapsAndScrollsInsideItsEditor)
{
    testSupport::ScopedTheme light ("Light");
    zet::Alert alert;
    alert.setSize (297, 153);

    // The pieces are joined by spaces and contain no line break, so any further row in the editor
    // comes from wrapping.
    juce::String message;
    for (int line = 0; line < 40; ++line)
        message << "A long message line that needs more than one row " << line << " ";

    alert.showAlert ("Long", message);
    auto& editor = alert.getMessageEditor();

    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (8, 33, 280, 84));
    EXPECT_EQ (editor.getText(), message);
    // 20 * 84 / 10 is 168, twice the editor's height, so the text cannot fit without vertical
    // scrolling.
    EXPECT_GT (editor.getTextHeight(), 20 * editor.getHeight() / 10);
    // Text no wider than the editor shows that it wrapped and did not run out sideways.
    EXPECT_LE (editor.getTextWidth(), editor.getWidth());
}

TEST (Alert, AThemeSwitchRestylesAtTheNextPaintKeepingTheMessage)
{
    testSupport::ScopedTheme light ("Light");
    zet::Alert alert;
    alert.setSize (297, 153);
    alert.showAlert ("Theme", "Message kept");

    // This switches the theme under an alert that is already styled. The first ScopedTheme is
    // still alive, and the two are destroyed in reverse order.
    testSupport::ScopedTheme dark ("Dark");
    auto& editor = alert.getMessageEditor();
    // Still the Light background: the switch alone does not touch the editor, and the render below
    // is what restyles it.
    EXPECT_EQ (editor.findColour (juce::TextEditor::backgroundColourId).getARGB(), 0xffecececu);

    const auto image = testSupport::renderComponent (alert);
    EXPECT_EQ (editor.findColour (juce::TextEditor::backgroundColourId).getARGB(), 0xff404144u);
    EXPECT_EQ (editor.findColour (juce::TextEditor::textColourId).getARGB(), 0xffe0e0e0u);
    EXPECT_EQ (editor.getText(), "Message kept");
    EXPECT_EQ (image.getPixelAt (4, 140).getARGB(), 0xff404144u);
}
