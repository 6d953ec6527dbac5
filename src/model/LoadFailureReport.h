#pragma once

#include <juce_core/juce_core.h>

/** The boxes a load could not fill, as the "Error loading files" dialog
    shows them: one line per box, under a lead line that fits the reasons.
    Files that are missing or cannot be read get the lead that asks the
    user to check them; samples the memory budget refused (or that ran out
    of memory) get one that says they are too large for the memory
    available, since checking the files would not help.

    Pure; any thread.
*/
struct LoadFailureReport
{
    juce::String lines; ///< "Page: p, box: b, file: f (why)\n" per failure, in order
    int memoryFailures = 0; ///< of the lines, those refused for memory
    int otherFailures = 0; ///< the rest

    [[nodiscard]] bool isEmpty() const noexcept { return memoryFailures + otherFailures == 0; }

    /** Adds a line, counted as a memory failure or not. */
    void add (const juce::String& line, bool forMemory);

    /** The lead line for the reasons counted; empty when there are none. */
    [[nodiscard]] juce::String lead() const;

    /** The lead, an empty line and the lines. */
    [[nodiscard]] juce::String message() const;

    static constexpr const char* title = "Error loading files";

    /** The lead when no failure was for memory. */
    static constexpr const char* checkFilesLead = "Warning! Some files were not loaded properly. Please check if files exist.";
};
