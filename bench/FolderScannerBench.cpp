// Listing a musician's sample folders, beside find.
//
// A generated tree of 50,000 empty files in 2,000 folders (50 folders of 39
// sub-folders each, 25 files per folder) under a folder of its own: audio
// extensions in mixed case, some MP3 and some non-audio files. Every iteration
// runs one whole scan (`scanFolders` on the tree's root until `finished`, the
// result taken as the panel takes it) and one
// `find ROOT -type f ( -iname *.wav -o ... -iname *.caf )` reading its whole
// output, in alternating order, after one untimed run of each to warm the
// cache. find's list is the oracle: the scan must list the same files. The aim
// is a ratio scan / find of at most 2.
#include "ShortPass.h"
#include "SideBySide.h"
#include "support/ScopedTempFolder.h"
#include "ui/mediaexplorer/FolderScanner.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr int subFoldersPerFolder = 39;
constexpr int filesPerFolder = 25;

/** The tree, removed with the benchmark. */
class MediaTree
{
public:
    explicit MediaTree (int topFolders)
    {
        // Audio in mixed case, MP3 (not listed) and other files.
        static const std::array<const char*, 16> extensions { ".wav", ".WAV", ".Wav", ".ogg", ".OGG",
                                                              ".aif", ".AIF", ".aiff", ".AIFF", ".caf",
                                                              ".CaF", ".mp3", ".MP3", ".txt", ".asd", ".wav.bak" };
        const auto rootPath = temp.folder.getFullPathName().toStdString();
        int fileIndex = 0;

        const auto fill = [&] (const std::string& folder) {
            ::mkdir (folder.c_str(), 0755);
            ++folderCount;

            for (int i = 0; i < filesPerFolder; ++i, ++fileIndex)
            {
                const auto path = folder + "/Sample " + std::to_string (fileIndex) + extensions[(size_t) fileIndex % extensions.size()];
                const auto fd = ::open (path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);

                if (fd >= 0)
                    ::close (fd);

                ++fileCount;
            }
        };

        for (int top = 0; top < topFolders; ++top)
        {
            const auto folder = rootPath + "/Pack " + std::to_string (top);
            fill (folder);

            for (int sub = 0; sub < subFoldersPerFolder; ++sub)
                fill (folder + "/Kit " + std::to_string (sub));
        }
    }

    juce::String root() const { return temp.folder.getFullPathName(); }

    int folderCount = 0;
    int fileCount = 0;

private:
    testSupport::ScopedTempFolder temp { "folder-scanner-bench" };
};

/** find's list of the five extensions, one path a line. */
juce::StringArray findAudioFiles (const juce::String& root, bool& ran)
{
    juce::ChildProcess find;
    ran = find.start (juce::StringArray { "find", root, "-type", "f", "(", "-iname", "*.wav", "-o", "-iname", "*.ogg",
                                          "-o", "-iname", "*.aif", "-o", "-iname", "*.aiff", "-o", "-iname", "*.caf",
                                          ")" },
                      juce::ChildProcess::wantStdOut);

    if (! ran)
        return {};

    const auto output = find.readAllProcessOutput();
    ran = find.waitForProcessToFinish (60000) && find.getExitCode() == 0;
    return juce::StringArray::fromLines (output.trimEnd());
}

/** One whole scan as the panel sees it: start, wait for the end, take the list. */
std::vector<juce::File> scanAll (FolderScanner& scanner, const juce::String& root)
{
    scanner.scanFolders ({ root });

    while (! scanner.finished.load())
        std::this_thread::yield();

    scanner.finished = false;
    const juce::ScopedLock lock (scanner.resultsLock);
    return scanner.results;
}

void folderScanBesideFind (benchmark::State& state)
{
    const MediaTree tree (bench::sizeFor (50, 2));
    const auto root = tree.root();
    FolderScanner scanner;

    // Warm: one run of each, which also checks the scan against find.
    bool ran = false;
    auto expected = findAudioFiles (root, ran);

    if (! ran)
    {
        state.SkipWithError ("find did not run");
        return;
    }

    std::vector<std::string> expectedPaths;

    for (const auto& line : expected)
        expectedPaths.push_back (line.toStdString());

    std::vector<std::string> scannedPaths;

    for (const auto& file : scanAll (scanner, root))
        scannedPaths.push_back (file.getFullPathName().toStdString());

    std::sort (expectedPaths.begin(), expectedPaths.end());
    std::sort (scannedPaths.begin(), scannedPaths.end());

    if (expectedPaths.empty() || scannedPaths != expectedPaths)
    {
        state.SkipWithError ("the scan does not list what find lists");
        return;
    }

    size_t scanned = 0;
    size_t found = 0;

    bench::runSideBySide (
        state, [&] { scanned = scanAll (scanner, root).size(); },
        [&] { found = (size_t) findAudioFiles (root, ran).size(); }, "scan_ms", "find_ms", 1.0e3);

    if (scanned != expectedPaths.size() || found != expectedPaths.size())
        state.SkipWithError ("a timed run listed another number of files");

    state.counters["files"] = (double) tree.fileCount;
    state.counters["folders"] = (double) tree.folderCount;
    state.counters["listed"] = (double) expectedPaths.size();
}
} // namespace

BENCHMARK (folderScanBesideFind)->Unit (benchmark::kMillisecond)->UseManualTime();
