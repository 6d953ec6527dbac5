#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

/** What the host's play head says, read once per audio block: tempo, time
    signature and play state for the message-thread timer (flagged by
    hostInfoChanged), and the position record handed to the position
    listeners. Allocation-free.
*/
class HostTransport
{
public:
    HostTransport();

    /** Reads the play head (nullptr or no position: the default record).
        Audio thread.
    */
    void read (juce::AudioPlayHead* currentPlayHead);

    std::atomic<double> hostTempo { 0.0 };
    std::atomic<int> hostTimeSigNumerator { 0 };
    std::atomic<int> hostTimeSigDenominator { 0 };
    std::atomic<bool> hostPlaying { false };
    std::atomic<bool> hostInfoChanged { false };

    /** The transport record handed to the position listeners. Audio thread. */
    juce::AudioPlayHead::CurrentPositionInfo positionInfo;

private:
    JUCE_DECLARE_NON_COPYABLE (HostTransport)
};
