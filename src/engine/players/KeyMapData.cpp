/*
 * Turns constant tables into the juce::var tree that describes the built-in key maps. Note entries
 * come from hand-written rows, from a loop over all MIDI notes, or from a twelve-slot kit layout
 * repeated up the keyboard; all three end in makeEntry, so every entry has the same four
 * properties. makeKeyMap wraps the entries with the map's id, folder and version and, for some
 * maps, a translation from General MIDI. createBuiltInKeyMaps collects the results in a fixed
 * order. The tables are constant, so calls share no changeable state.
 */
#include "engine/players/KeyMapData.h"

#include "model/Identifiers.h"
#include "model/NoteNames.h"

#include <array>
#include <map>

namespace
{
namespace ids = projectIdentifiers;

// MIDI note numbers are seven bits wide, 0 to 127.
constexpr int numNotes = 128;
// Written as "ver" into every map that makeKeyMap builds, so the built-in maps cannot be versioned
// one by one as it stands.
constexpr int builtInVersion = 1;
// Stored as "folderId", so these numbers have to match the folders that
// KeyMapKeys::createBuiltInFolders defines.
constexpr int genericFolder = 1;
constexpr int batteryFolder = 2;

/** One note entry of a key map: note, name, abbreviation, drum type. */
struct EntryRow
{
    int note;
    // Keep the text plain ASCII: the juce::String constructor for a const char* asserts on other
    // characters in debug builds.
    const char* name;
    const char* abbr;
    // One of the drum-type constants below. It is written out as a plain number, so renumbering a
    // constant changes the data of every map that uses it.
    int type;
};

/** One pair of a translation table: General MIDI note, note of the map, name. */
struct PairRow
{
    // A General MIDI note should appear once per table, while several may share one dest:
    // Addictive Drums 2 sends both 43 and 45 to 67. A table therefore cannot be inverted without
    // losing notes.
    int source;
    int dest;
    // A label only: it is copied into the pair and not checked against the entry names of either
    // map.
    const char* name;
};

/** A sound of a Battery 4 kit, numbered by its occurrences across the map. */
struct KitSound
{
    // The base text. makeKitEntries appends a space and the running number to both name and
    // abbreviation, so "Kick" and "K" become "Kick 1" and "K 1".
    const char* name;
    const char* abbr;
    int type;
};

// Drum types of the legend used below.
constexpr int kick = 1, snare = 2, hihat = 3, tom = 4, cymbal = 5, ride = 6, clap = 7, rim = 8, stick = 9,
              click = 10, tambourine = 11, bell = 12, triangle = 14, shaker = 15, perc = 17, wood = 18,
              metal = 19, whistle = 20, noise = 21, slam = 24, crash = 25, hit = 26, sfx = 29, sweep = 30,
              slap = 32, scratch = 33, special1 = 100;

//==============================================================================
const EntryRow generalMidiRows[] = {
    { 35, "Acoustic Bass Drum", "AC BD", kick }, { 36, "Bass Drum", "BS DR", kick },
    { 37, "Rim Shot", "Stick", stick },          { 38, "Acoustic Snare", "AC SN", snare },
    { 39, "Hand Clap", "Clap", clap },           { 40, "Electric Snare", "EL SN", snare },
    { 41, "Low Floor Tom", "Tom 6", tom },       { 42, "Closed Hi Hat", "F#2", hihat },
    { 43, "High Floor Tom", "Tom 5", tom },      { 44, "Pedal Hi Hat", "P HH", hihat },
    { 45, "Low Tom", "Tom 4", tom },             { 46, "Open hi Hat", "O HH", hihat },
    { 47, "Low Mid Tom", "Tom 3", tom },         { 48, "Hi Mid Tom", "Tom 2", tom },
    { 49, "Crash Cymbal 1", "CC 1", cymbal },    { 50, "High Tom", "Tom 1", tom },
    { 51, "Ride Cymbal 1", "RC 1", ride },       { 52, "Chinese Cymbal", "Ch C", cymbal },
    { 53, "Ride Bell", "R BL", ride },           { 54, "Tambourine", "TMB", tambourine },
    { 55, "Splash Cymbal", "S CY", cymbal },     { 56, "Cowbell", "Cowbl", bell },
    { 57, "Crash Cymbal 2", "CC 2", cymbal },    { 58, "Vibra slap", "V SL", shaker },
    { 59, "Ride Cymbal 2", "RC 2", cymbal },     { 60, "Hi Bongo", "H Bon", perc },
    { 61, "Low Bongo", "L Bon", perc },          { 62, "Mute Hi Conga", "MH Co", perc },
    { 63, "Open Hi Conga", "OH Co", perc },      { 64, "Low Conga", "Lo Co", perc },
    { 65, "High Timbale", "Hi Ti", perc },       { 66, "Low Timbale", "Lo Ti", perc },
    { 67, "High Agogo", "H Ago", wood },         { 68, "Low Agogo", "L Ago", wood },
    { 69, "Cabasa", "Cabas", shaker },           { 70, "Maracas", "Marac", shaker },
    { 71, "Short Whistle", "S Whi", whistle },   { 72, "Long Whistle", "L Whi", whistle },
    { 73, "Short Guiro", "S GRO", shaker },      { 74, "Long Guiro", "L GRO", shaker },
    { 75, "Claves", "Clave", wood },             { 76, "Hi Wood Block", "H WB", wood },
    { 77, "Low Wood Block", "L WB", wood },      { 78, "Mute Cuica", "M Cuc", special1 },
    { 79, "Open Cuica", "O Cuc", special1 },     { 80, "Mute Triangle", "M TR", bell },
    { 81, "Open Triangle", "O TR", bell },
};

// Covers 27 to 87 without a gap, eight notes lower and six higher than the General MIDI rows.
// Types belong to each map and may differ for the same note: 80 is a triangle here and a bell in
// the General MIDI rows, so the two tables cannot share their common part.
const EntryRow rolandGm2Rows[] = {
    { 27, "High-Q", "HighQ", slap },             { 28, "Slap", "Slap", slap },
    { 29, "Scratch Push", "ScrPs", scratch },    { 30, "Scratch Pull", "ScrPl", scratch },
    { 31, "Sticks", "Stcks", stick },            { 32, "Square Click", "Click", click },
    { 33, "Metronome Click", "MetrC", click },   { 34, "Metronome Bell", "MetBl", bell },
    { 35, "Kick 1", "Kick1", kick },             { 36, "Kick 2", "Kick2", kick },
    { 37, "Side Stick", "SStck", stick },        { 38, "Acustic Snare", "ASnar", snare },
    { 39, "Hand Clap", "Clap", clap },           { 40, "Electric Snare", "ESnar", snare },
    { 41, "Low Floor Tom 5", "Tom 5", tom },     { 42, "Closed Hi Hat 2", "Cl HH", hihat },
    { 43, "Low Tom 4", "Tom 4", tom },           { 44, "Pedal Hi Hat", "P HH", hihat },
    { 45, "Mid Tom 3", "Tom 3", tom },           { 46, "Open hi Hat", "Op HH", hihat },
    { 47, "Mid Tom 2", "Tom 2", tom },           { 48, "Hi Tom 1", "Tom 1", tom },
    { 49, "Crash Cymbal 1", "CC 1", cymbal },    { 50, "Hi Real Tom 6", "Tom 6", tom },
    { 51, "Ride Cymbal 1", "Rcy 1", cymbal },    { 52, "Chinese Cymbal", "Ch Cy", cymbal },
    { 53, "Ride Bell", "Ri Be", bell },          { 54, "Tambourine", "Tamb", tambourine },
    { 55, "Splash Cymbal", "Sp Cy", cymbal },    { 56, "Cowbell", "Cowbl", bell },
    { 57, "Crash Cymbal 2", "CrCy2", cymbal },   { 58, "Vibra slap", "Vi Sl", shaker },
    { 59, "Ride Cymbal", "RiCy", cymbal },       { 60, "Hi Bongo", "Hi Bg", perc },
    { 61, "Low Bongo", "Lo Bg", perc },          { 62, "Mute Hi Cong", "MH Co", perc },
    { 63, "Open Hi Conga", "OH Co", perc },      { 64, "Low Conga Open", "Lo Co", perc },
    { 65, "High Timbale", "Hi Ti", perc },       { 66, "Low Timbale", "Lo Ti", perc },
    { 67, "High Agogo", "H Ago", wood },         { 68, "Low Agogo", "L Ago", wood },
    { 69, "Cabasa", "Cabas", shaker },           { 70, "Maracas", "Marac", shaker },
    { 71, "Short Whistle", "S Whi", whistle },   { 72, "Long Whistle", "L Whi", whistle },
    { 73, "Short Guiro", "S GRO", shaker },      { 74, "Long Guiro", "L GRO", shaker },
    { 75, "Claves", "Clave", wood },             { 76, "Hi Wood Block", "H WB", wood },
    { 77, "Low Wood Block", "L WB", wood },      { 78, "Mute Cuica", "M Cuc", special1 },
    { 79, "Open Cuica", "O Cuc", special1 },     { 80, "Mute Triangle", "M TR", triangle },
    { 81, "Open Triangle", "O TR", triangle },   { 82, "Shaker", "Shakr", shaker },
    { 83, "Jingle Bell", "J BL", bell },         { 84, "Bell Tree", "BL T", bell },
    { 85, "Castanets", "CST", stick },           { 86, "Mute Surdo", "M SRD", perc },
    { 87, "Open Surdo", "O SRD", perc },
};

// The notes have gaps (27, 64, 83, 88 and 95 are absent), so an entry has to be found by its note
// and not by its index. Abbreviations repeat as well: 49 and 51 are both "HH CT", which rules them
// out as keys.
const EntryRow addictiveDrums2Rows[] = {
    { 26, "Snare Sweep: Short 1", "SN S1", sweep },
    { 28, "Snare Sweep: Short 2", "SN S2", sweep },
    { 29, "Snare Sweep: No Accent", "SN NA", sweep },
    { 30, "Snare Sweep: Fast Bright Accent", "SN FB", sweep },
    { 31, "Snare Sweep: Slow Bright Accent", "SN SB", sweep },
    { 32, "Snare Sweep: Fast Dark Accent", "SN FD", sweep },
    { 33, "Snare Sweep: Slow Dark Accent", "SN SD", sweep },
    { 34, "Snare Sweep: Mute", "SN SM", sweep },
    { 35, "Snare - Closed Soft Tap", "SN CT", snare },
    { 36, "Kick", "Kick", kick },
    { 37, "Snare - Rimshot", "SN RS", snare },
    { 38, "Snare - Open Hit", "SN OH", snare },
    { 39, "Snare - Rimshot (dbl)", "SN RD", snare },
    { 40, "Snare - Open Hit (dbl)", "SN OD", snare },
    { 41, "Snare - Shallow Rimshot", "SN SR", snare },
    { 42, "Snare - SideStick", "SN SS", stick },
    { 43, "Snare - Shallow Hit", "SN SH", snare },
    { 44, "Snare - RimClick", "RI CL", stick },
    { 45, "Ride 1 - Tip (dbl)", "RD1 T", ride },
    { 46, "Cymbal 1 - Hit (dbl)", "Cy 1d", cymbal },
    { 47, "Flexi 1A", "FL 1A", special1 },
    { 48, "HiHat - Pedal Closed", "HH PC", hihat },
    { 49, "HiHat - Closed 1 Tip", "HH CT", hihat },
    { 50, "HiHat - Closed 1 Shaft", "HH CS", hihat },
    { 51, "HiHat - Closed 2 Tip", "HH CT", hihat },
    { 52, "HiHat - Closed 2 Shaft", "HH CS", hihat },
    { 53, "HiHat - Closed Bell", "HH CB", hihat },
    { 54, "HiHat - Open A", "HH OA", hihat },
    { 55, "HiHat - Open B", "HH OB", hihat },
    { 56, "HiHat - Open C", "HH OC", hihat },
    { 57, "HiHat - Open D", "HH OD", hihat },
    { 58, "HiHat - Open Bell", "HH OB", hihat },
    { 59, "HiHat - Pedal Open", "HH PO", hihat },
    { 60, "Ride 1 - Tip", "RD1 T", ride },
    { 61, "Ride 1 - Bell", "RD1 B", ride },
    { 62, "Ride 1 - Shaft", "RD1 S", ride },
    { 63, "Ride 1 - Choke", "RD1 C", ride },
    { 65, "Tom 4 - Open Hit", "TM4 O", tom },
    { 66, "Tom 4 - Rimshot", "TM4", tom },
    { 67, "Tom 3 - Open Hit", "TM3 O", tom },
    { 68, "Tom 3 - Rimshot", "TM3", tom },
    { 69, "Tom 2 - Open Hit", "TM2 O", tom },
    { 70, "Tom 2 - Rimshot", "TM2", tom },
    { 71, "Tom 1 - Open Hit", "TM1 O", tom },
    { 72, "Tom 1 - Rimshot", "TM1", tom },
    { 73, "Flexi 1B", "FL 1B", special1 },
    { 74, "Flexi 1C", "FL 1C", special1 },
    { 75, "Snare - Sticks", "SN ST", stick },
    { 76, "Flexi 1D", "FL 1D", special1 },
    { 77, "Cymbal 1", "CY 1", cymbal },
    { 78, "Cymbal 1 - Choke", "CY 1C", cymbal },
    { 79, "Cymbal 2", "CY 2", cymbal },
    { 80, "Cymbal 2 - Choke", "CY 2C", cymbal },
    { 81, "Cymbal 3", "CY 3", cymbal },
    { 82, "Cymbal 3 - Choke", "CY 3C", cymbal },
    { 84, "Ride 2 - Choke", "R2 C", ride },
    { 85, "Ride 2 - Shaft", "R2 S", ride },
    { 86, "Ride 2 - Bell", "R2 B", ride },
    { 87, "Ride 2 - Tip", "R2 T", ride },
    { 89, "Cymbal 4", "CY 4", cymbal },
    { 90, "Cymbal 4 - Choke", "CY 4C", cymbal },
    { 91, "Cymbal 5", "CY 5", cymbal },
    { 92, "Cymbal 5 - Choke", "CY 5C", cymbal },
    { 93, "Cymbal 6", "CY 6", cymbal },
    { 94, "Cymbal 6 - Choke", "CY 6C", cymbal },
    { 96, "Flexi 2A", "FL 2A", special1 },
    { 97, "Flexi 2B", "FL 2B", special1 },
    { 98, "Flexi 2C", "FL 2C", special1 },
    { 99, "Flexi 2D", "FL 2D", special1 },
    { 100, "Flexi 3A", "FL 3A", special1 },
    { 101, "Flexi 3B", "FL 3B", special1 },
    { 102, "Flexi 3C", "FL 3C", special1 },
    { 103, "Flexi 3D", "FL 3D", special1 },
};

// Types as the OX map defines them: its hi-hat pads carry the snare and tom
// types. They are data, not a slip to correct.
const EntryRow oxRows[] = {
    { 36, "Kick 1", "K 1", kick },    { 37, "Kick 2", "K 2", kick },
    { 38, "Snare", "SN", snare },     { 39, "Clap", "CL", clap },
    { 40, "Closed HH", "CHH", snare }, { 41, "Open HH", "OHH", tom },
    { 42, "Flex 1", "F 1", hihat },   { 43, "Flex 2", "F 2", tom },
};

//==============================================================================
const PairRow addictiveDrums2FromGm[] = {
    { 35, 36, "Acoustic Bass Drum" }, { 39, 42, "Hand Clap" },      { 40, 38, "Electric Snare" },
    { 41, 65, "Low Floor Tom" },      { 43, 67, "Hi Floor Tom" },   { 45, 67, "Low Tom" },
    { 47, 69, "Low Mid Tom" },        { 48, 69, "Hi Mid Tom" },     { 50, 71, "Hi Tom" },
    { 42, 50, "Closed Hi Hat" },      { 44, 48, "Pedal Hi Hat" },   { 46, 55, "Open Hi Hat" },
    { 49, 77, "Crash Cymbal 1" },     { 51, 45, "Ride Cymbal 1" },  { 52, 79, "Chinese Cymbal" },
    { 53, 61, "Ride Bell" },          { 55, 81, "Splash Cymbal" },
};

// The destinations are notes of the first octave of tr909Layout. General MIDI 49, a crash, would
// be "Kick 4" if read as a kit note, so it goes to 47, "Crash 1". The layout has no ride, so 51
// goes to the open hi-hat at 46. Notes such as 36, 38 and 42 mean the same kind of drum in both
// maps and have no pair.
const PairRow tr909FromGm[] = {
    { 45, 43, "Low Tom" }, { 48, 43, "Hi Mid Tom" }, { 49, 47, "Crash Cymbal 1" }, { 51, 46, "Ride Cymbal 1" },
};

// The map has only the eight notes 36 to 43, so the four toms listed here share two pads: 45 and
// 47 go to 42, 48 and 50 to 43. The names are those of the OX pad, except "El. Snare", which names
// the source.
const PairRow oxFromGm[] = {
    { 35, 37, "Kick 2" },    { 40, 38, "El. Snare" }, { 42, 40, "Closed HH" }, { 46, 41, "Open HH" },
    { 45, 42, "Flex 1" },    { 47, 42, "Flex 1" },    { 48, 43, "Flex 2" },    { 50, 43, "Flex 2" },
};

//==============================================================================
// The Battery 4 kits repeat a layout of twelve sounds per octave from note 36;
// each sound is numbered by its occurrence across the map ("Kick 1", "Kick 2").
const KitSound kitKick { "Kick", "K", kick };
// Sits in slots 2 and 4 of every layout, so each octave uses up two numbers: note 38 is "Snare 1",
// 40 is "Snare 2" and 50 is "Snare 3".
const KitSound kitSnare { "Snare", "SN", snare };
const KitSound kitClap { "Clap", "CL", clap };
const KitSound kitRim { "Rim", "RIM", rim };
// The closed, pedal and open hi-hats share one type but are separate objects, so each has its own
// count: notes 42, 44 and 46 of the 909 kit are all number 1.
const KitSound kitClosedHH { "ClosedHH", "CHH", hihat };
const KitSound kitPedalHH { "PedalHH", "PHH", hihat };
const KitSound kitOpenHH { "OpenHH", "OHH", hihat };
const KitSound kitLowTom { "LowTom", "LT", tom };
const KitSound kitMidTom { "MidTom", "MT", tom };
const KitSound kitHiTom { "HiTom", "HT", tom };
// The kits give crashes the type crash, whereas the hand-written tables file their crash cymbals
// under cymbal. Code that looks for crashes by type has to expect both.
const KitSound kitCrash { "Crash", "CR", crash };
const KitSound kitSlam { "Slam", "SL", slam };
const KitSound kitHit { "Hit", "HIT", hit };
const KitSound kitPerc { "Perc", "PRC", perc };
const KitSound kitNoise { "Noise", "NZ", noise };
const KitSound kitMetal { "Metal", "MTL", metal };
const KitSound kitFx { "FX", "FX", sfx };
const KitSound kitShaker { "Shaker", "SHK", shaker };
const KitSound kitWood { "Wood", "WD", wood };
const KitSound kitTambourine { "Tambourine", "TMB", tambourine };
const KitSound kitBell { "Bell", "BL", bell };

using KitLayout = std::array<const KitSound*, 12>;

// Slot 0 belongs to kitFirstNote and each further slot is one semitone up. All twelve slots must
// be filled: std::array sets missing ones to null, and makeKitEntries dereferences each slot
// without a check. A sound used twice must point to the same object, as the address is what its
// occurrences are counted by.
const KitLayout tr909Layout { &kitKick, &kitKick, &kitSnare, &kitClap, &kitSnare, &kitLowTom,
                              &kitClosedHH, &kitMidTom, &kitPedalHH, &kitHiTom, &kitOpenHH, &kitCrash };

// Differs from the 909 layout in slots 7 to 9: the high tom moves down to slot 7, and a shaker and
// a bell follow, so the first octave has them at notes 43, 44 and 45.
const KitLayout orgamiLayout { &kitKick, &kitKick, &kitSnare, &kitClap, &kitSnare, &kitLowTom,
                               &kitClosedHH, &kitHiTom, &kitShaker, &kitBell, &kitOpenHH, &kitCrash };

// Has no toms; slot 5 is a rim and slots 7 to 9 are percussion, shaker and tambourine.
const KitLayout rnbLayout { &kitKick, &kitKick, &kitSnare, &kitClap, &kitSnare, &kitRim,
                            &kitClosedHH, &kitPerc, &kitShaker, &kitTambourine, &kitOpenHH, &kitCrash };

// kitSlam fills slots 5 and 9, so it is numbered twice per octave: note 41 is "Slam 1", 45 is
// "Slam 2" and 53 is "Slam 3".
const KitLayout slamLayout { &kitKick, &kitKick, &kitSnare, &kitClap, &kitSnare, &kitSlam,
                             &kitClosedHH, &kitHit, &kitPerc, &kitSlam, &kitOpenHH, &kitCrash };

// kitMetal fills slots 7 and 9 around the effect in slot 8, which makes note 43 "Metal 1" and note
// 45 "Metal 2".
const KitLayout terrorCoreLayout { &kitKick, &kitKick, &kitSnare, &kitClap, &kitSnare, &kitNoise,
                                   &kitClosedHH, &kitMetal, &kitFx, &kitMetal, &kitOpenHH, &kitCrash };

// The one layout with a rim instead of a clap in slot 3, so note 39 is "Rim 1".
const KitLayout thirtyTreesLayout { &kitKick, &kitKick, &kitSnare, &kitRim, &kitSnare, &kitLowTom,
                                    &kitClosedHH, &kitHiTom, &kitShaker, &kitWood, &kitOpenHH, &kitCrash };

// Both the first note generated and the origin of the slot index. Moving it shifts every kit
// entry, and the destinations in tr909FromGm would have to move with it.
constexpr int kitFirstNote = 36;

//==============================================================================
juce::var makeEntry (int note, const juce::String& name, const juce::String& abbr, int type)
{
    // DynamicObject is reference counted, so the var takes ownership before anything else happens.
    // The raw pointer stays valid for the calls below because result holds the object.
    auto* entry = new juce::DynamicObject();
    juce::var result (entry);
    entry->setProperty (ids::no, note);
    entry->setProperty (ids::name, name);
    entry->setProperty (ids::abbr, abbr);
    entry->setProperty (ids::type, type);
    return result;
}

// Takes the array by reference so that its length is deduced; rows can be added to a table without
// a count to update. Entries keep the order of the rows, which is not sorted or checked for
// duplicate notes here.
template <size_t size>
juce::var makeEntries (const EntryRow (&rows)[size])
{
    juce::Array<juce::var> entries;

    for (const auto& row : rows)
        entries.add (makeEntry (row.note, row.name, row.abbr, row.type));

    return juce::var (std::move (entries));
}

juce::var makeBlankEntries()
{
    juce::Array<juce::var> entries;

    for (int note = 0; note < numNotes; ++note)
    {
        // One text serves as both name and abbreviation. Type 0 is none of the drum types above,
        // which marks the entry as a plain note.
        const auto name = NoteNames::getNoteWithScale (note);
        entries.add (makeEntry (note, name, name, 0));
    }

    return juce::var (std::move (entries));
}

// Makes one entry for each note from kitFirstNote to lastNote inclusive. lastNote need not end an
// octave, but must stay within 127; below 36 the result is an empty array.
juce::var makeKitEntries (const KitLayout& layout, int lastNote)
{
    juce::Array<juce::var> entries;
    // Counts per sound over the whole map, not per octave. It is local, so numbering starts again
    // at 1 for each kit.
    std::map<const KitSound*, int> occurrences;

    for (int note = kitFirstNote; note <= lastNote; ++note)
    {
        // Folds the note back into the layout: note 53 is 17 above the first, and 17 % 12 gives
        // slot 5.
        const auto* sound = layout[(size_t) ((note - kitFirstNote) % 12)];
        // operator[] inserts a missing sound with count 0, and the increment comes first, so the
        // first occurrence is number 1. In the 909 kit, notes 36, 37 and 48 become "Kick 1", "Kick
        // 2" and "Kick 3".
        const auto number = juce::String (++occurrences[sound]);
        entries.add (makeEntry (note,
                                juce::String (sound->name) + " " + number,
                                juce::String (sound->abbr) + " " + number,
                                sound->type));
    }

    return juce::var (std::move (entries));
}

// Builds the "midiMappings" value: an array holding one translation object, whose "mappings" are
// the pairs in table order.
template <size_t size>
juce::var makeFromGeneralMidi (const PairRow (&rows)[size])
{
    juce::Array<juce::var> pairs;

    for (const auto& row : rows)
    {
        auto* pair = new juce::DynamicObject();
        pairs.add (juce::var (pair));
        // The array already owns the pair, and a var refers to the object instead of copying it,
        // so properties set through the pointer now show up in the array's element.
        pair->setProperty (ids::source, row.source);
        pair->setProperty (ids::dest, row.dest);
        pair->setProperty (ids::name, juce::String (row.name));
    }

    auto* translation = new juce::DynamicObject();
    juce::var result (translation);
    // Names the map whose notes the sources are. It uses the same constant as the General MIDI
    // map's own id, so the reference cannot drift away from it.
    translation->setProperty (ids::sourceId, juce::String (KeyMapData::generalMidiId));
    translation->setProperty (ids::description, juce::String ("From GM"));
    translation->setProperty (ids::mappings, juce::var (std::move (pairs)));

    juce::Array<juce::var> translations;
    // The outer array has a single element here; its form leaves room for translations from
    // further maps, each with its own "sourceId".
    translations.add (result);
    return juce::var (std::move (translations));
}

// Assembles one map from finished parts. entries and translations are taken by value and moved
// into the object, so temporaries passed in are not copied again.
juce::var makeKeyMap (const char* id, const char* name, int folderId, const char* description,
                      juce::var entries, juce::var translations = {})
{
    auto* map = new juce::DynamicObject();
    juce::var result (map);
    map->setProperty (ids::name, juce::String (name));
    map->setProperty (ids::description, juce::String (description));
    map->setProperty (ids::folderId, folderId);
    map->setProperty (ids::id, juce::String (id));
    map->setProperty (ids::ver, builtInVersion);
    map->setProperty (ids::data, std::move (entries));

    // The default argument is a void var, which is not an array, so a map without a translation
    // lacks the property altogether instead of holding an empty one.
    if (translations.isArray())
        map->setProperty (ids::midiMappings, std::move (translations));

    return result;
}
} // namespace

//==============================================================================
juce::var KeyMapData::createBuiltInKeyMaps()
{
    juce::Array<juce::var> maps;

    // The position in this list is the position in the returned array, so inserting a map in the
    // middle shifts the index of those after it.
    maps.add (makeKeyMap (blankId, "Blank", genericFolder,
                          "MIDI mapping containing relations between midi numbers and note names. "
                          "Used as a default note fallback for other MIDI mappings.",
                          makeBlankEntries()));
    maps.add (makeKeyMap (generalMidiId, "General Midi", genericFolder, "General MIDI percussion Key Map.",
                          makeEntries (generalMidiRows)));
    // From here on the ids are literals with no named constant. Their letter case is mixed between
    // maps, so copy them exactly when comparing.
    maps.add (makeKeyMap ("3A53EFE9EBC18BE1A60A3586D319D0F3C7567AED", "Roland GM 2", genericFolder,
                          "Roland General Midi 2.", makeEntries (rolandGm2Rows)));
    maps.add (makeKeyMap ("116EC43307979FF05B0B38E0248D111861FD905B", "Addictive Drums 2", genericFolder, "",
                          makeEntries (addictiveDrums2Rows), makeFromGeneralMidi (addictiveDrums2FromGm)));
    // Ending at 83 gives 48 entries, four full octaves, so the two kicks per octave run up to
    // "Kick 8".
    maps.add (makeKeyMap ("3CCC83656501AA38312A5713D036BAF373ED3666", "BT4 - 909 Multiple Kit", batteryFolder,
                          "Battery 4 - 909 Multiple Kit", makeKitEntries (tr909Layout, 83),
                          makeFromGeneralMidi (tr909FromGm)));
    // Reaches 107, which is 72 entries or six full octaves, so the kicks run up to "Kick 12".
    maps.add (makeKeyMap ("C0CC9D28BD4C8AFF85883712CF5D98C2A1229EB4", "BT4 - Orgami Kit", batteryFolder,
                          "Battery 4 - Orgami Kit.", makeKitEntries (orgamiLayout, 107)));
    // Ends in mid-octave: 36 to 89 is 54 entries, four octaves and six more sounds. The last note
    // falls on slot 5 and becomes "Rim 5".
    maps.add (makeKeyMap ("6AD51AEBDBCE2E7B8E6A8F9FF79320363CBF101F", "BT4 - RnB Kit", batteryFolder,
                          "Battery 4 - RnB Kit", makeKitEntries (rnbLayout, 89)));
    maps.add (makeKeyMap ("87B68906197C2F7174B360084ED0447736FE39D6", "BT4 - Slam Kit", batteryFolder,
                          "Battery 4 - Slam Kit", makeKitEntries (slamLayout, 83)));
    maps.add (makeKeyMap ("e9f1cdb9d7cff4b5a0cbebcc7999793cd46f8804", "BT4 - Terror Core Kit", batteryFolder,
                          "Battery 4 - Terror Core Kit", makeKitEntries (terrorCoreLayout, 83)));
    maps.add (makeKeyMap ("905207b70f4f0215ede1ef78974cd0438a1e0cb8", "BT4 - Thirty Trees Kit", batteryFolder,
                          "Battery 4 - Thirty Trees Kit", makeKitEntries (thirtyTreesLayout, 83)));
    maps.add (makeKeyMap ("2a08be1fea6c0697d4f0b9aa8dbf6e7d06a40780", "OX", genericFolder, "OX by XLN Audio",
                          makeEntries (oxRows), makeFromGeneralMidi (oxFromGm)));

    // Checked in debug builds only. Adding or removing a map means changing numBuiltInKeyMaps in
    // the header too.
    jassert (maps.size() == numBuiltInKeyMaps);
    return juce::var (std::move (maps));
}
