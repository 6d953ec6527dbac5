#pragma once

#include "model/BoxAlgorithms.h"

#include <juce_core/juce_core.h>

#include <optional>

class BoxTools;
class Context;
class SampleLoader;
class TsAudioProcessor;

/** Turns one box between sample and loop at the user's request: keeps its
    file and common keys, and for a loop takes the file's analysis, made in
    the Context's scratch slot, and works out the tempo keys.

    Message thread only.
*/
class BoxTypeConverter
{
public:
    /** convertBoxType's answers; handed to the editors, never stored. */
    static constexpr int converted = 1; ///< done, or the box already had the type
    static constexpr int convertedAdjusted = 2; ///< done, and its tempo keys changed: its audio must be loaded again
    static constexpr int notConverted = 3; ///< nothing done: the box is exactly as it was

    /** processor and boxTools must outlive this. */
    BoxTypeConverter (TsAudioProcessor& processor, BoxTools& boxTools);

    /** Turns box boxId (1 to 512) into a sample box (newType 5) or a loop
        box (6), keeping its file and common keys, and returns converted,
        convertedAdjusted or notConverted.

        A box that has the type already answers converted untouched. Otherwise
        its slot stops; to sample, the loop keys go. To loop, the file (its
        stored path resolved) is analysed in the scratch slot
        Context::previewSlotId, which is removed again, and the box gets the
        analysis' length, loop flag and group, "obpm" the file tempo and "bpm"
        that tempo over the box's "tempoRatio" (a ratio that is not a finite
        number above 0 counts as 1), limited to 40 to 200. convertedAdjusted
        says the stored ratio had to change. A box without "type", of another
        kind, a type other than 5 and 6, no path, or a file that does not load
        answers notConverted with the box as it was. Message thread.
    */
    int convertBoxType (int boxId, int newType);

    /** convertBoxType, and for a file that does not load, refusal gets the
        load's error text (the sample memory budget's refusal among them);
        refusal is untouched otherwise. Message thread.
    */
    int convertBoxType (int boxId, int newType, juce::String& refusal);

private:
    [[nodiscard]] std::optional<BoxAlgorithms::LoopAnalysis> analyseForLoop (const juce::String& path,
                                                                             juce::String& refusal);

    TsAudioProcessor& processor;
    Context& context;
    SampleLoader& loader;
    BoxTools& boxTools;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BoxTypeConverter)
};
