#pragma once

#include "resources/Icons.h"
#include "ui/widgets/CellGridLayout.h"
#include "ui/widgets/CellPointerState.h"
#include "ui/widgets/Shapes.h"
#include "ui/widgets/WidgetStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** A grid of square cells, each filled with an icon of the icon table. The
    owner writes the layout fields (width, cellSize, columns, rows) and adds
    items; scrollOffset shifts the cells, not the background. Wheel events
    are left to the parent. Reads its IconGridTheme at paint time. Message
    thread.
*/
class MyIconGrid : public juce::Component, public CellPointerState, private Shapes, private zet::Icons
{
public:
    explicit MyIconGrid (IconGridTheme& theme);

    /** The cell under (mouseX, mouseY), or -1 beyond the last item. */
    int cellAtMouse() const;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    std::vector<int> items;
    int count = 0;

private:
    CellGridLayout layout() const noexcept;

    IconGridTheme& theme;

public:
    std::function<void (int)> onSelect;
    /** Width available to the columns. */
    int width = 160;
    /** Height of all rows with the padding (the content height). */
    int height = 100;
    int cellSize = 25;
    int columns = 8;
    int rows = 1;
    /** 0, or negative when scrolled down. */
    int scrollOffset = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyIconGrid)
};
