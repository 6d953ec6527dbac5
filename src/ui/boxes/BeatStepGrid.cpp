/*
 * Paints the step grid in layers and maps a press back to a row and a part of it. Painting and
 * hitTest() each spell out the same fixed coordinates, with rows 12 pixels apart and lamp columns
 * at either side of the cells, so a change to the layout has to be made in both. What is drawn
 * comes from the beat's decoded lists and track flags together with the View; the playhead is a
 * separate call, made after paint() if it is to lie on top.
 */
#include "ui/boxes/BeatStepGrid.h"

#include "model/Identifiers.h"
#include "model/NamedColour.h"
#include "resources/EmbeddedFonts.h"
#include "ui/boxes/BeatEncoder.h"
#include "zetgui/themes/Themes.h"

#include <cmath>
#include <utility>

namespace beatStepGrid
{
namespace
{
namespace ids = projectIdentifiers;

const juce::Colour lineColour { 0xff444444 };
// Translucent, as it is laid over the group shades both in paint() and in the blended cells.
const juce::Colour selectedRow { 0x22ffffff };
} // namespace
} // namespace beatStepGrid

BeatStepGrid::BeatStepGrid (const BeatEncoder& beatToShow) : beat (beatToShow) {}

//==============================================================================
juce::Colour BeatStepGrid::headerColour()
{
    const auto& theme = *zet::Themes::getInstance().theme;
    return theme.name == "Light" ? theme.textColor.withAlpha ((juce::uint8) 0xff) : juce::Colour (0xff999999);
}

juce::Colour BeatStepGrid::groupShade (int stepGroup)
{
    // The shades over the editor's own opaque fill, as opaque colours.
    const auto& theme = *zet::Themes::getInstance().theme;
    // Even groups are darkened by black at 20 percent, odd ones lightened by white at about 3
    // percent.
    return theme.backgroundColor.overlaidWith (juce::Colour (stepGroup % 2 == 0 ? 0x33000000u : 0x08ffffffu));
}

juce::Colour BeatStepGrid::trackColour (int index) const
{
    return juce::Colour (NamedColour::at (beat.getTrackColour (index)).getArgb());
}

bool BeatStepGrid::isDimmed (int index) const
{
    // Mute is tested first, so a track that is both muted and solo is dimmed. A track that is not
    // an object reads as neither.
    const auto track = beat.getTrack (index);
    if ((bool) track[beatStepGrid::ids::mu])
        return true;

    if ((bool) track[beatStepGrid::ids::so])
        return false;

    // Looks at the used tracks alone: a solo on the 33rd track dims nothing.
    for (int i = 0; i < beat.getNumUsedTracks(); ++i)
        if ((bool) beat.getTrack (i)[beatStepGrid::ids::so])
            return true;

    return false;
}

//==============================================================================
void BeatStepGrid::paint (juce::Graphics& g, const View& view) const
{
    // Later layers cover earlier ones: the row highlight must follow the shades and lines and come
    // before the opaque cells.
    paintBackground (g, view);

    if (view.selectedTrack >= 0)
    {
        g.setColour (beatStepGrid::selectedRow);
        g.fillRect (39.0f, 81.0f + rowHeight * (float) view.selectedTrack, (float) view.steps * view.stepWidth, 15.0f);
    }

    paintCells (g, view);

    g.setColour (headerColour());
    g.setFont (EmbeddedFonts::robotoMediumFont().withHeight (14.0f));
    const std::pair<const char*, int> headers[] { { "P", 12 }, { "S", 24 }, { "M", 430 }, { "S", 443 } };
    for (const auto& [text, x] : headers)
        g.drawText (text, juce::Rectangle<int> (x, 63, 60, 30), juce::Justification::left, false);

    paintLamps (g, view);
}

void BeatStepGrid::paintBackground (juce::Graphics& g, const View& view) const
{
    // steps must be 1 to 32: 0 would divide by zero below, and more would read past the table.
    // Each group size divides its step count, so whole groups cover the row: 16 steps make 4
    // groups of 4.
    const auto groupSize = stepGroupSizes[(size_t) view.steps];
    const auto height = (float) view.tracks * rowHeight;

    for (int k = 0; k < view.steps / groupSize; ++k)
    {
        g.setColour (groupShade (k));
        g.fillRect (39.0f + (float) (k * groupSize) * view.stepWidth, gridTop, (float) groupSize * view.stepWidth, height);
    }

    // One-pixel lines as rectangles in one list: stroking each as a path
    // costs several times as much at scale 2.
    juce::RectangleList<float> lines;
    // Runs up to and including steps, for the closing line at the right edge: 16 steps need 17
    // lines.
    for (int j = 0; j <= view.steps; ++j)
        lines.addWithoutMerging ({ 39.0f + (float) j * view.stepWidth, 82.5f, 1.0f, height });

    for (int i = 0; i <= view.tracks; ++i)
        lines.addWithoutMerging ({ 39.5f, 82.0f + (float) i * rowHeight, (float) view.steps * view.stepWidth, 1.0f });

    g.setColour (beatStepGrid::lineColour);
    g.fillRectList (lines);
}

void BeatStepGrid::paintCells (juce::Graphics& g, const View& view) const
{
    // Bounded by both counts, since the decoded lists can be fewer than the rows the View asks
    // for.
    for (int i = 0; i < view.tracks && i < (int) beat.trackSteps.size(); ++i)
    {
        // Worked out once per row, because it may scan all the used tracks for a solo.
        const auto dimmed = isDimmed (i);
        const auto colour = dimmed ? juce::Colour (0xff808080) : trackColour (i);
        const auto& entries = beat.trackSteps[(size_t) i];

        for (int j = 0; j < view.steps; ++j)
        {
            // A step takes two entries and the first one is shown: step 31 reads entry 62. Zero
            // and negative entries leave the cell empty.
            const auto velocity = entries[(size_t) (2 * j)];
            if (velocity <= 0)
                continue;

            const auto x = 40.0f + (float) j * view.stepWidth;
            // The cell turns white while the playhead is less than 5 pixels past its left edge. A
            // playhead at -1 matches no cell, as x starts at 40.
            const auto underPlayhead = ! dimmed && x < view.playheadX && view.playheadX < x + 5.0f;
            // Louder hits are more solid: velocity 64 gives about 0.5, and anything above 127
            // stays at 1.
            const auto alpha = juce::jmin (1.0f, (float) velocity / 127.0f);
            // Blended here onto what lies beneath, so the fill is opaque: at
            // scale 2 blending a thousand cells pixel by pixel costs twice as much.
            auto under = groupShade (j / stepGroupSizes[(size_t) view.steps]);
            // The opaque fill would otherwise hide the row highlight beneath it.
            if (i == view.selectedTrack)
                under = under.overlaidWith (beatStepGrid::selectedRow);
            g.setColour (under.overlaidWith ((underPlayhead ? juce::Colours::white : colour).withMultipliedAlpha (alpha)));
            // One pixel narrower than the step and one lower than the row, which leaves the grid
            // lines visible.
            g.fillRect (x, 83.0f + rowHeight * (float) i, view.stepWidth - 1.0f, 11.0f);
        }
    }
}

void BeatStepGrid::paintLamps (juce::Graphics& g, const View& view) const
{
    const auto anySolo = [this, &view] {
        for (int i = 0; i < view.tracks; ++i)
            if ((bool) beat.getTrack (i)[beatStepGrid::ids::so])
                return true;
        return false;
    }();

    const auto off = beatStepGrid::lineColour;
    for (int i = 0; i < view.tracks; ++i)
    {
        const auto track = beat.getTrack (i);
        const auto y = 83.0f + rowHeight * (float) i;
        const auto muted = (bool) track[beatStepGrid::ids::mu];
        const auto solo = (bool) track[beatStepGrid::ids::so];

        // The order decides: a solo track's mute lamp is off even if it is muted, a muted one is
        // bright red, and one held back by another track's solo is dark red.
        const auto muteColour = solo    ? off
                              : muted   ? juce::Colour (0xffe92f10)
                              : anySolo ? juce::Colour (0xff6d362d)
                                        : off;

        // The left edges must stay inside the column ranges that hitTest() checks.
        const std::pair<float, juce::Colour> boxes[] {
            { 11.0f, i == view.previewedTrack ? juce::Colour (0xff2caf17) : off },
            { 23.0f, i == view.selectedTrack ? juce::Colour (0xffffa500) : off },
            { 430.0f, muteColour },
            { 442.0f, solo ? juce::Colour (0xff2caf17) : off },
        };

        for (const auto& [x, colour] : boxes)
        {
            g.setColour (colour);
            g.fillRect (x, y, 10.0f, 10.0f);
        }
    }
}

void BeatStepGrid::paintPlayhead (juce::Graphics& g, float playheadX, int tracks)
{
    const auto bottom = (float) tracks * rowHeight;
    g.setColour (juce::Colour (0xffffa500));
    g.fillRect (playheadX - 0.5f, 82.5f, 1.0f, bottom);

    // Near the left edge, as with the resting value -1, the marker is left out. With 2 tracks its
    // tip lies at 83 + 24 = 107 and its base 6 pixels lower.
    if (playheadX >= 10.0f)
    {
        juce::Path marker;
        marker.addTriangle (playheadX, 83.0f + bottom, playheadX - 3.0f, 89.0f + bottom, playheadX + 3.0f, 89.0f + bottom);
        g.fillPath (marker);
    }
}

//==============================================================================
BeatStepGrid::Hit BeatStepGrid::hitTest (int x, int y, int tracks, int steps, float stepWidth)
{
    using Part = Hit::Part;
    // floor, not truncation: y = 82 gives -1 and is rejected below, where a plain cast would give
    // row 0. y = 94 is still row 0, y = 95 is row 1.
    const auto row = (int) std::floor ((float) (y - 83) / rowHeight);

    if (y < 82 || y > gridBottom || row < 0 || row >= tracks)
        return {};

    // Takes in everything left of the select lamps, not just the lamp itself.
    if (x < 23)
        return { Part::preview, row };

    if (x <= 34)
        return { Part::select, row };

    if (x >= 38 && x <= 423)
    {
        // stepWidth must be above 0. At width 12, x = 62 gives 23 / 12, so step 1; x = 38 gives -1
        // and is rejected, and so is x = 423 with 32 steps, which gives 32.
        const auto step = (int) std::floor ((float) (x - 39) / stepWidth);
        if (step < 0 || step >= steps)
            return {};

        return { Part::step, row, step };
    }

    // The mute and solo ranges adjoin, so the small gap between the two lamps counts as mute.
    if (x >= 430 && x <= 441)
        return { Part::mute, row };

    if (x >= 442 && x <= 453)
        return { Part::solo, row };

    return {};
}
