/*
 * Turns JSON text into a juce::var in one forward pass. The parse overloads clear the result,
 * check the size and, for raw bytes, the encoding, then run a Reader made for that one call. Its
 * outer loop reads a scalar or opens a container; its inner loop stores each finished value in the
 * innermost open container and closes containers until a comma asks for the next value. The
 * reading helpers share the cursor pos and the failure slot: on bad input they record the failure
 * and return false, and read() then returns it at once.
 */
#include "model/JsonInput.h"

#include "model/NumberText.h"
#include "model/Utf8Text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
// A plain range test ignores the locale and accepts negative chars, for which std::isdigit is
// undefined.
bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

// Returns 0 to 15, or -1 for any other character, which readHex4 detects by the sign: 'b' gives
// 11, 'g' gives -1.
int hexValue (char c) noexcept
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One pass over the bytes. Containers under construction live on an explicit
// stack of at most JsonInput::maxDepth frames, so no input reaches recursion.
class Reader
{
public:
    // Keeps pointers into the text and copies nothing, so the text must outlive the Reader. No
    // terminator is needed, since reading stops at end.
    Reader (const char* text, std::size_t size) noexcept
        : start (text), end (text + size), pos (text)
    {
    }

    // Writes result only once the whole text has been accepted, so after a refusal it still holds
    // the void var that parse put there. pos and the stack are not reset, so a Reader serves one
    // call.
    juce::Result read (juce::var& result)
    {
        static constexpr char byteOrderMark[] = "\xef\xbb\xbf";

        // start stays in front of the mark, so the offsets in failure messages count its three
        // bytes.
        if (end - pos >= 3 && std::equal (pos, pos + 3, byteOrderMark))
            pos += 3;

        skipWhitespace();

        if (pos == end)
            return fail ("the text is empty");

        // Refusing an outermost scalar here also means that, further down, an empty stack can only
        // mean the outermost container has just closed.
        if (*pos != '{' && *pos != '[')
            return fail ("expected an object or an array");

        // Room for the deepest nesting up front, so push_back never has to move the open frames.
        stack.reserve ((std::size_t) JsonInput::maxDepth);
        juce::var value;

        for (;;)
        {
            // Read one value: a scalar, an empty container, or the opening of
            // a container whose first member follows.
            skipWhitespace();

            if (pos == end)
                return fail ("unexpected end of text");

            const auto c = *pos;

            if (c == '{' || c == '[')
            {
                // Tested before the push: with 64 containers open, the 65th opening bracket is
                // refused while pos still points at it.
                if ((int) stack.size() >= JsonInput::maxDepth)
                    return fail ("nested deeper than " + juce::String (JsonInput::maxDepth) + " levels");

                const bool isObject = c == '{';
                ++pos;
                stack.push_back ({ isObject ? juce::var (new juce::DynamicObject()) : juce::var (juce::Array<juce::var>()), {}, isObject });
                skipWhitespace();

                // Only straight after the opening bracket may a closing one stand in place of a
                // value. "[]" ends here, whereas in "[1,]" the bracket after the comma reaches the
                // outer loop and is refused as "expected a value".
                if (pos < end && *pos == (isObject ? '}' : ']'))
                {
                    ++pos;
                    // An empty container is already a finished value, so it leaves the stack and
                    // goes to the storing loop like a scalar.
                    value = std::move (stack.back().container);
                    stack.pop_back();
                }
                else
                {
                    if (isObject && ! readKey())
                        return failure;

                    // The container has just been opened and there is no value to store yet, so
                    // the storing loop is skipped.
                    continue;
                }
            }
            else if (c == '"')
            {
                ++pos;
                juce::String text;

                if (! readString (text))
                    return failure;

                value = std::move (text);
            }
            else if (c == '-' || isDigit (c))
            {
                if (! readNumber (value))
                    return failure;
            }
            else if (matchWord ("true"))
            {
                value = true;
            }
            else if (matchWord ("false"))
            {
                value = false;
            }
            else if (matchWord ("null"))
            {
                value = juce::var();
            }
            else
            {
                return fail ("expected a value");
            }

            // Store the value, then close as many containers as the text does.
            for (;;)
            {
                // Reached after the outermost container has closed. In "[1,[2]]" the 2 goes into
                // the inner array, the first ']' makes that array the value, the next round adds
                // it to the outer array, and the second ']' empties the stack.
                if (stack.empty())
                {
                    skipWhitespace();

                    if (pos != end)
                        return fail ("text follows the value");

                    result = std::move (value);
                    return juce::Result::ok();
                }

                auto& frame = stack.back();

                // Both getters return a pointer to the container held by the frame's var, so the
                // member is added in place.
                if (frame.isObject)
                    frame.container.getDynamicObject()->setProperty (frame.key, value);
                else
                    frame.container.getArray()->add (value);

                skipWhitespace();

                if (pos == end)
                    return fail ("unexpected end of text");

                if (*pos == ',')
                {
                    ++pos;

                    if (frame.isObject && ! readKey())
                        return failure;

                    // Leaves only the storing loop; the outer loop then reads the value that must
                    // follow the comma.
                    break;
                }

                if (*pos != (frame.isObject ? '}' : ']'))
                    return fail (frame.isObject ? "expected ',' or '}'" : "expected ',' or ']'");

                ++pos;
                // Moved out before pop_back, which destroys the frame that the reference names.
                // The next round stores this value in the parent frame.
                value = std::move (frame.container);
                stack.pop_back();
            }
        }
    }

private:
    // A container still being filled. For an object, key is the name whose value is being read;
    // for an array it stays unused.
    struct Frame
    {
        juce::var container;
        juce::Identifier key;
        bool isObject;
    };

    const char* const start;
    const char* const end;
    const char* pos;
    std::vector<Frame> stack;
    // Scratch space for readString, kept as a member so that its capacity is reused from string to
    // string.
    std::string buffer;
    juce::Result failure = juce::Result::ok();

    // Reports the offset pos has at the time of the call, so a caller that wants another position
    // must move pos first. read() returns the Result directly; the helpers leave it in failure and
    // return false.
    juce::Result fail (const juce::String& what)
    {
        failure = juce::Result::fail ("JSON refused at byte " + juce::String ((juce::int64) (pos - start)) + ": " + what);
        return failure;
    }

    void skipWhitespace() noexcept
    {
        while (pos < end && (*pos == ' ' || *pos == '\t' || *pos == '\n' || *pos == '\r'))
            ++pos;
    }

    // Moves pos only on a full match, so the words can be tried in turn. It does not look at what
    // follows: "truex" matches here, and the storing loop then refuses the 'x' because it is
    // neither a comma nor a closing bracket.
    bool matchWord (const char* word) noexcept
    {
        const auto length = (std::ptrdiff_t) std::strlen (word);

        if (end - pos < length || ! std::equal (pos, pos + length, word))
            return false;

        pos += length;
        return true;
    }

    // After '{' or ',' in an object: "name" then ':'.
    bool readKey()
    {
        skipWhitespace();

        if (pos == end || *pos != '"')
        {
            fail ("expected a property name in double quotes");
            return false;
        }

        ++pos;
        juce::String name;

        if (! readString (name))
            return false;

        // juce::Identifier cannot be empty.
        if (name.isEmpty())
        {
            fail ("empty property name");
            return false;
        }

        skipWhitespace();

        if (pos == end || *pos != ':')
        {
            fail ("expected ':'");
            return false;
        }

        ++pos;
        // The name goes to the innermost frame, so an object's frame must be pushed before its
        // first key is read.
        stack.back().key = juce::Identifier (name);
        return true;
    }

    // Shifts in four bits per digit: "00e9" runs through 0, 0, 14 and 233. On a bad digit pos
    // stays on it, so the message points there.
    bool readHex4 (std::uint32_t& code)
    {
        if (end - pos < 4)
        {
            fail ("short \\u escape");
            return false;
        }

        code = 0;

        for (int i = 0; i < 4; ++i)
        {
            const auto digit = hexValue (*pos);

            if (digit < 0)
            {
                fail ("bad \\u escape");
                return false;
            }

            code = (code << 4) | (std::uint32_t) digit;
            ++pos;
        }

        return true;
    }

    // After the opening quote; leaves pos after the closing one.
    bool readString (juce::String& text)
    {
        buffer.clear();

        for (;;)
        {
            // Plain bytes are copied as one block up to a quote, backslash or zero byte. The bytes
            // of a multi-byte UTF-8 character are all 0x80 or above, so none of them can end the
            // run early.
            const auto* run = pos;

            while (pos < end && *pos != '"' && *pos != '\\' && *pos != 0)
                ++pos;

            buffer.append (run, (std::size_t) (pos - run));

            if (pos == end || *pos == 0)
            {
                fail ("unterminated string");
                return false;
            }

            // Steps past the byte that ended the run: a quote finishes the string, a backslash
            // leads on to its escape.
            if (*pos++ == '"')
                break;

            if (pos == end)
            {
                fail ("unterminated string");
                return false;
            }

            switch (*pos++)
            {
                case '"': buffer += '"'; break;
                case '\\': buffer += '\\'; break;
                case '/': buffer += '/'; break;
                case 'a': buffer += '\a'; break;
                case 'b': buffer += '\b'; break;
                case 'f': buffer += '\f'; break;
                case 'n': buffer += '\n'; break;
                case 'r': buffer += '\r'; break;
                case 't': buffer += '\t'; break;

                case 'u':
                {
                    std::uint32_t code = 0;

                    if (! readHex4 (code))
                        return false;

                    if (code == 0)
                    {
                        fail ("\\u0000 in a string");
                        return false;
                    }

                    if (code >= 0xd800 && code < 0xdc00)
                    {
                        std::uint32_t low = 0;

                        if (end - pos >= 6 && pos[0] == '\\' && pos[1] == 'u')
                        {
                            const auto* afterHigh = pos;
                            pos += 2;

                            if (! readHex4 (low))
                                return false;

                            if (low >= 0xdc00 && low < 0xe000)
                                code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
                            else
                                pos = afterHigh; // the next escape stands on its own
                        }
                    }

                    if (code >= 0xd800 && code < 0xe000)
                        code = 0xfffd;

                    Utf8Text::append (buffer, code);
                    break;
                }

                default:
                    // Back onto the unknown character, so that the reported offset names it.
                    --pos;
                    fail ("unknown escape");
                    return false;
            }
        }

        // The size fits an int: each escape is longer than the UTF-8 it yields, so the buffer
        // never outgrows the text, which parse limits to maxTextBytes.
        text = juce::String::fromUTF8 (buffer.data(), (int) buffer.size());
        return true;
    }

    // A run of one digit or more, as a fraction and an exponent take.
    bool skipDigits (const char* whatIsMissing)
    {
        if (pos == end || ! isDigit (*pos))
        {
            fail (whatIsMissing);
            return false;
        }

        while (pos < end && isDigit (*pos))
            ++pos;

        return true;
    }

    // Scans the token by the grammar first, then converts it: whole numbers by integer arithmetic,
    // the rest through NumberText. The caller has already seen a '-' or a digit at pos, so the
    // first read stays inside the text.
    bool readNumber (juce::var& value)
    {
        const auto* token = pos;
        const bool negative = *pos == '-';

        if (negative)
            ++pos;

        const auto* digits = pos;

        if (pos == end || ! isDigit (*pos))
        {
            fail ("expected a digit");
            return false;
        }

        // A leading zero stands alone as the integer part, so in "012" the scan stops before the 1
        // and the malformed-number check below refuses it.
        if (*pos == '0')
            ++pos;
        else
            while (pos < end && isDigit (*pos))
                ++pos;

        const auto* integerEnd = pos;
        bool isWhole = true;

        if (pos < end && *pos == '.')
        {
            // A fraction or an exponent makes the value a double even when it is integral, as in
            // "1.0" or "1e2".
            isWhole = false;
            ++pos;

            if (! skipDigits ("expected a digit after '.'"))
                return false;
        }

        if (pos < end && (*pos == 'e' || *pos == 'E'))
        {
            isWhole = false;
            ++pos;

            if (pos < end && (*pos == '+' || *pos == '-'))
                ++pos;

            if (! skipDigits ("expected a digit in the exponent"))
                return false;
        }

        // The length includes the sign. pos goes back so that the message gives the start of the
        // number.
        if (pos - token > JsonInput::maxNumberLength)
        {
            pos = token;
            fail ("number longer than " + juce::String (JsonInput::maxNumberLength) + " characters");
            return false;
        }

        if (pos < end && (isDigit (*pos) || *pos == '.' || *pos == 'e' || *pos == 'E' || *pos == '-' || *pos == '+'))
        {
            fail ("malformed number");
            return false;
        }

        if (isWhole)
        {
            // Unsigned with an explicit bound, so no digit run overflows.
            constexpr auto limit = (std::uint64_t) std::numeric_limits<juce::int64>::max();
            std::uint64_t magnitude = 0;
            bool fits = true;

            for (const auto* p = digits; p < integerEnd && fits; ++p)
            {
                const auto digit = (std::uint64_t) (*p - '0');
                // Tests before multiplying whether the next digit still fits. At
                // 922337203685477580 a 7 passes and an 8 does not. After a failed test the
                // unsigned product may wrap, but it is discarded and the loop ends.
                fits = magnitude <= (limit - digit) / 10;
                magnitude = magnitude * 10 + digit;
            }

            if (fits)
            {
                // magnitude is at most the int64 maximum here, so neither the cast nor the
                // negation can overflow.
                const auto signedValue = negative ? -(juce::int64) magnitude : (juce::int64) magnitude;

                if (signedValue >= std::numeric_limits<int>::min() && signedValue <= std::numeric_limits<int>::max())
                    value = (int) signedValue;
                else
                    value = signedValue;

                return true;
            }
        }

        // Beyond a double: the largest of its sign. Refusing would break the
        // round trip, since JUCE writes a double near the largest with 16
        // digits, which can round beyond it.
        constexpr auto largest = std::numeric_limits<double>::max();
        // Also takes whole numbers too long for the integer path. The sign is passed separately
        // because digits starts after it.
        value = NumberText::toDouble (digits, pos, negative).value_or (negative ? -largest : largest);
        return true;
    }
};
} // namespace

// The result is cleared before any check, so every refusal leaves it void. The size test comes
// before the UTF-8 test, so oversized input is not scanned.
juce::Result JsonInput::parse (const void* data, std::size_t numBytes, juce::var& result)
{
    result = juce::var();

    if (numBytes > maxTextBytes)
        return juce::Result::fail ("JSON refused: larger than " + juce::String ((juce::int64) maxTextBytes) + " bytes");

    const auto* text = static_cast<const char*> (data);

    if (! Utf8Text::isStrict (text, numBytes))
        return juce::Result::fail ("JSON refused: not UTF-8 text");

    return Reader (text, numBytes).read (result);
}

// The byte count leaves out the terminator, so the Reader's end falls right on it. The raw pointer
// belongs to text, which outlives the temporary Reader.
juce::Result JsonInput::parse (const juce::String& text, juce::var& result)
{
    result = juce::var();
    const auto numBytes = text.getNumBytesAsUTF8();

    if (numBytes > maxTextBytes)
        return juce::Result::fail ("JSON refused: larger than " + juce::String ((juce::int64) maxTextBytes) + " bytes");

    return Reader (text.toRawUTF8(), numBytes).read (result);
}

// Drops the reason for a refusal. A void var can only mean refusal here, because an accepted
// outermost value is an object or an array.
juce::var JsonInput::parse (const juce::String& text)
{
    juce::var result;
    juce::ignoreUnused (parse (text, result));
    return result;
}
