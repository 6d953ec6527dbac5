/*
 * Checks the arranger's transport strip: its layout, read-out, button actions, host following and
 * look. Most tests share a rig that owns a processor, a player with its three actions installed,
 * and a log that puts player events and settings writes into one sequence. A click runs an action,
 * which writes settings and emits events; the next processed block publishes the new clock, and
 * the next timer tick brings it to the read-out and the buttons. The tests run the blocks and
 * ticks by hand, so an expectation placed before either of them still meets the old state.
 */
#include "ui/timeline/TimelinePlayer.h"

#include "OwnTransportRig.h"

#include "engine/players/LoopPlayerProcessor.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/PlayerEvent.h"
#include "model/PlayerEventBus.h"
#include "model/PositionEventBus.h"
#include "processor/TsAudioProcessor.h"
#include "support/ComponentDriver.h"
#include "zetgui/themes/Themes.h"

#include <gtest/gtest.h>

namespace timelinePlayerTest
{
namespace
{
namespace ids = projectIdentifiers;

/** The player events, "player type value boxId extra page", and the writes of
    the transport's settings keys, in one log in the order they happen. Built
    before the processor, so it hears an event before the players answer it.
*/
struct TransportLog : private juce::ValueTree::Listener
{
    TransportLog()
    {
        // The handler holds this, so the log has to stay at its address until the destructor drops
        // the subscription.
        playerId = PlayerEventBus::subscribe ([this] (PlayerEvent& e) {
            lines.add ("player " + juce::String (e.type) + " " + juce::String (e.value) + " " + juce::String (e.boxId) + " "
                       + juce::String (e.extra) + " " + juce::String (e.page));
        });
    }

    ~TransportLog() override
    {
        PlayerEventBus::unsubscribe (playerId);

        // Without a call to watch the member is still an invalid tree, and there is no listener to
        // take off.
        if (watched.isValid())
            watched.removeListener (this);
    }

    void watch (juce::ValueTree& settings)
    {
        // JUCE keeps listeners with the ValueTree object they were added to, not with the shared
        // data behind it. The log therefore listens on its own copy, which lives as long as it
        // does.
        watched = settings;
        watched.addListener (this);
    }

    // ValueTree calls this when a property changes or is removed, but not when the same value is
    // written again. A key set to what it already holds leaves no line.
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override
    {
        if (property != ids::timelineActive && property != ids::timelineTempStartActive
            && property != ids::timelineTempStart && property != ids::timelineLoop)
            return;

        // The callback brings only the key, so the new value is read from the tree. The suffix
        // tells a bar stored as a double from one stored as an int or as text; a bool prints as 1
        // or 0.
        const auto value = tree[property];
        lines.add (property.toString() + " " + value.toString() + (value.isDouble() ? " double" : ""));
    }

    /** The first player event and every settings write, in order: the
        players answer an event with events of their own, which are dropped.
    */
    juce::StringArray transportLines() const
    {
        juce::StringArray kept;
        auto playerSeen = false;

        for (const auto& line : lines)
        {
            const auto isPlayer = line.startsWith ("player ");

            // The flag is still false while the first player line is tested, so that line is kept.
            // From the log "player 3 ...", "timelineTempStartActive 1", "player 1 ..." the first
            // two remain.
            if (! isPlayer || ! playerSeen)
                kept.add (line);

            playerSeen = playerSeen || isPlayer;
        }

        return kept;
    }

    juce::StringArray lines;
    int playerId = -1;
    juce::ValueTree watched;
};

// 120 bpm at 48 kHz, 4/4: 4800-frame blocks advance the clock by 0.2 beats.
constexpr int blockSize = 4800;

/** The own transport's rig with the transport at the size the panel gives
    it with the actions the panel installs, opened as the arranger opens it.
    lanesPlayPosition stands for the lanes' play position.
*/
struct Transport : ownTransportRig::Rig<TransportLog, blockSize>
{
    Transport()
    {
        // Watching begins before the player is set up and activated. Tests clear the lines before
        // the click they measure, which drops what the set-up has written.
        log.watch (settings);

        player.setSize (171, 29);
        player.setVisible (true);
        // The actions use lanesPlayPosition at the moment of the click, so a test can set it just
        // before. Pause hands it over to be kept, and Stop replaces it with the bar it returns.
        player.onPlay = [this] { player.startArrangement(); };
        player.onPause = [this] { player.pauseArrangement (lanesPlayPosition); };
        player.onStop = [this] { lanesPlayPosition = player.stopArrangement(); };
        player.activate();
    }

    // The processor and the log belong to the base, which is built before player and destroyed
    // after it, so both are still there when the strip is closed here.
    ~Transport() { player.deactivate(); }

    /** Runs blocks until the published clock reaches beats. */
    void runToBeat (double beats)
    {
        // The limit ends the loop when the clock stands still: 400 blocks are about 80 beats,
        // while beat 10 needs about 50. The clock stops at the first block at or past the target,
        // so it can overshoot by up to a block, 0.2 beats.
        for (int i = 0; i < 400 && processor.loopPlayer.getPublishedTransport().position < beats; ++i)
            runBlock();

        // A failed ASSERT leaves only this helper; the test that called it carries on with the
        // failure recorded.
        ASSERT_GE (processor.loopPlayer.getPublishedTransport().position, beats);
    }

    /** Start clicked, the clock run to beats and a tick taken: Pause shows. */
    void playToBeat (double beats)
    {
        click (player.startBtn);
        runToBeat (beats);
        // The tick is what swaps Start for Pause. Without it a following click on pauseBtn would
        // fail the visibility check in click.
        player.timerCallback();
        ASSERT_TRUE (player.pauseBtn.isVisible());
    }

    /** A press and a release, as a person's pointer gives them, at the button's centre. */
    static void click (zet::Button& button)
    {
        // Only a hidden button is refused here. A disabled one gets the full pointer sequence,
        // which the host test uses to show that it does not react.
        ASSERT_TRUE (button.isVisible());
        const auto centre = button.getLocalBounds().getCentre().toFloat();
        testSupport::MouseDriver mouse (button);
        mouse.enter (centre);
        mouse.click (centre);
        mouse.exit (centre);
    }

    /** "S" for Start, "P" for Pause, "T" for Stop, each when visible, lower
        case when disabled.
    */
    juce::String buttons() const
    {
        // A strip that is running reads "PT" and a stopped one "ST". Start and Pause take turns at
        // the same place, so S and P together would mean that both are showing.
        juce::String text;
        const auto letter = [&text] (const zet::Button& b, const char* upper, const char* lower) {
            if (b.isVisible())
                text << (b.isDisabled() ? lower : upper);
        };
        letter (player.startBtn, "S", "s");
        letter (player.pauseBtn, "P", "p");
        letter (player.stopBtn, "T", "t");
        return text;
    }

    TimelinePlayer player { processor };
    double lanesPlayPosition = 0.0;
};
} // namespace
} // namespace timelinePlayerTest

//==============================================================================
TEST (TimelineTransportLayout, ButtonsAtTheirPlacesWithTheirIconsAndTooltips)
{
    TsAudioProcessor processor;
    TimelinePlayer player (processor);
    player.setSize (171, 29);

    auto& theme = *zet::Themes::getInstance().theme;
    const auto w = juce::roundToInt (player.startBtn.getPreferredWidth());
    const auto& transportStyle = theme.getButtonStyle (17, 0);
    const auto& loopStyle = theme.getButtonStyle (22, 0);
    // The expected sizes are worked out from the theme's styles, with the margin counted on both
    // sides. Only the offsets are fixed: Stop starts at 10 + w + 10, and the loop button at 171 -
    // 25 = 146.
    const auto h = juce::roundToInt (transportStyle.height + 2.0f * transportStyle.marginY);
    const auto s = juce::roundToInt (loopStyle.height + 2.0f * loopStyle.marginY);

    // With a width of 0 the button rectangles below could match although nothing would be visible.
    ASSERT_GT (w, 0);
    EXPECT_EQ (player.startBtn.getBounds(), juce::Rectangle<int> (10, 9, w, h));
    EXPECT_EQ (player.pauseBtn.getBounds(), juce::Rectangle<int> (10, 9, w, h));
    EXPECT_EQ (player.stopBtn.getBounds(), juce::Rectangle<int> (w + 20, 9, w, h));
    EXPECT_EQ (player.loopBtn.getBounds(), juce::Rectangle<int> (171 - 25, 4, s, s));

    struct Row
    {
        zet::Button& button;
        int variant;
        int icon;
        const char* tooltip;
    };

    const Row rows[] = {
        { player.startBtn, 17, 33, "Start" },
        { player.pauseBtn, 17, 38, "Pause" },
        { player.stopBtn, 17, 34, "Stop" },
        { player.loopBtn, 22, 18, "Toggle Looping" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.tooltip);
        EXPECT_EQ (row.button.variant, row.variant);
        EXPECT_EQ (row.button.icon, row.icon);
        EXPECT_TRUE (row.button.showIcon);
        EXPECT_EQ (row.button.getTooltip(), row.tooltip);
    }

    // This player was built but not activated, so it has neither a timer nor a subscription; -1 is
    // the id that stands for none.
    EXPECT_FALSE (player.active);
    EXPECT_FALSE (player.isTimerRunning());
    EXPECT_EQ (player.positionSubscriptionId, -1);
    EXPECT_TRUE (player.isOpaque());
}

//==============================================================================
TEST (TimelineTransportReadout, TextsOfPositions)
{
    struct Case
    {
        double bars;
        int beatsInBar;
        const char* text;
    };

    // Bars and beats count from 1. 2.5 bars of four are two whole bars and two beats, hence 3:3.
    // 0.0625 bars are 0.25 beats, and the 25 hundredths read 24. 0.5 bars of three are 1.5 beats,
    // hence beat 2 and 49.
    const Case cases[] = {
        { 0.0, 4, "1:1:00" }, // before any playback
        { 2.5, 4, "3:3:00" },
        { 0.3, 4, "1:2:19" }, // the hundredths one below the fraction
        { 1.0, 4, "2:1:00" },
        { 0.25, 4, "1:2:00" },
        { 0.0625, 4, "1:1:24" },
        { 0.2499, 4, "1:1:98" }, // 99 never shows
        { 15.999, 4, "16:4:98" },
        { 998.5, 4, "999:3:00" },
        { -0.0025, 4, "1:1:00" }, // a stopped clock stands just before 0
        { -3.0, 4, "1:1:00" }, // negative reads as bar 1
        { 0.5, 3, "1:2:49" }, // 3/4: the beats of a bar of three
        { 15.99999999, 4, "16:4:98" }, // just below a bar line: never beat 5
        { 0.999999999, 3, "1:3:98" },
        { 0.49999999, 4, "1:2:98" }, // just below a beat: still that beat
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.bars) + " bars in " + juce::String (c.beatsInBar) + "/4");
        EXPECT_EQ (TimelinePlayer::formatPosition (c.bars, c.beatsInBar), c.text);
    }
}

TEST (TimelineTransportReadout, ShowsOneOneZeroBeforePlaybackAndFollowsTheClock)
{
    timelinePlayerTest::Transport t;
    EXPECT_EQ (t.player.getPositionText(), "1:1:00");

    // A block and a tick with the transport stopped must leave the read-out as it was before
    // either.
    t.runBlock();
    t.player.timerCallback();
    EXPECT_EQ (t.player.getPositionText(), "1:1:00");

    t.playToBeat (10.0);
    // No block has run since the tick in playToBeat, so the clock is still the one the tick read
    // and the comparison can be exact. The clock counts beats and the player bars, hence the
    // division by 4.
    const auto beats = t.processor.loopPlayer.getPublishedTransport().position;
    EXPECT_EQ (t.player.position, beats / 4.0);
    EXPECT_EQ (t.player.getPositionText(), TimelinePlayer::formatPosition (beats / 4.0, 4));
    // Beat 10 is 2.5 bars, bar 3 beat 3. The hundredths are left open because the clock may have
    // passed beat 10 by part of a block.
    EXPECT_TRUE (t.player.getPositionText().startsWith ("3:3:")) << t.player.getPositionText();
}

TEST (TimelineTransportReadout, ABarPickedWhileStoppedStaysShown)
{
    timelinePlayerTest::Transport t;

    for (int i = 0; i < 3; ++i)
    {
        t.runBlock();
        t.player.timerCallback();
    }

    // The panel's onCuePicked: the bar goes into the read-out.
    t.player.position = 5.0;
    t.player.repaint();

    // The stopped clock does not move, and a tick must not put its position over the picked bar.
    // Several rounds also catch an overwrite that comes later than the first tick. Bar 5 counted
    // from 0 reads 6.
    for (int i = 0; i < 3; ++i)
    {
        t.runBlock();
        t.player.timerCallback();
        EXPECT_EQ (t.player.getPositionText(), "6:1:00") << "tick " << i;
    }
}

TEST (TimelineTransportReadout, NothingMovesWhileClosedOrWithTheArrangementOff)
{
    struct Case
    {
        const char* name;
        bool deactivate;
        bool timelineActive;
    };

    // Each case departs from an open strip with the arrangement on in a single point, so either
    // condition has to hold the tick back by itself.
    const Case cases[] = { { "closed", true, true }, { "arrangement off", false, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        timelinePlayerTest::Transport t;
        t.playToBeat (6.0);
        const auto text = t.player.getPositionText();

        if (c.deactivate)
            t.player.deactivate();

        // Stopping gives the tick something to change: if it were taken up, "PT" would become
        // "ST". The callback is called by hand even for the closed player, whose own timer no
        // longer runs, so the callback itself must do nothing.
        PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);
        t.settings.setProperty (projectIdentifiers::timelineActive, c.timelineActive, nullptr);
        t.runBlock();
        t.runBlock();
        t.player.timerCallback();

        EXPECT_EQ (t.player.getPositionText(), text);
        EXPECT_EQ (t.buttons(), "PT") << "the last tick's buttons stay";
    }
}

//==============================================================================
TEST (TimelineTransportActions, StartWritesTheArrangementFlagOnlyWhenOffThenStarts)
{
    struct Case
    {
        const char* name;
        juce::var timelineActive; // void: missing
        juce::StringArray expected;
    };

    // Where the flag has to be written, it comes before the player event, so the arrangement is
    // already on when the players hear the start.
    const Case cases[] = {
        { "off", false, { "timelineActive 1", "player 1 1 0 0 0" } },
        { "missing", juce::var(), { "timelineActive 1", "player 1 1 0 0 0" } },
        { "on", true, { "player 1 1 0 0 0" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        timelinePlayerTest::Transport t;
        t.runBlock();

        // A void value marks the case without the key. Setting it would leave the key in the tree
        // with a void value, so the key is removed.
        if (c.timelineActive.isVoid())
            t.settings.removeProperty (projectIdentifiers::timelineActive, nullptr);
        else
            t.settings.setProperty (projectIdentifiers::timelineActive, c.timelineActive, nullptr);

        // The set-up above writes a watched key as well; its line must go so that only the click's
        // lines are compared.
        t.log.lines.clear();
        timelinePlayerTest::Transport::click (t.player.startBtn);
        EXPECT_EQ (t.log.transportLines(), c.expected) << t.log.lines.joinIntoString (" | ");

        t.runBlock();
        EXPECT_TRUE (t.processor.loopPlayer.getPublishedTransport().running);
    }
}

TEST (TimelineTransportActions, PauseStopsAndKeepsTheLanesPositionForTheNextStart)
{
    timelinePlayerTest::Transport t;
    t.playToBeat (10.0);
    EXPECT_EQ (t.buttons(), "PT") << "Pause in Start's place while the own transport runs";

    // The clock stands near beat 10, about 2.5 bars. A different value here shows that Pause keeps
    // the lanes' position and not the clock's.
    t.lanesPlayPosition = 2.75;
    t.log.lines.clear();
    timelinePlayerTest::Transport::click (t.player.pauseBtn);

    // The stop comes before both writes. The bar is kept as a double, since an int would lose the
    // 0.75 and resume at the bar line.
    const juce::StringArray expected { "player 3 1 0 0 0", "timelineTempStartActive 1", "timelineTempStart 2.75 double" };
    EXPECT_EQ (t.log.transportLines(), expected) << t.log.lines.joinIntoString (" | ");

    t.runBlock();
    t.player.timerCallback();
    EXPECT_FALSE (t.processor.loopPlayer.getPublishedTransport().running);
    EXPECT_EQ (t.buttons(), "ST") << "Start back once the transport stopped";

    // The next Start resumes at the kept bar: 2.75 bars are beat 11.
    timelinePlayerTest::Transport::click (t.player.startBtn);
    t.runBlock();
    const auto resumed = t.processor.loopPlayer.getPublishedTransport();
    EXPECT_TRUE (resumed.running);
    // The tolerance leaves room for one block, as the clock may already have moved on by 0.2 beats
    // from beat 11.
    EXPECT_NEAR (resumed.position, 11.0, 0.25);
}

TEST (TimelineTransportActions, StopRewindsAndPutsTheLanesOnTheStartMarker)
{
    // The first case holds bar 3 with the marker off, so the bar has to be ignored. 4294967299 is
    // 2^32 + 3: cut down to 32 bits it would be 3, so the expected 0 shows that the text is not
    // wrapped round.
    struct Case
    {
        const char* name;
        bool startMarkerOn;
        juce::var start;
        double lanesAfter;
    };

    // A start beyond an int is bar 0, where the players start.
    const Case cases[] = { { "no start marker", false, 3, 0.0 },
                           { "start marker at bar 3", true, 3, 3.0 },
                           { "start marker beyond an int", true, 1.0e300, 0.0 },
                           { "start marker text beyond an int", true, "4294967299", 0.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        timelinePlayerTest::Transport t;
        t.playToBeat (10.0);
        ASSERT_TRUE (t.player.getPositionText().startsWith ("3:3:"));
        // The marker is set only after playback has reached beat 10, so it has no part in where
        // the clock began.
        t.settings.setProperty (projectIdentifiers::timelineStartActive, c.startMarkerOn, nullptr);
        t.settings.setProperty (projectIdentifiers::timelineStart, c.start, nullptr);
        // ValueTree reports changes only, so the flag must be on for the click's write of 0 to
        // appear in the log.
        t.settings.setProperty (projectIdentifiers::timelineTempStartActive, true, nullptr); // a cue picked earlier

        // 2.5 is neither 0 nor 3, so a position that Stop left alone would fail in all the cases.
        t.lanesPlayPosition = 2.5;
        t.log.lines.clear();
        timelinePlayerTest::Transport::click (t.player.stopBtn);

        const juce::StringArray expected { "player 3 1 0 0 0", "timelineTempStartActive 0" };
        EXPECT_EQ (t.log.transportLines(), expected) << t.log.lines.joinIntoString (" | ");
        EXPECT_EQ (t.lanesPlayPosition, c.lanesAfter);

        t.runBlock();
        t.player.timerCallback();
        // The read-out goes to 1:1:00 even with the marker at bar 3: Stop puts the lanes on the
        // marker, but the stopped clock at the beginning.
        EXPECT_EQ (t.player.getPositionText(), "1:1:00") << "rewound at the next block";
        EXPECT_EQ (t.buttons(), "ST");

        // It stays at the start while stopped.
        t.runBlock();
        t.player.timerCallback();
        EXPECT_EQ (t.player.getPositionText(), "1:1:00");
    }
}

TEST (TimelineTransportActions, TheLoopToggleWritesTimelineLoop)
{
    timelinePlayerTest::Transport t;
    EXPECT_FALSE (t.player.loopBtn.isSelected());

    timelinePlayerTest::Transport::click (t.player.loopBtn);
    EXPECT_TRUE (t.player.loopBtn.isSelected());
    EXPECT_TRUE ((bool) t.settings[projectIdentifiers::timelineLoop]);
    EXPECT_TRUE (t.processor.getContext().timelineLoop.load()) << "the processor's mirror for the loop player";

    timelinePlayerTest::Transport::click (t.player.loopBtn);
    EXPECT_FALSE (t.player.loopBtn.isSelected());
    EXPECT_FALSE ((bool) t.settings[projectIdentifiers::timelineLoop]);

    // The opening takes the toggle from the settings.
    t.settings.setProperty (projectIdentifiers::timelineLoop, true, nullptr);
    // The setting was off until now, so a toggle that merely kept its state over the reopening
    // would fail.
    t.player.deactivate();
    t.player.activate();
    EXPECT_TRUE (t.player.loopBtn.isSelected());

    // This second player is not activated, so its toggle can only come from the constructor.
    TimelinePlayer fresh (t.processor);
    EXPECT_TRUE (fresh.loopBtn.isSelected()) << "and the construction";
}

//==============================================================================
TEST (TimelineTransportHost, ButtonsDisabledWhileAHostPlaysAndTheReadoutFollowsIt)
{
    timelinePlayerTest::Transport t;
    t.processor.isStandalone = false; // a plug-in: the audio callback emits the host's position
    t.playHead.position.setIsPlaying (true);
    t.playHead.position.setBpm (120.0);
    t.playHead.position.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
    t.playHead.position.setPpqPosition (18.0);
    t.processor.setPlayHead (&t.playHead);
    t.runBlock();

    ASSERT_TRUE (t.processor.loopPlayer.getPublishedTransport().followingHost);
    // The block alone delivers the host's position, before a tick is taken. The value is read with
    // load because it is written from the audio callback and used by the timer.
    EXPECT_EQ (t.player.hostPosition.load(), 18.0);

    t.player.timerCallback();
    EXPECT_TRUE (t.player.hostPlaying);
    EXPECT_TRUE (t.player.buttonsDisabled);
    EXPECT_TRUE (t.player.startBtn.isDisabled());
    EXPECT_TRUE (t.player.pauseBtn.isDisabled());
    EXPECT_TRUE (t.player.stopBtn.isDisabled());
    // 18 quarter notes in 4/4 are 4.5 bars: four whole bars and two beats, hence bar 5 beat 3.
    EXPECT_EQ (t.player.getPositionText(), "5:3:00") << "18 quarter notes";

    // A disabled button ignores the pointer.
    const auto lines = t.log.lines.size();
    // Start and Pause share a place and click insists on a visible button, so the hidden one is
    // passed over. A click that got through would add an event or a write to the log.
    for (auto* button : { &t.player.startBtn, &t.player.pauseBtn, &t.player.stopBtn })
        if (button->isVisible())
            timelinePlayerTest::Transport::click (*button);
    EXPECT_EQ (t.log.lines.size(), lines);

    t.playHead.position.setPpqPosition (19.0);
    t.runBlock();
    t.player.timerCallback();
    EXPECT_EQ (t.player.getPositionText(), "5:4:00");

    // The host stops: the buttons come back.
    t.playHead.position.setIsPlaying (false);
    // The buttons are freed in two steps: the block takes in that the host has stopped, and the
    // tick passes it on to them.
    t.runBlock();
    t.player.timerCallback();
    EXPECT_FALSE (t.player.hostPlaying);
    EXPECT_FALSE (t.player.startBtn.isDisabled());
    EXPECT_FALSE (t.player.pauseBtn.isDisabled());
    EXPECT_FALSE (t.player.stopBtn.isDisabled());
}

TEST (TimelineTransportHost, TheListenerLivesFromOpeningToClosing)
{
    TsAudioProcessor processor;
    auto info = PositionEventBus::defaultPosition();
    info.isPlaying = true;

    {
        // The inner scope destroys the player before the last emit, while the processor and the
        // bus live on.
        TimelinePlayer player (processor);
        info.ppqPosition = 3.0;
        PositionEventBus::emit (info);
        EXPECT_EQ (player.hostPosition.load(), 0.0) << "not subscribed before the opening";

        player.activate();
        const auto id = player.positionSubscriptionId;
        EXPECT_NE (id, -1);
        EXPECT_TRUE (player.active);
        EXPECT_TRUE (player.isTimerRunning());
        EXPECT_EQ (player.getTimerInterval(), 100);
        // A second subscription would overwrite the single stored id, and deactivate could then no
        // longer remove the first listener.
        player.activate();
        EXPECT_EQ (player.positionSubscriptionId, id) << "subscribed once";

        PositionEventBus::emit (info);
        EXPECT_EQ (player.hostPosition.load(), 3.0);

        info.isPlaying = false;
        // The position differs from the 3.0 already held, so a listener that took up a stopped
        // host would be noticed.
        info.ppqPosition = 4.0;
        PositionEventBus::emit (info);
        EXPECT_EQ (player.hostPosition.load(), 3.0) << "only a playing host";
        info.isPlaying = true;

        player.deactivate();
        EXPECT_EQ (player.positionSubscriptionId, -1);
        EXPECT_FALSE (player.active);
        EXPECT_FALSE (player.isTimerRunning());
        info.ppqPosition = 5.0;
        PositionEventBus::emit (info);
        EXPECT_EQ (player.hostPosition.load(), 3.0);

        // The player is left open on purpose, so its destructor has to drop the subscription
        // without a call to deactivate.
        player.activate();
    }

    // The destroyed player's listener is gone: emitting reaches nothing freed.
    info.ppqPosition = 9.0;
    PositionEventBus::emit (info);
}

//==============================================================================
TEST (TimelineTransportImages, StoppedAndPlayingInBothThemes)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        SCOPED_TRACE (themeName);
        // The theme is chosen before the reference to it is taken and the strip is built, so the
        // expected colours and the painted ones come from the same theme.
        const testSupport::ScopedTheme scopedTheme (themeName);
        const auto& theme = *zet::Themes::getInstance().theme;
        timelinePlayerTest::Transport t;

        const auto stopped = testSupport::renderComponent (t.player);
        // The strip is opaque, so it has to fill the corner outside its rounding itself.
        EXPECT_EQ (stopped.getPixelAt (0, 0), theme.backgroundColor) << "outside the rounded corner";
        // The sample point lies halfway between Stop and the loop button, 27 px down in a height
        // of 29. The check on the gap makes sure that it does not fall on Stop.
        const auto between = (t.player.stopBtn.getRight() + t.player.loopBtn.getX()) / 2;
        ASSERT_LT (t.player.stopBtn.getRight(), between);
        EXPECT_EQ (stopped.getPixelAt (between, 27), theme.controlBarColor) << "below the read-out";
        ASSERT_TRUE (testSupport::writeScreenshot (testSupport::renderEnlarged (t.player, 3),
                                                   juce::String ("timeline-transport-stopped-") + themeName + ".png"));

        t.playToBeat (10.0);
        const auto playing = testSupport::renderComponent (t.player);
        // Pause has replaced Start and the read-out has moved on, so equal images would mean that
        // the tick was not painted.
        EXPECT_FALSE (testSupport::sameImage (stopped, playing));
        ASSERT_TRUE (testSupport::writeScreenshot (testSupport::renderEnlarged (t.player, 3),
                                                   juce::String ("timeline-transport-playing-") + themeName + ".png"));
    }
}
