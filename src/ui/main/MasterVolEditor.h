#pragma once

#include "model/PolledTimer.h"
#include "zetgui/components/Knob.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

class Context;
class TsAudioProcessor;

/** The master-volume control of the controller panel, 94 × 29 there: the
    caption "MST" / "VOL", a small knob for "sampleOverallVol" (0 to 200 %)
    and a stereo peak meter with latching clip lamps.

    The meter follows the Context's output peaks on a 33 ms timer, which reads
    only the atomics the sample player writes after each block; a stale value
    delays the meter by one tick. A lamp lights when the sample player's count
    of overloaded blocks on its side has moved since the last tick, so an
    overload between ticks, or while the timer stood with the controller
    panel hidden, shows at the next tick. The timer rides the hand-over poll,
    so a tick wakes no thread of its own, and it repaints only when the lit
    rows of a bar or a lamp change, so a silent meter costs no painting. A
    press on the lamps clears both of them.
    Message thread.
*/
class MasterVolEditor : public juce::Component, public PolledTimer
{
public:
    explicit MasterVolEditor (TsAudioProcessor& processor);

    //==============================================================================
    static constexpr int timerPeriodMs = 33;
    static constexpr int minVolume = 0;
    static constexpr int maxVolume = 200;
    static constexpr int defaultVolume = 100;

    static constexpr int knobX = 37;
    static constexpr int knobGap = 6;
    static constexpr int barGap = 2;
    static constexpr int lampHeight = 3;

    /** A rising peak's weight in the smoothed level. */
    static constexpr float attack = 0.8f;
    /** A falling level's factor per tick. */
    static constexpr float decay = 0.92f;
    static constexpr float maxLevel = 1.5f;

    /** The bands by height from the bar's bottom: green below, yellow below
        the second, red above.
    */
    static constexpr float greenLimit = 0.6f;
    static constexpr float yellowLimit = 0.85f;

    static constexpr juce::uint32 greenColour = 0xff00cc44;
    static constexpr juce::uint32 yellowColour = 0xffcccc00;
    static constexpr juce::uint32 redColour = 0xffff3333;
    static constexpr juce::uint32 clipColour = 0xffff0000;

    //==============================================================================
    TsAudioProcessor& processor;
    Context& context;
    juce::ValueTree& settings;

    zet::Knob volKnob { 2 };

    float levelL = 0.0f;
    float levelR = 0.0f;
    bool clipL = false;
    bool clipR = false;
    /** The Context's counts of overloaded blocks at the last tick. */
    std::uint32_t clipsSeenL = 0;
    std::uint32_t clipsSeenR = 0;

    int meterLeftX = 0;
    int meterRightX = 0;
    int meterTop = 0;
    int meterHeight = 0;
    int barWidth = 8;
    int clipTop = 0;

    /** What the meter shows: lit rows of each bar, and the lamps. */
    struct Shown
    {
        int rowsL = 0;
        int rowsR = 0;
        bool clipL = false;
        bool clipR = false;

        bool operator== (const Shown& other) const noexcept
        {
            return rowsL == other.rowsL && rowsR == other.rowsR && clipL == other.clipL && clipR == other.clipR;
        }
        bool operator!= (const Shown& other) const noexcept { return ! operator== (other); }
    };

    /** What the last repaint the timer asked for shows. */
    Shown lastShown;
    /** The timer's repaints, counted for the tests of a silent meter. */
    int meterRepaints = 0;

    //==============================================================================
    /** Whether a press at p lies on the clip lamps, with a pixel to spare around them. */
    [[nodiscard]] bool isInLampArea (juce::Point<int> p) const noexcept;

    /** One channel's smoothed level after a tick with this peak. */
    [[nodiscard]] static float nextLevel (float level, float peak) noexcept;

    /** The lit rows of a bar at this level, as paint draws them. */
    [[nodiscard]] int litRows (float level) const noexcept;

    /** What paint draws from the levels and lamps as they are. */
    [[nodiscard]] Shown shown() const noexcept;

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void timerCallback() override;

private:
    void constructor();

    void paintBar (juce::Graphics& g, int x, float level) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MasterVolEditor)
};
