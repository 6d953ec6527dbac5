/*
 * Takes dropped audio files from the pointer to filled boxes in a chain of asynchronous steps. A
 * drop on an empty box shows the spinner and starts a worker that builds the file list; the list
 * returns to the message thread, waits for the loader, fills the boxes, has loops analysed and
 * ends in reportDrop. The steps hold weak references, since the grid may go in between. Names left
 * out are kept in members until the report clears them.
 */
#include "ui/main/GridDrop.h"

#include "engine/samples/AudioFormats.h"
#include "engine/samples/BoxTools.h"
#include "model/BoxType.h"
#include "model/Context.h"
#include "model/FolderScan.h"
#include "model/Identifiers.h"
#include "model/SkippedFilesReport.h"
#include "model/Utf8Text.h"
#include "model/VarReader.h"
#include "processor/TsAudioProcessor.h"
#include "processor/SampleTools.h"
#include "ui/main/GridBoxEdits.h"
#include "ui/main/GridGeometry.h"
#include "ui/main/GridHeld.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

namespace gridDrop
{
namespace
{
/** A path juce::File takes without complaint. */
bool isUsablePath (const juce::String& path)
{
    // juce::File asserts in debug builds on a relative path, so this is tested before one is
    // built.
    return path.isNotEmpty() && juce::File::isAbsolutePath (path);
}

/** Whether the box is empty; a box without a type is not. */
bool isEmptyBox (const juce::var& box)
{
    return VarReader::readInt (box, projectIdentifiers::type, 100) == static_cast<int> (BoxType::empty);
}

/** A folder left out for its name, with the audio files its bytes list. */
void addUnreadableFolder (UnreadableNames& unreadable, const std::string& folderBytes, bool dropped)
{
    unreadable.addFolder (FolderScan::countFiles (folderBytes, AudioFormats::nameHasLoadableExtension), dropped);
}
} // namespace
} // namespace gridDrop

GridDrop::GridDrop (GridReach reach, SampleTools& tools) : grid (reach), sampleTools (tools)
{
}

void GridDrop::stopWorker()
{
    // A list still being built is abandoned; its worker ends before the grid goes.
    dropWorker.stop();
}

bool GridDrop::isAudioPath (const juce::String& path)
{
    return AudioFormats::hasLoadableExtension (path);
}

// Touches no member, so the worker can run it; the results go back by value and through
// unreadableNames.
juce::Array<juce::File> GridDrop::collectDropFiles (const juce::StringArray& dropPaths, bool searchFolders,
                                                    const std::function<bool()>& stop, UnreadableNames* unreadableNames)
{
    juce::Array<juce::File> files;
    UnreadableNames unreadable;

    for (const auto& path : dropPaths)
    {
        if (stop())
            break;

        // Tested before the extension, so a path that is not strict UTF-8 never reaches the load
        // list; at most it is counted.
        if (! Utf8Text::isStrict (path))
        {
            // JUCE keeps a drop's bytes as they are, and its files read them
            // by one rule (the patch to juce_core). A folder is counted only
            // where readable ones are searched.
            if (! gridDrop::isUsablePath (path) || ! juce::File (path).isDirectory())
                ++unreadable.files;
            else if (searchFolders)
                gridDrop::addUnreadableFolder (unreadable, path.toStdString(), true);

            continue;
        }

        if (! gridDrop::isUsablePath (path))
            continue;

        const juce::File file (path);

        // With searchFolders a path is taken by its extension alone; without it the file must
        // exist as well.
        if (! file.isDirectory())
        {
            // Desktop drops name files that are there; the loader reports any that fail.
            if (isAudioPath (path) && (searchFolders || file.existsAsFile()))
                files.add (file);
        }
        else if (searchFolders)
        {
            const auto visit = [&] (const juce::String& entry, bool isFolder) {
                if (! isFolder && isAudioPath (entry))
                    files.add (juce::File (entry));

                // Returning false ends the walk, so a stop takes effect between two entries of a
                // large tree.
                return ! stop();
            };
            // The name arrives as raw bytes and is joined to its folder as bytes, without passing
            // through a juce::String.
            const auto countUnreadable = [&] (const juce::String& folder, const char* name, bool isFolder) {
                if (isFolder)
                    gridDrop::addUnreadableFolder (unreadable, folder.toStdString() + "/" + name, false);
                else if (AudioFormats::nameHasLoadableExtension (name))
                    ++unreadable.files;
            };
            FolderScan::walk (path, true, visit, countUnreadable);
        }
    }

    // Added to what the caller has already counted, not assigned.
    if (unreadableNames != nullptr)
        *unreadableNames += unreadable;

    return files;
}

bool GridDrop::isInterested (const juce::StringArray& paths)
{
    // Runs while the pointer moves: a folder search ends at its first audio
    // file, and a huge tree is accepted unseen rather than freezing the drag.
    auto entries = 0;

    for (const auto& path : paths)
    {
        const auto isFolder = gridDrop::isUsablePath (path) && juce::File (path).isDirectory();

        if (! isFolder)
        {
            if (isAudioPath (path))
                return true;

            continue;
        }

        auto found = false;

        FolderScan::walk (path, true, [&] (const juce::String& entry, bool isSubFolder) {
            // An audio file ends the search at once; other entries, subfolders included, are
            // counted over all dragged folders together, so the 10000th of them answers yes.
            found = (! isSubFolder && isAudioPath (entry)) || ++entries >= interestEntryLimit;
            return ! found;
        });

        if (found)
            return true;
    }

    return false;
}

void GridDrop::filesDropped (const juce::StringArray& files, int x, int y)
{
    if (! isEmptyBoxAt (x, y))
        return;

    if (const auto first = boxNumberAt (x, y); first > 0)
        startDrop (first, files, true);
}

void GridDrop::itemDragEnter()
{
    hoverPad = -1;
    grid.repaint();
}

void GridDrop::itemDragMove (juce::Point<int> position)
{
    // Repaints only when the pad changes, not for each pointer move within one pad.
    if (const auto pad = GridGeometry::padAt (position); pad != hoverPad)
    {
        hoverPad = pad;
        grid.repaint();
    }
}

void GridDrop::itemDragExit()
{
    hoverPad = -1;
    grid.repaint();
}

void GridDrop::itemDropped (const juce::var& description, juce::Point<int> position)
{
    itemDragExit();

    if (! isEmptyBoxAt (position.x, position.y))
        return;

    const auto first = boxNumberAt (position.x, position.y);

    if (first <= 0)
        return;

    juce::StringArray listed;

    // A description that is no array leaves the list empty; the drop then ends in loadDropList,
    // which closes the spinner.
    if (const auto* list = description.getArray())
        for (const auto& element : *list)
            listed.add (element.toString());

    startDrop (first, listed, false);
}

bool GridDrop::isEmptyBoxAt (int x, int y)
{
    const auto pad = GridGeometry::padAt ({ x, y });
    grid.held.editBox (pad);
    // The order of the two tests matters: the box is asked for only once the pad is known not to
    // be -1.
    return pad != -1 && gridDrop::isEmptyBox (grid.boxes.box (pad));
}

int GridDrop::boxNumberAt (int x, int y)
{
    const auto pad = GridGeometry::padAt ({ x, y });
    grid.held.editBox (pad);
    return pad == -1 ? -1 : grid.boxes.boxId (pad);
}

void GridDrop::startDrop (int firstBox, const juce::StringArray& dropPaths, bool searchFolders)
{
    grid.processor.showSpinner ("Loading samples", {});

    // The weak reference is made here but turned into a pointer only inside callAsync, on the
    // message thread, so the worker never touches the grid itself.
    dropWorker.add ([weak = juce::WeakReference<GridDrop> (this), firstBox, dropPaths, searchFolders] (const std::function<bool()>& shouldStop) {
        UnreadableNames unreadable;
        auto files = collectDropFiles (dropPaths, searchFolders, shouldStop, &unreadable);

        // A stopped build returns a partial list, which must not be loaded.
        if (! shouldStop())
            juce::MessageManager::callAsync ([weak, firstBox, files, unreadable] {
                if (auto* later = weak.get())
                    later->loadDropList (firstBox, files, unreadable);
            });
    });
}

void GridDrop::loadDropList (int firstBox, const juce::Array<juce::File>& files, const UnreadableNames& unreadable)
{
    unreadableNames = unreadable;

    // No loader job follows, so the spinner must close here, and unreadable names are told at once
    // instead of in reportDrop.
    if (files.isEmpty())
    {
        grid.processor.hideSpinner();

        if (unreadable.any() && grid.processor.alertCallback != nullptr)
            grid.processor.alertCallback (SkippedFilesReport::unreadableNamesTitle,
                                          SkippedFilesReport::unreadableNamesLine (unreadable));

        return;
    }

    sampleTools.handOver ([weak = juce::WeakReference<GridDrop> (this), firstBox, files] {
        auto* g = weak.get();

        if (g == nullptr)
            return;

        // The loader may have been busy filling boxes meanwhile: start at the
        // first box that is still empty.
        auto start = firstBox;
        BoxTools tools (g->grid.context);

        // If box 12 was filled during the wait, the search goes on from 12; a result of 0 or less
        // ends the drop with nothing loaded.
        if (! gridDrop::isEmptyBox (g->grid.context.getBoxData (start)))
            start = tools.nextBoxNumber (start);

        if (start <= 0)
        {
            g->grid.processor.hideSpinner();
            return;
        }

        g->grid.processor.getSampleLoader().openSampleWithProgress (start, files, [weak] (SampleFile, juce::Array<int> boxes) {
            auto* loaded = weak.get();

            if (loaded == nullptr)
                return;

            // Read now: the job has ended, and the next one would clear them.
            auto names = loaded->grid.processor.getSampleLoader().getSkippedNames();

            // Names and boxes are copied into the message, so the next step does not depend on
            // what the loader holds by then.
            juce::MessageManager::callAsync ([weak, names, boxes] {
                if (auto* later = weak.get())
                    later->onFilesDroppedLoaded (boxes, names);
            });
        });
    });
}

void GridDrop::onFilesDroppedLoaded (juce::Array<int> boxNumbers, const juce::StringArray& skipped)
{
    skippedSamples = skipped;
    // The spinner stays up with a new text until reportDrop closes it.
    grid.processor.showSpinner ("Analyzing samples...", {});

    sampleTools.autoConvertToLoopsAsync (std::move (boxNumbers), [weak = juce::WeakReference<GridDrop> (this)] {
        if (auto* later = weak.get())
            later->reportDrop();
    });
}

void GridDrop::reportDrop()
{
    grid.send (LaunchpadEvent::refreshAfterHistory, 0, 0);
    grid.context.modalEvents.emit (ModalTypes::HideSpinner, {});
    grid.repaint();

    // Built before the two records are cleared, so that the next drop starts with none of these
    // names.
    const auto report = SkippedFilesReport::make (skippedSamples, false, unreadableNames);
    skippedSamples.clear();
    unreadableNames = {};

    if (report.has_value() && grid.processor.alertCallback != nullptr)
        grid.processor.alertCallback (report->title, report->message);

    // Comes after the alert for skipped names, so files that failed to load are told separately.
    grid.processor.reportLoadErrors();
}
