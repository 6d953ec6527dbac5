#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The mouse handling and state of the older fixed-geometry buttons: they act
    on the press (onClick in mouseDown), and report the release wherever it
    happens. Owners set `on` (a latched or checked look) and `disabled`
    directly where they need a toggled look, then repaint.

    A disabled button ignores the mouse entirely, callbacks and flags alike,
    so a button re-enabled while hovered keeps its hover look until the next
    exit. Message thread.
*/
class MyButtonBase : public juce::Component, public juce::SettableTooltipClient
{
public:
    /** The colour set a paint uses, first match wins: disabled, then pressed
        or on, then hovered, else normal.
    */
    enum class State
    {
        normal,
        hover,
        down,
        disabled
    };

    MyButtonBase (juce::String text, int x, int y, int width, int height);

    State getState() const;

    void setOnClick (std::function<void()> callback);
    void setOnRelease (std::function<void()> callback);

    /** Disabled shows the default cursor, enabled the pointing hand. */
    void setDisabled (bool shouldBeDisabled);

    /** Replaces the caption; the owner repaints. */
    void setText (juce::String newText);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void resized() override {}

    juce::String text;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool on = false;
    bool disabled = false;
    bool mouseOver = false;
    // Named apart from Component::mouseDown, which it cannot share a name with.
    bool mouseIsDown = false;

    std::function<void()> onClick;
    std::function<void()> onRelease;
    std::function<void()> onMouseEnter;
    std::function<void()> onMouseExit;

protected:
    /** The text, fill and border colour of one state. */
    struct StateColours
    {
        juce::Colour text, fill, border;
    };

    /** The colours of the current state from a record holding the four
        state groups normal…, hover…, down… and disabled… of Text, Fill and
        Border.
    */
    template <typename Record>
    StateColours coloursOf (const Record& r) const
    {
        switch (getState())
        {
            case State::disabled:
                return { r.disabledText, r.disabledFill, r.disabledBorder };
            case State::down:
                return { r.downText, r.downFill, r.downBorder };
            case State::hover:
                return { r.hoverText, r.hoverFill, r.hoverBorder };
            case State::normal:
                break;
        }

        return { r.normalText, r.normalFill, r.normalBorder };
    }

private:
    /** Calls callback when set; false when the call deleted this button, so
        the handler must touch nothing more.
    */
    bool fire (const std::function<void()>& callback);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyButtonBase)
};
