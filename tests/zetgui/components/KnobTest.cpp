/*
 * Exercises zet::Knob from outside: its geometry, the mapping between value and position, the
 * mouse handling and the painted pixels. A knob is built at a fixed size and its public fields are
 * set; then it gets a value or a replayed mouse gesture, and its position, text, reports or
 * rendered image are compared. Positions run from -255 at the lower left end over 0 at the top to
 * 255 at the right end, 510 steps in all. Theme-dependent tests select the theme before they
 * paint. The mouse and pixel coordinates hold only for the size and diameter noted below.
 */
#include "zetgui/components/Knob.h"

#include "support/ComponentDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

namespace knobTest
{
namespace
{
// Just holds margin, knob and margin: 18 + 25.5 + 18 = 61.5. The label width expected in
// KnobGeometry, 62 without a lamp, is this width, so the two change together.
constexpr int width = 62;
constexpr int height = 70;

// The default knob (d 25.5) in a 62 x 70 component: centre (30.75, 33.75),
// drag area x 18 ... 44, y 21 ... 49.8, label line y 2.2 ... 10.3, value
// text rows 58 ... 66.
const juce::Point<float> centre { 30.75f, 33.75f };
// This point is to the right of the lamp square, which ends at x 9.9. Tests that press here
// therefore rely on the whole label line working as the switch, not just the lamp.
const juce::Point<float> onLabelLine { 30.0f, 5.0f };

// The bounds are set here, so the knob has its size before a value, a gesture or a paint reaches
// it. Callers set the public fields afterwards.
std::unique_ptr<zet::Knob> makeKnob (int variant = 0)
{
    auto knob = std::make_unique<zet::Knob> (variant);
    knob->setBounds (0, 0, width, height);
    return knob;
}

/** The master volume: 0 to 200 %, default 100. */
std::unique_ptr<zet::Knob> makeVolumeKnob()
{
    // The value itself is left unset, so the text stays empty until setValue, a drag or a double
    // click gives one. The default 100 is the middle of the range and therefore at position 0, the
    // top.
    auto knob = makeKnob();
    knob->minValue = 0;
    knob->maxValue = 200;
    knob->defaultValue = 100;
    knob->unit = "%";
    return knob;
}

/** Arms the knob, then drags from the centre by (dx, dy) and lets go. */
void dragBy (zet::Knob& knob, float dx, float dy)
{
    // The move comes first because hovering the body is what arms a drag; a press and drag without
    // it leave the position alone. The offset counts from the press point, and the release repeats
    // the last drag point so that it adds no movement.
    testSupport::MouseDriver mouse (knob);
    mouse.move (centre);
    mouse.press (centre);
    mouse.drag (centre + juce::Point<float> (dx, dy));
    mouse.release (centre + juce::Point<float> (dx, dy));
}

// Both row numbers are inclusive, so the last row of an image is its height - 1. Empty means alpha
// 0, which makes sense only for an image rendered without a background colour.
bool rowsAreEmpty (const juce::Image& image, int firstRow, int lastRow)
{
    for (int y = firstRow; y <= lastRow; ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;

    return true;
}

/** How blue a pixel is: both themes' pointers are blue, the bodies grey. */
int blueness (juce::Colour c)
{
    // Grey has equal red and blue and gives 0, while the pointers give 0xba - 0x22 = 152 in Light
    // and 0xf4 - 0x81 = 115 in Dark. The difference shrinks with the pointer's share of a smoothed
    // pixel, so a threshold tells pointer from body without needing an exact colour.
    return (int) c.getBlue() - (int) c.getRed();
}

// Expected ARGB colours of the default knob in one theme. valueArc is the filled part of the ring
// and track the rest; lamp fills the switch of an enabled knob, disabledLamp outlines that of a
// disabled one.
struct ThemeColours
{
    const char* theme;
    juce::uint32 pointer, track, valueArc, lamp, disabledLamp;
};

const ThemeColours themeColours[] {
    { "Light", 0xff2289ba, 0xffbbbbbb, 0xff2289ba, 0xff2289ba, 0xff999999 },
    { "Dark", 0xff81cdf4, 0xff777777, 0xff81cdf4, 0xff81cdf4, 0xff999999 },
};
} // namespace

//==============================================================================
TEST (KnobGeometry, MarginsAndCentreFollowTheDiameter)
{
    struct Row
    {
        const char* theme;
        int variant;
        // The centre follows from the other three: x is margin + d / 2 and y adds topMargin. For
        // the default, 18 + 12.75 = 30.75 and 30.75 + 3 = 33.75; for variant 3, 3 + 8.5 = 11.5
        // both ways.
        float diameter, margin, topMargin, centreX, centreY;
    };

    // Variant 99 is undefined: the default record. Variant 2 has no margins,
    // variant 3 a 17 % side margin of 17.
    const Row rows[] {
        { "Light", 0, 25.5f, 18.0f, 3.0f, 30.75f, 33.75f },
        { "Dark", 0, 25.5f, 18.0f, 3.0f, 30.75f, 33.75f },
        { "Light", 99, 25.5f, 18.0f, 3.0f, 30.75f, 33.75f },
        { "Dark", 2, 20.4f, 0.0f, 0.0f, 10.2f, 10.2f },
        { "Light", 2, 20.4f, 0.0f, 0.0f, 10.2f, 10.2f },
        { "Dark", 3, 17.0f, 3.0f, 0.0f, 11.5f, 11.5f },
    };

    for (const auto& row : rows)
    {
        const testSupport::ScopedTheme theme (row.theme);
        const auto knob = makeKnob (row.variant);
        // Read without a paint: construction and setBounds are enough to fill in the geometry.
        const auto& g = knob->getGeometry();
        SCOPED_TRACE (juce::String (row.theme) + " variant " + juce::String (row.variant));

        EXPECT_FLOAT_EQ (g.diameter, row.diameter);
        EXPECT_FLOAT_EQ (g.margin, row.margin);
        EXPECT_FLOAT_EQ (g.topMargin, row.topMargin);
        EXPECT_FLOAT_EQ (g.centre.x, row.centreX);
        EXPECT_FLOAT_EQ (g.centre.y, row.centreY);
    }
}

TEST (KnobGeometry, TextLinesAndLamp)
{
    const testSupport::ScopedTheme theme ("Light");
    const auto knob = makeKnob();
    // Has to stay a reference to the knob's own record. The checks after the paint read the
    // updated lamp and label through it, and a copy would still hold the values from before
    // hasToggle was set.
    const auto& g = knob->getGeometry();

    // The value text is 11.9 / 32 of d high, the label 10.2 / 32; both gaps 8.5 % of d.
    EXPECT_FLOAT_EQ (g.borderWidth, 0.541875f);
    EXPECT_FLOAT_EQ (g.valueTextHeight, 11.9f * 25.5f / 32.0f);
    EXPECT_FLOAT_EQ (g.labelHeight, 10.2f * 25.5f / 32.0f);
    EXPECT_FLOAT_EQ (g.valueGap, 2.1675f);
    EXPECT_FLOAT_EQ (g.labelTop, 2.1675f);
    EXPECT_FLOAT_EQ (g.labelX, 0.0f);
    EXPECT_FLOAT_EQ (g.labelWidth, 62.0f);
    EXPECT_TRUE (g.lamp.isEmpty());

    // Set after construction, the lamp takes its room at the next paint.
    knob->hasToggle = true;
    testSupport::renderComponent (*knob);

    const auto labelHeight = 10.2f * 25.5f / 32.0f;
    const auto valueHeight = 11.9f * 25.5f / 32.0f;
    // In numbers, the lamp is a square with a side of 0.85 * 8.128 = 6.91 at x 3.03 and y 2.57. It
    // is a little smaller than the label line and set 5 % of the line's height below its top.
    EXPECT_FLOAT_EQ (g.lamp.getX(), 1.4f * 2.1675f);
    EXPECT_FLOAT_EQ (g.lamp.getY(), 2.1675f + 0.05f * labelHeight);
    EXPECT_FLOAT_EQ (g.lamp.getWidth(), 0.85f * labelHeight);
    EXPECT_FLOAT_EQ (g.lamp.getHeight(), 0.85f * labelHeight);
    // The label makes room for the lamp: it starts at 6.50 + 9.48 = 15.99, clear of the lamp's
    // right edge at 9.94, and its width falls from 62 to 46.66.
    EXPECT_FLOAT_EQ (g.labelX, 3.0f * 2.1675f + valueHeight);
    EXPECT_FLOAT_EQ (g.labelWidth, 62.0f - (2.7f * 2.1675f + valueHeight));
}

//==============================================================================
TEST (KnobValue, MasterVolumeFromTheTopToFullRight)
{
    const auto knob = makeVolumeKnob();
    std::vector<int> reported;
    knob->onChange = [&] (int v) { reported.push_back (v); };

    // The second argument decides whether onChange is called: with false the value is set
    // silently, with true it is reported as a drag reports it. 100 of 200 maps to -255 + 510 * 100
    // / 200 = 0.
    knob->setValue (100, false);
    EXPECT_EQ (knob->getPosition(), 0);
    EXPECT_EQ (knob->getValueText(), "100%");
    EXPECT_TRUE (reported.empty());

    // One pixel is one position, so 255 px from the top reach the right end and the full 200. The
    // press, the drag and the release together give a single report.
    dragBy (*knob, 255.0f, 0.0f);
    EXPECT_EQ (knob->getPosition(), 255);
    EXPECT_EQ (knob->value, 200);
    EXPECT_EQ (knob->getValueText(), "200%");
    EXPECT_EQ (reported, std::vector<int> { 200 });

    // Further right stays at the end.
    dragBy (*knob, 40.0f, 0.0f);
    EXPECT_EQ (knob->getPosition(), 255);
    EXPECT_EQ (knob->value, 200);

    knob->setValue (50, true);
    EXPECT_EQ (knob->getPosition(), -127); // -255 + roundf (510 / 4)
    EXPECT_EQ (reported.back(), 50);
}

TEST (KnobValue, DragStepsArePixelsRightAndUp)
{
    struct Row
    {
        // The step is dx - dy, since y grows downwards: (10, -10) gives 20, and (10, 10) cancels
        // to 0. Rounding to even sends both 1.5 and 2.5 to 2. The result is limited to the scale,
        // so (200, -200) stops at 255 instead of 400.
        float dx, dy;
        int position;
    };

    // From the top (position 0); halves round to even.
    const Row rows[] {
        { 10.0f, -10.0f, 20 },
        { 10.0f, 10.0f, 0 },
        { -3.0f, 0.0f, -3 },
        { 0.0f, -7.0f, 7 },
        { 0.5f, 0.0f, 0 },
        { 1.5f, 0.0f, 2 },
        { 2.5f, 0.0f, 2 },
        { -2.5f, 0.0f, -2 },
        { 200.0f, -200.0f, 255 },
        { -1000.0f, 0.0f, -255 },
        { 0.0f, 1.0e9f, -255 },
    };

    for (const auto& row : rows)
    {
        // A new knob for each row keeps the rows independent, because a drag starts from the
        // position the last one left.
        const auto knob = makeVolumeKnob();
        knob->setValue (100, false);
        dragBy (*knob, row.dx, row.dy);

        EXPECT_EQ (knob->getPosition(), row.position) << row.dx << ", " << row.dy;
    }

    // Successive drags start where the last one ended.
    const auto knob = makeVolumeKnob();
    knob->setValue (100, false);
    // Each of the two drags adds 20, so the position goes from 0 over 20 to 40. If the second
    // started from the top again, it would end at 20.
    dragBy (*knob, 10.0f, -10.0f);
    dragBy (*knob, 10.0f, -10.0f);
    EXPECT_EQ (knob->getPosition(), 40);
    EXPECT_EQ (knob->value, 100 + 16); // roundf (200 * 295 / 510) = 116
}

TEST (KnobValue, TextFormats)
{
    struct Row
    {
        bool showPlus, kiloFormat;
        const char* unit;
        int value;
        const char* text;
    };

    // kiloFormat shortens from 1000 on, with fewer decimals as the value grows: 1500 gets two,
    // 20000 one, 250000 none. The decimals are chosen before rounding, so 99999, which is 99.999
    // k, still gets one and reads 100.0. A negative value is not shortened, and showPlus leaves 0
    // without a sign.
    const Row rows[] {
        { true, false, "", 3, "+3" },
        { true, false, "", 0, "0" },
        { true, false, "", -3, "-3" },
        { false, false, "", 3, "3" },
        { false, true, "Hz", 632, "632Hz" },
        { false, true, "Hz", 999, "999Hz" },
        { false, true, "Hz", 1000, "1.00kHz" },
        { false, true, "Hz", 1500, "1.50kHz" },
        { false, true, "Hz", 20000, "20.0kHz" },
        { false, true, "Hz", 99999, "100.0kHz" },
        { false, true, "Hz", 250000, "250kHz" },
        { true, true, "", 1500, "+1.50k" },
        { false, false, "%", 1000, "1000%" },
        { false, true, "", -1500, "-1500" },
    };

    for (const auto& row : rows)
    {
        const auto knob = makeKnob();
        knob->showPlus = row.showPlus;
        knob->kiloFormat = row.kiloFormat;
        knob->unit = row.unit;
        // Fields alone produce no text: until a value is set, not even the unit appears.
        EXPECT_EQ (knob->getValueText(), "");

        knob->setValue (row.value, false);
        EXPECT_EQ (knob->getValueText(), row.text) << row.value;
    }

    const auto knob = makeKnob();
    knob->unit = "%";
    // valueToText takes over the whole text. The unit set just before is not appended, so the
    // result is "step 7" without a percent sign.
    knob->valueToText = [] (int v) { return "step " + juce::String (v); };
    knob->setValue (7, false);
    EXPECT_EQ (knob->getValueText(), "step 7");
}

TEST (KnobValue, LogarithmicFilterKnob)
{
    const auto knob = makeKnob();
    knob->minValue = 20;
    knob->maxValue = 20000;
    knob->logarithmic = true;
    knob->kiloFormat = true;
    knob->unit = "Hz";
    knob->onChange = [] (int) {};

    // minValue is at the left end, so the first drag of 255 covers the lower half of the scale and
    // the second one the upper half. Equal distances multiply the value by equal factors, here by
    // 1000^0.5 each time.
    knob->setValue (20, false);
    EXPECT_EQ (knob->getPosition(), -255);

    // The top is the geometric middle: 20 * 1000^0.5.
    dragBy (*knob, 255.0f, 0.0f);
    EXPECT_EQ (knob->getPosition(), 0);
    EXPECT_EQ (knob->value, 632);
    EXPECT_EQ (knob->getValueText(), "632Hz");

    dragBy (*knob, 255.0f, 0.0f);
    EXPECT_EQ (knob->value, 20000);
    EXPECT_EQ (knob->getValueText(), "20.0kHz");

    // 632 is the middle value 632.46 after rounding, and it still maps back to the top: 510 *
    // log10 (31.6) / 3 = 254.95 rounds to 255, and -255 + 255 = 0.
    knob->setValue (632, false);
    EXPECT_EQ (knob->getPosition(), 0);
    knob->setValue (1500, false);
    EXPECT_EQ (knob->getValueText(), "1.50kHz");
    EXPECT_EQ (knob->getPosition(), 64); // -255 + roundf (510 * log10 (75) / 3)
}

// Ranges and values from projects: the text shows the value as given, the
// pointer stays on the scale, unmappable cases sit at the left end and a drag
// there reports minValue. Run under UBSan, this also shows no float that an
// int cannot hold is converted.
TEST (KnobValue, OutsideValuesAndUnmappableRanges)
{
    constexpr int lowest = std::numeric_limits<int>::min();
    constexpr int highest = std::numeric_limits<int>::max();

    struct Row
    {
        int minValue, maxValue;
        bool logarithmic;
        // position is where setValue leaves the pointer; dragged is what onChange reports after
        // dragging dragX pixels from there. A drag of 0 px reports too, which brings an outside
        // value into the range: -1000 on 0 ... 200 is shown as given, then reported as 0.
        int value, position;
        float dragX;
        int dragged;
    };

    // An outside value waits at the nearer end: 1000 on 0 ... 200 sits at 255, and 255 px to the
    // left lead to position 0 and value 100. highest - 1 and highest become the same float, so the
    // logarithm of their ratio is 0 and cannot be divided by. A range with minValue above maxValue
    // runs downwards, so its right end reports lowest.
    const Row rows[] {
        { 50, 50, false, 50, -255, 100.0f, 50 }, // min == max
        { 50, 50, false, 7, -255, 0.0f, 50 },
        { 0, 100, true, 10, -255, 100.0f, 0 }, // logarithmic from 0
        { -10, 100, true, 10, -255, 300.0f, -10 }, // logarithmic from below 0
        { 20, -20, true, 20, -255, 300.0f, 20 }, // logarithmic to below 0
        { 20, 20, true, 20, -255, 300.0f, 20 }, // logarithmic, min == max
        { highest - 1, highest, true, highest, -255, 510.0f, highest - 1 }, // float ratio 1
        { 20, 20000, true, 0, -255, 255.0f, 632 }, // value 0: the range still maps
        { 20, 20000, true, -5, -255, 0.0f, 20 },
        { 0, 200, false, 1000, 255, -255.0f, 100 }, // beyond the ends
        { 0, 200, false, -1000, -255, 0.0f, 0 },
        { 0, 200, false, highest, 255, 0.0f, 200 },
        { 0, 200, false, lowest, -255, 0.0f, 0 },
        { lowest, highest, false, highest, 255, -510.0f, lowest },
        { lowest, highest, false, 0, 0, 255.0f, highest }, // the last step rounds past the int range
        { highest, lowest, false, 0, 0, 255.0f, lowest },
        { 1, highest, true, highest, 255, 0.0f, highest },
        { 1, highest, true, lowest, -255, 510.0f, highest },
    };

    for (const auto& row : rows)
    {
        const auto knob = makeKnob();
        knob->minValue = row.minValue;
        knob->maxValue = row.maxValue;
        knob->logarithmic = row.logarithmic;
        // No row expects 12345, so a drag that never calls onChange fails the comparison.
        int reported = 12345;
        knob->onChange = [&] (int v) { reported = v; };
        SCOPED_TRACE (juce::String (row.minValue) + " ... " + juce::String (row.maxValue) + " value "
                      + juce::String (row.value));

        knob->setValue (row.value, false);
        EXPECT_EQ (knob->getPosition(), row.position);
        EXPECT_EQ (knob->getValueText(), juce::String (row.value));
        // The image is not looked at; the paint only has to get through with the outside value,
        // and once more below with the dragged one.
        testSupport::renderComponent (*knob);

        dragBy (*knob, row.dragX, 0.0f);
        EXPECT_EQ (reported, row.dragged);
        EXPECT_GE (knob->getPosition(), zet::Knob::positionMin);
        EXPECT_LE (knob->getPosition(), zet::Knob::positionMax);
        testSupport::renderComponent (*knob);
    }
}

//==============================================================================
TEST (KnobMouse, DoubleClickResetsOnce)
{
    const auto knob = makeVolumeKnob();
    std::vector<int> reported;
    knob->onChange = [&] (int v) { reported.push_back (v); };
    knob->setValue (30, false);

    testSupport::MouseDriver mouse (*knob);
    // The second argument is the click count. A count of 1 changes nothing, 2 sets defaultValue
    // and reports it, and 3 does not reset again, so the third click of a quick series causes no
    // second report.
    mouse.click (centre, 1);
    EXPECT_EQ (knob->value, 30);
    EXPECT_TRUE (reported.empty());

    mouse.click (centre, 2);
    EXPECT_EQ (knob->value, 100);
    EXPECT_EQ (knob->getPosition(), 0);
    EXPECT_EQ (reported, std::vector<int> { 100 });

    // Moved off the default silently, so that a reset by the third click would show in the value
    // as well as in the list of reports.
    knob->setValue (30, false);
    mouse.click (centre, 3);
    EXPECT_EQ (knob->value, 30);
    EXPECT_EQ (reported, std::vector<int> { 100 });
}

TEST (KnobMouse, DoubleClickShowsTheDefaultOnANeverSetKnob)
{
    const auto knob = makeVolumeKnob();
    EXPECT_EQ (knob->getValueText(), "");

    // The reset also gives an untouched knob its first value, and the text appears with it.
    testSupport::MouseDriver (*knob).click (centre, 2);
    EXPECT_EQ (knob->getValueText(), "100%");
}

TEST (KnobMouse, LampSwitchesADisabledKnobAndDragsDoNothing)
{
    const auto knob = makeVolumeKnob();
    knob->hasToggle = true;
    knob->label = "Volume";
    int toggles = 0;
    std::vector<int> reported;
    knob->onToggle = [&] { ++toggles; };
    knob->onChange = [&] (int v) { reported.push_back (v); };
    knob->setValue (100, false);

    testSupport::MouseDriver mouse (*knob);

    // Armed while enabled, then switched off: the drag changes nothing.
    mouse.move (centre);
    // Comes after the hover on purpose: the drag is already armed when the knob goes off, so the
    // enabled state must still count during the gesture itself.
    knob->setEnabledState (false);
    EXPECT_FALSE (knob->isKnobEnabled());
    mouse.press (centre);
    mouse.drag (centre + juce::Point<float> (50.0f, -20.0f));
    mouse.release (centre + juce::Point<float> (50.0f, -20.0f));
    mouse.click (centre, 2);
    EXPECT_EQ (knob->getPosition(), 0);
    EXPECT_EQ (knob->value, 100);
    EXPECT_TRUE (reported.empty());
    // A change of state made by code is not a toggle. onToggle runs for clicks on the label line,
    // so the setEnabledState call above left the count at 0.
    EXPECT_EQ (toggles, 0);

    // A press on the body of a disabled knob does not reach the lamp.
    mouse.move (centre);
    mouse.click (centre);
    EXPECT_FALSE (knob->isKnobEnabled());

    // The label line keeps working while the knob is disabled, which is how a user turns it back
    // on. A click flips the state and calls onToggle once.
    mouse.move (onLabelLine);
    mouse.click (onLabelLine);
    EXPECT_TRUE (knob->isKnobEnabled());
    EXPECT_EQ (toggles, 1);

    mouse.click (onLabelLine);
    EXPECT_FALSE (knob->isKnobEnabled());
    EXPECT_EQ (toggles, 2);

    mouse.click (onLabelLine);
    EXPECT_TRUE (knob->isKnobEnabled());

    // Enabled again, a drag from the body works.
    dragBy (*knob, 10.0f, -10.0f);
    EXPECT_EQ (knob->getPosition(), 20);
    EXPECT_EQ (reported.size(), 1u);
}

TEST (KnobMouse, APressIsJudgedWhereItLandsNotWhereThePointerHoveredBefore)
{
    const auto knob = makeVolumeKnob();
    knob->hasToggle = true;
    knob->label = "Volume";
    knob->updateStyle (true);
    // Starting disabled makes a wrongly accepted press visible twice: the knob would be enabled
    // and toggles would be 1.
    knob->setEnabledState (false);
    int toggles = 0;
    knob->onToggle = [&] { ++toggles; };

    // Aimed at the lamp, then gone: a later press on the body (a touch, no hover) switches nothing.
    testSupport::MouseDriver mouse (*knob);
    mouse.enter (onLabelLine);
    mouse.move (onLabelLine);
    mouse.exit (onLabelLine);
    mouse.click (centre);
    EXPECT_EQ (toggles, 0);
    EXPECT_FALSE (knob->isKnobEnabled());

    // Still aiming at the lamp, the press lands on the body: nothing either.
    mouse.move (onLabelLine);
    mouse.click (centre);
    EXPECT_EQ (toggles, 0);

    // A tap on the lamp without a hover switches it.
    testSupport::MouseDriver tap (*knob);
    tap.click (onLabelLine);
    EXPECT_EQ (toggles, 1);
    EXPECT_TRUE (knob->isKnobEnabled());

    // A drag armed by a hover ends with it: the next press and drag without one move nothing.
    mouse.move (centre);
    mouse.exit (centre);
    // The knob is enabled since the tap above, so only the missing hover holds the drag back. Were
    // it still armed, the position would go to 20 instead of staying at its initial 0.
    tap.press (centre);
    tap.drag (centre + juce::Point<float> (10.0f, -10.0f));
    tap.release (centre + juce::Point<float> (10.0f, -10.0f));
    EXPECT_EQ (knob->getPosition(), 0);
}

TEST (KnobMouse, NoLampNoSwitch)
{
    const auto knob = makeVolumeKnob();
    knob->label = "Volume";
    int toggles = 0;
    knob->onToggle = [&] { ++toggles; };

    // hasToggle stays false, which makes the label line plain text: the click that switches a knob
    // with a lamp does nothing here.
    testSupport::MouseDriver mouse (*knob);
    mouse.move (onLabelLine);
    mouse.click (onLabelLine);
    EXPECT_TRUE (knob->isKnobEnabled());
    EXPECT_EQ (toggles, 0);
}

//==============================================================================
TEST (KnobPaint, PointerAtTheTopAndArcColoursInBothThemes)
{
    struct Row
    {
        // The value arc runs from the left end to the pointer by default, from the top to the
        // pointer with bipolar, and from the pointer to the right end with fillToEnd. At 100, with
        // the pointer at the top, that fills the left side, neither side, or the right side.
        bool bipolar, fillToEnd;
        int value;
        bool leftIsValue, rightIsValue, pointerAtTop;
    };

    // Pixels at 9 o'clock (15, 33) and 3 o'clock (46, 33) on the arc, and
    // inside the pointer when it points up (30, 25).
    const Row rows[] {
        { false, false, 100, true, false, true },
        { false, false, 200, true, true, false },
        { false, false, 0, false, false, false },
        { true, false, 100, false, false, true },
        { true, false, 200, false, true, false },
        { true, false, 0, true, false, false },
        { false, true, 100, false, true, true },
        { false, true, 0, true, true, false },
    };

    for (const auto& colours : themeColours)
    {
        const testSupport::ScopedTheme theme (colours.theme);

        for (const auto& row : rows)
        {
            const auto knob = makeVolumeKnob();
            knob->bipolar = row.bipolar;
            knob->fillToEnd = row.fillToEnd;
            knob->setValue (row.value, false);
            const auto image = testSupport::renderComponent (*knob);
            SCOPED_TRACE (juce::String (colours.theme) + " value " + juce::String (row.value) + (row.bipolar ? " bipolar" : "")
                          + (row.fillToEnd ? " to end" : ""));

            EXPECT_EQ (image.getPixelAt (15, 33).getARGB(), row.leftIsValue ? colours.valueArc : colours.track);
            EXPECT_EQ (image.getPixelAt (46, 33).getARGB(), row.rightIsValue ? colours.valueArc : colours.track);

            // The pointer is 1.1 px wide: most of column 30 is its colour.
            const auto top = image.getPixelAt (30, 25);
            const auto bottom = image.getPixelAt (30, 42);
            // Straight down is the gap between the two ends of the scale, so no row has the
            // pointer there. Blue at this pixel would mean a pointer drawn across the centre or
            // upside down.
            EXPECT_LT (blueness (bottom), 20);

            // Pointing up, the pointer spans x 30.2 ... 31.3 and covers about 0.8 of column 30. In
            // Light that gives a blueness near 0.8 * 152 = 122, well above the limit of 76, while
            // the grey body stays near 0 and under 20.
            if (row.pointerAtTop)
                EXPECT_GT (blueness (top), blueness (juce::Colour (colours.pointer)) / 2);
            else
                EXPECT_LT (blueness (top), 20);
        }
    }
}

TEST (KnobPaint, LampFilledWhenEnabledOutlinedWhenDisabled)
{
    for (const auto& colours : themeColours)
    {
        const testSupport::ScopedTheme theme (colours.theme);
        const auto knob = makeVolumeKnob();
        knob->hasToggle = true;
        knob->label = "Volume";

        // The lamp spans x and y 3.0 ... 9.9 (y from 2.6).
        const auto enabled = testSupport::renderComponent (*knob);
        EXPECT_EQ (enabled.getPixelAt (6, 6).getARGB(), colours.lamp) << colours.theme;
        EXPECT_EQ (enabled.getPixelAt (5, 7).getARGB(), colours.lamp) << colours.theme;

        knob->setEnabledState (false);
        const auto disabled = testSupport::renderComponent (*knob);
        EXPECT_EQ (disabled.getPixelAt (6, 6).getAlpha(), 0) << colours.theme;
        EXPECT_EQ (disabled.getPixelAt (5, 7).getAlpha(), 0) << colours.theme;

        // The outline is half a pixel wide, in the disabled lamp colour.
        const auto edge = disabled.getPixelAt (3, 6);
        EXPECT_GT (edge.getAlpha(), 60) << colours.theme;
        EXPECT_LT (edge.getAlpha(), 255) << colours.theme;
        EXPECT_TRUE (testSupport::coloursNear (edge, juce::Colour (colours.disabledLamp), 3)) << colours.theme << " " << edge.toDisplayString (true);
    }
}

TEST (KnobPaint, NeverSetValueDrawsNoTextAlsoAfterAThemeSwitch)
{
    const testSupport::ScopedTheme theme ("Light");
    const auto knob = makeVolumeKnob();

    // Rows 50 ... 69 start below the drag area, which ends at 49.8, and contain the value text
    // rows 58 ... 66. With no value they have to be fully transparent.
    EXPECT_TRUE (rowsAreEmpty (testSupport::renderComponent (*knob), 50, height - 1));

    zet::Themes::getInstance().selectThemeByName ("Dark");
    EXPECT_TRUE (rowsAreEmpty (testSupport::renderComponent (*knob), 50, height - 1));
    EXPECT_EQ (knob->getValueText(), "");

    // The counter-check: once a value is set the same rows are painted, which shows that the
    // checks above looked in the right place.
    knob->setValue (100, false);
    EXPECT_FALSE (rowsAreEmpty (testSupport::renderComponent (*knob), 50, height - 1));
}

TEST (KnobPaint, RestylesAfterAThemeSwitchAndInTheDisabledState)
{
    struct Row
    {
        const char* theme;
        bool enabled;
        juce::uint32 body;
    };

    // Variant 1 is flat: the centre shows the plain body colour.
    const Row rows[] {
        { "Light", true, 0xff777777 },
        { "Dark", true, 0xffaaaaaa },
        { "Dark", false, 0xff555555 },
        { "Light", false, 0xffbbbbbb },
    };

    const testSupport::ScopedTheme restore ("Light");
    const auto knob = makeKnob (zet::Theme::key (zet::Theme::KnobVariant::flatDark));

    // One knob passes through the rows in turn, and neighbouring rows expect different greys, so a
    // colour kept from the row before would fail.
    for (const auto& row : rows)
    {
        zet::Themes::getInstance().selectThemeByName (row.theme);
        knob->setEnabledState (row.enabled);
        EXPECT_EQ (testSupport::renderComponent (*knob).getPixelAt (30, 33).getARGB(), row.body) << row.theme;
    }

    // A switch alone, without any call on the knob, shows at the next paint.
    zet::Themes::getInstance().selectThemeByName ("Dark");
    EXPECT_EQ (testSupport::renderComponent (*knob).getPixelAt (30, 33).getARGB(), 0xff555555u);
    zet::Themes::getInstance().selectThemeByName ("Light");
    // Enabled under Light, then switched to Dark with no paint in between. A knob that held on to
    // the style it had at this call would show Light's 0xff777777.
    knob->setEnabledState (true);
    zet::Themes::getInstance().selectThemeByName ("Dark");
    EXPECT_EQ (testSupport::renderComponent (*knob).getPixelAt (30, 33).getARGB(), 0xffaaaaaau);
}

TEST (KnobPaint, TicksFollowTheTickCountSetAfterConstruction)
{
    struct Row
    {
        int tickCount;
        bool leftEnd, top;
    };

    // The tick at the left end crosses (16, 46), one at the top (30, 15).
    const Row rows[] { { 25, true, true }, { 3, true, true }, { 2, true, false }, { 1, true, false }, { 0, false, false } };

    const testSupport::ScopedTheme theme ("Light");
    const auto knob = makeVolumeKnob();
    // Painted once with the initial tick count, so the rows also show that no ticks from an
    // earlier paint are kept when tickCount changes.
    testSupport::renderComponent (*knob);

    for (const auto& row : rows)
    {
        knob->tickCount = row.tickCount;
        const auto image = testSupport::renderComponent (*knob);

        EXPECT_EQ (image.getPixelAt (16, 46).getAlpha() > 40, row.leftEnd) << row.tickCount;
        EXPECT_EQ (image.getPixelAt (30, 15).getAlpha() > 40, row.top) << row.tickCount;
    }
}

TEST (KnobPaint, BackgroundFillFromTheThemeList)
{
    struct Row
    {
        const char* theme;
        int index;
    };

    const Row rows[] { { "Light", 2 }, { "Dark", 2 }, { "Light", 0 }, { "Dark", 7 }, { "Dark", 99 }, { "Light", -1 } };

    for (const auto& row : rows)
    {
        const testSupport::ScopedTheme theme (row.theme);
        const auto& colours = zet::Themes::getInstance().theme->backgroundColors;
        // An index outside the list, such as -1 or 99, falls back to the first colour. The bounds
        // are checked against the current theme's list, whose length the test does not assume.
        const auto expected = row.index >= 0 && row.index < colours.size() ? colours[row.index] : colours[0];

        const auto knob = makeVolumeKnob();
        // Nothing else is drawn in this bottom corner: it is transparent without fillBackground
        // and shows the plain background colour with it.
        EXPECT_EQ (testSupport::renderComponent (*knob).getPixelAt (1, height - 1).getAlpha(), 0);

        knob->fillBackground = true;
        knob->backgroundIndex = row.index;
        EXPECT_EQ (testSupport::renderComponent (*knob).getPixelAt (1, height - 1).getARGB(), expected.getARGB())
            << row.theme << " " << row.index;
    }
}

} // namespace knobTest
