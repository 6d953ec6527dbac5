/*
 * Checks how the settings dialog moves values between the settings tree, its fields and its
 * controls. Each test prepares the tree, opens the content through a Rig, works it with clicks and
 * then compares the tree, the recorded events and the ini file. The tree must be ready before
 * open(), because that is when loadSettings() reads it. Picks and clicks change only the content's
 * fields; Save carries them to the tree, and Close leaves the tree as it was.
 */
#include "SettingsContentRig.h"

//==============================================================================
TEST (SettingsContentLoad, ReadsEverySettingIntoFieldsAndControls)
{
    namespace ids = projectIdentifiers;
    // One load case: the raw values put into the tree, then the field and control state they must
    // give. The inputs are juce::var, so a row can hold a number, a text or nothing for the same
    // key.
    struct Row
    {
        const char* name;
        juce::var launchpadType, windowScale, theme, latencyCom, relativePaths, autoConvertTempo;
        int expectedType, expectedScale;
        const char* expectedTheme;
        int expectedThemeId;
        bool expectedLatency, expectedRelative, expectedAutoConvert;
        const char* typeText;
        const char* scaleText;
    };

    // A void var; the loop below takes it as an order to remove the key.
    const juce::var missing;
    const std::vector<Row> rows {
        { "set", 3, 15000, "Dark", false, true, false, 3, 15000, "Dark", 2, false, true, false, "Launchpad X/Pro/MK3", "150%" },
        { "other set", 1, 7500, "Light", true, false, true, 1, 7500, "Light", 1, true, false, true, "No controller", "75%" },
        { "as text", "3", "50000", "Dark", "0", "1", "0", 3, 50000, "Dark", 2, false, true, false, "Launchpad X/Pro/MK3", "500%" },
        // A zoom no item offers (config.ini allows any value from 7500 to
        // 50000) shows no item; another theme name reads as Dark in the select.
        { "outside the items", 3, 11000, "Solar", true, true, true, 3, 11000, "Solar", 2, true, true, true, "Launchpad X/Pro/MK3", "" },
        { "missing", missing, missing, missing, missing, missing, missing, 1, 10000, "Light", 1, true, true, true, "No controller", "100%" },
    };

    // One content serves all rows, so the last row also proves real fallbacks: type, zoom and
    // theme must become 1, 10000 and "Light" instead of keeping the 3, 11000 and "Solar" the row
    // before left in the fields.
    settingsContentTest::Rig rig;
    auto& s = rig.settings();

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const std::pair<juce::Identifier, juce::var> keys[] = {
            { ids::launchpadType, row.launchpadType },
            { ids::windowScale, row.windowScale },
            { ids::theme, row.theme },
            { ids::latencyCom, row.latencyCom },
            { ids::relativePaths, row.relativePaths },
            { ids::autoConvertTempo, row.autoConvertTempo },
        };

        for (const auto& [key, value] : keys)
        {
            // Setting a void value would still leave the property in the tree, so an absent
            // setting can only be tested by removing it.
            if (value.isVoid())
                s.removeProperty (key, nullptr);
            else
                s.setProperty (key, value, nullptr);
        }

        // Values the load must replace. Without these marks, a load that skipped strictMode or the
        // size texts could pass on what the fields already held.
        rig.content->strictMode = true;
        rig.content->cacheSizeText = "stale";
        rig.content->mediaDbSizeText = "stale";
        rig.open();
        auto& c = *rig.content;

        EXPECT_EQ (c.launchpadType, row.expectedType);
        EXPECT_EQ (c.launchpadTypeCombo.selectedId, row.expectedType);
        EXPECT_EQ (c.launchpadTypeCombo.text, row.typeText);
        EXPECT_EQ (c.windowScale, row.expectedScale);
        // For 11000 the select keeps the id although no item has it; only its text stays empty.
        EXPECT_EQ (c.rescaleCombo.selectedId, row.expectedScale);
        EXPECT_EQ (c.rescaleCombo.text, row.scaleText);
        EXPECT_EQ (c.theme, row.expectedTheme);
        // "Solar" stays in the theme field as read, while the select falls to id 2.
        EXPECT_EQ (c.themeCombo.selectedId, row.expectedThemeId);
        EXPECT_EQ (c.themeCombo.text, row.expectedThemeId == 1 ? "Light" : "Dark");
        EXPECT_EQ (c.latencyCom, row.expectedLatency);
        EXPECT_EQ (c.latencyCheckbox.isSelected(), row.expectedLatency);
        EXPECT_EQ (c.relativePaths, row.expectedRelative);
        EXPECT_EQ (c.relativePathsCheckbox.isSelected(), row.expectedRelative);
        EXPECT_EQ (c.autoConvertTempo, row.expectedAutoConvert);
        EXPECT_EQ (c.autoConvertTempoCheckbox.isSelected(), row.expectedAutoConvert);
        EXPECT_FALSE (c.strictMode);
        EXPECT_NE (c.cacheSizeText, "stale");
        EXPECT_NE (c.mediaDbSizeText, "stale");

        // Loading notifies nobody and writes nothing.
        EXPECT_TRUE (rig.launchpadTypes.empty());
        // The counters are not reset between rows, so an event from any earlier load or Close
        // would fail here too.
        EXPECT_EQ (rig.themeChanges, 0);
        EXPECT_TRUE (rig.modals.empty());
        // Takes the content off the overlay, so the next row opens from a closed dialog.
        rig.click (c.closeBtn);
    }
}

//==============================================================================
TEST (SettingsContentSave, UntouchedSaveOnlyClearsStrictMode)
{
    namespace ids = projectIdentifiers;
    settingsContentTest::Rig rig;
    auto& s = rig.settings();
    s.setProperty (ids::theme, "Light", nullptr);
    s.setProperty (ids::launchpadType, 3, nullptr);
    s.setProperty (ids::strictMode, true, nullptr);
    // A ValueTree variable is only a handle to shared data; a plain assignment would follow the
    // save, so a deep copy is needed.
    const auto before = s.createCopy();

    rig.open();
    ASSERT_TRUE (rig.isOpen());
    juce::StringArray changes;
    // Attached after open() to catch what Save alone does. A ValueTree reports a property only if
    // its value changes, so rewriting an equal value leaves no entry.
    const settingsContentTest::SettingsRecorder recorder (s, changes);
    rig.click (rig.content->saveBtn);

    EXPECT_TRUE (rig.launchpadTypes.empty()) << "no LaunchpadEvent";
    EXPECT_EQ (rig.themeChanges, 0);
    EXPECT_EQ (s[ids::theme].toString(), "Light");
    // A false var turns into the text "0", hence "strictMode=0".
    EXPECT_EQ (changes, juce::StringArray ("strictMode=0"));
    EXPECT_FALSE ((bool) s[ids::strictMode]);
    ASSERT_EQ (rig.modals.size(), 1u);
    EXPECT_EQ (rig.modals[0].first, ModalTypes::SettingsSaved);
    EXPECT_TRUE (rig.modals[0].second.isVoid());
    EXPECT_EQ (rig.closes, 1);
    EXPECT_FALSE (rig.isOpen());

    // Comparing whole trees also covers the properties this test doesn't name.
    auto expected = before.createCopy();
    expected.setProperty (ids::strictMode, false, nullptr);
    EXPECT_TRUE (s.isEquivalentTo (expected));
}

TEST (SettingsContentSave, DarkThenCloseLeavesLight)
{
    namespace ids = projectIdentifiers;
    // The active theme lives in the shared zet::Themes instance, not in the Rig, and the check
    // after Close relies on it being "Light" at the start.
    const testSupport::ScopedTheme light ("Light");
    settingsContentTest::Rig rig;
    auto& s = rig.settings();
    s.setProperty (ids::theme, "Light", nullptr);

    rig.open();
    rig.pick (rig.content->themeCombo, 2);
    EXPECT_EQ (rig.content->theme, "Dark");
    EXPECT_EQ (rig.content->themeCombo.text, "Dark");

    rig.click (rig.content->closeBtn);
    EXPECT_EQ (rig.closes, 1);
    EXPECT_FALSE (rig.isOpen());
    EXPECT_EQ (s[ids::theme].toString(), "Light");
    EXPECT_EQ (rig.themeChanges, 0);
    EXPECT_TRUE (rig.modals.empty()) << "Close saves nothing";
    EXPECT_EQ (zet::Themes::getInstance().theme->name, "Light");

    // The content object survived Close with "Dark" in its field; the second load must bring field
    // and select back to what the tree holds.
    rig.open();
    EXPECT_EQ (rig.content->theme, "Light");
    EXPECT_EQ (rig.content->themeCombo.selectedId, 1);
    EXPECT_EQ (rig.content->themeCombo.text, "Light");
}

TEST (SettingsContentSave, WritesEachSettingInItsOrder)
{
    namespace ids = projectIdentifiers;
    const testSupport::ScopedTheme light ("Light");
    // relativePaths is written only when there is a document folder, so this test needs a real one
    // to see "relativePaths=1" in the log.
    const testSupport::ScopedTempFolder docFolder ("doc");
    settingsContentTest::Rig rig;
    auto& s = rig.settings();
    // Each start value differs from the one saved later. An equal value would raise no change and
    // its entry would be absent from the expected log.
    s.setProperty (ids::launchpadType, 1, nullptr);
    s.setProperty (ids::windowScale, 10000, nullptr);
    s.setProperty (ids::theme, "Light", nullptr);
    s.setProperty (ids::latencyCom, true, nullptr);
    s.setProperty (ids::strictMode, true, nullptr);
    s.setProperty (ids::relativePaths, false, nullptr);
    s.setProperty (ids::autoConvertTempo, true, nullptr);
    s.setProperty (ids::docFolder, docFolder.folder.getFullPathName(), nullptr);

    rig.open();
    auto& c = *rig.content;
    rig.pick (c.launchpadTypeCombo, 3);
    rig.pick (c.rescaleCombo, 15000);
    rig.pick (c.themeCombo, 2);
    rig.click (c.latencyCheckbox);
    rig.click (c.relativePathsCheckbox);
    rig.click (c.autoConvertTempoCheckbox);

    EXPECT_EQ (c.launchpadType, 3);
    EXPECT_EQ (c.windowScale, 15000);
    EXPECT_EQ (c.theme, "Dark");
    EXPECT_FALSE (c.latencyCom);
    EXPECT_TRUE (c.relativePaths);
    EXPECT_FALSE (c.autoConvertTempo);
    EXPECT_TRUE (rig.log.isEmpty()) << "the controls write nothing";

    // Settings changes now go to the same log as Launchpad events, theme changes and closing, so
    // one comparison checks the order across all of them.
    const settingsContentTest::SettingsRecorder recorder (s, rig.log);
    rig.onModal = [&rig] (ModalTypes type) { rig.log.add ("modal " + juce::String ((int) type)); };
    rig.click (c.saveBtn);

    // The Launchpad event follows its own setting before the zoom is written, the theme callback
    // directly follows the theme, and the modal event waits until all settings are stored. The
    // numbers 16 and 6 are raw event values, so renumbering those types changes this list.
    const juce::StringArray expected { "launchpadType=3", "launchpad 16", "windowScale=15000", "theme=Dark",
                                       "theme changed", "latencyCom=0", "strictMode=0", "relativePaths=1",
                                       "autoConvertTempo=0", "modal 6", "closed" };
    EXPECT_EQ (rig.log, expected) << rig.log.joinIntoString (", ");
    EXPECT_EQ (rig.launchpadTypes, std::vector<int> { LaunchpadEvent::refreshAfterHistory });

    // The machine-wide three reach "config.ini".
    const auto ini = rig.app().iniFile.loadFileAsString();
    EXPECT_TRUE (ini.contains ("theme=Dark")) << ini;
    EXPECT_TRUE (ini.contains ("windowScale=15000")) << ini;
    EXPECT_TRUE (ini.contains ("autoConvertTempo=0")) << ini;
}

TEST (SettingsContentSave, AutoConvertTempoRewritesConfigIni)
{
    namespace ids = projectIdentifiers;
    // line is what Save must leave in the ini file, otherLine what stood there before: starting
    // from true, "autoConvertTempo=1" must become "autoConvertTempo=0".
    const struct
    {
        bool before;
        const char* line;
        const char* otherLine;
    } rows[] = { { true, "autoConvertTempo=0", "autoConvertTempo=1" }, { false, "autoConvertTempo=1", "autoConvertTempo=0" } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.line);
        settingsContentTest::Rig rig;
        rig.settings().setProperty (ids::autoConvertTempo, row.before, nullptr);
        // The flag exists in the tree and in AppSettings. Both start equal and are saved once, so
        // the file is known to hold the old line.
        rig.app().autoConvertTempo = row.before;
        ASSERT_TRUE (rig.app().save());
        ASSERT_TRUE (rig.app().iniFile.loadFileAsString().contains (row.otherLine));

        rig.open();
        rig.click (rig.content->autoConvertTempoCheckbox);
        rig.click (rig.content->saveBtn);

        EXPECT_EQ (rig.app().autoConvertTempo, ! row.before);
        EXPECT_EQ ((bool) rig.settings()[ids::autoConvertTempo], ! row.before);
        // Whole lines are compared, and the old one must be gone: the entry is replaced, not added
        // a second time.
        const auto lines = juce::StringArray::fromLines (rig.app().iniFile.loadFileAsString());
        EXPECT_TRUE (lines.contains (row.line)) << lines.joinIntoString ("|");
        EXPECT_FALSE (lines.contains (row.otherLine));
    }
}

TEST (SettingsContentSave, RelativePathsWithoutDocFolderStay)
{
    namespace ids = projectIdentifiers;
    // Both start states are needed; with one alone, a Save that forced a fixed value could pass.
    for (const bool before : { false, true })
    {
        SCOPED_TRACE (before ? "on" : "off");
        settingsContentTest::Rig rig;
        auto& s = rig.settings();
        s.setProperty (ids::docFolder, "", nullptr);
        s.setProperty (ids::relativePaths, before, nullptr);
        s.setProperty (ids::latencyCom, true, nullptr);
        s.setProperty (ids::strictMode, true, nullptr);

        rig.open();
        rig.click (rig.content->relativePathsCheckbox);
        rig.click (rig.content->latencyCheckbox);
        // The checkbox does flip the field; it is Save that leaves the stored value alone.
        EXPECT_EQ (rig.content->relativePaths, ! before);
        rig.click (rig.content->saveBtn);

        EXPECT_EQ ((bool) s[ids::relativePaths], before) << "nothing to be relative to";
        // Everything else is saved and the dialog closes.
        EXPECT_FALSE ((bool) s[ids::latencyCom]);
        EXPECT_FALSE ((bool) s[ids::strictMode]);
        EXPECT_EQ (rig.count (ModalTypes::SettingsSaved), 1);
        EXPECT_EQ (rig.closes, 1);
    }
}

TEST (SettingsContentSave, MissingWindowScaleGetsTheZoomShown)
{
    namespace ids = projectIdentifiers;
    settingsContentTest::Rig rig;
    rig.settings().removeProperty (ids::windowScale, nullptr);
    rig.open();
    EXPECT_EQ (rig.content->rescaleCombo.text, "100%");
    rig.click (rig.content->saveBtn);
    // A missing property would read as 0 here, so 10000 shows that Save stored the fallback
    // although no zoom was picked.
    EXPECT_EQ ((int) rig.settings()[ids::windowScale], 10000);
}

TEST (SettingsContentSave, SaveWithoutOnCloseDoesNothing)
{
    namespace ids = projectIdentifiers;
    settingsContentTest::Rig rig;
    auto& s = rig.settings();
    s.setProperty (ids::latencyCom, true, nullptr);
    s.setProperty (ids::strictMode, true, nullptr);
    rig.open();
    // Must come after open(), which installs the callback.
    rig.content->onClose = nullptr;
    rig.click (rig.content->latencyCheckbox);
    // strictMode is still true in this copy, so even the clearing that an untouched Save performs
    // would show up as a difference.
    const auto before = s.createCopy();

    rig.click (rig.content->saveBtn);
    rig.click (rig.content->closeBtn);

    EXPECT_TRUE (s.isEquivalentTo (before));
    EXPECT_TRUE (rig.modals.empty());
}
