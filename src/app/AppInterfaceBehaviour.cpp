#include "app/AppInterfaceBehaviour.h"

#include "app/TsAudioProcessorEditor.h"
#include "resources/EmbeddedFonts.h"
#include "zetgui/themes/Themes.h"

juce::AudioProcessorEditor* AppInterfaceBehaviour::createEditor (TsAudioProcessor& processor)
{
    // The editor and its children may measure text as they are made, and JUCE's
    // font code must not run beside the background load of the fonts: what
    // overlaps that load is the processor's and the device's set-up only.
    EmbeddedFonts::waitForBackgroundLoading();
    return new TsAudioProcessorEditor (processor);
}

bool AppInterfaceBehaviour::desktopPrefersDark() const
{
    // JUCE on Linux answers false both for a light desktop and for one that
    // says nothing, and the program's first theme there is "Dark".
   #if JUCE_LINUX || JUCE_BSD
    return true;
   #else
    return juce::Desktop::getInstance().isDarkModeActive();
   #endif
}

juce::String AppInterfaceBehaviour::selectTheme (const juce::String& name, const juce::String&)
{
    // Exact names only; anything else keeps the registry's current theme.
    auto& themes = zet::Themes::getInstance();
    themes.selectThemeByName (name);
    return themes.theme->name;
}
