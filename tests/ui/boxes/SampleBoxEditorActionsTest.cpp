#include "ui/boxes/SampleBoxEditor.h"

#include "engine/players/SamplePlayerProcessor.h"
#include "engine/samples/SampleLoader.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/ModalTypes.h"
#include "model/VarReader.h"
#include "processor/TsAudioProcessor.h"
#include "support/AudioBoxEditorRig.h"
#include "support/AudioHelpers.h"
#include "support/ComponentDriver.h"
#include "support/FakeChooserFactory.h"
#include "support/JsonHelpers.h"
#include "support/MessageLoop.h"
#include "support/ProjectPages.h"
#include "support/ScopedTempFolder.h"
#include "ui/ExternalFileOpener.h"
#include "ui/boxes/BoxEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace sampleBoxEditorActionsTest
{
namespace
{
namespace ids = projectIdentifiers;

constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// The host's panel is 460 x 677 and gives its editors (0, 10, W, H - 50).
constexpr int editorWidth = 460;
constexpr int editorHeight = 627;

// The waveform area of a 460-wide editor: x from 15, 430 wide; y from 69 to 204.
constexpr float waveX = 15.0f;
constexpr float waveWidth = 430.0f;

/** A stereo 440 Hz tone of frames frames at level 0.5, as 16-bit WAV. */
bool writeTone (const juce::File& file, int frames, double fileRate = rate, int channels = 2)
{
    juce::AudioBuffer<float> buffer (channels, frames);

    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (channel, i,
                              0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * i / fileRate));

    return file.getParentDirectory().createDirectory() && testSupport::writeWav16 (file, buffer, fileRate);
}

/** A sample box of box id id playing path (no "filePath" when path is empty). */
juce::var sampleBox (int id, const juce::String& path, const juce::String& name = "Tone")
{
    auto* box = new juce::DynamicObject();
    box->setProperty (ids::type, 5);
    box->setProperty (ids::id, id);
    box->setProperty (ids::name, name);
    box->setProperty (ids::vol, 100);
    box->setProperty (ids::pan, 0);

    if (path.isNotEmpty())
        box->setProperty (ids::filePath, path);

    return juce::var (box);
}

/** A whole second a little in the past: JUCE 7.0.5 reads file times to the second. */
juce::Time wholeSecondsAgo (int seconds)
{
    const auto now = juce::Time::getCurrentTime().toMilliseconds() / 1000;
    return juce::Time ((now - seconds) * 1000);
}

/** A press and release at the centre of a button, as a person's click. */
void click (juce::Component& button)
{
    testSupport::MouseDriver mouse (button);
    const auto centre = button.getLocalBounds().toFloat().getCentre();
    mouse.click (centre);
}

/** A click on the knob's on/off lamp, on its label line. */
void switchKnob (zet::Knob& knob)
{
    const auto& geometry = knob.getGeometry();
    const juce::Point<float> lamp { (float) knob.getWidth() * 0.5f, geometry.labelTop + 0.25f * geometry.labelHeight };
    testSupport::MouseDriver mouse (knob);
    mouse.move (lamp);
    mouse.click (lamp);
}

/** The shared rig with the sample editor on the given boxes; outputChannels
    other than 2 prepare the sample player for a device with more outputs.
*/
struct Rig : testSupport::AudioBoxEditorRig<SampleBoxEditor>
{
    explicit Rig (const std::vector<std::pair<int, juce::var>>& boxes, int pageNo = 0, int outputChannels = 2)
        : AudioBoxEditorRig (blockSize)
    {
        // A device with more outputs than the stereo bus: only the player's count matters here.
        if (outputChannels != 2)
            processor.samplePlayer.prepare (rate, blockSize, outputChannels);

        loadProject (boxes, pageNo);
        attach (false);
    }

    /** Blocks of frames frames on this thread, which then owns the player's voices. */
    float render (int blocks, int frames = blockSize)
    {
        juce::AudioBuffer<float> buffer (2, frames);
        juce::MidiBuffer midi;
        float peak = 0.0f;

        for (int i = 0; i < blocks; ++i)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
            peak = juce::jmax (peak, buffer.getMagnitude (0, frames));
        }

        return peak;
    }

    bool slotFading (int id)
    {
        const juce::ScopedLock lock (context().slotLock);
        return context().hasSlot (id) && context().getSlot (id).fading;
    }
};

/** Whether the bytes hold text somewhere (binary files hold zero bytes too). */
bool containsBytes (const juce::MemoryBlock& bytes, const char* text)
{
    const auto* begin = static_cast<const char*> (bytes.getData());
    const auto* end = begin + bytes.getSize();
    return std::search (begin, end, text, text + std::strlen (text)) != end;
}

juce::String json (const juce::var& v)
{
    return juce::JSON::toString (v, true);
}
} // namespace
} // namespace sampleBoxEditorActionsTest

//==============================================================================
TEST (SampleBoxEditorOpen, TwoFilesLandInTheBoxAndTheNextEmptyOneAndTheOpenCompletes)
{
    namespace t = sampleBoxEditorActionsTest;

    struct Row
    {
        bool folder;
        const char* spinner;
        const char* title;
        const char* patterns;
    };

    const Row rows[] = {
        { false, "spinner Opening samples", "Select sample audio file ...", "*.wav;*.aif;*.aiff;*.mp3;*.ogg;*.caf" },
        { true, "spinner Opening sample folder", "Please select the folder you want to load...", "" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.folder ? "folder" : "files");
        const testSupport::ScopedTempFolder files ("SampleOpen");
        const auto first = files.folder.getChildFile ("Snare.wav");
        const auto second = files.folder.getChildFile ("Tom.wav");
        ASSERT_TRUE (t::writeTone (first, 24000));
        ASSERT_TRUE (t::writeTone (second, 12000));

        t::Rig rig ({ { 63, t::sampleBox (63, {}, "Empty") },
                      { 64, testSupport::parseJson (R"({"type": 1, "id": 64, "no": 60, "group": 1, "name": "Note"})") } });
        rig.open (63);
        ASSERT_TRUE (rig.settle());
        const auto box64Before = t::json (rig.box (64));
        ASSERT_EQ ((int) rig.box (65)[t::ids::type], 0);

        t::click (row.folder ? rig.editor->openFolderBtn : rig.editor->openFileBtn);
        ASSERT_EQ (rig.chooser->requests.size(), 1u);
        EXPECT_EQ (rig.chooser->requests[0].title, row.title);
        EXPECT_EQ (rig.chooser->requests[0].patterns, row.patterns);
        EXPECT_EQ (rig.count (row.spinner), 1);
        EXPECT_TRUE (rig.editor->openPending);

        rig.chooser->choose (row.folder ? juce::Array<juce::File> { files.folder } : juce::Array<juce::File> { first, second });
        ASSERT_TRUE (rig.settle());

        const auto& box63 = rig.box (63);
        const auto& box65 = rig.box (65);
        EXPECT_EQ ((int) box63[t::ids::type], 5);
        EXPECT_EQ (box63[t::ids::filePath].toString(), first.getFullPathName());
        EXPECT_EQ ((int) box65[t::ids::type], 5);
        EXPECT_EQ (box65[t::ids::filePath].toString(), second.getFullPathName());
        EXPECT_EQ (t::json (rig.box (64)), box64Before);
        EXPECT_TRUE (rig.context().hasSlot (63));
        EXPECT_TRUE (rig.context().hasSlot (65));

        // The editor shows the file now in its box.
        const auto name = box63[t::ids::name].toString();
        EXPECT_TRUE (name.isNotEmpty());
        EXPECT_NE (name, "Empty");
        EXPECT_EQ (rig.editor->nameField.editor.getText(), name);
        EXPECT_EQ (rig.editor->pathField.editor.getText(), first.getFullPathName());
        EXPECT_EQ (rig.editor->resolvedPath, first.getFullPathName());
        EXPECT_DOUBLE_EQ (rig.editor->sampleLength, 24000.0);
        EXPECT_FALSE (rig.editor->openExternalEditorBtn.isDisabled());
        EXPECT_FALSE (rig.editor->saveMetaBtn.isDisabled());
        EXPECT_TRUE (rig.editor->volKnob.isKnobEnabled());
        EXPECT_EQ (rig.processor.settings->getProperty (t::ids::lastSample)[t::ids::filePath].toString(),
                   first.getFullPathName());
        EXPECT_TRUE (rig.spinnerHidden());
        EXPECT_TRUE (rig.alerts.empty());
    }
}

TEST (SampleBoxEditorOpen, SkippedLongFilesAreReportedOnceAfterTheOpen)
{
    namespace t = sampleBoxEditorActionsTest;

    struct Row
    {
        const char* name;
        std::vector<std::pair<const char*, double>> files; ///< name and seconds, in the chooser's order
        const char* message; ///< nullptr: no report
        bool boxWritten;
    };

    const Row rows[] = {
        { "one long", { { "kick", 33.0 } }, "The following samples exceeded the 32-second limit and were skipped:\n\n- kick\n", false },
        { "two long", { { "kick", 33.0 }, { "pad", 40.0 } }, "The following samples exceeded the 32-second limit and were skipped:\n\n- kick\n- pad\n", false },
        { "three long", { { "kick", 33.0 }, { "pad", 34.0 }, { "drone", 35.0 } }, "3 samples exceeded the 32-second limit and were skipped.", false },
        { "a short one after a long one", { { "kick", 33.0 }, { "clap", 0.5 } }, "The following samples exceeded the 32-second limit and were skipped:\n\n- kick\n", true },
        { "short only", { { "clap", 0.5 } }, nullptr, true },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const testSupport::ScopedTempFolder files ("SampleSkip");
        juce::Array<juce::File> chosen;

        for (const auto& [name, seconds] : row.files)
        {
            const auto file = files.folder.getChildFile (juce::String (name) + ".wav");
            ASSERT_TRUE (testSupport::writeSilence (file, seconds));
            chosen.add (file);
        }

        t::Rig rig ({ { 63, t::sampleBox (63, {}, "Empty") } });
        rig.open (63);
        ASSERT_TRUE (rig.settle());

        t::click (rig.editor->openFileBtn);
        rig.chooser->choose (chosen);
        ASSERT_TRUE (rig.settle());

        if (row.message == nullptr)
        {
            EXPECT_TRUE (rig.alerts.empty());
        }
        else
        {
            ASSERT_EQ (rig.alerts.size(), 1u);
            EXPECT_EQ (rig.alerts[0].first, "Samples Skipped");
            EXPECT_EQ (rig.alerts[0].second, row.message);
        }

        EXPECT_EQ (rig.box (63)[t::ids::filePath].toString().isNotEmpty(), row.boxWritten);
        EXPECT_EQ (rig.editor->resolvedPath.isNotEmpty(), row.boxWritten);
        EXPECT_TRUE (rig.editor->skippedNames.isEmpty());
        EXPECT_TRUE (rig.spinnerHidden());

        // Reported once: a later tick shows nothing more.
        rig.editor->timerCallback();
        EXPECT_EQ (rig.alerts.size(), row.message == nullptr ? 0u : 1u);
    }
}

TEST (SampleBoxEditorOpen, AnUnreadableFileIsToldAsADropOntoTheGridTellsIt)
{
    namespace t = sampleBoxEditorActionsTest;
    const testSupport::ScopedTempFolder files ("SampleUnreadable");
    const auto bad = files.folder.getChildFile ("bad.wav");
    ASSERT_TRUE (bad.replaceWithText ("RIFF? not really a wave file at all"));

    t::Rig rig ({ { 63, t::sampleBox (63, {}, "Empty") } });
    rig.open (63);
    ASSERT_TRUE (rig.settle());

    t::click (rig.editor->openFileBtn);
    rig.chooser->choose ({ bad });
    ASSERT_TRUE (rig.settle());

    ASSERT_EQ (rig.textDialogs.size(), 1u);
    EXPECT_EQ (rig.textDialogs[0].first, "Error loading files");
    EXPECT_TRUE (rig.textDialogs[0].second.contains ("Page: 1, box: 63, file: " + bad.getFullPathName()))
        << rig.textDialogs[0].second;
    EXPECT_TRUE (rig.alerts.empty());
    EXPECT_TRUE (rig.box (63)[t::ids::filePath].toString().isEmpty());
    EXPECT_TRUE (rig.spinnerHidden());

    // Told once.
    rig.editor->timerCallback();
    EXPECT_EQ (rig.textDialogs.size(), 1u);
}

TEST (SampleBoxEditorOpen, ACancelledChooserChangesNothing)
{
    namespace t = sampleBoxEditorActionsTest;
    const testSupport::ScopedTempFolder files ("SampleCancel");
    const auto tone = files.folder.getChildFile ("Tone.wav");
    ASSERT_TRUE (t::writeTone (tone, 24000));

    for (const auto folder : { false, true })
    {
        SCOPED_TRACE (folder ? "folder" : "files");
        t::Rig rig ({ { 63, t::sampleBox (63, tone.getFullPathName()) } });
        rig.open (63);
        ASSERT_TRUE (rig.settle());
        const auto before = t::json (rig.box (63));
        const auto nextBefore = t::json (rig.box (64));
        const auto templateBefore = t::json (rig.processor.settings->getProperty (t::ids::lastSample));

        // The sounding box fades out when the chooser opens (the chosen files may replace slots).
        rig.render (1);
        ASSERT_TRUE (rig.processor.samplePlayer.play (63, 127, 0, 0, 0, false));
        rig.render (2);
        ASSERT_TRUE (rig.processor.samplePlayer.isSlotPlaying (63));

        t::click (folder ? rig.editor->openFolderBtn : rig.editor->openFileBtn);
        EXPECT_GT (rig.render (1, 128), 0.05f);
        EXPECT_FALSE (rig.processor.samplePlayer.isSlotPlaying (63));
        EXPECT_TRUE (rig.slotFading (63));
        ASSERT_EQ (rig.chooser->requests.size(), 1u);
        EXPECT_EQ (rig.count (folder ? "spinner Opening sample folder" : "spinner Opening samples"), 1);
        rig.chooser->choose ({});
        ASSERT_TRUE (rig.settle());

        EXPECT_EQ (t::json (rig.box (63)), before);
        EXPECT_EQ (t::json (rig.box (64)), nextBefore);
        EXPECT_EQ (t::json (rig.processor.settings->getProperty (t::ids::lastSample)), templateBefore);
        EXPECT_EQ (rig.editor->nameField.editor.getText(), "Tone");
        EXPECT_EQ (rig.editor->resolvedPath, tone.getFullPathName());
        EXPECT_DOUBLE_EQ (rig.editor->sampleLength, 24000.0);
        EXPECT_TRUE (rig.context().hasSlot (63));
        EXPECT_TRUE (rig.alerts.empty());
        EXPECT_TRUE (rig.spinnerHidden());
        EXPECT_FALSE (rig.editor->openPending);
    }
}

TEST (SampleBoxEditorOpen, WhileLoopsPlayTheOpenButtonsOnlySilence)
{
    namespace t = sampleBoxEditorActionsTest;
    const testSupport::ScopedTempFolder files ("SampleOpenWhileLoops");
    const auto tone = files.folder.getChildFile ("Tone.wav");
    ASSERT_TRUE (t::writeTone (tone, 24000));

    for (const auto folder : { false, true })
    {
        SCOPED_TRACE (folder ? "folder" : "files");
        t::Rig rig ({ { 63, t::sampleBox (63, tone.getFullPathName()) } });
        rig.open (63);
        ASSERT_TRUE (rig.settle());
        rig.processor.loopPlayer.applyTempo (-1);
        rig.render (1);
        ASSERT_TRUE (rig.processor.loopPlayer.getPublishedTransport().running);
        ASSERT_TRUE (rig.processor.samplePlayer.play (63, 127, 0, 0, 0, false));
        rig.render (1);

        t::click (folder ? rig.editor->openFolderBtn : rig.editor->openFileBtn);
        rig.render (1, 128);
        EXPECT_FALSE (rig.processor.samplePlayer.isSlotPlaying (63));
        EXPECT_TRUE (rig.chooser->requests.empty());
        EXPECT_FALSE (rig.editor->openPending);
        EXPECT_TRUE (rig.heard.empty());
    }
}

//==============================================================================
TEST (SampleBoxEditorFileWatch, AChangedFileReloadsWithinFifteenTicksOnlyWhenItWasSeen)
{
    namespace t = sampleBoxEditorActionsTest;

    enum class Change
    {
        newTime,
        none,
        deleted,
        createdAfterOpen
    };

    struct Row
    {
        const char* name;
        Change change;
        bool reloads;
    };

    const Row rows[] = {
        { "saved again", Change::newTime, true },
        { "unchanged", Change::none, false },
        { "deleted", Change::deleted, false },
        { "missing when opened, created later", Change::createdAfterOpen, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const testSupport::ScopedTempFolder files ("SampleWatch");
        const auto tone = files.folder.getChildFile ("Tone.wav");
        const auto opened = t::wholeSecondsAgo (60);

        if (row.change != Change::createdAfterOpen)
        {
            ASSERT_TRUE (t::writeTone (tone, 4800));
            ASSERT_TRUE (tone.setLastModificationTime (opened));
        }

        t::Rig rig ({ { 3, t::sampleBox (3, tone.getFullPathName()) } });
        rig.open (3);
        ASSERT_TRUE (rig.settle());
        EXPECT_EQ (rig.editor->fileWatch.fileTime, row.change == Change::createdAfterOpen ? 0 : opened.toMilliseconds());

        // The ticks are counted by hand from here.
        rig.editor->stopTimer();

        switch (row.change)
        {
            case Change::newTime:
                ASSERT_TRUE (tone.setLastModificationTime (opened + juce::RelativeTime::seconds (2.0)));
                break;
            case Change::deleted:
                ASSERT_TRUE (tone.deleteFile());
                break;
            case Change::createdAfterOpen:
                ASSERT_TRUE (t::writeTone (tone, 4800));
                ASSERT_TRUE (tone.setLastModificationTime (opened + juce::RelativeTime::seconds (2.0)));
                break;
            case Change::none:
                break;
        }

        int ticks = 0;

        while (ticks < 45 && rig.count ("spinner Reloading File") == 0)
        {
            rig.editor->timerCallback();
            ++ticks;
        }

        if (! row.reloads)
        {
            EXPECT_EQ (rig.count ("spinner Reloading File"), 0);
            EXPECT_FALSE (rig.editor->reloading);
            continue;
        }

        EXPECT_EQ (rig.count ("spinner Reloading File"), 1);
        EXPECT_LE (ticks, 15);
        EXPECT_TRUE (rig.editor->reloading);
        EXPECT_EQ (rig.editor->fileWatch.fileTime, tone.getLastModificationTime().toMilliseconds());

        // The reload ends with the spinner hidden, and the same time starts none again.
        rig.editor->startTimer (SampleBoxEditor::timerMs);
        ASSERT_TRUE (rig.settle());
        EXPECT_TRUE (rig.spinnerHidden());
        EXPECT_TRUE (rig.context().hasSlot (3));
        rig.editor->stopTimer();

        for (int i = 0; i < 30; ++i)
            rig.editor->timerCallback();

        EXPECT_EQ (rig.count ("spinner Reloading File"), 1);
    }
}

//==============================================================================
TEST (SampleBoxEditorPlay, PlayWithPendingChangesAppliesThemFirstAndPlaysFromTheStart)
{
    namespace t = sampleBoxEditorActionsTest;
    const testSupport::ScopedTempFolder files ("SamplePlayPending");
    const auto tone = files.folder.getChildFile ("Tone.wav");
    ASSERT_TRUE (t::writeTone (tone, 48000));

    t::Rig rig ({ { 7, t::sampleBox (7, tone.getFullPathName()) } });
    rig.open (7);
    ASSERT_TRUE (rig.settle());
    rig.render (1);
    auto& editor = *rig.editor;
    ASSERT_DOUBLE_EQ (editor.sampleLength, 48000.0);

    // Tempo 80 %: the audio becomes 1.25 times as long once applied.
    t::switchKnob (editor.processing.tempoChangeKnob);
    ASSERT_TRUE (editor.processing.tempoChangeKnob.isKnobEnabled());
    editor.processing.tempoChangeKnob.setValue (80, true);
    ASSERT_TRUE (editor.dirty);

    t::click (editor.playBtn);
    EXPECT_EQ (rig.count ("spinner Applying Filters"), 1);
    EXPECT_FALSE (rig.processor.samplePlayer.isSlotPlaying (7));
    EXPECT_DOUBLE_EQ ((double) rig.box (7)[t::ids::tempoRatio], 1.25);

    ASSERT_TRUE (testSupport::runMessageLoopUntil (
        [&] { return ! editor.reloading && rig.processor.samplePlayer.isSlotPlaying (7); }, 60000));
    EXPECT_NEAR (editor.sampleLength, 60000.0, 2.0);
    EXPECT_EQ (rig.processor.samplePlayer.getSlotPosition (7), 0u);
    EXPECT_TRUE (editor.stopBtn.isVisible());
    EXPECT_FALSE (editor.playBtn.isVisible());
    EXPECT_TRUE (rig.spinnerHidden());
}

TEST (SampleBoxEditorPlay, ApplyWhilePlayingResumesAtTheSameFractionOfTheNewLength)
{
    namespace t = sampleBoxEditorActionsTest;
    const testSupport::ScopedTempFolder files ("SampleApplyPlaying");
    const auto tone = files.folder.getChildFile ("Tone.wav");
    ASSERT_TRUE (t::writeTone (tone, 48000));

    t::Rig rig ({ { 7, t::sampleBox (7, tone.getFullPathName()) } });
    rig.open (7);
    ASSERT_TRUE (rig.settle());
    rig.render (1);
    auto& editor = *rig.editor;
    auto& player = rig.processor.samplePlayer;

    t::click (editor.playBtn);
    ASSERT_TRUE (editor.stopBtn.isVisible());
    rig.render (25, 480); // 12,000 frames: a quarter
    ASSERT_TRUE (player.isSlotPlaying (7));
    const auto fraction = (double) player.getSlotPosition (7) / player.getBoxSampleLength (7);
    ASSERT_NEAR (fraction, 0.25, 0.02);

    t::switchKnob (editor.processing.tempoChangeKnob);
    editor.processing.tempoChangeKnob.setValue (80, true);
    t::click (editor.processing.applyFiltersBtn);
    EXPECT_EQ (rig.count ("spinner Applying Filters"), 1);
    EXPECT_TRUE (editor.processing.applyFiltersBtn.isDisabled());

    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return ! editor.reloading; }, 60000));
    const auto newLength = player.getBoxSampleLength (7);
    EXPECT_NEAR (newLength, 60000.0, 2.0);
    EXPECT_TRUE (player.isSlotPlaying (7));
    EXPECT_EQ (player.getSlotPosition (7), (juce::uint32) juce::roundToInt (fraction * newLength));
    EXPECT_TRUE (editor.stopBtn.isVisible());
    EXPECT_TRUE (rig.spinnerHidden());
}

TEST (SampleBoxEditorPlay, AClickOnTheWaveformPlaysFromThatPoint)
{
    namespace t = sampleBoxEditorActionsTest;
    const testSupport::ScopedTempFolder files ("SampleClick");
    const auto tone = files.folder.getChildFile ("Tone.wav");
    ASSERT_TRUE (t::writeTone (tone, 48000));

    struct Row
    {
        const char* name;
        float x, y;
        double fraction; ///< < 0: no play
    };

    const Row rows[] = {
        { "a quarter", t::waveX + 0.25f * t::waveWidth, 100.0f, 0.25 },
        { "the middle, bottom row", t::waveX + 0.5f * t::waveWidth, 204.0f, 0.5 },
        { "the left edge, top row", t::waveX, 69.0f, 0.0 },
        { "left of the area", t::waveX - 1.0f, 100.0f, -1.0 },
        { "at the right end", t::waveX + t::waveWidth, 100.0f, -1.0 },
        { "above the area", 200.0f, 68.0f, -1.0 },
        { "below the area", 200.0f, 205.0f, -1.0 },
    };

    t::Rig rig ({ { 7, t::sampleBox (7, tone.getFullPathName()) } });
    rig.open (7);
    ASSERT_TRUE (rig.settle());
    rig.editor->stopTimer();
    auto& player = rig.processor.samplePlayer;
    const auto length = rig.editor->sampleLength;
    ASSERT_DOUBLE_EQ (length, 48000.0);

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        player.stopSlot (7);
        rig.render (1);
        ASSERT_FALSE (player.isSlotPlaying (7));

        testSupport::MouseDriver mouse (*rig.editor);
        mouse.click ({ row.x, row.y });

        if (row.fraction < 0.0)
        {
            EXPECT_FALSE (player.isSlotPlaying (7));
            continue;
        }

        EXPECT_TRUE (player.isSlotPlaying (7));
        EXPECT_EQ (player.getSlotPosition (7), (juce::uint32) juce::roundToInt (row.fraction * length));
    }
}

TEST (SampleBoxEditorPlay, PlayOnAnOutputPairTheDeviceLacksDoesNothing)
{
    namespace t = sampleBoxEditorActionsTest;
    const testSupport::ScopedTempFolder files ("SampleOut");
    const auto tone = files.folder.getChildFile ("Tone.wav");
    ASSERT_TRUE (t::writeTone (tone, 4800));

    struct Row
    {
        int out;
        bool plays;
    };

    // 8 output channels: pairs 0-3.
    for (const auto row : { Row { 5, false }, Row { 4, false }, Row { 3, true }, Row { 0, true } })
    {
        SCOPED_TRACE (row.out);
        auto box = t::sampleBox (7, tone.getFullPathName());
        box.getDynamicObject()->setProperty (t::ids::out, row.out);
        t::Rig rig ({ { 7, box } }, 0, 8);
        rig.open (7);
        ASSERT_TRUE (rig.settle());
        rig.editor->stopTimer();
        const auto handOvers = rig.processor.samplePlayer.getNumHandOvers();

        t::click (rig.editor->playBtn);
        EXPECT_EQ (rig.editor->playing, row.plays);
        EXPECT_EQ (rig.editor->stopBtn.isVisible(), row.plays);
        EXPECT_EQ (rig.editor->playBtn.isVisible(), ! row.plays);

        if (! row.plays)
        {
            EXPECT_EQ (rig.processor.samplePlayer.getNumHandOvers(), handOvers);
        }
    }
}

TEST (SampleBoxEditorPlay, StopFadesAndTheTimerSwapsTheButtons)
{
    namespace t = sampleBoxEditorActionsTest;
    const testSupport::ScopedTempFolder files ("SampleStop");
    const auto tone = files.folder.getChildFile ("Tone.wav");
    ASSERT_TRUE (t::writeTone (tone, 48000));

    t::Rig rig ({ { 7, t::sampleBox (7, tone.getFullPathName()) } });
    rig.open (7);
    ASSERT_TRUE (rig.settle());
    rig.editor->stopTimer();
    rig.render (1);
    auto& editor = *rig.editor;

    t::click (editor.playBtn);
    EXPECT_TRUE (editor.stopBtn.isVisible());
    EXPECT_FALSE (editor.playBtn.isVisible());
    EXPECT_GT (rig.render (4), 0.1f);
    editor.timerCallback();
    ASSERT_TRUE (editor.playing);

    t::click (editor.stopBtn);

    // Not swapped yet: the slot is still fading out.
    EXPECT_TRUE (editor.stopBtn.isVisible());
    EXPECT_FALSE (editor.playBtn.isVisible());
    EXPECT_GT (rig.render (1, 128), 0.05f);
    EXPECT_FALSE (rig.processor.samplePlayer.isSlotPlaying (7));
    EXPECT_TRUE (rig.slotFading (7));

    editor.timerCallback();
    EXPECT_FALSE (editor.playing);
    EXPECT_TRUE (editor.playBtn.isVisible());
    EXPECT_FALSE (editor.stopBtn.isVisible());

    // The fade ends within its 10 ms.
    rig.render (4, 128);
    EXPECT_EQ (rig.render (1, 128), 0.0f);

    // Stop on a silent slot swaps at once.
    editor.playBtn.setVisible (false);
    editor.stopBtn.setVisible (true);
    t::click (editor.stopBtn);
    EXPECT_TRUE (editor.playBtn.isVisible());
    EXPECT_FALSE (editor.stopBtn.isVisible());
}

//==============================================================================
TEST (SampleBoxEditorActions, OpenExternallyHandsThePathOnAsOneArgument)
{
    namespace t = sampleBoxEditorActionsTest;
    const testSupport::ScopedTempFolder files ("SampleExternal");

    struct Row
    {
        const char* fileName;
        bool tone;
        bool opens;
    };

    const Row rows[] = {
        { "kick$(touch pwned).wav", true, true },
        { "Snare `touch pwned` ;x.WAV", true, true },
        { "run.sh", false, false },
        { "missing.wav", false, false },
    };

    const auto cwdPwned = juce::File::getCurrentWorkingDirectory().getChildFile ("pwned");
    ASSERT_FALSE (cwdPwned.exists());

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.fileName);
        const auto file = files.folder.getChildFile (row.fileName);

        if (row.tone)
        {
            ASSERT_TRUE (t::writeTone (file, 4800));
        }
        else if (juce::String (row.fileName).endsWith (".sh"))
        {
            ASSERT_TRUE (file.replaceWithText ("#!/bin/sh\ntouch pwned\n"));
        }

        t::Rig rig ({ { 7, t::sampleBox (7, file.getFullPathName()) } });
        std::vector<juce::StringArray> launched;
        rig.editor->externalOpener = ExternalFileOpener ([&launched] (const juce::StringArray& arguments) {
            launched.push_back (arguments);
            return true;
        });

        rig.open (7);
        ASSERT_TRUE (rig.settle());
        EXPECT_EQ (rig.editor->openExternalEditorBtn.isDisabled(), ! row.opens);

        t::click (rig.editor->openExternalEditorBtn);

        if (row.opens)
        {
            ASSERT_EQ (launched.size(), 1u);
            EXPECT_EQ (launched[0], (juce::StringArray { "xdg-open", file.getFullPathName() }));
        }

        // Also when asked directly, past the disabled button, nothing else is handed on.
        rig.editor->openExternally();
        EXPECT_EQ (launched.size(), row.opens ? 2u : 0u);

        EXPECT_FALSE (files.folder.getChildFile ("pwned").exists());
        EXPECT_FALSE (cwdPwned.exists());
    }
}

TEST (SampleBoxEditorActions, SaveMetadataTagsAGoodFileAndAlertsOnAFileWithoutAudio)
{
    namespace t = sampleBoxEditorActionsTest;

    for (const auto audio : { false, true })
    {
        SCOPED_TRACE (audio ? "a WAV" : "a .wav holding text");
        const testSupport::ScopedTempFolder files ("SampleSaveMeta");
        const auto file = files.folder.getChildFile ("Hit.wav");

        if (audio)
        {
            ASSERT_TRUE (t::writeTone (file, 4800));
        }
        else
        {
            ASSERT_TRUE (file.replaceWithText ("this is no audio at all"));
        }

        const auto opened = t::wholeSecondsAgo (60);
        ASSERT_TRUE (file.setLastModificationTime (opened));
        juce::MemoryBlock before;
        ASSERT_TRUE (file.loadFileAsData (before));

        t::Rig rig ({ { 7, t::sampleBox (7, file.getFullPathName(), "Hit") } });
        rig.open (7);
        ASSERT_TRUE (rig.settle());
        rig.editor->stopTimer();
        ASSERT_FALSE (rig.editor->saveMetaBtn.isDisabled());

        t::click (rig.editor->saveMetaBtn);
        juce::MemoryBlock after;
        ASSERT_TRUE (file.loadFileAsData (after));

        if (! audio)
        {
            ASSERT_EQ (rig.alerts.size(), 1u);
            EXPECT_EQ (rig.alerts[0].first, "Save Metadata");
            EXPECT_EQ (rig.alerts[0].second, "Cannot read audio file: " + file.getFullPathName());
            EXPECT_TRUE (after == before);
            continue;
        }

        EXPECT_TRUE (rig.alerts.empty());
        EXPECT_FALSE (after == before);
        EXPECT_TRUE (t::containsBytes (after, "ISFT"));
        EXPECT_GT (file.getLastModificationTime().toMilliseconds(), opened.toMilliseconds());

        // Our own write is no change to reload.
        for (int i = 0; i < 45; ++i)
            rig.editor->timerCallback();

        EXPECT_EQ (rig.count ("spinner Reloading File"), 0);
        EXPECT_FALSE (rig.editor->reloading);
    }
}

TEST (SampleBoxEditorActions, ClearBoxAsksAndClearsOnlyOnYes)
{
    namespace t = sampleBoxEditorActionsTest;

    for (const auto yes : { true, false })
    {
        SCOPED_TRACE (yes ? "yes" : "no");
        t::Rig rig ({ { 7, t::sampleBox (7, {}) } });
        int cleared = 0;
        rig.editor->onClearBox = [&cleared] { ++cleared; };
        rig.open (7);
        ASSERT_TRUE (rig.settle());

        t::click (rig.editor->clearBoxBtn);
        ASSERT_EQ (rig.questions.size(), 1u);
        EXPECT_EQ (rig.questions[0].title, "Clear Sample Box");
        EXPECT_EQ (rig.questions[0].message, "Are you sure you want to clear this sample box?");
        EXPECT_EQ (rig.questions[0].button, "OK");
        EXPECT_EQ (cleared, 0);

        rig.questions[0].answer (yes);
        EXPECT_EQ (cleared, yes ? 1 : 0);
    }
}

TEST (SampleBoxEditorActions, DebugBoxPostsTheBoxAsJsonOverSeveralLines)
{
    namespace t = sampleBoxEditorActionsTest;
    t::Rig rig ({ { 7, t::sampleBox (7, {}, "Shown") } });
    rig.box (7).getDynamicObject()->setProperty (t::ids::choke, juce::Array<juce::var> { 3, 17 });
    rig.open (7);
    ASSERT_TRUE (rig.settle());

    t::click (rig.editor->dbg4Btn);
    ASSERT_EQ (rig.codeViews.size(), 1u);
    const auto& text = rig.codeViews[0];
    EXPECT_GE (juce::StringArray::fromLines (text).size(), 5);
    const auto parsed = testSupport::parseJson (text.toRawUTF8());
    EXPECT_EQ (t::json (parsed), t::json (rig.box (7)));
    EXPECT_EQ (parsed[t::ids::name].toString(), "Shown");

    // The other debug buttons show nothing.
    for (auto* button : { &rig.editor->dbg1Btn, &rig.editor->dbg2Btn, &rig.editor->dbg3Btn })
        t::click (*button);

    EXPECT_EQ (rig.codeViews.size(), 1u);
}

//==============================================================================
TEST (SampleBoxEditorHost, TheHostOpensItForASampleBoxAndItsCloseAppliesWithoutSpinner)
{
    namespace t = sampleBoxEditorActionsTest;
    const testSupport::ScopedTempFolder files ("SampleHost");
    const auto tone = files.folder.getChildFile ("Tone.wav");
    ASSERT_TRUE (t::writeTone (tone, 48000));

    // Box 69 is pad 4 of page 1.
    t::Rig rig ({ { 69, t::sampleBox (69, tone.getFullPathName()) } }, 1);
    rig.context().settings.setProperty (t::ids::boxEdited, true, nullptr);
    BoxEditor host (rig.processor);
    host.setBounds (0, 0, 460, 677);
    host.selectBox (4);

    auto& editor = host.sampleEditor;
    EXPECT_EQ (host.currentType, 5);
    EXPECT_TRUE (editor.isVisible());
    EXPECT_FALSE (host.emptyEditor.isVisible());
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 10, t::editorWidth, t::editorHeight));
    EXPECT_EQ (editor.boxId, 69);
    EXPECT_TRUE (editor.loaded);
    ASSERT_TRUE (testSupport::runMessageLoopUntil (
        [&] { return ! rig.loader().isBusy() && ! editor.reloading; }, 60000));
    EXPECT_DOUBLE_EQ (editor.sampleLength, 48000.0);

    t::switchKnob (editor.processing.tempoChangeKnob);
    editor.processing.tempoChangeKnob.setValue (80, true);
    ASSERT_TRUE (editor.dirty);

    host.closeCurrentEditor();
    EXPECT_FALSE (editor.isVisible());
    EXPECT_FALSE (editor.loaded);
    EXPECT_DOUBLE_EQ ((double) rig.box (69)[t::ids::tempoRatio], 1.25);
    EXPECT_DOUBLE_EQ ((double) rig.processor.settings->getProperty (t::ids::lastSample)[t::ids::tempoRatio], 1.25);
    EXPECT_EQ (rig.count ("spinner Applying Filters"), 0);

    // The conversion still ends, and the timer stops itself afterwards.
    ASSERT_TRUE (testSupport::runMessageLoopUntil (
        [&] { return ! rig.loader().isBusy() && ! editor.reloading; }, 60000));
    EXPECT_NEAR (rig.processor.samplePlayer.getBoxSampleLength (69), 60000.0, 2.0);
    EXPECT_FALSE (editor.isTimerRunning());
    EXPECT_EQ (rig.count ("spinner Applying Filters"), 0);
}
