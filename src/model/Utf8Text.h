#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>
#include <string>

/** The UTF-8 rules the readers of outside text share. */
class Utf8Text
{
public:
    Utf8Text() = delete;

    /** Whether size bytes are UTF-8 in the one way of writing each character
        (RFC 3629): no over-long form, no surrogate, nothing past U+10FFFF, and
        no zero byte. Only such bytes mean the same text to every reader: JUCE's
        own check lets the other forms through, decodes them to other
        characters, and a name it writes out again from those characters
        names another file.
    */
    static bool isStrict (const char* data, std::size_t size) noexcept;

    /** The text of size bytes from outside (a file, a host): UTF-8, or UTF-16
        after its byte-order mark. The text ends at a zero byte, as JUCE reads
        it; a UTF-8 byte-order mark is dropped, and each byte that starts no
        strict sequence becomes U+FFFD, so the string is always safe to use.
        Valid text comes through unchanged.
    */
    static juce::String stringFromData (const void* data, std::size_t size);

    /** The text of size bytes exactly as they are, or nothing when they are
        not strict UTF-8: for names from outside (a directory listing, a
        link's target, a drop, a reply's headers) that the program must use
        unchanged, to open a file by that name or to read a header, and so
        must refuse rather than mend.
    */
    static std::optional<juce::String> strictString (const char* data, std::size_t size);

    /** strictString of the bytes up to the terminating zero. */
    static std::optional<juce::String> strictString (const char* text);

    /** Whether a juce::String holds strict UTF-8: JUCE keeps the bytes of
        names it makes itself (directory iteration, drops) unchecked.
    */
    static bool isStrict (const juce::String& text) noexcept;

    /** The string itself when its bytes are strict UTF-8, otherwise the
        stringFromData of its bytes: for strings JUCE made of outside bytes
        without checking them (the metadata of its audio readers).
    */
    static juce::String safe (const juce::String& text);

    /** The longest start of text's bytes that takes at most maxBytes and
        does not end inside a character: for names the program makes from a
        user's name, which must stay within the file system's limit. The cut
        goes before a run of continuation bytes and the lead byte before it,
        so no strict sequence is split; continuation bytes of the run that
        JUCE reads one by one (bytes that are not strict UTF-8) go with it.
        The bytes are kept as they are, strict or not.
    */
    static juce::String leadingBytes (const juce::String& text, std::size_t maxBytes);

    static constexpr juce::uint32 replacementCharacter = 0xfffd;

    /** Appends the UTF-8 bytes of one code point below 0x110000. A surrogate
        (from an escape in JSON or XML) takes three bytes, which are not
        strict UTF-8: the strict reader refuses the text, and written as one
        byte, as juce::String writes U+DC80 to U+DCFF, an escape would read as
        the lone byte of another name. */
    static void append (std::string& out, juce::uint32 codePoint);
};
