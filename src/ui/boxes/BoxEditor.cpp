/*
 * Shows the editor that fits the selected box and swaps it when the box is created, cleared or
 * converted. A pad press from the launchpad bus is handled directly on the message thread or left
 * in handedOverPad until takeHandedOverPad collects it; either way it ends in selectBox, which
 * sets the pad and page and calls showBoxEditor. That closes the open editor, fetches the box
 * again and opens the editor for its type. currentType and openBoxId describe what is open,
 * boxIndex and currentPage what is selected, and the two can differ during a change. A conversion
 * to a loop may also wait on a timer for the sample loader before the editor returns.
 */
#include "ui/boxes/BoxEditor.h"

#include "engine/players/MidiMapping.h"
#include "engine/samples/SampleCache.h"
#include "engine/samples/SampleLoader.h"
#include "model/BoxAlgorithms.h"
#include "model/BoxFactory.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/LaunchpadEvent.h"
#include "model/ModalTypes.h"
#include "model/PosInfoEventBus.h"
#include "model/ProjectSettingsKeys.h"
#include "model/VarReader.h"
#include "processor/TsAudioProcessor.h"
#include "ui/NativeFileChooserFactory.h"
#include "zetgui/themes/Themes.h"

#include <algorithm>

namespace boxEditor
{
namespace
{
namespace ids = projectIdentifiers;

/** Settings key: the pad index (0-63) of the last selected box. */
const juce::Identifier lastBoxNo { "lastBoxNo" };

// Font height of the text drawn while no box is selected.
constexpr float captionHeight = 15.4f;
constexpr int padsPerPage = 64;
} // namespace
} // namespace boxEditor

BoxEditor::BoxEditor (TsAudioProcessor& processorToUse)
    : processor (processorToUse),
      context (processorToUse.getContext()),
      settings (processorToUse.getContext().settings),
      pageModel (processorToUse.getContext().pageModel),
      launchpadEvents (processorToUse.getContext().launchpadEvents),
      sampleTools (processorToUse, std::make_unique<NativeFileChooserFactory>())
{
    // An opaque component must cover its whole area itself; the fillAll in paint does that.
    setOpaque (true);
}

BoxEditor::~BoxEditor()
{
    // deactivate stops padPoll but not the panel's own reload timer, so that one is stopped here.
    stopTimer();
    deactivate();
}

//==============================================================================
template <typename Editor>
std::unique_ptr<Editor> BoxEditor::adopt (std::unique_ptr<Editor> editor, int stackingIndex)
{
    // Above the editors made so far that come earlier in the stacking order, below the later ones.
    const auto slots = editorSlots();
    // The index counts the built editors that belong underneath. With slots 0 and 6 built, an
    // editor for slot 5 gets index 1 and lands between them.
    const auto below = (int) std::count_if (slots.begin(), slots.begin() + stackingIndex,
                                            [] (const juce::Component* c) { return c != nullptr; });

    // Adding a child transfers no ownership; the returned unique_ptr still owns the editor. Bounds
    // are set here because resized reaches only editors already in their slots.
    addChildComponent (*editor, below);
    editor->setBounds (editorArea());

    // What an editor made with the panel heard when the main editor set its
    // look-and-feel: widgets take their theme's colours and fonts then.
    editor->sendLookAndFeelChange();
    return editor;
}

// The 0 passed to adopt is this editor's place in editorSlots, and the two must agree. Each
// callback names just the build step; addBox does the work common to all four.
std::unique_ptr<EmptyBoxEditor> BoxEditor::makeEmptyEditor()
{
    auto editor = adopt (std::make_unique<EmptyBoxEditor> (processor), 0);
    editor->onAddSample = [this] { addBox (&BoxEditor::createSampleBox); };
    editor->onAddLoop = [this] { addBox (&BoxEditor::createLoopBox); };
    editor->onAddBeat = [this] { addBox (&BoxEditor::createBeatBox); };
    editor->onAddNote = [this] { addBox (&BoxEditor::createNoteBox); };
    return editor;
}

std::unique_ptr<SampleBoxEditor> BoxEditor::makeSampleEditor()
{
    auto editor = adopt (std::make_unique<SampleBoxEditor> (processor), 5);
    // These callbacks close the editor they are called from. closeCurrentEditor hides that editor
    // and does not destroy it, so the call can return into it.
    editor->onClearBox = [this] { onClearBox(); };
    editor->onConvertToLoop = [this] { onConvertToLoop(); };
    return editor;
}

std::unique_ptr<LoopBoxEditor> BoxEditor::makeLoopEditor()
{
    auto editor = adopt (std::make_unique<LoopBoxEditor> (processor), 6);
    editor->onClearBox = [this] { onClearBox(); };
    editor->onConvertToSample = [this] { onConvertToSample(); };
    return editor;
}

// The order here is the stacking order, bottom first, and supplies the indexes given to adopt.
// getIfBuilt leaves an editor that was never needed as nullptr instead of making it.
std::array<juce::Component*, BoxEditor::numEditors> BoxEditor::editorSlots() const noexcept
{
    return { emptyEditor.getIfBuilt(), stopEditor.getIfBuilt(), tempoEditor.getIfBuilt(), noteEditor.getIfBuilt(),
             beatEditor.getIfBuilt(), sampleEditor.getIfBuilt(), loopEditor.getIfBuilt() };
}

// Lets resizing and hiding reach the existing editors without building the others.
std::vector<juce::Component*> BoxEditor::getBuiltEditors() const
{
    std::vector<juce::Component*> built;

    for (auto* editor : editorSlots())
        if (editor != nullptr)
            built.push_back (editor);

    return built;
}

// The build step works on currentBox; showBoxEditor then reads the type again, so the empty editor
// gives way to the one for the new box. If nothing was created, the box is shown with the type it
// still has.
void BoxEditor::addBox (void (BoxEditor::*build)())
{
    if (! currentBox.isObject())
        return;

    (this->*build)();
    pageModel.loadPage (currentPage);
    showBoxEditor();
}

//==============================================================================
void BoxEditor::subscribeEvents()
{
    // launchpadListenerId is -1 while unsubscribed, so a repeated call returns before it adds a
    // second subscription.
    JUCE_ASSERT_MESSAGE_THREAD

    if (launchpadListenerId != -1)
        return;

    // The bus calls on the emitting thread, the audio thread included.
    launchpadListenerId = launchpadEvents.subscribe ([this] (LaunchpadEvent& event) { handleLaunchpadInEvents (event); });
    padPoll.startTimer (padPollMs);
}

void BoxEditor::deactivate()
{
    JUCE_ASSERT_MESSAGE_THREAD

    // Once unsubscribe returns no emission on another thread reaches this
    // panel, so the slot cleared after it stays empty.
    if (launchpadListenerId != -1)
    {
        launchpadEvents.unsubscribe (launchpadListenerId);
        launchpadListenerId = -1;
    }

    padPoll.stopTimer();
    // Drops a press that is still waiting, so it cannot open a box after a later subscribeEvents.
    handedOverPad.store (-1);

    // Comes before currentBox is cleared, because closing a beat box copies currentBox into the
    // settings as the template for new ones.
    closeCurrentEditor();

    for (auto* editor : getBuiltEditors())
        editor->setVisible (false);

    // With active false, paintOverChildren draws its caption again.
    active = false;
    currentBox = juce::var();
    repaint();
}

// Selecting a box touches components and settings, so it happens on the message thread alone. A
// press on another thread does no more than store its index, and whether a box is being edited is
// checked when the press is collected.
void BoxEditor::handleLaunchpadInEvents (const LaunchpadEvent& event)
{
    if (event.type != LaunchpadEvent::padPressed || ! juce::isPositiveAndBelow (event.index, boxEditor::padsPerPage))
        return;

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        // A press handed over earlier comes first.
        takeHandedOverPad();

        if (boxEdited())
            selectBox (event.index);

        return;
    }

    // Presses between two polls select the last of them: only that one would stay open.
    handedOverPad.store (event.index);
}

void BoxEditor::takeHandedOverPad()
{
    // Reading and emptying are one atomic step. With a separate load and store, a press arriving
    // between them would be wiped out; this way it waits for the next call.
    const auto pad = handedOverPad.exchange (-1);

    // A press collected while no box is being edited is discarded, not kept for later.
    if (pad >= 0 && boxEdited())
        selectBox (pad);
}

bool BoxEditor::boxEdited() const
{
    return VarReader::readBool (settings, boxEditor::ids::boxEdited, false);
}

void BoxEditor::selectBox (int pad)
{
    JUCE_ASSERT_MESSAGE_THREAD

    boxIndex = pad;
    // The event carries only the pad, so the page comes from the settings as they stand now.
    pageIndex = ProjectSettingsKeys::readPageNo (settings);
    // A copied juce::var shares its array or object, so currentPage refers to the project's own
    // page, not a snapshot.
    currentPage = context.projectData[boxEditor::ids::pages][pageIndex];
    // The null undo manager keeps the selection out of the undo history.
    settings.setProperty (boxEditor::lastBoxNo, boxIndex, nullptr);
    showBoxEditor();
}

//==============================================================================
int BoxEditor::readBoxType() const
{
    // A box without "type" is empty.
    return VarReader::readInt (currentBox, boxEditor::ids::type, emptyType);
}

// Closing comes first, while currentType, openBoxId and currentBox still describe the old box.
// boxIndex may already be the new pad by then, which is why the closing code stops the sample slot
// by openBoxId.
void BoxEditor::showBoxEditor()
{
    JUCE_ASSERT_MESSAGE_THREAD

    closeCurrentEditor();
    active = true;

    currentBox = context.getBoxData (selectedBoxId());
    const auto type = readBoxType();
    const auto page = ProjectSettingsKeys::readPageNo (settings);
    // Stays null for an empty box and for types without an editor, which then skip the extra
    // repaint.
    juce::Component* shown = nullptr;

    switch (type)
    {
        case emptyType:
        {
            auto& editor = getEmptyEditor();
            editor.boxIndex = boxIndex;
            editor.page = page;
            // Box ids count from 1 across the pages: pad 5 on page 2 has id 5 + 2 * 64 + 1 = 134.
            editor.boxId = boxIndex + page * boxEditor::padsPerPage + 1;
            editor.setVisible (true);
            break;
        }

        case noteType:
        {
            // The next new note box starts from the one opened last.
            juce::ignoreUnused (BoxFactory::copyOpenedBoxIntoTemplate (currentBox, settings[boxEditor::ids::lastNote]));
            auto& editor = getNoteEditor();
            editor.setVisible (true);
            editor.loadBox (currentBox, page, currentPage);
            shown = &editor;
            break;
        }

        case beatType:
            openBeatBox (page);
            shown = &getBeatEditor();
            break;

        case stopType:
        {
            auto& editor = getStopEditor();
            editor.setVisible (true);
            editor.loadBox (page, boxIndex, currentPage);
            shown = &editor;
            break;
        }

        case sampleType:
        {
            auto& editor = getSampleEditor();
            editor.setVisible (true);
            editor.setBox (currentBox, boxIndex);
            shown = &editor;
            break;
        }

        case loopType:
        {
            auto& editor = getLoopEditor();
            editor.setVisible (true);
            editor.setBox (currentBox, boxIndex);
            shown = &editor;
            break;
        }

        case tempoType:
        {
            auto& editor = getTempoEditor();
            editor.setVisible (true);
            editor.loadBox (currentBox, page, currentPage);
            shown = &editor;
            break;
        }

        default:
            // Program boxes have no editor.
            break;
    }

    if (shown != nullptr)
        shown->repaint();

    // Recorded even for a type without an editor; closing such a box takes the default branch. The
    // next closeCurrentEditor goes by these two values, so they are set once the new box is open.
    currentType = type;
    openBoxId = selectedBoxId();
    repaint();
}

void BoxEditor::closeCurrentEditor()
{
    // Closing twice does no harm, since noEditor returns at once. Callers can therefore close
    // early and still use showBoxEditor, which closes again.
    JUCE_ASSERT_MESSAGE_THREAD

    switch (currentType)
    {
        case noEditor:
            return;

        case emptyType:
            getEmptyEditor().setVisible (false);
            break;

        case stopType:
            getStopEditor().close();
            break;

        case noteType:
            getNoteEditor().closeBox();
            break;

        case tempoType:
            getTempoEditor().closeBox();
            break;

        case beatType:
            closeBeatBox();
            break;

        case sampleType:
        {
            auto& editor = getSampleEditor();
            editor.closeBox();
            editor.setVisible (false);
            // Stops the slot of the box that was open; selectedBoxId() could already name the
            // newly pressed pad.
            processor.samplePlayer.stopSlot (openBoxId);
            deleteUnusedCacheFiles();
            break;
        }

        case loopType:
            // A loop in a running transport keeps playing until its group stops (the editor decides).
            getLoopEditor().closeBox();
            getLoopEditor().setVisible (false);
            deleteUnusedCacheFiles();
            break;

        default:
            break;
    }

    currentType = noEditor;
}

void BoxEditor::openBeatBox (int page)
{
    auto& beat = getBeatEditor();
    auto& preview = processor.beatPreview;

    beat.box = currentBox;
    // The var shares its object with the settings, so the name stored below goes straight into the
    // template kept there.
    beat.lastBeat = settings[boxEditor::ids::lastBeat];
    beat.page = page;
    beat.pageVar = currentPage;

    // A group outside 0-8 is clamped into 1-8; 0 keeps its own note list.
    const auto group = VarReader::readInt (currentBox, boxEditor::ids::group, 1);
    beat.group = group == 0 ? 0 : juce::jlimit (1, MidiMapping::numGroups, group);
    beat.boxColour = VarReader::readInt (currentBox, boxEditor::ids::color, 0);

    if (auto* templateObject = beat.lastBeat.getDynamicObject())
        templateObject->setProperty (boxEditor::ids::name, currentBox[boxEditor::ids::name]);

    beat.fillGroupCombo();
    beat.colourPicker.setSelectedId (beat.boxColour, false);
    beat.nameField.setText (currentBox[boxEditor::ids::name].toString(), false);
    // A box without the loop property counts as looping.
    beat.loopCheckbox.on = currentBox.hasProperty (boxEditor::ids::loop) ? (bool) currentBox[boxEditor::ids::loop] : true;
    beat.setVisible (true);
    beat.startTimer (BeatBoxEditor::timerMs);
    beat.loadBeat();
    beat.fillGroupCombo();

    // The preview gets group 1 for a beat in group 0, while the editor itself keeps 0.
    preview.beatGroup = juce::jmax (1, beat.group);
    preview.load (currentBox[boxEditor::ids::data]);
    preview.updateTiming();

    // Both handlers hold a reference to the editor and are dropped by closeBeatBox. An id of -1
    // means not subscribed, so the test prevents a double subscription.
    if (beat.positionListenerId == -1)
        beat.positionListenerId = PosInfoEventBus::subscribe ([&beat] (PosInfo& info) { beat.handlePosition (info); });
    if (beat.modalListenerId == -1)
        beat.modalListenerId = context.modalEvents.subscribe ([&beat] (ModalTypes type, juce::var payload) {
            beat.handleModalEvent (type, payload);
        });
}

void BoxEditor::closeBeatBox()
{
    auto& beat = getBeatEditor();
    beat.loadPending = false;
    // Listeners go before the state below is reset, so later position and modal events do not
    // reach a half-closed editor.
    beat.unsubscribeListeners();

    // The next new beat box starts from the one closed last.
    if (currentBox.isObject())
        settings.setProperty (boxEditor::ids::lastBeat, BoxFactory::copyBeatBoxAsTemplate (currentBox), nullptr);

    beat.loaded = false;
    if (processor.beatPreview.isPlaying)
        beat.stopPreview();
    beat.stopTimer();
    beat.playPosition = 0.0f;
    // Lets go of the shared box object, so the hidden editor no longer refers to it.
    beat.box = juce::var();
    beat.setVisible (false);
}

//==============================================================================
void BoxEditor::createSampleBox()
{
    if (currentBox.isObject())
        juce::ignoreUnused (BoxFactory::createSampleBox (currentBox, settings[boxEditor::ids::lastSample], selectedBoxId()));
}

void BoxEditor::createLoopBox()
{
    if (currentBox.isObject())
        juce::ignoreUnused (BoxFactory::createLoopBox (currentBox, settings[boxEditor::ids::lastLoop], selectedBoxId()));
}

void BoxEditor::createNoteBox()
{
    if (currentBox.isObject())
        juce::ignoreUnused (BoxFactory::createNoteBox (currentBox, settings[boxEditor::ids::lastNote], selectedBoxId()));
}

void BoxEditor::createBeatBox()
{
    if (currentBox.isObject())
        juce::ignoreUnused (BoxFactory::createBeatBox (currentBox, settings[boxEditor::ids::lastBeat], selectedBoxId()));
}

void BoxEditor::stopBoxPlayback()
{
    if (! currentBox.isObject())
        return;

    // Slot ids start at 1; a box without an id reads as 0 and has no slot to stop.
    const auto id = VarReader::readInt (currentBox, boxEditor::ids::id, 0);

    if (id < 1)
        return;

    processor.samplePlayer.stopSlot (id);

    // Without a group this reads 0, which skips the loop player; groups 1 to 8 are passed on.
    const auto group = VarReader::readInt (currentBox, boxEditor::ids::group, 0);

    // A full request queue drops the reset; the slot is silent already.
    if (group >= 1 && group <= 8)
        juce::ignoreUnused (
            processor.loopPlayer.postGroupStop (LoopPlayerProcessor::GroupStopKind::resetIfPlayingBox, group, id));
}

void BoxEditor::removeBoxSlotAndClose()
{
    if (currentType == noEditor)
        return;

    if (currentType == sampleType || currentType == loopType)
    {
        // The lock covers just the removal. closeCurrentEditor runs after it is released, because
        // closing deletes cache files and that should not hold up other users of slotLock.
        const juce::ScopedLock lock (context.slotLock);
        context.removeSlot (openBoxId);
    }

    closeCurrentEditor();
}

//==============================================================================
void BoxEditor::emitRefresh()
{
    // This panel receives the event too and ignores it, as handleLaunchpadInEvents acts on
    // padPressed alone.
    launchpadEvents.emit ({ LaunchpadEvent::refreshAfterHistory, 0, 0, 0 });
}

void BoxEditor::onClearBox()
{
    if (! active || currentType == emptyType || ! currentBox.isObject())
        return;

    // Stopping and closing need the box's id, group and contents, so both come before the clear
    // below. For a beat box, closing also saves those contents as the template.
    stopBoxPlayback();
    removeBoxSlotAndClose();

    if (auto* object = currentBox.getDynamicObject())
    {
        // The object is emptied in place because the project refers to the same one; assigning a
        // new object to currentBox would leave the project's box untouched.
        object->clear();
        object->setProperty (boxEditor::ids::type, emptyType);
    }

    pageModel.loadPage (currentPage);
    emitRefresh();
    showBoxEditor();
}

// Returns nullopt when the box already has a usable id, otherwise the value it had before one was
// given. That value is void if there was no id property, so conversionFailed can tell "absent"
// from "0".
std::optional<juce::var> BoxEditor::ensureBoxId()
{
    if (VarReader::readInt (currentBox, boxEditor::ids::id, 0) >= 1)
        return std::nullopt;

    // Needs currentBox to be an object, which convertSelectedBox checks before calling.
    auto* object = currentBox.getDynamicObject();
    auto previous = object->getProperty (boxEditor::ids::id);
    object->setProperty (boxEditor::ids::id, selectedBoxId());
    return previous;
}

void BoxEditor::conversionFailed (const std::optional<juce::var>& previousId, const juce::String& refusal)
{
    // The box stays exactly as it was, without the id given for the attempt.
    if (previousId.has_value())
    {
        // A void previous value means the property did not exist, so it is removed; setting it to
        // void would leave an extra key in the box.
        if (previousId->isVoid())
            currentBox.getDynamicObject()->removeProperty (boxEditor::ids::id);
        else
            currentBox.getDynamicObject()->setProperty (boxEditor::ids::id, *previousId);
    }

    // convertSelectedBox closed the editor before the attempt, so it is opened again here, ahead
    // of the alert.
    pageModel.loadPage (currentPage);
    showBoxEditor();

    if (processor.alertCallback == nullptr)
        return;

    // A load error ends its own sentence; the alert ends it after the reason.
    const auto reason = refusal.trimEnd().trimCharactersAtEnd (".");
    // A refusal of "No sample. " is trimmed to "No sample", and the alert ends "converted: No
    // sample. It is unchanged." An empty refusal gets the sentence without a reason.
    processor.alertCallback ("Conversion Failed", reason.isEmpty() ? juce::String ("The box could not be converted. It is unchanged.")
                                                                   : "The box could not be converted: " + reason + ". It is unchanged.");
}

// An empty result covers both a missing box and a refused conversion. In the second case
// conversionFailed has already restored the box and reported it, so callers simply return.
std::optional<int> BoxEditor::convertSelectedBox (int newType)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (! currentBox.isObject())
        return std::nullopt;

    // Playback and editor are ended while the box still has its old type, since both go by the old
    // data.
    stopBoxPlayback();
    closeCurrentEditor();
    // convertBoxType is given an id, not the box, so the box needs a valid one before the call.
    const auto previousId = ensureBoxId();
    juce::String refusal;
    const auto result = sampleTools.convertBoxType (selectedBoxId(), newType, refusal);

    if (result == SampleTools::notConverted)
    {
        conversionFailed (previousId, refusal);
        return std::nullopt;
    }

    return result;
}

void BoxEditor::onConvertToLoop()
{
    const auto result = convertSelectedBox (loopType);

    if (! result.has_value())
        return;

    // Two things call for loading the box again: a conversion that reports an adjustment, and a
    // tempo change made below.
    auto reload = *result == SampleTools::convertedAdjusted;

    if (VarReader::readBool (settings, boxEditor::ids::autoConvertTempo, true))
    {
        const auto bpm = ProjectSettingsKeys::readWholeBpm (settings);

        // A project without a usable tempo keeps the loop's own.
        if (bpm > 0 && BoxAlgorithms::autoConvertTempo (currentBox, bpm))
            reload = true;
    }

    // With nothing to load, the editor comes back at once and no spinner is shown.
    if (! reload)
    {
        emitRefresh();
        context.modalEvents.emit (ModalTypes::BoxContentsChanged);
        refreshAfterChange();
        return;
    }

    // refreshAfterChange hides this spinner once the loader is idle.
    processor.showSpinner ("Converting...", "");
    // A busy loader starts nothing; the timer still waits for it to be idle.
    juce::ignoreUnused (processor.getSampleLoader().startLoadBox (currentBox, false));
    startTimer (reloadPollMs);
}

void BoxEditor::onConvertToSample()
{
    const auto result = convertSelectedBox (sampleType);

    if (! result.has_value())
        return;

    if (*result == SampleTools::converted)
        emitRefresh();

    // Unlike onConvertToLoop, nothing waits for the loader here; the editor is shown right after
    // the conversion.
    pageModel.loadPage (currentPage);
    showBoxEditor();
}

// Keeps firing while the loader is busy; the first idle tick calls refreshAfterChange, which stops
// the timer.
void BoxEditor::timerCallback()
{
    if (! processor.getSampleLoader().isBusy())
        refreshAfterChange();
}

// Ends a change, either directly or from the timer. showBoxEditor fetches the box selected now, so
// if another pad was chosen during the wait, that pad's box is the one shown.
void BoxEditor::refreshAfterChange()
{
    JUCE_ASSERT_MESSAGE_THREAD

    stopTimer();
    context.modalEvents.emit (ModalTypes::HideSpinner);
    emitRefresh();
    pageModel.loadPage (currentPage);
    context.modalEvents.emit (ModalTypes::BoxContentsChanged);

    // Closed while the loader worked: the panel stays empty.
    if (currentBox.isObject())
        showBoxEditor();
}

void BoxEditor::deleteUnusedCacheFiles()
{
    const auto folderPath = context.appSettings.cacheFolder;

    // An empty or relative path names no definite folder, so nothing is deleted.
    if (folderPath.isEmpty() || ! juce::File::isAbsolutePath (folderPath))
        return;

    const juce::File folder (folderPath);
    juce::Array<juce::File> inUse;

    {
        // The lock is held only while the paths are copied; the slower file checks and deletions
        // run without it.
        const juce::ScopedLock lock (context.slotLock);

        for (const auto& sample : context.loadedSamples)
            if (sample.cacheFile.isNotEmpty() && juce::File::isAbsolutePath (sample.cacheFile))
                inUse.add (juce::File (sample.cacheFile));
    }

    // Goes through the files the loader reports as written, not the folder's contents, so other
    // files there are never considered.
    for (const auto& path : processor.getSampleLoader().getWrittenCacheFiles())
    {
        if (! juce::File::isAbsolutePath (path))
            continue;

        const juce::File file (path);

        // Only our own cache files, and none that a loaded sample still reads.
        if (file.getParentDirectory() != folder || ! SampleCache::isCacheFileName (file.getFileName())
            || inUse.contains (file) || ! file.existsAsFile())
            continue;

        // A file that cannot be deleted is left in place, and a later close tries it again if the
        // loader still lists it.
        juce::ignoreUnused (file.deleteFile());
    }
}

//==============================================================================
juce::Rectangle<int> BoxEditor::editorArea() const
{
    // Leaves 10 pixels above and 40 below: a panel 800 by 600 gives editors 800 by 550.
    return { 0, 10, getWidth(), getHeight() - 50 };
}

void BoxEditor::resized()
{
    // Editors built later need no entry here, since adopt gives them the current area.
    for (auto* editor : getBuiltEditors())
        editor->setBounds (editorArea());
}

void BoxEditor::paint (juce::Graphics& g)
{
    const auto& theme = *zet::Themes::getInstance().theme;
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.fillAll (theme.backgroundColor);
    g.setColour (theme.cardColor);
    // The half-pixel offset centres the one-pixel outline drawn below on whole pixels, which keeps
    // its straight edges sharp. At a height of 600 the card runs from 40.5 to 546.5.
    g.fillRoundedRectangle (0.5f, 40.5f, w - 1.0f, h - 94.0f, 6.0f);
    g.setColour (theme.cardBorderColor);
    g.drawRoundedRectangle (0.5f, 40.5f, w - 1.5f, h - 94.5f, 6.0f, 1.0f);
}

// Drawn over the children, so the caption is not hidden by any of them; once a box is open nothing
// is drawn here.
void BoxEditor::paintOverChildren (juce::Graphics& g)
{
    if (active)
        return;

    const auto& theme = *zet::Themes::getInstance().theme;
    g.setColour (theme.textColor);
    g.setFont (theme.fontRegular.withHeight (boxEditor::captionHeight));
    g.drawText ("NOTHING SELECTED", juce::Rectangle<int> (0, 300, getWidth(), 30), juce::Justification::centred, true);
}
