#pragma once

#include "engine/players/BeatPlayerProcessor.h"
#include "engine/players/BeatPreviewPlayer.h"
#include "engine/players/BoxRecordTable.h"
#include "engine/players/ControllerPanelProcessor.h"
#include "engine/players/DefaultKitSynth.h"
#include "engine/players/LoopPlayerProcessor.h"
#include "engine/players/MidiMapping.h"
#include "engine/players/SamplePlayerProcessor.h"
#include "model/Context.h"
#include "model/PlayerEvent.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

namespace testSupport
{
/** Writes the settings the processor mirrors for the audio thread (panel,
    volume, tempo, time signature, latency compensation, strict mode, page,
    controller blocking, timeline flags and bars) into the settings tree and
    their atomic mirrors, with the values the processor's defaults give them
    at construction: Launchpad panel, volume 100 %, 100 bpm in 4/4, latency
    compensation on, everything else off or 0. Message thread.
*/
void applyProcessorMirrorDefaults (Context& context);

/** Sets the tempo in the settings tree (the loop player reads it there) and in its mirror. */
void setTempo (Context& context, double bpm);

/** Keeps every player event, in the order listeners see them. Guarded:
    tests emit from a callback thread and the test thread at once. Call
    reserve() before a real-time check, so that recording allocates nothing.
*/
class PlayerEventRecorder
{
public:
    /** Subscribes now, or at start(). Subscribed after the players, it hears
        their answers before the event that caused them.
    */
    explicit PlayerEventRecorder (bool startNow = true);
    ~PlayerEventRecorder();

    void start();

    void reserve (size_t numEvents);
    void clear();
    size_t size() const;
    PlayerEvent operator[] (size_t index) const;

    /** A copy of what was recorded so far. */
    std::vector<PlayerEvent> all() const;

    /** How many events of this type were recorded. */
    int count (int type) const;

private:
    mutable std::mutex lock;
    std::vector<PlayerEvent> recorded;
    int subscription = -1;

    JUCE_DECLARE_NON_COPYABLE (PlayerEventRecorder)
};

//==============================================================================
// The player sets a rig can hold. Members are declared in the processor's
// order, so they subscribe to the buses in its order; only what a test needs
// is built, since every player answers the bus events a test checks.

/** The sample player alone: the mix. */
struct SamplePlayers
{
    explicit SamplePlayers (Context& context) : samples (context) {}

    void prepare (double rate, int blockSize, int numOutputChannels) { samples.prepare (rate, blockSize, numOutputChannels); }
    void readBoxesFrom (BoxRecordTable&) {}
    void ownOnThisThread() { samples.claimOwnership(); }

    SamplePlayerProcessor samples;
};

/** The mix and the loop player, which is the clock. */
struct LoopPlayers
{
    explicit LoopPlayers (Context& context) : samples (context), loops (context, samples) {}

    void prepare (double rate, int blockSize, int numOutputChannels);
    void readBoxesFrom (BoxRecordTable& table) { loops.setBoxRecords (&table); }
    void ownOnThisThread() { samples.claimOwnership(); }

    SamplePlayerProcessor samples;
    LoopPlayerProcessor loops;
};

/** The beat player with its kit, the mix and its clock. */
struct BeatPlayers
{
    explicit BeatPlayers (Context& context) : samples (context), beats (context, kit, samples), loops (context, samples) {}

    void prepare (double rate, int blockSize, int numOutputChannels);
    void readBoxesFrom (BoxRecordTable& table);
    void ownOnThisThread() { samples.claimOwnership(); }

    DefaultKitSynth kit;
    SamplePlayerProcessor samples;
    BeatPlayerProcessor beats;
    LoopPlayerProcessor loops;
};

/** What the controller panel drives, with the key maps. The controller gives
    the loop and beat players its own box table, as in the processor.
*/
struct ControllerPlayers
{
    explicit ControllerPlayers (Context& context);

    void prepare (double rate, int blockSize, int numOutputChannels);
    void readBoxesFrom (BoxRecordTable&) {}
    void ownOnThisThread() { samples.claimOwnership(); }

    MidiMapping keyMaps;
    DefaultKitSynth kit;
    SamplePlayerProcessor samples;
    BeatPlayerProcessor beats;
    LoopPlayerProcessor loops;
    ControllerPanelProcessor controller;
};

/** The beat preview and its kit. */
struct PreviewPlayers
{
    explicit PreviewPlayers (Context&) : preview (kit) {}

    void prepare (double rate, int blockSize, int numOutputChannels);
    void readBoxesFrom (BoxRecordTable&) {}
    void ownOnThisThread() {}

    DefaultKitSynth kit;
    BeatPreviewPlayer preview;
};

/** Makes a project of these boxes (by id 1-512, JSON texts; {"type": 0}
    everywhere else) the project data and publishes it to the table.
*/
void setProjectBoxes (Context& context, BoxRecordTable& table, const std::vector<std::pair<int, const char*>>& boxes);

/** The compiled record of box id 1-512 in the table. */
BoxRecord readBoxRecord (BoxRecordTable& table, int id);

//==============================================================================
/** The device a rig is prepared for and the tempo it starts at. */
struct EngineSetup
{
    double rate = 48000.0;
    int blockSize = 480;
    int numOutputChannels = 2;  ///< of the sample player and the mix buffer; the processor has 32
    double tempo = 120.0;       ///< the tests' tempo (the processor starts at 100)
    bool prepared = true;       ///< prepare the players and make the test thread their owner
};

/** What every rig holds besides its players: the Context at the processor's
    mirror defaults with the setup's tempo, the box table the players read
    (unless a controller brings its own), the mix buffer and the block's MIDI.
*/
class EngineRigBase
{
public:
    Context context;
    BoxRecordTable records;
    juce::AudioBuffer<float> block;   ///< the mix buffer, sized by prepare()
    juce::MidiBuffer midi;            ///< the block's MIDI (runBlock() hands it to the loop player)

protected:
    explicit EngineRigBase (const EngineSetup& setup);
    ~EngineRigBase() = default;

    JUCE_DECLARE_NON_COPYABLE (EngineRigBase)
};

/** A headless engine: the players of one set on a Context of their own,
    prepared as prepareToPlay does them, with a recorder of player events
    subscribed after them. The test thread plays the audio thread.

    @code
    testSupport::EngineRig<testSupport::LoopPlayers> rig ({ 44100.0, 512 });
    rig.setBoxes ({ { 1, R"({"type": 6, "id": 1, "group": 1, "bpm": 120, "length": 1})" } });
    rig.loops.toggleLoop (rig.box (1), -1, -1, 0.0);
    rig.runBlock();
    @endcode
*/
template <typename Players>
class EngineRig : public EngineRigBase, public Players
{
public:
    explicit EngineRig (const EngineSetup& setup = {})
        : EngineRigBase (setup), Players (context)
    {
        Players::readBoxesFrom (records);

        if (setup.prepared)
        {
            prepare (setup.rate, setup.blockSize, setup.numOutputChannels);
            Players::ownOnThisThread();
        }

        events.start();
    }

    /** Prepares the players as prepareToPlay does and sizes the mix buffer. */
    void prepare (double rate, int blockSize, int numOutputChannels)
    {
        Players::prepare (rate, blockSize, numOutputChannels);
        block.setSize (numOutputChannels, blockSize);
    }

    /** The players' box table: the controller's, or `records`. */
    BoxRecordTable& boxTable()
    {
        if constexpr (std::is_same_v<Players, ControllerPlayers>)
            return this->controller.boxRecords;
        else
            return records;
    }

    /** Makes a project of these boxes (by id 1-512, JSON texts; {"type": 0}
        everywhere else) the project data and publishes it to the box table.
    */
    void setBoxes (const std::vector<std::pair<int, const char*>>& boxes)
    {
        setProjectBoxes (context, boxTable(), boxes);
    }

    /** The compiled record of box id 1-512. */
    BoxRecord box (int id)
    {
        return readBoxRecord (boxTable(), id);
    }

    /** One audio callback of the mix and the clock. Returns the mix buffer. */
    const juce::AudioBuffer<float>& runBlock (juce::AudioPlayHead* playHead = nullptr)
    {
        block.clear();
        this->samples.render (block);
        this->loops.process (block, midi, playHead);
        return block;
    }

    /** The player events since construction, subscribed once the players are built and prepared. */
    PlayerEventRecorder events { false };
};

using SamplePlayerRig = EngineRig<SamplePlayers>;
using LoopPlayerRig = EngineRig<LoopPlayers>;
using BeatPlayerRig = EngineRig<BeatPlayers>;
using ControllerRig = EngineRig<ControllerPlayers>;
using BeatPreviewRig = EngineRig<PreviewPlayers>;
} // namespace testSupport
