#pragma once

#include "engine/players/BoxRecord.h"
#include "engine/players/CompiledBeat.h"

#include "model/BoxAddress.h"

#include <array>
#include <atomic>
#include <functional>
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
    static constexpr int numPages = BoxAddress::numPages;
    static constexpr int padsPerPage = BoxAddress::boxesPerPage;

    /** The MIDI note sent for each of a beat's 128 pattern notes, given the
        beat box's group (1-8) and the beat's key-map id ("m", "1" when
        missing). Called on the writer's thread while a table is compiled.
    */
    using NoteTranslator = std::function<std::array<juce::uint8, 128> (int group, const juce::String& keyMapId)>;

    /** One compiled project: box (page, pad) at page * 64 + pad, and the
        patterns of its beat boxes (BoxRecord::beatIndex).
    */
    struct Table
    {
        std::array<BoxRecord, (size_t) (numPages * padsPerPage)> boxes {};
        std::vector<CompiledBeat> beats;
    };

    /** Pins the current table while it lives. Reader thread; no allocation, no lock. */
    class ScopedRead
    {
    public:
        explicit ScopedRead (BoxRecordTable& owner) noexcept;
        ~ScopedRead();

        /** The box under pad 0-63 of page 0-7; an empty record for other indices. */
        const BoxRecord& box (int page, int pad) const noexcept;

        /** The compiled pattern of the beat box under pad 0-63 of page 0-7;
            nullptr for any other box or index.
        */
        const CompiledBeat* beat (int page, int pad) const noexcept;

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

    /** Sets the translation every later publish() gives each beat box (the
        identity when none is set or the function is empty). Writer side;
        takes effect at the next publish().
    */
    void setNoteTranslator (NoteTranslator translator);

    /** Frees the replaced tables that no reader can reach any more. Writer side. */
    void freeRetired();

    /** Replaced tables not freed yet (tests). */
    int getNumRetired() const;

private:
    std::atomic<const Table*> current { nullptr };
    std::atomic<int> readers { 0 };

    mutable std::mutex writerLock;
    std::vector<std::unique_ptr<const Table>> retired;
    NoteTranslator noteTranslator;

    JUCE_DECLARE_NON_COPYABLE (BoxRecordTable)
};
