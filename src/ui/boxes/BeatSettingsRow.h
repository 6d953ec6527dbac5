#pragma once

#include "ui/widgets/MyScrollableCombo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

class MyLookAndFeel;
struct WidgetStyle;

/** The beat editor's row of beat-wide settings beside Play: steps,
    velocity, quantization, swing, swing velocity and swing step.

    It owns these controls and writes their keys ("s", "v", "q", "w", "sv",
    "st") into the beat of a loaded box, then calls onEdit; a choice of steps
    also goes to onStepsChosen, which the editor's grid follows. The editor
    adds the controls as its own children and wires Play itself.

    Message thread.
*/
class BeatSettingsRow
{
public:
    static constexpr int defaultSteps = 32;
    static constexpr int defaultQuantization = 16;

    /** style and lookAndFeel must outlive the row. */
    BeatSettingsRow (WidgetStyle& style, MyLookAndFeel& lookAndFeel, const juce::Font& font);

    /** Adds every control, visible, to editor, in the order they overlap in. */
    void addTo (juce::Component& editor);

    /** Whether a box is loaded: nothing is written before. */
    std::function<bool()> isLoaded;

    /** The loaded box's beat (its "data"). */
    std::function<juce::var()> beat;

    /** After a control wrote its key into the beat. */
    std::function<void()> onEdit;

    /** A step count was chosen (written or not). */
    std::function<void (int)> onStepsChosen;

    /** The fields and selects (not steps) show beat, whose quantization as
        the player reads it is quantization. writeSwingVelocity: the swing
        velocity is written back into the beat at once, as a typed one is.
    */
    void show (const juce::var& beat, int quantization, bool writeSwingVelocity);

    MyScrollableCombo stepsCombo;
    juce::TextEditor beatVelocity;
    MyScrollableCombo beatQuantizationCombo;
    juce::TextEditor beatSwing, beatSwingVel;
    MyScrollableCombo beatSwingStepCombo;

private:
    void initField (juce::TextEditor& field, int x, const juce::Identifier& key, int minimum, int maximum);

    /** key = value into the loaded beat unless it already reads so (absent counts as absent). */
    void writeKey (const juce::Identifier& key, int value, std::optional<int> absent = std::nullopt);

    MyLookAndFeel& lookAndFeel;
    const juce::Font font;
    const WidgetStyle& style;

    JUCE_DECLARE_NON_COPYABLE (BeatSettingsRow)
};
