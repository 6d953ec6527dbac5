/*
 * Feeds beats written as JSON to the beat preview and checks the colours, the grid and the
 * playhead it makes of them. setBeat() settles the number of steps and tracks, trackColour() picks
 * each track's colour, and painting fits the cells to the current size. The playhead works in two
 * stages: an event on the position bus only stores a position, and timerCallback() turns it into a
 * place in the picture. The tests call the timer's handler themselves, so no result depends on
 * timing.
 */
#include "ui/dialogs/BeatPreview.h"

#include "model/NamedColour.h"
#include "model/PosInfoEventBus.h"
#include "processor/TsAudioProcessor.h"
#include "support/ComponentDriver.h"
#include "support/JsonHelpers.h"

#include <gtest/gtest.h>

#include <array>

namespace beatPreviewTest
{
namespace
{
juce::Colour palette (int position)
{
    return juce::Colour (namedColourTable[(size_t) position].getArgb());
}

/** Pixels of the image within tolerance of colour in one column. */
int pixelsInColumn (const juce::Image& image, int x, juce::Colour colour)
{
    // The tolerance of 30 lets blended pixels count as well, so callers compare against a rough
    // number of rows and not an exact one.
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        if (testSupport::coloursNear (image.getPixelAt (x, y), colour, 30))
            ++count;
    return count;
}

struct PreviewRig
{
    PreviewRig() { preview.setSize (185, 185); }
    // One test starts playback. It is stopped here, before the preview and the processor are
    // destroyed.
    ~PreviewRig() { processor.beatPreview.stop(); }

    TsAudioProcessor processor;
    BeatPreview preview { processor };
};
} // namespace
} // namespace beatPreviewTest

TEST (BeatPreviewColours, TracksTakeTheirColourOrGrey)
{
    struct Case
    {
        const char* beat;
        int track;
        juce::Colour expected;
    };

    const auto grey = juce::Colour (BeatPreview::dimmedArgb);
    // The remainder has to be the floored one: -3 mod 16 is 13, which gives colour 14, whereas the
    // C++ operator would give -3 and a position below the table. A missing note counts as 0 and
    // gives colour 1.
    const Case cases[] = {
        { R"({"g": [{"n": 36, "l": 5, "d": [100]}]})", 0, beatPreviewTest::palette (5) },
        // No "l": the note picks the colour, (note mod 16) + 1.
        { R"({"g": [{"n": 38, "d": [100]}]})", 0, beatPreviewTest::palette (7) },
        { R"({"g": [{"d": [100]}]})", 0, beatPreviewTest::palette (1) },
        // A colour number outside the palette draws grey, never indexes it.
        { R"({"g": [{"n": 36, "l": 53, "d": [100]}]})", 0, grey },
        { R"({"g": [{"n": 36, "l": -7, "d": [100]}]})", 0, grey },
        // A note outside 0-127 is taken as it is: 300 mod 16 + 1 = 13.
        { R"({"g": [{"n": 300, "d": [100]}]})", 0, beatPreviewTest::palette (13) },
        { R"({"g": [{"n": -3, "d": [100]}]})", 0, beatPreviewTest::palette (14) },
        // Muted, or not soloed while another track is.
        { R"({"g": [{"n": 36, "l": 5, "mu": true, "d": [100]}]})", 0, grey },
        { R"({"g": [{"n": 36, "l": 5, "d": [100]}, {"n": 38, "so": true, "d": [100]}]})", 0, grey },
        { R"({"g": [{"n": 36, "l": 5, "d": [100]}, {"n": 38, "l": 9, "so": true, "d": [100]}]})", 1, beatPreviewTest::palette (9) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.beat);
        beatPreviewTest::PreviewRig rig;
        rig.preview.setBeat (testSupport::parseJson (c.beat));

        // trackColour() is told whether any track is soloed, so the test works that out over all
        // the tracks first.
        bool solo = false;
        for (int i = 0; i < rig.preview.trackCount; ++i)
            solo = solo || (bool) rig.preview.tracks[i].getProperty ("so", false);

        EXPECT_EQ (rig.preview.trackColour (c.track, solo), c.expected);
    }
}

TEST (BeatPreviewColours, TheColourTableRemapsTheNoteColour)
{
    beatPreviewTest::PreviewRig rig;
    rig.preview.setBeat (testSupport::parseJson (R"({"g": [{"n": 38, "d": [100]}, {"n": 40, "l": 2, "d": [100]}]})"));

    std::array<int, 128> table {};
    for (int i = 0; i < 128; ++i)
        table[(size_t) i] = i;
    // Note 38 now counts as 42, and 42 mod 16 + 1 = 11 where 38 itself gives 7. The table is set
    // after the beat, so the colour has to follow a later change.
    table[38] = 42;
    rig.preview.setColourTable (table);

    EXPECT_EQ (rig.preview.trackColour (0, false), beatPreviewTest::palette (11));
    // An explicit colour does not follow the re-mapping.
    EXPECT_EQ (rig.preview.trackColour (1, false), beatPreviewTest::palette (2));
}

TEST (BeatPreviewPaint, CellsAtTheirStepsAndVelocities)
{
    beatPreviewTest::PreviewRig rig;
    // 16 steps: velocity 127 at step 0 and 64 at step 2 on row 0; step 15 on row 1.
    rig.preview.setBeat (testSupport::parseJson (
        R"({"s": 16, "g": [{"n": 36, "l": 5, "d": [127, 130, 64]}, {"n": 38, "l": 9, "d": [157, 127]}]})"));

    ASSERT_EQ (rig.preview.steps, 16);
    ASSERT_EQ (rig.preview.trackCount, 2);
    const auto image = testSupport::renderComponent (rig.preview, juce::Colours::black);
    // One of the 185 pixels is kept back. That gives 184 / 16 = 11.5 pixels a step and, as there
    // are always 32 rows, 184 / 32 = 5.75 pixels a row.
    const auto stepWidth = (185.0f - 1.0f) / 16.0f;
    const auto rowHeight = (185.0f - 1.0f) / 32.0f;

    // Samples the middle of a cell, one pixel lower to match the grid's offset. Step 2 on row 0 is
    // x 28.75 and y 3.875, so pixel (28, 3).
    const auto cell = [&] (int step, int row) {
        return image.getPixelAt ((int) ((float) step * stepWidth + stepWidth / 2.0f), (int) ((float) row * rowHeight + rowHeight / 2.0f + 1.0f));
    };

    EXPECT_TRUE (testSupport::coloursNear (cell (0, 0), beatPreviewTest::palette (5), 8));
    EXPECT_TRUE (testSupport::coloursNear (cell (15, 1), beatPreviewTest::palette (9), 8));
    // Half the velocity: the colour at about half strength over black.
    EXPECT_LT (cell (2, 0).getBrightness(), cell (0, 0).getBrightness());
    // The lower limit tells a quiet cell from one that was not drawn at all.
    EXPECT_GT (cell (2, 0).getBrightness(), 0.1f);
    // Empty cells and rows without a track show no track colour.
    EXPECT_FALSE (testSupport::coloursNear (cell (1, 0), beatPreviewTest::palette (5), 40));
    EXPECT_FALSE (testSupport::coloursNear (cell (0, 5), beatPreviewTest::palette (5), 40));
}

TEST (BeatPreviewPaint, OutsideStepsAndTracksStayInBounds)
{
    struct Case
    {
        const char* beat;
        int steps;
        int tracks;
    };

    // Steps are held between 1 and 32: 0, -5 and a text give 1, and 1e300 gives 32. A beat without
    // "s" gets 32. If "g" is not a list, both counts are 0. Entries that are no objects still
    // count as tracks, hence 5 in the last case.
    const Case cases[] = {
        { R"({"s": 0, "g": [{"d": [100]}]})", 1, 1 },
        { R"({"s": -5, "g": [{"d": [100]}]})", 1, 1 },
        { R"({"s": 1000, "g": [{"d": [100]}]})", 32, 1 },
        { R"({"s": 1e300, "g": [{"d": [100]}]})", 32, 1 },
        { R"({"s": "abc", "g": [{"d": [100]}]})", 1, 1 },
        { R"({"g": "2410101801"})", 0, 0 },
        { R"({"g": {}})", 0, 0 },
        { R"([1, 2])", 0, 0 },
        { R"({"g": [1, "x", null, [], {"n": 1e300, "l": 1e300, "mu": "yes", "d": [1e300, -1e300, 200000]}]})", 32, 5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.beat);
        beatPreviewTest::PreviewRig rig;
        rig.preview.setBeat (testSupport::parseJson (c.beat));
        EXPECT_EQ (rig.preview.steps, c.steps);
        EXPECT_EQ (rig.preview.trackCount, c.tracks);
        const auto image = testSupport::renderComponent (rig.preview);
        EXPECT_EQ (image.getWidth(), 185);
    }

    // Forty tracks: rows past the 32nd are not drawn and nothing breaks.
    juce::String many = R"({"g": [)";
    for (int i = 0; i < 40; ++i)
        many << (i > 0 ? ", " : "") << R"({"n": )" << i << R"(, "d": [100]})";
    many << "]}";
    beatPreviewTest::PreviewRig rig;
    rig.preview.setBeat (testSupport::parseJson (many.toRawUTF8()));
    EXPECT_EQ (rig.preview.trackCount, 40);
    // The picture itself is not examined; painting 40 tracks only has to finish.
    juce::ignoreUnused (testSupport::renderComponent (rig.preview));
}

TEST (BeatPreviewPaint, GeometryFollowsTheSizeWhenPainted)
{
    beatPreviewTest::PreviewRig rig;
    // A beat set while the preview had no size still draws at its later size.
    rig.preview.setSize (0, 0);
    rig.preview.setBeat (testSupport::parseJson (R"({"s": 8, "g": [{"n": 36, "l": 5, "d": [127]}]})"));

    rig.preview.setSize (185, 185);
    const auto image = testSupport::renderComponent (rig.preview, juce::Colours::black);
    // Computed from the later size: (185 - 1) / 8 = 23. The middle of the first cell is then at x
    // 11.5, the pixel checked next.
    EXPECT_FLOAT_EQ (rig.preview.stepWidth, 23.0f);
    EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (11, 3), beatPreviewTest::palette (5), 8));
}

TEST (BeatPreviewPlayhead, FollowsThePositionBusAndRepaintsOnlyOnChange)
{
    beatPreviewTest::PreviewRig rig;
    auto& preview = rig.preview;
    preview.setBeat (testSupport::parseJson (R"({"s": 32, "g": [{"n": 36, "l": 5, "d": [100]}]})"));
    preview.subscribeEvents();
    ASSERT_NE (preview.positionListenerId, -1);

    struct Step
    {
        double posInfo;
        bool moves;
        float step;
    };

    // The bus carries pattern steps / 4; the picture shows the sounding step.
    const Step steps[] = {
        { 2.0, true, 8.0f },
        { 2.0, false, 8.0f },
        { 2.25, true, 9.0f },
        { 9.0, true, 4.0f }, // 36 steps: the second pass
        { -1.0, true, 0.0f },
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.posInfo);
        const auto before = preview.playheadMoves;
        PosInfoEventBus::emit ({ s.posInfo });
        // The event stores twice the bus value at once, while the playhead waits for the timer
        // call below.
        EXPECT_FLOAT_EQ (preview.position.load(), (float) (2.0 * s.posInfo));
        preview.timerCallback();
        EXPECT_EQ (preview.moved, s.moves);
        EXPECT_EQ (preview.playheadMoves - before, s.moves ? 1 : 0);
        EXPECT_FLOAT_EQ (preview.playheadX, s.step * preview.stepWidth + 0.5f);
    }

    preview.unsubscribeEvents();
    EXPECT_EQ (preview.positionListenerId, -1);
    // The stored position stays at -2, twice the last -1.0. A preview still listening would hold
    // 10.
    PosInfoEventBus::emit ({ 5.0 });
    EXPECT_FLOAT_EQ (preview.position.load(), -2.0f);
}

TEST (BeatPreviewPlayhead, TheOrangeLineShowsOnlyWhilePlaying)
{
    beatPreviewTest::PreviewRig rig;
    auto& preview = rig.preview;
    preview.setBeat (testSupport::parseJson (R"({"s": 32, "g": [{"n": 36, "l": 5, "d": [100]}]})"));
    preview.subscribeEvents();
    PosInfoEventBus::emit ({ 4.0 }); // step 16
    preview.timerCallback();
    // With steps 5.75 pixels wide, step 16 puts the line at 16 * 5.75 + 0.5 = 92.5, so column 92.
    const auto x = (int) preview.playheadX;
    const auto orange = juce::Colour (BeatPreview::playheadArgb);

    EXPECT_EQ (beatPreviewTest::pixelsInColumn (testSupport::renderComponent (preview, juce::Colours::black), x, orange), 0);

    // The position is already set, so starting playback is the only thing that changes between the
    // two pictures.
    rig.processor.beatPreview.start (120);
    const auto playing = testSupport::renderComponent (preview, juce::Colours::black);
    EXPECT_GT (beatPreviewTest::pixelsInColumn (playing, x, orange), 150);
    EXPECT_EQ (beatPreviewTest::pixelsInColumn (playing, x - 10, orange), 0);
}
