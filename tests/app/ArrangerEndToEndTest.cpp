#include "EndToEndLoopBox.h"

#include "processor/ProjectArchive.h"
#include "processor/TsAudioProcessor.h"

#include "model/Identifiers.h"

#include "support/AudioHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

// The step of tests/e2e/run_arranger.sh that writes its project: the script
// sets the environment, so outside it the case is skipped.
namespace arrangerEndToEndTest
{
namespace
{
/** 8 s at 120 BPM, 4 bars of 4/4 at 44.1 kHz: a short tone on every beat. */
juce::AudioBuffer<float> beatTrack()
{
    constexpr double rate = 44100.0;
    constexpr int beat = 22050;
    juce::AudioBuffer<float> audio (2, 16 * beat);
    audio.clear();

    for (int b = 0; b < 16; ++b)
    {
        const auto pitch = b % 4 == 0 ? 1500.0 : 1000.0;

        for (int i = 0; i < 1200; ++i)
        {
            const auto t = (double) i / rate;
            const auto v = (float) (0.4 * std::sin (juce::MathConstants<double>::twoPi * pitch * t) * std::exp (-t * 250.0));

            for (int c = 0; c < 2; ++c)
                audio.setSample (c, b * beat + i, v);
        }
    }

    return audio;
}
} // namespace
} // namespace arrangerEndToEndTest

TEST (ArrangerEndToEnd, WritesTheArrangerArchive)
{
    namespace ids = projectIdentifiers;
    const auto path = juce::SystemStats::getEnvironmentVariable ("KORVANI_E2E_ARRANGER_ARCHIVE", {});

    if (path.isEmpty())
        GTEST_SKIP() << "run by tests/e2e/run_arranger.sh";

    TsAudioProcessor processor;
    auto& settings = *processor.settings;
    settings.setProperty (ids::relativePaths, true, nullptr);
    settings.setProperty (ids::bpm, 120, nullptr);
    settings.setProperty (ids::timeSigNumerator, 4, nullptr);

    // The loop beside the archive, stored relative to it.
    const juce::File archive (path);
    ASSERT_TRUE (archive.getParentDirectory().createDirectory());
    ASSERT_TRUE (testSupport::writeWav16 (archive.getSiblingFile ("beats.wav"), arrangerEndToEndTest::beatTrack(), 44100.0));

    // A loop of group 1: its clips belong in the first loop lane.
    ASSERT_TRUE (endToEndLoopBox::make (processor, "Beats", "beats.wav", 120, 1.0));

    juce::String document;
    processor.serialiseProject (document);

    // An empty arrangement: the clip the script drags in is the only one.
    const auto timeline = processor.context.timeline.getTimeline();
    ASSERT_TRUE (timeline.isArray());
    ASSERT_GE (timeline.size(), 16);

    for (const auto& bar : *timeline.getArray())
    {
        auto* object = bar.getDynamicObject();
        ASSERT_NE (object, nullptr);

        for (const auto& [name, lanes] : object->getProperties())
        {
            ASSERT_EQ (name.toString(), "l") << juce::JSON::toString (bar, true);

            for (const auto& lane : *lanes.getArray())
                ASSERT_EQ ((int) lane, 0) << juce::JSON::toString (bar, true);
        }
    }

    ASSERT_TRUE (ProjectArchive::writeProjectState (archive, document, processor.context.signatureKey).wasOk());
}
