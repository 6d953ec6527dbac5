#pragma once

#include "resources/EmbeddedFonts.h"
#include "ui/widgets/MyScrollbar.h"
#include "ui/widgets/Shapes.h"
#include "ui/widgets/WidgetStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** What the older drop-downs and pickers share: the face with its arrow, the resting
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
    /** Starts at (0, 0) with width 0 and the face's height. */
    explicit MyDropDownBase (int faceHeight);

    /** Stores the resting bounds and moves the component there. */
    void placeFace (int newX, int newY, int newWidth);

    /** Draws a combo face at faceX with its text and arrow. */
    void paintFace (juce::Graphics& g, const ComboFaceTheme& face, float faceX,
                    juce::Justification textJustification);

    struct FaceColours
    {
        juce::Colour text, fill, border;
    };

    /** The colour group of a face record (combo or picker) for the current state. */
    template <typename Face>
    FaceColours faceColours (const Face& face) const
    {
        if (disabled)
            return { face.disabledText, face.disabledFill, face.disabledBorder };
        if (isOpen)
            return { face.openText, face.openFill, face.openBorder };
        if (mouseOver)
            return { face.hoverText, face.hoverFill, face.hoverBorder };
        return { face.normalText, face.normalFill, face.normalBorder };
    }

    /** The face's box, width by height at faceX. */
    template <typename Face>
    void paintFaceBox (juce::Graphics& g, const Face& face, const FaceColours& colours, float faceX)
    {
        drawBox (g, colours.fill, colours.border, faceX, 0.0f, static_cast<float> (width),
                 static_cast<float> (height), face.borderWidth, face.cornerRadius);
    }

    /** The arrow glyph at the right of the face at faceX. */
    template <typename Face>
    void paintFaceArrow (juce::Graphics& g, const Face& face, juce::Colour colour, float faceX)
    {
        g.setColour (colour);
        g.setFont (EmbeddedFonts::materialIconsFont().withHeight (face.arrowSize));
        g.drawText (face.arrowGlyph,
                    juce::Rectangle<float> (faceX, 0.0f, static_cast<float> (width - face.arrowRightPadding),
                                            static_cast<float> (face.height)),
                    juce::Justification::centredRight, true);
    }

    virtual juce::Component& popupComponent() = 0;
    /** The component's bounds while open. */
    virtual juce::Rectangle<int> openBounds() const = 0;
    /** Whether presses and the focus may open the popup. */
    virtual bool canOpen() const { return true; }
    /** The popup's scroll bar, if it has one: a press on it takes the focus
        for the drag, so the drop-down takes the focus back and stays open.
    */
    virtual const MyScrollbar* popupScrollbar() const { return nullptr; }
    /** Called by showPopup once the popup is visible and on top. */
    virtual void popupShown() {}

private:
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyDropDownBase)
};
