#include "ui/boxes/SampleBoxEditor.h"

#include "engine/players/SamplePlayerProcessor.h"
#include "model/BoxAlgorithms.h"
#include "model/BoxFactory.h"
#include "model/BoxPropertyEdits.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/InstrumentCodes.h"
#include "model/KeyCodes.h"
#include "model/PageModel.h"
#include "model/ProjectSettingsKeys.h"
#include "model/VarReader.h"
#include "processor/TsAudioProcessor.h"
#include "ui/NativeFileChooserFactory.h"

#include <cmath>

namespace sampleBoxEditor
{
namespace
{
namespace ids = projectIdentifiers;

AudioBoxEditor::Kind sampleKind()
{
    AudioBoxEditor::Kind kind;
    kind.loop = false;
    kind.templateKey = ids::lastSample;
    kind.loPassReset = 640;
    kind.clearTitle = "Clear Sample Box";
    kind.clearQuestion = "Are you sure you want to clear this sample box?";
    return kind;
}

void setKey (const juce::var& object, const juce::Identifier& key, const juce::var& value)
{
    if (auto* o = object.getDynamicObject())
        o->setProperty (key, value);
}

} // namespace
} // namespace sampleBoxEditor

SampleBoxEditor::SampleBoxEditor (TsAudioProcessor& processorToUse, std::unique_ptr<FileChooserFactory> chooserFactory)
    : AudioBoxEditor (processorToUse, std::move (chooserFactory), sampleBoxEditor::sampleKind())
{
    initSampleControls();
    addControls();
}

SampleBoxEditor::SampleBoxEditor (TsAudioProcessor& processorToUse)
    : SampleBoxEditor (processorToUse, std::make_unique<NativeFileChooserFactory>())
{
}

SampleBoxEditor::~SampleBoxEditor()
{
    stopTimer();
}

//==============================================================================
void SampleBoxEditor::initSampleControls()
{
    namespace ids = sampleBoxEditor::ids;

    initIconButton (convertToLoopBtn, 18, "Convert to loop");
    convertToLoopBtn.onClick = [this] {
        if (onConvertToLoop)
            onConvertToLoop();
    };

    initIconButton (playBtn, 33, "Play sample");
    playBtn.onClick = [this] { playSample(); };

    initIconButton (stopBtn, 34, "Stop sample");
    stopBtn.onClick = [this] { stopSample(); };

    offBoxesEditor.editor.setInputRestrictions (100, "0123456789,");
    offBoxesEditor.onChange = [this] (juce::String) { chokeEditPending = true; };
    offBoxesEditor.onFocusLost = [this] {
        if (! loaded)
            return;

        commitChokeList();
        chokeEditPending = false;
    };

    // Each check box toggles itself and writes its state under its key.
    const auto checkbox = [this] (zet::Button& box, bool& state, const juce::Identifier& key, const juce::String& tooltip,
                                  const juce::String& text) {
        box.setTooltip (tooltip);
        box.setText (text);
        box.showIcon = true;
        box.selectedIcon = 22;
        box.unselectedIcon = 23;
        box.updateIcon();
        box.onClick = [this, &box, &state, key] {
            if (! loaded)
                return;

            box.toggleSelected();
            state = box.isSelected();
            writeKey (key, state);
            refreshGains();
        };
    };

    checkbox (offCheckbox, noteOff, ids::off, "Play full sample or only while key is pressed", "Stop on Note Off");
    checkbox (velocityCheckbox, enableVel, ids::enableVel, "Enable velocity sensitivity", "Enable Velocity");

    dbg2Btn.onClick = [] {};
}

void SampleBoxEditor::addControls()
{
    for (auto* control : std::initializer_list<juce::Component*> {
             &dspPanel, &nameField, &openFileBtn, &openFolderBtn, &convertToLoopBtn, &openExternalEditorBtn,
             &saveMetaBtn, &instrumentTypeCombo, &keyScaleCombo, &clearBoxBtn, &playBtn })
        addAndMakeVisible (control);

    addChildComponent (stopBtn);

    for (auto* control : std::initializer_list<juce::Component*> {
             &iconPicker, &colorPicker, &outCombo, &volKnob, &panKnob, &offBoxesEditor, &pathField, &offCheckbox,
             &velocityCheckbox, &hiPassKnob, &loPassKnob, &tempoChangeKnob, &transposeKnob, &transposeFineKnob,
             &filtersChart, &applyFiltersBtn, &cancelFiltersBtn, &dbg1Btn, &dbg2Btn, &dbg3Btn, &dbg4Btn })
        addAndMakeVisible (control);
}

//==============================================================================
double SampleBoxEditor::tempoRatioForKnob (int value) const
{
    return BoxAlgorithms::percentToTempoRatio (value);
}

int SampleBoxEditor::knobForTempoRatio (double ratio) const
{
    return juce::jlimit (BoxAlgorithms::minTempoKnob, BoxAlgorithms::maxTempoKnob,
                         juce::roundToInt (BoxAlgorithms::tempoRatioToPercent (ratio)));
}

void SampleBoxEditor::openChooser (bool folder)
{
    // The folder's list of written boxes is not needed: the timer completes from the result.
    const auto store = [self = juce::Component::SafePointer<SampleBoxEditor> (this)] (SampleFile result) {
        if (self == nullptr)
            return;

        self->skippedNames = self->processor.getSampleLoader().getSkippedNames();
        self->openResult = std::move (result);
        self->openDone = true;
    };

    // The sample tools show the spinner ("Opening samples" or "Opening sample folder") themselves.
    if (folder)
        sampleTools.openSampleDirectory (boxId, [store] (SampleFile result, juce::Array<int>) { store (std::move (result)); });
    else
        sampleTools.openSampleFile (boxId, store);
}

juce::Rectangle<int> SampleBoxEditor::getWaveArea() const
{
    return { waveLeft + 5, waveTop + 69, getWidth() - 30, 135 };
}

//==============================================================================
void SampleBoxEditor::setBox (const juce::var& box, int newBoxIndex)
{
    namespace ids = sampleBoxEditor::ids;

    loaded = false;
    boxIndex = newBoxIndex;
    boxObject = box;
    dirty = false;
    resumeAfterReload = false;
    chokeEditPending = false;
    playing = false;
    playPosition = 0;
    playBtn.setVisible (true);
    stopBtn.setVisible (false);

    colour = VarReader::readInt (box, ids::color, 0, 0, 52);
    colorPicker.setSelectedId (colour);

    // Outside values show as the control's own; the box keeps them until a control writes.
    out = VarReader::readInt (box, ids::out, 0, 0, 15);
    outCombo.setSelectedId (out, false);

    pageNo = ProjectSettingsKeys::readPageNo (settings);
    pageVar = context.projectData[ids::pages][pageNo];
    boxId = pageNo * 64 + boxIndex + 1;

    fillOutputItems();
    outCombo.setSelectedId (out, false);

    resolvedPath = storeTools.toAbsolutePath (VarReader::readText (box, ids::filePath, {}));
    const auto exists = isExistingFile (resolvedPath);
    convertToLoopBtn.setDisabled (! exists);
    updateFileButtons();

    if (exists)
        waveform.setSource (resolvedPath);
    else
        waveform.clear();

    pathField.editor.setText (resolvedPath, false);
    offBoxesEditor.editor.setText (BoxAlgorithms::chokeToText (box), false);
    nameField.editor.setText (VarReader::readText (box, ids::name, {}), false);

    icon = VarReader::readInt (box, ids::icon, 0, 0, 100000);
    iconPicker.resetFilter();
    iconPicker.setSelectedIcon (icon);

    volume = VarReader::readLimitedInt (box, ids::vol, 0, 0, 200);
    pan = VarReader::readLimitedInt (box, ids::pan, 0, -100, 100);
    volKnob.setValue (volume, false);
    panKnob.setValue (pan, false);

    enableVel = VarReader::readBool (box, ids::enableVel, true);
    noteOff = VarReader::readBool (box, ids::off, false);
    velocityCheckbox.setSelected (enableVel);
    offCheckbox.setSelected (noteOff);

    instrumentTypeCombo.setSelectedId (VarReader::readInt (box, ids::instrument, InstrumentCodes::other, 0, 100000));
    keyScaleCombo.setSelectedId (readBoxKey(), false);

    loadTemplate();

    pending = BoxProcessing::read (box, kind.loPassReset);
    showProcessing();
    pending.writeTo (templateObject, BoxProcessing::KeyOrder::load);

    sampleLength = 0.0;

    if (resolvedPath.isEmpty())
    {
        sampleBoxEditor::setKey (box, ids::error, true);
    }
    else if (! context.hasSlot (boxId))
    {
        if (exists)
        {
            // Loading blocks: the loader converts it with the box's keys and the timer sees the end.
            firstLoad = true;
            startBoxConversion (false);
        }
        else if (! VarReader::readBool (box, ids::error, false))
        {
            // Nothing to load: the load would only fail.
            sampleBoxEditor::setKey (box, ids::error, true);
        }
    }
    else
    {
        sampleLength = processor.samplePlayer.getBoxSampleLength (boxId);
    }

    waveform.markDirty();
    repaint();

    applied = pending;
    applyFiltersBtn.setDisabled (true);
    cancelFiltersBtn.setDisabled (true);

    processor.getSampleLoader().clearWrittenCacheFiles();
    updateSpectrum();

    pollTicks = 0;
    fileTime = readFileTime (resolvedPath);

    setControlsEnabled (exists);
    startTimer (timerMs);
    loaded = true;
}

void SampleBoxEditor::loadTemplate()
{
    namespace ids = sampleBoxEditor::ids;

    templateObject = settings[kind.templateKey];

    // Templates keep the absolute path: they outlive the project a relative one depends on.
    juce::ignoreUnused (BoxFactory::copyOpenedBoxIntoTemplate (boxObject, templateObject));
    sampleBoxEditor::setKey (templateObject, ids::filePath, resolvedPath);
    sampleBoxEditor::setKey (templateObject, ids::name, VarReader::readText (boxObject, ids::name, {}));
    sampleBoxEditor::setKey (templateObject, ids::vol, volume);
    sampleBoxEditor::setKey (templateObject, ids::pan, pan);
    sampleBoxEditor::setKey (templateObject, ids::out, out);
    sampleBoxEditor::setKey (templateObject, ids::icon, icon);
    sampleBoxEditor::setKey (templateObject, ids::color, colour);
    sampleBoxEditor::setKey (templateObject, ids::enableVel, enableVel);
    sampleBoxEditor::setKey (templateObject, ids::off, noteOff);
    sampleBoxEditor::setKey (templateObject, ids::choke, BoxAlgorithms::chokeFromText (BoxAlgorithms::chokeToText (boxObject)));
}

void SampleBoxEditor::commitChokeList()
{
    const auto choke = BoxAlgorithms::chokeFromText (offBoxesEditor.editor.getText());
    juce::StringArray kept;

    if (const auto* ids = choke.getArray())
        for (const auto& id : *ids)
            kept.add (id.toString());

    offBoxesEditor.editor.setText (kept.joinIntoString (","), false);

    // The choke list belongs to this box only, never to the template.
    sampleBoxEditor::setKey (boxObject, sampleBoxEditor::ids::choke, choke);
    processor.controllerPanel.compileBoxes();
}

//==============================================================================
void SampleBoxEditor::setControlsEnabled (bool enabled)
{
    AudioBoxEditor::setControlsEnabled (enabled);
    offCheckbox.setDisabled (! enabled);
    velocityCheckbox.setDisabled (! enabled);
}

void SampleBoxEditor::closeBox()
{
    if (loaded && chokeEditPending)
    {
        commitChokeList();
        chokeEditPending = false;
    }

    AudioBoxEditor::closeBox();
}

//==============================================================================
void SampleBoxEditor::playSample()
{
    if (isMissingOutput (out) || processor.samplePlayer.isSlotPlaying (boxId))
        return;

    if (dirty)
    {
        resumeAfterReload = true;
        resumeRatio = 0.0;
        applyFilters (true);
        return;
    }

    stopBtn.setVisible (true);
    playBtn.setVisible (false);
    juce::ignoreUnused (processor.samplePlayer.play (boxId, 127, 0, 0, 0, false));
    playing = true;
}

void SampleBoxEditor::stopSample()
{
    playing = processor.samplePlayer.isSlotPlaying (boxId);

    if (playing)
    {
        processor.samplePlayer.stop (boxId);
        return;
    }

    playBtn.setVisible (true);
    stopBtn.setVisible (false);
}

void SampleBoxEditor::mouseDown (const juce::MouseEvent& e)
{
    const auto area = getWaveArea();
    const auto x = e.position.x;
    const auto y = e.position.y;

    if (x < (float) area.getX() || x >= (float) area.getRight() || y < (float) area.getY()
        || y > (float) (waveTop + 204) || sampleLength <= 0.0)
        return;

    const auto ratio = juce::jlimit (0.0, 1.0, (double) (x - (float) area.getX()) / (double) area.getWidth());
    processor.samplePlayer.stop (boxId);
    juce::ignoreUnused (processor.samplePlayer.play (boxId, 127, juce::roundToInt (ratio * sampleLength), 0, 0, false));
}

//==============================================================================
void SampleBoxEditor::timerCallback()
{
    pollFileWatch();
    pollPlayState();

    if (openPending)
    {
        if (openDone)
            completeOpen();
        else
            processor.showLoaderProgress();
    }

    pollReloadEnd();
    flushRepaint();
}

void SampleBoxEditor::completeOpen()
{
    namespace ids = sampleBoxEditor::ids;

    openPending = false;
    openDone = false;
    const auto result = std::move (openResult);
    openResult = SampleFile();

    if (result.hasFile && ! result.hasError && boxObject.isObject())
    {
        applyOpenedFile (result);
        convertToLoopBtn.setDisabled (! isExistingFile (resolvedPath));

        sampleLength = result.numSamples;
        volume = 100;
        pan = 0;
        volKnob.setValue (volume, false);
        panKnob.setValue (pan, false);

        for (const auto& [key, value] : { std::pair<juce::Identifier, juce::var> { ids::color, colour },
                                          { ids::filePath, resolvedPath },
                                          { ids::icon, icon },
                                          { ids::name, nameField.editor.getText() },
                                          { ids::pan, 0 },
                                          { ids::vol, 100 },
                                          { ids::out, out },
                                          { ids::enableVel, enableVel },
                                          { ids::off, noteOff },
                                          { ids::choke, juce::Array<juce::var>() } })
            sampleBoxEditor::setKey (templateObject, key, value);

        instrumentTypeCombo.setSelectedId (
            VarReader::readInt (boxObject, ids::instrument, InstrumentCodes::other, 0, 100000));
        keyScaleCombo.setSelectedId (readBoxKey(), false);

        reloadPage();
        refreshPage();
        setControlsEnabled (true);
        repaint();
    }

    finishOpen();
}

//==============================================================================
void SampleBoxEditor::paint (juce::Graphics& g)
{
    paintCard (g);

    paintLabel (g, "Name: ", 15, rowTop, 70);
    paintLabel (g, "Icon:", 15, rowTop + rowStep, 100);
    paintLabel (g, "Color:", 15, rowTop + 2 * rowStep, 100);
    paintLabel (g, "Outputs:", 15, rowTop + 3 * rowStep, 100);
    paintLabel (g, "Instr. type:", 15, rowTop + 4 * rowStep, 100);
    paintLabel (g, "Choke samples:", 15, rowTop + 5 * rowStep, 90);
    paintLabel (g, "Key:", keyLabelX, rowTop + 3 * rowStep, keySelectX - keyLabelX);

    waveform.paint (g, getWaveArea(), playing, (double) playPosition, sampleLength);
    paintTimes (g, sampleLength);
}

void SampleBoxEditor::paintOverChildren (juce::Graphics& g)
{
    paintDspCaption (g, dspTop);
}

void SampleBoxEditor::resized()
{
    const auto w = getWidth();
    const auto field = fieldHeight();
    const auto knob = [] (zet::Knob& k, int x, int y) {
        const auto side = knobSize (k);
        k.setBounds (x, y, side, side);
    };

    dspPanel.setBounds (25, dspTop, 412, 110);
    nameField.setBounds (110, rowTop + 2, 150, field);

    openFileBtn.setBounds (toolbarButton (0));
    openFolderBtn.setBounds (toolbarButton (28));
    convertToLoopBtn.setBounds (toolbarButton (56));
    openExternalEditorBtn.setBounds (toolbarButton (84));
    saveMetaBtn.setBounds (toolbarButton (112));

    instrumentTypeCombo.setBounds (110, rowTop + 2 + 4 * rowStep, 150, field);
    keyScaleCombo.setBounds (keySelectX, rowTop + 2 + 3 * rowStep, 60, field);
    clearBoxBtn.setBounds (toolbarButton (w - 28));
    playBtn.setBounds (toolbarButton (10).withY (40));
    stopBtn.setBounds (toolbarButton (10).withY (40));
    iconPicker.setBounds (110, rowTop + 2 + rowStep, 150, field);
    colorPicker.setBounds (110, rowTop + 2 + 2 * rowStep, 150, field);
    outCombo.setBounds (110, rowTop + 2 + 3 * rowStep, 150, field);
    knob (volKnob, 290, 234);
    knob (panKnob, 360, 234);
    offBoxesEditor.setBounds (110, rowTop + 2 + 5 * rowStep, 150, field);
    pathField.setBounds (40, 40, 415, field);

    const auto checkHeight = buttonHeight (9);
    velocityCheckbox.setBounds (110, rowTop + 2 + 6 * rowStep + 5, 110, checkHeight);
    offCheckbox.setBounds (110, checkHeight + rowTop + 2 + 6 * rowStep + 9, 130, checkHeight);

    knob (hiPassKnob, 120, dspTop + 40);
    knob (loPassKnob, 40, dspTop + 40);
    knob (tempoChangeKnob, 200, dspTop + 40);
    knob (transposeKnob, 280, dspTop + 40);
    knob (transposeFineKnob, 360, dspTop + 40);
    filtersChart.setBounds (36, dspTop + 11, 149, 20);
    applyFiltersBtn.setBounds (375, dspTop + 10, 50, buttonHeight (18));
    cancelFiltersBtn.setBounds (320, dspTop + 10, 50, buttonHeight (18));
    dbg1Btn.setBounds (toolbarButton (w - 140));
    dbg2Btn.setBounds (toolbarButton (w - 112));
    dbg3Btn.setBounds (toolbarButton (w - 84));
    dbg4Btn.setBounds (toolbarButton (w - 56));

    waveform.markDirty();
}
