#include "EditHistory.h"

#include "LaunchpadEvent.h"
#include "ModalTypes.h"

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
    redoStack.clear();
    trimHistory();

    modalEvents.emit (ModalTypes::SelectionChanged, juce::var());
}

bool EditHistory::undo (juce::var& projectData)
{
    return restore (undoStack, redoStack, projectData);
}

bool EditHistory::redo (juce::var& projectData)
{
    return restore (redoStack, undoStack, projectData);
}

bool EditHistory::restore (std::vector<juce::var>& from, std::vector<juce::var>& to, juce::var& projectData)
{
    if (from.empty())
        return false;

    const auto restored = std::move (from.back());
    from.pop_back();

    // A clone, like push: anything still holding the replaced tree must not
    // be able to edit a stacked entry.
    to.push_back (projectData.clone());
    trimHistory();

    // A fresh clone: whoever still holds the entry's object cannot edit the live data.
    projectData = restored.clone();

    LaunchpadEvent refresh;
    refresh.type = LaunchpadEvent::refreshAfterHistory;
    launchpadEvents.emit (refresh);
    modalEvents.emit (ModalTypes::SelectionChanged, juce::var());
    return true;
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

    if (stack.size() > limit)
        stack.erase (stack.begin(), stack.begin() + static_cast<std::ptrdiff_t> (stack.size() - limit));
}
