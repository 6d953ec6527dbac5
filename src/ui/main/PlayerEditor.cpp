/*
 * Draws the start and stop buttons, the position ring and the timeline caption, and keeps them in
 * step with the loop player by polling. A click only emits events; the visible change comes from
 * timerCallback(), which compares the published transport with the state it last kept. Host
 * positions take another path: positionChanged() leaves them in atomics on the audio thread and
 * the next tick picks them up. The tick turns either clock into displayPosition, which
 * paintOverChildren() folds into one bar. The position listener holds a plain pointer to the
 * editor, so the destructor has to unsubscribe it.
 */
#include "ui/main/PlayerEditor.h"

#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/ModalTypes.h"
#include "model/PlayerEvent.h"
#include "model/PlayerEventBus.h"
#include "model/PositionEventBus.h"
#include "model/VarReader.h"
#include "processor/TsAudioProcessor.h"
#include "zetgui/themes/Themes.h"

#include <cmath>

namespace playerEditor
{
namespace
{
namespace ids = projectIdentifiers;

constexpr int playIcon = 33;
constexpr int stopIcon = 34;

/** The ring's centre and the corner of the control bar, in pixels. */
constexpr float ringCentreX = 15.5f;
constexpr float ringCentreY = 14.5f;
constexpr float barCornerSize = 15.0f;

/** The own clock's ring runs a sixteenth note behind the player's position. */
constexpr double ownOffsetSteps = 0.25;
// Turns steps into beats: the own clock's 0.25 steps become a shift of 0.25 × 0.25 = 0.0625 beats,
// a host offset of 2 steps becomes 0.5 beats.
constexpr double beatsPerStep = 0.25;

/** The part of the component the ring can touch (repainted on every move). */
constexpr int ringAreaWidth = 32;
// At a radius of 11 the widest stroke is 0.37 × 11 = 4.07 pixels, so the ring reaches about 13
// pixels from its centre, to x = 28.5 and y = 27.5. A larger ringRadius needs a larger area, or
// stale pixels stay at its edge.
constexpr int ringAreaHeight = 30;

/** The button box's height: the style's height plus its vertical margins. */
int styleHeight (const zet::Button& button)
{
    const auto& style = zet::Themes::getInstance().theme->getButtonStyle (
        button.variant, zet::Theme::key (zet::Theme::WidgetState::normal));
    return (int) (2.0f * style.marginY + style.height);
}
} // namespace
} // namespace playerEditor

PlayerEditor::PlayerEditor (TsAudioProcessor& owner)
    : PolledTimer (owner.getContext().handOverPoll),
      loopPlayer (owner.loopPlayer),
      context (owner.getContext()),
      settings (owner.getContext().settings)
{
    constructor();
}

void PlayerEditor::constructor()
{
    // Being opaque, the component gets nothing painted behind it, so paint() must cover every
    // pixel, including the corners outside the rounded bar.
    setOpaque (true);

    playBtn.setComponentID ("playButton");
    playBtn.setName ("playButton");
    playBtn.setTooltip ("Start player");
    playBtn.showIcon = true;
    playBtn.icon = playerEditor::playIcon;
    playBtn.updateIcon();
    // Neither click handler touches the buttons: the swap waits until the published transport
    // reports running, so a start that does not take hold leaves the start button in place.
    playBtn.onClick = [this] {
        PlayerEventBus::emit (PlayerEvent::play, 1, 0, 0, 0);
        context.modalEvents.emit (ModalTypes::ProjectReloaded, {});
    };

    stopBtn.setComponentID ("stopButton");
    stopBtn.setName ("stopButton");
    stopBtn.setTooltip ("Stop player");
    stopBtn.showIcon = true;
    stopBtn.icon = playerEditor::stopIcon;
    stopBtn.updateIcon();
    stopBtn.onClick = [this] {
        PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);
        context.modalEvents.emit (ModalTypes::ProjectReloaded, {});
    };

    arrangementBtn.setTooltip ("Activate arrangement view");
    arrangementBtn.setText ("Arrangement");

    addAndMakeVisible (playBtn);
    // Added hidden at the same bounds as playBtn; the tick keeps exactly one of the two visible.
    addChildComponent (stopBtn);
    addAndMakeVisible (arrangementBtn);

    playVisible = true;
    // lastCaption is still empty here, so this call writes the caption in either state and
    // replaces the text set above.
    updateIndicator();
    playing = false;
    lastPlaying = playing;
    lastTimelineActive = VarReader::readBool (settings, playerEditor::ids::timelineActive, false);
    subscribeEvents();

    startTimer (timerPeriodMs);
}

PlayerEditor::~PlayerEditor()
{
    if (positionListenerId != -1)
        PositionEventBus::unsubscribe (positionListenerId);

    positionListenerId = -1;
    stopTimer();
}

void PlayerEditor::subscribeEvents()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (positionListenerId == -1)
        positionListenerId = PositionEventBus::subscribe ([this] (PositionInfo& info) { positionChanged (info); });
}

void PlayerEditor::positionChanged (const PositionInfo& info) noexcept
{
    // A repeated position ends here, so a changed time signature reaches the ring only with the
    // host's next move.
    if (! info.isPlaying || info.ppqPosition == hostPosition.load (std::memory_order_relaxed))
        return;

    hostPosition.store (info.ppqPosition, std::memory_order_relaxed);
    // The mirror, not the settings tree: this runs on the audio thread.
    beatsPerBar.store ((float) juce::jmax (context.timeSigNumerator.load (std::memory_order_relaxed), 1),
                       std::memory_order_relaxed);
}

//==============================================================================
void PlayerEditor::paint (juce::Graphics& g)
{
    const auto& theme = *zet::Themes::getInstance().theme;

    g.fillAll (theme.backgroundColor);
    g.setColour (theme.controlBarColor);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), playerEditor::barCornerSize);
}

void PlayerEditor::paintOverChildren (juce::Graphics& g)
{
    if (! transportMoves())
        return;

    const auto& theme = *zet::Themes::getInstance().theme;
    // Only a playing host updates the bar length; the own clock is folded with the last value
    // stored, 4 at first.
    const auto bar = (double) juce::jmax (1.0f, getBeatsPerBar());
    // Position 5 in a bar of 4 leaves 1, a fraction of 0.25 and so a quarter turn. fmod keeps the
    // sign, so a position shifted below 0 gives a negative fraction, which the limit turns into an
    // empty ring instead of a backward arc.
    const auto fraction = juce::jlimit (0.0, 1.0, std::fmod (displayPosition, bar) / bar);
    const auto angle = (float) (fraction * juce::MathConstants<double>::twoPi);

    juce::Path track;
    track.addCentredArc (playerEditor::ringCentreX, playerEditor::ringCentreY, ringRadius, ringRadius, 0.0f, 0.0f,
                         juce::MathConstants<float>::twoPi, true);
    g.setColour (theme.textColor.withAlpha ((juce::uint8) 0x1a));
    g.strokePath (track, juce::PathStrokeType (juce::jmax (0.35f * ringRadius, 2.0f), juce::PathStrokeType::curved,
                                               juce::PathStrokeType::rounded));

    if (angle <= 0.0f)
        return;

    juce::Path progress;
    progress.addCentredArc (playerEditor::ringCentreX, playerEditor::ringCentreY, ringRadius, ringRadius, 0.0f, 0.0f,
                            angle, true);
    g.setColour (theme.accentColor);
    g.strokePath (progress, juce::PathStrokeType (juce::jmax (0.37f * ringRadius, 2.5f), juce::PathStrokeType::curved,
                                                  juce::PathStrokeType::square));
}

void PlayerEditor::resized()
{
    const auto w = (int) playBtn.getPreferredWidth();
    const auto h = playerEditor::styleHeight (playBtn);
    playBtn.setBounds (10, 9, w, h);
    stopBtn.setBounds (10, 9, w, h);
    arrangementBtn.setBounds (29, 3, 80, playerEditor::styleHeight (arrangementBtn));
}

//==============================================================================
bool PlayerEditor::transportMoves() const noexcept
{
    const auto transport = loopPlayer.getPublishedTransport();
    return transport.loopsRun();
}

void PlayerEditor::timerCallback()
{
    const auto transport = loopPlayer.getPublishedTransport();
    const auto hostPlaying = transport.followingHost;
    const auto running = transport.running;

    playing = hostPlaying || running;
    const auto position = hostPlaying ? getHostPosition() : transport.position;

    const auto timelineActive = VarReader::readBool (settings, playerEditor::ids::timelineActive, false);

    if (playing != lastPlaying || timelineActive != lastTimelineActive)
    {
        // The ring shows or goes with the transport even when the position stands still.
        if (playing != lastPlaying)
            repaintRing();

        updateIndicator();
        lastPlaying = playing;
        lastTimelineActive = timelineActive;
    }

    // Equality is the mismatch here, because playVisible has to be the opposite of running. The
    // host does not count: while it plays and the own transport rests, the start button stays
    // visible but disabled.
    if (running == playVisible)
    {
        playVisible = ! running;
        playBtn.setVisible (playVisible);
        stopBtn.setVisible (! playVisible);
    }

    if (hostPlaying != buttonsDisabled)
    {
        buttonsDisabled = hostPlaying;
        playBtn.setDisabled (buttonsDisabled);
        stopBtn.setDisabled (buttonsDisabled);
    }

    // A position that stands still ends the tick, so a changed "offsetSteps" also waits for the
    // next move before it shifts the ring.
    if (std::abs (lastPosition - position) < 1e-6)
        return;

    // A non-finite or missing "offsetSteps" counts as no shift.
    const auto offset = hostPlaying ? VarReader::readNumber (settings, playerEditor::ids::offsetSteps).value_or (0.0)
                                    : playerEditor::ownOffsetSteps;
    lastPosition = position;
    displayPosition = position - offset * playerEditor::beatsPerStep;

    repaintRing();
}

void PlayerEditor::repaintRing()
{
    if (getWidth() > 0 && getHeight() > 0)
        repaint (0, 0, juce::jmin (getWidth(), playerEditor::ringAreaWidth),
                 juce::jmin (getHeight(), playerEditor::ringAreaHeight));
}

void PlayerEditor::updateIndicator()
{
    const auto active = VarReader::readBool (settings, playerEditor::ids::timelineActive, false);

    if (active != arrangementBtn.isSelected())
    {
        arrangementBtn.setSelected (active);
        arrangementBtn.repaint();
    }

    const juce::String caption (active ? "Arrangement" : "Session");

    if (caption != lastCaption)
    {
        arrangementBtn.setText (caption);
        lastCaption = caption;
    }
}
