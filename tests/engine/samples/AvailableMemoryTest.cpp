/*
 * Checks how much memory a process is said to have left, and whether the system or a cgroup sets
 * that figure. Each test lays out a small copy of the proc and cgroup files under a temporary
 * folder and gives that folder to AvailableMemory as its root. The reading then goes from the
 * process's cgroup membership, through the mount table, to the limit files of each level. The last
 * test also reads the real system.
 */
#include "engine/samples/AvailableMemory.h"

#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace availableMemoryTest
{
namespace
{
using Limit = AvailableMemory::Limit;

// 64-bit constants, so that products such as 8 * gibibyte do not overflow an int.
constexpr juce::int64 mebibyte = (juce::int64) 1 << 20;
constexpr juce::int64 gibibyte = (juce::int64) 1 << 30;

// What the system has available in every tree below: 8 GiB.
constexpr juce::int64 systemAvailable = 8 * gibibyte;
// 8388608 kB times 1024 is 8 GiB. The total and free figures differ from it, so taking the wrong
// line would show.
const char* const meminfo = "MemTotal:       24000000 kB\nMemFree:         2000000 kB\nMemAvailable:    8388608 kB\n";

// The v1 "unlimited".
const char* const unlimited = "9223372036854771712\n";

// Lines in the format of mountinfo: the fourth field is the folder of the file system that is
// mounted, the fifth is where it is mounted, and the type follows the lone dash. Both cgroup
// versions are found by these fields.
const char* const rootMount = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n";
const char* const v1CpuMount = "37 36 0:33 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n";
const char* const v1MemoryMount = "40 36 0:36 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n";
const char* const hybridUnifiedMount = "46 36 0:42 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n";
const char* const v2Mount = "30 25 0:26 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:4 - cgroup2 cgroup2 rw,nsdelegate\n";

// The memory controller's line names /slice/app, while the cpu and unified lines name the root.
// Following the wrong line would look in the wrong folder.
const char* const v1Membership = "5:cpu,cpuacct:/\n4:memory:/slice/app\n0::/\n";
const char* const v2Membership = "0::/slice/app\n";

// A number the way the kernel's files hold it, with a line end after it.
juce::String bytes (juce::int64 count)
{
    return juce::String (count) + "\n";
}

struct File
{
    juce::String path, text; // path below the tree's root
};

/** A v1 memory cgroup folder's files: limit, usage and the inactive file cache. */
std::vector<File> v1Level (const juce::String& folder, const juce::String& limit, juce::int64 usage, juce::int64 inactive)
{
    // The stat text also has a plain "inactive_file 3". The figure that counts is
    // total_inactive_file, which covers the cgroups below as well, like the usage it is taken
    // from.
    const auto at = "sys/fs/cgroup/memory" + folder;
    return { { at + "/memory.limit_in_bytes", limit },
             { at + "/memory.usage_in_bytes", bytes (usage) },
             { at + "/memory.stat", "cache 1\nrss 2\ninactive_file 3\nhierarchical_memory_limit 4\ntotal_inactive_file " + juce::String (inactive) + "\ntotal_unevictable 0\n" } };
}

/** A v2 cgroup folder's files, mounted at mount. */
std::vector<File> v2Level (const juce::String& mount, const juce::String& folder, const juce::String& max, juce::int64 current,
                           juce::int64 inactive)
{
    // Version 2 has no total_ lines: inactive_file is the one that counts here, set among similar
    // names such as inactive_anon and active_file.
    const auto at = mount + folder;
    return { { at + "/memory.max", max },
             { at + "/memory.current", bytes (current) },
             { at + "/memory.stat", "anon 1\nfile 2\nactive_anon 3\ninactive_anon 4\nactive_file 5\ninactive_file " + juce::String (inactive) + "\nunevictable 0\n" } };
}

std::vector<File> joined (std::initializer_list<std::vector<File>> parts)
{
    std::vector<File> all;

    for (const auto& part : parts)
        all.insert (all.end(), part.begin(), part.end());

    return all;
}

/** The memory of a system laid out under a folder of its own. */
struct Tree
{
    // Writes the files in the order given, so a path listed twice ends up with its last text.
    explicit Tree (const std::vector<File>& files)
    {
        for (const auto& file : files)
            write (file);
    }

    /** Written in place, as the kernel's files change (a reader keeps them
        open), with the kernel's line ends.
    */
    void write (const File& file) const
    {
        const auto target = root.folder.getChildFile (file.path);
        EXPECT_TRUE (target.getParentDirectory().createDirectory());
        juce::FileOutputStream out (target);
        // JUCE opens an existing file with the position at its end. Going back to 0 and truncating
        // replaces the old text; without that the new number would be appended to the old one.
        EXPECT_TRUE (out.openedOk() && out.setPosition (0) && out.truncate().wasOk() && out.writeText (file.text, false, false, "\n"));
    }

    // Makes a new AvailableMemory on each call, so the folders are looked up afresh. A test of
    // repeated reads has to keep an object of its own.
    std::optional<AvailableMemory::Reading> read() const
    {
        return AvailableMemory (root.folder.getFullPathName().toStdString()).read();
    }

    testSupport::ScopedTempFolder root { "AvailableMemoryTree" };
};

TEST (AvailableMemory, IsTheSmallerOfTheSystemsAndWhatEveryLevelOfTheMemoryCgroupLeavesBelowItsLimit)
{
    struct Case
    {
        const char* name;
        std::vector<File> files;
        // Empty when no reading is expected at all; the limit of such a row is not compared.
        std::optional<juce::int64> bytes;
        Limit limit;
    };

    // Both the v1 and the v2 mounts are listed, as on a hybrid system, so the v1 rows also check
    // that the memory controller's own mount is chosen.
    const std::vector<File> v1System { { "proc/meminfo", meminfo },
                                       { "proc/self/cgroup", v1Membership },
                                       { "proc/self/mountinfo", juce::String (rootMount) + v1CpuMount + v1MemoryMount + hybridUnifiedMount } };
    const std::vector<File> v2System { { "proc/meminfo", meminfo },
                                       { "proc/self/cgroup", v2Membership },
                                       { "proc/self/mountinfo", juce::String (rootMount) + v2Mount } };

    // A level leaves its limit less the usage, with inactive cache not counted as used: 1024 -
    // (300 - 100) = 824 MiB. The smallest level wins, as with 512 - 400 = 112 below an own cgroup
    // that leaves 724. Usage above the limit gives 0, and cache above the usage counts as nothing
    // used. A 16 GiB limit with 1 GiB used leaves 15, more than the system's 8, so the system
    // decides. A level whose limit or usage can't be read is skipped.
    const Case cases[] = {
        { "v1, no level limited", joined ({ v1System, v1Level ("/slice/app", unlimited, gibibyte, 0), v1Level ("/slice", unlimited, gibibyte, 0) }),
          systemAvailable, Limit::system },
        // 1 GiB less 300 MiB used, of which 100 MiB inactive file cache.
        { "v1, its own cgroup limited", joined ({ v1System, v1Level ("/slice/app", bytes (gibibyte), 300 * mebibyte, 100 * mebibyte), v1Level ("/slice", unlimited, gibibyte, 0) }),
          824 * mebibyte, Limit::cgroup },
        { "v1, an ancestor limited tighter", joined ({ v1System, v1Level ("/slice/app", bytes (gibibyte), 300 * mebibyte, 0), v1Level ("/slice", bytes (512 * mebibyte), 400 * mebibyte, 0) }),
          112 * mebibyte, Limit::cgroup },
        { "v1, a limit leaving more than the system has", joined ({ v1System, v1Level ("/slice/app", bytes (16 * gibibyte), gibibyte, 0) }),
          systemAvailable, Limit::system },
        { "v1, more used than the limit", joined ({ v1System, v1Level ("/slice/app", bytes (gibibyte), 2 * gibibyte, 0) }), 0, Limit::cgroup },
        { "v1, more inactive cache than use", joined ({ v1System, v1Level ("/slice/app", bytes (gibibyte), 100 * mebibyte, 200 * mebibyte) }),
          gibibyte, Limit::cgroup },
        { "v1, a limit without its usage", joined ({ v1System, { { "sys/fs/cgroup/memory/slice/app/memory.limit_in_bytes", bytes (gibibyte) } } }),
          systemAvailable, Limit::system },
        { "v1, a limit that is no number", joined ({ v1System, v1Level ("/slice/app", "lots\n", 100 * mebibyte, 0) }),
          systemAvailable, Limit::system },
        { "v2, the parent limited", joined ({ v2System, v2Level ("sys/fs/cgroup", "/slice/app", "max\n", 300 * mebibyte, 50 * mebibyte), v2Level ("sys/fs/cgroup", "/slice", bytes (gibibyte), 600 * mebibyte, 100 * mebibyte) }),
          524 * mebibyte, Limit::cgroup },
        { "v2, every level at max", joined ({ v2System, v2Level ("sys/fs/cgroup", "/slice/app", "max\n", gibibyte, 0), v2Level ("sys/fs/cgroup", "/slice", "max\n", gibibyte, 0) }),
          systemAvailable, Limit::system },
        // The memory controller is v1's: the unified hierarchy's folders hold no limit of it.
        { "hybrid, v1's memory controller", joined ({ v1System, v1Level ("/slice/app", bytes (2 * gibibyte), gibibyte, 0), v2Level ("sys/fs/cgroup/unified", "", bytes (mebibyte), 0, 0) }),
          gibibyte, Limit::cgroup },
        // A container that sees its own cgroup as the mount's folder.
        { "v1, the cgroup mounted as the container's root",
          joined ({ { { "proc/meminfo", meminfo },
                      { "proc/self/cgroup", "4:memory:/docker/abc\n" },
                      { "proc/self/mountinfo", juce::String (rootMount) + "40 36 0:36 /docker/abc /sys/fs/cgroup/memory rw - cgroup cgroup rw,memory\n" } },
                    v1Level ("", bytes (gibibyte), 256 * mebibyte, 0) }),
          768 * mebibyte, Limit::cgroup },
        { "v2, mounted where a space is in the path",
          joined ({ { { "proc/meminfo", meminfo },
                      { "proc/self/cgroup", v2Membership },
                      { "proc/self/mountinfo", juce::String (rootMount) + "30 25 0:26 / /sys/fs/my\\040cgroup rw shared:4 - cgroup2 cgroup2 rw\n" } },
                    v2Level ("sys/fs/my cgroup", "/slice/app", bytes (gibibyte), 0, 0) }),
          gibibyte, Limit::cgroup },
        { "no cgroup mounted", { { "proc/meminfo", meminfo }, { "proc/self/cgroup", v1Membership }, { "proc/self/mountinfo", rootMount } }, systemAvailable, Limit::system },
        // A cgroup's limit alone is not taken for the system's report.
        { "no available memory reported", joined ({ { { "proc/meminfo", "MemTotal: 24000000 kB\n" }, { "proc/self/cgroup", v1Membership }, { "proc/self/mountinfo", juce::String (rootMount) + v1MemoryMount } }, v1Level ("/slice/app", bytes (gibibyte), 0, 0) }),
          std::nullopt, Limit::system },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const Tree tree (c.files);
        const auto reading = tree.read();
        // Fatal, so that neither side is dereferenced below when just one of them is empty.
        ASSERT_EQ (reading.has_value(), c.bytes.has_value());

        if (! reading.has_value())
            continue;

        EXPECT_EQ (reading->bytes, *c.bytes);
        EXPECT_EQ (reading->limit, c.limit);
    }
}

TEST (AvailableMemory, FollowsWhatTheCgroupUsesFromOneReadToTheNext)
{
    // The folders are found once; each read takes the files as they are then.
    const Tree tree (joined ({ { { "proc/meminfo", meminfo },
                                 { "proc/self/cgroup", v2Membership },
                                 { "proc/self/mountinfo", juce::String (rootMount) + v2Mount } },
                               v2Level ("sys/fs/cgroup", "/slice/app", bytes (gibibyte), 100 * mebibyte, 0) }));
    // One object for both reads, which is the point of the test: what it found or opened at first
    // must not freeze the figures.
    const AvailableMemory memory (tree.root.folder.getFullPathName().toStdString());
    // 1024 - 100 MiB. value_or avoids dereferencing an empty reading.
    ASSERT_EQ (memory.read().value_or (AvailableMemory::Reading {}).bytes, 924 * mebibyte);

    // Rewrites only the usage; the limit and the stat file stay, so the next read must give 1024 -
    // 900 = 124 MiB.
    tree.write ({ "sys/fs/cgroup/slice/app/memory.current", bytes (900 * mebibyte) });
    EXPECT_EQ (memory.read().value_or (AvailableMemory::Reading {}).bytes, 124 * mebibyte);
}

TEST (AvailableMemory, ReadsMemAvailableOfTheSystemsReport)
{
    const std::string text = "MemTotal:       24000000 kB\nMemFree:         2000000 kB\nMemAvailable:   12345678 kB\nBuffers:  10 kB\n";
    EXPECT_EQ (AvailableMemory::parseMemAvailable (text), (juce::int64) 12345678 * 1024);

    // A missing, misspelled or negative value is refused, and so is a missing unit or one other
    // than kB. The 16-digit value is refused too, although times 1024 it would still fit into 64
    // bits.
    for (const auto* bad : { "MemTotal: 24000000 kB\n", "MemAvailable: lots kB\n", "MemAvailable: 1234\n", "MemAvailable: 12 MB\n",
                             "MemAvailable: -5 kB\n", "MemAvailable: 1234567890123456 kB\n", "" })
        EXPECT_EQ (AvailableMemory::parseMemAvailable (bad), std::nullopt) << bad;

    // This system's own report.
    const auto reported = AvailableMemory::ofThisProcess().read();
    ASSERT_TRUE (reported.has_value());
    EXPECT_GT (reported->bytes, 0);
}
} // namespace
} // namespace availableMemoryTest
