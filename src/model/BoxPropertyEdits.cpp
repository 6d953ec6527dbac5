/*
 * Applies one property change to both the edited box and its template, so that the next new box
 * starts with the same setting. A key change also works out what the box's name should become, but
 * only hands that name back; storing it is left to the caller.
 */
#include "model/BoxPropertyEdits.h"

#include "model/BoxKeys.h"
#include "model/Identifiers.h"
#include "model/KeyCodes.h"

namespace boxPropertyEdits
{
namespace
{
juce::String spaced (const juce::String& keyName)
{
    return " " + keyName + " ";
}
} // namespace
} // namespace boxPropertyEdits

juce::String BoxPropertyEdits::cutName (const juce::String& text)
{
    return text.substring (0, maxNameLength);
}

void BoxPropertyEdits::write (const juce::var& box, const juce::var& templ, const juce::Identifier& key, const juce::var& value)
{
    // The list holds pointers, so the vars are not copied, and a side without an object is skipped
    // without stopping the other.
    for (const auto* target : { &box, &templ })
        if (auto* object = target->getDynamicObject())
            object->setProperty (key, value);
}

void BoxPropertyEdits::remove (const juce::var& box, const juce::var& templ, const juce::Identifier& key)
{
    for (const auto* target : { &box, &templ })
        if (auto* object = target->getDynamicObject(); object != nullptr && object->hasProperty (key))
            object->removeProperty (key);
}

std::optional<juce::String> BoxPropertyEdits::changeKey (const juce::var& box, const juce::var& templ, int newKeyId)
{
    using boxPropertyEdits::spaced;

    const auto newKey = KeyCodes::isValidKeyCode (newKeyId) ? newKeyId : KeyCodes::noKey;
    // Must be read before the write or removal below, which replaces the old key in the box.
    const auto oldKey = BoxKeys::getKey (box);

    if (newKey == KeyCodes::noKey)
        remove (box, templ, projectIdentifiers::key);
    else
        write (box, templ, projectIdentifiers::key, newKey);

    if (oldKey == KeyCodes::noKey || newKey == oldKey)
        return std::nullopt;

    // Only a key standing between two spaces is the key: "Bass Am" keeps its name.
    const auto oldText = spaced (KeyCodes::getName (oldKey));
    const auto name = BoxKeys::getName (box);

    if (! name.contains (oldText))
        return std::nullopt;

    // One space takes the place of the key and both its blanks, so the words around it stay apart.
    // If the key stood at the end, as in "Bass Am ", the leftover blank is trimmed and "Bass"
    // remains.
    const auto newText = newKey == KeyCodes::noKey ? juce::String (" ") : spaced (KeyCodes::getName (newKey));
    return cutName (name.replace (oldText, newText).trimEnd());
}
