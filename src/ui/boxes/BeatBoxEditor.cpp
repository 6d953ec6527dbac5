/*
 * Edits one beat pattern in place: each control writes into the shared box object, after which the
 * preview and the compiled box records are brought up to date through dataChanged. Callbacks are
 * wired once in the constructor and do nothing useful until loadBeat has accepted a pattern and
 * set the loaded flag. Mouse presses on the grid become track selection, step edits or mute and
 * solo toggles, while the toolbar opens the load, save and code windows over the modal bus.
 * Playback positions arrive through a single atomic, which the timer turns into a playhead and a
 * repaint. Edits that add, remove or empty a track hand the data to the encoder base again before
 * dataChanged runs.
 */
#include "ui/boxes/BeatBoxEditor.h"

#include "ui/boxes/BeatFormFields.h"

#include "engine/players/ControllerPanelProcessor.h"
#include "engine/players/MidiMapping.h"
#include "model/BeatKeys.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/LaunchpadEvent.h"
#include "model/ModalTypes.h"
#include "model/PosInfoEventBus.h"
#include "model/ProjectSettingsKeys.h"
#include "model/VarReader.h"
#include "model/WorkingStateKeys.h"
#include "processor/TsAudioProcessor.h"
#include "resources/EmbeddedFonts.h"
#include "zetgui/themes/Themes.h"

#include <cmath>

namespace beatBoxEditor
{
namespace
{
namespace ids = projectIdentifiers;

juce::String glyph (int codePoint)
{
    return juce::String::charToString ((juce::juce_wchar) codePoint);
}

// The Play button swaps between these two: the first while the preview is stopped, the second
// while it runs.
constexpr int playGlyph = 0xe037;
constexpr int stopGlyph = 0xe047;
constexpr int iconWidth = 25;
} // namespace
} // namespace beatBoxEditor

// The widgets keep to the styles in widgetStyle, so that member has to be declared before them.
// The init calls only wire and place controls; box is still void here, so the group list is filled
// with the default group 1 and the track panel starts hidden.
BeatBoxEditor::BeatBoxEditor (TsAudioProcessor& p)
    : textFont (widgetStyle.textEditor.font),
      colourPicker (widgetStyle.colourPicker),
      groupCombo (widgetStyle.scrollableCombo, 150),
      loopCheckbox (widgetStyle.checkbox, "Loop", 320, 10, 110),
      loadBtn (widgetStyle.iconButton, beatBoxEditor::glyph (0xe2c8), {}, 380, 10, beatBoxEditor::iconWidth),
      saveBtn (widgetStyle.iconButton, beatBoxEditor::glyph (0xe161), {}, 408, 10, beatBoxEditor::iconWidth),
      importBtn (widgetStyle.iconButton, beatBoxEditor::glyph (0xe0c3), {}, 436, 10, beatBoxEditor::iconWidth),
      playBtn (widgetStyle.iconButton, beatBoxEditor::glyph (beatBoxEditor::playGlyph), {}, 10, 40, beatBoxEditor::iconWidth),
      processor (p),
      context (p.getContext()),
      midiMapping (p.midiMapping)
{
    // An opaque component gets nothing painted behind it by its parent, so paint has to cover the
    // full bounds, which its fillAll does.
    setOpaque (true);
    initNameField();
    initColourPicker();
    initGroupCombo();
    initLoopCheckbox();
    initLoadBtn();
    initSaveBtn();
    initImportBtn();
    initPlayBtn();
    initSettingsRow();
    initTrackButtons();

    fillGroupCombo();
    hideTrackControls();
}

BeatBoxEditor::~BeatBoxEditor()
{
    // The timer and the listeners go first, so no tick or bus event reaches an editor that is
    // being taken apart. Clearing loaded makes the guarded callbacks return early from here on.
    stopTimer();
    loaded = false;
    unsubscribeListeners();

    // The fields are detached from this editor's own look-and-feel while both still exist. A text
    // field added with that look-and-feel belongs in this list as well.
    for (auto* field : { &nameField, &settingsRow.beatVelocity, &settingsRow.beatSwing, &settingsRow.beatSwingVel, &trackPanel.trackVelocity, &trackPanel.trackHumVel,
                         &trackPanel.trackHumTime, &trackPanel.trackSwing, &trackPanel.trackSwingVel, &trackPanel.trackShift, &trackPanel.trackName })
        field->setLookAndFeel (nullptr);
}

void BeatBoxEditor::unsubscribeListeners()
{
    // An id of -1 means not subscribed. Resetting it after the call makes a second run harmless,
    // for example when the host unsubscribes and the destructor does so again.
    if (modalListenerId != -1)
    {
        context.modalEvents.unsubscribe (modalListenerId);
        modalListenerId = -1;
    }

    if (positionListenerId != -1)
    {
        PosInfoEventBus::unsubscribe (positionListenerId);
        positionListenerId = -1;
    }
}

//==============================================================================
void BeatBoxEditor::initTextField (juce::TextEditor& field, const juce::String& tooltip)
{
    BeatFormFields::styleTextField (field, lookAndFeel, textFont, widgetStyle, tooltip);
    addAndMakeVisible (field);
}

void BeatBoxEditor::initNameField()
{
    initTextField (nameField, {});
    nameField.setBounds (10, 10, 145, 25);
    nameField.onTextChange = [this] {
        // Text is cut to 12 characters, so a pasted name of 15 keeps its first 12. The cut text is
        // put back without a change notification, otherwise this callback would call itself. The
        // cut applies before loading too; the writes below do not.
        const auto cut = nameField.getText().substring (0, maxNameLength);
        if (cut != nameField.getText())
            nameField.setText (cut, false);

        if (! loaded)
            return;

        if (auto* object = box.getDynamicObject())
            object->setProperty (beatBoxEditor::ids::name, cut);
        // The box has to carry the new name before the page is loaded again.
        refreshPage();
        if (auto* object = lastBeat.getDynamicObject())
            object->setProperty (beatBoxEditor::ids::name, cut);
    };
}

void BeatBoxEditor::initColourPicker()
{
    for (const auto position : colourChoices)
        colourPicker.addColour (position);

    colourPicker.setPickerBounds (160, 10, 90);
    colourPicker.setGrid (4, 90);
    colourPicker.setOnChange ([this] (int id) {
        if (! loaded)
            return;

        // The colour goes to the box and to the template, then the page is reloaded and the
        // refresh event sent, in that order, so both see the new value.
        setBoxAndTemplate (beatBoxEditor::ids::color, id);
        boxColour = id;
        refreshPage();
        emitRefresh();
    });
    addAndMakeVisible (colourPicker);
}

void BeatBoxEditor::initGroupCombo()
{
    groupCombo.setComboBounds (215, 10, 100, 150);
    groupCombo.setOnChange ([this] (int id) {
        if (! loaded)
            return;

        if (auto* object = box.getDynamicObject())
            object->setProperty (beatBoxEditor::ids::group, id);
        refreshPage();
        if (auto* object = lastBeat.getDynamicObject())
            object->setProperty (beatBoxEditor::ids::group, id);
        // The preview takes the new group at once, even while playing. The group member must be
        // set before fillNoteList, which reads it to choose the note names.
        processor.beatPreview.beatGroup = id;
        group = id;
        fillNoteList();
    });
    addAndMakeVisible (groupCombo);
}

void BeatBoxEditor::initLoopCheckbox()
{
    loopCheckbox.setOnRelease ([this] {
        if (! loaded)
            return;

        // The state is flipped here first, because the lines below store loopCheckbox.on as the
        // new value.
        loopCheckbox.on = ! loopCheckbox.on;
        loopCheckbox.repaint();
        setBoxAndTemplate (beatBoxEditor::ids::loop, loopCheckbox.on);
        refreshPage();
        emitRefresh();
    });
    addAndMakeVisible (loopCheckbox);
}

void BeatBoxEditor::initLoadBtn()
{
    loadBtn.setTooltip ("Load beat");
    loadBtn.setOnRelease ([this] {
        if (! loaded)
            return;

        if (processor.beatPreview.isPlaying)
            stopPreview();
        // Hands the current group to the window through the settings; handleModalEvent reads the
        // same key back when a beat has been chosen.
        context.settings.setProperty (beatBoxEditor::ids::beatGroup, group, nullptr);
        // The beat-load window answers with code 9 (BeatLoaded), which the
        // host's modal listener hands to handleModalEvent.
        context.modalEvents.emit (ModalTypes::OpenBeatLoad);
        // While this is set, handlePosition drops incoming positions. BeatWindowClosed clears it;
        // BeatLoaded does not.
        loadPending = true;
    });
    addAndMakeVisible (loadBtn);
}

void BeatBoxEditor::initSaveBtn()
{
    saveBtn.setTooltip ("Save beat");
    saveBtn.setOnRelease ([this] {
        if (! loaded)
            return;

        if (processor.beatPreview.isPlaying)
            stopPreview();
        context.settings.setProperty (beatBoxEditor::ids::beatGroup, group, nullptr);

        auto pattern = encodeBeat();
        if (auto* object = pattern.getDynamicObject())
        {
            // The group's key map id travels with the pattern. If the encoder gives no object, no
            // window is opened.
            object->setProperty (beatBoxEditor::ids::m, midiMapping.getGroupKeyMapId (group));
            context.modalEvents.emit (ModalTypes::OpenBeatSave, pattern);
        }
    });
    addAndMakeVisible (saveBtn);
}

void BeatBoxEditor::initImportBtn()
{
    importBtn.setTooltip ("Import/export beat");
    importBtn.setOnRelease ([this] {
        if (! loaded || ! box.isObject())
            return;

        // A deep copy: the box itself keeps its full pattern.
        auto copy = box.clone();
        if (auto* object = copy.getDynamicObject())
        {
            // The exported text carries the encoder's form of the pattern in place of the data the
            // box holds.
            object->setProperty (beatBoxEditor::ids::data, encodeBeat());
            // Line ends are brought to LF first and then to CRLF. With the second step alone, a
            // CRLF already in the text would become CR CR LF.
            const auto text = juce::JSON::toString (copy).replace ("\r\n", "\n").replace ("\n", "\r\n");
            context.modalEvents.emit (ModalTypes::ShowCodeView, text);
        }
    });
    addAndMakeVisible (importBtn);
}

void BeatBoxEditor::initPlayBtn()
{
    playBtn.setTooltip ("Play/stop beat");
    playBtn.setOnRelease ([this] {
        if (! loaded)
            return;

        auto& preview = processor.beatPreview;
        // The same button starts and stops, so a press during playback ends here.
        if (preview.isPlaying)
        {
            stopPreview();
            return;
        }

        // Group and pattern must be in the preview before it starts. A tempo of zero or less falls
        // back to the default BPM.
        preview.beatGroup = group;
        preview.load (box[beatBoxEditor::ids::data]);
        const auto tempo = ProjectSettingsKeys::readWholeBpm (context.settings);
        preview.start (tempo > 0 ? tempo : (int) ProjectSettingsKeys::defaultBpm);
        playBtn.setIcon (beatBoxEditor::glyph (beatBoxEditor::stopGlyph));
        // Runs after start because it reads isPlaying. The step count is locked as well while
        // playing; stopPreview undoes both.
        updateTrackButtons();
        settingsRow.stepsCombo.setDisabled (true);
    });
    addAndMakeVisible (playBtn);
}

void BeatBoxEditor::initSettingsRow()
{
    // The row gets functions rather than values, so it sees the current loaded flag and the
    // current data even after the box has been exchanged or another beat loaded.
    settingsRow.isLoaded = [this] { return loaded; };
    settingsRow.beat = [this] { return box[beatBoxEditor::ids::data]; };
    settingsRow.onEdit = [this] { dataChanged(); };
    settingsRow.onStepsChosen = [this] (int count) {
        setStepCount (count);
        repaint();
    };
    settingsRow.addTo (*this);
}

void BeatBoxEditor::initTrackButtons()
{
    trackPanel.selectedTrack = [this] { return selectedTrackObject(); };
    trackPanel.onEdit = [this] { dataChanged(); };

    // Read at the moment of the click, so the arrows step from the note the selected track has
    // then, not from one captured at construction.
    const auto currentNote = [this] { return BeatKeys::getNote (selectedTrackObject()); };
    const auto sameType = [this] (int note, int direction) {
        return BeatTrackPanel::findSameTypeNote (midiMapping, group, note, direction);
    };

    // Notes wrap within 0 to 127: from 127 up gives 256 % 128 = 0, and from 0 down gives 127 % 128
    // = 127. Without the added 128, stepping down from 0 would yield -1, since the C++ remainder
    // keeps the sign.
    trackPanel.nextNoteBtn.setOnClick ([this, currentNote] { stepNote ((currentNote() + 1 + 128) % 128); });
    trackPanel.prevNoteBtn.setOnClick ([this, currentNote] { stepNote ((currentNote() - 1 + 128) % 128); });
    trackPanel.nextNoteTypeBtn.setOnClick ([this, currentNote, sameType] { stepNote (sameType (currentNote(), 1)); });
    trackPanel.prevNoteTypeBtn.setOnClick ([this, currentNote, sameType] { stepNote (sameType (currentNote(), -1)); });

    trackPanel.playBtn2.setOnClick ([this] {
        if (loaded && selectedTrack != -1)
            playTrackNote();
    });

    trackPanel.clearTrackBtn.setOnRelease ([this] {
        auto* track = selectedTrackObject().getDynamicObject();
        if (track == nullptr || ! track->hasProperty (beatBoxEditor::ids::d))
            return;

        // Just the steps are emptied; the note, mute and solo keys stay. The base then gets the
        // data again, so that its step table matches before the preview hears the change.
        track->setProperty (beatBoxEditor::ids::d, juce::Array<juce::var>());
        setBeat (box[beatBoxEditor::ids::data]);
        dataChanged();
        repaint();
    });

    trackPanel.addTrackBtn.setOnRelease ([this] { addTrack(); });
    trackPanel.removeTrackBtn.setOnRelease ([this] { removeTrack(); });
    trackPanel.addTo (*this);
}

void BeatBoxEditor::addTrack()
{
    if (! loaded || selectedTrack == -1)
        return;

    // getArray points into the box's own array, so the insert below edits the project's data
    // directly. It is null when the data or its track list is missing.
    auto* tracks = box[beatBoxEditor::ids::data][beatBoxEditor::ids::g].getArray();
    if (tracks == nullptr || trackCount >= maxTracks)
        return;

    auto* track = new juce::DynamicObject();
    track->setProperty (beatBoxEditor::ids::d, juce::Array<juce::var>());
    // The new track starts with the selected track's note and no steps. When that track has no
    // note, the key is left out here too.
    const auto note = BeatKeys::getNote (selectedTrackObject());
    if (note != BeatKeys::absentNote)
        track->setProperty (beatBoxEditor::ids::n, note);

    // The var takes a counted reference to the new object, so it must not be deleted by hand. With
    // track 2 selected, the new one lands at index 3 and is selected below.
    tracks->insert (selectedTrack + 1, juce::var (track));
    setBeat (box[beatBoxEditor::ids::data]);
    dataChanged();
    // The count has to rise before the selection, the buttons and the panel layout, all of which
    // depend on it.
    ++trackCount;
    selectTrack (selectedTrack + 1, true);
    updateTrackButtons();
    layoutTrackPanel();
    repaint();
}

void BeatBoxEditor::removeTrack()
{
    if (! loaded || selectedTrack == -1)
        return;

    auto* tracks = box[beatBoxEditor::ids::data][beatBoxEditor::ids::g].getArray();
    // The last remaining track cannot be removed, so there is a neighbour to select afterwards.
    if (tracks == nullptr || trackCount < 2 || selectedTrack >= tracks->size())
        return;

    const auto removed = selectedTrack;
    // Must be worked out before the removal, which shortens the array.
    const auto wasLast = removed == tracks->size() - 1;
    tracks->remove (removed);
    --trackCount;
    updateTrackButtons();
    setBeat (box[beatBoxEditor::ids::data]);
    dataChanged();
    // Of four tracks, removing index 3 selects 2, while removing index 1 selects 1 again, now the
    // track that followed. That second case needs force: the index equals the current selection,
    // and without it selectTrack would deselect.
    selectTrack (wasLast ? removed - 1 : removed, true);
    repaint();
}

//==============================================================================
void BeatBoxEditor::loadBeat()
{
    auto data = box[beatBoxEditor::ids::data];
    const auto tracks = data.isObject() ? data[beatBoxEditor::ids::g] : juce::var();
    if (! tracks.isArray())
        return;

    // The base receives the pattern before it is asked for the quantization and step count below.
    setBeat (data);

    settingsRow.show (data, getQuantization(), loaded);

    trackCount = tracks.size();
    updateTrackButtons();
    // Clamps the count, so the combo further down is given the clamped value in steps rather than
    // the raw one.
    setStepCount (getSteps());

    selectedTrack = -1;
    hideTrackControls();
    fillNoteList();
    BeatFormFields::selectOrNothing (settingsRow.stepsCombo, steps);
    // Set last, so control callbacks that fire while the first pattern is being filled in are
    // ignored and write nothing back. An early return above leaves the flag as it was.
    loaded = true;
}

void BeatBoxEditor::setStepCount (int count)
{
    steps = juce::jlimit (1, 32, count);
    // The grid stays 384 pixels wide whatever the count: 32 steps are 12 pixels each, 24 are 16
    // and 16 are 24. The lower limit of 1 also keeps the division from zero.
    stepWidth = 12.0f * 32.0f / (float) steps;
}

void BeatBoxEditor::fillNoteList()
{
    trackPanel.fillNotes (midiMapping, group);
}

void BeatBoxEditor::fillGroupCombo()
{
    groupCombo.clearItems();
    // Item ids are the group numbers themselves, counted from 1, and the change callback stores
    // them in the box unchanged.
    for (int i = 1; i <= MidiMapping::numGroups; ++i)
        groupCombo.addItem (juce::String (i) + " - " + midiMapping.getGroupName (i), i);
    BeatFormFields::selectOrNothing (groupCombo, group);
    groupCombo.repaint();
}

void BeatBoxEditor::selectTrack (int index, bool force)
{
    // Pressing the selected row again closes its panel. Callers that changed the tracks pass
    // force, because the same index may now mean another track.
    if (index == selectedTrack && ! force)
    {
        selectedTrack = -1;
        hideTrackControls();
        return;
    }

    selectedTrack = index;
    if (index == -1)
    {
        hideTrackControls();
        return;
    }

    if (! box.hasProperty (beatBoxEditor::ids::group))
        return;

    trackPanel.showTrack (getTrack (index));
    layoutTrackPanel();
    trackPanel.setVisible (true);
}

void BeatBoxEditor::layoutTrackPanel()
{
    // paint draws the panel's background and labels from panelTop, so the layout has to be redone
    // whenever the number of rows changes.
    panelTop = trackPanel.layOut (trackCount);
}

void BeatBoxEditor::hideTrackControls()
{
    // Hides the controls and leaves selectedTrack alone. The panel's background is drawn by paint
    // for as long as a track is selected, so a caller closing the panel also sets the selection to
    // -1.
    trackPanel.setVisible (false);
}

void BeatBoxEditor::playTrackNote()
{
    // A row held down on its preview cell wins over the selection, so a track can be heard without
    // being selected.
    const auto index = previewedTrack != -1 ? previewedTrack : selectedTrack;
    if (index == -1 || ! box.hasProperty (beatBoxEditor::ids::group))
        return;

    // A group beyond an int reads as group 1, as the editor shows it; the
    // preview limits the others to 1-8.
    const auto track = getTrack (index);
    juce::ignoreUnused (processor.beatPreview.audition (BeatKeys::getNote (track),
                                                        VarReader::readInt (box, beatBoxEditor::ids::group, 1)));
}

void BeatBoxEditor::stopPreview()
{
    processor.beatPreview.stop();
    // The stopped playhead goes back to the start at once: no position
    // follows a stop, so the timer would not repaint the grid.
    repaint();
    playBtn.setIcon (beatBoxEditor::glyph (beatBoxEditor::playGlyph));
    // Comes after the stop because the button states depend on isPlaying.
    updateTrackButtons();
    settingsRow.stepsCombo.setDisabled (false);
}

void BeatBoxEditor::updateTrackButtons()
{
    const auto playing = processor.beatPreview.isPlaying.load();
    trackPanel.addTrackBtn.setDisabled (playing || trackCount >= maxTracks);
    trackPanel.removeTrackBtn.setDisabled (playing || trackCount < 2);
}

//==============================================================================
juce::var BeatBoxEditor::selectedTrackObject() const
{
    // The void result lets callers go straight to getDynamicObject and test for null. Otherwise
    // the returned var refers to the track inside the box, so setting a property on it edits the
    // pattern.
    if (! loaded || selectedTrack == -1)
        return {};

    const auto track = getTrack (selectedTrack);
    return track.isObject() ? track : juce::var();
}

void BeatBoxEditor::dataChanged()
{
    // Heard from the preview's next step and by a beat playing on the grid.
    processor.beatPreview.load (box[beatBoxEditor::ids::data]);
    processor.controllerPanel.compileBoxes();
}

void BeatBoxEditor::setBoxAndTemplate (const juce::Identifier& key, const juce::var& value)
{
    // Either object may be void; that write is then skipped and the other still happens.
    if (auto* object = lastBeat.getDynamicObject())
        object->setProperty (key, value);
    if (auto* object = box.getDynamicObject())
        object->setProperty (key, value);
}

void BeatBoxEditor::refreshPage()
{
    if (pageVar.isArray())
        context.pageModel.loadPage (pageVar);
}

void BeatBoxEditor::emitRefresh()
{
    LaunchpadEvent event;
    event.type = LaunchpadEvent::refreshAfterHistory;
    context.launchpadEvents.emit (event);
}

void BeatBoxEditor::stepNote (int newNote)
{
    auto* track = selectedTrackObject().getDynamicObject();
    if (track == nullptr)
        return;

    // The note must be stored before playTrackNote, which reads it back from the track.
    track->setProperty (beatBoxEditor::ids::n, newNote);
    dataChanged();
    trackPanel.noteCombo.setSelectedId (newNote, false);
    playTrackNote();
    repaint();
}

//==============================================================================
void BeatBoxEditor::handleModalEvent (ModalTypes type, const juce::var& payload)
{
    if (type == ModalTypes::BeatWindowClosed)
    {
        loadPending = false;
        return;
    }

    if (type == ModalTypes::SettingsSaved)
    {
        // The note list is filled again because its names come from the MIDI mapping.
        fillNoteList();
        return;
    }

    if (type != ModalTypes::BeatLoaded || ! payload.isObject() || ! box.isObject())
        return;

    // A "beatGroup" outside 1-8 (missing too) keeps the editor's group.
    const auto chosen = VarReader::readInt (context.settings, beatBoxEditor::ids::beatGroup, 0, 1, MidiMapping::numGroups);
    // Zero is the fallback for a missing or unusable group, so the editor's group stays. It has to
    // be settled before the box, the combo and the note list take it over below.
    if (chosen != 0)
        group = chosen;

    // A copy of its own: later step edits must not reach the window's preset.
    box.getDynamicObject()->setProperty (beatBoxEditor::ids::data, payload.clone());
    box.getDynamicObject()->setProperty (beatBoxEditor::ids::group, group);
    BeatFormFields::selectOrNothing (groupCombo, group);
    fillNoteList();
    loadBeat();
    dataChanged();
    repaint();
}

void BeatBoxEditor::handlePosition (const PosInfo& info)
{
    // Runs on the sender's thread, so it touches no component; the timer picks the value up on the
    // message thread.
    if (! loadPending)
        playPosition.store ((float) (info.position * 2.0));
}

//==============================================================================
juce::Colour BeatBoxEditor::readOutColour()
{
    const auto& theme = *zet::Themes::getInstance().theme;
    // The fixed alpha of 0x99 leaves the light theme's text below 3:1 on its fill.
    return theme.name == "Light" ? theme.textColor.withAlpha ((juce::uint8) 0xb0) : juce::Colour (0x99ffffff);
}

juce::Colour BeatBoxEditor::beatLabelColour()
{
    // Themes are told apart by name: "Light" gets its own text colour here and any other name the
    // fixed grey.
    const auto& theme = *zet::Themes::getInstance().theme;
    return theme.name == "Light" ? theme.textColor.withAlpha ((juce::uint8) 0xff) : juce::Colour (0xffbbbbbb);
}

void BeatBoxEditor::followThemeInLoopCheckbox()
{
    const auto& theme = *zet::Themes::getInstance().theme;
    auto& style = widgetStyle.checkbox;

    if (theme.name != "Light")
    {
        // The light branch overwrites the shared style, so the copy made at construction is what
        // brings the dark colours back after a theme change.
        style = darkCheckbox;
        return;
    }

    style.normalColour = style.hoverColour = style.onColour = theme.textColor;
    style.disabledColour = theme.textColor.withAlpha ((juce::uint8) 0x80);
}

juce::Colour BeatBoxEditor::headerColour()
{
    return BeatStepGrid::headerColour();
}

juce::Colour BeatBoxEditor::trackColour (int index) const
{
    return grid.trackColour (index);
}

bool BeatBoxEditor::isDimmed (int index) const
{
    return grid.isDimmed (index);
}

BeatStepGrid::View BeatBoxEditor::gridView (int tracks) const
{
    return { tracks, steps, stepWidth, selectedTrack, previewedTrack, playheadX };
}

juce::String BeatBoxEditor::readOutText() const
{
    if (! processor.beatPreview.isPlaying)
        return "0.0";

    // The stored value is twice the bus position, and 32 / 16 doubles it again, so one unit of
    // position is four steps. A position of 9 is stored as 18, becomes 36 and, with 32 steps,
    // reads "4.0".
    return juce::String (std::fmod ((double) playPosition.load() * 32.0 / positionDivisor, (double) steps), 1);
}

void BeatBoxEditor::paint (juce::Graphics& g)
{
    // Cleared at the start of painting; until then the timer keeps asking for a repaint.
    repaintNeeded = false;
    // The children paint after this, in the colours set here.
    followThemeInLoopCheckbox();
    const auto& theme = *zet::Themes::getInstance().theme;
    g.fillAll (theme.backgroundColor);

    const auto hasTracks = box[beatBoxEditor::ids::data][beatBoxEditor::ids::g].isArray();
    // The lower of the two counts keeps the grid within the tracks the encoder knows. mouseDown
    // uses the same limit, so a press can hit just the rows that are drawn.
    const auto tracks = hasTracks ? juce::jmin (trackCount, getNumUsedTracks()) : 0;
    if (hasTracks)
        grid.paint (g, gridView (tracks));

    const auto& preview = processor.beatPreview;
    const auto playing = preview.isPlaying.load();

    const auto readOut = readOutText();

    const auto& medium = EmbeddedFonts::robotoMediumFont();
    g.setColour (readOutColour());
    g.setFont (medium.withHeight (20.0f));
    g.drawText (readOut, juce::Rectangle<int> (33, 42, 50, 20), juce::Justification::centred, false);

    if (selectedTrack >= 0)
    {
        // Drawn before the child controls, which therefore appear on top of it.
        const auto panel = juce::Rectangle<float> (11.0f, (float) panelTop + 1.0f, (float) getWidth() - 22.0f, 61.0f);
        g.setColour (juce::Colour (0xff222121));
        g.fillRoundedRectangle (panel, 4.0f);
        g.setColour (juce::Colour (0xff000000));
        g.drawRoundedRectangle (panel, 4.0f, 2.0f);

        g.setColour (juce::Colour (0xffbbbbbb));
        g.setFont (medium.withHeight (9.5f));
        // The columns are spaced by runs of blanks in one string, so a different font, text size
        // or control position means adjusting the blanks too.
        g.drawText (juce::String ("        velocity      hum vel         hum time            swing        ")
                        + "velocity            on note                 shift                track name",
                    juce::Rectangle<int> (0, panelTop + 20, getWidth(), 20), juce::Justification::left, true);
    }

    // While stopped, the playhead rests at 2 * 12 + 15 = 39 pixels, at the start of the first
    // step.
    if (! playing)
        playheadX = 2.0f * 12.0f + 15.0f;

    // A value of -1 means no playhead position is known yet.
    if (playheadX != -1.0f && hasTracks)
        BeatStepGrid::paintPlayhead (g, playheadX, tracks);

    g.setColour (beatLabelColour());
    g.setFont (medium.withHeight (9.5f));
    g.drawText ("swing        velocity        steps", juce::Rectangle<int> (273, 26, getWidth() - 270, 20),
                juce::Justification::left, true);
}

//==============================================================================
void BeatBoxEditor::mouseMove (const juce::MouseEvent&) {}

void BeatBoxEditor::mouseDown (const juce::MouseEvent& e)
{
    const auto tracks = juce::jmin (trackCount, getNumUsedTracks());
    const auto hit = BeatStepGrid::hitTest (juce::roundToInt (e.position.x), juce::roundToInt (e.position.y), tracks,
                                            steps, stepWidth);

    // Before loading, or outside the grid's cells, a press changes no data.
    if (! loaded || hit.part == BeatStepGrid::Hit::Part::none)
    {
        repaint();
        return;
    }

    pressGrid (hit);
}

void BeatBoxEditor::pressGrid (const BeatStepGrid::Hit& hit)
{
    using Part = BeatStepGrid::Hit::Part;

    switch (hit.part)
    {
        case Part::preview:
            // Set before playing, since playTrackNote prefers this row; mouseUp clears it again.
            previewedTrack = hit.row;
            playTrackNote();
            repaint();
            break;
        case Part::select:
            selectTrack (hit.row, false);
            repaint();
            break;
        // This case and the two below ask for no repaint themselves; the one in mouseUp shows
        // their result.
        case Part::step: editStep (hit.row, hit.step); break;
        case Part::mute: toggleTrackKey (hit.row, beatBoxEditor::ids::mu, beatBoxEditor::ids::so); break;
        case Part::solo: toggleTrackKey (hit.row, beatBoxEditor::ids::so, beatBoxEditor::ids::mu); break;
        case Part::none: break;
    }
}

void BeatBoxEditor::toggleTrackKey (int index, const juce::Identifier& key, const juce::Identifier& cleared)
{
    // Mute and solo exclude each other.
    if (auto* track = getTrack (index).getDynamicObject())
    {
        // A missing key reads as void, which converts to false, so the first press turns it on.
        track->setProperty (key, ! (bool) track->getProperty (key));
        track->setProperty (cleared, false);
        dataChanged();
    }
}

void BeatBoxEditor::editStep (int track, int step)
{
    // The row may lie beyond the encoder's step table or hold no track object; both are checked
    // before indexing.
    if (track >= (int) trackSteps.size() || ! getTrack (track).isObject())
        return;

    auto& entries = trackSteps[(size_t) track];
    // Each step takes two slots, the velocity first: step 5 has its velocity at index 10, and
    // index 11 is left untouched.
    const auto old = entries[(size_t) (2 * step)];
    const auto now = clock();
    const auto clicks = WorkingStateKeys::readClickVelocities (context.settings);
    // The new velocity depends on the cell, its old value, the time of the click and the three
    // velocities from the settings, so repeated clicks can move through them.
    const auto velocity = clickCycle.click (track, step, old, now, clicks[0], clicks[1], clicks[2]);

    entries[(size_t) (2 * step)] = velocity;
    // The preview and the records are refreshed just when the encoder reports the steps as stored.
    if (storeTrackSteps (track))
        dataChanged();
}

void BeatBoxEditor::mouseUp (const juce::MouseEvent&)
{
    previewedTrack = -1;
    // Takes away the preview highlight and shows any step, mute or solo change made by the press.
    repaint();
}

void BeatBoxEditor::timerCallback()
{
    const auto p = playPosition.load();
    if (p != lastPosition)
    {
        lastPosition = p;
        // The same conversion as in readOutText, with negative positions held at 0. With 16 steps
        // of 24 pixels, a stored 2.0 is step 4 and puts the playhead at 39.5 + 96 = 135.5.
        const auto s = std::fmod ((double) juce::jmax (p, 0.0f) * 32.0 / positionDivisor, (double) steps);
        playheadX = 39.5f + (float) s * stepWidth;
        repaintNeeded = true;
    }

    if (repaintNeeded)
        repaint();
}
