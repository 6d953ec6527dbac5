// juce::String work in the patched juce_core that the program compiles
// beside Debian's unpatched juce_core, in one process: each copy compiled in a
// namespace of its own (jucestring/JuceStringWork.h, bench/CMakeLists.txt).
// The aim: the patched copy costs no more than 1.05 times Debian's on every
// operation (the ratio counter, patched / Debian; the label names the aim).
//
// Each operation runs on ASCII text, Latin text (two letters in three the
// accented ones of French and German, two bytes long) and CJK text (nine
// letters in ten kanji, kana or hangul, three bytes long), the letters drawn
// at random into words, of 64 bytes and of 4 KB: operator== (equal texts in
// different buffers), compare (texts that differ in their last letter of the
// script), compareIgnoreCase (texts that differ only in case, and texts that
// differ in their last letter), indexOf (a needle found only near the end),
// hashCode, length, juce::File made from a path
// "/home/user/Music/Samples/<name>/<name>.wav" of that size, with its
// getFileName() and getParentDirectory(), and a walk that reads and steps a
// pointer kept in a struct it is handed by reference, as the update check's
// version reader does. Two more texts, of 4 KB, repeat one phrase, "Café
// crème Über Straße " and "東京の夜", so that a branch predictor learns
// them: what is fast on random text must be fast on such text too (there
// indexOf looks for the phrase with its last letter changed, found nowhere). Every case is registered three
// times, side by side: Debian's copy alone, the patched copy alone (to profile
// one of them), and both in alternating rounds, which reports each copy's
// median time per operation (debian_ns, patched_ns) and the ratio of the
// medians, robust on a machine that others share. Before timing, each copy's
// results are checked against what the texts give, so both do the work they
// are timed for.
//
//   taskset -c 2 build/bench/korvani_bench --benchmark_filter='JuceString/.*/side_by_side' --benchmark_repetitions=5
#include "ShortPass.h"
#include "SideBySide.h"
#include "jucestring/JuceStringWork.h"
#include "model/Utf8Text.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace juceStringBench
{
namespace
{
constexpr double aimRatio = 1.05;
const char* const aimLabel = "aim: ratio up to 1.05";
// Every timed run goes once through 64 KB of text, each text of its own (1,024
// of 64 bytes, 16 of 4 KB), so that no branch predictor learns them by heart:
// tens of microseconds, long enough for the clock, short enough for many rounds.
constexpr std::size_t bytesPerRun = 64 * 1024;
const std::u32string folder = U"/home/user/Music/Samples/";
const std::u32string extension = U".wav";

enum class Script
{
    ascii,
    latin,
    cjk,
    latinPhrase,
    cjkPhrase
};

/** How the second text of each pair is made from the first. */
enum class Pairing
{
    // the text alone
    none,
    // the same text, made into a string of its own
    sameText,
    // the last letter of the script replaced by another
    lastLetter,
    // every letter that JUCE folds in the other case
    caseSwapped,
    // a piece of the text near its end, found only there
    needleNearEnd,
    // the text alone, as the name in a path
    filePath
};

struct Case
{
    const char* name;
    JuceStringOperation operation;
    Pairing pairing;
};

const std::array<Case, 9> cases { {
    { "equal", JuceStringOperation::equal, Pairing::sameText },
    { "compare", JuceStringOperation::compare, Pairing::lastLetter },
    { "compareIgnoreCase_case", JuceStringOperation::compareIgnoreCase, Pairing::caseSwapped },
    { "compareIgnoreCase_end", JuceStringOperation::compareIgnoreCase, Pairing::lastLetter },
    { "indexOf", JuceStringOperation::indexOf, Pairing::needleNearEnd },
    { "hashCode", JuceStringOperation::hashCode, Pairing::none },
    { "length", JuceStringOperation::length, Pairing::none },
    { "file", JuceStringOperation::fileParsing, Pairing::filePath },
    { "walkByReference", JuceStringOperation::walkByReference, Pairing::none },
} };

const char* nameOf (Script script)
{
    switch (script)
    {
        case Script::ascii: return "ascii";
        case Script::latin: return "latin";
        case Script::cjk: return "cjk";
        case Script::latinPhrase: return "latin_phrase";
        case Script::cjkPhrase: return "cjk_phrase";
    }

    return "";
}

const std::u32string asciiLetters = U"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
const std::u32string latinLetters = U"àáâäæçèéêëîïôöœùûüÿßÀÂÄÆÇÈÉÊËÎÏÔÖŒÙÛÜŸ";
const std::u32string cjkLetters = U"音楽素材太鼓鍵盤弦管声歌夜明雨風海山花月星光影夢低高"
                                  U"ドラムループベースギターピアノシンセ"
                                  U"가나다라마바사아자차카타파하";
const std::u32string latinPhrase = U"Café crème Über Straße ";
const std::u32string cjkPhrase = U"東京の夜";
const std::u32string latinPhraseLetters = U"éèÜß";

/** The phrase a text of the script repeats, or none for random text. */
const std::u32string* phraseOf (Script script)
{
    return script == Script::latinPhrase ? &latinPhrase : (script == Script::cjkPhrase ? &cjkPhrase : nullptr);
}

/** The letters a text of the script is mostly made of. */
const std::u32string& lettersOf (Script script)
{
    switch (script)
    {
        case Script::ascii: return asciiLetters;
        case Script::latin: return latinLetters;
        case Script::cjk: return cjkLetters;
        case Script::latinPhrase: return latinPhraseLetters;
        case Script::cjkPhrase: return cjkPhrase;
    }

    return asciiLetters;
}

std::size_t utf8Length (char32_t c)
{
    return c < 0x80 ? 1 : (c < 0x800 ? 2 : (c < 0x10000 ? 3 : 4));
}

std::size_t utf8Length (const std::u32string& text)
{
    std::size_t bytes = 0;

    for (auto c : text)
        bytes += utf8Length (c);

    return bytes;
}

std::string toUtf8 (const std::u32string& text)
{
    std::string bytes;

    for (auto c : text)
        Utf8Text::append (bytes, (juce::uint32) c);

    return bytes;
}

/** Words of 3 to 8 characters between spaces and underscores, as many as fit
    in the given number of UTF-8 bytes (up to two fewer for CJK). Latin text
    takes two letters of three from latinLetters, CJK nine of ten from
    cjkLetters, the rest from the ASCII letters.
*/
std::u32string makeText (Script script, std::size_t bytes, unsigned seed)
{
    if (const auto* phrase = phraseOf (script))
    {
        std::u32string text;

        for (std::size_t used = 0, i = 0; used + utf8Length ((*phrase)[i]) <= bytes; i = (i + 1) % phrase->size())
        {
            used += utf8Length ((*phrase)[i]);
            text += (*phrase)[i];
        }

        return text;
    }

    std::minstd_rand random (seed);
    const auto pick = [&random] (const std::u32string& letters) {
        return letters[(std::size_t) random() % letters.size()];
    };

    std::u32string text;
    std::size_t used = 0;
    std::size_t wordLeft = 3 + (std::size_t) random() % 6;

    for (;;)
    {
        char32_t next = 0;

        if (wordLeft == 0 && ! text.empty())
        {
            next = random() % 2 == 0 ? U' ' : U'_';
            wordLeft = 3 + (std::size_t) random() % 6;
        }
        else
        {
            const auto scriptShare = script == Script::ascii ? 1u : (script == Script::latin ? 2u : 9u);
            const auto outOf = script == Script::ascii ? 1u : (script == Script::latin ? 3u : 10u);
            next = random() % outOf < scriptShare ? pick (lettersOf (script)) : pick (asciiLetters);
            --wordLeft;
        }

        if (used + utf8Length (next) > bytes)
            return text;

        text += next;
        used += utf8Length (next);
    }
}

/** JUCE folds case with towupper, which in the program's C locale changes
    ASCII letters alone.
*/
char32_t foldedCase (char32_t c)
{
    return c >= U'a' && c <= U'z' ? c - U'a' + U'A' : c;
}

char32_t otherCase (char32_t c)
{
    if (c >= U'a' && c <= U'z')
        return c - U'a' + U'A';

    if (c >= U'A' && c <= U'Z')
        return c - U'A' + U'a';

    return c;
}

std::u32string caseSwapped (std::u32string text)
{
    for (auto& c : text)
        c = otherCase (c);

    return text;
}

/** The text with its last letter of the script replaced by the next letter
    of the script, of the same UTF-8 length and not the same in either case.
*/
std::u32string lastLetterReplaced (std::u32string text, Script script)
{
    const auto& letters = lettersOf (script);

    for (auto c = text.rbegin(); c != text.rend(); ++c)
    {
        const auto found = letters.find (*c);

        if (found != std::u32string::npos)
        {
            *c = letters[(found + 1) % letters.size()];
            break;
        }
    }

    return text;
}

/** A piece of text ending two characters before its end, long enough (at
    least four characters) that the text holds it nowhere before; its index
    in characters goes to index.
*/
std::u32string needleNearEnd (const std::u32string& text, std::size_t& index)
{
    const auto end = text.size() - std::min<std::size_t> (2, text.size());

    for (std::size_t length = std::min<std::size_t> (4, end); length <= end; ++length)
    {
        const auto needle = text.substr (end - length, length);

        if (text.find (needle) == end - length)
        {
            index = end - length;
            return needle;
        }
    }

    index = 0;
    return text;
}

/** The sign of JUCE's comparison of two texts, read character by character. */
int comparison (const std::u32string& first, const std::u32string& second, bool ignoringCase)
{
    for (std::size_t i = 0;; ++i)
    {
        auto a = i < first.size() ? first[i] : U'\0';
        auto b = i < second.size() ? second[i] : U'\0';

        if (ignoringCase)
        {
            a = foldedCase (a);
            b = foldedCase (b);
        }

        if (a != b)
            return a < b ? -1 : 1;

        if (a == 0)
            return 0;
    }
}

/** String::hashCode's value: 31 times the hash so far plus each character. */
std::int64_t juceHashCode (const std::u32string& text)
{
    std::uint32_t hash = 0;

    for (auto c : text)
        hash = 31u * hash + (std::uint32_t) c;

    return (std::int32_t) hash;
}

/** The texts of one case, as UTF-8, and the sum the work over them must
    return (JuceStringWork::run).
*/
struct Inputs
{
    std::vector<std::string> firsts;
    std::vector<std::string> seconds;
    std::int64_t expected = 0;
    double meanBytes = 0.0;
};

/** How many texts of the given size a timed run goes through: a few in the
    tests' short pass.
*/
int textCountFor (std::size_t bytes)
{
    return bench::sizeFor (std::max (16, (int) (bytesPerRun / bytes)), 16);
}

Inputs makeInputs (const Case& testCase, Script script, std::size_t bytes)
{
    Inputs inputs;
    std::size_t totalBytes = 0;
    const auto textCount = textCountFor (bytes);

    for (int i = 0; i < textCount; ++i)
    {
        const auto seed = (unsigned) (1 + i + 10000 * (int) script) * 7919u + (unsigned) bytes;

        if (testCase.pairing == Pairing::filePath)
        {
            // The name twice and the folder, ".wav" and a slash: the path takes the bytes.
            const auto nameBytes = (bytes - utf8Length (folder) - utf8Length (extension) - 1) / 2;
            const auto name = makeText (script, nameBytes, seed);
            const auto path = folder + name + U"/" + name + extension;
            inputs.firsts.push_back (toUtf8 (path));
            inputs.expected += (std::int64_t) (name.size() + extension.size() + folder.size() + name.size());
            totalBytes += utf8Length (path);
            continue;
        }

        const auto text = makeText (script, bytes, seed);
        std::u32string second;
        totalBytes += utf8Length (text);

        switch (testCase.pairing)
        {
            case Pairing::sameText: second = text; break;
            case Pairing::lastLetter: second = lastLetterReplaced (text, script); break;
            case Pairing::caseSwapped: second = caseSwapped (text); break;
            case Pairing::needleNearEnd:
            {
                if (const auto* phrase = phraseOf (script))
                {
                    second = lastLetterReplaced (*phrase, script);
                    inputs.expected += text.find (second) == std::u32string::npos ? -1 : (std::int64_t) text.find (second);
                    break;
                }

                std::size_t index = 0;
                second = needleNearEnd (text, index);
                inputs.expected += (std::int64_t) index;
                break;
            }
            case Pairing::none:
            case Pairing::filePath: break;
        }

        switch (testCase.operation)
        {
            case JuceStringOperation::equal: inputs.expected += text == second ? 1 : 0; break;
            case JuceStringOperation::compare: inputs.expected += comparison (text, second, false); break;
            case JuceStringOperation::compareIgnoreCase: inputs.expected += comparison (text, second, true); break;
            case JuceStringOperation::hashCode: inputs.expected += juceHashCode (text); break;
            case JuceStringOperation::length: inputs.expected += (std::int64_t) text.size(); break;
            case JuceStringOperation::walkByReference:
                for (auto c : text)
                    inputs.expected += (std::int64_t) c;
                break;
            case JuceStringOperation::indexOf:
            case JuceStringOperation::fileParsing: break;
        }

        inputs.firsts.push_back (toUtf8 (text));

        if (testCase.pairing != Pairing::none)
            inputs.seconds.push_back (toUtf8 (second));
    }

    inputs.meanBytes = (double) totalBytes / (double) textCount;
    return inputs;
}

/** Whether one pass of the work returns what the texts give; if not, the
    benchmark reports an error naming the copy.
*/
bool givesExpected (benchmark::State& state, JuceStringWork& work, const Inputs& inputs, const char* copy)
{
    const auto result = work.run();

    if (result == inputs.expected)
        return true;

    const auto message = std::string (copy) + " returned " + std::to_string (result) + ", not "
                       + std::to_string (inputs.expected);
    state.SkipWithError (message.c_str());
    return false;
}

void timeOneCopy (benchmark::State& state, const Case& testCase, Script script, std::size_t bytes, bool patched)
{
    const auto inputs = makeInputs (testCase, script, bytes);
    const auto work = patched ? juce_patched::makeStringWork (testCase.operation, inputs.firsts, inputs.seconds)
                              : juce_debian::makeStringWork (testCase.operation, inputs.firsts, inputs.seconds);

    if (! givesExpected (state, *work, inputs, patched ? "the patched juce_core" : "Debian's juce_core"))
        return;

    for (auto _ : state)
        benchmark::DoNotOptimize (work->run());

    state.SetItemsProcessed (state.iterations() * (benchmark::IterationCount) inputs.firsts.size());
    state.counters["bytes"] = inputs.meanBytes;
}

void timeSideBySide (benchmark::State& state, const Case& testCase, Script script, std::size_t bytes)
{
    const auto inputs = makeInputs (testCase, script, bytes);
    const auto debian = juce_debian::makeStringWork (testCase.operation, inputs.firsts, inputs.seconds);
    const auto patched = juce_patched::makeStringWork (testCase.operation, inputs.firsts, inputs.seconds);

    if (! givesExpected (state, *debian, inputs, "Debian's juce_core")
        || ! givesExpected (state, *patched, inputs, "the patched juce_core"))
        return;

    std::int64_t kept = 0;

    bench::runSideBySideMedian (
        state, [&] { kept += patched->run(); }, [&] { kept += debian->run(); }, "patched_ns", "debian_ns",
        1.0e9 / (double) inputs.firsts.size());

    benchmark::DoNotOptimize (kept);
    state.counters["aim_ratio"] = aimRatio;
    state.counters["bytes"] = inputs.meanBytes;
    state.SetLabel (aimLabel);
}

bool registerAll()
{
    for (const auto& testCase : cases)
    {
        for (auto script : { Script::ascii, Script::latin, Script::cjk, Script::latinPhrase, Script::cjkPhrase })
        {
            for (std::size_t bytes : { (std::size_t) 64, (std::size_t) 4096 })
            {
                if (phraseOf (script) != nullptr && bytes != 4096)
                    continue;

                const auto name = std::string ("JuceString/") + testCase.name + "/" + nameOf (script) + "/"
                                + (bytes == 64 ? "64B" : "4KB") + "/";
                const auto* caseToRun = &testCase;

                benchmark::RegisterBenchmark ((name + "debian").c_str(), [=] (benchmark::State& state) {
                    timeOneCopy (state, *caseToRun, script, bytes, false);
                })->Unit (benchmark::kMicrosecond);
                benchmark::RegisterBenchmark ((name + "patched").c_str(), [=] (benchmark::State& state) {
                    timeOneCopy (state, *caseToRun, script, bytes, true);
                })->Unit (benchmark::kMicrosecond);
                benchmark::RegisterBenchmark ((name + "side_by_side").c_str(), [=] (benchmark::State& state) {
                    timeSideBySide (state, *caseToRun, script, bytes);
                })->Unit (benchmark::kMicrosecond)
                    ->UseManualTime();
            }
        }
    }

    return true;
}

const bool registered = registerAll();
} // namespace
} // namespace juceStringBench
