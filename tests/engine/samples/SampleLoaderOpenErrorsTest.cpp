// Opening sample files into boxes records a load-error line for each file
// that fails, at the box it was meant for.

#include "engine/samples/SampleLoader.h"
#include "model/DefaultProjectData.h"
#include "model/Identifiers.h"
#include "support/AudioHelpers.h"
#include "support/MessageLoop.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace sampleLoaderOpenErrorsTest
{
namespace
{
namespace ids = projectIdentifiers;

// Makes a mono 440 Hz tone at 44.1 kHz; 0.3 seconds come to about 13230 frames.
juce::File writeSine (const juce::File& file, double seconds)
{
    constexpr double rate = 44100.0;
    juce::AudioBuffer<float> buffer (1, (int) (rate * seconds));

    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.setSample (0, i, 0.4f * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * i / rate));

    testSupport::writeWav16 (file, buffer, rate);
    return file;
}

// Opens a missing, an unreadable and a good file in one call starting at box 70. The failures must
// use up boxes 70 and 71, so the good file lands in box 72.
TEST (SampleLoaderOpenErrors, EachFailedFileGetsALineForItsBox)
{
    testSupport::ScopedTempFolder files ("open-errors");
    const auto missing = files.folder.getChildFile ("missing.wav");
    const auto bad = files.folder.getChildFile ("bad.wav");
    // This file exists but holds plain text, so it fails when read, where the missing one fails
    // for being absent.
    bad.replaceWithText ("not a wave file");
    const auto good = writeSine (files.folder.getChildFile ("good.wav"), 0.3);

    Context context;
    context.replaceProjectData (DefaultProjectData::parseDefaultLaunchpadData());
    SampleLoader loader (context);
    loader.devicePrepared = true;

    // Box 70 is page 2, position 6; each failure moves on to the next box.
    struct Expected
    {
        int box;
        juce::String linePrefix;
    };

    // Listed in the order the files are passed, since the error lines are compared by index.
    const std::vector<Expected> expected {
        { 70, "Page: 2, box: 6, file: " + missing.getFullPathName() },
        { 71, "Page: 2, box: 7, file: " + bad.getFullPathName() },
    };

    // Both locals are filled in by the callback, so they must outlive the wait below, which ends
    // only once the callback has run and the loader is no longer busy.
    juce::Array<int> written;
    auto called = false;
    loader.openSampleWithProgress (70, { missing, bad, good }, [&] (SampleFile, juce::Array<int> boxes) {
        written = boxes;
        called = true;
    });
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return called && ! loader.isBusy(); }, 60000));

    // The callback is given only the boxes that got a sample; the failed ones are left out.
    EXPECT_EQ (written, juce::Array<int> ({ 72 }));
    EXPECT_EQ (context.getBoxData (72)[ids::filePath].toString(), good.getFullPathName());

    // The final newline is trimmed before splitting and checked separately at the end.
    const auto lines = juce::StringArray::fromLines (loader.getLoadErrors().trimEnd());
    ASSERT_EQ (lines.size(), (int) expected.size()) << loader.getLoadErrors();

    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (expected[i].box);
        // Only the start is compared, because a line may go on with a reason after the path.
        EXPECT_TRUE (lines[(int) i].startsWith (expected[i].linePrefix)) << lines[(int) i];
        // A box without any type passes too, since a void var converts to 0.
        EXPECT_EQ ((int) context.getBoxData (expected[i].box)[ids::type], 0);
    }

    EXPECT_TRUE (loader.getLoadErrors().endsWith ("\n"));
}
} // namespace
} // namespace sampleLoaderOpenErrorsTest
