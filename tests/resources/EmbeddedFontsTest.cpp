/*
 * Checks the fonts built into the program: their names and default settings, that a typeface is
 * made once however many threads ask for it, and what happens when font data cannot be read.
 * Several tests walk one table that pairs the two accessors of a font with the names expected from
 * it, so a font added there is covered by them at once. The accessors hand out references to
 * shared constants, so the tests change only copies. The last test draws the fonts into a picture
 * and counts dark pixels.
 */
#include "resources/EmbeddedFonts.h"

#include "resources/EmbeddedResources.h"
#include "resources/MaterialIconGlyphs.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
// One row of the table below. The accessors are stored as function pointers and not called here,
// so building the table makes no typeface; that is left to the tests that call them.
struct FontCase
{
    const char* name;
    const juce::Typeface::Ptr& (*typeface)();
    const juce::Font& (*font)();
    // The family inside the font file, which can differ from the accessor's name: the robotoMono
    // rows expect JetBrains Mono and digitalDreamFatSkew expects DSEG7 Classic.
    const char* family;
    const char* style;
};

// Family and style as FreeType reads them from each packaged file.
const FontCase fontCases[] = {
    { "robotoLight", EmbeddedFonts::robotoLightTypeface, EmbeddedFonts::robotoLightFont, "Roboto", "Light" },
    { "robotoLightItalic", EmbeddedFonts::robotoLightItalicTypeface, EmbeddedFonts::robotoLightItalicFont, "Roboto", "Light Italic" },
    { "robotoRegular", EmbeddedFonts::robotoRegularTypeface, EmbeddedFonts::robotoRegularFont, "Roboto", "Regular" },
    { "robotoItalic", EmbeddedFonts::robotoItalicTypeface, EmbeddedFonts::robotoItalicFont, "Roboto", "Italic" },
    { "robotoMedium", EmbeddedFonts::robotoMediumTypeface, EmbeddedFonts::robotoMediumFont, "Roboto", "Medium" },
    { "robotoBold", EmbeddedFonts::robotoBoldTypeface, EmbeddedFonts::robotoBoldFont, "Roboto", "Bold" },
    { "robotoBoldItalic", EmbeddedFonts::robotoBoldItalicTypeface, EmbeddedFonts::robotoBoldItalicFont, "Roboto", "Bold Italic" },
    { "materialIcons", EmbeddedFonts::materialIconsTypeface, EmbeddedFonts::materialIconsFont, "Material Icons", "Regular" },
    { "latoBold", EmbeddedFonts::latoBoldTypeface, EmbeddedFonts::latoBoldFont, "Lato", "Bold" },
    { "latoBlack", EmbeddedFonts::latoBlackTypeface, EmbeddedFonts::latoBlackFont, "Lato", "Black" },
    { "robotoMonoLight", EmbeddedFonts::robotoMonoLightTypeface, EmbeddedFonts::robotoMonoLightFont, "JetBrains Mono", "Light" },
    { "robotoMonoRegular", EmbeddedFonts::robotoMonoRegularTypeface, EmbeddedFonts::robotoMonoRegularFont, "JetBrains Mono", "Regular" },
    { "robotoMonoSemiBold", EmbeddedFonts::robotoMonoSemiBoldTypeface, EmbeddedFonts::robotoMonoSemiBoldFont, "JetBrains Mono", "SemiBold" },
    { "robotoMonoBold", EmbeddedFonts::robotoMonoBoldTypeface, EmbeddedFonts::robotoMonoBoldFont, "JetBrains Mono", "Bold" },
    { "digitalDreamFatSkew", EmbeddedFonts::digitalDreamFatSkewTypeface, EmbeddedFonts::digitalDreamFatSkewFont, "DSEG7 Classic", "Bold Italic" },
};

// Puts the address of each typeface into a set, which drops duplicates: if two accessors gave the
// same typeface, the set would end with 14 entries and not 15.
TEST (EmbeddedFontSet, FifteenDistinctTypefacesAndFontsOfHeight14)
{
    ASSERT_EQ (std::size (fontCases), 15u);
    std::set<juce::Typeface*> typefaces;

    for (const auto& c : fontCases)
    {
        SCOPED_TRACE (c.name);
        const auto& typeface = c.typeface();
        ASSERT_NE (typeface, nullptr);
        typefaces.insert (typeface.get());

        EXPECT_EQ (typeface->getName(), c.family);
        EXPECT_EQ (typeface->getStyle(), c.style);

        const auto& font = c.font();
        EXPECT_EQ (font.getHeight(), 14.0f);
        EXPECT_EQ (font.getTypefaceName(), typeface->getName());
        EXPECT_EQ (font.getTypefaceStyle(), typeface->getStyle());
        EXPECT_EQ (font.getTypefacePtr(), typeface) << "the font holds its own typeface, not one found by name";
        EXPECT_EQ (font.getHorizontalScale(), 1.0f);
        EXPECT_EQ (font.getExtraKerningFactor(), 0.0f);
        EXPECT_FALSE (font.isUnderlined());
    }

    EXPECT_EQ (typefaces.size(), 15u);
}

TEST (EmbeddedFontSet, ACopyAtAnotherHeightLeavesTheConstantAt14)
{
    for (const auto& c : fontCases)
    {
        // auto drops the reference, so this is a separate Font. juce::Font shares its settings
        // between copies until one is changed, and setHeight then gives the copy its own; the
        // constant must still read 14 afterwards.
        auto copy = c.font();
        copy.setHeight (31.0f);
        const auto derived = c.font().withHeight (9.0f);

        EXPECT_EQ (copy.getHeight(), 31.0f) << c.name;
        EXPECT_EQ (derived.getHeight(), 9.0f) << c.name;
        EXPECT_EQ (c.font().getHeight(), 14.0f) << c.name;
        EXPECT_EQ (copy.getTypefacePtr(), c.typeface()) << c.name;
    }
}

TEST (EmbeddedFontSet, EachCallGivesTheSameConstant)
{
    // Compares addresses, not values: two equal Font objects would fail here.
    EXPECT_EQ (&EmbeddedFonts::robotoRegularFont(), &EmbeddedFonts::robotoRegularFont());
    EXPECT_EQ (EmbeddedFonts::robotoRegularTypeface().get(), EmbeddedFonts::robotoRegularTypeface().get());
}

TEST (EmbeddedFontSet, FirstUseFromSeveralThreadsAtOnceMakesEachTypefaceOnce)
{
    // Each typeface is made on its first use, by whichever thread asks first:
    // threads asking together all get the one typeface, and its font uses it.
    constexpr int numThreads = 6;
    // One row per thread and one column per font. A thread writes only its own row, so the arrays
    // need no lock, and they are read only after the joins.
    std::array<std::array<juce::Typeface*, std::size (fontCases)>, numThreads> typefaces {};
    std::array<std::array<const juce::Font*, std::size (fontCases)>, numThreads> fonts {};
    // Start gate: each thread counts down and spins until the value reaches 0, so none begins
    // asking before all six are running.
    std::atomic<int> waiting { numThreads };
    std::vector<std::thread> threads;

    for (int t = 0; t < numThreads; ++t)
        threads.emplace_back ([&, t] {
            --waiting;
            while (waiting.load() > 0)
                std::this_thread::yield();

            // Half of them ask for the fonts first, half for the typefaces.
            for (size_t i = 0; i < std::size (fontCases); ++i)
            {
                // Even threads walk the table upwards and odd ones downwards: with 15 fonts and i
                // = 0, thread 0 takes index 0 and thread 1 index 14. In both directions the font
                // is asked for before its typeface.
                const auto index = t % 2 == 0 ? i : std::size (fontCases) - 1 - i;
                fonts[(size_t) t][index] = &fontCases[index].font();
                typefaces[(size_t) t][index] = fontCases[index].typeface().get();
            }
        });

    for (auto& thread : threads)
        thread.join();

    for (size_t i = 0; i < std::size (fontCases); ++i)
    {
        SCOPED_TRACE (fontCases[i].name);
        ASSERT_NE (typefaces[0][i], nullptr);
        EXPECT_EQ (typefaces[0][i]->getName(), fontCases[i].family);
        EXPECT_EQ (fonts[0][i]->getTypefacePtr().get(), typefaces[0][i]);

        for (int t = 1; t < numThreads; ++t)
        {
            EXPECT_EQ (typefaces[(size_t) t][i], typefaces[0][i]) << "thread " << t;
            EXPECT_EQ (fonts[(size_t) t][i], fonts[0][i]) << "thread " << t;
        }
    }
}

TEST (EmbeddedFontSet, ABackgroundLoadMakesEveryTypefaceOnceWhileOtherThreadsAskForThem)
{
    // Started once (a second start does nothing); this thread and two more ask
    // for every typeface while the load runs: they wait for it and all get the
    // one typeface it made.
    EmbeddedFonts::startLoadingInBackground();
    EmbeddedFonts::startLoadingInBackground();

    constexpr int numAsking = 3;
    std::array<std::array<juce::Typeface*, std::size (fontCases)>, numAsking> typefaces {};
    // The asker number picks the row to fill, so the three callers never write to the same
    // element.
    const auto askForAll = [&typefaces] (int asker) {
        for (size_t i = 0; i < std::size (fontCases); ++i)
            typefaces[(size_t) asker][i] = fontCases[i].typeface().get();
    };

    std::vector<std::thread> threads;

    for (int t = 1; t < numAsking; ++t)
        threads.emplace_back ([&askForAll, t] { askForAll (t); });

    askForAll (0);

    for (auto& thread : threads)
        thread.join();

    EmbeddedFonts::waitForBackgroundLoading();
    EmbeddedFonts::waitForBackgroundLoading(); // nothing left to wait for

    for (size_t i = 0; i < std::size (fontCases); ++i)
    {
        SCOPED_TRACE (fontCases[i].name);
        ASSERT_NE (typefaces[0][i], nullptr);
        EXPECT_EQ (typefaces[0][i]->getName(), fontCases[i].family);
        EXPECT_EQ (typefaces[0][i]->getStyle(), fontCases[i].style);

        for (int t = 1; t < numAsking; ++t)
            EXPECT_EQ (typefaces[(size_t) t][i], typefaces[0][i]) << "thread " << t;
    }

    // Once done, a later start makes nothing new.
    EmbeddedFonts::startLoadingInBackground();
    EmbeddedFonts::waitForBackgroundLoading();
    // Index 2 is the robotoRegular row, so moving rows in the table breaks this line.
    EXPECT_EQ (EmbeddedFonts::robotoRegularTypeface().get(), typefaces[0][2]);
}

/** Collects what is logged while it exists. */
struct LogCapture : public juce::Logger
{
    // Remembers the logger in place so that the destructor can put it back. Captures must
    // therefore end in the reverse order of their start, as local variables do.
    LogCapture() : previous (juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger (this); }
    ~LogCapture() override { juce::Logger::setCurrentLogger (previous); }

    void logMessage (const juce::String& message) override { lines.add (message); }

    // Not owned, and null when no logger was set; setCurrentLogger accepts null.
    juce::Logger* previous;
    juce::StringArray lines;
};

TEST (EmbeddedFontSet, RefusedFontDataGivesTheDefaultTypefaceAndOneLogLine)
{
    // Three ways to fail: 22 bytes of plain text, the first 100 bytes of a real font, and an empty
    // block with size 0.
    const struct
    {
        const char* what;
        juce::MemoryBlock data;
    } cases[] = {
        { "garbage", juce::MemoryBlock ("this is no font at all", 22) },
        { "truncated font", juce::MemoryBlock (embeddedResources::RobotoRegular_ttf, 100) },
        { "no bytes", juce::MemoryBlock() },
    };

    for (const auto& c : cases)
    {
        // Made anew for each case, so the single line expected below belongs to this case alone.
        LogCapture log;
        const auto typeface = EmbeddedFonts::makeTypeface (c.data.getData(), c.data.getSize(), "Broken_ttf");

        ASSERT_NE (typeface, nullptr) << c.what;
        EXPECT_TRUE (typeface->getName().isNotEmpty()) << c.what;
        // The truncated case is cut from Roboto Regular, so this name would mean that the damaged
        // data had been accepted.
        EXPECT_NE (typeface->getName(), "Roboto") << c.what;
        ASSERT_EQ (log.lines.size(), 1) << c.what;
        EXPECT_TRUE (log.lines[0].contains ("Broken_ttf")) << c.what;
    }
}

TEST (EmbeddedFontSet, GoodFontDataLogsNothing)
{
    LogCapture log;
    const auto typeface = EmbeddedFonts::makeTypeface (embeddedResources::LatoBold_ttf, embeddedResources::LatoBold_ttfSize, "LatoBold_ttf");
    EXPECT_EQ (typeface->getName(), "Lato");
    EXPECT_TRUE (log.lines.isEmpty());
}

//==============================================================================
// One line per font constant in that font, then DSEG digits and the drawn
// icon glyphs at the heights their users draw them: written to the build
// folder to be looked at.
TEST (EmbeddedFontSet, SpecimenImage)
{
    const juce::String drawnGlyphs[] = {
        glyph_add, glyph_arrow_drop_down, glyph_cached, glyph_check, glyph_check_box, glyph_check_box_outline_blank,
        glyph_chevron_left, glyph_chevron_right, glyph_clear, glyph_delete, glyph_expand_less, glyph_expand_more,
        glyph_folder_open, glyph_import_export, glyph_play_arrow, glyph_save, glyph_search, glyph_stop,
        glyph_trending_flat, glyph_volume_up,
    };

    constexpr int lineHeight = 30, width = 900;
    // 15 fonts, one line of digits and three lines of icons give 19 lines, so the image is 19 * 30
    // + 10 = 580 pixels high.
    const int numLines = (int) std::size (fontCases) + 1 + 3;
    juce::Image image (juce::Image::RGB, width, lineHeight * numLines + 10, true);

    {
        // The inner block ends the Graphics before the image is saved and its pixels are read, so
        // that the drawing is finished by then.
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        g.setColour (juce::Colours::black);
        int y = 5;

        for (const auto& c : fontCases)
        {
            g.setFont (c.font().withHeight (20.0f));
            const auto text = c.font().getTypefacePtr() == EmbeddedFonts::materialIconsTypeface()
                                ? juce::String (c.name) + "  " + glyph_play_arrow + glyph_stop + glyph_save + glyph_search
                                : juce::String (c.name) + "  The quick brown fox jumps over the lazy dog 0123456789";
            g.drawText (text, 10, y, width - 20, lineHeight, juce::Justification::centredLeft);
            y += lineHeight;
        }

        g.setFont (EmbeddedFonts::digitalDreamFatSkewFont().withHeight (24.0f));
        g.drawText ("0123456789 12:34.56", 10, y, width - 20, lineHeight, juce::Justification::centredLeft);
        y += lineHeight;

        for (const auto height : { 12.0f, 16.0f, 18.0f })
        {
            g.setFont (EmbeddedFonts::materialIconsFont().withHeight (height));
            int x = 10;

            for (const auto& glyph : drawnGlyphs)
            {
                g.drawText (glyph, x, y, 30, lineHeight, juce::Justification::centredLeft);
                x += 32;
            }

            y += lineHeight;
        }
    }

    const auto target = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("font-specimen.png");
    // FileOutputStream appends to an existing file, so an old picture has to go first.
    target.deleteFile();
    juce::FileOutputStream out (target);
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));

    // Every line drew something.
    for (int line = 0; line < numLines; ++line)
    {
        int dark = 0;

        for (int y = 5 + line * lineHeight; y < 5 + (line + 1) * lineHeight; ++y)
            for (int x = 0; x < width; ++x)
                dark += image.getPixelAt (x, y).getBrightness() < 0.5f ? 1 : 0;

        EXPECT_GT (dark, 20) << "line " << line;
    }
}
} // namespace
