/*
 * Edits one loop box and plays it through LoopPlayback. setBox reads the box into fields and
 * controls and sets loaded last; handlers that check loaded write nothing before that. Two tempos
 * run through the code: originalBpm is the file's own, currentBpm the one the loop plays at, and
 * the pending ratio is the first divided by the target. recomputeLoopTiming turns tempo, bars and
 * buffer length into the loop's duration and length in frames, so it has to follow each change of
 * these. Conversions run as jobs, after which afterConversionEnd reads the new buffer and computes
 * the timing again.
 */
#include "ui/boxes/LoopBoxEditor.h"

#include "ui/boxes/LoopBarGrid.h"
#include "ui/boxes/LoopTempo.h"

#include "engine/players/SamplePlayerProcessor.h"
#include "engine/samples/FileNameAnalyser.h"
#include "engine/samples/SampleLoader.h"
#include "model/BoxAlgorithms.h"
#include "model/BoxFactory.h"
#include "model/BoxKeys.h"
#include "model/BoxPropertyEdits.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/InstrumentCodes.h"
#include "model/PageModel.h"
#include "model/ProjectSettingsKeys.h"
#include "model/VarReader.h"
#include "processor/TsAudioProcessor.h"
#include "ui/NativeFileChooserFactory.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace loopBoxEditor
{
namespace
{
namespace ids = projectIdentifiers;
} // namespace
} // namespace loopBoxEditor

// The combo's ids are the bar counts themselves: applyDuration takes the chosen id as bars.
// applyBpmText also uses the list to decide which computed lengths it may select.
const std::array<int, 15> LoopBoxEditor::durationItems { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 24, 32 };

LoopBoxEditor::LoopBoxEditor (TsAudioProcessor& processorToUse, std::unique_ptr<FileChooserFactory> chooserFactory)
    : AudioBoxEditor (processorToUse, std::move (chooserFactory), Kind::of (true))
{
    // LoopPlayback gets functions instead of values, so it sees the editor's fields as they are at
    // the moment it asks.
    playback.loop = [this] { return currentLoop(); };
    playback.onStart = [this] { expectStart(); };
    playback.beatsPerBar = [this] { return readTimeSignature(); };

    initLoopControls();
    initTempoChangeKnob();
    addControls();

    // The bar lines are part of the cached waveform image. A change of lengthBars or of the time
    // signature shows during playback once the image is marked dirty, which updateDrawnLength
    // does.
    waveform.drawOverlay = [this] (juce::Graphics& g, juce::Rectangle<float> area) {
        LoopBarGrid::paint (g, area, lengthBars, readTimeSignature());
    };
}

LoopBoxEditor::LoopBoxEditor (TsAudioProcessor& processorToUse)
    : LoopBoxEditor (processorToUse, std::make_unique<NativeFileChooserFactory>())
{
}

LoopBoxEditor::~LoopBoxEditor()
{
    // No tick may arrive while this class's members are being destroyed, since beforeTick uses
    // playback.
    stopTimer();
}

//==============================================================================
void LoopBoxEditor::initLoopControls()
{
    AudioBoxForm::initIconButton (convertToSampleBtn, 17, "Convert loop to single-shot sample");
    convertToSampleBtn.onClick = [this] {
        // The conversion replaces the box: nothing is left to apply.
        dirty = false;

        if (onConvertToSample)
            onConvertToSample();
    };

    AudioBoxForm::initIconButton (playBtn, 33, "Play loop");
    playBtn.onClick = [this] { playLoop(); };

    AudioBoxForm::initIconButton (stopBtn, 34, "Stop loop");
    stopBtn.onClick = [this] { stopLoop(); };

    bpmTextEditor.editor.setInputRestrictions (3, "0123456789");
    // A reported change is applied at once. A half-typed number outside the tempo range is ignored
    // by applyBpmText, so the box keeps its last usable tempo.
    bpmTextEditor.onChange = [this] (juce::String) {
        bpmEdited = true;

        if (loaded)
            applyBpmText();
    };
    bpmTextEditor.onFocusLost = [this] {
        // Only a tempo typed into this box: a box shown since then keeps its own.
        if (loaded && bpmEdited)
            applyBpmText();
    };

    // This caption and tooltip stand until setBox calls showTempoSource.
    AudioBoxForm::initIconButton (autoBpmBtn, 40, LoopTempo::sources[0].tooltip);
    autoBpmBtn.setText (LoopTempo::sources[1].text);
    autoBpmBtn.onClick = [this] {
        if (loaded)
            cycleAutoBpmMode();
    };

    AudioBoxForm::initCheckbox (loopCheckbox, "Sample looping", "Loop");
    loopCheckbox.setSelected (looping);
    loopCheckbox.onClick = [this] {
        if (loaded)
            toggleLooping();
    };

    groupCombo.setTooltip ("Sample group number");
    std::vector<int> groups;
    for (int g = 1; g <= BoxKeys::maxGroup; ++g)
        groups.push_back (g);
    AudioBoxForm::fillNumbers (groupCombo, groups);
    groupCombo.onChange = [this] (int id, juce::String) {
        if (loaded)
            changeGroup (id);
    };

    durationCombo.setTooltip ("Loop duration");
    durationCombo.maxPopupHeight = 160.0f;
    AudioBoxForm::fillNumbers (durationCombo, { durationItems.begin(), durationItems.end() });
    durationCombo.onChange = [this] (int id, juce::String) {
        if (loaded)
            applyDuration (id);
    };

    // "Loop info test", "Sample debug" and "Test all metas" change nothing.
    dbg1Btn.onClick = [] {};
    dbg2Btn.onClick = [] {};
    dbg3Btn.onClick = [] {};
}

void LoopBoxEditor::initTempoChangeKnob()
{
    // A loop's tempo change is a target tempo in BPM.
    processing.tempoChangeKnob.unit = "BPM";
    processing.tempoChangeKnob.defaultValue = juce::roundToInt (currentBpm);
    processing.tempoChangeKnob.setValue (processing.tempoChangeKnob.defaultValue, false);

    // Turning the knob changes just the pending values and the tempo in this editor; the box's
    // tempo key is written in afterProcessingWritten.
    processing.tempoChangeKnob.onChange = [this] (int v) {
        currentBpm = v;
        pending.tempoRatio = tempoRatioForKnob (v);
        knobChanged();
    };

    processing.tempoChangeKnob.onToggle = [this] {
        pending.tempoOn = processing.tempoChangeKnob.isKnobEnabled();

        // Off plays the original tempo; the ratio waits for the next switch-on.
        if (pending.tempoOn)
        {
            currentBpm = processing.tempoChangeKnob.value;
            pending.tempoRatio = tempoRatioForKnob (processing.tempoChangeKnob.value);
        }
        else
        {
            currentBpm = originalBpm;
        }

        knobChanged();
    };
}

void LoopBoxEditor::addControls()
{
    for (auto* control : std::initializer_list<juce::Component*> {
             &processing.dspPanel, &nameField, &openFileBtn, &openFolderBtn, &convertToSampleBtn, &openExternalEditorBtn,
             &saveMetaBtn, &dbg1Btn, &dbg2Btn, &dbg3Btn, &dbg4Btn, &clearBoxBtn, &playBtn })
        addAndMakeVisible (control);

    // Unlike addAndMakeVisible, addChildComponent leaves the Stop button hidden until it is shown
    // explicitly.
    addChildComponent (stopBtn);

    for (auto* control : std::initializer_list<juce::Component*> {
             &pathField, &iconPicker, &colorPicker, &outCombo, &instrumentTypeCombo, &bpmTextEditor, &autoBpmBtn,
             &loopCheckbox, &keyScaleCombo, &groupCombo, &durationCombo, &volKnob, &panKnob, &processing.loPassKnob, &processing.hiPassKnob,
             &processing.tempoChangeKnob, &processing.transposeKnob, &processing.transposeFineKnob, &processing.filtersChart, &processing.cancelFiltersBtn, &processing.applyFiltersBtn })
        addAndMakeVisible (control);
}

//==============================================================================
double LoopBoxEditor::tempoRatioForKnob (int value) const
{
    // The ratio is new duration over old: a 90 BPM loop with the knob at 120 gives 0.75. A value
    // of 0 or less gives 1, no change, instead of a division by 0.
    return value > 0 ? originalBpm / value : 1.0;
}

// The inverse of tempoRatioForKnob: an original of 90 and a ratio of 0.75 give 120. A ratio that
// is not positive and finite stands for the original tempo. Rounding makes the way back inexact:
// 0.7 gives 129, which is a ratio of about 0.698.
int LoopBoxEditor::knobForTempoRatio (double ratio) const
{
    const auto tempo = ratio > 0.0 && std::isfinite (ratio) ? originalBpm / ratio : originalBpm;
    return juce::jlimit (BoxAlgorithms::minTempoKnob, BoxAlgorithms::maxTempoKnob, juce::roundToInt (tempo));
}

void LoopBoxEditor::openChooser (bool folder)
{
    // Files and folder share one completion: the timer applies the box's file.
    if (folder)
        sampleTools.openLoopDirectory (boxId, makeOpenCompletion());
    else
        sampleTools.openLoopFile (boxId, makeOpenCompletion());
}

juce::Rectangle<int> LoopBoxEditor::getWaveArea() const
{
    return { waveX, waveY, getWidth() - 2 * waveX, waveHeight };
}

int LoopBoxEditor::readTimeSignature() const
{
    // Read from the settings at each call, so a changed time signature counts at the next drawing
    // or timing.
    return VarReader::readInt (settings, loopBoxEditor::ids::timeSigNumerator, ProjectSettingsKeys::defaultTimeSignature,
                               1, 64);
}

bool LoopBoxEditor::isLoopPlayerRunning() const
{
    return playback.loopsRun();
}

LoopPlayback::Loop LoopBoxEditor::currentLoop() const
{
    // Filled by position: the order must match the members of LoopPlayback::Loop. bufferDuration
    // and bufferLength are 0 while no audio is loaded.
    return { boxId, group, lengthBars, looping, lengthMatchesBars, expectedDuration, bufferDuration, bufferLength };
}

//==============================================================================
void LoopBoxEditor::setBox (const juce::var& box, int newBoxIndex)
{
    namespace ids = loopBoxEditor::ids;

    // Comes first, because the template and file steps below work with the resolvedPath, name and
    // other shared values of this box.
    const auto exists = loadSharedProperties (box, newBoxIndex);
    bpmEdited = false;
    // loadFile resets the other buffer values but not this one. Left over from the previous box,
    // it would let recomputeLoopTiming time the new box by the old audio.
    bufferDuration = 0.0;
    tempoSourceMode = 0;
    showTempoSource();
    // A start still waiting for a bar line belongs to the box shown before.
    cancelPendingStart();
    convertToSampleBtn.setDisabled (! exists);

    looping = VarReader::readBool (box, ids::loop, true);
    loopCheckbox.setSelected (looping);
    // A box without its own original tempo takes the playing one: bpm 120 and no obpm give 120 for
    // both. With neither, the project default is used.
    currentBpm = LoopTempo::readTempo (box, ids::bpm).value_or (ProjectSettingsKeys::defaultBpm);
    originalBpm = LoopTempo::readTempo (box, ids::obpm).value_or (currentBpm);
    // Kept apart from originalBpm, which typing changes, so that the tempo button can return to
    // the value the box was opened with.
    initialBpm = originalBpm;
    bpmTextEditor.editor.setText (LoopTempo::tempoText (originalBpm), false);

    // As the loop player reads them.
    lengthBars = VarReader::readLimitedInt (box, ids::length, 1, 1, 512);
    group = VarReader::readLimitedInt (box, ids::group, 1, 1, BoxKeys::maxGroup);
    groupCombo.setSelectedId (group, false);
    beatsPerBar = readTimeSignature();

    loadTemplate (box);
    loadProcessing (box);
    loadFile (box, exists);

    durationCombo.setSelectedId (lengthBars, false);
    updateThumbnail (exists ? resolvedPath : juce::String());

    finishLoading (exists);
    // Needs the buffer values from loadFile. While the audio is still being converted it returns
    // early, and afterConversionEnd calls it again.
    recomputeLoopTiming();
    // Called here as well, because recomputeLoopTiming returns before its own call when there is
    // no audio yet.
    updateDrawnLength();
    repaint();
    loaded = true;
}

void LoopBoxEditor::loadTemplate (const juce::var& box)
{
    namespace ids = loopBoxEditor::ids;

    templateObject = settings[kind.templateKey];

    // Templates keep the absolute path: they outlive the project a relative one depends on.
    juce::ignoreUnused (BoxFactory::copyOpenedBoxIntoTemplate (box, templateObject));

    // These values come from the editor's fields, so the template gets what was read and limited
    // above. The playing tempo is stored as a whole number, while the original tempo keeps its
    // fraction.
    for (const auto& [key, value] : { std::pair<juce::Identifier, juce::var> { ids::name, nameField.editor.getText() },
                                      { ids::pan, pan },
                                      { ids::vol, volume },
                                      { ids::filePath, resolvedPath },
                                      { ids::icon, icon },
                                      { ids::color, colour },
                                      { ids::out, out },
                                      { ids::loop, looping },
                                      { ids::length, lengthBars },
                                      { ids::group, group },
                                      { ids::bpm, juce::roundToInt (currentBpm) },
                                      { ids::obpm, originalBpm },
                                      { ids::instrument, VarReader::readInt (box, ids::instrument, 0, 0, 100000) },
                                      { ids::key, readBoxKey() } })
        setKey (templateObject, key, value);
}

// Ends in one of four ways: without a path the box is marked with an error; with a missing file
// the lengths stay 0; without a slot a conversion job is started and the load finishes later; with
// a slot its audio is measured at once.
void LoopBoxEditor::loadFile (const juce::var& box, bool exists)
{
    namespace ids = loopBoxEditor::ids;

    bufferLength = 0.0;
    fileDuration = 0.0;
    durationRatio = 0.0;
    loopLengthSamples = 0.0;

    if (resolvedPath.isEmpty())
    {
        setKey (box, ids::error, true);
        expectedDuration = 0.0;
        return;
    }

    if (! exists)
        return;

    // The duration of the file on disk. bufferDuration is that of the audio in the slot, which a
    // tempo change may have made shorter or longer.
    fileDuration = SampleLoader::readAudioFileInfo (resolvedPath).duration;

    if (! context.hasSlot (boxId))
    {
        // The loader decodes and converts it with the box's keys; the timer
        // finishes the load (the box's "error", the timing) at the job's end.
        firstLoad = true;
        startBoxConversion (false);
        return;
    }

    // The file exists and its audio is in a slot, so an error noted earlier no longer holds.
    if (VarReader::readBool (box, ids::error, false))
        removeKey (box, ids::error);

    readBuffer();
}

void LoopBoxEditor::readBuffer()
{
    bufferLength = processor.samplePlayer.getBoxSampleLength (boxId);
    bufferDuration = processor.samplePlayer.getBoxSampleDuration (boxId);
    sampleLength = bufferLength;

    // No audio: nothing to play or mark, never a division by 0.
    if (bufferDuration <= 0.0 || bufferLength <= 0.0)
    {
        durationRatio = 0.0;
        loopLengthSamples = 0.0;
    }
}

void LoopBoxEditor::storeAppliedProcessing()
{
    // The state that afterRevert goes back to; call this whenever the box's keys have come to
    // match pending.
    applied = pending;
}

//==============================================================================
void LoopBoxEditor::recomputeLoopTiming()
{
    namespace ids = loopBoxEditor::ids;

    // Without audio the previous timing values stay as they are, and the division by
    // bufferDuration below is avoided.
    if (resolvedPath.isEmpty() || bufferDuration <= 0.0)
        return;

    projectBpm = ProjectSettingsKeys::readWholeBpm (settings);
    beatsPerBar = readTimeSignature();
    // Two bars of four beats at 120 BPM last 2 * 4 * 0.5 = 4 s.
    expectedDuration = lengthBars * beatsPerBar * (60.0 / currentBpm);
    lengthMatchesBars = storeTools.isLengthInBars (lengthBars, currentBpm, fileDuration);

    const auto warning = VarReader::readBool (boxObject, ids::warning, false);

    // With 4 s expected and a buffer of 5 s the ratio is 0.8, so 220500 frames give a loop of
    // 176400. A buffer shorter than its bars gives a ratio above 1, and the loop length then
    // exceeds the buffer.
    durationRatio = expectedDuration / bufferDuration;
    loopLengthSamples = bufferLength * durationRatio;

    // The pad shows a warning that no longer holds (or misses one): let it re-read the box.
    if (warning == lengthMatchesBars)
        reloadPage();

    updateDrawnLength();
}

// Uses originalBpm even while a tempo change is on, because the thumbnail reads the file itself
// and not the converted audio.
void LoopBoxEditor::updateDrawnLength()
{
    // The part of the file that makes the loop's bars at its own tempo.
    waveform.setDrawnLength (LoopTempo::barsSeconds (juce::jmax (1, lengthBars), readTimeSignature(), originalBpm));
    waveform.markDirty();
}

void LoopBoxEditor::applyBpmText()
{
    namespace ids = loopBoxEditor::ids;

    if (! boxObject.isObject())
        return;

    const auto v = bpmTextEditor.editor.getText().getIntValue();

    // A tempo outside the range changes nothing in the box, and the typed text stays in the field.
    // JUCE reads text without digits as 0.
    if (v < FileNameAnalyser::minTempo || v > FileNameAnalyser::maxTempo)
        return;

    originalBpm = v;
    writeKey (ids::obpm, (double) v);

    // The tempo decides how many bars the audio holds: 8 s are 16 beats at 120 BPM, four bars of
    // 4, but 12 beats at 90 BPM, three bars. A count from the list goes in through the combo,
    // whose handler is applyDuration.
    const auto bars = LoopTempo::barsOfAudio (bufferDuration, v, readTimeSignature());

    // A count that is no duration item leaves the length as it is.
    if (bars != lengthBars && std::find (durationItems.begin(), durationItems.end(), bars) != durationItems.end())
        durationCombo.setSelectedId (bars, true);

    // With the tempo change off the loop plays at its own tempo, so both tempo keys can be written
    // now without a conversion.
    if (! pending.tempoOn)
    {
        currentBpm = originalBpm;
        writeKey (ids::bpm, juce::roundToInt (currentBpm));
    }
    else
    {
        // The new original tempo changes the pending ratio; Apply writes it.
        dirty = true;
        currentBpm = processing.tempoChangeKnob.value;
        // With the knob at 120, correcting the original from 90 to 100 moves the ratio from 0.75
        // to about 0.833.
        pending.tempoRatio = tempoRatioForKnob (processing.tempoChangeKnob.value);
        processing.setApplyEnabled (true);
    }

    recomputeLoopTiming();
    waveform.markDirty();
    reloadPage();
    repaint();
}

void LoopBoxEditor::cycleAutoBpmMode()
{
    double v = 0.0;

    // The click uses the source that was showing; the button moves on to the next one afterwards.
    // Guesses from the file's length lose their fraction: 119.8 becomes 119.
    switch (tempoSourceMode)
    {
        case 0: v = std::trunc (storeTools.analyser.guessTempoFromLength (fileDuration)); break;
        case 1: v = getMetadataTempo(); break;
        case 2: v = storeTools.analyser.resolveTempo (pathField.editor.getText(), getMetadataTempo(), 100, fileDuration); break;
        case 3:
            // The project's tempo as it is now, not as the last timing saw it.
            projectBpm = ProjectSettingsKeys::readWholeBpm (settings);
            v = projectBpm;
            break;
        default: v = initialBpm; break;
    }

    // Advances even when this source yields no tempo, so the next click tries another one instead
    // of sticking here.
    tempoSourceMode = (tempoSourceMode + 1) % (int) LoopTempo::sources.size();
    showTempoSource();

    v = LoopTempo::sourceValue (v);

    if (v <= 0.0)
        return;

    const auto text = juce::String ((int) v);

    // applyBpmText takes its tempo from the text field, so the value has to be there first.
    if (bpmTextEditor.editor.getText() != text)
        bpmTextEditor.editor.setText (text, false);

    applyBpmText();
}

void LoopBoxEditor::showTempoSource()
{
    const auto& source = LoopTempo::sources[(size_t) tempoSourceMode];
    autoBpmBtn.setText (source.text);
    autoBpmBtn.setTooltip (source.tooltip);
}

int LoopBoxEditor::getMetadataTempo() const
{
    // The lock covers both the search and the read of the record, so the tempo is copied out
    // before the slots can change. The result is 0 when the box has no record.
    const juce::ScopedLock lock (context.slotLock);
    const auto* record = processor.samplePlayer.findSampleRecordById (boxId);
    return record != nullptr ? record->tempo : 0;
}

void LoopBoxEditor::applyDuration (int bars)
{
    writeKey (loopBoxEditor::ids::length, bars);
    // Must be set before recomputeLoopTiming, which reads it: at 120 BPM with four beats per bar,
    // going from 2 to 4 bars doubles the expected duration from 4 s to 8 s.
    lengthBars = bars;
    refreshPage();
    recomputeLoopTiming();
    refreshGains();
    waveform.markDirty();
    repaintPending = true;
}

//==============================================================================
void LoopBoxEditor::afterProcessingWritten()
{
    // The loop plays at its target tempo, or at its own with the change off.
    if (! pending.tempoOn)
        currentBpm = originalBpm;

    // Stored as a whole number: an own tempo of 93.4 is written as 93, while currentBpm keeps the
    // fraction for the timing.
    writeKey (loopBoxEditor::ids::bpm, juce::roundToInt (currentBpm));
}

void LoopBoxEditor::afterApply()
{
    // The new tempo is known already, but the slot may still hold the old audio;
    // afterConversionEnd repeats this with the converted buffer.
    recomputeLoopTiming();
    reloadPage();

    // The chart keeps the audio before the conversion until the job ends.
    updateSpectrum();
}

// Writes no box key. With an original of 90 and an applied ratio of 0.75, currentBpm returns to
// 120; with the change off it returns to 90.
void LoopBoxEditor::afterRevert()
{
    // The applied ratio decides the tempo again, so Play matches the box.
    currentBpm = applied.tempoOn && applied.tempoRatio > 0.0 ? originalBpm / applied.tempoRatio : originalBpm;
    recomputeLoopTiming();
}

void LoopBoxEditor::resumeAfterConversion()
{
    // playLoop and applyLoadedLoopFile set resumeRatio to 0 when the conversion ends in a fresh
    // start.
    playback.resume (resumeRatio);
}

void LoopBoxEditor::afterConversionEnd()
{
    // Comes before the timing, since a tempo change gives the buffer a new length.
    readBuffer();
    recomputeLoopTiming();
    repaintPending = true;
}

bool LoopBoxEditor::stopsSlotOnClose() const
{
    // A loop in a running transport plays on until its group stops.
    return ! isLoopPlayerRunning();
}

//==============================================================================
void LoopBoxEditor::applyLoadedLoopFile (const SampleFile& file)
{
    namespace ids = loopBoxEditor::ids;

    if (! file.hasFile || file.hasError || ! boxObject.isObject())
        return;

    // Goes first, because the lines below use the resolvedPath and the names and icon of the new
    // file.
    applyOpenedFile (file);
    convertToSampleBtn.setDisabled (! isExistingFile (resolvedPath));

    bufferLength = file.numSamples;
    bufferDuration = file.duration;
    fileDuration = file.duration;
    sampleLength = bufferLength;

    currentBpm = file.bpm;
    initialBpm = file.bpm;
    originalBpm = file.obpm;
    // The cast drops the fraction, so a length of 0.5 would become 0 bars; the minimum keeps it at
    // 1.
    lengthBars = juce::jmax (1, (int) file.length);
    group = juce::jlimit (1, BoxKeys::maxGroup, (int) file.group);

    groupCombo.setSelectedId (group, false);
    bpmTextEditor.editor.setText (LoopTempo::tempoText (currentBpm), false);
    durationCombo.setSelectedId (lengthBars, false);
    setKey (boxObject, ids::group, group);

    looping = VarReader::readBool (boxObject, ids::loop, true);
    loopCheckbox.setSelected (looping);

    volume = 100;
    pan = 0;
    volKnob.setValue (volume, false);
    panKnob.setValue (pan, false);

    for (const auto& [key, value] : { std::pair<juce::Identifier, juce::var> { ids::filePath, resolvedPath },
                                      { ids::name, nameField.editor.getText() },
                                      { ids::icon, icon },
                                      { ids::color, colour },
                                      { ids::group, group },
                                      { ids::bpm, juce::roundToInt (currentBpm) },
                                      { ids::obpm, originalBpm },
                                      { ids::length, lengthBars },
                                      { ids::vol, volume },
                                      { ids::pan, pan },
                                      { ids::loop, looping } })
        setKey (templateObject, key, value);

    instrumentTypeCombo.setSelectedId (VarReader::readInt (boxObject, ids::instrument, InstrumentCodes::other, 0, 100000));
    keyScaleCombo.setSelectedId (readBoxKey(), false);

    // Must run before the automatic conversion below, because it removes the tempoRatio key that
    // the conversion writes.
    clearProcessing();

    // Converted once to the project's tempo, so the loop plays in time at once.
    const auto projectTempo = ProjectSettingsKeys::readWholeBpm (settings);
    const auto ownTempo = juce::roundToInt (originalBpm);

    // Tempos are compared as whole numbers, so a 119.8 BPM file in a 120 BPM project is not
    // converted. A missing setting counts as on.
    if (VarReader::readBool (settings, ids::autoConvertTempo, true) && ownTempo > 0 && projectTempo > 0
        && ownTempo != projectTempo)
    {
        pending.tempoOn = true;
        // A 90 BPM file in a 120 BPM project gets 0.75.
        pending.tempoRatio = originalBpm / projectTempo;
        currentBpm = projectTempo;
        writeKey (ids::tempoRatio, pending.tempoRatio);
        writeKey (ids::bpm, projectTempo);
        processing.tempoChangeKnob.setEnabledState (true);
        processing.tempoChangeKnob.setValue (projectTempo, false);
        // The keys are written already, so Play must not take this as an unapplied change and
        // convert again.
        dirty = false;
        storeAppliedProcessing();
        startBoxConversion (false);
    }
    else
    {
        storeAppliedProcessing();
    }

    // Runs after either branch, because the conversion branch has set currentBpm to the project's
    // tempo.
    recomputeLoopTiming();
    reloadPage();
    refreshPage();
    setControlsEnabled (true);
    repaint();

    if (playingAtOpen)
    {
        playingAtOpen = false;

        // A conversion still runs: the preview starts on its result.
        if (reloading)
        {
            resumeAfterReload = true;
            resumeRatio = 0.0;
        }
        else
        {
            playLoop();
        }
    }
}

void LoopBoxEditor::clearProcessing()
{
    namespace ids = loopBoxEditor::ids;

    // Keys the loader may have carried over are removed whatever the knobs show.
    for (const auto* key : { &ids::hpf, &ids::lpf, &ids::tempoRatio, &ids::transpose })
    {
        removeKey (boxObject, *key);
        removeKey (templateObject, *key);
    }

    processing.switchOff();

    // Knobs and keys now agree on no processing, so nothing waits for Apply.
    dirty = false;
    refreshGains();
    updateSpectrum();
}

void LoopBoxEditor::changeGroup (int newGroup)
{
    namespace ids = loopBoxEditor::ids;

    // Read over the full int range, so that moveGroup is given the group as stored, even one
    // outside 1 to maxGroup.
    const auto oldGroup = VarReader::readInt (boxObject, ids::group, 0, std::numeric_limits<int>::min(),
                                              std::numeric_limits<int>::max());

    // The new group is written inside the callback, so moveGroup decides when the box changes
    // hands; oldGroup has to be read before that.
    playback.moveGroup (oldGroup, VarReader::readBool (boxObject, ids::loop, true), [this, newGroup] {
        group = newGroup;
        writeKey (loopBoxEditor::ids::group, newGroup);
    });

    reloadPage();
    refreshPage();
}

void LoopBoxEditor::toggleLooping()
{
    // The checkbox holds the state: it is switched first, and the field and the box key are then
    // taken from it, so all three agree.
    loopCheckbox.toggleSelected();
    looping = loopCheckbox.isSelected();
    writeKey (loopBoxEditor::ids::loop, looping);
    reloadPage();
    refreshPage();
}

//==============================================================================
int LoopBoxEditor::getPlayEndLimit() const
{
    return LoopPlayback::playEndFrame (currentLoop());
}

// A press while a start waits for its bar line takes that start back. With unapplied processing
// the press applies it first and leaves the start to the end of the conversion. Otherwise the loop
// goes to LoopPlayback directly.
void LoopBoxEditor::playLoop()
{
    if (playback.barStart.startPending)
    {
        cancelPendingStart();
        return;
    }

    if (dirty)
    {
        // Set before applyFilters, so the request to play is in place whenever the job it starts
        // comes to an end.
        resumeAfterReload = true;
        resumeRatio = 0.0;
        applyFilters (true);
        return;
    }

    playback.play();
}

void LoopBoxEditor::stopLoop()
{
    playback.stop();
}

void LoopBoxEditor::cancelPendingStart()
{
    playback.cancelStart();
}

void LoopBoxEditor::beforeTick()
{
    playback.poll();
}

void LoopBoxEditor::mouseDown (const juce::MouseEvent& e)
{
    const auto x = e.position.x;
    const auto y = e.position.y;
    const auto w = getWidth();

    if (x < (float) waveX || x > (float) (w - 16) || y < (float) waveY || y > 204.0f)
        return;

    // The click becomes a share of the waveform's width: the middle gives 0.5. It is passed with
    // the loop's length in frames, not the file's. Limiting covers clicks on the very edges.
    playback.playFrom (juce::jlimit (0.0, 1.0, (double) (x - (float) waveX) / (double) (w - 2 * waveX)), loopLengthSamples);
}

//==============================================================================
void LoopBoxEditor::setControlsEnabled (bool enabled)
{
    AudioBoxEditor::setControlsEnabled (enabled);
    loopCheckbox.setDisabled (! enabled);
    bpmTextEditor.setEnabled (enabled);
    bpmTextEditor.editor.setReadOnly (! enabled);
    durationCombo.setEnabled (enabled);
}

void LoopBoxEditor::closeBox()
{
    // Done before the base class closes the box, so that no queued start can fire for a box that
    // is gone.
    cancelPendingStart();
    AudioBoxEditor::closeBox();
}

//==============================================================================
void LoopBoxEditor::completeOpen()
{
    // Taken before finishOpen, which ends the open that produced it.
    const auto result = takeOpenResult();

    // The loader stops before the file is applied: its automatic conversion is a new job.
    finishOpen();

    if (result.hasFile && ! result.hasError && boxObject.isObject())
    {
        applyLoadedLoopFile (result);
        // Follows applyLoadedLoopFile, because that is where resolvedPath becomes the new file.
        updateThumbnail (resolvedPath);
    }
}

//==============================================================================
void LoopBoxEditor::paint (juce::Graphics& g)
{
    paintCard (g);

    AudioBoxForm::paintLabel (g, "Name:", 15, rowTop, 100);
    AudioBoxForm::paintSharedLabels (g);
    AudioBoxForm::paintLabel (g, "Original Tempo:", 15, rowTop + 5 * rowStep, 120);
    AudioBoxForm::paintLabel (g, "Key:", 272, rowTop + 3 * rowStep, 110);
    AudioBoxForm::paintLabel (g, "Group No:", 272, rowTop + 4 * rowStep, 110);
    AudioBoxForm::paintLabel (g, "Duration [bars]:", 272, rowTop + 5 * rowStep, 110);

    // The playhead is placed at position over length, so both must be in the same unit, here
    // frames of the loaded buffer.
    waveform.paint (g, getWaveArea(), playing, (double) playPosition, loopLengthSamples);
    paintTimes (g, expectedDuration);
}

// JUCE calls this after the child components are painted, so the caption lies on top of the
// processing panel instead of under it.
void LoopBoxEditor::paintOverChildren (juce::Graphics& g)
{
    processing.paintCaption (g, dspTop);
}

void LoopBoxEditor::resized()
{
    layOutSharedControls (convertToSampleBtn);

    const auto field = AudioBoxForm::fieldHeight();
    const auto row = AudioBoxForm::rowY;

    bpmTextEditor.setBounds (110, row (5), 60, field);
    const auto autoHeight = AudioBoxForm::buttonHeight (0);
    // Centred on the text field beside it: a field 30 high and a button 24 high put the button 3
    // below the row's top.
    autoBpmBtn.setBounds (176, row (5) + (field - autoHeight) / 2, 85, autoHeight);
    loopCheckbox.setBounds (110, row (6), juce::roundToInt (loopCheckbox.getPreferredWidth()), AudioBoxForm::buttonHeight (9));
    groupCombo.setBounds (382, row (4), 60, field);
    durationCombo.setBounds (382, row (5), 60, field);
}
