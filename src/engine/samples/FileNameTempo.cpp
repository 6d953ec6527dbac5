/*
 * Finds a tempo from text and from length, and weighs the two against a given value. Text is read
 * in order of certainty: a number before a "bpm" marker in the file name, then the plain number
 * nearest the default, then a marker in the folders. resolveTempo combines this with a guess that
 * doubles the one-beat tempo of the duration, and prefers a value whose beats fit the length.
 * Inside these functions 0 means that no tempo was found.
 */
#include "engine/samples/FileNameTempo.h"

#include "engine/samples/FileNameText.h"
#include "model/TimelineText.h"

#include <cmath>

namespace
{
bool inRange (int tempo) noexcept
{
    return tempo >= FileNameTempo::minTempo && tempo <= FileNameTempo::maxTempo;
}

int tempoBeforeEitherMarker (const juce::String& text)
{
    // "_bpm_" first: with "bpm_" alone a name like "a_140_bpm_" would find no number.
    const auto tempo = FileNameTempo::tempoBeforeBpmMarker (text, "_bpm_");
    return tempo > 0 ? tempo : FileNameTempo::tempoBeforeBpmMarker (text, "bpm_");
}
} // namespace

int FileNameTempo::tempoBeforeBpmMarker (const juce::String& text, const juce::String& marker)
{
    // Only the first marker is looked at; if no valid number stands before it, later ones are not
    // tried.
    const auto at = text.indexOf (marker);

    if (at < 0)
        return 0;

    const auto head = text.substring (0, at);
    const auto lastUnderscore = head.lastIndexOfChar ('_');

    // "140_bpm_deep_" ends here with 0, as nothing precedes the number. parseTempoFromName still
    // finds 140 among the plain tokens.
    if (lastUnderscore < 0)
        return 0;

    const auto number = head.substring (lastUnderscore + 1);

    if (! FileNameText::isNumber (number))
        return 0;

    const auto tempo = number.getIntValue();
    return inRange (tempo) ? tempo : 0;
}

int FileNameTempo::parseTempoFromName (const juce::String& path, int hint)
{
    // The added "_" lets a marker at the very end match, as in "deep_140bpm", and lower case lets
    // "BPM" match.
    const auto name = FileNameText::punctuationToUnderscores (
                          FileNameText::dropExtension (FileNameText::fileNameOf (path)) + "_")
                          .toLowerCase();

    if (const auto marked = tempoBeforeEitherMarker (name); marked > 0)
        return marked;

    int chosen = 0;
    // Larger than the distance of any nine-digit number from 120, so the first number found is
    // always taken.
    int bestDistance = 999999999;

    for (const auto& token : TimelineText::splitTokens (name, "_"))
    {
        if (! FileNameText::isNumber (token) || token.startsWithChar ('0'))
            continue;

        const auto value = token.getIntValue();

        // Distance 0 keeps later numbers from replacing the hint: "a_90_128" with hint 90 gives
        // 90, while without the hint 128 is nearer to 120 and wins.
        if (value == hint && inRange (value))
        {
            chosen = value;
            bestDistance = 0;
        }
        else if (const auto distance = std::abs (value - defaultTempo); distance < bestDistance)
        {
            chosen = value;
            bestDistance = distance;
        }
    }

    // The range 40 to 200 lies evenly around 120, so if the nearest number is outside it, all the
    // others are too and only the folders remain.
    if (inRange (chosen))
        return chosen;

    // The folders are not lower-cased: only a lower-case marker counts there.
    const auto folders = FileNameText::punctuationToUnderscores (FileNameText::folderContext (path));
    return folders.isEmpty() ? 0 : tempoBeforeEitherMarker (folders);
}

double FileNameTempo::guessTempoFromLength (double durationSeconds)
{
    double best = 0.0;
    const auto beatTempo = 60.0 / durationSeconds;

    // Each step doubles the number of beats. For 2 s the one-beat tempo is 30, and the steps 60
    // and 120 end at 120. For 3 s the values 80 and 160 are equally near, and the strict
    // comparison keeps 80.
    for (int n = 1; n <= 9; ++n)
    {
        const auto candidate = std::ldexp (beatTempo, n);

        if (std::abs (candidate - defaultTempo) < std::abs (best - defaultTempo))
            best = candidate;
    }

    return std::round (best * 100.0) / 100.0;
}

bool FileNameTempo::fitsDuration (double tempo, double durationSeconds)
{
    // At 120 a beat lasts 0.5 s: 2.00005 s leaves 0.00005 and fits, while 1.9999 s leaves 0.4999
    // and does not. The tempo must not be 0, which resolveTempo checks before calling.
    return std::fmod (durationSeconds, 60.0 / tempo) < 0.0001;
}

double FileNameTempo::resolveTempo (const juce::String& path, int givenTempo, int fallbackTempo, double durationSeconds)
{
    const auto named = parseTempoFromName (path, fallbackTempo);
    const auto guessed = guessTempoFromLength (durationSeconds);
    const auto g = givenTempo;

    const auto candidate = [&]
    {
        if (named != 0 && fitsDuration (named, durationSeconds))
            return named;

        if (g != 0 && fitsDuration (g, durationSeconds))
            return g;

        // 120 is what metadata says when nobody set a tempo, so it only
        // counts on its own or when the name agrees.
        if (g != 0 && (g != defaultTempo || g == named))
            return g;

        if (named != 0)
            return named;

        // The upper limit is one higher because the cast cuts the decimals: 200.6 becomes 200 and
        // is still in range. With 120 given, no tempo in the name and 3.2 s, the choice falls here
        // and gives 150.
        if (guessed >= minTempo && guessed < maxTempo + 1)
            return (int) guessed;

        return g != 0 ? g : fallbackTempo;
    }();

    // The fallback itself is not checked against the range and is returned as it is.
    return (double) (inRange (candidate) ? candidate : fallbackTempo);
}
