#pragma once

#include <juce_core/juce_core.h>

/** The self-check of the note-name functions: a juce::UnitTest named
    "Modules/Tools testing" with the sections "getNoteName", "getScaleNo" and
    "getNoteWithScale", each comparing the functions with hand-written values.

    Three instances register themselves in JUCE's global test list while the
    program runs; the program never runs them, the test suite does.
*/
class ToolsTest : public juce::UnitTest
{
public:
    ToolsTest();

    void runTest() override;

    /** The registered instances, so a caller can find (and link) them. */
    static juce::Array<juce::UnitTest*> getRegisteredInstances();
};
