#pragma once

#include "engine/samples/FileChooserFactory.h"
#include "engine/samples/SampleFile.h"
#include "model/UnreadableNames.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>

class Context;
class LoaderHandOver;
class SampleLoader;
class TsAudioProcessor;

/** The sample and loop box editors' file and folder choosers and the folder
    they open in ("lastLoopFolder"): a choice is handed to the processor's
    SampleLoader as one of jobs 5 to 8, through the owner's LoaderHandOver.

    Message thread only. A chooser result or loader completion that arrives
    once this object is gone does nothing; destroying it closes an open
    chooser.
*/
class SampleFileChoosers
{
public:
    /** processor and handOver must outlive this. Choosers come from
        chooserFactory, which the interface supplies (its native dialogs) and
        tests replace; it must not be null. Message thread.
    */
    SampleFileChoosers (TsAudioProcessor& processor, LoaderHandOver& handOver,
                        std::unique_ptr<FileChooserFactory> chooserFactory);

    ~SampleFileChoosers();

    //==============================================================================
    // Open requests. Message thread. Each shows the busy spinner (the caller
    // hides it), opens a chooser in getBrowseFolder() and, on a choice, loads
    // it from boxNumber on through the loader; the loader's completion calls
    // onLoaded. Chosen entries whose paths are not strict UTF-8 are left out
    // and counted (takeUnreadableChoices). A cancelled chooser, a choice left
    // empty so, or a folder choice that is not an existing folder, calls
    // onLoaded once with a default SampleFile (and an empty list) and starts
    // nothing. While the loader runs another job the choice waits for it
    // (LoaderHandOver), leaving that job and its texts alone.

    /** "Select sample audio file ...": several files as sample boxes (job 5). */
    void openSampleFile (int boxNumber, std::function<void (SampleFile)> onLoaded);

    /** "Please select the folder you want to load...": a folder's audio files
        as sample boxes (job 6); onLoaded also gets the filled box numbers.
    */
    void openSampleDirectory (int boxNumber, std::function<void (SampleFile, juce::Array<int>)> onLoaded);

    /** "Select loop audio file ...": several files as loop boxes (job 7). */
    void openLoopFile (int boxNumber, std::function<void (SampleFile)> onLoaded);

    /** "Please select the folder you want to load...": a folder's audio files as loop boxes (job 8). */
    void openLoopDirectory (int boxNumber, std::function<void (SampleFile)> onLoaded);

    /** The chosen files and folders the last choice left out because their
        paths are not strict UTF-8, with the audio files and folders a chosen
        folder held that its loading left out so (once its completion
        arrived); none once taken. Read when onLoaded runs, to report them with
        the open. Message thread.
    */
    UnreadableNames takeUnreadableChoices();

    /** The names the last choice's loading job skipped as too long
        (SampleLoader::getSkippedNames as its completion arrived); empty for
        a choice that loaded nothing, and once taken. Read when onLoaded
        runs. Message thread.
    */
    juce::StringArray takeSkippedNames();

    //==============================================================================
    /** The choosers' start folder from "lastLoopFolder" ("\\" read as "/"):
        when that is an absolute path of this system, the folder it names if
        it exists, else empty. Any other text (empty, or a Windows path such
        as C:\\Kits here) gives the user's documents folder, which is stored
        back as "lastLoopFolder" (empty, and nothing stored, when the system
        has none). Message thread.
    */
    juce::String getBrowseFolder();

    /** Stores the folder that contains file (a chosen file or folder) as
        "lastLoopFolder"; nothing when it has none. Message thread.
    */
    void storeBrowseFolder (const juce::File& file);

    /** storeBrowseFolder of the first entry; nothing for an empty list. Message thread. */
    void storeBrowseFolderOfFirst (const juce::Array<juce::File>& files);

private:
    enum class Job
    {
        sampleFiles,
        sampleFolder,
        loopFiles,
        loopFolder
    };

    using OnFileLoaded = std::function<void (SampleFile)>;
    using OnFilesLoaded = std::function<void (SampleFile, juce::Array<int>)>;

    void openChooser (Job job, int boxNumber, OnFileLoaded onFileLoaded, OnFilesLoaded onFilesLoaded);
    void handleFileChoice (Job job, int boxNumber, const juce::Array<juce::File>& chosen, OnFileLoaded onFileLoaded,
                           OnFilesLoaded onFilesLoaded);
    /** onLoaded for a loader completion, after keepSkippedNames: dropped once this object is gone. */
    OnFileLoaded forwardWhileAlive (OnFileLoaded onLoaded);
    /** Keeps the loader's skipped names for takeSkippedNames, and its count
        of unreadable names for takeUnreadableChoices, as a job of ours completes.
    */
    void keepSkippedNames();

    void handleFolderChoice (Job job, int boxNumber, const juce::Array<juce::File>& chosen, OnFileLoaded onFileLoaded,
                             OnFilesLoaded onFilesLoaded);

    TsAudioProcessor& processor;
    Context& context;
    SampleLoader& loader;
    LoaderHandOver& loaderHandOver;
    std::unique_ptr<FileChooserFactory> chooser;
    UnreadableNames unreadableChoices;
    juce::StringArray skippedNames;

    // Checked by queued steps on the message thread: false once this is gone.
    std::shared_ptr<std::atomic<bool>> alive { std::make_shared<std::atomic<bool>> (true) };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleFileChoosers)
};
