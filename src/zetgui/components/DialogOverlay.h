#pragma once

#include "zetgui/components/Dialog.h"
#include "zetgui/components/Overlay.h"

namespace zet
{
/** The layer every dialog is shown on: a dimmed backdrop, a shadowed frame
    and, on top of the frame, the caller's content, centred in the layer.

    One dialog at a time; clicks beside it and keys do nothing. The owner
    covers its whole area with the overlay (component ID and name
    "DialogOverlay") and leaves it hidden until open. Closing is the base's
    close, or the owner hiding the overlay and removing the content itself.

    Message thread only.
*/
class DialogOverlay : public Overlay
{
public:
    DialogOverlay();

    /** Shows content (not owned) at width × height centred in the parent,
        inside a frame titled title (no title band for an empty title), and
        makes the overlay visible. A content narrower or lower than the
        style's smallest frame gets that smallest frame, centred on it
        horizontally and reaching further down, so that the frame is never
        cut off. A content shown before stays a child until its owner removes
        it. Does nothing for a null content.
    */
    void open (juce::Component* content, float width, float height, const juce::String& title);

    /** The frame drawn around the content. */
    const Dialog& getFrame() const noexcept { return frame; }

    void paint (juce::Graphics& g) override;

private:
    Dialog frame;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DialogOverlay)
};

} // namespace zet
