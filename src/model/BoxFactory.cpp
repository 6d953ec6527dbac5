/*
 * Fills an existing box object from a template, and copies an opened box's keys back the other
 * way. Each creator goes through startBox(), which checks both vars and empties the box, and then
 * writes the keys in the order they are to be stored. Box and template must be different objects,
 * since emptying the box would otherwise wipe the template before it is read. What becomes of a
 * key the source lacks depends on the copy helper: it is stored as void, skipped, or removed from
 * the destination.
 */
#include "model/BoxFactory.h"

#include "model/BoxKeys.h"
#include "model/VarReader.h"
#include "model/BoxType.h"
#include "model/Identifiers.h"

#include <initializer_list>

namespace ids = projectIdentifiers;

namespace
{
using KeyList = std::initializer_list<std::reference_wrapper<const juce::Identifier>>;

constexpr int defaultLoopBpm = 120;

// Copies whatever the source holds, void included: that is how new boxes get
// their null keys, and saved documents depend on it.
void copyAlways (juce::DynamicObject& dest, const juce::var& source, KeyList keys)
{
    for (const juce::Identifier& key : keys)
        dest.setProperty (key, source[key].clone());
}

void copyWhenPresent (juce::DynamicObject& dest, const juce::var& source, KeyList keys)
{
    // A missing key leaves the destination alone, which is enough for a box that startBox() has
    // just emptied.
    for (const juce::Identifier& key : keys)
        if (const auto* value = VarReader::find (source, key))
            dest.setProperty (key, value->clone());
}

// Meant for a template that lives on: without the removal, an "hpf" from an earlier box would stay
// there and reach the next new box.
void copyOrRemove (juce::DynamicObject& dest, const juce::var& source, KeyList keys)
{
    for (const juce::Identifier& key : keys)
    {
        if (const auto* value = VarReader::find (source, key))
            dest.setProperty (key, value->clone());
        else
            dest.removeProperty (key);
    }
}

// Empties the box and writes its "type" first, so the type always leads.
juce::DynamicObject* startBox (const juce::var& box, const juce::var& boxTemplate, BoxType type)
{
    auto* object = box.getDynamicObject();

    // Both checks come before clear(), so a failed call does not cost the box its contents.
    if (object == nullptr || boxTemplate.getDynamicObject() == nullptr)
        return nullptr;

    object->clear();
    object->setProperty (ids::type, static_cast<int> (type));
    return object;
}
} // namespace

bool BoxFactory::createNoteBox (const juce::var& box, const juce::var& lastNote, int)
{
    auto* object = startBox (box, lastNote, BoxType::note);

    if (object == nullptr)
        return false;

    copyAlways (*object, lastNote, { ids::color, ids::preset, ids::name, ids::no, ids::group, ids::iconPresent, ids::iconNo });
    return true;
}

bool BoxFactory::createBeatBox (const juce::var& box, const juce::var& lastBeat, int boxId)
{
    auto* object = startBox (box, lastBeat, BoxType::beat);

    if (object == nullptr)
        return false;

    copyAlways (*object, lastBeat, { ids::color, ids::name, ids::group, ids::beat, ids::data });
    // Taken from the argument, so the new box does not inherit the id of the box its template came
    // from.
    object->setProperty (ids::id, boxId);
    return true;
}

bool BoxFactory::createSampleBox (const juce::var& box, const juce::var& lastSample, int boxId)
{
    auto* object = startBox (box, lastSample, BoxType::sample);

    if (object == nullptr)
        return false;

    copyAlways (*object, lastSample, { ids::color, ids::out, ids::filePath, ids::name, ids::icon, ids::vol, ids::pan,
                                       ids::group, ids::off });
    object->setProperty (ids::id, boxId);
    copyWhenPresent (*object, lastSample, { ids::choke, ids::hpf, ids::lpf, ids::tempoRatio, ids::transpose, ids::stretch });
    return true;
}

bool BoxFactory::createLoopBox (const juce::var& box, const juce::var& lastLoop, int boxId)
{
    auto* object = startBox (box, lastLoop, BoxType::loop);

    if (object == nullptr)
        return false;

    copyAlways (*object, lastLoop, { ids::color, ids::out, ids::filePath, ids::name, ids::icon, ids::vol, ids::pan,
                                     ids::group, ids::loop, ids::length, ids::enableVel });

    const auto templateBpm = BoxKeys::getBpm (lastLoop);
    const auto bpm = templateBpm > 0 ? templateBpm : defaultLoopBpm;
    const auto templateObpm = BoxKeys::getObpm (lastLoop);

    // A template without a positive tempo gives 120 for both keys. One with only "bpm" 96 gives 96
    // for both, and one with only "obpm" 100 gives a "bpm" of 120 and an "obpm" of 100.
    object->setProperty (ids::bpm, bpm);
    object->setProperty (ids::obpm, templateObpm > 0 ? templateObpm : bpm);
    object->setProperty (ids::id, boxId);
    copyWhenPresent (*object, lastLoop, { ids::hpf, ids::lpf, ids::tempoRatio, ids::transpose });
    return true;
}

bool BoxFactory::copyOpenedBoxIntoTemplate (const juce::var& box, const juce::var& boxTemplate)
{
    auto* dest = boxTemplate.getDynamicObject();

    if (dest == nullptr || box.getDynamicObject() == nullptr)
        return false;

    // The template is not emptied first, so keys outside these lists keep their values, such as
    // "type" and, for notes and samples, "group".
    switch (boxTypeOf (box))
    {
        case BoxType::note:
            copyAlways (*dest, box, { ids::name, ids::iconPresent, ids::iconNo, ids::no });
            return true;

        case BoxType::sample:
            copyAlways (*dest, box, { ids::name, ids::pan, ids::vol, ids::filePath, ids::icon, ids::color, ids::out,
                                      ids::enableVel, ids::off, ids::choke });
            copyOrRemove (*dest, box, { ids::hpf, ids::lpf, ids::tempoRatio, ids::transpose });
            return true;

        case BoxType::loop:
            copyAlways (*dest, box, { ids::name, ids::pan, ids::vol, ids::filePath, ids::icon, ids::color, ids::out,
                                      ids::loop, ids::length, ids::group, ids::bpm, ids::obpm, ids::instrument, ids::key });
            copyOrRemove (*dest, box, { ids::hpf, ids::lpf, ids::tempoRatio, ids::transpose });
            return true;

        // With no default label, a compiler that warns about unhandled enumerators can point to
        // this switch when a kind is added.
        case BoxType::empty:
        case BoxType::beat:
        case BoxType::stop:
        case BoxType::program:
        case BoxType::tempo:
            break;
    }

    return false;
}

juce::var BoxFactory::copyBeatBoxAsTemplate (const juce::var& beatBox)
{
    // clone() also copies nested lists and objects, so later edits to the beat box do not reach
    // the template. The kind of the box is not checked here.
    return beatBox.clone();
}
