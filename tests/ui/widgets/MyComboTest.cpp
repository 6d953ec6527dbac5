/*
 * Checks a combo whose list drops below its face inside the same component, which grows on opening
 * and shrinks back on closing. The MyCombo tests work without a window, through simulated mouse
 * events or direct calls, and compare public state, bounds and rendered pixels. The MyComboWindow
 * test sends clicks and keys to a window on the display, where keyboard focus takes part, and runs
 * the message loop until a key has had its effect. The fixture collects chosen ids in reports and
 * face rectangles in faceClicks, so comparing these vectors also shows that nothing was reported
 * twice.
 */
#include "ui/widgets/MyCombo.h"

#include "support/ComponentDriver.h"
#include "support/MessageLoop.h"
#include "ui/widgets/DropDownWindowFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace myComboTest
{
namespace
{
/** A combo on the combo record at (10, 40), 150 wide, with items "Item 0" …
    of ids 7 …, recording its reports and face clicks.
*/
struct Combo : dropDownWindowFixture::Recorded<MyCombo>
{
    // Ids start at 7 so that an id cannot pass for a row index: row 2 has id 9. With items 0 the
    // loop adds nothing and the combo stays empty.
    explicit Combo (WidgetStyle& style, int items = 3) : Recorded (style.combo)
    {
        combo.setComboBounds (10, 40, 150);

        for (int i = 0; i < items; ++i)
            combo.addItem ("Item " + juce::String (i), 7 + i);
    }
};

using dropDownWindowFixture::xdotool;

/** A window on the display holding the combo at (20, 20) and a component
    that takes the keyboard focus; presses and keys go through the X server.
*/
struct ComboWindow : dropDownWindowFixture::Window<Combo>
{
    // The placement passed to the fixture replaces the (10, 40) set by Combo's constructor. The
    // clicks in the window test therefore aim at a face spanning x 20 to 170 and y 20 to 44.
    explicit ComboWindow (WidgetStyle& style)
        : Window (style, [] (Combo& c) { c.combo.setComboBounds (20, 20, 150); })
    {
    }
};
} // namespace
} // namespace myComboTest

TEST (MyCombo, PressesOpenTheListBelowTheFaceAndCloseIt)
{
    WidgetStyle style;
    myComboTest::Combo combo (style);
    auto& widget = combo.combo;
    testSupport::MouseDriver mouse (widget);
    const juce::Rectangle<int> resting (10, 40, 150, 24);
    EXPECT_EQ (widget.getBounds(), resting);
    // Three rows of 28 and the list's border of 1 above and below.
    EXPECT_EQ (widget.list.getBounds(), juce::Rectangle<int> (0, 24, 150, 86));

    // The point is local to the widget and lies in the 24-high face whether the list is open or
    // not, so the same click opens and then closes it.
    mouse.click ({ 20.0f, 10.0f });
    EXPECT_TRUE (widget.isOpen);
    EXPECT_TRUE (widget.list.isVisible());
    EXPECT_TRUE (widget.isAlwaysOnTop());
    // The face's 24 and the list's 86 add up to 110; position and width stay as they were.
    EXPECT_EQ (widget.getBounds(), juce::Rectangle<int> (10, 40, 150, 110));

    mouse.click ({ 20.0f, 10.0f });
    EXPECT_FALSE (widget.isOpen);
    EXPECT_FALSE (widget.list.isVisible());
    EXPECT_FALSE (widget.isAlwaysOnTop());
    EXPECT_EQ (widget.getBounds(), resting);
    // The second click arrived while the component was 110 high, yet the rectangle reported is
    // that of the 24-high face.
    EXPECT_EQ (combo.faceClicks, (std::vector<juce::Rectangle<int>> { resting, resting }));
}

TEST (MyCombo, SettingTheSelectionShowsAndReportsTheItemShown)
{
    WidgetStyle style;

    for (const auto& c : dropDownWindowFixture::selectionCases())
    {
        SCOPED_TRACE (c.name);
        myComboTest::Combo combo (style, c.items);
        // Opened first, so that the closed state expected below is the doing of setSelectedId and
        // not merely the initial state.
        combo.combo.showPopup();
        combo.combo.setSelectedId (c.id, c.notify);
        EXPECT_EQ (combo.combo.text, c.text);
        EXPECT_EQ (combo.reports, c.reports);
        EXPECT_FALSE (combo.combo.isOpen);
        EXPECT_EQ (combo.combo.getBounds(), juce::Rectangle<int> (10, 40, 150, 24));
    }
}

TEST (MyCombo, ChoosingARowReportsItAndClosesAlsoWhenItWasSelected)
{
    WidgetStyle style;
    myComboTest::Combo combo (style);
    // Selects the very row clicked below. With notify false this adds no report, so the two
    // expected at the end come from the clicks alone.
    combo.combo.setSelectedId (9, false);
    testSupport::MouseDriver list (combo.combo.list);

    for (int round = 0; round < 2; ++round)
    {
        combo.combo.showPopup();
        // Less the border of 1, y 70 falls in row (70 - 1) / 28 = 2, whose id is 9.
        list.click ({ 20.0f, 70.0f });
        EXPECT_FALSE (combo.combo.isOpen);
    }

    EXPECT_EQ (combo.reports, (std::vector<int> { 9, 9 }));
    EXPECT_EQ (combo.combo.text, "Item 2");
}

TEST (MyCombo, EscapeClosesAnOpenPopupAndOtherKeysGoOn)
{
    WidgetStyle style;
    myComboTest::Combo combo (style);
    auto& widget = combo.combo;

    // The return value tells whether the key was used up: Escape counts as used only while there
    // is a popup to close.
    EXPECT_FALSE (widget.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), &widget));
    widget.showPopup();
    EXPECT_FALSE (widget.keyPressed (juce::KeyPress ('a'), &widget));
    EXPECT_TRUE (widget.isOpen);
    EXPECT_TRUE (widget.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), &widget));
    EXPECT_FALSE (widget.isOpen);
    EXPECT_FALSE (widget.isAlwaysOnTop());
    EXPECT_EQ (widget.getBounds(), juce::Rectangle<int> (10, 40, 150, 24));
}

TEST (MyCombo, PaintsItsFaceLeftAlignedWhateverTheThemeAndNothingWithoutAWidth)
{
    WidgetStyle style;
    const testSupport::ScopedTheme dark ("Dark");
    myComboTest::Combo combo (style);
    combo.combo.setSelectedId (8, false);
    const juce::Colour fill (0xff323e44);

    const auto image = testSupport::renderComponent (combo.combo);
    EXPECT_EQ (image.getPixelAt (2, 2), fill);
    // The scan stops at the first column holding a pixel other than fill, so columns 0 to 7 must
    // be plain over the full height. Without any text first stays -1 and fails the check below.
    int first = -1;
    for (int px = 0; px < 100 && first < 0; ++px)
        for (int py = 0; py < 24; ++py)
            if (image.getPixelAt (px, py) != fill)
                first = px;

    // Left-aligned at textX 8.
    EXPECT_GE (first, 8);
    EXPECT_LE (first, 10);

    const testSupport::ScopedTheme light ("Light");
    EXPECT_TRUE (testSupport::sameImage (image, testSupport::renderComponent (combo.combo)));

    MyCombo empty (style.combo);
    // This sizes the component but not the combo: setComboBounds was never called, so there is no
    // face width to paint.
    empty.setSize (50, 24);
    const auto blank = testSupport::renderComponent (empty);
    EXPECT_EQ (blank.getPixelAt (25, 12), juce::Colours::transparentBlack);
}

TEST (MyComboWindow, AClickOpensOnceAChosenRowReportsAndKeysPassOn)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "no display";

    WidgetStyle style;
    myComboTest::ComboWindow w (style);
    auto& combo = w.combo.combo;

    ASSERT_TRUE (w.clickAt ({ 60, 30 }));
    EXPECT_TRUE (combo.hasKeyboardFocus (false));
    EXPECT_TRUE (combo.isOpen);
    // The click that brings the keyboard focus opens the combo without a recorded face click. The
    // next two are recorded, which makes the size 2 and not 3 further down.
    EXPECT_TRUE (w.combo.faceClicks.empty());

    ASSERT_TRUE (w.clickAt ({ 60, 30 }));
    EXPECT_FALSE (combo.isOpen);
    ASSERT_TRUE (w.clickAt ({ 60, 30 }));
    EXPECT_TRUE (combo.isOpen);
    EXPECT_EQ (w.combo.faceClicks.size(), 2u);

    // The third row.
    ASSERT_TRUE (w.clickAt ({ 60, 20 + 24 + 1 + 2 * 28 + 14 }));
    // That click was at y 115: combo top 20, face 24, border 1, two rows of 28 and half a row.
    EXPECT_FALSE (combo.isOpen);
    EXPECT_EQ (w.combo.reports, (std::vector<int> { 9 }));
    EXPECT_EQ (combo.text, "Item 2");

    // Escape closes; another key reaches the parent.
    ASSERT_TRUE (w.clickUntilOpen (combo, { 60, 30 }));
    ASSERT_TRUE (myComboTest::xdotool ({ "key", "Escape" }));
    // The key reaches the combo through the message loop, so the loop has to run until the popup
    // closes or the limit is reached. The expectation after it tells the two apart.
    testSupport::runMessageLoopUntil ([&combo] { return ! combo.isOpen; }, 30000);
    EXPECT_FALSE (combo.isOpen);
    EXPECT_FALSE (combo.isAlwaysOnTop());
    // Escape was used up by the combo; had it gone on to the parent, the count of 1 after the next
    // key would be 2.
    EXPECT_EQ (w.parentKeys.keys, 0);
    ASSERT_TRUE (myComboTest::xdotool ({ "key", "x" }));
    testSupport::runMessageLoopUntil ([&w] { return w.parentKeys.keys > 0; }, 30000);
    EXPECT_EQ (w.parentKeys.keys, 1);

    // A click elsewhere closes an open popup.
    ASSERT_TRUE (w.clickAt ({ 60, 30 }));
    ASSERT_TRUE (combo.isOpen);
    // The open combo ends at x 170 and y 130, so this point is well outside it.
    ASSERT_TRUE (w.clickAt ({ 250, 270 }));
    EXPECT_FALSE (combo.isOpen);
}
