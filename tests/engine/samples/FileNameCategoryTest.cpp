/*
 * Pins the category codes to fixed numbers and short labels, then checks that text detection
 * answers with those same codes. The first test walks a table holding every code once and compares
 * each row with the enum and with FileNameVocabulary, collecting the numbers to prove that the
 * table is complete. The second feeds short texts to the vocabulary's detection directly, without
 * a path or the analyser around it. Both depend on the enum and the vocabulary agreeing on the
 * same numbering.
 */
#include "engine/samples/FileNameCategory.h"
#include "engine/samples/FileNameVocabulary.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Every name with the number boxes, projects and the media database store,
// and the label the vocabulary gives it: a renumbered or misnamed code fails.
TEST (FileNameCategory, NamesKeepTheirStoredNumbersAndLabels)
{
    // Number and label are written out by hand instead of derived from the enum, so a change on
    // either side shows up as a mismatch.
    struct Case
    {
        FileNameCategory::Code code;
        int stored;
        // Not unique: the three vocal codes 23 to 25 share "VOX", and brushedSnare (38) and brass
        // (59) share "BRS". A label therefore cannot be turned back into a code.
        const char* label;
    };

    // Rows run from 0 to 106 without a gap, 107 in all. Code 0 and codes 92 to 106 have an empty
    // label. A new code needs a row here, and existing rows must keep their numbers.
    const Case cases[] = {
        { FileNameCategory::none, 0, "" },
        { FileNameCategory::drums, 1, "DRM" },
        { FileNameCategory::groove, 2, "GRV" },
        { FileNameCategory::kick, 3, "BD" },
        { FileNameCategory::snare, 4, "SN" },
        { FileNameCategory::hiHat, 5, "HH" },
        { FileNameCategory::openHiHat, 6, "OHH" },
        { FileNameCategory::closedHiHat, 7, "CHH" },
        { FileNameCategory::pedalHiHat, 8, "PHH" },
        { FileNameCategory::halfOpenHiHat, 9, "HOH" },
        { FileNameCategory::tom, 10, "TOM" },
        { FileNameCategory::drumTop, 11, "TOP" },
        { FileNameCategory::percussion, 12, "PRC" },
        { FileNameCategory::instrument, 13, "INS" },
        { FileNameCategory::sax, 14, "SAX" },
        { FileNameCategory::synth, 15, "SYN" },
        { FileNameCategory::synthBass, 16, "SBS" },
        { FileNameCategory::bass, 17, "BS" },
        { FileNameCategory::guitar, 18, "GTR" },
        { FileNameCategory::electricGuitar, 19, "GTE" },
        { FileNameCategory::electricPiano, 20, "EPN" },
        { FileNameCategory::piano, 21, "PNO" },
        { FileNameCategory::fx, 22, "FX" },
        { FileNameCategory::vocal, 23, "VOX" },
        { FileNameCategory::maleVocal, 24, "VOX" },
        { FileNameCategory::femaleVocal, 25, "VOX" },
        { FileNameCategory::shaker, 26, "SHK" },
        { FileNameCategory::conga, 27, "CNG" },
        { FileNameCategory::bongo, 28, "BNG" },
        { FileNameCategory::horn, 29, "HRN" },
        { FileNameCategory::djembe, 30, "DJE" },
        { FileNameCategory::tabla, 31, "TAB" },
        { FileNameCategory::rhodes, 32, "RHO" },
        { FileNameCategory::tambourine, 33, "TAM" },
        { FileNameCategory::marimba, 34, "MAR" },
        { FileNameCategory::brushedDrums, 35, "BRU" },
        { FileNameCategory::brushedKick, 36, "BRK" },
        { FileNameCategory::brushedTop, 37, "BRT" },
        { FileNameCategory::brushedSnare, 38, "BRS" },
        { FileNameCategory::mandolin, 39, "MND" },
        { FileNameCategory::orchestra, 40, "ORC" },
        { FileNameCategory::cymbal, 41, "CYM" },
        { FileNameCategory::music, 42, "MUS" },
        { FileNameCategory::flute, 43, "FL" },
        { FileNameCategory::siren, 44, "FX" },
        { FileNameCategory::ride, 45, "RID" },
        { FileNameCategory::clap, 46, "CLP" },
        { FileNameCategory::cabasa, 47, "CAB" },
        { FileNameCategory::arp, 48, "ARP" },
        { FileNameCategory::sitar, 49, "SIT" },
        { FileNameCategory::pad, 50, "PAD" },
        { FileNameCategory::trumpet, 51, "TRM" },
        { FileNameCategory::bell, 52, "BEL" },
        { FileNameCategory::strings, 53, "STR" },
        { FileNameCategory::harmonica, 54, "HRM" },
        { FileNameCategory::organ, 55, "ORG" },
        { FileNameCategory::choir, 56, "CHR" },
        { FileNameCategory::accordion, 57, "ACC" },
        { FileNameCategory::kalimba, 58, "CAL" },
        { FileNameCategory::brass, 59, "BRS" },
        { FileNameCategory::crash, 60, "CR" },
        { FileNameCategory::rimshot, 61, "RS" },
        { FileNameCategory::stick, 62, "STI" },
        { FileNameCategory::cowbell, 63, "CBL" },
        { FileNameCategory::snap, 64, "SNP" },
        { FileNameCategory::shot, 65, "SHOT" },
        { FileNameCategory::violin, 66, "VIO" },
        { FileNameCategory::clave, 67, "CLV" },
        { FileNameCategory::orchestraHit, 68, "OHIT" },
        { FileNameCategory::timpani, 69, "TMP" },
        { FileNameCategory::zap, 70, "ZAP" },
        { FileNameCategory::agogo, 71, "AGO" },
        { FileNameCategory::block, 72, "BL" },
        { FileNameCategory::click, 73, "CLC" },
        { FileNameCategory::darbuka, 74, "DRB" },
        { FileNameCategory::chimes, 75, "CHI" },
        { FileNameCategory::glass, 76, "GLS" },
        { FileNameCategory::triangle, 77, "TRI" },
        { FileNameCategory::surdo, 78, "SUR" },
        { FileNameCategory::taiko, 79, "TKO" },
        { FileNameCategory::splash, 80, "SP" },
        { FileNameCategory::bougarabou, 81, "BOU" },
        { FileNameCategory::castanets, 82, "CAS" },
        { FileNameCategory::cuica, 83, "CU" },
        { FileNameCategory::gong, 84, "GNG" },
        { FileNameCategory::guiro, 85, "GUI" },
        { FileNameCategory::hosho, 86, "HSH" },
        { FileNameCategory::maracas, 87, "MRC" },
        { FileNameCategory::noise, 88, "NOI" },
        { FileNameCategory::timbales, 89, "TMB" },
        { FileNameCategory::vibraslap, 90, "VBS" },
        { FileNameCategory::scratch, 91, "SCR" },
        { FileNameCategory::acousticBass, 92, "" },
        { FileNameCategory::subBass, 93, "" },
        { FileNameCategory::synthStab, 94, "" },
        { FileNameCategory::cello, 95, "" },
        { FileNameCategory::harp, 96, "" },
        { FileNameCategory::impact, 97, "" },
        { FileNameCategory::riser, 98, "" },
        { FileNameCategory::downlifter, 99, "" },
        { FileNameCategory::sweep, 100, "" },
        { FileNameCategory::reverse, 101, "" },
        { FileNameCategory::glitch, 102, "" },
        { FileNameCategory::vinylNoise, 103, "" },
        { FileNameCategory::ambience, 104, "" },
        { FileNameCategory::crowd, 105, "" },
        { FileNameCategory::vocalChop, 106, "" },
    };

    // Holds numbers rather than labels, because labels repeat.
    std::set<int> seen;

    for (const auto& c : cases)
    {
        // Adds the stored number to each failure message, since the checks below do not name the
        // row themselves.
        SCOPED_TRACE (c.stored);
        // A non-fatal check, so one renumbered code does not hide the others: inserting a code in
        // the middle of the enum reports each row it shifted.
        EXPECT_EQ ((int) c.code, c.stored);
        EXPECT_EQ (FileNameVocabulary::categoryLabel (c.code), juce::String (c.label));
        // The second member is false when the number was already in the set, so a row copied
        // without changing its number fails here.
        EXPECT_TRUE (seen.insert (c.stored).second) << "each code is named once";
    }

    // With 107 distinct rows, numCodes has to be 107. If it grows without a new row in the table,
    // this fails even though each existing row still passes.
    EXPECT_EQ ((int) seen.size(), FileNameCategory::numCodes);
    // The enum and the vocabulary each state their own count; a code added to only one of them
    // makes the two differ.
    EXPECT_EQ (FileNameCategory::numCodes, FileNameVocabulary::numCategories);
}

// Checks the meaning of the answers, where the test above checks only numbers and labels: a
// detection result must be the code named for that sound.
TEST (FileNameCategory, DetectionAnswersWithTheNamedCodes)
{
    struct Case
    {
        const char* text;
        // Passed on as the second argument of detectCategory; only the "drum_loop" row sets it.
        bool hasTempo;
        FileNameCategory::Code expected;
    };

    // The texts are lower-case with underscores between words. Two pairs of words matter: "fx_hit"
    // is an impact while "big_fx" stays plain fx, and "upright_bass" gives acousticBass (92), not
    // the general bass (17). Text without a known word gives none, which is 0.
    const Case cases[] = {
        { "fx_hit", false, FileNameCategory::impact },
        { "big_fx", false, FileNameCategory::fx },
        { "kick_01", false, FileNameCategory::kick },
        { "drum_loop", true, FileNameCategory::drums },
        { "upright_bass", false, FileNameCategory::acousticBass },
        { "something", false, FileNameCategory::none },
    };

    // The third argument stays false for all rows, so its effect is not covered here. The text is
    // added to the message to tell which row failed.
    for (const auto& c : cases)
        EXPECT_EQ (FileNameVocabulary::detectCategory (c.text, c.hasTempo, false), c.expected) << c.text;
}
} // namespace
