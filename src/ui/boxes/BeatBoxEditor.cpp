#include "ui/boxes/BeatBoxEditor.h"

#include "engine/players/ControllerPanelProcessor.h"
#include "engine/players/MidiMapping.h"
#include "model/BeatKeys.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/LaunchpadEvent.h"
#include "model/ModalTypes.h"
#include "model/NamedColour.h"
#include "model/PosInfoEventBus.h"
#include "model/ProjectSettingsKeys.h"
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

constexpr int playGlyph = 0xe037;
constexpr int stopGlyph = 0xe047;
constexpr int iconWidth = 25;
constexpr int fieldWidth = 35;
constexpr int fieldHeight = 25;
constexpr int gridBottom = 466;
constexpr int defaultSteps = 32;
constexpr int defaultQuantization = 16;
constexpr int stepsChoices[] = { 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 18, 20, 22, 24, 26, 28, 32 };

/** The convention of the number fields: blanks, a sign, then the digits up to the first other character; none give 0. */
int readLeadingInt (const juce::String& text)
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
        value = juce::jmin ((juce::int64) 1 << 40, value * 10 + (*p - '0'));
        ++p;
    }

    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(), (juce::int64) std::numeric_limits<int>::max(),
                               negative ? -value : value);
}

/** Shows the item with this id, or nothing at all when no item has it. */
void selectOrNothing (MyScrollableCombo& combo, int id)
{
    for (const auto& item : combo.popup.list.items)
    {
        if (item.id == id)
        {
            combo.setSelectedId (id, false);
            return;
        }
    }

    combo.popup.list.selectedIndex = -1;
    combo.text = {};
    combo.repaint();
}

int intOr (const juce::var& object, const juce::Identifier& key, int absent)
{
    return object.hasProperty (key) ? (int) object[key] : absent;
}

void moveButton (MyButtonBase& button, int newY)
{
    button.y = newY;
    button.setBounds (button.x, newY, button.width, button.height);
}
} // namespace
} // namespace beatBoxEditor

BeatBoxEditor::BeatBoxEditor (TsAudioProcessor& p)
    : textFont (widgetStyle.textEditor.font),
      colourPicker (widgetStyle.colourPicker),
      groupCombo (widgetStyle.scrollableCombo, 150),
      loopCheckbox (widgetStyle.checkbox, "Loop", 320, 10, 110),
      loadBtn (widgetStyle.iconButton, beatBoxEditor::glyph (0xe2c8), {}, 380, 10, beatBoxEditor::iconWidth),
      saveBtn (widgetStyle.iconButton, beatBoxEditor::glyph (0xe161), {}, 408, 10, beatBoxEditor::iconWidth),
      importBtn (widgetStyle.iconButton, beatBoxEditor::glyph (0xe0c3), {}, 436, 10, beatBoxEditor::iconWidth),
      playBtn (widgetStyle.iconButton, beatBoxEditor::glyph (beatBoxEditor::playGlyph), {}, 10, 40, beatBoxEditor::iconWidth),
      stepsCombo (widgetStyle.scrollableCombo, 250),
      beatQuantizationCombo (widgetStyle.scrollableCombo, 250),
      beatSwingStepCombo (widgetStyle.scrollableCombo, 90),
      noteCombo (widgetStyle.scrollableCombo, 200),
      prevNoteBtn (widgetStyle.iconButton, beatBoxEditor::glyph (0xe5ce), {}, 196, 0, beatBoxEditor::iconWidth),
      nextNoteBtn (widgetStyle.iconButton, beatBoxEditor::glyph (0xe5cf), {}, 224, 0, beatBoxEditor::iconWidth),
      prevNoteTypeBtn (widgetStyle.iconButton, beatBoxEditor::glyph (0xe5cb), {}, 252, 0, beatBoxEditor::iconWidth),
      nextNoteTypeBtn (widgetStyle.iconButton, beatBoxEditor::glyph (0xe5cc), {}, 280, 0, beatBoxEditor::iconWidth),
      playBtn2 (widgetStyle.iconButton, beatBoxEditor::glyph (0xe050), {}, 315, 0, beatBoxEditor::iconWidth),
      clearTrackBtn (widgetStyle.iconButton, beatBoxEditor::glyph (0xe14c), {}, 350, 0, beatBoxEditor::iconWidth),
      addTrackBtn (widgetStyle.iconButton, beatBoxEditor::glyph (0xe145), {}, 378, 0, beatBoxEditor::iconWidth),
      removeTrackBtn (widgetStyle.iconButton, beatBoxEditor::glyph (0xe872), {}, 406, 0, beatBoxEditor::iconWidth),
      trackSwingStepCombo (widgetStyle.scrollableCombo, 100),
      processor (p),
      context (p.getContext()),
      midiMapping (p.midiMapping)
{
    setOpaque (true);
    initNameField();
    initColourPicker();
    initGroupCombo();
    initLoopCheckbox();
    initLoadBtn();
    initSaveBtn();
    initImportBtn();
    initPlayBtn();
    initStepsCombo();
    initBeatVelocity();
    initBeatQuantizationCombo();
    initBeatSwing();
    initBeatSwingVel();
    initBeatSwingStepCombo();
    initNoteCombo();
    initNoteButtons();
    initPlayBtn2();
    initClearTrackBtn();
    initAddTrackBtn();
    initRemoveTrackBtn();
    initTrackFields();
    initTrackSwingStepCombo();
    initTrackName();

    fillGroupCombo();
    hideTrackControls();
}

BeatBoxEditor::~BeatBoxEditor()
{
    stopTimer();
    loaded = false;
    unsubscribeListeners();

    for (auto* field : { &nameField, &beatVelocity, &beatSwing, &beatSwingVel, &trackVelocity, &trackHumVel,
                         &trackHumTime, &trackSwing, &trackSwingVel, &trackShift, &trackName })
        field->setLookAndFeel (nullptr);
}

void BeatBoxEditor::unsubscribeListeners()
{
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
    field.setLookAndFeel (&lookAndFeel);
    field.setFont (textFont.withHeight (widgetStyle.textEditor.fontSize));
    field.setColour (juce::TextEditor::textColourId, widgetStyle.textEditor.normalText);
    field.setTooltip (tooltip);
    addAndMakeVisible (field);
}

void BeatBoxEditor::initNameField()
{
    initTextField (nameField, {});
    nameField.setBounds (10, 10, 145, 25);
    nameField.onTextChange = [this] {
        const auto cut = nameField.getText().substring (0, maxNameLength);
        if (cut != nameField.getText())
            nameField.setText (cut, false);

        if (! loaded)
            return;

        if (auto* object = box.getDynamicObject())
            object->setProperty (beatBoxEditor::ids::name, cut);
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
        context.settings.setProperty (beatBoxEditor::ids::beatGroup, group, nullptr);
        // The beat-load window answers with code 9; none listens yet in this build.
        context.modalEvents.emit (ModalTypes::OpenBeatLoad);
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
            object->setProperty (beatBoxEditor::ids::data, encodeBeat());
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
        if (preview.isPlaying)
        {
            stopPreview();
            return;
        }

        preview.beatGroup = group;
        preview.load (box[beatBoxEditor::ids::data]);
        preview.start ((int) ProjectSettingsKeys::readBpm (context.settings));
        playBtn.setIcon (beatBoxEditor::glyph (beatBoxEditor::stopGlyph));
        updateTrackButtons();
        stepsCombo.setDisabled (true);
    });
    addAndMakeVisible (playBtn);
}

void BeatBoxEditor::initStepsCombo()
{
    stepsCombo.setComboBounds (85, 40, 65, 250);
    for (const auto count : beatBoxEditor::stepsChoices)
        stepsCombo.addItem (juce::String (count), count);
    stepsCombo.setTooltip ("Steps");
    stepsCombo.setOnChange ([this] (int id) {
        if (! loaded)
            return;

        auto* data = box[beatBoxEditor::ids::data].getDynamicObject();
        if (data != nullptr && beatBoxEditor::intOr (box[beatBoxEditor::ids::data], beatBoxEditor::ids::s, beatBoxEditor::defaultSteps) != id)
        {
            data->setProperty (beatBoxEditor::ids::s, id);
            dataChanged();
        }
        setStepCount (id);
        repaint();
    });
    addAndMakeVisible (stepsCombo);
}

void BeatBoxEditor::addNumberField (juce::TextEditor& field, bool onTrack, const juce::Identifier& key, int minimum, int maximum)
{
    field.onTextChange = [this, &field, onTrack, key, minimum, maximum] {
        const auto value = juce::jlimit (minimum, maximum, beatBoxEditor::readLeadingInt (field.getText()));
        if (field.getText() != juce::String (value))
            field.setText (juce::String (value), false);

        if (! loaded)
            return;

        const auto target = onTrack ? selectedTrackObject() : box[beatBoxEditor::ids::data];
        if (auto* object = target.getDynamicObject())
        {
            object->setProperty (key, value);
            dataChanged();
        }
    };
}

void BeatBoxEditor::initBeatVelocity()
{
    initTextField (beatVelocity, "Velocity [%]");
    beatVelocity.setBounds (155, 40, beatBoxEditor::fieldWidth, beatBoxEditor::fieldHeight);
    addNumberField (beatVelocity, false, beatBoxEditor::ids::v, 0, 200);
}

void BeatBoxEditor::initBeatQuantizationCombo()
{
    beatQuantizationCombo.setComboBounds (195, 40, 65, 250);
    for (const auto q : { 4, 8, 16, 32 })
        beatQuantizationCombo.addItem ("1/" + juce::String (q), q);
    beatQuantizationCombo.setTooltip ("Quantization");
    beatQuantizationCombo.setOnChange ([this] (int id) {
        if (! loaded)
            return;

        const auto data = box[beatBoxEditor::ids::data];
        if (auto* object = data.getDynamicObject();
            object != nullptr && beatBoxEditor::intOr (data, beatBoxEditor::ids::q, beatBoxEditor::defaultQuantization) != id)
        {
            object->setProperty (beatBoxEditor::ids::q, id);
            dataChanged();
        }
    });
    addAndMakeVisible (beatQuantizationCombo);
}

void BeatBoxEditor::initBeatSwing()
{
    initTextField (beatSwing, "Swing");
    beatSwing.setBounds (265, 40, beatBoxEditor::fieldWidth, beatBoxEditor::fieldHeight);
    beatSwing.setText ("0", false);
    addNumberField (beatSwing, false, beatBoxEditor::ids::w, 0, 100);
}

void BeatBoxEditor::initBeatSwingVel()
{
    initTextField (beatSwingVel, "Track swing velocity");
    beatSwingVel.setBounds (305, 40, beatBoxEditor::fieldWidth, beatBoxEditor::fieldHeight);
    addNumberField (beatSwingVel, false, beatBoxEditor::ids::sv, 0, 200);
}

void BeatBoxEditor::initBeatSwingStepCombo()
{
    beatSwingStepCombo.setComboBounds (345, 40, 60, 90);
    for (const auto stepSize : { 1, 2, 4 })
        beatSwingStepCombo.addItem (juce::String (stepSize), stepSize);
    beatSwingStepCombo.setTooltip ("Swing step");
    beatSwingStepCombo.setOnChange ([this] (int id) {
        if (! loaded)
            return;

        if (auto* object = box[beatBoxEditor::ids::data].getDynamicObject())
        {
            object->setProperty (beatBoxEditor::ids::st, id);
            dataChanged();
        }
    });
    addAndMakeVisible (beatSwingStepCombo);
}

void BeatBoxEditor::initNoteCombo()
{
    noteCombo.setComboBounds (13, 0, 180, 200);
    noteCombo.setTooltip ("Select patch");
    noteCombo.setOnChange ([this] (int id) {
        if (auto* track = selectedTrackObject().getDynamicObject())
        {
            track->setProperty (beatBoxEditor::ids::n, id);
            dataChanged();
        }
    });
    addChildComponent (noteCombo);
}

void BeatBoxEditor::initNoteButtons()
{
    const auto currentNote = [this] { return BeatKeys::getNote (selectedTrackObject()); };

    prevNoteBtn.setTooltip ("Previous patch");
    nextNoteBtn.setTooltip ("Next patch");
    prevNoteTypeBtn.setTooltip ("Previous patch of the same type");
    nextNoteTypeBtn.setTooltip ("Next patch of the same type");

    nextNoteBtn.setOnClick ([this, currentNote] { stepNote ((currentNote() + 1 + 128) % 128); });
    prevNoteBtn.setOnClick ([this, currentNote] { stepNote ((currentNote() - 1 + 128) % 128); });
    nextNoteTypeBtn.setOnClick ([this, currentNote] { stepNote (findSameTypeNote (currentNote(), 1)); });
    prevNoteTypeBtn.setOnClick ([this, currentNote] { stepNote (findSameTypeNote (currentNote(), -1)); });

    for (auto* button : { &prevNoteBtn, &nextNoteBtn, &prevNoteTypeBtn, &nextNoteTypeBtn })
        addChildComponent (*button);
}

void BeatBoxEditor::initPlayBtn2()
{
    playBtn2.setTooltip ("Preview patch");
    playBtn2.setOnClick ([this] {
        if (loaded && selectedTrack != -1)
            playTrackNote();
    });
    addChildComponent (playBtn2);
}

void BeatBoxEditor::initClearTrackBtn()
{
    clearTrackBtn.setTooltip ("Clear track");
    clearTrackBtn.setOnRelease ([this] {
        auto* track = selectedTrackObject().getDynamicObject();
        if (track == nullptr || ! track->hasProperty (beatBoxEditor::ids::d))
            return;

        track->setProperty (beatBoxEditor::ids::d, juce::Array<juce::var>());
        setBeat (box[beatBoxEditor::ids::data]);
        dataChanged();
        repaint();
    });
    addChildComponent (clearTrackBtn);
}

void BeatBoxEditor::initAddTrackBtn()
{
    addTrackBtn.setTooltip ("Add new track");
    addTrackBtn.setOnRelease ([this] {
        if (! loaded || selectedTrack == -1)
            return;

        auto* tracks = box[beatBoxEditor::ids::data][beatBoxEditor::ids::g].getArray();
        if (tracks == nullptr || trackCount >= maxTracks)
            return;

        auto* track = new juce::DynamicObject();
        track->setProperty (beatBoxEditor::ids::d, juce::Array<juce::var>());
        const auto note = BeatKeys::getNote (selectedTrackObject());
        if (note != BeatKeys::absentNote)
            track->setProperty (beatBoxEditor::ids::n, note);

        tracks->insert (selectedTrack + 1, juce::var (track));
        setBeat (box[beatBoxEditor::ids::data]);
        dataChanged();
        ++trackCount;
        selectTrack (selectedTrack + 1, true);
        updateTrackButtons();
        layoutTrackPanel();
        repaint();
    });
    addChildComponent (addTrackBtn);
}

void BeatBoxEditor::initRemoveTrackBtn()
{
    removeTrackBtn.setTooltip ("Remove selected track");
    removeTrackBtn.setOnRelease ([this] {
        if (! loaded || selectedTrack == -1)
            return;

        auto* tracks = box[beatBoxEditor::ids::data][beatBoxEditor::ids::g].getArray();
        if (tracks == nullptr || trackCount < 2 || selectedTrack >= tracks->size())
            return;

        const auto removed = selectedTrack;
        const auto wasLast = removed == tracks->size() - 1;
        tracks->remove (removed);
        --trackCount;
        updateTrackButtons();
        setBeat (box[beatBoxEditor::ids::data]);
        dataChanged();
        selectTrack (wasLast ? removed - 1 : removed, true);
        repaint();
    });
    addChildComponent (removeTrackBtn);
}

void BeatBoxEditor::initTrackFields()
{
    struct Field
    {
        juce::TextEditor* field;
        int x;
        const char* tooltip;
        const juce::Identifier* key;
        int minimum, maximum;
    };

    const Field fields[] = {
        { &trackVelocity, 13, "Track velocity", &beatBoxEditor::ids::v, -1, 200 },
        { &trackHumVel, 50, "Velocity humanization", &beatBoxEditor::ids::e, 0, 100 },
        { &trackHumTime, 100, "Time humanization", &beatBoxEditor::ids::u, 0, 100 },
        { &trackSwing, 150, "Swing", &beatBoxEditor::ids::w, -1, 100 },
        { &trackSwingVel, 190, "Track swing velocity", &beatBoxEditor::ids::sv, 0, 200 },
        { &trackShift, 295, "Time shift", &beatBoxEditor::ids::f, -100, 100 },
    };

    for (const auto& f : fields)
    {
        initTextField (*f.field, f.tooltip);
        f.field->setBounds (f.x, 0, beatBoxEditor::fieldWidth, beatBoxEditor::fieldHeight);
        f.field->setVisible (false);
        addNumberField (*f.field, true, *f.key, f.minimum, f.maximum);
    }
}

void BeatBoxEditor::initTrackSwingStepCombo()
{
    trackSwingStepCombo.setComboBounds (230, 0, 60, 100);
    trackSwingStepCombo.addItem ("-", -1);
    for (const auto stepSize : { 1, 2, 4 })
        trackSwingStepCombo.addItem (juce::String (stepSize), stepSize);
    trackSwingStepCombo.setTooltip ("Swing step");
    trackSwingStepCombo.setOnChange ([this] (int id) {
        if (auto* track = selectedTrackObject().getDynamicObject())
        {
            track->setProperty (beatBoxEditor::ids::st, id);
            dataChanged();
        }
    });
    addChildComponent (trackSwingStepCombo);
}

void BeatBoxEditor::initTrackName()
{
    initTextField (trackName, "Track Name");
    trackName.setBounds (335, 0, 115, beatBoxEditor::fieldHeight);
    trackName.setVisible (false);
    trackName.onTextChange = [this] {
        if (auto* track = selectedTrackObject().getDynamicObject())
        {
            track->setProperty (beatBoxEditor::ids::na, trackName.getText());
            dataChanged();
        }
    };
}

//==============================================================================
void BeatBoxEditor::loadBeat()
{
    auto data = box[beatBoxEditor::ids::data];
    const auto tracks = data.isObject() ? data[beatBoxEditor::ids::g] : juce::var();
    if (! tracks.isArray())
        return;

    setBeat (data);

    beatVelocity.setText (juce::String (beatBoxEditor::intOr (data, beatBoxEditor::ids::v, 100)), false);
    beatSwing.setText (juce::String (beatBoxEditor::intOr (data, beatBoxEditor::ids::w, 0)), false);
    // A beat loaded into an open editor writes this one back; the callback
    // runs here, as JUCE's own notification would come later, when a first
    // load would count as open too.
    beatSwingVel.setText (juce::String (beatBoxEditor::intOr (data, beatBoxEditor::ids::sv, 100)), false);
    if (loaded)
        beatSwingVel.onTextChange();

    beatBoxEditor::selectOrNothing (beatSwingStepCombo, beatBoxEditor::intOr (data, beatBoxEditor::ids::st, -1));
    beatBoxEditor::selectOrNothing (beatQuantizationCombo, getQuantization());

    trackCount = tracks.size();
    updateTrackButtons();
    setStepCount (getSteps());

    selectedTrack = -1;
    hideTrackControls();
    fillNoteList();
    beatBoxEditor::selectOrNothing (stepsCombo, steps);
    loaded = true;
}

void BeatBoxEditor::setStepCount (int count)
{
    steps = juce::jlimit (1, 32, count);
    stepWidth = 12.0f * 32.0f / (float) steps;
}

void BeatBoxEditor::fillNoteList()
{
    const auto remembered = noteCombo.popup.list.getSelectedId();
    noteCombo.clearItems();

    const auto groupIndex = (size_t) (group - 1);
    const auto haveNames = group >= 1 && groupIndex < midiMapping.groupNoteNames.size();

    for (int n = 0; n < MidiMapping::numNotes; ++n)
    {
        const auto name = group == 0 ? juce::String ("Group 0!!!")
                        : haveNames  ? midiMapping.groupNoteNames[groupIndex][(size_t) n]
                                     : juce::String();
        noteCombo.addItem (juce::String (n) + " - " + name, n);
    }

    beatBoxEditor::selectOrNothing (noteCombo, remembered);
}

void BeatBoxEditor::fillGroupCombo()
{
    groupCombo.clearItems();
    for (int i = 1; i <= MidiMapping::numGroups; ++i)
        groupCombo.addItem (juce::String (i) + " - " + midiMapping.getGroupName (i), i);
    beatBoxEditor::selectOrNothing (groupCombo, group);
    groupCombo.repaint();
}

void BeatBoxEditor::selectTrack (int index, bool force)
{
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

    const auto track = getTrack (index);
    // The note the player plays: one outside 0–127 plays as the default.
    noteCombo.setSelectedId (BeatKeys::getNote (track), false);

    const std::pair<juce::TextEditor*, std::pair<const juce::Identifier*, int>> fields[] = {
        { &trackVelocity, { &beatBoxEditor::ids::v, 100 } },
        { &trackHumVel, { &beatBoxEditor::ids::e, 0 } },
        { &trackHumTime, { &beatBoxEditor::ids::u, 0 } },
        { &trackSwing, { &beatBoxEditor::ids::w, -1 } },
        { &trackSwingVel, { &beatBoxEditor::ids::sv, 100 } },
        { &trackShift, { &beatBoxEditor::ids::f, 0 } },
    };

    for (const auto& [field, keyAndDefault] : fields)
        field->setText (juce::String (beatBoxEditor::intOr (track, *keyAndDefault.first, keyAndDefault.second)), false);

    trackName.setText (track[beatBoxEditor::ids::na].toString(), false);
    beatBoxEditor::selectOrNothing (trackSwingStepCombo, beatBoxEditor::intOr (track, beatBoxEditor::ids::st, 1));

    layoutTrackPanel();
    forEachTrackControl ([] (juce::Component& c) { c.setVisible (true); });
}

void BeatBoxEditor::forEachTrackControl (const std::function<void (juce::Component&)>& action)
{
    for (auto* c : std::initializer_list<juce::Component*> {
             &noteCombo, &prevNoteBtn, &nextNoteBtn, &prevNoteTypeBtn, &nextNoteTypeBtn, &playBtn2, &clearTrackBtn,
             &addTrackBtn, &removeTrackBtn, &trackVelocity, &trackHumVel, &trackHumTime, &trackSwing, &trackSwingVel,
             &trackSwingStepCombo, &trackShift, &trackName })
        action (*c);
}

void BeatBoxEditor::layoutTrackPanel()
{
    panelTop = (int) ((float) trackCount * rowHeight + 90.0f);
    const auto firstRow = panelTop + 3;
    const auto secondRow = panelTop + 35;

    noteCombo.setComboBounds (13, firstRow, 180, 200);
    for (auto* button : { &prevNoteBtn, &nextNoteBtn, &prevNoteTypeBtn, &nextNoteTypeBtn, &playBtn2, &clearTrackBtn,
                          &addTrackBtn, &removeTrackBtn })
        beatBoxEditor::moveButton (*button, firstRow);

    for (auto* field : { &trackVelocity, &trackHumVel, &trackHumTime, &trackSwing, &trackSwingVel, &trackShift, &trackName })
        field->setTopLeftPosition (field->getX(), secondRow);
    trackSwingStepCombo.setComboBounds (230, secondRow, 60, 100);

    // Popups that would leave the editor open beside or above their combo.
    const auto placement = trackCount <= 18 ? 2 : trackCount <= 25 ? 1
                                                                   : 0;
    noteCombo.placement = placement;
    trackSwingStepCombo.placement = placement;
}

void BeatBoxEditor::hideTrackControls()
{
    forEachTrackControl ([] (juce::Component& c) { c.setVisible (false); });
}

void BeatBoxEditor::playTrackNote()
{
    const auto index = previewedTrack != -1 ? previewedTrack : selectedTrack;
    if (index == -1 || ! box.hasProperty (beatBoxEditor::ids::group))
        return;

    const auto track = getTrack (index);
    juce::ignoreUnused (processor.beatPreview.audition (BeatKeys::getNote (track),
                                                        (int) box[beatBoxEditor::ids::group]));
}

void BeatBoxEditor::stopPreview()
{
    processor.beatPreview.stop();
    // The stopped playhead goes back to the start at once: no position
    // follows a stop, so the timer would not repaint the grid.
    repaint();
    playBtn.setIcon (beatBoxEditor::glyph (beatBoxEditor::playGlyph));
    updateTrackButtons();
    stepsCombo.setDisabled (false);
}

void BeatBoxEditor::updateTrackButtons()
{
    const auto playing = processor.beatPreview.isPlaying.load();
    addTrackBtn.setDisabled (playing || trackCount >= maxTracks);
    removeTrackBtn.setDisabled (playing || trackCount < 2);
}

//==============================================================================
juce::var BeatBoxEditor::selectedTrackObject() const
{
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

    track->setProperty (beatBoxEditor::ids::n, newNote);
    dataChanged();
    noteCombo.setSelectedId (newNote, false);
    playTrackNote();
    repaint();
}

int BeatBoxEditor::findSameTypeNote (int note, int direction) const
{
    const auto groupIndex = (size_t) (group - 1);
    if (group < 1 || groupIndex >= midiMapping.groupNoteTypes.size() || note < 0 || note >= MidiMapping::numNotes)
        return note;

    const auto& types = midiMapping.groupNoteTypes[groupIndex];
    const auto type = types[(size_t) note];
    if (type == 0)
        return note;

    for (int offset = 1; offset <= MidiMapping::numNotes; ++offset)
    {
        const auto candidate = ((note + direction * offset) % MidiMapping::numNotes + MidiMapping::numNotes) % MidiMapping::numNotes;
        if (types[(size_t) candidate] == type)
            return candidate;
    }

    return note;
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
        fillNoteList();
        return;
    }

    if (type != ModalTypes::BeatLoaded || ! payload.isObject() || ! box.isObject())
        return;

    // A "beatGroup" outside 1-8 (missing too) keeps the editor's group.
    const auto chosen = (int) context.settings.getProperty (beatBoxEditor::ids::beatGroup, 0);
    if (chosen >= 1 && chosen <= MidiMapping::numGroups)
        group = chosen;

    // A copy of its own: later step edits must not reach the window's preset.
    box.getDynamicObject()->setProperty (beatBoxEditor::ids::data, payload.clone());
    box.getDynamicObject()->setProperty (beatBoxEditor::ids::group, group);
    beatBoxEditor::selectOrNothing (groupCombo, group);
    fillNoteList();
    loadBeat();
    dataChanged();
    repaint();
}

void BeatBoxEditor::handlePosition (const PosInfo& info)
{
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
    const auto& theme = *zet::Themes::getInstance().theme;
    return theme.name == "Light" ? theme.textColor.withAlpha ((juce::uint8) 0xff) : juce::Colour (0xffbbbbbb);
}

void BeatBoxEditor::followThemeInLoopCheckbox()
{
    const auto& theme = *zet::Themes::getInstance().theme;
    auto& style = widgetStyle.checkbox;

    if (theme.name != "Light")
    {
        style = darkCheckbox;
        return;
    }

    style.normalColour = style.hoverColour = style.onColour = theme.textColor;
    style.disabledColour = theme.textColor.withAlpha ((juce::uint8) 0x80);
}

juce::Colour BeatBoxEditor::headerColour()
{
    const auto& theme = *zet::Themes::getInstance().theme;
    return theme.name == "Light" ? theme.textColor.withAlpha ((juce::uint8) 0xff) : juce::Colour (0xff999999);
}

juce::Colour BeatBoxEditor::trackColour (int index) const
{
    return juce::Colour (NamedColour::at (getTrackColour (index)).getArgb());
}

bool BeatBoxEditor::isDimmed (int index) const
{
    const auto track = getTrack (index);
    if ((bool) track[beatBoxEditor::ids::mu])
        return true;

    if ((bool) track[beatBoxEditor::ids::so])
        return false;

    for (int i = 0; i < getNumUsedTracks(); ++i)
        if ((bool) getTrack (i)[beatBoxEditor::ids::so])
            return true;

    return false;
}

juce::Colour BeatBoxEditor::groupShade (int stepGroup) const
{
    // The shades over the editor's own opaque fill, as opaque colours.
    const auto& theme = *zet::Themes::getInstance().theme;
    return theme.backgroundColor.overlaidWith (juce::Colour (stepGroup % 2 == 0 ? 0x33000000u : 0x08ffffffu));
}

void BeatBoxEditor::paintGridBackground (juce::Graphics& g, int tracks)
{
    const auto groupSize = stepGroupSizes[(size_t) steps];
    const auto height = (float) tracks * rowHeight;

    for (int k = 0; k < steps / groupSize; ++k)
    {
        g.setColour (groupShade (k));
        g.fillRect (39.0f + (float) (k * groupSize) * stepWidth, gridTop, (float) groupSize * stepWidth, height);
    }

    // One-pixel lines as rectangles in one list: stroking each as a path
    // costs several times as much at scale 2.
    juce::RectangleList<float> lines;
    for (int j = 0; j <= steps; ++j)
        lines.addWithoutMerging ({ 39.0f + (float) j * stepWidth, 82.5f, 1.0f, height });

    for (int i = 0; i <= tracks; ++i)
        lines.addWithoutMerging ({ 39.5f, 82.0f + (float) i * rowHeight, (float) steps * stepWidth, 1.0f });

    g.setColour (juce::Colour (0xff444444));
    g.fillRectList (lines);
}

void BeatBoxEditor::paintGrid (juce::Graphics& g)
{
    const auto tracks = juce::jmin (trackCount, getNumUsedTracks());
    paintGridBackground (g, tracks);

    if (selectedTrack >= 0)
    {
        g.setColour (juce::Colour (0x22ffffff));
        g.fillRect (39.0f, 81.0f + rowHeight * (float) selectedTrack, (float) steps * stepWidth, 15.0f);
    }

    for (int i = 0; i < tracks && i < (int) trackSteps.size(); ++i)
    {
        const auto dimmed = isDimmed (i);
        const auto colour = dimmed ? juce::Colour (0xff808080) : trackColour (i);
        const auto& entries = trackSteps[(size_t) i];

        for (int j = 0; j < steps; ++j)
        {
            const auto velocity = entries[(size_t) (2 * j)];
            if (velocity <= 0)
                continue;

            const auto x = 40.0f + (float) j * stepWidth;
            const auto underPlayhead = ! dimmed && x < playheadX && playheadX < x + 5.0f;
            const auto alpha = juce::jmin (1.0f, (float) velocity / 127.0f);
            // Blended here onto what lies beneath, so the fill is opaque: at
            // scale 2 blending a thousand cells pixel by pixel costs twice as much.
            auto under = groupShade (j / stepGroupSizes[(size_t) steps]);
            if (i == selectedTrack)
                under = under.overlaidWith (juce::Colour (0x22ffffff));
            g.setColour (under.overlaidWith ((underPlayhead ? juce::Colours::white : colour).withMultipliedAlpha (alpha)));
            g.fillRect (x, 83.0f + rowHeight * (float) i, stepWidth - 1.0f, 11.0f);
        }
    }

    g.setColour (headerColour());
    g.setFont (EmbeddedFonts::robotoMediumFont().withHeight (14.0f));
    const std::pair<const char*, int> headers[] { { "P", 12 }, { "S", 24 }, { "M", 430 }, { "S", 443 } };
    for (const auto& [text, x] : headers)
        g.drawText (text, juce::Rectangle<int> (x, 63, 60, 30), juce::Justification::left, false);

    const auto anySolo = [this, tracks] {
        for (int i = 0; i < tracks; ++i)
            if ((bool) getTrack (i)[beatBoxEditor::ids::so])
                return true;
        return false;
    }();

    const auto off = juce::Colour (0xff444444);
    for (int i = 0; i < tracks; ++i)
    {
        const auto track = getTrack (i);
        const auto y = 83.0f + rowHeight * (float) i;
        const auto muted = (bool) track[beatBoxEditor::ids::mu];
        const auto solo = (bool) track[beatBoxEditor::ids::so];

        const auto muteColour = solo    ? off
                              : muted   ? juce::Colour (0xffe92f10)
                              : anySolo ? juce::Colour (0xff6d362d)
                                        : off;

        const std::pair<float, juce::Colour> boxes[] {
            { 11.0f, i == previewedTrack ? juce::Colour (0xff2caf17) : off },
            { 23.0f, i == selectedTrack ? juce::Colour (0xffffa500) : off },
            { 430.0f, muteColour },
            { 442.0f, solo ? juce::Colour (0xff2caf17) : off },
        };

        for (const auto& [x, colour] : boxes)
        {
            g.setColour (colour);
            g.fillRect (x, y, 10.0f, 10.0f);
        }
    }
}

juce::String BeatBoxEditor::readOutText() const
{
    if (! processor.beatPreview.isPlaying)
        return "0.0";

    return juce::String (std::fmod ((double) playPosition.load() * 32.0 / positionDivisor, (double) steps), 1);
}

void BeatBoxEditor::paint (juce::Graphics& g)
{
    repaintNeeded = false;
    // The children paint after this, in the colours set here.
    followThemeInLoopCheckbox();
    const auto& theme = *zet::Themes::getInstance().theme;
    g.fillAll (theme.backgroundColor);

    const auto hasTracks = box[beatBoxEditor::ids::data][beatBoxEditor::ids::g].isArray();
    if (hasTracks)
        paintGrid (g);

    const auto& preview = processor.beatPreview;
    const auto playing = preview.isPlaying.load();

    const auto readOut = readOutText();

    const auto& medium = EmbeddedFonts::robotoMediumFont();
    g.setColour (readOutColour());
    g.setFont (medium.withHeight (20.0f));
    g.drawText (readOut, juce::Rectangle<int> (33, 42, 50, 20), juce::Justification::centred, false);

    const auto tracks = hasTracks ? juce::jmin (trackCount, getNumUsedTracks()) : 0;
    if (selectedTrack >= 0)
    {
        const auto panel = juce::Rectangle<float> (11.0f, (float) panelTop + 1.0f, (float) getWidth() - 22.0f, 61.0f);
        g.setColour (juce::Colour (0xff222121));
        g.fillRoundedRectangle (panel, 4.0f);
        g.setColour (juce::Colour (0xff000000));
        g.drawRoundedRectangle (panel, 4.0f, 2.0f);

        g.setColour (juce::Colour (0xffbbbbbb));
        g.setFont (medium.withHeight (9.5f));
        g.drawText (juce::String ("        velocity      hum vel         hum time            swing        ")
                        + "velocity            on note                 shift                track name",
                    juce::Rectangle<int> (0, panelTop + 20, getWidth(), 20), juce::Justification::left, true);
    }

    if (! playing)
        playheadX = 2.0f * 12.0f + 15.0f;

    if (playheadX != -1.0f && hasTracks)
    {
        const auto bottom = (float) tracks * rowHeight;
        g.setColour (juce::Colour (0xffffa500));
        g.fillRect (playheadX - 0.5f, 82.5f, 1.0f, bottom);

        if (playheadX >= 10.0f)
        {
            juce::Path marker;
            marker.addTriangle (playheadX, 83.0f + bottom, playheadX - 3.0f, 89.0f + bottom, playheadX + 3.0f, 89.0f + bottom);
            g.fillPath (marker);
        }
    }

    g.setColour (beatLabelColour());
    g.setFont (medium.withHeight (9.5f));
    g.drawText ("swing        velocity        steps", juce::Rectangle<int> (273, 26, getWidth() - 270, 20),
                juce::Justification::left, true);
}

//==============================================================================
void BeatBoxEditor::mouseMove (const juce::MouseEvent&) {}

void BeatBoxEditor::mouseDown (const juce::MouseEvent& e)
{
    const auto x = juce::roundToInt (e.position.x);
    const auto y = juce::roundToInt (e.position.y);
    const auto row = (int) std::floor ((float) (y - 83) / rowHeight);
    const auto tracks = juce::jmin (trackCount, getNumUsedTracks());

    if (y < 82 || y > beatBoxEditor::gridBottom || row < 0 || row >= tracks || ! loaded)
    {
        repaint();
        return;
    }

    if (x < 23)
    {
        previewedTrack = row;
        playTrackNote();
        repaint();
    }
    else if (x <= 34)
    {
        selectTrack (row, false);
        repaint();
    }
    else if (x >= 38 && x <= 423)
    {
        const auto step = (int) std::floor ((float) (x - 39) / stepWidth);
        if (step < 0 || step >= steps)
        {
            repaint();
            return;
        }
        editStep (row, step);
    }
    else if (x >= 430 && x <= 441)
    {
        if (auto* track = getTrack (row).getDynamicObject())
        {
            track->setProperty (beatBoxEditor::ids::mu, ! (bool) track->getProperty (beatBoxEditor::ids::mu));
            track->setProperty (beatBoxEditor::ids::so, false);
            dataChanged();
        }
    }
    else if (x >= 442 && x <= 453)
    {
        if (auto* track = getTrack (row).getDynamicObject())
        {
            track->setProperty (beatBoxEditor::ids::so, ! (bool) track->getProperty (beatBoxEditor::ids::so));
            track->setProperty (beatBoxEditor::ids::mu, false);
            dataChanged();
        }
    }
    else
    {
        repaint();
    }
}

void BeatBoxEditor::editStep (int track, int step)
{
    if (track >= (int) trackSteps.size() || ! getTrack (track).isObject())
        return;

    auto& entries = trackSteps[(size_t) track];
    const auto old = entries[(size_t) (2 * step)];
    const auto& settings = context.settings;
    const auto now = clock();
    const auto velocity = clickCycle.click (track, step, old, now, (int) settings.getProperty (beatBoxEditor::ids::click1, 100),
                                            (int) settings.getProperty (beatBoxEditor::ids::click2, 127),
                                            (int) settings.getProperty (beatBoxEditor::ids::click3, 70));

    entries[(size_t) (2 * step)] = velocity;
    if (storeTrackSteps (track))
        dataChanged();
}

void BeatBoxEditor::mouseUp (const juce::MouseEvent&)
{
    previewedTrack = -1;
    repaint();
}

void BeatBoxEditor::timerCallback()
{
    const auto p = playPosition.load();
    if (p != lastPosition)
    {
        lastPosition = p;
        const auto s = std::fmod ((double) juce::jmax (p, 0.0f) * 32.0 / positionDivisor, (double) steps);
        playheadX = 39.5f + (float) s * stepWidth;
        repaintNeeded = true;
    }

    if (repaintNeeded)
        repaint();
}
