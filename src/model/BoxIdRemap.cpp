/*
 * Replaces old box numbers with new ones in a project's choke lists and timeline, and counts the
 * replacements. Both walks start at the project data and let replacementFor() decide about each
 * value. A value is looked up once, against the old numbers only, so a swap of 3 to 5 and 5 to 3
 * turns [3, 5] into [5, 3]. For the same reason the pairs of one renumbering must be applied only
 * once: a second run would swap the numbers back.
 */
#include "model/BoxIdRemap.h"

#include "model/BoxAddress.h"
#include "model/BoxKeys.h"
#include "model/Identifiers.h"
#include "model/VarReader.h"

#include <optional>

namespace boxIdRemap
{
namespace
{
namespace ids = projectIdentifiers;

/** The new number for a stored value, when a pair's old number matches it. */
std::optional<int> replacementFor (const juce::var& value, const BoxIdRemap::IdPairs& pairs) noexcept
{
    // Bools are turned away before the conversion, where true could otherwise pass as box number
    // 1.
    if (value.isBool() || value.isObject() || value.isArray() || value.isVoid() || value.isUndefined())
        return std::nullopt;

    int number = 0;

    if (! VarReader::toInt (value, number) || number < 1)
        return std::nullopt;

    for (const auto& pair : pairs)
        if (pair.oldId >= 1 && pair.oldId == number)
            return pair.newId;

    return std::nullopt;
}

bool isOldNumber (int boxId, const BoxIdRemap::IdPairs& pairs) noexcept
{
    for (const auto& pair : pairs)
        if (pair.oldId >= 1 && pair.oldId == boxId)
            return true;

    return false;
}

// juce::var shares its list: writes through the pointer reach the document.
juce::Array<juce::var>* listUnder (const juce::var& object, const juce::Identifier& key) noexcept
{
    const auto* value = VarReader::find (object, key);
    return value != nullptr ? value->getArray() : nullptr;
}

int remapChokeOfBox (const juce::var& box, int boxId, const BoxIdRemap::IdPairs& pairs)
{
    if (! box.isObject() || ! isAudioBoxType (BoxKeys::getType (box)) || isOldNumber (boxId, pairs))
        return 0;

    const auto* choke = listUnder (box, ids::choke);

    if (choke == nullptr)
        return 0;

    // The replacements go into a copy, which the box receives only when something matched, so
    // another var sharing the old list does not change. remapBar() differs here: it writes
    // straight into the shared list.
    juce::Array<juce::var> rewritten (*choke);
    auto replaced = 0;

    for (auto& entry : rewritten)
    {
        if (const auto newId = replacementFor (entry, pairs))
        {
            entry = *newId;
            ++replaced;
        }
    }

    if (replaced > 0)
        box.getDynamicObject()->setProperty (ids::choke, rewritten);

    return replaced;
}

int remapBar (const juce::var& bar, const BoxIdRemap::IdPairs& pairs)
{
    auto replaced = 0;

    if (auto* loopLanes = listUnder (bar, ids::l))
    {
        for (auto& value : *loopLanes)
        {
            if (const auto newId = replacementFor (value, pairs))
            {
                value = *newId;
                ++replaced;
            }
        }
    }

    if (const auto* sampleLanes = listUnder (bar, ids::s))
    {
        for (const auto& lane : *sampleLanes)
        {
            const auto* current = VarReader::find (lane, ids::i);

            if (current == nullptr)
                continue;

            // current points to the value inside the lane, so the new number is worked out before
            // setProperty() replaces that value.
            if (const auto newId = replacementFor (*current, pairs))
            {
                lane.getDynamicObject()->setProperty (ids::i, *newId);
                ++replaced;
            }
        }
    }

    return replaced;
}
} // namespace
} // namespace boxIdRemap

//==============================================================================
int BoxIdRemap::remapChokeIds (const juce::var& projectData, const IdPairs& pairs)
{
    const auto* pages = boxIdRemap::listUnder (projectData, projectIdentifiers::pages);

    if (pages == nullptr || pairs.empty())
        return 0;

    auto replaced = 0;

    // The smaller of the two counts ends the loop, so a short list is walked to its end and
    // surplus pages are ignored.
    for (int page = 0; page < juce::jmin (BoxAddress::numPages, pages->size()); ++page)
    {
        const auto* boxes = pages->getReference (page).getArray();

        if (boxes == nullptr)
            continue;

        // The box number is derived from the position on the grid, not from a stored "id".
        for (int pad = 0; pad < juce::jmin (BoxAddress::boxesPerPage, boxes->size()); ++pad)
            replaced += boxIdRemap::remapChokeOfBox (boxes->getReference (pad), BoxAddress::boxIdOf (page, pad), pairs);
    }

    return replaced;
}

int BoxIdRemap::remapChokeIds (Context& context, const IdPairs& pairs)
{
    return remapChokeIds (context.projectData, pairs);
}

int BoxIdRemap::remapTimelineIds (const juce::var& projectData, const IdPairs& pairs)
{
    const auto* bars = boxIdRemap::listUnder (projectData, projectIdentifiers::timeline);

    if (bars == nullptr || pairs.empty())
        return 0;

    auto replaced = 0;

    // Every bar is visited, with no upper limit like the one for pages. The const var does not
    // prevent the writes, since it only refers to the shared data.
    for (const auto& bar : *bars)
        replaced += boxIdRemap::remapBar (bar, pairs);

    return replaced;
}

int BoxIdRemap::remapTimelineIds (Context& context, const IdPairs& pairs)
{
    return remapTimelineIds (context.projectData, pairs);
}
