/*
 * Tests the render command of the project file handler from the modal event to the written audio
 * file. A fixture puts the handler on a real processor and scripts what a user would do: the save
 * chooser answers from a queue, and the render dialog hands back a callback that a test may run.
 * Most tests load a small arrangement, call the handler directly or through the modal bus, then
 * compare the recorded alerts, spinner events, chooser calls and folder contents. The
 * suspended-output flag is read both while the spinners fire and after the command, since it has
 * to be clear again on success, cancel and failure alike.
 */
#include "app/ProjectFileHandler.h"
#include "engine/samples/AudioFormats.h"
#include "processor/TsAudioProcessor.h"

#include "support/SampleSlots.h"
#include "model/EventPayloads.h"
#include "model/Identifiers.h"

#include "support/FileHelpers.h"
#include "support/ScopedTempFolder.h"
#include "support/UnreadableNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
namespace ids = projectIdentifiers;
using testSupport::ScopedTempFolder;

constexpr double deviceRate = 48000.0;
// 480 samples at 48 kHz make a block of 10 ms.
constexpr int deviceBlock = 480;

/** 4 bars of 4/4 at 120 bpm and 48 kHz. */
constexpr int fourBarSamples = 384000;

/** Answers the save chooser from a script and records what was asked. */
struct RenderChooser : public ProjectChooser
{
    void chooseFileToOpen (const juce::String& title, const juce::File&, const juce::String&, Result onResult) override
    {
        // Opening is recorded and answered at once with an empty file, which stands for a
        // cancelled chooser.
        asked.add ("open:" + title);
        onResult ({});
    }

    // The answer is given before the call returns, so a test can check alerts and files right
    // after the render call. With no answer queued the chooser counts as cancelled.
    void chooseFileToSave (const juce::String& title, const juce::File& initial, const juce::String& pattern,
                           Result onResult) override
    {
        asked.add ("save:" + title + ":" + pattern);
        lastInitial = initial;
        const auto file = answers.empty() ? juce::File() : answers.front();

        // The answer leaves the queue before the callback runs, so a save started from within it
        // would get the next one.
        if (! answers.empty())
            answers.pop_front();

        onResult (file);
    }

    void chooseFolder (const juce::String& title, const juce::File&, Result onResult) override
    {
        asked.add ("folder:" + title);
        onResult ({});
    }

    // Taken from the front, one for each save. An empty file in the queue cancels too, just as an
    // empty queue does.
    std::deque<juce::File> answers;
    juce::StringArray asked;
    // Kept apart from the asked list, because the suggested file depends on the temporary folder
    // and is compared as a file, not as text.
    juce::File lastInitial;
};

/** A modal event as the spinner sees it, with the rendering flag at that moment. */
struct Event
{
    int code;
    juce::String title;
    juce::String message;
    // Read from the context while the event is being delivered. Reading it after the command would
    // show only the cleared state.
    bool suspended;
};

juce::var object (std::initializer_list<std::pair<juce::Identifier, juce::var>> properties)
{
    // The raw pointer is handed to the returned var, whose reference count owns the object from
    // then on.
    auto* o = new juce::DynamicObject();

    for (const auto& [key, value] : properties)
        o->setProperty (key, value);

    return juce::var (o);
}

/** Bars of the timeline: loop lane cells and sample lane items, empty elsewhere. */
juce::var makeTimeline (int numBars, std::initializer_list<std::pair<int, int>> loopCellsBarLane0,
                        std::initializer_list<std::pair<int, int>> sampleItemsBarBox)
{
    juce::Array<juce::var> bars;

    for (int b = 0; b < numBars; ++b)
    {
        juce::Array<juce::var> loops, samples;

        // A loop cell holds a box id directly, and 0 means empty, so eight zeros are a bar without
        // loops.
        for (int lane = 0; lane < 8; ++lane)
            loops.add (0);

        // A sample lane is an object even when empty. A new one is made for each lane, because
        // vars copied from one object would share it.
        for (int i = 0; i < 4; ++i)
            samples.add (juce::var (new juce::DynamicObject()));

        // Bars count from 0. A pair whose bar is outside the timeline is ignored, and of two pairs
        // for the same bar the later one wins.
        for (const auto& [bar, box] : loopCellsBarLane0)
            if (bar == b)
                loops.set (0, box);

        // The item goes into the first of the four sample lanes: { 2, 2 } puts box 2 into the
        // third bar.
        for (const auto& [bar, box] : sampleItemsBarBox)
            if (bar == b)
                samples.set (0, object ({ { ids::i, box } }));

        bars.add (object ({ { ids::l, loops }, { ids::s, samples } }));
    }

    return bars;
}

/** Page 0 holds box 1, a one-bar loop at 120 bpm in group 1, and box 2, a sample. */
juce::var makeProject (const juce::var& timeline)
{
    juce::Array<juce::var> pages;

    for (int page = 0; page < 8; ++page)
    {
        juce::Array<juce::var> boxes;

        for (int pad = 0; pad < 64; ++pad)
            boxes.add (object ({ { ids::type, 0 } }));

        pages.add (boxes);
    }

    // This points into the array held by the first page itself, so the two set calls below change
    // the project and not a copy.
    auto& first = *pages.getReference (0).getArray();
    // Pads count from 0 and box ids from 1, so box 1 sits at index 0 and box 2 at index 1.
    first.set (0, object ({ { ids::type, 6 }, { ids::id, 1 }, { ids::group, 1 }, { ids::bpm, 120 }, { ids::length, 1 },
                            { ids::loop, true }, { ids::name, "Sine" }, { ids::filePath, "/audio/sine.wav" } }));
    first.set (1, object ({ { ids::type, 5 }, { ids::id, 2 }, { ids::name, "Hit" }, { ids::filePath, "/audio/hit.wav" } }));

    auto project = object ({ { ids::pages, pages } });

    // A void timeline leaves the key out altogether instead of storing an empty value.
    if (! timeline.isVoid())
        project.getDynamicObject()->setProperty (ids::timeline, timeline);

    return project;
}

// Holds the processor, the handler under test and the records of what the handler showed or asked.
// Each test gets a new fixture, but tests that loop over cases must clear the records they compare
// themselves.
struct ProjectFileHandlerRender : public ::testing::Test
{
    void SetUp() override
    {
        processor = std::make_unique<TsAudioProcessor>();
        // Deferred calls are dropped, so nothing that was put off can run in the middle of a test
        // or after it.
        processor->deferCall = [] (int, std::function<void()>) {};
        processor->setPlayConfigDetails (0, 2, deviceRate, deviceBlock);
        processor->prepareToPlay (deviceRate, deviceBlock);

        processor->alertCallback = [this] (juce::String title, juce::String message)
        {
            // Title and message are joined with a bar, so one string comparison covers both.
            alerts.add (title + "|" + message);
        };

        processor->showRenderDialog = [this] (std::function<void (juce::String, int)> onRender)
        {
            ++dialogsShown;
            // The callback is stored, not run: showing the dialog must not start a render by
            // itself, and a test decides when the user confirms.
            renderCallback = std::move (onRender);
        };

        auto scripted = std::make_unique<RenderChooser>();
        // The plain pointer is taken before ownership moves into the handler. It is valid only as
        // long as the handler lives.
        chooser = scripted.get();
        handler = std::make_unique<ProjectFileHandler> (*processor, std::move (scripted));

        subscription = context().modalEvents.subscribe ([this] (ModalTypes type, juce::var payload)
        {
            // Other modal events, such as the render command the tests emit, are left out so that
            // the recorded codes are spinner events alone.
            if (type != ModalTypes::ShowSpinner && type != ModalTypes::HideSpinner)
                return;

            const auto text = EventPayloads::readSpinnerPayload (payload);
            events.push_back ({ static_cast<int> (type), text.title, text.message, context().outputSuspended.load() });
        });

        // The suggested file is expected in this folder, so the temporary folder also keeps the
        // renders away from real documents.
        set (ids::docFolder, temp.folder.getFullPathName());
        set (ids::newProjectName, "Song");
        set (ids::bpm, 120);
        set (ids::timeSigNumerator, 4);
        // With the end active at 4 and no start set, the range is four bars: 4 bars of 4 beats of
        // 0.5 s at 48 kHz give 384000 samples.
        set (ids::timelineEndActive, true);
        set (ids::timelineEnd, 4);
    }

    void TearDown() override
    {
        // The subscription ends first, while the context still exists. The handler goes next
        // because it was built on a reference to the processor, which must outlive it.
        context().modalEvents.unsubscribe (subscription);
        handler.reset();
        processor.reset();
    }

    Context& context() { return processor->context; }

    void set (const juce::Identifier& key, const juce::var& value) { processor->settings->setProperty (key, value, nullptr); }

    /** The project with this timeline, a one-bar buffer of 0.5 in slot 1 and a short one in slot 2. */
    void loadArrangement (const juce::var& timeline)
    {
        // The timeline is rebuilt last, once the project data, the compiled boxes and both slots
        // are in place.
        context().replaceProjectData (makeProject (timeline));
        processor->controllerPanel.compileBoxes();
        // 96000 samples are 2 s at 48 kHz, exactly one bar of 4/4 at 120 bpm, which matches the
        // one-bar length of box 1.
        addSlot (1, 96000);
        addSlot (2, 4800);
        context().rebuildTimeline();
    }

    void addSlot (int boxId, int length)
    {
        testSupport::addSampleSlot (context(), boxId, length, deviceRate, [] (int) { return 0.5f; }, 2);
    }

    std::vector<int> codes() const
    {
        std::vector<int> result;

        for (const auto& e : events)
            result.push_back (e.code);

        return result;
    }

    juce::StringArray filesInFolder() const { return testSupport::namesIn (temp.folder); }

    // Declared before the processor and the handler, so the folder is destroyed after them.
    ScopedTempFolder temp { "projectRender" };
    std::unique_ptr<TsAudioProcessor> processor;
    std::unique_ptr<ProjectFileHandler> handler;
    // Owned by the handler, so it dangles once a test resets the handler.
    RenderChooser* chooser = nullptr;
    juce::StringArray alerts;
    std::vector<Event> events;
    int dialogsShown = 0;
    std::function<void (juce::String, int)> renderCallback;
    int subscription = -1;
};

// The two codes are the spinner events that pass the fixture's filter. One pair belongs to
// rendering; a second follows only when a file was chosen and saving was tried.
const std::vector<int> renderSpinnerOnly { 20, 21 };
const std::vector<int> renderAndSaveSpinners { 20, 21, 20, 21 };
const juce::String noContent { "No content to render|Please add loops or samples to the Arrangement window to begin." };

/** The 12 entries of one bar, empty but for the given lane. */
TimelineBar makeBar (int bar, int lane = -1, bool active = false, int slotId = 0)
{
    // Lanes 0 to 7 are loop lanes and 8 to 11 sample lanes. The default lane of -1 leaves the
    // whole bar empty.
    TimelineBar entries;

    for (int l = 0; l < Context::numTracks; ++l)
        entries.add (TimelineClip (bar, l));

    if (lane >= 0)
    {
        auto& entry = entries.getReference (lane);
        entry.kind = lane < 8 ? TimelineClip::kindLoop : TimelineClip::kindSample;
        entry.active = active;
        entry.slotId = slotId;
    }

    return entries;
}
} // namespace

//==============================================================================
TEST_F (ProjectFileHandlerRender, ContentCheckLooksAtEveryLaneOfEveryBar)
{
    // A clip counts as content only when it is active and has a slot other than 0. The cases place
    // such a clip at the edges, in lanes 0, 7, 8 and 11 and in the last bar, so a search that
    // stops early would fail.
    const struct
    {
        const char* label;
        std::vector<TimelineBar> bars;
        bool hasContent;
    } cases[] = {
        { "no bars", {}, false },
        { "only empty entries", { makeBar (0), makeBar (1), makeBar (2) }, false },
        { "active without a slot", { makeBar (0, 3, true, 0) }, false },
        { "a slot but not active", { makeBar (0, 3, false, 7) }, false },
        { "a loop lane clip", { makeBar (0, 0, true, 1) }, true },
        { "a copy slot in the last loop lane", { makeBar (0), makeBar (1, 7, true, 4608) }, true },
        { "a sample lane only", { makeBar (0), makeBar (1, 8, true, 2) }, true },
        { "the last sample lane of the last bar", { makeBar (0), makeBar (1), makeBar (2, 11, true, 2) }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        alerts.clear();
        dialogsShown = 0;

        {
            // The clips are replaced under the timeline lock, and the inner scope releases it
            // before the handler is called.
            const juce::ScopedLock lock (context().timelineLock);
            context().barClips.clearQuick();

            for (const auto& bar : c.bars)
                context().barClips.add (bar);
        }

        EXPECT_EQ (handler->arrangementHasContent(), c.hasContent);

        // The command itself arrives on the modal bus.
        context().modalEvents.emit (ModalTypes::RenderProject);

        // The event is handled before emit returns, so the count can be checked at once. Content
        // leads to the dialog and no alert, a lack of it to the alert and no dialog.
        EXPECT_EQ (dialogsShown, c.hasContent ? 1 : 0);
        EXPECT_EQ (alerts, c.hasContent ? juce::StringArray() : juce::StringArray (noContent));
        EXPECT_TRUE (chooser->asked.isEmpty()) << "the dialog, not the command, starts the render";
        EXPECT_FALSE (context().outputSuspended.load());
    }
}

TEST_F (ProjectFileHandlerRender, RebuiltTimelineWithOnlyASampleItemHasContent)
{
    // The same fixture is loaded twice, so the second half also shows that a rebuild replaces the
    // earlier empty result.
    loadArrangement (makeTimeline (4, {}, {}));
    EXPECT_FALSE (handler->arrangementHasContent());

    loadArrangement (makeTimeline (4, {}, { { 2, 2 } }));
    EXPECT_TRUE (handler->arrangementHasContent());

    handler->renderProject();
    EXPECT_EQ (dialogsShown, 1);
    EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("\n");
}

TEST_F (ProjectFileHandlerRender, WithoutADialogHostNothingHappens)
{
    // The arrangement has content, so the missing dialog is the only reason for the command to
    // stop, and the alert about missing content would be wrong here.
    loadArrangement (makeTimeline (4, { { 0, 1 } }, {}));
    processor->showRenderDialog = nullptr;

    handler->renderProject();

    EXPECT_TRUE (alerts.isEmpty());
    EXPECT_TRUE (events.empty());
    EXPECT_TRUE (chooser->asked.isEmpty());
}

TEST_F (ProjectFileHandlerRender, AnEmptyRenderReportsAnEmptyProject)
{
    loadArrangement (makeTimeline (4, { { 0, 1 } }, {}));

    // The end bar lies before the start bar: the range renders to nothing.
    set (ids::timelineStartActive, true);
    // The loop itself is still in bar 0, so this differs from an arrangement without content: the
    // render starts and only then turns out empty.
    set (ids::timelineStart, 4);
    set (ids::timelineEnd, 2);

    handler->renderWithFormat ("WAV", 128);

    // The spinner is hidden again even though nothing was rendered, and no second pair appears
    // because saving is not reached.
    EXPECT_EQ (codes(), renderSpinnerOnly);
    ASSERT_EQ (events.size(), 2u);
    EXPECT_EQ (events[0].title, juce::String ("Rendering project..."));
    EXPECT_EQ (events[0].message, juce::String());
    EXPECT_TRUE (events[0].suspended) << "the flag is set before the render starts";
    EXPECT_EQ (alerts, juce::StringArray ("Render Project|The project is empty. Nothing to render."));
    EXPECT_TRUE (chooser->asked.isEmpty());
    EXPECT_TRUE (filesInFolder().isEmpty());
    EXPECT_FALSE (context().outputSuspended.load());
}

TEST_F (ProjectFileHandlerRender, RendersToTheChosenFileWhoseExtensionDecides)
{
    juce::AudioFormatManager formats;
    AudioFormats::registerAll (formats);

    // The format text sets the pattern and the suggested name, while the extension of the answer
    // sets what is written. So MP3 with typed.wav offers *.mp3 and Song.mp3 but yields a WAV file,
    // and the unknown OGG is offered as WAV.
    const struct
    {
        const char* label;
        const char* format;
        int bitrate;
        const char* answer;
        const char* pattern;
        const char* initial;
        const char* writtenFormat; // the format that reads the file back
        int bits;                  // 0: not checked (MP3)
    } cases[] = {
        { "WAV", "WAV", 128, "out.wav", "*.wav", "Song.wav", "WAV file", 24 },
        { "AIF", "AIF", 128, "out.aiff", "*.aif;*.aiff", "Song.aiff", "AIFF file", 24 },
        { "MP3 chosen, .wav typed", "MP3", 256, "typed.wav", "*.mp3", "Song.mp3", "WAV file", 24 },
        { "MP3", "MP3", 256, "out.mp3", "*.mp3", "Song.mp3", "MP3 file", 0 },
        { "an unknown format text", "OGG", 128, "other.wav", "*.wav", "Song.wav", "WAV file", 24 },
    };

    loadArrangement (makeTimeline (4, { { 0, 1 } }, {}));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        events.clear();
        alerts.clear();
        chooser->asked.clear();
        const auto target = temp.folder.getChildFile (c.answer);
        chooser->answers.push_back (target);

        handler->renderWithFormat (c.format, c.bitrate);

        EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("\n");
        EXPECT_EQ (chooser->asked, juce::StringArray (juce::String ("save:Save Rendered Audio:") + c.pattern));
        EXPECT_EQ (chooser->lastInitial, temp.folder.getChildFile (c.initial));
        EXPECT_EQ (codes(), renderAndSaveSpinners);

        // A wrong count has already been reported by the check above; this guard keeps the
        // indexing below within the list.
        if (events.size() == 4)
        {
            EXPECT_EQ (events[2].title, juce::String ("Saving file..."));
            EXPECT_EQ (events[2].message, juce::String());
        }

        EXPECT_FALSE (context().outputSuspended.load());

        // The file is opened by trying the registered formats, so the format name found comes from
        // what was written and not from the format that was asked for.
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (target));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->getFormatName(), juce::String (c.writtenFormat));
        EXPECT_EQ (reader->sampleRate, deviceRate);
        EXPECT_EQ (reader->numChannels, 2u);

        // The MP3 case skips the depth, the length and the sample comparison.
        if (c.bits != 0)
        {
            EXPECT_EQ (reader->bitsPerSample, (unsigned int) c.bits);
            EXPECT_EQ (reader->lengthInSamples, (juce::int64) fourBarSamples);

            // The file holds what the render gives, within one 24-bit step.
            const auto rendered = processor->loopPlayer.renderArrangement();
            // Asserted rather than expected, because the loops below read fourBarSamples from both
            // buffers.
            ASSERT_EQ (rendered.getNumSamples(), fourBarSamples);
            // The slot holds 0.5, so a sounding loop passes 0.25 easily. Without this check a
            // silent file would match a silent render.
            EXPECT_GT (rendered.getMagnitude (0, 0, fourBarSamples), 0.25f) << "the loop sounds";

            juce::AudioBuffer<float> read (2, fourBarSamples);
            ASSERT_TRUE (reader->read (&read, 0, fourBarSamples, 0, true, true));

            float worst = 0.0f;

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < fourBarSamples; ++i)
                    worst = juce::jmax (worst, std::abs (read.getSample (ch, i) - rendered.getSample (ch, i)));

            // 8388607 is 2 to the power of 23 less 1, the largest 24-bit sample value, so the
            // tolerance is about 0.00000012.
            EXPECT_LE (worst, 1.0f / 8388607.0f);
        }
    }
}

TEST_F (ProjectFileHandlerRender, SuggestedNameComesFromTheProjectName)
{
    const struct
    {
        const char* label;
        juce::var name; // void: the key is missing
        const char* initial;
    } cases[] = {
        { "the project's name", "Demo Take", "Demo Take.wav" },
        { "no name", juce::var(), "MySong.wav" },
        { "a path is never a name", "../elsewhere/x", "MySong.wav" },
        { "an empty name", "", "MySong.wav" },
    };

    loadArrangement (makeTimeline (4, { { 0, 1 } }, {}));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);

        // The key is removed rather than set to void, so the handler meets settings that lack it.
        // Each case sets its own state and does not depend on the one before.
        if (c.name.isVoid())
            processor->settings->removeProperty (ids::newProjectName, nullptr);
        else
            set (ids::newProjectName, c.name);

        // The queue is empty, yet the chooser still records the suggested file before it answers,
        // so no file has to be written.
        handler->renderWithFormat ("WAV", 128); // the chooser is cancelled

        EXPECT_EQ (chooser->lastInitial, temp.folder.getChildFile (c.initial));
    }
}

TEST_F (ProjectFileHandlerRender, CancelAndFailuresWriteNothingAndClearTheFlag)
{
    // Returns no stream, which is how a failure to open is simulated without touching folder
    // permissions.
    const RenderedAudioWriter::StreamOpener cannotOpen = [] (const juce::File&)
    {
        return std::unique_ptr<juce::OutputStream>();
    };

    // Cancelling is silent and ends after the render's spinners. The failures come in the saving
    // step, so they show both pairs and an alert. The .xyz case fails although WAV was asked for,
    // because the extension decides.
    const struct
    {
        const char* label;
        const char* answer; // empty: the chooser is cancelled
        RenderedAudioWriter::StreamOpener opener;
        const char* alert;  // empty: none
        std::vector<int> spinnerCodes;
    } cases[] = {
        { "cancelled", "", {}, "", renderSpinnerOnly },
        { "temporary cannot be opened", "existing.wav", cannotOpen, "Save Error|Could not open file for writing.", renderAndSaveSpinners },
        { "unknown extension", "existing.xyz", {}, "Save Error|Unknown audio format.", renderAndSaveSpinners },
        { "mp3 cannot be opened", "existing.mp3", cannotOpen, "Save Error|Could not open file for writing.", renderAndSaveSpinners },
    };

    loadArrangement (makeTimeline (4, { { 0, 1 } }, {}));
    const juce::String previous ("a previous render");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        events.clear();
        alerts.clear();
        // Set anew in each case, so an opener that fails does not stay in force for the next one.
        handler->openRenderStream = c.opener;

        const juce::String answer (c.answer);
        const auto target = answer.isEmpty() ? juce::File() : temp.folder.getChildFile (answer);

        if (answer.isNotEmpty())
        {
            // The target exists beforehand, so the test can tell a failed save that keeps the old
            // file from one that empties or removes it.
            ASSERT_TRUE (target.replaceWithText (previous));
        }

        chooser->answers.push_back (target);
        handler->renderWithFormat ("WAV", 128);

        EXPECT_EQ (codes(), c.spinnerCodes);
        EXPECT_EQ (alerts, juce::String (c.alert).isEmpty() ? juce::StringArray() : juce::StringArray (c.alert));
        EXPECT_FALSE (context().outputSuspended.load());

        if (answer.isNotEmpty())
        {
            EXPECT_EQ (target.loadFileAsString(), previous);
            EXPECT_EQ (filesInFolder(), juce::StringArray (answer)) << "no temporary left";
            // Removed so that the next case starts with an empty folder, which the check below
            // confirms.
            target.deleteFile();
        }

        EXPECT_TRUE (filesInFolder().isEmpty());
    }
}

// The chooser hands over a name that is not strict UTF-8 as it is (a
// surrogate) or mended into another: the render is written under neither.
TEST_F (ProjectFileHandlerRender, AChosenFileWhosePathIsNotStrictUtf8IsNotWritten)
{
    loadArrangement (makeTimeline (4, { { 0, 1 } }, {}));
    const testSupport::ScopedByteNamedFolder odd ("projectRender-odd");
    const std::string previous ("a previous render");
    // Collects the names created so far over all forms, since the entries of earlier forms stay in
    // the folder.
    std::vector<std::string> made;

    for (const auto& form : testSupport::unreadableForms())
    {
        // Names are built from raw bytes through the standard library, so the entry on disk has
        // exactly these bytes. The folder and the .wav file serve as two of the targets below.
        std::filesystem::create_directory (odd.path() + "/" + form.bytes);
        std::ofstream (odd.path() + "/" + form.bytes + ".wav") << previous;
        made.insert (made.end(), { form.bytes, form.bytes + ".wav" });
        // Sorted again after each insertion, because the list is compared with the folder's
        // listing in order.
        std::sort (made.begin(), made.end());

        // Three ways to meet such a name: a file that already exists, a new file beside it, and a
        // plain file name inside a folder with the odd name.
        for (const auto& relative : { form.bytes + ".wav", form.bytes + " take.wav", form.bytes + "/Song.wav" })
        {
            SCOPED_TRACE (form.label);
            events.clear();
            alerts.clear();
            chooser->answers.push_back (odd.child (relative));
            handler->renderWithFormat ("WAV", 128);

            EXPECT_EQ (alerts, juce::StringArray ("Save Error|Could not open file for writing."));
            // Both pairs appear, so the path is turned down in the saving step, after the render
            // has run.
            EXPECT_EQ (codes(), renderAndSaveSpinners);
            EXPECT_FALSE (context().outputSuspended.load());
        }

        // Exactly the names made by the test may be there; a render saved under a mended name or a
        // leftover temporary would add one.
        EXPECT_EQ (testSupport::namesInBytes (odd.path()), made);
        EXPECT_EQ (testSupport::namesInBytes (odd.path() + "/" + form.bytes), std::vector<std::string>());
        std::ifstream in (odd.path() + "/" + form.bytes + ".wav");
        EXPECT_TRUE (std::string (std::istreambuf_iterator<char> (in), {}) == previous) << "the file there was replaced";
    }
}

TEST_F (ProjectFileHandlerRender, TheDialogCallbackRunsTheWholeCommand)
{
    loadArrangement (makeTimeline (4, { { 0, 1 } }, {}));
    chooser->answers.push_back (temp.folder.getChildFile ("from-dialog.wav"));

    context().modalEvents.emit (ModalTypes::RenderProject);
    ASSERT_EQ (dialogsShown, 1);
    // Asserted, since calling an empty std::function would throw.
    ASSERT_NE (renderCallback, nullptr);

    renderCallback ("WAV", 128);

    EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("\n");
    EXPECT_EQ (filesInFolder(), juce::StringArray ("from-dialog.wav"));
    // 384000 frames of 2 channels with 3 bytes each are 2304000 bytes, and the WAV header makes
    // the file larger than that.
    EXPECT_GT (temp.folder.getChildFile ("from-dialog.wav").getSize(), (juce::int64) fourBarSamples * 2 * 3);

    // A handler that is gone leaves the dialog's callback harmless: no render
    // starts (no spinner, no alert), no file appears.
    handler.reset();
    // Counted after the handler is gone, so the comparison covers the second callback alone. The
    // arrangement is still loaded, so a render that did start would add spinner events.
    const auto eventsBefore = events.size();
    renderCallback ("WAV", 128);
    EXPECT_EQ (filesInFolder(), juce::StringArray ("from-dialog.wav"));
    EXPECT_EQ (events.size(), eventsBefore);
    EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("\n");
}
