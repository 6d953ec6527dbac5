#pragma once

#include "app/ProjectFileHandler.h"
#include "model/ModalTypes.h"
#include "ui/dialogs/ModalsEditor.h"
#include "ui/HandOverFrameDriver.h"
#include "ui/OneShotTimer.h"
#include "ui/dialogs/ModalsOld.h"
#include "ui/main/ControllerPanelEditor.h"
#include "ui/main/InstrumentPanelEditor.h"
#include "zetgui/components/AlertOverlay.h"
#include "zetgui/components/DialogOverlay.h"
#include "zetgui/components/Spinner.h"
#include "zetgui/components/WidgetOverlay.h"
#include "zetgui/themes/ZETLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <optional>

class Context;
class TsAudioProcessor;

/** The main editor: the whole content of the application's window. It shows
    the controller panel ("panelType" 1) or the instrument panel (2) and above
    it, bottom to top, the older modal host, the dialog layer, the drop-down
    layer, the alert layer and the busy spinner, all covering the editor.

    It sizes the window from the panel and the side-panel keys, applies the
    window scale as JUCE's global scale, shows the spinner and sets the window
    title on the modal bus's request, shows the processor's alerts and
    confirmations, and runs the visible part of start-up on a 100 ms timer.
    Its look-and-feel is JUCE's default while it lives.

    Message thread. The modal-bus codes it handles (20, 21, 34) are re-posted
    to the message thread, in order, when they arrive on another thread.
    Everything posted or delayed reaches the editor through a safe pointer.
*/
class TsAudioProcessorEditor : public juce::AudioProcessorEditor,
                               private juce::ValueTree::Listener,
                               private juce::Timer
{
public:
    explicit TsAudioProcessorEditor (TsAudioProcessor& processor);
    ~TsAudioProcessorEditor() override;

    /** Draws nothing: the panels paint the whole window. */
    void paint (juce::Graphics& g) override;

    /** The layers cover the editor; panels and the modal host keep their bounds. */
    void resized() override;

    /** A host's request to scale the editor; ignored unless above 0. */
    void setScaleFactor (float newScale) override;

    //==============================================================================
    /** Rebuilds the child list for the current "panelType", sizes the editor
        and applies the window scale. Any type but 1 and 2 leaves the editor's
        size and only the layers.
    */
    void updatePanelLayout();

    /** Sets JUCE's global scale to "windowScale" / 10000 unless it is that already. */
    void applyWindowScale();

    /** Moves the application window down so that its title bar is on the
        screen; retried every 500 ms until the editor sits in a window.
        Stand-alone only.
    */
    void fixWindowPositionIfNeeded();

    /** Posts the title "newProjectName" + "projectExtension" (code 34). */
    void updateWindowTitle();

    /** The handler of the project commands, alive as long as the editor. */
    ProjectFileHandler& getFileHandler() noexcept { return projectFileHandler; }

    //==============================================================================
    /** Width of the controller panel without a side panel. */
    static constexpr int narrowWidth = 603;

    /** Fallback title-bar height when the window's frame is unknown. */
    static constexpr int defaultFrameTop = 20;

    static constexpr int startupTimerMs = 100;

    /** Whether the start-up timer runs: it stands while nothing loads and no
        project has started the modules, and stops for good once the start-up
        sequence has run.
    */
    [[nodiscard]] bool isStartUpTimerRunning() const noexcept { return isTimerRunning(); }
    static constexpr int titleDelayMs = 500;
    static constexpr int windowRetryMs = 500;

    /** Where a window at position with a frame of frameTop physical pixels
        must go so that its title bar is on the screen, at the given scale;
        nothing when it may stay.
    */
    [[nodiscard]] static std::optional<juce::Point<int>> correctedWindowPosition (juce::Point<int> position,
                                                                                  int frameTop, float scale);

    /** Equal within the float epsilon relative to the larger value, or the
        smallest normal float absolutely.
    */
    [[nodiscard]] static bool scalesEqual (float a, float b) noexcept;

    //==============================================================================
    zet::WidgetOverlay widgetOverlay;
    zet::DialogOverlay dialogOverlay;
    zet::AlertOverlay alertOverlay;
    Context& context;
    TsAudioProcessor& tsProcessor; // the base class holds it as a plain AudioProcessor
    juce::ValueTree& settings;
    zet::ZETLookAndFeel lookAndFeel;

private:
    /** Makes the look-and-feel JUCE's default on construction. */
    struct DefaultLookAndFeel
    {
        explicit DefaultLookAndFeel (zet::ZETLookAndFeel& lookAndFeelToInstall) { lookAndFeelToInstall.installAsDefault(); }
    };

    // Before the panels are made: the menu bar measures its items as it is
    // made, and under JUCE's own default it would load and measure a system
    // typeface the window never draws with.
    DefaultLookAndFeel defaultLookAndFeel { lookAndFeel };

public:
    ControllerPanelEditor controllerPanel;
    InstrumentPanelEditor instrumentPanel;
    ModalsOld modalsOld;
    zet::Spinner spinner;
    bool spinnerShown = false;
    ProjectFileHandler projectFileHandler;
    int modalSubscriptionId = -1;
    ModalsEditor modalsEditor;

private:
    void constructor();
    void showControllerPanel();
    void showInstrumentPanel();
    void subscribeEvents();
    void unsubscribeEvents();
    void initAlertAndConfirm();
    void handleModalEvent (ModalTypes type, const juce::var& payload);
    void themeChanged();
    void timerCallback() override;
    /** The project as started is the one last opened, unless one was marked already. */
    void markStartedProjectUnchanged();
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    [[nodiscard]] bool readFlag (const juce::Identifier& key) const;
    [[nodiscard]] float readScale() const;

    bool firstLayoutDone = false;
    bool startUpDone = false;

    // Owned, so that neither reaches an editor that is gone.
    OneShotTimer titleTimer;
    OneShotTimer windowRetryTimer;

    /** Codes 20, 21 and 34 posted to the message thread and not yet handled. */
    std::atomic<int> queuedModalEvents { 0 };

    // Last, so the first to go: the poll has its own timer back before the
    // panels unregister their pollers.
    HandOverFrameDriver frameDriver { *this, context.handOverPoll };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TsAudioProcessorEditor)
};
