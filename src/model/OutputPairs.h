#pragma once

#include <juce_core/juce_core.h>

/** Labels of the stereo output pairs that a box's "out" (0 to 15) selects.

    Value v is output channels 2v + 1 and 2v + 2, labelled e.g. "1 / 2". A pair
    the current audio output lacks is marked with a trailing " !" so the user sees
    why the box is silent.

    Safe on any thread; the label functions allocate their text.
*/
struct OutputPairs
{
    static constexpr int numPairs = 16;

    /** True for the stored values 0 to 15. */
    [[nodiscard]] static bool isValidValue (int value) noexcept { return value >= 0 && value < numPairs; }

    /** True when an output with the given number of channels has both channels of the pair. */
    [[nodiscard]] static bool isAvailable (int value, int numOutputChannels) noexcept;

    /** The label of a pair: "1 / 2" for 0 up to "31 / 32" for 15, followed by
        " !" when the pair is not available with numOutputChannels channels.
        Returns an empty text for a value outside 0 to 15.
    */
    static juce::String getLabel (int value, int numOutputChannels);

    /** The 16 labels in selector order (values 0 to 15). */
    static juce::StringArray getLabels (int numOutputChannels);
};
