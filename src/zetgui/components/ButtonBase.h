#pragma once

#include "zetgui/themes/Themes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zet
{
/** The interactive core of every clickable `zet` widget: the five interaction
    states (Theme::WidgetState: normal, hover, pressed, disabled, selected),
    the click and hover callbacks, click-on-press and press-and-hold
    auto-repeat, the caption, up to three icons, and the Button style of
    (variant, state) in the current theme.

    The held style is re-read at every paint and after every mouse event; the
    derived look (applyTheme, updateIcon) is rebuilt only when the current
    theme's id or the (variant, state) record changed, so a theme switch shows
    at the next repaint without any notification.

    The button never toggles itself: owners call setSelected or toggleSelected
    from onClick. A callback may delete the button; the handlers touch nothing
    after a callback that did.

    Message thread only.
*/
class ButtonBase : public juce::Component, public juce::SettableTooltipClient, public juce::Timer
{
public:
    /** Takes the style of (variant, normal) from the current theme. The look
        itself is derived at the first paint.
    */
    explicit ButtonBase (int variant);
    ~ButtonBase() override;

    //==============================================================================
    /** Disabled: ignores all mouse input, default cursor, state disabled.
        Enabled: pointing-hand cursor, state selected or normal. Repaints; the
        style is re-read at the next paint.
    */
    void setDisabled (bool shouldBeDisabled);

    /** Replaces the caption and repaints. The text rectangle is not recomputed. */
    void setText (juce::String newText);

    /** Sets the toggled-on flag (state selected, or disabled while disabled).
        Makes an inactive button active again. Repaints.
    */
    void setSelected (bool shouldBeSelected);

    /** Flips the toggled-on flag; becoming unselected gives hover while the
        pointer is over the button. Makes an inactive button active again.
    */
    void toggleSelected();

    bool isSelected() const noexcept { return selected; }
    bool isDisabled() const noexcept { return disabled; }

    /** The interaction state (a Theme::WidgetState number for buttons: 0 to 4). */
    int getState() const noexcept { return state; }

    /** Re-reads the style of (variant, state) from the current theme and
        re-derives the look when the theme id or the record changed.
    */
    void updateStyle();

    //==============================================================================
    /** The width the content needs. */
    virtual float getPreferredWidth() = 0;

    /** Re-fits the icon paths to the current geometry; call after changing
        showIcon, an icon number or iconSize.
    */
    virtual void updateIcon() {}

    /** Re-derives everything that depends on the held style; call after
        changing `active`.
    */
    virtual void applyTheme() {}

    //==============================================================================
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** The auto-repeat tick (every 50 ms while a press is held). */
    void timerCallback() override;

    //==============================================================================
    /** When false the caption is drawn half transparent. */
    bool active = true;

    std::function<void()> onClick;

    /** Fired at every accepted press, before the click logic. */
    std::function<void()> onPress;

    /** Fired in place of onClick while onClick is empty. */
    std::function<void()> onClickFallback;

    std::function<void()> onMouseEnter;
    std::function<void()> onMouseExit;

    /** Repeat the click while the button is held: first after repeatDelay
        ms, then every repeatInterval ms, paused while dragged outside.
    */
    bool autoRepeat = false;
    int repeatDelay = 500;
    int repeatInterval = 100;

    /** The click fires on the press instead of on a release inside. */
    bool clickOnPress = false;

    /** The millisecond counter auto-repeat reads (a wrapping counter; only
        differences count). Tests replace it to step time.
    */
    std::function<juce::uint32()> millisecondClock { &juce::Time::getMillisecondCounter };

    /** First key of the Button style map (a Theme::ButtonVariant number). */
    int variant = 0;

    /** The icon fields are used. Icon numbers index zet::Icons; 0 is none. */
    bool showIcon = false;
    int icon = 0;
    int selectedIcon = 0;
    int unselectedIcon = 0;

    /** The caption; change it through setText. */
    juce::String text;

    /** Fill the whole component with the theme's background colour
        backgroundIndex before drawing.
    */
    bool fillBackground = false;
    int backgroundIndex = 2;

    /** Overrides the style's icon size when > 0. */
    float iconSize = -1.0f;

protected:
    /** The Button style record in use. */
    const Theme::ButtonStyle& heldStyle() const noexcept { return *style; }

    bool selected = false;
    bool disabled = false;
    bool repeating = false;
    juce::uint32 pressTime = 0;
    juce::uint32 lastRepeatTime = 0;

    int cachedThemeId = 0;
    Themes& themes;
    Theme* theme = nullptr;
    Theme::ButtonStyle* style = nullptr;
    Icons* icons = nullptr;

    int state = Theme::key (Theme::WidgetState::normal);

    juce::Path iconPath;
    juce::Path selectedIconPath;
    juce::Path unselectedIconPath;

    bool mouseOver = false;
    bool mouseIsDown = false;

    float innerWidth = 0.0f;
    float innerHeight = 0.0f;

private:
    /** onClick, or onClickFallback when onClick is empty; false when the
        call deleted this button.
    */
    bool click();

    /** Calls callback when it is set; false when the call deleted this
        button, so the handler must touch nothing more.
    */
    bool fire (const std::function<void()>& callback);

    /** Ends a handler: the style of the new state, and a repaint. */
    void refresh();

    bool isInside (juce::Point<float> position) const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonBase)
};

} // namespace zet
