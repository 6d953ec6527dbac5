/*
 * Builds the library of built-in beats as one juce::var array of beat objects. Most beats are
 * written as rows of step characters: maskOf() turns a row into 32 bits, trackText() puts the note
 * in front as hex digits, and legacyBeat() collects these texts under "g". The others are parsed
 * from JSON by given() or put together from track objects by maskTrack() and runCodedTrack().
 * create() adds them in a fixed order, and each call builds new objects, so changing one result
 * leaves the next one as it was.
 */
#include "engine/players/BuiltInBeats.h"

#include "model/BeatSteps.h"
#include "model/Identifiers.h"
#include "model/JsonInput.h"

#include <cstdint>
#include <initializer_list>

// The beat tables live in a namespace of their own: their short names (kick,
// clave, ...) would otherwise meet the file-name categories of the same names
// when a unity batch compiles this file together with the sample analysis.
namespace builtInBeatTables
{
namespace
{
namespace ids = projectIdentifiers;

//==============================================================================
// Step patterns over two bars of sixteenths (the players' default 32 steps at
// quantisation 16): one character per step, 'x' a hit, '.' a rest. The
// constructor (implicit, so the tables stay readable) refuses any other
// length at compile time.
struct Steps
{
    // The array size counts the closing null, so a row of 32 characters arrives as 33. The row is
    // taken as a reference to an array because a plain pointer would lose the size, and the length
    // check with it.
    template <size_t size>
    constexpr Steps (const char (&pattern)[size]) : text (pattern)
    {
        static_assert (size == BeatSteps::numSteps + 1, "a step pattern has exactly 32 steps");
    }

    // Points at the string literal, which lives as long as the program, so copying a Steps copies
    // only the pointer.
    const char* text;
};

// General MIDI drum notes; every one is in the default kit.
constexpr int bassDrum = 35;
// General MIDI has two bass drums, 35 and 36. The tables use this one, except "Pop 211", which
// takes bassDrum. In a track text 36 becomes the leading digits "24".
constexpr int kick = 36;
constexpr int sideStick = 37;
constexpr int snare = 38;
constexpr int clap = 39;
constexpr int electricSnare = 40;
constexpr int floorTom = 43;
constexpr int closedHat = 42;
constexpr int pedalHat = 44;
constexpr int lowTom = 45;
constexpr int openHat = 46;
constexpr int highMidTom = 48;
constexpr int crash = 49;
constexpr int ride = 51;
constexpr int rideBell = 53;
constexpr int tambourine = 54;
constexpr int cowbell = 56;
// In General MIDI 62 is the muted high conga; the open one is 63.
constexpr int highConga = 62;
constexpr int lowConga = 64;
constexpr int maracas = 70;
constexpr int claves = 75;

// Kick drum figures.
constexpr Steps kOneThree   = "x.......x.......x.......x.......";
constexpr Steps kPop        = "x.......x.x.....x.......x.x.....";
// Hits on steps 0, 6 and 10 of each bar, mask 04410441. Both bars are alike, so the upper and
// lower four digits match.
constexpr Steps kSync       = "x.....x...x.....x.....x...x.....";
constexpr Steps kFloor      = "x...x...x...x...x...x...x...x...";
constexpr Steps kPickup     = "x.......x.....x.x.......x.....x.";
constexpr Steps kPush       = "x..x....x.......x..x....x.x.....";
constexpr Steps kHalf       = "x.........x.....x.........x.....";
constexpr Steps kBounce     = "x.....x.x.......x.....x.x.......";
constexpr Steps kDouble     = "xx......x.......xx......x.x.....";
constexpr Steps kSparse     = "x...............x...............";
// The second bar has no hit on its first step: the kick falls on 0, 8, 18 and 24, which gives the
// mask 01040101. The later bar is the left half of the mask.
constexpr Steps kBallad     = "x.......x.........x.....x.......";
constexpr Steps kFill       = "x.......x.......x.......x.x.x.x.";

// Snare and clap figures.
constexpr Steps sBack       = "....x.......x.......x.......x...";
constexpr Steps sBackFill   = "....x.......x.......x.......x.xx";
constexpr Steps sHalf       = "........x...............x.......";
// The back beat on 4, 12, 20 and 28 with one extra hit on step 15. That step is off the
// quarter-note grid, so pop3Beat() can give it a velocity of its own.
constexpr Steps sGhost      = "....x.......x..x....x.......x...";
// Ends in four hits on steps 28 to 31. The last one sets the top bit, mask F4101010, so this row
// needs an unsigned 32-bit value.
constexpr Steps sRoll       = "....x.......x.......x.....x.xxxx";
constexpr Steps sLate       = "....x.......x.x.....x.......x...";
constexpr Steps sIntro      = "....................x.......x...";

// Cymbal figures.
constexpr Steps hEighths    = "x.x.x.x.x.x.x.x.x.x.x.x.x.x.x.x.";
constexpr Steps hSixteenths = "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx";
constexpr Steps hQuarters   = "x...x...x...x...x...x...x...x...";
constexpr Steps hOffbeats   = "..x...x...x...x...x...x...x...x.";
// Eighths without steps 14 and 30, the two steps that oBarEnds fills. Used together, the closed
// and the open hat never fall on the same step.
constexpr Steps hSkip       = "x.x.x.x.x.x.x...x.x.x.x.x.x.x...";
// Rests on the second sixteenth of every quarter: steps 1, 5, 9 and so on to 29.
constexpr Steps hGallop     = "x.xxx.xxx.xxx.xxx.xxx.xxx.xxx.xx";
constexpr Steps oBarEnds    = "..............x...............x.";
constexpr Steps oLast       = "..............................x.";
constexpr Steps cFirst      = "x...............................";
constexpr Steps cSecondBar  = "................x...............";

// Toms, percussion.
constexpr Steps tomHigh     = "........................xx......";
constexpr Steps tomMid      = "..........................xx....";
constexpr Steps tomLow      = "............................xxx.";
// Interlocks with congaLow: steps 2, 5, 10 and 13 of each bar here, 0, 8 and 11 there.
constexpr Steps congaHigh   = "..x..x....x..x....x..x....x..x..";
constexpr Steps congaLow    = "x.......x..x....x.......x..x....";
// The 3-2 son clave within one bar of sixteenths, steps 0, 3, 6, 10 and 12, played twice.
constexpr Steps clave       = "x..x..x...x.x...x..x..x...x.x...";

// One row of a legacyBeat() table. It has no velocity, because the text form made from it holds
// just a note and a mask.
struct Track
{
    int note;
    Steps steps;
};

// The forms in which a beat stores its tempo. The type differs as well as the value: number120 is
// written as an integer and text110 as a string, so code that reads "t" meets both, and with none
// the key is absent.
enum class Tempo
{
    none,
    number120,
    text110
};

constexpr const char* pop = "Pop";

// Step 0 is the lowest bit, so a mask reads from right to left in time. kPop hits steps 0, 8, 10,
// 16, 24 and 26: the first bar gives 0501, the second gives the same 16 bits higher, and the whole
// is 05010501.
std::uint32_t maskOf (Steps steps)
{
    std::uint32_t mask = 0;

    // Only 'x' sets a bit; any other character counts as a rest, so a mistyped hit is silent and
    // passes the length check.
    for (int step = 0; step < BeatSteps::numSteps; ++step)
        if (steps.text[step] == 'x')
            mask |= (std::uint32_t) 1 << step;

    return mask;
}

juce::String hexDigits (std::uint32_t value, int numDigits)
{
    // Widening to 64 bits keeps a mask with its top bit set positive. The padding restores leading
    // zeros: sHalf, steps 8 and 24, is 1000100 in hex and becomes "01000100". A value with more
    // digits than numDigits is not cut, so callers must pass one that fits.
    return juce::String::toHexString ((juce::int64) value).toUpperCase().paddedLeft ('0', numDigits);
}

// The 8-digit mask text of a pattern.
juce::String maskText (Steps steps)
{
    return hexDigits (maskOf (steps), BeatSteps::hexStepsLength);
}

// A whole track as a 10-digit text: note, then mask.
juce::String trackText (const Track& track)
{
    // The two lengths differ by 2, the digits left for the note. A snare on sBack is note 38,
    // "26", and mask "10101010", together "2610101010".
    return hexDigits ((std::uint32_t) track.note, BeatSteps::hexTrackLength - BeatSteps::hexStepsLength) + maskText (track.steps);
}

// Writes the keys that all beats built in code share and leaves the step data to the caller. The
// result comes back twice: holder owns the object, the returned pointer is for adding more keys.
juce::DynamicObject* newBeat (const char* name, const char* variant, const char* category,
                              const char* collection, Tempo tempo, juce::var& holder)
{
    auto* beat = new juce::DynamicObject();
    // The var takes the reference that keeps the object alive. The raw pointer is good only as
    // long as holder, or a copy of it, exists.
    holder = juce::var (beat);

    beat->setProperty (ids::y, name);

    // A null variant or category leaves the key out instead of storing an empty text, so readers
    // must expect beats without "b" or "a".
    if (variant != nullptr)
        beat->setProperty (ids::b, variant);

    if (category != nullptr)
        beat->setProperty (ids::a, category);

    beat->setProperty (ids::c, collection);

    if (tempo == Tempo::number120)
        beat->setProperty (ids::t, 120);
    else if (tempo == Tempo::text110)
        beat->setProperty (ids::t, "110");

    return beat;
}

// A beat in the older form: every track a 10-digit text.
juce::var legacyBeat (const char* name, const char* variant, const char* category, const char* collection,
                      Tempo tempo, std::initializer_list<Track> tracks)
{
    // Checked in debug builds only. The shortest tables in create() have two tracks, the longest
    // six.
    jassert (tracks.size() >= 2 && tracks.size() <= 8);

    juce::var result;
    auto* beat = newBeat (name, variant, category, collection, tempo, result);

    juce::Array<juce::var> grid;

    // The order of the table is the order of the tracks in "g".
    for (const auto& track : tracks)
        grid.add (trackText (track));

    beat->setProperty (ids::g, juce::var (std::move (grid)));
    return result;
}

juce::var given (const char* json)
{
    // The literals must stay plain ASCII, which juce::String expects of a const char*.
    return JsonInput::parse (juce::String (json));
}

//==============================================================================
// The beats whose step data is fixed as written (the library's test pattern
// and the ones the editors' defaults refer to).

juce::var testBeat()
{
    // The tracks are not in note order: 51 comes before 49 and 50. Their "d" lists also differ in
    // length, so a reader cannot assume a fixed number of entries.
    return given (R"({"y": "!test", "a": "Test", "c": "1", "t": 120, "z": 2, "g": [
        {"n": 36, "d": [110, 10, 129, 100]},
        {"n": 38, "d": [120, 142, 100, 142, 100, 142, 100]},
        {"n": 42, "d": [100, 134, 100, 142, 100, 142, 100, 134, 100, 134, 100]},
        {"n": 46, "d": [100, 130, 100]},
        {"n": 51, "d": [129, 100, 130, 100]},
        {"n": 49, "d": [100, 128, 100, 128, 100, 128, 100, 128, 100, 128, 100, 128, 100, 128, 100, 144,
                        100, 128, 100, 128, 100, 128, 100, 128, 100, 128, 100, 128, 100, 128, 100]},
        {"n": 50, "d": [100, 128, 100, 128, 100, 128, 100, 128, 100, 128, 100, 128, 100, 128, 100, 128,
                        100, 128, 100, 128, 100, 128, 100, 128, 100, 128, 100, 128, 100, 128, 100, 128,
                        100, 128, 100, 128, 100, 128, 100, 128, 100, 128, 100, 128, 100, 128, 100, 128,
                        100, 128, 100, 128, 100, 128, 100, 128, 100, 128, 100, 128, 100, 128, 100]}]})");
}

juce::var hiHatBeat()
{
    // Here "d" is an 8-digit mask text inside a track object, and each track carries "v". There is
    // no "t" key, as in the two verses of "Pop 1".
    return given (R"({"y": "Hi-Hat", "b": "Verse 01", "a": "Pop", "c": "1", "g": [
        {"n": 42, "d": "09110113", "v": 123},
        {"n": 36, "d": "00000001", "v": 123},
        {"n": 35, "d": "FFFFFFFF", "v": 123}]})");
}

juce::var superXBeat()
{
    // Two tracks have an empty "d" list, so a track may be present with no step data at all. The
    // beat has no "a" key, and no "z" although its data are lists as in testBeat().
    return given (R"({"y": "Super X", "b": "Variant 1", "c": "2", "t": 120, "g": [
        {"n": 35, "d": [110, 10, 129, 100]},
        {"n": 36, "d": []},
        {"n": 37, "d": []},
        {"n": 38, "d": [100]}]})");
}

juce::var pop1Verse01Beat()
{
    // The four digit pairs of a mask can differ, as in the kick's "05494449", whereas
    // pop1Verse02Beat() repeats one pair. In maskOf()'s bit order the last pair covers steps 0 to
    // 7.
    return given (R"({"y": "Pop 1", "b": "Verse 01", "a": "Pop", "c": "1", "q": 8, "s": 8, "g": [
        {"n": 36, "d": "05494449", "e": 0, "u": 0, "w": 0},
        {"n": 38, "d": "10101010", "e": 0, "u": 0, "w": 0},
        {"n": 42, "d": "3C4F4E4F", "e": 0, "u": 0, "w": 20, "sv": 70}]})");
}

juce::var pop103Beat()
{
    // The texts have the layout trackText() makes. The first, "2401010101", is exactly what {
    // kick, kOneThree } gives: note 36, then steps 0, 8, 16 and 24.
    return given (R"({"y": "Pop 103", "a": "Pop", "c": "2", "t": 120,
        "g": ["2401010101", "2601000100", "2A14101410", "3E00010001", "4014000000"]})");
}

juce::var templateBeat()
{
    // With "s" at 16 both masks keep their upper four digits at zero. "1111" marks steps 0, 4, 8
    // and 12; "C444" marks 2, 6, 10, 14 and 15.
    return given (R"({"y": "Template", "b": "Intro", "a": "Pop", "c": "1", "t": 120, "q": 8, "s": 16,
        "g": ["2300001111", "260000C444"]})");
}

//==============================================================================
// Beats of our own in the track-object forms.

juce::var maskTrack (int note, const juce::String& mask, int swing)
{
    auto* track = new juce::DynamicObject();
    // Takes ownership before the keys are set, so the object is released with the var. The mask is
    // stored as given: callers must pass all 8 digits themselves.
    juce::var result (track);
    track->setProperty (ids::n, note);
    track->setProperty (ids::d, mask);
    track->setProperty (ids::e, 0);
    track->setProperty (ids::u, 0);
    track->setProperty (ids::w, swing);
    return result;
}

// The second verse of "Pop 1": eight eighth-note steps, one bar, the same
// eight-step figure repeated through the mask. Kick pushes on the "and" of 2
// and 3, snare takes the back beat, hats swing with quieter off-beats and an
// open hat closes the bar.
juce::var pop1Verse02Beat()
{
    juce::var result;
    // No tempo is stored, as in the first verse.
    auto* beat = newBeat ("Pop 1", "Verse 02", pop, "1", Tempo::none, result);
    beat->setProperty (ids::q, 8);
    beat->setProperty (ids::s, 8);

    juce::Array<juce::var> grid;
    // 29 in hex has bits 0, 3 and 5 set: in eighths, beat 1 and the "and" of 2 and of 3. The
    // snare's 44 has bits 2 and 6, beats 2 and 4.
    grid.add (maskTrack (kick, "29292929", 0));
    grid.add (maskTrack (snare, "44444444", 0));

    auto hats = maskTrack (closedHat, "7F7F7F7F", 20);
    // Added afterwards because maskTrack() does not write this key and the closed hat is the one
    // track here that has it. The var refers to a shared object, so the change shows in every copy
    // of it.
    hats.getDynamicObject()->setProperty (ids::sv, 70);
    grid.add (hats);
    // 80 is bit 7 alone and the closed hat's 7F is bits 0 to 6, so the two hats share the bar
    // without a common step.
    grid.add (maskTrack (openHat, "80808080", 20));

    beat->setProperty (ids::g, juce::var (std::move (grid)));
    return result;
}

// A row with two velocities, chosen by the position of each hit. Use a velocity above 0: an entry
// of 0 is what a rest holds.
struct AccentedTrack
{
    int note;
    Steps steps;
    int velocity;       // of the hits on the quarter-note grid
    int offVelocity;    // of the other hits
};

juce::var runCodedTrack (const AccentedTrack& source)
{
    // Starts all zero, so rests need no writing below.
    BeatSteps::Entries entries {};

    for (int step = 0; step < BeatSteps::numSteps; ++step)
        if (source.steps.text[step] == 'x')
            entries[(size_t) (2 * step)] = step % 4 == 0 ? source.velocity : source.offVelocity;

    auto* track = new juce::DynamicObject();
    juce::var result (track);
    track->setProperty (ids::n, source.note);
    track->setProperty (ids::d, BeatSteps::runCode (entries));
    return result;
}

// "Pop 3": run-coded lists with dynamics the masks cannot hold (accented
// quarters, ghost notes).
juce::var pop3Beat()
{
    juce::var result;
    auto* beat = newBeat ("Pop 3", nullptr, pop, "1", Tempo::number120, result);
    beat->setProperty (ids::z, 2);

    juce::Array<juce::var> grid;
    // Steps 0 and 16 are on the quarter grid and get 115; steps 6, 10, 22 and 26 get 100.
    grid.add (runCodedTrack ({ kick, kSync, 115, 100 }));
    grid.add (runCodedTrack ({ snare, sGhost, 110, 45 }));
    grid.add (runCodedTrack ({ closedHat, hEighths, 100, 70 }));
    // The single hit is on step 30, off the grid, so the second velocity is the one used.
    grid.add (runCodedTrack ({ openHat, oLast, 90, 90 }));

    beat->setProperty (ids::g, juce::var (std::move (grid)));
    return result;
}
} // namespace
} // namespace builtInBeatTables

//==============================================================================
juce::var BuiltInBeats::create()
{
    using namespace builtInBeatTables;

    constexpr auto t120 = Tempo::number120;
    // Beats marked with this store the text "110", not a number.
    constexpr auto t110 = Tempo::text110;

    juce::Array<juce::var> beats;

    // The order of these calls is the order of the returned array, so a beat inserted in the
    // middle shifts the index of all that follow.
    beats.add (testBeat());
    beats.add (hiHatBeat());
    beats.add (superXBeat());
    // Gives the texts "2405010501", "2610101010" and "2A55555555": notes 36, 38 and 42, each
    // followed by its mask.
    beats.add (legacyBeat ("Pop", "Verse 02", pop, "1", t120, { { kick, kPop }, { snare, sBack }, { closedHat, hEighths } }));
    // The category is "Pop 2" here, while the other beats named "Pop 2" below are in "Pop".
    beats.add (legacyBeat ("Pop 2", "Verse 03", "Pop 2", "1", t120, { { kick, kPop }, { snare, sBackFill }, { closedHat, hSixteenths }, { crash, cFirst } }));
    beats.add (pop1Verse01Beat());
    beats.add (pop1Verse02Beat());
    beats.add (pop103Beat());
    beats.add (legacyBeat ("Pop 121", nullptr, pop, "3", t120, { { kick, kOneThree }, { snare, sBack }, { closedHat, hEighths } }));
    // The closed hat plays every step, so it also sounds under the open hat on steps 14 and 30,
    // unlike the hSkip beats.
    beats.add (legacyBeat ("Pop 222", nullptr, pop, "3", t120, { { kick, kSync }, { clap, sBack }, { closedHat, hSixteenths }, { openHat, oBarEnds } }));
    beats.add (legacyBeat ("Pop 126", nullptr, pop, "3", t120, { { kick, kBounce }, { snare, sBack }, { closedHat, hSkip }, { openHat, oBarEnds } }));
    beats.add (legacyBeat ("Pop 132", nullptr, pop, "3", t120, { { kick, kPickup }, { snare, sBack }, { closedHat, hEighths } }));
    beats.add (legacyBeat ("Pop 132", "Verse 2", pop, "3", t120, { { kick, kPickup }, { snare, sGhost }, { closedHat, hSixteenths }, { tambourine, sBack } }));
    beats.add (legacyBeat ("Pop 134", "Outro", pop, "4", t120, { { kick, kFill }, { snare, sRoll }, { ride, hQuarters }, { crash, cFirst } }));
    beats.add (legacyBeat ("Pop 135", nullptr, pop, "4", t120, { { kick, kOneThree }, { sideStick, sBack }, { closedHat, hEighths }, { maracas, hSixteenths } }));
    beats.add (legacyBeat ("Pop 1413", nullptr, pop, "1", t120, { { kick, kDouble }, { snare, sBack }, { closedHat, hEighths }, { openHat, oLast } }));
    beats.add (legacyBeat ("Pop 1463", "Intro", pop, "1", t120, { { kick, kSparse }, { snare, sIntro }, { closedHat, hQuarters }, { crash, cFirst } }));
    beats.add (legacyBeat ("Pop 149", nullptr, pop, "4", t120, { { kick, kPush }, { snare, sBack }, { closedHat, hEighths } }));
    beats.add (legacyBeat ("Pop 155", nullptr, pop, "5", t120, { { kick, kSync }, { snare, sLate }, { closedHat, hGallop }, { openHat, oBarEnds } }));
    beats.add (legacyBeat ("Pop 159", nullptr, pop, "5", t120, { { kick, kBallad }, { sideStick, sBack }, { closedHat, hEighths } }));
    beats.add (legacyBeat ("Pop 178", nullptr, pop, "1", t120, { { kick, kPop }, { clap, sBack }, { closedHat, hOffbeats }, { pedalHat, hQuarters } }));
    beats.add (legacyBeat ("Pop 179", nullptr, pop, "1", t120, { { kick, kOneThree }, { snare, sBack }, { ride, hEighths }, { rideBell, hQuarters } }));
    beats.add (legacyBeat ("Pop 180", nullptr, pop, "1", t120, { { kick, kBounce }, { snare, sGhost }, { closedHat, hSixteenths } }));
    beats.add (legacyBeat ("Pop 1868", nullptr, pop, "1", t120, { { kick, kHalf }, { snare, sHalf }, { closedHat, hEighths }, { openHat, oLast } }));
    beats.add (legacyBeat ("Pop 188", nullptr, pop, "1", t120, { { kick, kPush }, { snare, sBackFill }, { closedHat, hSkip }, { openHat, oBarEnds } }));
    beats.add (legacyBeat ("Pop 19", nullptr, pop, "1", t120, { { kick, kOneThree }, { snare, sBack } }));
    beats.add (legacyBeat ("Pop 194", nullptr, pop, "1", t120, { { kick, kSync }, { snare, sBack }, { closedHat, hEighths }, { tambourine, hOffbeats } }));
    beats.add (legacyBeat ("Pop 2", "Verse 01", pop, "1", t120, { { kick, kPop }, { snare, sBack }, { closedHat, hEighths } }));
    beats.add (legacyBeat ("Pop 2", "Bridge", pop, "1", t120, { { kick, kHalf }, { floorTom, hQuarters }, { ride, hEighths }, { snare, sHalf } }));
    beats.add (legacyBeat ("Pop 211", nullptr, pop, "1", t120, { { bassDrum, kPickup }, { electricSnare, sBack }, { closedHat, hSixteenths } }));
    // Name alone does not identify a beat: "Pop 22" appears three times and differs in its
    // variant.
    beats.add (legacyBeat ("Pop 22", "Verse 1", pop, "1", t110, { { kick, kOneThree }, { snare, sBack }, { closedHat, hEighths } }));
    beats.add (legacyBeat ("Pop 22", "Verse 2", pop, "1", t110, { { kick, kPop }, { snare, sBack }, { closedHat, hSkip }, { openHat, oBarEnds } }));
    beats.add (legacyBeat ("Pop 22", "Verse 3", pop, "1", t110, { { kick, kPop }, { snare, sGhost }, { closedHat, hSixteenths }, { openHat, oBarEnds }, { crash, cFirst } }));
    beats.add (legacyBeat ("Pop 228", "Verse 1", pop, "1", t110, { { kick, kBallad }, { sideStick, sBack }, { closedHat, hEighths } }));
    beats.add (legacyBeat ("Pop 228", "Verse 2", pop, "1", t110, { { kick, kBallad }, { snare, sBack }, { closedHat, hEighths }, { tambourine, hOffbeats } }));
    beats.add (legacyBeat ("Pop 233", nullptr, pop, "1", t120, { { kick, kFloor }, { clap, sBack }, { closedHat, hOffbeats } }));
    beats.add (legacyBeat ("Pop 236", nullptr, pop, "1", t120, { { kick, kBounce }, { snare, sBack }, { closedHat, hGallop } }));
    beats.add (legacyBeat ("Pop 241", nullptr, pop, "1", t120, { { kick, kDouble }, { snare, sLate }, { closedHat, hEighths }, { cowbell, hQuarters } }));
    // Snare and clap share one row, so both hit on steps 4, 12, 20 and 28. Layering takes two
    // tracks, since a text holds one note.
    beats.add (legacyBeat ("Pop 2550", nullptr, pop, "1", t120, { { kick, kSync }, { snare, sBack }, { clap, sBack }, { closedHat, hSixteenths }, { openHat, oLast } }));
    beats.add (legacyBeat ("Pop 262", nullptr, pop, "1", t120, { { kick, kPush }, { snare, sBack }, { ride, hEighths } }));
    beats.add (legacyBeat ("Pop 270", "Intro", pop, "1", t120, { { kick, kSparse }, { closedHat, hEighths }, { crash, cFirst } }));
    // The congas become "3E24242424" and "4009010901", notes 62 and 64.
    beats.add (legacyBeat ("Pop 273", nullptr, pop, "1", t120, { { kick, kPop }, { snare, sBack }, { closedHat, hEighths }, { highConga, congaHigh }, { lowConga, congaLow } }));
    beats.add (legacyBeat ("Pop 283", "Verse 1", pop, "1", t110, { { kick, kOneThree }, { sideStick, sBack }, { closedHat, hQuarters } }));
    beats.add (legacyBeat ("Pop 283", "Verse 2", pop, "1", t110, { { kick, kPop }, { snare, sBack }, { closedHat, hEighths } }));
    beats.add (legacyBeat ("Pop 283", "Verse 3", pop, "1", t110, { { kick, kPop }, { snare, sBackFill }, { closedHat, hSixteenths }, { crash, cFirst } }));
    beats.add (legacyBeat ("Pop 29", nullptr, pop, "1", t120, { { kick, kHalf }, { snare, sHalf }, { closedHat, hSixteenths } }));
    beats.add (legacyBeat ("Pop 294", "Verse 1", pop, "1", t110, { { kick, kSync }, { snare, sBack }, { closedHat, hEighths } }));
    beats.add (legacyBeat ("Pop 294", "Verse 2", pop, "1", t110, { { kick, kSync }, { snare, sGhost }, { closedHat, hEighths }, { openHat, oLast } }));
    beats.add (legacyBeat ("Pop 294", "Verse 3", pop, "1", t110, { { kick, kSync }, { snare, sGhost }, { closedHat, hSixteenths }, { openHat, oBarEnds }, { tambourine, sBack } }));
    // Sits among the text beats but holds track objects, so code that walks the array has to check
    // the form of each beat's tracks.
    beats.add (pop3Beat());
    beats.add (legacyBeat ("Pop 307", nullptr, pop, "1", t120, { { kick, kPickup }, { clap, sBack }, { closedHat, hSkip }, { openHat, oBarEnds } }));
    beats.add (legacyBeat ("Pop 311", nullptr, pop, "1", t120, { { kick, kOneThree }, { snare, sBack }, { closedHat, hEighths }, { maracas, hSixteenths } }));
    beats.add (legacyBeat ("Pop 317", nullptr, pop, "1", t120, { { kick, kBounce }, { snare, sLate }, { ride, hEighths } }));
    beats.add (legacyBeat ("Pop 330", nullptr, pop, "1", t120, { { kick, kFloor }, { snare, sBack }, { openHat, hOffbeats } }));
    beats.add (legacyBeat ("Pop 340", nullptr, pop, "1", t120, { { kick, kPop }, { sideStick, sGhost }, { closedHat, hSixteenths } }));
    beats.add (legacyBeat ("Pop 350", nullptr, pop, "1", t120, { { kick, kPush }, { clap, sBack }, { closedHat, hEighths }, { openHat, oLast } }));
    beats.add (legacyBeat ("Pop 358", nullptr, pop, "1", t120, { { kick, kDouble }, { snare, sBack }, { closedHat, hGallop } }));
    beats.add (legacyBeat ("Pop 371", nullptr, pop, "1", t120, { { kick, kHalf }, { clap, sHalf }, { closedHat, hSixteenths }, { openHat, oBarEnds } }));
    beats.add (legacyBeat ("Pop 3745", "Verse 01", pop, "1", t120, { { kick, kOneThree }, { snare, sBack }, { closedHat, hEighths } }));
    beats.add (legacyBeat ("Pop 3745", "Verse 02", pop, "1", t120, { { kick, kPickup }, { snare, sBack }, { closedHat, hEighths }, { tambourine, hOffbeats } }));
    beats.add (legacyBeat ("Pop 379", nullptr, pop, "1", t120, { { kick, kSync }, { electricSnare, sBack }, { closedHat, hSkip }, { openHat, oBarEnds } }));
    beats.add (legacyBeat ("Pop 385", "Intro", pop, "1", t120, { { kick, kSparse }, { sideStick, sIntro }, { ride, hQuarters } }));
    beats.add (legacyBeat ("Pop 4", nullptr, pop, "1", t120, { { kick, kOneThree }, { snare, sBack }, { closedHat, hQuarters } }));
    beats.add (legacyBeat ("Pop 40", nullptr, pop, "2", t120, { { kick, kPop }, { snare, sBack }, { closedHat, hEighths }, { cowbell, hQuarters } }));
    beats.add (legacyBeat ("Pop 408", nullptr, pop, "1", t120, { { kick, kBounce }, { clap, sBack }, { closedHat, hSixteenths } }));
    beats.add (legacyBeat ("Pop 417", nullptr, pop, "1", t120, { { kick, kPush }, { snare, sBack }, { closedHat, hEighths } }));
    beats.add (legacyBeat ("Pop 417", "Verse 2", pop, "1", t120, { { kick, kPush }, { snare, sGhost }, { closedHat, hEighths }, { openHat, oBarEnds } }));
    beats.add (legacyBeat ("Pop 420", nullptr, pop, "1", t120, { { kick, kHalf }, { snare, sHalf }, { ride, hEighths }, { rideBell, hQuarters } }));
    // Steps 0, 3, 6, 10 and 12 add up to 1449 in hex, so with note 75 the last text is
    // "4B14491449".
    beats.add (legacyBeat ("Pop 446", nullptr, pop, "1", t120, { { kick, kSync }, { snare, sBack }, { closedHat, hEighths }, { claves, clave } }));
    beats.add (legacyBeat ("Pop 45", nullptr, pop, "2", t120, { { kick, kOneThree }, { clap, sBack }, { closedHat, hOffbeats } }));
    beats.add (legacyBeat ("Pop 4511", nullptr, pop, "1", t120, { { kick, kDouble }, { snare, sBackFill }, { closedHat, hSixteenths }, { openHat, oLast } }));
    beats.add (legacyBeat ("Pop 453", "Verse 1", pop, "1", t120, { { kick, kPop }, { snare, sBack }, { closedHat, hEighths } }));
    beats.add (legacyBeat ("Pop 453", "Verse 2", pop, "1", t120, { { kick, kPop }, { snare, sBack }, { closedHat, hSixteenths }, { tambourine, sBack } }));
    beats.add (legacyBeat ("Pop 453", "Verse 3", pop, "1", t120, { { kick, kPop }, { snare, sRoll }, { closedHat, hSixteenths }, { openHat, oBarEnds }, { crash, cFirst } }));
    // The four verses of "Pop 455" are in the category "Rave" in spite of their name; filtering
    // goes wrong if it is taken from the name.
    beats.add (legacyBeat ("Pop 455", "Verse 1", "Rave", "1", t120, { { kick, kFloor }, { closedHat, hOffbeats } }));
    beats.add (legacyBeat ("Pop 455", "Verse 2", "Rave", "1", t120, { { kick, kFloor }, { clap, sBack }, { openHat, hOffbeats } }));
    beats.add (legacyBeat ("Pop 455", "Verse 3", "Rave", "1", t120, { { kick, kFloor }, { clap, sBack }, { closedHat, hSixteenths }, { openHat, hOffbeats } }));
    beats.add (legacyBeat ("Pop 455", "Verse 4", "Rave", "1", t120, { { kick, kFloor }, { clap, sBack }, { snare, sRoll }, { closedHat, hSixteenths }, { openHat, hOffbeats }, { crash, cFirst } }));
    beats.add (legacyBeat ("Pop 456", "Intro", pop, "1", t120, { { kick, kSparse }, { closedHat, hSixteenths }, { snare, sIntro } }));
    beats.add (legacyBeat ("Pop 46", nullptr, pop, "2", t120, { { kick, kBounce }, { snare, sBack }, { closedHat, hEighths }, { openHat, oLast } }));
    beats.add (legacyBeat ("Pop 467", nullptr, pop, "1", t120, { { kick, kPickup }, { sideStick, sBack }, { closedHat, hSixteenths } }));
    beats.add (legacyBeat ("Pop 468", nullptr, pop, "1", t120, { { kick, kPop }, { snare, sLate }, { closedHat, hGallop }, { openHat, oBarEnds } }));
    beats.add (legacyBeat ("Pop 472", nullptr, pop, "1", t120, { { kick, kOneThree }, { snare, sBack }, { ride, hEighths } }));
    beats.add (legacyBeat ("Pop 475", nullptr, pop, "1", t120, { { kick, kSync }, { clap, sBack }, { closedHat, hSkip }, { openHat, oBarEnds } }));
    beats.add (legacyBeat ("Pop 476", nullptr, pop, "1", t120, { { kick, kPush }, { snare, sGhost }, { closedHat, hEighths } }));
    // The toms give "3003000000", "2D0C000000" and "2B70000000". Their masks add up to 7F000000,
    // steps 24 to 30, with step 31 left silent.
    beats.add (legacyBeat ("Pop 479", "Intro", pop, "1", t120, { { kick, kSparse }, { ride, hEighths }, { crash, cFirst }, { highMidTom, tomHigh }, { lowTom, tomMid }, { floorTom, tomLow } }));
    beats.add (legacyBeat ("Pop 4902", nullptr, pop, "1", t120, { { kick, kDouble }, { snare, sBack }, { closedHat, hEighths }, { pedalHat, hOffbeats } }));
    beats.add (legacyBeat ("Pop 5", nullptr, pop, "1", t120, { { kick, kOneThree }, { snare, sBack }, { closedHat, hSixteenths } }));
    beats.add (legacyBeat ("Pop 5225", nullptr, pop, "1", t120, { { kick, kBallad }, { snare, sBack }, { ride, hQuarters } }));
    beats.add (legacyBeat ("Pop 6078", "Verse 01", pop, "1", t120, { { kick, kFloor }, { snare, sBack }, { closedHat, hEighths } }));
    // This verse is in "Disco" while the two beside it are in "Pop", so the verses of one name can
    // differ in category.
    beats.add (legacyBeat ("Pop 6078", "Verse 2", "Disco", "1", t120, { { kick, kFloor }, { snare, sBack }, { closedHat, hSixteenths }, { openHat, hOffbeats }, { tambourine, hOffbeats } }));
    beats.add (legacyBeat ("Pop 6078", "Verse 03", pop, "1", t120, { { kick, kFloor }, { clap, sBack }, { closedHat, hSixteenths }, { openHat, hOffbeats }, { crash, cFirst } }));
    beats.add (legacyBeat ("Pop 6155", nullptr, pop, "1", t120, { { kick, kPickup }, { snare, sBack }, { closedHat, hEighths }, { openHat, oLast } }));
    beats.add (legacyBeat ("Pop 6290", nullptr, pop, "1", t120, { { kick, kSync }, { snare, sGhost }, { ride, hEighths }, { rideBell, hQuarters } }));
    beats.add (legacyBeat ("Pop 64", nullptr, pop, "2", t120, { { kick, kPop }, { clap, sBack }, { closedHat, hSixteenths } }));
    beats.add (legacyBeat ("Pop 6981", nullptr, pop, "1", t120, { { kick, kBounce }, { snare, sBackFill }, { closedHat, hEighths }, { openHat, oBarEnds } }));
    // The crash waits for the second bar: step 16 is the mask 00010000, which makes the text
    // "3100010000".
    beats.add (legacyBeat ("Pop 7", "Intro", pop, "1", t120, { { kick, kSparse }, { closedHat, hQuarters }, { crash, cSecondBar } }));
    beats.add (legacyBeat ("Pop 81", nullptr, pop, "2", t120, { { kick, kOneThree }, { snare, sBack }, { closedHat, hEighths }, { highConga, congaHigh } }));
    beats.add (legacyBeat ("Pop 82", "Outro", pop, "2", t120, { { kick, kFill }, { snare, sRoll }, { crash, cFirst }, { highMidTom, tomHigh }, { lowTom, tomMid }, { floorTom, tomLow } }));
    beats.add (legacyBeat ("Pop 90", nullptr, pop, "2", t120, { { kick, kPush }, { snare, sBack }, { closedHat, hSkip }, { openHat, oBarEnds } }));
    beats.add (legacyBeat ("Pop 91", nullptr, pop, "2", t120, { { kick, kPop }, { snare, sBack }, { closedHat, hEighths }, { tambourine, sBack } }));
    beats.add (templateBeat());

    // Adding or removing a beat means changing numBeats as well. Only debug builds check it.
    jassert (beats.size() == numBeats);
    return juce::var (std::move (beats));
}
