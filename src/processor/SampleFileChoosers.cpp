/*
 * Runs the open requests of the box editors from chooser to loaded boxes. The four public requests
 * differ in a job value and the callback they fill, and meet in one function that shows the
 * spinner and opens the chooser. The result goes to a file or folder handler, which drops
 * unreadable paths, remembers the browse folder and hands a loader job over. The completion comes
 * back through a forwarder that first checks a shared alive flag, then collects the loader's
 * skipped and unreadable names, and then calls the requester.
 */
#include "processor/SampleFileChoosers.h"

#include "engine/samples/AudioFormats.h"
#include "engine/samples/SampleLoader.h"
#include "model/Context.h"
#include "model/FolderScan.h"
#include "model/Identifiers.h"
#include "model/ThreadChecks.h"
#include "model/Utf8Text.h"
#include "model/VarReader.h"
#include "processor/LoaderHandOver.h"
#include "processor/TsAudioProcessor.h"

#include <utility>

namespace ids = projectIdentifiers;

namespace sampleFileChoosers
{
namespace
{
/** What one open request shows and asks for. */
struct ChooserRow
{
    const char* spinnerTitle;
    const char* chooserTitle;
    juce::String patterns;
    int flags;
    // Selects the handler for the result: handleFolderChoice when true, handleFileChoice
    // otherwise.
    bool folder;
};

constexpr const char* folderTitle = "Please select the folder you want to load...";
constexpr int fileFlags = FileChooserFactory::openMode | FileChooserFactory::canSelectFiles
                        | FileChooserFactory::canSelectMultipleItems; // 21
// No multiple selection here, which is why handleFolderChoice looks at the first entry alone.
constexpr int folderFlags = FileChooserFactory::openMode | FileChooserFactory::canSelectDirectories; // 9

/** The answer to a request that chose nothing. */
void reportNothingChosen (const std::function<void (SampleFile)>& onFileLoaded,
                          const std::function<void (SampleFile, juce::Array<int>)>& onFilesLoaded)
{
    // A request fills one of the two callbacks and leaves the other null, so both are tested.
    if (onFileLoaded != nullptr)
        onFileLoaded (SampleFile());

    if (onFilesLoaded != nullptr)
        onFilesLoaded (SampleFile(), {});
}

/** The chosen entries whose paths are strict UTF-8, in their order; counts
    the others into unreadable, a folder with the audio files its bytes list.
    A chooser hands a name over as it is (each entry of a choice of several)
    or as it showed it, written again: such a name would be loaded, shown and
    stored as another.
*/
juce::Array<juce::File> readableChoices (const juce::Array<juce::File>& chosen, UnreadableNames& unreadable)
{
    juce::Array<juce::File> readable;
    for (const auto& file : chosen)
    {
        const auto& path = file.getFullPathName();

        if (Utf8Text::isStrict (path))
            readable.add (file);
        else if (file.isDirectory())
            unreadable.addFolder (FolderScan::countFiles (path.toStdString(), AudioFormats::nameHasLoadableExtension), true);
        else
            ++unreadable.files;
    }

    return readable;
}
} // namespace
} // namespace sampleFileChoosers

//==============================================================================
SampleFileChoosers::SampleFileChoosers (TsAudioProcessor& processorToUse, LoaderHandOver& handOver,
                                        std::unique_ptr<FileChooserFactory> chooserFactory)
    : processor (processorToUse),
      context (processorToUse.getContext()),
      loader (processorToUse.getSampleLoader()),
      loaderHandOver (handOver),
      chooser (std::move (chooserFactory))
{
    jassert (chooser != nullptr);
}

SampleFileChoosers::~SampleFileChoosers()
{
    // Queued lambdas hold their own reference to the flag, so they can still read it after this
    // object is destroyed. They must do so before touching any member through this.
    alive->store (false);
}

void SampleFileChoosers::openSampleFile (int boxNumber, std::function<void (SampleFile)> onLoaded)
{
    openChooser (Job::sampleFiles, boxNumber, std::move (onLoaded), nullptr);
}

void SampleFileChoosers::openSampleDirectory (int boxNumber, std::function<void (SampleFile, juce::Array<int>)> onLoaded)
{
    openChooser (Job::sampleFolder, boxNumber, nullptr, std::move (onLoaded));
}

void SampleFileChoosers::openLoopFile (int boxNumber, std::function<void (SampleFile)> onLoaded)
{
    openChooser (Job::loopFiles, boxNumber, std::move (onLoaded), nullptr);
}

void SampleFileChoosers::openLoopDirectory (int boxNumber, std::function<void (SampleFile)> onLoaded)
{
    openChooser (Job::loopFolder, boxNumber, std::move (onLoaded), nullptr);
}

// Common path of the four requests. It returns once the chooser has been asked to open; the rest
// happens in the callback.
void SampleFileChoosers::openChooser (Job job, int boxNumber, OnFileLoaded onFileLoaded, OnFilesLoaded onFilesLoaded)
{
    KORVANI_ASSERT_MESSAGE_THREAD

    using sampleFileChoosers::fileFlags;
    using sampleFileChoosers::folderFlags;
    using sampleFileChoosers::folderTitle;

    const auto audioPatterns = AudioFormats::loadablePatterns();

    const auto row = [job, &audioPatterns]() -> sampleFileChoosers::ChooserRow {
        switch (job)
        {
            case Job::sampleFolder: return { "Opening sample folder", folderTitle, "", folderFlags, true };
            case Job::loopFiles: return { "Opening loops", "Select loop audio file ...", audioPatterns, fileFlags, false };
            case Job::loopFolder: return { "Opening loop folder", folderTitle, "", folderFlags, true };
            // Shares its row with default, so every job value yields a filled row.
            case Job::sampleFiles:
            default: return { "Opening samples", "Select sample audio file ...", audioPatterns, fileFlags, false };
        }
    }();

    processor.showSpinner (row.spinnerTitle, {});

    // The callback takes row.folder by value because row is a local that may be gone when the user
    // answers.
    chooser->open (row.chooserTitle, getBrowseFolder(), row.patterns, row.flags,
                   [this, token = alive, job, boxNumber, folder = row.folder,
                    onFileLoaded = std::move (onFileLoaded), onFilesLoaded = std::move (onFilesLoaded)] (juce::Array<juce::File> results) {
        if (! token->load())
            return;

        if (folder)
            handleFolderChoice (job, boxNumber, results, onFileLoaded, onFilesLoaded);
        else
            handleFileChoice (job, boxNumber, results, onFileLoaded, onFilesLoaded);
    });
}

SampleFileChoosers::OnFileLoaded SampleFileChoosers::forwardWhileAlive (OnFileLoaded onLoaded)
{
    // The loader posts the forwarder; it finds out then whether its owner is still there.
    return [this, token = alive, onLoaded = std::move (onLoaded)] (SampleFile file) {
        if (! token->load())
            return;

        // Has to run before onLoaded, which reads these names through takeSkippedNames and
        // takeUnreadableChoices.
        keepSkippedNames();

        if (onLoaded != nullptr)
            onLoaded (std::move (file));
    };
}

void SampleFileChoosers::keepSkippedNames()
{
    // Read as the job's completion arrives: the next job clears them.
    skippedNames = loader.getSkippedNames();
    // Added, not assigned: the count already holds the entries readableChoices left out. Two files
    // dropped from the choice and three by the loader make five.
    unreadableChoices += loader.getUnreadableNames();
}

void SampleFileChoosers::handleFileChoice (Job job, int boxNumber, const juce::Array<juce::File>& chosen,
                                           OnFileLoaded onFileLoaded, OnFilesLoaded onFilesLoaded)
{
    // Cleared before anything else, so a cancelled choice does not report names left from an
    // earlier one that nobody took.
    unreadableChoices = {};
    skippedNames.clear();
    const auto results = sampleFileChoosers::readableChoices (chosen, unreadableChoices);
    // Uses the first readable entry; a choice with none leaves the stored folder as it was.
    storeBrowseFolderOfFirst (results);

    if (results.isEmpty())
    {
        sampleFileChoosers::reportNothingChosen (onFileLoaded, onFilesLoaded);
        return;
    }

    auto forward = forwardWhileAlive (std::move (onFileLoaded));

    // The job is captured by value, results included, since it may have to wait for another one
    // and run after this function has returned.
    if (job == Job::sampleFiles)
        loaderHandOver.handOver ([this, boxNumber, results, forward] {
            // The loader also reports box numbers for this job; they are dropped because
            // openSampleFile's callback takes just the file.
            loader.openSampleWithProgress (boxNumber, results,
                                           [forward] (SampleFile file, juce::Array<int>) { forward (std::move (file)); });
        });
    else
        loaderHandOver.handOver ([this, boxNumber, results, forward] { loader.startOpenLoopFiles (boxNumber, results, forward); });
}

void SampleFileChoosers::handleFolderChoice (Job job, int boxNumber, const juce::Array<juce::File>& chosen,
                                             OnFileLoaded onFileLoaded, OnFilesLoaded onFilesLoaded)
{
    unreadableChoices = {};
    skippedNames.clear();
    const auto results = sampleFileChoosers::readableChoices (chosen, unreadableChoices);
    const auto first = results.isEmpty() ? juce::File() : results.getFirst();

    // One test covers a cancelled chooser, a choice with no readable path and a folder that no
    // longer exists, because a default File is not a directory.
    if (! first.isDirectory())
    {
        sampleFileChoosers::reportNothingChosen (onFileLoaded, onFilesLoaded);
        return;
    }

    // Stores the parent of the chosen folder: after choosing /Music/Kits the next chooser opens in
    // /Music, where its neighbours are listed.
    storeBrowseFolder (first);
    const auto folder = first.getFullPathName();

    if (job == Job::sampleFolder)
    {
        // Does the work of forwardWhileAlive for the two-argument callback, passing on the filled
        // box numbers. The order is the same: alive check, names, then onLoaded.
        auto forward = [this, token = alive, onLoaded = std::move (onFilesLoaded)] (SampleFile file, juce::Array<int> boxes) {
            if (! token->load())
                return;

            keepSkippedNames();

            if (onLoaded != nullptr)
                onLoaded (std::move (file), std::move (boxes));
        };

        loaderHandOver.handOver ([this, boxNumber, folder, forward] { loader.startOpenSampleFolder (boxNumber, folder, forward); });
    }
    else
    {
        auto forward = forwardWhileAlive (std::move (onFileLoaded));
        loaderHandOver.handOver ([this, boxNumber, folder, forward] { loader.startOpenLoopFolder (boxNumber, folder, forward); });
    }
}

// Empties the count as it returns it, so a second call before the next choice reports nothing.
UnreadableNames SampleFileChoosers::takeUnreadableChoices()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    return std::exchange (unreadableChoices, {});
}

juce::StringArray SampleFileChoosers::takeSkippedNames()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    return std::exchange (skippedNames, {});
}

//==============================================================================
juce::String SampleFileChoosers::getBrowseFolder()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    const auto stored = VarReader::readText (context.settings, ids::lastLoopFolder, {}).replaceCharacter ('\\', '/');

    // JUCE counts a leading "~" as absolute on systems with home folders, so it is excluded by
    // hand and such text falls through to the documents folder.
    if (juce::File::isAbsolutePath (stored) && ! stored.startsWithChar ('~'))
    {
        const juce::File folder (stored);
        // A missing folder gives an empty result but leaves the setting alone, so it is used again
        // should the folder return.
        return folder.isDirectory() ? folder.getFullPathName() : juce::String();
    }

    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

    if (documents.getFullPathName().isEmpty() || ! documents.isDirectory())
        return {};

    // With this stored, the next call takes the absolute path branch above.
    context.settings.setProperty (ids::lastLoopFolder, documents.getFullPathName(), nullptr);
    return documents.getFullPathName();
}

void SampleFileChoosers::storeBrowseFolder (const juce::File& file)
{
    KORVANI_ASSERT_MESSAGE_THREAD

    const auto folder = file.getParentDirectory().getFullPathName();

    // A default File has no parent path, and storing its empty text would wipe the remembered
    // folder.
    if (folder.isNotEmpty())
        context.settings.setProperty (ids::lastLoopFolder, folder, nullptr);
}

void SampleFileChoosers::storeBrowseFolderOfFirst (const juce::Array<juce::File>& files)
{
    // getFirst on an empty array would give a default File, so the list is tested first.
    if (! files.isEmpty())
        storeBrowseFolder (files.getFirst());
}
