#pragma once

#include "processor/ClickSample.h"
#include "processor/DeferredCalls.h"
#include "processor/DeviceWait.h"
#include "processor/HostTransport.h"
#include "processor/SettingsMirrors.h"
#include "engine/players/BeatLibrary.h"
#include "engine/players/BeatPlayerProcessor.h"
#include "engine/players/BeatPreviewPlayer.h"
#include "engine/players/ControllerPanelProcessor.h"
#include "engine/players/DefaultKitSynth.h"
#include "engine/players/InstrumentPanelProcessor.h"
#include "engine/players/LoopPlayerProcessor.h"
#include "engine/players/MidiMapping.h"
#include "engine/players/SamplePlayerProcessor.h"
#include "model/Context.h"
#include "model/ProjectChangeWatch.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

/** The plug-in processor: owner of the Context and of every engine object, the
    audio callback, the settings mirrors, the module start with its wait for the
    audio device, and the services the user interface calls.

    16 stereo output buses ("Output 1" to "Output 16"), no input, MIDI in and
    out. Built and destroyed on the message thread; processBlock runs on the
    audio thread, prepareToPlay and releaseResources on the device's thread
    when the device starts and stops.
*/
class TsAudioProcessor : public juce::AudioProcessor,
                         public juce::ValueTree::Listener
{
public:
    static constexpr int numOutputBuses = 16;
    static constexpr int timerPeriodMs = 30;
    static constexpr int deviceWaitRetryMs = 100;
    static constexpr int deviceWaitTries = 300;
    static constexpr int deviceQuestionDelayMs = 500;
    static constexpr int deviceRetryAfterSettingsMs = 500;

    /** The "panelType" value written for a moment to make the window
        recompute its size (it is followed by the panel's own value at once);
        never copied into Context::panelType.
    */
    static constexpr int relayoutPanelType = 3;

    /** Builds the Context with the default project and settings, the engine
        objects, the mirrors, the 30 ms poll and finally the settings
        listener, so none of its own writes reach valueTreePropertyChanged.
        Never fails. Message thread.
    */
    TsAudioProcessor();

    /** Stops listening, releases the instance id, then destroys the members
        in reverse order. A pending device-wait step finds the processor gone
        and does nothing. Message thread.
    */
    ~TsAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;

    /** Marks the device ready, stops every slot, hands rate and block size to
        the players, loads the click once and sets the LED refresh interval.
        Device thread, never during processBlock.
    */
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;

    /** Stops every sample slot at once, under the slot lock. */
    void releaseResources() override;

    /** The audio callback. Audio thread: allocation-free, takes only try-locks
        and the LED queue's short push lock.
    */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool isMidiEffect() const override { return false; }

    /** A new editor from the installed InterfaceBehaviour (none when headless);
        the caller owns it.
    */
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    /** Appends the project state document as UTF-8 and one zero byte to
        destData. Leaves the live box paths converted (see serialiseProject).
        Message thread.
    */
    void getStateInformation (juce::MemoryBlock& destData) override;

    /** Applies a state block (text up to its first zero byte). At the first
        call of the process an existing ".krv" archive on the command line is
        applied instead, its folder and present name becoming "docFolder" and
        "fileName"; an unreadable or refused archive leaves the block to be
        applied. A refused document changes nothing. Then "newProjectName",
        the track flags and the theme follow the settings and modal code 15
        is emitted. Message thread.
    */
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    /** Writes the project state document into out: converts the live box
        paths first (relative to "docFolder" when "relativePaths" is on,
        absolute otherwise). Message thread.
    */
    void serialiseProject (juce::String& out);

    /** Applies a document: projectNotes reset, the document's project keys
        copied and validated, its "data" (validated) made the project data,
        then the modules started. A non-empty docFolder becomes "docFolder"
        and a non-empty fileName becomes "fileName" (the archive the document
        came from); a stored "fileName" that is not a bare name is replaced by
        fileName, or "New Project" + extension. Returns false, changing
        nothing, for a refused document (DOCTYPE, not XML, bad "data").
        Message thread.
    */
    [[nodiscard]] bool applyProject (juce::String documentText, juce::String docFolder, juce::String fileName = {});

    /** Recomputes the Context's trackAudible from the mute and solo keys:
        with any solo only soloed, unmuted tracks play, otherwise every
        unmuted one. Message thread.
    */
    void updateTrackFlags();

    /** Sets "newProjectName" from "fileName": the text before its last ".". */
    void updateNewProjectName();

    /** The ".krv" archive to apply from command-line parameters: the first
        that names an existing file (not a folder) with that extension in any
        case by a strict UTF-8 path (CommandLineArchive); juce::File() when
        none does.
    */
    static juce::File findCommandLineArchive (const juce::StringArray& parameters);

    /** The process's command-line parameters (without the program path);
        tests replace it.
    */
    std::function<juce::StringArray()> getCommandLineParameters;

    /** Set once the command-line archive has been taken: later state restores
        apply their own block. Process-wide.
    */
    static std::atomic<bool> commandLineArchiveTaken;

    /** True only when the main output is stereo; the other buses and inputs are not examined. */
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    /** Copies mirrored settings into the Context's atomics and the four
        machine-wide ones into "config.ini". Message thread (a write of
        another key from any thread is ignored). "panelType" relayoutPanelType
        is skipped.
    */
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    /** Run by the context's poll at least every 30 ms: frees the buffers the
        mix let go of, announces the beat preview's position, carries host
        tempo and time signature into the settings, drives the tempo
        conversion. Message thread.
    */
    void runPolledWork();

    /** While the beat preview plays, emits its published position on the
        PosInfoEventBus: pattern steps (16ths x quantization / 16) divided by
        4. Nothing while it is stopped. Message thread.
    */
    void emitPreviewPosition();

    //==============================================================================
    /** Starts the engine for an applied project once the audio device is
        prepared: spinner, sample loading, event 9. Without a device it waits,
        retrying every 100 ms up to 300 times, then asks whether to open the
        audio settings. A call while such a wait runs does nothing (the wait
        goes on). Message thread.
    */
    void initModules();

    /** Whether a device-wait retry or question is pending. */
    [[nodiscard]] bool isDeviceWaitRunning() const noexcept { return deviceWait.isRunning(); }

    //==============================================================================
    /** Posts the busy spinner (modal code 20) with {"title", "message"}; the
        texts arrive whole whatever they hold. Calling thread.
    */
    void showSpinner (const juce::String& title, const juce::String& message);

    /** The same as showSpinner, for progress texts. */
    void showSpinnerProgress (const juce::String& title, const juce::String& message);

    /** Posts modal code 21 with a void payload. */
    void hideSpinner();

    /** Shows the sample loader's status title and text in the spinner, the
        text cut to 50 characters and "..." when longer than 53. Message thread.
    */
    void showLoaderProgress();

    /** Hides the spinner and cancels a running loader job (waiting for it to
        end); a tempo conversion it ends gives the output back. Message thread.
    */
    void cancelSampleLoading();

    /** When the loader collected load errors: reloads the current page's pads
        and shows the lines in a text dialog, then empties them. Message thread.
    */
    void reportLoadErrors();

    /** The sample loader, owned by the sample player. */
    SampleLoader& getSampleLoader() noexcept { return samplePlayer.loader; }

    /** Shows, through alertCallback, what went wrong at start-up and could not
        be told then (archives on the command line refused for their names,
        saved beats that could not be read), each once. The editor calls it
        once its callbacks are in place. Message thread.
    */
    void showStartupWarnings();

    /** Posts modal code 28 with {"msg": code}. */
    void sendGridCommand (int code);

    /** Makes "Dark" or "Light" current (another name leaves the theme), writes
        the name into "theme" (and so into "config.ini") and calls
        themeChangedCallback when set. Message thread.
    */
    void setTheme (const juce::String& themeName);

    /** Makes the theme named by the setting "theme" current without writing
        anything or calling back. Message thread.
    */
    void applyThemeSetting();

    /** Name of the current theme: "Dark" or "Light". */
    const juce::String& getCurrentThemeName() const noexcept { return currentThemeName; }

    /** Posts 25 when "pageEdited" is true, then 23 when "boxEdited" is true. */
    void closeEditors();

    /** Puts the alert, confirm, theme-changed and modules-initialised
        callbacks back to their defaults (alert and confirm do nothing, the
        others empty). Called by the editor's destructor. Message thread.
    */
    void restoreDefaultCallbacks();

    //==============================================================================
    /** Converts every loop box whose tempo differs from the integer "bpm" to
        it on the sample loader. A "bpm" outside 40 to 200 clears the
        pending flag and converts nothing. Message thread (timer only).
    */
    void convertTempoAllAsync();

    /** Ends a tempo conversion: completed runs the timeline re-sync and
        rebuild and emits 15; either way the rendering flag and
        tempoConversionRunning clear. Message thread.
    */
    void tempoConversionFinished (bool completed);

    //==============================================================================
    /** The shared state, for the application object and the user interface. */
    Context& getContext() noexcept { return context; }

    /** Before the program quits: with a Launchpad ("launchpadType" 3 in effect)
        queues the leave-programmer-mode message and waits up to 200 ms for an
        audio block to send it. Returns true when it was sent. Message thread,
        while the audio device still runs (the destructor's own message never
        reaches the device).
    */
    [[nodiscard]] bool releaseController() { return controllerPanel.leaveProgrammerMode (controllerQuitWaitMs); }

    static constexpr int controllerQuitWaitMs = 200;

    /** The LED refresh interval in blocks: 10 until prepareToPlay, then
        round (0.05 s / block duration), at least 1.
    */
    int getLedRefreshInterval() const noexcept { return controllerPanel.getLedRefreshPeriod(); }

    /** Bytes of a metronome click (any registered format) that prepareToPlay
        decodes into the loop player, until it succeeds once, in place of the
        embedded click it decodes otherwise. Message thread, before the device
        starts.
    */
    void setClickSource (juce::MemoryBlock bytes) { clickSource = std::move (bytes); }

    //==============================================================================
    Context context;
    juce::ValueTree* settings = nullptr;
    MidiMapping midiMapping;
    BeatLibrary beatLibrary;
    DefaultKitSynth kitSynth { defaultKit(), false }; // decoding starts once the message loop runs
    SamplePlayerProcessor samplePlayer;
    juce::AudioFormatManager formatManager;
    juce::AudioThumbnailCache thumbnailCache { 5 };
    juce::AudioThumbnail thumbnail { 512, formatManager, thumbnailCache };
    InstrumentPanelProcessor instrumentPanel;
    BeatPreviewPlayer beatPreview;
    BeatPlayerProcessor beatPlayer;
    LoopPlayerProcessor loopPlayer;

    // Dialog openers; the editor's dialog host fills them and clears them again.
    std::function<void()> showExampleDialog;
    std::function<void (juce::String, juce::String, int, int)> showGenericTextDialog;
    std::function<void()> showChangeTempoDialog;
    std::function<void()> showEditBoxDialog;
    std::function<void()> showSettingsDialog;
    std::function<void()> showAboutDialog;
    std::function<void()> showProjectInfoDialog;
    std::function<void (std::function<void (juce::String, int)>)> showRenderDialog;
    std::function<void (juce::String, juce::String, juce::String)> showCheckForUpdatesDialog;

    ControllerPanelProcessor controllerPanel;

    /** The metronome click that prepareToPlay decodes; the loop player plays it. */
    ClickSample click;

    bool isStandalone = true;
    std::atomic<bool> audioDeviceReady { false };
    bool modulesInitialised = false;

    /** Sets modulesInitialised, then calls modulesInitialisedCallback when
        set. Message thread.
    */
    void markModulesInitialised();

    /** Called each time modulesInitialised is set: the editor's start-up
        timer, which stands while nothing is loading and no project started
        the modules, starts again from here. Message thread.
    */
    std::function<void()> modulesInitialisedCallback;

    std::function<void (juce::String, juce::String)> alertCallback;
    std::function<void (juce::String, juce::String, juce::String, std::function<void (bool)>)> confirmCallback;
    std::function<void()> themeChangedCallback;

    /** The host's tempo, signature, play state and position record. */
    HostTransport hostTransport;

    double lastHostTempo = 100.0;
    int lastHostTimeSigNumerator = 4;
    int lastHostTimeSigDenominator = 4;
    double tempoChangeTime = 0.0;
    std::atomic<bool> tempoConversionPending { false };
    bool tempoConversionRunning = false;
    bool hostWasPlaying = false;

    /** The settings saved with a project, in document order. */
    std::vector<juce::Identifier> projectKeys;

    /** The project as last opened, saved or made new: whether replacing it
        loses work. Marked by the project commands and by the first editor
        once start-up has run. Message thread.
    */
    ProjectChangeWatch projectChanges;

    /** Posts a deferred step: (delay in ms, step). Defaults to
        deferredCalls; tests replace it to drive waits by hand.
    */
    std::function<void (int, std::function<void()>)> deferCall;

    /** Opens the stand-alone holder's audio settings dialog; set by the
        application object, empty in plug-in builds.
    */
    std::function<void()> showAudioSettings;

    /** initModules' wait for the audio device and its question. */
    DeviceWait deviceWait { *this };

    /** What deferCall posts by default; its waiting steps go before the
        device wait (declared after it), which they may name.
    */
    DeferredCalls deferredCalls;

private:
    static BusesProperties makeBusesProperties();

    void constructor();
    void copySettingsToMirrors();
    void readHostTransport();

    /** Converts every loaded buffer at another rate to newRate, within the
        sample memory budget (LoadedSampleResampler); the boxes refused get
        "error" and are reported as failed loads, from the message loop. Not
        concurrent with the mix.
    */
    void resampleLoadedSamples (double newRate);
    void loadClickSample (double sampleRate);
    void selectTheme (const juce::String& themeName);

    juce::String currentThemeName { "Dark" };
    juce::String commandLineRefusal; ///< CommandLineArchive::refusalMessage, until showStartupWarnings
    juce::MemoryBlock clickSource;
    SettingsMirrors mirrors { context };

    // Checked by deferred steps: false once the processor is gone.
    std::shared_ptr<std::atomic<bool>> alive { std::make_shared<std::atomic<bool>> (true) };
    int pollId = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TsAudioProcessor)
};
