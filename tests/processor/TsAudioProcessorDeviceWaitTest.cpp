/*
 * Checks how the processor waits for an audio device before it starts its modules. The fixture
 * replaces deferCall with a queue, so each retry runs only when a test calls runStep, and a wait
 * of 30 seconds takes no real time. The tests follow initModules from the first spinner through
 * the countdown to the question, then down its branches: declined, accepted, never answered, or
 * cut short by a device becoming ready. Destroying the processor in mid-wait is covered too, which
 * is why the queue belongs to the fixture and not to the processor.
 */
#include "TsAudioProcessorRig.h"

namespace tsAudioProcessorDeviceWaitTest
{
using namespace tsAudioProcessorRig;

namespace
{
//==============================================================================

/** A processor whose deferred steps wait in a list until the test runs them. */
struct DeviceWaitFixture : public ::testing::Test
{
    void SetUp() override
    {
        processor = std::make_unique<TsAudioProcessor>();
        processor->deferCall = [this] (int delayMs, std::function<void()> step) {
            steps.push_back ({ delayMs, std::move (step) });
        };
        recorder = std::make_unique<ModalRecorder> (*processor);
        subscription = processor->context.launchpadEvents.subscribe ([this] (LaunchpadEvent& e) { events.push_back (e); });
    }

    void TearDown() override
    {
        // PendingStepsOutliveTheProcessorHarmlessly destroys the processor itself and has already
        // unsubscribed by then. In the other tests the subscription must end here, while the
        // context that owns the event list still exists.
        if (processor != nullptr)
            processor->context.launchpadEvents.unsubscribe (subscription);
        recorder.reset();
    }

    /** Runs the oldest pending step; returns its delay, or -1 when none was pending. */
    int runStep()
    {
        if (steps.empty())
            return -1;
        // The step leaves the queue before it runs, because a retry may append its successor.
        // Afterwards steps holds just what is still pending, so a test can check its size
        // directly.
        auto step = std::move (steps.front());
        steps.pop_front();
        step.second();
        return step.first;
    }

    std::unique_ptr<TsAudioProcessor> processor;
    std::unique_ptr<ModalRecorder> recorder;
    std::deque<std::pair<int, std::function<void()>>> steps;
    std::vector<LaunchpadEvent> events;
    int subscription = -1;
};

TEST_F (DeviceWaitFixture, CountsDownThenAsksAndDecliningInitialises)
{
    struct Question
    {
        juce::String title, message, button;
        std::function<void (bool)> answer;
    };
    std::vector<Question> questions;
    processor->confirmCallback = [&questions] (juce::String t, juce::String m, juce::String b, std::function<void (bool)> r) {
        questions.push_back ({ t, m, b, std::move (r) });
    };

    processor->initModules();
    // The first attempt runs inside initModules itself, without a deferred step, so the spinner is
    // already there and one retry is queued.
    ASSERT_EQ (recorder->events.size(), 1u);
    EXPECT_EQ (recorder->events[0].type, ModalTypes::ShowSpinner);
    const auto first = EventPayloads::readSpinnerPayload (recorder->events[0].payload);
    EXPECT_EQ (first.title, "Waiting for audio device to initialize...");
    // The wait is 300 calls 100 ms apart. After the first, 29.9 s are left, and the text drops the
    // fraction to show 29.
    EXPECT_EQ (first.message, "Please select audio device from options menu (29s remaining)");
    ASSERT_EQ (steps.size(), 1u);

    // A second call during the wait starts no second chain.
    processor->initModules();
    EXPECT_EQ (steps.size(), 1u);
    EXPECT_EQ (recorder->events.size(), 1u);

    // Call 1 was initModules, so these 298 steps are calls 2 to 299. Each must ask for the same
    // 100 ms delay and queue the next one.
    for (int call = 2; call <= 299; ++call)
        ASSERT_EQ (runStep(), 100) << call;

    ASSERT_EQ (recorder->count (ModalTypes::ShowSpinner), 299);
    EXPECT_EQ (EventPayloads::readSpinnerPayload (recorder->events.back().payload).message,
               "Please select audio device from options menu (0s remaining)");
    EXPECT_EQ (processor->deviceWait.deviceWaitCount, 299);

    // The 300th hides the spinner and, 500 ms later, asks.
    EXPECT_EQ (runStep(), 100);
    EXPECT_EQ (recorder->events.back().type, ModalTypes::HideSpinner);
    EXPECT_EQ (recorder->count (ModalTypes::ShowSpinner), 299);
    // Hiding the spinner and asking are separate steps: the question must not appear until the 500
    // ms step has run.
    EXPECT_TRUE (questions.empty());
    EXPECT_EQ (runStep(), 500);

    ASSERT_EQ (questions.size(), 1u);
    EXPECT_EQ (questions[0].title, "Audio Device Error");
    EXPECT_EQ (questions[0].message, "Failed to initialize audio device after 30 seconds. Would you like to open the audio settings to select a different device?");
    EXPECT_EQ (questions[0].button, "Open Audio Settings");

    EXPECT_FALSE (processor->modulesInitialised);
    // Declining starts the modules without a device. No retry is queued, and no reinitialise event
    // is sent, unlike the start with a prepared device below.
    questions[0].answer (false);
    EXPECT_TRUE (processor->modulesInitialised);
    EXPECT_TRUE (steps.empty());
    EXPECT_TRUE (events.empty());
}

TEST_F (DeviceWaitFixture, PreparedDeviceStartsLoadingAtOnce)
{
    // With the device prepared before initModules, the countdown is skipped: the one spinner is
    // the loading one and nothing is deferred.
    processor->prepareToPlay (48000.0, 512);
    processor->initModules();

    ASSERT_EQ (recorder->events.size(), 1u);
    EXPECT_EQ (recorder->events[0].type, ModalTypes::ShowSpinner);
    EXPECT_EQ (testSupport::toJson (recorder->events[0].payload),
               testSupport::toJson (testSupport::parseJson (R"({"title": "Loading samples", "message": "Please wait..."})")));
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (events[0].type, LaunchpadEvent::reinitialise);
    EXPECT_EQ (events[0].index, 0);
    EXPECT_EQ (events[0].velocity, 0);
    EXPECT_EQ (events[0].sampleOffset, 0);
    EXPECT_TRUE (processor->modulesInitialised);
    EXPECT_TRUE (processor->samplePlayer.loadPending.load());
    EXPECT_TRUE (steps.empty());
}

TEST_F (DeviceWaitFixture, DeviceReadyDuringTheWaitStartsAtTheNextRetry)
{
    processor->initModules();
    runStep();
    EXPECT_EQ (processor->deviceWait.deviceWaitCount, 2);

    // Preparing the device does not start the modules by itself. The retry already queued notices
    // it, resets the count from 2 to 0 and queues no further step.
    processor->prepareToPlay (44100.0, 256);
    runStep();
    EXPECT_EQ (processor->deviceWait.deviceWaitCount, 0);
    EXPECT_TRUE (processor->modulesInitialised);
    EXPECT_EQ (events.size(), 1u);
    EXPECT_TRUE (steps.empty());
}

TEST_F (DeviceWaitFixture, AcceptingInTheStandaloneBuildOpensSettingsAndWaitsAgain)
{
    processor->isStandalone = true;
    int settingsOpened = 0;
    processor->showAudioSettings = [&settingsOpened] { ++settingsOpened; };

    std::function<void (bool)> answer;
    processor->confirmCallback = [&answer] (juce::String, juce::String, juce::String, std::function<void (bool)> r) { answer = r; };

    processor->initModules();
    // Runs the whole countdown until the question arrives. The second condition ends the loop if
    // the queue runs dry first, and the assertion after it then fails instead of the test hanging.
    while (answer == nullptr && runStep() >= 0) {}
    ASSERT_NE (answer, nullptr);

    answer (true);
    EXPECT_EQ (settingsOpened, 1);
    EXPECT_FALSE (processor->modulesInitialised);
    // Accepting only resets the count and queues a step. The new wait makes its first call when
    // that 500 ms step runs, which brings the count to 1.
    EXPECT_EQ (processor->deviceWait.deviceWaitCount, 0);
    ASSERT_EQ (steps.size(), 1u);
    EXPECT_EQ (runStep(), 500);
    EXPECT_EQ (processor->deviceWait.deviceWaitCount, 1);
}

TEST_F (DeviceWaitFixture, PendingStepsOutliveTheProcessorHarmlessly)
{
    std::function<void (bool)> answer;
    processor->confirmCallback = [&answer] (juce::String, juce::String, juce::String, std::function<void (bool)> r) { answer = r; };

    // Destroyed during the wait: the pending retry does nothing.
    processor->initModules();
    ASSERT_EQ (steps.size(), 1u);
    // Unsubscribing and dropping the recorder come first, since both refer to the processor that
    // is destroyed next.
    processor->context.launchpadEvents.unsubscribe (subscription);
    recorder.reset();
    processor.reset();
    EXPECT_EQ (runStep(), 100);
    EXPECT_TRUE (steps.empty());

    // Destroyed while the question waits for its answer.
    SetUp();
    // SetUp built a new processor, so the callback set on the destroyed one has to be set again.
    processor->confirmCallback = [&answer] (juce::String, juce::String, juce::String, std::function<void (bool)> r) { answer = r; };
    processor->initModules();
    while (answer == nullptr && runStep() >= 0) {}
    ASSERT_NE (answer, nullptr);
    processor->context.launchpadEvents.unsubscribe (subscription);
    recorder.reset();
    processor.reset();
    // Both branches are tried on the kept callback. Neither may touch the destroyed processor or
    // queue a step.
    answer (true);
    answer (false);
    EXPECT_TRUE (steps.empty());
}

TEST_F (DeviceWaitFixture, DefaultConfirmNeverAnswers)
{
    processor->initModules();
    // Without a confirmCallback from the test, the steps run out after the question and the
    // modules stay uninitialised.
    while (runStep() >= 0) {}
    EXPECT_FALSE (processor->modulesInitialised);

    // The wait is over; a later start begins a new one.
    processor->initModules();
    EXPECT_EQ (steps.size(), 1u);
}
} // namespace
} // namespace tsAudioProcessorDeviceWaitTest
