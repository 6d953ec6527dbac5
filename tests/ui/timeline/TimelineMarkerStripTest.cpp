/*
 * Clicks into the lanes with a driven mouse and checks what the clicks leave in the settings tree.
 * The first test takes the start and end handles through a table whose rows build on one another.
 * The second clicks the cue strip, first stopped and then running, and follows the result through
 * the settings, the view, the callback and the player events. Both ask the rig for 16 bars, so bar
 * 15 is the last.
 */
#include "TimelineLanesRig.h"

#include <gtest/gtest.h>

#include <algorithm>

using timelineLanesRig::Rig;

//==============================================================================
TEST (TimelineLanesMarkers, TheStartAndEndHandles)
{
    Rig rig (16);
    auto& lanes = *rig.lanes;
    auto& settings = rig.settings();
    testSupport::MouseDriver mouse (lanes);

    // Each step: paint (the handles act on the markers last painted), hover, click.
    const auto clickHandle = [&] (int row, int yInRow) {
        testSupport::renderComponent (lanes);
        // Rows are 33 px high and the first starts at y = 1, so row 3 with yInRow 5 is clicked at
        // 33 * 3 + 1 + 5 = 105.
        const juce::Point<float> p { 10.0f, (float) (33 * row + 1 + yInRow) };
        mouse.move (p);
        mouse.click (p);
    };

    struct Step
    {
        int row, y;
        bool startActive;
        int start;
        bool endActive;
        int end;
    };

    // The order matters, as a row starts from the settings the one before it left. Switching a
    // marker off keeps its bar, which is why 6 and 13 stay in later rows. The end is stored as the
    // bar after the clicked one: row 10 gives 11.
    const Step steps[] = {
        { 8, 15, false, 0, false, 0 }, // the middle of a row hovers neither handle
        { 8, 16, false, 0, false, 0 },
        { 3, 5, true, 3, false, 0 }, // start marker on at bar 3
        { 6, 5, true, 6, false, 0 }, // moved
        { 6, 5, false, 6, false, 0 }, // its own bar: off
        { 10, 25, false, 6, true, 11 }, // end marker on below bar 10
        { 12, 25, false, 6, true, 13 }, // moved
        { 12, 25, false, 6, false, 13 }, // its own bar: off
        { 4, 5, true, 4, false, 13 },
        { 0, 5, false, 4, false, 13 }, // bar 0 switches the start off
        { 15, 25, false, 4, false, 13 }, // the last bar keeps the end off
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (juce::String (s.row) + "/" + juce::String (s.y));
        clickHandle (s.row, s.y);
        EXPECT_EQ ((bool) settings.getProperty (projectIdentifiers::timelineStartActive, false), s.startActive);
        EXPECT_EQ ((int) settings.getProperty (projectIdentifiers::timelineStart, 0), s.start);
        EXPECT_EQ ((bool) settings.getProperty (projectIdentifiers::timelineEndActive, false), s.endActive);
        EXPECT_EQ ((int) settings.getProperty (projectIdentifiers::timelineEnd, 0), s.end);
    }

    // After the table the end is off already, so the marker is put on at 13 first; only then can
    // the click in bar 15 show that it switches the end off.
    settings.setProperty (projectIdentifiers::timelineEndActive, true, nullptr);
    settings.setProperty (projectIdentifiers::timelineEnd, 13, nullptr);
    clickHandle (15, 25);
    EXPECT_FALSE ((bool) settings[projectIdentifiers::timelineEndActive]) << "the end handle in the last bar";
}

TEST (TimelineLanesMarkers, TheCueStripStoppedAndRunning)
{
    Rig rig (16);
    auto& lanes = *rig.lanes;
    auto& settings = rig.settings();
    testSupport::MouseDriver mouse (lanes);
    double picked = -1.0;
    lanes.setOnCuePicked ([&picked] (double bar) { picked = bar; });

    mouse.click ({ 30.0f, 33.0f * 6 + 10 });
    EXPECT_TRUE ((bool) settings[projectIdentifiers::timelineTempStartActive]);
    // Stopped, the bar is stored as a double; running, as an int. In the log lines below the two
    // read 6.0 and 9.
    EXPECT_TRUE (settings[projectIdentifiers::timelineTempStart].isDouble());
    EXPECT_EQ ((double) settings[projectIdentifiers::timelineTempStart], 6.0);
    EXPECT_EQ (lanes.view().playPosition(), 6.0);
    EXPECT_EQ (picked, 6.0);

    // The own transport runs: stop, write, start again.
    auto& processor = rig.processor;
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    processor.prepareToPlay (44100.0, 512);
    settings.setProperty (projectIdentifiers::panelType, 1, nullptr);
    PlayerEventBus::emit (PlayerEvent::play, 1, 0, 0, 0);
    processor.processBlock (buffer, midi);
    ASSERT_TRUE (processor.loopPlayer.getPublishedTransport().running);
    lanes.timerCallback();
    ASSERT_TRUE (lanes.view().isTransportPlaying());

    std::vector<std::string> seen;
    // The handler runs inside emit and notes the start value as it stands at that moment, which
    // places the event before or after the write.
    const auto id = PlayerEventBus::subscribe ([&] (PlayerEvent& e) {
        seen.push_back (std::to_string (e.type) + " " + std::to_string (e.value) + " " + std::to_string (e.boxId) + " "
                        + std::to_string (e.extra) + " " + std::to_string (e.page) + " start "
                        + settings[projectIdentifiers::timelineTempStart].toString().toStdString());
    });
    picked = -1.0;
    mouse.click ({ 30.0f, 33.0f * 9 + 10 });
    PlayerEventBus::unsubscribe (id);

    // The players answer with events of their own, nested inside these.
    ASSERT_FALSE (seen.empty());
    EXPECT_EQ (seen.front(), "3 1 0 0 0 start 6.0") << "stop first, before the write";
    // The event type leads the line, and rfind at position 0 tests for that prefix; the space
    // after the digit keeps a type such as 10 out.
    const auto firstStart = std::find_if (seen.begin(), seen.end(), [] (const std::string& s) { return s.rfind ("1 ", 0) == 0; });
    ASSERT_NE (firstStart, seen.end());
    EXPECT_EQ (*firstStart, "1 1 0 0 0 start 9") << "start after the write";
    EXPECT_TRUE (std::none_of (firstStart, seen.end(), [] (const std::string& s) { return s.rfind ("3 ", 0) == 0; }));
    EXPECT_TRUE (settings[projectIdentifiers::timelineTempStart].isInt());
    EXPECT_EQ (picked, -1.0);
}
