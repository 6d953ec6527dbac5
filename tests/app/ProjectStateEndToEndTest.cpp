/*
 * Two cases stand at the writing and checking ends of an end-to-end project run and take their
 * paths and expected values from environment variables. The first fills a processor's settings and
 * one loop box, then writes the serialised document as an archive beside a generated wave file.
 * The second reads a settings XML file, decodes the state stored in it and compares the document's
 * attributes. The cases share no objects, so what one leaves for later steps is on disk.
 */
#include "processor/ProjectArchive.h"
#include "processor/TsAudioProcessor.h"

#include "model/BoxType.h"
#include "model/DefaultProjectData.h"
#include "model/Identifiers.h"

#include "support/AudioHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

// Steps of the end-to-end run (tests/e2e/run_project_state.sh): the script
// sets the environment, so outside it these cases are skipped.
namespace
{
namespace ids = projectIdentifiers;

juce::String environment (const char* name)
{
    return juce::SystemStats::getEnvironmentVariable (name, {});
}
} // namespace

TEST (ProjectStateEndToEnd, WritesTheMarkerArchive)
{
    const auto path = environment ("KORVANI_E2E_ARCHIVE");
    const auto marker = environment ("KORVANI_E2E_MARKER");

    if (path.isEmpty() || marker.isEmpty())
        GTEST_SKIP() << "run by tests/e2e/run_project_state.sh";

    // The program's own writer: a processor's document with the marker as notes.
    TsAudioProcessor processor;
    auto& settings = *processor.settings;
    settings.setProperty (ids::projectNotes, marker, nullptr);
    settings.setProperty (ids::fileName, "Stored Name.krv", nullptr);
    settings.setProperty (ids::docFolder, "/folder/it/was/saved/in", nullptr);
    settings.setProperty (ids::relativePaths, true, nullptr);

    // A loop beside the archive, stored relative to it and at another tempo,
    // so that loading the project converts it into the cache.
    const juce::File archive (path);
    ASSERT_TRUE (archive.getParentDirectory().createDirectory());
    {
        const auto loop = archive.getSiblingFile ("loop.wav");
        juce::AudioBuffer<float> audio (2, 88200);

        // The 88200 frames last 2 s at 44100 Hz and a click starts every 22050 frames, which gives
        // four clicks 0.5 s apart. A click starts at 0.8, falls by a factor of e every 60 frames
        // and is cut to silence from its frame 400 on.
        for (int i = 0; i < audio.getNumSamples(); ++i)
            for (int c = 0; c < 2; ++c)
                audio.setSample (c, i, i % 22050 < 400 ? 0.8f * std::exp (-(float) (i % 22050) / 60.0f) : 0.0f);

        ASSERT_TRUE (testSupport::writeWav16 (loop, audio, 44100.0));
    }

    auto* box = processor.context.getBoxData (1).getDynamicObject();
    ASSERT_NE (box, nullptr);
    box->setProperty (ids::type, static_cast<int> (BoxType::loop));
    box->setProperty (ids::id, 1);
    box->setProperty (ids::filePath, "loop.wav");
    box->setProperty (ids::vol, 100);
    box->setProperty (ids::bpm, 120);
    box->setProperty (ids::obpm, 100);
    // The ratio is obpm over bpm, here about 0.833, and has to change together with the two values
    // above.
    box->setProperty (ids::tempoRatio, 100.0 / 120.0);

    juce::String document;
    processor.serialiseProject (document);

    ASSERT_TRUE (ProjectArchive::writeProjectState (archive, document, processor.context.signatureKey).wasOk());
}

TEST (ProjectStateEndToEnd, SavedStateCarriesTheMarker)
{
    const auto settingsPath = environment ("KORVANI_E2E_SETTINGS");
    const auto marker = environment ("KORVANI_E2E_MARKER");
    const auto docFolder = environment ("KORVANI_E2E_DOCFOLDER");

    // Only the path and the marker decide the skip; an unset folder or file name is compared as an
    // empty string.
    if (settingsPath.isEmpty() || marker.isEmpty())
        GTEST_SKIP() << "run by tests/e2e/run_project_state.sh";

    const auto xml = juce::parseXML (juce::File (settingsPath));
    ASSERT_NE (xml, nullptr);

    juce::String encoded;

    // There is no break, so of several matching entries the last one counts.
    for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
        if (value->getStringAttribute ("name") == "filterState")
            encoded = value->getStringAttribute ("val");

    ASSERT_TRUE (encoded.isNotEmpty()) << "no filterState";

    juce::MemoryBlock state;
    ASSERT_TRUE (state.fromBase64Encoding (encoded));
    ASSERT_GT (state.getSize(), 0u);
    // The state is read below as a C string without a length, so its last byte has to be the
    // terminator. The size check comes first because an empty block has no last byte.
    EXPECT_EQ (static_cast<const char*> (state.getData())[state.getSize() - 1], 0);

    const auto document = juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (state.getData())));
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->getStringAttribute ("projectNotes"), marker);
    EXPECT_EQ (document->getStringAttribute ("docFolder"), docFolder);
    EXPECT_EQ (document->getStringAttribute ("fileName"), environment ("KORVANI_E2E_FILENAME"));
}
