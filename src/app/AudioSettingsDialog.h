#pragma once

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

/** The one "Audio/MIDI Settings" dialog of a holder: a native-titled, fixed
    size window around an AudioSettingsContent, closed by its close button or
    the escape key. A request while it is open brings that same dialog to the
    front; nothing second is built. Message thread only.
*/
class AudioSettingsDialog
{
public:
    explicit AudioSettingsDialog (juce::StandalonePluginHolder& holder);

    /** Closes a dialog still open: its content uses the holder's device
        manager, which may go right after this. */
    ~AudioSettingsDialog();

    /** Opens the dialog, or brings the open one to the front. Does nothing
        without a display. The dialog is modal but does not block; it deletes
        itself when closed. */
    void show();

    /** Deletes the open dialog at once; does nothing when none is open. */
    void close();

    /** The open dialog, or null. */
    juce::DialogWindow* getWindow() const noexcept { return window.getComponent(); }

    static constexpr int initialWidth = 500;
    static constexpr int initialHeight = 550;

private:
    juce::StandalonePluginHolder& holder;
    juce::Component::SafePointer<juce::DialogWindow> window;

    JUCE_DECLARE_NON_COPYABLE (AudioSettingsDialog)
};
