#pragma once

#include "ui/widgets/MyDropDownBase.h"
#include "ui/widgets/MyScrollableList.h"
#include "ui/widgets/WidgetStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A drop-down of the older widget set whose popup is a MyScrollableList.

    The popup is a hidden child; opening enlarges the component to hold face
    and popup where placement says; the focus, timer and key rules are
    MyDropDownBase's. Message thread.
*/
class MyScrollableCombo : public MyDropDownBase, public juce::SettableTooltipClient
{
public:
    MyScrollableCombo (ScrollableComboTheme& theme, int maxPopupHeight);

    /** Appends an item to the popup. */
    void addItem (const juce::String& text, int id);

    /** Places the face and sizes the popup below it. */
    void setComboBounds (int newX, int newY, int newWidth, int maxPopupHeight);

    /** Selects the first item with this id (the first item when none has
        it), shows it on the face and closes the popup; when notify is set,
        reports the id of the item shown (nothing on an empty list).
    */
    void setSelectedId (int id, bool notify);

    /** Empties the popup's list; the face keeps its text until the next
        setSelectedId.
    */
    void clearItems();

    /** Sets text to the selected item's text, or empty when none is. */
    void getSelectedText();

    /** A disabled combo draws its disabled colours, ignores presses and
        never opens.
    */
    void setDisabled (bool shouldBeDisabled);

    void paint (juce::Graphics& g) override;

    MyScrollableList popup;
    /** Where the popup opens: 0 above the face, 1 centred on it, 2 below. */
    int placement = 2;

private:
    juce::Component& popupComponent() override;
    juce::Rectangle<int> openBounds() const override;
    bool canOpen() const override;
    const MyScrollbar* popupScrollbar() const override;

    const ComboFaceTheme& face;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyScrollableCombo)
};
