/*
 * Feeds the analyser broken input and checks that each record it returns still keeps its value
 * ranges. The test first writes one valid WAV, AIFF and Ogg file and reads them back as bytes. One
 * loop damages copies of those bytes and analyses the result; a second wraps random JSON in sound
 * WAV files. Both loops share one analyser and one seeded generator, so the cases depend on the
 * order of the draws.
 */
#include "MediaExplorerParserRig.h"

namespace mediaExplorerParserTest
{
namespace
{
using namespace mediaExplorerParserRig;

//==============================================================================
/** Valid files of each kind the scanner lists, as bytes to damage. */
std::vector<std::pair<juce::String, juce::MemoryBlock>> seedFiles (const juce::File& dir)
{
    const auto audio = makeAudio (2, 4000, [] (int c, int i) { return sine (300.0 + 200.0 * c, 22050.0, i, 0.4f); });
    juce::StringPairArray metadata;
    metadata.set ("ISFT", "{\"name\": \"Seed\", \"type\": \"loop\"}");
    metadata.set ("acid tempo", "100");
    metadata.set ("acid beats", "8");

    const auto wav = dir.getChildFile ("seed.wav");
    writeWav (wav, audio, 22050.0, metadata, 16);

    // The block closes the writer, and with it the file, before the bytes are read back below.
    const auto aiff = dir.getChildFile ("seed.aiff");
    {
        auto stream = std::make_unique<juce::FileOutputStream> (aiff);
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::AiffAudioFormat().createWriterFor (stream.get(), 22050.0, 2, 16, {}, 0));

        // A writer that was created owns the stream, so the unique_ptr has to let go of it. With
        // no writer it keeps the stream and deletes it.
        if (writer != nullptr)
        {
            stream.release();
            writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        }
    }

    const auto ogg = dir.getChildFile ("seed.ogg");
    writeOgg (ogg, 0.3, { "KORVANI_DATA={\"icon\": 4, \"obpm\": 90}", "key signature=Eb" });

    std::vector<std::pair<juce::String, juce::MemoryBlock>> seeds;

    for (const auto& f : { wav, aiff, ogg })
    {
        juce::MemoryBlock bytes;
        EXPECT_TRUE (f.loadFileAsData (bytes)) << f.getFullPathName();
        seeds.emplace_back (f.getFileExtension(), bytes);
    }

    return seeds;
}

/** A JSON-like text: mostly objects with the metadata keys holding values
    of every type and size, sometimes cut off or broken.
*/
juce::String randomJson (juce::Random& random)
{
    // Keys are drawn independently, so one object can hold the same key twice.
    static const char* const keys[] = { "name", "icon", "color", "obpm", "key", "group", "loop", "type", "other" };
    // Several values sit just past a limit: 326 and 53 are one above the highest icon and colour
    // expectSane accepts, 2147483648 and -2147483649 just miss a 32-bit int, and 1e400 overflows a
    // double.
    static const char* const values[] = { "0", "-1", "1", "7", "53", "326", "99", "2147483648", "-2147483649", "1e400", "-0.5", "3.7",
                                          "true", "false", "null", "\"loop\"", "\"sample\"", "\"\"", "\"\\u00e9\\ud800\"", "[]",
                                          "[1, 2]", "{}", "{\"a\": {\"b\": []}}", "\"12abc\"" };
    juce::String text = random.nextInt (10) == 0 ? "[" : "{";
    const auto members = random.nextInt (8);

    for (int m = 0; m < members; ++m)
    {
        text << (m > 0 ? ", " : "") << "\"" << keys[random.nextInt ((int) std::size (keys))] << "\": "
             << values[random.nextInt ((int) std::size (values))];
    }

    text << (random.nextInt (10) == 0 ? "" : "}");

    // The cut can fall anywhere from 0 to the full length, so the text may end inside a string or
    // be empty.
    if (random.nextInt (10) == 0)
        text = text.substring (0, random.nextInt (text.length() + 1));

    return (random.nextBool() ? "  " : "") + text;
}

TEST (MediaExplorerParserFuzz, DamagedHeadersAndRandomJsonNeverBreakTheRecord)
{
    // Fewer under the sanitizers, where each file costs some fifty times more;
    // the fuzz harness of the same analysis runs far longer by itself.
#if defined(KORVANI_TEST_ADDRESS_SANITIZER) || defined(KORVANI_TEST_THREAD_SANITIZER)
    constexpr int fuzzRounds = 60;
#else
    constexpr int fuzzRounds = 240;
#endif

    testSupport::ScopedTempFolder folder ("parser-fuzz");
    const auto seeds = seedFiles (folder.folder);
    ASSERT_EQ (seeds.size(), 3u);

    Analyser analyser;
    // The fixed seed repeats the same cases in each run. An added or removed draw changes all
    // cases after it.
    juce::Random random (20261216);

    for (int round = 0; round < fuzzRounds; ++round)
    {
        // The kinds take turns: round 0 is the WAV, 1 the AIFF, 2 the Ogg, 3 the WAV again. The
        // copy below keeps damage from piling up over the rounds.
        const auto& [extension, original] = seeds[(size_t) round % seeds.size()];
        auto bytes = original;
        auto* data = static_cast<juce::uint8*> (bytes.getData());
        const auto headerSize = std::min ((int) bytes.getSize(), 160);

        // Overwrites one to six bytes. The same byte can be hit twice or be given the value it
        // already had.
        for (int changes = 1 + random.nextInt (6); --changes >= 0;)
            data[random.nextInt (headerSize)] = (juce::uint8) random.nextInt (256);

        // One file in four also loses its tail. This comes after the overwriting because resizing
        // may move the block and leave data dangling.
        if (random.nextInt (4) == 0)
            bytes.setSize ((size_t) random.nextInt ((int) bytes.getSize()));

        const auto file = folder.folder.getChildFile ("damaged" + extension);
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        // Damage may or may not make a file unreadable, so both outcomes pass as long as the
        // record is consistent.
        expectSane (analyser.analyse (file, 120, neverStop), "round " + juce::String (round) + extension);
    }

    for (int round = 0; round < fuzzRounds; ++round)
    {
        const auto json = randomJson (random);
        const auto file = folder.folder.getChildFile ("json.wav");
        juce::StringPairArray metadata;
        metadata.set ("ISFT", json);
        writeWav (file, makeAudio (1, 200, [] (int, int i) { return (float) (i % 10) / 20.0f; }), 8000.0, metadata, 16);

        const auto record = analyser.analyse (file, 120, neverStop);
        expectSane (record, json);
        // The audio itself is valid here, so bad metadata alone must not turn the file into an
        // error.
        EXPECT_FALSE (record.hasError) << json;
    }
}
} // namespace
} // namespace mediaExplorerParserTest
