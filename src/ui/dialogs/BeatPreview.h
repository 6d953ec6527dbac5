#pragma once

#include "ui/boxes/BeatEncoder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>

class TsAudioProcessor;

/** The step picture of the beat shown in the beat-loading window: one row
    per track (32 rows whatever the count), one cell per step at the step's
    velocity in the track's colour, dimmed tracks grey, and while the preview
    player plays an orange playhead at the sounding step.

    The playhead follows PosInfoEventBus: the listener, on the emitting
    thread, only stores the position; the 50 ms timer on the message thread
    moves the playhead and repaints only when the position changed. The
    geometry comes from the component's own size whenever it is used.

    Outside values never index anything: steps are taken as 1-32, a track's
    colour number outside 0-52 draws grey and a note outside 0-127 is not
    looked up in the colour table. Message thread, except the listener.
*/
class BeatPreview : public juce::Component, private juce::Timer
{
public:
    static constexpr int numNotes = 128;
    static constexpr int numRows = 32;
    static constexpr int timerIntervalMs = 50;
    static constexpr juce::uint32 dimmedArgb = 0xff808080;
    static constexpr juce::uint32 playheadArgb = 0xffffa500;

    explicit BeatPreview (TsAudioProcessor& processorToUse);

    /** Unsubscribes the position listener when it is still subscribed. */
    ~BeatPreview() override;

    /** Shows a copy of this beat (an expanded record; anything else shows
        nothing), makes the preview visible, starts the timer and repaints.
    */
    void setBeat (const juce::var& newBeat);

    /** Subscribes the position listener unless it is subscribed. */
    void subscribeEvents();

    /** Unsubscribes the position listener when subscribed; then no emission
        reaches this preview any more.
    */
    void unsubscribeEvents();

    /** Subscribes the position listener and runs the timer: the playhead
        follows the preview player from now on.
    */
    void follow();

    /** Whether the 50 ms timer runs. */
    [[nodiscard]] bool isTicking() const { return isTimerRunning(); }

    /** Back to the start: position 0, no playhead, timer stopped. */
    void resetPosition();

    /** The note re-mapping that picks the tracks' colours; repaints. */
    void setColourTable (const std::array<int, numNotes>& table);

    /** Recomputes the playhead from the stored position; repaints only when
        the position changed since the last tick.
    */
    void timerCallback() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The colour a track is drawn in. */
    juce::Colour trackColour (int index, bool soloPresent) const;

    //==============================================================================
    BeatEncoder grid;
    float playheadX = -1.0f;
    std::atomic<float> position { 0.0f }; ///< written by the position listener (any thread), read by the timer
    float lastPosition = 0.0f;
    int positionListenerId = -1;
    bool moved = false;
    TsAudioProcessor& processor;
    juce::Colour lineColour { 0xff424d53 };
    juce::Colour backgroundColour { 0x11000000 };
    int positionDivisor = 16;
    float width = 0.0f, height = 0.0f;
    float rowHeight = 0.0f;
    float rowsExtent = 0.0f;
    float stepWidth = 0.0f;
    int trackCount = 0;
    int steps = 0;
    juce::var beat;
    juce::var tracks;
    std::array<int, numNotes> colourTable {};

    /** Timer ticks that moved the playhead and repainted (the repaint rule's witness). */
    int playheadMoves = 0;

private:
    void updateGeometry();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BeatPreview)
};
