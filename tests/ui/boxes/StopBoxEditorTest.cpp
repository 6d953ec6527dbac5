/*
 * Runs a stop box editor against a real processor and checks what it shows, writes and posts. Rig
 * builds a project holding one stop box, and load() opens that box in the editor; building a Rig
 * does not open it. A test then drives the controls and compares three places that have to agree:
 * the editor's own fields, the box in the project, and the last stop group in the settings. Rig
 * also records launchpad and modal events, so a test can count them and clears the list to drop
 * those sent by load().
 */
#include "ui/boxes/StopBoxEditor.h"

#include "model/Identifiers.h"
#include "model/JsonInput.h"
#include "model/LaunchpadEvent.h"
#include "model/ModalTypes.h"
#include "processor/TsAudioProcessor.h"
#include "support/Contrast.h"
#include "support/ComponentDriver.h"
#include "support/ImageCompare.h"
#include "support/ProjectPages.h"
#include "zetgui/themes/Themes.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace stopBoxEditorTest
{
namespace
{
namespace ids = projectIdentifiers;

const std::vector<const char*> themeNames { "Light", "Dark" };
constexpr int editorWidth = 420;
constexpr int editorHeight = 300;

using testSupport::contrast;

/** A processor whose project holds one stop box at (page, index) with the
    given "group" (void: none), its editor and recorders on both buses.
*/
struct Rig
{
    // The members already exist when this body runs, so the project is put in place after the
    // editor was built on the processor. The editor sees the box only through load(), which lets a
    // test look at it before any box is open.
    Rig (int pageToUse, int index, const juce::var& group) : page (pageToUse), boxIndex (index)
    {
        auto& context = processor.getContext();
        context.projectData = testSupport::makePagesProject ([&] (juce::DynamicObject& box, int p, int pad) {
            if (p == page && pad == boxIndex)
            {
                box.setProperty (ids::type, 3);
                box.setProperty (ids::name, "Stop");

                if (! group.isVoid())
                    box.setProperty (ids::group, group);
            }
        });
        // Starts at 5, a group that no opening case writes and no box here is created with, so a
        // changed value proves that the editor wrote it.
        context.settings.setProperty (ids::lastStopGroup, 5, nullptr);

        launchpadId = context.launchpadEvents.subscribe ([this] (const LaunchpadEvent& e) { refreshes.push_back (e); });
        modalId = context.modalEvents.subscribe ([this] (ModalTypes type, juce::var payload) {
            modals.push_back ({ (int) type, payload });
        });

        editor.setBounds (0, 0, editorWidth, editorHeight);
    }

    // The subscriptions capture this and push into refreshes and modals. Those vectors are
    // destroyed before the editor and the processor, so the subscriptions have to end here, while
    // both lists still exist.
    ~Rig()
    {
        processor.getContext().launchpadEvents.unsubscribe (launchpadId);
        processor.getContext().modalEvents.unsubscribe (modalId);
    }

    // Looks the page up in the project on each call, so box() shows what the editor has written
    // since the last look.
    juce::var pageArray() { return processor.getContext().projectData[ids::pages][page]; }
    juce::var box() { return pageArray()[boxIndex]; }
    void load() { editor.loadBox (page, boxIndex, pageArray()); }

    struct Modal
    {
        int type;
        juce::var payload;
    };

    int page, boxIndex;
    // Has to stay above editor, which is constructed with it: members are built in this order and
    // destroyed in reverse, so the processor outlives the editor.
    TsAudioProcessor processor;
    StopBoxEditor editor { processor };
    std::vector<LaunchpadEvent> refreshes;
    std::vector<Modal> modals;
    int launchpadId = -1, modalId = -1;
};

juce::String shownGroup (StopBoxEditor& editor)
{
    // The selection is a position in the grid, not a group number. Group 0 sits at position 8, for
    // instance, because "All" is the last of the nine items. A position outside the list gives
    // "(none)".
    const auto index = editor.groupCombo.grid.selectedIndex;
    return juce::isPositiveAndBelow (index, (int) editor.groupCombo.grid.items.size())
             ? editor.groupCombo.grid.items[(size_t) index].text
             : juce::String ("(none)");
}

/** The editor's paint as the test expects it, for the labels in area. */
juce::Image expectedLabels (int boxNo, int pageNo)
{
    // Takes colours and font from the current theme, so the theme under test has to be set before
    // the call. The alpha 0xb0 is 176 of 255, which lets about 31 percent of the background
    // through.
    const auto& theme = *zet::Themes::getInstance().theme;
    const auto label = (theme.name == "Light" ? theme.textColor : juce::Colours::white).withAlpha ((juce::uint8) 0xb0);
    juce::Image image (juce::Image::ARGB, editorWidth, editorHeight, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (theme.backgroundColor);
    g.setColour (label);
    g.setFont (theme.fontRegular.withHeight (14.0f));
    // Only the two label rows are drawn, at y 40 to 65 and 70 to 95. The drop-down and the button
    // are left out, so a comparison has to keep to an area that holds labels alone.
    g.drawText ("Box No. " + juce::String (boxNo), juce::Rectangle<int> (10, 40, editorWidth, 25),
                juce::Justification::centredLeft, true);
    g.drawText ("Page No. " + juce::String (pageNo), juce::Rectangle<int> (10, 70, editorWidth, 25),
                juce::Justification::centredLeft, true);
    return image;
}

} // namespace
} // namespace stopBoxEditorTest

TEST (StopBoxEditor, BuildsTheDropDownAndTheCodeButton)
{
    stopBoxEditorTest::Rig rig (0, 0, 1);
    auto& editor = rig.editor;
    const auto& combo = editor.groupCombo;

    EXPECT_TRUE (editor.isOpaque());
    EXPECT_FALSE (editor.loaded);
    ASSERT_EQ (combo.grid.count, 9);

    // "All" comes last but has the id 0, so ids cannot be derived from positions.
    const std::vector<std::pair<const char*, int>> items { { "1", 1 }, { "2", 2 }, { "3", 3 }, { "4", 4 }, { "5", 5 }, { "6", 6 }, { "7", 7 }, { "8", 8 }, { "All", 0 } };

    for (size_t i = 0; i < items.size(); ++i)
    {
        SCOPED_TRACE (items[i].first);
        EXPECT_EQ (combo.grid.items[i].text, items[i].first);
        EXPECT_EQ (combo.grid.items[i].id, items[i].second);
    }

    // The three cells share 90 pixels less the padding on both sides, rounded down. A padding of 4
    // would give (90 - 8) / 3 = 27 a cell and 8 + 81 = 89 for the grid, so the width may fall
    // short of 90. The width doubles the padding before truncating and the height truncates first,
    // which differs for a fractional padding.
    const auto padding = (int) editor.widgetStyle.comboGrid.grid.padding;
    const auto cell = (int) ((90.0f - 2.0f * editor.widgetStyle.comboGrid.grid.padding) / 3.0f);
    EXPECT_EQ (combo.grid.columns, 3);
    EXPECT_EQ (combo.grid.rows, 3);
    EXPECT_EQ (combo.grid.cellWidth, cell);
    EXPECT_EQ (combo.grid.width, (int) (editor.widgetStyle.comboGrid.grid.padding * 2.0f) + 3 * cell);
    EXPECT_EQ (combo.grid.height, 3 * editor.widgetStyle.comboGrid.grid.rowHeight + 2 * padding);
    EXPECT_EQ (combo.getPosition(), juce::Point<int> (70, 10));
    EXPECT_EQ (combo.getWidth(), 60);
    EXPECT_TRUE (combo.isVisible());

    EXPECT_EQ (editor.importBtn.getBounds(), juce::Rectangle<int> (140, 10, 25, 25));
    EXPECT_EQ (editor.importBtn.getTooltip(), "Import/export loop");
    EXPECT_TRUE (editor.importBtn.isVisible());
}

TEST (StopBoxEditor, OpeningSelectsTheGroupAndWritesItBack)
{
    struct Case
    {
        const char* name;
        juce::var stored;
        const char* shown;
        int written;
    };

    // Numbers equal to 1 to 8 are kept; the others open as "All" and are written as 0. The double
    // 4.0 counts as 4, while the text "3" is not read as a number. 4294967299 is 2^32 + 3, so
    // cutting it to 32 bits would give the real group 3: the range has to be checked before the
    // value is narrowed.
    const std::vector<Case> cases {
        { "no group", {}, "All", 0 },
        { "group 0", 0, "All", 0 },
        { "group 1", 1, "1", 1 },
        { "group 8", 8, "8", 8 },
        { "group 99", 99, "All", 0 },
        { "group -1", -1, "All", 0 },
        { "group 9", 9, "All", 0 },
        { "a text", "3", "All", 0 },
        { "group 4.0", 4.0, "4", 4 },
        // Beyond an int: casting was undefined for doubles and wrapped whole numbers.
        { "a group beyond an int", 1.0e300, "All", 0 },
        { "a group below an int", -1.0e300, "All", 0 },
        { "a group that is not a number", std::numeric_limits<double>::quiet_NaN(), "All", 0 },
        { "a whole group beyond an int", juce::var ((juce::int64) 4294967299), "All", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        stopBoxEditorTest::Rig rig (7, 63, c.stored);
        rig.load();

        EXPECT_TRUE (rig.editor.loaded);
        EXPECT_EQ (rig.editor.page, 7);
        EXPECT_EQ (rig.editor.boxIndex, 63);
        EXPECT_EQ (rig.editor.group, c.written);
        EXPECT_EQ (stopBoxEditorTest::shownGroup (rig.editor), c.shown);

        // The box ends up with an int even when it held a double, a text or nothing, so opening a
        // box can change the project.
        const auto group = rig.box()[stopBoxEditorTest::ids::group];
        EXPECT_TRUE (group.isInt());
        EXPECT_EQ ((int) group, c.written);
        EXPECT_EQ ((int) rig.processor.getContext().settings[stopBoxEditorTest::ids::lastStopGroup], c.written);
        EXPECT_EQ ((int) rig.box()[stopBoxEditorTest::ids::type], 3);
        EXPECT_EQ (rig.box()[stopBoxEditorTest::ids::name].toString(), "Stop");

        // Opening sends exactly one refresh, also when the stored group was already valid. The
        // assertion stops the test before an empty list is indexed.
        ASSERT_EQ (rig.refreshes.size(), 1u);
        EXPECT_EQ (rig.refreshes[0].type, 16);
        EXPECT_EQ (rig.refreshes[0].index, 0);
        EXPECT_EQ (rig.refreshes[0].velocity, 0);
        EXPECT_EQ (rig.refreshes[0].sampleOffset, 0);
    }
}

TEST (StopBoxEditor, ChoosingAGroupWritesBoxAndTemplateAndRefreshes)
{
    struct Case
    {
        int chosen;
        const char* shown;
    };

    const std::vector<Case> cases { { 1, "1" }, { 5, "5" }, { 8, "8" }, { 0, "All" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shown);
        stopBoxEditorTest::Rig rig (2, 10, 3);
        rig.load();
        // Drops the refresh sent by load(), so the count below belongs to the choice alone.
        rig.refreshes.clear();

        rig.editor.groupCombo.setSelectedId (c.chosen);

        EXPECT_EQ (rig.editor.group, c.chosen);
        EXPECT_EQ (stopBoxEditorTest::shownGroup (rig.editor), c.shown);
        EXPECT_EQ ((int) rig.box()[stopBoxEditorTest::ids::group], c.chosen);
        EXPECT_EQ ((int) rig.processor.getContext().settings[stopBoxEditorTest::ids::lastStopGroup], c.chosen);
        ASSERT_EQ (rig.refreshes.size(), 1u);
        EXPECT_EQ (rig.refreshes[0].type, 16);

        // No other box changed.
        EXPECT_FALSE (rig.pageArray()[11].hasProperty (stopBoxEditorTest::ids::group));
    }
}

TEST (StopBoxEditor, NothingIsWrittenBeforeABoxIsLoadedOrAfterClosing)
{
    stopBoxEditorTest::Rig rig (0, 4, 2);
    // The drop-down takes the selection even with no box open. The editor has to ignore it, or it
    // would write group 6 into a box nobody opened.
    rig.editor.groupCombo.setSelectedId (6);
    EXPECT_EQ ((int) rig.box()[stopBoxEditorTest::ids::group], 2);
    EXPECT_EQ ((int) rig.processor.getContext().settings[stopBoxEditorTest::ids::lastStopGroup], 5);
    EXPECT_TRUE (rig.refreshes.empty());

    rig.load();
    rig.editor.close();
    // load() sent a refresh of its own, which would hide whether the choice after closing sends
    // one.
    rig.refreshes.clear();
    rig.editor.groupCombo.setSelectedId (7);

    EXPECT_FALSE (rig.editor.isVisible());
    EXPECT_FALSE (rig.editor.loaded);
    EXPECT_EQ ((int) rig.box()[stopBoxEditorTest::ids::group], 2);
    EXPECT_TRUE (rig.refreshes.empty());
}

TEST (StopBoxEditor, TheCodeButtonPostsTheBoxAsJson)
{
    struct Case
    {
        const char* name;
        bool loaded;
        size_t posts;
    };

    const std::vector<Case> cases { { "loaded", true, 1 }, { "not loaded", false, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        stopBoxEditorTest::Rig rig (1, 2, 4);

        if (c.loaded)
            rig.load();

        testSupport::MouseDriver mouse (rig.editor.importBtn);
        mouse.press ({ 5.0f, 5.0f });
        EXPECT_TRUE (rig.modals.empty()) << "acts on release";
        mouse.release ({ 5.0f, 5.0f });

        // Stops the whole test on a wrong count, since the lines below read the first entry.
        ASSERT_EQ (rig.modals.size(), c.posts);

        if (c.posts == 0)
            continue;

        EXPECT_EQ (rig.modals[0].type, 3);
        const auto text = rig.modals[0].payload.toString();
        EXPECT_TRUE (rig.modals[0].payload.isString());
        EXPECT_TRUE (text.containsChar ('\n')) << "several lines";

        // Parses the text again rather than comparing it literally, so the order of properties and
        // the spacing may change without breaking the test.
        juce::var parsed;
        ASSERT_TRUE (JsonInput::parse (text, parsed).wasOk());
        EXPECT_EQ ((int) parsed[stopBoxEditorTest::ids::type], 3);
        EXPECT_EQ ((int) parsed[stopBoxEditorTest::ids::group], 4);
        EXPECT_EQ (parsed[stopBoxEditorTest::ids::name].toString(), "Stop");
    }
}

TEST (StopBoxEditor, PaintsBoxAndPageNumbersReadably)
{
    struct Case
    {
        int page, index;
        int boxNo, pageNo;
    };

    // Page and index count from 0 and the labels from 1: page 7, index 63 reads "Box No. 64" and
    // "Page No. 8".
    const std::vector<Case> cases { { 7, 63, 64, 8 }, { 0, 0, 1, 1 }, { 3, 9, 10, 4 } };

    for (const auto* themeName : stopBoxEditorTest::themeNames)
    {
        const testSupport::ScopedTheme scopedTheme (themeName);
        const auto& theme = *zet::Themes::getInstance().theme;

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (themeName) + " box " + juce::String (c.boxNo));
            stopBoxEditorTest::Rig rig (c.page, c.index, {});
            rig.load();
            const auto image = testSupport::renderComponent (rig.editor);
            // Spans both label rows, y 40 up to 95, and starts below the drop-down and button row.
            const juce::Rectangle<int> labels (10, 40, 200, 55);

            EXPECT_TRUE (testSupport::sameArea (image, stopBoxEditorTest::expectedLabels (c.boxNo, c.pageNo), labels));
            // A picture with either number one higher has to differ. Without this, a comparison
            // too lenient to see a digit would pass unnoticed.
            EXPECT_FALSE (
                testSupport::sameArea (image, stopBoxEditorTest::expectedLabels (c.boxNo + 1, c.pageNo), labels));
            EXPECT_FALSE (
                testSupport::sameArea (image, stopBoxEditorTest::expectedLabels (c.boxNo, c.pageNo + 1), labels));
            EXPECT_EQ (image.getPixelAt (300, 280), theme.backgroundColor);

            // The label colour is translucent, so its contrast is measured after blending it over
            // the background, as it appears on screen.
            const auto label = theme.backgroundColor.overlaidWith (
                (theme.name == "Light" ? theme.textColor : juce::Colours::white).withAlpha ((juce::uint8) 0xb0));
            EXPECT_GE (stopBoxEditorTest::contrast (label, theme.backgroundColor), 3.0);
        }
    }
}

TEST (StopBoxEditor, Screenshots)
{
    for (const auto* themeName : stopBoxEditorTest::themeNames)
    {
        SCOPED_TRACE (themeName);
        const testSupport::ScopedTheme theme (themeName);
        stopBoxEditorTest::Rig rig (7, 63, {});
        rig.load();
        const auto image = testSupport::renderComponent (rig.editor);
        ASSERT_TRUE (testSupport::writeScreenshot (
            image, "stop-box-editor-64-page-8-" + juce::String (themeName).toLowerCase() + ".png"));
    }
}
