/*
 * Turns a text into one juce::XmlElement with its attributes, or into a failed result with a
 * message. parseSingleElement lays a Cursor over the bytes and passes it by reference through each
 * reading step, which leaves it just behind what it consumed. The order is fixed: leading
 * comments, start tag with attributes, content up to the end tag if the tag was not self-closing,
 * trailing comments, end of text. The first failure ends the whole parse, so a helper may leave
 * the cursor part way when it fails. The element stays local until the last check has passed.
 */
#include "processor/XmlInput.h"

#include "model/Utf8Text.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
constexpr juce::uint32 maxCodePoint = 0x10ffff;

bool isSpace (char c) noexcept
{
    // The white space juce::XmlDocument skips.
    return c == ' ' || (c >= 9 && c <= 13);
}

// ASCII letters only: a byte of a multi-byte UTF-8 character fits no range here, so a name cannot
// start with one or run through one.
bool isNameStart (char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}

bool isNameChar (char c) noexcept
{
    return isNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Gives -1 for a character that is no digit in the base: 'a' is 10 in base 16 but -1 in base 10.
int digitValue (char c, int base) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';

    if (base == 16 && c >= 'a' && c <= 'f')
        return c - 'a' + 10;

    if (base == 16 && c >= 'A' && c <= 'F')
        return c - 'A' + 10;

    return -1;
}

/** The bytes of a document and a position in them; every step is bounded by end. */
struct Cursor
{
    // Neither pointer is owned, so the text must outlive the cursor. p may equal end, where it
    // must not be dereferenced.
    const char* p;
    const char* end;

    bool atEnd() const noexcept { return p == end; }

    bool startsWith (const char* word) const noexcept
    {
        const auto length = std::strlen (word);
        // The length test has to come first, as it keeps memcmp from reading beyond end.
        return (size_t) (end - p) >= length && std::memcmp (p, word, length) == 0;
    }

    /** As startsWith, with ASCII letters of either case. */
    bool startsWithIgnoringCase (const char* word) const noexcept
    {
        const auto length = std::strlen (word);

        if ((size_t) (end - p) < length)
            return false;

        for (size_t i = 0; i < length; ++i)
            if (juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) (unsigned char) p[i])
                != juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) (unsigned char) word[i]))
                return false;

        return true;
    }

    void skipSpace() noexcept
    {
        while (p != end && isSpace (*p))
            ++p;
    }

    /** Moves past the next marker; false (and p at the end) when there is none. */
    bool skipPast (const char* marker) noexcept
    {
        const auto length = std::strlen (marker);
        // std::search returns end when nothing matches. With "-->" on " a -->b", p ends up on the
        // 'b'.
        const auto* found = std::search (p, end, marker, marker + length);
        p = found == end ? end : found + length;
        return found != end;
    }

    /** The name that starts at p; empty when none does. */
    juce::String readName()
    {
        if (p == end || ! isNameStart (*p))
            return {};

        const auto* start = p;

        while (p != end && isNameChar (*p))
            ++p;

        // Copies the bytes. They are ASCII because isNameChar let them through, which this
        // juce::String constructor expects.
        return juce::String (start, (size_t) (p - start));
    }

    /** Skips white space, comments and processing instructions (the XML
        declaration among them). Fails on an unterminated one.
    */
    juce::Result skipMisc()
    {
        for (;;)
        {
            skipSpace();

            if (startsWith ("<!--"))
            {
                // Steps over the opening first, so that its dashes cannot serve as the closing
                // ones: "<!-->" is still an open comment.
                p += 4;

                if (! skipPast ("-->"))
                    return juce::Result::fail ("Unterminated comment");
            }
            else if (startsWith ("<?"))
            {
                if (! skipPast ("?>"))
                    return juce::Result::fail ("Unterminated processing instruction");
            }
            else
            {
                return juce::Result::ok();
            }
        }
    }
};

/** Reads the reference that starts after the '&' at in.p; in.p ends past its ';'. */
bool readReference (Cursor& in, std::string& out)
{
    // A reference to the cursor's own pointer, so each move below also moves the caller's
    // position.
    auto& p = in.p;
    const auto* end = in.end;

    // The ';' is part of each word, so "&ampx" matches none of them and is refused.
    static constexpr std::pair<const char*, char> named[] = {
        { "amp;", '&' },
        { "lt;", '<' },
        { "gt;", '>' },
        { "quot;", '"' },
        { "apos;", '\'' },
    };

    for (const auto& [word, character] : named)
    {
        if (in.startsWith (word))
        {
            p += std::strlen (word);
            out += character;
            return true;
        }
    }

    if (p == end || *p != '#')
        return false;

    ++p;
    auto base = 10;

    // Only a lower-case 'x' selects hexadecimal. After "&#X" the 'X' is read as a decimal digit
    // and refused.
    if (p != end && *p == 'x')
    {
        base = 16;
        ++p;
    }

    juce::uint32 code = 0;
    auto digits = 0;

    for (; p != end && *p != ';'; ++p, ++digits)
    {
        const auto digit = digitValue (*p, base);

        // Checked before each step, so the value never wraps.
        if (digit < 0 || code > maxCodePoint)
            return false;

        // For "&#x41;" code goes 0, 4, 4 * 16 + 1 = 65, which is 'A'. The largest value that
        // passes the check above, 0x10ffff, grows to at most 0x10fffff here.
        code = code * (juce::uint32) base + (juce::uint32) digit;
    }

    // The loop checks code before adding a digit, so the last digit can still overshoot:
    // "&#x110000;" is caught only here. "&#;" fails for having no digits and "&#0;" for being
    // zero.
    if (p == end || digits == 0 || code == 0 || code > maxCodePoint)
        return false;

    ++p;
    Utf8Text::append (out, code);
    return true;
}

// Always fails; it only picks the message that fits what stands at the cursor. DOCTYPE is tested
// before the general "<!", which would match it too. Callers have consumed comments already, so a
// "<!" seen here does not open one.
juce::Result refuseMarkup (const Cursor& at)
{
    // A DTD could define entities or pull in other files.
    if (at.startsWithIgnoringCase ("<!DOCTYPE"))
        return juce::Result::fail ("Document type declarations are not read");

    if (at.startsWith ("<!"))
        return juce::Result::fail ("Declarations and CDATA sections are not read");

    if (at.startsWith ("<") && at.end - at.p > 1 && isNameStart (at.p[1]))
        return juce::Result::fail ("Nested elements are not read");

    return juce::Result::fail ("Unexpected text");
}

// Expects the cursor right behind the tag name and stops behind ">" or "/>". hasContent is set
// only on success; on failure the element may hold some of the attributes.
juce::Result readAttributes (Cursor& in, juce::XmlElement& element, bool& hasContent)
{
    int count = 0;

    for (;;)
    {
        in.skipSpace();

        if (in.startsWith ("/>"))
        {
            in.p += 2;
            hasContent = false;
            return juce::Result::ok();
        }

        if (in.startsWith (">"))
        {
            ++in.p;
            hasContent = true;
            return juce::Result::ok();
        }

        const auto name = in.readName();

        if (name.isEmpty())
            return juce::Result::fail ("Malformed element");

        in.skipSpace();

        if (! in.startsWith ("="))
            return juce::Result::fail ("Expected '=' after " + name);

        ++in.p;
        in.skipSpace();

        if (in.atEnd() || (*in.p != '"' && *in.p != '\''))
            return juce::Result::fail ("Expected a quoted value for " + name);

        // Only the same kind of quote ends the value, so the other kind may stand inside it.
        const auto quote = *in.p++;
        const auto* valueEnd = static_cast<const char*> (std::memchr (in.p, quote, (size_t) (in.end - in.p)));

        if (valueEnd == nullptr)
            return juce::Result::fail ("Unterminated value of " + name);

        auto value = XmlInput::unescapeAttribute (in.p, valueEnd);

        if (! value.has_value())
            return juce::Result::fail ("Unreadable value of " + name);

        in.p = valueEnd + 1;

        // The 1024th attribute passes and the 1025th is refused. Counting before hasAttribute also
        // bounds the list that each lookup walks.
        if (++count > XmlInput::maxAttributes)
            return juce::Result::fail ("Too many attributes");

        // Has to come before setAttribute, which would silently replace the earlier value.
        if (element.hasAttribute (name))
            return juce::Result::fail ("Attribute given twice: " + name);

        element.setAttribute (juce::Identifier (name), *value);
    }
}

/** After the start tag's '>': white space and comments up to the matching end tag. */
juce::Result readContent (Cursor& in, const juce::String& tagName)
{
    for (;;)
    {
        in.skipSpace();

        if (in.startsWith ("<!--"))
        {
            in.p += 4;

            if (! in.skipPast ("-->"))
                return juce::Result::fail ("Unterminated comment");

            continue;
        }

        // Reached once white space and comments are gone, so anything but an end tag is refused, a
        // processing instruction included.
        if (! in.startsWith ("</"))
            return in.atEnd() ? juce::Result::fail ("Missing end tag") : refuseMarkup (in);

        in.p += 2;

        // tagName is never empty here, so an end tag without a readable name, such as "</ a>",
        // fails as a mismatch.
        if (in.readName() != tagName)
            return juce::Result::fail ("End tag does not match " + tagName);

        in.skipSpace();

        if (! in.startsWith (">"))
            return juce::Result::fail ("Malformed end tag");

        ++in.p;
        return juce::Result::ok();
    }
}
} // namespace

//==============================================================================
juce::Result XmlInput::parseSingleElement (const juce::String& text, std::unique_ptr<juce::XmlElement>& out)
{
    // Cleared first, so that every early return below leaves the caller with null.
    out.reset();
    const auto numBytes = text.getNumBytesAsUTF8();

    if (numBytes > maxBytes)
        return juce::Result::fail ("Document too large");

    // Points into text's own storage, which the caller keeps alive for the whole call.
    const auto* bytes = text.toRawUTF8();
    Cursor in { bytes, bytes + numBytes };

    if (auto skipped = in.skipMisc(); skipped.failed())
        return skipped;

    // The length test guards the look at p[1]. Requiring a name start there also guarantees that
    // readName below yields a name.
    if (! in.startsWith ("<") || in.end - in.p < 2 || ! isNameStart (in.p[1]))
        return in.atEnd() ? juce::Result::fail ("No element") : refuseMarkup (in);

    ++in.p;
    const auto tagName = in.readName();
    auto element = std::make_unique<juce::XmlElement> (tagName);
    auto hasContent = false;

    if (auto read = readAttributes (in, *element, hasContent); read.failed())
        return read;

    if (hasContent)
        if (auto read = readContent (in, tagName); read.failed())
            return read;

    if (auto skipped = in.skipMisc(); skipped.failed())
        return skipped;

    // Catches whatever follows the element: "<a/><b/>" is refused at the "<b".
    if (! in.atEnd())
        return refuseMarkup (in);

    out = std::move (element);
    return juce::Result::ok();
}

std::optional<juce::String> XmlInput::unescapeAttribute (const char* begin, const char* end)
{
    std::string out;
    // Enough for the whole result: the shortest reference takes four bytes and no code point needs
    // more than four in UTF-8, so unescaping never lengthens the text.
    out.reserve ((size_t) (end - begin));

    // Each round copies the plain run up to the next '&' in one go, then decodes that reference:
    // "a&lt;b" gives "a", then '<', then "b".
    for (Cursor in { begin, end }; ! in.atEnd();)
    {
        const auto* run = in.p;

        while (! in.atEnd() && *in.p != '&' && *in.p != '<')
            ++in.p;

        out.append (run, (size_t) (in.p - run));

        if (in.atEnd())
            break;

        if (*in.p == '<')
            return std::nullopt;

        ++in.p;

        if (! readReference (in, out))
            return std::nullopt;
    }

    // Going through CharPointer_UTF8 makes JUCE decode the bytes as UTF-8, where a plain char
    // pointer would be taken as ASCII.
    return juce::String (juce::CharPointer_UTF8 (out.data()), juce::CharPointer_UTF8 (out.data() + out.size()));
}
