#include "zetgui/components/IconGridFilter.h"
#include "resources/IconTable.h"
#include "support/ComponentDriver.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace iconGridFilterTest
{
namespace
{
// The popup's size in the icon picker: 219.3 x 187 rounded by the overlay.
constexpr int popupWidth = 219;
constexpr int popupHeight = 187;

// m 3.4 + field 21.25 + gap 1.7 above, m below.
constexpr float gridTop = 26.35f;
constexpr float gridHeight = popupHeight - gridTop - 3.4f;

std::vector<int> selectable()
{
    return { selectableIconNumbers.begin(), selectableIconNumbers.end() };
}

std::vector<int> wholeTable()
{
    std::vector<int> all;

    for (int i = 0; i < IconTable::count; ++i)
        all.push_back (i);

    return all;
}

std::vector<int> gridIcons (const zet::IconGridFilter& filter)
{
    std::vector<int> icons;

    for (const auto& item : filter.grid.getItems())
        icons.push_back (item.iconIndex);

    return icons;
}

/** Types text into the search field as a person would (a notifying change
    of the editor) and lets the editor's posted notification arrive.
*/
void type (zet::IconGridFilter& filter, const juce::String& text)
{
    int changes = 0;
    const auto forward = filter.searchField.onChange;
    filter.searchField.onChange = [&changes, forward] (juce::String t) {
        forward (t);
        ++changes;
    };

    filter.searchField.editor.setText (text, true);
    const auto arrived = testSupport::runMessageLoopUntil ([&changes] { return changes > 0; }, 30000);
    filter.searchField.onChange = forward;
    ASSERT_TRUE (arrived) << "no change notification for " << text;
}

void offer (zet::IconGridFilter& filter, const std::vector<int>& icons)
{
    for (const auto icon : icons)
        filter.addIcon (icon);
}

juce::MouseWheelDetails wheel (float deltaY)
{
    return { 0.0f, deltaY, false, false, false };
}

void expectNear (juce::Colour actual, juce::Colour expected, const char* where)
{
    EXPECT_TRUE (testSupport::coloursNear (actual, expected, 2))
        << where << ": " << actual.toDisplayString (true) << " against " << expected.toDisplayString (true);
}
} // namespace

TEST (IconGridFilterLayout, ChildBoundsWithAndWithoutScrollbar)
{
    struct Case
    {
        const char* name;
        int offered; // 0: the whole table
        int width, height;
        bool scrollbar;
        juce::Rectangle<int> field, grid, bar, clear;
    };

    // Halves round away from zero: the bar's 8.5 is 9 wide, the grid's 157.25 high 157.
    const Case cases[] {
        { "whole table", 0, popupWidth, popupHeight, true, { 24, 3, 170, 21 }, { 3, 26, 202, 157 }, { 207, 26, 9, 157 }, { 194, 3, 21, 21 } },
        { "13 icons fit", 13, popupWidth, popupHeight, false, { 24, 3, 170, 21 }, { 3, 26, 212, 157 }, {}, { 194, 3, 21, 21 } },
        { "narrow and short", 0, 150, 60, true, { 24, 3, 101, 21 }, { 3, 26, 133, 30 }, { 138, 26, 9, 30 }, { 125, 3, 21, 21 } },
    };

    for (const auto* themeName : { "Light", "Dark" })
    {
        testSupport::ScopedTheme theme (themeName);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (themeName) + " " + c.name);
            zet::IconGridFilter filter;

            for (int i = 0; i < c.offered; ++i)
                filter.addIcon (i);

            filter.setSize (c.width, c.height);

            EXPECT_EQ (filter.isScrollbarVisible(), c.scrollbar);
            EXPECT_EQ (filter.scrollbar.isVisible(), c.scrollbar);
            EXPECT_EQ (filter.searchField.getBounds(), c.field);
            EXPECT_EQ (filter.grid.getBounds(), c.grid);
            EXPECT_EQ (filter.clearButton.getBounds(), c.clear);
            EXPECT_FALSE (filter.clearButton.isVisible());
            EXPECT_FLOAT_EQ (filter.getScrollbarThickness(), 8.5f);

            if (c.scrollbar)
            {
                EXPECT_EQ (filter.scrollbar.getBounds(), c.bar);
                EXPECT_FLOAT_EQ (filter.scrollbar.contentSize, filter.grid.getContentHeight());
                EXPECT_FLOAT_EQ (filter.scrollbar.viewSize, static_cast<float> (c.height) - gridTop - 3.4f);
            }
        }
    }
}

TEST (IconGridFilterSearch, TrimmedLowerCaseQueryKeepsTheOfferedOrder)
{
    zet::IconGridFilter filter;
    offer (filter, selectable());
    filter.setSize (popupWidth, popupHeight);
    ASSERT_EQ (gridIcons (filter), selectable());

    struct Case
    {
        juce::String typed, plain;
    };

    const Case cases[] { { "  KICK ", "kick" }, { "\tBaSs  ", "bass" }, { " HI-HAT", "hi-hat" }, { "DRUM ", "drum" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        type (filter, c.plain);
        const auto plain = gridIcons (filter);

        type (filter, c.typed);
        EXPECT_EQ (gridIcons (filter), plain);
        EXPECT_EQ (filter.getVisibleList(), plain);
        EXPECT_FALSE (plain.empty());
        EXPECT_TRUE (filter.clearButton.isVisible());

        // Name or keywords: "kick" is in the keywords of 48 and 49 and in the
        // name of 50 and 51; the offered order holds, not name matches first.
        if (c.plain == "kick")
        {
            EXPECT_EQ (plain, (std::vector<int> { 48, 49, 50, 51 }));
        }
    }

    // The clear button empties the field, restores the offered icons in
    // their order and hides itself.
    testSupport::MouseDriver mouse (filter.clearButton);
    mouse.enter ({ 10.0f, 10.0f });
    mouse.click ({ 10.0f, 10.0f });

    EXPECT_EQ (filter.searchField.getText(), "");
    EXPECT_EQ (gridIcons (filter), selectable());
    EXPECT_FALSE (filter.clearButton.isVisible());
}

TEST (IconGridFilterSearch, WholeTableKeepsPlaceholdersAndNoMatchHidesTheScrollbar)
{
    zet::IconGridFilter filter;
    filter.setSize (popupWidth, popupHeight);
    ASSERT_EQ (gridIcons (filter), wholeTable());
    ASSERT_TRUE (filter.isScrollbarVisible());

    // The placeholders by name, and 21 "Empty" by its keywords, in table order.
    std::vector<int> blank { 0, 21, 39 };

    for (int i = 265; i <= 299; ++i)
        blank.push_back (i);

    type (filter, " BLANK");
    EXPECT_EQ (gridIcons (filter), blank);

    // Nothing matches: an empty grid, no scrollbar, the clear button stays.
    type (filter, "qqxq");
    EXPECT_TRUE (gridIcons (filter).empty());
    EXPECT_FALSE (filter.isScrollbarVisible());
    EXPECT_FALSE (filter.scrollbar.isVisible());
    EXPECT_TRUE (filter.clearButton.isVisible());
    EXPECT_EQ (filter.grid.getWidth(), popupWidth - 7);

    // Blanks only are no search.
    type (filter, "   ");
    EXPECT_EQ (gridIcons (filter), wholeTable());
    EXPECT_FALSE (filter.clearButton.isVisible());
}

TEST (IconGridFilterSearch, OfferedIconsJoinOnlyWhenTheyMatch)
{
    zet::IconGridFilter filter;
    filter.setSize (popupWidth, popupHeight);

    // The first offer replaces the whole table; numbers outside it are skipped.
    offer (filter, { 0, 40, -1, 41, IconTable::count });
    EXPECT_EQ (filter.getIconList(), (std::vector<int> { 0, 40, 41 }));
    EXPECT_EQ (gridIcons (filter), (std::vector<int> { 0, 40, 41 }));
    EXPECT_FALSE (filter.isScrollbarVisible());

    type (filter, "kick");
    EXPECT_TRUE (gridIcons (filter).empty());

    // During a search, an offered icon shows only when it matches.
    offer (filter, { 62, 50, 1, 48 });
    EXPECT_EQ (gridIcons (filter), (std::vector<int> { 50, 48 }));

    filter.resetSearch();
    EXPECT_EQ (filter.searchField.getText(), "");
    EXPECT_EQ (gridIcons (filter), (std::vector<int> { 0, 40, 41, 62, 50, 1, 48 }));
    EXPECT_FALSE (filter.clearButton.isVisible());
}

TEST (IconGridFilterScroll, WheelAndScrollbarMoveTheGridTogether)
{
    zet::IconGridFilter filter;
    filter.setSize (popupWidth, popupHeight);
    const auto maximum = 1785.0f - 157.0f;

    // The bar's view is the unrounded grid height, the grid's its whole pixels.
    const auto barMaximum = 1785.0f - gridHeight;
    const auto event = testSupport::MouseDriver (filter.grid).event ({ 50.0f, 50.0f }, {}, false);

    struct Case
    {
        float delta, offset;
    };

    // 40 pixels per unit, down for negative deltas, within 0 ... maximum.
    const Case cases[] { { -1.0f, 40.0f }, { -0.5f, 60.0f }, { 2.0f, 0.0f }, { -100.0f, maximum }, { 0.25f, maximum - 10.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.delta);
        // The grid passes the wheel up to the filter.
        filter.grid.mouseWheelMove (event, wheel (c.delta));
        EXPECT_NEAR (filter.getScrollOffset(), c.offset, 1.0e-3f);
        EXPECT_NEAR (filter.grid.getScrollOffset(), c.offset, 1.0e-3f);
        EXPECT_NEAR (filter.scrollbar.scrollOffset, juce::jmin (c.offset, barMaximum), 1.0e-3f);
    }

    // A press on the bar above the thumb pages up one view.
    testSupport::MouseDriver bar (filter.scrollbar);
    bar.enter ({ 4.0f, 5.0f });
    bar.click ({ 4.0f, 5.0f });
    EXPECT_NEAR (filter.grid.getScrollOffset(), maximum - 10.0f - gridHeight, 1.0e-3f);
    EXPECT_NEAR (filter.getScrollOffset(), filter.grid.getScrollOffset(), 1.0e-3f);

    // A query scrolls back to the top.
    type (filter, "a");
    EXPECT_EQ (filter.grid.getScrollOffset(), 0.0f);
    EXPECT_EQ (filter.scrollbar.scrollOffset, 0.0f);
}

TEST (IconGridFilterScroll, WheelOverAGridThatFitsDoesNothing)
{
    zet::IconGridFilter filter;
    offer (filter, { 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60 });
    filter.setSize (popupWidth, popupHeight);
    ASSERT_FALSE (filter.isScrollbarVisible());

    const auto before = testSupport::renderComponent (filter);
    const auto offset = filter.getScrollOffset();
    const auto event = testSupport::MouseDriver (filter).event ({ 50.0f, 50.0f }, {}, false);
    filter.mouseWheelMove (event, wheel (-3.0f));

    EXPECT_EQ (filter.getScrollOffset(), offset);
    EXPECT_EQ (filter.grid.getScrollOffset(), 0.0f);
    EXPECT_TRUE (testSupport::sameImage (testSupport::renderComponent (filter), before));
}

TEST (IconGridFilterScroll, ResizeCentresTheSelectionWithinTheContent)
{
    const auto maximum = 1785.0f - 157.0f;

    struct Case
    {
        int icon;
        float offset;
    };

    // Row r's centre is 32.3 r + 20.4; the view's middle 78.5 down.
    const Case cases[] { { 3, 0.0f }, { 325, maximum }, { 320, maximum }, { 100, 16 * 32.3f + 20.4f - 78.5f }, { -1, -1.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.icon);
        zet::IconGridFilter filter;
        filter.grid.setSelectedId (c.icon);
        filter.setSize (popupWidth, popupHeight);

        EXPECT_NEAR (filter.getScrollOffset(), c.offset, 1.0e-3f);
        EXPECT_NEAR (filter.scrollbar.scrollOffset, juce::jlimit (0.0f, 1785.0f - gridHeight, c.offset), 1.0e-3f);
        EXPECT_NEAR (filter.grid.getScrollOffset(), juce::jmax (0.0f, c.offset), 1.0e-3f);
    }
}

TEST (IconGridFilterMouse, AClickOnTheGridIsReported)
{
    zet::IconGridFilter filter;
    offer (filter, selectable());
    filter.setSize (popupWidth, popupHeight);

    int calls = 0, picked = -2;
    juce::String name;
    filter.onSelect = [&] (int icon, juce::Path, juce::String n) {
        ++calls;
        picked = icon;
        name = std::move (n);
    };

    // Second row, second column: the eighth offered icon.
    testSupport::MouseDriver mouse (filter.grid);
    mouse.move ({ 53.0f, 53.0f });
    mouse.click ({ 53.0f, 53.0f });

    EXPECT_EQ (calls, 1);
    EXPECT_EQ (picked, selectableIconNumbers[7]);
    EXPECT_EQ (name, iconTable[static_cast<size_t> (picked)].name);
}

TEST (IconGridFilterLook, SearchBoxGlyphAndPanel)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        SCOPED_TRACE (themeName);
        testSupport::ScopedTheme theme (themeName);
        auto& current = *zet::Themes::getInstance().theme;
        const auto& style = current.getIconGridFilterStyle (0);

        zet::IconGridFilter filter;
        offer (filter, { 48, 49 });
        filter.setSize (popupWidth, popupHeight);
        const auto image = testSupport::renderComponent (filter, juce::Colours::red);

        // The box runs under the field; the panel fills below the grid's icons.
        expectNear (image.getPixelAt (100, 4), style.searchFieldColor, "search box");
        expectNear (image.getPixelAt (100, 150), current.getPanelStyle (0).backgroundColor, "panel");

        // The glyph's thin strokes: many pixels off the box colour, the
        // strongest of them the glyph colour.
        const auto box = style.searchFieldColor;
        const auto distance = [box] (juce::Colour c) {
            return std::abs (c.getRed() - box.getRed()) + std::abs (c.getGreen() - box.getGreen())
                 + std::abs (c.getBlue() - box.getBlue());
        };

        int marked = 0;
        auto strongest = box;

        for (int y = 6; y < 22; ++y)
        {
            for (int x = 6; x < 22; ++x)
            {
                const auto pixel = image.getPixelAt (x, y);
                marked += distance (pixel) > 24 ? 1 : 0;

                if (distance (pixel) > distance (strongest))
                    strongest = pixel;
            }
        }

        EXPECT_GT (marked, 20);
        EXPECT_TRUE (testSupport::coloursNear (strongest, style.searchIconColor, 16))
            << strongest.toDisplayString (true);
    }
}

TEST (IconGridFilterLook, AThemeSwitchShowsAtTheNextPaint)
{
    testSupport::ScopedTheme light ("Light");
    auto& themes = zet::Themes::getInstance();

    zet::IconGridFilter filter;
    offer (filter, { 48, 49 });
    filter.grid.setSelectedId (48);
    filter.setSize (popupWidth, popupHeight);

    for (const auto* themeName : { "Dark", "Light" })
    {
        SCOPED_TRACE (themeName);
        themes.selectThemeByName (themeName);
        const auto image = testSupport::renderComponent (filter, juce::Colours::red);

        // The search box, the panel and the grid's highlight (above the first
        // cell, which sits at 6.8 inside the grid at 3, 26) take the new colours.
        expectNear (image.getPixelAt (100, 4), themes.theme->getIconGridFilterStyle (0).searchFieldColor, "search box");
        expectNear (image.getPixelAt (100, 150), themes.theme->getPanelStyle (0).backgroundColor, "panel");
        expectNear (image.getPixelAt (3 + 20, 26 + 4), themes.theme->getIconGridStyle (1).selectionColor, "highlight");
    }
}

} // namespace iconGridFilterTest
