/*
 * Moves the four processing settings between a box object and the typed fields an editor works
 * with. Reading takes the limited value from BoxKeys and then checks the raw stored value as well,
 * because a converted value alone does not show whether the key held a real number. Writing goes
 * the other way: an "on" flag decides whether a key is set or removed, so a later read finds the
 * same flags from the presence of the keys.
 */
#include "model/BoxProcessing.h"

#include "model/BoxKeys.h"
#include "model/Identifiers.h"
#include "model/VarReader.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace boxProcessing
{
namespace
{
// Compares with the ASCII digits only, so digits of other scripts do not pass.
bool isDigit (juce::juce_wchar c) noexcept
{
    return c >= '0' && c <= '9';
}

// Blanks, an optional sign, digits with at most one point (at least one digit),
// an optional exponent, blanks: what a document restored from text may carry.
bool isDecimalText (const juce::String& text)
{
    auto p = text.getCharPointer();

    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    if (*p == '+' || *p == '-')
        ++p;

    // Counts the digits on both sides of the point together, so "5." and ".5" pass while "." and
    // "+" fail.
    auto digits = 0;

    for (; isDigit (*p); ++p)
        ++digits;

    if (*p == '.')
        for (++p; isDigit (*p); ++p)
            ++digits;

    if (digits == 0)
        return false;

    if (*p == 'e' || *p == 'E')
    {
        ++p;

        if (*p == '+' || *p == '-')
            ++p;

        // An exponent mark needs at least one digit after it: "1e3" passes, "1e" and "1e+" do not.
        if (! isDigit (*p))
            return false;

        while (isDigit (*p))
            ++p;
    }

    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    // Anything left over makes the text no number: "120 bpm" stops at the "b" and fails.
    return p.isEmpty();
}

// A number, or a text that is all number; flags, objects and void are no setting.
bool holdsNumber (const juce::var& box, const juce::Identifier& key)
{
    // Looks at the stored type before any conversion. Without this, a void "transpose" would
    // convert to 0 and look like a transposition that is switched on.
    const auto* value = VarReader::find (box, key);

    if (value == nullptr)
        return false;

    if (value->isInt() || value->isInt64() || value->isDouble())
        return true;

    return value->isString() && isDecimalText (value->toString());
}

// The double printed with the fewest digits that still reads back as the same
// float, so that 2.3f is stored as 2.3 rather than 2.2999999523162842.
double shortestDecimal (float value)
{
    // Zero without its sign: a stored "-0" would only puzzle a reader.
    if (! std::isfinite (value) || value == 0.0f)
        return 0.0;

    char text[32] {};

    // Nine significant digits are enough to tell any two floats apart, so the loop need not go
    // further. For 2.3f the first round gives "2", which is another float; the second gives "2.3",
    // which matches and is returned.
    for (int digits = 1; digits <= 9; ++digits)
    {
        std::snprintf (text, sizeof (text), "%.*g", digits, (double) value);
        const auto parsed = std::strtod (text, nullptr);

        // Compared as float on purpose: as doubles, 2.3 and the widened 2.3f differ, and the short
        // form would be refused.
        if ((float) parsed == value)
            return parsed;
    }

    return (double) value;
}

void writeOrRemove (juce::DynamicObject& object, const juce::Identifier& key, bool on, const juce::var& value)
{
    if (on)
        object.setProperty (key, value);
    else if (object.hasProperty (key))
        object.removeProperty (key);
}
} // namespace
} // namespace boxProcessing

BoxProcessing BoxProcessing::read (const juce::var& box, int lpfDefault)
{
    using boxProcessing::holdsNumber;

    BoxProcessing settings;
    // Set before the keys are read, so it stays in place when "lpf" is absent or means no filter.
    settings.lpf = lpfDefault;

    // Both tests are needed: the first drops cut-offs of 0 or less, the second drops values that
    // only convert to a number. The text "640" passes both, "640 Hz" fails the second.
    if (const auto hz = BoxKeys::getHpf (box); hz.has_value() && holdsNumber (box, projectIdentifiers::hpf))
    {
        settings.hpf = *hz;
        settings.hpfOn = true;
    }

    if (const auto hz = BoxKeys::getLpf (box); hz.has_value() && holdsNumber (box, projectIdentifiers::lpf))
    {
        settings.lpf = *hz;
        settings.lpfOn = true;
    }

    if (const auto ratio = BoxKeys::getTempoRatio (box); ratio.has_value() && holdsNumber (box, projectIdentifiers::tempoRatio))
    {
        settings.tempoRatio = *ratio;
        settings.tempoOn = true;
    }

    if (const auto semitones = BoxKeys::getTranspose (box); semitones.has_value() && holdsNumber (box, projectIdentifiers::transpose))
    {
        settings.transpose = (float) *semitones;
        settings.transposeOn = true;
    }

    return settings;
}

void BoxProcessing::writeTo (const juce::var& object, KeyOrder order) const
{
    using boxProcessing::writeOrRemove;

    // A var holding an object refers to it and does not contain it, so the caller's object changes
    // although the parameter is const.
    auto* target = object.getDynamicObject();

    if (target == nullptr)
        return;

    const auto writeHpf = [&] { writeOrRemove (*target, projectIdentifiers::hpf, hpfOn, hpf); };
    const auto writeLpf = [&] { writeOrRemove (*target, projectIdentifiers::lpf, lpfOn, lpf); };

    if (order == KeyOrder::load)
    {
        writeHpf();
        writeLpf();
    }
    else
    {
        // The order matters only for keys that are not in the object yet, since these are
        // appended.
        writeLpf();
        writeHpf();
    }

    writeOrRemove (*target, projectIdentifiers::tempoRatio, tempoOn, tempoRatio);
    writeOrRemove (*target, projectIdentifiers::transpose, transposeOn, boxProcessing::shortestDecimal (transpose));
}

bool BoxProcessing::operator== (const BoxProcessing& other) const noexcept
{
    // Floating-point fields are compared exactly. A transposition within its limits still compares
    // equal after writeTo() and read(), because its stored decimal reads back as the same float.
    return hpf == other.hpf && hpfOn == other.hpfOn
        && lpf == other.lpf && lpfOn == other.lpfOn
        && tempoRatio == other.tempoRatio && tempoOn == other.tempoOn
        && transpose == other.transpose && transposeOn == other.transposeOn;
}
