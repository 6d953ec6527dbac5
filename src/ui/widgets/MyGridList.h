#pragma once

#include "ui/widgets/CellGridLayout.h"
#include "ui/widgets/CellPointerState.h"
#include "ui/widgets/Shapes.h"
#include "ui/widgets/WidgetStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** A grid of text cells of the older widget set, filled row by row; a press
    on a cell other than the selected one selects it and reports its id
    through onSelect.

    Its owner fills items and count and sets the geometry fields (cellWidth,
    columns and rows must be positive). Reads its GridListTheme at paint
    time; the owner keeps the record alive. Message thread.
*/
class MyGridList : public juce::Component, public CellPointerState, private Shapes
{
public:
    struct Item
    {
        juce::String text;
        int id = 0;
    };

    explicit MyGridList (GridListTheme& theme);

    void setOnSelect (std::function<void (int)> callback);

    /** The cell under a point of the component, or -1 beyond the last cell. */
    int cellAt (int pointX, int pointY) const;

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
    int cellWidth = 0;
    int columns = 1;
    int rows = 1;

private:
    CellGridLayout layout() const noexcept;

    GridListTheme& theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyGridList)
};
