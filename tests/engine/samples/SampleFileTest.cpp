/*
 * Pins down the values a SampleFile record starts with, what its error constructor changes, and
 * that copies are independent. Both construction tests share one helper for the common defaults
 * and check hasFile, hasError and errorMessage themselves.
 */
#include "engine/samples/SampleFile.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
/** Every field of a record that should hold the defaults, apart from the
    three that an error record changes. */
void expectDefaultsExceptError (const SampleFile& file)
{
    EXPECT_TRUE (file.loop);
    EXPECT_EQ (file.id, 0);
    EXPECT_EQ (file.filePath, "");
    EXPECT_FALSE (file.lengthMismatch);
    EXPECT_EQ (file.fileSize, 0);
    EXPECT_EQ (file.fileSizeText, "0");
    EXPECT_EQ (file.fileName, "new file");
    EXPECT_EQ (file.extension, "wav");
    EXPECT_EQ (file.name, "new sample");
    // The default sample count is 1 while the duration is 0, so neither a count above zero nor a
    // tempo of 120 shows that a file was chosen.
    EXPECT_EQ (file.numSamples, 1.0);
    EXPECT_EQ (file.duration, 0.0);
    EXPECT_EQ (file.fileTempo, 0);
    EXPECT_EQ (file.bpm, 120);
    EXPECT_EQ (file.obpm, 120);
    EXPECT_EQ (file.length, 1);
    EXPECT_EQ (file.text, "");
    EXPECT_EQ (file.group, 1);
    EXPECT_EQ (file.color, 17);
    EXPECT_EQ (file.icon, 0);
    EXPECT_EQ (file.instrument, 0);
    EXPECT_EQ (file.key, 0);
}

TEST (SampleFile, DefaultRecordMeansNothingChosen)
{
    const SampleFile file;
    expectDefaultsExceptError (file);
    EXPECT_FALSE (file.hasFile);
    EXPECT_FALSE (file.hasError);
    EXPECT_EQ (file.errorMessage, "");
}

TEST (SampleFile, ErrorRecordCarriesTheMessage)
{
    const SampleFile file ("File not found: kick.wav");
    expectDefaultsExceptError (file);
    // An error record also sets hasFile, so hasFile alone does not mean that the load worked;
    // hasError has to be read as well.
    EXPECT_TRUE (file.hasFile);
    EXPECT_TRUE (file.hasError);
    EXPECT_EQ (file.errorMessage, "File not found: kick.wav");
}

TEST (SampleFile, CopiesAndMovesAreValues)
{
    SampleFile original;
    // The values set here differ from the defaults, so a field left out of a copy or move shows up
    // in the checks on it. The file size is above the 32-bit range, which catches narrowing.
    original.id = 42;
    original.filePath = "/x/Loops/beat.wav";
    original.name = "Beat";
    original.fileSize = 5'000'000'000;
    original.numSamples = 88200.0;
    original.key = 34;

    SampleFile copy (original);
    copy.name = "Changed";
    copy.id = 7;
    EXPECT_EQ (original.name, "Beat");
    EXPECT_EQ (original.id, 42);

    SampleFile assigned;
    assigned = original;
    EXPECT_EQ (assigned.filePath, "/x/Loops/beat.wav");
    EXPECT_EQ (assigned.fileSize, 5'000'000'000);
    EXPECT_EQ (assigned.numSamples, 88200.0);
    EXPECT_EQ (assigned.key, 34);

    // From here only the moved-to record is read, as the test makes no claim about what assigned
    // still holds.
    const SampleFile moved (std::move (assigned));
    EXPECT_EQ (moved.name, "Beat");
    EXPECT_EQ (moved.filePath, "/x/Loops/beat.wav");
    EXPECT_EQ (moved.id, 42);
}
} // namespace
