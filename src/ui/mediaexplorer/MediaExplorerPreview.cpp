/*
 * Runs one sample audition at a time through a single slot, moving between idle, loading, waiting
 * for a bar and sounding. toggle clears what went before and posts a numbered request to the
 * loader; handleLoaded takes the answer and either plays the slot or parks it for the next bar.
 * timerPass, called repeatedly, ends that wait through startPending, blinks the row under
 * preparation and notices when the sound has ended. The pending fields carry row, file and loop
 * choice from toggle to the start, so they are cleared only after previewStarted has read them.
 */
#include "ui/mediaexplorer/MediaExplorerPreview.h"

#include "model/Context.h"
#include "processor/TsAudioProcessor.h"
#include "ui/mediaexplorer/MediaExplorerFileList.h"
#include "ui/mediaexplorer/MediaExplorerPlayer.h"
#include "ui/mediaexplorer/StretchLoader.h"

#include <algorithm>
#include <cmath>

namespace mediaExplorerPreview
{
constexpr int blinkPeriodTicks = 3;
constexpr int previewVelocity = 127;
} // namespace mediaExplorerPreview

MediaExplorerPreview::MediaExplorerPreview (TsAudioProcessor& processorToUse, MediaExplorerFileList& list,
                                            MediaExplorerPlayer& strip, std::function<int()> tempo,
                                            std::function<void()> timerRule, std::function<void()> repaint)
    : stretchLoader (std::make_unique<StretchLoader> (processorToUse.getSampleLoader())),
      processor (processorToUse),
      context (processorToUse.getContext()),
      fileList (list),
      player (strip),
      projectTempo (std::move (tempo)),
      onTimerRule (std::move (timerRule)),
      onRepaint (std::move (repaint))
{
}

MediaExplorerPreview::~MediaExplorerPreview()
{
    releaseLoader();
}

void MediaExplorerPreview::releaseLoader()
{
    // A load that ended after the cancel may have made the slot: the loader
    // is joined, then the slot goes.
    stretchLoader.reset();
    removePreviewSlot();
}

bool MediaExplorerPreview::isTransportRunning() const
{
    const auto transport = processor.loopPlayer.getPublishedTransport();
    return transport.loopsRun();
}

double MediaExplorerPreview::currentBar() const
{
    const auto transport = processor.loopPlayer.getPublishedTransport();
    const auto beatsPerBar = std::max (1, context.timeSigNumerator.load());
    // With four beats to the bar, position 9.5 gives 2.375 and so bar 2. The lower limit of 1
    // above keeps a numerator of 0 from dividing by zero.
    return std::floor (transport.position / (double) beatsPerBar);
}

bool MediaExplorerPreview::isPreviewing() const
{
    return previewRow >= 0 || waitingForBar || loadingPreview;
}

bool MediaExplorerPreview::isPlaying() const
{
    // Held across both the check and the read, because the loader thread recreates the slot under
    // this same lock.
    const juce::ScopedLock lock (context.slotLock);

    if (! context.hasSlot (Context::previewSlotId))
        return false;

    const auto& slot = context.getSlot (Context::previewSlotId);
    // A fading slot still counts as sounding, so timerPass leaves it in place until its tail is
    // over.
    return slot.playing || slot.fading;
}

void MediaExplorerPreview::removePreviewSlot()
{
    const juce::ScopedLock lock (context.slotLock);

    if (context.hasSlot (Context::previewSlotId))
        context.removeSlot (Context::previewSlotId);
}

void MediaExplorerPreview::clearPending()
{
    // pendingLoop, pendingBar and pendingLoadOptions keep their old values here; each is set again
    // before the next load or wait uses it.
    pendingRow = -1;
    pendingFile = juce::File();
    blinkOn = false;
    blinkTicks = 0;
}

void MediaExplorerPreview::previewStarted (int row, const juce::File& file)
{
    previewRow = row;
    // Opens the grace period in timerPass: until the slot has been seen sounding, silence alone
    // does not end the row.
    previewSeenPlaying = false;
    previewStartedAt = juce::Time::getMillisecondCounter();
    fileList.setPlayingRow (row);
    player.setFile (file, row >= 0 ? fileList.getFileData (row) : player.fileData);
    player.loading = false;
    player.setLoadingState (false, false);
}

bool MediaExplorerPreview::toggle (int row, const juce::File& file, bool loop)
{
    // The player's own file may no longer be listed: it keeps its record.
    const auto record = row >= 0 ? fileList.getFileData (row) : player.fileData;

    // Refused before any state changes, so a preview already running goes on.
    if (record.hasError)
        return false;

    // The flags matter as much as the row: an idle pendingRow is -1, which is also the row of a
    // file no longer listed.
    if ((loadingPreview || waitingForBar) && pendingRow == row)
    {
        cancelPending();
        player.resetPlayback();
        onTimerRule();
        onRepaint();
        return true;
    }

    // A row still marked as playing whose slot is silent does not match, and is loaded and started
    // again below.
    if (previewRow == row && isPlaying())
    {
        stop();
        return true;
    }

    // Brings every state back to idle, so another row's load, wait or sound cannot run on beside
    // the new one.
    stop();

    const auto running = isTransportRunning();
    juce::var options;

    // Without a parsed record the sample plays once, and handleLoaded then starts it without
    // waiting for a bar.
    if (! record.parsed)
        loop = false;

    if (running)
    {
        const auto tempo = projectTempo();

        // Both tempos must be above 0 to give a usable ratio. When any test fails, options stays
        // void and the file loads as it is.
        if (record.parsed && record.isLoop && record.bpm > 0 && tempo > 0 && record.bpm != tempo)
        {
            auto* ratio = new juce::DynamicObject();
            // Loop tempo over project tempo: a loop of 90 in a project of 120 gives 0.75.
            ratio->setProperty ("tempoRatio", (double) record.bpm / (double) tempo);
            options = juce::var (ratio);
        }
    }

    // Every load runs on the loader, converted or not: the row pulses until it answers.
    ++previewRequestId;
    pendingRow = row;
    pendingFile = file;
    pendingLoop = loop;
    pendingLoadOptions = options;
    blinkOn = true;
    blinkTicks = 0;
    loadingPreview = true;
    fileList.setPreparingRow (row);
    fileList.setPreparingPulse (true);
    player.setFile (file, record);
    player.loading = true;
    player.setLoadingState (true, true);

    juce::WeakReference<MediaExplorerPreview> weakThis (this);
    StretchLoader::Request request;
    request.file = file;
    request.slotId = Context::previewSlotId;
    request.loadOptions = options;
    request.requestId = previewRequestId;
    // The answer comes in a later message, so it holds the preview weakly and does nothing once
    // the preview is gone.
    request.onDone = [weakThis] (bool loaded, int id) {
        if (weakThis != nullptr)
            weakThis->handleLoaded (loaded, id);
    };
    stretchLoader->start (std::move (request));

    onTimerRule();
    onRepaint();
    return true;
}

void MediaExplorerPreview::handleLoaded (bool loaded, int requestId)
{
    // From id 0, the stop inside toggle makes it 1 and toggle itself 2, so the request carries 2.
    // A cancel makes it 3, and the answer with 2 ends here. The slot is removed only when nothing
    // loads, waits or plays, since otherwise it may belong to a newer preview.
    if (requestId != previewRequestId || ! loadingPreview)
    {
        // A dropped load may have made the slot after it was cleared.
        if (! loadingPreview && ! waitingForBar && previewRow < 0)
            removePreviewSlot();

        return;
    }

    loadingPreview = false;

    // A failed load returns list, strip and pending state to idle, with no row left marked.
    if (! loaded)
    {
        fileList.setPreparingRow (-1);
        player.resetPlayback();
        clearPending();
        onTimerRule();
        onRepaint();
        return;
    }

    if (isTransportRunning() && pendingLoop)
    {
        // The pulse goes on, in a period of its own.
        waitingForBar = true;
        // The slot is loaded but silent from here on. timerPass compares against this bar, and the
        // pending fields stay set for startPending.
        pendingBar = currentBar();
        blinkTicks = 0;
        onTimerRule();
        return;
    }

    fileList.setPreparingRow (-1);
    blinkOn = false;
    blinkTicks = 0;

    // A refused start leaves previewRow at -1 and only resets the strip. The pending row and file
    // are read here, so clearPending has to follow.
    if (processor.samplePlayer.play (Context::previewSlotId, mediaExplorerPreview::previewVelocity, 0, 0, 0,
                                     pendingLoop))
        previewStarted (pendingRow, pendingFile);
    else
        player.resetPlayback();

    clearPending();
    onTimerRule();
    onRepaint();
}

void MediaExplorerPreview::startPending()
{
    waitingForBar = false;
    fileList.setPreparingRow (-1);
    blinkOn = false;
    blinkTicks = 0;

    // If the slot went away during the wait nothing starts, and the pending state is cleared all
    // the same.
    if (context.hasSlot (Context::previewSlotId)
        && processor.samplePlayer.play (Context::previewSlotId, mediaExplorerPreview::previewVelocity, 0, 0, 0,
                                        pendingLoop))
        previewStarted (pendingRow, pendingFile);

    clearPending();
    onTimerRule();
    onRepaint();
}

void MediaExplorerPreview::cancelPending()
{
    // Raised first, so that the answer of the abandoned load fails the id test in handleLoaded.
    ++previewRequestId;
    // Remembered before the flag is cleared: a bar wait has its load behind it and leaves nothing
    // for the loader to cancel.
    const auto wasLoading = loadingPreview;
    waitingForBar = false;
    loadingPreview = false;

    // The loader is not waited for: its answer carries an old id.
    if (wasLoading)
        stretchLoader->cancel();

    removePreviewSlot();
    fileList.setPreparingRow (-1);
    clearPending();
}

// Works from any state, idle included, which lets toggle call it without asking. All state is idle
// before onTimerRule runs, so a callback that asks isPreviewing gets false. Repainting the panel
// is left to the caller.
void MediaExplorerPreview::stop()
{
    cancelPending();
    processor.samplePlayer.stopSlot (Context::previewSlotId);
    removePreviewSlot();
    previewRow = -1;
    fileList.setPlayingRow (-1);
    player.resetPlayback();
    onTimerRule();
}

void MediaExplorerPreview::handleHover (int row, const juce::File& file, bool start)
{
    if (start)
    {
        hoveredRow = row;
        // Hover passes no loop, so the sound starts as soon as it is loaded, even while the
        // transport runs.
        toggle (row, file, false);
        return;
    }

    // Leaving a row stops the sound only if that same row is playing; a preview started on another
    // row goes on. The test against 0 keeps two values of -1 from matching.
    if (hoveredRow >= 0 && hoveredRow == previewRow)
    {
        hoveredRow = -1;
        stop();
        return;
    }

    hoveredRow = -1;
}

void MediaExplorerPreview::handlePlayStop()
{
    if (previewRow >= 0)
    {
        stop();
        return;
    }

    if (waitingForBar || loadingPreview)
    {
        cancelPending();
        player.resetPlayback();
        onTimerRule();
        onRepaint();
        return;
    }

    if (! player.hasFile)
        return;

    // File and record are copied before stop resets the strip they come from.
    const auto file = player.file;
    const auto record = player.fileData;
    const auto loop = record.parsed && record.isLoop;
    stop();

    // A file no longer listed (row -1) plays all the same, with no row to show it.
    toggle (fileList.findRowForFile (file), file, loop);
}

void MediaExplorerPreview::handleSeek (float fraction)
{
    if (previewRow < 0)
        return;

    const auto length = processor.samplePlayer.getBoxSampleLength (Context::previewSlotId);

    // A slot without length has no place to seek to, and what sounds now is left alone.
    if (length <= 0)
        return;

    // A fraction of 0.25 in a length of 48000 starts at 12000. The slot stays loaded: it is only
    // stopped and played again from there.
    const auto start = juce::roundToInt (fraction * (double) length);
    const auto record = fileList.getFileData (previewRow);
    processor.samplePlayer.stopSlot (Context::previewSlotId);
    processor.samplePlayer.play (Context::previewSlotId, mediaExplorerPreview::previewVelocity, start, 0, 0,
                                 record.parsed && record.isLoop);
}

bool MediaExplorerPreview::timerPass()
{
    auto acted = false;

    if (waitingForBar)
    {
        // Any other bar ends the wait, so a jump backwards counts too. A transport that stops also
        // releases the preview, as no further bar would come.
        if (! isTransportRunning() || currentBar() != pendingBar)
            startPending();
        else
            pulse();

        acted = true;
    }

    if (loadingPreview)
    {
        pulse();
        acted = true;
    }

    if (previewRow >= 0)
    {
        const auto playingNow = isPlaying();
        // Once true it stays true until the next previewStarted, so a later silence is known to be
        // the end.
        previewSeenPlaying = previewSeenPlaying || playingNow;
        const auto slotGone = ! context.hasSlot (Context::previewSlotId);
        // Unsigned subtraction survives the wrap of the counter: a start at 4294967196 read at 50
        // gives 150.
        const auto unseenTooLong = juce::Time::getMillisecondCounter() - previewStartedAt > unseenStartTimeoutMs;

        // The mix takes a start at its next block: not sounding yet is no end.
        if (! playingNow && (previewSeenPlaying || slotGone || unseenTooLong))
        {
            removePreviewSlot();
            previewRow = -1;
            fileList.setPlayingRow (-1);
            player.resetPlayback();
            acted = true;
        }
    }

    if (previewRow >= 0 && player.hasFile && player.slotId >= 0)
        followSlot();

    // Runs last, so the strip shows the blink state that pulse has just set and stays in step with
    // the list row.
    if (waitingForBar || loadingPreview)
    {
        player.loading = true;
        player.setLoadingState (true, blinkOn);
    }

    return acted;
}

void MediaExplorerPreview::followSlot()
{
    auto playingNow = false;
    auto position = 0;

    {
        // State and position are copied out together, and the strip is updated after the lock is
        // released, so the lock is held only briefly.
        const juce::ScopedLock lock (context.slotLock);

        if (context.hasSlot (player.slotId))
        {
            const auto& slot = context.getSlot (player.slotId);
            playingNow = slot.playing || slot.fading;
            position = slot.position;
        }
    }

    // setPlaying is called only on a change, while the position below is refreshed on every pass
    // that finds the slot sounding.
    if (playingNow != player.playing)
    {
        player.playing = playingNow;

        if (! playingNow)
            player.position = 0;

        player.setPlaying (playingNow);
    }

    if (playingNow)
        player.position = position;

    player.repaint();
}

void MediaExplorerPreview::pulse()
{
    // With a period of 3, two calls return early at 1 and 2, and the third resets the count and
    // flips the blink.
    if (++blinkTicks < mediaExplorerPreview::blinkPeriodTicks)
        return;

    blinkTicks = 0;
    blinkOn = ! blinkOn;
    fileList.setPreparingPulse (blinkOn);
}
