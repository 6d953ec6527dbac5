/*
 * Sends transport commands one way and shows their effect another way. A click runs an installed
 * callback, and the buttons change later, when the timer reads what the loop player has published,
 * so Start and Pause follow the real transport and not the click. The loop toggle is the exception
 * and writes its setting itself. hostPosition carries the host's position from the audio thread to
 * the timer. Nothing is polled before activate, and deactivate ends both the timer and the
 * subscription.
 */
#include "ui/timeline/TimelinePlayer.h"

#include "engine/players/LoopPlayerProcessor.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/PlayerEvent.h"
#include "model/PlayerEventBus.h"
#include "model/ProjectSettingsKeys.h"
#include "model/ThreadChecks.h"
#include "model/VarReader.h"
#include "processor/TsAudioProcessor.h"
#include "resources/EmbeddedFonts.h"
#include "zetgui/themes/Themes.h"

#include <cmath>

namespace timelinePlayer
{
namespace
{
namespace ids = projectIdentifiers;

// Icon numbers of the icon table; stored in no file.
constexpr int playIcon = 33;
constexpr int stopIcon = 34;
constexpr int pauseIcon = 38;
constexpr int loopIcon = 18;

constexpr float cornerSize = 15.0f;
constexpr float readoutFontHeight = 12.0f;
constexpr juce::uint8 readoutAlpha = 0xbf;

/** The preferred height of a button variant: its style's height plus the vertical margins, rounded. */
int preferredHeight (int variant)
{
    const auto& style = zet::Themes::getInstance().theme->getButtonStyle (
        variant, zet::Theme::key (zet::Theme::WidgetState::normal));
    return juce::roundToInt (style.height + 2.0f * style.marginY);
}

// Leaves the button visible, so a button that starts hidden has to be hidden after this call, as
// initPauseBtn does.
void setUpIconButton (juce::Component& owner, zet::Button& button, const juce::String& tooltip, int icon)
{
    button.setTooltip (tooltip);
    button.icon = icon;
    button.showIcon = true;
    button.updateIcon();
    owner.addAndMakeVisible (button);
}
} // namespace
} // namespace timelinePlayer

TimelinePlayer::TimelinePlayer (TsAudioProcessor& owner)
    : processor (owner),
      loopPlayer (&owner.loopPlayer),
      settings (&owner.getContext().settings)
{
    initPlayBtn();
    initPauseBtn();
    initStopBtn();
    initLoopBtn();
    // Promises JUCE that paint covers every pixel; the fillAll there keeps that promise at the
    // rounded corners.
    setOpaque (true);
}

TimelinePlayer::~TimelinePlayer()
{
    // The listener captures this, so it has to be gone before the members it writes to are
    // destroyed.
    unsubscribeEvents();
    stopTimer();
}

void TimelinePlayer::initPlayBtn()
{
    timelinePlayer::setUpIconButton (*this, startBtn, "Start", timelinePlayer::playIcon);
    startBtn.onClick = [this] {
        if (onPlay)
            onPlay();
    };
}

void TimelinePlayer::initPauseBtn()
{
    timelinePlayer::setUpIconButton (*this, pauseBtn, "Pause", timelinePlayer::pauseIcon);
    pauseBtn.onClick = [this] {
        if (onPause)
            onPause();
    };

    // Start and Pause share one place; Start shows until the transport runs.
    pauseBtn.setVisible (false);
}

void TimelinePlayer::initStopBtn()
{
    timelinePlayer::setUpIconButton (*this, stopBtn, "Stop", timelinePlayer::stopIcon);
    stopBtn.onClick = [this] {
        if (onStop)
            onStop();
    };
}

void TimelinePlayer::initLoopBtn()
{
    timelinePlayer::setUpIconButton (*this, loopBtn, "Toggle Looping", timelinePlayer::loopIcon);
    loopBtn.onClick = [this] {
        loopBtn.toggleSelected();
        settings->setProperty (timelinePlayer::ids::timelineLoop, loopBtn.isSelected(), nullptr);
    };
    loopBtn.setSelected (VarReader::readBool (*settings, timelinePlayer::ids::timelineLoop, false));
}

//==============================================================================
void TimelinePlayer::activate()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    startShown = true;
    // Visibility has to match startShown, because the timer swaps the buttons only when that flag
    // disagrees with the transport. If the transport already runs, a tick brings Pause up.
    startBtn.setVisible (true);
    stopBtn.setVisible (true);
    pauseBtn.setVisible (false);
    subscribeEvents();
    // Read again here because the setting may have changed since the constructor read it.
    loopBtn.setSelected (VarReader::readBool (*settings, timelinePlayer::ids::timelineLoop, false));
    active = true;
    startTimer (timerIntervalMs);
}

void TimelinePlayer::deactivate()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    unsubscribeEvents();
    // position and previousPosition are kept, so the read-out reopens with the last value.
    active = false;
    stopTimer();
}

void TimelinePlayer::subscribeEvents()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    if (positionSubscriptionId == -1)
        positionSubscriptionId = PositionEventBus::subscribe ([this] (PositionInfo& info) { positionChanged (info); });
}

void TimelinePlayer::unsubscribeEvents()
{
    if (positionSubscriptionId == -1)
        return;

    // Returns only once no emission still runs the listener.
    PositionEventBus::unsubscribe (positionSubscriptionId);
    // Back to -1 so that the next subscribeEvents registers again and a second unsubscribe does
    // nothing.
    positionSubscriptionId = -1;
}

void TimelinePlayer::positionChanged (const PositionInfo& info) noexcept
{
    // Relaxed order is enough because no other data is handed over with this number. When the host
    // stops, its last playing position stays.
    if (info.isPlaying && info.ppqPosition != hostPosition.load (std::memory_order_relaxed))
        hostPosition.store (info.ppqPosition, std::memory_order_relaxed);
}

//==============================================================================
void TimelinePlayer::startArrangement()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    if (! VarReader::readBool (*settings, timelinePlayer::ids::timelineActive, false))
        settings->setProperty (timelinePlayer::ids::timelineActive, true, nullptr);

    // Sent after the switch is on; while "timelineActive" is false the timer returns early and the
    // read-out would stand still.
    PlayerEventBus::emit (PlayerEvent::play, 1, 0, 0, 0);
}

void TimelinePlayer::pauseArrangement (double lanesPlayPosition)
{
    KORVANI_ASSERT_MESSAGE_THREAD

    PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);
    settings->setProperty (timelinePlayer::ids::timelineTempStartActive, true, nullptr);
    // Kept as a fraction: 2.5 bars of four beats is the third beat of the third bar.
    settings->setProperty (timelinePlayer::ids::timelineTempStart, lanesPlayPosition, nullptr);
}

double TimelinePlayer::stopArrangement()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);
    // Drops a paused or picked start, which would otherwise outlive the stop.
    settings->setProperty (timelinePlayer::ids::timelineTempStartActive, false, nullptr);

    // The count of processed blocks belongs to the audio thread: the player
    // rewinds it at the start of its next block.
    loopPlayer->rewindTransport();

    if (! VarReader::readBool (*settings, timelinePlayer::ids::timelineStartActive, false))
        return 0.0;

    return ProjectSettingsKeys::readTimelineStartPosition (*settings);
}

//==============================================================================
juce::String TimelinePlayer::formatPosition (double positionInBars, int beatsInBar)
{
    // NaN and infinity become 0 too, since converting them to an integer below would be undefined.
    const auto p = positionInBars < 0.0 || ! std::isfinite (positionInBars) ? 0.0 : positionInBars;
    const auto whole = std::floor (p);

    // The beat from the exact value, so that a position just below a bar line
    // cannot round up to a beat past the bar's last; its hundredths in single
    // precision: 0.3 bars read 1:2:19, and the "- 1" keeps 99 from showing.
    const auto beats = juce::jmax (1, beatsInBar);
    // For 0.3 bars of 4 beats, exact is 1.2, beat is 1 and the fraction gives 20 - 1 = 19.
    const auto exact = (p - whole) * beats;
    const auto beat = juce::jmin (std::floor (exact), (double) (beats - 1));
    const auto f = (float) exact;
    // Both limits are reached. Exactly on a beat the result is -1 and becomes 0, so 2.5 bars read
    // 3:3:00. Just below a beat, f can round up to the next whole number: 3.9999999999 turns into
    // 4.0, giving 100 - 1 = 99, which is cut to 98.
    const auto hundredths = juce::jlimit (0, 98, (int) std::floor ((f - (float) beat) * 100.0f) - 1);

    return juce::String ((juce::int64) whole + 1) + ":" + juce::String ((int) beat + 1) + ":"
         + juce::String (hundredths).paddedLeft ('0', 2);
}

juce::String TimelinePlayer::getPositionText() const
{
    return formatPosition (position, beatsPerBar);
}

void TimelinePlayer::paint (juce::Graphics& g)
{
    const auto& theme = *zet::Themes::getInstance().theme;
    g.fillAll (theme.backgroundColor);
    g.setColour (theme.controlBarColor);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), timelinePlayer::cornerSize);

    auto font = EmbeddedFonts::digitalDreamFatSkewFont();
    font.setHeight (timelinePlayer::readoutFontHeight);
    g.setFont (font);
    g.setColour (theme.textColor.withAlpha (timelinePlayer::readoutAlpha));
    g.drawText (getPositionText(), readoutX, readoutY, readoutWidth, readoutHeight, juce::Justification::centred, false);
}

void TimelinePlayer::resized()
{
    const auto w = juce::roundToInt (startBtn.getPreferredWidth());
    const auto h = timelinePlayer::preferredHeight (transportVariant);
    const auto s = timelinePlayer::preferredHeight (loopVariant);

    // Start and Pause get identical bounds, so swapping their visibility moves nothing. Stop
    // follows after a gap of 10 pixels.
    startBtn.setBounds (10, 9, w, h);
    pauseBtn.setBounds (10, 9, w, h);
    stopBtn.setBounds (w + 20, 9, w, h);
    loopBtn.setBounds (getWidth() - 25, 4, s, s);
}

//==============================================================================
void TimelinePlayer::timerCallback()
{
    if (! active || ! VarReader::readBool (*settings, timelinePlayer::ids::timelineActive, false))
        return;

    const auto transport = loopPlayer->getPublishedTransport();
    hostPlaying = transport.followingHost;
    transportPlaying = transport.running;
    beatsPerBar = ProjectSettingsKeys::readTimeSigNumerator (*settings);

    // Both sources count beats; the division below turns them into bars, so 10 beats at 4 per bar
    // give 2.5. A numerator below 1 divides by 1.
    const auto beats = hostPlaying ? hostPosition.load (std::memory_order_relaxed) : transport.position;
    const auto bars = beats / juce::jmax (1, beatsPerBar);

    if (transportPlaying && startShown)
    {
        startShown = false;
        startBtn.setVisible (false);
        pauseBtn.setVisible (true);
    }
    else if (! transportPlaying && ! startShown)
    {
        startShown = true;
        startBtn.setVisible (true);
        pauseBtn.setVisible (false);
    }

    stopBtn.setVisible (true);

    // buttonsDisabled remembers the last state applied, so the buttons are touched only when host
    // control begins or ends. The loop toggle stays usable.
    if (hostPlaying != buttonsDisabled)
    {
        buttonsDisabled = hostPlaying;
        startBtn.setDisabled (buttonsDisabled);
        pauseBtn.setDisabled (buttonsDisabled);
        stopBtn.setDisabled (buttonsDisabled);
    }

    // Compared with the position before the last change, not the one shown:
    // a bar picked in the lanes while the player stands still stays shown.
    if (bars != previousPosition)
    {
        // Takes the old position, so a move needs two ticks to settle. From 0 and 0, a player
        // halting at 1 gives previous 0 and position 1, then 1 and 1, after which ticks change
        // nothing. A picked 5 then stays, because bars is still compared with 1.
        previousPosition = position;
        position = bars;
        repaint();
    }
}
