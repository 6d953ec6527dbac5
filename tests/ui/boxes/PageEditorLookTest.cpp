/*
 * Checks the editor's layout and painting in the light and the dark theme, and writes one
 * screenshot for each. The theme is installed before the rig is built, so the editor is created
 * under it. Positions derive from the button side S, which comes from the theme's button style: 26
 * while a DefaultButtonRecord lives, 68 otherwise. resized() has to run after that style changes,
 * because the bounds are worked out there.
 */
#include "PageEditorRig.h"

//==============================================================================
TEST (PageEditorLayout, SectionsAndButtonsFollowTheButtonSide)
{
    using Bounds = juce::Rectangle<int>;

    for (const auto* themeName : pageEditorTest::themeNames)
    {
        SCOPED_TRACE (themeName);
        const testSupport::ScopedTheme theme (themeName);
        pageEditorTest::Rig rig;
        auto& e = rig.editor;

        {
            // The block limits the record to this one layout. The bounds set inside it remain,
            // while the style goes back to the theme's own for the second half of the test.
            const pageEditorTest::DefaultButtonRecord defaults;
            ASSERT_EQ (e.buttonSide(), 26);
            e.resized();
        }

        // Worked out for S = 26: neighbours are S + 10 apart and groups S + 17, so Copy starts at
        // 30 + 43 = 73 and Paste at 73 + 36 = 109. A panel is S + 43 = 69 high and the next one
        // starts 15 below it, at 12 + 69 + 15 = 96.
        const std::vector<std::pair<juce::Component*, Bounds>> expected {
            { &e.editPanel, { 15, 12, 214, 69 } },
            { &e.editBtn, { 30, 40, 26, 26 } },
            { &e.copyBtn, { 73, 40, 26, 26 } },
            { &e.pasteBtn, { 109, 40, 26, 26 } },
            { &e.cutBtn, { 145, 40, 26, 26 } },
            { &e.delBtn, { 188, 40, 26, 26 } },
            { &e.convertPanel, { 15, 96, 128, 69 } },
            { &e.sampleBtn, { 30, 124, 26, 26 } },
            { &e.loopBtn, { 66, 124, 26, 26 } },
            { &e.tempoBtn, { 102, 124, 26, 26 } },
            { &e.actionsPanel, { 15, 180, 128, 69 } },
            { &e.deselectBtn, { 30, 208, 26, 26 } },
            { &e.undoBtn, { 66, 208, 26, 26 } },
            { &e.redoBtn, { 102, 208, 26, 26 } },
            { &e.filePanel, { 15, 264, 56, 69 } },
            { &e.saveMetaBtn, { 30, 292, 26, 26 } },
        };

        for (const auto& [component, bounds] : expected)
            EXPECT_EQ (component->getBounds(), bounds) << component->getName() << " " << bounds.toString();

        // The themes' own record: S 68 in both.
        e.resized();
        EXPECT_EQ (e.buttonSide(), 68);
        // With S = 68 this is 424 wide and 111 high.
        EXPECT_EQ (e.editPanel.getBounds(), Bounds (15, 12, 5 * 68 + 84, 68 + 43));
        // Three panels of 111 with gaps of 15 lie above, so the top is 12 + 3 * 126 = 390.
        EXPECT_EQ (e.filePanel.getBounds(), Bounds (15, 3 * 68 + 186, 68 + 30, 68 + 43));
        // The left edge comes to 356 and the right one to 424, which leaves 15 to the panel's edge
        // at 439.
        EXPECT_EQ (e.delBtn.getBounds(), Bounds (15 + 15 + 68 + 17 + 2 * 78 + 68 + 17, 40, 68, 68));
    }
}

TEST (PageEditorPainting, ThemeColoursAndReadableLabels)
{
    for (const auto* themeName : pageEditorTest::themeNames)
    {
        SCOPED_TRACE (themeName);
        const testSupport::ScopedTheme scopedTheme (themeName);
        const auto& theme = *zet::Themes::getInstance().theme;
        // Declared after the theme and so destroyed before it: the saved style is written back
        // while the theme it belongs to is still installed.
        const pageEditorTest::DefaultButtonRecord defaults;
        pageEditorTest::Rig rig;
        auto& e = rig.editor;
        e.resized();
        const auto image = testSupport::renderComponent (e);

        EXPECT_EQ (image.getPixelAt (0, 0), theme.backgroundColor) << "outside the rounded corner";
        EXPECT_EQ (image.getPixelAt (300, 200), theme.cardColor);
        EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (0, 300), theme.cardBorderColor, 30));

        // Each section title over its panel, the tip over the card.
        const std::pair<const zet::Panel*, juce::String> titles[] {
            { &e.editPanel, "Edit" },
            { &e.convertPanel, "Convert" },
            { &e.actionsPanel, "Actions" },
            { &e.filePanel, "File" }
        };

        for (const auto& [panel, title] : titles)
        {
            SCOPED_TRACE (title);
            // The strip covers the title row, from 5 to 25 below the panel's top. The reference
            // pixel lies just under it and still above the buttons, which start at 28.
            const juce::Rectangle<int> strip (panel->getX() + 3, panel->getY() + 5, panel->getWidth() - 6, 20);
            const auto panelColour = image.getPixelAt (panel->getX() + 4, panel->getY() + 26);
            EXPECT_GE (pageEditorTest::strongestContrast (image, strip, panelColour), 3.0);
        }

        const juce::Rectangle<int> tip (15, e.getHeight() - 45, e.getWidth() - 30, 50);
        EXPECT_GE (pageEditorTest::strongestContrast (image, tip, theme.cardColor), 3.0);
        // Equal colours have a contrast of 1.0, so staying below 1.1 means the ten rows from 524
        // on show the plain card.
        EXPECT_LT (pageEditorTest::strongestContrast (image, { 15, e.getHeight() - 60, e.getWidth() - 30, 10 }, theme.cardColor), 1.1)
            << "nothing above the tip";
    }
}

//==============================================================================
TEST (PageEditorScreenshots, WithASelection)
{
    const juce::String kick = "/music/Kick.wav", loop = "/music/Loop.wav";

    for (const auto* themeName : pageEditorTest::themeNames)
    {
        SCOPED_TRACE (themeName);
        const testSupport::ScopedTheme theme (themeName);
        pageEditorTest::Rig rig ({ { 1, pageEditorTest::boxJson (5, 1, kick).toRawUTF8() },
                                   { 9, pageEditorTest::boxJson (6, 9, loop).toRawUTF8() } });
        rig.editor.activate();
        // The rectangle holds a sample and a loop, so both Sample and Loop are enabled. Paste
        // stays off because activation emptied the clipboard, and Redo because nothing has been
        // undone.
        testSupport::selectBoxes (rig.context, 0, 0, 1, 1);
        rig.context.pushHistorySnapshot();
        rig.editor.updateButtons();
        rig.editor.resized();
        // Stops before a picture with the wrong button states is written.
        ASSERT_EQ (rig.enabledButtons(), "Edit, Copy, Cut, Delete, Sample, Loop, Tempo, Deselect, Undo, Save Meta");

        const auto image = testSupport::renderComponent (rig.editor);
        ASSERT_TRUE (testSupport::writeScreenshot (image, "page-editor-" + juce::String (themeName).toLowerCase() + ".png"));
    }
}
