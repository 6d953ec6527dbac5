#pragma once

#include "zetgui/components/Overlay.h"

namespace zet
{
/** The overlay that hosts the drop-down widgets' popups. The editor keeps one
    as a direct child with the component ID "WidgetOverlay", covering it
    whole; its own type is what the drop-downs look for. Message thread only.
*/
class WidgetOverlay : public Overlay
{
public:
    WidgetOverlay() = default;

    /** Opens content as widget's drop-down popup, w by h, directly below the
        widget and left-aligned with it, in the coordinates of the first
        juce::AudioProcessorEditor above the widget. A popup that would run
        past the editor's right or bottom edge is moved back inside it (never
        flipped above the widget); one larger than the editor sits at its
        left or top edge.

        Returns the overlay it opened in, which the widget keeps to close the
        popup on a pick; nullptr, with nothing opened, when the widget is less
        than a pixel wide or high, has no editor above it, or the editor has
        no direct WidgetOverlay child with the ID "WidgetOverlay".
    */
    static WidgetOverlay* openDropDown (juce::Component& widget, juce::Component& content, float w, float h);

    /** The popup layer of the first juce::AudioProcessorEditor above widget:
        its direct WidgetOverlay child with the ID "WidgetOverlay", whose
        parent is that editor. nullptr without either.
    */
    static WidgetOverlay* findFor (const juce::Component& widget);

    /** The component ID the editor gives its popup layer. */
    static constexpr const char* componentId = "WidgetOverlay";

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WidgetOverlay)
};

} // namespace zet
