#pragma once

#include "zetgui/themes/Themes.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace zet
{
/** The plain themed background of the `zet` widgets: its whole bounds
    painted as a rounded box with a flat or gradient fill and border.

    Re-reads its style when the current theme's id differs from the one it
    was styled from, so a theme switch shows at the next repaint. No input,
    no children. Message thread only.
*/
class Panel : public juce::Component, public ZetGraphics
{
public:
    /** variant: a Theme::PanelVariant number; an undefined one draws the
        default record (white, a 0xffbbbbbb border).
    */
    explicit Panel (int variant);
    ~Panel() override;

    void paint (juce::Graphics&) override;

    /** Key of the Panel style map. Owners restyling an embedded panel set
        this and `style` together, then repaint.
    */
    int variant = 0;

    /** The record in use, inside the current theme's Panel style map. */
    Theme::PanelStyle* style = nullptr;

private:
    int cachedThemeId = 0;
    Themes& themes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Panel)
};

} // namespace zet
