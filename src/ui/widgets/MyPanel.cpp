/*
 * Paints a filled frame and, when there is a title, covers a strip of its top edge with the fill
 * colour and draws the title there, so frame, gap and text have to be painted in that order.
 */
#include "ui/widgets/MyPanel.h"

MyPanel::MyPanel()
{
    setWantsKeyboardFocus (true);
}

void MyPanel::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // The frame starts at half the title's height so that the title straddles its top edge: a
    // titleHeight of 13 puts it at 6.5.
    const auto top = hasTitle ? titleHeight * 0.5f : 0.0f;

    if (borderWidth > 0.0f)
    {
        const auto b = borderWidth;
        g.setColour (fillColour);
        // A stroke is centred on its path, so the inset of half the border width keeps the outer
        // edge within the component.
        g.fillRoundedRectangle (b / 2.0f, top + b / 2.0f, w - b, h - top - b, cornerRadius);
        g.setColour (borderColour);
        g.drawRoundedRectangle (b / 2.0f, top + b / 2.0f, w - b, h - top - b, cornerRadius, b);
    }
    else
    {
        g.setColour (fillColour);
        g.fillRoundedRectangle (0.0f, top, w, h - top, cornerRadius);
    }

    if (! hasTitle)
        return;

    // Wide enough that the title never wraps.
    constexpr float unboundedWidth = 1.0e6f;
    float titleWidth = 0.0f;

    if (title.isNotEmpty())
    {
        juce::AttributedString measured (title);
        measured.setFont (g.getCurrentFont());
        juce::TextLayout layout;
        layout.createLayout (measured, unboundedWidth);

        if (layout.getNumLines() > 0)
            titleWidth = layout.getLine (0).getLineBoundsX().getLength();
    }

    g.setFont (titleHeight);
    const juce::Rectangle<int> gap (titleX, 0, (int) titleWidth, (int) titleHeight);
    g.setColour (fillColour);
    g.fillRect (gap);
    g.setColour (titleColour);
    g.drawFittedText (title, gap, juce::Justification::centred, 1);
}
