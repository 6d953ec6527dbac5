/*
 * Turns a file name into a new C++ identifier: characters are filtered, a leading digit is
 * guarded, then numbers are tried.
 */
#include "resources/ResourceIdentifiers.h"

juce::String ResourceIdentifiers::fromFileName (const juce::String& fileName, juce::StringArray& taken)
{
    juce::String base;

    for (auto p = fileName.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')
            base << juce::String::charToString (c);
        else if (c == ' ' || c == '.')
            base << "_";
    }

    if (base.isEmpty() || (base[0] >= '0' && base[0] <= '9'))
        base = "_" + base;

    auto identifier = base;

    // The number goes onto base, not onto the last try: "a_wav" is followed by "a_wav2", then
    // "a_wav3".
    for (int suffix = 2; taken.contains (identifier); ++suffix)
        identifier = base + juce::String (suffix);

    taken.add (identifier);
    return identifier;
}
