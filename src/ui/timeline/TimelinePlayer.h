#pragma once

#include "model/PositionEventBus.h"
#include "zetgui/components/Button.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

class LoopPlayerProcessor;
class TsAudioProcessor;

/** The arranger's transport strip: Start and Pause sharing one place, Stop,
    the loop toggle and the position read-out ("bar:beat:hundredths").

    It plays nothing itself: the three buttons run onPlay, onPause and onStop,
    which the arranger panel installs (startArrangement, pauseArrangement and
    stopArrangement are those actions). A 100 ms timer, running while the
    arranger is open, follows the loop player's published transport: Pause
    replaces Start while the own transport runs, the three buttons are
    disabled while a host's play head drives the player, and the read-out
    follows the player's position, or the host's while it plays.

    Threads. Message thread, except the position listener, which the audio
    callback calls while a host drives the processor: it only stores the
    host's position in hostPosition. The loop player's state is read from
    what it publishes at the end of every block.
*/
class TimelinePlayer : public juce::Component,
                       public juce::Timer,
                       public juce::ValueTree::Listener
{
public:
    using PositionInfo = PositionEventBus::PositionInfo;

    static constexpr int timerIntervalMs = 100;
    static constexpr int transportVariant = 17; ///< Theme::ButtonVariant::transport
    static constexpr int loopVariant = 22; ///< Theme::ButtonVariant::iconToggle

    /** The read-out's text is centred in this rectangle. */
    static constexpr int readoutX = 50, readoutY = 4, readoutWidth = 90, readoutHeight = 20;

    /** Builds the four buttons (Pause among them, shown later by the timer);
        inactive, no timer, no position listener. Message thread.
    */
    explicit TimelinePlayer (TsAudioProcessor& processor);

    /** Unsubscribes the position listener when it is subscribed; stops the timer. */
    ~TimelinePlayer() override;

    //==============================================================================
    /** The arranger's opening: Start and Stop shown, Pause hidden, the
        position listener subscribed unless it is, the loop toggle from
        "timelineLoop", active, the timer started. Message thread.
    */
    void activate();

    /** The arranger's closing: the position listener unsubscribed, inactive,
        the timer stopped. Message thread.
    */
    void deactivate();

    /** Subscribes the position listener unless it is subscribed. */
    void subscribeEvents();

    /** Unsubscribes the position listener; nothing when there is none. */
    void unsubscribeEvents();

    /** The position listener: while the host plays at a quarter-note position
        other than hostPosition, stores it there. Emitting thread (the audio
        callback); lock-free, allocation-free.
    */
    void positionChanged (const PositionInfo& info) noexcept;

    //==============================================================================
    /** Start: "timelineActive" := true unless it is true, then PlayerEvent
        {1, 1, 0, 0, 0}. Message thread.
    */
    void startArrangement();

    /** Pause: PlayerEvent {3, 1, 0, 0, 0}, then "timelineTempStartActive" :=
        true and "timelineTempStart" := lanesPlayPosition (bars, a double), so
        that the next Start resumes there. Message thread.
    */
    void pauseArrangement (double lanesPlayPosition);

    /** Stop: PlayerEvent {3, 1, 0, 0, 0}, "timelineTempStartActive" := false
        and the loop player's own transport rewound (at its next block).
        Returns where the lanes' play position goes: "timelineStart" when
        "timelineStartActive" is true, else 0. Message thread.
    */
    double stopArrangement();

    //==============================================================================
    /** The read-out of a position in bars: bar ":" beat ":" hundredths of a
        beat as two digits; a negative position reads as 0. The hundredths are
        floor (fraction × 100) − 1, at least 0, so 99 never shows.
    */
    static juce::String formatPosition (double positionInBars, int beatsInBar = 4);

    /** What the read-out shows now. */
    juce::String getPositionText() const;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The 100 ms tick; does nothing unless active and "timelineActive". */
    void timerCallback() override;

    //==============================================================================
    // Installed by the panel; an empty one is skipped.
    std::function<void()> onPlay;
    std::function<void()> onPause;
    std::function<void()> onStop;

    /** The loop player's host-following and own-transport flags as the last tick read them. */
    bool hostPlaying = false;
    bool transportPlaying = false;

    /** Divides the player's position in beats into bars; each tick takes it
        from "timeSigNumerator", as the lanes do.
    */
    int beatsPerBar = 4;

    /** Set by activate(), cleared by deactivate(). */
    bool active = false;

    TsAudioProcessor& processor;

    /** Id of the listener on the PositionEventBus, -1 when none. */
    int positionSubscriptionId = -1;

    LoopPlayerProcessor* loopPlayer = nullptr;

    /** The read-out's position before its last change, and the position it
        shows (bars). The panel writes a bar picked in the lanes into position
        and repaints; while the player stands still a tick keeps it.
    */
    double previousPosition = 0.0;
    double position = 0.0;

    /** The host's last playing position in quarter notes. Written by the
        position listener (audio thread), read by the timer.
    */
    std::atomic<double> hostPosition { 0.0 };

    bool buttonsDisabled = false;
    bool startShown = true;

    juce::ValueTree* settings = nullptr;

    zet::Button startBtn { transportVariant };
    zet::Button pauseBtn { transportVariant };
    zet::Button stopBtn { transportVariant };
    zet::Button loopBtn { loopVariant };

private:
    void initPlayBtn();
    void initPauseBtn();
    void initStopBtn();
    void initLoopBtn();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TimelinePlayer)
};
