/*
 * Tests the strip of solo and mute buttons against a real processor instead of mocks. Simulated
 * clicks go in at pixel positions, and the results are read back from the audibility flags, the
 * stored settings keys, the buttons' selected state, rendered pixels and one ordered log. That log
 * receives player events, start-position writes and the strip's change callback, so a test can
 * check the sequence of a restart as well as its result. The restart tests first run audio blocks
 * on the test thread until the transport stands at a known beat, then clear the log and click.
 */
#include "ui/timeline/SoloMuteButtons.h"

#include "OwnTransportRig.h"

#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/PlayerEventBus.h"
#include "model/PositionEventBus.h"
#include "processor/TsAudioProcessor.h"
#include "support/ComponentDriver.h"
#include "zetgui/themes/Themes.h"

#include <gtest/gtest.h>

#include <vector>

namespace soloMuteButtonsTest
{
namespace
{
namespace ids = projectIdentifiers;

/** Records the player events in order, into a log shared with the settings
    and the strip's onChange. Built before the processor, so its listener
    comes first on the bus: it hears an event before the players answer it.
*/
struct EventLog
{
    // The listener captures this, so the log has to stay at one address while subscribed; as a
    // member of the non-copyable rig it does.
    EventLog()
    {
        // The id is kept because the destructor needs it to remove this listener from the bus,
        // which outlives the log.
        playerId = PlayerEventBus::subscribe ([this] (PlayerEvent& e) {
            // An event becomes one line of five numbers after the word player: type, value, boxId,
            // extra, page. The tests compare whole lines such as "player 3 1 0 0 0", so a change
            // of this format has to be made in their expected strings too.
            lines.add (juce::String ("player ") + juce::String (e.type) + " " + juce::String (e.value) + " "
                       + juce::String (e.boxId) + " " + juce::String (e.extra) + " " + juce::String (e.page));
        });
    }

    ~EventLog() { PlayerEventBus::unsubscribe (playerId); }

    /** Index of the first line equal to line at or after from; -1 when none. */
    int find (const juce::String& line, int from = 0) const
    {
        // Compares whole lines, so a search for "onChange" does not match "onChange following".
        // Passing the index of an earlier line as from restricts the search to what was logged
        // from there on.
        for (int i = from; i < lines.size(); ++i)
            if (lines[i] == line)
                return i;
        // Because a missing line gives -1, a check such as start > changed also fails when the
        // start line was not logged at all.
        return -1;
    }

    int countStartingWith (const juce::String& prefix) const
    {
        // Matches by prefix, so a caller that wants one property has to include the space after
        // its name: "timelineTempStart " leaves out the "timelineTempStartActive" lines.
        int count = 0;
        for (const auto& line : lines)
            if (line.startsWith (prefix))
                ++count;
        return count;
    }

    juce::StringArray lines;
    int playerId = -1;
};

/** A block of 3602 frames at 48 kHz and 120 BPM is 0.1500833 beats: the own
    clock, which runs 0.01 beat behind its block count, stands on beat 18
    exactly after 120 blocks.
*/
constexpr int blockSize = 3602;

/** The own transport's rig with the strip at its size; the player events,
    the writes of "timelineTempStart" and "timelineTempStartActive" and the
    strip's onChange go into one log.
*/
struct Strip : ownTransportRig::Rig<EventLog, blockSize>, private juce::ValueTree::Listener
{
    Strip()
    {
        // Added after the base has written its initial settings. A ValueTree reports a property
        // only when its value or type changes, so writing the same value again leaves no line in
        // the log.
        settings.addListener (this);

        // The buttons are looked up by coordinates later, so the strip needs its full size: one
        // pitch per track in width and one button in height.
        strip.setSize (SoloMuteButtons::numTracks * SoloMuteButtons::trackPitch, SoloMuteButtons::buttonHeight());
        // JUCE's getComponentAt returns nullptr for an invisible component, so clickAt would find
        // no target without this.
        strip.setVisible (true); // as the panel shows it
        // The suffix captures whether the loop player follows a host at the moment of the
        // callback. The host test uses it to tell whether the transport had already been reset by
        // then.
        strip.onChange = [this] {
            log.lines.add (processor.loopPlayer.followingHost ? "onChange following" : "onChange");
        };
    }

    // Runs before the base is destroyed, so settings still refers to the processor's tree here.
    ~Strip() override { settings.removeListener (this); }

    // Only the two start properties are logged. Writes of the solo and mute keys pass through here
    // without a line, so a log of size 0 does not mean that no key was written.
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
    {
        if (property == ids::timelineTempStart)
        {
            // The type is part of the line because the text alone would not show it: 4.5 held as a
            // string prints the same as the double 4.5.
            const auto value = settings[property];
            log.lines.add ("timelineTempStart " + value.toString() + (value.isDouble() ? " double" : " not double"));
        }
        else if (property == ids::timelineTempStartActive)
        {
            log.lines.add (juce::String ("timelineTempStartActive ") + ((bool) settings[property] ? "true" : "false"));
        }
    }

    /** Starts the own transport from bar 0 and runs it to beat 18. */
    void runOwnTransportToBeat18()
    {
        // One block runs before the play event, so the processor has already processed audio when
        // the start arrives. The ASSERT macros below return from this helper only; callers must
        // test HasFatalFailure() before they go on.
        runBlock();
        PlayerEventBus::emit (PlayerEvent::play, 1, 0, 0, 0);

        // Beat 18 takes about 120 blocks; the limit of 200 ends the loop if the clock does not
        // advance. The 1e-9 margin stops it at a position a rounding error below 18 instead of
        // running one more block to about 18.15.
        for (int i = 0; i < 200 && processor.loopPlayer.getPublishedTransport().position < 18.0 - 1.0e-9; ++i)
            runBlock();

        const auto transport = processor.loopPlayer.getPublishedTransport();
        ASSERT_TRUE (transport.running);
        ASSERT_EQ (transport.position, 18.0) << "the clock must stand on beat 18 exactly";
    }

    /** A press and a release, as a person's pointer gives them, on whatever
        child of the strip lies at p (strip coordinates).
    */
    void clickAt (juce::Point<int> p)
    {
        // Returns the deepest visible component at p, which is the strip itself where no button
        // lies. The second check turns a click into a gap into a failure instead of a click
        // without effect.
        auto* target = strip.getComponentAt (p);
        ASSERT_NE (target, nullptr);
        ASSERT_NE (target, &strip) << "no button at " << p.toString();
        // The mouse driver acts on the button, so the point is converted from strip to button
        // coordinates: (74, 6) on the solo button of track 2, whose left edge is at 68, becomes
        // (6, 6).
        const auto local = target->getLocalPoint (&strip, p).toFloat();

        testSupport::MouseDriver mouse (*target);
        mouse.enter (local);
        mouse.click (local);
        mouse.exit (local);
    }

    void clickSolo (int track) { clickAt (soloCentre (track)); }
    void clickMute (int track) { clickAt (muteCentre (track)); }

    // Left edge plus half of the 12 pixel width. For track 2 the solo centre is 2 + 66 + 6 = 74
    // and the mute centre 16 + 66 + 6 = 88.
    static juce::Point<int> soloCentre (int track) { return { 2 + 33 * track + 6, 6 }; }
    static juce::Point<int> muteCentre (int track) { return { 16 + 33 * track + 6, 6 }; }

    /** Context::trackAudible as 12 letters, T audible, F not. */
    juce::String audible()
    {
        // One letter per flag in track order, so position 2 of the text is track 2. The flags are
        // atomics, hence the load().
        juce::String text;
        for (const auto& flag : processor.getContext().trackAudible)
            text << (flag.load() ? "T" : "F");
        return text;
    }

    /** The 24 buttons' selected flags: solo letters S/-, then mute letters M/-. */
    juce::String selection() const
    {
        // Gives 12 letters, a space and 12 letters. With solo on for track 2 and mute on for track
        // 5 it reads "--S--------- -----M------".
        juce::String text;
        for (const auto& button : strip.soloButtons)
            text << (button->isSelected() ? "S" : "-");
        text << " ";
        for (const auto& button : strip.muteButtons)
            text << (button->isSelected() ? "M" : "-");
        return text;
    }

    /** The 24 keys as stored, in the same form as selection(). */
    juce::String storedKeys() const
    {
        // An absent key converts to false and shows as "-", the same as a stored false. A test
        // that has to tell the two apart must look at the property itself.
        juce::String text;
        for (int t = 0; t < SoloMuteButtons::numTracks; ++t)
            text << ((bool) settings[SoloMuteButtons::soloKey (t)] ? "S" : "-");
        text << " ";
        for (int t = 0; t < SoloMuteButtons::numTracks; ++t)
            text << ((bool) settings[SoloMuteButtons::muteKey (t)] ? "M" : "-");
        return text;
    }

    // Declared in the derived struct, so it is built after the processor it refers to and
    // destroyed before it.
    SoloMuteButtons strip { processor };
};

/** A click of the solo (true) or mute (false) button of a track. */
struct Click
{
    bool solo;
    int track;
};

void clickAll (Strip& s, const std::vector<Click>& clicks)
{
    // The order matters, since a later click can undo an earlier one on the same track. A failed
    // ASSERT inside clickAt leaves only clickAt, so the remaining clicks still run.
    for (const auto& c : clicks)
    {
        if (c.solo)
            s.clickSolo (c.track);
        else
            s.clickMute (c.track);
    }
}

/** The fill of a selected button: the pixel at its left edge, half way down (beside the letter). */
juce::Colour fillOf (const juce::Image& image, int buttonX)
{
    return image.getPixelAt (buttonX + 1, 6);
}
} // namespace
} // namespace soloMuteButtonsTest

//==============================================================================
TEST (TimelineSoloMuteLayout, ButtonsSitOverTheirLanesWithTheirTextsAndTooltips)
{
    struct Row
    {
        int track;
        const char* soloKey;
        const char* soloTip;
        const char* muteKey;
        const char* muteTip;
    };

    // Tracks 0 to 7 are the groups 1 to 8 and tracks 8 to 11 the sample tracks 1 to 4, so track 9
    // uses "soloSample2". The key names are written out here because projects store their state
    // under them; deriving them would hide a renaming.
    const Row rows[] = {
        { 0, "soloGroup1", "Solo group 1", "muteGroup1", "Mute group 1" },
        { 1, "soloGroup2", "Solo group 2", "muteGroup2", "Mute group 2" },
        { 2, "soloGroup3", "Solo group 3", "muteGroup3", "Mute group 3" },
        { 3, "soloGroup4", "Solo group 4", "muteGroup4", "Mute group 4" },
        { 4, "soloGroup5", "Solo group 5", "muteGroup5", "Mute group 5" },
        { 5, "soloGroup6", "Solo group 6", "muteGroup6", "Mute group  6" },
        { 6, "soloGroup7", "Solo group 7", "muteGroup7", "Mute group 7" },
        { 7, "soloGroup8", "Solo group 8", "muteGroup8", "Mute group 8" },
        { 8, "soloSample1", "Solo Sample track 1", "muteSample1", "Mute Sample track 1" },
        { 9, "soloSample2", "Solo Sample track 2", "muteSample2", "Mute Sample track 2" },
        { 10, "soloSample3", "Solo Sample track 3", "muteSample3", "Mute Sample track 3" },
        { 11, "soloSample4", "Solo Sample track 4", "muteSample4", "Mute Sample track 4" },
    };

    for (const auto* themeName : { "Light", "Dark" })
    {
        // Declared before the strip, so it is in place while the strip is built and is destroyed
        // after it.
        const testSupport::ScopedTheme theme (themeName);
        soloMuteButtonsTest::Strip s;
        auto& strip = s.strip;
        EXPECT_TRUE (strip.isOpaque());
        EXPECT_EQ (SoloMuteButtons::buttonHeight(), 12) << themeName;
        // An ASSERT, so that a wrong number of buttons ends the test before the loop indexes them.
        ASSERT_EQ (strip.getNumChildComponents(), 24);

        for (const auto& row : rows)
        {
            SCOPED_TRACE (juce::String (themeName) + " track " + juce::String (row.track));
            auto& solo = *strip.soloButtons[(size_t) row.track];
            auto& mute = *strip.muteButtons[(size_t) row.track];

            // The 12 solo buttons are made first, then the 12 mute buttons.
            EXPECT_EQ (strip.getChildComponent (row.track), &solo);
            // The mute button of track t is child 12 + t: track 3 has its solo at index 3 and its
            // mute at 15.
            EXPECT_EQ (strip.getChildComponent (12 + row.track), &mute);

            // Each track takes 33 pixels: solo at 2 to 14, mute at 16 to 28, then a gap up to the
            // next solo at 35. For track 11 the left edges are 365 and 379.
            EXPECT_EQ (solo.getBounds(), juce::Rectangle<int> (2 + 33 * row.track, 0, 12, 12));
            EXPECT_EQ (mute.getBounds(), juce::Rectangle<int> (16 + 33 * row.track, 0, 12, 12));
            EXPECT_EQ (strip.getComponentAt (soloMuteButtonsTest::Strip::soloCentre (row.track)), &solo);
            EXPECT_EQ (strip.getComponentAt (soloMuteButtonsTest::Strip::muteCentre (row.track)), &mute);

            EXPECT_EQ (solo.variant, 23);
            EXPECT_EQ (mute.variant, 24);
            EXPECT_EQ (solo.text, "S");
            EXPECT_EQ (mute.text, "M");
            EXPECT_TRUE (solo.isVisible());
            EXPECT_TRUE (mute.isVisible());
            EXPECT_EQ (solo.getTooltip(), row.soloTip);
            EXPECT_EQ (mute.getTooltip(), row.muteTip);
            EXPECT_EQ (SoloMuteButtons::soloKey (row.track).toString(), row.soloKey);
            EXPECT_EQ (SoloMuteButtons::muteKey (row.track).toString(), row.muteKey);
        }

        // Between two tracks there is only the strip: no button covers the gap.
        EXPECT_EQ (strip.getComponentAt (juce::Point<int> (30, 6)), &strip);
        // x = 0 lies left of the first solo button, which begins at 2; x = 30 above lies between
        // the mute of track 0, ending at 28, and the solo of track 1.
        EXPECT_EQ (strip.getComponentAt (juce::Point<int> (0, 6)), &strip);
    }
}

// The cases fix two rules. With a solo on, only soloed tracks sound; with none on, all but the
// muted ones do. On one track solo and mute exclude each other and the later click wins. Soloing
// tracks 0 and 1 and then muting 1 removes the solo of 1, which leaves track 0 as the only one
// audible.
TEST (TimelineSoloMute, ClicksDecideWhichTracksSound)
{
    using soloMuteButtonsTest::Click;

    struct Case
    {
        const char* name;
        std::vector<Click> clicks;
        const char* audible; ///< Context::trackAudible, T audible
        const char* selection; ///< solo buttons, then mute buttons
    };

    const Case cases[] = {
        { "solo group 3 alone", { { true, 2 } }, "FFTFFFFFFFFF", "--S--------- ------------" },
        { "solo group 3 and sample track 1", { { true, 2 }, { true, 8 } }, "FFTFFFFFTFFF", "--S-----S--- ------------" },
        { "mute group 2, no solo", { { false, 1 } }, "TFTTTTTTTTTT", "------------ -M----------" },
        { "mute sample track 4, no solo", { { false, 11 } }, "TTTTTTTTTTTF", "------------ -----------M" },
        { "muting a soloed track switches its solo off", { { true, 2 }, { false, 2 } }, "TTFTTTTTTTTT", "------------ --M---------" },
        { "soloing a muted track switches its mute off", { { false, 4 }, { true, 4 } }, "FFFFTFFFFFFF", "----S------- ------------" },
        { "a muted solo track stays silent among solos", { { true, 0 }, { true, 1 }, { false, 1 } }, "TFFFFFFFFFFF", "S----------- -M----------" },
        { "a second click switches a solo off", { { true, 2 }, { true, 2 } }, "TTTTTTTTTTTT", "------------ ------------" },
        { "a second click switches a mute off", { { false, 6 }, { false, 6 } }, "TTTTTTTTTTTT", "------------ ------------" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new strip and processor for each case, so no solo or mute carries over from the case
        // before.
        soloMuteButtonsTest::Strip s;
        ASSERT_EQ (s.audible(), "TTTTTTTTTTTT");

        soloMuteButtonsTest::clickAll (s, c.clicks);

        EXPECT_EQ (s.audible(), c.audible);
        EXPECT_EQ (s.selection(), c.selection);
        EXPECT_EQ (s.storedKeys(), c.selection) << "the keys are the state the buttons show";
        // With the transport stopped, a click must produce neither player events nor start writes,
        // so the log length equals the number of clicks.
        EXPECT_EQ (s.log.lines.size(), (int) c.clicks.size()) << "one onChange per click and nothing else, while stopped";
        EXPECT_EQ (s.log.find ("onChange"), 0);
    }
}

// Loading happens in two steps. refreshFromState brings buttons and keys into agreement and, where
// solo and mute are both set, keeps the mute; applySoloMute then computes the audibility flags and
// calls onChange. The test checks the state after each step separately.
TEST (TimelineSoloMute, RefreshFromStateShowsTheKeysAndLetsMuteWin)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, bool>> keys;
        const char* selection; ///< after refreshFromState
        const char* storedAfter; ///< the 24 keys after refreshFromState
        const char* audibleAfter; ///< after applySoloMute (false)
    };

    const Case cases[] = {
        { "solo and mute of group 4", { { "soloGroup4", true }, { "muteGroup4", true } }, "------------ ---M--------", "------------ ---M--------", "TTTFTTTTTTTT" },
        { "solo and mute of sample track 2 beside a solo", { { "soloSample2", true }, { "muteSample2", true }, { "soloGroup1", true } }, "S----------- ---------M--", "S----------- ---------M--", "TFFFFFFFFFFF" },
        { "absent keys read as off", {}, "------------ ------------", "------------ ------------", "TTTTTTTTTTTT" },
        { "a solo alone", { { "soloSample3", true } }, "----------S- ------------", "----------S- ------------", "FFFFFFFFFFTF" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        soloMuteButtonsTest::Strip s;

        // Removes all 24 keys, so that only those listed in the case exist and the "absent keys"
        // case does not meet stored defaults.
        for (int t = 0; t < SoloMuteButtons::numTracks; ++t)
        {
            s.settings.removeProperty (SoloMuteButtons::soloKey (t), nullptr);
            s.settings.removeProperty (SoloMuteButtons::muteKey (t), nullptr);
        }

        for (const auto& [key, value] : c.keys)
            s.settings.setProperty (juce::Identifier (key), value, nullptr);

        s.strip.refreshFromState();
        EXPECT_EQ (s.selection(), c.selection);
        EXPECT_EQ (s.storedKeys(), c.storedAfter);
        EXPECT_EQ (s.audible(), "TTTTTTTTTTTT") << "refreshFromState does not recompute the audibility";
        // No onChange and no player event came from the refresh. The solo key it may have written
        // back does not appear, because the log leaves out those keys.
        EXPECT_EQ (s.log.lines.size(), 0);

        // In the second case the mute has already cleared the solo of track 9, so the only solo
        // left is track 0 and the result is "TFFFFFFFFFFF".
        s.strip.applySoloMute (false);
        EXPECT_EQ (s.audible(), c.audibleAfter);
        EXPECT_EQ (s.log.lines, juce::StringArray ("onChange"));
    }
}

// Looks at the stored values directly, since storedKeys() shows a removed key and a stored false
// alike.
TEST (TimelineSoloMute, AStoredSoloAndMuteOfGroup4LoadsWithTheMuteOn)
{
    soloMuteButtonsTest::Strip s;
    const juce::Identifier soloGroup4 ("soloGroup4"), muteGroup4 ("muteGroup4");
    s.settings.setProperty (soloGroup4, true, nullptr);
    s.settings.setProperty (muteGroup4, true, nullptr);

    s.strip.refreshFromState();

    ASSERT_TRUE (s.settings.hasProperty (soloGroup4));
    EXPECT_TRUE (s.settings[soloGroup4].isBool()) << "written back as false, not removed";
    EXPECT_FALSE ((bool) s.settings[soloGroup4]);
    EXPECT_TRUE ((bool) s.settings[muteGroup4]);
    EXPECT_FALSE (s.strip.soloButtons[3]->isSelected());
    EXPECT_TRUE (s.strip.muteButtons[3]->isSelected());
    // The state name has to follow the selected flag, for the button switched on and for the one
    // switched off.
    EXPECT_EQ (s.strip.muteButtons[3]->getState(), zet::Theme::key (zet::Theme::WidgetState::selected));
    EXPECT_EQ (s.strip.soloButtons[3]->getState(), zet::Theme::key (zet::Theme::WidgetState::normal));
}

//==============================================================================
TEST (TimelineSoloMuteRestart, AClickWhileTheOwnTransportPlaysRestartsItFromTheBarPosition)
{
    using soloMuteButtonsTest::Click;

    struct Case
    {
        Click click;
        const char* audible;
    };

    // Covers solo and mute on both group and sample tracks. A solo leaves one T, a mute leaves one
    // F.
    const Case cases[] = {
        { { true, 2 }, "FFTFFFFFFFFF" },
        { { false, 0 }, "FTTTTTTTTTTT" },
        { { true, 11 }, "FFFFFFFFFFFT" },
        { { false, 9 }, "TTTTTTTTTFTT" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.click.solo ? "solo " : "mute ") + juce::String (c.click.track));
        soloMuteButtonsTest::Strip s;
        s.runOwnTransportToBeat18();
        if (testing::Test::HasFatalFailure())
            return;

        auto& log = s.log;
        log.lines.clear();
        soloMuteButtonsTest::clickAll (s, { c.click });
        // Built after the click, so a failure below prints the complete sequence that the click
        // caused.
        SCOPED_TRACE (log.lines.joinIntoString (" | "));

        EXPECT_TRUE (s.strip.transportPlaying);
        EXPECT_FALSE (s.strip.hostPlaying);
        EXPECT_EQ (s.audible(), c.audible);

        // Stop all, the new audibility announced, the start bar 18 / 4 written
        // as a double, then the start again.
        ASSERT_FALSE (log.lines.isEmpty());
        EXPECT_EQ (log.lines[0], "player 3 1 0 0 0");
        // The stop stands at index 0, so the callback must come later, hence > 0. The play line is
        // searched from the beginning of the log: a start announced before the new position was
        // written would be found first and fail the check.
        const auto changed = log.find ("onChange");
        const auto start = log.find ("timelineTempStart 4.5 double");
        const auto startActive = log.find ("timelineTempStartActive true");
        const auto play = log.find ("player 1 1 0 0 0");
        EXPECT_GT (changed, 0);
        EXPECT_GT (start, changed);
        // The start bar and the flag that activates it are written directly after each other, with
        // no other logged event between them.
        EXPECT_EQ (startActive, start + 1);
        EXPECT_GT (play, startActive);
        EXPECT_EQ (log.countStartingWith ("timelineTempStart "), 1) << "one start written";

        // The own transport goes on from beat 18, not from the arrangement's start.
        s.runBlock();
        const auto transport = s.processor.loopPlayer.getPublishedTransport();
        EXPECT_TRUE (transport.running);
        // One block is about 0.15 beat, so 0.16 accepts a position up to one block past 18 and
        // rejects a restart from beat 0.
        EXPECT_NEAR (transport.position, 18.0, 0.16);
    }
}

TEST (TimelineSoloMuteRestart, AClickWhileStoppedOrOutsideTheArrangementOnlyChangesAudibilityAndColours)
{
    struct Case
    {
        const char* name;
        bool running;
        bool timelineActive;
    };

    const Case cases[] = {
        { "stopped", false, true },
        { "running, arrangement off", true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const testSupport::ScopedTheme theme ("Light");
        soloMuteButtonsTest::Strip s;
        // Replaces the rig's default of an active arrangement; in the second case the transport
        // runs with the arrangement off.
        s.settings.setProperty (projectIdentifiers::timelineActive, c.timelineActive, nullptr);

        if (c.running)
        {
            s.runOwnTransportToBeat18();
            if (testing::Test::HasFatalFailure())
                return;
        }

        // Read after the run, so the comparison covers the clicks alone and not what starting the
        // transport may have written.
        const auto startBefore = s.settings[projectIdentifiers::timelineTempStart];
        const auto startActiveBefore = s.settings[projectIdentifiers::timelineTempStartActive];
        const auto before = testSupport::renderComponent (s.strip);
        s.log.lines.clear();

        s.clickSolo (2);
        s.clickMute (5);

        EXPECT_EQ (s.log.lines, juce::StringArray ("onChange", "onChange"));
        // The solo of track 2 already silences track 5, so muting 5 changes its button but not the
        // flags.
        EXPECT_EQ (s.audible(), "FFTFFFFFFFFF");
        EXPECT_EQ (s.settings[projectIdentifiers::timelineTempStart], startBefore);
        EXPECT_EQ (s.settings[projectIdentifiers::timelineTempStartActive], startActiveBefore);
        // In the running case the strip does see the transport playing, so it is the inactive
        // arrangement that keeps it from restarting.
        EXPECT_EQ (s.strip.transportPlaying, c.running);

        const auto after = testSupport::renderComponent (s.strip);
        const auto& lightTheme = *zet::Themes::getInstance().theme;
        // Before the clicks the pixel inside the button at x = 68 shows the strip's background.
        // Afterwards it has the solo fill, and the mute button of track 5, at x = 16 + 165 = 181,
        // the mute fill.
        EXPECT_TRUE (testSupport::coloursNear (soloMuteButtonsTest::fillOf (before, 2 + 33 * 2), lightTheme.timelineBackgroundColor, 2));
        EXPECT_TRUE (testSupport::coloursNear (soloMuteButtonsTest::fillOf (after, 2 + 33 * 2), juce::Colour (0xff38c071), 8));
        EXPECT_TRUE (testSupport::coloursNear (soloMuteButtonsTest::fillOf (after, 16 + 33 * 5), juce::Colour (0xffe34646), 8));

        if (c.running)
        {
            // Not restarted: the clock goes on past beat 18.
            s.runBlock();
            const auto transport = s.processor.loopPlayer.getPublishedTransport();
            EXPECT_TRUE (transport.running);
            // The next block takes the clock from 18 to about 18.15; a transport that had stopped
            // or gone back to the start would fail here.
            EXPECT_GT (transport.position, 18.1);
        }
    }
}

TEST (TimelineSoloMuteRestart, AClickWhileTheHostPlaysResynchronisesTheLoopPlayer)
{
    soloMuteButtonsTest::Strip s;
    s.processor.isStandalone = false; // a plug-in: the audio callback emits the host's position
    // Has to come before the block below, because the strip learns the host's position only from
    // the events that the block emits.
    s.strip.subscribeEvents();
    s.playHead.position.setIsPlaying (true);
    s.playHead.position.setBpm (120.0);
    s.playHead.position.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
    s.playHead.position.setPpqPosition (18.0);
    // The play head is a member declared after the processor and so is destroyed first; the rig's
    // destructor detaches it before that.
    s.processor.setPlayHead (&s.playHead);
    s.runBlock();

    // A precondition: if the player did not follow the host here, the click would test the own
    // transport instead.
    ASSERT_TRUE (s.processor.loopPlayer.getPublishedTransport().followingHost);
    EXPECT_EQ (s.strip.hostPosition.load(), 18.0);

    s.log.lines.clear();
    s.clickMute (0);
    SCOPED_TRACE (s.log.lines.joinIntoString (" | "));

    EXPECT_TRUE (s.strip.hostPlaying);
    // While it follows a host the player's rebuild also sets its own
    // transport flag, so the strip takes both steps: the start bar comes
    // from the host's position (18 quarter notes / 4).
    EXPECT_TRUE (s.strip.transportPlaying);
    EXPECT_EQ (s.audible(), "FTTTTTTTTTTT");

    // The transport was reset before the lanes heard of the change (the
    // player no longer followed the host then); the start bar written after
    // it, then the player's rebuild announced its start.
    const auto changed = s.log.find ("onChange");
    const auto start = s.log.find ("timelineTempStart 4.5 double");
    // 0 is allowed here, unlike in the own transport's test: no logged event has to come before
    // the callback.
    EXPECT_GE (changed, 0);
    EXPECT_GT (start, changed);
    // Searched from the start line on, so only a start announced after the new position was
    // written counts.
    EXPECT_GT (s.log.find ("player 1 1 0 0 0", start), start);
    EXPECT_EQ (s.log.find ("onChange following"), -1);

    // The host still drives the clock.
    s.playHead.position.setPpqPosition (18.25);
    // Moves the host on by a quarter of a beat and runs a block, which shows that the player's
    // rebuild did not detach it from the host.
    s.runBlock();
    EXPECT_TRUE (s.processor.loopPlayer.getPublishedTransport().followingHost);
}

//==============================================================================
TEST (TimelineSoloMutePosition, TheListenerKeepsThePositionOfAPlayingHostOnly)
{
    struct Case
    {
        bool playing;
        double ppq;
        double stored;
    };

    // The third case is the one that must be ignored: stopped at 7.5 leaves the initial 0. The
    // fourth gives the same position while playing and is stored.
    const Case cases[] = {
        { true, 18.0, 18.0 },
        { true, 0.0, 0.0 },
        { false, 7.5, 0.0 },
        { true, 7.5, 7.5 },
    };

    TsAudioProcessor processor;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.playing ? "playing at " : "stopped at ") + juce::String (c.ppq));
        // A new strip for each case, so a position stored by one case cannot pass for the result
        // of the next. The listener is called directly, without the event bus.
        SoloMuteButtons fresh (processor);
        EXPECT_EQ (fresh.hostPosition.load(), 0.0);
        juce::AudioPlayHead::CurrentPositionInfo info;
        info.isPlaying = c.playing;
        info.ppqPosition = c.ppq;
        fresh.positionChanged (info);
        EXPECT_EQ (fresh.hostPosition.load(), c.stored);
    }
}

TEST (TimelineSoloMutePosition, SubscribesOnceAndLetsGoWhenClosedOrDestroyed)
{
    TsAudioProcessor processor;
    auto info = PositionEventBus::defaultPosition();
    // Positions of a stopped host are ignored, so without this the checks for an unchanged value
    // would pass even with a live subscription.
    info.isPlaying = true;

    {
        SoloMuteButtons strip (processor);
        EXPECT_EQ (strip.positionSubscriptionId, -1) << "the arranger subscribes it when it opens";

        info.ppqPosition = 3.0;
        PositionEventBus::emit (info);
        EXPECT_EQ (strip.hostPosition.load(), 0.0);

        strip.subscribeEvents();
        const auto id = strip.positionSubscriptionId;
        EXPECT_NE (id, -1);
        strip.subscribeEvents();
        // The same id shows that the second call added no further subscription, so the single
        // unsubscribe below is enough to silence the strip.
        EXPECT_EQ (strip.positionSubscriptionId, id);

        PositionEventBus::emit (info);
        EXPECT_EQ (strip.hostPosition.load(), 3.0);

        strip.unsubscribeEvents();
        EXPECT_EQ (strip.positionSubscriptionId, -1);
        info.ppqPosition = 5.0;
        PositionEventBus::emit (info);
        // The 5.0 no longer arrives, and unsubscribing keeps the last stored position instead of
        // resetting it to 0.
        EXPECT_EQ (strip.hostPosition.load(), 3.0);

        strip.subscribeEvents();
        // A new subscription gets a higher id than the former one. It is left open at the end of
        // the scope, so that the destructor has a listener to remove.
        EXPECT_GT (strip.positionSubscriptionId, id);
    }

    // The destroyed strip's listener is gone: emitting reaches nothing freed.
    info.ppqPosition = 9.0;
    // Run after the scope has ended: a listener still registered would be called here on a
    // destroyed strip.
    PositionEventBus::emit (info);
}

//==============================================================================
TEST (TimelineSoloMuteImages, OneSoloAndOneMuteInBothThemes)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        SCOPED_TRACE (themeName);
        const testSupport::ScopedTheme scopedTheme (themeName);
        // Fetched after the theme is switched, so the expected background belongs to the theme
        // being tested.
        const auto& theme = *zet::Themes::getInstance().theme;
        soloMuteButtonsTest::Strip s;

        s.clickSolo (2);
        s.clickMute (9);

        const auto image = testSupport::renderComponent (s.strip);
        // The same two fill colours are expected in both themes; only the background is taken from
        // the theme. The pixels lie in the buttons at x = 68 and x = 16 + 297 = 313.
        EXPECT_TRUE (testSupport::coloursNear (soloMuteButtonsTest::fillOf (image, 2 + 33 * 2), juce::Colour (0xff38c071), 8));
        EXPECT_TRUE (testSupport::coloursNear (soloMuteButtonsTest::fillOf (image, 16 + 33 * 9), juce::Colour (0xffe34646), 8));
        EXPECT_TRUE (testSupport::coloursNear (soloMuteButtonsTest::fillOf (image, 2 + 33 * 0), theme.timelineBackgroundColor, 2))
            << "a switched-off button shows the strip through it";
        EXPECT_EQ (image.getPixelAt (0, 6), theme.timelineBackgroundColor) << "the strip is filled";
        // x = 31 falls in the gap between 28 and 35, and 11 is the last pixel row, so the fill
        // must reach the bottom edge between the tracks as well.
        EXPECT_EQ (image.getPixelAt (31, 11), theme.timelineBackgroundColor);

        // Keeps the two themes from overwriting each other's picture: the Light run writes
        // "timeline-solomute-light.png".
        const auto suffix = juce::String ("-") + juce::String (themeName).toLowerCase() + ".png";
        EXPECT_TRUE (testSupport::writeScreenshot (testSupport::renderEnlarged (s.strip, 3), "timeline-solomute" + suffix));
    }
}
