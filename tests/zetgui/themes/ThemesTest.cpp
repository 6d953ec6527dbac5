/*
 * Checks the theme registry: its state at first use, selection by index and by name, the built-in
 * records, and how a component follows a switch. The registry is one object shared by the whole
 * process, so the fixture notes the current theme pointer before each test and puts it back
 * afterwards. What holds at first use cannot be seen once another test has touched the registry,
 * so those checks run in a death-test child process and report through its exit code.
 */
#include "zetgui/themes/Themes.h"

#include "support/TestEnvironment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <thread>

namespace themesTest
{
namespace
{
/** Ends a death-test child with a code, leaving no temporary home behind. */
[[noreturn]] void exitWith (int code)
{
    // std::_Exit runs no static destructors and no atexit handlers, so the temporary home has to
    // be given up by this call before it.
    testEnvironment::leaveTemporaryHome();
    std::_Exit (code);
}

/** Restores the registry's current theme after each test. */
class ThemesRegistry : public ::testing::Test
{
protected:
    zet::Themes& themes = zet::Themes::getInstance();
    zet::Theme* saved = themes.theme;

    void TearDown() override    { themes.theme = saved; }
};

//==============================================================================
TEST (ThemesRegistryFirstUse, DarkIsCurrentAtFirstUse)
{
    // A fresh process: nothing else can have touched the registry yet.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    // The statement runs only in the child, whose exit status carries the current theme's id back;
    // 2 is the id of Dark.
    EXPECT_EXIT (exitWith (zet::Themes::getInstance().theme->id), ::testing::ExitedWithCode (2), "");
}

/** Both threads ask for the registry at the same moment: 0 when they got
    the one registry, fully built with Dark current. */
int useFromTwoThreads()
{
    // Holds both threads in their loop until both have been created, so their first calls can
    // overlap; without it the first thread could finish before the second starts.
    std::atomic<bool> go { false };
    zet::Themes* seen[2] = { nullptr, nullptr };

    auto use = [&go, &seen] (int slot)
    {
        while (! go.load())
            std::this_thread::yield();

        seen[slot] = &zet::Themes::getInstance();
    };

    std::thread first (use, 0);
    std::thread second (use, 1);
    go = true;
    first.join();
    second.join();

    // This call has to come after the joins, or the main thread could build the registry itself
    // and the race would not be tested.
    auto& registry = zet::Themes::getInstance();
    const bool one = seen[0] == &registry && seen[1] == &registry;
    const bool built = registry.theme == &registry.darkTheme && registry.darkTheme.id == 2
                       && registry.lightTheme.id == 1;
    return one && built ? 0 : 1;
}

TEST (ThemesRegistryFirstUse, TwoThreadsArrivingTogetherGetOneRegistry)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (exitWith (useFromTwoThreads()), ::testing::ExitedWithCode (0), "");
}

//==============================================================================
TEST_F (ThemesRegistry, HoldsDarkAndLightRecords)
{
    EXPECT_EQ (themes.darkTheme.name, "Dark");
    EXPECT_EQ (themes.darkTheme.id, 2);
    EXPECT_EQ (themes.lightTheme.name, "Light");
    EXPECT_EQ (themes.lightTheme.id, 1);
    EXPECT_TRUE (themes.theme == &themes.darkTheme || themes.theme == &themes.lightTheme);
    EXPECT_EQ (&zet::Themes::getInstance(), &themes);
}

TEST_F (ThemesRegistry, SelectThemeByIndex)
{
    struct Case
    {
        int start;
        int index;
        int expectedId;
    };

    // Index 0 is Dark (id 2) and 1 is Light (id 1); any other index leaves the current theme
    // alone. So { 1, 5, 1 } starts on Light and stays there. Starting from both themes tells an
    // ignored index from a fall back to a default.
    const Case cases[] = {
        { 1, 0, 2 },       { 0, 1, 1 },        { 0, 0, 2 },       { 1, 1, 1 },
        { 0, 5, 2 },       { 1, 5, 1 },        { 0, 2, 2 },       { 1, -1, 1 },
        { 0, INT_MIN, 2 }, { 1, INT_MAX, 1 },  { 1, INT_MIN, 1 }, { 0, INT_MAX, 2 },
    };

    for (const auto& c : cases)
    {
        themes.selectTheme (c.start);
        themes.selectTheme (c.index);
        EXPECT_EQ (themes.theme->id, c.expectedId) << "start " << c.start << " index " << c.index;
    }
}

TEST_F (ThemesRegistry, SelectThemeByNameIsExactAndCaseSensitive)
{
    struct Case
    {
        int start;
        const char* name;
        int expectedId;
    };

    // A name without an exact match changes nothing: { 1, "dark", 1 } starts on Light and keeps id
    // 1.
    const Case cases[] = {
        { 0, "Light", 1 },  { 0, "light", 2 }, { 0, "LIGHT", 2 },  { 0, "Light ", 2 },
        { 0, "", 2 },       { 0, "Dark", 2 },  { 1, "Dark", 2 },   { 1, "dark", 1 },
        { 1, "Darker", 1 }, { 1, "", 1 },      { 1, "Light", 1 },  { 1, "Default", 1 },
    };

    for (const auto& c : cases)
    {
        themes.selectTheme (c.start);
        themes.selectThemeByName (c.name);
        EXPECT_EQ (themes.theme->id, c.expectedId) << "start " << c.start << " name '" << c.name << "'";
    }
}

TEST_F (ThemesRegistry, BuiltInThemesHaveTheirNeutralBoxGrey)
{
    EXPECT_EQ (themes.darkTheme.boxColors[0].getARGB(), 0xff666666u);
    EXPECT_EQ (themes.lightTheme.boxColors[0].getARGB(), 0xffbbbbbbu);
    EXPECT_EQ (themes.darkTheme.boxColors.size(), 53);
    EXPECT_EQ (themes.lightTheme.boxColors.size(), 53);
}

//==============================================================================
/** A themed component keeping the switch contract: it remembers the id it
    styled from and looks its record up again only when the current id differs.
*/
struct StyledPanel : public juce::Component
{
    zet::Themes& themes = zet::Themes::getInstance();
    // Zero is the id of neither built-in theme, so the first paint is sure to find a difference
    // and set style before it is used.
    int styledThemeId = 0;
    int restyles = 0;
    const zet::Theme::PanelStyle* style = nullptr;

    void restyleIfNeeded()
    {
        if (themes.theme->id == styledThemeId)
            return;

        styledThemeId = themes.theme->id;
        // A pointer into the registry's record, not a copy, which the last check of the switch
        // test relies on.
        style = &themes.theme->getPanelStyle (0);
        ++restyles;
    }

    void paint (juce::Graphics& g) override
    {
        restyleIfNeeded();
        g.fillAll (style->backgroundColor);
    }
};

TEST_F (ThemesRegistry, ComponentRestylesOnceAfterASwitch)
{
    themes.selectTheme (0);

    StyledPanel panel;
    panel.setSize (8, 8);

    struct Step
    {
        const char* selectName; // nullptr: no switch before painting
        int expectedRestyles;
        int expectedThemeId;
    };

    const Step steps[] = {
        { nullptr, 1, 2 }, // first paint styles from Dark
        { nullptr, 1, 2 },
        { "Light", 2, 1 }, // the switch: exactly one restyle
        { nullptr, 2, 1 },
        { "Light", 2, 1 }, // selecting the current theme again is no switch
        { "light", 2, 1 },
        { nullptr, 2, 1 },
    };

    for (size_t i = 0; i < std::size (steps); ++i)
    {
        const auto& step = steps[i];

        if (step.selectName != nullptr)
            themes.selectThemeByName (step.selectName);

        // Painting into a snapshot runs paint at once, without a window or message loop, so the
        // counters can be read on the next lines.
        panel.createComponentSnapshot (panel.getLocalBounds());

        EXPECT_EQ (panel.restyles, step.expectedRestyles) << "step " << i;
        EXPECT_EQ (panel.styledThemeId, step.expectedThemeId) << "step " << i;
    }

    EXPECT_EQ (panel.style, &themes.lightTheme.panelStyles.at (0));
}

} // namespace
} // namespace themesTest
