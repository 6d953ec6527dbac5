#pragma once

#include "ui/main/BoxPainters.h"
#include "ui/main/SlotPlayback.h"

#include <juce_gui_basics/juce_gui_basics.h>

class TsAudioProcessor;

/** One pad of the on-screen grid, 60 × 60: it keeps the display state the
    grid computed for it and repaints only when that changes. It takes no
    mouse clicks, so every click on a pad reaches the grid. Message thread.
*/
class LaunchpadMediaBox : public juce::Component
{
public:
    LaunchpadMediaBox (TsAudioProcessor& processor, int index);

    /** The display state the grid computed for this pad. */
    struct State
    {
        bool hovered = false;
        bool held = false;
        bool selected = false;
        bool flashOn = false;
        bool pulsing = false;
        bool transportActive = false;
        int projectTempo = 120;
        float pulse = 0.0f;
        bool dragged = false;
    };

    /** Stores the state; repaints and returns true when it changed. The pulse
        counts as changed only when it moved by more than 0.01, so small steps
        of the animation cost no paint.
    */
    bool setState (const State& newState);

    const State& getState() const noexcept { return state; }

    void paint (juce::Graphics& g) override;

    /** What a sample or loop box shows of its slot on the current page. */
    struct SlotView
    {
        /** The output pair the slot plays on exists. */
        bool outputAvailable = true;
        SlotPlayback playback;
    };

    /** The slot of pad on the current page (the default slot when it has
        none), copied under the slot lock; for other kinds than sample (5)
        and loop (6) an available output and no playback.
    */
    static SlotView viewOfSlot (TsAudioProcessor& processor, int pad, int kind);

    TsAudioProcessor& processor;
    const int index;
    BoxPainters painters;

private:
    State state;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LaunchpadMediaBox)
};
