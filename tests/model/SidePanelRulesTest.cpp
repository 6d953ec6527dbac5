#include "model/Identifiers.h"
#include "model/SidePanelRules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
using Panel = SidePanelRules::Panel;
using Action = SidePanelRules::Action;

/** "BPTM" with '.' for a closed panel: box editor, page editor, arranger, media explorer. */
SidePanelRules::PanelFlags flagsOf (const std::string& text)
{
    SidePanelRules::PanelFlags flags;
    flags.boxEdited = text[0] == 'B';
    flags.pageEdited = text[1] == 'P';
    flags.timelineActive = text[2] == 'T';
    flags.mediaExplorerActive = text[3] == 'M';
    return flags;
}

/** Modal codes as numbers, the stop of all players as "P3", separated by blanks. */
std::string describe (const std::vector<Action>& actions)
{
    std::string text;

    for (const auto& action : actions)
    {
        if (! text.empty())
            text += ' ';

        text += action.kind == Action::Kind::modalEvent ? std::to_string (static_cast<int> (action.modalType))
                                                        : "P" + std::to_string (action.playerEventType);
    }

    return text;
}

struct PanelCase
{
    const char* flags;
    const char* boxToolbar;
    const char* boxMenu;
    const char* pageToolbar;
    const char* pageMenu;
    const char* arrangerToolbar;
    const char* arrangerMenu;
    const char* mediaToolbar;
    const char* mediaMenu;
};

// Written out from the rules: 22/23 box editor, 24/25 page editor, 26/27
// arranger, 44/45 media explorer (open/close), P3 stops all players. The menu's
// "close every open panel" is 27, 25, 23, 45 for the open ones.
const PanelCase panelCases[] = {
    //  flags   box tb     box menu        page tb    page menu          arr tb           arr menu        media tb     media menu
    { "....", "22",    "22",          "24",    "24",             "P3 26",       "26",          "44",       "44" },
    { "B...", "23",    "23",          "23 24", "23 24",          "23 P3 26",    "23 26",       "23 44",    "23 44" },
    { ".P..", "25 22", "25 22",       "25",    "25",             "25 P3 26",    "25 26",       "25 44",    "25 44" },
    { "BP..", "25 23", "25 23",       "23 25", "25 23",          "23 25 P3 26", "25 23 26",    "23 25 44", "25 23 44" },
    { "..T.", "22",    "27 22",       "24",    "27 24",          "P3 27",       "27",          "44",       "44" },
    { "B.T.", "23",    "27 23",       "23 24", "27 23 24",       "23 P3 27",    "27 23",       "23 44",    "23 44" },
    { ".PT.", "25 22", "27 25 22",    "25",    "27 25",          "25 P3 27",    "27 25",       "25 44",    "25 44" },
    { "BPT.", "25 23", "27 25 23",    "23 25", "27 25 23",       "23 25 P3 27", "27 25 23",    "23 25 44", "25 23 44" },
    { "...M", "22",    "45 22",       "24",    "45 24",          "P3 26",       "45 26",       "45",       "45" },
    { "B..M", "23",    "23 45",       "23 24", "23 45 24",       "23 P3 26",    "23 45 26",    "23 45",    "23 45" },
    { ".P.M", "25 22", "25 45 22",    "25",    "25 45",          "25 P3 26",    "25 45 26",    "25 45",    "25 45" },
    { "BP.M", "25 23", "25 23 45",    "23 25", "25 23 45",       "23 25 P3 26", "25 23 45 26", "23 25 45", "25 23 45" },
    { "..TM", "22",    "27 45 22",    "24",    "27 45 24",       "45",          "45",          "45",       "45" },
    { "B.TM", "23",    "27 23 45",    "23 24", "27 23 45 24",    "45",          "45",          "23 45",    "23 45" },
    { ".PTM", "25 22", "27 25 45 22", "25",    "27 25 45",       "45",          "45",          "25 45",    "25 45" },
    { "BPTM", "25 23", "27 25 23 45", "23 25", "27 25 23 45",    "45",          "45",          "23 25 45", "25 23 45" },
};

TEST (SidePanelRules, ToolbarAndMenuSendTheCodesOfEveryFlagCombination)
{
    std::set<std::string> combinations;

    for (const auto& c : panelCases)
    {
        combinations.insert (c.flags);
        const auto flags = flagsOf (c.flags);

        EXPECT_EQ (describe (SidePanelRules::toolbar (Panel::boxEditor, flags)), c.boxToolbar) << c.flags;
        EXPECT_EQ (describe (SidePanelRules::menu (Panel::boxEditor, flags)), c.boxMenu) << c.flags;
        EXPECT_EQ (describe (SidePanelRules::toolbar (Panel::pageEditor, flags)), c.pageToolbar) << c.flags;
        EXPECT_EQ (describe (SidePanelRules::menu (Panel::pageEditor, flags)), c.pageMenu) << c.flags;
        EXPECT_EQ (describe (SidePanelRules::toolbar (Panel::arranger, flags)), c.arrangerToolbar) << c.flags;
        EXPECT_EQ (describe (SidePanelRules::menu (Panel::arranger, flags)), c.arrangerMenu) << c.flags;
        EXPECT_EQ (describe (SidePanelRules::toolbar (Panel::mediaExplorer, flags)), c.mediaToolbar) << c.flags;
        EXPECT_EQ (describe (SidePanelRules::menu (Panel::mediaExplorer, flags)), c.mediaMenu) << c.flags;
    }

    EXPECT_EQ (combinations.size(), 16u);
}

TEST (SidePanelRules, ClosingEveryPanelGoesArrangerPageBoxMediaExplorer)
{
    EXPECT_EQ (describe (SidePanelRules::closeAllPanels (flagsOf ("...."))), "");
    EXPECT_EQ (describe (SidePanelRules::closeAllPanels (flagsOf ("BPTM"))), "27 25 23 45");
    EXPECT_EQ (describe (SidePanelRules::closeAllPanels (flagsOf ("B..M"))), "23 45");
}

TEST (SidePanelRules, ActionsCompareByWhatTheySend)
{
    EXPECT_EQ (Action::modal (ModalTypes::OpenTimeline), Action::modal (ModalTypes::OpenTimeline));
    EXPECT_NE (Action::modal (ModalTypes::OpenTimeline), Action::modal (ModalTypes::CloseTimeline));
    EXPECT_NE (Action::stopPlayers(), Action::modal (ModalTypes::OpenBoxEditor));
    EXPECT_EQ (Action::stopPlayers().playerEventType, 3);
}

TEST (SidePanelRules, ReadsTheFlagsFromTheSettingsTree)
{
    juce::ValueTree settings (projectIdentifiers::settings);
    EXPECT_EQ (describe (SidePanelRules::menu (Panel::boxEditor, SidePanelRules::readFlags (settings))), "22")
        << "missing keys read as closed";

    // Restored settings hold their flags as text.
    settings.setProperty (projectIdentifiers::boxEdited, "true", nullptr);
    settings.setProperty (projectIdentifiers::pageEdited, false, nullptr);
    settings.setProperty (projectIdentifiers::timelineActive, 1, nullptr);
    settings.setProperty (projectIdentifiers::mediaExplorerActive, "0", nullptr);

    const auto flags = SidePanelRules::readFlags (settings);
    EXPECT_TRUE (flags.boxEdited);
    EXPECT_FALSE (flags.pageEdited);
    EXPECT_TRUE (flags.timelineActive);
    EXPECT_FALSE (flags.mediaExplorerActive);
}
} // namespace
