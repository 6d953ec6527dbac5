#include "engine/samples/AudioFormats.h"

#include "engine/samples/CafAudioFormat.h"

#include <memory>

namespace
{
bool knowsFormat (const juce::AudioFormatManager& manager, const juce::String& name)
{
    for (int i = 0; i < manager.getNumKnownFormats(); ++i)
        if (manager.getKnownFormat (i)->getFormatName() == name)
            return true;

    return false;
}

void registerIfNew (juce::AudioFormatManager& manager, std::unique_ptr<juce::AudioFormat> format, bool makeDefault)
{
    // JUCE asserts on a format registered twice; skip it instead.
    if (! knowsFormat (manager, format->getFormatName()))
        manager.registerFormat (format.release(), makeDefault);
}
} // namespace

void AudioFormats::registerAll (juce::AudioFormatManager& manager)
{
    if (manager.getNumKnownFormats() == 0)
    {
        manager.registerBasicFormats();
    }
    else
    {
        // The same set as registerBasicFormats() on this platform, for a
        // manager that already holds some of it.
        registerIfNew (manager, std::make_unique<juce::WavAudioFormat>(), false);
        registerIfNew (manager, std::make_unique<juce::AiffAudioFormat>(), false);
        registerIfNew (manager, std::make_unique<juce::FlacAudioFormat>(), false);
        registerIfNew (manager, std::make_unique<juce::OggVorbisAudioFormat>(), false);
        registerIfNew (manager, std::make_unique<juce::MP3AudioFormat>(), false);
    }

    registerIfNew (manager, std::make_unique<CafAudioFormat>(), false);
}
