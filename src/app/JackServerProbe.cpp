#include "app/JackServerProbe.h"

#include "model/Utf8Text.h"

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
/** A descriptor of a child that becomes readable once the child has ended
    (none on kernels before 5.3, where waiting falls back to short sleeps).
*/
struct EndNotice
{
    explicit EndNotice (pid_t child) : descriptor ((int) ::syscall (SYS_pidfd_open, child, 0)) {}

    ~EndNotice()
    {
        if (descriptor >= 0)
            ::close (descriptor);
    }

    /** Returns when the child ends or after at most timeoutMs. */
    void wait (double timeoutMs) const
    {
        if (descriptor < 0)
        {
            juce::Thread::sleep (5);
            return;
        }

        pollfd end { descriptor, POLLIN, 0 };
        ::poll (&end, 1, (int) std::ceil (timeoutMs));
    }

    const int descriptor;

    JUCE_DECLARE_NON_COPYABLE (EndNotice)
};

/** Reaps the child, waiting for it until deadlineMs (then killing it). Returns
    whether it ended with status 0; a child the system reaped already (SIGCHLD
    ignored) counts as having ended well.
*/
bool reap (pid_t child, double deadlineMs)
{
    int status = 0;

    {
        // The start waits for the child's end, not for a polling interval.
        const EndNotice end (child);

        for (;;)
        {
            const auto reaped = ::waitpid (child, &status, WNOHANG);

            if (reaped == child)
                return WIFEXITED (status) && WEXITSTATUS (status) == 0;

            if (reaped < 0 && errno == ECHILD)
                return true;

            if (reaped < 0 && errno != EINTR)
                return false;

            const auto remainingMs = deadlineMs - juce::Time::getMillisecondCounterHiRes();

            if (remainingMs <= 0)
                break;

            end.wait (remainingMs);
        }
    }

    ::kill (child, SIGKILL);

    while (::waitpid (child, &status, 0) < 0 && errno == EINTR)
    {
    }

    return false;
}
} // namespace

//==============================================================================
JackServerProbe::JackServerProbe()
{
    int pipeEnds[2] = { -1, -1 };

    if (::pipe2 (pipeEnds, O_CLOEXEC) != 0)
        return;

    // Our environment, with the question added.
    const std::string marker = std::string (answerVariable) + "=";
    std::vector<std::string> variables;

    for (auto** variable = environ; variable != nullptr && *variable != nullptr; ++variable)
        if (std::strncmp (*variable, marker.c_str(), marker.size()) != 0)
            variables.emplace_back (*variable);

    variables.push_back (marker + "1");

    std::vector<char*> environment;

    for (auto& variable : variables)
        environment.push_back (variable.data());

    environment.push_back (nullptr);

    std::string name = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName().toStdString();
    char* arguments[] = { name.data(), nullptr };

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    // This very file, even if the path it was started from has changed since.
    pid_t started = -1;
    const auto result = ::posix_spawn (&started, "/proc/self/exe", &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy (&actions);
    ::close (pipeEnds[1]);

    if (result != 0)
    {
        ::close (pipeEnds[0]);
        return;
    }

    child = started;
    output = pipeEnds[0];
}

JackServerProbe::~JackServerProbe()
{
    if (! collected && child > 0)
    {
        ::kill (child, SIGKILL);
        juce::ignoreUnused (reap (child, 0.0));
    }

    if (output >= 0)
        ::close (output);
}

JackServerProbe::Answer JackServerProbe::waitForAnswer()
{
    if (! collected)
        collect();

    return answer;
}

JackServerProbe::Answer JackServerProbe::ask()
{
    JackServerProbe probe;
    return probe.waitForAnswer();
}

void JackServerProbe::collect()
{
    collected = true;

    if (child <= 0)
    {
        answer.outcome = Outcome::notAsked;
        return;
    }

    const auto deadline = juce::Time::getMillisecondCounterHiRes() + answerTimeoutMs;
    std::string received;
    auto ended = false;

    while (! ended)
    {
        const auto remaining = (int) (deadline - juce::Time::getMillisecondCounterHiRes());

        if (remaining <= 0)
            break;

        pollfd readable { output, POLLIN, 0 };
        const auto ready = ::poll (&readable, 1, remaining);

        if (ready < 0 && errno == EINTR)
            continue;

        if (ready <= 0)
            break;

        char chunk[256];
        const auto count = ::read (output, chunk, sizeof (chunk));

        if (count < 0 && errno == EINTR)
            continue;

        if (count <= 0)
            ended = true;
        else
            received.append (chunk, (size_t) count);
    }

    ::close (output);
    output = -1;

    // A child that kept its output open past the limit hangs: it is killed.
    const auto endedWell = reap (child, ended ? deadline : 0.0);
    child = -1;

    const auto newline = received.rfind ('\n');

    if (! ended || ! endedWell || newline == std::string::npos)
    {
        answer.outcome = Outcome::clientFailed;
        return;
    }

    answer.outcome = Outcome::answered;
    // The device is chosen by this name: one that is not strict UTF-8 counts as none.
    answer.firstOutputDevice = Utf8Text::strictString (received.data(), newline).value_or (juce::String());
}

//==============================================================================
void JackServerProbe::answerIfAsked()
{
    const auto* asked = std::getenv (answerVariable);

    if (asked == nullptr || *asked == 0)
        return;

    const auto line = (askInThisProcess() + "\n").toStdString();
    const auto* bytes = line.data();
    auto left = line.size();

    while (left > 0)
    {
        const auto written = ::write (STDOUT_FILENO, bytes, left);

        if (written < 0 && errno == EINTR)
            continue;

        if (written <= 0)
            std::_Exit (1);

        bytes += written;
        left -= (size_t) written;
    }

    // Nothing of the program was built: nothing to take down.
    std::_Exit (0);
}

juce::String JackServerProbe::askInThisProcess()
{
    std::unique_ptr<juce::AudioIODeviceType> jack (juce::AudioIODeviceType::createAudioIODeviceType_JACK());

    if (jack == nullptr)
        return {};

    // Finds only a server that already runs: the scan never starts one.
    jack->scanForDevices();
    const auto outputs = jack->getDeviceNames (false);
    return outputs.isEmpty() ? juce::String() : outputs[0];
}

void JackServerProbe::keepClientsAway()
{
    // No server takes a name with this process's id; the library then fails
    // to connect, before it maps any of the server's shared memory.
    const auto name = "korvani-no-jack-server-" + std::to_string ((long) ::getpid());
    ::setenv ("JACK_DEFAULT_SERVER", name.c_str(), 1);
    ::setenv ("JACK_NO_START_SERVER", "1", 1);
}
