/*
 * Stands in for an audio driver: it reports one device name for input and output alike, and makes
 * a new device object on each request. Opening a device just stores its channel masks for the
 * getters to report.
 */
#include "support/FakeAudioDeviceType.h"

namespace testSupport
{
FakeAudioDeviceType::FakeAudioDeviceType (const juce::String& typeNameToUse, const juce::String& deviceNameToUse,
                                          bool separateInputsAndOutputs, int* createdCount)
    : juce::AudioIODeviceType (typeNameToUse), deviceName (deviceNameToUse), separate (separateInputsAndOutputs),
      created (createdCount)
{
}

juce::StringArray FakeAudioDeviceType::getDeviceNames (bool) const { return { deviceName }; }

int FakeAudioDeviceType::getDefaultDeviceIndex (bool) const { return 0; }

// Any device other than null counts as index 0; its type and name are not compared.
int FakeAudioDeviceType::getIndexOfDevice (juce::AudioIODevice* device, bool) const { return device != nullptr ? 0 : -1; }

bool FakeAudioDeviceType::hasSeparateInputsAndOutputs() const { return separate; }

juce::AudioIODevice* FakeAudioDeviceType::createDevice (const juce::String& outputDeviceName,
                                                        const juce::String& inputDeviceName)
{
    // The counter belongs to the caller and has to outlive this type.
    if (created != nullptr)
        ++*created;

    // The manager names the device it wants, output first; an empty pair means the one there is.
    const auto chosen = outputDeviceName.isNotEmpty() ? outputDeviceName
                      : inputDeviceName.isNotEmpty()  ? inputDeviceName
                                                      : deviceName;
    // The caller takes ownership. The requested name is used unchecked: output "A" with input "B"
    // gives a device named "A".
    return new Device (chosen, getTypeName());
}

FakeAudioDeviceType::Device::Device (const juce::String& deviceNameToUse, const juce::String& typeNameToUse)
    : juce::AudioIODevice (deviceNameToUse, typeNameToUse)
{
}

juce::String FakeAudioDeviceType::Device::open (const juce::BigInteger& inputs, const juce::BigInteger& outputs,
                                                double, int)
{
    // The masks are kept as requested, not trimmed to the two named channels. Rate and buffer size
    // are ignored because the getters report fixed values.
    activeInputs = inputs;
    activeOutputs = outputs;
    opened = true;
    return {};
}
} // namespace testSupport
