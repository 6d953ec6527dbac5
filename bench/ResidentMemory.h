#pragma once

#include <fstream>
#include <string>

namespace bench
{
/** The process's peak resident memory in KiB (VmHWM), or 0 when unknown. */
inline long peakResidentKiB()
{
    std::ifstream status ("/proc/self/status");
    std::string line;

    while (std::getline (status, line))
        if (line.rfind ("VmHWM:", 0) == 0)
            return std::stol (line.substr (6));

    return 0;
}

/** Resets the peak resident memory to the current one (Linux: "5" into clear_refs). */
inline void resetPeakResident()
{
    std::ofstream ("/proc/self/clear_refs") << "5";
}
} // namespace bench
