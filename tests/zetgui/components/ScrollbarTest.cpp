/*
 * Checks a vertical scrollbar from its numbers to its pixels: the thumb computed from content,
 * view and offset, the clamping of positions, paging and dragging with the mouse, and the theme
 * colours of its states. The tests set the bar's fields, have the thumb computed, then act through
 * setScrollPosition or a mouse driver and compare the offset with what onScroll reported.
 * Collecting reports in a vector checks their number and order as well as their values.
 */
#include "zetgui/components/Scrollbar.h"
#include "support/ComponentDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace scrollbarTest
{
namespace
{
// Variant number, given to the bar's constructor and used again to look up the same style in the
// theme.
constexpr int slim = 2;

/** A bar of the given size over content and view, its thumb computed. */
void describe (zet::Scrollbar& bar, int width, int height, float content, float view, float offset = 0.0f)
{
    bar.setSize (width, height);
    bar.contentSize = content;
    bar.viewSize = view;
    bar.scrollOffset = offset;
    // Has to come last: the thumb depends on the size and the three fields set above, and setSize
    // ran before those fields had their new values.
    bar.updateThumb();
}

juce::Point<float> at (float x, float y)
{
    return { x, y };
}
} // namespace

TEST (ScrollbarThumb, GeometryFollowsContentAndView)
{
    testSupport::ScopedTheme light ("Light");

    struct Case
    {
        const char* name;
        int height;
        float content, view, offset;
        float thumbLength, thumbTop, maxOffset;
        bool scrollable;
    };

    // The thumb is height × view / content long, at least 10, and its top is offset / maxOffset of
    // the track left over. Half way: 100 × 100 / 400 = 25, and 150 / 300 × 75 = 37.5. A content of
    // 10000 would give a length of 1, raised to 10. With content equal to view, maxOffset is 0,
    // yet the top has to be 0 and not the result of a division by zero.
    const Case cases[] {
        { "a tenth of the content", 100, 1000.0f, 100.0f, 0.0f, 10.0f, 0.0f, 900.0f, true },
        { "half way", 100, 400.0f, 100.0f, 150.0f, 25.0f, 37.5f, 300.0f, true },
        { "at the end", 100, 400.0f, 100.0f, 300.0f, 25.0f, 75.0f, 300.0f, true },
        { "offset past the end stays at the bottom", 100, 400.0f, 100.0f, 900.0f, 25.0f, 75.0f, 300.0f, true },
        { "never shorter than ten pixels", 100, 10000.0f, 100.0f, 0.0f, 10.0f, 0.0f, 9900.0f, true },
        { "content that fits fills the bar", 100, 80.0f, 100.0f, 0.0f, 100.0f, 0.0f, -20.0f, false },
        { "equal content and view", 60, 100.0f, 100.0f, 0.0f, 60.0f, 0.0f, 0.0f, false },
        { "no height", 0, 400.0f, 100.0f, 0.0f, 10.0f, 0.0f, 300.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        zet::Scrollbar bar (slim);
        describe (bar, 8, c.height, c.content, c.view, c.offset);

        EXPECT_FLOAT_EQ (bar.getThumbLength(), c.thumbLength);
        EXPECT_FLOAT_EQ (bar.getThumbTop(), c.thumbTop);
        // This is plainly content less view, without clamping: 80 − 100 gives −20 for content that
        // fits.
        EXPECT_FLOAT_EQ (bar.maxOffset, c.maxOffset);
        // Overflowing content is not enough: the bar without height has a maxOffset of 300 and
        // still does not scroll.
        EXPECT_EQ (bar.isScrollable(), c.scrollable);
    }
}

TEST (ScrollbarThumb, ResizingRecomputesTheThumb)
{
    zet::Scrollbar bar (slim);
    describe (bar, 8, 100, 400.0f, 100.0f);
    ASSERT_FLOAT_EQ (bar.getThumbLength(), 25.0f);

    // No updateThumb call follows, so the resize itself has to recompute: 200 × 100 / 400 = 50.
    bar.setSize (8, 200);
    EXPECT_FLOAT_EQ (bar.getThumbLength(), 50.0f);
}

TEST (ScrollbarPosition, SetScrollPositionClampsAndNotifiesOnlyWhenAsked)
{
    struct Case
    {
        const char* name;
        float start, requested;
        bool notify;
        float expected;
        // Offsets expected from onScroll, which are the clamped ones: a request for 5000 reports
        // 300. Empty means no call.
        std::vector<float> reported;
    };

    const Case cases[] {
        { "inside, notified", 0.0f, 120.0f, true, 120.0f, { 120.0f } },
        { "inside, silent", 0.0f, 120.0f, false, 120.0f, {} },
        { "below zero", 50.0f, -30.0f, true, 0.0f, { 0.0f } },
        { "past the end", 0.0f, 5000.0f, true, 300.0f, { 300.0f } },
        { "unchanged position fires nothing", 120.0f, 120.0f, true, 120.0f, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        zet::Scrollbar bar (slim);
        describe (bar, 8, 100, 400.0f, 100.0f, c.start);

        std::vector<float> reported;
        bar.onScroll = [&reported] (float offset) { reported.push_back (offset); };
        bar.setScrollPosition (c.requested, c.notify);

        EXPECT_FLOAT_EQ (bar.scrollOffset, c.expected);
        // The thumb follows even a silent change. The track is 100 − 25 = 75 long, so an offset of
        // 120 puts the top at 30.
        EXPECT_FLOAT_EQ (bar.getThumbTop(), c.expected / 300.0f * 75.0f);
        EXPECT_EQ (reported, c.reported);
    }
}

TEST (ScrollbarMouse, PressesBesideTheThumbPageByOneView)
{
    struct Case
    {
        const char* name;
        // Whether pressY pages depends on where start puts the thumb. An offset of 500 places it
        // at 500 / 900 × 90 = 50, reaching to 60, so 10 is above and 90 below. An offset of 850
        // places it at 85 to 95; a press at 99 asks for 950 and stops at 900.
        float start, pressY;
        float expected;
        std::vector<float> reported;
    };

    // Content 1000, view 100, bar 100: thumb 10 long, track 90.
    const Case cases[] {
        { "above pages up", 500.0f, 10.0f, 400.0f, { 400.0f } },
        { "above, never below zero", 60.0f, 0.0f, 0.0f, { 0.0f } },
        { "below pages down", 500.0f, 90.0f, 600.0f, { 600.0f } },
        { "below, never past the end", 850.0f, 99.0f, 900.0f, { 900.0f } },
        { "on the thumb does not page", 450.0f, 50.0f, 450.0f, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        zet::Scrollbar bar (slim);
        describe (bar, 8, 100, 1000.0f, 100.0f, c.start);

        std::vector<float> reported;
        bar.onScroll = [&reported] (float offset) { reported.push_back (offset); };

        testSupport::MouseDriver mouse (bar);
        // A click is a press and a release; the single report expected shows that the release adds
        // none.
        mouse.click (at (4.0f, c.pressY));

        EXPECT_FLOAT_EQ (bar.scrollOffset, c.expected);
        EXPECT_EQ (reported, c.reported);
    }
}

TEST (ScrollbarMouse, PressesAreIgnoredWhenDisabledOrNotScrollable)
{
    struct Case
    {
        const char* name;
        float content;
        bool enabled;
    };

    // Each case has one obstacle only: the first bar could scroll but is disabled, the second is
    // enabled but its content of 90 fits the view of 100.
    const Case cases[] {
        { "disabled", 1000.0f, false },
        { "content fits", 90.0f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        zet::Scrollbar bar (slim);
        describe (bar, 8, 100, c.content, 100.0f, 0.0f);
        bar.enabled = c.enabled;

        int calls = 0;
        bar.onScroll = [&calls] (float) { ++calls; };

        testSupport::MouseDriver mouse (bar);
        // In the disabled case the thumb ends at 10, so this press would otherwise page. Where the
        // content fits, the thumb fills the bar, so the same press would otherwise grip it.
        mouse.press (at (4.0f, 80.0f));
        EXPECT_FALSE (bar.isDragging());
        mouse.release (at (4.0f, 80.0f));

        EXPECT_EQ (calls, 0);
        EXPECT_FLOAT_EQ (bar.scrollOffset, 0.0f);
    }
}

TEST (ScrollbarMouse, DraggingTheThumbToTheBottomReachesTheEnd)
{
    zet::Scrollbar bar (slim);
    describe (bar, 8, 100, 1000.0f, 100.0f);

    std::vector<float> reported;
    bar.onScroll = [&reported] (float offset) { reported.push_back (offset); };

    testSupport::MouseDriver mouse (bar);
    // The thumb spans 0 to 10, so this press grips it 5 below its top, a distance the whole drag
    // keeps.
    mouse.press (at (4.0f, 5.0f));
    ASSERT_TRUE (bar.isDragging());

    // Half way: the thumb's top follows the pointer less the grip offset.
    mouse.drag (at (4.0f, 50.0f));
    EXPECT_FLOAT_EQ (bar.getThumbTop(), 45.0f);
    // The top at 45 is half of the 90 track, hence half of the 900 maxOffset.
    EXPECT_FLOAT_EQ (bar.scrollOffset, 450.0f);

    // Far below the bar's 100 pixels: the top would be 395 and is held at 90, the end of the
    // track.
    mouse.drag (at (4.0f, 400.0f));
    EXPECT_FLOAT_EQ (bar.getThumbTop(), 90.0f);
    EXPECT_FLOAT_EQ (bar.scrollOffset, bar.contentSize - bar.viewSize);

    // Further down the thumb cannot move, so nothing more is reported.
    mouse.drag (at (4.0f, 500.0f));
    mouse.release (at (4.0f, 500.0f));
    EXPECT_FALSE (bar.isDragging());

    // Two entries for three drags: the press, the last drag and the release report nothing.
    EXPECT_EQ (reported, (std::vector<float> { 450.0f, 900.0f }));
}

TEST (ScrollbarMouse, DraggingWithoutCallbackDoesNothing)
{
    zet::Scrollbar bar (slim);
    describe (bar, 8, 100, 1000.0f, 100.0f);

    testSupport::MouseDriver mouse (bar);
    mouse.press (at (4.0f, 5.0f));
    // With onScroll set, this drag would bring the top to 75 and the offset to 750; without it,
    // neither moves.
    mouse.drag (at (4.0f, 80.0f));

    EXPECT_FLOAT_EQ (bar.getThumbTop(), 0.0f);
    EXPECT_FLOAT_EQ (bar.scrollOffset, 0.0f);
}

TEST (ScrollbarLook, TrackAndThumbInEachStateAndTheme)
{
    struct Case
    {
        const char* theme;
        int variant;
    };

    const Case cases[] {
        { "Light", 0 },
        { "Dark", 0 },
        { "Light", slim },
        { "Dark", slim },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.theme) + " variant " + juce::String (c.variant));
        testSupport::ScopedTheme theme (c.theme);
        // Taken after the theme is selected, so that the expected colours come from the theme the
        // bar paints with.
        auto& current = *zet::Themes::getInstance().theme;

        zet::Scrollbar bar (c.variant);
        // The thumb is 25 long from the top, so the pixel at y 12 reads the thumb and the one at y
        // 60 the area below it.
        describe (bar, 8, 100, 400.0f, 100.0f);
        testSupport::MouseDriver mouse (bar);

        // Laid under the bar so that a track that is not drawn can be recognised by this colour
        // showing through.
        const auto background = juce::Colour (0xffff00ff);
        const auto expectThumb = [&] (int state) {
            const auto& style = current.getScrollbarStyle (c.variant, state);
            const auto image = testSupport::renderComponent (bar, background);
            // Checked along with the pixels, so a right colour with a wrong state number still
            // fails.
            EXPECT_EQ (bar.getState(), state);
            EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (4, 12), style.thumbColor, 1))
                << image.getPixelAt (4, 12).toDisplayString (true);

            // Below the thumb: the track, or nothing where it is not drawn.
            const auto below = image.getPixelAt (4, 60);
            EXPECT_TRUE (testSupport::coloursNear (below, style.trackVisible ? style.trackColor : background, 1))
                << below.toDisplayString (true);
        };

        expectThumb (0);

        mouse.enter (at (4.0f, 12.0f));
        expectThumb (1);

        // The press lies on the thumb, so it grips instead of paging and the thumb stays under the
        // sampled pixel.
        mouse.press (at (4.0f, 12.0f));
        expectThumb (2);

        mouse.release (at (4.0f, 12.0f));
        // The button is released first and the pointer then leaves to x 20, outside the 8 wide
        // bar; only after both is state 0 expected.
        mouse.exit (at (20.0f, 12.0f));
        expectThumb (0);
    }
}

TEST (ScrollbarLook, HeldColoursDifferFromNormal)
{
    // The look test above would pass with one colour for every state.
    for (const auto* name : { "Light", "Dark" })
    {
        SCOPED_TRACE (name);
        testSupport::ScopedTheme theme (name);
        auto& current = *zet::Themes::getInstance().theme;
        // States 1 and 2 must each differ from 0, but may share a colour with each other.
        EXPECT_NE (current.getScrollbarStyle (slim, 0).thumbColor, current.getScrollbarStyle (slim, 1).thumbColor);
        EXPECT_NE (current.getScrollbarStyle (slim, 0).thumbColor, current.getScrollbarStyle (slim, 2).thumbColor);
    }
}

} // namespace scrollbarTest
