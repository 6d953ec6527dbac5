#include "engine/samples/XmlChunkText.h"

#include "model/Utf8Text.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstring>

namespace
{
bool startsWith (const char* text, std::size_t size, const char* prefix) noexcept
{
    const auto length = std::strlen (prefix);
    return size >= length && std::memcmp (text, prefix, length) == 0;
}

bool startsWithIgnoringCase (const char* text, std::size_t size, const char* prefix) noexcept
{
    const auto length = std::strlen (prefix);

    if (size < length)
        return false;

    for (std::size_t i = 0; i < length; ++i)
        if (juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) (unsigned char) text[i]) != (juce::juce_wchar) prefix[i])
            return false;

    return true;
}

/** Whether 1 to most characters of which pass isDigit, then ';', start text. */
template <typename Digit>
bool digitsThenSemicolon (const char* text, std::size_t size, std::size_t most, Digit isDigit) noexcept
{
    std::size_t count = 0;

    while (count < size && count < most && isDigit (text[count]))
        ++count;

    return count > 0 && count < size && text[count] == ';';
}

/** Whether the reference after an '&' (text, size bytes) is one JUCE's
    parser reads within it: a predefined entity or a character reference.
*/
bool isPredefinedReference (const char* text, std::size_t size) noexcept
{
    for (const auto* name : { "amp;", "lt;", "gt;", "quot;", "apos;" })
        if (startsWithIgnoringCase (text, size, name))
            return true;

    if (size < 2 || text[0] != '#')
        return false;

    if (text[1] == 'x' || text[1] == 'X')
        return digitsThenSemicolon (text + 2, size - 2, 8, [] (char c) { return juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) c) >= 0; });

    return digitsThenSemicolon (text + 1, size - 1, 12, [] (char c) { return c >= '0' && c <= '9'; });
}
} // namespace

bool XmlChunkText::isParseable (const char* data, std::size_t size) noexcept
{
    if (data == nullptr)
        return size == 0;

    // JUCE makes a string of the chunk, which ends at its first zero byte.
    size = (std::size_t) (std::find (data, data + size, 0) - data);

    if (! Utf8Text::isStrict (data, size))
        return false;

    std::size_t elements = 0;

    // Counted loosely, so never fewer than the parser meets: a '<' inside a
    // comment, a CDATA section or a value counts as an element too.
    for (std::size_t i = 0; i < size; ++i)
    {
        if (data[i] == '&' && ! isPredefinedReference (data + i + 1, size - i - 1))
            return false;

        if (data[i] != '<')
            continue;

        const auto* rest = data + i;
        const auto left = size - i;
        const auto next = left > 1 ? rest[1] : 0;

        if (next == '!')
        {
            if (! startsWith (rest, left, "<!--") && ! startsWith (rest, left, "<![CDATA[")
                && ! startsWith (rest, left, "<!DOCTYPE"))
                return false;
        }
        else if (next == '?')
        {
            // Within an element JUCE's parser skips an instruction, finds
            // text, steps back before the instruction to read the text and
            // skips it again, for ever.
            if (elements > 0)
                return false;
        }
        else if (next != '/' && ++elements > maxElements)
        {
            return false;
        }
    }

    return true;
}
