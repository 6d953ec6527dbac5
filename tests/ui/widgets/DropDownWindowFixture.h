#pragma once

#include "support/MessageLoop.h"
#include "ui/widgets/MyDropDownBase.h"
#include "ui/widgets/WidgetStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

/** What the drop-down tests share: a drop-down recording its reports and
    face clicks, and a window on the display whose presses and keys go
    through the X server.
*/
namespace dropDownWindowFixture
{
inline bool haveDisplay()
{
    return ! juce::Desktop::getInstance().getDisplays().displays.isEmpty();
}

/** Runs xdotool with these arguments; whether it succeeded. */
inline bool xdotool (const juce::StringArray& arguments)
{
    juce::StringArray command { "xdotool" };
    command.addArray (arguments);
    juce::ChildProcess process;
    return process.start (command, juce::ChildProcess::wantStdErr) && process.waitForProcessToFinish (60000)
        && process.getExitCode() == 0;
}

inline void settle (int ms)
{
    testSupport::runMessageLoopUntil ([] { return false; }, ms);
}

/** Counts the keys that reach it. */
struct KeyCounter : juce::KeyListener
{
    bool keyPressed (const juce::KeyPress&, juce::Component*) override
    {
        ++keys;
        return true;
    }

    int keys = 0;
};

/** Gives each key straight to the drop-down, open or closed: only Escape
    while open is consumed, and it closes fully; the component is openHeight
    high while open.
*/
inline void expectOnlyEscapeWhileOpenIsConsumed (MyDropDownBase& dropDown, int openHeight)
{
    struct Case
    {
        const char* name;
        bool open;
        int key;
        bool consumed;
        bool openAfter;
    };

    const juce::Rectangle<int> resting (dropDown.x, dropDown.y, dropDown.width, dropDown.height);

    for (const auto& c : std::vector<Case> { { "Escape while open", true, juce::KeyPress::escapeKey, true, false },
                                             { "Escape while closed", false, juce::KeyPress::escapeKey, false, false },
                                             { "another key while open", true, 'a', false, true },
                                             { "Return while closed", false, juce::KeyPress::returnKey, false, false } })
    {
        SCOPED_TRACE (c.name);

        if (c.open)
            dropDown.showPopup();
        else
            dropDown.hidePopup();

        EXPECT_EQ (dropDown.keyPressed (juce::KeyPress (c.key), &dropDown), c.consumed);
        EXPECT_EQ (dropDown.isOpen, c.openAfter);
        EXPECT_EQ (dropDown.isAlwaysOnTop(), c.openAfter);
        EXPECT_EQ (dropDown.getHeight(), c.openAfter ? openHeight : resting.getHeight());

        if (! c.openAfter)
        {
            EXPECT_EQ (dropDown.getBounds(), resting);
        }
    }
}

/** Selecting by id on a drop-down of items "Item 0" … of ids 7 …: the text
    the face shows and the ids reported.
*/
struct SelectionCase
{
    const char* name;
    int items;
    int id;
    bool notify;
    juce::String text;
    std::vector<int> reports;
};

inline std::vector<SelectionCase> selectionCases()
{
    return {
        { "known id", 3, 8, true, "Item 1", { 8 } },
        { "silently", 3, 9, false, "Item 2", {} },
        { "unknown id shows and reports the first item", 3, 99, true, "Item 0", { 7 } },
        { "empty list", 0, 7, true, "", {} },
    };
}

/** A drop-down built from these arguments, recording its reports and face
    clicks.
*/
template <typename DropDown>
struct Recorded
{
    template <typename... Args>
    explicit Recorded (Args&&... args) : combo (std::forward<Args> (args)...)
    {
        combo.setOnChange ([this] (int id) { reports.push_back (id); });
        combo.onFaceClick = [this] (int fx, int fy, int fw, int fh) { faceClicks.push_back ({ fx, fy, fw, fh }); };
    }

    DropDown combo;
    std::vector<int> reports;
    std::vector<juce::Rectangle<int>> faceClicks;
};

/** A window on the display holding a fixture's drop-down, placed by place,
    and a component at (220, 250) that takes the keyboard focus.
*/
template <typename Fixture>
struct Window
{
    Window (WidgetStyle& style, const std::function<void (Fixture&)>& place) : combo (style)
    {
        window.setBounds (60, 60, 320, 320);
        window.setWantsKeyboardFocus (true);
        window.addKeyListener (&parentKeys);
        window.addAndMakeVisible (combo.combo);

        if (place)
            place (combo);

        other.setWantsKeyboardFocus (true);
        window.addAndMakeVisible (other);
        other.setBounds (220, 250, 80, 40);
        window.addToDesktop (0);
        window.setVisible (true);
        window.toFront (true);
        settle (300);
    }

    ~Window()
    {
        window.removeKeyListener (&parentKeys);
        window.removeFromDesktop();
    }

    /** A real press and release at a point of the window. */
    bool clickAt (juce::Point<int> p)
    {
        const auto screen = window.localPointToGlobal (p);
        const bool done = xdotool ({ "mousemove", juce::String (screen.x), juce::String (screen.y) })
                       && (settle (100), xdotool ({ "click", "1" }));
        settle (200);
        return done;
    }

    /** Clicks the face at p until dropDown is open (at most twice: the first
        click after a pick may only take the focus back). Each click's effect
        is waited for, so a click delivered late on a loaded machine is never
        answered by a second one that would close the popup again.
    */
    bool clickUntilOpen (MyDropDownBase& dropDown, juce::Point<int> p)
    {
        for (int attempt = 0; attempt < 2 && ! dropDown.isOpen; ++attempt)
        {
            if (! clickAt (p))
                return false;

            testSupport::runMessageLoopUntil ([&dropDown] { return dropDown.isOpen; }, 30000);
        }

        return dropDown.isOpen;
    }

    /** A real press at a point of c, held. */
    bool pressAt (juce::Component& c, juce::Point<int> p)
    {
        return pointer ("mousedown", window.localPointToGlobal (window.getLocalPoint (&c, p)));
    }

    /** Moves the held pointer to a point of c and releases it there. */
    bool releaseAt (juce::Component& c, juce::Point<int> p)
    {
        return pointer ("mouseup", window.localPointToGlobal (window.getLocalPoint (&c, p)));
    }

    /** A real key press and release, by its X key name ("Escape", "a"). */
    bool key (const char* name)
    {
        const bool done = xdotool ({ "key", name });
        settle (200);
        return done;
    }

    /** Opens dropDown with a click on its face at facePoint, then presses
        keys: another key goes to the window's listener and leaves it open;
        Escape closes it fully and is consumed; Escape while closed goes on.
    */
    void expectEscapeClosesFullyAndOtherKeysReachTheParent (MyDropDownBase& dropDown, juce::Point<int> facePoint)
    {
        const juce::Rectangle<int> resting (dropDown.x, dropDown.y, dropDown.width, dropDown.height);
        ASSERT_TRUE (clickAt (facePoint));
        ASSERT_TRUE (dropDown.isOpen);
        ASSERT_TRUE (dropDown.hasKeyboardFocus (false));

        ASSERT_TRUE (key ("a"));
        EXPECT_TRUE (dropDown.isOpen);
        EXPECT_EQ (parentKeys.keys, 1);

        ASSERT_TRUE (key ("Escape"));
        EXPECT_FALSE (dropDown.isOpen);
        EXPECT_FALSE (dropDown.isAlwaysOnTop());
        EXPECT_EQ (dropDown.getBounds(), resting);
        EXPECT_EQ (parentKeys.keys, 1);

        ASSERT_TRUE (key ("Escape"));
        EXPECT_EQ (parentKeys.keys, 2);
    }

    juce::Component window;
    Fixture combo;
    juce::Component other;
    KeyCounter parentKeys;

private:
    bool pointer (const char* action, juce::Point<int> screen)
    {
        const bool done = xdotool ({ "mousemove", juce::String (screen.x), juce::String (screen.y), action, "1" });
        settle (200);
        return done;
    }
};
} // namespace dropDownWindowFixture
