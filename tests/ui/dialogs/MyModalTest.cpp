/*
 * Checks the window's layout, button actions and painting, each against a parent of known size.
 * The window takes its geometry from the parent when initAction() runs, so the tests set box size,
 * texts and the second button first, add the window to the parent and only then call it. Painting
 * is judged by single pixels and by counting pixels that differ from the frame colour, over a
 * plain white parent that makes the dimming computable.
 */
#include "ui/dialogs/MyModal.h"

#include "resources/EmbeddedFonts.h"
#include "support/ComponentDriver.h"

#include <gtest/gtest.h>

namespace myModalTest
{
namespace
{
const juce::Colour parentColour { 0xffffffff };

/** A parent of a given size painted white, holding the window. */
struct Parent : public juce::Component
{
    // The size is set at construction because initAction() lays the window out from the parent's
    // bounds.
    Parent (int width, int height) { setSize (width, height); }
    void paint (juce::Graphics& g) override { g.fillAll (parentColour); }
};

/** A window that records its two actions. */
struct RecordingModal : public MyModal
{
    // Replaces the base action without calling it, so only the count changes.
    void secondaryAction() override { ++secondaryActions; }
    int secondaryActions = 0;
};

/** Pixels in area whose colour differs from colour. */
int pixelsUnlike (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int count = 0;

    // getBottom() and getRight() lie just outside the area, so an empty area counts 0. The
    // tolerance of 8 ignores slight rendering differences.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (! testSupport::coloursNear (image.getPixelAt (x, y), colour, 8))
                ++count;

    return count;
}
} // namespace
} // namespace myModalTest

TEST (MyModalLayout, CentresTheBoxAndPlacesTheButtonRow)
{
    struct Case
    {
        int parentWidth, parentHeight, boxWidth, boxHeight;
        bool second;
        int boxX, boxY, rowY, closeX, secondX;
    };

    // The row starts 3 below the box: 100 + 400 + 3 = 503. One button of 110 is centred in the
    // box, 175 + 225 - 55 = 345. Two buttons with a gap of 10 take 230, centred on 410, so they
    // start at 295 and 415. A parent smaller than the box gives negative positions, (400 - 450) /
    // 2 = -25, and nothing is clamped. A secondX of -1 is not compared.
    const Case cases[] {
        { 800, 600, 450, 400, false, 175, 100, 503, 345, -1 },
        { 801, 601, 450, 400, false, 175, 100, 503, 345, -1 }, // halves are truncated
        { 820, 600, 620, 400, true, 100, 100, 503, 415, 295 },
        { 400, 300, 450, 400, false, -25, -50, 353, 145, -1 }, // a parent smaller than the box
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.parentWidth << "x" << c.parentHeight << " box " << c.boxWidth);
        myModalTest::Parent parent (c.parentWidth, c.parentHeight);
        MyModal modal;
        modal.boxWidth = c.boxWidth;
        modal.boxHeight = c.boxHeight;
        modal.showSecondButton = c.second;
        parent.addChildComponent (modal);

        // Has to follow addChildComponent and the box settings, since it positions everything from
        // them and adds the buttons.
        modal.initAction();

        EXPECT_EQ (modal.getBounds(), juce::Rectangle<int> (0, 0, c.parentWidth, c.parentHeight));
        EXPECT_EQ (modal.boxX, c.boxX);
        EXPECT_EQ (modal.boxY, c.boxY);
        EXPECT_EQ (modal.closeButton.getBounds(),
                   juce::Rectangle<int> (c.closeX, c.rowY, 110, modal.style.button.height));
        EXPECT_EQ (modal.closeButton.getParentComponent(), &modal);
        EXPECT_TRUE (modal.closeButton.isVisible());
        EXPECT_EQ (modal.closeButton.text, "Close");

        if (c.second)
        {
            EXPECT_EQ (modal.secondButton.getBounds(),
                       juce::Rectangle<int> (c.secondX, c.rowY, 110, modal.style.button.height));
            EXPECT_TRUE (modal.secondButton.isVisible());
        }
        else
        {
            // An unwanted second button is never added, rather than added and hidden.
            EXPECT_EQ (modal.secondButton.getParentComponent(), nullptr);
        }
    }
}

TEST (MyModalLayout, ConstructionAddsNothingAndKeepsTheDefaults)
{
    MyModal modal;

    EXPECT_EQ (modal.getNumChildComponents(), 0);
    EXPECT_FALSE (modal.isVisible());
    EXPECT_EQ (modal.boxWidth, 450);
    EXPECT_EQ (modal.boxHeight, 400);
    // The button's own value before any layout; the bounds set by initAction() are 110 wide.
    EXPECT_EQ (modal.closeButton.width, 60);
    EXPECT_EQ (modal.secondButton.text, "Ok");
    EXPECT_EQ (modal.titleFont.getTypefaceName(), EmbeddedFonts::latoBoldFont().getTypefaceName());
}

TEST (MyModalButtons, ReleasesRunTheActionsWithTheirTexts)
{
    myModalTest::Parent parent (800, 600);
    myModalTest::RecordingModal modal;
    modal.showSecondButton = true;
    modal.setCloseText ("Done");
    modal.setSecondText ("Apply");
    parent.addChildComponent (modal);
    modal.open();
    modal.initAction();

    EXPECT_EQ (modal.closeButton.text, "Done");
    EXPECT_EQ (modal.secondButton.text, "Apply");

    testSupport::MouseDriver second (modal.secondButton);
    // The second button runs only its action and leaves the window open; closing is up to the
    // override.
    second.click ({ 5.0f, 5.0f });
    EXPECT_EQ (modal.secondaryActions, 1);
    EXPECT_TRUE (modal.isVisible());

    // The close button's default action closes the window.
    testSupport::MouseDriver close (modal.closeButton);
    close.click ({ 5.0f, 5.0f });
    EXPECT_FALSE (modal.isVisible());
    EXPECT_EQ (modal.secondaryActions, 1);
}

TEST (MyModalPaint, DimsTheParentAndDrawsFrameBoxAndTitle)
{
    // Builds a new scene for each title. The image is returned by value and outlives the parent
    // and the window, which goes first because it is declared last.
    const auto paintWith = [] (const juce::String& title) {
        myModalTest::Parent parent (800, 600);
        MyModal modal;
        modal.setTitle (title);
        parent.addChildComponent (modal);
        modal.initAction();
        // addChildComponent left the window hidden, and hidden children are not painted.
        modal.setVisible (true);
        return testSupport::renderComponent (parent);
    };

    const auto image = paintWith ("MY WINDOW");
    const juce::Colour frame (0xff5c666b);

    // Half-opaque black over white.
    const auto backdrop = image.getPixelAt (20, 20);
    // White at about half strength is 255 / 2, near 0x80; the tolerance of 2 takes up the
    // rounding.
    EXPECT_TRUE (testSupport::coloursNear (backdrop, juce::Colour (0xff808080), 2)) << backdrop.toDisplayString (true);
    // The box spans x 175 to 625 and y 100 to 500, so x 172 is just outside its left edge.
    EXPECT_EQ (image.getPixelAt (172, 300), frame); // the left side of the frame
    // y 520 is below the box, and x 200 is left of the close button, which starts at 345.
    EXPECT_EQ (image.getPixelAt (200, 520), frame); // the button row, beside the button
    EXPECT_EQ (image.getPixelAt (400, 300), juce::Colour (0xff202528)); // the empty box

    // The title bar holds the title's pixels, and none without a title.
    const juce::Rectangle<int> titleBar (176, 77, 448, 22);
    // A threshold instead of an exact count, as glyph edges depend on the text rendering. The
    // untitled image below shows that these pixels come from the title alone.
    EXPECT_GT (myModalTest::pixelsUnlike (image, titleBar, frame), 50);
    EXPECT_EQ (myModalTest::pixelsUnlike (paintWith ({}), titleBar, frame), 0);
}
