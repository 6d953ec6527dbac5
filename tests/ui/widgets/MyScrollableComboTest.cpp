/*
 * Drives a drop-down combo through its cycle: a press or a gained focus opens it, the widget grows
 * to make room for its popup, and a choice, Escape, focus loss or another press shrinks it back to
 * its face. Most tests use a simulated mouse or direct calls, while those on ComboWindow send real
 * input and skip without a display. The fixture collects chosen ids in reports and the bounds
 * handed over on face presses in faceClicks, so state changes and notifications are checked apart.
 * Gaining the focus sets justFocused, and presses and focus loss are ignored until the message
 * loop has cleared it.
 */
#include "ui/widgets/MyScrollableCombo.h"

#include "support/ComponentDriver.h"
#include "support/MessageLoop.h"
#include "ui/widgets/DropDownWindowFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace myScrollableComboTest
{
namespace
{
/** A combo on the scrollable-combo record at (10, 300), 150 wide, with a
    popup of up to 100 pixels, recording its reports and face clicks.
*/
struct Combo : dropDownWindowFixture::Recorded<MyScrollableCombo>
{
    // Ids start at 7 so that an id can't be mistaken for a row index: with three items the ids are
    // 7, 8 and 9 for rows 0, 1 and 2.
    explicit Combo (WidgetStyle& style, int items = 10) : Recorded (style.scrollableCombo, 100)
    {
        // The 100 is the popup's height, not the widget's: at rest the combo is as high as its
        // face, 24.
        combo.setComboBounds (10, 300, 150, 100);

        for (int i = 0; i < items; ++i)
            combo.addItem ("Item " + juce::String (i), 7 + i);
    }
};

using dropDownWindowFixture::haveDisplay;

/** A window on the display holding a combo and a component that takes the
    keyboard focus; real pointer presses and keys go through the X server.
*/
struct ComboWindow : dropDownWindowFixture::Window<Combo>
{
    // Moves the combo near the window's corner. Open below its face it covers (20, 20, 150, 124),
    // which leaves (250, 270) free as a place to click outside it.
    explicit ComboWindow (WidgetStyle& style)
        : Window (style, [] (Combo& c) { c.combo.setComboBounds (20, 20, 150, 100); })
    {
    }
};
} // namespace
} // namespace myScrollableComboTest

// Checks that placement moves the top edge of the open combo and that closing undoes both the move
// and the growth.
TEST (MyScrollableCombo, PressesOpenAndCloseTheComboAroundItsRestingBounds)
{
    struct Case
    {
        const char* name;
        int placement;
        juce::Rectangle<int> open;
    };

    // The open height is the 24 of the face plus the 100 of the popup. Below keeps the top at 300,
    // centred lifts it by half the popup (300 - 50 = 250) and above lifts it by the whole popup
    // (300 - 100 = 200).
    const std::vector<Case> cases {
        { "below", 2, { 10, 300, 150, 124 } },
        { "centred", 1, { 10, 250, 150, 124 } },
        { "above", 0, { 10, 200, 150, 124 } },
    };

    WidgetStyle style;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        myScrollableComboTest::Combo combo (style);
        auto& widget = combo.combo;
        widget.placement = c.placement;
        testSupport::MouseDriver mouse (widget);
        EXPECT_EQ (widget.getBounds(), juce::Rectangle<int> (10, 300, 150, 24));
        // The popup's bounds are relative to the combo, so it starts right under the 24-high face
        // even while hidden.
        EXPECT_EQ (widget.popup.getBounds(), juce::Rectangle<int> (0, 24, 150, 100));

        mouse.click ({ 20.0f, 10.0f });
        EXPECT_TRUE (widget.isOpen);
        EXPECT_TRUE (widget.popup.isVisible());
        EXPECT_TRUE (widget.isAlwaysOnTop());
        EXPECT_EQ (widget.getBounds(), c.open);

        mouse.click ({ 20.0f, 10.0f });
        EXPECT_FALSE (widget.isOpen);
        EXPECT_FALSE (widget.popup.isVisible());
        EXPECT_FALSE (widget.isAlwaysOnTop());
        EXPECT_EQ (widget.getBounds(), juce::Rectangle<int> (10, 300, 150, 24));

        // Both presses hand over the resting bounds, including the second, which arrives while the
        // combo still has its open bounds. A listener can therefore rely on the face's place in
        // either state.
        const juce::Rectangle<int> resting (10, 300, 150, 24);
        EXPECT_EQ (combo.faceClicks, (std::vector<juce::Rectangle<int>> { resting, resting }));
        EXPECT_TRUE (combo.reports.empty());
    }
}

TEST (MyScrollableCombo, SettingTheSelectionShowsAndReportsTheItemShown)
{
    WidgetStyle style;

    for (const auto& c : dropDownWindowFixture::selectionCases())
    {
        SCOPED_TRACE (c.name);
        myScrollableComboTest::Combo combo (style, c.items);
        // Opened first so that setSelectedId has a popup to close; otherwise the checks on isOpen
        // and the bounds would pass without it doing anything.
        combo.combo.showPopup();
        combo.combo.setSelectedId (c.id, c.notify);
        EXPECT_EQ (combo.combo.text, c.text);
        EXPECT_EQ (combo.reports, c.reports);
        EXPECT_FALSE (combo.combo.isOpen);
        EXPECT_EQ (combo.combo.getBounds(), juce::Rectangle<int> (10, 300, 150, 24));
    }

    // Clearing keeps the face; the next selection on the empty list empties it.
    myScrollableComboTest::Combo combo (style, 3);
    // Id 9 is 7 + 2, the last of the three items, hence the text "Item 2".
    combo.combo.setSelectedId (9, false);
    combo.combo.clearItems();
    EXPECT_EQ (combo.combo.text, "Item 2");
    EXPECT_EQ (combo.combo.popup.list.getSelectedId(), -1);
    // Called for its side effect: with no item selected it overwrites the face's text with an
    // empty one, so reading the selection is not a pure query.
    combo.combo.getSelectedText();
    EXPECT_EQ (combo.combo.text, "");
    // Puts the stale text back so that the next call has something to clear. That call asks for a
    // notification, but an id with no item behind it gives no report.
    combo.combo.text = "Item 2";
    combo.combo.setSelectedId (9, true);
    EXPECT_EQ (combo.combo.text, "");
    EXPECT_TRUE (combo.reports.empty());
}

TEST (MyScrollableCombo, ChoosingARowReportsItAndCloses)
{
    WidgetStyle style;
    myScrollableComboTest::Combo combo (style, 3);
    combo.combo.setSelectedId (8, false);
    testSupport::MouseDriver list (combo.combo.popup.list);

    // The same row is chosen twice to show that a choice is reported even when the selection
    // doesn't change.
    for (int round = 0; round < 2; ++round)
    {
        combo.combo.showPopup();
        list.click ({ 20.0f, 40.0f }); // the second row: 8, selected already
        EXPECT_FALSE (combo.combo.isOpen);
    }

    // Two entries, one per click: selecting 8 with notify false before the loop added none.
    EXPECT_EQ (combo.reports, (std::vector<int> { 8, 8 }));
    EXPECT_EQ (combo.combo.text, "Item 1");
}

TEST (MyScrollableCombo, EscapeClosesAnOpenPopupAndOtherKeysGoOn)
{
    WidgetStyle style;
    myScrollableComboTest::Combo combo (style);
    // 124 is the height expected while open, 24 of face and 100 of popup.
    dropDownWindowFixture::expectOnlyEscapeWhileOpenIsConsumed (combo.combo, 124);
}

TEST (MyScrollableCombo, GainingTheFocusOpensUnderThePointerAndIgnoresTheNextPressBriefly)
{
    struct Case
    {
        const char* name;
        bool mouseOver;
        bool disabled;
        bool openOnFocus;
    };

    // Focus opens the combo if the pointer is over it and it is enabled. Each of the other two
    // cases breaks one of these conditions.
    const std::vector<Case> cases {
        { "pointer over it", true, false, true },
        { "pointer elsewhere", false, false, false },
        { "disabled", true, true, false },
    };

    WidgetStyle style;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        myScrollableComboTest::Combo combo (style);
        auto& widget = combo.combo;
        widget.setDisabled (c.disabled);
        testSupport::MouseDriver mouse (widget);

        // Gives the widget its mouse-over state, which focusGained depends on. It has to come
        // before the focus.
        if (c.mouseOver)
            mouse.enter ({ 20.0f, 10.0f });

        // Called directly, so the test needs neither a window nor real keyboard focus. The flag is
        // set in each case, even when the combo is disabled or stays closed.
        widget.focusGained (juce::Component::focusChangedByMouseClick);
        EXPECT_EQ (widget.isOpen, c.openOnFocus);
        EXPECT_TRUE (widget.justFocused);

        // The press that brought the focus, and focus loss, are ignored.
        mouse.click ({ 20.0f, 10.0f });
        // Without the flag this would close the popup that the focus has just opened.
        widget.focusLost (juce::Component::focusChangedByMouseClick);
        EXPECT_EQ (widget.isOpen, c.openOnFocus);
        EXPECT_TRUE (combo.faceClicks.empty());

        // The flag clears while messages are being dispatched, so the test has to run the loop. It
        // stops here on failure, because the clicks below would still be ignored.
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&widget] { return ! widget.justFocused; }, 30000));

        mouse.click ({ 20.0f, 10.0f });
        // Presses count again: the open combo closes, the closed one opens and the disabled one
        // stays shut without reporting a face click.
        EXPECT_EQ (widget.isOpen, c.disabled ? false : ! c.openOnFocus);
        EXPECT_EQ (combo.faceClicks.size(), c.disabled ? 0u : 1u);

        // With the flag gone, losing the focus closes the popup. The "pointer elsewhere" case is
        // the one that is still open at this point.
        widget.focusLost (juce::Component::focusChangedByMouseClick);
        EXPECT_FALSE (widget.isOpen);
    }
}

TEST (MyScrollableCombo, PaintsItsFaceInTheStatesColoursWhateverTheTheme)
{
    WidgetStyle style;
    const testSupport::ScopedTheme dark ("Dark");
    myScrollableComboTest::Combo combo (style, 3);
    auto& widget = combo.combo;
    widget.setSelectedId (8, false);
    const juce::Colour fill (0xff323e44);

    const auto image = testSupport::renderComponent (widget);
    ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 150, 24));
    EXPECT_EQ (image.getPixelAt (2, 2), fill);

    // The text is centred in (8, 0, 116, 24); the arrow sits right of it.
    auto inkColumns = [] (const juce::Image& im, int from, int to) {
        // Returns the first and last columns in [from, to) holding a pixel that differs from the
        // fill. The end is the last such column itself, not one past it, and both ends are -1 when
        // there is none.
        int first = -1, last = -1;
        for (int px = from; px < to; ++px)
            for (int py = 0; py < 24; ++py)
                if (im.getPixelAt (px, py) != juce::Colour (0xff323e44))
                {
                    if (first < 0)
                        first = px;
                    last = px;
                }
        return juce::Range<int> (first, last);
    };
    const auto ink = inkColumns (image, 8, 124);
    // Also catches a face with no text, for which the start would be -1.
    ASSERT_GE (ink.getStart(), 8);
    // The text box begins at 8 and is 116 wide, so its middle is 8 + 58 = 66; two pixels are
    // allowed for the shape of the glyphs.
    EXPECT_NEAR ((ink.getStart() + ink.getEnd()) / 2, 66, 2);
    EXPECT_GE (inkColumns (image, 124, 150).getStart(), 124);

    const testSupport::ScopedTheme light ("Light");
    EXPECT_TRUE (testSupport::sameImage (image, testSupport::renderComponent (widget)));

    // A long text stays in its box.
    widget.text = "WWWWWWWWWWWWWWWWWWWWWWWW";
    const auto longImage = testSupport::renderComponent (widget);
    const auto longInk = inkColumns (longImage, 0, 124);
    EXPECT_GE (longInk.getStart(), 8);
    EXPECT_LT (longInk.getEnd(), 124);

    // Opened above the face, it draws no face.
    widget.placement = 0;
    widget.showPopup();
    const auto open = testSupport::renderComponent (widget);
    // A point in the top 24 rows, where the resting image had the face.
    EXPECT_EQ (open.getPixelAt (75, 10), juce::Colours::transparentBlack);
}

TEST (MyScrollableComboWindow, AClickOnAnUnfocusedFaceOpensItOnceAndClickingElsewhereClosesIt)
{
    if (! myScrollableComboTest::haveDisplay())
        GTEST_SKIP() << "no display";

    WidgetStyle style;
    myScrollableComboTest::ComboWindow w (style);
    auto& combo = w.combo.combo;
    // The first click must be the one that brings the focus; on a focused combo it would count as
    // a face click and be reported.
    ASSERT_FALSE (combo.hasKeyboardFocus (true));

    ASSERT_TRUE (w.clickAt ({ 60, 30 }));
    EXPECT_TRUE (combo.hasKeyboardFocus (false));
    EXPECT_TRUE (combo.isOpen);
    EXPECT_TRUE (w.combo.faceClicks.empty());

    // Focused: each click toggles and reports the resting bounds.
    ASSERT_TRUE (w.clickAt ({ 60, 30 }));
    EXPECT_FALSE (combo.isOpen);
    ASSERT_TRUE (w.clickAt ({ 60, 30 }));
    EXPECT_TRUE (combo.isOpen);
    const juce::Rectangle<int> resting (20, 20, 150, 24);
    EXPECT_EQ (w.combo.faceClicks, (std::vector<juce::Rectangle<int>> { resting, resting }));

    // Dragging the scroll bar keeps the popup open.
    ASSERT_TRUE (w.pressAt (combo.popup.scrollbar, { 6, 10 }));
    // Released 30 pixels lower than it was pressed, which scrolls the rows up and so makes the
    // offset negative.
    ASSERT_TRUE (w.releaseAt (combo.popup.scrollbar, { 6, 40 }));
    EXPECT_TRUE (combo.isOpen);
    EXPECT_LT (combo.popup.list.scrollOffset, 0);

    // Choosing a row reports and closes.
    const auto chosen = combo.popup.list.items[static_cast<size_t> (combo.popup.list.rowAt (14))].id;
    // The row under y 14 depends on how far the drag scrolled, so its id is looked up before the
    // click rather than fixed. The point is converted from the list's coordinates to the window's.
    ASSERT_TRUE (w.clickAt (w.window.getLocalPoint (&combo.popup.list, juce::Point<int> (40, 14))));
    EXPECT_FALSE (combo.isOpen);
    EXPECT_EQ (w.combo.reports, (std::vector<int> { chosen }));
    // Subtracting the first id, 7, gives the index used in the item's name.
    EXPECT_EQ (combo.text, "Item " + juce::String (chosen - 7));

    // A click elsewhere closes an open popup.
    ASSERT_TRUE (w.clickUntilOpen (combo, { 60, 30 }));
    ASSERT_TRUE (w.clickAt ({ 250, 270 }));
    EXPECT_FALSE (combo.isOpen);
}

TEST (MyScrollableComboWindow, EscapeClosesFullyAndOtherKeysReachTheParent)
{
    if (! myScrollableComboTest::haveDisplay())
        GTEST_SKIP() << "no display";

    WidgetStyle style;
    myScrollableComboTest::ComboWindow w (style);
    w.expectEscapeClosesFullyAndOtherKeysReachTheParent (w.combo.combo, { 60, 30 });
    // The popup must be hidden as well, not just marked as closed by the combo's flag.
    EXPECT_FALSE (w.combo.combo.popup.isVisible());
}
