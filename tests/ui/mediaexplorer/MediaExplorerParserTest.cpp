/*
 * Writes small audio files to a temporary folder, runs the media explorer's analyser over them and
 * compares each record with values obtained by another route. Tables of cases hold a recipe for a
 * file and the fields expected from it; a loop writes the file, analyses it and compares. A record
 * carries one byte per overview column, with the level in the high four bits and the band in the
 * low four. The envelope is not part of the record: it stays in the analyser and has to be read
 * after analyse has run and before the next file.
 */
#include "MediaExplorerParserRig.h"

namespace mediaExplorerParserTest
{
namespace
{
using namespace mediaExplorerParserRig;

//==============================================================================
TEST (MediaExplorerParserOverview, BandEdgesFollowTheLogarithmicScale)
{
    // Worked out by hand: f(m) = 20 * (F / 20)^(m / 16), bin = f * 1024 / rate,
    // each edge at least one above the one before.
    const struct
    {
        double rate;
        // Band b runs from bin edges[b] up to edges[b + 1], so 17 edges enclose 16 bands, as many
        // as four bits can name. F is 20 kHz or half the rate, whichever is lower: at 44100 the
        // last edge is 20000 * 1024 / 44100 = 464.4, cut to 464, and at 8000 it is 4000 * 1024 /
        // 8000 = 512. At 44100 the low edges crowd together: m = 1 gives 30.8 Hz, which is bin
        // 0.7, and is lifted from 0 to 1 to stay above its neighbour.
        std::array<int, 17> edges;
    } cases[] = {
        { 44100.0, { 0, 1, 2, 3, 4, 5, 6, 9, 14, 22, 34, 53, 82, 127, 195, 301, 464 } },
        { 48000.0, { 0, 1, 2, 3, 4, 5, 6, 8, 13, 20, 31, 49, 75, 116, 179, 277, 426 } },
        { 8000.0, { 2, 3, 4, 6, 9, 13, 18, 25, 36, 50, 70, 97, 136, 189, 264, 367, 512 } },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (Analyser::bandEdges (c.rate), c.edges) << c.rate;
        // The rig has an edge calculation of its own. Holding both to the table keeps them from
        // merely agreeing with each other on wrong numbers.
        EXPECT_EQ (edgesAt (c.rate), c.edges) << c.rate;
    }
}

TEST (MediaExplorerParserOverview, GeneratedSignalsMatchAnIndependentCalculation)
{
    testSupport::ScopedTempFolder folder ("parser-signals");

    const struct
    {
        const char* name;
        double rate;
        int channels;
        int frames;
        // Takes the channel first, then the frame, and gives the sample.
        std::function<float (int, int)> signal;
        // A tone's band follows from its bin. At 44100, 1 kHz is bin 23.2, between edges 22 and
        // 34, so band 9; 8 kHz is bin 185.8, between 127 and 195, so band 13. The three-channel
        // case expects 13, which only its loud third channel can supply.
        int firstBand; ///< hand-computed band of the first columns, -1: not checked
        int lastBand; ///< of the last columns
        double lead; ///< every sounding column's best band beats the runner-up by this
    } cases[] = {
        { "sine 1 kHz", 44100.0, 1, 66150, [] (int, int i) { return sine (1000.0, 44100.0, i, 0.5f); }, 9, 9, 10.0 },
        { "sine 3 kHz stereo", 48000.0, 2, 96000, [] (int, int i) { return sine (3000.0, 48000.0, i, 0.4f); }, 11, 11, 10.0 },
        { "8 kHz then a quieter 1 kHz", 44100.0, 1, 88200,
          [] (int, int i) { return i < 44100 ? sine (8000.0, 44100.0, i, 0.8f) : sine (1000.0, 44100.0, i, 0.2f); }, 13, 9, 1.5 },
        { "three channels, 8 kHz only on the third", 44100.0, 3, 44100,
          [] (int c, int i) { return c < 2 ? sine (1000.0, 44100.0, i, 0.1f) : sine (8000.0, 44100.0, i, 0.9f); }, 13, 13, 10.0 },
        { "100 frames of noise", 44100.0, 1, 100, [] (int, int i) { return (float) ((i * 7919) % 200 - 100) / 200.0f; }, -1, -1, 0.0 },
        { "silence", 44100.0, 2, 44100, [] (int, int) { return 0.0f; }, 0, 0, 0.0 },
    };

    // One analyser serves all the cases, so anything left over from an earlier file would show up
    // in a later comparison.
    Analyser analyser;

    for (const auto& c : cases)
    {
        const auto audio = makeAudio (c.channels, c.frames, c.signal);
        const auto file = folder.folder.getChildFile (juce::String (c.name).replaceCharacter (' ', '_') + ".wav");
        writeWav (file, audio, c.rate);

        const auto record = analyser.analyse (file, 120, neverStop);
        // Calculated from the samples in memory rather than from the file, so the comparison also
        // covers reading the file back.
        const auto expected = overviewOf (audio, c.rate);

        ASSERT_FALSE (record.hasError) << c.name << ": " << record.errorText;
        EXPECT_DOUBLE_EQ (record.duration, c.frames / c.rate) << c.name;

        for (size_t i = 0; i < 128; ++i)
        {
            EXPECT_EQ (record.waveform[i] >> 4, expected.bytes[i] >> 4) << c.name << ": level of column " << i;

            // Near ties between bands float and double rounding may settle
            // either way; the tones are chosen so that there are none.
            if (expected.leads[i] > 1.001 || expected.leads[i] == 0.0)
            {
                EXPECT_EQ (record.waveform[i] & 15, expected.bytes[i] & 15) << c.name << ": band of column " << i;
            }

            if (expected.leads[i] > 0.0)
            {
                // This tests the signal, not the analyser: it confirms that the tone is clear
                // enough for its band to be beyond doubt.
                EXPECT_GT (expected.leads[i], c.lead) << c.name << ": column " << i;
            }
        }

        if (c.firstBand >= 0)
        {
            // Columns 2 and 125 stand for the two ends. Where the tone changes halfway they land
            // on different tones: 88200 frames over 128 columns put column 2 near frame 1378 and
            // column 125 near frame 86133, on either side of the change at 44100.
            EXPECT_EQ (record.waveform[2] & 15, c.firstBand) << c.name;
            EXPECT_EQ (record.waveform[125] & 15, c.lastBand) << c.name;
        }

        expectEnvelopesNear (analyser.getEnvelope(), envelopeOf (audio), c.name);

        // The loader's envelope of the same audio, where it measures one.
        if (c.frames >= SampleEnvelope::minFrames)
            expectEnvelopesNear (analyser.getEnvelope(), SampleEnvelope::compute (audio.getArrayOfReadPointers(), std::min (c.channels, 2), c.frames), c.name);
    }
}

TEST (MediaExplorerParserOverview, LevelsScaleToTheLoudestColumn)
{
    testSupport::ScopedTempFolder folder ("parser-levels");

    // Four equal quarters at 1, 0.5, 0.25 and 0 of full level: whole windows
    // inside each quarter read 15, 7, 3 and 0.
    const auto audio = makeAudio (1, 128 * 1024, [] (int, int i) {
        const float gains[] = { 0.8f, 0.4f, 0.2f, 0.0f };
        // The sign flips on every frame, so the absolute value stays at the quarter's gain
        // throughout. With 128 * 1024 frames each column spans 1024 of them, and a quarter is
        // exactly 32 columns.
        return i % 2 == 0 ? gains[i / (32 * 1024)] : -gains[i / (32 * 1024)];
    });
    const auto file = folder.folder.getChildFile ("steps.wav");
    writeWav (file, audio, 44100.0);

    const auto record = analyse (file);
    // Levels are cut down, not rounded: against the loudest column, 0.4 / 0.8 * 15 = 7.5 gives 7
    // and 0.2 / 0.8 * 15 = 3.75 gives 3.
    const int levels[] = { 15, 7, 3, 0 };

    for (int quarter = 0; quarter < 4; ++quarter)
        for (int column = quarter * 32; column < quarter * 32 + 32; ++column)
            EXPECT_EQ (record.waveform[(size_t) column] >> 4, levels[quarter]) << "column " << column;
}

//==============================================================================
TEST (MediaExplorerParserErrors, EachCheckGivesItsTextAndKeepsTheNameFields)
{
    testSupport::ScopedTempFolder folder ("parser-errors");
    const auto& dir = folder.folder;

    const struct
    {
        const char* name;
        // Creates the file under test, or leaves it absent. An ASSERT inside one of these lambdas
        // leaves only the lambda, so the checks of that case still run after it.
        std::function<void (const juce::File&)> make;
        const char* errorText;
        // Stays 0 unless the audio could be measured; of these cases only the file that is too
        // long has a length to report.
        double duration;
        // The tempo in the name where there is one, otherwise the 100 handed to analyse below.
        int bpm;
    } cases[] = {
        { "notes_95bpm.wav", [] (const juce::File& f) { ASSERT_TRUE (f.replaceWithText ("not audio at all")); }, Analyser::unreadableText, 0.0, 95 },
        { "missing.wav", [] (const juce::File&) {}, Analyser::unreadableText, 0.0, 100 },
        { "pipe.wav", [] (const juce::File& f) { ASSERT_EQ (::mkfifo (f.getFullPathName().toRawUTF8(), 0600), 0); }, Analyser::unreadableText, 0.0, 100 },
        { "lying.wav", [] (const juce::File& f) {
             // The header claims ten seconds; the file holds a few frames.
             writeWavHeader (f, 10, 8000, false);
             // JUCE opens an existing file for output at its end, so these 400 bytes follow the
             // header instead of replacing it.
             juce::FileOutputStream out (f);
             out.writeRepeatedByte (0x11, 400);
         },
          Analyser::unreadableText, 0.0, 100 },
        { "empty.wav", [] (const juce::File& f) { writeWav (f, juce::AudioBuffer<float> (1, 0), 44100.0); }, Analyser::emptyText, 0.0, 100 },
        { "rate.zrate", [] (const juce::File& f) { ASSERT_TRUE (f.replaceWithText ("claims audio at 0 Hz")); }, Analyser::badRateText, 0.0, 100 },
        { "Bass_Loop_120bpm_Am.wav", [] (const juce::File& f) { writeTone (f, 40.0); }, Analyser::tooLongText, 40.0, 120 },
    };

    FileNameAnalyser names;

    for (const auto& c : cases)
    {
        const auto file = dir.getChildFile (c.name);
        // For the pipe this leaves a FIFO with no writer. A blocking open for reading would wait
        // on it without end, so the case finishes only if the file is turned down before that.
        c.make (file);

        const auto record = analyse (file, 100);
        // The name alone, analysed with the same path and tempo, supplies the expected fields. An
        // error in the audio must not cost the record what its name already told.
        const auto info = names.analyse (file.getFullPathName(), 100);

        EXPECT_TRUE (record.parsed) << c.name;
        EXPECT_TRUE (record.hasError) << c.name;
        EXPECT_EQ (record.errorText, juce::String (c.errorText)) << c.name;
        EXPECT_DOUBLE_EQ (record.duration, c.duration) << c.name;
        EXPECT_EQ (record.bpm, c.bpm) << c.name;
        EXPECT_EQ (record.name, info.name) << c.name;
        EXPECT_EQ (record.key, info.key) << c.name;
        EXPECT_EQ (record.category, info.category) << c.name;
        EXPECT_EQ (record.icon, info.icon) << c.name;
        EXPECT_EQ (record.color, info.colour) << c.name;
        EXPECT_EQ (record.group, info.group) << c.name;

        // An overview that failed has to be all zero, not partly filled.
        for (size_t i = 0; i < 128; ++i)
            ASSERT_EQ (record.waveform[i], 0) << c.name << ": column " << i;

        EXPECT_TRUE (c.duration > 0.0 || ! record.isLoop) << c.name << ": a file without audio is a one-shot";
    }

    // The 40-second loop keeps its key, its name's tempo and its loop decision.
    const auto longLoop = analyse (dir.getChildFile ("Bass_Loop_120bpm_Am.wav"));
    EXPECT_EQ (longLoop.key, "Am");
    EXPECT_TRUE (longLoop.isLoop);
}

// Being too long is an error for the record but not for the envelope, which is still measured over
// the file.
TEST (MediaExplorerParserErrors, ALongFileStillGetsItsEnvelope)
{
    testSupport::ScopedTempFolder folder ("parser-long");
    const auto file = folder.folder.getChildFile ("drone.wav");
    writeTone (file, 33.0);

    Analyser analyser;
    const auto record = analyser.analyse (file, 120, neverStop);

    EXPECT_EQ (record.errorText, juce::String (Analyser::tooLongText));
    EXPECT_TRUE (analyser.getEnvelope().valid);
    // The envelope is scaled so that its highest peak is 1, whatever the level of the tone.
    EXPECT_FLOAT_EQ (*std::max_element (analyser.getEnvelope().peak.begin(), analyser.getEnvelope().peak.end()), 1.0f);
}

//==============================================================================
TEST (MediaExplorerParserMetadata, TempoKeyAndJsonFollowTheirSources)
{
    testSupport::ScopedTempFolder folder ("parser-metadata");

    struct Case
    {
        const char* name;
        std::function<void (const juce::File&)> make;
        // An empty optional means the field is not checked in that case. For the key this differs
        // from an optional holding an empty string, which demands that the key was cleared.
        std::optional<int> bpm;
        std::optional<juce::String> key;
        std::optional<juce::String> label;
        std::optional<bool> isLoop;
        std::optional<int> icon, colour, group;
    };

    // JUCE writes the acid chunk only when it holds more than a tempo.
    const auto wav = [] (double seconds, std::initializer_list<std::pair<const char*, const char*>> values) {
        // The pairs are copied into a vector because the array behind an initializer_list does not
        // outlive the call, while the returned function runs later. The pointers themselves are to
        // string literals and stay valid.
        return [seconds, pairs = std::vector<std::pair<const char*, const char*>> (values)] (const juce::File& f) {
            juce::StringPairArray metadata;

            for (const auto& [key, value] : pairs)
                metadata.set (key, value);

            writeTone (f, seconds, metadata);
        };
    };

    // Each comment is a whole "NAME=value" entry, unlike the separate keys and values that wav
    // takes.
    const auto ogg = [] (double seconds, std::vector<std::string> comments) {
        return [seconds, comments] (const juce::File& f) { writeOgg (f, seconds, comments); };
    };

    // Beats are seconds * tempo / 60. For "Drum_96bpm.wav" 2.5 s at 96 is exactly 4 beats, while
    // the acid tempo of 90 would make 3.75, so the name wins. In the last case the JSON lacks its
    // closing brace, and the key then comes from the key signature.
    const Case cases[] = {
        // "tempo" counts when the acid tempo is 0, rounded to the nearest integer.
        { "pad.wav", wav (3.1, { { "tempo", "127.6" } }), 128, {}, {}, {}, {}, {}, {} },
        // A name tempo that divides the duration into whole beats wins over the acid tempo.
        { "Drum_96bpm.wav", wav (2.5, { { "acid tempo", "90" }, { "acid beats", "4" } }), 96, {}, {}, {}, {}, {}, {} },
        // Without a name tempo the acid tempo holds.
        { "drum.wav", wav (2.3, { { "acid tempo", "90" }, { "acid beats", "4" } }), 90, {}, {}, {}, {}, {}, {} },
        // Two blanks before a JSON "ISFT": it is the program metadata.
        { "hit.wav", wav (0.5, { { "ISFT", "  {\"type\": \"loop\", \"name\": \"Bongo\"}" } }), {}, {}, "Bongo", true, {}, {}, {} },
        // Plain text in "ISFT": "KORVANI_DATA" is read instead.
        { "hit.ogg", ogg (0.5, { "ISFT=made by hand", "KORVANI_DATA={\"name\": \"Kora\", \"loop\": true}" }), {}, {}, "Kora", true, {}, {}, {} },
        // "obpm" 0 leaves the resolved tempo; "key" 99 names no key and clears it.
        { "Pad_Am_100bpm.wav", wav (2.4, { { "ISFT", "{\"obpm\": 0, \"key\": 99}" } }), 100, juce::String(), {}, {}, {}, {}, {} },
        { "chord.wav", wav (2.0, { { "ISFT", "{\"obpm\": 92, \"key\": 23, \"loop\": false}" } }), 92, KeyCodes::getName (23), {}, false, {}, {}, {} },
        // Out of range icon, colour and group leave the analysed values; in range they count.
        { "kick.wav", wav (0.5, { { "ISFT", "{\"icon\": 5, \"color\": 3, \"group\": 2}" } }), {}, {}, {}, {}, 5, 3, 2 },
        // "key signature" when the name gives no key; the name's key stays first.
        { "keys.ogg", ogg (0.5, { "key signature= F#m " }), {}, juce::String ("F#m"), {}, {}, {}, {}, {} },
        { "keys_Am.ogg", ogg (0.5, { "key signature=F#m" }), {}, juce::String ("Am"), {}, {}, {}, {}, {} },
        // Not an object, or not JSON: nothing changes.
        { "bad.ogg", ogg (0.5, { "KORVANI_DATA={\"name\": \"Kora\"", "key signature=Cmin7" }), {}, KeyCodes::getName (21), {}, {}, {}, {}, {} },
    };

    for (const auto& c : cases)
    {
        const auto file = folder.folder.getChildFile (c.name);
        c.make (file);
        const auto record = analyse (file, 100);
        expectSane (record, c.name);
        EXPECT_FALSE (record.hasError) << c.name << ": " << record.errorText;

        // value_or falls back to the record's own value, so an unchecked field is compared with
        // itself and passes.
        EXPECT_EQ (record.bpm, c.bpm.value_or (record.bpm)) << c.name;
        EXPECT_EQ (record.key, c.key.value_or (record.key)) << c.name;
        EXPECT_EQ (record.name, c.label.value_or (record.name)) << c.name;
        EXPECT_EQ (record.isLoop, c.isLoop.value_or (record.isLoop)) << c.name;
        EXPECT_EQ (record.icon, c.icon.value_or (record.icon)) << c.name;
        EXPECT_EQ (record.color, c.colour.value_or (record.color)) << c.name;
        EXPECT_EQ (record.group, c.group.value_or (record.group)) << c.name;
    }
}

TEST (MediaExplorerParserMetadata, OutOfRangeJsonValuesLeaveTheEarlierOnes)
{
    testSupport::ScopedTempFolder folder ("parser-ranges");
    const auto plain = folder.folder.getChildFile ("kick.wav");
    writeTone (plain, 0.5);
    // The same tone under the same file name without metadata: these are the values that must
    // survive each document below.
    const auto analysed = analyse (plain);

    // The documents lie above the ranges, below them, and far beyond what an int can hold. In C++
    // converting a double such as 1e30 to int is undefined, so the range has to be tested on the
    // double before any conversion.
    const char* const documents[] = {
        "{\"icon\": 326, \"color\": 53, \"group\": 9}",
        "{\"icon\": -1, \"color\": -1, \"group\": 0}",
        "{\"icon\": 1e30, \"color\": 1e300, \"group\": -1e300}",
    };

    for (const auto* document : documents)
    {
        // The name has to match the plain file's, since icon, colour and group may depend on it.
        const auto file = folder.folder.getChildFile ("kick.wav");
        juce::StringPairArray metadata;
        metadata.set ("ISFT", document);
        writeTone (file, 0.5, metadata);

        const auto record = analyse (file);
        EXPECT_EQ (record.icon, analysed.icon) << document;
        EXPECT_EQ (record.color, analysed.color) << document;
        EXPECT_EQ (record.group, analysed.group) << document;
    }
}

//==============================================================================
TEST (MediaExplorerParserStop, ACutFileKeepsWhatWasReadAndSaysSo)
{
    testSupport::ScopedTempFolder folder ("parser-cut");
    const auto file = folder.folder.getChildFile ("Drum_Loop_96bpm.wav");
    writeWav (file, makeAudio (2, 3 * 44100, [] (int, int i) { return sine (1000.0, 44100.0, i, 0.5f); }), 44100.0);

    // After how many questions the stop comes: inside the overview (one per
    // column), inside the envelope (one per segment of 1033 frames), never.
    const struct
    {
        // The number of times the callback says no before it says yes. With 128 questions for the
        // overview, 60 falls inside it and 128 + 20 falls 20 segments into the envelope. The
        // segment length comes from 3 * 44100 / 128 = 1033 whole frames.
        int answersBeforeStop;
        bool overviewKept;
        bool envelopeValid;
    } cases[] = { { 0, false, false }, { 60, false, false }, { 128 + 20, true, false }, { 1000000, true, true } };

    Analyser analyser;

    for (const auto& c : cases)
    {
        auto asked = 0;
        // The count goes up after the comparison, so 0 stops at the very first question and 60
        // lets columns 0 to 59 through.
        const auto record = analyser.analyse (file, 120, [&] { return asked++ >= c.answersBeforeStop; });
        // The initial 0 is an int, so the bytes are added up without wrapping.
        const auto overviewSum = std::accumulate (record.waveform.begin(), record.waveform.end(), 0);

        EXPECT_TRUE (record.parsed) << c.answersBeforeStop;
        // Being stopped is not an error, and duration and tempo are known even when the first
        // question already ends the work.
        EXPECT_FALSE (record.hasError) << c.answersBeforeStop;
        EXPECT_DOUBLE_EQ (record.duration, 3.0) << c.answersBeforeStop;
        EXPECT_EQ (record.bpm, 96) << c.answersBeforeStop;
        // An overview cut at column 60 is dropped whole, leaving a sum of 0; one that was finished
        // before the stop is kept.
        EXPECT_EQ (overviewSum > 0, c.overviewKept) << c.answersBeforeStop;
        EXPECT_EQ (analyser.getEnvelope().valid, c.envelopeValid) << c.answersBeforeStop;
        // The last case runs on an analyser that was interrupted three times, so the flag has to
        // be reset for each file.
        EXPECT_EQ (analyser.wasInterrupted(), ! c.envelopeValid) << c.answersBeforeStop;
    }
}
} // namespace
} // namespace mediaExplorerParserTest
