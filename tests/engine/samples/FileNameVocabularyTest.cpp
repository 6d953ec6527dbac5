/*
 * Checks the fixed tables that classify samples by name, and the rules that turn a file name into
 * a category number. The number detectCategory returns is the index the per-category lookups take,
 * with 0 for nothing found. Tempo and key enter the rules as flags, while the icon and group
 * lookups take the key as a string. The expected numbers are written out by hand, so inserting or
 * reordering a table entry or a rule fails here instead of silently shifting results.
 */
#include "engine/samples/FileNameVocabulary.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
TEST (FileNameVocabulary, KeyNamesRunOverTheRootsPerQuality)
{
    // The 68 names are 17 roots times 4 qualities, laid out quality by quality: plain names from
    // 0, minor from 17, sevenths from 34 and minor sevenths from 51. A position is therefore
    // quality * 17 + root. A is root 13, so "Am" stands at 17 + 13 = 30, and Bb is root 15, so
    // "Bbm7" stands at 51 + 15 = 66.
    const auto names = FileNameVocabulary::keyNames();

    // Stops the test on a wrong size, because the positions below mean nothing if a root or
    // quality was added or removed.
    ASSERT_EQ (names.size(), 68);
    EXPECT_EQ (names[0], "C");
    EXPECT_EQ (names[1], "C#");
    EXPECT_EQ (names[2], "Db");
    EXPECT_EQ (names[16], "B");
    EXPECT_EQ (names[17], "Cm");
    EXPECT_EQ (names[30], "Am");
    EXPECT_EQ (names[34], "C7");
    EXPECT_EQ (names[51], "Cm7");
    EXPECT_EQ (names[66], "Bbm7");
    EXPECT_EQ (names[67], "Bm7");
}

TEST (FileNameVocabulary, KeySpellingsMapToCanonicalNamesWithoutChains)
{
    // A row is a pair of spelling and canonical name. The 306 rows are 18 suffixes times the same
    // 17 roots, with the root running fastest: row 16 is still "Bmn", row 17 starts the next
    // suffix with "Cmn7", and row 305 = 17 * 17 + 16 is the last root of the last suffix.
    const auto rows = FileNameVocabulary::keySpellings();
    const auto names = FileNameVocabulary::keyNames();

    // Must hold before the fixed positions up to 305 are read.
    ASSERT_EQ (rows.size(), 306u);
    EXPECT_EQ (rows[0], juce::StringArray ({ "Cmn", "Cm" }));
    EXPECT_EQ (rows[16], juce::StringArray ({ "Bmn", "Bm" }));
    EXPECT_EQ (rows[17], juce::StringArray ({ "Cmn7", "Cm7" }));
    EXPECT_EQ (rows[305], juce::StringArray ({ "BMin7", "Bm7" }));

    // Samples from the middle of the table. They cover sharps and flats, both letter cases, and
    // major spellings, which lose their suffix: "F#Maj" becomes plain "F#", while "Gbmajor7" keeps
    // the seventh as "Gb7".
    const std::pair<const char*, const char*> spot[] = {
        { "Ebminor7", "Ebm7" }, { "F#Maj", "F#" }, { "Gbmajor7", "Gb7" }, { "AMinor", "Am" }, { "C#min", "C#m" },
    };

    for (const auto& [spelling, canonical] : spot)
    {
        // A lambda may not capture a structured binding in C++17 (clang refuses it).
        const juce::String wanted { spelling };
        const auto found = std::find_if (rows.begin(), rows.end(), [&] (const auto& r) { return r[0] == wanted; });
        // Ends the test when the spelling is missing, since the next line dereferences the
        // iterator.
        ASSERT_NE (found, rows.end()) << spelling;
        EXPECT_EQ ((*found)[1], canonical) << spelling;
    }

    // Holds for the whole table: the target is a known key name and the spelling is not. A
    // canonical name is thus never a spelling itself, so the result of one replacement cannot
    // match another row and be replaced again.
    for (const auto& row : rows)
    {
        // Both halves are read below, so a row of another length ends the test here.
        ASSERT_EQ (row.size(), 2);
        EXPECT_TRUE (names.contains (row[1])) << row[0];
        EXPECT_FALSE (names.contains (row[0])) << row[0];
    }
}

// One row of expected answers from the five per-category lookups, asked with the same category
// number.
struct CategoryCase
{
    int category;
    // An empty string means no key. Of the five lookups, the ones for icon and group take it.
    const char* key;
    const char* label;
    int icon;
    int instrument;
    int group;
    // Just the count of words; the words themselves are compared for categories 7 and 42 at the
    // end of the test.
    int numWords;
};

TEST (FileNameVocabulary, CategoryTablesIncludingKeyDependentRowsAndOutOfRange)
{
    // Pairs with the same number show what a key changes: category 2 moves from icon 43 and group
    // 1 to icon 192 and group 6 with "Am", while category 52 keeps icon 106 and moves from group 3
    // to 6. Numbers outside the table, here -1 and 107, give the same answers as category 0: no
    // label, no words, icon 0, instrument 0 and group 1, even when a key is passed.
    const CategoryCase cases[] = {
        { 0, "", "", 0, 0, 1, 0 },
        { 1, "", "DRM", 43, 6, 1, 4 },
        { 2, "", "GRV", 43, 9, 1, 1 },
        { 2, "Am", "GRV", 192, 9, 6, 1 },
        { 3, "Am", "BD", 51, 1, 1, 4 },
        { 9, "", "HOH", 65, 11, 3, 8 },
        { 13, "", "INS", 192, 0, 6, 0 },
        { 42, "", "MUS", 192, 0, 6, 3 },
        { 48, "", "ARP", 191, 180, 6, 1 },
        { 52, "", "BEL", 106, 170, 3, 1 },
        { 52, "C", "BEL", 106, 170, 6, 1 },
        { 65, "", "SHOT", 262, 201, 8, 1 },
        { 68, "", "OHIT", 207, 201, 8, 1 },
        { 72, "", "BL", 104, 47, 3, 6 },
        { 91, "", "SCR", 239, 193, 4, 1 },
        { 92, "", "", 149, 52, 5, 0 },
        { 96, "", "", 130, 165, 6, 0 },
        { 105, "", "", 240, 210, 8, 0 },
        { 106, "Am", "", 240, 193, 7, 0 },
        { 107, "", "", 0, 0, 1, 0 },
        { -1, "Am", "", 0, 0, 1, 0 },
    };

    for (const auto& c : cases)
    {
        // Puts the category number into the message of whichever of the five checks below fails.
        SCOPED_TRACE (c.category);
        EXPECT_EQ (FileNameVocabulary::categoryLabel (c.category), c.label);
        EXPECT_EQ (FileNameVocabulary::iconForCategory (c.category, c.key), c.icon);
        EXPECT_EQ (FileNameVocabulary::categoryToInstrument (c.category), c.instrument);
        EXPECT_EQ (FileNameVocabulary::groupForCategory (c.category, c.key), c.group);
        EXPECT_EQ (FileNameVocabulary::categoryWords (c.category).size(), c.numWords);
    }

    // The table above samples this range at both ends and in between; the loop covers the rest.
    // These categories have no label although they do have icons, so an empty label does not mean
    // an unknown category.
    for (int category = 92; category <= 106; ++category)
        EXPECT_TRUE (FileNameVocabulary::categoryLabel (category).isEmpty()) << category;

    // StringArray compares in order and by letter case, so the sequence of the words and the
    // capital in "Melodic" are part of what is fixed here.
    EXPECT_EQ (FileNameVocabulary::categoryWords (7), juce::StringArray ({ "hihat", "hat", "closed", "close", "chh", "hhc", "cl" }));
    EXPECT_EQ (FileNameVocabulary::categoryWords (42), juce::StringArray ({ "music", "melody", "Melodic" }));
}

TEST (FileNameVocabulary, ColoursUnpitchedAndExtensions)
{
    const auto& colours = FileNameVocabulary::categoryColours();
    EXPECT_EQ (colours[0], 1);
    EXPECT_EQ (colours[3], 5);
    EXPECT_EQ (colours[12], 22);
    EXPECT_EQ (colours[15], 19);

    // A plain list of category numbers, not a table indexed by category: the position says nothing
    // about the number stored there.
    const auto& unpitched = FileNameVocabulary::unpitchedCategories();
    EXPECT_EQ (unpitched[0], 1);
    EXPECT_EQ (unpitched[38], 75); // 75 stands before 74
    EXPECT_EQ (unpitched[39], 74);
    EXPECT_EQ (unpitched[54], 91);
    // Category 0 stands for nothing found and must not be listed. A spare slot left at zero would
    // be caught here too.
    EXPECT_EQ (std::count (unpitched.begin(), unpitched.end(), 0), 0);

    // The extensions carry their dot and are in lower case.
    EXPECT_EQ (FileNameVocabulary::audioExtensions(), juce::StringArray ({ ".wav", ".aif", ".aiff" }));
}

TEST (FileNameVocabulary, HasTokenNeedsUnderscoreBoundaries)
{
    // A word counts when both of its sides are an underscore or an end of the text. "kick_sdx" has
    // a boundary on the left alone and "xsd_" on the right alone, so both fail. The comparison is
    // case-sensitive, which is why "SD" does not hold "sd".
    const struct
    {
        const char* text;
        const char* word;
        bool expected;
    } cases[] = {
        { "sd", "sd", true },     { "kick_sd", "sd", true },  { "sd_kick", "sd", true },
        { "a_sd_b", "sd", true }, { "sdx", "sd", false },     { "kick_sdx", "sd", false },
        { "xsd_", "sd", false },  { "SD", "sd", false },      { "", "sd", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (FileNameVocabulary::hasToken (c.text, c.word), c.expected) << c.text;
}

// One file name with what is already known about it, and the category the rules must pick.
struct RuleCase
{
    const char* text;
    // Moves or switches off some rules: "Drum_Hihat" is 1 with a tempo and 5 without.
    bool hasTempo;
    // Takes part in some rules as well: "Fill" with a tempo is 1, yet "Fill_Am" with a tempo and a
    // key is 0.
    bool hasKey;
    // 0 when no rule applies.
    int expected;
};

// The first rule that matches decides, so names holding words of several rules fix the order
// between them. "Rim_Shot" is 61 although "One_Shot" shows that shot alone gives 65, and
// "Orch_Hit" is 68 where "Orchestra" is 40. Moving a rule up or down can change such rows while
// the single-word rows still pass.
TEST (FileNameVocabulary, DetectCategoryFollowsTheRuleOrder)
{
    // Some words match anywhere in the text and others as a whole token. "Chat" is 5 because it
    // holds "hat", whereas "BD" is 3 and "bdx" is 0. Uppercase names such as "OHH" and "HHC" are
    // recognised, so case does not stop a match here as it does in hasToken. A rule can also
    // branch on a second word: "Bass_Drum" gives 3, "Synth_Bass" 16 and "Sub_Bass" 17. When adding
    // a word, look for longer words that contain it, as "arp" sits in "Harp".
    const RuleCase cases[] = {
        // Early single-word rules.
        { "Shaker_Loop", false, false, 26 }, { "Triangle", false, false, 77 }, { "Splash", false, false, 80 },
        { "Vibraslap", false, false, 90 }, { "Scratch", false, false, 91 }, { "Gong", false, false, 84 },
        { "Cuica", false, false, 83 }, { "Hosho", false, false, 86 }, { "Timbales", false, false, 89 },
        { "Guiro", false, false, 85 }, { "Maracas", false, false, 87 },
        { "Clean_Guitar", false, false, 18 }, { "Guitar_Amped", false, false, 19 }, { "Elec_Gtr", false, false, 19 },
        { "Crash_Ride", false, false, 60 }, { "Horn", false, false, 29 }, { "Castanets", false, false, 82 },
        { "Conga", false, false, 27 }, { "Bongo", false, false, 28 }, { "Tambourine", false, false, 33 },
        { "Cabasa", false, false, 47 }, { "Bougarabou", false, false, 81 },
        // Bass and its sub-rules.
        { "Bass_Drum", false, false, 3 }, { "Synth_Bass", false, false, 16 }, { "Upright_Bass", false, false, 92 },
        { "Bass_Line", false, false, 17 }, { "Sub_Bass", false, false, 17 },
        { "EPiano", false, false, 20 }, { "Piano", false, false, 21 }, { "Djembe", false, false, 30 },
        { "Rhodes", false, false, 32 }, { "Organ", false, false, 55 }, { "Mandolin", false, false, 39 },
        { "Flute", false, false, 43 }, { "Siren", false, false, 44 },
        // "rid" is a substring test: Grid counts as a ride.
        { "Grid_Lead", false, false, 45 }, { "Agogo", false, false, 71 }, { "Clave", false, false, 67 },
        { "Taiko", false, false, 79 },
        // Vocals never reach the later rules (no 106 for a chop, no 101 for a reversed vocal).
        { "Vocal_Chop", false, false, 23 }, { "Female_Vox", false, false, 25 }, { "Male_Vocal", false, false, 24 },
        { "Reversed_Vox", false, false, 23 },
        { "Cowbell", false, false, 52 }, { "Woodblock", false, false, 72 },
        // Brushes.
        { "Brush_Kick", false, false, 36 }, { "Brush_Snare", false, false, 38 }, { "Brush_Kick_Snare", false, false, 35 },
        { "Brush_Top", false, false, 37 }, { "Brushes", false, false, 35 },
        // Snare: "clsd" is a closed hat only without a tempo; "sd" needs no tempo or a whole token.
        { "Snare_Clsd", false, false, 7 }, { "Snare_Clsd", true, false, 4 }, { "kick_sd", false, false, 4 },
        { "kick_sd", true, false, 4 }, { "sdx", false, false, 4 }, { "sdx", true, false, 0 }, { "kick_sn", false, false, 4 },
        { "Top_Loop", false, false, 11 }, { "No_Kick", false, false, 11 },
        // Drums and fills: early with a tempo, last without one.
        { "Drum_Hihat", true, false, 1 }, { "Drum_Hihat", false, false, 5 }, { "Fill", true, false, 1 },
        { "Fill_Am", true, true, 0 }, { "Fill_Am", false, true, 1 }, { "Break", false, false, 1 },
        // Hi-hats.
        { "Open_Hat", false, false, 6 }, { "Hat_Half_Open", false, false, 9 }, { "Closed_Hat", false, false, 7 },
        { "Pedal_Hat", false, false, 8 }, { "Hihat", false, false, 5 }, { "Chat", false, false, 5 },
        { "hat_op", false, false, 6 }, { "hat_cl", false, false, 7 },
        { "OHH", false, false, 6 }, { "HHC", false, false, 7 }, { "PHH", false, false, 8 }, { "HH_01", false, false, 5 },
        { "Trumpet", false, false, 51 },
        // Effects; "hit" inside "white" is an impact.
        { "White_Noise_Sweep", false, false, 97 }, { "Big_Boom", false, false, 97 }, { "Riser", false, false, 98 },
        { "Downlifter", false, false, 99 }, { "Whoosh", false, false, 100 }, { "Reversed_Cymbal", false, false, 101 },
        { "Reverb_Tail", false, false, 0 }, { "Glitch", false, false, 102 }, { "Vinyl_Crackle", false, false, 103 },
        { "Crowd_Cheer", false, false, 105 }, { "Dark_Drone", false, false, 104 }, { "Laser_FX", false, false, 22 },
        { "Marimba", false, false, 34 }, { "China_Cym", false, false, 41 }, { "Clap", false, false, 46 },
        { "Floor_Tom", false, false, 10 },
        // "female" holds "male", but its rule comes first.
        { "Female", false, false, 25 }, { "Male", false, false, 24 }, { "Lead_Girl", false, false, 25 },
        { "Boy_Lead", false, false, 24 }, { "Wind_Chimes", false, false, 75 }, { "Sax", false, false, 14 },
        // "arp" takes harp and sharp: 96 is never produced.
        { "Harp", false, false, 48 }, { "Sharp_Pluck", false, false, 48 },
        { "Sitar", false, false, 49 }, { "Warm_Pad", false, false, 50 }, { "Tabla", false, false, 31 },
        { "Cello_Line", false, false, 95 }, { "String_Section", false, false, 53 }, { "Groove_Am", false, true, 2 },
        { "Harmonica", false, false, 54 }, { "Accordion", false, false, 57 }, { "Choir", false, false, 56 },
        { "Kalimba", false, false, 58 }, { "Brass", false, false, 59 },
        { "Kik", false, false, 3 }, { "BD", false, false, 3 }, { "bdx", false, false, 0 },
        { "Rim_Shot", false, false, 61 }, { "Stick", false, false, 62 }, { "Cow", false, false, 63 },
        { "Melodic_Lead", false, false, 42 }, { "Snap", false, false, 64 }, { "One_Shot", false, false, 65 },
        { "Violin", false, false, 66 },
        // "tim" takes Ultimate.
        { "Ultimate_Lead", false, false, 69 }, { "Zap", false, false, 70 }, { "Click", false, false, 73 },
        { "Glass", false, false, 76 }, { "Surdu", false, false, 78 }, { "Darbuka", false, false, 74 },
        { "Chord_Stab", false, false, 94 }, { "Synth_Chord", false, false, 94 }, { "Keys_Chord", false, false, 94 },
        { "Keys", false, false, 15 }, { "Saw_Lead", false, false, 15 }, { "Sub_Drop", false, false, 93 },
        { "Noise", false, false, 88 }, { "Perc_Mix", false, false, 12 }, { "Orch_Hit", false, false, 68 },
        { "Orchestra", false, false, 40 }, { "Flam", false, false, 4 }, { "Beat_Full", true, true, 1 },
        // Nothing known.
        { "Lead", true, false, 0 }, { "Lead", false, true, 0 }, { "", false, false, 0 }, { "", true, true, 0 },
    };

    // The flags are printed with the text because the same name appears with different flags and
    // different results, for example "Snare_Clsd" and "sdx".
    for (const auto& c : cases)
        EXPECT_EQ (FileNameVocabulary::detectCategory (c.text, c.hasTempo, c.hasKey), c.expected)
            << c.text << " tempo " << c.hasTempo << " key " << c.hasKey;
}
} // namespace
