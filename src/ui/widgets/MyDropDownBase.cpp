/*
 * Switches a drop-down between its resting and open states and draws its face. Presses and focus
 * gains lead to showPopup, while Escape, a second press or a lost focus lead to hidePopup. Both
 * read the stored x, y, width and height for the resting place, so those fields must keep the
 * resting values even while the component is enlarged. The focus handlers, mouseDown and the timer
 * work together through justFocused.
 */
#include "ui/widgets/MyDropDownBase.h"

MyDropDownBase::MyDropDownBase (int faceHeight) : height (faceHeight)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (true);
    // Listening to itself lets Escape arrive also when a child has the focus and leaves the key
    // unhandled.
    addKeyListener (this);
    setBounds (x, y, width, height);
}

MyDropDownBase::~MyDropDownBase()
{
    removeKeyListener (this);
}

void MyDropDownBase::setOnChange (std::function<void (int)> callback)
{
    onChange = std::move (callback);
}

void MyDropDownBase::placeFace (int newX, int newY, int newWidth)
{
    x = newX;
    y = newY;
    width = newWidth;
    setBounds (x, y, width, height);
}

void MyDropDownBase::showPopup()
{
    isOpen = true;
    popupComponent().setVisible (true);
    setBounds (openBounds());
    setAlwaysOnTop (true);
    popupShown();
    repaint();
}

void MyDropDownBase::hidePopup()
{
    isOpen = false;
    popupComponent().setVisible (false);
    setBounds (x, y, width, height);
    setAlwaysOnTop (false);
    repaint();
}

void MyDropDownBase::mouseEnter (const juce::MouseEvent&)
{
    mouseOver = true;
    repaint();
}

void MyDropDownBase::mouseExit (const juce::MouseEvent&)
{
    mouseOver = false;
    repaint();
}

void MyDropDownBase::mouseDown (const juce::MouseEvent&)
{
    // The press that brought the focus has opened the popup already.
    if (justFocused || ! canOpen())
        return;

    if (isOpen)
        hidePopup();
    else
        showPopup();

    // Runs after the toggle, so a callback that reads isOpen sees the new state.
    if (onFaceClick)
        onFaceClick (x, y, width, height);
}

void MyDropDownBase::focusGained (FocusChangeType)
{
    justFocused = true;
    startTimer (10);

    // Focus that arrives without the pointer over the face, as with Tab, leaves the popup closed.
    if (! isOpen && mouseOver && canOpen())
        showPopup();
}

void MyDropDownBase::timerCallback()
{
    justFocused = false;
    // A juce::Timer repeats until stopped; stopping it here makes it a single shot.
    stopTimer();
}

void MyDropDownBase::focusLost (FocusChangeType)
{
    if (justFocused)
        return;

    // Taking the focus back runs focusGained again, which restarts the short window but does not
    // reopen a popup that is already open.
    if (const auto* scrollbar = popupScrollbar(); scrollbar != nullptr && scrollbar->mouseOver)
        grabKeyboardFocus();
    else
        hidePopup();
}

bool MyDropDownBase::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (isOpen && key == juce::KeyPress::escapeKey)
    {
        hidePopup();
        return true;
    }

    return false;
}

void MyDropDownBase::paintFace (juce::Graphics& g, const ComboFaceTheme& face, float faceX,
                                juce::Justification textJustification)
{
    const auto colours = faceColours (face);
    paintFaceBox (g, face, colours, faceX);

    g.setColour (colours.text);
    g.setFont (face.font.withHeight (face.fontSize));
    // Uses the resting width, not getWidth(), which is larger while open. Width 120, textX 8 and
    // textRightPadding 20 give a text box of 92 pixels, from faceX + 8 to faceX + 100.
    g.drawText (text,
                juce::Rectangle<float> (faceX + static_cast<float> (face.textX), 0.0f,
                                        static_cast<float> (width - face.textRightPadding - face.textX),
                                        static_cast<float> (height)),
                textJustification, true);

    paintFaceArrow (g, face, colours.text, faceX);
}
