#pragma once

#include "model/LaunchpadEventBus.h"
#include "model/ModalEventBus.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** Undo and redo of the project data through whole-document snapshots.

    An editor pushes the project data before it changes it; the history keeps a
    deep clone, so later in-place edits never reach a snapshot. Undo makes the
    newest snapshot the project data again and keeps the replaced data for redo;
    redo does the reverse. At most maxSize entries stay on each side, the oldest
    going first. The settings, sample slots and loaded audio are not part of a
    snapshot: after an undo or redo the caller reloads the audio of boxes that
    came back (see MissingSampleReloader).

    Each push, undo and redo announces itself: push emits
    ModalTypes::SelectionChanged; undo and redo first emit a Launchpad refresh
    (kind 16, other fields 0) so the controller reloads its page, and then
    SelectionChanged. Emission is synchronous, on the calling thread, after the
    stacks and the data are updated.

    Message thread only; not thread-safe. Nothing here fails: undo and redo on
    an empty side do nothing and emit nothing.
*/
class EditHistory
{
public:
    static constexpr int defaultMaxSize = 10;

    /** Keeps references to the two buses, which must outlive the history. A
        negative maxSize counts as 0.
    */
    EditHistory (ModalEventBus& modalEvents, LaunchpadEventBus& launchpadEvents, int maxSize = defaultMaxSize);

    //==============================================================================
    /** Call before changing the project data: stores a deep clone of it as the
        newest undo entry, empties the redo side, trims, then emits
        SelectionChanged.
    */
    void push (const juce::var& projectData);

    /** Makes the newest undo entry the project data: a deep clone of the
        replaced data goes to the redo side, and projectData becomes a fresh deep
        clone of the entry. Then emits the Launchpad refresh and SelectionChanged.
        Returns false, changing and emitting nothing, when there is nothing to undo.
    */
    [[nodiscard]] bool undo (juce::var& projectData);

    /** The mirror image of undo(): takes the newest redo entry and moves the
        replaced data to the undo side. Returns false when there is nothing to redo.
    */
    [[nodiscard]] bool redo (juce::var& projectData);

    /** The first half of undo(), for an owner that swaps the data in itself
        (under its own lock): stores a clone of the current data on the redo
        side and returns a fresh clone of the newest undo entry, without
        emitting. Nothing (and no change) when there is nothing to undo.
        Follow it with announceRestored() once the returned tree is in place.
    */
    [[nodiscard]] std::optional<juce::var> takeUndo (const juce::var& currentData);

    /** The first half of redo(); see takeUndo(). */
    [[nodiscard]] std::optional<juce::var> takeRedo (const juce::var& currentData);

    /** The second half of undo() and redo(): emits the Launchpad refresh
        (type 16) and then SelectionChanged.
    */
    void announceRestored();

    /** Destroys every entry of both sides. Emits nothing. */
    void clearHistory();

    /** Keeps only the newest maxSize entries of each side. */
    void trimHistory();

    //==============================================================================
    /** Entries that undo() can restore, oldest first. The editors read its size to
        enable their Undo buttons.
    */
    const std::vector<juce::var>& getUndoStack() const noexcept { return undoStack; }

    /** Entries that redo() can restore, oldest first. */
    const std::vector<juce::var>& getRedoStack() const noexcept { return redoStack; }

    [[nodiscard]] bool canUndo() const noexcept { return ! undoStack.empty(); }
    [[nodiscard]] bool canRedo() const noexcept { return ! redoStack.empty(); }

    /** The most entries kept on each side. */
    int getMaxSize() const noexcept { return maxSize; }

private:
    /** Moves the newest entry of `from` out, a clone of currentData onto `to`. */
    [[nodiscard]] std::optional<juce::var> take (std::vector<juce::var>& from, std::vector<juce::var>& to, const juce::var& currentData);

    void trim (std::vector<juce::var>& stack);

    ModalEventBus& modalEvents;
    LaunchpadEventBus& launchpadEvents;

    // Declared undo first, so the redo side is destroyed first.
    std::vector<juce::var> undoStack;
    std::vector<juce::var> redoStack;
    int maxSize;

    JUCE_DECLARE_NON_COPYABLE (EditHistory)
};
