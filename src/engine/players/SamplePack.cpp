/*
 * Holds the built-in drum kit as a constant table and turns it once into the shared SamplePack.
 * The first call of defaultKit runs makeKitSamples, which walks the table in order and copies each
 * row's names, note, category and Ogg data into a KitSample; later calls return the same object.
 * The audio stays encoded here, so whoever uses a sample has to decode it. The table's order
 * becomes the order of the pack's samples.
 */
#include "engine/players/SamplePack.h"

#include "resources/EmbeddedResources.h"

namespace
{
    // One row of the kit table. It holds plain pointers to string literals and embedded data and
    // owns nothing; makeKitSamples builds the owning objects from it. The rows are filled by
    // position, so a change in the order of the fields has to be made in each row too.
    struct KitEntry
    {
        // Rises by one from row to row, 35 to 81, so note n ends up at index n - 35 of the
        // finished list: the snare on 38 is sample 3. Adding or moving a row breaks that relation
        // for the rows after it.
        int midiNote;
        // Five characters at most in this table, and different in each row.
        const char* shortName;
        // Not unique: notes 49 and 57 are both "Crash Cymbal", so the note or the short name has
        // to tell them apart.
        const char* longName;
        // Groups rows by kind of sound; several rows share one value, such as "tom" for six of
        // them. Rows that fit none of the named kinds carry "unknown", so the field is not left
        // empty.
        const char* category;
        // Encoded Ogg bytes, not text: they can contain zero bytes, so the length can't be found
        // by looking for a terminator and has to come from oggSize.
        const char* oggData;
        // Must belong to the same resource as oggData in the same row, because the copy in
        // makeKitSamples reads exactly this many bytes from that pointer.
        std::size_t oggSize;
    };

    // The names are the kit's own, spelling included ("Logn Whistle", "Marakas"):
    // saved beats and key maps show them.
    const KitEntry kitEntries[] =
    {
        { 35, "AKick", "Acoustic kick",  "kick",    embeddedResources::s35akick01_ogg,         embeddedResources::s35akick01_oggSize },
        { 36, "EKick", "Electric kick",  "kick",    embeddedResources::s36ekick01_ogg,         embeddedResources::s36ekick01_oggSize },
        { 37, "Stick", "Stick",          "stick",   embeddedResources::s37stick01_ogg,         embeddedResources::s37stick01_oggSize },
        { 38, "Snare", "Snare",          "snare",   embeddedResources::s38snare01_ogg,         embeddedResources::s38snare01_oggSize },
        { 39, "Clap",  "Clap",           "clap",    embeddedResources::s39clap01_ogg,          embeddedResources::s39clap01_oggSize },
        { 40, "ESnar", "Electric snare", "snare",   embeddedResources::s40esnare01_ogg,        embeddedResources::s40esnare01_oggSize },
        { 41, "Tom 1", "Low floor tom",  "tom",     embeddedResources::s41lowFloorTom01_ogg,   embeddedResources::s41lowFloorTom01_oggSize },
        { 42, "Cl hH", "Closed hi-hat",  "hi-hat",  embeddedResources::s42closedHihat01_ogg,   embeddedResources::s42closedHihat01_oggSize },
        { 43, "Tom 2", "Hi Floor tom",   "tom",     embeddedResources::s43highFloorTom01_ogg,  embeddedResources::s43highFloorTom01_oggSize },
        { 44, "Pe HH", "Pedal Hi-hat",   "hi-hat",  embeddedResources::s44pedalHihat01_ogg,    embeddedResources::s44pedalHihat01_oggSize },
        { 45, "Tom 3", "Low Tom",        "tom",     embeddedResources::s45lowTom01_ogg,        embeddedResources::s45lowTom01_oggSize },
        { 46, "Op HH", "open Hi-hat",    "hi-hat",  embeddedResources::s46openHihat01_ogg,     embeddedResources::s46openHihat01_oggSize },
        { 47, "Tom 4", "Low Mid Tom",    "tom",     embeddedResources::s47lowMidTom01_ogg,     embeddedResources::s47lowMidTom01_oggSize },
        { 48, "Tom 5", "Hi Mid Tom",     "tom",     embeddedResources::s48hiMidTom01_ogg,      embeddedResources::s48hiMidTom01_oggSize },
        { 49, "CCy 1", "Crash Cymbal",   "cymbal",  embeddedResources::s49crashCymbal01_ogg,   embeddedResources::s49crashCymbal01_oggSize },
        { 50, "Tom 6", "Hi Tom",         "tom",     embeddedResources::s50hiTom01_ogg,         embeddedResources::s50hiTom01_oggSize },
        { 51, "RCy 1", "Ride Cymbal 1",  "cymbal",  embeddedResources::s51rideCymbal01_ogg,    embeddedResources::s51rideCymbal01_oggSize },
        { 52, "Ch Cy", "Chinese Cymbal", "cymbal",  embeddedResources::s52chineseCymbal01_ogg, embeddedResources::s52chineseCymbal01_oggSize },
        { 53, "RBell", "Ride Bell",      "bell",    embeddedResources::s53rideBell01_ogg,      embeddedResources::s53rideBell01_oggSize },
        { 54, "Tamb",  "Tambourine",     "unknown", embeddedResources::s54tambourine01_ogg,    embeddedResources::s54tambourine01_oggSize },
        { 55, "Sp Cy", "Splash Cymbal",  "cymbal",  embeddedResources::s55splashCymbal01_ogg,  embeddedResources::s55splashCymbal01_oggSize },
        { 56, "CBell", "Cowbell",        "bell",    embeddedResources::s56cowbell01_ogg,       embeddedResources::s56cowbell01_oggSize },
        { 57, "CCy 2", "Crash Cymbal",   "cymbal",  embeddedResources::s57crashCymbal01_ogg,   embeddedResources::s57crashCymbal01_oggSize },
        { 58, "VSlap", "Vibra Slap",     "unknown", embeddedResources::s58vibraSlap01_ogg,     embeddedResources::s58vibraSlap01_oggSize },
        { 59, "RCy 2", "Ride Cymbal 2",  "cymbal",  embeddedResources::s59rideCymbal01_ogg,    embeddedResources::s59rideCymbal01_oggSize },
        { 60, "GBong", "Hi Bongo",       "unknown", embeddedResources::s60hiBongo01_ogg,       embeddedResources::s60hiBongo01_oggSize },
        { 61, "LBong", "Low Bongo",      "unknown", embeddedResources::s61lowBongo01_ogg,      embeddedResources::s61lowBongo01_oggSize },
        { 62, "MHCon", "Muted Hi Conga", "unknown", embeddedResources::s62mutedHiConga01_ogg,  embeddedResources::s62mutedHiConga01_oggSize },
        { 63, "OHCon", "Open Hi Conga",  "unknown", embeddedResources::s63openHiConga01_ogg,   embeddedResources::s63openHiConga01_oggSize },
        { 64, "LoCon", "Low Conga",      "unknown", embeddedResources::s64lowConga01_ogg,      embeddedResources::s64lowConga01_oggSize },
        { 65, "HTimb", "Hi Timbale",     "unknown", embeddedResources::s65hiTimbale01_ogg,     embeddedResources::s65hiTimbale01_oggSize },
        { 66, "LTimb", "Lo Timbale",     "unknown", embeddedResources::s66loTimbale01_ogg,     embeddedResources::s66loTimbale01_oggSize },
        { 67, "HAgog", "Hi Agogo",       "unknown", embeddedResources::s67hiAgogo01_ogg,       embeddedResources::s67hiAgogo01_oggSize },
        { 68, "LAgog", "Lo Agogo",       "unknown", embeddedResources::s68loAgogo01_ogg,       embeddedResources::s68loAgogo01_oggSize },
        { 69, "Cabas", "Cabasa",         "unknown", embeddedResources::s69cabasa01_ogg,        embeddedResources::s69cabasa01_oggSize },
        { 70, "Marak", "Marakas",        "unknown", embeddedResources::s70marakas01_ogg,       embeddedResources::s70marakas01_oggSize },
        { 71, "SWhis", "Short Whistle",  "effect",  embeddedResources::s71shortWhistle01_ogg,  embeddedResources::s71shortWhistle01_oggSize },
        { 72, "LWhis", "Logn Whistle",   "effect",  embeddedResources::s72lognWhistle01_ogg,   embeddedResources::s72lognWhistle01_oggSize },
        { 73, "SGuir", "Short Guiro",    "unknown", embeddedResources::s73shortGuiro01_ogg,    embeddedResources::s73shortGuiro01_oggSize },
        { 74, "LGuir", "Long Guiro",     "unknown", embeddedResources::s74longGuiro01_ogg,     embeddedResources::s74longGuiro01_oggSize },
        { 75, "Clav",  "Claves",         "unknown", embeddedResources::s75claves01_ogg,        embeddedResources::s75claves01_oggSize },
        { 76, "HWood", "Hi Woodblock",   "stick",   embeddedResources::s76hiWoodblock01_ogg,   embeddedResources::s76hiWoodblock01_oggSize },
        { 77, "LWood", "Lo Woodblock",   "stick",   embeddedResources::s77loWoodblock01_ogg,   embeddedResources::s77loWoodblock01_oggSize },
        { 78, "MCuic", "Muted Cuica",    "effect",  embeddedResources::s78mutedCuica01_ogg,    embeddedResources::s78mutedCuica01_oggSize },
        { 79, "OCuic", "Open Cuica",     "effect",  embeddedResources::s79openCuica01_ogg,     embeddedResources::s79openCuica01_oggSize },
        { 80, "MTria", "Muted Triangle", "bell",    embeddedResources::s80mutedTriangle01_ogg, embeddedResources::s80mutedTriangle01_oggSize },
        { 81, "OTria", "Open Triangle",  "bell",    embeddedResources::s81openTriangle01_ogg,  embeddedResources::s81openTriangle01_oggSize },
    };

    // Builds the list afresh on each call, copying the audio each time, which is why defaultKit
    // calls it once and keeps the result.
    std::vector<KitSample> makeKitSamples()
    {
        std::vector<KitSample> samples;
        // The number of samples is known from the table, so the vector is given its room once and
        // doesn't move finished samples while it grows.
        samples.reserve (std::size (kitEntries));

        for (const auto& entry : kitEntries)
        {
            KitSample sample;
            sample.longName = entry.longName;
            sample.shortName = entry.shortName;
            sample.midiNote = entry.midiNote;
            // Set here and not in the table because it is the same for the whole kit. A different
            // value for one drum would need a field of its own in KitEntry.
            sample.releaseTime = 1.0;
            // MemoryBlock copies the bytes it is given, so the sample owns its audio and doesn't
            // point into the embedded resource.
            sample.oggData = juce::MemoryBlock (entry.oggData, entry.oggSize);
            sample.category = entry.category;
            // std::move offers the strings and audio bytes to the vector instead of asking for a
            // second copy. The local sample is not read again afterwards.
            samples.push_back (std::move (sample));
        }

        return samples;
    }
}

const SamplePack& defaultKit()
{
    // A function-local static: built on first use, after the embedded arrays exist,
    // whatever order the translation units are initialised in; thread-safe in C++11.
    static const SamplePack pack { makeKitSamples(), "Default sample pack" };
    // The reference stays valid until static objects are destroyed at exit, and since the pack is
    // const, callers can read it from several places without changing it for one another.
    return pack;
}
