#include "ui/boxes/LoopBoxEditor.h"

#include "engine/players/LoopPlayerProcessor.h"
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
#include "zetgui/themes/Themes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace loopBoxEditor
{
namespace
{
namespace ids = projectIdentifiers;

/** A tempo key that is a finite number above 0, else nothing. */
std::optional<double> readTempo (const juce::var& box, const juce::Identifier& key)
{
    const auto value = VarReader::readNumber (box, key);
    return value.has_value() && *value > 0.0 ? value : std::nullopt;
}

/** A tempo as the field shows it: 120.0 as "120". */
juce::String tempoText (double bpm)
{
    if (std::floor (bpm) == bpm && std::abs (bpm) < 1.0e6)
        return juce::String ((int) bpm);

    return juce::String (bpm);
}

/** What a tempo source yields: 0 for what no source can mean. */
double sourceValue (double value)
{
    return std::isfinite (value) && value <= 999.0 ? value : 0.0;
}

struct TempoSource
{
    const char* text;
    const char* tooltip;
};

// The button shows the source its next press takes.
const std::array<TempoSource, 5> tempoSources { {
    { "Auto L", "Set BPM based on sample length" },
    { "Auto A", "Set BPM based on acidized metadata" },
    { "Auto D", "Automatic Set BPM using default algorithm" },
    { "Auto P", "Set BPM to project BPM" },
    { "Auto I", "Set BPM to initial loaded value" },
} };

/** Bars a typed tempo gives the audio, snapped to the lengths loops come in. */
int snapBars (int bars)
{
    if (bars < 2)
        bars = 1;

    for (const auto& [from, to] : { std::pair { 5, 4 }, { 3, 2 }, { 9, 8 }, { 13, 12 }, { 17, 16 } })
        if (bars == from)
            bars = to;

    return bars;
}
} // namespace
} // namespace loopBoxEditor

const std::array<int, 15> LoopBoxEditor::durationItems { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 24, 32 };

LoopBoxEditor::LoopBoxEditor (TsAudioProcessor& processorToUse, std::unique_ptr<FileChooserFactory> chooserFactory)
    : AudioBoxEditor (processorToUse, std::move (chooserFactory), Kind::of (true))
{
    initLoopControls();
    initTempoChangeKnob();
    addControls();

    waveform.drawOverlay = [this] (juce::Graphics& g, juce::Rectangle<float> area) { drawBarGrid (g, area); };
}

LoopBoxEditor::LoopBoxEditor (TsAudioProcessor& processorToUse)
    : LoopBoxEditor (processorToUse, std::make_unique<NativeFileChooserFactory>())
{
}

LoopBoxEditor::~LoopBoxEditor()
{
    stopTimer();
}

//==============================================================================
void LoopBoxEditor::initLoopControls()
{
    initIconButton (convertToSampleBtn, 17, "Convert loop to single-shot sample");
    convertToSampleBtn.onClick = [this] {
        // The conversion replaces the box: nothing is left to apply.
        dirty = false;

        if (onConvertToSample)
            onConvertToSample();
    };

    initIconButton (playBtn, 33, "Play loop");
    playBtn.onClick = [this] { playLoop(); };

    initIconButton (stopBtn, 34, "Stop loop");
    stopBtn.onClick = [this] { stopLoop(); };

    bpmTextEditor.editor.setInputRestrictions (3, "0123456789");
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

    initIconButton (autoBpmBtn, 40, loopBoxEditor::tempoSources[0].tooltip);
    autoBpmBtn.setText (loopBoxEditor::tempoSources[1].text);
    autoBpmBtn.onClick = [this] {
        if (loaded)
            cycleAutoBpmMode();
    };

    loopCheckbox.setTooltip ("Sample looping");
    loopCheckbox.setText ("Loop");
    loopCheckbox.showIcon = true;
    loopCheckbox.selectedIcon = 22;
    loopCheckbox.unselectedIcon = 23;
    loopCheckbox.updateIcon();
    loopCheckbox.setSelected (looping);
    loopCheckbox.onClick = [this] {
        if (loaded)
            toggleLooping();
    };

    groupCombo.setTooltip ("Sample group number");

    for (int g = 1; g <= BoxKeys::maxGroup; ++g)
        groupCombo.list.addItem (juce::String (g), g, false);

    groupCombo.list.layOut();
    groupCombo.setSelectedId (1, false);
    groupCombo.onChange = [this] (int id, juce::String) {
        if (loaded)
            changeGroup (id);
    };

    durationCombo.setTooltip ("Loop duration");
    durationCombo.maxPopupHeight = 160.0f;

    for (const auto bars : durationItems)
        durationCombo.list.addItem (juce::String (bars), bars, false);

    durationCombo.list.layOut();
    durationCombo.setSelectedId (1, false);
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
    tempoChangeKnob.unit = "BPM";
    tempoChangeKnob.defaultValue = juce::roundToInt (currentBpm);
    tempoChangeKnob.setValue (tempoChangeKnob.defaultValue, false);

    tempoChangeKnob.onChange = [this] (int v) {
        currentBpm = v;
        pending.tempoRatio = tempoRatioForKnob (v);
        knobChanged();
    };

    tempoChangeKnob.onToggle = [this] {
        pending.tempoOn = tempoChangeKnob.isKnobEnabled();

        // Off plays the original tempo; the ratio waits for the next switch-on.
        if (pending.tempoOn)
        {
            currentBpm = tempoChangeKnob.value;
            pending.tempoRatio = tempoRatioForKnob (tempoChangeKnob.value);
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
             &dspPanel, &nameField, &openFileBtn, &openFolderBtn, &convertToSampleBtn, &openExternalEditorBtn,
             &saveMetaBtn, &dbg1Btn, &dbg2Btn, &dbg3Btn, &dbg4Btn, &clearBoxBtn, &playBtn })
        addAndMakeVisible (control);

    addChildComponent (stopBtn);

    for (auto* control : std::initializer_list<juce::Component*> {
             &pathField, &iconPicker, &colorPicker, &outCombo, &instrumentTypeCombo, &bpmTextEditor, &autoBpmBtn,
             &loopCheckbox, &keyScaleCombo, &groupCombo, &durationCombo, &volKnob, &panKnob, &loPassKnob, &hiPassKnob,
             &tempoChangeKnob, &transposeKnob, &transposeFineKnob, &filtersChart, &cancelFiltersBtn, &applyFiltersBtn })
        addAndMakeVisible (control);
}

//==============================================================================
double LoopBoxEditor::tempoRatioForKnob (int value) const
{
    return value > 0 ? originalBpm / value : 1.0;
}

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
    return VarReader::readInt (settings, loopBoxEditor::ids::timeSigNumerator, ProjectSettingsKeys::defaultTimeSignature,
                               1, 64);
}

bool LoopBoxEditor::isLoopPlayerRunning() const
{
    const auto transport = processor.loopPlayer.getPublishedTransport();
    return transport.running || transport.followingHost;
}

//==============================================================================
void LoopBoxEditor::setBox (const juce::var& box, int newBoxIndex)
{
    namespace ids = loopBoxEditor::ids;

    const auto exists = loadSharedProperties (box, newBoxIndex);
    bpmEdited = false;
    bufferDuration = 0.0;
    tempoSourceMode = 0;
    showTempoSource();
    cancelPendingStart();
    convertToSampleBtn.setDisabled (! exists);

    looping = VarReader::readBool (box, ids::loop, true);
    loopCheckbox.setSelected (looping);
    currentBpm = loopBoxEditor::readTempo (box, ids::bpm).value_or (ProjectSettingsKeys::defaultBpm);
    originalBpm = loopBoxEditor::readTempo (box, ids::obpm).value_or (currentBpm);
    initialBpm = originalBpm;
    bpmTextEditor.editor.setText (loopBoxEditor::tempoText (originalBpm), false);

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
    recomputeLoopTiming();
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

    fileDuration = SampleLoader::readAudioFileInfo (resolvedPath).duration;

    if (! context.hasSlot (boxId))
    {
        // The loader decodes and converts it with the box's keys; the timer
        // finishes the load (the box's "error", the timing) at the job's end.
        firstLoad = true;
        startBoxConversion (false);
        return;
    }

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
    applied = pending;
}

//==============================================================================
void LoopBoxEditor::recomputeLoopTiming()
{
    namespace ids = loopBoxEditor::ids;

    if (resolvedPath.isEmpty() || bufferDuration <= 0.0)
        return;

    projectBpm = (int) VarReader::readNumber (settings, ids::bpm).value_or (ProjectSettingsKeys::defaultBpm);
    beatsPerBar = readTimeSignature();
    expectedDuration = lengthBars * beatsPerBar * (60.0 / currentBpm);
    lengthMatchesBars = storeTools.isLengthInBars (lengthBars, currentBpm, fileDuration);

    const auto warning = VarReader::readBool (boxObject, ids::warning, false);

    durationRatio = expectedDuration / bufferDuration;
    loopLengthSamples = bufferLength * durationRatio;

    // The pad shows a warning that no longer holds (or misses one): let it re-read the box.
    if (warning == lengthMatchesBars)
        reloadPage();

    updateDrawnLength();
}

void LoopBoxEditor::updateDrawnLength()
{
    // The part of the file that makes the loop's bars at its own tempo.
    const auto seconds = originalBpm > 0.0 ? juce::jmax (1, lengthBars) * readTimeSignature() * 60.0 / originalBpm : 0.0;
    waveform.setDrawnLength (seconds);
    waveform.markDirty();
}

void LoopBoxEditor::applyBpmText()
{
    namespace ids = loopBoxEditor::ids;

    if (! boxObject.isObject())
        return;

    const auto v = bpmTextEditor.editor.getText().getIntValue();

    if (v < FileNameAnalyser::minTempo || v > FileNameAnalyser::maxTempo)
        return;

    originalBpm = v;
    writeKey (ids::obpm, (double) v);

    const auto bars = loopBoxEditor::snapBars (
        juce::roundToInt (bufferDuration / ((60.0 / v) * readTimeSignature())));

    // A count that is no duration item leaves the length as it is.
    if (bars != lengthBars && std::find (durationItems.begin(), durationItems.end(), bars) != durationItems.end())
        durationCombo.setSelectedId (bars, true);

    if (! pending.tempoOn)
    {
        currentBpm = originalBpm;
        writeKey (ids::bpm, juce::roundToInt (currentBpm));
    }
    else
    {
        // The new original tempo changes the pending ratio; Apply writes it.
        dirty = true;
        currentBpm = tempoChangeKnob.value;
        pending.tempoRatio = tempoRatioForKnob (tempoChangeKnob.value);
        applyFiltersBtn.setDisabled (false);
        cancelFiltersBtn.setDisabled (false);
    }

    recomputeLoopTiming();
    waveform.markDirty();
    reloadPage();
    repaint();
}

void LoopBoxEditor::cycleAutoBpmMode()
{
    double v = 0.0;

    switch (tempoSourceMode)
    {
        case 0: v = std::trunc (storeTools.analyser.guessTempoFromLength (fileDuration)); break;
        case 1: v = getMetadataTempo(); break;
        case 2: v = storeTools.analyser.resolveTempo (pathField.editor.getText(), getMetadataTempo(), 100, fileDuration); break;
        case 3:
            // The project's tempo as it is now, not as the last timing saw it.
            projectBpm = (int) VarReader::readNumber (settings, loopBoxEditor::ids::bpm).value_or (ProjectSettingsKeys::defaultBpm);
            v = projectBpm;
            break;
        default: v = initialBpm; break;
    }

    tempoSourceMode = (tempoSourceMode + 1) % (int) loopBoxEditor::tempoSources.size();
    showTempoSource();

    v = loopBoxEditor::sourceValue (v);

    if (v <= 0.0)
        return;

    const auto text = juce::String ((int) v);

    if (bpmTextEditor.editor.getText() != text)
        bpmTextEditor.editor.setText (text, false);

    applyBpmText();
}

void LoopBoxEditor::showTempoSource()
{
    const auto& source = loopBoxEditor::tempoSources[(size_t) tempoSourceMode];
    autoBpmBtn.setText (source.text);
    autoBpmBtn.setTooltip (source.tooltip);
}

int LoopBoxEditor::getMetadataTempo() const
{
    const juce::ScopedLock lock (context.slotLock);
    const auto* record = processor.samplePlayer.findSampleRecordById (boxId);
    return record != nullptr ? record->tempo : 0;
}

void LoopBoxEditor::applyDuration (int bars)
{
    writeKey (loopBoxEditor::ids::length, bars);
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

    writeKey (loopBoxEditor::ids::bpm, juce::roundToInt (currentBpm));
}

void LoopBoxEditor::afterApply()
{
    recomputeLoopTiming();
    reloadPage();

    // The chart keeps the audio before the conversion until the job ends.
    updateSpectrum();
}

void LoopBoxEditor::afterRevert()
{
    // The applied ratio decides the tempo again, so Play matches the box.
    currentBpm = applied.tempoOn && applied.tempoRatio > 0.0 ? originalBpm / applied.tempoRatio : originalBpm;
    recomputeLoopTiming();
}

void LoopBoxEditor::resumeAfterConversion()
{
    if (isLoopPlayerRunning())
    {
        processor.loopPlayer.startInGroupNow (boxId, lengthBars, group, looping);
        playing = true;
        expectStart();
        return;
    }

    if (processor.samplePlayer.isSlotPlaying (boxId))
        return;

    const auto length = processor.samplePlayer.getBoxSampleLength (boxId);
    const auto duration = processor.samplePlayer.getBoxSampleDuration (boxId);
    const auto end = lengthMatchesBars || duration <= expectedDuration || duration <= 0.0
                       ? 0
                       : juce::roundToInt (expectedDuration / duration * length);
    playing = processor.samplePlayer.play (boxId, 127, juce::roundToInt (resumeRatio * length), end, 0, looping);

    if (playing)
        expectStart();
}

void LoopBoxEditor::afterConversionEnd()
{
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

    applyOpenedFile (file);
    convertToSampleBtn.setDisabled (! isExistingFile (resolvedPath));

    bufferLength = file.numSamples;
    bufferDuration = file.duration;
    fileDuration = file.duration;
    sampleLength = bufferLength;

    currentBpm = file.bpm;
    initialBpm = file.bpm;
    originalBpm = file.obpm;
    lengthBars = juce::jmax (1, (int) file.length);
    group = juce::jlimit (1, BoxKeys::maxGroup, (int) file.group);

    groupCombo.setSelectedId (group, false);
    bpmTextEditor.editor.setText (loopBoxEditor::tempoText (currentBpm), false);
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

    clearProcessing();

    // Converted once to the project's tempo, so the loop plays in time at once.
    const auto projectTempo = VarReader::readInt (settings, ids::bpm, (int) ProjectSettingsKeys::defaultBpm,
                                                  std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    const auto ownTempo = juce::roundToInt (originalBpm);

    if (VarReader::readBool (settings, ids::autoConvertTempo, true) && ownTempo > 0 && projectTempo > 0
        && ownTempo != projectTempo)
    {
        pending.tempoOn = true;
        pending.tempoRatio = originalBpm / projectTempo;
        currentBpm = projectTempo;
        writeKey (ids::tempoRatio, pending.tempoRatio);
        writeKey (ids::bpm, projectTempo);
        tempoChangeKnob.setEnabledState (true);
        tempoChangeKnob.setValue (projectTempo, false);
        dirty = false;
        storeAppliedProcessing();
        startBoxConversion (false);
    }
    else
    {
        storeAppliedProcessing();
    }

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

    pending.hpfOn = false;
    pending.lpfOn = false;
    pending.tempoOn = false;
    pending.transposeOn = false;

    for (auto* knob : { &hiPassKnob, &loPassKnob, &tempoChangeKnob, &transposeKnob, &transposeFineKnob })
        knob->setEnabledState (false);

    filtersChart.highPassOn = false;
    filtersChart.setLowPassOn (false);
    filtersChart.updateMode();
    filtersChart.repaint();

    dirty = false;
    refreshGains();
    updateSpectrum();
}

void LoopBoxEditor::updateThumbnail (const juce::String& path)
{
    if (path.isEmpty())
        waveform.clear();
    else
        waveform.setSource (path);

    waveform.markDirty();
}

void LoopBoxEditor::changeGroup (int newGroup)
{
    namespace ids = loopBoxEditor::ids;

    const auto running = isLoopPlayerRunning();
    const auto slotPlaying = processor.samplePlayer.isSlotPlaying (boxId);
    const auto oldGroup = VarReader::readInt (boxObject, ids::group, 0, std::numeric_limits<int>::min(),
                                              std::numeric_limits<int>::max());

    if (slotPlaying)
        processor.samplePlayer.stop (boxId);

    // The old group must stop showing and scheduling this loop.
    if (running && oldGroup >= 1 && oldGroup <= BoxKeys::maxGroup)
        juce::ignoreUnused (processor.loopPlayer.postGroupStop (
            LoopPlayerProcessor::GroupStopKind::resetIfPlayingBox, oldGroup, boxId));

    group = newGroup;
    writeKey (ids::group, newGroup);

    if (running && slotPlaying)
    {
        processor.loopPlayer.startInGroupNow (boxId, lengthBars, newGroup, VarReader::readBool (boxObject, ids::loop, true));
        expectStart();
    }

    reloadPage();
    refreshPage();
}

void LoopBoxEditor::toggleLooping()
{
    loopCheckbox.toggleSelected();
    looping = loopCheckbox.isSelected();
    writeKey (loopBoxEditor::ids::loop, looping);
    reloadPage();
    refreshPage();
}

//==============================================================================
int LoopBoxEditor::getPlayEndLimit() const
{
    if (lengthMatchesBars || bufferDuration <= expectedDuration || bufferDuration <= 0.0)
        return 0;

    return juce::roundToInt (expectedDuration / bufferDuration * bufferLength);
}

void LoopBoxEditor::playLoop()
{
    if (startPending)
    {
        cancelPendingStart();
        return;
    }

    if (dirty)
    {
        resumeAfterReload = true;
        resumeRatio = 0.0;
        applyFilters (true);
        return;
    }

    if (isLoopPlayerRunning())
    {
        // In time with the running loops: wait for the next bar line.
        const auto transport = processor.loopPlayer.getPublishedTransport();
        queuedBar = std::floor (transport.position / readTimeSignature());
        startPending = true;
        blinkOn = true;
        blinkTicks = 0;
        playBtn.setVisible (true);
        stopBtn.setVisible (false);
        return;
    }

    playing = processor.samplePlayer.play (boxId, 127, 0, getPlayEndLimit(), 0, looping);

    if (playing)
    {
        expectStart();
        playBtn.setVisible (false);
        stopBtn.setVisible (true);
    }
}

void LoopBoxEditor::stopLoop()
{
    if (startPending)
    {
        cancelPendingStart();
        return;
    }

    if (isLoopPlayerRunning())
        processor.loopPlayer.forceStopGroup (group);

    if (processor.samplePlayer.isSlotPlaying (boxId))
    {
        processor.samplePlayer.stop (boxId);
        return;
    }

    playBtn.setVisible (true);
    stopBtn.setVisible (false);
}

void LoopBoxEditor::cancelPendingStart()
{
    startPending = false;
    blinkOn = false;
    blinkTicks = 0;
    playBtn.setAlpha (1.0f);
    playBtn.setVisible (! playing);
    stopBtn.setVisible (playing);
}

void LoopBoxEditor::beforeTick()
{
    pollPendingStart();
}

void LoopBoxEditor::pollPendingStart()
{
    if (! startPending)
        return;

    if (! isLoopPlayerRunning())
    {
        // The loops stopped meanwhile: nothing to wait for.
        cancelPendingStart();
        playing = processor.samplePlayer.play (boxId, 127, 0, getPlayEndLimit(), 0, looping);

        if (playing)
            expectStart();

        playBtn.setVisible (! playing);
        stopBtn.setVisible (playing);
        return;
    }

    const auto bar = std::floor (processor.loopPlayer.getPublishedTransport().position / readTimeSignature());

    if (bar == queuedBar)
    {
        if (++blinkTicks > 1)
        {
            blinkTicks = 0;
            blinkOn = ! blinkOn;
            playBtn.setAlpha (blinkOn ? 1.0f : 0.2f);
        }

        return;
    }

    startPending = false;
    blinkOn = false;
    blinkTicks = 0;
    playBtn.setAlpha (1.0f);
    startInGroupFromFirstFrame();
}

void LoopBoxEditor::startInGroupFromFirstFrame()
{
    // The player takes the first frame in the block it starts the loop in:
    // the mix keeps its own view of the slot, so a position written here would be lost.
    processor.loopPlayer.startInGroupNow (boxId, lengthBars, group, looping, true);
    playing = true;
    expectStart();
    playBtn.setVisible (false);
    stopBtn.setVisible (true);
}

void LoopBoxEditor::mouseDown (const juce::MouseEvent& e)
{
    const auto x = e.position.x;
    const auto y = e.position.y;
    const auto w = getWidth();

    if (x < (float) waveX || x > (float) (w - 16) || y < (float) waveY || y > 204.0f)
        return;

    if (isLoopPlayerRunning() || loopLengthSamples <= 0.0)
        return;

    const auto ratio = juce::jlimit (0.0, 1.0, (double) (x - (float) waveX) / (double) (w - 2 * waveX));
    processor.samplePlayer.stop (boxId);
    playing = processor.samplePlayer.play (boxId, 127, juce::roundToInt (ratio * loopLengthSamples), 0, 0, looping);

    if (playing)
        expectStart();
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
    cancelPendingStart();
    AudioBoxEditor::closeBox();
}

//==============================================================================
void LoopBoxEditor::completeOpen()
{
    openPending = false;
    openDone = false;
    const auto result = std::move (openResult);
    openResult = SampleFile();

    // The loader stops before the file is applied: its automatic conversion is a new job.
    finishOpen();

    if (result.hasFile && ! result.hasError && boxObject.isObject())
    {
        applyLoadedLoopFile (result);
        updateThumbnail (resolvedPath);
    }
}

//==============================================================================
void LoopBoxEditor::paint (juce::Graphics& g)
{
    paintCard (g);

    paintLabel (g, "Name:", 15, rowTop, 100);
    paintLabel (g, "Icon:", 15, rowTop + rowStep, 100);
    paintLabel (g, "Color:", 15, rowTop + 2 * rowStep, 100);
    paintLabel (g, "Outputs:", 15, rowTop + 3 * rowStep, 100);
    paintLabel (g, "Instr. type:", 15, rowTop + 4 * rowStep, 100);
    paintLabel (g, "Original Tempo:", 15, rowTop + 5 * rowStep, 120);
    paintLabel (g, "Key:", 272, rowTop + 3 * rowStep, 110);
    paintLabel (g, "Group No:", 272, rowTop + 4 * rowStep, 110);
    paintLabel (g, "Duration [bars]:", 272, rowTop + 5 * rowStep, 110);

    const auto area = getWaveArea();
    waveform.paint (g, area, playing, (double) playPosition, loopLengthSamples);

    const auto rate = processor.samplePlayer.sampleRate;
    const auto top = area.getY() + 119;
    waveform.paintTimes (g, { area.getX() + 4, top, 100, 20 }, { area.getX() + 4, top, getWidth() - 38, 20 },
                         rate > 0.0 ? playPosition / rate : 0.0, expectedDuration);
}

void LoopBoxEditor::drawBarGrid (juce::Graphics& g, juce::Rectangle<float> area) const
{
    const auto& theme = *zet::Themes::getInstance().theme;
    const auto bars = juce::jmax (lengthBars, 1);
    const auto halfBeatsPerBar = 2 * readTimeSignature();
    const auto lines = halfBeatsPerBar * bars;
    const auto barWidth = area.getWidth() / (float) bars;

    g.setColour (theme.waveformGridColor);

    // Bar lines solid, half-beat lines faint; each on the centre of a pixel
    // column, the closing bar line on the area's last one so that it shows.
    for (int i = 0; i <= lines; ++i)
    {
        const auto barLine = i % halfBeatsPerBar == 0;
        const auto column = (float) juce::roundToInt ((float) i * barWidth / (float) halfBeatsPerBar + area.getX());
        const auto x = juce::jmin (column, area.getRight() - 1.0f) + 0.5f;
        g.setOpacity (barLine ? 1.0f : 0.5f);
        g.drawLine (x, area.getY(), x, area.getBottom(), barLine ? 1.0f : 0.5f);
    }

    g.setOpacity (1.0f);
}

void LoopBoxEditor::paintOverChildren (juce::Graphics& g)
{
    paintDspCaption (g, dspTop);
}

void LoopBoxEditor::resized()
{
    layOutSharedControls (convertToSampleBtn);

    const auto field = fieldHeight();
    const auto row = [] (int k) { return rowTop + 2 + k * rowStep; };

    bpmTextEditor.setBounds (110, row (5), 60, field);
    const auto autoHeight = buttonHeight (0);
    autoBpmBtn.setBounds (176, row (5) + (field - autoHeight) / 2, 85, autoHeight);
    loopCheckbox.setBounds (110, row (6), juce::roundToInt (loopCheckbox.getPreferredWidth()), buttonHeight (9));
    groupCombo.setBounds (382, row (4), 60, field);
    durationCombo.setBounds (382, row (5), 60, field);
}
