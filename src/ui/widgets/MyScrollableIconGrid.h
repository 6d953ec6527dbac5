#pragma once

#include "ui/widgets/MyIconGrid.h"
#include "ui/widgets/MyScrollbar.h"
#include "ui/widgets/Shapes.h"
#include "ui/widgets/WidgetStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A framed view over a MyIconGrid that scrolls it vertically with the
    mouse wheel or a MyScrollbar shown when the rows do not fit.

    The owner writes x, y, width, maxHeight and the grid's columns, calls
    updateLayout and appends the icons. Reads its ScrollableIconGrid
    record at paint time. Message thread.
*/
class MyScrollableIconGrid : public juce::Component, private Shapes
{
public:
    explicit MyScrollableIconGrid (ScrollableIconGrid& theme);

    /** Sizes the view for the content height of the previous pass, shows or
        hides the scroll bar and lays the grid out for the remaining width.
    */
    void updateLayout();

    /** Appends an icon to the grid, sizes the scroll bar's thumb for the new
        content height and lays the view out again.
    */
    void appendIcon (int iconNumber);

    /** Brings the selected row (the first row when none is) to the top of
        the view as far as the scroll range allows.
    */
    void scrollToSelected();

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;

private:
    ScrollableIconGrid& theme;

    int border() const;
    void scrollTo (float position);
    void applyOffset (int newOffset);

public:
    int x = 0;
    int y = 0;
    /** The integer part of scrollPosition. */
    int offset = 0;
    /** 0, or negative when scrolled down. */
    float scrollPosition = 0.0f;
    int width = 100;
    /** Computed by updateLayout from the content and maxHeight. */
    int height = 100;
    int maxHeight = 100;
    int scrollbarHeight = 100;
    bool needsScrollbar = false;
    MyIconGrid grid;
    MyScrollbar scrollbar;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyScrollableIconGrid)
};
