/*
 * Carries notes from the note bus to the audio block through one juce::MidiBuffer that is touched
 * only under pendingLock. The listener subscribed in the constructor turns each accepted event
 * into three MIDI bytes and appends them; the audio side swaps the whole buffer out. The listener
 * captures this, so the destructor has to unsubscribe it before the members go.
 */
#include "engine/players/InstrumentPanelProcessor.h"

#include "model/NoteEventBus.h"
#include "model/WorkingStateKeys.h"

InstrumentPanelProcessor::InstrumentPanelProcessor (Context& contextToUse)
    : context (contextToUse)
{
    noteSubscriptionId = NoteEventBus::subscribe ([this] (int sampleOffset, bool noteOn, int note, int velocity, int group)
                                                  { handleNoteEvent (sampleOffset, noteOn, note, velocity, group); });
}

InstrumentPanelProcessor::~InstrumentPanelProcessor()
{
    if (noteSubscriptionId != -1)
        NoteEventBus::unsubscribe (noteSubscriptionId);
}

void InstrumentPanelProcessor::handleNoteEvent (int sampleOffset, bool noteOn, int note, int velocity, int group)
{
    const auto message = WorkingStateKeys::instrumentPanelMessage (context.settings, group, noteOn, note, velocity);

    if (! message.has_value())
        return;

    const juce::uint8 bytes[] = { message->status, message->note, message->velocity };

    // Taken only once the message is built, so the audio thread finds the queue busy for as short
    // a time as possible.
    const juce::ScopedLock sl (pendingLock);
    pendingMidi.addEvent (bytes, (int) sizeof (bytes), juce::jmax (0, sampleOffset));
}

void InstrumentPanelProcessor::takePendingMidi (juce::MidiBuffer& midi) noexcept
{
    const juce::ScopedTryLock stl (pendingLock);

    if (stl.isLocked())
    {
        // The swap hands the block's storage back to the queue: nothing is allocated here.
        midi.swapWith (pendingMidi);
        // After the swap the queue holds the block's input, which would otherwise go out with the
        // next block.
        pendingMidi.clear();
    }
    else
    {
        // A note is being added right now; everything queued goes out with the next block.
        midi.clear();
    }
}

int InstrumentPanelProcessor::getNumPendingEvents() const
{
    const juce::ScopedLock sl (pendingLock);
    return pendingMidi.getNumEvents();
}
