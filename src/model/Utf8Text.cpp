#include "model/Utf8Text.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
/** The length of the strict sequence at i, 0 when the bytes there are none. */
std::size_t strictLengthAt (const juce::uint8* bytes, std::size_t i, std::size_t size) noexcept
{
    const auto lead = bytes[i];

    if (lead == 0)
        return 0;

    if (lead < 0x80)
        return 1;

    // The allowed range of the second byte narrows for the leads whose
    // shortest forms, surrogates or largest values it decides.
    std::size_t extra = 0;
    juce::uint8 low = 0x80, high = 0xbf;

    if (lead >= 0xc2 && lead <= 0xdf)
        extra = 1;
    else if (lead >= 0xe0 && lead <= 0xef)
    {
        extra = 2;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    }
    else if (lead >= 0xf0 && lead <= 0xf4)
    {
        extra = 3;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    }
    else
        return 0;

    if (size - i <= extra || bytes[i + 1] < low || bytes[i + 1] > high)
        return 0;

    for (std::size_t k = 2; k <= extra; ++k)
        if ((bytes[i + k] & 0xc0) != 0x80)
            return 0;

    return extra + 1;
}
} // namespace

bool Utf8Text::isStrict (const char* data, std::size_t size) noexcept
{
    const auto* bytes = reinterpret_cast<const juce::uint8*> (data);

    for (std::size_t i = 0; i < size;)
    {
        const auto length = strictLengthAt (bytes, i, size);

        if (length == 0)
            return false;

        i += length;
    }

    return true;
}

juce::String Utf8Text::stringFromData (const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);

    if (bytes == nullptr || size == 0)
        return {};

    // UTF-16 after its byte-order mark. Decoded here: JUCE's decoder reads
    // the data as aligned 16-bit units, which bytes from outside need not be.
    if (size >= 2 && ((bytes[0] == 0xff && bytes[1] == 0xfe) || (bytes[0] == 0xfe && bytes[1] == 0xff)))
    {
        const auto littleEndian = bytes[0] == 0xff;
        const auto unitAt = [bytes, littleEndian] (std::size_t i) {
            return littleEndian ? (juce::uint32) (bytes[i] | (bytes[i + 1] << 8)) : (juce::uint32) ((bytes[i] << 8) | bytes[i + 1]);
        };

        std::string out;
        out.reserve (size);

        for (std::size_t i = 2; i + 1 < size; i += 2)
        {
            auto unit = unitAt (i);

            if (unit == 0)
                break;

            if (unit >= 0xd800 && unit < 0xe000)
            {
                const auto low = i + 3 < size ? unitAt (i + 2) : 0;

                // A lead surrogate and its trail make one character; any other surrogate is none.
                if (unit < 0xdc00 && low >= 0xdc00 && low < 0xe000)
                {
                    unit = 0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00);
                    i += 2;
                }
                else
                {
                    unit = replacementCharacter;
                }
            }

            append (out, unit);
        }

        return juce::String::fromUTF8 (out.data(), (int) out.size());
    }

    std::size_t i = 0;

    if (size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
        i = 3;

    // As JUCE reads text, it ends at a zero byte: a saved state carries one.
    size = i + (std::size_t) (std::find (bytes + i, bytes + size, 0) - (bytes + i));

    std::string out;
    out.reserve (size - i);

    while (i < size)
    {
        const auto length = strictLengthAt (bytes, i, size);

        if (length == 0)
        {
            append (out, replacementCharacter);
            ++i;
        }
        else
        {
            out.append (reinterpret_cast<const char*> (bytes + i), length);
            i += length;
        }
    }

    return juce::String::fromUTF8 (out.data(), (int) out.size());
}

std::optional<juce::String> Utf8Text::strictString (const char* data, std::size_t size)
{
    if (size == 0)
        return juce::String();

    if (data == nullptr || size > (std::size_t) std::numeric_limits<int>::max() || ! isStrict (data, size))
        return std::nullopt;

    return juce::String::fromUTF8 (data, (int) size);
}

std::optional<juce::String> Utf8Text::strictString (const char* text)
{
    if (text == nullptr)
        return std::nullopt;

    return strictString (text, std::strlen (text));
}

bool Utf8Text::isStrict (const juce::String& text) noexcept
{
    // The bytes up to the terminator, as JUCE stored them: no character is decoded.
    const auto* bytes = text.toRawUTF8();
    return isStrict (bytes, std::strlen (bytes));
}

juce::String Utf8Text::safe (const juce::String& text)
{
    // The bytes up to the terminator, as JUCE stored them: no character is decoded.
    const auto* bytes = text.toRawUTF8();
    const auto size = std::strlen (bytes);
    return isStrict (bytes, size) ? text : stringFromData (bytes, size);
}

juce::String Utf8Text::leadingBytes (const juce::String& text, std::size_t maxBytes)
{
    const auto* bytes = text.toRawUTF8();
    const auto size = std::strlen (bytes);

    if (size <= maxBytes)
        return text;

    // Never inside a run of continuation bytes, nor between one and the lead
    // byte before it: the cut goes before both. JUCE reads a strict sequence
    // as one character and any other byte as one of its own, in every step
    // and count alike, so a byte that is no continuation byte always starts
    // a character and the cut before it splits none. The run's bytes that
    // are characters of their own are dropped with it: telling them apart
    // from a sequence would mean reading the rule again here.
    auto end = maxBytes;

    while (end > 0 && (static_cast<unsigned char> (bytes[end]) & 0xc0) == 0x80)
        --end;

    // A run after an ASCII byte starts a character of its own: the byte stays.
    if (end < maxBytes && (static_cast<unsigned char> (bytes[end]) & 0x80) == 0)
        ++end;

    // A range of the string's own pointer is copied as it is, never decoded
    // nor checked (fromUTF8 would check the bytes, and assert on a bad name).
    const auto start = text.getCharPointer();
    return end == 0 ? juce::String() : juce::String (start, juce::CharPointer_UTF8 (start.getAddress() + end));
}

void Utf8Text::append (std::string& out, juce::uint32 c)
{
    if (c < 0x80)
    {
        out += (char) c;
    }
    else if (c < 0x800)
    {
        out += (char) (0xc0 | (c >> 6));
        out += (char) (0x80 | (c & 0x3f));
    }
    else if (c < 0x10000)
    {
        out += (char) (0xe0 | (c >> 12));
        out += (char) (0x80 | ((c >> 6) & 0x3f));
        out += (char) (0x80 | (c & 0x3f));
    }
    else
    {
        out += (char) (0xf0 | (c >> 18));
        out += (char) (0x80 | ((c >> 12) & 0x3f));
        out += (char) (0x80 | ((c >> 6) & 0x3f));
        out += (char) (0x80 | (c & 0x3f));
    }
}
