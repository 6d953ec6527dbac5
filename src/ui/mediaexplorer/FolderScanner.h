#pragma once

#include "model/UnreadableNames.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <vector>

/** Lists the audio files below one media folder or below all of them, on its
    own thread ("FolderScanner"); it never touches components or the media
    database.

    One run is one scan: each folder is walked once, keeping the files whose
    name ends in ".wav", ".ogg", ".aif", ".aiff" or ".caf", ignoring case (MP3
    is not listed). Every folder is walked on its own, so a folder listed
    twice, or a folder beside one of its sub-folders, lists the same files
    twice. The list is sorted by file name (sortByFileName).

    Consumer (message thread): while `scanning` is set, `foundCount` tells the
    progress; when `finished` is set, clear it, take or copy `results` under
    `resultsLock` and use what was taken. A scan stopped before its end leaves
    `results` empty and still sets `finished`.

    Stopping never kills the thread: the walk tests its exit request before
    every directory and ends within a directory's listing.

    The panel names it MediaExplorer::FolderScanner too.
*/
class FolderScanner : public juce::Thread
{
public:
    FolderScanner();

    /** Stops a running scan and joins it. */
    ~FolderScanner() override;

    /** Message thread. Stops a running scan (and waits for it to end), then
        scans the one folder from scratch. */
    void scanFolder (const juce::String& folder);

    /** Message thread. The same with every folder of the list, in its order
        (what "All Folders" scans). */
    void scanFolders (const std::vector<juce::String>& folderPaths);

    /** Any thread but the scanner's: asks a running scan to end and waits for
        it; the scan still ends with `finished` set. Nothing when idle. */
    void stop();

    /** The scanner's order: by file name (what follows the last separator),
        ascending, comparing the names' upper-cased code points; equal names
        keep their order. Any thread. */
    static void sortByFileName (std::vector<juce::File>& files);

    /** Whether a file name ends in one of the five extensions the scanner
        keeps, ignoring case. */
    static bool hasScannedExtension (const juce::String& fileName);

    /** Any thread: appends to `files`, in walk order, every regular file below
        `folder` (an absolute path of an existing directory, else nothing)
        whose name has a scanned extension. Directory links are followed,
        except to a directory this walk has already listed. `shouldStop` is
        asked before each directory and every 1024 entries of one;
        `directoryListed` (when set) is called after each directory. Returns false when it stopped early (`files` then holds
        what was found up to then). A file or folder whose name is not strict
        UTF-8 is not listed: it is added to `unreadableNames` when given, a
        folder with the audio files its bounded listing finds
        (FolderScan::countFiles), and only when it holds any. */
    static bool collectAudioFiles (const juce::String& folder, std::vector<juce::File>& files,
                                   const std::function<bool()>& shouldStop,
                                   const std::function<void()>& directoryListed = {},
                                   UnreadableNames* unreadableNames = nullptr);

    /** Full paths of the folders to scan, in the order given; written only
        while the thread is stopped. */
    std::vector<juce::String> folders;

    /** Every file found by the last completed scan, sorted; under resultsLock. */
    std::vector<juce::File> results;

    /** Files collected so far by the running scan; written by the scanner after
        every directory, read by the panel's progress bar. */
    std::atomic<int> foundCount { 0 };

    /** What the last completed scan left out because names are not strict
        UTF-8; written with `results`, under resultsLock. */
    UnreadableNames unreadableNames;

    /** From the start request until the scan ends. */
    std::atomic<bool> scanning { false };

    /** Set when a scan ends; cleared by the start request and by the consumer. */
    std::atomic<bool> finished { false };

    /** Guards `results` and `unreadableNames`. */
    juce::CriticalSection resultsLock;

    /** The scan (the thread's body). */
    void run() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FolderScanner)
};
