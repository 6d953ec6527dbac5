/*
 * Holds the behaviour common to the sample and loop box editors, with Kind carrying the texts and
 * keys that differ. Simple controls write their key into the box at once, while processing edits
 * only mark the editor dirty until applyFilters writes them and starts a conversion in the loader.
 * The timer ties the asynchronous work together: it notices changed files, finished opens, play
 * state and the end of a conversion. Loading needs the shared properties first, then the
 * processing values, then finishLoading, which takes them as the state to revert to and starts the
 * timer.
 */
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
#include "model/PageModel.h"
#include "model/ProjectSettingsKeys.h"
#include "model/SkippedFilesReport.h"
#include "model/VarReader.h"
#include "processor/TsAudioProcessor.h"
#include "zetgui/themes/Themes.h"

namespace audioBoxEditor
{
namespace
{
namespace ids = projectIdentifiers;
} // namespace
} // namespace audioBoxEditor

AudioBoxEditor::Kind AudioBoxEditor::Kind::of (bool loop)
{
    namespace ids = audioBoxEditor::ids;

    Kind kind;
    kind.loop = loop;
    kind.templateKey = loop ? ids::lastLoop : ids::lastSample;
    // The low-pass reset is 20 kHz for loops and 640 Hz for samples; the latter is also what
    // loadProcessing shows in both editors when the key is missing.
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
      waveform (processorToUse.thumbnail)
{
    // JUCE draws nothing behind an opaque component, so painting has to cover the whole area.
    setOpaque (true);
    setWantsKeyboardFocus (true);
    initControls();
}

AudioBoxEditor::~AudioBoxEditor()
{
    // Stopped before the members that the timer callback reads are destroyed.
    stopTimer();
}

//==============================================================================
void AudioBoxEditor::initControls()
{
    nameField.onChange = [this] (juce::String text) { applyName (BoxPropertyEdits::cutName (text)); };

    AudioBoxForm::initIconButton (openFileBtn, 35, kind.loop ? "Load loop file(s)" : "Load sample file(s)");
    openFileBtn.onClick = [this] { handleOpenBtn (false); };
    AudioBoxForm::initIconButton (openFolderBtn, 36, kind.loop ? "Load loops from folder" : "Load all samples from folder");
    openFolderBtn.onClick = [this] { handleOpenBtn (true); };
    openExternalEditorBtn.iconSize = 12.0f;
    AudioBoxForm::initIconButton (openExternalEditorBtn, 312, "Open in external app (system default)");
    openExternalEditorBtn.onClick = [this] { openExternally(); };
    AudioBoxForm::initIconButton (saveMetaBtn, 314, "Save metadata to audio file");
    saveMetaBtn.onClick = [this] { saveMetadata(); };

    AudioBoxForm::initInstrumentTypes (instrumentTypeCombo);
    instrumentTypeCombo.onChange = [this] (int id, juce::String) {
        if (loaded)
            writeKey (audioBoxEditor::ids::instrument, id);
    };

    keyScaleCombo.setTooltip ("Key / Scale");
    keyScaleCombo.maxPopupHeight = 260.0f;
    keyScaleCombo.list.addItem ("-", KeyCodes::noKey, false);

    // The "-" entry was added above to stand first, so it is left out here and not listed twice.
    for (const auto code : KeyCodes::getSelectorOrder())
        if (code != KeyCodes::noKey)
            keyScaleCombo.list.addItem (KeyCodes::getName (code), code, false);

    keyScaleCombo.list.layOut();
    keyScaleCombo.setSelectedId (KeyCodes::noKey, false);
    keyScaleCombo.onChange = [this] (int id, juce::String) {
        if (! loaded)
            return;

        const auto newName = BoxPropertyEdits::changeKey (boxObject, templateObject, id);
        // changeKey does not go through writeKey, so the records are compiled here; without a new
        // name nothing below would do it.
        processor.controllerPanel.compileBoxes();

        // A returned name means that the key change renames the box too. Without one, the name
        // field and the grid stay as they are.
        if (newName)
        {
            applyName (*newName);
            refreshPage();
        }
    };

    AudioBoxForm::initIconButton (clearBoxBtn, 37, "Clear box");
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

    AudioBoxForm::initColours (colorPicker, colourChoices);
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

    processing.tempoRatioForKnob = [this] (int value) { return tempoRatioForKnob (value); };
    processing.knobForTempoRatio = [this] (double ratio) { return knobForTempoRatio (ratio); };
    processing.onChange = [this] { knobChanged(); };
    processing.applyFiltersBtn.onClick = [this] { applyFilters (true); };
    processing.cancelFiltersBtn.onClick = [this] { revertFilters(); };

    // Diagnostics of the original tool; they change nothing in the box.
    AudioBoxForm::initIconButton (dbg1Btn, 305, kind.loop ? "Loop info test" : "Empty");
    AudioBoxForm::initIconButton (dbg2Btn, 305, "Sample debug");
    AudioBoxForm::initIconButton (dbg3Btn, 305, kind.loop ? "Test all metas" : "Empty");
    AudioBoxForm::initIconButton (dbg4Btn, 32, "Debug box");
    dbg4Btn.onClick = [this] { showBoxJson(); };

    fillOutputItems();
}

void AudioBoxEditor::knobChanged()
{
    // Set before refreshGains, which enables the apply button only when it finds the editor dirty.
    // The audio itself is not converted until the filters are applied.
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

// A var that holds no object is passed over without a word, so a caller need not check it first.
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
    // Set without a change message, because this also runs from the field's own onChange. The text
    // can differ from what was typed, since the name is cut before it gets here.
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

// Sends the gains straight to the loader, with no conversion. They are read from the members, so a
// control's handler has to store its new value before calling this.
void AudioBoxEditor::refreshGains()
{
    processor.getSampleLoader().setBoxGain (boxId, volume, pan, out);

    // The button is only switched on here; applying, reverting and loading a box switch it off.
    if (dirty)
    {
        processing.setApplyEnabled (true);
    }
}

bool AudioBoxEditor::isMissingOutput (int id) const
{
    // Ids count stereo pairs from 0: with 4 channels, 0 and 1 exist and 2 is missing. An odd last
    // channel makes no pair, so 5 channels give the same answer.
    return id >= processor.samplePlayer.outputChannels / 2;
}

void AudioBoxEditor::fillOutputItems()
{
    AudioBoxForm::fillOutputPairs (outCombo, [this] (int id) { return isMissingOutput (id); });
}

//==============================================================================
float AudioBoxEditor::currentTranspose() const
{
    return processing.currentTranspose();
}

void AudioBoxEditor::showProcessing()
{
    processing.show();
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
        // Kept as a fraction because the conversion may change the length. Frame 22050 of 88200
        // gives 0.25; if the new audio has 44100 frames, playing resumes at frame 11025. An
        // unknown length resumes from the start.
        resumeRatio = length > 0.0 ? (double) processor.samplePlayer.getSlotPosition (boxId) / length : 0.0;
    }

    // Written before the conversion is started: the loader is given the box, not pending, so it
    // can only follow values that are already in the keys.
    pending.writeTo (boxObject, BoxProcessing::KeyOrder::apply);
    pending.writeTo (templateObject, BoxProcessing::KeyOrder::apply);
    afterProcessingWritten();

    startBoxConversion (false);

    processing.setApplyEnabled (false);
    dirty = false;
    waveform.markDirty();
    // From here on revertFilters returns to these values and no longer to the earlier ones.
    applied = pending;
    afterApply();
}

void AudioBoxEditor::startBoxConversion (bool force)
{
    reloading = true;
    // Cleared until the loader has really taken the job. Otherwise pollReloadEnd could find the
    // loader idle before the job was handed over and take the conversion for finished.
    reloadStarted = false;
    // Each job remembers its own number. If job 4 is still waiting when job 5 is requested, job 4
    // finds the count at 5 and leaves reloadStarted alone; only job 5 sets it. The job also holds
    // its own reference to the box, since the editor may show another one, or none, by the time it
    // runs.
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
    // The reverse of what applying does. The box needs no write, because processing edits reach
    // its keys only through applyFilters.
    pending = applied;
    showProcessing();
    setControlsEnabled (isExistingFile (resolvedPath));
    processing.setApplyEnabled (false);
    afterRevert();
}

void AudioBoxEditor::setControlsEnabled (bool enabled)
{
    volKnob.setEnabledState (enabled);
    panKnob.setEnabledState (enabled);
    volKnob.setEnabled (enabled);
    panKnob.setEnabled (enabled);

    processing.setEnabled (enabled);
}

void AudioBoxEditor::updateThumbnail (const juce::String& path)
{
    if (path.isEmpty())
        waveform.clear();
    else
        waveform.setSource (path);

    waveform.markDirty();
}

void AudioBoxEditor::updateSpectrum()
{
    processing.showSpectrumOf (boxId);
}

//==============================================================================
void AudioBoxEditor::handleOpenBtn (bool folder)
{
    // Read before the players are stopped below, as the answer may change after that.
    playingAtOpen = processor.samplePlayer.isSlotPlaying (boxId);

    // Everything that sounds fades out: the chosen files replace slots.
    processor.samplePlayer.stopAllButPreview();

    // While the loop transport runs no chooser is shown and no open is marked as pending, although
    // the samples have been told to stop.
    if (processor.loopPlayer.getPublishedTransport().running)
        return;

    // The result arrives later, when another box may be shown. This number is how isOpenBoxShown
    // tells the two cases apart.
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

    // The box gets the stored form of the path, while resolvedPath stays absolute for reading the
    // file. boxObject must hold an object here, as its keys are set without a check.
    boxObject.getDynamicObject()->setProperty (audioBoxEditor::ids::filePath, storeTools.toStoredPath (resolvedPath));
    boxObject.getDynamicObject()->setProperty (audioBoxEditor::ids::color, result.color);
    boxObject.getDynamicObject()->setProperty (audioBoxEditor::ids::icon, result.icon);
    colorPicker.setSelectedId (result.color);
    iconPicker.setSelectedIcon (result.icon);
    colour = result.color;
    icon = result.icon;
    // The new file's time becomes the reference, so the watch does not take the switch to another
    // file for a change on disk.
    fileWatch.takeTimeOf (resolvedPath);
}

// The returned function only stores the result and raises openDone; the timer's next tick does the
// rest. It holds a safe pointer because the editor may be deleted while the dialog is open or the
// files are loading.
std::function<void (SampleFile)> AudioBoxEditor::makeOpenCompletion()
{
    return [self = juce::Component::SafePointer<AudioBoxEditor> (this)] (SampleFile result) {
        if (self == nullptr)
            return;

        // This open's: a choice that loaded nothing has none, whatever the last job skipped.
        self->skippedNames = self->sampleTools.takeSkippedNames();
        self->unreadableChoices = self->sampleTools.takeUnreadableChoices();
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

    // Cleared before any control is set: the handlers return early or skip their write while it is
    // false, so showing a box's values cannot write them back or change the box shown before.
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
    // Slots are numbered from 1 across all pages, 64 to a page: page 0, index 0 is slot 1, and
    // page 2, index 5 is 2 * 64 + 5 + 1 = 134.
    boxId = pageNo * 64 + boxIndex + 1;

    // Outside values show as the control's own; the box keeps them until a control writes.
    out = VarReader::readInt (box, ids::out, 0, 0, 15);
    // Filled again for each box, since the number of output channels may have changed since the
    // last one.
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
    // Only the template is written. The box keeps its keys as they were read until the filters are
    // applied.
    pending.writeTo (templateObject, BoxProcessing::KeyOrder::load);
}

void AudioBoxEditor::finishLoading (bool fileExists)
{
    // Needs pending to be filled by loadProcessing already, as this copy is what a revert goes
    // back to.
    applied = pending;
    processing.setApplyEnabled (false);

    processor.getSampleLoader().clearWrittenCacheFiles();
    updateSpectrum();

    fileWatch.start (resolvedPath);

    setControlsEnabled (fileExists);
    startTimer (timerMs);
}

void AudioBoxEditor::finishOpen (bool stopLoader)
{
    context.modalEvents.emit (ModalTypes::HideSpinner);

    if (stopLoader)
        processor.getSampleLoader().cancel();

    // Names left out at the choice are counted as a drop onto the grid counts them.
    if (const auto report = SkippedFilesReport::make (skippedNames, kind.loop, unreadableChoices))
        if (processor.alertCallback)
            processor.alertCallback (report->title, report->message);

    skippedNames.clear();
    unreadableChoices = {};

    // Files that could not be read are told as a drop onto the grid tells them.
    processor.reportLoadErrors();
}

SampleFile AudioBoxEditor::takeOpenResult()
{
    // Both flags fall together, so the timer handles each finished open once.
    openPending = false;
    openDone = false;
    auto result = std::move (openResult);
    openResult = SampleFile();
    return result;
}

bool AudioBoxEditor::isOpenBoxShown() const
{
    // The number alone is not enough: closeBox clears loaded but leaves boxId as it was, so a
    // closed box would still match.
    return loaded && boxId == openBoxId;
}

void AudioBoxEditor::completeOpenOfHiddenBox()
{
    // The loader has written the files into the boxes; the box shown now is
    // another one and keeps what it shows.
    juce::ignoreUnused (takeOpenResult());
    // This flag belonged to the hidden box and must not influence the one shown now.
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
    // Without a way to ask, nothing is cleared.
    if (! processor.confirmCallback)
        return;

    // The answer can come after the editor has been deleted, so it is tested again in the
    // callback.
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

    // An empty text means success; anything else is the message for the user.
    const auto failure = SampleMetadataWriter::writeSampleMetadata (resolvedPath, boxObject, kind.loop);

    if (failure.isNotEmpty() && processor.alertCallback)
        processor.alertCallback ("Save Metadata", failure);

    // Our own write is no change to reload.
    if (fileWatch.fileTime > 0)
        fileWatch.takeTimeOf (resolvedPath);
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

    // Closing applies open edits instead of dropping them, without a spinner. The test of loaded
    // keeps a second close from applying them again.
    if (loaded && dirty)
        applyFilters (false);

    // A conversion still under way, perhaps the one started just above, needs the timer to see its
    // end. pollReloadEnd then stops the timer, because loaded is false by that time.
    if (! reloading)
        stopTimer();

    loaded = false;
    // A conversion that is waiting is not disturbed, since its job has its own reference to the
    // box.
    boxObject = juce::var();
}

//==============================================================================
int AudioBoxEditor::readBoxKey() const
{
    const auto code = VarReader::readInt (boxObject, audioBoxEditor::ids::key, KeyCodes::noKey, 0, 1000);
    // A number within the range read above can still be no key code. It then shows as "-", and the
    // box keeps its value.
    return KeyCodes::isValidKeyCode (code) ? code : KeyCodes::noKey;
}

// Has to run after each change of resolvedPath, or the buttons would stand for the previous file.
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
    // Comes last so that the steps above share one repaint per tick.
    flushRepaint();
}

void AudioBoxEditor::pollFileWatch()
{
    // While a conversion or an open is under way the watch is not asked at all, so a second reload
    // cannot start on top of it.
    if (! loaded || reloading || openPending || resolvedPath.isEmpty())
        return;

    if (! fileWatch.tick (resolvedPath))
        return;

    // The file's audio has changed although the box's keys have not. The cached file is therefore
    // deleted and the conversion below is forced.
    processor.getSampleLoader().deleteBoxCacheFile (boxId);
    processor.showSpinner ("Reloading File", {});
    spinnerShown = true;
    // Tells pollReloadEnd to read the outline again too, which an ordinary conversion does not
    // need.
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
    // If the start was requested at view count 10, a silent slot is tolerated at 10 and 11 and
    // believed from 12 on, or sooner when the ticks run out. In every other case the count is
    // cleared, so a later stop shows at once.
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
    // Asked before the early return below, because the outline can become ready when no conversion
    // is running.
    if (waveform.pollReady())
        repaintPending = true;

    // An idle loader alone proves nothing, as the job may still be waiting to be handed over;
    // reloadStarted rules that out.
    if (! reloading || ! reloadStarted || processor.getSampleLoader().isBusy())
        return;

    if (spinnerShown)
        context.modalEvents.emit (ModalTypes::HideSpinner);

    spinnerShown = false;
    reloading = false;
    reloadStarted = false;
    dirty = false;
    // Read again before playing is resumed, which turns the stored fraction into a frame of the
    // new length.
    sampleLength = processor.samplePlayer.getBoxSampleLength (boxId);

    if (firstLoad)
    {
        // The load setBox started: the box says whether it has audio.
        firstLoad = false;

        // closeBox may have dropped the box while its first load was still running.
        if (boxObject.isObject())
        {
            auto* object = boxObject.getDynamicObject();
            const auto hadError = VarReader::readBool (boxObject, audioBoxEditor::ids::error, false);
            const auto hasSlot = context.hasSlot (boxId);

            // Whether a slot exists decides, and the key is touched only where the two disagree:
            // no slot and no error sets it, a slot with an error removes it.
            if (! hadError && ! hasSlot)
                object->setProperty (audioBoxEditor::ids::error, true);
            else if (hadError && hasSlot)
                object->removeProperty (audioBoxEditor::ids::error);
        }
    }

    if (reloadThumbnail)
    {
        reloadThumbnail = false;
        // The path is the same as before, so both the waveform and the cache are emptied before it
        // is set again; otherwise the old outline could come back.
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

    // The box was closed during the conversion and the timer was kept running only for this
    // moment.
    if (! loaded)
        stopTimer();

    afterConversionEnd();
    updateSpectrum();
    repaintPending = true;
}

void AudioBoxEditor::resumeAfterConversion()
{
    // A slot that is sounding already is left alone and not started a second time.
    if (processor.samplePlayer.isSlotPlaying (boxId))
        return;

    const auto start = juce::roundToInt (resumeRatio * sampleLength);
    juce::ignoreUnused (processor.samplePlayer.play (boxId, 127, start, 0, 0, false));
    // Set without waiting for the slot to report it. The grace period that expectStart opens keeps
    // pollPlayState from turning the button back in the meantime.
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

    // Dropped even when no box is loaded, so an old request does not cause a repaint after the
    // next box is shown.
    repaintPending = false;
}

//==============================================================================
void AudioBoxEditor::paintTimes (juce::Graphics& g, double lengthSeconds)
{
    const auto area = getWaveArea();
    const auto top = area.getY() + 119;

    waveform.paintTimes (g, { area.getX() + 4, top, 100, 20 }, { area.getX() + 4, top, getWidth() - 38, 20 },
                         toSeconds ((double) playPosition), lengthSeconds);
}

double AudioBoxEditor::toSeconds (double frames) const
{
    const auto rate = processor.samplePlayer.sampleRate;
    // Uses the player's rate: 88200 frames at 44100 Hz are 2 seconds. A rate of 0 gives 0 instead
    // of a division by zero.
    return rate > 0.0 ? frames / rate : 0.0;
}

void AudioBoxEditor::paintCard (juce::Graphics& g) const
{
    AudioBoxForm::paintCard (g, getWidth(), getHeight(), boxId);
}

void AudioBoxEditor::layOutSharedControls (juce::Component& convertButton)
{
    AudioBoxForm::layOutShared (*this, convertButton);
}
