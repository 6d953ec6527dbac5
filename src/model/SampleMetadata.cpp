#include "model/SampleMetadata.h"

#include "model/BoxKeys.h"
#include "model/VarReader.h"
#include "model/Identifiers.h"
#include "model/JsonInput.h"
#include "model/InstrumentCodes.h"
#include "model/KeyCodes.h"

namespace ids = projectIdentifiers;

namespace
{
const char* const sampleTypeText = "sample";
const char* const loopTypeText = "loop";

constexpr int defaultColor = 1;
constexpr int defaultGroup = 1;
constexpr int defaultObpm = 120;

// A present value inside the range; nothing for a missing or invalid one.
std::optional<int> readRanged (const juce::var& object, const juce::Identifier& key, int minValue, int maxValue)
{
    if (const auto* value = VarReader::find (object, key))
        if (const auto number = VarReader::toInteger (*value); number.has_value() && *number >= minValue && *number <= maxValue)
            return (int) *number;

    return std::nullopt;
}
} // namespace

void SampleMetadata::Fields::applyTo (FileValues& values) const
{
    if (name)       values.name = *name;
    if (icon)       values.icon = *icon;
    if (color)      values.color = *color;
    if (instrument) values.instrument = *instrument;
    if (key)        values.key = *key;
    if (group)      values.group = *group;
    if (length)     values.length = *length;
    if (loop)       values.loop = *loop;

    if (obpm)
    {
        values.fileTempo = *obpm;
        values.playTempo = *obpm;
    }
}

juce::var SampleMetadata::createObject (const juce::var& box)
{
    const auto type = boxTypeOf (box);

    if (type != BoxType::sample && type != BoxType::loop)
        return {};

    auto* object = new juce::DynamicObject();
    juce::var result (object);

    object->setProperty (ids::name, BoxKeys::getName (box));
    object->setProperty (ids::icon, BoxKeys::getIcon (box));
    object->setProperty (ids::color, readRanged (box, ids::color, 0, BoxKeys::maxColour).value_or (defaultColor));

    if (type == BoxType::loop)
    {
        object->setProperty (ids::group, readRanged (box, ids::group, BoxKeys::minGroup, BoxKeys::maxGroup).value_or (defaultGroup));
        object->setProperty (ids::length, BoxKeys::getLength (box));

        const auto obpm = BoxKeys::getObpm (box);
        object->setProperty (ids::obpm, obpm > 0 ? obpm : defaultObpm);
        object->setProperty (ids::loop, BoxKeys::getLoop (box));
    }

    object->setProperty (ids::instrument, BoxKeys::getInstrument (box));
    object->setProperty (ids::key, BoxKeys::getKey (box));
    object->setProperty (ids::type, type == BoxType::loop ? loopTypeText : sampleTypeText);
    return result;
}

juce::String SampleMetadata::toJson (const juce::var& box)
{
    const auto object = createObject (box);
    return object.isObject() ? juce::JSON::toString (object, true) : juce::String();
}

SampleMetadata::Fields SampleMetadata::read (const juce::var& metadata)
{
    Fields fields;

    if (metadata.getDynamicObject() == nullptr)
        return fields;

    if (auto name = BoxKeys::getName (metadata); name.isNotEmpty())
        fields.name = std::move (name);

    fields.icon = readRanged (metadata, ids::icon, 0, BoxKeys::maxIcon);
    fields.color = readRanged (metadata, ids::color, 0, BoxKeys::maxColour);
    fields.group = readRanged (metadata, ids::group, BoxKeys::minGroup, BoxKeys::maxGroup);
    fields.length = readRanged (metadata, ids::length, 1, std::numeric_limits<int>::max());
    fields.obpm = readRanged (metadata, ids::obpm, 1, std::numeric_limits<int>::max());

    if (const auto* loop = VarReader::find (metadata, ids::loop))
        fields.loop = VarReader::toFlag (*loop);

    if (const auto instrument = readRanged (metadata, ids::instrument, 0, std::numeric_limits<int>::max());
        instrument.has_value() && InstrumentCodes::isValidCode (*instrument))
        fields.instrument = instrument;

    if (const auto key = readRanged (metadata, ids::key, 0, std::numeric_limits<int>::max());
        key.has_value() && KeyCodes::isValidKeyCode (*key))
        fields.key = key;

    if (const auto* type = VarReader::find (metadata, ids::type))
    {
        if (type->toString() == sampleTypeText)
            fields.type = BoxType::sample;
        else if (type->toString() == loopTypeText)
            fields.type = BoxType::loop;
    }

    return fields;
}

SampleMetadata::Fields SampleMetadata::parse (const juce::String& json)
{
    juce::var parsed;

    if (JsonInput::parse (json, parsed).failed())
        return {};

    return read (parsed);
}
