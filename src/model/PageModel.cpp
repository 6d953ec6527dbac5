/*
 * Holds what the pads and buttons of a page show. loadPage, on the message thread, builds each
 * PadState from its box, copies light colours and flags into arrays of atomics, and calls the
 * listeners once the last pad is in place. The atomics let other threads read colours and flags
 * without a lock, whereas pad states and the listener list are used here with no synchronisation.
 * Setters ignore an index out of range and getters answer it with 0, false or an empty value; no
 * setter notifies the listeners.
 */
#include "model/PageModel.h"

#include "model/ThreadChecks.h"
#include "model/BoxKeys.h"

#include <algorithm>

namespace
{
// Flags and colours only need to be complete values, never ordered against other
// memory: a reader that races a writer just shows the previous light.
constexpr auto relaxed = std::memory_order_relaxed;

bool isPadIndex (int index) noexcept      { return index >= 0 && index < PageModel::numPads; }
bool isButtonIndex (int index) noexcept   { return index >= 0 && index < PageModel::numButtons; }

// Entries are stored one by one, so a reader on another thread may see old and new values mixed
// while this runs.
template <typename Value, std::size_t size>
void fillAll (std::array<std::atomic<Value>, size>& entries, Value value) noexcept
{
    for (auto& entry : entries)
        entry.store (value, relaxed);
}

juce::String makePadNoteName (int index)
{
    static const char* const pitchNames[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

    // Index 0 is note 81: 81 % 12 = 9 picks "A" and 81 / 12 - 1 = 5 is the octave, giving "A5".
    const auto note = PageModel::getPadNoteNumber (index);
    return juce::String (pitchNames[note % 12]) + juce::String (note / 12 - 1);
}

const PadState& emptyPad()
{
    // Static, so that getPadState can return a reference that outlives the call.
    static const PadState pad;
    return pad;
}
} // namespace

//==============================================================================
PageModel::PageModel (juce::ValueTree* settingsTree)
    : settings (settingsTree)
{
    // std::atomic's default constructor leaves the value unset.
    fillAll (topButtonColours, 0);
    fillAll (pageButtonColours, 0);
    fillAll (groupStates, 0);
    fillAll (padColours, 0);
    fillAll (flashingPads, false);
    fillAll (pulsingPads, false);

    // A pad's note depends only on its index, so the names are built once and getPadNoteName can
    // hand out references without allocating.
    for (int index = 0; index < numPads; ++index)
        padNoteNames[(size_t) index] = makePadNoteName (index);
}

PageModel::~PageModel() = default;

//==============================================================================
void PageModel::loadPage (const juce::var& page)
{
    KORVANI_ASSERT_MESSAGE_THREAD

    const auto* boxes = page.getArray();
    // Stands in for boxes the page lacks, so a short array, or a page that is no array at all,
    // turns the remaining pads into empty ones. It is declared outside the loop because box refers
    // to it.
    const juce::var missingBox;

    for (int index = 0; index < numPads; ++index)
    {
        const auto& box = (boxes != nullptr && index < boxes->size()) ? boxes->getReference (index) : missingBox;
        const auto flashing = BoxKeys::getFlashing (box);

        // Taken from the box whatever its kind, while PadState keeps these flags for beat pads
        // only. Flashing wins here too: a box with both set is stored as flashing and not pulsing.
        setFlashing (index, flashing);
        setPulsing (index, BoxKeys::getPulsing (box) && ! flashing);

        const auto pad = PadState::fromBox (box);

        // Only note, sample and loop pads supply a colour, possibly noColour; for the other kinds
        // the entry keeps the colour it had.
        if (const auto colour = pad.getKindColour())
            padColours[(size_t) index].store (*colour, relaxed);

        setPadState (index, pad);
    }

    // Called after the loop so that a listener reading any pad finds the whole new page, not a mix
    // of two.
    notifyListeners();
}

void PageModel::setPadState (int index, const PadState& state)
{
    // Replaces the display state only: the light colour and the flags live in separate arrays and
    // stay as they were.
    if (isPadIndex (index))
        pads[(size_t) index] = state;
}

const PadState& PageModel::getPadState (int index) const noexcept
{
    return isPadIndex (index) ? pads[(size_t) index] : emptyPad();
}

void PageModel::resetToDefaults()
{
    // Group states and the flashing and pulsing flags are kept (clearFlags drops the flags), and
    // no listener is called.
    pads.fill (PadState());
    fillAll (padColours, 0);
    fillAll (topButtonColours, 0);
    fillAll (pageButtonColours, 0);
}

//==============================================================================
int PageModel::getPadColour (int index) const noexcept
{
    return isPadIndex (index) ? padColours[(size_t) index].load (relaxed) : 0;
}

int PageModel::getPageButtonColour (int index) const noexcept
{
    return isButtonIndex (index) ? pageButtonColours[(size_t) index].load (relaxed) : 0;
}

void PageModel::setPageButtonColour (int index, int colour) noexcept
{
    if (isButtonIndex (index))
        pageButtonColours[(size_t) index].store (colour, relaxed);
}

int PageModel::getTopButtonColour (int index) const noexcept
{
    return isButtonIndex (index) ? topButtonColours[(size_t) index].load (relaxed) : 0;
}

void PageModel::setTopButtonColour (int index, int colour) noexcept
{
    if (isButtonIndex (index))
        topButtonColours[(size_t) index].store (colour, relaxed);
}

int PageModel::getGroupState (int group) const noexcept
{
    // Groups count from 1, so group 3 uses entry 2; group 0 becomes index -1, fails the check and
    // reads as 0.
    return isButtonIndex (group - 1) ? groupStates[(size_t) (group - 1)].load (relaxed) : 0;
}

void PageModel::setGroupState (int group, int state) noexcept
{
    if (isButtonIndex (group - 1))
        groupStates[(size_t) (group - 1)].store (state, relaxed);
}

//==============================================================================
int PageModel::getPadNoteNumber (int index) noexcept
{
    if (! isPadIndex (index))
        return 0;

    // Each row of eight takes its own ten, counting down as the index grows: index 0 gives 8 * 10
    // + 0 + 1 = 81, index 7 gives 88 and index 8 gives 7 * 10 + 0 + 1 = 71.
    return (8 - index / 8) * 10 + index % 8 + 1;
}

const juce::String& PageModel::getPadNoteName (int index) const noexcept
{
    static const juce::String none;
    return isPadIndex (index) ? padNoteNames[(size_t) index] : none;
}

//==============================================================================
bool PageModel::isFlashing (int index) const noexcept
{
    return isPadIndex (index) && flashingPads[(size_t) index].load (relaxed);
}

bool PageModel::isPulsing (int index) const noexcept
{
    return isPadIndex (index) && pulsingPads[(size_t) index].load (relaxed);
}

void PageModel::setFlashing (int index, bool shouldFlash) noexcept
{
    if (isPadIndex (index))
        flashingPads[(size_t) index].store (shouldFlash, relaxed);
}

void PageModel::setPulsing (int index, bool shouldPulse) noexcept
{
    if (isPadIndex (index))
        pulsingPads[(size_t) index].store (shouldPulse, relaxed);
}

void PageModel::clearFlags() noexcept
{
    fillAll (flashingPads, false);
    fillAll (pulsingPads, false);
}

std::vector<int> PageModel::getFlashingPads() const                                 { return listFlags (flashingPads); }
std::vector<int> PageModel::getPulsingPads() const                                  { return listFlags (pulsingPads); }
int PageModel::getFlashingPads (std::array<int, numPads>& out) const noexcept       { return listFlags (flashingPads, out); }
int PageModel::getPulsingPads (std::array<int, numPads>& out) const noexcept        { return listFlags (pulsingPads, out); }

// Writes the set pads' indices in ascending order and returns how many; entries of out past that
// count are left untouched. The array has room for all pads, so it cannot overflow. Flags are
// loaded one at a time, so the list need not match a single instant.
int PageModel::listFlags (const std::array<std::atomic<bool>, numPads>& flags, std::array<int, numPads>& out) noexcept
{
    int count = 0;

    for (int index = 0; index < numPads; ++index)
        if (flags[(size_t) index].load (relaxed))
            out[(size_t) count++] = index;

    return count;
}

std::vector<int> PageModel::listFlags (const std::array<std::atomic<bool>, numPads>& flags)
{
    std::array<int, numPads> indices {};
    const auto count = listFlags (flags, indices);
    // Two iterators in braces select the vector's range constructor, which copies just the first
    // count entries.
    return { indices.begin(), indices.begin() + count };
}

//==============================================================================
int PageModel::addListener (std::function<void()> callback)
{
    // Ids only count up, so an old id cannot remove a newer listener.
    const auto id = nextListenerId++;
    listeners.push_back (std::make_shared<Listener> (Listener { id, std::move (callback), false }));
    return id;
}

void PageModel::removeListener (int id)
{
    const auto found = std::find_if (listeners.begin(), listeners.end(),
                                     [id] (const auto& listener) { return listener->id == id; });

    if (found == listeners.end())
        return;

    // A notification may still hold it in its snapshot: the mark makes it skip the call.
    (*found)->removed = true;
    listeners.erase (found);
}

void PageModel::notifyListeners()
{
    // The copy shares ownership of the listeners, so a callback may add or remove any of them,
    // itself included, without breaking the loop or destroying the function that is running. One
    // added meanwhile waits for the next notification.
    const auto snapshot = listeners;

    // Empty callbacks are skipped because calling an empty std::function throws.
    for (const auto& listener : snapshot)
        if (! listener->removed && listener->callback)
            listener->callback();
}
