#pragma once

#include "app/CustomStandaloneFilterWindow.h"
#include "app/JackServerProbe.h"
#include "app/XEventQueueWatch.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <functional>
#include <memory>

namespace juce
{

/** The program's own application object: it runs the processor inside JUCE's
    stand-alone window and holder (or the holder alone when there is no
    display), keeps the wrapper's settings file beside "config.ini" and opens
    project archives handed to the running application.

    Everything here runs on the message thread, the delayed open and the quit
    retry included.
*/
class CustomStandaloneFilterApp : public JUCEApplication
{
public:
    CustomStandaloneFilterApp();

    /** Destroys the headless holder, then the window, then the settings. */
    ~CustomStandaloneFilterApp() override;

    const String getApplicationName() override;
    const String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;

    /** Builds and shows the window (or, without a display, the holder alone).
        A project archive handed over before the window existed is opened
        pendingOpenDelayMs after the window is shown. The command line itself
        is left to the processor's state restore.
    */
    void initialise (const String& commandLine) override;

    /** Destroys the headless holder, then the window (which stores its
        position, stops the audio and destroys the editor and the processor),
        then saves the settings file if it has unsaved changes.
    */
    void shutdown() override;

    /** Opens the project archive named by a command line handed to the
        running application (see projectFileFromCommandLine); anything else is
        ignored silently. Kept pending while there is no processor yet.
    */
    void anotherInstanceStarted (const String& commandLine) override;

    /** The operating system's quit request and the main menu's exit item:
        saves the plug-in state, dismisses every modal component with result 0
        and, when there was one, tries again quitRetryDelayMs later; otherwise
        calls quitHandler.
    */
    void systemRequestedQuit() override;

    /** A new visible-to-be stand-alone window (a CustomStandaloneFilterWindow)
        titled with the application name, with its own holder built like
        createPluginHolder()'s and the processor's audio settings opener set
        (see installAudioSettingsOpener()); null when the desktop has no
        display.
    */
    virtual std::unique_ptr<StandaloneFilterWindow> createWindow();

    /** Points the processor's showAudioSettings at the window's audio
        settings dialog, the one dialog that the Edit menu, the answer to the
        audio device question and the window's "Options" item open. Does
        nothing for a processor of another class. Without a display there is
        no window and the opener stays empty.
    */
    static void installAudioSettingsOpener (CustomStandaloneFilterWindow& window);

    /** A new holder on the user settings file of the application's settings
        (which stays owned by the application), with no preferred device name.
        The device it opens is the settings' "audioSetup": one the user chose,
        or, on a first run beside a JACK server, the set-up that
        storeProbedDeviceSetup() stores from the child process's answer
        (startPreferredDeviceProbe()) while the processor is built; without
        either, JUCE's default device. It opens no MIDI device by itself.
    */
    virtual std::unique_ptr<StandalonePluginHolder> createPluginHolder();

    /** Hands a project archive to the processor: stores its path in the
        processor's Context (projectFileToOpen) and emits OpenGivenProject.
        Without a holder or a processor the path is kept pending instead; a
        processor of another class is left alone.
    */
    void openProjectFile (const File& file);

    /** The holder in use: the window's, or the headless one; may be null. */
    StandalonePluginHolder* getPluginHolder() const noexcept;

    /** The main window, or null before initialise() and without a display. */
    StandaloneFilterWindow* getMainWindow() const noexcept { return mainWindow.get(); }

    /** The full path of an archive waiting for the processor; empty when none. */
    const String& getPendingProjectFile() const noexcept { return pendingProjectFile; }

    /** The holder of the running application, or null (in plug-in builds, in
        tests without an application object, and while none exists).
    */
    static StandalonePluginHolder* getCurrentPluginHolder();

    /** The rule for handed-over command lines: trims white space, then one
        leading and one trailing quote (double or single) when present; a
        relative path counts from the working folder. Returns the file only
        when it exists, is not a folder and has the extension ".krv" in any
        case; otherwise File().
    */
    static File projectFileFromCommandLine (const String& commandLine);

    /** The device to prefer when the settings file holds no saved
        "audioSetup": the first JACK device while a JACK server is running
        (such a server normally holds the sound card, so the first ALSA device
        would fail or stay silent). Empty otherwise, which leaves JUCE's own
        default. The holders do not ask it: they open the set-up that
        storeProbedDeviceSetup() stores from the same question. Message
        thread; asks the JACK server, never starts one.
    */
    static String getPreferredDeviceName (const PropertySet& settings);

    /** The first JACK output device while a JACK server is running, else
        empty. Asked in a child process (JackServerProbe), so a JACK client
        library that crashes on the server ends that child only; when no
        child can be started, asked here. Any thread.
    */
    static String findRunningJackDevice();

    /** Stores deviceName as the JACK device of the settings' "audioSetup", in
        the form a choice in JUCE's audio settings takes, unless the name is
        empty or the settings already hold a setup. JUCE's device manager opens
        such a setup directly; handed over as a preferred default name instead,
        the same device costs two trial devices (each a client of the server)
        to compare sample rates before it is opened. A setup that fails to open
        falls back to JUCE's default device.
    */
    static void storePreferredDeviceSetup (PropertySet& settings, const String& deviceName);

    /** Waits for the device question that initialise(), createWindow() or
        createPluginHolder() started and stores its answer with
        storePreferredDeviceSetup(); does nothing when none is pending. The
        plug-in entry point calls it once the processor is built: JUCE's holder
        reads the settings' "audioSetup" and asks every device type for its
        devices right after that, and the question's round trips to the JACK
        server run meanwhile. When the question's JACK client crashed, failed
        or hung, JUCE's own JACK clients are kept away from the server
        (JackServerProbe::keepClientsAway): the holder then opens a device of
        another type, or none. Message thread.
    */
    void storeProbedDeviceSetup();

    /** Options of the wrapper's settings file: "<app data>/Korvani/Korvani.settings"
        (beside "config.ini"), XML, saved 3000 ms after a change.
    */
    static PropertiesFile::Options getSettingsOptions();

    /** Where getSettingsOptions() puts the wrapper's settings file. */
    static File getSettingsFile();

    /** Ends the application once no modal component is left; JUCE's quit
        unless replaced (tests count the calls instead of stopping the loop).
    */
    std::function<void()> quitHandler;

    static constexpr int pendingOpenDelayMs = 500;
    static constexpr int quitRetryDelayMs = 100;

private:
    void openPendingProjectFile();

    /** Starts the question to the JACK server in a child process, unless
        one is pending or was answered. It is asked even when the settings
        hold a chosen device: JUCE's holder asks the JACK server in any case.
    */
    void startPreferredDeviceProbe();

    std::unique_ptr<JackServerProbe> preferredDeviceProbe;
    bool preferredDeviceProbed = false;

    ApplicationProperties appProperties;
    /** Made with the window: see XEventQueueWatch. */
    std::unique_ptr<XEventQueueWatch> xEventQueueWatch;
    std::unique_ptr<StandaloneFilterWindow> mainWindow;
    String pendingProjectFile;
    std::unique_ptr<StandalonePluginHolder> pluginHolder;

    JUCE_DECLARE_NON_COPYABLE (CustomStandaloneFilterApp)
};

} // namespace juce
