// The temporary home of every test process, apart from the rest of the
// test environment: it needs nothing of JUCE, so juce_core's own unit-test
// runner (tests/harness/juce_core), which links no other module, shares it.
#include "support/TestEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace testEnvironment
{
namespace
{
std::string home;
std::string original;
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

const std::string& temporaryHome() { return home; }
const std::string& originalHome() { return original; }
bool configWasEmptyAtStart() { return configEmpty; }
} // namespace testEnvironment
