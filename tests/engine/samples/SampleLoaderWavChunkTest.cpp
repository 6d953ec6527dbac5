// A sample box loads a file whose metadata chunk JUCE's parser could not
// take without that chunk, or refuses it; it never reads past the chunk.

#include "engine/samples/SampleLoader.h"
#include "model/DefaultProjectData.h"
#include "model/Identifiers.h"
#include "support/CutIxmlWav.h"
#include "support/MessageLoop.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

namespace sampleLoaderDamagedChunkTest
{
namespace
{
namespace ids = projectIdentifiers;

TEST (SampleLoaderDamagedChunk, AnIxmlChunkCutInAUtf8SequenceLoadsTheAudioAlone)
{
    testSupport::ScopedTempFolder files ("damaged-chunk");
    const auto empty = files.folder.getChildFile ("cut.wav");
    const auto withAudio = files.folder.getChildFile ("cut_with_audio.wav");
    ASSERT_TRUE (empty.replaceWithData (testSupport::cutIxmlWav().getData(), testSupport::cutIxmlWav().getSize()));
    const auto audioBytes = testSupport::cutIxmlWavWithAudio (4000);
    ASSERT_TRUE (withAudio.replaceWithData (audioBytes.getData(), audioBytes.getSize()));

    Context context;
    context.replaceProjectData (DefaultProjectData::parseDefaultLaunchpadData());
    SampleLoader loader (context);
    loader.devicePrepared = true;

    juce::Array<int> written;
    auto called = false;
    loader.openSampleWithProgress (70, { empty, withAudio }, [&] (SampleFile, juce::Array<int> boxes) {
        written = boxes;
        called = true;
    });
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return called && ! loader.isBusy(); }, 60000));

    // The file without audio fails at its box (page 2, position 6); the next box takes the audio.
    EXPECT_EQ (written, juce::Array<int> ({ 71 }));
    EXPECT_EQ (context.getBoxData (71)[ids::filePath].toString(), withAudio.getFullPathName());
    EXPECT_EQ ((int) context.getBoxData (70)[ids::type], 0);

    const auto lines = juce::StringArray::fromLines (loader.getLoadErrors().trimEnd());
    ASSERT_EQ (lines.size(), 1) << loader.getLoadErrors();
    EXPECT_TRUE (lines[0].startsWith ("Page: 2, box: 6, file: " + empty.getFullPathName())) << lines[0];
}
} // namespace
} // namespace sampleLoaderDamagedChunkTest
