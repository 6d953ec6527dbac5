// Compiled once for each copy of juce_core, with that copy's modules folder
// alone on the include path and JUCE's namespace renamed (bench/CMakeLists.txt):
// `juce` here is juce_debian or juce_patched, and every String and File below
// is that copy's. The calls go out of line into the copy's juce_core.cpp, as
// the program's calls go into korvani_juce.
#include "JuceStringWork.h"

#include <juce_core/juce_core.h>

namespace juce
{
namespace
{
class PreparedStringWork final : public JuceStringWork
{
public:
    PreparedStringWork (JuceStringOperation operationToRun, const std::vector<std::string>& firsts,
                        const std::vector<std::string>& seconds)
        : operation (operationToRun)
    {
        for (const auto& text : firsts)
            firstStrings.add (String::fromUTF8 (text.data(), (int) text.size()));

        for (const auto& text : seconds)
            secondStrings.add (String::fromUTF8 (text.data(), (int) text.size()));
    }

    std::int64_t run() override
    {
        std::int64_t sum = 0;
        const auto count = firstStrings.size();

        switch (operation)
        {
            case JuceStringOperation::equal:
                for (int i = 0; i < count; ++i)
                    sum += firstStrings.getReference (i) == secondStrings.getReference (i) ? 1 : 0;
                break;

            case JuceStringOperation::compare:
                for (int i = 0; i < count; ++i)
                    sum += sign (firstStrings.getReference (i).compare (secondStrings.getReference (i)));
                break;

            case JuceStringOperation::compareIgnoreCase:
                for (int i = 0; i < count; ++i)
                    sum += sign (firstStrings.getReference (i).compareIgnoreCase (secondStrings.getReference (i)));
                break;

            case JuceStringOperation::indexOf:
                for (int i = 0; i < count; ++i)
                    sum += firstStrings.getReference (i).indexOf (secondStrings.getReference (i));
                break;

            case JuceStringOperation::hashCode:
                for (int i = 0; i < count; ++i)
                    sum += firstStrings.getReference (i).hashCode();
                break;

            case JuceStringOperation::length:
                for (int i = 0; i < count; ++i)
                    sum += firstStrings.getReference (i).length();
                break;

            case JuceStringOperation::fileParsing:
                for (int i = 0; i < count; ++i)
                {
                    const File file (firstStrings.getReference (i));
                    sum += file.getFileName().length() + file.getParentDirectory().getFullPathName().length();
                }
                break;

            case JuceStringOperation::walkByReference:
                for (int i = 0; i < count; ++i)
                {
                    cursor.next = firstStrings.getReference (i).getCharPointer();
                    sum += sumOfCharacters (cursor);
                }
                break;
        }

        return sum;
    }

private:
    struct Cursor
    {
        String::CharPointerType next { nullptr };
    };

    // Out of line and on a member, as the version reader's cursor: the pointer
    // lives in memory that the calls it makes could, for all the compiler
    // knows, change.
    __attribute__ ((noinline)) static std::int64_t sumOfCharacters (Cursor& cursor) noexcept
    {
        std::int64_t sum = 0;

        for (auto& p = cursor.next; ! p.isEmpty(); ++p)
            sum += (std::int64_t) *p;

        return sum;
    }

    static int sign (int comparison) noexcept { return comparison < 0 ? -1 : (comparison > 0 ? 1 : 0); }

    const JuceStringOperation operation;
    Cursor cursor;
    Array<String> firstStrings;
    Array<String> secondStrings;
};
} // namespace

std::unique_ptr<JuceStringWork> makeStringWork (JuceStringOperation operation, const std::vector<std::string>& firsts,
                                                const std::vector<std::string>& seconds)
{
    return std::make_unique<PreparedStringWork> (operation, firsts, seconds);
}
} // namespace juce
