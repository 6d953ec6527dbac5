/*
 * Puts its own options menu on the stand-alone window and ties the window to the current processor
 * by a listener on its settings tree and by its audio settings opener. A click travels from
 * buttonClicked() through the asynchronous menu to handleOptionsItem(). Resetting replaces the
 * processor, so both ties have to be made again there; the destructor undoes them while the holder
 * still exists.
 */
#include "app/CustomStandaloneFilterWindow.h"

#include "model/Identifiers.h"
#include "processor/TsAudioProcessor.h"

namespace juce
{

CustomStandaloneFilterWindow::CustomStandaloneFilterWindow (const String& title,
                                                            Colour backgroundColour,
                                                            PropertySet* settingsToUse,
                                                            bool takeOwnershipOfSettings,
                                                            const String& preferredDefaultDeviceName,
                                                            const AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions,
                                                            const Array<PluginInOuts>& constrainToConfiguration,
                                                            bool autoOpenMidiDevices)
    : StandaloneFilterWindow (title, backgroundColour, settingsToUse, takeOwnershipOfSettings,
                              preferredDefaultDeviceName, preferredSetupOptions, constrainToConfiguration,
                              autoOpenMidiDevices)
{
    watchTheme();
}

CustomStandaloneFilterWindow::~CustomStandaloneFilterWindow()
{
    watchedSettings.removeListener (this);

    // The processor outlives this class's members (the base destroys it).
    if (pluginHolder != nullptr)
        if (auto* processor = dynamic_cast<TsAudioProcessor*> (pluginHolder->processor.get()))
            processor->showAudioSettings = nullptr;

    // The base class destroys the holder only after this body, so the dialog's content goes while
    // the device manager it uses is still there.
    audioSettings.close();
}

PopupMenu CustomStandaloneFilterWindow::createOptionsMenu()
{
    PopupMenu menu;
    menu.addItem (audioSettingsItem, TRANS ("Audio/MIDI Settings..."));
    menu.addSeparator();
    menu.addItem (saveStateItem, TRANS ("Save current state..."));
    menu.addItem (loadStateItem, TRANS ("Load a saved state..."));
    menu.addSeparator();
    menu.addItem (resetItem, TRANS ("Reset to default state"));
    return menu;
}

void CustomStandaloneFilterWindow::buttonClicked (Button*)
{
    Component::SafePointer<CustomStandaloneFilterWindow> safeThis (this);

    // The choice arrives after this method has returned, and the window may be gone by then; the
    // safe pointer is null in that case and the choice is dropped.
    createOptionsMenu().showMenuAsync (PopupMenu::Options(), [safeThis] (int item) {
        if (safeThis != nullptr)
            safeThis->handleOptionsItem (item);
    });
}

void CustomStandaloneFilterWindow::handleOptionsItem (int item)
{
    switch (item)
    {
        case audioSettingsItem:
            openAudioSettings();
            break;

        case resetItem:
            // A new processor and editor replace the old ones; the dialog
            // stays, as it uses only the holder.
            resetToDefaultState();
            // The listener still sits on the replaced processor's settings; without this call,
            // theme switches in the new one would not repaint the window.
            watchTheme();

            if (onProcessorRecreated != nullptr)
                onProcessorRecreated();
            break;

        // The number goes unchanged to JUCE's own handler, which expects 2 for saving and 3 for
        // loading, so the enum's order matters.
        case saveStateItem:
        case loadStateItem:
            handleMenuResult (item);
            break;

        default:
            break;
    }
}

void CustomStandaloneFilterWindow::watchTheme()
{
    watchedSettings.removeListener (this);
    // Lets go of the old settings even when no matching processor follows; the tree is then
    // invalid.
    watchedSettings = {};

    if (pluginHolder != nullptr)
        if (auto* processor = dynamic_cast<TsAudioProcessor*> (pluginHolder->processor.get()))
        {
            // JUCE ties a listener to the ValueTree object it was added to, not to the shared
            // data, so this must be a member: a local copy would take the listener with it.
            watchedSettings = processor->getContext().settings;
            watchedSettings.addListener (this);
        }
}

void CustomStandaloneFilterWindow::valueTreePropertyChanged (ValueTree& tree, const Identifier& property)
{
    // Changes in child trees are reported here too; comparing the tree ignores a property of the
    // same name further down.
    if (tree == watchedSettings && property == projectIdentifiers::theme)
        repaint();
}

void CustomStandaloneFilterWindow::openAudioSettings()
{
    if (pluginHolder != nullptr)
        if (auto* processor = dynamic_cast<TsAudioProcessor*> (pluginHolder->processor.get()))
            if (processor->showAudioSettings != nullptr)
            {
                processor->showAudioSettings();
                return;
            }

    audioSettings.show();
}

} // namespace juce
