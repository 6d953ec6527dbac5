#pragma once

// What the box painter tests share: painting one box into a 60 × 60 image
// with a theme's colours, and a graphics context that records the fonts and
// glyphs a painter draws with.

#include "resources/EmbeddedFonts.h"
#include "ui/main/BoxPaintContext.h"
#include "zetgui/themes/Theme.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <vector>

namespace boxPainterRig
{
/** The interaction flags of one box. */
struct BoxFlags
{
    bool hovered = false;
    bool selected = false;
    bool ghost = false;
    bool pressed = false;
    bool outputAvailable = true;
    int index = 0;
};

/** A context for one box at (x, y), with the theme's box colours, text
    colour (palette 13) and error grey (palette 37).
*/
inline BoxPaintContext makeContext (juce::Graphics& g, const zet::Theme& theme, const BoxFlags& flags,
                                    float x = 0.0f, float y = 0.0f)
{
    auto context = BoxPaintContext::fromTheme (g, theme);
    context.x = x;
    context.y = y;
    context.index = flags.index;
    context.hovered = flags.hovered;
    context.selected = flags.selected;
    context.ghost = flags.ghost;
    context.pressed = flags.pressed;
    context.outputAvailable = flags.outputAvailable;
    return context;
}

/** What the caller does before every painter: select Roboto Medium at height 14. */
inline void selectBaseFont (juce::Graphics& g)
{
    g.setFont (EmbeddedFonts::robotoMediumFont().withHeight (14.0f));
}

/** One box painted by paint (given the context) into a transparent 60 × 60 image. */
template <typename Paint>
juce::Image paintBox (const zet::Theme& theme, const BoxFlags& flags, Paint&& paint)
{
    juce::Image image (juce::Image::ARGB, 60, 60, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    selectBaseFont (g);
    paint (makeContext (g, theme, flags));
    return image;
}

//==============================================================================
/** A graphics context that draws nothing and records the fonts selected and
    the glyphs drawn, each glyph with the font it was drawn in.
*/
class RecordingContext : public juce::LowLevelGraphicsContext
{
public:
    struct Glyph
    {
        int number = 0;
        float height = 0.0f;
        juce::Typeface* typeface = nullptr;
    };

    /** A stretch of glyphs drawn with one font and no font change between them. */
    struct Run
    {
        float height = 0.0f;
        juce::Typeface* typeface = nullptr;
        juce::Array<int> glyphs;
    };

    RecordingContext() { states.push_back (EmbeddedFonts::robotoMediumFont()); }

    std::vector<float> fontHeights; ///< every setFont, in order
    std::vector<Run> runs;

    /** Whether text was drawn, in that typeface at that height, as one
        unbroken stretch of glyphs (spaces are never drawn).
    */
    bool drew (const juce::String& text, const juce::Typeface::Ptr& typeface, float height) const
    {
        juce::Array<int> expected;
        juce::Array<float> offsets;
        juce::Font (typeface).withHeight (height).getGlyphPositions (text.removeCharacters (" "), expected, offsets);

        for (const auto& run : runs)
        {
            if (run.typeface != typeface.get() || std::abs (run.height - height) > 0.001f)
                continue;

            for (int start = 0; start + expected.size() <= run.glyphs.size(); ++start)
            {
                bool same = true;
                for (int i = 0; i < expected.size() && same; ++i)
                    same = run.glyphs[start + i] == expected[i];
                if (same && ! expected.isEmpty())
                    return true;
            }
        }
        return false;
    }

    /** Whether any glyph was drawn in the typeface. */
    bool drewIn (const juce::Typeface::Ptr& typeface) const
    {
        for (const auto& run : runs)
            if (run.typeface == typeface.get())
                return true;
        return false;
    }

    // juce::LowLevelGraphicsContext
    bool isVectorDevice() const override { return false; }
    void setOrigin (juce::Point<int>) override {}
    void addTransform (const juce::AffineTransform&) override {}
    float getPhysicalPixelScaleFactor() override { return 1.0f; }
    bool clipToRectangle (const juce::Rectangle<int>&) override { return true; }
    bool clipToRectangleList (const juce::RectangleList<int>&) override { return true; }
    void excludeClipRectangle (const juce::Rectangle<int>&) override {}
    void clipToPath (const juce::Path&, const juce::AffineTransform&) override {}
    void clipToImageAlpha (const juce::Image&, const juce::AffineTransform&) override {}
    bool clipRegionIntersects (const juce::Rectangle<int>&) override { return true; }
    juce::Rectangle<int> getClipBounds() const override { return { 0, 0, 1000, 1000 }; }
    bool isClipEmpty() const override { return false; }
    void saveState() override { states.push_back (states.back()); }
    void restoreState() override
    {
        if (states.size() > 1)
            states.pop_back();
        startRun();
    }
    void beginTransparencyLayer (float) override {}
    void endTransparencyLayer() override {}
    void setFill (const juce::FillType&) override {}
    void setOpacity (float) override {}
    void setInterpolationQuality (juce::Graphics::ResamplingQuality) override {}
    void fillRect (const juce::Rectangle<int>&, bool) override {}
    void fillRect (const juce::Rectangle<float>&) override {}
    void fillRectList (const juce::RectangleList<float>&) override {}
    void fillPath (const juce::Path&, const juce::AffineTransform&) override {}
    void drawImage (const juce::Image&, const juce::AffineTransform&) override {}
    void drawLine (const juce::Line<float>&) override {}

    void setFont (const juce::Font& font) override
    {
        states.back() = font;
        fontHeights.push_back (font.getHeight());
        startRun();
    }

    const juce::Font& getFont() override { return states.back(); }

    void drawGlyph (int glyphNumber, const juce::AffineTransform&) override
    {
        const auto& font = states.back();

        if (! runOpen)
        {
            runs.push_back ({ font.getHeight(), font.getTypefacePtr().get(), {} });
            runOpen = true;
        }

        runs.back().glyphs.add (glyphNumber);
    }

private:
    void startRun() { runOpen = false; }

    std::vector<juce::Font> states;
    bool runOpen = false;
};

/** The recorder after one box painted by paint through it. */
template <typename Paint>
void record (RecordingContext& recorder, const zet::Theme& theme, const BoxFlags& flags, Paint&& paint)
{
    juce::Graphics g (recorder);
    selectBaseFont (g);
    paint (makeContext (g, theme, flags));
}
} // namespace boxPainterRig
