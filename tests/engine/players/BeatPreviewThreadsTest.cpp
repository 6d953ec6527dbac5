#include "engine/players/BeatPreviewPlayer.h"

#include "support/EngineRig.h"
#include "support/JsonHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// The preview's timing fields have two writers: the device's thread prepares
// the preview (a new rate or block size) while the message thread starts it
// at another tempo or loads another pattern. Under ThreadSanitizer
// (make test-tsan) an unguarded field is a reported race; in every tree the
// fields must end up computed from the last of each input.

namespace beatPreviewThreads
{
namespace
{
constexpr int rounds = 300;
constexpr int blocksPerPrepare = 3;

struct Device
{
    double rate;
    int blockSize;
};

constexpr Device devices[] { { 48000.0, 480 }, { 44100.0, 512 }, { 96000.0, 256 } };

const char* const patterns[] {
    R"({"y": "Eighths", "q": 8, "s": 8, "g": [{"n": 36, "d": [100, 0, 100, 0, 100, 0, 100, 0], "e": 0}]})",
    R"({"y": "Sixteenths", "q": 16, "s": 16, "g": [{"n": 38, "d": [90, 0, 90, 0, 90, 0, 90, 0], "e": 0}]})",
};
} // namespace
} // namespace beatPreviewThreads

TEST (BeatPreviewThreads, TempoChangesWhileTheDeviceIsPreparedAgainLeaveConsistentTiming)
{
    namespace threads = beatPreviewThreads;

    testSupport::BeatPreviewRig rig ({ 48000.0, 512 });
    auto& preview = rig.preview;
    preview.load (testSupport::parseJson (threads::patterns[0]));
    preview.start (120);

    std::atomic<bool> go { false };
    std::atomic<int> notesSent { 0 };
    const auto lastDevice = threads::devices[(threads::rounds - 1) % std::size (threads::devices)];

    // The audio device's thread: prepared again and again, playing between.
    std::thread device ([&] {
        juce::AudioBuffer<float> audio (2, 512);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);

        while (! go.load())
            std::this_thread::yield();

        for (int r = 0; r < threads::rounds; ++r)
        {
            const auto& d = threads::devices[(size_t) r % std::size (threads::devices)];
            preview.prepare (d.rate, d.blockSize);

            for (int b = 0; b < threads::blocksPerPrepare; ++b)
            {
                midi.clear();
                preview.process (midi, d.blockSize);
                audio.clear();
                rig.kit.render (audio, d.blockSize, 1.0f);
                notesSent += midi.getNumEvents();
            }
        }
    });

    // The message thread: the editors change the tempo and the pattern and audition notes.
    go = true;
    auto lastBpm = 0;

    for (int r = 0; r < threads::rounds; ++r)
    {
        if (r % 10 == 0)
            preview.load (testSupport::parseJson (threads::patterns[(size_t) (r / 10) % std::size (threads::patterns)]));

        lastBpm = 60 + (r * 7) % 140;
        preview.start (lastBpm);
        juce::ignoreUnused (preview.audition (36, 1));
    }

    device.join();

    EXPECT_GT (notesSent.load(), 0) << "the preview played meanwhile";
    EXPECT_EQ (preview.bpm, lastBpm);
    EXPECT_DOUBLE_EQ (preview.sampleRate, lastDevice.rate);
    EXPECT_EQ (preview.blockSize, lastDevice.blockSize);

    // Each derived field from the last of every input, never a mix of two updates.
    const auto beatsPerSecond = lastBpm / 60.0;
    EXPECT_DOUBLE_EQ (preview.beatsPerSample, beatsPerSecond / lastDevice.rate);
    EXPECT_DOUBLE_EQ (preview.beatsPerBlock, lastDevice.blockSize * beatsPerSecond / lastDevice.rate);
    EXPECT_DOUBLE_EQ (preview.stepsPerBlock, preview.quantization * 0.25 * preview.beatsPerBlock);
}
