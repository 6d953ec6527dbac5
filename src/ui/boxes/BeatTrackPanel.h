#pragma once

#include "ui/widgets/MyIconButton.h"
#include "ui/widgets/MyScrollableCombo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class MidiMapping;
class MyLookAndFeel;
struct WidgetStyle;

/** The panel of the beat editor's selected track, under the step grid: its
    note (a select and four stepping buttons), audition, clear, add and
    remove buttons, and its velocity, humanization, swing, shift and name.

    It owns these controls, places them under the grid's last row, shows
    them filled from a track and hides them. The editor adds them as its own
    children (so they keep the editor's coordinates and popups) and wires the
    buttons, which change the beat as a whole; the fields and selects write
    their key into the selected track themselves and then call onEdit.

    Message thread.
*/
class BeatTrackPanel
{
public:
    /** style and lookAndFeel must outlive the panel. */
    BeatTrackPanel (WidgetStyle& style, MyLookAndFeel& lookAndFeel, const juce::Font& font);

    /** Adds every control, hidden, to editor, in the order they overlap in. */
    void addTo (juce::Component& editor);

    /** The track a field or select writes into: void while none is selected. */
    std::function<juce::var()> selectedTrack;

    /** After a field or select wrote into the selected track. */
    std::function<void()> onEdit;

    /** The select and the fields show track (nothing is written). */
    void showTrack (const juce::var& track);

    /** Places the controls under trackCount rows; returns the panel's top. */
    int layOut (int trackCount);

    void setVisible (bool visible);

    /** The notes 0-127 of group with their names in the key map ("Group
        0!!!" for group 0); the note shown before stays when it still exists.
    */
    void fillNotes (const MidiMapping& midiMapping, int group);

    /** The next note after note (direction 1) or before it (-1) that has the
        same type in group's key map; note itself when it has no type.
    */
    static int findSameTypeNote (const MidiMapping& midiMapping, int group, int note, int direction);

    MyScrollableCombo noteCombo;
    MyIconButton prevNoteBtn, nextNoteBtn, prevNoteTypeBtn, nextNoteTypeBtn, playBtn2, clearTrackBtn, addTrackBtn,
        removeTrackBtn;
    juce::TextEditor trackVelocity, trackHumVel, trackHumTime, trackSwing, trackSwingVel;
    MyScrollableCombo trackSwingStepCombo;
    juce::TextEditor trackShift, trackName;

private:
    void initFields (MyLookAndFeel& lookAndFeel, const juce::Font& font, const WidgetStyle& style);
    void writeKey (const juce::Identifier& key, const juce::var& value);
    void forEachControl (const std::function<void (juce::Component&)>& action);

    JUCE_DECLARE_NON_COPYABLE (BeatTrackPanel)
};
