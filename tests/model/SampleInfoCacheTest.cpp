#include "model/SampleInfoCache.h"

#include <gtest/gtest.h>

TEST (SampleInfoCacheState, StartsEmptyAndClean)
{
    SampleInfoCache cache;

    EXPECT_TRUE (cache.entries.empty());
    EXPECT_TRUE (cache.scannedFolders.empty());
    EXPECT_EQ (cache.databaseFile, juce::File());
    EXPECT_FALSE (cache.isDirty());

    const MediaExplorerFileData record;
    EXPECT_FALSE (record.parsed);
    EXPECT_EQ (record.icon, 17);
    EXPECT_EQ (record.color, 17);
    EXPECT_EQ (record.group, 1);
    EXPECT_TRUE (record.isLoop);
    EXPECT_EQ (record.waveform[0], 0);
    EXPECT_EQ (record.waveform[127], 0);
}

TEST (SampleInfoCacheState, SaveReportsWhetherChangesAreLeft)
{
    SampleInfoCache cache;
    EXPECT_TRUE (cache.save()); // nothing to write

    cache.entries["/a.wav"].data.bpm = 120;
    cache.dirty = true;

    // The changes are not written yet, so they must stay marked.
    EXPECT_FALSE (cache.save());
    EXPECT_TRUE (cache.isDirty());
}
