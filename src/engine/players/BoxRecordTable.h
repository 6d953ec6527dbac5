#pragma once

#include "BoxRecord.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

/** The project's 512 boxes compiled into read-only BoxRecords and published
    for the audio thread without a lock.

    The message thread compiles a whole new table on every change and swaps it
    in with one atomic store; a reader holds a ScopedRead while it uses a
    table, so a press acts on the old or the new boxes, never on freed memory.
    Replaced tables are freed by the writer (publish, freeRetired) once no
    reader can still see them; the reader never frees or allocates.
*/
class BoxRecordTable
{
public:
    static constexpr int numPages = 8;
    static constexpr int padsPerPage = 64;

    /** One compiled project: box (page, pad) at page * 64 + pad. */
    struct Table
    {
        std::array<BoxRecord, (size_t) (numPages * padsPerPage)> boxes {};
    };

    /** Pins the current table while it lives. Reader thread; no allocation, no lock. */
    class ScopedRead
    {
    public:
        explicit ScopedRead (BoxRecordTable& owner) noexcept;
        ~ScopedRead();

        /** The box under pad 0-63 of page 0-7; an empty record for other indices. */
        const BoxRecord& box (int page, int pad) const noexcept;

    private:
        BoxRecordTable& table;
        const Table* pinned = nullptr;

        JUCE_DECLARE_NON_COPYABLE (ScopedRead)
    };

    /** Starts with a table of empty boxes. */
    BoxRecordTable();

    /** Frees every table; no reader may be active. */
    ~BoxRecordTable();

    /** Compiles "pages" of the project data (8 arrays of 64 box objects;
        missing pages and boxes compile as empty) and publishes the result,
        then frees what no reader can reach any more. Message thread (any
        thread that is not a reader).
    */
    void publish (const juce::var& projectData);

    /** Frees the replaced tables that no reader can reach any more. Writer side. */
    void freeRetired();

    /** Replaced tables not freed yet (tests). */
    int getNumRetired() const;

private:
    std::atomic<const Table*> current { nullptr };
    std::atomic<int> readers { 0 };

    mutable std::mutex writerLock;
    std::vector<std::unique_ptr<const Table>> retired;

    JUCE_DECLARE_NON_COPYABLE (BoxRecordTable)
};
