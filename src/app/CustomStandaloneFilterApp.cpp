#include "app/CustomStandaloneFilterApp.h"

#include "model/AppSettings.h"

namespace juce
{

CustomStandaloneFilterApp::CustomStandaloneFilterApp() = default;

const String CustomStandaloneFilterApp::getApplicationName()
{
    return KORVANI_PRODUCT_NAME;
}

const String CustomStandaloneFilterApp::getApplicationVersion()
{
    return KORVANI_VERSION_STRING;
}

PropertiesFile::Options CustomStandaloneFilterApp::getSettingsOptions()
{
    PropertiesFile::Options options;
    options.applicationName = KORVANI_PRODUCT_NAME;
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
    options.folderName = KORVANI_PRODUCT_NAME;
    options.millisecondsBeforeSaving = 3000;
    return options;
}

File CustomStandaloneFilterApp::getSettingsFile()
{
    // Beside "config.ini", not in JUCE's default dot-folder in home.
    return AppSettings::userApplicationDataFolder()
        .getChildFile (KORVANI_PRODUCT_NAME)
        .getChildFile (String (KORVANI_PRODUCT_NAME) + ".settings");
}

void CustomStandaloneFilterApp::initialise (const String&)
{
    auto settingsFile = getSettingsFile();
    settingsFile.getParentDirectory().createDirectory();

    auto* settings = new PropertiesFile (settingsFile, getSettingsOptions());

    mainWindow = std::make_unique<StandaloneFilterWindow> (getApplicationName(),
                                                           LookAndFeel::getDefaultLookAndFeel().findColour (ResizableWindow::backgroundColourId),
                                                           settings,
                                                           true);
    mainWindow->setVisible (true);
}

void CustomStandaloneFilterApp::shutdown()
{
    if (mainWindow != nullptr)
        mainWindow->pluginHolder->savePluginState();

    mainWindow = nullptr;
}

void CustomStandaloneFilterApp::systemRequestedQuit()
{
    if (mainWindow != nullptr)
        mainWindow->pluginHolder->savePluginState();

    quit();
}

} // namespace juce
