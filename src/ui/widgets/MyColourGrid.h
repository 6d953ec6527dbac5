#pragma once

#include "ui/widgets/CellGridLayout.h"
#include "ui/widgets/CellPointerState.h"
#include "ui/widgets/Shapes.h"
#include "ui/widgets/WidgetStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** The popup of the older colour picker: a grid of plain cells, one per palette
    position, in insertion order. The picker owns it, sets its geometry and
    adds the cells; the grid only tracks the pointer and reports a newly
    chosen cell. It wants the keyboard focus, so a press on it takes the focus
    from the picker (which closes the popup before the press is handled).
    Message thread.
*/
class MyColourGrid : public juce::Component, public CellPointerState, public Shapes
{
public:
    struct Item
    {
        juce::String name;
        int colourNumber = 0;
    };

    explicit MyColourGrid (ColourGridTheme& theme);

    /** The cell under the last stored pointer position, or -1 beyond the last cell. */
    int cellAtPointer() const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;

    std::vector<Item> items;
    int count = 0;

private:
    CellGridLayout layout() const noexcept;

    ColourGridTheme& theme;

public:
    std::function<void (int colourNumber)> onSelect;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int cellWidth = 0;
    int columns = 1;
    int rows = 1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyColourGrid)
};
