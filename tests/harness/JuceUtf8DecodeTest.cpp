// The JUCE this project compiles reads bytes by one rule (cmake/juce/juce-utf8.patch):
// a strict UTF-8 sequence is one character, its code point; any other byte is
// a character of its own, U+DC00 + the byte. Every step, count and backward
// step agrees with it, for every byte string, and reads nothing outside the
// text: checked here over every string of one and two bytes and every string
// of three that begins outside ASCII, against a reading written apart from
// JUCE's and against Python's "surrogateescape". Written back a character at
// a time, every text is its bytes again.
#include "support/UnreadableNames.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <cwchar>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace juceUtf8DecodeTest
{
namespace
{
using juce::juce_wchar;

struct Character
{
    juce_wchar value;
    size_t start, size;
};

/** The rule, written from Unicode's table of well-formed UTF-8 byte sequences
    (The Unicode Standard, table 3-7) rather than from JUCE's code.
*/
void referenceReading (const std::string& bytes, std::vector<Character>& characters)
{
    struct Row
    {
        unsigned firstLow, firstHigh, secondLow, secondHigh;
        size_t length;
    };

    static constexpr Row wellFormed[] = {
        { 0x00, 0x7f, 0x00, 0x00, 1 },
        { 0xc2, 0xdf, 0x80, 0xbf, 2 },
        { 0xe0, 0xe0, 0xa0, 0xbf, 3 },
        { 0xe1, 0xec, 0x80, 0xbf, 3 },
        { 0xed, 0xed, 0x80, 0x9f, 3 },
        { 0xee, 0xef, 0x80, 0xbf, 3 },
        { 0xf0, 0xf0, 0x90, 0xbf, 4 },
        { 0xf1, 0xf3, 0x80, 0xbf, 4 },
        { 0xf4, 0xf4, 0x80, 0x8f, 4 },
    };
    static constexpr unsigned firstByteBits[] = { 0, 0x7f, 0x1f, 0x0f, 0x07 };

    characters.clear();

    for (size_t i = 0; i < bytes.size();)
    {
        const auto byte = [&] (size_t k) { return i + k < bytes.size() ? (unsigned) (unsigned char) bytes[i + k] : 0u; };
        size_t length = 0;

        for (const auto& row : wellFormed)
        {
            if (byte (0) < row.firstLow || byte (0) > row.firstHigh)
                continue;

            bool whole = row.length == 1 || (byte (1) >= row.secondLow && byte (1) <= row.secondHigh);

            for (size_t k = 2; k < row.length; ++k)
                whole = whole && byte (k) >= 0x80 && byte (k) <= 0xbf;

            length = whole ? row.length : 0;
        }

        if (length == 0)
        {
            characters.push_back ({ (juce_wchar) (0xdc00 + byte (0)), i, 1 });
            ++i;
            continue;
        }

        auto value = byte (0) & firstByteBits[length];

        for (size_t k = 1; k < length; ++k)
            value = (value << 6) | (byte (k) & 0x3f);

        characters.push_back ({ (juce_wchar) value, i, length });
        i += length;
    }
}

std::vector<Character> referenceReading (const std::string& bytes)
{
    std::vector<Character> characters;
    referenceReading (bytes, characters);
    return characters;
}

std::string hexOf (const std::string& bytes)
{
    std::ostringstream out;

    for (const auto byte : bytes)
        out << juce::String::toHexString ((int) (unsigned char) byte).paddedLeft ('0', 2) << ' ';

    return out.str();
}

std::string bytesOf (const juce::String& text)
{
    return text.toStdString();
}

std::string joined (const std::vector<std::string>& lines)
{
    std::string all;

    for (const auto& line : lines)
        all += line + "\n";

    return all;
}

int signOf (int value)
{
    return (value > 0) - (value < 0);
}

/** Bytes at the very start of a heap block of their own size, so that the
    sanitizer tree reports any read before or past them.
*/
class HeapText
{
public:
    explicit HeapText (const std::string& bytes) : block (new char[bytes.size() + 1])
    {
        std::memcpy (block.get(), bytes.c_str(), bytes.size() + 1);
    }

    const char* get() const { return block.get(); }

private:
    std::unique_ptr<char[]> block;
};

/** Checks every way JUCE reads bytes against the reference reading, and adds
    JUCE's own reading to a digest in the form the Python script below makes.
    Millions of strings pass through it: it reuses its buffers.
*/
class ReadingCheck
{
public:
    void check (const std::string& bytes)
    {
        referenceReading (bytes, expected);
        const auto* start = placed (bytes);

        // Forward: getAndAdvance, operator* and operator++ from each place.
        read.clear();
        juce::CharPointer_UTF8 p (start);

        while (! p.isEmpty() && read.size() <= bytes.size())
        {
            auto stepped = p;
            ++stepped;
            const auto here = (size_t) (p.getAddress() - start);
            const auto peeked = *p;
            const auto value = p.getAndAdvance();
            read.push_back ({ value, here, (size_t) (p.getAddress() - start) - here });

            if (peeked != value)
                fault (bytes, "operator* reads otherwise than getAndAdvance");

            if (stepped != p)
                fault (bytes, "operator++ and getAndAdvance step apart");

            if ((unsigned char) bytes[here] >= 0x80 && value < 0x80)
                fault (bytes, "a byte that is not ASCII reads as ASCII or 0");
        }

        addToDigest();

        if (! sameCharacters (read, expected))
        {
            fault (bytes, "the steps read other characters than the rule");
            return;
        }

        const auto count = expected.size();
        const juce::CharPointer_UTF8 text (start);

        if (text.length() != count)
            fault (bytes, "length() disagrees with the steps");

        if ((count > 0 && text.lengthUpTo (count - 1) != count - 1) || text.lengthUpTo (count + 1) != count
            || text.lengthUpTo (juce::CharPointer_UTF8 (start + bytes.size())) != count)
            fault (bytes, "lengthUpTo disagrees with the steps");

        if (juce::CharPointer_UTF8::getBytesRequiredFor (text) != bytes.size()
            || juce::CharPointer_UTF32::getBytesRequiredFor (text) != 4 * count)
            fault (bytes, "a copy's count disagrees with the steps");

        // Backward from the end: each step lands where a forward step began,
        // bounded by the text (reading before it is a report here) or not.
        padded.assign (4, 'x');
        padded += bytes;
        juce::CharPointer_UTF8 back (start + bytes.size());
        juce::CharPointer_UTF8 unbounded (padded.c_str() + padded.size());

        for (auto c = expected.rbegin(); c != expected.rend(); ++c)
        {
            back.stepBackWithin (text);
            --unbounded;

            if ((size_t) (back.getAddress() - start) != c->start || (size_t) (unbounded.getAddress() - padded.c_str()) != c->start + 4)
            {
                fault (bytes, "a backward step lands elsewhere than a forward step began");
                break;
            }
        }

        // What String builds on them.
        const juce::String string { text };

        if (string.getNumBytesAsUTF8() != bytes.size() || std::memcmp (string.toRawUTF8(), start, bytes.size() + 1) != 0
            || string.length() != (int) count)
            fault (bytes, "the String's bytes or length differ");

        // hashCode and hashCode64 read each character once, as the steps do.
        juce::uint32 hash = 0;
        juce::uint64 hash64 = 0;

        for (const auto& c : expected)
        {
            hash = 31u * hash + (juce::uint32) c.value;
            hash64 = 101u * hash64 + (juce::uint64) c.value;
        }

        if (string.hashCode() != (int) hash || string.hashCode64() != (juce::int64) hash64)
            fault (bytes, "a hash reads other characters than the steps");

        if (count > 0)
        {
            if (string.getLastCharacter() != expected.back().value)
                fault (bytes, "getLastCharacter is not the last step");

            const auto dropped = string.dropLastCharacters (1);

            if (dropped.getNumBytesAsUTF8() != expected.back().start
                || std::memcmp (dropped.toRawUTF8(), start, expected.back().start) != 0)
                fault (bytes, "dropLastCharacters (1) cuts elsewhere than the last step");
        }

        // Written back by JUCE a character at a time, to UTF-8 or to UTF-16
        // and back: the same bytes, and counted as what is written.
        written.resize (4 * count + 1);
        juce::CharPointer_UTF8 writer (written.data());
        units.resize (2 * count + 1);
        juce::CharPointer_UTF16 writer16 (units.data());
        size_t counted = 0, counted16 = 0;

        for (const auto& c : expected)
        {
            writer.write (c.value);
            writer16.write (c.value);
            counted += juce::CharPointer_UTF8::getBytesRequiredFor (c.value);
            counted16 += juce::CharPointer_UTF16::getBytesRequiredFor (c.value);
        }

        writer.writeNull();
        writer16.writeNull();

        if (counted != bytes.size() || (size_t) (writer.getAddress() - written.data()) != counted
            || std::strcmp (written.data(), start) != 0)
            fault (bytes, "written back a character at a time, the bytes or their count differ");

        const juce::CharPointer_UTF16 utf16 (units.data());
        auto read16 = utf16;

        for (const auto& c : expected)
        {
            if (read16.getAndAdvance() != c.value)
            {
                fault (bytes, "written to UTF-16, a character reads back otherwise");
                break;
            }
        }

        if ((size_t) (writer16.getAddress() - units.data()) * 2 != counted16 || utf16.length() != count
            || juce::CharPointer_UTF8::getBytesRequiredFor (utf16) != bytes.size())
            fault (bytes, "written to UTF-16, its count or length differs");

        ++checked;
    }

    void startGroup (const std::string& name)
    {
        finishGroup();
        group = name;
        digest = crc32 (0, nullptr, 0);
        first = true;
    }

    void finishGroup()
    {
        if (! group.empty())
            digests[group] = digest;

        group.clear();
    }

    std::vector<std::string> faults;
    std::map<std::string, unsigned long> digests;
    size_t checked = 0;

private:
    // The bytes at the start of a heap block of their size, one block kept per size.
    const char* placed (const std::string& bytes)
    {
        if (blocks.size() <= bytes.size())
            blocks.resize (bytes.size() + 1);

        auto& block = blocks[bytes.size()];

        if (block == nullptr)
            block = std::make_unique<char[]> (bytes.size() + 1);

        std::memcpy (block.get(), bytes.c_str(), bytes.size() + 1);
        return block.get();
    }

    static bool sameCharacters (const std::vector<Character>& a, const std::vector<Character>& b)
    {
        return a.size() == b.size()
            && std::equal (a.begin(), a.end(), b.begin(), [] (const Character& x, const Character& y) { return x.value == y.value && x.start == y.start && x.size == y.size; });
    }

    void fault (const std::string& bytes, const std::string& what)
    {
        if (faults.size() < 20)
            faults.push_back (hexOf (bytes) + ": " + what);
    }

    void addToDigest()
    {
        if (group.empty())
            return;

        static const unsigned char separator[4] = {};

        if (! first)
            digest = crc32 (digest, separator, 4);

        for (const auto& c : read)
        {
            const auto value = (uint32_t) c.value;
            const unsigned char utf32le[4] = { (unsigned char) value, (unsigned char) (value >> 8),
                                               (unsigned char) (value >> 16), (unsigned char) (value >> 24) };
            digest = crc32 (digest, utf32le, 4);
        }

        first = false;
    }

    std::vector<Character> expected, read;
    std::vector<std::unique_ptr<char[]>> blocks;
    std::string padded;
    std::vector<char> written;
    std::vector<juce::CharPointer_UTF16::CharType> units;
    std::string group;
    unsigned long digest = 0;
    bool first = true;
};

/** Python's own reading of the same strings, by group, in the digest's form:
    each group's strings joined by NUL (a boundary in any reading), read with
    "surrogateescape", written as UTF-32LE.
*/
const char* const pythonDigests = R"(
import zlib
def group(prefix, tails):
    joined = prefix + (b'\0' + prefix).join(tails)
    return zlib.crc32(joined.decode('utf-8', 'surrogateescape').encode('utf-32-le', 'surrogatepass'))
one = [bytes([x]) for x in range(1, 256)]
two = [bytes([x, y]) for x in range(1, 256) for y in range(1, 256)]
print('1', group(b'', one))
for b0 in range(1, 256):
    print('2.%d' % b0, group(bytes([b0]), one))
for b0 in range(128, 256):
    print('3.%d' % b0, group(bytes([b0]), two))
)";

std::map<std::string, unsigned long> digestsOfPython()
{
    juce::ChildProcess python;

    if (! python.start (juce::StringArray { "python3", "-c", pythonDigests }))
        return {};

    const auto output = python.readAllProcessOutput();
    python.waitForProcessToFinish (60000);
    std::map<std::string, unsigned long> digests;
    std::istringstream lines (output.toStdString());
    std::string name;
    unsigned long digest = 0;

    while (lines >> name >> digest)
        digests[name] = digest;

    return digests;
}
} // namespace

//==============================================================================
TEST (JuceUtf8Decode, EveryShortByteStringReadsByTheRuleInEveryStepCountAndBackwardStep)
{
    // Python reads the same strings meanwhile, in a process of its own.
    std::map<std::string, unsigned long> python;
    std::thread pythonReading ([&python] { python = digestsOfPython(); });

    // Groups by length and first byte; each a digest of its own, read by
    // several threads (millions of strings, in the sanitizer tree too).
    std::vector<std::pair<int, int>> groups { { 1, 0 } };

    for (int a = 1; a < 256; ++a)
        groups.push_back ({ 2, a });

    for (int a = 0x80; a < 256; ++a)
        groups.push_back ({ 3, a });

    std::atomic<size_t> next { 0 };
    std::vector<ReadingCheck> checks (juce::jlimit (1u, 8u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;

    for (auto& check : checks)
    {
        threads.emplace_back ([&groups, &next, &check] {
            for (auto g = next++; g < groups.size(); g = next++)
            {
                const auto [length, a] = groups[g];

                if (length == 1)
                {
                    check.startGroup ("1");

                    for (int b = 1; b < 256; ++b)
                        check.check (std::string (1, (char) b));
                }
                else if (length == 2)
                {
                    check.startGroup ("2." + std::to_string (a));

                    for (int b = 1; b < 256; ++b)
                        check.check ({ (char) a, (char) b });
                }
                else
                {
                    check.startGroup ("3." + std::to_string (a));

                    for (int b = 1; b < 256; ++b)
                        for (int c = 1; c < 256; ++c)
                            check.check ({ (char) a, (char) b, (char) c });
                }
            }

            check.finishGroup();
        });
    }

    for (auto& thread : threads)
        thread.join();

    pythonReading.join();

    std::map<std::string, unsigned long> digests;
    std::vector<std::string> faults;
    size_t checked = 0;

    for (auto& check : checks)
    {
        digests.merge (check.digests);
        faults.insert (faults.end(), check.faults.begin(), check.faults.end());
        checked += check.checked;
    }

    EXPECT_EQ (checked, 255u + 255u * 255u + 128u * 255u * 255u);
    EXPECT_TRUE (faults.empty()) << joined (faults);

    // The same strings as Python reads them with "surrogateescape".
    ASSERT_EQ (python.size(), digests.size()) << "python3 did not give a digest for every group";

    for (const auto& [group, digest] : digests)
        EXPECT_EQ (python[group], digest) << "strings of " << group << " (length.first byte) read otherwise in Python";
}

TEST (JuceUtf8Decode, EveryFormOfAnUnreadableNameReadsByTheRule)
{
    ReadingCheck check;

    for (const auto& form : testSupport::byteForms())
        check.check (form.bytes);

    for (const auto& form : testSupport::unreadableForms())
        check.check (form.bytes);

    EXPECT_TRUE (check.faults.empty()) << joined (check.faults);
}

/** Counts and hashes with each way length() and hashCode have on this
    processor: 32 and 8 bytes at a time with AVX2 where it has that, and a
    character a step.
*/
template <typename Work>
void withEachCount (Work&& work)
{
    const auto hasAvx2 = juce::CharPointer_UTF8::countsWithAvx2.load();

    for (const auto avx2 : { true, false })
    {
        if (avx2 && ! hasAvx2)
            continue;

        SCOPED_TRACE (avx2 ? "counted with AVX2" : "counted a character a step");
        juce::CharPointer_UTF8::countsWithAvx2 = avx2;
        work();
    }

    juce::CharPointer_UTF8::countsWithAvx2 = hasAvx2;
}

// The short strings above never hold an ASCII run of four bytes or more, which
// the walking count takes four at a time, nor a run of characters after one,
// nor a block of the AVX2 count. Longer texts mix runs of every length with the
// strict forms and the broken ones.
TEST (JuceUtf8Decode, LongerTextsMixingAsciiRunsWithOtherFormsReadByTheRule)
{
    const std::vector<std::string> pieces { "\xc3\xa9", "\xe9\x9f\xb3", "\xed\x9f\xbf", "\xe0\xa4\x85", "\xf0\x9f\x8e\xb5",
                                            "\xf4\x8f\xbf\xbf", "\x80", "\xbf\xbf", "\xc3", "\xe9\x9f", "\xed\xa0\x80",
                                            "\xe0\x80\xaf", "\xf0\x9f", "\xf5\x80\x80\x80", "\xc0\xae", "\xff" };

    withEachCount ([&] {
        std::mt19937 random (7654321);
        ReadingCheck check;

        for (int i = 0; i < 20000; ++i)
        {
            std::string bytes;
            const auto size = 8 + random() % 56;

            while (bytes.size() < size)
            {
                for (auto run = random() % 10; run > 0; --run)
                    bytes += (char) ('a' + random() % 26);

                bytes += pieces[random() % pieces.size()];
            }

            check.check (bytes);
        }

        EXPECT_EQ (check.checked, 20000u);
        EXPECT_TRUE (check.faults.empty()) << joined (check.faults);
    });
}

// The count checks blocks of 32 bytes, each with the three bytes before it,
// and walks from a block that breaks the rule; the hash takes 8 bytes of ASCII
// and two-byte forms a step, leaving a lead in the last byte to the next, and
// walks from any other. Each form stands at every place across two blocks'
// edges, after and before text of each script, and is read by the rule.
TEST (JuceUtf8Decode, EveryFormAtEveryPlaceAcrossTheCountsBlocksReadsByTheRule)
{
    const std::vector<std::string> forms { "\xc3\xa9", "\xe9\x9f\xb3", "\xe0\xa0\x80", "\xed\x9f\xbf", "\xf0\x90\x80\x80",
                                           "\xf0\x9f\x8e\xb5", "\xf4\x8f\xbf\xbf", "\x80", "\xbf\xbf\xbf\xbf", "\xc3",
                                           "\xe9\x9f", "\xf0\x9f\x8e", "\xc1\xbf", "\xe0\x9f\xbf", "\xed\xa0\x80",
                                           "\xf0\x8f\xbf\xbf", "\xf4\x90\x80\x80", "\xf5\x80\x80\x80", "\xf8\x88\x80\x80\x80",
                                           "\xff", "\xc3\xc3\xa9" };
    const std::vector<std::string> scripts { "a", "\xc3\xa9", "\xe9\x9f\xb3", "\xf0\x9f\x8e\xb5" };

    withEachCount ([&] {
        ReadingCheck check;

        for (const auto& script : scripts)
        {
            for (size_t place = 0; place <= 70; ++place)
            {
                std::string before;

                while (before.size() + script.size() <= place)
                    before += script;

                before.append (place - before.size(), 'a');

                for (const auto& form : forms)
                {
                    check.check (before + form);

                    std::string after;

                    while (after.size() < 40)
                        after += script;

                    check.check (before + form + after);
                }
            }
        }

        EXPECT_EQ (check.checked, 4u * 71u * 21u * 2u);
        EXPECT_TRUE (check.faults.empty()) << joined (check.faults);
    });
}

// Long texts: strict text for hundreds of blocks (the count sums its lanes
// every 255), ASCII runs among it, and broken forms far apart and close
// together (the hash walks 128 bytes from a step it cannot take, then takes
// steps again).
TEST (JuceUtf8Decode, LongTextsOfStrictAndBrokenFormsReadByTheRule)
{
    const std::vector<std::string> strict { "\xc3\xa9", "\xe9\x9f\xb3", "\xf0\x9f\x8e\xb5", "abcdefgh" };
    const std::vector<std::string> broken { "\x80", "\xe9\x9f", "\xed\xa0\x80", "\xc0\xae", "\xff", "\xf0\x9f\x8e" };
    std::mt19937 random (24680);

    withEachCount ([&] {
        ReadingCheck check;

        for (int i = 0; i < 40; ++i)
        {
            // The first ten: no ASCII nor broken form, and long enough for a
            // lane's count of continuation bytes to pass 255.
            const auto size = (size_t) (i < 10 ? 12000 : 1000) + random() % 10000;
            const auto brokenShare = i < 10 ? 0u : (i < 30 ? 1u + random() % 20 : 200u);
            const auto numStrict = i < 10 ? strict.size() - 1 : strict.size();
            std::string bytes;

            while (bytes.size() < size)
            {
                if (random() % 1000 < brokenShare)
                    bytes += broken[random() % broken.size()];
                else
                    for (auto run = 1 + random() % 40; run > 0; --run)
                        bytes += strict[random() % numStrict];
            }

            check.check (bytes);
        }

        EXPECT_EQ (check.checked, 40u);
        EXPECT_TRUE (check.faults.empty()) << joined (check.faults);
    });
}

TEST (JuceUtf8Decode, EachStepReadsStrictUtf8AsItsCharacterAndEveryOtherByteAsItsEscape)
{
    struct Case
    {
        const char* label;
        std::string bytes;
        std::vector<juce_wchar> characters;
    };

    const std::vector<Case> cases {
        // A byte outside a strict sequence: U+DC00 + the byte.
        { "lone 0xae", "\xae", { 0xdcae } },
        { "lone 0xaf", "\xaf", { 0xdcaf } },
        { "dots and 0xaf twice", "..\xaf..\xaf", { '.', '.', 0xdcaf, '.', '.', 0xdcaf } },
        { "lone 0x80", "\x80 set", { 0xdc80, ' ', 's', 'e', 't' } },
        { "Latin-1 accent before a dot", "Voil\xe0.wav", { 'V', 'o', 'i', 'l', 0xdce0, '.', 'w', 'a', 'v' } },
        { "Latin-1 accent at the end", "Caf\xe9", { 'C', 'a', 'f', 0xdce9 } },
        { "c0 ae", "\xc0\xae", { 0xdcc0, 0xdcae } },
        { "e0 80 ae", "\xe0\x80\xae", { 0xdce0, 0xdc80, 0xdcae } },
        { "surrogate", "\xed\xa0\x80", { 0xdced, 0xdca0, 0xdc80 } },
        { "beyond U+10FFFF", "\xf4\x90\x80\x80", { 0xdcf4, 0xdc90, 0xdc80, 0xdc80 } },
        { "five-byte form", "\xf8\x88\x80\x80\x80", { 0xdcf8, 0xdc88, 0xdc80, 0xdc80, 0xdc80 } },
        { "cut short before a dot", "\xe2\x82.", { 0xdce2, 0xdc82, '.' } },
        { "a character after continuation bytes", "\x80\xc3\xa9\xa9", { 0xdc80, 0xe9, 0xdca9 } },
        // Strict UTF-8 reads as it always did.
        { "two bytes", "\xc2\x80\xc3\xa9", { 0x80, 0xe9 } },
        { "three bytes", "\xe2\x82\xac", { 0x20ac } },
        { "last before the surrogates", "\xed\x9f\xbf", { 0xd7ff } },
        { "replacement character", "\xef\xbf\xbd", { 0xfffd } },
        { "four bytes", "\xf0\x9f\x8e\xb5", { 0x1f3b5 } },
        { "U+10FFFF", "\xf4\x8f\xbf\xbf", { 0x10ffff } },
        { "ASCII", "a/b.wav", { 'a', '/', 'b', '.', 'w', 'a', 'v' } },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.label);
        std::vector<juce_wchar> read;

        for (auto p = juce::CharPointer_UTF8 (testCase.bytes.c_str()); ! p.isEmpty();)
            read.push_back (p.getAndAdvance());

        EXPECT_EQ (read, testCase.characters);
    }
}

// Each call here once read or wrote outside its text, or answered by another
// reading than the steps'.
TEST (JuceUtf8Decode, StringsEndsSearchesAndConversionsFollowTheSteps)
{
    const auto text = [] (const std::string& bytes) { return testSupport::asJuceKeepsThem (bytes); };

    EXPECT_FALSE (text ("x.wav\x80").endsWith (".wav"));
    EXPECT_FALSE (text ("x.wav\x80").endsWithIgnoreCase (".WAV"));
    EXPECT_TRUE (text ("x\x80.wav").endsWith (".wav"));
    EXPECT_FALSE (text ("x/\xb0").endsWithChar ('/'));
    EXPECT_EQ (bytesOf (text ("ab \x80").trimEnd()), "ab \x80");
    EXPECT_EQ (bytesOf (text ("ab \x80 ").trimEnd()), "ab \x80");
    EXPECT_EQ (bytesOf (text ("ab\x80--").trimCharactersAtEnd ("-")), "ab\x80");
    EXPECT_EQ (text ("x\xc3\xa9\x80").length(), 3);
    EXPECT_EQ (text ("x\x80\x80.wav").indexOf (".wav"), 3);
    EXPECT_EQ (text ("x\x80\x80.wav").lastIndexOf (".wav"), 3);
    EXPECT_EQ (text ("x\x80\x80.WAV").lastIndexOfIgnoreCase (".wav"), 3);
    EXPECT_EQ (text ("\x80\x80 word").indexOfWholeWord ("word"), 3);
    EXPECT_EQ (text ("take \x80\x80"
                     "12")
                   .getTrailingIntValue(),
               12);
    EXPECT_EQ (text ("\xa9\x80\x80").getLastCharacter(), (juce_wchar) 0xdc80);

    // toUTF32 sizes its buffer by length() and fills it by the steps.
    for (const auto& bytes : { std::string ("\xc3\xa9\xa9\xa9\xa9"), std::string (64, '\x80') })
    {
        const auto string = text (bytes);
        const auto utf32 = string.toUTF32();
        const auto expected = referenceReading (bytes);
        ASSERT_EQ (utf32.length(), expected.size()) << hexOf (bytes);
        EXPECT_EQ (utf32[(int) expected.size() - 1], expected.back().value);
        EXPECT_EQ (std::wcslen (string.toWideCharPointer()), expected.size());

        // A std::string is copied by its bytes, whole characters, as a
        // pointer is; it was sized by its bytes and written by characters.
        EXPECT_EQ (bytesOf (juce::String (bytes)), bytes);
    }

    // A StringRef whose bytes begin with continuation bytes, alone in its
    // heap block: walking back over it reads nothing before it.
    for (const auto& suffix : { std::string ("\x80\x80\x80"), std::string ("\xa9\xa9.wav"), std::string ("\xbf") })
    {
        const HeapText heap (suffix);
        const juce::StringRef ref (heap.get());
        EXPECT_TRUE (text ("take " + suffix).endsWith (ref)) << hexOf (suffix);
        EXPECT_TRUE (text ("take " + suffix).endsWithIgnoreCase (ref)) << hexOf (suffix);
        EXPECT_FALSE (text ("take").endsWith (ref)) << hexOf (suffix);
        EXPECT_TRUE (text (suffix).endsWith (ref)) << hexOf (suffix);
    }
}

// UTF-16 joins a high surrogate (D800 to DBFF) with a low one (DC00 to DFFF)
// right after it; any other surrogate unit is a character of its own. Checked
// over every text of up to three units of an alphabet of each kind of unit,
// forward, backward and counted.
TEST (JuceUtf8Decode, Utf16JoinsOnlyAHighSurrogateWithTheLowOneAfterIt)
{
    using Unit = juce::CharPointer_UTF16::CharType;
    const uint16_t alphabet[] = { 0x41, 0xd7ff, 0xd800, 0xdbff, 0xdc00, 0xdc80, 0xdcff, 0xdfff, 0xe000, 0xffff };
    std::vector<std::vector<uint16_t>> texts;

    for (auto a : alphabet)
    {
        texts.push_back ({ a });

        for (auto b : alphabet)
        {
            texts.push_back ({ a, b });

            for (auto c : alphabet)
                texts.push_back ({ a, b, c });
        }
    }

    const auto isHigh = [] (uint32_t u) { return u >= 0xd800 && u <= 0xdbff; };
    const auto isLow = [] (uint32_t u) { return u >= 0xdc00 && u <= 0xdfff; };
    std::vector<std::string> faults;

    for (const auto& text : texts)
    {
        std::vector<Character> expected;

        for (size_t i = 0; i < text.size();)
        {
            const auto u = (uint32_t) text[i];

            if (isHigh (u) && i + 1 < text.size() && isLow (text[i + 1]))
            {
                expected.push_back ({ (juce_wchar) (0x10000 + ((u - 0xd800) << 10) + ((uint32_t) text[i + 1] - 0xdc00)), i, 2 });
                i += 2;
            }
            else
            {
                expected.push_back ({ (juce_wchar) u, i, 1 });
                ++i;
            }
        }

        // Alone in a heap block of its size: a read before or past it is a report.
        auto block = std::make_unique<Unit[]> (text.size() + 1);
        std::transform (text.begin(), text.end(), block.get(), [] (uint16_t u) { return (Unit) u; });
        block[text.size()] = 0;
        const juce::CharPointer_UTF16 start (block.get());
        std::ostringstream units;

        for (auto u : text)
            units << std::hex << u << ' ';

        const auto fault = [&] (const char* what) {
            if (faults.size() < 20)
                faults.push_back (units.str() + ": " + what);
        };

        auto p = start;
        size_t utf8Bytes = 0, readBack = 0;

        for (const auto& c : expected)
        {
            auto stepped = p;
            ++stepped;

            if ((size_t) (p.getAddress() - block.get()) != c.start || *p != c.value || p.getAndAdvance() != c.value || stepped != p)
            {
                fault ("a forward step reads otherwise than the rule");
                break;
            }

            utf8Bytes += juce::CharPointer_UTF8::getBytesRequiredFor (c.value);
            // A surrogate that stands for no byte is written as three bytes that
            // are not strict UTF-8, so reads back as three characters.
            const auto u = (uint32_t) c.value;
            readBack += u >= 0xd800 && u <= 0xdfff && ! (u >= 0xdc80 && u <= 0xdcff) ? 3 : 1;
        }

        if (start.length() != expected.size() || start.lengthUpTo (expected.size() + 1) != expected.size())
            fault ("length() disagrees with the steps");

        if (juce::CharPointer_UTF8::getBytesRequiredFor (start) != utf8Bytes
            || juce::CharPointer_UTF32::getBytesRequiredFor (start) != 4 * expected.size())
            fault ("a copy's count disagrees with the steps");

        juce::String string (start);

        if (string.length() != (int) readBack || string.getNumBytesAsUTF8() != utf8Bytes)
            fault ("the String's length or count disagrees with the steps");

        // Backward from the end, bounded by the text and not.
        std::vector<Unit> padded { 0x41, 0x41 };

        for (auto u : text)
            padded.push_back ((Unit) u);

        padded.push_back (0);
        auto back = juce::CharPointer_UTF16 (block.get() + text.size());
        auto unbounded = juce::CharPointer_UTF16 (padded.data() + 2 + text.size());

        for (auto c = expected.rbegin(); c != expected.rend(); ++c)
        {
            back.stepBackWithin (start);
            --unbounded;

            if ((size_t) (back.getAddress() - block.get()) != c->start || (size_t) (unbounded.getAddress() - padded.data()) != c->start + 2)
            {
                fault ("a backward step lands elsewhere than a forward step began");
                break;
            }
        }
    }

    EXPECT_TRUE (faults.empty()) << joined (faults);

    // Bytes read alone go to UTF-16 as their escapes, one unit each, and back.
    const auto bytes = testSupport::asJuceKeepsThem ("\x80\x80");
    const auto escapes = bytes.toUTF16();
    ASSERT_EQ (escapes.length(), 2u);
    EXPECT_EQ ((uint16_t) escapes.getAddress()[0], 0xdc80u);
    EXPECT_EQ ((uint16_t) escapes.getAddress()[1], 0xdc80u);
    EXPECT_EQ ((uint16_t) escapes.getAddress()[2], 0u);
    EXPECT_EQ (bytesOf (juce::String (escapes)), "\x80\x80");
}

// compare() and compareIgnoreCase() pass equal bytes as bytes; the searches
// and ends step by characters. Every answer must be the one a reading of
// the characters gives.
TEST (JuceUtf8Decode, ComparisonsAndSearchesAnswerAsTheCharactersDo)
{
    const unsigned char alphabet[] = { 'a', 'A', 'e', '.', '/', 0x80, 0x89, 0x9f, 0xa0, 0xa9, 0xbf, 0xc2, 0xc3,
                                       0xdf, 0xe0, 0xe2, 0xed, 0xef, 0xf0, 0xf4, 0xf5, 0xff };
    std::vector<std::string> strings { "" };

    for (auto a : alphabet)
    {
        strings.push_back (std::string (1, (char) a));

        for (auto b : alphabet)
            strings.push_back ({ (char) a, (char) b });
    }

    // Longer ones, each with a neighbour that shares most of its bytes.
    std::mt19937 random (1234567);
    const auto anyByte = [&] { return (char) alphabet[random() % sizeof (alphabet)]; };

    for (int i = 0; i < 1500; ++i)
    {
        std::string bytes;

        for (auto length = 3 + random() % 8; bytes.size() < length;)
            bytes += anyByte();

        auto neighbour = bytes;
        neighbour[random() % neighbour.size()] = anyByte();
        strings.push_back (bytes);
        strings.push_back (neighbour);
        strings.push_back (bytes + anyByte());
    }

    struct Read
    {
        juce::String text;
        std::unique_ptr<HeapText> heap;
        std::vector<juce_wchar> characters; // 0-terminated
    };

    std::vector<Read> reads;

    for (const auto& bytes : strings)
    {
        std::vector<juce_wchar> characters;

        for (const auto& c : referenceReading (bytes))
            characters.push_back (c.value);

        characters.push_back (0);
        reads.push_back ({ juce::String (juce::CharPointer_UTF8 (bytes.c_str())), std::make_unique<HeapText> (bytes), characters });
    }

    const auto utf32 = [] (const Read& r) { return juce::CharPointer_UTF32 (r.characters.data()); };
    std::vector<std::string> faults;
    const auto fault = [&] (const std::string& a, const std::string& b, const char* what) {
        if (faults.size() < 20)
            faults.push_back (hexOf (a) + "| " + hexOf (b) + ": " + what);
    };

    // Neighbours in the list and a spread of pairs beyond them.
    for (size_t i = 0; i < reads.size(); ++i)
    {
        for (size_t j = i; j < reads.size(); j += (j < i + 4 ? 1 : 1 + (i % 97)))
        {
            for (const auto& [a, b] : { std::pair { &reads[i], &reads[j] }, std::pair { &reads[j], &reads[i] } })
            {
                const auto& bytesA = strings[(size_t) (a - reads.data())];
                const auto& bytesB = strings[(size_t) (b - reads.data())];
                const juce::StringRef refB (b->heap->get());
                const auto lengthA = (int) a->characters.size() - 1, lengthB = (int) b->characters.size() - 1;

                if (signOf (a->text.compare (b->text)) != signOf (juce::CharacterFunctions::compare (utf32 (*a), utf32 (*b))))
                    fault (bytesA, bytesB, "compare");

                if ((a->text == b->text) != (bytesA == bytesB))
                    fault (bytesA, bytesB, "==");

                if (signOf (a->text.compareIgnoreCase (b->text)) != signOf (juce::CharacterFunctions::compareIgnoreCase (utf32 (*a), utf32 (*b))))
                    fault (bytesA, bytesB, "compareIgnoreCase");

                if (lengthB == 0)
                    continue;

                const auto index = juce::CharacterFunctions::indexOf (utf32 (*a), utf32 (*b));
                int lastIndex = -1;

                for (int k = 0; k + lengthB <= lengthA; ++k)
                    if (std::equal (b->characters.begin(), b->characters.end() - 1, a->characters.begin() + k))
                        lastIndex = k;

                const bool ends = lengthA >= lengthB && std::equal (b->characters.begin(), b->characters.end() - 1, a->characters.end() - 1 - lengthB);

                if (a->text.indexOf (refB) != index)
                    fault (bytesA, bytesB, "indexOf");

                if (a->text.lastIndexOf (refB) != lastIndex)
                    fault (bytesA, bytesB, "lastIndexOf");

                if (a->text.startsWith (refB) != (index == 0 && lengthA >= lengthB && juce::CharacterFunctions::compareUpTo (utf32 (*a), utf32 (*b), lengthB) == 0))
                    fault (bytesA, bytesB, "startsWith");

                if (a->text.endsWith (refB) != ends)
                    fault (bytesA, bytesB, "endsWith");
            }
        }
    }

    EXPECT_TRUE (faults.empty()) << joined (faults);
}

TEST (JuceUtf8Decode, JsonJoinsAnEscapedPairAndReadsAHalfAloneAsTheReplacementCharacter)
{
    struct Case
    {
        const char* json;
        std::string bytes;
    };

    const std::vector<Case> cases {
        { R"(["\ud83d\ude00"])", "\xf0\x9f\x98\x80" },
        { R"(["a\uD834\uDD1Eb"])", "a\xf0\x9d\x84\x9e"
                                   "b" },
        { R"(["\ud83d"])", "\xef\xbf\xbd" },
        { R"(["\ude00x"])", "\xef\xbf\xbdx" },
        { R"(["\ud83d\u0041"])", "\xef\xbf\xbd"
                                 "A" },
        { R"(["\ud83d\ud83d\ude00"])", "\xef\xbf\xbd\xf0\x9f\x98\x80" },
        { R"(["\u00e9\u20ac"])", "\xc3\xa9\xe2\x82\xac" },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.json);
        const auto parsed = juce::JSON::parse (testCase.json);
        ASSERT_TRUE (parsed.isArray());
        const auto text = parsed[0].toString();
        EXPECT_EQ (bytesOf (text), testCase.bytes);

        // Written out again, a character beyond U+FFFF is its pair, and reads back as itself.
        EXPECT_EQ (juce::JSON::parse (juce::JSON::toString (parsed))[0].toString(), text);
    }

    EXPECT_EQ (juce::JSON::toString (juce::var (juce::String (juce::CharPointer_UTF8 ("\xf0\x9f\x98\x80")))), R"("\ud83d\ude00")");
}
} // namespace juceUtf8DecodeTest
