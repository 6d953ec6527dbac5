/*
 * Checks how rows of the media file list turn a file record into text and pixels, and what the
 * list shows when it has no rows. The text tests call static helpers of MediaExplorerFileItem
 * directly. The pixel tests build a Rig, hand it files and then records in the same order, set
 * selection or play state, render the list to an image and probe fixed coordinates. A ScopedTheme
 * has to be in place before the Rig is built or theme colours are read. The screenshot test also
 * drives a real pointer drag, so it runs only without a display.
 */
#include "MediaExplorerFileListRig.h"

#include "model/NamedColour.h"
#include "ui/mediaexplorer/MediaExplorerFileItem.h"
#include "ui/mediaexplorer/MediaExplorerFilterState.h"

#include <gtest/gtest.h>

#include <limits>

namespace mediaExplorerFileItemTest
{
namespace
{
using Rig = mediaExplorerFileListRig::Rig;
using mediaExplorerFileListRig::parsedRecord;

const char* const themeNames[] = { "Light", "Dark" };

// Reads the theme's regular font on each call, so the result follows whichever theme is current at
// that moment.
juce::Font nameFont()
{
    return zet::Themes::getInstance().theme->fontRegular.withHeight (11.0f);
}

/** A waveform that rises and falls, its band climbing across the strip. */
std::array<juce::uint8, MediaExplorerFileData::waveformColumns> overviewOf (int seed)
{
    std::array<juce::uint8, MediaExplorerFileData::waveformColumns> bytes {};

    for (size_t k = 0; k < bytes.size(); ++k)
    {
        // The level fills the high four bits and the band the low four. With seed 0 and k = 14,
        // the sine of 1.54 times 15 truncates to 14 and 14 / 8 gives band 1, so the byte is 0xe1.
        // The band goes up by one every eight columns and would spill into the level bits beyond
        // 128 columns.
        const auto level = (int) (15.0 * std::abs (std::sin ((double) (k + (size_t) seed) * 0.11))) & 15;
        bytes[k] = (juce::uint8) ((level << 4) | (int) (k / 8));
    }

    return bytes;
}

/** The rows a reviewer looks at: parsed loop, one-shot, error, not parsed,
    selected, hovered, playing and preparing.
*/
void fillShowcase (Rig& rig)
{
    // Records are matched to files by position, so the order of these eight names must agree with
    // the applyCachedData call below.
    rig.list.setFiles (rig.filesNamed ({ "Dark_Kick_Loop_124.wav", "Snare_Tight.wav", "Broken take.wav",
                                         "Field recording.flac", "Hat_Loop_Am.wav", "Clap_Big.wav",
                                         "Pad_Evolving_Loop_90.wav", "A rather long name of a loop that keeps going.wav" }));

    auto loop = parsedRecord (true, 124, "Am", 6, 41, 3, 7.9);
    loop.waveform = overviewOf (0);
    auto oneShot = parsedRecord (false, 128, "C", 22, 45, 5, 0.42);
    oneShot.waveform = overviewOf (20);
    // The record keeps parsed = true from parsedRecord; the error flag and text are added on top,
    // which makes this the error row rather than the unparsed one.
    auto broken = parsedRecord (false, 0, {}, 9, 50);
    broken.hasError = true;
    broken.errorText = "unreadable";
    auto hat = parsedRecord (true, 96, "F#m", 10, 60, 8, 32.0);
    hat.waveform = overviewOf (40);
    auto clap = parsedRecord (false, 0, {}, 14, 47, 6, 1.25);
    clap.waveform = overviewOf (60);
    auto pad = parsedRecord (true, 90, "Dm", 12, 70, 20, 150.0);
    pad.waveform = overviewOf (80);
    auto longOne = parsedRecord (true, 120, {}, 2, 80, 9, 12.0);
    longOne.waveform = overviewOf (100);

    // The empty braces in fourth place are a default record, which leaves "Field recording.flac"
    // as the row that is not parsed.
    rig.list.applyCachedData ({ loop, oneShot, broken, {}, hat, clap, pad, longOne });
    // Selection and hover are plain field writes. The screenshot test expects rowItems[5]->hovered
    // before it renders anything, so keep these writes ahead of the setter calls that follow.
    rig.list.selectedRows = { 4 };
    rig.list.hoverRow = 5;
    rig.list.setPlayingRow (6);
    rig.list.setPreparingRow (7);
    rig.list.setPreparingPulse (true);
}

// Any pixel that differs from the background by more than the tolerance of 8 counts, whether or
// not it belongs to text. The scan stops at the first such pixel, and an empty area gives false.
bool hasTextPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (! testSupport::coloursNear (image.getPixelAt (x, y), background, 8))
                return true;

    return false;
}
} // namespace
} // namespace mediaExplorerFileItemTest

//==============================================================================
TEST (MediaExplorerFileItemTexts, ColumnsOfTempoKeyAndDuration)
{
    using namespace mediaExplorerFileItemTest;
    using mediaExplorerFileListRig::parsedRecord;

    // Tempo shows only for loops with a positive bpm, so the one-shot at 128 gives "-". Durations
    // under 10 s keep one decimal (9.96 rounds to "10.0"), those from 10 s are cut to whole
    // seconds (59.9 gives "59s") and those from 60 s to whole minutes (150 gives "2m"). Zero,
    // negative, infinite and NaN values give "-", and so does 1.0e20, whose minute count would not
    // fit a 32-bit int.
    const struct
    {
        MediaExplorerFileData record;
        const char* tempo;
        const char* key;
        const char* duration;
    } cases[] = {
        { parsedRecord (true, 124, "Am", 5, 40, 3, 4.5), "124", "Am", "4.5" },
        { parsedRecord (false, 128, "C#", 5, 40, 3, 9.96), "-", "C#", "10.0" },
        { parsedRecord (true, 0, {}, 5, 40, 3, 59.9), "-", "-", "59s" },
        { parsedRecord (true, 60, "F", 5, 40, 3, 10.0), "60", "F", "10s" },
        { parsedRecord (true, 60, "F", 5, 40, 3, 60.0), "60", "F", "1m" },
        { parsedRecord (true, 60, "F", 5, 40, 3, 150.0), "60", "F", "2m" },
        { parsedRecord (true, 60, "F", 5, 40, 3, 0.0), "60", "F", "-" },
        { parsedRecord (true, -5, "F", 5, 40, 3, -3.0), "-", "F", "-" },
        { parsedRecord (false, 0, {}, 5, 40, 3, 0.04), "-", "-", "0.0" },
        { parsedRecord (true, 60, "F", 5, 40, 3, 1.0e9), "60", "F", "16666666m" },
        { parsedRecord (true, 60, "F", 5, 40, 3, 1.0e20), "60", "F", "-" },
        { parsedRecord (true, 60, "F", 5, 40, 3, 1.0e300), "60", "F", "-" },
        { parsedRecord (true, 60, "F", 5, 40, 3, std::numeric_limits<double>::infinity()), "60", "F", "-" },
        { parsedRecord (true, 60, "F", 5, 40, 3, std::numeric_limits<double>::quiet_NaN()), "60", "F", "-" },
    };

    for (const auto& c : cases)
    {
        // Each case has a different duration, so the traced value is enough to tell which one
        // failed.
        SCOPED_TRACE (c.record.duration);
        EXPECT_EQ (MediaExplorerFileItem::tempoText (c.record), c.tempo);
        EXPECT_EQ (MediaExplorerFileItem::keyText (c.record), c.key);
        EXPECT_EQ (MediaExplorerFileItem::durationText (c.record.duration), c.duration);
    }
}

TEST (MediaExplorerFileItemTexts, NamesLoseTheirBeginning)
{
    using namespace mediaExplorerFileItemTest;
    using mediaExplorerFileItemTest::nameFont;
    // Every width below is measured with this same font, so the expectations hold whatever the
    // font's actual metrics are.
    const auto font = nameFont();
    const auto dots = font.getStringWidthFloat ("...");
    const juce::String longName ("Deep_House_Chord_Stab_Loop_124_Am_wet");
    const auto full = font.getStringWidthFloat (longName);

    // A name whose first letter is wider than "...": losing one letter already fits.
    const juce::String wideStart ("WWide_Bass_Loop");
    // Stops the test when the font does not bear this out: the last fixed case would then have
    // room for the whole name, and its expected text would be wrong.
    ASSERT_LT (font.getStringWidthFloat ("..." + wideStart.substring (1)), font.getStringWidthFloat (wideStart));

    // Widths of 0 and 0.9 expect an empty result. A width just below that of the dots still
    // expects "...", and so does "WWWW" with half a pixel to spare, because no letter fits beside
    // the dots. A width of exactly the full name leaves it uncut.
    const struct
    {
        juce::String name;
        float width;
        juce::String expected; // empty: checked by the rule below
    } fixed[] = {
        { longName, 0.0f, "" },
        { longName, 0.9f, "" },
        { longName, full, longName },
        { longName, full + 10.0f, longName },
        { longName, dots, "..." },
        { longName, dots - 1.0f, "..." },
        { "WWWW", dots + 0.5f, "..." },
        { wideStart, font.getStringWidthFloat ("..." + wideStart.substring (1)), "..." + wideStart.substring (1) },
    };

    for (const auto& c : fixed)
        EXPECT_EQ (MediaExplorerFileItem::shortenFromFront (c.name, font, c.width), c.expected) << c.width;

    // In between: "..." and the name's end, the longest end that fits.
    for (const float width : { dots + 20.0f, full * 0.5f, full - 1.0f })
    {
        const auto shortened = MediaExplorerFileItem::shortenFromFront (longName, font, width);
        SCOPED_TRACE (shortened);
        ASSERT_TRUE (shortened.startsWith ("..."));
        // Drops the three dots, leaving the part that has to be an unchanged end of the name.
        const auto tail = shortened.substring (3);
        EXPECT_TRUE (longName.endsWith (tail));
        EXPECT_LE (font.getStringWidthFloat (shortened), width);
        // Putting back one more letter must overflow the width. Together with the fit check above,
        // this proves that the tail is the longest possible and not merely one that fits.
        const auto oneMore = "..." + longName.getLastCharacters (tail.length() + 1);
        EXPECT_GT (font.getStringWidthFloat (oneMore), width);
    }
}

TEST (MediaExplorerFileItemTexts, OutsideValuesFallBack)
{
    using namespace mediaExplorerFileItemTest;
    // The pairs sit on both sides of each limit: colour 52 still has a swatch and 53 does not,
    // icon 325 is kept and 326 becomes 17. Negative and very large values fall back in the same
    // way.
    const struct
    {
        int colour, icon;
        bool swatch;
        int shownIcon;
    } cases[] = { { 0, 0, true, 0 }, { 52, 325, true, 325 }, { 53, 326, false, 17 }, { -1, -1, false, 17 }, { 1000, 99999, false, 17 } };

    for (const auto& c : cases)
    {
        auto record = mediaExplorerFileListRig::parsedRecord (true);
        record.color = c.colour;
        record.icon = c.icon;
        EXPECT_EQ (MediaExplorerFileItem::hasSwatch (record), c.swatch) << c.colour;
        EXPECT_EQ (MediaExplorerFileItem::iconOf (record), c.shownIcon) << c.icon;
    }
}

//==============================================================================
TEST (MediaExplorerFileItemPixels, BackgroundSelectionSwatchAndOverview)
{
    using namespace mediaExplorerFileItemTest;

    for (const auto* themeName : themeNames)
    {
        SCOPED_TRACE (themeName);
        // Must come before the reference t is taken and the Rig is built, since both depend on the
        // current theme. It lives for one pass of the loop.
        const testSupport::ScopedTheme theme (themeName);
        const auto& t = *zet::Themes::getInstance().theme;
        const bool light = juce::String (themeName) == "Light";

        Rig rig (420, 300);
        rig.list.setFiles (rig.filesNamed ({ "a.wav", "b.wav", "c.wav", "d.wav" }));
        auto swatched = parsedRecord (true, 120, "Am", 6);
        // Only the first column gets a bar. The other columns stay zero, which lets the probe at x
        // = 100 see the bare strip.
        swatched.waveform[0] = 0xf3; // level 15, band 3
        auto noSwatch = parsedRecord (true, 120, "Am", 77);
        auto negative = parsedRecord (true, 120, "Am", -4);
        // The same record fills rows 0 and 3, so the selected row differs from the first only in
        // its selection.
        rig.list.applyCachedData ({ swatched, noSwatch, negative, swatched });
        rig.list.selectedRows = { 3 };
        rig.list.setPlayingRow (-1);

        const auto image = testSupport::renderComponent (rig.list);
        const auto background = t.getBackgroundColor (3);
        const auto selected = t.fileSelectedColor;

        // Exact colour values are pinned for the Light theme only; in Dark the pixels are compared
        // with whatever the theme itself reports.
        if (light)
        {
            EXPECT_EQ (background.getARGB(), 0xffe5e4e3u);
            EXPECT_EQ (selected.getARGB(), 0xffb6d5e3u);
        }

        // Rows are 30 pixels high, so four of them end at y = 120 and y = 200 lies below them.
        // Likewise y = 95 is five pixels into row 3, and y = 5 is in row 0.
        EXPECT_EQ (image.getPixelAt (300, 200).getARGB(), background.getARGB()) << "below the rows";
        EXPECT_EQ (image.getPixelAt (300, 95).getARGB(), selected.getARGB()) << "selected row";
        EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (300, 5), background, 1)) << "unselected row";

        const juce::Colour swatch (namedColourTable[6].getArgb());
        EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (33, 15), swatch, 2));

        // The band comes from the low four bits of 0xf3. Its colour is checked outside the Light
        // branch, so it has to be the same in both themes.
        const auto band3 = MediaExplorerFileItem::bandColour (3);
        EXPECT_EQ (band3.getARGB(), 0xffb42dc8u);
        EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (66, 20), band3, 2));
        EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (100, 10), t.thumbnailBackgroundColor, 1))
            << "the strip without bars";

        // A colour outside the palette draws no swatch: the row shows through.
        for (const int row : { 1, 2 })
            EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (33, row * 30 + 15), background, 2)) << row;
    }
}

TEST (MediaExplorerFileItemPixels, IconOutsideTheTableDrawsSample)
{
    using namespace mediaExplorerFileItemTest;
    const testSupport::ScopedTheme theme ("Light");
    Rig rig (420, 60);
    rig.list.setFiles (rig.filesNamed ({ "a.wav", "a.wav" }));
    auto outside = parsedRecord (true);
    outside.icon = 400;
    auto sample = parsedRecord (true);
    sample.icon = 17;
    auto drum = parsedRecord (true);
    drum.icon = 41;

    // Renders row 0 with the given record and cuts out its icon square. The records keep the same
    // default swatch colour, so two cuts can differ only through the icon. The copy detaches the
    // cut from the full rendering, whose pixels a clipped image shares.
    const auto iconArea = [&rig] (const MediaExplorerFileData& record) {
        rig.list.applyCachedData ({ record, record });
        return testSupport::renderComponent (rig.list).getClippedImage ({ 31, 2, 26, 26 }).createCopy();
    };

    const auto sampleImage = iconArea (sample);
    // Icon 400 lies past the last valid index, 325, so it must look exactly like icon 17, the
    // fallback.
    EXPECT_TRUE (testSupport::sameImage (iconArea (outside), sampleImage));
    EXPECT_FALSE (testSupport::sameImage (iconArea (drum), sampleImage)) << "the icon is drawn at all";
}

TEST (MediaExplorerFileItemPixels, PlayButtonStatesDiffer)
{
    using namespace mediaExplorerFileItemTest;
    const testSupport::ScopedTheme theme ("Light");
    Rig rig (420, 30);
    rig.list.setFiles (rig.filesNamed ({ "a.wav" }));
    rig.list.applyCachedData ({ parsedRecord (true) });

    // Sets all three values on every call, so no state carries over from the previous picture. A
    // row of -1 means that no row is playing or preparing.
    const auto button = [&rig] (int playing, int preparing, bool pulse) {
        rig.list.setPlayingRow (playing);
        rig.list.setPreparingRow (preparing);
        rig.list.setPreparingPulse (pulse);
        return testSupport::renderComponent (rig.list).getClippedImage ({ 9, 8, 14, 14 }).createCopy();
    };

    // In order: idle, playing, preparing with the pulse on, and preparing with it off. The loops
    // below compare all six pairs, so no two states may look alike.
    const juce::Image states[] = { button (-1, -1, false), button (0, -1, false), button (-1, 0, true),
                                   button (-1, 0, false) };

    for (size_t a = 0; a < 4; ++a)
        for (size_t b = a + 1; b < 4; ++b)
            EXPECT_FALSE (testSupport::sameImage (states[a], states[b])) << a << " and " << b;
}

TEST (MediaExplorerFileItemPixels, EmptyListsExplainThemselves)
{
    using namespace mediaExplorerFileItemTest;

    for (const auto* themeName : themeNames)
    {
        SCOPED_TRACE (themeName);
        const testSupport::ScopedTheme theme (themeName);
        const auto background = zet::Themes::getInstance().theme->getBackgroundColor (3);
        Rig rig (420, 120);

        // Has to be rendered before setFiles, while the list is still empty, because it is
        // compared later with the picture of a filter that matches nothing.
        const auto noFiles = testSupport::renderComponent (rig.list);
        EXPECT_TRUE (hasTextPixels (noFiles, { 10, 10, 400, 20 }, background));
        // The message must stay within its line at the top; the area from y = 40 to 109 has to be
        // plain background.
        EXPECT_FALSE (hasTextPixels (noFiles, { 10, 40, 400, 70 }, background));
        EXPECT_TRUE (testSupport::writeScreenshot (testSupport::renderEnlarged (rig.list, 2),
                                                   juce::String ("media-files-empty-") + themeName + ".png"));

        rig.list.setFiles (rig.filesNamed ({ "kick.wav", "snare.wav" }));
        // Neither file name contains "zzzz", so both files stay in the list but no row passes the
        // filter.
        MediaExplorerFilterState hideAll;
        hideAll.searchText = "zzzz";
        rig.list.applyFilter (hideAll);
        ASSERT_TRUE (rig.list.filteredRows.empty());
        EXPECT_TRUE (rig.list.rowItems.empty());

        const auto noMatch = testSupport::renderComponent (rig.list);
        EXPECT_TRUE (hasTextPixels (noMatch, { 10, 10, 400, 20 }, background));
        EXPECT_FALSE (testSupport::sameImage (noFiles, noMatch)) << "the two texts differ";
        EXPECT_TRUE (testSupport::writeScreenshot (testSupport::renderEnlarged (rig.list, 2),
                                                   juce::String ("media-files-nomatch-") + themeName + ".png"));
    }
}

//==============================================================================
TEST (MediaExplorerFileListScreenshots, RowsAndDragImageInBothThemes)
{
    // Checked before any Rig exists. With a display the whole test is skipped, including the row
    // screenshots that need no pointer.
    if (! mediaExplorerFileListRig::pointerOnlyPeerWorks())
        GTEST_SKIP() << mediaExplorerFileListRig::needsNoDisplay;

    using namespace mediaExplorerFileItemTest;

    for (const auto* themeName : themeNames)
    {
        SCOPED_TRACE (themeName);
        const testSupport::ScopedTheme theme (themeName);
        Rig rig (440, 240);
        fillShowcase (rig);
        // Fatal on a mismatch, because the next line indexes item 5.
        ASSERT_EQ (rig.list.rowItems.size(), 8u);
        EXPECT_TRUE (rig.list.rowItems[5]->hovered);

        // Taken before the drag starts, so the picture shows the showcase selection and no drag
        // image.
        const auto rows = testSupport::renderEnlarged (rig.list, 2);
        EXPECT_TRUE (testSupport::writeScreenshot (rows, juce::String ("media-files-rows-") + themeName + ".png"));

        // A real drag of three rows, its image as the pointer carries it.
        rig.list.selectedRows = { 0, 1, 5 };
        // The first call puts the host on the desktop. The Rig destructor later hides the drag
        // image, releases the pointer and takes the host off again, so the next theme starts with
        // no button held.
        auto* peer = rig.peer();
        ASSERT_NE (peer, nullptr);
        // The press lands on row 0, which is part of the selection. The second event moves 20
        // pixels down with the button still held, from y = 15 to 35, and that movement starts the
        // drag.
        peer->pointer ({ 200.0f, Rig::rowY (0) }, juce::ModifierKeys::leftButtonModifier);
        peer->pointer ({ 200.0f, Rig::rowY (0) + 20.0f }, juce::ModifierKeys::leftButtonModifier);
        auto* dragImage = rig.host.dragImageComponent (rig.list);
        ASSERT_NE (dragImage, nullptr);

        const auto image = testSupport::renderEnlarged (*dragImage, 3);
        EXPECT_TRUE (testSupport::writeScreenshot (image, juce::String ("media-files-drag-") + themeName + ".png"));

        // The first selected row's swatch fills the image's left square.
        const juce::Colour swatch (namedColourTable[6].getArgb());
        // The image is enlarged three times, so pixel (12, 12) is point (4, 4) of the drag image.
        // Row 0 is the showcase's first record, whose colour index is 6.
        EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (3 * 4, 3 * 4), swatch, 3));
    }
}
