#pragma once

#include <cstddef>

/** Judges the text of a WAV "iXML" or "axml" chunk before JUCE's WAV reader
    hands it to juce::XmlDocument, which trusts its input in five ways: it
    steps over a UTF-8 sequence by its first byte alone (so a cut sequence at
    the end reads past the string), it steps over the character that ends a
    hexadecimal character reference even when that is the string's end, it
    parses the name of an unknown entity as markup and expands the entities
    of a DOCTYPE into elements (without end), it loops for ever over a
    processing instruction followed by text within an element, and it
    parses nested elements recursively (so depth costs stack).

    Pure function of its arguments; any thread.
*/
class XmlChunkText
{
public:
    XmlChunkText() = delete;

    /** The most element starts the text may hold: a bound on the parser's
        depth of recursion that any thread's stack takes. Real iXML chunks,
        one element per track field, hold a few hundred.
    */
    static constexpr std::size_t maxElements = 2048;

    /** Whether JUCE's XML parser can take the chunk's size bytes as its
        reader does (as a string that ends at the first zero byte): strict
        UTF-8 (Utf8Text::isStrict), no markup declaration other than a
        comment, a CDATA section or a DOCTYPE (no "<!ENTITY", which alone
        gives entities to expand), every '&' the start of one of the five
        predefined entities or of a character reference ending in ';'
        ("&#" and 1 to 12 digits, "&#x" and 1 to 8 hexadecimal digits), no
        processing instruction after the first element start (the XML
        declaration comes before it), and at most maxElements '<' that can
        start an element.
    */
    static bool isParseable (const char* data, std::size_t size) noexcept;
};
