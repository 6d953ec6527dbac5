#pragma once

#include <functional>
#include <memory>
#include <utility>

/** A part of a panel made when it is first asked for instead of with the
    panel: a session shows few of the hidden editors and dialogs, and making
    them all delayed the first window and held their memory from the start.

    The maker runs on the first get() and never again; the part then lives as
    long as the holder. The maker must not ask the same holder for its part.
    Message thread.
*/
template <typename Part>
class BuiltOnFirstUse
{
public:
    explicit BuiltOnFirstUse (std::function<std::unique_ptr<Part>()> makerToUse) : maker (std::move (makerToUse)) {}

    /** The part, made now when it was not yet. */
    Part& get()
    {
        if (part == nullptr)
            part = maker();

        return *part;
    }

    /** The part, or null while no get() has made it. */
    [[nodiscard]] Part* getIfBuilt() const noexcept { return part.get(); }

private:
    std::function<std::unique_ptr<Part>()> maker;
    std::unique_ptr<Part> part;

    BuiltOnFirstUse (const BuiltOnFirstUse&) = delete;
    BuiltOnFirstUse& operator= (const BuiltOnFirstUse&) = delete;
};
