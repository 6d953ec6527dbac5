/*
 * Checks zet::List by itself: how rows take their style from the list's variant, where they are
 * placed, how a selection is made, reported and scrolled to, and what is painted. Rows are buttons
 * placed from the float scrollOffset; a test that writes it directly calls layOutRows before it
 * checks their positions. Expected row sizes are computed from the current theme's records through
 * rowStyle, so the theme must be the same when a list is filled and when it is checked. The
 * painting tests compare two images pixel by pixel, so that only the text or the selection makes a
 * difference.
 */
#include "zetgui/components/List.h"
#include "support/ComponentDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace listTest
{
namespace
{
constexpr int checkMark = 24;

/** A list of the variant filled with "Item 0" ... as ids 100, 101, ... */
void fill (zet::List& list, int count)
{
    // Ids start at 100 so that an index passed by mistake as an id finds no row: row 1 has id 101,
    // and a small id such as 7 is unknown.
    for (int i = 0; i < count; ++i)
        list.addItem ("Item " + juce::String (i), 100 + i);
}

// Goes from the list's variant to its list style, and from there to the button style its rows use.
// The record comes from the theme current at the call. State 0 is a row at rest and state 4 a
// selected one.
const zet::Theme::ButtonStyle& rowStyle (const zet::List& list, int state = 0)
{
    auto& theme = *zet::Themes::getInstance().theme;
    return theme.getButtonStyle (theme.getListStyle (list.getVariant()).buttonVariant, state);
}

/** The pixels of the row painted on its own into an image wider and taller
    than the row, without a clip at the row's edges.
*/
juce::Image paintUnclipped (zet::Button& row, int extra)
{
    // Calling paint directly skips the clipping that JUCE applies when it paints a component tree,
    // so ink that strays over the row's right or bottom edge lands in the extra pixels and can be
    // found. The software image type keeps the pixels in main memory for getPixelAt.
    juce::Image image (juce::Image::ARGB, row.getWidth() + extra, row.getHeight() + extra, true,
                       juce::SoftwareImageType());
    juce::Graphics g (image);
    row.paint (g);
    return image;
}
} // namespace

TEST (ListItems, RowsFollowTheStyleOfTheVariant)
{
    struct Case
    {
        int variant;
        int rowVariant;
        bool checkIcons, panel;
        float padding;
    };

    const Case cases[] {
        { 0, 6, true, true, 3.4f },
        { 1, 6, true, false, 3.4f },
        { 2, 6, true, false, 1.7f },
        { 3, 8, false, false, 1.7f },
        { 4, 8, false, true, 3.4f },
    };

    for (const auto* themeName : { "Light", "Dark" })
    {
        testSupport::ScopedTheme theme (themeName);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (themeName) + " variant " + juce::String (c.variant));
            zet::List list (c.variant);
            list.setSize (150, 200);
            fill (list, 3);

            ASSERT_EQ (list.getNumRows(), 3);
            EXPECT_FLOAT_EQ (list.getPadding(), c.padding);
            EXPECT_EQ (list.getPanel().isVisible(), c.panel);

            const auto& s = rowStyle (list);
            // The margin counts above and below the button. If this comes to 20, three rows in
            // variant 0 give a content height of 60 + 6.8 = 66.8.
            const auto rowHeight = s.height + 2.0f * s.marginY;
            EXPECT_FLOAT_EQ (list.getRowHeight(), rowHeight);
            EXPECT_FLOAT_EQ (list.getContentHeight(), 3.0f * rowHeight + 2.0f * c.padding);

            for (int i = 0; i < 3; ++i)
            {
                auto* row = list.getRow (i);
                EXPECT_EQ (row->variant, c.rowVariant);
                EXPECT_EQ (row->text, "Item " + juce::String (i));
                EXPECT_EQ (list.getRowId (i), 100 + i);
                EXPECT_FALSE (row->isSelected());
                EXPECT_EQ (row->showIcon, c.checkIcons);
                EXPECT_EQ (row->selectedIcon, c.checkIcons ? checkMark : 0);
            }

            // The content is as wide as the widest row plus the padding.
            const auto widest = list.getRow (0)->getPreferredWidth();
            // Row 0 stands for the widest, which holds as long as the digits 1 and 2 are no wider
            // than 0 in the font. The lower bound of 20 keeps the equalities below from passing on
            // widths of zero.
            EXPECT_GT (widest, 20.0f);
            EXPECT_FLOAT_EQ (list.getWidestItem(), widest);
            EXPECT_FLOAT_EQ (list.getContentWidth(), widest + 2.0f * c.padding);
        }
    }
}

TEST (ListItems, RowsAreLaidOutBelowEachOtherAtTheScrollOffset)
{
    testSupport::ScopedTheme light ("Light");

    struct Case
    {
        const char* name;
        int width;
        float offset;
    };

    const Case cases[] {
        { "top", 150, 0.0f },
        { "scrolled by a fraction", 150, 13.5f },
        { "scrolled past the first rows", 150, 61.0f },
        { "narrower than the padding", 3, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        zet::List list (2);
        list.setSize (c.width, 120);
        fill (list, 6);
        list.scrollOffset = c.offset;
        list.layOutRows();

        const auto& s = rowStyle (list);
        const auto rowHeight = s.height + 2.0f * s.marginY;
        const auto padding = 1.7f;
        // At a width of 150 this is 150 - 3.4 = 146.6, cut to 146. At 3 it is -0.4, cut to 0, and
        // the rows fall back to their preferred width.
        const auto available = static_cast<int> (static_cast<float> (c.width) - 2.0f * padding);

        for (int i = 0; i < 6; ++i)
        {
            SCOPED_TRACE (i);
            auto* row = list.getRow (i);
            const auto width = available > 0 ? available : static_cast<int> (row->getPreferredWidth());
            // Each y is computed from the unrounded row height and only then cut toward zero, so
            // fractions do not add up from row to row. With an offset of 13.5 the first row is at
            // 1.7 - 13.5 = -11.8, so y is -11.
            EXPECT_EQ (row->getBounds(),
                       juce::Rectangle<int> (1, static_cast<int> (static_cast<float> (i) * rowHeight + padding - c.offset),
                                             width, static_cast<int> (rowHeight)));
        }

        EXPECT_EQ (list.getPanel().getBounds(), list.getLocalBounds());
    }
}

TEST (ListSelection, SetSelectedIdSelectsTheFirstRowWithTheId)
{
    struct Case
    {
        const char* name;
        int id;
        bool notify;
        int selectedRow; // -1: none
        int selectedId;
        juce::String selectedText;
        std::vector<std::pair<int, juce::String>> reported;
    };

    // Rows: Kick 1, Snare 2, Hat 3, Clap 2 (a repeated id).
    const Case cases[] {
        { "notified", 3, true, 2, 3, "Hat", { { 3, "Hat" } } },
        { "silent", 3, false, 2, 3, "Hat", {} },
        { "equal ids take the first", 2, true, 1, 2, "Snare", { { 2, "Snare" } } },
        { "unknown id unselects and keeps the selection", 99, true, -1, 1, "Kick", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        zet::List list (3);
        list.setSize (150, 200);
        list.addItem ("Kick", 1);
        list.addItem ("Snare", 2);
        list.addItem ("Hat", 3);
        list.addItem ("Clap", 2);
        // Id 1 is selected silently before the callback is set, so the unknown id has a selection
        // to keep and reported holds only what the call under test sends. Id 99 sends nothing
        // although notify is true.
        list.setSelectedId (1, false);

        std::vector<std::pair<int, juce::String>> reported;
        list.onChange = [&reported] (int id, juce::String text) { reported.emplace_back (id, text); };
        list.setSelectedId (c.id, c.notify);

        for (int i = 0; i < list.getNumRows(); ++i)
        {
            SCOPED_TRACE (i);
            EXPECT_EQ (list.getRow (i)->isSelected(), i == c.selectedRow);
            EXPECT_EQ (list.getRow (i)->getState(), i == c.selectedRow ? 4 : 0);
        }

        EXPECT_EQ (list.selectedId, c.selectedId);
        EXPECT_EQ (list.selectedText, c.selectedText);
        EXPECT_EQ (reported, c.reported);
    }
}

TEST (ListSelection, ScrollToSelectedWithoutASelectedItemGivesMinusOne)
{
    zet::List list (3);
    list.setSize (150, 60);
    fill (list, 10);
    list.scrollOffset = 30.0f;

    // Nothing selected yet, and an unknown id selects nothing.
    EXPECT_FLOAT_EQ (list.scrollToSelected(), -1.0f);
    list.setSelectedId (7, true);
    EXPECT_EQ (list.selectedId, -1);
    EXPECT_FLOAT_EQ (list.scrollToSelected(), -1.0f);
    EXPECT_FLOAT_EQ (list.scrollOffset, 30.0f);

    // An unknown id after a selection keeps the old id, which still names a
    // row: that row is scrolled to although it is no longer shown selected.
    list.setSelectedId (109, false);
    list.setSelectedId (7, false);
    EXPECT_FALSE (list.getRow (9)->isSelected());
    // Row 9 is the last, so putting its bottom in mid view would pass the end and the offset is
    // held at the maximum.
    EXPECT_FLOAT_EQ (list.scrollToSelected(), list.getMaxScrollOffset());
}

TEST (ListSelection, ClickingARowSelectsAndReportsIt)
{
    zet::List list (3);
    list.setSize (150, 200);
    fill (list, 4);

    std::vector<std::pair<int, juce::String>> reported;
    list.onChange = [&reported] (int id, juce::String text) { reported.emplace_back (id, text); };

    auto* row = list.getRow (2);
    testSupport::MouseDriver mouse (*row);
    mouse.enter ({ 10.0f, 5.0f });
    mouse.click ({ 10.0f, 5.0f });

    EXPECT_TRUE (row->isSelected());
    EXPECT_EQ (list.selectedId, 102);
    EXPECT_EQ (reported, (std::vector<std::pair<int, juce::String>> { { 102, "Item 2" } }));
}

TEST (ListSelection, ScrollToSelectedPutsTheRowBottomMidView)
{
    testSupport::ScopedTheme dark ("Dark");

    zet::List list (2);
    list.setSize (180, 100);
    fill (list, 40);

    const auto rowHeight = list.getRowHeight();
    const auto padding = list.getPadding();
    const auto end = 40.0f * rowHeight + 2.0f * padding - 100.0f;

    struct Case
    {
        const char* name;
        int row;
        float expected;
    };

    // Mid view is 50 in a list 100 high. With a row height of 20 and a padding of 1.7, row 20
    // gives 21 * 20 + 1.7 - 50 = 371.7. Row 0 would give -28.3 and is held at 0; row 39 would give
    // 751.7, past the end of 800 + 3.4 - 100 = 703.4.
    const Case cases[] {
        { "first row: clamped at the top", 0, 0.0f },
        { "middle row", 20, 21.0f * rowHeight + padding - 50.0f },
        { "last row: clamped at the end", 39, end },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        list.setSelectedId (100 + c.row, false);
        EXPECT_FLOAT_EQ (list.scrollToSelected(), c.expected);
        EXPECT_FLOAT_EQ (list.scrollOffset, c.expected);
        EXPECT_EQ (list.getRow (c.row)->getY(),
                   static_cast<int> (static_cast<float> (c.row) * rowHeight + padding - c.expected));
    }

    // The middle row's bottom lands on the middle of the view.
    list.setSelectedId (120, false);
    list.scrollToSelected();
    EXPECT_NEAR (static_cast<float> (list.getRow (20)->getBottom()), 50.0f, 1.0f);

    // Without a height nothing moves.
    list.setSize (180, 0);
    // Row 39 is selected now, yet the offset stays the one of row 20. The call returns that offset
    // and not -1, which stands for a list without a selected item.
    list.setSelectedId (139, false);
    EXPECT_FLOAT_EQ (list.scrollToSelected(), list.scrollOffset);
    EXPECT_FLOAT_EQ (list.scrollOffset, 21.0f * rowHeight + padding - 50.0f);
}

TEST (ListItems, ClearKeepsTheMaxima)
{
    testSupport::ScopedTheme light ("Light");
    zet::List list (0);
    list.setSize (150, 200);
    list.addItem ("A rather long first item", 1);
    list.addItem ("Another long item", 2);
    list.setSelectedId (2, false);
    list.scrollOffset = 20.0f;

    const auto width = list.getContentWidth();
    const auto widest = list.getWidestItem();
    const auto rowHeight = list.getRowHeight();

    list.clear();
    EXPECT_EQ (list.getNumRows(), 0);
    EXPECT_EQ (list.getNumChildComponents(), 1); // the panel stays
    EXPECT_FLOAT_EQ (list.scrollOffset, 0.0f);
    EXPECT_FLOAT_EQ (list.getContentHeight(), 2.0f * list.getPadding());
    EXPECT_EQ (list.selectedId, 2);

    list.addItem ("X", 3);
    EXPECT_FLOAT_EQ (list.getContentWidth(), width);
    EXPECT_FLOAT_EQ (list.getWidestItem(), widest);
    EXPECT_FLOAT_EQ (list.getRowHeight(), rowHeight);
    EXPECT_FLOAT_EQ (list.getContentHeight(), rowHeight + 2.0f * list.getPadding());
    // Shows that "X" really is narrower, without which the equal widths above would prove nothing.
    EXPECT_LT (list.getRow (0)->getPreferredWidth(), widest);
}

TEST (ListLook, LongTextsEndInAnEllipsisInsideTheRow)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        SCOPED_TRACE (themeName);
        testSupport::ScopedTheme theme (themeName);

        zet::List list (3);
        list.setSize (150, 200);
        // The empty row serves as the picture without text, and the W's make the cut fall among
        // tall letters. The third text starts with multi-byte characters, which need
        // CharPointer_UTF8 because juce::String takes a plain char pointer as ASCII.
        list.addItem (juce::String::repeatedString ("W", 500), 1);
        list.addItem ({}, 2);
        list.addItem (juce::String (juce::CharPointer_UTF8 ("\xc3\x84pfel \xe6\x97\xa5\xe6\x9c\xac ")) + juce::String::repeatedString ("W", 100), 3);

        auto* empty = list.getRow (1);
        // The images are compared pixel by pixel, so the empty row needs the same width; the
        // difference is then the text's ink alone.
        ASSERT_EQ (empty->getWidth(), list.getRow (0)->getWidth());
        const auto blank = paintUnclipped (*empty, 60);

        for (int index : { 0, 2 })
        {
            SCOPED_TRACE (index);
            auto* row = list.getRow (index);
            const auto image = paintUnclipped (*row, 60);
            const auto text = row->getTextBounds();

            // Nothing is painted right of or below the row.
            int inkRight = -1;

            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    if (image.getPixelAt (x, y) != blank.getPixelAt (x, y))
                    {
                        EXPECT_LT (x, text.getRight());
                        EXPECT_LT (y, row->getHeight());
                        inkRight = juce::jmax (inkRight, x);
                    }

            // The ink has to come within 12 pixels of the text area's right edge, so a text cut
            // far too early fails. With no ink at all inkRight is still -1 and fails too.
            ASSERT_GT (inkRight, text.getRight() - 12);

            // The text's end is dots: ink in the lower half of the line only,
            // where a cut W would reach its top.
            int inkTop = image.getHeight();
            int inkBottom = -1;

            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = text.getX(); x < text.getX() + 40; ++x)
                    if (image.getPixelAt (x, y) != blank.getPixelAt (x, y))
                    {
                        inkTop = juce::jmin (inkTop, y);
                        inkBottom = juce::jmax (inkBottom, y);
                    }

            ASSERT_GT (inkBottom - inkTop, 6);
            const auto middle = (inkTop + inkBottom) / 2;
            bool inkAbove = false;
            bool inkBelow = false;

            // The last two columns with ink belong to the final dot, so ink there may lie only
            // below the middle of the letters. The conditional picks which flag is set.
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = inkRight - 1; x <= inkRight; ++x)
                    if (image.getPixelAt (x, y) != blank.getPixelAt (x, y))
                        (y < middle ? inkAbove : inkBelow) = true;

            EXPECT_FALSE (inkAbove);
            EXPECT_TRUE (inkBelow);
        }
    }
}

TEST (ListLook, SelectedRowShowsTheCheckMark)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        SCOPED_TRACE (themeName);
        testSupport::ScopedTheme theme (themeName);

        zet::List list (2);
        list.setSize (150, 100);
        fill (list, 2);
        const auto before = testSupport::renderComponent (list, juce::Colours::magenta);

        list.setSelectedId (101, false);
        const auto after = testSupport::renderComponent (list, juce::Colours::magenta);

        // The selected row's look (its colours and the check mark at its
        // left) changes inside the row, and only there.
        const auto selected = list.getRow (1)->getBounds();
        const auto& style = rowStyle (list, 4);
        // The icon's place follows from the row's position plus the style's margins and left
        // padding. One pixel is taken off each side, as the casts cut the fractions and the outer
        // edge may be off.
        const auto iconArea = juce::Rectangle<int> (selected.getX() + static_cast<int> (style.marginX + style.paddingLeft),
                                                    selected.getY() + static_cast<int> (style.marginY), static_cast<int> (style.iconSize),
                                                    static_cast<int> (style.height))
                                  .reduced (1);
        const auto textColour = style.textColor;
        bool markDrawn = false;

        for (int y = 0; y < after.getHeight(); ++y)
            for (int x = 0; x < after.getWidth(); ++x)
            {
                if (! selected.contains (x, y))
                {
                    EXPECT_EQ (after.getPixelAt (x, y), before.getPixelAt (x, y)) << x << ", " << y;
                }

                // A pixel counts only if it comes close to the text colour after the selection and
                // did not before, so ink that was already there is no proof of a mark.
                if (iconArea.contains (x, y) && testSupport::coloursNear (after.getPixelAt (x, y), textColour, 8)
                    && ! testSupport::coloursNear (before.getPixelAt (x, y), textColour, 8))
                    markDrawn = true;
            }

        EXPECT_TRUE (markDrawn);
    }
}

} // namespace listTest
