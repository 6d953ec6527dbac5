/*
 * Checks zet::ListFilter, a list with a search field above it, by typing, clicking and rendering.
 * The filter keeps two collections: items holds what the owner added, and the inner list holds
 * rows for the items that contain the query, rebuilt from items by a filter pass. The field's
 * editor posts its changes, so tests that type run the message loop until the change has arrived,
 * while a direct applyFilter call takes effect at once. The selection is kept as an id apart from
 * the rows and so outlasts a pass that hides its row.
 */
#include "zetgui/components/ListFilter.h"
#include "support/ComponentDriver.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <utility>
#include <vector>

namespace listFilterTest
{
namespace
{
/** The filter with its items added as an owner adds them. */
void addItems (zet::ListFilter& filter, const std::vector<std::pair<juce::String, int>>& entries)
{
    // Both places are needed: items is what later queries search, list is what shows now. An entry
    // put only into list would be gone after the next filter pass.
    for (const auto& entry : entries)
    {
        filter.items.push_back (entry);
        filter.list.addItem (entry.first, entry.second);
    }
}

/** The texts of the list's rows, top to bottom. */
std::vector<juce::String> shownTexts (const zet::ListFilter& filter)
{
    std::vector<juce::String> texts;

    for (int i = 0; i < filter.list.list.getNumRows(); ++i)
        texts.push_back (filter.list.list.getRow (i)->text);

    return texts;
}

/** Runs edit on the search field's editor and waits for the change, which
    the editor posts, to reach the filter.
*/
void editAndWait (zet::ListFilter& filter, const std::function<void()>& edit)
{
    auto& field = filter.searchField;
    // A copy of the filter's own handler. The wrapper replaces it below and has to pass the text
    // on, or no filtering would happen during the wait.
    const auto forward = field.onChange;
    bool arrived = false;
    field.onChange = [&arrived, forward] (juce::String text) {
        arrived = true;
        forward (std::move (text));
    };

    // The edit must really change the text. Setting the text that is already there posts no
    // change, and the wait would run to its limit.
    edit();
    const auto delivered = testSupport::runMessageLoopUntil ([&arrived] { return arrived; }, 30000);
    // Put back before the check and also after a failed wait, because the wrapper refers to the
    // local arrived, which is gone once this function returns.
    field.onChange = forward;
    EXPECT_TRUE (delivered) << "the field's change never reached the filter";
}

/** Types into the search field as a keystroke does. */
void type (zet::ListFilter& filter, const juce::String& text)
{
    // The true asks the editor to send its change message; without it the filter would not hear of
    // the new text. The whole text is replaced, so typing "KI" after "S" gives the query "KI".
    editAndWait (filter, [&filter, &text] { filter.searchField.editor.setText (text, true); });
}

// Unfiltered, the ids 1, 2 and 3 are at rows 0, 1 and 2. Two texts differ in the case of their K,
// so a query for "ki" shows whether case is ignored and moves the item with id 3 up to row 1.
struct Drums
{
    Drums()
    {
        filter.setSize (200, 150);
        addItems (filter, { { "Kick", 1 }, { "Snare", 2 }, { "kick 2", 3 } });
    }

    zet::ListFilter filter;
};

using Texts = std::vector<juce::String>;
} // namespace

TEST (ListFilterSearch, TypingNarrowsTheListIgnoringCase)
{
    struct Case
    {
        const char* name;
        juce::String query;
        Texts shown;
    };

    const Case cases[] {
        { "capitals match both kicks, in order", "KI", { "Kick", "kick 2" } },
        { "inside the text", "ck 2", { "kick 2" } },
        { "one letter", "e", { "Snare" } },
        { "no trimming", " ki", {} },
        { "nothing matches", "zzz", {} },
        { "empty shows all", "", { "Kick", "Snare", "kick 2" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Drums drums;
        auto& filter = drums.filter;

        // Start from another query so that every case really changes it.
        type (filter, "S");
        ASSERT_EQ (shownTexts (filter), Texts { "Snare" });

        type (filter, c.query);
        EXPECT_EQ (shownTexts (filter), c.shown);
        EXPECT_EQ (filter.getClearButton().isVisible(), c.query.isNotEmpty());
        // A query removes rows, not items; the full set has to remain for the next query.
        EXPECT_EQ (filter.items.size(), 3u);
    }
}

TEST (ListFilterSearch, ClearingTheFieldRestoresEveryItem)
{
    Drums drums;
    auto& filter = drums.filter;

    type (filter, "KI");
    ASSERT_EQ (shownTexts (filter), (Texts { "Kick", "kick 2" }));

    // Deleting the text through the editor.
    type (filter, "");
    EXPECT_EQ (shownTexts (filter), (Texts { "Kick", "Snare", "kick 2" }));
    EXPECT_FALSE (filter.getClearButton().isVisible());

    // The clear button empties the field without a second filter pass.
    type (filter, "zzz");
    ASSERT_TRUE (shownTexts (filter).empty());
    ASSERT_TRUE (filter.getClearButton().isVisible());

    // Counting starts after the last typed change has been delivered, so what is counted comes
    // from the click alone.
    int changes = 0;
    auto previous = filter.searchField.onChange;
    filter.searchField.onChange = [&changes, previous] (juce::String text) {
        ++changes;
        previous (text);
    };

    testSupport::MouseDriver mouse (filter.getClearButton());
    mouse.click ({ 5.0f, 5.0f });
    // What is checked is that no change arrives: let whatever the click
    // posted be delivered first.
    ASSERT_TRUE (testSupport::deliverPosted());

    // The rows are back although no change reached the handler, so the click refills the list
    // itself.
    EXPECT_EQ (filter.searchField.getText(), "");
    EXPECT_EQ (shownTexts (filter), (Texts { "Kick", "Snare", "kick 2" }));
    EXPECT_FALSE (filter.getClearButton().isVisible());
    EXPECT_EQ (changes, 0);
}

TEST (ListFilterSearch, InsertedTextFiltersLikeAKeystroke)
{
    Drums drums;
    auto& filter = drums.filter;

    editAndWait (filter, [&filter] { filter.searchField.editor.insertTextAtCaret ("k"); });
    EXPECT_EQ (shownTexts (filter), (Texts { "Kick", "kick 2" }));

    // The caret is behind the k, so the field now holds "kx", which no item contains.
    editAndWait (filter, [&filter] { filter.searchField.editor.insertTextAtCaret ("x"); });
    EXPECT_TRUE (shownTexts (filter).empty());
}

TEST (ListFilterSearch, OtherScriptsAndLongTexts)
{
    zet::ListFilter filter;
    filter.setSize (200, 150);
    // The literal is split before the e because a hex escape takes in all hex digits that follow
    // it: \x9fe would be read as one escape.
    const juce::String umlaut (juce::CharPointer_UTF8 ("Gr\xc3\xb6\xc3\x9f"
                                                       "e KICK"));
    const juce::String japanese (juce::CharPointer_UTF8 ("\xe6\x97\xa5\xe6\x9c\xac drum"));
    // 400 * 5 + 3 = 2003 characters, with the only "Long end" in the last eight.
    const auto longText = juce::String::repeatedString ("Long ", 400) + "end";
    addItems (filter, { { umlaut, 1 }, { japanese, 2 }, { longText, 3 }, { {}, 4 } });

    struct Case
    {
        const char* name;
        juce::String query;
        Texts shown;
    };

    // The non-ASCII query is already in lower case, so its match needs no folding beyond ASCII.
    // The item with the empty text can contain only the empty query and appears in that case
    // alone.
    const Case cases[] {
        { "ASCII letters fold beside others", "kick", { umlaut } },
        { "non-ASCII query", juce::String (juce::CharPointer_UTF8 ("\xc3\xb6\xc3\x9f")), { umlaut } },
        { "CJK query", juce::String (juce::CharPointer_UTF8 ("\xe6\x9c\xac")), { japanese } },
        { "end of a long text", "long end", { longText } },
        { "empty query keeps the empty item", "", { umlaut, japanese, longText, {} } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Called directly instead of through the field, so there is no posted change to wait for.
        filter.applyFilter (c.query);
        EXPECT_EQ (shownTexts (filter), c.shown);
    }
}

TEST (ListFilterSearch, NonAsciiLettersFoldUnderAUnicodeLocale)
{
    // JUCE lower-cases through the C library, which folds letters beyond
    // ASCII only under a Unicode character-type locale.
    const juce::String previous (std::setlocale (LC_CTYPE, nullptr));

    if (std::setlocale (LC_CTYPE, "C.UTF-8") == nullptr)
        GTEST_SKIP() << "no C.UTF-8 locale";

    zet::ListFilter filter;
    filter.setSize (200, 150);
    const juce::String upper (juce::CharPointer_UTF8 ("\xc3\x84RGER"));
    const juce::String lower (juce::CharPointer_UTF8 ("\xc3\xa4pfel"));
    addItems (filter, { { upper, 1 }, { "Apfel", 2 }, { lower, 3 } });

    filter.applyFilter (juce::String (juce::CharPointer_UTF8 ("\xc3\xa4")));
    // The rows are read and the locale is put back before the check, so later tests run under the
    // former locale whatever the result. "Apfel" is left out because a plain a does not match the
    // umlaut.
    const auto shown = shownTexts (filter);
    std::setlocale (LC_CTYPE, previous.toRawUTF8());

    EXPECT_EQ (shown, (Texts { upper, lower }));
}

TEST (ListFilterSelection, SelectionSurvivesFiltering)
{
    Drums drums;
    auto& filter = drums.filter;
    // Selection goes by id, not by row: id 3 is at row 2 here, at row 1 under "ki" and at no row
    // under "sn".
    filter.setSelectedId (3);
    EXPECT_EQ (filter.selectedText, "kick 2");
    EXPECT_TRUE (filter.list.list.getRow (2)->isSelected());

    type (filter, "ki");
    ASSERT_EQ (shownTexts (filter), (Texts { "Kick", "kick 2" }));
    EXPECT_FALSE (filter.list.list.getRow (0)->isSelected());
    EXPECT_TRUE (filter.list.list.getRow (1)->isSelected());

    type (filter, "sn");
    ASSERT_EQ (shownTexts (filter), Texts { "Snare" });
    // The selected item is filtered out, so no row is marked. Its id has to stay stored, or the
    // selection could not return once the query is emptied.
    EXPECT_FALSE (filter.list.list.getRow (0)->isSelected());

    type (filter, "");
    EXPECT_TRUE (filter.list.list.getRow (2)->isSelected());
    EXPECT_EQ (filter.selectedId, 3);

    // An id no item has: no text, no row selected.
    filter.setSelectedId (42);
    EXPECT_EQ (filter.selectedId, 42);
    EXPECT_EQ (filter.selectedText, "");

    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE (filter.list.list.getRow (i)->isSelected()) << i;
}

TEST (ListFilterSelection, PickIsStoredAndReported)
{
    Drums drums;
    auto& filter = drums.filter;
    type (filter, "KI");

    std::vector<std::pair<int, juce::String>> picks;
    filter.onChange = [&picks] (int id, juce::String text) { picks.emplace_back (id, text); };

    // Row 1 of the filtered list is "kick 2", and the report must carry its id 3. Looked up by row
    // in the unfiltered items, the pick would wrongly be "Snare" with id 2.
    testSupport::MouseDriver mouse (*filter.list.list.getRow (1));
    mouse.click ({ 20.0f, 8.0f });

    EXPECT_EQ (picks, (std::vector<std::pair<int, juce::String>> { { 3, "kick 2" } }));
    EXPECT_EQ (filter.selectedId, 3);
    EXPECT_EQ (filter.selectedText, "kick 2");
}

TEST (ListFilterSelection, SelectingInALongListScrollsListAndBar)
{
    zet::ListFilter filter;
    filter.setSize (200, 150);

    // Only items is filled here; the pass with an empty query then builds the rows. Each id equals
    // its index, so id 40 is at row 40.
    for (int i = 0; i < 60; ++i)
        filter.items.emplace_back ("Item " + juce::String (i), i);

    filter.applyFilter ({});
    ASSERT_TRUE (filter.list.needsScrolling());

    filter.setSelectedId (40);
    const auto& list = filter.list.list;
    // Rows 0 to 40 are 41 rows, so the first two terms give the lower edge of the selected row.
    // Taking off half the list's height puts that edge in the middle of the view, and the
    // scrollbar has to hold the same offset.
    const auto expected = 41.0f * list.getRowHeight() + list.getPadding() - static_cast<float> (list.getHeight()) * 0.5f;
    EXPECT_FLOAT_EQ (list.scrollOffset, expected);
    EXPECT_FLOAT_EQ (filter.list.scrollbar.scrollOffset, expected);

    // Rebuilt by a query, the list scrolls to the selection again.
    filter.applyFilter ("Item 4");
    // "Item 4" and "Item 40" to "Item 49" match, 11 rows, with the selected "Item 40" second.
    ASSERT_EQ (list.getNumRows(), 11);
    EXPECT_TRUE (list.getRow (1)->isSelected());
}

TEST (ListFilterLayout, SearchRowAndListPlaces)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        SCOPED_TRACE (themeName);
        testSupport::ScopedTheme theme (themeName);

        zet::ListFilter filter;
        filter.setSize (200, 150);

        // Margin 2.55, gap 1.7, a search row 21.25 high: squares of 21.25 at
        // both ends of the row, the list below.
        EXPECT_FLOAT_EQ (filter.getSearchRowHeight(), 21.25f);
        // Positions and sizes are rounded separately. The field starts at 2.55 + 21.25 = 23.8, so
        // 24, and is 200 - 2 * 23.8 = 152.4 wide, so 152. The list starts at 23.8 + 1.7 = 25.5, so
        // 26, and is 200 - 5.1 = 194.9 wide, so 195.
        EXPECT_EQ (filter.searchField.getBounds(), juce::Rectangle<int> (24, 3, 152, 21));
        EXPECT_EQ (filter.getClearButton().getBounds(), juce::Rectangle<int> (176, 3, 21, 21));
        EXPECT_EQ (filter.list.getBounds(), juce::Rectangle<int> (3, 26, 195, 122));

        const auto icon = filter.getSearchIconPath().getBounds();
        EXPECT_FALSE (icon.isEmpty());
        // The icon's box is the left square inset by 3.4 on each side: 2.55 + 3.4 = 5.95 and 21.25
        // - 6.8 = 14.45. The extra 0.01 allows for float rounding.
        EXPECT_TRUE (juce::Rectangle<float> (5.95f, 5.95f, 14.45f, 14.45f).expanded (0.01f).contains (icon));
        EXPECT_TRUE (filter.list.variant == 2);
        EXPECT_EQ (filter.getClearButton().icon, 30);
    }
}

TEST (ListFilterLook, PromptInTheFieldStyleSpareColour)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        SCOPED_TRACE (themeName);
        testSupport::ScopedTheme theme (themeName);
        auto& current = *zet::Themes::getInstance().theme;

        Drums drums;
        auto& filter = drums.filter;
        const auto& field = current.getTextFieldStyle (1, 0);
        EXPECT_EQ (filter.searchField.editor.getTextToShowWhenEmpty(), "Search...");

        // Inside the field, away from the search row's anti-aliased edges.
        const auto band = filter.searchField.getBounds().reduced (0, 3);
        const auto promptPixels = [&] (const juce::Image& image) {
            int count = 0;

            for (int y = band.getY(); y < band.getBottom(); ++y)
                for (int x = band.getX(); x < band.getRight(); ++x)
                    if (testSupport::coloursNear (image.getPixelAt (x, y), field.spareColor, 12))
                        ++count;

            return count;
        };

        const auto shown = promptPixels (testSupport::renderComponent (filter, juce::Colours::magenta));
        EXPECT_GT (shown, 30);

        // Typing hides it.
        type (filter, "k");
        // The limit is a quarter of the earlier count rather than zero, since smoothed edges of
        // the typed letter can come near the prompt's colour.
        EXPECT_LT (promptPixels (testSupport::renderComponent (filter, juce::Colours::magenta)), shown / 4);
    }
}

TEST (ListFilterLook, SearchRowAndIconInTheStyleColours)
{
    // A variant no theme defines, so that the colours can be told apart.
    constexpr int scratchVariant = 7;

    for (const auto* themeName : { "Light", "Dark" })
    {
        SCOPED_TRACE (themeName);
        testSupport::ScopedTheme theme (themeName);
        // A reference into the theme's own record, so the colours are written there. That has to
        // happen before the filter is built with this variant. The record is first reset to
        // defaults, so only the two colours differ from them.
        auto& style = zet::Themes::getInstance().theme->getListFilterStyle (scratchVariant);
        style = zet::Theme::ListFilterStyle();
        style.searchFieldColor = juce::Colour (0xff0000ff);
        style.searchIconColor = juce::Colour (0xffff0000);

        zet::ListFilter filter (scratchVariant);
        filter.setSize (200, 150);
        const auto image = testSupport::renderComponent (filter, juce::Colours::black);

        // The icon, red, only in the left square of the search row.
        const auto square = juce::Rectangle<int> (3, 3, 21, 21);
        int inside = 0;
        int outside = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = image.getPixelAt (x, y);

                // The icon is red on blue, so a pixel counts when red clearly dominates: an even
                // mix, about (128, 0, 128), is left out, and so are the black surroundings.
                if (c.getRed() > 150 && c.getBlue() < 120 && c.getGreen() < 120)
                    ++(square.contains (x, y) ? inside : outside);
            }

        EXPECT_GT (inside, 15);
        EXPECT_EQ (outside, 0);

        // The search row's background beside the icon and at the row's right.
        for (const auto& p : { juce::Point<int> (12, 22), juce::Point<int> (150, 4) })
            EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (p.x, p.y), style.searchFieldColor, 3))
                << p.toString() << ": " << image.getPixelAt (p.x, p.y).toDisplayString (true);
    }
}

TEST (ListFilterItems, ItemAddedDuringAQueryShowsOnlyWhenItMatches)
{
    Drums drums;
    auto& filter = drums.filter;
    type (filter, "ki");

    // The owner's rule: keep every item, show it when the query is in it.
    const auto add = [&filter] (const juce::String& text, int id) {
        // Kept whether or not it matches: "Hat" gets no row under "ki", but it is in items and so
        // appears, in the order of adding, when the query is emptied. "KIT" matches in lower case
        // and is appended at once.
        filter.items.emplace_back (text, id);
        const auto query = filter.searchField.getText().toLowerCase();

        if (query.isEmpty() || text.toLowerCase().contains (query))
            filter.list.addItem (text, id);
    };

    add ("Hat", 4);
    add ("KIT", 5);
    EXPECT_EQ (shownTexts (filter), (Texts { "Kick", "kick 2", "KIT" }));

    type (filter, "");
    EXPECT_EQ (shownTexts (filter), (Texts { "Kick", "Snare", "kick 2", "Hat", "KIT" }));
}

} // namespace listFilterTest
