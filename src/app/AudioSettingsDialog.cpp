/*
 * Builds the settings window on demand and tracks it through a SafePointer, which alone decides
 * whether show() raises an existing window or makes one. The window can go when the user closes it
 * or through close(), which the destructor also calls; either way the pointer ends up null and the
 * next show() starts afresh.
 */
#include "app/AudioSettingsDialog.h"

#include "app/AudioSettingsContent.h"

AudioSettingsDialog::AudioSettingsDialog (juce::StandalonePluginHolder& h)
    : holder (h)
{
}

AudioSettingsDialog::~AudioSettingsDialog()
{
    close();
}

void AudioSettingsDialog::show()
{
    if (auto* open = window.getComponent())
    {
        open->toFront (true);
        return;
    }

    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        return;

    auto content = std::make_unique<AudioSettingsContent> (holder, AudioSettingsContent::channelLimitsOf (holder));
    content->setSize (initialWidth, initialHeight);
    content->setToRecommendedSize();

    juce::DialogWindow::LaunchOptions options;
    // The window takes its background from the content's look-and-feel: the theme's.
    options.dialogBackgroundColour = content->getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    // release() empties the local pointer, so the sizing and the colour lookup have to come before
    // this line.
    options.content.setOwned (content.release());
    options.dialogTitle = TRANS ("Audio/MIDI Settings");
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;

    window = options.launchAsync();
}

void AudioSettingsDialog::close()
{
    // A modal component deleted directly leaves JUCE's modal stack on its own.
    delete window.getComponent();
    window = nullptr;
}
