/*
 * Checks how zet::Icons hands out, fits and draws the icons of iconTable, and that its instances
 * share one set of parsed paths. Drawing is judged by pixels: an icon is drawn into a cleared
 * image, and untouched tells whether anything arrived. Fitting is judged by the bounds of an icon
 * that findWideIcon picks from the table, so no particular number is tied to that test.
 */
#include "resources/Icons.h"

#include "model/PageModel.h"
#include "resources/IconTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <thread>

namespace
{
/** The first icon whose outline is at least twice as wide as it is high. */
int findWideIcon (const zet::Icons& icons)
{
    for (int i = 0; i < IconTable::count; ++i)
    {
        const auto bounds = icons.getIcon (i).getBounds();

        // Without the height test an empty placeholder would match at once, as 0 >= 2 * 0 holds.
        if (bounds.getHeight() > 0.0f && bounds.getWidth() >= 2.0f * bounds.getHeight())
            return i;
    }

    return -1;
}

// Expects an image with an alpha channel that was cleared when made, where a pixel nobody drew on
// reads as 0.
bool untouched (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getARGB() != 0)
                return false;

    return true;
}
} // namespace

TEST (ZetIcons, OutOfRangeNumbersGiveTheEmptyBlankEntry)
{
    const auto& icons = zet::Icons::getInstance();

    // Mixes numbers outside the table, down to the limits of int, with the placeholders 0 and 39:
    // both kinds give an empty path, fitted or not.
    for (const auto index : { -1, 326, 0, INT_MIN, INT_MAX, 39 })
    {
        SCOPED_TRACE (index);
        EXPECT_TRUE (icons.getIcon (index).isEmpty());
        EXPECT_TRUE (icons.getIconFitted (index, 0, 0, 10, 10).isEmpty());
    }

    juce::Path check;
    check.loadPathFromData (iconTable[25].pathData, (size_t) iconTable[25].pathDataSize);
    EXPECT_FALSE (icons.getIcon (25).isEmpty());
    EXPECT_EQ (icons.getIcon (25).getBounds(), check.getBounds());
}

TEST (ZetIcons, FittingKeepsProportionsAndCentres)
{
    const zet::Icons icons;
    const auto wide = findWideIcon (icons);
    // findWideIcon gives -1 when no icon qualifies, and the checks below would then compare empty
    // bounds.
    ASSERT_GE (wide, 0);

    const auto original = icons.getIcon (wide).getBounds();
    const auto fitted = icons.getIconFitted (wide, 10, 20, 50, 50).getBounds();

    // At twice as wide as high or more, the width is what limits the icon in a square: it fills
    // all 50 from x 10. The height is then 25 at most, centred at 20 + 50 / 2 = 45.
    EXPECT_NEAR (fitted.getWidth(), 50.0f, 0.01f);
    EXPECT_NEAR (fitted.getX(), 10.0f, 0.01f);
    EXPECT_NEAR (fitted.getHeight() / fitted.getWidth(), original.getHeight() / original.getWidth(), 1.0e-3f);
    EXPECT_NEAR (fitted.getCentreY(), 45.0f, 0.01f);

    // No room: the path comes back as it is.
    for (const auto& [w, h] : { std::pair { 0.0f, 30.0f }, std::pair { 30.0f, 0.0f }, std::pair { -5.0f, 30.0f } })
        EXPECT_EQ (icons.getIconFitted (wide, 3, 4, w, h).getBounds(), original);
}

TEST (ZetIcons, DrawingFillsOnlyRealIcons)
{
    const auto& icons = zet::Icons::getInstance();

    for (const auto index : { -7, 326, 0 })
    {
        juce::Image image (juce::Image::ARGB, 32, 32, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        icons.drawIcon (g, index, 0, 0, 32, 32);
        EXPECT_TRUE (untouched (image)) << index;
    }

    juce::Image image (juce::Image::ARGB, 32, 32, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        icons.drawIcon (g, 25, 0, 0, 32, 32);
    }
    EXPECT_FALSE (untouched (image));

    // A clip region that is empty draws nothing.
    juce::Image clipped (juce::Image::ARGB, 32, 32, true, juce::SoftwareImageType());
    {
        juce::Graphics g (clipped);
        // Icon 25 left pixels in the image above, so an untouched image here is due to the clip
        // region.
        g.reduceClipRegion (0, 0, 0, 0);
        g.setColour (juce::Colours::white);
        icons.drawIcon (g, 25, 0, 0, 32, 32);
    }
    EXPECT_TRUE (untouched (clipped));
}

TEST (ZetIcons, TheTableIsParsedOnceAndShared)
{
    const zet::Icons first;
    const zet::Icons second;
    // Compares addresses, not contents: equal copies would fail.
    EXPECT_EQ (first.paths.get(), second.paths.get());
    EXPECT_EQ (first.paths->size(), (size_t) IconTable::count);

    // Each thread writes its own slot, and the slots are read after both joins, so the test itself
    // has no data race.
    zet::Icons* seen[2] {};
    std::thread a ([&] { seen[0] = &zet::Icons::getInstance(); });
    std::thread b ([&] { seen[1] = &zet::Icons::getInstance(); });
    a.join();
    b.join();
    EXPECT_EQ (seen[0], seen[1]);
    EXPECT_EQ (seen[0]->paths.get(), first.paths.get());
}

TEST (ZetIcons, ThePageModelDrawsWithTheSharedIconPaths)
{
    // Declared before the model, which gets its address, so that it is destroyed after it.
    juce::ValueTree settings ("settings");
    const PageModel pages (&settings);
    const zet::Icons& icons = pages;

    EXPECT_EQ (icons.paths.get(), zet::Icons::getInstance().paths.get());
    EXPECT_EQ (icons.getIcon (25).getBounds(), zet::Icons::getInstance().getIcon (25).getBounds());
}
