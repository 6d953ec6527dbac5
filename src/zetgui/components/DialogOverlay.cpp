/*
 * Shows a caller's content on a dimmed layer inside one reused frame. The constructor adds the
 * frame and keeps the layer hidden. open works out the frame's rectangle from the style and the
 * content's size, places frame and content, hands both to the base and only then makes the layer
 * visible. paint fills the backdrop before the base paints.
 */
#include "zetgui/components/DialogOverlay.h"

#include <cmath>

namespace zet
{
DialogOverlay::DialogOverlay()
{
    setComponentID ("DialogOverlay");
    setName ("DialogOverlay");
    setVisible (false);
    addAndMakeVisible (frame);
}

void DialogOverlay::open (juce::Component* content, float width, float height, const juce::String& title)
{
    if (content == nullptr)
        return;

    const auto& style = themes.theme->getDialogStyle (Theme::key (Theme::DialogVariant::defaultDialog));
    const auto titleHeight = style.titleVisible && title.isNotEmpty() ? style.titleHeight : 0.0f;
    const auto bw = style.borderWidth;
    const auto minimumWidth = std::ceil (style.defaultWidth);
    const auto minimumHeight = std::ceil (style.defaultHeight);

    const auto host = getHostSize();
    const auto cx = (host.x - width) * 0.5f;
    const auto cy = (host.y - height) * 0.5f;

    // The frame fits the content as the smallest one the style frames
    // would: centred on it horizontally, its top where the content's own
    // frame's would be, so that nothing of the painted frame is cut off.
    const auto framedWidth = juce::jmax (width, minimumWidth - 2.0f);
    // With a style default of 200, a content 100 high is framed at 198 and frame.contentHeight
    // below becomes 200: the 2 taken off here match the 2 added there.
    const auto framedHeight = juce::jmax (height, minimumHeight - 2.0f);
    const juce::Rectangle<float> frameRectangle (cx - (framedWidth - width) * 0.5f - bw,
                                                 cy - titleHeight - std::trunc (bw), framedWidth + 2.0f * bw,
                                                 titleHeight + framedHeight + 2.0f * bw + style.radius);

    frame.title = title;
    frame.contentWidth = juce::jmax (minimumWidth, width + 2.0f);
    frame.contentHeight = juce::jmax (minimumHeight, height + 2.0f);
    frame.updateSize();
    // Casting to int drops fractions, so the bounds start a pixel earlier and are two pixels
    // larger.
    frame.setBounds ((int) frameRectangle.getX() - 1, (int) frameRectangle.getY() - 1,
                     (int) frameRectangle.getWidth() + 2, (int) frameRectangle.getHeight() + 2);

    content->setBounds ((int) cx, (int) cy, (int) width, (int) height);
    content->setVisible (true);
    addAndMakeVisible (content);
    // addAndMakeVisible leaves the order alone for a content that is already a child, so it is
    // raised above the frame explicitly.
    content->toFront (false);

    closeOnOutsideClick = false;
    setContent (content, frameRectangle);
    setVisible (true);
    frame.repaint();
    repaint();
}

void DialogOverlay::paint (juce::Graphics& g)
{
    if (getContent() == nullptr)
        return;

    g.fillAll (themes.theme->getDialogStyle (Theme::key (Theme::DialogVariant::defaultDialog)).overlayColor);
    Overlay::paint (g);
}

} // namespace zet
