/*
 * Tests MyColourPicker, a face with a swatch that opens a grid of colours below it, both as a bare
 * component and inside a real window. A picker is set up with setPickerBounds(), setGrid() and
 * then addColour() for each colour. Opening enlarges the picker's own bounds to make room for the
 * grid, and closing restores them. A colour is chosen through the grid or setSelectedId(), and a
 * reported choice reaches the setOnChange() callback. The window tests need a display because they
 * rely on keyboard focus and a native peer; PickerWindow waits until the focus has settled.
 */
#include "ui/widgets/MyColourPicker.h"

#include "model/NamedColour.h"
#include "support/ComponentDriver.h"
#include "support/MessageLoop.h"
#include "ui/widgets/DropDownWindowFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace myColourPickerTest
{
namespace
{
/** Palette positions 5 to 20: sixteen colours, the last one dark red. */
void addSixteen (MyColourPicker& picker)
{
    // Item index and palette position differ by 5: position 9 is item 4, and position 20 is item
    // 15.
    for (int n = 5; n <= 20; ++n)
        picker.addColour (n);
}

void settle (int ms)
{
    // The condition never holds, so the message loop runs for the full time and pending timers and
    // focus messages get handled.
    testSupport::runMessageLoopUntil ([] { return false; }, ms);
}

bool haveDisplay()
{
    return ! juce::Desktop::getInstance().getDisplays().displays.isEmpty();
}

/** Records the keys that reach it. */
struct KeyLog : public juce::KeyListener
{
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override
    {
        keys.push_back (key.getKeyCode());
        // Returning true ends the key's way here. On the window, the listener sees only keys that
        // the focused child did not consume.
        return true;
    }

    std::vector<int> keys;
};

/** A window on the display holding a picker of sixteen colours, another
    component that can take the focus, and a key listener on the window.
*/
struct PickerWindow
{
    explicit PickerWindow (ColourPickerTheme& theme) : picker (theme)
    {
        window.setBounds (40, 40, 400, 300);
        window.addAndMakeVisible (picker);
        picker.setPickerBounds (140, 85, 90);
        picker.setGrid (4, 90);
        addSixteen (picker);
        other.setWantsKeyboardFocus (true);
        window.addAndMakeVisible (other);
        other.setBounds (10, 10, 60, 30);
        window.addKeyListener (&log);
        window.addToDesktop (0);
        window.setVisible (true);
    }

    ~PickerWindow()
    {
        // log is declared last and so destroyed first; the window must drop its pointer before
        // that happens. picker and other also go before the window that holds them.
        window.removeKeyListener (&log);
        window.removeFromDesktop();
    }

    /** Gives c the keyboard focus, waits until it holds and the picker's 10 ms have passed. */
    bool focus (juce::Component& c)
    {
        for (int attempt = 0; attempt < 20; ++attempt)
        {
            testSupport::runMessageLoopUntil ([&] {
                if (! c.hasKeyboardFocus (false))
                    c.grabKeyboardFocus();

                return c.hasKeyboardFocus (false);
            });

            // Runs well past the picker's 10 ms and then checks once more, because the focus may
            // be lost while waiting. A press while justFocused is set would be ignored.
            settle (100);

            if (c.hasKeyboardFocus (false) && ! picker.justFocused)
                return true;
        }

        return false;
    }

    /** A key as the window's peer delivers it to the focused component. */
    void press (int keyCode)
    {
        // A failed ASSERT leaves only this function, not the calling test; it keeps a null peer
        // from being used below.
        ASSERT_NE (window.getPeer(), nullptr);
        window.getPeer()->handleKeyPress (juce::KeyPress (keyCode));
    }

    juce::Component window;
    MyColourPicker picker;
    juce::Component other;
    KeyLog log;
};
} // namespace
} // namespace myColourPickerTest

TEST (MyColourPicker, GeometryClosedAndOpen)
{
    struct Case
    {
        int left, top, popupWidth, columns, colours;
        int offset, cellWidth, gridWidth, rows, gridHeight;
        juce::Rectangle<int> open;
    };

    // In the first row, cells are 90 / 4 = 22 wide, so the grid is 88 wide, and 16 colours make 4
    // rows of 22, also 88. Open, x is 140 - 20 = 120, the width 88 + 49 = 137 and the height 24 +
    // 88 = 112. In the second row 17 colours need a fifth row, and cells are 25 wide but still 22
    // high. The offsets equal (90 - 49) / 2 and (100 - 49) / 2, rounded down.
    for (const auto& c : std::vector<Case> { { 140, 85, 90, 4, 16, 20, 22, 88, 4, 88, { 120, 85, 137, 112 } },
                                             { 85, 85, 100, 4, 17, 25, 25, 100, 5, 110, { 60, 85, 149, 134 } } })
    {
        SCOPED_TRACE (testing::Message() << "popup width " << c.popupWidth << ", " << c.colours << " colours");
        WidgetStyle style;
        MyColourPicker picker (style.colourPicker);
        picker.setPickerBounds (c.left, c.top, c.popupWidth);
        picker.setGrid (c.columns, c.popupWidth);
        for (int n = 1; n <= c.colours; ++n)
            picker.addColour (n);

        EXPECT_EQ (picker.popupXOffset, c.offset);
        EXPECT_EQ (picker.popup.cellWidth, c.cellWidth);
        EXPECT_EQ (picker.popup.rows, c.rows);
        EXPECT_EQ (picker.popup.getBounds(), juce::Rectangle<int> (0, 24, c.gridWidth, c.gridHeight));
        EXPECT_EQ (picker.getBounds(), juce::Rectangle<int> (c.left, c.top, 49, 24));
        EXPECT_FALSE (picker.popup.isVisible());

        picker.showPopup();
        EXPECT_EQ (picker.getBounds(), c.open);
        EXPECT_TRUE (picker.popup.isVisible());
        EXPECT_TRUE (picker.isAlwaysOnTop());

        picker.hidePopup();
        EXPECT_EQ (picker.getBounds(), juce::Rectangle<int> (c.left, c.top, 49, 24));
        EXPECT_FALSE (picker.isAlwaysOnTop());
    }
}

TEST (MyColourPicker, SwatchIsTheChosenColourWhereTheFaceIs)
{
    WidgetStyle style;
    const auto& face = style.colourPicker.face;
    MyColourPicker picker (style.colourPicker);
    picker.setPickerBounds (140, 85, 90);
    picker.setGrid (4, 90);

    // Empty: no swatch, only the face.
    EXPECT_EQ (testSupport::renderComponent (picker).getPixelAt (10, 10), face.normalFill);

    myColourPickerTest::addSixteen (picker);
    picker.setSelectedId (20, false);
    const juce::Colour darkRed (0xff891e28);

    struct Case
    {
        bool open;
        int fx;
    };

    // Closed comes first, since the loop does not close the picker again. Open, the picker reaches
    // 20 pixels further left, so the face sits at x 20 inside it.
    for (const auto& c : std::vector<Case> { { false, 0 }, { true, 20 } })
    {
        SCOPED_TRACE (testing::Message() << "open " << c.open);
        if (c.open)
            picker.showPopup();

        const auto image = testSupport::renderComponent (picker);
        for (int py = 0; py < 24; ++py)
            for (int px = 0; px < 24; ++px)
            {
                // The swatch covers 4 to 19 both ways. Comparing the two booleans checks that dark
                // red is there and also that it is nowhere else on the face. The dark red cell of
                // the open grid lies below the 24 rows read here.
                const bool inside = px >= 4 && px < 20 && py >= 4 && py < 20;
                const auto pixel = image.getPixelAt (c.fx + px, py);
                EXPECT_EQ (pixel == darkRed, inside) << px << ", " << py << ": " << pixel.toString();
            }
    }
}

TEST (MyColourPicker, NumbersOutsideThePaletteAddNothing)
{
    WidgetStyle style;
    MyColourPicker picker (style.colourPicker);
    picker.setPickerBounds (140, 85, 90);
    picker.setGrid (4, 90);
    myColourPickerTest::addSixteen (picker);
    const auto bounds = picker.popup.getBounds();

    // 53 is one past the top: 52 and 0 are accepted further down, so the palette runs from 0 to
    // 52.
    for (int n : { 53, -1, 1000 })
    {
        SCOPED_TRACE (n);
        picker.addColour (n);
        EXPECT_EQ (picker.popup.count, 16);
        EXPECT_EQ (picker.popup.items.size(), 16u);
        EXPECT_EQ (picker.popup.getBounds(), bounds);
    }

    picker.addColour (52);
    picker.addColour (0);
    EXPECT_EQ (picker.popup.count, 18);
    EXPECT_EQ (picker.popup.items.back().colourNumber, 0);
    EXPECT_EQ (picker.popup.items.back().name, "off");
}

TEST (MyColourPicker, SetSelectedIdShowsAndReportsTheChosenCell)
{
    struct Case
    {
        const char* what;
        bool empty;
        int asked;
        bool notify;
        int expectedIndex;
        std::vector<int> expectedReports;
    };

    // The colours start at 5, so 9 is index 9 - 5 = 4. 40 is not among them: the picker falls back
    // to index 0 and reports that colour, 5, not the number asked for.
    for (const auto& c : std::vector<Case> { { "known", false, 9, true, 4, { 9 } },
                                             { "known, silent", false, 9, false, 4, {} },
                                             { "unknown shows and reports the first", false, 40, true, 0, { 5 } },
                                             { "empty reports nothing", true, 9, true, -1, {} } })
    {
        SCOPED_TRACE (c.what);
        WidgetStyle style;
        MyColourPicker picker (style.colourPicker);
        picker.setPickerBounds (140, 85, 90);
        picker.setGrid (4, 90);
        if (! c.empty)
            myColourPickerTest::addSixteen (picker);

        std::vector<int> reports;
        picker.setOnChange ([&reports] (int n) { reports.push_back (n); });
        // Opened first so that the closing done by setSelectedId() can be seen, even in the empty
        // case.
        picker.showPopup();

        picker.setSelectedId (c.asked, c.notify);
        EXPECT_EQ (picker.popup.selectedIndex, c.expectedIndex);
        EXPECT_EQ (reports, c.expectedReports);
        EXPECT_FALSE (picker.isOpen);
        EXPECT_FALSE (picker.popup.isVisible());
        EXPECT_EQ (picker.getBounds(), juce::Rectangle<int> (140, 85, 49, 24));
    }
}

TEST (MyColourPicker, PressesToggleAndReportTheRestingBounds)
{
    WidgetStyle style;
    MyColourPicker picker (style.colourPicker);
    picker.setPickerBounds (140, 85, 90);
    picker.setGrid (4, 90);
    myColourPickerTest::addSixteen (picker);
    std::vector<juce::Rectangle<int>> faceClicks;
    picker.onFaceClick = [&faceClicks] (int x, int y, int w, int h) { faceClicks.push_back ({ x, y, w, h }); };
    testSupport::MouseDriver mouse (picker);

    mouse.click ({ 10.0f, 10.0f });
    EXPECT_TRUE (picker.isOpen);
    // The open face starts at x 20, so x 30 is the spot that was at x 10 when closed.
    mouse.click ({ 30.0f, 10.0f });
    EXPECT_FALSE (picker.isOpen);
    // Two equal entries: the second click came while the picker was enlarged, yet it reports the
    // closed bounds.
    EXPECT_EQ (faceClicks, (std::vector<juce::Rectangle<int>> (2, { 140, 85, 49, 24 })));

    // Just after gaining the focus a press is ignored.
    picker.justFocused = true;
    mouse.click ({ 10.0f, 10.0f });
    EXPECT_FALSE (picker.isOpen);
    EXPECT_EQ (faceClicks.size(), 2u);
}

TEST (MyColourPicker, OnlyEscapeWhileOpenIsConsumed)
{
    WidgetStyle style;
    MyColourPicker picker (style.colourPicker);
    picker.setPickerBounds (140, 85, 90);
    picker.setGrid (4, 90);
    myColourPickerTest::addSixteen (picker);
    // 112 matches the open height: 24 for the face and 4 rows of 22.
    dropDownWindowFixture::expectOnlyEscapeWhileOpenIsConsumed (picker, 112);
}

TEST (MyColourPicker, ThemeSwitchChangesNoPixel)
{
    WidgetStyle style;
    MyColourPicker picker (style.colourPicker);
    picker.setPickerBounds (140, 85, 90);
    picker.setGrid (4, 90);
    myColourPickerTest::addSixteen (picker);
    picker.setSelectedId (12, false);
    picker.showPopup();

    EXPECT_TRUE (testSupport::rendersAlikeInLightAndDark (picker));
}

TEST (MyColourPickerWindow, APressOnTheSelectedCellClosesWithoutReporting)
{
    if (! myColourPickerTest::haveDisplay())
        GTEST_SKIP() << "no display";

    WidgetStyle style;
    myColourPickerTest::PickerWindow w (style.colourPicker);
    auto& picker = w.picker;
    picker.setSelectedId (20, false);
    std::vector<int> reports;
    picker.setOnChange ([&reports] (int n) { reports.push_back (n); });

    struct Case
    {
        const char* what;
        juce::Point<float> cell;
        std::vector<int> expectedReports;
    };

    // Position 20 is the last cell (row 3, column 3); position 5 the first.
    for (const auto& c : std::vector<Case> { { "selected cell", { 77.0f, 77.0f }, {} },
                                             { "another cell", { 11.0f, 11.0f }, { 5 } } })
    {
        SCOPED_TRACE (c.what);
        // Both cases share one window and picker, and their order counts: the first needs 20 to be
        // still selected.
        reports.clear();
        ASSERT_TRUE (w.focus (picker));
        testSupport::MouseDriver (picker).click ({ 10.0f, 10.0f });
        ASSERT_TRUE (picker.isOpen);

        // A press on the grid takes the focus first, which closes the popup.
        testSupport::MouseDriver grid (picker.popup);
        // The move comes while the popup is open, so the hovered cell is already known when the
        // click arrives at the hidden grid.
        grid.move (c.cell);
        // Closing hides the grid, which hands the focus back to the picker.
        picker.popup.grabKeyboardFocus();
        EXPECT_FALSE (picker.isOpen);
        // (77, 77) is column 3, row 3, index 15, already selected, so nothing is reported; (11,
        // 11) is index 0 and reports 5. Neither click may open the popup again.
        grid.click (c.cell);

        EXPECT_EQ (reports, c.expectedReports);
        EXPECT_FALSE (picker.isOpen);
        EXPECT_FALSE (picker.popup.isVisible());
        EXPECT_EQ (picker.getBounds(), juce::Rectangle<int> (140, 85, 49, 24));
    }

    EXPECT_EQ (picker.popup.selectedIndex, 0);
}

TEST (MyColourPickerWindow, KeysOtherThanEscapeWhileOpenReachTheWindow)
{
    if (! myColourPickerTest::haveDisplay())
        GTEST_SKIP() << "no display";

    WidgetStyle style;
    myColourPickerTest::PickerWindow w (style.colourPicker);
    auto& picker = w.picker;
    ASSERT_TRUE (w.focus (picker));

    picker.showPopup();
    w.press ('a');
    EXPECT_TRUE (picker.isOpen);
    w.press (juce::KeyPress::escapeKey);
    EXPECT_FALSE (picker.isOpen);
    EXPECT_FALSE (picker.popup.isVisible());
    EXPECT_FALSE (picker.isAlwaysOnTop());
    EXPECT_EQ (picker.getBounds(), juce::Rectangle<int> (140, 85, 49, 24));
    w.press (juce::KeyPress::escapeKey);

    // Two Escapes were pressed but one is logged: the picker consumed the first to close itself,
    // and let the second through once closed.
    EXPECT_EQ (w.log.keys, (std::vector<int> { 'a', juce::KeyPress::escapeKey }));
}
