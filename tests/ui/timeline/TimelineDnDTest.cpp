#include "TimelineLanesRig.h"

#include "model/BoxAddress.h"
#include "model/NamedColour.h"
#include "zetgui/themes/Themes.h"

#include <gtest/gtest.h>

#include <functional>

namespace timelineDnDTest
{
namespace
{
using timelineLanesRig::Rig;

/** Boxes with tempos: 5 at 120, 6 at 125, 7 without audio (no slot), 8 a
    sample at 125, 512 a loop of group 8 at 125.
*/
std::vector<std::pair<int, const char*>> tempoBoxes()
{
    return {
        { 5, R"({"id": 5, "type": 6, "group": 1, "length": 1, "name": "A", "bpm": 120})" },
        { 6, R"({"id": 6, "type": 6, "group": 2, "length": 1, "name": "B", "bpm": 125})" },
        { 8, R"({"id": 8, "type": 5, "name": "S", "bpm": 125})" },
        { 512, R"({"id": 512, "type": 6, "group": 8, "length": 1, "name": "C", "bpm": 125})" },
    };
}

/** Box 7 is a loop without audio: its clips read "No sample assigned". */
void addBoxWithoutAudio (Rig& rig)
{
    auto* boxes = rig.context().projectData[projectIdentifiers::pages].getArray()->getReference (0).getArray();
    boxes->set (6, testSupport::parseJson (R"({"id": 7, "type": 6, "group": 3, "length": 1, "name": "Gone"})"));
}

const juce::Colour orange { 0xffffa500 };

/** Paints the lanes at their own size. */
juce::Image paintLanes (Rig& rig)
{
    return testSupport::renderComponent (*rig.lanes);
}

/** Pixels of area that differ from colour by more than 24 in any channel. */
int pixelsUnlike (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (! testSupport::coloursNear (image.getPixelAt (x, y), colour, 24))
                ++count;

    return count;
}
} // namespace
} // namespace timelineDnDTest

//==============================================================================
TEST (TimelineLanesGeometry, ColumnsAndRowsIncludeTheGapAfterTheirCell)
{
    Rig rig (16);
    const auto& lanes = *rig.lanes;

    const std::pair<int, int> columns[] = { { 7, -1 }, { 8, 0 }, { 41, 0 }, { 42, 1 }, { 437, 12 }, { 438, -1 }, { -5, -1 } };

    for (const auto& [x, column] : columns)
        EXPECT_EQ (lanes.columnAt (x), column) << "x " << x;

    const std::pair<int, int> rows[] = { { 0, -1 }, { 1, 0 }, { 34, 0 }, { 35, 1 }, { 529, 15 }, { 530, -1 } };

    for (const auto& [y, row] : rows)
        EXPECT_EQ (lanes.rowAt (y), row) << "y " << y;

    EXPECT_EQ (lanes.scrollbarV.getX(), 445);
    EXPECT_EQ (lanes.scrollbarV.getY(), 1);
    EXPECT_EQ (lanes.scrollbarV.getHeight(), 525);
    EXPECT_TRUE (lanes.scrollbarV.isVisible());
}

//==============================================================================
TEST (TimelineLanesWarnings, EachRowOfTheTableAndItsPrecedence)
{
    struct Case
    {
        const char* name;
        std::function<void (Rig&)> arrange;
        const char* message;
        bool isError, isWarning, valid, longMessage;
    };

    const Case cases[] = {
        { "two tempos in one bar, a faulty clip too",
          [] (Rig& r) {
        timelineDnDTest::addBoxWithoutAudio (r);
        r.loop (0, 0, 5, 1);
        r.loop (0, 1, 6, 1);
        r.loop (3, 2, 7, 1);
         },
          "BPM Conflict: Overlapping Tempos", true, false, false, true },
        { "a faulty clip", [] (Rig& r) { timelineDnDTest::addBoxWithoutAudio (r); r.loop (2, 2, 7, 1); r.loop (0, 0, 5, 1); },
          "Missing Samples", true, false, false, false },
        { "two tempos in two bars", [] (Rig& r) { r.loop (0, 0, 5, 1); r.loop (2, 1, 6, 1); },
          "Multiple Tempos Detected in Timeline", false, true, true, true },
        { "one clip at 125 in a 120 project", [] (Rig& r) { r.loop (1, 1, 6, 1); }, "BPM Mismatch", false, true, true, false },
        { "a loop at the project tempo", [] (Rig& r) { r.loop (1, 0, 5, 1); }, "", false, false, true, false },
        { "sample clips take no part", [] (Rig& r) { r.loop (0, 0, 5, 1); r.sample (0, 8, 8); r.sample (1, 9, 8); },
          "", false, false, true, false },
        { "a copy of box 512 takes its tempo", [] (Rig& r) {
             r.loop (0, 0, 512, 1);
             ASSERT_EQ (r.lanes->clipAt (0, 0).slotId, 1024);
         },
          "BPM Mismatch", false, true, true, false },
        { "no bars", [] (Rig& r) {
             r.context().projectData.getDynamicObject()->setProperty (projectIdentifiers::timeline, juce::Array<juce::var>());
             r.lanes->updateWarnings (true);
             ASSERT_EQ (r.lanes->barCount, 0);
         },
          "", false, false, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig (16, timelineDnDTest::tempoBoxes());
        c.arrange (rig);
        rig.lanes->updateWarnings (false);

        const auto& w = rig.lanes->warning;
        EXPECT_EQ (w.message, juce::String (c.message));
        EXPECT_EQ (w.isError, c.isError);
        EXPECT_EQ (w.isWarning, c.isWarning);
        EXPECT_EQ (w.valid, c.valid);
        EXPECT_EQ (w.longMessage, c.longMessage);
    }
}

TEST (TimelineLanesWarnings, AnnouncesOnlyAChangedTextAndRepaintsOnlyWhenAsked)
{
    Rig rig (16, timelineDnDTest::tempoBoxes());
    auto& lanes = *rig.lanes;
    int announced = 0;
    lanes.onWarningChanged = [&announced] { ++announced; };

    rig.loop (0, 1, 6, 1); // "BPM Mismatch"
    EXPECT_EQ (announced, 1);
    EXPECT_EQ (lanes.lastWarningMessage, "BPM Mismatch");

    lanes.cacheDirty = false;
    lanes.updateWarnings (false);
    EXPECT_EQ (announced, 1) << "same text";
    EXPECT_FALSE (lanes.cacheDirty) << "nothing repainted";

    lanes.updateWarnings (true);
    EXPECT_EQ (announced, 1);
    EXPECT_TRUE (lanes.cacheDirty);

    ASSERT_TRUE (rig.model().clearLoopCell (0, 1));
    lanes.cacheDirty = false;
    lanes.updateWarnings (true);
    EXPECT_EQ (announced, 2);
    EXPECT_EQ (lanes.warning.message, "");
    EXPECT_FALSE (lanes.cacheDirty) << "a changed text leaves the repaint to the panel";
}

//==============================================================================
TEST (TimelineLanesScrolling, TheViewStopsAtTheLastFullPage)
{
    struct Case
    {
        int bars;
        int lastFirstBar;
        float contentRows;
        bool scrollable;
    };

    const Case cases[] = { { 20, 4, 20.0f, true }, { 10, 0, 16.0f, false }, { 16, 0, 16.0f, false }, { 40, 24, 40.0f, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bars);
        Rig rig (c.bars);
        auto& lanes = *rig.lanes;
        EXPECT_EQ (lanes.barCount, c.bars);
        EXPECT_FLOAT_EQ (lanes.scrollbarV.contentSize, c.contentRows * 33.0f - 3.0f);
        EXPECT_FLOAT_EQ (lanes.scrollbarV.viewSize, 16.0f * 33.0f - 3.0f);
        EXPECT_EQ (lanes.scrollbarV.isScrollable(), c.scrollable);

        lanes.scrollbarV.onScroll (10000.0f);
        EXPECT_EQ (lanes.firstVisibleBar, c.lastFirstBar) << "scrollbar";

        lanes.scrollbarV.onScroll (0.0f);
        EXPECT_EQ (lanes.firstVisibleBar, 0);

        testSupport::MouseDriver mouse (lanes);
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = -5.0f;
        lanes.mouseWheelMove (mouse.event ({ 100.0f, 100.0f }, {}, false), wheel);
        EXPECT_EQ (lanes.firstVisibleBar, c.lastFirstBar) << "wheel";
        EXPECT_FLOAT_EQ (lanes.scrollbarV.scrollOffset, (float) c.lastFirstBar * 33.0f);
    }
}

TEST (TimelineLanesScrolling, WhileRollingTheWheelKeepsThePlayingBarInView)
{
    Rig rig (40);
    auto& lanes = *rig.lanes;
    testSupport::MouseDriver mouse (lanes);
    const auto wheelBy = [&] (float deltaY) {
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = deltaY;
        lanes.mouseWheelMove (mouse.event ({ 100.0f, 100.0f }, {}, false), wheel);
    };

    lanes.rolling = true;
    lanes.playPosition = 10.0;

    wheelBy (-0.5f); // 8 bars down: bar 10 still in view
    EXPECT_EQ (lanes.firstVisibleBar, 8);

    wheelBy (-0.25f); // first bar 12 would hide bar 10
    EXPECT_EQ (lanes.firstVisibleBar, 8);
    EXPECT_FLOAT_EQ (lanes.wheelPosition, 8.0f);

    lanes.scrollbarV.onScroll (20.0f * 33.0f); // the scrollbar may
    EXPECT_EQ (lanes.firstVisibleBar, 20);

    lanes.rolling = false;
    lanes.wheelEnabled = false;
    wheelBy (1.0f);
    EXPECT_EQ (lanes.firstVisibleBar, 20) << "the panel has not enabled the wheel";

    lanes.wheelEnabled = true;
    juce::Component other;
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 1.0f;
    testSupport::MouseDriver otherMouse (other);
    lanes.mouseWheelMove (otherMouse.event ({ 1.0f, 1.0f }, {}, false), wheel);
    EXPECT_EQ (lanes.firstVisibleBar, 20) << "an event of another component";

    wheelBy (0.5f);
    EXPECT_EQ (lanes.firstVisibleBar, 12);
}

TEST (TimelineLanesScrolling, TheFirstBarStaysWithinTheArrangement)
{
    Rig rig (40);
    auto& lanes = *rig.lanes;

    lanes.firstVisibleBar = 30;
    lanes.updateWarnings (false);
    EXPECT_EQ (lanes.firstVisibleBar, 24);
    EXPECT_FLOAT_EQ (lanes.wheelPosition, 24.0f);

    rig.context().projectData.getDynamicObject()->setProperty (projectIdentifiers::timeline, timelineLanesRig::emptyBars (10));
    lanes.updateWarnings (false);
    EXPECT_EQ (lanes.firstVisibleBar, 0) << "a short arrangement shows bar 0 first";

    lanes.firstVisibleBar = -3;
    lanes.updateWarnings (false);
    EXPECT_EQ (lanes.firstVisibleBar, 0);
}

//==============================================================================
TEST (TimelineLanesTimer, FollowsTheOwnTransportAndMirrorsIt)
{
    Rig rig (40);
    auto& lanes = *rig.lanes;
    auto& processor = rig.processor;
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    processor.prepareToPlay (44100.0, 512);
    rig.settings().setProperty (projectIdentifiers::panelType, 1, nullptr);
    rig.settings().setProperty (projectIdentifiers::timelineTempStartActive, true, nullptr);
    rig.settings().setProperty (projectIdentifiers::timelineTempStart, 20.0, nullptr);

    lanes.timerCallback();
    EXPECT_FALSE (lanes.rolling);

    PlayerEventBus::emit (PlayerEvent::play, 1, 0, 0, 0);

    for (int i = 0; i < 200 && ! (processor.loopPlayer.getPublishedTransport().running && processor.loopPlayer.getPublishedTransport().position >= 80.0);
         ++i)
        processor.processBlock (buffer, midi);

    ASSERT_TRUE (processor.loopPlayer.getPublishedTransport().running);
    const auto beats = processor.loopPlayer.getPublishedTransport().position;
    ASSERT_GE (beats, 80.0);
    ASSERT_LT (beats, 84.0);

    lanes.cacheDirty = false;
    lanes.timerCallback();
    EXPECT_TRUE (lanes.transportPlaying);
    EXPECT_FALSE (lanes.hostPlaying);
    EXPECT_TRUE (lanes.rolling);
    EXPECT_TRUE (lanes.cacheDirty);
    EXPECT_NEAR (lanes.playPosition, beats / 4.0, 1.0e-9);
    EXPECT_EQ (lanes.firstVisibleBar, 20) << "the playing bar was below the view";
    EXPECT_EQ (lanes.scrollbarV.scrollOffset, 20.0f * 33.0f);

    // Nothing new: no change.
    const auto before = lanes.playPosition;
    lanes.timerCallback();
    EXPECT_EQ (lanes.playPosition, before);

    PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);
    processor.processBlock (buffer, midi);
    lanes.timerCallback();
    EXPECT_FALSE (lanes.transportPlaying);
    EXPECT_FALSE (lanes.rolling);

    rig.settings().setProperty (projectIdentifiers::timelineActive, false, nullptr);
    lanes.playPosition = 3.0;
    lanes.timerCallback();
    EXPECT_FALSE (lanes.timelineActive);
    EXPECT_EQ (lanes.playPosition, 3.0) << "the arrangement is off: nothing else happens";
}

TEST (TimelineLanesTimer, TheRubberBandScrollsTheViewAtTheEdges)
{
    Rig rig (40);
    auto& lanes = *rig.lanes;
    testSupport::MouseDriver mouse (lanes);
    lanes.scrollbarV.onScroll (5.0f * 33.0f);
    ASSERT_EQ (lanes.firstVisibleBar, 5);

    mouse.pressWith (rig.cell (3, 2), juce::ModifierKeys::rightButtonModifier);
    ASSERT_TRUE (lanes.rubberBandActive);
    EXPECT_EQ (lanes.rubberBandStartBar, 8);

    mouse.drag ({ 80.0f, 5.0f }); // top row, near the top edge
    lanes.timerCallback();
    EXPECT_EQ (lanes.firstVisibleBar, 4);
    EXPECT_EQ (lanes.rubberBandEndBar, 4);
    lanes.timerCallback();
    EXPECT_EQ (lanes.firstVisibleBar, 3);
    EXPECT_EQ (lanes.scrollbarV.scrollOffset, 3.0f * 33.0f);

    mouse.drag ({ 80.0f, 520.0f }); // bottom row, near the bottom edge
    lanes.timerCallback();
    EXPECT_EQ (lanes.firstVisibleBar, 4);
    EXPECT_EQ (lanes.rubberBandEndBar, 19);

    mouse.drag ({ 80.0f, 200.0f }); // middle: no scrolling
    lanes.timerCallback();
    EXPECT_EQ (lanes.firstVisibleBar, 4);

    mouse.release ({ 80.0f, 200.0f });
    EXPECT_FALSE (lanes.rubberBandActive);
}

//==============================================================================
TEST (TimelineLanesPixels, ThePlayLineRestsOnTheStartMarkersBar)
{
    Rig rig (16);
    auto& lanes = *rig.lanes;
    rig.settings().setProperty (projectIdentifiers::timelineStartActive, true, nullptr);
    rig.settings().setProperty (projectIdentifiers::timelineStart, 4, nullptr);

    lanes.timerCallback();
    ASSERT_EQ (lanes.playPosition, 4.0);

    const auto image = timelineDnDTest::paintLanes (rig);
    const auto top = lanes.rowY (4);
    ASSERT_EQ (top, 133);

    for (int x : { 50, 200, 430 })
    {
        EXPECT_EQ (image.getPixelAt (x, top), timelineDnDTest::orange) << "x " << x;
        EXPECT_NE (image.getPixelAt (x, top + 2), timelineDnDTest::orange) << "x " << x;
        EXPECT_NE (image.getPixelAt (x, top - 2), timelineDnDTest::orange) << "x " << x;
    }

    // The start handle in the bar-number column.
    EXPECT_EQ (image.getPixelAt (9, top + 1), timelineDnDTest::orange);
}

TEST (TimelineLanesPixels, AMutedTrackTurnsItsClipsGreyAtOnceAlsoFromTheCache)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        SCOPED_TRACE (themeName);
        const testSupport::ScopedTheme scopedTheme (themeName);
        const auto& theme = *zet::Themes::getInstance().theme;
        Rig rig (16);
        auto& lanes = *rig.lanes;
        rig.loop (0, 0, 1, 1);
        const juce::Point<int> inside { 45, 5 };
        const juce::Colour boxColour (namedColourTable[5].argb);

        lanes.rolling = true; // the static layer comes from the cache
        auto image = timelineDnDTest::paintLanes (rig);
        EXPECT_TRUE (lanes.cacheImage.isValid());
        EXPECT_EQ (image.getPixelAt (inside.x, inside.y), boxColour);

        // A silent change of the flags is not seen while the cache holds.
        rig.context().trackAudible[0] = false;
        image = timelineDnDTest::paintLanes (rig);
        EXPECT_EQ (image.getPixelAt (inside.x, inside.y), boxColour);

        // The mute key marks the cache dirty.
        rig.settings().setProperty (projectIdentifiers::muteGroup1, true, nullptr);
        EXPECT_TRUE (lanes.cacheDirty);
        image = timelineDnDTest::paintLanes (rig);
        EXPECT_EQ (image.getPixelAt (inside.x, inside.y), theme.clipMutedColor);

        lanes.rolling = false;
        rig.context().trackAudible[0] = true;
        image = timelineDnDTest::paintLanes (rig);
        EXPECT_EQ (image.getPixelAt (inside.x, inside.y), boxColour) << "painted directly";
    }
}

TEST (TimelineLanesPixels, AOneShotClipMarksWhereItsAudioEnds)
{
    for (const bool looping : { false, true })
    {
        SCOPED_TRACE (looping ? "looping" : "one-shot");
        auto boxes = timelineLanesRig::defaultBoxes();
        boxes.push_back ({ 20, looping ? R"({"id": 20, "type": 6, "group": 1, "length": 2, "loop": true, "name": "X"})"
                                       : R"({"id": 20, "type": 6, "group": 1, "length": 2, "loop": false, "name": "X"})" });
        Rig rig (16, boxes);
        rig.loop (0, 0, 20, 4);
        ASSERT_EQ (rig.lanes->clipAt (0, 0).endBar, 3);

        const auto image = timelineDnDTest::paintLanes (rig);
        const auto fill = image.getPixelAt (45, 40); // inside the clip's second bar, off the glyph
        // The glyph's box: bottom right of the second bar.
        const juce::Rectangle<int> glyph (41, 2 * 33 + 1 - 13, 29, 12);
        const auto marks = timelineDnDTest::pixelsUnlike (image, glyph, fill);

        if (looping)
            EXPECT_EQ (marks, 0);
        else
            EXPECT_GT (marks, 8);

        EXPECT_EQ (timelineDnDTest::pixelsUnlike (image, { 41, 100, 29, 12 }, fill), 0) << "no mark in the fourth bar";
    }
}

//==============================================================================
TEST (TimelineLanesScreenshots, LanesInBothThemes)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        SCOPED_TRACE (themeName);
        const testSupport::ScopedTheme scopedTheme (themeName);
        const auto lower = juce::String (themeName).toLowerCase();

        Rig rig (40);
        auto& lanes = *rig.lanes;
        rig.loop (0, 0, 1, 6); // runs above the view
        rig.loop (2, 1, 2, 3);
        rig.loop (4, 2, 3, 2); // with an icon
        rig.loop (3, 3, 4, 4); // one-shot past its length
        rig.loop (6, 7, 512, 2);
        rig.loop (9, 1, 9, 2); // muted below
        rig.sample (3, 8, 10);
        rig.sample (5, 9, 11);
        rig.sample (8, 10, 10);
        rig.settings().setProperty (projectIdentifiers::timelineStartActive, true, nullptr);
        rig.settings().setProperty (projectIdentifiers::timelineStart, 4, nullptr);
        rig.settings().setProperty (projectIdentifiers::timelineEndActive, true, nullptr);
        rig.settings().setProperty (projectIdentifiers::timelineEnd, 15, nullptr);
        rig.context().trackAudible[1] = false;
        lanes.scrollbarV.onScroll (2.0f * 33.0f);
        ASSERT_EQ (lanes.firstVisibleBar, 2);
        lanes.playPosition = 6.5;

        // A rubber band over two lanes.
        testSupport::MouseDriver mouse (lanes);
        mouse.pressWith (rig.cell (8, 9), juce::ModifierKeys::rightButtonModifier);
        mouse.drag (rig.cell (11, 11));
        EXPECT_TRUE (testSupport::writeScreenshot (testSupport::renderEnlarged (lanes, 2), "timeline-lanes-" + lower + ".png"));
        mouse.release (rig.cell (11, 11));

        // A clip dragged onto a free cell and onto an occupied one.
        for (const auto valid : { true, false })
        {
            mouse.press (rig.cell (2, 3)); // box 3's clip at bar 4
            ASSERT_TRUE (lanes.dragging);
            // Off the cell's centre, so that the preview does not hide the target.
            mouse.drag (rig.cell (valid ? 8 : 4, valid ? 5 : 4).translated (10.0f, 12.0f)); // invalid: half on the one-shot clip
            EXPECT_EQ (lanes.dropValid, valid);
            EXPECT_TRUE (lanes.dropTargetVisible);
            EXPECT_TRUE (testSupport::writeScreenshot (testSupport::renderEnlarged (lanes, 2),
                                                       "timeline-lanes-drop-" + juce::String (valid ? "valid-" : "invalid-")
                                                           + lower + ".png"));
            lanes.dropValid = false; // released without an edit
            mouse.release (rig.cell (2, 3));
        }
    }
}
