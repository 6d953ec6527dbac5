/*
 * Draws one row of the file list from its stored record and state flags, without handling input
 * itself. paint() fills the background for a selected or hovered row, then takes one of two paths:
 * a record not yet parsed gets a plain icon and a long name, a parsed one gets swatch, waveform
 * overview, tempo, key, duration and a shorter name. The static helpers turn record values into
 * text, colours and icon numbers, and replace missing or out-of-range values, so paint() can use a
 * damaged record without further checks.
 */
#include "ui/mediaexplorer/MediaExplorerFileItem.h"

#include "model/NamedColour.h"
#include "model/SampleInfoCache.h"
#include "resources/IconTable.h"
#include "zetgui/themes/Themes.h"

#include <array>

namespace mediaExplorerFileItem
{
namespace
{
// Icon numbers of the icon table.
constexpr int sampleIcon = 17;
constexpr int loopIcon = 18;
constexpr int warningIcon = 15;
constexpr int playIcon = 33;
constexpr int stopIcon = 34;
constexpr int infoIcon = 316;

// Sixteen opaque ARGB colours. bandColour() masks its index to 0..15, so the table must keep
// exactly this size.
constexpr std::array<juce::uint32, 16> bandPalette { 0xff641eb4, 0xff7823c8, 0xff9628d2, 0xffb42dc8,
                                                     0xffd22daa, 0xffe63778, 0xffe64141, 0xffeb6e23,
                                                     0xfff09b19, 0xffe6c319, 0xffc3d723, 0xff78d237,
                                                     0xff28c869, 0xff23c8be, 0xff41b9e6, 0xff69aff5 };

/** Each overview column's step across the 62-pixel strip. */
constexpr float columnStep = 0.484375f;

juce::Font fontOfHeight (const juce::Font& font, float height)
{
    return font.withHeight (height);
}
} // namespace
} // namespace mediaExplorerFileItem

MediaExplorerFileItem::MediaExplorerFileItem (TsAudioProcessor& processorToUse) : processor (&processorToUse)
{
    setOpaque (false);
    // Mouse events pass through to the component behind the row. The hover look therefore follows
    // the hovered flag and not events of its own.
    setInterceptsMouseClicks (false, false);
}

MediaExplorerFileItem::~MediaExplorerFileItem() = default;

//==============================================================================
juce::Colour MediaExplorerFileItem::bandColour (int band) noexcept
{
    // The mask keeps the index inside the table for any int: 17 becomes 1 and -1 becomes 15.
    return juce::Colour (mediaExplorerFileItem::bandPalette[(size_t) (band & 15)]);
}

// Cuts characters from the front and keeps the end of the name. In a narrow row the caller's width
// can be negative; that gives an empty text.
juce::String MediaExplorerFileItem::shortenFromFront (const juce::String& name, const juce::Font& font, float width)
{
    if (width < 1.0f)
        return {};

    if (font.getStringWidthFloat (name) <= width)
        return name;

    const juce::String dots ("...");

    // When the dots alone fill the width they are returned anyway, so the result can be wider than
    // asked for.
    if (font.getStringWidthFloat (dots) >= width)
        return dots;

    const auto length = name.length();

    // n is the number of characters dropped. For "Kick.wav" n = 3 tries "...k.wav". The first
    // candidate that fits is the longest one, and the loop ends at the latest when n reaches the
    // length. Each step measures the text, which costs time for long names in narrow rows.
    for (int n = 1;; ++n)
    {
        if (length <= n)
            return dots;

        auto candidate = dots + name.substring (n);

        if (font.getStringWidthFloat (candidate) <= width)
            return candidate;
    }
}

juce::String MediaExplorerFileItem::tempoText (const MediaExplorerFileData& record)
{
    return record.isLoop && record.bpm > 0 ? juce::String (record.bpm) : juce::String ("-");
}

juce::String MediaExplorerFileItem::durationText (double seconds)
{
    // Written as a negated range so that NaN, for which both comparisons are false, also ends up
    // as "-", together with zero, negative and overlong values.
    if (! (seconds > 0.0 && seconds <= SampleInfoCache::maxDurationSeconds))
        return "-";

    // One decimal below ten seconds, then whole seconds, then whole minutes, the last two cut and
    // not rounded: 3.25 keeps a decimal, 59.9 gives "59s" and 119 gives "1m".
    if (seconds < 10.0)
        return juce::String (seconds, 1);

    if (seconds < 60.0)
        return juce::String ((juce::int64) seconds) + "s";

    return juce::String ((juce::int64) (seconds / 60.0)) + "m";
}

juce::String MediaExplorerFileItem::keyText (const MediaExplorerFileData& record)
{
    return record.key.isEmpty() ? juce::String ("-") : record.key;
}

bool MediaExplorerFileItem::hasSwatch (const MediaExplorerFileData& record) noexcept
{
    // Accepts 0 up to numNamedColours - 1. paint() indexes the colour table only after this check.
    return juce::isPositiveAndBelow (record.color, numNamedColours);
}

int MediaExplorerFileItem::iconOf (const MediaExplorerFileData& record) noexcept
{
    return juce::isPositiveAndBelow (record.icon, IconTable::count) ? record.icon : mediaExplorerFileItem::sampleIcon;
}

//==============================================================================
void MediaExplorerFileItem::paintPlayButton (juce::Graphics& g, juce::Colour text, int h) const
{
    using namespace mediaExplorerFileItem;

    int icon = playIcon;
    float alpha = 0.5f;

    // Preparing wins over playing: the play icon then alternates between strong and faint with
    // pulseOn, and the stop icon appears only once preparing is over.
    if (preparing)
    {
        alpha = pulseOn ? 0.85f : 0.2f;
    }
    else if (playing)
    {
        icon = stopIcon;
        alpha = 0.75f;
    }

    g.setColour (text.withAlpha (alpha));
    drawIcon (g, icon, 9.0f, (float) ((h - 14) / 2), 14.0f, 14.0f);
}

void MediaExplorerFileItem::paint (juce::Graphics& g)
{
    using namespace mediaExplorerFileItem;

    const auto& theme = *zet::Themes::getInstance().theme;
    const auto text = theme.textColor;
    const auto w = getWidth();
    const auto h = getHeight();
    const auto iconY = (float) ((h - 14) / 2);

    // Selection hides the hover fill, but a row that is both still gets the info icon at the end.
    if (selected)
    {
        g.setColour (theme.fileSelectedColor);
        g.fillRect (0, 0, w, h);
    }
    else if (hovered)
    {
        // The cast picks the overload that takes alpha as 0..255; the float overload used
        // elsewhere takes 0..1, and a bare int would be ambiguous.
        g.setColour (text.withAlpha ((juce::uint8) 0x1a));
        g.fillRect (0, 0, w, h);
    }

    if (w > 0)
    {
        g.setColour (text.withAlpha ((juce::uint8) 0x14));
        g.fillRect (0, h - 1, w, 1);
    }

    const auto nameFont = fontOfHeight (theme.fontRegular, 11.0f);

    if (! data.parsed)
    {
        paintPlayButton (g, text, h);
        g.setColour (text.withAlpha ((juce::uint8) 0x99));
        drawIcon (g, sampleIcon, 37.0f, iconY, 14.0f, 14.0f);

        g.setColour (text);
        g.setFont (nameFont);
        // The name starts at 63 and is w - 91 wide, so it ends at w - 28, clear of the info icon
        // at w - 20. In the parsed layout 239 and w - 267 lead to the same right edge.
        g.drawText (shortenFromFront (displayName, nameFont, (float) (w - 91)), 63, 0, w - 91, h,
                    juce::Justification::centredLeft, false);
    }
    else
    {
        // A file with an error gets the warning in place of play button, swatch and waveform. The
        // text columns below are still drawn for it.
        if (data.hasError)
        {
            g.setColour (juce::Colour (0xd9c8a028));
            drawIcon (g, warningIcon, 37.0f, iconY, 14.0f, 14.0f);
        }
        else
        {
            paintPlayButton (g, text, h);

            // A colour outside the palette (a damaged database) draws no swatch.
            if (hasSwatch (data))
            {
                // Drawn before the icon, which sits on top of it: the swatch spans 31 to 57 and
                // the icon 37 to 51, leaving 6 pixels on each side.
                g.setColour (juce::Colour (namedColourTable[(size_t) data.color].getArgb()));
                g.fillRoundedRectangle (31.0f, 2.0f, 26.0f, (float) (h - 4), 3.0f);
            }

            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x99));
            drawIcon (g, iconOf (data), 37.0f, iconY, 14.0f, 14.0f);

            g.setColour (theme.thumbnailBackgroundColor);
            g.fillRect (66, 4, 62, h - 8);

            const auto span = (float) (h - 8);

            for (size_t k = 0; k < data.waveform.size(); ++k)
            {
                // One byte holds one column: the upper four bits are the bar's level from 0 to 15,
                // the lower four its colour.
                const auto byte = data.waveform[k];
                const auto level = byte >> 4;

                if (level == 0)
                    continue;

                // Scales level 15 to the full strip height. In a row 24 pixels high the span is
                // 16, so level 15 gives 16 pixels and level 3 gives 3.2. The bars stand on the
                // strip's lower edge at h - 4.
                const auto d = (float) level * span / 15.0f;
                g.setColour (bandColour (byte & 15));
                // 128 columns of this step fill the 62 pixels exactly. Each bar is a full pixel
                // wide, so neighbours overlap and the later one covers part of the earlier.
                g.fillRect (66.0f + (float) k * columnStep, (float) (h - 4) - d, 1.0f, d);
            }

            g.setColour (text.withAlpha ((juce::uint8) 0x80));
            drawIcon (g, data.isLoop ? loopIcon : sampleIcon, 136.0f, (float) ((h - 16) / 2), 16.0f, 16.0f);
        }

        g.setFont (fontOfHeight (theme.fontRegular, 10.0f));
        // The same condition as in tempoText(), so a real number is drawn stronger than the "-"
        // placeholder. Change both together.
        const bool hasTempo = data.isLoop && data.bpm > 0;
        // The faint alphas are as low as reads at 3:1 on a selected or hovered row in either theme.
        g.setColour (hasTempo ? text.withAlpha (0.8f) : text.withAlpha ((juce::uint8) 0xab));
        g.drawText (tempoText (data), 158, 0, 24, h, juce::Justification::centred, true);
        g.setColour (text.withAlpha ((juce::uint8) 0xcc));
        g.drawText (keyText (data), 183, 0, 24, h, juce::Justification::centred, true);
        g.setColour (text.withAlpha ((juce::uint8) 0xab));
        g.drawText (durationText (data.duration), 207, 0, 28, h, juce::Justification::centred, true);

        g.setColour (text);
        g.setFont (nameFont);
        g.drawText (shortenFromFront (displayName, nameFont, (float) (w - 267)), 239, 0, w - 267, h,
                    juce::Justification::centredLeft, false);
    }

    if (hovered)
    {
        // Drawn last and only while hovered, in the 28 pixels that both name layouts leave free at
        // the right edge.
        g.setColour (text.withAlpha ((juce::uint8) 0x66));
        drawIcon (g, infoIcon, (float) (w - 20), (float) ((h - 12) / 2), 12.0f, 12.0f);
    }
}
