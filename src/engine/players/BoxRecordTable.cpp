/*
 * Compiles the project's pages into a new table, swaps it in atomically and frees old tables once
 * the reader count is zero. Readers take no lock: ScopedRead raises the count, loads the pointer
 * and lowers the count when it ends. writerLock guards only the retired list and the translator,
 * which writers share.
 */
#include "engine/players/BoxRecordTable.h"

#include "model/BoxKeys.h"
#include "model/BoxType.h"
#include "model/Identifiers.h"
#include "model/VarReader.h"

namespace ids = projectIdentifiers;

namespace
{
const BoxRecord& emptyRecord() noexcept
{
    static const BoxRecord record;
    return record;
}
} // namespace

//==============================================================================
BoxRecordTable::ScopedRead::ScopedRead (BoxRecordTable& owner) noexcept
    : table (owner)
{
    // Counted before the load: a writer that swaps the table either sees this
    // reader in the count or is seen by the load.
    table.readers.fetch_add (1, std::memory_order_seq_cst);
    pinned = table.current.load (std::memory_order_seq_cst);
}

BoxRecordTable::ScopedRead::~ScopedRead()
{
    // From here on the writer may free the pinned table, so references and pointers got from box()
    // and beat() must not outlive this object.
    table.readers.fetch_sub (1, std::memory_order_seq_cst);
}

const BoxRecord& BoxRecordTable::ScopedRead::box (int page, int pad) const noexcept
{
    if (pinned == nullptr || page < 0 || page >= numPages || pad < 0 || pad >= padsPerPage)
        return emptyRecord();

    // Page 2, pad 5 is entry 2 * 64 + 5 = 133.
    return pinned->boxes[(size_t) (page * padsPerPage + pad)];
}

const CompiledBeat* BoxRecordTable::ScopedRead::beat (int page, int pad) const noexcept
{
    const auto& record = box (page, pad);

    if (pinned == nullptr || record.type != static_cast<int> (BoxType::beat) || record.beatIndex < 0
        || record.beatIndex >= (int) pinned->beats.size())
        return nullptr;

    return &pinned->beats[(size_t) record.beatIndex];
}

//==============================================================================
BoxRecordTable::BoxRecordTable()
{
    // There is a table from the start, so a reader that comes before the first publish() finds
    // empty boxes.
    current.store (new Table());
}

BoxRecordTable::~BoxRecordTable()
{
    jassert (readers.load() == 0);
    delete current.load();
}

void BoxRecordTable::publish (const juce::var& projectData)
{
    auto next = std::make_unique<Table>();

    NoteTranslator translator;

    {
        // Copied, so that the function runs below without the lock and may take as long as it
        // needs.
        const std::lock_guard<std::mutex> lock (writerLock);
        translator = noteTranslator;
    }

    if (const auto* pages = VarReader::find (projectData, ids::pages))
    {
        if (const auto* pageList = pages->getArray())
        {
            for (int page = 0; page < numPages && page < pageList->size(); ++page)
            {
                // A page that is not an array is skipped; its 64 records keep their empty
                // defaults.
                const auto* boxes = pageList->getReference (page).getArray();

                if (boxes == nullptr)
                    continue;

                for (int pad = 0; pad < padsPerPage && pad < boxes->size(); ++pad)
                {
                    const auto& boxVar = boxes->getReference (pad);
                    auto& record = next->boxes[(size_t) (page * padsPerPage + pad)];
                    record = BoxRecord::fromBox (boxVar);

                    if (record.type != static_cast<int> (BoxType::beat))
                        continue;

                    auto beat = CompiledBeat::compile (BoxKeys::getData (boxVar));

                    if (translator)
                        beat.midiNotes = translator (record.loopGroup, beat.keyMapId);

                    // The index is read before the push, so the first beat gets 0. Records hold an
                    // index and not a pointer because the vector moves its beats when it grows.
                    record.beatIndex = (int) next->beats.size();
                    next->beats.push_back (std::move (beat));
                }
            }
        }
    }

    {
        const std::lock_guard<std::mutex> lock (writerLock);
        // The swap and the entry in the retired list share one lock, so two writers cannot lose a
        // replaced table.
        retired.emplace_back (current.exchange (next.release(), std::memory_order_seq_cst));
    }

    freeRetired();
}

void BoxRecordTable::freeRetired()
{
    // Declared outside the locked block, so the tables are destroyed after the lock is released.
    // With a reader active they stay retired until a later call.
    std::vector<std::unique_ptr<const Table>> unreachable;

    {
        const std::lock_guard<std::mutex> lock (writerLock);

        // No reader now means none holds a replaced table: every later reader
        // loads the current one.
        if (readers.load (std::memory_order_seq_cst) == 0)
            unreachable.swap (retired);
    }
}

void BoxRecordTable::setNoteTranslator (NoteTranslator translator)
{
    const std::lock_guard<std::mutex> lock (writerLock);
    noteTranslator = std::move (translator);
}

int BoxRecordTable::getNumRetired() const
{
    const std::lock_guard<std::mutex> lock (writerLock);
    return (int) retired.size();
}
