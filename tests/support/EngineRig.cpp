/*
 * Sets up the state an engine test starts from and records what the players emit. The rig's base
 * constructor fills the Context with defaults, then lays the setup's tempo over them and sizes the
 * buffers. Each player set prepares its members in a fixed order, and box data reaches the players
 * through a published table. The recorder gathers events from the static bus under a mutex, and
 * its readers get copies rather than references.
 */
#include "support/EngineRig.h"

#include "support/ProjectPages.h"

#include "model/Identifiers.h"
#include "model/PlayerEventBus.h"
#include "model/ProjectSettingsKeys.h"
#include "model/WorkingStateKeys.h"

namespace testSupport
{
namespace
{
namespace ids = projectIdentifiers;

/** What the processor's defaults write for a key: a working-state key's fixed
    value, else the project key's default.
*/
juce::var processorDefault (const juce::Identifier& key)
{
    // Being listed is not enough: a working-state key whose origin is not fixed falls through to
    // the project default.
    for (const auto& entry : WorkingStateKeys::workingStateKeys())
        if (entry.key == key && entry.origin == WorkingStateKeys::Origin::fixed)
            return entry.value;

    return ProjectSettingsKeys::defaultValue (key);
}
} // namespace

void applyProcessorMirrorDefaults (Context& context)
{
    // Writes the tree and hands back the same value, so tree and mirror cannot start apart. The
    // null undo manager keeps these writes out of any undo history.
    const auto set = [&context] (const juce::Identifier& key)
    {
        const auto value = processorDefault (key);
        context.settings.setProperty (key, value, nullptr);
        return value;
    };

    context.panelType = (int) set (ids::panelType);
    context.sampleOverallVol = (float) (double) set (ids::sampleOverallVol);
    context.blockControllerInput = (bool) set (ids::blockControllerInput);
    context.timeSigNumerator = (int) set (ids::timeSigNumerator);
    context.timeSigDenominator = (int) set (ids::timeSigDenominator);
    context.bpm = (double) set (ids::bpm);
    context.latencyCom = (bool) set (ids::latencyCom);
    context.strictMode = (bool) set (ids::strictMode);
    context.pageNo = (int) set (ids::pageNo);
    context.timelineEndActive = (bool) set (ids::timelineEndActive);
    context.timelineEnd = (int) set (ids::timelineEnd);
    context.timelineLoop = (bool) set (ids::timelineLoop);
    context.timelineActive = (bool) set (ids::timelineActive);
    context.timelineStartActive = (bool) set (ids::timelineStartActive);
    context.timelineStart = (int) set (ids::timelineStart);
    context.timelineTempStartActive = (bool) set (ids::timelineTempStartActive);
    context.timelineTempStart = (double) set (ids::timelineTempStart);
}

void setTempo (Context& context, double bpm)
{
    context.bpm = bpm;
    context.settings.setProperty (ids::bpm, bpm, nullptr);
}

//==============================================================================
PlayerEventRecorder::PlayerEventRecorder (bool startNow)
{
    if (startNow)
        start();
}

PlayerEventRecorder::~PlayerEventRecorder()
{
    // -1 means not subscribed. The bus handler captures this, so it has to be gone before the
    // members are.
    if (subscription >= 0)
        PlayerEventBus::unsubscribe (subscription);
}

void PlayerEventRecorder::start()
{
    // A second subscription would record every event twice and lose the first id, which the
    // destructor needs.
    if (subscription >= 0)
        return;

    subscription = PlayerEventBus::subscribe ([this] (PlayerEvent& e)
    {
        const std::lock_guard<std::mutex> guard (lock);
        recorded.push_back (e);
    });
}

void PlayerEventRecorder::reserve (size_t numEvents)
{
    const std::lock_guard<std::mutex> guard (lock);
    recorded.reserve (numEvents);
}

void PlayerEventRecorder::clear()
{
    const std::lock_guard<std::mutex> guard (lock);
    // Clearing a vector keeps its capacity, so an earlier reserve() still covers the next
    // recording.
    recorded.clear();
}

size_t PlayerEventRecorder::size() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return recorded.size();
}

PlayerEvent PlayerEventRecorder::operator[] (size_t index) const
{
    const std::lock_guard<std::mutex> guard (lock);
    // Returns a copy, so the caller holds no reference that a later push_back could invalidate; an
    // index past the end throws std::out_of_range.
    return recorded.at (index);
}

std::vector<PlayerEvent> PlayerEventRecorder::all() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return recorded;
}

int PlayerEventRecorder::count (int type) const
{
    int n = 0;

    // Counts over a snapshot. all() takes the lock itself, and the mutex is not recursive, so this
    // method must not hold it here.
    for (const auto& e : all())
        n += e.type == type ? 1 : 0;

    return n;
}

//==============================================================================
// prepareToPlay's order: sample, loop, beat player, preview, kit, controller.
// Unlike the processor, the rigs then wait for the kit's sounds: their tests
// listen to the kit from the first block on.

void LoopPlayers::prepare (double rate, int blockSize, int numOutputChannels)
{
    samples.prepare (rate, blockSize, numOutputChannels);
    loops.prepare (rate, blockSize);
}

void BeatPlayers::prepare (double rate, int blockSize, int numOutputChannels)
{
    samples.prepare (rate, blockSize, numOutputChannels);
    loops.prepare (rate, blockSize);
    beats.prepare (rate, blockSize);
    kit.prepare (rate, blockSize);
    kit.finishLoading();
}

void BeatPlayers::readBoxesFrom (BoxRecordTable& table)
{
    // Both players get the table's address, so it has to outlive them; a rig keeps it in
    // EngineRigBase, which is built before the players and destroyed after them.
    loops.setBoxRecords (&table);
    beats.setBoxRecords (&table);
}

// Members are built in the order the struct declares them, so kit, though not listed here, exists
// before beats takes it.
ControllerPlayers::ControllerPlayers (Context& context)
    : keyMaps (context),
      samples (context),
      beats (context, kit, samples),
      loops (context, samples),
      controller (context, keyMaps, beats, samples, loops)
{
}

void ControllerPlayers::prepare (double rate, int blockSize, int numOutputChannels)
{
    samples.prepare (rate, blockSize, numOutputChannels);
    loops.prepare (rate, blockSize);
    beats.prepare (rate, blockSize);
    kit.prepare (rate, blockSize);
    kit.finishLoading();
    controller.prepare (rate, blockSize);
}

void PreviewPlayers::prepare (double rate, int blockSize, int)
{
    preview.prepare (rate, blockSize);
    kit.prepare (rate, blockSize);
    kit.finishLoading();
}

//==============================================================================
void setProjectBoxes (Context& context, BoxRecordTable& table, const std::vector<std::pair<int, const char*>>& boxes)
{
    // The project data must be replaced first, since publish() works from context.projectData.
    context.replaceProjectData (makePagesProject (boxes));
    table.publish (context.projectData);
}

BoxRecord readBoxRecord (BoxRecordTable& table, int id)
{
    const BoxRecordTable::ScopedRead read (table);
    // Ids count from 1 and run through 64 boxes a page: 1 gives page 0, box 0; 64 gives page 0,
    // box 63; 65 gives page 1, box 0. The result is built before the scoped read ends.
    return read.box ((id - 1) / 64, (id - 1) % 64);
}

//==============================================================================
EngineRigBase::EngineRigBase (const EngineSetup& setup)
{
    // The defaults write bpm too, so they must come before setTempo() or the setup's tempo would
    // be lost.
    applyProcessorMirrorDefaults (context);
    setTempo (context, setup.tempo);
    // Sized here as well as in prepare(), so a rig left unprepared still has a usable buffer.
    block.setSize (setup.numOutputChannels, setup.blockSize);
    midi.ensureSize (8192);
}
} // namespace testSupport
