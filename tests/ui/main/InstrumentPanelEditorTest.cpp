// Also writes instrument-panel-light.png and instrument-panel-dark.png beside
// the test executable, for a person to look at.

#include "ui/main/InstrumentPanelEditor.h"

#include "model/Context.h"
#include "model/Identifiers.h"
#include "processor/TsAudioProcessor.h"
#include "support/ComponentDriver.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace instrumentPanelEditorTest
{
namespace
{
namespace ids = projectIdentifiers;

/** A processor, its instrument panel at 700 × 400 and a recorder on the
    Launchpad bus (kind, index, velocity, sample offset of each event).
*/
struct Panel
{
    // The recorder is subscribed in the body, when the processor, the panel and the event list all
    // exist.
    Panel()
    {
        panel.setSize (panel.panelWidth, panel.panelHeight);
        launchpadId = processor.getContext().launchpadEvents.subscribe ([this] (LaunchpadEvent& e) {
            events.push_back ({ e.type, e.index, (int) e.velocity, e.sampleOffset });
        });
    }

    // The callback writes to the event list, which is destroyed before the processor and its bus,
    // so it has to be gone before the members are.
    ~Panel() { processor.getContext().launchpadEvents.unsubscribe (launchpadId); }

    // A reference to the tree in the processor's context, so a test can prepare a value for the
    // panel and read back what the panel wrote.
    juce::ValueTree& settings() { return processor.getContext().settings; }

    /** A press on the item of the panel selector's list with this id, the popup opened first. */
    void choosePanel (int id)
    {
        auto& selector = panel.panelSelector;
        selector.showPopup();
        const auto& list = selector.list;
        // Rows are found by id, not by position: id 4 sits in row 2 because no item has id 3.
        int row = -1;

        for (size_t i = 0; i < list.items.size(); ++i)
            if (list.items[i].id == id)
                row = (int) i;

        // Ends the helper before a press at a row that does not exist. It returns from the helper
        // only; the calling test goes on, marked as failed.
        ASSERT_NE (row, -1) << id;
        const auto rowHeight = panel.widgetStyle.combo.list.rowHeight;
        testSupport::MouseDriver mouse (selector.list);
        // Aims at the middle of the row: with a row height of 20, row 2 is pressed at y = 50.
        mouse.click ({ 10.0f, (float) (row * rowHeight + rowHeight / 2) });
    }

    /** A press on the cell of a grid selector with this id, the popup opened first. */
    void chooseCell (MyGridCombo& selector, int id)
    {
        selector.showPopup();
        const auto& grid = selector.grid;
        // Stays -1 if no cell has the id, and the assertion below then ends the helper before the
        // press.
        int index = -1;

        for (size_t i = 0; i < grid.items.size(); ++i)
            if (grid.items[i].id == id)
                index = (int) i;

        ASSERT_NE (index, -1) << id;
        const auto pad = (int) panel.widgetStyle.comboGrid.grid.padding;
        const auto rowHeight = panel.widgetStyle.comboGrid.grid.rowHeight;
        const auto cellWidth = grid.width / grid.columns;
        testSupport::MouseDriver mouse (selector.grid);
        // Cells are filled row by row, so the remainder gives the column and the quotient the row:
        // in three columns, index 5 is column 2 of row 1. The press lands near the middle of the
        // cell, which leaves room for the fractions lost in the whole-number divisions.
        mouse.click ({ (float) (pad + (index % grid.columns) * cellWidth + cellWidth / 2),
                       (float) (pad + (index / grid.columns) * rowHeight + rowHeight / 2) });
    }

    // Comes before the panel, which is built from it and must be destroyed first.
    TsAudioProcessor processor;
    InstrumentPanelEditor panel { processor };
    std::vector<std::array<int, 4>> events;
    int launchpadId = -1;
};

/** The panel's own painting (no children) into an image of its size. */
juce::Image paintPanelOnly (InstrumentPanelEditor& panel)
{
    // The software image type is the one expectedPanelPaint uses too, so both pictures come from
    // the same renderer and can be compared pixel by pixel.
    juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    panel.paint (g);
    return image;
}

/** What the panel must paint, drawn here from its layout: the window
    background, the caption for this id and the two labels.
*/
juce::Image expectedPanelPaint (juce::Colour background, const juce::String& idText)
{
    // The size and all positions below are written out rather than read from the panel, so moving
    // something in its paint has to be repeated here.
    juce::Image image (juce::Image::ARGB, 700, 400, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (background);
    g.setColour (juce::Colours::white);
    g.setFont (15.0f);
    // Centred on one line in a band 60 pixels high that starts at y = 30.
    g.drawFittedText ("Hello instrument panel ID: " + idText, 0, 30, 700, 60, juce::Justification::centred, 1);
    // Only the font changes for the labels; the white set for the caption still applies.
    g.setFont (12.0f);
    g.drawText ("CHANNEL:", 170, 6, 60, 30, juce::Justification::topLeft, true);
    g.drawText ("GROUP:", 300, 6, 60, 30, juce::Justification::topLeft, true);
    return image;
}

using Items = std::vector<std::pair<juce::String, int>>;

// A template because the panel selector keeps its items in a list and the other two keep theirs in
// a grid. It needs only a text and an id in each item, and the pairs it returns can be compared
// with a plain equality check.
template <typename ItemList>
Items itemsOf (const ItemList& items)
{
    Items result;

    for (const auto& item : items)
        result.push_back ({ item.text, item.id });

    return result;
}
} // namespace
} // namespace instrumentPanelEditorTest

//==============================================================================
TEST (InstrumentPanel, SelectorsHoldTheirItemsAndIds)
{
    instrumentPanelEditorTest::Panel fixture;
    auto& panel = fixture.panel;

    const instrumentPanelEditorTest::Items panelItems { { "Controller Panel", 1 }, { "Instruent Panel", 2 }, { "Dev Panel", 4 } };
    instrumentPanelEditorTest::Items channelItems, groupItems;

    // A channel's id is its number, 1 to 16, so a chosen id can be stored as it stands.
    for (int i = 1; i <= 16; ++i)
        channelItems.push_back ({ juce::String (i), i });

    for (int i = 1; i <= 8; ++i)
        groupItems.push_back ({ juce::String (i), i });

    // The last of the nine items. Its id 99 is not what gets stored: choosing it writes group 0.
    groupItems.push_back ({ "All", 99 });

    EXPECT_EQ (instrumentPanelEditorTest::itemsOf (panel.panelSelector.list.items), panelItems);
    EXPECT_EQ (instrumentPanelEditorTest::itemsOf (panel.channelSelector.grid.items), channelItems);
    EXPECT_EQ (instrumentPanelEditorTest::itemsOf (panel.groupSelector.grid.items), groupItems);
    EXPECT_EQ (panel.channelSelector.grid.count, 16);
    EXPECT_EQ (panel.groupSelector.grid.count, 9);
}

TEST (InstrumentPanel, SelectorsSitWhereThePanelPlacesThem)
{
    instrumentPanelEditorTest::Panel fixture;
    auto& panel = fixture.panel;
    const auto& style = panel.widgetStyle;

    EXPECT_EQ (panel.panelWidth, 700);
    EXPECT_EQ (panel.panelHeight, 400);
    EXPECT_TRUE (panel.getWantsKeyboardFocus());

    struct Case
    {
        const char* name;
        // Held by reference to the common base class, so that the list selector and the two grid
        // selectors fit into one table.
        MyDropDownBase& selector;
        juce::Rectangle<int> bounds;
    };

    const Case cases[] = {
        { "panel", panel.panelSelector, { 10, 10, 150, style.combo.face.height } },
        { "channel", panel.channelSelector, { 230, 10, 60, style.comboGrid.face.height } },
        { "group", panel.groupSelector, { 345, 10, 60, style.comboGrid.face.height } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.selector.getParentComponent(), &panel);
        EXPECT_TRUE (c.selector.isVisible());
        // Position and width are fixed numbers, while the height follows the widget style and may
        // change with it.
        EXPECT_EQ (c.selector.getBounds(), c.bounds);
        // The bounds above are those of the closed face; an open popup can move the component, as
        // the group selector shows below.
        EXPECT_FALSE (c.selector.isOpen);
    }

    // The channels in two columns over the face's width; the groups in three
    // over 90 pixels, opening 15 pixels left of the face.
    const auto pad = style.comboGrid.grid.padding;
    EXPECT_EQ (panel.channelSelector.grid.columns, 2);
    // The padding is taken off both sides and the rest is shared out, cut to whole pixels. A
    // padding of 4 would give (60 - 8) / 2 = 26. Sixteen channels in two columns make 8 rows.
    EXPECT_EQ (panel.channelSelector.grid.cellWidth, (int) ((60.0f - 2.0f * pad) / 2.0f));
    EXPECT_EQ (panel.channelSelector.grid.rows, 8);
    EXPECT_EQ (panel.channelSelector.popupXOffset, 0);
    EXPECT_EQ (panel.groupSelector.grid.columns, 3);
    // Worked out from the popup's 90 pixels, not the face's 60: a padding of 4 would give 82 / 3,
    // cut to 27. Nine items in three columns make 3 rows.
    EXPECT_EQ (panel.groupSelector.grid.cellWidth, (int) ((90.0f - 2.0f * pad) / 3.0f));
    EXPECT_EQ (panel.groupSelector.grid.rows, 3);
    EXPECT_EQ (panel.groupSelector.popupXOffset, 15);

    panel.groupSelector.showPopup();
    // Opening moves the whole component to x = 330, so closing must put the face back at 345 with
    // its old size.
    EXPECT_EQ (panel.groupSelector.getX(), 345 - 15);
    panel.groupSelector.hidePopup();
    EXPECT_EQ (panel.groupSelector.getBounds(), juce::Rectangle<int> (345, 10, 60, style.comboGrid.face.height));
}

TEST (InstrumentPanel, ChoosingAPanelWritesItsTypeAndRefreshesTheLaunchpad)
{
    // Each choice in turn: the stored "panelType" after it. Every choice,
    // the current type's again included, sends one refresh (kind 16).
    const struct
    {
        int id;
        // The value expected in the settings after the choice; for the panel selector it equals
        // the id.
        int stored;
    } choices[] = { { 2, 2 }, { 2, 2 }, { 4, 4 }, { 1, 1 }, { 1, 1 } };

    instrumentPanelEditorTest::Panel fixture;
    auto& settings = fixture.settings();
    // Written before the counter listens, so it is not counted, and it makes the first choice of 2
    // one that changes nothing.
    settings.setProperty (instrumentPanelEditorTest::ids::panelType, 2, nullptr);
    int writes = 0;

    // Counts the changes of the panel type alone, so other properties written by a choice do not
    // disturb the result. A ValueTree calls its listeners only when a value really changes.
    struct Counter : juce::ValueTree::Listener
    {
        // A local class cannot use the test's local variables directly, so the counter is handed
        // in by reference.
        explicit Counter (int& n) : count (n) {}
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& key) override
        {
            if (key == instrumentPanelEditorTest::ids::panelType)
                ++count;
        }
        int& count;
    } counter (writes);

    settings.addListener (&counter);
    size_t sent = 0;
    int previous = 2;

    for (const auto& choice : choices)
    {
        SCOPED_TRACE (choice.id);
        const auto writesBefore = writes;
        fixture.choosePanel (choice.id);
        EXPECT_EQ ((int) settings[instrumentPanelEditorTest::ids::panelType], choice.stored);
        // Starting from 2, the choices 2, 2, 4, 1, 1 give 0, 0, 1, 1 and 0 notifications.
        EXPECT_EQ (writes - writesBefore, choice.stored == previous ? 0 : 1) << "an unchanged value notifies nobody";
        previous = choice.stored;

        ++sent;
        // Stops the test if the count is wrong, so that back() below is not called on an empty
        // list.
        ASSERT_EQ (fixture.events.size(), sent);
        EXPECT_EQ (fixture.events.back(), (std::array<int, 4> { 16, 0, 0, 0 }));
        EXPECT_EQ (fixture.panel.panelSelector.text, choice.id == 1 ? "Controller Panel" : choice.id == 2 ? "Instruent Panel"
                                                                                                          : "Dev Panel");
    }

    // The counter is destroyed before the fixture, so the tree must let go of it while both exist.
    settings.removeListener (&counter);
}

TEST (InstrumentPanel, ChoosingAChannelOrAGroupWritesIt)
{
    instrumentPanelEditorTest::Panel fixture;
    auto& panel = fixture.panel;
    auto& settings = fixture.settings();

    struct Case
    {
        const char* name;
        bool group;
        int id;
        // Refers to an identifier of the shared namespace, which outlives the table.
        const juce::Identifier& key;
        // Equal to the id except for "All", where id 99 is stored as 0.
        int stored;
        const char* shown;
    };

    const Case cases[] = {
        { "channel 16", false, 16, instrumentPanelEditorTest::ids::channelNo, 16, "16" },
        { "channel 2", false, 2, instrumentPanelEditorTest::ids::channelNo, 2, "2" },
        { "channel 1", false, 1, instrumentPanelEditorTest::ids::channelNo, 1, "1" },
        { "group 3", true, 3, instrumentPanelEditorTest::ids::groupNo, 3, "3" },
        { "all groups", true, 99, instrumentPanelEditorTest::ids::groupNo, 0, "All" },
        { "group 8", true, 8, instrumentPanelEditorTest::ids::groupNo, 8, "8" },
        { "group 1", true, 1, instrumentPanelEditorTest::ids::groupNo, 1, "1" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& selector = c.group ? panel.groupSelector : panel.channelSelector;
        // No case stores -5, so the check below passes only if the choice itself wrote the value,
        // even where the result equals what was there before.
        settings.setProperty (c.key, -5, nullptr);
        fixture.chooseCell (selector, c.id);
        EXPECT_EQ ((int) settings[c.key], c.stored);
        EXPECT_EQ (selector.text, c.shown);
        EXPECT_FALSE (selector.isOpen);
    }

    EXPECT_TRUE (fixture.events.empty()) << "only a panel choice refreshes the Launchpad";
}

TEST (InstrumentPanel, TheGroupSelectorShowsAllForGroupZero)
{
    // As the main editor re-synchronises it: "groupNo" 0 shows "All", whose
    // report writes 0 again.
    instrumentPanelEditorTest::Panel fixture;
    auto& settings = fixture.settings();
    settings.setProperty (instrumentPanelEditorTest::ids::groupNo, 0, nullptr);

    // With one argument the call also reports the choice, so the id 99 passes through the same
    // conversion as a press and must arrive as 0.
    fixture.panel.groupSelector.setSelectedId (99);
    EXPECT_EQ (fixture.panel.groupSelector.text, "All");
    EXPECT_EQ ((int) settings[instrumentPanelEditorTest::ids::groupNo], 0);
}

TEST (InstrumentPanel, RefreshingTheChannelSelectorShowsAndKeepsTheChannel)
{
    struct Case
    {
        const char* name;
        juce::var stored; ///< void: absent
        // The refresh also writes to the settings: a channel outside 1 to 16, or none, is replaced
        // there by 1 and not just shown as 1.
        int after;
        const char* shown;
    };

    const Case cases[] = {
        { "absent", juce::var(), 1, "1" },
        { "first", 1, 1, "1" },
        { "fifth", 5, 5, "5" },
        { "last", 16, 16, "16" },
        { "as text", "12", 12, "12" },
        { "zero", 0, 1, "1" },
        { "past the last", 17, 1, "1" },
        { "negative", -3, 1, "1" },
        { "huge", 1.0e30, 1, "1" },
    };

    // One panel serves all the cases, so each starts with the text the one before it left. "zero"
    // follows channel 12, and its "1" can only come from the refresh.
    instrumentPanelEditorTest::Panel fixture;
    auto& settings = fixture.settings();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // Removing the property is what makes it absent; storing a void value would leave a
        // property of that name behind.
        if (c.stored.isVoid())
            settings.removeProperty (instrumentPanelEditorTest::ids::channelNo, nullptr);
        else
            settings.setProperty (instrumentPanelEditorTest::ids::channelNo, c.stored, nullptr);

        // The value may be text or a number far beyond an int. "12" has to be read as 12, while
        // 1.0e30 has to end as channel 1.
        fixture.panel.refreshChannelSelector();
        // The cast reads the text "12" as 12 too, so the check does not depend on the type the
        // value is kept in.
        EXPECT_EQ ((int) settings[instrumentPanelEditorTest::ids::channelNo], c.after);
        EXPECT_EQ (fixture.panel.channelSelector.text, c.shown);
    }
}

TEST (InstrumentPanel, ConstructionShowsTheStoredChannel)
{
    const struct
    {
        juce::var stored;
        int after;
    } cases[] = { { juce::var(), 1 }, { 9, 9 }, { 40, 1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored.toString());
        // New for each case, because the value has to be in the settings before the panel is
        // constructed.
        TsAudioProcessor processor;
        auto& settings = processor.getContext().settings;

        if (c.stored.isVoid())
            settings.removeProperty (instrumentPanelEditorTest::ids::channelNo, nullptr);
        else
            settings.setProperty (instrumentPanelEditorTest::ids::channelNo, c.stored, nullptr);

        // Construction alone must bring the channel into range, with no refresh called by the
        // test: 40 is outside 1 to 16, so it becomes 1 in the settings and on the selector.
        InstrumentPanelEditor panel (processor);
        EXPECT_EQ ((int) settings[instrumentPanelEditorTest::ids::channelNo], c.after);
        EXPECT_EQ (panel.channelSelector.text, juce::String (c.after));
    }
}

TEST (InstrumentPanel, PaintsTheCaptionWithTheInstanceId)
{
    struct Case
    {
        juce::var stored; ///< void: absent
        juce::String shown;
    };

    const Case cases[] = {
        { juce::var(), "0" },
        { 42, "42" },
        { 123456, "123456" },
        { -7, "-7" },
        { "31", "31" },
    };

    instrumentPanelEditorTest::Panel fixture;
    auto& panel = fixture.panel;
    auto& settings = fixture.settings();
    // Asked from the panel's own look and feel, so the expected picture fits whichever colours are
    // in force.
    const auto background = panel.getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shown);

        if (c.stored.isVoid())
            settings.removeProperty (instrumentPanelEditorTest::ids::instanceId, nullptr);
        else
            settings.setProperty (instrumentPanelEditorTest::ids::instanceId, c.stored, nullptr);

        // The same panel is painted again after each change of the id, so paint has to read the
        // setting afresh. An absent id is painted as 0, and one stored as text looks like the
        // number.
        const auto painted = instrumentPanelEditorTest::paintPanelOnly (panel);
        EXPECT_TRUE (testSupport::sameImage (painted, instrumentPanelEditorTest::expectedPanelPaint (background, c.shown)));

        // The test's own picture tells the ids apart, so the comparison above
        // would notice a wrong one.
        EXPECT_FALSE (testSupport::sameImage (painted, instrumentPanelEditorTest::expectedPanelPaint (background, c.shown + "1")));
    }
}

TEST (InstrumentPanel, FillsWithItsLookAndFeelsWindowBackground)
{
    instrumentPanelEditorTest::Panel fixture;
    auto& panel = fixture.panel;

    juce::LookAndFeel_V4 lookAndFeel;
    lookAndFeel.setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (0xff123456));
    // The panel keeps only a pointer to the look and feel, so the local object has to outlive its
    // use.
    panel.setLookAndFeel (&lookAndFeel);

    const auto image = instrumentPanelEditorTest::paintPanelOnly (panel);
    // Both points are clear of the caption and the labels; the second is the last pixel of the 700
    // by 400 image, so the fill must reach the corner.
    EXPECT_EQ (image.getPixelAt (5, 300), juce::Colour (0xff123456));
    EXPECT_EQ (image.getPixelAt (699, 399), juce::Colour (0xff123456));
    // The look and feel is declared after the fixture and destroyed before it, so the panel has to
    // drop it first.
    panel.setLookAndFeel (nullptr);
}

TEST (InstrumentPanel, Screenshots)
{
    for (const auto* name : { "Light", "Dark" })
    {
        SCOPED_TRACE (name);
        // Created before the fixture, so the panel is built under this theme and is gone before
        // the theme ends.
        const testSupport::ScopedTheme theme (name);
        instrumentPanelEditorTest::Panel fixture;
        fixture.settings().setProperty (instrumentPanelEditorTest::ids::instanceId, 4711, nullptr);
        fixture.settings().setProperty (instrumentPanelEditorTest::ids::groupNo, 0, nullptr);

        // As the main editor shows the panel.
        fixture.panel.panelSelector.setSelectedId (2, false);
        // Shows "All" and reports group 0, the value already stored above.
        fixture.panel.groupSelector.setSelectedId (99);

        const auto image = testSupport::renderComponent (fixture.panel);
        // The lower-cased theme name keeps the two pictures in separate files.
        ASSERT_TRUE (testSupport::writeScreenshot (image, "instrument-panel-" + juce::String (name).toLowerCase() + ".png"));
    }
}
