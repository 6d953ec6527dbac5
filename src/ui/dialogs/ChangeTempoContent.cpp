/*
 * Turns one typed or stepped tempo into a tempo conversion of the selected loops. Typing, the step
 * buttons and refresh all write the member `tempo` and then run updateRangeHint, the one place
 * that decides whether the value may be used. convert reads the field once more, stores the result
 * in the settings and sends the grid command. The shown text can be newer than `tempo`, so step
 * and convert start from the field and not from the member.
 */
#include "ui/dialogs/ChangeTempoContent.h"

#include "engine/samples/FileNameAnalyser.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/ThreadChecks.h"
#include "model/VarReader.h"
#include "processor/TsAudioProcessor.h"

#include <limits>

namespace changeTempoContent
{
namespace
{
namespace ids = projectIdentifiers;

// Taken from FileNameAnalyser, so the range accepted here moves along with the limits of that
// class.
constexpr int minTempo = FileNameAnalyser::minTempo;
constexpr int maxTempo = FileNameAnalyser::maxTempo;
constexpr int defaultTempo = 120;

// Grid command 10: convert the selected loops to "tmp". Sent to the grid view, never stored.
constexpr int convertLoopsCommand = 10;

constexpr int addIcon = 309;
constexpr int removeIcon = 310;
} // namespace
} // namespace changeTempoContent

ChangeTempoContent::ChangeTempoContent (TsAudioProcessor& processorToUse)
    : processor (processorToUse), settings (processorToUse.getContext().settings), themes (zet::Themes::getInstance())
{
    // The controls are set up before refresh writes to them. setSize comes last and triggers
    // resized, which places them.
    initTempoField();
    initActionButtons();
    initIncDecButtons();
    refresh();
    setSize (dialogWidth, dialogHeight);
}

ChangeTempoContent::~ChangeTempoContent() = default;

void ChangeTempoContent::initTempoField()
{
    addAndMakeVisible (tempoField);
    // Digits only, so no sign or decimal point can be typed; the largest entry is 999.
    tempoField.editor.setInputRestrictions (3, "0123456789");
    tempoField.onChange = [this] (juce::String text) { takeTempoText (text); };
}

void ChangeTempoContent::initActionButtons()
{
    addAndMakeVisible (cancelBtn);
    cancelBtn.setText ("Cancel");
    cancelBtn.onClick = [this] {
        if (onClose)
            onClose();
    };

    addAndMakeVisible (convertBtn);
    convertBtn.setText ("Convert");
    convertBtn.onClick = [this] { convert(); };
}

void ChangeTempoContent::initIncDecButtons()
{
    // `amount` is captured by value, because the click handler outlives this call. A held button
    // runs step again and again.
    const auto setUp = [this] (zet::Button& button, int iconNumber, const juce::String& tooltip, int amount) {
        addAndMakeVisible (button);
        button.showIcon = true;
        button.icon = iconNumber;
        button.updateIcon();
        button.setTooltip (tooltip);
        button.clickOnPress = true;
        button.autoRepeat = true;
        button.repeatDelay = 500;
        button.repeatInterval = 100;
        button.onClick = [this, amount] { step (amount); };
    };

    setUp (incBtn, changeTempoContent::addIcon, "Increase BPM", 1);
    setUp (decBtn, changeTempoContent::removeIcon, "Decrease BPM", -1);
}

//==============================================================================
void ChangeTempoContent::refresh()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    // The placeholder follows the theme of this opening.
    tempoField.editor.setTextToShowWhenEmpty ("Target BPM", tempoField.getStyle().spareColor);

    // The full int range lets a stored tempo outside the limits through unchanged: 250 is shown as
    // 250, with "Convert" disabled.
    tempo = VarReader::readInt (settings, changeTempoContent::ids::bpm, changeTempoContent::defaultTempo,
                                std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    tempoField.editor.setText (juce::String (tempo), false);
    convertBtn.setDisabled (true);
    updateRangeHint();
}

juce::String ChangeTempoContent::rangeTooltip()
{
    return "Allowed range: " + juce::String (changeTempoContent::minTempo) + " - "
         + juce::String (changeTempoContent::maxTempo);
}

void ChangeTempoContent::updateRangeHint()
{
    // Both ends count as valid: 40 and 200 pass, 39 and 201 do not.
    isValid = tempo >= changeTempoContent::minTempo && tempo <= changeTempoContent::maxTempo;
    convertBtn.setDisabled (! isValid);
    convertBtn.updateStyle();
    tempoField.editor.setTooltip (isValid ? juce::String() : rangeTooltip());
}

void ChangeTempoContent::takeTempoText (const juce::String& text)
{
    // Three digits at most: the value fits an int.
    tempo = text.getIntValue();
    updateRangeHint();
}

void ChangeTempoContent::step (int amount)
{
    const auto value = tempoField.getText().getIntValue();
    // Clamping moves a value from outside straight to the nearest limit: an empty field reads 0
    // and becomes 40 with either button, and 999 becomes 200.
    const auto next = juce::jlimit (changeTempoContent::minTempo, changeTempoContent::maxTempo, value + amount);

    if (next == value)
        return;

    // The editor would post its change message; take the text at once, so a
    // held button and a quick "Convert" both see the value shown.
    tempoField.editor.setText (juce::String (next), false);
    takeTempoText (tempoField.getText());
}

void ChangeTempoContent::convert()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    // A change message of the field may still be on its way: the text shown counts.
    takeTempoText (tempoField.getText());

    // The button may still be enabled for an older text, so the check just made decides, not the
    // button.
    if (! isValid)
        return;

    // Must be stored before the command goes out, since the command carries only its number. The
    // null undo manager keeps this write out of any undo history.
    settings.setProperty (changeTempoContent::ids::tmp, tempo, nullptr);
    processor.sendGridCommand (changeTempoContent::convertLoopsCommand);

    if (onClose)
        onClose();
}

//==============================================================================
int ChangeTempoContent::buttonHeight (const zet::Button& button)
{
    // The margin counts twice, above and below; resized also uses the result as the width of the
    // step buttons.
    const auto& style = zet::Themes::getInstance().theme->getButtonStyle (button.variant, 0);
    return (int) (style.height + 2.0f * style.marginY);
}

void ChangeTempoContent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    tempoField.setBounds (150, 63, 50, (int) tempoField.getStyle().height);

    const auto s = buttonHeight (incBtn);
    incBtn.setBounds (205, 64, s, s);
    decBtn.setBounds (205, 74, s, s);

    const auto b = buttonHeight (cancelBtn);
    // Measured from the right edge: at a width of 300, "Cancel" spans 95 to 185 and "Convert" 195
    // to 285.
    cancelBtn.setBounds (w - 205, h - b - 8, 90, b);
    convertBtn.setBounds (w - 105, h - b - 8, 90, b);
}

void ChangeTempoContent::paint (juce::Graphics& g)
{
    const auto& theme = *themes.theme;
    g.fillAll (theme.windowBackgroundColor);

    g.setColour (theme.textColor);
    g.setFont (theme.fontRegular.withHeight (theme.fontSize));
    g.drawMultiLineText (hintText, 15, 28, getWidth() - 30, juce::Justification::centred, 0.0f);
    g.drawText ("Target Tempo (BPM):", 25, 63, 140, 20, juce::Justification::centredLeft, true);
}
