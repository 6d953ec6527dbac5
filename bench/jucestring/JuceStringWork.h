#pragma once

// What the juce::String benchmark (bench/JuceStringBench.cpp) asks of each
// copy of juce_core. JuceStringWork.cpp is compiled once for Debian's
// juce_core and once for the patched copy, each with JUCE's namespace renamed
// (-Djuce=juce_debian, -Djuce=juce_patched), so that both copies run in one
// process beside the program's own JUCE. This header names no JUCE type: the
// benchmark hands plain UTF-8 text in and gets plain numbers back.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/** The juce::String operations that the benchmark times, each on a pair of
    texts (first, second).
*/
enum class JuceStringOperation
{
    // first == second
    equal,
    // first.compare (second)
    compare,
    // first.compareIgnoreCase (second)
    compareIgnoreCase,
    // first.indexOf (second)
    indexOf,
    // first.hashCode()
    hashCode,
    // first.length()
    length,
    // juce::File (first): its getFileName() and getParentDirectory()
    fileParsing,
    // the characters of first, summed by a loop that reads and steps a
    // String::CharPointerType kept in a struct it is handed by reference, as
    // the update check's version reader does
    walkByReference
};

/** One operation over texts made into juce::Strings once, by one copy of
    juce_core; the strings of a pair are made apart, so they never share a
    buffer.
*/
class JuceStringWork
{
public:
    virtual ~JuceStringWork() = default;

    /** Applies the operation to every pair once and returns the sum of the
        results: a truth as 0 or 1, a comparison as its sign,
        an index, a hash or a length as it is, a file as the lengths of
        its name and of its parent's path, and a walk as its sum. The sum is what the caller keeps,
        so that nothing is optimised away, and what shows that both copies
        read the texts alike.
    */
    virtual std::int64_t run() = 0;
};

namespace juce_debian
{
/** The work in Debian's juce_core. seconds is empty or as long as firsts. */
std::unique_ptr<JuceStringWork> makeStringWork (JuceStringOperation operation, const std::vector<std::string>& firsts,
                                                const std::vector<std::string>& seconds);
}

namespace juce_patched
{
/** The work in the patched juce_core that the program compiles. seconds is
    empty or as long as firsts.
*/
std::unique_ptr<JuceStringWork> makeStringWork (JuceStringOperation operation, const std::vector<std::string>& firsts,
                                                const std::vector<std::string>& seconds);
}
