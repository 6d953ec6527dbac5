#include "ui/main/LaunchpadEditor.h"
#include "support/GridPads.h"

#include "engine/players/LaunchpadInputMap.h"
#include "model/Identifiers.h"
#include "model/PlayerEventBus.h"
#include "model/PositionEventBus.h"
#include "processor/TsAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/ComponentDriver.h"
#include "support/ProjectPages.h"
#include "support/SampleSlots.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace launchpadEditorStressTest
{
namespace
{
namespace ids = projectIdentifiers;

/** The programmer-mode message of a pad (notes 81-88 on the top row down to
    11-18) or a side button (controllers 89 down to 19).
*/
juce::MidiMessage padMessage (int pad, bool press)
{
    const auto note = (8 - pad / 8) * 10 + pad % 8 + 1;
    return juce::MidiMessage::noteOn (1, note, (juce::uint8) (press ? 100 : 0));
}

juce::MidiMessage sideMessage (int button, bool press)
{
    return juce::MidiMessage::controllerEvent (1, 89 - 10 * button, press ? 127 : 0);
}
} // namespace
} // namespace launchpadEditorStressTest

TEST (LaunchpadEditorStress, DevicePressesWhileTheMessageThreadClicksTicksAndPaints)
{
    using namespace launchpadEditorStressTest;

    TsAudioProcessor processor;
    auto& context = processor.getContext();
    processor.setPlayConfigDetails (0, 2, 44100.0, 256);
    processor.prepareToPlay (44100.0, 256);
    processor.settings->setProperty (ids::launchpadType, 3, nullptr);
    processor.settings->setProperty (ids::panelType, 1, nullptr);
    context.replaceProjectData (testSupport::makePagesProject ({ { 1, R"({"type": 5, "id": 1, "name": "A"})" },
                                                                 { 2, R"({"type": 7, "bpm": 110})" } }));
    processor.controllerPanel.compileBoxes();
    context.pageModel.loadPage (context.projectData[ids::pages][0]);

    // The messages decode as the device's pads and side buttons.
    const LaunchpadInputMap map (context);
    ASSERT_EQ (map.decodeMessage (padMessage (9, true), 0).type, LaunchpadEvent::padPressed);
    ASSERT_EQ (map.decodeMessage (padMessage (9, true), 0).index, 9);
    ASSERT_EQ (map.decodeMessage (sideMessage (3, true), 0).type, LaunchpadEvent::sideButtonPressed);
    ASSERT_EQ (map.decodeMessage (sideMessage (3, true), 0).index, 3);

    LaunchpadEditor grid (processor);
    grid.setBounds (LaunchpadEditor::getPreferredBounds());
    grid.activate();
    grid.stopTimer(); // the ticks are the test's own

    constexpr int presses = 10000;
    std::atomic<bool> messageThreadWorking { false };
    std::atomic<bool> deviceDone { false };

    std::thread device ([&] {
        // The device starts once the message thread is at work, so the two
        // overlap however the scheduler orders the threads (left to itself,
        // a busy machine could run every press before the first click).
        while (! messageThreadWorking.load())
            std::this_thread::yield();

        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        int sent = 0;

        while (sent < presses)
        {
            midi.clear();

            for (int i = 0; i < 8 && sent < presses; ++i, ++sent)
            {
                const auto pad = (sent * 7) % 64;
                midi.addEvent (sent % 10 == 9 ? sideMessage (sent % 8, true) : padMessage (pad, true), i * 4);
                midi.addEvent (sent % 10 == 9 ? sideMessage (sent % 8, false) : padMessage (pad, false), i * 4 + 2);
            }

            buffer.clear();
            processor.processBlock (buffer, midi);
        }

        deviceDone = true;
    });

    testSupport::MouseDriver mouse (grid);
    int round = 0;

    while (! deviceDone.load())
    {
        messageThreadWorking = true;
        const auto pad = round % 64;
        const juce::Point<float> at ((float) (8 + 63 * (pad % 8) + 30), (float) (74 + 63 * (pad / 8) + 30));
        mouse.move (at);
        mouse.click (at);
        grid.timerCallback();
        juce::ignoreUnused (testSupport::renderComponent (grid));

        // The loader's side: slots come and go.
        if (round % 2 == 0)
            testSupport::addSampleSlot (context, 1 + round % 64, 64, 44100.0, [] (int) { return 0.1f; });
        else
        {
            const juce::ScopedLock lock (context.slotLock);
            context.removeSlot (1 + (round - 1) % 64);
        }

        ++round;
    }

    device.join();
    grid.handleDeviceEvents();
    grid.timerCallback();
    grid.unsubscribeEvents();
    processor.releaseResources();

    EXPECT_GT (round, 0);
    // Every press was released, so nothing is left held unless events were dropped (then all were forgotten).
    EXPECT_TRUE (gridPads::heldPads (grid).empty());
}

TEST (LaunchpadEditorStress, ListenersOnTheAudioThreadAllocateNothing)
{
    TsAudioProcessor processor;
    auto& context = processor.getContext();
    LaunchpadEditor grid (processor);
    grid.activate();
    grid.stopTimer(); // the ticks are the test's own
    std::size_t allocations = 1;

    std::thread device ([&context, &allocations] {
        PositionEventBus::PositionInfo info;
        // First emissions may set up thread-local state of the buses.
        context.launchpadEvents.emit ({ LaunchpadEvent::padPressed, 1, 127, 0 });
        PlayerEventBus::emit (1, 0, 1, 0, 0);
        PositionEventBus::emit (info);
        AllocationCounter counter;

        for (int i = 0; i < 200; ++i)
        {
            context.launchpadEvents.emit ({ i % 2 == 0 ? LaunchpadEvent::topButtonReleased
                                                       : LaunchpadEvent::topButtonPressed,
                                            i % 8, 127, 0 });
            PlayerEventBus::emit (1, 0, 1, 0, 0);
            info.isPlaying = i % 3 == 0;
            PositionEventBus::emit (info);
        }

        allocations = counter.count();
    });
    device.join();

    EXPECT_EQ (allocations, 0u);
    grid.handleDeviceEvents();
    grid.unsubscribeEvents();
}
