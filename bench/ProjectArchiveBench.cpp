// Saving and opening a project as the document grows: the document's text,
// the archive's CRLF pass, its deflated entry, and reading them back (inflate,
// signature, the document's one element and its project data). Every step
// must take time in proportion to the size, so "per_MiB" (the time per MiB of
// document) stays the same at 1, 4 and 16 MiB.
#include "ShortPass.h"
#include "model/Context.h"
#include "processor/ProjectArchive.h"
#include "processor/ProjectDocument.h"
#include "support/LargeProject.h"
#include "support/ScopedTempFolder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>

namespace
{
const juce::String benchKey { "Kv7-LpQ2xW9zT4mN8sB3r" };

struct SizedProject
{
    juce::var data;
    juce::String document;
};

int documentBytes (const juce::var& data)
{
    return (int) ProjectDocument::serialise (data, juce::ValueTree ("settings"), {}).getNumBytesAsUTF8();
}

/** Project data whose document is close to mebibytes MiB: the document
    grows by the same bytes per bar, measured on two small ones. Made once
    per size, as both benchmarks use it.
*/
const SizedProject& projectOfSize (int mebibytes)
{
    static std::map<int, SizedProject> made;

    if (auto found = made.find (mebibytes); found != made.end())
        return found->second;

    const auto small = documentBytes (testSupport::makeLargeProject (100));
    const auto perBar = (double) (documentBytes (testSupport::makeLargeProject (200)) - small) / 100.0;
    const auto fixed = small - 100.0 * perBar;
    // The short pass only proves the steps run: a sixteenth of the size.
    const auto bytesPerUnit = bench::sizeFor (1024.0 * 1024.0, 64.0 * 1024.0);
    const auto numBars = juce::jmax (1, (int) std::round (((double) mebibytes * bytesPerUnit - fixed) / perBar));

    SizedProject project;
    project.data = testSupport::makeLargeProject (numBars);
    project.document = ProjectDocument::serialise (project.data, juce::ValueTree ("settings"), {});
    return made.emplace (mebibytes, project).first->second;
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
    const auto& project = projectOfSize ((int) state.range (0));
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
    const auto& project = projectOfSize ((int) state.range (0));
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
