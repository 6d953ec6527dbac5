#include "support/TestEnvironment.h"
#include "support/WindowManagerAtoms.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace testEnvironment
{
namespace
{
std::string home;
std::string original;
std::string originalDisplayName;
bool configEmpty = false;
} // namespace

bool enterTemporaryHome()
{
    if (const char* h = std::getenv ("HOME"))
        original = h;

    std::error_code ec;
    auto base = std::filesystem::temp_directory_path (ec);
    if (ec)
        base = "/tmp";

    std::string pattern = (base / "korvani-test-home-XXXXXX").string();
    if (mkdtemp (pattern.data()) == nullptr)
        return false;

    home = pattern;
    const auto config = std::filesystem::path (home) / ".config";
    if (! std::filesystem::create_directory (config, ec) || ec)
        return false;

    configEmpty = std::filesystem::is_empty (config, ec) && ! ec;

    // The temporary folder too: tests of parallel processes (and of other
    // checkouts) would otherwise pick the same names in the system's.
    const auto temp = std::filesystem::path (home) / "tmp";
    if (! std::filesystem::create_directory (temp, ec) || ec)
        return false;

    setenv ("KORVANI_REAL_HOME", original.c_str(), 1);
    setenv ("HOME", home.c_str(), 1);
    setenv ("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv ("TMPDIR", temp.c_str(), 1);
    return true;
}

void leaveTemporaryHome()
{
    if (home.empty())
        return;

    std::error_code ec;
    std::filesystem::remove_all (home, ec);
}

std::string displayToUse (const char* startingDisplay)
{
    if (startingDisplay == nullptr || *startingDisplay == 0)
        return unreachableDisplay;

    return startingDisplay;
}

void keepOffTheDefaultDisplay()
{
    const char* current = std::getenv ("DISPLAY");
    originalDisplayName = current != nullptr ? current : "";
    setenv ("DISPLAY", displayToUse (current).c_str(), 1);
}

const std::string& originalDisplay() { return originalDisplayName; }

const std::string& temporaryHome() { return home; }
const std::string& originalHome() { return original; }
bool configWasEmptyAtStart() { return configEmpty; }

int runInTemporaryHome (const std::function<int()>& run)
{
    if (! enterTemporaryHome())
    {
        std::fprintf (stderr, "could not create a temporary home folder\n");
        return 1;
    }

    keepOffTheDefaultDisplay();

    // Before JUCE opens the display: it reads these atoms only then.
    windowManagerAtoms::prepare();

    int result = 1;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = run();
        juce::DeletedAtShutdown::deleteAll();
    }

    windowManagerAtoms::release();
    leaveTemporaryHome();
    return result;
}
} // namespace testEnvironment
