/*
 * Turns a sample's file name into a category code, and that code into a label, removable words, an
 * icon, an instrument and a loop group. An ordered chain of keyword rules picks the code, and the
 * lookups then index one constant table whose row number is the code. Key names and their
 * alternative spellings are built from KeyCodes on every call. The functions share only constant
 * data and can be called in any order. A code outside the table gets the same answers as code 0.
 */
#include "engine/samples/FileNameVocabulary.h"

#include "model/KeyCodes.h"

#include <initializer_list>

namespace
{
using C = FileNameCategory;

// One row of the category table. The text pointers refer to string literals, which live as long as
// the program, so rows can be constexpr and copied freely.
struct Category
{
    // Repeats the row's own index, so that rowsFollowCodes can prove the order at compile time.
    int code;
    const char* label;
    // Order matters where one word contains another: with "sax" removed before "saxophone",
    // "ophone" would stay behind. FileNameText::removeWords also takes each word with "s" or "es"
    // added, which is why "bras" is enough for "brass". The half-open hi-hat fills all eight
    // slots; a ninth word needs a larger array.
    std::array<const char*, 8> words; // removed from the short name, in order; unused slots are nullptr
    int icon;
    // Used when the file name carried a key. For groove this gives 192 instead of 43; bell keeps
    // 106 and changes only its group.
    int iconWithKey;
    int instrument;
    int group;
    // Used when the file name carried a key: groove moves from group 1 to 6, bell from 3 to 6.
    int groupWithKey;
};

// Indexed by category code. Only groove and bell look different with a key.
constexpr std::array<Category, FileNameVocabulary::numCategories> categories { {
    { C::none, "", {}, 0, 0, 0, 1, 1 },
    { C::drums, "DRM", { "drum", "full", "fill", "drm" }, 43, 43, 6, 1, 1 },
    { C::groove, "GRV", { "groove" }, 43, 192, 9, 1, 6 },
    { C::kick, "BD", { "kick", "drum", "kik", "bass" }, 51, 51, 1, 1, 1 },
    { C::snare, "SN", { "snare", "drum", "sd", "snr" }, 55, 55, 2, 2, 2 },
    { C::hiHat, "HH", { "hihat", "hats", "hat", "hh" }, 65, 65, 12, 3, 3 },
    { C::openHiHat, "OHH", { "hihat", "hat", "open", "ohh", "hho", "op" }, 66, 66, 11, 3, 3 },
    { C::closedHiHat, "CHH", { "hihat", "hat", "closed", "close", "chh", "hhc", "cl" }, 64, 64, 10, 3, 3 },
    { C::pedalHiHat, "PHH", { "hihat", "hat", "pedal", "phh", "hhp" }, 65, 65, 10, 3, 3 },
    { C::halfOpenHiHat, "HOH", { "hihat", "hats", "hat", "hh", "half", "hlf", "open", "op" }, 65, 65, 11, 3, 3 },
    { C::tom, "TOM", { "tom" }, 60, 60, 30, 4, 4 },
    { C::drumTop, "TOP", { "drum", "top", "no_kick" }, 44, 44, 7, 2, 2 },
    { C::percussion, "PRC", { "percussion", "perc", "full", "mixed" }, 52, 52, 8, 4, 4 },
    { C::instrument, "INS", {}, 192, 192, 0, 6, 6 },
    { C::sax, "SAX", { "saxophone", "sax" }, 180, 180, 162, 6, 6 },
    { C::synth, "SYN", { "synth", "synt", "syn", "saw" }, 168, 168, 130, 6, 6 },
    { C::synthBass, "SBS", { "synth", "synt", "syn", "bass", "sub" }, 173, 173, 51, 5, 5 },
    { C::bass, "BS", { "bass" }, 149, 149, 50, 5, 5 },
    { C::guitar, "GTR", { "guitar", "guit", "gtr" }, 133, 133, 110, 6, 6 },
    { C::electricGuitar, "GTE", { "guitar", "guit", "gtr", "electric", "elec", "amped" }, 145, 145, 111, 6, 6 },
    { C::electricPiano, "EPN", { "epiano" }, 171, 171, 102, 6, 6 },
    { C::piano, "PNO", { "piano", "pno" }, 163, 163, 100, 6, 6 },
    { C::fx, "FX", { "sfx", "fx" }, 229, 229, 204, 8, 8 },
    { C::vocal, "VOX", { "vocal", "vox", "voc", "sung" }, 240, 240, 192, 7, 7 },
    { C::maleVocal, "VOX", { "vocal", "vox", "voc", "male", "boy", "mal", "sung" }, 202, 202, 191, 7, 7 },
    { C::femaleVocal, "VOX", { "vocal", "vox", "voc", "female", "fem", "girl", "sung" }, 204, 204, 191, 7, 7 },
    { C::shaker, "SHK", { "shaker", "shake" }, 122, 122, 40, 3, 3 },
    { C::conga, "CNG", { "conga", "perc" }, 79, 79, 43, 4, 4 },
    { C::bongo, "BNG", { "bongo", "perc" }, 76, 76, 44, 4, 4 },
    { C::horn, "HRN", { "horn" }, 185, 185, 150, 6, 6 },
    { C::djembe, "DJE", { "djembe", "perc" }, 85, 85, 48, 4, 4 },
    { C::tabla, "TAB", { "tabla", "perc" }, 88, 88, 48, 4, 4 },
    { C::rhodes, "RHO", { "rhode" }, 170, 170, 102, 6, 6 },
    { C::tambourine, "TAM", { "tambourine", "tamb" }, 74, 74, 42, 3, 3 },
    { C::marimba, "MAR", { "marimba" }, 156, 156, 170, 6, 6 },
    { C::brushedDrums, "BRU", { "brushed", "brush", "drum", "brsh" }, 100, 100, 48, 1, 1 },
    { C::brushedKick, "BRK", { "brushed", "brush", "drum", "kick", "kik" }, 100, 100, 1, 1, 1 },
    { C::brushedTop, "BRT", { "brushed", "brush", "drum", "top" }, 100, 100, 48, 3, 3 },
    { C::brushedSnare, "BRS", { "brushed", "brush", "drum", "snare", "snar" }, 100, 100, 2, 2, 2 },
    { C::mandolin, "MND", { "mandolin" }, 135, 135, 120, 6, 6 },
    { C::orchestra, "ORC", { "orchestra", "orch" }, 207, 207, 140, 6, 6 },
    { C::cymbal, "CYM", { "cymbal", "cymb", "cym", "china" }, 68, 68, 20, 3, 3 },
    { C::music, "MUS", { "music", "melody", "Melodic" }, 192, 192, 0, 6, 6 },
    { C::flute, "FL", { "flute" }, 178, 178, 161, 6, 6 },
    { C::siren, "FX", { "siren" }, 248, 248, 202, 8, 8 },
    { C::ride, "RID", { "ride" }, 67, 67, 21, 3, 3 },
    { C::clap, "CLP", { "clap", "clp" }, 61, 61, 3, 2, 2 },
    { C::cabasa, "CAB", { "cabasa", "cabassa" }, 115, 115, 40, 3, 3 },
    { C::arp, "ARP", { "arp" }, 191, 191, 180, 6, 6 },
    { C::sitar, "SIT", { "sitar" }, 140, 140, 120, 6, 6 },
    { C::pad, "PAD", { "pad" }, 191, 191, 131, 7, 7 },
    { C::trumpet, "TRM", { "trumpet", "trm" }, 182, 182, 163, 6, 6 },
    { C::bell, "BEL", { "bell" }, 106, 106, 170, 3, 6 },
    { C::strings, "STR", { "string" }, 130, 130, 140, 6, 6 },
    { C::harmonica, "HRM", { "harmonica" }, 160, 160, 160, 6, 6 },
    { C::organ, "ORG", { "organ" }, 165, 165, 101, 6, 6 },
    { C::choir, "CHR", { "choir" }, 206, 206, 190, 7, 7 },
    { C::accordion, "ACC", { "accordion" }, 162, 162, 160, 6, 6 },
    { C::kalimba, "CAL", { "kalimba" }, 176, 176, 166, 6, 6 },
    { C::brass, "BRS", { "bras" }, 184, 184, 150, 6, 6 },
    { C::crash, "CR", { "crash" }, 70, 70, 20, 3, 3 },
    { C::rimshot, "RS", { "rimshot", "rishot", "rimsh", "rim" }, 56, 56, 5, 1, 1 },
    { C::stick, "STI", { "stick" }, 102, 102, 5, 3, 3 },
    { C::cowbell, "CBL", { "cowbell", "cow" }, 107, 107, 41, 3, 3 },
    { C::snap, "SNP", { "snap", "thumbs" }, 103, 103, 4, 8, 8 },
    { C::shot, "SHOT", { "shot" }, 262, 262, 201, 8, 8 },
    { C::violin, "VIO", { "violin" }, 127, 127, 140, 6, 6 },
    { C::clave, "CLV", { "clave" }, 101, 101, 48, 3, 3 },
    { C::orchestraHit, "OHIT", { "orchhit" }, 207, 207, 201, 8, 8 },
    { C::timpani, "TMP", { "timpani", "timp", "tim" }, 92, 92, 48, 4, 4 },
    { C::zap, "ZAP", { "zap" }, 261, 261, 201, 8, 8 },
    { C::agogo, "AGO", { "agogo" }, 110, 110, 48, 3, 3 },
    { C::block, "BL", { "block", "woodblock", "woodbl", "wood", "block", "bl" }, 104, 104, 47, 3, 3 },
    { C::click, "CLC", { "click" }, 263, 263, 5, 3, 3 },
    { C::darbuka, "DRB", { "darbuka", "darabuka" }, 86, 86, 48, 3, 3 },
    { C::chimes, "CHI", { "chimes", "chime", "chim", "windchimes", "windchime", "windchim", "chms" }, 157, 157, 170, 3, 3 },
    { C::glass, "GLS", { "glass" }, 111, 111, 204, 3, 3 },
    { C::triangle, "TRI", { "triangle" }, 153, 153, 46, 3, 3 },
    { C::surdo, "SUR", { "surdu" }, 59, 59, 48, 3, 3 },
    { C::taiko, "TKO", { "taiko" }, 93, 93, 48, 3, 3 },
    { C::splash, "SP", { "splash" }, 68, 68, 20, 3, 3 },
    { C::bougarabou, "BOU", { "bougarabou", "boug" }, 83, 83, 48, 3, 3 },
    { C::castanets, "CAS", { "castanets", "castanet" }, 121, 121, 48, 3, 3 },
    { C::cuica, "CU", { "cuica" }, 188, 188, 48, 3, 3 },
    { C::gong, "GNG", { "gong" }, 72, 72, 48, 3, 3 },
    { C::guiro, "GUI", { "guiro" }, 125, 125, 48, 3, 3 },
    { C::hosho, "HSH", { "hosho" }, 122, 122, 40, 3, 3 },
    { C::maracas, "MRC", { "maracas" }, 122, 122, 40, 3, 3 },
    { C::noise, "NOI", { "noise" }, 227, 227, 204, 8, 8 },
    { C::timbales, "TMB", { "timbales", "timbale" }, 53, 53, 45, 3, 3 },
    { C::vibraslap, "VBS", { "vibraslap", "vibra", "slap" }, 264, 264, 48, 3, 3 },
    { C::scratch, "SCR", { "scratch" }, 239, 239, 193, 4, 4 },
    { C::acousticBass, "", {}, 149, 149, 52, 5, 5 },
    { C::subBass, "", {}, 173, 173, 53, 5, 5 },
    { C::synthStab, "", {}, 168, 168, 132, 6, 6 },
    { C::cello, "", {}, 127, 127, 164, 6, 6 },
    { C::harp, "", {}, 130, 130, 165, 6, 6 },
    { C::impact, "", {}, 262, 262, 201, 8, 8 },
    { C::riser, "", {}, 248, 248, 202, 8, 8 },
    { C::downlifter, "", {}, 229, 229, 203, 8, 8 },
    { C::sweep, "", {}, 227, 227, 204, 8, 8 },
    { C::reverse, "", {}, 229, 229, 205, 8, 8 },
    { C::glitch, "", {}, 261, 261, 206, 8, 8 },
    { C::vinylNoise, "", {}, 239, 239, 207, 8, 8 },
    { C::ambience, "", {}, 227, 227, 209, 8, 8 },
    { C::crowd, "", {}, 240, 240, 210, 8, 8 },
    { C::vocalChop, "", {}, 240, 240, 193, 7, 7 },
} };

// Compares each row's code with its index. It also catches a table with too few rows: missing ones
// are zero-filled, and code 0 is right only at index 0.
constexpr bool rowsFollowCodes() noexcept
{
    for (size_t i = 0; i < categories.size(); ++i)
        if (categories[i].code != (int) i)
            return false;

    return true;
}

// The lookups index by code without searching, so a row inserted or moved out of place would
// silently give a category its neighbour's data. This stops the build instead.
static_assert (rowsFollowCodes(), "row n of the category table describes code n");

// Gives the row of a code, or nullptr outside 0 to numCategories - 1; each caller supplies its own
// fallback. The range test has to come before the cast, because a negative code would become a
// huge index.
const Category* findCategory (int code) noexcept
{
    return code >= 0 && code < FileNameVocabulary::numCategories ? &categories[(size_t) code] : nullptr;
}

// A pair of endings that is combined with every root: { "mn7", "m7" } turns root "C" into the row
// {"Cmn7", "Cm7"}. An empty canonical ending means the plain major name.
struct SpellingEnding
{
    const char* spelling;  // appended to the root
    const char* canonical; // appended to the root for the key name
};

// Block order fixes which spelling findKeyToken reports first.
constexpr std::array<SpellingEnding, 18> spellingEndings { {
    { "mn", "m" }, { "mn7", "m7" },
    { "major", "" }, { "minor", "m" }, { "major7", "7" }, { "minor7", "m7" },
    { "Major", "" }, { "Minor", "m" }, { "Major7", "7" }, { "Minor7", "m7" },
    { "maj", "" }, { "min", "m" }, { "maj7", "7" }, { "min7", "m7" },
    { "Maj", "" }, { "Min", "m" }, { "Maj7", "7" }, { "Min7", "m7" },
} };

// Positions rather than a sorted list: entry 12 is 22, between 14 and 16. Shaker, code 26, uses
// entry 26 % 14 = 12 and so gets 22. Reordering entries recolours categories.
constexpr std::array<int, 16> colours { 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 13, 14, 22, 16, 17, 19 };

// The array size is fixed at 55. When a code is removed the size must shrink too, or the free slot
// becomes 0 and category none counts as unpitched.
constexpr std::array<int, 55> unpitched {
    C::drums, C::kick, C::snare, C::hiHat, C::openHiHat, C::closedHiHat, C::pedalHiHat, C::halfOpenHiHat,
    C::tom, C::drumTop, C::percussion, C::shaker, C::conga, C::bongo, C::djembe, C::tabla, C::tambourine,
    C::brushedDrums, C::brushedKick, C::brushedTop, C::brushedSnare, C::cymbal, C::ride, C::clap, C::cabasa,
    C::crash, C::rimshot, C::stick, C::cowbell, C::snap, C::shot, C::clave, C::orchestraHit, C::timpani,
    C::zap, C::agogo, C::block, C::click, C::chimes, C::darbuka, C::glass, C::triangle, C::surdo, C::taiko,
    C::splash, C::castanets, C::cuica, C::gong, C::guiro, C::hosho, C::maracas, C::noise, C::timbales,
    C::vibraslap, C::scratch
};

// The rules test the lower-cased name; a helper keeps their conditions short.
struct RuleText
{
    // Held by reference: the lower-cased string must outlive this object. The words passed in must
    // be lower case, since the tests are case-sensitive.
    const juce::String& text;

    // Finds the word anywhere, also inside a longer one.
    bool has (const char* word) const { return text.contains (word); }

    // True at the first word found; false for an empty list.
    bool hasAny (std::initializer_list<const char*> words) const
    {
        for (auto* word : words)
            if (text.contains (word))
                return true;

        return false;
    }

    // For abbreviations too short for a substring test: "sn" is found in "sn_01" but not in
    // "snap". Only "_" separates tokens, so "x-bd" does not hold the token "bd".
    bool token (const char* word) const { return FileNameVocabulary::hasToken (text, word); }
};
} // namespace

juce::StringArray FileNameVocabulary::keyNames()
{
    juce::StringArray names;
    const auto& codes = KeyCodes::getSelectorOrder();

    // Starts at 1 because the first selector entry is not one of the key names.
    for (size_t i = 1; i < codes.size(); ++i)
        names.add (KeyCodes::getName (codes[i]));

    return names;
}

std::vector<juce::StringArray> FileNameVocabulary::keySpellings()
{
    std::vector<juce::StringArray> rows;
    rows.reserve ((size_t) numKeySpellings);

    for (const auto& ending : spellingEndings)
    {
        // Roots run inside endings, so each ending forms a block of numRoots rows. With 17 roots,
        // the row of ending e and root r is e * 17 + r - 1: "Cminor7" (e = 5, r = 1) is row 85.
        for (int root = 1; root <= KeyCodes::numRoots; ++root)
        {
            const auto rootName = KeyCodes::getName (root);
            rows.push_back ({ rootName + ending.spelling, rootName + ending.canonical });
        }
    }

    return rows;
}

const std::array<int, 16>& FileNameVocabulary::categoryColours() noexcept
{
    return colours;
}

// Refers to a constant with static storage, so the reference stays valid for the whole run.
const std::array<int, 55>& FileNameVocabulary::unpitchedCategories() noexcept
{
    return unpitched;
}

juce::StringArray FileNameVocabulary::audioExtensions()
{
    return { ".wav", ".aif", ".aiff" };
}

juce::String FileNameVocabulary::categoryLabel (int category)
{
    if (const auto* c = findCategory (category))
        return c->label;

    return {};
}

juce::StringArray FileNameVocabulary::categoryWords (int category)
{
    juce::StringArray words;

    // Copies only the filled slots, so the length varies: one word for tom, eight for the
    // half-open hi-hat, none for instrument.
    if (const auto* c = findCategory (category))
        for (auto* word : c->words)
            if (word != nullptr)
                words.add (word);

    return words;
}

// Only whether the key is empty matters; its text is not checked against the key names.
int FileNameVocabulary::iconForCategory (int category, const juce::String& key) noexcept
{
    if (const auto* c = findCategory (category))
        return key.isEmpty() ? c->icon : c->iconWithKey;

    return 0;
}

int FileNameVocabulary::groupForCategory (int category, const juce::String& key) noexcept
{
    if (const auto* c = findCategory (category))
        return key.isEmpty() ? c->group : c->groupWithKey;

    // An unknown code falls back to group 1, the group of category none, since groups start at 1.
    return 1;
}

int FileNameVocabulary::categoryToInstrument (int category) noexcept
{
    if (const auto* c = findCategory (category))
        return c->instrument;

    return 0;
}

// Builds the delimited forms of the word and tests each position separately, because a token at
// the start or end of the text has "_" on one side only. "my_bd" matches through the "_bd" ending,
// "bd_01" through the "bd_" beginning.
bool FileNameVocabulary::hasToken (const juce::String& text, const juce::String& word)
{
    return text == word
        || text.contains ("_" + word + "_")
        || text.endsWith ("_" + word)
        || text.startsWith (word + "_");
}

// Walks the rules from top to bottom and returns at the first hit, so moving a rule changes the
// result for every name that matches both it and a rule it passes. Specific words mostly stand
// before general ones, and short abbreviations are tested as tokens.
int FileNameVocabulary::detectCategory (const juce::String& text, bool hasTempo, bool hasKey)
{
    const auto lower = text.toLowerCase();
    const RuleText t { lower };

    // The order decides between overlapping words; see the class comment.
    if (t.has ("shake")) return C::shaker;
    if (t.has ("triangle")) return C::triangle;
    if (t.has ("splash")) return C::splash;
    if (t.has ("vibra")) return C::vibraslap;
    if (t.has ("scratch")) return C::scratch;
    if (t.has ("gong")) return C::gong;
    if (t.has ("cuica")) return C::cuica;
    if (t.has ("hosho")) return C::hosho;
    if (t.has ("timbale")) return C::timbales;
    if (t.has ("guiro")) return C::guiro;
    if (t.has ("maracas")) return C::maracas;
    // Stands before the bass rule, so "bass_guitar" is a guitar and not a bass.
    if (t.hasAny ({ "guit", "gtr" })) return t.hasAny ({ "elec", "amp" }) ? C::electricGuitar : C::guitar;
    if (t.has ("crash")) return C::crash;
    if (t.has ("horn")) return C::horn;
    if (t.has ("castanet")) return C::castanets;
    if (t.has ("cong")) return C::conga;
    if (t.has ("bong")) return C::bongo;
    if (t.has ("tamb")) return C::tambourine;
    if (t.has ("cabas")) return C::cabasa;
    if (t.has ("boug")) return C::bougarabou;

    // Every name with "bass" is settled here. "bass_drum" gives kick, "synth_bass" gives
    // synthBass, and "sub_bass" gives plain bass, because the "sub" rule comes much later.
    if (t.has ("bass"))
    {
        if (t.hasAny ({ "drum", "kick" })) return C::kick;
        if (t.hasAny ({ "syn", "saw" })) return C::synthBass;
        if (t.hasAny ({ "acoustic", "acou", "upright" })) return C::acousticBass;
        return C::bass;
    }

    // Must precede the piano rule: "epiano" contains "pian" and "epno" contains "pno". "e_piano"
    // holds neither electric spelling and becomes a piano.
    if (t.hasAny ({ "epian", "epno" })) return C::electricPiano;
    if (t.hasAny ({ "pno", "pian" })) return C::piano;
    if (t.has ("djembe")) return C::djembe;
    if (t.has ("rhode")) return C::rhodes;
    if (t.has ("organ")) return C::organ;
    if (t.has ("mandolin")) return C::mandolin;
    if (t.has ("flute")) return C::flute;
    if (t.has ("siren")) return C::siren;
    // Like crash and splash above, this comes before the "cym" rule, so "ride_cymbal" is a ride
    // and not a general cymbal.
    if (t.has ("rid")) return C::ride;
    if (t.has ("agogo")) return C::agogo;
    if (t.has ("clave")) return C::clave;
    if (t.has ("taiko")) return C::taiko;

    if (t.hasAny ({ "vox", "voc", "sung" }))
    {
        // "fem" has to be tested first, because "female" also contains "mal".
        if (t.has ("fem")) return C::femaleVocal;
        if (t.has ("mal")) return C::maleVocal;
        return C::vocal;
    }

    if (t.has ("bell")) return C::bell;
    if (t.hasAny ({ "block", "wood", "table" })) return C::block;

    if (t.hasAny ({ "brush", "brsh" }))
    {
        // Kick and snare each exclude the other, so a name with both, such as "brush_kick_snare",
        // falls through to brushedDrums.
        if (t.hasAny ({ "kick", "kik" }) && ! t.has ("snar")) return C::brushedKick;
        if (t.has ("snar") && ! t.has ("kick")) return C::brushedSnare;
        if (t.hasAny ({ "top", "no_kick" })) return C::brushedTop;
        return C::brushedDrums;
    }

    // Without a tempo "sd" counts anywhere in the name; with one it must be a token of its own.
    if (t.hasAny ({ "snar", "snr" }) || (! hasTempo && t.has ("sd")) || t.token ("sn") || t.token ("sd"))
    {
        if (hasTempo) return C::snare;
        // "clsd" contains "sd", so without a tempo a closed hat such as "clsd_hat" arrives here
        // and is sent back to its category. With a tempo it passes on to the hat rules below.
        if (t.has ("clsd")) return C::closedHiHat;
        return C::snare;
    }

    // Comes before the drum and kick rules, so "drum_top" and "no_kick" are tops, the latter
    // although it contains "kick".
    if (t.hasAny ({ "top", "no_kick" })) return C::drumTop;
    // With a tempo, "drum" outranks all the rules below: "tom_drum" is drums here, but without a
    // tempo it gets as far as the "tom" rule.
    if (hasTempo && t.hasAny ({ "drum", "drm" })) return C::drums;
    if (hasTempo && ! hasKey && t.hasAny ({ "fill", "break" })) return C::drums;

    // Plain "hat" must be a token, which keeps words like "what" out.
    if (t.has ("hihat") || t.token ("hat") || t.hasAny ({ "hats", "closed", "clsd", "chat", "openhat" }))
    {
        // Tested before "open", so that "half_open_hat" is not taken for an open hat.
        if (t.hasAny ({ "half", "hlf" })) return C::halfOpenHiHat;
        if (t.has ("open") || t.token ("op")) return C::openHiHat;
        if (t.has ("close") || t.token ("cl") || t.has ("clsd")) return C::closedHiHat;
        if (t.has ("pedal")) return C::pedalHiHat;
        return C::hiHat;
    }

    if (t.hasAny ({ "ohh", "hho" })) return C::openHiHat;
    if (t.hasAny ({ "chh", "hhc" })) return C::closedHiHat;
    if (t.hasAny ({ "phh", "hhp" })) return C::pedalHiHat;
    // Last of the four abbreviation rules, because "ohh", "chh", "phh" and their reversed forms
    // all contain "hh".
    if (t.has ("hh")) return C::hiHat;
    if (t.hasAny ({ "trumpet", "trm" })) return C::trumpet;
    // A "hit" with "orch" in the name is left for the orchestra rules near the end.
    if (t.hasAny ({ "impact", "boom" }) || (t.has ("hit") && ! t.has ("orch"))) return C::impact;
    if (t.hasAny ({ "rise", "buildup", "build_up" })) return C::riser;
    if (t.hasAny ({ "downlift", "fall", "dropdown" })) return C::downlifter;
    if (t.hasAny ({ "sweep", "whoosh" })) return C::sweep;
    if (t.has ("revers") && ! t.has ("reverb")) return C::reverse;
    if (t.has ("glitch")) return C::glitch;
    if (t.hasAny ({ "vinyl", "tape", "crackle" })) return C::vinylNoise;
    if (t.hasAny ({ "crowd", "audienc" })) return C::crowd;
    if (t.hasAny ({ "ambi", "atmos", "texture", "drone" })) return C::ambience;
    // Follows the specific effects, so "fx_sweep" is a sweep and only unnamed effects end up here.
    if (t.has ("fx")) return C::fx;
    if (t.has ("marimb")) return C::marimba;
    if (t.hasAny ({ "cym", "china" })) return C::cymbal;
    if (t.has ("clap")) return C::clap;
    if (t.has ("tom")) return C::tom;
    // Reached only by names without "vox", "voc" or "sung". "female" again goes before "male",
    // which it contains.
    if (t.hasAny ({ "girl", "female" })) return C::femaleVocal;
    if (t.hasAny ({ "boy", "male" })) return C::maleVocal;
    if (t.hasAny ({ "chim", "chms" })) return C::chimes;
    if (t.has ("sax")) return C::sax;
    if (t.has ("arp")) return C::arp;
    if (t.has ("sitar")) return C::sitar;
    if (t.has ("pad")) return C::pad;
    if (t.has ("tabl")) return C::tabla;
    if (t.has ("cello")) return C::cello;
    if (t.has ("string")) return C::strings;
    if (t.has ("groove")) return C::groove;
    if (t.has ("harmonica")) return C::harmonica;
    if (t.has ("accordion")) return C::accordion;
    if (t.has ("choir")) return C::choir;
    if (t.has ("kalimba")) return C::kalimba;
    if (t.has ("bras")) return C::brass;
    if (t.hasAny ({ "kick", "kik" }) || t.token ("bd")) return C::kick;
    if (t.hasAny ({ "rishot", "rim" })) return C::rimshot;
    if (t.has ("stick")) return C::stick;
    if (t.has ("cow")) return C::cowbell;
    if (t.hasAny ({ "music", "melod" })) return C::music;
    if (t.hasAny ({ "snap", "thumbs" })) return C::snap;
    if (t.has ("shot")) return C::shot;
    if (t.has ("violin")) return C::violin;
    // The short stem is possible because "timbale" was already handled near the top.
    if (t.has ("tim")) return C::timpani;
    if (t.has ("zap")) return C::zap;
    if (t.has ("click")) return C::click;
    if (t.has ("glass")) return C::glass;
    if (t.has ("surdu")) return C::surdo;
    if (t.hasAny ({ "darbuka", "darabuka" })) return C::darbuka;
    // Precedes the synth rule, so "synth_chord" is a stab. A chord without "syn" or "key" is not
    // decided here.
    if (t.has ("stab") || (t.has ("chord") && t.hasAny ({ "syn", "key" }))) return C::synthStab;
    // Late in the chain so that a more exact word wins: "synth_pad" has already returned as pad.
    if (t.hasAny ({ "syn", "keys", "saw" })) return C::synth;
    if (t.has ("sub")) return C::subBass;
    if (t.has ("noise")) return C::noise;
    if (t.has ("perc")) return C::percussion;
    // Must come before plain "orch", which both of these spellings contain.
    if (t.hasAny ({ "orchhit", "orch_hit" })) return C::orchestraHit;
    if (t.has ("orch")) return C::orchestra;
    if (t.has ("flam")) return C::snare;
    if (t.hasAny ({ "beat", "full" })) return C::drums;
    // With a tempo, the words of the next rule get this far only as "fill" or "break" in a name
    // that also has a key; those stay without a category, while the same name without a tempo
    // becomes drums.
    if (hasTempo) return C::none;
    if (t.hasAny ({ "drum", "fill", "drm", "break" })) return C::drums;
    return C::none;
}
