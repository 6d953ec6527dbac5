// The main of every test executable: a temporary home, JUCE initialised for
// the whole run (so message-thread assertions have something to check), then
// GoogleTest.
#include "support/TestEnvironment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdio>

int main (int argc, char** argv)
{
    if (! testEnvironment::enterTemporaryHome())
    {
        std::fprintf (stderr, "could not create a temporary home folder\n");
        return 1;
    }

    int result = 1;
    {
        testing::InitGoogleTest (&argc, argv);
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
        juce::DeletedAtShutdown::deleteAll();
    }

    testEnvironment::leaveTemporaryHome();
    return result;
}
