#pragma once

#include "model/ModalTypes.h"
#include "model/PlayerEvent.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <vector>

/** Which codes the left toolbar and the View menu send to open or close one of
    the four side panels: the box editor, the page editor, the arranger and the
    media explorer.

    The panels open and close only through these codes; the receivers set the
    matching settings. Both sources decide from the four settings "boxEdited",
    "pageEdited", "timelineActive" and "mediaExplorerActive": the toolbar as they
    are when its button is pressed, the menu as they were when the menu was
    built. The answer is the ordered list of things to send; the caller sends
    them in that order.

    Pure functions of their arguments; any thread. They allocate the returned
    list and never fail.
*/
struct SidePanelRules
{
    SidePanelRules() = delete;

    /** The side panel a toolbar button or menu item is about. */
    enum class Panel
    {
        boxEditor,
        pageEditor,
        arranger,
        mediaExplorer
    };

    /** Which panels are open. */
    struct PanelFlags
    {
        bool boxEdited = false;
        bool pageEdited = false;
        bool timelineActive = false;
        bool mediaExplorerActive = false;
    };

    /** One thing to send: a modal code on the modal bus, or an event on the
        player bus (only ever the stop of all players).
    */
    struct Action
    {
        enum class Kind
        {
            modalEvent,
            playerEvent
        };

        Kind kind = Kind::modalEvent;
        ModalTypes modalType = ModalTypes::OpenBoxEditor; ///< meaningful for modalEvent
        int playerEventType = 0;                          ///< a PlayerEvent type; meaningful for playerEvent

        /** A modal code to emit with an empty payload. */
        static constexpr Action modal (ModalTypes type) noexcept
        {
            return { Kind::modalEvent, type, 0 };
        }

        /** The player event that stops all players. */
        static constexpr Action stopPlayers() noexcept
        {
            return { Kind::playerEvent, ModalTypes::OpenBoxEditor, PlayerEvent::stopAll };
        }

        bool operator== (const Action& other) const noexcept
        {
            if (kind != other.kind)
                return false;

            return kind == Kind::modalEvent ? modalType == other.modalType
                                            : playerEventType == other.playerEventType;
        }

        bool operator!= (const Action& other) const noexcept { return ! operator== (other); }
    };

    //==============================================================================
    /** The four flags as the settings tree holds them; a missing key reads as
        closed. Never allocates.
    */
    static PanelFlags readFlags (const juce::ValueTree& settings) noexcept;

    /** What the left toolbar's button of a panel sends. */
    static std::vector<Action> toolbar (Panel panel, PanelFlags flags);

    /** What the View menu's item of a panel sends. */
    static std::vector<Action> menu (Panel panel, PanelFlags flags);

    /** The codes that close every open panel: 27 for the arranger, then 25, 23
        and 45 for the page editor, the box editor and the media explorer, each
        only when that panel is open.
    */
    static std::vector<Action> closeAllPanels (PanelFlags flags);
};
