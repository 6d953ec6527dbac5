/*
 * Renders a theme into one software image, writes it as a PNG beside the test executable, and
 * compares chosen pixels with the theme's colours. The layout constants feed four cell functions;
 * drawSwatch and the tests both take positions from these, so a pixel is sampled where it was
 * drawn. The first test builds each theme, draws, samples, writes and reloads; the second samples
 * the light theme without touching the disk.
 */
#include "zetgui/themes/BuiltInThemes.h"
#include "zetgui/themes/Theme.h"
#include "zetgui/themes/ZetGraphics.h"

#include "StyleRecordFields.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace themeSwatchTest
{
// Draws one overview image per built-in theme into the test executable's
// folder, for a person to look at: the palette with position numbers, the box
// colours, the panels and every button variant in its five states.

namespace
{
using Theme = zet::Theme;
using juce::Colour;

// Layout of the swatch, in pixels.
constexpr int margin = 10;
constexpr int paletteColumns = 17;
constexpr int paletteCellWidth = 52;
constexpr int paletteCellHeight = 36;
// Two rows of 27 hold 54 colours, and panelTop reserves just those two rows. Index 52 lands in the
// second row, column 25.
constexpr int boxColumns = 27;
constexpr int boxCellWidth = 32;
constexpr int boxCellHeight = 24;
constexpr int panelCellWidth = 96;
constexpr int panelCellHeight = 62;
constexpr int buttonColumns = 3;
// Must cover the label and the state cells: 44 + 5 * 50 = 294. Three such columns take 882 of the
// 884 pixels between the margins.
constexpr int buttonColumnWidth = 294;
constexpr int buttonLabelWidth = 44;
constexpr int buttonCellWidth = 50;
constexpr int buttonCellHeight = 24;
// Bounds the button loops, so a variant numbered 29 or higher is not drawn. At 31 the rows grow
// from 10 to 11, and the height literal in the first test has to follow.
constexpr int numButtonVariants = 29;
constexpr int numButtonStates = 5;

constexpr int paletteTop = margin;
// The factor 4 reserves room for 4 * 17 = 68 palette positions; position 68 would overlap the box
// colours.
constexpr int boxTop = paletteTop + 4 * paletteCellHeight + margin;
constexpr int panelTop = boxTop + 2 * boxCellHeight + margin;
constexpr int buttonTop = panelTop + panelCellHeight + margin;
// Rounds up so that a partly filled last column fits: (29 + 2) / 3 = 10 rows, the last column
// holding 9.
constexpr int buttonRows = (numButtonVariants + buttonColumns - 1) / buttonColumns;
constexpr int swatchWidth = margin + paletteColumns * paletteCellWidth + margin;
constexpr int swatchHeight = buttonTop + buttonRows * buttonCellHeight + margin;

using styleRecords::paletteMembers;

juce::Rectangle<int> paletteCell (int position)
{
    return { margin + (position % paletteColumns) * paletteCellWidth,
             paletteTop + (position / paletteColumns) * paletteCellHeight,
             paletteCellWidth, paletteCellHeight };
}

juce::Rectangle<int> boxCell (int index)
{
    return { margin + (index % boxColumns) * boxCellWidth, boxTop + (index / boxColumns) * boxCellHeight,
             boxCellWidth, boxCellHeight };
}

juce::Rectangle<int> panelCell (int variant)
{
    return { margin + variant * panelCellWidth, panelTop, panelCellWidth, panelCellHeight };
}

// Fills column by column, unlike the palette, which runs row by row. Variant 12, state 2 starts at
// x = 10 + 294 + 44 + 2 * 50 = 448 and y = 294 + 2 * 24 = 342.
juce::Rectangle<int> buttonCell (int variant, int state)
{
    return { margin + (variant / buttonRows) * buttonColumnWidth + buttonLabelWidth + state * buttonCellWidth,
             buttonTop + (variant % buttonRows) * buttonCellHeight, buttonCellWidth, buttonCellHeight };
}

void fillVertical (juce::Graphics& g, juce::Rectangle<float> area, Colour top, Colour bottom, float radius)
{
    g.setGradientFill (juce::ColourGradient::vertical (top, area.getY(), bottom, area.getBottom()));
    g.fillRoundedRectangle (area, radius);
}

juce::Image drawSwatch (const Theme& theme)
{
    juce::Image image (juce::Image::ARGB, swatchWidth, swatchHeight, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    // An opaque backdrop gives translucent theme colours a solid base to blend onto.
    g.fillAll (theme.windowBackgroundColor.withAlpha (1.0f));

    const auto smallFont = theme.fontRegular.withHeight (10.0f);
    g.setFont (smallFont);

    // Palette, numbered by position; the number sits in the lower left, so
    // the upper part of a cell is the plain colour.
    for (int position = 0; position < (int) paletteMembers().size(); ++position)
    {
        // Each entry is a pointer to a Colour member of Theme, so the order of that list decides
        // the printed numbers.
        const auto colour = theme.*(paletteMembers()[(size_t) position]);
        const auto cell = paletteCell (position);
        g.setColour (colour);
        g.fillRect (cell.reduced (1));
        g.setColour (colour.withAlpha (1.0f).contrasting());
        g.drawText (juce::String (position), cell.reduced (3).removeFromBottom (12), juce::Justification::bottomLeft);
    }

    for (int index = 0; index < theme.boxColors.size(); ++index)
    {
        g.setColour (theme.boxColors[index]);
        g.fillRect (boxCell (index).reduced (1));
    }

    // Panels 0 to 8 as the panel widget's box, the number underneath.
    const ZetGraphics graphics;
    for (int variant = 0; variant <= 8; ++variant)
    {
        const auto cell = panelCell (variant);
        // A missing variant leaves its cell blank, label included, whereas a missing button
        // variant still gets its number.
        const auto found = theme.panelStyles.find (variant);
        if (found == theme.panelStyles.end())
            continue;

        const auto& panel = found->second;
        const auto box = cell.withHeight (44).reduced (4, 0).toFloat();
        // A border gradient is shown by its top colour alone. The box goes first because it has
        // its own fill; a background gradient then covers the inside, inset by the border width so
        // the border stays visible.
        graphics.drawRoundedBox (g, panel.backgroundColor, panel.borderGradient ? panel.borderTopColor : panel.borderColor,
                                 box.getX(), box.getY(), box.getWidth(), box.getHeight(), panel.radius, panel.borderWidth);

        if (panel.backgroundGradient)
            fillVertical (g, box.reduced (panel.borderWidth), panel.backgroundTopColor, panel.backgroundBottomColor,
                          panel.radius);

        g.setColour (theme.textColor);
        g.drawText ("Panel " + juce::String (variant), cell.withTop (cell.getY() + 46), juce::Justification::centredLeft);
    }

    // Buttons: one row per variant, states normal, hover, pressed, disabled,
    // selected from left to right.
    for (int variant = 0; variant < numButtonVariants; ++variant)
    {
        const auto firstCell = buttonCell (variant, 0);
        g.setColour (theme.textColor);
        // The state loop leaves an 11-pixel font set on g, so each row selects the small font
        // again.
        g.setFont (smallFont);
        g.drawText (juce::String (variant), firstCell.withX (firstCell.getX() - buttonLabelWidth).withWidth (buttonLabelWidth - 4),
                    juce::Justification::centredRight);

        const auto states = theme.buttonStyles.find (variant);
        if (states == theme.buttonStyles.end())
            continue;

        for (int state = 0; state < numButtonStates; ++state)
        {
            const auto found = states->second.find (state);
            if (found == states->second.end())
                continue;

            const auto& button = found->second;
            const auto area = buttonCell (variant, state).reduced (2).toFloat();

            if (button.backgroundGradient)
                fillVertical (g, area, button.backgroundTopColor, button.backgroundBottomColor, button.radius);
            else
            {
                g.setColour (button.backgroundColor);
                g.fillRoundedRectangle (area, button.radius);
            }

            const auto bold = button.bold || (state == Theme::key (Theme::WidgetState::selected) && button.boldWhenSelected);
            g.setFont ((bold ? theme.fontBold : theme.fontRegular).withHeight (11.0f));
            g.setColour (button.textColor);
            g.drawText ("Ab", area, juce::Justification::centred);
        }
    }

    return image;
}

juce::File swatchFile (const juce::String& themeName)
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
        .getParentDirectory()
        .getChildFile ("theme-swatch-" + themeName + ".png");
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    // FileOutputStream opens an existing file at its end, so without the deletion a second run
    // would append to the old PNG. The stream closes on return, and the caller may reload the file
    // only after that.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    if (! stream.openedOk())
        return false;

    juce::PNGImageFormat png;
    return png.writeImageToStream (image, stream);
}

struct SwatchCase
{
    const char* fileName;
    std::function<void (Theme&)> build;
};

TEST (ThemeSwatch, WritesOneImagePerBuiltInTheme)
{
    const SwatchCase cases[] {
        { "dark", [] (Theme& t) { zet::createDarkTheme (t); } },
        { "light", [] (Theme& t) { zet::createLightTheme (t); } },
    };

    // Palette positions sampled in the image: opaque in both themes.
    const int sampledPositions[] { 3, 5, 13, 17, 27 };

    for (const auto& swatchCase : cases)
    {
        SCOPED_TRACE (swatchCase.fileName);
        auto theme = std::make_unique<Theme>();
        swatchCase.build (*theme);

        const auto image = drawSwatch (*theme);
        EXPECT_EQ (image.getWidth(), 904);
        EXPECT_EQ (image.getHeight(), 544);

        for (auto position : sampledPositions)
        {
            SCOPED_TRACE ("palette position " + std::to_string (position));
            const auto colour = (*theme).*(paletteMembers()[(size_t) position]);
            // For position 17 the cell starts at (10, 46). Reduced by 4, its top right is (58,
            // 50); the right edge is exclusive, so the sample moves to (57, 50). The number begins
            // lower, at y = 67.
            const auto corner = paletteCell (position).reduced (4).getTopRight().translated (-1, 0);
            // A translucent colour would blend with the backdrop and could not match its own ARGB
            // value.
            ASSERT_TRUE (colour.isOpaque());
            EXPECT_EQ (image.getPixelAt (corner.x, corner.y).getARGB(), colour.getARGB());
        }

        for (auto index : { 0, 1, 52 })
        {
            SCOPED_TRACE ("box colour " + std::to_string (index));
            const auto centre = boxCell (index).getCentre();
            EXPECT_EQ (image.getPixelAt (centre.x, centre.y).getARGB(), theme->boxColors[index].getARGB());
        }

        const auto file = swatchFile (swatchCase.fileName);
        ASSERT_TRUE (writePng (image, file));
        ASSERT_TRUE (file.existsAsFile());

        const auto reloaded = juce::ImageFileFormat::loadFrom (file);
        ASSERT_TRUE (reloaded.isValid());
        EXPECT_EQ (reloaded.getWidth(), image.getWidth());
        EXPECT_EQ (reloaded.getHeight(), image.getHeight());

        // Position 17 has to be accentColor, so reordering paletteMembers breaks this check even
        // if the drawing still works.
        const auto corner = paletteCell (17).reduced (4).getTopRight().translated (-1, 0);
        EXPECT_EQ (reloaded.getPixelAt (corner.x, corner.y).getARGB(), theme->accentColor.getARGB());
    }
}

TEST (ThemeSwatch, LightPanelsAndButtonsAreDrawnInTheirColours)
{
    auto theme = std::make_unique<Theme>();
    zet::createLightTheme (*theme);
    const auto image = drawSwatch (*theme);

    // Panel 3 is a flat light-grey box; panel 6 a flat grey one.
    const auto panel3 = panelCell (3).withHeight (44).getCentre();
    EXPECT_EQ (image.getPixelAt (panel3.x, panel3.y).getARGB(), 0xffddddddu);
    const auto panel6 = panelCell (6).withHeight (44).getCentre();
    EXPECT_EQ (image.getPixelAt (panel6.x, panel6.y).getARGB(), 0xffe4e4e4u);

    // Box colour 0 is the neutral light grey.
    const auto box0 = boxCell (0).getCentre();
    EXPECT_EQ (image.getPixelAt (box0.x, box0.y).getARGB(), 0xffbbbbbbu);

    // A flat-filled button cell shows its fill left of the centred text.
    const Theme::ButtonStyle* flat = nullptr;
    juce::Point<int> flatPoint;
    // Both loop conditions test flat, so the search ends at the first match. A missing record
    // makes at() throw and fails the test, where drawSwatch would skip it.
    for (int variant = 0; variant < numButtonVariants && flat == nullptr; ++variant)
        for (int state = 0; state < numButtonStates && flat == nullptr; ++state)
        {
            const auto& button = theme->buttonStyles.at (variant).at (state);
            if (! button.backgroundGradient && button.backgroundColor.isOpaque())
            {
                flat = &button;
                const auto area = buttonCell (variant, state).reduced (2);
                // At mid-height the rounded corners do not cut into the left edge, and three
                // pixels in is still short of the text.
                flatPoint = { area.getX() + 3, area.getCentreY() };
            }
        }

    ASSERT_NE (flat, nullptr);
    EXPECT_EQ (image.getPixelAt (flatPoint.x, flatPoint.y).getARGB(), flat->backgroundColor.getARGB());
}

} // namespace
} // namespace themeSwatchTest
