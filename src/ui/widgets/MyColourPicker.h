#pragma once

#include "ui/widgets/MyColourGrid.h"
#include "ui/widgets/MyDropDownBase.h"
#include "ui/widgets/WidgetStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The older drop-down for a palette position: the face shows a swatch of the
    chosen colour and the arrow; opening shows a MyColourGrid below it and
    grows the component to contain it, so the grid can reach left of the face.

    The owner calls setPickerBounds and setGrid once, then adds the colours.
    The focus, timer and key rules are MyDropDownBase's. Message thread.
*/
class MyColourPicker : public MyDropDownBase, public juce::SettableTooltipClient
{
public:
    explicit MyColourPicker (ColourPickerTheme& theme);

    /** Appends a cell for a palette position; positions outside the palette add nothing. */
    void addColour (int colourNumber);

    /** Selects the first cell with that number, or the first cell when none
        has it; when notify is set, reports the number of the cell it shows
        (nothing on an empty picker). Always closes the popup.
    */
    void setSelectedId (int colourNumber, bool notify);

    /** The resting position and the width the open grid will have; call once, before setGrid. */
    void setPickerBounds (int x, int y, int popupWidth);

    /** The grid's shape; totalWidth is normally the popupWidth given to setPickerBounds. */
    void setGrid (int columns, int totalWidth);

    void paint (juce::Graphics& g) override;

private:
    ColourPickerTheme& theme;

    juce::Component& popupComponent() override;
    juce::Rectangle<int> openBounds() const override;

    /** The popup's height for its current rows. */
    void placePopup();

public:
    MyColourGrid popup;
    /** How far the open grid reaches to the left of the face. */
    int popupXOffset = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyColourPicker)
};
