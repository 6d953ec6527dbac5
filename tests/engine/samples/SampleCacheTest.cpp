/*
 * Checks the cache of converted samples: how key texts and file names follow from a source path,
 * its modification time and the values in a box, and how a cache file gets written whole or not at
 * all. The fixture gives a test its own folder with a source file and a cache folder; key tests
 * compare texts and digests, while write tests judge a write by its result and by the listing it
 * leaves. Two static hooks, writeFailureInjector and AtomicFile::onSweep, are shared by the whole
 * process, so TearDown clears them. The Linux tests fork real writers and kill them before their
 * file is placed, then check that later sweeps remove what the dead left and spare what a live
 * writer holds.
 */
#include "engine/samples/SampleCache.h"

#include "model/AtomicFile.h"
#include "model/Identifiers.h"
#include "model/LockedTemporary.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include "support/MessageLoop.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#if JUCE_LINUX
 #include <sys/fsuid.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <thread>
#include <utility>
#include <vector>

namespace
{
/** A folder name of this test alone, and of this repeat of it: the sweeps
    remember, per run, the folders they listed, so no test may take a path
    listed before.
*/
juce::String uniqueFolderName()
{
    // current_test_info() is null unless a test is running, so call this only from a test or its
    // SetUp and TearDown.
    return testSupport::nameNeverUsedBefore (juce::String ("SampleCacheTest.") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

namespace ids = projectIdentifiers;

using BoxValues = std::vector<std::pair<juce::Identifier, juce::var>>;

// Puts the pairs into a dynamic object as properties, the form in which the cache functions take
// conversion values. A void value still creates its key, so a box can have a key that is present
// but void, which the key tests tell apart from a missing one.
juce::var makeBox (const BoxValues& values)
{
    // The Ptr keeps the object alive while it is filled; the returned var takes its own reference,
    // so the object outlives this function.
    auto object = juce::DynamicObject::Ptr (new juce::DynamicObject());

    for (const auto& [key, value] : values)
        object->setProperty (key, value);

    return juce::var (object.get());
}

/** One 24-bit step: the largest error a float -> 24-bit -> float round trip may add, with margin. */
constexpr float int24Tolerance = 2.5f / 8388608.0f;

/** Root writes into read-only folders. On Linux, this thread's file accesses
    are checked as user "nobody" for the object's lifetime instead, which also
    drops root's override of file permissions; elsewhere it changes nothing.
*/
class ScopedUnprivilegedFileAccess
{
public:
    // For a user other than root nothing is switched, since folder permissions already bind that
    // user. The switch holds for the calling thread alone, so the file accesses under test must
    // run on the thread that made this object.
    ScopedUnprivilegedFileAccess()
    {
       #if JUCE_LINUX
        // setfsuid() returns the id that was in force before the call, here 0, which the
        // destructor puts back.
        if (::geteuid() == 0)
            previous = ::setfsuid (nobody);
       #endif
    }

    ~ScopedUnprivilegedFileAccess()
    {
       #if JUCE_LINUX
        // 0 is root's id and a value to restore, so the test is for not negative rather than for
        // not zero.
        if (previous >= 0)
            ::setfsuid ((uid_t) previous);
       #endif
    }

private:
    static constexpr int nobody = 65534;
    // Stays -1 when no switch was made, which turns the destructor into a no-op.
    int previous = -1;

    JUCE_DECLARE_NON_COPYABLE (ScopedUnprivilegedFileAccess)
};

/** A temporary folder per test, with the source file "S/a.wav" written 1000 ms after 1970. */
class SampleCacheFolder : public ::testing::Test
{
protected:
    // A failed ASSERT here makes GoogleTest skip the test body but still run TearDown, so the
    // steps below may stop halfway.
    void SetUp() override
    {
        // This only picks a free path; nothing is on disk before createDirectory().
        folder = testSupport::processTempFolder()
                     .getNonexistentChildFile (uniqueFolderName(), {}, false);
        ASSERT_TRUE (folder.createDirectory());

        // create() also makes the parent folder "S". The file stays empty, because the key tests
        // need its path and time but no audio.
        source = folder.getChildFile ("S").getChildFile ("a.wav");
        ASSERT_TRUE (source.create());
        ASSERT_TRUE (source.setLastModificationTime (juce::Time (1000)));
        // The expected key texts contain "M1000", so a file system that did not keep this time
        // would spoil them; reading it back reports that here. 1000 ms is a whole second and
        // survives time stamps of one-second steps.
        ASSERT_EQ (source.getLastModificationTime().toMilliseconds(), 1000);
        path = source.getFullPathName();

        cacheFolder = folder.getChildFile ("cache");
        ASSERT_TRUE (cacheFolder.createDirectory());
    }

    void TearDown() override
    {
        // The hooks may hold references to locals of the test that just ended, and a failed ASSERT
        // can leave a test before it resets them itself.
        SampleCache::writeFailureInjector = nullptr;
        AtomicFile::onSweep = nullptr;
        // Entries of a read-only folder cannot be deleted, so write access has to return before
        // the recursive delete.
        cacheFolder.setReadOnly (false);
        folder.deleteRecursively();
    }

    /** Names directly inside the cache folder, hidden temporaries included. */
    juce::StringArray cacheListing() const
    {
        juce::StringArray names;

        for (const auto& entry : cacheFolder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (entry.getFileName());

        // Directory order is not defined; sorting lets tests compare the listing with a list
        // sorted in the same way.
        names.sort (false);
        return names;
    }

    // Hashing the text makes a valid cache file name out of any label, and the same label gives
    // the same file. Key tests pass the expected key text to predict getCacheFilePath(). The
    // result lies in the current cacheFolder, so it changes when a test assigns another one.
    juce::File cacheFileNamed (const juce::String& text) const
    {
        return cacheFolder.getChildFile (SampleCache::sha256Hex (text) + ".wav");
    }

    // Some tests point cacheFolder at a new folder to get one that was not swept before. Such
    // folders must stay inside folder, so that TearDown deletes them too.
    juce::File folder, source, cacheFolder;
    juce::String path;
};

using SampleCacheKeys = SampleCacheFolder;
using SampleCacheWrite = SampleCacheFolder;

// Fills the buffer sample by sample and sets the counts to match it. With 0 frames the loops do
// nothing and the record has channels but no audio. valueAt is a plain function pointer, so a
// lambda passed here cannot capture.
LoadedSample makeRecord (int numChannels, int numFrames, double sampleRate, float (*valueAt) (int channel, int frame))
{
    LoadedSample record;
    record.buffer.setSize (numChannels, numFrames);

    for (int channel = 0; channel < numChannels; ++channel)
        for (int frame = 0; frame < numFrames; ++frame)
            record.buffer.setSample (channel, frame, valueAt (channel, frame));

    record.sampleRate = sampleRate;
    record.numSamples = (juce::uint32) numFrames;
    record.numChannels = numChannels;
    return record;
}

/** In a forked child: writes record's cache file and, with its audio written,
    waits to be killed, so that it dies before its file is placed.
*/
void writeUntilKilled (const LoadedSample& record, const juce::File& target)
{
    // The injector is called once the temporary holds its audio and before that is renamed into a
    // cache file, so blocking here keeps the target from appearing. The hook is set in the child's
    // copy of memory alone; the parent's stays as it was.
    SampleCache::writeFailureInjector = [] {
        // pause() returns after a handled signal, hence the loop.
        for (;;)
            ::pause();

        // Not reached; it gives the lambda the bool result the hook expects.
        return true;
    };
    juce::ignoreUnused (SampleCache::writeCacheWav (record, target));
}

// The peak of 0.9 stays below full scale, so the 24-bit conversion does not clip. The channel
// number shifts the phase, so swapped channels would fail the comparison.
float sineAt (int channel, int frame)
{
    return 0.9f * (float) std::sin (0.01 * frame + channel);
}

// The true argument lets JUCE delete the stream if no reader can be made; otherwise the reader
// owns it. The result is null in the first case, so callers check it before use.
std::unique_ptr<juce::AudioFormatReader> openWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (new juce::FileInputStream (file), true));
}

/** The ids of the RIFF chunks of a WAV file, in order. */
juce::StringArray chunkIds (const juce::File& file)
{
    // If the load fails or the file is shorter than 20 bytes, no chunk header fits and the list
    // comes back empty.
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    juce::StringArray ids;
    const auto* bytes = static_cast<const char*> (data.getData());
    size_t position = 12; // "RIFF", size, "WAVE"

    while (position + 8 <= data.getSize())
    {
        ids.add (juce::String (bytes + position, 4));
        const auto size = juce::ByteOrder::littleEndianInt (bytes + position + 4);
        // RIFF chunks start at even offsets and the size field leaves out the pad byte. A mono
        // file of 1001 frames has 1001 * 3 = 3003 audio bytes, so the step is 8 + 3003 + 1 = 3012;
        // without the last term the next id would be read one byte early.
        position += 8 + size + (size & 1);
    }

    return ids;
}

//==============================================================================
TEST (SampleCacheDigest, StandardVectorsAndUtf8)
{
    struct Case
    {
        juce::String text;
        const char* digest;
    };

    // The third text is 56 bytes long; with the padding mark and the 8-byte length it no longer
    // fits a 64-byte block, so it makes the digest run over two blocks. The last one shows that
    // the UTF-8 bytes are hashed.
    const Case cases[] = {
        { "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855" },
        { "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
        { "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
          "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1" },
        // "Grüße 東京 ♪", digest of its UTF-8 bytes taken with sha256sum
        { juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f" "e \xe6\x9d\xb1\xe4\xba\xac \xe2\x99\xaa")),
          "6d79fe5f6eb0a61c5351164ee777123948219a3e824cc328d0bd52a64bffee38" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (SampleCache::sha256Hex (c.text), c.digest) << c.text;
}

TEST (SampleCacheNumbers, KeyNumberTexts)
{
    // The texts have up to six significant digits without trailing zeros, as printf's %g gives
    // them: 1234567 becomes 1.23457e+06, and the exponent form starts at 1e6 and below 0.0001.
    // Values that differ only beyond the sixth digit share a text, such as 100 / 120 and
    // 0.8333333, and so would share a key.
    const std::pair<double, const char*> cases[] = {
        { 12.0, "12" },          { -1.5, "-1.5" },        { 100.0 / 120.0, "0.833333" },
        { 0.00000025, "2.5e-07" }, { 1.0, "1" },           { 1.5, "1.5" },
        { 1e6, "1e+06" },        { 123456.0, "123456" },  { 0.0001, "0.0001" },
        { 0.00001, "1e-05" },    { 0.8333333, "0.833333" }, { 1234567.0, "1.23457e+06" },
        { 0.0, "0" },            { 2.0, "2" },
    };

    for (const auto& [value, text] : cases)
        EXPECT_EQ (SampleCache::numberText (value), text) << value;
}

TEST (SampleCacheNumbers, PitchAndTempoWantedOnlyForThoseKeys)
{
    struct Case
    {
        BoxValues values;
        bool wanted;
    };

    // The presence of tempoRatio or transpose decides, not the value: a ratio of 1 or a transpose
    // of 0 changes nothing in the sound but still counts.
    const Case cases[] = {
        { {}, false },
        { { { ids::stretch, 2.0 }, { ids::lpf, 800 }, { ids::hpf, 200 } }, false },
        { { { ids::tempoRatio, 1.0 } }, true },
        { { { ids::transpose, 0 } }, true },
        { { { ids::transpose, juce::var() } }, true }, // present, even when void
    };

    for (const auto& c : cases)
        EXPECT_EQ (SampleCache::wantsPitchAndTempo (makeBox (c.values)), c.wanted);

    // A var that is not an object has no keys, even when its text spells one.
    EXPECT_FALSE (SampleCache::wantsPitchAndTempo (juce::var()));
    EXPECT_FALSE (SampleCache::wantsPitchAndTempo (juce::var ("tempoRatio")));
}

TEST (SampleCacheNames, OnlyDigestDotWavIsACacheFile)
{
    const juce::String digest = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

    // The rule is exact: 64 lower-case hex digits and ".wav". The digest is tried in upper case,
    // with 63 and 65 digits and with a letter beyond f. The rejected temporary names matter to the
    // write tests, which use this check to show that no temporary stayed behind.
    const std::pair<juce::String, bool> cases[] = {
        { digest + ".wav", true },
        { digest.toUpperCase() + ".wav", false },
        { digest.dropLastCharacters (1) + ".wav", false },
        { digest + "0.wav", false },
        { digest.replaceCharacter ('e', 'g') + ".wav", false },
        { digest + ".WAV", false },
        { digest + ".wav.tmp", false },
        { "." + digest + ".wav.0123abcd.tmp", false },
        { digest, false },
        { "loop.wav", false },
        { "readme.txt", false },
        { "", false },
    };

    for (const auto& [name, expected] : cases)
        EXPECT_EQ (SampleCache::isCacheFileName (name), expected) << name;
}

//==============================================================================
TEST_F (SampleCacheKeys, LastWriteTimeOfFilesOnly)
{
    EXPECT_EQ (SampleCache::lastWriteTime (source), 1000);
    // The folder exists and has a time of its own, yet only files count.
    EXPECT_EQ (SampleCache::lastWriteTime (source.getParentDirectory()), 0);
    EXPECT_EQ (SampleCache::lastWriteTime (folder.getChildFile ("missing.wav")), 0);
    EXPECT_EQ (SampleCache::lastWriteTime (juce::File()), 0);
}

TEST_F (SampleCacheKeys, TempoRatioOnly)
{
    const auto box = makeBox ({ { ids::tempoRatio, 1.0 } });

    // The parts follow each other without separators: full path, "M" and the time in milliseconds,
    // "T" and the ratio. The process key is the digest of processKeyText, the file name that of
    // fileNameKeyText; with only a tempo ratio in the box the two texts are equal.
    EXPECT_EQ (SampleCache::fileNameKeyText (source, box), path + "M1000T1");
    EXPECT_EQ (SampleCache::processKeyText (path, box), path + "M1000T1");
    EXPECT_EQ (SampleCache::makeCacheKey (path, box), SampleCache::sha256Hex (path + "M1000T1"));
    EXPECT_EQ (SampleCache::getCacheFilePath (cacheFolder, source, box), cacheFileNamed (path + "M1000T1"));
}

TEST_F (SampleCacheKeys, EveryConversionValue)
{
    const auto box = makeBox ({ { ids::transpose, 12 }, { ids::tempoRatio, 0.8333333 }, { ids::stretch, 1.5 },
                                { ids::lpf, 800 }, { ids::hpf, 200 } });

    EXPECT_EQ (SampleCache::processKeyText (path, box), path + "M1000P12T0.833333S1.5L800H200");
    // The file name's text ends after the tempo ratio. Stretch and both cutoffs are left out, so
    // boxes that differ only in those find the same cache file.
    EXPECT_EQ (SampleCache::fileNameKeyText (source, box), path + "M1000P12T0.833333");
    EXPECT_EQ (SampleCache::getCacheFilePath (cacheFolder, source, box), cacheFileNamed (path + "M1000P12T0.833333"));
}

TEST_F (SampleCacheKeys, FiltersShareTheCacheFileNotTheProcessKey)
{
    const auto low = makeBox ({ { ids::tempoRatio, 0.5 }, { ids::lpf, 800 } });
    const auto high = makeBox ({ { ids::tempoRatio, 0.5 }, { ids::lpf, 1200 } });

    // Both boxes give the file text path + "M1000T0.5", while the process texts end in "L800" and
    // "L1200" and so have different digests.
    EXPECT_EQ (SampleCache::getCacheFilePath (cacheFolder, source, low),
               SampleCache::getCacheFilePath (cacheFolder, source, high));
    EXPECT_NE (SampleCache::makeCacheKey (path, low), SampleCache::makeCacheKey (path, high));
}

TEST_F (SampleCacheKeys, MissingOrRelativeFileHasTimeZero)
{
    const auto box = makeBox ({ { ids::tempoRatio, 1.0 } });
    const auto missing = folder.getChildFile ("S").getChildFile ("gone.wav");

    // A missing file is no error for the key: lastWriteTime() gives 0, which appears as "M0".
    EXPECT_EQ (SampleCache::fileNameKeyText (missing, box), missing.getFullPathName() + "M0T1");
    EXPECT_EQ (SampleCache::processKeyText (missing.getFullPathName(), box), missing.getFullPathName() + "M0T1");
    // A relative path goes into the text as given and is not completed from the working folder or
    // looked up, hence time 0.
    EXPECT_EQ (SampleCache::processKeyText ("S/a.wav", box), "S/a.wavM0T1");
}

TEST_F (SampleCacheKeys, TransposeCountsInSinglePrecision)
{
    const auto whole = makeBox ({ { ids::transpose, 12.0 }, { ids::tempoRatio, 1.0 } });
    // Floats near 12 lie about 9.5e-7 apart, so 12.0000001 becomes exactly 12 in single precision.
    // 12.5 is exact in a float and keeps its own key.
    const auto nearly = makeBox ({ { ids::transpose, 12.0000001 }, { ids::tempoRatio, 1.0 } });
    const auto half = makeBox ({ { ids::transpose, 12.5 }, { ids::tempoRatio, 1.0 } });

    EXPECT_EQ (SampleCache::fileNameKeyText (source, nearly), path + "M1000P12T1");
    EXPECT_EQ (SampleCache::makeCacheKey (path, whole), SampleCache::makeCacheKey (path, nearly));
    EXPECT_EQ (SampleCache::getCacheFilePath (cacheFolder, source, whole),
               SampleCache::getCacheFilePath (cacheFolder, source, nearly));
    EXPECT_NE (SampleCache::makeCacheKey (path, whole), SampleCache::makeCacheKey (path, half));
}

TEST_F (SampleCacheKeys, EitherSeparatorGivesOneProcessKey)
{
    const auto box = makeBox ({ { ids::tempoRatio, 1.0 }, { ids::lpf, 800 } });
    const auto backslashes = path.replaceCharacter ('/', '\\');
    const auto mixed = source.getParentDirectory().getFullPathName() + "\\a.wav";

    EXPECT_EQ (SampleCache::processKeyText (path, box), path + "M1000T1L800");
    // "M1000" shows that the separators are changed before the time is looked up: where '/'
    // separates folders, the text with backslashes names no file and would give "M0".
    EXPECT_EQ (SampleCache::processKeyText (backslashes, box), path + "M1000T1L800");
    EXPECT_EQ (SampleCache::makeCacheKey (mixed, box), SampleCache::makeCacheKey (path, box));
}

TEST_F (SampleCacheKeys, OutsideValuesCountAsTheConversionTakesThem)
{
    const auto infinity = std::numeric_limits<double>::infinity();

    struct Case
    {
        const char* what;
        BoxValues values;
        const char* suffix;
    };

    // The rules the cases pin down: a ratio that is not a finite number above 0 counts as 1; a
    // void or non-finite transpose counts as 0, and 1e300 does too because it overflows a float to
    // infinity; cutoffs lose their fraction, 200.9 giving 200, and count as 0 if they are no
    // number. A key that is present writes its letter even when its value is replaced, so void
    // values give "P0T1" while an empty box gives neither.
    const Case cases[] = {
        { "no keys", {}, "M1000" },
        { "ratios as text", { { ids::tempoRatio, "0.5" }, { ids::stretch, "2" } }, "M1000T0.5S2" },
        { "ratios zero or negative", { { ids::tempoRatio, 0 }, { ids::stretch, -2.0 } }, "M1000T1S1" },
        { "ratios not numbers", { { ids::tempoRatio, "fast" }, { ids::stretch, infinity } }, "M1000T1S1" },
        { "void values", { { ids::transpose, juce::var() }, { ids::tempoRatio, juce::var() } }, "M1000P0T1" },
        { "transpose not finite", { { ids::transpose, infinity } }, "M1000P0" },
        { "transpose beyond single precision", { { ids::transpose, 1e300 } }, "M1000P0" },
        { "negative transpose", { { ids::transpose, -1.5 } }, "M1000P-1.5" },
        { "cutoffs as text and fractions", { { ids::lpf, "800" }, { ids::hpf, 200.9 } }, "M1000L800H200" },
        { "cutoffs not numbers", { { ids::lpf, "off" }, { ids::hpf, infinity } }, "M1000L0H0" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (SampleCache::processKeyText (path, makeBox (c.values)), path + c.suffix) << c.what;

    EXPECT_EQ (SampleCache::processKeyText (path, juce::var ("not a box")), path + "M1000");

    // A method is not a value: the box does not have that key.
    const auto withMethod = makeBox ({ { ids::stretch, 2.0 } });
    // JUCE stores a method as a property of that name, so a plain lookup would find it and add a
    // "T" part to the text.
    withMethod.getDynamicObject()->setMethod (ids::tempoRatio, [] (const juce::var::NativeFunctionArgs&) { return juce::var (2.0); });
    EXPECT_EQ (SampleCache::processKeyText (path, withMethod), path + "M1000S2");
    EXPECT_FALSE (SampleCache::wantsPitchAndTempo (withMethod));
}

//==============================================================================
TEST_F (SampleCacheWrite, WritesA24BitWavOfTheRecord)
{
    // At 3 bytes a sample, 1001 frames make 3003, 6006 and 9009 bytes of audio, so data chunks of
    // odd and of even size are both covered.
    const std::pair<int, double> formats[] = { { 1, 44100.0 }, { 2, 48000.0 }, { 3, 22050.0 } };

    for (const auto& [numChannels, sampleRate] : formats)
    {
        SCOPED_TRACE (numChannels);
        const auto record = makeRecord (numChannels, 1001, sampleRate, sineAt);
        const auto cacheFile = cacheFileNamed ("write " + juce::String (numChannels));

        ASSERT_TRUE (SampleCache::writeCacheWav (record, cacheFile));

        auto reader = openWav (cacheFile);
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->sampleRate, sampleRate);
        EXPECT_EQ ((int) reader->numChannels, numChannels);
        EXPECT_EQ (reader->lengthInSamples, 1001);
        EXPECT_EQ (reader->bitsPerSample, 24u);
        EXPECT_FALSE (reader->usesFloatingPointData);

        juce::AudioBuffer<float> decoded (numChannels, 1001);
        ASSERT_TRUE (reader->read (&decoded, 0, 1001, 0, true, true));

        // ASSERT stops at the first wrong sample, where EXPECT could report thousands.
        for (int channel = 0; channel < numChannels; ++channel)
            for (int frame = 0; frame < 1001; ++frame)
                ASSERT_NEAR (decoded.getSample (channel, frame), sineAt (channel, frame), int24Tolerance)
                    << "channel " << channel << " frame " << frame;

        // No metadata: the format, the audio and JUCE's reserve for a 64-bit header.
        for (const auto& id : chunkIds (cacheFile))
            EXPECT_TRUE (id == "fmt " || id == "data" || id == "JUNK") << id;
    }

    // A temporary fails this name check and would also raise the count, so together the two checks
    // show that just the three placed files are left.
    for (const auto& name : cacheListing())
        EXPECT_TRUE (SampleCache::isCacheFileName (name)) << name;

    EXPECT_EQ (cacheListing().size(), 3);
}

TEST_F (SampleCacheWrite, AnExistingFileIsKept)
{
    const auto cacheFile = cacheFileNamed ("existing");
    ASSERT_TRUE (cacheFile.replaceWithText ("written by someone else"));
    // An old time, so that a rewrite or a touch of the file would show below.
    ASSERT_TRUE (cacheFile.setLastModificationTime (juce::Time (1'600'000'000'000)));

    // The first write of the run sweeps the folder also when it writes nothing.
    const auto killed = cacheFolder.getChildFile ("." + cacheFileNamed ("killed").getFileName() + ".locked-0123456789abcdef0.tmp");
    // The file is only created and no process holds it open, as after the death of its writer.
    ASSERT_TRUE (killed.create());

    // False means that this call placed no file; an existing target gives the same result as an
    // error does.
    EXPECT_FALSE (SampleCache::writeCacheWav (makeRecord (2, 100, 44100.0, sineAt), cacheFile));
    EXPECT_EQ (cacheFile.loadFileAsString(), "written by someone else");
    EXPECT_EQ (cacheFile.getLastModificationTime().toMilliseconds(), 1'600'000'000'000);
    EXPECT_EQ (cacheListing(), juce::StringArray (cacheFile.getFileName()));
}

TEST_F (SampleCacheWrite, AFailedWriteLeavesNothing)
{
    // The two bad records are copies that differ from this one in the rate alone, so nothing else
    // can be the reason for their refusal.
    const auto audio = makeRecord (2, 100, 44100.0, sineAt);
    auto noRate = audio;
    noRate.sampleRate = 0.0;
    auto nanRate = audio;
    nanRate.sampleRate = std::numeric_limits<double>::quiet_NaN();

    struct Case
    {
        const char* what;
        LoadedSample record;
        juce::File cacheFile;
    };

    const Case cases[] = {
        { "cache folder missing", audio, cacheFolder.getChildFile ("missing").getChildFile (cacheFileNamed ("a").getFileName()) },
        { "no channels", LoadedSample(), cacheFileNamed ("b") },
        { "no frames", makeRecord (2, 0, 44100.0, sineAt), cacheFileNamed ("c") },
        { "rate 0", noRate, cacheFileNamed ("d") },
        { "rate not a number", nanRate, cacheFileNamed ("e") },
    };

    for (const auto& c : cases)
    {
        EXPECT_FALSE (SampleCache::writeCacheWav (c.record, c.cacheFile)) << c.what;
        // In the first case this also shows that a missing folder is not created for the write: it
        // would appear in the listing.
        EXPECT_TRUE (cacheListing().isEmpty()) << c.what << ": " << cacheListing().joinIntoString (" ");
    }
}

TEST_F (SampleCacheWrite, AnInjectedFailureAfterWritingLeavesNothing)
{
    int calls = 0;
    juce::StringArray seenDuringWrite;
    juce::int64 temporarySize = 0;

    // Returning false makes the write fail after its audio is on disk. The lambda refers to locals
    // of this test, so it has to be taken out before they are gone.
    SampleCache::writeFailureInjector = [&]
    {
        ++calls;
        seenDuringWrite = cacheListing();

        // GoogleTest's ASSERT macros cannot be used in a lambda that returns a value, so the count
        // is checked here before indexing and asserted after the write.
        if (seenDuringWrite.size() == 1)
            temporarySize = cacheFolder.getChildFile (seenDuringWrite[0]).getSize();

        return false;
    };

    EXPECT_FALSE (SampleCache::writeCacheWav (makeRecord (2, 100, 44100.0, sineAt), cacheFileNamed ("injected")));
    EXPECT_EQ (calls, 1);

    // The seam runs with the complete temporary in place and nothing else.
    ASSERT_EQ (seenDuringWrite.size(), 1);
    EXPECT_TRUE (seenDuringWrite[0].startsWith ("." + cacheFileNamed ("injected").getFileName() + "."));
    EXPECT_TRUE (seenDuringWrite[0].endsWith (".tmp"));
    // 2 channels * 100 frames * 3 bytes are 600 bytes of audio, and the smallest WAV header has
    // 44, which makes 644. It is a lower bound, because the header may carry a reserve chunk.
    EXPECT_GE (temporarySize, 2 * 100 * 3 + 44);

    EXPECT_TRUE (cacheListing().isEmpty()) << cacheListing().joinIntoString (" ");

    // The same file writes once the failure is gone.
    SampleCache::writeFailureInjector = nullptr;
    EXPECT_TRUE (SampleCache::writeCacheWav (makeRecord (2, 100, 44100.0, sineAt), cacheFileNamed ("injected")));
}

TEST_F (SampleCacheWrite, AReadOnlyFolderLeavesNothing)
{
    // The folder must be made read-only before the switch below, since "nobody" may not change the
    // mode of another user's folder. The guard ends with the test body, so TearDown again runs
    // with the original rights.
    ASSERT_TRUE (cacheFolder.setReadOnly (true));
    const ScopedUnprivilegedFileAccess unprivileged;

    // If the probe can be created, the permission does not bind here and the test would prove
    // nothing. TearDown removes the probe with the folder.
    if (cacheFolder.getChildFile ("probe").create())
        GTEST_SKIP() << "the folder stays writable for this user";

    EXPECT_FALSE (SampleCache::writeCacheWav (makeRecord (2, 100, 44100.0, sineAt), cacheFileNamed ("read-only")));
    EXPECT_TRUE (cacheListing().isEmpty());
}

TEST_F (SampleCacheWrite, TwoWritersOfOneFileLeaveOneCompleteFile)
{
    constexpr int numFrames = 44100;
    // Each writer's audio is one constant value, so the minimum and maximum of a channel are
    // enough to tell whose file it is and whether the two were mixed.
    const auto first = makeRecord (2, numFrames, 44100.0, [] (int, int) { return 0.25f; });
    const auto second = makeRecord (2, numFrames, 44100.0, [] (int, int) { return -0.5f; });

    for (int round = 0; round < 10; ++round)
    {
        SCOPED_TRACE (round);
        // Each round needs a new name: with the file already there both writers would be refused.
        const auto cacheFile = cacheFileNamed ("race " + juce::String (round));
        // Both threads spin on this flag, so that thread start-up does not put one write far ahead
        // of the other.
        std::atomic<bool> go { false };
        bool firstWon = false, secondWon = false;

        std::thread firstWriter ([&] { while (! go.load()) std::this_thread::yield(); firstWon = SampleCache::writeCacheWav (first, cacheFile); });
        std::thread secondWriter ([&] { while (! go.load()) std::this_thread::yield(); secondWon = SampleCache::writeCacheWav (second, cacheFile); });
        go = true;
        firstWriter.join();
        secondWriter.join();

        // Two wins would mean that one file replaced the other, no win that nothing was placed.
        // The plain bools can be read here because join() orders the threads' writes before it.
        ASSERT_NE (firstWon, secondWon);

        auto reader = openWav (cacheFile);
        ASSERT_NE (reader, nullptr);
        ASSERT_EQ (reader->lengthInSamples, numFrames);

        juce::AudioBuffer<float> decoded (2, numFrames);
        ASSERT_TRUE (reader->read (&decoded, 0, numFrames, 0, true, true));
        const auto expected = firstWon ? 0.25f : -0.5f; // the winner's audio, whole

        for (int channel = 0; channel < 2; ++channel)
        {
            // When both ends of the range lie within tolerance of the expected value, so do all
            // samples between them.
            const auto range = decoded.findMinMax (channel, 0, numFrames);
            EXPECT_NEAR (range.getStart(), expected, int24Tolerance);
            EXPECT_NEAR (range.getEnd(), expected, int24Tolerance);
        }
    }

    EXPECT_EQ (cacheListing().size(), 10);

    for (const auto& name : cacheListing())
        EXPECT_TRUE (SampleCache::isCacheFileName (name)) << name;
}

#if JUCE_LINUX
TEST_F (SampleCacheWrite, AWriteRemovesWhatAKilledWriterLeftThereAndNothingElse)
{
    // Beside the killed writer's temporary: a dead writer's of a file that is
    // not the cache's and a cache temporary of the form without a process
    // id, written just now; and a writer at work (below).
    const auto cacheName = cacheFileNamed ("kept").getFileName();
    const juce::String kept[] = { cacheName,
                                  "notes.txt",
                                  ".notes.txt.999999999-0123456789abcdef0.tmp",
                                  "." + cacheName + ".0123456789abcdef0.tmp" };

    // The first case would also pass if a write looked only at the temporaries of its own target;
    // the second passes only if the whole folder is swept.
    const struct
    {
        const char* next;
        bool sameFile;
    } cases[] = { { "the next write of the same file", true }, { "the next write of another file", false } };

    int round = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.next);
        ++round;

        // A folder this process has not swept yet: the first write of a run sweeps.
        cacheFolder = folder.getChildFile ("cache " + juce::String (round));
        ASSERT_TRUE (cacheFolder.createDirectory());

        for (const auto& name : kept)
            ASSERT_TRUE (cacheFolder.getChildFile (name).replaceWithText ("x"));

        // Lives until the end of the round, so its writer counts as alive while the next write
        // sweeps.
        const LockedTemporary atWork (cacheFileNamed ("at work"));

        const auto target = cacheFileNamed ("killed " + juce::String (round));
        const auto record = makeRecord (2, 5 * 44100, 44100.0, sineAt);

        // The child writes until it is killed: after its audio it waits for
        // that, so it is killed before its file is placed, wherever it is.
        const auto parent = ::getpid();
        const auto child = ::fork();
        ASSERT_GE (child, 0);

        // The child must leave through _exit or a signal. If it returned from the test it would
        // run TearDown and delete the folder the parent is working in.
        if (child == 0)
        {
            ::prctl (PR_SET_PDEATHSIG, SIGKILL);

            // The signal set above is not sent for a parent that died before prctl() ran. A
            // changed parent id shows that case, in which nobody would be left to kill the child.
            if (::getppid() == parent)
            {
                writeUntilKilled (record, target);
            }

            ::_exit (0);
        }

        const auto childsPrefix = "." + target.getFileName() + ".";
        // Lists the folder anew at each call and gives an empty text as long as the child's
        // temporary does not exist.
        const auto childsTemporary = [&] {
            for (const auto& name : cacheListing())
                if (name.startsWith (childsPrefix))
                    return name;

            return juce::String();
        };

        // Only a hang reaches the limit.
        for (int waited = 0; childsTemporary().isEmpty() && waited < 60000; ++waited)
            juce::Thread::sleep (1);

        ::kill (child, SIGKILL);
        int status = 0;
        // Once the child is reaped its descriptors are closed, so the next write does not meet a
        // file that a dying process still holds.
        ASSERT_EQ (::waitpid (child, &status, 0), child);
        // Death by SIGKILL proves that the child did not end by itself, so its target was not
        // placed.
        ASSERT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == SIGKILL);
        const auto left = childsTemporary();
        ASSERT_TRUE (left.isNotEmpty()) << cacheListing().joinIntoString (" ");

        const auto next = c.sameFile ? target : cacheFileNamed ("next " + juce::String (round));
        EXPECT_TRUE (SampleCache::writeCacheWav (record, next));

        // The child's temporary is absent from this list on purpose: comparing the whole listing
        // shows that it went and that nothing else did.
        auto expected = juce::StringArray (kept, juce::numElementsInArray (kept));
        expected.add (next.getFileName());
        expected.add (atWork.getFile().getFileName());
        expected.sort (false);
        EXPECT_EQ (cacheListing().joinIntoString ("\n"), expected.joinIntoString ("\n"));

        // The file holds 5 * 44100 * 2 * 3 bytes, about 1.3 MB, and the next round has a folder of
        // its own.
        for (const auto& name : cacheListing())
            if (name != cacheName && SampleCache::isCacheFileName (name))
                cacheFolder.getChildFile (name).deleteFile();
    }
}
#endif
} // namespace

// Counts sweeps through the hook over 31 write calls, in a folder that starts without cache files
// and in one with 2000. One listing for each means that the later writes do not get slower as the
// folder fills.
TEST_F (SampleCacheWrite, ACacheFolderIsListedOncePerRunWhateverItHolds)
{
    const auto record = makeRecord (1, 64, 44100.0, sineAt);
    std::map<juce::String, int> listings;
    AtomicFile::onSweep = [&listings] (const juce::File& listed) { ++listings[listed.getFullPathName()]; };

    for (const auto numFiles : { 0, 2000 })
    {
        SCOPED_TRACE (numFiles);
        cacheFolder = folder.getChildFile ("cache of " + juce::String (numFiles));
        ASSERT_TRUE (cacheFolder.createDirectory());

        // Empty files are enough: only their names matter to a sweep.
        for (int i = 0; i < numFiles; ++i)
            ASSERT_TRUE (cacheFileNamed ("held " + juce::String (i)).create());

        const auto dead = "." + cacheFileNamed ("killed").getFileName() + ".999999999-0123456789abcdef0.tmp";
        ASSERT_TRUE (cacheFolder.getChildFile (dead).create());

        // Written, or found there already.
        for (int i = 0; i < 30; ++i)
            EXPECT_TRUE (SampleCache::writeCacheWav (record, cacheFileNamed ("new " + juce::String (i))));

        // A refused write must not list the folder again either, which the count below includes.
        EXPECT_FALSE (SampleCache::writeCacheWav (record, cacheFileNamed ("new 0")));

        EXPECT_EQ (listings[cacheFolder.getFullPathName()], 1);
        EXPECT_FALSE (cacheFolder.getChildFile (dead).exists());
        // 30 or 2030: the refused write adds no file and the dead writer's temporary is gone.
        EXPECT_EQ (cacheListing().size(), numFiles + 30);
    }

    // After the start's sweep of a folder its writes list nothing.
    cacheFolder = folder.getChildFile ("swept at the start");
    ASSERT_TRUE (cacheFolder.createDirectory());
    // Nothing is there to remove, hence 0, but the folder now counts as swept. The single listing
    // checked below is this call's own, not the write's.
    EXPECT_EQ (AtomicFile::removeStaleTemporaries (cacheFolder), 0);
    EXPECT_TRUE (SampleCache::writeCacheWav (record, cacheFileNamed ("after the start")));
    EXPECT_EQ (listings[cacheFolder.getFullPathName()], 1);

    // Cleared while listings still exists, because the hook refers to it.
    AtomicFile::onSweep = nullptr;
}

#if JUCE_LINUX
namespace
{
bool writeText (const char* path, const std::string& text)
{
    // Without O_CREAT: the files written here are entries of /proc that must exist already.
    const auto fd = ::open (path, O_WRONLY | O_CLOEXEC);

    if (fd < 0)
        return false;

    // The text has to go out in one call, since the kernel accepts only a single write to an id
    // map. A partial write therefore counts as failure and is not continued.
    const auto written = ::write (fd, text.data(), text.size());
    ::close (fd);
    return written == (ssize_t) text.size();
}

/** Puts the children this process makes from now on into a PID namespace of
    their own, the first of them as its PID 1 (unshare --pid --fork). Without
    the privilege for that, as root of a user namespace of its own (unshare
    --user --map-root-user). Only for a process of one thread.
*/
bool childrenInNewPidNamespace()
{
    // The calling process stays in its old PID namespace; only children forked later enter the new
    // one.
    if (::unshare (CLONE_NEWPID) == 0)
        return true;

    // Read before the call below: in a new user namespace without a map, getuid() and getgid() no
    // longer return the ids needed for the maps.
    const auto uid = std::to_string (::getuid());
    const auto gid = std::to_string (::getgid());

    // The order matters: without privilege the kernel refuses gid_map until setgroups is denied,
    // and && stops at the first failure. A map line is the id inside, the id outside and a length,
    // so user 1000 writes "0 1000 1" and is root inside.
    return ::unshare (CLONE_NEWUSER | CLONE_NEWPID) == 0 && writeText ("/proc/self/setgroups", "deny")
        && writeText ("/proc/self/uid_map", "0 " + uid + " 1") && writeText ("/proc/self/gid_map", "0 " + gid + " 1");
}

/** A cache writer that is PID 1 of a PID namespace of its own, as a
    container's entry point is, writing target until it is killed: after its
    audio it waits for that, so its file is never placed. A go-between in
    this process's namespace makes the namespace and reaps the writer.
*/
class WriterInOwnPidNamespace
{
public:
    // Forks the go-between, which enters the namespace step and forks the writer. The writer and
    // the go-between each send one process id through the pipe, and this process reads until the
    // pipe closes. If a step fails, an id stays -1 and started() is false.
    WriterInOwnPidNamespace (const LoadedSample& record, const juce::File& target)
    {
        int fds[2];

        if (::pipe2 (fds, O_CLOEXEC) != 0)
            return;

        const auto parent = ::getpid();
        goBetween = ::fork();

        if (goBetween == 0)
        {
            ::close (fds[0]);
            ::prctl (PR_SET_PDEATHSIG, SIGKILL);

            if (::getppid() != parent || ! childrenInNewPidNamespace())
                ::_exit (0); // tells nothing: no namespace

            // The first child after the step above becomes PID 1 of the new namespace.
            const auto child = ::fork();

            if (child == 0)
            {
                ::prctl (PR_SET_PDEATHSIG, SIGKILL);
                // In here getpid() gives 1. The pipe is closed right after, because the writer
                // then runs until it is killed: with its end open, the constructor would wait for
                // the end of the pipe without limit.
                tell (fds[1], Message::writerInside, (int) ::getpid());
                ::close (fds[1]);

                writeUntilKilled (record, target);
                ::_exit (0);
            }

            // fork() returned the writer's id as seen from outside, the one this test's process
            // needs for the kill. A failed fork sends -1, so started() stays false.
            tell (fds[1], Message::writerOutside, (int) child);
            ::close (fds[1]);
            int status = 0;
            ::waitpid (child, &status, 0);
            ::_exit (0);
        }

        ::close (fds[1]);

        // Both messages, or the end of the pipe when the namespace could not be made.
        for (Message message; goBetween > 0 && ::read (fds[0], &message, sizeof (message)) == (ssize_t) sizeof (message);)
            (message.kind == Message::writerInside ? idInside : writer) = message.processId;

        ::close (fds[0]);
    }

    // Also runs when a failed ASSERT leaves the test early. After an explicit kill() the ids are
    // -1 and it does nothing.
    ~WriterInOwnPidNamespace() { kill(); }

    /** Whether the writer runs in a namespace of its own. */
    bool started() const { return writer > 0 && idInside > 0; }

    /** The writer's process id in its own namespace. */
    int processIdInside() const { return idInside; }

    /** Kills the writer and waits until it is reaped, its descriptors closed. */
    void kill()
    {
        // The check is vital: kill() with -1 would signal every process this user may signal.
        if (writer > 0)
            ::kill (writer, SIGKILL);

        // The go-between exits only after it has reaped the writer, so waiting for it covers both.
        if (goBetween > 0)
            ::waitpid (goBetween, nullptr, 0);

        // The system may give these ids to other processes later, so a second call must not use
        // them.
        writer = goBetween = -1;
    }

private:
    // Sent as raw bytes, which works because both ends are forks of the same program and share its
    // layout.
    struct Message
    {
        enum Kind
        {
            writerInside,
            writerOutside
        } kind;
        int processId;
    };

    static void tell (int fd, Message::Kind kind, int processId)
    {
        const Message message { kind, processId };
        // A message this small goes into a pipe in one piece, so the two senders cannot mix their
        // bytes. A lost message shows as an id that stays -1.
        juce::ignoreUnused (::write (fd, &message, sizeof (message)));
    }

    pid_t goBetween = -1;
    pid_t writer = -1;
    int idInside = -1;
};
} // namespace

// Each writer has process id 1 in its own namespace, so an id stored in a temporary's name could
// not tell a dead writer from a live one. This process must not sweep the whole folder inside the
// loop: a forked writer inherits the memory of swept folders and would skip the first sweep that
// the test relies on.
TEST_F (SampleCacheWrite, WritersKilledAsPidOneOfTheirNamespaceLeaveNothingToTheNextStart)
{
    constexpr int numStarts = 6;
    const auto record = makeRecord (2, 5 * 44100, 44100.0, sineAt);
    juce::String left; // by the start before

    for (int start = 0; start < numStarts; ++start)
    {
        SCOPED_TRACE (start);
        const auto target = cacheFileNamed ("namespace " + juce::String (start));
        // Made anew in each start, and its destructor kills the writer if an ASSERT ends the test.
        WriterInOwnPidNamespace writer (record, target);

        if (! writer.started())
            GTEST_SKIP() << "no PID namespace can be made here";

        ASSERT_EQ (writer.processIdInside(), 1);

        const auto prefix = "." + target.getFileName() + ".";
        const auto writersTemporary = [&] {
            for (const auto& name : cacheListing())
                if (name.startsWith (prefix))
                    return name;

            return juce::String();
        };

        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return writersTemporary().isNotEmpty(); }))
            << "the writer's temporary never came";
        // The name is fetched again because the wait only reports that there is one; the writer
        // does not finish, so the file stays.
        const auto temporary = writersTemporary();
        ASSERT_TRUE (temporary.isNotEmpty());

        // At work in its own namespace, whatever its process id means here.
        // (Its own sibling sweep: the folder's would take the earlier ones.)
        EXPECT_EQ (AtomicFile::removeStaleSiblings (target), 0);
        EXPECT_TRUE (cacheFolder.getChildFile (temporary).existsAsFile()) << "a live writer's temporary was swept";

        // Its first write swept what the start before left.
        if (left.isNotEmpty())
        {
            // Nothing but the writer's own temporary was waited for, so this relies on the sweep
            // coming before that file is created.
            EXPECT_FALSE (cacheFolder.getChildFile (left).exists()) << left;
        }

        writer.kill();
        ASSERT_TRUE (cacheFolder.getChildFile (temporary).existsAsFile());
        // SIGKILL leaves no chance to clean up, so the file passes to the next start. Starts 1 to
        // 5 each remove their predecessor's file, which leaves that of start 5 as the one file
        // counted after the loop.
        left = temporary;
    }

    // The next start's sweep, as Context makes it: the last one's too.
    EXPECT_EQ (AtomicFile::removeStaleTemporaries (cacheFolder), 1);
    EXPECT_TRUE (cacheListing().isEmpty()) << cacheListing().joinIntoString (" ");
}
#endif
