// The main of every test executable: a temporary home, JUCE initialised for
// the whole run, then GoogleTest.
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    return testEnvironment::runInTemporaryHome ([&]
    {
        testing::InitGoogleTest (&argc, argv);
        return RUN_ALL_TESTS();
    });
}
