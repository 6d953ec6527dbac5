#include "model/SkippedFilesReport.h"

namespace
{
juce::String filesLine (int count)
{
    if (count <= 0)
        return {};

    return count == 1 ? juce::String ("1 file with an unreadable name was skipped.")
                      : juce::String (count) + " files with unreadable names were skipped.";
}

/** The folders' line: how many, and what their listing found in them. */
juce::String foldersLine (const UnreadableNames& unreadable)
{
    const auto count = unreadable.folders;

    if (count <= 0)
        return {};

    const auto one = count == 1;
    const juce::String where (one ? "in it" : "in them");
    auto line = one ? juce::String ("1 folder with an unreadable name was skipped")
                    : juce::String (count) + " folders with unreadable names were skipped";
    const auto files = unreadable.filesInFolders;

    if (unreadable.countCut)
        line << (files == 0 ? " (too large to count the audio files " + where + ")"
                            : " (at least " + juce::String (files) + " audio " + (files == 1 ? "file " : "files ") + where + ")");
    else if (files == 0)
        line << " (no audio files " + where + ")";
    else
        line << " (" << files << (files == 1 ? " audio file " : " audio files ") << where << ")";

    return line + ".";
}
} // namespace

juce::String SkippedFilesReport::unreadableNamesLine (const UnreadableNames& unreadable)
{
    const auto files = filesLine (unreadable.files);
    const auto folders = foldersLine (unreadable);
    return files.isEmpty() || folders.isEmpty() ? files + folders : files + "\n" + folders;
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

std::optional<SkippedFilesReport> SkippedFilesReport::make (const juce::StringArray& names, bool loops,
                                                            const UnreadableNames& unreadable)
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
