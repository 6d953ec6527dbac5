#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

/** The one reader of JSON that comes from outside: project data, plug-in
    state, sample metadata, saved beats, presets and replies.

    JUCE's own parser recurses once per nesting level and accumulates number
    digits in fixed-size integers without checking for overflow, so hostile
    text can exhaust the stack or drive it into undefined behaviour. This
    reader never hands outside text to it: one linear pass with an explicit
    stack builds the juce::var itself and refuses, before anything is built
    deeper than allowed,
    - text larger than maxTextBytes (UTF-8),
    - arrays and objects nested deeper than maxDepth (the outermost counts 1),
    - a number token longer than maxNumberLength characters.
    A number beyond the range of a double (1e400, -1e400) reads as the
    largest double of its sign, never as infinity, and one too small for a
    double as zero; the readers of each value then apply its range.

    It reads what juce::JSON::toString writes, and gives the same kinds:
    whole numbers that fit an int are ints, other whole numbers that fit 64
    bits are int64, any other number a double; objects are DynamicObjects
    (the last of repeated keys wins), arrays Array<var>. Strings take the
    escapes \" \\ \/ \b \f \n \r \t \a and \uXXXX, surrogate pairs joined
    into one character (a lone surrogate becomes U+FFFD); \u0000 is refused
    since a juce::String cannot hold it. The outermost value is an object or
    an array; white space may surround it, a UTF-8 byte-order mark may lead,
    nothing else may follow. Besides that the grammar is strict JSON (no
    comments, no trailing commas, no single quotes, no leading zeros).

    Pure functions; any thread but the audio thread (they allocate).
*/
class JsonInput
{
public:
    JsonInput() = delete;

    static constexpr std::size_t maxTextBytes = 64 * 1024 * 1024;
    static constexpr int maxDepth = 64;
    static constexpr int maxNumberLength = 64;

    /** Parses text. On success result holds the value; on failure result is
        void and the Result says what was refused and at which byte offset.
    */
    static juce::Result parse (const juce::String& text, juce::var& result);

    /** Parses numBytes of UTF-8 (not zero-terminated; a zero byte is refused).
        Text that is not strict UTF-8 (Utf8Text::isStrict) is refused.
    */
    static juce::Result parse (const void* data, std::size_t numBytes, juce::var& result);

    /** The parsed value, or a void var when the text is refused. */
    static juce::var parse (const juce::String& text);
};
