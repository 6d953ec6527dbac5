#include "model/TimelineRebuild.h"

#include "model/BoxAddress.h"
#include "model/BoxKeys.h"
#include "model/BoxType.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/PlayedTimeline.h"
#include "model/ProjectSettingsKeys.h"
#include "model/TimelineModel.h"
#include "model/TimelineText.h"
#include "model/VarReader.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr int maxTimelineLength = 999; // the arranger offers no more bars
constexpr int maxVelocity = 127;
constexpr int noSampleTypeDefault = 100; // a sample box without "type" still plays

/** The texts of faulty entries, made once: an entry then shares them
    instead of building a string of its own on every rebuild.
*/
struct EntryTexts
{
    const juce::String labelNoSample { "No\nsample" };
    const juce::String labelBoxEmpty { "Box\nempty" };
    const juce::String messageNoSample { "No sample assigned" };
    const juce::String messageBoxEmpty { "Box empty" };
    const juce::String messageNotALoop { "Not a loop" };
    const juce::String messageNotASample { "Not a sample" };
    const juce::String messageWrongGroup { "Wrong group" };
    const juce::String messageLoopLength { "Incorrect loop length" };
    const juce::String nameNotFound { "Not found" };
    const juce::String labelBoxEmptyItem { TimelineText::wrapLabelText (messageBoxEmpty) };
};

const EntryTexts& entryTexts()
{
    static const EntryTexts texts;
    return texts;
}

/** What the rebuild needs of one slot, copied under slotLock so that the walk
    over the bars does not hold the lock the audio thread waits for.
*/
struct SlotAudio
{
    int slotId = 0;
    bool hasAudio = false;   // a buffer in range with a usable sample rate
    double sampleRate = 0.0;
    juce::uint32 numSamples = 0;
};

/** What the rebuild reads of one box. A dense arrangement places the same
    boxes in hundreds of cells; each box is read from the project once per
    rebuild instead of once per cell.
*/
struct BoxFacts
{
    bool read = false;
    int boxType = 0; // boxTypeOf: a box without "type" is empty
    int sampleType = 0; // "type" as a sample lane reads it: missing means playable
    int length = 0;
    int group = 0;
    int colour = 0;
    int icon = 0;
    bool loop = true;
    bool off = false;
    juce::String name;
    bool labelDone = false;
    juce::String label; // the wrapped name, made on first use
};

/** One rebuild: the steps share the model's working state and the settings read once. */
class RebuildPass
{
public:
    RebuildPass (Context& contextToUse, double tempoToUse)
        : context (contextToUse),
          model (contextToUse.timeline),
          tempo (tempoToUse),
          strictMode (VarReader::readBool (contextToUse.settings, projectIdentifiers::strictMode, false)),
          beatsPerBar (ProjectSettingsKeys::readTimeSigNumerator (contextToUse.settings))
    {
        const juce::ScopedLock sl (context.slotLock);
        slotAudio.reserve (context.slots.size());

        for (const auto& slot : context.slots)
        {
            SlotAudio audio;
            audio.slotId = slot.boxId;

            if (slot.bufferIndex >= 0 && (size_t) slot.bufferIndex < context.loadedSamples.size())
            {
                const auto& sample = context.loadedSamples[(size_t) slot.bufferIndex];
                audio.sampleRate = sample.sampleRate;
                audio.numSamples = sample.numSamples;
                audio.hasAudio = std::isfinite (sample.sampleRate) && sample.sampleRate > 0.0;
            }

            slotAudio.push_back (audio);
        }

        // Box ids index their slot directly; copy slots are rare and searched.
        for (size_t i = 0; i < slotAudio.size(); ++i)
        {
            const auto id = slotAudio[i].slotId;

            if (id >= 0 && id <= BoxAddress::maxBoxId && slotOfBox[(size_t) id] < 0)
                slotOfBox[(size_t) id] = (int) i;
        }
    }

    void buildBars (const juce::Array<juce::var>& bars)
    {
        // Every bar's array keeps its storage from the last rebuild (one runs
        // after every edit, under the lock the audio thread tries): only the
        // bars' count changes. Bar b is built once bars 0 to b - 1 are.
        auto& built = model.barClips;
        const auto count = bars.size();
        built.removeRange (count, built.size() - count);
        built.ensureStorageAllocated (count);

        while (built.size() < count)
            built.add (TimelineBar());

        for (int b = 0; b < count; ++b)
        {
            auto& entries = built.getReference (b);
            entries.clearQuick();
            entries.ensureStorageAllocated (TimelineModel::numLanes);

            buildLoopEntries (bars.getReference (b), b, entries);
            buildSampleEntries (bars.getReference (b), b, entries);
        }

        for (int lane = 0; lane < TimelineModel::numLoopLanes; ++lane)
            closeLaneClip (bars.size(), lane);
    }

private:
    Context& context;
    TimelineModel& model;
    const double tempo;
    const bool strictMode;
    const int beatsPerBar;
    std::vector<SlotAudio> slotAudio;
    const SlotAudio missingSlot;

    std::vector<int> slotOfBox = std::vector<int> ((size_t) BoxAddress::maxBoxId + 1, -1);
    std::vector<BoxFacts> boxFacts = std::vector<BoxFacts> ((size_t) BoxAddress::maxBoxId + 1);

    /** The facts of a box id (the cells and items hold 1 to 512), read on first use. */
    BoxFacts& factsOf (int boxId)
    {
        auto& facts = boxFacts[(size_t) juce::jlimit (0, BoxAddress::maxBoxId, boxId)];

        if (! facts.read)
        {
            const auto& box = model.getBox (boxId);
            facts = {};
            facts.read = true;
            facts.boxType = (int) boxTypeOf (box);
            facts.sampleType = VarReader::readInt (box, projectIdentifiers::type, noSampleTypeDefault, 0, 7);
            facts.length = BoxKeys::getLength (box);
            facts.group = BoxKeys::getGroup (box);
            facts.colour = BoxKeys::getColor (box);
            facts.icon = BoxKeys::getIcon (box);
            facts.loop = BoxKeys::getLoop (box);
            facts.off = BoxKeys::getOff (box);
            facts.name = BoxKeys::getName (box);
        }

        return facts;
    }

    // Wrapping a name allocates several string lists: once per box and rebuild.
    const juce::String& labelOfBox (int boxId)
    {
        auto& facts = factsOf (boxId);

        if (! facts.labelDone)
        {
            facts.label = TimelineText::wrapLabelText (facts.name);
            facts.labelDone = true;
        }

        return facts.label;
    }

    const SlotAudio& findSlot (int slotId) const noexcept
    {
        if (slotId >= 0 && slotId <= BoxAddress::maxBoxId)
        {
            const auto index = slotOfBox[(size_t) slotId];
            return index >= 0 ? slotAudio[(size_t) index] : missingSlot;
        }

        for (const auto& slot : slotAudio)
            if (slot.slotId == slotId)
                return slot;

        return missingSlot;
    }

    //==============================================================================
    /** A bar without a proper "l", or with a short one, reads as zeros: its open clips go on. */
    void buildLoopEntries (const juce::var& bar, int b, TimelineBar& entries)
    {
        const auto* loops = VarReader::find (bar, projectIdentifiers::l);
        const auto* cells = loops != nullptr ? loops->getArray() : nullptr;

        for (int lane = 0; lane < TimelineModel::numLoopLanes; ++lane)
        {
            if (cells != nullptr && lane < cells->size())
                entries.add (buildLoopCellEntry (cells->getReference (lane), b, lane));
            else
                entries.add (continueLaneClip (model.laneClips.getReference (lane), b, lane));
        }
    }

    TimelineClip buildLoopCellEntry (const juce::var& cell, int b, int lane)
    {
        // Values outside -1 to 512 are no box ids: they read as an empty cell.
        const auto value = VarReader::readInt (cell, 0, -1, BoxAddress::maxBoxId);

        if (value == 0)
            return continueLaneClip (model.laneClips.getReference (lane), b, lane);

        closeLaneClip (b, lane);

        if (value == -1)
            return TimelineClip (b, lane);

        return startLoopClip (value, b, lane);
    }

    TimelineClip startLoopClip (int boxId, int b, int lane)
    {
        TimelineClip entry (b, lane);
        entry.kind = TimelineClip::kindLoop;
        entry.active = true;
        entry.slotId = boxId;

        const auto& box = factsOf (boxId);
        entry.lengthBars = box.length;
        entry.boxType = box.boxType;
        entry.loop = box.loop;
        entry.icon = box.icon;
        entry.name = box.name;

        if (entry.boxType == (int) BoxType::loop)
        {
            const auto group = box.group;
            const auto ownLane = group == lane + 1;
            entry.group = group;

            if (! strictMode || ownLane)
            {
                if (! findSlot (boxId).hasAudio)
                {
                    entry.label = entryTexts().labelNoSample;
                    entry.message = entryTexts().messageNoSample;
                    entry.error = true;
                }
                else
                {
                    entry.colour = box.colour;
                    entry.label = labelOfBox (boxId);

                    if (! ownLane)
                    {
                        entry.group = lane + 1;
                        entry.slotId = BoxAddress::copySlotId (boxId, lane);
                    }
                }
            }
            else
            {
                entry.label = labelOfBox (boxId);
                entry.message = entryTexts().messageWrongGroup;
                entry.error = true;
            }
        }
        else
        {
            const auto empty = entry.boxType == (int) BoxType::empty;
            entry.label = empty ? entryTexts().labelBoxEmpty : labelOfBox (boxId);
            entry.message = empty ? entryTexts().messageBoxEmpty : entryTexts().messageNotALoop;
            entry.error = true;
        }

        model.laneClips.set (lane, TimelineModel::copyLaneState (entry));
        return entry;
    }

    static TimelineClip continueLaneClip (const TimelineClip& state, int b, int lane)
    {
        if (! state.active)
            return TimelineClip (b, lane);

        auto entry = TimelineModel::copyLaneState (state);
        entry.endBar = b;

        // Counts the bars covered so far, this one included: a one-shot loop
        // running past its own length is marked.
        const auto barsCovered = (juce::int64) b - state.startBar + 1;

        if (! entry.loop && ! entry.error && barsCovered > entry.lengthBars)
        {
            entry.error = true;
            entry.message = entryTexts().messageLoopLength;
            entry.colour = 0;
        }

        return entry;
    }

    void closeLaneClip (int b, int lane)
    {
        // The lane state went through copyLaneState when its clip started:
        // closing it only clears the flag.
        auto& state = model.laneClips.getReference (lane);

        if (! state.active)
            return;

        state.active = false;

        const auto lastBar = b - 1;

        if (lastBar < 0 || lastBar >= model.barClips.size())
            return;

        // Every bar of the clip shows its final entry: span and any error found on the way.
        const auto& last = model.barClips.getReference (lastBar).getReference (lane);

        for (int bar = juce::jmax (0, state.startBar); bar < lastBar; ++bar)
            model.barClips.getReference (bar).getReference (lane) = last;
    }

    //==============================================================================
    void buildSampleEntries (const juce::var& bar, int b, TimelineBar& entries)
    {
        const auto* samples = VarReader::find (bar, projectIdentifiers::s);
        const auto* items = samples != nullptr ? samples->getArray() : nullptr;

        for (int i = 0; i < TimelineModel::numSampleLanes; ++i)
        {
            const auto lane = TimelineModel::firstSampleLane + i;

            if (items != nullptr && i < items->size() && items->getReference (i).isObject())
                entries.add (buildSampleEntry (items->getReference (i), b, lane));
            else
                entries.add (TimelineClip (b, lane));
        }
    }

    TimelineClip buildSampleEntry (const juce::var& item, int b, int lane)
    {
        // An "i" that is no box id is an empty item.
        const auto boxId = VarReader::readInt (item, projectIdentifiers::i, 0, 1, BoxAddress::maxBoxId);

        if (boxId == 0)
            return TimelineClip (b, lane);

        const auto storedShift = VarReader::readNumber (item, projectIdentifiers::s).value_or (0.0);
        const auto shift = storedShift >= 0.0 && storedShift < 1.0 ? storedShift : 0.0;
        const auto& slot = findSlot (boxId);

        if (! slot.hasAudio)
        {
            auto entry = buildSampleErrorEntry (b, lane, entryTexts().nameNotFound, entryTexts().labelNoSample, boxId);
            entry.message = entryTexts().messageNoSample;
            return entry;
        }

        auto& box = factsOf (boxId);
        const auto type = box.sampleType;

        if (type == (int) BoxType::empty)
            return buildSampleErrorEntry (b, lane, entryTexts().messageBoxEmpty, entryTexts().labelBoxEmptyItem, boxId);

        TimelineClip entry (b, lane);
        entry.kind = TimelineClip::kindSample;
        entry.boxType = type;
        entry.active = true;
        entry.slotId = boxId;
        entry.velocity = VarReader::readInt (item, projectIdentifiers::v, TimelineModel::defaultVelocity, 1, maxVelocity);
        entry.shift = (float) shift;
        entry.off = box.off;
        entry.colour = box.colour;
        entry.icon = box.icon;
        entry.loop = box.loop;
        entry.name = box.name;
        entry.label = labelOfBox (boxId);
        entry.sampleLength = (float) slot.numSamples;
        entry.sampleBars = ((tempo / 60.0) / slot.sampleRate * (double) slot.numSamples) / beatsPerBar;

        if (type == (int) BoxType::loop)
        {
            entry.error = true;
            entry.message = entryTexts().messageNotASample;
            entry.colour = 0;
        }

        return entry;
    }

    /** An error entry of a sample lane. The box's own tempo is not taken over:
        one broken item must not change the lengths of the others.
    */
    static TimelineClip buildSampleErrorEntry (int b, int lane, const juce::String& text, const juce::String& label,
                                               int boxId)
    {
        TimelineClip entry (b, lane);
        entry.name = text;
        entry.label = label;
        entry.kind = TimelineClip::kindSample;
        entry.active = true;
        entry.error = true;
        entry.message = text;
        entry.endBar = b;
        entry.group = lane + 1;
        entry.lane = lane;
        entry.slotId = boxId;
        return entry;
    }
};

/** What the loop player reads of the bars; a bar's missing lanes read as empty. */
void fillPlayedTimeline (PlayedTimeline& played, const TimelineBars& bars)
{
    constexpr auto lanes = (size_t) PlayedTimeline::lanesPerBar;
    played.numBars = bars.size();
    played.entries.resize ((size_t) bars.size() * lanes);

    for (int b = 0; b < bars.size(); ++b)
    {
        const auto& from = bars.getReference (b);
        auto* to = played.entries.data() + (size_t) b * lanes;

        for (int lane = from.size(); lane < (int) lanes; ++lane)
            to[lane] = PlayedClip();

        for (int lane = 0; lane < juce::jmin ((int) lanes, from.size()); ++lane)
        {
            const auto& entry = from.getReference (lane);
            auto& clip = to[lane];
            clip.kind = entry.kind;
            clip.boxType = entry.boxType;
            clip.slotId = entry.slotId;
            clip.velocity = entry.velocity;
            clip.startBar = entry.startBar;
            clip.lengthBars = entry.lengthBars;
            clip.shift = entry.shift;
            clip.sampleBars = entry.sampleBars;
            clip.active = entry.active;
            clip.error = entry.error;
            clip.overrun = entry.error && entry.message == entryTexts().messageLoopLength;
        }
    }
}

/** The tempo of the rebuild: "bpm", or with the arrangement active the "bpm"
    of the first loop found from the start bar on in the previous arrays.
*/
int findRebuildTempo (Context& context)
{
    const auto& settings = context.settings;
    const auto projectTempo = VarReader::readInt (settings, projectIdentifiers::bpm,
                                                  (int) ProjectSettingsKeys::defaultBpm, 1, std::numeric_limits<int>::max());

    if (! VarReader::readBool (settings, projectIdentifiers::timelineActive, false))
        return projectTempo;

    const auto start = VarReader::readBool (settings, projectIdentifiers::timelineStartActive, false)
                         ? ProjectSettingsKeys::readTimelineStart (settings)
                         : 0;

    for (int b = start; b < context.barClips.size(); ++b)
    {
        const auto& entries = context.barClips.getReference (b);

        for (int lane = 0; lane < juce::jmin (entries.size(), TimelineModel::numLoopLanes); ++lane)
        {
            const auto& entry = entries.getReference (lane);

            if (entry.kind == TimelineClip::kindLoop && entry.active)
            {
                const auto boxTempo = BoxKeys::getBpm (context.timeline.getBox (entry.slotId));
                return boxTempo > 0 ? boxTempo : projectTempo;
            }
        }
    }

    return projectTempo;
}

} // namespace

//==============================================================================
void TimelineRebuild::rebuildTimeline (Context& context)
{
    const juce::ScopedLock sl (context.timelineLock);

    auto& model = context.timeline;
    const auto tempo = findRebuildTempo (context);
    model.tempo = (double) tempo;

    model.resetLaneClips();

    const auto* timeline = VarReader::find (context.projectData, projectIdentifiers::timeline);
    const auto* bars = timeline != nullptr ? timeline->getArray() : nullptr;

    if (bars == nullptr)
    {
        const auto minLength = VarReader::readInt (context.settings, projectIdentifiers::minTimelineLen,
                                                   ProjectSettingsKeys::defaultMinTimelineLen, 1, maxTimelineLength);
        model.barClips = TimelineModel::makeEmptyTimeline (minLength);
        model.resetLaneClips();
    }
    else
    {
        RebuildPass pass (context, model.tempo);
        pass.buildBars (*bars);
    }

    syncTimelineSlots (context);

    std::array<bool, 12> audible {};

    for (size_t i = 0; i < audible.size(); ++i)
        audible[i] = context.trackAudible[i].load();

    context.clipList = buildClipList (context.barClips, ProjectSettingsKeys::readTimeSigNumerator (context.settings), audible);
    context.clipCount = (int) context.clipList.size();
    ++context.clipListRebuilds;

    // The loop player's copy, filled into the storage of one it has left. Its
    // index belongs to the old list: it looks for its place again.
    auto played = context.playedTimeline.takeSpare();
    fillPlayedTimeline (*played, context.barClips);
    played->clipList = context.clipList;
    context.playedTimeline.publish (std::move (played));
}

void TimelineRebuild::syncTimelineSlots (Context& context)
{
    const juce::ScopedLock timelineScope (context.timelineLock);
    const juce::ScopedLock slotScope (context.slotLock);

    auto& slots = context.slots;
    std::bitset<Context::maxCopySlotId + 1> used;

    for (const auto& entries : context.barClips)
    {
        for (const auto& entry : entries)
        {
            const auto id = entry.slotId;

            if (id <= BoxAddress::maxBoxId || id > Context::maxCopySlotId || used[(size_t) id])
                continue;

            used[(size_t) id] = true;

            if (context.hasSlot (id))
                continue;

            const auto sourceIndex = context.indexOfSlot (BoxAddress::sourceBoxId (id));

            if (sourceIndex < 0)
                continue;

            const auto source = slots[(size_t) sourceIndex];
            SampleSlot copy;
            copy.boxId = id;
            copy.bufferIndex = source.bufferIndex;
            copy.endPosition = source.endPosition; // same buffer, same playable length
            copy.velocityGain = source.velocityGain;
            copy.fadeVelocityGain = source.fadeVelocityGain;
            copy.output = source.output;
            copy.gainLeft = source.gainLeft;
            copy.gainRight = source.gainRight;
            copy.velocityEnabled = source.velocityEnabled;
            copy.gainsChanged = source.gainsChanged;
            slots.push_back (copy);
        }
    }

    std::vector<int> stale;

    for (const auto& slot : slots)
    {
        const auto id = slot.boxId;

        if (id > BoxAddress::maxBoxId && id != Context::previewSlotId
            && (id > Context::maxCopySlotId || ! used[(size_t) id]))
            stale.push_back (id);
    }

    for (const auto id : stale)
        context.removeSlot (id);
}

ClipEventList TimelineRebuild::buildClipList (const TimelineBars& bars, int beatsPerBar, const std::array<bool, 12>& audible)
{
    const auto beats = beatsPerBar > 0 ? beatsPerBar : ProjectSettingsKeys::defaultTimeSignature;
    ClipEventList events;

    for (int b = 0; b < bars.size(); ++b)
    {
        const auto& entries = bars.getReference (b);

        for (int lane = TimelineModel::firstSampleLane; lane < TimelineModel::numLanes; ++lane)
        {
            if (! audible[(size_t) lane] || lane >= entries.size())
                continue;

            const auto& entry = entries.getReference (lane);

            if (! entry.active || entry.error)
                continue;

            const auto position = ((double) entry.shift + b) * beats;
            events.push_back ({ position, entry.slotId, (juce::uint8) juce::jlimit (0, maxVelocity, entry.velocity) });

            if (entry.off)
                events.push_back ({ position + beatsPerOffStop, entry.slotId, 0 });
        }
    }

    std::stable_sort (events.begin(), events.end(),
                      [] (const ClipEvent& a, const ClipEvent& b) { return a.position < b.position; });
    return events;
}
