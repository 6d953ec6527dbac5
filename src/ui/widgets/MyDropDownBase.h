#pragma once

#include "ui/widgets/Shapes.h"
#include "ui/widgets/WidgetStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** What the older drop-downs share: the face with its arrow, the resting
    bounds (x, y, width, height), opening and closing a popup child and the
    focus, timer and key rules.

    Opening shows the popup and enlarges the component to the bounds the
    subclass gives, on top of its siblings; closing shrinks it back to the
    resting bounds. The keyboard focus closes it when the user clicks
    elsewhere; for 10 ms after gaining the focus the drop-down ignores
    presses and focus loss, so the click that brought the focus opens it only
    once. Escape closes an open popup; every other key goes on to the parent.
    Message thread.
*/
class MyDropDownBase : public juce::Component, public juce::KeyListener, private juce::Timer, private Shapes
{
public:
    ~MyDropDownBase() override;

    void setOnChange (std::function<void (int)> callback);

    void showPopup();
    void hidePopup();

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
    /** Only changes the colours, unless a subclass says otherwise. */
    bool disabled = false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool justFocused = false;
    std::function<void (int)> onChange;
    /** After every press that was not ignored, with the resting bounds. */
    std::function<void (int, int, int, int)> onFaceClick;

protected:
    explicit MyDropDownBase (const ComboFaceTheme& faceTheme);

    /** Stores the resting bounds and moves the component there. */
    void placeFace (int newX, int newY, int newWidth);

    /** Draws the face at faceX with its text and arrow. */
    void paintFace (juce::Graphics& g, float faceX, juce::Justification textJustification);

    virtual juce::Component& popupComponent() = 0;
    /** The component's bounds while open. */
    virtual juce::Rectangle<int> openBounds() const = 0;
    /** Whether presses and the focus may open the popup. */
    virtual bool canOpen() const { return true; }
    /** The focus went elsewhere after the first 10 ms. */
    virtual void settledFocusLost() { hidePopup(); }

private:
    void timerCallback() override;

    const ComboFaceTheme& face;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyDropDownBase)
};
