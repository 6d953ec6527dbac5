#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace testSupport
{
/** An audio device type whose one device, with two inputs and two outputs at
    48 kHz and 256 samples, opens, starts and stops without touching any
    hardware. Named as a test needs: after a real type (such as "JACK") to
    stand in for it, or under a name of its own. Add it to a device manager,
    which then owns it; createdCount, when given, counts the devices made.
*/
class FakeAudioDeviceType : public juce::AudioIODeviceType
{
public:
    FakeAudioDeviceType (const juce::String& typeNameToUse, const juce::String& deviceNameToUse,
                         bool separateInputsAndOutputs, int* createdCount = nullptr);

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool wantInputNames) const override;
    int getDefaultDeviceIndex (bool forInput) const override;
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override;
    juce::AudioIODevice* createDevice (const juce::String& outputDeviceName, const juce::String& inputDeviceName) override;

    /** The device: keeps the channels it was opened with. */
    class Device : public juce::AudioIODevice
    {
    public:
        Device (const juce::String& deviceNameToUse, const juce::String& typeNameToUse);

        juce::StringArray getOutputChannelNames() override { return { "out_1", "out_2" }; }
        juce::StringArray getInputChannelNames() override { return { "in_1", "in_2" }; }
        juce::Array<double> getAvailableSampleRates() override { return { 48000.0 }; }
        juce::Array<int> getAvailableBufferSizes() override { return { 256 }; }
        int getDefaultBufferSize() override { return 256; }

        juce::String open (const juce::BigInteger& inputs, const juce::BigInteger& outputs, double, int) override;
        void close() override { opened = false; }
        bool isOpen() override { return opened; }
        void start (juce::AudioIODeviceCallback*) override { playing = true; }
        void stop() override { playing = false; }
        bool isPlaying() override { return playing; }
        juce::String getLastError() override { return {}; }
        int getCurrentBufferSizeSamples() override { return 256; }
        double getCurrentSampleRate() override { return 48000.0; }
        int getCurrentBitDepth() override { return 32; }
        juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
        juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
        int getOutputLatencyInSamples() override { return 0; }
        int getInputLatencyInSamples() override { return 0; }

    private:
        juce::BigInteger activeInputs, activeOutputs;
        bool opened = false, playing = false;
    };

private:
    const juce::String deviceName;
    const bool separate;
    int* const created;
};
} // namespace testSupport
