#include "ui/boxes/PositionComponent.h"

#include "zetgui/themes/Themes.h"

#include <cstdlib>

namespace positionComponent
{
namespace
{
constexpr int panelX = 287;
constexpr int panelWidth = 175;
constexpr int panelHeight = 65;
constexpr int maxDigits = 4;
constexpr juce::uint8 labelAlpha = 0xcc;

/** The labels' colour: white at labelAlpha, or the theme's text colour at
    that alpha in the light theme, where white would vanish.
*/
juce::Colour labelColour()
{
    const auto& theme = *zet::Themes::getInstance().theme;
    const auto base = theme.name == "Light" ? theme.textColor : juce::Colours::white;
    return base.withAlpha (labelAlpha);
}
} // namespace
} // namespace positionComponent

PositionComponent::PositionComponent (int initialXToUse, int initialYToUse)
    : initialX (initialXToUse),
      initialY (initialYToUse),
      x (initialXToUse),
      y (initialYToUse > 0 ? initialYToUse : 0)
{
    setBounds (positionComponent::panelX, initialY, positionComponent::panelWidth, positionComponent::panelHeight);

    initField (xField, x, { 22, 5, 45, 25 });
    initField (yField, y, { 90, 5, 45, 25 });
    initField (wField, w, { 22, 35, 45, 25 });
    initField (hField, h, { 90, 35, 45, 25 });

    okButton.setOnRelease ([this] {
        if (onApply)
            onApply (x, y, w, h);
    });
    addAndMakeVisible (okButton);
}

PositionComponent::~PositionComponent() = default;

void PositionComponent::initField (juce::TextEditor& field, int& value, juce::Rectangle<int> bounds)
{
    const auto& style = widgetStyle.textEditor;
    field.setFont (style.font.withHeight (style.fontSize));
    field.setColour (juce::TextEditor::textColourId, style.normalText);
    field.setColour (juce::TextEditor::backgroundColourId, style.normalFill);
    field.setColour (juce::TextEditor::outlineColourId, style.normalBorder);
    field.setColour (juce::TextEditor::focusedOutlineColourId, style.focusedBorder);
    field.setInputRestrictions (positionComponent::maxDigits, "0123456789");
    field.setBounds (bounds);
    // The field only ever holds digits, so atoi reads all of them; empty is 0.
    field.onTextChange = [&field, &value] { value = std::atoi (field.getText().toRawUTF8()); };
    addAndMakeVisible (field);
}

void PositionComponent::setOnApply (std::function<void (int, int, int, int)> callback)
{
    onApply = std::move (callback);
}

void PositionComponent::setDefaultValues()
{
    // The fields report changes asynchronously; the values are set at once
    // as well, so a caller can read them straight after.
    xField.setText ("287", true);
    yField.setText ("480", true);
    wField.setText ("0", true);
    hField.setText ("0", true);
    x = 287;
    y = 480;
    w = 0;
    h = 0;
}

void PositionComponent::paint (juce::Graphics& g)
{
    if (backgroundColour != noBackground)
        g.fillAll (juce::Colour (backgroundColour));

    g.setColour (positionComponent::labelColour());
    g.setFont (15.0f);

    const auto label = [&g] (const char* text, int left, int top) {
        g.drawText (text, juce::Rectangle<int> (left, top, 15, 15), juce::Justification::centredRight, false);
    };

    label ("x: ", 2, 8);
    label ("y: ", 68, 8);
    label ("w: ", 2, 38);
    label ("h: ", 68, 38);
}
