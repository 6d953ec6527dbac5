/*
 * Pins down what the processor tells its host about itself: name, buses, MIDI, programs and the
 * layouts it accepts. Two further tests check state set up during construction, namely the
 * standalone flag taken from the JUCE wrapper type and the pollers that share the context's timer.
 * The tests build their own processors and need neither a device nor a running message loop.
 */
#include "TsAudioProcessorRig.h"

namespace tsAudioProcessorIdentityTest
{
using namespace tsAudioProcessorRig;

namespace
{
//==============================================================================
TEST (AppProcessorIdentity, FixedAnswers)
{
    TsAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Korvani");
    // True asks for input buses and false for outputs: there are no inputs and 16 outputs.
    EXPECT_EQ (processor.getBusCount (true), 0);
    ASSERT_EQ (processor.getBusCount (false), 16);

    for (int i = 0; i < 16; ++i)
    {
        const auto* bus = processor.getBus (false, i);
        ASSERT_NE (bus, nullptr);
        // Bus indices start at 0 but the names at 1, so bus 0 is "Output 1" and bus 15 is "Output
        // 16".
        EXPECT_EQ (bus->getName(), "Output " + juce::String (i + 1));
        EXPECT_EQ (bus->getDefaultLayout(), juce::AudioChannelSet::stereo());
        EXPECT_TRUE (bus->isEnabledByDefault());
    }

    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_TRUE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
    // Headless: the editor comes from the application's behaviour (AppEditor tests).
    EXPECT_FALSE (processor.hasEditor());
}

TEST (AppProcessorIdentity, OnlyTheMainOutputDecidesTheLayout)
{
    TsAudioProcessor processor;

    struct Case
    {
        juce::AudioChannelSet main;
        juce::AudioChannelSet other;
        bool supported;
    };

    // The first three rows vary the other outputs under a stereo main one, and disabled is
    // accepted there. The last three show that a main output that is not stereo is refused even
    // when the rest are stereo.
    const Case cases[] {
        { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), true },
        { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono(), true },
        { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::disabled(), true },
        { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(), false },
        { juce::AudioChannelSet::disabled(), juce::AudioChannelSet::stereo(), false },
        { juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::stereo(), false },
    };

    for (const auto& c : cases)
    {
        // Starting from the processor's own layout keeps the number of buses right. All outputs
        // get the other set first, then the main one at index 0 is overwritten.
        auto layout = processor.getBusesLayout();
        for (auto& bus : layout.outputBuses)
            bus = c.other;
        layout.outputBuses.getReference (0) = c.main;
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.supported)
            << c.main.getDescription() << " / " << c.other.getDescription();
    }
}

TEST (AppProcessorIdentity, StandaloneFollowsTheWrapperType)
{
    for (const auto& [type, standalone] : { std::pair { juce::AudioProcessor::wrapperType_Standalone, true },
                                            std::pair { juce::AudioProcessor::wrapperType_VST3, false },
                                            std::pair { juce::AudioProcessor::wrapperType_Undefined, false } })
    {
        // JUCE hands this type to the next processor constructed, so it must be set before the
        // constructor runs. Setting it back to undefined keeps it from leaking into processors
        // that later tests create.
        juce::AudioProcessor::setTypeOfNextNewPlugin (type);
        TsAudioProcessor processor;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        EXPECT_EQ (processor.isStandalone, standalone);
        EXPECT_EQ (processor.context.isStandalone, standalone);
    }
}

TEST (AppProcessorIdentity, EveryHandOverPollerRidesTheContextsOneTimerAtTheFastestPeriod)
{
    TsAudioProcessor processor;
    const auto& poll = processor.context.handOverPoll;

    // The loop follow-ups, the keyboard part write, the controller hand-over
    // and the processor's own work: one timer, no slower than any of them.
    EXPECT_EQ (poll.getNumPollers(), 4);
    // The shared timer must run at the shortest of the four periods, or the poller that needs it
    // would be served late. The casts give jmin arguments of one type.
    EXPECT_EQ (poll.getPeriodMs(), juce::jmin (int (LoopPlayerProcessor::followUpPollMs), int (ControllerPanelProcessor::handOverPollMs),
                                               int (LaunchpadInputMap::partWritePollMs), int (TsAudioProcessor::timerPeriodMs)));
}
} // namespace
} // namespace tsAudioProcessorIdentityTest
