#pragma once

#include "zetgui/themes/Themes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zet
{
/** A transparent layer over the whole window that shows one content component
    at a given rectangle above everything else, with a soft shadow around it.

    The content is not owned: it belongs to whoever opened the overlay, which
    only adds it as a child while it is shown (and forgets it should it be
    deleted meanwhile). A press on the layer outside the content closes the
    overlay unless closeOnOutsideClick was cleared after open. Keys are not
    handled; opening moves no keyboard focus.

    Message thread only.
*/
class Overlay : public juce::Component
{
public:
    Overlay();

    /** Closes, so a pending onClose still fires. */
    ~Overlay() override;

    /** Shows content at (x, y, w, h) in this overlay's coordinates: the
        content's bounds are the rectangle rounded to whole pixels (halves to
        even), the shadow follows the exact rectangle. Makes the overlay
        visible, turns closeOnOutsideClick back on and lays out through
        resized. A content shown before stays a child until closed or removed
        by its owner.
    */
    void open (juce::Component& content, float x, float y, float w, float h);

    /** Hides the overlay, removes the content from it and forgets it, then
        calls onClose once (it is emptied before the call). Safe to repeat.
    */
    void close();

    /** The content shown now, or nullptr. */
    juce::Component* getContent() const noexcept { return shownContent.getComponent(); }

    /** The exact rectangle the content was opened at. */
    juce::Rectangle<float> getContentRectangle() const noexcept { return contentRectangle; }

    /** Called by the next close only. */
    std::function<void()> onClose;

    /** Whether a press on the layer outside the content closes the overlay. */
    bool closeOnOutsideClick = true;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

protected:
    /** Tracks a content the owner shows itself (the dialog frame's content),
        without moving it.
    */
    void setContent (juce::Component* newContent, juce::Rectangle<float> rectangle) noexcept;

    /** Lets derived overlays keep their own rectangle (the shadowed frame)
        in the base's place.
    */
    void setContentRectangle (juce::Rectangle<float> rectangle) noexcept { contentRectangle = rectangle; }

    /** The size of the area a derived overlay centres its box in: the
        parent's, or without a parent the monitor's user area (the overlay's
        own size where there is no display).
    */
    juce::Point<float> getHostSize() const;

    /** The soft shadow around the content rectangle: a rounded rectangle with
        corners of cornerSize (at most half its width and height), blurred by
        8 and offset by (2, 2), in colour.
    */
    void paintContentShadow (juce::Graphics& g, float cornerSize, juce::Colour colour) const;

    Themes& themes;

private:
    juce::Component::SafePointer<juce::Component> shownContent;
    juce::Rectangle<float> contentRectangle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Overlay)
};

} // namespace zet
