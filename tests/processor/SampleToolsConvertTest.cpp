/*
 * Runs SampleTools against a real processor to check how a box of type 5 (a sample) becomes type 6
 * (a loop) and back, one box at a time and as a batch over the grid selection. The fixture builds
 * the processor, waits for its media database, loads the default project and then subscribes to
 * three event channels, whose messages land in two lists the tests compare. Tests put boxes
 * straight into the project data, call the tools and compare the JSON text of a box or project
 * before and after. Loop batches finish through the message loop, so those tests pump it until a
 * callback or a state arrives. Teardown must unsubscribe, drop the tools, let the loader go idle
 * and only then delete the processor.
 */
#include "processor/SampleTools.h"

#include "engine/samples/FileChooserFactory.h"
#include "engine/samples/SampleLoader.h"
#include "model/Context.h"
#include "model/DefaultProjectData.h"
#include "model/Identifiers.h"
#include "model/LaunchpadEvent.h"
#include "model/ModalTypes.h"
#include "model/PlayerEvent.h"
#include "model/PlayerEventBus.h"
#include "model/VarReader.h"
#include "processor/TsAudioProcessor.h"

#include "support/AudioHelpers.h"
#include "support/GridSelection.h"
#include "support/MessageLoop.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace sampleToolsConvertTest
{
namespace
{
namespace ids = projectIdentifiers;

constexpr double fileRate = 44100.0;

/** One 4/4 bar at 90 bpm: a file named with 90 bpm and this length is analysed at 90. */
constexpr int barAt90 = 117600;

/** These tests choose no files. */
class NoChooser : public FileChooserFactory
{
public:
    // The callback is dropped without a call, so an action that opened a chooser would simply get
    // no answer.
    void open (const juce::String&, const juce::String&, const juce::String&, int, ResultCallback) override {}
};

/** One entry of what the batches announced, in order: "spinner <title>", "hide", "contents", "refresh". */
using Announcements = std::vector<juce::String>;

/** A processor with the default project (120 bpm, page 0 shown) and the sample tools under test. */
class SampleToolsConvert : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The processor comes first because context() and loader() reach through it, and the tools
        // keep working on it.
        processor = std::make_unique<TsAudioProcessor>();
        // Pumps messages for up to 10 seconds until the media database is loaded. On a timeout the
        // assertion leaves SetUp early, with the tools still null and the subscription ids still
        // -1.
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([this] { return context().mediaDbLoaded.load(); }, 10000));
        context().replaceProjectData (DefaultProjectData::parseDefaultLaunchpadData());
        // The tempo and the page are set after the project is replaced, so each test starts from
        // the same values whatever the default data holds.
        context().settings.setProperty (ids::bpm, 120, nullptr);
        context().settings.setProperty (ids::pageNo, 0, nullptr);
        tools = std::make_unique<SampleTools> (*processor, std::make_unique<NoChooser>());

        // The handler turns the three message types the tests care about into short texts and
        // ignores the others, so an unrelated modal message cannot upset an exact comparison of
        // the list.
        modalSubscription = context().modalEvents.subscribe ([this] (ModalTypes type, juce::var payload) {
            if (type == ModalTypes::ShowSpinner)
                heard.push_back ("spinner " + VarReader::readText (payload, ids::title, {}));
            else if (type == ModalTypes::HideSpinner)
                heard.push_back ("hide");
            else if (type == ModalTypes::BoxContentsChanged)
                heard.push_back ("contents");
        });

        // Only the refresh that follows a history change is recorded; other launchpad events pass
        // unnoticed.
        launchpadSubscription = context().launchpadEvents.subscribe ([this] (LaunchpadEvent& event) {
            if (event.type == LaunchpadEvent::refreshAfterHistory)
                heard.push_back ("refresh");
        });

        // Each event is copied into the list, so its fields can still be checked after the
        // sender's event is gone.
        playerSubscription = PlayerEventBus::subscribe ([this] (PlayerEvent& event) { playerEvents.push_back (event); });
    }

    void TearDown() override
    {
        // The handlers capture the fixture, so they are removed first; whatever the later steps
        // announce no longer reaches the lists.
        PlayerEventBus::unsubscribe (playerSubscription);
        context().launchpadEvents.unsubscribe (launchpadSubscription);
        context().modalEvents.unsubscribe (modalSubscription);
        // The tools were built on the processor and must go before it. A test may already have
        // reset them, in which case this does nothing.
        tools.reset();
        // A load job may still be running on its own thread, so the loader has to come to rest
        // before the processor that owns it is deleted.
        EXPECT_TRUE (waitIdle());
        processor.reset();
    }

    Context& context() { return processor->getContext(); }
    SampleLoader& loader() { return processor->getSampleLoader(); }

    // Waits for both conditions, since the loader can be free of jobs while its thread has not
    // ended yet. Returns false on a timeout.
    bool waitIdle (int timeoutMs = 60000)
    {
        return testSupport::runMessageLoopUntil ([this] { return ! loader().isBusy() && ! loader().isThreadRunning(); },
                                                 timeoutMs);
    }

    // Returns a reference into the live project data, so assigning to it replaces the box in the
    // project.
    juce::var& box (int id) { return context().getBoxData (id); }

    // The one-line JSON text serves as a snapshot: comparing two of them catches a changed, added
    // or removed key that single checks would miss.
    juce::String boxText (int id) { return juce::JSON::toString (box (id), true); }

    /** Puts a box into the project: "id" id, "type" type, the file, a name and a
        few keys a conversion must keep; then each extra key.
    */
    void putBox (int id, int type, const juce::String& path, const juce::NamedValueSet& extra = {})
    {
        // The raw pointer is handed to a juce::var at the end of the method, which then holds the
        // reference-counted object.
        auto* object = new juce::DynamicObject();
        object->setProperty (ids::type, type);
        object->setProperty (ids::id, id);
        object->setProperty (ids::name, "Groove " + juce::String (id));
        object->setProperty (ids::filePath, path);
        object->setProperty (ids::color, 5);
        object->setProperty (ids::vol, 80);

        // The extra keys are set last, so one with the same name as a default key replaces it.
        for (const auto& entry : extra)
            object->setProperty (entry.name, entry.value);

        box (id) = juce::var (object);
    }

    /** Frames of the audio in box id's slot; -1 without a slot. */
    int slotFrames (int id)
    {
        // One lock covers the slot lookup and the read of the buffer list, so the index and the
        // list it points into belong together.
        const juce::ScopedLock lock (context().slotLock);

        if (! context().hasSlot (id))
            return -1;

        // A slot whose buffer index lies outside the loaded samples also gives -1, the same answer
        // as no slot.
        const auto index = context().getSlot (id).bufferIndex;
        return index >= 0 && index < (int) context().loadedSamples.size()
                 ? (int) context().loadedSamples[(size_t) index].numSamples
                 : -1;
    }

    bool hasPreviewSlot()
    {
        const juce::ScopedLock lock (context().slotLock);
        return context().hasSlot (Context::previewSlotId);
    }

    /** Runs a "Loop" over the selection to its end; false when it was refused or did not end. */
    bool runLoopBatch (int timeoutMs = 120000)
    {
        // The flag is shared with the callback because the wait can time out while the batch still
        // runs; a later call then writes to memory that still exists.
        auto done = std::make_shared<bool> (false);

        if (! tools->convertSelectionToLoops ([done] { *done = true; }))
            return false;

        return testSupport::runMessageLoopUntil ([done] { return *done; }, timeoutMs);
    }

    static double readRatio (const juce::var& boxToRead)
    {
        // A missing or unreadable ratio gives -1, which no row expects, so it fails the
        // comparison.
        return VarReader::readNumber (boxToRead, ids::tempoRatio).value_or (-1.0);
    }

    /** A key's whole number; -1 when absent. */
    static int readInt (const juce::var& boxToRead, const juce::Identifier& key)
    {
        // The limits span the whole int range, so a stored value is compared as it is and not cut
        // to a narrower range.
        return VarReader::readInt (boxToRead, key, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    }

    static constexpr int barFrames = barAt90;

    // Declared before the processor and the tools, and members are destroyed in reverse order, so
    // the folder object outlives both.
    testSupport::ScopedTempFolder files { "SampleToolsConvert" };
    std::unique_ptr<TsAudioProcessor> processor;
    std::unique_ptr<SampleTools> tools;
    Announcements heard;
    std::vector<PlayerEvent> playerEvents;
    // The ids stay at -1 until SetUp has subscribed. TearDown also runs after a SetUp that stopped
    // early and then passes these values on.
    int modalSubscription = -1;
    int launchpadSubscription = -1;
    int playerSubscription = -1;
};

} // namespace
} // namespace sampleToolsConvertTest

using sampleToolsConvertTest::SampleToolsConvert;

//==============================================================================
TEST_F (SampleToolsConvert, SampleToLoopTakesTheAnalysisAndWorksOutTheTempo)
{
    // The name carries the tempo and the file is one bar long, so the analysis should find 90 bpm
    // and a length of 1.
    const auto loopFile = files.folder.getChildFile ("Groove_90bpm.wav");
    ASSERT_TRUE (testSupport::writeLoopAt90 (loopFile, 1));

    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();

    // The box's old ratio goes in; the result code, the tempo and the new ratio come out. The code
    // is convertedAdjusted when the tempo had to be limited or rounded.
    struct Row
    {
        const char* what;
        juce::var tempoRatio; ///< void: the box has none
        int expected;
        // The tempo the loop plays at, a whole number from 40 to 200 in these rows. The file's own
        // tempo is checked apart from it and stays 90.
        int bpm;
        double ratio;
    };

    // The tempo is 90 / ratio, and the stored ratio is then worked out again from the final tempo.
    // For 0.4, 90 / 0.4 = 225 is limited to 200, so the ratio becomes 90 / 200 = 0.45. For 3, 30
    // is raised to 40 and gives 90 / 40 = 2.25.
    const Row rows[] = {
        { "no ratio", juce::var(), SampleTools::converted, 90, 1.0 },
        { "ratio 1", 1.0, SampleTools::converted, 90, 1.0 },
        { "ratio 0.75 gives 120 exactly", 0.75, SampleTools::converted, 120, 0.75 },
        { "ratio 0.4: 225 limited to 200", 0.4, SampleTools::convertedAdjusted, 200, 0.45 },
        { "ratio 3: 30 limited to 40", 3.0, SampleTools::convertedAdjusted, 40, 2.25 },
        { "ratio 0.7: 128.57 rounded", 0.7, SampleTools::convertedAdjusted, 129, 90.0 / 129.0 },
        { "ratio 0 counts as 1", 0.0, SampleTools::converted, 90, 1.0 },
        { "negative ratio counts as 1", -0.5, SampleTools::converted, 90, 1.0 },
        { "ratio not a number counts as 1", nan, SampleTools::converted, 90, 1.0 },
        { "infinite ratio counts as 1", inf, SampleTools::converted, 90, 1.0 },
        { "ratio as text", "0.75", SampleTools::converted, 120, 0.75 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        juce::NamedValueSet extra;

        // A void entry leaves the key out altogether, which is a different case from storing an
        // empty value.
        if (! row.tempoRatio.isVoid())
            extra.set (ids::tempoRatio, row.tempoRatio);

        // The box is built afresh for each row, so the loop keys of the row before cannot leak
        // into this one.
        putBox (9, 5, loopFile.getFullPathName(), extra);

        EXPECT_EQ (tools->convertBoxType (9, 6), row.expected);

        const auto& converted = box (9);
        EXPECT_EQ (readInt (converted, ids::type), 6);
        EXPECT_EQ (readInt (converted, ids::obpm), 90);
        EXPECT_EQ (readInt (converted, ids::bpm), row.bpm);
        EXPECT_DOUBLE_EQ (readRatio (converted), row.ratio);
        // The ratio must be stored as a floating-point number, even when it was read from text or
        // comes out as exactly 1.
        EXPECT_TRUE (converted[ids::tempoRatio].isDouble());
        EXPECT_EQ (readInt (converted, ids::length), 1);
        EXPECT_TRUE (VarReader::readBool (converted, ids::loop, false));
        // Which group the loop gets is left open; it only has to lie between 1 and 8.
        EXPECT_GE (readInt (converted, ids::group), 1);
        EXPECT_LE (readInt (converted, ids::group), 8);

        // Its own keys stay.
        EXPECT_EQ (converted[ids::filePath].toString(), loopFile.getFullPathName());
        EXPECT_EQ (converted[ids::name].toString(), "Groove 9");
        EXPECT_EQ (readInt (converted, ids::color), 5);
        EXPECT_EQ (readInt (converted, ids::vol), 80);
        EXPECT_EQ (readInt (converted, ids::id), 9);

        // The scratch slot is gone again, and so is the hold on buffers.
        EXPECT_FALSE (hasPreviewSlot());
        EXPECT_EQ (context().loaderBusy.load(), 0);
    }
}

// The same box is tried with relative paths switched on and off. Only the switch differs, so the
// refusal in the second row cannot come from the file or the folder setting.
TEST_F (SampleToolsConvert, ARelativePathIsResolvedAgainstTheDocumentsFolder)
{
    ASSERT_TRUE (testSupport::writeLoopAt90 (files.folder.getChildFile ("Loops").getChildFile ("Groove_90bpm.wav"), 2));

    struct Row
    {
        bool relativePaths;
        int expected;
    };

    for (const auto& row : { Row { true, SampleTools::converted }, Row { false, SampleTools::notConverted } })
    {
        SCOPED_TRACE (row.relativePaths ? "relative paths on" : "relative paths off");
        context().settings.setProperty (ids::relativePaths, row.relativePaths, nullptr);
        context().settings.setProperty (ids::docFolder, files.folder.getFullPathName(), nullptr);
        putBox (3, 5, "Loops/Groove_90bpm.wav");
        const auto before = boxText (3);

        EXPECT_EQ (tools->convertBoxType (3, 6), row.expected);

        if (row.expected == SampleTools::converted)
        {
            // Two bars are eight beats at 90 bpm, so this length also shows that the file was
            // really read and not given a default of 1.
            EXPECT_EQ (readInt (box (3), ids::length), 2);
            EXPECT_EQ (readInt (box (3), ids::obpm), 90);
            EXPECT_EQ (box (3)[ids::filePath].toString(), "Loops/Groove_90bpm.wav"); // stored as it was
        }
        else
        {
            // With the switch off the path leads to no file, and the box must keep every key it
            // had.
            EXPECT_EQ (boxText (3), before);
        }

        EXPECT_FALSE (hasPreviewSlot());
    }
}

TEST_F (SampleToolsConvert, AFileThatCannotBeAnalysedLeavesTheSampleAsItWas)
{
    // The name promises 90 bpm but the content is no audio, which shows that a tempo in the name
    // is not enough for a conversion.
    const auto noise = files.folder.getChildFile ("Noise_90bpm.wav");
    juce::MemoryBlock bytes (1000);
    // The fixed seed produces the same bytes in each run, so the outcome cannot change by chance.
    juce::Random (7).fillBitsRandomly (bytes.getData(), bytes.getSize());
    ASSERT_TRUE (noise.replaceWithData (bytes.getData(), bytes.getSize()));

    struct Row
    {
        const char* what;
        juce::String path;
    };

    const Row rows[] = {
        { "missing file", files.folder.getChildFile ("Gone_90bpm.wav").getFullPathName() },
        { "empty path", {} },
        { "not audio", noise.getFullPathName() },
        { "relative path without relative paths", "Loops/Gone.wav" },
        { "a folder", files.folder.getFullPathName() },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // The ratio 0.4 would become 0.45 in a successful conversion, so a result written too
        // early would show up in the comparison.
        putBox (20, 5, row.path, { { ids::tempoRatio, 0.4 } });
        const auto before = boxText (20);

        EXPECT_EQ (tools->convertBoxType (20, 6), SampleTools::notConverted);
        EXPECT_EQ (boxText (20), before);
        EXPECT_EQ (readInt (box (20), ids::type), 5);
        EXPECT_FALSE (hasPreviewSlot());
        // The hold on the buffers must be given back on the failure paths as well, just as after a
        // success.
        EXPECT_EQ (context().loaderBusy.load(), 0);
    }
}

TEST_F (SampleToolsConvert, OtherRequestsFollowTheKindsRules)
{
    // The box carries a full set of loop keys in all rows, even where its type is not a loop, so a
    // wrong removal would be visible.
    const auto loopKeys = juce::NamedValueSet { { ids::length, 2 }, { ids::loop, true }, { ids::group, 3 }, { ids::obpm, 90 }, { ids::bpm, 120 }, { ids::tempoRatio, 0.75 } };

    struct Row
    {
        const char* what;
        int boxId; ///< the id asked for; the box is always 7
        int type; ///< the box's "type"; -1: no "type" key
        int newType;
        int expected;
        bool changes;
    };

    // Only sample to loop and loop to sample are real changes; asking for the type a box already
    // has succeeds without touching it. In the last four rows box 7 is a proper loop and 5 a
    // proper target, so the refusal comes from the id alone.
    const Row rows[] = {
        { "loop to sample", 7, 6, 5, SampleTools::converted, true },
        { "loop to loop", 7, 6, 6, SampleTools::converted, false },
        { "sample to sample", 7, 5, 5, SampleTools::converted, false },
        { "no type to loop", 7, -1, 6, SampleTools::notConverted, false },
        { "no type to sample", 7, -1, 5, SampleTools::notConverted, false },
        { "beat to sample", 7, 2, 5, SampleTools::notConverted, false },
        { "note to loop", 7, 3, 6, SampleTools::notConverted, false },
        { "empty to sample", 7, 0, 5, SampleTools::notConverted, false },
        { "type out of range", 7, 9, 5, SampleTools::notConverted, false },
        { "sample to type 4", 7, 5, 4, SampleTools::notConverted, false },
        { "loop to type 7", 7, 6, 7, SampleTools::notConverted, false },
        { "loop to type 0", 7, 6, 0, SampleTools::notConverted, false },
        { "box 0", 0, 6, 5, SampleTools::notConverted, false },
        { "box -1", -1, 6, 5, SampleTools::notConverted, false },
        { "box 513", 513, 6, 5, SampleTools::notConverted, false },
        { "preview slot", Context::previewSlotId, 6, 5, SampleTools::notConverted, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // For -1 the box is first built as a loop and then loses its type key, because putBox
        // always writes one.
        putBox (7, row.type < 0 ? 6 : row.type, "/nowhere/Groove.wav", loopKeys);

        if (row.type < 0)
            box (7).getDynamicObject()->removeProperty (ids::type);

        // The whole project is compared, not just box 7, because a bad id must not alter or create
        // another box either.
        const auto before = juce::JSON::toString (context().projectData, true);

        EXPECT_EQ (tools->convertBoxType (row.boxId, row.newType), row.expected);

        if (! row.changes)
        {
            EXPECT_EQ (juce::JSON::toString (context().projectData, true), before);
            continue;
        }

        // To sample: the loop keys go; the ratio, file, name and the rest stay.
        const auto& converted = box (7);
        // The file under /nowhere does not exist, yet the conversion succeeds: turning a loop into
        // a sample needs no audio.
        EXPECT_EQ (readInt (converted, ids::type), 5);

        for (const auto* key : { &ids::length, &ids::loop, &ids::group, &ids::obpm, &ids::bpm })
            EXPECT_FALSE (converted.hasProperty (*key)) << key->toString();

        // The ratio stays, so the sample keeps its tempo change, and converting it back could
        // start from 0.75 again.
        EXPECT_DOUBLE_EQ (readRatio (converted), 0.75);
        EXPECT_EQ (converted[ids::filePath].toString(), "/nowhere/Groove.wav");
        EXPECT_EQ (converted[ids::name].toString(), "Groove 7");
        EXPECT_EQ (readInt (converted, ids::vol), 80);
    }
}

//==============================================================================
TEST_F (SampleToolsConvert, SampleBatchTurnsTheSelectedLoopsOfTheShownPageIntoSamples)
{
    // Page 1 is shown: box id = 64 + column + 8 * row + 1.
    struct Row
    {
        const char* what;
        bool select;
        // Columns and rows count from 0 and both ends belong to the selection: left 1 and right 2
        // cover columns 1 and 2. An edge of -1 counts as unset.
        int left, top, right, bottom;
        bool accepted;
    };

    const Row rows[] = {
        { "selection", true, 1, 0, 2, 1, true },
        { "no selection", false, 1, 0, 2, 1, false },
        { "an edge unset", true, -1, 0, 2, 1, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // Each row starts from the default project with an empty history, so an undo step found
        // later can only come from this batch.
        context().replaceProjectData (DefaultProjectData::parseDefaultLaunchpadData());
        context().history.clearHistory();
        context().settings.setProperty (ids::pageNo, 1, nullptr);
        // Clears the selection left by the row before; otherwise the row without a selection would
        // still have one.
        context().selectionActive = false;

        const auto loopKeys = juce::NamedValueSet { { ids::length, 1 }, { ids::loop, true }, { ids::group, 2 }, { ids::obpm, 90 }, { ids::bpm, 90 } };
        putBox (66, 6, "/x/a.wav", loopKeys); // column 1, row 0: converted
        putBox (67, 6, "/x/b.wav", loopKeys); // column 2, row 0: converted
        putBox (74, 6, "/x/c.wav", loopKeys); // column 1, row 1: has "error"
        // This loop lies inside the selection but is marked with an error, so the batch must pass
        // over it.
        box (74).getDynamicObject()->setProperty (ids::error, true);
        putBox (75, 5, "/x/d.wav"); // column 2, row 1: a sample
        putBox (68, 6, "/x/e.wav", loopKeys); // column 3: outside
        putBox (2, 6, "/x/f.wav", loopKeys); // page 0, column 1: not shown
        // Taken after all boxes are in place, since both the refusal and the undo are compared
        // with this exact state.
        const auto before = juce::JSON::toString (context().projectData, true);

        if (row.select)
            testSupport::selectBoxes (context(), row.left, row.top, row.right, row.bottom);

        // Empties both lists just before the call, so that only the batch's own messages are
        // compared.
        heard.clear();
        playerEvents.clear();

        EXPECT_EQ (tools->convertSelectionToSamples(), row.accepted);

        if (! row.accepted)
        {
            // A refused batch leaves no trace: the project is unchanged, there is no undo step and
            // nothing is announced.
            EXPECT_EQ (juce::JSON::toString (context().projectData, true), before);
            EXPECT_FALSE (context().history.canUndo());
            EXPECT_TRUE (heard.empty());
            EXPECT_TRUE (playerEvents.empty());
            continue;
        }

        EXPECT_EQ (readInt (box (66), ids::type), 5);
        EXPECT_EQ (readInt (box (67), ids::type), 5);
        EXPECT_FALSE (box (66).hasProperty (ids::obpm));

        // Three reasons to stay a loop: box 74 has an error, 68 lies in column 3, and 2 is on page
        // 0 while page 1 is shown.
        for (const auto id : { 74, 68, 2 })
            EXPECT_EQ (readInt (box (id), ids::type), 6) << id;

        EXPECT_EQ (readInt (box (75), ids::type), 5);
        // Two boxes were converted, but the grid is refreshed once for the whole batch.
        EXPECT_EQ (heard, (sampleToolsConvertTest::Announcements { "refresh" }));
        // An assertion rather than an expectation, because the checks below read the first element
        // and need it to exist.
        ASSERT_EQ (playerEvents.size(), 1u);
        EXPECT_EQ (playerEvents[0].type, PlayerEvent::stopAll);
        EXPECT_EQ (playerEvents[0].value, 1);
        EXPECT_EQ (playerEvents[0].boxId, 0);
        EXPECT_EQ (playerEvents[0].extra, 0);
        EXPECT_EQ (playerEvents[0].page, 0);

        // One undo step takes the whole batch back.
        EXPECT_TRUE (context().undoHistory());
        EXPECT_EQ (juce::JSON::toString (context().projectData, true), before);
        // Nothing is left to undo after one step, so both conversions were recorded together and
        // not box by box.
        EXPECT_FALSE (context().history.canUndo());
    }
}

// Each row runs a whole batch on one sample and one empty box and checks the tempo, the reload,
// the order of the messages and the undo step.
TEST_F (SampleToolsConvert, LoopBatchConvertsReloadsAndAnnounces)
{
    const auto loopFile = files.folder.getChildFile ("Groove_90bpm.wav");
    ASSERT_TRUE (testSupport::writeLoopAt90 (loopFile, 1));

    struct Row
    {
        const char* what;
        bool autoConvert;
        juce::var projectBpm; ///< void: no "bpm" setting
        juce::var tempoRatio; ///< void: the box has none
        bool missingFile;
        int bpm; ///< expected; -1: the box stays a sample as it was
        double ratio;
        // True when the converted box ends with a ratio other than 1, so its audio differs in
        // length from the file. At 0.45 the bar of 117600 frames shrinks to 52920, checked to
        // within 2 percent (2352 frames).
        bool reloaded;
    };

    // With the setting on, a project tempo above 0 replaces the one from the conversion: 128 gives
    // 90 / 128 = 0.703125. A tempo of 0 or below skips that step, so 90 stays, or 200 if the ratio
    // was 0.4. Without the setting 100 is used, which gives 90 / 100 = 0.9.
    const Row rows[] = {
        { "off, nothing adjusted", false, 128, juce::var(), false, 90, 1.0, false },
        { "off, adjusted", false, 128, 0.4, false, 200, 0.45, true },
        { "on, to the project tempo", true, 128, juce::var(), false, 128, 90.0 / 128.0, true },
        { "on, project at the file's tempo", true, 90, juce::var(), false, 90, 1.0, false },
        { "on, project tempo 0 skips the step", true, 0, juce::var(), false, 90, 1.0, false },
        { "on, project tempo 0, adjusted", true, 0, 0.4, false, 200, 0.45, true },
        { "on, negative project tempo", true, -20, juce::var(), false, 90, 1.0, false },
        { "on, no project tempo: 100", true, juce::var(), juce::var(), false, 100, 0.9, true },
        { "on, ratio 0 then the project tempo", true, 128, 0.0, false, 128, 90.0 / 128.0, true },
        { "on, missing file", true, 128, 0.4, true, -1, 0.4, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        context().replaceProjectData (DefaultProjectData::parseDefaultLaunchpadData());
        // Drops audio loaded by the row before, so a filled slot at the end proves that this batch
        // loaded it.
        context().unloadAllSamples();
        context().history.clearHistory();
        context().settings.setProperty (ids::autoConvertTempo, row.autoConvert, nullptr);

        // A missing tempo is tested by removing the setting, as it must behave differently from a
        // stored 0.
        if (row.projectBpm.isVoid())
            context().settings.removeProperty (ids::bpm, nullptr);
        else
            context().settings.setProperty (ids::bpm, row.projectBpm, nullptr);

        juce::NamedValueSet extra;

        if (! row.tempoRatio.isVoid())
            extra.set (ids::tempoRatio, row.tempoRatio);

        const auto path = row.missingFile ? files.folder.getChildFile ("Gone_90bpm.wav").getFullPathName()
                                          : loopFile.getFullPathName();
        putBox (10, 5, path, extra); // column 1, row 1
        putBox (11, 0, {}); // column 2, row 1: empty
        const auto before = juce::JSON::toString (context().projectData, true);
        const auto boxBefore = boxText (10);

        // On page 0, columns 1 and 2 of row 1 are boxes 1 + 8 + 1 = 10 and 11.
        testSupport::selectBoxes (context(), 1, 1, 2, 1);
        heard.clear();

        ASSERT_TRUE (runLoopBatch());
        EXPECT_FALSE (tools->isConvertingSelection());

        if (row.bpm < 0)
        {
            // A sample whose file is missing is left alone, and the batch still runs to its end.
            EXPECT_EQ (boxText (10), boxBefore);
        }
        else
        {
            EXPECT_EQ (readInt (box (10), ids::type), 6);
            EXPECT_EQ (readInt (box (10), ids::obpm), 90);
            EXPECT_EQ (readInt (box (10), ids::bpm), row.bpm);
            EXPECT_DOUBLE_EQ (readRatio (box (10)), row.ratio);
        }

        // The converted audio is in the box's slot only when it was reloaded (the box had none).
        if (row.reloaded)
            EXPECT_NEAR (slotFrames (10), std::trunc (barFrames * row.ratio), barFrames * 0.02);
        else
            EXPECT_EQ (slotFrames (10), -1);

        // The order depends on the reload. With one, the spinner is hidden before the grid is
        // refreshed; without one, the refresh and the contents message come first and the spinner
        // goes last.
        const auto expected = row.reloaded
                                ? sampleToolsConvertTest::Announcements { "spinner Converting...", "hide", "refresh", "contents" }
                                : sampleToolsConvertTest::Announcements { "spinner Converting...", "refresh", "contents", "hide" };
        EXPECT_EQ (heard, expected);
        EXPECT_FALSE (hasPreviewSlot());

        // One undo step.
        EXPECT_TRUE (context().undoHistory());
        // This holds for the missing file too: the batch records its undo step even when no box
        // changed.
        EXPECT_EQ (juce::JSON::toString (context().projectData, true), before);
        EXPECT_FALSE (context().history.canUndo());
        // The next row replaces the project and unloads the samples, so no load job may still be
        // at work on them.
        EXPECT_TRUE (waitIdle());
    }
}

// Box 1 is already a loop and box 2 is a sample with an error, so a valid selection holds nothing
// to convert. That still counts as accepted, unlike having no selection.
TEST_F (SampleToolsConvert, LoopBatchWithoutSamplesOrSelection)
{
    struct Row
    {
        const char* what;
        bool select;
        bool accepted;
    };

    for (const auto& row : { Row { "nothing to convert", true, true }, Row { "no selection", false, false } })
    {
        SCOPED_TRACE (row.what);
        context().history.clearHistory();
        context().selectionActive = false;
        putBox (1, 6, "/x/a.wav", { { ids::obpm, 90 }, { ids::bpm, 90 } });
        putBox (2, 5, "/x/b.wav");
        box (2).getDynamicObject()->setProperty (ids::error, true);
        const auto before = juce::JSON::toString (context().projectData, true);

        if (row.select)
            testSupport::selectBoxes (context(), 0, 0, 1, 0);

        heard.clear();
        // Counts the calls instead of setting a flag, so that a callback made twice would be
        // noticed.
        auto done = 0;

        EXPECT_EQ (tools->convertSelectionToLoops ([&done] { ++done; }), row.accepted);

        // Finished before it returns: no spinner, the grid refreshed at once.
        EXPECT_EQ (done, row.accepted ? 1 : 0);
        EXPECT_FALSE (tools->isConvertingSelection());
        EXPECT_EQ (heard, (row.accepted ? sampleToolsConvertTest::Announcements { "refresh", "contents" }
                                        : sampleToolsConvertTest::Announcements {}));
        EXPECT_EQ (juce::JSON::toString (context().projectData, true), before);
        // An accepted batch leaves an undo step behind although the project text is the same as
        // before.
        EXPECT_EQ (context().history.canUndo(), row.accepted);
        // Delivers whatever is still queued, so that a second, late call of the callback would
        // show in the count below.
        EXPECT_TRUE (testSupport::deliverPosted());
        EXPECT_EQ (done, row.accepted ? 1 : 0);
    }
}

// The loader is kept occupied while a batch needs a reload. The batch must wait and try again
// without dropping its list, and without pushing the running job aside.
TEST_F (SampleToolsConvert, ABusyLoaderDelaysTheReloadButNeverLosesIt)
{
    const auto loopFile = files.folder.getChildFile ("Groove_90bpm.wav");
    ASSERT_TRUE (testSupport::writeLoopAt90 (loopFile, 1));
    // With the project tempo left out, the limit alone decides: the ratio 0.4 becomes 200 bpm and
    // 0.45, which makes a reload necessary.
    context().settings.setProperty (ids::autoConvertTempo, false, nullptr);
    putBox (1, 5, loopFile.getFullPathName(), { { ids::tempoRatio, 0.4 } });
    testSupport::selectBoxes (context(), 0, 0, 0, 0);

    // The all-boxes job waits for an audio device that never comes.
    ASSERT_FALSE (loader().devicePrepared.load());
    // Fills the loader with a job that cannot finish by itself, so the loader stays busy until the
    // test cancels it.
    loader().startLoadAllBoxes();
    ASSERT_TRUE (loader().isBusy());

    auto done = std::make_shared<bool> (false);
    ASSERT_TRUE (tools->convertSelectionToLoops ([done] { *done = true; }));
    // The box becomes a loop while the loader is still busy: only loading the new audio has to
    // wait, not the conversion.
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([this] { return readInt (box (1), ids::type) == 6; }, 30000));

    // Several hand-over attempts later the list still waits, and so does the spinner.
    const auto waitUntil = juce::Time::getMillisecondCounter() + 5 * SampleTools::loaderRetryMs;
    // Pumps messages for five retry intervals, but stops at once if the batch ends, which the next
    // check would then report.
    testSupport::runMessageLoopUntil ([done, waitUntil] { return *done || juce::Time::getMillisecondCounter() >= waitUntil; },
                                      10000);
    EXPECT_FALSE (*done);
    EXPECT_TRUE (tools->isConvertingSelection());
    // The loader still runs the job it was given first, so the batch has neither replaced nor
    // cancelled it.
    EXPECT_EQ (loader().getJobCode(), SampleLoader::loadAllBoxesJob);
    EXPECT_EQ (slotFrames (1), -1);
    EXPECT_EQ (heard, (sampleToolsConvertTest::Announcements { "spinner Converting..." }));

    // Frees the loader, so that a later attempt can hand over the waiting list.
    loader().cancel();

    ASSERT_TRUE (testSupport::runMessageLoopUntil ([done] { return *done; }, 60000));
    EXPECT_EQ (readInt (box (1), ids::bpm), 200);
    // The reload used the new ratio: 117600 * 0.45 = 52920 frames, within 2352.
    EXPECT_NEAR (slotFrames (1), barFrames * 0.45, barFrames * 0.02);
    EXPECT_EQ (heard, (sampleToolsConvertTest::Announcements { "spinner Converting...", "hide", "refresh", "contents" }));
}

TEST_F (SampleToolsConvert, AnEightBoxBatchHandsTheMessageLoopBackBeforeItEnds)
{
    // Long files at another rate, so that each conversion decodes and resamples a good while.
    constexpr int boxes = 8;
    // Eight bars are 32 beats, about 21.3 seconds at 90 bpm, for each of the eight files.
    constexpr int bars = 8;
    // The files have no ratio of their own, so with this setting off they stay at 1 and need no
    // reload; the batch consists of the conversions alone.
    context().settings.setProperty (ids::autoConvertTempo, false, nullptr);

    for (int column = 0; column < boxes; ++column)
    {
        const auto file = files.folder.getChildFile ("Groove_" + juce::String (column) + "_90bpm.wav");
        ASSERT_TRUE (testSupport::writeLoopAt90 (file, bars, 48000.0));
        putBox (column + 1, 5, file.getFullPathName());
    }

    // Counts finished boxes by their type, which lets the test look at the batch while it is under
    // way.
    const auto convertedBoxes = [this] {
        int count = 0;

        for (int column = 0; column < boxes; ++column)
            count += readInt (box (column + 1), ids::type) == 6 ? 1 : 0;

        return count;
    };

    testSupport::selectBoxes (context(), 0, 0, boxes - 1, 0);
    auto done = std::make_shared<bool> (false);
    ASSERT_TRUE (tools->convertSelectionToLoops ([done] { *done = true; }));

    // Nothing converts inside the call: each box comes in a turn of its own
    // from the message loop.
    EXPECT_EQ (convertedBoxes(), 0);

    // The state the test waits for is the first converted box. How many boxes
    // one message-loop slice converts is the machine's business, not the
    // batch's: JUCE's Linux loop runs every queued message in one slice, those
    // posted meanwhile included, so on a loaded machine a stalled slice often
    // meets the next turn's timer message and runs it too. A batch that ran
    // the whole selection at once, in the call or in one message or a chain
    // of posted ones, is done by the first look here.
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return convertedBoxes() > 0; }, 120000));
    // Some boxes are converted and some are not, so the message loop got control back in between
    // and the interface could respond.
    EXPECT_LT (convertedBoxes(), boxes);
    EXPECT_FALSE (*done);
    EXPECT_TRUE (tools->isConvertingSelection());

    ASSERT_TRUE (testSupport::runMessageLoopUntil ([done] { return *done; }, 120000));
    // The callback comes only after the last box, so none may still be a sample here.
    EXPECT_EQ (convertedBoxes(), boxes);
}

// Deletes the tools while a batch is pending. The batch must not touch a box or call back
// afterwards, but its spinner has to disappear.
TEST_F (SampleToolsConvert, ABatchLeftRunningIsDroppedWithItsSpinner)
{
    const auto loopFile = files.folder.getChildFile ("Groove_90bpm.wav");
    ASSERT_TRUE (testSupport::writeLoopAt90 (loopFile, 1));

    for (int id = 1; id <= 4; ++id)
        putBox (id, 5, loopFile.getFullPathName());

    testSupport::selectBoxes (context(), 0, 0, 3, 0);
    auto done = 0;
    ASSERT_TRUE (tools->convertSelectionToLoops ([&done] { ++done; }));
    // The second request is refused, and its callback is not called either, as the count of 0
    // below confirms.
    EXPECT_FALSE (tools->convertSelectionToLoops ([&done] { ++done; })); // one at a time
    EXPECT_FALSE (tools->convertSelectionToSamples());

    // No messages have been pumped since the batch was accepted, so it is dropped before its first
    // box has had a turn.
    tools.reset();
    // Queued messages are delivered twice, so that one posted during the first round also gets its
    // chance to do harm.
    EXPECT_TRUE (testSupport::deliverPosted());
    EXPECT_TRUE (testSupport::deliverPosted());

    EXPECT_EQ (done, 0);
    // The spinner is hidden, but no refresh follows, since the grid did not change.
    EXPECT_EQ (heard, (sampleToolsConvertTest::Announcements { "spinner Converting...", "hide" }));

    for (int id = 1; id <= 4; ++id)
        EXPECT_EQ (readInt (box (id), ids::type), 5) << id;
}
