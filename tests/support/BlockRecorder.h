#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cmath>
#include <vector>

namespace testSupport
{
/** Drives a processor block by block as its device would and keeps what it
    sent: the note-on and note-off messages with their frames, and the first
    two output channels. The processor must be prepared for blockSize frames
    and numChannels outputs.
*/
struct BlockRecorder
{
    struct Note
    {
        juce::int64 frame;
        std::array<int, 3> bytes;
    };

    BlockRecorder (juce::AudioProcessor& processorToDrive, int blockSizeToUse, int numChannels = 4)
        : processor (processorToDrive), blockSize (blockSizeToUse), buffer (numChannels, blockSizeToUse)
    {
        midi.ensureSize (8192);
    }

    void run (int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);

            for (const auto metadata : midi)
            {
                const auto* bytes = metadata.data;

                if (metadata.numBytes == 3 && ((bytes[0] & 0xf0) == 0x90 || (bytes[0] & 0xf0) == 0x80))
                    notes.push_back ({ frame + metadata.samplePosition, { bytes[0], bytes[1], bytes[2] } });
            }

            for (int ch = 0; ch < 2; ++ch)
                output[(size_t) ch].insert (output[(size_t) ch].end(), buffer.getReadPointer (ch),
                                            buffer.getReadPointer (ch) + blockSize);

            midi.clear();
            frame += blockSize;
        }
    }

    /** The kept notes whose status byte is status, in order. */
    std::vector<Note> withStatus (int status) const
    {
        std::vector<Note> found;

        for (const auto& n : notes)
            if (n.bytes[0] == status)
                found.push_back (n);

        return found;
    }

    /** The largest magnitude on channel ch (0 or 1) over [start, start + length). */
    float peak (int ch, juce::int64 start, int length) const
    {
        const auto& samples = output[(size_t) ch];
        float largest = 0.0f;

        for (auto i = juce::jmax ((juce::int64) 0, start); i < start + length && i < (juce::int64) samples.size(); ++i)
            largest = juce::jmax (largest, std::abs (samples[(size_t) i]));

        return largest;
    }

    /** The first frame at or after from where either channel exceeds -60 dBFS; -1 for none. */
    juce::int64 firstSound (juce::int64 from) const
    {
        const auto threshold = juce::Decibels::decibelsToGain (-60.0f);

        for (auto i = (size_t) juce::jmax ((juce::int64) 0, from); i < output[0].size(); ++i)
            if (std::abs (output[0][i]) > threshold || std::abs (output[1][i]) > threshold)
                return (juce::int64) i;

        return -1;
    }

    juce::AudioProcessor& processor;
    const int blockSize;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    std::vector<Note> notes;
    std::array<std::vector<float>, 2> output;
    juce::int64 frame = 0;
};
} // namespace testSupport
