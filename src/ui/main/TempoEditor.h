#pragma once

#include "engine/samples/FileNameTempo.h"
#include "model/PolledTimer.h"
#include "processor/TsAudioProcessor.h"
#include "zetgui/components/Button.h"
#include "zetgui/components/TextField.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** The project tempo on the controller panel: the setting "bpm" (whole BPM,
    40 to 200) in a three-digit field, increase and decrease buttons that
    repeat while held, a tap-tempo button and an "Apply" button that
    converts every loop whose tempo differs from the project's (grid
    command 11, after a confirmation).

    A 200 ms timer follows the loop player's published transport: while it
    runs the field shows the tempo in effect, a change of that tempo flashes
    "Tempo" / "Change" for 26 ticks (mode 3), and a pending host tempo
    replaces the controls by a flashing "Tempo Mismatch!!!" (mode 2).

    Message thread only; a modal-bus code emitted on another thread is
    posted to the message thread and dropped if the editor is gone by then.
*/
class TempoEditor : public juce::Component,
                    public PolledTimer
{
public:
    /** Builds the controls, starts the timer and subscribes to the modal
        bus. The processor must outlive the editor.
    */
    explicit TempoEditor (TsAudioProcessor& processor);

    /** Stops the timer and unsubscribes. */
    ~TempoEditor() override;

    /** Writes the field's value into "bpm" when it lies in minBpm..maxBpm;
        otherwise puts shownBpm back into the field (without notification).
    */
    void commitBpmText();

    /** One step of the ± buttons (delta +1 or -1), clamped to the limits;
        does nothing while the transport is active.
    */
    void changeBpm (int delta);

    /** Loop boxes that can be converted and whose "bpm" differs from bpm;
        0 for a bpm outside minBpm..maxBpm.
    */
    int countMismatchedLoops (int bpm) const;

    /** Shows "Apply" when stopped and a loop differs from "bpm"; repaints. */
    void updateApplyButton();

    /** Closes the box and page editors, then 25 ms later sends grid command
        11; hides "Apply" at once.
    */
    void applyBpmChange();

    /** A press of the tap button at clock(). */
    void tap();

    /** A click on "Apply": alerts for a running transport or an invalid
        field, otherwise asks for a confirmation.
    */
    void applyClicked();

    void subscribeEvents();
    void unsubscribeEvents();

    void timerCallback() override;
    void resized() override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;

    //==============================================================================
    static constexpr int tickPeriodMs = 200;
    static constexpr int applyDelayMs = 25;
    static constexpr int modeNormal = 1;
    static constexpr int modeMismatch = 2;
    static constexpr int modeTempoChange = 3;
    /** Ticks after which a tempo-change flash ends (26 ticks, 5.2 s). */
    static constexpr int tempoChangeTicks = 25;

    /** Milliseconds for tap tempo and the buttons' auto-repeat; tests
        replace it to step time.
    */
    std::function<double()> clock { &juce::Time::getMillisecondCounterHiRes };

    TsAudioProcessor& processor;
    LoopPlayerProcessor& loopPlayer;
    Context& context;
    juce::ValueTree& settings;

    zet::TextField bpmField { zet::Theme::key (zet::Theme::TextFieldVariant::large) };
    zet::Button incBtn { zet::Theme::key (zet::Theme::ButtonVariant::smallFaintIcon) };
    zet::Button decBtn { zet::Theme::key (zet::Theme::ButtonVariant::smallFaintIcon) };
    zet::Button tapBtn { zet::Theme::key (zet::Theme::ButtonVariant::faintIcon) };
    zet::Button applyBtn { zet::Theme::key (zet::Theme::ButtonVariant::smallRed) };

    // The project tempo is one the loops can be converted to.
    static constexpr int minBpm = FileNameTempo::minTempo;
    static constexpr int maxBpm = FileNameTempo::maxTempo;

    /** The tempo the field shows, or the last accepted one. */
    int shownBpm = 0;
    bool initialised = false;

    int mode = modeNormal;
    int blinkCount = 0;
    bool blinkOn = false;
    bool lastTransportActive = false;
    bool lastPending = false;
    bool needsRepaint = false;

    /** Tap times in milliseconds, oldest first. */
    std::vector<double> taps;
    static constexpr size_t maxTaps = 8;
    static constexpr double tapResetMs = 2000.0;

    int modalSubscription = -1;

private:
    void initBpmEditor();
    void initIncDecButtons();
    void initApplyBtn();
    void initTapTempoBtn();

    /** The field's text as atoi reads it (0 when it holds no number). */
    int fieldValue() const;
    int settingBpm() const;
    void setVisibleWhenChanged (juce::Component& component, bool shouldBeVisible);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TempoEditor)
};
