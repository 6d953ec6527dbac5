/*
 * Turns a field into an icon chooser: a click opens the searchable grid as a popup in the widget
 * overlay, and a choice comes back through the grid's callback. Choosing runs two ways: pick takes
 * what the user clicked, while setSelectedIcon selects in the grid first and then reads the name
 * and outline back from it. Both leave selectedIconIndex, hasIcon, the text and chosenIconPath
 * describing the same icon, and paint draws from that state without asking the grid.
 */
#include "zetgui/components/IconPicker.h"

namespace zet
{
namespace iconPickerDetail
{
/** Popup height without a style. */
constexpr float fallbackPopupHeight = 200.0f;

/** The narrowest popup, in tenths of the theme's scale. */
constexpr float minimumWidthFactor = 20.0f;
} // namespace iconPickerDetail

IconPicker::IconPicker (int variantToUse) : DropDown (&Theme::iconPickerStyles, variantToUse)
{
    onClick = [this] { openPopupAtPlacement(); };
    filter.onSelect = [this] (int iconIndex, juce::Path path, juce::String name) {
        pick (iconIndex, std::move (path), std::move (name));
    };
}

IconPicker::~IconPicker()
{
    // The overlay was handed the filter, a member destroyed right after this body, so the popup
    // has to close first.
    closePopup();
}

//==============================================================================
float IconPicker::getPreferredWidth()
{
    const auto& s = filter.getStyle();
    return 2.0f * s.margin + filter.grid.getContentWidth() + s.scrollbarGap + filter.getScrollbarThickness();
}

void IconPicker::openPopupAtPlacement()
{
    if (getWidth() < 1 || getHeight() < 1)
        return;

    const auto minimumWidth = iconPickerDetail::minimumWidthFactor * themes.theme->scale;
    // The raised limit is kept in the member, so the width cap used below can never fall under the
    // minimum.
    maxPopupWidth = juce::jmax (maxPopupWidth, minimumWidth);

    auto* layer = WidgetOverlay::findFor (*this);
    if (layer == nullptr)
        return;

    // All positions are worked out in the coordinates of the overlay's parent, because the popup
    // is limited to that component's size.
    auto* editor = layer->getParentComponent();
    const auto origin = editor->getLocalPoint (this, juce::Point<int>()).toFloat();
    const auto fieldWidth = static_cast<float> (getWidth());
    const auto fieldHeight = static_cast<float> (getHeight());
    const auto editorWidth = static_cast<float> (editor->getWidth());
    const auto editorHeight = static_cast<float> (editor->getHeight());

    const auto required = getPreferredWidth();
    // With a minimum of 200 and a maximum of 300, a grid needing 150 gets 200, one needing 260
    // gets 260 and one needing 400 gets 300.
    const auto w = required < minimumWidth ? minimumWidth : juce::jmin (maxPopupWidth, required);

    // The record's popupWidth holds the popup's height: the width comes from
    // the grid, which the value would cut as a width.
    const auto h = dropDownStyle != nullptr ? dropDownStyle->popupWidth : iconPickerDetail::fallbackPopupHeight;

    const auto left = origin.x;
    const auto centred = origin.x + (fieldWidth - w) * 0.5f;
    const auto right = origin.x + fieldWidth - w;
    const auto below = origin.y + fieldHeight;
    const auto above = origin.y - h;
    const auto spaceBelow = editorHeight - below;

    auto x = left;
    auto y = below;

    switch (placement)
    {
        case 0: x = centred; break;
        case 1:
            x = centred;
            y = above;
            break;
        case 2: y = above; break;
        case 3:
            x = right;
            y = above;
            break;
        case 4: break;
        case 5: x = right; break;
        default:
            // For a popup 200 high and a field 30 high at y 350 in an editor of 500, 120 remain
            // below and 350 above, so it opens above at y 150.
            if (h > spaceBelow && origin.y > spaceBelow)
                y = above;
            break;
    }

    // Kept inside the editor; an editor smaller than the popup puts it at 0.
    x = juce::jlimit (0.0f, juce::jmax (0.0f, editorWidth - w), x);
    // Fitting inside wins over staying clear of the field: opening 200 high above a field at y 50
    // gives -150, which becomes 0 and covers the field.
    y = juce::jlimit (0.0f, juce::jmax (0.0f, editorHeight - h), y);

    layer->setVisible (true);
    layer->open (filter, x, y, w, h);
    trackPopup (*layer, filter);
}

void IconPicker::pick (int iconIndex, juce::Path path, juce::String name)
{
    closePopup();

    setText (name);
    selectedIconIndex = iconIndex;
    hasIcon = true;
    chosenIconPath = path;

    // The callback comes last: the popup is closed and the getters give the new icon, and path and
    // name may be moved away because their copies are already stored.
    if (onSelect)
        onSelect (iconIndex, std::move (path), std::move (name));
}

//==============================================================================
void IconPicker::setSelectedIcon (int iconIndex)
{
    auto& grid = filter.grid;
    // Selection precedes scrolling, since scrollToSelected works from it; its offset is passed to
    // the filter so that both agree on the scroll position.
    grid.setSelectedId (iconIndex);
    filter.setScrollOffset (grid.scrollToSelected());
    filter.repaint();

    selectedIconIndex = iconIndex;
    hasIcon = iconIndex != -1;

    // This is an index into the grid's items, not an icon number: if the grid holds icons 7, 12
    // and 30, icon 12 is at position 1.
    const auto position = grid.getSelected();

    if (hasIcon && position >= 0)
    {
        const auto& item = grid.getItems()[static_cast<size_t> (position)];
        text = item.name;
        chosenIconPath = item.path;
    }
    else
    {
        // Not in the grid (not offered, or hidden by the search text): the
        // empty frame, no icon, no name.
        text = {};
        chosenIconPath.clear();
    }

    repaint();
}

void IconPicker::addIcon (int iconIndex)
{
    filter.addIcon (iconIndex);
    repaint();
}

void IconPicker::resetFilter()
{
    filter.resetSearch();
}

//==============================================================================
void IconPicker::paint (juce::Graphics& g)
{
    if (! paintField (g))
        return;

    if (selectedIconIndex == -1 || ! hasIcon)
        return;

    const auto& s = *dropDownStyle;
    const auto height = static_cast<float> (getHeight());

    drawRoundedBox (g, juce::Colours::transparentBlack, s.previewBorderColor, s.paddingLeft,
                    (height - s.previewSize) * 0.5f, s.previewSize, s.previewSize, s.previewRadius,
                    s.previewBorderWidth);

    const auto bounds = chosenIconPath.getBounds();

    if (! chosenIconPath.isEmpty() && bounds.getWidth() > 0.0f && bounds.getHeight() > 0.0f)
    {
        // The longer side fills 0.8 of the frame and the proportions stay: a 32 by 16 outline in a
        // frame of 20 is scaled by 0.5 to 16 by 8.
        const auto k = 0.8f * s.previewSize / juce::jmax (bounds.getWidth(), bounds.getHeight());
        const auto centre = bounds.getCentre();
        // The outline is centred on the origin before scaling, so the scale cannot shift it away
        // from the frame's centre.
        const auto toFrame = juce::AffineTransform::translation (-centre.x, -centre.y)
                                 .scaled (k)
                                 .translated (s.paddingLeft + s.previewSize * 0.5f, height * 0.5f);

        g.setColour (s.textColor);
        g.fillPath (chosenIconPath, toFrame);
    }

    // The name follows the frame and its gap.
    paintFieldTextFrom (g, static_cast<int> (s.previewSize + s.paddingLeft + s.previewGap), s.bold);
}

} // namespace zet
