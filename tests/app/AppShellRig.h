#pragma once

#include "app/CustomStandaloneFilterApp.h"
#include "app/CustomStandaloneFilterWindow.h"
#include "processor/TsAudioProcessor.h"

/** What the application shell's tests ask of a display and of an application
    they started. */
namespace appShellRig
{
/** Whether JUCE reached a display: tests of real windows skip without one. */
inline bool hasDisplay()
{
    return ! juce::Desktop::getInstance().getDisplays().displays.isEmpty();
}

/** The application's main window, or null when it made none. */
inline juce::CustomStandaloneFilterWindow* windowOf (juce::CustomStandaloneFilterApp& app)
{
    return dynamic_cast<juce::CustomStandaloneFilterWindow*> (app.getMainWindow());
}

/** The application's processor, or null before it made one. */
inline TsAudioProcessor* processorOf (juce::CustomStandaloneFilterApp& app)
{
    auto* holder = app.getPluginHolder();
    return holder == nullptr ? nullptr : dynamic_cast<TsAudioProcessor*> (holder->processor.get());
}
} // namespace appShellRig
