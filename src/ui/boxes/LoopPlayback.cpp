/*
 * Starts, stops, moves and resumes one loop's preview, choosing the route by whether loops run:
 * the sample player starts it at once when none do, and the loop player starts it in its group
 * when some do. With loops running, play() only queues the start in barStart, so poll() has to be
 * called repeatedly to carry it out. The loop is read afresh through loop() for each action. The
 * playing flag and both buttons belong to the caller and are changed here through references.
 */
#include "ui/boxes/LoopPlayback.h"

#include "engine/players/LoopPlayerProcessor.h"
#include "engine/players/SamplePlayerProcessor.h"
#include "model/BoxKeys.h"
#include "processor/TsAudioProcessor.h"
#include "ui/boxes/LoopTempo.h"

#include <cmath>

LoopPlayback::LoopPlayback (TsAudioProcessor& processorToUse, zet::Button& play, zet::Button& stop, bool& playingState)
    : barStart (play),
      processor (processorToUse),
      playBtn (play),
      stopBtn (stop),
      playing (playingState)
{
}

bool LoopPlayback::loopsRun() const
{
    return processor.loopPlayer.getPublishedTransport().loopsRun();
}

double LoopPlayback::currentBar() const
{
    // Whole bars passed so far: at position 9.5 with 4 beats per bar, 9.5 / 4 = 2.375 gives bar 2,
    // and the value stays 2 until position 12.
    return std::floor (processor.loopPlayer.getPublishedTransport().position / beatsPerBar());
}

int LoopPlayback::playEndFrame (const Loop& l)
{
    return LoopTempo::playEndFrame (l.lengthMatchesBars, l.expectedSeconds, l.bufferSeconds, l.bufferFrames);
}

void LoopPlayback::started()
{
    if (onStart)
        onStart();
}

//==============================================================================
void LoopPlayback::play()
{
    if (loopsRun())
    {
        // In time with the running loops: wait for the next bar line.
        barStart.queue (currentBar());
        playBtn.setVisible (true);
        stopBtn.setVisible (false);
        return;
    }

    const auto l = loop();
    // The flag takes the player's answer, so a refused start leaves the buttons as they were and
    // onStart uncalled.
    playing = processor.samplePlayer.play (l.boxId, 127, 0, playEndFrame (l), 0, l.looping);

    if (playing)
    {
        started();
        playBtn.setVisible (false);
        stopBtn.setVisible (true);
    }
}

void LoopPlayback::stop()
{
    // A waiting start is dealt with first, so this press only withdraws it and a preview that
    // already sounds plays on.
    if (barStart.startPending)
    {
        cancelStart();
        return;
    }

    const auto l = loop();

    if (loopsRun())
        processor.loopPlayer.forceStopGroup (l.group);

    if (processor.samplePlayer.isSlotPlaying (l.boxId))
    {
        processor.samplePlayer.stop (l.boxId);
        return;
    }

    playBtn.setVisible (true);
    stopBtn.setVisible (false);
}

void LoopPlayback::cancelStart()
{
    barStart.cancel();
    // The buttons follow the flag because a start can be queued while the loop already plays; then
    // Stop has to come back, not Play.
    playBtn.setVisible (! playing);
    stopBtn.setVisible (playing);
}

void LoopPlayback::poll()
{
    if (! barStart.startPending)
        return;

    if (! loopsRun())
    {
        // The loops stopped meanwhile: nothing to wait for.
        cancelStart();
        const auto l = loop();
        playing = processor.samplePlayer.play (l.boxId, 127, 0, playEndFrame (l), 0, l.looping);

        if (playing)
            started();

        playBtn.setVisible (! playing);
        stopBtn.setVisible (playing);
        return;
    }

    if (barStart.barReached (currentBar()))
        startInGroupFromFirstFrame();
}

void LoopPlayback::startInGroupFromFirstFrame()
{
    // The player takes the first frame in the block it starts the loop in:
    // the mix keeps its own view of the slot, so a position written here would be lost.
    const auto l = loop();
    processor.loopPlayer.startInGroupNow (l.boxId, l.lengthBars, l.group, l.looping, true);
    playing = true;
    started();
    playBtn.setVisible (false);
    stopBtn.setVisible (true);
}

void LoopPlayback::playFrom (double ratio, double lengthFrames)
{
    // Seeking is refused while loops run, since it would put the loop out of step with them. A
    // ratio of 0.25 in 88200 frames starts at frame 22050.
    if (loopsRun() || lengthFrames <= 0.0)
        return;

    const auto l = loop();
    processor.samplePlayer.stop (l.boxId);
    playing = processor.samplePlayer.play (l.boxId, 127, juce::roundToInt (ratio * lengthFrames), 0, 0, l.looping);

    if (playing)
        started();
}

void LoopPlayback::moveGroup (int oldGroup, bool loops, const std::function<void()>& writeGroup)
{
    const auto boxId = loop().boxId;
    const auto running = loopsRun();
    // Taken before the stop below, which could change the answer that decides on the restart.
    const auto slotPlaying = processor.samplePlayer.isSlotPlaying (boxId);

    if (slotPlaying)
        processor.samplePlayer.stop (boxId);

    // The old group must stop showing and scheduling this loop.
    if (running && oldGroup >= 1 && oldGroup <= BoxKeys::maxGroup)
        juce::ignoreUnused (processor.loopPlayer.postGroupStop (
            LoopPlayerProcessor::GroupStopKind::resetIfPlayingBox, oldGroup, boxId));

    writeGroup();

    if (running && slotPlaying)
    {
        // Read again after writeGroup() so that the restart uses the group just written.
        const auto moved = loop();
        processor.loopPlayer.startInGroupNow (moved.boxId, moved.lengthBars, moved.group, loops);
        started();
    }
}

void LoopPlayback::resume (double ratio)
{
    auto l = loop();

    if (loopsRun())
    {
        processor.loopPlayer.startInGroupNow (l.boxId, l.lengthBars, l.group, l.looping);
        playing = true;
        started();
        return;
    }

    if (processor.samplePlayer.isSlotPlaying (l.boxId))
        return;

    // The audio the conversion has just made.
    l.bufferFrames = processor.samplePlayer.getBoxSampleLength (l.boxId);
    // Both buffer values are replaced in the local copy before playEndFrame() uses them, so the
    // end limit and the start frame refer to the same audio.
    l.bufferSeconds = processor.samplePlayer.getBoxSampleDuration (l.boxId);
    playing = processor.samplePlayer.play (l.boxId, 127, juce::roundToInt (ratio * l.bufferFrames), playEndFrame (l), 0,
                                           l.looping);

    if (playing)
        started();
}
