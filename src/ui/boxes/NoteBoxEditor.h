#pragma once

#include "ui/widgets/MyColourPicker.h"
#include "ui/widgets/MyIconButton.h"
#include "ui/widgets/MyIconPicker.h"
#include "ui/widgets/MyLookAndFeel.h"
#include "ui/widgets/MyScrollableCombo.h"
#include "ui/widgets/WidgetStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Context;
class MidiMapping;
class TsAudioProcessor;

/** The editor of a note box (box "type" 1), whose pad sends one MIDI note on
    its group's channel: the note from the group's key map, stepping by one
    or by drum type, the name, colour, icon and group, and an audition that
    sounds while a button is held.

    Every edit lands in the box and in the "lastNote" template at once. The
    audition goes out on the note bus: first field 0 with a note-on, 1 with
    the note-off. Message thread.
*/
class NoteBoxEditor : public juce::Component
{
public:
    explicit NoteBoxEditor (TsAudioProcessor& processor);
    ~NoteBoxEditor() override;

    /** Loads box (an object of pageArray, on page pageIndex): the controls
        show its values without writing them back. A "no" outside 0-127 and
        a "group" outside 1-8 show clamped, a colour outside 0-52 and an icon
        outside 0-155 show as 0.
    */
    void loadBox (juce::var boxToEdit, int pageIndex, juce::var pageArray);

    /** Forgets the box and hides the editor. */
    void closeBox();

    /** Chooses note n: nothing unless loaded, n is 0-127 and differs from
        the current note.
    */
    void setNote (int n);

    /** The audition's note-on, velocity 80-109; nothing unless loaded. */
    void playNote();

    /** The audition's note-off; nothing unless loaded. */
    void stopNote();

    /** The next (direction +1) or previous (-1) note of the current note's
        drum type in the current group, wrapping; the note itself when its
        type is 0 or no other note shares it.
    */
    int findSameTypeNote (int direction) const;

    void fillNoteList();
    void fillGroupCombo();

    void paint (juce::Graphics& g) override;

    /** White at partial alpha on the dark theme, the theme's text colour at
        that alpha on the light one.
    */
    static juce::Colour labelColour();

    static constexpr int maxNameLength = 5;
    static constexpr int maxIcon = 155;
    static constexpr int maxColour = 52;

    bool loaded = false;
    int note = 0;
    int group = 1;
    int page = 0;
    juce::var box;
    juce::var pageVar;

    WidgetStyle widgetStyle;
    MyLookAndFeel lookAndFeel;
    MyScrollableCombo noteCombo;
    MyIconButton prevNoteBtn, nextNoteBtn, prevNoteTypeBtn, nextNoteTypeBtn;
    juce::TextEditor nameField;
    MyIconButton playBtn, importBtn;
    MyColourPicker colourPicker;
    MyIconPicker iconPicker;
    MyScrollableCombo groupCombo;

private:
    void initNoteCombo();
    void initStepButtons();
    void initNameField();
    void initPlayBtn();
    void initImportBtn();
    void initColourPicker();
    void initIconPicker();
    void initGroupCombo();

    void nameChanged();
    void setBoth (const juce::Identifier& key, const juce::var& value);
    void refreshPage();
    void emitRefresh();

    Context& context;
    MidiMapping& midiMapping;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoteBoxEditor)
};
