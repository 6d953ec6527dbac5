#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace juce
{
// Defined by juce_core: the arguments JUCEApplicationBase::main was given,
// which getCommandLineParameterArray() reads.
extern const char* const* juce_argv;
extern int juce_argc;
} // namespace juce

namespace testSupport
{
/** Gives JUCE an argument list (the program's name first) for one test, and
    puts the old one back at its end.
*/
class ScopedArguments
{
public:
    explicit ScopedArguments (std::vector<std::string> arguments)
        : storage (std::move (arguments)), oldArgv (juce::juce_argv), oldArgc (juce::juce_argc)
    {
        for (const auto& argument : storage)
            pointers.push_back (argument.c_str());

        pointers.push_back (nullptr);
        juce::juce_argv = pointers.data();
        juce::juce_argc = (int) storage.size();
    }

    ~ScopedArguments()
    {
        juce::juce_argv = oldArgv;
        juce::juce_argc = oldArgc;
    }

private:
    std::vector<std::string> storage;
    std::vector<const char*> pointers;
    const char* const* oldArgv;
    int oldArgc;

    JUCE_DECLARE_NON_COPYABLE (ScopedArguments)
};
} // namespace testSupport
