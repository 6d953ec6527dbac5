// Build step: draws the panel logo with JUCE graphics.
//
//     make_logo <font.ttf> <output.png>
//
// 660 x 106 pixels, 8-bit RGBA, transparent background: a 4 x 4 grid mark and
// the word "Korvani" in the given font, light on dark (the logo of the dark
// panel). The drawing is deterministic, so every build writes the same file.

#include <juce_graphics/juce_graphics.h>

#include <iostream>

int main (int argc, char* argv[])
{
    if (argc != 3)
    {
        std::cerr << "usage: make_logo <font.ttf> <output.png>" << std::endl;
        return 1;
    }

    juce::ScopedJuceInitialiser_GUI juce;

    juce::MemoryBlock fontData;

    if (! juce::File (argv[1]).loadFileAsData (fontData))
    {
        std::cerr << "make_logo: cannot read " << argv[1] << std::endl;
        return 1;
    }

    auto typeface = juce::Typeface::createSystemTypefaceFor (fontData.getData(), fontData.getSize());

    if (typeface == nullptr)
    {
        std::cerr << "make_logo: the font " << argv[1] << " does not load" << std::endl;
        return 1;
    }

    constexpr int width = 660, height = 106;
    juce::Image image (juce::Image::ARGB, width, height, true);

    {
        juce::Graphics g (image);

        // The grid mark: 4 x 4 pads, two of them lit, in a square as high as the image's inner area.
        const float margin = 13.0f, cell = 20.0f, gap = 0.0f;
        const juce::Colour pad (0xffc8ccd2), lit1 (0xffff8a3d), lit2 (0xff4fc3f7);

        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
            {
                const auto x = margin + 6.0f + (float) column * (cell + gap);
                const auto y = margin + (float) row * (cell + gap);
                auto colour = pad.withAlpha (0.85f);

                if (row == 1 && column == 2)
                    colour = lit1;
                else if (row == 2 && column == 1)
                    colour = lit2;

                g.setColour (colour);
                g.fillRoundedRectangle (x + 2.0f, y + 2.0f, cell - 4.0f, cell - 4.0f, 3.0f);
            }

        // Light letters with a dark edge: the same logo stays legible on the
        // light and the dark theme's background.
        juce::GlyphArrangement glyphs;
        glyphs.addFittedText (juce::Font (typeface).withHeight (84.0f), "Korvani", 112.0f, 0.0f, (float) (width - 112),
                              (float) height, juce::Justification::centredLeft, 1);
        juce::Path letters;
        glyphs.createPath (letters);
        g.setColour (juce::Colour (0xff3a3f47));
        g.strokePath (letters, juce::PathStrokeType (7.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (juce::Colour (0xfff2f3f5));
        g.fillPath (letters);
    }

    const juce::File target (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    target.deleteFile();
    juce::FileOutputStream out (target);
    juce::PNGImageFormat png;

    if (! out.openedOk() || ! png.writeImageToStream (image, out))
    {
        std::cerr << "make_logo: cannot write " << argv[2] << std::endl;
        return 1;
    }

    return 0;
}
