#pragma once

#include "model/PadState.h"
#include "ui/main/BoxPaintContext.h"
#include "ui/main/LaunchpadBeatBox.h"
#include "ui/main/LaunchpadEmptyBox.h"
#include "ui/main/LaunchpadLoopBox.h"
#include "ui/main/LaunchpadNoteBox.h"
#include "ui/main/LaunchpadProgramBox.h"
#include "ui/main/LaunchpadSampleBox.h"
#include "ui/main/LaunchpadStopBox.h"
#include "ui/main/LaunchpadTempoBox.h"
#include "ui/main/PadAnimation.h"
#include "ui/main/SlotPlayback.h"
#include "ui/main/StopGroupInfo.h"

#include <juce_graphics/juce_graphics.h>

/** One painter of each box kind, held by value, and the choice among them by
    a pad's kind. A pad and the grid's drag images each keep a set.
*/
class BoxPainters
{
public:
    /** What the painters read besides the paint context and the pad. */
    struct LiveValues
    {
        int launchpadType = 0;
        juce::String noteName;
        PadAnimation animation;
        bool transportActive = false;
        int projectTempo = 120;
        StopGroupInfo stopGroup;
        SlotPlayback playback;
    };

    /** Draws the pad with the painter of its kind; false, drawing nothing,
        for a kind that has no painter.
    */
    bool draw (const BoxPaintContext& context, const PadState& pad, const LiveValues& values) const;

    /** The "ERR" box of a pad whose kind has no painter, at x, y. */
    static void drawErrorBox (juce::Graphics& g, float x, float y);

    LaunchpadEmptyBox empty;
    LaunchpadSampleBox sample;
    LaunchpadLoopBox loop;
    LaunchpadNoteBox note;
    LaunchpadStopBox stop;
    LaunchpadTempoBox tempo;
    LaunchpadBeatBox beat;
    LaunchpadProgramBox program;
};
