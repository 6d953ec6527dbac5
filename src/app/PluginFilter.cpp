// The plug-in wrappers create the processor through this; the application's
// interface behaviour goes in first, so the processor can open its editor.
#include "app/AppInterfaceBehaviour.h"
#include "app/CustomStandaloneFilterApp.h"
#include "processor/TsAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    InterfaceBehaviour::install (std::make_unique<AppInterfaceBehaviour>());
    auto processor = std::make_unique<TsAudioProcessor>();

    // The stand-alone holder opens its audio device right after this: the
    // device question asked meanwhile is answered into its settings now.
    if (auto* app = dynamic_cast<juce::CustomStandaloneFilterApp*> (juce::JUCEApplicationBase::getInstance()))
        app->storeProbedDeviceSetup();

    return processor.release();
}
