/*
 * Tests the writer that puts a box's settings into an audio file as a JSON document plus ordinary
 * tags. The first group checks pure functions without touching a disk: the entry sets, the key to
 * root note table and the extension check. The second group builds real files in a temporary
 * folder, tags them, reads them back through the project's own reader and loader, and lists the
 * folder to see that no temporary stays behind. An empty string returned from the writer means
 * success; other results are the exact error text. Most checks on files compare whole contents, so
 * a refused or failed write must leave the source bytes as they were.
 */
#include "engine/samples/SampleMetadataWriter.h"

#include "engine/samples/AudioFileMetadata.h"
#include "engine/samples/AudioFormats.h"
#include "engine/samples/SampleLoader.h"
#include "model/BoxType.h"
#include "model/Context.h"
#include "model/DefaultProjectData.h"
#include "model/Identifiers.h"
#include "model/SampleMetadata.h"

#include "support/AudioHelpers.h"
#include "support/FailingStream.h"
#include "support/Mp3Encoding.h"
#include "support/ScopedTempFolder.h"
#include "support/UnreadableNames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace sampleMetadataWriterTest
{
namespace
{
namespace ids = projectIdentifiers;

// Builds a box holding just the given properties. Those left out are really absent, which is what
// the tests of default values depend on.
juce::var makeBox (std::initializer_list<std::pair<juce::Identifier, juce::var>> values)
{
    // The var takes a counted reference to the object, so the raw pointer needs no delete.
    auto* object = new juce::DynamicObject();

    for (const auto& [key, value] : values)
        object->setProperty (key, value);

    return juce::var (object);
}

// A loop box (type 6) with values that differ from the defaults, so a field that got lost on the
// way would show up as its default.
juce::var theLoop()
{
    return makeBox ({ { ids::type, 6 }, { ids::name, "Loop 1" }, { ids::icon, 5 }, { ids::color, 3 }, { ids::group, 2 }, { ids::length, 4 }, { ids::obpm, 92.5 }, { ids::loop, false }, { ids::instrument, 10 }, { ids::key, 23 } });
}

// A sample box (type 5) with only a name and a key; everything else has to come from defaults.
juce::var theSample()
{
    return makeBox ({ { ids::type, 5 }, { ids::name, "Kick" }, { ids::key, 45 } });
}

// Copies the entries into a plain vector, so a comparison covers their order and the exact case of
// the keys, and not just lookup, which ignores case in these arrays.
std::vector<std::pair<juce::String, juce::String>> pairsOf (const juce::StringPairArray& entries)
{
    std::vector<std::pair<juce::String, juce::String>> result;

    for (int i = 0; i < entries.size(); ++i)
        result.emplace_back (entries.getAllKeys()[i], entries.getAllValues()[i]);

    return result;
}

// A decaying sine that peaks below 0.4, so nothing clips. The channel number is added to the
// phase, which makes the channels differ, and with no random part the same call gives the same
// samples.
juce::AudioBuffer<float> tone (int numChannels, int numFrames)
{
    juce::AudioBuffer<float> buffer (numChannels, numFrames);

    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numFrames; ++i)
            buffer.setSample (c, i, 0.4f * std::sin (0.05f * (float) i + (float) c) * std::exp (-0.0001f * (float) i));

    return buffer;
}

/** Writes the tone with JUCE's own writer of the format that claims extension. */
bool writeWithJuce (const juce::File& file, int bits)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto* format = formats.findFormatForFileExtension (file.getFileExtension());

    if (format == nullptr)
        return false;

    // A FileOutputStream opens an existing file at its end, so old contents would stay in front of
    // the new audio.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);

    if (! stream->openedOk())
        return false;

    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), 44100.0, 2, bits, {}, 0));

    if (writer == nullptr)
        return false;

    // A writer that was created owns the stream, so the unique_ptr must let go or it would be
    // deleted twice. When creation fails the stream still belongs to us, which is why this comes
    // after the null check.
    stream.release();
    const auto audio = tone (2, 44100);
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

// Writes one second of stereo audio in the format the extension names. The extension is lowered
// first, so "Beat.WAV" takes the WAV branch too. A failed write is recorded as a test failure, but
// the file is returned all the same.
juce::File audioFile (const juce::File& folder, const juce::String& name)
{
    const auto file = folder.getChildFile (name);
    const auto extension = file.getFileExtension().toLowerCase();

    if (extension == ".wav")
        EXPECT_TRUE (testSupport::writeWav16 (file, tone (2, 44100), 44100.0)) << name;
    else
        EXPECT_TRUE (writeWithJuce (file, extension == ".ogg" ? 16 : 24)) << name;

    return file;
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

// Lists the files directly in folder, without subfolders or their contents. Hidden files are
// included, so a temporary with a leading dot would be seen. The sort respects case: "Beat.WAV"
// comes before "beat.aif", and the expected lists rely on that.
juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
        names.add (file.getFileName());

    names.sort (false);
    return names;
}

/** The document a reader finds in file, as the sample loader keeps it. */
juce::String documentIn (const juce::File& file)
{
    juce::AudioFormatManager formats;
    AudioFormats::registerAll (formats);
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    // A text that cannot equal a document, so an unreadable file shows as such in the failed
    // comparison instead of crashing the test.
    if (reader == nullptr)
        return "<no reader>";

    LoadedSample record;
    AudioFileMetadata::applyTo (AudioFileMetadata::read (file, *reader), record);
    return record.metadataJson;
}
} // namespace
} // namespace sampleMetadataWriterTest

//==============================================================================
TEST (SampleMetadataWriterEntries, TheLoopOfTheExample)
{
    namespace t = sampleMetadataWriterTest;
    // Traced through: obpm 92.5 is stored as 92, length 4 gives 4 x 4 = 16 beats, key 23 gives
    // root note 61, and loop false makes the loop a one-shot.
    const auto box = t::theLoop();
    const auto document = SampleMetadata::toJson (box);
    EXPECT_EQ (document, R"({"name": "Loop 1", "icon": 5, "color": 3, "group": 2, "length": 4, "obpm": 92, "loop": false, "instrument": 10, "key": 23, "type": "loop"})");

    using Pairs = std::vector<std::pair<juce::String, juce::String>>;
    // The document goes in whole under ISFT, while the other entries repeat parts of it for
    // programs that know only the usual tags.
    EXPECT_EQ (t::pairsOf (SampleMetadataWriter::buildWavMetadata (box, true, document)),
               (Pairs { { "INAM", "Loop 1" }, { "ISFT", document }, { "acid tempo", "92" }, { "acid numerator", "4" }, { "acid denominator", "4" }, { "acid beats", "16" }, { "acid root note", "61" }, { "acid one shot", "1" } }));
    EXPECT_EQ (t::pairsOf (SampleMetadataWriter::buildVorbisMetadata (box, true, document)),
               (Pairs { { "TITLE", "Loop 1" }, { "KORVANI_DATA", document }, { "BPM", "92" } }));

    // Keys compare without case.
    EXPECT_EQ (SampleMetadataWriter::buildWavMetadata (box, true, document)["isft"], document);
}

// Entries that depend on the box or on isLoop: a box without a name gets no INAM or TITLE, and
// tempo, time signature and beats are written only for loops. A root note is present in each WAV
// set, 60 when the key gives none.
TEST (SampleMetadataWriterEntries, EdgeCasesOfTheEntrySets)
{
    namespace t = sampleMetadataWriterTest;
    namespace ids = projectIdentifiers;
    using Pairs = std::vector<std::pair<juce::String, juce::String>>;

    struct Case
    {
        const char* name;
        juce::var box;
        bool isLoop;
        Pairs wav, vorbis;
    };

    // "D" stands in for the document, which shows that the builders store the text they are given
    // and do not make their own. In the last case the box says loop true, yet it stays a one-shot
    // because isLoop is false.
    const Case cases[] = {
        { "unnamed sample", t::makeBox ({ { ids::type, 5 } }), false, { { "ISFT", "D" }, { "acid root note", "60" }, { "acid one shot", "1" } }, { { "KORVANI_DATA", "D" } } },
        { "named sample with a key", t::makeBox ({ { ids::type, 5 }, { ids::name, "Snare" }, { ids::key, 77 } }), false, { { "INAM", "Snare" }, { "ISFT", "D" }, { "acid root note", "71" }, { "acid one shot", "1" } }, { { "TITLE", "Snare" }, { "KORVANI_DATA", "D" } } },
        { "bare loop", t::makeBox ({ { ids::type, 6 } }), true, { { "ISFT", "D" }, { "acid tempo", "120" }, { "acid numerator", "4" }, { "acid denominator", "4" }, { "acid beats", "4" }, { "acid root note", "60" }, { "acid one shot", "0" } }, { { "KORVANI_DATA", "D" }, { "BPM", "120" } } },
        { "sample that loops still one-shot", t::makeBox ({ { ids::type, 5 }, { ids::loop, true } }), false, { { "ISFT", "D" }, { "acid root note", "60" }, { "acid one shot", "1" } }, { { "KORVANI_DATA", "D" } } },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (t::pairsOf (SampleMetadataWriter::buildWavMetadata (c.box, c.isLoop, "D")), c.wav) << c.name;
        EXPECT_EQ (t::pairsOf (SampleMetadataWriter::buildVorbisMetadata (c.box, c.isLoop, "D")), c.vorbis) << c.name;
    }

    // The defaults behind the bare loop above: obpm 120 gives its tempo, length 1 its 4 beats, and
    // loop true its one-shot value of 0.
    EXPECT_EQ (SampleMetadata::toJson (t::makeBox ({ { ids::type, 6 } })),
               R"({"name": "", "icon": 0, "color": 1, "group": 1, "length": 1, "obpm": 120, "loop": true, "instrument": 0, "key": 0, "type": "loop"})");
}

// Key codes repeat in blocks of 20, where the first 17 have a root and the last 3 do not. The 17
// codes cover the 12 notes 60 to 71, so some neighbours share a note: code 2 and code 23, the
// third of its block, both give 61.
TEST (SampleMetadataWriterEntries, RootNotesOfKeyCodes)
{
    struct Case
    {
        int key, note;
        bool hasRoot;
    };

    // The cases sit on the block edges: 17 is the last with a root, 18 and 20 have none, 21 starts
    // again at 60. A code without a root still returns 60, so only keyHasRoot tells it from a real
    // 60 such as code 1. Zero, negative codes and those past 77 have no root.
    for (const auto& c : { Case { 0, 60, false }, Case { 1, 60, true }, Case { 2, 61, true }, Case { 17, 71, true },
                           Case { 18, 60, false }, Case { 20, 60, false }, Case { 21, 60, true }, Case { 23, 61, true },
                           Case { 37, 71, true }, Case { 40, 60, false }, Case { 45, 63, true }, Case { 57, 71, true },
                           Case { 60, 60, false }, Case { 61, 60, true }, Case { 77, 71, true }, Case { 78, 60, false },
                           Case { 80, 60, false }, Case { -3, 60, false } })
    {
        EXPECT_EQ (SampleMetadataWriter::keyToRootNote (c.key), c.note) << c.key;
        EXPECT_EQ (SampleMetadataWriter::keyHasRoot (c.key), c.hasRoot) << c.key;
    }
}

// The answer comes from the path's text alone, since none of these files exist. Case is ignored,
// only the last extension counts ("b.wav.txt" is refused), and a dot in a folder's name is no
// extension, with either kind of slash.
TEST (SampleMetadataWriterEntries, TaggableFiles)
{
    struct Case
    {
        const char* path;
        bool taggable;
    };

    for (const auto& c : { Case { "/a/b.WAV", true }, Case { "/a/b.aif", true }, Case { "/a/b.AIFF", true },
                           Case { "/a/b.flac", true }, Case { "/a/b.ogg", true }, Case { "/a/b.mp3", false },
                           Case { "/a/b.caf", false }, Case { "/a/dir.v2/file", false }, Case { "C:\\Loops.v2\\kick", false },
                           Case { "C:\\Loops\\kick.wav", true }, Case { "", false }, Case { "/a/b.wav.txt", false } })
        EXPECT_EQ (SampleMetadataWriter::isTaggableAudioFile (c.path), c.taggable) << c.path;
}

//==============================================================================
class SampleMetadataWriterFiles : public ::testing::Test
{
protected:
    // The test framework builds a new fixture for each test, so each one starts with its own
    // folder and can check the complete list of names in it.
    testSupport::ScopedTempFolder files { "Tagging" };
};

TEST_F (SampleMetadataWriterFiles, BadInputIsToldAndLeavesEverything)
{
    namespace t = sampleMetadataWriterTest;
    const auto box = t::theSample();

    const auto missing = files.folder.getChildFile ("gone.wav").getFullPathName();
    EXPECT_EQ (SampleMetadataWriter::writeSampleMetadata (missing, box, false), "File does not exist: " + missing);
    // A folder exists but is not a file, so it gets the same answer as a missing path.
    EXPECT_EQ (SampleMetadataWriter::writeSampleMetadata (files.folder.getFullPathName(), box, false),
               "File does not exist: " + files.folder.getFullPathName());
    EXPECT_EQ (SampleMetadataWriter::writeSampleMetadata ({}, box, false), "File does not exist: ");

    // Random bytes named as a WAV.
    const auto noise = files.folder.getChildFile ("noise.wav");
    juce::MemoryBlock random (1000);
    // The fixed seed gives the same bytes on every run, so the outcome cannot change from one run
    // to the next.
    juce::Random (7).fillBitsRandomly (random.getData(), random.getSize());
    ASSERT_TRUE (noise.replaceWithData (random.getData(), random.getSize()));
    EXPECT_EQ (SampleMetadataWriter::writeSampleMetadata (noise.getFullPathName(), box, false),
               "Cannot read audio file: " + noise.getFullPathName());
    EXPECT_EQ (t::bytesOf (noise), random);

    // A dot only in a folder's name: no extension, no reader.
    const auto dotted = files.folder.getChildFile ("dir.v2");
    ASSERT_TRUE (dotted.createDirectory());
    const auto plain = dotted.getChildFile ("file");
    // The contents are a good WAV, so the refusal below can come only from the name.
    ASSERT_TRUE (t::audioFile (files.folder, "plain.wav").copyFileTo (plain));
    EXPECT_EQ (SampleMetadataWriter::writeSampleMetadata (plain.getFullPathName(), box, false),
               "Cannot read audio file: " + plain.getFullPathName());

    // A format we read but do not tag.
    const auto mp3 = files.folder.getChildFile ("song.mp3");
    // A real MP3 is needed here: bytes that no reader accepts would stop at the "Cannot read"
    // error and not reach the check of the format.
    const auto encoded = testSupport::encodeMp3 (testSupport::mp3TestSignal (2, 44100, 44100.0), 44100, true);
    ASSERT_TRUE (mp3.replaceWithData (encoded.getData(), encoded.getSize()));
    EXPECT_EQ (SampleMetadataWriter::writeSampleMetadata (mp3.getFullPathName(), box, false),
               "Unsupported audio format for metadata writing: .mp3");
    EXPECT_EQ (t::bytesOf (mp3), encoded);

    // The folder "dir.v2" is missing from this list because only files are counted.
    EXPECT_EQ (t::namesIn (files.folder), (juce::StringArray { "noise.wav", "plain.wav", "song.mp3" }));
}

// For each container the document must come back the same by two routes: a plain reader, and the
// full sample loader. Writing again with the same box must not change a byte.
TEST_F (SampleMetadataWriterFiles, EveryContainerCarriesTheDocumentToTheLoader)
{
    namespace t = sampleMetadataWriterTest;
    namespace ids = projectIdentifiers;

    Context context;
    context.replaceProjectData (DefaultProjectData::parseDefaultLaunchpadData());
    context.appSettings.cacheFolder = files.folder.getChildFile ("cache").getFullPathName();
    SampleLoader loader (context);
    // No audio device is opened in this test, so the rate and the prepared flag are set by hand.
    // The rate equals that of the test files.
    loader.sampleRate = 44100.0;
    loader.devicePrepared = true;

    for (const auto* name : { "Beat.WAV", "beat.aif", "beat.aiff", "beat.flac", "beat.ogg" })
    {
        SCOPED_TRACE (name);
        const auto file = t::audioFile (files.folder, name);

        // Both boxes go to the same file in turn, so the second write must replace the document of
        // the first and not add another beside it.
        for (const auto& box : { t::theLoop(), t::theSample() })
        {
            const bool isLoop = boxTypeOf (box) == BoxType::loop;
            const auto document = SampleMetadata::toJson (box);
            ASSERT_EQ (SampleMetadataWriter::writeSampleMetadata (file.getFullPathName(), box, isLoop), "");
            EXPECT_EQ (t::documentIn (file), document);

            auto path = file.getFullPathName();
            const auto index = loader.loadAudioFile (path, box, false);
            // The index is used as a subscript in the next check, so a negative one has to end the
            // test here.
            ASSERT_GE (index, 0);
            EXPECT_EQ (context.loadedSamples[(size_t) index].metadataJson, document);

            // Again: byte for byte the same file.
            const auto once = t::bytesOf (file);
            // If old tags were kept and new ones appended, the file would grow with every save;
            // the byte comparison rules that out.
            ASSERT_EQ (SampleMetadataWriter::writeSampleMetadata (file.getFullPathName(), box, isLoop), "");
            EXPECT_EQ (t::bytesOf (file), once);
        }

        // The box's own kind need not match: isLoop decides.
        const auto asLoop = SampleMetadata::toJson (t::makeBox ({ { ids::type, 6 }, { ids::name, "Kick" }, { ids::key, 45 } }));
        // The box is a sample but is written as a loop, so the document equals that of a type 6
        // box with the same name and key, including the loop's default values.
        ASSERT_EQ (SampleMetadataWriter::writeSampleMetadata (file.getFullPathName(), t::theSample(), true), "");
        EXPECT_EQ (t::documentIn (file), asLoop);
    }

    // Nothing but the files themselves (and the loader's cache folder).
    EXPECT_EQ (t::namesIn (files.folder), (juce::StringArray { "Beat.WAV", "beat.aif", "beat.aiff", "beat.flac", "beat.ogg" }));
}

// Makes each file step fail in turn through the replaceable FileSystem functions. Whichever step
// fails, the source must keep its bytes and the partly written temporary must be gone.
TEST_F (SampleMetadataWriterFiles, FailuresLeaveTheSourceAndNoTemporary)
{
    namespace t = sampleMetadataWriterTest;
    const auto box = t::theLoop();
    const auto file = t::audioFile (files.folder, "Beat.wav");
    const auto before = t::bytesOf (file);

    using FileSystem = SampleMetadataWriter::FileSystem;

    struct Case
    {
        const char* name;
        FileSystem fileSystem;
        juce::String error;
    };

    // The three functions open the temporary, ask for write access and move the result into place.
    // A case replaces just one; an empty one leaves that step working, otherwise the rename case
    // would not get as far as its own error.
    const Case cases[] = {
        { "no write access", FileSystem { {}, [] (const juce::File&) { return false; }, {} },
          "Cannot delete original file to replace with tagged version" },
        { "no temporary file", FileSystem { [] (const juce::File&) { return std::unique_ptr<juce::OutputStream>(); }, {}, {} },
          "Cannot create temp file for writing" },
        { "a write fails", FileSystem { [] (const juce::File& f) { return std::unique_ptr<juce::OutputStream> (std::make_unique<testSupport::FailingStream> (f, 200)); }, {}, {} },
          "Failed to write audio data" },
        { "the rename fails", FileSystem { {}, {}, [] (const juce::File&, const juce::File&) { return false; } },
          "Cannot move tagged file to original location" },
    };

    // The cases share one file, which works only because each must leave it untouched.
    for (const auto& c : cases)
    {
        EXPECT_EQ (SampleMetadataWriter::writeSampleMetadata (file.getFullPathName(), box, true, c.fileSystem), c.error) << c.name;
        EXPECT_EQ (t::bytesOf (file), before) << c.name;
        EXPECT_EQ (t::namesIn (files.folder), juce::StringArray { "Beat.wav" }) << c.name;
    }
}

// Many file systems allow 255 bytes for a name. A 255-byte name with "_kvtmp" added would need
// 261, so the temporary cannot simply be the full name plus a suffix.
TEST_F (SampleMetadataWriterFiles, NamesUpToTheLimitAreTaggedLikeShortOnes)
{
    namespace t = sampleMetadataWriterTest;

    // A name of n bytes: the piece repeated, filled up with "x", then the extension.
    const auto nameOf = [] (const char* piece, std::size_t bytes, const juce::String& extension) {
        juce::String name;
        const auto pieceBytes = std::strlen (piece);

        // Lengths are counted in UTF-8 bytes, because the limit is in bytes and one character can
        // take three. For 255 bytes and ".wav", "Loop " fits 50 times (250 + 4), and the
        // three-byte piece 83 times (249 + 4). The extension's length is in characters, which
        // equals bytes for plain ASCII.
        while (std::strlen (name.toRawUTF8()) + pieceBytes + (size_t) extension.length() <= bytes)
            name += juce::String (juce::CharPointer_UTF8 (piece));

        // Fills what the whole pieces left over: one "x" for "Loop " at 255 bytes with ".wav", two
        // for the three-byte piece, none with ".flac". Cutting a piece instead could split a
        // character.
        while (std::strlen (name.toRawUTF8()) + (size_t) extension.length() < bytes)
            name += "x";

        return name + extension;
    };

    const struct
    {
        const char* label;
        std::size_t bytes;
        juce::String name;
    } cases[] = {
        { "WAV", 234, nameOf ("Loop ", 234, ".wav") },
        { "WAV", 255, nameOf ("Loop ", 255, ".wav") },
        { "FLAC", 255, nameOf ("Loop ", 255, ".flac") },
        { "Ogg", 255, nameOf ("Loop ", 255, ".ogg") },
        { "AIFF", 255, nameOf ("Loop ", 255, ".aiff") },
        { "three-byte characters", 255, nameOf ("\xe2\x82\xac", 255, ".wav") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.label) + ", " + juce::String ((int) c.bytes) + " bytes");
        // Checks the name builder itself, so a wrong length cannot pass as a test of the limit.
        ASSERT_EQ (std::strlen (c.name.toRawUTF8()), c.bytes);
        const auto file = t::audioFile (files.folder, c.name);
        ASSERT_TRUE (file.existsAsFile());

        const auto box = t::theLoop();
        EXPECT_EQ (SampleMetadataWriter::writeSampleMetadata (file.getFullPathName(), box, true), "");
        EXPECT_EQ (t::documentIn (file), SampleMetadata::toJson (box));
        EXPECT_EQ (t::namesIn (files.folder), juce::StringArray { c.name }); // no temporary left

        // The next case expects its own file to be the only one in the folder.
        file.deleteFile();
    }
}

TEST_F (SampleMetadataWriterFiles, LayoutsWeCannotRewriteAreRefused)
{
    namespace t = sampleMetadataWriterTest;
    const auto source = t::audioFile (files.folder, "source.wav");
    const auto wav = t::bytesOf (source);
    // Only its bytes are needed, and the folder must hold nothing but the broken file at the end.
    source.deleteFile();

    // A chunk claiming more bytes than the file has, after the audio.
    juce::MemoryOutputStream pastTheEnd;
    // Appends 12 bytes to a good WAV: a chunk name, a claimed size of 100000, and only 4 bytes of
    // content. writeInt writes the low byte first, as RIFF sizes require.
    pastTheEnd.write (wav.getData(), wav.getSize());
    pastTheEnd.write ("junk", 4);
    pastTheEnd.writeInt (100000);
    pastTheEnd.writeInt (0);
    auto riff = pastTheEnd.getMemoryBlock();
    // The outer RIFF size, at byte 4, counts everything after the first 8 bytes. It is brought up
    // to date with the added chunk, so the chunk's own size is the only thing wrong with the file.
    const auto riffSize = (juce::uint32) riff.getSize() - 8;
    std::memcpy (static_cast<char*> (riff.getData()) + 4, &riffSize, 4);

    const auto broken = files.folder.getChildFile ("broken.wav");
    ASSERT_TRUE (broken.replaceWithData (riff.getData(), riff.getSize()));

    const auto result = SampleMetadataWriter::writeSampleMetadata (broken.getFullPathName(), t::theSample(), false);
    // Only the start is compared, since the rest of the message gives the detail. This error, and
    // not "Cannot read audio file", shows that the audio could be opened and that the layout was
    // the reason to refuse.
    EXPECT_TRUE (result.startsWith ("Unsupported file structure for metadata writing: ")) << result;
    EXPECT_EQ (t::bytesOf (broken), riff);
    EXPECT_EQ (t::namesIn (files.folder), juce::StringArray { "broken.wav" });
}

TEST_F (SampleMetadataWriterFiles, LeftoversOfOurNameGoTheUsersFilesStay)
{
    namespace t = sampleMetadataWriterTest;
    const auto file = t::audioFile (files.folder, "Beat.WAV");
    // The name a temporary for "Beat.WAV" would have: the base name, "_kvtmp" and the extension in
    // lower case.
    ASSERT_TRUE (files.folder.getChildFile ("Beat_kvtmp.wav").replaceWithText ("left by a crash"));
    // Begins with the same "Beat_kvtmp" but is not ours. A cleanup that matched only the start of
    // the name would delete it.
    ASSERT_TRUE (files.folder.getChildFile ("Beat_kvtmp notes.wav").replaceWithText ("the user's"));

    ASSERT_EQ (SampleMetadataWriter::writeSampleMetadata (file.getFullPathName(), t::theSample(), false), "");
    EXPECT_EQ (t::namesIn (files.folder), (juce::StringArray { "Beat.WAV", "Beat_kvtmp notes.wav" }));
    EXPECT_EQ (files.folder.getChildFile ("Beat_kvtmp notes.wav").loadFileAsString(), "the user's");
}

TEST_F (SampleMetadataWriterFiles, LinksAreFollowedAndPermissionsKept)
{
    namespace t = sampleMetadataWriterTest;
    const auto real = t::audioFile (files.folder, "real.wav");
    // A mode that new files do not usually get, so a replacement that did not take over the
    // original's permissions would be noticed.
    ASSERT_EQ (::chmod (real.getFullPathName().toRawUTF8(), 0640), 0);
    const auto link = files.folder.getChildFile ("link.wav");
    // The target is relative, so it is resolved from the link's own folder.
    ASSERT_EQ (::symlink ("real.wav", link.getFullPathName().toRawUTF8()), 0);

    ASSERT_EQ (SampleMetadataWriter::writeSampleMetadata (link.getFullPathName(), t::theSample(), false), "");
    // Moving the tagged file onto the link's path would turn the link into a regular file and
    // leave the real one untagged; this check and the next rule out both.
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (t::documentIn (real), SampleMetadata::toJson (t::theSample()));

    struct stat info = {};
    ASSERT_EQ (::stat (real.getFullPathName().toRawUTF8(), &info), 0);
    // The mask drops the file type bits from st_mode and keeps the permission and special bits.
    EXPECT_EQ (info.st_mode & 07777, 0640u);
    EXPECT_EQ (t::namesIn (files.folder), (juce::StringArray { "link.wav", "real.wav" }));
}

// The file a link names is opened by the name realpath gives; one that is
// not strict UTF-8 cannot be, and the file is left as it is.
TEST_F (SampleMetadataWriterFiles, ALinkToANameThatIsNotStrictUtf8IsNotFollowed)
{
    namespace t = sampleMetadataWriterTest;
    testSupport::ScopedByteNamedFolder temp ("meta-unreadable");
    // The audio is first written under a plain name, then renamed with the system call, which
    // takes the bytes of the name as they are.
    const auto real = t::audioFile (temp.folder(), "real.wav");
    const auto unreadable = temp.path() + "/" + testSupport::overLongBytes() + ".wav";
    ASSERT_EQ (::rename (real.getFullPathName().toRawUTF8(), unreadable.c_str()), 0);
    const auto link = temp.folder().getChildFile ("link.wav");
    ASSERT_EQ (::symlink (unreadable.c_str(), link.getFullPathName().toRawUTF8()), 0);
    // The standard library passes the raw bytes of the name to the system, so it can measure a
    // file that juce::File cannot name.
    const auto before = std::filesystem::file_size (unreadable);

    // The message names the link, which is the path the caller gave, and not the target.
    EXPECT_EQ (SampleMetadataWriter::writeSampleMetadata (link.getFullPathName(), t::theSample(), false),
               "Cannot read audio file: " + link.getFullPathName());
    EXPECT_EQ (std::filesystem::file_size (unreadable), before);
    EXPECT_TRUE (link.isSymbolicLink());
}

// Both calls must succeed, and the file must end up with one whole document. Which one depends on
// timing, so either is accepted, but not a mixture or a leftover temporary.
TEST_F (SampleMetadataWriterFiles, TwoThreadsTaggingOneFileLeaveOneCompleteVersion)
{
    namespace t = sampleMetadataWriterTest;
    const auto file = t::audioFile (files.folder, "race.wav");
    const juce::var boxes[] = { t::theLoop(), t::theSample() };
    juce::String results[2];
    std::thread threads[2];

    // i is captured by value because the loop changes it while the threads run. The rest is
    // captured by reference, which holds because both threads are joined before these locals go
    // away. Each thread writes only its own result, so no lock is needed.
    for (int i = 0; i < 2; ++i)
        threads[i] = std::thread ([&, i] { results[i] = SampleMetadataWriter::writeSampleMetadata (file.getFullPathName(), boxes[i], i == 0); });

    // The results and the file may be looked at only after both threads have finished.
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (results[0], "");
    EXPECT_EQ (results[1], "");

    const auto document = t::documentIn (file);
    EXPECT_TRUE (document == SampleMetadata::toJson (boxes[0]) || document == SampleMetadata::toJson (boxes[1])) << document;
    EXPECT_EQ (t::namesIn (files.folder), juce::StringArray { "race.wav" });
}
