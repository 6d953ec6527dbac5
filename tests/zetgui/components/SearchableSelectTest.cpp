/*
 * Drives a searchable select through simulated clicks and typing, and checks its filtering, popup
 * size, selection and reports. The fixture places the select in a popup host, opens it with a
 * click and types through the message loop, because the search field reports changes
 * asynchronously. A pick comes back through onChange, which stores it with the overlay's
 * visibility, so a test can tell afterwards whether the popup had already closed. The last test
 * needs no host: it fills two selects, one laid out per item and one laid out once, and compares
 * them.
 */
#include "zetgui/components/SearchableSelect.h"

#include "support/ComponentDriver.h"
#include "support/MessageLoop.h"
#include "support/PopupHost.h"

#include <gtest/gtest.h>

#include <vector>

namespace searchableSelectTest
{
namespace
{
struct Pick
{
    // The visibility is sampled inside the callback, since a look after the click could not tell
    // whether closing came before or after the report.
    int id;
    juce::String text;
    bool overlayVisible;
};

/** A searchable select in the host's editor with Kick, Snare and kick 2
    (ids 1 to 3), recording every onChange with the overlay's visibility at
    that moment.
*/
struct Fixture
{
    Fixture()
    {
        host.add (select, { 40, 50, 170, 21 });
        select.addItem ("Kick", 1);
        select.addItem ("Snare", 2);
        select.addItem ("kick 2", 3);

        // The lambda captures this, so a fixture has to stay where it was built; the tests hold it
        // as a local and do not copy it.
        select.onChange = [this] (int id, juce::String text) {
            picks.push_back ({ id, text, host.overlay().isVisible() });
        };
    }

    void open() { testSupport::MouseDriver (select).click ({ 10.0f, 10.0f }); }

    /** Types into the search field as a keystroke does: the editor reports
        the change through the message loop.
    */
    void type (const juce::String& query)
    {
        // The field's handler is wrapped rather than replaced: the wrapper notes the arrival and
        // then forwards the text, so the select still hears the query.
        auto& field = select.filter.searchField;
        bool arrived = false;
        auto forward = field.onChange;
        field.onChange = [&arrived, forward] (const juce::String& t) {
            arrived = true;
            if (forward)
                forward (t);
        };

        field.editor.setText (query, true);
        const auto delivered = testSupport::runMessageLoopUntil ([&arrived] { return arrived; });
        // Restored before the assertion, which returns from here on failure. The wrapper refers to
        // the local flag and must not stay installed once this call ends. A failed assertion ends
        // this helper, not the test that called it.
        field.onChange = forward;
        ASSERT_TRUE (delivered);
    }

    std::vector<juce::String> shownTexts() const
    {
        std::vector<juce::String> texts;
        const auto& list = select.filter.list.list;
        for (int i = 0; i < list.getNumRows(); ++i)
            texts.push_back (list.getRow (i)->text);
        return texts;
    }

    // Declared before the select and therefore destroyed after it, so the select leaves a host
    // that still exists.
    testSupport::PopupHost host;
    zet::SearchableSelect select;
    std::vector<Pick> picks;
};

using Texts = std::vector<juce::String>;
} // namespace
} // namespace searchableSelectTest

TEST (SearchableSelect, OpensUnfilteredWithThePromptAndFollowsTyping)
{
    searchableSelectTest::Fixture f;
    f.open();
    ASSERT_TRUE (f.select.isPopupOpen());
    EXPECT_EQ (f.select.getDropDownState(), 1);
    EXPECT_FALSE (f.select.filter.searchField.editor.hasKeyboardFocus (true));

    // Matching ignores case: "KI" finds both "Kick" and "kick 2", which stay in the order they
    // were added, while "Snare" drops out.
    f.type ("KI");
    EXPECT_EQ (f.shownTexts(), (searchableSelectTest::Texts { "Kick", "kick 2" }));

    // An item added while a query is typed shows only when it matches.
    f.select.addItem ("Clap", 4);
    f.select.addItem ("Kit tom", 5);
    EXPECT_EQ (f.shownTexts(), (searchableSelectTest::Texts { "Kick", "kick 2", "Kit tom" }));

    // Closed by a press outside, then reopened: the whole list, an empty
    // field with its prompt.
    testSupport::MouseDriver (f.host.overlay()).click ({ 500.0f, 600.0f });
    EXPECT_EQ (f.select.getDropDownState(), 0);
    f.open();
    EXPECT_TRUE (f.select.filter.searchField.getText().isEmpty());
    EXPECT_EQ (f.select.filter.searchField.editor.getTextToShowWhenEmpty(), "Search...");
    // The two items added under the query appear here in insertion order, so "Clap" was kept
    // although the filter hid it.
    EXPECT_EQ (f.shownTexts(), (searchableSelectTest::Texts { "Kick", "Snare", "kick 2", "Clap", "Kit tom" }));
    EXPECT_FALSE (f.select.filter.getClearButton().isVisible());
    // Filtering, adding items and closing by an outside press must not count as picks.
    EXPECT_TRUE (f.picks.empty());
}

TEST (SearchableSelect, APickAfterASearchClosesThePopupBeforeReportingItOnce)
{
    searchableSelectTest::Fixture f;
    f.open();
    // The query matches inside a text, not just at its start: "ck 2" is found in "kick 2" but not
    // in "Kick".
    f.type ("ck 2");
    ASSERT_EQ (f.shownTexts(), (searchableSelectTest::Texts { "kick 2" }));

    // Row 0 is an index into the filtered list. The item there is the third one added, so the pick
    // has to report id 3, not an id worked out from the row.
    testSupport::MouseDriver (*f.select.filter.list.list.getRow (0)).click ({ 5.0f, 5.0f });

    ASSERT_EQ (f.picks.size(), 1u);
    EXPECT_EQ (f.picks[0].id, 3);
    EXPECT_EQ (f.picks[0].text, "kick 2");
    EXPECT_FALSE (f.picks[0].overlayVisible);
    EXPECT_EQ (f.select.selectedId, 3);
    EXPECT_EQ (f.select.text, "kick 2");
    EXPECT_EQ (f.select.getDropDownState(), 0);

    // The selection survives the reopening's rebuild.
    f.open();
    // Reopening drops the query, so the picked item moves from row 0 of the filtered list to row 2
    // of the whole one and must be selected there.
    EXPECT_TRUE (f.select.filter.list.list.getRow (2)->isSelected());
}

TEST (SearchableSelect, SetSelectedIdIsSilent)
{
    struct Case
    {
        const char* what;
        int id;
        juce::String text;
    };

    // An unknown id is stored as given but empties the text, whereas the plain Select keeps the
    // text it showed.
    const Case cases[] {
        { "a known id", 2, "Snare" },
        { "an id no item has", 42, "" },
    };

    for (const auto& c : cases)
    {
        searchableSelectTest::Fixture f;
        // Choosing "Kick" first gives the unknown id something to clear; otherwise an empty text
        // would prove nothing.
        f.select.setSelectedId (1);
        f.select.setSelectedId (c.id);
        EXPECT_EQ (f.select.selectedId, c.id) << c.what;
        EXPECT_EQ (f.select.text, c.text) << c.what;
        EXPECT_TRUE (f.picks.empty()) << c.what;
        EXPECT_FALSE (f.host.overlay().isVisible()) << c.what;
    }
}

TEST (SearchableSelect, PopupSizeHoldsTheSearchRowAndTheItems)
{
    testSupport::ScopedTheme light ("Light");

    struct Case
    {
        const char* what;
        int extraItems;
        int fieldWidth;
        bool expectOwnWidth;
        bool expectCapped;
    };

    // The popup takes the field's width when that is the larger and the natural width when the
    // field is too narrow. With 40 extra items the list has 43 rows and the height stops at 200.
    const Case cases[] {
        { "three items, a wide field", 0, 300, true, false },
        { "three items, a narrow field", 0, 30, false, false },
        { "many items", 40, 170, true, true },
    };

    for (const auto& c : cases)
    {
        searchableSelectTest::Fixture f;
        f.select.setSize (c.fieldWidth, 21);
        // Ids from 10 upwards keep clear of the fixture's ids 1 to 3.
        for (int i = 0; i < c.extraItems; ++i)
            f.select.addItem ("Tom " + juce::String (i), 10 + i);

        f.open();
        ASSERT_TRUE (f.select.isPopupOpen()) << c.what;

        const auto& filter = f.select.filter;
        const auto& listStyle = filter.list.getStyle();
        const auto& filterStyle = filter.getStyle();
        // The list's padding and the filter's margin count on both sides, the scrollbar and its
        // gap once. The narrow case checks this sum although its scrollbar is hidden.
        const auto naturalWidth = filter.list.list.getContentWidth() + 2.0f * listStyle.padding + listStyle.scrollbarGap
                                + filter.list.getScrollbarThickness() + 2.0f * filterStyle.margin;
        const auto naturalHeight = 2.0f * filterStyle.margin + filter.getSearchRowHeight() + filterStyle.searchGap
                                 + filter.list.list.getContentHeight() + 2.0f * listStyle.padding;

        const auto popup = f.host.overlay().getContentRectangle();
        EXPECT_EQ (popup.getWidth(), c.expectOwnWidth ? (float) c.fieldWidth : naturalWidth) << c.what;
        EXPECT_EQ (popup.getHeight(), c.expectCapped ? 200.0f : naturalHeight) << c.what;
        EXPECT_EQ (filter.list.scrollbar.isVisible(), c.expectCapped) << c.what;
    }
}

// Filling a long list without laying out each item, then once, gives the rows,
// the list and the popup exactly what laying out each item gives.
TEST (SearchableSelect, ItemsLaidOutOnceMatchItemsLaidOutOneByOne)
{
    testSupport::ScopedTheme light ("Light");

    for (const int count : { 1, 5, 61 })
    {
        SCOPED_TRACE (count);
        zet::SearchableSelect eachTime, once;

        for (auto* select : { &eachTime, &once })
            select->setBounds (0, 0, 170, 21);

        for (int i = 0; i < count; ++i)
        {
            // The texts vary in width without growing steadily, so the widest row is not simply
            // the last one. Item 8 gives 56 % 13 = 4 and eight w's, item 9 gives 63 % 13 = 11 and
            // none.
            const auto text = "Instrument " + juce::String (i * 7 % 13) + juce::String::repeatedString ("w", i % 9);
            eachTime.addItem (text, i);
            once.addItem (text, i, false);
        }

        // Needed after adding with false, which leaves the layout to this call.
        once.layOutItems();

        const auto& a = eachTime.filter.list;
        const auto& b = once.filter.list;
        ASSERT_EQ (a.list.getNumRows(), count);
        ASSERT_EQ (b.list.getNumRows(), count);
        EXPECT_EQ (a.list.getContentWidth(), b.list.getContentWidth());
        EXPECT_EQ (a.list.getContentHeight(), b.list.getContentHeight());
        EXPECT_EQ (a.list.getBounds(), b.list.getBounds());
        EXPECT_EQ (a.scrollbar.isVisible(), b.scrollbar.isVisible());

        for (int row = 0; row < count; ++row)
        {
            // Without this check, two rows that were both left unplaced would compare as equal.
            EXPECT_FALSE (b.list.getRow (row)->getBounds().isEmpty()) << row;
            EXPECT_EQ (a.list.getRow (row)->getBounds(), b.list.getRow (row)->getBounds()) << row;
            EXPECT_EQ (a.list.getRowId (row), b.list.getRowId (row)) << row;
        }
    }
}
