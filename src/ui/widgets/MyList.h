#pragma once

#include "ui/widgets/CellPointerState.h"
#include "ui/widgets/Shapes.h"
#include "ui/widgets/WidgetStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** A column of text rows of the older widget set, one of which can be
    selected with the mouse; a press reports the row's id through onSelect,
    also when the row was selected already.

    The owner places it through x, y, width (and height when fixedHeight) and
    scrolls it through scrollOffset; otherwise each added row grows it by one
    rowHeight. Reads its ListTheme at paint time; the owner keeps the record
    alive. Message thread.
*/
class MyList : public juce::Component, public CellPointerState, private Shapes
{
public:
    struct Item
    {
        juce::String text;
        int id = 0;
    };

    explicit MyList (ListTheme& theme);

    /** Appends a row (duplicates allowed) and, unless fixedHeight, grows the
        list to hold every row; the position stays.
    */
    void addItem (const juce::String& text, int id);
    void setOnSelect (std::function<void (int)> callback);

    /** Selects the first row with this id, or the first row when none has
        it, without notifying or repainting; returns the selected index, or
        -1 on an empty list.
    */
    int indexOfId (int id);

    /** The selected row's id, or -1 when none is selected. */
    int getSelectedId() const;

    /** The row under a point of the component, clamped to the rows; -1 when
        there are none.
    */
    int rowAt (int pointY) const;

    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    std::vector<Item> items;
    int count = 0;

    std::function<void (int)> onSelect;

    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    /** Vertical offset of the rows in pixels: 0 at the top, negative when
        scrolled down.
    */
    int scrollOffset = 0;
    bool fixedHeight = false;

private:
    void paintRowBox (juce::Graphics& g, int index, juce::Colour fill, juce::Colour border, float rowX, float rowY,
                      float rowWidth) const;

    ListTheme& theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyList)
};
