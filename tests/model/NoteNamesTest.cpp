/*
 * Checks the note naming functions against a table, then runs the JUCE unit tests registered
 * through ToolsTest and turns their results into gtest expectations.
 */
#include "model/NoteNames.h"
#include "model/ToolsTest.h"

#include <gtest/gtest.h>

namespace
{
TEST (NoteNames, NamesWithOctave)
{
    // The octave is the note divided by 12, less one, and the remainder picks the name: 34 is 2 *
    // 12 + 10, giving A# and 1. The division rounds down, so -1 becomes B-2.
    const struct
    {
        int note;
        const char* name;
        const char* withScale;
        int scale;
    } table[] {
        { 0, "C", "C-1", -1 },    { 11, "B", "B-1", -1 },  { 12, "C", "C0", 0 },    { 34, "A#", "A#1", 1 },
        { 60, "C", "C4", 4 },     { 83, "B", "B5", 5 },    { 108, "C", "C8", 8 },   { 119, "B", "B8", 8 },
        { 120, "C", "C9", 9 },    { 127, "G", "G9", 9 },   { 132, "C", "C10", 10 }, { 10, "A#", "A#-1", -1 },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.note);
        EXPECT_EQ (NoteNames::getNoteName (row.note), juce::String (row.name));
        EXPECT_EQ (NoteNames::getNoteWithScale (row.note), juce::String (row.withScale));
        EXPECT_EQ (NoteNames::getScaleNo (row.note), row.scale);
    }

    EXPECT_EQ (NoteNames::noteNames()[1], juce::String ("C#"));

    // Below the domain the names keep counting down instead of failing.
    EXPECT_EQ (NoteNames::getNoteWithScale (-1), juce::String ("B-2"));
}

TEST (NoteNames, RegisteredSelfChecksPass)
{
    const auto tests = ToolsTest::getRegisteredInstances();
    ASSERT_EQ (tests.size(), 3);
    EXPECT_EQ (tests[0]->getName(), juce::String ("Modules/Tools testing"));

    juce::UnitTestRunner runner;
    // Failures are to be recorded in the results and reported below, not stop the run in a JUCE
    // assertion.
    runner.setAssertOnFailure (false);
    runner.setPassesAreLogged (false);
    runner.runTests (tests);

    // Three instances yield three results each; the lookups by index below rely on this.
    ASSERT_EQ (runner.getNumResults(), 3 * 3);

    for (int i = 0; i < runner.getNumResults(); ++i)
    {
        const auto* result = runner.getResult (i);
        EXPECT_EQ (result->failures, 0) << result->subcategoryName;
        // A subcategory that checked nothing would also have zero failures, so at least one pass
        // is required.
        EXPECT_GT (result->passes, 0) << result->subcategoryName;
    }

    EXPECT_EQ (runner.getResult (0)->subcategoryName, juce::String ("getNoteName"));
    EXPECT_EQ (runner.getResult (2)->subcategoryName, juce::String ("getNoteWithScale"));
}
} // namespace
