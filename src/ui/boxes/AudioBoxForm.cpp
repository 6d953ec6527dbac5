/*
 * Builds the look that the box editors share: it sizes, fills, places and paints controls that
 * AudioBoxEditor owns. Sizes come from the current theme's styles and from knob geometry, while
 * most positions are fixed pixel values. The init and fill functions load tooltips, icons and list
 * entries into controls, layOutShared places them using the size helpers, and the paint functions
 * draw the card and then the labels over it. The functions work on what they are passed and on the
 * theme, so the editor must have its width before layOutShared runs.
 */
#include "ui/boxes/AudioBoxForm.h"

#include "ui/boxes/AudioBoxEditor.h"

#include "model/InstrumentCodes.h"
#include "model/NamedColour.h"
#include "zetgui/themes/Themes.h"

#include <cmath>

// The style's vertical margin counts twice, above and below the button, and the cast drops any
// fraction of the sum.
int AudioBoxForm::buttonHeight (int variant)
{
    const auto& style = zet::Themes::getInstance().theme->getButtonStyle (variant, 0);
    return (int) (2.0f * style.marginY + style.height);
}

int AudioBoxForm::fieldHeight()
{
    return (int) zet::Themes::getInstance().theme->getTextFieldStyle (0, 0).height;
}

// Rounds up so that the square holds the whole dial and its margin on both sides: a diameter of
// 40.5 with a margin of 2 gives 45.
int AudioBoxForm::knobSize (const zet::Knob& knob)
{
    const auto& geometry = knob.getGeometry();
    return (int) std::ceil (geometry.diameter + 2.0f * geometry.margin);
}

void AudioBoxForm::initIconButton (zet::Button& button, int iconNumber, const juce::String& tooltip)
{
    button.showIcon = true;
    button.icon = iconNumber;
    button.setTooltip (tooltip);
    button.updateIcon();
}

void AudioBoxForm::initCheckbox (zet::Button& box, const juce::String& tooltip, const juce::String& text)
{
    box.setTooltip (tooltip);
    box.setText (text);
    box.showIcon = true;
    box.selectedIcon = 22;
    box.unselectedIcon = 23;
    box.updateIcon();
}

void AudioBoxForm::initInstrumentTypes (zet::SearchableSelect& select)
{
    select.setTooltip ("Instrument type");
    select.maxPopupHeight = 200.0f;

    for (const auto& entry : InstrumentCodes::getSelectorOrder())
        select.addItem (entry.label, entry.code, false);

    select.layOutItems();
    select.setSelectedId (0);
}

// Can be called again, since the list is emptied first. Ids 0 to 15 become "1 / 2" to "31 / 32"; a
// pair reported missing stays in the list and only gains the " !" mark.
void AudioBoxForm::fillOutputPairs (zet::Select& select, const std::function<bool (int)>& isMissing)
{
    select.list.clear (false);

    for (int id = 0; id < 16; ++id)
    {
        auto text = juce::String (2 * id + 1) + " / " + juce::String (2 * id + 2);

        if (isMissing (id))
            text << " !";

        select.list.addItem (text, id, false);
    }

    select.list.layOut();
    select.repaint();
}

// numbers must not be empty, because its first entry becomes the selection. Unlike fillOutputPairs
// this does not clear the list, so a second call would append to it.
void AudioBoxForm::fillNumbers (zet::Select& select, const std::vector<int>& numbers)
{
    for (const auto number : numbers)
        select.list.addItem (juce::String (number), number, false);

    select.list.layOut();
    select.setSelectedId (numbers.front(), false);
}

void AudioBoxForm::initColours (zet::ColorPicker& picker, const std::array<int, 16>& positions)
{
    picker.setTooltip ("Colour picker");

    for (const auto position : positions)
    {
        const auto& row = NamedColour::at (position);
        picker.addColour (position, juce::Colour (row.argb), row.name);
    }
}

// Toolbar buttons stand 28 pixels apart: the file buttons count from the left edge, the debug and
// clear buttons back from the right edge, so only the latter move with the width.
void AudioBoxForm::layOutShared (AudioBoxEditor& e, juce::Component& convertButton)
{
    const auto w = e.getWidth();
    const auto field = fieldHeight();
    const auto row = rowY;
    const auto knob = [] (zet::Knob& k, int x, int y) {
        const auto side = knobSize (k);
        k.setBounds (x, y, side, side);
    };
    // Toolbar buttons take the Load file button's size.
    const auto toolbarButton = [&e] (int x) {
        return juce::Rectangle<int> { x, 0, juce::roundToInt (e.openFileBtn.getPreferredWidth()), buttonHeight (5) };
    };

    e.openFileBtn.setBounds (toolbarButton (0));
    e.openFolderBtn.setBounds (toolbarButton (28));
    convertButton.setBounds (toolbarButton (56));
    e.openExternalEditorBtn.setBounds (toolbarButton (84));
    e.saveMetaBtn.setBounds (toolbarButton (112));
    e.dbg1Btn.setBounds (toolbarButton (w - 140));
    e.dbg2Btn.setBounds (toolbarButton (w - 112));
    e.dbg3Btn.setBounds (toolbarButton (w - 84));
    e.dbg4Btn.setBounds (toolbarButton (w - 56));
    e.clearBoxBtn.setBounds (toolbarButton (w - 28));
    // Play and Stop share one place, so only one of them should be visible at a time.
    e.playBtn.setBounds (toolbarButton (10).withY (40));
    e.stopBtn.setBounds (toolbarButton (10).withY (40));
    e.pathField.setBounds (40, 40, 415, field);

    e.nameField.setBounds (110, row (0), 150, field);
    e.iconPicker.setBounds (110, row (1), 150, field);
    e.colorPicker.setBounds (110, row (2), 150, field);
    e.outCombo.setBounds (110, row (3), 150, field);
    e.instrumentTypeCombo.setBounds (110, row (4), 150, field);
    e.keyScaleCombo.setBounds (382, row (3), 60, field);
    knob (e.volKnob, 290, 234);
    knob (e.panKnob, 360, 234);

    e.processing.layOut (dspTop);

    e.waveform.markDirty();
}

void AudioBoxForm::paintCard (juce::Graphics& g, int width, int height, int boxId)
{
    const auto& theme = *zet::Themes::getInstance().theme;

    g.fillAll (theme.backgroundColor);
    g.setColour (theme.cardColor);
    // The half-pixel offsets centre the one-pixel border on a pixel row instead of blurring it
    // over two.
    g.fillRoundedRectangle (0.5f, 30.5f, (float) width - 1.0f, (float) height - 44.0f, 6.0f);
    g.setColour (theme.cardBorderColor);
    g.drawRoundedRectangle (0.5f, 30.5f, (float) width - 1.5f, (float) height - 44.5f, 6.0f, 1.0f);

    g.setColour (theme.textColor);
    g.setFont (theme.fontRegular.withHeight (theme.fontSize));
    g.drawText ("Box ID: " + juce::String (boxId), juce::Rectangle<int> (10, 584, width, 30),
                juce::Justification::centredLeft, true);
}

// Draws with the colour and font already set in g; paintCard leaves the theme's text colour and
// regular font there.
void AudioBoxForm::paintLabel (juce::Graphics& g, const juce::String& text, int x, int y, int width)
{
    g.drawText (text, juce::Rectangle<int> (x, y, width, 25), juce::Justification::centredLeft, true);
}

// Labels rows 1 to 4; row 0, where the name field sits, gets none here.
void AudioBoxForm::paintSharedLabels (juce::Graphics& g)
{
    paintLabel (g, "Icon:", 15, rowTop + rowStep, 100);
    paintLabel (g, "Color:", 15, rowTop + 2 * rowStep, 100);
    paintLabel (g, "Outputs:", 15, rowTop + 3 * rowStep, 100);
    paintLabel (g, "Instr. type:", 15, rowTop + 4 * rowStep, 100);
}
