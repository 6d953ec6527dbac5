#include "app/CustomStandaloneFilterApp.h"

#include "processor/TsAudioProcessor.h"
#include "model/AppSettings.h"
#include "model/Context.h"
#include "model/ModalTypes.h"
#include "model/Utf8Text.h"
#include "resources/EmbeddedFonts.h"

namespace juce
{

CustomStandaloneFilterApp::CustomStandaloneFilterApp()
    : quitHandler ([] { JUCEApplicationBase::quit(); })
{
    appProperties.setStorageParameters (getSettingsOptions());
}

CustomStandaloneFilterApp::~CustomStandaloneFilterApp() = default;

const String CustomStandaloneFilterApp::getApplicationName()
{
    return KORVANI_PRODUCT_NAME;
}

const String CustomStandaloneFilterApp::getApplicationVersion()
{
    return KORVANI_VERSION_STRING;
}

bool CustomStandaloneFilterApp::moreThanOneInstanceAllowed()
{
    return true;
}

//==============================================================================
PropertiesFile::Options CustomStandaloneFilterApp::getSettingsOptions()
{
    PropertiesFile::Options options;
    options.applicationName = KORVANI_PRODUCT_NAME;
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
    // An absolute folder: beside "config.ini" rather than JUCE's Linux default,
    // a dot-folder in home.
    options.folderName = AppSettings::userApplicationDataFolder().getChildFile (KORVANI_PRODUCT_NAME).getFullPathName();
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

File CustomStandaloneFilterApp::getSettingsFile()
{
    return getSettingsOptions().getDefaultFile();
}

String CustomStandaloneFilterApp::getPreferredDeviceName (const PropertySet& settings)
{
    // A device the user chose once always wins.
    if (settings.containsKey ("audioSetup"))
        return {};

    return findRunningJackDevice();
}

String CustomStandaloneFilterApp::findRunningJackDevice()
{
    const auto answer = JackServerProbe::ask();

    if (answer.outcome == JackServerProbe::Outcome::notAsked)
        return JackServerProbe::askInThisProcess();

    return answer.firstOutputDevice;
}

void CustomStandaloneFilterApp::storePreferredDeviceSetup (PropertySet& settings, const String& deviceName)
{
    if (deviceName.isEmpty() || settings.containsKey ("audioSetup"))
        return;

    XmlElement setup ("DEVICESETUP");
    setup.setAttribute ("deviceType", "JACK");
    setup.setAttribute ("audioOutputDeviceName", deviceName);
    setup.setAttribute ("audioInputDeviceName", deviceName);
    settings.setValue ("audioSetup", &setup);
}

File CustomStandaloneFilterApp::projectFileFromCommandLine (const String& commandLine)
{
    // JUCE keeps the arguments' bytes as they are: a path that is not strict
    // UTF-8 would be shown and stored as another name.
    if (! Utf8Text::isStrict (commandLine))
        return {};

    auto path = commandLine.trim();

    if (path.startsWithChar ('"') || path.startsWithChar ('\''))
        path = path.substring (1);

    if (path.endsWithChar ('"') || path.endsWithChar ('\''))
        path = path.dropLastCharacters (1);

    if (path.isEmpty())
        return {};

    // A relative path is taken from the working folder, as a shell means it.
    const auto file = File::getCurrentWorkingDirectory().getChildFile (path);

    if (! file.existsAsFile() || ! file.hasFileExtension (".krv"))
        return {};

    return file;
}

//==============================================================================
std::unique_ptr<StandaloneFilterWindow> CustomStandaloneFilterApp::createWindow()
{
    if (Desktop::getInstance().getDisplays().displays.isEmpty())
        return nullptr;

    auto* settings = appProperties.getUserSettings();
    startPreferredDeviceProbe();

    // JUCE's window builds its holder itself; it gets exactly the arguments
    // that createPluginHolder() uses.
    auto window = std::make_unique<CustomStandaloneFilterWindow> (getApplicationName(),
                                                                  LookAndFeel::getDefaultLookAndFeel().findColour (ResizableWindow::backgroundColourId),
                                                                  settings,
                                                                  false,
                                                                  String(),
                                                                  nullptr,
                                                                  Array<StandalonePluginHolder::PluginInOuts>(),
                                                                  false);

    auto* created = window.get();
    window->onProcessorRecreated = [created] { installAudioSettingsOpener (*created); };
    installAudioSettingsOpener (*window);
    return window;
}

void CustomStandaloneFilterApp::installAudioSettingsOpener (CustomStandaloneFilterWindow& window)
{
    auto* holder = window.getPluginHolder();

    if (holder == nullptr)
        return;

    if (auto* processor = dynamic_cast<TsAudioProcessor*> (holder->processor.get()))
    {
        // The window clears the opener before its dialog goes.
        auto* dialog = &window.getAudioSettingsDialog();
        processor->showAudioSettings = [dialog] { dialog->show(); };
    }
}

std::unique_ptr<StandalonePluginHolder> CustomStandaloneFilterApp::createPluginHolder()
{
    startPreferredDeviceProbe();

    return std::make_unique<StandalonePluginHolder> (appProperties.getUserSettings(),
                                                     false,
                                                     String(),
                                                     nullptr,
                                                     Array<StandalonePluginHolder::PluginInOuts>(),
                                                     false);
}

StandalonePluginHolder* CustomStandaloneFilterApp::getPluginHolder() const noexcept
{
    if (mainWindow != nullptr)
        return mainWindow->getPluginHolder();

    return pluginHolder.get();
}

StandalonePluginHolder* CustomStandaloneFilterApp::getCurrentPluginHolder()
{
    if (auto* app = dynamic_cast<CustomStandaloneFilterApp*> (JUCEApplicationBase::getInstance()))
        return app->getPluginHolder();

    return nullptr;
}

//==============================================================================
void CustomStandaloneFilterApp::initialise (const String&)
{
    // The settings file's folder may not exist on a first run, and the file
    // is written there at the latest when the program quits.
    getSettingsFile().getParentDirectory().createDirectory();

    // The fonts, with JUCE's scan of the system's font files, are made while
    // the window, the processor and the device are being set up; the theme
    // and the editor wait for them if they come first.
    EmbeddedFonts::startLoadingInBackground();

    startPreferredDeviceProbe();
    mainWindow = createWindow();

    // Nothing draws before they are all made.
    EmbeddedFonts::waitForBackgroundLoading();

    if (mainWindow != nullptr)
    {
        // A window closed from a message would otherwise leave the area it
        // uncovered unpainted until the next X event.
        xEventQueueWatch = std::make_unique<XEventQueueWatch>();
        mainWindow->setVisible (true);

        if (pendingProjectFile.isNotEmpty())
        {
            Timer::callAfterDelay (pendingOpenDelayMs, []
            {
                if (auto* app = dynamic_cast<CustomStandaloneFilterApp*> (JUCEApplicationBase::getInstance()))
                    app->openPendingProjectFile();
            });
        }
    }
    else
    {
        pluginHolder = createPluginHolder();
    }

    // The holder restores a state only when one was saved; an archive on the
    // command line of a first run must still be opened.
    if (auto* holder = getPluginHolder())
    {
        auto* settings = appProperties.getUserSettings();
        const auto hasSavedState = settings != nullptr && settings->getValue ("filterState").isNotEmpty();

        if (! hasSavedState)
            if (auto* processor = dynamic_cast<TsAudioProcessor*> (holder->processor.get()))
                processor->setStateInformation (nullptr, 0);
    }
}

void CustomStandaloneFilterApp::startPreferredDeviceProbe()
{
    if (preferredDeviceProbe != nullptr || preferredDeviceProbed)
        return;

    // Asking the JACK server takes a few round trips to it: they run in the
    // child while this thread connects to the display and builds the processor.
    preferredDeviceProbe = std::make_unique<JackServerProbe>();
}

void CustomStandaloneFilterApp::storeProbedDeviceSetup()
{
    if (preferredDeviceProbe == nullptr)
        return;

    const auto answer = preferredDeviceProbe->waitForAnswer();
    preferredDeviceProbe = nullptr;
    preferredDeviceProbed = true;

    if (answer.outcome == JackServerProbe::Outcome::clientFailed)
    {
        // A JACK client on this server ends the process it runs in: the
        // holder's own scan must not open one.
        JackServerProbe::keepClientsAway();
        return;
    }

    auto* settings = appProperties.getUserSettings();

    if (settings == nullptr || settings->containsKey ("audioSetup"))
        return;

    // Without a child the server is asked here, as the holder will ask it.
    const auto deviceName = answer.outcome == JackServerProbe::Outcome::notAsked ? JackServerProbe::askInThisProcess()
                                                                                 : answer.firstOutputDevice;
    storePreferredDeviceSetup (*settings, deviceName);
}

void CustomStandaloneFilterApp::openPendingProjectFile()
{
    const File file (pendingProjectFile);
    pendingProjectFile.clear();

    // The file may have gone while we waited; it is then dropped silently.
    if (file != File() && file.existsAsFile())
        openProjectFile (file);
}

void CustomStandaloneFilterApp::shutdown()
{
    // The audio still runs here, so a Launchpad can still be told to leave
    // programmer mode; both quit paths (close button, quit request) pass by.
    if (auto* holder = getPluginHolder())
        if (auto* processor = dynamic_cast<TsAudioProcessor*> (holder->processor.get()))
            // Quitting either way: a device that does not answer in time is left as it is.
            juce::ignoreUnused (processor->releaseController());

    pluginHolder = nullptr;
    mainWindow = nullptr;
    xEventQueueWatch = nullptr;
    appProperties.saveIfNeeded();
}

void CustomStandaloneFilterApp::anotherInstanceStarted (const String& commandLine)
{
    const auto file = projectFileFromCommandLine (commandLine);

    if (file == File())
        return;

    if (mainWindow != nullptr && mainWindow->getPluginHolder() != nullptr
        && mainWindow->getPluginHolder()->processor != nullptr)
        openProjectFile (file);
    else
        pendingProjectFile = file.getFullPathName();
}

void CustomStandaloneFilterApp::openProjectFile (const File& file)
{
    auto* holder = getPluginHolder();

    if (holder == nullptr || holder->processor == nullptr)
    {
        pendingProjectFile = file.getFullPathName();
        return;
    }

    if (auto* processor = dynamic_cast<TsAudioProcessor*> (holder->processor.get()))
    {
        auto& context = processor->getContext();
        context.projectFileToOpen = file.getFullPathName();
        context.modalEvents.emit (ModalTypes::OpenGivenProject);
    }
}

void CustomStandaloneFilterApp::systemRequestedQuit()
{
    if (pluginHolder != nullptr)
        pluginHolder->savePluginState();

    if (mainWindow != nullptr && mainWindow->getPluginHolder() != nullptr)
        mainWindow->getPluginHolder()->savePluginState();

    if (ModalComponentManager::getInstance()->cancelAllModalComponents())
    {
        // The dismissed components leave asynchronously: look again shortly.
        Timer::callAfterDelay (quitRetryDelayMs, []
        {
            if (auto* app = dynamic_cast<CustomStandaloneFilterApp*> (JUCEApplicationBase::getInstance()))
                app->systemRequestedQuit();
        });
        return;
    }

    if (quitHandler != nullptr)
        quitHandler();
}

} // namespace juce
