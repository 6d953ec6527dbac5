/*
 * Turns loosely typed stored values into ints, doubles, flags and text. The readers that take a
 * key work in two steps: find looks the key up in an object or a tree and yields a pointer or
 * nullptr, then a helper of the anonymous namespace turns that pointer into the result or the
 * absent value. Those helpers call the public conversions, so object and tree lookups follow the
 * same rules. No state is kept, but a pointer from find refers to the owner's own storage and must
 * not outlive a change to that property.
 */
#include "model/VarReader.h"

#include "model/NumberText.h"

#include <cmath>
#include <limits>

namespace
{
// Case-insensitive match of a whole word, allowing white space after it; the
// caller has already skipped leading white space.
bool isWord (juce::String::CharPointerType text, const char* word) noexcept
{
    // Only the text's side is lowered, so word must be in lower case. A text shorter than word
    // stops the loop at its terminating zero, which equals no letter.
    for (; *word != 0; ++word, ++text)
        if (juce::CharacterFunctions::toLowerCase (*text) != (juce::juce_wchar) *word)
            return false;

    // "yes  " passes here, while "yesterday" has "terday" left over and fails.
    return text.findEndOfWhitespace().isEmpty();
}

// Whether text begins with word, written in lower case, in any case.
bool startsWithWord (const char* text, const char* word) noexcept
{
    // Setting bit 0x20 turns an ASCII capital into its small letter: 'N' (0x4e) becomes 'n'
    // (0x6e). The terminating zero becomes a blank, which matches no letter, so a short text ends
    // the loop in time.
    for (; *word != 0; ++word, ++text)
        if ((*text | 0x20) != *word)
            return false;

    return true;
}

// The leading number as juce::String::getDoubleValue reads it: blanks, a sign,
// then a decimal ("nan" and "inf" too, which give nothing here); 0 when no
// number begins. Nothing for a value beyond the range of a double. Read here
// because JUCE accumulates the exponent's digits in an int that overflows
// (undefined behaviour) on a long run; whole numbers go through atoll, which
// saturates, and need no such care.
std::optional<double> numberOfText (const juce::String& text) noexcept
{
    // p points into the bytes of text itself, and the sign is kept as a flag because p moves past
    // it.
    const char* p = text.getCharPointer().findEndOfWhitespace().getAddress();
    const bool negative = *p == '-';

    if (*p == '-' || *p == '+')
        ++p;

    // Tested ahead of the search for digits, so that these words give nothing instead of the 0 of
    // a text without a number.
    if (startsWithWord (p, "nan") || startsWithWord (p, "inf"))
        return std::nullopt;

    const char* end = NumberText::findEndOfDecimal (p);

    if (end == p)
        return 0.0;

    return NumberText::toDouble (p, end, negative);
}

// The readers below take the value found, or nullptr for a missing key, so
// that object and tree lookups share one implementation.
int intInRange (const juce::var* value, int absent, int minimum, int maximum) noexcept
{
    // The range is checked on the 64-bit value before the cast: 4294967297 cast first would become
    // 1 and could pass.
    if (value != nullptr)
        if (const auto number = VarReader::toInteger (*value); number.has_value() && *number >= minimum && *number <= maximum)
            return (int) *number;

    // The absent value is returned as given, without a check against the range.
    return absent;
}

int limitedInt (const juce::var* value, int absent, int minimum, int maximum) noexcept
{
    // With a range of 0 to 127, a stored 300 gives 127 here, where intInRange gives absent. A
    // double of 1e19 has no integer form, so it gives absent and not the maximum.
    if (value != nullptr)
        if (const auto number = VarReader::toInteger (*value))
            return (int) juce::jlimit<juce::int64> (minimum, maximum, *number);

    return absent;
}

std::optional<double> numberOf (const juce::var* value) noexcept
{
    if (value != nullptr)
        return VarReader::toNumber (*value);

    return std::nullopt;
}

// A stored text "no" gives false even when absent is true, as only a missing key selects absent.
bool flagOf (const juce::var* value, bool absent) noexcept
{
    return value != nullptr ? VarReader::toFlag (*value) : absent;
}

juce::String textOf (const juce::var* value, const juce::String& absent)
{
    return value != nullptr ? VarReader::readText (*value, absent) : absent;
}
} // namespace

//==============================================================================
const juce::var* VarReader::find (const juce::var& object, const juce::Identifier& key) noexcept
{
    // getVarPointer tells a missing key (nullptr) from a stored void value (a pointer to it), a
    // difference the absent values depend on.
    if (auto* dynamicObject = object.getDynamicObject())
        if (const auto* value = dynamicObject->getProperties().getVarPointer (key))
            if (! value->isMethod())
                return value;

    return nullptr;
}

const juce::var* VarReader::find (const juce::ValueTree& tree, const juce::Identifier& key) noexcept
{
    if (const auto* value = tree.getPropertyPointer (key))
        if (! value->isMethod())
            return value;

    return nullptr;
}

std::optional<juce::int64> VarReader::toInteger (const juce::var& value) noexcept
{
    if (value.isDouble())
    {
        // Casting a NaN or an out-of-range double is undefined, so guard it first.
        const auto real = static_cast<double> (value);

        // The limit is a round number below 2^63 (about 9.22e18), so a double that passes can be
        // cast.
        if (! std::isfinite (real) || std::abs (real) >= 9.0e18)
            return std::nullopt;

        // The cast drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<juce::int64> (real);
    }

    return static_cast<juce::int64> (value);
}

bool VarReader::toFlag (const juce::var& value) noexcept
{
    if (! value.isString())
        return static_cast<bool> (value);

    const auto stored = value.toString(); // shares the stored text, no copy

    // Reads the leading integer only: "2x" is true, but "0.5" reads as 0, matches neither word
    // below and ends as false.
    if (stored.getIntValue() != 0)
        return true;

    // isWord expects leading blanks to be skipped already. The pointer refers to the text held by
    // stored, which must stay alive until both calls are done.
    const auto start = stored.getCharPointer().findEndOfWhitespace();
    return isWord (start, "true") || isWord (start, "yes");
}

std::optional<double> VarReader::toNumber (const juce::var& value) noexcept
{
    if (value.isString())
        return numberOfText (value.toString());

    // A 64-bit integer beyond 2^53 may be rounded here; toInteger keeps it exact.
    const auto real = static_cast<double> (value);

    if (! std::isfinite (real))
        return std::nullopt;

    return real;
}

bool VarReader::toInt (const juce::var& value, int& result) noexcept
{
    const auto integer = toInteger (value);

    // has_value comes first, since reading an empty optional is undefined.
    if (! integer.has_value() || *integer < std::numeric_limits<int>::min() || *integer > std::numeric_limits<int>::max())
        return false;

    result = (int) *integer;
    return true;
}

bool VarReader::toDouble (const juce::var& value, double& result) noexcept
{
    const auto real = toNumber (value);

    if (! real.has_value())
        return false;

    result = *real;
    return true;
}

//==============================================================================
int VarReader::readInt (const juce::var& value, int absent, int minimum, int maximum) noexcept
{
    return intInRange (&value, absent, minimum, maximum);
}

int VarReader::readInt (const juce::var& object, const juce::Identifier& key, int absent, int minimum, int maximum) noexcept
{
    return intInRange (find (object, key), absent, minimum, maximum);
}

int VarReader::readInt (const juce::var& object, const juce::Identifier& key, int absent) noexcept
{
    // With the full int range as limits, 3000000000 gives absent instead of wrapping to a negative
    // number.
    return intInRange (find (object, key), absent, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

int VarReader::readInt (const juce::ValueTree& tree, const juce::Identifier& key, int absent, int minimum, int maximum) noexcept
{
    return intInRange (find (tree, key), absent, minimum, maximum);
}

int VarReader::readLimitedInt (const juce::var& object, const juce::Identifier& key, int absent, int minimum, int maximum) noexcept
{
    return limitedInt (find (object, key), absent, minimum, maximum);
}

int VarReader::readLimitedInt (const juce::ValueTree& tree, const juce::Identifier& key, int absent, int minimum, int maximum) noexcept
{
    return limitedInt (find (tree, key), absent, minimum, maximum);
}

std::optional<double> VarReader::readNumber (const juce::var& object, const juce::Identifier& key) noexcept
{
    return numberOf (find (object, key));
}

std::optional<double> VarReader::readNumber (const juce::ValueTree& tree, const juce::Identifier& key) noexcept
{
    return numberOf (find (tree, key));
}

bool VarReader::readBool (const juce::var& object, const juce::Identifier& key, bool absent) noexcept
{
    return flagOf (find (object, key), absent);
}

bool VarReader::readBool (const juce::ValueTree& tree, const juce::Identifier& key, bool absent) noexcept
{
    return flagOf (find (tree, key), absent);
}

juce::String VarReader::readText (const juce::var& value, const juce::String& absent)
{
    // A void value passes this test and becomes the empty text, not absent.
    if (value.isObject() || value.isArray() || value.isBinaryData() || value.isMethod())
        return absent;

    return value.toString();
}

juce::String VarReader::readText (const juce::var& object, const juce::Identifier& key, const juce::String& absent)
{
    return textOf (find (object, key), absent);
}

juce::String VarReader::readText (const juce::ValueTree& tree, const juce::Identifier& key, const juce::String& absent)
{
    return textOf (find (tree, key), absent);
}

//==============================================================================
juce::var VarReader::getProperty (const juce::var& object, const juce::Identifier& key)
{
    // The caller gets void both for a missing key and for a stored void value; hasProperty tells
    // them apart.
    if (const auto* value = find (object, key))
        return *value;

    return {};
}

bool VarReader::hasProperty (const juce::var& object, const juce::Identifier& key) noexcept
{
    return find (object, key) != nullptr;
}
