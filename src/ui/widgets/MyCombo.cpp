#include "ui/widgets/MyCombo.h"

#include "resources/EmbeddedFonts.h"

MyCombo::MyCombo (ComboTheme& comboTheme) : height (comboTheme.face.height), theme (comboTheme), list (comboTheme.list)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (true);
    addKeyListener (this);

    addChildComponent (list);
    list.setAlwaysOnTop (true);
    list.setOnSelect ([this] (int id) { setSelectedId (id, true); });

    setBounds (x, y, width, height);
    list.x = 0;
    list.y = height;
    list.width = width;
    list.setBounds (list.x, list.y, list.width, list.height);
}

MyCombo::~MyCombo()
{
    removeKeyListener (this);
}

void MyCombo::addItem (const juce::String& itemText, int id)
{
    list.addItem (itemText, id);
    repaint();
}

void MyCombo::setComboBounds (int newX, int newY, int newWidth)
{
    x = newX;
    y = newY;
    width = newWidth;
    setBounds (x, y, width, height);
    list.x = 0;
    list.y = height;
    list.width = width;
    list.setBounds (list.x, list.y, list.width, list.height);
}

void MyCombo::setSelectedId (int id, bool notify)
{
    const auto index = list.indexOfId (id);
    text = index >= 0 ? list.items[static_cast<size_t> (index)].text : juce::String();
    repaint();

    // What the face shows is what is reported: an unknown id shows and
    // reports the first item.
    if (notify && onChange && index >= 0)
        onChange (list.items[static_cast<size_t> (index)].id);

    hidePopup();
}

void MyCombo::setOnChange (std::function<void (int)> callback)
{
    onChange = std::move (callback);
}

void MyCombo::showPopup()
{
    isOpen = true;
    list.setVisible (true);
    setBounds (x, y, width, height + list.height);
    setAlwaysOnTop (true);
    repaint();
}

void MyCombo::hidePopup()
{
    isOpen = false;
    list.setVisible (false);
    setBounds (x, y, width, height);
    setAlwaysOnTop (false);
    repaint();
}

void MyCombo::mouseEnter (const juce::MouseEvent&)
{
    mouseOver = true;
    repaint();
}

void MyCombo::mouseExit (const juce::MouseEvent&)
{
    mouseOver = false;
    repaint();
}

void MyCombo::mouseDown (const juce::MouseEvent&)
{
    // The press that brought the focus has opened the popup already.
    if (justFocused)
        return;

    if (isOpen)
        hidePopup();
    else
        showPopup();

    if (onFaceClick)
        onFaceClick (x, y, width, height);
}

void MyCombo::focusGained (FocusChangeType)
{
    justFocused = true;
    startTimer (10);

    if (! isOpen && mouseOver)
        showPopup();
}

void MyCombo::timerCallback()
{
    justFocused = false;
    stopTimer();
}

void MyCombo::focusLost (FocusChangeType)
{
    if (! justFocused)
        hidePopup();
}

bool MyCombo::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (isOpen && key == juce::KeyPress::escapeKey)
    {
        hidePopup();
        return true;
    }

    return false;
}

void MyCombo::paint (juce::Graphics& g)
{
    if (width == 0)
        return;

    const auto& face = theme.face;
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

    drawBox (g, fill, border, 0.0f, 0.0f, w, h, face.borderWidth, face.cornerRadius);

    g.setColour (textColour);
    g.setFont (face.font.withHeight (face.fontSize));
    g.drawText (text,
                juce::Rectangle<float> (static_cast<float> (face.textX), 0.0f,
                                        w - static_cast<float> (face.textRightPadding + face.textX), h),
                juce::Justification::centredLeft, true);

    g.setFont (EmbeddedFonts::materialIconsFont().withHeight (face.arrowSize));
    g.drawText (face.arrowGlyph,
                juce::Rectangle<float> (0.0f, 0.0f, w - static_cast<float> (face.arrowRightPadding),
                                        static_cast<float> (face.height)),
                juce::Justification::centredRight, true);
}
