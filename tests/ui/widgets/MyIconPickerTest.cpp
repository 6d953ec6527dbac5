/*
 * Checks an icon picker that is one component: closed it is just the face, open it widens to hold
 * a popup with an icon grid and a scroll bar. Plain tests build it through the Picker fixture, act
 * by method calls or simulated mouse events, then read bounds, scroll offsets, reports and
 * rendered pixels. Tests that need real keyboard focus put the same picker in a window and skip
 * without a display. The expected numbers form a chain: icon and column counts give the cell size
 * and content height, which set the scroll limits and the thumb.
 */
#include "ui/widgets/MyIconPicker.h"

#include "support/ComponentDriver.h"
#include "support/MessageLoop.h"
#include "ui/widgets/DropDownWindowFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace myIconPickerTest
{
namespace
{
/** A picker in the note editor's layout at (left, top) holding icons
    0 … icons − 1, recording its reports and face clicks.
*/
struct Picker : dropDownWindowFixture::Recorded<MyIconPicker>
{
    // Icons are added in order from 0, so an icon's number is also its index in the grid. Pass 0
    // icons to start empty and add others by hand.
    explicit Picker (WidgetStyle& style, int icons = 156, int left = 140, int top = 85)
        : Recorded (style.iconPicker)
    {
        combo.setPickerBounds (left, top, 186);
        combo.setGrid (5, 186);

        for (int icon = 0; icon < icons; ++icon)
            combo.addIcon (icon);
    }
};

/** Whether any pixel of the face's icon square, at fx while open, is white. */
bool faceShowsAnIcon (MyIconPicker& picker)
{
    // The image covers the whole component, so while open the face starts popupXOffset pixels in:
    // with 68 the scan covers x 72 to 87 instead of 4 to 19. Only pure white counts, not blended
    // edge pixels.
    const auto image = testSupport::renderComponent (picker);
    const auto fx = picker.isOpen ? picker.popupXOffset : 0;

    for (int py = 4; py < 20; ++py)
        for (int px = 4; px < 20; ++px)
            if (image.getPixelAt (fx + px, py) == juce::Colours::white)
                return true;

    return false;
}

/** A window on the display holding a note-editor picker at (140, 20). */
struct PickerWindow : dropDownWindowFixture::Window<Picker>
{
    // In the tests w.combo is the Picker fixture and w.combo.combo the widget. The face covers x
    // 140 to 188 and y 20 to 43, so (160, 32) hits it.
    explicit PickerWindow (WidgetStyle& style) : Window (style, [] (Picker& p) {
                                                     p.combo.setPickerBounds (140, 20, 186);
                                                 })
    {
    }
};
} // namespace
} // namespace myIconPickerTest

TEST (MyIconPicker, NoteEditorLayoutClosedAndOpen)
{
    WidgetStyle style;
    myIconPickerTest::Picker fixture (style);
    auto& picker = fixture.combo;
    auto& popup = picker.popup;

    // 68 is (186 − 49) / 2 rounded down, which puts the 49-wide face over the middle of the popup.
    EXPECT_EQ (picker.popupXOffset, 68);
    EXPECT_EQ (picker.getBounds(), juce::Rectangle<int> (140, 85, 49, 24));
    EXPECT_FALSE (popup.isVisible());

    EXPECT_EQ (popup.getBounds(), juce::Rectangle<int> (0, 24, 186, 230));
    EXPECT_TRUE (popup.needsScrollbar);
    EXPECT_EQ (popup.scrollbar.getBounds(), juce::Rectangle<int> (173, 1, 12, 228));
    EXPECT_EQ (popup.grid.getBounds(), juce::Rectangle<int> (2, 2, 169, 226));
    // 169 pixels over 5 columns give 33-pixel cells. 156 icons fill 31 rows and start a 32nd, so
    // the content is 32 × 33 = 1056 high. Thumb length and travel add up to the bar's 228.
    EXPECT_EQ (popup.grid.cellSize, 33);
    EXPECT_EQ (popup.grid.rows, 32);
    EXPECT_EQ (popup.grid.height, 1056);
    EXPECT_EQ (popup.scrollbar.contentHeight, 1056);
    EXPECT_EQ (popup.scrollbar.thumbLength, 49);
    EXPECT_EQ (popup.scrollbar.thumbTravel, 179);

    picker.showPopup();
    // The left edge moves to 140 − 68 = 72 so that the face keeps its place on screen; the height
    // becomes 24 + 230 = 254.
    EXPECT_EQ (picker.getBounds(), juce::Rectangle<int> (72, 85, 235, 254));
    EXPECT_TRUE (popup.isVisible());
    EXPECT_TRUE (picker.isAlwaysOnTop());

    picker.hidePopup();
    EXPECT_EQ (picker.getBounds(), juce::Rectangle<int> (140, 85, 49, 24));
    EXPECT_FALSE (popup.isVisible());
    EXPECT_FALSE (picker.isAlwaysOnTop());
}

TEST (MyIconPicker, AShortPopupHasNoScrollBarAndDoesNotScroll)
{
    WidgetStyle style;
    myIconPickerTest::Picker fixture (style, 12);
    auto& picker = fixture.combo;
    auto& popup = picker.popup;

    // Three rows of 36-pixel cells over the full 182 pixels, framed.
    EXPECT_FALSE (popup.needsScrollbar);
    EXPECT_FALSE (popup.scrollbar.isVisible());
    EXPECT_EQ (popup.grid.cellSize, 36);
    EXPECT_EQ (popup.grid.height, 108);
    EXPECT_EQ (popup.getBounds(), juce::Rectangle<int> (0, 24, 186, 112));

    // Icon 11 is in the third row, which a scrolling popup would bring to the top. Everything fits
    // here, so the offset stays 0, and the open height is 24 + 112 = 136.
    picker.setSelectedIcon (11, false);
    picker.showPopup();
    EXPECT_EQ (popup.offset, 0);
    EXPECT_EQ (popup.grid.scrollOffset, 1);
    EXPECT_EQ (picker.getBounds(), juce::Rectangle<int> (72, 85, 235, 136));
}

// The offset is the negated scroll distance, from -1 at the top to 226 − 1056 = -830 at the
// bottom. Icon 50 needs 10 × 33 = 330. Icon 155 would need 31 × 33 = 1023 but is held at 830. The
// thumb follows in proportion: 330 / 830 × 179 is about 71.
TEST (MyIconPicker, SelectingScrollsTheRowToTheTopAndMovesTheThumb)
{
    struct Case
    {
        const char* name;
        int icon;
        int offset;
        int thumb;
    };

    // Five columns: icon 50 starts row 10, icon 155 is in the last row.
    for (const auto& c : std::vector<Case> { { "first row", 0, -1, 0 },
                                             { "row 10", 50, -330, 71 },
                                             { "last row", 155, -830, 179 } })
    {
        SCOPED_TRACE (c.name);
        WidgetStyle style;
        myIconPickerTest::Picker fixture (style);
        auto& picker = fixture.combo;

        picker.setSelectedIcon (c.icon, false);
        EXPECT_EQ (picker.popup.offset, c.offset);
        EXPECT_EQ (picker.popup.grid.scrollOffset, c.offset + 1);
        EXPECT_EQ (picker.popup.scrollbar.thumbPosition, c.thumb);

        // Opening scrolls the selected row back to the top after a scroll elsewhere.
        picker.popup.scrollbar.onScroll (-2000);
        // A request far past the top stops at -1, so for the two later rows the view has really
        // left the selection.
        ASSERT_EQ (picker.popup.offset, -1);
        picker.showPopup();
        EXPECT_EQ (picker.popup.offset, c.offset);
        EXPECT_EQ (picker.popup.scrollbar.thumbPosition, c.thumb);
    }
}

TEST (MyIconPicker, SetSelectedIconShowsAndReportsTheChosenCell)
{
    struct Case
    {
        const char* name;
        int icons;
        int asked;
        bool notify;
        int expectedIndex;
        std::vector<int> expectedReports;
        bool faceIcon;
    };

    for (const auto& c : std::vector<Case> { { "known", 156, 9, true, 9, { 9 }, true },
                                             { "known, silent", 156, 9, false, 9, {}, true },
                                             { "unknown shows and reports the first", 156, 400, true, 0, { 0 }, false },
                                             { "empty reports nothing", 0, 9, true, -1, {}, false } })
    {
        SCOPED_TRACE (c.name);
        WidgetStyle style;
        myIconPickerTest::Picker fixture (style, c.icons);
        auto& picker = fixture.combo;
        // Opened first so that each case, the silent and the empty one included, also shows that
        // selecting closes the popup.
        picker.showPopup();

        // The report carries the icon actually chosen: asking for 400 falls back to index 0 and
        // reports 0. With no icons there is no fallback, so the index is -1 and even a notifying
        // call reports nothing.
        picker.setSelectedIcon (c.asked, c.notify);
        EXPECT_EQ (picker.popup.grid.selectedIndex, c.expectedIndex);
        EXPECT_EQ (fixture.reports, c.expectedReports);
        EXPECT_FALSE (picker.isOpen);
        EXPECT_FALSE (picker.popup.isVisible());
        EXPECT_EQ (picker.getBounds(), juce::Rectangle<int> (140, 85, 49, 24));

        // Icon 0 is the empty entry, so an unknown number leaves the face blank.
        EXPECT_EQ (myIconPickerTest::faceShowsAnIcon (picker), c.faceIcon);
    }
}

TEST (MyIconPicker, FaceDrawsTheIconInWhiteWhereTheFaceIs)
{
    struct Case
    {
        const char* name;
        std::vector<int> icons;
        int selected;
        bool open;
        bool expectIcon;
    };

    // 326 and -5 lie outside the icon table: their cells and faces are empty.
    for (const auto& c : std::vector<Case> { { "closed", { 3, 40 }, 40, false, true },
                                             { "open", { 3, 40 }, 40, true, true },
                                             { "outside the table", { 326, 3 }, 326, false, false },
                                             { "negative", { -5, 3 }, -5, true, false } })
    {
        SCOPED_TRACE (c.name);
        WidgetStyle style;
        myIconPickerTest::Picker fixture (style, 0);
        auto& picker = fixture.combo;
        for (auto icon : c.icons)
            picker.addIcon (icon);

        // Selecting closes the popup, so the open cases call showPopup afterwards. The number is
        // looked up among the added icons, so 326 and -5 can be selected although they draw
        // nothing.
        picker.setSelectedIcon (c.selected, false);
        ASSERT_EQ (picker.popup.grid.items[(size_t) picker.popup.grid.selectedIndex], c.selected);
        if (c.open)
            picker.showPopup();

        EXPECT_EQ (myIconPickerTest::faceShowsAnIcon (picker), c.expectIcon);

        // The face stays at the resting place: left of it the open component is clear.
        if (c.open)
        {
            // x 30 is left of the face, which starts at 68, and y 12 is above the popup, which
            // starts at 24.
            EXPECT_EQ (testSupport::renderComponent (picker).getPixelAt (30, 12).getAlpha(), 0);
        }
    }
}

// Click points are relative to the picker, whose origin moves left on opening. Both clicks must
// still report the same closed bounds in the parent, not the widened open ones.
TEST (MyIconPicker, PressesToggleAndReportTheRestingBounds)
{
    WidgetStyle style;
    myIconPickerTest::Picker fixture (style);
    auto& picker = fixture.combo;
    testSupport::MouseDriver mouse (picker);

    mouse.click ({ 10.0f, 10.0f });
    EXPECT_TRUE (picker.isOpen);
    // Open, the face sits popupXOffset to the right.
    mouse.click ({ 78.0f, 10.0f });
    EXPECT_FALSE (picker.isOpen);
    EXPECT_EQ (fixture.faceClicks, (std::vector<juce::Rectangle<int>> (2, { 140, 85, 49, 24 })));

    // Just after gaining the focus a press is ignored.
    picker.justFocused = true;
    // The flag was set by hand because no window gives the focus here. The ignored press does not
    // count as a face click either.
    mouse.click ({ 10.0f, 10.0f });
    EXPECT_FALSE (picker.isOpen);
    EXPECT_EQ (fixture.faceClicks.size(), 2u);
}

TEST (MyIconPicker, OnlyEscapeWhileOpenIsConsumed)
{
    WidgetStyle style;
    myIconPickerTest::Picker fixture (style);
    dropDownWindowFixture::expectOnlyEscapeWhileOpenIsConsumed (fixture.combo, 254);
}

TEST (MyIconPicker, FocusLossClosesUnlessThePointerIsOnTheScrollBar)
{
    struct Case
    {
        const char* name;
        bool overScrollbar;
        bool openAfter;
    };

    for (const auto& c : std::vector<Case> { { "elsewhere", false, false }, { "on the scroll bar", true, true } })
    {
        SCOPED_TRACE (c.name);
        WidgetStyle style;
        myIconPickerTest::Picker fixture (style);
        auto& picker = fixture.combo;
        picker.showPopup();

        if (c.overScrollbar)
            testSupport::MouseDriver (picker.popup.scrollbar).enter ({ 6.0f, 20.0f });

        // Called directly, so no real focus is needed. The pointer has to enter the scroll bar
        // before this call, because the call itself decides whether to close.
        picker.focusLost (juce::Component::focusChangedByMouseClick);
        EXPECT_EQ (picker.isOpen, c.openAfter);
        EXPECT_EQ (picker.popup.isVisible(), c.openAfter);
    }
}

TEST (MyIconPicker, ThemeSwitchChangesNoPixel)
{
    WidgetStyle style;
    myIconPickerTest::Picker fixture (style);
    auto& picker = fixture.combo;
    picker.setSelectedIcon (42, false);
    picker.showPopup();

    EXPECT_TRUE (testSupport::rendersAlikeInLightAndDark (picker));
}

TEST (MyIconPickerWindow, APressOnTheScrollBarThatTakesTheFocusLeavesThePopupOpen)
{
    if (! dropDownWindowFixture::haveDisplay())
        GTEST_SKIP() << "no display";

    WidgetStyle style;
    myIconPickerTest::PickerWindow w (style);
    auto& picker = w.combo.combo;
    auto& scrollbar = picker.popup.scrollbar;

    // A click on the unfocused face opens it once.
    ASSERT_TRUE (w.clickAt ({ 160, 32 }));
    ASSERT_TRUE (picker.hasKeyboardFocus (false));
    ASSERT_TRUE (picker.isOpen);

    // The scroll bar takes the focus when pressed; the picker takes it back.
    scrollbar.setWantsKeyboardFocus (true);
    // With the view at the top the thumb covers the bar's first 49 pixels, so y 20 lands on it,
    // and the release at 80 drags it 60 pixels down.
    ASSERT_TRUE (w.pressAt (scrollbar, { 6, 20 }));
    EXPECT_TRUE (picker.isOpen);
    EXPECT_TRUE (picker.hasKeyboardFocus (false));

    // Dragging the thumb scrolls, and the popup stays open.
    ASSERT_TRUE (w.releaseAt (scrollbar, { 6, 80 }));
    EXPECT_TRUE (picker.isOpen);
    EXPECT_LT (picker.popup.offset, -1);
    EXPECT_GT (scrollbar.thumbPosition, 0);
    EXPECT_TRUE (w.combo.reports.empty());
}

TEST (MyIconPickerWindow, APressOnACellChoosesItAndClosesButTheSelectedCellReportsNothing)
{
    if (! dropDownWindowFixture::haveDisplay())
        GTEST_SKIP() << "no display";

    WidgetStyle style;
    myIconPickerTest::PickerWindow w (style);
    auto& picker = w.combo.combo;
    picker.setSelectedIcon (2, false);

    // The cases share one window and must run in this order: the first expects icon 2 still
    // selected, the second moves on to 5. The focus carries over as well, which is why opening may
    // take a second click.
    struct Case
    {
        const char* name;
        juce::Point<int> cell;
        std::vector<int> reports;
        int selected;
    };

    // Five columns of 33 pixels: icon 2 is in the first row, at the top of
    // the view, and icon 5 starts the second row.
    for (const auto& c : std::vector<Case> { { "selected cell", { 2 * 33 + 16, 16 }, {}, 2 },
                                             { "another cell", { 16, 33 + 16 }, { 5 }, 5 } })
    {
        SCOPED_TRACE (c.name);
        w.combo.reports.clear();

        // A click on an unfocused face opens it; on the focused face it toggles.
        for (int attempt = 0; attempt < 2 && ! picker.isOpen; ++attempt)
        {
            ASSERT_TRUE (w.clickAt ({ 160, 32 }));
        }
        // The cell is converted to window coordinates through the open picker, whose left edge is
        // at 72. Once closed it is back at 140 and the same cell would map elsewhere.
        ASSERT_TRUE (picker.isOpen);

        // The grid takes the focus, which closes the popup before the press lands.
        ASSERT_TRUE (w.clickAt (w.window.getLocalPoint (&picker.popup.grid, c.cell)));
        EXPECT_FALSE (picker.isOpen);
        EXPECT_FALSE (picker.popup.isVisible());
        EXPECT_EQ (w.combo.reports, c.reports);
        EXPECT_EQ (picker.popup.grid.items[(size_t) picker.popup.grid.selectedIndex], c.selected);
        EXPECT_EQ (picker.getBounds(), juce::Rectangle<int> (140, 20, 49, 24));
    }
}

TEST (MyIconPickerWindow, EscapeClosesFullyAndOtherKeysReachTheParent)
{
    if (! dropDownWindowFixture::haveDisplay())
        GTEST_SKIP() << "no display";

    WidgetStyle style;
    myIconPickerTest::PickerWindow w (style);
    w.expectEscapeClosesFullyAndOtherKeysReachTheParent (w.combo.combo, { 160, 32 });
    EXPECT_FALSE (w.combo.combo.popup.isVisible());
}
