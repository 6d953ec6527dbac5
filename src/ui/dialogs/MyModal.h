#pragma once

#include "ui/widgets/MyButton.h"
#include "ui/widgets/Shapes.h"
#include "ui/widgets/WidgetStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The base of the older modal windows: a full-window component that dims
    what lies below it and draws a titled frame around a panel box, with a
    row of one or two buttons under the box.

    The colours are fixed; they do not follow the theme. initAction() lays
    the window out for its parent's size and wires the buttons; subclasses set
    the box size and texts before it runs. Nothing is a child until
    initAction() adds the buttons. Message thread.
*/
class MyModal : public juce::Component, public Shapes
{
public:
    MyModal();
    ~MyModal() override;

    /** Shows the window. */
    virtual void open();

    /** Hides the window. */
    virtual void close();

    /** Run by the close button: close(). */
    virtual void action();

    /** Run by the second button: nothing. */
    virtual void secondaryAction();

    /** Takes the parent's size (without a parent, the size of the display
        that holds the window), centres the panel box in it, covers it whole
        and places the buttons: a lone close button centred under the box, or
        the second button left and the close button right of the centre.
    */
    void initAction();

    void paint (juce::Graphics& g) override;

    void setTitle (const juce::String& text) { title = text; }
    void setSecondText (const juce::String& text) { secondText = text; }
    void setCloseText (const juce::String& text) { closeText = text; }

    //==============================================================================
    juce::Colour backdropColour { 0x7f000000 };
    float frameBorderWidth = 2.0f;
    float frameRadius = 5.0f;
    juce::Colour frameColour { 0xff5c666b };
    juce::Colour frameBorderColour { 0xff000000 };
    int titleHeight = 26;
    int sidePadding = 6;
    float boxBorderWidth = 1.0f;
    float boxRadius = 3.0f;
    juce::Colour boxColour { 0xff202528 };
    juce::Colour boxBorderColour { 0xff908d8d };
    juce::Colour titleColour { 0xff14191b }; ///< darkened from 0xff1c2326 (2.71:1) to read on the frame
    float titleFontHeight = 16.0f;
    juce::Font titleFont;
    int buttonRowHeight = 32;
    int buttonWidth = 110;
    juce::String closeText { "Close" };
    bool showSecondButton = false;
    juce::String secondText { "Ok" };
    int buttonGap = 5;
    juce::String title;
    int boxX = 0, boxY = 0;
    int boxWidth = 450, boxHeight = 400;
    int areaHeight = 0, areaWidth = 0;
    WidgetStyle style;
    MyButton closeButton;
    MyButton secondButton;

    /** The title's shade, drawn one pixel below and right of the title. */
    static constexpr juce::uint32 titleShadeArgb = 0x33ffffff;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyModal)
};
