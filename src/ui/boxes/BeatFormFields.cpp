/*
 * Turns typed text into a number within a range and brings selects and text fields into a defined
 * state. Parsing accepts any text, so half-typed input still yields a value that clampField() can
 * limit and write back.
 */
#include "ui/boxes/BeatFormFields.h"

#include "ui/widgets/MyLookAndFeel.h"
#include "ui/widgets/MyScrollableCombo.h"
#include "ui/widgets/WidgetStyle.h"

#include <limits>

int BeatFormFields::readLeadingInt (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (*p == ' ' || *p == '\t')
        ++p;

    auto negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }

    juce::int64 value = 0;
    while (*p >= '0' && *p <= '9')
    {
        // The cap of 2^40 stops long input from overflowing, yet lies beyond int, so the clamp
        // below still saturates: "99999999999" gives 2147483647.
        value = juce::jmin ((juce::int64) 1 << 40, value * 10 + (*p - '0'));
        ++p;
    }

    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(), (juce::int64) std::numeric_limits<int>::max(),
                               negative ? -value : value);
}

int BeatFormFields::clampField (juce::TextEditor& field, int minimum, int maximum)
{
    const auto value = juce::jlimit (minimum, maximum, readLeadingInt (field.getText()));
    // Compares text, not numbers: for 0-200, "250" becomes "200", "007" becomes "7" and an empty
    // field "0". Without notification, the rewrite does not re-enter onTextChange.
    if (field.getText() != juce::String (value))
        field.setText (juce::String (value), false);

    return value;
}

void BeatFormFields::selectOrNothing (MyScrollableCombo& combo, int id)
{
    for (const auto& item : combo.popup.list.items)
    {
        if (item.id == id)
        {
            combo.setSelectedId (id, false);
            return;
        }
    }

    // Without this the previous choice would stay visible.
    combo.popup.list.selectedIndex = -1;
    combo.text = {};
    combo.repaint();
}

void BeatFormFields::styleTextField (juce::TextEditor& field, MyLookAndFeel& lookAndFeel, const juce::Font& font,
                                     const WidgetStyle& style, const juce::String& tooltip)
{
    field.setLookAndFeel (&lookAndFeel);
    // Font and text colour apply to text inserted afterwards, so style a field before filling it.
    field.setFont (font.withHeight (style.textEditor.fontSize));
    field.setColour (juce::TextEditor::textColourId, style.textEditor.normalText);
    field.setTooltip (tooltip);
}
