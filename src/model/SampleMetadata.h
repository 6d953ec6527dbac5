#pragma once

#include "model/BoxType.h"

#include <juce_core/juce_core.h>

#include <optional>

/** The one-line JSON object that travels with an audio file, carrying the box keys
    that describe the file's content.

    Members, in order, with the default used when the box lacks the key:
    sample: "name" (""), "icon" (0), "color" (1), "instrument" (0), "key" (0), "type" "sample";
    loop: "name" (""), "icon" (0), "color" (1), "group" (1), "length" (1), "obpm" (120),
    "loop" (true), "instrument" (0), "key" (0), "type" "loop".
    Here "type" is text, not a BoxType number.

    Metadata read from a file is outside input: values outside the box keys' ranges
    are ignored, never applied. Any thread; nothing here throws.
*/
struct SampleMetadata
{
    /** The values of a file as its analysis found them, which metadata can override. */
    struct FileValues
    {
        juce::String name;
        int icon = 0;
        int color = 1;
        int instrument = 0;
        int key = 0;
        int group = 1;
        int length = 1;
        int fileTempo = 120;  ///< the file's own tempo (a box's "obpm")
        int playTempo = 120;  ///< the tempo it plays at (a box's "bpm")
        bool loop = true;
    };

    /** What a metadata object holds: each field only when the member is present and valid. */
    struct Fields
    {
        std::optional<juce::String> name;   ///< only a non-empty name
        std::optional<int> icon;            ///< 0 to 325
        std::optional<int> color;           ///< 0 to 52
        std::optional<int> group;           ///< 1 to 8
        std::optional<int> length;          ///< 1 or more
        std::optional<int> obpm;            ///< positive
        std::optional<bool> loop;
        std::optional<int> instrument;      ///< a listed instrument code
        std::optional<int> key;             ///< 0 or a code naming a key
        std::optional<BoxType> type;        ///< from the text "sample" or "loop"

        /** Overrides the analysed values with every field present; "obpm" sets both tempos. */
        void applyTo (FileValues& values) const;
    };

    /** The metadata object of a sample (type 5) or loop (type 6) box, built from its
        keys with the defaults above; a void var for any other kind.
    */
    static juce::var createObject (const juce::var& box);

    /** createObject() as one line of JSON text; empty for a box that is neither a
        sample nor a loop.
    */
    static juce::String toJson (const juce::var& box);

    /** Reads the fields of a parsed metadata object; a var that is not an object gives no fields. */
    static Fields read (const juce::var& metadata);

    /** Parses metadata text and reads its fields; text that is not a JSON object gives no fields. */
    static Fields parse (const juce::String& json);
};
