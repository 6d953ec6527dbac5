/*
 * Offers the edit, convert, history and metadata actions for the boxes selected on the current
 * page, through buttons and keyboard shortcuts. Clipboard edits and deselection leave as grid
 * commands to the processor, conversions go to sampleTools, and undo, redo and metadata saving are
 * run here. A selection change is brought to the message thread, where a short delay leads to
 * updateButtons, which works out the buttons' states from the selected boxes. Saving metadata
 * copies the boxes on the message thread, writes the files on a worker thread and ends in
 * finishMetadataRun on the message thread.
 */
#include "ui/boxes/PageEditor.h"

#include "engine/samples/SampleLoader.h"
#include "engine/samples/SampleMetadataWriter.h"
#include "model/BoxAddress.h"
#include "model/BoxType.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/LaunchpadEvent.h"
#include "model/ModalTypes.h"
#include "model/PlayerEvent.h"
#include "model/PlayerEventBus.h"
#include "model/ProjectSettingsKeys.h"
#include "model/ThreadChecks.h"
#include "model/VarReader.h"
#include "processor/TsAudioProcessor.h"
#include "ui/MessageThreadCall.h"
#include "ui/NativeFileChooserFactory.h"
#include "zetgui/themes/Themes.h"

#include <limits>

namespace pageEditor
{
namespace
{
namespace ids = projectIdentifiers;

constexpr int margin = 15;
constexpr int titleOffset = 5;
constexpr int titleHeight = 20;
constexpr float titleFontHeight = 14.0f;
constexpr float titleOpacity = 0.75f;
constexpr float tipFontHeight = 13.0f;
// The tip's alpha; the 0.6 opacity drawn over it as well gave 2.1:1 on the
// light panel, below what a person reads comfortably.
constexpr juce::uint8 tipAlpha = 0xbf;
constexpr int refreshDelayMs = 1;
constexpr auto tipText = "Tip: Right-click and drag to select multiple boxes.";

int readType (const juce::var& box) noexcept
{
    // The range is the whole of int, so an unknown type keeps its number; a box without a type
    // reads as 0, which updateButtons treats as empty unless its error flag is set.
    return VarReader::readInt (box, ids::type, 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

bool readError (const juce::var& box) noexcept
{
    return VarReader::readBool (box, ids::error, false);
}

bool isSampleOrLoop (int type) noexcept
{
    return type == static_cast<int> (BoxType::sample) || type == static_cast<int> (BoxType::loop);
}
} // namespace
} // namespace pageEditor

PageEditor::PageEditor (TsAudioProcessor& owner)
    : processor (owner),
      sampleTools (owner, std::make_unique<NativeFileChooserFactory>()),
      context (owner.getContext()),
      settings (owner.getContext().settings),
      launchpadEvents (owner.getContext().launchpadEvents),
      boxTools (owner.getContext())
{
    // JUCE paints children in the order they were added, so the panels come first and the buttons
    // lie on top of them.
    for (auto* panel : { &editPanel, &convertPanel, &actionsPanel, &filePanel })
        addAndMakeVisible (panel);

    addButton (editBtn, "Edit", editIcon);
    addButton (copyBtn, "Copy", copyIcon);
    addButton (pasteBtn, "Paste", pasteIcon);
    addButton (cutBtn, "Cut", cutIcon);
    addButton (delBtn, "Delete", deleteIcon);
    addButton (sampleBtn, "Sample", sampleIcon);
    addButton (loopBtn, "Loop", loopIcon);
    addButton (tempoBtn, "Tempo", tempoIcon);
    addButton (deselectBtn, "Deselect", deselectIcon);
    addButton (undoBtn, "Undo", undoIcon);
    addButton (redoBtn, "Redo", redoIcon);
    addButton (saveMetaBtn, "Save Meta", saveMetaIcon);

    initCopyBtn();
    initPasteBtn();
    initCutBtn();
    initDelBtn();
    initConvertToSampleBtn();
    initConvertToLoopBtn();
    initConvertTempoBtn();
    initdeselectBtn();
    initUndoBtn();
    initRedoBtn();
    initSaveMetaBtn();

    // These depend on what is selected, so they stay disabled until updateButtons has looked at a
    // selection.
    for (auto* button : { &sampleBtn, &loopBtn, &tempoBtn, &editBtn, &saveMetaBtn })
        button->setDisabled (true);

    // An id of -1 stands for no subscription, here and in the destructor.
    if (modalListenerId == -1)
        subscribeEvents();
}

PageEditor::~PageEditor()
{
    // The subscription goes first, so that no new selection change can schedule a refresh while
    // the rest is being taken down.
    if (modalListenerId != -1)
        context.modalEvents.unsubscribe (modalListenerId);

    stopTimer();
    // The scheduled refresh holds a bare pointer to this editor, so it must not outlive it.
    buttonRefresh.cancel();

    // The worker looks at this flag between files, so the join below waits at most for the file
    // being written.
    if (metadataRun != nullptr)
        metadataRun->stop = true;

    // The worker reads the run through a raw pointer, so it has to end before metadataRun is
    // destroyed; destroying a thread that is still joinable would also terminate the program.
    if (metadataWorker.joinable())
        metadataWorker.join();

    // The run's end will not come to hide it.
    if (metadataRun != nullptr)
        processor.hideSpinner();
}

//==============================================================================
void PageEditor::addButton (zet::Button& button, const juce::String& text, int icon)
{
    button.setText (text);
    button.icon = icon;
    button.showIcon = true;
    button.updateIcon();
    addAndMakeVisible (button);
}

// Called from activate and not from the constructor, unlike the other button set-ups, so Edit has
// no action until the first activation.
void PageEditor::initArrangeBoxes()
{
    editBtn.onClick = [this] {
        // Loops that run are told to stop before the dialog is asked for, and this happens even
        // when no dialog callback is set.
        if (processor.loopPlayer.getPublishedTransport().running)
            PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);

        if (processor.showEditBoxDialog)
            processor.showEditBoxDialog();
    };
}

void PageEditor::initCopyBtn()
{
    copyBtn.onClick = [this] { processor.sendGridCommand (copyCommand); };
}

void PageEditor::initPasteBtn()
{
    pasteBtn.onClick = [this] { processor.sendGridCommand (pasteCommand); };

    // The button ignores the pointer while disabled; the tests here say so too.
    pasteBtn.onMouseEnter = [this] {
        if (! pasteBtn.isDisabled())
            processor.sendGridCommand (markPasteCommand);
    };
    pasteBtn.onMouseExit = [this] {
        if (! pasteBtn.isDisabled())
            processor.sendGridCommand (clearPasteMarksCommand);
    };
}

void PageEditor::initCutBtn()
{
    cutBtn.onClick = [this] { processor.sendGridCommand (cutCommand); };
}

void PageEditor::initDelBtn()
{
    delBtn.onClick = [this] { processor.sendGridCommand (deleteCommand); };
}

void PageEditor::initConvertToSampleBtn()
{
    sampleBtn.onClick = [this] { sampleTools.convertSelectionToSamples(); };
}

void PageEditor::initConvertToLoopBtn()
{
    loopBtn.onClick = [this] {
        // The conversion's own reload may still run when it reports back.
        sampleTools.convertSelectionToLoops ([safe = self] {
            // The timer polls until neither the reload nor the loader is busy, and announceLoaded
            // then stops it. The pointer is null once the editor is gone, so a late report does
            // nothing.
            if (auto* editor = dynamic_cast<PageEditor*> (safe.getComponent()))
                editor->startTimer (loaderPollMs);
        });
    };
}

void PageEditor::initConvertTempoBtn()
{
    tempoBtn.onClick = [this] {
        // The selection is tested again at the click, because the button's state follows a
        // selection change only after a delay.
        if (hasValidSelection() && processor.showChangeTempoDialog)
            processor.showChangeTempoDialog();
    };
}

void PageEditor::initdeselectBtn()
{
    deselectBtn.onClick = [this] { processor.sendGridCommand (deselectCommand); };
}

void PageEditor::initUndoBtn()
{
    undoBtn.onClick = [this] { restoreHistory (true); };
}

void PageEditor::initRedoBtn()
{
    redoBtn.onClick = [this] { restoreHistory (false); };
}

void PageEditor::initSaveMetaBtn()
{
    saveMetaBtn.setTooltip ("Save metadata to all selected audio files");
    saveMetaBtn.onClick = [this] { saveMetadata(); };
}

void PageEditor::subscribeEvents()
{
    // Called on the emitting thread: only the message thread touches the editor.
    modalListenerId = context.modalEvents.subscribe ([safe = self] (ModalTypes type, const juce::var&) {
        // Other modal events pass through the same bus and are dropped on the emitting thread,
        // before anything is queued.
        if (type != ModalTypes::SelectionChanged)
            return;

        MessageThreadCall::run (safe, [safe] {
            if (auto* editor = dynamic_cast<PageEditor*> (safe.getComponent()))
                editor->buttonRefresh.start (pageEditor::refreshDelayMs, [editor] { editor->updateButtons(); });
        });
    });
}

//==============================================================================
void PageEditor::activate()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    active = false;
    // Both clipboards and the undo history are emptied, so nothing copied or undoable carries over
    // from before the activation.
    context.clipboardBoxes.clear();
    context.timelineClipboard.clear();
    context.history.clearHistory();
    pageNo = VarReader::readInt (settings, pageEditor::ids::pageNo, 0, 0, 7);

    for (auto* button : { &copyBtn, &pasteBtn, &cutBtn, &delBtn, &deselectBtn, &undoBtn, &redoBtn })
        button->setVisible (true);

    for (auto* button : { &deselectBtn, &copyBtn, &cutBtn, &pasteBtn, &delBtn })
        button->setDisabled (! context.selectionActive);

    updateButtons();
    repaint();
    initArrangeBoxes();
    updateButtons();
    active = true;
}

void PageEditor::deactivate()
{
    KORVANI_ASSERT_MESSAGE_THREAD
    active = false;
}

bool PageEditor::hasValidSelection() const noexcept
{
    return context.hasUsableSelection();
}

// Visits the selected boxes column by column and ends the whole walk as soon as visit returns
// false. Without a usable selection visit is not called at all.
void PageEditor::forEachSelectedBox (const std::function<bool (const juce::var&)>& visit)
{
    if (! hasValidSelection())
        return;

    // Box ids start at 1 and run row by row through a page: on page 0, row 0 and column 2 give 1 +
    // 0 + 2 = 3.
    const auto firstBox = ProjectSettingsKeys::readPageNo (settings) * BoxAddress::boxesPerPage + 1;
    // The selection's edges are inclusive, and a selection reaching past the grid is cut to the
    // last column and row.
    const auto lastColumn = juce::jmin (context.selectionRight, BoxAddress::numColumns - 1);
    const auto lastRow = juce::jmin (context.selectionBottom, BoxAddress::numRows - 1);

    for (int column = context.selectionLeft; column <= lastColumn; ++column)
        for (int row = context.selectionTop; row <= lastRow; ++row)
            if (! visit (context.getBoxData (firstBox + row * BoxAddress::numColumns + column)))
                return;
}

// Gives an empty string both for a box without a file and for a file the metadata writer does not
// take, so the callers need a single test. The stored path is made absolute before it is checked.
juce::String PageEditor::taggablePath (const juce::var& box) const
{
    const auto stored = VarReader::readText (box, pageEditor::ids::filePath, {});

    if (stored.isEmpty())
        return {};

    const auto path = boxTools.toAbsolutePath (stored);
    return SampleMetadataWriter::isTaggableAudioFile (path) ? path : juce::String();
}

void PageEditor::updateButtons()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    bool anyUsable = false, anyOccupied = false, anyTaggable = false;

    forEachSelectedBox ([&] (const juce::var& box) {
        const auto type = pageEditor::readType (box);
        const auto error = pageEditor::readError (box);
        // A box with an error is occupied but not usable: it can be deleted, but it does not
        // enable Copy or Cut. That holds for type 0 with the error flag as well.
        const auto usable = type != 0 && ! error;

        anyUsable = anyUsable || usable;
        anyOccupied = anyOccupied || type != 0 || error;

        // Resolving a path costs more than the other tests, so it is skipped once one taggable
        // file is known.
        if (usable && ! anyTaggable)
            anyTaggable = taggablePath (box).isNotEmpty();

        // Once all three facts are true further boxes cannot change them, so the walk ends early.
        return ! (anyUsable && anyOccupied && anyTaggable);
    });

    const auto valid = hasValidSelection();
    const auto hasSample = valid && context.selectionHasType (static_cast<int> (BoxType::sample));
    const auto hasLoop = valid && context.selectionHasType (static_cast<int> (BoxType::loop));

    copyBtn.setDisabled (! anyUsable);
    cutBtn.setDisabled (! anyUsable);
    delBtn.setDisabled (! anyOccupied);
    deselectBtn.setDisabled (! context.selectionActive);
    // Paste asks for an active selection and a filled clipboard; what the selected boxes hold does
    // not matter.
    pasteBtn.setDisabled (! (context.selectionActive && ! context.clipboardBoxes.empty()));
    undoBtn.setDisabled (! context.history.canUndo());
    redoBtn.setDisabled (! context.history.canRedo());
    // Each conversion needs its opposite: Sample turns loops into samples and so asks for a
    // selected loop, while Loop asks for a selected sample.
    sampleBtn.setDisabled (! hasLoop);
    loopBtn.setDisabled (! hasSample);
    tempoBtn.setDisabled (! hasLoop);
    saveMetaBtn.setDisabled (! anyTaggable);
    editBtn.setDisabled (! (hasSample || hasLoop));
}

//==============================================================================
void PageEditor::pressForKey (zet::Button& button)
{
    // A shortcut obeys the button's disabled state, so a key cannot trigger what a click could
    // not.
    if (! button.isDisabled() && button.onClick)
        button.onClick();
}

// Returns true for a shortcut even when its button is disabled, so the key counts as used and JUCE
// does not offer it to the parent components.
bool PageEditor::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const auto ctrl = mods.isCommandDown() || mods.isCtrlDown();
    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
    {
        // Delete and Backspace act only without Ctrl or Command; with one of them held the key is
        // passed on.
        if (ctrl)
            return false;

        pressForKey (delBtn);
        return true;
    }

    if (! ctrl)
        return false;

    // Upper-casing makes the match independent of the case in which the key code arrives.
    const auto letter = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) code);

    switch (letter)
    {
        case 'C': pressForKey (copyBtn); return true;
        case 'V': pressForKey (pasteBtn); return true;
        case 'X': pressForKey (cutBtn); return true;
        case 'Y': pressForKey (redoBtn); return true;
        // Redo has two shortcuts, Ctrl+Y and Ctrl+Shift+Z; without Shift this key is undo.
        case 'Z': pressForKey (mods.isShiftDown() ? redoBtn : undoBtn); return true;
        default: return false;
    }
}

//==============================================================================
void PageEditor::restoreHistory (bool undo)
{
    KORVANI_ASSERT_MESSAGE_THREAD

    if (! (undo ? context.undoHistory() : context.redoHistory()))
        return;

    // The restored boxes may refer to samples that are no longer loaded, so the reload is
    // requested before the timeline is rebuilt. A history step that fails returns above and leaves
    // the samples, the timeline and the selection alone.
    reloadMissingBoxSamples();
    context.rebuildTimeline();
    processor.sendGridCommand (deselectCommand);
}

void PageEditor::reloadMissingBoxSamples()
{
    // The arranger's reload (the walk, the load, the arrangement's copies and
    // the release of unused slots); the spinner and the refresh are this
    // editor's own. A restore during a reload is taken into the running one,
    // which ends with one refresh for both.
    if (missingSamples.isPending())
    {
        missingSamples.start (nullptr);
        return;
    }

    const auto loading = missingSamples.start ([safe = self] {
        if (auto* editor = dynamic_cast<PageEditor*> (safe.getComponent()))
            editor->announceLoaded();
    });

    // The spinner appears only when the call reports a load; announceLoaded takes it down again
    // with HideSpinner.
    if (loading)
        processor.showSpinner ("Loading samples", {});
}

void PageEditor::timerCallback()
{
    // A reload still running announces when it ends.
    if (missingSamples.isPending() || processor.getSampleLoader().isBusy())
        return;

    announceLoaded();
}

void PageEditor::announceLoaded()
{
    // Reached from the poll timer and from the end of a reload. Without the stop, a timer started
    // after a conversion would announce again on its next tick.
    stopTimer();
    context.modalEvents.emit (ModalTypes::HideSpinner, {});

    LaunchpadEvent refresh;
    refresh.type = LaunchpadEvent::refreshAfterHistory;
    launchpadEvents.emit (refresh);

    context.modalEvents.emit (ModalTypes::BoxContentsChanged, {});
    repaint();
}

//==============================================================================
int PageEditor::countTaggableFiles()
{
    // Counts boxes and not distinct paths, so two selected boxes with the same file count as two,
    // just as startMetadataRun lists them twice.
    int count = 0;

    forEachSelectedBox ([this, &count] (const juce::var& box) {
        if (pageEditor::isSampleOrLoop (pageEditor::readType (box)) && ! pageEditor::readError (box)
            && taggablePath (box).isNotEmpty())
            ++count;

        return true;
    });

    return count;
}

// Only asks for confirmation; the files are collected and written by startMetadataRun after a yes.
// Nothing is asked when no file qualifies or no confirm callback is set.
void PageEditor::saveMetadata()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    if (! hasValidSelection() || isSavingMetadata())
        return;

    const auto count = countTaggableFiles();

    if (count == 0 || ! processor.confirmCallback)
        return;

    // One file reads "Save metadata to 1 selected file?", three read "Save metadata to 3 selected
    // files?".
    const auto message = "Save metadata to " + juce::String (count) + " selected file" + (count >= 2 ? "s" : "") + "?";

    processor.confirmCallback ("Save Metadata", message, "Save", [safe = self] (bool yes) {
        if (auto* editor = dynamic_cast<PageEditor*> (safe.getComponent()); editor != nullptr && yes)
            editor->startMetadataRun();
    });
}

// Runs after the question was answered, when the selection may have changed or another run may
// have begun, so both are tested again and the boxes are read afresh.
void PageEditor::startMetadataRun()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    if (! hasValidSelection() || isSavingMetadata())
        return;

    auto run = std::make_unique<MetadataRun>();

    // The paths and the boxes as they are now: the worker reads only its copies.
    forEachSelectedBox ([this, &run] (const juce::var& box) {
        const auto type = pageEditor::readType (box);

        // Copying a juce::var would share the box object with the message thread, so clone makes a
        // deep copy that later edits cannot reach.
        if (pageEditor::isSampleOrLoop (type) && ! pageEditor::readError (box))
            if (const auto path = taggablePath (box); path.isNotEmpty())
                run->files.push_back ({ path, box.clone(), type == static_cast<int> (BoxType::loop) });

        return true;
    });

    // An empty run leaves before the spinner is shown, because without a worker nothing would come
    // back to hide it.
    if (run->files.empty())
        return;

    processor.showSpinner ("Saving metadata...", {});
    // The run must be in the member before the thread starts, since the worker takes its pointer
    // from there.
    metadataRun = std::move (run);

    metadataWorker = std::thread ([work = metadataRun.get(), safe = self] {
        for (const auto& file : work->files)
        {
            if (work->stop)
                break;

            const auto error = SampleMetadataWriter::writeSampleMetadata (file.path, file.box, file.isLoop);

            if (error.isNotEmpty())
            {
                // Only the first failure's text is kept, and later ones are just counted. No lock
                // is needed, because finishMetadataRun reads both after joining the thread.
                if (work->failures++ == 0)
                    work->firstError = error;
            }
        }

        // Dropped when the editor is gone; its destructor joined this thread.
        MessageThreadCall::run (safe, [safe] {
            if (auto* editor = dynamic_cast<PageEditor*> (safe.getComponent()))
                editor->finishMetadataRun();
        });
    });
}

void PageEditor::finishMetadataRun()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    if (metadataWorker.joinable())
        metadataWorker.join();

    // Moving the run out leaves the member null, which tells the destructor that there is no
    // spinner left to hide.
    const auto run = std::move (metadataRun);
    processor.hideSpinner();

    // A run without failures ends silently, with only the spinner going away.
    if (run == nullptr || run->failures == 0 || ! processor.alertCallback)
        return;

    const auto failures = run->failures;
    processor.alertCallback ("Save Metadata", juce::String (failures) + " file" + (failures == 1 ? "" : "s")
                                                  + " failed to save metadata.\n\n" + run->firstError);
}

//==============================================================================
int PageEditor::buttonSide() const
{
    // The side is the normal style's height plus its top and bottom margins: a height of 40 with a
    // margin of 4 gives 48.
    const auto& style = zet::Themes::getInstance().theme->getButtonStyle (
        editBtn.variant, zet::Theme::key (zet::Theme::WidgetState::normal));
    return juce::roundToInt (style.height + 2.0f * style.marginY);
}

void PageEditor::resized()
{
    const auto s = buttonSide();
    const auto x = pageEditor::margin;

    // The width is five buttons plus 15 + 17 + 10 + 10 + 17 + 15 = 84, the edges and gaps placed
    // below. Each panel is s + 43 high and starts s + 58 below the one before, which leaves 15
    // between them. A change to a gap has to be carried into these sums.
    editPanel.setBounds (x, 12, 5 * s + 84, s + 43);
    convertPanel.setBounds (x, s + 70, 3 * s + 50, s + 43);
    actionsPanel.setBounds (x, 2 * s + 128, 3 * s + 50, s + 43);
    filePanel.setBounds (x, 3 * s + 186, s + 30, s + 43);

    const auto place = [s] (zet::Button& button, const zet::Panel& panel, int offset) {
        // Buttons start 28 below the panel's top, clear of the title that ends at 25, and leave 15
        // under them.
        button.setBounds (panel.getX() + offset, panel.getY() + 28, s, s);
    };

    const auto first = pageEditor::margin;
    // The wider gap of 17 sets Edit and Delete apart from Copy, Paste and Cut, which are 10 apart.
    const auto copyX = first + s + 17;
    place (editBtn, editPanel, first);
    place (copyBtn, editPanel, copyX);
    place (pasteBtn, editPanel, copyX + s + 10);
    place (cutBtn, editPanel, copyX + 2 * (s + 10));
    place (delBtn, editPanel, copyX + 2 * (s + 10) + s + 17);

    place (sampleBtn, convertPanel, first);
    place (loopBtn, convertPanel, first + (s + 10));
    place (tempoBtn, convertPanel, first + 2 * (s + 10));

    place (deselectBtn, actionsPanel, first);
    place (undoBtn, actionsPanel, first + (s + 10));
    place (redoBtn, actionsPanel, first + 2 * (s + 10));

    place (saveMetaBtn, filePanel, first);
}

void PageEditor::paint (juce::Graphics& g)
{
    const auto& theme = *zet::Themes::getInstance().theme;
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.fillAll (theme.backgroundColor);
    g.setColour (theme.cardColor);
    g.fillRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, 6.0f);
    g.setColour (theme.cardBorderColor);
    // The offset of half a pixel lets the one-pixel line cover whole pixels along the left and top
    // edges.
    g.drawRoundedRectangle (0.5f, 0.5f, w - 1.5f, h - 1.5f, 6.0f, 1.0f);
}

void PageEditor::paintOverChildren (juce::Graphics& g)
{
    const auto& theme = *zet::Themes::getInstance().theme;

    // The titles lie inside the panels, which are child components and would cover anything drawn
    // in paint.
    g.setFont (theme.fontBold.withHeight (pageEditor::titleFontHeight));
    g.setColour (theme.textColor.withMultipliedAlpha (pageEditor::titleOpacity));

    const std::pair<const zet::Panel*, const char*> sections[] {
        { &editPanel, "Edit" },
        { &convertPanel, "Convert" },
        { &actionsPanel, "Actions" },
        { &filePanel, "File" }
    };

    for (const auto& [panel, title] : sections)
        if (panel->isVisible())
            g.drawText (title, juce::Rectangle<int> (panel->getX(), panel->getY() + pageEditor::titleOffset, panel->getWidth(), pageEditor::titleHeight),
                        juce::Justification::centred, true);

    g.setFont (theme.fontRegular.withHeight (pageEditor::tipFontHeight));
    g.setColour (theme.textColor.withAlpha (pageEditor::tipAlpha));
    // The box is 50 high and starts 45 above the bottom edge, so the centred tip sits 20 above
    // that edge.
    g.drawText (pageEditor::tipText,
                juce::Rectangle<int> (pageEditor::margin, getHeight() - 45, getWidth() - 2 * pageEditor::margin, 50),
                juce::Justification::centred, true);
}
