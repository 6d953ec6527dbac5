#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace testSupport
{
/** Sets (or, given std::nullopt, removes) one environment variable of this
    process and puts back what it was, set or not, when it goes.
*/
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable (const char* nameToUse, std::optional<std::string> value)
        : name (nameToUse)
    {
        if (const char* old = std::getenv (name))
            previous = old;

        apply (value);
    }

    ~ScopedEnvironmentVariable() { apply (previous); }

    ScopedEnvironmentVariable (const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator= (const ScopedEnvironmentVariable&) = delete;

private:
    void apply (const std::optional<std::string>& value)
    {
        if (value.has_value())
            setenv (name, value->c_str(), 1);
        else
            unsetenv (name);
    }

    const char* name;
    std::optional<std::string> previous;
};
} // namespace testSupport
