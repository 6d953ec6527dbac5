#pragma once

#include "model/PositionEventBus.h"
#include "zetgui/components/Button.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

class TsAudioProcessor;

/** The strip of solo ("S") and mute ("M") toggles above the arranger's
    lanes: one pair per track, loop groups 1 to 8 and sample tracks 1 to 4.

    The state is the 24 settings keys "soloGroup1".."soloGroup8",
    "soloSample1".."soloSample4" and their "mute" twins (absent reads as
    false); the buttons mirror them and Context::trackAudible is derived from
    them. A track never has both on: switching one on switches its partner
    off, and refreshFromState repairs a stored pair by clearing the solo.

    A click while the arrangement plays restarts playback where it is, so the
    new audibility takes effect at once: the own transport is stopped and
    started again from the current bar position ("timelineTempStart"); a
    host's play head gets the loop player's resynchronisation.

    Threads. Everything runs on the message thread except the position
    listener, which the audio callback calls while a host drives the
    processor: it only stores the host's position in an atomic.
*/
class SoloMuteButtons : public juce::Component
{
public:
    using PositionInfo = PositionEventBus::PositionInfo;

    static constexpr int numTracks = 12;
    static constexpr int numLoopTracks = 8;
    static constexpr int trackPitch = 33; ///< pixels per track, the lanes' cell pitch
    static constexpr int soloX = 2; ///< solo button of track t at soloX + trackPitch * t
    static constexpr int muteX = 16; ///< mute button of track t at muteX + trackPitch * t
    static constexpr int buttonWidth = 12;
    static constexpr int soloVariant = 23; ///< Theme::ButtonVariant::solo
    static constexpr int muteVariant = 24; ///< Theme::ButtonVariant::mute

    /** Builds the 12 solo buttons, then the 12 mute buttons, and sets them from
        the settings (refreshFromState). Does not touch the audibility and does
        not subscribe the position listener. Message thread.
    */
    explicit SoloMuteButtons (TsAudioProcessor& owner);

    /** Unsubscribes the position listener when it is subscribed. Message thread. */
    ~SoloMuteButtons() override;

    //==============================================================================
    /** Sets the 24 buttons from the settings; a track stored with solo and
        mute both on keeps the mute and gets its solo key cleared. Does not
        recompute the audibility. Message thread.
    */
    void refreshFromState();

    /** Recomputes Context::trackAudible from the 24 keys and calls onChange.
        With restartPlayback, while the transport (own or host) runs and
        "timelineActive" is on (absent: on), restarts playback at the current
        position as the class comment says. Message thread.
    */
    void applySoloMute (bool restartPlayback);

    /** Subscribes the position listener on the PositionEventBus unless it is
        subscribed (the arranger's opening sequence). Message thread.
    */
    void subscribeEvents();

    /** Unsubscribes the position listener; nothing when there is none (the
        arranger's closing sequence). Message thread.
    */
    void unsubscribeEvents();

    /** The position listener: while the host plays at a quarter-note position
        other than hostPosition, stores it there. Emitting thread (the audio
        callback); lock-free, allocation-free.
    */
    void positionChanged (const PositionInfo& info) noexcept;

    void paint (juce::Graphics&) override;
    void resized() override;

    //==============================================================================
    /** The settings key of track t's solo or mute (t 0 to 11). */
    static const juce::Identifier& soloKey (int track);
    static const juce::Identifier& muteKey (int track);

    /** The tooltips of track t's buttons (t 0 to 11). */
    static juce::String soloTooltip (int track);
    static juce::String muteTooltip (int track);

    /** The height of a button: its style's height plus the vertical margins. */
    static int buttonHeight();

    //==============================================================================
    /** Called after every recomputation of the audibility; the panel repaints the lanes. */
    std::function<void()> onChange;

    /** Id of the position listener on the PositionEventBus, -1 when none. */
    int positionSubscriptionId = -1;

    /** The host's last playing position in quarter notes, 0 at construction.
        Written by the position listener (audio thread), read by applySoloMute.
    */
    std::atomic<double> hostPosition { 0.0 };

    TsAudioProcessor& processor;
    juce::ValueTree& settings;

    std::array<std::unique_ptr<zet::Button>, numTracks> soloButtons;
    std::array<std::unique_ptr<zet::Button>, numTracks> muteButtons;

    /** The loop player's published host-following and own-transport flags as
        the last applySoloMute read them.
    */
    bool hostPlaying = false;
    bool transportPlaying = false;

private:
    void initSoloMuteBtns();

    /** One track's buttons from its two keys; mute wins over a stored solo. */
    void refreshTrack (zet::Button& solo, zet::Button& mute, const juce::Identifier& soloId, const juce::Identifier& muteId);

    /** A click: flips button and its key; switching on switches the partner
        off; then applySoloMute (true).
    */
    void toggle (zet::Button& button, zet::Button& partner, const juce::Identifier& key, const juce::Identifier& partnerKey);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SoloMuteButtons)
};
