#pragma once

#include "processor/ProjectArchive.h"
#include "app/ProjectChooser.h"
#include "processor/RenderedAudioWriter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>

class TsAudioProcessor;

/** Carries out the project commands that arrive on the Context's modal bus:
    new (35), open (36), reload (37), save (38), save as (39), render (40),
    open a handed-over path (41) and export (46). Reads and writes ".krv"
    archives, applies documents and shows the loading progress every 100 ms
    until the samples are loaded.

    Users are told of problems through the processor's alertCallback and asked
    through its confirmCallback; choosers sit behind a ProjectChooser. A
    failed or refused open changes nothing; a failed save keeps the previous
    archive and reports "Save Error".

    Owned by the editor; message thread only. Pending callbacks find a
    destroyed handler gone and do nothing.
*/
class ProjectFileHandler : public juce::Component,
                           private juce::Timer
{
public:
    /** Subscribes to the processor's modal bus. A null chooser means the native one. */
    explicit ProjectFileHandler (TsAudioProcessor& processor, std::unique_ptr<ProjectChooser> chooser = {});

    /** Unsubscribes; a chooser still open goes with the handler. */
    ~ProjectFileHandler() override;

    /** Installs the command listener once. */
    void subscribeEvents();

    //==============================================================================
    /** 35: after "OK", closes the panels, unloads the samples and starts the default project. */
    void newProject();

    /** 36: asks for an archive and opens it; when the project has changed
        since it was last opened, saved or made new, only after "OK" to
        discarding it. Nothing stops before that answer.
    */
    void openProjectConfirmed();

    /** 37: after "OK", opens the current project's archive again, or reports it missing. */
    void reopenProject();

    /** 38: writes the current archive, or runs save as for a project never saved. */
    void saveProject();

    /** 39: asks for a file and writes the archive there (after "OK" when it
        exists); a name that does not end with the project extension gets it.
        A path that is not strict UTF-8 is refused with "Save Error" before
        anything changes.
    */
    void saveAsProject();

    /** 41: opens the Context's projectFileToOpen when it names an existing ".krv". */
    void openPendingProject();

    /** 46: asks for a folder and exports the project into it. */
    void exportProject();

    /** 40: when the arrangement holds a clip, opens the render dialog
        (processor.showRenderDialog, when set) with renderWithFormat as its
        callback; otherwise alerts "No content to render". Sends no stop: the
        offline render silences the voices itself.
    */
    void renderProject();

    /** The render dialog's callback (format "WAV", "AIF" or "MP3"; bitrate in
        kbps, used for MP3). Renders the arrangement offline with the audio
        callback silenced, then asks for a file ("Save Rendered Audio") and
        writes the result there with RenderedAudioWriter; the extension of the
        chosen file decides the format, the dialog's only suggests it. An empty
        render alerts "Render Project"; a failed write alerts "Save Error" with
        the writer's text and keeps any existing file. The rendering flag
        (Context::outputSuspended) is clear after every path.
    */
    void renderWithFormat (const juce::String& format, int bitrate);

    /** Whether any bar of the Context's clip arrays holds a clip in any of its
        12 lanes (an active entry with a slot id). Takes the timeline lock.
    */
    [[nodiscard]] bool arrangementHasContent() const;

    //==============================================================================
    /** Reads projectFile's entry; with a valid signature loads it, otherwise
        asks first. A missing or unreadable entry, or a path that is not
        strict UTF-8, reports "File Loading Error". An empty projectFile only
        hides the spinner.
    */
    void openProjectFile();

    /** Applies projectText (its signature removed): a refused document
        reports "File Loading Error" and changes nothing; otherwise the
        current samples are unloaded, the document applied with the archive's
        folder and name, and the progress timer started.
    */
    void loadProjectData();

    /** Writes document as the archive target; reports nothing. */
    [[nodiscard]] juce::Result writeProjectState (const juce::File& target, const juce::String& document);

    /** Whether the loading progress is being shown. */
    [[nodiscard]] bool isShowingProgress() const { return isTimerRunning(); }

    static constexpr int progressIntervalMs = 100;

    juce::File projectFile;
    juce::String projectText;
    juce::String currentFileName;
    juce::String currentFolder;

    /** Opens the archive streams; empty means files (tests make writes fail). */
    ProjectArchive::StreamOpener openArchiveStream;

    /** Opens the streams rendered audio is written to; empty means files (tests make writes fail). */
    RenderedAudioWriter::StreamOpener openRenderStream;

private:
    void timerCallback() override;
    void handleCommand (int code);
    void sendStopEvent();
    /** Asks whether to discard the current project; runs step only on "OK" and while this exists. */
    void afterDiscardConfirmed (std::function<void (ProjectFileHandler&)> step);
    void unloadSamples();
    /** Open's steps once the project may go: stops, shows the spinner, asks for the archive. */
    void chooseProjectToOpen();
    /** The project as it stands is the one last opened, saved or made new. */
    void markProjectUnchanged();
    juce::String projectExtension() const;
    [[nodiscard]] bool saveDocumentTo (const juce::File& target, const juce::String& name);
    void saveRenderedAudio (const juce::File& target, const juce::AudioBuffer<float>& audio, double sampleRate, int bitrate);
    void alert (const juce::String& title, const juce::String& message);
    /** Hides the spinner and reports "File Loading Error": an open that changed nothing. */
    void reportLoadingError();

    /** The stored paths of every box that has one, to undo a refused save as. */
    std::map<int, juce::var> capturePaths();
    void restorePaths (const std::map<int, juce::var>& paths);

    TsAudioProcessor& processor;
    std::unique_ptr<ProjectChooser> chooser;
    int subscriptionId = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProjectFileHandler)
};
