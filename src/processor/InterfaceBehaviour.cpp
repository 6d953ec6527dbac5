/*
 * Keeps one behaviour for the whole process and falls back to a static default object, so callers
 * of get() need no null test.
 */
#include "processor/InterfaceBehaviour.h"

#include "model/ThreadChecks.h"

namespace
{
std::unique_ptr<InterfaceBehaviour>& installed()
{
    static std::unique_ptr<InterfaceBehaviour> behaviour;
    return behaviour;
}
} // namespace

juce::AudioProcessorEditor* InterfaceBehaviour::createEditor (TsAudioProcessor&)
{
    return nullptr;
}

juce::String InterfaceBehaviour::selectTheme (const juce::String& name, const juce::String& current)
{
    // The match is exact: "dark" leaves current in place.
    return name == "Dark" || name == "Light" ? name : current;
}

void InterfaceBehaviour::install (std::unique_ptr<InterfaceBehaviour> behaviour)
{
    // The move destroys the previous behaviour, so references obtained earlier from get() must not
    // be used afterwards.
    KORVANI_ASSERT_MESSAGE_THREAD
    installed() = std::move (behaviour);
}

InterfaceBehaviour& InterfaceBehaviour::get()
{
    static InterfaceBehaviour defaults;
    auto& behaviour = installed();
    return behaviour != nullptr ? *behaviour : defaults;
}
