/*
 * Animates and draws a stroked arc. Each timer tick advances the angles and requests a repaint;
 * paint then builds the path from them and the geometry last cached by updateGeometry.
 */
#include "zetgui/components/SpinnerWheel.h"

namespace zet
{
namespace spinnerWheel
{
constexpr float turnPerTick = 0.2f;
constexpr float arcStepPerTick = 0.1f;
} // namespace spinnerWheel

juce::uint8 SpinnerWheel::alphaByte (float alpha) noexcept
{
    if (alpha <= 0.0f)
        return 0;

    if (alpha >= 1.0f)
        return 255;

    // The early returns keep the product between 0 and 255, so the cast cannot wrap.
    return (juce::uint8) juce::roundToInt (255.0f * alpha);
}

SpinnerWheel::SpinnerWheel() = default;

SpinnerWheel::~SpinnerWheel() = default;

void SpinnerWheel::updateGeometry()
{
    size = { getWidth(), getHeight() };
    // Half the stroke lies outside the path: width 53 gives radius 24.
    radius = ((float) size.x - thickness) * 0.5f;
    centre = { (int) ((float) size.x * 0.5f), (int) ((float) size.y * 0.5f) };
}

void SpinnerWheel::start()
{
    // Restarting a running timer would reset its countdown.
    if (! isTimerRunning())
        startTimer (tickMs);
}

void SpinnerWheel::stop()
{
    stopTimer();
}

void SpinnerWheel::timerCallback()
{
    constexpr auto twoPi = juce::MathConstants<float>::twoPi;

    rotation += spinnerWheel::turnPerTick;

    if (growing)
    {
        arcStart += spinnerWheel::arcStepPerTick;

        // Growing moves arcStart away from arcEnd at 0; after 63 steps (6.3 > 2π) the ends swap,
        // still a full circle, ready to shrink.
        if (arcStart > twoPi)
        {
            arcEnd = twoPi;
            arcStart = 0.0f;
            growing = false;
        }
    }
    else
    {
        arcEnd -= spinnerWheel::arcStepPerTick;

        if (arcEnd < 0.0f)
        {
            arcStart = 0.0f;
            arcEnd = 0.0f;
            growing = true;
        }
    }

    repaint();
}

void SpinnerWheel::paint (juce::Graphics& g)
{
    juce::Path arc;
    arc.addCentredArc ((float) centre.x, (float) centre.y, radius, radius, rotation, arcStart, arcEnd, true);

    g.setColour (juce::Colour (0xffff0000).withAlpha (alphaByte (alpha)));
    g.strokePath (arc, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
} // namespace zet
