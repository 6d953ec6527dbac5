// A pad that starts the transport with the arrangement on. The controller's
// MIDI runs before the loop player's block, so the pad reads the tempo of
// the arrangement before that block has taken its timeline. Pressed while
// the message thread holds the timeline lock for an edit or a rebuild, the
// arrangement must still start on the frame it starts on without the lock,
// and the audio thread must neither wait for the lock nor try it.
#include "processor/TsAudioProcessor.h"
#include "model/Identifiers.h"
#include "support/HangGuard.h"
#include "support/JsonHelpers.h"
#include "support/ProjectPages.h"
#include "support/SampleSlots.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <ostream>
#include <thread>
#include <vector>

//==============================================================================
// The tries of one lock by the threads that ask for it: this binary's own
// pthread_mutex_trylock, which JUCE's CriticalSection::tryEnter calls, counts
// them and hands every call on to the C library's. The thread sanitizer
// brings its own definition, which must not be replaced.
#if defined(__SANITIZE_THREAD__)
#define KORVANI_PAD_START_COUNTS_TRIES 0
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KORVANI_PAD_START_COUNTS_TRIES 0
#endif
#endif
#ifndef KORVANI_PAD_START_COUNTS_TRIES
#define KORVANI_PAD_START_COUNTS_TRIES 1
#endif

namespace tsAudioProcessorPadStartTest
{
namespace
{
std::atomic<const void*> watchedLock { nullptr };
std::atomic<int> watchedTries { 0 };
thread_local bool countsTries = false;

#if KORVANI_PAD_START_COUNTS_TRIES
using TryLockFunction = int (*) (pthread_mutex_t*);
std::atomic<TryLockFunction> libraryTryLock { nullptr };

TryLockFunction findLibraryTryLock() noexcept
{
    auto* found = dlsym (RTLD_NEXT, "pthread_mutex_trylock");
    TryLockFunction function = nullptr;
    std::memcpy (&function, &found, sizeof (function));
    return function;
}
#endif

/** Counts, while it lives, the tries of lock by the threads that called countOnThisThread(). */
struct TryCount
{
    explicit TryCount (const juce::CriticalSection& lock)
    {
        static_assert (sizeof (juce::CriticalSection) == sizeof (pthread_mutex_t), "the section is its mutex");
        watchedTries = 0;
        watchedLock = &lock;
    }

    ~TryCount() { watchedLock = nullptr; }

    static void countOnThisThread() noexcept { countsTries = true; }
    static int count() noexcept { return watchedTries.load(); }
};
} // namespace
} // namespace tsAudioProcessorPadStartTest

#if KORVANI_PAD_START_COUNTS_TRIES
extern "C" int pthread_mutex_trylock (pthread_mutex_t* mutex) noexcept
{
    using namespace tsAudioProcessorPadStartTest;

    if (countsTries && static_cast<const void*> (mutex) == watchedLock.load())
        ++watchedTries;

    auto function = libraryTryLock.load();

    if (function == nullptr)
    {
        function = findLibraryTryLock();
        libraryTryLock = function;
    }

    return function (mutex);
}
#endif

namespace tsAudioProcessorPadStartTest
{
namespace
{
namespace ids = projectIdentifiers;

constexpr double rate = 48000.0;
constexpr int blockSize = 64;
constexpr int barFrames = 96000; // 4 beats at the arrangement's 120 bpm
constexpr int numBlocks = 3 * barFrames / blockSize;
constexpr int pressBlock = 2;
constexpr int topLeftPad = 81; // programmer-mode note of pad 0

/** The arrangement: lane 0 plays a one-bar loop at 120 bpm in every bar, a
    sample lane hits half-way through every beat. The project's own tempo is 100, so a
    start that misses the arrangement runs the first bar at 100 bpm. Each
    box's audio is one impulse of its own height: every start shows as one
    non-zero frame.
*/
juce::var makeProject (const char* padBox)
{
    juce::Array<juce::var> bars;

    for (int b = 0; b < 8; ++b)
    {
        juce::Array<juce::var> cells, items;

        for (int lane = 0; lane < 8; ++lane)
            cells.add (lane == 0 ? 2 : 0);

        for (int i = 0; i < 4; ++i)
            items.add (testSupport::parseJson (("{\"i\": 3, \"v\": 127, \"s\": " + juce::String (0.125 + 0.25 * i) + "}").toRawUTF8()));

        auto* bar = new juce::DynamicObject();
        bar->setProperty (ids::l, cells);
        bar->setProperty (ids::s, items);
        bars.add (juce::var (bar));
    }

    auto project = testSupport::makePagesProject ({ { 1, padBox },
                                                    { 2, R"({"type": 6, "id": 2, "group": 1, "bpm": 120, "length": 1})" },
                                                    { 3, R"({"type": 5, "id": 3})" } });
    project.getDynamicObject()->setProperty (ids::timeline, bars);
    return project;
}

struct Onset
{
    int frame;
    float value;

    bool operator== (const Onset& other) const { return frame == other.frame && value == other.value; }

    friend std::ostream& operator<< (std::ostream& out, const Onset& onset)
    {
        return out << onset.value << " at " << onset.frame;
    }
};

struct Run
{
    std::vector<Onset> onsets;
    int lockTries = 0; ///< by the audio thread, of the timeline lock
};

/** Plays numBlocks blocks on an audio thread of its own, pad 0 pressed in
    block pressBlock; with lockHeld the test thread, standing in for the
    message thread, holds the timeline lock from before the first block
    until the press block has finished. Counts the audio thread's tries of
    the lock.
*/
Run playWithPress (const char* padBox, bool lockHeld)
{
    TsAudioProcessor processor;
    auto& context = processor.getContext();
    processor.setPlayConfigDetails (0, 2, rate, blockSize);
    processor.prepareToPlay (rate, blockSize);
    processor.settings->setProperty (ids::launchpadType, 3, nullptr);
    processor.settings->setProperty (ids::panelType, 1, nullptr);
    processor.settings->setProperty (ids::bpm, 100, nullptr);
    processor.settings->setProperty (ids::timelineActive, true, nullptr);

    testSupport::addSampleSlot (context, 2, barFrames, rate, [] (int i) { return i == 0 ? 0.9f : 0.0f; });
    testSupport::addSampleSlot (context, 3, 4800, rate, [] (int i) { return i == 0 ? 0.3f : 0.0f; });
    context.replaceProjectData (makeProject (padBox));
    processor.controllerPanel.compileBoxes();
    context.rebuildTimeline();

    std::vector<float> output ((size_t) numBlocks * blockSize, 0.0f);
    std::atomic<bool> pressDone { false }, lockReleased { ! lockHeld };

    const TryCount tries (context.timelineLock);

    if (lockHeld)
        context.timelineLock.enter();

    std::thread audio ([&] {
        TryCount::countOnThisThread();
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (1024);

        for (int b = 0; b < numBlocks; ++b)
        {
            if (b == pressBlock)
                midi.addEvent (juce::MidiMessage::noteOn (1, topLeftPad, (juce::uint8) 100), 0);

            buffer.clear();
            processor.processBlock (buffer, midi);
            midi.clear();
            std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize, output.begin() + b * blockSize);

            if (b == pressBlock)
            {
                pressDone = true;

                while (! lockReleased.load())
                    std::this_thread::yield();
            }
        }
    });

    // The press block ends while the lock is still held; an audio thread
    // that waited for the lock would never end it, and the guard ends the
    // tests instead of leaving them hanging.
    {
        const testSupport::HangGuard guard ("the press block with the timeline lock held", std::chrono::seconds (60));

        while (! pressDone.load())
            std::this_thread::yield();
    }

    Run run;

    if (lockHeld)
        context.timelineLock.exit();

    lockReleased = true;
    audio.join();
    run.lockTries = TryCount::count();

    for (int i = 0; i < (int) output.size(); ++i)
        if (output[(size_t) i] != 0.0f)
            run.onsets.push_back ({ i, output[(size_t) i] });

    return run;
}

const char* const beatPadBox = R"({"type": 2, "id": 1, "group": 3, "loop": true,
                                   "data": {"q": 16, "s": 16, "g": [{"n": 36, "d": [100], "e": 0, "u": 0}]}})";
const char* const loopPadBox = R"({"type": 6, "id": 1, "group": 3, "bpm": 100, "length": 1})";

struct PadCase
{
    const char* name;
    const char* box;

    friend std::ostream& operator<< (std::ostream& out, const PadCase& padCase) { return out << padCase.name; }
};

class ProcessorPadStart : public ::testing::TestWithParam<PadCase>
{
};

TEST_P (ProcessorPadStart, ArrangementStartsOnTheSameFrameWhileTheMessageThreadHoldsTheTimelineLock)
{
    const auto unlocked = playWithPress (GetParam().box, false);

    // Three bars of the loop and the four hits of every bar.
    ASSERT_EQ (unlocked.onsets.size(), (size_t) 3 * 5);
    EXPECT_FLOAT_EQ (unlocked.onsets.front().value, 0.9f) << "the loop starts with the first bar";

    const auto locked = playWithPress (GetParam().box, true);
    ASSERT_FALSE (locked.onsets.empty());
    EXPECT_EQ (locked.onsets.front().frame, unlocked.onsets.front().frame) << "the arrangement started late";
    EXPECT_EQ (locked.onsets, unlocked.onsets);
}

class ProcessorPadStartLock : public ::testing::TestWithParam<PadCase>
{
};

TEST_P (ProcessorPadStartLock, AudioThreadNeverTriesTheTimelineLock)
{
#if ! KORVANI_PAD_START_COUNTS_TRIES
    GTEST_SKIP() << "the thread sanitizer's pthread_mutex_trylock cannot be replaced to count tries";
#endif

    for (const auto lockHeld : { false, true })
    {
        const auto run = playWithPress (GetParam().box, lockHeld);
        EXPECT_FALSE (run.onsets.empty()) << "the pad started nothing";
        EXPECT_EQ (run.lockTries, 0) << (lockHeld ? "with" : "without") << " the lock held";
    }
}

INSTANTIATE_TEST_SUITE_P (PadKinds, ProcessorPadStart,
                          ::testing::Values (PadCase { "BeatPad", beatPadBox }, PadCase { "LoopPadWhileStopped", loopPadBox }),
                          [] (const auto& tested) { return std::string (tested.param.name); });

// The tempo pad sets its own tempo right after the start, so where the start
// read its tempo never shows in the frames; only the tries show it.
INSTANTIATE_TEST_SUITE_P (PadKinds, ProcessorPadStartLock,
                          ::testing::Values (PadCase { "BeatPad", beatPadBox }, PadCase { "LoopPadWhileStopped", loopPadBox },
                                             PadCase { "TempoPad", R"({"type": 7, "id": 1, "bpm": 100})" }),
                          [] (const auto& tested) { return std::string (tested.param.name); });
} // namespace
} // namespace tsAudioProcessorPadStartTest
