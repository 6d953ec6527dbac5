// The widget sheets a reviewer looks at: every button variant in its five
// states, the panels, a dialog, an alert and a question, the busy spinner,
// text fields and knobs, painted in each built-in theme and written beside
// the test executable as widgets-dark.png and widgets-light.png.
#include "support/ComponentDriver.h"
#include "zetgui/components/AlertOverlay.h"
#include "zetgui/components/Button.h"
#include "zetgui/components/DialogOverlay.h"
#include "zetgui/components/Knob.h"
#include "zetgui/components/Panel.h"
#include "zetgui/components/Spinner.h"
#include "zetgui/components/TextField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace widgetSheetTest
{
namespace
{
constexpr int buttonVariants = 29;
constexpr int buttonStates = 5;
constexpr int cellWidth = 110;
constexpr int labelWidth = 34;
constexpr int rightColumn = labelWidth + buttonStates * cellWidth + 30;
constexpr int sheetWidth = rightColumn + 760;

// The overlay layers: 360 × 250 each, the dialog's content 280 × 150.
constexpr int layerWidth = 360;
constexpr int layerHeight = 250;
const juce::Point<int> dialogAt { rightColumn, 280 };
const juce::Point<int> spinnerAt { rightColumn + 380, 550 };

/** A button as high as its style's nominal height and margins ask (the tile,
    with its icon above the caption, is more than twice the others), at least
    26 pixels.
*/
int buttonHeight (int variant)
{
    const auto& style = zet::Themes::getInstance().theme->getButtonStyle (variant, 0);
    return juce::jmax (26, (int) std::ceil (style.height + 2.0f * style.marginY));
}

/** The button rows and the space above and below them, at least as high as
    the column of the other widgets.
*/
int sheetHeight()
{
    auto height = 40 + 20;

    for (int variant = 0; variant < buttonVariants; ++variant)
        height += buttonHeight (variant) + 4;

    return juce::jmax (height, 830);
}

/** Paints a component of the given size at (x, y) of the sheet, as a window
    would show it.
*/
void paintAt (juce::Graphics& sheet, juce::Component& component, int x, int y)
{
    const auto image = testSupport::renderComponent (component);
    sheet.drawImageAt (image, x, y);
}

/** A button of a variant put into one of the five states the way a person
    would: hovering, pressing, disabled by its owner, selected by its owner.
*/
std::unique_ptr<zet::Button> makeButton (int variant, int state)
{
    auto button = std::make_unique<zet::Button> (variant);
    button->setText ("Save");
    button->showIcon = true;
    button->icon = 1;
    button->setSize (100, buttonHeight (variant));
    button->updateIcon();

    testSupport::MouseDriver mouse (*button);
    const auto inside = button->getLocalBounds().getCentre().toFloat();

    switch (state)
    {
        case 1: mouse.enter (inside); break;
        case 2:
            mouse.enter (inside);
            mouse.press (inside);
            break;
        case 3: button->setDisabled (true); break;
        case 4: button->setSelected (true); break;
        default: break;
    }

    return button;
}

/** A parent of the given size with an overlay covering it, as the main
    window holds its layers.
*/
template <typename OverlayType>
struct Layer
{
    Layer (int width, int height)
    {
        host.setSize (width, height);
        host.addChildComponent (overlay);
        overlay.setBounds (host.getLocalBounds());
    }

    juce::Component host;
    OverlayType overlay;
};

juce::Image paintSheet()
{
    juce::Image sheet (juce::Image::ARGB, sheetWidth, sheetHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (sheet);
    const auto* theme = zet::Themes::getInstance().theme;
    g.fillAll (theme->backgroundColor);
    g.setColour (theme->textColor);
    g.setFont (theme->fontRegular.withHeight (13.0f));

    // Buttons: one row per variant, one column per state.
    const char* const stateNames[] = { "normal", "hover", "pressed", "disabled", "selected" };

    for (int state = 0; state < buttonStates; ++state)
        g.drawText (stateNames[state], labelWidth + state * cellWidth, 10, 100, 20, juce::Justification::centred);

    for (int variant = 0, y = 40; variant < buttonVariants; y += buttonHeight (variant) + 4, ++variant)
    {
        g.setColour (theme->textColor);
        g.drawText (juce::String (variant), 0, y, labelWidth - 6, 26, juce::Justification::centredRight);

        for (int state = 0; state < buttonStates; ++state)
        {
            auto button = makeButton (variant, state);
            paintAt (g, *button, labelWidth + state * cellWidth, y);
        }
    }

    // Panels 0 to 8.
    for (int variant = 0; variant < 9; ++variant)
    {
        zet::Panel panel (variant);
        panel.setSize (76, 46);
        paintAt (g, panel, rightColumn + (variant % 9) * 84, 40);
    }

    // Text fields, normal and disabled, variants 0 to 3.
    for (int variant = 0; variant < 4; ++variant)
    {
        for (int disabled = 0; disabled < 2; ++disabled)
        {
            zet::TextField field (variant);
            field.setSize (180, 24);
            field.editor.setText ("Text field " + juce::String (variant), false);

            if (disabled == 1)
            {
                field.editor.setEnabled (false);
                field.state = zet::Theme::key (zet::Theme::WidgetState::fieldDisabled);
                field.updateStyle (true);
            }

            paintAt (g, field, rightColumn + disabled * 190, 100 + variant * 32);
        }
    }

    // Knobs 0 to 3, enabled and disabled, with a switch lamp and a value.
    for (int variant = 0; variant < 4; ++variant)
    {
        for (int disabled = 0; disabled < 2; ++disabled)
        {
            zet::Knob knob (variant);
            knob.minValue = 0;
            knob.maxValue = 200;
            knob.defaultValue = 100;
            knob.unit = "%";
            knob.label = "Volume";
            knob.hasToggle = true;
            knob.setSize (64, 78);
            knob.setValue (140, false);
            knob.setEnabledState (disabled == 0);
            paintAt (g, knob, rightColumn + 400 + variant * 84, 100 + disabled * 84);
        }
    }

    // A dialog with a titled content.
    {
        Layer<zet::DialogOverlay> layer (layerWidth, layerHeight);
        zet::Panel content (zet::Theme::key (zet::Theme::PanelVariant::defaultPanel));
        layer.overlay.open (&content, 280.0f, 150.0f, "Example Dialog Content");
        paintAt (g, layer.host, dialogAt.x, dialogAt.y);
    }

    // An alert and a question.
    {
        Layer<zet::AlertOverlay> layer (layerWidth, layerHeight);
        layer.overlay.showAlert ("Error loading files", "3 files could not be loaded. They were moved or deleted.");
        paintAt (g, layer.host, rightColumn + 380, 280);
    }

    {
        Layer<zet::AlertOverlay> layer (layerWidth, layerHeight);
        layer.overlay.showConfirm (
            "Delete box", "Delete the box and its settings?", [] (bool) {}, "Delete");
        paintAt (g, layer.host, rightColumn, 550);
    }

    // The busy spinner over a panel, at full fade.
    {
        juce::Component host;
        host.setSize (layerWidth, layerHeight);
        zet::Panel backdrop (zet::Theme::key (zet::Theme::PanelVariant::defaultPanel));
        host.addAndMakeVisible (backdrop);
        backdrop.setBounds (host.getLocalBounds());
        zet::Spinner spinner;
        host.addChildComponent (spinner);
        spinner.setBounds (host.getLocalBounds());
        spinner.show ("Loading samples", "Please wait...");

        for (int tick = 0; tick < 8; ++tick)
            spinner.timerCallback();

        paintAt (g, host, spinnerAt.x, spinnerAt.y);
        spinner.hide();
    }

    return sheet;
}

struct SheetCase
{
    const char* theme;
    const char* fileName;
};

class WidgetSheet : public ::testing::TestWithParam<SheetCase>
{
};

TEST_P (WidgetSheet, IsWrittenBesideTheTestsAndShowsTheTheme)
{
    const auto& param = GetParam();
    testSupport::ScopedTheme theme (param.theme);
    const auto sheet = paintSheet();

    const auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile (param.fileName);
    file.deleteFile();
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (sheet, out));
    }

    const auto readBack = juce::ImageFileFormat::loadFrom (file);
    ASSERT_TRUE (readBack.isValid());
    EXPECT_EQ (readBack.getWidth(), sheetWidth);
    EXPECT_EQ (readBack.getHeight(), sheetHeight());

    // The first button's middle is neither the ground nor empty.
    auto* current = zet::Themes::getInstance().theme;
    const auto buttonMiddle = readBack.getPixelAt (labelWidth + 8, 40 + 13);
    EXPECT_NE (buttonMiddle.getARGB(), current->backgroundColor.getARGB());
    EXPECT_EQ (buttonMiddle.getAlpha(), 0xff);

    // The dialog shows its content above the dimmed backdrop: the middle of
    // the content is the panel's own fill.
    const auto& panel = current->getPanelStyle (zet::Theme::key (zet::Theme::PanelVariant::defaultPanel));
    ASSERT_FALSE (panel.backgroundGradient);
    const auto contentMiddle = dialogAt + juce::Point<int> (layerWidth / 2, layerHeight / 2);
    EXPECT_EQ (readBack.getPixelAt (contentMiddle.x, contentMiddle.y).getARGB(), panel.backgroundColor.getARGB());

    // The spinner at full fade: its text box, 3 pixels below the middle, is
    // opaque black above the title.
    const auto boxTop = spinnerAt + juce::Point<int> (layerWidth / 2, layerHeight / 2 + 4);
    EXPECT_EQ (readBack.getPixelAt (boxTop.x, boxTop.y).getARGB(), 0xff000000u);
}

INSTANTIATE_TEST_SUITE_P (BothThemes, WidgetSheet,
                          ::testing::Values (SheetCase { "Dark", "widgets-dark.png" },
                                             SheetCase { "Light", "widgets-light.png" }));
} // namespace
} // namespace widgetSheetTest
