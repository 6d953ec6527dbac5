// The pickers sheet a reviewer looks at: the select closed and open, the
// searchable select with a search typed, the colour and icon pickers open and
// two scrollable lists with their scrollbar thumbs hovered and dragged, in an
// editor of the main window's size, painted in each built-in theme and
// written beside the test executable as pickers-dark.png and
// pickers-light.png.
//
// The editor has one popup layer, so it shows one popup at a time: the sheet
// is a snapshot with every popup closed, over which each drop-down's open
// snapshot is copied, cut to its field and its popup with the popup's shadow.
#include "model/NamedColour.h"
#include "resources/IconTable.h"
#include "support/ComponentDriver.h"
#include "support/MessageLoop.h"
#include "support/PopupHost.h"
#include "zetgui/components/ColorPicker.h"
#include "zetgui/components/IconPicker.h"
#include "zetgui/components/ListScrollable.h"
#include "zetgui/components/SearchableSelect.h"
#include "zetgui/components/Select.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <vector>

namespace pickerSheetTest
{
namespace
{
constexpr int editorWidth = 603;
constexpr int editorHeight = 687;

// Around a popup, the part of its snapshot copied keeps the overlay's shadow.
constexpr int shadowMargin = 12;

constexpr int leftColumn = 16;
constexpr int rightColumn = 316;
constexpr int fieldHeight = 21;

// Widgets in the editor. The columns keep the popups apart: each opens
// below its field, the icon picker's moved up from the bottom edge.
const juce::Rectangle<int> closedSelectAt { leftColumn, 30, 170, fieldHeight };
const juce::Rectangle<int> colourPickerAt { rightColumn, 30, 170, fieldHeight };
const juce::Rectangle<int> openSelectAt { leftColumn, 240, 170, fieldHeight };
const juce::Rectangle<int> searchableAt { rightColumn, 240, 200, fieldHeight };
const juce::Rectangle<int> hoveredListAt { leftColumn, 460, 125, 200 };
const juce::Rectangle<int> draggedListAt { leftColumn + 135, 460, 125, 200 };
// Wider than its popup, so the field's right end shows beside it.
const juce::Rectangle<int> iconPickerAt { rightColumn, 610, 270, fieldHeight };

/** The palette positions the box editors offer, in their order. */
constexpr int editorColours[] { 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 13, 14, 22, 16, 17, 19 };

const char* const drumNames[] { "Kick", "Kick Sub", "Snare", "Rimshot", "Clap",
                                "Closed Hat", "Open Hat", "Low Tom", "Mid Tom", "High Tom",
                                "Crash", "Ride", "Skid Snare", "Cowbell", "Kit Perc" };

/** The window's ground with a caption above each widget, as the sheet's
    bottom layer.
*/
class Backdrop : public juce::Component
{
public:
    void paint (juce::Graphics& g) override
    {
        const auto* theme = zet::Themes::getInstance().theme;
        g.fillAll (theme->backgroundColor);
        g.setColour (theme->textColor);
        g.setFont (theme->fontRegular.withHeight (13.0f));

        const auto caption = [&g] (const char* text, juce::Rectangle<int> widget) {
            g.drawText (text, widget.getX(), widget.getY() - 18, 280, 16, juce::Justification::centredLeft);
        };

        caption ("Select, closed", closedSelectAt);
        caption ("Colour picker, open", colourPickerAt);
        caption ("Select, open and scrolled", openSelectAt);
        caption ("Searchable select, \"ki\" typed", searchableAt);
        caption ("Thumb hovered", hoveredListAt);
        caption ("Thumb dragged", draggedListAt);
        caption ("Icon picker, open at the bottom", iconPickerAt);
    }
};

/** One drop-down's open look: how to open it, its field, and the popup
    rectangle the overlay showed.
*/
struct Opened
{
    const char* name;
    juce::Component* field;
    std::function<void()> open;
    juce::Rectangle<float> popup;
};

/** The editor with every widget of the sheet, put into its looks. */
struct Sheet
{
    Sheet()
    {
        // Select, closed with an item chosen.
        for (int i = 0; i < 6; ++i)
            closedSelect.list.addItem ("Pattern " + juce::String (i + 1), i + 1);
        closedSelect.setSelectedId (3, false);
        host.add (closedSelect, closedSelectAt);

        // Select with a long list, an item in the middle chosen.
        for (int i = 0; i < 24; ++i)
            openSelect.list.addItem ("Kit " + juce::String (i + 1), i + 1);
        openSelect.setSelectedId (14, false);
        host.add (openSelect, openSelectAt);

        for (int i = 0; i < (int) std::size (drumNames); ++i)
            searchable.addItem (drumNames[i], i + 1);
        searchable.setSelectedId (2);
        host.add (searchable, searchableAt);

        for (const auto position : editorColours)
        {
            const auto& row = namedColourTable[static_cast<size_t> (position)];
            colourPicker.addColour (position, juce::Colour (row.argb), row.name);
        }
        colourPicker.setSelectedId (10);
        host.add (colourPicker, colourPickerAt);

        for (const auto icon : selectableIconNumbers)
            iconPicker.addIcon (icon);
        iconPicker.placement = 4;
        iconPicker.setSelectedIcon (selectableIconNumbers[3]);
        host.add (iconPicker, iconPickerAt);

        for (auto* list : { &hoveredList, &draggedList })
        {
            for (int i = 0; i < 40; ++i)
                list->addItem ("Sample " + juce::String (i + 1), i + 1, false);
            list->layOut();
        }
        host.add (hoveredList, hoveredListAt);
        host.add (draggedList, draggedListAt);

        // Added last at the bottom of the editor's children: painted first.
        host.add (backdrop, { 0, 0, editorWidth, editorHeight });

        // The pointer over one thumb; the other held and pulled down.
        auto& hovered = hoveredList.scrollbar;
        testSupport::MouseDriver (hovered).enter (thumbMiddle (hovered));

        auto& dragged = draggedList.scrollbar;
        const auto grip = thumbMiddle (dragged);
        testSupport::MouseDriver pointer (dragged);
        pointer.enter (grip);
        pointer.press (grip);
        pointer.drag (grip.translated (0.0f, 40.0f));
    }

    static juce::Point<float> thumbMiddle (const zet::Scrollbar& bar)
    {
        return { (float) bar.getWidth() * 0.5f, bar.getThumbTop() + bar.getThumbLength() * 0.5f };
    }

    /** Types text into the searchable select's search field key by key and
        waits for the field to report the whole text.
    */
    bool typeSearch (const juce::String& text)
    {
        auto& field = searchable.filter.searchField;
        auto forward = field.onChange;
        bool arrived = false;
        field.onChange = [&arrived, forward, text] (juce::String typed) {
            arrived = arrived || typed == text;
            if (forward)
                forward (typed);
        };

        for (const auto c : text)
            field.editor.keyPressed (juce::KeyPress ((int) c, juce::ModifierKeys(), c));

        const auto delivered = testSupport::runMessageLoopUntil ([&arrived] { return arrived; });
        field.onChange = forward;
        return delivered;
    }

    /** Presses and releases a field, as a click opens its popup. */
    static void click (juce::Component& field)
    {
        testSupport::MouseDriver (field).click (field.getLocalBounds().getCentre().toFloat());
    }

    testSupport::PopupHost host;
    Backdrop backdrop;
    zet::Select closedSelect;
    zet::Select openSelect;
    zet::SearchableSelect searchable;
    zet::ColorPicker colourPicker;
    zet::IconPicker iconPicker;
    zet::ListScrollable hoveredList { 0 };
    zet::ListScrollable draggedList { 0 };
};

struct SheetCase
{
    const char* theme;
    const char* fileName;
};

class PickerSheet : public ::testing::TestWithParam<SheetCase>
{
};

TEST_P (PickerSheet, IsWrittenBesideTheTestsWithEveryPopupInsideTheEditor)
{
    const auto& param = GetParam();
    testSupport::ScopedTheme theme (param.theme);
    auto* current = zet::Themes::getInstance().theme;
    const auto ground = current->backgroundColor;

    Sheet sheet;
    auto& host = sheet.host;
    auto composite = host.snapshot (ground);

    std::vector<Opened> popups {
        { "select", &sheet.openSelect, [&sheet] { Sheet::click (sheet.openSelect); }, {} },
        { "searchable select", &sheet.searchable, [&sheet] {
             Sheet::click (sheet.searchable);
             ASSERT_TRUE (sheet.typeSearch ("ki"));
         },
          {} },
        { "colour picker", &sheet.colourPicker, [&sheet] { Sheet::click (sheet.colourPicker); }, {} },
        { "icon picker", &sheet.iconPicker, [&sheet] { Sheet::click (sheet.iconPicker); }, {} },
    };

    const auto editorBounds = host.editor().getLocalBounds();

    for (auto& opened : popups)
    {
        SCOPED_TRACE (opened.name);
        opened.open();
        ASSERT_TRUE (host.overlay().isVisible());
        opened.popup = host.overlay().getContentRectangle();

        const auto shot = host.snapshot (ground);
        const auto region = opened.popup.getSmallestIntegerContainer()
                                .expanded (shadowMargin)
                                .getUnion (opened.field->getBounds())
                                .getIntersection (editorBounds);
        {
            juce::Graphics g (composite);
            g.drawImageAt (shot.getClippedImage (region), region.getX(), region.getY());
        }

        host.overlay().close();
        ASSERT_FALSE (host.overlay().isVisible());
    }

    const auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile (param.fileName);
    file.deleteFile();
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (composite, out));
    }

    const auto readBack = juce::ImageFileFormat::loadFrom (file);
    ASSERT_TRUE (readBack.isValid());
    EXPECT_EQ (readBack.getWidth(), editorWidth);
    EXPECT_EQ (readBack.getHeight(), editorHeight);

    // Every popup lies inside the editor and shows over the ground.
    for (const auto& opened : popups)
    {
        SCOPED_TRACE (opened.name);
        const auto& popup = opened.popup;
        EXPECT_GT (popup.getWidth(), 0.0f);
        EXPECT_GT (popup.getHeight(), 0.0f);
        EXPECT_GE (popup.getX(), 0.0f);
        EXPECT_GE (popup.getY(), 0.0f);
        EXPECT_LE (popup.getRight(), (float) editorWidth);
        EXPECT_LE (popup.getBottom(), (float) editorHeight);

        const auto centre = popup.getCentre().toInt();
        EXPECT_NE (readBack.getPixelAt (centre.x, centre.y).getARGB(), ground.getARGB());
    }

    // The popups do not overlap, so none hides another in the sheet.
    for (size_t i = 0; i < popups.size(); ++i)
        for (size_t j = i + 1; j < popups.size(); ++j)
            EXPECT_FALSE (popups[i].popup.intersects (popups[j].popup)) << popups[i].name << ", " << popups[j].name;

    // The icon picker's popup would run past the bottom below its field: it
    // was moved up to end at the editor's edge.
    const auto& iconPopup = popups[3].popup;
    EXPECT_LE (iconPopup.getBottom(), (float) editorHeight);
    EXPECT_LT (iconPopup.getY(), (float) iconPickerAt.getBottom());
    EXPECT_GT (iconPopup.getBottom(), (float) iconPickerAt.getBottom());

    // The open select was scrolled to its chosen item in the middle.
    EXPECT_GT (sheet.openSelect.list.scrollbar.scrollOffset, 0.0f);

    // The search narrowed the list to the names holding "ki".
    const auto& shown = sheet.searchable.filter.list.list;
    ASSERT_EQ (shown.getNumRows(), 4);
    EXPECT_EQ (shown.getRow (0)->text, "Kick");
    EXPECT_EQ (shown.getRow (3)->text, "Kit Perc");

    // Each thumb in its state's colour at its middle.
    struct ThumbCase
    {
        const char* name;
        zet::ListScrollable& list;
        int state;
    };

    for (const auto& c : { ThumbCase { "hovered", sheet.hoveredList, 1 }, ThumbCase { "dragged", sheet.draggedList, 2 } })
    {
        SCOPED_TRACE (c.name);
        auto& bar = c.list.scrollbar;
        EXPECT_EQ (bar.getState(), c.state);

        const auto middle = host.editor().getLocalPoint (&bar, Sheet::thumbMiddle (bar)).toInt();
        const auto thumbColour = current->getScrollbarStyle (2, c.state).thumbColor;
        ASSERT_NE (thumbColour, current->getScrollbarStyle (2, 0).thumbColor);
        EXPECT_TRUE (testSupport::coloursNear (readBack.getPixelAt (middle.x, middle.y), thumbColour, 1))
            << readBack.getPixelAt (middle.x, middle.y).toDisplayString (true) << " != "
            << thumbColour.toDisplayString (true);
    }

    // The drag moved the list.
    EXPECT_GT (sheet.draggedList.scrollbar.scrollOffset, 0.0f);
}

INSTANTIATE_TEST_SUITE_P (BothThemes, PickerSheet,
                          ::testing::Values (SheetCase { "Dark", "pickers-dark.png" },
                                             SheetCase { "Light", "pickers-light.png" }));
} // namespace
} // namespace pickerSheetTest
