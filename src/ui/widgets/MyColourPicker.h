#pragma once

#include "ui/widgets/MyColourGrid.h"
#include "ui/widgets/Shapes.h"
#include "ui/widgets/WidgetStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The older drop-down for a palette position: the face shows a swatch of the
    chosen colour and the arrow; opening shows a MyColourGrid below it and
    grows the component to contain it, so the grid can reach left of the face.

    The owner calls setPickerBounds and setGrid once, then adds the colours.
    The press that brings the keyboard focus is ignored for 10 ms so that it
    does not close what gaining the focus opened; losing the focus closes it.
    Only Escape while open is consumed; other keys go on to the parent.
    Message thread.
*/
class MyColourPicker : public juce::Component,
                       public juce::SettableTooltipClient,
                       public juce::KeyListener,
                       public juce::Timer,
                       public Shapes
{
public:
    explicit MyColourPicker (ColourPickerTheme& theme);
    ~MyColourPicker() override;

    /** Appends a cell for a palette position; positions outside the palette add nothing. */
    void addColour (int colourNumber);

    /** Selects the first cell with that number, or the first cell when none
        has it; when notify is set, reports the number of the cell it shows
        (nothing on an empty picker). Always closes the popup.
    */
    void setSelectedId (int colourNumber, bool notify);

    void setOnChange (std::function<void (int)> callback);

    /** The resting position and the width the open grid will have; call once, before setGrid. */
    void setPickerBounds (int x, int y, int popupWidth);

    /** The grid's shape; totalWidth is normally the popupWidth given to setPickerBounds. */
    void setGrid (int columns, int totalWidth);

    void showPopup();
    void hidePopup();

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    void timerCallback() override;

    bool mouseOver = false;
    bool isOpen = false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

private:
    ColourPickerTheme& theme;

    /** The popup's height for its current rows. */
    void placePopup();

public:
    MyColourGrid popup;
    bool justFocused = false;
    int popupXOffset = 0;
    std::function<void (int colourNumber)> onChange;
    std::function<void (int x, int y, int width, int height)> onFaceClick;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyColourPicker)
};
