#pragma once

#include <juce_core/juce_core.h>

/** Makes new boxes from their templates and keeps the templates following the
    boxes the user opens.

    A creator empties the box object and writes the keys of its kind in a fixed
    order, so saved documents keep a stable layout. Keys that a creator always
    copies arrive as a void value when the template lacks them, which the JSON
    writer saves as null (a new sample box from the built-in template carries
    "group" and "off" as null). Keys copied "when present" stay absent instead.
    Copied objects and arrays are deep copies: a box never shares data with its
    template.

    Message thread (the templates live in the settings tree). Each function returns
    false and changes nothing when the box or template var does not hold an object.
*/
struct BoxFactory
{
    /** Note box: "type" 1, then "color", "preset", "name", "no", "group",
        "iconPresent", "iconNo" from the template. The box id is not stored.
    */
    [[nodiscard]] static bool createNoteBox (const juce::var& box, const juce::var& lastNote, int boxId);

    /** Beat box: "type" 2, then "color", "name", "group", "beat", "data" from the
        template, then "id".
    */
    [[nodiscard]] static bool createBeatBox (const juce::var& box, const juce::var& lastBeat, int boxId);

    /** Sample box: "type" 5, then "color", "out", "filePath", "name", "icon", "vol",
        "pan", "group", "off" from the template, "id", then "choke", "hpf", "lpf",
        "tempoRatio", "transpose", "stretch" when the template has them.
    */
    [[nodiscard]] static bool createSampleBox (const juce::var& box, const juce::var& lastSample, int boxId);

    /** Loop box: "type" 6, then "color", "out", "filePath", "name", "icon", "vol",
        "pan", "group", "loop", "length", "enableVel" from the template; "bpm" from
        the template (120 when it has no positive one), "obpm" from the template
        (the "bpm" just written when it has no positive one); "id"; then "hpf",
        "lpf", "tempoRatio", "transpose" when the template has them.
    */
    [[nodiscard]] static bool createLoopBox (const juce::var& box, const juce::var& lastLoop, int boxId);

    /** Copies the keys of an opened note, sample or loop box into its kind's template:
        note: "name", "iconPresent", "iconNo", "no";
        sample: "name", "pan", "vol", "filePath", "icon", "color", "out", "enableVel",
        "off", "choke";
        loop: "name", "pan", "vol", "filePath", "icon", "color", "out", "loop",
        "length", "group", "bpm", "obpm", "instrument", "key";
        sample and loop also "hpf", "lpf", "tempoRatio", "transpose" when the box has
        them, removing them from the template when it has not.
        Returns false for any other kind (beat templates are replaced whole, see
        copyBeatBoxAsTemplate) or when either var is not an object.
    */
    [[nodiscard]] static bool copyOpenedBoxIntoTemplate (const juce::var& box, const juce::var& boxTemplate);

    /** The new "lastBeat" after the beat editor closes: a deep copy of the beat box. */
    static juce::var copyBeatBoxAsTemplate (const juce::var& beatBox);
};
