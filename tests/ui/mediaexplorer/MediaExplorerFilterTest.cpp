/*
 * Drives the filter bar as a user would, with clicks and key presses, and checks the state it
 * holds, the states it reports, which controls show, where they sit and some of the pixels it
 * draws. BarRig plays the part of the bar's owner: it records the reports, counts presses of the
 * details button and sets the bar's size. Tests that work in the detail row call showDetails()
 * first. Typed text reaches the bar's state through posted messages, so typing ends by delivering
 * them. Expected sizes and colours mostly come from the current theme, which the layout and
 * drawing tests fix before building a bar.
 */
#include "ui/mediaexplorer/MediaExplorerFilter.h"

#include "model/KeyCodes.h"
#include "support/ComponentDriver.h"
#include "support/MessageLoop.h"
#include "zetgui/themes/Themes.h"

#include <gtest/gtest.h>

#include <vector>

namespace mediaExplorerFilterTest
{
namespace
{
constexpr int barWidth = 500;

/** A bar with its detail row shown, the way the panel holds it, and a
        record of what it reported.
    */
struct BarRig
{
    // The callbacks capture this, so a rig has to stay where it was built for as long as its bar
    // can report. The bar starts with the height of the top row only.
    explicit BarRig (int width = barWidth)
    {
        bar.onFilterChanged = [this] (MediaExplorerFilterState s) { reported.push_back (s); };
        bar.onDetailsToggled = [this] { ++detailsToggles; };
        bar.setSize (width, MediaExplorerFilter::topRowHeight);
    }

    // Takes two steps, since the click flips the bar's own flag while the height is set from
    // outside. The click is a toggle, so call this once per rig: a second call would hide the row
    // again and still leave the bar tall. It also adds one to detailsToggles.
    void showDetails()
    {
        click (bar.detailsButton);
        bar.setSize (bar.getWidth(), MediaExplorerFilter::heightWithDetails);
    }

    // The point is in the target's own coordinates, so it does not depend on where the bar has
    // placed the control.
    static void click (juce::Component& target)
    {
        testSupport::MouseDriver (target).click (target.getLocalBounds().getCentre().toFloat());
    }

    /** Key presses into a text field, then the change messages the editor posts. */
    static void type (zet::TextField& field, const juce::String& keys)
    {
        for (auto t = keys.getCharPointer(); ! t.isEmpty(); ++t)
        {
            const auto c = *t;
            // A "\b" in the string stands for the backspace key, which lets a table row such as
            // "7\b" type a digit and take it back. Other characters are passed as both key code
            // and text, the text being what the editor inserts.
            const auto press = c == '\b' ? juce::KeyPress (juce::KeyPress::backspaceKey)
                                         : juce::KeyPress ((int) c, juce::ModifierKeys(), c);
            // Handed straight to the editor, so the field needs no keyboard focus, while the text
            // still passes through the editor's normal key handling.
            field.editor.keyPressed (press);
        }

        // Until the posted messages are delivered, the field shows the new text but the bar's
        // state and the reports still lag behind. A test that reads them after typing relies on
        // this step.
        EXPECT_TRUE (testSupport::deliverPosted());
    }

    // Finds the row by its text but selects it by id, because the two numberings drift apart: row
    // 68, for instance, has id 77.
    void pickKey (const juce::String& name)
    {
        for (int i = 0; i < bar.keySelect.list.list.getNumRows(); ++i)
            if (bar.keySelect.list.list.getRow (i)->text == name)
            {
                bar.keySelect.setSelectedId (bar.keySelect.list.list.getRowId (i), true);
                return;
            }

        // Reached only when no row has that text. It marks the test as failed, so a misspelt key
        // does not pass as a pick that changed nothing.
        ADD_FAILURE() << "no key item " << name;
    }

    MediaExplorerFilter bar;
    std::vector<MediaExplorerFilterState> reported;
    int detailsToggles = 0;
};

/** The bar over the list background, as the panel shows it. */
struct Backdrop : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        g.fillAll (zet::Themes::getInstance().theme->getBackgroundColor (3));
    }
};

// The badge sits 4 pixels right of the search field. In a bar 500 wide that is 175 + 150 + 4 =
// 329, so it covers 329 to 344 and the clear button follows at 349, another 4 pixels on.
juce::Rectangle<int> badgeBounds (const MediaExplorerFilter& bar)
{
    return { bar.searchX + bar.searchWidth + 4, 4, 16, 16 };
}

/** Two points inside the badge circle that its digit does not cover. */
std::vector<juce::Point<int>> badgeFillPoints (const MediaExplorerFilter& bar)
{
    // One point lies just under the top edge and one just inside the left edge. For a badge at x
    // 329 they are (337, 6) and (332, 12).
    const auto b = badgeBounds (bar);
    return { { b.getCentreX(), b.getY() + 2 }, { b.getX() + 3, b.getCentreY() } };
}

// Returns int so that counts compare with plain literals without mixing signed and unsigned
// values.
int countOf (const std::vector<MediaExplorerFilterState>& states) { return (int) states.size(); }

int roundedPreferredWidth (zet::Button& button) { return juce::roundToInt (button.getPreferredWidth()); }

// Reads the style for the button's present variant and state from the current theme, so call it
// under the same theme, and with the button in the same state, as when the bar was laid out. The
// vertical margin counts twice, above and below.
int roundedButtonHeight (const zet::Button& button)
{
    const auto& style = zet::Themes::getInstance().theme->getButtonStyle (button.variant, button.getState());
    return juce::roundToInt (style.height + 2.0f * style.marginY);
}

int roundedFieldHeight (const zet::TextField& field)
{
    return juce::roundToInt (zet::Themes::getInstance().theme->getTextFieldStyle (field.variant, field.state).height);
}
} // namespace

TEST (MediaExplorerFilterBar, BuildsItsControls)
{
    BarRig rig;
    auto& bar = rig.bar;

    EXPECT_TRUE (bar.state.isDefault());
    EXPECT_FALSE (bar.detailsVisible);
    EXPECT_FALSE (bar.busy);

    // Child order is checked as well as presence, since in JUCE it decides which component is
    // drawn in front of which.
    const std::vector<juce::Component*> order { &bar.detailsButton, &bar.searchField, &bar.clearButton,
                                                &bar.bpmFromField, &bar.bpmToField, &bar.loopButton,
                                                &bar.oneShotButton, &bar.keySelect };
    // Stops the test on a mismatch, because the loop below indexes the children by this count.
    ASSERT_EQ (bar.getNumChildComponents(), (int) order.size());

    for (int i = 0; i < (int) order.size(); ++i)
    {
        EXPECT_EQ (bar.getChildComponent (i), order[(size_t) i]) << "child " << i;
        // Only the details button and the search field show at first. The clear button waits for
        // an active criterion, the remaining five for the detail row.
        EXPECT_EQ (order[(size_t) i]->isVisible(), i < 2) << "child " << i;
    }

    EXPECT_EQ (bar.detailsButton.variant, 5);
    EXPECT_TRUE (bar.detailsButton.showIcon);
    EXPECT_EQ (bar.detailsButton.icon, 322);
    EXPECT_FALSE (bar.detailsButton.isSelected());
    EXPECT_EQ (bar.detailsButton.getTooltip(), "Show / hide detailed filters");

    EXPECT_EQ (bar.clearButton.variant, 2);
    EXPECT_EQ (bar.clearButton.text, "Clear Filters");
    EXPECT_EQ (bar.clearButton.getTooltip(), "Clear all filters");

    const struct
    {
        zet::TextField& field;
        const char* prompt;
        const char* tooltip;
    } fields[] = { { bar.searchField, "Search...", "Filter by filename or instrument type" },
                   { bar.bpmFromField, "min", "BPM from" },
                   { bar.bpmToField, "max", "BPM to" } };

    for (const auto& f : fields)
    {
        EXPECT_EQ (f.field.variant, 0) << f.prompt;
        EXPECT_EQ (f.field.editor.getTextToShowWhenEmpty(), f.prompt);
        EXPECT_EQ (f.field.editor.getTooltip(), f.tooltip) << f.prompt;
    }

    for (auto* toggle : { &bar.loopButton, &bar.oneShotButton })
    {
        EXPECT_EQ (toggle->variant, 14);
        EXPECT_TRUE (toggle->showIcon);
        EXPECT_EQ (toggle->selectedIcon, 22);
        EXPECT_EQ (toggle->unselectedIcon, 23);
        EXPECT_FALSE (toggle->isSelected());
    }

    EXPECT_EQ (bar.loopButton.text, "Loop");
    EXPECT_EQ (bar.oneShotButton.text, "One-shot");

    EXPECT_EQ (bar.keySelect.getTooltip(), "Filter by key");
    EXPECT_EQ (bar.keySelect.maxPopupHeight, 200.0f);
    EXPECT_EQ (bar.keySelect.selectedId, 0);
    // The blank item is a single space with id 0. It stands for "no key", which the state stores
    // as an empty string.
    EXPECT_EQ (bar.keySelect.text, " ");
}

// One blank row plus 68 keys make 69 rows. Row number and key code agree at the start (row 1, code
// 1) but not at the end (row 68, code 77), so code that needs a key must use the row's id and not
// its position.
TEST (MediaExplorerFilterBar, KeyItemsAreABlankThenTheSixtyEightKeys)
{
    BarRig rig;
    const auto& list = rig.bar.keySelect.list.list;
    ASSERT_EQ (list.getNumRows(), 69);
    EXPECT_EQ (list.getRow (0)->text, " ");
    EXPECT_EQ (list.getRowId (0), 0);

    const auto& codes = KeyCodes::getSelectorOrder();

    // Starts at 1 because row 0 is the blank checked above. The same index serves the selector
    // order, so entry i there belongs to row i here.
    for (int i = 1; i < 69; ++i)
    {
        EXPECT_EQ (list.getRowId (i), codes[(size_t) i]) << "row " << i;
        EXPECT_EQ (list.getRow (i)->text, KeyCodes::getName (codes[(size_t) i])) << "row " << i;
    }

    EXPECT_EQ (list.getRow (1)->text, "C");
    EXPECT_EQ (list.getRowId (1), 1);
    EXPECT_EQ (list.getRow (68)->text, "Bm7");
    EXPECT_EQ (list.getRowId (68), 77);
}

// Clicks the button directly instead of calling showDetails(), so the bar keeps its small height.
// Visibility must follow the click alone, without waiting for a resize.
TEST (MediaExplorerFilterBar, DetailsButtonShowsAndHidesTheDetailRow)
{
    BarRig rig;
    auto& bar = rig.bar;
    const std::vector<juce::Component*> detailControls { &bar.bpmFromField, &bar.bpmToField, &bar.loopButton,
                                                         &bar.oneShotButton, &bar.keySelect };

    // The values are the expected state after each click: shown, hidden, shown again. Three clicks
    // therefore mean three toggles.
    for (const bool shown : { true, false, true })
    {
        BarRig::click (bar.detailsButton);
        EXPECT_EQ (bar.detailsVisible, shown);
        EXPECT_EQ (bar.detailsButton.isSelected(), shown);

        for (auto* control : detailControls)
            EXPECT_EQ (control->isVisible(), shown);
    }

    EXPECT_EQ (rig.detailsToggles, 3);
    EXPECT_EQ (countOf (rig.reported), 0) << "the details button changes no filter";
    EXPECT_TRUE (bar.state.isDefault());
}

// The filter state itself allows both flags at once; it is the bar that keeps them apart. In "LO"
// the second click turns one-shot on and loop off, and in "LOL" the third swaps them back.
// Clicking the active button, as in "LL", leaves neither on.
TEST (MediaExplorerFilterBar, LoopAndOneShotAreNeverOnTogether)
{
    const struct
    {
        const char* clicks; // L loop, O one-shot
        bool loop;
        bool oneShot;
    } cases[] = {
        { "L", true, false },
        { "LL", false, false },
        { "O", false, true },
        { "LO", false, true },
        { "OL", true, false },
        { "LOO", false, false },
        { "OLL", false, false },
        { "LOL", true, false },
    };

    for (const auto& c : cases)
    {
        // A new rig for each case, so no toggle or report is left over from the previous string of
        // clicks.
        BarRig rig;
        rig.showDetails();
        auto& bar = rig.bar;

        for (auto t = juce::CharPointer_ASCII (c.clicks); ! t.isEmpty(); ++t)
            BarRig::click (*t == 'L' ? bar.loopButton : bar.oneShotButton);

        EXPECT_EQ (bar.loopButton.isSelected(), c.loop) << c.clicks;
        EXPECT_EQ (bar.oneShotButton.isSelected(), c.oneShot) << c.clicks;
        EXPECT_EQ (bar.state.loop, c.loop) << c.clicks;
        EXPECT_EQ (bar.state.oneShot, c.oneShot) << c.clicks;
        // One report per click: "LO" must give two, so switching the other button off may not
        // report on its own. It is an ASSERT because back() below needs at least one entry.
        ASSERT_EQ (countOf (rig.reported), (int) strlen (c.clicks)) << c.clicks;
        EXPECT_EQ (rig.reported.back(), bar.state) << c.clicks;
        EXPECT_EQ (bar.clearButton.isVisible(), c.loop || c.oneShot) << c.clicks;
    }
}

// Characters other than digits are dropped one by one and do not end the number, so "a1-b2" gives
// 12 and "9.5" gives 95. A fourth digit is ignored, leading zeros stay in the text though "007"
// means 7, and an emptied field goes back to 0, which is no bound.
TEST (MediaExplorerFilterBar, TempoFieldsTakeThreeDigits)
{
    const struct
    {
        const char* keys;
        const char* text;
        int tempo;
    } cases[] = {
        { "120", "120", 120 },
        { "1234", "123", 123 },
        { "12a", "12", 12 },
        { "a1-b2", "12", 12 },
        { "9.5", "95", 95 },
        { "7\b", "", 0 },
        { "007", "007", 7 },
    };

    // Runs the table for both fields, as each has its own path into the state.
    for (const bool from : { true, false })
        for (const auto& c : cases)
        {
            BarRig rig;
            rig.showDetails();
            auto& field = from ? rig.bar.bpmFromField : rig.bar.bpmToField;
            BarRig::type (field, c.keys);

            EXPECT_EQ (field.getText(), c.text) << c.keys;
            EXPECT_EQ (from ? rig.bar.state.bpmFrom : rig.bar.state.bpmTo, c.tempo) << c.keys;
            // The opposite bound must stay at 0, which would fail if a field wrote to the wrong
            // end of the range.
            EXPECT_EQ (from ? rig.bar.state.bpmTo : rig.bar.state.bpmFrom, 0) << c.keys;
            ASSERT_FALSE (rig.reported.empty()) << c.keys;
            EXPECT_EQ (rig.reported.back(), rig.bar.state) << c.keys;
        }
}

TEST (MediaExplorerFilterBar, SearchAndKeyReachTheState)
{
    BarRig rig;
    rig.showDetails();
    auto& bar = rig.bar;

    BarRig::type (bar.searchField, "kick  Dark");
    // The text is stored as typed, with its double space and capital letter. Splitting it into
    // words and ignoring case is left to the matching.
    EXPECT_EQ (bar.state.searchText, "kick  Dark");
    EXPECT_TRUE (bar.clearButton.isVisible());

    const struct
    {
        const char* item;
        const char* key;
        int active;
    } steps[] = { { "Am", "Am", 2 }, { "C#m7", "C#m7", 2 }, { " ", "", 1 }, { "Bm7", "Bm7", 2 } };

    // The search typed above stays active, so a key makes the count 2. Picking the blank row turns
    // its " " into an empty key and brings the count back to 1, after which another key can be
    // picked.
    for (const auto& step : steps)
    {
        const auto before = countOf (rig.reported);
        rig.pickKey (step.item);
        EXPECT_EQ (bar.state.key, step.key) << step.item;
        EXPECT_EQ (bar.state.countActive(), step.active) << step.item;
        // One pick gives exactly one report, also when it replaces an earlier key or removes it.
        EXPECT_EQ (countOf (rig.reported), before + 1) << step.item;
        EXPECT_EQ (bar.keySelect.text, step.item);
    }
}

TEST (MediaExplorerFilterBar, ClearFiltersRestoresTheDefaultsQuietly)
{
    BarRig rig;
    rig.showDetails();
    auto& bar = rig.bar;

    BarRig::type (bar.searchField, "kick");
    BarRig::type (bar.bpmFromField, "90");
    BarRig::type (bar.bpmToField, "140");
    BarRig::click (bar.oneShotButton);
    rig.pickKey ("Am");
    // Five edits but four criteria: the two tempo fields form one range. The others are the
    // search, one-shot and the key.
    ASSERT_EQ (bar.state.countActive(), 4);
    ASSERT_TRUE (bar.clearButton.isVisible());

    // Drops the reports from the edits above, so that the count below covers only the click on the
    // clear button.
    rig.reported.clear();
    BarRig::click (bar.clearButton);
    // Emptying the fields may post change messages that arrive after the click. They are delivered
    // before counting, so an extra report from them would be caught here.
    EXPECT_TRUE (testSupport::deliverPosted());

    ASSERT_EQ (countOf (rig.reported), 1) << "one report, none from the emptied fields";
    EXPECT_TRUE (rig.reported.front().isDefault());
    EXPECT_TRUE (bar.state.isDefault());
    EXPECT_FALSE (bar.clearButton.isVisible());

    for (auto* field : { &bar.searchField, &bar.bpmFromField, &bar.bpmToField })
        EXPECT_TRUE (field->getText().isEmpty());

    EXPECT_FALSE (bar.loopButton.isSelected());
    EXPECT_FALSE (bar.oneShotButton.isSelected());
    EXPECT_EQ (bar.keySelect.selectedId, 0);
    EXPECT_EQ (bar.keySelect.text, " ");
    EXPECT_TRUE (bar.detailsVisible) << "the detail row stays as it was";
}

TEST (MediaExplorerFilterBar, BusyHidesTheTopRowUntilAnEdit)
{
    BarRig rig;
    rig.showDetails();
    auto& bar = rig.bar;

    // Lists visibility in a fixed order: details button, search field, clear button. The three
    // expected vectors below use the same order.
    const auto topRow = [&bar] { return std::vector<bool> { bar.detailsButton.isVisible(), bar.searchField.isVisible(), bar.clearButton.isVisible() }; };

    const auto noCriterion = std::vector<bool> { true, true, false };
    const auto withCriterion = std::vector<bool> { true, true, true };
    const auto hidden = std::vector<bool> { false, false, false };

    bar.setBusy (true);
    EXPECT_EQ (topRow(), hidden);
    // Leaving the busy state does not simply show the three controls again: the clear button comes
    // back only if a criterion is active.
    bar.setBusy (false);
    EXPECT_EQ (topRow(), noCriterion);

    BarRig::click (bar.loopButton);
    EXPECT_EQ (topRow(), withCriterion);

    bar.setBusy (true);
    EXPECT_TRUE (bar.busy);
    EXPECT_EQ (topRow(), hidden) << "busy hides Clear Filters even with a criterion active";

    // The one-shot button belongs to the detail row, which busy leaves usable. The edit brings the
    // clear button back on its own, while the details button and the search field stay hidden
    // until busy ends.
    BarRig::click (bar.oneShotButton);
    // The extra parentheses around the vector are needed because the macro would otherwise split
    // its arguments at the commas inside the braces.
    EXPECT_EQ (topRow(), (std::vector<bool> { false, false, true })) << "an edit while busy offers Clear Filters again";

    bar.setBusy (false);
    EXPECT_EQ (topRow(), withCriterion);
}

TEST (MediaExplorerFilterBar, LayoutAtTwoWidths)
{
    // Set before the rig is built, because the widths and heights compared below depend on the
    // theme in force.
    const testSupport::ScopedTheme theme ("Light");

    for (const int width : { 500, 100 })
    {
        BarRig rig (width);
        rig.showDetails();
        auto& bar = rig.bar;

        const auto detailsWidth = roundedPreferredWidth (bar.detailsButton);
        ASSERT_GT (detailsWidth, 0);
        // At 500 the search field is centred: (500 - 150) / 2 = 175. At 100 that sum would be -25,
        // so the field starts 10 pixels after the width of the details button instead, and keeps
        // its 150 pixels even though they run past the bar's edge.
        const auto expectedSearchX = width == 500 ? 175 : detailsWidth + 10;
        EXPECT_EQ (bar.searchX, expectedSearchX) << width;
        EXPECT_EQ (bar.searchWidth, 150);

        const auto detailsHeight = roundedButtonHeight (bar.detailsButton);
        // The button ends 4 pixels before the search field but never starts left of 6. In the
        // narrow bar both give the same place: its width + 10, less its width, less 4, is 6.
        EXPECT_EQ (bar.detailsButton.getBounds(),
                   juce::Rectangle<int> (juce::jmax (expectedSearchX - detailsWidth - 4, 6), (24 - detailsHeight) / 2,
                                         detailsWidth, detailsHeight))
            << width;

        const auto fieldHeight = roundedFieldHeight (bar.searchField);
        EXPECT_EQ (bar.searchField.getBounds(), juce::Rectangle<int> (expectedSearchX, (24 - fieldHeight) / 2, 150, fieldHeight))
            << width;

        const auto clearHeight = roundedButtonHeight (bar.clearButton);
        // The offset of 174 is the search field's 150, a gap of 4, the badge's 16 and another gap
        // of 4. The room for the badge is kept even when none is drawn.
        EXPECT_EQ (bar.clearButton.getBounds(),
                   juce::Rectangle<int> (expectedSearchX + 174, (24 - clearHeight) / 2,
                                         roundedPreferredWidth (bar.clearButton), clearHeight))
            << width;

        // Centres a control in the detail row, which starts at y 27 and is 26 high. A control 20
        // high lands at 27 + 3 = 30.
        const auto inRow = [] (int h) { return 27 + (26 - h) / 2; };
        // The x positions in this row are fixed and do not follow the bar's width, so the same
        // numbers hold at 500 and at 100, where the controls further right lie outside the bar.
        EXPECT_EQ (bar.bpmFromField.getBounds(), juce::Rectangle<int> (52, inRow (fieldHeight), 45, fieldHeight));
        EXPECT_EQ (bar.bpmToField.getBounds(), juce::Rectangle<int> (105, inRow (fieldHeight), 45, fieldHeight));

        const auto keyHeight = juce::roundToInt (
            zet::Themes::getInstance().theme->selectStyles.at (bar.keySelect.dropDownVariant).at (0).height);
        // Guards the comparison below: a height of 0 from the theme would make the expected bounds
        // meaningless.
        ASSERT_GT (keyHeight, 0);
        EXPECT_EQ (bar.keySelect.getBounds(), juce::Rectangle<int> (210, inRow (keyHeight), 70, keyHeight));

        for (auto [button, x] : { std::pair<zet::Button*, int> { &bar.loopButton, 310 }, { &bar.oneShotButton, 360 } })
        {
            const auto h = roundedButtonHeight (*button);
            EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (x, inRow (h), roundedPreferredWidth (*button), h))
                << button->text;
        }
    }
}

TEST (MediaExplorerFilterBar, BadgeShowsTheCountInTheAccentColour)
{
    const struct
    {
        const char* theme;
        juce::Colour circle;
    } themes[] = { { "Light", juce::Colour (0xff2289ba) },
                   { "Dark", zet::Themes::getInstance().darkTheme.accentColor } };

    for (const auto& t : themes)
    {
        const testSupport::ScopedTheme scoped (t.theme);
        BarRig rig;
        rig.showDetails();
        auto& bar = rig.bar;

        const auto background = zet::Themes::getInstance().theme->getBackgroundColor (3);
        // Draws the bar anew on each call, so it reflects the state at that moment. Both sample
        // points must be within 2 of the circle colour, so one chance match with the background is
        // not enough.
        const auto badgeShown = [&] {
            const auto image = testSupport::renderComponent (bar, background);
            bool all = true;

            for (const auto p : badgeFillPoints (bar))
                all = all && testSupport::coloursNear (image.getPixelAt (p.x, p.y), t.circle, 2);

            return all;
        };

        EXPECT_FALSE (badgeShown()) << t.theme << ": no criterion, no badge";

        BarRig::type (bar.searchField, "kick");
        BarRig::click (bar.loopButton);
        EXPECT_TRUE (badgeShown()) << t.theme;

        // The digit is drawn in the badge's text colour: some pixel of the circle is near it.
        const auto image = testSupport::renderComponent (bar, background);
        const auto badge = badgeBounds (bar);
        bool digitSeen = false;

        // Looks through the 16 by 16 pixels of the badge and is content with one match. The
        // tolerance of 40 is wide because a small digit is drawn with smoothed edges and may have
        // few pixels in the full text colour.
        for (int y = badge.getY(); y < badge.getBottom(); ++y)
            for (int x = badge.getX(); x < badge.getRight(); ++x)
                digitSeen = digitSeen
                         || testSupport::coloursNear (image.getPixelAt (x, y),
                                                      zet::Themes::getInstance().theme->badgeTextColor, 40);

        EXPECT_TRUE (digitSeen) << t.theme;

        bar.setBusy (true);
        EXPECT_FALSE (badgeShown()) << t.theme << ": hidden while busy";
        bar.setBusy (false);
        EXPECT_TRUE (badgeShown()) << t.theme;

        // The separator under the detail row, textColor at alpha 0x1f over the background.
        const auto separator = image.getPixelAt (barWidth / 2, 53);
        // Row 53 comes right after the detail row, 27 + 26. An alpha of 0x1f is 31 of 255, about
        // 12 percent, so the expected colour is blended over the background instead of being the
        // plain text colour.
        EXPECT_TRUE (testSupport::coloursNear (
            separator, background.overlaidWith (zet::Themes::getInstance().theme->textColor.withAlpha ((juce::uint8) 0x1f)), 2))
            << t.theme << " " << separator.toString();
    }
}

TEST (MediaExplorerFilterBar, ScreenshotsOfTheDetailRowWithBadge)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        const testSupport::ScopedTheme theme (themeName);
        // Declared before the rig, so the bar is destroyed first and detaches from a parent that
        // is still alive. Adding the bar below does not hand over ownership; it stays a member of
        // the rig.
        Backdrop backdrop;
        BarRig rig;
        backdrop.addAndMakeVisible (rig.bar);
        backdrop.setSize (barWidth, MediaExplorerFilter::heightWithDetails);
        rig.showDetails();

        BarRig::type (rig.bar.searchField, "kick dark");
        BarRig::type (rig.bar.bpmFromField, "100");
        BarRig::type (rig.bar.bpmToField, "140");
        BarRig::click (rig.bar.loopButton);
        rig.pickKey ("Am");
        // Search, tempo range, loop and key make four, the number the badge shows in the picture.
        // The check comes first so that a picture is not written from a half-filled bar.
        ASSERT_EQ (rig.bar.state.countActive(), 4);

        // The theme is part of the name, as in "media-filter-light.png", so the second pass does
        // not overwrite the first. The test itself checks only that the image could be written.
        const auto name = "media-filter-" + juce::String (themeName).toLowerCase() + ".png";
        EXPECT_TRUE (testSupport::writeScreenshot (testSupport::renderEnlarged (backdrop, 2), name));
    }
}
} // namespace mediaExplorerFilterTest
