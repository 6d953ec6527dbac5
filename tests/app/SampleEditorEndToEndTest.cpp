#include "processor/ProjectArchive.h"
#include "processor/TsAudioProcessor.h"

#include "model/BoxType.h"
#include "model/Identifiers.h"

#include "support/AudioHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

// The step of tests/e2e/run_sample_editor.sh that writes its project: the
// script sets the environment, so outside it the case is skipped.
namespace
{
namespace ids = projectIdentifiers;
} // namespace

TEST (SampleEditorEndToEnd, WritesTheSampleArchive)
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("KORVANI_E2E_SAMPLE_ARCHIVE", {});

    if (path.isEmpty())
        GTEST_SKIP() << "run by tests/e2e/run_sample_editor.sh";

    TsAudioProcessor processor;
    auto& settings = *processor.settings;
    settings.setProperty (ids::relativePaths, true, nullptr);

    // A 2 s sample beside the archive, stored relative to it: a 220 Hz tone
    // that fades out, loud enough to be heard through the program's output.
    const juce::File archive (path);
    ASSERT_TRUE (archive.getParentDirectory().createDirectory());
    {
        constexpr double rate = 44100.0;
        juce::AudioBuffer<float> audio (2, (int) (2.0 * rate));

        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const auto t = (double) i / rate;
            const auto v = (float) (0.6 * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t) * (1.0 - t / 2.0));

            for (int c = 0; c < 2; ++c)
                audio.setSample (c, i, v);
        }

        ASSERT_TRUE (testSupport::writeWav16 (archive.getSiblingFile ("tone.wav"), audio, rate));
    }

    auto* box = processor.context.getBoxData (1).getDynamicObject();
    ASSERT_NE (box, nullptr);
    box->setProperty (ids::type, static_cast<int> (BoxType::sample));
    box->setProperty (ids::id, 1);
    box->setProperty (ids::name, "Tone");
    box->setProperty (ids::filePath, "tone.wav");
    box->setProperty (ids::vol, 100);
    box->setProperty (ids::pan, 0);
    box->setProperty (ids::color, 7);

    juce::String document;
    processor.serialiseProject (document);

    ASSERT_TRUE (ProjectArchive::writeProjectState (archive, document, processor.context.signatureKey).wasOk());
}
