#include "processor/TsAudioProcessor.h"

#include "model/ThreadChecks.h"
#include "processor/CommandLineArchive.h"
#include "processor/DefaultSettings.h"
#include "processor/ProjectArchive.h"
#include "processor/InterfaceBehaviour.h"
#include "processor/LoadedSampleResampler.h"
#include "processor/ProjectDocument.h"
#include "engine/samples/AudioFormats.h"
#include "engine/samples/TempoConversionChoice.h"
#include "model/BoxAddress.h"
#include "model/DefaultProjectData.h"
#include "model/EventPayloads.h"
#include "model/Identifiers.h"
#include "model/LoadFailureReport.h"
#include "model/PlayerEventBus.h"
#include "model/PosInfoEventBus.h"
#include "model/ProjectSettingsKeys.h"
#include "model/Utf8Text.h"
#include "model/VarReader.h"
#include "model/WorkingStateKeys.h"
#include "resources/EmbeddedResources.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace
{
namespace ids = projectIdentifiers;

/** Counts an audio callback in for its whole run. */
struct CallbackMark
{
    explicit CallbackMark (std::atomic<int>& counterToUse) noexcept : counter (counterToUse) { ++counter; }
    ~CallbackMark() { --counter; }

    std::atomic<int>& counter;
};

int toInt (const juce::var& value)
{
    int result = 0;
    return VarReader::toInt (value, result) ? result : 0;
}
} // namespace

//==============================================================================
TsAudioProcessor::TsAudioProcessor()
    : juce::AudioProcessor (makeBusesProperties()),
      settings (&context.settings),
      midiMapping (context),
      beatLibrary (context),
      samplePlayer (context),
      instrumentPanel (context),
      beatPreview (kitSynth),
      beatPlayer (context, kitSynth, samplePlayer),
      loopPlayer (context, samplePlayer),
      controllerPanel (context, midiMapping, beatPlayer, samplePlayer, loopPlayer),
      projectKeys (ProjectSettingsKeys::projectKeyIdentifiers())
{
    AudioFormats::registerAll (formatManager);

    deferCall = [this] (int delayMs, std::function<void()> step) {
        deferredCalls.call (delayMs, std::move (step));
    };

    constructor();

    // The kit decodes once the message loop runs, after the window has shown:
    // decoding it would take the cores the start waits on, and a kit note
    // played before it arrives is held until it does. Tests that play it from
    // the first block wait for it with finishLoading().
    juce::MessageManager::callAsync ([this, token = alive] {
        if (token->load())
            kitSynth.startDecoding();
    });
}

void TsAudioProcessor::constructor()
{
    isStandalone = wrapperType == wrapperType_Standalone;
    context.replaceProjectData (DefaultProjectData::parseDefaultLaunchpadData());
    context.isStandalone = isStandalone;
    DefaultSettings::write (*settings, context.appSettings, { lastHostTempo, isStandalone });
    midiMapping.setDefaults();
    controllerPanel.compileBoxes(); // the beats' key-map translations follow the defaults
    beatPreview.groupChannel = [this] (int group) { return controllerPanel.getGroupChannel (group); };
    applyThemeSetting();
    restoreDefaultCallbacks();
    copySettingsToMirrors();
    pollId = context.handOverPoll.add (timerPeriodMs, [this] { runPolledWork(); });

    // Last, so none of the writes above reach valueTreePropertyChanged.
    settings->addListener (this);
}

TsAudioProcessor::~TsAudioProcessor()
{
    alive->store (false);
    settings->removeListener (this);
    context.handOverPoll.remove (pollId);
    DefaultProjectData::releaseInstanceNumber (VarReader::readInt (*settings, ids::instanceId, 0, INT_MIN, INT_MAX));

    // The cache's own teardown gives its thread 2 s and then kills it, which
    // aborts the process; a starved machine can take longer to wake it.
    thumbnailCache.getTimeSliceThread().stopThread (-1);
}

juce::AudioProcessor::BusesProperties TsAudioProcessor::makeBusesProperties()
{
    BusesProperties buses;

    for (int i = 0; i < numOutputBuses; ++i)
        buses = buses.withOutput ("Output " + juce::String (i + 1), juce::AudioChannelSet::stereo(), true);

    return buses;
}

//==============================================================================
void TsAudioProcessor::copySettingsToMirrors()
{
    mirrors.copyAll (*settings);
}

//==============================================================================
void TsAudioProcessor::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // The relayout value only makes the window recompute its size: the audio
    // keeps the panel it plays, so no block passes MIDI through meanwhile.
    if (property == ids::panelType
        && VarReader::readInt (tree, ids::panelType, 0, INT_MIN, INT_MAX) == relayoutPanelType)
        return;

    if (mirrors.store (tree, property))
        return;

    const auto& value = tree.getProperty (property);

    // The machine-wide keys rewrite "config.ini": message thread only.
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;

    auto& app = context.appSettings;

    if (property == ids::theme)                 app.theme = value.toString();
    else if (property == ids::windowScale)      app.windowScale = toInt (value);
    else if (property == ids::lastLoopFolder)   app.lastLoopFolder = value.toString();
    else if (property == ids::lastSampleFolder) app.lastSampleFolder = value.toString();
    else return;

    // A failed write keeps the old file and leaves the reason in lastError;
    // the value still holds for this session and is written with the next change.
    juce::ignoreUnused (app.save());
}

//==============================================================================
void TsAudioProcessor::runPolledWork()
{
    // Buffers the loader replaced go once the mix has let go of them.
    context.freeRetiredBuffers();

    emitPreviewPosition();

    const auto autoConvert = [this] { return VarReader::readBool (*settings, ids::autoConvertTempo, true); };

    if (hostTransport.hostInfoChanged.exchange (false))
    {
        const auto tempo = hostTransport.hostTempo.load();
        const auto numerator = hostTransport.hostTimeSigNumerator.load();
        const auto denominator = hostTransport.hostTimeSigDenominator.load();

        // The host's tempo becomes the project's, and is taken in whole BPM:
        // one the project could not hold changes nothing.
        if (ProjectSettingsKeys::isStorableBpm (tempo) && tempo != lastHostTempo)
        {
            lastHostTempo = tempo;
            settings->setProperty (ids::bpm, tempo, nullptr);

            if (! isStandalone && autoConvert() && ! tempoConversionRunning)
            {
                // A tempo no loop can be converted to must not leave a playing
                // host waiting in silence.
                const auto convertible = TempoConversionChoice::isConvertibleTempo (static_cast<int> (tempo));
                tempoConversionPending = convertible;

                if (convertible)
                    tempoChangeTime = juce::Time::getMillisecondCounterHiRes();
            }
        }

        if (numerator > 0 && numerator != lastHostTimeSigNumerator)
        {
            lastHostTimeSigNumerator = numerator;
            settings->setProperty (ids::timeSigNumerator, numerator, nullptr);
        }

        if (denominator > 0 && denominator != lastHostTimeSigDenominator)
        {
            lastHostTimeSigDenominator = denominator;
            settings->setProperty (ids::timeSigDenominator, denominator, nullptr);
        }
    }

    const auto playing = hostTransport.hostPlaying.load();

    if (! isStandalone && autoConvert() && tempoConversionPending && ! tempoConversionRunning)
    {
        if (! playing)
        {
            const auto now = juce::Time::getMillisecondCounterHiRes();

            if (hostWasPlaying)
                tempoChangeTime = now;

            if (now - tempoChangeTime >= context.appSettings.autoConvertDelay * 1000.0)
                convertTempoAllAsync();
        }
        else if (! hostWasPlaying)
        {
            convertTempoAllAsync();
        }
    }

    hostWasPlaying = playing;
}

void TsAudioProcessor::emitPreviewPosition()
{
    if (! beatPreview.isPlaying.load())
        return;

    const auto sixteenths = beatPreview.position.load();

    // The start has not reached the audio thread yet.
    if (sixteenths < 0.0)
        return;

    // In pattern steps, then in quarters of them: beats, for 1/16 steps.
    const auto steps = sixteenths * beatPreview.quantization / 16.0;
    PosInfoEventBus::emit ({ steps / 4.0 });
}

void TsAudioProcessor::convertTempoAllAsync()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    const auto tempo = TempoConversionChoice::projectTempo (*settings);

    // Out of range: nothing converts, and a pending flag left set would keep
    // a playing host silent for good.
    if (! TempoConversionChoice::isConvertibleTempo (tempo))
    {
        tempoConversionPending = false;
        return;
    }

    auto boxIds = TempoConversionChoice::boxesToConvert (context.projectData, tempo);

    if (boxIds.isEmpty())
    {
        tempoConversionPending = false;
        context.outputSuspended = false;
        return;
    }

    PlayerEventBus::emit (PlayerEvent::stopAll, 1, 0, 0, 0);

    tempoConversionRunning = true;
    tempoConversionPending = false;
    context.outputSuspended = true;

    auto token = alive;
    const auto onDone = [this, token]
    {
        juce::MessageManager::callAsync ([this, token]
        {
            if (token->load())
                tempoConversionFinished (true);
        });
    };

    if (! samplePlayer.loader.startUpdateBpm (std::move (boxIds), tempo, onDone))
    {
        tempoConversionPending = true;
        tempoConversionRunning = false;
        context.outputSuspended = false;
    }
}

void TsAudioProcessor::tempoConversionFinished (bool completed)
{
    if (completed)
    {
        context.syncClipSlots();
        context.rebuildTimeline();
    }

    context.outputSuspended = false;
    tempoConversionRunning = false;

    if (completed)
        context.modalEvents.emit (ModalTypes::ProjectReloaded);
}

//==============================================================================
const juce::String TsAudioProcessor::getName() const
{
    return KORVANI_PRODUCT_NAME;
}

void TsAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    audioDeviceReady = true;

    const auto previousRate = samplePlayer.sampleRate;
    const auto hadRendered = samplePlayer.hasRendered.load();

    // Stops every voice and empties the player's view, so the buffers below can change.
    samplePlayer.prepare (sampleRate, maximumExpectedSamplesPerBlock, getTotalNumOutputChannels());

    if (hadRendered && sampleRate > 0.0 && previousRate != sampleRate)
        resampleLoadedSamples (sampleRate);

    // The rate first: the loader's first job starts converting once it sees the device prepared.
    samplePlayer.loader.sampleRate = sampleRate;
    samplePlayer.loader.devicePrepared = true;

    loopPlayer.prepare (sampleRate, maximumExpectedSamplesPerBlock);
    beatPlayer.prepare (sampleRate, maximumExpectedSamplesPerBlock);
    beatPreview.prepare (sampleRate, maximumExpectedSamplesPerBlock);
    kitSynth.prepare (sampleRate, maximumExpectedSamplesPerBlock);

    // The embedded click, read in place, unless other bytes were handed in.
    // Bytes that do not decode leave the click unloaded and silent; the next
    // prepare tries again.
    if (! click.loaded)
    {
        const auto embedded = clickSource.isEmpty();
        const void* data = embedded ? (const void*) embeddedResources::_38802992_mp3 : clickSource.getData();
        const auto size = embedded ? (size_t) embeddedResources::_38802992_mp3Size : clickSource.getSize();
        juce::ignoreUnused (click.prepare (data, size, sampleRate));
    }

    controllerPanel.prepare (sampleRate, maximumExpectedSamplesPerBlock);
}

void TsAudioProcessor::resampleLoadedSamples (double newRate)
{
    // The player's view was just emptied and no block runs during prepareToPlay,
    // so the old storage can go at once.
    const auto refused = LoadedSampleResampler::resampleAll (context, newRate);

    if (refused.empty())
        return;

    std::vector<int> boxIds;

    for (const auto& refusal : refused)
    {
        samplePlayer.loader.addLoadError (refusal.boxId, refusal.path, refusal.reason);
        boxIds.push_back (refusal.boxId);
    }

    // The project is the message thread's; posted even there, so that the
    // report does not open in the middle of the device's preparation.
    juce::MessageManager::callAsync ([this, token = alive, boxIds] {
        if (! token->load())
            return;

        for (const auto id : boxIds)
            if (auto* box = context.getBoxData (id).getDynamicObject())
                box->setProperty (ids::error, true);

        context.rebuildTimeline();
        reportLoadErrors();
    });
}

void TsAudioProcessor::releaseResources()
{
    samplePlayer.stopAllVoicesNow();
}

bool TsAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

//==============================================================================
void TsAudioProcessor::readHostTransport()
{
    hostTransport.read (getPlayHead());
}

void TsAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    if (! isStandalone)
        readHostTransport();

    // Announced before the silence check: an offline render that raises the
    // flag waits until no callback is past this point.
    const CallbackMark mark (context.audioCallbacksInside);

    if (context.outputSuspended.load() || (! isStandalone && tempoConversionPending.load() && hostTransport.hostPlaying.load()))
    {
        buffer.clear();
        return;
    }

    const juce::ScopedNoDenormals noDenormals;

    if (! buffer.hasBeenCleared())
        for (auto channel = getTotalNumInputChannels(); channel < buffer.getNumChannels(); ++channel)
            buffer.clear (channel, 0, buffer.getNumSamples());

    const auto panel = context.panelType.load();

    samplePlayer.render (buffer);

    if (panel == WorkingStateKeys::controllerPanelType)
    {
        controllerPanel.processMidiBlock (midi);
        loopPlayer.process (buffer, midi, getPlayHead());
        beatPlayer.process (midi, loopPlayer);
    }
    else if (panel == WorkingStateKeys::instrumentPanelType)
    {
        instrumentPanel.takePendingMidi (midi);
    }

    if (panel == WorkingStateKeys::controllerPanelType || panel == WorkingStateKeys::instrumentPanelType)
        beatPreview.process (midi, buffer.getNumSamples());

    // Beats and the preview sound through the kit on the first output pair.
    kitSynth.render (buffer, buffer.getNumSamples(), juce::jmax (0.0f, context.sampleOverallVol.load()) / 100.0f);
}

//==============================================================================
void TsAudioProcessor::initModules()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    deviceWait.start();
}

//==============================================================================
void TsAudioProcessor::showSpinner (const juce::String& title, const juce::String& message)
{
    context.modalEvents.emit (ModalTypes::ShowSpinner, EventPayloads::makeSpinnerPayload (title, message));
}

void TsAudioProcessor::showSpinnerProgress (const juce::String& title, const juce::String& message)
{
    showSpinner (title, message);
}

void TsAudioProcessor::showLoaderProgress()
{
    constexpr int maxLength = 53;
    constexpr int cutLength = 50;

    auto text = samplePlayer.loader.getStatusText();

    if (text.length() > maxLength)
        text = text.substring (0, cutLength) + "...";

    showSpinnerProgress (samplePlayer.loader.getStatusTitle(), text);
}

void TsAudioProcessor::cancelSampleLoading()
{
    hideSpinner();

    if (! samplePlayer.loader.isBusy())
        return;

    samplePlayer.loader.cancel();

    // A cancelled tempo job posts no completion; without this the output would stay silent.
    if (tempoConversionRunning)
        tempoConversionFinished (false);
}

void TsAudioProcessor::reportLoadErrors()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    const auto errors = samplePlayer.loader.takeLoadFailures();

    if (errors.isEmpty())
        return;

    const auto page = VarReader::readInt (*settings, ids::pageNo, 0, 0, BoxAddress::numPages - 1);
    context.pageModel.loadPage (context.projectData[ids::pages][page]);

    if (showGenericTextDialog != nullptr)
        showGenericTextDialog (LoadFailureReport::title, errors.message(), 500, 400);
}

void TsAudioProcessor::showStartupWarnings()
{
    if (const auto refusal = std::exchange (commandLineRefusal, {}); refusal.isNotEmpty() && alertCallback != nullptr)
        alertCallback (CommandLineArchive::refusalTitle, refusal);

    if (const auto warning = beatLibrary.takeLoadWarning(); warning.has_value() && alertCallback != nullptr)
        alertCallback (warning->first, warning->second);
}

void TsAudioProcessor::hideSpinner()
{
    context.modalEvents.emit (ModalTypes::HideSpinner);
}

void TsAudioProcessor::sendGridCommand (int code)
{
    context.modalEvents.emit (ModalTypes::GridCommand, EventPayloads::makeGridCommandPayload (code));
}

void TsAudioProcessor::selectTheme (const juce::String& themeName)
{
    // Exact names only; anything else keeps the current theme.
    currentThemeName = InterfaceBehaviour::get().selectTheme (themeName, currentThemeName);
}

void TsAudioProcessor::setTheme (const juce::String& themeName)
{
    KORVANI_ASSERT_MESSAGE_THREAD

    selectTheme (themeName);
    settings->setProperty (ids::theme, themeName, nullptr);

    if (themeChangedCallback != nullptr)
        themeChangedCallback();
}

void TsAudioProcessor::applyThemeSetting()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    selectTheme (VarReader::readText (*settings, ids::theme, {}));
}

void TsAudioProcessor::closeEditors()
{
    const auto pageEdited = VarReader::readBool (*settings, ids::pageEdited, false);
    const auto boxEdited = VarReader::readBool (*settings, ids::boxEdited, false);

    if (pageEdited)
        context.modalEvents.emit (ModalTypes::ClosePageEditor);

    if (boxEdited)
        context.modalEvents.emit (ModalTypes::CloseBoxEditor);
}

void TsAudioProcessor::restoreDefaultCallbacks()
{
    alertCallback = [] (juce::String, juce::String) {};
    confirmCallback = [] (juce::String, juce::String, juce::String, std::function<void (bool)>) {};
    themeChangedCallback = nullptr;
    modulesInitialisedCallback = nullptr;
}

void TsAudioProcessor::markModulesInitialised()
{
    modulesInitialised = true;

    if (modulesInitialisedCallback)
        modulesInitialisedCallback();
}

//==============================================================================
juce::AudioProcessorEditor* TsAudioProcessor::createEditor()
{
    return InterfaceBehaviour::get().createEditor (*this);
}

bool TsAudioProcessor::hasEditor() const
{
    return InterfaceBehaviour::get().hasEditor();
}

std::atomic<bool> TsAudioProcessor::commandLineArchiveTaken { false };

void TsAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    KORVANI_ASSERT_MESSAGE_THREAD

    juce::MemoryOutputStream stream (destData, true);
    juce::String document;
    serialiseProject (document);
    stream.writeString (document);
}

juce::File TsAudioProcessor::findCommandLineArchive (const juce::StringArray& parameters)
{
    return CommandLineArchive::find (parameters).archive;
}

void TsAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    KORVANI_ASSERT_MESSAGE_THREAD

    juce::String savedText;

    // The host's bytes: only a safe string of them goes further.
    if (data != nullptr && sizeInBytes > 0)
        savedText = Utf8Text::stringFromData (data, (size_t) sizeInBytes);

    bool applied = false;

    // Only the first restore of a stand-alone process takes the archive: a
    // later "Load a saved state..." must apply the file the user chose.
    if (isStandalone && ! commandLineArchiveTaken.exchange (true))
    {
        const auto parameters = getCommandLineParameters != nullptr ? getCommandLineParameters()
                                                                    : juce::JUCEApplicationBase::getCommandLineParameterArray();
        const auto found = CommandLineArchive::find (parameters);
        const auto& archive = found.archive;

        // Told by the editor (showStartupWarnings), once there is one.
        commandLineRefusal = found.refusalMessage();

        if (archive != juce::File())
        {
            if (auto text = ProjectArchive::readProjectEntry (archive))
            {
                stripProjectTrailer (*text);
                applied = applyProject (*text, archive.getParentDirectory().getFullPathName(), archive.getFileName());
            }
        }
    }

    // A first run restores its state once the window is up: its editor has
    // shown the start-up warnings already.
    if (commandLineRefusal.isNotEmpty() && getActiveEditor() != nullptr)
        showStartupWarnings();

    if (! applied && ! applyProject (savedText, {}))
        return;

    updateNewProjectName();
    updateTrackFlags();
    applyThemeSetting();
    context.modalEvents.emit (ModalTypes::ProjectReloaded);
}

void TsAudioProcessor::serialiseProject (juce::String& out)
{
    KORVANI_ASSERT_MESSAGE_THREAD

    // Without an absolute "docFolder" the paths are written as they are.
    if (VarReader::readBool (*settings, ids::relativePaths, false))
        juce::ignoreUnused (context.makeFilePathsRelative());
    else
        juce::ignoreUnused (context.makeFilePathsAbsolute());

    out = ProjectDocument::serialise (context.projectData, *settings, projectKeys);
}

bool TsAudioProcessor::applyProject (juce::String documentText, juce::String docFolder, juce::String fileName)
{
    KORVANI_ASSERT_MESSAGE_THREAD

    auto parsed = ProjectDocument::parse (documentText);

    if (! parsed.has_value())
        return false;

    auto& tree = *settings;
    tree.setProperty (ids::projectNotes, juce::String (ProjectSettingsKeys::defaultProjectNotes), nullptr);

    // Validated on a copy, so listeners only ever see values in range.
    auto incoming = parsed->attributes.createCopy();
    ProjectDocument::sanitiseSettings (incoming);

    for (const auto& key : projectKeys)
        if (incoming.hasProperty (key))
            tree.setProperty (key, incoming.getProperty (key), nullptr);

    if (! ProjectDocument::isBareFileName (VarReader::readText (tree, ids::fileName, {})))
        tree.setProperty (ids::fileName, fileName.isNotEmpty() ? fileName : ProjectSettingsKeys::defaultFileName(), nullptr);

    if (parsed->hasData)
        context.replaceProjectData (std::move (parsed->data));

    // The archive actually read names the project, wherever it was saved.
    if (docFolder.isNotEmpty())
        tree.setProperty (ids::docFolder, docFolder, nullptr);

    if (fileName.isNotEmpty())
        tree.setProperty (ids::fileName, fileName, nullptr);

    initModules();
    return true;
}

void TsAudioProcessor::updateTrackFlags()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    const auto audible = ProjectSettingsKeys::computeTrackAudible (*settings);

    for (size_t track = 0; track < audible.size(); ++track)
        context.trackAudible[track].store (audible[track]);
}

void TsAudioProcessor::updateNewProjectName()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    const auto fileName = VarReader::readText (*settings, ids::fileName, {});
    auto name = ProjectSettingsKeys::projectNameFromFileName (fileName);

    // The name becomes a folder name on export: "." or ".." must not escape.
    if (name.isNotEmpty() && ! ProjectDocument::isBareFileName (name))
        name = ProjectSettingsKeys::newProjectBaseName;

    settings->setProperty (ids::newProjectName, name, nullptr);
}
