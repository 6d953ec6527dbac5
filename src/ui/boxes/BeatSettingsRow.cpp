/*
 * Connects six controls to the keys of a beat, in both directions. A user's change runs a
 * control's callback, which checks isLoaded() and passes the value to writeKey(); that fetches the
 * beat through beat(), sets the key and reports through onEdit. show() goes the other way and
 * fills the controls from a beat. isLoaded and beat are called unchecked, so they must be set
 * before a control can change; onEdit and onStepsChosen may stay empty.
 */
#include "ui/boxes/BeatSettingsRow.h"

#include "model/Identifiers.h"
#include "model/VarReader.h"
#include "ui/boxes/BeatFormFields.h"
#include "ui/widgets/MyLookAndFeel.h"
#include "ui/widgets/WidgetStyle.h"

namespace beatSettingsRow
{
namespace
{
namespace ids = projectIdentifiers;

constexpr int fieldWidth = 35;
constexpr int fieldHeight = 25;
constexpr int stepsChoices[] = { 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 18, 20, 22, 24, 26, 28, 32 };
} // namespace
} // namespace beatSettingsRow

// The selects are declared before the style member and so constructed first, which is why they
// take the parameter styleToUse.
BeatSettingsRow::BeatSettingsRow (WidgetStyle& styleToUse, MyLookAndFeel& lookAndFeelToUse, const juce::Font& fontToUse)
    : stepsCombo (styleToUse.scrollableCombo, 250),
      beatQuantizationCombo (styleToUse.scrollableCombo, 250),
      beatSwingStepCombo (styleToUse.scrollableCombo, 90),
      lookAndFeel (lookAndFeelToUse),
      font (fontToUse),
      style (styleToUse)
{
    namespace ids = beatSettingsRow::ids;

    stepsCombo.setComboBounds (85, 40, 65, 250);
    for (const auto count : beatSettingsRow::stepsChoices)
        stepsCombo.addItem (juce::String (count), count);
    stepsCombo.setTooltip ("Steps");
    stepsCombo.setOnChange ([this] (int id) {
        if (! isLoaded())
            return;

        // The key is written before onStepsChosen runs, so a listener that reads the beat finds
        // the new count. Choosing 32 in a beat without "s" writes nothing, but is still reported.
        writeKey (ids::s, id, defaultSteps);
        if (onStepsChosen)
            onStepsChosen (id);
    });

    beatQuantizationCombo.setComboBounds (195, 40, 65, 250);
    for (const auto q : { 4, 8, 16, 32 })
        beatQuantizationCombo.addItem ("1/" + juce::String (q), q);
    beatQuantizationCombo.setTooltip ("Quantization");
    beatQuantizationCombo.setOnChange ([this] (int id) {
        if (isLoaded())
            writeKey (ids::q, id, defaultQuantization);
    });

    beatSwingStepCombo.setComboBounds (345, 40, 60, 90);
    for (const auto stepSize : { 1, 2, 4 })
        beatSwingStepCombo.addItem (juce::String (stepSize), stepSize);
    beatSwingStepCombo.setTooltip ("Swing step");
    // Passes no default, so a choice is written even when the beat already holds that value.
    beatSwingStepCombo.setOnChange ([this] (int id) {
        if (isLoaded())
            writeKey (ids::st, id);
    });

    BeatFormFields::styleTextField (beatVelocity, lookAndFeel, font, style, "Velocity [%]");
    initField (beatVelocity, 155, ids::v, 0, 200);
    BeatFormFields::styleTextField (beatSwing, lookAndFeel, font, style, "Swing");
    initField (beatSwing, 265, ids::w, 0, 100);
    beatSwing.setText ("0", false);
    BeatFormFields::styleTextField (beatSwingVel, lookAndFeel, font, style, "Track swing velocity");
    initField (beatSwingVel, 305, ids::sv, 0, 200);
}

void BeatSettingsRow::initField (juce::TextEditor& field, int x, const juce::Identifier& key, int minimum, int maximum)
{
    field.setBounds (x, 40, beatSettingsRow::fieldWidth, beatSettingsRow::fieldHeight);
    // field is captured by reference, which holds because the fields are members of this row; key
    // is copied. Clamping happens with no box loaded too, only the write waits for one: typing 250
    // as velocity shows 200 and stores "v" = 200.
    field.onTextChange = [this, &field, key, minimum, maximum] {
        const auto value = BeatFormFields::clampField (field, minimum, maximum);
        if (isLoaded())
            writeKey (key, value);
    };
}

void BeatSettingsRow::writeKey (const juce::Identifier& key, int value, std::optional<int> absent)
{
    const auto data = beat();
    auto* object = data.getDynamicObject();
    // With a default given, a value the beat already reads as is neither written nor reported:
    // quantization 16 leaves an absent "q" absent. Without one, each call writes.
    if (object == nullptr || (absent.has_value() && VarReader::readInt (data, key, *absent) == value))
        return;

    object->setProperty (key, value);
    if (onEdit)
        onEdit();
}

void BeatSettingsRow::addTo (juce::Component& editor)
{
    // The explicit list type gives the selects and text fields a common pointer type. The editor
    // does not take ownership of them.
    for (auto* c : std::initializer_list<juce::Component*> { &stepsCombo, &beatVelocity, &beatQuantizationCombo,
                                                             &beatSwing, &beatSwingVel, &beatSwingStepCombo })
        editor.addAndMakeVisible (c);
}

void BeatSettingsRow::show (const juce::var& data, int quantization, bool writeSwingVelocity)
{
    namespace ids = beatSettingsRow::ids;

    // Set without notification, so that merely showing a beat does not write to it.
    beatVelocity.setText (juce::String (VarReader::readInt (data, ids::v, 100)), false);
    beatSwing.setText (juce::String (VarReader::readInt (data, ids::w, 0)), false);
    // A beat loaded into an open editor writes this one back; the callback
    // runs here, as JUCE's own notification would come later, when a first
    // load would count as open too.
    beatSwingVel.setText (juce::String (VarReader::readInt (data, ids::sv, 100)), false);
    // Clamps and writes in this very call, into the beat that beat() returns rather than into
    // data. A missing "sv" thus becomes an explicit 100, provided isLoaded() is already true.
    if (writeSwingVelocity)
        beatSwingVel.onTextChange();

    // No item has the id -1, so a beat without "st" leaves the select blank. A quantization
    // outside the four choices, such as 12, does the same below.
    BeatFormFields::selectOrNothing (beatSwingStepCombo, VarReader::readInt (data, ids::st, -1));
    BeatFormFields::selectOrNothing (beatQuantizationCombo, quantization);
}
