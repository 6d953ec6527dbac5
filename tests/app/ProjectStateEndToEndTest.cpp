#include "app/ProjectArchive.h"
#include "app/TsAudioProcessor.h"

#include "model/DefaultProjectData.h"
#include "model/Identifiers.h"

#include <gtest/gtest.h>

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

    juce::String document;
    processor.serialiseProject (document);

    const juce::File archive (path);
    ASSERT_TRUE (archive.getParentDirectory().createDirectory());
    ASSERT_TRUE (ProjectArchive::writeProjectState (archive, document, processor.context.signatureKey).wasOk());
}

TEST (ProjectStateEndToEnd, SavedStateCarriesTheMarker)
{
    const auto settingsPath = environment ("KORVANI_E2E_SETTINGS");
    const auto marker = environment ("KORVANI_E2E_MARKER");
    const auto docFolder = environment ("KORVANI_E2E_DOCFOLDER");

    if (settingsPath.isEmpty() || marker.isEmpty())
        GTEST_SKIP() << "run by tests/e2e/run_project_state.sh";

    const auto xml = juce::parseXML (juce::File (settingsPath));
    ASSERT_NE (xml, nullptr);

    juce::String encoded;

    for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
        if (value->getStringAttribute ("name") == "filterState")
            encoded = value->getStringAttribute ("val");

    ASSERT_TRUE (encoded.isNotEmpty()) << "no filterState";

    juce::MemoryBlock state;
    ASSERT_TRUE (state.fromBase64Encoding (encoded));
    ASSERT_GT (state.getSize(), 0u);
    EXPECT_EQ (static_cast<const char*> (state.getData())[state.getSize() - 1], 0);

    const auto document = juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (state.getData())));
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->getStringAttribute ("projectNotes"), marker);
    EXPECT_EQ (document->getStringAttribute ("docFolder"), docFolder);
    EXPECT_EQ (document->getStringAttribute ("fileName"), environment ("KORVANI_E2E_FILENAME"));
}
