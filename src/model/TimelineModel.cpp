#include "model/TimelineModel.h"

#include "model/BoxAddress.h"
#include "model/Identifiers.h"
#include "model/VarReader.h"

#include <cmath>
#include <limits>

namespace
{
constexpr int stopMark = -1;

/** Writable pointer to an object's property, or nullptr when find() finds nothing. */
juce::var* findWritable (juce::var& object, const juce::Identifier& key)
{
    if (VarReader::find (object, key) == nullptr)
        return nullptr;

    return object.getDynamicObject()->getProperties().getVarPointer (key);
}

/** A stored loop cell: a box id, 0 or a stop mark; anything else is no box id and reads as 0. */
int readCell (const juce::var& value) noexcept
{
    return VarReader::readInt (value, 0, stopMark, BoxAddress::maxBoxId);
}

/** A cell that holds a number (or a number kept as text by a restored document). */
bool isPlainValue (const juce::var& value) noexcept
{
    return value.isInt() || value.isInt64() || value.isDouble() || value.isBool() || value.isString();
}

juce::var makeObject()
{
    return juce::var (new juce::DynamicObject());
}

bool isLoopLane (int lane) noexcept
{
    return lane >= 0 && lane < TimelineModel::numLoopLanes;
}

bool isSampleLane (int lane) noexcept
{
    return lane >= TimelineModel::firstSampleLane && lane < TimelineModel::numLanes;
}

/** Bar arithmetic of offsets and lengths from outside input, kept inside int. */
int addBars (juce::int64 a, juce::int64 b) noexcept
{
    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                               (juce::int64) std::numeric_limits<int>::max(),
                               a + b);
}
} // namespace

TimelineModel::TimelineModel (juce::var& projectDataToUse, juce::CriticalSection& timelineLockToUse)
    : projectData (projectDataToUse), timelineLock (timelineLockToUse)
{
    laneClips.resize (numLoopLanes);
}

//==============================================================================
juce::var* TimelineModel::storedBar (int bar) const
{
    if (bar < 0)
        return nullptr;

    auto* timeline = findWritable (projectData, projectIdentifiers::timeline);

    if (timeline == nullptr)
        return nullptr;

    auto* bars = timeline->getArray();

    if (bars == nullptr || bar >= bars->size())
        return nullptr;

    return &bars->getReference (bar);
}

juce::var& TimelineModel::objectBar (int bar)
{
    auto& value = *storedBar (bar);

    if (! value.isObject())
        value = makeObject();

    return value;
}

juce::Array<juce::var>* TimelineModel::laneArray (int bar, const juce::Identifier& key, int size, bool loops)
{
    if (storedBar (bar) == nullptr)
        return nullptr;

    auto& barObject = objectBar (bar);
    auto* lanes = findWritable (barObject, key);

    if (lanes == nullptr || ! lanes->isArray())
    {
        barObject.getDynamicObject()->setProperty (key, juce::Array<juce::var>());
        lanes = findWritable (barObject, key);
    }

    auto* cells = lanes->getArray();

    while (cells->size() < size)
        cells->add (loops ? juce::var (0) : makeObject());

    return cells;
}

int TimelineModel::writableBars() const
{
    const auto* timeline = VarReader::find (projectData, projectIdentifiers::timeline);
    const auto* bars = timeline != nullptr ? timeline->getArray() : nullptr;
    const auto stored = bars != nullptr ? bars->size() : 0;

    return juce::jmin (stored, barClips.size());
}

int TimelineModel::cell (int bar, int lane) const
{
    if (bar < 0 || bar >= barClips.size() || ! isLoopLane (lane))
        return stopMark;

    const auto* barValue = storedBar (bar);

    if (barValue == nullptr)
        return stopMark;

    // A bar without a proper "l" reads as the 8 zeros an edit would create.
    const auto* loops = VarReader::find (*barValue, projectIdentifiers::l);
    const auto* cells = loops != nullptr ? loops->getArray() : nullptr;

    if (cells == nullptr || lane >= cells->size())
        return 0;

    return readCell (cells->getReference (lane));
}

bool TimelineModel::setCell (int bar, int lane, int value)
{
    if (bar < 0 || bar >= writableBars() || ! isLoopLane (lane))
        return false;

    getBarLoops (bar)->set (lane, value);
    return true;
}

//==============================================================================
juce::var TimelineModel::getTimeline()
{
    const juce::ScopedLock sl (timelineLock);

    auto* object = projectData.getDynamicObject();

    if (object == nullptr)
        return {};

    if (! VarReader::hasProperty (projectData, projectIdentifiers::timeline))
    {
        juce::Array<juce::var> bars;

        for (int i = 0; i < defaultNumBars; ++i)
            bars.add (makeObject());

        object->setProperty (projectIdentifiers::timeline, bars);
    }

    return VarReader::getProperty (projectData, projectIdentifiers::timeline);
}

bool TimelineModel::hasBar (int bar) const
{
    const juce::ScopedLock sl (timelineLock);
    return storedBar (bar) != nullptr;
}

juce::Array<juce::var>* TimelineModel::getBarLoops (int bar)
{
    const juce::ScopedLock sl (timelineLock);
    return laneArray (bar, projectIdentifiers::l, numLoopLanes, true);
}

juce::Array<juce::var>* TimelineModel::getBarSamples (int bar)
{
    const juce::ScopedLock sl (timelineLock);
    return laneArray (bar, projectIdentifiers::s, numSampleLanes, false);
}

bool TimelineModel::hasSampleItem (int bar, int lane) const
{
    const juce::ScopedLock sl (timelineLock);

    if (! isSampleLane (lane))
        return false;

    const auto* barValue = storedBar (bar);

    if (barValue == nullptr)
        return false;

    const auto* samples = VarReader::find (*barValue, projectIdentifiers::s);
    const auto* items = samples != nullptr ? samples->getArray() : nullptr;
    const auto index = lane - firstSampleLane;

    return items != nullptr && index < items->size() && items->getReference (index).isObject();
}

juce::var TimelineModel::getSampleItem (int bar, int lane) const
{
    const juce::ScopedLock sl (timelineLock);

    if (! hasSampleItem (bar, lane))
        return {};

    return (*(*storedBar (bar))[projectIdentifiers::s].getArray())[lane - firstSampleLane];
}

bool TimelineModel::clearSampleItem (int bar, int lane)
{
    const juce::ScopedLock sl (timelineLock);

    if (! hasSampleItem (bar, lane) || bar >= writableBars())
        return false;

    getBarSamples (bar)->set (lane - firstSampleLane, makeObject());
    return true;
}

bool TimelineModel::setTimelineItem (int bar, int lane, int boxId, int velocity, float shift)
{
    const juce::ScopedLock sl (timelineLock);

    if (bar < 0 || bar >= writableBars() || ! BoxAddress::isValidBoxId (boxId))
        return false;

    if (velocity < 0 || velocity > 127 || ! std::isfinite (shift) || shift < 0.0f || shift >= 1.0f)
        return false;

    // The arranger drops onto any lane; only the sample lanes hold items.
    if (! isSampleLane (lane))
        return true;

    auto item = makeObject();
    auto* object = item.getDynamicObject();
    object->setProperty (projectIdentifiers::i, boxId);

    if (velocity != 0)
        object->setProperty (projectIdentifiers::v, velocity);

    if (shift != 0.0f)
        object->setProperty (projectIdentifiers::s, (double) shift);

    getBarSamples (bar)->set (lane - firstSampleLane, item);
    return true;
}

bool TimelineModel::hasLoopCell (int bar, int lane) const
{
    const juce::ScopedLock sl (timelineLock);

    if (! isLoopLane (lane))
        return false;

    const auto* barValue = storedBar (bar);

    if (barValue == nullptr)
        return false;

    const auto* loops = VarReader::find (*barValue, projectIdentifiers::l);
    const auto* cells = loops != nullptr ? loops->getArray() : nullptr;

    return cells != nullptr && lane < cells->size() && isPlainValue (cells->getReference (lane));
}

int TimelineModel::getLoopCell (int bar, int lane) const
{
    const juce::ScopedLock sl (timelineLock);
    return cell (bar, lane);
}

int TimelineModel::getLoopClipLength (int bar, int lane) const
{
    const juce::ScopedLock sl (timelineLock);

    const auto numBars = barClips.size();

    if (bar == numBars - 1)
        return 1;

    int length = 1;

    if (bar <= numBars)
        for (int b = bar + 1; b >= 0 && b <= numBars - 1 && cell (b, lane) == 0; ++b)
            ++length;

    return length;
}

bool TimelineModel::setLoopCell (int bar, int lane, int boxId, int lengthBars)
{
    const juce::ScopedLock sl (timelineLock);

    if (bar < 0 || bar >= writableBars() || ! isLoopLane (lane) || ! BoxAddress::isValidBoxId (boxId))
        return false;

    setCell (bar, lane, boxId);

    // A stop mark only goes into an empty cell: a clip or mark already there ends the new clip.
    const auto end = addBars (bar, juce::jmax (1, lengthBars));

    if (end <= barClips.size() - 1 && cell (end, lane) == 0)
        setCell (end, lane, stopMark);

    return true;
}

bool TimelineModel::clearLoopCell (int bar, int lane)
{
    const juce::ScopedLock sl (timelineLock);

    if (! hasLoopCell (bar, lane) || bar >= writableBars())
        return false;

    const auto numBars = barClips.size();

    // An earlier clip that would now run on through this bar ends here.
    int newValue = 0;

    for (int b = bar - 1; b >= 0; --b)
    {
        const auto value = cell (b, lane);

        if (value == 0)
            continue;

        newValue = value > 0 ? stopMark : 0;
        break;
    }

    setCell (bar, lane, newValue);

    // The stop mark that ended the removed clip goes with it.
    if (bar != numBars - 1)
    {
        for (int b = bar + 1; b < numBars; ++b)
        {
            const auto value = cell (b, lane);

            if (value > 0)
                break;

            if (value == 0)
                continue;

            setCell (b, lane, 0);
            break;
        }
    }

    return true;
}

bool TimelineModel::canPlaceLoopClip (int srcBar, int dstBar, int srcLane, int dstLane, int lengthBars) const
{
    const juce::ScopedLock sl (timelineLock);

    const auto numBars = barClips.size();
    const auto own = getLoopClipLength (srcBar, srcLane);
    const auto span = lengthBars == -1 ? own : lengthBars;
    const auto ownStopMark = addBars (srcBar, own);

    // Past the last bar every cell reads as a stop mark, so the walk can end there.
    const auto last = juce::jmin (addBars (dstBar, (juce::int64) span - 1), juce::jmax (numBars, dstBar));
    int freeCells = 0;

    for (auto b = (juce::int64) dstBar; b <= last; ++b)
    {
        if (b == srcBar && dstLane == srcLane)
            continue;

        const auto value = cell ((int) b, dstLane);

        if (value == stopMark)
        {
            if (freeCells > 0 && ! (b == ownStopMark && dstLane == srcLane))
                return false;

            continue;
        }

        if (value != 0)
            return false;

        ++freeCells;
    }

    if (lengthBars != -1 || dstBar == 0)
        return true;

    for (int b = dstBar; b >= 0; --b)
    {
        if (b == srcBar && dstLane == srcLane)
            continue;

        const auto value = b > numBars - 1 ? stopMark : cell (b, dstLane);

        if (value == stopMark)
            return true;

        if (value == 0)
            continue;

        // An earlier clip runs into the target: fine unless a stop mark would now cut the moved clip.
        for (auto e = addBars (dstBar, span);; ++e)
        {
            if (e > numBars - 1)
                return true;

            const auto next = cell (e, dstLane);

            if (next == stopMark)
                return false;

            if (next != 0)
                return true;
        }
    }

    return true;
}

bool TimelineModel::moveLoopClip (int srcBar, int dstBar, int srcLane, int dstLane)
{
    const juce::ScopedLock sl (timelineLock);

    if (! hasLoopCell (srcBar, srcLane) || ! canPlaceLoopClip (srcBar, dstBar, srcLane, dstLane, -1))
        return false;

    const auto id = cell (srcBar, srcLane);

    if (id < 1 || dstBar < 0 || dstBar >= writableBars() || ! isLoopLane (dstLane))
        return false;

    const auto length = getLoopClipLength (srcBar, srcLane);

    if (! clearLoopCell (srcBar, srcLane))
        return false;

    const auto end = addBars (dstBar, length);
    const auto endValue = cell (end, dstLane);

    setCell (dstBar, dstLane, id);

    if (endValue == 0)
        setCell (end, dstLane, stopMark);

    return true;
}

bool TimelineModel::moveLoopClipInLane (int srcBar, int dstBar, int lane, int lengthBars)
{
    const juce::ScopedLock sl (timelineLock);

    const auto length = juce::jmax (1, lengthBars);

    if (! hasLoopCell (srcBar, lane) || ! canPlaceLoopClip (srcBar, dstBar, lane, lane, length))
        return false;

    const auto id = cell (srcBar, lane);

    if (id < 1 || dstBar < 0 || dstBar >= writableBars())
        return false;

    if (! clearLoopCell (srcBar, lane))
        return false;

    const auto end = addBars (dstBar, length);
    const auto endValue = cell (end, lane);

    setCell (dstBar, lane, id);

    if (endValue == 0)
        setCell (end, lane, stopMark);

    return true;
}

juce::Array<int> TimelineModel::getLaneUsage() const
{
    const juce::ScopedLock sl (timelineLock);

    juce::Array<int> usage;
    usage.insertMultiple (0, 0, numLoopLanes);

    for (int b = 0; b < barClips.size() && storedBar (b) != nullptr; ++b)
    {
        for (int lane = 0; lane < numLoopLanes; ++lane)
        {
            const auto value = cell (b, lane);

            if (value == stopMark)
                usage.set (lane, 0);
            else if (value > 0)
                usage.set (lane, 1);
        }
    }

    return usage;
}

int TimelineModel::getNumBars() const
{
    const juce::ScopedLock sl (timelineLock);
    return barClips.size();
}

const juce::var& TimelineModel::getBox (int slotId) const
{
    static const juce::var noBox;

    // 4609 and above are no arrangement ids (4609 is the preview slot): no box.
    if (slotId < 1 || slotId > BoxAddress::maxCopySlotId)
        return noBox;

    return BoxAddress::findBox (projectData, slotId);
}

//==============================================================================
juce::var TimelineModel::makeClipboardRecord (const TimelineClip& entry, int firstStartBar, int firstLane)
{
    const auto boxId = BoxAddress::sourceBoxId (entry.slotId);

    if ((entry.kind != TimelineClip::kindLoop && entry.kind != TimelineClip::kindSample) || boxId < 1)
        return {};

    auto record = makeObject();
    auto* object = record.getDynamicObject();
    object->setProperty (projectIdentifiers::type, entry.kind);
    object->setProperty (projectIdentifiers::id, boxId);
    object->setProperty (projectIdentifiers::offsetTime, addBars (entry.startBar, -(juce::int64) firstStartBar));
    object->setProperty (projectIdentifiers::offsetCol, entry.lane - firstLane);

    if (entry.kind == TimelineClip::kindLoop)
    {
        object->setProperty (projectIdentifiers::length, juce::jmax (1, addBars (entry.endBar, 1 - (juce::int64) entry.startBar)));
        object->setProperty (projectIdentifiers::group, entry.group);
    }
    else
    {
        object->setProperty (projectIdentifiers::vel, entry.velocity);
        object->setProperty (projectIdentifiers::shift, (double) entry.shift);
    }

    return record;
}

bool TimelineModel::pasteClipboardRecord (const juce::var& record, int targetBar, int targetLane)
{
    constexpr auto intMin = std::numeric_limits<int>::min();
    constexpr auto intMax = std::numeric_limits<int>::max();

    const auto type = VarReader::readInt (record, projectIdentifiers::type, 0, clipboardSample, clipboardLoop);
    const auto boxId = BoxAddress::sourceBoxId (VarReader::readInt (record, projectIdentifiers::id, 0, 1, intMax));

    if (type == 0 || boxId < 1)
        return false;

    const auto bar = addBars (targetBar, VarReader::readInt (record, projectIdentifiers::offsetTime, 0, intMin, intMax));
    const auto lane = addBars (targetLane, VarReader::readInt (record, projectIdentifiers::offsetCol, 0, intMin, intMax));

    const juce::ScopedLock sl (timelineLock);

    if (type == clipboardLoop)
        return setLoopCell (bar, lane, boxId, VarReader::readInt (record, projectIdentifiers::length, 1, 1, intMax));

    if (! isSampleLane (lane))
        return false;

    const auto velocity = VarReader::readInt (record, projectIdentifiers::vel, 0, 1, 127);
    const auto shift = VarReader::readNumber (record, projectIdentifiers::shift).value_or (0.0);

    return setTimelineItem (bar, lane, boxId, velocity, shift >= 0.0 && shift < 1.0 ? (float) shift : 0.0f);
}

//==============================================================================
TimelineBar TimelineModel::makeEmptyBar (int bar)
{
    TimelineBar entries;
    entries.ensureStorageAllocated (numLanes);

    for (int lane = 0; lane < numLanes; ++lane)
        entries.add (TimelineClip (bar, lane));

    return entries;
}

TimelineBars TimelineModel::makeEmptyTimeline (int numBars)
{
    TimelineBars bars;
    bars.ensureStorageAllocated (juce::jmax (0, numBars));

    for (int b = 0; b < numBars; ++b)
        bars.add (makeEmptyBar (b));

    return bars;
}

TimelineClip TimelineModel::copyLaneState (const TimelineClip& entry)
{
    auto copy = entry;
    const TimelineClip defaults;
    copy.sampleLength = defaults.sampleLength;
    copy.sampleBars = defaults.sampleBars;
    copy.off = defaults.off;
    return copy;
}

void TimelineModel::resetLaneClips()
{
    laneClips.clearQuick();

    for (int lane = 0; lane < numLoopLanes; ++lane)
        laneClips.add (TimelineClip (0, lane));
}
