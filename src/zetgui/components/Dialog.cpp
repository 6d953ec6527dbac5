/*
 * Works out a dialog's outer size from its content size and style, and paints the box with an
 * optional title bar. updateSize fetches the current style record, fills in missing content sizes
 * and adds the frame around them; paint draws at the totals it left. When the theme has changed
 * since, paint runs updateSize first, so that style and totals belong together. showsTitleBar
 * decides both the extra height and the drawing.
 */
#include "zetgui/components/Dialog.h"

namespace zet
{
Dialog::Dialog() : themes (Themes::getInstance())
{
    takeCurrentStyle();
}

void Dialog::takeCurrentStyle()
{
    // The id is stored along with the record, because paint compares it to notice that the held
    // style belongs to another theme.
    themeId = themes.theme->id;
    style = &themes.theme->getDialogStyle (variant);
}

bool Dialog::showsTitleBar() const noexcept
{
    return style->titleVisible && title.isNotEmpty();
}

void Dialog::updateSize()
{
    takeCurrentStyle();

    // Zero means no size was given. The default is written into the field, so the next call finds
    // it set and keeps it.
    if (contentWidth == 0.0f)
        contentWidth = style->defaultWidth;

    if (contentHeight == 0.0f)
        contentHeight = style->defaultHeight;

    const auto bw = style->borderWidth;
    totalWidth = 2.0f * bw + contentWidth;
    // With a border of 1, content 200 high, radius 6 and a title of 30, the total is 2 + 200 + 6 +
    // 30 = 238; without a title bar it is 208.
    totalHeight = 2.0f * bw + contentHeight + style->radius + (showsTitleBar() ? style->titleHeight : 0.0f);
}

void Dialog::paint (juce::Graphics& g)
{
    if (themes.theme->id != themeId)
        updateSize();

    ZetGraphics().drawRoundedBox (g, style->backgroundColor, style->borderColor, 0.0f, 0.0f, totalWidth, totalHeight,
                                  style->radius, style->borderWidth);

    if (showsTitleBar())
        paintTitleBar (g);
}

void Dialog::paintTitleBar (juce::Graphics& g) const
{
    const auto bw = style->borderWidth;
    const auto r = style->radius;
    const auto x = bw;
    const auto y = bw;
    const auto tw = totalWidth - 2.0f * bw;
    const auto th = style->titleHeight - 2.0f * bw;

    // The band's outline in the border colour, then the band again with its
    // right edge half a pixel in: the sliver left uncovered shows as a thin
    // border on the right.
    const auto band = [&] (float right) {
        // Only the top corners are rounded; the lower edge stays straight to meet the body.
        // `right` moves the right side alone, so both bands share their left and top edges.
        juce::Path path;
        path.startNewSubPath (x, y + th);
        path.lineTo (x, y + r);
        path.quadraticTo (x, y, x + r, y);
        path.lineTo (x + tw - r, y);
        path.quadraticTo (right, y, right, y + r);
        path.lineTo (right, y + th);
        path.closeSubPath();
        return path;
    };

    g.setColour (style->borderColor);
    g.fillPath (band (x + tw));

    const auto top = style->titleGradient ? style->titleBarTopColor : style->titleBarColor;
    const auto bottom = style->titleGradient ? style->titleBarBottomColor : style->titleBarColor;

    // Also taken when titleGradient is off, since both ends are then titleBarColor.
    if (top == bottom)
        g.setColour (top);
    else
        g.setGradientFill (juce::ColourGradient (top, bw, bw, bottom, bw, bw + th, false));

    g.fillPath (band (x + tw - 0.5f));

    juce::Path separator;
    separator.startNewSubPath (bw, style->titleHeight);
    separator.lineTo (totalWidth - 2.0f * bw, style->titleHeight);
    g.setColour (style->separatorColor);
    g.strokePath (separator, juce::PathStrokeType (bw, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    g.setColour (style->titleColor);
    g.setFont (style->titleFont.withHeight (style->titleFontHeight));
    // Centred over the component's own width, not totalWidth, and shortened with an ellipsis when
    // too long.
    g.drawText (title, juce::Rectangle<int> (0, 0, getWidth(), (int) style->titleHeight), juce::Justification::centred,
                true);
}

} // namespace zet
