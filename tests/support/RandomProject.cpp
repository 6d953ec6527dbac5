/*
 * Turns a seed into a random project document with its settings, and writes the set of audio files
 * that such projects name. The Files set comes first, because audio boxes take their paths, tempos
 * and lengths from its entries. The constructor then does the whole job in one pass: it chooses a
 * type per box id, builds the boxes, lays out the timeline and fills the settings. Building the
 * boxes also collects the ids and groups of the audio boxes, which the timeline later draws from.
 * One random generator feeds these steps in a fixed order, so adding, dropping or moving a single
 * draw changes what an existing seed produces from there on.
 */
#include "support/RandomProject.h"

#include "model/BoxKeys.h"
#include "model/Identifiers.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <memory>

namespace testSupport
{
namespace
{
namespace ids = projectIdentifiers;

constexpr int numPages = 8;
constexpr int boxesPerPage = 64;
// Box ids count from 1, so this is both the number of boxes (8 * 64 = 512) and the last valid id.
constexpr int maxBoxId = numPages * boxesPerPage;
constexpr int numLoopLanes = 8;
constexpr int numSampleLanes = 4;

/** Longest arrangement a project asks to be rendered, in seconds: keeps a
    render of every seed short under the sanitizers. */
constexpr double maxRenderSeconds = 10.0;

// The plain char constructor of juce::String expects ASCII, so names with other letters must be
// decoded explicitly.
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

// The var holds a counted reference to the object. A pointer or reference taken from
// getDynamicObject stays good while some var still holds it, and copying the var shares the object
// instead of cloning it.
juce::var newObject()
{
    return juce::var (new juce::DynamicObject());
}

/** A tone of two sines, different for every file, so that a box playing the
    wrong file or from the wrong place changes the render. */
juce::AudioBuffer<float> makeTone (int channels, int frames, double rate, int index)
{
    // File 0 sounds at 110 and 1234.5 Hz, file 3 at 221 and 1507.5 Hz. The amplitudes add up to
    // 0.4 at most, so no sample clips, and the channel number shifts the phase of the first sine
    // so that left and right differ.
    juce::AudioBuffer<float> buffer (channels, frames);
    const auto first = 110.0 + 37.0 * index;
    const auto second = 1234.5 + 91.0 * index;

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
        {
            const auto t = i / rate;
            const auto value = 0.3 * std::sin (juce::MathConstants<double>::twoPi * first * t + c)
                             + 0.1 * std::sin (juce::MathConstants<double>::twoPi * second * t);
            buffer.setSample (c, i, (float) value);
        }

    return buffer;
}

bool writeAudio (const juce::File& file, const juce::AudioBuffer<float>& buffer, double rate, int bits)
{
    if (! file.getParentDirectory().createDirectory())
        return false;

    // An existing file would be opened with the write position at its end, so a second run into
    // the same root would append to the old audio.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);

    if (! stream->openedOk())
        return false;

    std::unique_ptr<juce::AudioFormat> format;

    if (file.hasFileExtension (".aif;.aiff"))
        format = std::make_unique<juce::AiffAudioFormat>();
    else
        format = std::make_unique<juce::WavAudioFormat>();

    // A writer that is created takes over the stream; on failure the stream still belongs to the
    // caller.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format->createWriterFor (stream.get(), rate, (unsigned int) buffer.getNumChannels(), bits, {}, 0));

    if (writer == nullptr)
        return false;

    // Must come after the null check: releasing earlier would leak the stream on failure, and not
    // releasing would delete it twice. The writer closes the file when it goes out of scope.
    stream.release();
    return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}
} // namespace

//==============================================================================
RandomProject::Files::Files (const juce::File& root)
    : folder (root.getChildFile (utf8 ("Prøject folder")))
{
    // The order of the add calls matters. The position in the list sets the tone and the length of
    // a one-shot, the first entry is the fallback in addAudioKeys, and random picks go by index.
    const auto audio = folder.getChildFile ("audio");
    const auto sibling = root.getChildFile ("shared samples");
    const auto far = root.getChildFile ("elsewhere").getChildFile ("deep");

    // Loops: short bars at quick tempos keep the conversions of every seed cheap.
    add (audio.getChildFile (utf8 ("loop 120 Ünï #1.wav")), utf8 ("audio/loop 120 Ünï #1.wav"), {}, true, 120, 1, 44100.0, 2, 16);
    add (folder.getChildFile ("loop 200 two bars.aif"), "loop 200 two bars.aif", {}, true, 200, 2, 22050.0, 2, 16);
    add (sibling.getChildFile ("loop 150 & co.wav"), {}, "../shared samples/loop 150 & co.wav", true, 150, 1, 48000.0, 1, 24);
    // With neither an inside nor a sibling path, this file can be named by its absolute path only.
    add (far.getChildFile (utf8 ("ткань loop 180.wav")), {}, {}, true, 180, 1, 22050.0, 1, 32);

    // One-shots.
    add (audio.getChildFile ("hit (2) 'snare'.wav"), "audio/hit (2) 'snare'.wav", {}, false, 0, 0, 44100.0, 1, 16);
    add (folder.getChildFile (utf8 ("日本 kick.wav")), utf8 ("日本 kick.wav"), {}, false, 0, 0, 48000.0, 2, 24);
    add (audio.getChildFile ("clap.aiff"), "audio/clap.aiff", {}, false, 0, 0, 8000.0, 1, 16);
    add (sibling.getChildFile ("ride;=,.wav"), {}, "../shared samples/ride;=,.wav", false, 0, 0, 96000.0, 2, 32);
    add (far.getChildFile ("shaker.wav"), {}, {}, false, 0, 0, 22050.0, 2, 16);
}

void RandomProject::Files::add (const juce::File& file, const juce::String& insidePath, const juce::String& siblingPath,
                                bool loop, int bpm, int bars, double rate, int channels, int bits)
{
    // A loop lasts its bars of four beats: 2 bars at 200 bpm give 2 * 4 * 60 / 200 = 2.4 s, or
    // 52920 frames at 22050 Hz. One-shots grow with the number of files already listed, so the
    // first, after four loops, lasts 0.21 s and the last 0.37 s.
    const auto seconds = loop ? bars * 4 * 60.0 / bpm : 0.05 + 0.04 * (double) files.size();
    const auto frames = (int) std::lround (seconds * rate);
    // After one failure no further file is written and the flag stays false, yet the entry is
    // still listed below, so the list has the same length either way.
    written = written && writeAudio (file, makeTone (channels, frames, rate, (int) files.size()), rate, bits);
    files.push_back ({ file, insidePath, siblingPath, loop, bpm, bars });
}

//==============================================================================
RandomProject::RandomProject (juce::int64 seed, const Files& f, const Forms& chosenForms)
    : random (seed), files (f), forms (chosenForms), projectFolder (f.projectFolder())
{
    // Goes into the settings as it is; pathFor does not look at it, so both kinds of path occur
    // with either value.
    relativePaths = chance (0.5f);

    // Mostly the tempo of one of the loops, so that they play in time.
    projectBpm = chance (0.7f) ? juce::var (pick ({ 120, 150, 180, 200 }))
                               : juce::var (pick ({ 40.0, 60.0, 99.5, 123.456789, 280.0 }));

    // Where the boxes go: a few at the ends of the id range, the rest anywhere.
    std::vector<int> types ((size_t) maxBoxId + 1, -1);
    // From 4 to 27 draws. Two draws may hit the same id, in which case the later type wins and the
    // project has fewer boxes.
    const auto count = 4 + random.nextInt (24);

    for (int n = 0; n < count; ++n)
    {
        // The special ids are the first and last of the first page, the first of the second page
        // and the last of the document, where a page calculation that is off by one would show.
        const auto id = n < 4 && chance (0.5f) ? pick ({ 1, 64, 65, 512 }) : 1 + random.nextInt (maxBoxId);
        const auto roll = random.nextInt (100);
        // The limits are cumulative. Of 100 rolls, 30 give a loop, 30 a sample, 12 a beat, 10 a
        // note, 7 a stop, 5 a tempo and 6 a program box; a roll of 59 is still a sample, 60 is a
        // beat.
        types[(size_t) id] = roll < 30 ? 6 : roll < 60 ? 5
                                       : roll < 72     ? 2
                                       : roll < 82     ? 1
                                       : roll < 89     ? 3
                                       : roll < 94     ? 7
                                                       : 4;
    }

    // Every kind appears in most projects.
    for (int type = 1; type <= 7; ++type)
        if (chance (0.6f))
            types[(size_t) (1 + random.nextInt (maxBoxId))] = type;

    juce::Array<juce::var> pages;

    for (int page = 0; page < numPages; ++page)
    {
        juce::Array<juce::var> boxes;

        for (int pad = 0; pad < boxesPerPage; ++pad)
        {
            // Page 1, pad 0 is id 65 and page 7, pad 63 is id 512. Slot 0 of types is never read.
            const auto id = page * boxesPerPage + pad + 1;
            boxes.add (makeBox (id, types[(size_t) id]));
        }

        pages.add (boxes);
    }

    data = newObject();
    auto* root = data.getDynamicObject();
    root->setProperty (ids::name, chance (0.7f) ? juce::String ("Default Launchpad data") : makeText (20));
    root->setProperty (ids::description, chance (0.5f) ? juce::String() : makeText (40));
    root->setProperty (ids::pages, pages);

    // Long bars (slow tempo, many beats) get fewer of them.
    const auto hasTimeline = chance (0.9f);
    // Drawn even when there is no timeline; makeSettings then ignores it and takes its length from
    // the minimum instead.
    const auto numBars = 1 + random.nextInt (6);

    // Has to follow the box loop, since the lists of loop and sample ids are filled there.
    if (hasTimeline)
        root->setProperty (ids::timeline, makeTimeline (numBars));

    makeSettings (numBars, hasTimeline);
}

//==============================================================================
juce::var RandomProject::makeBox (int id, int type)
{
    // The reference below points into the object that box owns, so keys can be set through it
    // until box is returned.
    auto box = newObject();
    auto& keys = *box.getDynamicObject();

    if (type < 0)
    {
        // Empty boxes as the program writes them, and as older documents do.
        if (! chance (0.05f))
            keys.setProperty (ids::type, 0);

        return box;
    }

    keys.setProperty (ids::type, type);

    // The value is an argument, so its random draws happen before the decision to keep the key. A
    // dropped key therefore uses up as many draws as a kept one.
    const auto maybe = [this, &keys] (const juce::Identifier& key, const juce::var& value, float probability = 0.7f) {
        if (chance (probability))
            keys.setProperty (key, value);
    };

    switch (type)
    {
        case 1: // note
            maybe (ids::name, makeText (8), 0.9f);
            maybe (ids::color, edgeInt (0, BoxKeys::maxColour));
            maybe (ids::preset, edgeInt (0, 1));
            maybe (ids::no, edgeInt (0, BoxKeys::maxNote));
            maybe (ids::group, edgeInt (BoxKeys::minGroup, BoxKeys::maxGroup));
            // A note box made from the built-in template carries these as null.
            maybe (ids::iconPresent, chance (0.3f) ? juce::var() : juce::var (chance (0.5f)));
            maybe (ids::iconNo, chance (0.3f) ? juce::var() : juce::var (edgeInt (0, BoxKeys::maxIcon)));
            maybe (ids::flashing, chance (0.5f), 0.1f);
            maybe (ids::pulsing, chance (0.5f), 0.1f);
            break;

        case 2: // beat
            keys.setProperty (ids::color, edgeInt (0, BoxKeys::maxColour));
            keys.setProperty (ids::name, makeText (10));
            keys.setProperty (ids::group, edgeInt (BoxKeys::minGroup, BoxKeys::maxGroup));
            // Half of the values are null, so a reader meets the key missing, null and with a
            // number.
            maybe (ids::beat, chance (0.5f) ? juce::var() : juce::var (edgeInt (0, 3)));
            keys.setProperty (ids::data, makeBeat());
            keys.setProperty (ids::id, id);
            maybe (ids::loop, chance (0.5f));
            break;

        case 3: // stop
            maybe (ids::group, edgeInt (BoxKeys::minGroup, BoxKeys::maxGroup), 0.9f);
            maybe (ids::active, chance (0.5f), 0.2f);
            break;

        case 4: // program: nothing of its own
            maybe (ids::name, makeText (5), 0.2f);
            break;

        case 5: // sample
        case 6: // loop
            keys.setProperty (ids::id, id);
            addAudioKeys (keys, type == 6);

            // The path is read back from the finished box, so this must follow addAudioKeys. A
            // sample box with an empty path is left out, as it has nothing to play.
            if (BoxKeys::getFilePath (box).isNotEmpty())
                (type == 6 ? loopIds : sampleIds).push_back (id);

            // Runs parallel to loopIds: the same index means the same box. That holds because
            // addAudioKeys leaves the path empty for sample boxes only, so a loop box is entered
            // in both lists.
            if (type == 6)
                loopGroups.push_back (BoxKeys::getGroup (box));

            break;

        case 7: // tempo
            keys.setProperty (ids::bpm, edgeInt (40, 280));
            break;

        default:
            break;
    }

    return box;
}

void RandomProject::addAudioKeys (juce::DynamicObject& keys, bool loop)
{
    const auto& all = files.entries();
    std::vector<const Files::Entry*> usable;

    // A file of the other kind gets in with a chance of 15%, so loop boxes sometimes play
    // one-shots and the reverse. While sibling paths are switched off, files beside the project
    // folder are merely rarer; pathFor then names them by absolute path.
    for (const auto& entry : all)
        if ((entry.loop == loop || chance (0.15f)) && (entry.siblingPath.isEmpty() || forms.siblingFolderPaths || chance (0.5f)))
            usable.push_back (&entry);

    // The draws above may reject every file, hence the fallback to the first. The pointers aim
    // into the list of the Files set, which does not change meanwhile.
    const auto* entry = usable.empty() ? &all.front() : usable[(size_t) random.nextInt ((int) usable.size())];

    keys.setProperty (ids::name, makeText (12));
    keys.setProperty (ids::color, edgeInt (0, BoxKeys::maxColour));
    keys.setProperty (ids::icon, edgeInt (0, BoxKeys::maxIcon));
    keys.setProperty (ids::out, edgeInt (0, BoxKeys::maxOut));
    keys.setProperty (ids::vol, edgeInt (0, BoxKeys::maxVol));
    keys.setProperty (ids::pan, edgeInt (-BoxKeys::maxPan, BoxKeys::maxPan));
    // Loop boxes must keep a path, or loopIds and loopGroups would no longer line up.
    keys.setProperty (ids::filePath, ! loop && chance (0.04f) ? juce::String() : pathFor (*entry));

    if (chance (0.5f))
        keys.setProperty (ids::enableVel, chance (0.5f));

    if (chance (0.3f))
        keys.setProperty (ids::instrument, pick ({ 0, 1, 6, 12, 53, 100, 132, 193, 210 }));

    if (chance (0.3f))
        keys.setProperty (ids::key, pick ({ 1, 2, 17, 21, 37, 41, 57, 61, 77 }));

    if (chance (0.15f))
        keys.setProperty (ids::hpf, edgeInt (20, 20000));

    if (chance (0.15f))
        keys.setProperty (ids::lpf, edgeInt (20, 20000));

    // Converted boxes: tempo changes and pitch shifts as the editors store
    // them. Few values and short files, so that the cache serves most seeds:
    // a conversion is slow.
    const auto shortFile = ! entry->loop || entry->bpm == 180;

    // Tempo and pitch changes go to one-shots and to the 180 bpm loop, whose single bar lasts 1.33
    // s.
    if (shortFile && chance (0.15f))
        keys.setProperty (ids::tempoRatio, pick ({ 0.5, 100.0 / 120.0 }));

    if (shortFile && chance (0.1f))
        keys.setProperty (ids::transpose, pick ({ -12.499, 0.499 }));

    if (chance (0.08f))
        keys.setProperty (ids::stretch, pick ({ 0.5, 0.999, 1.0, 1.5, 2.0 }));

    // What the loader corrects once the file loads.
    if (chance (0.1f))
        keys.setProperty (ids::error, true);

    if (loop)
    {
        // A one-shot has a tempo of 0 in its entry, outside the 40 to 280 used for tempos here, so
        // a loop box playing one claims 120.
        const auto fileBpm = entry->loop ? entry->bpm : 120;
        keys.setProperty (ids::group, edgeInt (BoxKeys::minGroup, BoxKeys::maxGroup));
        keys.setProperty (ids::loop, ! chance (0.2f));
        // Mostly the true length of the file; otherwise, and whenever a one-shot is used, a length
        // unrelated to the audio.
        keys.setProperty (ids::length, chance (0.8f) && entry->loop ? entry->bars : edgeInt (1, 32));
        keys.setProperty (ids::obpm, fileBpm);
        keys.setProperty (ids::bpm, chance (0.8f) ? fileBpm : edgeInt (40, 280));

        if (chance (0.1f))
            keys.setProperty (ids::warning, true);
    }
    else
    {
        // As a sample box made from the built-in template: two null keys.
        if (chance (0.3f))
        {
            // An empty var is stored as a null value, which differs from leaving the key out.
            // Together with the branch below, 30% of sample boxes have a null here, 35% a boolean
            // "off" and 35% no such key.
            keys.setProperty (ids::group, {});
            keys.setProperty (ids::off, {});
        }
        else if (chance (0.5f))
        {
            keys.setProperty (ids::off, chance (0.5f));
        }

        if (chance (0.3f))
        {
            juce::Array<juce::var> choke;

            // Up to three ids, not checked against the boxes: an id may repeat, name the box
            // itself or point to an empty one.
            for (int n = random.nextInt (4); --n >= 0;)
                choke.add (chance (0.3f) ? pick ({ 1, 512 }) : 1 + random.nextInt (maxBoxId));

            keys.setProperty (ids::choke, choke);
        }

        if (chance (0.2f))
            keys.setProperty (ids::loop, chance (0.5f));
    }
}

juce::String RandomProject::pathFor (const Files::Entry& entry)
{
    const auto absolute = entry.file.getFullPathName();

    if (entry.insidePath.isNotEmpty())
    {
        // The three relative spellings get one fifth of the draws each, the absolute path the
        // other two fifths.
        switch (random.nextInt (5))
        {
            case 0: return entry.insidePath;
            case 1: return "./" + entry.insidePath;
            // Gives "audio\clap.aiff" for a file in the sub-folder; a file directly in the project
            // folder has no separator and comes out unchanged.
            case 2: return entry.insidePath.replaceCharacter ('/', '\\');
            default: return absolute;
        }
    }

    // The switch is tested before the draw, so turning it on also shifts the random sequence and
    // gives a different project for the same seed.
    if (entry.siblingPath.isNotEmpty() && forms.siblingFolderPaths && chance (0.5f))
        return entry.siblingPath;

    return absolute;
}

//==============================================================================
juce::var RandomProject::makeBeat()
{
    auto beat = newObject();
    auto& keys = *beat.getDynamicObject();

    const auto maybe = [this, &keys] (const juce::Identifier& key, const juce::var& value) {
        if (chance (0.5f))
            keys.setProperty (key, value);
    };

    maybe (ids::y, makeText (10));
    maybe (ids::a, pick<juce::String> ({ "Pop", "Rave", "Disco 2" }));
    maybe (ids::b, pick<juce::String> ({ "Verse 01", "Intro", "Bridge" }));
    maybe (ids::c, pick<juce::String> ({ "1", "2" }));
    maybe (ids::m, pick<juce::String> ({ "1", "2", "7" }));
    maybe (ids::sn, edgeInt (1, 12));
    maybe (ids::sd, pick ({ 2, 4, 8, 16 }));
    // One value in five is text instead of a number, so readers have to cope with both types.
    maybe (ids::t, chance (0.8f) ? juce::var (edgeInt (40, 280)) : juce::var ("128"));
    maybe (ids::s, edgeInt (1, 32));
    // The values outside 4, 8, 16 and 32 need the legacy switch.
    maybe (ids::q, forms.legacyBeats && chance (0.3f) ? pick ({ 3, 12, 24, 64 }) : pick ({ 4, 8, 16, 32 }));
    maybe (ids::v, edgeInt (0, 200));
    maybe (ids::w, edgeInt (0, 100));
    maybe (ids::st, pick ({ 1, 2, 4 }));
    maybe (ids::sv, edgeInt (0, 200));

    juce::Array<juce::var> tracks;

    // Runs as often as the number drawn, 0 to 6 times; the list is written below even when it is
    // empty.
    for (int n = random.nextInt (7); --n >= 0;)
        tracks.add (makeTrack());

    keys.setProperty (ids::g, tracks);
    return beat;
}

juce::var RandomProject::makeTrack()
{
    // The library's older forms: the whole track, or its steps, as hexadecimal digits.
    if (forms.legacyBeats && chance (0.2f))
    {
        // Padding keeps the note at two digits, so 5 becomes "05" and the text is always 2 + 8 =
        // 10 long. Note digits stay lower case while the step digits are turned to upper case,
        // which mixes both in one text.
        const auto note = juce::String::toHexString (edgeInt (0, 127)).paddedLeft ('0', 2);
        return note + hexSteps().toUpperCase();
    }

    auto track = newObject();
    auto& keys = *track.getDynamicObject();

    const auto maybe = [this, &keys] (const juce::Identifier& key, const juce::var& value) {
        if (chance (0.4f))
            keys.setProperty (key, value);
    };

    keys.setProperty (ids::n, edgeInt (0, 127));
    maybe (ids::v, edgeInt (-1, 200));
    maybe (ids::e, edgeInt (0, 100));
    maybe (ids::u, edgeInt (0, 100));
    maybe (ids::w, edgeInt (-1, 100));
    maybe (ids::st, pick ({ -1, 1, 2, 4 }));
    maybe (ids::sv, edgeInt (0, 200));
    maybe (ids::f, edgeInt (-100, 100));
    maybe (ids::mu, chance (0.5f));
    maybe (ids::so, chance (0.5f));
    maybe (ids::l, edgeInt (-1, BoxKeys::maxColour));
    maybe (ids::na, makeText (8));

    if (forms.legacyBeats && chance (0.2f))
        keys.setProperty (ids::d, hexSteps());
    else
        keys.setProperty (ids::d, makeStepList());

    return track;
}

// Without the padding a small number would lose its leading zeros and with them its first steps:
// 255 must come out as "000000ff".
juce::String RandomProject::hexSteps()
{
    // 32 steps, one bit each.
    return juce::String::toHexString (random.nextInt()).paddedLeft ('0', 8).getLastCharacters (8);
}

juce::var RandomProject::makeStepList()
{
    // Run-coded: below 128 one entry, 128 and above that many minus 127 zeros.
    juce::Array<juce::var> entries;
    // Counts the steps covered so far, not the entries, because one entry can stand for a whole
    // run.
    auto filled = 0;

    while (filled < 64 && ! chance (0.1f))
    {
        if (chance (0.4f))
        {
            // The cap keeps the list from passing 64 steps: at step 60 a draw of 9 is cut to 4 and
            // stored as 131. Runs are stored as 128 to 139.
            const auto run = juce::jmin (64 - filled, 1 + random.nextInt (12));
            entries.add (127 + run);
            filled += run;
        }
        else
        {
            // Even steps get 1 to 127 and odd ones -100 to 100, going by the position after runs
            // are expanded. Both ranges stay below 128, so a value can't be mistaken for a run.
            entries.add ((filled % 2) == 0 ? edgeInt (1, 127) : edgeInt (-100, 100));
            ++filled;
        }
    }

    return entries;
}

//==============================================================================
juce::var RandomProject::makeTimeline (int numBars)
{
    // A cell holds 0 for nothing, -1 for a stop mark or the id of a loop box. In the sample grid
    // an empty var means no item.
    std::vector<std::vector<int>> cells ((size_t) numBars, std::vector<int> (numLoopLanes, 0));
    std::vector<std::vector<juce::var>> items ((size_t) numBars, std::vector<juce::var> (numSampleLanes));

    // Loop clips: mostly on the lane of their group, some elsewhere (copies, or
    // wrong-group errors in strict mode), with and without stop marks.
    for (int lane = 0; lane < numLoopLanes && ! loopIds.empty(); ++lane)
    {
        if (! chance (0.75f))
            continue;

        std::vector<int> own;

        // Lanes count from 0 and groups from 1, so lane 0 collects the loops of group 1.
        for (size_t i = 0; i < loopIds.size(); ++i)
            if (loopGroups[i] == lane + 1)
                own.push_back (loopIds[i]);

        auto bar = random.nextInt (numBars);

        while (bar < numBars)
        {
            // A lane without loops of its own group still gets clips, taken from the full list.
            const auto id = ! own.empty() && chance (0.8f) ? own[(size_t) random.nextInt ((int) own.size())]
                                                           : loopIds[(size_t) random.nextInt ((int) loopIds.size())];
            const auto length = 1 + random.nextInt (numBars - bar);
            cells[(size_t) bar][(size_t) lane] = id;

            // The mark goes into the first bar after the clip. A clip that reaches the end of the
            // timeline gets none, as there is no bar to hold it.
            if (bar + length < numBars && chance (0.6f))
                cells[(size_t) (bar + length)][(size_t) lane] = -1;

            // The extra 1 skips the bar of the stop mark, so the next clip can't overwrite it.
            // With 6 bars, a clip of length 2 at bar 1 puts the mark at bar 3, and the next clip
            // starts at 4 or 5, or the lane ends.
            bar += length + 1 + random.nextInt (3);
        }
    }

    // Sample items, now and then naming a box that cannot play there.
    for (int bar = 0; bar < numBars; ++bar)
        for (int lane = 0; lane < numSampleLanes; ++lane)
        {
            if (! chance (0.3f))
                continue;

            // In the other cases, or with no playable sample box, any of the 512 ids may come up,
            // including an empty box or a loop.
            const auto id = ! sampleIds.empty() && ! chance (0.05f) ? sampleIds[(size_t) random.nextInt ((int) sampleIds.size())]
                                                                    : 1 + random.nextInt (maxBoxId);
            auto item = newObject();
            item.getDynamicObject()->setProperty (ids::i, id);

            if (chance (0.4f))
                item.getDynamicObject()->setProperty (ids::s, pick ({ 0.25, 0.5, 0.75, 0.123456789, 0.999 }));

            if (chance (0.4f))
                item.getDynamicObject()->setProperty (ids::v, edgeInt (1, 127));

            items[(size_t) bar][(size_t) lane] = item;
        }

    juce::Array<juce::var> bars;

    for (int bar = 0; bar < numBars; ++bar)
    {
        auto object = newObject();
        auto& keys = *object.getDynamicObject();
        const auto& row = cells[(size_t) bar];
        // Stays at -1 for a bar without loop cells. Stop marks count as used.
        auto lastUsedLane = -1;

        for (int lane = 0; lane < numLoopLanes; ++lane)
            if (row[(size_t) lane] != 0)
                lastUsedLane = lane;

        // Bars as the arranger writes them, and shorter forms older documents hold.
        if (lastUsedLane >= 0 || chance (0.7f))
        {
            juce::Array<juce::var> loops;
            // The short form drops trailing empty lanes only, so no clip is lost: with lane 2 as
            // the last one used it has three entries, and with none used it is an empty array.
            const auto size = chance (0.8f) ? numLoopLanes : lastUsedLane + 1;

            for (int lane = 0; lane < size; ++lane)
                loops.add (row[(size_t) lane]);

            keys.setProperty (ids::l, loops);
        }

        auto anyItem = false;

        for (const auto& item : items[(size_t) bar])
            anyItem = anyItem || ! item.isVoid();

        if (anyItem || chance (0.5f))
        {
            juce::Array<juce::var> samples;

            // Empty lanes become empty objects, because the position in the array is the lane.
            for (const auto& item : items[(size_t) bar])
                samples.add (item.isVoid() ? newObject() : item);

            keys.setProperty (ids::s, samples);
        }

        bars.add (object);
    }

    return bars;
}

//==============================================================================
void RandomProject::makeSettings (int numBars, bool hasTimeline)
{
    const auto numerator = chance (0.6f) ? 4 : pick ({ 1, 3, 5, 7, 12 });
    const auto bpm = projectBpm;

    // Without a timeline the arrangement takes minTimelineLen bars.
    const auto minBars = hasTimeline ? edgeInt (1, 64) : 1 + random.nextInt (4);
    // The length that the arrangement really has; the loop below shortens this copy, while the
    // minimum length stored in the settings stays as drawn.
    auto bars = hasTimeline ? numBars : minBars;

    // Keeps the render short: fewer bars at slow tempos and long bars.
    const auto barSeconds = numerator * 60.0 / (double) bpm;

    // At 60 bpm with 4 beats a bar lasts 4 s, so 6 bars shrink to 2. One bar always remains, even
    // if it alone is longer than the limit: 12 beats at 40 bpm take 18 s.
    while (bars > 1 && bars * barSeconds > maxRenderSeconds)
        --bars;

    const auto startActive = chance (0.2f);
    const auto start = random.nextInt (bars);
    // If bars were cut, the end marker must be on, or the full length would be rendered after all.
    const auto endActive = bars < (hasTimeline ? numBars : minBars) || chance (0.3f);
    // After a cut the end is exactly the shortened length, and the start, drawn from 0 to bars -
    // 1, lies before it.
    const auto end = bars < (hasTimeline ? numBars : minBars) ? bars : 1 + random.nextInt (bars);

    // The type is spelled out because the list mixes literals with juce::String, from which it
    // can't be deduced.
    const auto fileName = pick<juce::String> ({ "Song.krv", utf8 ("Sång & <Ünï> \"q\" 'a'.krv"), utf8 ("日本語 プロジェクト.krv"),
                                                "a.b.c.krv", "New Project.krv" });

    // The entries of a braced list are evaluated from left to right, so the draws inside it have a
    // fixed order; moving an entry changes the values of the ones after it.
    settings = {
        { ids::fileName, fileName },
        { ids::docFolder, projectFolder.getFullPathName() },
        { ids::launchpadType, pick ({ 1, 3 }) },
        { ids::pageNo, edgeInt (0, numPages - 1) },
        { ids::bpm, bpm },
        { ids::sampleOverallVol, chance (0.7f) ? 100 : edgeInt (0, 200) },
        { ids::projectNotes, chance (0.2f) ? juce::String ("You can add your project notes here.") : makeText (60) },
        { ids::timeSigNumerator, numerator },
        { ids::timeSigDenominator, chance (0.7f) ? 4 : pick ({ 1, 2, 8, 16 }) },
        { ids::latencyCom, chance (0.7f) },
        { ids::fade, edgeInt (0, 100) },
        { ids::minTimelineLen, minBars },
        { ids::timelineActive, chance (0.5f) },
        { ids::timelineStartActive, startActive },
        { ids::timelineStart, start },
        { ids::timelineEndActive, endActive },
        { ids::timelineEnd, end },
        { ids::strictMode, chance (0.3f) },
        { ids::relativePaths, relativePaths },
        { ids::timelineLoop, chance (0.2f) },
    };

    // Now and then a lane or two muted or soloed.
    const auto soloOrMute = chance (0.25f) ? 0.08f : 0.0f;

    // Adds a key for each lane, "muteGroup1" to "muteGroup8" and then the solo keys, false ones
    // included. In three projects out of four the probability is 0 and they all come out false,
    // though the draws still take place.
    for (const auto* prefix : { "muteGroup", "soloGroup" })
        for (int n = 1; n <= numLoopLanes; ++n)
            settings.emplace_back (juce::Identifier (prefix + juce::String (n)), chance (soloOrMute));

    for (const auto* prefix : { "muteSample", "soloSample" })
        for (int n = 1; n <= numSampleLanes; ++n)
            settings.emplace_back (juce::Identifier (prefix + juce::String (n)), chance (soloOrMute));
}

//==============================================================================
juce::String RandomProject::makeText (int maxLength)
{
    // Letters of every width in UTF-8, the characters XML and JSON escape, and line ends.
    static const char* const pieces[] = { "a", "Z", "7", " ", "-", "_", "é", "ß", "Ж", "日", "\xf0\x9f\x8e\xb5",
                                          "<", ">", "&", "\"", "'", "\\", "/", "{", "}", "[", "]", ":", ",",
                                          "\n", "\r\n", "\t", "&amp;", "%20", "#" };
    juce::String text;

    // The limit counts pieces, not characters: "&amp;" is one piece of five characters, so
    // makeText (5) can return up to 25. An empty text is possible too.
    for (int n = random.nextInt (maxLength + 1); --n >= 0;)
        text << juce::String (juce::CharPointer_UTF8 (pieces[random.nextInt ((int) std::size (pieces))]));

    return text;
}

// Both ends are included and get a fifth of the draws each, plus their share of the rest. For 0 to
// 1 that makes an even split. The minimum must not exceed the maximum, as nextInt needs a positive
// range.
int RandomProject::edgeInt (int minimum, int maximum)
{
    switch (random.nextInt (5))
    {
        case 0: return minimum;
        case 1: return maximum;
        default: return minimum + random.nextInt (maximum - minimum + 1);
    }
}

// nextFloat lies from 0 up to but not including 1, so a probability of 0 never succeeds and 1
// always does.
bool RandomProject::chance (float probability)
{
    return random.nextFloat() < probability;
}

// The list must not be empty. The value is returned as a copy because the list is usually a
// temporary that is gone after the call. The element type follows the list, so whole numbers give
// an int and decimals a double in the document.
template <typename T>
T RandomProject::pick (std::initializer_list<T> values)
{
    return *(values.begin() + random.nextInt ((int) values.size()));
}
} // namespace testSupport
