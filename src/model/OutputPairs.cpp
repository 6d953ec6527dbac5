/*
 * Turns a pair number and the current channel count into selector labels; getLabels asks getLabel,
 * which asks isAvailable for the mark.
 */
#include "model/OutputPairs.h"

bool OutputPairs::isAvailable (int value, int numOutputChannels) noexcept
{
    // Integer halving: with an odd channel count the last, incomplete pair is missing.
    return isValidValue (value) && value < juce::jmax (0, numOutputChannels) / 2;
}

juce::String OutputPairs::getLabel (int value, int numOutputChannels)
{
    if (! isValidValue (value))
        return {};

    auto label = juce::String (2 * value + 1) + " / " + juce::String (2 * value + 2);

    // With 5 channels there are 5 / 2 = 2 pairs, so value 2 reads "5 / 6 !".
    if (! isAvailable (value, numOutputChannels))
        label << " !";

    return label;
}

juce::StringArray OutputPairs::getLabels (int numOutputChannels)
{
    juce::StringArray labels;

    for (int value = 0; value < numPairs; ++value)
        labels.add (getLabel (value, numOutputChannels));

    return labels;
}
