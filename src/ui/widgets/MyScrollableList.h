#pragma once

#include "ui/widgets/MyList.h"
#include "ui/widgets/MyScrollbar.h"
#include "ui/widgets/Shapes.h"
#include "ui/widgets/WidgetStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A MyList in a bordered frame that scrolls with a MyScrollbar and the
    mouse wheel once its rows need more than the frame's maximum height.

    The owner places it with setListBounds and sets the selection callback on
    list. The scroll offset is the integer part of scrollPosition, 0 or
    negative. Reads its ScrollableList record at paint time; the owner keeps
    the record alive. Message thread.
*/
class MyScrollableList : public juce::Component, private Shapes
{
public:
    explicit MyScrollableList (ScrollableList& theme);

    void addItem (const juce::String& text, int id);

    /** Places the frame and fixes its height at maxHeight; x, y or width of
        -1 keep the current value. Then scrolls to the row boundary nearest
        the current position.
    */
    void setListBounds (int newX, int newY, int newWidth, int newMaxHeight);

    /** Sizes the frame for the rows, shows the scroll bar when they do not
        fit and lays out list and scroll bar.
    */
    void updateLayout();

    /** Selects the first row with this id (the first row when none has it)
        and scrolls it to the middle of the frame.
    */
    void selectId (int id);

    void paint (juce::Graphics& g) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    MyList list;
    MyScrollbar scrollbar;

    int x = 0;
    int y = 0;
    int width = 0;
    int maxHeight = 0;
    int height = 0;
    int contentHeight = 0;
    int scrollbarHeight = 0;
    bool needsScrollbar = false;
    bool fixedHeight = false;
    float scrollPosition = 0.0f;

private:
    /** padding + inset: the distance from the frame's edge to list and
        scroll bar.
    */
    int border() const;
    int clampOffset (int offset) const;
    /** Clamps the offset to the range, keeps it as the scroll position and
        applies it.
    */
    void scrollTo (int offset);
    /** Moves the rows and the thumb to an offset. */
    void applyOffset (int offset);

    ScrollableList& theme;
    int listWidth = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyScrollableList)
};
