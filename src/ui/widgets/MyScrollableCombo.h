#pragma once

#include "ui/widgets/MyScrollableList.h"
#include "ui/widgets/Shapes.h"
#include "ui/widgets/WidgetStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A drop-down of the older widget set whose popup is a MyScrollableList.

    The popup is a hidden child; opening shows it and enlarges the component
    to hold face and popup, on top of its siblings; closing shrinks it back
    to the resting bounds (x, y, width, height). The keyboard focus closes it
    when the user clicks elsewhere; for 10 ms after gaining the focus the
    combo ignores presses and focus loss, so the click that brought the focus
    opens it only once. Escape closes an open popup; every other key goes on
    to the parent. Message thread.
*/
class MyScrollableCombo : public juce::Component,
                          public juce::KeyListener,
                          public juce::SettableTooltipClient,
                          private juce::Timer,
                          private Shapes
{
public:
    MyScrollableCombo (ScrollableComboTheme& theme, int maxPopupHeight);
    ~MyScrollableCombo() override;

    /** Appends an item to the popup. */
    void addItem (const juce::String& text, int id);

    /** Places the face and sizes the popup below it. */
    void setComboBounds (int newX, int newY, int newWidth, int maxPopupHeight);

    /** Selects the first item with this id (the first item when none has
        it), shows it on the face and closes the popup; when notify is set,
        reports the id of the item shown (nothing on an empty list).
    */
    void setSelectedId (int id, bool notify);

    void setOnChange (std::function<void (int)> callback);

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
    bool disabled = false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

private:
    void timerCallback() override;

    ScrollableComboTheme& theme;

public:
    MyScrollableList popup;
    bool justFocused = false;
    std::function<void (int)> onChange;
    /** After every press that was not ignored, with the resting bounds. */
    std::function<void (int, int, int, int)> onFaceClick;
    /** Where the popup opens: 0 above the face, 1 centred on it, 2 below. */
    int placement = 2;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyScrollableCombo)
};
