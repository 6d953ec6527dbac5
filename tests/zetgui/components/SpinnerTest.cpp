/*
 * Exercises a spinner that covers its parent with a dimmed backdrop, a turning wheel and a black
 * box for a title and a message. The helper window places it above another component, as a hidden
 * child. Tests call show(), advance the fade by calling the timer callback by hand, and then read
 * the state or render the result over white, so they need no waiting. The last test lets the real
 * timers run through the message loop instead. Fade, wheel alpha and painted opacity are tied
 * together: two ticks pass at 0 and five more lead to full strength.
 */
#include "zetgui/components/Spinner.h"

#include "support/ComponentDriver.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace spinnerTest
{
namespace
{
/** A spinner as the main editor holds it: a full-size layer over a child. */
struct SpinnerInWindow
{
    // The default size halves to a centre of (301, 343) in integer arithmetic; the literals 301
    // and 343 in the tests below rest on it.
    explicit SpinnerInWindow (int width = 603, int height = 687)
    {
        window.setBounds (0, 0, width, height);
        window.setVisible (true);
        window.addAndMakeVisible (beneath);
        beneath.setBounds (window.getLocalBounds());
        // Added last, so it lies above the other child, and added without being made visible,
        // because showing it is the spinner's own task.
        window.addChildComponent (spinner);
        spinner.setBounds (window.getLocalBounds());
    }

    // Calls the callback directly, so a test decides exactly how many fade steps happen.
    void tick (int count)
    {
        for (int i = 0; i < count; ++i)
            spinner.timerCallback();
    }

    juce::Image render() { return testSupport::renderComponent (spinner, juce::Colours::white); }

    juce::Component window;
    juce::Component beneath;
    zet::Spinner spinner;
};

const zet::Theme::SpinnerStyle& currentStyle()
{
    return zet::Themes::getInstance().theme->getSpinnerStyle (0);
}

int textWidth (const juce::String& text, const juce::Font& font)
{
    // The width is cut to a whole number, and an empty text counts as 0 without being measured, so
    // that a missing line adds nothing to the expected box width.
    return text.isEmpty() ? 0 : (int) ZetGraphics().getTextWidth (text, font);
}

bool isBackdropGrey (juce::Colour c)
{
    // Black at half opacity over white comes to about 128, or 0x80; the tolerance of 1 takes up
    // the rounding.
    return testSupport::coloursNear (c, juce::Colour (0xff808080), 1) && c.getAlpha() == 255;
}

// Taken by value because getGlyph() is not a const function, while callers pass a const
// arrangement.
juce::String glyphText (juce::GlyphArrangement glyphs)
{
    juce::String text;

    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        text << juce::String::charToString (glyphs.getGlyph (i).getCharacter());

    return text;
}

/** The glyphs of one of the spinner's lines, laid out where paint puts them. */
juce::GlyphArrangement lineAt (const zet::Spinner& spinner, const juce::String& text, const juce::Font& font, int top)
{
    // The box is 20 pixels wider than its widest text, so taking 10 off each side restores the
    // text's width: a 90-pixel text has a box of 110 and an area of 90.
    const auto area = spinner.getBoxBounds().reduced (10, 0).toFloat();
    // The offset counts down from the vertical centre. In the default window an offset of 10 puts
    // the line at y = 353.
    return zet::Spinner::layoutLine (text, font,
                                     area.withY ((float) (spinner.getHeight() / 2 + top))
                                         .withHeight (std::ceil (font.getHeight())));
}
} // namespace
} // namespace spinnerTest

using spinnerTest::SpinnerInWindow;

TEST (Spinner, IsBuiltHiddenAndCoversItsParentWithTheWheelAboveTheCentre)
{
    SpinnerInWindow w;
    auto& spinner = w.spinner;

    EXPECT_FALSE (spinner.isVisible());
    EXPECT_FALSE (spinner.isShown());
    EXPECT_FALSE (spinner.isTimerRunning());
    EXPECT_FALSE (spinner.getWheel().isTimerRunning());
    EXPECT_TRUE (spinner.getWheel().isVisible());
    EXPECT_EQ (spinner.getWheel().getParentComponent(), &spinner);

    // Whatever bounds it is given, it takes its parent's.
    spinner.setBounds (10, 20, 50, 60);
    EXPECT_EQ (spinner.getBounds(), juce::Rectangle<int> (0, 0, 603, 687));
    // The wheel is centred across and ends above the middle: its top is at 343 - 54 = 289 and its
    // bottom at 337, 6 pixels over the centre line.
    EXPECT_EQ (spinner.getWheel().getBounds(), juce::Rectangle<int> (301 - 24, 343 - 54, 48, 48));
    EXPECT_FLOAT_EQ (spinner.getWheel().getRadius(), 21.5f);
    EXPECT_EQ (spinner.getWheel().getCentre(), juce::Point<int> (24, 24));

    // A resize while hidden does not start the wheel.
    EXPECT_FALSE (spinner.getWheel().isTimerRunning());

    // Hiding what is not shown changes nothing.
    spinner.hide();
    EXPECT_FALSE (spinner.isVisible());
    // 0.5 is the wheel's alpha at rest. It drops to 0 when the spinner is shown and returns to 0.5
    // when it is hidden.
    EXPECT_FLOAT_EQ (spinner.getWheel().getAlpha(), 0.5f);
}

TEST (Spinner, FadesInOverSevenTicks)
{
    SpinnerInWindow w;
    auto& spinner = w.spinner;

    spinner.show ("Loading samples", "Please wait...");
    EXPECT_TRUE (spinner.isVisible());
    EXPECT_TRUE (spinner.isShown());
    EXPECT_TRUE (spinner.isTimerRunning());
    EXPECT_EQ (spinner.getTimerInterval(), 50);
    EXPECT_TRUE (spinner.getWheel().isTimerRunning());
    EXPECT_EQ (spinner.getWheel().getTimerInterval(), 40);
    EXPECT_FLOAT_EQ (spinner.getFade(), 0.0f);
    EXPECT_FLOAT_EQ (spinner.getWheel().getAlpha(), 0.0f);

    // The first two ticks leave the fade at 0, then each adds 0.2 until tick 7 reaches 1. The last
    // two entries check that it stops there.
    const float expected[] { 0.0f, 0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f, 1.0f };

    for (size_t i = 0; i < std::size (expected); ++i)
    {
        w.tick (1);
        EXPECT_NEAR (spinner.getFade(), expected[i], 1.0e-6f) << "tick " << i + 1;
        EXPECT_NEAR (spinner.getWheel().getAlpha(), expected[i], 1.0e-6f) << "tick " << i + 1;
    }
}

TEST (Spinner, HideThenShowRestartsTheFadeWhileTheWheelKeepsItsAngle)
{
    SpinnerInWindow w;
    auto& spinner = w.spinner;
    auto& wheel = spinner.getWheel();

    spinner.show ("Converting", {});
    w.tick (7);

    // Forty steps of 0.2 add up to about 8, so the angle compared below is far from its starting
    // value and a reset would show.
    for (int i = 0; i < 40; ++i)
        wheel.timerCallback();

    const auto rotation = wheel.getRotation();
    const auto arcEnd = wheel.getArcEnd();
    ASSERT_GT (rotation, 7.0f);
    ASSERT_FLOAT_EQ (spinner.getFade(), 1.0f);

    spinner.hide();
    EXPECT_FALSE (spinner.isVisible());
    EXPECT_FALSE (spinner.isShown());
    EXPECT_FALSE (spinner.isTimerRunning());
    EXPECT_FALSE (wheel.isTimerRunning());
    EXPECT_FLOAT_EQ (spinner.getFade(), 0.0f);
    EXPECT_FLOAT_EQ (wheel.getAlpha(), 0.5f);

    spinner.show ("Converting", {});
    EXPECT_FLOAT_EQ (spinner.getFade(), 0.0f);
    EXPECT_FLOAT_EQ (wheel.getAlpha(), 0.0f);
    // Unlike the fade, the rotation and the arc's end carry over from the previous showing.
    EXPECT_FLOAT_EQ (wheel.getRotation(), rotation);
    EXPECT_FLOAT_EQ (wheel.getArcEnd(), arcEnd);
    EXPECT_TRUE (wheel.isTimerRunning());

    // The restarted fade has its two ticks at 0 again, so the tick count is reset along with the
    // fade value.
    const float expected[] { 0.0f, 0.0f, 0.2f };

    for (const auto fade : expected)
    {
        w.tick (1);
        EXPECT_NEAR (spinner.getFade(), fade, 1.0e-6f);
    }

    wheel.timerCallback();
    // A single callback turns the wheel by 0.2, continuing from the angle it had before hiding.
    EXPECT_NEAR (wheel.getRotation(), rotation + 0.2f, 1.0e-4f);
}

TEST (Spinner, ShowingAgainWhileShownChangesTheTextsOnly)
{
    SpinnerInWindow w;
    auto& spinner = w.spinner;
    auto& wheel = spinner.getWheel();
    const auto& style = spinnerTest::currentStyle();

    spinner.show ("Loading", {});
    w.tick (7);
    wheel.timerCallback();
    const auto rotation = wheel.getRotation();
    const auto before = spinner.getBoxBounds();
    // A title without a message gives the low box of 30; adding a message raises it to 50.
    EXPECT_EQ (before.getHeight(), 30);

    spinner.show ("Loading samples", "Sample 12 of 480");
    EXPECT_EQ (spinner.getTitle(), "Loading samples");
    EXPECT_EQ (spinner.getMessage(), "Sample 12 of 480");

    const auto after = spinner.getBoxBounds();
    const auto width = juce::jmax (spinnerTest::textWidth ("Loading samples", style.titleFont),
                                   spinnerTest::textWidth ("Sample 12 of 480", style.messageFont))
                     + 20;
    EXPECT_EQ (after.getWidth(), width);
    EXPECT_EQ (after.getHeight(), 50);
    EXPECT_NE (after, before);

    // A second show() must not restart the fade, or a progress text that changes often would keep
    // the spinner nearly invisible.
    EXPECT_FLOAT_EQ (spinner.getFade(), 1.0f);
    EXPECT_FLOAT_EQ (wheel.getRotation(), rotation);
    EXPECT_TRUE (wheel.isTimerRunning());
    EXPECT_TRUE (spinner.isTimerRunning());

    // The new box shows at the next tick's repaint: paint draws it now.
    const auto image = w.render();
    // The box runs from y = 346 to 396, so the second sample at y = 395 lies below the old box,
    // which ended at 376. It turns black only if the new height is painted.
    EXPECT_EQ (image.getPixelAt (after.getX(), after.getY() + 1).getARGB(), 0xff000000u);
    EXPECT_EQ (image.getPixelAt (after.getX(), after.getBottom() - 1).getARGB(), 0xff000000u);
}

TEST (Spinner, BoxSizesFollowTheTexts)
{
    struct Case
    {
        const char* title;
        const char* message;
        bool hasBox;
        int height;
    };

    // The height depends on the message: a message without a title still takes 50, as the title's
    // line keeps its room, while a title alone takes 30. Without both texts there is no box.
    const Case cases[] {
        { "", "", false, 0 },
        { "Loading samples", "Please wait...", true, 50 },
        { "Loading samples", "", true, 30 },
        { "", "Please wait...", true, 50 },
        { "W", "", true, 30 },
    };

    for (const auto* themeName : { "Light", "Dark" })
    {
        testSupport::ScopedTheme theme (themeName);
        const auto& style = spinnerTest::currentStyle();

        for (const auto& c : cases)
        {
            SpinnerInWindow w;
            auto& spinner = w.spinner;
            spinner.show (c.title, c.message);
            w.tick (7);

            const auto box = spinner.getBoxBounds();
            const auto context = juce::String (themeName) + " \"" + c.title + "\" / \"" + c.message + "\"";
            const auto image = w.render();

            if (! c.hasBox)
            {
                EXPECT_TRUE (box.isEmpty()) << context;
                // Both points lie where a box would be, so grey there shows that nothing was
                // painted for empty texts.
                EXPECT_TRUE (spinnerTest::isBackdropGrey (image.getPixelAt (301, 343 + 20))) << context;
                EXPECT_TRUE (spinnerTest::isBackdropGrey (image.getPixelAt (301, 343 + 4))) << context;
                continue;
            }

            const auto width = juce::jmax (spinnerTest::textWidth (c.title, style.titleFont),
                                           spinnerTest::textWidth (c.message, style.messageFont))
                             + 20;
            // The box starts 3 pixels under the centre line. Its width is halved in integers: a
            // box 111 wide starts at 301 - 55 = 246 and ends at 357.
            EXPECT_EQ (box, juce::Rectangle<int> (301 - width / 2, 343 + 3, width, c.height)) << context;

            // The painted box: black to its edges, the backdrop right outside.
            const auto x0 = box.getX(), x1 = box.getRight(), y0 = box.getY(), y1 = box.getBottom();
            const auto black = 0xff000000u;
            // Each sample sits on one edge, a pixel away from a corner, and the four after these
            // lie just beyond the edges. Together they catch a box painted a pixel too large or
            // too small.
            EXPECT_EQ (image.getPixelAt (x0, y0 + 1).getARGB(), black) << context;
            EXPECT_EQ (image.getPixelAt (x1 - 1, y0 + 1).getARGB(), black) << context;
            EXPECT_EQ (image.getPixelAt (x0 + 1, y0).getARGB(), black) << context;
            EXPECT_EQ (image.getPixelAt (x0 + 1, y1 - 1).getARGB(), black) << context;
            EXPECT_TRUE (spinnerTest::isBackdropGrey (image.getPixelAt (x0 - 1, y0 + 1))) << context;
            EXPECT_TRUE (spinnerTest::isBackdropGrey (image.getPixelAt (x1, y0 + 1))) << context;
            EXPECT_TRUE (spinnerTest::isBackdropGrey (image.getPixelAt (x0 + 1, y0 - 1))) << context;
            EXPECT_TRUE (spinnerTest::isBackdropGrey (image.getPixelAt (x0 + 1, y1))) << context;
        }
    }
}

TEST (Spinner, FullFadeReachesTheBackdropAlphaAndFullOpacityOfBoxAndTexts)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        testSupport::ScopedTheme theme (themeName);
        SpinnerInWindow w;
        auto& spinner = w.spinner;
        spinner.show ("Loading samples", "Please wait...");

        // Fade 0 paints nothing over the white beneath.
        auto image = w.render();
        EXPECT_EQ (image.getPixelAt (5, 5).getARGB(), 0xffffffffu) << themeName;
        EXPECT_EQ (image.getPixelAt (301, 343 + 5).getARGB(), 0xffffffffu) << themeName;

        // At fade 0.4: backdrop alpha 51 over white, box alpha 102 over that.
        w.tick (4);
        image = w.render();
        // The backdrop gives 255 - 51 = 204. The box then keeps 1 - 102 / 255 = 0.6 of that, which
        // is 122.
        EXPECT_NEAR (image.getPixelAt (5, 5).getRed(), 204, 2) << themeName;
        EXPECT_NEAR (image.getPixelAt (spinner.getBoxBounds().getX() + 1, 343 + 5).getRed(), 122, 2) << themeName;

        // Four ticks have passed, so three more make the seven that a full fade takes.
        w.tick (3);
        image = w.render();

        for (const auto& p : { juce::Point<int> (0, 0), juce::Point<int> (5, 5), juce::Point<int> (602, 686),
                               juce::Point<int> (301, 100) })
            EXPECT_TRUE (spinnerTest::isBackdropGrey (image.getPixelAt (p.x, p.y)))
                << themeName << " " << image.getPixelAt (p.x, p.y).toDisplayString (true);

        const auto box = spinner.getBoxBounds();
        // Two pixels from the left edge is within the 10-pixel side margin, so no glyph can
        // brighten the sample.
        EXPECT_EQ (image.getPixelAt (box.getX() + 2, box.getCentreY()).getARGB(), 0xff000000u) << themeName;

        // Title and message reach white: the title style's own alpha (0xcc)
        // would leave them at 204 at the most.
        const auto brightestIn = [&] (int top, int bottom) {
            int brightest = 0;

            for (int y = top; y < bottom; ++y)
                for (int x = box.getX(); x < box.getRight(); ++x)
                    brightest = juce::jmax (brightest, (int) image.getPixelAt (x, y).getRed());

            return brightest;
        };

        // 0xe8 is 232, clearly above the 204 that the style's own alpha would allow. The rows
        // searched are those of the title and then those of the message.
        EXPECT_GT (brightestIn (343 + 10, 343 + 28), 0xe8) << themeName;
        EXPECT_GT (brightestIn (343 + 30, box.getBottom()), 0xe8) << themeName;
        // The rows between the box's top and the title have to stay black, which shows that the
        // text starts no higher than expected.
        EXPECT_LT (brightestIn (box.getY(), 343 + 8), 5) << themeName;
    }
}

TEST (Spinner, TextsOfAnyLengthStayOnOneLineInsideTheBoxEndingInAnEllipsis)
{
    const auto& style = spinnerTest::currentStyle();
    const auto longText = juce::String::repeatedString ("Loading samples ", 200);

    struct Case
    {
        juce::String title, message;
        juce::String shownTitle, shownMessage; // empty: cut with an ellipsis
    };

    // A line break ends the shown text, and an ellipsis marks what was dropped, so
    // "one\r\ntwo\nthree" becomes "one...". A title holding nothing but a break still shows "...".
    const Case cases[] {
        { longText, "Please wait...", {}, "Please wait..." },
        { "Loading", longText, "Loading", {} },
        { "First line\nSecond line", "", "First line...", "" },
        { "Loading", "one\r\ntwo\nthree", "Loading", "one..." },
        { "\n", "", "...", "" },
        { longText + "\n" + longText, longText, {}, {} },
    };

    for (const auto& c : cases)
    {
        // A window of 240 by 200 is far too narrow for the 3200-character text, so the box has to
        // stop at the window and the text has to be cut.
        SpinnerInWindow w (240, 200);
        auto& spinner = w.spinner;
        spinner.show (c.title, c.message);
        w.tick (7);

        const auto box = spinner.getBoxBounds();
        const auto context = c.title.substring (0, 20) + " / " + c.message.substring (0, 20);
        EXPECT_TRUE (spinner.getLocalBounds().contains (box)) << context;

        // Lays the line out again through layoutLine() and checks the characters as well as the
        // extent, since a correct text could still run over the box.
        const auto check = [&] (const juce::String& text, const juce::Font& font, int top,
                                const juce::String& shown) {
            const auto glyphs = spinnerTest::lineAt (spinner, text, font, top);
            const auto drawn = spinnerTest::glyphText (glyphs);

            if (shown.isNotEmpty())
                EXPECT_EQ (drawn, shown) << context;
            else
                EXPECT_TRUE (drawn.endsWith ("...")) << context << ": " << drawn;

            EXPECT_FALSE (drawn.containsAnyOf ("\r\n")) << context;
            // A count of -1 takes in the glyphs up to the end, and false leaves whitespace out of
            // the extent.
            EXPECT_LE (glyphs.getBoundingBox (0, -1, false).getRight(), (float) box.getRight()) << context;
            EXPECT_GE (glyphs.getBoundingBox (0, -1, false).getX(), (float) box.getX()) << context;
        };

        // The offsets 10 and 30 from the centre line are the tops of the title and the message.
        check (c.title, style.titleFont, 10, c.shownTitle);

        if (c.message.isNotEmpty())
            check (c.message, style.messageFont, 30, c.shownMessage);

        // Nothing but backdrop outside the box: no text ran over its edges.
        const auto image = w.render();
        int stray = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (! box.contains (x, y) && ! spinner.getWheel().getBounds().contains (x, y)
                    && ! spinnerTest::isBackdropGrey (image.getPixelAt (x, y)))
                    ++stray;

        EXPECT_EQ (stray, 0) << context;
    }
}

TEST (Spinner, TakesTheMouseFromEverythingBeneathWhileShown)
{
    SpinnerInWindow w;
    // The points cover a corner, the gap between wheel and box, the wheel itself and the far
    // corner. The second lies at y = 343, under the wheel's end at 337 and above the box's top at
    // 346.
    const juce::Point<int> points[] { { 10, 10 }, { 301, 343 }, { 301, 300 }, { 600, 680 } };

    for (const auto& p : points)
        EXPECT_EQ (w.window.getComponentAt (p), &w.beneath);

    w.spinner.show ("Rendering", "Please wait...");

    for (const auto& p : points)
    {
        const auto* hit = w.window.getComponentAt (p);
        // The wheel is a child of the spinner, so a hit on it also keeps the mouse from the
        // component beneath.
        EXPECT_TRUE (hit == &w.spinner || hit == &w.spinner.getWheel()) << p.toString();
    }

    w.spinner.hide();

    for (const auto& p : points)
        EXPECT_EQ (w.window.getComponentAt (p), &w.beneath);
}

TEST (Spinner, ItsTimersFadeItInAndTurnTheWheel)
{
    SpinnerInWindow w;
    w.spinner.show ("Loading samples", {});
    EXPECT_EQ (w.spinner.getFade(), 0.0f);

    // The loop looks after each message, so it sees every tick's step.
    std::vector<float> fades { 0.0f };
    const auto fadedIn = [&] {
        // Stores a value only when it differs from the last one, so the ticks that leave the fade
        // at 0 add no entry to the initial 0.
        if (const auto fade = w.spinner.getFade(); fade != fades.back())
            fades.push_back (fade);

        return w.spinner.getFade() >= 1.0f;
    };
    ASSERT_TRUE (testSupport::runMessageLoopUntil (fadedIn, 30000));

    // Six ticks: the first two both give 0, then a fifth more each.
    ASSERT_EQ (fades.size(), 6u);

    for (size_t i = 0; i < fades.size(); ++i)
        EXPECT_NEAR (fades[i], 0.2f * (float) i, 1.0e-5f) << i;

    // The spinner's timer drives the fade, while the rotation comes from the wheel's own timer; a
    // turned wheel shows that the second one ran too.
    EXPECT_GT (w.spinner.getWheel().getRotation(), 0.0f);
    EXPECT_FLOAT_EQ (w.spinner.getWheel().getAlpha(), 1.0f);
}
