#pragma once

#include "zetgui/components/Button.h"
#include "zetgui/components/TextField.h"
#include "zetgui/themes/Themes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class TsAudioProcessor;

/** The "Convert Loop Tempo" dialog: the user enters a target tempo; "Convert"
    stores it in "tmp" and sends grid command 10, which converts the loop
    boxes of the grid selection to it. The project tempo ("bpm") stays.

    The host owns one, calls refresh before each opening and installs
    onClose. Only a target within the loaders' tempo limits (40 to 200) can
    be converted to; outside them "Convert" is disabled and the field's
    tooltip names the range.

    Message thread only.
*/
class ChangeTempoContent : public juce::Component
{
public:
    static constexpr int dialogWidth = 300;
    static constexpr int dialogHeight = 140;

    explicit ChangeTempoContent (TsAudioProcessor& processorToUse);
    ~ChangeTempoContent() override;

    /** Shows the project tempo ("bpm", 120 when missing) as the target and
        checks it; "Convert" is enabled only when it lies within the limits.
    */
    void refresh();

    /** Checks `tempo` against the limits: sets isValid, enables or disables
        "Convert" and sets or clears the field's range tooltip.
    */
    void updateRangeHint();

    /** The tooltip of a target outside the limits: "Allowed range: 40 - 200". */
    static juce::String rangeTooltip();

    void paint (juce::Graphics& g) override;
    void resized() override;

    //==============================================================================
    /** Closes the dialog; set by the host on every opening. */
    std::function<void()> onClose;

    zet::TextField tempoField { 0 };
    zet::Button cancelBtn { 0 };
    zet::Button convertBtn { 1 };
    zet::Button incBtn { 28 };
    zet::Button decBtn { 28 };

    /** The target tempo as last read from the field. */
    int tempo = 120;
    /** Whether tempo lies within the limits. */
    bool isValid = true;
    const juce::String hintText { "Ensure each loop box has the correct original tempo set before converting." };

private:
    void initTempoField();
    void initActionButtons();
    void initIncDecButtons();

    /** The text of the field read as the target (empty reads 0), then checked. */
    void takeTempoText (const juce::String& text);
    /** One step of a step button: the field's value plus step, kept within the limits. */
    void step (int amount);
    void convert();

    static int buttonHeight (const zet::Button& button);

    TsAudioProcessor& processor;
    juce::ValueTree& settings;
    zet::Themes& themes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChangeTempoContent)
};
