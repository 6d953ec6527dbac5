/*
 * Supplies the drawing steps that a box painter combines, each placed from the box's top left
 * corner in the context and laid out for a box of 60 by 60. The background, text and badge steps
 * draw in the colour the graphics already holds, so the caller sets it first, while drawOutlines
 * sets its own. Colour, font and opacity stay changed afterwards, so a painter wraps its steps in
 * a saved graphics state, as LaunchpadBeatBox does.
 */
#include "ui/main/LaunchpadBoxBase.h"

#include "resources/EmbeddedFonts.h"
#include "resources/Icons.h"
#include "resources/MaterialIconGlyphs.h"
#include "ui/main/BoxPaintColours.h"

namespace launchpadBoxBase
{
namespace
{
constexpr float boxSize = 60.0f;
constexpr float cornerRadius = 2.0f;
constexpr float ghostOpacity = 0.75f;
constexpr float outlineThickness = 3.0f;

constexpr int errorBadgeIcon = 16; // "Warning 2"
} // namespace
} // namespace launchpadBoxBase

void LaunchpadBoxBase::fillBackground (const BoxPaintContext& context) const
{
    auto& g = context.graphics;

    // setOpacity acts on the current colour, so it has to follow the caller's setColour; the next
    // setColour ends its effect.
    if (context.ghost)
        g.setOpacity (launchpadBoxBase::ghostOpacity);

    g.fillRoundedRectangle (context.x, context.y, launchpadBoxBase::boxSize, launchpadBoxBase::boxSize,
                            launchpadBoxBase::cornerRadius);
}

void LaunchpadBoxBase::drawBoxNumber (const BoxPaintContext& context) const
{
    auto& g = context.graphics;
    setFontHeight (g, 14.0f);
    // The index counts from 0 and the label from 1. The width of 57 leaves 3 pixels free at the
    // right edge.
    g.drawText (juce::String (context.index + 1), textArea (context, 0, 0, 57, 60), juce::Justification::bottomRight, false);
}

void LaunchpadBoxBase::drawNameLarge (const BoxPaintContext& context, const juce::String& name) const
{
    auto& g = context.graphics;
    setFontHeight (g, getLargeNameHeight (name.length()));
    // The height follows the character count, and drawFittedText squeezes what is still too wide
    // for 54 pixels; 0.0f selects JUCE's default limit for that squeeze.
    g.drawFittedText (name, textArea (context, 3, 0, 54, 60), juce::Justification::centred, 0, 0.0f);
}

void LaunchpadBoxBase::drawNameSmall (const BoxPaintContext& context, const juce::String& name) const
{
    auto& g = context.graphics;
    setFontHeight (g, getSmallNameHeight (name.length()));
    g.drawFittedText (name, textArea (context, 3, 0, 54, 59), juce::Justification::centredBottom, 0, 0.0f);
}

void LaunchpadBoxBase::drawGroupLabel (const BoxPaintContext& context, int group) const
{
    auto& g = context.graphics;
    setFontHeight (g, 14.0f);
    // The same area as the box number but the opposite corner, so both can show at once.
    g.drawText (group == 0 ? juce::String ("All") : juce::String (group), textArea (context, 0, 0, 57, 60),
                juce::Justification::topRight, false);
}

void LaunchpadBoxBase::drawPlayModeGlyph (const BoxPaintContext& context, bool looping) const
{
    auto& g = context.graphics;
    // This changes the typeface, and setFontHeight keeps whichever typeface is current: names and
    // numbers drawn after this would come out in the icon font, so they go first.
    g.setFont (EmbeddedFonts::materialIconsFont().withHeight (16.0f));
    g.drawText (looping ? glyph_cached : glyph_trending_flat, textArea (context, 3, 0, 57, 60), juce::Justification::topLeft,
                false);
}

void LaunchpadBoxBase::drawErrorBadge (const BoxPaintContext& context) const
{
    context.graphics.fillPath (zet::Icons::getInstance().getIconFitted (launchpadBoxBase::errorBadgeIcon, context.x + 42.0f,
                                                                        context.y + 2.0f, 15.0f, 15.0f));
}

juce::Path LaunchpadBoxBase::getFittedIcon (const BoxPaintContext& context, int icon) const
{
    // 30 by 30 with 15 pixels on each side, which centres the icon in the box.
    return zet::Icons::getInstance().getIconFitted (icon, context.x + 15.0f, context.y + 15.0f, 30.0f, 30.0f);
}

void LaunchpadBoxBase::drawOutlines (const BoxPaintContext& context) const
{
    auto& g = context.graphics;
    // A stroke is centred on its path, so an inset of half the thickness puts its outer edge on
    // the box's edge: 1.5 - 1.5 = 0 and 58.5 + 1.5 = 60. Another thickness needs another inset.
    const juce::Rectangle<float> outline (context.x + 1.5f, context.y + 1.5f, 57.0f, 57.0f);

    if (context.pressed)
    {
        g.setColour (juce::Colour (context.outputAvailable ? BoxPaintColours::pressedOutline
                                                           : BoxPaintColours::unavailableOutline));
        g.drawRoundedRectangle (outline, launchpadBoxBase::cornerRadius, launchpadBoxBase::outlineThickness);
    }

    // The same rectangle as the pressed outline, so on a box that is both, this one is drawn over
    // it.
    if (context.selected)
    {
        g.setColour (juce::Colour (BoxPaintColours::selectedOutline));
        g.drawRoundedRectangle (outline, launchpadBoxBase::cornerRadius, launchpadBoxBase::outlineThickness);
    }
}

float LaunchpadBoxBase::getLargeNameHeight (int numCharacters) noexcept
{
    // Tested from the longest down: 10 characters or more give 12, 8 or 9 give 14, 6 or 7 give 16,
    // and shorter names 18.
    if (numCharacters > 9)
        return 12.0f;

    if (numCharacters >= 8)
        return 14.0f;

    if (numCharacters >= 6)
        return 16.0f;

    return 18.0f;
}

float LaunchpadBoxBase::getSmallNameHeight (int numCharacters) noexcept
{
    return numCharacters < 10 ? 13.0f : 12.0f;
}

juce::Rectangle<int> LaunchpadBoxBase::textArea (const BoxPaintContext& context, int left, int top, int width, int height) noexcept
{
    // The casts drop the fraction before the offset is added: x 10.6 with left 3 gives 13, while
    // the background is filled from 10.6.
    return { (int) context.x + left, (int) context.y + top, width, height };
}

void LaunchpadBoxBase::setFontHeight (juce::Graphics& g, float height)
{
    g.setFont (g.getCurrentFont().withHeight (height));
}

juce::Colour LaunchpadBoxBase::getAnimatedColour (const BoxPaintContext& context, int colour, bool pulsing, float pulse) noexcept
{
    // A bad colour paints nothing, pulsing or not.
    if (! context.hasBoxColour (colour))
        return juce::Colours::transparentBlack;

    const auto base = context.getBoxColour (colour);
    // pulse is the share of the target colour: 0 leaves the base as it is, 1 gives the target.
    return pulsing ? base.interpolatedWith (juce::Colour (BoxPaintColours::pulseTarget), pulse) : base;
}
