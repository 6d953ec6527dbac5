#pragma once

#include <juce_core/juce_core.h>

/** What one arrangement lane holds in one bar, as the timeline rebuild computes it.

    Lanes 0 to 7 are the loop lanes (groups 1 to 8), 8 to 11 the sample lanes.
    A loop clip that spans several bars has an equal entry in each of them; an
    entry with kind 0 is an empty entry of its bar and lane.

    A plain value type, copied freely; the loop player reads arrays of it on
    the audio thread in the published PlayedTimeline.
*/
struct TimelineClip
{
    static constexpr int kindNone = 0;
    static constexpr int kindSample = 5;
    static constexpr int kindLoop = 6;

    /** An entry with every field at its default. */
    TimelineClip() = default;

    /** An empty entry of one bar and lane: firstBar, startBar and endBar are bar. */
    TimelineClip (int bar, int laneIndex) noexcept
        : firstBar (bar), startBar (bar), endBar (bar), lane (laneIndex)
    {
    }

    TimelineClip (const TimelineClip&) = default;
    TimelineClip (TimelineClip&&) noexcept = default;
    TimelineClip& operator= (const TimelineClip&) = default;
    TimelineClip& operator= (TimelineClip&&) noexcept = default;

    bool operator== (const TimelineClip& other) const noexcept;
    bool operator!= (const TimelineClip& other) const noexcept { return ! operator== (other); }

    int kind = kindNone;        ///< 0 no clip, 5 sample entry, 6 loop entry
    int boxType = 0;            ///< the box "type" found for the clip
    bool active = false;        ///< belongs to a clip; in a lane state: a clip is open in that lane
    int icon = 0;               ///< box "icon"
    int colour = 0;             ///< box "color"; 0 on entries in error
    juce::String name;          ///< box "name"; error entries of sample lanes carry their error text
    juce::String label;         ///< multi-line text drawn inside the clip
    int slotId = 0;             ///< playback slot: the box id, or a copy slot id above 512
    bool loop = true;           ///< box "loop"
    int velocity = 100;         ///< sample item velocity ("v")
    float shift = 0.0f;         ///< sample item shift in bars ("s")
    int firstBar = 0;           ///< bar where the clip was placed
    int startBar = 0;           ///< first bar of the clip's span
    int endBar = 0;             ///< last bar of the clip's span
    int group = 0;              ///< loop: box "group" or lane + 1 for a copy; sample errors: lane + 1
    int lane = 0;               ///< 0 to 11
    bool error = false;         ///< the entry is in error; message tells why
    juce::String message;       ///< error message
    int lengthBars = 0;         ///< loop box "length" in bars
    float sampleLength = 0.0f;  ///< length of the decoded sample in audio samples
    double sampleBars = 0.0;    ///< length of the sample in bars at the rebuild tempo
    bool off = false;           ///< box "off" of a sample box
};

inline bool TimelineClip::operator== (const TimelineClip& other) const noexcept
{
    return kind == other.kind && boxType == other.boxType && active == other.active && icon == other.icon
        && colour == other.colour && name == other.name && label == other.label && slotId == other.slotId
        && loop == other.loop && velocity == other.velocity && shift == other.shift
        && firstBar == other.firstBar && startBar == other.startBar && endBar == other.endBar
        && group == other.group && lane == other.lane && error == other.error && message == other.message
        && lengthBars == other.lengthBars && sampleLength == other.sampleLength
        && sampleBars == other.sampleBars && off == other.off;
}

/** The 12 entries of one bar, index = lane. */
using TimelineBar = juce::Array<TimelineClip>;

/** The per-bar entry arrays of a rebuild, index = bar (the type of Context::barClips). */
using TimelineBars = juce::Array<TimelineBar>;
