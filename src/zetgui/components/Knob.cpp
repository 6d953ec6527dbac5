/*
 * Converts between an integer value and a pointer position on a fixed scale, and draws and drags
 * the knob by that position. Setting a value derives the position from it; dragging moves the
 * position and derives the value. Sizes, gradients and paths are cached by updateStyle, which
 * paint calls first, and the mouse hit tests read the same cached geometry. A drag needs a
 * preceding hover: mouseMove arms the knob and records the starting position, and mouseDrag
 * ignores an unarmed or disabled knob.
 */
#include "zetgui/components/Knob.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace zet
{
namespace knobDetail
{
namespace
{
// Positions are shown at position / 110 radians from 12 o'clock; shapes that
// are built pointing down are turned by this much less.
constexpr float radiansPerStep = 1.0f / 110.0f;
constexpr float halfTurn = 3.1415f;
constexpr float fullTurn = juce::MathConstants<float>::twoPi;

// Converting an out-of-range double to int is undefined in C++, so 3e9 becomes 2147483647 here,
// and NaN or an infinity becomes 0.
int toIntClamped (double v) noexcept
{
    // Never converts a number an int cannot hold.
    if (! std::isfinite (v))
        return 0;

    return (int) juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(), v);
}
} // namespace
} // namespace knobDetail

Knob::Knob (int variantToUse)
    : themes (Themes::getInstance()),
      variant (variantToUse)
{
    updateStyle (false);
}

Knob::~Knob() = default;

//==============================================================================
void Knob::setValue (int newValue, bool notify)
{
    // Only the position is limited to the scale; the value is stored as given. With a range of 0
    // to 100, setting 150 puts the pointer at the end but still shows and reports 150.
    position = positionForValue (newValue);
    dragBase = position;
    hasValue = true;
    value = newValue;

    if (notify && onChange)
        onChange (value);

    repaint();
}

void Knob::clearValue (int newValue)
{
    // The pointer still moves to the value, but the value text disappears and onChange is not
    // called.
    position = positionForValue (newValue);
    dragBase = position;
    hasValue = false;
    value = newValue;
    repaint();
}

void Knob::setEnabledState (bool enabled)
{
    setDisabled (! enabled);
    repaint();
}

void Knob::setDisabled (bool shouldBeDisabled)
{
    disabled = shouldBeDisabled;
    state = Theme::key (disabled ? Theme::WidgetState::fieldDisabled : Theme::WidgetState::normal);
    // Forced, because a change of state alone alters neither the theme id nor the tick and toggle
    // settings, and an unforced call would keep the old state's style.
    updateStyle (true);
}

void Knob::updateStyle (bool force)
{
    const auto& theme = *themes.theme;

    // The owner sets tickCount and hasToggle after construction; the shapes
    // follow them at the next paint.
    const auto shapesStale = tickCount != shapedTickCount || hasToggle != shapedWithToggle;

    if (! force && theme.id == themeId && ! shapesStale)
        return;

    themeId = theme.id;
    style = themes.theme->getKnobStyle (variant, state);
    updateShapes();
}

// Derives every shape from the style's size, not from the component's bounds, so a resize needs no
// rebuild. Whatever else the shapes come to depend on must also join the staleness test in
// updateStyle.
void Knob::updateShapes()
{
    using namespace knobDetail;

    shapedTickCount = tickCount;
    shapedWithToggle = hasToggle;

    auto& g = geometry;
    const auto d = style.size;
    const auto r = d / 2.0f;

    g.diameter = d;
    // Dividing by 200 makes this a percentage of the radius: 10 percent at size 60 is 3 pixels.
    // The margins below are percentages of the whole diameter, rounded up to whole pixels.
    g.borderWidth = style.borderWidthPercent * d / 200.0f;
    g.margin = std::ceil (style.marginPercent * d / 100.0f);
    g.topMargin = std::ceil (style.topMarginPercent * d / 100.0f);

    const auto a = g.borderWidth;
    const auto b = g.margin;
    const auto c = g.topMargin;
    g.centre = { b + r, b + c + r };

    // Radial, centred a sixth of the diameter below the top edge and reaching the inside of the
    // bottom border, so the top colour sits above the middle of the body.
    bodyFill = juce::ColourGradient (style.bodyTopColor, b + r, b + c + d / 6.0f, style.bodyBottomColor, b + r, b + c + d - a,
                                     true);
    borderFill = juce::ColourGradient (style.borderTopColor, 0.0f, b + c, style.borderBottomColor, 0.0f, b + c + d, false);

    // The pointer, centred on the origin and pointing down.
    const auto pw = style.pointerWidthPercent * d / 200.0f;
    // At size 60, a length of 50 percent and a distance of 40 give 15 and 12: the pointer reaches
    // from 12 to 27 pixels from the centre, inside the radius of 30.
    const auto ph = style.pointerLengthPercent * d / 200.0f;
    const auto pr = style.pointerDistancePercent * d / 200.0f;
    const auto px = -pw / 2.0f;

    pointerPath.clear();

    if (style.pointerShape == "RoundedDash")
    {
        pointerPath.addRoundedRectangle (px, pr, pw, ph, pw / 2.0f);
    }
    else if (style.pointerShape == "Dot")
    {
        pointerPath.addEllipse (px, pr, pw, ph);
    }
    else if (style.pointerShape == "Triangle")
    {
        // The tip is the far point, so the triangle points outwards once rotated.
        pointerPath.addTriangle (px, pr, px + pw, pr, px + pw / 2.0f, pr + ph);
    }
    else
    {
        // Any other shape name gives a plain bar.
        pointerPath.addRectangle (px, pr, pw, ph);
    }

    shadowPath.clear();
    shadowPath.addEllipse (b, b + c, 0.97f * d, 0.97f * d);
    // The blur radius is kept at 1 or more, since a knob of size 8 would otherwise round to 0.
    // Size 60 gives a radius of 3 and an offset of 2 across and 3 down.
    shadow = juce::DropShadow (juce::Colour (0x66000000), juce::jmax (1, juce::roundToInt (d / 20.0f)),
                               { juce::roundToInt (d / 30.0f), juce::roundToInt (d / 20.0f) });

    tickPaths.clear();

    if (style.ticksVisible && tickCount > 0)
    {
        // A single tick has no spacing: it sits at the left end.
        const auto step = tickCount > 1 ? (float) (positionMax - positionMin) / (float) (tickCount - 1) : 0.0f;

        for (int i = 0; i < tickCount; ++i)
        {
            // Every fourth tick, counting from the first, is twice as wide and long. All start at
            // 0.65 of the diameter from the centre and grow outwards: at size 60 they start at 39
            // and are 6 or 12 long.
            const auto m = i % 4 == 0 ? 2.0f : 1.0f;
            const auto width = 0.015f * d * m;
            const auto length = 0.1f * d * m;
            // The first tick lands on the scale's start and the last on its end, because the step
            // divides the scale by one less than the count; 11 ticks give steps of a tenth.
            const auto angle = ((float) i * step + (float) positionMin) * radiansPerStep - halfTurn;

            juce::Path tick;
            tick.addRectangle (-width / 2.0f, 0.65f * d, width, length);
            tickPaths.addPath (tick, juce::AffineTransform::rotation (angle).translated (g.centre));
        }
    }

    g.valueTextHeight = style.valueHeightFactor * d / 32.0f;
    g.labelHeight = style.labelHeightFactor * d / 32.0f;
    g.valueGap = style.labelGapPercent * d / 100.0f;
    g.labelTop = style.indicatorSizePercent * d / 100.0f;
    g.labelWidth = std::ceil (2.0f * b + d);
    g.labelX = 0.0f;
    // Cleared on each rebuild so that a lamp does not remain after the toggle is switched off.
    g.lamp = {};

    if (hasToggle)
    {
        // The lamp is a square in the label's line, and the label moves right to make room. With a
        // label top of 4, a label height of 10 and a value text height of 10, the lamp spans x 5.6
        // to 14.1 and the label starts at 22.
        const auto side = 0.85f * g.labelHeight;
        g.lamp = { 1.4f * g.labelTop, g.labelTop + 0.05f * g.labelHeight, side, side };
        g.labelX = 3.0f * g.labelTop + g.valueTextHeight;
        g.labelWidth -= 2.7f * g.labelTop + g.valueTextHeight;
    }
}

//==============================================================================
int Knob::positionForValue (int v) const noexcept
{
    float f = 0.0f;

    if (logarithmic)
    {
        // Only a positive range and value have a logarithm; ends so close
        // that their float ratio is 1 span nothing.
        if (minValue <= 0 || maxValue <= 0 || v <= 0)
            return positionMin;

        const auto span = std::log10 ((float) maxValue / (float) minValue);

        if (span == 0.0f)
            return positionMin;

        // The fraction counts decades: in a range of 20 to 20000, the value 200 is one decade of
        // three, so the pointer stands a third of the way along.
        f = std::log10 ((float) v / (float) minValue) / span;
    }
    else
    {
        // Equal ends would divide by zero below. Reversed ends work, as both differences change
        // sign: from 100 down to 0, the value 25 gives 0.75.
        if (minValue == maxValue)
            return positionMin;

        // Differences in 64 bits: the ends may be any ints.
        f = (float) ((juce::int64) v - minValue) / (float) ((juce::int64) maxValue - minValue);
    }

    const auto p = (float) positionMin + std::round ((float) (positionMax - positionMin) * f);

    // A NaN would pass through the limiting below unchanged and could not be converted to an int.
    if (! std::isfinite (p))
        return positionMin;

    // Values outside the range keep the pointer at the nearer end.
    return (int) juce::jlimit ((float) positionMin, (float) positionMax, p);
}

// The inverse of positionForValue, up to rounding: neighbouring values can share a position, so
// going to a position and back may give a different value.
int Knob::valueForPosition (int p) const noexcept
{
    const auto f = (float) (p - positionMin) / (float) (positionMax - positionMin);

    if (logarithmic)
    {
        if (minValue <= 0 || maxValue <= 0)
            return minValue;

        const auto ratio = (float) maxValue / (float) minValue;
        // Equal steps multiply the value by equal factors: halfway through 20 to 20000 gives 632,
        // not the middle value 10010.
        return knobDetail::toIntClamped (std::round ((double) minValue * std::pow (10.0, std::log10 ((double) ratio) * (double) f)));
    }

    const auto span = (float) ((juce::int64) maxValue - minValue);
    return knobDetail::toIntClamped ((double) minValue + (double) std::round (span * f));
}

juce::String Knob::formatValue (int v) const
{
    // A custom formatter replaces everything below, including the plus sign, the shortening and
    // the unit.
    if (valueToText)
        return valueToText (v);

    const juce::String sign (showPlus && v > 0 ? "+" : "");

    if (kiloFormat && v >= 1000)
    {
        const auto thousands = v / 1000.0;
        // Keeps about three significant digits: 1500 becomes 1.50k, 12345 becomes 12.3k and 123456
        // becomes 123k. Negative values do not reach this branch and are written in full.
        const auto decimals = thousands < 10.0 ? 2 : (thousands < 100.0 ? 1 : 0);

        char digits[32];
        std::snprintf (digits, sizeof (digits), "%.*f", decimals, thousands);
        return sign + juce::String (digits) + "k" + unit;
    }

    return sign + juce::String (v) + unit;
}

juce::String Knob::getValueText() const
{
    return hasValue ? formatValue (value) : juce::String();
}

//==============================================================================
void Knob::paint (juce::Graphics& g)
{
    using namespace knobDetail;

    // Must come before geometry is read, as a theme switch or a new tick count or toggle setting
    // is picked up here.
    updateStyle (false);

    const auto& geo = geometry;
    const auto d = geo.diameter;
    const auto b = geo.margin;
    const auto c = geo.topMargin;
    const auto centre = geo.centre;
    // At size 60 the radius is about 36.4 and the stroke 6 wide, which leaves a gap of some 3
    // pixels around the body.
    const auto arcRadius = d / 1.65f;
    const juce::PathStrokeType arcStroke (d / 10.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    const auto angle = (float) position * radiansPerStep;

    if (fillBackground)
        g.fillAll (themes.theme->getBackgroundColor (backgroundIndex));

    if (style.arcVisible)
    {
        juce::Path track;
        track.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, -angleLimit, angleLimit, true);
        g.setColour (style.arcTrackColor);
        g.strokePath (track, arcStroke);
    }

    if (style.shadowVisible)
        shadow.drawForPath (g, shadowPath);

    if (style.bodyGradient)
        g.setGradientFill (bodyFill);
    else
        g.setColour (style.bodyColor);

    g.fillEllipse (b, b + c, d, d);

    if (geo.borderWidth > 0.0f)
    {
        if (style.borderGradient)
            g.setGradientFill (borderFill);
        else
            g.setColour (style.borderColor);

        const auto a = geo.borderWidth;
        // The outline is inset by half its width because a stroke is centred on its path; its
        // outer edge then meets the edge of the body.
        g.drawEllipse (b + a / 2.0f, b + c + a / 2.0f, d - a, d - a, a);
    }

    if (style.ticksVisible)
    {
        g.setColour (style.tickColor);
        g.fillPath (tickPaths);
    }

    if (style.arcVisible)
    {
        // The bipolar arc runs from the top: the same points as 0 ... angle,
        // one turn back.
        auto start = bipolar ? -fullTurn : -angleLimit;
        // An angle of 1 sweeps one radian clockwise from the top, and -1 sweeps one radian the
        // other way.
        auto end = bipolar ? angle - fullTurn : angle;

        if (fillToEnd)
        {
            start = end;
            end = angleLimit;
        }

        juce::Path arc;
        arc.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, start, end, true);
        g.setColour (style.arcValueColor);
        g.strokePath (arc, arcStroke);
    }

    g.setColour (style.pointerColor);
    // The cached pointer is only rotated at paint time, so moving the knob needs a repaint but no
    // new shapes.
    g.fillPath (pointerPath, juce::AffineTransform::rotation (angle - halfTurn).translated (centre));

    if (! style.textVisible)
        return;

    g.setColour (style.textColor);

    if (hasValue)
    {
        g.setFont (juce::Font (geo.valueTextHeight));
        // Placed from the component's bottom edge, unlike the other parts: a height of 100, a gap
        // of 4 and a text height of 12 put it at y 84.
        g.drawText (formatValue (value),
                    juce::Rectangle<int> (0, juce::roundToInt ((float) getHeight() - geo.valueGap - geo.valueTextHeight),
                                          getWidth(), (int) geo.valueTextHeight),
                    juce::Justification::centred, true);
    }

    g.setFont (juce::Font (geo.labelHeight));
    const juce::Rectangle<int> labelArea ((int) geo.labelX, (int) geo.labelTop, (int) geo.labelWidth, (int) geo.labelHeight);

    if (hasToggle)
    {
        g.setColour (style.indicatorColor);

        if (disabled)
            g.drawRect (geo.lamp, geo.borderWidth);
        else
            g.fillRect (geo.lamp);

        // The lamp changed the colour, so the text colour is set again for the label.
        g.setColour (style.textColor);
        g.drawText (label, labelArea, juce::Justification::centredLeft, true);
    }
    else
    {
        g.drawText (label, labelArea, juce::Justification::centred, true);
    }
}

//==============================================================================
bool Knob::isInDragArea (juce::Point<float> p) const noexcept
{
    const auto& geo = geometry;
    // The area is a rectangle around the body, not its circle, and it follows the component's size
    // while the drawing follows the style's.
    const auto b = geo.margin;
    return p.x >= b && p.x <= (float) getWidth() - b && p.y >= b + geo.topMargin
        && p.y <= (float) getHeight() - b - geo.valueGap;
}

bool Knob::isOnToggle (juce::Point<float> p) const noexcept
{
    // While the knob is on, its body is for dragging, even where the label line reaches into it.
    if (! hasToggle || (! disabled && isInDragArea (p)))
        return false;

    // The whole label line counts from labelTop rightwards, so a press on the label text toggles
    // as well as one on the lamp.
    return p.x >= geometry.labelTop && p.y <= geometry.labelTop + geometry.labelHeight;
}

void Knob::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.getPosition().toFloat();

    if (! disabled && isInDragArea (p))
    {
        setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);

        // The base is taken once per hover; later moves over the body leave it alone.
        if (! armed)
        {
            armed = true;
            dragBase = position;
        }

        return;
    }

    if (isOnToggle (p))
    {
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
        return;
    }

    setMouseCursor (juce::MouseCursor::NormalCursor);
    disarm();
}

void Knob::mouseExit (const juce::MouseEvent&)
{
    // Nothing of this hover may outlive it: the next press may come without one (a touch).
    disarm();
}

void Knob::disarm()
{
    if (armed)
    {
        armed = false;
        dragBase = position;
    }
}

void Knob::mouseDown (const juce::MouseEvent& e)
{
    // The press itself says whether it is on the lamp: a hover seen earlier
    // may belong to another position, or to what the knob showed before.
    if (isOnToggle (e.getPosition().toFloat()))
    {
        // The state changes before the callback, so onToggle already finds the new one.
        setDisabled (! disabled);

        if (onToggle)
            onToggle();

        repaint();
    }

    if (! disabled && e.getNumberOfClicks() == 2)
    {
        hasValue = true;
        // A double click restores the default and reports it. setValue also moves dragBase, so a
        // drag continuing from this press starts at the default.
        setValue (defaultValue, true);
        repaint();
    }
}

void Knob::mouseDrag (const juce::MouseEvent& e)
{
    if (disabled || ! armed)
        return;

    // Whole pixels, halves to even: one pixel is one step of the scale.
    const auto dx = std::nearbyint ((double) e.position.x - (double) e.mouseDownPosition.x);
    const auto dy = std::nearbyint ((double) e.position.y - (double) e.mouseDownPosition.y);
    // Right and up both increase, as y grows downwards: from a base of 40, 10 pixels right and 5
    // up give 55. The offset is counted from the press, so the base must stay fixed during a drag;
    // past an end, the pointer waits until the mouse comes back within the scale.
    position = (int) juce::jlimit ((double) positionMin, (double) positionMax, (double) dragBase + dx - dy);
    value = valueForPosition (position);

    if (onChange)
    {
        hasValue = true;
        onChange (value);
    }

    repaint();
}

void Knob::mouseUp (const juce::MouseEvent&)
{
    // The knob can remain armed between two drags, and mouseMove then leaves the base alone, so
    // the next drag needs the new position stored here.
    if (! disabled)
        dragBase = position;
}

} // namespace zet
