/*
 * Drives an icon picker as a user would: a click on its field opens a popup with a search field
 * and an icon grid, and a click in the grid chooses an icon, closes the popup and notifies.
 * Choices set from code go through the same grid lookup but stay silent, so several tests check
 * that the recorder is empty. Popup tests place the picker in a PopupHost and read the popup's
 * rectangle from its overlay. Search changes arrive as posted messages, which is why typing has to
 * run the message loop before the grid is inspected.
 */
#include "zetgui/components/IconPicker.h"
#include "resources/IconTable.h"
#include "support/ComponentDriver.h"
#include "support/MessageLoop.h"
#include "support/PopupHost.h"

#include <gtest/gtest.h>

namespace iconPickerTest
{
namespace
{
// The popup limits expected below are computed from these sizes; changing one shifts the positions
// at which popups are pushed back or flipped.
constexpr int editorWidth = 603;
constexpr int editorHeight = 687;
constexpr int fieldWidth = 160;
constexpr int fieldHeight = 21;

// A variant no built-in theme defines, given a visible frame by the tests.
constexpr int framedVariant = 7;

// The three lists grow together, one entry per notification, so the same index in each belongs to
// the same pick.
struct Picks
{
    std::vector<int> icons;
    std::vector<juce::String> names;
    std::vector<juce::Path> paths;
};

void record (zet::IconPicker& picker, Picks& picks)
{
    // Holds a reference to picks, which must outlive any notification from the picker.
    picker.onSelect = [&picks] (int icon, juce::Path path, juce::String name) {
        picks.icons.push_back (icon);
        picks.paths.push_back (std::move (path));
        picks.names.push_back (std::move (name));
    };
}

// Reads the icons the popup's grid holds at the moment, in grid order, so it reflects the search
// text as well as the icons offered.
std::vector<int> gridIcons (zet::IconPicker& picker)
{
    std::vector<int> icons;

    for (const auto& item : picker.getFilter().grid.getItems())
        icons.push_back (item.iconIndex);

    return icons;
}

void open (zet::IconPicker& picker)
{
    // Only sends the click and does not check the outcome, so it also serves the tests in which
    // the field must stay closed.
    testSupport::MouseDriver (picker).click ({ 5.0f, 5.0f });
}

/** Types into the popup's search field through its editor and lets the
    posted change notification arrive.
*/
void type (zet::IconPicker& picker, const juce::String& text)
{
    auto& field = picker.getFilter().searchField;
    int changes = 0;
    // The picker's own handler is kept and called first, so by the time changes is counted the
    // grid has already been filtered.
    const auto forward = field.onChange;
    field.onChange = [&changes, forward] (juce::String t) {
        forward (t);
        ++changes;
    };

    // The second argument asks the editor to send its change notification, without which the wait
    // below would run to its limit.
    field.editor.setText (text, true);
    const auto arrived = testSupport::runMessageLoopUntil ([&changes] { return changes > 0; }, 30000);
    // The temporary handler refers to the local counter, so it has to be replaced before this
    // function returns. It comes ahead of the assertion because a failing ASSERT_TRUE returns at
    // once.
    field.onChange = forward;
    ASSERT_TRUE (arrived) << "no change notification for " << text;
}

/** The picker painted alone over white. */
juce::Image look (zet::IconPicker& picker)
{
    return testSupport::renderComponent (picker, juce::Colours::white);
}

/** Pixels of an area near a colour. */
int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int n = 0;

    // Right and bottom edges are exclusive: an area of 21 x 19 checks exactly 399 pixels.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += testSupport::coloursNear (image.getPixelAt (x, y), colour, tolerance) ? 1 : 0;

    return n;
}

/** The IconPicker records of the current theme copied to a spare variant,
    with a frame 2 pixels wide in pure red.
*/
void defineFramedVariant()
{
    // Edits the styles of the theme in use at the time of the call, so the theme has to be
    // selected first.
    auto& maps = zet::Themes::getInstance().theme->iconPickerStyles;

    // Inserts the spare variant while walking the records of variant 0, which relies on the outer
    // container keeping references valid on insertion, as std::map does.
    for (const auto& [state, source] : maps.at (0))
    {
        auto& framed = maps[framedVariant][state];
        // The whole record is copied before the frame is changed, so text colour and sizes stay
        // those of variant 0 and only the border differs.
        framed = source;
        framed.previewBorderWidth = 2.0f;
        framed.previewBorderColor = juce::Colours::red;
    }
}

// The frame spans x 6.8 ... 25.5; the name starts at trunc(18.7 + 6.8 + 6.8) = 32.
const juce::Rectangle<int> frameArea { 6, 1, 21, 19 };
const juce::Rectangle<int> nameArea { 32, 2, 90, 17 };
} // namespace

TEST (IconPickerField, ChosenIconNameOrEmptyFrameWithoutNotification)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        SCOPED_TRACE (themeName);
        testSupport::ScopedTheme theme (themeName);
        // Has to follow the theme switch, which decides the styles being edited, and precede the
        // picker, which is built with this variant.
        defineFramedVariant();

        zet::IconPicker picker (framedVariant);
        picker.setSize (fieldWidth, fieldHeight);
        Picks picks;
        record (picker, picks);

        for (const auto icon : { 0, 40, 41, 50 })
            picker.addIcon (icon);

        // A new picker: box and arrow, no frame, no name.
        const auto boxOnly = look (picker);
        // A picker that was never given a choice behaves like one set to -1, and this picture is
        // the reference for that comparison at the end.
        EXPECT_EQ (picker.text, "");
        EXPECT_FALSE (picker.showsIcon());
        EXPECT_EQ (countNear (boxOnly, frameArea, juce::Colours::red, 40), 0);

        // Taken from variant 0, but valid for the framed picker too, since its records are copies
        // with only the border changed.
        const auto& textColour = zet::Themes::getInstance().theme->iconPickerStyles.at (0).at (0).textColor;
        EXPECT_EQ (countNear (boxOnly, nameArea, textColour, 40), 0);

        // An offered icon: frame, icon and name.
        picker.setSelectedIcon (50);
        const auto chosen = look (picker);
        EXPECT_EQ (picker.text, iconTable[50].name);
        EXPECT_EQ (picker.getSelectedIcon(), 50);
        // Icon 50 was offered fourth, so it is grid item 3, and its path comes from there.
        EXPECT_EQ (picker.getChosenIconPath().getBounds(), picker.getFilter().grid.getItems()[3].path.getBounds());
        EXPECT_EQ (picker.getFilter().grid.getSelected(), 3);
        EXPECT_GT (countNear (chosen, frameArea, juce::Colours::red, 40), 20);
        // Reducing the frame area by 4 leaves x 10 to 22 and y 5 to 15, inside the 2 pixel border,
        // so this counts the icon itself.
        EXPECT_GT (countNear (chosen, frameArea.reduced (4), textColour, 40), 10);
        EXPECT_GT (countNear (chosen, nameArea, textColour, 40), 10);

        // Icons the grid does not show: the empty frame, no icon, no name;
        // icons of the table that are not offered (a note box's 12 among
        // them) as much as numbers outside it.
        const auto showsEmptyFrame = [&] (int icon) {
            SCOPED_TRACE (icon);
            picker.setSelectedIcon (icon);
            const auto empty = look (picker);
            // The picker still reports an icon although none was found: the frame depends on a
            // choice having been made, the picture and name on the grid holding it.
            EXPECT_TRUE (picker.showsIcon());
            EXPECT_EQ (picker.text, "");
            EXPECT_TRUE (picker.getChosenIconPath().isEmpty());
            EXPECT_EQ (picker.getFilter().grid.getSelected(), -1);
            EXPECT_GT (countNear (empty, frameArea, juce::Colours::red, 40), 20);
            EXPECT_EQ (countNear (empty, frameArea.reduced (4), textColour, 40), 0);
            EXPECT_EQ (countNear (empty, nameArea, textColour, 40), 0);
        };

        // The first value directly follows the valid choice of 50, so the name and path of that
        // icon must be dropped. At the other end, -7 shows that a negative number other than -1
        // still gets the empty frame.
        for (const auto icon : { 51, 2, 12, IconTable::count, 1000, -7 })
            showsEmptyFrame (icon);

        // An offered icon that the search text hides is not in the grid either.
        type (picker, "metro");
        ASSERT_EQ (gridIcons (picker), (std::vector<int> { 40, 41 }));
        // Icon 50 was accepted earlier in this test; it now fails only because the search has
        // removed it from the grid.
        showsEmptyFrame (50);
        picker.resetFilter();

        // -1: only the box and the arrow again.
        picker.setSelectedIcon (-1);
        EXPECT_FALSE (picker.showsIcon());
        // Compares whole pictures, so nothing of the frame, icon or name may remain after the
        // choice is withdrawn.
        EXPECT_TRUE (testSupport::sameImage (look (picker), boxOnly));

        // Covers the entire sequence above: neither setSelectedIcon nor typing a search may call
        // onSelect.
        EXPECT_TRUE (picks.icons.empty());
    }
}

TEST (IconPickerPopup, OfferedIconsInTheirOrderAlsoAfterASearch)
{
    testSupport::ScopedTheme light ("Light");
    testSupport::PopupHost host;
    zet::IconPicker picker;
    host.add (picker, { 40, 60, fieldWidth, fieldHeight });

    // Deliberately not in ascending order, so a grid that sorted its icons would fail. The list
    // leaves out -1 and IconTable::count, which addIcon is given below and has to ignore.
    const std::vector<int> offered { 0, 42, 40, 50, 41 };

    for (const auto icon : { 0, 42, -1, 40, 50, IconTable::count, 41 })
        picker.addIcon (icon);

    open (picker);
    // The overlay shows the picker's own filter object, so changes made through getFilter act on
    // the open popup.
    ASSERT_EQ (host.overlay().getContent(), &picker.getFilter());
    EXPECT_EQ (gridIcons (picker), offered);

    // Surrounding spaces and upper case make no difference: the result is the same as for the
    // plain lower-case word.
    type (picker, " METRO ");
    EXPECT_EQ (gridIcons (picker), (std::vector<int> { 40, 41 }));

    // Cleared with the popup's clear button.
    testSupport::MouseDriver (picker.getFilter().clearButton).click ({ 5.0f, 5.0f });
    // Read straight after the click, without running the message loop, so the clear button must
    // refill the grid at once.
    EXPECT_EQ (gridIcons (picker), offered);

    // The search survives closing and reopening; resetFilter clears it.
    type (picker, "rhythm");
    // Matches keep the order in which they were offered, 42 before 40, and do not fall back to the
    // order of the table.
    EXPECT_EQ (gridIcons (picker), (std::vector<int> { 42, 40, 50, 41 }));
    host.overlay().close();
    open (picker);
    EXPECT_EQ (gridIcons (picker), (std::vector<int> { 42, 40, 50, 41 }));

    // Called while the popup is open; the field and the grid are both expected to be back to their
    // full state on return.
    picker.resetFilter();
    EXPECT_EQ (picker.getFilter().searchField.getText(), "");
    EXPECT_EQ (gridIcons (picker), offered);
}

TEST (IconPickerPopup, WidthFromTheGridAndHeightFromTheStyle)
{
    struct Case
    {
        // storedMax is what maxPopupWidth holds after opening. A limit of 5 is raised to 17 and
        // written back, while 250 stays as it is although the popup needs only 219.3.
        float maxPopupWidth, width, storedMax;
    };

    // The grid is 202.3 wide: 2 x 3.4 + 202.3 + 1.7 + the scrollbar's 8.5.
    // The narrowest popup is 20 x 0.85 = 17.
    const Case cases[] { { 250.0f, 219.3f, 250.0f }, { 100.0f, 100.0f, 100.0f }, { 5.0f, 17.0f, 17.0f } };

    for (const auto* themeName : { "Light", "Dark" })
    {
        testSupport::ScopedTheme theme (themeName);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (themeName) + " " + juce::String (c.maxPopupWidth));
            testSupport::PopupHost host;
            zet::IconPicker picker;
            host.add (picker, { 40, 60, fieldWidth, fieldHeight });
            picker.maxPopupWidth = c.maxPopupWidth;

            // The preferred width ignores the limit: it stays 219.3 even when the popup is held to
            // 100 or 17.
            EXPECT_NEAR (picker.getPreferredWidth(), 219.3f, 1.0e-3f);
            open (picker);

            const auto popup = host.overlay().getContentRectangle();
            EXPECT_NEAR (popup.getWidth(), c.width, 1.0e-3f);
            EXPECT_NEAR (popup.getHeight(), 187.0f, 1.0e-3f);
            EXPECT_EQ (picker.maxPopupWidth, c.storedMax);
            // Left edges line up and the popup starts directly under the field: 60 + 21 = 81. The
            // position does not depend on the width.
            EXPECT_EQ (popup.getPosition(), juce::Point<float> (40.0f, 81.0f));
        }
    }
}

TEST (IconPickerPopup, PlacementsKeepThePopupInsideTheEditor)
{
    testSupport::ScopedTheme light ("Light");
    const juce::Rectangle<float> editorArea (0.0f, 0.0f, editorWidth, editorHeight);
    const auto w = 219.3f;
    const auto h = 187.0f;

    struct Spot
    {
        const char* name;
        int x, y;
    };

    const Spot spots[] {
        { "top left", 0, 0 },
        { "top right", editorWidth - fieldWidth, 0 },
        { "bottom left", 0, editorHeight - fieldHeight },
        { "bottom right", editorWidth - fieldWidth, editorHeight - fieldHeight },
        { "left middle", 0, 330 },
        { "right middle", editorWidth - fieldWidth, 330 },
        { "top middle", 220, 2 },
        { "bottom middle", 220, editorHeight - fieldHeight - 2 },
        { "centre", 220, 330 },
    };

    for (const auto& spot : spots)
    {
        // Besides 0 to 6, the values -1 and 99 name no placement; they must still open a popup of
        // full size within the editor.
        for (const auto placement : { 0, 1, 2, 3, 4, 5, 6, -1, 99 })
        {
            SCOPED_TRACE (juce::String (spot.name) + ", placement " + juce::String (placement));
            testSupport::PopupHost host;
            zet::IconPicker picker;
            // Set before the click, because the popup's position is worked out on opening.
            picker.placement = placement;
            host.add (picker, { spot.x, spot.y, fieldWidth, fieldHeight });
            open (picker);

            // Ends the test if nothing opened, since the rectangle would then say nothing about
            // this placement.
            ASSERT_TRUE (picker.isPopupOpen());
            const auto popup = host.overlay().getContentRectangle();
            EXPECT_NEAR (popup.getWidth(), w, 1.0e-3f);
            EXPECT_NEAR (popup.getHeight(), h, 1.0e-3f);
            EXPECT_TRUE (editorArea.contains (popup)) << popup.toString();
        }
    }

    // Where the editor leaves room, each placement sits where it says.
    struct Case
    {
        int placement, x, y;
        juce::Point<float> expected;
    };

    // The popup is wider than the field, so this is negative: (160 - 219.3) / 2 = -29.65, an equal
    // overhang on both sides.
    const auto centred = (fieldWidth - w) * 0.5f;
    // The flip of placement 6 turns on a single pixel: at y 479 the popup ends at 500 + 187 = 687,
    // exactly the editor's height, and at 480 it would end at 688. Sideways, placement 1 at the
    // right edge would reach 413.35 + 219.3 = 632.65, so it is moved left to end at 603.
    const Case cases[] {
        { 0, 220, 330, { 220.0f + centred, 351.0f } },
        { 1, 220, 330, { 220.0f + centred, 330.0f - h } },
        { 2, 220, 330, { 220.0f, 330.0f - h } },
        { 3, 220, 330, { 220.0f + fieldWidth - w, 330.0f - h } },
        { 4, 220, 330, { 220.0f, 351.0f } },
        { 5, 220, 330, { 220.0f + fieldWidth - w, 351.0f } },
        // Near the bottom 4 moves up to the editor's edge, over the field.
        { 4, 220, 600, { 220.0f, editorHeight - h } },
        // 6 flips above when it does not fit below and above is roomier...
        { 6, 220, 600, { 220.0f, 600.0f - h } },
        { 6, 220, 330, { 220.0f, 351.0f } },
        // ...from the first pixel it lacks: 187 below fits, 186 does not.
        { 6, 220, 479, { 220.0f, 500.0f } },
        { 6, 220, 480, { 220.0f, 480.0f - h } },
        // Centred at the left edge it is pushed right to 0.
        { 0, 0, 330, { 0.0f, 351.0f } },
        { 1, editorWidth - fieldWidth, 330, { editorWidth - w, 330.0f - h } },
        { 2, 220, 10, { 220.0f, 0.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.placement) + " at " + juce::String (c.x) + ", " + juce::String (c.y));
        // A new host and picker for each case, so no open popup or position carries over from the
        // one before.
        testSupport::PopupHost host;
        zet::IconPicker picker;
        picker.placement = c.placement;
        host.add (picker, { c.x, c.y, fieldWidth, fieldHeight });
        open (picker);

        const auto popup = host.overlay().getContentRectangle();
        EXPECT_NEAR (popup.getX(), c.expected.x, 1.0e-3f);
        EXPECT_NEAR (popup.getY(), c.expected.y, 1.0e-3f);
    }
}

TEST (IconPickerPopup, APickClosesThePopupAndFiresOnceWithTheGridItem)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        SCOPED_TRACE (themeName);
        testSupport::ScopedTheme theme (themeName);
        testSupport::PopupHost host;
        zet::IconPicker picker;
        host.add (picker, { 40, 60, fieldWidth, fieldHeight });
        Picks picks;
        record (picker, picks);

        for (const auto icon : selectableIconNumbers)
            picker.addIcon (icon);

        // The states checked in these tests are 0 for closed, 1 for open and 2 for disabled.
        EXPECT_EQ (picker.getDropDownState(), 0);
        open (picker);
        EXPECT_EQ (picker.getDropDownState(), 1);

        // Hovering the open field changes nothing.
        testSupport::MouseDriver (picker).enter ({ 5.0f, 5.0f });
        EXPECT_EQ (picker.getDropDownState(), 1);

        // The third icon of the second row.
        auto& grid = picker.getFilter().grid;
        testSupport::MouseDriver mouse (grid);
        // In grid coordinates, x 85 is in the third column (71.4 to 98.6) and y 53 in the second
        // row (39.1 to 66.3), which gives item 6 + 2 = 8. Nothing was chosen before opening, so
        // the grid is not scrolled.
        mouse.move ({ 85.0f, 53.0f });
        mouse.click ({ 85.0f, 53.0f });

        // Read after the popup has closed: the grid keeps its items, so they can still be compared
        // with what was reported.
        const auto& item = grid.getItems()[8];
        // Exactly one notification, and an assertion because the checks below read the first
        // entry.
        ASSERT_EQ (picks.icons.size(), 1u);
        EXPECT_EQ (picks.icons[0], selectableIconNumbers[8]);
        EXPECT_EQ (picks.names[0], item.name);
        EXPECT_EQ (picks.paths[0].getBounds(), item.path.getBounds());
        // Equal bounds alone could belong to a different outline, so the full path text is
        // compared too.
        EXPECT_EQ (picks.paths[0].toString(), item.path.toString());

        EXPECT_FALSE (host.overlay().isVisible());
        // Closing takes the filter out of the overlay without destroying it; the picker can show
        // it again later.
        EXPECT_EQ (picker.getFilter().getParentComponent(), nullptr);
        EXPECT_EQ (picker.getDropDownState(), 0);
        EXPECT_EQ (picker.text, item.name);
        EXPECT_EQ (picker.getSelectedIcon(), selectableIconNumbers[8]);
        EXPECT_TRUE (picker.showsIcon());
        EXPECT_EQ (picker.getChosenIconPath().toString(), item.path.toString());
    }
}

TEST (IconPickerPopup, OutsidePressClosesWithoutAChangeAndDisabledIsStateTwo)
{
    testSupport::ScopedTheme light ("Light");
    testSupport::PopupHost host;
    zet::IconPicker picker;
    host.add (picker, { 40, 60, fieldWidth, fieldHeight });
    Picks picks;
    record (picker, picks);
    // No icon was added, and the name check below shows that the grid then offers the table's
    // icons, 44 among them.
    picker.setSelectedIcon (44);

    open (picker);
    ASSERT_EQ (picker.getDropDownState(), 1);
    // The popup covers about x 40 to 259 and y 81 to 268, so this point is clear of both popup and
    // field.
    testSupport::MouseDriver (host.overlay()).click ({ 500.0f, 600.0f });

    EXPECT_FALSE (host.overlay().isVisible());
    EXPECT_EQ (picker.getDropDownState(), 0);
    EXPECT_TRUE (picks.icons.empty());
    // Dismissing the popup keeps the earlier choice and its name, and the recorder stays empty.
    EXPECT_EQ (picker.getSelectedIcon(), 44);
    EXPECT_EQ (picker.text, iconTable[44].name);

    picker.setDisabled (true);
    EXPECT_EQ (picker.getDropDownState(), 2);
    // The same click that opened the popup before must have no effect on a disabled picker.
    open (picker);
    EXPECT_FALSE (picker.isPopupOpen());

    // Outside an editor a click opens nothing.
    zet::IconPicker loose;
    // This picker is never added to a host, so there is no overlay that could show its popup; the
    // click leaves it closed in state 0.
    loose.setSize (fieldWidth, fieldHeight);
    open (loose);
    EXPECT_FALSE (loose.isPopupOpen());
    EXPECT_EQ (loose.getDropDownState(), 0);
}

TEST (IconPickerPopup, OpeningScrollsTheChosenIconIntoTheMiddle)
{
    testSupport::ScopedTheme light ("Light");
    testSupport::PopupHost host;
    zet::IconPicker picker;
    host.add (picker, { 40, 60, fieldWidth, fieldHeight });

    // Icon 200 is in row 33 of the whole table: centre 33 x 32.3 + 20.4,
    // the view (grid 157 high) centred on it.
    picker.setSelectedIcon (200);
    // The choice is made first because opening is what scrolls the grid to it.
    open (picker);

    auto& filter = picker.getFilter();
    // 200 / 6 gives row 33, centred at 1086.3 in the content; less half the view, 157 / 2 = 78.5,
    // the offset is 1007.8.
    EXPECT_NEAR (filter.grid.getScrollOffset(), 33 * 32.3f + 20.4f - 78.5f, 1.0e-3f);
    // The scrollbar holds an offset of its own, which opening must bring into line with the
    // grid's.
    EXPECT_NEAR (filter.scrollbar.scrollOffset, filter.grid.getScrollOffset(), 1.0e-3f);
}

} // namespace iconPickerTest
