#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <string>

/** Lists the files of a folder for the program's own scans (opening a
    folder of samples, clearing the cache, sweeping temporaries, the folders
    dropped onto the grid).

    JUCE builds a juce::String from each name the system returns, and on
    Linux a name is any bytes: a name that is not strict UTF-8 (an
    over-long form above all) makes the string's characters and bytes
    disagree, so what the program shows, stores or compares of it is not
    the name on disk. Such names are skipped here before any juce::String
    is made of them; the rest are listed in the order the system gives.

    Any thread; blocking file-system I/O, never on the audio thread.
*/
class FolderScan
{
public:
    FolderScan() = delete;

    /** Called with each entry's full path and whether it is a folder;
        returns false to end the walk.
    */
    using EntryVisitor = std::function<bool (const juce::String& path, bool isFolder)>;

    /** Called with the path of the folder being listed, the bytes of each
        file's or folder's name in it that is not strict UTF-8 (and so never
        visited), and whether it is a folder.
    */
    using UnreadableVisitor = std::function<void (const juce::String& folderPath, const char* name, bool isFolder)>;

    /** Visits the regular files and folders in the folder at folderPath,
        hidden ones included, in the order the system lists them; a link counts
        as what it leads to, anything else is passed over. With recursive, a
        folder's entries follow its own visit, depth first: each folder is
        entered at most once (a second way in is still visited, but not
        entered), so a link back up the tree ends. False once the visitor
        ended the walk.

        The paths are folderPath, with one "/" added, and the names: callers
        see the folder written as they gave it. A file or folder whose name
        is not strict UTF-8 goes to unreadable instead, when given.
    */
    static bool walk (const juce::String& folderPath, bool recursive, const EntryVisitor& visit,
                      const UnreadableVisitor& unreadable = {});

    /** The files in folder whose names match the wildcard (ignoring case; "*"
        and "?"), hidden ones included. With recursive, the files of its
        sub-folders too, depth first: linked folders are followed, each
        folder at most once, so a link back up the tree ends.
    */
    static juce::Array<juce::File> files (const juce::File& folder, bool recursive,
                                          const juce::String& wildcard = "*");

    /** The files countFiles found, and whether it listed the whole tree. */
    struct FileCount
    {
        int files = 0;
        bool complete = true;
    };

    /** Counts the regular files in the folder at folderBytes (any bytes: a
        folder whose name is not strict UTF-8 is still listed by them) and in
        its sub-folders, whose names (any bytes) counts takes; each folder at
        most once, so a link back up the tree ends. Bounded, as it runs for
        a report: it lists at most maxCountedEntries entries and goes at most
        maxCountedDepth folders down, and says when it stopped short. A
        folder that cannot be listed counts nothing. Blocking file-system
        I/O; any thread but the audio thread.
    */
    static FileCount countFiles (const std::string& folderBytes, const std::function<bool (const char* name)>& counts);

    static constexpr int maxCountedEntries = 10000;
    static constexpr int maxCountedDepth = 32;

    /** Whether a name from the file system can be made into a juce::String
        safely: strict UTF-8, neither "." nor "..".
    */
    static bool isUsableName (const char* name) noexcept;
};
