/*
 * Keeps the beats and their collections as two arrays in the settings tree, answers lookups on
 * them, and stores the user's part in a JSON file. The constructor fills in the built-in entries,
 * records their collection ids and then loads the file, so that saving can tell the user's entries
 * from the built-in ones. Both loading and construction pass through writeCollections, which
 * completes ids and collections, sorts, and saves when persistent is set. That flag guards the
 * file: it is cleared when a file that was not fully read could not be copied or moved aside.
 */
#include "engine/players/BeatLibrary.h"

#include "engine/players/BuiltInBeats.h"

#include "model/AtomicFile.h"
#include "model/LockedTemporary.h"
#include "model/BeatConversion.h"
#include "model/BeatKeys.h"
#include "model/BeatLibraryKeys.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/VarReader.h"

#include <algorithm>
#include <limits>
#include <set>

namespace
{
namespace ids = projectIdentifiers;

// The settings tree holds both library lists as arrays from construction on;
// should anything have replaced one, a fresh empty array takes its place.
juce::Array<juce::var>& settingsArray (juce::ValueTree& settings, const juce::Identifier& key)
{
    if (! settings.getProperty (key).isArray())
        settings.setProperty (key, juce::var (juce::Array<juce::var>()), nullptr);

    // The reference points at the array inside the tree's property. Edits through it change the
    // library in place without a setProperty call, so the tree's listeners hear nothing of them.
    return *settings.getProperty (key).getArray();
}

// The counterpart for const methods: it repairs nothing and gives nullptr when the list is missing
// or is not an array.
const juce::Array<juce::var>* findSettingsArray (const juce::ValueTree& settings, const juce::Identifier& key)
{
    if (const auto* value = VarReader::find (settings, key))
        return value->getArray();

    return nullptr;
}

// A beat's library id; -1 when it has none.
juce::int64 beatIdOf (const juce::var& beat)
{
    // An id that is present but cannot be read as an integer also gives -1.
    if (const auto* value = VarReader::find (beat, ids::id))
        return VarReader::toInteger (*value).value_or (-1);

    return -1;
}

juce::var idValue (juce::int64 id)
{
    // Ids up to 2147483647 are stored as int and larger ones as a 64-bit value, so the cast never
    // cuts a number off. Callers pass no negative ids.
    if (id <= std::numeric_limits<int>::max())
        return (int) id;

    return id;
}

// Sorts by the text of one key (empty when missing), comparing character codes.
void sortByText (juce::Array<juce::var>& items, const juce::Identifier& key)
{
    // Each text is read once here rather than in every comparison. The sort is stable, so items
    // with equal text keep their order, and as codes are compared, "Z" comes before "a".
    std::vector<std::pair<juce::String, juce::var>> keyed;
    keyed.reserve ((size_t) items.size());

    for (const auto& item : items)
        keyed.emplace_back (VarReader::readText (item, key, {}), item);

    std::stable_sort (keyed.begin(), keyed.end(),
                      [] (const auto& a, const auto& b) { return a.first.compare (b.first) < 0; });

    // The same array object is refilled, so references the caller holds to it stay valid.
    items.clearQuick();

    for (auto& entry : keyed)
        items.add (std::move (entry.second));
}

// JUCE counts arrays as objects too; a JSON object is a DynamicObject.
bool isJsonObject (const juce::var& value)
{
    return value.getDynamicObject() != nullptr;
}

// A missing key passes; a value of another type does not.
bool isTextIfPresent (const juce::var& object, const juce::Identifier& key)
{
    const auto* value = VarReader::find (object, key);
    return value == nullptr || value->isString();
}

// A stored collection rebuilt from its checked fields; nothing when it has the wrong shape.
std::optional<juce::var> readStoredCollection (const juce::var& entry)
{
    if (! isJsonObject (entry))
        return {};

    const auto* id = VarReader::find (entry, ids::id);

    // The id links beats to their collection, so an entry without a usable one is refused: it must
    // be text, not empty, and within the length limit.
    if (id == nullptr || ! id->isString() || id->toString().isEmpty()
        || id->toString().length() > BeatLibrary::maxCollectionIdLength || ! isTextIfPresent (entry, ids::name))
        return {};

    // The var takes ownership of the new object on the next line. Copying just the known fields
    // drops whatever else the file held in the entry.
    auto* collection = new juce::DynamicObject();
    juce::var result (collection);
    collection->setProperty (ids::id, id->toString());

    if (const auto* name = VarReader::find (entry, ids::name))
        collection->setProperty (ids::name, *name);

    collection->setProperty (ids::readOnly, VarReader::readBool (entry, ids::readOnly, false));
    collection->setProperty (ids::system, VarReader::readBool (entry, ids::system, false));
    return result;
}

bool hasStoredBeatShape (const juce::var& entry)
{
    if (! isJsonObject (entry))
        return false;

    // Only these text fields and the grid are checked; other fields of the entry pass through
    // unexamined.
    for (const auto* key : { &ids::y, &ids::a, &ids::b, &ids::c, &ids::m })
        if (! isTextIfPresent (entry, *key))
            return false;

    if (const auto* grid = VarReader::find (entry, ids::g))
    {
        const auto* tracks = grid->getArray();

        if (tracks == nullptr || tracks->size() > BeatLibrary::maxTracksPerBeat)
            return false;

        // A track may be an object or a text; a single entry of another type refuses the whole
        // beat.
        for (const auto& track : *tracks)
            if (! isJsonObject (track) && ! track.isString())
                return false;
    }

    return true;
}
} // namespace

//==============================================================================
BeatLibrary::BeatLibrary (Context& contextToUse)
    : context (contextToUse),
      settings (contextToUse.settings),
      beatTemplate (JsonInput::parse ("{}")),
      listTemplate (JsonInput::parse ("[]")),
      beatKeys { ids::y, ids::a, ids::b, ids::c, ids::td, ids::m, ids::e, ids::u,
                 ids::w, ids::s, ids::q, ids::v, ids::t, ids::sn, ids::sd },
      trackKeys { ids::v, ids::e, ids::u, ids::w, ids::f, ids::mu, ids::so, ids::l },
      writeTemporaryFile (writeTextFile)
{
    settings.setProperty (ids::lastCollectionId, BeatLibraryKeys::defaultCollectionId, nullptr);
    settings.setProperty (ids::collections, BeatLibraryKeys::createBuiltInCollections(), nullptr);
    settings.setProperty (ids::lastBeatPresetId, BeatLibraryKeys::noEntryId, nullptr);
    settings.setProperty (ids::lastBeatVariantId, BeatLibraryKeys::noEntryId, nullptr);
    settings.setProperty (ids::defaultBeats, BuiltInBeats::create(), nullptr);

    // Runs before the ids are recorded below, so a collection created here for a built-in beat
    // counts as built-in too and is left out of the saved file.
    writeCollections();

    for (const auto& collection : settingsArray (settings, ids::collections))
        builtInCollectionIds.add (BeatLibraryKeys::getCollectionId (collection));

    // The application's own folder, as config.ini and the media database use it.
    auto folder = context.appSettings.appDataFolder;

    // A folder set in the application settings wins; otherwise the per-user data folder is used.
    // If neither exists, userBeatsFile stays unset and loadUserBeats returns at once.
    if (folder == juce::File())
        if (const auto base = AppSettings::userApplicationDataFolder(); base != juce::File())
            folder = base.getChildFile (context.appSettings.folderName);

    if (folder != juce::File())
        userBeatsFile = folder.getChildFile (userBeatsFileName);

    // Must follow the recording of the built-in ids, or the user's collections would be taken for
    // built-in ones and not be saved.
    loadUserBeats();
}

//==============================================================================
void BeatLibrary::writeCollections()
{
    // Brings both lists into a consistent state after a change: each beat without an id gets one,
    // each collection id in use gets a collection, then both lists are sorted and saved.
    auto& collections = settingsArray (settings, ids::collections);
    auto& beats = settingsArray (settings, ids::defaultBeats);

    // Ids beyond int count as the largest int, so the count cannot overflow.
    juce::int64 next = 0;

    // One past the highest id: ids 3, 7 and a missing one give 8.
    for (const auto& beat : beats)
        next = std::max (next, std::min (beatIdOf (beat), (juce::int64) std::numeric_limits<int>::max()) + 1);

    for (auto& beat : beats)
    {
        if (auto* object = beat.getDynamicObject())
        {
            const auto* id = VarReader::find (beat, ids::id);

            // Only a missing id or -1 is replaced. An id that is no integer compares unequal to -1
            // and stays as it is.
            if (id == nullptr || VarReader::toInteger (*id) == juce::int64 (-1))
                object->setProperty (ids::id, idValue (next++));
        }
    }

    std::set<juce::String> knownIds;

    for (const auto& collection : collections)
        knownIds.insert (BeatLibraryKeys::getCollectionId (collection));

    int added = 0;

    for (const auto& beat : beats)
    {
        const auto collectionId = VarReader::readText (beat, ids::c, BeatKeys::absentCollectionId);

        // The insert succeeds once per unknown id, so several beats with the same id share one new
        // collection. The first gets the plain name, the following ones the name with 1, 2 and so
        // on.
        if (knownIds.insert (collectionId).second)
        {
            const auto name = added == 0 ? juce::String (undefinedCollectionName)
                                         : juce::String (undefinedCollectionName) + " " + juce::String (added);
            collections.add (BeatLibraryKeys::createCollection (collectionId, name, false, false));
            ++added;
        }
    }

    // Sorting moves entries, so a collection index obtained before this call may name another
    // collection afterwards. Ids remain valid.
    sortByText (collections, ids::name);
    sortByText (beats, ids::y);

    if (persistent)
        saveUserBeats();
}

int BeatLibrary::findLastCollection() const
{
    // The last collection is remembered by id, not by index, so that sorting does not change which
    // one is meant.
    if (const auto* lastId = VarReader::find (settings, ids::lastCollectionId))
        return findCollectionIndex (VarReader::readText (*lastId, {}));

    return -1;
}

std::vector<juce::String> BeatLibrary::getCollectionNames() const
{
    std::vector<juce::String> names;

    // The names come in list order, so a position here is the index that getCollectionId and
    // getBeatsOfCollection expect.
    if (const auto* collections = findSettingsArray (settings, ids::collections))
        for (const auto& collection : *collections)
            names.push_back (VarReader::readText (collection, ids::name, undefinedCollectionName));

    return names;
}

int BeatLibrary::findCollectionIndex (const juce::String& id) const
{
    // Gives the -1 that getBeatsOfCollection reads as all beats.
    if (id == BeatLibraryKeys::noCollectionId)
        return -1;

    if (const auto* collections = findSettingsArray (settings, ids::collections))
        for (int index = 0; index < collections->size(); ++index)
            if (BeatLibraryKeys::getCollectionId (collections->getReference (index)) == id)
                return index;

    return -1;
}

//==============================================================================
namespace beatLibraryQueries
{
namespace
{
// Trailing numbers of variant names saturate here, far below the point where
// counting up by maxVariantCollisions could overflow.
constexpr juce::int64 maxVariantNumber = 1000000000000000000LL;

// Meant for numbers from 0 up: 0 gives 1 and 120 gives 3. A negative number would give 1.
int countDigits (juce::int64 number)
{
    int digits = 1;

    while (number >= 10)
    {
        number /= 10;
        ++digits;
    }

    return digits;
}

// 7 with width 3 gives "007"; a number longer than the width is not cut.
juce::String padNumber (juce::int64 number, int width)
{
    return juce::String (number).paddedLeft ('0', width);
}
} // namespace
} // namespace beatLibraryQueries

juce::var BeatLibrary::getBeats() const
{
    const auto* beats = VarReader::find (settings, ids::defaultBeats);
    // The returned var shares the library's array rather than copying it, so a caller's change to
    // it changes the library.
    return beats != nullptr && beats->isArray() ? *beats : juce::var();
}

juce::var BeatLibrary::findBeat (int id) const
{
    if (const auto* beats = findSettingsArray (settings, ids::defaultBeats))
        for (const auto& beat : *beats)
            if (beatIdOf (beat) == id)
                return beat;

    return {};
}

juce::String BeatLibrary::getBeatName (int id) const
{
    const auto beat = findBeat (id);

    // An unknown id and a beat without a name give different texts.
    if (beat.isVoid())
        return beatNotFoundName;

    return VarReader::readText (beat, ids::y, unnamedBeatName);
}

juce::var BeatLibrary::getBeatById (int id) const
{
    const auto beat = findBeat (id);
    return beat.isVoid() ? juce::var() : expandBeat (beat);
}

juce::var BeatLibrary::expandBeat (const juce::var& record) const
{
    return BeatConversion::convertLibraryEntry (record);
}

std::vector<juce::var> BeatLibrary::getBeatsOfCollection (int index) const
{
    // Index -1 stands for all beats. Another index out of range does not: it is compared as
    // noCollectionId below.
    if (index == -1)
        return getBeatsOfCollectionId (BeatLibraryKeys::noCollectionId);

    std::vector<juce::var> found;
    const auto id = getCollectionId (index);

    if (const auto* beats = findSettingsArray (settings, ids::defaultBeats))
        for (const auto& beat : *beats)
            if (BeatKeys::getCollectionId (beat) == id)
                found.push_back (beat);

    return found;
}

std::vector<juce::var> BeatLibrary::getBeatsOfCollectionId (const juce::String& id) const
{
    std::vector<juce::var> found;
    const auto all = id == BeatLibraryKeys::noCollectionId;

    if (const auto* beats = findSettingsArray (settings, ids::defaultBeats))
        for (const auto& beat : *beats)
            if (all || BeatKeys::getCollectionId (beat) == id)
                found.push_back (beat);

    return found;
}

juce::String BeatLibrary::getCollectionId (int index) const
{
    const auto* collections = findSettingsArray (settings, ids::collections);

    if (collections == nullptr || ! juce::isPositiveAndBelow (index, collections->size()))
        return BeatLibraryKeys::noCollectionId;

    return VarReader::readText (collections->getReference (index), ids::id, BeatLibraryKeys::noCollectionId);
}

void BeatLibrary::setLastCollection (int index)
{
    // An index out of range stores noCollectionId, which findLastCollection later reports as -1.
    settings.setProperty (ids::lastCollectionId, getCollectionId (index), nullptr);
}

int BeatLibrary::findDefaultVariant (int id) const
{
    // An unknown id has no variants, even should a beat be named "Not Found".
    if (findBeat (id).isVoid())
        return -1;

    const auto name = getBeatName (id);
    // Needs no null test, since findBeat has just found a beat in this list.
    const auto* beats = findSettingsArray (settings, ids::defaultBeats);
    juce::int64 first = -1;

    for (const auto& beat : *beats)
    {
        if (VarReader::readText (beat, ids::y, unnamedBeatName) != name)
            continue;

        // "o" marks the variant preferred among those of its own beat only.
        if (BeatKeys::isPreselected (beat))
            return (int) juce::jlimit ((juce::int64) -1, (juce::int64) std::numeric_limits<int>::max(), beatIdOf (beat));

        // Remembers the first variant in list order, used when none of the beat's variants is
        // preselected.
        if (first == -1)
            first = beatIdOf (beat);
    }

    // Ids may be 64-bit while the result is int, so larger ones are limited to the largest int.
    return (int) juce::jlimit ((juce::int64) -1, (juce::int64) std::numeric_limits<int>::max(), first);
}

// Counts the trailing number of the record's variant up until no beat of the same name and
// collection uses the result. "Fill 09" is kept if free and otherwise becomes "Fill 10"; a taken
// "Fill" becomes "Fill 1".
juce::String BeatLibrary::makeVariantName (const juce::var& record, const juce::String& name,
                                           const juce::String& collectionId) const
{
    using namespace beatLibraryQueries;

    const auto base = BeatKeys::getVariant (record);
    const auto isDigit = [] (juce::juce_wchar c) { return c >= '0' && c <= '9'; };
    auto digitCount = 0;

    while (digitCount < base.length() && isDigit (base[base.length() - 1 - digitCount]))
        ++digitCount;

    const auto prefix = base.dropLastCharacters (digitCount);
    juce::int64 number = 0;

    // Stops growing at the limit instead of overflowing on a long run of digits.
    for (int i = prefix.length(); i < base.length(); ++i)
        number = number >= maxVariantNumber / 10 ? maxVariantNumber : number * 10 + (base[i] - '0');

    const auto* beats = findSettingsArray (settings, ids::defaultBeats);

    if (beats == nullptr || beats->isEmpty())
        return noBeatsVariantName;

    // The width of the original digits is kept, so "09" is not shortened to "9"; it grows when the
    // number needs more places.
    auto width = std::max (digitCount, countDigits (number));
    // A number of 0 is dropped at first: "Fill 0" tries the bare prefix, and when that is taken
    // goes on with "Fill 1".
    auto candidate = number == 0 ? prefix : prefix + padNumber (number, width);

    // Without digits of its own the base needs a space before the number,
    // unless it already ends in one.
    const auto separator = digitCount == 0 && ! prefix.endsWithChar (' ') ? juce::String (" ") : juce::String();
    int collisions = 0;

    // A new candidate may match a beat already passed in this round, so the list is walked again
    // until a whole round brings no collision.
    for (auto changed = true; changed;)
    {
        changed = false;

        for (const auto& beat : *beats)
        {
            if (BeatKeys::getName (beat) != name || BeatKeys::getCollectionId (beat) != collectionId
                || BeatKeys::getVariant (beat) != candidate)
                continue;

            // Bounds the search: the result is known to be free only up to this many collisions.
            if (collisions >= maxVariantCollisions)
                return candidate;

            ++collisions;
            ++number;
            width = std::max (width, countDigits (number));
            candidate = prefix + separator + padNumber (number, width);
            changed = true;
        }
    }

    return candidate;
}

std::optional<std::pair<juce::String, juce::String>> BeatLibrary::takeLoadWarning()
{
    auto warning = std::move (loadWarning);
    // A moved-from optional still holds a value, so without the reset a second call would return
    // an emptied warning instead of none.
    loadWarning.reset();
    return warning;
}

//==============================================================================
void BeatLibrary::loadUserBeats()
{
    if (userBeatsFile == juce::File())
        return;

    if (userBeatsFile.existsAsFile())
    {
        juce::MemoryBlock bytes;

        juce::var stored;
        EntriesNotRead notRead;

        // The order matters: the size is checked before the file is read into memory, and the
        // lists are touched only after the text has parsed.
        if (userBeatsFile.getSize() <= maxFileSize && userBeatsFile.loadFileAsData (bytes)
            && JsonInput::parse (bytes.getData(), bytes.getSize(), stored).wasOk()
            && addStoredEntries (stored, notRead))
        {
            // Set before keepWholeFile, which may clear it again, and before writeCollections,
            // which saves when it is set.
            persistent = true;

            // The next save leaves out what was not read: the whole file is
            // kept first.
            if (notRead.beats > 0 || notRead.collections > 0)
                keepWholeFile (notRead);

            writeCollections();
            return;
        }

        // Moves the file aside before writeCollections below can save over it, and decides whether
        // saving is allowed in this run.
        keepDamagedFile();
    }
    else
    {
        // With no file yet, there is nothing a save could overwrite.
        persistent = true;
    }

    writeCollections();
}

bool BeatLibrary::addStoredEntries (const juce::var& stored, EntriesNotRead& notRead)
{
    if (! isJsonObject (stored))
        return false;

    const auto* storedCollections = VarReader::find (stored, ids::collections);
    const auto* storedBeats = VarReader::find (stored, ids::defaultBeats);

    // The shape of both lists is checked before either is added to, so a false result leaves the
    // library as it was. A missing list is accepted.
    if ((storedCollections != nullptr && ! storedCollections->isArray())
        || (storedBeats != nullptr && ! storedBeats->isArray()))
        return false;

    if (storedCollections != nullptr)
    {
        auto& collections = settingsArray (settings, ids::collections);
        std::set<juce::String> knownIds;

        // Starting from the ids already present lets a built-in collection win over a stored one
        // with the same id.
        for (const auto& collection : collections)
            knownIds.insert (BeatLibraryKeys::getCollectionId (collection));

        const auto& entries = *storedCollections->getArray();

        // Entries beyond the limit are counted so that loadUserBeats can copy the file before a
        // save leaves them out.
        notRead.collections = std::max (0, entries.size() - maxStoredCollections);

        for (int index = 0; index < std::min (entries.size(), maxStoredCollections); ++index)
            if (auto collection = readStoredCollection (entries.getReference (index)))
                if (knownIds.insert (BeatLibraryKeys::getCollectionId (*collection)).second)
                    collections.add (*collection);
    }

    if (storedBeats != nullptr)
    {
        auto& beats = settingsArray (settings, ids::defaultBeats);
        std::set<juce::int64> usedIds;

        for (const auto& beat : beats)
            usedIds.insert (beatIdOf (beat));

        const auto& entries = *storedBeats->getArray();

        notRead.beats = std::max (0, entries.size() - maxStoredBeats);

        for (int index = 0; index < std::min (entries.size(), maxStoredBeats); ++index)
        {
            const auto& entry = entries.getReference (index);

            if (! hasStoredBeatShape (entry))
                continue;

            // The parsed entry belongs to nobody else: it is taken as it is.
            auto* beat = entry.getDynamicObject();

            if (const auto* id = VarReader::find (entry, ids::id))
            {
                // Only real integers are accepted here; a text or a fraction becomes -1 and is
                // refused by the range check.
                const auto value = (id->isInt() || id->isInt64()) ? (juce::int64) *id : juce::int64 (-1);

                // Ids below numBuiltInBeats belong to the built-in beats. A stored beat with such
                // an id, one beyond maxStoredId or a duplicate loses it, and writeCollections then
                // gives it a new one.
                if (value >= numBuiltInBeats && value <= maxStoredId && usedIds.insert (value).second)
                    beat->setProperty (ids::id, idValue (value));
                else
                    beat->removeProperty (ids::id);
            }

            // The entry and the pointer above refer to the same object, so the id change is
            // included.
            beats.add (entry);
        }
    }

    return true;
}

juce::File BeatLibrary::makeKeptFileName (const juce::String& suffix) const
{
    const auto stamp = juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S");
    auto kept = userBeatsFile.getSiblingFile (userBeatsFile.getFileName() + "." + stamp + suffix);

    // Two files kept within the same second would get the same stamp, so a free name is looked
    // for.
    if (kept.exists())
        kept = kept.getNonexistentSibling (true);

    return kept;
}

void BeatLibrary::keepWholeFile (const EntriesNotRead& notRead)
{
    juce::String message;

    if (notRead.beats > 0)
        message << "Only the first " << maxStoredBeats << " saved beats were loaded; " << notRead.beats
                << " more were not. ";

    if (notRead.collections > 0)
        message << "Only the first " << maxStoredCollections << " saved collections were loaded; "
                << notRead.collections << " more were not. ";

    // Must be copied before loadUserBeats goes on to writeCollections, whose save replaces the
    // original.
    const auto kept = makeKeptFileName (".bak");

    if (userBeatsFile.copyFileTo (kept))
    {
        message << "The whole file was kept as " << kept.getFileName() << ".";
    }
    else
    {
        // Without a copy the file must not be replaced by what was read.
        kept.deleteFile();
        persistent = false;
        message << "The file could not be copied, so it is left as it is and beats saved now are not stored.";
    }

    loadWarning = std::make_pair (juce::String (loadWarningTitle), message);
}

void BeatLibrary::keepDamagedFile()
{
    auto kept = makeKeptFileName (".damaged");

    // A file that cannot be moved aside stays where it is, and nothing may
    // overwrite it in this run.
    if (userBeatsFile.moveFileTo (kept))
    {
        persistent = true;
    }
    else
    {
        // Lets the warning below name the place where the file really is.
        kept = userBeatsFile;
        persistent = false;
    }

    loadWarning = std::make_pair (juce::String (loadWarningTitle),
                                  "Your saved beats could not be read. The file was kept as " + kept.getFileName() + ".");
}

juce::var BeatLibrary::makeStoredData() const
{
    juce::Array<juce::var> collections, beats;

    // Built-in collections are created anew at each start, so they are left out; the user's beats
    // in them still refer to them by id.
    if (const auto* all = findSettingsArray (settings, ids::collections))
        for (const auto& collection : *all)
            if (! builtInCollectionIds.contains (BeatLibraryKeys::getCollectionId (collection)))
                collections.add (collection);

    if (const auto* all = findSettingsArray (settings, ids::defaultBeats))
        for (const auto& beat : *all)
            if (beatIdOf (beat) >= numBuiltInBeats)
                beats.add (beat);

    // A void result tells saveUserBeats that the user has nothing of their own to store.
    if (collections.isEmpty() && beats.isEmpty())
        return {};

    auto* root = new juce::DynamicObject();
    juce::var result (root);
    root->setProperty (ids::ver, userBeatsFileVersion);
    root->setProperty (ids::collections, juce::var (std::move (collections)));
    root->setProperty (ids::defaultBeats, juce::var (std::move (beats)));
    return result;
}

void BeatLibrary::saveUserBeats()
{
    const auto stored = makeStoredData();

    // Avoids creating a file, or its folder, for a user who has saved nothing.
    if (stored.isVoid() && ! userBeatsFile.exists())
    {
        lastSaveResult = juce::Result::ok();
        return;
    }

    // If a file exists but nothing is left to store, an empty object replaces its content.
    // addStoredEntries accepts that as a file with both lists missing.
    const auto text = stored.isVoid() ? juce::JSON::toString (juce::var (new juce::DynamicObject()), true)
                                      : juce::JSON::toString (stored, true);

    // writeCollections saves after each load as well, so an unchanged file is recognised here and
    // not rewritten.
    if (userBeatsFile.existsAsFile() && userBeatsFile.loadFileAsString() == text)
    {
        lastSaveResult = juce::Result::ok();
        return;
    }

    const auto folder = userBeatsFile.getParentDirectory();

    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
    {
        lastSaveResult = juce::Result::fail ("Could not create folder: " + folder.getFullPathName());
        return;
    }

    // Stays in scope until the function returns, so it covers both the writing and the
    // replacement.
    const LockedTemporary locked (userBeatsFile);
    const auto& temporary = locked.getFile();

    // The writer is a member that can be exchanged; without one the plain writeTextFile is used.
    const auto written = writeTemporaryFile != nullptr ? writeTemporaryFile (temporary, text)
                                                       : writeTextFile (temporary, text);

    // The user's file is replaced only once the full text is in the temporary one, so a failed
    // write leaves the earlier beats in place.
    if (! written || ! AtomicFile::replace (temporary, userBeatsFile))
    {
        temporary.deleteFile();
        lastSaveResult = juce::Result::fail ("Could not write " + userBeatsFile.getFullPathName());
        return;
    }

    lastSaveResult = juce::Result::ok();
}

bool BeatLibrary::writeTextFile (const juce::File& file, const juce::String& text)
{
    // JUCE opens an existing file for appending, so the file given here must be new or empty.
    juce::FileOutputStream out (file);

    // Written as UTF-8 without a byte order mark and with line endings unchanged, so that reading
    // it back equals the text in the comparison made by saveUserBeats.
    if (! out.openedOk() || ! out.writeText (text, false, false, nullptr))
        return false;

    // Buffered data may reach the disk only now, so the status is asked after the flush; a full
    // disk might otherwise go unnoticed.
    out.flush();
    return out.getStatus().wasOk();
}
