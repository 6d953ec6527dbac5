#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** Starts helper programs (a browser or file opener) without a shell, their
    output discarded, and watches each until it ends: it is looked at twice a
    second while any runs, which reaps it, so no finished child is left behind.
    One that ends with a failure is told to onFailed with the tag it was
    started with.

    Message thread only.
*/
class ChildProcessWatcher : private juce::Timer
{
public:
    /** Leaves a program still running to the system: it is not killed. */
    ~ChildProcessWatcher() override;

    /** Starts arguments[0] with the others as its arguments; false when it
        could not be started. A program that cannot be run may still start
        here: its child ends at once with a failure, told later.
    */
    bool start (const juce::StringArray& arguments, const juce::String& tag = {});

    /** Programs started and not yet seen to end. */
    [[nodiscard]] int getNumRunning() const noexcept { return (int) started.size(); }

    /** Given the tag of a program that ended with a non-zero exit code. */
    std::function<void (const juce::String& tag)> onFailed;

    /** Milliseconds between two looks at the running programs. */
    static constexpr int pollMs = 500;

private:
    struct Started
    {
        std::unique_ptr<juce::ChildProcess> process;
        juce::String tag;
    };

    void timerCallback() override;

    std::vector<Started> started;
};
