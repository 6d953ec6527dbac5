/*
 * Simulates button presses from a timer. Each tick draws a pad, then rolls for a top button and a
 * side button, and sends each chosen one as a press followed at once by its release. The running
 * flag changes together with the timer, so a repeated start or stop does nothing.
 */
#include "ui/main/GridTesting.h"

#include "model/LaunchpadEvent.h"
#include "processor/TsAudioProcessor.h"

GridTesting::GridTesting (TsAudioProcessor& processorToUse)
    : processor (processorToUse)
{
    // juce::Random's default constructor seeds itself from the clock.
    draw = [this] (int n) { return random.nextInt (n); };
}

GridTesting::~GridTesting()
{
    stopTimer();
}

void GridTesting::start()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (running)
        return;

    running = true;
    startTimer (timerPeriodMs);
}

void GridTesting::stop()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (! running)
        return;

    running = false;
    stopTimer();
}

void GridTesting::timerCallback()
{
    const auto pad = draw (numPads);
    sendPair (LaunchpadEvent::padPressed, LaunchpadEvent::padReleased, pad);

    // The roll is 0 to 99, so 0 to 4 hit; the button is drawn only on a hit, which shifts the
    // order of scripted draws.
    if (draw (100) < topButtonPercent)
        sendPair (LaunchpadEvent::topButtonPressed, LaunchpadEvent::topButtonReleased, draw (numButtons));

    if (draw (100) < sideButtonPercent)
        sendPair (LaunchpadEvent::sideButtonPressed, LaunchpadEvent::sideButtonReleased, draw (numButtons));
}

void GridTesting::sendPair (int pressType, int releaseType, int index)
{
    auto& bus = processor.getContext().launchpadEvents;
    bus.emit ({ pressType, index, 0, 0 });
    bus.emit ({ releaseType, index, 0, 0 });
}
