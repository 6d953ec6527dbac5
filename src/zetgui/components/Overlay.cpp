/*
 * Puts one borrowed component on top of this layer's other children and draws a shadow beneath it.
 * open stores the exact rectangle, adopts the content as a child and shows the layer; a press on
 * the layer, an owner or the destructor calls close, which undoes this and fires onClose. The
 * content sits in a SafePointer, so close and paint find null once it has been deleted.
 */
#include "zetgui/components/Overlay.h"

#include <cmath>
#include <utility>

namespace zet
{
namespace overlayDetail
{
namespace
{
// Nearest integer with halves to even (the default rounding mode), so that
// 10.5 and 11.5 land on 10 and 12 alike.
int roundHalfToEven (float value)
{
    return static_cast<int> (std::nearbyint (value));
}
} // namespace
} // namespace overlayDetail

Overlay::Overlay() : themes (Themes::getInstance())
{
}

Overlay::~Overlay()
{
    // Any derived part is already destroyed here, so a pending onClose callback must not rely on
    // it.
    close();
}

void Overlay::open (juce::Component& newContent, float x, float y, float w, float h)
{
    contentRectangle = { x, y, w, h };

    newContent.setVisible (true);
    addAndMakeVisible (newContent);
    // Adding a component that is already a child leaves its z-order alone, so it is raised
    // explicitly.
    newContent.toFront (false);
    newContent.setBounds (overlayDetail::roundHalfToEven (x), overlayDetail::roundHalfToEven (y),
                          overlayDetail::roundHalfToEven (w), overlayDetail::roundHalfToEven (h));

    setVisible (true);
    shownContent = &newContent;
    closeOnOutsideClick = true;
    // Called by hand, because opening need not change the overlay's own size and JUCE would then
    // not call it.
    resized();
    repaint();
}

void Overlay::close()
{
    setVisible (false);

    if (auto* shown = shownContent.getComponent())
        removeChildComponent (shown);

    // Forgotten before the callback runs, so a content opened by the callback is not wiped
    // afterwards.
    shownContent = nullptr;

    // Emptied before the call, so a callback that opens again may set its own.
    if (auto callback = std::exchange (onClose, nullptr))
        callback();
}

void Overlay::setContent (juce::Component* newContent, juce::Rectangle<float> rectangle) noexcept
{
    shownContent = newContent;
    contentRectangle = rectangle;
}

juce::Point<float> Overlay::getHostSize() const
{
    const auto sizeOf = [] (juce::Rectangle<int> area) {
        return juce::Point<float> ((float) area.getWidth(), (float) area.getHeight());
    };

    if (auto* parent = getParentComponent())
        return sizeOf (parent->getLocalBounds());

    // JUCE's own monitor-area lookup assumes a display; a headless run has none.
    if (auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds()))
        return sizeOf (display->userArea);

    return sizeOf (getLocalBounds());
}

// JUCE sends a press to the component under the pointer, so one on the content does not arrive
// here.
void Overlay::mouseDown (const juce::MouseEvent&)
{
    if (closeOnOutsideClick)
        close();
}

void Overlay::paint (juce::Graphics& g)
{
    if (shownContent == nullptr)
        return;

    paintContentShadow (g, 4.0f, juce::Colours::black.withAlpha ((juce::uint8) 0x66));
}

void Overlay::paintContentShadow (juce::Graphics& g, float cornerSize, juce::Colour colour) const
{
    const auto r = contentRectangle;
    juce::Path outline;
    // Each corner axis is limited by itself: a 100 by 6 rectangle with cornerSize 4 gets corners 4
    // wide and 3 high.
    outline.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(),
                                 juce::jmin (cornerSize, r.getWidth() * 0.5f), juce::jmin (cornerSize, r.getHeight() * 0.5f));

    juce::DropShadow (colour, 8, { 2, 2 }).drawForPath (g, outline);
}

} // namespace zet
