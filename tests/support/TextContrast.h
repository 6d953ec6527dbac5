#pragma once

#include "support/Contrast.h"
#include "zetgui/components/ButtonBase.h"
#include "zetgui/components/Knob.h"
#include "zetgui/components/TextField.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace testSupport
{
/** The contrast of every text a component paints, measured on its pixels.

    The component is painted by a software renderer that sees each glyph
    drawn: once with every glyph left out (what lies behind the texts), then
    once per text run with only that run's glyphs. A run is a sequence of
    glyphs in one colour with no other drawing between them, as one drawText
    call gives. The run's pixels are those its glyphs changed; the colour
    behind it is the commonest of those pixels in the painting without texts,
    and its contrast is that of the run's colour laid over that colour.
    Message thread.
*/
class TextContrast
{
public:
    /** One text run as painted. */
    struct Run
    {
        juce::String text; ///< the glyph numbers, as a reminder of which run it is
        juce::Colour colour; ///< the fill the glyphs were drawn with
        juce::Colour behind; ///< the commonest colour under its pixels
        juce::Rectangle<int> area; ///< the pixels it changed
        int pixels = 0; ///< how many
        double ratio = 21.0; ///< contrast of colour over behind
    };

    /** The runs of component painted at scale over the opaque background
        (so every pixel is opaque). Glyphs drawn with a gradient or an image
        fill are measured in the colour of their first pixel. Runs that
        change no pixel (clipped away) are left out, and so are a run drawn
        again at once by the next one in another colour (a shade or emboss
        under the text, which is the later run) and the runs that lie inside
        a showing descendant for which leaveOut answers true.
    */
    static std::vector<Run> measure (juce::Component& component, juce::Colour background, int scale = 2,
                                     const std::function<bool (juce::Component&)>& leaveOut = {})
    {
        std::vector<juce::Rectangle<int>> leftOutAreas;
        if (leaveOut)
            collectAreas (component, component, leaveOut, scale, leftOutAreas);

        std::vector<Glyph> glyphs;
        paint (component, background, scale, Mode::record, -1, &glyphs);
        const auto bare = paint (component, background, scale, Mode::none, -1, nullptr);

        int runCount = 0;
        for (const auto& glyph : glyphs)
            runCount = juce::jmax (runCount, glyph.run + 1);

        std::vector<Run> runs;

        // Pixels read through one BitmapData per image: Image::getPixelAt makes one per pixel.
        const juce::Image::BitmapData barePixels (bare, juce::Image::BitmapData::readOnly);

        const auto glyphNumbersOf = [&glyphs] (int run) {
            std::vector<int> numbers;
            for (const auto& glyph : glyphs)
                if (glyph.run == run)
                    numbers.push_back (glyph.number);
            return numbers;
        };

        for (int run = 0; run < runCount; ++run)
        {
            if (run + 1 < runCount && glyphNumbersOf (run) == glyphNumbersOf (run + 1))
                continue;

            const auto only = paint (component, background, scale, Mode::onlyRun, run, nullptr);
            const juce::Image::BitmapData onlyPixels (only, juce::Image::BitmapData::readOnly);
            std::map<juce::uint32, int> behindCounts;
            Run result;

            for (const auto& glyph : glyphs)
                if (glyph.run == run)
                {
                    result.colour = glyph.colour;
                    result.text << glyph.number << " ";
                }

            for (int y = 0; y < only.getHeight(); ++y)
            {
                // Both ARGB images of one size: a pixel of the same bytes is the same colour.
                const auto* onlyLine = reinterpret_cast<const juce::uint32*> (onlyPixels.getLinePointer (y));
                const auto* bareLine = reinterpret_cast<const juce::uint32*> (barePixels.getLinePointer (y));

                for (int x = 0; x < only.getWidth(); ++x)
                {
                    if (onlyLine[x] == bareLine[x])
                        continue;

                    const auto under = barePixels.getPixelColour (x, y);
                    if (onlyPixels.getPixelColour (x, y) == under)
                        continue;

                    ++behindCounts[under.getARGB()];
                    ++result.pixels;
                    result.area = result.area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                                        : result.area.getUnion ({ x, y, 1, 1 });
                }
            }

            if (result.pixels == 0)
                continue;

            const auto inLeftOut = std::any_of (leftOutAreas.begin(), leftOutAreas.end(), [&result] (const auto& area) {
                return area.contains (result.area);
            });
            if (inLeftOut)
                continue;

            auto commonest = behindCounts.begin();
            for (auto it = behindCounts.begin(); it != behindCounts.end(); ++it)
                if (it->second > commonest->second)
                    commonest = it;

            result.behind = juce::Colour (commonest->first);
            result.ratio = contrast (result.behind.overlaidWith (result.colour), result.behind);
            runs.push_back (result);
        }

        return runs;
    }

    /** Whether a widget shows itself dimmed, as one that takes no input:
        disabled, or a themed button, knob or field in its disabled state.
    */
    static bool isDimmed (juce::Component& component)
    {
        if (! component.isEnabled())
            return true;
        if (auto* button = dynamic_cast<zet::ButtonBase*> (&component))
            return button->isDisabled();
        if (auto* knob = dynamic_cast<zet::Knob*> (&component))
            return ! knob->isKnobEnabled();
        if (auto* field = dynamic_cast<zet::TextField*> (&component))
            return field->state == zet::Theme::key (zet::Theme::WidgetState::fieldDisabled);
        return false;
    }

    /** The glyph numbers component paints, in drawing order. */
    static std::vector<int> glyphsOf (juce::Component& component)
    {
        std::vector<Glyph> glyphs;
        paint (component, juce::Colours::black, 1, Mode::record, -1, &glyphs);
        std::vector<int> numbers;
        for (const auto& glyph : glyphs)
            numbers.push_back (glyph.number);
        return numbers;
    }

    /** What a failure message says about a run. */
    static juce::String describe (const Run& run)
    {
        return run.colour.toDisplayString (true) + " on " + run.behind.toDisplayString (true) + " at "
             + run.area.toString() + ": " + juce::String (run.ratio, 2) + ":1";
    }

private:
    enum class Mode
    {
        record,
        none,
        onlyRun
    };

    struct Glyph
    {
        int number;
        juce::Colour colour;
        int run;
    };

    /** The software renderer, with each glyph numbered into runs and drawn or left out. */
    class Renderer : public juce::LowLevelGraphicsSoftwareRenderer
    {
    public:
        Renderer (const juce::Image& image, Mode modeToUse, int runToDraw, std::vector<Glyph>* record)
            : juce::LowLevelGraphicsSoftwareRenderer (image), mode (modeToUse), wanted (runToDraw), glyphs (record)
        {
        }

        void drawGlyph (int glyphNumber, const juce::AffineTransform& t) override
        {
            const auto& fill = stack->fillType;
            const auto colour = fill.isGradient() ? fill.gradient->getColour (0).withMultipliedAlpha (fill.getOpacity())
                                                  : fill.colour;

            if (run < 0 || colour != runColour || drawnSinceGlyph)
                ++run;

            runColour = colour;
            drawnSinceGlyph = false;

            if (glyphs != nullptr)
                glyphs->push_back ({ glyphNumber, colour, run });

            if (mode == Mode::record || (mode == Mode::onlyRun && run == wanted))
                juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, t);
        }

        void fillRect (const juce::Rectangle<int>& r, bool replace) override
        {
            drawnSinceGlyph = true;
            juce::LowLevelGraphicsSoftwareRenderer::fillRect (r, replace);
        }

        void fillRect (const juce::Rectangle<float>& r) override
        {
            drawnSinceGlyph = true;
            juce::LowLevelGraphicsSoftwareRenderer::fillRect (r);
        }

        void fillRectList (const juce::RectangleList<float>& list) override
        {
            drawnSinceGlyph = true;
            juce::LowLevelGraphicsSoftwareRenderer::fillRectList (list);
        }

        void fillPath (const juce::Path& path, const juce::AffineTransform& t) override
        {
            drawnSinceGlyph = true;
            juce::LowLevelGraphicsSoftwareRenderer::fillPath (path, t);
        }

        void drawImage (const juce::Image& image, const juce::AffineTransform& t) override
        {
            drawnSinceGlyph = true;
            juce::LowLevelGraphicsSoftwareRenderer::drawImage (image, t);
        }

        void drawLine (const juce::Line<float>& line) override
        {
            drawnSinceGlyph = true;
            juce::LowLevelGraphicsSoftwareRenderer::drawLine (line);
        }

    private:
        Mode mode;
        int wanted;
        std::vector<Glyph>* glyphs;
        int run = -1;
        juce::Colour runColour;
        bool drawnSinceGlyph = false;
    };

    /** The areas, in root's painted pixels, of the showing descendants of
        parent that leaveOut picks (a picked one's own children included).
    */
    static void collectAreas (juce::Component& root, juce::Component& parent,
                              const std::function<bool (juce::Component&)>& leaveOut, int scale,
                              std::vector<juce::Rectangle<int>>& areas)
    {
        for (auto* child : parent.getChildren())
        {
            if (! child->isVisible())
                continue;

            if (leaveOut (*child))
            {
                // A glyph's smoothing may touch the pixel around its box.
                areas.push_back ((root.getLocalArea (child, child->getLocalBounds()) * scale).expanded (scale));
                continue;
            }

            collectAreas (root, *child, leaveOut, scale, areas);
        }
    }

    static juce::Image paint (juce::Component& component, juce::Colour background, int scale, Mode mode, int run,
                              std::vector<Glyph>* record)
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth() * scale),
                           juce::jmax (1, component.getHeight() * scale), true, juce::SoftwareImageType());
        {
            Renderer renderer (image, mode, run, record);
            juce::Graphics g (renderer);
            g.fillAll (background);
            g.addTransform (juce::AffineTransform::scale ((float) scale));
            component.paintEntireComponent (g, true);
        }
        return image;
    }
};
} // namespace testSupport
