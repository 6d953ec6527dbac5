/*
 * Checks the data files compiled into the program by using them in several ways: as raw bytes,
 * through JUCE's decoders, through ffprobe and through the audio processor. Small macros turn a
 * resource name into a record of pointer and size, and loops go over tables of such records. The
 * drum kit table is ordered by note number, which later tests use to index it. Two helpers decode
 * a kit sound and reduce it to one mean frequency, so that sounds can be compared by how high they
 * are.
 */
#include "resources/EmbeddedResources.h"

#include "engine/samples/AudioFormats.h"
#include "processor/TsAudioProcessor.h"

#include "support/ScopedTempFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <complex>

namespace
{
namespace res = embeddedResources;

struct Resource
{
    const char* name;
    const char* data;
    std::size_t size;
};

// #id makes the name as text and id##Size joins the two words: launchPad_json gives
// "launchPad_json", res::launchPad_json and res::launchPad_jsonSize.
#define KORVANI_RESOURCE(id) Resource { #id, res::id, res::id##Size }

const Resource jsonResources[] = {
    KORVANI_RESOURCE (launchPad_json),
    KORVANI_RESOURCE (newBeat_json),
    KORVANI_RESOURCE (newSample_json),
    KORVANI_RESOURCE (newLoop_json),
    KORVANI_RESOURCE (lastNote_json),
    KORVANI_RESOURCE (emptyTrackData_json),
};

TEST (ResourceBundle, TextResourcesEndWithTheirOnlyZeroByte)
{
    for (const auto& r : jsonResources)
    {
        ASSERT_GT (r.size, 0u) << r.name;
        // strlen stops at the first zero byte, so it equals the size only when there is none
        // inside the text and one right behind it.
        EXPECT_EQ (std::strlen (r.data), r.size) << r.name << ": a zero byte before the end";
        EXPECT_EQ (r.data[r.size], '\0') << r.name;
    }
}

TEST (ResourceBundle, BinaryResourcesAreFollowedByAZeroByte)
{
    const Resource binaries[] = {
        KORVANI_RESOURCE (_38802992_mp3), KORVANI_RESOURCE (applogo_light_png), KORVANI_RESOURCE (RobotoRegular_ttf),
        KORVANI_RESOURCE (MaterialIconsRegular_ttf), KORVANI_RESOURCE (s35akick01_ogg), KORVANI_RESOURCE (s81openTriangle01_ogg),
    };

    for (const auto& r : binaries)
    {
        ASSERT_GT (r.size, 0u) << r.name;
        EXPECT_EQ (r.data[r.size], '\0') << r.name;
    }
}

TEST (ResourceBundle, JsonResourcesParse)
{
    for (const auto& r : jsonResources)
    {
        // This String constructor reads up to the zero byte, so the parse relies on the terminator
        // checked above. A failed parse gives a void var.
        const auto parsed = juce::JSON::parse (juce::String (r.data));
        EXPECT_FALSE (parsed.isVoid()) << r.name;
        EXPECT_TRUE (parsed.isObject() || parsed.isArray()) << r.name;
    }
}

TEST (ResourceBundle, EmptyTrackDataIsAnObjectWithAnEmptyD)
{
    const auto track = juce::JSON::parse (juce::String (res::emptyTrackData_json));
    auto* object = track.getDynamicObject();
    ASSERT_NE (object, nullptr);
    ASSERT_EQ (object->getProperties().size(), 1);
    EXPECT_EQ (object->getProperties().getName (0).toString(), "d");
    ASSERT_TRUE (object->getProperties().getValueAt (0).isArray());
    EXPECT_EQ (object->getProperties().getValueAt (0).size(), 0);
}

TEST (ResourceBundle, FontsAreTrueTypeFilesWhole)
{
    const Resource fonts[] = {
        KORVANI_RESOURCE (RobotoLight_ttf), KORVANI_RESOURCE (RobotoLightItalic_ttf), KORVANI_RESOURCE (RobotoRegular_ttf),
        KORVANI_RESOURCE (RobotoItalic_ttf), KORVANI_RESOURCE (RobotoMedium_ttf), KORVANI_RESOURCE (RobotoBold_ttf),
        KORVANI_RESOURCE (RobotoBoldItalic_ttf), KORVANI_RESOURCE (MaterialIconsRegular_ttf), KORVANI_RESOURCE (LatoBold_ttf),
        KORVANI_RESOURCE (LatoBlack_ttf), KORVANI_RESOURCE (RobotoMonoLight_ttf), KORVANI_RESOURCE (RobotoMonoRegular_ttf),
        KORVANI_RESOURCE (RobotoMonoSemiBold_ttf), KORVANI_RESOURCE (RobotoMonoBold_ttf), KORVANI_RESOURCE (DIGITALDREAMFATSKEW_ttf),
    };

    for (const auto& r : fonts)
    {
        ASSERT_GT (r.size, 12u) << r.name;
        // sfnt version 1.0 or "true"; every table lies inside the size.
        const auto* bytes = reinterpret_cast<const unsigned char*> (r.data);
        EXPECT_TRUE ((bytes[0] == 0 && bytes[1] == 1 && bytes[2] == 0 && bytes[3] == 0) || std::memcmp (bytes, "true", 4) == 0) << r.name;
        const int numTables = (bytes[4] << 8) | bytes[5];

        for (int t = 0; t < numTables; ++t)
        {
            // The table directory follows the 12-byte header with 16 bytes per table, so table 2
            // has its record at 44. The offset is at byte 8 of the record and the length at byte
            // 12, both big-endian.
            const auto* record = bytes + 12 + 16 * t;
            const auto offset = juce::ByteOrder::bigEndianInt (record + 8);
            const auto length = juce::ByteOrder::bigEndianInt (record + 12);
            // offset is widened before the addition, so that two large 32-bit values do not wrap
            // where size_t has 64 bits. A file cut short fails here, as a table would reach beyond
            // the size.
            EXPECT_LE ((std::size_t) offset + length, r.size) << r.name << " table " << t;
        }
    }
}

//==============================================================================
TEST (ResourceLogo, DecodesToItsSizeWithAlphaAndIsCached)
{
    const auto logo = juce::ImageCache::getFromMemory (res::applogo_light_png, (int) res::applogo_light_pngSize);
    ASSERT_TRUE (logo.isValid());
    EXPECT_EQ (logo.getWidth(), 660);
    EXPECT_EQ (logo.getHeight(), 106);
    EXPECT_TRUE (logo.hasAlphaChannel());

    const auto again = juce::ImageCache::getFromMemory (res::applogo_light_png, (int) res::applogo_light_pngSize);
    // Image equality compares the shared pixel data object and not the pixels, so this holds only
    // if the cache returned the same image. logo keeps that image in use meanwhile.
    EXPECT_EQ (again, logo) << "a second read decodes again instead of reusing the cached image";

    // Colour type 6 (RGBA), 8 bits, not interlaced: IHDR bytes 24, 25 and 28.
    const auto* png = reinterpret_cast<const unsigned char*> (res::applogo_light_png);
    EXPECT_EQ (std::memcmp (png + 12, "IHDR", 4), 0);
    EXPECT_EQ (png[24], 8);
    EXPECT_EQ (png[25], 6);
    EXPECT_EQ (png[28], 0);

    // Something is drawn, and the background stays transparent.
    EXPECT_EQ (logo.getPixelAt (659, 0).getAlpha(), 0);
    int opaque = 0;

    for (int y = 0; y < logo.getHeight(); ++y)
        for (int x = 0; x < logo.getWidth(); ++x)
            opaque += logo.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;

    EXPECT_GT (opaque, 2000);
}

//==============================================================================
/** The click's length at 24 kHz: every one of its 480-byte MPEG-2 frames
    holds 576 samples, and without an info frame every frame is audio. */
juce::int64 clickFramesAt24kHz()
{
    // The division comes first and counts whole frames: 129 frames, for example, are 129 * 576 =
    // 74304 samples, or 3.096 s at 24 kHz. The cast makes the product 64 bits wide, like
    // lengthInSamples.
    return (juce::int64) (res::_38802992_mp3Size / 480) * 576;
}

TEST (ResourceClick, DecodesMonoAt24kHzToEveryFrameOfItsStream)
{
    juce::AudioFormatManager formats;
    AudioFormats::registerAll (formats);
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (
        std::make_unique<juce::MemoryInputStream> (res::_38802992_mp3, res::_38802992_mp3Size, false)));

    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->getFormatName(), "MP3 file");
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->sampleRate, 24000.0);
    EXPECT_EQ (reader->lengthInSamples, clickFramesAt24kHz());
    EXPECT_NEAR ((double) reader->lengthInSamples / reader->sampleRate, 3.1, 0.1);

    juce::AudioBuffer<float> audio (1, (int) reader->lengthInSamples);
    EXPECT_TRUE (reader->read (&audio, 0, audio.getNumSamples(), 0, true, true));
    EXPECT_GT (audio.getMagnitude (0, 2400), 0.3f) << "no click in the first 100 ms";
}

TEST (ResourceClick, StartsWithAFrameAndHasNoTagOrInfoFrame)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (res::_38802992_mp3);
    ASSERT_GT (res::_38802992_mp3Size, 480u);
    EXPECT_NE (std::memcmp (bytes, "ID3", 3), 0);

    // Sync, MPEG-2 (version bits 10), Layer III (01), 160 kbit/s (index 14 in
    // the MPEG-2 table), 24 kHz (index 1), mono (channel mode 11).
    EXPECT_EQ (bytes[0], 0xff);
    // The mask drops the lowest bit, which tells whether a checksum follows, so both kinds of
    // frame pass. 0xf2 is 111 10 01 0: the end of the sync, the version and the layer.
    EXPECT_EQ (bytes[1] & 0xfe, 0xf2);
    EXPECT_EQ (bytes[2] >> 4, 14);
    EXPECT_EQ ((bytes[2] >> 2) & 3, 1);
    EXPECT_EQ (bytes[3] >> 6, 3);

    const std::string firstFrame (res::_38802992_mp3, 480);
    EXPECT_EQ (firstFrame.find ("Xing"), std::string::npos);
    EXPECT_EQ (firstFrame.find ("Info"), std::string::npos);

    // Constant bit rate: every frame is 480 bytes and starts with the same header.
    EXPECT_EQ (res::_38802992_mp3Size % 480, 0u);

    // Compares three bytes: sync, version, layer, bit rate and sample rate. The fourth, with the
    // channel mode and its extension bits, is left out. At 160 kbit/s and 24 kHz a frame lasts 24
    // ms, which is 20000 * 0.024 = 480 bytes.
    for (std::size_t at = 0; at < res::_38802992_mp3Size; at += 480)
        EXPECT_EQ (std::memcmp (bytes, bytes + at, 3), 0) << "frame at " << at;
}

TEST (ResourceClick, FfprobeReportsMp3At24kHzMono160k)
{
    testSupport::ScopedTempFolder folder ("korvani-click");
    const auto file = folder.folder.getChildFile ("click.mp3");
    ASSERT_TRUE (file.replaceWithData (res::_38802992_mp3, res::_38802992_mp3Size));

    juce::ChildProcess ffprobe;
    ASSERT_TRUE (ffprobe.start (juce::StringArray { "ffprobe", "-v", "error", "-show_entries",
                                                    "stream=codec_name,sample_rate,channels,bit_rate",
                                                    "-of", "default=noprint_wrappers=1", file.getFullPathName() }))
        << "ffprobe missing: bash tools/install-deps.sh installs ffmpeg";
    // Reads until the process closes its output, and does so before the wait: a process whose
    // output pipe is full could not finish while nobody reads.
    const auto output = ffprobe.readAllProcessOutput();
    ffprobe.waitForProcessToFinish (10000);

    EXPECT_TRUE (output.contains ("codec_name=mp3")) << output;
    EXPECT_TRUE (output.contains ("sample_rate=24000")) << output;
    EXPECT_TRUE (output.contains ("channels=1")) << output;
    EXPECT_TRUE (output.contains ("bit_rate=160000")) << output;
}

TEST (ResourceClick, TheProcessorLoadsTheEmbeddedClickAtTheDeviceRate)
{
    TsAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    // Nothing waits between prepareToPlay and this check, so the click has to be loaded by the
    // time that call returns.
    ASSERT_TRUE (processor.click.loaded.load());
    EXPECT_EQ (processor.click.buffer.getNumChannels(), 1);

    // Resampled from 24 to 48 kHz: twice the stream's frames, about 3.1 s,
    // and no silent tail beyond them.
    EXPECT_EQ (processor.click.buffer.getNumSamples(), (int) clickFramesAt24kHz() * 2);
    EXPECT_GT (processor.click.buffer.getMagnitude (0, 4800), 0.3f);

    // The 1.9 kHz tone keeps its pitch: about 19 rising zero crossings in its
    // first 10 ms (480 frames at 48 kHz).
    int crossings = 0;
    const auto* click = processor.click.buffer.getReadPointer (0);

    for (int i = 1; i < 480; ++i)
        crossings += (click[i - 1] < 0.0f && click[i] >= 0.0f) ? 1 : 0;

    // 1900 Hz * 0.01 s = 19. Samples left at 24 kHz would put 20 ms of the tone into these 480
    // frames and give about 38.
    EXPECT_NEAR (crossings, 19, 3);
    processor.releaseResources();
}

//==============================================================================
struct KitFile
{
    int note;
    const char* data;
    std::size_t size;
};

#define KORVANI_KIT(note, id) KitFile { note, res::id, res::id##Size }

// Sorted by note from 35 to 81 without gaps, since the tests below find a note at index note - 35:
// note 42 is at 7. A missing or swapped row would make them decode another sound.
const KitFile kitFiles[] = {
    KORVANI_KIT (35, s35akick01_ogg), KORVANI_KIT (36, s36ekick01_ogg), KORVANI_KIT (37, s37stick01_ogg),
    KORVANI_KIT (38, s38snare01_ogg), KORVANI_KIT (39, s39clap01_ogg), KORVANI_KIT (40, s40esnare01_ogg),
    KORVANI_KIT (41, s41lowFloorTom01_ogg), KORVANI_KIT (42, s42closedHihat01_ogg), KORVANI_KIT (43, s43highFloorTom01_ogg),
    KORVANI_KIT (44, s44pedalHihat01_ogg), KORVANI_KIT (45, s45lowTom01_ogg), KORVANI_KIT (46, s46openHihat01_ogg),
    KORVANI_KIT (47, s47lowMidTom01_ogg), KORVANI_KIT (48, s48hiMidTom01_ogg), KORVANI_KIT (49, s49crashCymbal01_ogg),
    KORVANI_KIT (50, s50hiTom01_ogg), KORVANI_KIT (51, s51rideCymbal01_ogg), KORVANI_KIT (52, s52chineseCymbal01_ogg),
    KORVANI_KIT (53, s53rideBell01_ogg), KORVANI_KIT (54, s54tambourine01_ogg), KORVANI_KIT (55, s55splashCymbal01_ogg),
    KORVANI_KIT (56, s56cowbell01_ogg), KORVANI_KIT (57, s57crashCymbal01_ogg), KORVANI_KIT (58, s58vibraSlap01_ogg),
    KORVANI_KIT (59, s59rideCymbal01_ogg), KORVANI_KIT (60, s60hiBongo01_ogg), KORVANI_KIT (61, s61lowBongo01_ogg),
    KORVANI_KIT (62, s62mutedHiConga01_ogg), KORVANI_KIT (63, s63openHiConga01_ogg), KORVANI_KIT (64, s64lowConga01_ogg),
    KORVANI_KIT (65, s65hiTimbale01_ogg), KORVANI_KIT (66, s66loTimbale01_ogg), KORVANI_KIT (67, s67hiAgogo01_ogg),
    KORVANI_KIT (68, s68loAgogo01_ogg), KORVANI_KIT (69, s69cabasa01_ogg), KORVANI_KIT (70, s70marakas01_ogg),
    KORVANI_KIT (71, s71shortWhistle01_ogg), KORVANI_KIT (72, s72lognWhistle01_ogg), KORVANI_KIT (73, s73shortGuiro01_ogg),
    KORVANI_KIT (74, s74longGuiro01_ogg), KORVANI_KIT (75, s75claves01_ogg), KORVANI_KIT (76, s76hiWoodblock01_ogg),
    KORVANI_KIT (77, s77loWoodblock01_ogg), KORVANI_KIT (78, s78mutedCuica01_ogg), KORVANI_KIT (79, s79openCuica01_ogg),
    KORVANI_KIT (80, s80mutedTriangle01_ogg), KORVANI_KIT (81, s81openTriangle01_ogg),
};

// The result of decodeOgg. An empty buffer and a rate of 0 mean that nothing could be decoded.
struct Decoded
{
    juce::AudioBuffer<float> audio;
    double sampleRate = 0;
};

Decoded decodeOgg (const KitFile& file)
{
    juce::OggVorbisAudioFormat ogg;
    // The reader owns the stream once it is made; the last argument, true, has the stream deleted
    // when no reader can be made.
    std::unique_ptr<juce::AudioFormatReader> reader (
        ogg.createReaderFor (new juce::MemoryInputStream (file.data, file.size, false), true));

    Decoded result;

    if (reader == nullptr || reader->lengthInSamples <= 0)
        return result;

    result.sampleRate = reader->sampleRate;
    result.audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&result.audio, 0, (int) reader->lengthInSamples, 0, true, true);
    return result;
}

/** The magnitude-weighted mean frequency of the first 4096 frames of channel 0. */
double spectralCentroid (const Decoded& d)
{
    constexpr int order = 12, size = 1 << order;
    // Both blocks start cleared, so a sound shorter than 4096 frames is followed by zeros up to
    // the FFT size.
    juce::HeapBlock<std::complex<float>> in (size, true), out (size, true);
    const auto frames = juce::jmin (size, d.audio.getNumSamples());

    for (int i = 0; i < frames; ++i)
        in[i] = d.audio.getSample (0, i);

    juce::dsp::FFT (order).perform (in, out, false);

    double weighted = 0, total = 0;

    // Bin 0 is the constant offset, and for real input the upper half mirrors the lower one, so
    // only bins 1 to 2047 are summed.
    for (int bin = 1; bin < size / 2; ++bin)
    {
        const auto magnitude = (double) std::abs (out[bin]);
        // The bin number becomes hertz here: bin 100 is 1171.875 Hz at 48 kHz and 2343.75 Hz at 96
        // kHz. This lets sounds with different sample rates be compared.
        weighted += magnitude * bin * d.sampleRate / size;
        total += magnitude;
    }

    return total > 0 ? weighted / total : 0.0;
}

TEST (ResourceKit, EveryNoteDecodesSoundsAtOnceAndFitsItsLimits)
{
    ASSERT_EQ (std::size (kitFiles), 47u);

    for (size_t i = 0; i < std::size (kitFiles); ++i)
    {
        const auto& file = kitFiles[i];
        SCOPED_TRACE (file.note);
        EXPECT_EQ (file.note, 35 + (int) i);

        const auto d = decodeOgg (file);
        ASSERT_GT (d.audio.getNumSamples(), 0);
        EXPECT_TRUE (d.sampleRate == 44100.0 || d.sampleRate == 48000.0 || d.sampleRate == 96000.0) << d.sampleRate;
        EXPECT_TRUE (d.audio.getNumChannels() == 1 || d.audio.getNumChannels() == 2);

        const auto seconds = d.audio.getNumSamples() / d.sampleRate;
        EXPECT_GE (seconds, 0.07);
        EXPECT_LE (seconds, 5.2);

        // -200 is the floor returned for a silent buffer. The limits of -20 and -0.1 dB are peaks
        // of 0.1 and about 0.989, so a sound must stay just under full scale.
        const auto peakDb = juce::Decibels::gainToDecibels (d.audio.getMagnitude (0, d.audio.getNumSamples()), -200.0f);
        EXPECT_GE (peakDb, -20.0f);
        EXPECT_LE (peakDb, -0.1f);

        // Rounded up to whole frames: 44100 Hz gives 44.1 and so 45 frames, 48000 Hz gives 48. The
        // limit below, -40 dB, is a sample value of 0.01.
        const auto firstMs = (int) std::ceil (d.sampleRate / 1000.0);
        EXPECT_GT (juce::Decibels::gainToDecibels (d.audio.getMagnitude (0, firstMs), -200.0f), -40.0f)
            << "silent during its first millisecond";
    }
}

TEST (ResourceKit, TheChosenTakesOfNotes40And42)
{
    const auto snare = decodeOgg (kitFiles[40 - 35]);
    EXPECT_EQ (snare.sampleRate, 96000.0);
    EXPECT_EQ (snare.audio.getNumChannels(), 2);

    const auto hat = decodeOgg (kitFiles[42 - 35]);
    EXPECT_EQ (hat.sampleRate, 48000.0);
    EXPECT_EQ (hat.audio.getNumChannels(), 1);
}

// The mean frequency has to rise from both kicks (35 and 36) over the snare (38) to the closed hat
// (42). Only the order is tested, so a sound may be replaced by another as long as it keeps its
// place.
TEST (ResourceKit, KicksSoundLowerThanTheSnareAndTheSnareLowerThanTheClosedHat)
{
    const auto kick1 = spectralCentroid (decodeOgg (kitFiles[35 - 35]));
    const auto kick2 = spectralCentroid (decodeOgg (kitFiles[36 - 35]));
    const auto snare = spectralCentroid (decodeOgg (kitFiles[38 - 35]));
    const auto hat = spectralCentroid (decodeOgg (kitFiles[42 - 35]));

    EXPECT_LT (kick1, snare);
    EXPECT_LT (kick2, snare);
    EXPECT_LT (snare, hat);
}
} // namespace
