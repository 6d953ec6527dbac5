#pragma once

#include "ui/widgets/MyGridList.h"
#include "ui/widgets/Shapes.h"
#include "ui/widgets/WidgetStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A drop-down of the older widget set whose popup is a MyGridList below
    the face, which may be wider than the face and reach popupXOffset pixels
    to its left.

    Opening shows the grid and enlarges the component to hold face and grid,
    on top of its siblings, with the face kept where it was on screen; closing shrinks it back to the resting bounds
    (x, y, width, height). The keyboard focus closes it when the user clicks
    elsewhere; for 10 ms after gaining the focus the combo ignores presses
    and focus loss, so the click that brought the focus opens it only once.
    Escape closes an open popup; every other key goes on to the parent.
    Message thread.
*/
class MyGridCombo : public juce::Component, public juce::KeyListener, private juce::Timer, private Shapes
{
public:
    explicit MyGridCombo (ComboGridTheme& theme);
    ~MyGridCombo() override;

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

    void setOnChange (std::function<void (int)> callback);

    void showPopup();
    void hidePopup();

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    using juce::Component::keyPressed;

    juce::String text;
    bool mouseOver = false;
    bool isOpen = false;
    /** Only changes the colours. */
    bool disabled = false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

private:
    void timerCallback() override;

    ComboGridTheme& theme;

public:
    MyGridList grid;
    bool justFocused = false;
    std::function<void (int)> onChange;
    /** After every press that was not ignored, with the resting bounds. */
    std::function<void (int, int, int, int)> onFaceClick;
    /** How far the open grid reaches to the left of the face, in pixels. */
    int popupXOffset = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyGridCombo)
};
