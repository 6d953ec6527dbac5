#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>

namespace testSupport
{
/** One note of a test key map. */
struct KeyMapNote
{
    int no;
    const char* name;
    const char* abbr;
    int type;
};

/** A "keyMaps" setting of one map, id and name, holding notes in order. */
inline juce::var makeKeyMaps (const juce::String& id, const juce::String& name, std::initializer_list<KeyMapNote> notes)
{
    juce::Array<juce::var> data;

    for (const auto& note : notes)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("no", note.no);
        object->setProperty ("name", note.name);
        object->setProperty ("abbr", note.abbr);
        object->setProperty ("type", note.type);
        data.add (juce::var (object));
    }

    auto* map = new juce::DynamicObject();
    map->setProperty ("id", id);
    map->setProperty ("name", name);
    map->setProperty ("data", data);
    return juce::Array<juce::var> { juce::var (map) };
}
} // namespace testSupport
