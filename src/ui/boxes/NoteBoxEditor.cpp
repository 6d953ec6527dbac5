/*
 * Edits one note box in place. loadBox fills the controls from the box, and a change in a control
 * goes through setBoth into the box and the lastNote template, after which refreshPage has the
 * page model load the page array again. The loaded flag keeps the note, colour, icon and group
 * callbacks and the audition idle until a box is there and again after closeBox. The current group
 * picks the key map tables that the note list, setNote and findSameTypeNote read.
 */
#include "ui/boxes/NoteBoxEditor.h"

#include "engine/players/MidiMapping.h"
#include "model/BoxKeys.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/LaunchpadEvent.h"
#include "model/ModalTypes.h"
#include "model/NoteEventBus.h"
#include "model/VarReader.h"
#include "processor/TsAudioProcessor.h"
#include "zetgui/themes/Themes.h"

namespace noteBoxEditor
{
namespace
{
namespace ids = projectIdentifiers;

juce::String glyph (int codePoint)
{
    return juce::String::charToString ((juce::juce_wchar) codePoint);
}

// The palette positions offered, in the order shown.
constexpr int colours[] = { 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 13, 14, 22, 16, 17, 19 };

constexpr int noteListHeight = 300;
constexpr int groupListHeight = 200;
} // namespace
} // namespace noteBoxEditor

NoteBoxEditor::NoteBoxEditor (TsAudioProcessor& p)
    : noteCombo (widgetStyle.scrollableCombo, noteBoxEditor::noteListHeight),
      prevNoteBtn (widgetStyle.iconButton, noteBoxEditor::glyph (0xe5ce), {}, 280, 10, 25),
      nextNoteBtn (widgetStyle.iconButton, noteBoxEditor::glyph (0xe5cf), {}, 308, 10, 25),
      prevNoteTypeBtn (widgetStyle.iconButton, noteBoxEditor::glyph (0xe5cb), {}, 336, 10, 25),
      nextNoteTypeBtn (widgetStyle.iconButton, noteBoxEditor::glyph (0xe5cc), {}, 364, 10, 25),
      playBtn (widgetStyle.iconButton, noteBoxEditor::glyph (0xe050), "Play", 281, 45, 110),
      importBtn (widgetStyle.iconButton, noteBoxEditor::glyph (0xe0c3), {}, 400, 45, 25),
      colourPicker (widgetStyle.colourPicker),
      iconPicker (widgetStyle.iconPicker),
      groupCombo (widgetStyle.scrollableCombo, noteBoxEditor::groupListHeight),
      context (p.getContext()),
      midiMapping (p.midiMapping)
{
    // The init calls run while loaded is still false, so a combo or picker callback fired during
    // the filling would write nothing.
    setOpaque (true);
    initNoteCombo();
    initStepButtons();
    initNameField();
    initPlayBtn();
    initImportBtn();
    initColourPicker();
    initIconPicker();
    initGroupCombo();
}

NoteBoxEditor::~NoteBoxEditor()
{
    // JUCE components do not own the look-and-feel set on them, so the field lets go of it before
    // the members are destroyed.
    nameField.setLookAndFeel (nullptr);
}

//==============================================================================
void NoteBoxEditor::initNoteCombo()
{
    noteCombo.setComboBounds (85, 10, 185, noteBoxEditor::noteListHeight);
    noteCombo.popup.setListBounds (0, noteCombo.height, 250, noteBoxEditor::noteListHeight);
    fillNoteList();
    noteCombo.setOnChange ([this] (int id) { setNote (id); });
    addAndMakeVisible (noteCombo);
}

void NoteBoxEditor::initStepButtons()
{
    // The callers work out the target from the note before the step, and playNote then sounds
    // whatever setNote left as current. Past either end setNote ignores the target: a step back
    // from note 0 asks for -1, and note 0 sounds again.
    const auto stepTo = [this] (int target) {
        setNote (target);
        playNote();
    };

    prevNoteBtn.setOnClick ([this, stepTo] { stepTo (note - 1); });
    nextNoteBtn.setOnClick ([this, stepTo] { stepTo (note + 1); });
    prevNoteTypeBtn.setOnClick ([this, stepTo] { stepTo (findSameTypeNote (-1)); });
    nextNoteTypeBtn.setOnClick ([this, stepTo] { stepTo (findSameTypeNote (1)); });

    for (auto* button : { &prevNoteBtn, &nextNoteBtn, &prevNoteTypeBtn, &nextNoteTypeBtn })
    {
        // By the release, note is already the one stepped to, so the note-off matches the note-on
        // sent at the press.
        button->setOnRelease ([this] { stopNote(); });
        addAndMakeVisible (*button);
    }
}

void NoteBoxEditor::initNameField()
{
    nameField.setLookAndFeel (&lookAndFeel);
    nameField.setFont (widgetStyle.textEditor.font.withHeight (widgetStyle.textEditor.fontSize));
    nameField.setColour (juce::TextEditor::textColourId, widgetStyle.textEditor.normalText);
    nameField.setBounds (85, 45, 185, 25);
    // JUCE calls this for typed text, while the setText calls in this class pass false and stay
    // silent, so showing a name does not write it back.
    nameField.onTextChange = [this] { nameChanged(); };
    addAndMakeVisible (nameField);
}

void NoteBoxEditor::initPlayBtn()
{
    playBtn.setOnClick ([this] { playNote(); });
    playBtn.setOnRelease ([this] { stopNote(); });
    addAndMakeVisible (playBtn);
}

void NoteBoxEditor::initImportBtn()
{
    importBtn.setTooltip ("Import/export loop");
    importBtn.setOnRelease ([this] {
        if (box.isObject())
            context.modalEvents.emit (ModalTypes::ShowCodeView, juce::JSON::toString (box));
    });
    addAndMakeVisible (importBtn);
}

void NoteBoxEditor::initColourPicker()
{
    for (const auto position : noteBoxEditor::colours)
        colourPicker.addColour (position);

    colourPicker.setPickerBounds (85, 85, 100);
    colourPicker.setGrid (4, 100);
    colourPicker.setOnChange ([this] (int id) {
        if (! loaded)
            return;

        setBoth (noteBoxEditor::ids::color, id);
        refreshPage();
        emitRefresh();
    });
    addAndMakeVisible (colourPicker);
}

void NoteBoxEditor::initIconPicker()
{
    // Icon 0 is offered too, as the choice that hides the icon.
    for (int icon = 0; icon <= maxIcon; ++icon)
        iconPicker.addIcon (icon);

    iconPicker.setPickerBounds (140, 85, 186);
    iconPicker.setGrid (5, 186);
    iconPicker.setOnChange ([this] (int id) {
        if (! loaded)
            return;

        // Icon 0 hides the icon but keeps the number chosen before.
        setBoth (noteBoxEditor::ids::iconPresent, id != 0);
        if (id != 0)
            setBoth (noteBoxEditor::ids::iconNo, id);
        refreshPage();
    });
    addAndMakeVisible (iconPicker);
}

void NoteBoxEditor::initGroupCombo()
{
    groupCombo.setComboBounds (195, 85, 195, noteBoxEditor::groupListHeight);
    groupCombo.popup.setListBounds (0, groupCombo.height, 150, noteBoxEditor::groupListHeight);
    fillGroupCombo();
    groupCombo.setOnChange ([this] (int id) {
        if (! loaded)
            return;

        setBoth (noteBoxEditor::ids::group, id);
        refreshPage();
        // The member follows before the list is refilled, because fillNoteList, the type steps and
        // the audition read it. The note number and the stored name stay as they were.
        group = id;
        fillNoteList();
    });
    addAndMakeVisible (groupCombo);
}

//==============================================================================
void NoteBoxEditor::fillNoteList()
{
    noteCombo.clearItems();
    const auto groupIndex = (size_t) (group - 1);
    const auto haveNames = group >= 1 && groupIndex < midiMapping.groupNoteNames.size();

    for (int n = 0; n < MidiMapping::numNotes; ++n)
    {
        const auto name = haveNames ? midiMapping.groupNoteNames[groupIndex][(size_t) n] : juce::String ("Group 0!!!");
        // The item id is the note number itself, so the combo's callback can pass it straight to
        // setNote.
        noteCombo.addItem (juce::String (n) + " - " + name, n);
    }

    noteCombo.setSelectedId (note, false);
}

void NoteBoxEditor::fillGroupCombo()
{
    groupCombo.clearItems();
    for (int g = 1; g <= MidiMapping::numGroups; ++g)
        groupCombo.addItem (juce::String (g) + " - " + midiMapping.getGroupName (g), g);
    // The entries start at 1, so a box on group 0 matches none of them.
    groupCombo.setSelectedId (group, false);
}

//==============================================================================
void NoteBoxEditor::loadBox (juce::var boxToEdit, int pageIndex, juce::var pageArray)
{
    // Cleared first, so that callbacks fired while the controls are being filled write nothing
    // into the new box; it is set again as the last step.
    loaded = false;
    box = std::move (boxToEdit);
    page = pageIndex;
    pageVar = std::move (pageArray);

    // Stored numbers beyond an int read as missing keys (0), a note beyond
    // 0-127 otherwise as its limit.
    note = VarReader::readLimitedInt (box, noteBoxEditor::ids::no, 0, 0, BoxKeys::maxNote);
    // The group the pad plays on: 0 (every group, its note list warns) also
    // for a group that is missing or outside 1-8.
    group = BoxKeys::getGroup (box);

    const auto colour = VarReader::readInt (box, noteBoxEditor::ids::color, 0, 0, maxColour);
    const auto icon = VarReader::readInt (box, noteBoxEditor::ids::iconNo, 0, 0, maxIcon);
    const auto iconShown = BoxKeys::getIconPresent (box);

    nameField.setText (box[noteBoxEditor::ids::name].toString(), false);
    colourPicker.setSelectedId (colour, false);
    // A box whose icon is hidden shows 0 here even when it still holds a number, which mirrors
    // what choosing icon 0 writes.
    iconPicker.setSelectedIcon (iconShown ? icon : 0, false);
    // Both lists select by the members, so note and group have to be read before they are filled.
    fillGroupCombo();
    fillNoteList();
    loaded = true;
}

void NoteBoxEditor::closeBox()
{
    loaded = false;
    // nameChanged tests the box and not loaded, so emptying the box is what stops later typing
    // from being stored.
    box = juce::var();
    setVisible (false);
}

void NoteBoxEditor::setNote (int n)
{
    // Choosing the current note again returns here, which keeps a name typed by hand from being
    // replaced by the abbreviation.
    if (! loaded || n < 0 || n > 127 || n == note)
        return;

    // For group 0 the subtraction gives -1, which becomes the largest size_t, so the size test
    // fails and the name comes out empty.
    const auto groupIndex = (size_t) (group - 1);
    const auto name = groupIndex < midiMapping.groupNoteAbbreviations.size()
                        ? midiMapping.groupNoteAbbreviations[groupIndex][(size_t) n]
                        : juce::String();

    // The silent setText does not reach nameChanged, so the name is stored by its own setBoth call
    // below.
    nameField.setText (name, false);
    setBoth (noteBoxEditor::ids::no, n);
    setBoth (noteBoxEditor::ids::name, name);
    refreshPage();
    note = n;
    noteCombo.setSelectedId (n, false);
}

void NoteBoxEditor::playNote()
{
    if (! loaded)
        return;

    const auto velocity = 80 + juce::Random::getSystemRandom().nextInt (30);
    NoteEventBus::emit (0, true, note, velocity, group);
}

void NoteBoxEditor::stopNote()
{
    if (! loaded)
        return;

    // The note-off carries note and group as they stand now, so neither may change between
    // playNote and this call if the pair is to match.
    NoteEventBus::emit (1, false, note, 0, group);
}

int NoteBoxEditor::findSameTypeNote (int direction) const
{
    const auto groupIndex = (size_t) (group - 1);
    if (groupIndex >= midiMapping.groupNoteTypes.size())
        return note;

    const auto& types = midiMapping.groupNoteTypes[groupIndex];
    const auto type = types[(size_t) note];
    if (type == 0)
        return note;

    // Stopping before numNotes leaves the starting note out of the search; it is returned only
    // after the loop finds no other.
    for (int step = 1; step < MidiMapping::numNotes; ++step)
    {
        // Adding numNotes keeps the dividend positive, since step stays below it: one step back
        // from note 0 gives numNotes - 1.
        const auto candidate = (note + direction * step + MidiMapping::numNotes) % MidiMapping::numNotes;
        if (types[(size_t) candidate] == type)
            return candidate;
    }

    return note;
}

//==============================================================================
void NoteBoxEditor::nameChanged()
{
    // Typing "Snare2" leaves "Snare", the first five characters. The field is set only when the
    // text was too long, and silently, so this method is not entered again for the same edit.
    const auto cut = nameField.getText().substring (0, maxNameLength);
    if (cut != nameField.getText())
        nameField.setText (cut, false);

    if (! box.isObject())
        return;

    setBoth (noteBoxEditor::ids::name, cut);
    refreshPage();
}

void NoteBoxEditor::setBoth (const juce::Identifier& key, const juce::var& value)
{
    if (auto* object = box.getDynamicObject())
        object->setProperty (key, value);

    // A juce::var holding an object copies only the reference, so the write at the end changes the
    // object kept in the settings. A missing or non-object template is created and stored there
    // first.
    auto lastNote = context.settings.getProperty (noteBoxEditor::ids::lastNote);
    if (! lastNote.isObject())
    {
        lastNote = juce::var (new juce::DynamicObject());
        context.settings.setProperty (noteBoxEditor::ids::lastNote, lastNote, nullptr);
    }
    lastNote.getDynamicObject()->setProperty (key, value);
}

void NoteBoxEditor::refreshPage()
{
    // The box is an object within this array, so the array already carries the edit when it is
    // loaded again.
    if (pageVar.isArray())
        context.pageModel.loadPage (pageVar);
}

void NoteBoxEditor::emitRefresh()
{
    LaunchpadEvent event;
    event.type = LaunchpadEvent::refreshAfterHistory;
    context.launchpadEvents.emit (event);
}

//==============================================================================
juce::Colour NoteBoxEditor::labelColour()
{
    // Both branches use alpha 0xb0, which is 176 of 255 or about 69 percent.
    const auto& theme = *zet::Themes::getInstance().theme;
    if (theme.name == "Light")
        return theme.textColor.withAlpha ((juce::uint8) 0xb0);
    return juce::Colour (0xb0ffffff);
}

void NoteBoxEditor::paint (juce::Graphics& g)
{
    const auto& theme = *zet::Themes::getInstance().theme;
    // The constructor declared the component opaque, so JUCE draws nothing behind it and the whole
    // area must be filled here.
    g.fillAll (theme.backgroundColor);

    g.setColour (labelColour());
    g.setFont (theme.fontRegular.withHeight (16.0f));
    g.drawFittedText ("Note Box ", getLocalBounds(), juce::Justification::centred, 1);
    // In Roboto at 16 "Midi Note:" is a pixel or two wider than 60: its box
    // reaches to the note combo at x 85 so the label is never cut.
    g.drawText ("Midi Note:", juce::Rectangle<int> (10, 6, 75, 30), juce::Justification::centredLeft, true);
    g.drawText ("Name:", juce::Rectangle<int> (10, 43, 60, 30), juce::Justification::centredLeft, true);
    g.drawText ("Color:", juce::Rectangle<int> (10, 81, 60, 30), juce::Justification::centredLeft, true);
}
