/*
 * Draws a box's waveform from an audio thumbnail, with grid, playhead and time readouts. While
 * playing, the waveform is blitted from a cached image that is rebuilt only when dirty is set or
 * its pixel size changes; otherwise it is drawn directly. The playhead is drawn on top each time,
 * so it moves without a rebuild. After setSource() the owner must keep calling pollReady(), which
 * returns true once when the thumbnail is complete.
 */
#include "ui/boxes/BoxWaveform.h"

#include "processor/TsAudioProcessor.h"
#include "resources/EmbeddedFonts.h"
#include "zetgui/themes/ColourContrast.h"
#include "zetgui/themes/Themes.h"

#include <cmath>

namespace boxWaveform
{
namespace
{
// Far beyond any sample, small enough that the hundredths fit an int64.
constexpr double longestTime = 1.0e12;

const zet::Theme& currentTheme()
{
    return *zet::Themes::getInstance().theme;
}

// Expects a value of 0 or more. Longer numbers are kept whole, so 100 minutes reads "100".
juce::String twoDigits (juce::int64 value)
{
    return value < 10 ? "0" + juce::String (value) : juce::String (value);
}
} // namespace
} // namespace boxWaveform

BoxWaveform::BoxWaveform (juce::AudioThumbnail& thumbnailToDraw) : thumbnail (thumbnailToDraw)
{
}

juce::String BoxWaveform::formatTime (double seconds)
{
    // NaN, infinity and negative times read as "00:00.00"; std::llround has no defined result for
    // the first two.
    if (! std::isfinite (seconds) || seconds < 0.0)
        seconds = 0.0;

    // Rounding the whole value first keeps 59.999 from reading "00:60.00".
    const auto hundredths = (juce::int64) std::llround (juce::jmin (seconds, boxWaveform::longestTime) * 100.0);
    // For 83.456 seconds hundredths is 8346: minutes is 1 and rest 2346, which splits into 23 and
    // 46 and gives "01:23.46".
    const auto minutes = hundredths / 6000;
    const auto rest = hundredths % 6000;

    return boxWaveform::twoDigits (minutes) + ":" + boxWaveform::twoDigits (rest / 100) + "."
         + boxWaveform::twoDigits (rest % 100);
}

// An unusable path returns early and leaves the former waveform in place; clear() is the way to
// empty it.
void BoxWaveform::setSource (const juce::String& path)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return;

    const juce::File file (path);

    if (! file.existsAsFile())
        return;

    // The thumbnail takes ownership of the input source and reads the file in the background.
    thumbnail.setSource (new juce::FileInputSource (file));
    // Reported by the next pollReady even when the thumbnail cache already
    // held it complete, so the owner always repaints once it is there.
    ready = false;
    dirty = true;
}

void BoxWaveform::clear()
{
    JUCE_ASSERT_MESSAGE_THREAD

    thumbnail.clear();
    ready = false;
    dirty = true;
}

bool BoxWaveform::pollReady()
{
    // The channel test keeps an empty thumbnail from being reported as loaded.
    if (ready || ! hasChannels() || ! thumbnail.isFullyLoaded())
        return false;

    ready = true;
    // The cached image may have been built from a half-loaded thumbnail.
    dirty = true;
    return true;
}

void BoxWaveform::setDrawnLength (double seconds)
{
    // 0 stands for the thumbnail's whole length, see drawWaveform().
    const auto length = std::isfinite (seconds) && seconds > 0.0 ? seconds : 0.0;

    if (length != drawnLength)
    {
        drawnLength = length;
        dirty = true;
    }
}

bool BoxWaveform::hasChannels() const
{
    return thumbnail.getNumChannels() > 0;
}

void BoxWaveform::paint (juce::Graphics& g, juce::Rectangle<int> area, bool playing, double playPosition, double length)
{
    const auto themeId = boxWaveform::currentTheme().id;

    if (themeId != cachedThemeId)
    {
        cachedThemeId = themeId;
        dirty = true;
    }

    if (playing)
        paintCached (g, area);
    else
        drawWaveform (g, area.toFloat());

    drawPlayhead (g, area.toFloat(), playPosition, length);
}

void BoxWaveform::paintCached (juce::Graphics& g, juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return;

    // The image is made in physical pixels, so a 200 x 135 area at scale 2 gets 400 x 270. Scales
    // below 1 count as 1.
    const auto scale = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto width = juce::jmax (1, juce::roundToInt ((float) area.getWidth() * scale));
    const auto height = juce::jmax (1, juce::roundToInt ((float) area.getHeight() * scale));

    if (! cachedImage.isValid() || cachedImage.getWidth() != width || cachedImage.getHeight() != height)
        dirty = true;

    if (dirty)
    {
        // A software image: the blit below is then a plain copy, whatever the
        // context's own image type.
        cachedImage = juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        juce::Graphics imageGraphics (cachedImage);
        // The factors come from the rounded size, not from scale, so the drawing fills the image
        // exactly: at 1.25 a height of 135 becomes 169 pixels and the factor 169 / 135.
        imageGraphics.addTransform (juce::AffineTransform::scale ((float) width / (float) area.getWidth(),
                                                                  (float) height / (float) area.getHeight()));
        drawWaveform (imageGraphics, area.withZeroOrigin().toFloat());
        dirty = false;
        ++cacheBuilds;
    }

    juce::Graphics::ScopedSaveState saved (g);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (cachedImage, area.toFloat(), juce::RectanglePlacement::stretchToFit);
}

void BoxWaveform::drawWaveform (juce::Graphics& g, juce::Rectangle<float> area) const
{
    const auto& theme = boxWaveform::currentTheme();
    const auto withChannels = hasChannels();

    // The ninth grid line lies just below a 135-high area: clipped, as the
    // cached image clips it, so both ways look the same.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (area.getSmallestIntegerContainer());

    g.setColour (theme.waveformBackgroundColor);
    g.fillRect (area);
    g.setColour (theme.waveformColor);

    if (! withChannels)
    {
        g.setFont (theme.fontSize);
        g.drawFittedText ("No File Loaded", area.toNearestInt(), juce::Justification::centred, 1, 1.0f);
    }
    else
    {
        const auto end = drawnLength > 0.0 ? drawnLength : thumbnail.getTotalLength();
        thumbnail.drawChannels (g, area.toNearestInt(), 0.0, end, 1.0f);
    }

    g.setColour (theme.waveformGridColor);

    for (int i = 0; i < gridLines; ++i)
    {
        // Lines 0.25 thick centred on y, every other one fainter.
        const auto y = area.getY() + 0.5f + gridStep * (float) i;
        g.setOpacity (i % 2 == 0 ? 1.0f : 0.5f);
        g.fillRect (juce::Rectangle<float> (area.getX(), y - 0.125f, area.getWidth(), 0.25f));
    }

    g.setOpacity (1.0f);

    // During playback the overlay is part of the cached image, so a change in it shows only after
    // dirty is set.
    if (withChannels && drawOverlay)
        drawOverlay (g, area);
}

void BoxWaveform::drawPlayhead (juce::Graphics& g, juce::Rectangle<float> area, double playPosition,
                                double length) const
{
    // Written as ! (length > 0.0) so that a NaN length returns as well.
    if (! hasChannels() || ! (length > 0.0) || area.isEmpty() || ! std::isfinite (playPosition))
        return;

    // In an area 400 wide starting at x 0, second 2 of 8 gives p 0.25 and left 100. At the end p
    // is 1, and left is held at 399 so the line stays inside.
    const auto p = juce::jlimit (0.0, 1.0, playPosition / length);
    const auto left = juce::jmin (std::floor ((float) (area.getX() + p * area.getWidth())), area.getRight() - 1.0f);
    const auto x = left + 0.5f;
    const auto y = area.getBottom() - 1.0f;

    juce::Path triangle;
    // The tip lies 1 above the area's bottom and the base 5 below it, so the caller's clip must
    // reach that far down.
    triangle.addTriangle (x, y, x + 3.0f, y + 6.0f, x - 3.0f, y + 6.0f);

    g.setColour (boxWaveform::currentTheme().waveformMarkerColor);
    g.fillPath (triangle);
    g.fillRect (juce::Rectangle<float> (left, area.getY(), 1.0f, y + 2.5f - area.getY()));
}

juce::Colour BoxWaveform::getTimeColour()
{
    const auto& theme = boxWaveform::currentTheme();
    const auto card = theme.cardColor.withAlpha (1.0f);
    auto alpha = 0.6f;

    // The light theme's grey text at 0.6 reads 2.9:1 on its card.
    while (alpha < 1.0f && zet::ColourContrast::ratio (card.overlaidWith (theme.textColor.withMultipliedAlpha (alpha)), card) < 3.0)
        alpha = juce::jmin (1.0f, alpha + 0.05f);

    return theme.textColor.withMultipliedAlpha (alpha);
}

// The position is not limited to the length: one beyond it is shown as given.
void BoxWaveform::paintTimes (juce::Graphics& g, juce::Rectangle<int> leftBox, juce::Rectangle<int> rightBox,
                              double positionSeconds, double lengthSeconds)
{
    g.setColour (getTimeColour());
    g.setFont (EmbeddedFonts::digitalDreamFatSkewFont().withHeight (10.0f));
    g.drawText (formatTime (positionSeconds), leftBox, juce::Justification::centredLeft, false);
    g.drawText (formatTime (lengthSeconds > 0.0 ? lengthSeconds : 0.0), rightBox, juce::Justification::centredRight,
                false);
}
