/*
 * Builds the window's content and keeps it in step with the settings tree, the modal bus and the
 * processor. Construction lays out the current panel, then hooks up the listeners and the
 * processor's callbacks, which the destructor takes down again. A change to the panel type, window
 * scale or project name is posted to the message thread and handled there by a new layout or
 * title. The start-up timer polls the processor until the modules run and no load is pending, then
 * reopens the side panels that were in use. Spinner and title requests, the editor's own included,
 * travel over the bus and end in handleModalEvent.
 */
#include "app/TsAudioProcessorEditor.h"

#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/VarReader.h"
#include "model/WorkingStateKeys.h"
#include "processor/TsAudioProcessor.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <utility>

namespace tsAudioProcessorEditor
{
namespace
{
namespace ids = projectIdentifiers;

const juce::Identifier titleKey { "title" };
const juce::Identifier messageKey { "message" };

// A payload that is not an object, or lacks the key, gives an empty string, so a spinner can be
// requested without texts.
juce::String readText (const juce::var& payload, const juce::Identifier& key)
{
    return payload.isObject() ? payload.getProperty (key, {}).toString() : juce::String();
}
} // namespace
} // namespace tsAudioProcessorEditor

namespace local = tsAudioProcessorEditor;

// The editor and its panels keep references to the processor and its Context, so both must outlive
// it.
TsAudioProcessorEditor::TsAudioProcessorEditor (TsAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      context (p.getContext()),
      tsProcessor (p),
      settings (p.getContext().settings),
      controllerPanel (p),
      instrumentPanel (p),
      modalsOld (p),
      projectFileHandler (p),
      modalsEditor (p)
{
    constructor();
}

void TsAudioProcessorEditor::constructor()
{
    // Opaque tells JUCE not to paint what lies behind; as paint draws nothing, the panel shown has
    // to fill the whole editor.
    setOpaque (true);
    setComponentID ("PluginEditor");
    setName ("PluginEditor");

    widgetOverlay.setComponentID ("WidgetOverlay");
    widgetOverlay.setName ("WidgetOverlay");

    // JUCE's default too (since the members were made), so that menus,
    // tooltips and windows outside the editor's tree share the theme.
    setLookAndFeel (&lookAndFeel);

    // Called directly, as the settings listener is not registered yet. It also adds the layers in
    // their stacking order; adding them again further down leaves that order alone, because JUCE
    // ignores a component that is already a child.
    updatePanelLayout();
    startTimer (startupTimerMs);
    subscribeEvents();

    tsProcessor.themeChangedCallback = [safeThis = juce::Component::SafePointer<TsAudioProcessorEditor> (this)] {
        if (auto* editor = safeThis.getComponent())
            editor->themeChanged();
    };

    // Wakes the timer after timerCallback has stopped it for want of anything to load. Once the
    // start-up sequence has run, startUpDone keeps it from running a second time.
    tsProcessor.modulesInitialisedCallback = [safeThis = juce::Component::SafePointer<TsAudioProcessorEditor> (this)] {
        if (auto* editor = safeThis.getComponent())
            if (! editor->startUpDone && ! editor->isTimerRunning())
                editor->startTimer (startupTimerMs);
    };

    // The overlay is declared before modalsEditor and so destroyed after it, which keeps this
    // pointer valid for as long as modalsEditor exists.
    modalsEditor.dialogOverlay = &dialogOverlay;
    addChildComponent (dialogOverlay);
    addChildComponent (widgetOverlay);
    addChildComponent (alertOverlay);

    initAlertAndConfirm();

    addChildComponent (spinner);
    spinner.setAlwaysOnTop (true);

    // The editor has no parent during construction, so this first call finds no window and only
    // arms the retry. In a plug-in there may never be a TopLevelWindow to find, and the retry
    // would go on for the editor's whole life.
    if (tsProcessor.isStandalone)
        fixWindowPositionIfNeeded();

    // Delayed because the editor is its own top-level component until it is put in a window; a
    // title set now would rename the editor instead.
    titleTimer.start (titleDelayMs, [this] { updateWindowTitle(); });

    tsProcessor.showStartupWarnings();
}

TsAudioProcessorEditor::~TsAudioProcessorEditor()
{
    stopTimer();
    unsubscribeEvents();

    // Nothing may reach this editor through the processor once it is gone.
    tsProcessor.restoreDefaultCallbacks();

    // The look-and-feel is a member and is destroyed before the Component base, so the editor must
    // let go of it here.
    setLookAndFeel (nullptr);
    lookAndFeel.removeAsDefault();
}

//==============================================================================
void TsAudioProcessorEditor::paint (juce::Graphics&)
{
}

void TsAudioProcessorEditor::resized()
{
    const auto area = getLocalBounds();

    for (auto* layer : { static_cast<juce::Component*> (&widgetOverlay), static_cast<juce::Component*> (&dialogOverlay),
                         static_cast<juce::Component*> (&alertOverlay), static_cast<juce::Component*> (&spinner) })
        layer->setBounds (area);
}

void TsAudioProcessorEditor::setScaleFactor (float newScale)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (! (newScale > 0.0f))
        return;

    auto& desktop = juce::Desktop::getInstance();

    if (! scalesEqual (desktop.getGlobalScaleFactor(), newScale))
        desktop.setGlobalScaleFactor (newScale);

    updatePanelLayout();
}

//==============================================================================
void TsAudioProcessorEditor::updatePanelLayout()
{
    const auto panelType = VarReader::readInt (settings, local::ids::panelType, 0, INT_MIN, INT_MAX);

    // Taking everything out first lets the stacking order be rebuilt from the bottom. The children
    // are members, and JUCE does not delete them on removal.
    removeAllChildren();
    applyWindowScale();

    if (panelType == InstrumentPanelEditor::controllerPanelId)
        showControllerPanel();
    else if (panelType == InstrumentPanelEditor::instrumentPanelId)
        showInstrumentPanel();

    // The command handler needs no place in the window, only a parent that
    // leads its choosers and messages to the window; below everything.
    addChildComponent (projectFileHandler, 0);

    // The older modals cover the editor like the other layers.
    modalsOld.setBounds (getLocalBounds());

    // Listed bottom to top. addChildComponent does not change visibility, so a layer that was
    // showing before a panel switch is not hidden by it.
    for (auto* layer : { static_cast<juce::Component*> (&modalsOld), static_cast<juce::Component*> (&dialogOverlay),
                         static_cast<juce::Component*> (&widgetOverlay), static_cast<juce::Component*> (&alertOverlay),
                         static_cast<juce::Component*> (&spinner) })
        addChildComponent (layer);

    modalsOld.initialiseBeatWindow();

    // Panel switches come through here too; the flag limits this report to the first layout. The
    // start-up timer asks for another once loading has ended.
    if (! firstLayoutDone)
    {
        firstLayoutDone = true;
        tsProcessor.reportLoadErrors();
    }
}

void TsAudioProcessorEditor::applyWindowScale()
{
    const auto scale = readScale();
    auto& desktop = juce::Desktop::getInstance();

    if (! scalesEqual (desktop.getGlobalScaleFactor(), scale))
        desktop.setGlobalScaleFactor (scale);
}

void TsAudioProcessorEditor::showControllerPanel()
{
    removeAllChildren();

    // One open side panel is enough for the full width. The settings listener does not react to
    // these four flags, so a change to them alone brings no new layout from this class.
    const bool sidePanel = readFlag (local::ids::boxEdited) || readFlag (local::ids::pageEdited)
                        || readFlag (local::ids::timelineActive) || readFlag (local::ids::mediaExplorerActive);

    // The size comes first: setSize makes resized fit the layers, and the panel's bounds are then
    // taken from the new width and height.
    setSize (sidePanel ? controllerPanel.panelWidth : narrowWidth, controllerPanel.panelHeight);
    controllerPanel.setBounds (0, 0, getWidth(), getHeight());

    controllerPanel.grid.activate();

    // Stopped while the instrument panel showed; a running one keeps its beat.
    for (auto [timer, periodMs] : { std::pair<PolledTimer*, int> { &controllerPanel.leftToolbar, LeftToolbarEditor::timerPeriodMs },
                                    std::pair<PolledTimer*, int> { &controllerPanel.player, PlayerEditor::timerPeriodMs },
                                    std::pair<PolledTimer*, int> { &controllerPanel.tempo, TempoEditor::tickPeriodMs },
                                    std::pair<PolledTimer*, int> { &controllerPanel.masterVolume, MasterVolEditor::timerPeriodMs } })
        if (! timer->isTimerRunning())
            timer->startTimer (periodMs);

    addAndMakeVisible (controllerPanel);
}

void TsAudioProcessorEditor::showInstrumentPanel()
{
    // Counterpart of the activate call in showControllerPanel; the two have to stay paired when
    // either panel's code changes.
    controllerPanel.grid.deactivate();

    // A job left running would load into a grid nobody sees; cancelling
    // through the processor also hides its spinner and gives a cancelled
    // tempo conversion its output back.
    if (tsProcessor.getSampleLoader().isBusy())
        tsProcessor.cancelSampleLoading();

    // Hidden with the panel, its displays need no ticks; showing it starts them again.
    controllerPanel.leftToolbar.stopTimer();
    controllerPanel.player.stopTimer();
    controllerPanel.tempo.stopTimer();
    controllerPanel.masterVolume.stopTimer();

    removeAllChildren();

    setSize (instrumentPanel.panelWidth, instrumentPanel.panelHeight);
    instrumentPanel.setBounds (0, 0, getWidth(), getHeight());

    instrumentPanel.panelSelector.setSelectedId (InstrumentPanelEditor::instrumentPanelId, false);
    instrumentPanel.refreshChannelSelector();

    // A stored 0 stands for all groups and is mapped to that entry's own id; 1 to 8 are used as
    // they are, so 3 selects id 3.
    const auto group = VarReader::readInt (settings, local::ids::groupNo, 0, 0, 8);
    instrumentPanel.groupSelector.setSelectedId (group == 0 ? InstrumentPanelEditor::allGroupsId : group);

    addAndMakeVisible (instrumentPanel);
}

//==============================================================================
void TsAudioProcessorEditor::subscribeEvents()
{
    // JUCE ignores a listener that is added twice, but the bus subscription needs its own guard:
    // an id of -1 means there is none.
    settings.addListener (this);

    if (modalSubscriptionId != -1)
        return;

    // The plain this serves the part that runs during the emit, while the subscription lasts. The
    // posted part can run after the editor has gone and therefore goes through the safe pointer.
    modalSubscriptionId = context.modalEvents.subscribe (
        [this, safeThis = juce::Component::SafePointer<TsAudioProcessorEditor> (this)] (ModalTypes type, const juce::var& payload) {
        if (type != ModalTypes::ShowSpinner && type != ModalTypes::HideSpinner && type != ModalTypes::SetWindowTitle)
            return;

        // Once one code waits in the queue, later ones queue behind it, so
        // a spinner shown from a worker and hidden here ends hidden.
        if (juce::MessageManager::existsAndIsCurrentThread() && queuedModalEvents.load() == 0)
        {
            handleModalEvent (type, payload);
            return;
        }

        // Counted before posting, so the count cannot drop before it has risen. Example: a
        // worker's show makes it 1; a hide from the message thread then sees 1, queues as well and
        // makes it 2; show and hide run in that order and bring it back to 0.
        ++queuedModalEvents;
        juce::MessageManager::callAsync ([safeThis, type, payload] {
            if (auto* editor = safeThis.getComponent())
            {
                // Lowered before handling, so that an event raised by the handling itself runs at
                // once when nothing else is queued.
                --editor->queuedModalEvents;
                editor->handleModalEvent (type, payload);
            }
        });
    });
}

void TsAudioProcessorEditor::unsubscribeEvents()
{
    settings.removeListener (this);

    if (modalSubscriptionId != -1)
    {
        context.modalEvents.unsubscribe (modalSubscriptionId);
        modalSubscriptionId = -1;
    }
}

void TsAudioProcessorEditor::handleModalEvent (ModalTypes type, const juce::var& payload)
{
    if (type == ModalTypes::ShowSpinner)
    {
        const auto title = local::readText (payload, local::titleKey);
        const auto message = local::readText (payload, local::messageKey);

        // While shown, show() only replaces the texts and repaints them.
        spinnerShown = true;
        spinner.show (title, message);
    }
    else if (type == ModalTypes::HideSpinner)
    {
        // Hide requests also come when no spinner is up, as timerCallback sends one at the end of
        // every start-up; those are dropped here.
        if (spinnerShown)
        {
            spinnerShown = false;
            spinner.hide();
        }
    }
    else if (type == ModalTypes::SetWindowTitle)
    {
        // For a component that owns a native window, JUCE passes the name on as the window's
        // title.
        if (auto* window = getTopLevelComponent())
            window->setName (payload.toString());
    }
}

void TsAudioProcessorEditor::initAlertAndConfirm()
{
    const juce::Component::SafePointer<TsAudioProcessorEditor> safeThis (this);

    tsProcessor.alertCallback = [safeThis] (juce::String title, juce::String message) {
        if (auto* editor = safeThis.getComponent())
            editor->alertOverlay.showAlert (title, message);
    };

    tsProcessor.confirmCallback = [safeThis] (juce::String title, juce::String message, juce::String confirmText,
                                              std::function<void (bool)> onResult) {
        // If the editor is gone, onResult is dropped without being called, with neither true nor
        // false, so callers cannot count on an answer.
        if (auto* editor = safeThis.getComponent())
            editor->alertOverlay.showConfirm (title, message, std::move (onResult), confirmText);
    };
}

void TsAudioProcessorEditor::themeChanged()
{
    lookAndFeel.applyThemeColours();
    setLookAndFeel (&lookAndFeel);
    repaint();
}

//==============================================================================
void TsAudioProcessorEditor::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A ValueTree listener also hears changes in subtrees, where a property of the same name would
    // mean something else.
    if (tree != settings)
        return;

    const juce::Component::SafePointer<TsAudioProcessorEditor> safeThis (this);

    if (property == local::ids::panelType)
    {
        // The property can be set from a control inside the panel about to be removed; posting
        // lets that control's handler return first. The layout reads the type when it runs, so
        // after two quick changes both layouts show the latest one.
        juce::MessageManager::callAsync ([safeThis] {
            if (auto* editor = safeThis.getComponent())
                editor->updatePanelLayout();
        });
    }
    else if (property == local::ids::windowScale)
    {
        const auto scale = readScale();

        juce::MessageManager::callAsync ([safeThis, scale] {
            if (auto* editor = safeThis.getComponent())
                editor->setScaleFactor (scale);
        });
    }
    else if (property == local::ids::newProjectName || property == local::ids::projectExtension)
    {
        // Save as, open and new rename the project: the title follows.
        juce::MessageManager::callAsync ([safeThis] {
            if (auto* editor = safeThis.getComponent())
                editor->updateWindowTitle();
        });
    }
}

//==============================================================================
void TsAudioProcessorEditor::timerCallback()
{
    // The audio callback settles a finished load; only its flag is read here.
    const bool loadPending = tsProcessor.samplePlayer.loadPending.load();

    // Start-up is complete. Stopping the timer and setting startUpDone before the rest means that
    // nothing called below can set the sequence going again.
    if (tsProcessor.modulesInitialised && ! loadPending)
    {
        context.modalEvents.emit (ModalTypes::HideSpinner);
        stopTimer();
        startUpDone = true;
        markStartedProjectUnchanged();
        tsProcessor.reportLoadErrors();

        // An active timeline is reopened; an edited flag left over without an active timeline is
        // cleared.
        if (readFlag (local::ids::timelineActive))
            context.modalEvents.emit (ModalTypes::OpenTimeline);
        else if (readFlag (local::ids::timelineEdited))
            settings.setProperty (local::ids::timelineEdited, false, nullptr);

        if (readFlag (local::ids::mediaExplorerActive))
        {
            // Cleared before the event goes out, so whoever handles it finds the flag false.
            settings.setProperty (local::ids::mediaExplorerActive, false, nullptr);
            context.modalEvents.emit (ModalTypes::OpenMediaExplorer);
        }

        return;
    }

    // Nothing loads and no project has started the modules (a first start
    // opens none): the timer stands until the processor reports them started.
    if (! tsProcessor.modulesInitialised && ! loadPending)
    {
        // startUpDone stays false here, which is what allows modulesInitialisedCallback to start
        // the timer again.
        stopTimer();
        markStartedProjectUnchanged();
        return;
    }

    // Only a pending load gets this far. The timer keeps running, and progress is shown once the
    // loader has a status title.
    if (loadPending && tsProcessor.getSampleLoader().getStatusTitle().isNotEmpty())
        tsProcessor.showLoaderProgress();
}

void TsAudioProcessorEditor::markStartedProjectUnchanged()
{
    // Only the project the program started with: an editor opened later
    // (a plug-in's) finds it marked and keeps what was marked since.
    if (! tsProcessor.projectChanges.isMarked())
        tsProcessor.projectChanges.markUnchanged (context.projectData, settings);
}

//==============================================================================
void TsAudioProcessorEditor::updateWindowTitle()
{
    // The defaults apply only when a property is missing: with neither set the title is "New
    // Project.krv", while a name stored as empty stays empty.
    const auto name = settings.getProperty (local::ids::newProjectName, "New Project").toString();
    const auto extension = settings.getProperty (local::ids::projectExtension, ".krv").toString();

    context.modalEvents.emit (ModalTypes::SetWindowTitle, name + extension);
}

void TsAudioProcessorEditor::fixWindowPositionIfNeeded()
{
    const auto* peer = getPeer();

    if (peer == nullptr && getParentComponent() != nullptr)
        peer = getParentComponent()->getPeer();

    // Stays in use when there is no native window yet, or when that window cannot tell its frame
    // size.
    int frameTop = defaultFrameTop;

    if (peer != nullptr)
        if (const auto frame = peer->getFrameSizeIfPresent())
            frameTop = frame->getTop();

    auto* window = findParentComponentOfClass<juce::TopLevelWindow>();

    if (window == nullptr)
    {
        windowRetryTimer.start (windowRetryMs, [this] { fixWindowPositionIfNeeded(); });
        return;
    }

    if (const auto target = correctedWindowPosition (window->getPosition(), frameTop, readScale()))
        window->setTopLeftPosition (*target);
}

// Scale is a divisor and must be above 0. With frameTop 30 and scale 1, a window at (-40, -5) goes
// to (-40, 30), keeping its x; one at (-40, 12) goes to (0, 30); one at y 30 stays.
std::optional<juce::Point<int>> TsAudioProcessorEditor::correctedWindowPosition (juce::Point<int> position,
                                                                                 int frameTop, float scale)
{
    // The frame is measured in physical pixels, the position in logical ones.
    const auto top = juce::roundToInt ((float) frameTop / scale);

    if (position.y <= 0)
        return juce::Point<int> { position.x, top };

    if (position.y < frameTop)
        return juce::Point<int> { juce::jmax (position.x, 0), top };

    return std::nullopt;
}

bool TsAudioProcessorEditor::scalesEqual (float a, float b) noexcept
{
    // The absolute test covers values at or near zero, where the relative limit shrinks to
    // nothing. 1.5 and the next float above it count as equal, 1.0 and 1.25 do not; NaN equals
    // nothing.
    const auto difference = std::abs (a - b);
    return difference <= FLT_MIN || difference <= FLT_EPSILON * juce::jmax (std::abs (a), std::abs (b));
}

//==============================================================================
bool TsAudioProcessorEditor::readFlag (const juce::Identifier& key) const
{
    return VarReader::readBool (settings, key, false);
}

float TsAudioProcessorEditor::readScale() const
{
    // The setting counts in ten-thousandths: 10000 gives 1.0 and 12500 gives 1.25.
    return (float) WorkingStateKeys::readWindowScale (settings) / 10000.0f;
}
