/*
 * Checks the dialog's two size texts against real files on disk. Each row prepares a file or
 * folder, calls the update method directly without opening the dialog, and compares the resulting
 * text. The cache rows redirect the cache folder, while the media database rows replace the file
 * in the application-data folder itself and so must wait for the start-up load first.
 */
#include "SettingsContentRig.h"

//==============================================================================
TEST (SettingsContentSizes, CacheTextAcrossTheThresholds)
{
    constexpr juce::int64 kib = 1024;

    // Units change at powers of 1024 and carry one decimal: 1000 + 600 = 1600 bytes, and 1600 /
    // 1024 = 1.5625 gives "1.6 KB". One byte below a MiB is still counted in KB and rounds up to
    // "1024.0 KB".
    const struct
    {
        const char* name;
        std::vector<juce::int64> sizes;
        const char* expected;
    } rows[] = {
        { "empty", {}, "0 bytes" },
        { "one byte", { 1 }, "1 byte" },
        { "two bytes", { 1, 1 }, "2 bytes" },
        { "below a KiB", { 1023 }, "1023 bytes" },
        { "a KiB", { 1024 }, "1.0 KB" },
        { "1000 and 600", { 1000, 600 }, "1.6 KB" },
        { "below a MiB", { kib * kib - 1 }, "1024.0 KB" },
        { "a MiB", { kib * kib }, "1.0 MB" },
        { "2.5 MiB", { kib * kib * 2, kib * kib / 2 }, "2.5 MB" },
        { "a GiB", { kib * kib * kib }, "1.0 GB" },
    };

    settingsContentTest::Rig rig;

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const testSupport::ScopedTempFolder folder ("cache");
        int n = 0;

        for (const auto size : row.sizes)
        {
            const auto file = folder.folder.getChildFile ("f" + juce::String (++n));
            // writeBytes() builds the whole content in memory, so the GiB row goes through the
            // sparse writer.
            ASSERT_TRUE (size > 4 * kib * kib ? settingsContentTest::writeSparse (file, size)
                                              : settingsContentTest::writeBytes (file, (size_t) size));
            ASSERT_EQ (file.getSize(), size);
        }

        // Declared after the folder and so destroyed first: the old path is back before the
        // temporary folder goes.
        const settingsContentTest::ScopedCacheFolder cache (rig.app(), folder.folder.getFullPathName());
        rig.content->updateCacheSize();
        EXPECT_EQ (rig.content->cacheSizeText, row.expected);
    }
}

TEST (SettingsContentSizes, CacheCountsOnlyFilesDirectlyInside)
{
    const testSupport::ScopedTempFolder root ("cacheroot");
    const auto folder = root.folder.getChildFile ("cache");
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (settingsContentTest::writeBytes (folder.getChildFile ("a.wav"), 1000));
    ASSERT_TRUE (settingsContentTest::writeBytes (folder.getChildFile (".hidden"), 500));
    ASSERT_TRUE (folder.getChildFile ("sub").createDirectory());
    // Large enough to show if subfolders were counted; 1000 + 500 = 1500 bytes alone give "1.5
    // KB".
    ASSERT_TRUE (settingsContentTest::writeBytes (folder.getChildFile ("sub").getChildFile ("deep.wav"), 100000));
    const auto plainFile = root.folder.getChildFile ("plain");
    ASSERT_TRUE (settingsContentTest::writeBytes (plainFile, 5000));

    const struct
    {
        const char* name;
        juce::String path;
        const char* expected;
    } rows[] = {
        { "files directly inside, hidden ones too", folder.getFullPathName(), "1.5 KB" },
        { "no cache folder", "", "0 bytes" },
        { "missing folder", root.folder.getChildFile ("gone").getFullPathName(), "0 bytes" },
        { "a file", plainFile.getFullPathName(), "0 bytes" },
        { "not absolute", "cache", "0 bytes" },
    };

    settingsContentTest::Rig rig;

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const settingsContentTest::ScopedCacheFolder cache (rig.app(), row.path);
        rig.content->cacheSizeText = "stale";
        rig.content->updateCacheSize();
        EXPECT_EQ (rig.content->cacheSizeText, row.expected);
    }

    EXPECT_EQ (SettingsContent::sizeOfFilesIn (folder), 1500);
}

TEST (SettingsContentSizes, MediaDbText)
{
    const auto file = settingsContentTest::mediaDbFile();

    const struct
    {
        const char* name;
        int size; // -1: missing, -2: a folder in its place
        const char* expected;
    } rows[] = {
        { "missing", -1, "0 bytes" },
        { "1500 bytes", 1500, "1.5 KB" },
        { "one byte", 1, "1 byte" },
        { "a folder", -2, "0 bytes" },
    };

    settingsContentTest::Rig rig;
    // The rows replace the database file, which the start-up load must no longer be reading.
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&rig] { return rig.processor->getContext().mediaDbLoaded.load(); }));
    ASSERT_EQ (rig.app().appDataFolder, file.getParentDirectory());

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // Also removes the folder a row may have put in the file's place.
        file.deleteRecursively();

        if (row.size >= 0)
        {
            ASSERT_TRUE (settingsContentTest::writeBytes (file, (size_t) row.size));
        }
        else if (row.size == -2)
        {
            ASSERT_TRUE (file.createDirectory());
        }

        rig.content->mediaDbSizeText = "stale";
        rig.content->updateMediaDbSize();
        EXPECT_EQ (rig.content->mediaDbSizeText, row.expected);
    }

    // The last row leaves a folder at the database path, which later tests would meet there.
    file.deleteRecursively();
}
