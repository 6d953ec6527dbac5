#include "model/SampleInfoCache.h"

#include "model/AtomicFile.h"
#include "model/LockedTemporary.h"
#include "model/BoxKeys.h"
#include "model/Utf8Text.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

namespace
{
constexpr int outputBufferBytes = 16384;
constexpr int inputBufferBytes = 65536;

/** Bytes of the smallest record the reader accepts: a one-byte path, no texts. */
constexpr juce::int64 minRecordBytes = 4 + 1 + 8 + 1 + 4 + 4 + 4 + 4 + 4 + 1 + 8 + 4 + 4
                                       + MediaExplorerFileData::waveformColumns + 1 + 4;

//==============================================================================
bool readU32 (juce::InputStream& in, juce::uint32& value)
{
    char bytes[4];

    if (in.read (bytes, 4) != 4)
        return false;

    value = juce::ByteOrder::littleEndianInt (bytes);
    return true;
}

/** A fixed-width field cut short by the end of the file reads as 0. */
juce::int32 readInt32OrZero (juce::InputStream& in)
{
    juce::uint32 value = 0;
    return readU32 (in, value) ? (juce::int32) value : 0;
}

juce::int64 readInt64OrZero (juce::InputStream& in)
{
    char bytes[8];
    return in.read (bytes, 8) == 8 ? (juce::int64) juce::ByteOrder::littleEndianInt64 (bytes) : 0;
}

bool readFlag (juce::InputStream& in)
{
    char byte = 0;
    return in.read (&byte, 1) == 1 && byte != 0;
}

/** Moves past length bytes, or to the end when fewer are left. */
void skipBytes (juce::InputStream& in, juce::uint32 length)
{
    const auto total = in.getTotalLength();

    if (total >= 0)
        in.setPosition (std::min (total, in.getPosition() + (juce::int64) length));
    else
        in.skipNextBytes ((juce::int64) length);
}

/** The text of size bytes, or nothing when they are not strict UTF-8. */
std::optional<juce::String> decodeText (const char* data, size_t size)
{
    return Utf8Text::strictString (data, size);
}

/** Reads a length and that many bytes. A length of 0 is the empty text. An
    over-limit length is skipped with its bytes, so the next field is read from
    its own place; a text cut by the end of the file stays empty. Nothing is
    returned for bytes that are not strict UTF-8: a record holding such a text
    is refused, as it could not be written back unchanged.
*/
std::optional<juce::String> readText (juce::InputStream& in, juce::uint32 limit, juce::HeapBlock<char>& scratch)
{
    juce::uint32 length = 0;

    if (! readU32 (in, length) || length == 0)
        return juce::String();

    if (length > limit)
    {
        skipBytes (in, length);
        return juce::String();
    }

    if (in.read (scratch.get(), (int) length) != (int) length)
        return juce::String();

    return decodeText (scratch.get(), length);
}

/** Byte length of text as written: its UTF-8 length, cut to limit at a
    character boundary.
*/
size_t cappedLength (const juce::String& text, size_t limit)
{
    const auto bytes = text.getNumBytesAsUTF8();

    if (bytes <= limit)
        return bytes;

    const auto* utf8 = text.toRawUTF8();
    auto length = limit;

    // A continuation byte (10xxxxxx) just past the cut means the cut splits a character.
    while (length > 0 && (((juce::uint8) utf8[length]) & 0xc0) == 0x80)
        --length;

    return length;
}

bool writeText (juce::OutputStream& out, const juce::String& text, size_t limit)
{
    const auto length = cappedLength (text, limit);
    bool ok = out.writeInt ((int) length);

    if (length > 0)
        ok = out.write (text.toRawUTF8(), length) && ok;

    return ok;
}

/** Only records and folders the reader accepts back are written. */
bool isWritablePath (const juce::String& path)
{
    const auto bytes = path.getNumBytesAsUTF8();
    return bytes >= 1 && bytes <= SampleInfoCache::maxPathBytes;
}

/** text without its last separator and what follows it; the separator itself
    when that is the first character; text unchanged when it has none.
*/
juce::String parentText (const juce::String& text)
{
    const auto separator = juce::File::getSeparatorChar();
    const auto last = text.lastIndexOfChar (separator);

    if (last > 0)
        return text.substring (0, last);

    if (last == 0)
        return juce::String::charToString (separator);

    return text;
}
} // namespace

//==============================================================================
void SampleInfoCache::keepWithinRanges (MediaExplorerFileData& data) noexcept
{
    const MediaExplorerFileData defaults;

    const auto keep = [] (int& value, int low, int high, int fallback) {
        if (value < low || value > high)
            value = fallback;
    };

    keep (data.icon, 0, BoxKeys::maxIcon, defaults.icon);
    keep (data.color, 0, BoxKeys::maxColour, defaults.color);
    keep (data.bpm, 0, std::numeric_limits<int>::max(), defaults.bpm);
    keep (data.group, BoxKeys::minGroup, BoxKeys::maxGroup, defaults.group);
    keep (data.category, 0, maxCategory, defaults.category);

    // Written this way round so that NaN fails it too.
    if (! (data.duration >= 0.0 && data.duration <= maxDurationSeconds))
        data.duration = defaults.duration;
}

void SampleInfoCache::load (const juce::File& file)
{
    {
        const juce::ScopedLock sl (lock);
        databaseFile = file;
    }

    if (file == juce::File() || ! file.existsAsFile())
        return;

    juce::FileInputStream source (file);

    if (source.failedToOpen())
        return;

    // A read call per field: unbuffered, a large database would cost millions of system calls.
    juce::BufferedInputStream in (source, inputBufferBytes);

    const juce::ScopedLock sl (lock);
    readFrom (in);
}

void SampleInfoCache::loadFromStream (juce::InputStream& in)
{
    const juce::ScopedLock sl (lock);
    readFrom (in);
}

bool SampleInfoCache::writeToStream (juce::OutputStream& out) const
{
    const juce::ScopedLock sl (lock);
    return writeTo (out);
}

void SampleInfoCache::readFrom (juce::InputStream& in)
{
    entries.clear();

    juce::uint32 value = 0;

    if (! readU32 (in, value) || value != magic)
        return;

    if (readU32 (in, value) && value > formatVersion)
        return; // a newer format: nothing of it can be trusted

    juce::uint32 count = 0;

    if (! readU32 (in, count))
        count = 0;

    if (count > maxRecords)
        return;

    const auto total = in.getTotalLength();

    // The count comes from the file: reserve no more than the file can hold.
    entries.reserve ((size_t) std::min ((juce::int64) count, std::max ((juce::int64) 0, total) / minRecordBytes));

    juce::HeapBlock<char> scratch ((size_t) maxPathBytes);
    bool recordsWhole = true;

    for (juce::uint32 i = 0; i < count; ++i)
    {
        juce::uint32 pathLength = 0;

        if (in.getPosition() >= total || ! readU32 (in, pathLength)
            || pathLength < 1 || pathLength > maxPathBytes
            || in.read (scratch.get(), (int) pathLength) != (int) pathLength)
        {
            // Without a whole path there is no telling where anything else starts.
            recordsWhole = false;
            break;
        }

        const auto path = decodeText (scratch.get(), pathLength);

        Entry entry;
        auto& data = entry.data;
        entry.lastModified = readInt64OrZero (in);
        data.parsed = readFlag (in);
        data.icon = readInt32OrZero (in);
        data.color = readInt32OrZero (in);
        data.bpm = readInt32OrZero (in);
        const auto key = readText (in, maxKeyBytes, scratch);
        data.group = readInt32OrZero (in);
        data.isLoop = readFlag (in);

        const auto durationBits = readInt64OrZero (in);
        static_assert (sizeof (durationBits) == sizeof (data.duration), "the duration is stored as its 64 bits");
        std::memcpy (&data.duration, &durationBits, sizeof (data.duration));

        const auto name = readText (in, maxTextBytes, scratch);
        data.category = readInt32OrZero (in);
        in.read (data.waveform.data(), (int) data.waveform.size()); // missing bytes stay 0
        data.hasError = readFlag (in);
        const auto errorText = readText (in, maxTextBytes, scratch);

        // Read to its end either way, so that the next record starts in its place.
        if (! path || ! key || ! name || ! errorText)
            continue;

        data.key = *key;
        data.name = *name;
        data.errorText = *errorText;
        keepWithinRanges (data);
        entries.insert_or_assign (*path, std::move (entry));
    }

    // After a bad path length the stream stands somewhere inside a record:
    // what follows there is no folder list.
    if (recordsWhole)
    {
        juce::uint32 folderCount = 0;

        if (readU32 (in, folderCount) && folderCount >= 1 && folderCount <= maxFolders)
        {
            for (juce::uint32 i = 0; i < folderCount; ++i)
            {
                juce::uint32 length = 0;

                if (in.getPosition() >= total || ! readU32 (in, length)
                    || length < 1 || length > maxPathBytes
                    || in.read (scratch.get(), (int) length) != (int) length)
                    break;

                if (auto folder = decodeText (scratch.get(), length))
                    scannedFolders.insert (std::move (*folder));
            }
        }
    }

    dirty = false;
}

//==============================================================================
SampleInfoCache::~SampleInfoCache()
{
    {
        const std::lock_guard<std::mutex> guard (saverMutex);
        saverExit = true;
    }

    saverWake.notify_all();

    // The saver finishes the save it runs and the one asked for: the file is whole.
    if (saver.joinable())
        saver.join();
}

bool SampleInfoCache::save()
{
    // One writer at a time: a background save and a direct one never interleave.
    const std::lock_guard<std::mutex> oneSave (saveMutex);
    juce::File target;

    {
        const juce::ScopedLock sl (lock);

        if (! dirty)
            return true;

        target = databaseFile;
    }

    if (target == juce::File())
        return false;

    // Earlier versions wrote through this fixed name; a crash could leave it behind.
    const auto oldTemporary = target.getSiblingFile (target.getFileName() + ".tmp");

    if (oldTemporary.existsAsFile())
        oldTemporary.deleteFile();

    const LockedTemporary locked (target);
    const auto& temporary = locked.getFile();
    bool written = false;
    juce::int64 expectedSize = 0;

    {
        juce::FileOutputStream out (temporary, outputBufferBytes);

        if (out.failedToOpen())
        {
            temporary.deleteFile();
            return false;
        }

        // The bytes are made in memory under the lock and written after it:
        // the workers and the message thread never wait for the disk.
        juce::MemoryOutputStream bytes;

        {
            const juce::ScopedLock sl (lock);
            written = writeTo (bytes);

            // Cleared here, under the lock that guards the records just taken:
            // a change made from now on sets it again and is saved next time.
            if (written)
                dirty = false;
        }

        written = written && out.write (bytes.getData(), bytes.getDataSize());
        out.flush();
        written = written && out.getStatus().wasOk();
        expectedSize = out.getPosition();
    }

    // A short write (a full disk) can slip past the stream's status.
    written = written && temporary.getSize() == expectedSize;

    if (written && AtomicFile::replace (temporary, target))
        return true;

    temporary.deleteFile();

    const juce::ScopedLock sl (lock);
    dirty = true;
    return false;
}

void SampleInfoCache::saveInBackground()
{
    auto started = true;

    {
        const std::lock_guard<std::mutex> guard (saverMutex);
        saveRequested = true;

        if (! saver.joinable())
        {
            try
            {
                saver = std::thread ([this] { runSaver(); });
            }
            catch (const std::system_error&)
            {
                saveRequested = false;
                started = false;
            }
        }
    }

    if (started)
        saverWake.notify_all();
    else
        juce::ignoreUnused (save()); // no thread to be had: save here rather than not at all
}

void SampleInfoCache::waitForBackgroundSave()
{
    std::unique_lock<std::mutex> guard (saverMutex);
    saverIdle.wait (guard, [this] { return ! saveRequested && ! saverBusy; });
}

bool SampleInfoCache::isBackgroundSaveQueued() const
{
    const std::lock_guard<std::mutex> guard (saverMutex);
    return saveRequested;
}

void SampleInfoCache::runSaver()
{
    std::unique_lock<std::mutex> guard (saverMutex);

    for (;;)
    {
        saverWake.wait (guard, [this] { return saveRequested || saverExit; });

        // Asked to exit with nothing queued; a queued save still runs first.
        if (! saveRequested)
            break;

        // Every request made until now is served by this one save of what the
        // database holds when it starts; a later one queues behind it.
        saveRequested = false;
        saverBusy = true;
        guard.unlock();
        juce::ignoreUnused (save());
        guard.lock();
        saverBusy = false;
        saverIdle.notify_all();
    }
}

bool SampleInfoCache::writeTo (juce::OutputStream& out) const
{
    // In the order of their paths: the tables' own order depends on how they
    // were filled, and the same database must always write the same bytes.
    std::vector<const std::pair<const juce::String, Entry>*> records;
    records.reserve (entries.size());

    for (const auto& item : entries)
        if (isWritablePath (item.first))
            records.push_back (&item);

    std::sort (records.begin(), records.end(), [] (auto* a, auto* b) { return a->first < b->first; });
    records.resize (std::min (records.size(), (size_t) maxRecords));

    std::vector<const juce::String*> folders;

    for (const auto& folder : scannedFolders)
        if (isWritablePath (folder))
            folders.push_back (&folder);

    std::sort (folders.begin(), folders.end(), [] (auto* a, auto* b) { return *a < *b; });
    folders.resize (std::min (folders.size(), (size_t) maxFolders));

    bool ok = out.writeInt ((int) magic);
    ok = out.writeInt ((int) formatVersion) && ok;
    ok = out.writeInt ((int) records.size()) && ok;

    for (const auto* record : records)
    {
        const auto& path = record->first;
        const auto& entry = record->second;
        const auto& data = entry.data;
        juce::int64 durationBits = 0;
        std::memcpy (&durationBits, &data.duration, sizeof (durationBits));

        ok = writeText (out, path, maxPathBytes) && ok;
        ok = out.writeInt64 (entry.lastModified) && ok;
        ok = out.writeByte (data.parsed ? 1 : 0) && ok;
        ok = out.writeInt (data.icon) && ok;
        ok = out.writeInt (data.color) && ok;
        ok = out.writeInt (data.bpm) && ok;
        ok = writeText (out, data.key, maxKeyBytes) && ok;
        ok = out.writeInt (data.group) && ok;
        ok = out.writeByte (data.isLoop ? 1 : 0) && ok;
        ok = out.writeInt64 (durationBits) && ok;
        ok = writeText (out, data.name, maxTextBytes) && ok;
        ok = out.writeInt (data.category) && ok;
        ok = out.write (data.waveform.data(), data.waveform.size()) && ok;
        ok = out.writeByte (data.hasError ? 1 : 0) && ok;
        ok = writeText (out, data.errorText, maxTextBytes) && ok;
    }

    ok = out.writeInt ((int) folders.size()) && ok;

    for (const auto* folder : folders)
        ok = writeText (out, *folder, maxPathBytes) && ok;

    return ok;
}

//==============================================================================
bool SampleInfoCache::get (const juce::String& path, Entry& entry) const
{
    const juce::ScopedLock sl (lock);
    const auto found = entries.find (path);

    if (found == entries.end())
        return false;

    entry = found->second;
    return true;
}

std::vector<int> SampleInfoCache::getMany (const std::vector<juce::String>& paths,
                                           std::vector<MediaExplorerFileData>& results) const
{
    std::vector<int> needAnalysis;
    results.resize (paths.size());

    for (size_t i = 0; i < paths.size(); ++i)
    {
        Entry entry;

        if (! get (paths[i], entry) || lastWriteTime (paths[i]) != entry.lastModified)
            needAnalysis.push_back ((int) i);
        else
            results[i] = entry.data;
    }

    return needAnalysis;
}

void SampleInfoCache::store (const juce::String& path, const MediaExplorerFileData& data)
{
    const auto modified = lastWriteTime (path);

    const juce::ScopedLock sl (lock);
    entries.insert_or_assign (path, Entry { data, modified });
    dirty = true;
}

void SampleInfoCache::clear()
{
    const juce::ScopedLock sl (lock);
    entries.clear();
    scannedFolders.clear();
    dirty = false;
}

void SampleInfoCache::addScannedFolder (const juce::String& folder)
{
    const juce::ScopedLock sl (lock);
    scannedFolders.insert (folder);
    dirty = true;
}

bool SampleInfoCache::isFolderScanned (const juce::String& folder) const
{
    const juce::ScopedLock sl (lock);
    return scannedFolders.count (folder) > 0;
}

std::map<juce::String, int> SampleInfoCache::countFilesPerFolder (const std::vector<juce::String>& mediaFolders) const
{
    const auto separator = juce::File::getSeparatorString();

    struct Root
    {
        juce::String path, prefix, trimmed;
    };

    // A media folder given with a trailing separator ("/x/") is reached by the
    // walk as "/x"; that form counts for it too. The root keeps its separator.
    std::vector<Root> roots;

    for (const auto& folder : mediaFolders)
    {
        auto trimmed = folder;

        while (trimmed.length() > 1 && trimmed.endsWith (separator))
            trimmed = trimmed.dropLastCharacters (1);

        roots.push_back ({ folder, folder.endsWith (separator) ? folder : folder + separator, trimmed });
    }

    std::map<juce::String, int> counts;
    const juce::ScopedLock sl (lock);

    for (const auto& item : entries)
    {
        const auto& path = item.first;
        const auto root = std::find_if (roots.begin(), roots.end(), [&path] (const Root& r)
        {
            return path != r.path && path.startsWith (r.prefix);
        });

        if (root == roots.end())
            continue;

        for (auto folder = parentText (path); folder.isNotEmpty();)
        {
            if (folder == root->path || folder == root->trimmed)
            {
                ++counts[root->path];
                break;
            }

            ++counts[folder];

            // The root, or a folder the walk cannot leave, ends it.
            auto parent = parentText (folder);

            if (parent.length() >= folder.length())
                break;

            folder = std::move (parent);
        }
    }

    return counts;
}

bool SampleInfoCache::isDirty() const
{
    const juce::ScopedLock sl (lock);
    return dirty;
}

juce::int64 SampleInfoCache::lastWriteTime (const juce::String& path)
{
    if (! juce::File::isAbsolutePath (path))
        return 0;

    const juce::File file (path);
    return file.existsAsFile() ? file.getLastModificationTime().toMilliseconds() : 0;
}
