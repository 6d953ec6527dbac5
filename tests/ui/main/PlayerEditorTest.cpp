/*
 * Tests the player controls against a real processor whose audio blocks are run by hand. Clicks go
 * out as events on the player and modal buses, which the fixture records in one sequence; blocks
 * then advance the transport, and a direct call of the timer callback makes the editor take over
 * the new state. The order is therefore event, block, timer callback, and only then the checks on
 * buttons and ring. The ring is judged by sampling pixels of a rendered image, with the arc's
 * expected length worked out from the position in the bar. Further tests cover layout, a listener
 * called from another thread, and screenshots.
 */
#include "ui/main/PlayerEditor.h"

#include "model/Identifiers.h"
#include "model/PlayerEventBus.h"
#include "model/PositionEventBus.h"
#include "processor/TsAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/ComponentDriver.h"
#include "zetgui/themes/Themes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace playerEditorTest
{
namespace
{
namespace ids = projectIdentifiers;

/** A host play head whose position the test sets. */
struct FakePlayHead : public juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override { return position; }
    // Tests change this between blocks on the thread that also runs the blocks, so it needs no
    // lock.
    PositionInfo position;
};

/** A real processor, prepared to play on the controller panel, with the
    player controls at their panel size; records what reaches the player and
    modal buses as text ("player 1 1 0 0 0", "modal 15") in one sequence.
*/
struct Player
{
    Player()
    {
        processor.setPlayConfigDetails (0, 2, 44100.0, 512);
        processor.prepareToPlay (44100.0, 512);
        processor.settings->setProperty (ids::panelType, 1, nullptr);
        player.setSize (125, 29);

        // Subscribed after the processor and the editor are built, so this recorder hears an event
        // after the listeners they registered while being built. What those emit in answer is
        // recorded ahead of the event that caused it.
        playerId = PlayerEventBus::subscribe ([this] (PlayerEvent& e) {
            sent.add (juce::String ("player ") + juce::String (e.type) + " " + juce::String (e.value) + " "
                      + juce::String (e.boxId) + " " + juce::String (e.extra) + " " + juce::String (e.page));
        });
        modalId = processor.getContext().modalEvents.subscribe ([this] (ModalTypes type, juce::var) {
            sent.add ("modal " + juce::String ((int) type));
        });
    }

    // Both subscriptions capture this, so they end before the members go. The modal bus belongs to
    // the processor's context and must be reached while the processor still exists.
    ~Player()
    {
        PlayerEventBus::unsubscribe (playerId);
        processor.getContext().modalEvents.unsubscribe (modalId);
        processor.setPlayHead (nullptr);
        processor.releaseResources();
    }

    void runBlock()
    {
        // The buffer is reused and holds the previous block's output, so it is emptied to give the
        // processor silent input.
        buffer.clear();
        processor.processBlock (buffer, midi);
    }

    /** Runs blocks until the player's own clock reaches at least beats; false after 2000 blocks. */
    bool runUntilPosition (double beats)
    {
        // The limit keeps a transport that never starts from hanging the test: 2000 blocks of 512
        // samples at 44.1 kHz are about 23 seconds of audio. The position is tested before a block
        // runs, so a clock that is already far enough is not moved further.
        for (int i = 0; i < 2000; ++i)
        {
            if (processor.loopPlayer.getPublishedTransport().running
                && processor.loopPlayer.getPublishedTransport().position >= beats)
                return true;

            runBlock();
        }
        return false;
    }

    /** The host plays at ppq. */
    void hostPlays (double ppq)
    {
        // The position is filled in before the block runs, since it is the block that carries the
        // host's state on to the player and the editor.
        playHead.position.setIsPlaying (true);
        playHead.position.setPpqPosition (ppq);
        processor.setPlayHead (&playHead);
        runBlock();
    }

    void setSetting (const juce::Identifier& key, const juce::var& value)
    {
        processor.settings->setProperty (key, value, nullptr);
    }

    // The order of these members is also their lifetime: the play head outlives the processor that
    // points to it, and the processor outlives the editor built on it.
    FakePlayHead playHead;
    TsAudioProcessor processor;
    PlayerEditor player { processor };
    juce::AudioBuffer<float> buffer { 2, 512 };
    juce::MidiBuffer midi;
    juce::StringArray sent;
    int playerId = -1;
    int modalId = -1;
};

/** The pixel under the ring's centre line at angle (radians clockwise from 12 o'clock). */
juce::Colour ringPixel (const juce::Image& image, double angle)
{
    // Sine goes to x and negated cosine to y because the angle starts at the top and image rows
    // count downwards. The centre is (15.5, 14.5) and the radius 11, so angle 0 reads pixel (15,
    // 3) and a quarter turn reads (26, 14).
    const auto x = 15.5 + 11.0 * std::sin (angle);
    const auto y = 14.5 - 11.0 * std::cos (angle);
    return image.getPixelAt ((int) std::floor (x), (int) std::floor (y));
}

bool isAccent (juce::Colour c)
{
    // A tolerance instead of equality, since the edge of a drawn arc can blend with what lies
    // behind it.
    return testSupport::coloursNear (c, zet::Themes::getInstance().theme->accentColor, 24);
}

/** The ring covers the angles up to fraction of a turn and none well beyond. */
void expectArc (PlayerEditor& player, double fraction)
{
    // The probes keep clear of the arc's blurred ends. For a fraction of 0.25 the end is at 1.571
    // radians: 0.785 and 1.271 must be accent, 2.071 and 6.083 must not. A fraction of 0 skips the
    // first pair of probes.
    const auto image = testSupport::renderComponent (player);
    const auto end = fraction * juce::MathConstants<double>::twoPi;

    if (end > 0.5)
    {
        EXPECT_TRUE (isAccent (ringPixel (image, end * 0.5))) << "middle of the arc";
        EXPECT_TRUE (isAccent (ringPixel (image, end - 0.3))) << "near the arc's end";
    }

    // A nearly full ring leaves no room to probe the gap. Below this limit, end + 0.5 stays under
    // the second probe at 0.2 before 12 o'clock, so neither wraps round onto the start of the arc.
    if (end < juce::MathConstants<double>::twoPi - 0.7)
    {
        EXPECT_FALSE (isAccent (ringPixel (image, end + 0.5))) << "past the arc's end";
        EXPECT_FALSE (isAccent (ringPixel (image, juce::MathConstants<double>::twoPi - 0.2))) << "before 12 o'clock";
    }
}

/** No accent pixel anywhere on the ring's circle. */
bool noRing (PlayerEditor& player)
{
    const auto image = testSupport::renderComponent (player);

    // The circle is about 69 pixels round, so 64 steps lie roughly one pixel apart and even a
    // short piece of arc would be hit.
    for (int step = 0; step < 64; ++step)
        if (isAccent (ringPixel (image, step * juce::MathConstants<double>::twoPi / 64.0)))
            return false;

    return true;
}

void writePng (const juce::Image& image, const juce::String& name)
{
    // A fatal assertion needs a function returning void, and it leaves just this helper; the
    // calling test carries on.
    ASSERT_TRUE (testSupport::writeScreenshot (image, name)) << name;
}

const char* const themeNames[] = { "Light", "Dark" };
} // namespace
} // namespace playerEditorTest

//==============================================================================
TEST (PlayerEditorLayout, ButtonsSitInTheirPlacesInBothThemes)
{
    for (const auto* name : playerEditorTest::themeNames)
    {
        SCOPED_TRACE (name);
        const testSupport::ScopedTheme theme (name);
        playerEditorTest::Player fixture;
        auto& player = fixture.player;
        auto& current = *zet::Themes::getInstance().theme;

        // Taken from the theme's own style, as the two themes may differ: the margin counts above
        // and below, and the sum is cut to whole pixels.
        const auto heightOf = [&current] (int variant) {
            const auto& style = current.getButtonStyle (variant, 0);
            return (int) (2.0f * style.marginY + style.height);
        };
        const juce::Rectangle<int> start (10, 9, (int) player.playBtn.getPreferredWidth(), heightOf (17));
        // An unmeasured label would give width 0, and the bounds comparison below would then pass
        // on an empty button.
        ASSERT_GT (start.getWidth(), 0);

        struct Case
        {
            // A reference to the fixture's live button, so the cases must not outlive the fixture
            // of this round.
            zet::Button& button;
            int variant;
            juce::Rectangle<int> bounds;
            const char* name;
            const char* tooltip;
            int icon;
            bool visible;
        };

        // Start and stop share one rectangle and differ in visibility, with start showing at
        // first. Icon 0 stands for a button without an icon.
        for (const auto& c : std::vector<Case> {
                 { player.playBtn, 17, start, "playButton", "Start player", 33, true },
                 { player.stopBtn, 26, start, "stopButton", "Stop player", 34, false },
                 { player.arrangementBtn, 25, { 29, 3, 80, heightOf (25) }, "", "Activate arrangement view", 0, true },
             })
        {
            SCOPED_TRACE (c.tooltip);
            EXPECT_EQ (c.button.variant, c.variant);
            EXPECT_EQ (c.button.getBounds(), c.bounds);
            EXPECT_EQ (c.button.getName(), c.name);
            EXPECT_EQ (c.button.getTooltip(), c.tooltip);
            EXPECT_EQ (c.button.showIcon, c.icon != 0);
            EXPECT_EQ (c.button.icon, c.icon);
            EXPECT_EQ (c.button.isVisible(), c.visible);
            EXPECT_FALSE (c.button.isDisabled());
        }

        EXPECT_TRUE (player.isOpaque());
        EXPECT_EQ (player.arrangementBtn.text, "Session");
        EXPECT_FALSE (player.arrangementBtn.isSelected());
        EXPECT_TRUE (player.isTimerRunning());
        // In milliseconds. The other tests call the callback themselves instead of waiting for it.
        EXPECT_EQ (player.getTimerInterval(), 100);

        // The control bar: palette 3 in the corners, palette 58 inside the rounded box.
        const auto image = testSupport::renderComponent (player);
        EXPECT_EQ (image.getPixelAt (0, 0), current.backgroundColor);
        EXPECT_EQ (image.getPixelAt (124, 28), current.backgroundColor);
        EXPECT_EQ (image.getPixelAt (118, 14), current.controlBarColor);
        EXPECT_EQ (image.getPixelAt (62, 27), current.controlBarColor);
    }
}

//==============================================================================
TEST (PlayerEditorEvents, StartAndStopSendTheirEventThenCode15)
{
    struct Case
    {
        const char* name;
        // A pointer to member, because each case builds a new fixture and picks its button from
        // that one.
        zet::Button PlayerEditor::*button;
        juce::StringArray sent;
    };

    // The recorded text lists type, value, box, extra and page, so "player 1 1 0 0 0" is type 1
    // with value 1 and zeros for the rest. An empty list means that the click must send nothing.
    for (const auto& c : std::vector<Case> {
             { "start", &PlayerEditor::playBtn, { "player 1 1 0 0 0", "modal 15" } },
             { "stop", &PlayerEditor::stopBtn, { "player 3 1 0 0 0", "modal 15" } },
             { "caption", &PlayerEditor::arrangementBtn, {} },
         })
    {
        SCOPED_TRACE (c.name);
        playerEditorTest::Player fixture;
        auto& button = fixture.player.*c.button;
        const auto visibleBefore = std::make_pair (fixture.player.playBtn.isVisible(), fixture.player.stopBtn.isVisible());

        // The driver addresses the button directly, so the stop button can be clicked although it
        // is still hidden.
        testSupport::MouseDriver mouse (button);
        const auto centre = button.getLocalBounds().getCentre().toFloat();
        mouse.enter (centre);
        mouse.click (centre);

        // The players answer with events of their own during the emission; the
        // button's event reaches the last listener last, and 15 follows it.
        if (c.sent.isEmpty())
        {
            EXPECT_TRUE (fixture.sent.isEmpty()) << fixture.sent.joinIntoString (", ");
        }
        else
        {
            // Fatal, because the check of the last but one entry below would otherwise index
            // before the start of the list.
            ASSERT_GE (fixture.sent.size(), 2) << fixture.sent.joinIntoString (", ");
            // indexOf finds the first match, so equality with the last index also proves that code
            // 15 was sent just once.
            EXPECT_EQ (fixture.sent.indexOf ("modal 15"), fixture.sent.size() - 1) << fixture.sent.joinIntoString (", ");
            EXPECT_EQ (fixture.sent[fixture.sent.size() - 2], c.sent[0]) << fixture.sent.joinIntoString (", ");
        }
        // The buttons leave their visibility to the timer.
        EXPECT_EQ (std::make_pair (fixture.player.playBtn.isVisible(), fixture.player.stopBtn.isVisible()), visibleBefore);
        EXPECT_EQ (fixture.player.arrangementBtn.text, "Session");
        EXPECT_FALSE (fixture.player.arrangementBtn.isSelected());
    }
}

TEST (PlayerEditorEvents, TheCaptionFollowsTimelineActiveWithinOneTick)
{
    namespace ids = projectIdentifiers;

    playerEditorTest::Player fixture;
    auto& player = fixture.player;

    struct Step
    {
        juce::var timelineActive;
        const char* caption;
        bool selected;
    };

    // One editor goes through all the steps, so they test changes as well as states: a repeated
    // true must keep the caption, the integer 1 counts as true, and a void value stands for a
    // missing key, which reads as off.
    for (const auto& step : std::vector<Step> {
             { true, "Arrangement", true },
             { true, "Arrangement", true },
             { false, "Session", false },
             { 1, "Arrangement", true },
             { juce::var(), "Session", false },
         })
    {
        SCOPED_TRACE (step.caption);
        if (step.timelineActive.isVoid())
            fixture.processor.settings->removeProperty (ids::timelineActive, nullptr);
        else
            fixture.setSetting (ids::timelineActive, step.timelineActive);

        player.timerCallback();
        EXPECT_EQ (player.arrangementBtn.text, step.caption);
        EXPECT_EQ (player.arrangementBtn.isSelected(), step.selected);
    }
}

//==============================================================================
TEST (PlayerEditorRing, OwnTransportRunsASixteenthBehindTheClock)
{
    struct Case
    {
        const char* name;
        // The lower bound tells how long to run, the upper one proves that the last block did not
        // overshoot. A block lasts about 0.0116 seconds, so the narrow window of 0.0625 beats
        // cannot be skipped at ordinary tempos.
        double clockAtLeast;
        double clockBelow;
    };

    for (const auto* themeName : playerEditorTest::themeNames)
        for (const auto& c : std::vector<Case> {
                 { "a quarter bar", 1.0625, 1.2 },
                 // Just past a bar line the ring, a sixteenth behind, is still nearly full.
                 { "just past the bar line", 4.0, 4.0625 },
             })
        {
            SCOPED_TRACE (juce::String (themeName) + ", " + c.name);
            const testSupport::ScopedTheme theme (themeName);
            playerEditorTest::Player fixture;
            auto& player = fixture.player;

            // A first callback with nothing playing sets the baseline: start button showing, no
            // ring.
            player.timerCallback();
            EXPECT_TRUE (playerEditorTest::noRing (player));
            EXPECT_TRUE (player.playBtn.isVisible());
            EXPECT_FALSE (player.stopBtn.isVisible());

            testSupport::MouseDriver mouse (player.playBtn);
            mouse.click (player.playBtn.getLocalBounds().getCentre().toFloat());
            ASSERT_TRUE (fixture.runUntilPosition (c.clockAtLeast));
            const auto clock = fixture.processor.loopPlayer.getPublishedTransport().position;
            // Checked before the ring, because a clock past the bound would make the case test
            // another part of the bar than its name says.
            ASSERT_LT (clock, c.clockBelow);

            player.timerCallback();
            EXPECT_FALSE (player.playBtn.isVisible());
            EXPECT_TRUE (player.stopBtn.isVisible());
            EXPECT_FALSE (player.playBtn.isDisabled());
            // The display trails the clock by 0.0625, so a clock of 1.0625 shows 1.0, a quarter of
            // the bar. At 4.03 it shows 3.9675, still about 99 percent of the old bar instead of
            // the start of the new one.
            EXPECT_DOUBLE_EQ (player.getDisplayPosition(), clock - 0.0625);
            playerEditorTest::expectArc (player, std::fmod (clock - 0.0625, 4.0) / 4.0);

            // Stopped: the start button comes back and the ring goes.
            PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);
            // Blocks run between the stop event and the callback, giving the audio side its turn
            // before the editor is looked at.
            fixture.runBlock();
            fixture.runBlock();
            player.timerCallback();
            EXPECT_TRUE (player.playBtn.isVisible());
            EXPECT_FALSE (player.stopBtn.isVisible());
            EXPECT_TRUE (playerEditorTest::noRing (player));
        }
}

TEST (PlayerEditorRing, HostTransportDrivesTheRingAndLocksTheButtons)
{
    namespace ids = projectIdentifiers;

    struct Case
    {
        const char* name;
        double ppq;
        // Void means that the key is removed from the settings, which differs from a stored 0.
        juce::var offsetSteps;
        juce::var timeSigNumerator;
        double fraction;
    };

    // Four steps make one beat, and the shift is subtracted before wrapping. 16 steps at 5.0 leave
    // 1.0 of 4, so 0.25; the text "2" at 3.5 leaves 3.0, so 0.75. In three beats 5.25 wraps to
    // 2.25, again 0.75. With numerator -3 the bar is one beat, so 7.75 also gives 0.75.
    for (const auto* themeName : playerEditorTest::themeNames)
        for (const auto& c : std::vector<Case> {
                 { "a quarter of 4/4, no shift key", 1.0, {}, 4, 0.25 },
                 // Shifted before the host's zero: the fraction clamps to an empty ring.
                 { "shifted back past zero", 2.0, 16, 4, 0.0 },
                 { "shifted back one bar", 5.0, 16, 4, 0.25 },
                 { "shifted back four sixteenths", 2.0, 4, 4, 0.25 },
                 { "shifted back as text", 3.5, "2", 4, 0.75 },
                 { "a non-finite shift counts as none", 1.0, std::numeric_limits<double>::quiet_NaN(), 4, 0.25 },
                 { "three beats to the bar", 5.25, {}, 3, 0.75 },
                 { "numerator 0: one beat", 2.25, {}, 0, 0.25 },
                 { "numerator -3: one beat", 7.75, {}, -3, 0.75 },
             })
        {
            SCOPED_TRACE (juce::String (themeName) + ", " + c.name);
            const testSupport::ScopedTheme theme (themeName);
            playerEditorTest::Player fixture;
            auto& player = fixture.player;

            if (c.offsetSteps.isVoid())
                fixture.processor.settings->removeProperty (ids::offsetSteps, nullptr);
            else
                fixture.setSetting (ids::offsetSteps, c.offsetSteps);
            fixture.setSetting (ids::timeSigNumerator, c.timeSigNumerator);
            // The context mirrors the setting as it is, 0 and -3 included. Raising it to at least
            // one beat happens later, in the editor's bar length, which the division below relies
            // on.
            ASSERT_EQ (fixture.processor.getContext().timeSigNumerator.load(), (int) c.timeSigNumerator);

            fixture.hostPlays (c.ppq);
            ASSERT_TRUE (fixture.processor.loopPlayer.getPublishedTransport().followingHost);
            // The stored host position is the raw one; the shift enters only with the display
            // position.
            EXPECT_EQ (player.getHostPosition(), c.ppq);

            player.timerCallback();
            // fmod keeps the sign of its first argument: 2.0 shifted by 4 beats gives -2.0, which
            // jmax lifts to 0, the empty ring.
            EXPECT_NEAR (juce::jmax (0.0, std::fmod (player.getDisplayPosition(), (double) player.getBeatsPerBar()))
                             / player.getBeatsPerBar(),
                         c.fraction, 1e-9);
            playerEditorTest::expectArc (player, c.fraction);
            // While the host leads, both buttons are locked, the hidden one included, so neither
            // can be used whichever is showing.
            EXPECT_TRUE (player.playBtn.isDisabled());
            EXPECT_TRUE (player.stopBtn.isDisabled());

            // A disabled button sends nothing.
            fixture.sent.clear();
            testSupport::MouseDriver mouse (player.playBtn);
            mouse.click (player.playBtn.getLocalBounds().getCentre().toFloat());
            EXPECT_TRUE (fixture.sent.isEmpty());

            // The host stops: both enabled again, no ring.
            fixture.playHead.position.setIsPlaying (false);
            // The block has to run first: the callback can release the buttons only after the
            // processor has seen the host stop.
            fixture.runBlock();
            player.timerCallback();
            EXPECT_FALSE (player.playBtn.isDisabled());
            EXPECT_FALSE (player.stopBtn.isDisabled());
            EXPECT_TRUE (player.playBtn.isVisible());
            EXPECT_TRUE (playerEditorTest::noRing (player));
        }
}

//==============================================================================
TEST (PlayerEditorThreads, ThePositionListenerAllocatesNothingOnAnotherThread)
{
    namespace ids = projectIdentifiers;

    playerEditorTest::Player fixture;
    // Set before the thread starts, so the listener meets a bar length of 3 that is already in
    // place.
    fixture.setSetting (ids::timeSigNumerator, 3);

    struct Step
    {
        bool playing;
        double ppq;
        double storedPosition;
    };

    // The third step is not playing, so its 9.0 must be ignored and 3.0 stay stored. The last one
    // resumes at the value already held.
    const std::vector<Step> steps { { true, 2.5, 2.5 }, { true, 3.0, 3.0 }, { false, 9.0, 3.0 }, { true, 3.0, 3.0 } };
    std::vector<double> stored;
    std::size_t allocations = 0;

    std::thread audio ([&] {
        auto info = PositionEventBus::defaultPosition();
        // Reserving here, before counting starts, keeps push_back in the loop from allocating and
        // spoiling the count.
        stored.reserve (steps.size());
        const AllocationCounter counter;

        for (const auto& step : steps)
        {
            info.isPlaying = step.playing;
            info.ppqPosition = step.ppq;
            PositionEventBus::emit (info);
            // Read directly after the emit on the same thread, so the listener must have done its
            // work within the call and not put it off.
            stored.push_back (fixture.player.getHostPosition());
        }

        allocations = counter.count();
    });
    // The join orders the thread's writes before the reads below, so the vector and the count need
    // no lock.
    audio.join();

    EXPECT_EQ (allocations, 0u);
    // Fatal, as the loop below indexes both lists with the same counter.
    ASSERT_EQ (stored.size(), steps.size());
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ (stored[i], steps[i].storedPosition) << i;

    // The bar length came from the mirror.
    EXPECT_EQ (fixture.player.getBeatsPerBar(), 3.0f);
}

//==============================================================================
TEST (PlayerEditorScreenshots, StoppedAndRunningAtAQuarterBar)
{
    constexpr int scale = 4;

    for (const auto* themeName : playerEditorTest::themeNames)
    {
        SCOPED_TRACE (themeName);
        const testSupport::ScopedTheme theme (themeName);
        playerEditorTest::Player fixture;
        auto& player = fixture.player;

        // Two pictures of 125 by 29 stacked with a gap of 4, all enlarged four times: 500 by 248
        // pixels.
        juce::Image sheet (juce::Image::ARGB, 125 * scale, (29 * 2 + 4) * scale, true, juce::SoftwareImageType());
        juce::Graphics (sheet).fillAll (zet::Themes::getInstance().theme->windowBackgroundColor);
        const auto drawAt = [&] (int y) {
            juce::Graphics g (sheet);
            // The scale applies first, so the offset must already be in sheet pixels: y = 33 puts
            // the second picture 132 pixels down.
            g.addTransform (juce::AffineTransform::scale ((float) scale).translated (0.0f, (float) (y * scale)));
            // Clips to the editor's own area, so nothing it paints can spill into the gap or the
            // other picture.
            g.reduceClipRegion (player.getLocalBounds());
            player.paintEntireComponent (g, true);
        };

        player.timerCallback();
        drawAt (0);

        testSupport::MouseDriver mouse (player.playBtn);
        mouse.click (player.playBtn.getLocalBounds().getCentre().toFloat());
        ASSERT_TRUE (fixture.runUntilPosition (1.0625));
        player.timerCallback();
        // Without this check a player that failed to switch would be drawn stopped twice, and the
        // picture would still be written.
        ASSERT_TRUE (player.stopBtn.isVisible());
        drawAt (29 + 4);

        playerEditorTest::writePng (sheet, juce::String ("player-") + juce::String (themeName).toLowerCase() + ".png");
    }
}
