// In the tests, a message-thread check that fails fails the running test.
#include "model/ThreadChecks.h"

#include <gtest/gtest.h>

namespace
{
const bool reportInstalled = []
{
    ThreadChecks::setReport ([] (const char* file, int line)
    {
        ADD_FAILURE_AT (file, line) << "a message-thread function ran on another thread";
    });
    return true;
}();
} // namespace
