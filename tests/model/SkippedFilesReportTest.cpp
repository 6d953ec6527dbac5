#include "model/SkippedFilesReport.h"

#include <gtest/gtest.h>

#include <vector>

namespace skippedFilesReportTest
{
namespace
{
// Plain names: a StringArray held by GoogleTest's parameter registry would
// outlive JUCE's leak detector.
struct ReportCase
{
    std::vector<const char*> names;
    bool loops;
    const char* title;
    const char* message;
};

class SkippedFilesReportTexts : public ::testing::TestWithParam<ReportCase>
{
};

TEST_P (SkippedFilesReportTexts, ListsUpToTwoNamesAndCountsMore)
{
    const auto& c = GetParam();
    juce::StringArray names;

    for (const auto* name : c.names)
        names.add (name);

    const auto report = SkippedFilesReport::make (names, c.loops);

    ASSERT_TRUE (report.has_value());
    EXPECT_EQ (report->title, juce::String (c.title));
    EXPECT_EQ (report->message, juce::String (c.message));
}

std::vector<ReportCase> reportCases()
{
    return {
        { { "kick" }, false, "Samples Skipped", "The following samples exceeded the 32-second limit and were skipped:\n\n- kick\n" },
        { { "kick", "snare 2" }, false, "Samples Skipped", "The following samples exceeded the 32-second limit and were skipped:\n\n- kick\n- snare 2\n" },
        { { "kick", "snare", "hat" }, false, "Samples Skipped", "3 samples exceeded the 32-second limit and were skipped." },
        { { "drums" }, true, "Loops Skipped", "The following loops exceeded the 32-second limit and were skipped:\n\n- drums\n" },
        { { "drums", "bass" }, true, "Loops Skipped", "The following loops exceeded the 32-second limit and were skipped:\n\n- drums\n- bass\n" },
        { { "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l" }, true, "Loops Skipped", "12 loops exceeded the 32-second limit and were skipped." },
        // Names are shown as they are, blanks and all.
        { { "", " x " }, false, "Samples Skipped", "The following samples exceeded the 32-second limit and were skipped:\n\n- \n-  x \n" },
    };
}

INSTANTIATE_TEST_SUITE_P (Texts, SkippedFilesReportTexts, ::testing::ValuesIn (reportCases()));

/** Files left out for their own names, and nothing else. */
UnreadableNames files (int count)
{
    UnreadableNames unreadable;
    unreadable.files = count;
    return unreadable;
}

TEST (SkippedFilesReport, CountsFilesWithUnreadableNames)
{
    EXPECT_EQ (SkippedFilesReport::unreadableNamesLine (files (0)), "");
    EXPECT_EQ (SkippedFilesReport::unreadableNamesLine (files (1)), "1 file with an unreadable name was skipped.");
    EXPECT_EQ (SkippedFilesReport::unreadableNamesLine (files (2)), "2 files with unreadable names were skipped.");
    EXPECT_EQ (SkippedFilesReport::unreadableNamesLine (files (1000)), "1000 files with unreadable names were skipped.");
}

// A folder is told as one, with what its listing found: every count in it or
// them, none, or as many as the bounded listing reached.
TEST (SkippedFilesReport, CountsFoldersWithUnreadableNamesAndTheAudioFilesInThem)
{
    const struct
    {
        const char* label;
        UnreadableNames unreadable;
        const char* line;
    } cases[] = {
        { "one folder of one", { 0, 1, 1, false }, "1 folder with an unreadable name was skipped (1 audio file in it)." },
        { "one folder of many", { 0, 1, 12, false }, "1 folder with an unreadable name was skipped (12 audio files in it)." },
        { "one folder of none", { 0, 1, 0, false }, "1 folder with an unreadable name was skipped (no audio files in it)." },
        { "folders", { 0, 3, 7, false }, "3 folders with unreadable names were skipped (7 audio files in them)." },
        { "folders of none", { 0, 2, 0, false }, "2 folders with unreadable names were skipped (no audio files in them)." },
        { "a count cut", { 0, 1, 9000, true }, "1 folder with an unreadable name was skipped (at least 9000 audio files in it)." },
        { "a count cut at one", { 0, 2, 1, true }, "2 folders with unreadable names were skipped (at least 1 audio file in them)." },
        { "a count cut at none", { 0, 1, 0, true }, "1 folder with an unreadable name was skipped (too large to count the audio files in it)." },
        { "files and a folder", { 2, 1, 3, false }, "2 files with unreadable names were skipped.\n"
                                                    "1 folder with an unreadable name was skipped (3 audio files in it)." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        EXPECT_EQ (SkippedFilesReport::unreadableNamesLine (c.unreadable), c.line);

        const auto report = SkippedFilesReport::make ({}, false, c.unreadable);
        ASSERT_TRUE (report.has_value());
        EXPECT_EQ (report->title, "Files Skipped");
        EXPECT_EQ (report->message, c.line);
    }

    const auto withLong = SkippedFilesReport::make ({ "kick" }, false, { 0, 1, 2, false });
    ASSERT_TRUE (withLong.has_value());
    EXPECT_EQ (withLong->message, "The following samples exceeded the 32-second limit and were skipped:\n\n- kick\n\n"
                                  "1 folder with an unreadable name was skipped (2 audio files in it).");
}

// A folder inside a walk is told only when it may hold audio; one chosen or
// dropped is told whatever it holds.
TEST (UnreadableNames, AFolderFoundInAWalkCountsOnlyWhenItMayHoldAudio)
{
    const struct
    {
        const char* label;
        FolderScan::FileCount inside;
        bool chosen;
        UnreadableNames counted;
    } cases[] = {
        { "found, of audio", { 3, true }, false, { 0, 1, 3, false } },
        { "found, of none", { 0, true }, false, { 0, 0, 0, false } },
        { "found, count cut", { 0, false }, false, { 0, 1, 0, true } },
        { "chosen, of none", { 0, true }, true, { 0, 1, 0, false } },
        { "chosen, count cut", { 4, false }, true, { 0, 1, 4, true } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        UnreadableNames unreadable;
        unreadable.addFolder (c.inside, c.chosen);
        EXPECT_EQ (unreadable.folders, c.counted.folders);
        EXPECT_EQ (unreadable.filesInFolders, c.counted.filesInFolders);
        EXPECT_EQ (unreadable.countCut, c.counted.countCut);
        EXPECT_EQ (unreadable.any(), c.counted.folders > 0);
    }

    UnreadableNames sum { 1, 1, 2, false };
    sum += { 2, 1, 5, true };
    EXPECT_EQ (sum.files, 3);
    EXPECT_EQ (sum.folders, 2);
    EXPECT_EQ (sum.filesInFolders, 7);
    EXPECT_TRUE (sum.countCut);
}

TEST (SkippedFilesReport, NothingSkippedGivesNoReport)
{
    for (const auto loops : { false, true })
    {
        EXPECT_FALSE (SkippedFilesReport::make ({}, loops).has_value()) << loops;
        EXPECT_FALSE (SkippedFilesReport::make ({}, loops, {}).has_value()) << loops;
    }
}

TEST (SkippedFilesReport, UnreadableNamesFollowTheLongFiles)
{
    const struct
    {
        std::vector<const char*> names;
        bool loops;
        int unreadable;
        const char* title;
        const char* message;
    } cases[] = {
        { {}, false, 1, "Files Skipped", "1 file with an unreadable name was skipped." },
        { {}, true, 3, "Files Skipped", "3 files with unreadable names were skipped." },
        { { "kick" }, false, 0, "Samples Skipped", "The following samples exceeded the 32-second limit and were skipped:\n\n- kick\n" },
        { { "kick" }, false, 2, "Samples Skipped", "The following samples exceeded the 32-second limit and were skipped:\n\n"
                                                   "- kick\n\n2 files with unreadable names were skipped." },
        { { "a", "b", "c" }, true, 1, "Loops Skipped", "3 loops exceeded the 32-second limit and were skipped.\n\n"
                                                       "1 file with an unreadable name was skipped." },
    };

    for (const auto& c : cases)
    {
        juce::StringArray names;

        for (const auto* name : c.names)
            names.add (name);

        const auto report = SkippedFilesReport::make (names, c.loops, files (c.unreadable));
        ASSERT_TRUE (report.has_value()) << c.message;
        EXPECT_EQ (report->title, juce::String (c.title));
        EXPECT_EQ (report->message, juce::String (c.message));
    }
}
} // namespace
} // namespace skippedFilesReportTest
