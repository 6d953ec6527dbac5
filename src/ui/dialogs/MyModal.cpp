/*
 * Base for windows that dim their whole parent and draw a titled box in its centre with one or two
 * buttons beneath. The layout step measures the parent and stores the box position, which painting
 * then reads, so it has to run before the first paint and again when the parent's size changes.
 * The buttons lead to the primary and secondary actions, and the primary one closes the window.
 */
#include "ui/dialogs/MyModal.h"

#include "resources/EmbeddedFonts.h"

MyModal::MyModal()
    : titleFont (EmbeddedFonts::latoBoldFont()),
      closeButton (style.button, "Close", 0, 0, 60),
      secondButton (style.button, "Ok", 0, 0, 60)
{
}

MyModal::~MyModal() = default;

void MyModal::open()
{
    setVisible (true);
}

void MyModal::close()
{
    setVisible (false);
}

void MyModal::action()
{
    // Goes through the virtual close, so a window with its own closing steps runs them from the
    // button too.
    close();
}

void MyModal::secondaryAction() {}

void MyModal::initAction()
{
    if (const auto* parent = getParentComponent())
    {
        areaHeight = parent->getHeight();
        areaWidth = parent->getWidth();
    }
    else
    {
        // Without a parent the display's usable area stands in; if no display is found, the area
        // is empty and the window gets no size.
        const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds());
        const auto area = display != nullptr ? display->userArea : juce::Rectangle<int>();
        areaHeight = area.getHeight();
        areaWidth = area.getWidth();
    }

    // An area 1000 wide and a box 620 wide give 190 on the left. A box larger than the area gets a
    // negative position and overhangs on both sides.
    boxX = (int) ((float) (areaWidth - boxWidth) * 0.5f);
    boxY = (int) ((float) (areaHeight - boxHeight) * 0.5f);
    setBounds (0, 0, areaWidth, areaHeight);

    const auto rowY = boxY + boxHeight + 3;
    const auto half = boxWidth / 2;
    auto closeX = boxX + half - buttonWidth / 2;

    // With two buttons, each stands buttonGap away from the box's centre line, the second to the
    // left and the close button to the right. Alone, the close button is centred.
    if (showSecondButton)
    {
        secondButton.x = boxX + half - buttonGap - buttonWidth;
        secondButton.y = rowY;
        secondButton.width = buttonWidth;
        secondButton.setBounds (secondButton.x, rowY, buttonWidth, secondButton.height);
        secondButton.setOnRelease ([this] { secondaryAction(); });
        secondButton.setText (secondText);
        addAndMakeVisible (secondButton);
        closeX = boxX + half + buttonGap;
    }

    closeButton.x = closeX;
    closeButton.y = rowY;
    closeButton.width = buttonWidth;
    closeButton.setBounds (closeX, rowY, buttonWidth, closeButton.height);
    closeButton.setOnRelease ([this] { action(); });
    closeButton.setText (closeText);
    addAndMakeVisible (closeButton);
}

void MyModal::paint (juce::Graphics& g)
{
    g.setColour (backdropColour);
    g.fillRect (0, 0, areaWidth, areaHeight);

    // The frame surrounds the box: sidePadding on both sides, the title bar above and the button
    // row below. It is drawn first so that the box lies on top.
    drawBox (g, frameColour, frameBorderColour, (float) (boxX - sidePadding), (float) (boxY - titleHeight),
             (float) (boxWidth + 2 * sidePadding), (float) (boxHeight + buttonRowHeight + titleHeight),
             frameBorderWidth, frameRadius);
    drawBox (g, boxColour, boxBorderColour, (float) boxX, (float) boxY, (float) boxWidth, (float) boxHeight,
             boxBorderWidth, boxRadius);

    g.setFont (titleFont.withHeight (titleFontHeight));

    // The rectangle starts 23 pixels above the box and is one pixel shorter
    // than the title bar; the title sits in it a pixel up and left of its shade.
    const juce::Rectangle<int> titleArea (boxX + 1, boxY + (int) frameBorderWidth - titleHeight + 1, boxWidth,
                                          titleHeight - (int) boxBorderWidth);
    // The shade is drawn first; the other way round it would cover part of the title.
    g.setColour (juce::Colour (titleShadeArgb));
    g.drawText (title, titleArea, juce::Justification::centred, true);
    g.setColour (titleColour);
    g.drawText (title, titleArea.translated (-1, -1), juce::Justification::centred, true);
}
