#include "model/SkippedFilesReport.h"

juce::String SkippedFilesReport::unreadableNamesLine (int count)
{
    if (count <= 0)
        return {};

    return count == 1 ? juce::String ("1 file with an unreadable name was skipped.")
                      : juce::String (count) + " files with unreadable names were skipped.";
}

std::optional<SkippedFilesReport> SkippedFilesReport::make (const juce::StringArray& names, bool loops)
{
    if (names.isEmpty())
        return std::nullopt;

    const juce::String kind (loops ? "loops" : "samples");
    SkippedFilesReport report;
    report.title = loops ? "Loops Skipped" : "Samples Skipped";

    if (names.size() > maxListedNames)
    {
        report.message = juce::String (names.size()) + " " + kind + " exceeded the 32-second limit and were skipped.";
        return report;
    }

    report.message = "The following " + kind + " exceeded the 32-second limit and were skipped:\n\n";

    for (const auto& name : names)
        report.message << "- " << name << "\n";

    return report;
}

std::optional<SkippedFilesReport> SkippedFilesReport::make (const juce::StringArray& names, bool loops, int unreadable)
{
    const auto line = unreadableNamesLine (unreadable);
    auto report = make (names, loops);

    if (line.isEmpty())
        return report;

    if (! report.has_value())
        return SkippedFilesReport { unreadableNamesTitle, line };

    report->message = report->message.trimEnd() + "\n\n" + line;
    return report;
}
