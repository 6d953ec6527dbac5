#include "ui/widgets/MyButtonBase.h"

MyButtonBase::MyButtonBase (juce::String textToShow, int left, int top, int w, int h)
    : text (std::move (textToShow)), x (left), y (top), width (w), height (h)
{
}

MyButtonBase::State MyButtonBase::getState() const
{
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

    mouseOver = true;
    if (onMouseEnter)
        onMouseEnter();
    repaint();
}

void MyButtonBase::mouseExit (const juce::MouseEvent&)
{
    if (disabled)
        return;

    mouseOver = false;
    if (onMouseExit)
        onMouseExit();
    repaint();
}

void MyButtonBase::mouseDown (const juce::MouseEvent&)
{
    if (disabled)
        return;

    mouseIsDown = true;
    if (onClick)
        onClick();
    repaint();
}

void MyButtonBase::mouseUp (const juce::MouseEvent&)
{
    if (disabled)
        return;

    mouseIsDown = false;
    if (onRelease)
        onRelease();
    repaint();
}
