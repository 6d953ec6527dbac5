#include "support/ResidentPeak.h"

#include <fstream>
#include <string>

namespace
{
/** A "Name:   1234 kB" line of /proc/self/status in KiB; -1 when it is not there. */
long long statusKiB (const char* name)
{
    std::ifstream status ("/proc/self/status");
    const std::string prefix = std::string (name) + ":";
    std::string line;

    while (std::getline (status, line))
        if (line.rfind (prefix, 0) == 0)
            return std::stoll (line.substr (prefix.size()));

    return -1;
}
} // namespace

ResidentPeak::ResidentPeak()
{
    // "5" resets VmHWM to the memory resident now.
    std::ofstream clearRefs ("/proc/self/clear_refs");
    clearRefs << "5";
    clearRefs.flush();

    startKiB = statusKiB ("VmRSS");
    measured = clearRefs.good() && startKiB >= 0 && statusKiB ("VmHWM") >= 0;
}

std::size_t ResidentPeak::bytesAbove() const
{
    if (! measured)
        return 0;

    const auto peakKiB = statusKiB ("VmHWM");
    return peakKiB > startKiB ? (std::size_t) (peakKiB - startKiB) * 1024 : 0;
}
