/*
 * Turns the values stored on a box into numbers for playback and editor controls, and rewrites a
 * box's tempo and kind in place. Nothing is kept between calls; the writers change the object
 * behind a const var, so other vars holding that object see the change. Both tempo conversions
 * pick a file tempo and hand it to applyConversion(), while changeKind() works out its own keys.
 * They share one rule: "tempoRatio" is the file tempo divided by the play tempo, so it exceeds 1
 * when the box plays slower than its file.
 */
#include "model/BoxAlgorithms.h"

#include "model/BoxAddress.h"
#include "model/BoxKeys.h"
#include "model/VarReader.h"
#include "model/Identifiers.h"

#include <cmath>

namespace ids = projectIdentifiers;

namespace
{
constexpr int defaultConversionBpm = 120;

// Anything above this is no tempo; it also keeps the rounding below in int range.
constexpr double maxSensibleBpm = 100000.0;

int roundTempo (double bpm) noexcept
{
    return (int) std::lround (juce::jlimit (0.0, maxSensibleBpm, bpm));
}

// Writes a double "tempoRatio"; true when the stored number differs from the new one.
bool setTempoRatio (juce::DynamicObject& box, double ratio)
{
    const auto* old = box.getProperties().getVarPointer (ids::tempoRatio);
    // The comparison has to come before the write, which replaces the value that old points to.
    // The write happens even when the numbers are equal, so a ratio held as another number type
    // still ends up as a double.
    const auto changed = old == nullptr || VarReader::toNumber (*old) != std::optional<double> (ratio);
    box.setProperty (ids::tempoRatio, ratio);
    return changed;
}

bool removeKey (juce::DynamicObject& box, const juce::Identifier& key)
{
    const auto had = box.hasProperty (key);
    box.removeProperty (key);
    return had;
}

bool setIntKey (juce::DynamicObject& box, const juce::Identifier& key, int value)
{
    const auto* old = box.getProperties().getVarPointer (key);
    const auto changed = old == nullptr || VarReader::toInteger (*old) != std::optional<juce::int64> (value);
    box.setProperty (key, value);
    return changed;
}

bool isUsableTarget (double targetBpm) noexcept
{
    // NaN fails the first comparison and infinity the second, so both conversions can divide by
    // the target without checking it again.
    return targetBpm > 0.0 && targetBpm <= maxSensibleBpm;
}

// Steps shared by both conversions: the ratio from the file tempo, then the new "bpm".
bool applyConversion (juce::DynamicObject& box, int fileBpm, double targetBpm)
{
    // This compares an int with a double: a file tempo of 120 equals 120.0 but not 120.4, which
    // stores a ratio of about 0.9967 next to a "bpm" of 120.
    auto changed = (fileBpm == targetBpm) ? removeKey (box, ids::tempoRatio)
                                          : setTempoRatio (box, fileBpm / targetBpm);
    // setIntKey() stands on the left of || so that it runs in either case; the other way round, a
    // changed ratio would skip the writing of "bpm".
    changed = setIntKey (box, ids::bpm, roundTempo (targetBpm)) || changed;
    return changed;
}
} // namespace

//==============================================================================
bool BoxAlgorithms::convertTempo (const juce::var& box, double targetBpm)
{
    auto* object = box.getDynamicObject();

    if (object == nullptr || ! isAudioBoxType (boxTypeOf (box)) || ! isUsableTarget (targetBpm))
        return false;

    auto fileBpm = BoxKeys::getObpm (box);

    if (fileBpm <= 0)
        fileBpm = BoxKeys::getBpm (box);

    if (fileBpm <= 0)
        fileBpm = defaultConversionBpm;

    return applyConversion (*object, fileBpm, targetBpm);
}

bool BoxAlgorithms::autoConvertTempo (const juce::var& box, double targetBpm)
{
    auto* object = box.getDynamicObject();

    if (object == nullptr || ! isAudioBoxType (boxTypeOf (box)) || ! isUsableTarget (targetBpm))
        return false;

    const auto fileBpm = BoxKeys::getObpm (box);

    if (fileBpm < 1 || fileBpm == targetBpm)
        return false;

    return applyConversion (*object, fileBpm, targetBpm);
}

//==============================================================================
juce::Array<int> BoxAlgorithms::parseChokeText (const juce::String& text)
{
    juce::StringArray tokens;
    tokens.addTokens (text, ",", "\"");

    juce::Array<int> boxIds;

    for (const auto& token : tokens)
    {
        // Spaces and quote marks are not digits, so "1, 2" keeps only 1. Repeated ids are kept.
        if (token.isEmpty() || ! token.containsOnly ("0123456789"))
            continue;

        // Accumulate by hand and stop once past the last id, so long digit runs cannot overflow.
        int value = 0;

        // The value is at most 512 before another digit is added, so it cannot pass 5129. For
        // "99999" it runs 9, 99, 999 and stops, and 999 then fails the id check; "007" gives 7.
        for (auto p = token.getCharPointer(); ! p.isEmpty() && value <= BoxAddress::maxBoxId; ++p)
            value = value * 10 + (int) (*p - '0');

        if (BoxAddress::isValidBoxId (value))
            boxIds.add (value);
    }

    return boxIds;
}

juce::var BoxAlgorithms::chokeFromText (const juce::String& text)
{
    juce::Array<juce::var> values;

    for (const auto boxId : parseChokeText (text))
        values.add (boxId);

    return values;
}

juce::String BoxAlgorithms::chokeToText (const juce::var& box)
{
    juce::StringArray parts;

    for (const auto boxId : BoxKeys::getChoke (box))
        parts.add (juce::String (boxId));

    return parts.joinIntoString (",");
}

//==============================================================================
BoxAlgorithms::FilterChoice BoxAlgorithms::getFilter (const juce::var& box) noexcept
{
    const auto highPass = BoxKeys::getHpf (box);
    const auto lowPass = BoxKeys::getLpf (box);

    if (lowPass && highPass)
    {
        if (*lowPass == *highPass)
            return {};

        return { *lowPass > *highPass ? FilterKind::bandPass : FilterKind::bandReject, *lowPass, *highPass };
    }

    if (lowPass)
        return { FilterKind::lowPass, *lowPass, 0 };

    if (highPass)
        return { FilterKind::highPass, 0, *highPass };

    return {};
}

//==============================================================================
BoxAlgorithms::Gains BoxAlgorithms::getGains (int vol, int pan) noexcept
{
    const auto gain = (float) juce::jlimit (0, BoxKeys::maxVol, vol) / 100.0f;
    const auto balance = juce::jlimit (-BoxKeys::maxPan, BoxKeys::maxPan, pan);

    // A positive balance lowers the left side, a negative one the right. Vol 150 and pan 50 give a
    // gain of 1.5, so left is 0.75 and right stays at 1.5.
    return { balance > 0 ? gain * (float) (100 - balance) / 100.0f : gain,
             balance < 0 ? gain * (float) (100 + balance) / 100.0f : gain };
}

BoxAlgorithms::Gains BoxAlgorithms::getGains (const juce::var& box) noexcept
{
    return getGains (BoxKeys::getVol (box), BoxKeys::getPan (box));
}

//==============================================================================
BoxAlgorithms::TransposeKnobs BoxAlgorithms::transposeToKnobs (double transpose) noexcept
{
    if (! std::isfinite (transpose))
        return {};

    const auto limited = juce::jlimit (-100.0, 100.0, transpose);
    const auto pitch = juce::jlimit (-maxPitch, maxPitch, (int) std::lround (limited));
    // The rest is measured from the limited pitch, so a value beyond the knob runs into the fine
    // limit: 14 gives pitch 12, a rest of 200 cents and fine 50. Within range, 2.7 gives pitch 3
    // and fine -30.
    const auto fine = juce::jlimit (-maxFine, maxFine, (int) std::lround ((limited - pitch) * 100.0));
    return { pitch, fine };
}

double BoxAlgorithms::knobsToTranspose (int pitch, int fine) noexcept
{
    const auto semitones = juce::jlimit (-maxPitch, maxPitch, pitch);
    const auto cents = juce::jlimit (-maxFine, maxFine, fine);

    // Exactly half a semitone would round to the neighbouring pitch when shown again.
    if (cents == maxFine)
        return semitones + 0.499;

    // Pitch -4 with fine -50 stores -4.499, which transposeToKnobs() reads back as -4 and -50;
    // -4.5 would round to pitch -5.
    if (cents == -maxFine)
        return semitones - 0.499;

    return semitones + cents / 100.0;
}

double BoxAlgorithms::tempoRatioToPercent (std::optional<double> tempoRatio) noexcept
{
    // Written as a negated comparison so that NaN is caught along with zero and negative ratios.
    if (! tempoRatio.has_value() || ! (*tempoRatio > 0.0) || ! std::isfinite (*tempoRatio))
        return 100.0;

    return 100.0 / *tempoRatio;
}

double BoxAlgorithms::percentToTempoRatio (double percent) noexcept
{
    if (! (percent > 0.0) || ! std::isfinite (percent))
        return 1.0;

    return 100.0 / percent;
}

int BoxAlgorithms::tempoRatioToLoopTempo (int obpm, std::optional<double> tempoRatio) noexcept
{
    if (! tempoRatio.has_value() || ! (*tempoRatio > 0.0) || ! std::isfinite (*tempoRatio))
        return obpm;

    return roundTempo (obpm / *tempoRatio);
}

double BoxAlgorithms::loopTempoToTempoRatio (int obpm, int tempo) noexcept
{
    if (obpm <= 0 || tempo <= 0)
        return 1.0;

    return (double) obpm / (double) tempo;
}

//==============================================================================
bool BoxAlgorithms::changeKind (const juce::var& box, BoxType newKind, const std::optional<LoopAnalysis>& analysis)
{
    auto* object = box.getDynamicObject();
    const auto currentKind = boxTypeOf (box);

    if (object == nullptr || ! isAudioBoxType (currentKind) || ! isAudioBoxType (newKind) || currentKind == newKind)
        return false;

    object->setProperty (ids::type, static_cast<int> (newKind));

    if (newKind == BoxType::sample)
    {
        // "tempoRatio" is not in this list, so it stays on the box and a later change back to a
        // loop can use it.
        for (const auto* key : { &ids::length, &ids::loop, &ids::group, &ids::obpm, &ids::bpm })
            object->removeProperty (*key);

        return true;
    }

    // The new type is already stored at this point, so the result is true even though the other
    // loop keys are left as they were.
    if (! analysis.has_value()
        || analysis->fileTempo <= 0
        || analysis->length < 1
        || analysis->group < BoxKeys::minGroup || analysis->group > BoxKeys::maxGroup)
        return true;

    object->setProperty (ids::length, analysis->length);
    object->setProperty (ids::loop, analysis->loop);
    object->setProperty (ids::group, analysis->group);

    const auto fileBpm = analysis->fileTempo;
    auto playBpm = fileBpm;

    if (const auto ratio = BoxKeys::getTempoRatio (box); ratio.has_value() && *ratio != 1.0)
        playBpm = roundTempo (fileBpm / *ratio);

    playBpm = juce::jlimit (minLoopBpm, maxLoopBpm, playBpm);

    // The ratio is worked out again from the rounded and limited tempo, so that the three keys
    // agree. A file tempo of 120 with an old ratio of 0.5 asks for 240, is limited to 200 and
    // stores 0.6; the old ratio therefore has to be read before this line.
    object->setProperty (ids::tempoRatio, (double) fileBpm / (double) playBpm);
    object->setProperty (ids::obpm, fileBpm);
    object->setProperty (ids::bpm, playBpm);
    return true;
}
