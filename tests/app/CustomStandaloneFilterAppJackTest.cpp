#include "app/CustomStandaloneFilterApp.h"

#include "support/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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
    removes its shared-memory files. */
struct DummyJackServer
{
    explicit DummyJackServer (const juce::String& name)
    {
        juce::StringArray args { "jackd", "--no-realtime", "-n", name, "-d", "dummy", "-r", "48000", "-p", "256" };
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back (const_cast<char*> (a.toRawUTF8()));
        argv.push_back (nullptr);

        if (posix_spawnp (&pid, "jackd", nullptr, nullptr, argv.data(), environ) != 0)
            pid = -1;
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

juce::String waitForPreferredDevice (const juce::PropertySet& settings)
{
    for (int i = 0; i < 100; ++i)
    {
        const auto name = juce::CustomStandaloneFilterApp::getPreferredDeviceName (settings);
        if (name.isNotEmpty())
            return name;
        juce::Thread::sleep (50);
    }
    return {};
}
} // namespace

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
