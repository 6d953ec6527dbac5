#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

/** Remembers the project as it stood when it was last opened, saved or made
    new, and tells whether it has changed since: whether there is work that
    replacing it would lose.

    The project is its data (boxes, beats, the arrangement) and the settings a
    project file keeps, except those that are no work: where the file lies
    ("fileName", "docFolder"), the page shown ("pageNo") and whether the
    arranger shows ("timelineActive"). Whole texts are compared, so an edit
    made in place (as the box editors make theirs, without an undo step)
    counts, and one that is undone again does not. Until the first mark the
    project counts as changed.

    Message thread (it reads the project data and the settings unlocked).
*/
class ProjectChangeWatch
{
public:
    /** Takes the project as it stands now as the one last opened, saved or made new. */
    void markUnchanged (const juce::var& projectData, const juce::ValueTree& settings);

    /** Whether the project differs from the one marked last; true before the first mark. */
    [[nodiscard]] bool hasChanged (const juce::var& projectData, const juce::ValueTree& settings) const;

    /** Whether markUnchanged has been called. */
    [[nodiscard]] bool isMarked() const noexcept { return unchanged.has_value(); }

    /** The text compared: the data as JSON, then one line per kept setting (a
        missing one as its default, so a default written later is no change).
    */
    [[nodiscard]] static juce::String describe (const juce::var& projectData, const juce::ValueTree& settings);

private:
    std::optional<juce::String> unchanged;
};
