/*
 * Checks a colour picker: a field that shows the chosen swatch and name, and a grid that it opens
 * in a popup. Colours are offered first, then a choice is made either by id from code or by a
 * click in the opened grid. The tests follow that choice through the grid's outline, the field's
 * text and pixels, and onChange. Popup tests need a host, whose overlay takes the picker's grid as
 * its content. Images of the field before and after a step show which parts of it changed.
 */
#include "zetgui/components/ColorPicker.h"
#include "model/NamedColour.h"
#include "support/ComponentDriver.h"
#include "support/PopupHost.h"

#include <gtest/gtest.h>

#include <vector>

namespace colorPickerTest
{
namespace
{
/** The palette positions the box editors offer, in their order. */
constexpr int editorColours[] { 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 13, 14, 22, 16, 17, 19 };

constexpr int pickerWidth = 150;
constexpr int pickerHeight = 21;

/** Offers count colours: the box editors' 16 first, then palette rows from
    23 on; ids are the palette positions.
*/
void offer (zet::ColorPicker& picker, int count)
{
    // For i = 16 the position is 7 + 16 = 23, past the largest of the first 16 ids (22), so no id
    // is offered twice. A count of 40 reads up to row 46 of the table.
    for (int i = 0; i < count; ++i)
    {
        const auto position = i < 16 ? editorColours[i] : 7 + i;
        const auto& row = namedColourTable[static_cast<size_t> (position)];
        picker.addColour (position, juce::Colour (row.argb), row.name);
    }
}

juce::Image render (zet::ColorPicker& picker)
{
    return testSupport::renderComponent (picker, juce::Colours::white);
}

/** The field's fill at its middle row, between swatch and arrow. */
juce::Colour fillOf (const juce::Image& image)
{
    // Pass an image with nothing chosen: a shown name starts at x 39 and may cross column 75,
    // which is read here.
    return image.getPixelAt (pickerWidth / 2, pickerHeight / 2);
}

/** Whether any pixel of area differs from colour by more than tolerance. */
bool anyPixelAwayFrom (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    // Right and bottom are exclusive: an area at x 33 with width 6 tests columns 33 to 38. An
    // empty area yields false.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (! testSupport::coloursNear (image.getPixelAt (x, y), colour, tolerance))
                return true;

    return false;
}

struct Pick
{
    int id;
    juce::Colour colour;
    juce::String name;
};
} // namespace

//==============================================================================
TEST (ColorPickerLook, NothingChosenShowsOnlyBoxAndArrow)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        SCOPED_TRACE (themeName);
        testSupport::ScopedTheme theme (themeName);

        // A picker without colours is the reference, as merely offering colours must not change
        // the field.
        zet::ColorPicker empty;
        empty.setSize (pickerWidth, pickerHeight);
        zet::ColorPicker offered;
        offer (offered, 16);
        offered.setSize (pickerWidth, pickerHeight);

        const auto image = render (offered);
        EXPECT_TRUE (testSupport::sameImage (image, render (empty)));

        // Where swatch and name would go there is only the field's fill; the
        // arrow (x 133 to 146.6) is drawn in the text colour.
        const auto fill = fillOf (image);
        EXPECT_FALSE (anyPixelAwayFrom (image, { 4, 5, 125, 11 }, fill, 3));
        // The high tolerance of 60 asks for strongly contrasting pixels, so a faint shade in the
        // fill cannot pass for the arrow.
        EXPECT_TRUE (anyPixelAwayFrom (image, { 133, 4, 14, 13 }, fill, 60));

        // The box itself: its border differs from the white behind it.
        EXPECT_FALSE (testSupport::coloursNear (image.getPixelAt (pickerWidth / 2, 0), juce::Colours::white, 10));
        EXPECT_EQ (offered.getSelectedId(), -1);
        EXPECT_FALSE (offered.hasSelection());

        // A swatch whose id is -1 set as the choice shows no more.
        zet::ColorPicker none;
        none.addColour (-1, juce::Colours::blue, "None");
        none.setSize (pickerWidth, pickerHeight);
        none.setSelectedId (-1);
        // An id of -1 is also what getSelectedId returned above with nothing chosen, so
        // hasSelection is what tells the two cases apart.
        EXPECT_TRUE (none.hasSelection());
        EXPECT_EQ (none.text, "None");
        EXPECT_TRUE (testSupport::sameImage (render (none), image));
    }
}

TEST (ColorPickerLook, ChosenColourShowsItsSwatchAndName)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        SCOPED_TRACE (themeName);
        testSupport::ScopedTheme theme (themeName);
        const auto& style = zet::Themes::getInstance().theme->getColorPickerStyle (0, 0);

        zet::ColorPicker picker;
        offer (picker, 16);
        picker.setSize (pickerWidth, pickerHeight);
        const auto before = render (picker);
        picker.setSelectedId (7);
        const auto image = render (picker);

        EXPECT_EQ (picker.getSelectedId(), 7);
        EXPECT_TRUE (picker.hasSelection());
        EXPECT_EQ (picker.text, "Mint Green");
        EXPECT_EQ (picker.getColour(), juce::Colour (0xff9dffb6));

        // The swatch spans x 6.8 to 32.3 and y 3.7 to 17.3, its corners
        // rounded by 2.55.
        EXPECT_EQ (image.getPixelAt (8, 5), juce::Colour (0xff9dffb6));
        // The lower right corner's arc is centred at (29.75, 14.75). The far corner of this pixel,
        // (31, 16), is about 1.77 away, within the radius of 2.55, so the pixel is fully covered
        // and needs no tolerance.
        EXPECT_EQ (image.getPixelAt (30, 15), juce::Colour (0xff9dffb6));
        EXPECT_EQ (image.getPixelAt (19, 10), juce::Colour (0xff9dffb6));
        // Row 2 lies above the swatch and column 34 to its right, so both must still match the
        // image taken before the choice.
        EXPECT_EQ (image.getPixelAt (19, 2), before.getPixelAt (19, 2));
        EXPECT_EQ (image.getPixelAt (34, 10), before.getPixelAt (34, 10));

        // The name starts at x 39 and ends before the arrow's gap.
        const auto fill = fillOf (before);
        EXPECT_TRUE (anyPixelAwayFrom (image, { 39, 4, 40, 13 }, fill, 80));
        EXPECT_FALSE (anyPixelAwayFrom (image, { 33, 4, 6, 13 }, fill, 3));
        EXPECT_TRUE (testSupport::sameImage (
            image.getClippedImage ({ 126, 0, 24, pickerHeight }),
            before.getClippedImage ({ 126, 0, 24, pickerHeight })));
        // Neither theme draws a border round the swatch, which would otherwise take up part of the
        // area sampled above.
        EXPECT_EQ (style.swatchBorderWidth, 0.0f);
    }
}

TEST (ColorPickerLook, LongNameEndsBeforeTheArrow)
{
    testSupport::ScopedTheme light ("Light");
    zet::ColorPicker picker;
    picker.addColour (1, juce::Colours::red, "A colour name far too long for the field to show whole");
    picker.setSize (pickerWidth, pickerHeight);
    const auto before = render (picker);
    picker.setSelectedId (1);
    const auto image = render (picker);

    // Text rectangle: x 39, width trunc (150 - 39 - 3.4 - 13.6 - 6.8) = 87.
    EXPECT_TRUE (anyPixelAwayFrom (image, { 110, 4, 16, 13 }, fillOf (before), 80));
    // The text area ends at 39 + 87 = 126, the first column compared here. The check above shows
    // that the name does fill the columns just before it.
    EXPECT_TRUE (testSupport::sameImage (image.getClippedImage ({ 126, 0, 24, pickerHeight }),
                                         before.getClippedImage ({ 126, 0, 24, pickerHeight })));
}

TEST (ColorPickerSelection, UnknownIdRemovesTheOutlineAndKeepsTheField)
{
    testSupport::ScopedTheme light ("Light");
    zet::ColorPicker picker;
    offer (picker, 16);
    picker.setSize (pickerWidth, pickerHeight);
    int reports = 0;
    picker.onChange = [&reports] (int, juce::Colour, juce::String) { ++reports; };

    picker.setSelectedId (13);
    // Id 13 stands at index 10 of editorColours.
    EXPECT_EQ (picker.getGrid().getSelectedIndex(), 10);
    const auto shown = render (picker);

    picker.setSelectedId (99);

    // Grid and field part ways here: the grid drops its outline while the picker keeps id 13. Code
    // that wants the current choice must ask the picker, not its grid.
    EXPECT_EQ (picker.getGrid().getSelectedIndex(), -1);
    EXPECT_EQ (picker.getSelectedId(), 13);
    EXPECT_EQ (picker.text, "Indigo");
    EXPECT_EQ (picker.getColour(), juce::Colour (0xffb061ff));
    EXPECT_TRUE (testSupport::sameImage (render (picker), shown));

    // An unknown id first of all chooses nothing.
    zet::ColorPicker fresh;
    offer (fresh, 16);
    fresh.setSelectedId (42);
    EXPECT_EQ (fresh.getSelectedId(), -1);
    EXPECT_FALSE (fresh.hasSelection());
    EXPECT_EQ (fresh.text, "");

    // Neither the known id 13 nor the unknown 99 was reported: setting the choice from code does
    // not call onChange.
    EXPECT_EQ (reports, 0);
}

TEST (ColorPickerGeometry, PreferredWidthIsTheGridWidth)
{
    zet::ColorPicker picker;
    offer (picker, 9);
    // No size has been set and no popup opened, so both figures come from the offered colours
    // alone: 9 of them make 3 rows of 4 columns.
    EXPECT_NEAR (picker.getPreferredWidth(), 116.45f, 1.0e-4f);
    EXPECT_NEAR (picker.getGrid().getGridHeight(), 62.9f, 1.0e-4f);
}

//==============================================================================
TEST (ColorPickerPopup, PopupTakesTheGridSize)
{
    struct Case
    {
        const char* name;
        int colours;
        float maxWidth;
        float width, height;
    };

    // The width is the grid's 116.45 limited to maxPopupWidth, but not below 20; the height is the
    // grid's, capped at 150. Forty colours make 10 rows, or 10 × 17 + 9 × 2.55 + 2 × 3.4 = 199.75,
    // so that case gets 150.
    const Case cases[] {
        { "16 colours", 16, 250.0f, 116.45f, 82.45f },
        { "9 colours", 9, 250.0f, 116.45f, 62.9f },
        { "taller than the cap", 40, 250.0f, 116.45f, 150.0f },
        { "narrow limit", 16, 60.0f, 60.0f, 82.45f },
        { "limit below 20", 16, 5.0f, 20.0f, 82.45f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        testSupport::PopupHost host;
        zet::ColorPicker picker;
        offer (picker, c.colours);
        picker.maxPopupWidth = c.maxWidth;
        host.add (picker, { 40, 60, pickerWidth, pickerHeight });

        testSupport::MouseDriver (picker).click ({ 20.0f, 10.0f });

        ASSERT_EQ (host.overlay().getContent(), &picker.getGrid());
        const auto rectangle = host.overlay().getContentRectangle();
        // The popup hangs from the field's lower left corner: x 40 and y 60 + 21 = 81.
        EXPECT_NEAR (rectangle.getX(), 40.0f, 1.0e-4f);
        EXPECT_NEAR (rectangle.getY(), 81.0f, 1.0e-4f);
        EXPECT_NEAR (rectangle.getWidth(), c.width, 1.0e-4f);
        EXPECT_NEAR (rectangle.getHeight(), c.height, 1.0e-4f);
    }
}

TEST (ColorPickerPopup, PickClosesThePopupThenReportsOnce)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        SCOPED_TRACE (themeName);
        testSupport::ScopedTheme theme (themeName);
        testSupport::PopupHost host;
        zet::ColorPicker picker;
        offer (picker, 16);
        host.add (picker, { 40, 60, pickerWidth, pickerHeight });

        std::vector<Pick> picks;
        // Starts as true so that the check below passes only if the callback ran and found the
        // overlay both hidden and without content. Handlers may therefore open something else in
        // the overlay.
        bool openDuringReport = true;
        picker.onChange = [&] (int id, juce::Colour colour, juce::String name) {
            openDuringReport = host.overlay().isVisible() || host.overlay().getContent() != nullptr;
            picks.push_back ({ id, colour, name });
        };

        testSupport::MouseDriver (picker).click ({ 20.0f, 10.0f });
        ASSERT_EQ (host.overlay().getContent(), &picker.getGrid());

        // The grid shows below the field: swatch 5's middle lies at (44, 31)
        // in the grid, which sits at (40, 81) in the editor.
        EXPECT_EQ (host.snapshot (juce::Colours::white).getPixelAt (84, 112), juce::Colour (0xff9dffb6));

        // A click on a gap reports nothing and leaves the popup open.
        testSupport::MouseDriver mouse (picker.getGrid());
        // Positions are the grid's own, not the overlay's, so the points from the grid's geometry
        // hold here too: this one lies between swatches 4 and 5.
        mouse.move ({ 29.0f, 23.0f });
        mouse.click ({ 29.0f, 23.0f });
        EXPECT_TRUE (picks.empty());
        EXPECT_EQ (host.overlay().getContent(), &picker.getGrid());

        mouse.move ({ 31.0f, 23.0f });
        mouse.click ({ 31.0f, 23.0f });

        // The gap click counts towards this total as well, so the pick alone made the report.
        ASSERT_EQ (picks.size(), 1u);
        EXPECT_FALSE (openDuringReport);
        EXPECT_EQ (picks[0].id, 7);
        EXPECT_EQ (picks[0].colour, juce::Colour (0xff9dffb6));
        EXPECT_EQ (picks[0].name, "Mint Green");
        EXPECT_EQ (picker.getSelectedId(), 7);
        EXPECT_EQ (picker.text, "Mint Green");
        EXPECT_EQ (picker.getColour(), juce::Colour (0xff9dffb6));

        // The field now shows the swatch.
        EXPECT_EQ (render (picker).getPixelAt (19, 10), juce::Colour (0xff9dffb6));

        // Reopened, the grid outlines the pick.
        testSupport::MouseDriver (picker).click ({ 20.0f, 10.0f });
        EXPECT_EQ (picker.getGrid().getSelectedIndex(), 5);
    }
}

TEST (ColorPickerPopup, SwatchWithoutIdIsOutlinedAndSilent)
{
    testSupport::PopupHost host;
    zet::ColorPicker picker;
    picker.addColour (-1, juce::Colours::blue, "None");
    picker.addColour (3, juce::Colours::red, "Red");
    host.add (picker, { 40, 60, pickerWidth, pickerHeight });
    int reports = 0;
    picker.onChange = [&reports] (int, juce::Colour, juce::String) { ++reports; };

    testSupport::MouseDriver (picker).click ({ 20.0f, 10.0f });
    testSupport::MouseDriver mouse (picker.getGrid());
    mouse.move ({ 10.0f, 10.0f });
    mouse.click ({ 10.0f, 10.0f });

    // The click moves the grid's outline to the swatch but the popup stays open, unlike a pick of
    // a swatch with a reported id.
    EXPECT_EQ (reports, 0);
    EXPECT_EQ (picker.getGrid().getSelectedIndex(), 0);
    EXPECT_EQ (host.overlay().getContent(), &picker.getGrid());
    EXPECT_EQ (picker.getSelectedId(), -1);
}

// The state is 0 while closed, 1 while open and 2 while disabled. The test goes through two ways
// of closing, since both must bring it back to 0.
TEST (ColorPickerPopup, StateIsOneExactlyWhileThePopupIsOpen)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        SCOPED_TRACE (themeName);
        testSupport::ScopedTheme theme (themeName);
        testSupport::PopupHost host;
        zet::ColorPicker picker;
        offer (picker, 16);
        host.add (picker, { 40, 60, pickerWidth, pickerHeight });
        testSupport::MouseDriver field (picker);
        const auto closedLook = render (picker);

        // Hovering alone changes nothing.
        field.enter ({ 20.0f, 10.0f });
        EXPECT_EQ (picker.getDropDownState(), 0);
        EXPECT_TRUE (testSupport::sameImage (render (picker), closedLook));

        field.click ({ 20.0f, 10.0f });
        EXPECT_EQ (picker.getDropDownState(), 1);

        // The open record draws the field differently in both themes.
        EXPECT_FALSE (testSupport::sameImage (render (picker), closedLook));

        // A press on the overlay outside the grid closes it.
        testSupport::MouseDriver (host.overlay()).press ({ 500.0f, 600.0f });
        // The press is enough, with no release. The grid covers (40, 81) to about (156, 163), so
        // (500, 600) is well outside it.
        EXPECT_EQ (host.overlay().getContent(), nullptr);
        EXPECT_EQ (picker.getDropDownState(), 0);
        EXPECT_TRUE (testSupport::sameImage (render (picker), closedLook));

        // An owner closing the overlay ends the open state too.
        field.click ({ 20.0f, 10.0f });
        EXPECT_EQ (picker.getDropDownState(), 1);
        // The picker is not called here, so its state has to follow the overlay and not just its
        // own mouse handling.
        host.overlay().close();
        EXPECT_EQ (picker.getDropDownState(), 0);

        picker.setDisabled (true);
        // Disabling takes the place of the closed state, and the click that follows opens nothing.
        EXPECT_EQ (picker.getDropDownState(), 2);
        field.click ({ 20.0f, 10.0f });
        EXPECT_EQ (host.overlay().getContent(), nullptr);
        EXPECT_EQ (picker.getDropDownState(), 2);
    }
}
} // namespace colorPickerTest
