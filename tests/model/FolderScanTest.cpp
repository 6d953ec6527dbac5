#include "model/FolderScan.h"

#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** Files made from raw name bytes, which juce::File cannot hold safely;
    removed by those bytes before the folder is.
*/
class RawNamedFiles
{
public:
    explicit RawNamedFiles (const juce::File& folder) : prefix (folder.getFullPathName().toStdString() + "/") {}

    ~RawNamedFiles()
    {
        for (const auto& path : paths)
            ::unlink (path.c_str());
    }

    bool make (const std::string& name)
    {
        paths.push_back (prefix + name);
        const auto fd = ::open (paths.back().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        return fd >= 0 && ::close (fd) == 0;
    }

    bool exists (const std::string& name) const { return ::access ((prefix + name).c_str(), F_OK) == 0; }

private:
    std::string prefix;
    std::vector<std::string> paths;
};

juce::StringArray namesOf (const juce::Array<juce::File>& files)
{
    juce::StringArray names;

    for (const auto& file : files)
        names.add (file.getFileName());

    names.sort (false);
    return names;
}

class FolderScanTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const auto* name : { "a.wav", "B.WAV", ".hidden.wav", "notes.txt", "sub/c.wav", "sub/deeper/d.wav" })
        {
            const auto file = temp.folder.getChildFile (name);
            ASSERT_TRUE (file.getParentDirectory().createDirectory());
            ASSERT_TRUE (file.replaceWithText ("x"));
        }

        // A link back up the tree, a second way into a folder, a link to nothing.
        const auto root = temp.folder.getFullPathName().toStdString();
        ASSERT_EQ (::symlink (root.c_str(), (root + "/sub/up").c_str()), 0);
        ASSERT_EQ (::symlink ((root + "/sub").c_str(), (root + "/again").c_str()), 0);
        ASSERT_EQ (::symlink ((root + "/gone.wav").c_str(), (root + "/dangling.wav").c_str()), 0);
    }

    testSupport::ScopedTempFolder temp { "FolderScanTest" };
};

TEST_F (FolderScanTest, ListsMatchingFilesOnceFollowingLinksWithoutCycles)
{
    const struct
    {
        const char* name;
        bool recursive;
        const char* wildcard;
        juce::StringArray expected;
    } cases[] = {
        { "one level", false, "*.wav", { ".hidden.wav", "B.WAV", "a.wav" } },
        { "the whole tree, each folder once", true, "*.wav", { ".hidden.wav", "B.WAV", "a.wav", "c.wav", "d.wav" } },
        { "another wildcard", true, "*.TXT", { "notes.txt" } },
        { "everything", false, "*", { ".hidden.wav", "B.WAV", "a.wav", "notes.txt" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto files = FolderScan::files (temp.folder, c.recursive, c.wildcard);
        EXPECT_EQ (namesOf (files), c.expected);

        for (const auto& file : files)
            EXPECT_TRUE (file.existsAsFile()) << file.getFullPathName();
    }

    EXPECT_TRUE (FolderScan::files (temp.folder.getChildFile ("missing"), true).isEmpty());
    EXPECT_TRUE (FolderScan::files (temp.folder.getChildFile ("a.wav"), true).isEmpty());
    EXPECT_TRUE (FolderScan::files (juce::File(), true).isEmpty());
}

TEST_F (FolderScanTest, WalkVisitsEachFolderBeforeItsEntriesAndEndsWhenTold)
{
    // A folder only one way in, so that the order is the listing's alone.
    const auto tree = temp.folder.getChildFile ("tree");
    ASSERT_TRUE (tree.getChildFile ("one/two").createDirectory());
    ASSERT_TRUE (tree.getChildFile ("one/x.wav").replaceWithText ("x"));
    ASSERT_TRUE (tree.getChildFile ("one/two/y.wav").replaceWithText ("x"));
    ASSERT_EQ (::mkfifo (tree.getChildFile ("one/pipe.wav").getFullPathName().toRawUTF8(), 0600), 0);
    const auto root = tree.getFullPathName();

    const auto walk = [&] (const juce::String& from, bool recursive, int limit) {
        juce::StringArray seen;
        const auto whole = FolderScan::walk (from, recursive, [&] (const juce::String& path, bool isFolder) {
            seen.add (path.fromFirstOccurrenceOf (root, false, false) + (isFolder ? "/" : ""));
            return seen.size() < limit;
        });
        return std::make_pair (whole, seen);
    };

    const auto result = walk (root, true, 100);
    const auto& all = result.second;
    EXPECT_TRUE (result.first);
    ASSERT_EQ (all.size(), 4) << all.joinIntoString (", ");

    // A folder comes before its entries; the pipe is neither file nor folder.
    const auto at = [&all] (const char* entry) { return all.indexOf (entry); };
    EXPECT_EQ (at ("/one/"), 0);
    EXPECT_GT (at ("/one/two/y.wav"), at ("/one/two/"));
    EXPECT_NE (at ("/one/x.wav"), -1);

    // The caller's spelling of the folder stays in the paths.
    EXPECT_EQ (walk (root + "/", true, 100).second, all);
    EXPECT_EQ (walk (root, false, 100).second, juce::StringArray ({ "/one/" }));

    const auto cut = walk (root, true, 2);
    EXPECT_FALSE (cut.first);
    EXPECT_EQ (cut.second.size(), 2);

    EXPECT_TRUE (walk (root + "/missing", true, 100).second.isEmpty());
}

TEST_F (FolderScanTest, WalkVisitsASecondWayInWithoutEnteringIt)
{
    // "again" and "sub" are one folder, "sub/up" leads back to the root.
    auto folders = 0;
    auto files = 0;

    FolderScan::walk (temp.folder.getFullPathName(), true, [&] (const juce::String& path, bool isFolder) {
        ++(isFolder ? folders : files);
        EXPECT_FALSE (path.endsWith ("dangling.wav"));
        return true;
    });

    // sub, deeper, again, up; a.wav, B.WAV, .hidden.wav, notes.txt, c.wav, d.wav.
    EXPECT_EQ (folders, 4);
    EXPECT_EQ (files, 6);
}

TEST_F (FolderScanTest, SkipsNamesThatAreNotStrictUtf8)
{
    RawNamedFiles raw (temp.folder.getChildFile ("sub"));

    // An over-long NUL and an over-long '/', a lone Latin-1 byte, a byte never used.
    // Long after the over-long form, so that a string that believes it ends there overflows.
    const std::string tail (64, 'y');

    for (const auto& name : { "bad\xc0\x80" + tail + ".wav", "bad\xc0\xaf" + tail + ".wav", std::string ("caf\xe9.wav"), std::string ("\xff.wav") })
        ASSERT_TRUE (raw.make (name));

    EXPECT_EQ (namesOf (FolderScan::files (temp.folder, true, "*.wav")),
               juce::StringArray ({ ".hidden.wav", "B.WAV", "a.wav", "c.wav", "d.wav" }));
    EXPECT_TRUE (raw.exists ("caf\xe9.wav"));

    // A walk told of them gets each skipped name's bytes instead.
    std::vector<std::string> unreadable;
    int visited = 0;
    const auto sub = temp.folder.getChildFile ("sub").getFullPathName();
    FolderScan::walk (
        sub, false, [&] (const juce::String&, bool) { return ++visited > 0; },
        [&] (const juce::String& folder, const char* name, bool isFolder) {
        EXPECT_EQ (folder, sub);
        unreadable.push_back (std::string (name) + (isFolder ? "/" : ""));
        });

    EXPECT_EQ (visited, 3); // c.wav, deeper, up
    std::sort (unreadable.begin(), unreadable.end());
    EXPECT_EQ (unreadable, (std::vector<std::string> { "bad\xc0\x80" + tail + ".wav", "bad\xc0\xaf" + tail + ".wav",
                                                       "caf\xe9.wav", "\xff.wav" }));
}

// What a report of a folder of an unreadable name says it held: its files
// and its sub-folders' by their bytes, links followed once, a listing
// bounded in entries and in depth.
TEST_F (FolderScanTest, CountsAFoldersFilesByTheirBytesWithinItsBounds)
{
    const auto isWav = [] (const char* name) {
        const std::string text (name);
        return text.size() >= 4 && (text.compare (text.size() - 4, 4, ".wav") == 0 || text.compare (text.size() - 4, 4, ".WAV") == 0);
    };
    const auto root = temp.folder.getFullPathName().toStdString();

    // a, B, .hidden, sub/c and sub/deeper/d; up and again lead to folders
    // already listed, dangling to nothing.
    auto count = FolderScan::countFiles (root, isWav);
    EXPECT_EQ (count.files, 5);
    EXPECT_TRUE (count.complete);

    // A folder, and a file in it, that juce::File cannot name.
    const auto odd = root + "/caf\xe9";
    ASSERT_EQ (::mkdir (odd.c_str(), 0755), 0);
    RawNamedFiles raw (temp.folder);
    ASSERT_TRUE (raw.make ("caf\xe9/\xff kick.wav"));
    ASSERT_TRUE (raw.make ("caf\xe9/read me.txt"));
    count = FolderScan::countFiles (odd, isWav);
    EXPECT_EQ (count.files, 1);
    EXPECT_TRUE (count.complete);

    count = FolderScan::countFiles (root + "/gone", isWav);
    EXPECT_EQ (count.files, 0);
    EXPECT_TRUE (count.complete);

    // One entry past the bound: what was listed until then, cut.
    const auto wide = temp.folder.getChildFile ("wide");
    ASSERT_TRUE (wide.createDirectory());

    for (int i = 0; i <= FolderScan::maxCountedEntries; ++i)
        ASSERT_TRUE (wide.getChildFile (juce::String (i) + ".wav").create());

    count = FolderScan::countFiles (wide.getFullPathName().toStdString(), isWav);
    EXPECT_EQ (count.files, FolderScan::maxCountedEntries);
    EXPECT_FALSE (count.complete);

    // A file one folder deeper than the bound is not reached.
    auto deep = temp.folder.getChildFile ("deep");

    for (int depth = 0; depth <= FolderScan::maxCountedDepth; ++depth)
        deep = deep.getChildFile ("d");

    ASSERT_TRUE (deep.createDirectory());
    ASSERT_TRUE (deep.getParentDirectory().getChildFile ("reached.wav").create());
    ASSERT_TRUE (deep.getChildFile ("beyond.wav").create());
    count = FolderScan::countFiles (temp.folder.getChildFile ("deep").getFullPathName().toStdString(), isWav);
    EXPECT_EQ (count.files, 1);
    EXPECT_FALSE (count.complete);
}

TEST (FolderScanNames, UsableNames)
{
    const struct
    {
        const char* name;
        bool usable;
    } rows[] = {
        { "a.wav", true },
        { ".hidden", true },
        { "M\xc3\xbcsik", true },
        { "...", true },
        { ".", false },
        { "..", false },
        { "", false },
        { nullptr, false },
        { "bad\xc0\x80", false },
        { "caf\xe9", false },
        { "\xed\xa0\x80", false },
    };

    for (const auto& row : rows)
        EXPECT_EQ (FolderScan::isUsableName (row.name), row.usable) << (row.name != nullptr ? row.name : "(null)");
}
} // namespace
