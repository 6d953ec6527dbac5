/*
 * Packs values into small objects or the settings tree and reads them back, checking the kind of
 * each value before converting it. Writers and readers meet only through the shared keys in
 * projectIdentifiers, so both sides must keep using the same key for a value.
 */
#include "model/EventPayloads.h"

#include "model/Identifiers.h"

namespace
{
namespace ids = projectIdentifiers;

juce::String readText (const juce::DynamicObject& object, const juce::Identifier& key)
{
    const auto& value = object.getProperty (key);

    // Objects and arrays have no meaningful text form for a spinner line.
    if (value.isString() || value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
        return value.toString();

    return {};
}
} // namespace

juce::var EventPayloads::makeSpinnerPayload (const juce::String& title, const juce::String& message)
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty (ids::title, title);
    object->setProperty (ids::message, message);
    // The var takes a reference to the ref-counted object, so the unique_ptr has to give up
    // ownership here.
    return juce::var (object.release());
}

EventPayloads::SpinnerText EventPayloads::readSpinnerPayload (const juce::var& payload)
{
    const auto* object = payload.getDynamicObject();

    if (object == nullptr)
        return {};

    return { readText (*object, ids::title), readText (*object, ids::message) };
}

juce::var EventPayloads::makeGridCommandPayload (int code)
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty (ids::msg, code);
    return juce::var (object.release());
}

int EventPayloads::readGridCommand (const juce::var& payload)
{
    const auto* object = payload.getDynamicObject();

    if (object == nullptr)
        return 0;

    const auto& code = object->getProperty (ids::msg);

    if (code.isObject() || code.isArray())
        return 0;

    // Text converts as well, so "10" gives 10. A missing key reads as a void var and gives 0.
    return static_cast<int> (code);
}

bool EventPayloads::isHandledGridCommand (int code) noexcept
{
    return (code >= 1 && code <= 7) || code == 10 || code == 11;
}

void EventPayloads::writeTargetTempo (juce::ValueTree& settings, int bpm)
{
    settings.setProperty (ids::tmp, bpm, nullptr);
}

std::optional<int> EventPayloads::readTargetTempo (const juce::ValueTree& settings)
{
    const auto& value = settings.getProperty (ids::tmp);

    if (value.isVoid() || value.isObject() || value.isArray())
        return std::nullopt;

    const auto bpm = static_cast<int> (value);

    // Text without a leading number converts to 0, so it is rejected here together with zero and
    // negative values.
    if (bpm <= 0)
        return std::nullopt;

    return bpm;
}
