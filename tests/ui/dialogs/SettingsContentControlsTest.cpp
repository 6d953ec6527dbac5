/*
 * Pins down how the settings dialog's controls start, where they lie and what is painted around
 * them. The first two tests build the content directly on a processor, without opening it, so they
 * see the constructor's values and the pure layout. The paint test opens it through the rig,
 * compares pixels of the rendered content and writes a picture of the dialog in its frame. Layout
 * and painting run under both themes, and the theme is switched before the content is built.
 */
#include "SettingsContentRig.h"

//==============================================================================
TEST (SettingsContentControls, StartWithTheirItemsStylesAndFields)
{
    // Declared first so that it outlives the content, which refers to the processor's settings.
    TsAudioProcessor processor;
    SettingsContent content (processor);

    EXPECT_FALSE (content.onClose);
    // Compares addresses: the content must work on the processor's own settings, as a copy would
    // lose its changes.
    EXPECT_EQ (&content.settings, &processor.getContext().settings);
    EXPECT_EQ (&content.themes, &zet::Themes::getInstance());
    EXPECT_EQ (content.launchpadType, 1);
    EXPECT_EQ (content.theme, "Light");
    // The scale is stored in hundredths of a percent, so 10000 stands for 100% and 12500 for 125%,
    // matching the ids in the zoom list.
    EXPECT_EQ (content.windowScale, 10000);
    EXPECT_TRUE (content.latencyCom);
    EXPECT_TRUE (content.strictMode);
    EXPECT_FALSE (content.relativePaths);
    EXPECT_TRUE (content.autoConvertTempo);
    // The sizes stay empty at construction. They are filled when the dialog opens.
    EXPECT_TRUE (content.cacheSizeText.isEmpty());
    EXPECT_TRUE (content.mediaDbSizeText.isEmpty());

    // A selected id of -1 means that no item is chosen yet. Zoom and theme start that way although
    // their fields already hold 10000 and "Light".
    struct Items
    {
        const char* name;
        zet::Select* select;
        std::vector<std::pair<juce::String, int>> items;
        int selected;
    };

    // Ids are independent of row positions: the second controller item has id 3, and the zoom ids
    // are the scales themselves.
    const std::vector<Items> selects {
        { "Controller", &content.launchpadTypeCombo, { { "No controller", 1 }, { "Launchpad X/Pro/MK3", 3 } }, 1 },
        { "Zoom",
          &content.rescaleCombo,
          { { "75%", 7500 },
            { "85%", 8500 },
            { "100%", 10000 },
            { "125%", 12500 },
            { "150%", 15000 },
            { "175%", 17500 },
            { "200%", 20000 },
            { "225%", 22500 },
            { "250%", 25000 },
            { "275%", 27500 },
            { "300%", 30000 },
            { "400%", 40000 },
            { "500%", 50000 } },
          -1 },
        { "Theme", &content.themeCombo, { { "Light", 1 }, { "Dark", 2 } }, -1 },
    };

    for (const auto& s : selects)
    {
        SCOPED_TRACE (s.name);
        auto& rows = s.select->list.list;
        // Has to stop the test on a mismatch, because the loop below indexes the expected items by
        // row.
        ASSERT_EQ (rows.getNumRows(), (int) s.items.size());

        for (int i = 0; i < rows.getNumRows(); ++i)
        {
            ASSERT_NE (rows.getRow (i), nullptr);
            EXPECT_EQ (rows.getRow (i)->text, s.items[(size_t) i].first);
            EXPECT_EQ (rows.getRowId (i), s.items[(size_t) i].second);
        }

        EXPECT_EQ (s.select->selectedId, s.selected);
        EXPECT_EQ (s.select->variant, 0);
    }

    // The shown text must follow the selected id 1, not just the id itself.
    EXPECT_EQ (content.launchpadTypeCombo.text, "No controller");

    struct Buttons
    {
        zet::Button* button;
        const char* text;
        int variant;
        // Decides the icon expectations below: a toggle shows icon 22 when selected and 23 when
        // not, while a plain button shows no icon and has 0 for both.
        bool toggle;
    };

    const std::vector<Buttons> buttons {
        { &content.latencyCheckbox, "Latency Compensation", 9, true },
        { &content.relativePathsCheckbox, "Use Relative Paths", 9, true },
        { &content.autoConvertTempoCheckbox, "Auto-Convert Tempo", 9, true },
        { &content.clearCacheBtn, "Clear Cache", 12, false },
        { &content.clearMediaDbBtn, "Clear Media DB", 12, false },
        { &content.closeBtn, "Close", 0, false },
        { &content.saveBtn, "Save", 1, false },
    };

    for (const auto& b : buttons)
    {
        SCOPED_TRACE (b.text);
        EXPECT_EQ (b.button->text, b.text);
        EXPECT_EQ (b.button->variant, b.variant);
        EXPECT_EQ (b.button->showIcon, b.toggle);
        EXPECT_EQ (b.button->selectedIcon, b.toggle ? 22 : 0);
        EXPECT_EQ (b.button->unselectedIcon, b.toggle ? 23 : 0);
        EXPECT_FALSE (b.button->isDisabled());
    }

    // Children in the order they are set up, all visible.
    const std::vector<juce::Component*> order { &content.launchpadTypeCombo, &content.rescaleCombo,
                                                &content.themeCombo, &content.latencyCheckbox,
                                                &content.relativePathsCheckbox, &content.autoConvertTempoCheckbox,
                                                &content.clearCacheBtn, &content.clearMediaDbBtn,
                                                &content.closeBtn, &content.saveBtn };
    // Checked before the loop, so an extra or missing child is reported as such and the positions
    // below exist.
    ASSERT_EQ (content.getNumChildComponents(), (int) order.size());

    for (size_t i = 0; i < order.size(); ++i)
    {
        EXPECT_EQ (content.getChildComponent ((int) i), order[i]) << i;
        EXPECT_TRUE (order[i]->isVisible()) << i;
    }
}

TEST (SettingsContentControls, LayOutInBothThemes)
{
    for (const auto* themeName : settingsContentTest::themeNames)
    {
        SCOPED_TRACE (themeName);
        // Comes before the content, so that the styles and the heights measured below belong to
        // the same theme.
        const testSupport::ScopedTheme theme (themeName);
        TsAudioProcessor processor;
        SettingsContent content (processor);
        // Setting the size triggers the layout that the table below checks.
        content.setSize (390, 250);

        // Heights depend on the theme and are read from it, while positions and widths are fixed
        // numbers in the table.
        const auto sh = juce::roundToInt (zet::Themes::getInstance().theme->getSelectStyle (0, 0).height);
        const auto ch = settingsContentTest::buttonHeight (9);
        const auto sq = settingsContentTest::buttonHeight (12);
        // Close and Save both take their top from this height, 250 - closeH - 5, so their upper
        // edges line up even if their heights differ. Their left edges are 390 - 185 = 205 and 390
        // - 95 = 295, which leaves 10 between two buttons 80 wide.
        const auto closeH = settingsContentTest::buttonHeight (0);
        const auto saveH = settingsContentTest::buttonHeight (1);
        // A style without a height would give 0 on both sides of the comparison and pass
        // unnoticed.
        ASSERT_GT (sh, 0);
        ASSERT_GT (ch, 0);

        const struct
        {
            const char* name;
            juce::Component* control;
            juce::Rectangle<int> bounds;
        } rows[] = {
            { "controller", &content.launchpadTypeCombo, { 80, 15, 180, sh } },
            { "zoom", &content.rescaleCombo, { 80, 45, 90, sh } },
            { "theme", &content.themeCombo, { 80, 75, 90, sh } },
            { "latency", &content.latencyCheckbox, { 15, 115, 160, ch } },
            { "auto-convert", &content.autoConvertTempoCheckbox, { 15, 145, 180, ch } },
            { "relative", &content.relativePathsCheckbox, { 200, 115, 180, ch } },
            { "clear cache", &content.clearCacheBtn, { 15, 180, 100, sq } },
            { "clear media db", &content.clearMediaDbBtn, { 200, 180, 110, sq } },
            { "close", &content.closeBtn, { 390 - 185, 250 - closeH - 5, 80, closeH } },
            { "save", &content.saveBtn, { 390 - 95, 250 - closeH - 5, 80, saveH } },
        };

        for (const auto& row : rows)
            EXPECT_EQ (row.control->getBounds(), row.bounds) << row.name;
    }
}

//==============================================================================
TEST (SettingsContentPaint, BackgroundAndLabelsInBothThemes)
{
    const struct
    {
        const char* theme;
        juce::uint32 background;
    } rows[] = { { "Light", 0xffececec }, { "Dark", 0xff404144 } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.theme);
        const testSupport::ScopedTheme theme (row.theme);
        settingsContentTest::Rig rig;
        // The theme goes into the settings as well as into the active theme, so that opening the
        // dialog finds the two in agreement.
        rig.settings().setProperty (projectIdentifiers::theme, row.theme, nullptr);
        rig.open();
        // The sample points and label areas below are laid out for this width.
        ASSERT_EQ (rig.content->getWidth(), 390);

        const auto image = testSupport::renderComponent (*rig.content);
        const auto text = zet::Themes::getInstance().theme->textColor;

        // These points lie clear of the controls: right of the combos, above the clear buttons at
        // y 180, and inside the left margin of 15.
        for (const auto point : { juce::Point<int> (350, 60), juce::Point<int> (300, 160), juce::Point<int> (5, 245) })
            EXPECT_EQ (image.getPixelAt (point.x, point.y).getARGB(), row.background) << point.toString();

        // Each label area left of the controls holds text pixels.
        const struct
        {
            const char* name;
            juce::Rectangle<int> area;
        } labels[] = {
            { "Controller", { 15, 15, 65, 25 } },
            { "Zoom", { 15, 45, 65, 25 } },
            { "Theme", { 15, 75, 65, 25 } },
            { "cache size", { 125, 180, 70, 25 } },
            { "media db size", { 320, 180, 70, 25 } },
        };

        // Text edges blend into the background, so near matches count, and more than 8 of them are
        // required.
        for (const auto& label : labels)
            EXPECT_GT (settingsContentTest::pixelsNear (image, label.area, text, 40), 8) << label.name;

        // The dialog as the host shows it, for the reviewer.
        const auto frame = rig.overlay.getFrame().getBounds().expanded (12);
        // The frame was widened by 12 on each side and may reach past the editor, so it is cut
        // back to the area the snapshot covers.
        const auto shot = rig.window.snapshot (zet::Themes::getInstance().theme->windowBackgroundColor)
                              .getClippedImage (frame.getIntersection (rig.window.editor().getLocalBounds()));
        EXPECT_TRUE (testSupport::writeScreenshot (shot, juce::String ("SettingsContent-ProjectSettings-") + row.theme + ".png"));
    }
}
