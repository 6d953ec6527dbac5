/*
 * Checks a dialog layer that covers a window, dims it and shows one content component centred
 * inside a frame. A dialog starts with open, which takes the content, its size and a title, places
 * frame and content and makes the layer visible. It ends with close, or with the owner hiding the
 * layer and taking the content back; clicks beside the content and the escape and return keys
 * leave it open. Expected rectangles are worked out by hand, colours are read from rendered
 * images, and the last test sends keys through a real window.
 */
#include "zetgui/components/DialogOverlay.h"

#include "support/ComponentDriver.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace dialogOverlayTest
{
namespace
{
/** A window content of the given size with the dialog layer covering it. */
struct Fixture
{
    explicit Fixture (int width = 603, int height = 687)
    {
        window.setSize (width, height);
        overlay.setBounds (window.getLocalBounds());
        // addChildComponent does not make its child visible, so the overlay stays hidden until a
        // test opens or shows it.
        window.addChildComponent (overlay);
    }

    // Members are destroyed from the bottom up: content leaves its parent while the overlay still
    // exists, and the overlay goes before the window that holds it.
    juce::Component window;
    zet::DialogOverlay overlay;
    juce::Component content;
};

/** Counts the keys that reach a component, passing them on. */
struct KeyCounter : public juce::KeyListener
{
    bool keyPressed (const juce::KeyPress&, juce::Component*) override
    {
        ++keys;
        // False lets the key travel on, so counting does not stop what the test wants to observe.
        return false;
    }

    int keys = 0;
};

/** Whether a display exists to put a window on. */
bool haveDisplay()
{
    return ! juce::Desktop::getInstance().getDisplays().displays.isEmpty();
}
} // namespace
} // namespace dialogOverlayTest

TEST (DialogOverlay, StartsHiddenWithItsFrame)
{
    zet::DialogOverlay overlay;
    EXPECT_EQ (overlay.getComponentID(), "DialogOverlay");
    EXPECT_EQ (overlay.getName(), "DialogOverlay");
    EXPECT_FALSE (overlay.isVisible());
    ASSERT_EQ (overlay.getNumChildComponents(), 1);
    EXPECT_EQ (overlay.getChildComponent (0), &overlay.getFrame());
    EXPECT_TRUE (overlay.getFrame().isVisible());
    EXPECT_EQ (overlay.getContent(), nullptr);
}

TEST (DialogOverlay, CentresTheContentInsideItsFrame)
{
    struct Case
    {
        const char* what;
        int editorWidth, editorHeight;
        float width, height;
        const char* title;
        // content and frame are component bounds in whole pixels; shadow is what
        // getContentRectangle returns, with its fractions kept.
        juce::Rectangle<int> content, frame;
        juce::Rectangle<float> shadow;
        // The frame's painted size, 2 more each way than shadow: content 350 wide gives a shadow
        // of 352.12 and a painted width of 354.12.
        float paintedWidth, paintedHeight;
    };

    // Content is centred, then cut to whole pixels: (603 − 350) / 2 = 126.5 becomes 126. The cut
    // goes towards zero, so in the oversized case −48.5 becomes −48, not −49. Where the content is
    // large enough, the frame starts 2 to its left, and 2 above it without a title or 27 with one.
    // A title adds 25.5 to the painted height, as from 179.22 to 204.72.
    const Case cases[] {
        { "wide editor", 1077, 687, 500.0f, 400.0f, "Box settings", { 288, 143, 500, 400 }, { 286, 116, 504, 434 }, { 287.44f, 117.0f, 502.12f, 432.72f }, 504.12f, 434.72f },
        { "narrow editor", 603, 687, 350.0f, 170.0f, "Example Dialog Content", { 126, 258, 350, 170 }, { 124, 231, 354, 204 }, { 125.44f, 232.0f, 352.12f, 202.72f }, 354.12f, 204.72f },
        { "no title", 603, 687, 350.0f, 170.0f, "", { 126, 258, 350, 170 }, { 124, 256, 354, 179 }, { 125.44f, 257.5f, 352.12f, 177.22f }, 354.12f, 179.22f },
        // Below the smallest frame (170 × 85 inside): that frame, centred on
        // the content, reaching further down.
        { "small content", 603, 687, 100.0f, 40.0f, "Small", { 251, 323, 100, 40 }, { 215, 296, 172, 117 }, { 216.44f, 297.0f, 170.12f, 115.72f }, 172.12f, 117.72f },
        { "small untitled content", 603, 687, 100.0f, 40.0f, "", { 251, 323, 100, 40 }, { 215, 321, 172, 92 }, { 216.44f, 322.5f, 170.12f, 90.22f }, 172.12f, 92.22f },
        { "larger than the editor", 603, 687, 700.0f, 800.0f, "", { -48, -56, 700, 800 }, { -50, -58, 704, 809 }, { -49.56f, -57.5f, 702.12f, 807.22f }, 704.12f, 809.22f },
    };

    for (const auto* themeName : { "Light", "Dark" })
    {
        testSupport::ScopedTheme theme (themeName);

        for (const auto& c : cases)
        {
            dialogOverlayTest::Fixture f (c.editorWidth, c.editorHeight);
            f.overlay.open (&f.content, c.width, c.height, c.title);
            const auto what = juce::String (themeName) + ", " + c.what;
            const auto& frame = f.overlay.getFrame();

            EXPECT_TRUE (f.overlay.isVisible()) << what;
            EXPECT_FALSE (f.overlay.closeOnOutsideClick) << what;
            EXPECT_EQ (f.overlay.getContent(), &f.content) << what;
            EXPECT_EQ (f.content.getParentComponent(), &f.overlay) << what;
            EXPECT_TRUE (f.content.isVisible()) << what;
            // Later children are drawn on top and get the mouse first, so the content has to come
            // after the frame.
            EXPECT_GT (f.overlay.getIndexOfChildComponent (&f.content), f.overlay.getIndexOfChildComponent (&frame))
                << what;

            EXPECT_EQ (f.content.getBounds(), c.content) << what;
            EXPECT_EQ (frame.getBounds(), c.frame) << what;
            EXPECT_EQ (frame.title, c.title) << what;

            const auto shadow = f.overlay.getContentRectangle();
            EXPECT_NEAR (shadow.getX(), c.shadow.getX(), 1.0e-3) << what;
            EXPECT_NEAR (shadow.getY(), c.shadow.getY(), 1.0e-3) << what;
            EXPECT_NEAR (shadow.getWidth(), c.shadow.getWidth(), 1.0e-3) << what;
            EXPECT_NEAR (shadow.getHeight(), c.shadow.getHeight(), 1.0e-3) << what;

            EXPECT_NEAR (frame.getTotalWidth(), c.paintedWidth, 1.0e-3) << what;
            EXPECT_NEAR (frame.getTotalHeight(), c.paintedHeight, 1.0e-3) << what;
        }
    }
}

TEST (DialogOverlay, ASmallContentsFrameIsNotCutOff)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        testSupport::ScopedTheme theme (themeName);
        dialogOverlayTest::Fixture f;
        f.overlay.open (&f.content, 100.0f, 40.0f, "Small");
        const auto& frame = f.overlay.getFrame();
        const auto border = frame.getStyle().borderColor;
        const auto background = frame.getStyle().backgroundColor;

        // The painted frame lies inside the frame component, to the sub-pixel
        // a frame of any size keeps at its bottom.
        EXPECT_GE ((float) frame.getWidth(), frame.getTotalWidth() - 0.5f) << themeName;
        // Here the component is 117 high for a painted height of 117.72, so less than one pixel is
        // lost.
        EXPECT_GE ((float) frame.getHeight(), frame.getTotalHeight() - 1.0f) << themeName;

        // Centred on the content.
        EXPECT_EQ (frame.getBounds().getCentreX(), f.content.getBounds().getCentreX()) << themeName;

        // Its right and bottom borders show: the frame component's last column
        // and last row take the border colour, not the body's.
        const auto image = testSupport::renderComponent (f.overlay, juce::Colours::white);
        const auto right = frame.getRight() - 1;
        const auto bottom = frame.getBottom() - 1;
        const auto midY = frame.getY() + 60;
        const auto midX = frame.getBounds().getCentreX();

        // Three pixels further in must be plain body colour, which shows that the edge pixels
        // checked next belong to a border.
        EXPECT_EQ (image.getPixelAt (right - 3, midY), background) << themeName;
        EXPECT_NE (image.getPixelAt (right, midY), background) << themeName;
        EXPECT_EQ (image.getPixelAt (midX, bottom - 3), background) << themeName;
        // The painted size is fractional, so an edge pixel may be a blend. It need only differ
        // from the body by more than half of the border's own contrast in brightness.
        for (const auto edge : { image.getPixelAt (right, midY), image.getPixelAt (midX, bottom) })
            EXPECT_GT (std::abs (edge.getBrightness() - background.getBrightness()),
                       0.5f * std::abs (border.getBrightness() - background.getBrightness()))
                << themeName;
    }
}

TEST (DialogOverlay, DimsTheWindowOnlyWhileADialogIsOpen)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        testSupport::ScopedTheme theme (themeName);
        dialogOverlayTest::Fixture f;
        // Shown without open, the overlay has no content and must leave the white behind it
        // untouched.
        f.overlay.setVisible (true);

        EXPECT_EQ (testSupport::renderComponent (f.overlay, juce::Colours::white).getPixelAt (5, 5),
                   juce::Colours::white)
            << themeName;

        f.overlay.open (&f.content, 350.0f, 170.0f, "Dim");
        const auto dimmed = testSupport::renderComponent (f.overlay, juce::Colours::white).getPixelAt (5, 5);

        // White under 0x40000000: 255 × (1 − 64/255) = 191.
        EXPECT_NEAR (dimmed.getRed(), 0xbf, 1) << themeName;
        EXPECT_NEAR (dimmed.getGreen(), 0xbf, 1) << themeName;
        EXPECT_NEAR (dimmed.getBlue(), 0xbf, 1) << themeName;

        f.overlay.close();
        // Shown again by hand after close, so the render proves that the dimming went with the
        // dialog and was not merely hidden.
        f.overlay.setVisible (true);
        EXPECT_EQ (testSupport::renderComponent (f.overlay, juce::Colours::white).getPixelAt (5, 5),
                   juce::Colours::white)
            << themeName;
    }
}

TEST (DialogOverlay, ClicksBesideTheDialogAndKeysDoNothing)
{
    // Declared first: the fixture's overlay closes, and calls back, as it goes.
    int closes = 0;
    dialogOverlayTest::Fixture f;
    f.overlay.open (&f.content, 350.0f, 170.0f, "Stays");
    f.overlay.onClose = [&closes] { ++closes; };

    // The first two points lie beside the frame. The third is on its title strip, as the frame
    // starts at y 231 and the content at y 258.
    for (const auto at : { juce::Point<int> (5, 5), juce::Point<int> (590, 680), juce::Point<int> (300, 240) })
    {
        // The click goes to the component that lies under the point, be it the overlay or its
        // frame, so the position is converted to that component's own coordinates.
        auto* target = f.overlay.getComponentAt (at);
        ASSERT_NE (target, nullptr);
        testSupport::MouseDriver (*target).click (target->getLocalPoint (&f.overlay, at).toFloat());
    }

    EXPECT_FALSE (f.overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (f.overlay.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));

    EXPECT_TRUE (f.overlay.isVisible());
    EXPECT_EQ (f.overlay.getContent(), &f.content);
    EXPECT_EQ (f.content.getParentComponent(), &f.overlay);
    EXPECT_EQ (closes, 0);
}

TEST (DialogOverlay, OpeningAgainTracksTheNewContentAndLeavesTheOldOne)
{
    dialogOverlayTest::Fixture f;
    juce::Component second;
    f.overlay.open (&f.content, 350.0f, 170.0f, "First");
    f.overlay.open (&second, 200.0f, 100.0f, "Second");

    EXPECT_EQ (f.overlay.getContent(), &second);
    EXPECT_EQ (f.overlay.getFrame().title, "Second");
    EXPECT_EQ (second.getBounds(), juce::Rectangle<int> (201, 293, 200, 100));
    // Opening again changes which content is tracked and leaves the earlier one a child. close
    // then takes out just the tracked one, so an owner that replaces a content must remove the old
    // one itself.
    EXPECT_EQ (f.content.getParentComponent(), &f.overlay);
    EXPECT_EQ (f.overlay.getChildComponent (f.overlay.getNumChildComponents() - 1), &second);

    f.overlay.close();
    EXPECT_FALSE (f.overlay.isVisible());
    EXPECT_EQ (second.getParentComponent(), nullptr);
    EXPECT_EQ (f.content.getParentComponent(), &f.overlay);

    // The owners' own way of closing: hide and take the content back.
    f.overlay.open (&second, 200.0f, 100.0f, "Third");
    f.overlay.setVisible (false);
    f.overlay.removeChildComponent (&second);
    // Hiding by hand does not reset the tracked content, so a non-null getContent does not prove
    // that a dialog is showing; isVisible has to be asked too.
    EXPECT_EQ (f.overlay.getContent(), &second);
}

TEST (DialogOverlay, AThemeSwitchRestylesTheFrameAndKeepsTheContentWhereItIs)
{
    testSupport::ScopedTheme light ("Light");
    dialogOverlayTest::Fixture f;
    f.overlay.open (&f.content, 350.0f, 170.0f, "Switch");
    // The point is inside the content's bounds too, but a plain juce::Component paints nothing, so
    // the frame's body shows through.
    const auto inBody = juce::Point<int> (130, 420);

    EXPECT_EQ (testSupport::renderComponent (f.overlay).getPixelAt (inBody.x, inBody.y).getARGB(), 0xffecececu);

    // The dialog is not opened again: the one already showing must take on the new colours and
    // keep its place.
    testSupport::ScopedTheme dark ("Dark");
    EXPECT_EQ (testSupport::renderComponent (f.overlay).getPixelAt (inBody.x, inBody.y).getARGB(), 0xff404144u);
    EXPECT_EQ (f.content.getBounds(), juce::Rectangle<int> (126, 258, 350, 170));
    EXPECT_EQ (f.overlay.getFrame().getBounds(), juce::Rectangle<int> (124, 231, 354, 204));
}

TEST (DialogOverlay, OpensInTheMonitorAreaWithoutAParent)
{
    zet::DialogOverlay overlay;
    juce::Component content;
    overlay.setSize (400, 300);
    overlay.open (&content, 200.0f, 100.0f, "");

    // With no parent, the primary display's user area supplies the size to centre in, and its
    // origin is not added. Without a display the overlay's own 400 by 300 is used, which gives
    // (100, 100).
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const auto area = display != nullptr ? display->userArea : overlay.getLocalBounds();
    EXPECT_EQ (content.getX(), (int) ((float) (area.getWidth() - 200) * 0.5f));
    EXPECT_EQ (content.getY(), (int) ((float) (area.getHeight() - 100) * 0.5f));
    EXPECT_TRUE (overlay.isVisible());
}

// Keys from a real window with the keyboard focus inside the dialog.
TEST (DialogOverlayWindow, EscapeAndReturnLeaveTheDialogOpen)
{
    if (! dialogOverlayTest::haveDisplay())
        GTEST_SKIP() << "no display";

    dialogOverlayTest::Fixture f;
    dialogOverlayTest::KeyCounter counter;
    f.content.addKeyListener (&counter);
    f.content.setWantsKeyboardFocus (true);
    f.window.addToDesktop (0);
    f.window.setVisible (true);
    f.overlay.open (&f.content, 350.0f, 170.0f, "Keys");
    f.content.grabKeyboardFocus();
    // Focus may arrive with a later window message, so the loop runs until the content has it; a
    // key sent earlier could miss the content.
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return f.content.hasKeyboardFocus (false); }));

    auto* peer = f.window.getPeer();
    ASSERT_NE (peer, nullptr);

    for (const auto key : { juce::KeyPress::escapeKey, juce::KeyPress::returnKey })
    {
        // The peer hands the key to the focused component and then up through its parents, the
        // overlay among them, until one consumes it.
        peer->handleKeyPress (juce::KeyPress (key));
        EXPECT_TRUE (f.overlay.isVisible()) << key;
        EXPECT_EQ (f.overlay.getContent(), &f.content) << key;
        EXPECT_EQ (f.content.getParentComponent(), &f.overlay) << key;
    }

    // Both keys reached the dialog's content and went on up from there.
    EXPECT_EQ (counter.keys, 2);
    // counter was declared after f and is destroyed first, so the content must let go of it before
    // the test ends.
    f.content.removeKeyListener (&counter);
    f.window.removeFromDesktop();
}
