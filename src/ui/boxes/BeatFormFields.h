#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MyLookAndFeel;
class MyScrollableCombo;
struct WidgetStyle;

/** The conventions the beat editor's fields and selects share, in the beat
    row and in the track panel alike: how a number field reads and clamps
    what was typed, how a select shows an id it may lack, and how a text
    field looks. Stateless. Message thread.
*/
struct BeatFormFields
{
    /** Blanks, a sign, then the digits up to the first other character; none give 0. */
    static int readLeadingInt (const juce::String& text);

    /** The field's number clamped to minimum-maximum, written back (without
        notification) when the text says anything else.
    */
    static int clampField (juce::TextEditor& field, int minimum, int maximum);

    /** Shows the item with this id, or nothing at all when no item has it. */
    static void selectOrNothing (MyScrollableCombo& combo, int id);

    /** The editor's look on a text field: its look and feel, font, text colour and tooltip. */
    static void styleTextField (juce::TextEditor& field, MyLookAndFeel& lookAndFeel, const juce::Font& font,
                                const WidgetStyle& style, const juce::String& tooltip);
};
