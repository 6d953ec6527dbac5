#pragma once

#include "zetgui/themes/Themes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zet
{
/** The rotary control: an integer value between minValue and maxValue shown
    as a round body with a turning pointer, a track arc with a value arc,
    optional ticks, an optional label line above the body (optionally with a
    lamp that switches the knob on and off) and the value text below it.

    Dragging right or up increases the value, one pixel per step of an
    internal scale of 510 steps (-255 at the lower left, 0 at the top, 255 at
    the lower right); a double-click restores defaultValue. All geometry and
    colours come from the current theme's Knob record for (variant, state),
    re-read at the next paint after a theme switch.

    The owner sets the public fields after construction. Values from outside
    are taken as they are: setValue shows any value, while the pointer stays
    on the scale, and a range that cannot be mapped (min == max, or a
    logarithmic range or value that is not positive) puts it at the left end.

    Message thread only.
*/
class Knob : public juce::Component,
             public juce::SettableTooltipClient
{
public:
    /** Lengths derived from the style by updateShapes, in component pixels. */
    struct Geometry
    {
        float diameter = 0.0f; // d, the body's diameter
        float borderWidth = 0.0f; // a, the ring's thickness
        float margin = 0.0f; // b, the body's left and top offset
        float topMargin = 0.0f; // c, the extra top offset
        juce::Point<float> centre; // the body's centre
        float valueTextHeight = 0.0f;
        float valueGap = 0.0f; // space under the value text
        float labelHeight = 0.0f;
        float labelTop = 0.0f;
        float labelX = 0.0f;
        float labelWidth = 0.0f;
        juce::Rectangle<float> lamp; // the switch lamp, with hasToggle
    };

    /** The ends of the internal pointer scale. */
    static constexpr int positionMin = -255;
    static constexpr int positionMax = 255;

    /** The pointer angle at either end, in radians from 12 o'clock (255 / 110). */
    static constexpr float angleLimit = 2.318f;

    /** A knob styled from the current theme's Knob record of variant
        (a Theme::KnobVariant number; any other number gets the default
        record), enabled, with no value shown yet.
    */
    explicit Knob (int variant);
    ~Knob() override;

    //==============================================================================
    int value = 0;
    int minValue = -100;
    int maxValue = 100;
    int defaultValue = 0;

    /** Logarithmic mapping between value and angle; needs 0 < minValue < maxValue. */
    bool logarithmic = false;

    /** Appended to the value text, e.g. "%" or "Hz". */
    juce::String unit;

    /** Positive values get a leading "+". */
    bool showPlus = false;

    /** Values from 1000 up are shown divided by 1000 with a "k". */
    bool kiloFormat = false;

    /** Replaces the built-in value text when set. */
    std::function<juce::String (int)> valueToText;

    juce::String label;

    /** A lamp left of the label switches the knob on and off. */
    bool hasToggle = false;

    /** Called with the new value. */
    std::function<void (int)> onChange;

    /** Called after the lamp switched the knob on or off. */
    std::function<void()> onToggle;

    /** Number of tick marks, when the style shows them. */
    int tickCount = 25;

    /** The value arc starts at the top instead of the left end. */
    bool bipolar = false;

    /** The value arc runs from the value to the right end. */
    bool fillToEnd = false;

    /** Fill the whole component with a theme background colour first. */
    bool fillBackground = false;

    /** Index into the theme's background colour list. */
    int backgroundIndex = 2;

    //==============================================================================
    /** Stores and shows value (not clamped), moves the pointer to it and, with
        notify, calls onChange with it.
    */
    void setValue (int newValue, bool notify);

    /** Stores newValue and moves the pointer to it without notification, and
        shows no value text until the next change, as a new knob does.
    */
    void clearValue (int newValue);

    /** Switches between the enabled and the disabled record and repaints. */
    void setEnabledState (bool enabled);

    /** Re-reads the style and geometry when the current theme's id differs
        from the cached one or tickCount or hasToggle changed since the shapes
        were made, or always with force.
    */
    void updateStyle (bool force);

    /** Recomputes the paths, gradients and lengths from the held style. */
    void updateShapes();

    //==============================================================================
    /** The pointer's place on the scale, positionMin to positionMax. */
    [[nodiscard]] int getPosition() const noexcept { return position; }

    /** False after setEnabledState (false) or the lamp switched the knob off. */
    [[nodiscard]] bool isKnobEnabled() const noexcept { return ! disabled; }

    /** The text drawn under the body; empty while no value was set or dragged. */
    [[nodiscard]] juce::String getValueText() const;

    /** The lengths as of the last updateShapes (construction, restyle, paint). */
    [[nodiscard]] const Geometry& getGeometry() const noexcept { return geometry; }

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

private:
    [[nodiscard]] int positionForValue (int v) const noexcept;
    [[nodiscard]] int valueForPosition (int p) const noexcept;
    [[nodiscard]] juce::String formatValue (int v) const;
    void setDisabled (bool shouldBeDisabled);

    /** Inside the body's square, where a hover arms a drag. */
    [[nodiscard]] bool isInDragArea (juce::Point<float> p) const noexcept;

    /** On the label line right of the lamp's margin, outside the drag area of an on knob. */
    [[nodiscard]] bool isOnToggle (juce::Point<float> p) const noexcept;

    /** Forgets the hover: no drag is armed. */
    void disarm();

    Themes& themes;
    const int variant;
    int state = Theme::key (Theme::WidgetState::normal);
    int themeId = -1;
    Theme::KnobStyle style;
    Geometry geometry;
    int shapedTickCount = 0;
    bool shapedWithToggle = false;

    bool disabled = false;
    bool hasValue = false;
    int position = 0;
    int dragBase = 0;
    bool armed = false;

    juce::Path pointerPath;
    juce::Path shadowPath;
    juce::Path tickPaths;
    juce::DropShadow shadow;
    juce::ColourGradient bodyFill;
    juce::ColourGradient borderFill;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};

} // namespace zet
