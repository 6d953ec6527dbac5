// The box painters' sheet a reviewer looks at: the eight painters in nine
// states each, in both built-in themes, written beside the test executable
// as painters-light.png and painters-dark.png.
#include "BoxPainterRig.h"
#include "resources/EmbeddedFonts.h"
#include "support/ComponentDriver.h"
#include "ui/main/LaunchpadBeatBox.h"
#include "ui/main/LaunchpadEmptyBox.h"
#include "ui/main/LaunchpadLoopBox.h"
#include "ui/main/LaunchpadNoteBox.h"
#include "ui/main/LaunchpadProgramBox.h"
#include "ui/main/LaunchpadSampleBox.h"
#include "ui/main/LaunchpadStopBox.h"
#include "ui/main/LaunchpadTempoBox.h"

#include <gtest/gtest.h>

#include <functional>

namespace boxPainterSheetTest
{
namespace
{
constexpr int cell = 66; // a 60 × 60 box and its gap
constexpr int labelWidth = 70;
constexpr int headerHeight = 22;
// Has to match the columns that stateAt handles. Raising it without adding a name leaves a null
// pointer in stateNames.
constexpr int numStates = 9;
constexpr int numPainters = 8;

// The order follows the case numbers in stateAt, so a label and its column must move together.
const char* const stateNames[numStates] { "plain", "hovered", "selected", "pressed", "ghost",
                                          "error", "lit flash", "pulsing", "playing" };
// The order follows the case numbers in paintBox; the pixel checks in the test also address
// painters by these row numbers.
const char* const painterNames[numPainters] { "empty", "note", "beat", "stop", "program", "sample", "loop", "tempo" };

/** What one state sets: the box flags and the live values. */
struct State
{
    boxPainterRig::BoxFlags flags;
    bool error = false;
    bool flashOn = false;
    bool pulsing = false;
    bool playing = false;
};

// Column 0 matches no case and keeps the defaults, which makes it the plain state. The column also
// serves as the box index, so the boxes of a row carry 0 to 8.
State stateAt (int column)
{
    State s;
    s.flags.index = column;
    switch (column)
    {
        case 1: s.flags.hovered = true; break;
        case 2: s.flags.selected = true; break;
        case 3: s.flags.pressed = true; break;
        case 4: s.flags.ghost = true; break;
        case 5: s.error = true; break;
        case 6: s.flashOn = true; break;
        case 7: s.pulsing = true; break;
        // The playing column pulses as well, so it shows both effects together.
        case 8:
            s.playing = true;
            s.pulsing = true;
            break;
        default: break;
    }
    return s;
}

// Fills only the pad fields that belong to the chosen painter and then draws one box at the
// context's position. The pad is new for each call, so nothing carries over from one cell to the
// next.
void paintBox (const BoxPaintContext& context, int painter, const State& s)
{
    PadAnimation animation;
    animation.flashOn = s.flashOn;
    animation.pulsing = s.pulsing;
    // Freezes the pulse at a fixed value, which keeps the sheet the same from run to run.
    animation.pulse = s.pulsing ? 0.5f : 0.0f;

    const SlotPlayback playback { s.playing, 3000, 10000 };

    PadState pad;
    pad.error = s.error;

    switch (painter)
    {
        case 0:
            LaunchpadEmptyBox().draw (context, pad, 2, "C#3");
            break;
        case 1:
            pad.type = 1;
            pad.note.name = "Piano";
            pad.note.colour = 10;
            pad.note.group = 0;
            LaunchpadNoteBox().draw (context, pad, 60);
            break;
        case 2:
            pad.type = 2;
            pad.beat.name = "Beat 1";
            pad.beat.colour = 27;
            pad.beat.group = 2;
            LaunchpadBeatBox().draw (context, pad, animation);
            break;
        case 3:
            pad.type = 3;
            pad.stopGroup = 3;
            // Playing gives 1, the lit flash 2 and the other columns 0. Column 6 therefore passes
            // 2 with the flash on, and column 8 passes 1 with it off.
            LaunchpadStopBox().draw (context, pad, { s.playing ? 1 : (s.flashOn ? 2 : 0), s.flashOn });
            break;
        case 4:
            pad.program.name = "Strings";
            pad.program.colour = 31;
            LaunchpadProgramBox().draw (context, pad, animation);
            break;
        case 5:
            pad.type = 5;
            pad.sample.name = "Kick 01";
            pad.sample.colour = 5;
            LaunchpadSampleBox().draw (context, pad, playback);
            break;
        case 6:
        {
            pad.type = 6;
            pad.loop.name = "Groove";
            pad.loop.icon = 12;
            pad.loop.colour = 9;
            pad.loop.group = 4;
            pad.loop.bpm = 98;
            pad.loop.warning = true;
            LoopPadAnimation loopAnimation;
            // Assigns just the PadAnimation part of the loop animation; the transport and tempo
            // fields are set separately below.
            static_cast<PadAnimation&> (loopAnimation) = animation;
            loopAnimation.transportActive = s.playing;
            // Differs from the loop's own 98 bpm in each column.
            loopAnimation.projectTempo = 120;
            LaunchpadLoopBox().draw (context, pad, playback, loopAnimation);
            break;
        }
        default:
            pad.type = 7;
            pad.tempoBpm = 128;
            LaunchpadTempoBox().draw (context, pad);
            break;
    }
}

juce::Image paintSheet (const zet::Theme& theme)
{
    // Comes to 70 + 9 * 66 = 664 by 22 + 8 * 66 = 550 pixels.
    juce::Image sheet (juce::Image::ARGB, labelWidth + numStates * cell, headerHeight + numPainters * cell, true,
                       juce::SoftwareImageType());
    juce::Graphics g (sheet);
    g.fillAll (theme.gridBackgroundColor);

    g.setColour (juce::Colours::white);
    g.setFont (EmbeddedFonts::robotoMediumFont().withHeight (12.0f));
    for (int column = 0; column < numStates; ++column)
        g.drawText (stateNames[column], labelWidth + column * cell, 0, cell, headerHeight, juce::Justification::centred, false);

    for (int row = 0; row < numPainters; ++row)
    {
        // Set again for each row, because the painters of the row before share this graphics
        // context and may leave another colour or font.
        g.setColour (juce::Colours::white);
        g.setFont (EmbeddedFonts::robotoMediumFont().withHeight (12.0f));
        g.drawText (painterNames[row], 4, headerHeight + row * cell, labelWidth - 8, 60, juce::Justification::centredLeft, false);

        for (int column = 0; column < numStates; ++column)
        {
            // Painters expect the base font to be selected by their caller, and the previous box
            // may have changed it.
            boxPainterRig::selectBaseFont (g);
            const auto state = stateAt (column);
            // Row 3, column 8 starts at x = 70 + 8 * 66 = 598 and y = 22 + 3 * 66 = 220.
            const auto context = boxPainterRig::makeContext (g, theme, state.flags, (float) (labelWidth + column * cell),
                                                             (float) (headerHeight + row * cell));
            paintBox (context, row, state);
        }
    }

    return sheet;
}

TEST (BoxPainterSheet, WritesOneSheetPerTheme)
{
    for (const auto* name : { "Light", "Dark" })
    {
        // Must precede the lookup of the current theme, so that the sheet and the expected colours
        // come from the same theme.
        const testSupport::ScopedTheme theme (name);
        const auto& current = *zet::Themes::getInstance().theme;
        const auto sheet = paintSheet (current);

        // The plain stop box is idle dark red, the playing one coral red;
        // the plain tempo box shows colour 17; the ghost empty box the drag grey.
        const auto at = [&] (int row, int column, int x, int y) {
            // Turns a point inside a box into a sheet position: at (3, 8, 8, 40) reads pixel (606,
            // 260).
            return sheet.getPixelAt (labelWidth + column * cell + x, headerHeight + row * cell + y);
        };
        EXPECT_EQ (at (3, 0, 8, 40), juce::Colour (0xff891e28));
        EXPECT_EQ (at (3, 8, 8, 40), juce::Colour (0xfff44c2f));
        EXPECT_EQ (at (7, 0, 8, 40), current.boxColors[17]);
        // In the error state the sample box is filled with the icon colour instead of its own
        // colour 5.
        EXPECT_EQ (at (5, 5, 8, 40), current.boxIconColor);
        // At x = 1 the probe hits the left edge of the box, which is white when pressed and orange
        // when selected.
        EXPECT_EQ (at (5, 3, 1, 30), juce::Colours::white);
        EXPECT_EQ (at (5, 2, 1, 30), juce::Colour (0xffffa500));
        // The lit flash replaces the loop's colour 9 with colour 0.
        EXPECT_EQ (at (6, 6, 8, 40), current.boxColors[0]);

        const auto fileName = "painters-" + juce::String (name).toLowerCase() + ".png";
        ASSERT_TRUE (testSupport::writeScreenshot (sheet, fileName));

        // Reads the file from beside the executable, which checks both its place and that it
        // decodes. A failed load gives a null image with empty bounds, so the comparison fails.
        const auto readBack = juce::ImageFileFormat::loadFrom (
            juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile (fileName));
        EXPECT_EQ (readBack.getBounds(), sheet.getBounds());
    }
}
} // namespace
} // namespace boxPainterSheetTest
