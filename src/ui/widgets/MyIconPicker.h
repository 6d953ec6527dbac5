#pragma once

#include "resources/Icons.h"
#include "ui/widgets/MyDropDownBase.h"
#include "ui/widgets/MyScrollableIconGrid.h"
#include "ui/widgets/WidgetStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The older drop-down for an icon number: the face shows the chosen icon in
    white and the arrow; opening shows a MyScrollableIconGrid below it and
    grows the component to contain it, with the selected row scrolled to the
    top of the view.

    The owner calls setPickerBounds and setGrid once, then adds the icons.
    The focus, timer and key rules are MyDropDownBase's; a press on the
    popup's scroll bar takes the focus away, so the picker takes it back and
    stays open while the pointer is over the bar. Message thread.
*/
class MyIconPicker : public MyDropDownBase, public juce::SettableTooltipClient, private zet::Icons
{
public:
    explicit MyIconPicker (IconPickerTheme& theme);

    /** Appends a cell for an icon number; a number outside the icon table gives an empty cell. */
    void addIcon (int iconNumber);

    /** Selects the first cell with that number, or the first cell when none
        has it, and scrolls it into view; when notify is set, reports the
        number of the cell it shows (nothing on an empty picker). Always
        closes the popup.
    */
    void setSelectedIcon (int iconNumber, bool notify);

    /** The resting position and the width the open popup will have; call once, before setGrid. */
    void setPickerBounds (int x, int y, int popupWidth);

    /** The grid's columns and the popup's width, normally the popupWidth given to setPickerBounds. */
    void setGrid (int columns, int popupWidth);

    void paint (juce::Graphics& g) override;

    int maxPopupHeight = 230;

private:
    IconPickerTheme& theme;

    juce::Component& popupComponent() override;
    juce::Rectangle<int> openBounds() const override;
    const MyScrollbar* popupScrollbar() const override;
    void popupShown() override;

public:
    MyScrollableIconGrid popup;
    /** How far the open popup reaches to the left of the face. */
    int popupXOffset = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyIconPicker)
};
