#include "processor/TsAudioProcessor.h"
#include "model/Identifiers.h"
#include "support/AudioHelpers.h"
#include "support/ProjectPages.h"
#include "support/SampleSlots.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// In a namespace of its own: the folder's tests are compiled in batches.
namespace oneShotOverLoop
{
namespace ids = projectIdentifiers;

namespace
{
constexpr double rate = 44100.0;
constexpr int deviceBlock = 512;
constexpr int barFrames = 88200; // one 4/4 bar at 120 bpm
constexpr int oneShotFrames = 4096;
constexpr float oneShotLevel = 0.5f;
constexpr float loopMarker = 1.0f; // the loop's first frame: where each of its starts shows
constexpr float loopBody = 0.25f;

const char* const loopBox = R"({"type": 6, "id": 1, "group": 1, "bpm": 120, "loop": true, "length": 1, "filePath": "/audio/loop.wav"})";
const char* const oneShotBox = R"({"type": 5, "id": 2, "filePath": "/audio/hit.wav"})";

/** The device's callback thread: runs the blocks it is given back to back,
    with nothing of the test's thread (the message thread) in between.
*/
class DeviceThread
{
public:
    explicit DeviceThread (std::function<void (int)> renderBlock)
        : render (std::move (renderBlock)), worker ([this] { serve(); })
    {
    }

    ~DeviceThread()
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            quit = true;
        }

        wake.notify_all();
        worker.join();
    }

    /** Starts blocks of these frame counts on the device thread; returns at once. */
    void start (std::vector<int> sizes)
    {
        const std::lock_guard<std::mutex> guard (lock);
        queued = std::move (sizes);
        busy = true;
        wake.notify_all();
    }

    /** Waits until the blocks started last are done. */
    void wait()
    {
        std::unique_lock<std::mutex> guard (lock);
        wake.wait (guard, [this] { return ! busy; });
    }

    void run (std::vector<int> sizes)
    {
        start (std::move (sizes));
        wait();
    }

private:
    void serve()
    {
        std::unique_lock<std::mutex> guard (lock);

        for (;;)
        {
            wake.wait (guard, [this] { return quit || busy; });

            if (quit)
                return;

            const auto sizes = queued;
            guard.unlock();

            for (const auto frames : sizes)
                render (frames);

            guard.lock();
            busy = false;
            wake.notify_all();
        }
    }

    std::function<void (int)> render;
    std::mutex lock;
    std::condition_variable wake;
    std::vector<int> queued;
    bool busy = false;
    bool quit = false;
    std::thread worker; // last: it starts once the rest is built
};

/** A processor on a stereo device in the controller panel, with a one-bar
    loop on pad 0 (heard on the left only) and a 4096-frame one-shot of 0.5
    on pad 1 (heard on the right only). The test's thread is the message
    thread; a DeviceThread is the audio thread. Everything the device played
    is kept.
*/
struct OneShotOverLoop : ::testing::Test
{
    TsAudioProcessor processor;
    Context& context = processor.getContext();
    juce::AudioBuffer<float> buffer { 2, deviceBlock };
    juce::MidiBuffer midi;
    std::vector<float> left, right;
    std::unique_ptr<DeviceThread> device;

    void SetUp() override
    {
        processor.setPlayConfigDetails (0, 2, rate, deviceBlock);
        processor.prepareToPlay (rate, deviceBlock);
        processor.settings->setProperty (ids::launchpadType, 3, nullptr);
        processor.settings->setProperty (ids::panelType, 1, nullptr);
        midi.ensureSize (1024);
        left.reserve (60 * (size_t) rate);
        right.reserve (60 * (size_t) rate);

        const std::vector<std::pair<int, const char*>> boxes { { 1, loopBox }, { 2, oneShotBox } };
        context.replaceProjectData (testSupport::makePagesProject (boxes));
        processor.controllerPanel.compileBoxes();

        const auto loop = [] (int i) { return i == 0 ? loopMarker : loopBody; };
        const auto oneShot = [] (int) { return oneShotLevel; };
        addSlot (1, barFrames, loop, 1.0f, 0.0f);
        addSlot (2, oneShotFrames, oneShot, 0.0f, 1.0f);

        device = std::make_unique<DeviceThread> ([this] (int frames) { renderBlock (frames); });
    }

    void TearDown() override { device = nullptr; }

    void addSlot (int id, int frames, const std::function<float (int)>& fill, float gainLeft, float gainRight)
    {
        const auto sameOnEveryChannel = [&fill] (int, int i) { return fill (i); };
        const auto index = testSupport::addSampleBuffer (context, 1, frames, rate, sameOnEveryChannel,
                                                         "/audio/slot-" + juce::String (id) + ".wav");
        SampleSlot slot;
        slot.boxId = id;
        slot.bufferIndex = index;
        slot.endPosition = frames;
        slot.gainLeft = gainLeft;
        slot.gainRight = gainRight;

        const juce::ScopedLock sl (context.slotLock);
        context.slots.push_back (slot);
    }

    /** One device callback (audio thread). */
    void renderBlock (int frames)
    {
        buffer.setSize (2, frames, false, false, true);
        buffer.clear();
        processor.processBlock (buffer, midi);
        midi.clear();
        left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + frames);
        right.insert (right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + frames);
    }

    /** Frames the device has played; only while it is idle. */
    int played() const { return (int) right.size(); }

    /** A click on a pad of the grid, as the grid sends it (message thread). */
    void clickPad (int pad)
    {
        context.launchpadEvents.emit ({ LaunchpadEvent::padPressed, pad, 127, 0 });
        context.launchpadEvents.emit ({ LaunchpadEvent::padReleased, pad, 0, 0 });
    }

    /** The sample editor's Play (message thread). */
    void playFromEditor() { juce::ignoreUnused (processor.samplePlayer.play (2, 127, 0, 0, 0, false)); }

    void runSingleBlocks (int count, int frames = deviceBlock)
    {
        for (int i = 0; i < count; ++i)
            device->run ({ frames });
    }

    double rightEnergy (int from, int to) const
    {
        double sum = 0.0;

        for (auto i = (size_t) from; i < (size_t) to && i < right.size(); ++i)
            sum += (double) right[i] * right[i];

        return sum;
    }

    /** Frames where the loop started again (its marker), in order. */
    std::vector<int> loopStarts() const
    {
        std::vector<int> starts;

        for (size_t i = 0; i < left.size(); ++i)
            if (left[i] > 0.5f * (loopMarker + loopBody))
                starts.push_back ((int) i);

        return starts;
    }
};

/** What a press of a one-shot of this level and length heard in full gives
    on one side: its last 10 ms (441 frames) fade linearly to silence.
*/
double fullPressEnergy (double level = oneShotLevel, int frames = oneShotFrames)
{
    const auto fade = 441.0;
    return level * level * ((frames - fade) + fade / 3.0);
}
} // namespace

TEST_F (OneShotOverLoop, EveryPressSoundsInFullWhileTheLoopRestartsOnItsBars)
{
    struct Press
    {
        juce::String what;
        int frame; // frames played when it was pressed
    };

    std::vector<Press> presses;
    const auto press = [&] (const juce::String& what, bool fromGrid) {
        presses.push_back ({ what, played() });

        if (fromGrid)
            clickPad (1);
        else
            playFromEditor();
    };

    // The loop is launched from the grid; its marker shows where it starts.
    runSingleBlocks (2);
    clickPad (0);
    runSingleBlocks (8);
    ASSERT_EQ (loopStarts().size(), 1u) << "the loop did not start";
    const auto firstStart = loopStarts().front();

    // The frame of the first bar line at or after a frame: where the loop starts again.
    const auto barLineFrom = [&] (int frame) {
        const auto bars = (frame - firstStart + barFrames - 1) / barFrames;
        return firstStart + bars * barFrames;
    };

    // The block that hands the sample player the loop's start at the next bar
    // line (the block before the one the start sounds in), at least a few
    // blocks ahead.
    const auto nextBlockHandingOverABar = [&] {
        const auto barLine = barLineFrom (played() + 4 * deviceBlock);
        return (barLine / deviceBlock - 1) * deviceBlock;
    };

    const auto runUntilBlockAt = [&] (int frame, int blockSize) {
        ASSERT_LE (played(), frame);
        runSingleBlocks ((frame - played()) / blockSize, blockSize);
        ASSERT_EQ (played(), frame);
    };

    const int quiet = (oneShotFrames + 3 * deviceBlock) / deviceBlock + 1; // blocks a press needs to sound out

    for (const auto fromGrid : { true, false })
    {
        press (fromGrid ? "grid, between bar lines" : "editor, between bar lines", fromGrid);
        runSingleBlocks (quiet);
    }

    // Pressed in the block that hands over the loop's start at the bar line.
    for (const auto fromGrid : { true, false })
    {
        runUntilBlockAt (nextBlockHandingOverABar(), deviceBlock);
        press (fromGrid ? "grid, in the block of a bar start" : "editor, in the block of a bar start", fromGrid);
        runSingleBlocks (quiet);
    }

    // Overruns: the device runs late and plays blocks back to back, without
    // the message thread in between; one burst crosses a bar line.
    {
        runUntilBlockAt (nextBlockHandingOverABar() - 2 * deviceBlock, deviceBlock);
        press ("grid, before a burst over a bar line", true);
        device->run (std::vector<int> (2 * quiet, deviceBlock));
    }

    for (const auto fromGrid : { true, false })
    {
        // Pressed while the burst runs.
        presses.push_back ({ fromGrid ? "grid, during a burst" : "editor, during a burst", played() });
        device->start (std::vector<int> (2 * quiet, deviceBlock));

        if (fromGrid)
            clickPad (1);
        else
            playFromEditor();

        device->wait();
        runSingleBlocks (quiet);
    }

    // The message thread holds the slot lock (a box painting its progress,
    // an editor asking for its slot) while the device plays blocks.
    for (const auto fromGrid : { true, false })
    {
        {
            const juce::ScopedLock busy (context.slotLock);
            press (fromGrid ? "grid, slot lock busy" : "editor, slot lock busy", fromGrid);
            runSingleBlocks (4);
        }

        runSingleBlocks (quiet);
    }

    // The device changes its block size: 128 frames from now on, presses
    // between bar lines and in a burst over one.
    for (const auto fromGrid : { true, false })
    {
        press (fromGrid ? "grid, 128-frame blocks" : "editor, 128-frame blocks", fromGrid);
        runSingleBlocks (4 * quiet, 128);
    }

    {
        const auto barLine = barLineFrom (played() + 8 * 128);
        runUntilBlockAt (played() + (barLine - played()) / 128 * 128 - 4 * 128, 128);
        press ("grid, 128-frame blocks, burst over a bar line", true);
        device->run (std::vector<int> (8 * quiet, 128));
    }

    runSingleBlocks (quiet);

    // Every press: the whole one-shot, once, before the next press.
    ASSERT_FALSE (presses.empty());

    for (size_t i = 0; i < presses.size(); ++i)
    {
        const auto from = presses[i].frame;
        const auto to = i + 1 < presses.size() ? presses[i + 1].frame : played();
        EXPECT_NEAR (rightEnergy (from, to), fullPressEnergy(), 0.02 * fullPressEnergy()) << presses[i].what << " at frame " << from;
    }

    // The loop went on restarting on every bar line meanwhile, whatever the
    // size of the device's blocks.
    const auto starts = loopStarts();
    const auto barLines = (size_t) ((played() - 1 - firstStart) / barFrames + 1);
    ASSERT_GE (barLines, 5u);
    EXPECT_EQ (starts.size(), barLines);

    for (size_t n = 0; n < starts.size(); ++n)
        EXPECT_EQ (starts[n], firstStart + (int) n * barFrames) << "loop start " << n;
}

TEST_F (OneShotOverLoop, APressRightAfterTheLoaderGaveTheSlotOtherAudioSoundsItWhileTheSlotLockIsBusy)
{
    // An edit applied to the one-shot: the loader stops the slot, then swaps
    // in the new audio under the slot lock, between two blocks. The press
    // comes while the message thread holds the lock, so the block that takes
    // it cannot see the new slot yet.
    constexpr double newLevel = 0.25;
    constexpr int newFrames = 6000;
    testSupport::ScopedTempFolder folder ("edited-one-shot");
    juce::AudioBuffer<float> edited (1, newFrames);

    for (int i = 0; i < newFrames; ++i)
        edited.setSample (0, i, (float) newLevel);

    struct Case
    {
        const char* what;
        bool fromGrid;
    };

    for (const auto& c : { Case { "grid", true }, Case { "editor", false } })
    {
        SCOPED_TRACE (c.what);
        const auto file = folder.folder.getChildFile (juce::String (c.what) + ".wav");
        ASSERT_TRUE (testSupport::writeWav16 (file, edited, rate));

        runSingleBlocks (2);
        const auto from = played();

        {
            const juce::ScopedLock busy (context.slotLock);
            ASSERT_GE (processor.samplePlayer.loadBoxSample (file, 2), 0);

            if (c.fromGrid)
                clickPad (1);
            else
                playFromEditor();

            runSingleBlocks (2);
        }

        runSingleBlocks (2 * newFrames / deviceBlock + 4);

        // The loader plays the file on both sides at gain 1: the right hears it alone.
        EXPECT_NEAR (rightEnergy (from, played()), fullPressEnergy (newLevel, newFrames), 0.02 * fullPressEnergy (newLevel, newFrames));
    }
}
} // namespace oneShotOverLoop
