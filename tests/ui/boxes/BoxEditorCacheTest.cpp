/*
 * Checks which converted audio files are deleted from the cache folder when a box editor closes.
 * Each test puts files on the loader's list of written conversions, opens box 1 by pressing pad 0
 * and closes it by pressing pad 1. A sample or loop box may delete just the files nothing uses any
 * more; the other kinds tried here must leave the folder alone.
 */
#include "BoxEditorRig.h"

//==============================================================================
TEST (BoxEditorCache, ClosingASampleOrLoopDeletesOnlyItsSupersededConversions)
{
    struct Case
    {
        const char* name;
        const char* box;
    };

    for (const auto& c : { Case { "sample", R"({"type": 5, "id": 1})" }, Case { "loop", R"({"type": 6, "id": 1, "group": 1})" } })
    {
        SCOPED_TRACE (c.name);
        boxEditorTest::Rig rig ({ { 1, c.box } });
        auto& context = rig.context();
        ASSERT_TRUE (juce::File::isAbsolutePath (context.appSettings.cacheFolder));
        const juce::File cache (context.appSettings.cacheFolder);
        ASSERT_TRUE (cache.createDirectory());

        // A cache name is 64 characters and ".wav". Of the five files, "notes.wav" fails on its
        // name, the one in the other folder on its place, and two are in use by slots, which
        // leaves one to delete.
        const auto cacheName = [] (char digit) { return juce::String::repeatedString (juce::String::charToString (digit), 64) + ".wav"; };
        const auto superseded = cache.getChildFile (cacheName ('a'));
        const auto current = cache.getChildFile (cacheName ('b'));
        const auto otherBox = cache.getChildFile (cacheName ('c'));
        const auto notACacheName = cache.getChildFile ("notes.wav");
        testSupport::ScopedTempFolder elsewhere ("BoxEditorCache");
        const auto outsideTheCache = elsewhere.folder.getChildFile (cacheName ('d'));

        for (const auto& file : { superseded, current, otherBox, notACacheName, outsideTheCache })
            ASSERT_TRUE (file.replaceWithText ("x"));

        // The box's current conversion and another box's are loaded; the first one was replaced.
        for (const auto& [id, file] : { std::pair<int, juce::File> { 1, current }, std::pair<int, juce::File> { 2, otherBox } })
        {
            const auto index = testSupport::addSampleSlot (context, id, 100, 44100.0, [] (int) { return 0.1f; });
            // The loaded slots are shared with other threads, so the path is written under their
            // lock.
            const juce::ScopedLock lock (context.slotLock);
            context.loadedSamples[(size_t) index].cacheFile = file.getFullPathName();
        }

        auto& loader = rig.processor.getSampleLoader();
        // Starts from an empty list, so that the count of 5 at the end covers just the files added
        // below.
        loader.clearWrittenCacheFiles();
        rig.press (0);

        // Conversions written while the box is open (opening a sample box starts a fresh list).
        for (const auto& file : { superseded, current, otherBox, notACacheName, outsideTheCache })
            loader.addWrittenCacheFile (file.getFullPathName());

        EXPECT_TRUE (superseded.existsAsFile()) << "opening deletes nothing";
        // Selecting pad 1 closes the editor of box 1, and that is the moment of the deletion.
        rig.press (1);

        EXPECT_FALSE (superseded.existsAsFile());
        EXPECT_TRUE (current.existsAsFile());
        EXPECT_TRUE (otherBox.existsAsFile());
        EXPECT_TRUE (notACacheName.existsAsFile());
        EXPECT_TRUE (outsideTheCache.existsAsFile());
        EXPECT_EQ (loader.getWrittenCacheFiles().size(), 5) << "the list stays as it is";

        // The superseded file is gone by now and the outside one is in the scoped temporary
        // folder, so these three are left to remove from the cache folder.
        for (const auto& file : { current, otherBox, notACacheName })
            file.deleteFile();
    }
}

TEST (BoxEditorCache, OtherBoxKindsDeleteNothing)
{
    for (const auto* box : { R"({"type": 7})", R"({"type": 0})", R"({"type": 1, "no": 40})", R"({"type": 3})" })
    {
        SCOPED_TRACE (box);
        boxEditorTest::Rig rig ({ { 1, box } });
        const juce::File cache (rig.context().appSettings.cacheFolder);
        ASSERT_TRUE (cache.createDirectory());
        const auto file = cache.getChildFile (juce::String::repeatedString ("e", 64) + ".wav");
        ASSERT_TRUE (file.replaceWithText ("x"));
        // The file has a cache name, lies in the cache folder, is on the list and is loaded by no
        // slot, so the kind of box is all that keeps it.
        rig.processor.getSampleLoader().addWrittenCacheFile (file.getFullPathName());

        rig.press (0);
        rig.press (1);
        EXPECT_TRUE (file.existsAsFile());
        file.deleteFile();
    }
}
