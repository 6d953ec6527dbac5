#include "ControllerPanelProcessor.h"

#include "../../model/Identifiers.h"
#include "../../model/VarReader.h"
#include "../../model/WorkingStateKeys.h"

#include <cmath>
#include <limits>

namespace ids = projectIdentifiers;

namespace
{
constexpr int staticChannel = 1;
constexpr int flashingChannel = 2;
constexpr int pulsingChannel = 3;

constexpr int noteOffNibble = 0x80;
constexpr int noteOnNibble = 0x90;
constexpr int controllerNibble = 0xb0;

// Room for the notes of a burst of previews, so appending rarely allocates.
constexpr size_t initialNoteCapacity = 256;

bool isControllerInput (const juce::uint8* data, int numBytes) noexcept
{
    if (numBytes < 1)
        return false;

    const auto nibble = data[0] & 0xf0;
    return nibble == noteOffNibble || nibble == noteOnNibble || nibble == controllerNibble;
}
} // namespace

ControllerPanelProcessor::ControllerPanelProcessor (Context& contextToUse, BeatPlayerProcessor& beats,
                                                    LoopPlayerProcessor& loops)
    : inputMap (contextToUse),
      launchpadOut (contextToUse),
      context (contextToUse),
      beatPlayer (beats),
      loopPlayer (loops)
{
    noteMessages.reserve (initialNoteCapacity);

    for (auto& page : stopPadsByPage)
        for (auto& flag : page)
            flag.store (false);

    readMirrors();
    context.settings.addListener (this);
}

ControllerPanelProcessor::~ControllerPanelProcessor()
{
    context.settings.removeListener (this);
}

//==============================================================================
void ControllerPanelProcessor::processMidiBlock (juce::MidiBuffer& midi)
{
    const bool blocked = context.blockControllerInput.load (std::memory_order_relaxed);

    decodeAndEmit (midi, blocked);

    // Incoming MIDI never reaches the output in this panel.
    midi.clear();
    launchpadOut.drainInto (midi);

    {
        // The note list is filled from the message thread; never wait for it here.
        const juce::ScopedTryLock stl (noteLock);

        if (stl.isLocked())
        {
            for (const auto& message : noteMessages)
                midi.addEvent (message, 0);

            noteMessages.clear();
        }
    }

    ++blockCounter;

    if (blockCounter % getLedRefreshPeriod() == 0)
        refreshAnimatedPads();
}

void ControllerPanelProcessor::decodeAndEmit (const juce::MidiBuffer& midi, bool blocked)
{
    const auto deviceType = getLaunchpadType();

    // Launchpad programmer-mode decoding (types 2 and 3) joins here with the
    // Launchpad input; until then only a MIDI keyboard is understood.
    if (deviceType != keyboardDevice)
        return;

    for (const auto metadata : midi)
    {
        if (! isControllerInput (metadata.data, metadata.numBytes))
            continue;

        const auto event = inputMap.decodeKeyboardMessage (metadata.getMessage(), metadata.samplePosition);

        // The decoding itself has already switched a keyboard part, blocked or not.
        if (event.type != LaunchpadEvent::ignored && ! blocked)
            context.launchpadEvents.emit (event);
    }
}

//==============================================================================
void ControllerPanelProcessor::refreshAnimatedPads()
{
    auto& pageModel = context.pageModel;
    const auto page = getCurrentPage();

    pageModel.clearFlags();

    if (beatPlayer.isRunning)
    {
        for (const auto& slot : beatPlayer.beatSlots)
        {
            if (slot.boxPage != page)
                continue;

            if (slot.isActive)
                pageModel.setPulsing (slot.padIndex, true);
            else if (slot.isLoaded && slot.startPos > beatPlayer.position)
                pageModel.setFlashing (slot.padIndex, true);
        }
    }

    const auto showsLoop = [page] (const LoopPlayerProcessor::GroupSlot& slot)
    {
        return slot.page == page && slot.state != LoopPlayerProcessor::stateIdle
               && slot.state != LoopPlayerProcessor::stateStop;
    };

    for (int group = 0; group < LoopPlayerProcessor::numGroups; ++group)
    {
        if (showsLoop (loopPlayer.active[(size_t) group]))
            pageModel.setPulsing (loopPlayer.active[(size_t) group].index, true);

        if (showsLoop (loopPlayer.pending[(size_t) group]))
            pageModel.setFlashing (loopPlayer.pending[(size_t) group].index, true);
    }

    for (int pad = 0; pad < numPads; ++pad)
        if (isStopPadFlashing (page, pad))
            pageModel.setFlashing (pad, true);

    std::array<int, numPads> pads {};

    moveFlashingToDevice (pads, pageModel.getFlashingPads (pads));

    // After the step above every flashing pad of the model flashes on the
    // device, so equal counts mean equal sets and nothing needs to stop.
    if (pageModel.getFlashingPads (pads) != launchpadOut.countFlashing())
        settleFormerFlashing();

    movePulsingToDevice (pads, pageModel.getPulsingPads (pads));

    if (pageModel.getPulsingPads (pads) != launchpadOut.countPulsing())
        settleFormerPulsing();
}

void ControllerPanelProcessor::moveFlashingToDevice (const std::array<int, numPads>& pads, int count)
{
    for (int i = 0; i < count; ++i)
        if (! launchpadOut.isFlashing (pads[(size_t) i]))
            showFlashing (pads[(size_t) i]);
}

void ControllerPanelProcessor::movePulsingToDevice (const std::array<int, numPads>& pads, int count)
{
    for (int i = 0; i < count; ++i)
        if (! launchpadOut.isPulsing (pads[(size_t) i]))
            showPulsing (pads[(size_t) i]);
}

void ControllerPanelProcessor::settleFormerFlashing()
{
    const auto& pageModel = context.pageModel;

    // Collected first: the moves below change the device flags.
    std::array<bool, numPads> wasFlashing {};

    for (int pad = 0; pad < numPads; ++pad)
        wasFlashing[(size_t) pad] = launchpadOut.isFlashing (pad);

    for (int pad = 0; pad < numPads; ++pad)
    {
        if (! wasFlashing[(size_t) pad] || pageModel.isFlashing (pad))
            continue;

        if (pageModel.isPulsing (pad))
            showPulsing (pad);
        else
            showStatic (pad);
    }
}

void ControllerPanelProcessor::settleFormerPulsing()
{
    const auto& pageModel = context.pageModel;

    std::array<bool, numPads> wasPulsing {};

    for (int pad = 0; pad < numPads; ++pad)
        wasPulsing[(size_t) pad] = launchpadOut.isPulsing (pad);

    for (int pad = 0; pad < numPads; ++pad)
    {
        if (! wasPulsing[(size_t) pad] || pageModel.isPulsing (pad))
            continue;

        if (pageModel.isFlashing (pad))
            showFlashing (pad);
        else
            showStatic (pad);
    }
}

void ControllerPanelProcessor::showFlashing (int pad)
{
    launchpadOut.clearStatic (pad);
    launchpadOut.stopPulsing (pad);

    if (! launchpadOut.isFlashing (pad))
    {
        launchpadOut.setFlashing (pad, true);
        launchpadOut.setPadColour (flashingChannel, pad, launchpadOut.getPadColour (pad));
    }
}

void ControllerPanelProcessor::showPulsing (int pad)
{
    launchpadOut.clearStatic (pad);
    launchpadOut.stopFlashing (pad);

    if (! launchpadOut.isPulsing (pad))
    {
        launchpadOut.setPulsing (pad, true);
        launchpadOut.setPadColour (pulsingChannel, pad, launchpadOut.getPadColour (pad));
    }
}

void ControllerPanelProcessor::showStatic (int pad)
{
    launchpadOut.stopFlashing (pad);
    launchpadOut.stopPulsing (pad);

    if (! launchpadOut.isLit (pad))
    {
        launchpadOut.setLit (pad, true);
        launchpadOut.setPadColour (staticChannel, pad, launchpadOut.getPadColour (pad));
    }
}

//==============================================================================
int ControllerPanelProcessor::refreshIntervalFor (double sampleRate, int blockSize) noexcept
{
    if (! (sampleRate > 0.0) || blockSize <= 0)
        return initialLedRefreshPeriod;

    // A block longer than 100 ms rounds to 0: refresh every block instead.
    const auto blocks = std::round (ledRefreshSeconds / ((double) blockSize / sampleRate));
    return juce::jmax (1, (int) juce::jmin (blocks, (double) std::numeric_limits<int>::max()));
}

void ControllerPanelProcessor::prepare (double sampleRate, int blockSize) noexcept
{
    if (sampleRate > 0.0 && blockSize > 0)
        ledRefreshPeriod.store (refreshIntervalFor (sampleRate, blockSize), std::memory_order_relaxed);
}

//==============================================================================
void ControllerPanelProcessor::addNoteMessage (const juce::MidiMessage& message)
{
    const juce::ScopedLock sl (noteLock);
    noteMessages.push_back (message);
}

int ControllerPanelProcessor::getNumQueuedNotes() const
{
    const juce::ScopedLock sl (noteLock);
    return static_cast<int> (noteMessages.size());
}

void ControllerPanelProcessor::setCurrentPage (int page) noexcept
{
    if (page >= 0 && page < numPages)
        currentPage.store (page, std::memory_order_relaxed);
}

bool ControllerPanelProcessor::isStopPadFlashing (int page, int pad) const noexcept
{
    if (page < 0 || page >= numPages || pad < 0 || pad >= numPads)
        return false;

    return stopPadsByPage[(size_t) page][(size_t) pad].load (std::memory_order_relaxed);
}

void ControllerPanelProcessor::setStopPadFlashing (int page, int pad, bool shouldFlash) noexcept
{
    if (page >= 0 && page < numPages && pad >= 0 && pad < numPads)
        stopPadsByPage[(size_t) page][(size_t) pad].store (shouldFlash, std::memory_order_relaxed);
}

//==============================================================================
void ControllerPanelProcessor::readLaunchpadType()
{
    // Absent or unreadable means no controller: every message is dropped.
    launchpadType.store (VarReader::readInt (context.settings, ids::launchpadType, 0,
                                             std::numeric_limits<int>::min(), std::numeric_limits<int>::max()),
                         std::memory_order_relaxed);
}

void ControllerPanelProcessor::readMirrors()
{
    readLaunchpadType();
    inputMap.setKeyboardPart (WorkingStateKeys::readKbdPartNo (context.settings));
}

void ControllerPanelProcessor::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree != context.settings)
        return;

    if (property == ids::launchpadType)
        readLaunchpadType();
    else if (property == ids::kbdPartNo)
        inputMap.setKeyboardPart (WorkingStateKeys::readKbdPartNo (context.settings));
}

void ControllerPanelProcessor::valueTreeRedirected (juce::ValueTree&)
{
    readMirrors();
}
