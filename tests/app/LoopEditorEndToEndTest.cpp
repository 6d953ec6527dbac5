#include "EndToEndLoopBox.h"

#include "processor/ProjectArchive.h"
#include "processor/TsAudioProcessor.h"

#include "model/Identifiers.h"

#include "support/AudioHelpers.h"
#include "support/ComponentDriver.h"

#include "zetgui/components/TextField.h"
#include "zetgui/themes/Themes.h"

#include <gtest/gtest.h>

#include <cmath>

// The steps of tests/e2e/run_loop_editor.sh that write its project and the
// pictures it compares the tempo field with: the script sets the environment,
// so outside it the cases are skipped.
namespace loopEditorEndToEndTest
{
namespace
{
namespace ids = projectIdentifiers;

/** 8 s at 120 BPM, 4 bars of 4/4 at 44.1 kHz: a click on every beat, louder
    on the bar's first. The clicks stay within half the full scale, so the
    waveform leaves the top of each channel's half to the bar grid.
*/
juce::AudioBuffer<float> clickTrack()
{
    constexpr double rate = 44100.0;
    constexpr int beat = 22050;
    juce::AudioBuffer<float> audio (2, 16 * beat);
    audio.clear();

    for (int b = 0; b < 16; ++b)
    {
        const auto level = b % 4 == 0 ? 0.5 : 0.35;
        const auto pitch = b % 4 == 0 ? 1500.0 : 1000.0;

        for (int i = 0; i < 1200; ++i)
        {
            const auto t = (double) i / rate;
            const auto v = (float) (level * std::sin (juce::MathConstants<double>::twoPi * pitch * t) * std::exp (-t * 250.0));

            for (int c = 0; c < 2; ++c)
                audio.setSample (c, b * beat + i, v);
        }
    }

    return audio;
}
} // namespace
} // namespace loopEditorEndToEndTest

TEST (LoopEditorEndToEnd, WritesTheLoopArchive)
{
    namespace ids = loopEditorEndToEndTest::ids;
    const auto path = juce::SystemStats::getEnvironmentVariable ("KORVANI_E2E_LOOP_ARCHIVE", {});

    if (path.isEmpty())
        GTEST_SKIP() << "run by tests/e2e/run_loop_editor.sh";

    TsAudioProcessor processor;
    auto& settings = *processor.settings;
    settings.setProperty (ids::relativePaths, true, nullptr);
    settings.setProperty (ids::bpm, 128, nullptr);
    settings.setProperty (ids::timeSigNumerator, 4, nullptr);

    // The loop beside the archive, stored relative to it.
    const juce::File archive (path);
    ASSERT_TRUE (archive.getParentDirectory().createDirectory());
    ASSERT_TRUE (testSupport::writeWav16 (archive.getSiblingFile ("clicks.wav"), loopEditorEndToEndTest::clickTrack(), 44100.0));

    // Played at the project's 128 BPM: converted to 0.9375 of its length.
    ASSERT_TRUE (endToEndLoopBox::make (processor, "Clicks", "clicks.wav", 128, 0.9375));

    juce::String document;
    processor.serialiseProject (document);

    ASSERT_TRUE (ProjectArchive::writeProjectState (archive, document, processor.context.signatureKey).wasOk());
}

// The tempo field as the loop editor sizes it (60 wide, the field's own
// height), showing the tempo the loop should show and the two it could show
// by mistake (the box's playing tempo, the default of a box without one), in
// both themes: the script takes the picture closest to its screenshot.
TEST (LoopEditorEndToEnd, DrawsTheTempoFieldTexts)
{
    const auto folderPath = juce::SystemStats::getEnvironmentVariable ("KORVANI_E2E_LOOP_FIELDS", {});

    if (folderPath.isEmpty())
        GTEST_SKIP() << "run by tests/e2e/run_loop_editor.sh";

    const juce::File folder (folderPath);
    ASSERT_TRUE (folder.createDirectory());

    for (const auto* themeName : { "Dark", "Light" })
    {
        const testSupport::ScopedTheme theme (themeName);
        ASSERT_EQ (zet::Themes::getInstance().theme->name, juce::String (themeName));

        for (const auto* text : { "120", "128", "100" })
        {
            zet::TextField field (0);
            field.setBounds (0, 0, 60, (int) zet::Themes::getInstance().theme->getTextFieldStyle (0, 0).height);
            field.editor.setText (text, false);

            const auto image = field.createComponentSnapshot (field.getLocalBounds(), true, 1.0f);
            const auto file = folder.getChildFile (juce::String ("tempo-field-") + themeName + "-" + text + ".png");
            ASSERT_TRUE (file.deleteFile());
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk());
            ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out)) << file.getFullPathName();
        }
    }
}
