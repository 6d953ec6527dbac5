// The grid as a person sees it: top buttons, page buttons, pads of every
// kind and a page-edit drag, painted in both themes; the sheets are written
// beside the test executable as grid-<theme>.png and grid-drag-<theme>.png.
#include "ui/main/LaunchpadEditor.h"
#include "support/GridPads.h"

#include "model/EventPayloads.h"
#include "model/Identifiers.h"
#include "processor/TsAudioProcessor.h"
#include "support/ComponentDriver.h"
#include "support/GridSelection.h"
#include "support/ImageCompare.h"
#include "support/ProjectPages.h"
#include "support/SampleSlots.h"
#include "zetgui/themes/Themes.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace launchpadEditorPaintTest
{
namespace
{
namespace ids = projectIdentifiers;

const char* const themeNames[] { "Light", "Dark" };

/** A page of every kind: a note, a beat, a stop box of group 2, a sample
    that plays, a loop that pulses, a tempo box, and empty pads.
*/
std::vector<std::pair<int, const char*>> mixedPage()
{
    return { { 1, R"({"type": 1, "no": 60, "color": 40, "name": "Piano", "group": 1})" },
             { 2, R"({"type": 2, "color": 9, "name": "Beat 1", "group": 3})" },
             { 3, R"({"type": 3, "group": 2})" },
             { 4, R"({"type": 5, "id": 4, "color": 21, "name": "Kick"})" },
             { 5, R"({"type": 6, "id": 5, "color": 37, "name": "Groove", "group": 4, "bpm": 120})" },
             { 6, R"({"type": 7, "bpm": 128})" },
             { 10, R"({"type": 5, "id": 10, "color": 5, "name": "Snare", "icon": 12})" },
             { 19, R"({"type": 6, "id": 19, "color": 45, "name": "Bass line", "group": 1, "bpm": 98})" } };
}

/** A processor whose project has the given page 0, and its grid at its size. */
struct Grid
{
    explicit Grid (const std::vector<std::pair<int, const char*>>& boxes)
    {
        auto& context = processor.getContext();
        context.projectData = testSupport::makePagesProject (boxes);
        context.pageModel.loadPage (context.projectData[ids::pages][0]);
        grid.setBounds (LaunchpadEditor::getPreferredBounds());
    }

    ~Grid() { processor.getContext().pageModel.clearFlags(); }

    juce::Image render() { return testSupport::renderComponent (grid); }

    void write (const juce::Image& image, const juce::String& name)
    {
        ASSERT_TRUE (testSupport::writeScreenshot (image, name)) << name;
    }

    TsAudioProcessor processor;
    LaunchpadEditor grid { processor };
};

juce::Point<int> centreOf (int pad)
{
    return { 8 + 63 * (pad % 8) + 30, 74 + 63 * (pad / 8) + 30 };
}
} // namespace
} // namespace launchpadEditorPaintTest

TEST (LaunchpadEditorPaint, TopButtonsPageButtonsAndPadsInBothThemes)
{
    using launchpadEditorPaintTest::centreOf;

    for (const auto* name : launchpadEditorPaintTest::themeNames)
    {
        SCOPED_TRACE (name);
        const testSupport::ScopedTheme theme (name);
        const auto& t = *zet::Themes::getInstance().theme;
        launchpadEditorPaintTest::Grid fixture (launchpadEditorPaintTest::mixedPage());
        auto& grid = fixture.grid;
        auto& context = fixture.processor.getContext();
        auto& pageModel = context.pageModel;

        // Group 1 plays, group 2 stops (lit in the blink's lit phase), top
        // button 4 is held; page 1 is shown and page 7 has side colour 6; the
        // sample plays, the loop "Groove" pulses, pad 7 is a program box.
        pageModel.setGroupState (1, 1);
        pageModel.setGroupState (2, 2);
        grid.activate(); // listening for the device's press
        grid.stopTimer(); // the ticks are the test's own
        context.launchpadEvents.emit ({ LaunchpadEvent::topButtonPressed, 3, 127, 0 });
        grid.deactivate();
        grid.timerCallback(); // takes the refresh the press asked for, before the animation's steps
        pageModel.setPageButtonColour (6, 6);
        pageModel.setPulsing (4, true);
        PadState program;
        program.type = 4;
        program.program.colour = 13;
        program.program.name = "Strings";
        pageModel.setPadState (7, program);
        testSupport::addSampleSlot (context, 4, 1000, 48000.0, [] (int) { return 0.0f; });
        {
            const juce::ScopedLock lock (context.slotLock);
            context.getSlot (4).playing = true;
            context.getSlot (4).position = 400;
        }

        // The fifth tick lights the blink.
        for (int tick = 0; tick < 5; ++tick)
            grid.timerCallback();

        auto image = fixture.render();
        const auto topButton = [&image] (int i) { return image.getPixelAt (8 + 63 * i + 30, 12); };
        EXPECT_EQ (topButton (0), t.controlButtonActiveColor);
        EXPECT_EQ (topButton (1), t.controlButtonActiveColor);
        EXPECT_EQ (topButton (2), t.controlButtonColor);
        EXPECT_EQ (image.getPixelAt (8 + 63 * 3 + 2, 40), juce::Colours::white);
        EXPECT_EQ (image.getPixelAt (8 + 63 * 2 + 2, 40), t.controlButtonColor);
        EXPECT_EQ (image.getPixelAt (0, 0), t.backgroundColor);
        EXPECT_EQ (image.getPixelAt (580, 300), t.gridBackgroundColor);

        // Page buttons: the shown one, another, one with a side colour frame.
        EXPECT_EQ (image.getPixelAt (515 + 5, 74 + 5), t.pageButtonSelectedColor);
        EXPECT_EQ (image.getPixelAt (515 + 5, 74 + 63 + 5), t.pageButtonColor);
        EXPECT_NE (image.getPixelAt (515 + 30, 74 + 63 * 6), t.pageButtonColor);

        // Pads: an empty pad in the neutral box colour, the tempo box on colour 17.
        EXPECT_EQ (image.getPixelAt (centreOf (40).x, centreOf (40).y - 25), t.getBoxColor (0));
        EXPECT_EQ (image.getPixelAt (centreOf (5).x - 25, centreOf (5).y), t.getBoxColor (17));

        // In the unlit phase (from the tenth tick) the stopping group's button goes dark again.
        for (int tick = 0; tick < 5; ++tick)
            grid.timerCallback();

        image = fixture.render();
        EXPECT_EQ (topButton (1), t.controlButtonColor);
        EXPECT_EQ (topButton (0), t.controlButtonActiveColor);

        for (int tick = 0; tick < 5; ++tick)
            grid.timerCallback();

        testSupport::MouseDriver (grid).move (centreOf (19).toFloat());
        grid.refreshAllPads();
        fixture.write (fixture.render(), "grid-" + juce::String (name).toLowerCase() + ".png");
        pageModel.setGroupState (1, 0);
        pageModel.setGroupState (2, 0);
    }
}

TEST (LaunchpadEditorPaint, AnUnknownKindShowsTheErrorBox)
{
    launchpadEditorPaintTest::Grid fixture ({});
    PadState odd;
    odd.type = 9;
    fixture.processor.getContext().pageModel.setPadState (12, odd);
    fixture.grid.refreshAllPads();

    const auto image = fixture.render();
    const auto c = launchpadEditorPaintTest::centreOf (12);
    EXPECT_EQ (image.getPixelAt (c.x - 25, c.y - 25), juce::Colour (0xff555555));

    auto pink = 0;
    for (int y = c.y - 30; y < c.y + 30; ++y)
        for (int x = c.x - 30; x < c.x + 30; ++x)
            pink += image.getPixelAt (x, y) == juce::Colour (0xffffb6c1) ? 1 : 0;
    EXPECT_GT (pink, 20);
}

TEST (LaunchpadEditorPaint, DragImagesAndTargetFrames)
{
    using launchpadEditorPaintTest::centreOf;

    struct Case
    {
        const char* name;
        std::vector<std::pair<int, const char*>> boxes;
        int target;
        bool pasteOverflow;
        juce::Colour frame;
    };

    for (const auto& c : std::vector<Case> {
             { "free target", { { 1, R"({"type": 7, "bpm": 90})" } }, 9, false, juce::Colours::white },
             { "occupied target", { { 1, R"({"type": 7, "bpm": 90})" }, { 10, R"({"type": 7})" } }, 9, false, juce::Colour (0xfff01c00) },
             { "free, paste running past the edge", { { 1, R"({"type": 7, "bpm": 90})" } }, 9, true, juce::Colour (0xffffea8a) },
         })
        for (const auto* themeName : launchpadEditorPaintTest::themeNames)
        {
            SCOPED_TRACE (c.name);
            SCOPED_TRACE (themeName);
            const testSupport::ScopedTheme theme (themeName);
            const auto& t = *zet::Themes::getInstance().theme;
            launchpadEditorPaintTest::Grid fixture (c.boxes);
            auto& grid = fixture.grid;
            fixture.processor.getContext().settings.setProperty (projectIdentifiers::pageEdited, true, nullptr);

            // A paste preview that ran off the grid leaves its verdict to the drag's frames.
            if (c.pasteOverflow)
            {
                const auto command = [&grid] (int code) {
                    grid.handleModalEvent (ModalTypes::GridCommand, EventPayloads::makeGridCommandPayload (code));
                };
                testSupport::selectBoxes (fixture.processor.getContext(), 0, 0, 1, 0);
                command (2);
                testSupport::selectBoxes (fixture.processor.getContext(), 7, 5, 7, 5);
                command (6);
                command (7);
                command (1);
            }

            testSupport::MouseDriver mouse (grid);
            const auto from = centreOf (0).toFloat();
            const auto to = centreOf (c.target).toFloat();
            mouse.move (from);
            mouse.press (from);
            mouse.drag (to);
            ASSERT_TRUE (gridPads::pad (grid, 0).getState().dragged);

            const auto image = fixture.render();
            // The dragged pad is a hole in its place...
            EXPECT_EQ (image.getPixelAt (centreOf (0).x, centreOf (0).y), t.backgroundColor);
            // ... its ghost lies under the pointer at 75 %, and the target is framed.
            if (c.boxes.size() == 1)
            {
                const auto ghost = image.getPixelAt (centreOf (c.target).x - 25, centreOf (c.target).y - 25);
                const auto expected = t.getBoxColor (0).overlaidWith (t.getBoxColor (17).withMultipliedAlpha (0.75f));
                EXPECT_TRUE (testSupport::coloursNear (ghost, expected, 3)) << ghost.toString();
            }
            const auto framePixel = image.getPixelAt (8 + 63 * (c.target % 8) - 1, centreOf (c.target).y);
            EXPECT_EQ (framePixel, c.frame) << framePixel.toString();

            if (juce::String (c.name) == "free target")
                fixture.write (image, "grid-drag-" + juce::String (themeName).toLowerCase() + ".png");

            mouse.release (to);
            EXPECT_FALSE (gridPads::pad (grid, 0).getState().dragged);
        }
}

// A box "color" that names no palette position paints no box colour at all:
// the pad's own background (theme colour 3) shows, never the neutral colour
// of position 0 that an empty pad has.
TEST (LaunchpadEditorPaint, ABoxColourOutsideThePalettePaintsNoBoxColour)
{
    using launchpadEditorPaintTest::centreOf;

    const std::vector<std::pair<int, const char*>> boxes {
        { 1, R"({"type": 5, "id": 1, "color": 60, "name": "Kick"})" },
        { 2, R"({"type": 6, "id": 2, "color": -4, "name": "Groove", "group": 1, "bpm": 120})" },
        { 3, R"({"type": 1, "no": 60, "color": 53, "name": "Piano", "group": 1})" },
        { 4, R"({"type": 2, "color": 1000, "name": "Beat 1", "group": 3})" },
        { 5, R"({"type": 5, "id": 5, "color": 21, "name": "Snare"})" },
    };

    for (const auto* name : launchpadEditorPaintTest::themeNames)
    {
        SCOPED_TRACE (name);
        const testSupport::ScopedTheme theme (name);
        const auto& t = *zet::Themes::getInstance().theme;
        launchpadEditorPaintTest::Grid fixture (boxes);
        fixture.grid.refreshAllPads();
        const auto image = fixture.render();

        // Left of the centre, below the corner marks and clear of the texts.
        const auto inside = [&image] (int pad) { return image.getPixelAt (centreOf (pad).x - 28, centreOf (pad).y + 10); };

        for (int pad = 0; pad < 4; ++pad)
        {
            SCOPED_TRACE (boxes[(size_t) pad].second);
            EXPECT_EQ (inside (pad), t.backgroundColor) << inside (pad).toString();
            EXPECT_NE (inside (pad), t.getBoxColor (0));
        }

        EXPECT_EQ (inside (4), t.getBoxColor (21)) << "a colour of the palette is painted";
    }
}

// A program box from the project shows as an empty pad: the neutral colour
// of position 0, no badge, no name, whatever its colour and name; the box
// stays in the project as it was.
TEST (LaunchpadEditorPaint, AProgramBoxOfTheProjectShowsAsAnEmptyPad)
{
    using launchpadEditorPaintTest::centreOf;

    for (const auto* name : launchpadEditorPaintTest::themeNames)
    {
        SCOPED_TRACE (name);
        const testSupport::ScopedTheme theme (name);
        const auto& t = *zet::Themes::getInstance().theme;
        const auto* programBox = R"({"type": 4, "color": 9, "name": "Strings"})";
        launchpadEditorPaintTest::Grid fixture ({ { 10, programBox } });
        fixture.grid.refreshAllPads();
        const auto image = fixture.render();
        fixture.write (image, juce::String ("grid-program-box-") + name + ".png");

        launchpadEditorPaintTest::Grid emptyFixture ({ { 10, R"({"type": 0})" } });
        emptyFixture.grid.refreshAllPads();
        const auto emptyImage = emptyFixture.render();

        ASSERT_NE (t.getBoxColor (9), t.getBoxColor (0));

        // Every pixel of the pad equals those of an empty pad in its place.
        const auto left = centreOf (9).x - 30, top = centreOf (9).y - 30;
        auto differing = 0;

        for (int y = top; y < top + 60; ++y)
            for (int x = left; x < left + 60; ++x)
                differing += image.getPixelAt (x, y) != emptyImage.getPixelAt (x, y) ? 1 : 0;

        EXPECT_EQ (differing, 0) << "the program pad differs from an empty one";
        EXPECT_EQ (image.getPixelAt (left + 2, top + 40), t.getBoxColor (0));
        EXPECT_EQ (image.getPixelAt (left + 42, top + 3), t.getBoxColor (0)) << "no badge";

        const auto& kept = fixture.processor.getContext().projectData[projectIdentifiers::pages][0][9];
        EXPECT_EQ (juce::JSON::toString (kept, true), juce::JSON::toString (juce::JSON::parse (programBox), true));
    }
}

// The stored Launchpad type decides whether empty pads name their notes (types
// 2 and 3). A type beyond an int (casting it was undefined, or wrapped a text
// onto type 3) is no Launchpad: no names. A drag paints over such a type too.
TEST (LaunchpadEditorPaint, EmptyPadsNameTheirNotesOnlyForAStoredLaunchpadType)
{
    using launchpadEditorPaintTest::centreOf;

    struct Case
    {
        const char* name;
        juce::var stored;
        bool named;
    };

    const Case cases[] = {
        { "no controller", 1, false },
        { "Launchpad X", 3, true },
        { "a text", "3", true },
        { "beyond an int", 1.0e300, false },
        { "below an int", -1.0e300, false },
        { "not a number", std::numeric_limits<double>::quiet_NaN(), false },
        { "a text beyond an int", "4294967299", false },
    };

    const std::vector<std::pair<int, const char*>> boxes { { 1, R"({"type": 7, "bpm": 90})" } };
    const auto emptyPad = juce::Rectangle<int> (8 + 63 * 2, 74, 60, 60);

    // The grid as shown, or while a page-edit drag takes box 1 to pad 9.
    const auto renderWith = [&boxes] (const juce::var& type, bool dragging) {
        launchpadEditorPaintTest::Grid fixture (boxes);
        auto& settings = fixture.processor.getContext().settings;
        settings.setProperty (projectIdentifiers::launchpadType, type, nullptr);
        fixture.grid.refreshAllPads();

        if (! dragging)
            return fixture.render();

        settings.setProperty (projectIdentifiers::pageEdited, true, nullptr);
        testSupport::MouseDriver mouse (fixture.grid);
        const auto from = centreOf (0).toFloat();
        const auto to = centreOf (9).toFloat();
        mouse.move (from);
        mouse.press (from);
        mouse.drag (to);
        EXPECT_TRUE (gridPads::pad (fixture.grid, 0).getState().dragged);
        const auto image = fixture.render();
        mouse.release (to);
        return image;
    };

    for (const auto dragging : { false, true })
    {
        SCOPED_TRACE (dragging ? "dragging" : "shown");
        const auto plain = renderWith (1, dragging);
        const auto named = renderWith (3, dragging);
        ASSERT_FALSE (testSupport::sameArea (plain, named, emptyPad));

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            EXPECT_TRUE (testSupport::sameArea (renderWith (c.stored, dragging), c.named ? named : plain, emptyPad));
        }
    }
}
