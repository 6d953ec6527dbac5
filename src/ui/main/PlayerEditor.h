#pragma once

#include "model/PolledTimer.h"
#include "model/PositionEventBus.h"
#include "zetgui/components/Button.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

class TsAudioProcessor;
class LoopPlayerProcessor;
class Context;

/** The transport of the controller panel: one start/stop button with a ring
    around it showing the position within the current bar while the
    transport runs, and a caption button reading "Arrangement" while the
    timeline is active and "Session" otherwise (an indicator without action).

    The 100 ms timer follows the loop player's published transport: the
    start/stop swap, both buttons disabled while the host plays, the caption
    and the ring. The ring follows the host's position (shifted back by
    "offsetSteps" sixteenths) while the host plays, else the player's own
    clock, a sixteenth of a beat behind.

    Threads. Everything runs on the message thread except the position
    listener, which the audio callback calls: it only stores the host
    position and the bar length in atomics, reading the time signature from
    the context's mirror, and allocates nothing.
*/
class PlayerEditor : public juce::Component, public PolledTimer
{
public:
    using PositionInfo = PositionEventBus::PositionInfo;

    static constexpr int timerPeriodMs = 100;

    /** Builds the buttons, shows the start button, updates the caption,
        subscribes the position listener and starts the timer. Message thread.
    */
    explicit PlayerEditor (TsAudioProcessor& owner);

    /** Unsubscribes the position listener and stops the timer. Message thread. */
    ~PlayerEditor() override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    /** The 100 ms poll (see the class comment). Message thread. */
    void timerCallback() override;

    /** Subscribes the position listener unless it is subscribed. Message thread. */
    void subscribeEvents();

    /** What the position listener does with a host record: while the host
        plays at a new position, stores it and the bar length. Audio thread;
        allocation-free, lock-free.
    */
    void positionChanged (const PositionInfo& info) noexcept;

    /** The host's last playing position in quarter notes. Any thread. */
    double getHostPosition() const noexcept { return hostPosition.load (std::memory_order_relaxed); }

    /** The ring's bar length in beats (at least 1). Any thread. */
    float getBeatsPerBar() const noexcept { return beatsPerBar.load (std::memory_order_relaxed); }

    /** The ring's position in beats as the last tick left it. Message thread. */
    double getDisplayPosition() const noexcept { return displayPosition; }

    zet::Button playBtn { 17 };
    zet::Button stopBtn { 26 };
    zet::Button arrangementBtn { 25 };

    /** The ring's radius in pixels. */
    float ringRadius = 11.0f;

private:
    void constructor();
    void updateIndicator();
    /** Repaints the part of the component the ring can touch, once sized. */
    void repaintRing();
    /** Whether the ring shows: the host plays or the own transport runs. */
    bool transportMoves() const noexcept;

    LoopPlayerProcessor& loopPlayer;
    Context& context;
    juce::ValueTree& settings;

    // Written by the position listener (audio thread), read by the timer and
    // the painting; a late value only shifts the ring for one tick.
    std::atomic<double> hostPosition { 0.0 };
    std::atomic<float> beatsPerBar { 4.0f };

    bool playing = false;
    bool lastPlaying = false;
    bool lastTimelineActive = false;
    bool playVisible = true;
    bool buttonsDisabled = false;
    double lastPosition = 0.0;
    double displayPosition = 0.0;
    juce::String lastCaption;
    int positionListenerId = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlayerEditor)
};
