#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The built-in project document every processor starts from, and the
    process-wide numbering of processor instances.

    The document is one fixed JSON text: 8 pages of 64 empty boxes and an
    arrangement of 16 bars with 8 empty loop lanes each. It is only parsed,
    never shown or written out.
*/
struct DefaultProjectData
{
    DefaultProjectData() = delete;

    /** The built-in document text, byte for byte (ASCII, LF line ends).
        Built on first use, not during static initialisation: parsing then would
        use JUCE's own statics before they exist. Read-only, any thread. */
    static const juce::String& defaultLaunchpadDataText();

    /** The parse of defaultLaunchpadDataText, built on first use. Shared by every
        copy of this var: never edit it, take parseDefaultLaunchpadData() for a
        tree of your own. Any thread. */
    static const juce::var& defaultLaunchpadData();

    /** Parses the built-in text again and returns a tree that shares nothing
        with defaultLaunchpadData or with any earlier result, so it may be edited
        freely. Any thread. The text always parses; were it ever not to, the
        result would be a void var. */
    static juce::var parseDefaultLaunchpadData();

    /** Hands out the next instance number (1 for the first processor of the
        process), records it as alive and returns it. Numbers are never reused
        while the process runs.
        Message thread only: the numbering is not locked. */
    static int acquireInstanceNumber();

    /** Forgets every alive entry equal to number; numbers that are not alive
        (0 for a processor that never got one) are ignored.
        Message thread only. */
    static void releaseInstanceNumber (int number);

    /** The instance numbers currently alive, in the order they were handed out.
        Message thread only. */
    static std::vector<int> getInstanceIds();

    /** The last instance number handed out; 0 before the first. Message thread only. */
    static int getInstanceCounter();

private:
    static int instanceCounter;
    static std::vector<int> instanceIds;
};
