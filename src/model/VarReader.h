#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <optional>

/** The one conversion layer for stored values: JSON objects (boxes, beats, key
    maps, library entries) and the properties of the settings tree.

    Stored values are outside input, and documents restored from text carry
    numbers and flags as text. Every value found is converted the way a
    juce::var converts it: text "12abc" reads as 12, "abc" as 0, the flags
    "true", "yes" (any case, blanks around) and non-zero numbers as true. A key
    that is present with a void value (new boxes get those from the templates)
    converts like JUCE converts void, to 0, false or the empty text; only a key
    that is missing, or that holds a method, reads as the caller's absent value.
    The range readers then check the converted value and return the absent
    value when it lies outside the range.

    find, the conversions and the int, number and flag readers are noexcept and
    never allocate or lock, so the audio thread may read boxes and settings
    through them; the text readers and getProperty share reference-counted data
    and are meant for other threads. Pure functions; any thread that may read
    the object or tree. Nothing here throws or fails.
*/
struct VarReader
{
    VarReader() = delete;

    //==============================================================================
    /** The value stored under a key, or nullptr when the var is not an object,
        lacks the key, or holds a method under it.
    */
    static const juce::var* find (const juce::var& object, const juce::Identifier& key) noexcept;

    /** The value of a tree property, or nullptr when the tree lacks it (or holds a method). */
    static const juce::var* find (const juce::ValueTree& tree, const juce::Identifier& key) noexcept;

    /** The var's integer conversion, widened to 64 bits so that range checks see
        the real value. Nothing for a double that is not finite or does not fit
        64 bits (casting those is undefined).
    */
    [[nodiscard]] static std::optional<juce::int64> toInteger (const juce::var& value) noexcept;

    /** The var's bool conversion. For text: a non-zero integer value, or "true"
        or "yes" in any case with blanks around, matched without the trimmed copy
        the var itself would make.
    */
    [[nodiscard]] static bool toFlag (const juce::var& value) noexcept;

    /** The var's double conversion; nothing when the result is not finite
        (texts such as "1e400", "nan" or "inf" included).
    */
    [[nodiscard]] static std::optional<double> toNumber (const juce::var& value) noexcept;

    /** toInteger when the result fits an int: returns false (result untouched)
        otherwise.
    */
    [[nodiscard]] static bool toInt (const juce::var& value, int& result) noexcept;

    /** toNumber as an out-parameter: returns false (result untouched) for a
        value that does not convert to a finite number.
    */
    [[nodiscard]] static bool toDouble (const juce::var& value, double& result) noexcept;

    //==============================================================================
    /** A present value's integer conversion when it lies in [minimum, maximum], else absent. */
    static int readInt (const juce::var& value, int absent, int minimum, int maximum) noexcept;

    /** readInt of an object's key; absent when the key is missing. */
    static int readInt (const juce::var& object, const juce::Identifier& key, int absent, int minimum, int maximum) noexcept;

    /** The integer conversion of an object's key, as a var converts it to int
        ("12abc" reads as 12, a void value as 0); absent when the key is
        missing or the value does not fit an int (numbers beyond its range,
        infinities, NaN), where the var's own cast would be undefined or wrap.
    */
    static int readInt (const juce::var& object, const juce::Identifier& key, int absent) noexcept;

    /** readInt of a tree property; absent when the property is missing. */
    static int readInt (const juce::ValueTree& tree, const juce::Identifier& key, int absent, int minimum, int maximum) noexcept;

    /** The integer conversion of an object's key limited to [minimum, maximum]
        (for keys whose readers clamp); absent when the key is missing or the
        value is a non-finite or huge double.
    */
    static int readLimitedInt (const juce::var& object, const juce::Identifier& key, int absent, int minimum, int maximum) noexcept;

    /** readLimitedInt of a tree property. */
    static int readLimitedInt (const juce::ValueTree& tree, const juce::Identifier& key, int absent, int minimum, int maximum) noexcept;

    /** The double conversion of an object's key; nothing when the key is missing
        or the value is not finite. Callers apply their own range.
    */
    [[nodiscard]] static std::optional<double> readNumber (const juce::var& object, const juce::Identifier& key) noexcept;

    /** readNumber of a tree property. */
    [[nodiscard]] static std::optional<double> readNumber (const juce::ValueTree& tree, const juce::Identifier& key) noexcept;

    /** The flag conversion of an object's key; absent when the key is missing. */
    [[nodiscard]] static bool readBool (const juce::var& object, const juce::Identifier& key, bool absent) noexcept;

    /** readBool of a tree property. */
    [[nodiscard]] static bool readBool (const juce::ValueTree& tree, const juce::Identifier& key, bool absent) noexcept;

    /** A present value's text conversion (a stored text is shared, not copied).
        Objects, arrays, binary data and methods have no text form worth
        showing (JUCE gives addresses and markers): absent.
    */
    static juce::String readText (const juce::var& value, const juce::String& absent);

    /** readText of an object's key; absent when the key is missing. */
    static juce::String readText (const juce::var& object, const juce::Identifier& key, const juce::String& absent);

    /** readText of a tree property; absent when the property is missing. */
    static juce::String readText (const juce::ValueTree& tree, const juce::Identifier& key, const juce::String& absent);

    //==============================================================================
    /** A copy of the value under a key (shared for objects and arrays), or void
        when find() finds nothing.
    */
    static juce::var getProperty (const juce::var& object, const juce::Identifier& key);

    /** True when find() finds the key: a void value counts, a method does not. */
    [[nodiscard]] static bool hasProperty (const juce::var& object, const juce::Identifier& key) noexcept;
};
