#include "processor/SampleTools.h"

#include "engine/samples/SampleClassifier.h"
#include "engine/samples/SampleLoader.h"
#include "processor/TsAudioProcessor.h"
#include "model/BoxAddress.h"
#include "model/BoxKeys.h"
#include "model/BoxType.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/LaunchpadEvent.h"
#include "model/ModalTypes.h"
#include "model/PlayerEvent.h"
#include "model/PlayerEventBus.h"
#include "model/ProjectSettingsKeys.h"
#include "model/VarReader.h"
#include "model/ThreadChecks.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <limits>
#include <vector>

namespace ids = projectIdentifiers;

namespace
{
/** What one open request shows and asks for. */
struct ChooserRow
{
    const char* spinnerTitle;
    const char* chooserTitle;
    const char* patterns;
    int flags;
    bool folder;
};

constexpr const char* audioPatterns = "*.wav;*.aif;*.aiff;*.mp3;*.ogg;*.caf";
constexpr const char* folderTitle = "Please select the folder you want to load...";
constexpr int fileFlags = FileChooserFactory::openMode | FileChooserFactory::canSelectFiles
                        | FileChooserFactory::canSelectMultipleItems; // 21
constexpr int folderFlags = FileChooserFactory::openMode | FileChooserFactory::canSelectDirectories; // 9

/** Whole bars within this fraction let a name tempo make a loop without analysis. */
constexpr double nameTempoTolerance = 0.0003;

/** Any positive "bpm" setting is read; where a tempo is used its own range applies. */
constexpr int maxTempoSetting = std::numeric_limits<int>::max();
} // namespace

//==============================================================================
SampleTools::SampleTools (TsAudioProcessor& processorToUse, std::unique_ptr<FileChooserFactory> chooserFactory)
    : processor (&processorToUse),
      context (processorToUse.getContext()),
      loader (processorToUse.getSampleLoader()),
      boxTools (processorToUse.getContext()),
      analyser (boxTools.analyser),
      chooser (std::move (chooserFactory))
{
    jassert (chooser != nullptr);
}

SampleTools::~SampleTools()
{
    alive->store (false);
    busy = false;
    stopRequested = true;

    if (worker.joinable())
    {
        try
        {
            worker.join();
        }
        catch (...)
        {
            // Nothing left to wait for.
        }
    }

    stopRequested = false;
    lowerWorkFlag();

    // The timer owns the next step of a selection's "Loop": nothing is left pending.
    stopTimer();

    if (loopBatch != nullptr)
    {
        loopBatch.reset();
        processor->hideSpinner();
    }
}

//==============================================================================
void SampleTools::openSampleFile (int boxNumber, std::function<void (SampleFile)> onLoaded)
{
    openChooser (Job::sampleFiles, boxNumber, std::move (onLoaded), nullptr);
}

void SampleTools::openSampleDirectory (int boxNumber, std::function<void (SampleFile, juce::Array<int>)> onLoaded)
{
    openChooser (Job::sampleFolder, boxNumber, nullptr, std::move (onLoaded));
}

void SampleTools::openLoopFile (int boxNumber, std::function<void (SampleFile)> onLoaded)
{
    openChooser (Job::loopFiles, boxNumber, std::move (onLoaded), nullptr);
}

void SampleTools::openLoopDirectory (int boxNumber, std::function<void (SampleFile)> onLoaded)
{
    openChooser (Job::loopFolder, boxNumber, std::move (onLoaded), nullptr);
}

void SampleTools::openChooser (Job job, int boxNumber, std::function<void (SampleFile)> onFileLoaded,
                               std::function<void (SampleFile, juce::Array<int>)> onFilesLoaded)
{
    KORVANI_ASSERT_MESSAGE_THREAD

    const auto row = [job]() -> ChooserRow
    {
        switch (job)
        {
            case Job::sampleFolder: return { "Opening sample folder", folderTitle, "", folderFlags, true };
            case Job::loopFiles:    return { "Opening loops", "Select loop audio file ...", audioPatterns, fileFlags, false };
            case Job::loopFolder:   return { "Opening loop folder", folderTitle, "", folderFlags, true };
            case Job::sampleFiles:
            default:                return { "Opening samples", "Select sample audio file ...", audioPatterns, fileFlags, false };
        }
    }();

    processor->showSpinner (row.spinnerTitle, {});

    chooser->open (row.chooserTitle, getBrowseFolder(), row.patterns, row.flags,
                   [this, token = alive, job, boxNumber, folder = row.folder,
                    onFileLoaded = std::move (onFileLoaded), onFilesLoaded = std::move (onFilesLoaded)] (juce::Array<juce::File> results)
                   {
                       if (! token->load())
                           return;

                       if (folder)
                           handleFolderChoice (job, boxNumber, results, onFileLoaded, onFilesLoaded);
                       else
                           handleFileChoice (job, boxNumber, results, onFileLoaded, onFilesLoaded);
                   });
}

namespace
{
/** The answer to a request that chose nothing. */
void reportNothingChosen (const std::function<void (SampleFile)>& onFileLoaded,
                          const std::function<void (SampleFile, juce::Array<int>)>& onFilesLoaded)
{
    if (onFileLoaded != nullptr)
        onFileLoaded (SampleFile());

    if (onFilesLoaded != nullptr)
        onFilesLoaded (SampleFile(), {});
}
} // namespace

void SampleTools::handleFileChoice (Job job, int boxNumber, const juce::Array<juce::File>& results,
                                    std::function<void (SampleFile)> onFileLoaded,
                                    std::function<void (SampleFile, juce::Array<int>)> onFilesLoaded)
{
    storeBrowseFolderOfFirst (results);

    if (results.isEmpty())
    {
        reportNothingChosen (onFileLoaded, onFilesLoaded);
        return;
    }

    // The loader posts the forwarder; it finds out then whether its owner is still there.
    auto forward = [token = alive, onLoaded = std::move (onFileLoaded)] (SampleFile file)
    {
        if (token->load() && onLoaded != nullptr)
            onLoaded (std::move (file));
    };

    if (job == Job::sampleFiles)
        handOver ([this, boxNumber, results, forward]
                  {
                      loader.openSampleWithProgress (boxNumber, results,
                                                     [forward] (SampleFile file, juce::Array<int>) { forward (std::move (file)); });
                  });
    else
        handOver ([this, boxNumber, results, forward] { loader.startOpenLoopFiles (boxNumber, results, forward); });
}

void SampleTools::handleFolderChoice (Job job, int boxNumber, const juce::Array<juce::File>& results,
                                      std::function<void (SampleFile)> onFileLoaded,
                                      std::function<void (SampleFile, juce::Array<int>)> onFilesLoaded)
{
    const auto first = results.isEmpty() ? juce::File() : results.getFirst();

    if (! first.isDirectory())
    {
        reportNothingChosen (onFileLoaded, onFilesLoaded);
        return;
    }

    storeBrowseFolder (first);
    const auto folder = first.getFullPathName();

    if (job == Job::sampleFolder)
    {
        auto forward = [token = alive, onLoaded = std::move (onFilesLoaded)] (SampleFile file, juce::Array<int> boxes)
        {
            if (token->load() && onLoaded != nullptr)
                onLoaded (std::move (file), std::move (boxes));
        };

        handOver ([this, boxNumber, folder, forward] { loader.startOpenSampleFolder (boxNumber, folder, forward); });
    }
    else
    {
        auto forward = [token = alive, onLoaded = std::move (onFileLoaded)] (SampleFile file)
        {
            if (token->load() && onLoaded != nullptr)
                onLoaded (std::move (file));
        };

        handOver ([this, boxNumber, folder, forward] { loader.startOpenLoopFolder (boxNumber, folder, forward); });
    }
}

void SampleTools::handOver (std::function<void()> start)
{
    // A busy loader would drop the request (and the folder starts would even
    // overwrite its texts); the caller's spinner waits for an answer, so the
    // request waits for the loader instead. Only the message thread starts
    // jobs, so nothing can slip in between the test and the start.
    if (! loader.isBusy())
    {
        start();
        return;
    }

    juce::Timer::callAfterDelay (loaderRetryMs, [this, token = alive, start = std::move (start)]() mutable
    {
        if (token->load())
            handOver (std::move (start));
    });
}

//==============================================================================
juce::String SampleTools::getBrowseFolder()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    const auto stored = VarReader::readText (context.settings, ids::lastLoopFolder, {}).replaceCharacter ('\\', '/');

    if (juce::File::isAbsolutePath (stored) && ! stored.startsWithChar ('~'))
    {
        const juce::File folder (stored);
        return folder.isDirectory() ? folder.getFullPathName() : juce::String();
    }

    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

    if (documents.getFullPathName().isEmpty() || ! documents.isDirectory())
        return {};

    context.settings.setProperty (ids::lastLoopFolder, documents.getFullPathName(), nullptr);
    return documents.getFullPathName();
}

void SampleTools::storeBrowseFolder (const juce::File& file)
{
    KORVANI_ASSERT_MESSAGE_THREAD

    const auto folder = file.getParentDirectory().getFullPathName();

    if (folder.isNotEmpty())
        context.settings.setProperty (ids::lastLoopFolder, folder, nullptr);
}

void SampleTools::storeBrowseFolderOfFirst (const juce::Array<juce::File>& files)
{
    if (! files.isEmpty())
        storeBrowseFolder (files.getFirst());
}

SampleFile SampleTools::loadIntoBox (const juce::File& file, int boxId)
{
    return loader.assignFile (file.getFullPathName(), boxId);
}

//==============================================================================
void SampleTools::autoConvertToLoopsAsync (juce::Array<int> boxIds, std::function<void()> onDone)
{
    KORVANI_ASSERT_MESSAGE_THREAD

    if (busy.exchange (true))
    {
        if (onDone != nullptr)
            juce::MessageManager::callAsync ([token = alive, onDone = std::move (onDone)]
                                             {
                                                 if (token->load())
                                                     onDone();
                                             });
        return;
    }

    // The start step runs here rather than queued: the worker may read slot
    // buffers at once, and a loader job ending meanwhile must not release them.
    raiseWorkFlag();

    stopRequested = true;

    if (worker.joinable())
    {
        try
        {
            worker.join(); // it has already posted its finish step
        }
        catch (...)
        {
        }
    }

    stopRequested = false;

    try
    {
        worker = std::thread ([this, token = alive, ids = std::move (boxIds), onDone]
        {
            try
            {
                runConversion (ids);
            }
            catch (...)
            {
                // The finish step below must still run, or busy and the work
                // flag would stay set until this object goes.
            }

            try
            {
                juce::MessageManager::callAsync ([this, token, onDone]
                                                 {
                                                     if (token->load())
                                                         finishConversion (onDone);
                                                 });
            }
            catch (...)
            {
                // Out of memory while posting: the destructor still lowers the flag.
            }
        });
    }
    catch (...)
    {
        // No thread (std::system_error): end the request as a finished one would.
        juce::MessageManager::callAsync ([this, token = alive, onDone]
                                         {
                                             if (token->load())
                                                 finishConversion (onDone);
                                         });
    }
}

void SampleTools::runConversion (juce::Array<int> boxIds)
{
    if (conversionPass != nullptr)
        conversionPass (std::move (boxIds));
    else
        classifySampleFiles (std::move (boxIds));
}

void SampleTools::finishConversion (std::function<void()> onDone)
{
    lowerWorkFlag();
    busy = false;

    if (onDone != nullptr)
        onDone();
}

void SampleTools::raiseWorkFlag()
{
    if (! workFlagRaised)
    {
        ++context.loaderBusy;
        workFlagRaised = true;
    }
}

void SampleTools::lowerWorkFlag()
{
    if (workFlagRaised)
    {
        --context.loaderBusy;
        workFlagRaised = false;
    }
}

//==============================================================================
int SampleTools::projectTempo (int absent) const
{
    return VarReader::readInt (context.settings, ids::bpm, absent, 1, maxTempoSetting);
}

const SampleSlot& SampleTools::playbackSlot (int boxId) const
{
    return boxId >= 1 && boxId <= Context::maxCopySlotId ? context.getSlot (boxId) : context.defaultSlot;
}

SampleTools::SlotAudio SampleTools::lookUpSlotAudio (int boxId)
{
    SlotAudio audio;
    const juce::ScopedLock lock (context.slotLock);
    const auto index = playbackSlot (boxId).bufferIndex;

    if (index < 0 || index >= (int) context.loadedSamples.size())
        return audio;

    const auto& record = context.loadedSamples[(size_t) index];
    audio.present = record.numSamples > 0 && record.buffer.getNumSamples() > 0 && record.buffer.getNumChannels() > 0;
    audio.frames = record.numSamples;
    audio.sampleRate = record.sampleRate;
    audio.metadataJson = record.metadataJson;
    return audio;
}

void SampleTools::computeEnvelope (int boxId, SampleEnvelope& out)
{
    out.clear();

    std::vector<const float*> channels;
    int frames = 0;

    {
        // Only the lookup under the lock (the audio thread waits on it every
        // block). The sample data itself does not move when the list grows,
        // and the work flag keeps it from being released while it is read.
        const juce::ScopedLock lock (context.slotLock);
        const auto index = playbackSlot (boxId).bufferIndex;

        if (index < 0 || index >= (int) context.loadedSamples.size())
            return;

        const auto& record = context.loadedSamples[(size_t) index];
        const auto& buffer = record.buffer;
        frames = (int) juce::jmin ((juce::int64) record.numSamples, (juce::int64) buffer.getNumSamples());

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            channels.push_back (buffer.getReadPointer (c));
    }

    out = SampleEnvelope::compute (channels.data(), (int) channels.size(), frames);
}

juce::var SampleTools::findLiveBox (int boxId)
{
    // The message thread may replace the project data meanwhile; it swaps it under this lock.
    const juce::ScopedLock lock (context.timelineLock);
    return boxTools.getBoxVar (boxId);
}

juce::var SampleTools::lookUpBox (int boxId)
{
    // A copy: the boxes themselves are written on the message thread only, and
    // a pass reads what it wrote before that has happened.
    if (passRunning && passCopies.contains (boxId))
        return passCopies[boxId];

    auto copy = findLiveBox (boxId).clone();

    if (passRunning)
        passCopies.set (boxId, copy);

    return copy;
}

bool SampleTools::classifyBox (int boxId)
{
    const auto tempoHint = projectTempo (FileNameAnalyser::defaultTempo);
    const auto box = lookUpBox (boxId);

    if (BoxKeys::getType (box) != BoxType::sample)
        return false;

    const auto path = boxTools.toAbsolutePath (BoxKeys::getFilePath (box));

    if (path.isEmpty())
        return false;

    const auto info = analyser.analyse (path, tempoHint);
    const auto file = loader.assignFile (path, boxId);

    if (file.hasError)
        return false;

    SampleEnvelope envelope;
    computeEnvelope (boxId, envelope);

    const auto loop = SampleClassifier::isLoopByAnalysis (file.duration, envelope, info, file.bpm, path, file.fileTempo);

    if (loop)
        loopBoxIds.add (boxId);

    return loop;
}

//==============================================================================
namespace
{
/** The "type" its loaded file's own metadata gives a box: "sample", "loop",
    another text, or empty when there is none.
*/
juce::String metadataType (const juce::String& metadataJson)
{
    return VarReader::readText (BoxTools::parseMetadataJson (metadataJson), ids::type, {});
}
} // namespace

void SampleTools::convertToLoop (int boxId, const juce::String& path)
{
    // A file that fails to load here still becomes a loop box, marked with "error".
    const auto file = loader.assignFile (path, boxId);
    const auto box = lookUpBox (boxId);
    const auto before = box.clone();
    boxTools.writeSampleToBox (box, file, static_cast<int> (BoxType::loop), true);
    loader.handOverBoxChanges (before, box, findLiveBox (boxId));
}

void SampleTools::classifySampleFiles (juce::Array<int> boxIds)
{
    // Copies live for one pass: the next one reads the boxes afresh.
    passCopies.clear();
    passRunning = true;

    const struct PassEnd
    {
        SampleTools& tools;
        ~PassEnd()
        {
            tools.passRunning = false;
            tools.passCopies.clear();
        }
    } passEnd { *this };

    loopBoxIds.clearQuick();
    const auto tempoHint = projectTempo (FileNameAnalyser::defaultTempo);

    const auto samplePath = [this] (int id)
    {
        const auto box = lookUpBox (id);
        return BoxKeys::getType (box) == BoxType::sample ? boxTools.toAbsolutePath (BoxKeys::getFilePath (box))
                                                         : juce::String();
    };

    for (auto id : boxIds)
    {
        if (stopRequested.load())
            return;

        const auto path = samplePath (id);

        if (path.isEmpty())
            continue;

        try
        {
            const auto type = metadataType (lookUpSlotAudio (id).metadataJson);

            if (type == "sample")
                continue;

            if (type == "loop")
            {
                convertToLoop (id, path);
                continue;
            }
        }
        catch (...)
        {
            // As if the file said nothing: the next tests decide.
        }

        SampleInfoCache::Entry record;

        if (context.mediaDb.get (path, record) && record.data.parsed)
        {
            if (record.data.isLoop)
                convertToLoop (id, path);

            continue;
        }

        const auto info = analyser.analyse (path, tempoHint);
        auto duration = 0.0;

        try
        {
            const auto audio = lookUpSlotAudio (id);

            if (audio.present && audio.sampleRate > 0.0)
                duration = audio.frames / audio.sampleRate;
        }
        catch (...)
        {
            duration = 0.0;
        }

        if (info.tempo >= FileNameAnalyser::minTempo && info.tempo <= FileNameAnalyser::maxTempo && duration > 0.0)
        {
            const auto bars = duration / (240.0 / info.tempo);
            const auto whole = std::round (bars);

            if (whole >= 1.0 && std::abs (bars - whole) / bars <= nameTempoTolerance)
            {
                convertToLoop (id, path);
                continue;
            }
        }

        if ((info.isLoop && info.tempo == 0 && duration >= SampleClassifier::minLoopSeconds) || classifyBox (id))
            convertToLoop (id, path);
    }

    // The boxes that stay samples get their file loaded into their slot again.
    for (auto id : boxIds)
    {
        if (stopRequested.load())
            return;

        const auto path = samplePath (id);

        if (path.isEmpty())
            continue;

        auto saysSample = false;

        try
        {
            saysSample = metadataType (lookUpSlotAudio (id).metadataJson) == "sample";
        }
        catch (...)
        {
        }

        if (! saysSample)
            loader.assignFile (path, id);
    }

    if (! VarReader::readBool (context.settings, ids::autoConvertTempo, true))
        return;

    const auto tempo = projectTempo (0);

    if (tempo <= 0)
        return;

    for (auto id : boxIds)
    {
        if (stopRequested.load())
            return;

        const auto box = lookUpBox (id);
        auto* object = box.getDynamicObject();
        const auto obpm = BoxKeys::getObpm (box);

        if (object == nullptr || BoxKeys::getType (box) != BoxType::loop || obpm < 1 || obpm == tempo)
            continue;

        const auto before = box.clone();
        object->setProperty (ids::tempoRatio, (double) obpm / tempo);
        object->setProperty (ids::bpm, tempo);

        const auto target = findLiveBox (id);
        loader.handOverBoxChanges (before, box, target);
        loader.loadBoxInto (box, target);
    }
}

//==============================================================================
namespace sampleTools
{
namespace
{
constexpr int sampleType = static_cast<int> (BoxType::sample);
constexpr int loopType = static_cast<int> (BoxType::loop);

/** The project tempo "Loop" brings loops to when the settings have no "bpm". */
constexpr int defaultProjectBpm = 100;

constexpr const char* convertingTitle = "Converting...";

/** Holds Context::loaderBusy up, so that no other thread releases the
    scratch slot's fresh buffer before the slot that names it exists.
*/
class ScopedSampleWork
{
public:
    explicit ScopedSampleWork (Context& contextToHold) : held (contextToHold) { ++held.loaderBusy; }
    ~ScopedSampleWork() { --held.loaderBusy; }

private:
    Context& held;

    JUCE_DECLARE_NON_COPYABLE (ScopedSampleWork)
};

/** As the grid's commands judge it: active, with all four edges set. */
bool hasUsableSelection (const Context& context) noexcept
{
    return context.selectionActive && context.selectionLeft >= 0 && context.selectionTop >= 0
        && context.selectionRight >= 0 && context.selectionBottom >= 0;
}

/** The ratio a box's audio plays at, as the loader reads it: 1 without a usable "tempoRatio". */
double effectiveTempoRatio (const juce::var& box) noexcept
{
    return BoxKeys::getTempoRatio (box).value_or (1.0);
}
} // namespace
} // namespace sampleTools

std::optional<BoxAlgorithms::LoopAnalysis> SampleTools::analyseForLoop (const juce::String& path)
{
    SampleFile file;

    {
        const sampleTools::ScopedSampleWork work (context);
        file = loader.assignFile (path, Context::previewSlotId);

        const juce::ScopedLock lock (context.slotLock);
        context.removeSlot (Context::previewSlotId);
    }

    // The scratch slot's audio is no box's: let it go now rather than at the next project load.
    context.releaseUnusedBuffers();

    if (file.hasError)
        return std::nullopt;

    BoxAlgorithms::LoopAnalysis analysis;
    analysis.length = file.length;
    analysis.loop = file.loop;
    analysis.group = file.group;
    analysis.fileTempo = file.obpm;

    // changeKind would write only "type" for these; the box must rather stay as it was.
    if (analysis.fileTempo <= 0 || analysis.length < 1 || analysis.group < BoxKeys::minGroup
        || analysis.group > BoxKeys::maxGroup)
        return std::nullopt;

    return analysis;
}

int SampleTools::convertBoxType (int boxId, int newType)
{
    KORVANI_ASSERT_MESSAGE_THREAD

    using sampleTools::loopType;
    using sampleTools::sampleType;

    if (! BoxAddress::isValidBoxId (boxId) || (newType != sampleType && newType != loopType))
        return notConverted;

    // A copy of the var shares the box object, so writes through it reach the project.
    const auto box = boxTools.getBoxVar (boxId);

    if (! VarReader::hasProperty (box, ids::type))
        return notConverted;

    const auto currentType = static_cast<int> (BoxKeys::getType (box));

    if (currentType != sampleType && currentType != loopType)
        return notConverted;

    if (currentType == newType)
        return converted;

    processor->samplePlayer.stopSlot (boxId);

    if (newType == sampleType)
        return BoxAlgorithms::changeKind (box, BoxType::sample, std::nullopt) ? converted : notConverted;

    const auto path = boxTools.toAbsolutePath (BoxKeys::getFilePath (box));

    if (path.isEmpty())
        return notConverted;

    // The box is written only once its file is known to load: a failure leaves it a sample.
    const auto analysis = analyseForLoop (path);

    if (! analysis.has_value())
        return notConverted;

    const auto ratioBefore = sampleTools::effectiveTempoRatio (box);

    if (! BoxAlgorithms::changeKind (box, BoxType::loop, analysis))
        return notConverted;

    // A ratio that had to change (rounding "bpm", or its 40 to 200 limit)
    // means the audio in the slot no longer matches the keys.
    return sampleTools::effectiveTempoRatio (box) != ratioBefore ? convertedAdjusted : converted;
}

//==============================================================================
juce::Array<int> SampleTools::selectedBoxIds (BoxType kind)
{
    juce::Array<int> found;

    if (! sampleTools::hasUsableSelection (context))
        return found;

    const auto page = ProjectSettingsKeys::readPageNo (context.settings);
    const auto lastColumn = juce::jmin (context.selectionRight, BoxAddress::numColumns - 1);
    const auto lastRow = juce::jmin (context.selectionBottom, BoxAddress::numRows - 1);

    for (int column = context.selectionLeft; column <= lastColumn; ++column)
    {
        for (int row = context.selectionTop; row <= lastRow; ++row)
        {
            const auto& box = context.getBoxData (page * BoxAddress::boxesPerPage + row * BoxAddress::numColumns + column + 1);
            const auto id = BoxKeys::getId (box);

            if (BoxKeys::getType (box) == kind && ! BoxKeys::getError (box) && id != 0)
                found.add (id);
        }
    }

    return found;
}

bool SampleTools::convertSelectionToSamples()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    // During a "Loop" its snapshot and reload would mix with this one's.
    if (loopBatch != nullptr || ! sampleTools::hasUsableSelection (context))
        return false;

    context.pushHistorySnapshot();
    PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);

    for (auto id : selectedBoxIds (BoxType::loop))
        juce::ignoreUnused (convertBoxType (id, sampleTools::sampleType));

    context.launchpadEvents.emit ({ LaunchpadEvent::refreshAfterHistory, 0, 0, 0 });
    return true;
}

bool SampleTools::convertSelectionToLoops (std::function<void()> onDone)
{
    KORVANI_ASSERT_MESSAGE_THREAD

    if (loopBatch != nullptr || ! sampleTools::hasUsableSelection (context))
        return false;

    context.pushHistorySnapshot();

    loopBatch = std::make_unique<LoopBatch>();
    loopBatch->boxIds = selectedBoxIds (BoxType::sample);
    loopBatch->onDone = std::move (onDone);

    if (loopBatch->boxIds.isEmpty())
    {
        finishLoopBatch (false);
        return true;
    }

    processor->showSpinner (sampleTools::convertingTitle, {});
    scheduleLoopTurn();
    return true;
}

void SampleTools::scheduleLoopTurn()
{
    // Each box is analysed in a turn of its own, so the window answers between
    // files. Not callAsync: JUCE's Linux loop runs every queued message,
    // those posted meanwhile included, before it looks at window events again,
    // so a chain of posts would freeze the window for the whole selection. The
    // timer's message comes after the delay, by which the queue has run empty.
    startTimer (loopTurnDelayMs);
}

void SampleTools::timerCallback()
{
    stopTimer();

    if (loopBatch == nullptr)
        return;

    if (! loopBatch->reloading)
        convertNextSelectedLoop();
    else if (loader.isBusy())
        waitForLoopReload();
    else
        finishLoopBatch (true);
}

void SampleTools::convertNextSelectedLoop()
{
    if (loopBatch == nullptr)
        return;

    auto& batch = *loopBatch;

    // JUCE's timer thread counts a slow callback's time against the timer it
    // starts (and posts its message again past 300 ms), so after a slow file
    // the next turn can come at once, in the same pass of the queue. It waits
    // the whole delay instead.
    if (juce::Time::getMillisecondCounterHiRes() - batch.lastTurnEnd < loopTurnDelayMs)
    {
        scheduleLoopTurn();
        return;
    }

    if (batch.next >= batch.boxIds.size())
    {
        if (batch.reloadIds.isEmpty())
            finishLoopBatch (true);
        else
            reloadConvertedLoops();

        return;
    }

    const auto id = batch.boxIds[batch.next++];
    const auto result = convertBoxType (id, sampleTools::loopType);
    auto reload = result == convertedAdjusted;

    if (result != notConverted && VarReader::readBool (context.settings, ids::autoConvertTempo, true))
    {
        // A tempo of 0 or less is no target: the step is skipped, not the box.
        const auto tempo = VarReader::readInt (context.settings, ids::bpm, sampleTools::defaultProjectBpm,
                                               std::numeric_limits<int>::min(), std::numeric_limits<int>::max());

        if (tempo > 0 && BoxAlgorithms::autoConvertTempo (boxTools.getBoxVar (id), tempo))
            reload = true;
    }

    if (reload)
        batch.reloadIds.addIfNotAlreadyThere (id);

    batch.lastTurnEnd = juce::Time::getMillisecondCounterHiRes();
    scheduleLoopTurn();
}

void SampleTools::reloadConvertedLoops()
{
    // Waits for another job rather than dropping the list: the boxes' keys
    // already say the new tempo, and their audio must follow.
    handOver ([this] {
        if (loopBatch == nullptr)
            return;

        loader.startLoadBoxList (loopBatch->reloadIds);
        loopBatch->reloading = true;
        waitForLoopReload();
    });
}

void SampleTools::waitForLoopReload()
{
    startTimer (reloadPollMs);
}

void SampleTools::finishLoopBatch (bool spinnerShown)
{
    // Cleared before onDone, so that onDone may start the next one.
    const auto batch = std::move (loopBatch);

    if (batch == nullptr)
        return;

    const auto reloaded = ! batch->reloadIds.isEmpty();

    if (reloaded)
        processor->hideSpinner();

    context.launchpadEvents.emit ({ LaunchpadEvent::refreshAfterHistory, 0, 0, 0 });
    context.modalEvents.emit (ModalTypes::BoxContentsChanged);

    if (spinnerShown && ! reloaded)
        processor->hideSpinner();

    if (batch->onDone != nullptr)
        batch->onDone();
}
