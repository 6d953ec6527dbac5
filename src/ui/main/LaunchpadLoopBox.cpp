/*
 * Paints a loop pad from back to front: background, tempo veil, icon or name, hover details, group
 * number or playback arc, error badge, outlines. The pad gives the fixed look, while the animation
 * and playback values passed in give the moving parts. Later layers cover earlier ones, and a
 * colour set for one layer stays in force until the next is set, so steps cannot be reordered
 * freely.
 */
#include "ui/main/LaunchpadLoopBox.h"

#include "resources/EmbeddedFonts.h"
#include "resources/Icons.h"
#include "ui/main/BoxPaintColours.h"

namespace launchpadLoopBox
{
namespace
{
constexpr int warningIcon = 15; // "Warning"

/** The group number in white Lato Black, centred on the box. */
void drawGroupNumber (const BoxPaintContext& context, int group)
{
    auto& g = context.graphics;
    // This colour and font outlive the call, until the caller's saved state is restored; whatever
    // is drawn next has to set its own colour, as the error badge does.
    g.setColour (juce::Colour (BoxPaintColours::groupNumber));
    g.setFont (EmbeddedFonts::latoBlackFont().withHeight (18.0f));
    g.drawText (juce::String (group), juce::Rectangle<int> ((int) context.x, (int) context.y, 60, 60),
                juce::Justification::centred, false);
}
} // namespace
} // namespace launchpadLoopBox

void LaunchpadLoopBox::draw (const BoxPaintContext& context, const PadState& pad, const SlotPlayback& playback,
                             const LoopPadAnimation& animation) const
{
    auto& g = context.graphics;
    const juce::Graphics::ScopedSaveState saved (g);
    const auto& loop = pad.loop;
    const auto darkText = juce::Colour (BoxPaintColours::darkText);

    // With the transport running at 128, a loop of 120 gets the veil and a loop of 128 does not;
    // with the transport stopped, neither does.
    const auto tempoMismatch = loop.bpm != animation.projectTempo && animation.transportActive;
    // The lit blink phase swaps the pad's own colour for colour 0; on a pad with an error the
    // error colour below overrides both, and the pulse too.
    const auto colour = animation.flashOn ? 0 : loop.colour;

    g.setColour (pad.error ? context.errorColour : getAnimatedColour (context, colour, animation.pulsing, animation.pulse));
    fillBackground (context);

    if (tempoMismatch)
    {
        g.setColour (juce::Colour (BoxPaintColours::tempoMismatchVeil));
        g.fillRoundedRectangle (context.x, context.y, 60.0f, 60.0f, 2.0f);
    }

    // The lit blink phase shows the background only: no content, no outline.
    if (animation.flashOn)
        return;

    // Icon numbers count from 1; with 0 or less the large name takes the icon's place.
    const auto hasIcon = loop.icon >= 1;

    if (hasIcon)
    {
        g.setColour (juce::Colour (context.ghost ? BoxPaintColours::ghostIconFill : BoxPaintColours::iconFill));
        g.fillPath (getFittedIcon (context, loop.icon));
        g.setColour (darkText);
    }
    else
    {
        g.setColour (darkText);
        drawNameLarge (context, loop.name);
    }

    if (! context.hovered && ! context.selected)
    {
        if (hasIcon)
            drawNameSmall (context, loop.name);

        drawPlayModeGlyph (context, loop.loop);
    }
    else
    {
        setFontHeight (g, 12.0f);
        g.drawText (juce::String (loop.bpm), textArea (context, 7, 1, 55, 57), juce::Justification::centredTop, false);

        if (hasIcon)
            drawNameSmall (context, loop.name);

        if (loop.warning)
            g.fillPath (zet::Icons::getInstance().getIconFitted (launchpadLoopBox::warningIcon, context.x + 47.0f,
                                                                 context.y + 14.0f, 10.0f, 10.0f));

        // A hovered, pulsing box shows a stop square where the glyph was.
        if (context.hovered && animation.pulsing)
        {
            g.setColour (darkText);
            g.fillRect (context.x + 3.0f, context.y + 3.0f, 8.0f, 8.0f);
        }
        else
        {
            drawPlayModeGlyph (context, loop.loop);
        }
    }

    // The two group displays exclude each other: a still box needs the pointer for its circle, a
    // pulsing one needs a playing slot for its arc. A box that is selected but neither hovered nor
    // pulsing shows no group number.
    if (! animation.pulsing && context.hovered)
    {
        g.setColour (juce::Colour (BoxPaintColours::groupCircle));
        g.fillEllipse (context.x + 20.0f, context.y + 20.0f, 20.0f, 20.0f);
        launchpadLoopBox::drawGroupNumber (context, loop.group);
    }
    else if (animation.pulsing && playback.playing)
    {
        // JUCE measures these angles clockwise from twelve o'clock, so a proportion of 0.25 ends
        // the arc at three o'clock. The stroke of 10 on radius 18 covers radii 13 to 23, which
        // leaves the middle free for the number.
        juce::Path arc;
        arc.addCentredArc (context.x + 30.0f, context.y + 30.0f, 18.0f, 18.0f, 0.0f, 0.0f,
                           juce::MathConstants<float>::twoPi * (float) playback.getProportion(), true);
        g.setColour (juce::Colour (BoxPaintColours::playbackArc));
        g.strokePath (arc, juce::PathStrokeType (10.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        launchpadLoopBox::drawGroupNumber (context, loop.group);
    }

    if (pad.error)
    {
        g.setColour (juce::Colour (BoxPaintColours::errorBadge));
        drawErrorBadge (context);
    }

    drawOutlines (context);
}
