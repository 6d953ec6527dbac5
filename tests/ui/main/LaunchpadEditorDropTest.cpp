// Audio files dropped onto the grid from the desktop or the media explorer:
// which drags it takes, where the files land, the spinner, and what the user
// is told about files that were too long, failed to load or had names it
// cannot read. Over 800 lines: every case drives the one DropGrid rig below.

#include "ui/main/LaunchpadEditor.h"

#include "model/EventPayloads.h"
#include "model/Identifiers.h"
#include "processor/SampleTools.h"
#include "processor/TsAudioProcessor.h"
#include "support/AudioHelpers.h"
#include "support/MessageLoop.h"
#include "support/ProjectPages.h"
#include "support/ScopedTempFolder.h"
#include "support/UnreadableNames.h"
#include "ui/NativeFileChooserFactory.h"
#include "ui/main/GridBoxEdits.h"
#include "ui/main/GridDrop.h"
#include "ui/main/GridHeld.h"
#include "ui/main/GridSelection.h"
#include "ui/main/GridView.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace launchpadEditorDropTest
{
namespace
{
namespace ids = projectIdentifiers;

/** Long enough for a loader job and the loop analysis in the sanitizer tree. */
constexpr int jobTimeoutMs = 60000;

const char* const takenBox = R"({"type": 5, "id": 11, "name": "Taken"})";

/** A mono 16-bit WAV of a decaying 440 Hz tone. */
juce::File writeTone (const juce::File& folder, const juce::String& name, double seconds)
{
    constexpr double rate = 44100.0;
    const auto file = folder.getChildFile (name);
    juce::AudioBuffer<float> buffer (1, (int) (rate * seconds));

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto t = (double) i / rate;
        buffer.setSample (0, i, (float) (0.5 * std::exp (-3.0 * t) * std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * t)));
    }

    testSupport::writeWav16 (file, buffer, rate);
    return file;
}

/** A processor with page 0 empty but box 11, the grid over it, and
    recorders of spinner titles, alerts and text dialogs.
*/
struct DropGrid
{
    explicit DropGrid (const std::vector<std::pair<int, const char*>>& boxes = { { 11, takenBox } })
    {
        auto& context = processor.getContext();
        context.projectData = testSupport::makePagesProject (boxes);
        context.pageModel.loadPage (context.projectData[ids::pages][0]);
        grid->setBounds (LaunchpadEditor::getPreferredBounds());

        processor.alertCallback = [this] (juce::String title, juce::String message) {
            alerts.push_back ({ title, message });
        };
        processor.showGenericTextDialog = [this] (juce::String title, juce::String message, int, int) {
            dialogs.push_back ({ title, message });
        };

        modalId = context.modalEvents.subscribe ([this] (ModalTypes type, juce::var payload) {
            if (type == ModalTypes::ShowSpinner)
                spinner.push_back (EventPayloads::readSpinnerPayload (payload).title);
            else if (type == ModalTypes::HideSpinner)
                spinner.push_back ("(closed)");
        });

        launchpadId = context.launchpadEvents.subscribe ([this] (LaunchpadEvent& event) {
            if (event.type == LaunchpadEvent::refreshAfterHistory)
                ++refreshes;
        });
    }

    ~DropGrid()
    {
        grid.reset();
        tools.reset();
        processor.getSampleLoader().cancel();
        processor.getContext().modalEvents.unsubscribe (modalId);
        processor.getContext().launchpadEvents.unsubscribe (launchpadId);
    }

    SampleLoader& loader() { return processor.getSampleLoader(); }

    juce::var& box (int id) { return processor.getContext().getBoxData (id); }

    int typeOf (int id) { return box (id).hasProperty (ids::type) ? (int) box (id)[ids::type] : -1; }

    /** The name of the box's file without folder or extension, or the box's name when it has no file. */
    juce::String nameOf (int id)
    {
        const auto path = box (id)[ids::filePath].toString();
        return path.isEmpty() ? box (id)[ids::name].toString()
                              : path.fromLastOccurrenceOf ("/", false, false).upToLastOccurrenceOf (".", false, false);
    }

    static juce::StringArray pathsOf (const std::vector<juce::File>& files)
    {
        juce::StringArray paths;

        for (const auto& file : files)
            paths.add (file.getFullPathName());

        return paths;
    }

    /** Runs the message loop until the drop's report has run. */
    bool waitForReport()
    {
        return testSupport::runMessageLoopUntil ([this] { return refreshes > 0; }, jobTimeoutMs);
    }

    /** Lets whatever a drop might have started run out. */
    void settle()
    {
        testSupport::deliverPosted();
        testSupport::runMessageLoopUntil ([this] { return ! loader().isBusy(); }, jobTimeoutMs);
        testSupport::deliverPosted();
    }

    int filledBoxes()
    {
        int count = 0;

        for (int id = 1; id <= 512; ++id)
            if (typeOf (id) != 0)
                ++count;

        return count;
    }

    TsAudioProcessor processor;
    /** The grid's drop tools, kept here as the panel keeps them: a test watches and holds their loop analysis. */
    std::unique_ptr<SampleTools> tools = std::make_unique<SampleTools> (processor, std::make_unique<NativeFileChooserFactory>());
    std::unique_ptr<LaunchpadEditor> grid = std::make_unique<LaunchpadEditor> (processor, *tools);
    std::vector<std::pair<juce::String, juce::String>> alerts;
    std::vector<std::pair<juce::String, juce::String>> dialogs;
    std::vector<juce::String> spinner;
    int refreshes = 0;
    int modalId = -1;
    int launchpadId = -1;
};

/** A grid view that counts the repaints asked of it. */
struct RecordingView : GridView
{
    void refreshPad (int) override {}
    void refreshAllPads() override {}
    void repaintGrid() override { ++repaints; }
    void clearSelection() override {}

    int repaints = 0;
};

/** The centre of pad 9 (box 10 on page 0), of pad 10 and of the first page button. */
constexpr int padNineX = 101;
constexpr int padNineY = 167;
constexpr int padTenX = 164;
constexpr int pageButtonX = 545;

const juce::String listHeading = "The following samples exceeded the 32-second limit and were skipped:\n\n";

//==============================================================================
TEST (LaunchpadEditorDrop, FilesFillTheEmptyBoxesAndTheLongOneIsNamed)
{
    testSupport::ScopedTempFolder temp ("drop-files");
    const auto a = writeTone (temp.folder, "a.wav", 5.0);
    const auto b = writeTone (temp.folder, "b.wav", 40.0);
    const auto c = writeTone (temp.folder, "c.wav", 3.0);

    DropGrid rig;
    const auto snapshots = rig.processor.getContext().history.getUndoStack().size();

    rig.grid->filesDropped (DropGrid::pathsOf ({ a, b, c }), padNineX, padNineY);

    // The spinner comes at once; the list is built and loaded later.
    ASSERT_EQ (rig.spinner, std::vector<juce::String> { "Loading samples" });
    EXPECT_EQ (rig.typeOf (10), 0);

    ASSERT_TRUE (rig.waitForReport());

    EXPECT_EQ (rig.typeOf (10), 5);
    EXPECT_EQ (rig.nameOf (10), "a");
    EXPECT_EQ (rig.nameOf (11), "Taken");
    EXPECT_EQ (rig.typeOf (12), 5);
    EXPECT_EQ (rig.nameOf (12), "c");
    EXPECT_EQ (rig.typeOf (13), 0);

    ASSERT_EQ (rig.alerts.size(), 1u);
    EXPECT_EQ (rig.alerts[0].first, "Samples Skipped");
    EXPECT_EQ (rig.alerts[0].second, listHeading + "- b\n");
    EXPECT_TRUE (rig.dialogs.empty());

    const std::vector<juce::String> expectedSpinner { "Loading samples", "Analyzing samples...", "(closed)" };
    EXPECT_EQ (rig.spinner, expectedSpinner);
    EXPECT_EQ (rig.processor.getContext().history.getUndoStack().size(), snapshots);

    // The report forgot the skipped names: a later drop without long files names none.
    const auto d = writeTone (temp.folder, "d.wav", 1.0);
    rig.refreshes = 0;
    rig.grid->filesDropped (DropGrid::pathsOf ({ d }), padNineX + 3 * 63, padNineY);
    ASSERT_TRUE (rig.waitForReport());
    EXPECT_EQ (rig.nameOf (13), "d");
    EXPECT_EQ (rig.alerts.size(), 1u);
}

TEST (LaunchpadEditorDrop, LongFilesAreNamedUpToTwoAndCountedFromThree)
{
    struct Case
    {
        int files;
        juce::String message;
    };

    const std::vector<Case> cases {
        { 2, listHeading + "- long0\n- long1\n" },
        { 3, "3 samples exceeded the 32-second limit and were skipped." },
        { 4, "4 samples exceeded the 32-second limit and were skipped." },
    };

    testSupport::ScopedTempFolder temp ("drop-long");
    const auto tone = writeTone (temp.folder, "tone.wav", 40.0);

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.files);
        std::vector<juce::File> files;

        for (int i = 0; i < testCase.files; ++i)
        {
            files.push_back (temp.folder.getChildFile ("long" + juce::String (i) + ".wav"));
            ASSERT_TRUE (tone.copyFileTo (files.back()));
        }

        DropGrid rig;
        rig.grid->filesDropped (DropGrid::pathsOf (files), padNineX, padNineY);
        ASSERT_TRUE (rig.waitForReport());

        EXPECT_EQ (rig.filledBoxes(), 1); // box 11 alone
        ASSERT_EQ (rig.alerts.size(), 1u);
        EXPECT_EQ (rig.alerts[0].first, "Samples Skipped");
        EXPECT_EQ (rig.alerts[0].second, testCase.message);
        EXPECT_EQ (rig.spinner.back(), "(closed)");
    }
}

TEST (LaunchpadEditorDrop, FileDragInterestLooksForAudioWithoutFollowingCycles)
{
    testSupport::ScopedTempFolder temp ("drop-interest");
    const auto root = temp.folder;

    const auto noAudio = root.getChildFile ("noAudio");
    noAudio.getChildFile ("sub").createDirectory();
    noAudio.getChildFile ("sub/notes.txt").replaceWithText ("x");

    const auto nested = root.getChildFile ("nested");
    nested.getChildFile ("sub").createDirectory();
    nested.getChildFile ("sub/x.wav").replaceWithText ("not audio, but named so");

    // inner/back leads to the folder itself.
    const auto cycle = root.getChildFile ("cycle");
    cycle.getChildFile ("inner").createDirectory();
    ASSERT_TRUE (cycle.createSymbolicLink (cycle.getChildFile ("inner/back"), true));
    cycle.getChildFile ("inner/readme.txt").replaceWithText ("x");

    const auto cycleWithAudio = root.getChildFile ("cycleWithAudio");
    cycleWithAudio.getChildFile ("a").createDirectory();
    ASSERT_TRUE (cycleWithAudio.createSymbolicLink (cycleWithAudio.getChildFile ("a/up"), true));
    cycleWithAudio.getChildFile ("z").createDirectory();
    cycleWithAudio.getChildFile ("z/KICK.Aif").replaceWithText ("x");

    // More entries than the search looks at, none of them audio.
    const auto crowded = root.getChildFile ("crowded");
    crowded.createDirectory();

    for (int i = 0; i < GridDrop::interestEntryLimit + 1; ++i)
        crowded.getChildFile ("n" + juce::String (i) + ".txt").create();

    struct Case
    {
        const char* name;
        juce::StringArray paths;
        bool interested;
    };

    const std::vector<Case> cases {
        { "capital extension, no such file", { "/x/A.WAV" }, true },
        { "every accepted extension", { "/x/a.aif", "/x/a.aiff", "/x/a.mp3", "/x/a.ogg", "/x/a.caf" }, true },
        { "other extensions", { "/x/a.txt", "/x/a.flac", "/x/wav" }, false },
        { "relative name", { "a.wav" }, true },
        { "empty list", {}, false },
        { "folder without audio", { noAudio.getFullPathName() }, false },
        { "audio in a sub-folder", { nested.getFullPathName() }, true },
        { "audio after a non-audio file", { "/x/a.txt", nested.getFullPathName() }, true },
        { "a link cycle without audio", { cycle.getFullPathName() }, false },
        { "a link cycle with audio", { cycleWithAudio.getFullPathName() }, true },
        { "a folder too large to search", { crowded.getFullPathName() }, true },
    };

    DropGrid rig;

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        EXPECT_EQ (rig.grid->isInterestedInFileDrag (testCase.paths), testCase.interested);
    }
}

TEST (LaunchpadEditorDrop, FolderSearchesFollowLinksAndPassOverOtherKinds)
{
    // The search reads each entry's kind from the listing and asks the file
    // system only about links: a link counts as what it leads to, and
    // anything but a regular file or a folder is passed over.
    testSupport::ScopedTempFolder temp ("drop-kinds");
    const auto outside = temp.folder.getChildFile ("outside");
    outside.getChildFile ("kit").createDirectory();
    outside.getChildFile ("real.wav").replaceWithText ("x");
    outside.getChildFile ("kit/deep.aif").replaceWithText ("x");

    const auto makeFolder = [&temp] (const char* name) {
        const auto folder = temp.folder.getChildFile (name);
        folder.createDirectory();
        return folder;
    };

    const auto linkToFile = makeFolder ("linkToFile");
    ASSERT_TRUE (outside.getChildFile ("real.wav").createSymbolicLink (linkToFile.getChildFile ("linked.wav"), true));

    const auto linkToFolder = makeFolder ("linkToFolder");
    ASSERT_TRUE (outside.getChildFile ("kit").createSymbolicLink (linkToFolder.getChildFile ("kit"), true));

    const auto dangling = makeFolder ("dangling");
    ASSERT_TRUE (temp.folder.getChildFile ("gone.wav").createSymbolicLink (dangling.getChildFile ("gone.wav"), true));

    const auto fifo = makeFolder ("fifo");
    ASSERT_EQ (::mkfifo (fifo.getChildFile ("pipe.wav").getFullPathName().toRawUTF8(), 0600), 0);

    const auto mixed = makeFolder ("mixed");
    mixed.getChildFile ("sub").createDirectory();
    mixed.getChildFile ("plain.WAV").replaceWithText ("x");
    mixed.getChildFile ("sub/inner.ogg").replaceWithText ("x");
    mixed.getChildFile ("sub/notes.txt").replaceWithText ("x");
    ASSERT_TRUE (outside.getChildFile ("real.wav").createSymbolicLink (mixed.getChildFile ("sub/linked.mp3"), true));
    ASSERT_TRUE (outside.getChildFile ("kit").createSymbolicLink (mixed.getChildFile ("kit"), true));
    ASSERT_TRUE (temp.folder.getChildFile ("gone.wav").createSymbolicLink (mixed.getChildFile ("gone.wav"), true));
    ASSERT_EQ (::mkfifo (mixed.getChildFile ("sub/pipe.caf").getFullPathName().toRawUTF8(), 0600), 0);

    struct Case
    {
        const char* name;
        juce::File folder;
        juce::StringArray listed; ///< relative to folder, in any order
    };

    const std::vector<Case> cases {
        { "a link to an audio file", linkToFile, { "linked.wav" } },
        { "a link to a folder with audio", linkToFolder, { "kit/deep.aif" } },
        { "a dangling link named as audio", dangling, {} },
        { "a pipe named as audio", fifo, {} },
        { "all of them with plain files and a sub-folder", mixed, { "plain.WAV", "sub/inner.ogg", "sub/linked.mp3", "kit/deep.aif" } },
    };

    DropGrid rig;

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        const juce::StringArray paths { testCase.folder.getFullPathName() };
        juce::StringArray listed;

        for (const auto& file : LaunchpadEditor::collectDropFiles (paths, true, [] { return false; }))
            listed.add (file.getRelativePathFrom (testCase.folder));

        auto expected = testCase.listed;
        listed.sort (false);
        expected.sort (false);
        EXPECT_EQ (listed.joinIntoString (", "), expected.joinIntoString (", "));
        EXPECT_EQ (rig.grid->isInterestedInFileDrag (paths), ! expected.isEmpty());
    }
}

TEST (LaunchpadEditorDrop, LoadListsKeepTheOrderAndSearchFoldersForDesktopDropsOnly)
{
    testSupport::ScopedTempFolder temp ("drop-list");
    const auto root = temp.folder;
    const auto tree = root.getChildFile ("tree");
    tree.getChildFile ("one/two").createDirectory();
    tree.getChildFile ("one/x.wav").replaceWithText ("x");
    tree.getChildFile ("one/two/y.OGG").replaceWithText ("x");
    tree.getChildFile ("one/two/z.txt").replaceWithText ("x");
    ASSERT_TRUE (tree.createSymbolicLink (tree.getChildFile ("one/two/loop"), true));
    const auto loose = root.getChildFile ("loose.mp3");
    loose.replaceWithText ("x");
    const auto vanished = root.getChildFile ("vanished.wav").getFullPathName();
    const auto never = [] { return false; };

    struct Case
    {
        const char* name;
        juce::StringArray paths;
        bool searchFolders;
        juce::StringArray expected;
    };

    const std::vector<Case> cases {
        { "desktop: file, folder tree once, other extension dropped",
          { loose.getFullPathName(), tree.getFullPathName(), root.getChildFile ("notes.txt").getFullPathName() },
          true,
          { loose.getFullPathName(), tree.getChildFile ("one/x.wav").getFullPathName(),
            tree.getChildFile ("one/two/y.OGG").getFullPathName() } },
        { "desktop: a missing file is left to the loader", { vanished }, true, { vanished } },
        { "explorer: folders and vanished paths skipped",
          { tree.getFullPathName(), vanished, "", loose.getFullPathName() },
          false,
          { loose.getFullPathName() } },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        juce::StringArray listed;

        for (const auto& file : LaunchpadEditor::collectDropFiles (testCase.paths, testCase.searchFolders, never))
            listed.add (file.getFullPathName());

        if (testCase.searchFolders && testCase.expected.size() == 3)
        {
            // The tree's order is the file system's: compare the tree part as a set.
            ASSERT_EQ (listed.size(), 3);
            EXPECT_EQ (listed[0], testCase.expected[0]);
            listed.sort (false);
            auto expected = testCase.expected;
            expected.sort (false);
            EXPECT_EQ (listed, expected);
        }
        else
        {
            EXPECT_EQ (listed, testCase.expected);
        }
    }

    EXPECT_TRUE (LaunchpadEditor::collectDropFiles ({ loose.getFullPathName() }, true, [] { return true; }).isEmpty());
}

TEST (LaunchpadEditorDrop, BoxTestsReadThePadUnderThePoint)
{
    struct Case
    {
        const char* name;
        int page;
        int x;
        int y;
        bool empty;
        int boxNumber;
        int editedBox;
    };

    const std::vector<Case> cases {
        { "empty box 10", 0, padNineX, padNineY, true, 10, 9 },
        { "occupied box 11", 0, padTenX, padNineY, false, 11, 10 },
        { "first pad, its top left corner", 0, 8, 74, true, 1, 0 },
        { "last pad of the last page", 7, 479, 545, true, 512, 63 },
        { "page button", 0, pageButtonX, padNineY, false, -1, -1 },
        { "top button row", 0, padNineX, 40, false, -1, -1 },
        { "gap between pads", 0, 69, padNineY, false, -1, -1 },
    };

    DropGrid rig;

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        rig.processor.settings->setProperty (ids::pageNo, testCase.page, nullptr);
        ASSERT_NE (rig.grid->boxNumberAt (164, 419), -1); // pad 42 becomes the edited box
        EXPECT_EQ (rig.grid->isEmptyBoxAt (testCase.x, testCase.y), testCase.empty);
        EXPECT_EQ (rig.grid->editedBox(), testCase.editedBox);
        ASSERT_NE (rig.grid->boxNumberAt (164, 419), -1); // pad 42 becomes the edited box
        EXPECT_EQ (rig.grid->boxNumberAt (testCase.x, testCase.y), testCase.boxNumber);
        EXPECT_EQ (rig.grid->editedBox(), testCase.editedBox);
    }
}

TEST (LaunchpadEditorDrop, DropsThatFindNoPlaceOrNoAudioDoNothing)
{
    testSupport::ScopedTempFolder temp ("drop-nothing");
    const auto c = writeTone (temp.folder, "c.wav", 0.5);
    temp.folder.getChildFile ("readme.txt").replaceWithText ("x");

    struct Case
    {
        const char* name;
        juce::StringArray paths;
        int x;
        bool spinnerShown;
    };

    const std::vector<Case> cases {
        { "occupied box", { c.getFullPathName() }, padTenX, false },
        { "page button", { c.getFullPathName() }, pageButtonX, false },
        { "no audio in the list", { temp.folder.getChildFile ("readme.txt").getFullPathName() }, padNineX, true },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        DropGrid rig;
        rig.grid->filesDropped (testCase.paths, testCase.x, padNineY);
        EXPECT_FALSE (rig.loader().isBusy());

        // The spinner comes first, so a drop that shows none has started nothing.
        if (testCase.spinnerShown)
        {
            EXPECT_TRUE (testSupport::runMessageLoopUntil ([&] { return rig.spinner.size() >= 2; }, jobTimeoutMs));
        }

        rig.settle();

        // An empty list closes the spinner it opened.
        const auto expected = testCase.spinnerShown ? std::vector<juce::String> { "Loading samples", "(closed)" }
                                                    : std::vector<juce::String> {};
        EXPECT_EQ (rig.spinner, expected);
        EXPECT_EQ (rig.filledBoxes(), 1);
        EXPECT_EQ (rig.nameOf (11), "Taken");
        EXPECT_EQ (rig.refreshes, 0);
        EXPECT_TRUE (rig.alerts.empty());
    }
}

TEST (LaunchpadEditorDrop, MediaExplorerPathListsAreAcceptedWhenNotEmpty)
{
    DropGrid rig;
    juce::Array<juce::var> onePath { juce::var ("/x/a.wav") };

    struct Case
    {
        const char* name;
        juce::var description;
        bool interested;
    };

    const std::vector<Case> cases {
        { "nothing", juce::var(), false },
        { "empty array", juce::var (juce::Array<juce::var>()), false },
        { "one path", juce::var (onePath), true },
        { "a path as text", juce::var ("/x/a.wav"), false },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        const juce::DragAndDropTarget::SourceDetails details (testCase.description, nullptr, { padNineX, padNineY });
        EXPECT_EQ (rig.grid->isInterestedInDragSource (details), testCase.interested);
    }
}

TEST (LaunchpadEditorDrop, MediaExplorerDropSkipsVanishedPathsAndFolders)
{
    testSupport::ScopedTempFolder temp ("drop-explorer");
    const auto a = writeTone (temp.folder, "a.wav", 1.0);
    const auto folder = temp.folder.getChildFile ("kit");
    folder.createDirectory();
    writeTone (folder, "inside.wav", 0.5);

    DropGrid rig;
    juce::Array<juce::var> paths { temp.folder.getChildFile ("gone.wav").getFullPathName(), folder.getFullPathName(),
                                   juce::String(), a.getFullPathName() };

    rig.grid->itemDragEnter ({ juce::var (paths), nullptr, { padNineX, padNineY } });
    rig.grid->itemDragMove ({ juce::var (paths), nullptr, { padNineX, padNineY } });
    rig.grid->itemDropped ({ juce::var (paths), nullptr, { padNineX, padNineY } });

    // The drop part alone follows the pad under the drag and forgets it at the drop.
    {
        TsAudioProcessor alone;
        auto& context = alone.getContext();
        GridSelection selection (context);
        GridBoxEdits boxes (alone);
        GridHeld held;
        RecordingView view;
        SampleTools tools (alone, std::make_unique<NativeFileChooserFactory>());
        GridDrop drop ({ alone, context, context.settings, selection, boxes, held, view }, tools);
        drop.itemDragEnter();
        drop.itemDragMove ({ padNineX, padNineY });
        EXPECT_EQ (drop.hoveredPad(), 9);
        drop.itemDropped (juce::var(), { 600, 600 });
        EXPECT_EQ (drop.hoveredPad(), -1);
        EXPECT_EQ (view.repaints, 3);
    }

    ASSERT_TRUE (rig.waitForReport());
    EXPECT_EQ (rig.nameOf (10), "a");
    EXPECT_EQ (rig.typeOf (12), 0);
    EXPECT_EQ (rig.filledBoxes(), 2);
    EXPECT_TRUE (rig.alerts.empty());
    EXPECT_TRUE (rig.dialogs.empty());
    EXPECT_EQ (rig.spinner.back(), "(closed)");
}

TEST (LaunchpadEditorDrop, FilesPastTheLastBoxAreDroppedSilently)
{
    testSupport::ScopedTempFolder temp ("drop-last");
    const auto a = writeTone (temp.folder, "a.wav", 1.0);
    const auto c = writeTone (temp.folder, "c.wav", 0.5);

    DropGrid rig (std::vector<std::pair<int, const char*>> {});
    rig.processor.settings->setProperty (ids::pageNo, 7, nullptr);
    rig.grid->filesDropped (DropGrid::pathsOf ({ a, c }), 479, 545);
    ASSERT_TRUE (rig.waitForReport());

    EXPECT_EQ (rig.typeOf (512), 5);
    EXPECT_EQ (rig.nameOf (512), "a");
    EXPECT_EQ (rig.filledBoxes(), 1);
    EXPECT_TRUE (rig.alerts.empty());
    EXPECT_TRUE (rig.dialogs.empty());
}

TEST (LaunchpadEditorDrop, ADropWaitsForABusyLoader)
{
    testSupport::ScopedTempFolder temp ("drop-busy");
    const auto a = writeTone (temp.folder, "a.wav", 1.0);
    std::vector<juce::File> others;

    for (int i = 0; i < 4; ++i)
        others.push_back (writeTone (temp.folder, "other" + juce::String (i) + ".wav", 3.0));

    DropGrid rig;
    auto otherDone = false;
    rig.loader().openSampleWithProgress (20, juce::Array<juce::File> (others.data(), (int) others.size()),
                                         [&otherDone] (SampleFile, juce::Array<int>) { otherDone = true; });
    ASSERT_TRUE (rig.loader().isBusy());

    rig.grid->filesDropped (DropGrid::pathsOf ({ a }), padNineX, padNineY);
    ASSERT_TRUE (rig.waitForReport());

    EXPECT_TRUE (otherDone);
    EXPECT_EQ (rig.nameOf (10), "a");
    EXPECT_EQ (rig.nameOf (20), "other0");
    EXPECT_EQ (rig.nameOf (23), "other3");
    EXPECT_EQ (rig.spinner.back(), "(closed)");
    EXPECT_FALSE (rig.loader().isBusy());
}

TEST (LaunchpadEditorDrop, AFileThatFailsToLoadIsReported)
{
    testSupport::ScopedTempFolder temp ("drop-corrupt");
    const auto bad = temp.folder.getChildFile ("bad.wav");
    bad.replaceWithText ("RIFF? not really a wave file at all");
    const auto c = writeTone (temp.folder, "c.wav", 0.5);

    DropGrid rig;
    rig.grid->filesDropped (DropGrid::pathsOf ({ bad, c }), padNineX, padNineY);
    ASSERT_TRUE (rig.waitForReport());

    // The failed file leaves its box empty; the next file takes the next empty box.
    EXPECT_EQ (rig.typeOf (10), 0);
    EXPECT_EQ (rig.nameOf (12), "c");
    EXPECT_TRUE (rig.alerts.empty());
    ASSERT_EQ (rig.dialogs.size(), 1u);
    EXPECT_EQ (rig.dialogs[0].first, "Error loading files");
    EXPECT_TRUE (rig.dialogs[0].second.contains ("Page: 1, box: 10, file: " + bad.getFullPathName()))
        << rig.dialogs[0].second;
    EXPECT_TRUE (rig.loader().getLoadErrors().isEmpty());
}

// JUCE's desktop drop keeps a name's bytes as they are. A file whose path is
// not strict UTF-8 could not be kept in the project (written out again, its
// characters would name another file): the drag is taken, the file skipped
// and counted, and the others load. Such bytes once read as "." or "/" in
// JUCE's path parsing, which the drag check runs as the pointer moves
// ("a\xae\xafb.wav").
TEST (LaunchpadEditorDrop, APathThatIsNotStrictUtf8IsSkipped)
{
    testSupport::ScopedByteNamedFolder temp ("drop-unreadable");
    const auto c = writeTone (temp.folder(), "c.wav", 0.5);

    DropGrid rig;
    // Added, not built from a list: a StringRef copy of such a string is itself the fault.
    juce::StringArray dropped;

    for (const auto& form : testSupport::byteForms())
    {
        SCOPED_TRACE (form.label);
        const auto name = form.bytes.size() > 4 && form.bytes.substr (form.bytes.size() - 4) == ".wav" ? form.bytes : form.bytes + ".wav";
        const auto unreadable = temp.path() + "/" + name;
        std::filesystem::copy_file (c.getFullPathName().toStdString(), unreadable);

        const auto path = testSupport::asJuceKeepsThem (unreadable);
        EXPECT_TRUE (rig.grid->isInterestedInFileDrag (juce::StringArray (&path, 1)));
        dropped.add (path);
    }

    dropped.add (c.getFullPathName());
    rig.grid->filesDropped (dropped, padNineX, padNineY);
    ASSERT_TRUE (rig.waitForReport());

    EXPECT_EQ (rig.nameOf (10), "c");
    EXPECT_EQ (rig.typeOf (12), 0);
    EXPECT_TRUE (rig.dialogs.empty());
    ASSERT_EQ (rig.alerts.size(), 1u);
    EXPECT_EQ (rig.alerts[0].first, "Files Skipped");
    EXPECT_EQ (rig.alerts[0].second, juce::String (testSupport::byteForms().size()) + " files with unreadable names were skipped.");
}

// A folder whose name is not strict UTF-8 is skipped whole: the report says
// it was a folder and how many audio files it held, from a bounded listing
// of its bytes. Below a dropped folder, one that holds no audio file costs
// nothing and is not told.
TEST (LaunchpadEditorDrop, AFolderWithAnUnreadableNameIsReportedAsAFolderWithItsAudioFiles)
{
    testSupport::ScopedByteNamedFolder temp ("drop-odd-folder");
    const auto c = writeTone (temp.folder(), "c.wav", 0.5);
    const auto bad = testSupport::overLongBytes();

    // Kit holds c.wav, an unreadable folder of two audio files (one a level
    // down) and a text file, and an unreadable folder of text only.
    const auto kit = temp.path() + "/Kit";
    for (const auto* folder : { "/Kit", "/Kit/\x80 Hats", "/Kit/\x80 Hats/Open", "/Kit/\x80 Notes" })
        std::filesystem::create_directory (temp.path() + folder);
    std::filesystem::copy_file (c.getFullPathName().toStdString(), temp.path() + "/" + bad + ".wav");
    for (const auto* file : { "/Kit/c.wav", "/Kit/\x80 Hats/closed.wav", "/Kit/\x80 Hats/Open/open.AIFF",
                              "/Kit/\x80 Hats/read me.txt", "/Kit/\x80 Notes/read me.txt" })
        std::filesystem::copy_file (c.getFullPathName().toStdString(), temp.path() + file);

    const struct
    {
        const char* label;
        std::vector<std::string> dropped;
        const char* message;
    } rows[] = {
        { "a folder holding one", { kit }, "1 folder with an unreadable name was skipped (2 audio files in it)." },
        { "the folder itself", { kit + "/\x80 Hats", c.getFullPathName().toStdString() }, "1 folder with an unreadable name was skipped (2 audio files in it)." },
        { "a folder of no audio itself", { kit + "/\x80 Notes", c.getFullPathName().toStdString() }, "1 folder with an unreadable name was skipped (no audio files in it)." },
        { "two folders and a file", { kit + "/\x80 Hats", kit + "/\x80 Notes", temp.path() + "/" + bad + ".wav", c.getFullPathName().toStdString() }, "1 file with an unreadable name was skipped.\n"
                                                                                                                                                      "2 folders with unreadable names were skipped (2 audio files in them)." },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.label);
        DropGrid rig;
        juce::StringArray dropped;

        for (const auto& path : row.dropped)
            dropped.add (testSupport::asJuceKeepsThem (path));

        rig.grid->filesDropped (dropped, padNineX, padNineY);
        ASSERT_TRUE (rig.waitForReport());

        EXPECT_EQ (rig.nameOf (10), "c");
        EXPECT_EQ (rig.typeOf (12), 0) << rig.nameOf (12);
        ASSERT_EQ (rig.alerts.size(), 1u);
        EXPECT_EQ (rig.alerts[0].first, "Files Skipped");
        EXPECT_EQ (rig.alerts[0].second, row.message);
    }
}

// In a dropped folder the walk counts the audio files it cannot name, by
// their extension alone, and passes over other files it cannot name.
TEST (LaunchpadEditorDrop, AudioFilesWithUnreadableNamesInADroppedFolderAreCounted)
{
    testSupport::ScopedByteNamedFolder temp ("drop-folder-unreadable");
    const auto c = writeTone (temp.folder(), "c.wav", 0.5);

    for (const auto* extension : { ".wav", ".AIFF", ".txt", "" })
        std::filesystem::copy_file (c.getFullPathName().toStdString(),
                                    temp.path() + "/" + testSupport::overLongBytes() + extension);

    DropGrid rig;
    rig.grid->filesDropped ({ temp.folder().getFullPathName() }, padNineX, padNineY);
    ASSERT_TRUE (rig.waitForReport());

    EXPECT_EQ (rig.nameOf (10), "c");
    EXPECT_EQ (rig.typeOf (12), 0) << rig.nameOf (12);
    ASSERT_EQ (rig.alerts.size(), 1u);
    EXPECT_EQ (rig.alerts[0].second, "2 files with unreadable names were skipped.");
}

TEST (LaunchpadEditorDrop, AGridDestroyedMidDropIsLeftAlone)
{
    struct Case
    {
        const char* name;
        /** What has to have happened before the grid goes; stays true once it has. */
        std::function<bool (DropGrid&)> reached;
        /** The loop analysis waits until the grid is about to go. */
        bool holdAnalysis;
    };

    const std::vector<Case> cases {
        { "while the list is built", [] (DropGrid&) { return true; }, false },
        { "once the loader has started",
          [] (DropGrid& rig) { return rig.loader().isBusy() || rig.typeOf (10) == 5; }, false },
        { "while the loops are analysed", [] (DropGrid& rig) { return rig.tools->isBusy(); }, true },
    };

    testSupport::ScopedTempFolder temp ("drop-destroyed");
    const auto a = writeTone (temp.folder, "a.wav", 2.0);
    const auto b = writeTone (temp.folder, "b.wav", 40.0);

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        DropGrid rig;
        std::atomic<bool> release { ! testCase.holdAnalysis };

        if (testCase.holdAnalysis)
            rig.tools->conversionPass = [&release] (juce::Array<int>) {
                while (! release.load())
                    juce::Thread::sleep (1);
            };

        rig.grid->filesDropped (DropGrid::pathsOf ({ a, b }), padNineX, padNineY);
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return testCase.reached (rig); }, jobTimeoutMs));

        release = true;
        rig.grid.reset();
        rig.tools.reset(); // the tools go with the grid, as the panel's do
        rig.settle();

        EXPECT_EQ (rig.refreshes, 0);
        EXPECT_TRUE (rig.alerts.empty());
        EXPECT_TRUE (rig.dialogs.empty());
    }
}
} // namespace
} // namespace launchpadEditorDropTest
