/*
 * Reads and writes boxes directly in the project data, and converts file paths between absolute
 * and stored form. getBoxVar turns a number into the box object, and nextBoxNumber and the
 * numbered writeSampleToBox go through it, so an unusable number or project ends at a detached
 * empty box. Writing limits the file's values first, then either overwrites the box's keys or
 * fills in the missing ones, and passes the path through toStoredPath in both cases. The path and
 * length methods read the settings anew on each call, so a changed setting counts from the next
 * call on.
 */
#include "engine/samples/BoxTools.h"

#include "model/BoxAddress.h"
#include "model/BoxKeys.h"
#include "model/BoxType.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/JsonInput.h"
#include "model/ProjectSettingsKeys.h"
#include "model/StoredPath.h"
#include "model/VarReader.h"

#include <cmath>
#include <limits>

namespace ids = projectIdentifiers;

namespace
{
// Stands in for a missing type, so that nextBoxNumber passes over such a box; it only has to
// differ from the empty type.
constexpr int occupiedType = 100;
constexpr int defaultVol = 100;

/** True when "pages" holds 8 arrays of 64 entries each, the only shape in which box numbers mean anything. */
bool hasGridShape (const juce::var& document) noexcept
{
    const auto* pagesVar = VarReader::find (document, ids::pages);
    const auto* pages = pagesVar != nullptr ? pagesVar->getArray() : nullptr;

    if (pages == nullptr || pages->size() != BoxAddress::numPages)
        return false;

    // Only the sizes of the pages are checked; an entry in them may still be something other than
    // an object.
    for (const auto& page : *pages)
        if (const auto* boxes = page.getArray(); boxes == nullptr || boxes->size() != BoxAddress::boxesPerPage)
            return false;

    return true;
}

int inRangeOr (int value, int minimum, int maximum, int fallback) noexcept
{
    // A value out of range becomes the fallback, not the nearest limit: with groups 1 to 8, group
    // 9 gives the default group and not 8.
    return value >= minimum && value <= maximum ? value : fallback;
}

int atLeastOneOr (int value, int fallback) noexcept
{
    return value >= 1 ? value : fallback;
}

/** Every file key a box gets, already limited to the values a box may hold. */
struct BoxValues
{
    explicit BoxValues (const SampleFile& file)
    {
        // A fresh record supplies the fallbacks, so the defaults are kept in SampleFile alone.
        const SampleFile defaults;
        color = inRangeOr (file.color, 0, BoxKeys::maxColour, defaults.color);
        icon = inRangeOr (file.icon, 0, BoxKeys::maxIcon, defaults.icon);
        group = inRangeOr (file.group, BoxKeys::minGroup, BoxKeys::maxGroup, defaults.group);
        length = atLeastOneOr (file.length, defaults.length);
        obpm = atLeastOneOr (file.obpm, defaults.obpm);
        bpm = atLeastOneOr (file.bpm, defaults.bpm);
    }

    int color, icon, group, length, obpm, bpm;
};
} // namespace

BoxTools::BoxTools (Context& contextToUse)
    : context (&contextToUse)
{
}

// The grid shape is checked on each call, before a number is used as a position. Box 513 leads to
// 1, 1024 to 512 and 1025 to 1 again.
juce::var& BoxTools::getBoxVar (int boxNumber)
{
    // Copy slots lead to their box; the Context gives the detached empty box
    // for every id below 1, so an unusable number or project asks for id 0.
    if (boxNumber > BoxAddress::maxBoxId)
        boxNumber = (boxNumber - 1) % BoxAddress::maxBoxId + 1;

    if (boxNumber < 1 || ! hasGridShape (context->projectData))
        boxNumber = 0;

    return context->getBoxData (boxNumber);
}

int BoxTools::nextBoxNumber (int boxNumber)
{
    if (boxNumber < 1 || boxNumber >= BoxAddress::maxBoxId)
        return 0;

    // The search does not wrap round to the first box. In a project without a usable grid each
    // number leads to the detached box, which has no type and so counts as occupied, and the
    // result is 0.
    for (int next = boxNumber + 1; next <= BoxAddress::maxBoxId; ++next)
    {
        // The full int range is allowed, so that no stored number is taken for out of range and
        // replaced by the fallback.
        const auto type = VarReader::readInt (getBoxVar (next), ids::type, occupiedType,
                                              std::numeric_limits<int>::min(), std::numeric_limits<int>::max());

        if (type == static_cast<int> (BoxType::empty))
            return next;
    }

    return 0;
}

bool BoxTools::isLengthInBars (int bars, double bpm, double duration) const
{
    // Negative bars and tempo would cancel out into a match.
    if (bars <= 0 || ! (bpm > 0.0))
        return false;

    const auto numerator = ProjectSettingsKeys::readTimeSigNumerator (context->settings);
    // Widened before multiplying, since a large bar count times the numerator could overflow an
    // int.
    const auto beats = static_cast<double> (static_cast<juce::int64> (bars) * numerator);
    // 4 bars of 4 beats at bpm 120 are 16 * 0.5 = 8 seconds. A duration of 8.0005 is off by
    // 0.0000625 and passes; 8.001 is off by 0.000125 and fails.
    const auto expected = beats * (60.0 / bpm);

    // A NaN quotient fails the comparison.
    return std::abs (1.0 - duration / expected) < 0.0001;
}

juce::String BoxTools::getDocumentsFolder() const
{
    // The presence of the setting decides, not its content: an empty one is returned as empty, and
    // toAbsolutePath then leaves paths alone.
    if (const auto* value = VarReader::find (context->settings, ids::docFolder))
        return VarReader::readText (*value, {});

    return ProjectSettingsKeys::documentsFolderPath();
}

juce::String BoxTools::toAbsolutePath (const juce::String& path) const
{
    if (path.isEmpty() || StoredPath::isAbsolute (path)
        || ! VarReader::readBool (context->settings, ids::relativePaths, false))
        return path;

    const auto folder = getDocumentsFolder();

    if (folder.isEmpty())
        return path;

    const auto file = StoredPath::resolve (path, folder);
    return file != juce::File() ? file.getFullPathName() : path;
}

juce::String BoxTools::toStoredPath (const juce::String& path) const
{
    if (! VarReader::readBool (context->settings, ids::relativePaths, false))
        return path;

    // Going through the absolute form first lets the argument be absolute or already stored, so a
    // stored path can be passed in again.
    const auto absolute = toAbsolutePath (path);
    const auto folder = StoredPath::resolveFolder (getDocumentsFolder());

    if (! StoredPath::isAbsolute (absolute) || folder == juce::File())
        return absolute;

    // With the folder "/docs/music", the file "/docs/loops/a.wav" becomes "../loops/a.wav". An
    // empty result means no relative form exists, and the absolute path is kept.
    const auto relative = StoredPath::makeRelative (StoredPath::resolve (absolute, {}), folder);
    return relative.isNotEmpty() ? relative : absolute;
}

juce::var BoxTools::parseMetadataJson (const juce::String& text)
{
    // Tested before parsing because a JSON array or number would parse as well, but has no fields
    // to read.
    if (! text.trimStart().startsWithChar ('{'))
        return {};

    juce::var parsed;

    if (JsonInput::parse (text, parsed).failed())
        return {};

    return parsed;
}

void BoxTools::writeSampleToBox (int boxNumber, const SampleFile& file, int boxType, bool keepExisting)
{
    writeSampleToBox (getBoxVar (boxNumber), file, boxType, keepExisting);
}

void BoxTools::writeSampleToBox (const juce::var& box, const SampleFile& file, int boxType, bool keepExisting)
{
    auto* object = box.getDynamicObject();

    if (object == nullptr)
        return;

    const BoxValues values (file);
    const auto isLoop = boxType == static_cast<int> (BoxType::loop);

    // A box without a failure has no error key at all, rather than one set to false.
    if (file.hasError)
        object->setProperty (ids::error, true);
    else
        object->removeProperty (ids::error);

    // The type and id are written even with keepExisting, so a box that keeps its look still takes
    // on the new kind and the id of the record.
    object->setProperty (ids::type, boxType);
    object->setProperty (ids::id, file.id);

    if (! keepExisting)
    {
        object->setProperty (ids::name, file.name);
        object->setProperty (ids::color, values.color);
        object->setProperty (ids::icon, values.icon);
        object->setProperty (ids::filePath, toStoredPath (file.filePath));
        object->setProperty (ids::vol, defaultVol);
        object->setProperty (ids::pan, 0);
        object->setProperty (ids::out, 0);
        object->setProperty (ids::instrument, file.instrument);

        if (file.key != 0)
            object->setProperty (ids::key, file.key);

        if (isLoop)
        {
            object->setProperty (ids::length, values.length);
            object->setProperty (ids::loop, file.loop);
            object->setProperty (ids::group, values.group);
            object->setProperty (ids::obpm, values.obpm);
            object->setProperty (ids::bpm, values.bpm);
        }

        return;
    }

    // The box's own path goes before the file's unless it is missing or empty. Storing it again
    // brings it into the form the relativePaths setting asks for now.
    auto path = VarReader::hasProperty (box, ids::filePath) ? VarReader::readText (box, ids::filePath, {})
                                                            : file.filePath;

    if (path.isEmpty())
        path = file.filePath;

    object->setProperty (ids::filePath, toStoredPath (path));

    const auto setIfMissing = [&box, object] (const juce::Identifier& key, const juce::var& value)
    {
        // Presence alone counts, so a volume of 0 or an empty name already in the box is kept.
        if (! VarReader::hasProperty (box, key))
            object->setProperty (key, value);
    };

    // Missing keys are appended in the order of these calls, so moving a line changes the saved
    // project. Here out comes before vol and pan, unlike in the overwriting branch.
    setIfMissing (ids::name, file.name);
    setIfMissing (ids::color, values.color);
    setIfMissing (ids::icon, values.icon);
    setIfMissing (ids::out, 0);
    setIfMissing (ids::vol, defaultVol);
    setIfMissing (ids::pan, 0);
    setIfMissing (ids::instrument, file.instrument);

    if (file.key != 0)
        setIfMissing (ids::key, file.key);

    if (isLoop)
    {
        setIfMissing (ids::length, values.length);
        setIfMissing (ids::loop, file.loop);
        setIfMissing (ids::group, values.group);
        setIfMissing (ids::obpm, values.obpm);
        setIfMissing (ids::bpm, values.bpm);
    }
}
