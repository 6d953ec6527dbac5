/*
 * Holds the controls for one beat track and moves values between them and that track's object.
 * Values reach the controls through showTrack, which sets them silently, and return through the
 * change callbacks, which end in writeKey: it asks selectedTrack for the track at that moment,
 * stores the property and then calls onEdit. The constructor gives the controls their x positions
 * and sizes with y at 0, so layOut has to run before they sit under the grid. fillNotes rebuilds
 * the note list for a group, while findSameTypeNote works on the mapping alone and touches no
 * control.
 */
#include "ui/boxes/BeatTrackPanel.h"

#include "engine/players/MidiMapping.h"
#include "model/BeatKeys.h"
#include "model/Identifiers.h"
#include "model/VarReader.h"
#include "ui/boxes/BeatFormFields.h"
#include "ui/boxes/BeatStepGrid.h"
#include "ui/widgets/MyLookAndFeel.h"
#include "ui/widgets/WidgetStyle.h"

#include <utility>

namespace beatTrackPanel
{
namespace
{
namespace ids = projectIdentifiers;

constexpr int iconWidth = 25;
constexpr int fieldWidth = 35;
constexpr int fieldHeight = 25;

// Code points such as 0xe5ce lie in Unicode's private use area, so they appear as icons only in a
// font that maps them.
juce::String glyph (int codePoint)
{
    return juce::String::charToString ((juce::juce_wchar) codePoint);
}

// The button keeps its own y beside its component bounds, so both are set together; x, width and
// height come from the button's members, not its current bounds.
void moveButton (MyButtonBase& button, int newY)
{
    button.y = newY;
    button.setBounds (button.x, newY, button.width, button.height);
}
} // namespace
} // namespace beatTrackPanel

BeatTrackPanel::BeatTrackPanel (WidgetStyle& style, MyLookAndFeel& lookAndFeel, const juce::Font& font)
    : noteCombo (style.scrollableCombo, 200),
      prevNoteBtn (style.iconButton, beatTrackPanel::glyph (0xe5ce), {}, 196, 0, beatTrackPanel::iconWidth),
      nextNoteBtn (style.iconButton, beatTrackPanel::glyph (0xe5cf), {}, 224, 0, beatTrackPanel::iconWidth),
      prevNoteTypeBtn (style.iconButton, beatTrackPanel::glyph (0xe5cb), {}, 252, 0, beatTrackPanel::iconWidth),
      nextNoteTypeBtn (style.iconButton, beatTrackPanel::glyph (0xe5cc), {}, 280, 0, beatTrackPanel::iconWidth),
      playBtn2 (style.iconButton, beatTrackPanel::glyph (0xe050), {}, 315, 0, beatTrackPanel::iconWidth),
      clearTrackBtn (style.iconButton, beatTrackPanel::glyph (0xe14c), {}, 350, 0, beatTrackPanel::iconWidth),
      addTrackBtn (style.iconButton, beatTrackPanel::glyph (0xe145), {}, 378, 0, beatTrackPanel::iconWidth),
      removeTrackBtn (style.iconButton, beatTrackPanel::glyph (0xe872), {}, 406, 0, beatTrackPanel::iconWidth),
      trackSwingStepCombo (style.scrollableCombo, 100)
{
    noteCombo.setComboBounds (13, 0, 180, 200);
    noteCombo.setTooltip ("Select patch");
    // fillNotes uses the note number as item id, so the id can be stored as the note without
    // conversion.
    noteCombo.setOnChange ([this] (int id) { writeKey (beatTrackPanel::ids::n, id); });

    prevNoteBtn.setTooltip ("Previous patch");
    nextNoteBtn.setTooltip ("Next patch");
    prevNoteTypeBtn.setTooltip ("Previous patch of the same type");
    nextNoteTypeBtn.setTooltip ("Next patch of the same type");
    playBtn2.setTooltip ("Preview patch");
    clearTrackBtn.setTooltip ("Clear track");
    addTrackBtn.setTooltip ("Add new track");
    removeTrackBtn.setTooltip ("Remove selected track");

    initFields (lookAndFeel, font, style);

    trackSwingStepCombo.setComboBounds (230, 0, 60, 100);
    // Item ids are the stored values themselves: picking "-" writes -1 into the track, picking 4
    // writes 4.
    trackSwingStepCombo.addItem ("-", -1);
    for (const auto stepSize : { 1, 2, 4 })
        trackSwingStepCombo.addItem (juce::String (stepSize), stepSize);
    trackSwingStepCombo.setTooltip ("Swing step");
    trackSwingStepCombo.setOnChange ([this] (int id) { writeKey (beatTrackPanel::ids::st, id); });

    BeatFormFields::styleTextField (trackName, lookAndFeel, font, style, "Track Name");
    trackName.setBounds (335, 0, 115, beatTrackPanel::fieldHeight);
    trackName.onTextChange = [this] { writeKey (beatTrackPanel::ids::na, trackName.getText()); };
}

void BeatTrackPanel::initFields (MyLookAndFeel& lookAndFeel, const juce::Font& font, const WidgetStyle& style)
{
    struct Field
    {
        juce::TextEditor* field;
        int x;
        const char* tooltip;
        const juce::Identifier* key;
        // Limits passed to clampField before the value is written.
        int minimum, maximum;
    };

    const Field fields[] = {
        { &trackVelocity, 13, "Track velocity", &beatTrackPanel::ids::v, -1, 200 },
        { &trackHumVel, 50, "Velocity humanization", &beatTrackPanel::ids::e, 0, 100 },
        { &trackHumTime, 100, "Time humanization", &beatTrackPanel::ids::u, 0, 100 },
        { &trackSwing, 150, "Swing", &beatTrackPanel::ids::w, -1, 100 },
        { &trackSwingVel, 190, "Track swing velocity", &beatTrackPanel::ids::sv, 0, 200 },
        { &trackShift, 295, "Time shift", &beatTrackPanel::ids::f, -100, 100 },
    };

    for (const auto& f : fields)
    {
        BeatFormFields::styleTextField (*f.field, lookAndFeel, font, style, f.tooltip);
        f.field->setBounds (f.x, 0, beatTrackPanel::fieldWidth, beatTrackPanel::fieldHeight);
        // The field pointer, key and limits are copied out of f, because the table is gone by the
        // time the callback runs; capturing f by reference would dangle.
        f.field->onTextChange = [this, field = f.field, key = *f.key, minimum = f.minimum, maximum = f.maximum] {
            writeKey (key, BeatFormFields::clampField (*field, minimum, maximum));
        };
    }
}

void BeatTrackPanel::addTo (juce::Component& editor)
{
    // addChildComponent leaves a control invisible and puts it in front of those added before, so
    // the list order in forEachControl is also the stacking order.
    forEachControl ([&editor] (juce::Component& c) { editor.addChildComponent (c); });
}

// addTo and setVisible both go through this list, so a new control must be added here to become a
// child of the editor and be shown.
void BeatTrackPanel::forEachControl (const std::function<void (juce::Component&)>& action)
{
    for (auto* c : std::initializer_list<juce::Component*> {
             &noteCombo, &prevNoteBtn, &nextNoteBtn, &prevNoteTypeBtn, &nextNoteTypeBtn, &playBtn2, &clearTrackBtn,
             &addTrackBtn, &removeTrackBtn, &trackVelocity, &trackHumVel, &trackHumTime, &trackSwing, &trackSwingVel,
             &trackShift, &trackSwingStepCombo, &trackName })
        action (*c);
}

void BeatTrackPanel::writeKey (const juce::Identifier& key, const juce::var& value)
{
    // Calling an empty std::function throws, so an edit made before selectedTrack is wired is
    // dropped.
    if (! selectedTrack)
        return;

    // A void var has no dynamic object: with no track selected nothing is stored and onEdit stays
    // silent.
    if (auto* track = selectedTrack().getDynamicObject())
    {
        // A copied juce::var shares its object, so this changes the very track that selectedTrack
        // refers to. It comes before onEdit, which can then read the new value.
        track->setProperty (key, value);
        if (onEdit)
            onEdit();
    }
}

//==============================================================================
void BeatTrackPanel::showTrack (const juce::var& track)
{
    // The note the player plays: one outside 0–127 plays as the default.
    noteCombo.setSelectedId (BeatKeys::getNote (track), false);

    // The number beside each key is shown when the track lacks it, for example 100 for velocity
    // and -1 for swing.
    const std::pair<juce::TextEditor*, std::pair<const juce::Identifier*, int>> fields[] = {
        { &trackVelocity, { &beatTrackPanel::ids::v, 100 } },
        { &trackHumVel, { &beatTrackPanel::ids::e, 0 } },
        { &trackHumTime, { &beatTrackPanel::ids::u, 0 } },
        { &trackSwing, { &beatTrackPanel::ids::w, -1 } },
        { &trackSwingVel, { &beatTrackPanel::ids::sv, 100 } },
        { &trackShift, { &beatTrackPanel::ids::f, 0 } },
    };

    // The false suppresses onTextChange; with it, merely showing a track would write every value
    // back and report an edit.
    for (const auto& [field, keyAndDefault] : fields)
        field->setText (juce::String (VarReader::readInt (track, *keyAndDefault.first, keyAndDefault.second)), false);

    // A missing name reads as a void var, whose text is empty, so the previous track's name is
    // cleared.
    trackName.setText (track[beatTrackPanel::ids::na].toString(), false);
    BeatFormFields::selectOrNothing (trackSwingStepCombo, VarReader::readInt (track, beatTrackPanel::ids::st, 1));
}

int BeatTrackPanel::layOut (int trackCount)
{
    // The product is made in float and cut to whole pixels once. The rows start 3 and 35 below
    // this top, so 25-high fields in them cannot overlap.
    const auto panelTop = (int) ((float) trackCount * BeatStepGrid::rowHeight + 90.0f);
    const auto firstRow = panelTop + 3;
    const auto secondRow = panelTop + 35;

    noteCombo.setComboBounds (13, firstRow, 180, 200);
    for (auto* button : { &prevNoteBtn, &nextNoteBtn, &prevNoteTypeBtn, &nextNoteTypeBtn, &playBtn2, &clearTrackBtn,
                          &addTrackBtn, &removeTrackBtn })
        beatTrackPanel::moveButton (*button, firstRow);

    // These fields keep the x given at construction, while the combos take full bounds, so their x
    // and width repeat the constructor's numbers and must change with them.
    for (auto* field : { &trackVelocity, &trackHumVel, &trackHumTime, &trackSwing, &trackSwingVel, &trackShift, &trackName })
        field->setTopLeftPosition (field->getX(), secondRow);
    trackSwingStepCombo.setComboBounds (230, secondRow, 60, 100);

    // Popups that would leave the editor open beside or above their combo.
    const auto placement = trackCount <= 18 ? 2 : trackCount <= 25 ? 1
                                                                   : 0;
    // 18 tracks give 2, 19 to 25 give 1, and 26 or more give 0.
    noteCombo.placement = placement;
    trackSwingStepCombo.placement = placement;
    return panelTop;
}

void BeatTrackPanel::setVisible (bool visible)
{
    forEachControl ([visible] (juce::Component& c) { c.setVisible (visible); });
}

//==============================================================================
void BeatTrackPanel::fillNotes (const MidiMapping& midiMapping, int group)
{
    // Read before clearItems, which empties the list that holds the selection.
    const auto remembered = noteCombo.popup.list.getSelectedId();
    noteCombo.clearItems();

    // Group 3 reads entry 2. For group 0 the subtraction wraps to a huge index, which haveNames
    // rejects by testing group first.
    const auto groupIndex = (size_t) (group - 1);
    const auto haveNames = group >= 1 && groupIndex < midiMapping.groupNoteNames.size();

    for (int n = 0; n < MidiMapping::numNotes; ++n)
    {
        const auto name = group == 0 ? juce::String ("Group 0!!!")
                        : haveNames  ? midiMapping.groupNoteNames[groupIndex][(size_t) n]
                                     : juce::String();
        // A group without names still lists each note, with an empty name after the dash.
        noteCombo.addItem (juce::String (n) + " - " + name, n);
    }

    BeatFormFields::selectOrNothing (noteCombo, remembered);
}

int BeatTrackPanel::findSameTypeNote (const MidiMapping& midiMapping, int group, int note, int direction)
{
    const auto groupIndex = (size_t) (group - 1);
    if (group < 1 || groupIndex >= midiMapping.groupNoteTypes.size() || note < 0 || note >= MidiMapping::numNotes)
        return note;

    const auto& types = midiMapping.groupNoteTypes[groupIndex];
    const auto type = types[(size_t) note];
    // Type 0 means no type, so such notes are not matched with one another.
    if (type == 0)
        return note;

    // The last offset lands on note itself, so a note that is alone in its type comes back
    // unchanged.
    for (int offset = 1; offset <= MidiMapping::numNotes; ++offset)
    {
        // The % of a negative number is negative in C++, hence the second wrap: from note 2 with
        // direction -1, offset 5 gives -3, then 125, then 125.
        const auto candidate = ((note + direction * offset) % MidiMapping::numNotes + MidiMapping::numNotes) % MidiMapping::numNotes;
        if (types[(size_t) candidate] == type)
            return candidate;
    }

    return note;
}
