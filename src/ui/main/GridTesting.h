#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class TsAudioProcessor;

/** A developer tool that presses random pads: every 500 ms while it runs, one
    pad press and release, and now and then a top or side button press and
    release, sent to the Launchpad listeners as if they came from the device.

    Never shown and never given a parent. Message thread: the events take the
    same road as grid presses, so the controller processor plays, stops and
    switches pages as it would for a person.
*/
class GridTesting : public juce::Component, public juce::Timer
{
public:
    static constexpr int timerPeriodMs = 500;
    static constexpr int numPads = 64;
    static constexpr int numButtons = 8;

    /** Chances in percent per tick of a top-row and of a side button press. */
    static constexpr int topButtonPercent = 5;
    static constexpr int sideButtonPercent = 10;

    explicit GridTesting (TsAudioProcessor& processor);
    ~GridTesting() override;

    /** Starts the 500 ms timer unless the test already runs. Message thread. */
    void start();

    /** Stops the timer when the test runs. Message thread. */
    void stop();

    [[nodiscard]] bool isRunning() const noexcept { return running; }

    /** One step: a pad press and release, then the chance of a top button
        press and release, then that of a side button. Message thread.
    */
    void timerCallback() override;

    /** Draws an integer in 0 to n - 1: a randomly seeded juce::Random's
        nextInt by default. Tests replace it to script the draws.
    */
    std::function<int (int n)> draw;

private:
    void sendPair (int pressType, int releaseType, int index);

    TsAudioProcessor& processor;
    bool running = false;
    juce::Random random;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GridTesting)
};
