#include "engine/samples/FileNameVocabulary.h"

#include "model/KeyCodes.h"

#include <initializer_list>

namespace
{
struct Category
{
    const char* label;
    std::array<const char*, 8> words; // removed from the short name, in order; unused slots are nullptr
    int icon;
    int iconWithKey;
    int instrument;
    int group;
    int groupWithKey;
};

// Indexed by category code. Only 2 and 52 look different with a key.
constexpr std::array<Category, FileNameVocabulary::numCategories> categories { {
    /*   0 */ { "", {}, 0, 0, 0, 1, 1 },
    /*   1 */ { "DRM", { "drum", "full", "fill", "drm" }, 43, 43, 6, 1, 1 },
    /*   2 */ { "GRV", { "groove" }, 43, 192, 9, 1, 6 },
    /*   3 */ { "BD", { "kick", "drum", "kik", "bass" }, 51, 51, 1, 1, 1 },
    /*   4 */ { "SN", { "snare", "drum", "sd", "snr" }, 55, 55, 2, 2, 2 },
    /*   5 */ { "HH", { "hihat", "hats", "hat", "hh" }, 65, 65, 12, 3, 3 },
    /*   6 */ { "OHH", { "hihat", "hat", "open", "ohh", "hho", "op" }, 66, 66, 11, 3, 3 },
    /*   7 */ { "CHH", { "hihat", "hat", "closed", "close", "chh", "hhc", "cl" }, 64, 64, 10, 3, 3 },
    /*   8 */ { "PHH", { "hihat", "hat", "pedal", "phh", "hhp" }, 65, 65, 10, 3, 3 },
    /*   9 */ { "HOH", { "hihat", "hats", "hat", "hh", "half", "hlf", "open", "op" }, 65, 65, 11, 3, 3 },
    /*  10 */ { "TOM", { "tom" }, 60, 60, 30, 4, 4 },
    /*  11 */ { "TOP", { "drum", "top", "no_kick" }, 44, 44, 7, 2, 2 },
    /*  12 */ { "PRC", { "percussion", "perc", "full", "mixed" }, 52, 52, 8, 4, 4 },
    /*  13 */ { "INS", {}, 192, 192, 0, 6, 6 },
    /*  14 */ { "SAX", { "saxophone", "sax" }, 180, 180, 162, 6, 6 },
    /*  15 */ { "SYN", { "synth", "synt", "syn", "saw" }, 168, 168, 130, 6, 6 },
    /*  16 */ { "SBS", { "synth", "synt", "syn", "bass", "sub" }, 173, 173, 51, 5, 5 },
    /*  17 */ { "BS", { "bass" }, 149, 149, 50, 5, 5 },
    /*  18 */ { "GTR", { "guitar", "guit", "gtr" }, 133, 133, 110, 6, 6 },
    /*  19 */ { "GTE", { "guitar", "guit", "gtr", "electric", "elec", "amped" }, 145, 145, 111, 6, 6 },
    /*  20 */ { "EPN", { "epiano" }, 171, 171, 102, 6, 6 },
    /*  21 */ { "PNO", { "piano", "pno" }, 163, 163, 100, 6, 6 },
    /*  22 */ { "FX", { "sfx", "fx" }, 229, 229, 204, 8, 8 },
    /*  23 */ { "VOX", { "vocal", "vox", "voc", "sung" }, 240, 240, 192, 7, 7 },
    /*  24 */ { "VOX", { "vocal", "vox", "voc", "male", "boy", "mal", "sung" }, 202, 202, 191, 7, 7 },
    /*  25 */ { "VOX", { "vocal", "vox", "voc", "female", "fem", "girl", "sung" }, 204, 204, 191, 7, 7 },
    /*  26 */ { "SHK", { "shaker", "shake" }, 122, 122, 40, 3, 3 },
    /*  27 */ { "CNG", { "conga", "perc" }, 79, 79, 43, 4, 4 },
    /*  28 */ { "BNG", { "bongo", "perc" }, 76, 76, 44, 4, 4 },
    /*  29 */ { "HRN", { "horn" }, 185, 185, 150, 6, 6 },
    /*  30 */ { "DJE", { "djembe", "perc" }, 85, 85, 48, 4, 4 },
    /*  31 */ { "TAB", { "tabla", "perc" }, 88, 88, 48, 4, 4 },
    /*  32 */ { "RHO", { "rhode" }, 170, 170, 102, 6, 6 },
    /*  33 */ { "TAM", { "tambourine", "tamb" }, 74, 74, 42, 3, 3 },
    /*  34 */ { "MAR", { "marimba" }, 156, 156, 170, 6, 6 },
    /*  35 */ { "BRU", { "brushed", "brush", "drum", "brsh" }, 100, 100, 48, 1, 1 },
    /*  36 */ { "BRK", { "brushed", "brush", "drum", "kick", "kik" }, 100, 100, 1, 1, 1 },
    /*  37 */ { "BRT", { "brushed", "brush", "drum", "top" }, 100, 100, 48, 3, 3 },
    /*  38 */ { "BRS", { "brushed", "brush", "drum", "snare", "snar" }, 100, 100, 2, 2, 2 },
    /*  39 */ { "MND", { "mandolin" }, 135, 135, 120, 6, 6 },
    /*  40 */ { "ORC", { "orchestra", "orch" }, 207, 207, 140, 6, 6 },
    /*  41 */ { "CYM", { "cymbal", "cymb", "cym", "china" }, 68, 68, 20, 3, 3 },
    /*  42 */ { "MUS", { "music", "melody", "Melodic" }, 192, 192, 0, 6, 6 },
    /*  43 */ { "FL", { "flute" }, 178, 178, 161, 6, 6 },
    /*  44 */ { "FX", { "siren" }, 248, 248, 202, 8, 8 },
    /*  45 */ { "RID", { "ride" }, 67, 67, 21, 3, 3 },
    /*  46 */ { "CLP", { "clap", "clp" }, 61, 61, 3, 2, 2 },
    /*  47 */ { "CAB", { "cabasa", "cabassa" }, 115, 115, 40, 3, 3 },
    /*  48 */ { "ARP", { "arp" }, 191, 191, 180, 6, 6 },
    /*  49 */ { "SIT", { "sitar" }, 140, 140, 120, 6, 6 },
    /*  50 */ { "PAD", { "pad" }, 191, 191, 131, 7, 7 },
    /*  51 */ { "TRM", { "trumpet", "trm" }, 182, 182, 163, 6, 6 },
    /*  52 */ { "BEL", { "bell" }, 106, 106, 170, 3, 6 },
    /*  53 */ { "STR", { "string" }, 130, 130, 140, 6, 6 },
    /*  54 */ { "HRM", { "harmonica" }, 160, 160, 160, 6, 6 },
    /*  55 */ { "ORG", { "organ" }, 165, 165, 101, 6, 6 },
    /*  56 */ { "CHR", { "choir" }, 206, 206, 190, 7, 7 },
    /*  57 */ { "ACC", { "accordion" }, 162, 162, 160, 6, 6 },
    /*  58 */ { "CAL", { "kalimba" }, 176, 176, 166, 6, 6 },
    /*  59 */ { "BRS", { "bras" }, 184, 184, 150, 6, 6 },
    /*  60 */ { "CR", { "crash" }, 70, 70, 20, 3, 3 },
    /*  61 */ { "RS", { "rimshot", "rishot", "rimsh", "rim" }, 56, 56, 5, 1, 1 },
    /*  62 */ { "STI", { "stick" }, 102, 102, 5, 3, 3 },
    /*  63 */ { "CBL", { "cowbell", "cow" }, 107, 107, 41, 3, 3 },
    /*  64 */ { "SNP", { "snap", "thumbs" }, 103, 103, 4, 8, 8 },
    /*  65 */ { "SHOT", { "shot" }, 262, 262, 201, 8, 8 },
    /*  66 */ { "VIO", { "violin" }, 127, 127, 140, 6, 6 },
    /*  67 */ { "CLV", { "clave" }, 101, 101, 48, 3, 3 },
    /*  68 */ { "OHIT", { "orchhit" }, 207, 207, 201, 8, 8 },
    /*  69 */ { "TMP", { "timpani", "timp", "tim" }, 92, 92, 48, 4, 4 },
    /*  70 */ { "ZAP", { "zap" }, 261, 261, 201, 8, 8 },
    /*  71 */ { "AGO", { "agogo" }, 110, 110, 48, 3, 3 },
    /*  72 */ { "BL", { "block", "woodblock", "woodbl", "wood", "block", "bl" }, 104, 104, 47, 3, 3 },
    /*  73 */ { "CLC", { "click" }, 263, 263, 5, 3, 3 },
    /*  74 */ { "DRB", { "darbuka", "darabuka" }, 86, 86, 48, 3, 3 },
    /*  75 */ { "CHI", { "chimes", "chime", "chim", "windchimes", "windchime", "windchim", "chms" }, 157, 157, 170, 3, 3 },
    /*  76 */ { "GLS", { "glass" }, 111, 111, 204, 3, 3 },
    /*  77 */ { "TRI", { "triangle" }, 153, 153, 46, 3, 3 },
    /*  78 */ { "SUR", { "surdu" }, 59, 59, 48, 3, 3 },
    /*  79 */ { "TKO", { "taiko" }, 93, 93, 48, 3, 3 },
    /*  80 */ { "SP", { "splash" }, 68, 68, 20, 3, 3 },
    /*  81 */ { "BOU", { "bougarabou", "boug" }, 83, 83, 48, 3, 3 },
    /*  82 */ { "CAS", { "castanets", "castanet" }, 121, 121, 48, 3, 3 },
    /*  83 */ { "CU", { "cuica" }, 188, 188, 48, 3, 3 },
    /*  84 */ { "GNG", { "gong" }, 72, 72, 48, 3, 3 },
    /*  85 */ { "GUI", { "guiro" }, 125, 125, 48, 3, 3 },
    /*  86 */ { "HSH", { "hosho" }, 122, 122, 40, 3, 3 },
    /*  87 */ { "MRC", { "maracas" }, 122, 122, 40, 3, 3 },
    /*  88 */ { "NOI", { "noise" }, 227, 227, 204, 8, 8 },
    /*  89 */ { "TMB", { "timbales", "timbale" }, 53, 53, 45, 3, 3 },
    /*  90 */ { "VBS", { "vibraslap", "vibra", "slap" }, 264, 264, 48, 3, 3 },
    /*  91 */ { "SCR", { "scratch" }, 239, 239, 193, 4, 4 },
    /*  92 */ { "", {}, 149, 149, 52, 5, 5 },
    /*  93 */ { "", {}, 173, 173, 53, 5, 5 },
    /*  94 */ { "", {}, 168, 168, 132, 6, 6 },
    /*  95 */ { "", {}, 127, 127, 164, 6, 6 },
    /*  96 */ { "", {}, 130, 130, 165, 6, 6 },
    /*  97 */ { "", {}, 262, 262, 201, 8, 8 },
    /*  98 */ { "", {}, 248, 248, 202, 8, 8 },
    /*  99 */ { "", {}, 229, 229, 203, 8, 8 },
    /* 100 */ { "", {}, 227, 227, 204, 8, 8 },
    /* 101 */ { "", {}, 229, 229, 205, 8, 8 },
    /* 102 */ { "", {}, 261, 261, 206, 8, 8 },
    /* 103 */ { "", {}, 239, 239, 207, 8, 8 },
    /* 104 */ { "", {}, 227, 227, 209, 8, 8 },
    /* 105 */ { "", {}, 240, 240, 210, 8, 8 },
    /* 106 */ { "", {}, 240, 240, 193, 7, 7 },
} };

const Category* findCategory (int code) noexcept
{
    return code >= 0 && code < FileNameVocabulary::numCategories ? &categories[(size_t) code] : nullptr;
}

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

constexpr std::array<int, 16> colours { 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 13, 14, 22, 16, 17, 19 };

constexpr std::array<int, 55> unpitched { 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 26, 27, 28, 30, 31, 33, 35, 36,
                                          37, 38, 41, 45, 46, 47, 60, 61, 62, 63, 64, 65, 67, 68, 69, 70, 71, 72,
                                          73, 75, 74, 76, 77, 78, 79, 80, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91 };

// The rules test the lower-cased name; a helper keeps their conditions short.
struct RuleText
{
    const juce::String& text;

    bool has (const char* word) const { return text.contains (word); }

    bool hasAny (std::initializer_list<const char*> words) const
    {
        for (auto* word : words)
            if (text.contains (word))
                return true;

        return false;
    }

    bool token (const char* word) const { return FileNameVocabulary::hasToken (text, word); }
};
} // namespace

juce::StringArray FileNameVocabulary::keyNames()
{
    juce::StringArray names;
    const auto& codes = KeyCodes::getSelectorOrder();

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

    if (const auto* c = findCategory (category))
        for (auto* word : c->words)
            if (word != nullptr)
                words.add (word);

    return words;
}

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

    return 1;
}

int FileNameVocabulary::categoryToInstrument (int category) noexcept
{
    if (const auto* c = findCategory (category))
        return c->instrument;

    return 0;
}

bool FileNameVocabulary::hasToken (const juce::String& text, const juce::String& word)
{
    return text == word
        || text.contains ("_" + word + "_")
        || text.endsWith ("_" + word)
        || text.startsWith (word + "_");
}

int FileNameVocabulary::detectCategory (const juce::String& text, bool hasTempo, bool hasKey)
{
    const auto lower = text.toLowerCase();
    const RuleText t { lower };

    // The order decides between overlapping words; see the class comment.
    if (t.has ("shake")) return 26;
    if (t.has ("triangle")) return 77;
    if (t.has ("splash")) return 80;
    if (t.has ("vibra")) return 90;
    if (t.has ("scratch")) return 91;
    if (t.has ("gong")) return 84;
    if (t.has ("cuica")) return 83;
    if (t.has ("hosho")) return 86;
    if (t.has ("timbale")) return 89;
    if (t.has ("guiro")) return 85;
    if (t.has ("maracas")) return 87;
    if (t.hasAny ({ "guit", "gtr" })) return t.hasAny ({ "elec", "amp" }) ? 19 : 18;
    if (t.has ("crash")) return 60;
    if (t.has ("horn")) return 29;
    if (t.has ("castanet")) return 82;
    if (t.has ("cong")) return 27;
    if (t.has ("bong")) return 28;
    if (t.has ("tamb")) return 33;
    if (t.has ("cabas")) return 47;
    if (t.has ("boug")) return 81;

    if (t.has ("bass"))
    {
        if (t.hasAny ({ "drum", "kick" })) return 3;
        if (t.hasAny ({ "syn", "saw" })) return 16;
        if (t.hasAny ({ "acoustic", "acou", "upright" })) return 92;
        return 17;
    }

    if (t.hasAny ({ "epian", "epno" })) return 20;
    if (t.hasAny ({ "pno", "pian" })) return 21;
    if (t.has ("djembe")) return 30;
    if (t.has ("rhode")) return 32;
    if (t.has ("organ")) return 55;
    if (t.has ("mandolin")) return 39;
    if (t.has ("flute")) return 43;
    if (t.has ("siren")) return 44;
    if (t.has ("rid")) return 45;
    if (t.has ("agogo")) return 71;
    if (t.has ("clave")) return 67;
    if (t.has ("taiko")) return 79;

    if (t.hasAny ({ "vox", "voc", "sung" }))
    {
        if (t.has ("fem")) return 25;
        if (t.has ("mal")) return 24;
        return 23;
    }

    if (t.has ("bell")) return 52;
    if (t.hasAny ({ "block", "wood", "table" })) return 72;

    if (t.hasAny ({ "brush", "brsh" }))
    {
        if (t.hasAny ({ "kick", "kik" }) && ! t.has ("snar")) return 36;
        if (t.has ("snar") && ! t.has ("kick")) return 38;
        if (t.hasAny ({ "top", "no_kick" })) return 37;
        return 35;
    }

    if (t.hasAny ({ "snar", "snr" }) || (! hasTempo && t.has ("sd")) || t.token ("sn") || t.token ("sd"))
    {
        if (hasTempo) return 4;
        if (t.has ("clsd")) return 7;
        return 4;
    }

    if (t.hasAny ({ "top", "no_kick" })) return 11;
    if (hasTempo && t.hasAny ({ "drum", "drm" })) return 1;
    if (hasTempo && ! hasKey && t.hasAny ({ "fill", "break" })) return 1;

    if (t.has ("hihat") || t.token ("hat") || t.hasAny ({ "hats", "closed", "clsd", "chat", "openhat" }))
    {
        if (t.hasAny ({ "half", "hlf" })) return 9;
        if (t.has ("open") || t.token ("op")) return 6;
        if (t.has ("close") || t.token ("cl") || t.has ("clsd")) return 7;
        if (t.has ("pedal")) return 8;
        return 5;
    }

    if (t.hasAny ({ "ohh", "hho" })) return 6;
    if (t.hasAny ({ "chh", "hhc" })) return 7;
    if (t.hasAny ({ "phh", "hhp" })) return 8;
    if (t.has ("hh")) return 5;
    if (t.hasAny ({ "trumpet", "trm" })) return 51;
    if (t.hasAny ({ "impact", "boom" }) || (t.has ("hit") && ! t.has ("orch"))) return 97;
    if (t.hasAny ({ "rise", "buildup", "build_up" })) return 98;
    if (t.hasAny ({ "downlift", "fall", "dropdown" })) return 99;
    if (t.hasAny ({ "sweep", "whoosh" })) return 100;
    if (t.has ("revers") && ! t.has ("reverb")) return 101;
    if (t.has ("glitch")) return 102;
    if (t.hasAny ({ "vinyl", "tape", "crackle" })) return 103;
    if (t.hasAny ({ "crowd", "audienc" })) return 105;
    if (t.hasAny ({ "ambi", "atmos", "texture", "drone" })) return 104;
    if (t.has ("fx")) return 22;
    if (t.has ("marimb")) return 34;
    if (t.hasAny ({ "cym", "china" })) return 41;
    if (t.has ("clap")) return 46;
    if (t.has ("tom")) return 10;
    if (t.hasAny ({ "girl", "female" })) return 25;
    if (t.hasAny ({ "boy", "male" })) return 24;
    if (t.hasAny ({ "chim", "chms" })) return 75;
    if (t.has ("sax")) return 14;
    if (t.has ("arp")) return 48;
    if (t.has ("sitar")) return 49;
    if (t.has ("pad")) return 50;
    if (t.has ("tabl")) return 31;
    if (t.has ("cello")) return 95;
    if (t.has ("string")) return 53;
    if (t.has ("groove")) return 2;
    if (t.has ("harmonica")) return 54;
    if (t.has ("accordion")) return 57;
    if (t.has ("choir")) return 56;
    if (t.has ("kalimba")) return 58;
    if (t.has ("bras")) return 59;
    if (t.hasAny ({ "kick", "kik" }) || t.token ("bd")) return 3;
    if (t.hasAny ({ "rishot", "rim" })) return 61;
    if (t.has ("stick")) return 62;
    if (t.has ("cow")) return 63;
    if (t.hasAny ({ "music", "melod" })) return 42;
    if (t.hasAny ({ "snap", "thumbs" })) return 64;
    if (t.has ("shot")) return 65;
    if (t.has ("violin")) return 66;
    if (t.has ("tim")) return 69;
    if (t.has ("zap")) return 70;
    if (t.has ("click")) return 73;
    if (t.has ("glass")) return 76;
    if (t.has ("surdu")) return 78;
    if (t.hasAny ({ "darbuka", "darabuka" })) return 74;
    if (t.has ("stab") || (t.has ("chord") && t.hasAny ({ "syn", "key" }))) return 94;
    if (t.hasAny ({ "syn", "keys", "saw" })) return 15;
    if (t.has ("sub")) return 93;
    if (t.has ("noise")) return 88;
    if (t.has ("perc")) return 12;
    if (t.hasAny ({ "orchhit", "orch_hit" })) return 68;
    if (t.has ("orch")) return 40;
    if (t.has ("flam")) return 4;
    if (t.hasAny ({ "beat", "full" })) return 1;
    if (hasTempo) return 0;
    if (t.hasAny ({ "drum", "fill", "drm", "break" })) return 1;
    return 0;
}
