/*
 * Checks a scroll bar that doesn't scroll anything itself: it turns presses and drags into
 * requested distances in content pixels and passes them to a callback. The owner is expected to
 * move the content and the thumb, so the thumb stays where these tests put it. updateThumb derives
 * the ratio, the thumb's length and its travel from height and contentHeight, and so must run
 * after both are set.
 */
#include "ui/widgets/MyScrollbar.h"

#include "support/ComponentDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace myScrollbarTest
{
namespace
{
/** A scroll bar 96 high over 280 content pixels with its thumb at 20,
    reporting into requests.
*/
struct Bar
{
    explicit Bar (ScrollbarTheme& theme) : bar (theme)
    {
        bar.height = 96;
        // The height field alone leaves the component 0 high, so the bounds are set as well to
        // give it an area to paint.
        bar.setBounds (bar.x, bar.y, bar.width, bar.height);
        bar.contentHeight = 280;
        bar.updateThumb();
        // Placed by hand once updateThumb has set the length to 32, so the thumb covers 20 to 51.
        bar.thumbPosition = 20;
        // The callback holds this, so a Bar has to stay where it was built.
        bar.setOnScroll ([this] (int delta) { requests.push_back (delta); });
    }

    MyScrollbar bar;
    std::vector<int> requests;
};
} // namespace
} // namespace myScrollbarTest

TEST (MyScrollbar, TheThumbShowsTheVisiblePartOfTheContent)
{
    struct Case
    {
        const char* name;
        int height, contentHeight;
        float ratio;
        int thumbLength, thumbTravel;
    };

    // 96 × 96 / 280 = 32.9 is cut to 32 and leaves 64 of travel. For 2000 pixels the share would
    // be 4.6, so the length is raised to 30 while the ratio stays exact. A height or content of 0
    // gives a ratio of 1 and no thumb, which avoids a division by zero.
    const std::vector<Case> cases {
        { "about a third", 96, 280, 96.0f / 280.0f, 32, 64 },
        { "never shorter than the minimum", 96, 2000, 96.0f / 2000.0f, 30, 66 },
        { "no height yet", 0, 280, 1.0f, 0, 0 },
        { "no content yet", 96, 0, 1.0f, 0, 0 },
    };

    WidgetStyle style;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MyScrollbar bar (style.scrollbar);
        EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (0, 0, 12, 0));
        bar.height = c.height;
        bar.contentHeight = c.contentHeight;
        bar.updateThumb();
        EXPECT_FLOAT_EQ (bar.ratio, c.ratio);
        EXPECT_EQ (bar.thumbLength, c.thumbLength);
        EXPECT_EQ (bar.thumbTravel, c.thumbTravel);
    }
}

TEST (MyScrollbar, PressesBesideTheThumbAskForAPageAndOnItStartADrag)
{
    struct Case
    {
        const char* name;
        // A float, because the pointer can lie between pixels: 19.4 still counts as above a thumb
        // that starts at 20.
        float pressY;
        // A page is the bar's own height, 96, negative towards the top. A press on the thumb
        // requests nothing until it is dragged.
        std::vector<int> requests;
        bool dragging;
    };

    // The thumb covers 20 … 51.
    const std::vector<Case> cases {
        { "above", 10.0f, { -96 }, false },
        { "just above", 19.4f, { -96 }, false },
        { "top of the thumb", 20.0f, {}, true },
        { "bottom of the thumb", 51.0f, {}, true },
        { "below", 52.0f, { 96 }, false },
    };

    WidgetStyle style;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        myScrollbarTest::Bar bar (style.scrollbar);
        testSupport::MouseDriver mouse (bar.bar);
        mouse.press ({ 6.0f, c.pressY });
        EXPECT_EQ (bar.requests, c.requests);
        EXPECT_EQ (bar.bar.dragging, c.dragging);
        mouse.release ({ 6.0f, c.pressY });
        EXPECT_FALSE (bar.bar.dragging);
    }
}

TEST (MyScrollbar, ADragAsksForThePointerDistanceInContentPixels)
{
    WidgetStyle style;
    myScrollbarTest::Bar bar (style.scrollbar);
    testSupport::MouseDriver mouse (bar.bar);

    mouse.press ({ 6.0f, 30.0f });
    mouse.drag ({ 6.0f, 40.0f }); // 10 / (96 / 280) = 29.2
    mouse.drag ({ 6.0f, 45.0f }); // 5 more: 14.6
    mouse.drag ({ 6.0f, -3.0f }); // above the bar: ignored
    mouse.drag ({ 6.0f, 97.0f }); // below the bar: ignored
    mouse.drag ({ 6.0f, 35.0f }); // back 10 from the last counted point
    // Distances are cut towards zero, so 14.6 becomes 14. The two ignored points leave the last
    // counted one at 45, which makes the final move 35 - 45 = -10, or -29 content pixels.
    EXPECT_EQ (bar.requests, (std::vector<int> { 29, 14, -29 }));

    mouse.release ({ 6.0f, 35.0f });
    EXPECT_EQ (bar.bar.lastDrag, 0);
    // Without a press this move is no drag, so the count stays at three.
    mouse.drag ({ 6.0f, 50.0f });
    EXPECT_EQ (bar.requests.size(), 3u);
}

TEST (MyScrollbar, PaintsTrackAndThumbInTheColoursOfItsState)
{
    WidgetStyle style;
    const testSupport::ScopedTheme dark ("Dark");
    // The alternative record's tracks differ from state to state.
    myScrollbarTest::Bar bar (style.scrollbarAlt);
    testSupport::MouseDriver mouse (bar.bar);

    struct Case
    {
        const char* name;
        std::function<void()> action;
        juce::Colour track, thumb;
    };

    // The cases run in this order on one bar. Releasing falls back to the hover colours, since the
    // pointer is still over the bar, and leaving restores the normal ones. Hovering over the track
    // at y 80 changes the thumb's colour too.
    const std::vector<Case> cases {
        { "normal", [] {}, juce::Colour (0xff000000), juce::Colour (0xff576e7a) },
        { "hover", [&mouse] { mouse.enter ({ 6.0f, 80.0f }); }, juce::Colour (0xffffff00), juce::Colour (0xff6f8895) },
        { "drag", [&mouse] { mouse.press ({ 6.0f, 30.0f }); }, juce::Colour (0xff0ff00f), juce::Colour (0xff6f8895) },
        { "released", [&mouse] { mouse.release ({ 6.0f, 30.0f }); }, juce::Colour (0xffffff00),
          juce::Colour (0xff6f8895) },
        { "left", [&mouse] { mouse.exit ({ 20.0f, 30.0f }); }, juce::Colour (0xff000000), juce::Colour (0xff576e7a) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.action();
        const auto image = testSupport::renderComponent (bar.bar);
        // y 80 is below the thumb, which covers 20 to 51, and y 36 is at its middle.
        EXPECT_EQ (image.getPixelAt (6, 80), c.track);
        EXPECT_EQ (image.getPixelAt (6, 36), c.thumb);
        // The thumb's border, neither thumb nor track.
        EXPECT_NE (image.getPixelAt (0, 36), c.thumb);
        EXPECT_NE (image.getPixelAt (0, 36), c.track);

        const testSupport::ScopedTheme light ("Light");
        EXPECT_TRUE (testSupport::sameImage (image, testSupport::renderComponent (bar.bar)));
    }
}
