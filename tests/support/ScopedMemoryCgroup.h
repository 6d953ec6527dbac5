#pragma once

#include "support/HangGuard.h"

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace testSupport
{
/** A memory cgroup of its own, below this process's, limited to limitBytes:
    a test runs a process inside a real memory limit, which the kernel
    enforces by ending it. Needs root and a memory controller it can write
    (v1's at /sys/fs/cgroup/memory, or v2's at /sys/fs/cgroup given to this
    cgroup's children); whyNot() says what is missing otherwise. Removed when
    it ends, its process ended and reaped first.
*/
class ScopedMemoryCgroup
{
public:
    explicit ScopedMemoryCgroup (juce::int64 limitBytes)
    {
        const auto membership = juce::File ("/proc/self/cgroup").loadFileAsString();
        juce::String v1Path, v2Path;

        for (const auto& line : juce::StringArray::fromLines (membership))
        {
            const auto controllers = line.fromFirstOccurrenceOf (":", false, false).upToFirstOccurrenceOf (":", false, false);
            const auto path = line.fromFirstOccurrenceOf (":", false, false).fromFirstOccurrenceOf (":", false, false);

            if (juce::StringArray::fromTokens (controllers, ",", "").contains ("memory"))
                v1Path = path;
            else if (line.startsWith ("0::"))
                v2Path = path;
        }

        const auto name = "korvani-test-" + juce::String (getpid()) + "-" + juce::String (juce::Random().nextInt (1 << 30));
        const auto v1 = juce::File ("/sys/fs/cgroup/memory" + v1Path);
        const auto v2 = juce::File ("/sys/fs/cgroup" + v2Path);

        if (v1Path.isNotEmpty() && v1.isDirectory())
            make (v1.getChildFile (name), "memory.limit_in_bytes", limitBytes);
        else if (v2Path.isNotEmpty() && v2.getChildFile ("cgroup.controllers").existsAsFile())
            make (v2.getChildFile (name), "memory.max", limitBytes);
        else
            why = "no memory cgroup of this process is mounted";
    }

    ~ScopedMemoryCgroup()
    {
        if (folder != juce::File())
            ::rmdir (folder.getFullPathName().toRawUTF8());
    }

    /** Empty when the cgroup is in place; what is missing otherwise. */
    [[nodiscard]] juce::String whyNot() const { return why; }

    /** The cgroup's folder. */
    [[nodiscard]] juce::File getFolder() const { return folder; }

    /** Runs command (its path first) inside the cgroup from its start, with
        extra "NAME=value" entries added to this process's environment, its
        output into output; waits for it (a hang ends the tests) and
        gives its wait status. -1 when it cannot be started.
    */
    [[nodiscard]] int run (const std::vector<std::string>& command, const std::vector<std::string>& extraEnvironment,
                           const juce::File& output) const
    {
        // Made before the fork: the child only calls what is safe there.
        std::vector<char*> argv, envp;

        for (const auto& word : command)
            argv.push_back (const_cast<char*> (word.c_str()));

        argv.push_back (nullptr);

        for (auto** entry = environ; *entry != nullptr; ++entry)
            envp.push_back (*entry);

        for (const auto& entry : extraEnvironment)
            envp.push_back (const_cast<char*> (entry.c_str()));

        envp.push_back (nullptr);

        const auto outputFile = ::open (output.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        int gate[2] = { -1, -1 };

        if (outputFile < 0 || ::pipe2 (gate, O_CLOEXEC) != 0)
            return -1;

        const auto pid = ::fork();

        if (pid == 0)
        {
            // Waits until it is in the cgroup, so that all it does is counted there.
            char go = 0;
            ::close (gate[1]);

            ::prctl (PR_SET_PDEATHSIG, SIGKILL);

            if (::read (gate[0], &go, 1) == 1 && ::dup2 (outputFile, 1) == 1 && ::dup2 (outputFile, 2) == 2)
                ::execve (argv[0], argv.data(), envp.data());

            ::_exit (127);
        }

        ::close (gate[0]);
        ::close (outputFile);

        if (pid < 0)
        {
            ::close (gate[1]);
            return -1;
        }

        const auto joined = writeText (folder.getChildFile ("cgroup.procs"), juce::String (pid));
        const char go = joined ? 1 : 0;

        if (! joined || ::write (gate[1], &go, 1) != 1)
            ::kill (pid, SIGKILL);

        ::close (gate[1]);

        // The run takes under 40 s in the sanitizer tree on two busy cores;
        // only a hang reaches the guard, which ends this process and, through
        // its death signal, the child.
        int status = 0;
        const HangGuard guard ("the run inside the memory cgroup", std::chrono::minutes (10));
        ::waitpid (pid, &status, 0);
        return joined ? status : -1;
    }

    ScopedMemoryCgroup (const ScopedMemoryCgroup&) = delete;
    ScopedMemoryCgroup& operator= (const ScopedMemoryCgroup&) = delete;

private:
    /** Written in place: a cgroup file takes no file renamed over it. */
    static bool writeText (const juce::File& file, const juce::String& text)
    {
        const auto handle = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CLOEXEC);

        if (handle < 0)
            return false;

        const auto bytes = (ssize_t) text.getNumBytesAsUTF8();
        const auto written = ::write (handle, text.toRawUTF8(), (size_t) bytes) == bytes;
        return ::close (handle) == 0 && written;
    }

    void make (const juce::File& cgroup, const char* limitFile, juce::int64 limitBytes)
    {
        if (::mkdir (cgroup.getFullPathName().toRawUTF8(), 0755) != 0)
        {
            why = "cannot make a cgroup in " + cgroup.getParentDirectory().getFullPathName() + " (not root?)";
            return;
        }

        folder = cgroup;

        if (! cgroup.getChildFile (limitFile).existsAsFile()
            || ! writeText (cgroup.getChildFile (limitFile), juce::String (limitBytes)))
            why = "cannot limit the memory of " + cgroup.getFullPathName();
    }

    juce::File folder;
    juce::String why;
};
} // namespace testSupport
