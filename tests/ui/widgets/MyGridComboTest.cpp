/*
 * Checks a combo whose popup is a grid of cells that may start left of the face. Opening then has
 * to move the component left and draw the face further right inside it, so that the face stays put
 * on screen; bounds and single pixels are compared to prove this. The MyGridCombo tests use
 * simulated clicks or direct calls, while the window test goes through focus, clicks and keys on
 * the display. The fixture's recorded reports show which choices were passed on and which closed
 * the grid silently.
 */
#include "ui/widgets/MyGridCombo.h"

#include "support/ComponentDriver.h"
#include "support/MessageLoop.h"
#include "ui/widgets/DropDownWindowFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace myGridComboTest
{
namespace
{
/** A grid combo on comboGrid with a face 60 wide at (100, 40), nine items
    "1" … "9" of ids 1 … 9 in three columns over 90 pixels, reaching 15
    pixels left of the face; records reports and face clicks.
*/
struct Combo : dropDownWindowFixture::Recorded<MyGridCombo>
{
    // The ids equal the digits shown, so id 5 sits at index 4. Nine items in three columns make
    // three rows; with items 0 the grid is left empty. The offset of 15 shows in the bounds only
    // while the popup is open.
    explicit Combo (WidgetStyle& style, int items = 9) : Recorded (style.comboGrid)
    {
        combo.setComboBounds (100, 40, 60);

        for (int id = 1; id <= items; ++id)
            combo.addItem (juce::String (id), id);

        combo.setGrid (3, 90);
        combo.popupXOffset = 15;
    }
};

using dropDownWindowFixture::xdotool;

/** A window on the display holding the combo (face at (100, 40)) and a
    component that takes the keyboard focus; presses and keys go through the
    X server.
*/
struct ComboWindow : dropDownWindowFixture::Window<Combo>
{
    // The empty placement leaves the combo where its own constructor put it.
    explicit ComboWindow (WidgetStyle& style) : Window (style, {}) {}
};
} // namespace
} // namespace myGridComboTest

TEST (MyGridCombo, TheGridOpensLeftOfTheFaceWithTheFaceKeptInPlace)
{
    WidgetStyle style;
    const testSupport::ScopedTheme dark ("Dark");
    myGridComboTest::Combo combo (style);
    auto& widget = combo.combo;
    testSupport::MouseDriver mouse (widget);

    // Cells (90 - 2) / 3 = 29 wide; the grid 29 × 3 + 2 = 89 wide and
    // 3 × 28 + 2 = 86 high.
    EXPECT_EQ (widget.grid.cellWidth, 29);
    EXPECT_EQ (widget.grid.rows, 3);
    EXPECT_EQ (widget.grid.getBounds(), juce::Rectangle<int> (0, 24, 89, 86));
    // Kept as the reference for the end of the test, where the combo has been opened and closed
    // again.
    const auto closed = testSupport::renderComponent (widget);

    // Closed, the face covers local x 0 to 60; open, it covers 15 to 75. A click at x 20 hits it
    // in both states.
    mouse.click ({ 20.0f, 10.0f });
    EXPECT_TRUE (widget.isOpen);
    EXPECT_TRUE (widget.isAlwaysOnTop());
    // The left edge moves by the offset, 100 - 15 = 85. The width of 149 equals the grid's 89 plus
    // the face's 60, and the height is 24 + 86 = 110.
    EXPECT_EQ (widget.getBounds(), juce::Rectangle<int> (85, 40, 149, 110));

    // The face is drawn at x 15 in its open colours: a 60-wide border box
    // with nothing left or right of it.
    const auto open = testSupport::renderComponent (widget);
    const juce::Colour openBorder (0xff6f8895), fill (0xff1f2a2f);
    // The probes sit on both sides of each face edge: 14 is just outside and 15 is the first
    // column, 74 is the last (15 + 60 - 1) and 75 is outside again. Column 17 is past the border,
    // in the fill.
    EXPECT_EQ (open.getPixelAt (14, 12), juce::Colours::transparentBlack);
    EXPECT_TRUE (testSupport::coloursNear (open.getPixelAt (15, 12), openBorder, 2));
    EXPECT_EQ (open.getPixelAt (17, 12), fill);
    EXPECT_TRUE (testSupport::coloursNear (open.getPixelAt (74, 12), openBorder, 2));
    EXPECT_EQ (open.getPixelAt (75, 12), juce::Colours::transparentBlack);
    EXPECT_TRUE (testSupport::coloursNear (closed.getPixelAt (0, 12), juce::Colour (0xff576e7a), 2));

    mouse.click ({ 20.0f, 10.0f });
    EXPECT_FALSE (widget.isOpen);
    EXPECT_EQ (widget.getBounds(), juce::Rectangle<int> (100, 40, 60, 24));
    const juce::Rectangle<int> resting (100, 40, 60, 24);
    // Both clicks report the resting face, although the component was at x 85 and 149 wide during
    // the second.
    EXPECT_EQ (combo.faceClicks, (std::vector<juce::Rectangle<int>> { resting, resting }));

    const testSupport::ScopedTheme light ("Light");
    // Equality here covers two things at once: closing leaves no trace of the open look, and the
    // theme switch changes no pixel.
    EXPECT_TRUE (testSupport::sameImage (closed, testSupport::renderComponent (widget)));
}

TEST (MyGridCombo, SettingTheSelectionShowsAndReportsTheItemShown)
{
    struct Case
    {
        const char* name;
        int items;
        int id;
        juce::String text;
        std::vector<int> reports;
        int selectedIndex;
    };

    const std::vector<Case> cases {
        { "known id", 9, 5, "5", { 5 }, 4 },
        { "unknown id shows and reports the first item", 9, 0, "1", { 1 }, 0 },
        { "empty grid", 0, 3, "", {}, -1 },
    };

    WidgetStyle style;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        myGridComboTest::Combo combo (style, c.items);
        // Opening beforehand makes the closing by setSelectedId observable. The empty grid has to
        // close as well, though it has nothing to select or report.
        combo.combo.showPopup();
        combo.combo.setSelectedId (c.id);
        EXPECT_EQ (combo.combo.text, c.text);
        EXPECT_EQ (combo.reports, c.reports);
        EXPECT_EQ (combo.combo.grid.selectedIndex, c.selectedIndex);
        EXPECT_FALSE (combo.combo.isOpen);
    }
}

TEST (MyGridCombo, EscapeClosesAnOpenPopupAndOtherKeysGoOn)
{
    WidgetStyle style;
    myGridComboTest::Combo combo (style);
    auto& widget = combo.combo;

    EXPECT_FALSE (widget.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), &widget));
    widget.showPopup();
    EXPECT_FALSE (widget.keyPressed (juce::KeyPress ('a'), &widget));
    EXPECT_TRUE (widget.isOpen);
    // Same key as in the first call, but now with an open popup, so it is used up and the bounds
    // return from x 85 to x 100.
    EXPECT_TRUE (widget.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), &widget));
    EXPECT_FALSE (widget.isOpen);
    EXPECT_EQ (widget.getBounds(), juce::Rectangle<int> (100, 40, 60, 24));
}

TEST (MyGridComboWindow, ACellReportsOnceAndTheSelectedCellClosesSilently)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "no display";

    WidgetStyle style;
    myGridComboTest::ComboWindow w (style);
    auto& combo = w.combo.combo;

    ASSERT_TRUE (w.clickAt ({ 130, 50 }));
    EXPECT_TRUE (combo.hasKeyboardFocus (false));
    EXPECT_TRUE (combo.isOpen);
    // Gaining the focus by this click opens the grid, and no face click is recorded for it.
    EXPECT_TRUE (w.combo.faceClicks.empty());

    // Cell 5 (second row, middle column): the grid starts at x 85, y 64.
    const juce::Point<int> cell5 (85 + 1 + 29 + 14, 64 + 1 + 28 + 14);
    // The point is (129, 107). Column (129 - 85 - 1) / 29 = 1 and row (107 - 64 - 1) / 28 = 1 give
    // index 1 * 3 + 1 = 4, the item with id 5.
    ASSERT_TRUE (w.clickAt (cell5));
    EXPECT_FALSE (combo.isOpen);
    EXPECT_EQ (w.combo.reports, (std::vector<int> { 5 }));
    EXPECT_EQ (combo.text, "5");

    ASSERT_TRUE (w.clickUntilOpen (combo, { 130, 50 }));
    // Cell 5 is already selected. The grid closes but reports stays at one entry, unlike MyCombo's
    // list, which reports a selected row again.
    ASSERT_TRUE (w.clickAt (cell5));
    EXPECT_FALSE (combo.isOpen);
    EXPECT_EQ (w.combo.reports, (std::vector<int> { 5 }));

    // Escape closes; another key reaches the parent.
    ASSERT_TRUE (w.clickUntilOpen (combo, { 130, 50 }));
    ASSERT_TRUE (myGridComboTest::xdotool ({ "key", "Escape" }));
    // Runs the message loop until the key sent by xdotool has arrived; on reaching the limit it
    // goes on and the next expectation fails.
    testSupport::runMessageLoopUntil ([&combo] { return ! combo.isOpen; }, 30000);
    EXPECT_FALSE (combo.isOpen);
    EXPECT_EQ (combo.getBounds(), juce::Rectangle<int> (100, 40, 60, 24));
    EXPECT_EQ (w.parentKeys.keys, 0);
    // The popup is closed but the combo still has the focus. It leaves this key unused, so it
    // moves on to the parent, where it is the first one counted.
    ASSERT_TRUE (myGridComboTest::xdotool ({ "key", "x" }));
    testSupport::runMessageLoopUntil ([&w] { return w.parentKeys.keys > 0; }, 30000);
    EXPECT_EQ (w.parentKeys.keys, 1);
}
