#pragma once

#include "zetgui/themes/Themes.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace zet
{
/** The frame of a dialog: background, border and, for a non-empty title, a
    title band with the title centred in it and a separator under it.

    The dialog overlay sets the content size and title, then calls updateSize
    and places the frame; the frame paints its own size (totalWidth ×
    totalHeight) from its top-left corner, whatever its bounds. It restyles
    from the current theme at the next paint after a theme switch.

    Message thread only.
*/
class Dialog : public juce::Component
{
public:
    /** Variant 0 (the only one the themes define), styled from the current
        theme; no title, sizes 0.
    */
    Dialog();

    /** Derives the painted frame size from the content size (0 taking the
        style's default and stored so), the border, the corner radius and the
        title band when the title is shown, in the current theme's style.
    */
    void updateSize();

    /** Whether a title band is painted: the style has one and the title is
        not empty.
    */
    bool showsTitleBar() const noexcept;

    float getTotalWidth() const noexcept { return totalWidth; }
    float getTotalHeight() const noexcept { return totalHeight; }

    /** The style in use (the current theme's after the next paint). */
    const Theme::DialogStyle& getStyle() const noexcept { return *style; }

    void paint (juce::Graphics& g) override;

    /** Drawn centred in the title band, ending in an ellipsis when too wide. */
    juce::String title;

    /** The space kept for the content; 0 takes the style's default. */
    float contentWidth = 0.0f;
    float contentHeight = 0.0f;

private:
    void takeCurrentStyle();
    void paintTitleBar (juce::Graphics& g) const;

    Themes& themes;
    int variant = Theme::key (Theme::DialogVariant::defaultDialog);
    int themeId = 0;
    const Theme::DialogStyle* style = nullptr;

    float totalWidth = 0.0f;
    float totalHeight = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Dialog)
};

} // namespace zet
