/*
 * Checks how a load failure report turns a series of failed files into one warning. Each add()
 * appends a line and raises one of two counters, picked by its flag: true for a lack of memory,
 * false for other reasons. The counters alone choose the wording of the lead, and the message
 * joins that lead to the collected lines.
 */
#include "model/LoadFailureReport.h"

#include <gtest/gtest.h>

namespace loadFailureReportTest
{
namespace
{
TEST (LoadFailureReport, TheLeadFitsTheReasonsCounted)
{
    struct Case
    {
        const char* label;
        int memoryFailures;
        int otherFailures;
        const char* lead;
    };

    // The number of missing files never changes the wording, as 1 and 7 give the same lead,
    // whereas one oversized sample and several are worded differently. When both kinds occur, the
    // file sentence comes first and the memory part follows after a semicolon.
    const Case cases[] = {
        { "nothing", 0, 0, "" },
        { "files only", 0, 1, "Warning! Some files were not loaded properly. Please check if files exist." },
        { "many files", 0, 7, "Warning! Some files were not loaded properly. Please check if files exist." },
        { "one sample too large", 1, 0, "Warning! A sample was not loaded: it is too large for the memory available." },
        { "samples too large", 3, 0, "Warning! Some samples were not loaded: they are too large for the memory available." },
        { "a file and a sample", 1, 1,
          "Warning! Some files were not loaded properly. Please check if files exist; one sample was too large for the "
          "memory available." },
        { "files and samples", 2, 5,
          "Warning! Some files were not loaded properly. Please check if files exist; some samples were too large for the "
          "memory available." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // A new report for each case, because counters and lines add up over calls.
        LoadFailureReport report;

        for (int i = 0; i < c.otherFailures; ++i)
            report.add ("Page: 1, box: " + juce::String (i + 1) + ", file: /gone.wav\n", false);

        for (int i = 0; i < c.memoryFailures; ++i)
            report.add ("Page: 2, box: " + juce::String (i + 1) + ", file: /huge.wav (it would take)\n", true);

        EXPECT_EQ (report.isEmpty(), c.memoryFailures + c.otherFailures == 0);
        EXPECT_EQ (report.lead(), c.lead);
        // A blank line separates lead and lines, but an empty report must give an empty message,
        // without the two line breaks.
        EXPECT_EQ (report.message(), report.isEmpty() ? juce::String() : juce::String (c.lead) + "\n\n" + report.lines);
    }
}

TEST (LoadFailureReport, LinesKeepTheirOrderWhateverTheirKind)
{
    LoadFailureReport report;
    // The kinds alternate on purpose: grouping lines by reason would break the expected text. Each
    // caller supplies its own line break.
    report.add ("Page: 1, box: 2, file: /a.wav (it would take 5 GB)\n", true);
    report.add ("Page: 1, box: 3, file: /b.wav\n", false);
    report.add ("Page: 1, box: 4, file: /c.wav (there is not enough memory to load it)\n", true);

    EXPECT_EQ (report.memoryFailures, 2);
    EXPECT_EQ (report.otherFailures, 1);
    EXPECT_EQ (report.lines, "Page: 1, box: 2, file: /a.wav (it would take 5 GB)\n"
                             "Page: 1, box: 3, file: /b.wav\n"
                             "Page: 1, box: 4, file: /c.wav (there is not enough memory to load it)\n");
}
} // namespace
} // namespace loadFailureReportTest
