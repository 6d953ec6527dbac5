#pragma once

#include <cstddef>

/** The most memory the process held resident at once while this object
    lived, above what it held resident when the object was made (Linux's
    VmHWM, reset through /proc/self/clear_refs). Unlike HeapPeak it counts
    what was written, not what was allocated: a block allocated at a header's
    claim and never written does not show here, a block filled with silence
    does. In the sanitizer trees it includes the sanitizer's shadow memory.

    One at a time; any thread may use the memory it watches.

    @code
    ResidentPeak peak;
    load();
    EXPECT_LT (peak.bytesAbove(), 64u << 20);
    @endcode
*/
class ResidentPeak
{
public:
    ResidentPeak();

    /** Whether the system gives and resets the peak; when not, bytesAbove() is 0. */
    bool isMeasured() const noexcept { return measured; }

    /** The peak since construction, less what the process held resident then; 0 when it held no more. */
    std::size_t bytesAbove() const;

private:
    long long startKiB = 0;
    bool measured = false;

    ResidentPeak (const ResidentPeak&) = delete;
    ResidentPeak& operator= (const ResidentPeak&) = delete;
};
