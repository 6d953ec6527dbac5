#pragma once

#include "ui/boxes/LoopBarStart.h"
#include "zetgui/components/Button.h"

#include <functional>

class TsAudioProcessor;

/** How a loop editor's preview plays: Play at once through the sample
    player, or, while loops run, on the next bar line of the running loops
    as the playing loop of its group from its first frame (LoopBarStart
    waits for it and blinks Play); Stop; a click into the waveform; and the
    preview played on after a conversion interrupted it, or moved with the
    loop to another group.

    The editor says what is played (loop, read at each action) and learns of
    every start it asks for through onStart; playing is the editor's shown
    play state, which this writes as the players answer.

    Message thread; the players are reached through their message-thread calls.
*/
class LoopPlayback
{
public:
    /** The shown box's loop as it stands. */
    struct Loop
    {
        int boxId = 1;
        int group = 1;
        int lengthBars = 1;
        bool looping = true;
        bool lengthMatchesBars = true; ///< the audio is as long as its bars
        double expectedSeconds = 0.0; ///< how long its bars last
        double bufferSeconds = 0.0; ///< the loaded audio's duration
        double bufferFrames = 0.0; ///< and its length in frames
    };

    /** processor, the buttons and playing must outlive this object. */
    LoopPlayback (TsAudioProcessor& processor, zet::Button& playBtn, zet::Button& stopBtn, bool& playing);

    std::function<Loop()> loop;
    std::function<void()> onStart;

    /** The running loops' beats per bar. */
    std::function<int()> beatsPerBar;

    /** Whether loops run (the loop player's published transport). */
    bool loopsRun() const;

    /** The running loops' bar now. */
    double currentBar() const;

    /** The frame at which a preview of the loaded audio ends (0: the whole audio). */
    static int playEndFrame (const Loop& loop);

    /** Play's start: on the next bar line while loops run, else at once. */
    void play();

    /** Stop: cancels a waiting start, else stops the group (while loops run) and fades the slot. */
    void stop();

    /** No start waits any more; Play and Stop follow playing. */
    void cancelStart();

    /** A tick of the editor's timer: a waiting start plays at once when the
        loops stopped meanwhile, blinks, or starts in its group at the next bar.
    */
    void poll();

    /** A click at ratio (0-1) of a loop lengthFrames long: plays from there,
        unless loops run or there is nothing to play.
    */
    void playFrom (double ratio, double lengthFrames);

    /** After a conversion: in its group at once while loops run, else the
        preview from ratio of the new audio unless the slot plays already.
    */
    void resume (double ratio);

    /** The loop moves from oldGroup to the group writeGroup makes its own:
        a playing preview stops; while loops run, the old group (1-8) stops
        showing and scheduling it, and a preview that played starts in the
        new group at once, looping when loops says so.
    */
    void moveGroup (int oldGroup, bool loops, const std::function<void()>& writeGroup);

    LoopBarStart barStart;

private:
    void started();
    void startInGroupFromFirstFrame();

    TsAudioProcessor& processor;
    zet::Button& playBtn;
    zet::Button& stopBtn;
    bool& playing;
};
