#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

struct BeatEncoder;

/** The step grid of the beat editor: where its rows, cells and lamps lie,
    how they and the playhead are painted, and what a press at a point hits.

    It paints into the editor's own Graphics, between the editor's fill and
    its read-outs, so the grid shares the editor's opaque background; it
    keeps no state: the editor hands it the beat and what to show. Points
    are in the editor's coordinates.

    Message thread.
*/
class BeatStepGrid
{
public:
    static constexpr float gridTop = 82.0f;
    static constexpr float rowHeight = 12.0f;
    static constexpr int gridBottom = 466;

    /** Steps per shaded group for each step count (index 0 unused). */
    static constexpr std::array<int, 33> stepGroupSizes { 0, 1, 2, 3, 4, 5, 3, 7, 4, 3, 5, 11, 3, 13, 7, 5, 4,
                                                          17, 3, 19, 5, 7, 11, 23, 3, 5, 13, 3, 7, 29, 5, 31, 4 };

    /** What one paint shows. */
    struct View
    {
        int tracks = 0; ///< rows drawn
        int steps = 32;
        float stepWidth = 12.0f;
        int selectedTrack = -1;
        int previewedTrack = -1;
        float playheadX = -1.0f;
    };

    /** What a press lands on. */
    struct Hit
    {
        enum class Part
        {
            none, ///< outside the grid, or between its parts
            preview, ///< the P lamp column: audition the row's note
            select, ///< the S lamp column: select the row
            step, ///< a step cell
            mute,
            solo
        };

        Part part = Part::none;
        int row = -1;
        int step = -1;
    };

    /** beat must outlive the grid. */
    explicit BeatStepGrid (const BeatEncoder& beat);

    /** The shaded step groups, the lines, the selected row, the set steps,
        the column headers and each row's four lamps.
    */
    void paint (juce::Graphics& g, const View& view) const;

    /** The playhead line over the tracks' rows and its marker under them. */
    static void paintPlayhead (juce::Graphics& g, float playheadX, int tracks);

    /** What a press at (x, y) lands on among tracks rows of steps cells. */
    static Hit hitTest (int x, int y, int tracks, int steps, float stepWidth);

    /** Whether the track is painted grey: muted, or not solo while another is. */
    bool isDimmed (int index) const;

    /** The colour of a track's cells (the palette entry of BeatEncoder::getTrackColour). */
    juce::Colour trackColour (int index) const;

    /** The column headers' colour: the fixed one on the dark theme, the
        light theme's text on the light one.
    */
    static juce::Colour headerColour();

    /** The opaque shade of step group stepGroup over the theme's fill. */
    static juce::Colour groupShade (int stepGroup);

private:
    void paintBackground (juce::Graphics& g, const View& view) const;
    void paintCells (juce::Graphics& g, const View& view) const;
    void paintLamps (juce::Graphics& g, const View& view) const;

    const BeatEncoder& beat;
};
