#pragma once

#include "model/Context.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** The instrument panel ("panelType" 2): turns note events of the note bus
    into MIDI notes on "channelNo" for the panel's group ("groupNo"), queued
    for the next audio block.

    The note listener runs on whichever thread emits and waits for the queue's
    lock; the audio thread only tries it, so a note added while the block takes
    the queue waits for the next block: none is lost or sent twice.
*/
class InstrumentPanelProcessor
{
public:
    /** Keeps the context and subscribes the note listener. Message thread. */
    explicit InstrumentPanelProcessor (Context& context);

    /** Unsubscribes (no listener call runs after this returns). */
    ~InstrumentPanelProcessor();

    /** The note listener: while "panelType" is 2 and the event's group is the
        panel's (or either is 0), queues a note-on or note-off on "channelNo"
        at sampleOffset (negative counts as 0). Notes outside 0-127 are
        ignored. Any thread but the audio thread (reads the settings tree).
    */
    void handleNoteEvent (int sampleOffset, bool noteOn, int note, int velocity, int group);

    /** Makes midi the block's output: the notes queued since the last taken
        block, the input dropped. When the queue is busy midi is only cleared
        and the notes go out with a later block. Audio thread; never waits, no
        allocation.
    */
    void takePendingMidi (juce::MidiBuffer& midi) noexcept;

    /** Notes waiting for a block. Takes the lock; not for the audio thread. */
    int getNumPendingEvents() const;

private:
    Context& context;
    juce::CriticalSection pendingLock;
    juce::MidiBuffer pendingMidi;
    int noteSubscriptionId = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InstrumentPanelProcessor)
};
