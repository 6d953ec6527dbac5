#include "engine/players/ArrangementRender.h"

#include "engine/players/ArrangementRenderScope.h"
#include "engine/players/LoopPlayerProcessor.h"

#include "model/Identifiers.h"
#include "model/PlayerEventBus.h"

#include <cmath>
#include <limits>

namespace
{
constexpr int maxRenderTempo = 999;         // the render's length bound starts here
constexpr int maxRenderBars = 999;          // the arranger offers no more bars
} // namespace

ArrangementRender::ArrangementRender (LoopPlayerProcessor& p) noexcept
    : player (p), context (p.context), samplePlayer (p.samplePlayer)
{
}

juce::AudioBuffer<float> ArrangementRender::render()
{
    JUCE_ASSERT_MESSAGE_THREAD

    // The arrangement holds no beats: the beat player stops as on a transport
    // stop, or it would stay bound to a clock the render resets.
    PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);

    // The voices are this thread's until the scope ends, on every return.
    ArrangementRenderScope scope (player);
    player.runHandedOver();

    context.rebuildTimeline();

    const auto startBarOfRange = context.timelineStartActive.load() ? juce::jmax (0, context.timelineStart.load()) : 0;
    int endBarOfRange = 0;

    {
        const juce::ScopedLock sl (context.timelineLock);
        endBarOfRange = context.timelineEndActive.load() ? context.timelineEnd.load() : context.barClips.size();
    }

    endBarOfRange = juce::jmin (endBarOfRange, startBarOfRange + maxRenderBars);
    const auto bars = endBarOfRange - startBarOfRange;

    if (bars <= 0)
        return juce::AudioBuffer<float> (2, 0);

    // From here on the render changes the transport; the scope puts it back.
    scope.takeTransport();

    // The tempo the schedule runs at, read before the arrangement is forced on.
    const auto tempo = player.currentTempo();

    // The length bound: the slowest positive box tempo of the range.
    auto minTempo = maxRenderTempo;
    auto anyEntry = false;

    {
        const juce::ScopedLock sl (context.timelineLock);

        for (int bar = startBarOfRange; bar < juce::jmin (endBarOfRange, context.barClips.size()); ++bar)
        {
            const auto& entries = context.barClips.getReference (bar);

            for (const auto& entry : entries)
            {
                if (entry.slotId < 1)
                    continue;

                anyEntry = true;
                const auto boxTempo = player.lookupBox (entry.slotId).bpm;
                minTempo = juce::jmin (minTempo, boxTempo > 0 ? boxTempo : tempo);
            }
        }
    }

    if (! anyEntry)
        minTempo = tempo;

    minTempo = juce::jmax (1, minTempo);

    const auto barBeats = (double) (context.timeSigNumerator.load() >= 1 ? context.timeSigNumerator.load() : 4);
    const auto maxSamplesExact = std::ceil (player.timing.getSampleRate() * 60.0 / minTempo * barBeats * bars);
    const auto maxSamples = (int) juce::jmin (maxSamplesExact, (double) std::numeric_limits<int>::max());

    juce::AudioBuffer<float> result (2, maxSamples);
    result.clear();

    samplePlayer.stopAllVoicesNow();

    // A fresh timeline start, driven block by block from here.
    player.rendering = true;
    player.followingHost = false;
    player.resetGroupBoxList();
    context.nextClip = 0;
    player.resyncDone = false;
    player.tempStartUsed = false;
    player.clockOffset = 0.0;
    player.running = true;
    player.timelineActive = true;
    player.resetGroups();
    player.firstBlockPending = true;
    player.lastBarLine = std::numeric_limits<double>::lowest();
    player.startBar = startBarOfRange;

    player.bpm = player.pendingBpm = tempo;
    player.timing.setBlockSize (player.preparedBlockSize);
    player.updateTiming();
    player.position = startBarOfRange * player.timing.getBeatsPerBar();

    context.settings.setProperty (projectIdentifiers::timelineActive, true, nullptr);
    context.timelineActive = true;

    const auto numChannels = juce::jmax (2, samplePlayer.outputChannels + (samplePlayer.outputChannels % 2));
    juce::AudioBuffer<float> block (numChannels, player.timing.getBlockSize());
    const auto endBeat = endBarOfRange * player.timing.getBeatsPerBar();
    auto written = 0;

    while (player.position < endBeat && player.running)
    {
        block.clear();

        {
            // The lock keeps the published timeline from being freed under this step.
            const juce::ScopedLock sl (context.timelineLock);
            player.blockTimeline = &context.playedTimeline.latest();
            player.schedule (0.0);
            player.blockTimeline = nullptr;
        }

        samplePlayer.render (block);

        const auto count = juce::jmin (maxSamples - written, player.timing.getBlockSize());

        if (count > 0 && ! block.hasBeenCleared())
            for (int channel = 0; channel < numChannels; ++channel)
                result.addFrom (channel % 2, written, block, channel, 0, count);

        written += juce::jmax (0, count);
        player.position += player.timing.beatsPerBlock();

        if (written >= maxSamples)
            break;
    }

    result.setSize (2, written, true);
    return result;
}
