/*
 * Drives the preview side of the media explorer from click to sound, with the test playing the
 * part of the audio thread. A rig writes three small files into a temporary folder, has the panel
 * scan and parse them, and hands out helpers that click a row, run audio blocks and read the
 * preview slot. A preview passes through a load on a background loader, an optional wait for the
 * next bar, and a slot that the mix then plays. Time therefore moves in two separate ways: the
 * message loop finishes loads, while blocks move the transport and the slot. A test has to advance
 * the right one, then call the timer callback so that the panel notices the change.
 */
#include "MediaExplorerPanelRig.h"

#include "model/Identifiers.h"
#include "model/PlayerEvent.h"
#include "model/PlayerEventBus.h"

#include "support/AudioHelpers.h"
#include "ui/mediaexplorer/FolderScanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace mediaExplorerPreviewTest
{
namespace
{
namespace ids = projectIdentifiers;
using mediaExplorerPanelRig::Panel;
using mediaExplorerPanelRig::startFresh;

constexpr double rate = 48000.0;
// One block is 512 / 48000 s, about 10.7 ms. A 4/4 bar at 120 BPM lasts 2 s, which is 96000 frames
// or 187.5 blocks; the block counts in the tests build on this.
constexpr int blockSize = 512;

/** A panel listing a parsed folder (an unreadable file, a 90-BPM loop, a
    one-shot) on a processor whose blocks the test runs, at 120 BPM in 4/4.
*/
struct PreviewRig
{
    // The files must be on disk before the row is clicked, as the click starts the scan that finds
    // them. The processor is prepared and its tempo set first, so a test can run blocks and start
    // loads as soon as the rig exists.
    PreviewRig()
    {
        const auto folder = temp.folder.getChildFile ("Preview");
        // create() also makes the missing parent folder.
        folder.getChildFile ("broken.wav").create();
        folder.getChildFile ("broken.wav").replaceWithText ("not audio at all");
        EXPECT_TRUE (testSupport::writeLoopAt90 (folder.getChildFile ("groove 90bpm.wav"), 1));

        // 0.25 s at 44.1 kHz is 11025 samples, or 12000 frames once played at 48 kHz: a little
        // over 23 blocks.
        auto kick = testSupport::monoSine (110.0, 0.25, 44100.0);
        // The fade to zero gives the tone a decay like a struck sound and ends it without a click.
        kick.applyGainRamp (0, kick.getNumSamples(), 1.0f, 0.0f);
        EXPECT_TRUE (testSupport::writeWav16 (folder.getChildFile ("kick.wav"), kick, 44100.0));

        startFresh (folder.getFullPathName());
        panel = std::make_unique<Panel>();
        auto& processor = panel->processor;
        processor.setPlayConfigDetails (0, 2, rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
        auto& settings = processor.getContext().settings;
        settings.setProperty (ids::panelType, 1, nullptr);
        settings.setProperty (ids::bpm, 120, nullptr);
        settings.setProperty (ids::timeSigNumerator, 4, nullptr);

        auto& e = explorer();
        EXPECT_TRUE (panel->clickRow (panel->rowOf (folder)));
        EXPECT_TRUE (testSupport::runMessageLoopUntil (
            [&e] {
            // The checks work together: all_of is true for an empty list, so the file count has to
            // be tested as well. Waiting for parsed records matters because the tests read isLoop,
            // bpm and hasError straight away.
            return e.fileList.files.size() == 3 && e.listing.parseRun == 0 && ! e.listing.scanner->scanning.load()
                && std::all_of (e.fileList.fileData.begin(), e.fileList.fileData.end(),
                                [] (const MediaExplorerFileData& d) { return d.parsed; });
        }));
    }

    ~PreviewRig()
    {
        // Playback is stopped while the processor is still prepared; its resources are released
        // after that.
        PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);
        panel->processor.releaseResources();
    }

    PreviewRig (const PreviewRig&) = delete;
    PreviewRig& operator= (const PreviewRig&) = delete;

    MediaExplorer& explorer() { return panel->explorer; }
    Context& context() { return panel->context(); }

    // Runs the blocks on the calling thread, so the mix stands still between calls and a test
    // decides exactly how far the sound has moved.
    void runBlocks (int count)
    {
        for (int i = 0; i < count; ++i)
        {
            buffer.clear();
            panel->processor.processBlock (buffer, midi);
        }
    }

    // Starts the project's transport through the event bus. The play event takes effect in a later
    // block, so blocks run until the player publishes a running state, 20 at the most.
    void startOwnTransport()
    {
        runBlocks (1);
        PlayerEventBus::emit (PlayerEvent::play, 1, 0, 0, 0);

        for (int i = 0; i < 20 && ! panel->processor.loopPlayer.getPublishedTransport().running; ++i)
            runBlocks (1);

        // A fatal assertion leaves just this helper, not the test that called it.
        ASSERT_TRUE (panel->processor.loopPlayer.getPublishedTransport().running);
    }

    /** A person's click on the play zone of a shown row. */
    void clickPlayZone (int row)
    {
        // The row is turned into a position inside the list, less the scroll offset, so the row
        // has to be in view for the click to land on it.
        auto& list = explorer().fileList;
        testSupport::MouseDriver mouse (list);
        const auto y = (float) (row * MediaExplorerFileList::rowHeight - list.scrollOffset) + 15.0f;
        mouse.click ({ (float) (MediaExplorerFileList::playZoneLeft + 8), y });
    }

    bool hasPreviewSlot()
    {
        const juce::ScopedLock lock (context().slotLock);
        return context().hasSlot (Context::previewSlotId);
    }

    // Returns a copy taken under the slot lock, or nothing if the slot is gone. The copy is a
    // snapshot: a test has to call again to see what later blocks or clicks changed.
    std::optional<SampleSlot> previewSlot()
    {
        const juce::ScopedLock lock (context().slotLock);

        if (! context().hasSlot (Context::previewSlotId))
            return std::nullopt;

        return context().getSlot (Context::previewSlotId);
    }

    // Declared before the panel, so it is destroyed after it and the files outlive whatever has
    // them open.
    testSupport::ScopedTempFolder temp { "media-preview" };
    std::unique_ptr<Panel> panel;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;

    // The rows follow the file names in alphabetical order. They index the files, their records
    // and the shown rows alike, so renaming a file in the constructor can shift them.
    static constexpr int brokenRow = 0, loopRow = 1, kickRow = 2;
};

//==============================================================================
TEST (MediaExplorerPreview, TransportStoppedALoopPlaysAtOnceLoopingAndASecondClickStopsIt)
{
    PreviewRig rig;
    auto& e = rig.explorer();
    ASSERT_TRUE (e.fileList.fileData[PreviewRig::loopRow].isLoop);
    ASSERT_EQ (e.fileList.fileData[PreviewRig::loopRow].bpm, 90);

    rig.clickPlayZone (PreviewRig::loopRow);
    EXPECT_TRUE (e.preview.loadingPreview) << "even a direct load runs on the loader";
    EXPECT_EQ (e.fileList.preparingRow, PreviewRig::loopRow);
    EXPECT_TRUE (e.preview.pendingLoadOptions.isVoid()) << "no conversion while the transport stands";
    EXPECT_TRUE (e.player.isVisible());

    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&e] { return ! e.preview.loadingPreview; }));
    EXPECT_FALSE (e.preview.waitingForBar) << "no bar wait without a transport";
    // The row counts as previewed once the load is done, although no block has played it yet.
    EXPECT_EQ (e.preview.previewRow, PreviewRig::loopRow);
    EXPECT_EQ (e.fileList.playingRow, PreviewRig::loopRow);
    EXPECT_EQ (e.fileList.preparingRow, -1);

    // The start waits for the mix's next block: the timer does not end it meanwhile.
    for (int tick = 0; tick < 3; ++tick)
        e.timerCallback();

    EXPECT_EQ (e.preview.previewRow, PreviewRig::loopRow) << "not ended before the mix ran";
    rig.runBlocks (2);
    const auto slot = rig.previewSlot();
    ASSERT_TRUE (slot.has_value());
    EXPECT_TRUE (slot->playing);
    EXPECT_TRUE (slot->repeat) << "a loop plays repeatedly";
    // 60 blocks are 30720 frames, 0.64 s. That is well inside the loop's first pass, as four beats
    // at 90 BPM last about 2.67 s, so the position cannot have wrapped back to 0.
    rig.runBlocks (60);
    e.timerCallback();
    EXPECT_TRUE (e.player.playing);
    EXPECT_GT (e.player.position, 0) << "the playhead follows the slot";

    // Writes a picture in both themes; the check is that the writing worked, not what the picture
    // shows.
    for (const auto* themeName : { "Light", "Dark" })
    {
        testSupport::ScopedTheme theme (themeName);
        EXPECT_TRUE (testSupport::writeScreenshot (testSupport::renderEnlarged (e, 2),
                                                   "media-explorer-" + juce::String (themeName).toLowerCase()
                                                       + "-playing.png"));
    }

    // The volume knob reaches both gains of the preview slot.
    e.player.volumeKnob.setValue (150, true);
    // The knob counts in percent, so 150 becomes a gain of 1.5. No block runs in between: the
    // change has to reach the slot at once.
    const auto louder = rig.previewSlot();
    ASSERT_TRUE (louder.has_value());
    EXPECT_FLOAT_EQ (louder->gainLeft, 1.5f);
    EXPECT_FLOAT_EQ (louder->gainRight, 1.5f);

    // The stop is immediate as well, with neither a block nor a message needed before the slot is
    // gone.
    rig.clickPlayZone (PreviewRig::loopRow);
    EXPECT_EQ (e.preview.previewRow, -1);
    EXPECT_EQ (e.fileList.playingRow, -1);
    EXPECT_FALSE (rig.hasPreviewSlot());
}

TEST (MediaExplorerPreview, TransportRunningALoopIsConvertedAndASecondClickCancels)
{
    PreviewRig rig;
    auto& e = rig.explorer();
    rig.startOwnTransport();

    rig.clickPlayZone (PreviewRig::loopRow);
    ASSERT_TRUE (e.preview.pendingLoadOptions.isObject());
    // The file's tempo over the project's: 90 / 120 = 0.75. The bar of about 2.67 s shrinks by
    // that factor to 2 s.
    EXPECT_DOUBLE_EQ ((double) e.preview.pendingLoadOptions["tempoRatio"], 0.75);
    EXPECT_EQ (e.fileList.preparingRow, PreviewRig::loopRow);
    EXPECT_TRUE (e.preview.loadingPreview);
    // Kept to show that cancelling raises the id, which sets the abandoned request apart from the
    // current one.
    const auto firstRequest = e.preview.previewRequestId;

    rig.clickPlayZone (PreviewRig::loopRow);
    EXPECT_FALSE (e.preview.loadingPreview);
    EXPECT_EQ (e.fileList.preparingRow, -1);
    EXPECT_EQ (e.preview.previewRow, -1);
    EXPECT_GT (e.preview.previewRequestId, firstRequest);
    EXPECT_FALSE (rig.hasPreviewSlot());

    // The old answer arrives and changes nothing; a slot it made goes.
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&e] { return ! e.preview.stretchLoader->isLoading(); }));
    // A loader that has finished may still have its answer waiting in the message queue.
    // Delivering it here makes the checks below look at the state after the late answer.
    ASSERT_TRUE (testSupport::deliverPosted());
    EXPECT_EQ (e.preview.previewRow, -1);
    EXPECT_EQ (e.fileList.playingRow, -1);
    EXPECT_FALSE (rig.hasPreviewSlot());
}

TEST (MediaExplorerPreview, TransportRunningALoopWaitsForTheBarAndAOneShotDoesNot)
{
    PreviewRig rig;
    auto& e = rig.explorer();
    rig.startOwnTransport();

    // A one-shot never waits, even with the transport running.
    rig.clickPlayZone (PreviewRig::kickRow);
    EXPECT_TRUE (e.preview.pendingLoadOptions.isVoid());
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&e] { return ! e.preview.loadingPreview; }));
    EXPECT_FALSE (e.preview.waitingForBar);
    EXPECT_EQ (e.preview.previewRow, PreviewRig::kickRow);

    // A loop is converted, then waits for the bar index to change.
    rig.clickPlayZone (PreviewRig::loopRow);
    EXPECT_EQ (e.preview.previewRow, -1) << "starting another row stops the one playing";
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&e] { return ! e.preview.loadingPreview; }));
    // The transport stands still during the load because no blocks run, so the bar cannot change
    // before this check.
    ASSERT_TRUE (e.preview.waitingForBar);
    EXPECT_EQ (e.fileList.preparingRow, PreviewRig::loopRow);
    // With the real timer stopped, the direct calls below are the only ticks, and they can be
    // counted.
    e.stopTimer();

    // The pulse flips every third tick while it waits.
    const auto startPhase = e.preview.blinkOn;
    e.timerCallback();
    e.timerCallback();
    EXPECT_EQ (e.preview.blinkOn, startPhase);
    e.timerCallback();
    EXPECT_NE (e.preview.blinkOn, startPhase);

    // Blocks run until the bar index moves; the next tick starts the preview.
    const auto bar = e.preview.pendingBar;

    // A bar takes at most 188 blocks. The limit of 2000, over ten bars, keeps the loop from
    // hanging if the bar never changes; the assertion after it then fails.
    for (int i = 0; i < 2000 && e.currentBar() == bar; ++i)
        rig.runBlocks (1);

    ASSERT_NE (e.currentBar(), bar);
    e.timerCallback();
    EXPECT_FALSE (e.preview.waitingForBar);
    EXPECT_EQ (e.preview.previewRow, PreviewRig::loopRow);
    EXPECT_EQ (e.fileList.playingRow, PreviewRig::loopRow);
}

TEST (MediaExplorerPreview, TransportRunningALoopPreviewPlaysAtTheProjectTempo)
{
    PreviewRig rig;
    auto& e = rig.explorer();
    rig.startOwnTransport();

    rig.clickPlayZone (PreviewRig::loopRow);
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&e] { return ! e.preview.loadingPreview; }));
    ASSERT_TRUE (e.preview.waitingForBar);
    e.stopTimer();
    const auto bar = e.preview.pendingBar;

    for (int i = 0; i < 2000 && e.currentBar() == bar; ++i)
        rig.runBlocks (1);

    e.timerCallback();
    ASSERT_EQ (e.preview.previewRow, PreviewRig::loopRow);

    // The 90-BPM bar of four hits, converted: one bar at 120 BPM (2 s), a hit
    // every half second.
    const auto slot = rig.previewSlot();
    ASSERT_TRUE (slot.has_value());
    // The end is expected at 96000 frames, give or take 1 % (960 frames), which leaves room for
    // the conversion not hitting the length exactly.
    EXPECT_NEAR ((double) slot->endPosition, 2.0 * rate, 0.01 * 2.0 * rate);
    EXPECT_TRUE (slot->repeat);

    // Onsets in what it plays over two and a half bars: windows of 256 frames
    // ten times louder than the one before.
    std::vector<float> levels;

    // 5 s make 468 whole blocks, and two windows a block give 936 levels. The span crosses the
    // loop's end twice, so the spacing is checked over the seam too.
    for (int block = 0; block < (int) (5.0 * rate) / blockSize; ++block)
    {
        rig.buffer.clear();
        rig.panel->processor.processBlock (rig.buffer, rig.midi);

        for (int start = 0; start < blockSize; start += 256)
            levels.push_back (rig.buffer.getRMSLevel (0, start, 256));
    }

    std::vector<int> onsets;

    // Starts at 1 because a window is compared with the one before it; a hit in the very first
    // window is not counted. The floor of 0.01 is needed because after pure silence any faint
    // sound would pass the factor of ten.
    for (size_t w = 1; w < levels.size(); ++w)
        if (levels[w] > 0.01f && levels[w] > 10.0f * levels[w - 1])
            onsets.push_back ((int) w * 256);

    // About ten hits fit into 5 s; eight allows for losing one at either end.
    ASSERT_GE (onsets.size(), 8u) << "the preview was not heard hit by hit";

    // Hits lie 24000 frames apart, but onsets fall on multiples of 256. 24000 / 256 is 93.75, so
    // an exact rhythm measures 93 or 94 windows, 23808 or 24064 frames. The tolerance of 512 is
    // two windows.
    for (size_t i = 1; i < onsets.size(); ++i)
        EXPECT_NEAR (onsets[i] - onsets[i - 1], 0.5 * rate, 512.0) << "between hits " << i << " and " << i + 1;
}

TEST (MediaExplorerPreview, RowsWithAnErrorAreNotPreviewed)
{
    PreviewRig rig;
    auto& e = rig.explorer();
    ASSERT_TRUE (e.fileList.fileData[PreviewRig::brokenRow].hasError);

    // The refusal is checked twice: by asking the panel directly, then through a real click on the
    // row.
    EXPECT_FALSE (e.handlePreviewToggle (PreviewRig::brokenRow, e.fileList.files[0], true, false));
    rig.clickPlayZone (PreviewRig::brokenRow);
    EXPECT_FALSE (e.preview.loadingPreview);
    EXPECT_EQ (e.preview.previewRow, -1);
    EXPECT_EQ (e.fileList.preparingRow, -1);
    EXPECT_FALSE (rig.hasPreviewSlot());
}

TEST (MediaExplorerPreview, AOneShotEndsByItselfAndItsSlotGoes)
{
    PreviewRig rig;
    auto& e = rig.explorer();

    rig.clickPlayZone (PreviewRig::kickRow);
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&e] { return e.preview.previewRow == PreviewRig::kickRow; }));
    rig.runBlocks (2);
    e.timerCallback();
    // This tick has to fall while the slot is playing. Having seen it play, the panel can tell a
    // finished sound from one the mix has not started yet.
    ASSERT_TRUE (e.preview.previewSeenPlaying);

    // A quarter of a second at 48 kHz: 30 blocks play it out.
    rig.runBlocks (40);
    // 42 blocks have run by now, 21504 frames against the sound's 12000, so this tick finds it
    // finished.
    e.timerCallback();
    EXPECT_EQ (e.preview.previewRow, -1);
    EXPECT_EQ (e.fileList.playingRow, -1);
    EXPECT_FALSE (rig.hasPreviewSlot());
    // The timer may need further ticks before it stops, hence the wait rather than a direct check.
    EXPECT_TRUE (testSupport::runMessageLoopUntil ([&e] { return ! e.isTimerRunning(); }));

    for (const auto* themeName : { "Light", "Dark" })
    {
        // The strip keeps the last file, with its waveform.
        testSupport::ScopedTheme theme (themeName);
        EXPECT_TRUE (testSupport::writeScreenshot (testSupport::renderEnlarged (e, 2),
                                                   "media-explorer-" + juce::String (themeName).toLowerCase()
                                                       + "-player.png"));
    }
}

TEST (MediaExplorerPreview, ThePlayerStripPlaysStopsAndSeeksTheLastFile)
{
    PreviewRig rig;
    auto& e = rig.explorer();
    auto& player = e.player;

    rig.clickPlayZone (PreviewRig::loopRow);
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&e] { return e.preview.previewRow == PreviewRig::loopRow; }));
    rig.runBlocks (2);

    // The strip's stop button ends the preview and keeps the file.
    Panel::click (player.stopBtn);
    EXPECT_EQ (e.preview.previewRow, -1);
    EXPECT_FALSE (rig.hasPreviewSlot());
    EXPECT_TRUE (player.hasFile);

    // Its play button starts the file again, on its row.
    Panel::click (player.playBtn);
    EXPECT_TRUE (e.preview.loadingPreview);
    EXPECT_EQ (e.fileList.preparingRow, PreviewRig::loopRow);
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&e] { return e.preview.previewRow == PreviewRig::loopRow; }));
    rig.runBlocks (2);
    e.timerCallback();

    // A click in the middle of the waveform moves the playhead there.
    const auto length = rig.panel->processor.samplePlayer.getBoxSampleLength (Context::previewSlotId);
    // A length of 0 would make the halfway check below meaningless.
    ASSERT_GT (length, 0.0);
    testSupport::MouseDriver mouse (player);
    const auto x0 = player.getWaveformX();
    mouse.click ({ x0 + player.getWaveformWidth() / 2.0f, 12.0f });
    rig.runBlocks (1);
    const auto slot = rig.previewSlot();
    ASSERT_TRUE (slot.has_value());
    // The playhead has already moved on by the block run after the click, and the click itself is
    // only as exact as a pixel; three blocks cover both.
    EXPECT_NEAR ((double) slot->position, length / 2.0, 3.0 * blockSize);
    EXPECT_TRUE (slot->repeat);

    // With the list emptied the strip still plays its file, without a row.
    e.fileList.clear();
    e.fileList.setPlayingRow (-1);
    e.stopPreview();
    Panel::click (player.playBtn);
    EXPECT_TRUE (e.preview.loadingPreview);
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&e] { return ! e.preview.loadingPreview; }));
    rig.runBlocks (2);
    EXPECT_TRUE (e.isPreviewPlaying());
    // Here -1 means a preview without a row, the same value as for no preview at all, which is why
    // the line above asks whether it is playing.
    EXPECT_EQ (e.preview.previewRow, -1);
    EXPECT_EQ (player.fileData.bpm, 90) << "the strip keeps the file's record";
}

TEST (MediaExplorerPreview, HoverPreviewStartsOneShotsAndEndsWithTheHover)
{
    PreviewRig rig;
    auto& e = rig.explorer();
    const auto kick = e.fileList.files[PreviewRig::kickRow];

    EXPECT_FALSE (e.fileList.hoverPreviewEnabled);
    Panel::click (e.hoverPreviewBtn);
    EXPECT_TRUE (e.hoverPreviewBtn.isSelected());
    EXPECT_TRUE (e.fileList.hoverPreviewEnabled);

    // The list reports a hover over a one-shot, then its end.
    e.fileList.onHover (PreviewRig::kickRow, kick, true);
    // The list's callback is called directly, so no mouse movement or hover delay is involved.
    EXPECT_EQ (e.preview.hoveredRow, PreviewRig::kickRow);
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&e] { return e.preview.previewRow == PreviewRig::kickRow; }));
    e.fileList.onHover (PreviewRig::kickRow, {}, false);
    EXPECT_EQ (e.preview.hoveredRow, -1);
    EXPECT_EQ (e.preview.previewRow, -1);
    EXPECT_FALSE (rig.hasPreviewSlot());

    // Turning the toggle off ends the hover preview under way.
    e.fileList.hoverPreviewRow = PreviewRig::kickRow;
    // Calling the callback by hand bypasses the list's own tracking, so its hoverPreviewRow was
    // set first; the toggle has to reset it to -1.
    e.fileList.onHover (PreviewRig::kickRow, kick, true);
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&e] { return e.preview.previewRow == PreviewRig::kickRow; }));
    Panel::click (e.hoverPreviewBtn);
    EXPECT_FALSE (e.fileList.hoverPreviewEnabled);
    EXPECT_EQ (e.fileList.hoverPreviewRow, -1);
    EXPECT_EQ (e.preview.previewRow, -1);
    EXPECT_FALSE (rig.hasPreviewSlot());

    // A hover that ends on a row other than the one playing leaves the preview.
    rig.clickPlayZone (PreviewRig::loopRow);
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&e] { return e.preview.previewRow == PreviewRig::loopRow; }));
    // The hovered row is set by hand to 2 while row 1 plays, so the end of the hover concerns a
    // row that is not being heard.
    e.preview.hoveredRow = PreviewRig::kickRow;
    e.fileList.onHover (PreviewRig::kickRow, {}, false);
    EXPECT_EQ (e.preview.previewRow, PreviewRig::loopRow);
}

TEST (MediaExplorerPreview, DestroyingThePanelDuringALoadLeavesNoThreadAndNoSlot)
{
    PreviewRig rig;
    rig.startOwnTransport();
    const auto loop = rig.explorer().fileList.files[PreviewRig::loopRow];
    // Counts the loader threads of this process by name, through Linux's /proc. The kernel cuts
    // thread names to 15 characters, which is the length of the prefix compared here.
    const auto loaderThreads = [] {
        int count = 0;

        for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
            count += task.getChildFile ("comm").loadFileAsString().trim().startsWith ("PreviewStretchL") ? 1 : 0;

        return count;
    };
    // The rig's own panel stays alive and may have a loader thread of its own, so the later count
    // is compared with this one and not with 0.
    const auto before = loaderThreads();

    // A second panel on the same processor, destroyed while its converted load runs.
    auto other = std::make_unique<MediaExplorer> (rig.panel->processor, std::make_unique<testSupport::FakeChooserFactory>());
    other->setSize (320, 640);
    // The second panel scans nothing, so its record is made by hand: a parsed 90-BPM loop, which
    // against the running transport at 120 BPM calls for a conversion.
    MediaExplorerFileData record;
    record.parsed = true;
    record.isLoop = true;
    record.bpm = 90;
    // The files go in first, then one record per file in the same order, then a default filter,
    // after which row 0 can be previewed.
    other->fileList.setFiles ({ loop });
    other->fileList.applyCachedData ({ record });
    MediaExplorerFilterState all;
    other->fileList.applyFilter (all);
    ASSERT_TRUE (other->handlePreviewToggle (0, loop, true, true));
    ASSERT_TRUE (other->preview.loadingPreview);
    EXPECT_TRUE (other->preview.pendingLoadOptions.isObject());

    other.reset();
    // Read right after the destructor, so the loader thread must have ended by the time it
    // returns.
    EXPECT_EQ (loaderThreads(), before);
    EXPECT_FALSE (rig.hasPreviewSlot());
    // An answer posted before the panel went would be delivered now; it must neither touch the
    // panel nor create a slot.
    ASSERT_TRUE (testSupport::deliverPosted());
    EXPECT_FALSE (rig.hasPreviewSlot()) << "no answer reaches the destroyed panel";
}
} // namespace
} // namespace mediaExplorerPreviewTest
