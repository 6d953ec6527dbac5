#include "zetgui/components/WidgetOverlay.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace zet
{
WidgetOverlay* WidgetOverlay::openDropDown (juce::Component& widget, juce::Component& content, float w, float h)
{
    if (widget.getWidth() < 1 || widget.getHeight() < 1)
        return nullptr;

    auto* overlay = findFor (widget);
    if (overlay == nullptr)
        return nullptr;

    auto* editor = overlay->getParentComponent();
    overlay->setVisible (true);

    // The widget's bottom-left corner in the editor's coordinates (through
    // any transform the editor carries, such as a host's scale).
    const auto below = editor->getLocalPoint (&widget, juce::Point<int> (0, widget.getHeight())).toFloat();

    // Kept inside the editor so that every item can be reached: moved left or
    // up as far as needed, but never past the editor's left or top edge.
    const auto editorWidth = (float) editor->getWidth();
    const auto editorHeight = (float) editor->getHeight();
    const auto x = juce::jlimit (0.0f, juce::jmax (0.0f, editorWidth - w), below.x);
    const auto y = juce::jlimit (0.0f, juce::jmax (0.0f, editorHeight - h), below.y);

    overlay->open (content, x, y, w, h);
    return overlay;
}

WidgetOverlay* WidgetOverlay::findFor (const juce::Component& widget)
{
    auto* editor = widget.findParentComponentOfClass<juce::AudioProcessorEditor>();
    if (editor == nullptr)
        return nullptr;

    for (auto* child : editor->getChildren())
        if (child->getComponentID() == componentId)
            if (auto* overlay = dynamic_cast<WidgetOverlay*> (child))
                return overlay;

    return nullptr;
}

} // namespace zet
