/*
 * Turns a juce::var beat pattern into flat numeric tables once, then builds timed note events from
 * those tables without touching the var again. A pass runs in two stages: stepsOfPass turns the
 * distance from the pattern's start into step indices with a scale and an offset, and
 * buildStepEvents turns each of these into note-on and note-off pairs. Between passes the caller
 * has to keep lastStep and the running event count, since the beat itself holds no playback state.
 * The random generator is per thread, so building events shares no mutable data between threads.
 */
#include "engine/players/CompiledBeat.h"

#include "model/Identifiers.h"
#include "model/VarReader.h"

#include <cmath>
#include <limits>

namespace ids = projectIdentifiers;

namespace
{
// Keeps every product of the step arithmetic finite in single precision.
constexpr double numberLimit = 1.0e6;

float readFloat (const juce::var& object, const juce::Identifier& key, double absent)
{
    const auto value = VarReader::readNumber (object, key);
    return (float) juce::jlimit (-numberLimit, numberLimit, value.has_value() ? *value : absent);
}

juce::Random& threadRandom()
{
    // One generator per thread, seeded on its first use there.
    thread_local juce::Random random;
    return random;
}

CompiledBeat::Track compileTrack (const juce::var& element)
{
    CompiledBeat::Track track;
    track.steps.fill (0);

    if (! element.isObject())
        return track;

    track.isObject = true;
    track.note = VarReader::readInt (element, ids::n, CompiledBeat::absentNote, 0, CompiledBeat::numNotes - 1);

    // A "d" that is still mask text is not an array, so its steps stay 0 and the track compiles
    // silent.
    if (const auto* data = VarReader::find (element, ids::d); data != nullptr && data->isArray())
        track.steps = BeatSteps::decodeRunCoded (*data);

    track.velocity = readFloat (element, ids::v, 100.0) / 100.0f;
    track.muted = VarReader::readBool (element, ids::mu, false);
    track.solo = VarReader::readBool (element, ids::so, false);

    // Anything below 1 would make the swing period empty: use the pattern's.
    const auto swingStep = readFloat (element, ids::st, -1.0);
    // The cast truncates, so 1.9 becomes 1 here, whereas the pattern's own value is rounded and
    // 1.9 becomes 2.
    track.swingStep = swingStep >= 1.0f ? (int) swingStep : -1;

    track.swingVelocity = readFloat (element, ids::sv, 100.0) / 100.0f;
    track.humVel = readFloat (element, ids::e, -1.0);
    track.humTime = readFloat (element, ids::u, 0.0);
    track.swing = readFloat (element, ids::w, -1.0);
    track.shift = readFloat (element, ids::f, 0.0);
    return track;
}
} // namespace

//==============================================================================
std::array<juce::uint8, CompiledBeat::numNotes> CompiledBeat::identityNotes() noexcept
{
    std::array<juce::uint8, numNotes> notes {};

    for (int note = 0; note < numNotes; ++note)
        notes[(size_t) note] = (juce::uint8) note;

    return notes;
}

CompiledBeat CompiledBeat::compile (const juce::var& pattern)
{
    CompiledBeat beat;
    beat.midiNotes = identityNotes();

    if (! pattern.isObject())
        return beat;

    beat.isObject = true;
    beat.steps = VarReader::readInt (pattern, ids::s, absentSteps, 1, maxSteps);
    // Any positive value is kept, even one that stepsOfPass builds nothing for: 12 loads, but
    // stays silent.
    beat.quantization = VarReader::readInt (pattern, ids::q, absentQuantization, 1, std::numeric_limits<int>::max());
    beat.name = VarReader::readText (pattern, ids::y, "New Beat");
    beat.keyMapId = VarReader::readText (pattern, ids::m, "1");
    beat.velocity = readFloat (pattern, ids::v, 100.0) / 100.0f;
    beat.swing = readFloat (pattern, ids::w, 0.0);
    // The floor of 1 keeps the modulo by 2 * swingStep in buildStepEvents from dividing by zero.
    beat.swingStep = juce::jmax (1, (int) std::round (readFloat (pattern, ids::st, 1.0)));
    beat.swingVelocity = readFloat (pattern, ids::sv, 100.0) / 100.0f;

    // The key alone makes the beat loadable; if its value is not an array, the beat loads with no
    // tracks.
    if (const auto* grid = VarReader::find (pattern, ids::g))
    {
        beat.hasTracks = true;

        if (const auto* elements = grid->getArray())
        {
            beat.tracks.reserve ((size_t) elements->size());

            // Non-object elements still take a slot, so track indices match those of the pattern's
            // array.
            for (const auto& element : *elements)
                beat.tracks.push_back (compileTrack (element));
        }
    }

    return beat;
}

int CompiledBeat::tracksToRead (int trackCountAtLoad) const noexcept
{
    return juce::jlimit (0, (int) tracks.size(), trackCountAtLoad);
}

double CompiledBeat::stepScale (int quantization) noexcept
{
    switch (quantization)
    {
        case 4:  return 4.0;
        case 8:  return 2.0;
        case 16: return 1.0;
        case 32: return 0.5;
        default: return 0.0;
    }
}

double CompiledBeat::passSpacing (int quantization) noexcept
{
    // 32 also gets 1, because each of its passes builds two half-16th steps.
    return quantization == 4 ? 4.0 : (quantization == 8 ? 2.0 : 1.0);
}

int CompiledBeat::stepsOfPass (int quantization, int steps, double d, int& lastStep, std::array<PassStep, 2>& out) noexcept
{
    const auto length = (juce::int64) juce::jmax (1, steps);

    // Passes run for at most a few days of 16ths, far inside 64 bits.
    const auto whole = (juce::int64) juce::jlimit (-1.0e15, 1.0e15, d);
    const auto roundedAway = [] (double x) { return (juce::int64) std::round (juce::jlimit (-1.0e15, 1.0e15, x)); };

    switch (quantization)
    {
        case 16:
            // The remainder keeps the sign of a negative distance, and buildStepEvents rejects the
            // negative step that results.
            out[0] = { (int) (whole % length), 1.0, -0.75 };
            return 1;

        case 32:
            out[0] = { (int) ((2 * whole) % length), 0.5, -0.375 };
            // Adding 4 * length leaves the remainder unchanged but keeps the sum positive just
            // before the start: with length 32 and whole -1 this gives step 31. The offset is the
            // first step's plus half a 16th.
            out[1] = { (int) ((2 * (4 * length + whole) + 1) % length), 0.5, 0.125 };
            return 2;

        case 8:
        case 4:
        {
            const auto factor = quantization == 8 ? 0.5 : 0.25;
            // Halves round away from zero. For quantization 8, d = 5 gives 2.5 and so step 3; d =
            // 6 gives step 3 again, which the lastStep check drops.
            const auto k = (int) (roundedAway (d * factor) % length);

            if (k == lastStep)
                return 0;

            lastStep = k;
            out[0] = quantization == 8 ? PassStep { k, 2.0, -1.5 } : PassStep { k, 4.0, -3.0 };
            return 1;
        }

        default:
            return 0;
    }
}

int CompiledBeat::buildStepEvents (int trackCountAtLoad, int step, int baseTime, double scale, double offset,
                                   float noteLength, int beatGroup, StepEvent* events, int count,
                                   int capacity) const noexcept
{
    if (step < 0 || step >= maxSteps || events == nullptr)
        return count;

    const auto numTracks = tracksToRead (trackCountAtLoad);

    auto anySolo = false;

    // A solo track counts even when it is muted, so it then silences the others as well as itself.
    for (int t = 0; t < numTracks; ++t)
        anySolo = anySolo || tracks[(size_t) t].solo;

    auto& random = threadRandom();

    for (int t = 0; t < numTracks; ++t)
    {
        const auto& track = tracks[(size_t) t];
        const auto value = track.steps[(size_t) (2 * step)];

        if (value == 0 || track.muted || (anySolo && ! track.solo))
            continue;

        const auto swingStepUsed = track.swingStep == -1 ? swingStep : track.swingStep;
        // With a swing step of 1 the odd steps are swung; with 2, only every fourth step is left
        // unswung.
        const auto swingPos = step % (2 * swingStepUsed);

        const auto e = track.humVel;
        // An e of 10 gives factors from 0.9 to 1.1. The absent value -1 is not "none": it still
        // varies the velocity by about 1 percent either way.
        const auto human = e == 0.0f ? 1.0f : 1.0f + random.nextFloat() * e / 50.0f - e / 100.0f;
        const auto swingVelocityUsed = swingPos == 0 ? 1.0f : track.swingVelocity * swingVelocity;

        const auto product = swingVelocityUsed * (float) value * track.velocity * human * velocity;
        // The float is limited before rounding so that a huge product can't overflow the int
        // conversion.
        const auto velocityOut = juce::jlimit (0, 127, juce::roundToInt (juce::jlimit (-1.0f, 128.0f, product)));

        if (velocityOut == 0)
            continue;

        const auto u = track.humTime;
        const auto r2 = random.nextFloat();
        const auto swingUsed = track.swing == -1.0f ? swing : track.swing;
        const auto sign = swingPos != 0 ? -0.01f : 0.01f;
        const auto micro = (float) track.steps[(size_t) (2 * step + 1)];

        // Swing pulls unswung steps earlier and pushes swung ones later: at 50, by 0.25 of a step
        // each way. A micro value of 50 adds another 0.25.
        const auto shift = juce::jlimit (-maxShift, maxShift,
                                         u / 50.0f * r2 - u / 100.0f + (micro + track.shift) / 200.0f
                                             - sign * swingUsed * 0.5f);

        const auto time = shift * (float) scale + (float) baseTime + (float) offset;

        // Room is checked for both events at once, so a note-on is never stored without its
        // note-off.
        if (count + 2 > capacity)
            return count;

        StepEvent on;
        on.eventTime = time;
        on.velocity = (juce::uint8) velocityOut;
        on.midiNote = track.note;
        on.isNoteOn = true;
        on.beatGroup = beatGroup;

        auto off = on;
        // noteLength is added as it is, in 16ths, and does not grow with the step scale.
        off.eventTime = time + noteLength;
        off.isNoteOn = false;

        events[count++] = on;
        events[count++] = off;
    }

    return count;
}
