#include "processor/LoadedSampleResampler.h"

#include "engine/samples/SampleConversion.h"
#include "engine/samples/SampleDecoder.h"
#include "engine/samples/SampleMemoryBudget.h"
#include "model/BoxAddress.h"
#include "model/Context.h"

#include <algorithm>
#include <new>

namespace
{
/** Why sample cannot be resampled to newRate within the budget; empty when it was. */
juce::String resampleWithinBudget (LoadedSample& sample, double newRate)
{
    SampleMemoryBudget::Steps steps;
    steps.frames = (double) sample.buffer.getNumSamples();
    steps.channels = sample.buffer.getNumChannels();
    steps.fileRate = sample.sampleRate;
    steps.deviceRate = newRate;

    juce::String refusal;
    const auto reservation = SampleMemoryBudget::reserve (SampleMemoryBudget::bytesToLoad (steps), refusal, {},
                                                          SampleMemoryBudget::Wait::never);

    if (! reservation.has_value())
        return refusal;

    try
    {
        // Fails only where the budget's ceiling and a buffer's length disagree.
        if (! SampleConversion::resample (sample, newRate))
            return "resampling to " + juce::String (newRate, 0) + " Hz makes the sample longer than a buffer holds";
    }
    catch (const std::bad_alloc&)
    {
        return SampleDecoder::notEnoughMemoryReason;
    }

    return {};
}
} // namespace

std::vector<LoadedSampleResampler::Refusal> LoadedSampleResampler::resampleAll (Context& context, double newRate)
{
    std::vector<Refusal> refused;
    const juce::ScopedLock lock (context.slotLock);

    for (size_t index = 0; index < context.loadedSamples.size(); ++index)
    {
        auto& sample = context.loadedSamples[index];
        const auto oldLength = (int) sample.numSamples;

        if (oldLength <= 0 || sample.buffer.getNumChannels() == 0 || sample.sampleRate == newRate)
            continue;

        if (const auto why = resampleWithinBudget (sample, newRate); why.isNotEmpty())
        {
            // Left as a refused load leaves a box: no slot, no audio. The
            // copies in the arrangement are the same boxes.
            for (const auto& slot : context.slots)
            {
                const auto boxId = BoxAddress::sourceBoxId (slot.boxId);

                if (slot.bufferIndex == (int) index && BoxAddress::isValidBoxId (boxId) && slot.boxId <= Context::maxCopySlotId
                    && std::none_of (refused.begin(), refused.end(), [boxId] (const Refusal& r) { return r.boxId == boxId; }))
                    refused.push_back ({ boxId, sample.filePath, why });
            }

            context.slots.erase (std::remove_if (context.slots.begin(), context.slots.end(),
                                                 [index] (const SampleSlot& slot) { return slot.bufferIndex == (int) index; }),
                                 context.slots.end());
            context.retireLoadedSample (index);
            continue;
        }

        sample.duration = (double) sample.numSamples / newRate;

        // Slots that play the whole buffer keep doing so.
        for (auto& slot : context.slots)
            if (slot.bufferIndex == (int) index && slot.endPosition == oldLength)
                slot.endPosition = (int) sample.numSamples;
    }

    // No mix holds a view while the device prepares: the refused buffers go now.
    context.freeRetiredBuffers();

    std::sort (refused.begin(), refused.end(), [] (const Refusal& a, const Refusal& b) { return a.boxId < b.boxId; });
    return refused;
}
