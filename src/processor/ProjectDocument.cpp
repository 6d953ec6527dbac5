#include "processor/ProjectDocument.h"
#include "processor/XmlInput.h"

#include "model/BoxAddress.h"
#include "model/BoxKeys.h"
#include "model/BoxType.h"
#include "model/Identifiers.h"
#include "model/JsonInput.h"
#include "model/ProjectSettingsKeys.h"
#include "model/VarReader.h"

#include <limits>

namespace
{
namespace ids = projectIdentifiers;

constexpr int documentVersion = 1;
constexpr int maxIconNumber = BoxKeys::maxIcon;

/** A key stored as null, as the program's own templates leave keys they lack:
    read as absent, and saved again as it came. */
bool isAbsentOrNull (const juce::var* value) noexcept
{
    return value == nullptr || value->isVoid();
}

/** Clamps an integer key of a box into [minimum, maximum]; a value that
    converts to no integer is removed. Values already in range stay as they
    are (text included). */
void clampKey (juce::var& box, const juce::Identifier& key, int minimum, int maximum)
{
    const auto* value = VarReader::find (box, key);

    if (isAbsentOrNull (value))
        return;

    const auto number = VarReader::toInteger (*value);
    auto* object = box.getDynamicObject();

    if (! number.has_value())
        object->removeProperty (key);
    else if (*number < minimum || *number > maximum)
        object->setProperty (key, (int) juce::jlimit<juce::int64> (minimum, maximum, *number));
}

void dropNonPositive (juce::var& box, const juce::Identifier& key)
{
    const auto* value = VarReader::find (box, key);

    if (isAbsentOrNull (value))
        return;

    const auto number = VarReader::toNumber (*value);

    if (! number.has_value() || *number <= 0.0)
        box.getDynamicObject()->removeProperty (key);
}

/** The lowest "group" a box keeps. Group 0 means something to note boxes
    (shown "All" on the pad, "Group 0!!!" in the editor's note list, and heard
    by the instrument panel whatever group it follows), to stop boxes (their
    editor's "All") and to beat boxes (the same pad label and note list); a
    loop's group is a loop lane, 1 to 8, and other kinds have none to show.
*/
int lowestGroupOf (const juce::var& box) noexcept
{
    switch (boxTypeOf (box))
    {
        case BoxType::note:
        case BoxType::beat:
        case BoxType::stop:
            return 0;

        case BoxType::empty:
        case BoxType::program:
        case BoxType::sample:
        case BoxType::loop:
        case BoxType::tempo:
        default:
            return BoxKeys::minGroup;
    }
}

void sanitiseBox (juce::var& box)
{
    if (box.getDynamicObject() == nullptr)
        return;

    clampKey (box, ids::group, lowestGroupOf (box), BoxKeys::maxGroup);
    clampKey (box, ids::color, 0, BoxKeys::maxColour);
    clampKey (box, ids::icon, 0, maxIconNumber);
    clampKey (box, ids::iconNo, 0, maxIconNumber);
    clampKey (box, ids::out, 0, BoxKeys::maxOut);
    clampKey (box, ids::no, 0, BoxKeys::maxNote);
    clampKey (box, ids::length, 1, std::numeric_limits<int>::max());

    for (const auto& key : { ids::tempoRatio, ids::stretch, ids::obpm })
        dropNonPositive (box, key);
}

/** A setting that must be a number from minimum to maximum; otherwise fallback. */
void requireWithin (juce::ValueTree& settings, const juce::Identifier& key, double minimum, double maximum,
                    const juce::var& fallback)
{
    if (! settings.hasProperty (key))
        return;

    const auto number = VarReader::toNumber (settings.getProperty (key));

    if (! number.has_value() || *number < minimum || *number > maximum)
        settings.setProperty (key, fallback, nullptr);
}

/** A setting that must be a number of at least minimum; otherwise fallback. */
void requireAtLeast (juce::ValueTree& settings, const juce::Identifier& key, double minimum, const juce::var& fallback)
{
    requireWithin (settings, key, minimum, std::numeric_limits<double>::max(), fallback);
}
} // namespace

//==============================================================================
juce::String ProjectDocument::serialise (const juce::var& data, const juce::ValueTree& settings,
                                         const std::vector<juce::Identifier>& keys)
{
    juce::ValueTree document (ids::saveData);
    document.setProperty (ids::data, juce::JSON::toString (data, false, 15), nullptr);
    document.setProperty (ids::version, documentVersion, nullptr);

    const auto copy = settings.createCopy();

    for (const auto& key : keys)
        if (copy.hasProperty (key))
            document.setProperty (key, copy.getProperty (key), nullptr);

    const auto xml = document.createXml();
    return xml != nullptr ? xml->toString (juce::XmlElement::TextFormat()) : juce::String();
}

std::optional<ProjectDocument::Parsed> ProjectDocument::parse (const juce::String& text)
{
    // The document is one element: read without recursion, DOCTYPE refused.
    std::unique_ptr<juce::XmlElement> xml;

    if (XmlInput::parseSingleElement (text, xml).failed())
        return std::nullopt;

    Parsed parsed;
    parsed.attributes = juce::ValueTree::fromXml (*xml);

    if (! parsed.attributes.isValid())
        return std::nullopt;

    if (parsed.attributes.hasProperty (ids::data))
    {
        juce::var data;

        if (JsonInput::parse (parsed.attributes.getProperty (ids::data).toString(), data).failed()
            || ! isProjectData (data))
            return std::nullopt;

        sanitiseBoxes (data);
        parsed.data = data;
        parsed.hasData = true;
    }

    return parsed;
}

bool ProjectDocument::isProjectData (const juce::var& data)
{
    const auto* pages = VarReader::find (data, ids::pages);

    if (pages == nullptr || ! pages->isArray() || pages->size() != BoxAddress::numPages)
        return false;

    for (const auto& page : *pages->getArray())
    {
        if (! page.isArray() || page.size() != BoxAddress::boxesPerPage)
            return false;

        for (const auto& box : *page.getArray())
            if (box.getDynamicObject() == nullptr)
                return false;
    }

    return true;
}

void ProjectDocument::sanitiseBoxes (juce::var& data)
{
    if (! isProjectData (data))
        return;

    for (auto& page : *data[ids::pages].getArray())
        for (auto& box : *page.getArray())
            sanitiseBox (box);
}

void ProjectDocument::sanitiseSettings (juce::ValueTree& settings)
{
    if (settings.hasProperty (ids::pageNo))
    {
        const auto page = VarReader::toInteger (settings.getProperty (ids::pageNo));
        const auto last = ProjectSettingsKeys::numPages - 1;

        if (! page.has_value())
            settings.setProperty (ids::pageNo, ProjectSettingsKeys::defaultPageNo, nullptr);
        else if (*page < 0 || *page > last)
            settings.setProperty (ids::pageNo, (int) juce::jlimit<juce::int64> (0, last, *page), nullptr);
    }

    // A tempo beyond an int is none (a cast of it would be undefined): the
    // default, which the loop player falls back to as well.
    requireWithin (settings, ids::bpm, ProjectSettingsKeys::minBpm, ProjectSettingsKeys::maxBpm, ProjectSettingsKeys::defaultBpm);
    requireAtLeast (settings, ids::timeSigNumerator, 1.0, ProjectSettingsKeys::defaultTimeSignature);
    requireAtLeast (settings, ids::timeSigDenominator, 1.0, ProjectSettingsKeys::defaultTimeSignature);
    requireAtLeast (settings, ids::minTimelineLen, 1.0, ProjectSettingsKeys::defaultMinTimelineLen);
    requireAtLeast (settings, ids::timelineStart, 0.0, 0);
    requireAtLeast (settings, ids::timelineEnd, 0.0, 0);

    // Brought into range here, not only where it is read, so that a project
    // is never saved again with a volume that silences it.
    if (settings.hasProperty (ids::sampleOverallVol))
    {
        const auto volume = ProjectSettingsKeys::readSampleOverallVol (settings);
        const auto stored = VarReader::toNumber (settings.getProperty (ids::sampleOverallVol));

        // Replaced only by a limit or the default, both whole numbers.
        if (! stored.has_value() || *stored != volume)
            settings.setProperty (ids::sampleOverallVol, juce::roundToInt (volume), nullptr);
    }
}

bool ProjectDocument::isBareFileName (const juce::String& name)
{
    return name.isNotEmpty() && ! name.containsAnyOf ("/\\") && name != "." && name != "..";
}
