#include "ui/main/LaunchpadEditor.h"

#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/PageModel.h"
#include "model/PlayerEventBus.h"
#include "model/PositionEventBus.h"
#include "model/ProjectSettingsKeys.h"
#include "processor/TsAudioProcessor.h"
#include "resources/EmbeddedFonts.h"
#include "zetgui/themes/Themes.h"

#include <algorithm>

namespace launchpadEditor
{
namespace
{
namespace ids = projectIdentifiers;

bool contains (const std::vector<int>& list, int value)
{
    return std::find (list.begin(), list.end(), value) != list.end();
}

void removeValue (std::vector<int>& list, int value)
{
    list.erase (std::remove (list.begin(), list.end(), value), list.end());
}

void addValue (std::vector<int>& list, int value)
{
    if (! contains (list, value))
        list.push_back (value);
}
} // namespace
} // namespace launchpadEditor

const std::array<LaunchpadEditor::Range, 9> LaunchpadEditor::rowRanges { { { 8, 68 },
                                                                           { 74, 134 },
                                                                           { 137, 197 },
                                                                           { 200, 260 },
                                                                           { 263, 323 },
                                                                           { 326, 386 },
                                                                           { 389, 449 },
                                                                           { 452, 512 },
                                                                           { 515, 575 } } };

const std::array<LaunchpadEditor::Range, 9> LaunchpadEditor::columnRanges { { { 8, 68 },
                                                                              { 71, 131 },
                                                                              { 134, 194 },
                                                                              { 197, 257 },
                                                                              { 260, 320 },
                                                                              { 323, 383 },
                                                                              { 386, 446 },
                                                                              { 449, 509 },
                                                                              { 515, 575 } } };

LaunchpadEditor::LaunchpadEditor (TsAudioProcessor& owner)
    : width ((int) (2.0f * leftMargin + 9.0f * padSize + 7.0f * gap + columnGap)),
      height (width),
      processor (owner),
      context (owner.getContext()),
      settings (owner.getContext().settings),
      pageModel (owner.getContext().pageModel)
{
    setOpaque (true);

    for (int i = 0; i < 8; ++i)
    {
        auto box = std::make_unique<LaunchpadPageBox> (processor, i);
        addAndMakeVisible (*box);
        box->setBounds (pageColumnLeft, padTop + padStep * i, (int) padSize, (int) padSize);
        pageBoxes.push_back (std::move (box));
    }

    for (int j = 0; j < 64; ++j)
    {
        auto box = std::make_unique<LaunchpadMediaBox> (processor, j);
        addAndMakeVisible (*box);
        box->setBounds (padLeft + padStep * (j % 8), padTop + padStep * (j / 8), (int) padSize, (int) padSize);
        mediaBoxes.push_back (std::move (box));
    }

    for (auto& box : pageBoxes)
        box->addMouseListener (this, false);
}

LaunchpadEditor::~LaunchpadEditor()
{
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

    if (pageModelListenerId == -1)
        pageModelListenerId = pageModel.addListener ([this] { dirty = true; });

    if (playerListenerId == -1)
        playerListenerId = PlayerEventBus::subscribe ([this] (PlayerEvent&) { dirty = true; });

    if (positionListenerId == -1)
    {
        positionListenerId = PositionEventBus::subscribe ([this] (PositionEventBus::PositionInfo& info) {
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

    launchpadListenerId = pageModelListenerId = playerListenerId = positionListenerId = -1;
}

void LaunchpadEditor::activate()
{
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
    deviceEvents.drain ([this] (const LaunchpadEvent& event) { handleLaunchpadEvent (event); });

    // Releases were lost: the held lists cannot be trusted any more.
    if (deviceEvents.takeOverflow())
    {
        heldPads.clear();
        heldTopButtons.clear();
        heldSideButtons.clear();
        dirty = true;
    }
}

void LaunchpadEditor::handleLaunchpadEvent (const LaunchpadEvent& event)
{
    using launchpadEditor::addValue;
    using launchpadEditor::removeValue;

    boxEditedFlag = (bool) settings.getProperty (launchpadEditor::ids::boxEdited);

    switch (event.type)
    {
        case LaunchpadEvent::padPressed:
            addValue (heldPads, event.index);
            editedBox = boxEditedFlag ? event.index : -1;
            break;

        case LaunchpadEvent::padReleased:
            removeValue (heldPads, event.index);
            editedBox = boxEditedFlag ? event.index : -1;
            break;

        case LaunchpadEvent::topButtonPressed:
            addValue (heldTopButtons, event.index);
            break;

        case LaunchpadEvent::topButtonReleased:
            removeValue (heldTopButtons, event.index);
            break;

        case LaunchpadEvent::sideButtonPressed:
            addValue (heldSideButtons, event.index);
            clearSelection();
            break;

        case LaunchpadEvent::sideButtonReleased:
            removeValue (heldSideButtons, event.index);
            break;

        case LaunchpadEvent::keyboardPart:
            if (event.index != keyboardPart)
            {
                keyboardPart = event.index;
                heldPads.clear();
            }
            break;

        case LaunchpadEvent::editorToggled:
            editedBox = -1;
            break;

        default:
            break;
    }

    dirty = true;
}

void LaunchpadEditor::clearSelection()
{
    context.selectionActive = false;
    context.selectionLeft = context.selectionTop = context.selectionRight = context.selectionBottom = -1;
    editedBox = -1;
    heldPads.clear();
    extendSelection = false;
    context.modalEvents.emit (ModalTypes::SelectionChanged, {});
}

//==============================================================================
int LaunchpadEditor::columnAt (int x) noexcept
{
    for (int c = 0; c < 8; ++c)
        if (columnRanges[(size_t) c].start <= x && x <= columnRanges[(size_t) c].end)
            return c;

    return -1;
}

int LaunchpadEditor::rowAt (int y) noexcept
{
    for (int r = 0; r < 8; ++r)
        if (rowRanges[(size_t) r + 1].start <= y && y <= rowRanges[(size_t) r + 1].end)
            return r;

    return -1;
}

bool LaunchpadEditor::isBoxSelected (int index) const
{
    if (boxEditedFlag && index == editedBox)
        return true;

    if (! context.selectionActive || context.selectionLeft == -1 || context.selectionTop == -1
        || context.selectionRight == -1 || context.selectionBottom == -1)
        return false;

    const auto column = index % 8;
    const auto row = index / 8;
    return context.selectionLeft <= column && column <= context.selectionRight && context.selectionTop <= row
        && row <= context.selectionBottom;
}

int LaunchpadEditor::readPageNo() const
{
    return ProjectSettingsKeys::readPageNo (settings);
}

juce::var& LaunchpadEditor::getBoxVar (int index)
{
    return context.getBoxData (64 * readPageNo() + index + 1);
}

//==============================================================================
LaunchpadMediaBox::State LaunchpadEditor::stateOfPad (int index, bool dragged) const
{
    LaunchpadMediaBox::State state;
    state.hovered = index == hoveredPad;
    state.held = launchpadEditor::contains (heldPads, index);
    state.selected = isBoxSelected (index);
    state.flashOn = pageModel.isFlashing (index) && blinkOn;
    state.pulsing = pageModel.isPulsing (index);
    state.pulse = state.pulsing ? pulseAmount : 0.0f;
    state.transportActive = transportActive;
    state.projectTempo = projectTempo;
    state.dragged = dragged;
    return state;
}

void LaunchpadEditor::refreshPad (int index)
{
    if (index < 0 || index > 63)
        return;

    const auto dragged = dragActive && launchpadEditor::contains (draggedPads, index);
    mediaBoxes[(size_t) index]->setState (stateOfPad (index, dragged));
}

void LaunchpadEditor::refreshAllPads()
{
    for (int i = 0; i < 64; ++i)
        refreshPad (i);
}

void LaunchpadEditor::forceRefreshPad (int index)
{
    if (index < 0 || index > 63)
        return;

    auto& box = *mediaBoxes[(size_t) index];

    if (! box.setState (stateOfPad (index, false)))
        box.repaint();
}

void LaunchpadEditor::forceRefreshAllPads()
{
    for (int i = 0; i < 64; ++i)
        forceRefreshPad (i);
}

juce::Rectangle<int> LaunchpadEditor::getTopRowArea() const
{
    // From leftMargin - 2 to just past the last top button, and down to the pads.
    const auto w = std::min (getWidth(), 511) - 6;
    const auto h = std::min (getHeight(), 72) - 6;
    return w > 0 && h > 0 ? juce::Rectangle<int> (6, 6, w, h) : juce::Rectangle<int>();
}

void LaunchpadEditor::repaintTopRow()
{
    if (const auto area = getTopRowArea(); ! area.isEmpty())
        repaint (area);
}

//==============================================================================
void LaunchpadEditor::paint (juce::Graphics& g)
{
    const auto& theme = *zet::Themes::getInstance().theme;
    const juce::Colour label (0xffdddddd);

    g.fillAll (theme.backgroundColor);

    g.setColour (theme.gridBackgroundColor);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, backgroundRadius);

    for (int i = 0; i < 8; ++i)
    {
        const auto x = padLeft + padStep * i;
        const auto state = pageModel.getGroupState (i + 1);
        const auto lit = state == 1 || (state == 2 && blinkOn);

        g.setColour (lit ? theme.controlButtonActiveColor : theme.controlButtonColor);
        g.fillRoundedRectangle ((float) x, 8.0f, padSize, padSize, cornerRadius);

        // The labels keep the context's own font: only its height changes.
        g.setColour (label);
        g.setFont (16.0f);
        g.drawText ("stop", x, 35, 60, 25, juce::Justification::centred, false);
        g.setFont (20.0f);
        g.drawText (juce::String (i + 1), x, 8, 60, 50, juce::Justification::centred, false);

        if (launchpadEditor::contains (heldTopButtons, i))
        {
            g.setColour (juce::Colours::white);
            g.drawRoundedRectangle ((float) x + 1.5f, 9.5f, 57.0f, 57.0f, cornerRadius, 3.0f);
        }
    }

    g.setFont (EmbeddedFonts::robotoMediumFont().withHeight (16.0f));
    g.setColour (label);
    g.drawText ("pages", pageColumnLeft, 8, 60, 60, juce::Justification::centredBottom, false);
}

//==============================================================================
void LaunchpadEditor::timerCallback()
{
    using launchpadEditor::contains;

    handleDeviceEvents();
    const auto page = readPageNo();

    for (int i = 0; i < 8; ++i)
    {
        auto& box = *pageBoxes[(size_t) i];
        const auto current = page == i;
        const auto colour = pageModel.getPageButtonColour (i);
        const auto held = contains (heldSideButtons, i);

        if (box.current != current || box.colour != colour || box.held != held)
        {
            box.current = current;
            box.colour = colour;
            box.held = held;
            box.repaint();
        }
    }

    const auto nowActive = false;
    const auto nowTempo = 120;

    if (nowActive != transportActive || nowTempo != projectTempo)
    {
        transportActive = nowActive;
        projectTempo = nowTempo;
        forceRefreshAllPads();
        repaintTopRow();
    }

    // Only this tick clears the request, so a refresh asked for meanwhile is not lost.
    if (dirty.exchange (false))
    {
        forceRefreshAllPads();
        repaintTopRow();
        return;
    }

    auto topRowChanged = false;

    for (int i = 0; i < 8; ++i)
    {
        const auto state = pageModel.getGroupState (i + 1);

        if (topRowStates[(size_t) i] != state)
        {
            topRowStates[(size_t) i] = state;
            topRowChanged = true;
        }
    }

    if (topRowChanged)
        repaintTopRow();

    auto blinkInverted = false;

    if (++blinkCounter % 5 == 0)
    {
        blinkOn = ! blinkOn;
        blinkInverted = true;

        if (std::any_of (topRowStates.begin(), topRowStates.end(), [] (int s) { return s == 2; }))
            repaintTopRow();
    }

    if (pulseRising)
    {
        pulseAmount += 0.075f;

        if (pulseAmount >= 0.75f)
            pulseRising = false;
    }
    else
    {
        pulseAmount -= 0.15f;

        if (pulseAmount <= 0.0f)
            pulseRising = true;
    }

    const auto refreshLeavers = [this] (const std::vector<int>& previous, const std::vector<int>& now) {
        for (auto pad : previous)
            if (! contains (now, pad))
                forceRefreshPad (pad);
    };

    auto nowFlashing = pageModel.getFlashingPads();
    refreshLeavers (flashingPads, nowFlashing);
    flashingPads = std::move (nowFlashing);

    if (blinkInverted)
        for (auto pad : flashingPads)
            refreshPad (pad);

    auto nowPulsing = pageModel.getPulsingPads();
    refreshLeavers (pulsingPads, nowPulsing);
    pulsingPads = std::move (nowPulsing);

    for (auto pad : pulsingPads)
        forceRefreshPad (pad);

    std::vector<int> nowPlaying;
    {
        const auto first = 64 * page + 1;
        const juce::ScopedLock lock (context.slotLock);

        for (const auto& slot : context.slots)
            if (slot.playing && slot.boxId >= first && slot.boxId - first <= 63)
                nowPlaying.push_back (slot.boxId - first);
    }

    for (auto pad : nowPlaying)
        forceRefreshPad (pad);

    refreshLeavers (playingPads, nowPlaying);
    playingPads = std::move (nowPlaying);

    auto& loader = processor.getSampleLoader();

    if (loaderWaiting)
    {
        if (loaderFinished)
        {
            loaderWaiting = loaderFinished = false;
            context.modalEvents.emit (ModalTypes::HideSpinner, {});
            loaderStopPending = loader.isBusy();
        }
        else
        {
            processor.showLoaderProgress();
        }
    }

    // The job has ended: its thread is let go once it has run out, never waited for here.
    if (loaderStopPending && (! loader.isBusy() || ! loader.isThreadRunning()))
    {
        loader.cancel();
        loaderStopPending = false;
    }

    if (! focusRequested && isVisible())
    {
        grabKeyboardFocus();
        focusRequested = true;
    }
}
