/*
 * Checks zet::ListScrollable, which joins a zet::List, a zet::Scrollbar and a background panel,
 * through its public members and simulated mouse input. The scroll position is held in three
 * places, pendingScrollPosition, the bar's scrollOffset and the list's scrollOffset, and the
 * scrolling checks compare them after a layout, a wheel turn, a thumb drag or a clear. Styles come
 * from the current theme of the zet::Themes singleton, so a ScopedTheme has to be in force before
 * a list is built for a given theme. LongList supplies a list whose 40 items overflow its height.
 */
#include "zetgui/components/ListScrollable.h"
#include "support/ComponentDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace listScrollableTest
{
namespace
{
/** count items "Item 0" ... with ids 0, 1, ... */
void fill (zet::ListScrollable& scrollable, int count, bool layOutNow = true)
{
    // Id and row index are equal here, so one number serves for both in the checks. With layOutNow
    // false the caller has to run layOut afterwards.
    for (int i = 0; i < count; ++i)
        scrollable.addItem ("Item " + juce::String (i), i, layOutNow);
}

/** A wheel turn of deltaY units reaching component (a row, or the list). */
void turnWheel (juce::Component& component, float deltaY)
{
    juce::MouseWheelDetails wheel;
    wheel.deltaX = 0.0f;
    wheel.deltaY = deltaY;
    wheel.isReversed = false;
    wheel.isSmooth = false;
    wheel.isInertial = false;

    // The handler is called directly, without JUCE's search for the component under the pointer,
    // so the argument alone decides whether a row or the whole list receives the turn first.
    testSupport::MouseDriver mouse (component);
    component.mouseWheelMove (mouse.event ({ 5.0f, 5.0f }, {}, false), wheel);
}

/** The variant-0 list of the checks: 200 x 100 with 40 items. */
struct LongList
{
    LongList()
    {
        scrollable.setSize (200, 100);
        fill (scrollable, 40);
    }

    zet::ListScrollable scrollable { 0 };
    zet::List& list = scrollable.list;
    zet::Scrollbar& bar = scrollable.scrollbar;
};
} // namespace

TEST (ListScrollableLayout, ListAndScrollbarBounds)
{
    struct Case
    {
        const char* name;
        int variant, width, height, items;
        juce::Rectangle<int> list;
        bool scrollbar;
        juce::Rectangle<int> scrollbarBounds;
    };

    // In the first case the list ends at x = 1 + 186 = 187, and a gap of 2 leads to the bar at
    // 189, which ends at 197. In the third the list reaches 1 + 188 = 189 and touches the bar.
    // Without a bar the list takes over its room and ends at the same 1 + 196 = 197.
    const Case cases[] {
        { "padded, 40 items", 0, 200, 100, 40, { 1, 1, 186, 96 }, true, { 189, 1, 8, 96 } },
        { "padded, 3 items fit", 0, 200, 100, 3, { 1, 1, 196, 96 }, false, {} },
        { "no gap", 1, 200, 100, 40, { 1, 1, 188, 96 }, true, { 189, 1, 8, 96 } },
        { "bare", 2, 200, 100, 40, { 0, 0, 191, 100 }, true, { 191, 0, 8, 100 } },
        { "embedded", 3, 150, 300, 5, { 0, 0, 150, 300 }, false, {} },
    };

    for (const auto* themeName : { "Light", "Dark" })
    {
        testSupport::ScopedTheme theme (themeName);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (themeName) + ": " + c.name);
            zet::ListScrollable scrollable (c.variant);
            scrollable.setSize (c.width, c.height);
            fill (scrollable, c.items);

            EXPECT_EQ (scrollable.list.getBounds(), c.list);
            EXPECT_EQ (scrollable.needsScrolling(), c.scrollbar);
            EXPECT_EQ (scrollable.scrollbar.isVisible(), c.scrollbar);
            EXPECT_EQ (scrollable.panel.getBounds(), scrollable.getLocalBounds());
            EXPECT_EQ (scrollable.panel.getParentComponent() == &scrollable, scrollable.getStyle().panelVisible);

            if (c.scrollbar)
            {
                EXPECT_EQ (scrollable.scrollbar.getBounds(), c.scrollbarBounds);
                EXPECT_FLOAT_EQ (scrollable.scrollbar.contentSize, scrollable.list.getContentHeight());
                EXPECT_FLOAT_EQ (scrollable.scrollbar.viewSize, scrollable.getViewHeight());
            }

            // Rows fill the list's width inside its padding.
            const auto padding = scrollable.list.getPadding();
            EXPECT_EQ (scrollable.list.getRow (0)->getWidth(),
                       static_cast<int> (static_cast<float> (c.list.getWidth()) - 2.0f * padding));
        }
    }
}

// Adding items with a layout each time and adding them silently with one layOut at the end must
// lead to the same state. eachTime takes the first way and once the second, and the two are
// compared by bounds, thumb length and rendered pixels.
TEST (ListScrollableLayout, OneLayoutAtTheEndGivesTheSameResult)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        SCOPED_TRACE (themeName);
        testSupport::ScopedTheme theme (themeName);

        for (int count : { 3, 40 })
        {
            SCOPED_TRACE (count);
            zet::ListScrollable eachTime (0);
            zet::ListScrollable once (0);
            eachTime.setSize (200, 100);
            once.setSize (200, 100);

            // Both were filled before and are refilled, as a filter does.
            fill (eachTime, 12);
            // Both lists need the same first fill, since a list keeps its greatest row height and
            // width through clear and a different past could change the result.
            fill (once, 12);
            eachTime.clear();
            fill (eachTime, count);
            once.clear (false);
            fill (once, count, false);
            once.layOut();

            ASSERT_EQ (once.list.getNumRows(), count);

            for (int i = 0; i < count; ++i)
                EXPECT_EQ (once.list.getRow (i)->getBounds(), eachTime.list.getRow (i)->getBounds()) << i;

            EXPECT_EQ (once.list.getBounds(), eachTime.list.getBounds());
            EXPECT_EQ (once.scrollbar.getBounds(), eachTime.scrollbar.getBounds());
            EXPECT_EQ (once.scrollbar.isVisible(), eachTime.scrollbar.isVisible());
            EXPECT_FLOAT_EQ (once.scrollbar.getThumbLength(), eachTime.scrollbar.getThumbLength());
            EXPECT_TRUE (testSupport::sameImage (testSupport::renderComponent (once),
                                                 testSupport::renderComponent (eachTime)));
        }
    }
}

TEST (ListScrollableSelection, UnknownIdUnselectsEveryRowAndKeepsTheSelection)
{
    LongList fixture;
    fixture.list.setSelectedId (12, false);
    fixture.list.setSelectedId (4000, false);

    for (int i = 0; i < fixture.list.getNumRows(); ++i)
        EXPECT_FALSE (fixture.list.getRow (i)->isSelected()) << i;

    EXPECT_EQ (fixture.list.selectedId, 12);
    EXPECT_EQ (fixture.list.selectedText, "Item 12");
}

TEST (ListScrollableSelection, SelectionScrollsTheBarAtTheNextLayout)
{
    LongList fixture;
    auto& list = fixture.list;
    const auto rowHeight = list.getRowHeight();
    const auto padding = list.getPadding();
    const auto listHeight = static_cast<float> (list.getHeight());

    struct Case
    {
        const char* name;
        int id;
        float expected;
    };

    // A row's bottom lies at (id + 1) * rowHeight + padding, and the target puts it at half the
    // list's height. With a row height of 20, a padding of 1.7 and a list height of 96, row 20
    // gives 420 + 1.7 - 48 = 373.7. Row 0 would give a negative offset and is held at 0; row 39
    // would pass the end and is held there.
    const Case cases[] {
        { "first", 0, 0.0f },
        { "middle", 20, 21.0f * rowHeight + padding - listHeight * 0.5f },
        { "last", 39, 40.0f * rowHeight + 2.0f * padding - listHeight },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // The owner's steps: select, keep the position, lay out.
        list.setSelectedId (c.id, false);
        // scrollToSelected moves the list at once and returns the offset. It has to be stored
        // before layOut, which brings the bar to the same position.
        fixture.scrollable.pendingScrollPosition = list.scrollToSelected();
        fixture.scrollable.layOut();

        EXPECT_FLOAT_EQ (list.scrollOffset, c.expected);
        EXPECT_FLOAT_EQ (fixture.bar.scrollOffset, c.expected);

        // A resize puts the selected row back in the middle of the view;
        // the bar keeps within its own range, whose view is the unrounded
        // height inside the padding.
        fixture.scrollable.setSize (200, 101);
        // JUCE calls resized only when the size really changes, so the height goes to 101 and
        // back; setting 200 x 100 alone would trigger no layout.
        fixture.scrollable.setSize (200, 100);
        EXPECT_FLOAT_EQ (list.scrollOffset, c.expected);
        EXPECT_FLOAT_EQ (fixture.bar.scrollOffset, juce::jmin (c.expected, fixture.bar.maxOffset));
    }
}

TEST (ListScrollableSelection, ResizingWithoutSelectionKeepsListAndBarInStep)
{
    LongList fixture;
    turnWheel (fixture.scrollable, -2.0f);
    ASSERT_FLOAT_EQ (fixture.list.scrollOffset, 80.0f);

    // With nothing selected there is no row to bring to the middle, so the resize has to leave the
    // offset of 2 * 40 = 80 alone.
    fixture.scrollable.setSize (200, 140);
    EXPECT_FLOAT_EQ (fixture.list.scrollOffset, 80.0f);
    EXPECT_FLOAT_EQ (fixture.bar.scrollOffset, 80.0f);
    EXPECT_FLOAT_EQ (fixture.scrollable.pendingScrollPosition, 80.0f);

    // The next wheel step starts from there.
    turnWheel (fixture.scrollable, -1.0f);
    EXPECT_FLOAT_EQ (fixture.list.scrollOffset, 120.0f);
}

TEST (ListScrollableMouse, WheelScrollsFortyPixelsPerUnit)
{
    struct Case
    {
        const char* name;
        std::vector<float> turns;
        bool throughRow;
        float expected; // < 0: the end
    };

    // Negative units scroll down: -1, -1 and 0.5 give 40 + 40 - 20 = 60. A turn of -100 asks for
    // 4000 pixels and stops at the end, which depends on the row height and is therefore computed
    // in the loop.
    const Case cases[] {
        { "one unit down", { -1.0f }, false, 40.0f },
        { "down and half a unit back", { -1.0f, -1.0f, 0.5f }, false, 60.0f },
        { "never above the top", { 1.0f }, false, 0.0f },
        { "never past the end", { -100.0f }, false, -1.0f },
        { "over a row", { -2.0f }, true, 80.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LongList fixture;
        // This end uses the view height as a float, while the list's own maximum may differ by a
        // fraction; the list is therefore compared with the smaller of the two below.
        const auto end = fixture.list.getContentHeight() - fixture.scrollable.getViewHeight();
        const auto expected = c.expected < 0.0f ? end : c.expected;

        int reports = 0;
        // Assigning onScroll replaces the handler that passes the bar's moves on to the list, so
        // the list has to follow the wheel without it. A wheel turn sets the bar but must not
        // report back, hence the count of 0.
        fixture.bar.onScroll = [&reports] (float) { ++reports; };

        for (auto turn : c.turns)
            turnWheel (c.throughRow ? static_cast<juce::Component&> (*fixture.list.getRow (1))
                                    : static_cast<juce::Component&> (fixture.scrollable),
                       turn);

        EXPECT_FLOAT_EQ (fixture.scrollable.pendingScrollPosition, expected);
        EXPECT_FLOAT_EQ (fixture.bar.scrollOffset, expected);
        EXPECT_FLOAT_EQ (fixture.list.scrollOffset, juce::jmin (expected, fixture.list.getMaxScrollOffset()));
        // The first row starts at the padding of 1.7 less the offset, cut toward zero: at an
        // offset of 40 that is -38.3, so y is -38.
        EXPECT_EQ (fixture.list.getRow (0)->getY(), static_cast<int> (1.7f - fixture.list.scrollOffset));
        EXPECT_EQ (reports, 0);
    }
}

TEST (ListScrollableMouse, WheelDoesNothingWhenTheContentFits)
{
    zet::ListScrollable scrollable (0);
    scrollable.setSize (200, 100);
    fill (scrollable, 3);
    ASSERT_FALSE (scrollable.needsScrolling());

    turnWheel (scrollable, -3.0f);
    turnWheel (*scrollable.list.getRow (0), -3.0f);

    EXPECT_FLOAT_EQ (scrollable.pendingScrollPosition, 0.0f);
    EXPECT_FLOAT_EQ (scrollable.list.scrollOffset, 0.0f);
    EXPECT_EQ (scrollable.list.getRow (0)->getY(), 1);
}

TEST (ListScrollableMouse, ScrollbarDrivesTheList)
{
    LongList fixture;
    testSupport::MouseDriver mouse (fixture.bar);
    // At offset 0 the thumb sits at the top of the bar, so half its length is a point on it and
    // the press starts a drag, not a page step.
    const auto thumbMiddle = fixture.bar.getThumbLength() * 0.5f;

    // Dragging the thumb to the bottom reaches contentSize - viewSize.
    mouse.press ({ 4.0f, thumbMiddle });
    mouse.drag ({ 4.0f, 500.0f });
    mouse.release ({ 4.0f, 500.0f });

    const auto end = fixture.bar.contentSize - fixture.bar.viewSize;
    EXPECT_FLOAT_EQ (fixture.bar.scrollOffset, end);
    EXPECT_FLOAT_EQ (fixture.scrollable.pendingScrollPosition, end);
    EXPECT_FLOAT_EQ (fixture.list.scrollOffset, end);

    // The last row ends at the list's bottom, less the padding.
    EXPECT_NEAR (static_cast<float> (fixture.list.getRow (39)->getBottom()),
                 static_cast<float> (fixture.list.getHeight()) - fixture.list.getPadding(), 1.0f);

    // A press above the thumb pages up one view, once.
    std::vector<float> reported;
    // The existing handler is copied and called from the new one; without that call the bar would
    // move but the list would stay.
    auto forward = fixture.bar.onScroll;
    fixture.bar.onScroll = [&reported, forward] (float offset) {
        reported.push_back (offset);
        forward (offset);
    };

    // The thumb is now at the bottom, so y = 2 lies above it. The comparison with a one-element
    // vector also shows that press and release together report a single step.
    mouse.click ({ 4.0f, 2.0f });
    EXPECT_EQ (reported, std::vector<float> { end - fixture.bar.viewSize });
    EXPECT_FLOAT_EQ (fixture.list.scrollOffset, end - fixture.bar.viewSize);
}

TEST (ListScrollableItems, ClearScrollsToTheTopAndKeepsTheMaxima)
{
    LongList fixture;
    turnWheel (fixture.scrollable, -5.0f);
    ASSERT_FLOAT_EQ (fixture.bar.scrollOffset, 200.0f);

    const auto rowHeight = fixture.list.getRowHeight();
    const auto contentWidth = fixture.list.getContentWidth();

    // A clear has to reset the pending position, the bar and the list together, and with no rows
    // left the bar is hidden as well.
    fixture.scrollable.clear();
    EXPECT_EQ (fixture.list.getNumRows(), 0);
    EXPECT_FLOAT_EQ (fixture.scrollable.pendingScrollPosition, 0.0f);
    EXPECT_FLOAT_EQ (fixture.bar.scrollOffset, 0.0f);
    EXPECT_FLOAT_EQ (fixture.list.scrollOffset, 0.0f);
    EXPECT_FALSE (fixture.bar.isVisible());

    fixture.scrollable.addItem ("A", 1);
    EXPECT_FLOAT_EQ (fixture.list.getRowHeight(), rowHeight);
    EXPECT_FLOAT_EQ (fixture.list.getContentWidth(), contentWidth);
    EXPECT_EQ (fixture.list.getRow (0)->getY(), 1);
}

TEST (ListScrollableItems, PicksAreForwarded)
{
    LongList fixture;
    std::vector<std::pair<int, juce::String>> reported;
    fixture.scrollable.onChange = [&reported] (int id, juce::String text) { reported.emplace_back (id, text); };

    testSupport::MouseDriver mouse (*fixture.list.getRow (2));
    mouse.click ({ 20.0f, 8.0f });

    EXPECT_EQ (reported, (std::vector<std::pair<int, juce::String>> { { 2, "Item 2" } }));
}

TEST (ListScrollableLook, PanelRowsAndThumbInBothThemes)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        SCOPED_TRACE (themeName);
        testSupport::ScopedTheme theme (themeName);
        auto& current = *zet::Themes::getInstance().theme;

        LongList fixture;
        const auto image = testSupport::renderComponent (fixture.scrollable, juce::Colours::magenta);

        // The thumb at the top of the bar, in the slim bar's normal colour.
        const auto& bar = current.getScrollbarStyle (2, 0);
        // The bar covers x 189 to 196 from y 1, so x 193 is near its middle and y 5 is close below
        // its top.
        EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (193, 5), bar.thumbColor, 2))
            << image.getPixelAt (193, 5).toDisplayString (true);

        // Below the thumb the slim bar draws no track: the panel shows.
        const auto& panel = current.getPanelStyle (current.getListScrollableStyle (0).panelVariant);
        // A gradient is compared at 80 of the panel's 100 pixels, hence the share of 0.8 between
        // top and bottom colour. The wider tolerance of 6 leaves room for the difference between
        // this estimate and the drawn gradient.
        const auto panelFill = panel.backgroundGradient ? panel.backgroundTopColor.interpolatedWith (panel.backgroundBottomColor, 0.8f)
                                                        : panel.backgroundColor;
        EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (193, 80), panelFill, 6))
            << image.getPixelAt (193, 80).toDisplayString (true);

        // The first row's caption in the row's text colour; an empty list
        // shows no such pixel there.
        const auto& row = current.getButtonStyle (6, 0);
        const auto rowArea = fixture.list.getRow (0)->getBoundsInParent() + fixture.list.getPosition();

        zet::ListScrollable empty (0);
        empty.setSize (200, 100);
        const auto emptyImage = testSupport::renderComponent (empty, juce::Colours::magenta);

        // Counts the pixels in the first row's area that come close to the text colour. The empty
        // list is the control: its count of 0 shows that the pixels found in the filled one do not
        // come from the panel.
        const auto captionPixels = [&] (const juce::Image& picture) {
            int count = 0;

            for (int y = rowArea.getY(); y < rowArea.getBottom(); ++y)
                for (int x = rowArea.getX(); x < rowArea.getRight(); ++x)
                    if (testSupport::coloursNear (picture.getPixelAt (x, y), row.textColor, 10))
                        ++count;

            return count;
        };

        EXPECT_GT (captionPixels (image), 5);
        EXPECT_EQ (captionPixels (emptyImage), 0);
    }
}

TEST (ListScrollableLook, ThemeSwitchRereadsListAndPanelVariants)
{
    // A variant no theme defines, given different records in the two themes.
    constexpr int scratchVariant = 9;
    auto& themes = zet::Themes::getInstance();

    // Each record is first reset to the defaults, so only the fields set here differ. The light
    // one keeps the default panel fields, which the checks expect to be variant 0 and visible.
    auto& lightStyle = themes.lightTheme.getListScrollableStyle (scratchVariant);
    lightStyle = zet::Theme::ListScrollableStyle();
    lightStyle.listVariant = 3;

    auto& darkStyle = themes.darkTheme.getListScrollableStyle (scratchVariant);
    darkStyle = zet::Theme::ListScrollableStyle();
    darkStyle.listVariant = 0;
    darkStyle.panelVariant = 1;
    darkStyle.panelVisible = false;

    testSupport::ScopedTheme light ("Light");
    zet::ListScrollable scrollable (scratchVariant);
    scrollable.setSize (200, 100);
    fill (scrollable, 3);
    testSupport::renderComponent (scrollable);

    EXPECT_EQ (scrollable.list.getVariant(), 3);
    EXPECT_FALSE (scrollable.list.getPanel().isVisible());
    EXPECT_EQ (scrollable.panel.variant, 0);
    EXPECT_TRUE (scrollable.panel.isVisible());

    {
        testSupport::ScopedTheme dark ("Dark");
        testSupport::renderComponent (scrollable);

        EXPECT_EQ (scrollable.list.getVariant(), 0);
        EXPECT_TRUE (scrollable.list.getPanel().isVisible());
        EXPECT_EQ (scrollable.panel.variant, 1);
        // The addresses are compared, as the panel points into the theme's own record and has to
        // point into the dark theme's after the switch.
        EXPECT_EQ (scrollable.panel.style, &themes.darkTheme.getPanelStyle (1));
        EXPECT_FALSE (scrollable.panel.isVisible());
    }

    testSupport::renderComponent (scrollable);
    EXPECT_EQ (scrollable.list.getVariant(), 3);
    EXPECT_EQ (scrollable.panel.variant, 0);
    EXPECT_TRUE (scrollable.panel.isVisible());
}

} // namespace listScrollableTest
