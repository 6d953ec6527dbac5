#pragma once

#include "zetgui/themes/Themes.h"
#include "zetgui/themes/ZetGraphics.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace zet
{
/** The program's JUCE look-and-feel: JUCE's stock components (windows,
    labels, buttons, combo boxes, popup menus, the menu bar, list boxes,
    toggles, text editors, scrollbars, tree views and tooltips) follow the
    current theme of the registry.

    It copies the theme's colours into JUCE colour ids, makes the embedded
    Roboto Regular the default sans-serif typeface, and draws scrollbars,
    tooltips, tree chevrons and popup-menu items from the theme; everything
    else is juce::LookAndFeel_V4's (its dark colour scheme supplies the ids
    the theme does not set).

    Message thread only. Owners hold it by value and must keep it alive for as
    long as any component uses it.
*/
class ZETLookAndFeel : public juce::LookAndFeel_V4,
                       public ZetGraphics
{
public:
    /** Takes the registry and, as the current theme is always a built-in one,
        its tooltip style and colours. Message thread.
    */
    ZETLookAndFeel();

    /** Stops being JUCE's default look-and-feel first when installed as such. */
    ~ZETLookAndFeel() override;

    /** Makes the embedded Roboto Regular the default sans-serif typeface
        (JUCE's typeface cache is cleared only when that changes) and copies
        the current theme's colours into the 39 JUCE colour ids it themes
        (the last 11 those of JUCE's own file chooser).
        Style keys a theme lacks are inserted with their defaults, so this
        never fails. Message thread.
    */
    void applyThemeColours();

    /** Makes this JUCE's default look-and-feel, so that fonts without a
        typeface (a plain juce::Font) draw in Roboto Regular everywhere, and
        clears JUCE's typeface cache so fonts resolved earlier are resolved
        again. Message thread; the object must outlive the installation or be
        destroyed while installed (its destructor uninstalls it).
    */
    void installAsDefault();

    /** Gives JUCE back its own default look-and-feel when this one is the
        default; does nothing otherwise. Message thread.
    */
    void removeAsDefault();

    /** True while this object is JUCE's default look-and-feel. Message thread. */
    [[nodiscard]] bool isInstalledAsDefault() const;

    //==============================================================================
    /** Track and thumb from Scrollbar variant 0: state 2 while the mouse is
        down, 1 while it is over the bar, else 0.
    */
    void drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                        bool isMouseDown) override;

    /** Draws nothing: text editors sit on their owner's background. */
    void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;

    /** Draws nothing: text editors have no outline of their own. */
    void drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;

    /** A FocusCaret: it blinks only while its editor has the keyboard focus. */
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;

    /** A chevron, right for a closed item and down for an open one, in the
        accent colour under the mouse and the text colour otherwise.
    */
    void drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area,
                                   juce::Colour backgroundColour, bool isOpen, bool isMouseOver) override;

    /** A popup-menu row: disabled text at half alpha, icon 25 as the tick of
        an item without icon, an arrow for sub-menus, the shortcut on the right.
    */
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;

    /** A font of the default sans-serif typeface, height 14. */
    juce::Font getPopupMenuFont() override;

    /** Draws nothing: the menu bar has no background. */
    void drawMenuBarBackground (juce::Graphics& g, int width, int height, bool isMouseOverBar,
                                juce::MenuBarComponent& menuBar) override;

    /** A font of the default sans-serif typeface, height 13 whatever the bar's height. */
    juce::Font getMenuBarFont (juce::MenuBarComponent& menuBar, int itemIndex, const juce::String& itemText) override;

    /** The tooltip's screen rectangle: text width plus margins and paddings,
        placed left of the pointer right of the area's centre and above it
        below the centre, then cut and moved into the parent area. Also
        prepares the shadow that drawTooltip draws.
    */
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;

    /** Shadow (as the last getTooltipBounds left it), rounded bubble and one
        line of centred text, all from the theme's tooltip style.
    */
    void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;

    //==============================================================================
    /** Id of the theme whose tooltip style and colours were taken at construction. */
    int cachedThemeId = 0;

    /** The registry: source of the current theme. */
    Themes* themes = nullptr;

    /** Tooltip geometry, colours, font and shadow; lives in the theme record. */
    Theme::TooltipStyle* tooltipStyle = nullptr;

    /** Outline of the last measured tooltip, for its drop shadow. */
    juce::Path tooltipShadowPath;

    /** Drop shadow of tooltips, reset from the style on every measurement. */
    juce::DropShadow tooltipShadow { juce::Colour (0x90000000), 4, { 0, 0 } };

private:
    const Theme::TooltipStyle& currentTooltipStyle() const;

    bool installedAsDefault = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZETLookAndFeel)
};
} // namespace zet
