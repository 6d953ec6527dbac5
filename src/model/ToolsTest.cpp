#include "model/ToolsTest.h"

#include "model/NoteNames.h"

ToolsTest::ToolsTest()
    : juce::UnitTest ("Modules/Tools testing", "Tools")
{
}

void ToolsTest::runTest()
{
    beginTest ("getNoteName");
    expectEquals (NoteNames::getNoteName (0), juce::String ("C"));
    expectEquals (NoteNames::getNoteName (12), juce::String ("C"));
    expectEquals (NoteNames::getNoteName (10), juce::String ("A#"));
    expectEquals (NoteNames::getNoteName (11), juce::String ("B"));
    expectEquals (NoteNames::getNoteName (7), juce::String ("G"));
    expectEquals (NoteNames::getNoteName (127), juce::String ("G"));

    beginTest ("getScaleNo");
    expectEquals (NoteNames::getScaleNo (0), -1);
    expectEquals (NoteNames::getScaleNo (11), -1);
    expectEquals (NoteNames::getScaleNo (12), 0);

    for (int note = 108; note <= 119; ++note)
        expectEquals (NoteNames::getScaleNo (note), 8);

    for (int note = 120; note <= 127; ++note)
        expectEquals (NoteNames::getScaleNo (note), 9);

    beginTest ("getNoteWithScale");
    expectEquals (NoteNames::getNoteWithScale (0), juce::String ("C-1"));
    expectEquals (NoteNames::getNoteWithScale (34), juce::String ("A#1"));
    expectEquals (NoteNames::getNoteWithScale (83), juce::String ("B5"));
    expectEquals (NoteNames::getNoteWithScale (127), juce::String ("G9"));
}

namespace
{
// Registered for as long as the program runs.
ToolsTest toolsTestInstances[3];
} // namespace

juce::Array<juce::UnitTest*> ToolsTest::getRegisteredInstances()
{
    juce::Array<juce::UnitTest*> found;

    for (auto* test : juce::UnitTest::getAllTests())
        for (auto& own : toolsTestInstances)
            if (test == &own)
                found.add (test);

    return found;
}
