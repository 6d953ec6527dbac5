#pragma once

#include "ui/widgets/Shapes.h"
#include "ui/widgets/WidgetStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A vertical scroll bar of the older widget set. It holds no scroll
    position of its own: presses above or below the thumb ask for a page
    (its own height) up or down and drags ask for the pointer distance in
    content pixels, all through onScroll; the owner scrolls and writes
    thumbPosition back.

    The owner sets the bounds fields and contentHeight, then calls
    updateThumb. Reads its ScrollbarTheme at paint time. Message thread.
*/
class MyScrollbar : public juce::Component, private Shapes
{
public:
    explicit MyScrollbar (ScrollbarTheme& theme);

    void setOnScroll (std::function<void (int)> callback);

    /** Sizes the thumb for height and contentHeight; nothing while either
        is 0.
    */
    void updateThumb();

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool mouseOver = false;
    bool dragging = false;

    int contentHeight = 0;
    int thumbLength = 0;
    int thumbTravel = 0;
    /** Pixels from the top of the travel. */
    int thumbPosition = 0;
    /** Track pixels per content pixel. */
    float ratio = 1.0f;
    int lastDrag = 0;

    std::function<void (int)> onScroll;

private:
    ScrollbarTheme& theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyScrollbar)
};
