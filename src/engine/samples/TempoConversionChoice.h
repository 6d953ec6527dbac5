#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

/** Which boxes a conversion to a tempo takes, chosen from the box data alone
    (the loader's job reads the files): the loop boxes that have a file and a
    tempo of their own other than the target. Targets outside
    FileNameTempo::minTempo to maxTempo convert nothing.

    Both the grid's commands and the processor's conversion after a host tempo
    change choose through here. Pure functions; any thread that may read the
    project data; they read texts, so none is for the audio thread.
*/
struct TempoConversionChoice
{
    TempoConversionChoice() = delete;

    /** The project tempo that converting every box aims at: the settings'
        "bpm" in whole beats per minute (a host's 120.5 is 120); 0, which
        converts nothing, when it is missing or a number beyond an int.
    */
    [[nodiscard]] static int projectTempo (const juce::ValueTree& settings) noexcept;

    /** True for a tempo that loop boxes are converted to. */
    [[nodiscard]] static bool isConvertibleTempo (int tempo) noexcept;

    /** True for a loop box with a file path and a tempo of its own that is set
        and differs from tempo.
    */
    [[nodiscard]] static bool needsConversion (const juce::var& box, int tempo);

    /** The numbers of every box of the project (1 to BoxAddress::maxBoxId)
        that needs converting to tempo, in ascending order; empty when the
        tempo is not convertible.
    */
    static juce::Array<int> boxesToConvert (const juce::var& projectData, int tempo);
};
