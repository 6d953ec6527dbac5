#include "engine/samples/AvailableMemory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <utility>

namespace
{
// A limit this large is no limit: v1 writes "unlimited" as 2^63 less a page.
constexpr juce::int64 noLimitFrom = (juce::int64) 1 << 62;

// Each file read() weighs fits: meminfo and memory.stat are some 1.5 to 5 KB.
constexpr size_t readBufferBytes = 8192;

/** What the open file holds from its start, read into buffer, at most size
    bytes; nothing when it cannot be read. /proc, cgroup and small regular
    files give all they hold, up to size, in one read.
*/
std::optional<std::string_view> readFromStart (int file, char* buffer, size_t size)
{
    if (file < 0)
        return std::nullopt;

    for (;;)
    {
        const auto got = ::pread (file, buffer, size, 0);

        if (got >= 0)
            return std::string_view (buffer, (size_t) got);

        if (errno != EINTR)
            return std::nullopt;
    }
}

int openToRead (const std::string& path)
{
    return ::open (path.c_str(), O_RDONLY | O_CLOEXEC);
}

void closeIfOpen (int file)
{
    if (file >= 0)
        ::close (file);
}

/** A whole file read once, when the cgroup is found. */
std::string readWholeFile (const std::string& path)
{
    std::string text;
    char chunk[readBufferBytes];
    const auto file = ::open (path.c_str(), O_RDONLY | O_CLOEXEC);

    if (file < 0)
        return text;

    for (;;)
    {
        const auto got = ::read (file, chunk, sizeof (chunk));

        if (got < 0 && errno == EINTR)
            continue;

        if (got <= 0)
            break;

        text.append (chunk, (size_t) got);
    }

    ::close (file);
    return text;
}

bool isBlank (char c)
{
    return c == ' ' || c == '\t';
}

std::string_view skipBlanks (std::string_view text)
{
    while (! text.empty() && isBlank (text.front()))
        text.remove_prefix (1);

    return text;
}

/** Calls take (line) for each line of text until it returns true. */
template <typename Take>
void forEachLine (std::string_view text, Take&& take)
{
    while (! text.empty())
    {
        const auto end = text.find ('\n');
        const auto line = text.substr (0, end);

        if (take (line) || end == std::string_view::npos)
            return;

        text.remove_prefix (end + 1);
    }
}

/** The rest of the line of text that starts with key and a blank, from its
    first character past the blanks; nothing when no line does.
*/
std::optional<std::string_view> valueOf (std::string_view text, std::string_view key)
{
    std::optional<std::string_view> value;

    forEachLine (text, [&] (std::string_view line) {
        if (line.size() <= key.size() || line.substr (0, key.size()) != key || ! isBlank (line[key.size()]))
            return false;

        value = skipBlanks (line.substr (key.size()));
        return true;
    });

    return value;
}

/** The whole number text starts with, at most maxDigits long, and what follows
    it; nothing when it starts with no digit or has more.
*/
std::optional<std::pair<juce::int64, std::string_view>> leadingNumber (std::string_view text, size_t maxDigits)
{
    juce::uint64 value = 0;
    size_t digits = 0;

    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
    {
        if (++digits > maxDigits)
            return std::nullopt;

        value = value * 10 + (juce::uint64) (text[digits - 1] - '0');
    }

    if (digits == 0)
        return std::nullopt;

    const auto largest = (juce::uint64) std::numeric_limits<juce::int64>::max();
    return std::pair ((juce::int64) juce::jmin (value, largest), text.substr (digits));
}

bool onlyBlanksAndLineEnd (std::string_view text)
{
    for (const auto c : text)
        if (! isBlank (c) && c != '\n' && c != '\r')
            return false;

    return true;
}

/** A cgroup file's count of bytes ("123\n"); a limit's "max" and any count
    past noLimitFrom as the largest int64; nothing for any other text.
*/
std::optional<juce::int64> cgroupBytes (std::string_view text)
{
    if (text.substr (0, 3) == "max" && onlyBlanksAndLineEnd (text.substr (3)))
        return std::numeric_limits<juce::int64>::max();

    // 19 digits: v1's "unlimited", 9223372036854771712.
    const auto number = leadingNumber (text, 19);

    if (! number.has_value() || ! onlyBlanksAndLineEnd (number->second))
        return std::nullopt;

    return number->first >= noLimitFrom ? std::numeric_limits<juce::int64>::max() : number->first;
}

/** Whether list, items separated by commas, holds item. */
bool listHolds (std::string_view list, std::string_view item)
{
    while (true)
    {
        const auto end = list.find (',');

        if (list.substr (0, end) == item)
            return true;

        if (end == std::string_view::npos)
            return false;

        list.remove_prefix (end + 1);
    }
}

/** A mount table path with its octal escapes ("\040" for a space) decoded. */
std::string unescapedPath (std::string_view path)
{
    std::string plain;

    for (size_t i = 0; i < path.size(); ++i)
    {
        const auto isOctal = [&] (size_t at) { return at < path.size() && path[at] >= '0' && path[at] <= '7'; };

        if (path[i] == '\\' && isOctal (i + 1) && isOctal (i + 2) && isOctal (i + 3))
        {
            plain += (char) (((path[i + 1] - '0') << 6) | ((path[i + 2] - '0') << 3) | (path[i + 3] - '0'));
            i += 3;
        }
        else
        {
            plain += path[i];
        }
    }

    return plain;
}

/** The words of a line separated by single spaces. */
std::vector<std::string_view> wordsOf (std::string_view line)
{
    std::vector<std::string_view> words;

    while (! line.empty())
    {
        const auto end = line.find (' ');
        words.push_back (line.substr (0, end));

        if (end == std::string_view::npos)
            break;

        line.remove_prefix (end + 1);
    }

    return words;
}

struct CgroupMount
{
    std::string_view root; // the folder of the hierarchy mounted
    std::string mountPoint;
};
} // namespace

//==============================================================================
AvailableMemory::AvailableMemory (std::string root)
{
    while (! root.empty() && root.back() == '/')
        root.pop_back();

    meminfoFile = openToRead (root + "/proc/meminfo");

    // "4:memory:/a/b" names a v1 hierarchy's controllers, "0::/a/b" the v2 one.
    const auto membership = readWholeFile (root + "/proc/self/cgroup");
    std::optional<std::string_view> v1Path, v2Path;

    forEachLine (membership, [&] (std::string_view line) {
        const auto first = line.find (':');
        const auto second = first == std::string_view::npos ? first : line.find (':', first + 1);

        if (second == std::string_view::npos)
            return false;

        const auto controllers = line.substr (first + 1, second - first - 1);
        const auto path = line.substr (second + 1);

        if (listHolds (controllers, "memory"))
            v1Path = path;
        else if (line.substr (0, first) == "0" && controllers.empty())
            v2Path = path;

        return false;
    });

    // "36 27 0:32 <root> <mount point> <options> [optional fields] - <type> <source> <super options>"
    const auto mounts = readWholeFile (root + "/proc/self/mountinfo");
    std::optional<CgroupMount> v1Mount, v2Mount;

    forEachLine (mounts, [&] (std::string_view line) {
        const auto words = wordsOf (line);
        size_t dash = 6;

        while (dash < words.size() && words[dash] != "-")
            ++dash;

        if (dash + 3 >= words.size())
            return false;

        const auto type = words[dash + 1];

        if (type == "cgroup" && listHolds (words[dash + 3], "memory"))
            v1Mount = CgroupMount { words[3], unescapedPath (words[4]) };
        else if (type == "cgroup2")
            v2Mount = CgroupMount { words[3], unescapedPath (words[4]) };

        return false;
    });

    // Bound to a v1 hierarchy, the memory controller is in no v2 one.
    if (v1Path.has_value() && v1Mount.has_value())
        addLevels (root, v1Mount->root, v1Mount->mountPoint, *v1Path, false);
    else if (v2Path.has_value() && v2Mount.has_value())
        addLevels (root, v2Mount->root, v2Mount->mountPoint, *v2Path, true);
}

void AvailableMemory::addLevels (const std::string& root, std::string_view mountRoot, const std::string& mountPoint,
                                 std::string_view cgroupPath, bool version2)
{
    // The mount shows the hierarchy from mountRoot down: a cgroup outside it
    // is not seen, and the folders seen are only those below it.
    const auto wholeHierarchy = mountRoot == "/";
    std::string_view below;

    if (wholeHierarchy)
        below = cgroupPath;
    else if (cgroupPath == mountRoot)
        below = {};
    else if (cgroupPath.substr (0, mountRoot.size()) == mountRoot && cgroupPath.size() > mountRoot.size()
             && cgroupPath[mountRoot.size()] == '/')
        below = cgroupPath.substr (mountRoot.size());
    else
        return;

    while (! below.empty() && below.back() == '/')
        below.remove_suffix (1);

    const auto top = root + mountPoint;
    auto folder = top + std::string (below);

    for (;;)
    {
        // The hierarchy's root cgroup has no limit of its own.
        if (folder.size() == top.size() && wholeHierarchy)
            break;

        Level level;
        level.limitFile = openToRead (folder + (version2 ? "/memory.max" : "/memory.limit_in_bytes"));
        level.usageFile = openToRead (folder + (version2 ? "/memory.current" : "/memory.usage_in_bytes"));
        level.statFile = openToRead (folder + "/memory.stat");
        level.inactiveFileKey = version2 ? "inactive_file" : "total_inactive_file";

        // Without its limit and usage a level limits nothing.
        if (level.limitFile >= 0 && level.usageFile >= 0)
        {
            levels.push_back (level);
        }
        else
        {
            closeIfOpen (level.limitFile);
            closeIfOpen (level.usageFile);
            closeIfOpen (level.statFile);
        }

        if (folder.size() <= top.size())
            break;

        folder.resize (juce::jmax (top.size(), folder.rfind ('/')));
    }
}

AvailableMemory::~AvailableMemory()
{
    closeIfOpen (meminfoFile);

    for (const auto& level : levels)
    {
        closeIfOpen (level.limitFile);
        closeIfOpen (level.usageFile);
        closeIfOpen (level.statFile);
    }
}

const AvailableMemory& AvailableMemory::ofThisProcess()
{
    static const AvailableMemory thisProcess ("");
    return thisProcess;
}

std::optional<juce::int64> AvailableMemory::availableIn (const Level& level, char* buffer, size_t bufferSize)
{
    const auto limitText = readFromStart (level.limitFile, buffer, bufferSize);
    const auto limit = limitText.has_value() ? cgroupBytes (*limitText) : std::nullopt;

    if (! limit.has_value() || *limit == std::numeric_limits<juce::int64>::max())
        return std::nullopt;

    const auto usageText = readFromStart (level.usageFile, buffer, bufferSize);
    const auto usage = usageText.has_value() ? cgroupBytes (*usageText) : std::nullopt;

    if (! usage.has_value())
        return std::nullopt;

    // The inactive file cache is reclaimed before the cgroup runs out.
    juce::int64 inactive = 0;

    if (const auto stat = readFromStart (level.statFile, buffer, bufferSize))
        if (const auto value = valueOf (*stat, level.inactiveFileKey))
            if (const auto bytes = cgroupBytes (*value))
                inactive = juce::jmin (*bytes, *usage);

    return juce::jmax ((juce::int64) 0, *limit - (*usage - inactive));
}

std::optional<AvailableMemory::Reading> AvailableMemory::read() const
{
    char buffer[readBufferBytes];
    const auto meminfo = readFromStart (meminfoFile, buffer, sizeof (buffer));
    const auto system = meminfo.has_value() ? parseMemAvailable (*meminfo) : std::nullopt;

    if (! system.has_value())
        return std::nullopt;

    Reading reading { *system, Limit::system };

    for (const auto& level : levels)
        if (const auto left = availableIn (level, buffer, sizeof (buffer)); left.has_value() && *left < reading.bytes)
            reading = { *left, Limit::cgroup };

    return reading;
}

std::optional<juce::int64> AvailableMemory::parseMemAvailable (std::string_view meminfo)
{
    const auto value = valueOf (meminfo, "MemAvailable:");

    if (! value.has_value())
        return std::nullopt;

    // "MemAvailable:   12345678 kB": the kernel counts in KiB.
    const auto number = leadingNumber (*value, 15);

    if (! number.has_value())
        return std::nullopt;

    const auto unit = skipBlanks (number->second);

    if (unit.substr (0, 2) != "kB" || ! onlyBlanksAndLineEnd (unit.substr (2)))
        return std::nullopt;

    return number->first * 1024;
}
