#pragma once

#include "model/LaunchpadEvent.h"
#include "model/ModalTypes.h"
#include "model/PolledTimer.h"
#include "processor/SampleTools.h"
#include "resources/Icons.h"
#include "ui/main/GridAnimation.h"
#include "ui/main/GridBoxEdits.h"
#include "ui/main/GridClipboard.h"
#include "ui/main/GridCommands.h"
#include "ui/main/GridDragTargets.h"
#include "ui/main/GridDrop.h"
#include "ui/main/GridGeometry.h"
#include "ui/main/GridHeld.h"
#include "ui/main/GridLoaderState.h"
#include "ui/main/GridPainter.h"
#include "ui/main/GridPointer.h"
#include "ui/main/GridReach.h"
#include "ui/main/GridSelection.h"
#include "ui/main/GridTempoConversion.h"
#include "ui/main/GridView.h"
#include "ui/main/LaunchpadEventHandOver.h"
#include "ui/main/LaunchpadMediaBox.h"
#include "ui/main/LaunchpadPageBox.h"
#include "ui/widgets/Shapes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class Context;
class PageModel;
class TsAudioProcessor;

/** The on-screen Launchpad: 8 × 8 pads showing the current page of boxes, a
    row of 8 group stop buttons above them and a column of 8 page buttons on
    the right, 583 × 583 pixels.

    Pads are numbered row × 8 + column from the top left. The pads and page
    buttons are children; the grid itself takes every click on a pad (the pads
    ignore the mouse) and listens to its page buttons.

    The grid holds the pads, the subscriptions and the device events'
    hand-over, and wires its parts, which own their state: GridGeometry (where
    things are), GridSelection (the selected block), GridHeld (held pads and
    buttons, the edited box), GridPointer (the mouse), GridDragTargets (the
    landing pads' verdict), GridPainter (the top row and the drag images),
    GridAnimation (the tick's blink, pulse and moving pads), GridCommands
    (the commands) with GridLoaderState (the wait for their loader jobs),
    GridClipboard (copy, cut, paste, delete) and GridTempoConversion, GridDrop
    (audio files dropped onto the pads) and GridBoxEdits (the shown page's
    boxes). The parts reach the grid only through GridView and GridReach.

    Threads: device events reach the Launchpad listener on the audio thread.
    There it only hands the event over to the message thread (a bounded ring)
    and marks the grid dirty; the held lists, the edited box, the keyboard part
    and the selection change on the message thread only, in arrival order,
    before the next tick. Everything else runs on the message thread.
*/
class LaunchpadEditor : public juce::Component,
                        public PolledTimer,
                        public juce::FileDragAndDropTarget,
                        public juce::DragAndDropTarget,
                        public Shapes,
                        public zet::Icons
{
public:
    /** The grid with drop tools of its own. */
    explicit LaunchpadEditor (TsAudioProcessor& processor);
    /** The grid using drop tools (file loading, loop analysis) that its owner
        keeps; they outlive the grid.
    */
    LaunchpadEditor (TsAudioProcessor& processor, SampleTools& tools);
    ~LaunchpadEditor() override;

    /** The size the grid is drawn for, 583 × 583, read by the panel that places it. */
    static juce::Rectangle<int> getPreferredBounds() noexcept { return { GridGeometry::size, GridGeometry::size }; }

    /** Whether the next tick takes the keyboard focus: true asks for it again,
        false leaves the keyboard to an open editor. Message thread.
    */
    void takeFocusAtNextTick (bool take) noexcept { focusRequested = ! take; }

    /** Whether the next tick on a visible grid takes the keyboard focus. */
    bool takesFocusAtNextTick() const noexcept { return ! focusRequested; }

    //==============================================================================
    /** Subscribes the Launchpad, page-model, player, position and modal
        listeners; a listener already subscribed is not added again.
    */
    void subscribeEvents();

    /** Removes every subscribed listener, the modal one included. */
    void unsubscribeEvents();

    /** The grid becomes the shown panel: active, ticking every 50 ms on the
        hand-over poll (the window's display refresh while it shows), listening. */
    void activate();

    /** The grid is no longer shown: not listening, inactive, not ticking. */
    void deactivate();

    /** Whether the grid is the shown panel, between activate() and deactivate(). */
    bool isActive() const noexcept { return active.load(); }

    /** Whether a listener asked for a refresh of every pad that no tick has
        taken yet. The refresh repaints pads whose state is unchanged, which
        shows nowhere else, so this is how one sees that an event asked for it.
    */
    bool isRefreshPending() const noexcept { return dirty.load(); }

    //==============================================================================
    /** Recomputes one pad's display state and repaints it when it changed; indices outside 0-63 are ignored. */
    void refreshPad (int index);

    /** refreshPad for every pad. */
    void refreshAllPads();

    /** Repaints the strip of the top buttons. */
    void repaintTopRow();

    /** The strip of the top buttons, (6, 6, 505, 66) at the normal size;
        empty when the component is too small to show it.
    */
    juce::Rectangle<int> getTopRowArea() const;

    /** Pad column 0-7 under x (both ends of a range included), or -1. */
    static int columnAt (int x) noexcept;

    /** Pad row 0-7 under y (both ends of a range included), or -1. */
    static int rowAt (int y) noexcept;

    /** Whether pad index shows as selected: the box open in the box editor, or inside the grid selection. */
    bool isBoxSelected (int index) const;

    /** The box of pad index on the current page, in the project data. */
    juce::var& getBoxVar (int index);

    /** Hands device events over to the message thread's state, oldest first.
        Also runs at every tick and before a message-thread event is handled.
        Message thread.
    */
    void handleDeviceEvents();

    /** Deactivates the grid selection, forgets the edited box and the held
        pads and announces the change (modal code 29).
    */
    void clearSelection();

    //==============================================================================
    // Grid commands (modal code 28 with {"msg": n}, code 25 as deselect).
    // Message thread; a command emitted elsewhere is posted there.

    /** Runs modal code 25 or a grid command; other codes are ignored. */
    void handleModalEvent (ModalTypes type, const juce::var& payload);

    /** Copies the selected block of the current page into the clipboard,
        column by column; then clears the selection when deselect is set.
        Nothing without a usable selection.
    */
    void copySelection (bool deselectAfter);

    //==============================================================================
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    //==============================================================================
    // Drops: audio files from the desktop or the media explorer's path lists
    // fill the empty box under the pointer and the empty boxes after it as
    // sample boxes; loops among them become loop boxes, and files over the
    // length limit are named in one alert at the end. Message thread.

    /** A drop's load list (GridDrop::collectDropFiles). Any thread. */
    static juce::Array<juce::File> collectDropFiles (const juce::StringArray& dropPaths, bool searchFolders,
                                                     const std::function<bool()>& stop);

    /** GridDrop::isInterested: audio among files, searched for a bounded while. */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** A media-explorer drag: a description holding a non-empty array of paths. */
    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    /** Whether the pad under the point shows an empty box; sets editedBox to the pad, or -1. */
    bool isEmptyBoxAt (int x, int y);

    /** The box number (1-512) under the point, or -1 off the pads; sets editedBox likewise. */
    int boxNumberAt (int x, int y);

    /** The pad (0-63) whose box the box editor shows, or -1. */
    int editedBox() const noexcept { return held.editedBox(); }

    //==============================================================================
    void paint (juce::Graphics& g) override;
    /** The drag images of a grid drag and the frames of its targets. */
    void paintOverChildren (juce::Graphics& g) override;
    void timerCallback() override;

private:
    TsAudioProcessor& processor;
    Context& context;
    juce::ValueTree& settings;
    PageModel& pageModel;

    /** The children: page buttons 0-7, then pads 0-63. */
    std::vector<std::unique_ptr<LaunchpadPageBox>> pageBoxes;
    std::vector<std::unique_ptr<LaunchpadMediaBox>> mediaBoxes;

    // The live state the parts share.
    /** Held pads and buttons, the edited box, the keyboard part. */
    GridHeld held;

    /** Set by every listener; the next tick refreshes all pads. */
    std::atomic<bool> dirty { false };
    /** The wait for a loader job a command started; the tick closes its spinner. */
    GridLoaderState loaderWait;

    /** The drop tools when the grid was given none; empty otherwise. */
    std::unique_ptr<SampleTools> ownTools;
    /** The drops' file loading and loop analysis. */
    SampleTools& sampleTools;

    /** Uses given, or else own, which it keeps. */
    LaunchpadEditor (TsAudioProcessor& processor, std::unique_ptr<SampleTools> own, SampleTools* given);

    void handleLaunchpadEvent (const LaunchpadEvent& event);
    LaunchpadMediaBox::State stateOfPad (int index, bool dragged) const;
    /** Like refreshPad, but repaints the pad even when its state is the same. */
    void forceRefreshPad (int index);
    void forceRefreshAllPads();

    LaunchpadEventHandOver deviceEvents;
    int launchpadListenerId = -1;
    int pageModelListenerId = -1;
    int playerListenerId = -1;
    int positionListenerId = -1;
    int modalListenerId = -1;
    std::atomic<bool> hostPlaying { false };
    /** The grid is the shown panel; the Launchpad listener ignores events otherwise. */
    std::atomic<bool> active { false };
    /** Set once the tick took the focus, or while an editor keeps it. */
    bool focusRequested = false;

    // The parts; they work on the state above.
    GridBoxEdits boxes;
    GridSelection selection;
    GridDragTargets dragTargets;
    /** The parts' view of the grid. */
    struct PartsView final : GridView
    {
        explicit PartsView (LaunchpadEditor& owner) : grid (owner) {}
        void refreshPad (int index) override;
        void refreshAllPads() override;
        void repaintGrid() override;
        void clearSelection() override;
        LaunchpadEditor& grid;
    };

    PartsView view { *this };

    /** What the editing parts reach of the grid. */
    GridReach reach() noexcept { return { processor, context, settings, selection, boxes, held, view }; }

    GridPointer pointer { reach(), pageBoxes, dragTargets };
    /** The animation's view of the pads. */
    struct AnimatedPads final : GridAnimation::Pads
    {
        explicit AnimatedPads (LaunchpadEditor& owner) : grid (owner) {}
        void refreshPads (const std::vector<int>& pads) override;
        void forceRefreshPads (const std::vector<int>& pads) override;
        void forceRefreshAllPads() override;
        void repaintTopRow() override;
        LaunchpadEditor& grid;
    };

    AnimatedPads animatedPads { *this };
    GridAnimation animation { processor, animatedPads, pageBoxes, dirty, held.sideButtons() };
    GridPainter painter { processor, held, pointer, animation, dragTargets };
    GridClipboard clipboard { reach(), dragTargets, loaderWait };
    GridTempoConversion tempo { reach(), loaderWait };
    GridCommands commands { processor, view, clipboard, tempo, loaderWait };
    GridDrop drop { reach(), sampleTools };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LaunchpadEditor)
};
