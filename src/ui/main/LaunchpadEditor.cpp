/*
 * Builds the 8 × 8 pad grid with its page buttons and passes mouse, drop, paint and command calls
 * on to the parts that do the work. Listeners do little more than set the dirty flag, and device
 * events from other threads also wait in a ring. Each timer tick first drains that ring into the
 * held state, then lets the animation refresh the pads, then polls the loader. Pad state is
 * recomputed from the parts on each refresh, so a change appears once something marks the grid
 * dirty or refreshes the pad. Listening and ticking begin with activate(), not with construction.
 */
#include "ui/main/LaunchpadEditor.h"

#include "model/Context.h"
#include "model/EventPayloads.h"
#include "model/Identifiers.h"
#include "model/PageModel.h"
#include "model/PlayerEventBus.h"
#include "model/PositionEventBus.h"
#include "processor/TsAudioProcessor.h"
#include "ui/MessageThreadCall.h"
#include "ui/NativeFileChooserFactory.h"

#include <algorithm>

LaunchpadEditor::LaunchpadEditor (TsAudioProcessor& owner)
    : LaunchpadEditor (owner, std::make_unique<SampleTools> (owner, std::make_unique<NativeFileChooserFactory>()), nullptr)
{
}

LaunchpadEditor::LaunchpadEditor (TsAudioProcessor& owner, SampleTools& tools) : LaunchpadEditor (owner, nullptr, &tools)
{
}

// Either given or own must be set: with given null, own is dereferenced. The reference is bound
// from ownTools, not from the moved-from parameter, which works because ownTools is declared
// before sampleTools and so is initialised first.
LaunchpadEditor::LaunchpadEditor (TsAudioProcessor& owner, std::unique_ptr<SampleTools> own, SampleTools* given)
    : PolledTimer (owner.getContext().handOverPoll),
      processor (owner),
      context (owner.getContext()),
      settings (owner.getContext().settings),
      pageModel (owner.getContext().pageModel),
      ownTools (std::move (own)),
      sampleTools (given != nullptr ? *given : *ownTools),
      boxes (owner),
      selection (owner.getContext())
{
    // JUCE draws nothing behind an opaque component, so paint() has to cover the whole area of the
    // grid.
    setOpaque (true);

    for (int i = 0; i < 8; ++i)
    {
        auto box = std::make_unique<LaunchpadPageBox> (processor, i);
        addAndMakeVisible (*box);
        box->setBounds (GridGeometry::pageColumnLeft, GridGeometry::padTop + GridGeometry::padStep * i, (int) GridGeometry::padSize,
                        (int) GridGeometry::padSize);
        pageBoxes.push_back (std::move (box));
    }

    // The boxes are pushed in pad order, so the vector index is the pad number used by refreshPad:
    // pad 10 is row 1, column 2 (1 × 8 + 2).
    for (int j = 0; j < 64; ++j)
    {
        auto box = std::make_unique<LaunchpadMediaBox> (processor, j);
        addAndMakeVisible (*box);
        box->setBounds (juce::Rectangle<int> ((int) GridGeometry::padSize, (int) GridGeometry::padSize).withPosition (GridGeometry::padOrigin (j)));
        mediaBoxes.push_back (std::move (box));
    }

    // The buttons are children, so their mouse events reach the grid only through this listener;
    // false leaves out events of the buttons' own children.
    for (auto& box : pageBoxes)
        box->addMouseListener (this, false);
}

// The drop worker stops first, while all it might use still exists. The mouse listeners go before
// the buttons they hang on, and the timer and subscriptions end before the pads are cleared, since
// a refresh afterwards would index an empty vector.
LaunchpadEditor::~LaunchpadEditor()
{
    drop.stopWorker();

    for (auto& box : pageBoxes)
        box->removeMouseListener (this);

    stopTimer();
    unsubscribeEvents();
    mediaBoxes.clear();
    pageBoxes.clear();
}

//==============================================================================
void LaunchpadEditor::subscribeEvents()
{
    if (launchpadListenerId == -1)
    {
        // The id doubles as the subscribed mark: -1 means none, so a second call leaves the
        // existing subscription alone.
        launchpadListenerId = context.launchpadEvents.subscribe ([this] (LaunchpadEvent& event) {
            if (! active.load())
                return;

            if (juce::MessageManager::existsAndIsCurrentThread())
            {
                // Events handed over earlier come first.
                handleDeviceEvents();
                handleLaunchpadEvent (event);
                return;
            }

            deviceEvents.push (event);
            dirty = true;
        });
    }

    // This listener and the player's only set the flag, which is atomic, so a burst of changes
    // between two ticks costs one refresh of the pads.
    if (pageModelListenerId == -1)
        pageModelListenerId = pageModel.addListener ([this] { dirty = true; });

    if (playerListenerId == -1)
        playerListenerId = PlayerEventBus::subscribe ([this] (PlayerEvent&) { dirty = true; });

    if (modalListenerId == -1)
    {
        // A command edits the project, so one emitted elsewhere runs on the message thread.
        modalListenerId = context.modalEvents.subscribe (
            [this, safe = juce::Component::SafePointer<juce::Component> (this)] (ModalTypes type, juce::var payload) {
            // Other modal types are dropped before anything is posted. Type and payload are
            // captured by value because the call may run after this listener has returned.
            if (type == ModalTypes::ClosePageEditor || type == ModalTypes::GridCommand)
                MessageThreadCall::run (safe, [this, type, payload] { handleModalEvent (type, payload); });
        });
    }

    if (positionListenerId == -1)
    {
        positionListenerId = PositionEventBus::subscribe ([this] (PositionEventBus::PositionInfo& info) {
            // exchange returns the previous value, so the flag is set only when playing starts or
            // stops, not on each position report. From the initial false, the reports true, true,
            // false mark the grid dirty at the first and the third.
            if (hostPlaying.exchange (info.isPlaying) != info.isPlaying)
                dirty = true;
        });
    }
}

void LaunchpadEditor::unsubscribeEvents()
{
    if (launchpadListenerId != -1)
        context.launchpadEvents.unsubscribe (launchpadListenerId);

    if (pageModelListenerId != -1)
        pageModel.removeListener (pageModelListenerId);

    if (playerListenerId != -1)
        PlayerEventBus::unsubscribe (playerListenerId);

    if (positionListenerId != -1)
        PositionEventBus::unsubscribe (positionListenerId);

    if (modalListenerId != -1)
        context.modalEvents.unsubscribe (modalListenerId);

    // Back to -1, so that a repeated call removes nothing twice and subscribeEvents() can
    // subscribe afresh; the destructor relies on this after deactivate().
    launchpadListenerId = pageModelListenerId = playerListenerId = positionListenerId = modalListenerId = -1;
}

void LaunchpadEditor::activate()
{
    // Set before subscribing, because the Launchpad listener discards events while the grid is
    // inactive.
    active = true;
    startTimer (50);
    subscribeEvents();
}

void LaunchpadEditor::deactivate()
{
    unsubscribeEvents();
    active = false;
    stopTimer();
}

//==============================================================================
void LaunchpadEditor::handleDeviceEvents()
{
    // Taken before the drain: every event pushed before a drop is in the ring
    // by then, so a press whose release was dropped is handled before the
    // lists are cleared. A drop during the drain is seen on the next call.
    const auto lost = deviceEvents.takeOverflow();
    deviceEvents.drain ([this] (const LaunchpadEvent& event) { handleLaunchpadEvent (event); });

    // Releases were lost: the held lists cannot be trusted any more.
    if (lost)
    {
        held.releasesLost();
        dirty = true;
    }
}

// Applies one event to the held state, both for drained events and for those arriving on the
// message thread. A missing boxEdited property reads as false.
void LaunchpadEditor::handleLaunchpadEvent (const LaunchpadEvent& event)
{
    held.apply (event, (bool) settings.getProperty (projectIdentifiers::boxEdited));

    if (event.type == LaunchpadEvent::sideButtonPressed)
        clearSelection();

    // Needed even though the listener set the flag with the push: a tick may have taken it before
    // this event was drained.
    dirty = true;
}

// The selection and the held state are cleared before the announcement, so a listener that looks
// at the grid finds the selection already gone.
void LaunchpadEditor::clearSelection()
{
    selection.clear();
    held.selectionEnded();
    context.modalEvents.emit (ModalTypes::SelectionChanged, {});
}

//==============================================================================
int LaunchpadEditor::columnAt (int x) noexcept
{
    return GridGeometry::columnAt (x);
}

int LaunchpadEditor::rowAt (int y) noexcept
{
    return GridGeometry::rowAt (y);
}

bool LaunchpadEditor::isBoxSelected (int index) const
{
    return (held.boxEdited() && index == held.editedBox()) || selection.shows (index);
}

juce::var& LaunchpadEditor::getBoxVar (int index)
{
    return boxes.box (index);
}

//==============================================================================
LaunchpadMediaBox::State LaunchpadEditor::stateOfPad (int index, bool dragged) const
{
    LaunchpadMediaBox::State state;
    state.hovered = index == pointer.hoveredPad();
    state.held = held.isPadHeld (index);
    state.selected = isBoxSelected (index);
    state.flashOn = pageModel.isFlashing (index) && animation.isBlinkOn();
    state.pulsing = pageModel.isPulsing (index);
    // Pads that don't pulse get a fixed 0, so the moving pulse doesn't make their state differ at
    // each tick. With the pulse going from 0.2 to 0.4 such a pad stays at 0.0 and needs no
    // repaint.
    state.pulse = state.pulsing ? animation.pulse() : 0.0f;
    state.transportActive = animation.isTransportActive();
    state.projectTempo = animation.shownTempo();
    state.dragged = dragged;
    return state;
}

void LaunchpadEditor::refreshPad (int index)
{
    if (index < 0 || index > 63)
        return;

    mediaBoxes[(size_t) index]->setState (stateOfPad (index, pointer.isDragged (index)));
}

void LaunchpadEditor::refreshAllPads()
{
    for (int i = 0; i < 64; ++i)
        refreshPad (i);
}

// Passes false for dragged, unlike refreshPad, so a pad in a drag loses that mark here until the
// next refreshPad asks the pointer again.
void LaunchpadEditor::forceRefreshPad (int index)
{
    if (index < 0 || index > 63)
        return;

    auto& box = *mediaBoxes[(size_t) index];

    // setState returns true when the state changed and has then asked for the repaint itself; only
    // an unchanged pad needs one here.
    if (! box.setState (stateOfPad (index, false)))
        box.repaint();
}

void LaunchpadEditor::forceRefreshAllPads()
{
    for (int i = 0; i < 64; ++i)
        forceRefreshPad (i);
}

void LaunchpadEditor::PartsView::refreshPad (int index)
{
    grid.refreshPad (index);
}

void LaunchpadEditor::PartsView::refreshAllPads()
{
    grid.refreshAllPads();
}

void LaunchpadEditor::PartsView::repaintGrid()
{
    grid.repaint();
}

void LaunchpadEditor::PartsView::clearSelection()
{
    grid.clearSelection();
}

// Numbers outside 0-63 in the list are skipped by refreshPad, so callers need not filter them.
void LaunchpadEditor::AnimatedPads::refreshPads (const std::vector<int>& pads)
{
    for (auto pad : pads)
        grid.refreshPad (pad);
}

void LaunchpadEditor::AnimatedPads::forceRefreshPads (const std::vector<int>& pads)
{
    for (auto pad : pads)
        grid.forceRefreshPad (pad);
}

void LaunchpadEditor::AnimatedPads::forceRefreshAllPads()
{
    grid.forceRefreshAllPads();
}

void LaunchpadEditor::AnimatedPads::repaintTopRow()
{
    grid.repaintTopRow();
}

juce::Rectangle<int> LaunchpadEditor::getTopRowArea() const
{
    return GridGeometry::topRowArea (getWidth(), getHeight());
}

void LaunchpadEditor::repaintTopRow()
{
    if (const auto area = getTopRowArea(); ! area.isEmpty())
        repaint (area);
}

//==============================================================================
void LaunchpadEditor::paint (juce::Graphics& g)
{
    painter.paintTopRow (g);
}

// JUCE calls this after the children are painted, which puts the drag images above the pads; drawn
// in paint() they would be hidden beneath them.
void LaunchpadEditor::paintOverChildren (juce::Graphics& g)
{
    painter.paintDragImages (g);
}

void LaunchpadEditor::timerCallback()
{
    // Drained before the animation's tick, so the pads refreshed below already show the newest
    // presses and releases.
    handleDeviceEvents();

    // When the tick returns false, the loader poll and the focus request wait for a later tick.
    if (! animation.tick (boxes.page()))
        return;

    commands.pollLoader();

    // The focus is taken once: the flag then stays set until takeFocusAtNextTick (true) clears it.
    // While the grid is invisible the request stays open.
    if (! focusRequested && isVisible())
    {
        grabKeyboardFocus();
        focusRequested = true;
    }
}

//==============================================================================
void LaunchpadEditor::mouseMove (const juce::MouseEvent& e)
{
    pointer.mouseMove (e);
}

void LaunchpadEditor::mouseEnter (const juce::MouseEvent& e)
{
    pointer.mouseEnter (e);
}

void LaunchpadEditor::mouseExit (const juce::MouseEvent&)
{
    pointer.mouseExit();
}

void LaunchpadEditor::mouseDown (const juce::MouseEvent& e)
{
    pointer.mouseDown (e);
}

void LaunchpadEditor::mouseDrag (const juce::MouseEvent& e)
{
    pointer.mouseDrag (e);
}

void LaunchpadEditor::mouseUp (const juce::MouseEvent& e)
{
    pointer.mouseUp (e);
}

// The base class is not called, so without a callback the wheel movement ends here instead of
// going on to the parent component.
void LaunchpadEditor::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (context.onGridMouseWheel)
        context.onGridMouseWheel (e, wheel);
}

//==============================================================================
void LaunchpadEditor::handleModalEvent (ModalTypes type, const juce::var& payload)
{
    if (type == ModalTypes::ClosePageEditor)
        commands.deselect();
    else if (type == ModalTypes::GridCommand)
        commands.run (EventPayloads::readGridCommand (payload));
}

void LaunchpadEditor::copySelection (bool deselectAfter)
{
    clipboard.copySelection (deselectAfter);
}

//==============================================================================
juce::Array<juce::File> LaunchpadEditor::collectDropFiles (const juce::StringArray& dropPaths, bool searchFolders,
                                                           const std::function<bool()>& stop)
{
    return GridDrop::collectDropFiles (dropPaths, searchFolders, stop);
}

bool LaunchpadEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    return GridDrop::isInterested (files);
}

void LaunchpadEditor::filesDropped (const juce::StringArray& files, int x, int y)
{
    drop.filesDropped (files, x, y);
}

// An empty array is refused, so an accepted drag carries at least one entry; the entries
// themselves are not checked here.
bool LaunchpadEditor::isInterestedInDragSource (const SourceDetails& details)
{
    return details.description.isArray() && details.description.size() > 0;
}

void LaunchpadEditor::itemDragEnter (const SourceDetails&)
{
    drop.itemDragEnter();
}

// localPosition is relative to the grid, the same coordinates the pads' bounds use, so it is
// passed on unconverted.
void LaunchpadEditor::itemDragMove (const SourceDetails& details)
{
    drop.itemDragMove (details.localPosition);
}

void LaunchpadEditor::itemDragExit (const SourceDetails&)
{
    drop.itemDragExit();
}

void LaunchpadEditor::itemDropped (const SourceDetails& details)
{
    drop.itemDropped (details.description, details.localPosition);
}

bool LaunchpadEditor::isEmptyBoxAt (int x, int y)
{
    return drop.isEmptyBoxAt (x, y);
}

int LaunchpadEditor::boxNumberAt (int x, int y)
{
    return drop.boxNumberAt (x, y);
}
