/*
 * Keeps twelve pairs of solo and mute buttons in step with boolean keys in the settings tree and
 * turns a click into a change of what is heard. A click runs toggle, which writes the keys and
 * then calls applySoloMute; that lets the processor derive its track flags from the keys and, when
 * the arrangement is playing, rebuilds the timeline and resumes at the same place. The keys hold
 * the state and the buttons only show it, so they have to be written before the flags are derived.
 * The audio callback contributes the host's position through one atomic, which the restart reads.
 */
#include "ui/timeline/SoloMuteButtons.h"

#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/PlayerEvent.h"
#include "model/PlayerEventBus.h"
#include "model/ProjectSettingsKeys.h"
#include "model/ThreadChecks.h"
#include "model/VarReader.h"
#include "processor/TsAudioProcessor.h"
#include "zetgui/themes/Themes.h"

namespace soloMuteButtons
{
namespace
{
namespace ids = projectIdentifiers;

static_assert (SoloMuteButtons::numTracks == Context::numTracks, "one button pair per track of the arrangement");
// soloKey splits a track number at numLoopTracks and indexes two arrays with the parts, so a
// change of either array's size must stop the build here, before it can become an index out of
// range.
static_assert (SoloMuteButtons::numLoopTracks == (int) ids::soloGroups.size()
                   && SoloMuteButtons::numTracks - SoloMuteButtons::numLoopTracks == (int) ids::soloSamples.size(),
               "loop groups first, then sample tracks");

/** The mute tooltip of loop group 6 is stored this way, with two spaces. */
constexpr int groupWithWideMuteTooltip = 6;

// Brings a track number into 0 to 11, so the key and tooltip lookups stay inside their arrays even
// in builds without assertions: 12 becomes 11 and -1 becomes 0.
size_t trackIndex (int track)
{
    jassert (track >= 0 && track < SoloMuteButtons::numTracks); // a caller outside the strip's 12 tracks
    return (size_t) juce::jlimit (0, SoloMuteButtons::numTracks - 1, track);
}
} // namespace
} // namespace soloMuteButtons

// Both members are references, and settings refers to the Context's own tree, so the processor and
// its Context must outlive the strip.
SoloMuteButtons::SoloMuteButtons (TsAudioProcessor& owner)
    : processor (owner),
      settings (owner.getContext().settings)
{
    // The buttons have to exist before initSoloMuteBtns and refreshFromState, which dereference
    // them without a null check.
    for (auto& button : soloButtons)
        button = std::make_unique<zet::Button> (soloVariant);

    for (auto& button : muteButtons)
        button = std::make_unique<zet::Button> (muteVariant);

    initSoloMuteBtns();
    refreshFromState();
    setOpaque (true);
}

SoloMuteButtons::~SoloMuteButtons()
{
    // The listener captures this and writes hostPosition, so it must be gone before the members
    // are destroyed.
    unsubscribeEvents();
}

void SoloMuteButtons::initSoloMuteBtns()
{
    // The solo buttons first, then the mute buttons, in track order: the
    // order of the children.
    for (const auto isSolo : { true, false })
    {
        for (int track = 0; track < numTracks; ++track)
        {
            auto& solo = *soloButtons[(size_t) track];
            auto& mute = *muteButtons[(size_t) track];
            auto& button = isSolo ? solo : mute;

            addAndMakeVisible (button);
            button.setText (isSolo ? "S" : "M");
            button.setTooltip (isSolo ? soloTooltip (track) : muteTooltip (track));

            // The buttons live as long as the strip, so the references stay valid.
            if (isSolo)
                button.onClick = [this, &solo, &mute, track] { toggle (solo, mute, soloKey (track), muteKey (track)); };
            else
                button.onClick = [this, &solo, &mute, track] { toggle (mute, solo, muteKey (track), soloKey (track)); };
        }
    }
}

//==============================================================================
const juce::Identifier& SoloMuteButtons::soloKey (int track)
{
    // Tracks 0 to 7 select a loop group and 8 to 11 a sample track: track 9 is not below 8, so it
    // reads soloSamples[1].
    const auto index = soloMuteButtons::trackIndex (track);
    return index < (size_t) numLoopTracks ? soloMuteButtons::ids::soloGroups[index]
                                          : soloMuteButtons::ids::soloSamples[index - (size_t) numLoopTracks];
}

const juce::Identifier& SoloMuteButtons::muteKey (int track)
{
    const auto index = soloMuteButtons::trackIndex (track);
    return index < (size_t) numLoopTracks ? soloMuteButtons::ids::muteGroups[index]
                                          : soloMuteButtons::ids::muteSamples[index - (size_t) numLoopTracks];
}

juce::String SoloMuteButtons::soloTooltip (int track)
{
    const auto index = (int) soloMuteButtons::trackIndex (track);

    if (index < numLoopTracks)
        return "Solo group " + juce::String (index + 1);

    return "Solo Sample track " + juce::String (index - numLoopTracks + 1);
}

juce::String SoloMuteButtons::muteTooltip (int track)
{
    const auto index = (int) soloMuteButtons::trackIndex (track);

    if (index < numLoopTracks)
    {
        const auto group = index + 1;
        return (group == soloMuteButtons::groupWithWideMuteTooltip ? "Mute group  " : "Mute group ") + juce::String (group);
    }

    return "Mute Sample track " + juce::String (index - numLoopTracks + 1);
}

int SoloMuteButtons::buttonHeight()
{
    // Both variants share one shape; the solo record stands for the pair.
    const auto& style = zet::Themes::getInstance().theme->getButtonStyle (
        soloVariant, zet::Theme::key (zet::Theme::WidgetState::normal));
    // The margin counts twice, above and below: a height of 14 with a marginY of 1.5 gives 17.
    return juce::roundToInt (style.height + 2.0f * style.marginY);
}

//==============================================================================
void SoloMuteButtons::refreshFromState()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    for (int track = 0; track < numTracks; ++track)
        refreshTrack (*soloButtons[(size_t) track], *muteButtons[(size_t) track], soloKey (track), muteKey (track));
}

void SoloMuteButtons::refreshTrack (zet::Button& solo, zet::Button& mute, const juce::Identifier& soloId,
                                    const juce::Identifier& muteId)
{
    const auto soloOn = VarReader::readBool (settings, soloId, false);
    const auto muteOn = VarReader::readBool (settings, muteId, false);

    if (soloOn && muteOn)
    {
        // The key is cleared together with the button; otherwise the next updateTrackFlags would
        // still see a solo that the strip no longer shows. The null undo manager keeps the repair
        // out of any undo history.
        settings.setProperty (soloId, false, nullptr);
        solo.setSelected (false);
    }
    else
    {
        solo.setSelected (soloOn);
    }

    mute.setSelected (muteOn);
}

void SoloMuteButtons::toggle (zet::Button& button, zet::Button& partner, const juce::Identifier& key,
                              const juce::Identifier& partnerKey)
{
    KORVANI_ASSERT_MESSAGE_THREAD

    button.toggleSelected();
    // Stores the state after the flip, so the key and the button agree from here on.
    settings.setProperty (key, button.isSelected(), nullptr);

    if (button.isSelected())
    {
        if (partner.isSelected())
            partner.setSelected (false);

        // Written even when the partner button was already off, so a key that is absent or differs
        // from its button also ends up false. Switching a button off skips this block and leaves
        // the partner as it is.
        settings.setProperty (partnerKey, false, nullptr);
    }

    // Comes last because the flags are derived from the keys written above.
    applySoloMute (true);
}

void SoloMuteButtons::applySoloMute (bool restartPlayback)
{
    KORVANI_ASSERT_MESSAGE_THREAD

    namespace ids = soloMuteButtons::ids;

    // The 12 entries exist from the Context's construction; the processor
    // derives them from the same 24 keys.
    processor.updateTrackFlags();

    auto& loopPlayer = processor.loopPlayer;
    // A copy taken before stopAll is emitted below, so its flags and position still describe the
    // playback that is about to be interrupted.
    const auto transport = loopPlayer.getPublishedTransport();
    hostPlaying = transport.followingHost;
    transportPlaying = transport.running;

    // With "timelineActive" off, or with nothing running, the flags still change and onChange
    // still runs, but playback is left alone.
    const auto restart = (hostPlaying || transportPlaying) && restartPlayback
                      && VarReader::readBool (settings, ids::timelineActive, true);

    auto bars = 0.0;

    if (restart)
    {
        const auto beatsPerBar = (double) ProjectSettingsKeys::readTimeSigNumerator (settings);
        // While a host is followed, the position comes from the listener's atomic; otherwise it is
        // the player's own.
        const auto beats = hostPlaying ? hostPosition.load (std::memory_order_relaxed) : transport.position;

        if (transportPlaying)
            PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);

        // The fraction is kept, so playback resumes inside the bar: 10 beats at 4 beats per bar
        // give 2.5.
        bars = beats / beatsPerBar;

        if (hostPlaying)
            loopPlayer.resetTransport();
    }

    // Called once the flags are up to date and before the early return, so the owner hears of the
    // change without a restart too.
    if (onChange)
        onChange();

    if (! restart)
        return;

    if (transportPlaying)
    {
        // The start place is stored before play is emitted at the end of this method. Only the own
        // transport uses bars; a host keeps its own position.
        settings.setProperty (ids::timelineTempStart, bars, nullptr);
        settings.setProperty (ids::timelineTempStartActive, true, nullptr);
    }

    processor.getContext().rebuildTimeline();

    // The resynchronisation the player performs itself when a host jumps.
    if (hostPlaying)
        loopPlayer.rebuildTimeline();

    // Play goes out last, when the flags, the start place and the rebuilt timeline are all in
    // place.
    if (transportPlaying)
        PlayerEventBus::emit (PlayerEvent::play, 1, 0, 0, 0);
}

//==============================================================================
void SoloMuteButtons::subscribeEvents()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    if (positionSubscriptionId == -1)
        positionSubscriptionId = PositionEventBus::subscribe ([this] (PositionInfo& info) { positionChanged (info); });
}

void SoloMuteButtons::unsubscribeEvents()
{
    // Both the closing sequence and the destructor may call this, so a second call has to do
    // nothing.
    if (positionSubscriptionId == -1)
        return;

    // Returns only once no emission still runs the listener.
    PositionEventBus::unsubscribe (positionSubscriptionId);
    // Back to -1, so that a later subscribeEvents subscribes again.
    positionSubscriptionId = -1;
}

void SoloMuteButtons::positionChanged (const PositionInfo& info) noexcept
{
    // A stopped host changes nothing, so the last playing position is kept. Relaxed order is
    // enough because the atomic carries a single value and publishes no other data.
    if (info.isPlaying && info.ppqPosition != hostPosition.load (std::memory_order_relaxed))
        hostPosition.store (info.ppqPosition, std::memory_order_relaxed);
}

//==============================================================================
void SoloMuteButtons::paint (juce::Graphics& g)
{
    const auto background = zet::Themes::getInstance().theme->timelineBackgroundColor;

    if (! background.isTransparent())
        g.fillAll (background);
}

void SoloMuteButtons::resized()
{
    const auto height = buttonHeight();

    for (int track = 0; track < numTracks; ++track)
    {
        // Track 2 gets its solo at x = 2 + 66 = 68 and its mute at 16 + 66 = 82, which leaves 2
        // pixels between the two 12-pixel buttons.
        soloButtons[(size_t) track]->setBounds (soloX + trackPitch * track, 0, buttonWidth, height);
        muteButtons[(size_t) track]->setBounds (muteX + trackPitch * track, 0, buttonWidth, height);
    }
}
