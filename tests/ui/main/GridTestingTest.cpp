// The developer grid test: each tick's press and release pairs from scripted
// and from random draws, and the one 500 ms timer that "Start Grid Test"
// starts however often it is chosen.

#include "ui/main/GridTesting.h"

#include "MainMenuRig.h"

#include "model/LaunchpadEvent.h"
#include "processor/TsAudioProcessor.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace gridTestingTest
{
namespace
{
using Pad = mainMenuRig::Pad;

/** A processor and its grid test with scripted draws and a recorder on the
    Launchpad bus.
*/
struct Rig
{
    Rig()
    {
        padId = processor.getContext().launchpadEvents.subscribe ([this] (LaunchpadEvent& e) {
            pads.push_back ({ e.type, e.index, (int) e.velocity, e.sampleOffset });
        });
    }

    ~Rig() { processor.getContext().launchpadEvents.unsubscribe (padId); }

    /** The next draws return these values in order; the ranges asked for are recorded. */
    void script (std::vector<int> values)
    {
        scripted.assign (values.begin(), values.end());
        gridTesting.draw = [this] (int n) {
            ranges.push_back (n);

            if (scripted.empty())
            {
                ADD_FAILURE() << "more draws than scripted";
                return 0;
            }

            const auto value = scripted.front();
            scripted.pop_front();
            return value;
        };
    }

    TsAudioProcessor processor;
    GridTesting gridTesting { processor };
    std::vector<Pad> pads;
    std::vector<int> ranges;
    std::deque<int> scripted;
    int padId = -1;
};
} // namespace
} // namespace gridTestingTest

//==============================================================================
TEST (GridTesting, EachTickSendsPressAndReleasePairsOfOneIndex)
{
    struct Case
    {
        const char* name;
        std::vector<int> draws;
        std::vector<int> ranges;
        std::vector<mainMenuRig::Pad> sent;
    };

    for (const auto& c : std::vector<Case> {
             { "a pad only", { 17, 50, 50 }, { 64, 100, 100 }, { { 2, 17, 0, 0 }, { 3, 17, 0, 0 } } },
             { "the first and last pads", { 0, 5, 10 }, { 64, 100, 100 }, { { 2, 0, 0, 0 }, { 3, 0, 0, 0 } } },
             { "pad 63 and a top button", { 63, 4, 7, 99 }, { 64, 100, 8, 100 }, { { 2, 63, 0, 0 }, { 3, 63, 0, 0 }, { 4, 7, 0, 0 }, { 5, 7, 0, 0 } } },
             { "a side button", { 5, 5, 9, 0 }, { 64, 100, 100, 8 }, { { 2, 5, 0, 0 }, { 3, 5, 0, 0 }, { 6, 0, 0, 0 }, { 7, 0, 0, 0 } } },
             { "both buttons", { 40, 0, 2, 0, 6 }, { 64, 100, 8, 100, 8 }, { { 2, 40, 0, 0 }, { 3, 40, 0, 0 }, { 4, 2, 0, 0 }, { 5, 2, 0, 0 }, { 6, 6, 0, 0 }, { 7, 6, 0, 0 } } },
         })
    {
        SCOPED_TRACE (c.name);
        gridTestingTest::Rig rig;
        rig.script (c.draws);
        rig.gridTesting.timerCallback();
        EXPECT_EQ (rig.pads, c.sent);
        EXPECT_EQ (rig.ranges, c.ranges);
        EXPECT_TRUE (rig.scripted.empty());
    }
}

TEST (GridTesting, RandomTicksStayInRangeAndPressButtonsNowAndThen)
{
    gridTestingTest::Rig rig;
    constexpr int ticks = 1000;
    int topButtons = 0, sideButtons = 0;

    for (int tick = 0; tick < ticks; ++tick)
    {
        rig.pads.clear();
        rig.gridTesting.timerCallback();

        ASSERT_GE (rig.pads.size(), 2u);
        ASSERT_EQ (rig.pads.size() % 2, 0u);

        for (size_t i = 0; i < rig.pads.size(); i += 2)
        {
            const auto& press = rig.pads[i];
            const auto& release = rig.pads[i + 1];
            EXPECT_EQ (release[0], press[0] + 1);
            EXPECT_EQ (release[1], press[1]);
            EXPECT_EQ (press[2], 0);
            EXPECT_EQ (press[3], 0);
            EXPECT_EQ (release[2], 0);
            EXPECT_EQ (release[3], 0);
            EXPECT_GE (press[1], 0);
            EXPECT_LT (press[1], press[0] == 2 ? 64 : 8);
        }

        EXPECT_EQ (rig.pads[0][0], 2);

        for (size_t i = 2; i < rig.pads.size(); i += 2)
        {
            topButtons += rig.pads[i][0] == 4 ? 1 : 0;
            sideButtons += rig.pads[i][0] == 6 ? 1 : 0;
        }
    }

    // 5 % and 10 % of 1000 ticks; the bounds are many deviations wide.
    EXPECT_GT (topButtons, 10);
    EXPECT_LT (topButtons, 120);
    EXPECT_GT (sideButtons, 40);
    EXPECT_LT (sideButtons, 180);
}

TEST (GridTesting, StartAndStopOnlyChangeWhatIsNotSoAlready)
{
    gridTestingTest::Rig rig;
    auto& test = rig.gridTesting;
    EXPECT_FALSE (test.isRunning());
    EXPECT_FALSE (test.isTimerRunning());
    EXPECT_FALSE (test.isVisible());
    EXPECT_EQ (test.getParentComponent(), nullptr);

    test.stop();
    EXPECT_FALSE (test.isRunning());

    test.start();
    EXPECT_TRUE (test.isRunning());
    EXPECT_TRUE (test.isTimerRunning());
    EXPECT_EQ (test.getTimerInterval(), 500);

    test.stop();
    EXPECT_FALSE (test.isRunning());
    EXPECT_FALSE (test.isTimerRunning());
    EXPECT_TRUE (rig.pads.empty());
}

TEST (GridTesting, StartGridTestTwiceRunsOneTimer)
{
    mainMenuRig::Rig rig;
    const auto developer = rig.build (4);
    const auto start = mainMenuRig::findItem (developer, "Start Grid Test");
    ASSERT_TRUE (start.action != nullptr);

    // Chosen twice from the same opening: the second choice finds it running.
    start.action();
    start.action();
    EXPECT_TRUE (rig.menu.gridTesting.isRunning());
    EXPECT_EQ (rig.menu.gridTesting.getTimerInterval(), 500);
    EXPECT_EQ (mainMenuRig::rowsOf (rig.build (4))[0], mainMenuRig::item ("Stop Grid Test"));

    // One press a tick: a second timer would tick alongside the first.
    const auto presses = [&rig] {
        int count = 0;

        for (const auto& pad : rig.pads)
            count += pad[0] == 2 ? 1 : 0;

        return count;
    };

    // JUCE calls every timer that is due in one pass, so a second timer
    // started beside the first would press in the same pass; the loop looks
    // after each message, so it sees one timer's presses one at a time. (A
    // wall-clock gap between the ticks says nothing here: JUCE counts a
    // period from its timer thread's last pass, so a late tick brings the
    // next one closer.)
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return presses() >= 1; }, 30000));
    EXPECT_EQ (presses(), 1);
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return presses() >= 2; }, 30000));
    EXPECT_EQ (presses(), 2);

    // Each tick is one pad's press and release, perhaps followed by button pairs.
    ASSERT_GE (rig.pads.size(), 4u);
    EXPECT_EQ (rig.pads[0][0], 2);
    EXPECT_EQ (rig.pads[1][0], 3);
    EXPECT_EQ (rig.pads[1][1], rig.pads[0][1]);

    // It keeps running while no menu is open; "Stop Grid Test" ends it.
    mainMenuRig::findItem (rig.build (4), "Stop Grid Test").action();
    EXPECT_FALSE (rig.menu.gridTesting.isRunning());
    EXPECT_FALSE (rig.menu.gridTesting.isTimerRunning());
    EXPECT_EQ (mainMenuRig::rowsOf (rig.build (4))[0], mainMenuRig::item ("Start Grid Test"));

    rig.pads.clear();
    EXPECT_FALSE (testSupport::runMessageLoopUntil ([&] { return ! rig.pads.empty(); }, 700));
}

TEST (GridTesting, StopsWithTheMenu)
{
    TsAudioProcessor processor;
    int events = 0;
    const auto id = processor.getContext().launchpadEvents.subscribe ([&events] (LaunchpadEvent&) { ++events; });
    {
        MainMenu menu (processor, true);
        menu.gridTesting.start();
        ASSERT_TRUE (menu.gridTesting.isTimerRunning());
    }

    EXPECT_FALSE (testSupport::runMessageLoopUntil ([&events] { return events > 0; }, 700));
    processor.getContext().launchpadEvents.unsubscribe (id);
}
