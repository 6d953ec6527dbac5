/*
 * Tests the update dialog's content component through its public parts, with a recorder in place
 * of its web page opener so that clicks open no browser. The usual path is to build a rig, hand a
 * title, message and address to showResult, then read back text, bounds and visibility or click a
 * button. An empty address is the "no download" state: it hides the Download button. The bounds
 * depend on the current theme's button style, so layout and screenshots run under both theme
 * names, with the theme set before the content is built.
 */
#include "ui/main/CheckForUpdatesContent.h"

#include "support/ComponentDriver.h"
#include "zetgui/components/DialogOverlay.h"

#include <gtest/gtest.h>

#include <vector>

namespace checkForUpdatesContentTest
{
namespace
{
// Names passed to ScopedTheme. The screenshot test also lower-cases them for its file names, so
// "Dark" ends in update-content-dark.png.
const char* const themeNames[] = { "Light", "Dark" };
const juce::String downloads ("https://www.korvani.app/downloads");
const juce::String updateMessage ("An update for Korvani is available!\n\nYour version: 1.2.0\nLatest version: 1.10.0");

/** The content at the dialog's 300 × 120, with a recorder for opened pages. */
struct Rig
{
    Rig()
    {
        // Records the address instead of opening it, and returns true as if the page had opened.
        // The lambda holds this, and opened is destroyed before content, so no click may arrive
        // once the rig is going away.
        content.openWebPage = [this] (const juce::String& address) {
            opened.add (address);
            return true;
        };
        content.setSize (300, 120);
    }

    // Goes through the button's own mouse handling at its centre, for instance (45, 13) in a 90 ×
    // 26 button. The button needs its bounds before this is called.
    void click (zet::Button& button)
    {
        testSupport::MouseDriver mouse (button);
        mouse.click (button.getLocalBounds().getCentre().toFloat());
    }

    CheckForUpdatesContent content;
    juce::StringArray opened;
};

/** The content in the dialog layer, as the dialog host shows it. */
juce::Image renderInDialog (CheckForUpdatesContent& content)
{
    // Inside a window-sized parent, as in the editor: without one the overlay
    // centres the dialog on the screen, whenever an X server is reachable.
    juce::Component window;
    // Leaves 60 px beyond the content's width and 100 px beyond its height for whatever the
    // overlay draws around it.
    window.setSize (360, 220);
    zet::DialogOverlay overlay;
    window.addAndMakeVisible (overlay);
    overlay.setBounds (window.getLocalBounds());
    overlay.open (&content, 300.0f, 120.0f, content.title);
    auto image = testSupport::renderComponent (overlay);
    // The content belongs to the caller and outlives this overlay, so it is detached first. The
    // image was taken before this, while the content was still a child.
    overlay.removeChildComponent (&content);
    return image;
}
} // namespace
} // namespace checkForUpdatesContentTest

TEST (CheckForUpdatesContent, StartsWithItsControls)
{
    // Built without the rig, so that what is checked is the constructor's work alone, before a
    // size, an opener or a result is set.
    CheckForUpdatesContent content;

    EXPECT_FALSE (content.onClose);
    EXPECT_EQ (content.title, "Check for Updates");
    EXPECT_EQ (content.downloadUrl, "");
    EXPECT_EQ (content.downloadButton.text, "Download");
    EXPECT_EQ (content.closeButton.text, "Close");
    EXPECT_EQ (content.downloadButton.variant, 0);
    EXPECT_EQ (content.closeButton.variant, 0);
    EXPECT_EQ (content.messageField.variant, 2);
    EXPECT_TRUE (content.messageField.editor.isReadOnly());
    EXPECT_TRUE (content.messageField.editor.isMultiLine());
    EXPECT_FALSE (content.messageField.editor.isTextInputActive());

    // JUCE numbers children from the back to the front, so the indices below fix the stacking
    // order as well as the membership.
    ASSERT_EQ (content.getNumChildComponents(), 3);
    EXPECT_EQ (content.getChildComponent (0), &content.messageField);
    EXPECT_EQ (content.getChildComponent (1), &content.downloadButton);
    EXPECT_EQ (content.getChildComponent (2), &content.closeButton);

    // This includes the Download button: it starts visible, and it takes a showResult without an
    // address to hide it.
    for (auto* child : content.getChildren())
        EXPECT_TRUE (child->isVisible());
}

TEST (CheckForUpdatesContent, LaysOutWithAndWithoutADownloadPage)
{
    struct Row
    {
        const char* name;
        juce::String downloadUrl;
    };

    const std::vector<Row> rows { { "without", {} }, { "with", checkForUpdatesContentTest::downloads } };

    for (const auto* themeName : checkForUpdatesContentTest::themeNames)
    {
        const testSupport::ScopedTheme theme (themeName);
        // Has to be read after ScopedTheme, because the reference points into the theme that is
        // current at this moment.
        const auto& style = zet::Themes::getInstance().theme->getButtonStyle (0, 0);
        // The margin counts above and below the button: a height of 22 with a marginY of 2 would
        // give 22 + 4 = 26. The cast drops a fraction.
        const auto h = (int) (style.height + 2.0f * style.marginY);
        ASSERT_GT (h, 0);

        for (const auto& row : rows)
        {
            SCOPED_TRACE (juce::String (themeName) + " " + row.name);
            checkForUpdatesContentTest::Rig rig;
            rig.content.showResult ("Title", "Message", row.downloadUrl);

            // The field runs from x 5 to the right edge (5 + 295 = 300) and ends at y 90, which
            // leaves 30 px for the buttons. It keeps this size when there is no Download button.
            EXPECT_EQ (rig.content.messageField.getBounds(), juce::Rectangle<int> (5, 5, 295, 85));
            EXPECT_EQ (rig.content.closeButton.getBounds(), juce::Rectangle<int> (205, 120 - h, 90, h));
            EXPECT_TRUE (rig.content.closeButton.isVisible());
            EXPECT_EQ (rig.content.downloadButton.isVisible(), row.downloadUrl.isNotEmpty());

            if (row.downloadUrl.isNotEmpty())
            {
                EXPECT_EQ (rig.content.downloadButton.getBounds(), juce::Rectangle<int> (110, 120 - h, 90, h));
                // 5 px apart, the close button 5 px from the right, both on the bottom edge.
                EXPECT_EQ (rig.content.closeButton.getX() - rig.content.downloadButton.getRight(), 5);
            }

            EXPECT_EQ (rig.content.closeButton.getBottom(), 120);
            EXPECT_EQ (300 - rig.content.closeButton.getRight(), 5);
        }
    }
}

// Sends two results through one dialog, the first with an address and the second without, so that
// an address or a visible button left over from the first is noticed.
TEST (CheckForUpdatesContent, ShowResultFillsTheDialog)
{
    checkForUpdatesContentTest::Rig rig;
    rig.content.showResult ("Update Available", checkForUpdatesContentTest::updateMessage, checkForUpdatesContentTest::downloads);

    EXPECT_EQ (rig.content.title, "Update Available");
    EXPECT_EQ (rig.content.downloadUrl, checkForUpdatesContentTest::downloads);
    EXPECT_EQ (rig.content.messageField.getText(), checkForUpdatesContentTest::updateMessage);
    EXPECT_TRUE (rig.content.downloadButton.isVisible());

    // The next result replaces everything.
    rig.content.showResult ("Korvani is Up to Date", "You have the most recent version (1.2.0).", {});
    EXPECT_EQ (rig.content.title, "Korvani is Up to Date");
    EXPECT_EQ (rig.content.downloadUrl, "");
    EXPECT_EQ (rig.content.messageField.getText(), "You have the most recent version (1.2.0).");
    EXPECT_FALSE (rig.content.downloadButton.isVisible());
}

TEST (CheckForUpdatesContent, DownloadOpensOnlyAnHttpsPage)
{
    struct Row
    {
        juce::String downloadUrl;
        bool opens;
    };

    // The first and third rows differ in the scheme alone, which shows that the scheme decides and
    // not the host.
    const std::vector<Row> rows {
        { checkForUpdatesContentTest::downloads, true },
        { "https://www.korvani.app", true },
        { "http://www.korvani.app/downloads", false },
        { "file:///tmp/x", false },
        { "", false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.downloadUrl);
        checkForUpdatesContentTest::Rig rig;
        rig.content.showResult ("Update Available", "m", row.downloadUrl);
        // A result without an address hides the button. Showing it and giving it bounds by hand
        // makes the click arrive in that row too, so a refusal has to come from the click handling
        // and not from a hidden button.
        rig.content.downloadButton.setVisible (true);
        rig.content.downloadButton.setBounds (110, 94, 90, 26);

        bool closed = false;
        rig.content.onClose = [&closed] { closed = true; };
        rig.click (rig.content.downloadButton);

        // The recorder accepts whatever it is given, so a count of 0 means that the address was
        // refused before openWebPage was called.
        EXPECT_EQ (rig.opened.size(), row.opens ? 1 : 0);
        if (row.opens)
        {
            EXPECT_EQ (rig.opened[0], row.downloadUrl);
        }

        // The dialog stays open.
        EXPECT_FALSE (closed);
    }

    // The content's own opener starts nothing for an address that is no https page.
    CheckForUpdatesContent plain;
    // The content's real opener gets refused addresses only, so this test opens no page.
    EXPECT_FALSE (plain.openWebPage ("http://www.korvani.app"));
    EXPECT_FALSE (plain.openWebPage (""));
    EXPECT_EQ (plain.webPages.getNumRunning(), 0);
}

TEST (CheckForUpdatesContent, CloseCallsOnClose)
{
    checkForUpdatesContentTest::Rig rig;
    rig.content.showResult ("t", "m", checkForUpdatesContentTest::downloads);

    // Without onClose a click does nothing.
    rig.click (rig.content.closeButton);

    // Starts counting after the first click, so the 1 expected below belongs to the second click
    // alone.
    int closes = 0;
    rig.content.onClose = [&closes] { ++closes; };
    rig.click (rig.content.closeButton);

    EXPECT_EQ (closes, 1);
    EXPECT_TRUE (rig.opened.isEmpty());
}

TEST (CheckForUpdatesContent, Screenshots)
{
    for (const auto* themeName : checkForUpdatesContentTest::themeNames)
    {
        SCOPED_TRACE (themeName);
        const testSupport::ScopedTheme theme (themeName);

        // Both rigs are built while the theme is in force, so their controls are laid out and
        // drawn in it.
        checkForUpdatesContentTest::Rig withDownload;
        withDownload.content.showResult ("Update Available", checkForUpdatesContentTest::updateMessage, checkForUpdatesContentTest::downloads);
        checkForUpdatesContentTest::Rig withoutDownload;
        withoutDownload.content.showResult ("Korvani is Up to Date", "You have the most recent version (1.2.0).", {});

        const auto top = checkForUpdatesContentTest::renderInDialog (withDownload.content);
        const auto bottom = checkForUpdatesContentTest::renderInDialog (withoutDownload.content);

        // The two looks differ where "Download" sits, and only the one with it draws there.
        EXPECT_FALSE (testSupport::sameImage (top, bottom));

        // Stacks the two looks in one picture: the width of one image and the height of both.
        juce::Image sheet (juce::Image::ARGB, top.getWidth(), top.getHeight() + bottom.getHeight(), true);
        {
            // The block ends the graphics context before the sheet is written to disk.
            juce::Graphics g (sheet);
            g.drawImageAt (top, 0, 0);
            g.drawImageAt (bottom, 0, top.getHeight());
        }

        ASSERT_TRUE (testSupport::writeScreenshot (sheet, "update-content-" + juce::String (themeName).toLowerCase() + ".png"));
    }
}
