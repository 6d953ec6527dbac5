// Runs a fuzz harness without libFuzzer: every regular file under each
// argument (a file, or a folder read recursively in name order), then the
// empty input. The normal and sanitizer trees build each harness with this
// main and replay its seed corpus as a test, so the harnesses keep building
// and their seeds keep passing between fuzzing runs.
#include "FuzzHarness.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" __attribute__ ((weak)) int LLVMFuzzerInitialize (int* argc, char*** argv);

namespace
{
namespace fs = std::filesystem;

bool collectInputs (const fs::path& argument, std::vector<fs::path>& inputs)
{
    std::error_code error;

    if (fs::is_regular_file (argument, error))
    {
        inputs.push_back (argument);
        return true;
    }

    if (! fs::is_directory (argument, error))
        return false;

    std::vector<fs::path> found;

    for (fs::recursive_directory_iterator it (argument, error), end; ! error && it != end; it.increment (error))
        if (it->is_regular_file (error))
            found.push_back (it->path());

    if (error)
        return false;

    std::sort (found.begin(), found.end());
    inputs.insert (inputs.end(), found.begin(), found.end());
    return true;
}

bool readWhole (const fs::path& path, std::vector<char>& bytes)
{
    std::ifstream in (path, std::ios::binary);
    bytes.assign (std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>());
    return ! in.bad();
}

void runOne (const char* bytes, size_t size)
{
    // An allocation of exactly the input's size, as libFuzzer passes it, so
    // that the sanitizers see a read past its end.
    std::unique_ptr<uint8_t[]> data (new uint8_t[size]);
    std::copy (bytes, bytes + size, data.get());
    LLVMFuzzerTestOneInput (data.get(), size);
}
} // namespace

int main (int argc, char** argv)
{
    if (LLVMFuzzerInitialize != nullptr)
        LLVMFuzzerInitialize (&argc, &argv);

    std::vector<fs::path> inputs;

    for (int i = 1; i < argc; ++i)
    {
        if (! collectInputs (argv[i], inputs))
        {
            std::fprintf (stderr, "%s: cannot read '%s'\n", argv[0], argv[i]);
            return 1;
        }
    }

    // An empty corpus would pass without running anything.
    if (inputs.empty())
    {
        std::fprintf (stderr, "%s: no inputs (usage: %s <file or folder>...)\n", argv[0], argv[0]);
        return 1;
    }

    std::vector<char> bytes;

    for (const auto& input : inputs)
    {
        if (! readWhole (input, bytes))
        {
            std::fprintf (stderr, "%s: cannot read '%s'\n", argv[0], input.c_str());
            return 1;
        }

        runOne (bytes.data(), bytes.size());
    }

    runOne (nullptr, 0);
    std::printf ("Replayed %zu inputs and the empty one\n", inputs.size());
    return 0;
}
