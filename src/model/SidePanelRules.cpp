#include "model/SidePanelRules.h"

#include "model/Identifiers.h"
#include "model/VarReader.h"

namespace
{
using Action = SidePanelRules::Action;

void addIf (std::vector<Action>& actions, bool condition, ModalTypes type)
{
    if (condition)
        actions.push_back (Action::modal (type));
}

void addEither (std::vector<Action>& actions, bool isOpen, ModalTypes closeType, ModalTypes openType)
{
    actions.push_back (Action::modal (isOpen ? closeType : openType));
}
} // namespace

SidePanelRules::PanelFlags SidePanelRules::readFlags (const juce::ValueTree& settings) noexcept
{
    PanelFlags flags;
    flags.boxEdited = VarReader::readBool (settings, projectIdentifiers::boxEdited, false);
    flags.pageEdited = VarReader::readBool (settings, projectIdentifiers::pageEdited, false);
    flags.timelineActive = VarReader::readBool (settings, projectIdentifiers::timelineActive, false);
    flags.mediaExplorerActive = VarReader::readBool (settings, projectIdentifiers::mediaExplorerActive, false);
    return flags;
}

std::vector<SidePanelRules::Action> SidePanelRules::closeAllPanels (PanelFlags flags)
{
    std::vector<Action> actions;
    addIf (actions, flags.timelineActive, ModalTypes::CloseTimeline);
    addIf (actions, flags.pageEdited, ModalTypes::ClosePageEditor);
    addIf (actions, flags.boxEdited, ModalTypes::CloseBoxEditor);
    addIf (actions, flags.mediaExplorerActive, ModalTypes::CloseMediaExplorer);
    return actions;
}

std::vector<SidePanelRules::Action> SidePanelRules::toolbar (Panel panel, PanelFlags flags)
{
    std::vector<Action> actions;

    switch (panel)
    {
        case Panel::boxEditor:
            // The two editors share the panel's space: the other one closes first.
            addIf (actions, flags.pageEdited, ModalTypes::ClosePageEditor);
            addEither (actions, flags.boxEdited, ModalTypes::CloseBoxEditor, ModalTypes::OpenBoxEditor);
            break;

        case Panel::pageEditor:
            addIf (actions, flags.boxEdited, ModalTypes::CloseBoxEditor);
            addEither (actions, flags.pageEdited, ModalTypes::ClosePageEditor, ModalTypes::OpenPageEditor);
            break;

        case Panel::arranger:
            // With the media explorer over an open arranger, the button only uncovers the arranger.
            if (flags.mediaExplorerActive && flags.timelineActive)
            {
                actions.push_back (Action::modal (ModalTypes::CloseMediaExplorer));
                break;
            }

            addIf (actions, flags.boxEdited, ModalTypes::CloseBoxEditor);
            addIf (actions, flags.pageEdited, ModalTypes::ClosePageEditor);
            // The players stop whichever way the arranger goes.
            actions.push_back (Action::stopPlayers());
            addEither (actions, flags.timelineActive, ModalTypes::CloseTimeline, ModalTypes::OpenTimeline);
            break;

        case Panel::mediaExplorer:
            // The arranger stays open underneath.
            addIf (actions, flags.boxEdited, ModalTypes::CloseBoxEditor);
            addIf (actions, flags.pageEdited, ModalTypes::ClosePageEditor);
            addEither (actions, flags.mediaExplorerActive, ModalTypes::CloseMediaExplorer, ModalTypes::OpenMediaExplorer);
            break;
    }

    return actions;
}

std::vector<SidePanelRules::Action> SidePanelRules::menu (Panel panel, PanelFlags flags)
{
    std::vector<Action> actions;

    switch (panel)
    {
        case Panel::boxEditor:
            actions = closeAllPanels (flags);
            addIf (actions, ! flags.boxEdited, ModalTypes::OpenBoxEditor);
            break;

        case Panel::pageEditor:
            actions = closeAllPanels (flags);
            addIf (actions, ! flags.pageEdited, ModalTypes::OpenPageEditor);
            break;

        case Panel::arranger:
            if (flags.mediaExplorerActive && flags.timelineActive)
            {
                actions.push_back (Action::modal (ModalTypes::CloseMediaExplorer));
                break;
            }

            actions = closeAllPanels (flags);
            addIf (actions, ! flags.timelineActive, ModalTypes::OpenTimeline);
            break;

        case Panel::mediaExplorer:
            // The menu closes the editors in the other order than the toolbar; the arranger stays open.
            addIf (actions, flags.pageEdited, ModalTypes::ClosePageEditor);
            addIf (actions, flags.boxEdited, ModalTypes::CloseBoxEditor);
            addEither (actions, flags.mediaExplorerActive, ModalTypes::CloseMediaExplorer, ModalTypes::OpenMediaExplorer);
            break;
    }

    return actions;
}
