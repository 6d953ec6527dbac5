/*
 * Moves whole project trees between two stacks, where the back of each vector is its newest entry.
 * An undo or redo first takes an entry from one stack while a clone of the current data goes onto
 * the other, then installs the result, and only then tells the buses. Owners that install the tree
 * themselves call the take and announce halves in that same order.
 */
#include "model/EditHistory.h"

#include "model/LaunchpadEvent.h"
#include "model/ModalTypes.h"

#include <algorithm>
#include <utility>

EditHistory::EditHistory (ModalEventBus& modalBus, LaunchpadEventBus& launchpadBus, int maximumSize)
    : modalEvents (modalBus),
      launchpadEvents (launchpadBus),
      maxSize (std::max (0, maximumSize))
{
}

void EditHistory::push (const juce::var& projectData)
{
    undoStack.push_back (projectData.clone());
    // The redo entries followed on from data that is about to change, so they no longer fit.
    redoStack.clear();
    trimHistory();

    modalEvents.emit (ModalTypes::SelectionChanged, juce::var());
}

bool EditHistory::undo (juce::var& projectData)
{
    auto restored = takeUndo (projectData);

    if (! restored.has_value())
        return false;

    projectData = std::move (*restored);
    // Emission is synchronous, so the data must be in place first, or listeners would reload the
    // replaced tree.
    announceRestored();
    return true;
}

bool EditHistory::redo (juce::var& projectData)
{
    auto restored = takeRedo (projectData);

    if (! restored.has_value())
        return false;

    projectData = std::move (*restored);
    announceRestored();
    return true;
}

std::optional<juce::var> EditHistory::takeUndo (const juce::var& currentData)
{
    return take (undoStack, redoStack, currentData);
}

std::optional<juce::var> EditHistory::takeRedo (const juce::var& currentData)
{
    return take (redoStack, undoStack, currentData);
}

std::optional<juce::var> EditHistory::take (std::vector<juce::var>& from, std::vector<juce::var>& to, const juce::var& currentData)
{
    if (from.empty())
        return std::nullopt;

    const auto restored = std::move (from.back());
    from.pop_back();

    // Clones both ways: whoever still holds the replaced tree or the entry's
    // object cannot edit a stacked entry or the live data.
    to.push_back (currentData.clone());
    trimHistory();

    return restored.clone();
}

void EditHistory::announceRestored()
{
    LaunchpadEvent refresh;
    refresh.type = LaunchpadEvent::refreshAfterHistory;
    launchpadEvents.emit (refresh);
    modalEvents.emit (ModalTypes::SelectionChanged, juce::var());
}

void EditHistory::clearHistory()
{
    redoStack.clear();
    undoStack.clear();
}

void EditHistory::trimHistory()
{
    trim (undoStack);
    trim (redoStack);
}

void EditHistory::trim (std::vector<juce::var>& stack)
{
    const auto limit = static_cast<size_t> (maxSize);

    // With a limit of 10 and 11 entries, the one at the front, the oldest, goes. A limit of 0
    // empties the stack, so undo then finds nothing.
    if (stack.size() > limit)
        stack.erase (stack.begin(), stack.begin() + static_cast<std::ptrdiff_t> (stack.size() - limit));
}
