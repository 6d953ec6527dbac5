// The plug-in wrappers create the processor through this; the application's
// interface behaviour goes in first, so the processor can open its editor.
#include "app/AppInterfaceBehaviour.h"
#include "processor/TsAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    InterfaceBehaviour::install (std::make_unique<AppInterfaceBehaviour>());
    return new TsAudioProcessor();
}
