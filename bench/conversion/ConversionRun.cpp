// One cold load of a loop in a process of its own, so that its time and peak
// memory compare with the rubberband tool's run on the same file: the box load
// the program does (decode, stretch and pitch-shift, fades, cache write),
// nothing else. The cache folder is a fresh folder in the temporary home.
//
//   korvani_conversion_run <loop file> <tempo ratio> [--baseline]
//
// Prints the load's own wall and CPU time; --baseline does everything but the
// load, which gives the fixed cost of the process itself.
#include "engine/samples/SampleLoader.h"
#include "model/BoxType.h"
#include "model/Identifiers.h"
#include "support/TestEnvironment.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace
{
namespace ids = projectIdentifiers;

double cpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec / 1.0e6; };
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}

juce::var loopBox (const juce::File& file, double tempoRatio)
{
    auto* box = new juce::DynamicObject();
    box->setProperty (ids::type, static_cast<int> (BoxType::loop));
    box->setProperty (ids::id, 1);
    box->setProperty (ids::filePath, file.getFullPathName());
    box->setProperty (ids::vol, 100);
    box->setProperty (ids::tempoRatio, tempoRatio);
    return juce::var (box);
}

int run (int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: %s <loop file> <tempo ratio> [--baseline]\n", argv[0]);
        return 2;
    }

    const auto source = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const auto tempoRatio = juce::String (argv[2]).getDoubleValue();
    const auto baseline = argc > 3 && std::strcmp (argv[3], "--baseline") == 0;

    if (! source.existsAsFile() || ! (tempoRatio > 0.0))
    {
        std::fprintf (stderr, "no such file, or a tempo ratio not above 0\n");
        return 2;
    }

    const auto cache = juce::File (testEnvironment::temporaryHome()).getChildFile ("conversion-cache");
    cache.createDirectory();

    Context context;
    context.appSettings.cacheFolder = cache.getFullPathName();
    SampleLoader loader (context);
    loader.sampleRate = 44100.0;
    loader.devicePrepared = true;
    const auto box = loopBox (source, tempoRatio);

    if (baseline)
    {
        std::printf ("baseline\n");
        return 0;
    }

    const auto cpuBefore = cpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    auto path = source.getFullPathName();
    const auto index = loader.loadAudioFile (path, box, false);
    const auto wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - wallBefore).count();
    const auto cpu = cpuSeconds() - cpuBefore;

    if (index < 0 || loader.getWrittenCacheFiles().size() != 1)
    {
        std::fprintf (stderr, "the conversion did not run\n");
        return 1;
    }

    std::printf ("load_wall=%.4f load_cpu=%.4f frames=%u\n", wall, cpu,
                 (unsigned) context.loadedSamples[(size_t) index].numSamples);
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    return testEnvironment::runInTemporaryHome ([&] { return run (argc, argv); });
}
