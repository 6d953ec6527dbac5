/*
 * Draws the preview strip, sizes its controls and turns clicks into the onPlayStop and onSeek
 * callbacks. setFile binds the strip to the preview slot, after which the knob's volume reaches
 * that slot; clear and resetPlayback unbind it by setting slotId to -1. Painting, click mapping
 * and name shortening all take their geometry from getWaveformX, getWaveformWidth and getKnobSize,
 * so a click lands where the playhead would be drawn. The coloured bars are rendered into a cached
 * image, and paint adds the playhead, outline and name on top from the public state.
 */
#include "ui/mediaexplorer/MediaExplorerPlayer.h"

#include "model/Context.h"
#include "model/ThreadChecks.h"
#include "processor/TsAudioProcessor.h"
#include "zetgui/themes/Themes.h"

#include <cmath>

namespace mediaExplorerPlayer
{
namespace
{
constexpr int playIcon = 33; // "Play"
constexpr int stopIcon = 34; // "Stop"
constexpr int buttonVariant = zet::Theme::key (zet::Theme::ButtonVariant::transport);
constexpr int knobVariant = zet::Theme::key (zet::Theme::KnobVariant::smallLight);

// The waveform's left edge is measured from 0, not from this x: the button ends at 12 + its width
// and the waveform starts at its width + 22, which leaves 10 pixels between them. Moving the
// button changes that gap.
constexpr int buttonX = 12;
constexpr float waveformGap = 22.0f; // the waveform starts this far past Play's preferred width
constexpr int knobRightGap = 6;
constexpr float cornerRadius = 15.0f;
constexpr float playheadWidth = 1.5f;
constexpr float outlineWidth = 0.5f;
constexpr float nameGap = 6.0f;
constexpr float nameRightGap = 10.0f;
constexpr float nameFontHeight = 11.0f;

// Alphas from 0 to 255: about 15 %, 12 % and 80 %. The uint8 type selects the withAlpha overload
// for that range rather than the float one, which expects 0 to 1.
constexpr juce::uint8 unparsedBandAlpha = 0x26;
constexpr juce::uint8 outlineAlpha = 0x1f;
constexpr juce::uint8 nameAlpha = 0xcc;

// Fetched anew for each use instead of being kept in a member, so a change of theme shows at the
// next paint. A theme must be set before the strip is laid out or painted.
zet::Theme& currentTheme() { return *zet::Themes::getInstance().theme; }

const juce::String ellipsis ("...");
} // namespace
} // namespace mediaExplorerPlayer

// Indexed by the low four bits of a waveform byte, so all 16 entries are needed. Being opaque, a
// column fully covers the part of its neighbour that it overlaps.
const std::array<juce::Colour, 16> MediaExplorerPlayer::bandColours {
    juce::Colour (0xff641eb4), juce::Colour (0xff7823c8), juce::Colour (0xff9628d2), juce::Colour (0xffb42dc8),
    juce::Colour (0xffd22daa), juce::Colour (0xffe63778), juce::Colour (0xffe64141), juce::Colour (0xffeb6e23),
    juce::Colour (0xfff09b19), juce::Colour (0xffe6c319), juce::Colour (0xffc3d723), juce::Colour (0xff78d237),
    juce::Colour (0xff28c869), juce::Colour (0xff23c8be), juce::Colour (0xff41b9e6), juce::Colour (0xff69aff5)
};

MediaExplorerPlayer::MediaExplorerPlayer (TsAudioProcessor& processorToUse)
    : playBtn (mediaExplorerPlayer::buttonVariant),
      stopBtn (mediaExplorerPlayer::buttonVariant),
      volumeKnob (mediaExplorerPlayer::knobVariant),
      processor (processorToUse)
{
    initPlayStopBtns();
    initVolKnob();
    setVisible (false);
}

MediaExplorerPlayer::~MediaExplorerPlayer() = default;

void MediaExplorerPlayer::initPlayStopBtns()
{
    // Both buttons get the same handler, so onPlayStop isn't told which one was clicked. The
    // callback is looked up at click time and may therefore be assigned after construction.
    const auto setUp = [this] (zet::Button& button, int icon, const juce::String& tooltip) {
        button.icon = icon;
        button.showIcon = true;
        button.updateIcon();
        button.setTooltip (tooltip);
        button.onClick = [this] {
            if (onPlayStop != nullptr)
                onPlayStop();
        };
        addAndMakeVisible (button);
    };

    setUp (playBtn, mediaExplorerPlayer::playIcon, "Play preview");
    setUp (stopBtn, mediaExplorerPlayer::stopIcon, "Stop preview");
    // addAndMakeVisible has just made both buttons visible in the same place; this leaves only
    // Play showing.
    setPlaying (false);
}

void MediaExplorerPlayer::initVolKnob()
{
    volumeKnob.minValue = 0;
    volumeKnob.maxValue = 200;
    volumeKnob.defaultValue = 100;
    volumeKnob.logarithmic = false;
    volumeKnob.unit = "%";
    volumeKnob.setValue (100, false);
    volumeKnob.setTooltip ("Preview Volume");
    volumeKnob.onChange = [this] (int value) { setVolume (value); };
    addAndMakeVisible (volumeKnob);
}

//==============================================================================
void MediaExplorerPlayer::setFile (const juce::File& newFile, const MediaExplorerFileData& newData)
{
    KORVANI_ASSERT_MESSAGE_THREAD

    file = newFile;
    fileData = newData;
    // Must come before the length query and setVolume below: both use slotId, and setVolume does
    // nothing while it is -1.
    slotId = Context::previewSlotId;
    displayName = newFile.getFileNameWithoutExtension();
    position = 0;
    hasFile = true;
    playing = true;
    waveformDirty = true;
    length = processor.samplePlayer.getBoxSampleLength (slotId); // takes the slot lock
    // Applies the knob's present value to the slot, so a volume chosen for one file carries over
    // to the next.
    setVolume (volumeKnob.value);
    setPlaying (true);
    setVisible (true);
    repaint();
}

void MediaExplorerPlayer::clear()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    hasFile = false;
    playing = false;
    loading = false;
    slotId = -1;
    position = 0;
    length = 0.0;
    displayName = {};
    waveformDirty = true;
    setPlaying (false);
    setVisible (false);
    repaint();
}

// length, fileData and the name stay, so the waveform remains painted and a click on it can still
// reach onSeek. Knob changes have no slot to act on until the next setFile.
void MediaExplorerPlayer::resetPlayback()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    position = 0;
    slotId = -1;
    playing = false;
    loading = false;
    setPlaying (false);
    repaint();
}

// Only swaps the buttons; the playing flag is left to the caller. Alpha is restored first because
// a loading pulse may have left Play at 0.2.
void MediaExplorerPlayer::setPlaying (bool isPlaying)
{
    if (playBtn.getAlpha() < 1.0f)
        playBtn.setAlpha (1.0f);

    playBtn.setVisible (! isPlaying);
    stopBtn.setVisible (isPlaying);
}

void MediaExplorerPlayer::setLoadingState (bool isLoading, bool isBlinkOn)
{
    loading = isLoading;
    blinkOn = isBlinkOn;

    if (isLoading)
    {
        playBtn.setVisible (true);
        stopBtn.setVisible (false);
        playBtn.setAlpha (isBlinkOn ? loadingOpacityOn : loadingOpacityOff);
    }
    else
    {
        // Visibility is left alone here: after loading, Play stays shown until setPlaying picks
        // the button.
        playBtn.setAlpha (1.0f);
    }

    repaint();
}

void MediaExplorerPlayer::setVolume (int percent)
{
    // The knob's 0 to 200 gives gains from 0 to 2, so 150 becomes 1.5.
    if (slotId >= 0)
        processor.getSampleLoader().setBoxGain (slotId, percent, 0, 0);
}

//==============================================================================
float MediaExplorerPlayer::getWaveformX()
{
    return playBtn.getPreferredWidth() + mediaExplorerPlayer::waveformGap;
}

float MediaExplorerPlayer::getWaveformWidth()
{
    // For a strip 500 wide with the waveform at 50 and a knob of 30, the room is 404 and the
    // result is capped at 204; at a width of 120 it is 24. The lower limit of 1 also keeps the
    // division in mouseDown away from zero.
    const auto room = (float) getWidth() - getWaveformX() - (float) getKnobSize() - 16.0f;
    return juce::jlimit (1.0f, (float) maxWaveformWidth, room);
}

int MediaExplorerPlayer::getKnobSize() const
{
    const auto& geometry = volumeKnob.getGeometry();
    // Rounded up so that a fractional size isn't cut off: margin 2.5 and diameter 24.3 give 30.
    return (int) std::ceil (2.0f * geometry.margin + geometry.diameter);
}

juce::String MediaExplorerPlayer::getShownName()
{
    // The same name area as in paint; the two calculations must stay in step or the shortened text
    // won't match the space it is drawn in.
    const auto x = getWaveformX() + getWaveformWidth() + mediaExplorerPlayer::nameGap;
    const auto width = (float) getWidth() - (float) getKnobSize() - x - mediaExplorerPlayer::nameRightGap;

    if (width < 1.0f)
        return {};

    const auto font = mediaExplorerPlayer::currentTheme().fontRegular.withHeight (mediaExplorerPlayer::nameFontHeight);

    if (font.getStringWidthFloat (displayName) <= width)
        return displayName;

    auto kept = displayName;

    // Drops one character at a time until the rest fits together with the dots. If nothing fits,
    // kept ends up empty and the dots alone are returned, even when they are wider than the area.
    while (kept.isNotEmpty())
    {
        kept = kept.dropLastCharacters (1);

        if (font.getStringWidthFloat (kept + mediaExplorerPlayer::ellipsis) <= width)
            break;
    }

    return kept + mediaExplorerPlayer::ellipsis;
}

bool MediaExplorerPlayer::isTransportRunning() const
{
    const auto transport = processor.loopPlayer.getPublishedTransport();
    return transport.loopsRun();
}

//==============================================================================
void MediaExplorerPlayer::mouseDown (const juce::MouseEvent& e)
{
    if (! hasFile || length <= 0.0)
        return;

    const auto x0 = getWaveformX();
    const auto w = getWaveformWidth();
    const auto x = e.position.x;
    const auto y = e.position.y;

    // The right edge is excluded, and the vertical limits follow waveformTop and waveformHeight (3
    // + 22 = 25), so they need changing together.
    if (x < x0 || y <= 2.0f || x >= x0 + w || y >= 25.0f)
        return;

    // Seeking restarts the slot; while the transport runs the preview is held to its bars.
    if (isTransportRunning())
        return;

    // With the waveform at 50 and 200 wide, a click at x = 100 asks for 0.25.
    if (onSeek != nullptr)
        onSeek (juce::jlimit (0.0f, 1.0f, (x - x0) / w));
}

void MediaExplorerPlayer::resized()
{
    // The buttons' box is just the icon: no padding, no margins.
    const auto& style = mediaExplorerPlayer::currentTheme().getButtonStyle (
        mediaExplorerPlayer::buttonVariant, zet::Theme::key (zet::Theme::WidgetState::normal));
    // A button's own icon size wins; zero or less falls back to the style's. Stop takes its box
    // from Play's measurements so that the two cover each other exactly.
    const auto iconSide = playBtn.iconSize > 0.0f ? playBtn.iconSize : style.iconSize;
    const auto buttonWidth = juce::roundToInt (playBtn.getPreferredWidth());
    const auto buttonHeight = juce::roundToInt (2.0f * style.paddingLeft + iconSide);
    const auto buttonY = (getHeight() - buttonHeight) / 2;

    playBtn.setBounds (mediaExplorerPlayer::buttonX, buttonY, buttonWidth, buttonHeight);
    stopBtn.setBounds (mediaExplorerPlayer::buttonX, buttonY, buttonWidth, buttonHeight);

    const auto knobSide = getKnobSize();
    volumeKnob.setBounds (getWidth() - knobSide - mediaExplorerPlayer::knobRightGap, (getHeight() - knobSide) / 2,
                          knobSide, knobSide);

    waveformDirty = true;
}

void MediaExplorerPlayer::updateWaveformImage (int width, int height, float scale)
{
    auto& theme = mediaExplorerPlayer::currentTheme();
    const auto background = theme.backgroundColor;

    // Size, background and theme id are compared here, but new file data is noticed only through
    // waveformDirty, which setFile sets.
    if (! waveformDirty && waveformImage.isValid() && waveformImage.getWidth() == width
        && waveformImage.getHeight() == height && waveformThemeColour == background && waveformThemeId == theme.id)
        return;

    waveformImage = juce::Image (juce::Image::ARGB, width, height, true);
    waveformThemeColour = background;
    waveformThemeId = theme.id;
    waveformDirty = false;

    // Drawn in whole image pixels, so neighbouring columns meet without seams.
    juce::Graphics g (waveformImage);
    g.fillAll (background);

    if (! fileData.parsed)
    {
        // Not analysed yet: a flat band stands in for the waveform.
        const auto bandTop = juce::roundToInt (7.0f * scale);
        g.setColour (theme.textColor.withAlpha (mediaExplorerPlayer::unparsedBandAlpha));
        g.fillRect (0, bandTop, width, juce::roundToInt (14.0f * scale) - bandTop);
        return;
    }

    const auto columns = (int) fileData.waveform.size();
    // Rounded up so that columns leave no gaps: 128 columns over 204 pixels start 1 or 2 pixels
    // apart and are each 2 wide, with the last one ending exactly at 204.
    const auto columnWidth = (width + columns - 1) / columns;

    for (int i = 0; i < columns; ++i)
    {
        // The high four bits are the level, the low four the band. At a height of 22, 0xA5 gives
        // level 10 and colour 5: a bar 10 * 22 / 15 = 14 high, starting at row 11 - 7 = 4.
        const auto byte = fileData.waveform[(size_t) i];
        const auto level = byte >> 4;

        if (level <= 0)
            continue;

        const auto barHeight = level * height / 15;
        g.setColour (bandColours[(size_t) (byte & 0x0f)]);
        g.fillRect (i * width / columns, height / 2 - barHeight / 2, columnWidth, barHeight);
    }
}

void MediaExplorerPlayer::paint (juce::Graphics& g)
{
    auto& theme = mediaExplorerPlayer::currentTheme();

    g.setColour (theme.backgroundColor);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), mediaExplorerPlayer::cornerRadius);

    if (! hasFile)
        return;

    const auto x0 = getWaveformX();
    const auto w = getWaveformWidth();
    const juce::Rectangle<float> area (x0, (float) waveformTop, w, (float) waveformHeight);

    // The image is made in physical pixels to stay sharp on dense displays: at scale 2 a 204 by 22
    // area gets a 408 by 44 image, which drawImage fits back into the area.
    const auto scale = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    updateWaveformImage (juce::jmax (1, juce::roundToInt (w * scale)), juce::jmax (1, juce::roundToInt (waveformHeight * scale)),
                         scale);
    g.drawImage (waveformImage, area);

    // No playhead at position 0 or with an unknown length. The ratio is limited to 1, so a
    // position past the end stays on the right edge.
    if (length > 0.0 && position != 0)
    {
        const auto px = x0 + (float) juce::jlimit (0.0, 1.0, position / length) * w;
        const auto bottom = (float) (waveformTop + waveformHeight);

        g.setColour (theme.accentColor);
        g.drawLine (px, (float) waveformTop, px, bottom, mediaExplorerPlayer::playheadWidth);

        juce::Path marker;
        marker.addTriangle (px, bottom - 1.0f, px + 3.0f, bottom + 4.0f, px - 3.0f, bottom + 4.0f);
        g.fillPath (marker);
    }

    g.setColour (theme.textColor.withAlpha (mediaExplorerPlayer::outlineAlpha));
    g.drawRect (area, mediaExplorerPlayer::outlineWidth);

    const auto nameX = x0 + w + mediaExplorerPlayer::nameGap;
    const auto nameWidth = (float) getWidth() - (float) getKnobSize() - nameX - mediaExplorerPlayer::nameRightGap;

    if (nameWidth >= 1.0f)
    {
        g.setColour (theme.textColor.withAlpha (mediaExplorerPlayer::nameAlpha));
        g.setFont (theme.fontRegular.withHeight (mediaExplorerPlayer::nameFontHeight));
        // getShownName has already shortened the text, so JUCE's own ellipsis is turned off.
        g.drawText (getShownName(), juce::Rectangle<float> (nameX, 0.0f, nameWidth, (float) getHeight()),
                    juce::Justification::centredLeft, false);
    }
}
