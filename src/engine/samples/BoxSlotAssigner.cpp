/*
 * Turns an audio file into something a box can play: converted audio goes into the shared
 * loaded-sample list, and a slot in the shared slot table points a box id at an entry of that
 * list. assignFile calls loadFileToSlot, which looks for an entry under the same process key and
 * otherwise goes through loadAudioFile and storeLoadedSample; the record's tempo, key text and
 * metadata are then combined with what the file name tells. Both tables are guarded by
 * context.slotLock, which is held for short lookups and updates and not during decoding. What was
 * found under one hold of the lock is therefore checked again under the next.
 */
#include "engine/samples/BoxSlotAssigner.h"

#include "engine/samples/DecodePrefetch.h"
#include "engine/samples/SampleCache.h"
#include "model/BoxAddress.h"
#include "model/BoxKeys.h"
#include "model/Identifiers.h"
#include "model/KeyCodes.h"
#include "model/SampleMetadata.h"
#include "model/StoredPath.h"
#include "model/VarReader.h"

#include <cmath>

namespace ids = projectIdentifiers;

namespace
{
constexpr int defaultProjectTempo = 100;
constexpr int defaultNumerator = 4;

/** The key code whose name is exactly this text; 0 for none. */
int keyCodeOfName (const juce::String& name)
{
    // An empty text means no key at once, so it can never match a code whose name happens to be
    // empty.
    if (name.isEmpty())
        return KeyCodes::noKey;

    // Names are compared exactly, case included, and the first match in selector order wins. The
    // name of noKey itself is skipped, as it stands for the absence of a key.
    for (auto code : KeyCodes::getSelectorOrder())
        if (code != KeyCodes::noKey && KeyCodes::getName (code) == name)
            return code;

    return KeyCodes::noKey;
}

/** The message of a file that could not be loaded, with the reason when one is known. */
juce::String cannotLoadMessage (const juce::String& shownPath, const juce::String& reason)
{
    const auto message = "The file '" + shownPath + "' cannot be loaded";
    // The full stop is added only without a reason; a reason ends the message just as it was
    // given.
    return reason.isEmpty() ? message + "." : message + ": " + reason;
}

/** Bars of a file at a tempo, snapped to the lengths a loop box offers. */
int barsForDuration (double duration, int tempo, int numerator)
{
    // One bar lasts (60 / tempo) * numerator seconds. At tempo 120 with 4 beats that is 2 seconds,
    // so a file of 8 seconds gives exactly 4 bars.
    const auto exact = duration / ((60.0 / tempo) * numerator);
    // The quotient is limited before it is rounded because a huge double does not fit an int. An
    // infinite or NaN quotient counts as one bar.
    auto bars = std::isfinite (exact) ? juce::roundToInt (juce::jlimit (-1.0e6, 1.0e6, exact)) : 1;

    if (bars < 2)
        return 1;

    // A count one above a common loop length is taken as that loop with a tail. At tempo 120 with
    // 4 beats, 17.6 seconds is 8.8 bars, which rounds to 9 and becomes 8; a count such as 7 stays
    // as it is.
    switch (bars)
    {
        case 3: return 2;
        case 5: return 4;
        case 9: return 8;
        case 13: return 12;
        case 17: return 16;
        default: return bars;
    }
}
} // namespace

//==============================================================================
BoxSlotAssigner::BoxSlotAssigner (Context& contextToUse, SampleDecoder& decoderToUse, const BoxTools& tools,
                                  const juce::Thread& loaderThreadToUse, std::function<bool()> stopTest,
                                  const std::function<void (int)>& slotReplaced)
    : context (contextToUse),
      decoder (decoderToUse),
      boxTools (tools),
      nameAnalyser (tools.analyser),
      loaderThread (loaderThreadToUse),
      shouldStop (std::move (stopTest)),
      onSlotReplaced (slotReplaced)
{
}

void BoxSlotAssigner::setPrefetch (std::shared_ptr<DecodePrefetch> pool)
{
    prefetch = std::move (pool);
}

//==============================================================================
int BoxSlotAssigner::findLoadedSample (const juce::String& key)
{
    const juce::ScopedLock lock (context.slotLock);

    for (size_t i = 0; i < context.loadedSamples.size(); ++i)
    {
        const auto& record = context.loadedSamples[i];

        // An empty filePath marks a free entry that storeLoadedSample may fill again, so such an
        // entry must not match even if its old key is still there.
        if (record.filePath.isNotEmpty() && record.numSamples != 0 && record.buffer.getNumSamples() > 0
            && record.processKey == key)
            return (int) i;
    }

    return -1;
}

bool BoxSlotAssigner::loadFileToSlot (juce::String path, int boxId, juce::var box, bool force, juce::String* failure)
{
    // Refused from its length alone: nothing below walks a text no system opens.
    if (StoredPath::isTooLong (path))
    {
        if (failure != nullptr)
            *failure = StoredPath::tooLongReason;

        return false;
    }

    // The path to load is a full path, written with either separator:
    // "\tmp\x.wav" names "/tmp/x.wav", so "\" becomes "/" before it is judged.
    // A drive stays absolute ("C:\x" as "C:/x"); "\\share" becomes "//share",
    // which names nothing here.
    path = StoredPath::withForwardSlashes (path);

    if (! StoredPath::isAbsolute (path))
        return false;

    // Normalised before any juce::File is made of it; "/.." names nothing.
    const auto file = StoredPath::resolve (path, {});

    if (file == juce::File())
        return false;

    path = StoredPath::withForwardSlashes (file.getFullPathName());

    // The key is made from the normalised path, so different spellings of one file find the same
    // audio. With force the lookup is skipped, and loadAudioFile is told to refresh the cache as
    // well.
    auto index = force ? -1 : findLoadedSample (SampleCache::makeCacheKey (path, box));

    bool had;

    {
        const juce::ScopedLock lock (context.slotLock);
        had = context.hasSlot (boxId);
    }

    if (had)
    {
        // The callback runs while the old slot is still in the table, and after the lock taken
        // above was released, so it does not run under that hold.
        if (onSlotReplaced != nullptr)
            onSlotReplaced (boxId);

        const juce::ScopedLock lock (context.slotLock);
        context.removeSlot (boxId);
    }

    if (index < 0)
    {
        // Decoding may take long, so it happens between two holds of the lock. The box has no slot
        // meanwhile, and gets none if this fails.
        index = loadAudioFile (path, box, force, failure);

        if (index < 0)
            return false;
    }

    {
        const juce::ScopedLock lock (context.slotLock);

        // The index comes from an earlier hold of the lock and the list may have changed since, so
        // its bounds and its audio are checked again before a slot refers to it.
        if (index >= (int) context.loadedSamples.size() || context.loadedSamples[(size_t) index].buffer.getNumSamples() <= 0)
            return false;

        SampleSlot slot;
        slot.bufferIndex = index;
        slot.boxId = boxId;
        // The new slot covers the whole record at full gain on output 0. Volume, pan and output of
        // the box come in only when setBoxGain is called afterwards.
        slot.endPosition = (int) context.loadedSamples[(size_t) index].numSamples;
        slot.gainLeft = 1.0f;
        slot.gainRight = 1.0f;
        slot.output = 0;
        slot.gainsChanged = true;
        context.slots.push_back (slot);
    }

    // This comes after the new slot is in the table, so that the release sees the entry the box
    // uses now. The old and the new slot may well share one entry.
    if (had)
        context.releaseUnusedSlots();

    return true;
}

SampleFile BoxSlotAssigner::assignFile (const juce::String& path, int boxNumber)
{
    // Made before the try block, so that the handler at the end can still name the file.
    const auto shown = StoredPath::withForwardSlashes (path);
    const auto name = StoredPath::lastPart (path);
    const auto dot = name.lastIndexOfChar ('.');

    SampleFile result;

    try
    {
        juce::String failure;
        // The void box means the process key is made without settings of a box, and without force
        // a file already converted under that key is used again.
        const auto ok = loadFileToSlot (path, boxNumber, juce::var(), false, &failure);

        if (! ok)
            return SampleFile (cannotLoadMessage (shown, failure));

        LoadedSample description;

        {
            // loadFileToSlot has released the lock, so another thread may have removed the slot or
            // emptied its entry by now; each step down to the record is checked. Only the small
            // fields are copied out, which lets the analysis below run without the lock.
            const juce::ScopedLock lock (context.slotLock);

            if (! context.hasSlot (boxNumber))
                return SampleFile ("The file '" + shown + "' was loaded but the sample record was not found.");

            const auto index = context.getSlot (boxNumber).bufferIndex;

            if (index < 0 || index >= (int) context.loadedSamples.size())
                return SampleFile ("The file '" + shown + "' was loaded but its bufferID is invalid.");

            const auto& record = context.loadedSamples[(size_t) index];

            if (record.filePath.isEmpty() || record.numSamples == 0)
                return SampleFile ("The file '" + shown + "' was loaded but the buffer is empty.");

            // The fields assignFile reads, without the audio.
            description.numSamples = record.numSamples;
            description.duration = record.duration;
            description.tempo = record.tempo;
            description.metadataJson = record.metadataJson;
            description.keyText = record.keyText;
        }

        const auto projectTempo = VarReader::readInt (context.settings, ids::bpm, defaultProjectTempo, 1, 100000);
        // The limited tempo is the one used for the bar count too, so length and tempo of the
        // result belong together before the metadata is applied.
        const auto tempo = juce::jlimit (FileNameAnalyser::minTempo, FileNameAnalyser::maxTempo,
                                         (int) nameAnalyser.resolveTempo (shown, description.tempo, projectTempo, description.duration));
        const auto numerator = VarReader::readInt (context.settings, ids::timeSigNumerator, defaultNumerator, 1, 64);
        const auto bars = barsForDuration (description.duration, tempo, numerator);
        const auto analysis = nameAnalyser.analyse (shown, projectTempo);

        // The key found in the file name goes first; the key text of the record is asked only when
        // the name gives none.
        auto key = keyCodeOfName (analysis.key);

        if (key == 0 && description.keyText.isNotEmpty())
            key = KeyCodes::parseKeyCode (description.keyText);

        // Effects are one-shots; every other category loops.
        result.loop = analysis.category != FileNameCategory::fx;
        result.id = boxNumber;
        result.hasFile = true;
        // The path stays as the caller wrote it; the form with "/" serves the messages, the name
        // analysis and the file size.
        result.filePath = path;
        result.fileSize = SampleDecoder::isRegularFile (juce::File (shown)) ? juce::File (shown).getSize() : 0;
        result.fileSizeText = juce::File::descriptionOfSizeInBytes (result.fileSize);
        // Only the last dot splits the name: "kick.v2.wav" gives "kick.v2" and ".wav". A name
        // whose only dot comes first, like ".wav", stays whole and has no extension.
        result.fileName = dot > 0 ? name.substring (0, dot) : name;
        result.extension = dot > 0 ? name.substring (dot) : juce::String();
        result.name = analysis.name;
        result.numSamples = (double) description.numSamples;
        result.duration = description.duration;
        // This keeps the tempo of the record unlimited and unresolved, while bpm and obpm both
        // start from the resolved tempo.
        result.fileTempo = description.tempo;
        result.bpm = tempo;
        result.obpm = tempo;
        result.length = bars;
        result.group = analysis.group;
        result.color = analysis.colour;
        result.icon = analysis.icon;
        result.instrument = nameAnalyser.categoryToInstrument (analysis.category);
        result.key = key;

        // The file's own metadata wins; values outside the keys' ranges keep the analysis.
        const auto fields = SampleMetadata::read (BoxTools::parseMetadataJson (description.metadataJson));
        SampleMetadata::FileValues values;
        values.name = result.name;
        values.icon = result.icon;
        values.color = result.color;
        values.instrument = result.instrument;
        values.key = result.key;
        values.group = result.group;
        values.length = result.length;
        // The names cross here: fileTempo of the metadata values stands for obpm of the result,
        // not for its fileTempo, and playTempo stands for bpm. The copy back below must use the
        // same pairs.
        values.fileTempo = result.obpm;
        values.playTempo = result.bpm;
        values.loop = result.loop;
        fields.applyTo (values);

        result.name = values.name;
        result.icon = values.icon;
        result.color = values.color;
        result.instrument = values.instrument;
        result.key = values.key;
        result.group = values.group;
        result.length = values.length;
        result.obpm = values.fileTempo;
        result.bpm = values.playTempo;
        result.loop = values.loop;
        // Tested last because the metadata may have changed length or bpm. Snapping can cause a
        // mismatch too: a file of 9 bars described as 8 is longer than its length says.
        result.lengthMismatch = ! boxTools.isLengthInBars (result.length, result.bpm, result.duration);
        return result;
    }
    catch (const std::exception& e)
    {
        return SampleFile (cannotLoadMessage (shown, SampleDecoder::reasonOf (e)));
    }
}

void BoxSlotAssigner::setBoxGain (int boxId, int volume, int pan, int output)
{
    // Pan lowers the opposite side only. Volume 80 with pan 50 gives g = 0.8, left = 50 * 0.8 /
    // 100 = 0.4 and right = 0.8; pan -100 silences the right side.
    const auto g = (float) volume / 100.0f;
    auto left = g;
    auto right = g;

    if (pan > 0)
        left = (float) (100 - pan) * g / 100.0f;
    else if (pan < 0)
        right = (float) (100 + pan) * g / 100.0f;

    const auto apply = [&] (int id) {
        // An id without a slot is passed over, so copies that do not exist need no test by the
        // caller. The lambda takes no lock itself and must run under the one taken below.
        const auto index = context.indexOfSlot (id);

        if (index < 0)
            return;

        auto& slot = context.slots[(size_t) index];
        slot.gainLeft = left;
        slot.gainRight = right;
        slot.output = juce::jlimit (0, BoxKeys::maxOut, output);
        slot.gainsChanged = true;
    };

    const juce::ScopedLock lock (context.slotLock);
    apply (boxId);

    // The copies of a box have ids a multiple of maxBoxId higher: with 512 boxes, box 5 has copies
    // 517, 1029 and so on. An id that is itself a copy changes that one slot only.
    if (boxId <= BoxAddress::maxBoxId)
        for (int k = 1; k <= BoxAddress::numCopyLanes; ++k)
            apply (boxId + BoxAddress::maxBoxId * k);
}

//==============================================================================
int BoxSlotAssigner::loadAudioFile (juce::String& path, const juce::var& box, bool refreshCache, juce::String* failure)
{
    // A stop leaves failure untouched, so the caller sees -1 without a reason.
    if (shouldStop())
        return -1;

    path = StoredPath::withForwardSlashes (path);

    // Jobs 2 and 4: the conversion may already be done, or under way, on a
    // worker. Only the loader thread sets the pool, so only it may read it.
    const auto onLoaderThread = juce::Thread::getCurrentThread() == &loaderThread;

    // The member is read only on the loader thread; elsewhere the condition yields nullptr without
    // touching it. The local copy keeps the pool alive during take. A refresh must convert anew
    // and so passes the pool by.
    if (auto ahead = onLoaderThread ? prefetch : nullptr; ahead != nullptr && ! refreshCache)
    {
        std::optional<LoadedSample> record;
        juce::String reason;

        switch (ahead->take (SampleCache::makeCacheKey (path, box), record, reason))
        {
            // Only this case goes on to the conversion below; the others settle the call here.
            case DecodePrefetch::Taken::notAhead:
                break;

            case DecodePrefetch::Taken::stopped:
                return -1;

            case DecodePrefetch::Taken::failed:
                if (failure != nullptr)
                    *failure = reason;

                return -1;

            case DecodePrefetch::Taken::ready:
                return storeLoadedSample (*record);
        }
    }

    juce::String reason;
    auto record = decoder.prepareSample (path, box, refreshCache, reason);

    if (! record.has_value())
    {
        if (failure != nullptr)
            *failure = reason;

        return -1;
    }

    return storeLoadedSample (*record);
}

int BoxSlotAssigner::storeLoadedSample (LoadedSample& record)
{
    const juce::ScopedLock lock (context.slotLock);
    auto& list = context.loadedSamples;

    // The lowest free entry is filled in place. Slots store the index of their entry, so the
    // entries in use must keep their positions: with entry 1 of 3 free the result is 1, with none
    // free it is 3.
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i].filePath.isEmpty())
        {
            // The mix may still read what a free entry held.
            context.retireBuffer (list[i].buffer);
            // The record is moved, so the caller must not use its audio after this call.
            list[i] = std::move (record);
            return (int) i;
        }
    }

    // Appending may move the whole list in memory, so a reference to an entry is good only while
    // the lock is held.
    list.push_back (std::move (record));
    return (int) list.size() - 1;
}
