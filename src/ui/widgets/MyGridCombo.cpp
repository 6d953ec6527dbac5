#include "ui/widgets/MyGridCombo.h"

#include "resources/EmbeddedFonts.h"

#include <cmath>

MyGridCombo::MyGridCombo (ComboGridTheme& comboTheme)
    : height (comboTheme.face.height), theme (comboTheme), grid (comboTheme.grid)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (true);
    addKeyListener (this);

    addChildComponent (grid);
    grid.setAlwaysOnTop (true);
    grid.setOnSelect ([this] (int id) { setSelectedId (id); });

    setBounds (x, y, width, height);
    grid.columns = 1;
    grid.rows = 0;
    grid.x = 0;
    grid.y = theme.face.height;
    grid.height = static_cast<int> (2.0f * theme.grid.padding);
    grid.setBounds (grid.x, grid.y, grid.width, grid.height);
}

MyGridCombo::~MyGridCombo()
{
    removeKeyListener (this);
}

void MyGridCombo::addItem (const juce::String& itemText, int id)
{
    grid.items.push_back ({ itemText, id });
    grid.count += 1;
    grid.rows = static_cast<int> (std::ceil (static_cast<double> (grid.count) / grid.columns));
    grid.height = static_cast<int> (static_cast<float> (theme.grid.rowHeight * grid.rows) + 2.0f * theme.grid.padding);
    grid.setBounds (grid.x, grid.y, grid.width, grid.height);
    repaint();
}

void MyGridCombo::setComboBounds (int newX, int newY, int newWidth)
{
    x = newX;
    y = newY;
    width = newWidth;
    setBounds (x, y, width, height);
}

void MyGridCombo::setGrid (int columns, int totalWidth)
{
    const auto p = theme.grid.padding;
    grid.x = 0;
    grid.y = theme.face.height;
    grid.cellWidth = static_cast<int> ((static_cast<float> (totalWidth) - 2.0f * p) / static_cast<float> (columns));
    grid.width = static_cast<int> (static_cast<float> (grid.cellWidth * columns) + 2.0f * p);
    grid.columns = columns;
    grid.rows = static_cast<int> (std::ceil (static_cast<double> (grid.count) / columns));
    grid.height = static_cast<int> (static_cast<float> (theme.grid.rowHeight * grid.rows) + 2.0f * p);
    grid.setBounds (grid.x, grid.y, grid.width, grid.height);
}

void MyGridCombo::setSelectedId (int id)
{
    int index = -1;

    if (grid.count > 0)
    {
        index = 0;

        for (int i = 0; i < grid.count; ++i)
        {
            if (grid.items[static_cast<size_t> (i)].id == id)
            {
                index = i;
                break;
            }
        }
    }

    grid.selectedIndex = index;
    text = index >= 0 ? grid.items[static_cast<size_t> (index)].text : juce::String();
    repaint();

    // What the face shows is what is reported: an unknown id shows and
    // reports the first item.
    if (onChange && index >= 0)
        onChange (grid.items[static_cast<size_t> (index)].id);

    hidePopup();
}

void MyGridCombo::setOnChange (std::function<void (int)> callback)
{
    onChange = std::move (callback);
}

void MyGridCombo::showPopup()
{
    isOpen = true;
    grid.setVisible (true);
    const auto openWidth = grid.width <= width ? width : width + grid.width;
    setBounds (x - popupXOffset, y, openWidth, height + grid.height);
    setAlwaysOnTop (true);
    repaint();
}

void MyGridCombo::hidePopup()
{
    isOpen = false;
    grid.setVisible (false);
    setBounds (x, y, width, height);
    setAlwaysOnTop (false);
    repaint();
}

void MyGridCombo::mouseEnter (const juce::MouseEvent&)
{
    mouseOver = true;
    repaint();
}

void MyGridCombo::mouseExit (const juce::MouseEvent&)
{
    mouseOver = false;
    repaint();
}

void MyGridCombo::mouseDown (const juce::MouseEvent&)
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

void MyGridCombo::focusGained (FocusChangeType)
{
    justFocused = true;
    startTimer (10);

    if (! isOpen && mouseOver)
        showPopup();
}

void MyGridCombo::timerCallback()
{
    justFocused = false;
    stopTimer();
}

void MyGridCombo::focusLost (FocusChangeType)
{
    if (! justFocused)
        hidePopup();
}

bool MyGridCombo::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (isOpen && key == juce::KeyPress::escapeKey)
    {
        hidePopup();
        return true;
    }

    return false;
}

void MyGridCombo::paint (juce::Graphics& g)
{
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
    // The open component moved left by popupXOffset; the face stays put.
    const auto x0 = static_cast<float> (isOpen ? popupXOffset : 0);
    const auto w = static_cast<float> (width);
    const auto h = static_cast<float> (height);

    drawBox (g, fill, border, x0, 0.0f, w, h, face.borderWidth, face.cornerRadius);

    g.setColour (textColour);
    g.setFont (face.font.withHeight (face.fontSize));
    g.drawText (text,
                juce::Rectangle<float> (x0 + static_cast<float> (face.textX), 0.0f,
                                        w - static_cast<float> (face.textRightPadding + face.textX), h),
                juce::Justification::centredLeft, true);

    g.setFont (EmbeddedFonts::materialIconsFont().withHeight (face.arrowSize));
    g.drawText (face.arrowGlyph,
                juce::Rectangle<float> (x0, 0.0f, w - static_cast<float> (face.arrowRightPadding),
                                        static_cast<float> (face.height)),
                juce::Justification::centredRight, true);
}
