/*
 * Drives a MyButton with simulated mouse events and checks the flags, state, cursor and callbacks
 * it has as a MyButtonBase. Counts puts a counter behind each of the four callbacks, and the tests
 * compare counters and public flags along an enter, press, drag, exit and release sequence. The
 * state is worked out from disabled, mouseIsDown, on and mouseOver, so some tests set those fields
 * directly and send no events. The last test lets a callback destroy the button, which limits what
 * the mouse handlers may do once a callback returns.
 */
#include "ui/widgets/MyButton.h"

#include "support/ComponentDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace myButtonBaseTest
{
namespace
{
/** Counts every callback a button runs. */
struct Counts
{
    int clicks = 0;
    int releases = 0;
    int enters = 0;
    int exits = 0;

    // The lambdas hold this, so the Counts object must stay where it is, neither moved nor
    // destroyed, for as long as the button can get events.
    void attach (MyButtonBase& button)
    {
        button.setOnClick ([this] { ++clicks; });
        button.setOnRelease ([this] { ++releases; });
        button.onMouseEnter = [this] { ++enters; };
        button.onMouseExit = [this] { ++exits; };
    }
};
} // namespace
} // namespace myButtonBaseTest

// The click callback belongs to the press and not to the release, so clicks is already 1 while the
// button is held and must still be 1 at the end.
TEST (MyButtonBase, ClickRunsAtThePressAndReleaseWhereverItHappens)
{
    WidgetStyle style;
    MyButton button (style.button, "Go", 10, 20, 80);
    myButtonBaseTest::Counts counts;
    counts.attach (button);
    testSupport::MouseDriver mouse (button);

    mouse.enter ({ 5.0f, 5.0f });
    EXPECT_EQ (counts.enters, 1);
    EXPECT_TRUE (button.mouseOver);

    mouse.press ({ 5.0f, 5.0f });
    EXPECT_EQ (counts.clicks, 1);
    EXPECT_EQ (counts.releases, 0);
    EXPECT_TRUE (button.mouseIsDown);
    EXPECT_EQ (button.getState(), MyButtonBase::State::down);

    // Dragged off the button and let go far away: the release still reports.
    mouse.drag ({ 400.0f, 300.0f });
    // Leaving comes before letting go, so the release reaches a button the mouse is no longer
    // over. Both flags must be false by the end, or getState() would give hover or down instead of
    // normal.
    mouse.exit ({ 400.0f, 300.0f });
    EXPECT_EQ (counts.exits, 1);
    mouse.release ({ 400.0f, 300.0f });
    EXPECT_EQ (counts.clicks, 1);
    EXPECT_EQ (counts.releases, 1);
    EXPECT_FALSE (button.mouseIsDown);
    EXPECT_FALSE (button.mouseOver);
    EXPECT_EQ (button.getState(), MyButtonBase::State::normal);
}

TEST (MyButtonBase, ADisabledButtonRunsNothingAndKeepsItsFlags)
{
    struct Case
    {
        bool over;
        bool down;
    };

    for (const auto c : std::vector<Case> { { true, true }, { true, false }, { false, true }, { false, false } })
    {
        SCOPED_TRACE (testing::Message() << "over " << c.over << ", down " << c.down);
        WidgetStyle style;
        MyButton button (style.button, "Go", 0, 0, 80);
        myButtonBaseTest::Counts counts;
        counts.attach (button);
        // The flags are set before disabling so that the events have something to change. With
        // both false, an enter or press that got through would set one; with both true, an exit or
        // release would clear one.
        button.mouseOver = c.over;
        button.mouseIsDown = c.down;
        button.setDisabled (true);
        testSupport::MouseDriver mouse (button);

        mouse.enter ({ 5.0f, 5.0f });
        mouse.press ({ 5.0f, 5.0f });
        mouse.release ({ 5.0f, 5.0f });
        mouse.exit ({ 500.0f, 5.0f });

        // The counters start at 0 and only grow, so a sum of 0 proves that each one is 0.
        EXPECT_EQ (counts.clicks + counts.releases + counts.enters + counts.exits, 0);
        EXPECT_EQ (button.mouseOver, c.over);
        EXPECT_EQ (button.mouseIsDown, c.down);
        EXPECT_EQ (button.getState(), MyButtonBase::State::disabled);

        // Enabled again, it shows the state it was left in until the mouse moves.
        button.setDisabled (false);
        const auto expected = c.down ? MyButtonBase::State::down
                            : c.over ? MyButtonBase::State::hover
                                     : MyButtonBase::State::normal;
        EXPECT_EQ (button.getState(), expected);
    }
}

TEST (MyButtonBase, DisablingSwapsTheCursor)
{
    WidgetStyle style;
    MyButton button (style.button, "Go", 0, 0, 80);
    EXPECT_EQ (button.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    button.setDisabled (true);
    EXPECT_TRUE (button.disabled);
    EXPECT_EQ (button.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    button.setDisabled (false);
    EXPECT_FALSE (button.disabled);
    EXPECT_EQ (button.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

TEST (MyButtonBase, StatePriorityIsDisabledThenDownOrOnThenHover)
{
    using State = MyButtonBase::State;

    struct Case
    {
        bool disabled, down, on, over;
        State expected;
    };

    const std::vector<Case> cases {
        { false, false, false, false, State::normal },
        { false, false, false, true, State::hover },
        { false, false, true, false, State::down },
        { false, true, false, false, State::down },
        { false, true, true, true, State::down },
        { false, false, true, true, State::down },
        { true, false, false, false, State::disabled },
        { true, true, true, true, State::disabled },
    };

    WidgetStyle style;
    MyButton button (style.button, "Go", 0, 0, 80);

    // One button serves all the rows, which works because a row writes all four fields and leaves
    // nothing over from the row before. The fifth row has down, on and over set and expects down,
    // because hover ranks lowest.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.disabled << c.down << c.on << c.over);
        button.disabled = c.disabled;
        button.mouseIsDown = c.down;
        button.on = c.on;
        button.mouseOver = c.over;
        EXPECT_EQ (button.getState(), c.expected);
    }
}

TEST (MyButtonBase, ACallbackMayDeleteTheButton)
{
    // A close button that takes its panel, itself included, away: nothing
    // may touch the button after the callback (the sanitizer run shows it).
    struct Case
    {
        const char* callback;
        std::function<void (MyButtonBase&, std::function<void()>)> attach;
        // Ends with the event that runs the callback, since the driver's button is gone after it.
        std::function<void (testSupport::MouseDriver&)> act;
    };

    const Case cases[] {
        { "onClick", [] (auto& b, auto f) { b.setOnClick (std::move (f)); }, [] (auto& m) { m.press ({ 5.0f, 5.0f }); } },
        { "onRelease", [] (auto& b, auto f) { b.setOnRelease (std::move (f)); },
          [] (auto& m) {
        m.press ({ 5.0f, 5.0f });
        m.release ({ 5.0f, 5.0f });
         } },
        { "onMouseEnter", [] (auto& b, auto f) { b.onMouseEnter = std::move (f); }, [] (auto& m) { m.enter ({ 5.0f, 5.0f }); } },
        { "onMouseExit", [] (auto& b, auto f) { b.onMouseExit = std::move (f); }, [] (auto& m) { m.exit ({ 5.0f, 5.0f }); } },
        };

    for (const auto& c : cases)
    {
        WidgetStyle style;
        juce::Component panel;
        auto button = std::make_unique<MyButton> (style.button, "Close", 0, 0, 80);
        panel.addAndMakeVisible (*button);
        testSupport::MouseDriver mouse (*button);
        bool ran = false;
        // The closure is handed to the button it destroys, so ran is set before reset(): after
        // that call the captured references may be gone together with the button.
        c.attach (*button, [&button, &ran] {
            ran = true;
            button.reset();
        });

        c.act (mouse);
        EXPECT_TRUE (ran) << c.callback;
        EXPECT_EQ (button, nullptr) << c.callback;
    }
}
