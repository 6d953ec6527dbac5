/*
 * Tests the behaviour the base button gives its subclasses, using a small subclass whose overrides
 * only count their calls. Scripted mouse steps go through a MouseDriver, and the resulting state
 * number, callbacks and selection are compared with a table. Style tests call updateStyle by hand
 * and watch the counters, which shows when the look is derived again. Repeat tests replace the
 * button's clock and call timerCallback themselves, so the click times are exact and do not depend
 * on real time.
 */
#include "zetgui/components/ButtonBase.h"
#include "support/ComponentDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace buttonBaseTest
{
namespace
{
/** The base alone: counts how often the look is re-derived. */
struct ProbeButton : public zet::ButtonBase
{
    // The points below depend on this size: 50, 13 is the centre, and x 150 lies 50 pixels beyond
    // the right edge.
    ProbeButton() : zet::ButtonBase (0) { setSize (100, 26); }

    float getPreferredWidth() override { return 0.0f; }
    // Called through updateStyle when the theme or style record has changed, and directly when
    // selection reactivates an inactive button. The count tells a new derivation from a skipped
    // one.
    void applyTheme() override { ++applied; }
    void updateIcon() override { ++iconFits; }

    int applied = 0;
    int iconFits = 0;
};

const juce::Point<float> inside { 50.0f, 13.0f };
const juce::Point<float> outside { 150.0f, 13.0f };
// For a height of 26 the rows inside are 0 to 25, so y 26 is the first position outside. It
// catches a hit test that includes the lower edge.
const juce::Point<float> belowEdge { 50.0f, 26.0f };

enum class Step
{
    enter,
    exit,
    press,
    dragOut,
    dragIn,
    releaseInside,
    releaseOutside,
    releaseOnEdge
};

struct Sequence
{
    // The rows of the table are filled by position, so the order of these fields must not change.
    // The first four set the button up, steps is the script, and the last three are the expected
    // outcome after the last step.
    const char* name;
    bool selected;
    bool disabled;
    bool clickOnPress;
    std::vector<Step> steps;
    int state;
    int clicks;
    int presses;
};

void run (testSupport::MouseDriver& mouse, Step step)
{
    // Exit passes a point outside the button, and drags and releases name their position too, as
    // the button has to judge from the position whether the pointer is still over it.
    switch (step)
    {
        case Step::enter: mouse.enter (inside); break;
        case Step::exit: mouse.exit (outside); break;
        case Step::press: mouse.press (inside); break;
        case Step::dragOut: mouse.drag (outside); break;
        case Step::dragIn: mouse.drag (inside); break;
        case Step::releaseInside: mouse.release (inside); break;
        case Step::releaseOutside: mouse.release (outside); break;
        case Step::releaseOnEdge: mouse.release (belowEdge); break;
    }
}

/** A clock the test steps by hand, starting just before the counter wraps. */
struct SteppedClock
{
    // 256 ms before the 32-bit counter wraps. At 250 ms elapsed the clock reads 0xfffffffa and at
    // 300 ms it reads 44, so a hold of half a second crosses the wrap. Time differences must
    // therefore be taken in unsigned arithmetic; comparing absolute times would break the repeats.
    static constexpr juce::uint32 start = 0xffffff00u;
    juce::uint32 elapsed = 0;

    juce::uint32 now() const { return start + elapsed; }
};
} // namespace

TEST (ButtonBaseEvents, SequencesGiveStateAndClicks)
{
    using S = Step;
    // The numbers getState returns. Disabled wins over selected, and selected hides hover, pressed
    // and normal.
    constexpr int normal = 0, hover = 1, pressed = 2, disabled = 3, selected = 4;

    // Take the row with out, back and release inside: enter gives 1, press 2, dragging out 0,
    // dragging back 2 and the release 1. That is one click and one press, because coming back does
    // not count as a new press. With clickOnPress the click belongs to the press, so a later
    // release adds none and dragging out cannot take it back.
    const Sequence sequences[] {
        { "enter", false, false, false, { S::enter }, hover, 0, 0 },
        { "enter, exit", false, false, false, { S::enter, S::exit }, normal, 0, 0 },
        { "press", false, false, false, { S::enter, S::press }, pressed, 0, 1 },
        { "click", false, false, false, { S::enter, S::press, S::releaseInside }, hover, 1, 1 },
        { "drag out", false, false, false, { S::enter, S::press, S::dragOut }, normal, 0, 1 },
        { "drag out and back", false, false, false, { S::enter, S::press, S::dragOut, S::dragIn }, pressed, 0, 1 },
        { "out, back, release inside", false, false, false, { S::enter, S::press, S::dragOut, S::dragIn, S::releaseInside }, hover, 1, 1 },
        { "release outside", false, false, false, { S::enter, S::press, S::dragOut, S::releaseOutside }, normal, 0, 1 },
        { "release outside, exit", false, false, false, { S::enter, S::press, S::dragOut, S::releaseOutside, S::exit }, normal, 0, 1 },
        { "release on the bottom edge is outside", false, false, false, { S::enter, S::press, S::releaseOnEdge }, normal, 0, 1 },
        { "release without press", false, false, false, { S::enter, S::releaseInside }, hover, 0, 0 },
        { "two clicks", false, false, false, { S::enter, S::press, S::releaseInside, S::press, S::releaseInside }, hover, 2, 2 },
        { "disabled", false, true, false, { S::enter, S::press, S::dragOut, S::dragIn, S::releaseInside, S::exit }, disabled, 0, 0 },
        { "selected hover", true, false, false, { S::enter }, selected, 0, 0 },
        { "selected click", true, false, false, { S::enter, S::press, S::releaseInside }, selected, 1, 1 },
        { "selected release outside", true, false, false, { S::enter, S::press, S::dragOut, S::releaseOutside, S::exit }, selected, 0, 1 },
        { "selected and disabled", true, true, false, { S::enter, S::press, S::releaseInside }, disabled, 0, 0 },
        { "click on press", false, false, true, { S::enter, S::press }, pressed, 1, 1 },
        { "click on press, release", false, false, true, { S::enter, S::press, S::releaseInside }, hover, 1, 1 },
        { "click on press, drag out", false, false, true, { S::enter, S::press, S::dragOut, S::releaseOutside }, normal, 1, 1 },
    };

    for (const auto& sequence : sequences)
    {
        SCOPED_TRACE (sequence.name);

        ProbeButton button;
        button.clickOnPress = sequence.clickOnPress;
        // Selection is set before disabling, so the rows with both flags check that the disabled
        // state covers a selection made earlier.
        button.setSelected (sequence.selected);
        button.setDisabled (sequence.disabled);

        int clicks = 0, presses = 0, enters = 0, exits = 0;
        button.onClick = [&clicks] { ++clicks; };
        button.onPress = [&presses] { ++presses; };
        button.onMouseEnter = [&enters] { ++enters; };
        button.onMouseExit = [&exits] { ++exits; };

        testSupport::MouseDriver mouse (button);
        int expectedEnters = 0, expectedExits = 0;

        for (auto step : sequence.steps)
        {
            run (mouse, step);
            // Enter and exit callbacks are expected once for each such step, but not from a
            // disabled button. Dragging out and in does not count as leaving or entering.
            expectedEnters += (step == S::enter && ! sequence.disabled) ? 1 : 0;
            expectedExits += (step == S::exit && ! sequence.disabled) ? 1 : 0;
        }

        EXPECT_EQ (button.getState(), sequence.state);
        EXPECT_EQ (clicks, sequence.clicks);
        EXPECT_EQ (presses, sequence.presses);
        EXPECT_EQ (enters, expectedEnters);
        EXPECT_EQ (exits, expectedExits);

        // The button never toggles itself.
        EXPECT_EQ (button.isSelected(), sequence.selected);
    }
}

TEST (ButtonBaseEvents, SelectionAndDisabling)
{
    ProbeButton button;
    testSupport::MouseDriver mouse (button);

    // Re-enabling a selected button shows it selected.
    button.setSelected (true);
    button.setDisabled (true);
    EXPECT_EQ (button.getState(), 3);
    button.setDisabled (false);
    EXPECT_EQ (button.getState(), 4);

    // Unselecting under the pointer shows hover; elsewhere normal.
    mouse.enter (inside);
    // The pointer is still over the button here, so dropping the selection must reveal hover. That
    // requires the button to keep track of the pointer while it is selected.
    button.toggleSelected();
    EXPECT_FALSE (button.isSelected());
    EXPECT_EQ (button.getState(), 1);
    button.toggleSelected();
    EXPECT_EQ (button.getState(), 4);
    mouse.exit (outside);
    button.toggleSelected();
    EXPECT_EQ (button.getState(), 0);

    // A disabled button stays disabled-looking whichever way it is toggled.
    button.setDisabled (true);
    for (auto select : { true, false })
    {
        button.setSelected (select);
        EXPECT_EQ (button.getState(), 3);
        button.toggleSelected();
        EXPECT_EQ (button.getState(), 3);
    }
}

TEST (ButtonBaseEvents, FallbackFiresOnlyWithoutOnClick)
{
    ProbeButton button;
    testSupport::MouseDriver mouse (button);
    int clicks = 0, fallbacks = 0;
    button.onClickFallback = [&fallbacks] { ++fallbacks; };

    mouse.enter (inside);
    // Only the fallback is set at this point, so it receives the click. Once onClick is set below,
    // it takes over, although the fallback remains assigned.
    mouse.click (inside);
    EXPECT_EQ (fallbacks, 1);

    button.onClick = [&clicks] { ++clicks; };
    mouse.click (inside);
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (fallbacks, 1);
}

TEST (ButtonBaseEvents, AClickMayDeleteTheButton)
{
    auto button = std::make_unique<ProbeButton>();
    testSupport::MouseDriver mouse (*button);
    int clicks = 0;
    button->onClick = [&] {
        ++clicks;
        // This destroys the button in the middle of its own release handling, together with the
        // stored callback that is running. After calling onClick the base class must not touch its
        // members, and the lambda must do nothing after the reset.
        button.reset();
    };

    mouse.enter (inside);
    mouse.press (inside);
    // The last use of the driver, as the button it was made for no longer exists once this
    // returns.
    mouse.release (inside);

    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (button, nullptr);
}

TEST (ButtonBaseStyle, LookIsRederivedOnlyWhenThemeOrRecordChanges)
{
    testSupport::ScopedTheme light ("Light");
    ProbeButton button;
    button.showIcon = true;

    // The first call has nothing to compare with, so it derives the look and, with icons shown,
    // fits the icon. The repeated calls below find the same theme and record and leave both
    // counters alone.
    button.updateStyle();
    EXPECT_EQ (button.applied, 1);
    EXPECT_EQ (button.iconFits, 1);

    button.updateStyle();
    button.updateStyle();
    EXPECT_EQ (button.applied, 1);

    // A state with a record of its own.
    button.setSelected (true);
    button.updateStyle();
    EXPECT_EQ (button.applied, 2);
    button.updateStyle();
    EXPECT_EQ (button.applied, 2);

    // A theme switch, and back.
    zet::Themes::getInstance().selectThemeByName ("Dark");
    button.updateStyle();
    EXPECT_EQ (button.applied, 3);
    // Returning to Light counts as another change, because the comparison is with the theme
    // applied last and not with those seen before.
    zet::Themes::getInstance().selectThemeByName ("Light");
    button.updateStyle();
    EXPECT_EQ (button.applied, 4);
    EXPECT_EQ (button.iconFits, 4);

    // Without icons only the look is re-derived.
    button.showIcon = false;
    // Unselecting changes the style record from selected to normal, which is what makes the next
    // updateStyle derive the look a fifth time. The icon counter stays at 4.
    button.setSelected (false);
    button.updateStyle();
    EXPECT_EQ (button.applied, 5);
    EXPECT_EQ (button.iconFits, 4);
}

TEST (ButtonBaseStyle, SelectingAnInactiveButtonActivatesIt)
{
    ProbeButton button;
    button.active = false;
    // The button is already unselected, so the selection itself does not change, yet the call
    // still activates it. The count of 1 comes from setSelected alone, since updateStyle is not
    // called in this test.
    button.setSelected (false);
    EXPECT_TRUE (button.active);
    EXPECT_EQ (button.applied, 1);

    button.active = false;
    button.toggleSelected();
    EXPECT_TRUE (button.active);
    EXPECT_EQ (button.applied, 2);

    // An active button is not re-derived by selection alone.
    button.setSelected (true);
    EXPECT_EQ (button.applied, 2);
}

TEST (ButtonBaseStyle, CursorFollowsDisabling)
{
    ProbeButton button;
    EXPECT_EQ (button.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    button.setDisabled (true);
    // ParentCursor makes a disabled button show the cursor of the component around it, in place of
    // the pointing hand.
    EXPECT_EQ (button.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::ParentCursor));
    button.setDisabled (false);
    EXPECT_EQ (button.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

//==============================================================================
namespace
{
struct RepeatCase
{
    const char* name;
    bool clickOnPress;
    int dragOutAt; // -1: stays inside
    int dragInAt; // -1: does not come back
    int releaseAt;
    bool releaseInside;
    // Expected click times in milliseconds since the press.
    std::vector<int> clicks;
};

/** Holds the button from 0 ms, ticking every 50 ms as the timer would, and
    returns the times of the clicks.
*/
std::vector<int> holdAndRecord (const RepeatCase& c)
{
    ProbeButton button;
    button.autoRepeat = true;
    button.clickOnPress = c.clickOnPress;

    SteppedClock clock;
    // The clock has to be in place before the press, as the repeat delay is measured from the time
    // the press reads.
    button.millisecondClock = [&clock] { return clock.now(); };

    std::vector<int> clicks;
    button.onClick = [&] { clicks.push_back (static_cast<int> (clock.elapsed)); };

    testSupport::MouseDriver mouse (button);
    mouse.enter (inside);
    mouse.press (inside);
    // The timer starts with the press in both click modes, including when the first click waits
    // for the release.
    EXPECT_TRUE (button.isTimerRunning());

    // At each time the drags come before the tick, so a drag out at 700 already suppresses the
    // repeat due at 700, and a drag back at 800 lets the tick at 800 click. At the release time
    // itself no tick is given, so a click recorded then can only come from the release.
    for (int t = 50; t <= c.releaseAt; t += 50)
    {
        clock.elapsed = static_cast<juce::uint32> (t);

        if (t == c.dragOutAt)
            mouse.drag (outside);
        if (t == c.dragInAt)
            mouse.drag (inside);

        if (t < c.releaseAt)
            button.timerCallback();
    }

    // The loop moves in steps of 50, so this sets the exact time of the release even if it is not
    // a multiple of 50.
    clock.elapsed = static_cast<juce::uint32> (c.releaseAt);
    mouse.release (c.releaseInside ? inside : outside);
    EXPECT_FALSE (button.isTimerRunning());

    // Ticks after the release do nothing.
    clock.elapsed += 500;
    button.timerCallback();
    return clicks;
}
} // namespace

TEST (ButtonBaseRepeat, ClicksOnTheSteppedClock)
{
    // The first repeat comes 500 ms after the press and the following ones 100 ms apart. In the
    // last row clicks come at 500 and 600, the pointer is outside from 650, and the return at 900
    // clicks at once, since a repeat is overdue. The missed ones are not made up for. The next
    // click follows at 1000, and the release at 1100 adds its own.
    const RepeatCase cases[] {
        { "click on press, held 1 s", true, -1, -1, 1000, true, { 0, 500, 600, 700, 800, 900 } },
        { "click on release, held 1 s", false, -1, -1, 1000, true, { 500, 600, 700, 800, 900, 1000 } },
        { "click on release, released outside", false, 700, -1, 1000, false, { 500, 600 } },
        { "dragged out before the delay", false, 200, -1, 1500, false, {} },
        { "dragged out and back", true, 200, 800, 1000, true, { 0, 800, 900 } },
        { "out during repeats and back", false, 650, 900, 1100, true, { 500, 600, 900, 1000, 1100 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (holdAndRecord (c), c.clicks);
    }
}

TEST (ButtonBaseRepeat, NoRepeatsWithoutAutoRepeatOrWhileDisabled)
{
    for (auto disableWhileHeld : { false, true })
    {
        SCOPED_TRACE (disableWhileHeld ? "disabled while held" : "no auto-repeat");

        ProbeButton button;
        button.autoRepeat = disableWhileHeld;
        SteppedClock clock;
        button.millisecondClock = [&clock] { return clock.now(); };
        int clicks = 0;
        button.onClick = [&clicks] { ++clicks; };

        testSupport::MouseDriver mouse (button);
        mouse.enter (inside);
        // The button is never released, so an ordinary click on release cannot occur, and a click
        // counted here would have to be a repeat.
        mouse.press (inside);
        // Only the pass with autoRepeat starts the timer. That pass then disables the button while
        // it is held.
        EXPECT_EQ (button.isTimerRunning(), disableWhileHeld);

        if (disableWhileHeld)
            button.setDisabled (true);

        for (juce::uint32 t = 50; t <= 1000; t += 50)
        {
            clock.elapsed = t;
            // The callback is called directly, whether or not the timer runs, so it must itself
            // refuse to click when auto-repeat is off or the button is disabled.
            button.timerCallback();
        }

        EXPECT_EQ (clicks, 0);
    }
}

} // namespace buttonBaseTest
