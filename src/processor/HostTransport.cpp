/*
 * Turns one play-head reading per block into two outputs: atomics that another thread can poll,
 * and a full position record passed to PositionEventBus. The record carries over between blocks,
 * so a field the host leaves out keeps its last known value.
 */
#include "processor/HostTransport.h"

#include "model/PositionEventBus.h"

HostTransport::HostTransport()
    : positionInfo (PositionEventBus::defaultPosition())
{
}

void HostTransport::read (juce::AudioPlayHead* currentPlayHead)
{
    const auto position = currentPlayHead != nullptr ? currentPlayHead->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo>();

    if (! position.hasValue())
    {
        // Returns before the bus is reached, so listeners are not called for this reset; the
        // atomics keep their last values. The next block's fallbacks start from these defaults.
        positionInfo = PositionEventBus::defaultPosition();
        return;
    }

    const auto tempo = position->getBpm();
    const auto signature = position->getTimeSignature();

    if (tempo.hasValue())
        hostTempo = *tempo;

    if (signature.hasValue())
    {
        hostTimeSigNumerator = signature->numerator;
        hostTimeSigDenominator = signature->denominator;
    }

    hostPlaying = position->getIsPlaying();

    // Raised after the values are stored, so a reader that sees the flag finds them in place. A
    // change of play state alone does not raise it.
    if (tempo.hasValue() || signature.hasValue())
        hostInfoChanged = true;

    // Starting from the previous record matters for the conditional parts below: without a
    // signature or loop points, the old ones stay.
    auto record = positionInfo;
    record.bpm = tempo.orFallback (positionInfo.bpm);

    if (signature.hasValue())
    {
        record.timeSigNumerator = signature->numerator;
        record.timeSigDenominator = signature->denominator;
    }

    record.timeInSamples = position->getTimeInSamples().orFallback (positionInfo.timeInSamples);
    record.timeInSeconds = position->getTimeInSeconds().orFallback (positionInfo.timeInSeconds);
    record.editOriginTime = position->getEditOriginTime().orFallback (positionInfo.editOriginTime);
    record.ppqPosition = position->getPpqPosition().orFallback (positionInfo.ppqPosition);
    record.ppqPositionOfLastBarStart = position->getPpqPositionOfLastBarStart().orFallback (positionInfo.ppqPositionOfLastBarStart);

    if (const auto loop = position->getLoopPoints())
    {
        record.ppqLoopStart = loop->ppqStart;
        record.ppqLoopEnd = loop->ppqEnd;
    }

    record.isPlaying = position->getIsPlaying();
    record.isRecording = position->getIsRecording();
    record.isLooping = position->getIsLooping();
    record.frameRate = juce::AudioPlayHead::fps23976;

    // The bus decides what counts as a change and calls the listeners only then.
    positionInfo = record;
    PositionEventBus::emitIfChanged (positionInfo);
}
