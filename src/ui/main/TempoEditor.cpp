/*
 * Edits the project's tempo and shows how the running transport relates to it. Typing, the step
 * buttons and tapping all end in commitBpmText(), which checks the number and writes the setting.
 * Each tick compares the setting and the published transport with shownBpm, the tempo last put in
 * the field, and derives mode, blinkCount and blinkOn, which the painting reads. Loops with a
 * tempo other than the setting bring up the apply button; applyClicked() asks first, then
 * applyBpmChange() closes the editors and sends a grid command after a delay.
 */
#include "ui/main/TempoEditor.h"

#include "model/BoxAddress.h"
#include "model/BoxKeys.h"
#include "model/Identifiers.h"
#include "model/ProjectSettingsKeys.h"
#include "resources/EmbeddedFonts.h"
#include "ui/MessageThreadCall.h"
#include "zetgui/themes/Themes.h"

#include <cstdlib>

namespace tempoEditor
{
namespace
{
namespace ids = projectIdentifiers;

// Icon numbers of the icon table; stored in no file.
constexpr int metronomeIcon = 308;
constexpr int addIcon = 309;
constexpr int removeIcon = 310;

// The caption, mismatch and tempo-change texts share this area.
const juce::Rectangle<int> flashArea { 7, 4, 62, 22 };

// The height is set on a copy, so the font that EmbeddedFonts hands out keeps its own.
juce::Font boldFont (float height)
{
    auto font = EmbeddedFonts::robotoBoldFont();
    font.setHeight (height);
    return font;
}

/** (int) (2 × marginY + height) of a button variant's normal style now. */
int buttonHeight (int variant)
{
    const auto& style = zet::Themes::getInstance().theme->getButtonStyle (variant, zet::Theme::key (zet::Theme::WidgetState::normal));
    // The cast cuts fractions off: a margin of 1.25 and a height of 10.4 give 12.9, so 12 pixels.
    return (int) (2.0f * style.marginY + style.height);
}
} // namespace
} // namespace tempoEditor

TempoEditor::TempoEditor (TsAudioProcessor& owner)
    : PolledTimer (owner.getContext().handOverPoll),
      processor (owner),
      loopPlayer (owner.loopPlayer),
      context (owner.getContext()),
      settings (owner.getContext().settings)
{
    setOpaque (true);
    // Lets a click on the bar's background take the focus from the field, which then commits its
    // text through onFocusLost.
    setWantsKeyboardFocus (true);

    initBpmEditor();
    initIncDecButtons();
    initApplyBtn();
    initTapTempoBtn();

    startTimer (tickPeriodMs);
    initialised = true;
    subscribeEvents();
    updateApplyButton();
}

TempoEditor::~TempoEditor()
{
    stopTimer();
    // Has to be false before bpmField is destroyed, or a late focus loss would still write to the
    // settings.
    initialised = false;
    unsubscribeEvents();
}

void TempoEditor::initBpmEditor()
{
    // Typing can yield only 0 to 999 or nothing. The real range is checked on commit, since a
    // number on its way to 120 passes through 1 and 12.
    bpmField.editor.setInputRestrictions (3, "0123456789");
    bpmField.editor.setJustification (juce::Justification::centred);
    // A keystroke leaves the setting alone; it changes only on return or when the focus goes.
    bpmField.onChange = [this] (juce::String) { updateApplyButton(); };
    bpmField.onReturn = [this] {
        commitBpmText();
        updateApplyButton();
    };
    bpmField.onFocusLost = [this] {
        // The field also loses the focus while the editor is being torn down.
        if (! initialised)
            return;

        commitBpmText();
        updateApplyButton();
    };
    addAndMakeVisible (bpmField);
}

void TempoEditor::initIncDecButtons()
{
    const auto setUp = [this] (zet::Button& button, const juce::String& tooltip, int iconNumber, int delta) {
        button.setTooltip (tooltip);
        button.icon = iconNumber;
        button.showIcon = true;
        button.clickOnPress = true;
        button.autoRepeat = true;
        button.repeatDelay = 500;
        button.repeatInterval = 100;
        // Only differences count, so the wrap of the 32-bit counter is harmless.
        button.millisecondClock = [this] { return (juce::uint32) (juce::int64) clock(); };
        // delta is captured by value because it is a parameter of setUp and gone by the time of a
        // click.
        button.onClick = [this, delta] { changeBpm (delta); };
        button.updateIcon();
        addAndMakeVisible (button);
    };

    setUp (incBtn, "Increase BPM", tempoEditor::addIcon, 1);
    setUp (decBtn, "Decrease BPM", tempoEditor::removeIcon, -1);
}

void TempoEditor::initApplyBtn()
{
    applyBtn.setText ("Apply");
    applyBtn.setTooltip ("Apply tempo to all loops");
    applyBtn.onClick = [this] { applyClicked(); };
    addChildComponent (applyBtn);
}

void TempoEditor::initTapTempoBtn()
{
    tapBtn.setTooltip ("Tap to set tempo");
    tapBtn.icon = tempoEditor::metronomeIcon;
    tapBtn.showIcon = true;
    // A tap counts at the moment of the press.
    tapBtn.clickOnPress = true;
    tapBtn.onClick = [this] { tap(); };
    tapBtn.updateIcon();
    addAndMakeVisible (tapBtn);
}

void TempoEditor::subscribeEvents()
{
    // A negative id means not subscribed. A second subscription would overwrite the first id, and
    // the first handler could then no longer be removed.
    if (modalSubscription >= 0)
        return;

    // The bus calls on the emitting thread: a code from another thread
    // reaches the button through the message thread, while the editor lives.
    modalSubscription = context.modalEvents.subscribe (
        [this, safeThis = juce::Component::SafePointer<juce::Component> (this)] (ModalTypes type, juce::var) {
        if (type == ModalTypes::HideSpinner || type == ModalTypes::BoxContentsChanged)
            MessageThreadCall::run (safeThis, [this] { updateApplyButton(); });
    });
}

void TempoEditor::unsubscribeEvents()
{
    if (modalSubscription < 0)
        return;

    context.modalEvents.unsubscribe (modalSubscription);
    modalSubscription = -1;
}

//==============================================================================
int TempoEditor::fieldValue() const
{
    // Reads the field as it stands, committed or not; empty text gives 0, which changeBpm()
    // replaces with shownBpm.
    return std::atoi (bpmField.getText().toRawUTF8());
}

int TempoEditor::settingBpm() const
{
    // As the loop player takes it: a value beyond an int is its default.
    return ProjectSettingsKeys::readWholeBpm (settings);
}

void TempoEditor::commitBpmText()
{
    const auto text = bpmField.getText();
    const auto value = std::atoi (text.toRawUTF8());

    // Rejected text is replaced by the tempo shown before and the setting stays untouched. The
    // false keeps the editor from sending a text-change message.
    if (text.isEmpty() || value < minBpm || value > maxBpm)
    {
        bpmField.editor.setText (juce::String (shownBpm), false);
        return;
    }

    // Updated along with the setting, so the next tick at rest finds the two equal and leaves the
    // field alone.
    shownBpm = value;
    // The nullptr stands for no undo manager: a tempo edit is not an undo step.
    settings.setProperty (tempoEditor::ids::bpm, value, nullptr);
    updateApplyButton();
}

void TempoEditor::changeBpm (int delta)
{
    if (lastTransportActive)
        return;

    auto current = fieldValue();

    if (current == 0)
        current = shownBpm;

    // The step starts from the text in the field, even if uncommitted. A typed number below minBpm
    // therefore becomes minBpm with either button.
    const auto value = juce::jlimit (minBpm, maxBpm, current + delta);

    // Equal only at an end of the range, where the step has nowhere to go.
    if (value == current)
        return;

    bpmField.editor.setText (juce::String (value), false);
    commitBpmText();
}

void TempoEditor::tap()
{
    const auto now = clock();

    // A pause longer than tapResetMs starts a new series; averaged in, it would drag the tempo
    // down.
    if (! taps.empty() && now - taps.back() > tapResetMs)
        taps.clear();

    taps.push_back (now);

    // Dropping the oldest taps makes the result a moving average that follows a changing beat.
    while (taps.size() > maxTaps)
        taps.erase (taps.begin());

    if (taps.size() < 4)
        return;

    double sum = 0.0;
    int count = 0;

    for (size_t i = 1; i < taps.size(); ++i)
    {
        const auto interval = taps[i] - taps[i - 1];

        // Taps with no time between them, or with the clock gone back, add nothing. If that holds
        // for all pairs, count stays 0 and the check below prevents a division by zero.
        if (interval > 0.0)
        {
            sum += interval;
            ++count;
        }
    }

    if (count == 0)
        return;

    // Taps at 0, 500, 1010 and 1500 ms give intervals of 500, 510 and 490, a mean of 500 and 60000
    // / 500 = 120 BPM. The limit ensures that commitBpmText() accepts the number.
    const auto bpm = juce::jlimit (minBpm, maxBpm, juce::roundToInt (60000.0 / (sum / count)));
    bpmField.editor.setText (juce::String (bpm), false);
    commitBpmText();
    updateApplyButton();
}

int TempoEditor::countMismatchedLoops (int bpm) const
{
    // No loop counts against a tempo outside the range, which keeps the apply button hidden.
    if (bpm < minBpm || bpm > maxBpm)
        return 0;

    int count = 0;

    for (int id = 1; id <= BoxAddress::maxBoxId; ++id)
    {
        const auto& box = BoxAddress::findBox (context.projectData, id);
        const auto boxBpm = BoxKeys::getBpm (box);

        // Only a loop box with a file, no error and a tempo other than 0 can mismatch; empty boxes
        // and other types are passed over.
        if (BoxKeys::getType (box) == BoxType::loop && ! BoxKeys::getError (box) && boxBpm != 0
            && BoxKeys::getFilePath (box).isNotEmpty() && boxBpm != bpm)
            ++count;
    }

    return count;
}

void TempoEditor::updateApplyButton()
{
    // Measured against the committed setting, not the text being typed, and never shown while the
    // transport runs.
    const auto show = ! lastTransportActive && countMismatchedLoops (settingBpm()) > 0;

    if (show != applyBtn.isVisible())
        applyBtn.setVisible (show);

    // Needed even when the button stays as it was: the tick redraws its blinking through this
    // call, and the "BPM" caption takes the button's place when that is hidden.
    repaint();
}

void TempoEditor::applyClicked()
{
    if (lastTransportActive)
    {
        if (processor.alertCallback)
            processor.alertCallback ("Warning", "Cannot apply changes while the project is playing.");
        return;
    }

    const auto value = fieldValue();

    if (value < minBpm || value > maxBpm)
    {
        if (processor.alertCallback)
            processor.alertCallback ("Invalid BPM", "Please enter BPM between " + juce::String (minBpm) + " and "
                                                        + juce::String (maxBpm) + ".");
        return;
    }

    // The question counts against the number in the field, while the button's visibility depends
    // on the setting.
    const auto loops = countMismatchedLoops (value);
    const auto message = "Are you sure you want to change the tempo of " + juce::String (loops) + " loop"
                       + (loops == 1 ? "" : "s") + " in the project?";

    // Without a confirmation handler the click has no effect; tempos are not converted unasked.
    if (! processor.confirmCallback)
        return;

    // The answer may come after the editor is gone.
    juce::Component::SafePointer<TempoEditor> safeThis (this);
    processor.confirmCallback ("Apply Tempo", message, "Apply", [safeThis] (bool confirmed) {
        if (confirmed && safeThis != nullptr)
            safeThis->applyBpmChange();
    });
}

void TempoEditor::applyBpmChange()
{
    processor.closeEditors();

    // The editors close first; the conversion starts once they are gone.
    juce::Component::SafePointer<TempoEditor> safeThis (this);
    auto step = [safeThis] {
        if (safeThis == nullptr)
            return;

        safeThis->processor.sendGridCommand (11);
        safeThis->updateApplyButton();
    };

    if (processor.deferCall)
        processor.deferCall (applyDelayMs, std::move (step));
    else
        juce::Timer::callAfterDelay (applyDelayMs, std::move (step));

    // Hidden directly, because updateApplyButton() would count the loops still waiting for the
    // command and could show the button again.
    applyBtn.setVisible (false);
    repaint();
}

//==============================================================================
void TempoEditor::setVisibleWhenChanged (juce::Component& component, bool shouldBeVisible)
{
    if (component.isVisible() != shouldBeVisible)
        component.setVisible (shouldBeVisible);
}

void TempoEditor::timerCallback()
{
    const auto transport = loopPlayer.getPublishedTransport();
    const auto transportActive = transport.loopsRun();
    const auto bpm = settingBpm();
    const auto pending = transport.hostTempoDiffers;

    // At rest the field takes over a changed setting silently. As shownBpm then equals the
    // setting, the tempo comparison further down finds no difference, so only a running transport
    // can start the "Tempo Change" blink.
    if (! transportActive)
    {
        if (shownBpm != bpm)
        {
            shownBpm = bpm;
            bpmField.editor.setText (juce::String (bpm), false);
            needsRepaint = true;
        }

        blinkCount = 0;
        blinkOn = false;
    }

    if (pending && transportActive)
    {
        mode = modeMismatch;
        ++blinkCount;
        // Bit 1 of the count changes every two ticks: count 1 is lit, 2 and 3 are dark, 4 and 5
        // lit again. Counting starts from 0 and is raised first, so the first lit phase lasts one
        // tick.
        const auto on = (blinkCount & 2) == 0;

        if (on != blinkOn)
        {
            blinkOn = on;
            needsRepaint = true;
        }
    }
    else if (pending)
    {
        // Scans all boxes on each tick while the transport rests and the host's tempo differs. The
        // controls and the painting react to the mismatch mode only once the transport runs.
        mode = countMismatchedLoops (bpm) > 0 ? modeMismatch : modeNormal;

        if (blinkOn)
        {
            blinkOn = false;
            needsRepaint = true;
        }

        blinkCount = 0;
    }
    else
    {
        const auto tempo = transportActive ? transport.bpm : bpm;

        if (tempo != shownBpm)
        {
            // A shownBpm of 0 means there was no earlier tempo, so the first one appears without
            // being announced as a change.
            mode = shownBpm != 0 ? modeTempoChange : modeNormal;
            shownBpm = tempo;
            bpmField.editor.setText (juce::String (tempo), false);
            // Restarts the count so that the block below lights the text in this same tick; a
            // further change during the blinking extends it.
            blinkCount = 0;
            blinkOn = false;
            needsRepaint = true;
        }

        if (mode == modeTempoChange)
        {
            ++blinkCount;
            const auto on = (blinkCount & 2) == 0; // two ticks on, two off

            if (on != blinkOn)
            {
                blinkOn = on;
                needsRepaint = true;
            }

            if (blinkCount > tempoChangeTicks)
            {
                mode = modeNormal;
                blinkCount = 0;
                blinkOn = false;
                needsRepaint = true;
            }
        }
    }

    if (transportActive != lastTransportActive)
    {
        // Must be stored before updateApplyButton() at the end of the tick, which reads it to
        // decide whether the button may show.
        lastTransportActive = transportActive;
        needsRepaint = true;

        if (! transportActive)
        {
            if (! pending)
                mode = modeNormal;

            // The tempo-change block above may have lit the text in this very tick, since the
            // count was just reset; without this line it would stay lit after the stop.
            blinkOn = false;
        }
    }

    if (pending != lastPending)
    {
        lastPending = pending;
        needsRepaint = true;
    }

    // The mismatch text spans the whole width, so the field and the buttons give way to it while
    // the transport runs.
    const auto controlsShown = ! (mode == modeMismatch && transportActive);

    for (auto* component : { static_cast<juce::Component*> (&bpmField), static_cast<juce::Component*> (&incBtn),
                             static_cast<juce::Component*> (&decBtn), static_cast<juce::Component*> (&tapBtn) })
        setVisibleWhenChanged (*component, controlsShown);

    // The flag outlives the tick: it is cleared only by paintOverChildren(), so the request is
    // repeated until a paint has really happened.
    if (needsRepaint)
        updateApplyButton();
}

//==============================================================================
void TempoEditor::resized()
{
    auto& theme = *zet::Themes::getInstance().theme;
    const auto normal = zet::Theme::key (zet::Theme::WidgetState::normal);

    tapBtn.setBounds (12, 6, 16, 16);
    bpmField.setBounds (32, 1, 35, (int) theme.getTextFieldStyle (bpmField.variant, normal).height);

    const auto side = tempoEditor::buttonHeight (incBtn.variant);
    incBtn.setBounds (70, 6, side, side);
    decBtn.setBounds (70, 16, side, side);
    // These bounds also place the "BPM" caption, so moving the button moves the caption.
    applyBtn.setBounds (90, 4, 40, tempoEditor::buttonHeight (applyBtn.variant));
}

void TempoEditor::paint (juce::Graphics& g)
{
    const auto& theme = *zet::Themes::getInstance().theme;
    g.fillAll (theme.backgroundColor);
    g.setColour (theme.controlBarColor);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 15.0f);
}

void TempoEditor::paintOverChildren (juce::Graphics& g)
{
    needsRepaint = false;
    const auto& theme = *zet::Themes::getInstance().theme;

    if (mode == modeMismatch && lastTransportActive)
    {
        g.setColour (theme.controlBarColor);
        g.fillRect (tempoEditor::flashArea);
        g.setFont (tempoEditor::boldFont (14.0f));
        // In a mismatch blinkOn only switches the colour and the text stays; for a tempo change it
        // decides whether the text is drawn at all.
        g.setColour (blinkOn ? theme.errorColor : theme.textColor);
        g.drawText ("Tempo Mismatch!!!", juce::Rectangle<int> (0, 9, getWidth(), 12), juce::Justification::centred, false);
        return;
    }

    g.setFont (tempoEditor::boldFont (11.0f));

    if (blinkOn)
    {
        // The field and the tap button are still visible beneath, so their area is filled before
        // the text goes over it.
        g.setColour (theme.controlBarColor);
        g.fillRect (tempoEditor::flashArea);
        g.setColour (theme.warningColor);
        g.drawText ("Tempo", juce::Rectangle<int> (7, 4, 62, 12), juce::Justification::centred, false);
        g.drawText ("Change", juce::Rectangle<int> (7, 14, 62, 12), juce::Justification::centred, false);
    }

    if (! applyBtn.isVisible() && bpmField.isVisible())
    {
        g.setFont (tempoEditor::boldFont (14.0f));
        // The cast picks the overload taking 0 to 255, here 191 or about 75 percent; the float
        // overload expects 0 to 1.
        g.setColour (theme.textColor.withAlpha ((juce::uint8) 0xbf));
        g.drawText ("BPM", applyBtn.getBounds(), juce::Justification::centred, false);
    }
}
