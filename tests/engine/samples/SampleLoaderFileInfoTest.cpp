/*
 * Checks two services of the sample loader: describing an audio file from its header, and deleting
 * the cache file that belongs to a box. The first is a static call on a path, tried on sound
 * files, unreadable ones and foreign path styles. The second runs on a context in which a box id
 * leads to a slot, the slot to a loaded record by index, and the record to its cache path. Those
 * tests compare both the disk and the record after a deletion call, since the two can change
 * independently.
 */
#include "engine/samples/SampleCache.h"
#include "engine/samples/SampleLoader.h"
#include "model/Identifiers.h"

#include "support/AudioHelpers.h"
#include "support/SampleSlots.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sampleLoaderFileInfoTest
{
namespace
{
/** A 16-bit sine WAV of frames frames (0 gives a file with a header and no audio). */
juce::File writeSine (const juce::File& file, double rate, int frames, int channels)
{
    juce::AudioBuffer<float> buffer (channels, frames);

    // Every channel gets the same sine; with 0 frames the inner loop never runs and the buffer
    // stays empty.
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (c, i, 0.3f * (float) std::sin (0.02 * (double) i));

    // An EXPECT, because a function that returns a value cannot use ASSERT; a failed write is
    // reported and the caller goes on.
    EXPECT_TRUE (testSupport::writeWav16 (file, buffer, rate)) << file.getFullPathName();
    return file;
}

/** What a record without any audio information holds. */
void expectNoAudioInfo (const LoadedSample& info)
{
    EXPECT_EQ (info.numChannels, 0);
    // The default rate is 44100, not 0, so the bad files below are written at other rates: a rate
    // copied from their headers would show here.
    EXPECT_EQ (info.sampleRate, 44100.0);
    EXPECT_EQ (info.numSamples, 0u);
    EXPECT_EQ (info.duration, 0.0);
    EXPECT_EQ (info.buffer.getNumChannels(), 0);
    EXPECT_EQ (info.buffer.getNumSamples(), 0);
}

//==============================================================================
struct SampleLoaderFileInfo : ::testing::Test
{
    // GoogleTest builds a new fixture for each test, so files written by one test do not reach the
    // next.
    testSupport::ScopedTempFolder files { "file-info" };
};

TEST_F (SampleLoaderFileInfo, DescribesAudioFromItsHeaderWithoutDecoding)
{
    struct Case
    {
        const char* name;
        double rate;
        int channels;
        int frames;
        double duration;
    };

    // The durations are frames divided by rate, such as 72000 / 48000 = 1.5 s. The single frame
    // guards against rounding down to nothing, and the last name against matching the extension by
    // case.
    const Case cases[] = {
        { "stereo-44.wav", 44100.0, 2, 22050, 0.5 },
        { "mono-48.wav", 48000.0, 1, 72000, 1.5 },
        { "one-frame.wav", 48000.0, 1, 1, 1.0 / 48000.0 },
        { "UPPER.WAV", 96000.0, 2, 9600, 0.1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = writeSine (files.folder.getChildFile (c.name), c.rate, c.frames, c.channels);
        const auto info = SampleLoader::readAudioFileInfo (file.getFullPathName());

        EXPECT_EQ (info.filePath, file.getFullPathName());
        EXPECT_EQ (info.numChannels, c.channels);
        EXPECT_EQ (info.sampleRate, c.rate);
        EXPECT_EQ (info.numSamples, (juce::uint32) c.frames);
        EXPECT_DOUBLE_EQ (info.duration, c.duration);

        // Only the header was read.
        EXPECT_EQ (info.buffer.getNumChannels(), 0);
        EXPECT_EQ (info.buffer.getNumSamples(), 0);
    }
}

TEST_F (SampleLoaderFileInfo, WhatIsNotReadableAudioKeepsTheDefaults)
{
    // Header fields a careless reader would copy: 48 kHz, two channels.
    const auto empty = writeSine (files.folder.getChildFile ("empty.wav"), 48000.0, 0, 2);
    // Without this check a failed write would turn the zero-length case into a second missing
    // file.
    ASSERT_TRUE (empty.existsAsFile());

    const auto textWav = files.folder.getChildFile ("text.wav");
    // The text starts with the four letters that open a WAV file, so a check of those alone would
    // accept it.
    ASSERT_TRUE (textWav.replaceWithText ("RIFF? no, just a note about a kick drum"));
    const auto textMp3 = files.folder.getChildFile ("text.mp3");
    ASSERT_TRUE (textMp3.replaceWithText ("no frames in here, only words"));
    const auto notes = files.folder.getChildFile ("notes.txt");
    ASSERT_TRUE (notes.replaceWithText ("plain text"));
    const auto folder = files.folder.getChildFile ("folder.wav");
    // A folder with an audio extension: the path exists but cannot be read as a file.
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto missing = files.folder.getChildFile ("missing.wav").getFullPathName();
    // Rates no audio file has: 4800 frames would last 80 minutes at 1 Hz.
    const auto slow = writeSine (files.folder.getChildFile ("one-hertz.wav"), 1.0, 4800, 2);
    const auto fast = writeSine (files.folder.getChildFile ("two-megahertz.wav"), 2.0e6, 4800, 2);

    // The expected path differs from the given one only where backslashes become slashes.
    struct Case
    {
        const char* name;
        juce::String path;
        juce::String expectedPath;
    };

    // The path is kept in the result even when nothing could be read. A relative path stays
    // relative and an empty one stays empty.
    const Case cases[] = {
        { "missing file", missing, missing },
        { "text named .wav", textWav.getFullPathName(), textWav.getFullPathName() },
        { "text named .mp3", textMp3.getFullPathName(), textMp3.getFullPathName() },
        { "text file", notes.getFullPathName(), notes.getFullPathName() },
        { "zero-length WAV", empty.getFullPathName(), empty.getFullPathName() },
        { "folder", folder.getFullPathName(), folder.getFullPathName() },
        { "a rate of 1 Hz", slow.getFullPathName(), slow.getFullPathName() },
        { "a rate of 2 MHz", fast.getFullPathName(), fast.getFullPathName() },
        { "empty path", {}, {} },
        { "relative path", "samples/kick.wav", "samples/kick.wav" },
        { "Windows path", "C:\\Samples\\Drums\\kick.wav", "C:/Samples/Drums/kick.wav" },
        { "network path", "\\\\server\\share\\kick.wav", "//server/share/kick.wav" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto info = SampleLoader::readAudioFileInfo (c.path);
        EXPECT_EQ (info.filePath, c.expectedPath);
        expectNoAudioInfo (info);
    }
}

TEST_F (SampleLoaderFileInfo, BackslashesInAPathOfThisSystemReadAsSlashes)
{
    const auto file = writeSine (files.folder.getChildFile ("kick.wav"), 44100.0, 4410, 1);
    const auto written = file.getFullPathName().replaceCharacter ('/', '\\');
    // If the replacement had produced no backslash, the test would pass without trying anything.
    ASSERT_TRUE (written.containsChar ('\\'));

    const auto info = SampleLoader::readAudioFileInfo (written);
    EXPECT_EQ (info.filePath, file.getFullPathName());
    // The audio fields show that the file was really opened through the rewritten path; the path
    // alone could match without any reading.
    EXPECT_EQ (info.numChannels, 1);
    EXPECT_EQ (info.numSamples, 4410u);
    EXPECT_DOUBLE_EQ (info.duration, 0.1);
}

//==============================================================================
/** A loader on a Context whose cache folder is a temporary folder, and boxes
    whose slots play records naming cache files.
*/
struct SampleLoaderBoxCacheFile : ::testing::Test
{
    SampleLoaderBoxCacheFile()
    {
        context.appSettings.cacheFolder = cache.folder.getFullPathName();
        // The same rate as the records from addBox and the WAV in the conversion test, so source
        // and loader rates agree.
        loader.sampleRate = 48000.0;
        loader.devicePrepared = true;
    }

    /** A box slot playing a record of audio whose cache path is cachePath. Returns the record's index. */
    int addBox (int boxId, const juce::String& cachePath)
    {
        // A mono record of 480 frames, 10 ms at 48000 Hz, with a path of its own for each box id.
        const auto index = testSupport::addSampleBuffer (
            context, 1, 480, 48000.0, [] (int, int) { return 0.2f; },
            "/samples/box-" + juce::String (boxId) + ".wav");
        testSupport::addSlotFor (context, boxId, index, 480);

        const juce::ScopedLock sl (context.slotLock);
        // The cache path is set on the record itself, under the lock that guards the list; the
        // slot only holds the index.
        context.loadedSamples[(size_t) index].cacheFile = cachePath;
        return index;
    }

    juce::String cachePathOf (int index)
    {
        // The string is returned by value, so the caller can compare it after the lock is
        // released.
        const juce::ScopedLock sl (context.slotLock);
        return context.loadedSamples[(size_t) index].cacheFile;
    }

    static juce::File makeFile (const juce::File& file)
    {
        // Creates the parent as well, which the subfolder case needs. The content is only text, as
        // the cases differ in name and place, not in audio.
        EXPECT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        EXPECT_TRUE (file.replaceWithText ("cache audio"));
        return file;
    }

    testSupport::ScopedTempFolder cache { "box-cache" };
    testSupport::ScopedTempFolder elsewhere { "elsewhere" };
    // The context is declared before the loader that refers to it, so it is built first and
    // destroyed last.
    Context context;
    SampleLoader loader { context };
};

TEST_F (SampleLoaderBoxCacheFile, DeletesOnlyACacheNameDirectlyInTheCacheFolder)
{
    const auto hash = SampleCache::sha256Hex ("a source, its time and a tempo ratio");
    // Pins down the valid form first, 64 lower-case hex digits and .wav, so that the rejected
    // names below are known to differ from a good one.
    ASSERT_TRUE (SampleCache::isCacheFileName (hash + ".wav"));

    const auto cacheChild = [this] (const juce::String& name) { return cache.folder.getChildFile (name); };

    struct Case
    {
        const char* name;
        juce::File file;
        bool isFolder;
        bool deleted;
    };

    // The first case is the only one to be deleted; the others depart from it in spelling,
    // extension, place or kind. The last reuses the first one's path, which is free again by then.
    const Case cases[] = {
        { "a cache file", cacheChild (hash + ".wav"), false, true },
        { "upper-case digits", cacheChild (hash.toUpperCase() + ".wav"), false, false },
        { "63 digits", cacheChild (hash.dropLastCharacters (1) + ".wav"), false, false },
        { "another extension", cacheChild (hash + ".aif"), false, false },
        { "a user's sample", cacheChild ("kick.wav"), false, false },
        { "a cache name outside the cache folder", elsewhere.folder.getChildFile (hash + ".wav"), false, false },
        { "a cache name in a subfolder", cache.folder.getChildFile ("sub").getChildFile (hash + ".wav"), false, false },
        { "a folder with a cache name", cacheChild (hash + ".wav"), true, false },
    };

    int boxId = 1;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        if (c.isFolder)
            ASSERT_TRUE (c.file.createDirectory().wasOk());
        else
            makeFile (c.file);

        const auto index = addBox (boxId, c.file.getFullPathName());
        loader.deleteBoxCacheFile (boxId);

        EXPECT_EQ (c.file.exists(), ! c.deleted);
        // For the folder case this also shows that it is still a folder, not merely that something
        // exists there.
        EXPECT_EQ (c.isFolder, c.file.isDirectory());

        // The record forgets the path either way: the next load converts again.
        EXPECT_EQ (cachePathOf (index), juce::String());

        // Removes what the loader rightly left, file or folder, so that the next case starts with
        // a clear path.
        c.file.deleteRecursively();
        ++boxId;
    }
}

TEST_F (SampleLoaderBoxCacheFile, TouchesOnlyTheBoxsOwnRecord)
{
    const auto first = makeFile (cache.folder.getChildFile (SampleCache::sha256Hex ("first") + ".wav"));
    const auto second = makeFile (cache.folder.getChildFile (SampleCache::sha256Hex ("second") + ".wav"));
    const auto firstIndex = addBox (1, first.getFullPathName());
    const auto secondIndex = addBox (2, second.getFullPathName());
    // A record with an empty cache path, to be left as it is throughout.
    const auto plainIndex = addBox (3, {});

    struct Case
    {
        const char* name;
        int boxId;
        bool firstStays;
        bool secondStays;
    };

    // The order matters, as the rounds share one state: once the second box has lost its file, it
    // stays gone in the rows after it, and asking again must change nothing more.
    const Case cases[] = {
        { "a box without slot", 4, true, true },
        { "the preview without slot", Context::previewSlotId, true, true },
        { "a box whose record has no cache path", 3, true, true },
        { "the second box", 2, true, false },
        { "the second box again", 2, true, false },
        { "the first box", 1, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        loader.deleteBoxCacheFile (c.boxId);

        EXPECT_EQ (first.existsAsFile(), c.firstStays);
        EXPECT_EQ (cachePathOf (firstIndex), c.firstStays ? first.getFullPathName() : juce::String());
        EXPECT_EQ (second.existsAsFile(), c.secondStays);
        EXPECT_EQ (cachePathOf (secondIndex), c.secondStays ? second.getFullPathName() : juce::String());
        EXPECT_EQ (cachePathOf (plainIndex), juce::String());
    }
}

TEST_F (SampleLoaderBoxCacheFile, WithoutACacheFolderNothingIsDeleted)
{
    const auto file = makeFile (cache.folder.getChildFile (SampleCache::sha256Hex ("kept") + ".wav"));

    // No folder, a relative one, and an absolute one that does not contain the file. The file's
    // name is valid each time, so only the setting can protect it.
    const juce::String folders[] = { {}, "relative/cache", cache.folder.getChildFile ("other").getFullPathName() };
    int boxId = 1;

    for (const auto& folder : folders)
    {
        SCOPED_TRACE (folder);
        context.appSettings.cacheFolder = folder;
        // A new box and record each round carry the path afresh, so no round depends on what the
        // last call did to its record.
        addBox (boxId, file.getFullPathName());
        loader.deleteBoxCacheFile (boxId++);
        EXPECT_TRUE (file.existsAsFile());
    }
}

TEST_F (SampleLoaderBoxCacheFile, AConvertedBoxLosesTheCacheFileItsLoadWrote)
{
    // The source lies outside the cache folder, so the file found there later can only come from
    // the load.
    const auto source = writeSine (elsewhere.folder.getChildFile ("loop.wav"), 48000.0, 24000, 1);
    juce::DynamicObject::Ptr box (new juce::DynamicObject());
    // A ratio other than 1 makes the load convert, and so write a cache file.
    box->setProperty (projectIdentifiers::tempoRatio, 0.5);

    ASSERT_TRUE (loader.loadFileToSlot (source.getFullPathName(), 7, juce::var (box.get()), false));

    juce::String written;
    {
        // The path is copied under the lock, and the block releases it before the deletion call
        // below.
        const juce::ScopedLock sl (context.slotLock);
        written = context.loadedSamples[(size_t) context.getSlot (7).bufferIndex].cacheFile;
    }

    const juce::File cacheFile (written);
    // The file must exist now, or its absence after the deletion would prove nothing.
    ASSERT_TRUE (cacheFile.existsAsFile()) << written;
    ASSERT_EQ (cacheFile.getParentDirectory(), cache.folder);

    loader.deleteBoxCacheFile (7);

    EXPECT_FALSE (cacheFile.exists());
    EXPECT_TRUE (source.existsAsFile());

    const juce::ScopedLock sl (context.slotLock);
    // The slot still leads to its record after the deletion; only the cache path is gone.
    EXPECT_EQ (context.loadedSamples[(size_t) context.getSlot (7).bufferIndex].cacheFile, juce::String());
}
} // namespace
} // namespace sampleLoaderFileInfoTest
