#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zet
{
/** The rotating red arc of the busy spinner.

    The arc shrinks from a full circle to nothing, then grows back, 0.1 rad
    per tick, while the whole figure turns 0.2 rad per tick; one tick every
    40 ms while running. The owning Spinner lays it out, starts and stops it
    and sets its opacity. Message thread only.
*/
class SpinnerWheel : public juce::Component,
                     public juce::Timer
{
public:
    /** Opacity 0.5, radius 24, a full circle at angle 0; not running. */
    SpinnerWheel();
    ~SpinnerWheel() override;

    /** Takes the current size: radius (w - stroke) / 2, centre at half the
        size (whole pixels). Call after a change of bounds.
    */
    void updateGeometry();

    /** Starts the 40 ms animation; a running animation goes on unchanged. */
    void start();

    /** Stops the animation where it is; the next start continues from there. */
    void stop();

    /** One animation step: turn, shrink or grow the arc, repaint. */
    void timerCallback() override;

    /** The arc in red, its alpha byte from the opacity (0 to 1, clamped). */
    void paint (juce::Graphics& g) override;

    /** Opacity of the arc; values outside 0 to 1 draw as the nearest end. */
    void setAlpha (float newAlpha) noexcept { alpha = newAlpha; }
    [[nodiscard]] float getAlpha() const noexcept { return alpha; }

    [[nodiscard]] float getRotation() const noexcept { return rotation; }
    [[nodiscard]] float getArcStart() const noexcept { return arcStart; }
    [[nodiscard]] float getArcEnd() const noexcept { return arcEnd; }
    [[nodiscard]] bool isGrowing() const noexcept { return growing; }
    [[nodiscard]] float getRadius() const noexcept { return radius; }
    [[nodiscard]] juce::Point<int> getCentre() const noexcept { return centre; }

    /** Width of the stroke, also what the radius leaves free at the edge. */
    static constexpr float thickness = 5.0f;

    /** Milliseconds between two animation steps. */
    static constexpr int tickMs = 40;

    /** An opacity as an alpha byte: 0 at or below 0, 255 at or above 1,
        else round (255 * alpha). The spinner's fills use it too.
    */
    static juce::uint8 alphaByte (float alpha) noexcept;

private:
    float alpha = 0.5f;
    bool growing = false;
    float rotation = 0.0f;
    float arcStart = 0.0f;
    float arcEnd = juce::MathConstants<float>::twoPi;
    float radius = 24.0f;
    juce::Point<int> size;
    juce::Point<int> centre;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpinnerWheel)
};
} // namespace zet
