#include "ui/widgets/MyDropDownBase.h"

#include "resources/EmbeddedFonts.h"

MyDropDownBase::MyDropDownBase (const ComboFaceTheme& faceTheme) : height (faceTheme.height), face (faceTheme)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (true);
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

    if (onFaceClick)
        onFaceClick (x, y, width, height);
}

void MyDropDownBase::focusGained (FocusChangeType)
{
    justFocused = true;
    startTimer (10);

    if (! isOpen && mouseOver && canOpen())
        showPopup();
}

void MyDropDownBase::timerCallback()
{
    justFocused = false;
    stopTimer();
}

void MyDropDownBase::focusLost (FocusChangeType)
{
    if (! justFocused)
        settledFocusLost();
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

void MyDropDownBase::paintFace (juce::Graphics& g, float faceX, juce::Justification textJustification)
{
    const auto textColour = disabled  ? face.disabledText
                          : isOpen    ? face.openText
                          : mouseOver ? face.hoverText
                                      : face.normalText;
    const auto fill = disabled ? face.disabledFill : isOpen ? face.openFill
                                               : mouseOver  ? face.hoverFill
                                                            : face.normalFill;
    const auto border = disabled  ? face.disabledBorder
                      : isOpen    ? face.openBorder
                      : mouseOver ? face.hoverBorder
                                  : face.normalBorder;
    const auto w = static_cast<float> (width);
    const auto h = static_cast<float> (height);

    drawBox (g, fill, border, faceX, 0.0f, w, h, face.borderWidth, face.cornerRadius);

    g.setColour (textColour);
    g.setFont (face.font.withHeight (face.fontSize));
    g.drawText (text,
                juce::Rectangle<float> (faceX + static_cast<float> (face.textX), 0.0f,
                                        w - static_cast<float> (face.textRightPadding + face.textX), h),
                textJustification, true);

    g.setFont (EmbeddedFonts::materialIconsFont().withHeight (face.arrowSize));
    g.drawText (face.arrowGlyph,
                juce::Rectangle<float> (faceX, 0.0f, w - static_cast<float> (face.arrowRightPadding),
                                        static_cast<float> (face.height)),
                juce::Justification::centredRight, true);
}
