#include "KeyCodes.h"

namespace
{
// The order of the roots fixes their codes (root index + 1), so it must not change.
constexpr std::array<const char*, KeyCodes::numRoots> rootNames {
    "C", "C#", "Db", "D", "D#", "Eb", "E", "F", "F#", "Gb", "G", "G#", "Ab", "A", "A#", "Bb", "B"
};

struct ChordFamily
{
    int firstCode;
    const char* suffix;
};

constexpr std::array<ChordFamily, 4> families { { { 1, "" }, { 21, "m" }, { 41, "7" }, { 61, "m7" } } };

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

    if (const auto* family = familyOf (code))
        return juce::String (rootNames[(size_t) (code - family->firstCode)]) + family->suffix;

    return {};
}

const std::array<int, KeyCodes::numKeys + 1>& KeyCodes::getSelectorOrder() noexcept
{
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
