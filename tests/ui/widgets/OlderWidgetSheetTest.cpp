// The older widgets' sheet a reviewer looks at: every button record in its
// four states, icon buttons, check boxes, a titled panel, lists, the three
// drop-downs and both pickers open, and text editors in both looks,
// written beside the test executable as older-widgets.png. The set does not
// follow the app's theme, so one sheet serves both.
//
// Opening is done through the widgets' own show methods, not clicks, so no
// keyboard focus or display is needed.
#include "model/NamedColour.h"
#include "support/ComponentDriver.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/MyCheckbox.h"
#include "ui/widgets/MyColourPicker.h"
#include "ui/widgets/MyCombo.h"
#include "ui/widgets/MyGridCombo.h"
#include "ui/widgets/MyIconButton.h"
#include "ui/widgets/MyIconPicker.h"
#include "ui/widgets/MyList.h"
#include "ui/widgets/MyLookAndFeel.h"
#include "ui/widgets/MyPanel.h"
#include "ui/widgets/MyScrollableCombo.h"
#include "ui/widgets/MyScrollableList.h"
#include "ui/widgets/PathLookAndFeel.h"
#include "ui/widgets/WidgetStyle.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace olderWidgetSheetTest
{
namespace
{
constexpr int sheetWidth = 780;
constexpr int sheetHeight = 660;
const juce::Colour ground (0xff101214);

constexpr int buttonWidth = 80;
// Rows of buttons keep this gap below the tallest record.
constexpr int buttonGap = 6;
// The panel and both lists start here, with captions 18 higher at 272. Panel and scrollable list
// are 110 high and end at 400, clear of the drop-downs' captions at 452.
constexpr int rowTwo = 290;
// One column for each state, 85 apart, so buttons 80 wide leave 5 between them.
constexpr int buttonColumns[] { 10, 95, 180, 265 };

// The drop-downs' and picker's resting faces along one row.
constexpr int dropRow = 470;
constexpr int scrollableComboX = 10;
constexpr int comboX = 180;
constexpr int gridComboX = 375;
constexpr int pickerX = 560;

constexpr int chosenColour = 12;

// The icon picker in the note editor's layout, opening left and down into
// the free space right of the lists.
constexpr int iconPickerX = 605;
constexpr int iconPickerY = 200;
// In five columns this is row 8, column 2, counted from 0, so the grid has to scroll for it to
// show at the top.
constexpr int chosenIcon = 42;

/** A caption drawn over the ground, above or beside a widget. */
struct Caption
{
    juce::String text;
    juce::Rectangle<int> area;
};

// Holds all the widgets as public members, so the test can open them and read their state and
// bounds directly. The add methods place the children and collect captions; paint draws only what
// lies behind them.
class Sheet : public juce::Component
{
public:
    // Keeps a reference to the records, so they must outlive the sheet. The widgets start closed;
    // openAll is a separate step.
    explicit Sheet (WidgetStyle& records)
        : style (records),
          list (records.plainList),
          scrollable (records.scrollableList),
          scrollableCombo (records.scrollableCombo, 100),
          combo (records.combo),
          gridCombo (records.comboGrid),
          picker (records.colourPicker),
          iconPicker (records.iconPicker)
    {
        setSize (sheetWidth, sheetHeight);
        addButtons();
        addSmallWidgets();
        addDropDowns();
        addEditors();
    }

    ~Sheet() override
    {
        // A component does not own its look-and-feel, so both editors let go of theirs before the
        // members are destroyed.
        myEditor.setLookAndFeel (nullptr);
        pathEditor.setLookAndFeel (nullptr);
    }

    // JUCE paints a component before its children, so a widget covers whatever ground or caption
    // lies under it.
    void paint (juce::Graphics& g) override
    {
        g.fillAll (ground);
        g.setColour (juce::Colour (0xffb0b0b0));
        g.setFont (12.0f);

        for (const auto& caption : captions)
            g.drawText (caption.text, caption.area, juce::Justification::centredLeft);
    }

    // Opens all five without closing one for the next. The test relies on them being open
    // together, both for the bounds and for the single render.
    void openAll()
    {
        scrollableCombo.showPopup();
        combo.showPopup();
        gridCombo.showPopup();
        picker.showPopup();
        iconPicker.showPopup();
    }

    WidgetStyle& style;
    // Owns the plain buttons, icon buttons and check boxes through their common base. The
    // component tree holds only raw pointers, and these stay valid when the vector grows because
    // each button is a separate heap object.
    std::vector<std::unique_ptr<MyButtonBase>> buttons;
    MyPanel panel;
    MyList list;
    MyScrollableList scrollable;
    MyScrollableCombo scrollableCombo;
    MyCombo combo;
    MyGridCombo gridCombo;
    MyColourPicker picker;
    MyIconPicker iconPicker;
    MyLookAndFeel myLook;
    PathLookAndFeel pathLook;
    // Declared after the two looks, so the editors are destroyed before the looks they use.
    juce::TextEditor myEditor;
    juce::TextEditor pathEditor;
    std::vector<Caption> captions;

private:
    void addButtons()
    {
        // The theme is a reference into the sheet's own style, so a button is built from the
        // record itself and not from a copy.
        struct Record
        {
            const char* name;
            ButtonTheme& theme;
        };

        const Record records[] { { "button", style.button }, { "buttonOutline", style.buttonOutline }, { "buttonLarge", style.buttonLarge }, { "buttonMono", style.buttonMono }, { "buttonSmall", style.buttonSmall }, { "buttonFlat", style.buttonFlat }, { "buttonGreen", style.buttonGreen }, { "buttonModal", style.buttonModal } };
        const char* const states[] { "Normal", "Hover", "Down", "Disabled" };

        for (int s = 0; s < 4; ++s)
            captions.push_back ({ states[s], { buttonColumns[s], 4, buttonWidth, 14 } });

        // The first row starts below the state captions, which take up 4 to 18.
        int y = 22;

        for (const auto& record : records)
        {
            for (int s = 0; s < 4; ++s)
            {
                auto button = std::make_unique<MyButton> (record.theme, states[s], buttonColumns[s], y, buttonWidth);
                // The flags are set by hand in place of mouse events. Column 1 is only hovered,
                // column 2 is hovered and pressed, as a real press would be, and column 3 is only
                // disabled.
                button->mouseOver = s == 1 || s == 2;
                button->mouseIsDown = s == 2;
                button->disabled = s == 3;
                // Must come before the move below, which leaves the local pointer null.
                addAndMakeVisible (*button);
                buttons.push_back (std::move (button));
            }

            // The last column ends at 265 + 80 = 345, so the names start just right of it.
            captions.push_back ({ record.name, { 350, y, 110, 20 } });
            // Each row advances by its own record's height, so rows of different heights never
            // overlap.
            y += record.theme.height + buttonGap;
        }
    }

    void addSmallWidgets()
    {
        const auto play = juce::String::charToString (0xe037);
        IconButtonTheme* const iconThemes[] { &style.iconButton, &style.iconButtonFlat, &style.iconButtonTab };
        const char* const iconNames[] { "iconButton", "iconButtonFlat", "iconButtonTab" };

        // Rows fall at 22, 54 and 86. The buttons end at 460 + 100 = 560, and their names start at
        // 565.
        for (int i = 0; i < 3; ++i)
        {
            auto button = std::make_unique<MyIconButton> (*iconThemes[i], play, "Play", 460, 22 + 32 * i, 100);
            addAndMakeVisible (*button);
            buttons.push_back (std::move (button));
            captions.push_back ({ iconNames[i], { 565, 22 + 32 * i, 100, 20 } });
        }

        for (int i = 0; i < 2; ++i)
        {
            auto box = std::make_unique<MyCheckbox> (style.checkbox, i == 0 ? "Checked" : "Unchecked", 460,
                                                     130 + 28 * i, 120);
            box->on = i == 0;
            addAndMakeVisible (*box);
            buttons.push_back (std::move (box));
        }

        panel.title = "Panel";
        panel.hasTitle = true;
        panel.titleX = 12;
        panel.borderWidth = 1.0f;
        panel.setBounds (10, rowTwo, 170, 110);
        addAndMakeVisible (panel);

        list.x = 200;
        list.y = rowTwo;
        list.width = 120;
        for (const auto* name : { "Kick", "Snare", "Hat", "Tom", "Clap" })
            list.addItem (name, list.count + 1);
        list.indexOfId (4);
        // This index counts from 0 while the caption counts rows from 1, so 1 is Snare, the
        // caption's row 2.
        list.hoverIndex = 1;
        // The list's own x and y fields are separate from the component's position, which is set
        // from them here.
        list.setTopLeftPosition (list.x, list.y);
        addAndMakeVisible (list);
        captions.push_back ({ "Row 2 hovered, 4 selected", { 200, rowTwo - 18, 200, 16 } });

        scrollable.setListBounds (350, rowTwo, 130, 110);
        for (int i = 1; i <= 12; ++i)
            scrollable.addItem ("Pattern " + juce::String (i), i);
        // Called after the last item, so the layout takes in all twelve.
        scrollable.updateLayout();
        addAndMakeVisible (scrollable);
        captions.push_back ({ "Scrollable list", { 350, rowTwo - 18, 150, 16 } });
    }

    void addDropDowns()
    {
        scrollableCombo.setComboBounds (scrollableComboX, dropRow, 150, 100);
        for (int i = 1; i <= 10; ++i)
            scrollableCombo.addItem ("Scene " + juce::String (i), i);
        // Selected after the loop, when an item with id 3 exists.
        scrollableCombo.setSelectedId (3, false);
        addAndMakeVisible (scrollableCombo);

        combo.setComboBounds (comboX, dropRow, 150);
        int comboId = 0;
        // The id is raised before it is used, so the ids run from 1 to 3 and the one selected
        // below, 2, is Log.
        for (const auto* name : { "Linear", "Log", "Exponential" })
            combo.addItem (name, ++comboId);
        combo.setSelectedId (2, false);
        addAndMakeVisible (combo);

        gridCombo.setComboBounds (gridComboX, dropRow, 60);
        for (int id = 1; id <= 9; ++id)
            gridCombo.addItem (juce::String (id), id);
        gridCombo.setGrid (3, 90);
        // Moves the open bounds left of the face: the test expects them to start at 375 - 15 =
        // 360.
        gridCombo.popupXOffset = 15;
        gridCombo.setSelectedId (5);
        addAndMakeVisible (gridCombo);

        picker.setPickerBounds (pickerX, dropRow, 90);
        picker.setGrid (4, 90);
        // Adds sixteen colours by number. chosenColour has to stay within 5 to 20 to be among
        // them.
        for (int n = 5; n <= 20; ++n)
            picker.addColour (n);
        picker.setSelectedId (chosenColour, false);
        addAndMakeVisible (picker);

        iconPicker.setPickerBounds (iconPickerX, iconPickerY, 186);
        iconPicker.setGrid (5, 186);
        for (int icon = 0; icon < 156; ++icon)
            iconPicker.addIcon (icon);
        iconPicker.setSelectedIcon (chosenIcon, false);
        addAndMakeVisible (iconPicker);

        // Captions line up with the left edge of the open bounds, not with the resting face: 605 -
        // 68 = 537 here, 375 - 15 = 360 for the grid combo and 560 - 20 = 540 for the colour
        // picker.
        captions.push_back ({ "Icon picker", { iconPickerX - 68, iconPickerY - 18, 150, 16 } });
        captions.push_back ({ "Scrollable combo", { scrollableComboX, dropRow - 18, 150, 16 } });
        captions.push_back ({ "Combo", { comboX, dropRow - 18, 150, 16 } });
        captions.push_back ({ "Grid combo", { gridComboX - 15, dropRow - 18, 150, 16 } });
        captions.push_back ({ "Colour picker", { pickerX - 20, dropRow - 18, 150, 16 } });
    }

    void addEditors()
    {
        myEditor.setLookAndFeel (&myLook);
        myEditor.setText ("Older look");
        myEditor.setBounds (10, 625, 160, 24);
        addAndMakeVisible (myEditor);

        pathEditor.setLookAndFeel (&pathLook);
        pathEditor.setText ("/home/user/Kits");
        pathEditor.setBounds (190, 625, 160, 24);
        addAndMakeVisible (pathEditor);

        // The tallest open drop-down ends at 470 + 124 = 594, so this caption at 607 stays clear
        // of it.
        captions.push_back ({ "Text editors: older look, path look", { 10, 607, 300, 16 } });
    }
};

} // namespace
} // namespace olderWidgetSheetTest

// Opens everything first, checks the bounds, then renders the same sheet under each theme. Once
// the two images are known to match, the pixel checks and the PNG need only the dark one.
TEST (OlderWidgetSheet, EveryWidgetOpenOnOneSheetTheSameInEveryTheme)
{
    using namespace olderWidgetSheetTest;

    // Declared before the sheet, so it is destroyed after the widgets built from it.
    WidgetStyle style;
    juce::Image dark;
    juce::Image light;
    Sheet sheet (style);
    sheet.openAll();

    // The open drop-downs grow around their resting faces as laid out.
    EXPECT_EQ (sheet.scrollableCombo.getBounds(), juce::Rectangle<int> (scrollableComboX, dropRow, 150, 124));
    EXPECT_EQ (sheet.combo.getBounds(), juce::Rectangle<int> (comboX, dropRow, 150, 110));
    EXPECT_EQ (sheet.gridCombo.getBounds(), juce::Rectangle<int> (gridComboX - 15, dropRow, 149, 110));
    EXPECT_EQ (sheet.picker.getBounds(), juce::Rectangle<int> (pickerX - 20, dropRow, 137, 112));
    // The open picker reaches 537 + 235 = 772 across and 200 + 254 = 454 down, inside the sheet
    // and above the drop-downs at 470.
    EXPECT_EQ (sheet.iconPicker.getBounds(), juce::Rectangle<int> (iconPickerX - 68, iconPickerY, 235, 254));
    EXPECT_TRUE (sheet.scrollableCombo.isOpen && sheet.combo.isOpen && sheet.gridCombo.isOpen && sheet.picker.isOpen
                 && sheet.iconPicker.isOpen);

    {
        // The theme object lives only for this one render, so the two themes are never held at the
        // same time.
        const testSupport::ScopedTheme theme ("Dark");
        dark = testSupport::renderComponent (sheet);
    }
    {
        const testSupport::ScopedTheme theme ("Light");
        light = testSupport::renderComponent (sheet);
    }

    EXPECT_TRUE (testSupport::sameImage (dark, light));
    // Stops the test on a wrong size, because the pixel positions below are meaningful only in an
    // image of the sheet's size.
    ASSERT_EQ (dark.getBounds(), juce::Rectangle<int> (0, 0, sheetWidth, sheetHeight));

    // The picker's face sits 20 pixels into its open bounds; its swatch is
    // the chosen colour, 16 × 16 from (4, 4) of the face.
    const juce::Colour chosen (NamedColour::at (chosenColour).argb);
    // Gives (540, 470) + (20, 0) = (560, 470), the resting position passed to setPickerBounds.
    const auto face = sheet.picker.getPosition() + juce::Point<int> (20, 0);
    // The swatch covers 4 to 19 both ways, since 4 + 16 - 1 = 19. Its four corners and a point
    // near the middle are read, so a shifted or smaller swatch fails.
    for (const auto& corner : { juce::Point<int> (4, 4), juce::Point<int> (19, 4), juce::Point<int> (4, 19),
                                juce::Point<int> (19, 19), juce::Point<int> (11, 11) })
        EXPECT_EQ (dark.getPixelAt (face.x + corner.x, face.y + corner.y), chosen) << corner.toString();

    // The icon picker's face shows the chosen icon in white, and the chosen
    // row is at the top of the view: its cell is the selected orange.
    const auto iconFace = juce::Rectangle<int> (iconPickerX + 4, iconPickerY + 4, 16, 16);
    // One pure white pixel is enough, as the blended edges of an icon are not exactly white.
    bool white = false;
    for (int py = iconFace.getY(); py < iconFace.getBottom(); ++py)
        for (int px = iconFace.getX(); px < iconFace.getRight(); ++px)
            white = white || dark.getPixelAt (px, py) == juce::Colours::white;
    EXPECT_TRUE (white);
    const auto& iconGrid = sheet.iconPicker.popup.grid;
    // Column 42 % 5 = 2 starts at 2 × 33 = 66, so (67, 1) is one pixel inside the cell.
    // getLocalPoint turns grid coordinates into sheet coordinates, taking the popup's placement
    // and scrolling into account.
    const auto chosenCell = sheet.getLocalPoint (&iconGrid, juce::Point<int> ((chosenIcon % 5) * 33 + 1, 1));
    EXPECT_EQ (dark.getPixelAt (chosenCell.x, chosenCell.y), style.iconPicker.scrollableGrid.grid.selectedFill);

    // The ground shows where nothing is placed, and the button records'
    // fills where they are.
    EXPECT_EQ (dark.getPixelAt (sheetWidth - 3, sheetHeight - 3), ground);
    // Reads (50, 25), halfway along the first button and three pixels below its top. The next
    // check reads the same spot in the Disabled column, at x 305.
    EXPECT_EQ (dark.getPixelAt (buttonColumns[0] + buttonWidth / 2, 22 + 3), style.button.normalFill);
    EXPECT_EQ (dark.getPixelAt (buttonColumns[3] + buttonWidth / 2, 22 + 3), style.button.disabledFill);

    const auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("older-widgets.png");
    // FileOutputStream appends to an existing file, so an image left by an earlier run has to go
    // first.
    file.deleteFile();
    {
        // The inner scope closes the stream, so the whole file is on disk before it is read back.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (dark, out));
    }

    // A file that cannot be decoded gives a null image with empty bounds, which fails the
    // comparison. Only the size is compared, not the pixels.
    const auto readBack = juce::ImageFileFormat::loadFrom (file);
    EXPECT_EQ (readBack.getBounds(), dark.getBounds());
}
