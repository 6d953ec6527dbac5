/*
 * Exercises an overlay that shows one content component at a given rectangle, hides itself and
 * detaches the content on closing, and paints a shadow behind it. Every test but the destruction
 * one starts from a fixture whose overlay fills a plain window. Where onClose is used it is set
 * after open, and the counter it captures has to outlive the overlay, because destroying an open
 * overlay fires the callback too.
 */
#include "zetgui/components/Overlay.h"

#include "support/ComponentDriver.h"

#include <gtest/gtest.h>

#include <memory>

namespace overlayTest
{
namespace
{
/** An overlay over a 300 × 200 window content, with a content component to
    show in it.
*/
struct Fixture
{
    Fixture()
    {
        window.setSize (300, 200);
        overlay.setBounds (window.getLocalBounds());
        // Added without being made visible, so the first test can show that open is what makes the
        // overlay appear.
        window.addChildComponent (overlay);
    }

    /** A press where a person's pointer would land: on whichever component
        the overlay's hit test finds there.
    */
    void pressAt (juce::Point<int> p)
    {
        // JUCE finds no component at a point of a hidden one, so the overlay has to be open before
        // a press.
        auto* target = overlay.getComponentAt (p);
        // A failure here returns from pressAt only; the calling test still runs its own checks.
        ASSERT_NE (target, nullptr);
        // The click is given in the target's coordinates: with the content at (40, 30), a press at
        // (60, 50) reaches it as (20, 20).
        testSupport::MouseDriver (*target).click (target->getLocalPoint (&overlay, p).toFloat());
    }

    // Members are destroyed last to first, so the content goes before the overlay and the overlay
    // before its window.
    juce::Component window;
    zet::Overlay overlay;
    juce::Component content;
};
} // namespace
} // namespace overlayTest

TEST (Overlay, OpenShowsTheContentAtTheRectangleOnTop)
{
    overlayTest::Fixture f;
    juce::Component other;
    f.overlay.addAndMakeVisible (other);
    f.content.setVisible (false);

    // Already a child, but below another one: brought to the top.
    f.overlay.addChildComponent (f.content, 0);
    ASSERT_EQ (f.overlay.getIndexOfChildComponent (&f.content), 0);

    f.overlay.open (f.content, 40.0f, 30.0f, 100.0f, 50.0f);

    EXPECT_TRUE (f.overlay.isVisible());
    EXPECT_TRUE (f.content.isVisible());
    EXPECT_EQ (f.content.getParentComponent(), &f.overlay);
    // The highest child index is the front one: the content starts at 0 beneath the other child
    // and has to end at 1.
    EXPECT_EQ (f.overlay.getIndexOfChildComponent (&f.content), f.overlay.getNumChildComponents() - 1);
    EXPECT_EQ (f.content.getBounds(), juce::Rectangle<int> (40, 30, 100, 50));
    EXPECT_EQ (f.overlay.getContent(), &f.content);
    EXPECT_TRUE (f.overlay.closeOnOutsideClick);
}

TEST (Overlay, PressesOutsideTheContentCloseItAndPressesOnItDoNot)
{
    struct Case
    {
        const char* what;
        juce::Point<int> at;
        bool closeOnOutsideClick;
        bool closes;
    };

    // Right and bottom edges are exclusive: the content covers x 40 to 139 and y 30 to 79, so x
    // 140 is the first column outside it.
    const Case cases[] {
        { "left of the content", { 10, 50 }, true, true },
        { "below the content", { 60, 150 }, true, true },
        { "just right of the content", { 140, 50 }, true, true },
        { "on the content", { 60, 50 }, true, false },
        { "on the content's last pixel", { 139, 79 }, true, false },
        { "outside, with outside clicks turned off", { 10, 50 }, false, false },
    };

    for (const auto& c : cases)
    {
        // Declared first: the fixture's overlay closes, and calls back, as it goes.
        int closes = 0;
        overlayTest::Fixture f;
        f.overlay.open (f.content, 40.0f, 30.0f, 100.0f, 50.0f);
        f.overlay.onClose = [&closes] { ++closes; };
        f.overlay.closeOnOutsideClick = c.closeOnOutsideClick;

        f.pressAt (c.at);

        EXPECT_EQ (f.overlay.isVisible(), ! c.closes) << c.what;
        EXPECT_EQ (f.content.getParentComponent(), c.closes ? nullptr : &f.overlay) << c.what;
        EXPECT_EQ (f.overlay.getContent(), c.closes ? nullptr : &f.content) << c.what;
        // Counted while the overlay still lives; in the cases that leave it open, the callback
        // from its destruction comes after this check.
        EXPECT_EQ (closes, c.closes ? 1 : 0) << c.what;
    }
}

TEST (Overlay, OnCloseFiresOnceAndIsForgotten)
{
    int closes = 0;
    overlayTest::Fixture f;
    f.overlay.open (f.content, 0.0f, 0.0f, 10.0f, 10.0f);
    f.overlay.onClose = [&closes] { ++closes; };

    f.overlay.close();
    // The second close finds nothing open and must not call back again.
    f.overlay.close();
    EXPECT_EQ (closes, 1);
    EXPECT_FALSE (f.overlay.onClose);

    // Opening again does not bring the old callback back.
    f.overlay.open (f.content, 0.0f, 0.0f, 10.0f, 10.0f);
    // The point lies outside the 10 × 10 content, so this press closes the overlay with no
    // callback set.
    f.pressAt ({ 100, 100 });
    EXPECT_EQ (closes, 1);
    EXPECT_FALSE (f.overlay.isVisible());
}

TEST (Overlay, DestructionFiresAPendingOnClose)
{
    // Content and counter stand outside the inner block, so both can still be read after the
    // overlay is gone.
    juce::Component content;
    int closes = 0;
    {
        zet::Overlay overlay;
        overlay.setSize (100, 100);
        overlay.open (content, 10.0f, 10.0f, 20.0f, 20.0f);
        overlay.onClose = [&closes] { ++closes; };
    }
    EXPECT_EQ (closes, 1);
    EXPECT_EQ (content.getParentComponent(), nullptr);
}

TEST (Overlay, FractionalRectanglesRoundHalvesToEven)
{
    struct Case
    {
        juce::Rectangle<float> opened;
        juce::Rectangle<int> bounds;
    };

    // Position and size are rounded one by one, not by edges: 10.5 gives 10, 11.5 gives 12, and a
    // width of 20.5 gives 20, although the right edge at 31 would make it 21. A width of 0.5
    // becomes 0.
    const Case cases[] {
        { { 10.5f, 11.5f, 20.5f, 31.5f }, { 10, 12, 20, 32 } },
        { { 12.5f, 13.5f, 40.4f, 40.6f }, { 12, 14, 40, 41 } },
        { { -0.5f, -1.5f, 0.5f, 1.5f }, { 0, -2, 0, 2 } },
    };

    for (const auto& c : cases)
    {
        overlayTest::Fixture f;
        f.overlay.open (f.content, c.opened.getX(), c.opened.getY(), c.opened.getWidth(), c.opened.getHeight());

        EXPECT_EQ (f.content.getBounds(), c.bounds) << c.opened.toString();
        // The exact rectangle is kept beside the rounded bounds.
        EXPECT_EQ (f.overlay.getContentRectangle(), c.opened) << c.opened.toString();
    }
}

TEST (Overlay, PaintsOnlyAShadowAroundTheExactRectangle)
{
    overlayTest::Fixture f;

    // Nothing painted while no content is shown.
    f.overlay.setVisible (true);
    const auto empty = testSupport::renderComponent (f.overlay);
    for (int y = 0; y < empty.getHeight(); y += 7)
        for (int x = 0; x < empty.getWidth(); x += 7)
            ASSERT_EQ (empty.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;

    // A content that paints nothing shows the shadow through it; the shadow
    // is offset by (2, 2), so it reaches further right and down than left and up.
    f.overlay.open (f.content, 100.0f, 60.0f, 80.0f, 40.0f);
    const auto image = testSupport::renderComponent (f.overlay);

    struct Pixel
    {
        int x, y;
        bool shadowed;
    };

    const Pixel pixels[] {
        { 140, 80, true },
        { 182, 80, true },
        { 140, 102, true },
        { 97, 80, true },
        { 140, 57, true },
        { 20, 20, false },
        { 250, 80, false },
        { 140, 150, false },
    };

    for (const auto& p : pixels)
    {
        const auto pixel = image.getPixelAt (p.x, p.y);
        EXPECT_EQ (pixel.getAlpha() > 0, p.shadowed) << p.x << ", " << p.y;
        EXPECT_EQ (pixel.getRed(), 0) << p.x << ", " << p.y;
    }

    // Both pixels lie two pixels clear of the rectangle, which spans x 100 to 179, so only the
    // shadow's offset can make the right one darker. Rows 102 and 57 stand alike around y 60 to
    // 99.
    EXPECT_GT (image.getPixelAt (182, 80).getAlpha(), image.getPixelAt (97, 80).getAlpha());
    EXPECT_GT (image.getPixelAt (140, 102).getAlpha(), image.getPixelAt (140, 57).getAlpha());
    EXPECT_LE (image.getPixelAt (140, 80).getAlpha(), 0x66);
}

TEST (Overlay, AContentDeletedWhileShownIsForgotten)
{
    overlayTest::Fixture f;
    auto content = std::make_unique<juce::Component>();
    f.overlay.open (*content, 10.0f, 10.0f, 20.0f, 20.0f);

    // A JUCE component leaves its parent when destroyed; the overlay also has to drop its own
    // pointer to it.
    content.reset();

    EXPECT_EQ (f.overlay.getContent(), nullptr);
    EXPECT_EQ (f.overlay.getNumChildComponents(), 0);
    // With no content left, close still has to hide the overlay.
    f.overlay.close();
    EXPECT_FALSE (f.overlay.isVisible());
}
