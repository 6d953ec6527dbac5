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

TEST (SkippedFilesReport, CountsFilesWithUnreadableNames)
{
    EXPECT_EQ (SkippedFilesReport::unreadableNamesLine (0), "");
    EXPECT_EQ (SkippedFilesReport::unreadableNamesLine (1), "1 file with an unreadable name was skipped.");
    EXPECT_EQ (SkippedFilesReport::unreadableNamesLine (2), "2 files with unreadable names were skipped.");
    EXPECT_EQ (SkippedFilesReport::unreadableNamesLine (1000), "1000 files with unreadable names were skipped.");
}

TEST (SkippedFilesReport, NothingSkippedGivesNoReport)
{
    for (const auto loops : { false, true })
    {
        EXPECT_FALSE (SkippedFilesReport::make ({}, loops).has_value()) << loops;
        EXPECT_FALSE (SkippedFilesReport::make ({}, loops, 0).has_value()) << loops;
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

        const auto report = SkippedFilesReport::make (names, c.loops, c.unreadable);
        ASSERT_TRUE (report.has_value()) << c.message;
        EXPECT_EQ (report->title, juce::String (c.title));
        EXPECT_EQ (report->message, juce::String (c.message));
    }
}
} // namespace
} // namespace skippedFilesReportTest
