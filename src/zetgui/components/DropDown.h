#pragma once

#include "zetgui/components/ButtonBase.h"
#include "zetgui/components/WidgetOverlay.h"
#include "zetgui/themes/ZetGraphics.h"

#include <cmath>

namespace zet
{
/** What the themed drop-down fields share: a rounded box with a gradient
    fill and border, a drop-down arrow (icon 29) at its right end, the style
    of (dropDownVariant, state) from one of the theme's drop-down style maps,
    and a popup in the window's widget overlay.

    The state is 2 while disabled, 1 from the opening of the popup until the
    popup leaves the overlay however it closes (a pick, a press outside, an
    owner closing the overlay), else 0; hovering alone changes nothing. A
    theme lacking (variant, state) keeps the record held before.

    The base Button part (variant 0) serves only for the interaction and the
    click: the derived field sets onClick to its opening and draws its own
    content after paintField.

    Message thread only.
*/
template <typename Style>
class DropDown : public ZetGraphics, public ButtonBase, private juce::ComponentListener
{
public:
    using StyleMap = Theme::StateStyleMap<Style>;

    /** styleMap: the theme member holding this kind's records, such as
        &Theme::selectStyles; variant: its first key.
    */
    DropDown (StyleMap Theme::*styleMapToUse, int variantToUse)
        : ButtonBase (0), dropDownVariant (variantToUse), styleMap (styleMapToUse)
    {
        updateDropDownStyle();
        repaint();
        icon = 29;
        showIcon = true;
        updateIcon();
    }

    /** A popup still open is closed, so the overlay never keeps a content
        that is about to go.
    */
    ~DropDown() override
    {
        closePopup();
        stopTracking();
    }

    /** Upper limit of the popup width. */
    float maxPopupWidth = 250.0f;

    /** First key of the style map (the base's `variant` is its Button variant). */
    int dropDownVariant;

    /** 2 disabled, 1 popup open, 0 otherwise. */
    int getDropDownState() const noexcept
    {
        if (disabled)
            return Theme::key (Theme::WidgetState::popupDisabled);
        return isPopupOpen() ? Theme::key (Theme::WidgetState::popupOpen) : 0;
    }

    /** Whether this field's popup is in the overlay now. */
    bool isPopupOpen() const noexcept { return trackedContent != nullptr; }

    /** Looks (dropDownVariant, state) up in the current theme without
        inserting; a missing key keeps the record held before (or none).
    */
    void updateDropDownStyle()
    {
        heldState = getDropDownState();
        auto& map = themes.theme->*styleMap;

        const auto byVariant = map.find (dropDownVariant);
        if (byVariant == map.end())
            return;

        const auto byState = byVariant->second.find (heldState);
        if (byState != byVariant->second.end())
            dropDownStyle = &byState->second;
    }

    void applyTheme() override
    {
        theme = themes.theme;
        cachedThemeId = theme->id;
        updateDropDownStyle();

        if (showIcon)
            updateIcon();
    }

    /** The arrow at the right end, centred on the style's nominal height. */
    void updateIcon() override
    {
        if (! showIcon || dropDownStyle == nullptr)
            return;

        const auto& s = *dropDownStyle;
        iconPath = icon != 0 ? icons->getIconFitted (icon, (float) getWidth() - s.paddingRight - s.iconSize,
                                                     (s.height - s.iconSize) * 0.5f, s.iconSize, s.iconSize)
                             : juce::Path();
    }

    void resized() override { updateIcon(); }

protected:
    /** Paints what every field shows: the theme's background when
        fillBackground, the box and the arrow. False when the field must draw
        nothing more (no style, or less than a pixel in either direction).
    */
    bool paintField (juce::Graphics& g)
    {
        if (heldState != getDropDownState())
            updateDropDownStyle();

        updateStyle();

        if (dropDownStyle == nullptr)
            return false;

        if (fillBackground)
            g.fillAll (theme->getBackgroundColor (backgroundIndex));

        if (getWidth() < 1 || getHeight() < 1)
            return false;

        const auto& s = *dropDownStyle;

        if (s.backgroundVisible)
        {
            const auto fillTop = s.backgroundGradient ? s.backgroundTopColor : s.backgroundColor;
            const auto fillBottom = s.backgroundGradient ? s.backgroundBottomColor : s.backgroundColor;
            const auto borderTop = s.borderGradient ? s.borderTopColor : s.borderColor;
            const auto borderBottom = s.borderGradient ? s.borderBottomColor : s.borderColor;
            fillGradientRoundedRect (g, fillTop, fillBottom, borderTop, borderBottom, 0.0f, 0.0f, (float) getWidth(),
                                     (float) getHeight(), s.borderVisible ? s.borderWidth : 0.0f, s.radius);
        }

        g.setColour (s.textColor);
        g.fillPath (iconPath);
        return true;
    }

    /** The theme's bold or regular font at the style's height, underlined
        as the style says. Needs a held style.
    */
    juce::Font fieldFont (bool bold) const
    {
        auto font = (bold ? theme->fontBold : theme->fontRegular).withHeight (dropDownStyle->fontHeight);
        font.setUnderline (dropDownStyle->underlined);
        return font;
    }

    /** A text field's width (the select's rule): the text in the field's
        font, rounded up, with the paddings and, when shown, the arrow and its
        gap; 0 without text and arrow or without a style.
    */
    float textFieldPreferredWidth()
    {
        if ((text.isEmpty() && ! showIcon) || dropDownStyle == nullptr)
            return 0.0f;

        const auto& s = *dropDownStyle;
        auto width = std::ceil (getTextWidth (text, fieldFont (s.bold))) + s.paddingLeft + s.paddingRight;

        if (showIcon)
            width += s.iconSize + s.iconGap;

        return std::ceil (width);
    }

    /** Draws `text` left of the arrow and its gap, shortened with an ellipsis
        when too long. Needs a held style.
    */
    void paintFieldText (juce::Graphics& g, bool bold)
    {
        const auto& s = *dropDownStyle;
        g.setFont (fieldFont (bold));
        g.setColour (s.textColor);

        // The text ends one gap before the arrow, which the block counts
        // already; a second gap would cut short keys such as "F#m" in a
        // 60-pixel field to "F#".
        const auto arrowBlock = (float) (int) (s.iconSize + s.iconGap + s.paddingLeft);
        const auto width = juce::jmax (0, (int) ((float) getWidth() - arrowBlock - s.paddingRight));
        g.drawText (text, (int) s.paddingLeft, 0, width, getHeight(), juce::Justification (s.justification), true);
    }

    /** Draws `text` from x = left to the arrow's gap, shortened with an
        ellipsis when too long (the pickers, whose text follows a swatch or
        an icon frame). Needs a held style.
    */
    void paintFieldTextFrom (juce::Graphics& g, int left, bool bold)
    {
        const auto& s = *dropDownStyle;
        g.setFont (fieldFont (bold));
        g.setColour (s.textColor);

        const auto width = juce::jmax (0, (int) ((float) (getWidth() - left) - s.paddingRight - s.iconSize - s.iconGap));
        g.drawText (text, left, 0, width, getHeight(), juce::Justification (s.justification), true);
    }

    /** Opens content w by h below the field in the editor's popup layer and
        follows it until it leaves. nullptr, with nothing opened, where the
        field has no editor, no popup layer or no size.
    */
    WidgetOverlay* openPopup (juce::Component& content, float w, float h)
    {
        auto* opened = WidgetOverlay::openDropDown (*this, content, w, h);
        if (opened != nullptr)
            trackPopup (*opened, content);
        return opened;
    }

    /** Follows a content the field opened in overlay itself, at a position
        of its own.
    */
    void trackPopup (WidgetOverlay& openedIn, juce::Component& content)
    {
        stopTracking();
        overlay = &openedIn;
        trackedContent = &content;
        content.addComponentListener (this);
        refreshDropDownState();
    }

    /** Closes the overlay, only while it shows this field's popup: another
        field may have opened its own there since.
    */
    void closePopup()
    {
        if (isPopupOpen() && overlay != nullptr && overlay->getContent() == trackedContent)
            overlay->close();
    }

    /** The record of (dropDownVariant, state), or nullptr. */
    const Style* dropDownStyle = nullptr;

    /** The overlay the popup was last opened in. */
    juce::Component::SafePointer<WidgetOverlay> overlay;

private:
    void refreshDropDownState()
    {
        updateDropDownStyle();
        repaint();
    }

    void stopTracking()
    {
        if (trackedContent != nullptr)
            trackedContent->removeComponentListener (this);
        trackedContent = nullptr;
    }

    void componentParentHierarchyChanged (juce::Component& component) override
    {
        if (&component != trackedContent || component.getParentComponent() == overlay.getComponent())
            return;

        stopTracking();
        refreshDropDownState();
    }

    void componentBeingDeleted (juce::Component& component) override
    {
        if (&component != trackedContent)
            return;

        closePopup();
        stopTracking();
    }

    StyleMap Theme::*styleMap;
    juce::Component* trackedContent = nullptr;
    int heldState = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DropDown)
};

} // namespace zet
