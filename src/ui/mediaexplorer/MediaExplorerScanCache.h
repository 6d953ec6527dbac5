#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

/** The media explorer's scanned file lists by folder path: what a scan found
    below each folder it walked, kept so that selecting or dragging a folder
    scanned before needs no walk. An entry goes only when its folder is
    removed, or when "All Folders" is scanned again.

    A folder is covered by an entry for itself or for a folder containing it;
    "All Folders" is covered when every user folder has an entry of its own.

    Message thread only.
*/
class MediaExplorerScanCache
{
public:
    /** Whether an entry holds path or a folder containing it. */
    [[nodiscard]] bool has (const juce::String& path) const;

    /** Whether there are folders and every one has an entry of its own. */
    [[nodiscard]] bool hasAll (const std::vector<juce::String>& folders) const;

    /** has (path), or hasAll (folders) for "*ALL*". */
    [[nodiscard]] bool covers (const juce::String& path, const std::vector<juce::String>& folders) const;

    /** The cached files of path, unsorted: for "*ALL*" every entry's in turn;
        else the first entry (in path order) that is path itself, whole, or
        that contains it, keeping the files inside path. Empty when nothing
        covers it.
    */
    [[nodiscard]] std::vector<juce::File> filesOf (const juce::String& path) const;

    /** Keeps a finished scan of target: for "*ALL*" the cache starts over with
        an entry per folder holding the files inside it; else the entry of
        target becomes files.
    */
    void store (const juce::String& target, const std::vector<juce::File>& files,
                const std::vector<juce::String>& folders);

    /** The path followed by exactly one separator: the prefix of everything inside it. */
    static juce::String insidePrefix (const juce::String& path);

    /** Whether path lies inside folder (not folder itself; a folder sharing only the text is not inside). */
    static bool isInside (const juce::String& path, const juce::String& folder);

    /** The entries: scanned files by folder path. */
    std::map<juce::String, std::vector<juce::File>> lists;
};
