// Saving and opening a project as the document grows: the document's text,
// the archive's CRLF pass, its deflated entry, and reading them back (inflate,
// signature, the document's one element and its project data). Every step
// must take time in proportion to the size, so "per_MiB" (the time per MiB of
// document) stays the same at 1, 4 and 16 MiB.
#include "model/Context.h"
#include "processor/ProjectArchive.h"
#include "processor/ProjectDocument.h"
#include "support/LargeProject.h"
#include "support/ScopedTempFolder.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
const juce::String benchKey { "Kv7-LpQ2xW9zT4mN8sB3r" };

struct SizedProject
{
    juce::var data;
    juce::String document;
};

/** Project data whose document is close to mebibytes MiB (within a few per cent). */
SizedProject projectOfSize (int mebibytes)
{
    const auto target = (double) mebibytes * 1024.0 * 1024.0;
    const juce::ValueTree settings ("settings");
    auto numBars = 1000;
    SizedProject project;

    for (int attempt = 0; attempt < 4; ++attempt)
    {
        project.data = testSupport::makeLargeProject (numBars);
        project.document = ProjectDocument::serialise (project.data, settings, {});
        const auto bytes = (double) project.document.getNumBytesAsUTF8();

        if (std::abs (bytes - target) < 0.03 * target)
            break;

        // The bars make all but a fixed ~190 KB of the document.
        const auto fixed = 190000.0;
        numBars = juce::jmax (1, (int) std::round (numBars * (target - fixed) / juce::jmax (1.0, bytes - fixed)));
    }

    return project;
}

void setPerMiB (benchmark::State& state, const juce::String& document)
{
    const auto bytes = (double) document.getNumBytesAsUTF8();
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) bytes);
    state.counters["MiB"] = bytes / (1024.0 * 1024.0);
    state.counters["per_MiB"] = benchmark::Counter (bytes / (1024.0 * 1024.0),
                                                    benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void projectSave (benchmark::State& state)
{
    const auto project = projectOfSize ((int) state.range (0));
    const juce::ValueTree settings ("settings");
    testSupport::ScopedTempFolder temp ("projectSaveBench");
    const auto archive = temp.folder.getChildFile ("large.krv");

    for (auto _ : state)
    {
        const auto document = ProjectDocument::serialise (project.data, settings, {});

        if (ProjectArchive::writeProjectState (archive, document, benchKey).failed())
            state.SkipWithError ("the archive could not be written");
    }

    setPerMiB (state, project.document);
}

void projectOpen (benchmark::State& state)
{
    const auto project = projectOfSize ((int) state.range (0));
    testSupport::ScopedTempFolder temp ("projectOpenBench");
    const auto archive = temp.folder.getChildFile ("large.krv");

    if (ProjectArchive::writeProjectState (archive, project.document, benchKey).failed())
        state.SkipWithError ("the archive could not be written");

    for (auto _ : state)
    {
        auto text = ProjectArchive::readProjectEntry (archive);

        if (! text.has_value() || ! ProjectArchive::verifyProjectSignature (benchKey, *text))
        {
            state.SkipWithError ("the archive could not be read");
            break;
        }

        stripProjectTrailer (*text);
        const auto parsed = ProjectDocument::parse (*text);

        if (! parsed.has_value() || ! parsed->hasData)
            state.SkipWithError ("the document was refused");
    }

    setPerMiB (state, project.document);
}
} // namespace

BENCHMARK (projectSave)->Arg (1)->Arg (4)->Arg (16)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (projectOpen)->Arg (1)->Arg (4)->Arg (16)->Unit (benchmark::kMillisecond)->UseRealTime();
