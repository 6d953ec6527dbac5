#include "app/CustomStandaloneFilterApp.h"

#include "support/MessageLoop.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
/** Points this process's JACK clients at a server name of its own, restoring
    the previous one afterwards. */
struct ScopedJackServerName
{
    explicit ScopedJackServerName (const juce::String& name)
        : server ("JACK_DEFAULT_SERVER", name.toStdString()),
          noReservation ("JACK_NO_AUDIO_RESERVATION", std::string ("1"))
    {
    }

    testSupport::ScopedEnvironmentVariable server, noReservation;
};

/** A JACK server on the dummy backend, stopped with SIGTERM so that it
    removes its shared-memory files. It also gets SIGTERM when this process
    ends without its destructor (a sanitizer's report, a crash): left running,
    it would outlive the test and hold CTest's output pipe open. */
struct DummyJackServer
{
    explicit DummyJackServer (const juce::String& name)
    {
        // Made before the fork: the child only calls what is safe there.
        juce::StringArray args { "jackd", "--no-realtime", "-n", name, "-d", "dummy", "-r", "48000", "-p", "256" };
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back (const_cast<char*> (a.toRawUTF8()));
        argv.push_back (nullptr);

        const auto parent = getpid();
        pid = fork();

        if (pid == 0)
        {
            prctl (PR_SET_PDEATHSIG, SIGTERM);

            // The parent may have gone before the line above.
            if (getppid() == parent)
                execvp ("jackd", argv.data());

            _exit (127);
        }
    }

    ~DummyJackServer()
    {
        if (pid <= 0)
            return;

        kill (pid, SIGTERM);
        int status = 0;
        waitpid (pid, &status, 0);
    }

    pid_t pid = -1;
};

juce::String uniqueServerName()
{
    return "korvani-test-" + juce::String ((int) getpid()) + "-" + juce::String (juce::Random::getSystemRandom().nextInt (1000000));
}

/** The preferred device once the server lists its ports; empty after the
    hang limit (a dummy server answers within a second on two busy cores). */
juce::String waitForPreferredDevice (const juce::PropertySet& settings)
{
    for (int waited = 0; waited < testSupport::hangLimitMs; waited += 50)
    {
        const auto name = juce::CustomStandaloneFilterApp::getPreferredDeviceName (settings);
        if (name.isNotEmpty())
            return name;
        juce::Thread::sleep (50);
    }
    return {};
}

/** Runs a command with its output and errors in log; returns its exit status,
    or 128 + the signal that ended it. One that is still running after
    limitMs is killed (and reported as killed): only a hang gets there.
*/
int runLogged (const std::vector<std::string>& command, const juce::File& log, int limitMs)
{
    std::vector<char*> argv;
    for (const auto& a : command)
        argv.push_back (const_cast<char*> (a.c_str()));
    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, log.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2 (&actions, STDOUT_FILENO, STDERR_FILENO);

    pid_t pid = -1;
    const auto started = posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);

    if (started != 0)
        return -1;

    int status = 0;

    for (int waited = 0; ::waitpid (pid, &status, WNOHANG) == 0; waited += 20)
    {
        if (waited >= limitMs)
        {
            kill (pid, SIGKILL);
            waitpid (pid, &status, 0);
            break;
        }

        juce::Thread::sleep (20);
    }

    return WIFSIGNALED (status) ? 128 + WTERMSIG (status) : WEXITSTATUS (status);
}

/** Starts a JACK server on the dummy backend in a /dev/shm of its own (a
    mount namespace that ends, with everything in it, when the script ends),
    turns the registry of JACK servers that every client maps into a FIFO,
    which opens but cannot be mapped, and runs this test executable on each
    of the given tests there. The server's name needs to be unique only in
    that /dev/shm, and short: jack_lsp aborts on some longer names. Exit
    status 77: no such namespace or no JACK here. The pid namespace gets a
    /proc of its own: the leak checker reads /proc/<its own pid>, which the
    outer /proc gives to another process or to none (where /proc cannot be
    mounted, those runs check no leaks).
*/
const char* const brokenServerScript = R"script(set -u
self="$1"; name="$2"; shift 2
command -v jackd >/dev/null && command -v jack_lsp >/dev/null || exit 77
mount -t tmpfs -o mode=1777,size=512m korvani-test-shm /dev/shm || exit 77
mount -t proc proc /proc 2>/dev/null || export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
export JACK_NO_AUDIO_RESERVATION=1 JACK_NO_START_SERVER=1 JACK_DEFAULT_SERVER="$name"
jackd --no-realtime -n "$name" -d dummy -r 48000 -p 256 >/dev/null 2>&1 &
jack=$!
stop() {
    kill "$jack" 2>/dev/null
    for _ in $(seq 100); do kill -0 "$jack" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$jack" 2>/dev/null; wait "$jack" 2>/dev/null
}
trap stop EXIT
up=""
for _ in $(seq 300); do
    kill -0 "$jack" 2>/dev/null || break
    timeout 10 jack_lsp -s "$name" >/dev/null 2>&1 && { up=1; break; }
    sleep 0.1
done
[ -n "$up" ] || { echo "jackd did not answer within 30 s"; exit 3; }
rm -f /dev/shm/jack-shm-registry && mkfifo /dev/shm/jack-shm-registry || exit 4
timeout 20 jack_lsp -s "$name" >/dev/null 2>&1
echo "a plain JACK client on this server ended with status $?"
status=0
for test in "$@"; do
    "$self" --gtest_also_run_disabled_tests --gtest_filter="$test"
    code=$?
    echo "$test ended with status $code"
    [ "$code" -eq 0 ] || status=1
done
exit $status
)script";

/** What a start through the headless holder (the program without a display)
    opened: a device of another type than JACK, or none.
*/
void expectAStartWithoutJack (bool savedJackSetup)
{
    const auto settingsFile = juce::CustomStandaloneFilterApp::getSettingsFile();
    settingsFile.deleteFile();

    if (savedJackSetup)
    {
        settingsFile.getParentDirectory().createDirectory();
        juce::PropertiesFile saved (juce::CustomStandaloneFilterApp::getSettingsOptions());
        juce::CustomStandaloneFilterApp::storePreferredDeviceSetup (saved, "system");
        ASSERT_TRUE (saved.save());
    }

    juce::CustomStandaloneFilterApp app;
    auto holder = app.createPluginHolder();
    ASSERT_NE (holder, nullptr);
    EXPECT_NE (holder->processor, nullptr);

    if (auto* device = holder->deviceManager.getCurrentAudioDevice())
    {
        EXPECT_NE (device->getTypeName(), "JACK") << device->getName();
    }

    if (! savedJackSetup)
    {
        if (const auto setup = holder->settings->getXmlValue ("audioSetup"))
        {
            EXPECT_NE (setup->getStringAttribute ("deviceType"), "JACK") << "a crashed question gave no device to store";
        }
    }

    holder.reset();
}
} // namespace

// Run only by AStartOnAServerWhoseClientsCrashFallsBackWithoutJack, on its
// broken server: a JACK client there ends the process it runs in.
TEST (DISABLED_AppShellDeviceOnABrokenJackServer, FirstStart)
{
    expectAStartWithoutJack (false);
}

TEST (DISABLED_AppShellDeviceOnABrokenJackServer, StartWithASavedJackSetup)
{
    expectAStartWithoutJack (true);
}

TEST (AppShellDevice, AStartOnAServerWhoseClientsCrashFallsBackWithoutJack)
{
    testSupport::ScopedTempFolder folder ("broken-jack");
    const auto script = folder.folder.getChildFile ("broken-server.sh");
    const auto log = folder.folder.getChildFile ("broken-server.log");
    ASSERT_TRUE (script.replaceWithText (brokenServerScript, false, false, "\n"));

    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName().toStdString();
    const std::vector<std::string> command { "unshare", "--mount", "--pid", "--fork", "--kill-child", "--propagation", "private",
                                             "bash", script.getFullPathName().toStdString(), self, "kv-broken",
                                             "DISABLED_AppShellDeviceOnABrokenJackServer.FirstStart",
                                             "DISABLED_AppShellDeviceOnABrokenJackServer.StartWithASavedJackSetup" };

    // Generous: two starts of the processor on a loaded machine.
    const auto status = runLogged (command, log, 170000);
    const auto output = log.loadFileAsString();

    if (status == 77 || (status == 1 && output.startsWith ("unshare:")))
        GTEST_SKIP() << "no mount namespace or no JACK server here: " << output;

    // Both starts ran their test to the end, neither crashed nor skipped it.
    EXPECT_EQ (status, 0) << output;
    int passed = 0;

    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.startsWith ("[  PASSED  ] 1 test."))
            ++passed;

    EXPECT_EQ (passed, 2) << output;
}

TEST (AppShellDevice, PrefersTheRunningJackServerOnlyWithoutASavedSetup)
{
    const auto name = uniqueServerName();
    ScopedJackServerName serverName (name);

    juce::PropertySet fresh;
    juce::PropertySet chosen;
    chosen.setValue ("audioSetup", "<DEVICESETUP deviceType=\"ALSA\"/>");

    // No server under this name: JUCE's own default, and none is started.
    EXPECT_EQ (juce::CustomStandaloneFilterApp::getPreferredDeviceName (fresh), "");

    {
        DummyJackServer server (name);
        ASSERT_GT (server.pid, 0) << "jackd could not be started";

        // The dummy backend's ports belong to the client "system".
        EXPECT_EQ (waitForPreferredDevice (fresh), "system");
        EXPECT_EQ (juce::CustomStandaloneFilterApp::getPreferredDeviceName (chosen), "");
    }

    EXPECT_EQ (juce::CustomStandaloneFilterApp::getPreferredDeviceName (fresh), "");
}

TEST (AppShellDevice, AFirstStartOpensTheRunningServersDeviceFromAStoredSetup)
{
    const auto name = uniqueServerName();
    ScopedJackServerName serverName (name);
    DummyJackServer server (name);
    ASSERT_GT (server.pid, 0) << "jackd could not be started";
    ASSERT_EQ (waitForPreferredDevice (juce::PropertySet()), "system");

    juce::CustomStandaloneFilterApp::getSettingsFile().deleteFile();
    juce::CustomStandaloneFilterApp app;
    auto holder = app.createPluginHolder();
    ASSERT_NE (holder, nullptr);

    // The device question was answered into the settings before the holder
    // read them: it opened that setup, the way a saved choice is opened.
    const auto setup = holder->settings->getXmlValue ("audioSetup");
    ASSERT_NE (setup, nullptr);
    EXPECT_EQ (setup->getStringAttribute ("deviceType"), "JACK");
    EXPECT_EQ (setup->getStringAttribute ("audioOutputDeviceName"), "system");

    auto* device = holder->deviceManager.getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getTypeName(), "JACK");
    EXPECT_EQ (device->getName(), "system");
    EXPECT_NE (holder->processor, nullptr);

    holder.reset();
}
