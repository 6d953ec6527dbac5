#include "engine/players/ArrangementRenderScope.h"

#include "engine/players/LoopPlayerProcessor.h"

#include "model/Identifiers.h"

#include <chrono>
#include <thread>

ArrangementRenderScope::ArrangementRenderScope (LoopPlayerProcessor& p)
    : player (p), context (p.context), samplePlayer (p.samplePlayer)
{
    // The callback outputs silence from here on; once no callback is past
    // its check, the voices are this thread's.
    context.outputSuspended = true;

    while (context.audioCallbacksInside.load() > 0)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    samplePlayer.claimOwnership();
}

ArrangementRenderScope::~ArrangementRenderScope()
{
    if (transportTaken)
        restoreTransport();

    // Other threads see the groups and the transport as the render leaves them; the callback
    // takes the voices back with its next block.
    player.publishState();
    samplePlayer.releaseOwnership();
    context.outputSuspended = false;
}

void ArrangementRenderScope::takeTransport() noexcept
{
    transportTaken = true;
    savedTimelineActive = context.timelineActive.load();
    savedBlockSize = player.timing.getBlockSize();
}

void ArrangementRenderScope::restoreTransport()
{
    // Back to a stopped transport.
    samplePlayer.stopAllVoicesNow();
    player.resetGroups();
    player.resetGroupBoxList();
    player.timing.setBlockSize (savedBlockSize);
    player.updateTiming();
    player.running = false;
    player.followingHost = false;
    context.nextClip = 0;
    player.resyncDone = false;
    player.tempStartUsed = false;
    player.latencyCompensation = context.latencyCom.load();
    player.timelineActive = savedTimelineActive;
    player.rendering = false;

    auto& pages = context.pageModel;
    pages.clearFlags();

    for (int group = 1; group <= LoopPlayerProcessor::numGroups; ++group)
        pages.setGroupState (group, 0);

    pages.notifyListeners();

    context.settings.setProperty (projectIdentifiers::timelineActive, savedTimelineActive, nullptr);
    context.timelineActive = savedTimelineActive;
}
