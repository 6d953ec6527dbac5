#pragma once

#include "support/ComponentDriver.h"
#include "support/ProjectPages.h"
#include "support/SampleSlots.h"

#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/LaunchpadEvent.h"
#include "model/PlayerEvent.h"
#include "model/PlayerEventBus.h"
#include "processor/TsAudioProcessor.h"
#include "ui/timeline/TimelineDnD.h"
#include "zetgui/components/Scrollbar.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace timelineLanesRig
{
namespace ids = projectIdentifiers;

/** The boxes most tests use: loops 1 (group 1), 2 (group 2, 2 bars), 3 (group
    3, icon 18), 4 (group 1, a one-shot of 2 bars), 9 (group 2), sample 10
    and 11, and box 512 (a loop of group 8).
*/
inline std::vector<std::pair<int, const char*>> defaultBoxes()
{
    return {
        { 1, R"({"id": 1, "type": 6, "group": 1, "length": 1, "name": "Drums", "color": 5})" },
        { 2, R"({"id": 2, "type": 6, "group": 2, "length": 2, "name": "Bass line", "color": 9})" },
        { 3, R"({"id": 3, "type": 6, "group": 3, "length": 1, "name": "Keys", "icon": 18, "color": 20})" },
        { 4, R"({"id": 4, "type": 6, "group": 1, "length": 2, "loop": false, "name": "Hit", "color": 30})" },
        { 9, R"({"id": 9, "type": 6, "group": 2, "length": 1, "name": "Pad"})" },
        { 10, R"({"id": 10, "type": 5, "name": "Clap", "color": 12})" },
        { 11, R"({"id": 11, "type": 5, "name": "Snare", "icon": 17})" },
        { 512, R"({"id": 512, "type": 6, "group": 8, "length": 1, "name": "Last"})" },
    };
}

/** Boxes with tempos: 5 at 120, 6 at 125, 7 without audio (no slot), 8 a
    sample at 125, 512 a loop of group 8 at 125.
*/
inline std::vector<std::pair<int, const char*>> tempoBoxes()
{
    return {
        { 5, R"({"id": 5, "type": 6, "group": 1, "length": 1, "name": "A", "bpm": 120})" },
        { 6, R"({"id": 6, "type": 6, "group": 2, "length": 1, "name": "B", "bpm": 125})" },
        { 8, R"({"id": 8, "type": 5, "name": "S", "bpm": 125})" },
        { 512, R"({"id": 512, "type": 6, "group": 8, "length": 1, "name": "C", "bpm": 125})" },
    };
}

/** numBars empty bars: eight 0 loop cells and four empty sample items each. */
inline juce::var emptyBars (int numBars)
{
    juce::Array<juce::var> bars;

    for (int b = 0; b < numBars; ++b)
    {
        juce::Array<juce::var> loops, samples;

        for (int lane = 0; lane < 8; ++lane)
            loops.add (0);

        for (int i = 0; i < 4; ++i)
            samples.add (juce::var (new juce::DynamicObject()));

        auto* bar = new juce::DynamicObject();
        bar->setProperty (ids::l, loops);
        bar->setProperty (ids::s, samples);
        bars.add (juce::var (bar));
    }

    return bars;
}

/** A real processor with a project of numBars empty bars and the given boxes
    (every box with audio in its slot), and the lanes with the geometry the
    arranger panel gives them. Clips are written through the TimelineModel.
*/
struct Rig
{
    explicit Rig (int numBars, const std::vector<std::pair<int, const char*>>& boxes = defaultBoxes())
    {
        auto project = testSupport::makePagesProject (boxes);
        project.getDynamicObject()->setProperty (ids::timeline, emptyBars (numBars));
        context().replaceProjectData (project);
        settings().setProperty (ids::bpm, 120, nullptr);
        settings().setProperty (ids::timelineActive, true, nullptr);
        settings().setProperty (ids::pageNo, 0, nullptr);

        for (const auto& box : boxes)
            testSupport::addSampleSlot (context(), box.first, 4800, 48000.0, [] (int) { return 0.0f; });

        context().rebuildTimeline();

        lanes = std::make_unique<TimelineDnD> (processor);
        lanes->setSize (455, 531);
        // As the arranger panel resets them, with the play line at bar 0; the
        // tests drive the timer themselves.
        lanes->resetForProject (0.0, numBars, true);
        lanes->stopTimer();
    }

    ~Rig()
    {
        lanes.reset();
        processor.releaseResources();
    }

    Context& context() { return processor.getContext(); }
    juce::ValueTree& settings() { return processor.getContext().settings; }
    TimelineModel& model() { return processor.getContext().timeline; }

    /** Starts the own transport from bar (the cue point) and lets the lanes' timer follow it: they roll. */
    void startOwnTransport (double bar)
    {
        processor.prepareToPlay (44100.0, 512);
        settings().setProperty (ids::panelType, 1, nullptr);
        settings().setProperty (ids::timelineTempStartActive, true, nullptr);
        settings().setProperty (ids::timelineTempStart, bar, nullptr);
        PlayerEventBus::emit (PlayerEvent::play, 1, 0, 0, 0);

        for (int i = 0; i < 200 && ! processor.loopPlayer.getPublishedTransport().running; ++i)
            processBlock();

        ASSERT_TRUE (processor.loopPlayer.getPublishedTransport().running);
        lanes->timerCallback();
        ASSERT_TRUE (lanes->view().isRolling());
    }

    /** Stops the own transport and lets the lanes' timer follow: they stand. */
    void stopOwnTransport()
    {
        PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);
        processBlock();
        lanes->timerCallback();
        ASSERT_FALSE (lanes->view().isRolling());
    }

    void processBlock()
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    /** A loop clip of box boxId at (bar, lane) with a stop mark length bars later. */
    void loop (int bar, int lane, int boxId, int length)
    {
        EXPECT_TRUE (model().setLoopCell (bar, lane, boxId, length)) << "bar " << bar << " lane " << lane;
        lanes->updateWarnings (true);
    }

    void sample (int bar, int lane, int boxId)
    {
        EXPECT_TRUE (model().setTimelineItem (bar, lane, boxId, 0, 0.0f)) << "bar " << bar << " lane " << lane;
        lanes->updateWarnings (true);
    }

    /** The stored loop cells of a lane, bar by bar: "1,0,-1,0". */
    std::string loops (int lane)
    {
        juce::StringArray cells;

        for (int b = 0; b < model().getNumBars(); ++b)
            cells.add (juce::String (model().getLoopCell (b, lane)));

        return cells.joinIntoString (",").toStdString();
    }

    /** The box ids of a sample lane's items, bar by bar (0 for none): "10,0,0". */
    std::string samples (int lane)
    {
        juce::StringArray cells;

        for (int b = 0; b < model().getNumBars(); ++b)
            cells.add (juce::String ((int) model().getSampleItem (b, lane).getProperty (ids::i, 0)));

        return cells.joinIntoString (",").toStdString();
    }

    std::string timelineJson() { return testSupport::toJson (model().getTimeline()); }

    int undoDepth() { return (int) context().history.getUndoStack().size(); }

    /** The centre of the cell of (row, column). */
    juce::Point<float> cell (int row, int column, int dy = 15)
    {
        return { (float) (33 * column + 8 + 15), (float) (33 * row + 1 + dy) };
    }

    /** "bar:lane" of every selected clip, in selection order. */
    std::string selection()
    {
        juce::StringArray parts;

        for (const auto& clip : lanes->selection().clips())
            parts.add (juce::String (clip.startBar) + ":" + juce::String (clip.lane));

        return parts.joinIntoString (" ").toStdString();
    }

    /** The grid highlight: "-" when off, else "column,row". */
    std::string highlight()
    {
        const auto& c = context();

        if (! c.selectionActive)
            return "-";

        return std::to_string (c.selectionLeft) + "," + std::to_string (c.selectionTop);
    }

    TsAudioProcessor processor;
    std::unique_ptr<TimelineDnD> lanes;
};

inline const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };
inline const juce::ModifierKeys leftCtrl { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier };
inline const juce::ModifierKeys leftShift { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier };
inline const juce::ModifierKeys right { juce::ModifierKeys::rightButtonModifier };

/** A press and a release at p with the keys held. */
inline void clickWith (testSupport::MouseDriver& mouse, juce::Point<float> p, juce::ModifierKeys mods)
{
    mouse.pressWith (p, mods);
    mouse.release (p);
}

/** A hover, press, drag and release from a to b. */
inline void dragFromTo (testSupport::MouseDriver& mouse, juce::Point<float> a, juce::Point<float> b)
{
    mouse.move (a);
    mouse.press (a);
    mouse.drag ({ (a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f });
    mouse.drag (b);
    mouse.release (b);
}

/** The lanes' vertical scrollbar, their only child component. */
inline zet::Scrollbar& scrollbarOf (const TimelineDnD& lanes)
{
    auto* bar = dynamic_cast<zet::Scrollbar*> (lanes.getChildComponent (0));
    jassert (bar != nullptr);
    return *bar;
}

/** A box object as the grid hands it over. */
inline juce::var box (const char* json)
{
    return testSupport::parseJson (json);
}

/** Counts the Launchpad refreshes (kind 16) the Context's bus carries. */
struct RefreshCounter
{
    explicit RefreshCounter (Context& c) : context (c)
    {
        id = context.launchpadEvents.subscribe ([this] (const LaunchpadEvent& e) {
            if (e.type == LaunchpadEvent::refreshAfterHistory)
                ++count;
        });
    }

    ~RefreshCounter() { context.launchpadEvents.unsubscribe (id); }

    Context& context;
    int id = -1;
    int count = 0;
};

/** Records the player events, "type value boxId extra page". */
struct PlayerEventLog
{
    PlayerEventLog()
    {
        id = PlayerEventBus::subscribe ([this] (PlayerEvent& e) {
            events.push_back (std::to_string (e.type) + " " + std::to_string (e.value) + " " + std::to_string (e.boxId)
                              + " " + std::to_string (e.extra) + " " + std::to_string (e.page));
        });
    }

    ~PlayerEventLog() { PlayerEventBus::unsubscribe (id); }

    int id = -1;
    std::vector<std::string> events;
};
} // namespace timelineLanesRig
