#include "ui/boxes/AudioBoxEditor.h"

#include "engine/players/ControllerPanelProcessor.h"
#include "engine/players/SamplePlayerProcessor.h"
#include "engine/samples/SampleMetadataWriter.h"
#include "model/BoxAlgorithms.h"
#include "model/BoxKeys.h"
#include "model/BoxPropertyEdits.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/InstrumentCodes.h"
#include "model/KeyCodes.h"
#include "model/LaunchpadEvent.h"
#include "model/ModalTypes.h"
#include "model/NamedColour.h"
#include "model/PageModel.h"
#include "model/ProjectSettingsKeys.h"
#include "model/SkippedFilesReport.h"
#include "model/VarReader.h"
#include "processor/TsAudioProcessor.h"
#include "zetgui/themes/ColourContrast.h"
#include "zetgui/themes/Themes.h"

#include <cmath>

namespace audioBoxEditor
{
namespace
{
namespace ids = projectIdentifiers;

constexpr int numOutputPairs = 16;

/** The "D S P" caption's colour on the panel: the theme's caption grey,
    moved towards the text colour in tenths until it reads at 3:1 (the
    built-in themes' grey alone reads 1.5:1 and 1.9:1 there).
*/
juce::Colour readableCaption (const zet::Theme& theme, juce::Colour panel)
{
    const auto opaquePanel = panel.withAlpha (1.0f);
    auto caption = theme.sectionCaptionColor;

    for (int step = 1; step <= 10 && zet::ColourContrast::ratio (opaquePanel.overlaidWith (caption), opaquePanel) < 3.0; ++step)
        caption = theme.sectionCaptionColor.interpolatedWith (theme.textColor, (float) step / 10.0f);

    return caption;
}
} // namespace
} // namespace audioBoxEditor

AudioBoxEditor::Kind AudioBoxEditor::Kind::of (bool loop)
{
    namespace ids = audioBoxEditor::ids;

    Kind kind;
    kind.loop = loop;
    kind.templateKey = loop ? ids::lastLoop : ids::lastSample;
    kind.loPassReset = loop ? BoxProcessing::defaultLpf : BoxProcessing::defaultHpf;
    kind.clearTitle = loop ? "Clear Loop Box" : "Clear Sample Box";
    kind.clearQuestion = juce::String ("Are you sure you want to clear this ") + (loop ? "loop" : "sample") + " box?";
    return kind;
}

const std::array<int, 16> AudioBoxEditor::colourChoices { 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 13, 14, 22, 16, 17, 19 };

AudioBoxEditor::AudioBoxEditor (TsAudioProcessor& processorToUse, std::unique_ptr<FileChooserFactory> chooserFactory,
                                Kind kindToUse)
    : processor (processorToUse),
      context (processorToUse.getContext()),
      settings (processorToUse.getContext().settings),
      pageModel (processorToUse.getContext().pageModel),
      kind (std::move (kindToUse)),
      sampleTools (processorToUse, std::move (chooserFactory)),
      storeTools (processorToUse.getContext()),
      waveform (processorToUse.thumbnail),
      filtersChart (processorToUse)
{
    setOpaque (true);
    setWantsKeyboardFocus (true);
    initControls();
}

AudioBoxEditor::~AudioBoxEditor()
{
    stopTimer();
}

//==============================================================================
void AudioBoxEditor::initControls()
{
    nameField.onChange = [this] (juce::String text) { applyName (BoxPropertyEdits::cutName (text)); };

    initIconButton (openFileBtn, 35, kind.loop ? "Load loop file(s)" : "Load sample file(s)");
    openFileBtn.onClick = [this] { handleOpenBtn (false); };
    initIconButton (openFolderBtn, 36, kind.loop ? "Load loops from folder" : "Load all samples from folder");
    openFolderBtn.onClick = [this] { handleOpenBtn (true); };
    openExternalEditorBtn.iconSize = 12.0f;
    initIconButton (openExternalEditorBtn, 312, "Open in external app (system default)");
    openExternalEditorBtn.onClick = [this] { openExternally(); };
    initIconButton (saveMetaBtn, 314, "Save metadata to audio file");
    saveMetaBtn.onClick = [this] { saveMetadata(); };

    instrumentTypeCombo.setTooltip ("Instrument type");
    instrumentTypeCombo.maxPopupHeight = 200.0f;

    for (const auto& entry : InstrumentCodes::getSelectorOrder())
        instrumentTypeCombo.addItem (entry.label, entry.code);

    instrumentTypeCombo.setSelectedId (0);
    instrumentTypeCombo.onChange = [this] (int id, juce::String) {
        if (loaded)
            writeKey (audioBoxEditor::ids::instrument, id);
    };

    keyScaleCombo.setTooltip ("Key / Scale");
    keyScaleCombo.maxPopupHeight = 260.0f;
    keyScaleCombo.list.addItem ("-", KeyCodes::noKey, false);

    for (const auto code : KeyCodes::getSelectorOrder())
        if (code != KeyCodes::noKey)
            keyScaleCombo.list.addItem (KeyCodes::getName (code), code, false);

    keyScaleCombo.list.layOut();
    keyScaleCombo.setSelectedId (KeyCodes::noKey, false);
    keyScaleCombo.onChange = [this] (int id, juce::String) {
        if (! loaded)
            return;

        const auto newName = BoxPropertyEdits::changeKey (boxObject, templateObject, id);
        processor.controllerPanel.compileBoxes();

        if (newName)
        {
            applyName (*newName);
            refreshPage();
        }
    };

    initIconButton (clearBoxBtn, 37, "Clear box");
    clearBoxBtn.onClick = [this] { confirmClearBox(); };

    iconPicker.setTooltip ("Icon picker");

    for (const auto number : context.selectableIconNumbers)
        iconPicker.addIcon (number);

    iconPicker.setSelectedIcon (0);
    iconPicker.onSelect = [this] (int index, juce::Path, juce::String) {
        if (! loaded)
            return;

        icon = index;
        writeKey (audioBoxEditor::ids::icon, index);
        refreshPage();
    };

    colorPicker.setTooltip ("Colour picker");

    for (const auto position : colourChoices)
    {
        const auto& row = NamedColour::at (position);
        colorPicker.addColour (position, juce::Colour (row.argb), row.name);
    }

    colorPicker.onChange = [this] (int id, juce::Colour, juce::String) {
        if (! loaded)
            return;

        colour = id;
        writeKey (audioBoxEditor::ids::color, id);
        refreshPage();
    };

    outCombo.setTooltip ("Audio output channels");
    outCombo.maxPopupHeight = 160.0f;
    outCombo.onChange = [this] (int id, juce::String) {
        if (! loaded)
            return;

        // A pair the device does not render must not keep sounding.
        if (isMissingOutput (id))
            processor.samplePlayer.stopSlot (boxId);

        writeKey (audioBoxEditor::ids::out, id);
        out = id;
        refreshPage();
        refreshGains();
    };

    const auto level = [] (zet::Knob& knob, const juce::String& tooltip, const juce::String& label, int minValue,
                           int maxValue, int resetValue) {
        knob.setTooltip (tooltip);
        knob.label = label;
        knob.unit = "%";
        knob.minValue = minValue;
        knob.maxValue = maxValue;
        knob.defaultValue = resetValue;
        knob.setValue (resetValue, false);
    };

    level (volKnob, "Volume", "Vol", 0, 200, 100);
    // Every control acts on a loaded box only, so nothing reaches slot 1 before the first one.
    volKnob.onChange = [this] (int v) {
        if (! loaded)
            return;

        writeKey (audioBoxEditor::ids::vol, v);
        volume = v;
        refreshGains();
        repaint();
    };

    level (panKnob, "Pan", "Pan", -100, 100, 0);
    panKnob.onChange = [this] (int v) {
        if (! loaded)
            return;

        writeKey (audioBoxEditor::ids::pan, v);
        pan = v;
        refreshGains();
        repaint();
    };

    pathField.editor.setReadOnly (true);

    initProcessingKnob (hiPassKnob, "High pass filter", "Hi Pass", 20, 20000, 640);
    hiPassKnob.unit = "Hz";
    hiPassKnob.kiloFormat = true;
    hiPassKnob.logarithmic = true;
    hiPassKnob.onChange = [this] (int v) {
        pending.hpf = v;
        filtersChart.setHighPass (v);
        knobChanged();
    };
    hiPassKnob.onToggle = [this] {
        pending.hpfOn = hiPassKnob.isKnobEnabled();

        if (pending.hpfOn)
        {
            pending.hpf = hiPassKnob.value;
            filtersChart.setHighPass (pending.hpf);
        }
        else
        {
            filtersChart.highPassOn = false;
            filtersChart.updateMode();
            filtersChart.repaint();
        }

        knobChanged();
    };

    initProcessingKnob (loPassKnob, "Low pass filter", "Lo Pass", 20, 20000, kind.loPassReset);
    loPassKnob.unit = "Hz";
    loPassKnob.kiloFormat = true;
    loPassKnob.logarithmic = true;
    loPassKnob.onChange = [this] (int v) {
        pending.lpf = v;
        filtersChart.setLowPass (v);
        knobChanged();
    };
    loPassKnob.onToggle = [this] {
        pending.lpfOn = loPassKnob.isKnobEnabled();

        if (pending.lpfOn)
        {
            pending.lpf = loPassKnob.value;
            filtersChart.setLowPass (pending.lpf);
        }
        else
        {
            filtersChart.setLowPassOn (false);
        }

        knobChanged();
    };

    initProcessingKnob (tempoChangeKnob, "Tempo change", "Tempo", BoxAlgorithms::minTempoKnob,
                        BoxAlgorithms::maxTempoKnob, 100);
    tempoChangeKnob.unit = "%";
    tempoChangeKnob.onChange = [this] (int v) {
        pending.tempoRatio = tempoRatioForKnob (v);
        knobChanged();
    };
    tempoChangeKnob.onToggle = [this] {
        pending.tempoOn = tempoChangeKnob.isKnobEnabled();

        if (pending.tempoOn)
            pending.tempoRatio = tempoRatioForKnob (tempoChangeKnob.value);

        knobChanged();
    };

    initProcessingKnob (transposeKnob, "Transpose in semitones", "Pitch", -BoxAlgorithms::maxPitch,
                        BoxAlgorithms::maxPitch, 0);
    transposeKnob.showPlus = true;
    transposeKnob.onChange = [this] (int) {
        pending.transpose = currentTranspose();
        knobChanged();
    };
    transposeKnob.onToggle = [this] {
        pending.transposeOn = transposeKnob.isKnobEnabled();
        transposeFineKnob.setEnabledState (pending.transposeOn);
        transposeFineKnob.setEnabled (pending.transposeOn);

        if (pending.transposeOn)
            pending.transpose = currentTranspose();

        knobChanged();
    };

    transposeFineKnob.setTooltip ("Fine tune transpose");
    transposeFineKnob.label = "Fine Tune";
    transposeFineKnob.showPlus = true;
    transposeFineKnob.minValue = -BoxAlgorithms::maxFine;
    transposeFineKnob.maxValue = BoxAlgorithms::maxFine;
    transposeFineKnob.defaultValue = 0;
    transposeFineKnob.setValue (0, false);
    transposeFineKnob.onChange = [this] (int) {
        pending.transpose = currentTranspose();
        knobChanged();
    };

    applyFiltersBtn.setText ("Apply");
    applyFiltersBtn.setTooltip ("Apply filters");
    applyFiltersBtn.setDisabled (true);
    applyFiltersBtn.onClick = [this] { applyFilters (true); };

    cancelFiltersBtn.setText ("Cancel");
    cancelFiltersBtn.setTooltip ("Revert changes");
    cancelFiltersBtn.setDisabled (true);
    cancelFiltersBtn.onClick = [this] { revertFilters(); };

    // Diagnostics of the original tool; they change nothing in the box.
    initIconButton (dbg1Btn, 305, kind.loop ? "Loop info test" : "Empty");
    initIconButton (dbg2Btn, 305, "Sample debug");
    initIconButton (dbg3Btn, 305, kind.loop ? "Test all metas" : "Empty");
    initIconButton (dbg4Btn, 32, "Debug box");
    dbg4Btn.onClick = [this] { showBoxJson(); };

    fillOutputItems();
}

void AudioBoxEditor::initProcessingKnob (zet::Knob& knob, const juce::String& tooltip, const juce::String& label,
                                         int minValue, int maxValue, int resetValue)
{
    knob.setTooltip (tooltip);
    knob.label = label;
    knob.hasToggle = true;
    knob.minValue = minValue;
    knob.maxValue = maxValue;
    knob.defaultValue = resetValue;
    knob.setValue (resetValue, false);
}

void AudioBoxEditor::knobChanged()
{
    dirty = true;
    refreshGains();
}

//==============================================================================
void AudioBoxEditor::writeKey (const juce::Identifier& key, const juce::var& value)
{
    BoxPropertyEdits::write (boxObject, templateObject, key, value);

    // Pad presses read the compiled records: the edit holds from the next press.
    processor.controllerPanel.compileBoxes();
}

void AudioBoxEditor::setKey (const juce::var& object, const juce::Identifier& key, const juce::var& value)
{
    if (auto* o = object.getDynamicObject())
        o->setProperty (key, value);
}

void AudioBoxEditor::removeKey (const juce::var& object, const juce::Identifier& key)
{
    if (auto* o = object.getDynamicObject())
        o->removeProperty (key);
}

void AudioBoxEditor::applyName (const juce::String& newName)
{
    nameField.editor.setText (newName, false);
    writeKey (audioBoxEditor::ids::name, newName);
    reloadPage();
}

void AudioBoxEditor::refreshPage()
{
    context.launchpadEvents.emit ({ LaunchpadEvent::refreshAfterHistory, 0, 0, 0 });
}

void AudioBoxEditor::reloadPage()
{
    // Without a page (no box loaded yet) the grid must keep what it shows.
    if (pageVar.isArray())
        pageModel.loadPage (pageVar);
}

void AudioBoxEditor::refreshGains()
{
    processor.getSampleLoader().setBoxGain (boxId, volume, pan, out);

    if (dirty)
    {
        applyFiltersBtn.setDisabled (false);
        cancelFiltersBtn.setDisabled (false);
    }
}

bool AudioBoxEditor::isMissingOutput (int id) const
{
    return id >= processor.samplePlayer.outputChannels / 2;
}

void AudioBoxEditor::fillOutputItems()
{
    outCombo.list.clear (false);

    for (int id = 0; id < audioBoxEditor::numOutputPairs; ++id)
    {
        auto text = juce::String (2 * id + 1) + " / " + juce::String (2 * id + 2);

        if (isMissingOutput (id))
            text << " !";

        outCombo.list.addItem (text, id, false);
    }

    outCombo.list.layOut();
    outCombo.repaint();
}

//==============================================================================
float AudioBoxEditor::currentTranspose() const
{
    return (float) BoxAlgorithms::knobsToTranspose (transposeKnob.value, transposeFineKnob.value);
}

void AudioBoxEditor::showProcessing()
{
    hiPassKnob.setValue (pending.hpf, false);
    hiPassKnob.setEnabledState (pending.hpfOn);
    filtersChart.setHighPass (pending.hpf);
    filtersChart.highPassOn = pending.hpfOn;

    loPassKnob.setValue (pending.lpf, false);
    loPassKnob.setEnabledState (pending.lpfOn);
    filtersChart.setLowPass (pending.lpf);
    filtersChart.setLowPassOn (pending.lpfOn);
    filtersChart.updateMode();
    filtersChart.repaint();

    tempoChangeKnob.setValue (knobForTempoRatio (pending.tempoRatio), false);
    tempoChangeKnob.setEnabledState (pending.tempoOn);

    const auto knobs = BoxAlgorithms::transposeToKnobs (pending.transpose);
    transposeKnob.setValue (knobs.pitch, false);
    transposeFineKnob.setValue (knobs.fine, false);
    transposeKnob.setEnabledState (pending.transposeOn);
    transposeFineKnob.setEnabledState (pending.transposeOn);
}

void AudioBoxEditor::applyFilters (bool showSpinner)
{
    if (showSpinner)
    {
        processor.showSpinner ("Applying Filters", {});
        spinnerShown = true;
    }

    reloading = true;

    if (processor.samplePlayer.isSlotPlaying (boxId))
    {
        resumeAfterReload = true;
        const auto length = processor.samplePlayer.getBoxSampleLength (boxId);
        resumeRatio = length > 0.0 ? (double) processor.samplePlayer.getSlotPosition (boxId) / length : 0.0;
    }

    pending.writeTo (boxObject, BoxProcessing::KeyOrder::apply);
    pending.writeTo (templateObject, BoxProcessing::KeyOrder::apply);
    afterProcessingWritten();

    startBoxConversion (false);

    applyFiltersBtn.setDisabled (true);
    cancelFiltersBtn.setDisabled (true);
    dirty = false;
    waveform.markDirty();
    applied = pending;
    afterApply();
}

void AudioBoxEditor::startBoxConversion (bool force)
{
    reloading = true;
    reloadStarted = false;
    const auto conversion = ++conversionCount;

    // A busy loader delays the job, never drops it: the audio must follow the box's keys.
    sampleTools.handOver ([this, force, conversion, box = boxObject] {
        juce::ignoreUnused (processor.getSampleLoader().startLoadBox (box, force));

        // An earlier box's conversion that was still waiting is not the one the timer waits for.
        if (conversion == conversionCount)
            reloadStarted = true;
    });
}

void AudioBoxEditor::revertFilters()
{
    dirty = false;
    pending = applied;
    showProcessing();
    setControlsEnabled (isExistingFile (resolvedPath));
    cancelFiltersBtn.setDisabled (true);
    applyFiltersBtn.setDisabled (true);
    afterRevert();
}

void AudioBoxEditor::setControlsEnabled (bool enabled)
{
    volKnob.setEnabledState (enabled);
    panKnob.setEnabledState (enabled);
    volKnob.setEnabled (enabled);
    panKnob.setEnabled (enabled);

    const std::pair<zet::Knob*, bool> processing[] {
        { &hiPassKnob, pending.hpfOn },
        { &loPassKnob, pending.lpfOn },
        { &tempoChangeKnob, pending.tempoOn },
        { &transposeKnob, pending.transposeOn },
        { &transposeFineKnob, pending.transposeOn },
    };

    // The lamps work only on a box with a file; an off knob keeps its value.
    for (const auto& [knob, on] : processing)
    {
        knob->setEnabled (enabled && (on || knob->hasToggle));
        knob->setEnabledState (enabled && on);
    }
}

void AudioBoxEditor::updateSpectrum()
{
    juce::AudioBuffer<float> blocks;
    double rate = 0.0;

    {
        const juce::ScopedLock lock (context.slotLock);

        if (const auto* record = processor.samplePlayer.findSampleRecordById (boxId))
        {
            const auto& source = record->buffer;
            const auto numFrames = source.getNumSamples();
            const auto count = FiltersChart::getBlockCount (numFrames);

            // Only the blocks the chart reads, laid end to end: the chart then
            // finds them at the same places in the copy.
            if (count > 0 && source.getNumChannels() > 0)
            {
                blocks.setSize (source.getNumChannels(), count * FiltersChart::blockSize);

                for (int b = 0; b < count; ++b)
                    for (int ch = 0; ch < source.getNumChannels(); ++ch)
                        blocks.copyFrom (ch, b * FiltersChart::blockSize, source, ch,
                                         FiltersChart::getBlockStart (numFrames, b), FiltersChart::blockSize);

                rate = record->sampleRate;
            }
        }
    }

    if (blocks.getNumSamples() > 0)
    {
        filtersChart.analyse (blocks, rate);
    }
    else
    {
        filtersChart.hasSpectrum = false;
        filtersChart.repaint();
    }
}

//==============================================================================
void AudioBoxEditor::handleOpenBtn (bool folder)
{
    playingAtOpen = processor.samplePlayer.isSlotPlaying (boxId);

    // Everything that sounds fades out: the chosen files replace slots.
    processor.samplePlayer.stopAllButPreview();

    if (processor.loopPlayer.getPublishedTransport().running)
        return;

    openBoxId = boxId;
    openPending = true;
    openDone = false;
    openChooser (folder);
}

void AudioBoxEditor::applyOpenedFile (const SampleFile& result)
{
    applyName (BoxPropertyEdits::cutName (result.name));
    resolvedPath = storeTools.toAbsolutePath (result.filePath);
    updateFileButtons();
    waveform.setSource (resolvedPath);
    pathField.editor.setText (resolvedPath, false);

    boxObject.getDynamicObject()->setProperty (audioBoxEditor::ids::filePath, storeTools.toStoredPath (resolvedPath));
    boxObject.getDynamicObject()->setProperty (audioBoxEditor::ids::color, result.color);
    boxObject.getDynamicObject()->setProperty (audioBoxEditor::ids::icon, result.icon);
    colorPicker.setSelectedId (result.color);
    iconPicker.setSelectedIcon (result.icon);
    colour = result.color;
    icon = result.icon;
    fileTime = readFileTime (resolvedPath);
}

std::function<void (SampleFile)> AudioBoxEditor::makeOpenCompletion()
{
    return [self = juce::Component::SafePointer<AudioBoxEditor> (this)] (SampleFile result) {
        if (self == nullptr)
            return;

        self->skippedNames = self->processor.getSampleLoader().getSkippedNames();
        self->openResult = std::move (result);
        self->openDone = true;

        // A loop's open replaces its audio: nothing is left to apply (unless another box is shown by now).
        if (self->kind.loop && self->isOpenBoxShown())
            self->dirty = false;
    };
}

bool AudioBoxEditor::loadSharedProperties (const juce::var& box, int newBoxIndex)
{
    namespace ids = audioBoxEditor::ids;

    loaded = false;
    boxIndex = newBoxIndex;
    boxObject = box;
    dirty = false;
    resumeAfterReload = false;

    // What the previous box's reload still had to do is not this box's.
    firstLoad = false;
    reloadThumbnail = false;

    playing = false;
    playPosition = 0;
    playBtn.setVisible (true);
    stopBtn.setVisible (false);

    colour = VarReader::readInt (box, ids::color, 0, 0, 52);
    colorPicker.setSelectedId (colour);

    pageNo = ProjectSettingsKeys::readPageNo (settings);
    pageVar = context.projectData[ids::pages][pageNo];
    boxId = pageNo * 64 + boxIndex + 1;

    // Outside values show as the control's own; the box keeps them until a control writes.
    out = VarReader::readInt (box, ids::out, 0, 0, 15);
    fillOutputItems();
    outCombo.setSelectedId (out, false);

    resolvedPath = storeTools.toAbsolutePath (VarReader::readText (box, ids::filePath, {}));
    updateFileButtons();
    pathField.editor.setText (resolvedPath, false);
    nameField.editor.setText (VarReader::readText (box, ids::name, {}), false);

    icon = VarReader::readInt (box, ids::icon, 0, 0, 100000);
    iconPicker.resetFilter();
    iconPicker.setSelectedIcon (icon);

    // As the players read them, so the knobs show what is heard.
    volume = BoxKeys::getVol (box);
    pan = BoxKeys::getPan (box);
    volKnob.setValue (volume, false);
    panKnob.setValue (pan, false);

    instrumentTypeCombo.setSelectedId (VarReader::readInt (box, ids::instrument, InstrumentCodes::other, 0, 100000));
    keyScaleCombo.setSelectedId (readBoxKey(), false);

    return isExistingFile (resolvedPath);
}

void AudioBoxEditor::loadProcessing (const juce::var& box)
{
    // A box without "lpf" shows 640 Hz in both editors; only the loop
    // editor's reset goes to 20 kHz.
    pending = BoxProcessing::read (box, BoxProcessing::defaultHpf);
    showProcessing();
    pending.writeTo (templateObject, BoxProcessing::KeyOrder::load);
}

void AudioBoxEditor::finishLoading (bool fileExists)
{
    applied = pending;
    applyFiltersBtn.setDisabled (true);
    cancelFiltersBtn.setDisabled (true);

    processor.getSampleLoader().clearWrittenCacheFiles();
    updateSpectrum();

    pollTicks = 0;
    fileTime = readFileTime (resolvedPath);

    setControlsEnabled (fileExists);
    startTimer (timerMs);
}

void AudioBoxEditor::finishOpen (bool stopLoader)
{
    context.modalEvents.emit (ModalTypes::HideSpinner);

    if (stopLoader)
        processor.getSampleLoader().cancel();

    if (const auto report = SkippedFilesReport::make (skippedNames, kind.loop))
        if (processor.alertCallback)
            processor.alertCallback (report->title, report->message);

    skippedNames.clear();

    // Files that could not be read are told as a drop onto the grid tells them.
    processor.reportLoadErrors();
}

bool AudioBoxEditor::isOpenBoxShown() const
{
    return loaded && boxId == openBoxId;
}

void AudioBoxEditor::completeOpenOfHiddenBox()
{
    // The loader has written the files into the boxes; the box shown now is
    // another one and keeps what it shows.
    openPending = false;
    openDone = false;
    openResult = SampleFile();
    playingAtOpen = false;

    reloadPage();
    refreshPage();

    // The open's job has ended; a job running now is the shown box's own load.
    finishOpen (false);
}

void AudioBoxEditor::openExternally()
{
    // The watch reloads the box once the other program saves the file.
    juce::ignoreUnused (externalOpener.open (resolvedPath));
}

void AudioBoxEditor::confirmClearBox()
{
    if (! processor.confirmCallback)
        return;

    const juce::Component::SafePointer<AudioBoxEditor> self (this);
    processor.confirmCallback (kind.clearTitle, kind.clearQuestion, "OK", [self] (bool yes) {
        if (self != nullptr && yes && self->onClearBox)
            self->onClearBox();
    });
}

void AudioBoxEditor::saveMetadata()
{
    if (resolvedPath.isEmpty())
        return;

    const auto failure = SampleMetadataWriter::writeSampleMetadata (resolvedPath, boxObject, kind.loop);

    if (failure.isNotEmpty() && processor.alertCallback)
        processor.alertCallback ("Save Metadata", failure);

    // Our own write is no change to reload.
    if (fileTime > 0)
        fileTime = readFileTime (resolvedPath);
}

void AudioBoxEditor::showBoxJson()
{
    if (boxObject.isObject())
        context.modalEvents.emit (ModalTypes::ShowCodeView, juce::JSON::toString (boxObject, false));
}

//==============================================================================
void AudioBoxEditor::closeBox()
{
    if (stopsSlotOnClose())
        processor.samplePlayer.stopSlot (boxId);

    if (loaded && dirty)
        applyFilters (false);

    if (! reloading)
        stopTimer();

    loaded = false;
    boxObject = juce::var();
}

//==============================================================================
bool AudioBoxEditor::isExistingFile (const juce::String& path)
{
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}

juce::int64 AudioBoxEditor::readFileTime (const juce::String& path)
{
    return isExistingFile (path) ? juce::File (path).getLastModificationTime().toMilliseconds() : 0;
}

int AudioBoxEditor::readBoxKey() const
{
    const auto code = VarReader::readInt (boxObject, audioBoxEditor::ids::key, KeyCodes::noKey, 0, 1000);
    return KeyCodes::isValidKeyCode (code) ? code : KeyCodes::noKey;
}

void AudioBoxEditor::updateFileButtons()
{
    const auto exists = isExistingFile (resolvedPath);
    openExternalEditorBtn.setDisabled (! ExternalFileOpener::canOpen (resolvedPath));
    saveMetaBtn.setDisabled (! (exists && SampleMetadataWriter::isTaggableAudioFile (resolvedPath)));
}

//==============================================================================
void AudioBoxEditor::timerCallback()
{
    beforeTick();
    pollFileWatch();
    pollPlayState();

    if (openPending)
    {
        if (! openDone)
            processor.showLoaderProgress();
        else if (isOpenBoxShown())
            completeOpen();
        else
            completeOpenOfHiddenBox();
    }

    pollReloadEnd();
    flushRepaint();
}

void AudioBoxEditor::pollFileWatch()
{
    if (! loaded || reloading || openPending || resolvedPath.isEmpty())
        return;

    if (++pollTicks < pollEvery)
        return;

    pollTicks = 0;
    const auto time = readFileTime (resolvedPath);

    // A file missing at setBox (time 0) or deleted since is never reloaded this way.
    if (time == 0 || fileTime <= 0 || time == fileTime)
        return;

    processor.getSampleLoader().deleteBoxCacheFile (boxId);
    fileTime = time;
    processor.showSpinner ("Reloading File", {});
    spinnerShown = true;
    reloadThumbnail = true;
    startBoxConversion (true);
}

void AudioBoxEditor::pollPlayState()
{
    const auto nowPlaying = processor.samplePlayer.isSlotPlaying (boxId);

    // A start this editor asked for shows in the slot only once the players
    // have written back the block that took it: until then Stop must stay
    // (a start that never comes gives up after startGrace ticks).
    const auto awaitingStart = playing && ! nowPlaying && startGraceTicks > 0
                            && processor.samplePlayer.getPublishedViewCount() - startRequestedView < 2;
    startGraceTicks = awaitingStart ? startGraceTicks - 1 : 0;

    if (nowPlaying != playing && ! awaitingStart)
    {
        playing = nowPlaying;
        playBtn.setVisible (! playing);
        stopBtn.setVisible (playing);

        if (! playing)
            playPosition = 0;

        repaintPending = true;
    }

    if (playing)
    {
        playPosition = processor.samplePlayer.getSlotPosition (boxId);
        repaintPending = true;
    }
}

void AudioBoxEditor::pollReloadEnd()
{
    if (waveform.pollReady())
        repaintPending = true;

    if (! reloading || ! reloadStarted || processor.getSampleLoader().isBusy())
        return;

    if (spinnerShown)
        context.modalEvents.emit (ModalTypes::HideSpinner);

    spinnerShown = false;
    reloading = false;
    reloadStarted = false;
    dirty = false;
    sampleLength = processor.samplePlayer.getBoxSampleLength (boxId);

    if (firstLoad)
    {
        // The load setBox started: the box says whether it has audio.
        firstLoad = false;

        if (boxObject.isObject())
        {
            auto* object = boxObject.getDynamicObject();
            const auto hadError = VarReader::readBool (boxObject, audioBoxEditor::ids::error, false);
            const auto hasSlot = context.hasSlot (boxId);

            if (! hadError && ! hasSlot)
                object->setProperty (audioBoxEditor::ids::error, true);
            else if (hadError && hasSlot)
                object->removeProperty (audioBoxEditor::ids::error);
        }
    }

    if (reloadThumbnail)
    {
        reloadThumbnail = false;
        waveform.clear();
        processor.thumbnailCache.clear();
        waveform.setSource (resolvedPath);
        waveform.markDirty();
        repaintPending = true;
    }

    if (resumeAfterReload)
    {
        resumeAfterReload = false;
        playBtn.setVisible (false);
        stopBtn.setVisible (true);
        resumeAfterConversion();
    }

    if (! loaded)
        stopTimer();

    afterConversionEnd();
    updateSpectrum();
    repaintPending = true;
}

void AudioBoxEditor::resumeAfterConversion()
{
    if (processor.samplePlayer.isSlotPlaying (boxId))
        return;

    const auto start = juce::roundToInt (resumeRatio * sampleLength);
    juce::ignoreUnused (processor.samplePlayer.play (boxId, 127, start, 0, 0, false));
    playing = true;
    expectStart();
}

void AudioBoxEditor::expectStart()
{
    startGraceTicks = startGrace;
    startRequestedView = processor.samplePlayer.getPublishedViewCount();
}

void AudioBoxEditor::flushRepaint()
{
    if (repaintPending && loaded)
        repaint();

    repaintPending = false;
}

//==============================================================================
void AudioBoxEditor::paintTimes (juce::Graphics& g, double lengthSamples)
{
    const auto rate = processor.samplePlayer.sampleRate;
    const auto seconds = [rate] (double samples) { return rate > 0.0 ? samples / rate : 0.0; };
    const auto w = getWidth();
    const auto area = getWaveArea();
    const auto top = area.getY() + 119;

    waveform.paintTimes (g, { area.getX() + 4, top, 100, 20 }, { area.getX() + 4, top, w - 38, 20 },
                         seconds ((double) playPosition), seconds (juce::jmax (0.0, lengthSamples)));
}

void AudioBoxEditor::paintCard (juce::Graphics& g) const
{
    const auto& theme = *zet::Themes::getInstance().theme;
    const auto w = getWidth();
    const auto h = getHeight();

    g.fillAll (theme.backgroundColor);
    g.setColour (theme.cardColor);
    g.fillRoundedRectangle (0.5f, 30.5f, (float) w - 1.0f, (float) h - 44.0f, 6.0f);
    g.setColour (theme.cardBorderColor);
    g.drawRoundedRectangle (0.5f, 30.5f, (float) w - 1.5f, (float) h - 44.5f, 6.0f, 1.0f);

    g.setColour (theme.textColor);
    g.setFont (theme.fontRegular.withHeight (theme.fontSize));
    g.drawText ("Box ID: " + juce::String (boxId), juce::Rectangle<int> (10, 584, w, 30),
                juce::Justification::centredLeft, true);
}

void AudioBoxEditor::paintLabel (juce::Graphics& g, const juce::String& text, int x, int y, int width)
{
    g.drawText (text, juce::Rectangle<int> (x, y, width, 25), juce::Justification::centredLeft, true);
}

void AudioBoxEditor::paintDspCaption (juce::Graphics& g, int panelTop) const
{
    auto& theme = *zet::Themes::getInstance().theme;
    g.setColour (audioBoxEditor::readableCaption (theme, theme.getPanelStyle (dspPanel.variant).backgroundColor));
    g.setFont (theme.fontBold.withHeight (16.0f));
    g.drawText ("D S P", juce::Rectangle<int> (200, panelTop + 10, 60, 25), juce::Justification::centred, true);
}

void AudioBoxEditor::layOutSharedControls (juce::Component& convertButton)
{
    const auto w = getWidth();
    const auto field = fieldHeight();
    const auto row = [] (int k) { return rowTop + 2 + k * rowStep; };
    const auto knob = [] (zet::Knob& k, int x, int y) {
        const auto side = knobSize (k);
        k.setBounds (x, y, side, side);
    };

    openFileBtn.setBounds (toolbarButton (0));
    openFolderBtn.setBounds (toolbarButton (28));
    convertButton.setBounds (toolbarButton (56));
    openExternalEditorBtn.setBounds (toolbarButton (84));
    saveMetaBtn.setBounds (toolbarButton (112));
    dbg1Btn.setBounds (toolbarButton (w - 140));
    dbg2Btn.setBounds (toolbarButton (w - 112));
    dbg3Btn.setBounds (toolbarButton (w - 84));
    dbg4Btn.setBounds (toolbarButton (w - 56));
    clearBoxBtn.setBounds (toolbarButton (w - 28));
    playBtn.setBounds (toolbarButton (10).withY (40));
    stopBtn.setBounds (toolbarButton (10).withY (40));
    pathField.setBounds (40, 40, 415, field);

    nameField.setBounds (110, row (0), 150, field);
    iconPicker.setBounds (110, row (1), 150, field);
    colorPicker.setBounds (110, row (2), 150, field);
    outCombo.setBounds (110, row (3), 150, field);
    instrumentTypeCombo.setBounds (110, row (4), 150, field);
    keyScaleCombo.setBounds (382, row (3), 60, field);
    knob (volKnob, 290, 234);
    knob (panKnob, 360, 234);

    dspPanel.setBounds (25, dspTop, 412, 110);
    knob (loPassKnob, 40, dspTop + 40);
    knob (hiPassKnob, 120, dspTop + 40);
    knob (tempoChangeKnob, 200, dspTop + 40);
    knob (transposeKnob, 280, dspTop + 40);
    knob (transposeFineKnob, 360, dspTop + 40);
    filtersChart.setBounds (36, dspTop + 11, 149, 20);
    cancelFiltersBtn.setBounds (320, dspTop + 10, 50, buttonHeight (18));
    applyFiltersBtn.setBounds (375, dspTop + 10, 50, buttonHeight (18));

    waveform.markDirty();
}

int AudioBoxEditor::buttonHeight (int variant)
{
    const auto& style = zet::Themes::getInstance().theme->getButtonStyle (variant, 0);
    return (int) (2.0f * style.marginY + style.height);
}

int AudioBoxEditor::fieldHeight()
{
    return (int) zet::Themes::getInstance().theme->getTextFieldStyle (0, 0).height;
}

int AudioBoxEditor::knobSize (const zet::Knob& knob)
{
    const auto& geometry = knob.getGeometry();
    return (int) std::ceil (geometry.diameter + 2.0f * geometry.margin);
}

juce::Rectangle<int> AudioBoxEditor::toolbarButton (int x)
{
    return { x, 0, juce::roundToInt (openFileBtn.getPreferredWidth()), buttonHeight (5) };
}

void AudioBoxEditor::initIconButton (zet::Button& button, int iconNumber, const juce::String& tooltip)
{
    button.showIcon = true;
    button.icon = iconNumber;
    button.setTooltip (tooltip);
    button.updateIcon();
}
