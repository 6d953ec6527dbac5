// Over 800 lines: the database's suites (format, ranges, save, lookup, folders,
// context) share the builder of hand-made database files below.
#include "model/AppSettings.h"
#include "model/Context.h"
#include "model/SampleInfoCache.h"
#include "engine/samples/FileNameVocabulary.h"
#include "support/FileHelpers.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#if ! JUCE_WINDOWS
 #include <sys/resource.h>
#endif

namespace
{
using testSupport::ScopedTempFolder;
using Bytes = std::vector<juce::uint8>;

/** Builds database files by hand, field by field, as the file layout lists them. */
struct FileBytes
{
    // Each builder method appends here and returns the builder itself, so the order of a chain of
    // calls is the order of the bytes in the file.
    Bytes bytes;

    // Takes ints so that byte lists can be written without casts. Each value is cut to its low
    // eight bits, so callers keep to 0 to 255; record's waveform reaches 128 at most.
    FileBytes& raw (const std::vector<int>& values)
    {
        for (auto v : values)
            bytes.push_back ((juce::uint8) v);
        return *this;
    }

    FileBytes& u32 (juce::uint32 v)
    {
        // Least significant byte first: 1000, which is 0x3e8, becomes e8 03 00 00. The last shift
        // needs no mask, since v is unsigned and eight bits remain.
        return raw ({ (int) (v & 0xff), (int) ((v >> 8) & 0xff), (int) ((v >> 16) & 0xff), (int) (v >> 24) });
    }

    FileBytes& u64 (juce::uint64 v)
    {
        // The low half goes first, so that all eight bytes run from least to most significant:
        // 0x0102030405060708 is stored as 08 07 06 05 04 03 02 01.
        return u32 ((juce::uint32) v).u32 ((juce::uint32) (v >> 32));
    }

    // Appends the characters without a length, for tests that write a length field that disagrees
    // with the text. Zero bytes inside the string are kept, because the copy goes by the string's
    // size.
    FileBytes& chars (const std::string& text)
    {
        bytes.insert (bytes.end(), text.begin(), text.end());
        return *this;
    }

    /** A length field and the text's bytes. */
    FileBytes& text (const std::string& t) { return u32 ((juce::uint32) t.size()).chars (t); }

    // The count is written as given and not compared with the records appended later. Tests use
    // this to announce more records than the file holds.
    FileBytes& header (juce::uint32 count, juce::uint32 version = 1)
    {
        return raw ({ 0x42, 0x44, 0x56, 0x4b }).u32 (version).u32 (count);
    }

    /** A record with every field set; waveform byte i is i + 1. */
    FileBytes& record (const std::string& path, const std::string& key, const std::string& name,
                       const std::string& error, int bpm = 120, int category = 5)
    {
        // The field order here is the file format itself, and the fixed values must match
        // recordData below; changing one without the other makes the comparisons fail. The
        // modification time, 1000, is not part of recordData, so tests check it on the entry.
        text (path).u64 (1000).raw ({ 1 }).u32 (10).u32 (20).u32 ((juce::uint32) bpm).text (key);
        u32 (2).raw ({ 0 }).u64 (0x3ff8000000000000ull).text (name).u32 ((juce::uint32) category); // 1.5 s

        for (int i = 0; i < 128; ++i)
            raw ({ i + 1 });

        // The error flag is set even when the error text is empty, as recordData does too.
        return raw ({ 1 }).text (error);
    }

    // The size so far doubles as the offset of the next field, which the cut-file test uses to
    // note where each record ends.
    size_t size() const { return bytes.size(); }
};

/** What FileBytes::record describes, written by hand. */
MediaExplorerFileData recordData (const juce::String& key, const juce::String& name, const juce::String& error,
                                  int bpm = 120, int category = 5)
{
    // Starts from the defaults and then sets every field that the hand-built record stores, so a
    // comparison does not lean on the default values.
    MediaExplorerFileData d;
    d.parsed = true;
    d.icon = 10;
    d.color = 20;
    d.bpm = bpm;
    d.key = key;
    d.group = 2;
    d.isLoop = false;
    d.duration = 1.5;
    d.name = name;
    d.category = category;
    d.hasError = true;
    d.errorText = error;

    for (int i = 0; i < 128; ++i)
        d.waveform[(size_t) i] = (juce::uint8) (i + 1);

    return d;
}

// The count may be smaller than the vector, which writes a file cut off at that byte. A failed
// assertion leaves this helper but not the calling test, which then goes on and fails at its own
// checks.
void writeBytes (const juce::File& file, const Bytes& bytes, size_t count)
{
    ASSERT_TRUE (file.replaceWithData (bytes.data(), count));
}

// Returns a value, so it has to use EXPECT: googletest's fatal assertions work in void functions
// only. If the file cannot be read, the failure is recorded and the comparison in the caller
// follows.
Bytes readBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    EXPECT_TRUE (file.loadFileAsData (block));
    const auto* data = static_cast<const juce::uint8*> (block.getData());
    return Bytes (data, data + block.getSize());
}

/** Polls condition until it holds or thirty seconds pass (a hang limit only); whether it held. */
template <typename Condition>
bool waitUntil (Condition condition)
{
    // The steady clock is not moved by changes to the system time, so the limit stays thirty
    // seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);

    // The condition is tested before the deadline, so one that already holds returns true at once,
    // and one that comes true late still counts if it is seen first.
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;

        std::this_thread::yield();
    }

    return true;
}

/** The threads of this process. */
int threadCount()
{
    // Linux keeps one directory per thread of the calling process here, so counting directories
    // counts threads, the calling one included.
    return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
}

/** A database whose file lives in a fresh folder. */
class SampleInfoCacheFile : public ::testing::Test
{
protected:
    // Members are built in this order, and the file path below needs the folder to exist as an
    // object first. The cache comes last, so it is destroyed first, before the folder it saved
    // into.
    ScopedTempFolder temp { "SampleInfoCacheTest" };
    // Just the path: nothing is created here, so a test that wants an existing database writes it
    // first.
    const juce::File file = temp.folder.getChildFile ("mediadb.bin");
    SampleInfoCache cache;

    // Takes the cache as an argument because many tests look into a second cache that has just
    // been loaded. A missing path records a failure and returns a default entry, so the checks
    // that follow still run.
    SampleInfoCache::Entry entryOf (const SampleInfoCache& c, const juce::String& path)
    {
        SampleInfoCache::Entry e;
        EXPECT_TRUE (c.get (path, e)) << path;
        return e;
    }
};

using SampleInfoCacheFormat = SampleInfoCacheFile;
using SampleInfoCacheSave = SampleInfoCacheFile;
using SampleInfoCacheLookup = SampleInfoCacheFile;

// The record and folder of the hand-written fixture below.
const Bytes tabledFile {
    0x42, 0x44, 0x56, 0x4b,                          // magic
    0x01, 0x00, 0x00, 0x00,                          // version 1
    0x01, 0x00, 0x00, 0x00,                          // one record
    0x08, 0x00, 0x00, 0x00, '/', 's', '/', 'k', '.', 'w', 'a', 'v',
    0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, // lastModified 0x0102030405060708
    0x01,                                            // parsed
    0x2a, 0x00, 0x00, 0x00,                          // icon 42
    0xff, 0xff, 0xff, 0xff,                          // color -1
    0x80, 0x00, 0x00, 0x00,                          // bpm 128
    0x02, 0x00, 0x00, 0x00, 'A', 'm',                // key
    0x03, 0x00, 0x00, 0x00,                          // group 3
    0x00,                                            // one-shot
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x40, // duration 2.5
    0x04, 0x00, 0x00, 0x00, 'K', 'i', 'c', 'k',      // name
    0x07, 0x00, 0x00, 0x00,                          // category 7
    0xf3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x1a,
    0x01,                                            // hasError
    0x00, 0x00, 0x00, 0x00,                          // no error text
    0x01, 0x00, 0x00, 0x00,                          // one folder
    0x02, 0x00, 0x00, 0x00, '/', 's'
};

// The record in tabledFile as the writer gets it, with the colour still -1. The waveform bytes
// between the first and the last stay 0, and the error text stays empty although the error flag is
// set.
MediaExplorerFileData tabledRecord()
{
    MediaExplorerFileData d;
    d.parsed = true;
    d.icon = 42;
    d.color = -1;
    d.bpm = 128;
    d.key = "Am";
    d.group = 3;
    d.isLoop = false;
    d.duration = 2.5;
    d.name = "Kick";
    d.category = 7;
    d.waveform[0] = 0xf3;
    d.waveform[127] = 0x1a;
    d.hasError = true;
    return d;
}

//==============================================================================
TEST (SampleInfoCacheState, StartsEmptyAndClean)
{
    // A local cache rather than the fixture, since nothing here touches the disk.
    SampleInfoCache cache;

    EXPECT_TRUE (cache.entries.empty());
    EXPECT_TRUE (cache.scannedFolders.empty());
    EXPECT_EQ (cache.databaseFile, juce::File());
    EXPECT_FALSE (cache.isDirty());

    // These defaults matter beyond new records: the reader falls back to them for an icon, colour
    // or group outside its range, and the range test below spells them out as 17, 17 and 1.
    const MediaExplorerFileData record;
    EXPECT_FALSE (record.parsed);
    EXPECT_EQ (record.icon, 17);
    EXPECT_EQ (record.color, 17);
    EXPECT_EQ (record.group, 1);
    EXPECT_TRUE (record.isLoop);
    EXPECT_EQ (record.waveform[0], 0);
    EXPECT_EQ (record.waveform[127], 0);
}

/** tabledRecord as the reader leaves it: the colour -1 lies outside the
    palette and reads as the default.
*/
MediaExplorerFileData tabledRecordAsLoaded()
{
    auto d = tabledRecord();
    // Taken from a default record rather than written as 17, so that it follows the default if
    // that changes.
    d.color = MediaExplorerFileData().color;
    return d;
}

//==============================================================================
TEST_F (SampleInfoCacheFormat, SaveWritesTheTabledBytes)
{
    // The terms follow the layout: header, path, time, parsed flag, three numbers, key, group,
    // loop flag, duration, name, category, waveform, error flag, error text, folder count, folder.
    // They add up to 219 and catch a miscounted zero in the hand-typed waveform before it shows up
    // as a confusing byte difference.
    ASSERT_EQ (tabledFile.size(), 12u + 12u + 8u + 1u + 12u + 6u + 4u + 1u + 8u + 8u + 4u + 128u + 1u + 4u + 4u + 6u);

    cache.databaseFile = file;
    // Put into the map directly, because store takes the modification time from the file on disk
    // and would give 0 for a path that does not exist.
    cache.entries["/s/k.wav"] = { tabledRecord(), 0x0102030405060708 };
    cache.scannedFolders.insert ("/s");
    // Changing the members directly does not mark the database, and save writes nothing for an
    // unmarked one, so the mark is set by hand.
    cache.dirty = true;

    ASSERT_TRUE (cache.save());

    // The colour -1 arrives in the file unchanged: numbers are brought into range when they are
    // read, not when they are written.
    EXPECT_EQ (readBytes (file), tabledFile);
    EXPECT_FALSE (cache.isDirty());
    EXPECT_EQ (testSupport::namesIn (temp.folder), juce::StringArray ("mediadb.bin")); // no temporary left
}

TEST_F (SampleInfoCacheFormat, LoadReadsTheTabledBytes)
{
    writeBytes (file, tabledFile, tabledFile.size());
    // An entry, a folder and the dirty mark are set beforehand to show what a load does to each:
    // the entry goes, the folder stays and the mark is cleared.
    cache.entries["/before.wav"] = {};
    cache.scannedFolders.insert ("/kept");
    cache.dirty = true;

    cache.load (file);

    EXPECT_EQ (cache.databaseFile, file);
    EXPECT_FALSE (cache.isDirty());
    ASSERT_EQ (cache.entries.size(), 1u); // the records read replace the old ones
    const auto entry = entryOf (cache, "/s/k.wav");
    EXPECT_EQ (entry.lastModified, 0x0102030405060708);
    EXPECT_EQ (entry.data, tabledRecordAsLoaded());
    EXPECT_TRUE (cache.isFolderScanned ("/s"));
    EXPECT_TRUE (cache.isFolderScanned ("/kept")); // folders are added to
}

TEST_F (SampleInfoCacheFormat, RoundTripKeepsEveryField)
{
    auto full = tabledRecord();
    // Mixes characters of one, two and three UTF-8 bytes, so a length counted in characters
    // instead of bytes would shift every field after the name.
    full.name = juce::String (juce::CharPointer_UTF8 ("Bäss \xe2\x99\xaa \xe9\x9f\xb3"));
    full.errorText = "Could not read the file";
    // A third has no exact binary value, so going through a float or a decimal text would change
    // its last bits and fail the comparison.
    full.duration = 1.0 / 3.0;
    // Replaces the -1 of tabledRecord, which would not survive loading; 52 is the highest colour
    // the reader accepts.
    full.color = 52;
    full.bpm = 2147483647;
    full.category = SampleInfoCache::maxCategory;

    // Runs from 255 down to 128: every byte differs, so a shifted or repeated one shows, and all
    // have the top bit set, so a mix-up of signed and unsigned shows too.
    for (size_t i = 0; i < full.waveform.size(); ++i)
        full.waveform[i] = (juce::uint8) (255 - i);

    // The path holds characters of two, three and four bytes, the four-byte one needing a
    // surrogate pair in UTF-16.
    const juce::String nonAscii (juce::CharPointer_UTF8 ("/M\xc3\xbcsik/\xe9\x9f\xb3 \xf0\x9f\x8e\xb5.wav"));

    cache.databaseFile = file;
    // A negative time checks that all 64 bits are kept and read back as signed.
    cache.entries[nonAscii] = { full, -12345 };
    cache.entries["/plain.wav"] = { MediaExplorerFileData(), 0 };
    cache.entries["/s/k.wav"] = { tabledRecord(), 1700000000000 };
    cache.scannedFolders = { "/s", juce::String (juce::CharPointer_UTF8 ("/M\xc3\xbcsik")) };
    cache.dirty = true;
    ASSERT_TRUE (cache.save());

    SampleInfoCache loaded;
    // Set so that the check after the load shows the mark being cleared rather than never having
    // been set.
    loaded.dirty = true;
    loaded.load (file);

    EXPECT_FALSE (loaded.isDirty());
    ASSERT_EQ (loaded.entries.size(), 3u);
    EXPECT_EQ (entryOf (loaded, nonAscii).data, full);
    EXPECT_EQ (entryOf (loaded, nonAscii).lastModified, -12345);
    EXPECT_EQ (entryOf (loaded, "/plain.wav").data, MediaExplorerFileData());
    EXPECT_EQ (entryOf (loaded, "/s/k.wav").data, tabledRecordAsLoaded());
    EXPECT_EQ (entryOf (loaded, "/s/k.wav").lastModified, 1700000000000);
    EXPECT_EQ (loaded.scannedFolders, cache.scannedFolders);
}

TEST_F (SampleInfoCacheFormat, LoadedNumbersAreBroughtIntoTheirRanges)
{
    // The numbers of one record; the texts, flags and waveform are those of recordData.
    struct Numbers
    {
        // Signed, so that values such as -1 can be listed plainly; they are cast to unsigned when
        // written, which keeps the same 32 bits.
        juce::int32 icon, color, bpm, group, category;
        // The duration is kept as its bit pattern, because a NaN's exact bits, above all those of
        // a signalling NaN, may change when it is passed around as a double.
        juce::uint64 durationBits;
    };

    // Copying the bytes gives the double's own bits; a cast would convert the number instead,
    // turning 1.5 into 1.
    const auto bitsOf = [] (double d) {
        juce::uint64 bits = 0;
        std::memcpy (&bits, &d, sizeof (bits));
        return bits;
    };

    const auto inf = std::numeric_limits<double>::infinity();
    const auto intMax = std::numeric_limits<juce::int32>::max();
    const auto intMin = std::numeric_limits<juce::int32>::min();

    struct Case
    {
        const char* what;
        // What is written to the file, and what the reader is expected to make of it.
        Numbers stored, loaded;
    };

    // The first two cases pin the ranges: icon 0 to 325, colour 0 to 52, bpm from 0, group 1 to 8,
    // category 0 to 106 and duration 0 to 1.0e9. A value outside is replaced by a fixed one, not
    // moved to the nearest limit: icon 326 becomes 17, not 325, and group 9 becomes 1, not 8. The
    // duration "just above" exceeds 1.0e9 by about a millionth of a second, which a double can
    // still tell apart.
    const std::vector<Case> cases {
        { "lowest in range", { 0, 0, 0, 1, 0, bitsOf (0.0) }, { 0, 0, 0, 1, 0, bitsOf (0.0) } },
        { "highest in range", { 325, 52, intMax, 8, 106, bitsOf (1.0e9) }, { 325, 52, intMax, 8, 106, bitsOf (1.0e9) } },
        { "a third of a second", { 17, 17, 120, 3, 5, bitsOf (1.0 / 3.0) }, { 17, 17, 120, 3, 5, bitsOf (1.0 / 3.0) } },
        { "just below", { -1, -1, -1, 0, -1, bitsOf (-0.001) }, { 17, 17, 0, 1, 0, bitsOf (0.0) } },
        { "just above", { 326, 53, intMax, 9, 107, bitsOf (1.0e9 * (1.0 + 1.0e-15)) }, { 17, 17, intMax, 1, 0, bitsOf (0.0) } },
        { "the extremes", { intMin, intMax, intMin, intMin, intMax, bitsOf (-inf) }, { 17, 17, 0, 1, 0, bitsOf (0.0) } },
        { "infinite", { 7, 7, 7, 7, 7, bitsOf (inf) }, { 7, 7, 7, 7, 7, bitsOf (0.0) } },
        { "huge", { 7, 7, 7, 7, 7, bitsOf (1.0e300) }, { 7, 7, 7, 7, 7, bitsOf (0.0) } },
        { "1e20 seconds", { 7, 7, 7, 7, 7, bitsOf (1.0e20) }, { 7, 7, 7, 7, 7, bitsOf (0.0) } },
        { "quiet NaN", { 7, 7, 7, 7, 7, 0x7ff8000000000000ull }, { 7, 7, 7, 7, 7, bitsOf (0.0) } },
        { "signalling NaN", { 7, 7, 7, 7, 7, 0x7ff0000000000001ull }, { 7, 7, 7, 7, 7, bitsOf (0.0) } },
        { "negative NaN", { 7, 7, 7, 7, 7, 0xfff8000000000000ull }, { 7, 7, 7, 7, 7, bitsOf (0.0) } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto& n = c.stored;

        FileBytes f;
        // Built field by field because FileBytes::record fixes the icon, colour, group and
        // duration, which vary here. The order must stay the same as in record.
        f.header (1).text ("/n.wav").u64 (1000).raw ({ 1 }).u32 ((juce::uint32) n.icon).u32 ((juce::uint32) n.color);
        f.u32 ((juce::uint32) n.bpm).text ("Am").u32 ((juce::uint32) n.group).raw ({ 0 }).u64 (n.durationBits);
        f.text ("Name").u32 ((juce::uint32) n.category);

        for (int i = 0; i < 128; ++i)
            f.raw ({ i + 1 });

        // The closing zero is the folder count, so the file is complete and the numbers are all
        // that is unusual about it.
        f.raw ({ 1 }).text ("Error").u32 (0);
        writeBytes (file, f.bytes, f.size());

        SampleInfoCache db;
        db.load (file);

        // The bpm and category go in as arguments; the other numbers are then overwritten, so any
        // difference left comes from a text, a flag or the waveform.
        auto expected = recordData ("Am", "Name", "Error", c.loaded.bpm, c.loaded.category);
        expected.icon = c.loaded.icon;
        expected.color = c.loaded.color;
        expected.group = c.loaded.group;
        std::memcpy (&expected.duration, &c.loaded.durationBits, sizeof (expected.duration));

        const auto loaded = entryOf (db, "/n.wav").data;
        EXPECT_EQ (loaded, expected);
        // Checked on its own, so that a NaN or an infinity is reported as such, however the
        // records compare their durations.
        EXPECT_TRUE (std::isfinite (loaded.duration));
        EXPECT_EQ (entryOf (db, "/n.wav").lastModified, 1000);
    }

    // The category limit is the file-name analysis's last code.
    static_assert (SampleInfoCache::maxCategory == FileNameVocabulary::numCategories - 1);
}

TEST_F (SampleInfoCacheFormat, HeaderDecidesWhatIsRead)
{
    struct Case
    {
        const char* what;
        std::vector<int> magic;
        juce::uint32 version, count;
        // Whether the records are read at all. It also decides the expected dirty mark.
        bool accepted;
    };

    const Case cases[] = {
        { "version 0 reads like 1", { 0x42, 0x44, 0x56, 0x4b }, 0, 1, true },
        { "version 1", { 0x42, 0x44, 0x56, 0x4b }, 1, 1, true },
        { "version 2 is newer", { 0x42, 0x44, 0x56, 0x4b }, 2, 1, false },
        { "version -1 counts as unsigned", { 0x42, 0x44, 0x56, 0x4b }, 0xffffffff, 1, false },
        { "magic in the wrong byte order", { 0x4b, 0x56, 0x44, 0x42 }, 1, 1, false },
        { "record count over 10,000,000", { 0x42, 0x44, 0x56, 0x4b }, 1, 10000001, false },
        { "record count of 10,000,000 reads what is there", { 0x42, 0x44, 0x56, 0x4b }, 1, 10000000, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        FileBytes f;
        // One whole record is present whatever the header says, so an empty result means that the
        // header was refused, not that there was nothing to read.
        f.raw (c.magic).u32 (c.version).u32 (c.count).record ("/a.wav", "C", "A", "");

        // With a count of 10,000,000 the reader takes the bytes after the first record for a
        // second one: the folder count 1 would pass for a path of one byte and add an entry. So
        // that case ends after its record.
        if (c.count == 1)
            f.u32 (1).text ("/f");

        writeBytes (file, f.bytes, f.size());

        SampleInfoCache db;
        // An old entry and the dirty mark, to see that a refused header empties the records all
        // the same but leaves the database marked as changed.
        db.entries["/old.wav"] = {};
        db.dirty = true;
        db.load (file);

        EXPECT_EQ (db.entries.count ("/old.wav"), 0u); // emptied in every case
        EXPECT_EQ (db.entries.size(), c.accepted ? 1u : 0u);
        EXPECT_EQ (db.isDirty(), ! c.accepted);

        if (c.accepted)
        {
            EXPECT_EQ (entryOf (db, "/a.wav").data, recordData ("C", "A", ""));
            EXPECT_EQ (db.isFolderScanned ("/f"), c.count == 1); // a bigger count ends at the file's end
        }
    }
}

TEST_F (SampleInfoCacheFormat, MissingFileChangesNothingButTheFileName)
{
    cache.entries["/old.wav"] = {};
    cache.dirty = true;

    // A missing file is unlike a refused one: it keeps the entries and the mark, and just
    // remembers the path, so that a later save can create the file there.
    cache.load (file);

    EXPECT_EQ (cache.databaseFile, file);
    EXPECT_EQ (cache.entries.size(), 1u);
    EXPECT_TRUE (cache.isDirty());
}

TEST_F (SampleInfoCacheFormat, CutFileKeepsWhatPrecedesTheCut)
{
    FileBytes f;
    f.header (2).record ("/one.wav", "Am", "One", "bad header");
    // The offsets of this file: the first record ends at 218 and the second at 415, and the folder
    // list fills the rest up to 430.
    const auto firstEnd = f.size();
    f.record ("/two.wav", "F#m", "Two", "", 90, 3);
    const auto secondEnd = f.size();
    f.u32 (1).text ("/folder");

    // Header 12, length field 4, path 8, so 24. From that byte on a record is kept, with whatever
    // fields could be read; before it there is no path to file it under.
    const auto firstPathEnd = 12u + 4u + 8u;
    const auto secondPathEnd = firstEnd + 4u + 8u;
    // After the path come the time, the parsed flag, icon, colour and bpm, 21 bytes in all, which
    // makes 251. A cut there falls between two fields, so what was read and what was not is clear.
    const auto secondBpmEnd = secondPathEnd + 8u + 1u + 4u + 4u + 4u;

    // Tries every length from the empty file to one byte short of the whole; the complete file is
    // loaded after the loop.
    for (size_t cut = 0; cut < f.size(); ++cut)
    {
        SCOPED_TRACE ("cut at " + std::to_string (cut));
        writeBytes (file, f.bytes, cut);

        SampleInfoCache db;
        db.dirty = true;
        db.load (file);

        // A file with its magic but without a full version or count still counts as read, just
        // with no records, so the mark is cleared from four bytes on.
        EXPECT_EQ (db.isDirty(), cut < 4); // only a missing magic leaves it
        EXPECT_EQ (db.entries.size(), (cut >= firstPathEnd ? 1u : 0u) + (cut >= secondPathEnd ? 1u : 0u));
        // Holds even for the longest cut, where the folder's text lacks its last byte: a partly
        // read folder is dropped, unlike a partly read record.
        EXPECT_TRUE (db.scannedFolders.empty());

        // Between the end of the path and the end of the record only the number of entries is
        // checked; the full content can be expected from here on.
        if (cut >= firstEnd)
        {
            EXPECT_EQ (entryOf (db, "/one.wav").data, recordData ("Am", "One", "bad header"));
        }

        if (cut >= secondEnd)
        {
            EXPECT_EQ (entryOf (db, "/two.wav").data, recordData ("F#m", "Two", "", 90, 3));
        }

        if (cut == secondBpmEnd)
        {
            // The fields that could be read; the rest 0, false or empty.
            MediaExplorerFileData expected;
            expected.parsed = true;
            expected.icon = 10;
            expected.color = 20;
            expected.bpm = 90;
            expected.group = 1; // read as 0, outside the groups: the default
            // Has to be set, since a default record is a loop while a byte that is not there reads
            // as false.
            expected.isLoop = false;
            const auto e = entryOf (db, "/two.wav");
            EXPECT_EQ (e.data, expected);
            EXPECT_EQ (e.lastModified, 1000);
        }
    }

    // The same bytes uncut give both records and the folder, which shows that the losses above
    // came from the cut alone.
    writeBytes (file, f.bytes, f.size());
    cache.load (file);
    EXPECT_EQ (cache.entries.size(), 2u);
    EXPECT_TRUE (cache.isFolderScanned ("/folder"));
}

TEST_F (SampleInfoCacheFormat, OverLimitTextIsSkippedByItsLength)
{
    struct Case
    {
        const char* what;
        std::string key, name, error;
        // The texts after loading; an empty pair of braces means that the text was over its limit
        // and reads as empty.
        juce::String expectedKey, expectedName, expectedError;
    };

    // One byte over the limit and exactly at it: a key may have 255 bytes, a name or an error text
    // 4095.
    const auto longKey = std::string (256, 'k');
    const auto longText = std::string (4096, 't');
    const auto longestKey = std::string (255, 'k');
    const auto longestText = std::string (4095, 't');

    const Case cases[] = {
        { "key of 256 bytes", longKey, "N", "E", {}, "N", "E" },
        { "name of 4096 bytes", "K", longText, "E", "K", {}, "E" },
        { "error of 4096 bytes", "K", "N", longText, "K", "N", {} },
        { "every text at its limit", longestKey, longestText, longestText, longestKey, longestText, longestText },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        FileBytes f;
        // The second record checks the reader's position. Had an over-long text been dropped
        // without passing over its bytes, the next field would start inside the text and this
        // record would come out wrong.
        f.header (2).record ("/first.wav", c.key, c.name, c.error).record ("/next.wav", "G", "Next", "", 99, 4);
        f.u32 (1).text ("/f");
        writeBytes (file, f.bytes, f.size());

        SampleInfoCache db;
        db.load (file);

        ASSERT_EQ (db.entries.size(), 2u);
        EXPECT_EQ (entryOf (db, "/first.wav").data, recordData (c.expectedKey, c.expectedName, c.expectedError));
        EXPECT_EQ (entryOf (db, "/next.wav").data, recordData ("G", "Next", "", 99, 4));
        EXPECT_TRUE (db.isFolderScanned ("/f"));
    }
}

TEST_F (SampleInfoCacheFormat, BadPathLengthStopsTheRecords)
{
    // No path at all, one byte more than the 32768 allowed, and the largest value the field can
    // hold.
    for (const juce::uint32 length : { 0u, 32769u, 0xffffffffu })
    {
        SCOPED_TRACE (std::to_string (length));
        FileBytes f;
        // The good record and the folder behind the bad length are lost on purpose: a path length
        // that cannot be right says nothing about where the next field begins. Other over-long
        // texts are skipped instead.
        f.header (3).record ("/a.wav", "", "", "").u32 (length).chars ("/b.wav").record ("/c.wav", "", "", "");
        f.u32 (1).text ("/f");
        writeBytes (file, f.bytes, f.size());

        SampleInfoCache db;
        db.load (file);

        EXPECT_EQ (db.entries.size(), 1u);
        EXPECT_EQ (entryOf (db, "/a.wav").data, recordData ("", "", ""));
        EXPECT_TRUE (db.scannedFolders.empty());
        // Stopping early still counts as a completed load, so the mark stays clear.
        EXPECT_FALSE (db.isDirty());
    }
}

TEST_F (SampleInfoCacheFormat, RecordsWithForeignBytesAreRefused)
{
    // Every text is checked: a record is kept only when all of its texts are
    // UTF-8 in the one way of writing each character.
    const struct
    {
        const char* what;
        // The texts are std::string because two cases hold a zero byte, given with explicit
        // lengths of 11 and 3; as a plain C string they would end before it.
        std::string path, key, name, error;
    } refused[] = {
        { "a zero byte in the path", std::string ("/z.wav\0junk", 11), "", "", "" },
        { "a byte that starts nothing", "/x\xff.wav", "", "", "" },
        { "a sequence cut short", "/x\xc3.wav", "", "", "" },
        { "an over-long slash", "/x\xc0\xaf.wav", "", "", "" },
        { "an over-long letter", "/x\xc1\x81.wav", "", "", "" },
        { "an over-long three-byte form", "/x\xe0\x80\xaf.wav", "", "", "" },
        { "an over-long four-byte form", "/x\xf0\x80\x80\xaf.wav", "", "", "" },
        { "a surrogate", "/x\xed\xa0\x80.wav", "", "", "" },
        { "past U+10FFFF", "/x\xf4\x90\x80\x80.wav", "", "", "" },
        { "a five-byte form", "/x\xf8\x88\x80\x80\x80.wav", "", "", "" },
        { "a bad key", "/k.wav", "\xe2\x82", "", "" },
        { "a bad name", "/n.wav", "", "\xc1\x81", "" },
        { "a bad error text", "/e.wav", "", "", std::string ("a\0b", 3) },
    };

    for (const auto& c : refused)
    {
        SCOPED_TRACE (c.what);
        FileBytes f;
        // The refused record stands between two good ones. Its lengths are valid, so the reader
        // can find its end and go on, and two of the three records remain.
        f.header (3).record ("/before.wav", "", "", "").record (c.path, c.key, c.name, c.error).record ("/after.wav", "", "", "");
        f.u32 (1).text ("/f");
        writeBytes (file, f.bytes, f.size());

        SampleInfoCache db;
        db.load (file);

        EXPECT_EQ (db.entries.size(), 2u);
        EXPECT_EQ (db.entries.count ("/before.wav"), 1u);
        EXPECT_EQ (db.entries.count ("/after.wav"), 1u) << "the refused record is passed over, not the rest";
        EXPECT_TRUE (db.isFolderScanned ("/f"));
    }

    // The longest and highest forms are still characters.
    FileBytes f;
    // These sit right at the borders of the refused cases: U+10FFFF is the last character, U+D7FF
    // and U+E000 lie on either side of the surrogates, and the key U+0080 is the lowest that needs
    // two bytes.
    f.header (1).record ("/\xf4\x8f\xbf\xbf \xef\xbf\xbd \xed\x9f\xbf \xee\x80\x80.wav", "\xc2\x80", "", "");
    // Folders are checked one by one as well: the first has an over-long form and is passed over,
    // the second is kept.
    f.u32 (2).text ("/\xc0\x80").text ("/g");
    writeBytes (file, f.bytes, f.size());
    cache.load (file);
    EXPECT_EQ (cache.entries.size(), 1u);
    EXPECT_EQ (cache.scannedFolders, (std::unordered_set<juce::String> { "/g" })) << "a folder with foreign bytes is refused";
}

TEST_F (SampleInfoCacheFormat, SavingWhatWasLoadedIsStable)
{
    // Enough records that some share a bucket of the table, in an order the
    // writer would not choose, with foreign bytes and a duplicate among them.
    FileBytes f;
    // 200 records from the loop and three more after it.
    f.header (203);

    // 37 and 200 have no common factor, so the numbers 0 to 199 each come up once, in a scattered
    // order: 0, 37, 74, 111, 148, 185, 22 and so on.
    for (int i = 0; i < 200; ++i)
        f.record ("/s/" + std::to_string ((i * 37) % 200) + ".wav", "C", "N", "", i);

    // The first and the third of these are refused for their bytes, and the middle one repeats a
    // path from the loop, so the load ends with 200 entries.
    f.record ("/x\xc1\x81.wav", "", "", "").record ("/s/5.wav", "D", "", "").record ("/x\xff", "", "", "");
    f.u32 (3).text ("/s").text ("/\xc0\x80").text ("/t");
    writeBytes (file, f.bytes, f.size());

    const auto saved = [this] (const juce::File& from) {
        SampleInfoCache db;
        db.load (from);
        db.databaseFile = file.getSiblingFile ("saved.bin");
        // A load clears the mark. Without setting it again, save would write nothing, and the
        // second and third rounds would compare the same old file with itself.
        db.dirty = true;
        EXPECT_TRUE (db.save());
        return readBytes (db.databaseFile);
    };

    // The input's own bytes are not compared, since its order, duplicate and refused texts do not
    // survive. What must not change is the output once it has been loaded and saved again.
    const auto first = saved (file);
    const auto second = saved (file.getSiblingFile ("saved.bin"));
    const auto third = saved (file.getSiblingFile ("saved.bin"));

    EXPECT_EQ (first, second);
    EXPECT_EQ (second, third);

    SampleInfoCache db;
    db.load (file.getSiblingFile ("saved.bin"));
    EXPECT_EQ (db.entries.size(), 200u);
    // The later of two records with the same path wins: the loop gave this one the key C.
    EXPECT_EQ (entryOf (db, "/s/5.wav").data.key, "D");
}

TEST_F (SampleInfoCacheFormat, WriterKeepsTextsWithinTheReaderLimits)
{
    const juce::String eAcute (juce::CharPointer_UTF8 ("\xc3\xa9"));
    const juce::String euro (juce::CharPointer_UTF8 ("\xe2\x82\xac"));

    MediaExplorerFileData d;
    // At two bytes a character, 127 characters make 254 bytes and one more would pass the limit of
    // 255, so the key has to end a byte early rather than split a character.
    d.key = juce::String::repeatedString (eAcute, 200);           // 400 bytes
    // The leading letter puts the limit inside a character. 4095 is a multiple of three, so euro
    // signs alone would fit exactly; after one byte, 1364 of them reach 4093 and the next would
    // end at 4096.
    d.name = "a" + juce::String::repeatedString (euro, 3000);     // 9001 bytes
    d.errorText = juce::String::repeatedString ("x", 5000);

    const auto longestPath = "/" + juce::String::repeatedString ("p", 32767); // 32768 bytes
    // One byte over the limit. Such an entry is left out rather than cut, since a shortened path
    // would name a different file.
    const auto tooLongPath = "/" + juce::String::repeatedString ("q", 32768);

    cache.databaseFile = file;
    cache.entries[longestPath] = { d, 1 };
    cache.entries[tooLongPath] = { d, 2 };
    cache.entries[""] = { d, 3 }; // the reader would stop at an empty path
    // The empty folder name is left out of the file in the same way as the empty path.
    cache.scannedFolders = { "/f", "" };
    cache.dirty = true;
    ASSERT_TRUE (cache.save());

    const auto bytes = readBytes (file);
    ASSERT_GE (bytes.size(), 12u);
    // The count in the header has to be the number of records written, not the three entries in
    // the map; otherwise the reader would take the folder list for further records.
    EXPECT_EQ (Bytes (bytes.begin() + 8, bytes.begin() + 12), (Bytes { 1, 0, 0, 0 })); // one record written

    SampleInfoCache loaded;
    loaded.load (file);

    ASSERT_EQ (loaded.entries.size(), 1u);
    const auto e = entryOf (loaded, longestPath);
    EXPECT_EQ (e.data.key, juce::String::repeatedString (eAcute, 127));          // 254 bytes
    EXPECT_EQ (e.data.name, "a" + juce::String::repeatedString (euro, 1364));    // 4093 bytes
    EXPECT_EQ (e.data.errorText, juce::String::repeatedString ("x", 4095));
    EXPECT_EQ (loaded.scannedFolders, (std::unordered_set<juce::String> { "/f" }));
}

//==============================================================================
TEST_F (SampleInfoCacheSave, NothingChangedWritesNothing)
{
    cache.databaseFile = file;
    // Having nothing to write counts as success, so callers can save without asking first.
    EXPECT_TRUE (cache.save());
    EXPECT_FALSE (file.exists());

    // A folder already present still marks the database changed.
    cache.scannedFolders.insert ("/s");
    // The insert above goes past the class and sets no mark, so the mark checked next comes from
    // this call.
    cache.addScannedFolder ("/s");
    EXPECT_TRUE (cache.isDirty());
    EXPECT_TRUE (cache.save());
    EXPECT_TRUE (file.existsAsFile());
}

TEST_F (SampleInfoCacheSave, LeftoverTemporaryIsRemoved)
{
    // The database's name with ".tmp" added is where a save first writes. A file of that name left
    // by an interrupted save must neither block the next one nor stay behind.
    const auto leftover = temp.folder.getChildFile ("mediadb.bin.tmp");
    ASSERT_TRUE (leftover.replaceWithText ("half a database"));

    cache.databaseFile = file;
    cache.addScannedFolder ("/s");
    ASSERT_TRUE (cache.save());

    EXPECT_EQ (testSupport::namesIn (temp.folder), juce::StringArray ("mediadb.bin"));
}

TEST_F (SampleInfoCacheSave, WithoutAFileNameSaveFails)
{
    cache.addScannedFolder ("/s");
    // The default file is an empty path. The change stays marked, so a save after a name has been
    // set can still write it.
    EXPECT_FALSE (cache.save());
    EXPECT_TRUE (cache.isDirty());
}

TEST_F (SampleInfoCacheSave, UnopenableTemporaryFails)
{
    // A regular file where a folder should be: no user, root included, can create below it.
    const auto blocker = temp.folder.getChildFile ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("a file"));

    cache.databaseFile = blocker.getChildFile ("mediadb.bin");
    cache.addScannedFolder ("/s");

    EXPECT_FALSE (cache.save());
    EXPECT_TRUE (cache.isDirty());
    // Neither the file in the way nor the folder around it is altered by the failed attempt.
    EXPECT_EQ (blocker.loadFileAsString(), "a file");
    EXPECT_EQ (testSupport::namesIn (temp.folder), juce::StringArray ("blocker"));
}

#if ! JUCE_WINDOWS
/** Caps the size of any file this process writes, as a full disk would;
    root is bound by it too.
*/
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit (rlim_t bytes)
    {
        ::getrlimit (RLIMIT_FSIZE, &previous);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN); // fail the write instead of ending the process
        rlimit limit = previous;
        // Only the soft limit is lowered and the hard one keeps its value, because a process
        // without privileges may raise its soft limit again up to the hard one.
        limit.rlim_cur = bytes;
        // The constructor cannot return a result, so the test reads this before relying on the
        // limit.
        ok = ::setrlimit (RLIMIT_FSIZE, &limit) == 0;
    }

    ~ScopedFileSizeLimit()
    {
        ::setrlimit (RLIMIT_FSIZE, &previous);
        // Put back after the limit, so that no write meets the cap while the signal could still
        // end the process.
        std::signal (SIGXFSZ, previousHandler);
    }

    bool ok = false;

private:
    // The settings found on entry, restored by the destructor, so that later tests in the same
    // process can write files of any size again.
    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
};

TEST_F (SampleInfoCacheSave, FailedWriteKeepsTheOldFile)
{
    cache.databaseFile = file;
    cache.store ("/s/k.wav", tabledRecord());
    ASSERT_TRUE (cache.save());
    // The good file that the failed save must leave byte for byte as it was.
    const auto before = readBytes (file);

    // Below the 4095 bytes a name may have, so it is written whole and a hundred such records pass
    // the limit with a wide margin.
    const auto longName = juce::String::repeatedString ("n", 4000);

    for (int i = 0; i < 100; ++i)
        cache.store ("/many/" + juce::String (i) + ".wav", recordData ("C", longName, ""));

    {
        // Lives in its own block, so the limit is gone before the checks below and the second
        // save.
        ScopedFileSizeLimit limit (64 * 1024); // the new file needs about 420 KB
        ASSERT_TRUE (limit.ok);
        EXPECT_FALSE (cache.save());
    }

    // The old content survives because the new file is written under another name first, and the
    // unfinished one is removed again.
    EXPECT_EQ (readBytes (file), before);
    EXPECT_EQ (testSupport::namesIn (temp.folder), juce::StringArray ("mediadb.bin"));
    EXPECT_TRUE (cache.isDirty());

    // Once there is room, the next save writes everything.
    ASSERT_TRUE (cache.save());
    SampleInfoCache loaded;
    loaded.load (file);
    // The one record saved at first and the hundred added before the failure.
    EXPECT_EQ (loaded.entries.size(), 101u);
}
#endif

TEST_F (SampleInfoCacheSave, BackgroundSaveAskedWhileOneRunsQueuesOneMore)
{
    cache.databaseFile = file;
    cache.store ("/s/a.wav", tabledRecord());

    {
        // The running save waits for the records while this thread holds them.
        const juce::ScopedLock held (cache.lock);
        // Returns although the saver cannot get at the records yet, so the calling thread never
        // waits for the disk.
        cache.saveInBackground();
        ASSERT_TRUE (waitUntil ([&] { return ! cache.isBackgroundSaveQueued(); })) << "the saver took the request";

        // JUCE's CriticalSection may be entered again by the thread that holds it, so store works
        // here while the saver stays blocked.
        cache.store ("/s/b.wav", tabledRecord());
        // The first request has already been taken, so this one has to be queued; the repeat finds
        // it waiting and leaves the state as it is.
        cache.saveInBackground();
        cache.saveInBackground();
        EXPECT_TRUE (cache.isBackgroundSaveQueued()) << "queued behind the running save";
    }

    // Must come after the block: the saver needs the lock held there, and waiting for it inside
    // would never end.
    cache.waitForBackgroundSave();
    EXPECT_FALSE (cache.isBackgroundSaveQueued());
    EXPECT_FALSE (cache.isDirty());

    // A later change and request: the last request's state is what the file holds.
    cache.addScannedFolder ("/late");
    cache.saveInBackground();
    cache.waitForBackgroundSave();

    SampleInfoCache loaded;
    loaded.load (file);
    EXPECT_EQ (loaded.entries.size(), 2u);
    EXPECT_TRUE (loaded.isFolderScanned ("/late"));
    EXPECT_FALSE (cache.isDirty());
    EXPECT_EQ (testSupport::namesIn (temp.folder), juce::StringArray ("mediadb.bin"));
}

TEST_F (SampleInfoCacheSave, BackgroundSaveFailureKeepsTheChangesToSave)
{
    cache.addScannedFolder ("/s"); // no file name: the save fails
    // The caller gets no result, so a failed background save shows only in the mark that stays
    // set.
    cache.saveInBackground();
    cache.waitForBackgroundSave();
    EXPECT_TRUE (cache.isDirty());

    cache.databaseFile = file;
    // The same request succeeds once there is a name, with no new change needed, because the
    // failed attempt kept the mark.
    cache.saveInBackground();
    cache.waitForBackgroundSave();
    EXPECT_FALSE (cache.isDirty());

    SampleInfoCache loaded;
    loaded.load (file);
    EXPECT_TRUE (loaded.isFolderScanned ("/s"));
}

TEST_F (SampleInfoCacheSave, DirectSaveWaitsForARunningBackgroundSave)
{
    cache.databaseFile = file;
    cache.store ("/s/a.wav", tabledRecord());
    // Declared outside the block so that it can be joined after the lock is released; joined
    // inside, it would wait for a save that is itself waiting for this thread.
    std::thread direct;

    {
        const juce::ScopedLock held (cache.lock);
        cache.saveInBackground();
        ASSERT_TRUE (waitUntil ([&] { return ! cache.isBackgroundSaveQueued(); }));

        // Holding no database lock, the direct save still cannot start: one writer at a time.
        direct = std::thread ([&] { EXPECT_TRUE (cache.save()); });
        // Stored while the lock is still held, so neither save can have read the records yet and
        // both entries reach the file, whichever of them writes last.
        cache.store ("/s/b.wav", tabledRecord());
    }

    // The direct save returns true whether it wrote the file or found that the background save had
    // left nothing to do.
    direct.join();
    cache.waitForBackgroundSave();

    SampleInfoCache loaded;
    loaded.load (file);
    EXPECT_EQ (loaded.entries.size(), 2u);
    EXPECT_EQ (testSupport::namesIn (temp.folder), juce::StringArray ("mediadb.bin"));
}

//==============================================================================
TEST_F (SampleInfoCacheLookup, StoreGetAndClear)
{
    const auto audio = temp.folder.getChildFile ("a.wav");
    ASSERT_TRUE (audio.replaceWithText ("audio"));
    // JUCE counts months from 0, so this is 1 January 2020, and the final false means UTC. Whole
    // seconds are used so that a file system with coarse times returns the same value.
    const juce::Time written (2020, 0, 1, 12, 0, 5, 0, false);
    ASSERT_TRUE (audio.setLastModificationTime (written));

    auto record = tabledRecord();
    // No time is passed: store reads it from the file, which is why it was set before this call.
    cache.store (audio.getFullPathName(), record);
    EXPECT_TRUE (cache.isDirty());

    record.bpm = 90;
    cache.store (audio.getFullPathName(), record); // replaces the older record
    // The file does not exist, so its time is recorded as 0, but the record is kept all the same.
    cache.store ("/no/such/file.wav", tabledRecord());

    ASSERT_EQ (cache.entries.size(), 2u);
    const auto stored = entryOf (cache, audio.getFullPathName());
    EXPECT_EQ (stored.data.bpm, 90);
    EXPECT_EQ (stored.lastModified, written.toMilliseconds());
    EXPECT_EQ (entryOf (cache, "/no/such/file.wav").lastModified, 0);

    // A recognisable value, to show that a failed lookup leaves the caller's entry as it was.
    SampleInfoCache::Entry untouched;
    untouched.lastModified = 77;
    EXPECT_FALSE (cache.get ("/A.wav", untouched)); // case-sensitive, exact
    EXPECT_EQ (untouched.lastModified, 77);

    cache.addScannedFolder ("/Loops");
    EXPECT_TRUE (cache.isFolderScanned ("/Loops"));
    EXPECT_FALSE (cache.isFolderScanned ("/loops"));

    // Drops the dirty mark together with the contents, so a save straight after it would write
    // nothing and leave the file on disk as it is.
    cache.clear();
    EXPECT_TRUE (cache.entries.empty());
    EXPECT_TRUE (cache.scannedFolders.empty());
    EXPECT_FALSE (cache.isDirty());
}

TEST_F (SampleInfoCacheLookup, GetManyListsTouchedFilesAndFillsUnchangedOnes)
{
    const auto touched = temp.folder.getChildFile ("touched.wav");
    const auto unchanged = temp.folder.getChildFile ("unchanged.wav");
    const juce::Time analysed (2021, 5, 1, 8, 30, 0, 0, false);

    for (const auto& f : { touched, unchanged })
    {
        ASSERT_TRUE (f.replaceWithText ("audio"));
        ASSERT_TRUE (f.setLastModificationTime (analysed));
    }

    auto touchedRecord = tabledRecord();
    // Differs from the other record, so that the stale data would be noticed if it were filled in
    // for the touched file.
    touchedRecord.bpm = 100;
    cache.store (touched.getFullPathName(), touchedRecord);
    cache.store (unchanged.getFullPathName(), tabledRecord());

    // Changed after the record was stored, so the file's time no longer matches the recorded one
    // and the record counts as outdated.
    ASSERT_TRUE (touched.setLastModificationTime (analysed + juce::RelativeTime::seconds (10)));

    MediaExplorerFileData marker;
    // No stored or default record has this value, so finding it later proves that the element was
    // not written to.
    marker.bpm = -5;
    // Shorter than the list of paths on purpose: getMany has to grow it to four and still leave
    // the first element alone.
    std::vector<MediaExplorerFileData> results { marker };

    const auto listed = cache.getMany ({ touched.getFullPathName(), unchanged.getFullPathName(),
                                         temp.folder.getChildFile ("new.wav").getFullPathName(), "relative.wav" },
                                       results);

    // Positions in the list of paths, in order: 0 is out of date, 2 and 3 have no record. Position
    // 1 is not listed, since its record is current.
    EXPECT_EQ (listed, (std::vector<int> { 0, 2, 3 }));
    ASSERT_EQ (results.size(), 4u);
    EXPECT_EQ (results[0], marker);                  // listed: kept what it held
    // The colour is still -1, because this record came from store and has not been through the
    // reader.
    EXPECT_EQ (results[1], tabledRecord());          // filled
    EXPECT_EQ (results[2], MediaExplorerFileData()); // new element: the defaults
}

//==============================================================================
TEST (SampleInfoCacheFolders, CountFilesPerFolder)
{
    // Written with "/" and turned into this system's form.
    const auto native = [] (const juce::String& path) { return path.replaceCharacter ('/', juce::File::getSeparatorChar()); };

    struct Case
    {
        const char* what;
        std::vector<const char*> mediaFolders, files;
        // The keys are ordered by address, which does not matter here: the map is only walked
        // through, and its entries are moved into one ordered by text below.
        std::map<const char*, int> expected;
    };

    // In the first case, the file in Kick adds one to Kick, Drums and Samples, and b.wav adds one
    // more to Samples, giving 1, 1 and 2. Each file counts for the first media folder that
    // contains it and climbs no further: with "/S/Drums" listed before "/S", the latter gets
    // nothing.
    const Case cases[] = {
        { "two files below one media folder", { "/Samples" }, { "/Samples/Drums/Kick/a.wav", "/Samples/b.wav" },
          { { "/Samples", 2 }, { "/Samples/Drums", 1 }, { "/Samples/Drums/Kick", 1 } } },
        { "the root as media folder", { "/" }, { "/a/b/c.wav", "/d.wav" },
          { { "/", 2 }, { "/a", 1 }, { "/a/b", 1 } } },
        { "the first media folder in order counts", { "/S", "/S/Drums" }, { "/S/Drums/x.wav" },
          { { "/S", 1 }, { "/S/Drums", 1 } } },
        { "a nested media folder first", { "/S/Drums", "/S" }, { "/S/Drums/x.wav" },
          { { "/S/Drums", 1 } } },
        { "outside, equal to it, or a longer name", { "/Samples" }, { "/Other/x.wav", "/Samples", "/Samples2/x.wav" },
          {} },
        { "a media folder with a trailing separator", { "/S/" }, { "/S/a/x.wav", "/S/y.wav" },
          { { "/S/", 2 }, { "/S/a", 1 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SampleInfoCache cache;

        // Only the path matters for counting, so the records are empty and the files need not
        // exist.
        for (auto* f : c.files)
            cache.entries[native (f)] = {};

        // A vector, since the order of the media folders decides which of them a file counts for.
        std::vector<juce::String> folders;

        for (auto* f : c.mediaFolders)
            folders.push_back (native (f));

        std::map<juce::String, int> expected;

        for (const auto& [folder, count] : c.expected)
            expected[native (folder)] = count;

        // Compares whole maps, so a folder reported with a count of 0 would fail as well.
        EXPECT_EQ (cache.countFilesPerFolder (folders), expected);
    }
}

//==============================================================================
TEST (SampleInfoCacheContext, ContextReadsTheDatabaseAndSavesChanges)
{
    // Context is given no path, so the test has to put the file exactly where Context looks for
    // it.
    const auto dbFile = AppSettings::userApplicationDataFolder().getChildFile ("Korvani").getChildFile ("mediadb.bin");
    ASSERT_TRUE (dbFile.getParentDirectory().createDirectory());
    writeBytes (dbFile, tabledFile, tabledFile.size());

    {
        Context context;

        // The load runs beside this thread, so the flag is polled for up to 500 times 10 ms, five
        // seconds; the assertion below reports it if that was not enough.
        for (int i = 0; i < 500 && ! context.mediaDbLoaded.load (std::memory_order_acquire); ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));

        ASSERT_TRUE (context.mediaDbLoaded.load());
        SampleInfoCache::Entry entry;
        ASSERT_TRUE (context.mediaDb.get ("/s/k.wav", entry));
        EXPECT_EQ (entry.data, tabledRecordAsLoaded());
        EXPECT_FALSE (context.mediaDb.isDirty());
    }

    // The Context has been destroyed by now. Its database carried no mark, so even the colour -1,
    // already replaced in memory, is still in the file.
    EXPECT_EQ (readBytes (dbFile), tabledFile); // unchanged: nothing written

    {
        Context context;

        // A change made before the load ends would be overwritten by it.
        for (int i = 0; i < 500 && ! context.mediaDbLoaded.load (std::memory_order_acquire); ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));

        context.mediaDb.addScannedFolder ("/new");
    } // the destructor saves

    SampleInfoCache reread;
    reread.load (dbFile);
    EXPECT_TRUE (reread.isFolderScanned ("/new"));
    // The folder from the original file is still there, so the save wrote the loaded contents
    // together with the change.
    EXPECT_TRUE (reread.isFolderScanned ("/s"));
    EXPECT_EQ (reread.entries.size(), 1u);

    // The file lies outside any temporary folder, so it is removed by hand; the next Context would
    // otherwise load it.
    dbFile.deleteFile();
}
TEST (SampleInfoCacheContext, DestroyingTheContextWhileASaveRunsLeavesAWholeFileAndNoThread)
{
    const auto folder = AppSettings::userApplicationDataFolder().getChildFile ("Korvani");
    const auto dbFile = folder.getChildFile ("mediadb.bin");
    // Every Context below then starts with an empty database, and the record count at the end
    // comes from this test alone.
    dbFile.deleteFile();

    // A first Context starts whatever lives on beyond one (none should, but count after it).
    {
        Context warmUp;
        // The flag is set even when there is no file to load, so waiting for it works here too.
        ASSERT_TRUE (waitUntil ([&] { return warmUp.mediaDbLoaded.load (std::memory_order_acquire); }));
    }

    const auto threadsBefore = threadCount();
    // At about 200 bytes each this makes a file of some 4 MB, enough for the save to be still at
    // work when the Context is destroyed.
    constexpr int records = 20000;

    {
        Context context;
        // Waits before storing, since a load that finished later could replace the records.
        ASSERT_TRUE (waitUntil ([&] { return context.mediaDbLoaded.load (std::memory_order_acquire); }));

        for (int i = 0; i < records; ++i)
            context.mediaDb.store ("/big/" + juce::String (i) + ".wav", tabledRecord());

        // The block ends right after the next change, so the destructor has to deal with this save
        // and then write what came after it.
        context.mediaDb.saveInBackground();
        context.mediaDb.addScannedFolder ("/late"); // a change after the request
    }

    // Measured after the destructor: a saver thread still running would make the count one higher.
    EXPECT_EQ (threadCount(), threadsBefore) << "the saver is joined";

    SampleInfoCache reread;
    reread.load (dbFile);
    // A file cut short would still load, just with fewer records, so the full number shows that it
    // was written to its end.
    EXPECT_EQ (reread.entries.size(), (size_t) records);
    EXPECT_TRUE (reread.isFolderScanned ("/late"));
    EXPECT_FALSE (reread.isDirty());

    // Looks for other names that begin with the database's, such as the ".tmp" file; anything else
    // in the folder is not this test's concern.
    for (const auto& name : testSupport::namesIn (folder))
        EXPECT_FALSE (name.startsWith ("mediadb.bin") && name != "mediadb.bin") << name << " left behind";

    dbFile.deleteFile();
}
} // namespace
