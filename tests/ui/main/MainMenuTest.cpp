// The main menu's bar and its menus as built: names, rows, enabled and ticked
// states following the settings, the background, and screenshots of the bar
// written beside the test executable as main-menu-light.png and
// main-menu-dark.png.

#include "MainMenuRig.h"

#include "support/ComponentDriver.h"
#include "zetgui/themes/ZETLookAndFeel.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace mainMenuTest
{
namespace
{
using mainMenuRig::item;
using mainMenuRig::Row;
using mainMenuRig::separator;
namespace ids = projectIdentifiers;

using Rows = std::vector<Row>;

// Each name serves twice in the screenshots test: it selects the theme and, lower-cased, ends the
// file name, so "Dark" is written to main-menu-dark.png.
const char* const themeNames[] = { "Light", "Dark" };

/** The controller panel's menu bar: 603 wide, 17 high. */
constexpr int barWidth = 603;
constexpr int barHeight = 17;

// The File menu's expected rows, kept in one place because they must be the same stand-alone, in
// the plug-in and when the menu is asked for under another name. Rows are compared as a vector, so
// their order and the separators count.
Rows fileRows()
{
    return { item ("New Project"), item ("Reload Project"), item ("Open Project"), item ("Save"), item ("Save As"),
             separator(), item ("Render Audio"), item ("Export Project"), separator(), item ("Exit") };
}

} // namespace
} // namespace mainMenuTest

//==============================================================================
TEST (MainMenu, BarNamesFollowTheDeveloperFlag)
{
    struct Case
    {
        bool flag;
        juce::StringArray names;
        int developerItems; ///< rows of menu 4
    };

    for (const auto& c : { Case { false, { "File", "Edit", "View", "Help" }, 0 },
                           Case { true, { "File", "Edit", "View", "Help", "Developer" }, 12 } })
    {
        SCOPED_TRACE (c.flag ? "with the flag" : "without the flag");
        mainMenuRig::Rig rig (c.flag);
        EXPECT_EQ (rig.menu.showDeveloperMenu, c.flag);
        EXPECT_EQ (rig.menu.getMenuBarNames(), c.names);
        EXPECT_EQ (rig.menu.menuBar.getModel(), &rig.menu);
        // The count includes separators: the 12 developer rows are 10 items and 2 separators.
        // Without the flag, index 4 is treated like an index that has no menu and gives 0 rows.
        EXPECT_EQ ((int) mainMenuRig::rowsOf (rig.build (4)).size(), c.developerItems);

        // Other indices give empty menus, whatever the name says.
        for (const auto index : { -1, 5, 99 })
            EXPECT_TRUE (rig.menu.getMenuForIndex (index, "File").getNumItems() == 0) << index;

        // The name is not read: index 0 is the File menu under any name.
        EXPECT_EQ (mainMenuRig::rowsOf (rig.menu.getMenuForIndex (0, "Help")), mainMenuTest::fileRows());
    }

    // Without the argument the menu follows the build setting.
    TsAudioProcessor processor;
    // The rig passes the flag explicitly in every case, so the default argument can only be
    // reached by building a menu directly on a processor.
    MainMenu menu (processor);
    EXPECT_EQ (menu.showDeveloperMenu, MainMenu::developerMenuBuildSetting());
    EXPECT_EQ (menu.getMenuBarNames().size(), MainMenu::developerMenuBuildSetting() ? 5 : 4);
}

// Each case gets a fresh rig, applies its settings over the rig's starting values (Light, scale
// 10000, panel type 1), builds one menu and compares every row's text, enabled state and tick.
TEST (MainMenu, MenusListTheirRowsForTheSettings)
{
    using mainMenuRig::item;
    using mainMenuRig::separator;
    using mainMenuTest::Rows;

    struct Case
    {
        const char* name;
        int index;
        // Applied on top of the rig's starting values. A void value, written {}, means that the
        // property is removed, not that it is set to something empty.
        std::vector<std::pair<juce::Identifier, juce::var>> settings;
        bool standalone;
        bool gridTestRunning;
        Rows rows;
    };

    const Rows developerRows { item ("Start Grid Test"), item ("Developer Tools"), item ("Show Example Dialog"),
                               separator(), item ("Debug Sample Processor"), item ("Debug Undo"),
                               item ("Debug Sample Load"), item ("Debug BPM / Settings"), separator(),
                               item ("Debug Buffers"), item ("Show Log"), item ("Clear Log") };

    const Rows helpRows { item ("Project Notes"), separator(), item ("Online Help"), item ("User Panel"),
                          item ("Check for Updates"), item ("About") };

    // The first four arguments and the last two are ticks, while zoomIn and zoomOut are enabled
    // states. So (false, false, false, false, true, false, true, false) reads: nothing open, Zoom
    // In available, Zoom Out disabled, Light Theme ticked.
    const auto viewRows = [] (bool media, bool box, bool page, bool arranger, bool zoomIn, bool zoomOut, bool light,
                              bool dark) {
        return Rows { item ("Media Explorer", true, media), separator(), item ("Box Editor", true, box),
                      item ("Page Editor", true, page), item ("Arranger", true, arranger), separator(),
                      item ("Zoom In", zoomIn), item ("Zoom Out", zoomOut), separator(),
                      item ("Light Theme", true, light), item ("Dark Theme", true, dark) };
    };

    // Only row 1 depends on the panel type. Type 1 or no type offers "Developer Tools"; types 2
    // and 4 both offer "Controller Panel" instead.
    auto developerOtherPanel = developerRows;
    developerOtherPanel[1] = item ("Controller Panel");
    // Row 0 changes its text while the grid test runs; the other rows stay as they are.
    auto developerRunning = developerRows;
    developerRunning[0] = item ("Stop Grid Test");

    // The less obvious expectations: an absent theme ticks Light, but "dark" ticks neither item
    // because names match by case. Scales 7500 and 50000 are the ends of the zoom list and disable
    // Zoom Out and Zoom In. A scale that is not in the list, such as 9000, disables Zoom Out
    // alone, while an absent scale leaves both enabled. The plug-in's Edit menu lacks Audio
    // Settings.
    const std::vector<Case> cases {
        { "File", 0, {}, true, false, mainMenuTest::fileRows() },
        { "File in the plug-in", 0, {}, false, false, mainMenuTest::fileRows() },
        { "Edit stand-alone", 1, {}, true, false, { item ("Audio Settings"), item ("Project Settings"), separator(), item ("Turn off All Sounds"), item ("Refresh MIDI Grid Device") } },
        { "Edit in the plug-in", 1, {}, false, false, { item ("Project Settings"), separator(), item ("Turn off All Sounds"), item ("Refresh MIDI Grid Device") } },
        { "View, nothing open", 2, {}, true, false, viewRows (false, false, false, false, true, true, true, false) },
        { "View, media explorer and arranger open", 2, { { projectIdentifiers::mediaExplorerActive, true }, { projectIdentifiers::timelineActive, true } }, true, false, viewRows (true, false, false, true, true, true, true, false) },
        { "View, box editor open", 2, { { projectIdentifiers::boxEdited, true } }, true, false, viewRows (false, true, false, false, true, true, true, false) },
        { "View, page editor open, dark", 2, { { projectIdentifiers::pageEdited, true }, { projectIdentifiers::theme, "Dark" } }, true, false, viewRows (false, false, true, false, true, true, false, true) },
        { "View, theme absent", 2, { { projectIdentifiers::theme, {} } }, true, false, viewRows (false, false, false, false, true, true, true, false) },
        { "View, theme of another name", 2, { { projectIdentifiers::theme, "dark" } }, true, false, viewRows (false, false, false, false, true, true, false, false) },
        { "View, smallest zoom", 2, { { projectIdentifiers::windowScale, 7500 } }, true, false, viewRows (false, false, false, false, true, false, true, false) },
        { "View, largest zoom", 2, { { projectIdentifiers::windowScale, 50000 } }, true, false, viewRows (false, false, false, false, false, true, true, false) },
        { "View, zoom outside the list", 2, { { projectIdentifiers::windowScale, 9000 } }, true, false, viewRows (false, false, false, false, true, false, true, false) },
        { "View, zoom absent", 2, { { projectIdentifiers::windowScale, {} } }, true, false, viewRows (false, false, false, false, true, true, true, false) },
        { "Help", 3, {}, true, false, helpRows },
        { "Developer", 4, {}, true, false, developerRows },
        { "Developer, panel type absent", 4, { { projectIdentifiers::panelType, {} } }, true, false, developerRows },
        { "Developer, instrument panel", 4, { { projectIdentifiers::panelType, 2 } }, true, false, developerOtherPanel },
        { "Developer, developer panel", 4, { { projectIdentifiers::panelType, 4 } }, true, false, developerOtherPanel },
        { "Developer, grid test running", 4, {}, true, true, developerRunning },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        mainMenuRig::Rig rig;
        // Set after the rig has constructed its menu, so the rows come out right only if the menu
        // reads this flag when it is built.
        rig.processor.isStandalone = c.standalone;

        for (const auto& [key, value] : c.settings)
        {
            // Writing a void value would leave the property in the tree, so the absent cases have
            // to remove the one the rig has set.
            if (value.isVoid())
                rig.settings().removeProperty (key, nullptr);
            else
                rig.set (key, value);
        }

        if (c.gridTestRunning)
            rig.menu.gridTesting.start();

        // The rig has recorded the settings changed just above. They must be cleared here, or the
        // checks that building writes nothing would see them.
        rig.forget();

        EXPECT_EQ (mainMenuRig::rowsOf (rig.build (c.index)), c.rows);
        // Stopped before the recorders are read, so in the running case the checks below cover the
        // stop as well as the build.
        rig.menu.gridTesting.stop();

        // Building a menu sends and writes nothing.
        EXPECT_TRUE (rig.modal.empty());
        EXPECT_TRUE (rig.pads.empty());
        EXPECT_TRUE (rig.writes.isEmpty());
    }
}

// One menu component is built three times per key: before the setting is on, while it is on and
// after it is off again. A menu kept from an earlier opening, or a tick that never clears, would
// fail.
TEST (MainMenu, EveryOpeningTakesTheSettingsAsTheyAreThen)
{
    struct Case
    {
        juce::Identifier key;
        const char* item;
    };

    for (const auto& c : { Case { projectIdentifiers::mediaExplorerActive, "Media Explorer" }, Case { projectIdentifiers::boxEdited, "Box Editor" },
                           Case { projectIdentifiers::pageEdited, "Page Editor" }, Case { projectIdentifiers::timelineActive, "Arranger" } })
    {
        SCOPED_TRACE (c.item);
        mainMenuRig::Rig rig;
        // Builds the View menu anew on each call, which is what makes the three checks
        // independent. A missing row is reported by findItem as a failure, so it can't pass for an
        // unticked one.
        const auto ticked = [&rig, &c] { return mainMenuRig::findItem (rig.build (2), c.item).isTicked; };

        EXPECT_FALSE (ticked());
        rig.set (c.key, true);
        EXPECT_TRUE (ticked());
        rig.set (c.key, false);
        EXPECT_FALSE (ticked());
    }

    // The snapshot is taken for every index, before the menu is chosen.
    for (const auto index : { 0, 1, 3, 4, 7 })
    {
        SCOPED_TRACE (index);
        mainMenuRig::Rig rig;
        // Two of the four states are switched on and two left off, so the members checked below
        // must follow their own keys and not merely all change together.
        rig.set (projectIdentifiers::boxEdited, true);
        rig.set (projectIdentifiers::timelineActive, true);
        // The returned menu is of no interest; the call is made for the members it refreshes.
        // Index 7 has no menu at all and must refresh them just the same.
        rig.menu.getMenuForIndex (index, {});
        EXPECT_TRUE (rig.menu.boxEdited);
        EXPECT_TRUE (rig.menu.timelineActive);
        EXPECT_FALSE (rig.menu.pageEdited);
        EXPECT_FALSE (rig.menu.mediaExplorerActive);
    }
}

TEST (MainMenu, IsOpaqueAndShowsTheBarOverItsWholeArea)
{
    mainMenuRig::Rig rig;
    auto& menu = rig.menu;
    // The offset of 5, 5 shows that the bar is placed in the menu's own coordinates: its bounds
    // must still start at 0, 0.
    menu.setBounds (5, 5, mainMenuTest::barWidth, mainMenuTest::barHeight);

    EXPECT_TRUE (menu.isOpaque());
    ASSERT_EQ (menu.getNumChildComponents(), 1);
    EXPECT_EQ (menu.getChildComponent (0), &menu.menuBar);
    EXPECT_TRUE (menu.menuBar.isVisible());
    EXPECT_FALSE (menu.menuBar.isAccessible());
    EXPECT_EQ (menu.menuBar.getBounds(), juce::Rectangle<int> (0, 0, mainMenuTest::barWidth, mainMenuTest::barHeight));

    // A second size checks that the bar is laid out again on every resize, not just the first
    // time.
    menu.setSize (300, 20);
    EXPECT_EQ (menu.menuBar.getBounds(), juce::Rectangle<int> (0, 0, 300, 20));
    // The first and last levels are the scales at which the View cases above expect Zoom Out and
    // Zoom In to be disabled.
    EXPECT_EQ (menu.zoomLevels.size(), 13u);
    EXPECT_EQ (menu.zoomLevels.front(), 7500);
    EXPECT_EQ (menu.zoomLevels.back(), 50000);
}

TEST (MainMenu, FillsItsBackgroundFromTheCurrentTheme)
{
    struct Case
    {
        const char* theme;
        juce::uint32 background;
    };

    // Declared before the rig so that it is destroyed after it, since the rig's menu refers to it.
    zet::ZETLookAndFeel lookAndFeel;
    mainMenuRig::Rig rig;
    auto& menu = rig.menu;
    menu.setLookAndFeel (&lookAndFeel);
    menu.setSize (mainMenuTest::barWidth, mainMenuTest::barHeight);
    // Nothing has been painted yet, so no theme is held. The menu picks it up in the course of
    // rendering, as the checks after each render show.
    EXPECT_EQ (menu.cachedThemeId, 0);
    EXPECT_EQ (menu.theme, nullptr);

    // Light comes round a second time to show that the cached theme is replaced on every change,
    // including a change back to one used before.
    for (const auto& c : { Case { "Light", 0xffd9d9da }, Case { "Dark", 0xff404144 }, Case { "Light", 0xffd9d9da } })
    {
        SCOPED_TRACE (c.theme);
        testSupport::ScopedTheme theme (c.theme);
        // Has to follow the theme switch and precede the rendering, so that the names are drawn in
        // the colours of the theme under test.
        lookAndFeel.applyThemeColours();
        // Red is neither of the expected backgrounds, so a pixel that the menu left unpainted
        // could not pass for its fill.
        const auto image = testSupport::renderComponent (menu, juce::Colours::red);
        const auto* current = zet::Themes::getInstance().theme;
        EXPECT_EQ (menu.cachedThemeId, current->id);
        EXPECT_EQ (menu.theme, current);

        // Right of the names and below them, the fill alone shows.
        const std::pair<int, int> fillOnly[] = { { 0, 0 }, { mainMenuTest::barWidth - 1, 0 }, { 500, 8 }, { mainMenuTest::barWidth - 1, mainMenuTest::barHeight - 1 } };

        for (const auto& [x, y] : fillOnly)
            EXPECT_EQ (image.getPixelAt (x, y).getARGB(), c.background) << x << ", " << y;

        // The names are drawn over it, left of that.
        bool drawn = false;

        // Both loops stop at the first pixel that differs from the fill. One is enough to show
        // that something was drawn.
        for (int x = 0; x < 200 && ! drawn; ++x)
            for (int y = 0; y < mainMenuTest::barHeight && ! drawn; ++y)
                drawn = image.getPixelAt (x, y).getARGB() != c.background;

        EXPECT_TRUE (drawn);
    }

    menu.setLookAndFeel (nullptr);
}

// Popup menus hold their actions by themselves and can be run after the component that built them
// is gone. Every action of the five menus is run in that state, and none may reach a recorder or
// the log.
TEST (MainMenu, AnItemOfAMenuThatOutlivedTheComponentDoesNothing)
{
    mainMenuRig::Rig rig;
    // A second menu on the rig's processor, because the rig's own can't be destroyed early. The
    // recorders on the processor still catch whatever its items would do.
    auto menu = std::make_unique<MainMenu> (rig.processor, true);
    // The browser opener belongs to the menu, not to the processor, so the rig's recorder has to
    // be connected again for this one.
    menu->openBrowser = [&rig] (const juce::URL& url) {
        rig.pages.add (url.toString (true));
        return true;
    };

    std::vector<juce::PopupMenu> built;

    for (int index = 0; index < 5; ++index)
        built.push_back (menu->getMenuForIndex (index, {}));

    // Must come after all menus are built and before the first action is run; otherwise the
    // actions would find a living component.
    menu.reset();
    rig.processor.isStandalone = true;
    // Gives the log something to lose: a Clear Log action that still worked would remove this
    // line.
    rig.processor.getContext().textLog.add ("kept");

    for (const auto& popup : built)
    {
        juce::PopupMenu::MenuItemIterator it (popup);

        // Separators carry no action, and calling an empty std::function would throw.
        while (it.next())
            if (it.getItem().action != nullptr)
                it.getItem().action();
    }

    EXPECT_TRUE (rig.modal.empty());
    EXPECT_TRUE (rig.pads.empty());
    EXPECT_TRUE (rig.dialogs.isEmpty());
    EXPECT_TRUE (rig.pages.isEmpty());
    // The rig starts listening after writing its own starting values, so this recorder is empty
    // from the outset without a call to forget.
    EXPECT_TRUE (rig.writes.isEmpty());
    EXPECT_EQ (rig.processor.getContext().textLog, juce::StringArray ("kept"));
}

TEST (MainMenu, Screenshots)
{
    for (const auto* themeName : mainMenuTest::themeNames)
    {
        SCOPED_TRACE (themeName);
        testSupport::ScopedTheme theme (themeName);
        // As the window installs it: plain fonts, the bar's included, are Roboto.
        zet::ZETLookAndFeel lookAndFeel;
        // Stays the default for the rest of this pass and is taken back at its end, before the
        // object goes out of scope.
        lookAndFeel.installAsDefault();
        mainMenuRig::Rig rig;
        rig.menu.setLookAndFeel (&lookAndFeel);
        rig.menu.setSize (mainMenuTest::barWidth, mainMenuTest::barHeight);

        const auto image = testSupport::renderEnlarged (rig.menu, 3);
        // Asserted, so a picture that could not be written ends the test instead of passing
        // unnoticed.
        ASSERT_TRUE (testSupport::writeScreenshot (image, "main-menu-" + juce::String (themeName).toLowerCase() + ".png"));

        // The bar shows five names with the developer menu and four without:
        // the fifth name leaves pixels the four-name bar does not have.
        mainMenuRig::Rig withoutDeveloper (false);
        withoutDeveloper.menu.setLookAndFeel (&lookAndFeel);
        withoutDeveloper.menu.setSize (mainMenuTest::barWidth, mainMenuTest::barHeight);
        // Theme, size and look and feel are equal for both bars, so the developer flag is the one
        // difference that can show in the images.
        EXPECT_FALSE (testSupport::sameImage (testSupport::renderComponent (rig.menu),
                                              testSupport::renderComponent (withoutDeveloper.menu)));

        // Both menus let go of the look and feel while it still exists, and only then does it stop
        // being the default.
        withoutDeveloper.menu.setLookAndFeel (nullptr);
        rig.menu.setLookAndFeel (nullptr);
        lookAndFeel.removeAsDefault();
    }
}
