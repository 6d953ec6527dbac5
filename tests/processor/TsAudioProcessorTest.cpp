/*
 * Drives a TsAudioProcessor without an editor and checks what it gives back: settings, config.ini
 * text, MIDI, modal events and theme names. One fixture pushes blocks through processBlock on the
 * test's own thread, so its results can be read as soon as the call returns. The other keeps
 * deferred steps in a list, so a wait of 30 seconds passes as fast as the test runs the steps.
 * Some state outlives a single processor: config.ini on disk, the instance counter, the position
 * bus and the installed interface behaviour. Tests that touch these delete, unsubscribe or
 * uninstall what they used, and objects that refer to a processor must go before it does.
 */
#include "engine/samples/AudioFormats.h"
#include "processor/TsAudioProcessor.h"
#include "processor/InterfaceBehaviour.h"

#include "model/AppSettings.h"
#include "model/DefaultProjectData.h"
#include "model/EventPayloads.h"
#include "model/Identifiers.h"
#include "model/NoteEventBus.h"
#include "model/PositionEventBus.h"

#include "support/ScopedTempFolder.h"
#include "support/AllocationCounter.h"
#include "support/JsonHelpers.h"
#include "support/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <deque>

namespace
{
namespace ids = projectIdentifiers;

struct ModalRecord
{
    ModalTypes type;
    juce::var payload;
};

/** Records every modal event of a processor's bus while it lives. */
struct ModalRecorder
{
    // The callback captures this, so a recorder must stay where it was built for as long as it is
    // subscribed.
    explicit ModalRecorder (TsAudioProcessor& p) : processor (p)
    {
        id = processor.context.modalEvents.subscribe ([this] (ModalTypes type, juce::var payload)
        {
            events.push_back ({ type, payload });
        });
    }

    ~ModalRecorder() { processor.context.modalEvents.unsubscribe (id); }

    // Counts what has been recorded so far, so a check that one more event came, or that none did,
    // compares totals before and after a step.
    int count (ModalTypes type) const
    {
        return (int) std::count_if (events.begin(), events.end(), [type] (const auto& e) { return e.type == type; });
    }

    // The destructor still calls into this processor's bus to unsubscribe. A recorder therefore
    // has to be destroyed first: declare it after the processor, or reset it by hand before the
    // processor goes.
    TsAudioProcessor& processor;
    std::vector<ModalRecord> events;
    int id = -1;
};

// Copies the messages out in buffer order. The sample position of an event becomes the time stamp
// of its copy, which is the number describe prints after the "@".
std::vector<juce::MidiMessage> messagesOf (const juce::MidiBuffer& midi)
{
    std::vector<juce::MidiMessage> result;
    for (const auto metadata : midi)
        result.push_back (metadata.getMessage());
    return result;
}

// Builds the text shown when a MIDI check fails, so that the whole output can be read instead of a
// single wrong byte.
std::string describe (const std::vector<juce::MidiMessage>& messages)
{
    std::string text;
    for (const auto& m : messages)
        text += m.getDescription().toStdString() + " @" + std::to_string ((int) m.getTimeStamp()) + "; ";
    return text;
}

// The path is built here by hand, so it must stay equal to the one the processor uses. If they
// drifted apart, the tests would delete and write a file that the processor does not read.
juce::File configFile()
{
    return AppSettings::userApplicationDataFolder().getChildFile ("Korvani").getChildFile ("config.ini");
}

/** The first keyboard note whose key plays a pad (the map's own table decides). */
int firstPadKey (const TsAudioProcessor& p)
{
    // Button ids from 0 to 63 are pads. The map also gives ids beyond that range, such as the 301
    // of a part key, and these must not be taken for a pad. Returns -1 when no key qualifies.
    for (int note = 0; note < 128; ++note)
    {
        const auto id = p.controllerPanel.inputMap.keyboardButtonId (note);
        if (id >= 0 && id < 64)
            return note;
    }
    return -1;
}

//==============================================================================
// A mono MP3 encoder on top of the system's LAME, loaded at run time.
class LameEncoder
{
public:
    // When the library cannot be opened, the function pointers keep their null defaults. A symbol
    // that is not found also gives null, so isAvailable covers both cases with one check.
    LameEncoder()
    {
        if (! library.open ("libmp3lame.so.0"))
            return;

        init = (InitFn) library.getFunction ("lame_init");
        setInRate = (SetIntFn) library.getFunction ("lame_set_in_samplerate");
        setOutRate = (SetIntFn) library.getFunction ("lame_set_out_samplerate");
        setChannels = (SetIntFn) library.getFunction ("lame_set_num_channels");
        setMode = (SetIntFn) library.getFunction ("lame_set_mode");
        setBitrate = (SetIntFn) library.getFunction ("lame_set_brate");
        initParams = (InitParamsFn) library.getFunction ("lame_init_params");
        encode = (EncodeFn) library.getFunction ("lame_encode_buffer_ieee_float");
        flush = (FlushFn) library.getFunction ("lame_encode_flush");
        close = (CloseFn) library.getFunction ("lame_close");
    }

    bool isAvailable() const
    {
        // encodeMono calls through these pointers without testing them, so the whole set has to be
        // present before it may be used.
        return init && setInRate && setOutRate && setChannels && setMode && setBitrate && initParams && encode && flush && close;
    }

    /** A short click-like tone, mono, at the given rate. */
    juce::MemoryBlock encodeMono (int sampleRate, int numSamples)
    {
        // A sine of 0.3 radians per sample under a decaying envelope. It peaks near 0.5 within the
        // first few samples and has dropped to about 0.05 after 4800, so a decoded copy is clearly
        // louder than the 0.1 the MP3 test asks for.
        std::vector<float> samples ((size_t) numSamples);
        for (int i = 0; i < numSamples; ++i)
            samples[(size_t) i] = 0.5f * std::sin ((float) i * 0.3f) * std::exp (-(float) i / 2000.0f);

        // The handle belongs to this method until close. The settings have to be made before
        // initParams, which fixes them for the encoding that follows.
        auto* flags = init();
        setInRate (flags, sampleRate);
        // The output rate equals the input rate, so the encoder does not choose a lower one
        // itself. The MP3 test relies on this when it expects the reader to report 24000 Hz.
        setOutRate (flags, sampleRate);
        setChannels (flags, 1);
        setMode (flags, 3); // mono
        setBitrate (flags, 32);
        initParams (flags);

        // Room for the worst case of both calls below, the encoded samples and the flushed rest.
        // For 4800 samples this is 4800 * 2 + 7200 = 16800 bytes.
        std::vector<unsigned char> out ((size_t) numSamples * 2 + 7200);
        // The function takes a left and a right channel, and a mono source passes the same samples
        // for both. The encoder holds back the last frames, so flush has to append them behind the
        // bytes already written or the end of the tone would be missing.
        auto written = encode (flags, samples.data(), samples.data(), numSamples, out.data(), (int) out.size());
        written += flush (flags, out.data() + written, (int) out.size() - written);
        close (flags);

        // A negative total is an error code. It becomes an empty block here, which the size check
        // in the MP3 test then reports.
        return juce::MemoryBlock (out.data(), (size_t) juce::jmax (0, written));
    }

private:
    using InitFn = void* (*)();
    using SetIntFn = int (*) (void*, int);
    using InitParamsFn = int (*) (void*);
    using EncodeFn = int (*) (void*, const float*, const float*, int, unsigned char*, int);
    using FlushFn = int (*) (void*, unsigned char*, int);
    using CloseFn = int (*) (void*);

    // The pointers below lead into this library and are valid only while it stays loaded, so it
    // has to live as long as the encoder.
    juce::DynamicLibrary library;
    InitFn init = nullptr;
    SetIntFn setInRate = nullptr, setOutRate = nullptr, setChannels = nullptr, setMode = nullptr, setBitrate = nullptr;
    InitParamsFn initParams = nullptr;
    EncodeFn encode = nullptr;
    FlushFn flush = nullptr;
    CloseFn close = nullptr;
};

/** A host play head whose position the test sets. */
struct FakePlayHead : public juce::AudioPlayHead
{
    // Hands out a copy of the current position at each call, so a test moves the transport by
    // changing the field between two blocks.
    juce::Optional<PositionInfo> getPosition() const override { return position; }
    PositionInfo position;
};
} // namespace

//==============================================================================
TEST (AppProcessorIdentity, FixedAnswers)
{
    TsAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Korvani");
    EXPECT_EQ (processor.getBusCount (true), 0);
    // Asserted, not just expected, because the loop below fetches buses by index up to 15.
    ASSERT_EQ (processor.getBusCount (false), 16);

    for (int i = 0; i < 16; ++i)
    {
        // Indexes start at 0 and names at 1, so bus 0 is "Output 1" and bus 15 is "Output 16".
        const auto* bus = processor.getBus (false, i);
        ASSERT_NE (bus, nullptr);
        EXPECT_EQ (bus->getName(), "Output " + juce::String (i + 1));
        EXPECT_EQ (bus->getDefaultLayout(), juce::AudioChannelSet::stereo());
        EXPECT_TRUE (bus->isEnabledByDefault());
    }

    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_TRUE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
    // Headless: the editor comes from the application's behaviour (AppEditor tests).
    EXPECT_FALSE (processor.hasEditor());
}

// The first output bus has to be stereo, while the other outputs may be mono or disabled without
// the layout being refused. The refused cases keep the other buses stereo, so the main bus alone
// is the reason for the refusal.
TEST (AppProcessorIdentity, OnlyTheMainOutputDecidesTheLayout)
{
    TsAudioProcessor processor;

    struct Case
    {
        juce::AudioChannelSet main;
        juce::AudioChannelSet other;
        bool supported;
    };

    const Case cases[] {
        { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), true },
        { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono(), true },
        { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::disabled(), true },
        { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(), false },
        { juce::AudioChannelSet::disabled(), juce::AudioChannelSet::stereo(), false },
        { juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::stereo(), false },
    };

    for (const auto& c : cases)
    {
        // Starts from the processor's own layout so that the number of buses is right. The loop
        // writes the first bus too, so the main set has to be put in afterwards.
        auto layout = processor.getBusesLayout();
        for (auto& bus : layout.outputBuses)
            bus = c.other;
        layout.outputBuses.getReference (0) = c.main;
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.supported)
            << c.main.getDescription() << " / " << c.other.getDescription();
    }
}

TEST (AppProcessorIdentity, StandaloneFollowsTheWrapperType)
{
    for (const auto& [type, standalone] : { std::pair { juce::AudioProcessor::wrapperType_Standalone, true },
                                           std::pair { juce::AudioProcessor::wrapperType_VST3, false },
                                           std::pair { juce::AudioProcessor::wrapperType_Undefined, false } })
    {
        // JUCE hands this type to the processors constructed next on this thread, and it stays in
        // force until changed. It is put back right after the construction so that later tests do
        // not get a standalone processor by accident.
        juce::AudioProcessor::setTypeOfNextNewPlugin (type);
        TsAudioProcessor processor;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        EXPECT_EQ (processor.isStandalone, standalone);
        EXPECT_EQ (processor.context.isStandalone, standalone);
    }
}

// A new poller or a changed period constant has to be reflected here. The shared timer runs at the
// smallest of the four periods, so lowering one constant makes the other three pollers run more
// often too.
TEST (AppProcessorIdentity, EveryHandOverPollerRidesTheContextsOneTimerAtTheFastestPeriod)
{
    TsAudioProcessor processor;
    const auto& poll = processor.context.handOverPoll;

    // The loop follow-ups, the keyboard part write, the controller hand-over
    // and the processor's own work: one timer, no slower than any of them.
    EXPECT_EQ (poll.getNumPollers(), 4);
    EXPECT_EQ (poll.getPeriodMs(), juce::jmin (int (LoopPlayerProcessor::followUpPollMs), int (ControllerPanelProcessor::handOverPollMs),
                                               int (LaunchpadInputMap::partWritePollMs), int (TsAudioProcessor::timerPeriodMs)));
}

//==============================================================================
TEST (AppProcessorDefaults, EveryRowWithItsValueAndType)
{
    // The defaults of a first start: no config.ini left by an earlier test of
    // this process.
    const auto ini = configFile();
    // The processor reads the file while it is constructed, so the deletion must come before that.
    // A file that cannot be deleted ends the test, since its values would be mistaken for
    // defaults.
    ASSERT_TRUE (! ini.exists() || ini.deleteFile());

    TsAudioProcessor processor;
    const auto& tree = *processor.settings;

    // The type is checked apart from the value because juce::var compares across types: an integer
    // 100 equals a double 100.0, and 0 equals false. The value check alone would let a default
    // change its type unnoticed.
    enum class Type { integer, real, boolean, text, object, empty };

    struct Row
    {
        juce::Identifier key;
        Type type;
        juce::var value;
    };

    // Both docFolder and lastLoopFolder start at the user's documents folder, which differs
    // between machines and so is looked up here.
    const juce::String documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName();

    const Row rows[] {
        { ids::channelNo, Type::integer, 10 },
        { ids::panelType, Type::integer, 1 },
        { ids::groupNo, Type::integer, 1 },
        { ids::launchpadType, Type::integer, 1 },
        { ids::pageNo, Type::integer, 0 },
        { ids::ctrlColor, Type::integer, 41 },
        { ids::boxEdited, Type::boolean, false },
        { ids::timelineEdited, Type::boolean, false },
        { ids::lastStopGroup, Type::integer, 1 },
        { ids::notePreview, Type::boolean, false },
        { ids::timeSigNumerator, Type::integer, 4 },
        { ids::timeSigDenominator, Type::integer, 4 },
        { ids::bpm, Type::real, 100.0 },
        { ids::sampleOverallVol, Type::integer, 100 },
        { ids::offsetSteps, Type::real, 16.0 },
        { ids::click1, Type::integer, 100 },
        { ids::click2, Type::integer, 127 },
        { ids::click3, Type::integer, 70 },
        { ids::latencyCom, Type::boolean, true },
        { ids::fade, Type::integer, 3 },
        { ids::group1ch, Type::integer, 4 },
        { ids::group2ch, Type::integer, 5 },
        { ids::group5ch, Type::integer, 8 },
        { ids::group8ch, Type::integer, 11 },
        { ids::group1name, Type::text, "" },
        { ids::group8name, Type::text, "" },
        { ids::blockControllerInput, Type::boolean, false },
        { ids::docFolder, Type::text, documents },
        { ids::lastLoopFolder, Type::text, documents },
        { ids::newProjectName, Type::text, "New Project" },
        { ids::projectExtension, Type::text, ".krv" },
        { ids::fileName, Type::text, "New Project.krv" },
        { ids::standalone, Type::boolean, false },
        { ids::minTimelineLen, Type::integer, 16 },
        { ids::timelineActive, Type::boolean, false },
        { ids::timelineStartActive, Type::boolean, false },
        { ids::timelineStart, Type::integer, 0 },
        { ids::timelineEndActive, Type::boolean, false },
        { ids::timelineEnd, Type::integer, 0 },
        { ids::timelineLoop, Type::boolean, false },
        { ids::timelineTempStartActive, Type::boolean, false },
        { ids::timelineTempStart, Type::real, 0.0 },
        { ids::strictMode, Type::boolean, false },
        { ids::relativePaths, Type::boolean, false },
        { ids::projectNotes, Type::text, "You can add your project notes here." },
        { ids::tmp, Type::empty, {} },
        { ids::theme, Type::text, "Dark" },
        { ids::windowScale, Type::integer, 10000 },
        { ids::autoConvertTempo, Type::boolean, true },
        { ids::muteGroup1, Type::boolean, false },
        { ids::muteGroup8, Type::boolean, false },
        { ids::soloGroup1, Type::boolean, false },
        { ids::soloGroup8, Type::boolean, false },
        { ids::muteSample1, Type::boolean, false },
        { ids::muteSample4, Type::boolean, false },
        { ids::soloSample1, Type::boolean, false },
        { ids::soloSample4, Type::boolean, false },
        { ids::lastNote, Type::object, {} },
        { ids::lastBeat, Type::object, {} },
        { ids::lastSample, Type::object, {} },
        { ids::lastLoop, Type::object, {} },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.key.toString().toStdString());
        // Presence comes first because a missing property reads as a void var. Without this check
        // the row for tmp, whose expected value is void, would pass even if the key were gone.
        ASSERT_TRUE (tree.hasProperty (row.key));
        const auto& value = tree.getProperty (row.key);

        switch (row.type)
        {
            case Type::integer: EXPECT_TRUE (value.isInt()); break;
            case Type::real:    EXPECT_TRUE (value.isDouble()); break;
            case Type::boolean: EXPECT_TRUE (value.isBool()); break;
            case Type::text:    EXPECT_TRUE (value.isString()); break;
            case Type::object:  EXPECT_TRUE (value.isObject()); break;
            case Type::empty:   EXPECT_TRUE (value.isVoid()); break;
        }

        // Object vars compare by identity, so a freshly written expected value could not match.
        // The rows for objects check just the type, and some of their contents are checked further
        // down.
        if (row.type != Type::object)
        {
            EXPECT_EQ (value, row.value);
        }
    }

    // This folder has no default at all. The config.ini test below shows the key appearing once
    // the file names a folder.
    EXPECT_FALSE (tree.hasProperty (ids::lastSampleFolder));
    EXPECT_TRUE (tree.getProperty (ids::instanceId).isInt());

    // The templates, by a few of their hand-written values.
    EXPECT_EQ (tree.getProperty (ids::lastNote)[ids::name], juce::var ("CR 1"));
    EXPECT_EQ (tree.getProperty (ids::lastNote)[ids::no], juce::var (49));
    EXPECT_EQ (tree.getProperty (ids::lastBeat)[ids::data][ids::g].size(), 4);
    EXPECT_EQ (tree.getProperty (ids::lastSample)[ids::id], juce::var (0));
    EXPECT_EQ (tree.getProperty (ids::lastLoop)[ids::id], juce::var (56));
    EXPECT_EQ (tree.getProperty (ids::lastLoop)[ids::bpm], juce::var (100));

    // Written in table order.
    const juce::Identifier order[] { ids::instanceId, ids::channelNo, ids::panelType, ids::launchpadType,
                                     ids::timelineEdited, ids::lastStopGroup, ids::notePreview,
                                     ids::lastNote, ids::bpm, ids::lastLoop, ids::click1, ids::latencyCom,
                                     ids::group1ch, ids::group8name, ids::blockControllerInput, ids::fileName,
                                     ids::standalone, ids::minTimelineLen, ids::tmp,
                                     ids::theme, ids::windowScale, ids::autoConvertTempo, ids::muteGroup1,
                                     ids::soloSample4 };
    // Each key's position must be greater than the one before. Keys may lie between two listed
    // ones, since the list is a selection. Starting at -1 lets the first key sit at index 0.
    int previous = -1;
    for (const auto& key : order)
    {
        // A key that is not found keeps -1. That can never be greater than the previous index, so
        // a missing key fails the check as well.
        int index = -1;
        for (int i = 0; i < tree.getNumProperties(); ++i)
            if (tree.getPropertyName (i) == key)
                index = i;
        EXPECT_GT (index, previous) << key.toString();
        previous = index;
    }

    // The project data and the mirrors.
    EXPECT_EQ (processor.context.projectData[ids::pages].size(), 8);
    // Indexes 7 and 63 are the last page and the last pad, so these lines also show that the grid
    // of 8 pages with 64 pads is filled to its end.
    EXPECT_EQ (processor.context.projectData[ids::pages][7].size(), 64);
    EXPECT_EQ (processor.context.projectData[ids::pages][7][63][ids::type], juce::var (0));
    // The context keeps copies of some settings in atomics. They have to hold the defaults right
    // after construction, before a single property has been set.
    EXPECT_EQ (processor.context.panelType.load(), 1);
    EXPECT_EQ (processor.context.sampleOverallVol.load(), 100.0f);
    EXPECT_EQ (processor.context.bpm.load(), 100.0);
    EXPECT_EQ (processor.context.timeSigNumerator.load(), 4);
    EXPECT_EQ (processor.context.timeSigDenominator.load(), 4);
    EXPECT_EQ (processor.context.pageNo.load(), 0);
    EXPECT_TRUE (processor.context.latencyCom.load());
    EXPECT_EQ (processor.getCurrentThemeName(), "Dark");
}

TEST (AppProcessorDefaults, ConfigIniValuesAndTheFileStaysAsItWas)
{
    const auto ini = configFile();
    // The folder may not exist yet on a clean machine, and writing the file below needs it. A
    // folder that is already there counts as success.
    ASSERT_TRUE (ini.getParentDirectory().createDirectory());

    const auto loops = testSupport::processTempFolder().getChildFile ("loops").getFullPathName();
    const auto samples = testSupport::processTempFolder().getChildFile ("samples").getFullPathName();

    struct Case
    {
        juce::String text;
        // A void lastSampleFolder means that the property must be missing, which is different from
        // holding an empty string.
        juce::var theme, windowScale, lastLoopFolder, lastSampleFolder, autoConvertTempo;
    };

    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName();

    // The second case shows that an empty value counts as no value: the theme falls back to "Dark"
    // and the loop folder to the documents folder. The third shows that a scale of 99999 is
    // replaced by the default 10000 and not cut to the nearest limit, since 12500 in the first
    // case is accepted.
    const Case cases[] {
        { "theme=Light\r\nwindowScale=12500\r\nlastLoopFolder=" + loops + "\r\nlastSampleFolder=" + samples
              + "\r\nautoConvertTempo=0",
          "Light", 12500, loops, samples, false },
        { "theme=\r\nlastLoopFolder=\r\nautoConvertTempo=1", "Dark", 10000, documents, {}, true },
        { "windowScale=99999", "Dark", 10000, documents, {}, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text.toStdString());
        ASSERT_TRUE (ini.replaceWithText (c.text));

        // Declared outside the inner block so that the bytes outlive the first processor. That
        // processor is destroyed before the second is built, so a write by its destructor would
        // show up in the comparison too.
        juce::MemoryBlock afterFirst;
        {
            TsAudioProcessor processor;
            const auto& tree = *processor.settings;
            EXPECT_EQ (tree.getProperty (ids::theme), c.theme);
            EXPECT_EQ (tree.getProperty (ids::windowScale), c.windowScale);
            EXPECT_EQ (tree.getProperty (ids::lastLoopFolder), c.lastLoopFolder);
            EXPECT_EQ (tree.hasProperty (ids::lastSampleFolder), ! c.lastSampleFolder.isVoid());
            EXPECT_EQ (tree.getProperty (ids::lastSampleFolder), c.lastSampleFolder);
            EXPECT_EQ (tree.getProperty (ids::autoConvertTempo), c.autoConvertTempo);
            EXPECT_EQ (processor.getCurrentThemeName(), c.theme.toString());
            ASSERT_TRUE (ini.loadFileAsData (afterFirst));
        }

        // A second construction, from the file the first one left, changes no byte.
        TsAudioProcessor second;
        juce::MemoryBlock afterSecond;
        ASSERT_TRUE (ini.loadFileAsData (afterSecond));
        EXPECT_EQ (afterFirst, afterSecond);
    }

    // Leaves no file behind, so that later tests in this process do not start with the values of
    // the last case.
    ini.deleteFile();
}

TEST (AppProcessorDefaults, InstanceIdsOverTwoProcessorsAndAReset)
{
    auto first = std::make_unique<TsAudioProcessor>();
    auto second = std::make_unique<TsAudioProcessor>();

    const int firstId = first->settings->getProperty (ids::instanceId);
    const int secondId = second->settings->getProperty (ids::instanceId);
    // The counter holds the id handed out last. If the first processor got 7, the second got 8 and
    // the counter stands at 8, so the first id is the counter minus 1.
    EXPECT_EQ (firstId, DefaultProjectData::getInstanceCounter() - 1);
    EXPECT_EQ (secondId, firstId + 1);

    first.reset();
    // Destroying a processor takes its id off the live list and leaves the other one in place.
    auto live = DefaultProjectData::getInstanceIds();
    EXPECT_EQ (std::count (live.begin(), live.end(), firstId), 0);
    EXPECT_EQ (std::count (live.begin(), live.end(), secondId), 1);

    // "Reset to default state": the old processor goes before the new one comes.
    second.reset();
    auto third = std::make_unique<TsAudioProcessor>();
    const int thirdId = third->settings->getProperty (ids::instanceId);
    // Ids are not reused. The list is empty when the third processor comes, and it still gets the
    // number after the second one's.
    EXPECT_EQ (thirdId, secondId + 1);
    // Compares the whole list, so this also fails if another processor is still alive somewhere in
    // the process.
    EXPECT_EQ (DefaultProjectData::getInstanceIds(), std::vector<int> { thirdId });
}

//==============================================================================
namespace
{
/** A processor driven block by block, with the controller set up as a MIDI keyboard. */
struct CallbackFixture : public ::testing::Test
{
    void SetUp() override
    {
        processor.setPlayConfigDetails (0, 2, 44100.0, 512);
        processor.prepareToPlay (44100.0, 512);
        processor.settings->setProperty (ids::launchpadType, 4, nullptr);
        processor.settings->setProperty (ids::channelNo, 10, nullptr);
        processor.settings->setProperty (ids::groupNo, 0, nullptr);
        // Both reservations keep the test's own containers from growing inside a block. The
        // allocation test counts what happens during runBlock, and a push_back that had to grow
        // would be counted against the processor.
        midi.ensureSize (4096);
        events.reserve (1024);

        subscription = processor.context.launchpadEvents.subscribe ([this] (LaunchpadEvent& e) { events.push_back (e); });
    }

    void TearDown() override
    {
        // The subscribed callback writes to this fixture's event list. It has to be removed here,
        // before the members are destroyed.
        processor.context.launchpadEvents.unsubscribe (subscription);
    }

    // Runs one block on the calling thread. The buffer is filled with 0.25 first, so a silent
    // result proves that the processor cleared it and did not merely leave an empty buffer alone.
    void runBlock (int numSamples = 512)
    {
        // The last argument keeps the memory already held when the size fits. Going back from a
        // long block to a short one therefore costs no allocation.
        buffer.setSize (2, numSamples, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.25f, numSamples);
        processor.processBlock (buffer, midi);
    }

    // Declared first and so destroyed last, after the buffers and the event list that its
    // callbacks were given.
    TsAudioProcessor processor;
    juce::AudioBuffer<float> buffer { 2, 512 };
    juce::MidiBuffer midi;
    std::vector<LaunchpadEvent> events;
    int subscription = -1;
};
} // namespace

TEST_F (CallbackFixture, RoutesMidiByPanelTypeAndRenderingFlag)
{
    const auto padKey = firstPadKey (processor);
    ASSERT_GE (padKey, 0);

    // Three messages that can be told apart by channel and note, one for each way in: the LED
    // queue, the controller's note queue and the host's input. What comes out shows which of the
    // ways a mode uses.
    const auto led = juce::MidiMessage::noteOn (2, 11, (juce::uint8) 5);
    const auto queuedNote = juce::MidiMessage::noteOn (4, 36, (juce::uint8) 90);
    const auto input = juce::MidiMessage::noteOn (1, padKey, (juce::uint8) 100);

    struct Case
    {
        const char* name;
        int panelType;
        bool rendering;
        std::vector<juce::MidiMessage> expectedOutput;
        int expectedEvents;
        // An LED message stays queued when the controller panel does not run in the block, so 1
        // means that the panel was skipped and 0 that it took the message.
        int ledsLeftQueued;
        bool silent;
    };

    const auto instrumentNote = juce::MidiMessage::noteOn (10, 60, (juce::uint8) 100);

    // The controller panel sends a note event of no group on channel 4.
    const auto controllerNote = juce::MidiMessage::noteOn (4, 60, (juce::uint8) 100);

    // With the controller panel the input is used up and turned into an event, while the queued
    // messages go out in the order LED, note, bus note. The instrument panel drops the input and
    // sends just the bus note. The other panel passes the input through. The rendering case has
    // panel type 1 and still passes the input through, so the flag wins over the panel.
    const Case cases[] {
        { "controller panel", 1, false, { led, queuedNote, controllerNote }, 1, 0, true },
        { "instrument panel", 2, false, { instrumentNote }, 0, 1, true },
        { "other panel", 4, false, { input }, 0, 1, true },
        { "rendering", 1, true, { input }, 0, 1, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        events.clear();
        midi.clear();
        // Three of the four cases leave their LED message queued. Without emptying the queue
        // first, the next case would find it there and its counts would be wrong.
        while (processor.controllerPanel.launchpadOut.getNumQueued() > 0)
        {
            juce::MidiBuffer sink;
            processor.controllerPanel.launchpadOut.drainInto (sink);
        }

        processor.settings->setProperty (ids::panelType, c.panelType, nullptr);
        // Set after the queue has been emptied and before the block runs, because the block
        // decides by this flag which way the MIDI takes.
        processor.context.outputSuspended = c.rendering;

        processor.controllerPanel.launchpadOut.enqueue (led);
        if (c.panelType == 1)
            processor.controllerPanel.addNoteMessage (queuedNote);
        NoteEventBus::emit (0, true, 60, 100, 0);
        // The offset of 7 is chosen to be recognisable. The pad event has to carry the same
        // number, which shows that timing within the block survives the translation.
        midi.addEvent (input, 7);

        runBlock();

        const auto output = messagesOf (midi);
        ASSERT_EQ (output.size(), c.expectedOutput.size()) << describe (output);
        // Compares the raw bytes and leaves the time stamps out, so a message passes wherever in
        // the block it was placed.
        for (size_t i = 0; i < output.size(); ++i)
        {
            EXPECT_EQ (output[i].getRawDataSize(), c.expectedOutput[i].getRawDataSize());
            EXPECT_EQ (std::memcmp (output[i].getRawData(), c.expectedOutput[i].getRawData(),
                                    (size_t) output[i].getRawDataSize()), 0) << describe (output);
        }

        EXPECT_EQ ((int) events.size(), c.expectedEvents);
        if (c.expectedEvents == 1)
        {
            EXPECT_EQ (events[0].type, LaunchpadEvent::padPressed);
            EXPECT_EQ (events[0].velocity, 100);
            EXPECT_EQ (events[0].sampleOffset, 7);
        }

        EXPECT_EQ (processor.controllerPanel.launchpadOut.getNumQueued(), c.ledsLeftQueued);
        EXPECT_EQ (buffer.getMagnitude (0, buffer.getNumSamples()), 0.0f);
    }

    processor.context.outputSuspended = false;
}

TEST_F (CallbackFixture, BlockedControllerInputEmitsNothingButStillSwitchesParts)
{
    processor.settings->setProperty (ids::panelType, 1, nullptr);
    processor.settings->setProperty (ids::blockControllerInput, true, nullptr);

    // Looks for the key with button id 301, which is the one that selects part 1. It is searched
    // for, as in firstPadKey, so that a changed key table does not break the test.
    int partKey = -1;
    for (int note = 0; note < 128 && partKey < 0; ++note)
        if (processor.controllerPanel.inputMap.keyboardButtonId (note) == 301)
            partKey = note;
    ASSERT_GE (partKey, 0);

    midi.addEvent (juce::MidiMessage::noteOn (1, firstPadKey (processor), (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, partKey, (juce::uint8) 100), 1);
    // This message has to come out although the input is blocked. It is the single message
    // expected below, so the block drops the two key presses but not the way out to the
    // controller.
    processor.controllerPanel.launchpadOut.enqueue (juce::MidiMessage::noteOn (1, 11, (juce::uint8) 3));
    runBlock();

    EXPECT_TRUE (events.empty());
    EXPECT_EQ (processor.controllerPanel.inputMap.getKeyboardPart(), 1);
    ASSERT_EQ (messagesOf (midi).size(), 1u);
    EXPECT_EQ (messagesOf (midi)[0].getNoteNumber(), 11);

    // The setting follows on the message thread.
    EXPECT_TRUE (testSupport::runMessageLoopUntil ([this] { return (int) processor.settings->getProperty (ids::kbdPartNo) == 1; }, 30000));
}

TEST_F (CallbackFixture, LongBlocksRefreshTheLedsEveryBlock)
{
    // The expected intervals come to roughly 50 ms between refreshes: 5 blocks of 480 at 48000 Hz
    // last 50 ms, and 4 blocks of 512 at 44100 Hz last 46 ms. One block of 8192 already lasts 186
    // ms, so the interval stays at 1 and does not fall to 0.
    struct Case
    {
        double rate;
        int block;
        int interval;
    };

    for (const auto& c : { Case { 44100.0, 8192, 1 }, Case { 48000.0, 480, 5 }, Case { 44100.0, 512, 4 } })
    {
        processor.prepareToPlay (c.rate, c.block);
        EXPECT_EQ (processor.getLedRefreshInterval(), c.interval) << c.rate << " / " << c.block;
    }

    // The loop above ended with blocks of 512 and an interval of 4, so the long block has to be
    // prepared again before it is run.
    processor.prepareToPlay (44100.0, 8192);
    processor.settings->setProperty (ids::panelType, 1, nullptr);
    // Taken as a starting point, since the counter need not be zero here. The test looks at the
    // difference after two blocks.
    const auto before = processor.controllerPanel.getBlockCounter();
    runBlock (8192);
    runBlock (8192);
    EXPECT_EQ (processor.controllerPanel.getBlockCounter(), before + 2);
}

TEST_F (CallbackFixture, SteadyStateBlocksAllocateNothing)
{
    // Prepared for far longer blocks than the 512 samples used below, as a host may send less than
    // it announced.
    processor.prepareToPlay (44100.0, 8192);

    for (const int panel : { 1, 2 })
    {
        processor.settings->setProperty (ids::panelType, panel, nullptr);

        // The first two blocks after a change of panel may still allocate while buffers grow to
        // their working size. Blocks 2 to 5 must not.
        for (int block = 0; block < 6; ++block)
        {
            midi.clear();
            processor.controllerPanel.launchpadOut.enqueue (juce::MidiMessage::noteOn (1, 11, (juce::uint8) 3));
            midi.addEvent (juce::MidiMessage::noteOn (1, firstPadKey (processor), (juce::uint8) 100), 0);

            // Starts counting after the messages have been put in, so that the work of preparing
            // the input is not included.
            AllocationCounter counter;
            runBlock (512);
            if (block >= 2)
            {
                EXPECT_EQ (counter.count(), 0u) << "panel " << panel << ", block " << block;
            }
        }
    }
}

TEST_F (CallbackFixture, HostPlayHeadCallsPositionListenersOnlyOnAChange)
{
    // The test depends on the processor following a host, so it stops here if an earlier test had
    // left the standalone wrapper type in force.
    ASSERT_FALSE (processor.isStandalone);

    FakePlayHead playHead;
    playHead.position.setBpm (128.0);
    playHead.position.setTimeSignature (juce::AudioPlayHead::TimeSignature { 3, 4 });
    playHead.position.setPpqPosition (1.0);
    playHead.position.setIsPlaying (true);
    processor.setPlayHead (&playHead);

    int calls = 0;
    // This bus is reached through the class and not through a processor, so the subscription would
    // outlast the test. The callback refers to a local variable, which is why the unsubscribe at
    // the end must not be skipped.
    const auto id = PositionEventBus::subscribe ([&calls] (PositionEventBus::PositionInfo&) { ++calls; });

    runBlock();
    EXPECT_EQ (calls, 1);
    EXPECT_EQ (processor.hostTransport.positionInfo.bpm, 128.0);
    EXPECT_EQ (processor.hostTransport.positionInfo.timeSigNumerator, 3);
    EXPECT_TRUE (processor.hostTransport.positionInfo.isPlaying);

    // Nothing in the position has changed since the last block, so the count stays at 1. Moving
    // the position by one beat below is enough for another call.
    runBlock();
    EXPECT_EQ (calls, 1);

    playHead.position.setPpqPosition (2.0);
    runBlock();
    EXPECT_EQ (calls, 2);

    // The tempo reaches "bpm" at the next tick.
    processor.runPolledWork();
    // The tick is called by hand in place of the timer, so these checks do not depend on a running
    // message loop.
    EXPECT_EQ (processor.settings->getProperty (ids::bpm), juce::var (128.0));
    EXPECT_EQ (processor.settings->getProperty (ids::timeSigNumerator), juce::var (3));

    // A host tempo of 250 while playing does not keep the output silent.
    playHead.position.setBpm (250.0);
    runBlock();
    processor.runPolledWork();
    processor.runPolledWork();
    // The tempo of 250 lies outside the range that is converted, as the tempo test further down
    // shows. The pending flag has to be gone after the ticks, even though no conversion follows.
    EXPECT_FALSE (processor.tempoConversionPending.load());

    processor.settings->setProperty (ids::panelType, 1, nullptr);
    processor.controllerPanel.launchpadOut.enqueue (juce::MidiMessage::noteOn (1, 11, (juce::uint8) 3));
    runBlock();
    // An empty queue shows that the block went down its normal path. While the output is
    // suspended, the message would have stayed queued, as in the rendering case above.
    EXPECT_EQ (processor.controllerPanel.launchpadOut.getNumQueued(), 0);

    // The play head is a local object, so the processor must let go of it before the test ends.
    // Without one the transport falls back to 120 bpm and stopped, and does not keep the last host
    // values.
    processor.setPlayHead (nullptr);
    runBlock();
    EXPECT_EQ (processor.hostTransport.positionInfo.bpm, 120.0);
    EXPECT_FALSE (processor.hostTransport.positionInfo.isPlaying);

    PositionEventBus::unsubscribe (id);
}

TEST_F (CallbackFixture, ReinitialiseRedrawsTheLaunchpadInTheNextBlock)
{
    // Page 0 emptied, a Launchpad selected, defaults for the rest.
    auto project = processor.context.projectData.clone();
    // Points into the clone, so the project in use stays untouched until replaceProjectData puts
    // the finished copy in its place.
    auto* page = project[ids::pages][0].getArray();
    ASSERT_NE (page, nullptr);

    // A new object for each pad, because copies of a var share the object they hold. One object
    // for the page would make an edit of a single pad show up in the whole page.
    for (int pad = 0; pad < page->size(); ++pad)
        page->set (pad, juce::var (new juce::DynamicObject()));

    processor.context.replaceProjectData (project);
    processor.settings->setProperty (ids::launchpadType, 3, nullptr);
    processor.settings->setProperty (ids::panelType, 1, nullptr);
    processor.settings->setProperty (ids::pageNo, 0, nullptr);
    processor.settings->setProperty (ids::ctrlColor, 41, nullptr);

    // The event is sent before the block and the drawing is expected inside it, so the messages
    // leave through the same buffer as other MIDI output.
    LaunchpadEvent event;
    event.type = LaunchpadEvent::reinitialise;
    processor.context.launchpadEvents.emit (event);

    midi.clear();
    runBlock();

    const auto output = messagesOf (midi);
    // Asserted because the checks below read messages 3 and 203 by index. They depend on the order
    // of the redraw as well as on its length, so adding a message near the front moves them.
    ASSERT_EQ (output.size(), 211u);
    EXPECT_TRUE (output[0].isSysEx());
    EXPECT_EQ (output[3].getRawData()[1], 0x51);
    // The status byte 0x90 is a note-on for channel 1, and the third byte is its velocity.
    EXPECT_EQ (output[203].getRawData()[0], 0x90);
    EXPECT_EQ (output[203].getRawData()[2], 0x27);

    // Quitting while the audio runs gets the leave message out.
    std::atomic<bool> running { true };
    // releaseController waits until a block has carried the message out, so blocks must be running
    // on another thread meanwhile. With a pause of 2 ms between them, one comes long before the
    // wait gives up.
    std::thread audio ([&]
    {
        // The thread has its own buffers, so it does not share the fixture's buffer and MIDI data
        // with the test thread.
        juce::AudioBuffer<float> audioBuffer (2, 512);
        juce::MidiBuffer blockMidi;
        blockMidi.ensureSize (1024);

        while (running)
        {
            blockMidi.clear();
            processor.processBlock (audioBuffer, blockMidi);
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    EXPECT_TRUE (processor.releaseController());
    // Stopped after the release has returned, since the release needs the blocks. The join must
    // come before the flag goes out of scope, as the thread reads it by reference.
    running = false;
    audio.join();

    // Without a running device the wait gives up after 200 ms.
    const auto start = juce::Time::getMillisecondCounter();
    EXPECT_FALSE (processor.releaseController());
    // Asks for 190 ms and not the full 200, which leaves room for a coarse millisecond counter.
    EXPECT_GE (juce::Time::getMillisecondCounter() - start, 190u);
}

//==============================================================================
TEST (AppProcessorClick, DecodesAMonoMp3AndResamplesIt)
{
    LameEncoder lame;
    ASSERT_TRUE (lame.isAvailable()) << "libmp3lame.so.0 missing";
    // 4800 samples at 24000 Hz are 0.2 seconds, which at 32 kbit/s makes about 800 bytes. The
    // limit of 100 below therefore separates a real file from a failed encoding.
    const auto mp3 = lame.encodeMono (24000, 4800);
    ASSERT_GT (mp3.getSize(), 100u);

    juce::AudioFormatManager formats;
    AudioFormats::registerAll (formats);
    // The stream reads straight from the mp3 block without copying it, so the block has to outlive
    // the reader.
    std::unique_ptr<juce::AudioFormatReader> reader (
        formats.createReaderFor (std::make_unique<juce::MemoryInputStream> (mp3, false)));
    ASSERT_NE (reader, nullptr);
    ASSERT_EQ (reader->sampleRate, 24000.0);
    // Taken from the reader and not from the 4800 samples put in, because MP3 works in whole
    // frames and the decoded length can differ.
    const auto length = reader->lengthInSamples;

    TsAudioProcessor processor;

    // Undecodable bytes leave it unloaded; the next prepare tries again.
    const char junk[] = "this is not audio at all, just some bytes";
    processor.setClickSource (juce::MemoryBlock (junk, sizeof (junk)));
    processor.prepareToPlay (48000.0, 512);
    // Unreadable data is not an error that stops prepareToPlay. The click stays unloaded, and a
    // later source is picked up by the next prepare.
    EXPECT_FALSE (processor.click.loaded.load());

    processor.setClickSource (mp3);
    processor.prepareToPlay (48000.0, 512);
    ASSERT_TRUE (processor.click.loaded.load());
    EXPECT_EQ (processor.click.buffer.getNumChannels(), 1);
    // Going from 24000 to 48000 Hz doubles the length. The peak check below it makes sure that the
    // samples hold sound and not just the right amount of silence.
    EXPECT_EQ (processor.click.buffer.getNumSamples(), (int) std::ceil ((double) length * 2.0));
    EXPECT_GT (processor.click.buffer.getMagnitude (0, processor.click.buffer.getNumSamples()), 0.1f);

    // Loaded once: a new rate does not resample it again.
    processor.prepareToPlay (44100.0, 512);
    // A fresh resampling for 44100 Hz would give a factor of 1.8375. The length still has the
    // factor 2, so the first result was kept.
    EXPECT_EQ (processor.click.buffer.getNumSamples(), (int) std::ceil ((double) length * 2.0));
}

TEST (AppProcessorClick, ResampleGivesTheCeilingLength)
{
    // An odd length, so that two of the ratios do not come out whole: 1001 * 44100 / 48000 is
    // 919.67 and becomes 920, and 1001 * 48000 / 44100 is 1089.52 and becomes 1090. Cutting the
    // fraction off would lose the last sample.
    juce::AudioBuffer<float> source (2, 1001);
    source.clear();
    source.setSample (0, 0, 1.0f);

    for (const auto& [from, to, expected] : { std::tuple { 24000.0, 48000.0, 2002 }, std::tuple { 48000.0, 44100.0, 920 },
                                             std::tuple { 44100.0, 48000.0, 1090 } })
    {
        const auto result = ClickSample::resample (source, from, to);
        EXPECT_EQ (result.getNumChannels(), 2);
        EXPECT_EQ (result.getNumSamples(), expected) << from << " -> " << to;
    }
}

//==============================================================================
namespace
{
/** A processor whose deferred steps wait in a list until the test runs them. */
struct DeviceWaitFixture : public ::testing::Test
{
    // Also called a second time from within a test, to build a fresh processor after the first was
    // destroyed. The deferCall hook has to be replaced before initModules runs, or the first retry
    // would go to the real timer.
    void SetUp() override
    {
        processor = std::make_unique<TsAudioProcessor>();
        processor->deferCall = [this] (int delayMs, std::function<void()> step)
        {
            steps.push_back ({ delayMs, std::move (step) });
        };
        recorder = std::make_unique<ModalRecorder> (*processor);
        subscription = processor->context.launchpadEvents.subscribe ([this] (LaunchpadEvent& e) { events.push_back (e); });
    }

    // A test may have destroyed the processor already. Such a test has to unsubscribe and drop the
    // recorder itself beforehand, because both need a living processor.
    void TearDown() override
    {
        if (processor != nullptr)
            processor->context.launchpadEvents.unsubscribe (subscription);
        recorder.reset();
    }

    /** Runs the oldest pending step; returns its delay, or -1 when none was pending. */
    int runStep()
    {
        if (steps.empty())
            return -1;
        // Taken off the list before it runs, because a retry adds its successor to the same list.
        // Afterwards the list holds just what is still pending.
        auto step = std::move (steps.front());
        steps.pop_front();
        step.second();
        return step.first;
    }

    std::unique_ptr<TsAudioProcessor> processor;
    std::unique_ptr<ModalRecorder> recorder;
    std::deque<std::pair<int, std::function<void()>>> steps;
    std::vector<LaunchpadEvent> events;
    int subscription = -1;
};
} // namespace

TEST_F (DeviceWaitFixture, CountsDownThenAsksAndDecliningInitialises)
{
    struct Question
    {
        juce::String title, message, button;
        std::function<void (bool)> answer;
    };
    std::vector<Question> questions;
    // Keeps the answer function instead of calling it, so the test can look at the state while the
    // question is open and reply when it chooses.
    processor->confirmCallback = [&questions] (juce::String t, juce::String m, juce::String b, std::function<void (bool)> r)
    {
        questions.push_back ({ t, m, b, std::move (r) });
    };

    processor->initModules();
    ASSERT_EQ (recorder->events.size(), 1u);
    EXPECT_EQ (recorder->events[0].type, ModalTypes::ShowSpinner);
    // Each retry stands for 100 ms out of 30 seconds. After the first call 29.9 seconds are left,
    // shown as 29, and after call 299 there is 0.1 second left, shown as 0.
    const auto first = EventPayloads::readSpinnerPayload (recorder->events[0].payload);
    EXPECT_EQ (first.title, "Waiting for audio device to initialize...");
    EXPECT_EQ (first.message, "Please select audio device from options menu (29s remaining)");
    ASSERT_EQ (steps.size(), 1u);

    // A second call during the wait starts no second chain.
    processor->initModules();
    EXPECT_EQ (steps.size(), 1u);
    EXPECT_EQ (recorder->events.size(), 1u);

    // 298 retries, which together with the direct call make 299 spinners. A failing assert prints
    // the number of the call.
    for (int call = 2; call <= 299; ++call)
        ASSERT_EQ (runStep(), 100) << call;

    ASSERT_EQ (recorder->count (ModalTypes::ShowSpinner), 299);
    EXPECT_EQ (EventPayloads::readSpinnerPayload (recorder->events.back().payload).message,
               "Please select audio device from options menu (0s remaining)");
    EXPECT_EQ (processor->deviceWait.deviceWaitCount, 299);

    // The 300th hides the spinner and, 500 ms later, asks.
    EXPECT_EQ (runStep(), 100);
    EXPECT_EQ (recorder->events.back().type, ModalTypes::HideSpinner);
    EXPECT_EQ (recorder->count (ModalTypes::ShowSpinner), 299);
    EXPECT_TRUE (questions.empty());
    EXPECT_EQ (runStep(), 500);

    ASSERT_EQ (questions.size(), 1u);
    EXPECT_EQ (questions[0].title, "Audio Device Error");
    EXPECT_EQ (questions[0].message, "Failed to initialize audio device after 30 seconds. Would you like to open the audio settings to select a different device?");
    EXPECT_EQ (questions[0].button, "Open Audio Settings");

    // The modules stay uninitialised while the question is open. Declining then marks them
    // initialised without the reinitialise event that a ready device would bring, as the empty
    // event list shows.
    EXPECT_FALSE (processor->modulesInitialised);
    questions[0].answer (false);
    EXPECT_TRUE (processor->modulesInitialised);
    EXPECT_TRUE (steps.empty());
    EXPECT_TRUE (events.empty());
}

TEST_F (DeviceWaitFixture, PreparedDeviceStartsLoadingAtOnce)
{
    // Preparing before initModules is what makes the device count as ready. No step is deferred
    // then, and the wait is skipped altogether.
    processor->prepareToPlay (48000.0, 512);
    processor->initModules();

    ASSERT_EQ (recorder->events.size(), 1u);
    EXPECT_EQ (recorder->events[0].type, ModalTypes::ShowSpinner);
    // Compared as JSON text, because two object vars with the same content are not equal to each
    // other.
    EXPECT_EQ (testSupport::toJson (recorder->events[0].payload),
               testSupport::toJson (testSupport::parseJson (R"({"title": "Loading samples", "message": "Please wait..."})")));
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (events[0].type, LaunchpadEvent::reinitialise);
    EXPECT_EQ (events[0].index, 0);
    EXPECT_EQ (events[0].velocity, 0);
    EXPECT_EQ (events[0].sampleOffset, 0);
    EXPECT_TRUE (processor->modulesInitialised);
    EXPECT_TRUE (processor->samplePlayer.loadPending.load());
    EXPECT_TRUE (steps.empty());
}

TEST_F (DeviceWaitFixture, DeviceReadyDuringTheWaitStartsAtTheNextRetry)
{
    processor->initModules();
    runStep();
    // The direct call counted 1 and the retry 2. Once the device is prepared, the next retry sets
    // the count back to 0, starts loading and leaves no further step.
    EXPECT_EQ (processor->deviceWait.deviceWaitCount, 2);

    processor->prepareToPlay (44100.0, 256);
    runStep();
    EXPECT_EQ (processor->deviceWait.deviceWaitCount, 0);
    EXPECT_TRUE (processor->modulesInitialised);
    EXPECT_EQ (events.size(), 1u);
    EXPECT_TRUE (steps.empty());
}

TEST_F (DeviceWaitFixture, AcceptingInTheStandaloneBuildOpensSettingsAndWaitsAgain)
{
    // Set by hand on the finished processor, which spares the test the wrapper type. The settings
    // window belongs to the standalone build.
    processor->isStandalone = true;
    int settingsOpened = 0;
    processor->showAudioSettings = [&settingsOpened] { ++settingsOpened; };

    std::function<void (bool)> answer;
    processor->confirmCallback = [&answer] (juce::String, juce::String, juce::String, std::function<void (bool)> r) { answer = r; };

    processor->initModules();
    // Runs the whole countdown until the question arrives. The order of the two conditions
    // matters: once there is an answer function, no further step is run. If the list runs dry
    // without a question, the loop ends and the assert below fails.
    while (answer == nullptr && runStep() >= 0) {}
    ASSERT_NE (answer, nullptr);

    answer (true);
    EXPECT_EQ (settingsOpened, 1);
    EXPECT_FALSE (processor->modulesInitialised);
    // Accepting clears the count and defers a new start by 500 ms. The count of 1 after that step
    // shows a full new wait and not a continued one.
    EXPECT_EQ (processor->deviceWait.deviceWaitCount, 0);
    ASSERT_EQ (steps.size(), 1u);
    EXPECT_EQ (runStep(), 500);
    EXPECT_EQ (processor->deviceWait.deviceWaitCount, 1);
}

TEST_F (DeviceWaitFixture, PendingStepsOutliveTheProcessorHarmlessly)
{
    std::function<void (bool)> answer;
    processor->confirmCallback = [&answer] (juce::String, juce::String, juce::String, std::function<void (bool)> r) { answer = r; };

    // Destroyed during the wait: the pending retry does nothing.
    processor->initModules();
    ASSERT_EQ (steps.size(), 1u);
    // Done by hand in this order, since the subscription and the recorder both reach into the
    // processor that goes next.
    processor->context.launchpadEvents.unsubscribe (subscription);
    recorder.reset();
    processor.reset();
    // The returned 100 is just the delay stored with the step. That the step did nothing shows in
    // the empty list, as a living processor would have added the next retry.
    EXPECT_EQ (runStep(), 100);
    EXPECT_TRUE (steps.empty());

    // Destroyed while the question waits for its answer.
    SetUp();
    // The new processor knows nothing of the callback set on the old one. The answer is still null
    // here, because the first wait was cut off before its question.
    processor->confirmCallback = [&answer] (juce::String, juce::String, juce::String, std::function<void (bool)> r) { answer = r; };
    processor->initModules();
    while (answer == nullptr && runStep() >= 0) {}
    ASSERT_NE (answer, nullptr);
    processor->context.launchpadEvents.unsubscribe (subscription);
    recorder.reset();
    processor.reset();
    // Both replies are tried on the destroyed processor. Accepting would otherwise defer a new
    // start, so the list must stay empty.
    answer (true);
    answer (false);
    EXPECT_TRUE (steps.empty());
}

TEST_F (DeviceWaitFixture, DefaultConfirmNeverAnswers)
{
    processor->initModules();
    // Goes through the whole countdown and the question after it. The default callback gives no
    // reply, so the steps run out and the modules stay uninitialised.
    while (runStep() >= 0) {}
    EXPECT_FALSE (processor->modulesInitialised);

    // The wait is over; a later start begins a new one.
    processor->initModules();
    // During a wait a second call adds nothing. One new step here therefore shows that the old
    // wait was closed even though its question was never answered.
    EXPECT_EQ (steps.size(), 1u);
}

//==============================================================================
TEST (AppProcessorServices, MirroredKeysReachTheirAtomics)
{
    TsAudioProcessor processor;
    auto& c = processor.context;
    auto& tree = *processor.settings;

    // The values differ from the defaults throughout, so a mirror that was not updated cannot pass
    // by chance. They are read back without running a message loop, so the copy has to happen
    // inside setProperty.
    tree.setProperty (ids::panelType, 2, nullptr);
    tree.setProperty (ids::sampleOverallVol, 150, nullptr);
    tree.setProperty (ids::blockControllerInput, true, nullptr);
    tree.setProperty (ids::timeSigNumerator, 7, nullptr);
    tree.setProperty (ids::timeSigDenominator, 8, nullptr);
    tree.setProperty (ids::bpm, 133.5, nullptr);
    tree.setProperty (ids::latencyCom, false, nullptr);
    tree.setProperty (ids::strictMode, true, nullptr);
    tree.setProperty (ids::pageNo, 6, nullptr);
    tree.setProperty (ids::timelineEndActive, true, nullptr);
    tree.setProperty (ids::timelineEnd, 42, nullptr);
    tree.setProperty (ids::timelineLoop, true, nullptr);

    EXPECT_EQ (c.panelType.load(), 2);
    EXPECT_EQ (c.sampleOverallVol.load(), 150.0f);
    EXPECT_TRUE (c.blockControllerInput.load());
    EXPECT_EQ (c.timeSigNumerator.load(), 7);
    EXPECT_EQ (c.timeSigDenominator.load(), 8);
    EXPECT_EQ (c.bpm.load(), 133.5);
    EXPECT_FALSE (c.latencyCom.load());
    EXPECT_TRUE (c.strictMode.load());
    EXPECT_EQ (c.pageNo.load(), 6);
    EXPECT_TRUE (c.timelineEndActive.load());
    EXPECT_EQ (c.timelineEnd.load(), 42);
    EXPECT_TRUE (c.timelineLoop.load());
}

TEST (AppProcessorServices, OnlyMachineWideKeysRewriteConfigIni)
{
    TsAudioProcessor processor;
    auto& tree = *processor.settings;
    const auto ini = configFile();
    // The constructor leaves a file behind even when there was none, so there is something to
    // delete in the first pass.
    ASSERT_TRUE (ini.existsAsFile());

    const auto otherKeys = { ids::bpm, ids::pageNo, ids::projectNotes, ids::docFolder, ids::fade };
    for (const auto& key : otherKeys)
    {
        // The file is removed before each change, so its return would prove a write. Deleting a
        // file that is already missing counts as success, which lets the following passes get
        // beyond this line.
        ASSERT_TRUE (ini.deleteFile());
        // The number 3 suits any key here, text keys included, because all that matters is that
        // the property changes.
        tree.setProperty (key, 3, nullptr);
        EXPECT_FALSE (ini.existsAsFile()) << key.toString();
    }

    struct Case
    {
        juce::Identifier key;
        juce::var value;
        juce::String line;
    };

    const Case cases[] {
        { ids::theme, "Light", "theme=Light" },
        { ids::windowScale, 15000, "windowScale=15000" },
        { ids::lastLoopFolder, "/data/loops", "lastLoopFolder=/data/loops" },
        { ids::lastSampleFolder, "/data/one shots", "lastSampleFolder=/data/one shots" },
    };

    for (const auto& c : cases)
    {
        ini.deleteFile();
        tree.setProperty (c.key, c.value, nullptr);
        // Compares whole lines, so a longer value that merely starts the same does not pass. As
        // the file was deleted just before, the line must come from this one change.
        EXPECT_TRUE (juce::StringArray::fromLines (ini.loadFileAsString()).contains (c.line)) << c.line;
    }
}

TEST (AppProcessorServices, PayloadsArriveWhole)
{
    TsAudioProcessor processor;
    ModalRecorder recorder (processor);

    // Quotes and backslashes are the characters that would break a payload pasted together as JSON
    // text. They have to arrive unchanged.
    const juce::String title = "Say \"hi\"";
    const juce::String message = "C:\\Samples\\new\\loop.wav";
    processor.showSpinner (title, message);
    processor.showSpinnerProgress ("a", "b");
    processor.hideSpinner();
    processor.sendGridCommand (7);

    ASSERT_EQ (recorder.events.size(), 4u);
    EXPECT_EQ (EventPayloads::readSpinnerPayload (recorder.events[0].payload).title, title);
    EXPECT_EQ (EventPayloads::readSpinnerPayload (recorder.events[0].payload).message, message);
    EXPECT_EQ (EventPayloads::readSpinnerPayload (recorder.events[1].payload).message, "b");
    EXPECT_EQ (recorder.events[2].type, ModalTypes::HideSpinner);
    EXPECT_TRUE (recorder.events[2].payload.isVoid());
    EXPECT_EQ (recorder.events[3].type, ModalTypes::GridCommand);
    EXPECT_EQ (EventPayloads::readGridCommand (recorder.events[3].payload), 7);
}

TEST (AppProcessorServices, CloseEditorsPostsPageBeforeBox)
{
    struct Case
    {
        bool page, box;
        std::vector<ModalTypes> expected;
    };

    // The lists are compared in order, so in the first case the page editor must be closed before
    // the box editor. An editor whose flag is not set gets no event.
    for (const auto& c : { Case { true, true, { ModalTypes::ClosePageEditor, ModalTypes::CloseBoxEditor } },
                           Case { false, true, { ModalTypes::CloseBoxEditor } },
                           Case { true, false, { ModalTypes::ClosePageEditor } },
                           Case { false, false, {} } })
    {
        TsAudioProcessor processor;
        ModalRecorder recorder (processor);
        processor.settings->setProperty (ids::pageEdited, c.page, nullptr);
        processor.settings->setProperty (ids::boxEdited, c.box, nullptr);
        processor.closeEditors();

        std::vector<ModalTypes> types;
        for (const auto& e : recorder.events)
            types.push_back (e.type);
        EXPECT_EQ (types, c.expected);
    }
}

TEST (AppProcessorServices, SetThemeSelectsKnownNamesAndAlwaysStoresTheName)
{
    TsAudioProcessor processor;
    int themeCalls = 0;
    processor.themeChangedCallback = [&themeCalls] { ++themeCalls; };

    struct Case
    {
        juce::String name, current;
    };

    // The cases share one processor and build on each other. "Solarized" is unknown, so the
    // current theme stays "Light" from the case before, while the unknown name is still stored in
    // the settings.
    for (const auto& c : { Case { "Light", "Light" }, Case { "Solarized", "Light" }, Case { "Dark", "Dark" } })
    {
        processor.setTheme (c.name);
        EXPECT_EQ (processor.getCurrentThemeName(), c.current);
        EXPECT_EQ (processor.settings->getProperty (ids::theme), juce::var (c.name));
        EXPECT_EQ (processor.context.appSettings.theme, c.name);
    }

    // One call for each setTheme, the unknown name included.
    EXPECT_EQ (themeCalls, 3);
}

TEST (AppProcessorServices, TempoOutsideTheRangeClearsThePendingFlag)
{
    TsAudioProcessor processor;
    processor.tempoConversionPending = true;

    // One tempo above the range, one just below it and zero.
    for (const auto tempo : { 250.0, 39.9, 0.0 })
    {
        processor.settings->setProperty (ids::bpm, tempo, nullptr);
        // Raised again after the tempo is set, so that clearing it can be credited to
        // convertTempoAllAsync and not to the property change or an earlier pass.
        processor.tempoConversionPending = true;
        processor.convertTempoAllAsync();
        EXPECT_FALSE (processor.tempoConversionPending.load()) << tempo;
    }

    // A cancelled job gives the sound back.
    processor.tempoConversionRunning = true;
    // Puts the processor into the state of a running conversion, which mutes the output. The false
    // passed below reports a job that did not complete, and the output has to come back in that
    // case too.
    processor.context.outputSuspended = true;
    processor.tempoConversionFinished (false);
    EXPECT_FALSE (processor.tempoConversionRunning);
    EXPECT_FALSE (processor.context.outputSuspended.load());
}

//==============================================================================
namespace
{
/** Records what the processor asks of the layers above it. */
struct RecordingBehaviour final : InterfaceBehaviour
{
    explicit RecordingBehaviour (bool desktopIsDark) : dark (desktopIsDark) {}

    bool hasEditor() const override { return true; }
    bool desktopPrefersDark() const override { return dark; }

    juce::AudioProcessorEditor* createEditor (TsAudioProcessor&) override
    {
        // Counts the request and returns no editor, so the test can see that the processor asked
        // without opening a window.
        ++editorRequests;
        return nullptr;
    }

    // Returns the theme that is in force afterwards. "Sepia" is accepted and other names leave the
    // current one, so it differs on purpose from the headless rules, where "Light" is a known
    // name.
    juce::String selectTheme (const juce::String& name, const juce::String& current) override
    {
        requested.add (name);
        return name == "Sepia" ? name : current;
    }

    bool dark;
    int editorRequests = 0;
    juce::StringArray requested;
};

// Installs a behaviour for the length of a scope. The destructor puts the headless default back,
// since the installed one would otherwise serve the processors of later tests as well.
struct InstalledBehaviour
{
    explicit InstalledBehaviour (bool dark)
    {
        auto owned = std::make_unique<RecordingBehaviour> (dark);
        // The pointer is taken before ownership is handed over, and it may be used only until the
        // destructor uninstalls the behaviour.
        behaviour = owned.get();
        InterfaceBehaviour::install (std::move (owned));
    }

    ~InstalledBehaviour() { InterfaceBehaviour::install (nullptr); }

    RecordingBehaviour* behaviour;
};
} // namespace

TEST (AppProcessorInterface, HeadlessDefaultsHaveNoEditor)
{
    TsAudioProcessor processor;
    EXPECT_FALSE (processor.hasEditor());
    EXPECT_EQ (processor.createEditor(), nullptr);
    EXPECT_EQ (processor.getCurrentThemeName(), "Dark");
    EXPECT_EQ (processor.settings->getProperty (ids::theme), juce::var ("Dark"));
}

TEST (AppProcessorInterface, AsksTheInstalledBehaviour)
{
    struct Case
    {
        bool dark;
        juce::String firstTheme;
    };

    for (const auto& c : { Case { true, "Dark" }, Case { false, "Light" } })
    {
        // No theme saved yet (earlier tests of this process may have saved one).
        AppSettings::userApplicationDataFolder().getChildFile ("Korvani").getChildFile ("config.ini").deleteFile();

        // Has to come before the processor, whose constructor asks the desktop for a first theme.
        // Being declared first, it is also removed last, after the processor has gone.
        InstalledBehaviour installed (c.dark);
        TsAudioProcessor processor;

        // A fresh settings folder has no theme: the desktop chooses it.
        EXPECT_EQ (processor.settings->getProperty (ids::theme), juce::var (c.firstTheme));
        EXPECT_TRUE (processor.hasEditor());
        EXPECT_EQ (processor.createEditor(), nullptr);
        // The null editor above has two possible reasons. The count of 1 shows that the behaviour
        // was asked and returned it.
        EXPECT_EQ (installed.behaviour->editorRequests, 1);

        processor.setTheme ("Sepia");
        EXPECT_EQ (processor.getCurrentThemeName(), "Sepia");
        processor.setTheme ("Light");
        // "Light" is refused here although the headless processor accepts it, so the installed
        // behaviour alone decides. The recorded request below shows that it was asked about the
        // name.
        EXPECT_EQ (processor.getCurrentThemeName(), "Sepia");
        EXPECT_TRUE (installed.behaviour->requested.contains ("Light"));
    }
}
