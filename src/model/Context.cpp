#include "model/Context.h"

#include "model/ThreadChecks.h"
#include "model/AtomicFile.h"
#include "model/BoxAddress.h"
#include "model/BoxKeys.h"
#include "model/BoxType.h"
#include "model/DefaultProjectData.h"
#include "model/Identifiers.h"
#include "model/ProjectSettingsKeys.h"
#include "model/StoredPath.h"
#include "model/TimelineRebuild.h"
#include "model/VarReader.h"
#include "resources/IconTable.h"

#include <algorithm>
#include <limits>
#include <system_error>
#include <utility>

#ifndef KORVANI_SIGNATURE_KEY
 #error "KORVANI_SIGNATURE_KEY must be defined by the build"
#endif

namespace
{
namespace ids = projectIdentifiers;

// Project archives written with one key can only be checked with the same key.
constexpr char builtInSignatureKey[] = KORVANI_SIGNATURE_KEY;
static_assert (sizeof (builtInSignatureKey) == 22, "the signature key has 21 characters");

constexpr int projectTrailerLength = 20;

/** The folder "docFolder" names ("/" included), or juce::File() when it is
    empty or no absolute folder path of this system.
*/
juce::File documentFolder (const juce::String& docFolder)
{
    return StoredPath::resolveFolder (docFolder);
}

void setFilePath (juce::var& box, const juce::String& path)
{
    if (auto* object = box.getDynamicObject())
        object->setProperty (ids::filePath, path);
}
} // namespace

std::function<void()> Context::mediaDbLoadHook;

//==============================================================================
Context::Context()
    : projectData (DefaultProjectData::defaultLaunchpadData()),
      settings (ids::settings),
      timeline (projectData, timelineLock),
      pageModel (&settings),
      history (modalEvents, launchpadEvents, EditHistory::defaultMaxSize),
      signatureKey (builtInSignatureKey),
      appSettings (makeAppSettings()),
      selectableIconNumbers (::selectableIconNumbers.data(), (int) ::selectableIconNumbers.size())
{
    startMediaDbLoad();
}

Context::~Context()
{
    // The loader writes into mediaDb: it must be done before the save and
    // before any member goes.
    if (mediaDbLoader.joinable())
        mediaDbLoader.join();

    // Nobody is left to tell: a failed save keeps the old database, which the
    // next start reads and rescans as usual.
    juce::ignoreUnused (mediaDb.save());
}

AppSettings Context::makeAppSettings()
{
    AppSettings result;
    result.prepareAppDataFolder();

    // Rewriting at once leaves a file that holds every key after each start.
    // load() refuses only an unwritable file, ruled out here; a failed save
    // keeps the old file and leaves the reason in lastError.
    if (result.iniWritable)
    {
        juce::ignoreUnused (result.load());

        // What a killed writer left in our own folders (settings, database,
        // saved beats, converted samples); only files of our temporaries' form.
        AtomicFile::removeStaleTemporaries (result.appDataFolder);

        if (result.cacheFolder.isNotEmpty() && juce::File::isAbsolutePath (result.cacheFolder))
            AtomicFile::removeStaleTemporaries (juce::File (result.cacheFolder));

        juce::ignoreUnused (result.save());
    }

    return result;
}

void Context::startMediaDbLoad()
{
    const auto folder = appSettings.appDataFolder;

    if (! folder.isDirectory())
    {
        mediaDbLoaded.store (true, std::memory_order_release);
        return;
    }

    try
    {
        mediaDbLoader = std::thread ([this, folder] { loadMediaDb (folder); });
    }
    catch (const std::system_error&)
    {
        // No thread to be had: load here rather than leave the loader waiting forever.
        loadMediaDb (folder);
    }
}

void Context::loadMediaDb (juce::File appDataFolder)
{
    if (mediaDbLoadHook != nullptr)
        mediaDbLoadHook();

    // Holds the database's lock while it parses; callers of the database wait.
    mediaDb.load (appDataFolder.getChildFile (SampleInfoCache::databaseFileName));

    // Published after the lock is released and the file closed.
    mediaDbLoaded.store (true, std::memory_order_release);
}

//==============================================================================
SampleSlot& Context::getSlot (int id) noexcept
{
    if (id < 1 || id > previewSlotId)
        return defaultSlot;

    for (auto& slot : slots)
        if (slot.boxId == id)
            return slot;

    return defaultSlot;
}

bool Context::hasSlot (int id) const noexcept
{
    return indexOfSlot (id) >= 0;
}

int Context::indexOfSlot (int id) const noexcept
{
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].boxId == id)
            return static_cast<int> (i);

    return -1;
}

void Context::removeSlot (int id)
{
    const auto index = indexOfSlot (id);

    if (index >= 0)
        slots.erase (slots.begin() + index);
}

void Context::syncClipSlots()
{
    const juce::ScopedLock sl (slotLock);

    for (auto& copy : slots)
    {
        if (copy.boxId <= BoxAddress::maxBoxId || copy.boxId > maxCopySlotId)
            continue;

        const auto sourceId = BoxAddress::sourceBoxId (copy.boxId);

        if (! hasSlot (sourceId))
            continue;

        const auto& source = getSlot (sourceId);

        if (source.boxId != 0)
        {
            copy.bufferIndex = source.bufferIndex;
            copy.endPosition = source.endPosition;
        }
    }
}

void Context::publishOutputPeaks (float left, float right) noexcept
{
    static_assert (std::atomic<std::uint32_t>::is_always_lock_free, "the audio thread counts overloads without a lock");

    outputLevelLeft.store (left, std::memory_order_relaxed);
    outputLevelRight.store (right, std::memory_order_relaxed);

    if (left >= outputClipLevel)
        outputClipsLeft.fetch_add (1, std::memory_order_relaxed);

    if (right >= outputClipLevel)
        outputClipsRight.fetch_add (1, std::memory_order_relaxed);
}

//==============================================================================
juce::var& Context::getBoxData (int id)
{
    if (id < 1 || id > maxCopySlotId)
        return detachedBox();

    const auto address = BoxAddress::fromSlotId (id);

    if (! address.has_value())
        return detachedBox();

    auto* document = projectData.getDynamicObject();
    auto* pagesVar = document != nullptr ? document->getProperties().getVarPointer (ids::pages) : nullptr;
    auto* pages = pagesVar != nullptr ? pagesVar->getArray() : nullptr;

    if (pages == nullptr || address->page >= pages->size())
        return detachedBox();

    auto* boxes = pages->getReference (address->page).getArray();

    if (boxes == nullptr || address->position >= boxes->size())
        return detachedBox();

    auto& box = boxes->getReference (address->position);
    return box.isObject() ? box : detachedBox();
}

juce::var& Context::detachedBox()
{
    // One per thread, so the audio and message threads never share it. It is
    // renewed once anything was written to it or anyone kept hold of it.
    thread_local juce::var box;

    auto* object = box.getDynamicObject();

    if (object == nullptr || object->getProperties().size() != 0 || object->getReferenceCount() > 1)
        box = juce::var (new juce::DynamicObject());

    return box;
}

//==============================================================================
bool Context::makeFilePathsRelative()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    const auto folder = documentFolder (VarReader::readText (settings, ids::docFolder, {}));

    if (folder == juce::File())
        return false;

    rewriteAudioBoxPaths ([&folder] (const juce::String& path) -> juce::String
    {
        if (path.startsWithChar ('.') || ! StoredPath::isAbsolute (path))
            return {};

        // A drive or network path names nothing here and stays as it is, and so
        // does one that shares only the root with the project folder.
        return StoredPath::makeRelative (StoredPath::resolve (path, {}), folder);
    });

    return true;
}

bool Context::makeFilePathsAbsolute()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    const auto docFolder = VarReader::readText (settings, ids::docFolder, {});

    if (documentFolder (docFolder) == juce::File())
        return false;

    rewriteAudioBoxPaths ([&docFolder] (const juce::String& path) -> juce::String
    {
        if (StoredPath::isAbsolute (path))
            return {};

        const auto file = StoredPath::resolve (path, docFolder);
        return file != juce::File() ? file.getFullPathName() : juce::String();
    });

    return true;
}

void Context::rewriteAudioBoxPaths (const std::function<juce::String (const juce::String&)>& rewrite)
{
    KORVANI_ASSERT_MESSAGE_THREAD

    for (int id = 1; id <= BoxAddress::maxBoxId; ++id)
    {
        auto& box = getBoxData (id);

        if (! isAudioBoxType (BoxKeys::getType (box)))
            continue;

        // Only a text is a path: a number or a list stays as the document has
        // it, for the loader to refuse, rather than be read as a file name.
        if (const auto* stored = VarReader::find (box, ids::filePath); stored == nullptr || ! stored->isString())
            continue;

        const auto path = BoxKeys::getFilePath (box);

        if (path.isEmpty())
            continue;

        // An empty result leaves the stored path as it is.
        if (const auto rewritten = rewrite (path); rewritten.isNotEmpty())
            setFilePath (box, rewritten);
    }
}

//==============================================================================
void Context::releaseUnusedBuffers()
{
    const juce::ScopedLock sl (slotLock);

    // Tested under the lock: a loader job that starts meanwhile waits for it
    // before it can assign a buffer.
    if (loaderBusy.load())
        return;

    for (size_t i = 0; i < loadedSamples.size(); ++i)
    {
        auto& sample = loadedSamples[i];

        if (sample.filePath.isEmpty())
            continue;

        const auto index = static_cast<int> (i);
        const auto used = std::any_of (slots.begin(), slots.end(),
                                       [index] (const SampleSlot& slot) { return slot.bufferIndex == index; });

        if (! used)
            retireLoadedSample (i);
    }

    freeRetiredBuffers();
}

void Context::retireBuffer (juce::AudioBuffer<float>& buffer)
{
    if (buffer.getNumChannels() == 0)
        return;

    const auto generation = retireGeneration.load() + 1;
    retiredBuffers.emplace_back (generation, juce::AudioBuffer<float>());
    std::swap (retiredBuffers.back().second, buffer);
    retireGeneration.store (generation);
}

void Context::retireLoadedSample (size_t index)
{
    if (index >= loadedSamples.size())
        return;

    retireBuffer (loadedSamples[index].buffer);
    loadedSamples[index].clear();
}

void Context::unloadAllSamples()
{
    const juce::ScopedLock sl (slotLock);

    for (size_t i = 0; i < loadedSamples.size(); ++i)
        retireBuffer (loadedSamples[i].buffer);

    loadedSamples.clear();
    slots.clear();
    freeRetiredBuffers();
}

void Context::freeRetiredBuffers()
{
    // Freed after the lock is let go: the mix only tries the lock, and a long
    // deallocation under it would make whole blocks miss their refresh.
    std::vector<juce::AudioBuffer<float>> expired;

    {
        const juce::ScopedLock sl (slotLock);
        const auto released = mixHoldsView.load() ? mixReleasedGeneration.load() : retireGeneration.load();
        const auto firstKept = std::stable_partition (retiredBuffers.begin(), retiredBuffers.end(),
                                                      [released] (const auto& entry) { return entry.first <= released; });

        for (auto it = retiredBuffers.begin(); it != firstKept; ++it)
            expired.push_back (std::move (it->second));

        retiredBuffers.erase (retiredBuffers.begin(), firstKept);
    }
}

int Context::getNumRetiredBuffers() const
{
    const juce::ScopedLock sl (slotLock);
    return (int) retiredBuffers.size();
}

void Context::releaseUnusedSlots()
{
    const juce::ScopedLock sl (slotLock);

    if (loaderBusy.load())
        return;

    std::array<bool, BoxAddress::maxBoxId + 1> named {};

    for (int id = 1; id <= BoxAddress::maxBoxId; ++id)
    {
        const auto& box = getBoxData (id);

        if (isAudioBoxType (BoxKeys::getType (box)))
            named[static_cast<size_t> (BoxKeys::getId (box))] = true; // 0 when it has no valid id
    }

    slots.erase (std::remove_if (slots.begin(), slots.end(),
                                 [&named] (const SampleSlot& slot)
                                 {
                                     if (slot.boxId > BoxAddress::maxBoxId)
                                         return false;

                                     return slot.boxId < 1 || ! named[static_cast<size_t> (slot.boxId)];
                                 }),
                 slots.end());

    releaseUnusedBuffers();
}

//==============================================================================
void Context::replaceProjectData (juce::var newData)
{
    KORVANI_ASSERT_MESSAGE_THREAD

    {
        const juce::ScopedLock sl (timelineLock);
        std::swap (projectData, newData);
    }

    // newData now holds the old tree, released here outside the lock.
}

void Context::pushHistorySnapshot()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    history.push (projectData);
}

bool Context::undoHistory()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    return restoreHistory (history.takeUndo (projectData));
}

bool Context::redoHistory()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    return restoreHistory (history.takeRedo (projectData));
}

bool Context::restoreHistory (std::optional<juce::var> restored)
{
    KORVANI_ASSERT_MESSAGE_THREAD

    if (! restored.has_value())
        return false;

    // The tree was cloned outside any lock; only the swap holds timelineLock,
    // and the listeners hear of it after the swap.
    replaceProjectData (std::move (*restored));
    history.announceRestored();
    return true;
}

bool Context::hasUsableSelection() const noexcept
{
    return selectionActive && selectionLeft >= 0 && selectionTop >= 0 && selectionRight >= 0 && selectionBottom >= 0;
}

bool Context::selectionHasType (int type)
{
    KORVANI_ASSERT_MESSAGE_THREAD

    if (! hasUsableSelection())
        return false;

    const auto firstBox = ProjectSettingsKeys::readPageNo (settings) * BoxAddress::boxesPerPage + 1;
    const auto lastColumn = std::min (selectionRight, BoxAddress::numColumns - 1);
    const auto lastRow = std::min (selectionBottom, BoxAddress::numRows - 1);

    for (int column = selectionLeft; column <= lastColumn; ++column)
    {
        for (int row = selectionTop; row <= lastRow; ++row)
        {
            const auto& box = getBoxData (firstBox + row * BoxAddress::numColumns + column);
            const auto boxType = VarReader::readInt (box, projectIdentifiers::type, 0, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max());

            if (boxType == type && ! VarReader::readBool (box, projectIdentifiers::error, false))
                return true;
        }
    }

    return false;
}

void Context::rebuildTimeline()
{
    const juce::ScopedLock sl (timelineLock);
    TimelineRebuild::rebuildTimeline (*this);
}

void Context::syncTimelineSlots()
{
    const juce::ScopedLock timelineScope (timelineLock);
    const juce::ScopedLock slotScope (slotLock);
    TimelineRebuild::syncTimelineSlots (*this);
}

void Context::followClipListRebuild (const PlayedTimeline& played, double position) noexcept
{
    if (nextClipRebuild == played.generation)
        return;

    nextClipRebuild = played.generation;

    // The list is sorted by position; the old index counted another list.
    const auto& list = played.clipList;
    const auto next = std::lower_bound (list.begin(), list.end(), position,
                                        [] (const ClipEvent& event, double from) { return event.position < from; });
    nextClip = (int) (next - list.begin());
}

//==============================================================================
void stripProjectTrailer (juce::String& text)
{
    const auto count = text.length(); // code points, not bytes
    text = count <= projectTrailerLength ? juce::String() : text.substring (0, count - projectTrailerLength);
}
