// The shared drawing steps of the box painters: name heights, labels, the
// play-mode glyph, fitted icons, outlines, the ghost opacity and the box
// position inside the graphics.
#include "BoxPainterRig.h"
#include "resources/EmbeddedFonts.h"
#include "resources/Icons.h"
#include "resources/MaterialIconGlyphs.h"
#include "support/ComponentDriver.h"
#include "ui/main/LaunchpadBeatBox.h"
#include "ui/main/LaunchpadBoxBase.h"
#include "ui/main/LaunchpadLoopBox.h"
#include "ui/main/LaunchpadNoteBox.h"
#include "ui/main/LaunchpadProgramBox.h"
#include "ui/main/LaunchpadSampleBox.h"

#include <gtest/gtest.h>

#include <functional>

namespace launchpadBoxBaseTest
{
namespace
{
using boxPainterRig::BoxFlags;
using boxPainterRig::RecordingContext;

// Reads the light theme directly instead of the selected one, so the results in these tests don't
// depend on which theme is current and no test has to switch it.
const zet::Theme& lightTheme() { return zet::Themes::getInstance().lightTheme; }

/** A name of n characters without spaces. */
juce::String nameOfLength (int n) { return juce::String ("abcdefghijklmnop").substring (0, n); }

//==============================================================================
struct NameCase
{
    int length;
    float height;
};

// The large height steps down at 6, 8 and 10 characters, and the lengths sit on both sides of
// these steps: 5 still gives 18, 6 gives 16. Lengths have to stay within the 16 letters of
// nameOfLength, whose substring would otherwise return a shorter name than the case asks for.
const NameCase largeNames[] { { 1, 18.0f }, { 5, 18.0f }, { 6, 16.0f }, { 7, 16.0f }, { 8, 14.0f }, { 9, 14.0f }, { 10, 12.0f }, { 14, 12.0f } };

// Checks the height rule twice, as the bare function and through drawNameLarge, so a drawing step
// that ignored the rule would fail even while the function is right.
TEST (LaunchpadBoxBase, LargeNameHeightFallsWithLength)
{
    const LaunchpadBoxBase base;

    for (const auto& c : largeNames)
    {
        EXPECT_EQ (LaunchpadBoxBase::getLargeNameHeight (c.length), c.height) << c.length;

        RecordingContext recorder;
        boxPainterRig::record (recorder, lightTheme(), {}, [&] (const BoxPaintContext& context) { base.drawNameLarge (context, nameOfLength (c.length)); });
        EXPECT_TRUE (recorder.drew (nameOfLength (c.length), EmbeddedFonts::robotoMediumTypeface(), c.height)) << c.length;
    }
}

TEST (LaunchpadBoxBase, SmallNameIs13BelowTenCharactersElse12)
{
    const LaunchpadBoxBase base;

    // The small name has a single step: 9 characters still get 13, 10 get 12. At 10 characters
    // small and large names therefore have the same height.
    for (const auto& [length, height] : { std::pair<int, float> { 1, 13.0f }, { 9, 13.0f }, { 10, 12.0f }, { 13, 12.0f } })
    {
        EXPECT_EQ (LaunchpadBoxBase::getSmallNameHeight (length), height) << length;

        RecordingContext recorder;
        // The init capture copies length under a new name, because a lambda can't capture a
        // structured binding before C++20. The same pattern returns in loops further down.
        boxPainterRig::record (recorder, lightTheme(), {}, [&, len = length] (const BoxPaintContext& context) { base.drawNameSmall (context, nameOfLength (len)); });
        EXPECT_TRUE (recorder.drew (nameOfLength (length), EmbeddedFonts::robotoMediumTypeface(), height)) << length;
    }
}

// Every painter that shows a name large picks the height from its length.
TEST (LaunchpadBoxBase, PaintersDrawLargeNamesAtTheirLengthHeights)
{
    using Painter = std::function<void (const BoxPaintContext&, const juce::String&)>;
    // The entries give the painters one common signature, so that one loop can drive them. They
    // set a name but no icon, since an icon changes how a box shows its name.
    const std::pair<const char*, Painter> painters[] {
        { "note", [] (const BoxPaintContext& c, const juce::String& name) {
             PadState pad;
             pad.type = 1;
             pad.note.name = name;
             LaunchpadNoteBox().draw (c, pad, 60);
         } },
        { "beat", [] (const BoxPaintContext& c, const juce::String& name) {
             PadState pad;
             pad.type = 2;
             pad.beat.name = name;
             LaunchpadBeatBox().draw (c, pad, {});
         } },
        { "program", [] (const BoxPaintContext& c, const juce::String& name) {
             // No type is set here, so the pad keeps its default one; the painter is called
             // directly and not picked by type.
             PadState pad;
             pad.program.name = name;
             LaunchpadProgramBox().draw (c, pad, {});
         } },
        { "sample", [] (const BoxPaintContext& c, const juce::String& name) {
             PadState pad;
             pad.type = 5;
             pad.sample.name = name;
             LaunchpadSampleBox().draw (c, pad, {});
         } },
        { "loop", [] (const BoxPaintContext& c, const juce::String& name) {
             PadState pad;
             pad.type = 6;
             pad.loop.name = name;
             LaunchpadLoopBox().draw (c, pad, {}, {});
         } },
    };

    for (const auto& painter : painters)
    {
        // The pair is taken apart into plain variables because the lambda below captures paint by
        // reference, which a structured binding doesn't allow before C++20.
        const auto* kind = painter.first;
        const auto& paint = painter.second;

        // One length for each of the four heights is enough here, as
        // LargeNameHeightFallsWithLength covers the steps themselves.
        for (const auto& [length, height] : { std::pair<int, float> { 5, 18.0f }, { 6, 16.0f }, { 9, 14.0f }, { 10, 12.0f } })
        {
            RecordingContext recorder;
            boxPainterRig::record (recorder, lightTheme(), {}, [&, len = length] (const BoxPaintContext& context) { paint (context, nameOfLength (len)); });
            EXPECT_TRUE (recorder.drew (nameOfLength (length), EmbeddedFonts::robotoMediumTypeface(), height)) << kind << " " << length;

            // The name is drawn once, at that height only.
            for (const auto& run : recorder.runs)
                if (run.typeface == EmbeddedFonts::robotoMediumTypeface().get() && run.glyphs.size() == length)
                {
                    // A run counts as the name when typeface and glyph count match, so the check
                    // relies on no other Roboto Medium text in these boxes being exactly 5, 6, 9
                    // or 10 glyphs long. It catches a name that is also drawn at a second height,
                    // which drew() alone would miss.
                    EXPECT_EQ (run.height, height) << kind << " " << length;
                }
        }
    }
}

TEST (LaunchpadBoxBase, EmptyNameDrawsNothing)
{
    const LaunchpadBoxBase base;
    RecordingContext recorder;
    // Both sizes go into one recording, so a single empty run list covers the two. An empty name
    // must not even leave a run without glyphs.
    boxPainterRig::record (recorder, lightTheme(), {}, [&] (const BoxPaintContext& context) {
        base.drawNameLarge (context, {});
        base.drawNameSmall (context, {});
    });
    EXPECT_TRUE (recorder.runs.empty());
}

TEST (LaunchpadBoxBase, GroupLabelShowsAllForGroupZero)
{
    const LaunchpadBoxBase base;

    // Numbers other than 0 are printed as they are, with no range check: -2 gives "-2", not a
    // blank or "All".
    for (const auto& [group, text] : { std::pair<int, const char*> { 0, "All" }, { 3, "3" }, { -2, "-2" }, { 8, "8" } })
    {
        RecordingContext recorder;
        boxPainterRig::record (recorder, lightTheme(), {}, [&, grp = group] (const BoxPaintContext& context) { base.drawGroupLabel (context, grp); });
        EXPECT_TRUE (recorder.drew (text, EmbeddedFonts::robotoMediumTypeface(), 14.0f)) << text;
    }
}

TEST (LaunchpadBoxBase, BoxNumberIsIndexPlusOne)
{
    const LaunchpadBoxBase base;

    // Index 9 gives "10", the first number with two digits, and 63 gives "64".
    for (const auto index : { 0, 9, 63 })
    {
        BoxFlags flags;
        flags.index = index;
        RecordingContext recorder;
        boxPainterRig::record (recorder, lightTheme(), flags, [&] (const BoxPaintContext& context) { base.drawBoxNumber (context); });
        EXPECT_TRUE (recorder.drew (juce::String (index + 1), EmbeddedFonts::robotoMediumTypeface(), 14.0f)) << index;
    }
}

TEST (LaunchpadBoxBase, PlayModeGlyphFollowsTheLoopFlag)
{
    const LaunchpadBoxBase base;

    for (const auto looping : { true, false })
    {
        RecordingContext recorder;
        boxPainterRig::record (recorder, lightTheme(), {}, [&] (const BoxPaintContext& context) { base.drawPlayModeGlyph (context, looping); });
        const auto& glyph = looping ? glyph_cached : glyph_trending_flat;
        // Pins the code points behind the two constants, so a changed glyph table fails here
        // instead of quietly showing another symbol.
        EXPECT_EQ (glyph[0], looping ? 0xe86a : 0xe8e4);
        EXPECT_TRUE (recorder.drew (glyph, EmbeddedFonts::materialIconsTypeface(), 16.0f)) << looping;
        // Rules out that both glyphs are drawn on top of each other.
        EXPECT_FALSE (recorder.drew (looping ? glyph_trending_flat : glyph_cached, EmbeddedFonts::materialIconsTypeface(), 16.0f));
    }
}

//==============================================================================
TEST (LaunchpadBoxBase, FittedIconFillsTheCentreSquare)
{
    const LaunchpadBoxBase base;
    juce::Image image (juce::Image::ARGB, 100, 100, true);
    // The graphics are needed just to build a context: getFittedIcon returns a path, and the image
    // is not looked at.
    juce::Graphics g (image);

    for (const auto& [x, y] : { std::pair<float, float> { 0.0f, 0.0f }, { 20.0f, 7.5f } })
    {
        const auto context = boxPainterRig::makeContext (g, lightTheme(), {}, x, y);

        for (const auto icon : { 1, 42, 325 })
        {
            const auto bounds = base.getFittedIcon (context, icon).getBounds();
            // The square keeps 15 pixels free on each side of the 60 pixel box. For the corner
            // (20, 7.5) it starts at (35, 22.5), which puts its centre at (50, 37.5).
            const juce::Rectangle<float> square (x + 15.0f, y + 15.0f, 30.0f, 30.0f);
            // Just the longer side has to measure 30. The shorter one may be less, which is why
            // the centres are compared below and not the corners.
            EXPECT_NEAR (juce::jmax (bounds.getWidth(), bounds.getHeight()), 30.0f, 0.01f) << icon;
            EXPECT_NEAR (bounds.getCentreX(), square.getCentreX(), 0.01f) << icon;
            EXPECT_NEAR (bounds.getCentreY(), square.getCentreY(), 0.01f) << icon;
        }

        // Outside the table: the empty icon.
        for (const auto icon : { 326, -1, 100000 })
            EXPECT_TRUE (base.getFittedIcon (context, icon).isEmpty()) << icon;
    }
}

//==============================================================================
struct OutlineCase
{
    bool pressed, selected, outputAvailable;
    juce::uint32 edge; // 0: the background shows
};

TEST (LaunchpadBoxBase, OutlinesShowPressAndSelection)
{
    // Selection wins over a press: orange appears whether or not the pad is pressed or has its
    // output. A missing output matters only while the pad is pressed without being selected, where
    // it turns white into red.
    const OutlineCase cases[] {
        { false, false, true, 0 },
        { true, false, true, 0xffffffff },
        { true, false, false, 0xffff4444 },
        { false, true, true, 0xffffa500 },
        { true, true, true, 0xffffa500 },
        { true, true, false, 0xffffa500 },
        { false, true, false, 0xffffa500 },
        { false, false, false, 0 },
    };
    const LaunchpadBoxBase base;
    // Opaque and unlike the three outline colours, so an edge pixel can't match the wrong
    // expectation by chance.
    const juce::Colour background (0xff123456);

    for (const auto& c : cases)
    {
        BoxFlags flags;
        flags.pressed = c.pressed;
        flags.selected = c.selected;
        flags.outputAvailable = c.outputAvailable;
        const auto image = boxPainterRig::paintBox (lightTheme(), flags, [&] (const BoxPaintContext& context) {
            // fillBackground paints with the colour currently set in the graphics, so the colour
            // has to be set first. The outlines come last, or the background would cover them.
            context.graphics.setColour (background);
            base.fillBackground (context);
            base.drawOutlines (context);
        });

        const auto expected = c.edge == 0 ? background : juce::Colour (c.edge);
        // The middle of the four sides, one pixel in from the border, where the rounded corners
        // have no influence.
        for (const auto& p : { juce::Point<int> (1, 30), juce::Point<int> (30, 1), juce::Point<int> (58, 30), juce::Point<int> (30, 58) })
            EXPECT_EQ (image.getPixelAt (p.x, p.y), expected) << c.pressed << c.selected << c.outputAvailable << " " << p.toString();

        // The centre and column 5 must keep the background, so on the left the outline has to stay
        // within columns 0 to 4.
        EXPECT_EQ (image.getPixelAt (30, 30), background);
        EXPECT_EQ (image.getPixelAt (5, 30), background);
    }
}

TEST (LaunchpadBoxBase, GhostBackgroundIsThreeQuartersOpaque)
{
    const LaunchpadBoxBase base;

    for (const auto ghost : { false, true })
    {
        BoxFlags flags;
        flags.ghost = ghost;
        const auto image = boxPainterRig::paintBox (lightTheme(), flags, [&] (const BoxPaintContext& context) {
            context.graphics.setColour (juce::Colours::red);
            base.fillBackground (context);
        });
        // Three quarters of 255 is 191.25, hence 191 with a tolerance of one level for rounding.
        EXPECT_NEAR (image.getPixelAt (30, 30).getAlpha(), ghost ? 191 : 255, 1) << ghost;
        // Rounded corners: the outermost corner pixel is not fully covered.
        EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), image.getPixelAt (30, 30).getAlpha());
    }
}

// A box drawn at (10, 20) of a larger image looks the same as one drawn at (0, 0).
TEST (LaunchpadBoxBase, BoxesDrawAtTheirCorner)
{
    // Name, icon, warning and error are all set, so that many drawing steps have to follow the
    // corner. One step that forgot the offset would land in the wrong place.
    PadState loop;
    loop.type = 6;
    loop.loop.name = "Groove";
    loop.loop.icon = 12;
    loop.loop.colour = 5;
    loop.loop.warning = true;
    loop.error = true;

    PadState sample;
    sample.type = 5;
    sample.sample.name = "Kick";
    sample.sample.colour = 9;

    BoxFlags flags;
    flags.hovered = true;
    flags.pressed = true;
    flags.index = 12;

    const std::function<void (const BoxPaintContext&)> painters[] {
        [&] (const BoxPaintContext& c) { LaunchpadLoopBox().draw (c, loop, {}, {}); },
        [&] (const BoxPaintContext& c) { LaunchpadSampleBox().draw (c, sample, { true, 50, 100 }); },
    };

    for (const auto& paint : painters)
    {
        // Both in images larger than the box, so that no edge of an image clips either.
        juce::Image alone (juce::Image::ARGB, 80, 90, true, juce::SoftwareImageType());
        {
            // The Graphics object lives in its own block, so that drawing has ended before the
            // pixels are read below.
            juce::Graphics g (alone);
            boxPainterRig::selectBaseFont (g);
            paint (boxPainterRig::makeContext (g, lightTheme(), flags));
        }

        juce::Image placed (juce::Image::ARGB, 80, 90, true, juce::SoftwareImageType());
        {
            juce::Graphics g (placed);
            boxPainterRig::selectBaseFont (g);
            paint (boxPainterRig::makeContext (g, lightTheme(), flags, 10.0f, 20.0f));
        }

        // Fitted icons land a rounding step apart at another corner, which
        // moves their anti-aliased edges by a few levels; a misplaced step
        // would differ by far more.
        int differing = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
            {
                const auto a = alone.getPixelAt (x, y);
                const auto b = placed.getPixelAt (x + 10, y + 20);
                // Two limits work together. Exact differences are counted and must stay below 40
                // of the 3600 pixels, while each pixel may be off by 10 levels at most. Alpha is
                // compared separately from the colour.
                differing += a != b ? 1 : 0;
                EXPECT_TRUE (testSupport::coloursNear (a, b, 10) && std::abs (a.getAlpha() - b.getAlpha()) <= 10)
                    << x << "," << y << " " << a.toString() << " " << b.toString();
            }
        EXPECT_LT (differing, 40);

        // Above and to the left of the box that starts at (10, 20), so nothing may spill there.
        EXPECT_EQ (placed.getPixelAt (5, 5), juce::Colours::transparentBlack);
    }
}

// The painters give the caller its graphics state back.
TEST (LaunchpadBoxBase, PaintersRestoreTheGraphicsState)
{
    PadState loop;
    loop.type = 6;
    loop.loop.name = "abc";

    BoxFlags flags;
    // A ghost box is drawn with reduced opacity and a hovered one gets extra labels, which gives
    // the painter more state to put back.
    flags.ghost = true;
    flags.hovered = true;

    juce::Image image (juce::Image::ARGB, 60, 60, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    boxPainterRig::selectBaseFont (g);
    g.setColour (juce::Colours::red);
    LaunchpadLoopBox().draw (boxPainterRig::makeContext (g, lightTheme(), flags), loop, {}, {});

    // The font that was selected before the call; the painter uses other heights and a glyph font
    // in between.
    EXPECT_EQ (g.getCurrentFont(), EmbeddedFonts::robotoMediumFont().withHeight (14.0f));
    // fillAll uses the current colour. A leftover colour, opacity or clip would leave the centre
    // something other than opaque red, even though the ghost box was painted there before.
    g.fillAll();
    EXPECT_EQ (image.getPixelAt (30, 30), juce::Colours::red);
}
} // namespace
} // namespace launchpadBoxBaseTest
