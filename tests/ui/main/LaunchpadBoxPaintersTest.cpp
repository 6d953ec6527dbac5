// The eight box painters in both built-in themes: states against pixels,
// and what each draws (through a recording graphics context).
#include "BoxPainterRig.h"
#include "model/NamedColour.h"
#include "resources/EmbeddedFonts.h"
#include "resources/Icons.h"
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
#include <limits>

namespace launchpadBoxPaintersTest
{
namespace
{
using boxPainterRig::BoxFlags;
using boxPainterRig::RecordingContext;

/** A built-in theme and the colours the painters must take from it. */
struct ThemeCase
{
    // Selects the theme through ScopedTheme and labels the failure messages.
    const char* name;
    juce::uint32 neutral; // box colour 0
    juce::uint32 text; // palette 13
    juce::uint32 errorGrey; // palette 37
};

// The expected values are written out instead of being read from the themes, so a changed theme
// fails the tests rather than moving the expectation along with it.
const ThemeCase themes[] { { "Light", 0xffbbbbbb, 0xff494848, 0xffaaaaaa },
                           { "Dark", 0xff666666, 0xffe0e0e0, 0xff999999 } };

// Reads the theme pointer anew on each call, so the result follows the ScopedTheme of the running
// test. A reference kept from before a switch would still name the old theme.
const zet::Theme& current() { return *zet::Themes::getInstance().theme; }

// A pixel no painter draws content on for pads without a name or icon: left
// of the centre, inside the outline, below the glyph.
constexpr int probeX = 8;
// Content that reaches (8, 40) would break the many tests that take this pixel for the box colour.
// A new label or badge has to keep clear of it, or the probe has to move.
constexpr int probeY = 40;

juce::Colour probe (const juce::Image& image) { return image.getPixelAt (probeX, probeY); }
// One pixel in from the middle of the left side: it shows the outline if there is one, otherwise
// the box colour.
juce::Colour edge (const juce::Image& image) { return image.getPixelAt (1, 30); }

// An index outside the list gives a transparent black colour, the default that juce::Array
// returns, and no failure. A mistyped index in a test therefore shows up as an odd expected
// colour.
juce::Colour boxColour (int colour) { return current().boxColors[colour]; }

// Looks at alpha alone and stops at the first pixel that isn't fully transparent. An image without
// pixels would count as transparent.
bool isTransparent (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}

// Has no name or icon, so that the probe pixel shows the plain box colour. Colour 5 is the default
// that other tests expect when they pass no argument.
PadState samplePad (int colour = 5)
{
    PadState pad;
    pad.type = 5;
    pad.sample.colour = colour;
    return pad;
}

PadState loopPad (int colour = 5, int bpm = 120)
{
    PadState pad;
    pad.type = 6;
    pad.loop.colour = colour;
    pad.loop.bpm = bpm;
    // Group 4 is what the pulsing test later looks for as the text "4".
    pad.loop.group = 4;
    return pad;
}

//==============================================================================
TEST (LaunchpadBoxPainters, ContextTakesTheThemesColours)
{
    for (const auto& t : themes)
    {
        // Has to come before the first call of current(), which would otherwise return the theme
        // selected earlier.
        const testSupport::ScopedTheme theme (t.name);
        juce::Image image (juce::Image::ARGB, 60, 60, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        const auto context = BoxPaintContext::fromTheme (g, current());

        // Compares addresses, not contents: the context refers to the theme's own list, so the
        // theme has to outlive the context.
        EXPECT_EQ (&context.boxColours, &current().boxColors);
        // With 53 entries the valid colours are 0 to 52, the limits that the two loops below probe
        // from both sides.
        EXPECT_EQ (context.boxColours.size(), 53);
        EXPECT_EQ (context.textColour, juce::Colour (t.text)) << t.name;
        EXPECT_EQ (context.errorColour, juce::Colour (t.errorGrey)) << t.name;
        EXPECT_EQ (context.getBoxColour (0), juce::Colour (t.neutral)) << t.name;
        EXPECT_TRUE (context.outputAvailable);
        // A context made from a theme starts with the interaction flags off and the output
        // available, so a test has to set just what differs.
        EXPECT_FALSE (context.hovered || context.selected || context.ghost || context.pressed);

        // These entries have to equal the named colours in both themes, unlike entry 0, whose
        // value depends on the theme.
        for (const auto colour : { 1, 22, 52 })
            EXPECT_EQ (context.getBoxColour (colour), juce::Colour (NamedColour::at (colour).argb)) << colour;

        // Includes the extreme int values, so the range check must not rely on arithmetic that
        // could overflow.
        for (const auto colour : { 53, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max() })
            EXPECT_EQ (context.getBoxColour (colour), juce::Colours::transparentBlack) << colour;
    }
}

//==============================================================================
struct StopCase
{
    // State 1 is lit in both flash phases and state 2 only while flashOn is true. The other states
    // tested, 0, 3 and -1, stay dark.
    int groupState;
    bool flashOn;
    int stopGroup;
    bool lit;
};

TEST (LaunchpadBoxPainters, StopBoxIsCoralRedWhileItsGroupPlays)
{
    // Group 0 and group 9 are dark even in state 1, whereas 1 and 8, the ends of the range, light
    // up. The group of the pad is therefore checked before the state counts.
    const StopCase cases[] {
        { 1, false, 3, true },
        { 1, true, 3, true },
        { 2, true, 3, true },
        { 2, false, 3, false },
        { 0, false, 3, false },
        { 0, true, 3, false },
        { 3, true, 3, false },
        { -1, true, 3, false },
        // A group outside 1 to 8 shows idle.
        { 1, false, 0, false },
        { 1, false, 9, false },
        { 1, true, 8, true },
        { 1, true, 1, true },
    };

    for (const auto& t : themes)
    {
        const testSupport::ScopedTheme theme (t.name);

        for (const auto& c : cases)
        {
            PadState pad;
            pad.type = 3;
            pad.stopGroup = c.stopGroup;
            const auto image = boxPainterRig::paintBox (current(), {}, [&] (const BoxPaintContext& context) {
                LaunchpadStopBox().draw (context, pad, { c.groupState, c.flashOn });
            });
            // Both colours are the same in the two themes, so they are written here and not taken
            // from ThemeCase.
            EXPECT_EQ (probe (image), juce::Colour (c.lit ? 0xfff44c2fu : 0xff891e28u))
                << t.name << " state " << c.groupState << " flash " << c.flashOn << " group " << c.stopGroup;
        }
    }
}

TEST (LaunchpadBoxPainters, StopBoxLabelsItsGroup)
{
    PadState pad;
    pad.type = 3;
    pad.stopGroup = 6;

    for (const auto hovered : { false, true })
    {
        BoxFlags flags;
        flags.hovered = hovered;
        // Index 40 makes the box number "41", which can't be confused with the group number 6.
        flags.index = 40;
        RecordingContext recorder;
        boxPainterRig::record (recorder, zet::Themes::getInstance().lightTheme, flags, [&] (const BoxPaintContext& context) {
            LaunchpadStopBox().draw (context, pad, {});
        });
        EXPECT_TRUE (recorder.drew ("stop", EmbeddedFonts::robotoMediumTypeface(), 16.0f));
        EXPECT_TRUE (recorder.drew ("6", EmbeddedFonts::robotoMediumTypeface(), 20.0f));
        // Comparing with hovered checks both directions: the number has to appear while hovered
        // and to be absent otherwise.
        EXPECT_EQ (recorder.drew ("41", EmbeddedFonts::robotoMediumTypeface(), 14.0f), hovered);
    }
}

TEST (LaunchpadBoxPainters, TempoBoxAlwaysUsesBoxColour17)
{
    for (const auto& t : themes)
    {
        const testSupport::ScopedTheme theme (t.name);
        // Confirms that entry 17 holds its named colour in this theme. Without this, the
        // comparison below could pass with a wrong entry on both sides.
        ASSERT_EQ (boxColour (17), juce::Colour (NamedColour::at (17).argb));

        // Covers valid entries, entry 17 itself and the values just outside the list at both ends.
        // None of them may reach the painter.
        for (const auto colour : { 0, 5, 17, 52, 53, -1 })
        {
            // The pad keeps no tempo colour: whatever "color" the box had,
            // the painter shows entry 17.
            auto pad = PadState::fromBox (juce::JSON::parse (R"({"type": 7, "bpm": 132, "color": )" + juce::String (colour) + "}"));
            // Stops here if the JSON was not read as a tempo box, since the checks below would
            // then say nothing about the painter.
            ASSERT_EQ (pad.type, 7);
            const auto image = boxPainterRig::paintBox (current(), {}, [&] (const BoxPaintContext& context) {
                LaunchpadTempoBox().draw (context, pad);
            });
            EXPECT_EQ (probe (image), boxColour (17)) << t.name << " " << colour;

            RecordingContext recorder;
            boxPainterRig::record (recorder, current(), {}, [&] (const BoxPaintContext& context) { LaunchpadTempoBox().draw (context, pad); });
            EXPECT_TRUE (recorder.drew ("tempo", EmbeddedFonts::robotoMediumTypeface(), 14.0f));
            // The expected text comes from the pad and not from the 132 in the JSON, so this
            // checks the painter and not the parsing.
            EXPECT_TRUE (recorder.drew (juce::String (pad.tempoBpm), EmbeddedFonts::robotoMediumTypeface(), 20.0f));
        }
    }
}

// The list that is too short for entry 17 gives a transparent tempo box.
TEST (LaunchpadBoxPainters, TempoBoxIsTransparentWithAShortColourList)
{
    // Two entries, so index 17 is far outside and the lookup has to give transparent black.
    const juce::Array<juce::Colour> shortList { juce::Colours::red, juce::Colours::green };
    juce::Image image (juce::Image::ARGB, 60, 60, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    // Built by hand because fromTheme would bring in the full colour list. The values are
    // positional, so a new or moved member of BoxPaintContext has to be matched here.
    const BoxPaintContext context { g, 0.0f, 0.0f, 0, false, false, false, false, true, shortList, juce::Colours::black, juce::Colours::grey };
    LaunchpadTempoBox().draw (context, PadState::fromBox (juce::JSON::parse (R"({"type": 7})")));
    EXPECT_EQ (probe (image).getAlpha(), 0);
}

//==============================================================================
struct OutlineCase
{
    // outputAvailable stands before selected in this struct, so rows can't be copied over from a
    // table that lists them the other way round.
    bool pressed, outputAvailable, selected;
    juce::uint32 edge; // 0: the box colour shows
};

// A missing output alone changes nothing; it turns the white press outline red. Once the pad is
// selected, the outline is orange whatever the other two flags say.
const OutlineCase outlineCases[] {
    { false, true, false, 0 },
    { false, false, false, 0 },
    { true, true, false, 0xffffffff },
    { true, false, false, 0xffff4444 },
    { true, true, true, 0xffffa500 },
    { true, false, true, 0xffffa500 },
    { false, false, true, 0xffffa500 },
};

TEST (LaunchpadBoxPainters, PressedBoxWithoutItsOutputIsOutlinedRed)
{
    for (const auto& t : themes)
    {
        const testSupport::ScopedTheme theme (t.name);

        for (const auto& c : outlineCases)
        {
            BoxFlags flags;
            flags.pressed = c.pressed;
            flags.outputAvailable = c.outputAvailable;
            flags.selected = c.selected;

            const std::pair<const char*, std::function<void (const BoxPaintContext&)>> painters[] {
                { "sample", [] (const BoxPaintContext& context) { LaunchpadSampleBox().draw (context, samplePad(), {}); } },
                { "loop", [] (const BoxPaintContext& context) { LaunchpadLoopBox().draw (context, loopPad(), {}, {}); } },
            };

            for (const auto& painter : painters)
            {
                const auto image = boxPainterRig::paintBox (current(), flags, painter.second);
                // An edge of 0 means that no outline is drawn, so the box colour has to reach out
                // to this pixel.
                EXPECT_EQ (edge (image), c.edge == 0 ? boxColour (5) : juce::Colour (c.edge))
                    << t.name << " " << painter.first << " pressed " << c.pressed << " output " << c.outputAvailable
                    << " selected " << c.selected;
                // The box colour inside must not depend on the flags, and the outline must not
                // reach in as far as the probe.
                EXPECT_EQ (probe (image), boxColour (5));
            }
        }
    }
}

//==============================================================================
struct LoopCase
{
    // Goes into the failure message, to tell the rows apart.
    const char* what;
    bool flashOn;
    bool transportActive;
    int projectTempo;
    int bpm;
    bool veil;
};

TEST (LaunchpadBoxPainters, LoopVeilOnlyWhileTheTransportRunsAtAnotherTempo)
{
    // The veil needs two things at once: a running transport and a project tempo that differs from
    // the loop's bpm. A difference of one is enough, as 121 against 120 shows. The flash phase has
    // no say in it.
    const LoopCase cases[] {
        { "idle, other tempo", false, false, 90, 120, false },
        { "running, same tempo", false, true, 120, 120, false },
        { "running, other tempo", false, true, 90, 120, true },
        { "running, one higher", false, true, 121, 120, true },
        { "lit, running, other tempo", true, true, 90, 120, true },
        { "lit, idle", true, false, 90, 120, false },
        { "lit, same tempo", true, true, 120, 120, false },
    };

    for (const auto& t : themes)
    {
        const testSupport::ScopedTheme theme (t.name);

        for (const auto& c : cases)
        {
            LoopPadAnimation animation;
            animation.flashOn = c.flashOn;
            animation.transportActive = c.transportActive;
            animation.projectTempo = c.projectTempo;

            // Pressed and selected: the lit phase still draws no outline.
            BoxFlags flags;
            flags.pressed = true;
            flags.selected = true;

            // The pad carries the bpm of the row, which the painter compares with projectTempo
            // from the animation.
            const auto pad = loopPad (5, c.bpm);
            const auto image = boxPainterRig::paintBox (current(), flags, [&] (const BoxPaintContext& context) {
                LaunchpadLoopBox().draw (context, pad, {}, animation);
            });

            // While lit, the box takes entry 0 instead of its own colour 5.
            const auto base = boxColour (c.flashOn ? 0 : 5);
            // The veil has an alpha of 0x99, which is 60 percent. On the neutral 0xbb of the light
            // theme this gives 0.6 * 102 + 0.4 * 187 = 136 per channel.
            const auto expected = c.veil ? base.overlaidWith (juce::Colour (0x99666666)) : base;
            EXPECT_TRUE (testSupport::coloursNear (probe (image), expected, 2))
                << t.name << " " << c.what << ": " << probe (image).toDisplayString (true);

            if (c.flashOn)
            {
                // The edge has to equal the inside here, veil included, although the pad is both
                // pressed and selected.
                EXPECT_TRUE (testSupport::coloursNear (edge (image), expected, 2)) << t.name << " " << c.what;
                EXPECT_EQ (boxColour (0), juce::Colour (t.neutral));
            }
            else
            {
                // An exact comparison: the veil must not tint the outline, so the outline has to
                // come after it.
                EXPECT_EQ (edge (image), juce::Colour (0xffffa500)) << t.name << " " << c.what;
            }
        }
    }
}

// In the lit phase a loop box shows its background only; a beat or program
// box keeps its name, glyph and outlines on the neutral colour.
TEST (LaunchpadBoxPainters, LitFlashPhase)
{
    // All three flags are on, so that outlines and labels would appear if the lit phase didn't
    // suppress them for the loop.
    BoxFlags flags;
    flags.pressed = true;
    flags.selected = true;
    flags.hovered = true;

    PadState loop = loopPad();
    loop.loop.name = "Groove";
    loop.loop.icon = 12;
    loop.loop.warning = true;
    loop.error = true;

    LoopPadAnimation loopAnimation;
    loopAnimation.flashOn = true;

    RecordingContext loopRecorder;
    boxPainterRig::record (loopRecorder, zet::Themes::getInstance().lightTheme, flags, [&] (const BoxPaintContext& context) {
        LaunchpadLoopBox().draw (context, loop, { true, 10, 100 }, loopAnimation);
    });
    // The runs hold text and glyphs, so this rules out name, labels and play-mode glyph together,
    // even with a playback passed in.
    EXPECT_TRUE (loopRecorder.runs.empty());

    PadState beat;
    beat.type = 2;
    beat.beat.name = "Beat";
    // Colour 9 differs from the neutral entry 0, so the probe below shows whether the lit phase
    // really replaced it.
    beat.beat.colour = 9;

    PadState program;
    program.program.name = "Prog";
    program.program.colour = 9;

    PadAnimation animation;
    animation.flashOn = true;

    for (const auto& t : themes)
    {
        const testSupport::ScopedTheme theme (t.name);

        // The first member is both the label for messages and the name the pad was given, and the
        // text check below relies on the two being equal.
        const std::pair<const char*, std::function<void (const BoxPaintContext&)>> painters[] {
            { "Beat", [&] (const BoxPaintContext& context) { LaunchpadBeatBox().draw (context, beat, animation); } },
            { "Prog", [&] (const BoxPaintContext& context) { LaunchpadProgramBox().draw (context, program, animation); } },
        };

        for (const auto& painter : painters)
        {
            const auto image = boxPainterRig::paintBox (current(), flags, painter.second);
            // The lit phase replaces the box colour here as well, but unlike the loop box these
            // two keep drawing their content over it.
            EXPECT_EQ (probe (image), juce::Colour (t.neutral)) << t.name << " " << painter.first;
            EXPECT_EQ (edge (image), juce::Colour (0xffffa500)) << t.name << " " << painter.first;

            RecordingContext recorder;
            boxPainterRig::record (recorder, current(), flags, painter.second);
            // Four letters and no icon, hence the largest name height of 18.
            EXPECT_TRUE (recorder.drew (painter.first, EmbeddedFonts::robotoMediumTypeface(), 18.0f)) << painter.first;
            // The flags leave the index at its default, and the first box has the number 1.
            EXPECT_TRUE (recorder.drew ("1", EmbeddedFonts::robotoMediumTypeface(), 14.0f)) << painter.first;
            EXPECT_TRUE (recorder.drewIn (EmbeddedFonts::materialIconsTypeface())) << painter.first;
        }
    }
}

//==============================================================================
TEST (LaunchpadBoxPainters, ErrorBoxShowsErrorGreyAndBadge)
{
    // Fits the icon into the same square as the painter, 15 by 15 at (42, 2). The path serves as a
    // mask that tells which pixels have to show the badge colour.
    const auto badge = zet::Icons::getInstance().getIconFitted (16, 42.0f, 2.0f, 15.0f, 15.0f);

    for (const auto& t : themes)
    {
        const testSupport::ScopedTheme theme (t.name);
        // Checks the source of the grey first, so that a changed theme value is reported here and
        // not as a painter error.
        ASSERT_EQ (current().boxIconColor, juce::Colour (t.errorGrey));

        auto sample = samplePad();
        sample.error = true;
        auto loop = loopPad();
        loop.error = true;

        const std::pair<const char*, std::function<void (const BoxPaintContext&)>> painters[] {
            { "sample", [&] (const BoxPaintContext& context) { LaunchpadSampleBox().draw (context, sample, {}); } },
            { "loop", [&] (const BoxPaintContext& context) { LaunchpadLoopBox().draw (context, loop, {}, {}); } },
        };

        for (const auto& painter : painters)
        {
            const auto image = boxPainterRig::paintBox (current(), {}, painter.second);
            EXPECT_EQ (probe (image), juce::Colour (t.errorGrey)) << t.name << " " << painter.first;

            // Every pixel the badge covers fully is the badge colour; at
            // least a handful are.
            int covered = 0;
            // Walks over exactly the badge square, columns 42 to 56 and rows 2 to 16.
            for (int y = 2; y < 17; ++y)
                for (int x = 42; x < 57; ++x)
                {
                    bool inside = true;
                    // Tests nine points spread over the pixel and takes it as covered when all of
                    // them lie inside the path. Pixels on the rim are skipped, as anti-aliasing
                    // mixes their colour with the background.
                    for (const auto dx : { 0.1f, 0.5f, 0.9f })
                        for (const auto dy : { 0.1f, 0.5f, 0.9f })
                            inside = inside && badge.contains ((float) x + dx, (float) y + dy);

                    if (inside)
                    {
                        ++covered;
                        EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (x, y), juce::Colour (0xfff6b034), 3))
                            << t.name << " " << painter.first << " " << x << "," << y << " " << image.getPixelAt (x, y).toString();
                    }
                }
            // Without this lower bound the loop would pass when no pixel counted as covered and
            // nothing had been compared.
            EXPECT_GE (covered, 5) << painter.first;
        }

        // Without the error mark: the box colour and no badge colour anywhere.
        const auto plain = boxPainterRig::paintBox (current(), {}, [] (const BoxPaintContext& context) {
            LaunchpadSampleBox().draw (context, samplePad(), {});
        });
        EXPECT_EQ (probe (plain), boxColour (5));
        // (49, 12) lies inside the badge square, where the badge would be if an error were shown.
        EXPECT_NE (plain.getPixelAt (49, 12), juce::Colour (0xfff6b034));
    }
}

//==============================================================================
TEST (LaunchpadBoxPainters, ColourOutsideThePalettePaintsNothing)
{
    for (const auto& t : themes)
    {
        const testSupport::ScopedTheme theme (t.name);

        // 53 and -1 are the first values past either end. 1000 and -53 would turn into valid
        // entries if the index were wrapped: 1000 % 53 is 46, and -53 % 53 is 0.
        for (const auto colour : { 53, -1, 1000, -53 })
        {
            PadState note;
            note.type = 1;
            note.note.colour = colour;

            PadState beat;
            beat.type = 2;
            beat.beat.colour = colour;

            PadState program;
            program.program.colour = colour;

            // Pulsing moves a colour towards white; a bad one stays nothing.
            PadAnimation pulsing;
            // At 0.6 the pulse would give a transparent colour an alpha of about 0.6 * 0x55 = 51,
            // if it were mixed in without looking at the colour first.
            pulsing.pulsing = true;
            pulsing.pulse = 0.6f;
            LoopPadAnimation pulsingLoop;
            pulsingLoop.pulsing = true;
            pulsingLoop.pulse = 0.6f;

            // The order matters: the transparency checks after the loop pick sample and note by
            // the positions 0 and 1.
            const std::pair<const char*, std::function<void (const BoxPaintContext&)>> painters[] {
                { "sample", [&] (const BoxPaintContext& context) { LaunchpadSampleBox().draw (context, samplePad (colour), {}); } },
                { "note", [&] (const BoxPaintContext& context) { LaunchpadNoteBox().draw (context, note, 60); } },
                { "loop", [&] (const BoxPaintContext& context) { LaunchpadLoopBox().draw (context, loopPad (colour), {}, {}); } },
                { "beat", [&] (const BoxPaintContext& context) { LaunchpadBeatBox().draw (context, beat, {}); } },
                { "program", [&] (const BoxPaintContext& context) { LaunchpadProgramBox().draw (context, program, {}); } },
                { "pulsing loop", [&] (const BoxPaintContext& context) { LaunchpadLoopBox().draw (context, loopPad (colour), {}, pulsingLoop); } },
                { "pulsing beat", [&] (const BoxPaintContext& context) { LaunchpadBeatBox().draw (context, beat, pulsing); } },
            };

            for (const auto& painter : painters)
            {
                const auto image = boxPainterRig::paintBox (current(), {}, painter.second);
                EXPECT_EQ (probe (image).getAlpha(), 0) << t.name << " " << painter.first << " " << colour;
                // A second pixel near the bottom centre, so that a colour painted in just part of
                // the box would be noticed too.
                EXPECT_EQ (image.getPixelAt (30, 55).getAlpha(), 0) << t.name << " " << painter.first << " " << colour;
            }

            // Nameless sample and note boxes have nothing else to draw.
            EXPECT_TRUE (isTransparent (boxPainterRig::paintBox (current(), {}, painters[0].second))) << colour;
            EXPECT_TRUE (isTransparent (boxPainterRig::paintBox (current(), {}, painters[1].second))) << colour;
        }

        // The edges of the palette still paint.
        for (const auto colour : { 0, 52 })
        {
            const auto image = boxPainterRig::paintBox (current(), {}, [&] (const BoxPaintContext& context) {
                LaunchpadSampleBox().draw (context, samplePad (colour), {});
            });
            EXPECT_EQ (probe (image), boxColour (colour)) << colour;
        }
    }
}

//==============================================================================
TEST (LaunchpadBoxPainters, EmptyBoxShowsNoteNamesForLaunchpadTypes2And3)
{
    for (const auto& t : themes)
    {
        const testSupport::ScopedTheme theme (t.name);

        for (const auto& [type, shown] : { std::pair<int, bool> { 1, false }, { 2, true }, { 3, true }, { 0, false }, { 4, false } })
        {
            RecordingContext recorder;
            // The empty box takes the launchpad type and the note name from the caller; the pad
            // passed in is a default one.
            boxPainterRig::record (recorder, current(), {}, [&, lpType = type] (const BoxPaintContext& context) {
                LaunchpadEmptyBox().draw (context, {}, lpType, "C#3");
            });
            // The types on both sides of 2 and 3 are tested as well, so neither "at least 2" nor
            // "not 0" would pass.
            EXPECT_EQ (recorder.drew ("C#3", EmbeddedFonts::robotoMediumTypeface(), 14.0f), shown) << type;
        }

        // Its background is box colour 0, or a fixed dark grey in a drag image.
        for (const auto ghost : { false, true })
        {
            BoxFlags flags;
            flags.ghost = ghost;
            const auto image = boxPainterRig::paintBox (current(), flags, [] (const BoxPaintContext& context) {
                LaunchpadEmptyBox().draw (context, {}, 2, "C3");
            });
            // The ghost colour brings its own alpha of 0xaa, or 170. The three-quarter opacity of
            // other ghost boxes must not come on top, since that would leave about 127.
            const auto expected = ghost ? juce::Colour (0xaa555555) : juce::Colour (t.neutral);
            EXPECT_TRUE (testSupport::coloursNear (probe (image), expected, 1)) << t.name << " ghost " << ghost;
            // Alpha is compared by itself and without tolerance, because it is what tells the
            // ghost from a normal box.
            EXPECT_EQ (probe (image).getAlpha(), expected.getAlpha()) << t.name << " ghost " << ghost;
        }
    }

    // The note name is in the theme's text colour; the box number only when hovered.
    for (const auto hovered : { false, true })
    {
        BoxFlags flags;
        flags.hovered = hovered;
        // Index 62 gives the number "63". Launchpad type 1 is used below, so no note name is drawn
        // beside it.
        flags.index = 62;
        RecordingContext recorder;
        boxPainterRig::record (recorder, zet::Themes::getInstance().darkTheme, flags, [] (const BoxPaintContext& context) {
            LaunchpadEmptyBox().draw (context, {}, 1, "C3");
        });
        EXPECT_EQ (recorder.drew ("63", EmbeddedFonts::robotoMediumTypeface(), 14.0f), hovered);
    }
}

TEST (LaunchpadBoxPainters, NoteBoxLabelsWhileHoveredOrSelected)
{
    struct Case
    {
        bool hovered, selected;
        int group;
        // A null pointer means that no labels are expected at all.
        const char* label;
    };
    // Either hovering or selection alone brings out the labels. The third row has neither and
    // checks that they are absent.
    const Case cases[] { { true, false, 0, "All" }, { false, true, 0, "All" }, { false, false, 0, nullptr }, { true, false, 5, "5" }, { true, true, 2, "2" } };

    for (const auto& c : cases)
    {
        PadState pad;
        pad.type = 1;
        pad.note.group = c.group;
        pad.note.name = "Bass";
        // With an icon in the box, the name moves to the labels and disappears along with them.
        pad.note.iconPresent = true;
        pad.note.iconNo = 7;

        BoxFlags flags;
        flags.hovered = c.hovered;
        flags.selected = c.selected;
        // Group, note number 61 and box number "4" differ in every row, so one label can't stand
        // in for another.
        flags.index = 3;

        RecordingContext recorder;
        boxPainterRig::record (recorder, zet::Themes::getInstance().lightTheme, flags, [&] (const BoxPaintContext& context) {
            LaunchpadNoteBox().draw (context, pad, 61);
        });

        const auto labelled = c.label != nullptr;
        if (labelled)
        {
            EXPECT_TRUE (recorder.drew (c.label, EmbeddedFonts::robotoMediumTypeface(), 14.0f)) << c.group;
        }
        // Also fails when "All" appears for a group other than 0, which the check above can't see.
        EXPECT_EQ (recorder.drew ("All", EmbeddedFonts::robotoMediumTypeface(), 14.0f), labelled && c.group == 0);
        EXPECT_EQ (recorder.drew ("61", EmbeddedFonts::robotoMediumTypeface(), 14.0f), labelled);
        EXPECT_EQ (recorder.drew ("4", EmbeddedFonts::robotoMediumTypeface(), 14.0f), labelled);
        // With an icon the name shows only beside the labels, at height 14.
        EXPECT_EQ (recorder.drew ("Bass", EmbeddedFonts::robotoMediumTypeface(), 14.0f), labelled);
    }
}

//==============================================================================
TEST (LaunchpadBoxPainters, PulsingLoopShowsArcAndGroupOnlyWhilePlaying)
{
    struct Case
    {
        // Goes into the failure message, as several rows differ in a single flag.
        const char* what;
        bool pulsing, hovered, playing;
        std::uint32_t position;
        bool groupNumber, arc;
    };
    // While pulsing, the group number depends on playback alone, and hovering doesn't bring it
    // back. Without pulsing, hovering shows it. The arc needs pulsing, playback and a position
    // above 0, so playing at 0 gives the number without an arc.
    const Case cases[] {
        { "pulsing, not playing", true, false, false, 500, false, false },
        { "pulsing, hovered, not playing", true, true, false, 500, false, false },
        { "pulsing, playing at 0", true, false, true, 0, true, false },
        { "pulsing, playing half way", true, false, true, 500, true, true },
        { "hovered, not pulsing", false, true, false, 0, true, false },
        { "plain", false, false, true, 500, false, false },
    };

    for (const auto& t : themes)
    {
        const testSupport::ScopedTheme theme (t.name);

        for (const auto& c : cases)
        {
            LoopPadAnimation animation;
            // The pulse value stays at its default, and the pixel checks below rely on the
            // background still being the plain colour 30.
            animation.pulsing = c.pulsing;
            BoxFlags flags;
            flags.hovered = c.hovered;
            // The length is 1000, so a position of 500 is half way round.
            const SlotPlayback playback { c.playing, c.position, 1000 };
            const auto pad = loopPad (30);

            // The same painter call is used twice, recorded for the text and painted for the arc.
            const auto paint = [&] (const BoxPaintContext& context) { LaunchpadLoopBox().draw (context, pad, playback, animation); };

            RecordingContext recorder;
            boxPainterRig::record (recorder, current(), flags, paint);
            // The group number has a typeface and height of its own here, which keeps it apart
            // from the group label in Roboto Medium.
            EXPECT_EQ (recorder.drew ("4", EmbeddedFonts::latoBlackTypeface(), 18.0f), c.groupNumber) << t.name << " " << c.what;

            // The arc runs clockwise from 12 o'clock: half way it covers the
            // right half of the ring (radius 13 to 23 around the centre).
            const auto image = boxPainterRig::paintBox (current(), flags, paint);
            // 18 pixels from the centre is the middle of the ring. This point, at 3 o'clock, is
            // passed after a quarter turn, while the one on the left, at 9 o'clock, would need
            // three quarters.
            const auto onRing = image.getPixelAt (30 + 18, 30);
            const auto offRing = image.getPixelAt (30 - 18, 30);
            EXPECT_EQ (onRing != boxColour (30), c.arc) << t.name << " " << c.what;
            EXPECT_EQ (offRing, boxColour (30)) << t.name << " " << c.what;

            if (c.arc)
            {
                // Compared just for rows with an arc: half-transparent white laid over the box
                // colour.
                EXPECT_TRUE (testSupport::coloursNear (onRing, boxColour (30).overlaidWith (juce::Colour (0x88ffffff)), 2));
            }
        }
    }
}

TEST (LaunchpadBoxPainters, PulseMovesTheColourTowardsTranslucentWhite)
{
    for (const auto& t : themes)
    {
        const testSupport::ScopedTheme theme (t.name);

        // At 0 the box keeps its own colour and at 1 it is the translucent white itself, with an
        // alpha of 85. Half way, an opaque colour comes down to (255 + 85) / 2 = 170.
        for (const auto pulse : { 0.0f, 0.5f, 1.0f })
        {
            PadState beat;
            beat.type = 2;
            beat.beat.colour = 12;
            PadAnimation animation;
            animation.pulsing = true;
            animation.pulse = pulse;

            const auto image = boxPainterRig::paintBox (current(), {}, [&] (const BoxPaintContext& context) {
                LaunchpadBeatBox().draw (context, beat, animation);
            });
            const auto expected = boxColour (12).interpolatedWith (juce::Colour (0x55ffffff), pulse);
            EXPECT_TRUE (testSupport::coloursNear (probe (image), expected, 2)) << t.name << " " << pulse;
            // The pulse makes the box partly transparent, so alpha needs its own check next to the
            // colour.
            EXPECT_NEAR (probe (image).getAlpha(), expected.getAlpha(), 1) << t.name << " " << pulse;
        }
    }
}

TEST (LaunchpadBoxPainters, SampleProgressFollowsThePlayback)
{
    const testSupport::ScopedTheme theme ("Light");
    // Read after the theme is set, since boxColour looks at the current theme.
    const auto background = boxColour (5);

    // The position 5000 is beyond the length of 1000 and must show a full bar, not one that runs
    // out of the box.
    for (const auto& [playing, position] : { std::pair<bool, std::uint32_t> { false, 500 }, { true, 0 }, { true, 500 }, { true, 1000 }, { true, 5000 } })
    {
        const SlotPlayback playback { playing, position, 1000 };
        const auto image = boxPainterRig::paintBox (current(), {}, [&] (const BoxPaintContext& context) {
            LaunchpadSampleBox().draw (context, samplePad(), playback);
        });

        // The bar spans 34 pixels from column 13. At 500 of 1000 it is filled up to 13 + 17 = 30;
        // at 1000 and, through jmin, at 5000 it reaches 47.
        const auto filledUpTo = playing ? 13 + (int) (34 * juce::jmin (1.0, position / 1000.0)) : 13;
        // Leaves out both ends of the bar, columns 13 and 46, and looks at row 7 in between.
        for (int x = 14; x < 46; ++x)
        {
            const auto pixel = image.getPixelAt (x, 7);
            // While playing, a faint dark track lies under the whole bar, and the filled part is
            // darkened once more on top. The overlay of 0 is transparent and leaves the track as
            // it is. When not playing, not even the track is drawn.
            const auto expected = ! playing ? background
                                            : background.overlaidWith (juce::Colour (0x11000000))
                                                  .overlaidWith (juce::Colour (x < filledUpTo ? 0x55000000u : 0u));
            EXPECT_TRUE (testSupport::coloursNear (pixel, expected, 2)) << playing << " " << position << " x " << x;
        }
    }
}

TEST (LaunchpadBoxPainters, ProgramBoxBadge)
{
    PadState pad;
    pad.program.colour = 9;
    pad.program.name = "Prog";

    for (const auto& [hovered, selected] : { std::pair<bool, bool> { false, false }, { true, false }, { false, true } })
    {
        BoxFlags flags;
        flags.hovered = hovered;
        flags.selected = selected;
        // Index 20 gives the box number "21".
        flags.index = 20;
        RecordingContext recorder;
        boxPainterRig::record (recorder, zet::Themes::getInstance().lightTheme, flags, [&] (const BoxPaintContext& context) {
            LaunchpadProgramBox().draw (context, pad, {});
        });
        // The badge text appears in all three states, so it depends on neither hovering nor
        // selection.
        EXPECT_TRUE (recorder.drew ("PR", EmbeddedFonts::robotoMediumTypeface(), 12.0f));
        // The box number shows while hovered only, not for a selection.
        EXPECT_EQ (recorder.drew ("21", EmbeddedFonts::robotoMediumTypeface(), 14.0f), hovered);
    }

    // Declared after the loop, which takes the light theme directly, and stays in force for the
    // pixel checks until the test ends.
    const testSupport::ScopedTheme theme ("Dark");
    const auto image = boxPainterRig::paintBox (current(), {}, [&] (const BoxPaintContext& context) {
        LaunchpadProgramBox().draw (context, pad, {});
    });
    // A pixel near the top of the badge, which is filled with the theme's text colour. The dark
    // theme is used, so a colour taken from the light one would fail.
    EXPECT_EQ (image.getPixelAt (49, 2), current().textColor);
    EXPECT_EQ (probe (image), boxColour (9));
}

TEST (LaunchpadBoxPainters, LoopBoxShowsTempoAndWarningWhileHoveredOrSelected)
{
    // A bpm of 97 gives a text that no other label in this box produces.
    auto pad = loopPad (5, 97);
    pad.loop.warning = true;
    pad.loop.name = "Groove";
    pad.loop.icon = 12;

    for (const auto& [hovered, selected] : { std::pair<bool, bool> { false, false }, { true, false }, { false, true } })
    {
        BoxFlags flags;
        flags.hovered = hovered;
        flags.selected = selected;
        RecordingContext recorder;
        boxPainterRig::record (recorder, zet::Themes::getInstance().lightTheme, flags, [&] (const BoxPaintContext& context) {
            LaunchpadLoopBox().draw (context, pad, {}, {});
        });
        const auto labelled = hovered || selected;
        // The loop box shows its tempo for a selection too, unlike the box number of the program
        // box.
        EXPECT_EQ (recorder.drew ("97", EmbeddedFonts::robotoMediumTypeface(), 12.0f), labelled);
        // Beside an icon the name uses the small height: 13 for six letters, where the large rule
        // would give 16.
        EXPECT_TRUE (recorder.drew ("Groove", EmbeddedFonts::robotoMediumTypeface(), 13.0f));
        // The play-mode glyph stays in all three states; it is replaced only in the case at the
        // end of this test.
        EXPECT_TRUE (recorder.drewIn (EmbeddedFonts::materialIconsTypeface()));

        const auto image = boxPainterRig::paintBox (zet::Themes::getInstance().lightTheme, flags, [&] (const BoxPaintContext& context) {
            LaunchpadLoopBox().draw (context, pad, {}, {});
        });
        bool warningDrawn = false;
        // Any pixel in this 10 by 10 area that isn't the plain box colour counts as the warning,
        // so the icon, the glyph and the tempo have to keep clear of it.
        for (int y = 14; y < 24; ++y)
            for (int x = 47; x < 57; ++x)
                warningDrawn = warningDrawn || image.getPixelAt (x, y) != zet::Themes::getInstance().lightTheme.boxColors[5];
        // Checks absence as well: without hovering or selection the area must be plain, although
        // the pad's warning is set.
        EXPECT_EQ (warningDrawn, labelled);
    }

    // Hovered while pulsing: a stop square instead of the glyph.
    LoopPadAnimation animation;
    // Uses the same pad as above, so the missing glyph can come only from pulsing together with
    // hovering.
    animation.pulsing = true;
    BoxFlags flags;
    flags.hovered = true;
    RecordingContext recorder;
    boxPainterRig::record (recorder, zet::Themes::getInstance().lightTheme, flags, [&] (const BoxPaintContext& context) {
        LaunchpadLoopBox().draw (context, pad, {}, animation);
    });
    // Asks for the typeface and not for one glyph, so neither of the two play-mode glyphs may
    // appear.
    EXPECT_FALSE (recorder.drewIn (EmbeddedFonts::materialIconsTypeface()));
}
} // namespace
} // namespace launchpadBoxPaintersTest
