#pragma once

#include "model/ModalTypes.h"
#include "ui/boxes/BoxEditor.h"
#include "ui/boxes/PageEditor.h"
#include "ui/main/LaunchpadEditor.h"
#include "ui/main/LeftToolbarEditor.h"
#include "ui/main/MainMenu.h"
#include "ui/main/MasterVolEditor.h"
#include "ui/main/OnDemandTooltipWindow.h"
#include "ui/main/PlayerEditor.h"
#include "ui/main/TempoEditor.h"
#include "ui/main/TooltipLookAndFeel.h"
#include "ui/mediaexplorer/MediaExplorer.h"
#include "ui/timeline/TimelineEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Context;
class LaunchpadEventBus;
class TsAudioProcessor;

/** The controller panel ("panelType" 1): menu bar, toolbar, transport, tempo
    and master volume above the on-screen grid, and right of the grid the
    area of the four side panels (box editor, page editor, timeline, media
    explorer), all children at fixed positions. It paints the background and
    the logo, shows tooltips through its own tooltip window (there while the
    pointer moves over the panel) and offers keys to the page editor and the
    timeline.

    The side panels are placed from panelWidth (1077), whatever the panel's
    own width: at 603 they lie outside it. The main editor decides the width.

    Message thread, except the modal-bus handler, which runs on the emitting
    thread and only posts the event to the message thread; an event that
    arrives after the panel is gone is dropped.
*/
class ControllerPanelEditor : public juce::Component, public juce::DragAndDropContainer
{
public:
    /** Builds the children, adds them in their stacking order, subscribes
        the modal-bus handler and loads the logo. The processor must outlive
        the panel.
    */
    explicit ControllerPanelEditor (TsAudioProcessor& processorToUse);

    /** Unsubscribes the handler and releases the logo before the members go.
    */
    ~ControllerPanelEditor() override;

    /** The theme's background colour, then the logo into logoBounds, its
        letters in the theme's text colour where their light fill would not
        stand out from the background.
    */
    void paint (juce::Graphics& g) override;

    /** forwardKey to the page editor and the timeline. */
    bool keyPressed (const juce::KeyPress& key) override;

    /** Places the children (see the class comment) and the logo. */
    void resized() override;

    /** Subscribes the modal-bus handler unless it is subscribed. */
    void subscribeEvents();

    /** Switches the side panels for one modal-bus event, on the message
        thread: 22/23 open or close the box editor, 24/25 the page editor,
        26/27 the timeline, 44/45 the media explorer (showMediaExplorer).
        The payload and every other code are ignored.

        The keys "boxEdited", "pageEdited", "timelineActive" and
        "mediaExplorerActive" follow what is open; a panel displaced by
        another may keep its key ("timelineActive" survives the editors and
        the explorer, so the timeline comes back when they close).
        "blockControllerInput" holds while the box or the page editor is
        open, and the grid takes the keyboard focus back when neither is.
        Every switch that changes the shown panels ends with forceRelayout.
    */
    void dispatchControllerPanelEvent (ModalTypes type, juce::var payload);

    /** Opens the media explorer when it is hidden and open is true (the box
        and page editors and the timeline give way); closes it whenever it is
        shown, so a second open request closes it. When it is hidden and a
        close is asked, only "mediaExplorerActive" = false, without relayout.
    */
    void showMediaExplorer (bool open);

    /** Closes a shown media explorer and announces it with code 45; without
        relayout (the caller relayouts). Nothing when it is hidden.
    */
    void closeMediaExplorer();

    /** Writes "panelType" relayoutPanelType and then 1, so that the main
        editor recomputes the window's size from the side-panel keys. The
        processor keeps relayoutPanelType from its panel mirror.
    */
    void forceRelayout();

    /** A visible page editor is offered the key first; when it does not
        consume it, a visible timeline decides. False when neither takes it,
        so the key travels on to the parent.
    */
    static bool forwardKey (const juce::KeyPress& key, juce::Component& pageEditorPanel,
                            juce::Component& timelinePanel);

    //==============================================================================
    /** Placement of the logo: drawn at 1/2.5 of its size in a box 43 high at x 247, near the bottom. */
    static constexpr int logoBoxHeight = 43;
    static constexpr int logoX = 247;
    static constexpr float logoShrink = 2.5f;
    static constexpr int tooltipDelayMs = 1000;

    int panelWidth = 1077;
    int panelHeight = 0;
    MainMenu mainMenu;
    int modalSubscriptionId = -1;
    /** Declared before the tooltip window, which draws with it until it goes. */
    TooltipLookAndFeel tooltipLookAndFeel;
    OnDemandTooltipWindow tooltipWindow;
    LeftToolbarEditor leftToolbar;
    Context& context;
    juce::ValueTree& settings;
    TsAudioProcessor& processor;
    LaunchpadEditor grid;
    LaunchpadEventBus& launchpadEvents;
    BoxEditor boxEditor;
    PageEditor pageEditor;
    TimelineEditor timeline;
    PlayerEditor player;
    TempoEditor tempo;
    MasterVolEditor masterVolume;
    MediaExplorer mediaExplorer;
    juce::Image logoImage;
    juce::Rectangle<float> logoBounds;

private:
    void switchBoxEditor (bool open);
    void switchPageEditor (bool open);
    void switchTimeline (bool open);
    bool readFlag (const juce::Identifier& key) const;
    void writeFlag (const juce::Identifier& key, bool value);
    void announceEditorToggled();
    void blockInputWhileEditing();
    void showTimelineIfKept();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControllerPanelEditor)
};
