/*
 * Exercises the preview player strip on top of a real audio processor, with the test thread
 * running the audio blocks itself. Nothing in the engine advances until a test calls runBlocks, so
 * the tests decide when a started transport or a changed gain is looked at. Tests place a preview
 * slot in the processor's context first and then hand the strip a file, because setFile reports
 * the length of the slot it finds. After that they check the strip's fields, its gains in the
 * slot, its callbacks, or pixels of a rendered image. Tests that look at colours or fonts fix the
 * theme for their scope.
 */
#include "ui/mediaexplorer/MediaExplorerPlayer.h"

#include "engine/samples/SampleLoader.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/PlayerEvent.h"
#include "model/PlayerEventBus.h"
#include "processor/TsAudioProcessor.h"
#include "support/AudioHelpers.h"
#include "support/ComponentDriver.h"
#include "support/SampleSlots.h"
#include "support/ScopedTempFolder.h"
#include "zetgui/themes/Themes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace mediaExplorerPlayerTest
{
namespace
{
namespace ids = projectIdentifiers;

constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int stripWidth = 400;
constexpr int stripHeight = 29;

/** A real processor prepared at 48 kHz whose blocks the test thread runs, and
    the strip at the size the panel gives it.
*/
struct Rig
{
    Rig()
    {
        // No inputs and two outputs, matching the two-channel buffer that runBlocks hands over.
        processor.setPlayConfigDetails (0, 2, rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
        auto& settings = processor.getContext().settings;
        settings.setProperty (ids::panelType, 1, nullptr);
        settings.setProperty (ids::bpm, 120, nullptr);
        settings.setProperty (ids::timeSigNumerator, 4, nullptr);
        player.setSize (stripWidth, stripHeight);
    }

    ~Rig()
    {
        // The event names no processor, so it is sent while this rig can still answer it. Playback
        // started by a test is thereby stopped before the resources go.
        PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);
        processor.releaseResources();
    }

    // The player is built from this rig's own processor, so a copy of a rig would not be a working
    // pair.
    Rig (const Rig&) = delete;
    Rig& operator= (const Rig&) = delete;

    /** Runs blocks; the magnitude of the last one on the first output. */
    float runBlocks (int count)
    {
        float level = 0.0f;

        for (int i = 0; i < count; ++i)
        {
            // The buffer is reused, so it is cleared to keep the last block's output from being
            // handed in again.
            buffer.clear();
            processor.processBlock (buffer, midi);
            // Only the last block counts, which lets a gain change settle during the earlier ones.
            // A count of 0 gives a level of 0.
            level = buffer.getMagnitude (0, 0, blockSize);
        }

        return level;
    }

    /** A preview slot holding frames of silence, as the loader leaves it. */
    void addPreviewSlot (int frames)
    {
        testSupport::addSampleSlot (processor.getContext(), Context::previewSlotId, frames, rate, [] (int) { return 0.0f; });
    }

    /** Left and right gain of the preview slot, read under the slot lock; nullopt without it. */
    std::optional<std::pair<float, float>> previewGains()
    {
        auto& context = processor.getContext();
        const juce::ScopedLock sl (context.slotLock);

        if (! context.hasSlot (Context::previewSlotId))
            return std::nullopt;

        const auto& slot = context.getSlot (Context::previewSlotId);
        // The gains are copied into the pair while the lock is held; the slot reference must not
        // be used after it.
        return std::make_pair (slot.gainLeft, slot.gainRight);
    }

    // The transport reports itself as running only once blocks have been processed, so this runs
    // up to 20 of them, about 0.21 s of audio, and stops as soon as it does. A failed ASSERT here
    // returns from this function only, not from the test that called it.
    void startOwnTransport()
    {
        runBlocks (1);
        PlayerEventBus::emit (PlayerEvent::play, 1, 0, 0, 0);

        for (int i = 0; i < 20 && ! processor.loopPlayer.getPublishedTransport().running; ++i)
            runBlocks (1);

        ASSERT_TRUE (processor.loopPlayer.getPublishedTransport().running);
    }

    // Members are built in this order and destroyed in reverse. The processor must come before the
    // player, which is built from it, and the folder comes first so that it outlives both.
    testSupport::ScopedTempFolder folder { "media-player" };
    TsAudioProcessor processor;
    MediaExplorerPlayer player { processor };
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
};

// Each byte holds the level in the high four bits and the band in the low four: 0x86 is level 8 in
// band 6.
MediaExplorerFileData parsedData (const std::function<juce::uint8 (int column)>& columnByte)
{
    MediaExplorerFileData data;
    data.parsed = true;

    for (int i = 0; i < MediaExplorerFileData::waveformColumns; ++i)
        data.waveform[(size_t) i] = columnByte (i);

    return data;
}

/** Four runs of 32 columns: band 0 at level 15, band 6 at level 8, band 12 at
    level 15, and silence.
*/
MediaExplorerFileData runsData()
{
    return parsedData ([] (int i) -> juce::uint8 {
        switch (i / 32)
        {
            case 0: return 0xf0;
            case 1: return 0x86;
            case 2: return 0xfc;
            default: return 0x00;
        }
    });
}

/** A drum loop's look: a kick on every beat in the low bands, a hat between them in the high bands. */
MediaExplorerFileData loopData()
{
    return parsedData ([] (int i) -> juce::uint8 {
        const auto step = i % 32;

        // The level falls from 15 to 4 over twelve columns while the band climbs from 1 to 3: step
        // 4 gives level 11 in band 2.
        if (step < 12)
            return (juce::uint8) (((15 - step) << 4) | (1 + step / 4));

        // The level falls from 9 to 4 and the band rises from 13 to 15, two columns for each band.
        // The limit of 15 keeps the band inside its four bits should the run be made longer.
        if (step >= 16 && step < 22)
            return (juce::uint8) (((9 - (step - 16)) << 4) | juce::jmin (15, 13 + (step - 16) / 2));

        // The columns in between keep a faint level 2 in band 8, so the picture has no gaps.
        return (juce::uint8) ((2 << 4) | 8);
    });
}

/** The pixel under strip point p in an image rendered at scale. */
juce::Colour pixelAt (const juce::Image& image, float x, float y, int scale)
{
    // Strip points are scaled before rounding down, so half points reach their own pixel: y = 3.5
    // at scale 2 is row 7.
    return image.getPixelAt ((int) std::floor (x * (float) scale), (int) std::floor (y * (float) scale));
}

// Looks the theme up at the moment of the call, so it has to be called after a ScopedTheme has
// taken effect.
zet::Theme& theme() { return *zet::Themes::getInstance().theme; }
} // namespace

//==============================================================================
TEST (MediaExplorerPlayerStrip, ConstructionShowsNothingYet)
{
    Rig rig;
    auto& player = rig.player;

    EXPECT_FALSE (player.isVisible());
    EXPECT_FALSE (player.hasFile);
    EXPECT_EQ (player.slotId, -1);
    // isVisible() is a component's own flag in JUCE, so the play button counts as visible although
    // the strip around it is hidden.
    EXPECT_TRUE (player.playBtn.isVisible());
    EXPECT_FALSE (player.stopBtn.isVisible());

    const struct
    {
        zet::Button* button;
        int icon;
        const char* tooltip;
    } buttons[] = { { &player.playBtn, 33, "Play preview" }, { &player.stopBtn, 34, "Stop preview" } };

    for (const auto& b : buttons)
    {
        SCOPED_TRACE (b.tooltip);
        EXPECT_EQ (b.button->getTooltip(), b.tooltip);
        EXPECT_EQ (b.button->icon, b.icon);
        EXPECT_TRUE (b.button->showIcon);
        EXPECT_EQ (b.button->variant, 17);
    }

    EXPECT_TRUE (player.volumeKnob.isVisible());
    EXPECT_EQ (player.volumeKnob.getTooltip(), "Preview Volume");
    EXPECT_EQ (player.volumeKnob.minValue, 0);
    EXPECT_EQ (player.volumeKnob.maxValue, 200);
    EXPECT_EQ (player.volumeKnob.value, 100);
    EXPECT_EQ (player.volumeKnob.defaultValue, 100);
    EXPECT_EQ (player.volumeKnob.unit, "%");
    EXPECT_FALSE (player.volumeKnob.logarithmic);
}

TEST (MediaExplorerPlayerStrip, BothButtonsRunOnPlayStop)
{
    Rig rig;
    int calls = 0;
    rig.player.onPlayStop = [&calls] { ++calls; };

    // The stop button is hidden at this point, but the driver is given the component itself and
    // can still click it.
    for (auto* button : { &rig.player.playBtn, &rig.player.stopBtn })
    {
        const auto before = calls;
        testSupport::MouseDriver mouse (*button);
        const auto centre = button->getLocalBounds().getCentre().toFloat();
        mouse.enter (centre);
        mouse.click (centre);
        mouse.exit (centre);
        // Counted from the value before the click, so a button that fires twice fails as surely as
        // one that does not fire.
        EXPECT_EQ (calls, before + 1) << button->getTooltip();
    }
}

TEST (MediaExplorerPlayerStrip, LayoutPlacesButtonsAndKnob)
{
    const testSupport::ScopedTheme light ("Light");
    Rig rig;
    auto& player = rig.player;

    // Transport icons: preferred width 11.9 (the icon), height 2 * 0 padding + 11.9.
    EXPECT_EQ (player.playBtn.getBounds(), juce::Rectangle<int> (12, 8, 12, 12));
    EXPECT_EQ (player.stopBtn.getBounds(), player.playBtn.getBounds());

    // The small knob: 20.4 across without padding.
    EXPECT_EQ (player.getKnobSize(), 21);
    // The knob hangs on the right edge: 21 wide with 6 to spare puts its left side at 400 - 27 =
    // 373.
    EXPECT_EQ (player.volumeKnob.getBounds(), juce::Rectangle<int> (stripWidth - 21 - 6, 4, 21, 21));

    const struct
    {
        int width;
        // At 250 the waveform takes the room that is left, 250 - 33.9 - 21 - 16 = 179.1. At 400
        // that room would be 329.1, yet the width is 204, so it is held below the room. At 60 the
        // sum is negative and a width of 1 remains, which keeps divisions by the width valid.
        float waveformWidth;
    } widths[] = { { 400, 204.0f }, { 250, 250.0f - 33.9f - 21.0f - 16.0f }, { 60, 1.0f } };

    for (const auto& w : widths)
    {
        SCOPED_TRACE (w.width);
        player.setSize (w.width, stripHeight);
        EXPECT_NEAR (player.getWaveformX(), 33.9f, 1.0e-4f);
        EXPECT_NEAR (player.getWaveformWidth(), w.waveformWidth, 1.0e-3f);
        EXPECT_EQ (player.volumeKnob.getX(), w.width - 27);
    }
}

TEST (MediaExplorerPlayerStrip, SetFileShowsTheFileInThePreviewSlot)
{
    Rig rig;
    auto& player = rig.player;

    const struct
    {
        const char* fileName;
        const char* displayName;
        int frames; // 0: no preview slot
    } cases[] = { { "kick.wav", "kick", 24000 },
                  { "Loop 120 Am.aiff", "Loop 120 Am", 96000 },
                  { "loop.120.ogg", "loop.120", 100 },
                  { "noextension", "noextension", 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileName);

        {
            auto& context = rig.processor.getContext();
            const juce::ScopedLock sl (context.slotLock);
            // Each case starts without the slot of the one before. Otherwise the case with 0
            // frames would find an old slot and report its length.
            context.removeSlot (Context::previewSlotId);
        }

        if (c.frames > 0)
            rig.addPreviewSlot (c.frames);

        player.clear();
        // Set by hand so that the 0 expected below shows that setFile rewinds.
        player.position = 5;
        player.setFile (rig.folder.folder.getChildFile (c.fileName), loopData());

        EXPECT_TRUE (player.isVisible());
        EXPECT_TRUE (player.hasFile);
        EXPECT_TRUE (player.playing);
        // The preview slot's id is taken, and playing is set, even when the slot does not exist;
        // only the length then tells that there is no audio.
        EXPECT_EQ (player.slotId, Context::previewSlotId);
        // Only the last extension is dropped: "loop.120.ogg" keeps its inner dot, and a name
        // without an extension stays whole.
        EXPECT_EQ (player.displayName, c.displayName);
        EXPECT_EQ (player.position, 0);
        EXPECT_EQ (player.length, (double) c.frames);
        EXPECT_EQ (player.file.getFileName(), c.fileName);
        EXPECT_TRUE (player.fileData == loopData());
        EXPECT_TRUE (player.stopBtn.isVisible());
        EXPECT_FALSE (player.playBtn.isVisible());
    }
}

TEST (MediaExplorerPlayerStrip, ClearAndResetPlaybackForgetWhatTheySay)
{
    Rig rig;
    auto& player = rig.player;
    rig.addPreviewSlot (1000);

    // Both calls end playback and loading and rewind. They differ in the file: resetPlayback keeps
    // it with its name and length, clear forgets it and hides the strip.
    const struct
    {
        const char* name;
        bool clear;
        bool hasFile;
        bool visible;
        const char* displayName;
        double length;
    } cases[] = { { "resetPlayback", false, true, true, "beat", 1000.0 }, { "clear", true, false, false, "", 0.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        player.setFile (rig.folder.folder.getChildFile ("beat.wav"), loopData());
        player.position = 300;
        // The off phase dims the play button to 0.2, so the full opacity checked below has to be
        // restored by the call under test.
        player.setLoadingState (true, false);

        if (c.clear)
            player.clear();
        else
            player.resetPlayback();

        EXPECT_EQ (player.hasFile, c.hasFile);
        EXPECT_EQ (player.isVisible(), c.visible);
        EXPECT_EQ (player.displayName, c.displayName);
        EXPECT_EQ (player.length, c.length);
        EXPECT_EQ (player.position, 0);
        EXPECT_EQ (player.slotId, -1);
        EXPECT_FALSE (player.playing);
        EXPECT_FALSE (player.loading);
        EXPECT_TRUE (player.playBtn.isVisible());
        EXPECT_FALSE (player.stopBtn.isVisible());
        EXPECT_EQ (player.playBtn.getAlpha(), 1.0f);
    }
}

TEST (MediaExplorerPlayerStrip, LoadingPulsesThePlayButton)
{
    Rig rig;
    auto& player = rig.player;
    rig.addPreviewSlot (1000);
    player.setFile (rig.folder.folder.getChildFile ("pulse.wav"), loopData());

    // The steps run in order on one player, which was left playing by setFile. Each of them, the
    // one that ends loading included, has to show the play button in place of the stop button.
    const struct
    {
        bool loading;
        bool blinkOn;
        float alpha;
    } steps[] = { { true, true, 0.85f }, { true, false, 0.2f }, { true, true, 0.85f }, { false, false, 1.0f } };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (juce::String (s.loading ? "loading" : "not loading") + (s.blinkOn ? " on" : " off"));
        player.setLoadingState (s.loading, s.blinkOn);
        EXPECT_EQ (player.loading, s.loading);
        EXPECT_EQ (player.blinkOn, s.blinkOn);
        EXPECT_NEAR (player.playBtn.getAlpha(), s.alpha, 1.0f / 255.0f); // stored as a byte
        EXPECT_TRUE (player.playBtn.isVisible());
        EXPECT_FALSE (player.stopBtn.isVisible());
    }

    // Playing again brings the dimmed button back to full opacity.
    player.setLoadingState (true, false);
    player.setPlaying (false);
    EXPECT_FLOAT_EQ (player.playBtn.getAlpha(), 1.0f);

    // The two phases look different where Play is.
    const testSupport::ScopedTheme light ("Light");
    player.setLoadingState (true, true);
    const auto on = testSupport::renderComponent (player);
    player.setLoadingState (true, false);
    const auto off = testSupport::renderComponent (player);
    const auto centre = player.playBtn.getBounds().getCentre();
    bool differs = false;

    // A single pixel might miss the icon and be background in both images, so a 7 by 7 patch
    // around the centre is searched. It stays inside the 12 by 12 button, and one differing pixel
    // is enough.
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
            differs = differs || on.getPixelAt (centre.x + dx, centre.y + dy) != off.getPixelAt (centre.x + dx, centre.y + dy);

    EXPECT_TRUE (differs);
}

TEST (MediaExplorerPlayerStrip, TheVolumeKnobSetsThePreviewGainsTheMixPlays)
{
    Rig rig;
    auto& player = rig.player;

    // A steady level, so the output's magnitude is level times gain.
    juce::AudioBuffer<float> steady (1, (int) rate);
    for (int i = 0; i < steady.getNumSamples(); ++i)
        steady.setSample (0, i, 0.4f);

    const auto file = rig.folder.folder.getChildFile ("steady.wav");
    ASSERT_TRUE (testSupport::writeWav16 (file, steady, rate));
    ASSERT_TRUE (rig.processor.getSampleLoader().loadFileToSlot (file.getFullPathName(), Context::previewSlotId, {}, false));

    player.setFile (file, loopData());
    ASSERT_TRUE (rig.processor.samplePlayer.play (Context::previewSlotId, 127, 0, 0, 0, true));
    // Measured with the knob at its initial 100. Later levels are compared with this one, so
    // whatever else the mix does to the level drops out of the comparison.
    const auto full = rig.runBlocks (40);
    ASSERT_GT (full, 0.3f);

    // The order moves the knob both up and down, passes through silence and ends at 100, which
    // shows that a gain of 0 can be undone.
    for (const auto value : { 150, 50, 200, 0, 100 })
    {
        SCOPED_TRACE (value);
        player.volumeKnob.setValue (value, true);
        const auto expected = (float) value / 100.0f;

        // Read before any further block runs, so the knob itself must have written the gains.
        auto gains = rig.previewGains();
        ASSERT_TRUE (gains.has_value());
        EXPECT_FLOAT_EQ (gains->first, expected);
        EXPECT_FLOAT_EQ (gains->second, expected);

        // Once the mix ran: the gains stay and the output follows them.
        const auto level = rig.runBlocks (40);
        gains = rig.previewGains();
        ASSERT_TRUE (gains.has_value());
        EXPECT_FLOAT_EQ (gains->first, expected);
        EXPECT_FLOAT_EQ (gains->second, expected);
        EXPECT_NEAR (level, full * expected, 2.0e-3f);
    }
}

TEST (MediaExplorerPlayerStrip, TheKnobLeavesTheSlotAloneWithoutAFile)
{
    Rig rig;
    auto& player = rig.player;
    rig.addPreviewSlot (1000);

    // After resetPlayback the player still has its file but its slotId is -1, so testing hasFile
    // alone would let the knob through in the third case.
    const struct
    {
        const char* name;
        std::function<void (MediaExplorerPlayer&)> prepare;
    } cases[] = { { "never set", [] (MediaExplorerPlayer&) {} },
                  { "cleared", [&rig] (MediaExplorerPlayer& p) { p.setFile (rig.folder.folder.getChildFile ("a.wav"), {}); p.clear(); } },
                  { "reset", [&rig] (MediaExplorerPlayer& p) { p.setFile (rig.folder.folder.getChildFile ("a.wav"), {}); p.resetPlayback(); } } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Puts the knob back to 100, so that the 180 below is a real change in every case and not
        // a repeated value.
        player.volumeKnob.setValue (100, true);
        c.prepare (player);

        {
            auto& context = rig.processor.getContext();
            const juce::ScopedLock sl (context.slotLock);
            // 0.7 matches neither setting of the knob, 1.0 or 1.8, so a write from either would be
            // noticed. It is set after prepare, which may touch the gains itself.
            context.getSlot (Context::previewSlotId).gainLeft = 0.7f;
            context.getSlot (Context::previewSlotId).gainRight = 0.7f;
        }

        player.volumeKnob.setValue (180, true);
        const auto gains = rig.previewGains();
        ASSERT_TRUE (gains.has_value());
        EXPECT_FLOAT_EQ (gains->first, 0.7f);
        EXPECT_FLOAT_EQ (gains->second, 0.7f);
    }
}

TEST (MediaExplorerPlayerStrip, AClickOnTheWaveformSeeks)
{
    Rig rig;
    auto& player = rig.player;
    rig.addPreviewSlot (48000);
    player.setFile (rig.folder.folder.getChildFile ("seek.wav"), loopData());

    std::vector<float> seeks;
    player.onSeek = [&seeks] (float fraction) { seeks.push_back (fraction); };

    const auto x0 = player.getWaveformX();
    const auto w = player.getWaveformWidth();
    // The expected fractions are offsets from x0 divided by this width: w / 4 is 51 of 204, or
    // 0.25.
    ASSERT_EQ (w, 204.0f);

    const struct
    {
        float x, y;
        // The left edge belongs to the waveform and the right edge does not, so the fraction stays
        // below 1: half a point inside the right edge gives 203.5 / 204 = 0.9975. In height 2.5
        // and 24.5 still count, while 2 and 25 do not.
        float expected; // -1: no seek
    } clicks[] = { { x0, 10.0f, 0.0f },
                   { x0 + w / 2.0f, 10.0f, 0.5f },
                   { x0 + w / 4.0f, 2.5f, 0.25f },
                   { x0 + w - 0.5f, 24.5f, (w - 0.5f) / w },
                   { x0 - 0.5f, 10.0f, -1.0f },
                   { x0 + w, 10.0f, -1.0f },
                   { x0 + 10.0f, 2.0f, -1.0f },
                   { x0 + 10.0f, 25.0f, -1.0f },
                   { 5.0f, 14.0f, -1.0f } };

    for (const auto& c : clicks)
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
        seeks.clear();
        testSupport::MouseDriver (player).click ({ c.x, c.y });

        if (c.expected < 0.0f)
        {
            EXPECT_TRUE (seeks.empty());
        }
        else
        {
            // Exactly one call per click; a second one on release would seek twice. The ASSERT
            // also guards the access to the first element.
            ASSERT_EQ (seeks.size(), 1u);
            EXPECT_NEAR (seeks[0], c.expected, 1.0e-5f);
        }
    }
}

TEST (MediaExplorerPlayerStrip, NoSeekWithoutAudioOrWhileTheTransportRuns)
{
    Rig rig;
    auto& player = rig.player;
    std::vector<float> seeks;
    player.onSeek = [&seeks] (float fraction) { seeks.push_back (fraction); };

    const auto clickMiddle = [&player] {
        testSupport::MouseDriver (player).click ({ player.getWaveformX() + 50.0f, 14.0f });
    };

    // Without a file, and with a file whose slot has no audio.
    clickMiddle();
    player.setFile (rig.folder.folder.getChildFile ("none.wav"), loopData());
    // Without a preview slot the length is 0, and a fraction of it would lead nowhere.
    ASSERT_EQ (player.length, 0.0);
    clickMiddle();
    EXPECT_TRUE (seeks.empty());

    // With audio it seeks, until the transport runs.
    rig.addPreviewSlot (48000);
    // The file is set again after the slot was added, which is the order that gives the player a
    // length.
    player.setFile (rig.folder.folder.getChildFile ("some.wav"), loopData());
    clickMiddle();
    EXPECT_EQ (seeks.size(), 1u);

    // The click that worked a moment ago is repeated with nothing changed but the transport, so
    // the count has to stay at 1.
    rig.startOwnTransport();
    clickMiddle();
    EXPECT_EQ (seeks.size(), 1u) << "no seek while the transport runs";
}

TEST (MediaExplorerPlayerStrip, LongNamesEndInAnEllipsis)
{
    const testSupport::ScopedTheme light ("Light");
    Rig rig;
    auto& player = rig.player;
    // Has to match the font the strip measures names with, or the widths compared below mean
    // nothing.
    const auto font = theme().fontRegular.withHeight (11.0f);

    const struct
    {
        int width;
        const char* fileName;
        bool shortened;
    } cases[] = { { 400, "kick.wav", false },
                  { 400, "A rather long loop name at 120 BPM in A minor.wav", true },
                  { 288, "kick.wav", true },
                  { 600, "A rather long loop name at 120 BPM in A minor.wav", false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " " + c.fileName);
        player.setSize (c.width, stripHeight);
        player.setFile (rig.folder.folder.getChildFile (c.fileName), loopData());

        const auto nameX = player.getWaveformX() + player.getWaveformWidth() + 6.0f;
        // The room between the waveform and the knob, less the margins. At width 400 the name
        // starts at 33.9 + 204 + 6 = 243.9, which leaves 400 - 21 - 243.9 - 10 = 125.1.
        const auto room = (float) c.width - (float) player.getKnobSize() - nameX - 10.0f;
        const auto shown = player.getShownName();

        if (c.shortened)
        {
            EXPECT_TRUE (shown.endsWith ("..."));
            // Without its three dots the shown text must be an unchanged start of the full name.
            EXPECT_TRUE (player.displayName.startsWith (shown.dropLastCharacters (3)));
            EXPECT_LE (font.getStringWidthFloat (shown), room);
            // With k letters kept the shown text is k + 3 long, so its length less 2 is k + 1, one
            // letter more than is shown. That this is too wide proves the name was not cut shorter
            // than needed.
            EXPECT_GT (font.getStringWidthFloat (player.displayName.substring (0, shown.length() - 2) + "..."), room)
                << "one character more would not fit";
        }
        else
        {
            EXPECT_EQ (shown, player.displayName);
        }
    }
}

TEST (MediaExplorerPlayerStrip, PaintsTheWaveformBandsAndThePlayheadInBothThemes)
{
    constexpr int scale = 2;

    for (const auto* themeName : { "Light", "Dark" })
    {
        SCOPED_TRACE (themeName);
        const testSupport::ScopedTheme scoped (themeName);
        Rig rig;
        auto& player = rig.player;
        rig.addPreviewSlot (48000);
        player.setFile (rig.folder.folder.getChildFile ("runs.wav"), runsData());
        // 39000 of 48000 frames times 128 is 104. In the silent run no bar can hide the playhead
        // or be mistaken for it.
        player.position = 39000; // column 104, inside the silent run

        const auto image = testSupport::renderEnlarged (player, scale);
        const auto x0 = player.getWaveformX();
        const auto w = player.getWaveformWidth();
        // Gives the x of a column's left edge; a column is 204 / 128 = 1.59 wide. The probes take
        // columns well inside the runs of 32, away from the places where colours meet.
        const auto columnX = [x0, w] (float column) { return x0 + column * w / 128.0f; };
        const auto& t = theme();

        // The band colours are fixed values in both themes, while background and playhead follow
        // the theme. The last probe, at x = 100, is far from the playhead at 33.9 + 165.75 =
        // 199.65, so the marker cannot reach it.
        const struct
        {
            const char* what;
            float x, y;
            juce::Colour expected;
        } probes[] = {
            { "band 0", columnX (16.0f), 14.0f, juce::Colour (0xff641eb4) },
            { "band 0 at the top", columnX (16.0f), 3.5f, juce::Colour (0xff641eb4) },
            { "band 6", columnX (48.0f), 14.0f, juce::Colour (0xffe64141) },
            { "above band 6 (level 8)", columnX (48.0f), 5.0f, t.backgroundColor },
            { "band 12", columnX (80.0f), 14.0f, juce::Colour (0xff28c869) },
            { "silence", columnX (112.0f), 14.0f, t.backgroundColor },
            { "playhead line", columnX (104.0f), 14.0f, t.accentColor },
            { "playhead marker", columnX (104.0f), 28.0f, t.accentColor },
            { "strip below the waveform", 100.0f, 27.5f, t.backgroundColor },
        };

        for (const auto& p : probes)
            EXPECT_TRUE (testSupport::coloursNear (pixelAt (image, p.x, p.y, scale), p.expected, 2))
                << p.what << ": " << pixelAt (image, p.x, p.y, scale).toDisplayString (true) << " not "
                << p.expected.toDisplayString (true);

        // Without a position no playhead.
        player.position = 0;
        const auto still = testSupport::renderEnlarged (player, scale);
        EXPECT_TRUE (testSupport::coloursNear (pixelAt (still, columnX (104.0f), 14.0f, scale), t.backgroundColor, 2));
    }
}

TEST (MediaExplorerPlayerStrip, AnUnparsedFileShowsAFlatBand)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        SCOPED_TRACE (themeName);
        const testSupport::ScopedTheme scoped (themeName);
        Rig rig;
        auto& player = rig.player;
        rig.addPreviewSlot (48000);

        // The bytes are left in place and only the flag is taken away, so the test fails if the
        // strip draws columns that do not count yet.
        auto data = runsData();
        data.parsed = false;
        player.setFile (rig.folder.folder.getChildFile ("fresh.wav"), data);

        const auto image = testSupport::renderEnlarged (player, 2);
        const auto& t = theme();
        // The middle is column 64, where the full-level run begins. Drawn bars would colour the
        // two outer probes, which must show plain background.
        const auto middle = player.getWaveformX() + player.getWaveformWidth() / 2.0f;
        // The text colour at an alpha of 0x26, 38 of 255 or about 15 %, laid over the background.
        const auto band = t.backgroundColor.overlaidWith (t.textColor.withAlpha ((juce::uint8) 0x26));

        EXPECT_TRUE (testSupport::coloursNear (pixelAt (image, middle, 3.0f + 10.5f, 2), band, 2));
        EXPECT_TRUE (testSupport::coloursNear (pixelAt (image, middle, 3.0f + 5.0f, 2), t.backgroundColor, 2));
        EXPECT_TRUE (testSupport::coloursNear (pixelAt (image, middle, 3.0f + 16.0f, 2), t.backgroundColor, 2));
    }
}

TEST (MediaExplorerPlayerStrip, TheWaveformIsRedrawnForANewThemeOrFile)
{
    Rig rig;
    auto& player = rig.player;
    rig.addPreviewSlot (48000);
    player.setFile (rig.folder.folder.getChildFile ("redraw.wav"), runsData());

    // Reads the image the strip holds, which is brought up to date by painting. That is why each
    // use below renders the player first.
    const auto waveformPixel = [&player] {
        const auto& image = player.getWaveformImage();
        return image.getPixelAt (image.getWidth() * 7 / 8, image.getHeight() / 2); // the silent run
    };

    juce::Colour light, dark;
    {
        const testSupport::ScopedTheme scoped ("Light");
        testSupport::renderComponent (player);
        light = waveformPixel();
        EXPECT_EQ (light, theme().backgroundColor);
    }
    {
        const testSupport::ScopedTheme scoped ("Dark");
        testSupport::renderComponent (player);
        dark = waveformPixel();
        EXPECT_EQ (dark, theme().backgroundColor);
    }
    // Confirms that the two themes differ in background at all; if they were equal, an image kept
    // from the first theme would pass both checks above.
    EXPECT_NE (light, dark);

    // A new file's data replaces the image even at the same size.
    const testSupport::ScopedTheme scoped ("Light");
    // 0xf3 is level 15 in band 3 for all columns, so the pixel that was silent before must now
    // show that band's colour.
    player.setFile (rig.folder.folder.getChildFile ("loud.wav"), parsedData ([] (int) { return (juce::uint8) 0xf3; }));
    testSupport::renderComponent (player);
    EXPECT_EQ (waveformPixel(), MediaExplorerPlayer::bandColours[3]);
}

TEST (MediaExplorerPlayerStrip, ScreenshotsInBothThemes)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        SCOPED_TRACE (themeName);
        const testSupport::ScopedTheme scoped (themeName);
        // Goes into the file names, so the second theme does not overwrite the pictures of the
        // first.
        const auto suffix = juce::String (themeName).toLowerCase();
        Rig rig;
        auto& player = rig.player;
        rig.addPreviewSlot (96000);

        player.setFile (rig.folder.folder.getChildFile ("Drum Loop 120 BPM Am.wav"), loopData());
        // 38400 of 96000 frames is 0.4 of the length, which puts the playhead at column 51.
        player.position = 38400;
        // Only the writing of the picture is checked here, not what it shows.
        EXPECT_TRUE (testSupport::writeScreenshot (testSupport::renderEnlarged (player, 2),
                                                   "media-explorer-player-" + suffix + ".png"));

        auto fresh = loopData();
        fresh.parsed = false;
        // This picture brings together the states without a drawn waveform: the flat band, a long
        // name and the play button in its bright loading phase. Setting the file also rewinds, so
        // the playhead is gone.
        player.setFile (rig.folder.folder.getChildFile ("A freshly listed one-shot with a long name.wav"), fresh);
        player.setLoadingState (true, true);
        EXPECT_TRUE (testSupport::writeScreenshot (testSupport::renderEnlarged (player, 2),
                                                   "media-explorer-player-loading-" + suffix + ".png"));
    }
}
} // namespace mediaExplorerPlayerTest
