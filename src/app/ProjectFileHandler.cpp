/*
 * Carries out the project commands that arrive as events on the modal event bus. Opening is a
 * chain: a chooser, the stored name or a pending path sets projectFile, openProjectFile() reads
 * and checks the text, loadProjectData() applies it, and a timer waits for the sample loader
 * before the result is marked unchanged. Save and Save As both write through saveDocumentTo();
 * Save As can also put the old settings and sample paths back. Dialogs answer later, so their
 * callbacks hold a SafePointer and do nothing once the handler is gone.
 */
#include "app/ProjectFileHandler.h"

#include "processor/ProjectDocument.h"
#include "processor/ProjectExport.h"
#include "processor/TsAudioProcessor.h"
#include "model/BoxAddress.h"
#include "model/BoxKeys.h"
#include "model/DefaultProjectData.h"
#include "model/Identifiers.h"
#include "model/PlayerEventBus.h"
#include "model/ProjectSettingsKeys.h"
#include "model/StoredPath.h"
#include "model/Utf8Text.h"
#include "model/VarReader.h"

namespace
{
namespace ids = projectIdentifiers;

/** The rendered file's name when the project has none usable as a file name. */
const char* const defaultRenderName = "MySong";

/** A file for a stored folder or path; juce::File() for a relative or empty text. */
juce::File fileFromPath (const juce::String& path)
{
    // juce::File would resolve a relative text against the working directory, so such a text is
    // turned into "no file" instead.
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

/** file, with extension appended unless its name already ends with it in any
    case; the dots of the name stay ("Gig 12.03" becomes "Gig 12.03.krv"). */
juce::File withExtension (const juce::File& file, const juce::String& extension)
{
    // The extension is appended rather than swapped with juce::File::withFileExtension(), which
    // would take ".03" for the extension and turn "Gig 12.03" into "Gig 12.krv".
    const auto name = file.getFileName();

    if (name.endsWithIgnoreCase (extension))
        return file;

    return file.getSiblingFile (name + extension);
}

/** The extension of a path by the project rule: from the last "." after the
    last separator ("/" or "\"); empty when there is none. */
juce::String extensionOf (const juce::String& path)
{
    // Cutting to the last part first keeps a folder's dot out of it: "a.b/Song" gives "Song" and
    // so no extension, while "a.b/Song.krv" gives ".krv", dot included.
    const auto name = StoredPath::lastPart (path);
    const auto dot = name.lastIndexOfChar ('.');
    return dot < 0 ? juce::String() : name.substring (dot);
}
} // namespace

//==============================================================================
ProjectFileHandler::ProjectFileHandler (TsAudioProcessor& p, std::unique_ptr<ProjectChooser> c)
    : processor (p), chooser (c != nullptr ? std::move (c) : ProjectChooser::createNative())
{
    subscribeEvents();
}

ProjectFileHandler::~ProjectFileHandler()
{
    // The subscribed lambda holds a plain this, so it must be gone from the bus before the handler
    // is. An id of -1 means not subscribed.
    if (subscriptionId != -1)
    {
        processor.context.modalEvents.unsubscribe (subscriptionId);
        subscriptionId = -1;
    }

    stopTimer();
    chooser.reset();
}

void ProjectFileHandler::subscribeEvents()
{
    // A second subscription would run every command twice, and the first id would be lost to the
    // destructor.
    if (subscriptionId != -1)
        return;

    subscriptionId = processor.context.modalEvents.subscribe ([this] (ModalTypes type, juce::var)
    {
        handleCommand (static_cast<int> (type));
    });
}

void ProjectFileHandler::handleCommand (int code)
{
    // Other codes are not commands.
    const auto type = static_cast<ModalTypes> (code);

    // OpenProject asks and shows a chooser, while OpenGivenProject takes its path from the context
    // and shows none.
    if (type == ModalTypes::NewProject)             newProject();
    else if (type == ModalTypes::OpenProject)       openProjectConfirmed();
    else if (type == ModalTypes::ReloadProject)     reopenProject();
    else if (type == ModalTypes::SaveProject)       saveProject();
    else if (type == ModalTypes::SaveProjectAs)     saveAsProject();
    else if (type == ModalTypes::OpenGivenProject)  openPendingProject();
    else if (type == ModalTypes::ExportProject)     exportProject();
    else if (type == ModalTypes::RenderProject)     renderProject();
}

void ProjectFileHandler::sendStopEvent()
{
    PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);
}

void ProjectFileHandler::unloadSamples()
{
    processor.context.unloadAllSamples();
}

// The text carries its own dot: callers append it straight to a name, or to "*" to make the
// chooser's pattern.
juce::String ProjectFileHandler::projectExtension() const
{
    return VarReader::readText (*processor.settings, ids::projectExtension, ProjectSettingsKeys::defaultProjectExtension);
}

// Runs step only after "OK". The step gets the handler as its argument instead of capturing this,
// so it is reached only through the checked SafePointer.
void ProjectFileHandler::afterDiscardConfirmed (std::function<void (ProjectFileHandler&)> step)
{
    juce::Component::SafePointer<ProjectFileHandler> safe (this);
    processor.confirmCallback ("Warning", "Are you sure you want to discard your changes?", "OK",
                               [safe, step = std::move (step)] (bool ok)
                               {
                                   if (ok && safe != nullptr)
                                       step (*safe);
                               });
}

//==============================================================================
void ProjectFileHandler::newProject()
{
    sendStopEvent();

    afterDiscardConfirmed ([] (ProjectFileHandler& self)
    {
        auto& settings = *self.processor.settings;
        auto& context = self.processor.context;

        // All five flags are read before the first event goes out, so a listener that changes the
        // settings while closing cannot alter which of the steps below run.
        const auto timelineActive = VarReader::readBool (settings, ids::timelineActive, false);
        const auto pageEdited = VarReader::readBool (settings, ids::pageEdited, false);
        const auto boxEdited = VarReader::readBool (settings, ids::boxEdited, false);
        const auto startActive = VarReader::readBool (settings, ids::timelineStartActive, false);
        const auto endActive = VarReader::readBool (settings, ids::timelineEndActive, false);

        if (timelineActive) context.modalEvents.emit (ModalTypes::CloseTimeline);
        if (pageEdited)     context.modalEvents.emit (ModalTypes::ClosePageEditor);
        if (boxEdited)      context.modalEvents.emit (ModalTypes::CloseBoxEditor);

        if (startActive) settings.setProperty (ids::timelineStartActive, false, nullptr);
        if (endActive)   settings.setProperty (ids::timelineEndActive, false, nullptr);

        // The old project's samples go while its data is still in place; replaceProjectData()
        // below swaps the data afterwards.
        self.unloadSamples();

        settings.setProperty (ids::pageNo, 0, nullptr);
        settings.setProperty (ids::newProjectName, ProjectSettingsKeys::newProjectBaseName, nullptr);
        context.replaceProjectData (DefaultProjectData::parseDefaultLaunchpadData());
        // This exact name, base name plus extension, is what saveProject() recognises as a project
        // not saved yet. Changing how it is built here means changing the comparison there too.
        settings.setProperty (ids::fileName, ProjectSettingsKeys::newProjectBaseName + self.projectExtension(), nullptr);

        // The title is the file name, as after start-up, save as and open.
        context.modalEvents.emit (ModalTypes::SetWindowTitle, ProjectSettingsKeys::newProjectBaseName + self.projectExtension());
        // Comes after the data and the settings above are in place, because their state at this
        // moment becomes the one later compared for changes.
        self.markProjectUnchanged();
        context.modalEvents.emit (ModalTypes::ProjectReloaded);

        LaunchpadEvent event;
        event.type = LaunchpadEvent::reinitialise;
        context.launchpadEvents.emit (event);
    });
}

void ProjectFileHandler::openProjectConfirmed()
{
    // Opening replaces the project as New and Reload do: with work to lose it
    // asks the same first. Nothing stops while it asks, so "Cancel" leaves the
    // music playing as it was.
    if (! processor.projectChanges.hasChanged (processor.context.projectData, *processor.settings))
    {
        chooseProjectToOpen();
        return;
    }

    afterDiscardConfirmed ([] (ProjectFileHandler& self) { self.chooseProjectToOpen(); });
}

void ProjectFileHandler::chooseProjectToOpen()
{
    sendStopEvent();
    processor.closeEditors();
    // The spinner goes up before the chooser opens, so each way out of the chooser has to take it
    // down again; openProjectFile() does so for a cancelled one too.
    processor.showSpinner ("Loading the file...", {});
    sendStopEvent();

    currentFolder = VarReader::readText (*processor.settings, ids::docFolder, {});

    juce::Component::SafePointer<ProjectFileHandler> safe (this);
    chooser->chooseFileToOpen ("Open file", fileFromPath (currentFolder), "*" + projectExtension(), [safe] (juce::File file) {
        if (safe == nullptr)
            return;

        safe->projectFile = file;
        safe->openProjectFile();
    });
}

// Makes the present data and settings the state that hasChanged() compares with. Call it only when
// they match a file just written, or when a new or opened project is completely set up; called
// earlier, it would hide unsaved work from the question before Open.
void ProjectFileHandler::markProjectUnchanged()
{
    processor.projectChanges.markUnchanged (processor.context.projectData, *processor.settings);
}

void ProjectFileHandler::reopenProject()
{
    sendStopEvent();

    afterDiscardConfirmed ([] (ProjectFileHandler& self)
    {
        self.processor.closeEditors();
        self.currentFileName = VarReader::readText (*self.processor.settings, ids::fileName, {});
        self.currentFolder = VarReader::readText (*self.processor.settings, ids::docFolder, {});

        // The file is rebuilt from the two settings, and only from an absolute folder and a bare
        // name: "/songs" with "Gig.krv" gives "/songs/Gig.krv". Otherwise projectFile stays empty
        // and the alert below is shown.
        const auto folder = fileFromPath (self.currentFolder);
        self.projectFile = folder != juce::File() && ProjectDocument::isBareFileName (self.currentFileName)
                               ? folder.getChildFile (self.currentFileName)
                               : juce::File();

        if (self.projectFile != juce::File() && self.projectFile.existsAsFile())
            self.openProjectFile();
        else
            self.processor.alertCallback ("File Not Found", "The file '" + self.currentFileName + "' could not be found.");
    });
}

void ProjectFileHandler::saveProject()
{
    const auto fileName = VarReader::readText (*processor.settings, ids::fileName, {});

    // The name given by newProject() means the user has not picked one yet, so Save asks for it
    // even if a file of that name already lies in the folder.
    if (fileName == ProjectSettingsKeys::newProjectBaseName + projectExtension())
    {
        saveAsProject();
        return;
    }

    const auto folder = fileFromPath (VarReader::readText (*processor.settings, ids::docFolder, {}));
    const auto target = folder != juce::File() && ProjectDocument::isBareFileName (fileName) ? folder.getChildFile (fileName)
                                                                                             : juce::File();

    // Save overwrites without a question, so it does that only to a file that is already there. A
    // moved or deleted one goes through Save As, where the user picks the place again.
    if (target == juce::File() || ! target.existsAsFile())
    {
        saveAsProject();
        return;
    }

    processor.showSpinner ("Saving the file...", {});

    // There is no else branch because saveDocumentTo() has already hidden the spinner and shown
    // the alert. The project then still counts as changed.
    if (saveDocumentTo (target, fileName))
    {
        markProjectUnchanged();
        processor.hideSpinner();
    }
}

// Serialises the project as it is now, so settings that belong in the file must be set before the
// call. On success the spinner stays up for the caller to hide; on failure it is already hidden
// and the user has been told.
bool ProjectFileHandler::saveDocumentTo (const juce::File& target, const juce::String& name)
{
    juce::String document;
    processor.serialiseProject (document);

    if (writeProjectState (target, document).wasOk())
        return true;

    processor.hideSpinner();
    processor.alertCallback ("Save Error", "The file '" + name + "' could not be saved.");
    return false;
}

void ProjectFileHandler::saveAsProject()
{
    auto& settings = *processor.settings;
    // Folder and name are read before the dialog opens and travel by value into its callback,
    // where restore puts them back if the save does not happen.
    const auto oldFolder = VarReader::readText (settings, ids::docFolder, {});
    const auto oldName = VarReader::readText (settings, ids::fileName, {});
    const auto folder = fileFromPath (oldFolder);
    const auto initial = folder != juce::File() && ProjectDocument::isBareFileName (oldName) ? folder.getChildFile (oldName)
                                                                                             : folder;

    juce::Component::SafePointer<ProjectFileHandler> safe (this);
    chooser->chooseFileToSave ("Save project as", initial, "*" + projectExtension(), [safe, oldFolder, oldName] (juce::File chosen)
    {
        // Nothing has been changed up to here, so a cancelled dialog needs no restore.
        if (safe == nullptr || chosen == juce::File() || chosen.getFullPathName().isEmpty())
            return;

        auto& self = *safe;

        // A name that is not strict UTF-8 would be shown and stored as
        // another: refused before anything changes, named as it can be shown.
        if (! Utf8Text::isStrict (chosen.getFullPathName()))
        {
            const auto shown = withExtension (juce::File (Utf8Text::safe (chosen.getFullPathName())), self.projectExtension());
            self.alert ("Save Error", "The file '" + shown.getFileName() + "' could not be saved.");
            return;
        }

        // The native dialogs add the pattern's extension to a name typed
        // without it; this chooser does not, and Open lists only that extension.
        chosen = withExtension (chosen, self.projectExtension());
        auto& tree = *self.processor.settings;
        auto& context = self.processor.context;

        // Taken after the extension was added, so the stored name is the one written: "Gig" typed
        // for a ".krv" project is stored as "Gig.krv".
        const auto newFolder = chosen.getParentDirectory().getFullPathName();
        const auto newName = chosen.getFileName();
        // The snapshot must come before the relative-path block below, which rewrites the boxes'
        // paths.
        const auto savedPaths = self.capturePaths();

        // Everything this command changes, so a refusal or a failure can put it back.
        const auto restore = [safe, oldFolder, oldName, savedPaths]
        {
            if (safe == nullptr)
                return;

            safe->processor.settings->setProperty (ids::docFolder, oldFolder, nullptr);
            safe->processor.settings->setProperty (ids::fileName, oldName, nullptr);
            safe->restorePaths (savedPaths);
        };

        // The order matters, as relative paths count from "docFolder". With the old folder "/a",
        // "kick.wav" first becomes "/a/kick.wav"; only then does the folder change to "/b", and
        // the path is expressed from there. Changing the folder first would make it mean
        // "/b/kick.wav", another file.
        if (VarReader::readBool (tree, ids::relativePaths, false))
        {
            // Either step refuses only without an absolute "docFolder"; the
            // paths then stay as they are, which still name the same files.
            juce::ignoreUnused (context.makeFilePathsAbsolute());
            tree.setProperty (ids::docFolder, newFolder, nullptr);
            tree.setProperty (ids::fileName, newName, nullptr);
            juce::ignoreUnused (context.makeFilePathsRelative());
        }

        // Held in a lambda because it runs either at once or later, after the overwrite question.
        // It therefore checks the SafePointer again and captures its values by copy.
        const auto save = [safe, chosen, newFolder, newName, restore]
        {
            if (safe == nullptr)
                return;

            auto& handler = *safe;
            auto& s = *handler.processor.settings;
            handler.processor.showSpinner ("Saving the file...", {});
            // A project with absolute paths skipped the block above, so folder and name are set
            // here for both kinds, before saveDocumentTo() serialises the settings.
            s.setProperty (ids::docFolder, newFolder, nullptr);
            s.setProperty (ids::fileName, newName, nullptr);

            if (! handler.saveDocumentTo (chosen, newName))
            {
                restore();
                return;
            }

            // Runs before the mark below, so that a setting it changes counts as part of the saved
            // state and not as a new edit.
            handler.processor.updateNewProjectName();
            handler.markProjectUnchanged();
            handler.processor.context.modalEvents.emit (ModalTypes::ProjectReloaded);
            handler.processor.context.modalEvents.emit (ModalTypes::HideSpinner);
        };

        // The question is asked here, about the final name, since the chooser is opened without
        // JUCE's overwrite warning and the extension may have been added after it closed: typing
        // "Gig" can hit an existing "Gig.krv".
        if (! chosen.existsAsFile())
        {
            save();
            return;
        }

        // By now the paths and settings may already point to the new folder, so declining has to
        // restore them as a failed save does.
        self.processor.confirmCallback ("Warning",
                                        "The file '" + newName + "' already Exists. \nAre you sure you want to overwrite it?",
                                        "OK",
                                        [save, restore] (bool ok)
                                        {
                                            if (ok)
                                                save();
                                            else
                                                restore();
                                        });
    });
}

void ProjectFileHandler::openPendingProject()
{
    // The path is taken and cleared before any check, so one request is tried at most once, even
    // when it is refused below.
    const auto path = processor.context.projectFileToOpen;
    processor.context.projectFileToOpen.clear();

    // Compared with the default extension, not the one in the settings, and in any case of
    // letters. A refusal here or below is silent and comes before playback stops or an editor
    // closes.
    if (path.isEmpty() || ! extensionOf (path).equalsIgnoreCase (ProjectSettingsKeys::defaultProjectExtension))
        return;

    const auto file = fileFromPath (path);

    if (file == juce::File() || ! file.existsAsFile())
        return;

    // From here on it does what chooseProjectToOpen() does, except that the file is already known.
    sendStopEvent();
    processor.closeEditors();
    processor.showSpinner ("Loading the file...", {});
    currentFolder = VarReader::readText (*processor.settings, ids::docFolder, {});
    projectFile = file;
    openProjectFile();
}

void ProjectFileHandler::exportProject()
{
    auto name = VarReader::readText (*processor.settings, ids::newProjectName, ProjectSettingsKeys::newProjectBaseName);

    // The name becomes a folder inside the chosen one: never a path.
    if (! ProjectDocument::isBareFileName (name))
        name = ProjectSettingsKeys::newProjectBaseName;

    const auto start = fileFromPath (VarReader::readText (*processor.settings, ids::docFolder, {}));

    juce::Component::SafePointer<ProjectFileHandler> safe (this);
    // The name is fixed when the command starts; renaming the project while the dialog is open
    // does not change the exported folder.
    chooser->chooseFolder ("Choose export folder", start, [safe, name] (juce::File folder)
    {
        if (safe == nullptr || folder == juce::File())
            return;

        ProjectExport::exportProjectFiles (safe->processor, folder, name, safe->openArchiveStream);
    });
}

//==============================================================================
bool ProjectFileHandler::arrangementHasContent() const
{
    // Held only for this scan and released on return, so it is not kept while the render dialog is
    // open.
    const juce::ScopedLock lock (processor.context.timelineLock);

    // An entry counts only when it is active and its slotId is above 0; an active entry with
    // slotId 0 is treated as empty. The first match ends the search.
    for (const auto& bar : processor.context.barClips)
        for (const auto& entry : bar)
            if (entry.active && entry.slotId > 0)
                return true;

    return false;
}

void ProjectFileHandler::renderProject()
{
    if (! arrangementHasContent())
    {
        alert ("No content to render", "Please add loops or samples to the Arrangement window to begin.");
        return;
    }

    // Without a dialog callback there is no way to ask for format and bitrate, so the command ends
    // quietly.
    if (processor.showRenderDialog == nullptr)
        return;

    juce::Component::SafePointer<ProjectFileHandler> safe (this);
    processor.showRenderDialog ([safe] (juce::String format, int bitrate)
    {
        if (safe != nullptr)
            safe->renderWithFormat (format, bitrate);
    });
}

void ProjectFileHandler::renderWithFormat (const juce::String& format, int bitrate)
{
    auto& context = processor.context;
    context.outputSuspended = true;
    processor.showSpinner ("Rendering project...", {});

    auto name = VarReader::readText (*processor.settings, ids::newProjectName, defaultRenderName);

    // The name becomes the suggested file name: never a path.
    if (! ProjectDocument::isBareFileName (name))
        name = defaultRenderName;

    // Shared, because the chooser's callback runs after this method has returned. Copies of the
    // callback then share one buffer instead of copying the whole audio.
    auto rendered = std::make_shared<juce::AudioBuffer<float>> (processor.loopPlayer.renderArrangement());
    // Read together with the audio and carried along with it, so a rate that changes while the
    // dialog is open cannot give the file the wrong speed.
    const auto sampleRate = processor.loopPlayer.timing.getSampleRate();
    processor.hideSpinner();

    // The offline render has cleared the flag already; the chooser's wait is audible either way.
    context.outputSuspended = false;

    if (rendered->getNumSamples() == 0)
    {
        alert ("Render Project", "The project is empty. Nothing to render.");
        return;
    }

    // Any format other than "AIF" and "MP3" is offered as wave. The format only sets the suggested
    // name and the filter, as in "MySong.aiff" for "AIF"; the writer is handed the chosen file and
    // the bitrate, not the format.
    juce::String extension (".wav"), pattern ("*.wav");

    if (format == "AIF")
    {
        extension = ".aiff";
        pattern = "*.aif;*.aiff";
    }
    else if (format == "MP3")
    {
        extension = ".mp3";
        pattern = "*.mp3";
    }

    // A project without a stored absolute folder starts in the user's documents folder.
    auto folder = fileFromPath (VarReader::readText (*processor.settings, ids::docFolder, {}));

    if (folder == juce::File())
        folder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

    juce::Component::SafePointer<ProjectFileHandler> safe (this);
    chooser->chooseFileToSave ("Save Rendered Audio", folder.getChildFile (name + extension), pattern,
                               [safe, rendered, sampleRate, bitrate] (juce::File chosen)
                               {
                                   if (safe == nullptr)
                                       return;

                                   if (chosen == juce::File())
                                   {
                                       safe->processor.context.outputSuspended = false;
                                       return;
                                   }

                                   safe->saveRenderedAudio (chosen, *rendered, sampleRate, bitrate);
                               });
}

void ProjectFileHandler::saveRenderedAudio (const juce::File& target, const juce::AudioBuffer<float>& audio,
                                            double sampleRate, int bitrate)
{
    processor.showSpinner ("Saving file...", {});
    const auto result = RenderedAudioWriter::write (audio, sampleRate, bitrate, target, openRenderStream);
    processor.hideSpinner();
    // Cleared before the result is looked at, so a failed write does not leave the output
    // suspended.
    processor.context.outputSuspended = false;

    if (result.failed())
        alert ("Save Error", result.getErrorMessage());
}

void ProjectFileHandler::alert (const juce::String& title, const juce::String& message)
{
    // The callback may be unset; the message is then dropped.
    if (processor.alertCallback != nullptr)
        processor.alertCallback (title, message);
}

//==============================================================================
void ProjectFileHandler::openProjectFile()
{
    // Reached with an empty path when the chooser was cancelled. The open project is untouched,
    // and only the spinner has to go.
    if (projectFile.getFullPathName().isEmpty())
    {
        processor.hideSpinner();
        return;
    }

    // A path that is not strict UTF-8 would be shown and stored as another
    // name (a chooser may hand one over as it is): refused as unreadable.
    if (! Utf8Text::isStrict (projectFile.getFullPathName()))
    {
        reportLoadingError();
        return;
    }

    currentFileName = projectFile.getFileName();
    auto text = ProjectArchive::readProjectEntry (projectFile);

    if (! text.has_value())
    {
        reportLoadingError();
        return;
    }

    // Kept in a member because the question below answers later, and loadProjectData() picks the
    // text up from here.
    projectText = *text;
    processor.hideSpinner();

    // Checked on the text exactly as read: loadProjectData() strips the trailer from it, so the
    // check cannot move behind that step. A mismatch does not refuse the file but leaves the
    // choice to the user, and nothing has been unloaded if the answer is no.
    if (ProjectArchive::verifyProjectSignature (processor.context.signatureKey, projectText))
    {
        loadProjectData();
        return;
    }

    juce::Component::SafePointer<ProjectFileHandler> safe (this);
    processor.confirmCallback ("File signature error",
                               "The file '" + currentFileName + "' seem to be corrupted. Are you sure you want to open this file?",
                               "OK",
                               [safe] (bool ok)
                               {
                                   if (ok && safe != nullptr)
                                       safe->loadProjectData();
                               });
}

void ProjectFileHandler::loadProjectData()
{
    processor.showSpinner ("Loading data...", {});
    stripProjectTrailer (projectText);

    // Refused before anything is unloaded: the open project stays whole.
    if (! ProjectDocument::parse (projectText).has_value())
    {
        reportLoadingError();
        return;
    }

    unloadSamples();

    // The folder comes from the opened file, since "docFolder" may still name the previous
    // project's.
    const auto folder = projectFile.getParentDirectory().getFullPathName();
    if (! processor.applyProject (projectText, folder, currentFileName))
    {
        // parse() accepted this text above, and applyProject refuses only what parse refuses.
        jassertfalse;
        reportLoadingError();
        return;
    }

    processor.updateNewProjectName();
    processor.updateTrackFlags();

    processor.context.modalEvents.emit (ModalTypes::ProjectReloaded);
    // A finish left from an earlier job must not end this watch early.
    processor.samplePlayer.loadFinished = false;
    // Set after loadFinished was cleared. The other way round, a finish raised between the two
    // lines would be wiped, and the timer would go on waiting for it.
    processor.samplePlayer.loadPending = true;
    // Loading goes on after this returns; the "Loading data..." spinner stays up until
    // timerCallback() sees the finish.
    startTimer (progressIntervalMs);
}

void ProjectFileHandler::reportLoadingError()
{
    processor.hideSpinner();
    processor.alertCallback ("File Loading Error", "Apologies! We encountered an error while loading the file");
}

void ProjectFileHandler::timerCallback()
{
    // The exchange() below reads and clears the flag in one step, so one finish ends the wait
    // exactly once and cannot slip in between a read and a separate clear.
    auto& player = processor.samplePlayer;

    // The mix's loading watch raises the flag once the loader has finished.
    if (! player.loadFinished.exchange (false))
    {
        processor.showLoaderProgress();
        return;
    }

    stopTimer();
    // Once loaded: the loops the load brought to the project's tempo are the project as opened.
    markProjectUnchanged();
    processor.context.modalEvents.emit (ModalTypes::HideSpinner);
    // Sent a second time: loadProjectData() sent it once the data was applied, when samples could
    // still be loading, and this one tells listeners that loading is over.
    processor.context.modalEvents.emit (ModalTypes::ProjectReloaded);
    processor.reportLoadErrors();

    // Read only now, so the timeline opens or closes as the settings stand after loading.
    const auto timelineActive = VarReader::readBool (*processor.settings, ids::timelineActive, false);
    processor.context.modalEvents.emit (timelineActive ? ModalTypes::OpenTimeline : ModalTypes::CloseTimeline);
}

// Signs with the key that openProjectFile() verifies with. A different key here would make saved
// files raise the signature question when opened.
juce::Result ProjectFileHandler::writeProjectState (const juce::File& target, const juce::String& document)
{
    return ProjectArchive::writeProjectState (target, document, processor.context.signatureKey, openArchiveStream);
}

//==============================================================================
std::map<int, juce::var> ProjectFileHandler::capturePaths()
{
    // Ids run from 1 to maxBoxId inclusive. A box without a file path gets no entry, so
    // restorePaths() leaves it alone and does not give it an empty path.
    std::map<int, juce::var> paths;

    for (int id = 1; id <= BoxAddress::maxBoxId; ++id)
        if (const auto* path = VarReader::find (processor.context.getBoxData (id), ids::filePath))
            paths[id] = *path;

    return paths;
}

void ProjectFileHandler::restorePaths (const std::map<int, juce::var>& paths)
{
    // Writes back only the path, leaving the box's other properties as they are; a box that holds
    // no object is skipped.
    for (const auto& [id, path] : paths)
        if (auto* box = processor.context.getBoxData (id).getDynamicObject())
            box->setProperty (ids::filePath, path);
}
