#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

/** The one reader of XML from outside: project documents, from archives and
    from the plug-in state.

    Those documents are one element with attributes and no content, which
    this reads in a single pass over the text, without recursion and in time
    linear in its length. Everything else is refused whole before anything is
    built: more than maxBytes of text, a DOCTYPE, a CDATA section, a nested
    element (so the nesting depth is 1, far below the 64 allowed elsewhere),
    text content, an unknown entity, a raw '<' in a value, more than
    maxAttributes attributes or one given twice. Around the element the XML
    declaration, comments, processing instructions and white space are
    skipped, as juce::XmlDocument skips them.

    Pure functions of their arguments; any thread. Nothing throws.
*/
struct XmlInput
{
    XmlInput() = delete;

    /** Largest document read, in bytes of UTF-8. */
    static constexpr size_t maxBytes = 64 * 1024 * 1024;

    /** Most attributes one element may carry; a project document has about a hundred. */
    static constexpr int maxAttributes = 1024;

    /** Reads text as a single element. On success out holds the element with
        its attributes unescaped, in document order, and the result is ok; on
        refusal out is null and the result says why.
    */
    [[nodiscard]] static juce::Result parseSingleElement (const juce::String& text, std::unique_ptr<juce::XmlElement>& out);

    /** The text that the raw attribute value between begin and end (the
        bytes between its quotes, UTF-8) stands for. Knows exactly the
        references juce::XmlElement writes and every XML reader must know:
        &amp; &lt; &gt; &quot; &apos;, &#N; and &#xN; for code points 1 to
        U+10FFFF. Nothing for any other reference and for a raw '<'. Other
        bytes are kept as they are. Linear in the length.
    */
    [[nodiscard]] static std::optional<juce::String> unescapeAttribute (const char* begin, const char* end);
};
