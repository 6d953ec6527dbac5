/*
 * Checks a grid of colour swatches through its public calls, a mouse driver and rendered pixels.
 * Grids are mostly filled with the leading colours of one shared list, so a swatch's index, id and
 * name follow from it: index 5 holds id 7. Geometry tests compare sizes and hit results with
 * figures worked out by hand, input tests count the calls of onChange, and look tests compare
 * pixels with the current theme's styles. Colours must be added before the grid is sized, since
 * its computed size depends on them.
 */
#include "zetgui/components/ColorGrid.h"
#include "model/NamedColour.h"
#include "support/ComponentDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace colorGridTest
{
namespace
{
/** The palette positions the box editors offer, in their order. */
constexpr int editorColours[] { 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 13, 14, 22, 16, 17, 19 };

/** A grid holding the first count of the box editors' colours, ids = palette
    positions, sized to its computed size.
*/
void fill (zet::ColorGrid& grid, int count)
{
    // count may not go past 16, the length of editorColours. A count of 0 adds nothing and just
    // sizes the grid to the colours already in it.
    for (int i = 0; i < count; ++i)
    {
        const auto& row = namedColourTable[static_cast<size_t> (editorColours[i])];
        grid.addColour (editorColours[i], juce::Colour (row.argb), row.name);
    }

    // The four spare pixels on each axis leave room outside the panel to sample. With 16 colours,
    // 116.45 by 82.45 rounds to 116 by 82 and gives a component of 120 by 86, so column 116 exists
    // and can be checked to be empty.
    grid.setSize (juce::roundToInt (grid.getGridWidth()) + 4, juce::roundToInt (grid.getGridHeight()) + 4);
}

struct Pick
{
    int id;
    juce::Colour colour;
    juce::String name;
};

void expectColour (juce::Colour actual, juce::Colour expected, int tolerance, const juce::String& where)
{
    EXPECT_TRUE (testSupport::coloursNear (actual, expected, tolerance))
        << where << ": " << actual.toDisplayString (true) << " against " << expected.toDisplayString (true);
}
} // namespace

TEST (ColorGridGeometry, SizeFollowsTheItemCount)
{
    struct Case
    {
        // rows is count divided by 4, rounded up. For 9 colours that is 3, so the height is 3 × 17
        // + 2 × 2.55 + 2 × 3.4 = 62.9. The width stays at 4 × 25.5 + 3 × 2.55 + 2 × 3.4 = 116.45
        // even when the last row is short.
        int count, rows;
        float width, height;
    };

    // 4 columns of 25.5 with 2.55 gaps and 3.4 padding; rows of 17.
    const Case cases[] {
        { 16, 4, 116.45f, 82.45f },
        { 9, 3, 116.45f, 62.9f },
        { 4, 1, 116.45f, 23.8f },
        { 5, 2, 116.45f, 43.35f },
    };

    for (const auto* themeName : { "Light", "Dark" })
    {
        testSupport::ScopedTheme theme (themeName);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (themeName) + ", " + juce::String (c.count) + " colours");
            zet::ColorGrid grid;
            fill (grid, c.count);

            EXPECT_EQ (grid.getColumns(), 4);
            EXPECT_EQ (grid.getRows(), c.rows);
            EXPECT_NEAR (grid.getGridWidth(), c.width, 1.0e-4f);
            EXPECT_NEAR (grid.getGridHeight(), c.height, 1.0e-4f);

            // The panel is painted at the whole-pixel part of the computed size.
            const auto image = testSupport::renderComponent (grid);
            const auto panelRight = static_cast<int> (c.width);
            const auto panelBottom = static_cast<int> (c.height);
            // At a width of 116.45, column 115 must be covered and column 116 fully clear. The
            // bound of 200 allows for an edge that is not quite opaque.
            EXPECT_GT (image.getPixelAt (panelRight - 1, panelBottom / 2).getAlpha(), 200);
            EXPECT_EQ (image.getPixelAt (panelRight, panelBottom / 2).getAlpha(), 0);
            EXPECT_GT (image.getPixelAt (panelRight / 2, panelBottom - 1).getAlpha(), 200);
            EXPECT_EQ (image.getPixelAt (panelRight / 2, panelBottom).getAlpha(), 0);
        }
    }
}

TEST (ColorGridGeometry, PointerFindsTheSwatchUnderIt)
{
    zet::ColorGrid grid;
    fill (grid, 16);

    struct Case
    {
        // Left and top edges count as inside, right and bottom edges as outside. Swatch 5 starts
        // at (31.45, 22.95), cut to (31, 22), so y 22.0 hits and 21.9 misses. Swatch 0 reaches
        // from x 3 to 28.5, so 28.4 hits and 28.5 misses.
        float x, y;
        int index;
    };

    // Cells start at the whole-pixel part of (28.05 c + 3.4, 19.55 r + 3.4)
    // and reach 25.5 by 17 from there.
    const Case cases[] {
        { 31.0f, 23.0f, 5 },
        { 29.0f, 23.0f, -1 }, // the gap between swatches 4 and 5
        { 3.0f, 3.0f, 0 },
        { 2.9f, 3.0f, -1 }, // padding
        { 28.4f, 19.9f, 0 },
        { 28.5f, 10.0f, -1 },
        { 10.0f, 20.0f, -1 }, // the gap below swatch 0
        { 31.0f, 22.0f, 5 },
        { 31.0f, 21.9f, -1 },
        { 87.0f, 62.0f, 15 },
        { 112.4f, 78.9f, 15 },
        { 112.6f, 70.0f, -1 },
        { 1.0f, 1.0f, -1 },
        { 200.0f, 200.0f, -1 },
        { -5.0f, 10.0f, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
        EXPECT_EQ (grid.getItemIndexAt ({ c.x, c.y }), c.index);

        // A driven move must arrive at the same index as the direct query above.
        testSupport::MouseDriver mouse (grid);
        mouse.move ({ c.x, c.y });
        EXPECT_EQ (grid.getHoveredIndex(), c.index);
    }

    // A cell past the last item is no swatch.
    zet::ColorGrid partial;
    // With 9 items the third row holds just index 8; (31, 43) lies where index 9 would be.
    fill (partial, 9);
    EXPECT_EQ (partial.getItemIndexAt ({ 31.0f, 43.0f }), -1);
    EXPECT_EQ (partial.getItemIndexAt ({ 3.0f, 43.0f }), 8);
}

TEST (ColorGridInput, ClickReportsTheSwatchOnce)
{
    zet::ColorGrid grid;
    fill (grid, 16);
    std::vector<Pick> picks;
    grid.onChange = [&picks] (int id, juce::Colour colour, juce::String name) {
        picks.push_back ({ id, colour, name });
    };

    testSupport::MouseDriver mouse (grid);
    mouse.move ({ 31.0f, 23.0f });
    mouse.click ({ 31.0f, 23.0f });

    // The move must add no report of its own. The assertion ends the test on failure, as the lines
    // below read picks[0].
    ASSERT_EQ (picks.size(), 1u);
    EXPECT_EQ (picks[0].id, 7);
    EXPECT_EQ (picks[0].colour, juce::Colour (0xff9dffb6));
    EXPECT_EQ (picks[0].name, "Mint Green");
    EXPECT_EQ (grid.getSelectedIndex(), 5);
    EXPECT_EQ (grid.getSelectedName(), "Mint Green");

    // A press with no move before it (a touch) finds its swatch too.
    mouse.press ({ 3.0f, 3.0f });
    // The second report arrives on the press, before any release.
    ASSERT_EQ (picks.size(), 2u);
    EXPECT_EQ (picks[1].id, 1);
    EXPECT_EQ (picks[1].name, "Orange");
}

TEST (ColorGridInput, GapClickSelectsNothingAndReportsNothing)
{
    // Runs once with nothing selected and once with swatch 3, so a gap click that clears the
    // selection fails as surely as one that picks something.
    for (const auto selectedBefore : { -1, 3 })
    {
        SCOPED_TRACE (selectedBefore);
        zet::ColorGrid grid;
        fill (grid, 16);
        grid.setSelectedIndex (selectedBefore);
        int reports = 0;
        grid.onChange = [&reports] (int, juce::Colour, juce::String) { ++reports; };

        testSupport::MouseDriver mouse (grid);

        // Moved onto a swatch first: the press's own place is what counts.
        mouse.move ({ 31.0f, 23.0f });
        mouse.click ({ 29.0f, 23.0f });

        EXPECT_EQ (reports, 0);
        EXPECT_EQ (grid.getSelectedIndex(), selectedBefore);
        EXPECT_EQ (grid.getHoveredIndex(), -1);
    }
}

TEST (ColorGridInput, SwatchWithoutIdIsOutlinedButSilent)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        SCOPED_TRACE (themeName);
        testSupport::ScopedTheme theme (themeName);
        zet::ColorGrid grid;
        grid.addColour (4, juce::Colours::red, "Red");
        // With an id of -1 a swatch can still be selected, but it is not handed to onChange.
        grid.addColour (-1, juce::Colours::blue, "No colour");
        fill (grid, 0);
        int reports = 0;
        grid.onChange = [&reports] (int, juce::Colour, juce::String) { ++reports; };

        const auto before = testSupport::renderComponent (grid);

        testSupport::MouseDriver mouse (grid);
        mouse.move ({ 40.0f, 10.0f });
        mouse.click ({ 40.0f, 10.0f });

        EXPECT_EQ (reports, 0);
        EXPECT_EQ (grid.getSelectedIndex(), 1);
        EXPECT_EQ (grid.getSelectedName(), "No colour");

        // Swatch 1 spans x 31.45 to 56.95: its outline fills the 2.55 pixels
        // around it, so column 29 turns from the panel's fill to the
        // selection colour, and the swatch itself stays blue.
        const auto after = testSupport::renderComponent (grid);
        const auto selection = zet::Themes::getInstance().theme->getColorGridStyle (0).selectionColor;
        const auto panelFill = zet::Themes::getInstance().theme->getPanelStyle (0).backgroundColor;
        EXPECT_EQ (after.getPixelAt (29, 12), selection);
        EXPECT_EQ (after.getPixelAt (57, 12), selection);
        // Swatch 1 runs from y 3.4 to 20.4, so its outline covers 0.85 to 3.4 above and 20.4 to
        // 22.95 below, and with them the whole of rows 1 and 21.
        EXPECT_EQ (after.getPixelAt (40, 1), selection);
        EXPECT_EQ (after.getPixelAt (40, 21), selection);
        EXPECT_EQ (after.getPixelAt (40, 12), juce::Colours::blue);
        expectColour (before.getPixelAt (29, 12), panelFill, 2, "before");
        // Rules out a panel that already has the selection colour, which would let the checks
        // above pass with no outline drawn.
        EXPECT_NE (before.getPixelAt (29, 12), selection);

        // Swatch 0 keeps no outline.
        expectColour (after.getPixelAt (2, 12), panelFill, 2, "left of swatch 0");
    }
}

TEST (ColorGridLook, SwatchesOnThePanelInEachTheme)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        SCOPED_TRACE (themeName);
        testSupport::ScopedTheme theme (themeName);
        zet::ColorGrid grid;
        fill (grid, 16);
        const auto image = testSupport::renderComponent (grid);
        const auto panelFill = zet::Themes::getInstance().theme->getPanelStyle (0).backgroundColor;

        for (int i = 0; i < 16; ++i)
        {
            const auto cell = grid.getCellBounds (i);
            const auto centre = cell.getCentre().toInt();
            EXPECT_EQ (image.getPixelAt (centre.x, centre.y).getARGB(),
                       namedColourTable[static_cast<size_t> (editorColours[i])].argb)
                << "swatch " << i;

            // The gap right of each swatch but the last of a row shows the panel.
            if (i % 4 != 3)
                expectColour (image.getPixelAt (juce::roundToInt (cell.getRight() + 1.0f), centre.y), panelFill, 2,
                              "gap right of swatch " + juce::String (i));
        }
    }
}

TEST (ColorGridLook, ThemeSwitchAndBackgroundFill)
{
    testSupport::ScopedTheme light ("Light");
    zet::ColorGrid grid;
    fill (grid, 4);
    grid.fillBackground = true;
    grid.backgroundIndex = 3;

    // The same grid goes through all three passes and back to Light, so a colour kept from an
    // earlier paint would show up.
    for (const auto* themeName : { "Light", "Dark", "Light" })
    {
        SCOPED_TRACE (themeName);
        zet::Themes::getInstance().selectThemeByName (themeName);
        auto& current = *zet::Themes::getInstance().theme;
        const auto image = testSupport::renderComponent (grid);

        // Row 21 is bottom padding: the swatches end at y 20.4 and the panel at 23.8.
        expectColour (image.getPixelAt (60, 21), current.getPanelStyle (0).backgroundColor, 2, "panel");
        // Outside the panel of 116.45 by 23.8 but inside the component of 120 by 28, where the
        // background fill shows.
        EXPECT_EQ (image.getPixelAt (118, 25), current.getBackgroundColor (3));
    }
}

TEST (ColorGridItems, IndexOutsideTheListReadsADefaultItem)
{
    zet::ColorGrid grid;
    fill (grid, 3);

    for (const auto index : { -1, 3, 1000 })
    {
        SCOPED_TRACE (index);
        const auto item = grid.getItem (index);
        EXPECT_EQ (item.id, 0);
        EXPECT_EQ (item.colour, juce::Colours::transparentBlack);
        EXPECT_EQ (item.name, "Unknown");
    }

    const auto item = grid.getItem (2);
    EXPECT_EQ (item.id, 3);
    EXPECT_EQ (item.colour, juce::Colour (0xffffee00));
    EXPECT_EQ (item.name, "Canary");

    EXPECT_EQ (grid.indexOfId (3), 2);
    EXPECT_EQ (grid.indexOfId (42), -1);
    // With nothing selected the name is empty, not the "Unknown" of the default item.
    EXPECT_EQ (grid.getSelectedName(), "");

    // Selecting outside the list selects nothing.
    grid.setSelectedIndex (1);
    // Starts from a valid selection to show that an index outside the list clears it and does not
    // leave the old one in place.
    grid.setSelectedIndex (7);
    EXPECT_EQ (grid.getSelectedIndex(), -1);
    EXPECT_EQ (grid.getSelectedName(), "");
}

} // namespace colorGridTest
