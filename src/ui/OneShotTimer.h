#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A delayed call owned by a component: it dies with its owner, so nothing
    delayed reaches an owner that is gone, and nothing stays allocated when
    the program ends before the delay. Starting it again replaces the
    pending call. Message thread.
*/
class OneShotTimer : private juce::Timer
{
public:
    OneShotTimer() = default;
    ~OneShotTimer() override;

    /** Calls work once, delayMs from now, unless cancelled or started again. */
    void start (int delayMs, std::function<void()> work);

    /** Drops the pending call, if any. */
    void cancel();

    [[nodiscard]] bool isPending() const noexcept { return isTimerRunning(); }

private:
    void timerCallback() override;

    std::function<void()> pending;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OneShotTimer)
};
