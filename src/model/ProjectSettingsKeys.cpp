/*
 * Defines which settings belong to a project, gives each a kind and a default, and reads a number
 * of them back from the settings tree in usable form. One static table feeds the key lists and the
 * membership test, while defaultValue() finds the defaults by its own chain of comparisons, so a
 * new key may need an entry in both. The read functions go through VarReader and name a fallback
 * for values that are missing or unusable. Mute and solo flags are combined into one audible flag
 * per track. No state is kept beyond the table.
 */
#include "model/ProjectSettingsKeys.h"

#include "model/Identifiers.h"
#include "model/VarReader.h"

#include <limits>

namespace
{
namespace ids = projectIdentifiers;
using Kind = ProjectSettingsKeys::Kind;

struct KeyKind
{
    // Refers to the constant in projectIdentifiers instead of copying it, so that constant must
    // outlive the table.
    const juce::Identifier& key;
    Kind kind;
};

// Saved-document order. Built on first use so that it never depends on the
// static initialisation order of the identifier constants.
const std::array<KeyKind, ProjectSettingsKeys::numProjectKeys>& keyKinds()
{
    // The list needs exactly numProjectKeys entries: one too many does not fit the array, and one
    // too few leaves a reference member unbound, so neither compiles. The order here is also the
    // order in which projectKeys() and projectKeyIdentifiers() return the keys.
    static const std::array<KeyKind, ProjectSettingsKeys::numProjectKeys> table {{
        { ids::fileName, Kind::text },
        { ids::docFolder, Kind::text },
        { ids::launchpadType, Kind::integer },
        { ids::pageNo, Kind::integer },
        { ids::bpm, Kind::real },
        { ids::sampleOverallVol, Kind::integer },
        { ids::projectNotes, Kind::text },
        { ids::timeSigNumerator, Kind::integer },
        { ids::timeSigDenominator, Kind::integer },
        { ids::latencyCom, Kind::boolean },
        { ids::fade, Kind::integer },
        { ids::minTimelineLen, Kind::integer },
        { ids::timelineActive, Kind::boolean },
        { ids::timelineStartActive, Kind::boolean },
        { ids::timelineStart, Kind::integer },
        { ids::timelineEndActive, Kind::boolean },
        { ids::timelineEnd, Kind::integer },
        { ids::strictMode, Kind::boolean },
        { ids::relativePaths, Kind::boolean },
        { ids::timelineLoop, Kind::boolean },
        { ids::muteGroup1, Kind::boolean },
        { ids::muteGroup2, Kind::boolean },
        { ids::muteGroup3, Kind::boolean },
        { ids::muteGroup4, Kind::boolean },
        { ids::muteGroup5, Kind::boolean },
        { ids::muteGroup6, Kind::boolean },
        { ids::muteGroup7, Kind::boolean },
        { ids::muteGroup8, Kind::boolean },
        { ids::soloGroup1, Kind::boolean },
        { ids::soloGroup2, Kind::boolean },
        { ids::soloGroup3, Kind::boolean },
        { ids::soloGroup4, Kind::boolean },
        { ids::soloGroup5, Kind::boolean },
        { ids::soloGroup6, Kind::boolean },
        { ids::soloGroup7, Kind::boolean },
        { ids::soloGroup8, Kind::boolean },
        { ids::muteSample1, Kind::boolean },
        { ids::muteSample2, Kind::boolean },
        { ids::muteSample3, Kind::boolean },
        { ids::muteSample4, Kind::boolean },
        { ids::soloSample1, Kind::boolean },
        { ids::soloSample2, Kind::boolean },
        { ids::soloSample3, Kind::boolean },
        { ids::soloSample4, Kind::boolean },
    }};

    return table;
}

constexpr int minInt = std::numeric_limits<int>::min();
constexpr int maxInt = std::numeric_limits<int>::max();

// Numbers, flags and texts that begin, after blanks, with a sign, digit or
// point followed by a digit; juce::var reads any other text as 0.
bool startsLikeNumber (const juce::var& value)
{
    if (! value.isString())
        return true;

    // The temporary String shares its reference-counted text with value, so p stays valid for as
    // long as value does.
    auto p = value.toString().getCharPointer().findEndOfWhitespace();

    // At most one sign and then one point are skipped before the digit test: "-.5" passes, while
    // "--5", "- 5", "abc" and an empty text fail.
    if (*p == '-' || *p == '+')
        ++p;

    if (*p == '.')
        ++p;

    return p.isDigit();
}
} // namespace

//==============================================================================
std::vector<ProjectSettingsKeys::KeyDefault> ProjectSettingsKeys::projectKeys()
{
    // Defaults are worked out anew on each call, so the docFolder entry asks the system for the
    // documents folder every time.
    std::vector<KeyDefault> result;
    result.reserve (numProjectKeys);

    for (const auto& entry : keyKinds())
        result.push_back ({ entry.key, entry.kind, defaultValue (entry.key) });

    return result;
}

std::vector<juce::Identifier> ProjectSettingsKeys::projectKeyIdentifiers()
{
    std::vector<juce::Identifier> result;
    result.reserve (numProjectKeys);

    for (const auto& entry : keyKinds())
        result.push_back (entry.key);

    return result;
}

bool ProjectSettingsKeys::isProjectKey (const juce::Identifier& key) noexcept
{
    for (const auto& entry : keyKinds())
        if (entry.key == key)
            return true;

    return false;
}

// Flags that start off have no line of their own and reach the table lookup near the end;
// latencyCom is listed because it starts on. A new number or text key that gets no line here would
// default to false. A key outside the table gives a void var, which callers can tell apart from
// false.
juce::var ProjectSettingsKeys::defaultValue (const juce::Identifier& key)
{
    if (key == ids::fileName)               return defaultFileName();
    if (key == ids::docFolder)              return documentsFolderPath();
    if (key == ids::launchpadType)          return 1;
    if (key == ids::pageNo)                 return defaultPageNo;
    if (key == ids::bpm)                    return defaultBpm;
    if (key == ids::sampleOverallVol)       return defaultSampleOverallVol;
    if (key == ids::projectNotes)           return juce::String (defaultProjectNotes);
    if (key == ids::timeSigNumerator)       return defaultTimeSignature;
    if (key == ids::timeSigDenominator)     return defaultTimeSignature;
    if (key == ids::latencyCom)             return true;
    if (key == ids::fade)                   return 3;
    if (key == ids::minTimelineLen)         return defaultMinTimelineLen;
    if (key == ids::timelineStart)          return 0;
    if (key == ids::timelineEnd)            return 0;

    // Every remaining project key is a flag that starts off.
    if (isProjectKey (key))
        return false;

    return {};
}

juce::String ProjectSettingsKeys::documentsFolderPath()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName();
}

juce::String ProjectSettingsKeys::defaultFileName()
{
    return juce::String (newProjectBaseName) + defaultProjectExtension;
}

juce::String ProjectSettingsKeys::projectNameFromFileName (const juce::String& fileName)
{
    // The last dot decides, so "song.v2.ext" gives "song.v2". A name without a dot gives an empty
    // text, not the name itself.
    const auto lastDot = fileName.lastIndexOfChar ('.');

    // No dot (-1) or a leading dot only (0) leaves nothing before it.
    if (lastDot <= 0)
        return {};

    return fileName.substring (0, lastDot);
}

std::array<bool, ProjectSettingsKeys::numTracks> ProjectSettingsKeys::computeTrackAudible (const juce::ValueTree& settings)
{
    // One flag covers both kinds of lane, so a solo on a sample lane also silences every loop lane
    // that is not soloed. Mutes are not consulted here: a track that is both soloed and muted
    // stays silent and still silences the unsoloed ones.
    bool anySolo = false;

    for (const auto& key : ids::soloGroups)
        anySolo = anySolo || VarReader::readBool (settings, key, false);

    for (const auto& key : ids::soloSamples)
        anySolo = anySolo || VarReader::readBool (settings, key, false);

    const auto audible = [&settings, anySolo] (const juce::Identifier& soloKey, const juce::Identifier& muteKey)
    {
        const auto muted = VarReader::readBool (settings, muteKey, false);
        return anySolo ? (VarReader::readBool (settings, soloKey, false) && ! muted) : ! muted;
    };

    std::array<bool, numTracks> result {};

    for (size_t lane = 0; lane < numLoopLanes; ++lane)
        result[lane] = audible (ids::soloGroups[lane], ids::muteGroups[lane]);

    // Sample lanes follow the loop lanes in the result, so sample lane 0 lands at index
    // numLoopLanes.
    for (size_t lane = 0; lane < numSampleLanes; ++lane)
        result[numLoopLanes + lane] = audible (ids::soloSamples[lane], ids::muteSamples[lane]);

    return result;
}

void ProjectSettingsKeys::applyTrackAudible (const juce::ValueTree& settings, std::vector<bool>& trackAudible)
{
    // The list is only ever lengthened. Entries from index numTracks on keep their values, and
    // those below it are overwritten further down.
    if (trackAudible.size() < numTracks)
        trackAudible.resize (numTracks, true);

    const auto audible = computeTrackAudible (settings);

    for (size_t i = 0; i < audible.size(); ++i)
        trackAudible[i] = audible[i];
}

//==============================================================================
int ProjectSettingsKeys::readPageNo (const juce::ValueTree& settings)
{
    return VarReader::readInt (settings, ids::pageNo, defaultPageNo, 0, numPages - 1);
}

double ProjectSettingsKeys::readBpm (const juce::ValueTree& settings)
{
    // A missing, zero or negative tempo gives defaultBpm, and so does NaN, because it fails the
    // comparison. The result is therefore greater than 0.
    const auto bpm = VarReader::readNumber (settings, ids::bpm);
    return (bpm.has_value() && *bpm > 0.0) ? *bpm : defaultBpm;
}

int ProjectSettingsKeys::readWholeBpm (const juce::ValueTree& settings)
{
    // The bounds span the whole int range, so unlike readBpm() they rule out no zero or negative
    // tempo.
    return VarReader::readInt (settings, ids::bpm, (int) defaultBpm, minInt, maxInt);
}

int ProjectSettingsKeys::readLaunchpadType (const juce::ValueTree& settings)
{
    return VarReader::readInt (settings, ids::launchpadType, defaultLaunchpadType, minInt, maxInt);
}

int ProjectSettingsKeys::readTimeSigNumerator (const juce::ValueTree& settings)
{
    return VarReader::readInt (settings, ids::timeSigNumerator, defaultTimeSignature, 1, maxInt);
}

int ProjectSettingsKeys::readTimeSigDenominator (const juce::ValueTree& settings)
{
    return VarReader::readInt (settings, ids::timeSigDenominator, defaultTimeSignature, 1, maxInt);
}

double ProjectSettingsKeys::readSampleOverallVol (const juce::ValueTree& settings)
{
    // A text that is no number would read as 0 and silence every sample.
    if (const auto* stored = VarReader::find (settings, ids::sampleOverallVol); stored == nullptr || ! startsLikeNumber (*stored))
        return defaultSampleOverallVol;

    // A stored number outside the range moves to the nearer end instead of falling back to the
    // default: -5 becomes 0.
    if (const auto volume = VarReader::readNumber (settings, ids::sampleOverallVol))
        return juce::jlimit (0.0, static_cast<double> (maxSampleOverallVol), *volume);

    return defaultSampleOverallVol;
}

int ProjectSettingsKeys::readMinTimelineLen (const juce::ValueTree& settings)
{
    return VarReader::readInt (settings, ids::minTimelineLen, defaultMinTimelineLen, 1, maxInt);
}

int ProjectSettingsKeys::readTimelineStart (const juce::ValueTree& settings)
{
    return VarReader::readInt (settings, ids::timelineStart, 0, 0, maxInt);
}

double ProjectSettingsKeys::readTimelineStartPosition (const juce::ValueTree& settings)
{
    const auto start = VarReader::readNumber (settings, ids::timelineStart);
    // Out-of-range values are not moved to the nearer end: a negative start, one above maxInt and
    // NaN all become 0. A value in range is returned without rounding, so 2.5 stays 2.5.
    return start.has_value() && *start >= 0.0 && *start <= (double) maxInt ? *start : 0.0;
}

int ProjectSettingsKeys::readTimelineEnd (const juce::ValueTree& settings)
{
    // The fallback equals a legal stored value, so a result of 0 does not tell whether an end was
    // ever set.
    return VarReader::readInt (settings, ids::timelineEnd, 0, 0, maxInt);
}
