#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace testSupport
{
/** Parses a JSON text written in a test. */
inline juce::var parseJson (const char* json)
{
    return juce::JSON::parse (juce::String (juce::CharPointer_UTF8 (json)));
}

/** One-line JSON keeps key order and value kinds, so equal texts mean equal trees. */
inline std::string toJson (const juce::var& value)
{
    return juce::JSON::toString (value, true).toStdString();
}
} // namespace testSupport
