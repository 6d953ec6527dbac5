#pragma once

#include "model/UnreadableNames.h"

#include <juce_core/juce_core.h>

#include <optional>

/** The alert shown after a file or folder open that skipped files longer than
    the 32-second limit: a title and a message naming the files.

    Pure; any thread.
*/
struct SkippedFilesReport
{
    juce::String title;
    juce::String message;

    /** The report for the skipped names (file names without folder or
        extension), of samples or of loops: one or two names are listed, one
        "- name" line each; three or more are only counted. Nothing when no name
        was skipped.
    */
    static std::optional<SkippedFilesReport> make (const juce::StringArray& names, bool loops);

    /** The same report with the unreadableNamesLine of unreadable names
        after it; a report of such names alone has the unreadableNamesTitle.
        Nothing when nothing was skipped either way.
    */
    static std::optional<SkippedFilesReport> make (const juce::StringArray& names, bool loops,
                                                   const UnreadableNames& unreadable);

    /** What was left out because names are not strict UTF-8: a line that
        counts the files ("1 file with an unreadable name was skipped."), and
        one that counts the folders with the audio files found in them ("1
        folder with an unreadable name was skipped (3 audio files in it)."),
        each only when there are any. Empty for none.
    */
    static juce::String unreadableNamesLine (const UnreadableNames& unreadable);

    /** The title of a report of such files alone. */
    static constexpr const char* unreadableNamesTitle = "Files Skipped";

    /** Names up to this many are listed one by one. */
    static constexpr int maxListedNames = 2;
};
