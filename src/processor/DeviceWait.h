#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>

class TsAudioProcessor;

/** The module start's wait for the audio device: retries every
    TsAudioProcessor::deviceWaitRetryMs with the spinner's countdown, starts
    the sample loading once the device is prepared, and after
    TsAudioProcessor::deviceWaitTries asks whether to open the audio
    settings. Steps are posted through the processor's deferCall. Message
    thread.
*/
class DeviceWait
{
public:
    explicit DeviceWait (TsAudioProcessor& processor) noexcept;

    /** A pending step or answer finds the wait gone and does nothing. */
    ~DeviceWait();

    /** Starts the wait; does nothing while one runs (it ends in a start or a question). */
    void start();

    /** Whether a retry or question is pending. */
    bool isRunning() const noexcept { return deviceWaitRunning; }

    int deviceWaitCount = 0;

private:
    void deviceWaitStep();
    void askDeviceQuestion();
    void schedule (int delayMs, std::function<void()> step);

    TsAudioProcessor& processor;
    bool deviceWaitRunning = false;

    // Checked by deferred steps: false once the wait is gone.
    std::shared_ptr<std::atomic<bool>> alive { std::make_shared<std::atomic<bool>> (true) };

    JUCE_DECLARE_NON_COPYABLE (DeviceWait)
};
