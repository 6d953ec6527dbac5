/*
 * Turns mouse events and timer ticks into an interaction state, callbacks and the style record
 * that goes with that state. A handler first updates the flags and state, then fires its callback,
 * and finally calls refresh, which re-reads the style and repaints. Every callback runs through
 * fire, whose result tells whether the button survived; after false no member may be touched. The
 * setters only change state and repaint, leaving the style lookup to a later updateStyle. Holding
 * the button runs a timer that repeats the click through the same path.
 */
#include "zetgui/components/ButtonBase.h"

namespace zet
{
// The Button style map's state keys, and the auto-repeat tick.
namespace buttonBaseStates
{
constexpr int normal = Theme::key (Theme::WidgetState::normal);
constexpr int hover = Theme::key (Theme::WidgetState::hover);
constexpr int pressed = Theme::key (Theme::WidgetState::pressed);
constexpr int disabled = Theme::key (Theme::WidgetState::disabled);
constexpr int selected = Theme::key (Theme::WidgetState::selected);

// Repeats can only fall on these ticks, so a delay or interval is in effect rounded up to one: a
// repeatInterval of 120 ms clicks about every 150 ms.
constexpr int repeatTickMs = 50;
} // namespace buttonBaseStates

// Only pointers are taken here. applyTheme is virtual, and a call from this constructor would not
// reach the derived class.
ButtonBase::ButtonBase (int variantToUse)
    : variant (variantToUse),
      themes (Themes::getInstance()),
      theme (themes.theme),
      style (&theme->getButtonStyle (variantToUse, buttonBaseStates::normal)),
      icons (&Icons::getInstance())
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

ButtonBase::~ButtonBase() = default;

//==============================================================================
void ButtonBase::setDisabled (bool shouldBeDisabled)
{
    disabled = shouldBeDisabled;

    if (disabled)
    {
        setMouseCursor (juce::MouseCursor::ParentCursor);
        state = buttonBaseStates::disabled;
    }
    else
    {
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
        state = selected ? buttonBaseStates::selected : buttonBaseStates::normal;
    }

    repaint();
}

void ButtonBase::setText (juce::String newText)
{
    text = std::move (newText);
    repaint();
}

void ButtonBase::setSelected (bool shouldBeSelected)
{
    selected = shouldBeSelected;

    // A disabled button keeps its disabled look whichever way it is toggled.
    if (disabled)
        state = buttonBaseStates::disabled;
    else
        state = selected ? buttonBaseStates::selected : buttonBaseStates::normal;

    // updateStyle compares only theme and record, so it would miss a change of `active`;
    // applyTheme is therefore called directly. It works on the record still held, and the next
    // updateStyle swaps that if the new state has another one.
    if (! active)
    {
        active = true;
        applyTheme();
    }

    repaint();
}

void ButtonBase::toggleSelected()
{
    selected = ! selected;

    if (disabled)
        state = buttonBaseStates::disabled;
    else if (selected)
        state = buttonBaseStates::selected;
    else
        state = mouseOver ? buttonBaseStates::hover : buttonBaseStates::normal;

    if (! active)
    {
        active = true;
        applyTheme();
    }

    repaint();
}

void ButtonBase::updateStyle()
{
    auto* current = themes.theme;

    // The theme id is compared before the record's address, so both must match for the derived
    // look to be kept. The held style is only compared as a pointer here, not read, since it may
    // belong to the previous theme.
    if (cachedThemeId == current->id && style != nullptr
        && &current->getButtonStyle (variant, state) == style)
    {
        theme = current;
        return;
    }

    // The theme pointer is taken first: applyTheme reads the new theme's fonts.
    theme = current;
    cachedThemeId = current->id;
    style = &current->getButtonStyle (variant, state);
    applyTheme();

    if (showIcon)
        updateIcon();
}

//==============================================================================
void ButtonBase::mouseEnter (const juce::MouseEvent&)
{
    if (disabled)
        return;

    mouseOver = true;
    // Selected wins over pressed, and pressed over hover, so a toggled-on button looks the same
    // under the pointer.
    state = selected ? buttonBaseStates::selected : (mouseIsDown ? buttonBaseStates::pressed : buttonBaseStates::hover);

    if (fire (onMouseEnter))
        refresh();
}

void ButtonBase::mouseExit (const juce::MouseEvent&)
{
    if (disabled)
        return;

    mouseOver = false;
    state = selected ? buttonBaseStates::selected : buttonBaseStates::normal;
    stopTimer();
    repeating = false;

    if (fire (onMouseExit))
        refresh();
}

void ButtonBase::mouseDown (const juce::MouseEvent&)
{
    if (disabled)
        return;

    mouseIsDown = true;
    state = selected ? buttonBaseStates::selected : buttonBaseStates::pressed;

    // onPress comes before the timer starts and before any click, so a button deleted by it leaves
    // nothing running.
    if (! fire (onPress))
        return;

    repeating = false;

    if (autoRepeat)
    {
        // Both times share one reading, taken before the click below, so the time a click callback
        // takes counts towards repeatDelay.
        pressTime = lastRepeatTime = millisecondClock();
        startTimer (buttonBaseStates::repeatTickMs);
    }

    if (clickOnPress && ! click())
        return;

    refresh();
}

void ButtonBase::mouseDrag (const juce::MouseEvent& e)
{
    if (disabled)
        return;

    const auto inside = isInside (e.position);

    // The state is recalculated only when the pointer crosses the edge; moves that stay on one
    // side leave it alone.
    if (inside != mouseOver)
    {
        mouseOver = inside;

        // Leaving pauses the repeats; coming back resumes them at the next
        // tick, since the delay from the press has long passed.
        if (! inside)
            repeating = false;

        if (selected)
            state = buttonBaseStates::selected;
        else if (mouseIsDown)
            state = inside ? buttonBaseStates::pressed : buttonBaseStates::normal;
        else
            state = inside ? buttonBaseStates::hover : buttonBaseStates::normal;
    }

    refresh();
}

void ButtonBase::mouseUp (const juce::MouseEvent& e)
{
    if (disabled)
        return;

    const auto inside = isInside (e.position);
    // Must be worked out before mouseIsDown is cleared below. With clickOnPress the click has
    // already fired on the press, so the release adds none.
    const auto clicks = ! clickOnPress && mouseIsDown && inside;

    mouseIsDown = false;
    // Settled before the click, so a setSelected call made from onClick has the last word on the
    // state.
    state = selected ? buttonBaseStates::selected : (inside ? buttonBaseStates::hover : buttonBaseStates::normal);
    stopTimer();
    repeating = false;

    // The click comes last: its owner may close and delete the button.
    if (clicks && ! click())
        return;

    refresh();
}

void ButtonBase::timerCallback()
{
    if (! autoRepeat || disabled || ! mouseIsDown || ! mouseOver)
        return;

    // Unsigned differences stay right across the counter's wrap.
    const auto now = millisecondClock();

    if (! repeating)
    {
        // With a delay of 500 and an interval of 100, the first repeat comes at the first tick 500
        // ms or more after the press, the next 100 ms or more later. jmax keeps a negative setting
        // from becoming a huge unsigned number that would hold the repeats back for weeks.
        if (now - pressTime >= static_cast<juce::uint32> (juce::jmax (0, repeatDelay)))
        {
            // Both fields are written before click, which may delete the button; nothing follows
            // the call for the same reason.
            lastRepeatTime = now;
            repeating = true;
            click();
        }
    }
    else if (now - lastRepeatTime >= static_cast<juce::uint32> (juce::jmax (0, repeatInterval)))
    {
        lastRepeatTime = now;
        click();
    }
}

//==============================================================================
bool ButtonBase::click()
{
    return fire (onClick ? onClick : onClickFallback);
}

bool ButtonBase::fire (const std::function<void()>& callback)
{
    if (! callback)
        return true;

    // The SafePointer turns null when the component is destroyed, so the check after the call
    // reads only this local and not the button. An unset callback counts as survived.
    const juce::Component::SafePointer<ButtonBase> alive (this);
    callback();
    return alive != nullptr;
}

void ButtonBase::refresh()
{
    updateStyle();
    repaint();
}

bool ButtonBase::isInside (juce::Point<float> position) const noexcept
{
    // The right and bottom edges are excluded: at a width of 80, x = 79.9 is inside and x = 80 is
    // not.
    return position.x >= 0.0f && position.x < static_cast<float> (getWidth()) && position.y >= 0.0f
        && position.y < static_cast<float> (getHeight());
}

} // namespace zet
