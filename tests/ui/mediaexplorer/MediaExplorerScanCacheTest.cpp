#include "ui/mediaexplorer/MediaExplorerScanCache.h"

#include "ui/mediaexplorer/AllFoldersTreeItem.h"

#include <gtest/gtest.h>

#include <vector>

namespace mediaExplorerScanCacheTest
{
namespace
{
using Paths = std::vector<juce::String>;

Paths pathsOf (const std::vector<juce::File>& files)
{
    Paths paths;

    for (const auto& file : files)
        paths.push_back (file.getFullPathName());

    return paths;
}

std::vector<juce::File> filesAt (const Paths& paths)
{
    std::vector<juce::File> files;

    for (const auto& path : paths)
        files.emplace_back (path);

    return files;
}

/** Two user folders scanned, a third not; "/s/A2" shares A's text, not its folder. */
MediaExplorerScanCache twoFolders()
{
    MediaExplorerScanCache cache;
    cache.lists["/s/A"] = filesAt ({ "/s/A/z.wav", "/s/A/Sub/y.wav", "/s/A/Sub/Deep/x.wav" });
    cache.lists["/s/B"] = filesAt ({ "/s/B/b.wav" });
    return cache;
}

//==============================================================================
TEST (MediaExplorerScanCache, WhichPathsAFolderEntryCovers)
{
    const auto cache = twoFolders();

    for (const auto* path : { "/s/A", "/s/A/Sub", "/s/A/Sub/Deep", "/s/B" })
        EXPECT_TRUE (cache.has (path)) << path;

    // A folder sharing only the text, one never scanned, a parent, nothing, all.
    for (const auto* path : { "/s/A2", "/s/C", "/s", "", "*ALL*" })
        EXPECT_FALSE (cache.has (path)) << path;

    EXPECT_TRUE (MediaExplorerScanCache::isInside ("/s/A/Sub", "/s/A"));
    EXPECT_TRUE (MediaExplorerScanCache::isInside ("/s/A/Sub", "/s/A/")) << "a trailing separator is the same folder";
    EXPECT_FALSE (MediaExplorerScanCache::isInside ("/s/A", "/s/A")) << "a folder is not inside itself";
    EXPECT_FALSE (MediaExplorerScanCache::isInside ("/s/A2", "/s/A"));
}

TEST (MediaExplorerScanCache, AllFoldersNeedAnEntryForEveryFolder)
{
    const auto cache = twoFolders();

    // Every user folder has an entry of its own.
    for (const auto& folders : { Paths { "/s/A", "/s/B" }, Paths { "/s/B" } })
    {
        EXPECT_TRUE (cache.hasAll (folders)) << folders.size();
        EXPECT_TRUE (cache.covers (AllFoldersTreeItem::allToken, folders)) << folders.size();
    }

    // No folders, one never scanned, a sub-folder (covered, but no entry of its own).
    for (const auto& folders : { Paths {}, Paths { "/s/A", "/s/B", "/s/C" }, Paths { "/s/A/Sub" } })
    {
        EXPECT_FALSE (cache.hasAll (folders)) << folders.size();
        EXPECT_FALSE (cache.covers (AllFoldersTreeItem::allToken, folders)) << folders.size();
    }

    EXPECT_TRUE (cache.covers ("/s/A/Sub", {})) << "a folder is covered whatever the user folders";
}

TEST (MediaExplorerScanCache, TheFilesOfAPath)
{
    const auto cache = twoFolders();

    const struct
    {
        const char* path;
        Paths files;
    } cases[] = {
        { "/s/A", { "/s/A/z.wav", "/s/A/Sub/y.wav", "/s/A/Sub/Deep/x.wav" } },
        { "/s/A/Sub", { "/s/A/Sub/y.wav", "/s/A/Sub/Deep/x.wav" } },
        { "/s/A/Sub/Deep", { "/s/A/Sub/Deep/x.wav" } },
        { "/s/A/Empty", {} },
        { "/s/A2", {} },
        { "/s/C", {} },
        { "*ALL*", { "/s/A/z.wav", "/s/A/Sub/y.wav", "/s/A/Sub/Deep/x.wav", "/s/B/b.wav" } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (pathsOf (cache.filesOf (c.path)), c.files) << c.path;
}

TEST (MediaExplorerScanCache, StoringAScanOfOneFolderOrOfAllFolders)
{
    // One folder: its entry is replaced, the others stay.
    auto cache = twoFolders();
    cache.store ("/s/B", filesAt ({ "/s/B/new.wav" }), { "/s/A", "/s/B" });
    EXPECT_EQ (pathsOf (cache.lists["/s/B"]), Paths { "/s/B/new.wav" });
    EXPECT_EQ (cache.lists["/s/A"].size(), 3u);

    // All folders: the cache starts over, an entry per folder with the files
    // inside it; a file inside no folder is kept nowhere.
    cache.lists["/s/Old"] = filesAt ({ "/s/Old/o.wav" });
    cache.store (AllFoldersTreeItem::allToken,
                 filesAt ({ "/s/A/a.wav", "/s/A2/twin.wav", "/s/C/c.wav", "/elsewhere/e.wav" }),
                 { "/s/A", "/s/A2", "/s/C", "/s/Empty" });

    EXPECT_EQ (cache.lists.size(), 4u);
    EXPECT_EQ (cache.lists.count ("/s/Old"), 0u);
    EXPECT_EQ (cache.lists.count ("/s/B"), 0u);
    EXPECT_EQ (pathsOf (cache.lists["/s/A"]), Paths { "/s/A/a.wav" });
    EXPECT_EQ (pathsOf (cache.lists["/s/A2"]), Paths { "/s/A2/twin.wav" });
    EXPECT_EQ (pathsOf (cache.lists["/s/C"]), Paths { "/s/C/c.wav" });
    EXPECT_TRUE (cache.lists["/s/Empty"].empty()) << "a folder with no files is scanned all the same";
}
} // namespace
} // namespace mediaExplorerScanCacheTest
