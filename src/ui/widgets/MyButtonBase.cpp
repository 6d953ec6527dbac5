/*
 * Turns mouse events into state flags and callbacks. Each handler leaves early when disabled,
 * updates its flag, runs its callback through fire and repaints only if the button still exists.
 * getState then derives the look from the flags at paint time.
 */
#include "ui/widgets/MyButtonBase.h"

MyButtonBase::MyButtonBase (juce::String textToShow, int left, int top, int w, int h)
    : text (std::move (textToShow)), x (left), y (top), width (w), height (h)
{
}

bool MyButtonBase::fire (const std::function<void()>& callback)
{
    // With no callback nothing could have deleted the button, so it counts as alive.
    if (! callback)
        return true;

    // The callback may delete this button (a close button taking its panel).
    const juce::Component::SafePointer<MyButtonBase> alive (this);
    callback();
    return alive != nullptr;
}

MyButtonBase::State MyButtonBase::getState() const
{
    // Comes first so that a button disabled while pressed or hovered looks disabled at once.
    if (disabled)
        return State::disabled;

    if (mouseIsDown || on)
        return State::down;

    return mouseOver ? State::hover : State::normal;
}

void MyButtonBase::setOnClick (std::function<void()> callback)
{
    onClick = std::move (callback);
}

void MyButtonBase::setOnRelease (std::function<void()> callback)
{
    onRelease = std::move (callback);
}

void MyButtonBase::setDisabled (bool shouldBeDisabled)
{
    // The hover and press flags stay as they are; they are only masked while disabled.
    disabled = shouldBeDisabled;
    setMouseCursor (disabled ? juce::MouseCursor::NormalCursor : juce::MouseCursor::PointingHandCursor);
    repaint();
}

void MyButtonBase::setText (juce::String newText)
{
    text = std::move (newText);
}

void MyButtonBase::mouseEnter (const juce::MouseEvent&)
{
    if (disabled)
        return;

    // Set before the callback, which therefore already sees the new state from getState.
    mouseOver = true;
    if (! fire (onMouseEnter))
        return;
    repaint();
}

void MyButtonBase::mouseExit (const juce::MouseEvent&)
{
    if (disabled)
        return;

    mouseOver = false;
    if (! fire (onMouseExit))
        return;
    repaint();
}

void MyButtonBase::mouseDown (const juce::MouseEvent&)
{
    if (disabled)
        return;

    mouseIsDown = true;
    // When fire returns false this object is gone, and even repaint would touch freed memory.
    if (! fire (onClick))
        return;
    repaint();
}

void MyButtonBase::mouseUp (const juce::MouseEvent&)
{
    if (disabled)
        return;

    mouseIsDown = false;
    if (! fire (onRelease))
        return;
    repaint();
}
