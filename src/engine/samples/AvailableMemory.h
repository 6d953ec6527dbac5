#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/** The memory this process may still take: the smaller of what the system
    reports available (Linux: MemAvailable in /proc/meminfo) and what the
    memory cgroups the process is in leave it below their limits.

    A container or a systemd slice limits a process below the host's memory,
    and MemAvailable is the host's: past the cgroup's limit the kernel ends
    the process whatever the host has free. Every level of the process's
    cgroup path counts, as the tightest limit among them applies: at each,
    the limit less what the cgroup uses, its inactive file cache counted as
    free, since the kernel reclaims it before it ends anything (cgroup v2:
    memory.max, memory.current and memory.stat's inactive_file; v1, found
    through the memory controller's mount: memory.limit_in_bytes,
    memory.usage_in_bytes and total_inactive_file). A level whose limit is
    "max" or beyond any machine's memory, or whose files cannot be read,
    limits nothing.

    The cgroup's folders are found once, when the object is made, from
    /proc/self/cgroup and /proc/self/mountinfo, and the files read() reads
    are opened then and kept open: each read() reads them again from their
    start, one read each into a stack buffer, and allocates nothing (a load
    pays a few microseconds, most of them the kernel's making of meminfo).
    Any thread but the audio thread (it reads files of the system).
*/
class AvailableMemory
{
public:
    /** Reads the system under root: "" for this system, a folder laid out
        like one (proc/meminfo, proc/self/cgroup, proc/self/mountinfo and the
        cgroup folders the mount table names) for a test.
    */
    explicit AvailableMemory (std::string root);
    ~AvailableMemory();

    /** The one of this process, its cgroup found on first use. */
    [[nodiscard]] static const AvailableMemory& ofThisProcess();

    /** Which limit gave the available memory. */
    enum class Limit
    {
        system, ///< the system's available memory
        cgroup ///< a memory cgroup's limit, below what the system has
    };

    struct Reading
    {
        juce::int64 bytes = 0;
        Limit limit = Limit::system;
    };

    /** What this process may take now; nothing when the system reports no
        available memory (a cgroup's limit alone is not taken for it).
    */
    [[nodiscard]] std::optional<Reading> read() const;

    //==============================================================================
    /** MemAvailable of a /proc/meminfo text in bytes; nothing when the text
        has no such line.
    */
    [[nodiscard]] static std::optional<juce::int64> parseMemAvailable (std::string_view meminfo);

private:
    /** The open files of one level of the cgroup (-1: statFile not open). */
    struct Level
    {
        int limitFile = -1, usageFile = -1, statFile = -1;
        const char* inactiveFileKey = nullptr; // the reclaimable file cache's line in statFile
    };

    void addLevels (const std::string& root, std::string_view mountRoot, const std::string& mountPoint,
                    std::string_view cgroupPath, bool version2);

    /** What the cgroup of level leaves below its limit; nothing when it has
        none or its files cannot be read. buffer takes each file in turn.
    */
    [[nodiscard]] static std::optional<juce::int64> availableIn (const Level& level, char* buffer, size_t bufferSize);

    int meminfoFile = -1;
    std::vector<Level> levels; // the innermost first

    JUCE_DECLARE_NON_COPYABLE (AvailableMemory)
};
