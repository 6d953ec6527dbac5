#pragma once

#include "processor/TsAudioProcessor.h"
#include "ui/main/WebRequest.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <thread>

/** Runs "Check for Updates" on a thread of its own, one check at a time.

    The verdict goes to the message thread and to the processor's
    showCheckForUpdatesDialog when that is set; it is dropped when the
    opener is empty or this checker is gone by then (the posted call holds a
    weak reference to it).

    Built, started and destroyed on the message thread. The processor must
    outlive the checker.
*/
class UpdateChecker
{
public:
    explicit UpdateChecker (TsAudioProcessor& processor);

    /** Cancels a waiting request and joins the thread: returns promptly
        even while the service does not answer.
    */
    ~UpdateChecker();

    /** Starts a check and returns at once; false, sending nothing, while
        one runs. Message thread.
    */
    bool start();

    /** Whether a check runs (its thread has not ended yet). Any thread. */
    bool isRunning() const;

private:
    /** Hands a verdict to the processor's opener. Message thread. */
    void deliver (const juce::String& title, const juce::String& message, const juce::String& downloadUrl);

    TsAudioProcessor& processor;

    // Replaced only by start, while no thread runs; the thread performs it
    // and the destructor cancels it.
    std::unique_ptr<WebRequest> request;
    std::thread worker;
    std::atomic<bool> running { false };

    JUCE_DECLARE_WEAK_REFERENCEABLE (UpdateChecker)
    JUCE_DECLARE_NON_COPYABLE (UpdateChecker)
};
