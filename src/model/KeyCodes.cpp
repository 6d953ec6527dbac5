/*
 * Translates between key codes and key names. A code is split into a chord family, found by its
 * range, and a root, which is its distance from the family's first code; validation, naming and
 * the selector list all rest on the families table. parseKeyCode goes the other way through
 * keyRoots alone, so it yields only major and minor codes.
 */
#include "model/KeyCodes.h"

// The order of the roots fixes their codes (root index + 1), so it must not change.
const std::array<KeyCodes::KeyRoot, KeyCodes::numRoots> KeyCodes::keyRoots { {
    { "C", 1, 21 }, { "C#", 2, 22 }, { "Db", 3, 23 }, { "D", 4, 24 }, { "D#", 5, 25 }, { "Eb", 6, 26 },
    { "E", 7, 27 }, { "F", 8, 28 }, { "F#", 9, 29 }, { "Gb", 10, 30 }, { "G", 11, 31 }, { "G#", 12, 32 },
    { "Ab", 13, 33 }, { "A", 14, 34 }, { "A#", 15, 35 }, { "Bb", 16, 36 }, { "B", 17, 37 },
} };

namespace
{
struct ChordFamily
{
    int firstCode;
    const char* suffix;
};

constexpr std::array<ChordFamily, 4> families { { { 1, "" }, { 21, "m" }, { 41, "7" }, { 61, "m7" } } };

// The upper bound is exclusive: 37 belongs to the family starting at 21, while 38 is 21 + 17 and
// belongs to none.
const ChordFamily* familyOf (int code) noexcept
{
    for (const auto& family : families)
        if (code >= family.firstCode && code < family.firstCode + KeyCodes::numRoots)
            return &family;

    return nullptr;
}
} // namespace

bool KeyCodes::isValidKeyCode (int code) noexcept
{
    return code == noKey || familyOf (code) != nullptr;
}

juce::String KeyCodes::getName (int code)
{
    if (code == noKey)
        return "-";

    // Code 76 lies in the family starting at 61, so index 15 gives "Bb" and the name is "Bbm7".
    if (const auto* family = familyOf (code))
        return juce::String (keyRoots[(size_t) (code - family->firstCode)].name) + family->suffix;

    return {};
}

const std::array<int, KeyCodes::numKeys + 1>& KeyCodes::getSelectorOrder() noexcept
{
    // Built on the first call; C++ makes this initialisation of a local static thread-safe.
    static const auto order = []
    {
        std::array<int, numKeys + 1> codes {};
        size_t index = 0;
        codes[index++] = noKey;

        for (const auto& family : families)
            for (int root = 0; root < numRoots; ++root)
                codes[index++] = family.firstCode + root;

        return codes;
    }();

    return order;
}

int KeyCodes::parseKeyCode (const juce::String& text)
{
    if (text.isEmpty())
        return noKey;

    const auto trimmed = text.trim();
    const auto lower = trimmed.toLowerCase();
    const auto isMinor = lower.contains ("min") || lower.endsWithChar ('m');

    // Reading index 1 of a one-character text gives its terminator, never past it.
    const auto second = trimmed.isNotEmpty() ? trimmed[1] : 0;
    // "Bbm" gives the root "Bb" and, being minor, 36. "E#" also gives a two-character root, but no
    // table entry matches it, so the result is 0.
    const auto root = trimmed.substring (0, second == '#' || second == 'b' ? 2 : 1);

    if (root.isEmpty())
        return noKey;

    for (const auto& entry : keyRoots)
        if (root == entry.name)
            return isMinor ? entry.minorCode : entry.majorCode;

    return noKey;
}
