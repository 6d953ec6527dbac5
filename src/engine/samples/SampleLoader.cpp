// Over the usual length on purpose: the loader's jobs sit together, each as
// its start on the message thread beside its run on the loader thread, so that
// which thread touches which box and callback can be checked in one file.
// What a job does to audio is in parts of its own (SampleDecoder,
// DecodePrefetch, BoxSlotAssigner, BoxChangeQueue).
#include "engine/samples/SampleLoader.h"

#include "engine/samples/AudioFormats.h"
#include "engine/samples/DecodePrefetch.h"
#include "engine/samples/SampleCache.h"
#include "engine/samples/SampleMemoryBudget.h"
#include "model/AtomicFile.h"
#include "model/BoxAddress.h"
#include "model/BoxKeys.h"
#include "model/FolderScan.h"
#include "model/Identifiers.h"
#include "model/StoredPath.h"
#include "model/ThreadChecks.h"
#include "model/VarReader.h"

#include <exception>
#include <limits>
#include <memory>

namespace ids = projectIdentifiers;

namespace
{
constexpr int deviceWaitMs = 20;

void setOrRemoveError (const juce::var& box, bool failed)
{
    if (auto* object = box.getDynamicObject())
    {
        if (failed)
            object->setProperty (ids::error, true);
        else if (object->hasProperty (ids::error))
            object->removeProperty (ids::error);
    }
}
} // namespace

//==============================================================================
SampleLoader::SampleLoader (Context& contextToUse)
    : juce::Thread ("SampleLoader"),
      context (contextToUse),
      boxTools (contextToUse),
      decoder (contextToUse, formatManager, sampleRate, makeDecoderHooks()),
      slots (contextToUse, decoder, boxTools, *this, makeStopTest(), onSlotReplaced),
      changes ([this] { boxChangesApplied(); })
{
    AudioFormats::registerAll (formatManager);
}

std::function<bool()> SampleLoader::makeStopTest()
{
    return [this] { return shouldStop(); };
}

SampleDecoder::JobHooks SampleLoader::makeDecoderHooks()
{
    SampleDecoder::JobHooks hooks;
    hooks.shouldStop = makeStopTest();
    hooks.setStatusTitle = [this] (const juce::String& text) { setStatusTitle (text); };
    hooks.setStatusText = [this] (const juce::String& text) { setStatusText (text); };
    hooks.cacheFileWritten = [this] (const juce::String& path) { addWrittenCacheFile (path); };
    return hooks;
}

SampleLoader::~SampleLoader()
{
    cancel();

    // A device wait that ended on its own exit request, or nothing at all.
    signalThreadShouldExit();
    notify();
    waitForThreadToExit (-1);

    // What was handed over still reaches the project; a drain posted
    // meanwhile finds no loader.
    if (juce::MessageManager::existsAndIsCurrentThread())
        applyPendingChanges();

    changes.detach();
}

//==============================================================================
bool SampleLoader::beginStart()
{
    if (busy.load())
        return false;

    // A job that has cleared busy is returning from run(); starting the thread
    // object again needs it ended.
    if (isThreadRunning())
        waitForThreadToExit (-1);

    return true;
}

void SampleLoader::launch (int code)
{
    cancelRequested = false;
    jobCode = code;
    busy = true;
    startThread();
}

void SampleLoader::takeJobBoxes (const juce::Array<int>& boxIds)
{
    jobBoxes.clearQuick();
    const juce::ScopedLock lock (context.timelineLock);

    for (auto id : boxIds)
    {
        if (id < 1)
            continue;

        const auto target = BoxAddress::findBox (context.projectData, id);
        jobBoxes.add ({ id, target, target.clone() });
    }
}

void SampleLoader::startLoadAllBoxes()
{
    if (! beginStart())
        return;

    juce::Array<int> everyBox;

    for (int id = 1; id <= BoxAddress::maxBoxId; ++id)
        everyBox.add (id);

    takeJobBoxes (everyBox);
    launch (loadAllBoxesJob);
}

bool SampleLoader::startLoadBox (juce::var box, bool force)
{
    if (! beginStart())
        return false;

    forceReload = force;
    jobBoxes.clearQuick();
    jobBoxes.add ({ BoxKeys::getId (box), box, box.clone() });
    launch (loadBoxJob);
    return true;
}

void SampleLoader::startLoadBoxList (juce::Array<int> boxIds)
{
    if (! beginStart())
        return;

    takeJobBoxes (boxIds);
    launch (loadBoxListJob);
}

void SampleLoader::openSampleWithProgress (int firstBox, juce::Array<juce::File> files,
                                           std::function<void (SampleFile, juce::Array<int>)> callback)
{
    if (files.isEmpty() || ! beginStart())
        return;

    setStatusTitle ("Opening sample");
    setStatusText (StoredPath::lastPart (files.getFirst().getFullPathName()));
    setUnreadableNames ({});
    pendingFiles = std::move (files);
    targetBox = firstBox;
    onFilesLoaded = std::move (callback);
    onFileLoaded = nullptr;
    launch (openSampleFilesJob);
}

void SampleLoader::startOpenSampleFolder (int firstBox, const juce::String& folderPath,
                                          std::function<void (SampleFile, juce::Array<int>)> callback)
{
    setStatusTitle ("Opening sample directory");
    setStatusText (StoredPath::withForwardSlashes (folderPath));

    if (! beginStart())
        return;

    targetBox = firstBox;
    onFilesLoaded = std::move (callback);
    onFileLoaded = nullptr;
    pendingFolder = StoredPath::withForwardSlashes (folderPath);
    setUnreadableNames ({});
    launch (openSampleFolderJob);
}

void SampleLoader::startOpenLoopFiles (int firstBox, juce::Array<juce::File> files, std::function<void (SampleFile)> callback)
{
    if (files.isEmpty() || ! beginStart())
        return;

    setStatusTitle ("Opening loop");
    setStatusText (StoredPath::lastPart (files.getFirst().getFullPathName()));
    setUnreadableNames ({});
    pendingFiles = std::move (files);
    targetBox = firstBox;
    onFileLoaded = std::move (callback);
    launch (openLoopFilesJob);
}

void SampleLoader::startOpenLoopFolder (int firstBox, const juce::String& folderPath, std::function<void (SampleFile)> callback)
{
    setStatusTitle ("Opening loop directory");
    setStatusText (StoredPath::withForwardSlashes (folderPath));

    if (! beginStart())
        return;

    targetBox = firstBox;
    onFileLoaded = std::move (callback);
    pendingFolder = StoredPath::withForwardSlashes (folderPath);
    setUnreadableNames ({});
    launch (openLoopFolderJob);
}

bool SampleLoader::startUpdateBpm (juce::Array<int> boxIds, int tempo, std::function<void()> callback)
{
    if (boxIds.isEmpty() || ! beginStart())
        return false;

    takeJobBoxes (boxIds);
    newTempo = tempo;
    convertedBoxes = 0;
    onBpmUpdated = std::move (callback);
    launch (updateBpmJob);
    return true;
}

void SampleLoader::startClearCache()
{
    if (beginStart())
        launch (clearCacheJob);
}

void SampleLoader::cancel()
{
    if (! busy.load())
        return;

    cancelRequested = true;
    signalThreadShouldExit();
    notify();
    waitForThreadToExit (-1);

    // What the job changed before it stopped, and its end, reach the project
    // before busy clears.
    applyPendingChanges();

    onBpmUpdated = nullptr;
    onFileLoaded = nullptr;
    jobBoxes.clear();
    busy = false;
}

bool SampleLoader::shouldStop() const
{
    return juce::Thread::currentThreadShouldExit() || cancelRequested.load();
}

void SampleLoader::endJob()
{
    --context.loaderBusy;
    context.releaseUnusedSlots();
    jobEnded = true;
}

void SampleLoader::finishJob()
{
    cancelRequested = false;
    jobCode = idleJob;
    onFileLoaded = nullptr;
    onFilesLoaded = nullptr;
    onBpmUpdated = nullptr;
    setStatusText ({});
    setStatusTitle ({});
    jobBoxes.clear();
    busy = false;
}

//==============================================================================
void SampleLoader::run()
{
    ++context.loaderBusy;

    switch (jobCode.load())
    {
        case loadAllBoxesJob:
            // Job 2 waits for the device first; an exit request during that
            // wait leaves at once, without the end-of-job steps.
            while (! devicePrepared.load())
            {
                if (threadShouldExit())
                {
                    --context.loaderBusy;
                    return;
                }

                wait (deviceWaitMs);
            }

            runLoadBoxes();
            break;

        case loadBoxJob:
            if (! jobBoxes.isEmpty())
                loadBoxInto (jobBoxes.getReference (0).copy, jobBoxes.getReference (0).target);
            break;

        case loadBoxListJob: runLoadBoxes(); break;
        case openSampleFilesJob: doOpenSampleFile(); break;
        case openLoopFilesJob: doOpenLoopFile(); break;
        case openSampleFolderJob: runOpenFolder (false); break;
        case openLoopFolderJob: runOpenFolder (true); break;
        case updateBpmJob:     doUpdateBpm(); break;
        case clearCacheJob:    runClearCache(); break;
        default:               break;
    }

    // The release reads the boxes this job filled: it runs on the message
    // thread after their changes, and the job ends there.
    applyOnMessageThread ([this] { endJob(); });
}

//==============================================================================
void SampleLoader::boxChangesApplied()
{
    if (onBoxesChanged != nullptr)
        onBoxesChanged();

    // Only now may a caller waiting for the job see it idle.
    if (std::exchange (jobEnded, false))
        finishJob();
}

void SampleLoader::postCallback (std::function<void()> callback)
{
    // Behind the job's changes; posted again from there so that it runs once
    // the job has ended and may start the next one.
    applyOnMessageThread ([callback = std::move (callback)] { juce::MessageManager::callAsync (callback); });
}

void SampleLoader::runLoadBoxes()
{
    if (loadBoxesInOrder())
        applyOnMessageThread ([this] { context.rebuildTimeline(); });
}

bool SampleLoader::loadBoxesInOrder()
{
    const auto requested = loadWorkers.load();
    const auto workerCount = requested == 0 ? juce::jmax (1, juce::SystemStats::getNumCpus() - 1) : requested;

    std::shared_ptr<DecodePrefetch> ahead;

    if (workerCount >= 1 && ! forceReload.load())
    {
        ahead = std::make_shared<DecodePrefetch> (decoder, makeStopTest());

        // Distinct conversions not in memory yet, grouped by the cache file
        // they share, in box order.
        for (const auto& jobBox : jobBoxes)
        {
            const auto& box = jobBox.copy;
            const auto type = BoxKeys::getType (box);

            if (type != BoxType::sample && type != BoxType::loop)
                continue;

            auto path = resolveBoxPath (box);

            if (! SampleDecoder::isOpenablePath (path))
                continue;

            const auto key = SampleCache::makeCacheKey (path, box);

            if (ahead->contains (key) || slots.findLoadedSample (key) >= 0)
                continue;

            ahead->add (key, path, box);
        }

        ahead->start (workerCount);
        slots.setPrefetch (ahead);
    }

    auto completed = true;

    for (const auto& jobBox : jobBoxes)
    {
        if (threadShouldExit() || cancelRequested.load())
        {
            completed = false;
            break;
        }

        loadBoxInto (jobBox.copy, jobBox.target, jobBox.id);
    }

    if (ahead != nullptr)
    {
        slots.setPrefetch (nullptr);

        // Workers test for a stop between files and inside the stretcher.
        ahead->join();
    }

    return completed && ! (threadShouldExit() || cancelRequested.load());
}

void SampleLoader::runOpenFolder (bool loops)
{
    const juce::File folder (pendingFolder);

    if (pendingFolder.isEmpty() || ! juce::File::isAbsolutePath (pendingFolder) || ! folder.isDirectory())
        return;

    pendingFiles.clearQuick();
    UnreadableNames unreadable;

    // Extensions match in any case; links that lead back into the tree are
    // not followed twice. Audio files whose names are not strict UTF-8 are
    // left out and counted, as a drop onto the grid counts them.
    const auto visit = [this] (const juce::String& path, bool isFolder) {
        if (! isFolder && AudioFormats::hasLoadableExtension (path))
            pendingFiles.add (juce::File (path));

        return true;
    };
    const auto countUnreadable = [&unreadable] (const juce::String& parent, const char* name, bool isFolder) {
        if (isFolder)
            unreadable.addFolder (FolderScan::countFiles (parent.toStdString() + "/" + name,
                                                          AudioFormats::nameHasLoadableExtension),
                                  false);
        else if (AudioFormats::nameHasLoadableExtension (name))
            ++unreadable.files;
    };
    FolderScan::walk (folder.getFullPathName(), true, visit, countUnreadable);

    // Before the files load: the job's callback may read it as soon as they are done.
    setUnreadableNames (unreadable);

    if (loops)
        doOpenLoopFile();
    else
        doOpenSampleFile();
}

bool SampleLoader::isTooLong (const juce::File& file) const
{
    // From the header, before a sample of the file is decoded.
    const auto seconds = decoder.lengthInSeconds (file.getFullPathName());
    return seconds.has_value() && *seconds > context.maxSampleSeconds;
}

void SampleLoader::addSkipped (const juce::File& file)
{
    const juce::ScopedLock lock (textLock);
    skippedNames.add (file.getFileNameWithoutExtension());
}

void SampleLoader::doOpenSampleFile()
{
    SampleFile first;
    setStatusTitle ("Loading samples");
    const auto startBox = targetBox;
    juce::Array<int> written;

    {
        const juce::ScopedLock lock (textLock);
        skippedNames.clearQuick();
    }

    for (auto& file : pendingFiles)
    {
        if (shouldStop())
            return;

        if (targetBox < 1 || targetBox > BoxAddress::maxBoxId)
            break;

        setStatusText (StoredPath::lastPart (file.getFullPathName()));

        if (shouldStop())
            return;

        if (isTooLong (file))
        {
            addSkipped (file);
            continue;
        }

        const auto result = assignFile (file.getFullPathName(), targetBox);

        if (shouldStop())
            return;

        if (result.hasError)
        {
            appendLoadError (targetBox, file.getFullPathName(), result.errorMessage);
            targetBox = boxTools.nextBoxNumber (targetBox);
        }
        else if (result.duration > context.maxSampleSeconds)
        {
            addSkipped (file);
        }
        else
        {
            applyOnMessageThread ([this, box = targetBox, result] { boxTools.writeSampleToBox (box, result, static_cast<int> (BoxType::sample), false); });
            written.add (targetBox);

            if (targetBox == startBox)
                first = result;

            targetBox = boxTools.nextBoxNumber (targetBox);
        }
    }

    if (shouldStop())
        return;

    postFileCallbacks (first, written, true);
}

void SampleLoader::doOpenLoopFile()
{
    SampleFile first;
    setStatusTitle ("Loading loops");
    const auto startBox = targetBox;

    {
        const juce::ScopedLock lock (textLock);
        skippedNames.clearQuick();
    }

    // No stop test here: after a stop every file fails at once in the reader,
    // so the loop runs out and the callback still reports what was loaded.
    for (auto& file : pendingFiles)
    {
        if (targetBox < 1 || targetBox > BoxAddress::maxBoxId)
            break;

        setStatusText (StoredPath::lastPart (file.getFullPathName()));

        if (isTooLong (file))
        {
            addSkipped (file);
            continue;
        }

        const auto result = assignFile (file.getFullPathName(), targetBox);

        // Reported as a sample open reports it; the box stays for the next file.
        if (result.hasError)
        {
            appendLoadError (targetBox, file.getFullPathName(), result.errorMessage);
            continue;
        }

        if (result.duration > context.maxSampleSeconds)
        {
            addSkipped (file);
            continue;
        }

        applyOnMessageThread ([this, box = targetBox, result] { boxTools.writeSampleToBox (box, result, static_cast<int> (BoxType::loop), false); });

        if (targetBox == startBox)
            first = result;

        targetBox = boxTools.nextBoxNumber (targetBox);
    }

    postFileCallbacks (first, {}, false);
}

void SampleLoader::postFileCallbacks (const SampleFile& first, const juce::Array<int>& written, bool withList)
{
    if (withList && onFilesLoaded != nullptr)
        postCallback ([callback = onFilesLoaded, first, written] { callback (first, written); });
    else if (onFileLoaded != nullptr)
        postCallback ([callback = onFileLoaded, first] { callback (first); });
}

void SampleLoader::doUpdateBpm()
{
    setStatusTitle ("Updating BPM");

    for (const auto& jobBox : jobBoxes)
    {
        if (shouldStop())
            return;

        // The conversion reads the job's copy with the new keys; the box
        // itself gets them on the message thread.
        const auto id = jobBox.id;
        const auto& target = jobBox.target;
        auto box = jobBox.copy;
        const auto type = VarReader::readInt (box, ids::type, 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());

        if (type != static_cast<int> (BoxType::sample) && type != static_cast<int> (BoxType::loop))
            continue;

        if (box.getDynamicObject() == nullptr)
            continue;

        // The file goes into the box's slot again first; a box whose file no
        // longer loads is left out of the conversion.
        if (const auto path = resolveBoxPath (box); path.isEmpty() || slots.assignFile (path, id).hasError)
            continue;

        if (shouldStop())
            return;

        const auto bpm = VarReader::readNumber (box, ids::bpm).value_or (120.0);
        const auto obpm = VarReader::readNumber (box, ids::obpm).value_or (bpm);
        const auto keepsRatio = ! (juce::approximatelyEqual (obpm, (double) newTempo) || newTempo <= 0);
        const auto ratio = keepsRatio ? obpm / newTempo : 1.0;

        const auto setTempo = [keepsRatio, ratio, tempo = newTempo] (const juce::var& into) {
            if (auto* keys = into.getDynamicObject())
            {
                if (keepsRatio)
                    keys->setProperty (ids::tempoRatio, ratio);
                else
                    keys->removeProperty (ids::tempoRatio);

                keys->setProperty (ids::bpm, tempo);
            }
        };

        setTempo (box);
        applyOnMessageThread ([setTempo, target] { setTempo (target); });

        if (shouldStop())
            return;

        loadBoxInto (box, target, id);
        ++convertedBoxes;
    }

    if (! shouldStop() && onBpmUpdated != nullptr)
        postCallback (onBpmUpdated);
}

void SampleLoader::runClearCache()
{
    setStatusTitle ("Clearing sample cache");

    if (shouldStop())
        return;

    const auto path = context.appSettings.cacheFolder;

    if (path.isEmpty() || ! juce::File::isAbsolutePath (path) || ! juce::File (path).isDirectory())
        return;

    for (const auto& file : FolderScan::files (juce::File (path), false))
    {
        if (shouldStop())
            break;

        // Only what this program wrote there: a mistyped cache folder must not cost the user files.
        if (SampleCache::isCacheFileName (file.getFileName()))
            file.deleteFile();

        if (shouldStop())
            break;
    }

    // And what a killed writer left; a cache write of this run under way keeps its file.
    if (! shouldStop())
        AtomicFile::removeStaleTemporaries (juce::File (path));
}

//==============================================================================
void SampleLoader::deleteBoxCacheFile (int boxId)
{
    KORVANI_ASSERT_MESSAGE_THREAD

    int index = -1;
    juce::String path;

    {
        const juce::ScopedLock lock (context.slotLock);

        if (! context.hasSlot (boxId))
            return;

        index = context.getSlot (boxId).bufferIndex;

        if (index < 0 || (size_t) index >= context.loadedSamples.size())
            return;

        path = context.loadedSamples[(size_t) index].cacheFile;
    }

    if (path.isEmpty())
        return;

    // The record is outside input (a project can name anything): only a file
    // this program would have written there may go.
    const auto folder = context.appSettings.cacheFolder;

    if (folder.isNotEmpty() && juce::File::isAbsolutePath (folder) && SampleDecoder::isOpenablePath (path))
    {
        const juce::File file (path);

        if (file.getParentDirectory() == juce::File (folder) && SampleCache::isCacheFileName (file.getFileName())
            && SampleDecoder::isRegularFile (file))
            file.deleteFile();
    }

    const juce::ScopedLock lock (context.slotLock);

    // Unless a load replaced the record meanwhile.
    if ((size_t) index < context.loadedSamples.size() && context.loadedSamples[(size_t) index].cacheFile == path)
        context.loadedSamples[(size_t) index].cacheFile = {};
}

LoadedSample SampleLoader::readAudioFileInfo (const juce::String& path)
{
    LoadedSample info;
    info.filePath = StoredPath::withForwardSlashes (path);

    try
    {
        if (! SampleDecoder::isOpenablePath (info.filePath))
            return info;

        const juce::File file (info.filePath);

        if (! SampleDecoder::isRegularFile (file))
            return info;

        // A manager of its own: the function is static and may run on any thread.
        juce::AudioFormatManager formats;
        AudioFormats::registerAll (formats);
        const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

        if (reader == nullptr || reader->lengthInSamples <= 0 || reader->lengthInSamples > std::numeric_limits<juce::uint32>::max()
            || ! SampleDecoder::isFileSampleRate (reader->sampleRate) || ! SampleDecoder::fitsInFile (*reader, file.getSize()))
            return info;

        info.numChannels = (int) reader->numChannels;
        info.sampleRate = reader->sampleRate;
        info.numSamples = (juce::uint32) reader->lengthInSamples;
        info.duration = (double) reader->lengthInSamples / reader->sampleRate;
    }
    catch (const std::exception&)
    {
        // Out of memory while opening: nothing but the path is known.
        LoadedSample empty;
        empty.filePath = info.filePath;
        return empty;
    }

    return info;
}

//==============================================================================
juce::String SampleLoader::resolveBoxPath (const juce::var& box) const
{
    // Judged as stored, and only then written with "/": turning "\" into "/"
    // first would make "\x" absolute. A path that does not resolve stays as
    // it is, for the slot assigner to refuse.
    const auto stored = BoxKeys::getFilePath (box);
    const auto relative = VarReader::readBool (context.settings, ids::relativePaths, false);

    if (stored.isEmpty() || StoredPath::isTooLong (stored) || ! (relative || StoredPath::isAbsolute (stored)))
        return stored;

    const auto folder = relative ? StoredPath::withForwardSlashes (VarReader::readText (context.settings, ids::docFolder, {}))
                                 : juce::String();

    if (const auto resolved = StoredPath::resolve (stored, folder); resolved != juce::File())
        return StoredPath::withForwardSlashes (resolved.getFullPathName());

    return StoredPath::isAbsolute (stored) ? StoredPath::withForwardSlashes (stored) : stored;
}

void SampleLoader::loadBoxSample (juce::var box)
{
    loadBoxInto (box, box);
}

void SampleLoader::loadBoxInto (const juce::var& box, const juce::var& target, int place)
{
    const auto type = BoxKeys::getType (box);

    if (type != BoxType::sample && type != BoxType::loop)
        return;

    // A value that can name no file is refused with its reason before any look at the disk.
    const auto* stored = VarReader::find (box, ids::filePath);
    const auto refusal = stored != nullptr ? StoredPath::refusalOf (*stored) : juce::String();

    if (refusal.isEmpty() && BoxKeys::getFilePath (box).isEmpty())
        return;

    const auto id = BoxKeys::getId (box);
    const auto pageId = id > BoxAddress::maxBoxId ? BoxAddress::sourceBoxId (id) : id;
    const auto output = BoxKeys::getOut (box);
    const auto path = refusal.isEmpty() ? resolveBoxPath (box) : StoredPath::shownValue (*stored);

    juce::String failure = refusal;
    const auto ok = refusal.isEmpty() && loadFileToSlot (path, id, box, forceReload.load(), &failure);
    forceReload = false;

    setBoxGain (id, BoxKeys::getVol (box), BoxKeys::getPan (box), output);
    applyOnMessageThread ([target, failed = ! ok] { setOrRemoveError (target, failed); });

    if (! ok)
        appendLoadError (place > 0 ? place : pageId, path, failure);
}

juce::String SampleLoader::makeLoadErrorLine (int boxId, const juce::String& path, const juce::String& failure)
{
    const auto page = (boxId - 1) / BoxAddress::boxesPerPage;
    const auto position = boxId - BoxAddress::boxesPerPage * page;
    return "Page: " + juce::String (page + 1) + ", box: " + juce::String (position)
         + ", file: " + (path.isEmpty() ? juce::String ("No file selected") : StoredPath::withForwardSlashes (path))
         + (failure.isNotEmpty() ? " (" + failure + ")" : juce::String()) + "\n";
}

//==============================================================================
void SampleLoader::setStatusTitle (const juce::String& text)
{
    const juce::ScopedLock lock (textLock);
    statusTitle = text;
}

void SampleLoader::setStatusText (const juce::String& text)
{
    const juce::ScopedLock lock (textLock);
    statusText = text;
}

void SampleLoader::appendLoadError (int boxId, const juce::String& path, const juce::String& failure)
{
    const auto line = makeLoadErrorLine (boxId, path, failure);
    const auto forMemory = SampleMemoryBudget::isRefusal (failure) || failure == SampleDecoder::notEnoughMemoryReason;
    const juce::ScopedLock lock (textLock);
    loadErrors.add (line, forMemory);
}

juce::String SampleLoader::getStatusTitle() const
{
    const juce::ScopedLock lock (textLock);
    return statusTitle;
}

juce::String SampleLoader::getStatusText() const
{
    const juce::ScopedLock lock (textLock);
    return statusText;
}

juce::String SampleLoader::getLoadErrors() const
{
    const juce::ScopedLock lock (textLock);
    return loadErrors.lines;
}

juce::String SampleLoader::takeLoadErrors()
{
    return takeLoadFailures().lines;
}

LoadFailureReport SampleLoader::takeLoadFailures()
{
    const juce::ScopedLock lock (textLock);
    return std::exchange (loadErrors, {});
}

UnreadableNames SampleLoader::getUnreadableNames() const
{
    const juce::ScopedLock lock (textLock);
    return unreadableNames;
}

void SampleLoader::setUnreadableNames (const UnreadableNames& names)
{
    const juce::ScopedLock lock (textLock);
    unreadableNames = names;
}

juce::StringArray SampleLoader::getSkippedNames() const
{
    const juce::ScopedLock lock (textLock);
    return skippedNames;
}

juce::StringArray SampleLoader::getWrittenCacheFiles() const
{
    const juce::ScopedLock lock (textLock);
    return writtenCacheFiles;
}

void SampleLoader::addWrittenCacheFile (const juce::String& path)
{
    const juce::ScopedLock lock (textLock);
    writtenCacheFiles.add (path);
}

void SampleLoader::clearWrittenCacheFiles()
{
    const juce::ScopedLock lock (textLock);
    writtenCacheFiles.clearQuick();
}
