// juce_core's own unit tests (JUCE_UNIT_TESTS=1), one category per run, for
// run_category.py: built once against the patched copy the program compiles
// and once against Debian's (CMakeLists.txt beside this file). Only juce_core
// is compiled in, so nothing but the module itself is tested.
//
//   JuceCoreTestRunner --list                 the categories, one a line
//   JuceCoreTestRunner CATEGORY [FIRST]       runs the category's tests from
//                                             the FIRST (0 by default) on
//
// A run prints one line per event, its fields split by tabs, as it happens,
// so that a run a sanitizer stops still shows what came before:
//   category <name> <number of tests>
//   test     <index> <name>
//   section  <name>                  (a beginTest of the current test)
//   failed   <JUCE's message: "!!! Test <n> failed...", escaped>
//   done     <index> <checks> <failed checks>
//   end
// Exit status: 0 when no check failed, 1 when one did, 2 for a wrong use.
#include "support/TestEnvironment.h"

#include <juce_core/juce_core.h>

#include <cstdio>
#include <mutex>

namespace
{
// Fixed, so that the data, and so what fails, is the same in every run and
// for both copies.
constexpr juce::int64 randomSeed = 1234567;

// Left out: its tests open sockets and named pipes and wait on them with
// time-outs, which a busy machine or a sandbox without a network decides.
const juce::String networking { "Networking" };

/** Backslash, tab, CR and LF escaped: a message is one field of one line. */
juce::String escaped (const juce::String& text)
{
    return text.replace ("\\", "\\\\").replace ("\t", "\\t").replace ("\r", "\\r").replace ("\n", "\\n");
}

void printLine (const juce::StringArray& fields)
{
    std::fputs ((fields.joinIntoString ("\t") + "\n").toRawUTF8(), stdout);
    std::fflush (stdout);
}

/** Prints each section and each failed check as JUCE's runner reports them.
    A check may fail on a thread a test starts: the lines are printed under a
    lock of their own. */
class LineRunner : public juce::UnitTestRunner
{
public:
    LineRunner() { setAssertOnFailure (false); }

    /** Runs one test, with the seed given to every test: its data never
        depends on which tests ran before it, so a run that starts after a
        test a sanitizer stopped gives each later test the data a whole run
        gives it. Returns the number of checks and of failed ones. */
    std::pair<int, int> run (juce::UnitTest& test)
    {
        sectionsSeen = 0;
        runTests ({ &test }, randomSeed);

        int checks = 0, failures = 0;

        for (int i = 0; i < getNumResults(); ++i)
        {
            checks += getResult (i)->passes + getResult (i)->failures;
            failures += getResult (i)->failures;
        }

        return { checks, failures };
    }

protected:
    // JUCE's runner logs every failed check with this prefix, holding its
    // results' lock; everything else it logs is progress, which the
    // "section" lines already give.
    void logMessage (const juce::String& message) override
    {
        if (message.startsWith ("!!! Test "))
        {
            const std::scoped_lock lock (printing);
            printLine ({ "failed", escaped (message) });
        }
    }

    // Called after every check too, on the thread that made it: only a new
    // section is printed.
    void resultsUpdated() override
    {
        const std::scoped_lock lock (printing);
        const auto count = getNumResults();

        if (count > sectionsSeen)
        {
            sectionsSeen = count;
            printLine ({ "section", escaped (getResult (count - 1)->subcategoryName) });
        }
    }

private:
    std::mutex printing;
    int sectionsSeen = 0;
};

int listCategories()
{
    for (const auto& category : juce::UnitTest::getAllCategories())
        if (category != networking)
            printLine ({ category });

    return 0;
}

int runCategory (const juce::String& category, int first)
{
    const auto tests = juce::UnitTest::getTestsInCategory (category);

    if (tests.isEmpty() || first < 0 || first >= tests.size())
    {
        std::fprintf (stderr, "no test %d in the category \"%s\"\n", first, category.toRawUTF8());
        return 2;
    }

    // The temporary home every test process gets (HOME with ".config",
    // TMPDIR), which JUCE's file tests read and write.
    if (! testEnvironment::enterTemporaryHome())
    {
        std::fprintf (stderr, "could not create a temporary home folder\n");
        return 1;
    }

    printLine ({ "category", category, juce::String (tests.size()) });

    LineRunner runner;
    bool anyFailed = false;

    for (int index = first; index < tests.size(); ++index)
    {
        printLine ({ "test", juce::String (index), escaped (tests[index]->getName()) });
        const auto [checks, failures] = runner.run (*tests[index]);
        printLine ({ "done", juce::String (index), juce::String (checks), juce::String (failures) });
        anyFailed = anyFailed || failures > 0;
    }

    printLine ({ "end" });
    testEnvironment::leaveTemporaryHome();
    return anyFailed ? 1 : 0;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::StringArray args (argv + 1, argc - 1);

    if (args.size() == 1 && args[0] == "--list")
        return listCategories();

    if ((args.size() == 1 || args.size() == 2) && args[0].isNotEmpty() && ! args[0].startsWith ("-")
        && (args.size() == 1 || (args[1].isNotEmpty() && args[1].containsOnly ("0123456789"))))
        return runCategory (args[0], args.size() == 2 ? args[1].getIntValue() : 0);

    std::fprintf (stderr, "usage: %s --list | CATEGORY [FIRST]\n", argc > 0 ? argv[0] : "JuceCoreTestRunner");
    return 2;
}
