// The main of every test executable: a temporary home, JUCE initialised for
// the whole run, then GoogleTest.
#include "support/TestEnvironment.h"

#include "app/JackServerProbe.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// ctest runs the cases of a suite in one process and counts a run as skipped
// by its exit code: KORVANI_TEST_ALL_SKIPPED_EXIT_CODE names the code for a
// run whose every case was skipped. A failed case still makes the run fail.
int exitCodeOf (int result)
{
    const auto* allSkippedCode = std::getenv ("KORVANI_TEST_ALL_SKIPPED_EXIT_CODE");
    const auto& unitTest = *testing::UnitTest::GetInstance();

    if (result == 0 && allSkippedCode != nullptr && unitTest.successful_test_count() == 0
        && unitTest.skipped_test_count() > 0)
        return std::atoi (allSkippedCode);

    return result;
}
} // namespace

int main (int argc, char** argv)
{
    // The application's JACK question starts this executable again to ask the
    // server; it answers and ends before any test runs.
    JackServerProbe::answerIfAsked();

    return testEnvironment::runInTemporaryHome ([&] {
        testing::InitGoogleTest (&argc, argv);
        return exitCodeOf (RUN_ALL_TESTS());
    });
}
