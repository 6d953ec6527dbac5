#pragma once

#include "app/AudioSettingsDialog.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <functional>

namespace juce
{

/** JUCE's stand-alone window whose "Options" menu opens the program's own
    audio settings dialog instead of the holder's: the item calls the
    processor's showAudioSettings opener when one is set, else the window's
    dialog directly. The other items are JUCE's.

    The window owns the dialog; it is closed before the holder goes. Message
    thread only.
*/
class CustomStandaloneFilterWindow : public StandaloneFilterWindow, private ValueTree::Listener
{
public:
    /** The items of the "Options" menu. */
    enum OptionsItem
    {
        audioSettingsItem = 1,
        saveStateItem,
        loadStateItem,
        resetItem
    };

    /** The arguments are StandaloneFilterWindow's. */
    CustomStandaloneFilterWindow (const String& title,
                                  Colour backgroundColour,
                                  PropertySet* settingsToUse,
                                  bool takeOwnershipOfSettings,
                                  const String& preferredDefaultDeviceName = String(),
                                  const AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions = nullptr,
                                  const Array<PluginInOuts>& constrainToConfiguration = {},
                                  bool autoOpenMidiDevices = false);

    /** Closes the dialog, stops listening to the processor's settings and
        clears the processor's opener, which refers to the dialog. */
    ~CustomStandaloneFilterWindow() override;

    /** "Audio/MIDI Settings...", "Save current state...", "Load a saved
        state..." and "Reset to default state", separated as JUCE's. */
    static PopupMenu createOptionsMenu();

    /** Runs an item of the "Options" menu; 0 (dismissed) does nothing. */
    void handleOptionsItem (int item);

    /** Opens the audio settings through the processor's opener when there is
        one, else through the window's dialog. */
    void openAudioSettings();

    AudioSettingsDialog& getAudioSettingsDialog() noexcept { return audioSettings; }

    /** Called after "Reset to default state" built a new processor (which
        starts without an opener). */
    std::function<void()> onProcessorRecreated;

private:
    /** The "Options" button: our menu, so that its first item reaches our dialog. */
    void buttonClicked (Button* button) override;

    /** Listens to the current processor's settings for theme switches. */
    void watchTheme();

    /** A theme switch repaints the whole window: the title bar's "Options"
        button draws from the look-and-feel the editor recolours, but lies
        outside the editor, which repaints only itself.
    */
    void valueTreePropertyChanged (ValueTree& tree, const Identifier& property) override;

    ValueTree watchedSettings;

    AudioSettingsDialog audioSettings { *pluginHolder };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomStandaloneFilterWindow)
};

} // namespace juce
