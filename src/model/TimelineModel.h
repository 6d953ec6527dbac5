#pragma once

#include "model/TimelineClip.h"

#include <juce_core/juce_core.h>

/** The arrangement of a project: reads and edits the project's "timeline"
    array (one object per bar: "l" = 8 loop cells, "s" = 4 sample items) and
    holds the working state that the timeline rebuild fills.

    The project data stays the only stored form; barClips, laneClips and tempo
    are recomputed by every rebuild and never saved.

    Lanes are numbered 0 to 11: 0 to 7 the loop lanes, 8 to 11 the sample lanes
    (index lane - 8 in "s"). A loop cell holds a box id 1 to 512 (a clip starts),
    0 (nothing starts) or -1 (a stop mark); stored values outside -1 to 512 read
    as 0. A bar that is not an object, or an "l" or "s" that is not an array,
    reads as empty and is replaced by a proper value when an edit writes to it.

    nBars below is the size of barClips, the bar count of the last rebuild. The
    editing operations write only to bars that exist both in the stored array
    and below nBars; anything else is refused with false and nothing written.

    Threads: the arranger calls the operations on the message thread; each one
    takes the Context's timelineLock (re-entrant) so that it never meets a
    rebuild running on the loader thread half way. Nothing here throws.
*/
class TimelineModel
{
public:
    static constexpr int numLoopLanes = 8;
    static constexpr int numSampleLanes = 4;
    static constexpr int numLanes = numLoopLanes + numSampleLanes;
    static constexpr int firstSampleLane = numLoopLanes;
    static constexpr int defaultNumBars = 16;
    static constexpr int defaultVelocity = 100;

    /** Arranger clipboard record kinds (the record's "type"). */
    static constexpr int clipboardLoop = TimelineClip::kindLoop;
    static constexpr int clipboardSample = TimelineClip::kindSample;

    /** Works on the Context's project data (read through the reference, so a
        replaced project is seen at once) and takes the Context's timelineLock.
    */
    TimelineModel (juce::var& projectData, juce::CriticalSection& timelineLock);

    TimelineModel (const TimelineModel&) = delete;
    TimelineModel& operator= (const TimelineModel&) = delete;

    //==============================================================================
    /** The project's "timeline" array (shared, not copied). When the project has
        no "timeline" (or holds a method there) 16 empty bar objects are stored
        first. A void var when the project data is not an object.
    */
    juce::var getTimeline();

    /** bar >= 0 and the project has a "timeline" array of at least bar + 1 entries. */
    [[nodiscard]] bool hasBar (int bar) const;

    /** The bar's "l" array, created as 8 zeros or filled up to 8 entries first; a
        bar that is not an object is replaced by {} first. Points into the
        project data; nullptr when the bar is not in the stored array. Callers
        that write through it hold timelineLock while a rebuild may run.
    */
    juce::Array<juce::var>* getBarLoops (int bar);

    /** The bar's "s" array, created as 4 empty objects or filled up to 4 entries;
        otherwise as getBarLoops.
    */
    juce::Array<juce::var>* getBarSamples (int bar);

    /** lane is 8 to 11, the bar is stored and its "s" array has an object (an
        item or {}) at lane - 8.
    */
    [[nodiscard]] bool hasSampleItem (int bar, int lane) const;

    /** A copy of the sample entry of (bar, lane); void when hasSampleItem is false. */
    juce::var getSampleItem (int bar, int lane) const;

    /** Empties the sample entry of (bar, lane); false (nothing written) when
        hasSampleItem is false or the bar lies at or beyond nBars.
    */
    [[nodiscard]] bool clearSampleItem (int bar, int lane);

    /** Writes the sample item {"i": boxId} with "v" when velocity is not 0 and
        "s" when shift is not 0. A lane outside 8 to 11 stores nothing and still
        returns true. False (nothing written) for a bar outside the stored array
        or at or beyond nBars, or a box id outside 1 to 512.
    */
    [[nodiscard]] bool setTimelineItem (int bar, int lane, int boxId, int velocity, float shift);

    /** The bar is stored, its "l" is an array with an entry at lane, and that
        entry is a plain value (a number, or a number stored as text).
    */
    [[nodiscard]] bool hasLoopCell (int bar, int lane) const;

    /** The cell value (-1 to 512, other stored values read as 0) when
        0 <= bar < nBars and the bar's "l" has an entry at lane; otherwise -1.
        Reads only; never creates anything.
    */
    int getLoopCell (int bar, int lane) const;

    /** Length in bars of the clip starting at (bar, lane): 1 plus the number of
        0 cells that follow it before the next non-zero cell or nBars.
    */
    int getLoopClipLength (int bar, int lane) const;

    /** Writes a clip start and a stop mark lengthBars later when that cell is 0
        and below nBars. False (nothing written) for a bar outside the stored
        array or at or beyond nBars, a lane outside 0 to 7 or a box id outside
        1 to 512.
    */
    [[nodiscard]] bool setLoopCell (int bar, int lane, int boxId, int lengthBars);

    /** Removes a clip start or a stop mark and repairs the lane: an earlier clip
        that would run on ends at the cleared bar, and the stop mark that ended
        the removed clip goes. False when there is no cell or the bar lies at or
        beyond nBars.
    */
    [[nodiscard]] bool clearLoopCell (int bar, int lane);

    /** Whether the clip starting at (srcBar, srcLane) fits at (dstBar, dstLane)
        with span lengthBars (-1: its own length).
    */
    [[nodiscard]] bool canPlaceLoopClip (int srcBar, int dstBar, int srcLane, int dstLane, int lengthBars) const;

    /** Moves a clip to another bar and lane, keeping its length. False (nothing
        changed) when there is no clip cell, it does not fit, or a target cell
        lies outside the writable bars.
    */
    [[nodiscard]] bool moveLoopClip (int srcBar, int dstBar, int srcLane, int dstLane);

    /** Moves a clip inside its lane and gives it the length lengthBars. */
    [[nodiscard]] bool moveLoopClipInLane (int srcBar, int dstBar, int lane, int lengthBars);

    /** Per loop lane, 1 when a clip is still running after the last stored bar, else 0. */
    juce::Array<int> getLaneUsage() const;

    /** The bar count of the last rebuild (the size of barClips). */
    int getNumBars() const;

    /** The box object behind a slot id (a copy id leads back to its box). An
        empty var, which belongs to no page, for ids outside 1 to 4608 or a box
        the document lacks. The reference stays valid while the project data is
        not replaced; hold timelineLock when it may be.
    */
    const juce::var& getBox (int slotId) const;

    //==============================================================================
    /** The arranger's clipboard record of one entry: {"type", "id", "offsetTime",
        "offsetCol"} plus "length" and "group" for a loop clip or "vel" and "shift"
        for a sample item. Offsets are relative to (firstStartBar, firstLane), the
        first clip of the selection; a copy slot id is mapped back to its box.
        Void for an entry that is neither a loop nor a sample clip.
    */
    static juce::var makeClipboardRecord (const TimelineClip& entry, int firstStartBar, int firstLane);

    /** Writes one clipboard record at targetBar + "offsetTime", targetLane +
        "offsetCol": a loop clip with setLoopCell, a sample item with
        setTimelineItem. False when the record is malformed (unknown "type", "id"
        outside 1 to 512 after mapping) or the write is refused (past the end).
        The caller runs the rebuild afterwards.
    */
    [[nodiscard]] bool pasteClipboardRecord (const juce::var& record, int targetBar, int targetLane);

    //==============================================================================
    /** 12 empty entries of one bar, lanes 0 to 11. */
    static TimelineBar makeEmptyBar (int bar);

    /** numBars empty bars (none when numBars < 1). */
    static TimelineBars makeEmptyTimeline (int numBars);

    /** A copy of an entry without its sample data (sampleLength, sampleBars, off at defaults). */
    static TimelineClip copyLaneState (const TimelineClip& entry);

    /** laneClips becomes 8 empty entries of bar 0, lanes 0 to 7. */
    void resetLaneClips();

    //==============================================================================
    // Working state of the rebuild; written only under timelineLock.

    /** Per-bar entry arrays of the last rebuild; its size is nBars. */
    TimelineBars barClips;

    /** State of each loop lane while a rebuild walks the bars; index = lane. */
    TimelineBar laneClips;

    /** Tempo (beats per minute) of the last rebuild; -1 before the first. */
    double tempo = -1.0;

private:
    juce::var& projectData;
    juce::CriticalSection& timelineLock;

    int writableBars() const;
    int cell (int bar, int lane) const;
    bool setCell (int bar, int lane, int value);  // false: outside the writable bars, nothing written
    juce::var* storedBar (int bar) const;
    juce::var& objectBar (int bar);
    juce::Array<juce::var>* laneArray (int bar, const juce::Identifier& key, int size, bool loops);

    JUCE_LEAK_DETECTOR (TimelineModel)
};
