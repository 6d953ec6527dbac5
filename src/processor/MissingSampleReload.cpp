#include "processor/MissingSampleReload.h"

#include "model/Context.h"
#include "model/ContextSlotTable.h"
#include "model/MissingBoxIds.h"
#include "model/MissingSampleReloader.h"
#include "model/ThreadChecks.h"
#include "processor/TsAudioProcessor.h"

#include <utility>

juce::Array<int> MissingSampleReload::collectMissing (Context& context)
{
    const ContextSlotTable slots (context);
    MissingBoxIds missing;
    MissingSampleReloader::reloadMissingBoxSamples (context.projectData, context.settings, slots, missing);
    return missing.ids;
}

MissingSampleReload::MissingSampleReload (TsAudioProcessor& processor)
    : context (processor.getContext()),
      loader (processor.getSampleLoader())
{
}

MissingSampleReload::~MissingSampleReload()
{
    stopTimer();
}

bool MissingSampleReload::start (std::function<void()> onDone)
{
    KORVANI_ASSERT_MESSAGE_THREAD

    if (state != State::idle)
    {
        // The boxes are walked again when the queued job starts, so a second
        // restore during a reload is covered by it.
        callbacks.push_back (std::move (onDone));
        walkAgain = true;
        return true;
    }

    if (collectMissing (context).isEmpty())
    {
        context.releaseUnusedSlots();
        return false;
    }

    callbacks.push_back (std::move (onDone));
    state = State::waiting;
    startTimer (loaderPollMs);
    startJobIfIdle();
    return true;
}

void MissingSampleReload::startJobIfIdle()
{
    if (loader.isBusy())
        return;

    // Walked now rather than when asked: the loader's last job may have
    // given some of the boxes their slots meanwhile.
    const auto boxIds = collectMissing (context);

    if (boxIds.isEmpty())
    {
        context.releaseUnusedSlots();
        finish();
        return;
    }

    loader.startLoadBoxList (boxIds);
    state = State::loading;
}

void MissingSampleReload::timerCallback()
{
    if (state == State::waiting)
    {
        startJobIfIdle();
        return;
    }

    // busy clears only once the job's slots and releases are in place.
    if (state != State::loading || loader.isBusy())
        return;

    if (std::exchange (walkAgain, false))
    {
        state = State::waiting;
        startJobIfIdle();
        return;
    }

    finish();
}

void MissingSampleReload::finish()
{
    stopTimer();
    state = State::idle;
    walkAgain = false;
    context.syncClipSlots();

    // A callback may start the next reload.
    auto toCall = std::exchange (callbacks, {});

    for (auto& callback : toCall)
        if (callback != nullptr)
            callback();
}
