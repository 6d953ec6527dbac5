/*
 * Checks what TsAudioProcessor does through its settings tree, its context and its modal events,
 * and how it defers to an installed InterfaceBehaviour. The tests write a property or call a
 * method, then read the outcome straight away from an atomic, the config file, the events a
 * ModalRecorder collected or the processor itself. The config file and the installed behaviour
 * outlive a single processor, so a test that needs a fresh start deletes the file, and one that
 * needs its own behaviour installs it, before constructing the processor.
 */
#include "TsAudioProcessorRig.h"

namespace tsAudioProcessorServicesTest
{
using namespace tsAudioProcessorRig;

namespace
{
//==============================================================================
TEST (AppProcessorServices, MirroredKeysReachTheirAtomics)
{
    TsAudioProcessor processor;
    auto& c = processor.context;
    auto& tree = *processor.settings;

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

    // No message loop runs between the writes and these reads, so the atomics must be updated
    // within setProperty itself. The values 150 and 133.5 are exact in binary, which is why plain
    // equality works for the float and the double.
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
    // Defaults, not what earlier tests of this process saved: a value set
    // again unchanged writes nothing.
    configFile().deleteFile();
    TsAudioProcessor processor;
    auto& tree = *processor.settings;
    const auto ini = configFile();
    // The file was deleted just above, so its presence shows that constructing a processor writes
    // it.
    ASSERT_TRUE (ini.existsAsFile());

    const auto otherKeys = { ids::bpm, ids::pageNo, ids::projectNotes, ids::docFolder, ids::fade };
    for (const auto& key : otherKeys)
    {
        // With the file gone, its return would prove a write. deleteFile also returns true for a
        // file that is already missing, so the later rounds pass this line.
        ASSERT_TRUE (ini.deleteFile());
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
        // Deleted again so that the line found below comes from this write and not from an earlier
        // round.
        ini.deleteFile();
        tree.setProperty (c.key, c.value, nullptr);
        // contains compares whole lines, so "windowScale=150000" would not pass for
        // "windowScale=15000". If nothing was written, the text is empty and the check fails.
        EXPECT_TRUE (juce::StringArray::fromLines (ini.loadFileAsString()).contains (c.line)) << c.line;
    }
}

TEST (AppProcessorServices, PayloadsArriveWhole)
{
    TsAudioProcessor processor;
    ModalRecorder recorder (processor);

    // Both texts hold characters that need escaping in JSON. Pasted in unescaped, the quotes would
    // end the string early and the "\n" of "\new" would turn into a line break.
    const juce::String title = "Say \"hi\"";
    const juce::String message = "C:\\Samples\\new\\loop.wav";
    processor.showSpinner (title, message);
    processor.showSpinnerProgress ("a", "b");
    processor.hideSpinner();
    processor.sendGridCommand (7);

    // An assertion rather than an expectation, because the lines below index up to events[3]. The
    // events must arrive in the order of the calls.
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

    // The four cases cover both flags in each combination. A new processor and recorder per case
    // keep the events of one case out of the next.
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
        // Comparing whole vectors checks the order as well as the content: with both flags set,
        // the page event must come before the box event.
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

    // The order of the cases matters, as they share one processor. "Solarized" is not known, so
    // the current theme stays the "Light" of the case before, while the setting and appSettings
    // still take the new name.
    for (const auto& c : { Case { "Light", "Light" }, Case { "Solarized", "Light" }, Case { "Dark", "Dark" } })
    {
        processor.setTheme (c.name);
        EXPECT_EQ (processor.getCurrentThemeName(), c.current);
        EXPECT_EQ (processor.settings->getProperty (ids::theme), juce::var (c.name));
        EXPECT_EQ (processor.context.appSettings.theme, c.name);
    }

    // One call per setTheme, so the callback also runs for the unknown name.
    EXPECT_EQ (themeCalls, 3);
}

TEST (AppProcessorServices, TempoOutsideTheRangeClearsThePendingFlag)
{
    TsAudioProcessor processor;
    processor.tempoConversionPending = true;

    for (const auto tempo : { 250.0, 39.9, 0.0 })
    {
        processor.settings->setProperty (ids::bpm, tempo, nullptr);
        // Set again after the tempo write, so that the check below rests on convertTempoAllAsync
        // alone, whatever the write did to the flag.
        processor.tempoConversionPending = true;
        processor.convertTempoAllAsync();
        EXPECT_FALSE (processor.tempoConversionPending.load()) << tempo;
    }

    // A cancelled job gives the sound back.
    processor.tempoConversionRunning = true;
    processor.context.outputSuspended = true;
    // The argument false stands for a job that did not complete. Both the running flag and the
    // suspended output must be released on this path too, or the processor would stay silent.
    processor.tempoConversionFinished (false);
    EXPECT_FALSE (processor.tempoConversionRunning);
    EXPECT_FALSE (processor.context.outputSuspended.load());
}

//==============================================================================

/** Records what the processor asks of the layers above it. */
struct RecordingBehaviour final : InterfaceBehaviour
{
    explicit RecordingBehaviour (bool desktopIsDark) : dark (desktopIsDark) {}

    bool hasEditor() const override { return true; }
    bool desktopPrefersDark() const override { return dark; }

    juce::AudioProcessorEditor* createEditor (TsAudioProcessor&) override
    {
        // Counted because the null result alone would not show that the processor forwarded its
        // request here.
        ++editorRequests;
        return nullptr;
    }

    // Returns the theme to use from now on. It accepts "Sepia" and otherwise answers with the
    // current name, so a test can tell this choice from the processor's own.
    juce::String selectTheme (const juce::String& name, const juce::String& current) override
    {
        requested.add (name);
        return name == "Sepia" ? name : current;
    }

    bool dark;
    int editorRequests = 0;
    juce::StringArray requested;
};

// Keeps a RecordingBehaviour installed for the length of a scope. InterfaceBehaviour owns the
// object; the raw pointer here is valid until the destructor installs nullptr.
struct InstalledBehaviour
{
    explicit InstalledBehaviour (bool dark)
    {
        auto owned = std::make_unique<RecordingBehaviour> (dark);
        // Taken before the move, since owned is null afterwards.
        behaviour = owned.get();
        InterfaceBehaviour::install (std::move (owned));
    }

    ~InstalledBehaviour() { InterfaceBehaviour::install (nullptr); }

    RecordingBehaviour* behaviour;
};

TEST (AppProcessorInterface, HeadlessDefaultsHaveNoEditor)
{
    // No theme saved yet (earlier tests of this process may have saved one).
    AppSettings::userApplicationDataFolder().getChildFile ("Korvani").getChildFile ("config.ini").deleteFile();
    TsAudioProcessor processor;
    EXPECT_FALSE (processor.hasEditor());
    // createEditor is called all the same, because it must answer null instead of failing when no
    // behaviour supplies an editor.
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

        // Installed before the processor is constructed, because the first theme is chosen during
        // construction. Locals are destroyed in reverse order, so the behaviour also outlives the
        // processor.
        InstalledBehaviour installed (c.dark);
        TsAudioProcessor processor;

        // A fresh settings folder has no theme: the desktop chooses it.
        EXPECT_EQ (processor.settings->getProperty (ids::theme), juce::var (c.firstTheme));
        EXPECT_TRUE (processor.hasEditor());
        EXPECT_EQ (processor.createEditor(), nullptr);
        EXPECT_EQ (installed.behaviour->editorRequests, 1);

        processor.setTheme ("Sepia");
        EXPECT_EQ (processor.getCurrentThemeName(), "Sepia");
        processor.setTheme ("Light");
        EXPECT_EQ (processor.getCurrentThemeName(), "Sepia");
        // The refused name still reached the behaviour: the processor asks first and then keeps
        // "Sepia" because that was the answer.
        EXPECT_TRUE (installed.behaviour->requested.contains ("Light"));
    }
}
} // namespace
} // namespace tsAudioProcessorServicesTest
