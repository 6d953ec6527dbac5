#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <optional>

/** Builders and readers of the values that travel with the busy-spinner
    notice and the grid command, and of the target tempo that the tempo
    dialog hands to the grid through the settings tree.

    Payloads are outside input for their readers: any var is accepted and
    anything unexpected reads as empty text or code 0. Any thread.
*/
struct EventPayloads
{
    /** The two texts of the busy spinner. */
    struct SpinnerText
    {
        juce::String title;
        juce::String message;
    };

    /** A new object holding exactly "title" and "message". */
    static juce::var makeSpinnerPayload (const juce::String& title, const juce::String& message);

    /** The spinner texts of a payload. A payload that is not an object, a
        missing key, or a value that is not a string, number or bool gives an
        empty text for that key.
    */
    static SpinnerText readSpinnerPayload (const juce::var& payload);

    /** A new object holding only "msg" set to the grid command code. */
    static juce::var makeGridCommandPayload (int code);

    /** The grid command code of a payload; 0 when it is not an object or has
        no "msg".
    */
    static int readGridCommand (const juce::var& payload);

    /** True for the codes the grid acts on: 1 to 7, 10 and 11. */
    [[nodiscard]] static bool isHandledGridCommand (int code) noexcept;

    /** Stores the target tempo of the next grid command 10 as an int. Message
        thread (the tree is not locked).
    */
    static void writeTargetTempo (juce::ValueTree& settings, int bpm);

    /** The target tempo for grid command 10; nothing while unset, or when the
        stored value is not a tempo above 0.
    */
    [[nodiscard]] static std::optional<int> readTargetTempo (const juce::ValueTree& settings);
};
