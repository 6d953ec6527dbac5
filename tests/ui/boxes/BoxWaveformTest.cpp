/*
 * Tests the waveform panel by painting it into software images and reading single pixels back, so
 * expectations are written as rows, columns and theme colours. A rig joins a processor, whose
 * thumbnail the panel shares, with WAV files generated on the spot; loading needs the message loop
 * to run before a waveform can be painted. Painting with playing set goes through a cached image,
 * without it straight to the target, and several tests compare the two or count the cache's
 * builds. The theme is global state, so a test selects it before it takes colours or paints.
 */
#include "ui/boxes/BoxWaveform.h"

#include "processor/TsAudioProcessor.h"
#include "support/AudioHelpers.h"
#include "support/ComponentDriver.h"
#include "support/Contrast.h"
#include "support/MessageLoop.h"
#include "support/ScopedTempFolder.h"
#include "zetgui/themes/Themes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace boxWaveformTest
{
namespace
{
const std::vector<const char*> themeNames { "Light", "Dark" };

// The sample editor's layout at width 452: the waveform area and the two
// read-out boxes under it.
constexpr int editorWidth = 452;
constexpr int editorHeight = 230;
// 422 × 135 pixels: columns 15 to 436 and rows 69 to 203. The probes below are worked out from
// these numbers, so a change here moves grid rows and playhead columns with it.
const juce::Rectangle<int> panelArea { 15, 69, editorWidth - 30, 135 };
const juce::Rectangle<int> leftTimeBox { 19, 188, 100, 20 };
const juce::Rectangle<int> rightTimeBox { 19, 188, editorWidth - 38, 20 };

// A row between grid lines 0 and 1, clear of a quiet waveform around the middle.
constexpr int quietRow = 69 + 8;

// Gives the theme selected at the moment of the call. Callers that keep the reference take it
// after their ScopedTheme is made, or they would compare with the colours of another theme.
const zet::Theme& theme()
{
    return *zet::Themes::getInstance().theme;
}

/** Frames of a 48 kHz file: amplitude × a 220 Hz sine in every channel up to
    soundEnd (a fraction of the length), silence after it.
*/
juce::AudioBuffer<float> toneBuffer (int channels, float amplitude, double soundEnd = 1.0, int frames = 48000)
{
    juce::AudioBuffer<float> buffer (channels, frames);
    // A new AudioBuffer holds undefined samples, so the part after the sound is silent only
    // because of this.
    buffer.clear();
    // With soundEnd 0.5 and 48000 frames the tone fills frames 0 to 23999 and the second half
    // second stays silent.
    const auto soundFrames = (int) (soundEnd * frames);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < soundFrames; ++i)
            buffer.setSample (c, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * i / 48000.0));

    return buffer;
}

/** Four decaying hits a bar, the left channel louder: a waveform a reviewer
    recognises.
*/
juce::AudioBuffer<float> hitsBuffer()
{
    constexpr int frames = 96000;
    juce::AudioBuffer<float> buffer (2, frames);
    // The fixed seed gives the same noise on each run, so images of this buffer can be compared
    // between runs.
    juce::Random random (3);

    for (int i = 0; i < frames; ++i)
    {
        // Time restarts every 12000 frames, a quarter of a second, so the 96000 frames hold eight
        // hits. Within one hit the envelope falls from 0.9 to about 0.01 (0.9 × e^-4.5), which
        // leaves clear gaps between them.
        const auto t = (double) (i % 12000) / 48000.0;
        const auto envelope = 0.9 * std::exp (-t * 18.0);
        // The sine reaches 0.7 and the noise 0.3 at most, so their sum times the 0.9 envelope
        // stays below full scale and does not clip in the 16-bit file.
        const auto tone = std::sin (juce::MathConstants<double>::twoPi * 90.0 * t) * 0.7 + (random.nextFloat() - 0.5f) * 0.6;
        buffer.setSample (0, i, (float) (envelope * tone));
        buffer.setSample (1, i, (float) (0.6 * envelope * tone));
    }

    return buffer;
}

/** A processor whose shared thumbnail the panel draws, and WAVs written in
    this process's own temporary folder.
*/
struct Rig
{
    juce::String writeWav (const juce::AudioBuffer<float>& buffer)
    {
        // A fresh name for each call: a second WAV in the same rig never replaces the first, and
        // setting it as source is a change of path as well as of content.
        const auto file = folder.folder.getNonexistentChildFile ("tone", ".wav");
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE (testSupport::writeWav16 (file, buffer, 48000.0));
        return file.getFullPathName();
    }

    /** Sets the source and waits until the thumbnail has read it. */
    bool load (const juce::String& path)
    {
        wave.setSource (path);
        // pollReady gives true just once per loaded file while isReady stays true afterwards.
        // Asking isReady first keeps the wait from hanging on a report that has already been
        // given.
        return testSupport::runMessageLoopUntil ([this] { return wave.isReady() || wave.pollReady(); });
    }

    bool loadTone (float amplitude, int channels = 1, double soundEnd = 1.0)
    {
        return load (writeWav (toneBuffer (channels, amplitude, soundEnd)));
    }

    /** The panel and its times painted over the editor's card colour into an
        image of the editor's size times scale.
    */
    juce::Image paint (bool playing, double position, double length, float scale = 1.0f,
                       juce::Rectangle<int> area = panelArea)
    {
        // The software image type keeps the pixels in memory, where getPixelAt can read them
        // whatever the platform draws with. At scale 2 the image is 904 × 460.
        juce::Image image (juce::Image::ARGB, juce::roundToInt (editorWidth * scale),
                           juce::roundToInt (editorHeight * scale), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        // The scale is a transform on the context, so all drawing below keeps using the editor's
        // unscaled coordinates and the panel has to find out the device scale by itself.
        g.addTransform (juce::AffineTransform::scale (scale));
        g.fillAll (theme().cardColor);
        wave.paint (g, area, playing, position, length);
        // The panel needs just the ratio of position to length, so it takes them in any common
        // unit; the read-outs need seconds, hence the division by the sample rate.
        wave.paintTimes (g, leftTimeBox, rightTimeBox, position / 48000.0, length / 48000.0);
        return image;
    }

    // Must stay above wave, which is built on this processor's thumbnail; members are destroyed in
    // reverse order, so wave also goes first.
    TsAudioProcessor processor;
    BoxWaveform wave { processor.thumbnail };
    testSupport::ScopedTempFolder folder { "waveform" };
};

/** How many pixels of image inside area lie within tolerance of colour. */
int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int count = 0;

    // The area is in image pixels, with right and bottom edges left out. For an image painted at
    // scale 2 the caller has to scale the area first.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (testSupport::coloursNear (image.getPixelAt (x, y), colour, tolerance))
                ++count;

    return count;
}

/** The largest difference of one colour channel between the two images
    inside area.
*/
int largestDifference (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int largest = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt (x, y);
            const auto q = b.getPixelAt (x, y);
            // Channel values widen to int before the subtraction, so a negative difference does
            // not wrap. Alpha is not compared.
            largest = juce::jmax (largest, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                  std::abs (p.getBlue() - q.getBlue()));
        }

    return largest;
}

juce::String describe (juce::Colour colour)
{
    return colour.toDisplayString (true);
}
} // namespace
} // namespace boxWaveformTest

TEST (BoxWaveform, FormatsTimesAsMinutesAndSeconds)
{
    struct Case
    {
        double seconds;
        const char* text;
    };

    // The rows pin the edge cases: 59.999 is rounded to hundredths before minutes are split off,
    // so it carries to 01:00.00 instead of showing 60 seconds. 6000 s is 100 minutes, so the
    // minutes may grow past two digits. Negative and non-finite input shows as zero.
    const std::vector<Case> cases {
        { 3.25, "00:03.25" },
        { 75.5, "01:15.50" },
        { 0.0, "00:00.00" },
        { 9.99, "00:09.99" },
        { 10.0, "00:10.00" },
        { 59.999, "01:00.00" },
        { 61.0, "01:01.00" },
        { 599.5, "09:59.50" },
        { 600.0, "10:00.00" },
        { 6000.0, "100:00.00" },
        { -1.0, "00:00.00" },
        { -0.001, "00:00.00" },
        { std::numeric_limits<double>::quiet_NaN(), "00:00.00" },
        { std::numeric_limits<double>::infinity(), "00:00.00" },
        { -std::numeric_limits<double>::infinity(), "00:00.00" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.seconds);
        EXPECT_EQ (BoxWaveform::formatTime (c.seconds), juce::String (c.text));
    }

    // Huge values are limited to a trillion seconds rather than overflow.
    EXPECT_EQ (BoxWaveform::formatTime (1.0e12), juce::String ("16666666666:40.00"));
    // 16666666666 minutes are 999999999960 s, which leaves 40 s of the trillion. That many minutes
    // no longer fit into 32 bits.
    EXPECT_EQ (BoxWaveform::formatTime (1.0e300), BoxWaveform::formatTime (1.0e12));
}

TEST (BoxWaveform, PaintsNoFileLoadedWithoutSourceInBothThemes)
{
    for (const auto* name : boxWaveformTest::themeNames)
    {
        SCOPED_TRACE (name);
        const testSupport::ScopedTheme scopedTheme (name);
        const auto& theme = boxWaveformTest::theme();
        const auto& area = boxWaveformTest::panelArea;

        // The message has to look the same on both paths, so each is painted by a rig of its own.
        for (const bool playing : { false, true })
        {
            SCOPED_TRACE (playing ? "cached" : "direct");
            boxWaveformTest::Rig rig;
            // Position 24000 of 48000 would put a playhead at column 211 of the area. The last two
            // checks look right there, so they would catch one drawn without a file.
            const auto image = rig.paint (playing, 24000.0, 48000.0);

            // The area in the background colour, nothing outside it.
            EXPECT_EQ (image.getPixelAt (area.getX(), boxWaveformTest::quietRow), theme.waveformBackgroundColor);
            EXPECT_EQ (image.getPixelAt (area.getRight() - 1, area.getBottom() - 2), theme.waveformBackgroundColor);
            EXPECT_EQ (image.getPixelAt (area.getX() - 1, boxWaveformTest::quietRow), theme.cardColor);
            EXPECT_EQ (image.getPixelAt (area.getX() + 5, area.getBottom() + 1), theme.cardColor) << "the last grid line is clipped";
            EXPECT_EQ (image.getPixelAt (area.getRight(), boxWaveformTest::quietRow), theme.cardColor);

            // "No File Loaded" in the waveform colour across the middle, and
            // no playhead without channels.
            const juce::Rectangle<int> textBand (area.getX(), area.getCentreY() - 10, area.getWidth(), 20);
            // Text is antialiased and few of its pixels reach the full colour, hence the wide
            // tolerance of 24 and the modest count of 20.
            EXPECT_GT (boxWaveformTest::countNear (image, textBand, theme.waveformColor, 24), 20);
            // The same rows near the left edge hold no text pixels, which shows that the match
            // above comes from centred text and not from something drawn across the whole width.
            EXPECT_EQ (boxWaveformTest::countNear (image, textBand.withX (area.getX() + 2).withWidth (100),
                                                   theme.waveformColor, 24),
                       0);
            EXPECT_EQ (image.getPixelAt (area.getX() + area.getWidth() / 2, boxWaveformTest::quietRow),
                       theme.waveformBackgroundColor);
            // Three rows below the area is where the playhead's triangle would hang.
            EXPECT_EQ (image.getPixelAt (area.getX() + area.getWidth() / 2, area.getBottom() + 3), theme.cardColor);
        }
    }
}

TEST (BoxWaveform, PaintsTheGridLines)
{
    struct Case
    {
        int line;
        float coverage; // of the line's pixel row: 0.25 thick, odd lines at half opacity
    };

    const std::vector<Case> cases { { 0, 0.25f }, { 1, 0.125f }, { 2, 0.25f }, { 5, 0.125f }, { 7, 0.125f } };

    for (const auto* name : boxWaveformTest::themeNames)
    {
        SCOPED_TRACE (name);
        const testSupport::ScopedTheme scopedTheme (name);
        const auto& theme = boxWaveformTest::theme();
        const auto& area = boxWaveformTest::panelArea;
        boxWaveformTest::Rig rig;
        // Without a source there is no waveform or playhead over the grid. The probed columns, at
        // the edges and 30 pixels in, also lie clear of the centred message.
        const auto image = rig.paint (false, 0.0, 0.0);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.line);
            const auto row = area.getY() + 17 * c.line;
            const auto expected = theme.waveformBackgroundColor.interpolatedWith (theme.waveformGridColor, c.coverage);

            for (const auto x : { area.getX(), area.getX() + 30, area.getRight() - 1 })
            {
                const auto actual = image.getPixelAt (x, row);
                EXPECT_TRUE (testSupport::coloursNear (actual, expected, 3))
                    << boxWaveformTest::describe (actual) << " expected " << boxWaveformTest::describe (expected);
                // The row below must be plain background: a line placed across a pixel boundary
                // would spread its colour over two rows and be fainter on each.
                EXPECT_EQ (image.getPixelAt (x, row + 1), theme.waveformBackgroundColor);
            }
        }
    }
}

TEST (BoxWaveform, PaintsALoadedWaveformAndItsPlayheadInBothThemes)
{
    struct Case
    {
        const char* name;
        double position, length;
        int column; // the playhead's pixel column, relative to the area
    };

    const auto width = boxWaveformTest::panelArea.getWidth();
    // The column is the position's share of the 422 pixels, held inside the area: 24000 of 48000
    // gives 211 and 0.25 of 1 gives 105. The end would give 422, one past the last column, so it
    // and anything later show at 421, and a negative position shows at 0.
    const std::vector<Case> cases {
        { "half way", 24000.0, 48000.0, width / 2 },
        { "at the start", 0.0, 48000.0, 0 },
        { "a quarter, other units", 0.25, 1.0, width / 4 },
        { "at the end", 48000.0, 48000.0, width - 1 },
        { "past the end", 96000.0, 48000.0, width - 1 },
        { "before the start", -100.0, 48000.0, 0 },
    };

    for (const auto* name : boxWaveformTest::themeNames)
    {
        SCOPED_TRACE (name);
        const testSupport::ScopedTheme scopedTheme (name);
        const auto& theme = boxWaveformTest::theme();
        const auto& area = boxWaveformTest::panelArea;

        boxWaveformTest::Rig rig;
        // At amplitude 0.1 the tone reaches about 7 pixels from the middle row 136, which leaves
        // quietRow, 77, as bare background on which the playhead can be judged.
        ASSERT_TRUE (rig.loadTone (0.1f));

        // Laying the marker over the background gives the colour really seen, also where the
        // marker colour is translucent.
        const auto marker = theme.waveformBackgroundColor.overlaidWith (theme.waveformMarkerColor);
        // If the two were equal the playhead checks below would pass with no playhead drawn.
        ASSERT_NE (marker, theme.waveformBackgroundColor);

        for (const auto& c : cases)
        {
            for (const bool playing : { false, true })
            {
                SCOPED_TRACE (juce::String (c.name) + (playing ? ", cached" : ", direct"));
                const auto image = rig.paint (playing, c.position, c.length);
                const auto x = area.getX() + c.column;

                // The quiet tone fills a band around the middle.
                const auto middle = image.getPixelAt (area.getX() + width / 3, area.getCentreY() - 2);
                EXPECT_TRUE (testSupport::coloursNear (middle, theme.waveformColor, 2)) << boxWaveformTest::describe (middle);
                EXPECT_EQ (image.getPixelAt (area.getX() + width / 3, boxWaveformTest::quietRow),
                           theme.waveformBackgroundColor);

                // One sharp column of the marker colour over the background.
                const auto head = image.getPixelAt (x, boxWaveformTest::quietRow);
                EXPECT_TRUE (testSupport::coloursNear (head, marker, 2))
                    << boxWaveformTest::describe (head) << " expected " << boxWaveformTest::describe (marker);

                // Plain neighbours show that the playhead sits on whole pixels. At the first and
                // last column one neighbour falls outside the area, over the card, and is skipped.
                for (const auto beside : { x - 1, x + 1 })
                {
                    if (area.getX() <= beside && beside < area.getRight())
                    {
                        EXPECT_EQ (image.getPixelAt (beside, boxWaveformTest::quietRow), theme.waveformBackgroundColor)
                            << beside;
                    }
                }

                // The triangle hangs below the area's bottom, over the card.
                EXPECT_NE (image.getPixelAt (x, area.getBottom() + 3), theme.cardColor);
            }
        }

        // No playhead for a length that is not positive.
        for (const auto length : { 0.0, -1.0, std::numeric_limits<double>::quiet_NaN() })
        {
            // NaN belongs in this list because every ordered comparison with it is false: a guard
            // written as length <= 0 would let it through, while one that asks for length > 0
            // stops it.
            const auto image = rig.paint (false, 0.0, length);
            EXPECT_EQ (image.getPixelAt (area.getX(), boxWaveformTest::quietRow), theme.waveformBackgroundColor);
            EXPECT_EQ (image.getPixelAt (area.getX(), area.getBottom() + 3), theme.cardColor);
        }
    }
}

TEST (BoxWaveform, DrawsTheWholeFileOrTheDrawnLength)
{
    struct Case
    {
        const char* name;
        double drawnLength;
        bool soundAtThreeQuarters; // the file's second half is silent
    };

    // The file lasts 1 s with sound up to 0.5 s. Drawn whole, three quarters across is 0.75 s and
    // silent; with 0.5 s drawn it is 0.375 s and sounds; with 0.9 s it is 0.675 s and silent
    // again. A quarter across sounds in all of them.
    const std::vector<Case> cases {
        { "whole file", 0.0, false },
        { "first half", 0.5, true },
        { "first 0.9 s", 0.9, false },
        { "negative: whole file", -2.0, false },
        { "not a number: whole file", std::numeric_limits<double>::quiet_NaN(), false },
    };

    const testSupport::ScopedTheme scopedTheme ("Light");
    const auto& area = boxWaveformTest::panelArea;
    boxWaveformTest::Rig rig;
    // The tone must be loud here: 0.6 of the half height is about 40 pixels, well past the row
    // probed 20 pixels above the middle.
    ASSERT_TRUE (rig.loadTone (0.6f, 1, 0.5));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        rig.wave.setDrawnLength (c.drawnLength);
        // A length of 0 keeps the playhead out, so a probed pixel can take its colour from the
        // waveform alone.
        const auto image = rig.paint (false, 0.0, 0.0);
        const auto row = area.getCentreY() - 20;

        EXPECT_EQ (image.getPixelAt (area.getX() + area.getWidth() / 4, row), boxWaveformTest::theme().waveformColor);
        EXPECT_EQ (image.getPixelAt (area.getX() + area.getWidth() * 3 / 4, row) == boxWaveformTest::theme().waveformColor,
                   c.soundAtThreeQuarters);
    }
}

TEST (BoxWaveform, DrawsTheOverlayAfterTheGridOnlyOverAWaveform)
{
    const testSupport::ScopedTheme scopedTheme ("Dark");
    const auto& area = boxWaveformTest::panelArea;
    boxWaveformTest::Rig rig;
    std::vector<juce::Rectangle<float>> calls;

    // Records the area it is given and paints a strip ten pixels wide, so the test can check both
    // the call and where its result lands in the image.
    rig.wave.drawOverlay = [&calls] (juce::Graphics& g, juce::Rectangle<float> overlayArea) {
        calls.push_back (overlayArea);
        g.setColour (juce::Colours::red);
        g.fillRect (overlayArea.withWidth (10.0f));
    };

    auto image = rig.paint (false, 0.0, 0.0);
    EXPECT_TRUE (calls.empty()) << "no overlay over \"No File Loaded\"";
    EXPECT_NE (image.getPixelAt (area.getX(), area.getY()), juce::Colours::red);

    ASSERT_TRUE (rig.loadTone (0.1f));
    image = rig.paint (false, 0.0, 0.0);
    // One paint, one call, with the panel's own area. Checked fatally because front() on an empty
    // vector is undefined.
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls.front(), area.toFloat());
    // Over the grid line on the area's first row.
    EXPECT_EQ (image.getPixelAt (area.getX(), area.getY()), juce::Colours::red);
    // The strip covers columns 0 to 9 of the area, so column 10 is the first that must be
    // untouched.
    EXPECT_EQ (image.getPixelAt (area.getX() + 10, boxWaveformTest::quietRow), boxWaveformTest::theme().waveformBackgroundColor);

    // The cached image holds it too.
    image = rig.paint (true, 0.0, 0.0);
    EXPECT_EQ (image.getPixelAt (area.getX() + 2, boxWaveformTest::quietRow), juce::Colours::red);
}

TEST (BoxWaveform, ReportsTheLoadedThumbnailOnce)
{
    boxWaveformTest::Rig rig;
    EXPECT_FALSE (rig.wave.pollReady()) << "nothing to read";
    EXPECT_FALSE (rig.wave.isReady());

    rig.wave.setSource (rig.writeWav (boxWaveformTest::toneBuffer (2, 0.5f)));
    // The channel count is known as soon as setSource returns, before the samples are read; fully
    // loaded comes later and needs the message loop.
    EXPECT_EQ (rig.processor.thumbnail.getNumChannels(), 2);
    // Waits on the thumbnail itself instead of on pollReady, which would use up the single true
    // that the next lines check for.
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&rig] { return rig.processor.thumbnail.isFullyLoaded(); }));

    EXPECT_TRUE (rig.wave.pollReady());
    EXPECT_TRUE (rig.wave.isReady());
    EXPECT_FALSE (rig.wave.pollReady()) << "only once";

    // Clearing reaches through to the processor's shared thumbnail, as the channel count of 0
    // shows.
    rig.wave.clear();
    EXPECT_FALSE (rig.wave.isReady());
    EXPECT_EQ (rig.processor.thumbnail.getNumChannels(), 0);
    EXPECT_FALSE (rig.wave.pollReady()) << "a cleared thumbnail has nothing to show";

    // A file that is no audio leaves no channels and is never ready.
    const auto text = rig.folder.folder.getChildFile ("notes.wav");
    ASSERT_TRUE (text.replaceWithText ("not audio"));
    rig.wave.setSource (text.getFullPathName());
    EXPECT_EQ (rig.processor.thumbnail.getNumChannels(), 0);
    // This wait is expected to run out, so it costs its full limit on each run; 300 keeps that
    // short.
    EXPECT_FALSE (testSupport::runMessageLoopUntil ([&rig] { return rig.wave.pollReady(); }, 300));
}

TEST (BoxWaveform, IgnoresSourcesThatAreNoFile)
{
    boxWaveformTest::Rig rig;
    const auto path = rig.writeWav (boxWaveformTest::toneBuffer (1, 0.5f));
    ASSERT_TRUE (rig.load (path));
    const auto folderPath = rig.folder.folder.getFullPathName();

    // None of these is the full path of an existing file. The last is the name of the very file
    // that is loaded, without its folder, and has to be refused like the others.
    const std::vector<juce::String> sources { "", folderPath, folderPath + "/missing.wav", "tone.wav",
                                              juce::File (path).getFileName() };

    for (const auto& source : sources)
    {
        SCOPED_TRACE (source);
        // Painting first brings the cache up to date, so a build counted after setSource can be
        // due to nothing but the refused source.
        rig.paint (true, 0.0, 1.0);
        const auto builds = rig.wave.getCacheBuilds();

        rig.wave.setSource (source);
        EXPECT_EQ (rig.processor.thumbnail.getNumChannels(), 1) << "the last file stays";
        EXPECT_TRUE (rig.wave.isReady());
        rig.paint (true, 0.0, 1.0);
        EXPECT_EQ (rig.wave.getCacheBuilds(), builds) << "nothing to redraw";
    }
}

TEST (BoxWaveform, RebuildsTheCachedImageOnlyWhenNeeded)
{
    struct Case
    {
        const char* name;
        // Runs after the cache has been built once and before the paint that may or may not
        // rebuild it.
        std::function<void (boxWaveformTest::Rig&)> change;
        float scale;
        juce::Rectangle<int> area;
        bool rebuilt;
    };

    const auto& area = boxWaveformTest::panelArea;
    // What counts is the state at the next playing paint: size, device scale, theme, drawn length,
    // source and the dirty mark. Where the area lies does not matter, and a paint while stopped
    // leaves the cache as it is.
    const std::vector<Case> cases {
        { "another playing tick", [] (boxWaveformTest::Rig&) {}, 1.0f, area, false },
        { "moved, same size", [] (boxWaveformTest::Rig&) {}, 1.0f, area.translated (3, 2), false },
        { "a paint while stopped between", [] (boxWaveformTest::Rig& r) { r.paint (false, 0.0, 1.0); }, 1.0f, area, false },
        { "theme switched", [] (boxWaveformTest::Rig&) { zet::Themes::getInstance().selectThemeByName ("Dark"); }, 1.0f, area, true },
        { "theme switched and back", [] (boxWaveformTest::Rig&) {
             // No paint happens between the two switches, and the theme is Light again when the
             // cache is next used, so the old image still fits. A cache marked stale by the switch
             // itself would fail this row.
             zet::Themes::getInstance().selectThemeByName ("Dark");
             zet::Themes::getInstance().selectThemeByName ("Light");
         },
          1.0f, area, false },
        { "narrower", [] (boxWaveformTest::Rig&) {}, 1.0f, area.withWidth (area.getWidth() - 10), true },
        { "taller", [] (boxWaveformTest::Rig&) {}, 1.0f, area.withHeight (area.getHeight() + 1), true },
        { "scale 2", [] (boxWaveformTest::Rig&) {}, 2.0f, area, true },
        { "marked dirty", [] (boxWaveformTest::Rig& r) { r.wave.markDirty(); }, 1.0f, area, true },
        { "drawn length changed", [] (boxWaveformTest::Rig& r) { r.wave.setDrawnLength (0.5); }, 1.0f, area, true },
        { "drawn length set to the same", [] (boxWaveformTest::Rig& r) { r.wave.setDrawnLength (0.0); }, 1.0f, area, false },
        { "new source", [] (boxWaveformTest::Rig& r) { r.wave.setSource (r.writeWav (boxWaveformTest::toneBuffer (1, 0.2f))); }, 1.0f, area, true },
        { "cleared", [] (boxWaveformTest::Rig& r) { r.wave.clear(); }, 1.0f, area, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Made anew for each row, because some rows select Dark and the next one has to start from
        // Light again.
        const testSupport::ScopedTheme scopedTheme ("Light");
        boxWaveformTest::Rig rig;
        ASSERT_TRUE (rig.loadTone (0.3f));

        rig.paint (true, 100.0, 48000.0);
        rig.paint (true, 200.0, 48000.0);
        // Two paints at different positions share one build: the playhead is drawn over the cached
        // image and is not part of it.
        EXPECT_EQ (rig.wave.getCacheBuilds(), 1);

        c.change (rig);
        rig.paint (true, 300.0, 48000.0, c.scale, c.area);
        EXPECT_EQ (rig.wave.getCacheBuilds(), c.rebuilt ? 2 : 1);
        // The cached image covers the area alone, in device pixels: 844 × 270 at scale 2.
        EXPECT_EQ (rig.wave.getCachedImage().getWidth(), juce::roundToInt ((float) c.area.getWidth() * c.scale));
        EXPECT_EQ (rig.wave.getCachedImage().getHeight(), juce::roundToInt ((float) c.area.getHeight() * c.scale));

        // The same size, scale and state once more, with only the position moved on: a rebuild
        // must not repeat on the next tick.
        rig.paint (true, 400.0, 48000.0, c.scale, c.area);
        EXPECT_EQ (rig.wave.getCacheBuilds(), c.rebuilt ? 2 : 1) << "then kept";
    }
}

TEST (BoxWaveform, RebuildsOnceTheThumbnailHasLoaded)
{
    boxWaveformTest::Rig rig;
    // Ten seconds of audio instead of one, and no message loop runs before the first paint, so
    // that paint comes before pollReady has reported the file as loaded.
    rig.wave.setSource (rig.writeWav (boxWaveformTest::toneBuffer (1, 0.3f, 1.0, 480000)));
    rig.paint (true, 0.0, 1.0);
    const auto builds = rig.wave.getCacheBuilds();
    EXPECT_EQ (builds, 1);

    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&rig] { return rig.wave.pollReady(); }));
    rig.paint (true, 0.0, 1.0);
    // Without this extra build the panel would go on showing, all through playback, the image made
    // before loading was reported.
    EXPECT_EQ (rig.wave.getCacheBuilds(), builds + 1);
}

TEST (BoxWaveform, CachedImageLooksLikeTheDirectDrawing)
{
    for (const auto* name : boxWaveformTest::themeNames)
    {
        for (const auto scale : { 1.0f, 2.0f })
        {
            SCOPED_TRACE (juce::String (name) + " at scale " + juce::String (scale));
            const testSupport::ScopedTheme scopedTheme (name);
            boxWaveformTest::Rig rig;
            ASSERT_TRUE (rig.load (rig.writeWav (boxWaveformTest::hitsBuffer())));

            // Both paints use the same position, 30000 of 96000, so the playhead falls on the same
            // column and does not add to the difference.
            const auto direct = rig.paint (false, 30000.0, 96000.0, scale);
            const auto cached = rig.paint (true, 30000.0, 96000.0, scale);
            // Read after the playing paint, which is what builds the image.
            const auto& image = rig.wave.getCachedImage();

            EXPECT_EQ (image.getWidth(), juce::roundToInt (422 * scale)) << "one image pixel per device pixel";
            EXPECT_EQ (image.getHeight(), juce::roundToInt (135 * scale));

            // The helpers count in image pixels, so the area is scaled along with the painting: at
            // scale 2 it starts at 30, 138.
            const auto scaledArea = (boxWaveformTest::panelArea.toFloat() * scale).toNearestInt();
            EXPECT_LE (boxWaveformTest::largestDifference (direct, cached, scaledArea), 2);
            // Two empty panels would also look alike. Asking for more than four waveform pixels
            // per column on average, 1688 at scale 1, rules that out.
            EXPECT_GT (boxWaveformTest::countNear (cached, scaledArea, boxWaveformTest::theme().waveformColor, 2),
                       scaledArea.getWidth() * 4)
                << "a waveform, not an empty panel";
        }
    }
}

TEST (BoxWaveform, TimesAreReadableAndInTheirBoxes)
{
    struct Case
    {
        double position, length;
    };

    const std::vector<Case> cases { { 24000.0, 48000.0 }, { 0.0, 0.0 }, { 0.0, -4800.0 } };

    for (const auto* name : boxWaveformTest::themeNames)
    {
        SCOPED_TRACE (name);
        const testSupport::ScopedTheme scopedTheme (name);
        const auto& theme = boxWaveformTest::theme();
        // The time colour is translucent, so its contrast is measured on the mix with the card
        // that the eye sees.
        const auto text = theme.cardColor.overlaidWith (BoxWaveform::getTimeColour());
        EXPECT_GE (testSupport::contrast (text, theme.cardColor), 3.0)
            << boxWaveformTest::describe (text) << " over " << boxWaveformTest::describe (theme.cardColor);

        // The text colour's own hue, at 0.6 where that is readable already.
        const auto alpha = BoxWaveform::getTimeColour().getFloatAlpha();
        EXPECT_EQ (BoxWaveform::getTimeColour().withAlpha (1.0f), theme.textColor.withAlpha (1.0f));
        EXPECT_GE (alpha, 0.6f - 1.0e-3f);
        // The text colour again, with 0.05 less opacity than the panel chose.
        const auto weaker = theme.cardColor.overlaidWith (theme.textColor.withMultipliedAlpha (alpha - 0.05f));
        // 0.6 is the starting opacity and may be more than enough. A value above it was raised for
        // contrast and must be just sufficient: chosen at 0.70, the text at 0.65 has to fall short
        // of 3.
        if (alpha > 0.61f)
        {
            EXPECT_LT (testSupport::contrast (weaker, theme.cardColor), 3.0) << "no more opaque than needed";
        }

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.length);
            juce::Image image (juce::Image::ARGB, boxWaveformTest::editorWidth, boxWaveformTest::editorHeight, true,
                               juce::SoftwareImageType());
            {
                // The block ends the Graphics object before any pixel is read, so all drawing has
                // reached the image.
                juce::Graphics g (image);
                g.fillAll (theme.cardColor);
                boxWaveformTest::Rig rig;
                rig.wave.paintTimes (g, boxWaveformTest::leftTimeBox, boxWaveformTest::rightTimeBox,
                                     c.position / 48000.0, c.length / 48000.0);
            }

            // The left text starts at the left box's edge, the right one ends
            // at the right box's; both at the text colour where the strokes
            // are solid, nothing brighter or darker.
            const auto& box = boxWaveformTest::leftTimeBox;
            const juce::Rectangle<int> leftPart (box.getX(), box.getY(), 60, box.getHeight());
            const juce::Rectangle<int> rightPart (boxWaveformTest::rightTimeBox.getRight() - 60, box.getY(), 60,
                                                  box.getHeight());
            // Columns 139 to 338, between the two texts. With tolerance 0 all 4000 pixels must be
            // bare card, so neither text may run into the middle.
            const juce::Rectangle<int> between (box.getX() + 120, box.getY(), 200, box.getHeight());

            EXPECT_GT (boxWaveformTest::countNear (image, leftPart, text, 6), 5);
            EXPECT_GT (boxWaveformTest::countNear (image, rightPart, text, 6), 5);
            EXPECT_EQ (boxWaveformTest::countNear (image, between, theme.cardColor, 0), between.getWidth() * between.getHeight());
        }
    }
}

TEST (BoxWaveform, TimesShowPositionAndLength)
{
    // Pixels differ for other times: the read-outs follow their values.
    const testSupport::ScopedTheme scopedTheme ("Light");
    boxWaveformTest::Rig rig;
    const auto paintTimes = [&rig] (double position, double length) {
        juce::Image image (juce::Image::ARGB, boxWaveformTest::editorWidth, boxWaveformTest::editorHeight, true,
                           juce::SoftwareImageType());
        juce::Graphics g (image);
        g.fillAll (boxWaveformTest::theme().cardColor);
        rig.wave.paintTimes (g, boxWaveformTest::leftTimeBox, boxWaveformTest::rightTimeBox, position, length);
        return image;
    };

    const auto& left = boxWaveformTest::leftTimeBox;
    // Columns 353 to 432, the last 80 of the right box, whose text is aligned to that edge.
    const juce::Rectangle<int> rightPart (boxWaveformTest::rightTimeBox.getRight() - 80, left.getY(), 80, left.getHeight());
    const juce::Rectangle<int> leftPart (left.getX(), left.getY(), 80, left.getHeight());

    const auto base = paintTimes (3.25, 75.5);
    EXPECT_TRUE (testSupport::sameImage (base, paintTimes (3.25, 75.5)));
    // Only the position changes here, so the left read-out must differ and, in the next line, the
    // right one must not change by a single channel step. The line after that changes the length
    // instead.
    EXPECT_GT (boxWaveformTest::largestDifference (base, paintTimes (4.25, 75.5), leftPart), 50);
    EXPECT_EQ (boxWaveformTest::largestDifference (base, paintTimes (4.25, 75.5), rightPart), 0);
    EXPECT_GT (boxWaveformTest::largestDifference (base, paintTimes (3.25, 70.5), rightPart), 50);
    // Negative times are shown as zero, so both images hold the same two texts.
    EXPECT_TRUE (testSupport::sameImage (paintTimes (0.0, 0.0), paintTimes (0.0, -3.0)));
    EXPECT_TRUE (testSupport::sameImage (paintTimes (0.0, 0.0), paintTimes (-2.0, 0.0)));
}

TEST (BoxWaveform, Screenshots)
{
    for (const auto* name : boxWaveformTest::themeNames)
    {
        SCOPED_TRACE (name);
        const testSupport::ScopedTheme scopedTheme (name);
        boxWaveformTest::Rig rig;
        ASSERT_TRUE (rig.load (rig.writeWav (boxWaveformTest::hitsBuffer())));

        // Gives names such as box-waveform-playing-light.png, so the two themes do not overwrite
        // each other.
        const auto suffix = "-" + juce::String (name).toLowerCase() + ".png";
        // Checks just that the picture was written; judging its look is left to whoever opens it.
        // The playhead stands half way, at 48000 of 96000.
        EXPECT_TRUE (testSupport::writeScreenshot (rig.paint (true, 48000.0, 96000.0, 2.0f), "box-waveform-playing" + suffix));

        // A second rig, as the first one already has a file and would not show the empty message.
        boxWaveformTest::Rig empty;
        EXPECT_TRUE (testSupport::writeScreenshot (empty.paint (false, 0.0, 0.0, 2.0f), "box-waveform-empty" + suffix));
    }
}
