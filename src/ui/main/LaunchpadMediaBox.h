#pragma once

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

    TsAudioProcessor& processor;
    const int index;

private:
    State state;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LaunchpadMediaBox)
};
