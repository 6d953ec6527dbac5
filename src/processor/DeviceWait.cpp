/*
 * Polls for a ready audio device through a chain of deferred steps, each of which schedules the
 * next. A step that finds the device starts the sample load and ends the chain; when the tries run
 * out, the user is asked, and the answer either starts another round or marks the modules
 * initialised without a device. deviceWaitRunning keeps a second chain from starting beside the
 * first, and the shared alive token silences callbacks that outlast this object.
 */
#include "processor/DeviceWait.h"

#include "processor/TsAudioProcessor.h"

DeviceWait::DeviceWait (TsAudioProcessor& p) noexcept
    : processor (p)
{
}

DeviceWait::~DeviceWait()
{
    // Pending callbacks hold their own copy of the token, so they can still read this after the
    // object is gone.
    alive->store (false);
}

void DeviceWait::start()
{
    // A running wait already ends in a start or a question.
    if (deviceWaitRunning)
        return;

    deviceWaitStep();
}

void DeviceWait::schedule (int delayMs, std::function<void()> step)
{
    // The token is tested before the step runs, because the step captures this and may only be
    // called while the object exists.
    auto token = alive;
    processor.deferCall (delayMs, [token, step = std::move (step)]
    {
        if (token->load())
            step();
    });
}

void DeviceWait::deviceWaitStep()
{
    if (processor.audioDeviceReady.load())
    {
        deviceWaitRunning = false;
        deviceWaitCount = 0;
        processor.showSpinnerProgress ("Loading samples", "Please wait...");

        processor.samplePlayer.loader.startLoadAllBoxes();

        processor.samplePlayer.loadPending = true;
        processor.markModulesInitialised();

        LaunchpadEvent event;
        event.type = LaunchpadEvent::reinitialise;
        processor.context.launchpadEvents.emit (event);
        return;
    }

    deviceWaitRunning = true;
    ++deviceWaitCount;

    // The count is raised before this test, so the first step is try 1. With deviceWaitTries at 3,
    // say, steps 1 and 2 schedule another and step 3 goes on to the question.
    if (deviceWaitCount < TsAudioProcessor::deviceWaitTries)
    {
        const auto seconds = (TsAudioProcessor::deviceWaitTries - deviceWaitCount) * TsAudioProcessor::deviceWaitRetryMs / 1000;
        processor.showSpinner ("Waiting for audio device to initialize...",
                               "Please select audio device from options menu (" + juce::String (seconds) + "s remaining)");
        schedule (TsAudioProcessor::deviceWaitRetryMs, [this] { deviceWaitStep(); });
        return;
    }

    // deviceWaitRunning stays true during this delay, so a start() before the question appears
    // does nothing.
    processor.hideSpinner();
    schedule (TsAudioProcessor::deviceQuestionDelayMs, [this] { askDeviceQuestion(); });
}

void DeviceWait::askDeviceQuestion()
{
    // The wait is over; an answer that may never come does not block a later
    // initModules.
    deviceWaitRunning = false;

    if (processor.confirmCallback == nullptr)
        return;

    auto token = alive;
    processor.confirmCallback ("Audio Device Error",
                               "Failed to initialize audio device after 30 seconds. Would you like to open the audio settings to select a different device?",
                               "Open Audio Settings",
                               [this, token] (bool openSettings)
                               {
                                   if (! token->load())
                                       return;

                         if (openSettings && processor.isStandalone)
                         {
                             if (processor.showAudioSettings != nullptr)
                                 processor.showAudioSettings();

                             // A wait started meanwhile by initModules carries on alone.
                             if (! deviceWaitRunning)
                             {
                                 // Set before the delayed step runs, so a start() in the meantime
                                 // cannot begin a second chain; the zeroed count gives the new
                                 // round all its tries.
                                 deviceWaitRunning = true;
                                 deviceWaitCount = 0;
                                 schedule (TsAudioProcessor::deviceRetryAfterSettingsMs, [this] { deviceWaitStep(); });
                             }

                             return;
                         }

                         // Reached when the user declines or the program is not standalone; no
                         // sample load is started on this path.
                         processor.markModulesInitialised();
                     });
}
