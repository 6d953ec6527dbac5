#pragma once

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace juce
{

/** The program's own application object: it runs the processor inside JUCE's
    stand-alone holder and window. Message thread only.
*/
class CustomStandaloneFilterApp : public JUCEApplication
{
public:
    CustomStandaloneFilterApp();

    const String getApplicationName() override;
    const String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;
    void anotherInstanceStarted (const String&) override {}

    /** The wrapper's settings file: "<app data>/Korvani/Korvani.settings". */
    static File getSettingsFile();

    /** Options of the wrapper's settings file. */
    static PropertiesFile::Options getSettingsOptions();

private:
    std::unique_ptr<StandaloneFilterWindow> mainWindow;

    JUCE_DECLARE_NON_COPYABLE (CustomStandaloneFilterApp)
};

} // namespace juce
