#pragma once

#include "ui/widgets/MyDropDownBase.h"
#include "ui/widgets/MyGridList.h"
#include "ui/widgets/WidgetStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A drop-down of the older widget set whose popup is a MyGridList below
    the face, which may be wider than the face and reach popupXOffset pixels
    to its left.

    Opening enlarges the component to hold face and grid, with the face kept
    where it was on screen; the focus, timer and key rules are
    MyDropDownBase's. Message thread.
*/
class MyGridCombo : public MyDropDownBase
{
public:
    explicit MyGridCombo (ComboGridTheme& theme);

    /** Appends a cell to the grid, which grows by a row when needed. */
    void addItem (const juce::String& text, int id);

    /** Places the face; the grid is placed by setGrid. */
    void setComboBounds (int newX, int newY, int newWidth);

    /** Lays the items out in columns over totalWidth pixels below the face;
        call it after adding the items. columns must be positive.
    */
    void setGrid (int columns, int totalWidth);

    /** Selects the first item with this id (the first item when none has
        it), shows it on the face, reports the id of the item shown (nothing
        on an empty grid) and closes the popup.
    */
    void setSelectedId (int id);

    void paint (juce::Graphics& g) override;

    MyGridList grid;
    /** How far the open grid reaches to the left of the face, in pixels. */
    int popupXOffset = 0;

private:
    juce::Component& popupComponent() override;
    juce::Rectangle<int> openBounds() const override;

    ComboGridTheme& theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyGridCombo)
};
