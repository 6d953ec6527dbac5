/*
 * Checks the drawing helpers in Shapes in two ways. The corner path is compared element by element
 * with hand-written lists, while the box, fill and stroke helpers draw into a small transparent
 * image whose pixels are read back. The image starts with green as the current colour, which shows
 * whether a helper used or replaced the caller's colour. Empty sizes must leave every pixel
 * untouched.
 */
#include "ui/widgets/Shapes.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace shapesTest
{
namespace
{
const juce::Colour red (0xffff0000);
const juce::Colour blue (0xff0000ff);
const juce::Colour green (0xff00ff00);
// Its ARGB value is 0, the same as an untouched pixel of the cleared image.
const juce::Colour none = juce::Colours::transparentBlack;

/** Reaches the corner path the helpers draw. */
struct ShapesProbe : public Shapes
{
    using Shapes::createCornerPath;
};

// One path step with just the coordinates that belong to it. Floats are compared exactly, which
// works here because the expected coordinates are all whole numbers.
struct Element
{
    juce::Path::Iterator::PathElementType type;
    std::vector<float> points;

    bool operator== (const Element& other) const { return type == other.type && points == other.points; }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Element's namespace.
// Without it a failed comparison would print raw bytes.
void PrintTo (const Element& e, std::ostream* os)
{
    *os << static_cast<int> (e.type) << " (";
    for (auto p : e.points)
        *os << p << ' ';
    *os << ')';
}

// Turns a path into a list that can be compared, in drawing order. For each step it takes only the
// coordinates that type uses, as the iterator's other fields mean nothing for it.
std::vector<Element> elementsOf (const juce::Path& path)
{
    using Type = juce::Path::Iterator::PathElementType;
    std::vector<Element> elements;
    juce::Path::Iterator it (path);

    while (it.next())
    {
        switch (it.elementType)
        {
            case Type::startNewSubPath:
            case Type::lineTo:
                elements.push_back ({ it.elementType, { it.x1, it.y1 } });
                break;
            case Type::quadraticTo:
                elements.push_back ({ it.elementType, { it.x1, it.y1, it.x2, it.y2 } });
                break;
            case Type::cubicTo:
                elements.push_back ({ it.elementType, { it.x1, it.y1, it.x2, it.y2, it.x3, it.y3 } });
                break;
            case Type::closePath:
                // Recorded although it has no points, so a path that closes itself would have one
                // element more than the expected lists, which end by drawing back to their start.
                elements.push_back ({ it.elementType, {} });
                break;
        }
    }

    return elements;
}

Element start (float x, float y) { return { juce::Path::Iterator::startNewSubPath, { x, y } }; }
Element line (float x, float y) { return { juce::Path::Iterator::lineTo, { x, y } }; }
Element quad (float cx, float cy, float x, float y) { return { juce::Path::Iterator::quadraticTo, { cx, cy, x, y } }; }

/** A 50 × 50 transparent image drawn into with g's colour first set to green. */
juce::Image render (const std::function<void (juce::Graphics&)>& draw)
{
    // Cleared on creation, so untouched pixels read as 0. The software type keeps the pixels in
    // ordinary memory, whatever the platform's native image type is.
    juce::Image image (juce::Image::ARGB, 50, 50, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setColour (green);
    draw (g);
    return image;
}

juce::uint32 argb (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getARGB();
}
} // namespace

// With radius 8 the rounded top edge runs from 10 + 8 = 18 to 110 - 8 = 102, and each curve has
// the square corner as its control point. With radius 40 the right edge's curves overlap: the
// upper one ends at 20 + 40 = 60 and the lower one starts at 70 - 40 = 30, so the line between
// them runs upwards.
TEST (ShapesCornerPath, PointsFollowTheFlags)
{
    struct Case
    {
        const char* name;
        // Clockwise from the top left, the order in which createCornerPath takes its flags.
        bool tl, tr, br, bl;
        float radius;
        std::vector<Element> expected;
    };

    // The rectangle left 10, top 20, right 110, bottom 70.
    const Case cases[] {
        { "all square", false, false, false, false, 8.0f, { start (10, 20), line (110, 20), line (110, 70), line (10, 70), line (10, 20) } },
        { "all rounded", true, true, true, true, 8.0f, { start (18, 20), line (102, 20), quad (110, 20, 110, 28), line (110, 62), quad (110, 70, 102, 70), line (18, 70), quad (10, 70, 10, 62), line (10, 28), quad (10, 20, 18, 20) } },
        { "top-left and bottom-right", true, false, true, false, 8.0f, { start (18, 20), line (110, 20), line (110, 62), quad (110, 70, 102, 70), line (10, 70), line (10, 28), quad (10, 20, 18, 20) } },
        { "top-right and bottom-left", false, true, false, true, 8.0f, { start (10, 20), line (102, 20), quad (110, 20, 110, 28), line (110, 70), line (18, 70), quad (10, 70, 10, 62), line (10, 20) } },
        { "radius past half the height, unclamped", true, true, true, true, 40.0f, { start (50, 20), line (70, 20), quad (110, 20, 110, 60), line (110, 30), quad (110, 70, 70, 70), line (50, 70), quad (10, 70, 10, 30), line (10, 60), quad (10, 20, 50, 20) } },
    };

    const ShapesProbe shapes;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The four numbers are the left, top, right and bottom edges, not a position and a size as
        // in the drawing helpers.
        EXPECT_EQ (elementsOf (shapes.createCornerPath (c.tl, c.tr, c.br, c.bl, 10, 20, 110, 70, c.radius)), c.expected);
    }
}

TEST (ShapesBox, SquareBorderColumns)
{
    const Shapes shapes;
    // A radius of 0 with a border selects the square bordered form.
    const auto image = render ([&] (juce::Graphics& g) { shapes.drawBox (g, red, blue, 10, 10, 20, 20, 2, 0); });

    struct Pixel
    {
        int x, y;
        juce::Colour expected;
    };

    // The box covers 10 to 29 both ways. The border of 2 takes 10 and 11 on the near side and 28
    // and 29 on the far side, leaving 12 to 27 for the fill. Both sides of each edge are read
    // along the middle row, so a shift of one pixel fails.
    const Pixel pixels[] {
        { 9, 20, none },
        { 10, 20, blue },
        { 11, 20, blue },
        { 12, 20, red },
        { 27, 20, red },
        { 28, 20, blue },
        { 29, 20, blue },
        { 30, 20, none },
        { 20, 9, none },
        { 20, 10, blue },
        { 20, 11, blue },
        { 20, 12, red },
        { 20, 29, blue },
        { 20, 30, none },
        { 10, 10, blue },
    };

    for (const auto& p : pixels)
        EXPECT_EQ (argb (image, p.x, p.y), p.expected.getARGB()) << p.x << ", " << p.y;

    // drawSquareBorderBox draws the same.
    const auto direct = render ([&] (juce::Graphics& g) { shapes.drawSquareBorderBox (g, red, blue, 10, 10, 20, 20, 2); });
    // ASSERT ends the test at the first differing pixel, where EXPECT could report up to 2500.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ (argb (direct, x, y), argb (image, x, y)) << x << ", " << y;
}

TEST (ShapesBox, RoundedAndPlainForms)
{
    const Shapes shapes;

    // Rounded with a border: fill and border share the inset box, so the
    // border's outer edge is the box's edge and the fill stops under it.
    const auto bordered = render ([&] (juce::Graphics& g) { shapes.drawBox (g, red, blue, 10, 10, 20, 20, 2, 4); });
    EXPECT_EQ (argb (bordered, 9, 20), 0u);
    EXPECT_EQ (argb (bordered, 10, 20), blue.getARGB());
    EXPECT_EQ (argb (bordered, 11, 20), blue.getARGB());
    EXPECT_EQ (argb (bordered, 12, 20), red.getARGB());
    EXPECT_EQ (argb (bordered, 29, 20), blue.getARGB());
    EXPECT_EQ (argb (bordered, 30, 20), 0u);
    // The rounding cuts off the corner pixel. The limit, about a quarter of full alpha, leaves
    // room for an antialiased edge.
    EXPECT_LT (bordered.getPixelAt (10, 10).getAlpha(), 64);

    // Rounded without border: the whole box, no blue anywhere.
    const auto rounded = render ([&] (juce::Graphics& g) { shapes.drawBox (g, red, blue, 10, 10, 20, 20, 0, 4); });
    EXPECT_EQ (argb (rounded, 10, 20), red.getARGB());
    EXPECT_EQ (argb (rounded, 29, 20), red.getARGB());
    EXPECT_LT (rounded.getPixelAt (10, 10).getAlpha(), 64);

    // Neither: a square plain fill to its corners.
    const auto plain = render ([&] (juce::Graphics& g) { shapes.drawBox (g, red, blue, 10, 10, 20, 20, 0, 0); });
    EXPECT_EQ (argb (plain, 10, 10), red.getARGB());
    EXPECT_EQ (argb (plain, 29, 29), red.getARGB());
    EXPECT_EQ (argb (plain, 30, 29), 0u);

    // Red and transparent black both have a blue part of 0, so even a faint trace of the border
    // colour fails.
    for (const auto* image : { &rounded, &plain })
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x)
                ASSERT_EQ (image->getPixelAt (x, y).getBlue(), 0) << x << ", " << y;
}

TEST (ShapesBox, ColourLeftCurrent)
{
    const Shapes shapes;

    struct Case
    {
        const char* name;
        std::function<void (juce::Graphics&)> draw;
        // The colour the caller is left with. Forms with a border leave the border colour and
        // boxes without one leave the fill, while the plain fill and stroke helpers take no colour
        // and keep the caller's green.
        juce::Colour leftCurrent;
    };

    const Case cases[] {
        { "drawBox rounded, bordered", [&] (juce::Graphics& g) { shapes.drawBox (g, red, blue, 5, 5, 20, 20, 2, 4); }, blue },
        { "drawBox rounded", [&] (juce::Graphics& g) { shapes.drawBox (g, red, blue, 5, 5, 20, 20, 0, 4); }, red },
        { "drawBox square, bordered", [&] (juce::Graphics& g) { shapes.drawBox (g, red, blue, 5, 5, 20, 20, 2, 0); }, blue },
        { "drawBox plain", [&] (juce::Graphics& g) { shapes.drawBox (g, red, blue, 5, 5, 20, 20, 0, 0); }, red },
        { "drawSquareBorderBox", [&] (juce::Graphics& g) { shapes.drawSquareBorderBox (g, red, blue, 5, 5, 20, 20, 2); },
          blue },
        { "drawCustomRoundedBorder",
          [&] (juce::Graphics& g) { shapes.drawCustomRoundedBorder (g, true, false, true, false, red, blue, 5, 5, 20, 20, 4, 2); },
          blue },
        { "fillCustomRoundedRect",
          [&] (juce::Graphics& g) { shapes.fillCustomRoundedRect (g, true, false, true, false, 5, 5, 20, 20, 4); }, green },
        { "strokeCustomRoundedRect",
          [&] (juce::Graphics& g) { shapes.strokeCustomRoundedRect (g, true, false, true, false, 5, 5, 20, 20, 4, 2); },
          green },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto image = render ([&] (juce::Graphics& g) {
            c.draw (g);
            // Paints one pixel in whatever colour the helper left behind. The boxes cover 5 to 24,
            // so (45, 45) shows nothing else.
            g.fillRect (45, 45, 1, 1);
        });

        EXPECT_EQ (argb (image, 45, 45), c.leftCurrent.getARGB());
    }
}

TEST (ShapesCustomCorners, FillAndStrokeUseTheCurrentColourAndTheirRectangles)
{
    const Shapes shapes;

    // Top-left and bottom-right rounded (radius 8), the others square.
    const auto filled = render ([&] (juce::Graphics& g) { shapes.fillCustomRoundedRect (g, true, false, true, false, 10, 10, 30, 30, 8); });
    EXPECT_EQ (argb (filled, 25, 25), green.getARGB());
    // Exactly 0 is possible here: with radius 8 the curve's midpoint is (12, 12), so this pixel
    // lies wholly outside it.
    EXPECT_EQ (argb (filled, 10, 10), 0u);
    EXPECT_EQ (argb (filled, 39, 10), green.getARGB());
    EXPECT_EQ (argb (filled, 39, 39), 0u);
    EXPECT_EQ (argb (filled, 10, 39), green.getARGB());
    EXPECT_EQ (argb (filled, 40, 39), 0u);

    // The stroke lies inside the rectangle: columns 10 and 11, nothing at 9 or 12.
    const auto stroked = render ([&] (juce::Graphics& g) { shapes.strokeCustomRoundedRect (g, false, false, false, false, 10, 10, 30, 30, 8, 2); });
    EXPECT_EQ (argb (stroked, 9, 25), 0u);
    EXPECT_EQ (argb (stroked, 10, 25), green.getARGB());
    EXPECT_EQ (argb (stroked, 11, 25), green.getARGB());
    EXPECT_EQ (argb (stroked, 12, 25), 0u);
    EXPECT_EQ (argb (stroked, 39, 25), green.getARGB());
    EXPECT_EQ (argb (stroked, 40, 25), 0u);
    // All four flags are false, so the corner is covered even though a radius of 8 is passed.
    EXPECT_EQ (argb (stroked, 39, 39), green.getARGB());

    // The bordered form fills the same inset path under its stroke.
    const auto bordered = render ([&] (juce::Graphics& g) {
        shapes.drawCustomRoundedBorder (g, false, true, false, true, red, blue, 10, 10, 30, 30, 8, 2);
    });
    // The fill reaches column 12, right up against the stroke on 10 and 11, with no gap between
    // them.
    EXPECT_EQ (argb (bordered, 25, 25), red.getARGB());
    EXPECT_EQ (argb (bordered, 10, 25), blue.getARGB());
    EXPECT_EQ (argb (bordered, 12, 25), red.getARGB());
    // This call rounds the other two corners, top right and bottom left, so these are the empty
    // ones.
    EXPECT_EQ (argb (bordered, 39, 10), 0u);
    EXPECT_EQ (argb (bordered, 10, 39), 0u);
}

TEST (ShapesBox, EmptyBoxesDrawNothing)
{
    const Shapes shapes;

    // Each entry fixes everything except width and height, so one loop can try every helper with
    // the same sizes.
    const std::function<void (juce::Graphics&, float, float)> draws[] {
        [&] (juce::Graphics& g, float w, float h) { shapes.drawBox (g, red, blue, 20, 20, w, h, 2, 4); },
        [&] (juce::Graphics& g, float w, float h) { shapes.drawBox (g, red, blue, 20, 20, w, h, 2, 0); },
        [&] (juce::Graphics& g, float w, float h) { shapes.drawBox (g, red, blue, 20, 20, w, h, 0, 0); },
        [&] (juce::Graphics& g, float w, float h) { shapes.drawSquareBorderBox (g, red, blue, 20, 20, w, h, 2); },
        [&] (juce::Graphics& g, float w, float h) { shapes.drawCustomRoundedBorder (g, true, true, true, true, red, blue, 20, 20, w, h, 4, 2); },
        [&] (juce::Graphics& g, float w, float h) { shapes.fillCustomRoundedRect (g, true, true, true, true, 20, 20, w, h, 4); },
        [&] (juce::Graphics& g, float w, float h) { shapes.strokeCustomRoundedRect (g, true, true, true, true, 20, 20, w, h, 4, 2); },
    };

    int index = 0;

    for (const auto& draw : draws)
    {
        // The entries have no names, so a failure is identified by its position in the table.
        SCOPED_TRACE (index++);

        // Nothing at all, no width with a real height, and a negative height. Each must be treated
        // as empty.
        for (const auto& size : { std::pair { 0.0f, 0.0f }, std::pair { 0.0f, 10.0f }, std::pair { 10.0f, -1.0f } })
        {
            const auto w = size.first, h = size.second;
            const auto image = render ([&] (juce::Graphics& g) { draw (g, w, h); });

            for (int y = 0; y < 50; ++y)
                for (int x = 0; x < 50; ++x)
                    ASSERT_EQ (argb (image, x, y), 0u) << w << " x " << h << " at " << x << ", " << y;
        }

        // The same call with a box draws on its left edge: the check above can fail.
        const auto drawn = render ([&] (juce::Graphics& g) { draw (g, 10, 10); });
        // The box covers 20 to 29. With radius 4 the left edge is straight only from 24 to 26, so
        // row 25 is covered even in the rounded forms.
        EXPECT_NE (argb (drawn, 20, 25), 0u);
    }
}

} // namespace shapesTest
