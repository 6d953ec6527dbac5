/*
 * Edits one sample box: shows its properties, writes changes back to it, and plays, stops and
 * seeks its sample. setBox fills the controls from the box, brings the template into line and then
 * settles whether the box has a slot, needs a conversion or is marked with an error. The check box
 * and choke handlers do nothing while loaded is false; setBox raises it at its end. Opening a file
 * is split in two: openChooser hands over a completion that stores the result, and completeOpen
 * later takes that result and applies it to the box and template.
 */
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
} // namespace
} // namespace sampleBoxEditor

// Takes ownership of the chooser factory, so a caller can supply choosers other than the native
// ones the second constructor uses.
SampleBoxEditor::SampleBoxEditor (TsAudioProcessor& processorToUse, std::unique_ptr<FileChooserFactory> chooserFactory)
    : AudioBoxEditor (processorToUse, std::move (chooserFactory), Kind::of (false))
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
    // Stopped while this class's members still exist, so that no tick can reach them once they
    // start to go.
    stopTimer();
}

//==============================================================================
void SampleBoxEditor::initSampleControls()
{
    namespace ids = sampleBoxEditor::ids;

    AudioBoxForm::initIconButton (convertToLoopBtn, 18, "Convert to loop");
    convertToLoopBtn.onClick = [this] {
        if (onConvertToLoop)
            onConvertToLoop();
    };

    AudioBoxForm::initIconButton (playBtn, 33, "Play sample");
    playBtn.onClick = [this] { playSample(); };

    AudioBoxForm::initIconButton (stopBtn, 34, "Stop sample");
    stopBtn.onClick = [this] { stopSample(); };

    offBoxesEditor.editor.setInputRestrictions (100, "0123456789,");
    // Typing only marks the list as pending. It is written on focus loss or in closeBox, so the
    // boxes are not recompiled at every keystroke.
    offBoxesEditor.onChange = [this] (juce::String) { chokeEditPending = true; };
    offBoxesEditor.onFocusLost = [this] {
        // Only a list typed into this box: a box shown since then keeps its own.
        if (! loaded || ! chokeEditPending)
            return;

        commitChokeList();
        chokeEditPending = false;
    };

    // Each check box toggles itself and writes its state under its key.
    const auto checkbox = [this] (zet::Button& box, bool& state, const juce::Identifier& key, const juce::String& tooltip,
                                  const juce::String& text) {
        AudioBoxForm::initCheckbox (box, tooltip, text);
        // box and state refer to members of this editor and stay valid as long as the handler
        // does; key is copied.
        box.onClick = [this, &box, &state, key] {
            if (! loaded)
                return;

            // Toggled before it is read: with noteOff false, one click selects the box, puts true
            // into noteOff and writes true under ids::off.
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
    // Later children lie above earlier ones, so dspPanel goes in first and the processing controls
    // added below are drawn over it.
    for (auto* control : std::initializer_list<juce::Component*> {
             &processing.dspPanel, &nameField, &openFileBtn, &openFolderBtn, &convertToLoopBtn, &openExternalEditorBtn,
             &saveMetaBtn, &instrumentTypeCombo, &keyScaleCombo, &clearBoxBtn, &playBtn })
        addAndMakeVisible (control);

    // Added without being shown: it trades places with playBtn in playSample and stopSample.
    addChildComponent (stopBtn);

    for (auto* control : std::initializer_list<juce::Component*> {
             &iconPicker, &colorPicker, &outCombo, &volKnob, &panKnob, &offBoxesEditor, &pathField, &offCheckbox,
             &velocityCheckbox, &processing.hiPassKnob, &processing.loPassKnob, &processing.tempoChangeKnob, &processing.transposeKnob, &processing.transposeFineKnob,
             &processing.filtersChart, &processing.applyFiltersBtn, &processing.cancelFiltersBtn, &dbg1Btn, &dbg2Btn, &dbg3Btn, &dbg4Btn })
        addAndMakeVisible (control);
}

//==============================================================================
double SampleBoxEditor::tempoRatioForKnob (int value) const
{
    return BoxAlgorithms::percentToTempoRatio (value);
}

// The inverse of tempoRatioForKnob, rounded to a whole knob step and clamped to the knob's range.
// A ratio between two steps or beyond the range therefore does not survive the round trip.
int SampleBoxEditor::knobForTempoRatio (double ratio) const
{
    return juce::jlimit (BoxAlgorithms::minTempoKnob, BoxAlgorithms::maxTempoKnob,
                         juce::roundToInt (BoxAlgorithms::tempoRatioToPercent (ratio)));
}

void SampleBoxEditor::openChooser (bool folder)
{
    // The sample tools show the spinner ("Opening samples" or "Opening sample folder") themselves;
    // the folder's list of written boxes is not needed: the timer completes from the result.
    if (folder)
        sampleTools.openSampleDirectory (boxId, [store = makeOpenCompletion()] (SampleFile result, juce::Array<int>) {
            store (std::move (result));
        });
    else
        sampleTools.openSampleFile (boxId, makeOpenCompletion());
}

juce::Rectangle<int> SampleBoxEditor::getWaveArea() const
{
    // paint and mouseDown share this rectangle, so a click maps to the place drawn under it. Its
    // bottom edge is waveTop + 204 (69 + 135), the limit mouseDown tests; change both together.
    return { waveLeft + 5, waveTop + 69, getWidth() - 30, 135 };
}

//==============================================================================
void SampleBoxEditor::setBox (const juce::var& box, int newBoxIndex)
{
    namespace ids = sampleBoxEditor::ids;

    const auto exists = loadSharedProperties (box, newBoxIndex);
    // Drops an edit left over from the previous box. A list that should be kept must be committed
    // through closeBox or a focus loss before this point.
    chokeEditPending = false;
    convertToLoopBtn.setDisabled (! exists);

    updateThumbnail (exists ? resolvedPath : juce::String());

    // Set without notification, so that showing a box does not count as an edit of its list.
    offBoxesEditor.editor.setText (BoxAlgorithms::chokeToText (box), false);
    // A box without these keys counts as velocity sensitive and as playing its full sample.
    enableVel = VarReader::readBool (box, ids::enableVel, true);
    noteOff = VarReader::readBool (box, ids::off, false);
    velocityCheckbox.setSelected (enableVel);
    offCheckbox.setSelected (noteOff);

    // Needs the fields read above, since it copies enableVel and noteOff as well as the shared
    // values into the template.
    loadTemplate();
    loadProcessing (box);

    // Zero stands for "no length known": mouseDown ignores clicks and paint shows a zero duration
    // until a length is set.
    sampleLength = 0.0;

    // Three cases: no path marks the box with an error; a path without a slot starts a conversion
    // if the file exists and otherwise sets the error once; a box with a slot only has its length
    // read.
    if (resolvedPath.isEmpty())
    {
        setKey (box, ids::error, true);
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
            setKey (box, ids::error, true);
        }
    }
    else
    {
        sampleLength = processor.samplePlayer.getBoxSampleLength (boxId);
    }

    waveform.markDirty();
    repaint();

    // loaded is set only after this, once the controls match the box.
    finishLoading (exists);
    loaded = true;
}

void SampleBoxEditor::loadTemplate()
{
    namespace ids = sampleBoxEditor::ids;

    templateObject = settings[kind.templateKey];

    // Templates keep the absolute path: they outlive the project a relative one depends on.
    juce::ignoreUnused (BoxFactory::copyOpenedBoxIntoTemplate (boxObject, templateObject));
    // These writes follow the copy, so the editor's current values win over whatever it left under
    // the same keys.
    setKey (templateObject, ids::filePath, resolvedPath);
    setKey (templateObject, ids::name, VarReader::readText (boxObject, ids::name, {}));
    setKey (templateObject, ids::vol, volume);
    setKey (templateObject, ids::pan, pan);
    setKey (templateObject, ids::out, out);
    setKey (templateObject, ids::icon, icon);
    setKey (templateObject, ids::color, colour);
    setKey (templateObject, ids::enableVel, enableVel);
    setKey (templateObject, ids::off, noteOff);
    // Takes the list as the box holds it when shown; later edits through commitChokeList go to the
    // box alone.
    setKey (templateObject, ids::choke, BoxAlgorithms::chokeFromText (BoxAlgorithms::chokeToText (boxObject)));
}

void SampleBoxEditor::commitChokeList()
{
    const auto choke = BoxAlgorithms::chokeFromText (offBoxesEditor.editor.getText());
    juce::StringArray kept;

    // getArray gives null when the parsed value is no array; kept then stays empty and the field
    // is cleared.
    if (const auto* ids = choke.getArray())
        for (const auto& id : *ids)
            kept.add (id.toString());

    // The field shows the ids the parser kept, not the raw text. Without notification, this
    // rewrite does not mark the list as pending again.
    offBoxesEditor.editor.setText (kept.joinIntoString (","), false);

    // The choke list belongs to this box only, never to the template.
    setKey (boxObject, sampleBoxEditor::ids::choke, choke);
    // Runs after the key is written, so that it works from the new list.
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
    // Closing may come before the field loses focus, so a pending list is committed here, ahead of
    // the base closing the box.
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
        // Playback is put off while dirty is set. Both resume fields are filled in before
        // applyFilters, so they are in place whenever the reload ends; ratio 0.0 is the start of
        // the sample.
        resumeAfterReload = true;
        resumeRatio = 0.0;
        applyFilters (true);
        return;
    }

    stopBtn.setVisible (true);
    playBtn.setVisible (false);
    // The third argument is the start position in samples, as in mouseDown; 0 plays from the
    // beginning.
    juce::ignoreUnused (processor.samplePlayer.play (boxId, 127, 0, 0, 0, false));
    playing = true;
    expectStart();
}

void SampleBoxEditor::stopSample()
{
    playing = processor.samplePlayer.isSlotPlaying (boxId);

    if (playing)
    {
        // The buttons are left alone on this path, and playing stays true after the request to
        // stop.
        processor.samplePlayer.stop (boxId);
        return;
    }

    // The slot is already silent, so there is nothing to stop and Play comes back at once.
    playBtn.setVisible (true);
    stopBtn.setVisible (false);
}

void SampleBoxEditor::mouseDown (const juce::MouseEvent& e)
{
    const auto area = getWaveArea();
    const auto x = e.position.x;
    const auto y = e.position.y;

    // Without a known length a click has no sample position to map to, so it is ignored like one
    // outside the waveform.
    if (x < (float) area.getX() || x >= (float) area.getRight() || y < (float) area.getY()
        || y > (float) (waveTop + 204) || sampleLength <= 0.0)
        return;

    // The share of the width becomes a sample position: in an area 400 pixels wide, a click 100
    // pixels from its left edge gives 0.25, which starts a sample of 48000 at 12000.
    const auto ratio = juce::jlimit (0.0, 1.0, (double) (x - (float) area.getX()) / (double) area.getWidth());
    processor.samplePlayer.stop (boxId);
    juce::ignoreUnused (processor.samplePlayer.play (boxId, 127, juce::roundToInt (ratio * sampleLength), 0, 0, false));
}

//==============================================================================
void SampleBoxEditor::completeOpen()
{
    namespace ids = sampleBoxEditor::ids;

    const auto result = takeOpenResult();

    if (result.hasFile && ! result.hasError && boxObject.isObject())
    {
        // Comes first because the button state and the template writes below read resolvedPath,
        // which must already be the opened file's.
        applyOpenedFile (result);
        convertToLoopBtn.setDisabled (! isExistingFile (resolvedPath));

        sampleLength = result.numSamples;
        // A newly opened file starts at volume 100 and pan 0 instead of inheriting the previous
        // sample's mix.
        volume = 100;
        pan = 0;
        volKnob.setValue (volume, false);
        panKnob.setValue (pan, false);

        // The template follows the new file: volume, pan and choke list are reset, while output,
        // velocity and note-off settings carry over from the editor.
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
            setKey (templateObject, key, value);

        instrumentTypeCombo.setSelectedId (
            VarReader::readInt (boxObject, ids::instrument, InstrumentCodes::other, 0, 100000));
        keyScaleCombo.setSelectedId (readBoxKey(), false);

        reloadPage();
        refreshPage();
        setControlsEnabled (true);
        repaint();
    }

    // Also runs when the result has no file or an error, so the opening is concluded even if
    // nothing was applied.
    finishOpen();
}

//==============================================================================
void SampleBoxEditor::paint (juce::Graphics& g)
{
    paintCard (g);

    AudioBoxForm::paintLabel (g, "Name: ", 15, rowTop, 70);
    AudioBoxForm::paintSharedLabels (g);
    AudioBoxForm::paintLabel (g, "Choke samples:", 15, rowTop + 5 * rowStep, 90);
    AudioBoxForm::paintLabel (g, "Key:", keyLabelX, rowTop + 3 * rowStep, keySelectX - keyLabelX);

    waveform.paint (g, getWaveArea(), playing, (double) playPosition, sampleLength);
    paintTimes (g, toSeconds (juce::jmax (0.0, sampleLength)));
}

void SampleBoxEditor::paintOverChildren (juce::Graphics& g)
{
    // Drawn here rather than in paint because dspPanel is a child and would cover it.
    processing.paintCaption (g, dspTop);
}

void SampleBoxEditor::resized()
{
    layOutSharedControls (convertToLoopBtn);

    const auto field = AudioBoxForm::fieldHeight();
    // Row 5 matches the "Choke samples:" label that paint draws at rowTop + 5 * rowStep; move them
    // together.
    offBoxesEditor.setBounds (110, AudioBoxForm::rowY (5), 150, field);

    const auto checkHeight = AudioBoxForm::buttonHeight (9);
    velocityCheckbox.setBounds (110, AudioBoxForm::rowY (6) + 5, 110, checkHeight);
    // Sits 4 pixels below the velocity box: with a check height of 20, that one covers offsets 5
    // to 25 in row 6 and this one begins at 29.
    offCheckbox.setBounds (110, checkHeight + AudioBoxForm::rowY (6) + 9, 130, checkHeight);
}
