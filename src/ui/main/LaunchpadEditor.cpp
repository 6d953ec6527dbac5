#include "ui/main/LaunchpadEditor.h"

#include "model/Context.h"
#include "model/BoxAddress.h"
#include "model/BoxIdRemap.h"
#include "model/BoxType.h"
#include "model/EventPayloads.h"
#include "model/FolderScan.h"
#include "model/Identifiers.h"
#include "model/JsonInput.h"
#include "model/PageModel.h"
#include "model/PlayerEventBus.h"
#include "model/PositionEventBus.h"
#include "model/ProjectSettingsKeys.h"
#include "engine/samples/BoxTools.h"
#include "engine/samples/FileNameAnalyser.h"
#include "processor/TsAudioProcessor.h"
#include "resources/EmbeddedFonts.h"
#include "ui/MessageThreadCall.h"
#include "ui/NativeFileChooserFactory.h"
#include "zetgui/themes/Themes.h"

#include <algorithm>
#include <set>
#include <utility>

#if ! JUCE_WINDOWS
#include <dirent.h>
#include <sys/stat.h>
#endif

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

/** An int key of a box, or missing when the box lacks it (or is no object). */
int readKey (const juce::var& box, const juce::Identifier& key, int missing)
{
    return box.hasProperty (key) ? (int) box[key] : missing;
}

bool isConvertibleTempo (int tempo)
{
    return tempo >= FileNameAnalyser::minTempo && tempo <= FileNameAnalyser::maxTempo;
}

/** Called for each entry of a folder walk with its full path and whether it
    is a folder; returns false to end the walk.
*/
using EntryVisitor = std::function<bool (const juce::String& path, bool isFolder)>;

#if JUCE_WINDOWS
// Windows names are UTF-16: JUCE's iterator makes valid strings of them.
bool walkFolder (const juce::String& path, const EntryVisitor& visit)
{
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File (path), true, "*",
                                                            juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::noCycles))
        if (! visit (entry.getFile().getFullPathName(), entry.isDirectory()))
            return false;

    return true;
}
#else
using FolderId = std::pair<dev_t, ino_t>;

/** Depth first, in the order the system lists names; links are followed but
    each folder is entered once, so a link back up the tree ends. Names that
    are no strict UTF-8 are passed over (FolderScan says why). False once the
    visitor ended the walk.

    The listing's entry kinds spare a stat of every plain file and folder
    (the drag-interest search runs while the pointer moves, over up to 10,000
    entries); links and entries of unknown kind are stat'ed through the open
    folder, and only regular files and folders are visited.
*/
bool walkFolderFrom (const juce::String& path, std::set<FolderId>& seen, const EntryVisitor& visit)
{
    auto* dir = ::opendir (path.toRawUTF8());

    if (dir == nullptr)
        return true;

    struct stat info = {};

    if (::fstat (::dirfd (dir), &info) != 0 || ! seen.insert ({ info.st_dev, info.st_ino }).second)
    {
        ::closedir (dir);
        return true;
    }

    const auto prefix = path.endsWithChar ('/') ? path : path + "/";
    auto goOn = true;

    while (goOn)
    {
        const auto* entry = ::readdir (dir);

        if (entry == nullptr)
            break;

        if (! FolderScan::isUsableName (entry->d_name))
            continue;

        auto isFolder = entry->d_type == DT_DIR;
        auto isFile = entry->d_type == DT_REG;

        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
        {
            if (::fstatat (::dirfd (dir), entry->d_name, &info, 0) != 0)
                continue;

            isFolder = S_ISDIR (info.st_mode);
            isFile = S_ISREG (info.st_mode);
        }

        if (! isFolder && ! isFile)
            continue;

        const auto child = prefix + juce::String::fromUTF8 (entry->d_name);
        goOn = visit (child, isFolder) && (! isFolder || walkFolderFrom (child, seen, visit));
    }

    ::closedir (dir);
    return goOn;
}

bool walkFolder (const juce::String& path, const EntryVisitor& visit)
{
    std::set<FolderId> seen;
    return walkFolderFrom (path, seen, visit);
}
#endif

/** A path juce::File takes without complaint. */
bool isUsablePath (const juce::String& path)
{
    return path.isNotEmpty() && juce::File::isAbsolutePath (path);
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
      pageModel (owner.getContext().pageModel),
      sampleTools (owner, std::make_unique<NativeFileChooserFactory>()),
      self (this)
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
    // A list still being built is abandoned; its worker ends before the grid goes.
    if (dropWorker != nullptr)
        dropWorker->removeAllJobs (true, -1);

    dropWorker.reset();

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

    if (modalListenerId == -1)
    {
        // A command edits the project, so one emitted elsewhere runs on the message thread.
        modalListenerId = context.modalEvents.subscribe (
            [this, safe = juce::Component::SafePointer<juce::Component> (this)] (ModalTypes type, juce::var payload) {
            if (type == ModalTypes::ClosePageEditor || type == ModalTypes::GridCommand)
                MessageThreadCall::run (safe, [this, type, payload] { handleModalEvent (type, payload); });
        });
    }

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

    if (modalListenerId != -1)
        context.modalEvents.unsubscribe (modalListenerId);

    launchpadListenerId = pageModelListenerId = playerListenerId = positionListenerId = modalListenerId = -1;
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
    // Taken before the drain: every event pushed before a drop is in the ring
    // by then, so a press whose release was dropped is handled before the
    // lists are cleared. A drop during the drain is seen on the next call.
    const auto lost = deviceEvents.takeOverflow();
    deviceEvents.drain ([this] (const LaunchpadEvent& event) { handleLaunchpadEvent (event); });

    // Releases were lost: the held lists cannot be trusted any more.
    if (lost)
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

void LaunchpadEditor::paintOverChildren (juce::Graphics& g)
{
    using launchpadEditor::contains;

    if (! dragActive && ! pastePreviewShown)
        return;

    const auto& theme = *zet::Themes::getInstance().theme;
    const auto launchpadType = (int) settings.getProperty (launchpadEditor::ids::launchpadType);
    // A paste preview draws only the frames of its landing pads.
    const auto& imagePads = dragActive ? draggedPads : std::vector<int>();

    for (auto p : imagePads)
    {
        const auto& pad = pageModel.getPadState (p);
        const auto x = (float) (padLeft + padStep * (p % 8));
        const auto y = (float) (padTop + padStep * (p / 8));
        g.setFont (EmbeddedFonts::robotoMediumFont().withHeight (14.0f));

        const auto slot = LaunchpadMediaBox::viewOfSlot (processor, p, pad.type);
        auto paintContext = BoxPaintContext::fromTheme (g, theme);
        paintContext.x = x + (float) dragOffset.x;
        paintContext.y = y + (float) dragOffset.y;
        paintContext.index = p;
        paintContext.hovered = p == hoveredPad;
        paintContext.selected = boxEditedFlag;
        paintContext.ghost = true;
        paintContext.pressed = contains (heldPads, p);
        paintContext.outputAvailable = slot.outputAvailable;

        BoxPainters::LiveValues values;
        values.launchpadType = launchpadType;
        values.noteName = pageModel.getPadNoteName (p);
        values.animation.flashOn = pageModel.isFlashing (p) && blinkOn;
        values.animation.pulsing = pageModel.isPulsing (p);
        values.animation.pulse = pulseAmount;
        values.transportActive = transportActive;
        values.projectTempo = projectTempo;
        values.stopGroup.groupState = pageModel.getGroupState (pad.stopGroup);
        values.stopGroup.flashOn = blinkOn;
        values.playback = slot.playback;

        if (painters.draw (paintContext, pad, values))
            continue;

        // A kind without a painter stays where it is.
        BoxPainters::drawErrorBox (g, x, y);

        if (p == hoveredPad)
        {
            g.setFont (g.getCurrentFont().withHeight (14.0f));
            g.drawText (juce::String (p + 1), juce::Rectangle<float> (x, y, 57.0f, 60.0f),
                        juce::Justification::bottomRight, false);
        }
    }

    const auto frame = ! targetsFree ? juce::Colour (0xfff01c00)
                     : pasteOverflow ? juce::Colour (0xffffea8a)
                                     : juce::Colours::white;
    g.setColour (frame);

    for (auto h : heldPads)
        if (! contains (imagePads, h) && h >= 0 && h <= 63)
            g.drawRoundedRectangle ((float) (padLeft + padStep * (h % 8)) - 1.5f,
                                    (float) (padTop + padStep * (h / 8)) - 1.5f, 63.0f, 63.0f, cornerRadius, 3.0f);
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

    const auto transport = processor.loopPlayer.getPublishedTransport();
    const auto nowActive = transport.followingHost || transport.running;
    const auto nowTempo = transport.bpm;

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

    // A paste's samples are in: the spinner closes below.
    if (pasteLoadRunning && ! loader.isBusy())
    {
        pasteLoadRunning = false;
        loaderWaiting = loaderFinished = true;
    }

    // A cancelled conversion never reports: its spinner must not show progress forever.
    if (conversionAwaited && loaderWaiting && conversionCompletion.expired())
        loaderFinished = true;

    if (loaderWaiting)
    {
        if (loaderFinished)
        {
            loaderWaiting = loaderFinished = false;
            conversionAwaited = false;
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

//==============================================================================
LaunchpadEditor::PressMode LaunchpadEditor::ModeSnapshot::mode() const noexcept
{
    if (boxEdited)
        return PressMode::boxEditor;

    if (pageEdited)
        return PressMode::pageEdit;

    if (timelineDragMode && timelineEdited)
        return PressMode::timeline;

    return PressMode::normal;
}

void LaunchpadEditor::send (int kind, int index, int velocity)
{
    context.launchpadEvents.emit ({ kind, index, (juce::uint8) velocity, 0 });
}

bool LaunchpadEditor::isPageBox (const juce::Component* c) const
{
    return std::any_of (pageBoxes.begin(), pageBoxes.end(), [c] (const auto& box) { return box.get() == c; });
}

int LaunchpadEditor::padUnder (juce::Point<int> p) const
{
    const auto c = columnAt (p.x);
    const auto r = rowAt (p.y);
    return c == -1 || r == -1 ? -1 : c + 8 * r;
}

int LaunchpadEditor::boxTypeAt (int pad, int missing)
{
    const auto& box = getBoxVar (pad);

    // A position the page lacks, or that holds no object, is empty.
    if (! box.isObject())
        return 0;

    return box.hasProperty (launchpadEditor::ids::type) ? (int) box[launchpadEditor::ids::type] : missing;
}

void LaunchpadEditor::clearHover()
{
    const auto previous = hoveredPad;
    hoveredTop = hoveredSide = hoveredPad = -1;
    refreshPad (previous);
}

void LaunchpadEditor::mouseMove (const juce::MouseEvent& e)
{
    if (isPageBox (e.originalComponent))
    {
        clearHover();
        return;
    }

    lastMouse = e.getPosition();
    const auto x = lastMouse.x;
    const auto y = lastMouse.y;
    const auto c = columnAt (x);
    const auto r = rowAt (y);
    auto top = -1;
    auto side = -1;
    auto pad = -1;

    if (padLeft <= x && x <= padRight && 8 <= y && y <= 68 && c != -1)
        top = c;
    else if (pageColumnLeft <= x && x <= pageColumnRight && padTop <= y && y <= padBottom && r != -1)
        side = r;
    else if (padLeft <= x && x <= padRight && padTop <= y && y <= padBottom && c != -1 && r != -1)
        pad = c + 8 * r;

    if (top != hoveredTop || side != hoveredSide || pad != hoveredPad)
    {
        const auto previousPad = hoveredPad;
        hoveredTop = top;
        hoveredSide = side;
        hoveredPad = pad;

        if (pad != previousPad)
        {
            refreshPad (previousPad);
            refreshPad (pad);
        }
    }

    if (pad != -1)
    {
        const auto inX = x - (padLeft + padStep * c) - 3;
        const auto inY = y - (padTop + padStep * r) - 3;
        stopHotspot = 0 <= inX && inX <= 8 && 0 <= inY && inY <= 8;
    }
}

void LaunchpadEditor::mouseEnter (const juce::MouseEvent& e)
{
    if (isPageBox (e.originalComponent) && hoveredPad != -1)
        clearHover();
}

void LaunchpadEditor::mouseExit (const juce::MouseEvent&)
{
    if (hoveredTop == -1 && hoveredSide == -1 && hoveredPad == -1)
        return;

    const auto previous = hoveredPad;
    hoveredTop = hoveredSide = hoveredPad = -1;

    if (previous >= 0 && previous <= 63)
        refreshPad (previous);
    else
        repaint();
}

void LaunchpadEditor::mouseDown (const juce::MouseEvent& e)
{
    if (isPageBox (e.originalComponent))
        return;

    if (hoveredTop != -1)
    {
        lastPressKind = LaunchpadEvent::topButtonPressed;
        lastPressIndex = hoveredTop;
        send (LaunchpadEvent::topButtonPressed, hoveredTop, 127);
        return;
    }

    if (hoveredSide != -1)
    {
        lastPressKind = LaunchpadEvent::sideButtonPressed;
        lastPressIndex = hoveredSide;
        send (LaunchpadEvent::sideButtonPressed, hoveredSide, 127);
        return;
    }

    const auto pad = hoveredPad;

    if (pad == -1)
        return;

    namespace ids = launchpadEditor::ids;
    modes.boxEdited = (bool) settings.getProperty (ids::boxEdited);
    modes.pageEdited = (bool) settings.getProperty (ids::pageEdited);
    modes.timelineDragMode = (bool) settings.getProperty (ids::timelineActive)
                          && ! (bool) settings.getProperty (ids::mediaExplorerActive);
    modes.timelineEdited = (bool) settings.getProperty (ids::timelineEdited);

    switch (modes.mode())
    {
        case PressMode::boxEditor:
            lastPressKind = LaunchpadEvent::padPressed;
            lastPressIndex = pad;
            send (LaunchpadEvent::padPressed, pad, 127);
            break;

        case PressMode::pageEdit:
            pageEditPress (e, pad);
            break;

        case PressMode::timeline:
        {
            if (boxTypeAt (pad, 100) == 0)
                break;

            // Edits send nothing to the controller, so nothing is released later.
            dragOriginPad = pad;
            draggedPads = { pad };
            otherPads.clear();
            for (int i = 0; i < 64; ++i)
                if (i != pad)
                    otherPads.push_back (i);
            dragActive = true;
            editedBox = -1;
            dragOffset = {};

            if (context.onGridDragStart)
                context.onGridDragStart (getBoxVar (pad).clone());

            refreshAllPads();
            repaint();
            break;
        }

        case PressMode::normal:
        {
            const auto& padState = pageModel.getPadState (pad);
            const auto boxId = pad + 64 * readPageNo() + 1;
            auto playing = false;

            if (stopHotspot && (padState.type == 5 || padState.type == 6))
            {
                const juce::ScopedLock lock (context.slotLock);
                playing = context.hasSlot (boxId) && context.getSlot (boxId).playing;
            }

            if (playing)
            {
                stopAtHotspot (pad);
                break;
            }

            lastPressKind = LaunchpadEvent::padPressed;
            lastPressIndex = pad;
            send (LaunchpadEvent::padPressed, pad, 127);
            break;
        }
    }
}

void LaunchpadEditor::stopAtHotspot (int pad)
{
    const auto& padState = pageModel.getPadState (pad);

    if (padState.type == 6)
        juce::ignoreUnused (processor.loopPlayer.postGroupStop (LoopPlayerProcessor::GroupStopKind::stopAndIdleStates,
                                                                padState.loop.group));
    else
        processor.samplePlayer.stopSlot (pad + 64 * readPageNo() + 1);
}

void LaunchpadEditor::stopBoxPlayback (const juce::var& box)
{
    namespace ids = launchpadEditor::ids;
    const auto type = box.hasProperty (ids::type) ? (int) box[ids::type] : 0;
    const auto id = box.hasProperty (ids::id) ? (int) box[ids::id] : 0;

    if ((type != 5 && type != 6) || id < 1)
        return;

    processor.samplePlayer.stopSlot (id);

    const auto group = box.hasProperty (ids::group) ? (int) box[ids::group] : 0;

    if (group >= 1 && group <= 8)
        juce::ignoreUnused (
            processor.loopPlayer.postGroupStop (LoopPlayerProcessor::GroupStopKind::resetIfPlayingBox, group, id));
}

void LaunchpadEditor::pageEditPress (const juce::MouseEvent& e, int pad)
{
    const auto column = pad % 8;
    const auto row = pad / 8;
    const auto insideSelection = context.selectionActive && context.selectionLeft <= column
                              && column <= context.selectionRight && context.selectionTop <= row
                              && row <= context.selectionBottom;
    pressInsideSelection = insideSelection;
    dragOriginPad = pad;
    // A target left over from the last gesture would swallow this drag's first move.
    dragTargetPad = pad;

    const auto validSelection = context.selectionActive && context.selectionLeft != -1 && context.selectionTop != -1
                             && context.selectionRight != -1 && context.selectionBottom != -1;

    if (e.mods.isRightButtonDown() || e.mods.isShiftDown())
    {
        if (e.mods.isShiftDown() && validSelection)
        {
            extendSelection = true;
            savedSelection = { context.selectionLeft, context.selectionTop, context.selectionRight,
                               context.selectionBottom };
            context.selectionLeft = std::min (context.selectionLeft, column);
            context.selectionTop = std::min (context.selectionTop, row);
            context.selectionRight = std::max (context.selectionRight, column);
            context.selectionBottom = std::max (context.selectionBottom, row);
        }
        else
        {
            extendSelection = false;
            context.selectionLeft = context.selectionRight = column;
            context.selectionTop = context.selectionBottom = row;
        }

        context.selectionActive = true;
        mouseDownPosition = e.getPosition();
        refreshAllPads();
        repaint();
        return;
    }

    if (! insideSelection)
    {
        context.selectionActive = true;
        context.selectionLeft = context.selectionRight = column;
        context.selectionTop = context.selectionBottom = row;
        mouseDownPosition = e.getPosition();
    }

    draggedPads.clear();
    otherPads.clear();

    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r)
        {
            const auto p = c + 8 * r;
            const auto selected = context.selectionLeft <= c && c <= context.selectionRight
                               && context.selectionTop <= r && r <= context.selectionBottom;

            if (selected && boxTypeAt (p, 100) != 0)
                draggedPads.push_back (p);
        }

    for (int p = 0; p < 64; ++p)
        if (! launchpadEditor::contains (draggedPads, p))
            otherPads.push_back (p);

    heldPads = draggedPads;
    dragActive = true;
    dragOffset = {};
    refreshAllPads();
    repaint();
}

void LaunchpadEditor::mouseDrag (const juce::MouseEvent& e)
{
    if (modes.pageEdited)
    {
        if (dragActive)
            pageEditDrag (e);
        else
            rubberBand (e);

        return;
    }

    if (modes.timelineDragMode && dragActive)
    {
        const auto column = dragOriginPad % 8;
        const auto oldLeft = (float) (padLeft + padStep * column + dragOffset.x);
        updateDragOffset (e);

        if (context.onGridDragMove)
            context.onGridDragMove (e.x, e.y);

        // Only while the drag image was still inside the grid.
        if ((int) oldLeft < 584)
            repaint();
    }
}

void LaunchpadEditor::updateDragOffset (const juce::MouseEvent& e)
{
    // From the event's own press position, each to the nearest integer, halves to even.
    const auto offset = e.position - e.mouseDownPosition;
    dragOffset = { (int) std::nearbyint (offset.x), (int) std::nearbyint (offset.y) };
}

void LaunchpadEditor::pageEditDrag (const juce::MouseEvent& e)
{
    updateDragOffset (e);
    const auto x = e.x;
    const auto y = e.y;
    const auto inside = padLeft <= x && x <= padRight && padTop <= y && y <= padBottom;

    if (context.selectionActive)
    {
        if (inside)
        {
            const auto target = padUnder ({ x, y });

            if (target != dragTargetPad)
            {
                dragTargetPad = target;

                if (target != -1)
                {
                    const auto dc = target % 8 - dragOriginPad % 8;
                    const auto dr = target / 8 - dragOriginPad / 8;
                    std::vector<int> shifted;
                    auto leaves = false;

                    for (auto p : draggedPads)
                    {
                        const auto c = p % 8 + dc;
                        const auto r = p / 8 + dr;
                        leaves = leaves || c < 0 || c > 7 || r < 0 || r > 7;
                        shifted.push_back (c + 8 * r);
                    }

                    const auto targets = leaves ? heldPads : shifted;
                    targetsFree = std::all_of (targets.begin(), targets.end(), [this] (int t) {
                        return launchpadEditor::contains (draggedPads, t) || boxTypeAt (t, 100) == 0;
                    });
                    heldPads = targets;
                }
            }
        }
    }
    else if (inside)
    {
        const auto target = padUnder ({ x, y });

        if (target == -1)
        {
            heldPads.clear();
            return;
        }

        if (target != dragTargetPad)
        {
            dragTargetPad = target;
            heldPads = { target };
        }
    }

    repaint();
}

void LaunchpadEditor::rubberBand (const juce::MouseEvent& e)
{
    updateDragOffset (e);
    const auto x0 = mouseDownPosition.x;
    const auto y0 = mouseDownPosition.y;
    const auto left = std::min (x0 + dragOffset.x, x0);
    const auto right = left + std::abs (dragOffset.x);
    const auto top = std::min (y0 + dragOffset.y, y0);
    const auto bottom = top + std::abs (dragOffset.y);

    auto firstColumn = std::max (left - padLeft, 0) / padStep;
    auto lastColumn = std::max (std::min (right, padRight) - padLeft, 0) / padStep;
    auto firstRow = std::max (top - padTop, 0) / padStep;
    auto lastRow = std::max (std::min (bottom, padBottom) - padTop, 0) / padStep;

    if (extendSelection)
    {
        firstColumn = std::min (firstColumn, savedSelection[0]);
        firstRow = std::min (firstRow, savedSelection[1]);
        lastColumn = std::max (lastColumn, savedSelection[2]);
        lastRow = std::max (lastRow, savedSelection[3]);
    }

    context.selectionLeft = firstColumn;
    context.selectionTop = firstRow;
    context.selectionRight = lastColumn;
    context.selectionBottom = lastRow;
    refreshAllPads();
    repaint();
}

void LaunchpadEditor::mouseUp (const juce::MouseEvent& e)
{
    if (modes.pageEdited && dragActive)
        pageEditRelease (e);
    else if (modes.timelineDragMode && dragActive)
    {
        if (context.onGridDragEnd)
            context.onGridDragEnd();

        dragActive = false;
    }

    releaseStep (e);
}

void LaunchpadEditor::pageEditRelease (const juce::MouseEvent& e)
{
    dragActive = false;

    if (const auto pad = padUnder (e.getPosition()); pad != -1)
        dragTargetPad = pad;

    if (dragTargetPad == dragOriginPad)
    {
        heldPads.clear();

        if (pressInsideSelection)
            clearSelection();

        refreshAllPads();
        repaint();
        return;
    }

    context.pushHistorySnapshot();

    if (context.selectionActive)
        moveSelectedBoxes();
    else
        swapBoxes();

    refreshAllPads();
    repaint();
    context.modalEvents.emit (ModalTypes::SelectionChanged, {});
}

void LaunchpadEditor::moveSelectedBoxes()
{
    namespace ids = launchpadEditor::ids;

    if (! targetsFree || draggedPads.empty() || heldPads.size() != draggedPads.size())
    {
        heldPads.clear();
        return;
    }

    const auto page = readPageNo();
    std::vector<std::pair<int, int>> slotRenames;
    BoxIdRemap::IdPairs idPairs;
    std::vector<juce::var> clones;

    for (size_t k = 0; k < draggedPads.size(); ++k)
        stopBoxPlayback (getBoxVar (draggedPads[k]));

    for (size_t k = 0; k < draggedPads.size(); ++k)
    {
        const auto& box = getBoxVar (draggedPads[k]);
        const auto newId = heldPads[k] + 64 * page + 1;
        const auto type = box.hasProperty (ids::type) ? (int) box[ids::type] : 100;
        const auto oldId = box.hasProperty (ids::id) ? (int) box[ids::id] : 0;

        if (type == 5 || type == 6)
        {
            const juce::ScopedLock lock (context.slotLock);

            if (context.hasSlot (oldId))
                slotRenames.emplace_back (oldId, newId);
        }

        auto clone = box.clone();

        if (oldId != 0 && clone.isObject())
        {
            clone.getDynamicObject()->setProperty (ids::id, newId);
            idPairs.push_back ({ oldId, newId });
        }

        clones.push_back (clone);
    }

    BoxIdRemap::remapChokeIds (context, idPairs);
    BoxIdRemap::remapTimelineIds (context, idPairs);

    for (auto pad : draggedPads)
        if (auto& box = getBoxVar (pad); box.isObject())
            box = JsonInput::parse ("{\"type\": 0}");

    for (size_t k = 0; k < clones.size(); ++k)
        if (auto& box = getBoxVar (heldPads[k]); box.isObject())
            box = clones[k];

    {
        // Look every slot up before renaming any, so a chain of moves cannot rename one twice.
        const juce::ScopedLock lock (context.slotLock);
        std::vector<int> indices;

        for (const auto& rename : slotRenames)
            indices.push_back (context.indexOfSlot (rename.first));

        for (size_t i = 0; i < indices.size(); ++i)
            if (indices[i] >= 0)
                context.slots[(size_t) indices[i]].boxId = slotRenames[i].second;
    }

    clearSelection();
    send (LaunchpadEvent::refreshAfterHistory, 0, 0);
}

void LaunchpadEditor::swapBoxes()
{
    namespace ids = launchpadEditor::ids;

    if (draggedPads.empty())
        return;

    const auto source = draggedPads.front();

    if (boxTypeAt (source, 100) == 0)
    {
        heldPads.clear();
        return;
    }

    stopBoxPlayback (getBoxVar (source));

    if (heldPads.empty() || heldPads.front() == -1)
    {
        heldPads.clear();
        send (LaunchpadEvent::refreshAfterHistory, 0, 0);
        return;
    }

    const auto target = heldPads.front();
    const auto page = readPageNo();
    const auto sourceId = source + 64 * page + 1;
    const auto targetId = target + 64 * page + 1;
    stopBoxPlayback (getBoxVar (target));

    auto sourceClone = getBoxVar (source).clone();
    auto targetClone = getBoxVar (target).clone();

    if (auto* object = sourceClone.getDynamicObject())
        object->setProperty (ids::id, targetId);

    if (auto* object = targetClone.getDynamicObject())
        object->setProperty (ids::id, sourceId);

    {
        const juce::ScopedLock lock (context.slotLock);
        const auto sourceSlot = context.indexOfSlot (sourceId);
        const auto targetSlot = context.indexOfSlot (targetId);

        if (sourceSlot >= 0)
            context.slots[(size_t) sourceSlot].boxId = targetId;

        if (targetSlot >= 0)
            context.slots[(size_t) targetSlot].boxId = sourceId;
    }

    if (auto& box = getBoxVar (source); box.isObject())
        box = targetClone;

    if (auto& box = getBoxVar (target); box.isObject())
        box = sourceClone;

    heldPads.clear();
    send (LaunchpadEvent::refreshAfterHistory, 0, 0);
}

void LaunchpadEditor::releaseStep (const juce::MouseEvent& e)
{
    tidySelection (e);

    if (lastPressKind == 100)
        return;

    const auto kind = lastPressKind == LaunchpadEvent::topButtonPressed  ? LaunchpadEvent::topButtonReleased
                    : lastPressKind == LaunchpadEvent::sideButtonPressed ? LaunchpadEvent::sideButtonReleased
                                                                         : LaunchpadEvent::padReleased;

    if (const auto pad = padUnder (e.getPosition()); pad != -1)
        hoveredPad = pad;

    lastPressKind = 100;
    send (kind, lastPressIndex, 0);
}

void LaunchpadEditor::tidySelection (const juce::MouseEvent& e)
{
    auto& left = context.selectionLeft;
    auto& top = context.selectionTop;
    auto& right = context.selectionRight;
    auto& bottom = context.selectionBottom;

    if (! context.selectionActive || left == -1 || top == -1 || right == -1 || bottom == -1)
        return;

    auto allEmpty = true;

    for (int c = left; c <= right; ++c)
        for (int r = top; r <= bottom; ++r)
            allEmpty = allEmpty && boxTypeAt (c + 8 * r, 0) == 0;

    if (allEmpty && (right > left || bottom > top))
    {
        right = left;
        bottom = top;
        repaint();
        context.modalEvents.emit (ModalTypes::SelectionChanged, {});
        return;
    }

    const auto emptyPad = [this] (int c, int r) { return pageModel.getPadState (c + 8 * r).type == 0; };
    const auto emptyColumn = [&] (int c) {
        for (int r = top; r <= bottom; ++r)
            if (! emptyPad (c, r))
                return false;
        return true;
    };
    const auto emptyRow = [&] (int r) {
        for (int c = left; c <= right; ++c)
            if (! emptyPad (c, r))
                return false;
        return true;
    };

    const std::array<int, 4> before { left, top, right, bottom };
    auto anyBox = false;

    for (int c = left; c <= right; ++c)
        anyBox = anyBox || ! emptyColumn (c);

    // An entirely empty rectangle keeps its bounds.
    if (anyBox)
    {
        while (emptyColumn (left))
            ++left;
        while (emptyColumn (right))
            --right;
        while (emptyRow (top))
            ++top;
        while (emptyRow (bottom))
            --bottom;
    }

    hoveredPad = padUnder (e.getPosition());

    if (before != std::array<int, 4> { left, top, right, bottom })
        repaint();

    context.modalEvents.emit (ModalTypes::SelectionChanged, {});
}

void LaunchpadEditor::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (context.onGridMouseWheel)
        context.onGridMouseWheel (e, wheel);
}

//==============================================================================
bool LaunchpadEditor::hasUsableSelection() const noexcept
{
    return context.selectionActive && context.selectionLeft >= 0 && context.selectionTop >= 0
        && context.selectionRight >= 0 && context.selectionBottom >= 0;
}

void LaunchpadEditor::handleModalEvent (ModalTypes type, const juce::var& payload)
{
    if (type == ModalTypes::ClosePageEditor)
        deselect();
    else if (type == ModalTypes::GridCommand)
        runGridCommand (EventPayloads::readGridCommand (payload));
}

void LaunchpadEditor::runGridCommand (int code)
{
    switch (code)
    {
        case 1:
            deselect();
            break;

        case 2:
            context.clipboardFromCut = false;
            copySelection (true);
            break;

        case 3:
            context.pushHistorySnapshot();
            context.clipboardFromCut = true;
            copySelection (false);
            deleteSelection();
            break;

        case 4:
            pasteClipboard();
            break;

        case 5:
            context.clipboardFromCut = false;
            context.pushHistorySnapshot();
            deleteSelection();
            break;

        case 6:
            showPastePreview();
            break;

        case 7:
            hidePastePreview();
            break;

        case 10:
            convertSelectedTempo();
            break;

        case 11:
            context.pushHistorySnapshot();
            convertTempoAll();
            break;

        default:
            break;
    }
}

void LaunchpadEditor::deselect()
{
    clearSelection();
    refreshAllPads();
    repaint();
}

void LaunchpadEditor::copySelection (bool deselectAfter)
{
    if (! hasUsableSelection())
        return;

    context.clipboardBoxes.clear();
    context.clipboardWidth = context.selectionRight - context.selectionLeft;
    context.clipboardHeight = context.selectionBottom - context.selectionTop;

    for (int c = context.selectionLeft; c <= context.selectionRight; ++c)
        for (int r = context.selectionTop; r <= context.selectionBottom; ++r)
            context.clipboardBoxes.push_back (getBoxVar (c + 8 * r).clone());

    if (deselectAfter)
        clearSelection();

    refreshAllPads();
    repaint();
}

void LaunchpadEditor::deleteSelection()
{
    if (! hasUsableSelection())
        return;

    // The players stop the boxes: their slots at once, a loop's group at the next block.
    for (int c = context.selectionLeft; c <= context.selectionRight; ++c)
        for (int r = context.selectionTop; r <= context.selectionBottom; ++r)
            stopBoxPlayback (getBoxVar (c + 8 * r));

    for (int c = context.selectionLeft; c <= context.selectionRight; ++c)
        for (int r = context.selectionTop; r <= context.selectionBottom; ++r)
            if (auto& box = getBoxVar (c + 8 * r); box.isObject())
                box = JsonInput::parse ("{\"type\": 0}");

    clearSelection();
    context.releaseUnusedSlots();
    send (LaunchpadEvent::refreshAfterHistory, 0, 0);
    refreshAllPads();
    repaint();
}

void LaunchpadEditor::showPastePreview()
{
    using launchpadEditor::ids::type;

    if (context.clipboardBoxes.empty() || ! hasUsableSelection())
        return;

    targetsFree = true;
    pasteOverflow = false;
    size_t k = 0;

    for (int dc = 0; dc <= context.clipboardWidth; ++dc)
    {
        for (int dr = 0; dr <= context.clipboardHeight; ++dr, ++k)
        {
            if (k >= context.clipboardBoxes.size())
                continue;

            const auto& box = context.clipboardBoxes[k];
            const auto t = box.isObject() ? launchpadEditor::readKey (box, type, 100) : 0;
            const auto column = context.selectionLeft + dc;
            const auto row = context.selectionTop + dr;

            if (column > 7 || row > 7)
            {
                pasteOverflow = true;
                continue;
            }

            if (t == 0)
                continue;

            const auto pad = column + 8 * row;
            heldPads.push_back (pad);

            if (boxTypeAt (pad, 100) != 0)
                targetsFree = false;
        }
    }

    pastePreviewShown = true;
    refreshAllPads();
    repaint();
}

void LaunchpadEditor::hidePastePreview()
{
    heldPads.clear();
    targetsFree = true;
    pastePreviewShown = false;
    refreshAllPads();
    repaint();
}

void LaunchpadEditor::pasteClipboard()
{
    namespace ids = launchpadEditor::ids;

    if (targetsFree)
        context.pushHistorySnapshot();

    // Refused without a selection, and while the last preview found an occupied pad.
    if (! hasUsableSelection() || ! targetsFree)
        return;

    pastePreviewShown = false;
    const auto columnSpan = context.clipboardWidth;
    const auto rowSpan = context.clipboardHeight;
    const auto expected = columnSpan >= 0 && rowSpan >= 0 ? (juce::int64) (columnSpan + 1) * (rowSpan + 1) : -1;
    std::vector<juce::var> loadList;

    if ((juce::int64) context.clipboardBoxes.size() == expected)
    {
        const auto page = readPageNo();
        BoxIdRemap::IdPairs pairs;
        size_t k = 0;

        for (int c = context.selectionLeft; c <= context.selectionLeft + columnSpan; ++c)
        {
            for (int r = context.selectionTop; r <= context.selectionTop + rowSpan; ++r, ++k)
            {
                if (c >= 8 || r >= 8)
                    continue;

                auto b = context.clipboardBoxes[k].clone();

                if (! b.isObject())
                    continue;

                const auto t = launchpadEditor::readKey (b, ids::type, 100);

                if (t == 5 || t == 6)
                {
                    const auto n = page * 64 + c + 8 * r + 1;

                    if (context.clipboardFromCut)
                        pairs.push_back ({ launchpadEditor::readKey (b, ids::id, 0), n });

                    b.getDynamicObject()->setProperty (ids::id, n);
                    loadList.push_back (b);
                }

                // An empty cell of the copied block never erases a target.
                if (t != 0)
                    getBoxVar (c + 8 * r) = b;
            }
        }

        if (context.clipboardFromCut && ! pairs.empty())
        {
            BoxIdRemap::remapChokeIds (context, pairs);
            BoxIdRemap::remapTimelineIds (context, pairs);
        }

        context.clipboardFromCut = false;
    }

    for (const auto& b : loadList)
    {
        addLogLine (context, "Pasting, type: " + juce::String (launchpadEditor::readKey (b, ids::type, 100)));
        pendingSampleLoads.addIfNotAlreadyThere ((int) b[ids::id]);
    }

    if (! loadList.empty())
    {
        processor.showSpinner ("Loading samples", {});
        loadPastedSamples();
    }

    clearSelection();
    send (LaunchpadEvent::refreshAfterHistory, 0, 0);
    refreshAllPads();
    repaint();
}

void LaunchpadEditor::loadPastedSamples()
{
    if (pendingSampleLoads.isEmpty())
        return;

    auto& loader = processor.getSampleLoader();

    if (loader.isBusy())
    {
        juce::Timer::callAfterDelay (100, [safe = self] {
            if (auto* grid = safe.getComponent())
                grid->loadPastedSamples();
        });
        return;
    }

    loader.startLoadBoxList (std::exchange (pendingSampleLoads, {}));
    pasteLoadRunning = true;
    loaderWaiting = true;
    loaderFinished = false;
}

void LaunchpadEditor::convertSelectedTempo()
{
    namespace ids = launchpadEditor::ids;
    context.pushHistorySnapshot();

    if (! hasUsableSelection())
        return;

    PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);
    const auto target = EventPayloads::readTargetTempo (settings);

    if (! target.has_value() || ! launchpadEditor::isConvertibleTempo (*target))
        return;

    // Chosen from the box data alone: the files are read by the loader's job.
    juce::Array<int> boxIds;

    for (int c = context.selectionLeft; c <= context.selectionRight; ++c)
    {
        for (int r = context.selectionTop; r <= context.selectionBottom; ++r)
        {
            const auto& box = getBoxVar (c + 8 * r);

            if (launchpadEditor::readKey (box, ids::type, 0) != 6)
                continue;

            const auto path = box.hasProperty (ids::filePath) ? box[ids::filePath].toString() : juce::String();
            const auto id = launchpadEditor::readKey (box, ids::id, 0);
            const auto bpm = launchpadEditor::readKey (box, ids::bpm, 0);

            if (path.isNotEmpty() && id != 0 && bpm != 0 && bpm != *target)
                boxIds.add (id);
        }
    }

    if (! boxIds.isEmpty())
        startTempoConversion (std::move (boxIds), *target);

    repaint();
}

void LaunchpadEditor::convertTempoAll()
{
    namespace ids = launchpadEditor::ids;
    PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);
    const auto target = settings.getProperty (ids::bpm).isVoid() ? 0 : (int) settings.getProperty (ids::bpm);

    if (! launchpadEditor::isConvertibleTempo (target))
        return;

    juce::Array<int> boxIds;

    for (int n = 1; n <= BoxAddress::maxBoxId; ++n)
    {
        const auto& box = BoxAddress::findBox (context.projectData, n);

        if (launchpadEditor::readKey (box, ids::type, 0) != 6)
            continue;

        const auto bpm = launchpadEditor::readKey (box, ids::bpm, 0);
        const auto path = box.hasProperty (ids::filePath) ? box[ids::filePath].toString() : juce::String();

        if (bpm != 0 && path.isNotEmpty() && bpm != target)
            boxIds.add (n);
    }

    if (boxIds.isEmpty())
        return;

    startTempoConversion (std::move (boxIds), target);
    refreshAllPads();
    repaint();
}

void LaunchpadEditor::startTempoConversion (juce::Array<int> boxIds, int tempo)
{
    auto& loader = processor.getSampleLoader();

    // Held by the completion while it can still come: a cancelled job drops it
    // unseen (SampleLoader::cancel), and the tick then ends the wait itself.
    const auto completion = std::make_shared<int> (0);

    // The loader posts this to the message thread; it posts the end once more.
    const auto started = loader.startUpdateBpm (std::move (boxIds), tempo, [safe = self, completion] {
        auto* grid = safe.getComponent();

        if (grid == nullptr)
            return;

        // No file could be assigned again: the spinner closes, nothing else is sent.
        if (grid->processor.getSampleLoader().getConvertedBoxCount() == 0)
        {
            grid->loaderWaiting = grid->loaderFinished = true;
            return;
        }

        juce::MessageManager::callAsync ([safe, completion] {
            if (auto* g = safe.getComponent())
                g->finishTempoConversion();
        });
    });

    if (! started)
        return;

    conversionCompletion = completion;
    conversionAwaited = true;
    loaderWaiting = true;
    loaderFinished = false;
    processor.showSpinner ("Converting sample BPM", {});
}

void LaunchpadEditor::finishTempoConversion()
{
    context.syncClipSlots();
    context.rebuildTimeline();
    context.modalEvents.emit (ModalTypes::ProjectReloaded, {});
    loaderWaiting = loaderFinished = true;
    send (LaunchpadEvent::refreshAfterHistory, 0, 0);
}

void LaunchpadEditor::addLogLine (Context& target, const juce::String& line)
{
    target.textLog.add (line);
}

//==============================================================================
namespace launchpadEditor
{
namespace
{
/** Builds a drop's load list on the drop worker and hands it on. */
class DropListJob final : public juce::ThreadPoolJob
{
public:
    DropListJob (juce::StringArray pathsToScan, bool searchInFolders,
                 std::function<void (juce::Array<juce::File>)> onListed)
        : juce::ThreadPoolJob ("Drop list"),
          paths (std::move (pathsToScan)),
          searchFolders (searchInFolders),
          done (std::move (onListed))
    {
    }

    JobStatus runJob() override
    {
        auto files = LaunchpadEditor::collectDropFiles (paths, searchFolders, [this] { return shouldExit(); });

        if (! shouldExit())
            done (std::move (files));

        return jobHasFinished;
    }

private:
    juce::StringArray paths;
    bool searchFolders;
    std::function<void (juce::Array<juce::File>)> done;
};

juce::String skippedMessage (const juce::StringArray& names)
{
    if (names.size() >= 3)
        return juce::String (names.size()) + " samples exceeded the 32-second limit and were skipped.";

    juce::String message ("The following samples exceeded the 32-second limit and were skipped:\n\n");

    for (const auto& name : names)
        message << "- " << name << "\n";

    return message;
}
} // namespace
} // namespace launchpadEditor

bool LaunchpadEditor::isAudioPath (const juce::String& path)
{
    static const juce::StringArray extensions { ".wav", ".aif", ".aiff", ".mp3", ".ogg", ".caf" };

    for (const auto& extension : extensions)
        if (path.endsWithIgnoreCase (extension))
            return true;

    return false;
}

juce::Array<juce::File> LaunchpadEditor::collectDropFiles (const juce::StringArray& dropPaths, bool searchFolders,
                                                           const std::function<bool()>& stop)
{
    juce::Array<juce::File> files;

    for (const auto& path : dropPaths)
    {
        if (stop())
            break;

        if (! launchpadEditor::isUsablePath (path))
            continue;

        const juce::File file (path);

        if (! file.isDirectory())
        {
            // Desktop drops name files that are there; the loader reports any that fail.
            if (isAudioPath (path) && (searchFolders || file.existsAsFile()))
                files.add (file);
        }
        else if (searchFolders)
        {
            launchpadEditor::walkFolder (path, [&] (const juce::String& entry, bool isFolder) {
                if (! isFolder && isAudioPath (entry))
                    files.add (juce::File (entry));

                return ! stop();
            });
        }
    }

    return files;
}

bool LaunchpadEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Runs while the pointer moves: a folder search ends at its first audio
    // file, and a huge tree is accepted unseen rather than freezing the drag.
    auto entries = 0;

    for (const auto& path : files)
    {
        const auto isFolder = launchpadEditor::isUsablePath (path) && juce::File (path).isDirectory();

        if (! isFolder)
        {
            if (isAudioPath (path))
                return true;

            continue;
        }

        auto found = false;

        launchpadEditor::walkFolder (path, [&] (const juce::String& entry, bool isSubFolder) {
            found = (! isSubFolder && isAudioPath (entry)) || ++entries >= interestEntryLimit;
            return ! found;
        });

        if (found)
            return true;
    }

    return false;
}

void LaunchpadEditor::filesDropped (const juce::StringArray& files, int x, int y)
{
    if (! isEmptyBoxAt (x, y))
        return;

    if (const auto first = boxNumberAt (x, y); first > 0)
        startDrop (first, files, true);
}

bool LaunchpadEditor::isInterestedInDragSource (const SourceDetails& details)
{
    return details.description.isArray() && details.description.size() > 0;
}

void LaunchpadEditor::itemDragEnter (const SourceDetails&)
{
    dropHoverPad = -1;
    repaint();
}

void LaunchpadEditor::itemDragMove (const SourceDetails& details)
{
    const auto column = columnAt (details.localPosition.x);
    const auto row = rowAt (details.localPosition.y);
    const auto pad = column == -1 || row == -1 ? -1 : column + 8 * row;

    if (pad != dropHoverPad)
    {
        dropHoverPad = pad;
        repaint();
    }
}

void LaunchpadEditor::itemDragExit (const SourceDetails&)
{
    dropHoverPad = -1;
    repaint();
}

void LaunchpadEditor::itemDropped (const SourceDetails& details)
{
    itemDragExit (details);

    const auto x = details.localPosition.x;
    const auto y = details.localPosition.y;

    if (! isEmptyBoxAt (x, y))
        return;

    const auto first = boxNumberAt (x, y);

    if (first <= 0)
        return;

    juce::StringArray listed;

    if (const auto* list = details.description.getArray())
        for (const auto& element : *list)
            listed.add (element.toString());

    startDrop (first, listed, false);
}

bool LaunchpadEditor::isEmptyBoxAt (int x, int y)
{
    const auto column = columnAt (x);
    const auto row = rowAt (y);

    if (column == -1 || row == -1)
    {
        editedBox = -1;
        return false;
    }

    editedBox = column + 8 * row;
    return launchpadEditor::readKey (getBoxVar (editedBox), launchpadEditor::ids::type, 100)
        == static_cast<int> (BoxType::empty);
}

int LaunchpadEditor::boxNumberAt (int x, int y)
{
    const auto column = columnAt (x);
    const auto row = rowAt (y);

    if (column == -1 || row == -1)
    {
        editedBox = -1;
        return -1;
    }

    editedBox = column + 8 * row;
    return BoxAddress::boxesPerPage * readPageNo() + editedBox + 1;
}

void LaunchpadEditor::startDrop (int firstBox, const juce::StringArray& dropPaths, bool searchFolders)
{
    processor.showSpinner ("Loading samples", {});

    if (dropWorker == nullptr)
        dropWorker = std::make_unique<juce::ThreadPool> (1);

    dropWorker->addJob (new launchpadEditor::DropListJob (dropPaths, searchFolders,
                                                          [safe = self, firstBox] (juce::Array<juce::File> files) {
        juce::MessageManager::callAsync ([safe, firstBox, files] {
            if (auto* grid = safe.getComponent())
                grid->loadDropList (firstBox, files);
        });
                        }),
                        true);
}

void LaunchpadEditor::loadDropList (int firstBox, const juce::Array<juce::File>& files)
{
    if (files.isEmpty())
    {
        processor.hideSpinner();
        return;
    }

    sampleTools.handOver ([safe = self, firstBox, files] {
        auto* grid = safe.getComponent();

        if (grid == nullptr)
            return;

        // The loader may have been busy filling boxes meanwhile: start at the
        // first box that is still empty.
        auto start = firstBox;
        BoxTools tools (grid->context);

        if (launchpadEditor::readKey (grid->context.getBoxData (start), launchpadEditor::ids::type, 100)
            != static_cast<int> (BoxType::empty))
            start = tools.nextBoxNumber (start);

        if (start <= 0)
        {
            grid->processor.hideSpinner();
            return;
        }

        grid->processor.getSampleLoader().openSampleWithProgress (start, files, [safe] (SampleFile, juce::Array<int> boxes) {
            auto* loaded = safe.getComponent();

            if (loaded == nullptr)
                return;

            // Read now: the job has ended, and the next one would clear them.
            auto names = loaded->processor.getSampleLoader().getSkippedNames();

            juce::MessageManager::callAsync ([safe, names, boxes] {
                if (auto* grid2 = safe.getComponent())
                {
                    grid2->skippedSamples = names;
                    grid2->onFilesDroppedLoaded (boxes);
                }
            });
        });
    });
}

void LaunchpadEditor::onFilesDroppedLoaded (juce::Array<int> boxNumbers)
{
    processor.showSpinner ("Analyzing samples...", {});

    sampleTools.autoConvertToLoopsAsync (std::move (boxNumbers), [safe = self] {
        if (auto* grid = safe.getComponent())
            grid->reportDrop();
    });
}

void LaunchpadEditor::reportDrop()
{
    send (LaunchpadEvent::refreshAfterHistory, 0, 0);
    context.modalEvents.emit (ModalTypes::HideSpinner, {});
    repaint();

    if (! skippedSamples.isEmpty())
    {
        const auto message = launchpadEditor::skippedMessage (skippedSamples);
        skippedSamples.clear();

        if (processor.alertCallback != nullptr)
            processor.alertCallback ("Samples Skipped", message);
    }

    processor.reportLoadErrors();
}
