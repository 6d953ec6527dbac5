/*
 * Checks the icon glyph constants against their code points and against the embedded font. A short
 * hand-written table guards the values the program relies on, while allGlyphs, generated from the
 * same macro list as the constants, lets the other tests walk through the whole set.
 */
#include "resources/MaterialIconGlyphs.h"

#include "resources/EmbeddedFonts.h"

#include <gtest/gtest.h>

namespace
{
struct GlyphCase
{
    const juce::String& glyph;
    juce::juce_wchar codePoint;
};

TEST (IconGlyphs, NamedGlyphsHoldTheirCodePoints)
{
    const GlyphCase cases[] = {
        { glyph_3d_rotation, 0xe84d }, { glyph_zoom_out_map, 0xe56b }, { glyph_error, 0xe000 }, { glyph_spa, 0xeb4c },
        // The twenty the program draws.
        { glyph_add, 0xe145 }, { glyph_arrow_drop_down, 0xe5c5 }, { glyph_cached, 0xe86a }, { glyph_check, 0xe5ca },
        { glyph_check_box, 0xe834 }, { glyph_check_box_outline_blank, 0xe835 }, { glyph_chevron_left, 0xe5cb },
        { glyph_chevron_right, 0xe5cc }, { glyph_clear, 0xe14c }, { glyph_delete, 0xe872 }, { glyph_expand_less, 0xe5ce },
        { glyph_expand_more, 0xe5cf }, { glyph_folder_open, 0xe2c8 }, { glyph_import_export, 0xe0c3 },
        { glyph_play_arrow, 0xe037 }, { glyph_save, 0xe161 }, { glyph_search, 0xe8b6 }, { glyph_stop, 0xe047 },
        { glyph_trending_flat, 0xe8e4 }, { glyph_volume_up, 0xe050 },
    };

    for (const auto& c : cases)
    {
        ASSERT_EQ (c.glyph.length(), 1);
        EXPECT_EQ (c.glyph[0], c.codePoint) << std::hex << c.codePoint;
    }
}

// Carries the name as text so that a failure in a loop over the list tells which constant it was.
struct ListedGlyph
{
    const char* name;
    const juce::String& glyph;
    juce::juce_wchar codePoint;
};

// Turns one list item into one array element: add with 0xe145 becomes ListedGlyph { "add",
// glyph_add, 0xe145 }, and the trailing comma separates it from the next.
#define KORVANI_LIST_GLYPH(name, codePoint) ListedGlyph { #name, glyph_##name, codePoint },
const ListedGlyph allGlyphs[] = { KORVANI_MATERIAL_ICON_GLYPHS (KORVANI_LIST_GLYPH) };
#undef KORVANI_LIST_GLYPH

TEST (IconGlyphs, EveryConstantIsOneCharacterOfThreeUtf8Bytes)
{
    // The package's map has 2,193 names, one of them without a glyph in the font.
    EXPECT_EQ (std::size (allGlyphs), 2192u);

    for (const auto& g : allGlyphs)
    {
        ASSERT_EQ (g.glyph.length(), 1) << g.name;
        EXPECT_EQ (g.glyph[0], g.codePoint) << g.name;
        EXPECT_EQ (g.glyph.getNumBytesAsUTF8(), 3u) << g.name;
        // 0xe000 to 0xf8ff is Unicode's private use area, and UTF-8 takes three bytes for each
        // code point in it.
        EXPECT_GE (g.codePoint, 0xe000) << g.name;
        EXPECT_LE (g.codePoint, 0xf8ff) << g.name;
    }
}

TEST (IconGlyphs, TheEmbeddedFontDrawsEveryConstant)
{
    const auto& typeface = EmbeddedFonts::materialIconsTypeface();

    for (const auto& g : allGlyphs)
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        typeface->getGlyphPositions (g.glyph, glyphs, offsets);
        // Exactly one glyph is needed before glyphs[0] is read below.
        ASSERT_EQ (glyphs.size(), 1) << g.name;

        juce::Path outline;
        typeface->getOutlineForGlyph (glyphs[0], outline);
        // A glyph number alone proves little, since a font may map a character to a glyph with no
        // shape.
        EXPECT_FALSE (outline.isEmpty()) << g.name;
    }
}
} // namespace
