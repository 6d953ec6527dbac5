/*
 * Checks how a list of files turns into a number per folder: a file counts for its own directory
 * and for those above it, up to and including the first one named as a target. The files are bare
 * paths, and the results are compared as sorted maps.
 */
#include "ui/mediaexplorer/MediaExplorerFolderCounts.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace mediaExplorerFolderCountsTest
{
namespace
{
std::map<juce::String, int> sorted (const std::unordered_map<juce::String, int>& counts)
{
    return { counts.begin(), counts.end() };
}

std::vector<juce::File> filesAt (std::initializer_list<const char*> paths)
{
    std::vector<juce::File> files;

    for (const auto* path : paths)
        files.emplace_back (path);

    return files;
}

TEST (MediaExplorerFolderCounts, EveryDirectoryUpToItsScannedFolderCountsTheFilesBelowIt)
{
    const auto files = filesAt ({ "/s/A/a1.wav", "/s/A/a2.wav", "/s/A/Sub/s.wav", "/s/A/Sub/Deep/d1.wav",
                                  "/s/A/Sub/Deep/d2.wav", "/s/B/b.wav" });

    // With A/Sub as a target, its three files stop there and A keeps its own two. With B as the
    // lone target, the five files below A climb to /s, while b.wav stops at B, so /s gets 5 and
    // not 6.
    const struct
    {
        const char* name;
        std::vector<juce::String> targets;
        std::map<juce::String, int> counts;
    } cases[] = {
        { "each folder its own target",
          { "/s/A", "/s/B" },
          { { "/s/A", 5 }, { "/s/A/Sub", 3 }, { "/s/A/Sub/Deep", 2 }, { "/s/B", 1 } } },
        { "a sub-folder as the target stops there",
          { "/s/A/Sub", "/s/A", "/s/B" },
          { { "/s/A", 2 }, { "/s/A/Sub", 3 }, { "/s/A/Sub/Deep", 2 }, { "/s/B", 1 } } },
        { "paths that meet no target count up to the root",
          { "/s/B" },
          { { "/s", 5 }, { "/s/A", 5 }, { "/s/A/Sub", 3 }, { "/s/A/Sub/Deep", 2 }, { "/s/B", 1 } } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (sorted (MediaExplorerFolderCounts::countPerFolder (files, c.targets)), c.counts) << c.name;

    EXPECT_TRUE (MediaExplorerFolderCounts::countPerFolder ({}, { "/s/A" }).empty());
}
} // namespace
} // namespace mediaExplorerFolderCountsTest
