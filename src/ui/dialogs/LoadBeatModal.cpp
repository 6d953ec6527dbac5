/*
 * Lets the user choose a collection, a beat and one of its variants, hear it, and import a copy
 * with its notes changed. Choosing a beat fills the variant list, and selectVariant() then loads
 * the record that preview, tempo and import work from. The note tables and flags live in the
 * processor's shared preview player, so open() switches them on and close() switches them off.
 * Changes to beat, tempo or tables stop a running preview, and a one-shot timer starts it again.
 * The host calls initialise() before open(), because open() completes what initialise() leaves
 * out.
 */
#include "ui/dialogs/LoadBeatModal.h"

#include "model/Identifiers.h"
#include "model/ModalTypes.h"
#include "model/VarReader.h"
#include "processor/TsAudioProcessor.h"

#include <cmath>
#include <limits>

namespace loadBeatModal
{
namespace
{
namespace ids = projectIdentifiers;

// Serves as both ends of the range for ids, -anyInt to anyInt; negating the largest int cannot
// overflow.
constexpr int anyInt = std::numeric_limits<int>::max();
constexpr int listWidth = 200;
constexpr int popupHeight = 200;
constexpr int numGroups = MidiMapping::numGroups;
// The note assumed at import for a track whose "n" cannot be read.
constexpr int absentNote = 36;
constexpr int absentTempo = 100;

juce::String glyph (juce::juce_wchar codePoint)
{
    return juce::String::charToString (codePoint);
}

int readAnyInt (const juce::var& object, const juce::Identifier& key, int absent)
{
    return VarReader::readInt (object, key, absent, -anyInt, anyInt);
}

bool isNote (int note)
{
    // Has to hold before a note is used as an index into one of the tables.
    return note >= 0 && note < LoadBeatModal::numNotes;
}

// The starting point of each table: a note that no pair mentions maps to itself.
std::array<int, LoadBeatModal::numNotes> identityTable()
{
    std::array<int, LoadBeatModal::numNotes> table {};
    for (int note = 0; note < LoadBeatModal::numNotes; ++note)
        table[(size_t) note] = note;
    return table;
}

/** Writes every pair of a translation list whose notes both lie in 0-127 into table. */
void applyPairs (const juce::var& pairs, std::array<int, LoadBeatModal::numNotes>& table)
{
    if (const auto* list = pairs.getArray())
    {
        for (const auto& pair : *list)
        {
            // A missing source or dest reads as -1, which is no note, so an incomplete pair is
            // skipped instead of changing the table.
            const auto source = readAnyInt (pair, ids::source, -1);
            const auto dest = readAnyInt (pair, ids::dest, -1);

            // The pair 36 to 38 sets table[36] to 38. If two pairs share a source, the later one
            // wins.
            if (isNote (source) && isNote (dest))
                table[(size_t) source] = dest;
        }
    }
}

/** Removes every row and the selection, back at the top. */
void clearList (MyScrollableList& list)
{
    list.list.items.clear();
    list.list.count = 0;
    // The old indexes would point at rows that are gone, so they are cleared before the layout is
    // worked out again.
    list.list.selectedIndex = list.list.hoverIndex = list.list.pressedIndex = -1;
    list.scrollPosition = 0.0f;
    list.updateLayout();
    list.repaint();
}
} // namespace
} // namespace loadBeatModal

namespace lbm = loadBeatModal;

LoadBeatModal::LoadBeatModal (TsAudioProcessor& processorToUse)
    : processor (processorToUse),
      preview (processorToUse),
      playButton (style.iconButton, lbm::glyph (playGlyph), "Play", 0, 0, lbm::listWidth),
      groupChoice (style.scrollableCombo, lbm::popupHeight),
      collectionChoice (style.scrollableCombo, lbm::popupHeight),
      beatList (style.scrollableList),
      variantList (style.scrollableList),
      translationCheckbox (style.checkbox, "Use Translation Table", 0, 0, lbm::listWidth),
      dawButton (style.button, "DAW", 0, 0, 50),
      presetButton (style.button, "Preset", 0, 0, 50),
      halfSpeedButton (style.button, "1/2x", 0, 0, 40),
      normalSpeedButton (style.button, "1x", 0, 0, 40),
      doubleSpeedButton (style.button, "2x", 0, 0, 40),
      resetButton (style.button, "Reset", 0, 0, 60),
      groupsButton (style.button, "Groups", 0, 0, 60),
      randomButton (style.button, "Random", 0, 0, 60)
{
    // While building is non-zero, the group handler does not reset the remap, Groups and Random do
    // nothing, and applyTranslationTable() returns at once.
    building = 1;
    setTitle ("LOAD BEAT");
    setSecondText ("Import");
    setCloseText ("Close");
    showSecondButton = true;
    boxWidth = boxW;
    boxHeight = boxH;
    setWantsKeyboardFocus (true);

    for (auto* child : std::initializer_list<juce::Component*> { &preview, &playButton, &beatList, &variantList,
                                                                 &translationCheckbox, &dawButton, &presetButton,
                                                                 &halfSpeedButton, &normalSpeedButton,
                                                                 &doubleSpeedButton, &resetButton, &groupsButton,
                                                                 &randomButton, &groupChoice, &collectionChoice })
        addAndMakeVisible (child);

    // Stays disabled until applyTranslationTable() finds a list of pairs for the beat.
    translationCheckbox.setDisabled (true);

    playButton.setOnRelease ([this] {
        if (previewing)
            stopPreview();
        else
            startPreview();
    });

    // The id is the position in the collection names, or -1 for "All". collectionIndex must be set
    // before updateBeatList(), which filters by it.
    collectionChoice.setOnChange ([this] (int id) {
        processor.beatLibrary.setLastCollection (id);
        collectionIndex = id;
        updateBeatList();
    });

    beatList.list.setOnSelect ([this] (int id) {
        processor.getContext().settings.setProperty (lbm::ids::lastBeatPresetId, id, nullptr);
        // updateVariantList() looks the beat up by selectedBeatId, so this is set before the call.
        selectedBeatId = id;
        selectedBeatName = processor.beatLibrary.getBeatName (id);
        updateVariantList();
        repaint();
    });

    variantList.list.setOnSelect ([this] (int id) { selectVariant (id); });

    groupChoice.setOnChange ([this] (int id) {
        processor.beatPreview.beatGroup = juce::jlimit (1, lbm::numGroups, id);
        applyTranslationTable (id);
        // Groups and Random build their tables for the selected group, so a new group goes back to
        // the identity table.
        if (building == 0)
            resetRemap();
    });

    translationCheckbox.setOnRelease ([this] {
        // Only the flag changes; the table stays as applyTranslationTable() last filled it.
        translationCheckbox.on = ! translationCheckbox.on;
        translationCheckbox.repaint();
        processor.beatPreview.useTranslation = translationCheckbox.on;
    });

    dawButton.setOnRelease ([this] { setTempoSource (true); });
    presetButton.setOnRelease ([this] { setTempoSource (false); });
    halfSpeedButton.setOnRelease ([this] { setSpeed (0.5); });
    normalSpeedButton.setOnRelease ([this] { setSpeed (1.0); });
    doubleSpeedButton.setOnRelease ([this] { setSpeed (2.0); });
    resetButton.setOnRelease ([this] { resetRemap(); });

    groupsButton.setOnRelease ([this] {
        if (building != 0)
            return;
        const auto table = processor.midiMapping.buildGroupTable (getSelectedGroup());
        setRemap (table);
        // setRemap() leaves the button marks alone. Groups and Random exclude each other, and
        // resetRemap() clears both.
        groupsButton.on = true;
        randomButton.on = false;
        groupsButton.repaint();
        randomButton.repaint();
    });

    randomButton.setOnRelease ([this] {
        if (building != 0)
            return;
        const auto table = processor.midiMapping.buildRandomTable (getSelectedGroup());
        setRemap (table);
        randomButton.on = true;
        groupsButton.on = false;
        groupsButton.repaint();
        randomButton.repaint();
    });

    dawButton.on = true;
    normalSpeedButton.on = true;
    building = 0;
}

LoadBeatModal::~LoadBeatModal()
{
    // The timer goes first, so that a pending restart cannot begin a preview while the window is
    // being destroyed.
    stopTimer();
    stopPreview();
}

//==============================================================================
void LoadBeatModal::placeButton (MyButtonBase& button, int x, int y, int width)
{
    // The button keeps its own position and width beside the component bounds, so both are set
    // together; the height stays the button's own.
    button.x = x;
    button.y = y;
    button.width = width;
    button.setBounds (x, y, width, button.height);
}

// Fills the lists from the library and the saved settings and places the controls around boxX and
// boxY. As building is set throughout, the variant selected on the way does not load its
// translation table; open() does that later.
void LoadBeatModal::initialise()
{
    building = 1;
    // updateVariantList() enables it again once it has a variant to play.
    playButton.setDisabled (true);
    initAction();

    const auto x = boxX;
    const auto y = boxY;
    auto& library = processor.beatLibrary;

    collectionChoice.setComboBounds (x + 5, y + 5, lbm::listWidth, lbm::popupHeight);
    collectionChoice.clearItems();
    collectionChoice.addItem ("All", -1);
    const auto names = library.getCollectionNames();
    for (size_t i = 0; i < names.size(); ++i)
        collectionChoice.addItem (names[i], (int) i);
    collectionIndex = library.findLastCollection();
    collectionChoice.setSelectedId (collectionIndex, false);

    // The order matters: updateBeatList() decides selectedBeatId, and updateVariantList() reads
    // it.
    updateBeatList();
    updateVariantList();

    placeButton (playButton, x + 210, y + 35, 200);
    preview.setBounds (x + 420, y + 200, 185, 185);
    groupChoice.setComboBounds (x + 415, y + 5, lbm::listWidth, lbm::popupHeight);
    placeButton (translationCheckbox, x + 415, y + 35, 200);
    placeButton (dawButton, x + 500, y + 70, 50);
    placeButton (presetButton, x + 555, y + 70, 50);
    placeButton (halfSpeedButton, x + 445, y + 105, 40);
    placeButton (normalSpeedButton, x + 490, y + 105, 40);
    placeButton (doubleSpeedButton, x + 535, y + 105, 40);
    placeButton (resetButton, x + 420, y + 150, 60);
    placeButton (groupsButton, x + 485, y + 150, 60);
    placeButton (randomButton, x + 550, y + 150, 60);

    groupChoice.clearItems();
    for (int group = 1; group <= lbm::numGroups; ++group)
    {
        const auto name = VarReader::readText (processor.midiMapping.getGroupKeyMap (group), lbm::ids::name, "Undefined");
        groupChoice.addItem (juce::String (group) + " - " + name, group);
    }
    // secondaryAction() writes this setting at import, so the group last imported with comes back
    // here; without a setting it is group 1.
    groupChoice.setSelectedId (VarReader::readInt (processor.getContext().settings, lbm::ids::beatGroup, 1, 1, lbm::numGroups),
                               false);

    // The combos open over the controls below them.
    groupChoice.toFront (false);
    collectionChoice.toFront (false);

    building = 0;
}

void LoadBeatModal::updateBeatList()
{
    auto& library = processor.beatLibrary;
    const auto& settings = processor.getContext().settings;

    lbm::clearList (beatList);
    beatList.setListBounds (boxX + 5, boxY + 35, lbm::listWidth, boxHeight - 40);

    // Records that share a name are variants of one beat and get a single row with the id of the
    // first: 1 "Rock", 2 "Rock" and 3 "Funk" give the rows "Rock" with 1 and "Funk" with 3.
    juce::StringArray added;
    for (const auto& record : library.getBeatsOfCollection (collectionIndex))
    {
        const auto name = VarReader::readText (record, lbm::ids::y, "Unknown");

        if (added.contains (name))
            continue;

        added.add (name);
        beatList.addItem (name, lbm::readAnyInt (record, lbm::ids::id, 0));
    }

    // A missing setting reads as 0 and a record without an id as -1, so two missing values do not
    // match each other. The search runs over the collection saved in the settings, not over
    // collectionIndex.
    const auto remembered = VarReader::readInt (settings, lbm::ids::lastBeatPresetId, 0, -lbm::anyInt, lbm::anyInt);
    const auto lastCollection = VarReader::readText (settings, lbm::ids::lastCollectionId, {});
    bool found = false;

    for (const auto& record : library.getBeatsOfCollectionId (lastCollection))
        found = found || lbm::readAnyInt (record, lbm::ids::id, -1) == remembered;

    // With -1, updateVariantList() leaves the variant list empty.
    selectedBeatId = found ? remembered : -1;
    if (found)
        beatList.selectId (remembered);

    // Read again with -1 as the default, so that a missing setting shows the "not selected" text
    // while 0 still counts as an id. The name follows the setting even if the beat was not found
    // above.
    const auto last = VarReader::readInt (settings, lbm::ids::lastBeatPresetId, -1, -lbm::anyInt, lbm::anyInt);
    selectedBeatName = last == -1 ? juce::String (notSelectedName) : library.getBeatName (last);
    beatList.repaint();
}

void LoadBeatModal::updateVariantList()
{
    auto& library = processor.beatLibrary;

    lbm::clearList (variantList);
    variantList.setListBounds (boxX + 210, boxY + 70, lbm::listWidth, boxHeight - 75);

    if (selectedBeatId == -1)
        return;

    // Compared as the lists show it: a record without "y" reads "Unknown".
    const auto chosen = library.findBeat (selectedBeatId);
    const auto name = chosen.isVoid() ? library.getBeatName (selectedBeatId)
                                      : VarReader::readText (chosen, lbm::ids::y, "Unknown");

    // Variants come from the whole library, not just the chosen collection; what ties them
    // together is the name in "y".
    if (const auto* beats = library.getBeats().getArray())
        for (const auto& record : *beats)
            if (VarReader::readText (record, lbm::ids::y, "Unknown") == name)
                variantList.addItem (VarReader::readText (record, lbm::ids::b, "Verse"),
                                     lbm::readAnyInt (record, lbm::ids::id, -1));

    // Decides which variant to show. With beat 5 chosen, a remembered 5 is taken as it is, a
    // remembered -1 gives the default variant, and a remembered 8 is kept only if record 8 has the
    // same name as record 5.
    const auto remembered = VarReader::readInt (processor.getContext().settings, lbm::ids::lastBeatVariantId, -1,
                                                -lbm::anyInt, lbm::anyInt);
    const auto beatId = selectedBeatId;
    int variant = -1;

    if (remembered == beatId)
        variant = remembered;
    else if (remembered == -1)
        variant = library.findDefaultVariant (beatId);
    else
    {
        // Two nameless records never count as the same beat.
        const auto beatName = VarReader::readText (library.getBeatById (beatId), lbm::ids::y, "pn");
        const auto rememberedName = VarReader::readText (library.getBeatById (remembered), lbm::ids::y, "un");
        variant = beatName == rememberedName ? remembered : library.findDefaultVariant (beatId);
    }

    selectedVariantId = variant;

    if (variant != -1)
    {
        variantList.selectId (variant);
        // Loads the record into selectedBeat, which startPreview() needs, before Play is enabled.
        selectVariant (variant);
        playButton.setDisabled (false);
    }

    variantList.repaint();
}

// Remembers the variant, loads its record and brings the preview and the translation table in line
// with it.
void LoadBeatModal::selectVariant (int id)
{
    processor.getContext().settings.setProperty (lbm::ids::lastBeatVariantId, id, nullptr);
    selectedVariantId = id;

    // The restart waits for the timer, by which time selectedBeat holds the new record. Another
    // choice before then finds previewing false and leaves the timer running, so the restart plays
    // the latest choice.
    if (previewing)
    {
        stopPreview();
        startTimer (restartDelayMs);
    }

    selectedBeat = processor.beatLibrary.getBeatById (id);
    preview.setBeat (selectedBeat);

    // A closed window does not follow the player (the beat editor's
    // previews use it too); opening starts following.
    if (isVisible())
        preview.follow();
    else
        preview.resetPosition();

    // The check box follows the beat now shown.
    applyTranslationTable (getSelectedGroup());
}

//==============================================================================
int LoadBeatModal::getSelectedGroup() const
{
    // The limit keeps the result a valid group even if the list reports an id outside the range.
    return juce::jlimit (1, lbm::numGroups, groupChoice.popup.list.getSelectedId());
}

// Gives the tempo before the speed buttons act on it: the project's with "DAW" on or no beat
// loaded, otherwise the beat's own.
int LoadBeatModal::getBaseTempo() const
{
    const auto projectTempo = VarReader::readInt (processor.getContext().settings, lbm::ids::bpm, lbm::absentTempo,
                                                  minTempo, maxTempo);

    if (dawButton.on || selectedBeat.getDynamicObject() == nullptr)
        return projectTempo;

    // "t" is tried before "tempo". A value that is missing or outside minTempo to maxTempo passes
    // to the next key and finally to the project tempo. Fractions are cut off, so 92.7 gives 92.
    for (const auto* key : { &lbm::ids::t, &lbm::ids::tempo })
    {
        const auto tempo = VarReader::readNumber (selectedBeat, *key);
        if (tempo.has_value() && *tempo >= (double) minTempo && *tempo <= (double) maxTempo)
            return (int) *tempo;
    }

    return projectTempo;
}

int LoadBeatModal::getPreviewTempo() const
{
    const auto tempo = getBaseTempo();

    // The cast cuts off the half, so 95 gives 47; at double speed it gives 190. The result is not
    // limited to minTempo and maxTempo again.
    if (halfSpeedButton.on)
        return (int) (tempo * 0.5);
    if (doubleSpeedButton.on)
        return tempo * 2;
    return tempo;
}

void LoadBeatModal::startPreview()
{
    if (selectedBeat.getDynamicObject() == nullptr || previewing)
        return;

    // Records that this window started the shared player; stopPreview() relies on it.
    previewing = true;
    playButton.setIcon (lbm::glyph (stopGlyph));
    playButton.setText ("Stop");
    playButton.on = true;
    playButton.repaint();

    auto& player = processor.beatPreview;
    // Group and beat are handed over before start(), which takes the tempo. A later tempo change
    // therefore needs a new start.
    player.beatGroup = getSelectedGroup();
    player.load (selectedBeat);
    player.start (getPreviewTempo());
    preview.repaint();
}

void LoadBeatModal::stopPreview()
{
    // The player is shared, so a preview that this window did not start is left running.
    if (! previewing)
        return;

    previewing = false;
    processor.beatPreview.stop();
    playButton.setIcon (lbm::glyph (playGlyph));
    playButton.setText ("Play");
    playButton.on = false;
    playButton.repaint();
    preview.repaint();
}

void LoadBeatModal::timerCallback()
{
    // A JUCE timer repeats until it is stopped, and one restart is wanted. If the user has pressed
    // Play in the meantime, startPreview() returns without starting twice.
    stopTimer();

    if (selectedVariantId != -1)
        startPreview();
}

void LoadBeatModal::setTempoSource (bool daw)
{
    // Exactly one of the two buttons is on, and getBaseTempo() reads the choice from dawButton.
    dawButton.on = daw;
    presetButton.on = ! daw;
    dawButton.repaint();
    presetButton.repaint();

    if (previewing)
    {
        stopPreview();
        startTimer (restartDelayMs);
    }

    // The BPM text is drawn by paint(), so the window itself must be repainted as well as the
    // buttons.
    repaint();
}

void LoadBeatModal::setSpeed (double speed)
{
    // The buttons hold the speed, and getPreviewTempo() reads it back from them. The small
    // tolerance avoids comparing doubles for equality.
    halfSpeedButton.on = std::abs (speed - 0.5) < 0.01;
    normalSpeedButton.on = std::abs (speed - 1.0) < 0.01;
    doubleSpeedButton.on = std::abs (speed - 2.0) < 0.01;
    halfSpeedButton.repaint();
    normalSpeedButton.repaint();
    doubleSpeedButton.repaint();

    if (previewing)
    {
        stopPreview();
        startTimer (restartDelayMs);
    }
}

//==============================================================================
void LoadBeatModal::pauseForTableWrite()
{
    // Stops a running preview before the player's tables are overwritten in place and lets the
    // timer start it again with the new contents. Without a running preview no timer is started.
    if (! previewing)
        return;

    stopPreview();
    startTimer (restartDelayMs);
}

void LoadBeatModal::setRemap (const std::array<int, numNotes>& table)
{
    pauseForTableWrite();

    auto& player = processor.beatPreview;
    for (size_t note = 0; note < (size_t) numNotes; ++note)
        player.remapTable[note] = table[note];

    // The preview display gets the same table for its colours, so that it matches the remapped
    // notes.
    preview.setColourTable (table);
}

void LoadBeatModal::resetRemap()
{
    // The identity table turns the remap off in effect while useRemap stays set.
    setRemap (lbm::identityTable());
    randomButton.on = false;
    groupsButton.on = false;
    randomButton.repaint();
    groupsButton.repaint();
}

// Loads the translation pairs of the current beat and group into the player. It must run again
// whenever either changes, as selectVariant() and the group handler do.
void LoadBeatModal::applyTranslationTable (int group)
{
    if (building != 0 || selectedBeat.getDynamicObject() == nullptr)
        return;

    auto& player = processor.beatPreview;
    const auto pairs = processor.midiMapping.getBeatMappings (selectedBeat, juce::jlimit (1, lbm::numGroups, group));
    // Starting from identity keeps pairs of the previous beat or group from lingering.
    auto table = lbm::identityTable();
    lbm::applyPairs (pairs, table);

    pauseForTableWrite();

    for (size_t note = 0; note < (size_t) numNotes; ++note)
        player.translationTable[note] = table[note];
    // An empty list still counts as loaded and leaves the identity table; without a list the check
    // box is disabled.
    player.translationLoaded = pairs.isArray();

    translationCheckbox.setDisabled (! pairs.isArray());
}

//==============================================================================
void LoadBeatModal::open()
{
    setVisible (true);

    auto& player = processor.beatPreview;
    // Both flags act on the shared player, so close() has to clear them again.
    player.useRemap = true;
    player.useTranslation = true;
    player.beatGroup = getSelectedGroup();
    translationCheckbox.on = true;
    translationCheckbox.repaint();
    // Each opening begins with the project tempo at normal speed, whatever was chosen before.
    setTempoSource (true);
    setSpeed (1.0);
    // initialise() skipped this while building was set, so the table is loaded here.
    applyTranslationTable (getSelectedGroup());

    if (selectedBeat.getDynamicObject() != nullptr)
        preview.follow();

    // JUCE gives keyboard focus only to a component that is showing, so this follows setVisible().
    grabKeyboardFocus();
}

void LoadBeatModal::close()
{
    // A restart still pending must not start a preview behind a closed window.
    stopTimer();
    stopPreview();

    auto& player = processor.beatPreview;
    player.useTranslation = false;
    player.useRemap = false;

    preview.unsubscribeEvents();
    preview.resetPosition();
    setVisible (false);
    // Sent last, so that receivers find the window hidden and the player released.
    processor.getContext().modalEvents.emit (ModalTypes::BeatWindowClosed, {});
}

// Imports the beat: notes pass through the remap table and then, if the check box is on, through
// the translation. With remapTable[36] at 40 and a pair 40 to 38, a track on 36 ends on 38.
void LoadBeatModal::secondaryAction()
{
    // The deep copy keeps the note changes out of selectedBeat. Without a beat the copy is no
    // object, and the window stays open with nothing sent.
    auto copy = selectedBeat.clone();

    if (copy.getDynamicObject() == nullptr)
        return;

    const auto group = getSelectedGroup();
    auto& player = processor.beatPreview;
    player.useTranslation = false;
    processor.getContext().settings.setProperty (lbm::ids::beatGroup, group, nullptr);

    // Points into copy, whose track objects are shared by reference, so setting a property on a
    // track changes the copy that is sent.
    const auto* tracks = copy[lbm::ids::g].getArray();

    if (tracks != nullptr)
    {
        for (const auto& track : *tracks)
        {
            auto* object = track.getDynamicObject();
            if (object == nullptr)
                continue;

            // A note outside 0-127 is kept as it is.
            const auto note = lbm::readAnyInt (track, lbm::ids::n, lbm::absentNote);
            object->setProperty (lbm::ids::n, lbm::isNote (note) ? player.remapTable[(size_t) note] : note);
        }
    }

    // The check box decides here, because the player's useTranslation flag has just been cleared.
    if (translationCheckbox.on && tracks != nullptr)
    {
        auto table = lbm::identityTable();
        const auto pairs = processor.midiMapping.getBeatMappings (copy, group);

        if (pairs.isArray() && pairs.size() > 0)
        {
            lbm::applyPairs (pairs, table);

            for (const auto& track : *tracks)
            {
                auto* object = track.getDynamicObject();
                const auto note = lbm::readAnyInt (track, lbm::ids::n, -1);

                // The table is looked up once per track, so pairs do not chain: with 36 to 38 and
                // 38 to 40, a track on 36 ends on 38.
                if (object != nullptr && lbm::isNote (note) && table[(size_t) note] != note)
                    object->setProperty (lbm::ids::n, table[(size_t) note]);
            }
        }
    }

    // The beat goes out before close() emits BeatWindowClosed, so receivers get the beat first.
    processor.getContext().modalEvents.emit (ModalTypes::BeatLoaded, copy);
    close();
}

//==============================================================================
void LoadBeatModal::paint (juce::Graphics& g)
{
    // The base class paints first, since anything drawn before it could be covered by the panel.
    MyModal::paint (g);

    const auto x = (float) boxX;
    const auto y = (float) boxY;

    g.setColour (juce::Colour (0x1affffff));
    // The first rectangle lies behind the tempo and speed buttons, the second behind Reset, Groups
    // and Random; both repeat offsets from initialise() and must move with them.
    g.fillRect (x + 415.0f, y + 60.0f, 200.0f, 80.0f);
    g.fillRect (x + 415.0f, y + 145.0f, 200.0f, 35.0f);

    g.setFont (style.button.font.withHeight (15.0f));
    g.setColour (juce::Colour (0x99ffffff));
    g.drawText (selectedBeatName, juce::Rectangle<float> (x + 210.0f, y + 5.0f, 200.0f, 30.0f),
                juce::Justification::centred, true);

    // Shows the tempo without the speed factor: at 100 BPM with "2x" on, the text reads 100 while
    // the player gets 200.
    g.drawText (juce::String (getBaseTempo()) + " BPM", juce::Rectangle<float> (x + 430.0f, y + 67.0f, 70.0f, 30.0f),
                juce::Justification::centredLeft, true);
}
