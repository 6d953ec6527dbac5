/*
 * Collects failure lines with a count per cause, from which the dialog's opening sentence is
 * chosen.
 */
#include "model/LoadFailureReport.h"

void LoadFailureReport::add (const juce::String& line, bool forMemory)
{
    // Appended as is, so the line must bring its own line break.
    lines << line;
    ++(forMemory ? memoryFailures : otherFailures);
}

juce::String LoadFailureReport::lead() const
{
    if (memoryFailures == 0)
        return otherFailures == 0 ? juce::String() : juce::String (checkFilesLead);

    const auto one = memoryFailures == 1;

    if (otherFailures == 0)
        return one ? "Warning! A sample was not loaded: it is too large for the memory available."
                   : "Warning! Some samples were not loaded: they are too large for the memory available.";

    // Both kinds occurred: the full stop is cut so the memory clause can follow, giving "exist;
    // one sample was" for a count of 1.
    return juce::String (checkFilesLead).dropLastCharacters (1) + "; "
         + (one ? "one sample was too large for the memory available." : "some samples were too large for the memory available.");
}

juce::String LoadFailureReport::message() const
{
    return isEmpty() ? juce::String() : lead() + "\n\n" + lines;
}
