#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/** Checks that functions which change shared state run on the message thread.

    KORVANI_ASSERT_MESSAGE_THREAD at the top of such a function reports a call
    from any other thread while a message manager exists, in every build: the
    default report is JUCE's assertion (debug builds), and the tests install a
    report that fails the running test.
*/
class ThreadChecks
{
public:
    /** Receives the file and line of the check that failed; any thread. */
    using Report = std::function<void (const char* file, int line)>;

    /** Reports when a message manager exists and the caller is not on its thread. */
    static void checkMessageThread (const char* file, int line);

    /** Replaces the report (nullptr puts JUCE's assertion back) and returns
        the one it replaced. Set it before other threads start; not for use
        while checks run.
    */
    static Report setReport (Report report);
};

#define KORVANI_ASSERT_MESSAGE_THREAD ThreadChecks::checkMessageThread (__FILE__, __LINE__);
