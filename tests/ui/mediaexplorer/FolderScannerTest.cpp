/*
 * Exercises the folder scanner at two levels: its static steps are called directly, and whole
 * scans run on its thread. A whole scan goes through scanFolder or scanFolders, then waitForEnd,
 * which runs the message loop until the finished flag is set, then takeResults, which clears that
 * flag and copies the list under its lock. Keep that order when one scanner serves several scans,
 * as a cleared flag is what lets the next wait tell a new end from an old one. Files are made on
 * disk in temporary folders, and one large tree is shared by the two tests that need a long walk
 * or a long list.
 */
#include "ui/mediaexplorer/FolderScanner.h"

#include "support/MessageLoop.h"
#include "support/ScopedTempFolder.h"
#include "support/UnreadableNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folderScannerTest
{
namespace
{
using Scanner = FolderScanner;

// The tree's size enters the expected totals and list positions below: 2,000 × 25 = 50,000 files,
// and each file name occurs once per folder, so 2,000 times.
constexpr int largeTreeFolders = 2000;
constexpr int largeTreeFilesPerFolder = 25;

/** Empty files (and their folders) at the paths relative to root. */
void makeFiles (const juce::File& root, const std::vector<std::string>& relativePaths)
{
    // A failed ASSERT returns from this helper alone, not from the test that called it; the
    // streamed path tells which entry failed.
    for (const auto& relative : relativePaths)
    {
        const auto file = root.getChildFile (relative);
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk()) << relative;
        ASSERT_TRUE (file.create().wasOk()) << relative;
    }
}

void makeLink (const juce::File& link, const juce::File& target)
{
    // The link's folder may be new, so it is made first. The target need not exist, which the
    // broken link cases rely on; the false refuses to replace something already at the link's
    // path.
    ASSERT_TRUE (link.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (target.createSymbolicLink (link, false)) << link.getFullPathName();
}

/** A file system path, for the POSIX calls that make the large tree fast. */
std::string pathOf (const juce::File& file)
{
    return file.getFullPathName().toStdString();
}

/** An empty file at the path; quicker than juce::File::create for thousands. */
void createEmptyFile (const std::string& path)
{
    // Without O_TRUNC or O_EXCL an existing file is left as it is. A failed open is not reported
    // here; it shows as a missing file in the caller's counts.
    const auto fd = ::open (path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);

    if (fd >= 0)
        ::close (fd);
}

/** 50,000 empty ".wav" files in 2,000 folders (40 × 50), made once per
    process under its temporary home and left for the home's removal. */
const juce::File& largeTree()
{
    // A function-local static is initialised on the first call only, so whichever large-tree test
    // runs first pays for the files. Later callers get the same folder, so no test may add to it
    // or remove from it.
    static const juce::File root = [] {
        // This only picks a free name; the mkdir below creates the folder. If that fails, the loop
        // is skipped and the returned path names no folder.
        const auto folder = testSupport::processTempFolder().getNonexistentChildFile ("large-tree", {});
        const auto rootPath = pathOf (folder);
        const bool made = ::mkdir (rootPath.c_str(), 0755) == 0;

        for (int folderIndex = 0; made && folderIndex < largeTreeFolders; ++folderIndex)
        {
            // Integer division groups the folders by fifty: folder 0 to 49 go to g0, folder 123 to
            // g2/f123 and folder 1999 to g39/f1999.
            const auto outer = rootPath + "/g" + std::to_string (folderIndex / 50);

            // mkdir makes one level only, so the group's folder has to exist before its first
            // inner folder. Indexes 0, 50, 100 and so on are the first of their groups.
            if (folderIndex % 50 == 0)
                ::mkdir (outer.c_str(), 0755);

            const auto inner = outer + "/f" + std::to_string (folderIndex);
            ::mkdir (inner.c_str(), 0755);

            for (int fileIndex = 0; fileIndex < largeTreeFilesPerFolder; ++fileIndex)
            {
                // The names s0.wav to s24.wav repeat in every folder, which gives the sort long
                // runs of equal names.
                createEmptyFile (inner + "/s" + std::to_string (fileIndex) + ".wav");
            }
        }

        return folder;
    }();

    return root;
}

/** Waits for the running scan to end. */
bool waitForEnd (const Scanner& scanner)
{
    // The flag is only read here and stays set, so that takeResults can check it and clear it.
    return testSupport::runMessageLoopUntil ([&scanner] { return scanner.finished.load(); });
}

/** What the panel's timer does with a finished scan: clears the flag and
    copies the list under the lock. */
std::vector<juce::File> takeResults (Scanner& scanner)
{
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so cannot
    // be used in a function that returns a list.
    EXPECT_TRUE (scanner.finished.load());
    scanner.finished = false;

    // The returned copy is built before the lock's destructor runs, so the whole copy is made
    // while the lock is held.
    const juce::ScopedLock lock (scanner.resultsLock);
    return scanner.results;
}

/** The files' paths relative to root, in the list's order. */
std::vector<std::string> relativePaths (const std::vector<juce::File>& files, const juce::File& root)
{
    std::vector<std::string> paths;

    for (const auto& file : files)
        paths.push_back (file.getRelativePathFrom (root).toStdString());

    return paths;
}

/** The folder of the first example: six files of which four are audio, and a
    sub-folder with three audio files. */
void makeExampleFolder (const juce::File& folder)
{
    // The seven audio files mix upper and lower case in names and extensions; x.mp3 and notes.txt
    // are there to be left out.
    makeFiles (folder, { "loop.WAV", "kick.aif", "kick.aiff", "x.mp3", "y.caf", "notes.txt", "sub/b.wav",
                         "sub/A.wav", "sub/c.WAV" });
}

TEST (MediaExplorerFolderScanner, ScansTheExampleFolderInFileNameOrder)
{
    testSupport::ScopedTempFolder temp ("scan-example");
    const auto folder = temp.folder.getChildFile ("media");
    makeExampleFolder (folder);

    Scanner scanner;
    EXPECT_EQ (scanner.getThreadName(), "FolderScanner");
    EXPECT_FALSE (scanner.scanning.load());
    EXPECT_FALSE (scanner.finished.load());

    scanner.scanFolder (folder.getFullPathName());
    ASSERT_TRUE (waitForEnd (scanner));
    EXPECT_FALSE (scanner.scanning.load());
    // Four files in the folder itself and three in sub.
    EXPECT_EQ (scanner.foundCount.load(), 7);

    // The order is by file name across folders: A.wav, b.wav and c.WAV come before kick.aif
    // although "sub/" would follow it in an order by path. Where one name is the start of the
    // other, as "kick.aif" of "kick.aiff" here, the shorter comes first.
    const std::vector<std::string> expected { "sub/A.wav", "sub/b.wav", "sub/c.WAV", "kick.aif",
                                              "kick.aiff", "loop.WAV", "y.caf" };
    EXPECT_EQ (relativePaths (takeResults (scanner), folder), expected);
    EXPECT_EQ (scanner.folders, std::vector<juce::String> { folder.getFullPathName() });

    // The report is consumed once; the thread object serves the next scan.
    EXPECT_FALSE (scanner.finished.load());
    // The results are still made relative to the outer folder, hence the "sub/" in the expected
    // paths. The four outer files of the first scan must be gone.
    scanner.scanFolder (folder.getChildFile ("sub").getFullPathName());
    ASSERT_TRUE (waitForEnd (scanner));
    EXPECT_EQ (relativePaths (takeResults (scanner), folder), (std::vector<std::string> { "sub/A.wav", "sub/b.wav", "sub/c.WAV" }));
}

TEST (MediaExplorerFolderScanner, ListsWhatItsFoldersHoldWithoutRemovingDuplicates)
{
    testSupport::ScopedTempFolder temp ("scan-lists");
    const auto& root = temp.folder;
    makeExampleFolder (root.getChildFile ("media"));
    makeFiles (root, { "mp3s/one.mp3", "mp3s/two.MP3", "mp3s/deeper/three.mp3", "tieX/Same.wav", "tieX/other.wav",
                       "tieY/same.WAV", "plain.wav" });

    // The folders' files are joined before sorting, so the copies of A.wav stand side by side
    // instead of one folder's list following the other's. In the tie cases other.wav leads, as
    // OTHER comes before SAME, while Same.wav and same.WAV are equal once upper-cased and follow
    // the order in which their folders were given.
    const struct
    {
        const char* description;
        std::vector<juce::String> folders; // relative to root, but "relative" is passed as it stands
        std::vector<std::string> expected; // relative to root, in list order
    } cases[] = {
        { "folder and sub-folder together list the sub-folder's files twice",
          { "media", "media/sub" },
          { "media/sub/A.wav", "media/sub/A.wav", "media/sub/b.wav", "media/sub/b.wav", "media/sub/c.WAV",
            "media/sub/c.WAV", "media/kick.aif", "media/kick.aiff", "media/loop.WAV", "media/y.caf" } },
        { "a folder listed twice lists its files twice",
          { "media/sub", "media/sub" },
          { "media/sub/A.wav", "media/sub/A.wav", "media/sub/b.wav", "media/sub/b.wav", "media/sub/c.WAV",
            "media/sub/c.WAV" } },
        { "a folder of MP3 files only lists nothing", { "mp3s" }, {} },
        { "no folders list nothing", {}, {} },
        { "missing folders, files and relative paths are skipped",
          { "missing", "plain.wav", "relative", "media/sub" },
          { "media/sub/A.wav", "media/sub/b.wav", "media/sub/c.WAV" } },
        { "equal names keep the order of the walk", { "tieX", "tieY" }, { "tieX/other.wav", "tieX/Same.wav", "tieY/same.WAV" } },
        { "equal names keep the order of the walk, folders swapped",
          { "tieY", "tieX" },
          { "tieX/other.wav", "tieY/same.WAV", "tieX/Same.wav" } },
    };

    // One scanner serves all the cases, so the ones that expect an empty list also show that
    // nothing is left from the scan before.
    Scanner scanner;

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.description);
        std::vector<juce::String> folders;

        // The entry "relative" is the one not joined to the root, so that the scanner is really
        // handed a path that is not absolute.
        for (const auto& folder : testCase.folders)
            folders.push_back (folder == "relative" ? folder : root.getChildFile (folder).getFullPathName());

        scanner.scanFolders (folders);
        ASSERT_TRUE (waitForEnd (scanner));
        // The count includes repeats: "media" with "media/sub" gives 7 + 3 = 10, although only
        // seven different files exist.
        EXPECT_EQ (scanner.foundCount.load(), (int) testCase.expected.size());
        EXPECT_EQ (relativePaths (takeResults (scanner), root), testCase.expected);
    }
}

TEST (MediaExplorerFolderScanner, KeepsTheFiveExtensionsIgnoringCase)
{
    // Only what follows the last dot counts, so "x.y.wav" is kept and "a.wav.txt" is not. The dot
    // is required but a name before it is not: ".wav" passes, "wav" and "a_wav" fail. "a.wave" and
    // "a.aiff2" rule out a match on the mere start of an extension.
    const struct
    {
        const char* name;
        bool kept;
    } cases[] = {
        { "a.wav", true },
        { "a.WAV", true },
        { "a.Ogg", true },
        { "a.AIF", true },
        { "a.aIfF", true },
        { "a.caf", true },
        { ".wav", true },
        { "x.y.wav", true },
        { "a.mp3", false },
        { "a.flac", false },
        { "a.wave", false },
        { "a.wav.txt", false },
        { "wav", false },
        { "a.aiff2", false },
        { "a_wav", false },
        { "", false },
    };

    for (const auto& testCase : cases)
        EXPECT_EQ (Scanner::hasScannedExtension (testCase.name), testCase.kept) << testCase.name;

    // The same rule in a walk.
    testSupport::ScopedTempFolder temp ("scan-extensions");
    std::vector<std::string> names;
    std::vector<std::string> expected;

    for (const auto& testCase : cases)
    {
        // No file can have an empty name, so that case is for the direct call alone.
        if (*testCase.name == 0)
            continue;

        names.push_back (testCase.name);

        if (testCase.kept)
            expected.push_back (testCase.name);
    }

    makeFiles (temp.folder, names);
    std::vector<juce::File> files;
    EXPECT_TRUE (Scanner::collectAudioFiles (temp.folder.getFullPathName(), files, {}));

    std::vector<std::string> listed;

    for (const auto& file : files)
        listed.push_back (file.getFileName().toStdString());

    // collectAudioFiles leaves the files in the order of the walk, so both lists are sorted the
    // same way to compare only what they hold.
    std::sort (listed.begin(), listed.end());
    std::sort (expected.begin(), expected.end());
    EXPECT_EQ (listed, expected);
}

TEST (MediaExplorerFolderScanner, SortsByFileNameOnUpperCasedCharacters)
{
    // The comparison goes character by character, not by number: a10 comes before a9 because "1"
    // is less than "9". The equal names are given in two different starting orders, and both must
    // survive, which a tie-break on the path or on case would not allow. The paths need not exist
    // on disk.
    const struct
    {
        std::vector<const char*> paths;
        std::vector<const char*> sorted;
    } cases[] = {
        { { "/m/sub/b.wav", "/m/A.wav", "/m/x/c.WAV" }, { "/m/A.wav", "/m/sub/b.wav", "/m/x/c.WAV" } },
        // Upper-cased, letters come before "_" (lower-cased they would not).
        { { "/m/_a.wav", "/m/b.wav" }, { "/m/b.wav", "/m/_a.wav" } },
        // Only the file name counts, not its folder.
        { { "/z/a.wav", "/a/b.wav" }, { "/z/a.wav", "/a/b.wav" } },
        { { "/m/kick.aiff", "/m/kick.aif" }, { "/m/kick.aif", "/m/kick.aiff" } },
        { { "/m/a9.wav", "/m/a10.wav" }, { "/m/a10.wav", "/m/a9.wav" } },
        // Names equal but for case keep their order.
        { { "/1/KICK.wav", "/2/kick.wav", "/3/Kick.WAV" }, { "/1/KICK.wav", "/2/kick.wav", "/3/Kick.WAV" } },
        { { "/3/Kick.WAV", "/1/KICK.wav", "/2/kick.wav" }, { "/3/Kick.WAV", "/1/KICK.wav", "/2/kick.wav" } },
        { {}, {} },
    };

    for (const auto& testCase : cases)
    {
        std::vector<juce::File> files;
        std::vector<juce::File> expected;

        for (const auto* path : testCase.paths)
            files.emplace_back (path);

        for (const auto* path : testCase.sorted)
            expected.emplace_back (path);

        Scanner::sortByFileName (files);
        // The first path labels a failure; the empty case has none, and front() on an empty vector
        // is undefined.
        EXPECT_EQ (files, expected) << (testCase.paths.empty() ? "" : testCase.paths.front());
    }
}

// A path that is not strict UTF-8, by its own name or a folder's on the
// way, cannot become a juce::String safely: its file is counted, not listed,
// and a folder is counted as one with the audio files in it, when it holds
// any.
TEST (MediaExplorerFolderScanner, CountsTheAudioFilesWhosePathsAreNotStrictUtf8)
{
    testSupport::ScopedByteNamedFolder temp ("scan-unreadable");
    const auto bad = testSupport::overLongBytes();
    const auto root = temp.path();
    // Plain POSIX calls take the names as raw bytes, without passing through juce::String. The
    // parent comes before "deeper" because mkdir makes one level. In "notes\x80" the last byte is
    // a continuation byte with no lead byte, so it is not valid UTF-8.
    for (const auto& folder : { bad, bad + "/deeper", std::string ("notes\x80") })
        ASSERT_EQ (::mkdir ((root + "/" + folder).c_str(), 0755), 0);

    // The expected counts come from this list. One file is unreadable by its own name, the ".wav"
    // one; its ".txt" twin is not audio. One folder counts, with two audio files: inner.aiff and
    // deeper/x.wav, "deeper" not being counted as a second folder. The "notes" folder holds no
    // audio and adds nothing.
    for (const auto& relative : { bad + ".wav", bad + ".txt", bad + "/inner.aiff", bad + "/notes.txt", bad + "/deeper/x.wav",
                                  std::string ("notes\x80/read me.txt"), std::string ("good.wav") })
        createEmptyFile (root + "/" + relative);

    const auto expectCounted = [] (const UnreadableNames& unreadable, int files, int folders, int inFolders) {
        EXPECT_EQ (unreadable.files, files);
        EXPECT_EQ (unreadable.folders, folders);
        EXPECT_EQ (unreadable.filesInFolders, inFolders);
        EXPECT_FALSE (unreadable.countCut);
    };

    std::vector<juce::File> files;
    UnreadableNames unreadable;
    // The counts are returned through the optional last argument; the scan on the thread below
    // must arrive at the same ones in its own member.
    EXPECT_TRUE (Scanner::collectAudioFiles (temp.folder().getFullPathName(), files, {}, {}, &unreadable));
    EXPECT_EQ (relativePaths (files, temp.folder()), std::vector<std::string> { "good.wav" });
    expectCounted (unreadable, 1, 1, 2);

    Scanner scanner;
    scanner.scanFolder (temp.folder().getFullPathName());
    ASSERT_TRUE (waitForEnd (scanner));
    EXPECT_EQ (relativePaths (takeResults (scanner), temp.folder()), std::vector<std::string> { "good.wav" });
    expectCounted (scanner.unreadableNames, 1, 1, 2);

    // A new scan counts afresh.
    scanner.scanFolder (temp.folder().getChildFile ("none").getFullPathName());
    // The folder "none" does not exist, so counts other than zero could only come from the
    // previous scan.
    ASSERT_TRUE (waitForEnd (scanner));
    expectCounted (scanner.unreadableNames, 0, 0, 0);
}

TEST (MediaExplorerFolderScanner, FollowsDirectoryLinksButListsEachDirectoryOnce)
{
    // In the sibling case one link sorts before "x" and the other after it, yet both files are
    // expected under "x", so the real directory wins over a link to it. A directory reached only
    // through a link is listed under the link's path, as "ext/o.wav" is. The name "dead.wav" has a
    // scanned extension but no target, so an extension alone does not get a link listed.
    const struct
    {
        const char* description;
        std::vector<std::string> files; // relative to the temporary folder
        std::vector<std::pair<std::string, std::string>> links; // link, target
        std::vector<std::string> expected; // relative to "root", in list order
    } cases[] = {
        { "a link back to the scanned folder",
          { "root/a.wav", "root/sub/b.wav" },
          { { "root/sub/back", "root" } },
          { "a.wav", "sub/b.wav" } },
        { "a link to a sibling lists the files under their own path",
          { "root/x/a.wav", "root/x/deeper/b.wav" },
          { { "root/a-link", "root/x" }, { "root/z-link", "root/x/deeper" } },
          { "x/a.wav", "x/deeper/b.wav" } },
        { "a link to its own folder", { "root/a/a.wav" }, { { "root/a/loop", "root/a" } }, { "a/a.wav" } },
        { "a link to a folder outside",
          { "outside/o.wav", "root/r.wav" },
          { { "root/ext", "outside" } },
          { "ext/o.wav", "r.wav" } },
        { "a link outside that links back",
          { "outside/o.wav", "root/r.wav" },
          { { "root/ext", "outside" }, { "outside/home", "root" } },
          { "ext/o.wav", "r.wav" } },
        { "a link to an audio file is a file", { "outside/o.wav" }, { { "root/l.wav", "outside/o.wav" } }, { "l.wav" } },
        { "a broken link is nothing", { "root/r.wav" }, { { "root/dead.wav", "nowhere.wav" }, { "root/dead", "nowhere" } }, { "r.wav" } },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.description);
        // A new folder for each case keeps one case's links out of the next one's walk.
        testSupport::ScopedTempFolder temp ("scan-links");
        const auto root = temp.folder.getChildFile ("root");
        ASSERT_TRUE (root.createDirectory().wasOk());
        makeFiles (temp.folder, testCase.files);

        for (const auto& [linkPath, targetPath] : testCase.links)
            makeLink (temp.folder.getChildFile (linkPath), temp.folder.getChildFile (targetPath));

        Scanner scanner;
        scanner.scanFolder (root.getFullPathName());
        ASSERT_TRUE (waitForEnd (scanner));
        EXPECT_EQ (relativePaths (takeResults (scanner), root), testCase.expected);
    }
}

TEST (MediaExplorerFolderScanner, TwoLinksToOneFolderListItOnce)
{
    testSupport::ScopedTempFolder temp ("scan-two-links");
    const auto root = temp.folder.getChildFile ("root");
    makeFiles (temp.folder, { "outside/o.wav", "outside/p.ogg" });
    makeLink (root.getChildFile ("one"), temp.folder.getChildFile ("outside"));
    makeLink (root.getChildFile ("two"), temp.folder.getChildFile ("outside"));

    std::vector<juce::File> files;
    EXPECT_TRUE (Scanner::collectAudioFiles (root.getFullPathName(), files, {}));
    Scanner::sortByFileName (files);

    // Which link the walk met first is the listing's order; the files come once.
    ASSERT_EQ (files.size(), 2u);
    EXPECT_EQ (files[0].getFileName(), "o.wav");
    EXPECT_EQ (files[1].getFileName(), "p.ogg");
    // Both files share a parent, so they came through the same link, whichever that was.
    EXPECT_EQ (files[0].getParentDirectory(), files[1].getParentDirectory());
}

TEST (MediaExplorerFolderScanner, AsksToStopBeforeEachDirectoryAndReportsEachOne)
{
    testSupport::ScopedTempFolder temp ("scan-per-directory");
    const auto root = temp.folder.getChildFile ("root");
    // Four directories: root, d1, d2 and d2/d3, each with one audio file.
    makeFiles (root, { "r.wav", "d1/a.wav", "d2/b.wav", "d2/d3/c.wav", "d2/d3/notes.txt" });

    // One question precedes each directory, so stopping at question n leaves n - 1 directories
    // listed: 2 gives one, 4 gives three. With four directories a fifth question is not asked, so
    // 5 completes just as 0 does.
    const struct
    {
        int stopAtQuestion; // the question answered with stop, 0 for never
        bool complete;
        int directoriesListed;
    } cases[] = { { 0, true, 4 }, { 1, false, 0 }, { 2, false, 1 }, { 4, false, 3 }, { 5, true, 4 } };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.stopAtQuestion);
        int questions = 0;
        std::vector<size_t> countAfterEachDirectory;
        std::vector<juce::File> files;

        // The counter is raised before it is compared, so the first question is number 1 and a
        // stopAtQuestion of 0 matches none. The second callback reads the list's size while the
        // walk is still filling it.
        const auto complete = Scanner::collectAudioFiles (
            root.getFullPathName(), files,
            [&] { return ++questions == testCase.stopAtQuestion; },
            [&] { countAfterEachDirectory.push_back (files.size()); });

        EXPECT_EQ (complete, testCase.complete);
        ASSERT_EQ ((int) countAfterEachDirectory.size(), testCase.directoriesListed);

        // One file per directory: each report has seen one more.
        for (size_t i = 0; i < countAfterEachDirectory.size(); ++i)
            EXPECT_EQ (countAfterEachDirectory[i], i + 1);

        // Files found before the stop stay in the caller's list; an incomplete walk does not empty
        // it.
        EXPECT_EQ (files.size(), (size_t) testCase.directoriesListed);
    }
}

TEST (MediaExplorerFolderScanner, StopsInsideALargeDirectory)
{
    testSupport::ScopedTempFolder temp ("scan-large-directory");
    // The count has to be large enough for a question to be asked before the directory's entries
    // run out. In a directory too small for that, the walk would complete and return true.
    constexpr size_t count = 3000;

    for (size_t i = 0; i < count; ++i)
        createEmptyFile (pathOf (temp.folder) + "/s" + std::to_string (i) + ".wav");

    // The first question (before the directory) goes on; the next, inside it, stops.
    int questions = 0;
    std::vector<juce::File> files;
    EXPECT_FALSE (Scanner::collectAudioFiles (temp.folder.getFullPathName(), files, [&] { return ++questions > 1; }));
    // Exactly two questions: once told to stop, the walk does not ask again.
    EXPECT_EQ (questions, 2);
    EXPECT_GT (files.size(), 0u);
    EXPECT_LT (files.size(), count);
}

TEST (MediaExplorerFolderScanner, EndsMidWalkOfALargeTree)
{
    const auto& tree = largeTree();
    testSupport::ScopedTempFolder temp ("scan-restart");
    const auto small = temp.folder.getChildFile ("media");
    makeExampleFolder (small);

    enum class Way
    {
        stop,
        restart,
        destroy
    };

    const struct
    {
        const char* description;
        Way way;
    } cases[] = { { "stop", Way::stop }, { "a restart with another folder", Way::restart }, { "destruction", Way::destroy } };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.description);
        // Held by pointer so that the destruction case can end the object's life in the middle of
        // a scan.
        auto scanner = std::make_unique<Scanner>();

        // A list from an earlier scan, which the next start clears.
        scanner->scanFolder (small.getFullPathName());
        ASSERT_TRUE (waitForEnd (*scanner));
        ASSERT_EQ (takeResults (*scanner).size(), 7u);

        // The tree many times over, so that the walk is surely still running.
        scanner->scanFolders (std::vector<juce::String> (100, tree.getFullPathName()));
        // Ending the scan before the walk has found anything would test little. The earlier scan
        // found seven files, so this wait relies on the new start setting the count back.
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&scanner] { return scanner->foundCount.load() > 0; }));

        // How long each way takes is bench/MediaExplorerStopBench.cpp's figure.
        switch (testCase.way)
        {
            case Way::stop:
                scanner->stop();
                break;
            case Way::restart:
                // No stop() comes first: starting a scan over a running one is what this case is
                // about.
                scanner->scanFolder (small.getFullPathName());
                break;
            // After the reset the pointer is null, so the checks below leave this case out. What
            // it shows is that destruction in the middle of a walk returns.
            case Way::destroy:
                scanner.reset();
                break;
        }

        if (testCase.way == Way::stop)
        {
            // Interrupted and joined: finished, nothing listed.
            EXPECT_FALSE (scanner->isThreadRunning());
            EXPECT_FALSE (scanner->scanning.load());
            // takeResults also expects the finished flag, so an interrupted scan reports its end
            // like a completed one, but with an empty list.
            EXPECT_TRUE (takeResults (*scanner).empty());
            // A count below the full 5,000,000 shows that the walk was cut short rather than
            // completed.
            EXPECT_LT (scanner->foundCount.load(), 100 * largeTreeFolders * largeTreeFilesPerFolder);
        }
        else if (testCase.way == Way::restart)
        {
            // Only the new folder's files, none of the tree's.
            ASSERT_TRUE (waitForEnd (*scanner));
            EXPECT_EQ (relativePaths (takeResults (*scanner), small),
                       (std::vector<std::string> { "sub/A.wav", "sub/b.wav", "sub/c.WAV", "kick.aif", "kick.aiff",
                                                   "loop.WAV", "y.caf" }));
        }
    }
}

TEST (MediaExplorerFolderScanner, ListsEveryFileOfTheLargeTree)
{
    const auto& tree = largeTree();
    Scanner scanner;
    scanner.scanFolder (tree.getFullPathName());
    ASSERT_TRUE (waitForEnd (scanner));

    const auto files = takeResults (scanner);
    // The total also confirms the tree itself, since the helpers that build it do not report a
    // failed file or folder.
    ASSERT_EQ (files.size(), (size_t) (largeTreeFolders * largeTreeFilesPerFolder));
    EXPECT_EQ (scanner.foundCount.load(), (int) files.size());

    // Sorted by name: the 2,000 "s0.wav" first, then the "s1.wav".
    EXPECT_EQ (files.front().getFileName(), "s0.wav");
    // Index 1999 holds the last of the 2,000 files named s0.wav and index 2000 the first s1.wav,
    // which a sort that mixed folders or names would break.
    EXPECT_EQ (files[largeTreeFolders - 1].getFileName(), "s0.wav");
    EXPECT_EQ (files[largeTreeFolders].getFileName(), "s1.wav");
    // By characters the names run s1, s10 to s19, s2, s20 to s24, s3 and on to s9, so s9.wav is
    // last and not s24.wav.
    EXPECT_EQ (files.back().getFileName(), "s9.wav");
}
} // namespace
} // namespace folderScannerTest
