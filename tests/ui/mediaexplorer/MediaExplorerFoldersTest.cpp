/*
 * Drives a whole media explorer panel through the life of its folder list: making the defaults,
 * reading the stored list, adding folders through a chooser the test answers, and removing them.
 * Each test calls startFresh before it builds its first Panel, as the panel takes its list from
 * the settings when it is made. Checks then compare the panel's list with what storedFolders gives
 * back, so that shown and stored folders cannot drift apart. The last tests hold back the database
 * load, to see that a removal made meanwhile still counts once the load has ended.
 */
#include "MediaExplorerPanelRig.h"

#include "model/Utf8Text.h"
#include "support/UnreadableNames.h"
#include "ui/mediaexplorer/AllFoldersTreeItem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

namespace mediaExplorerFoldersTest
{
namespace
{
using mediaExplorerPanelRig::Panel;
using mediaExplorerPanelRig::startFresh;
using mediaExplorerPanelRig::storedFolders;
using Paths = std::vector<juce::String>;

// Builds the stored form of a list, the folders in order with a semicolon between them. No folders
// give an empty string, which is still a stored value.
juce::String joined (const Paths& paths)
{
    juce::StringArray all;

    for (const auto& path : paths)
        all.add (path);

    return all.joinIntoString (";");
}

// Folders at fixed places in the home folder are recorded in madeFolders and removed by TearDown;
// others go below temp or a scoped folder of the test's own.
class MediaExplorerFolders : public ::testing::Test
{
protected:
    // Deletes the recorded folders but not the parents made on the way: after Ableton/Factory
    // Packs the empty Ableton folder stays, which is no candidate itself. One test also calls this
    // by hand between its cases.
    void TearDown() override
    {
        for (auto& folder : madeFolders)
            folder.deleteRecursively();
    }

    /** A folder at a fixed place in the temporary home, removed after the test. */
    juce::File makeHomeFolder (const juce::File& folder)
    {
        EXPECT_TRUE (folder.isAChildOf (juce::File::getSpecialLocation (juce::File::userHomeDirectory)))
            << folder.getFullPathName() << " lies outside the temporary home";
        EXPECT_TRUE (folder.createDirectory().wasOk());
        madeFolders.push_back (folder);
        return folder;
    }

    std::vector<juce::File> madeFolders;
    testSupport::ScopedTempFolder temp { "media-folders" };
};

//==============================================================================
TEST_F (MediaExplorerFolders, FirstStartListsTheDefaultsThatExistAndStoresThem)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    const auto music = juce::File::getSpecialLocation (juce::File::userMusicDirectory);

    // The cases name these folders by index. The order is also the one in which the panel must
    // list them.
    const juce::File candidates[] = { music, documents.getChildFile ("Splice"),
                                      documents.getChildFile ("Native Instruments"),
                                      documents.getChildFile ("Ableton").getChildFile ("Factory Packs"),
                                      home.getChildFile ("Loopcloud").getChildFile ("Sounds") };

    // Which of the five candidates exist, and the list a first start makes of them.
    const struct
    {
        const char* name;
        std::vector<int> existing;
    } cases[] = {
        { "none", {} },
        { "only the music folder", { 0 } },
        { "music and Loopcloud", { 0, 4 } },
        { "Splice and Ableton", { 1, 3 } },
        { "all five", { 0, 1, 2, 3, 4 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Paths expected;

        for (auto index : c.existing)
            expected.push_back (makeHomeFolder (candidates[index]).getFullPathName());

        // No stored value at all, unlike an empty one: this is the start that may make defaults.
        startFresh (std::nullopt);
        {
            // The panel ends with its block, so the next one starts from the stored list and not
            // from anything this one still holds.
            Panel panel;
            EXPECT_EQ (panel.explorer.folderList.folders, expected);
            // The row for all folders appears from two folders on: music alone gives none, music
            // and Loopcloud give it.
            EXPECT_EQ (panel.explorer.folderList.rootItem.hasAllFoldersItem, expected.size() >= 2);
        }

        // With no candidate present the value must still be there and be empty, or the next start
        // would make defaults after all.
        EXPECT_EQ (storedFolders(), std::optional<juce::String> (joined (expected)));

        // The next start uses the stored list, even an empty one, and makes no defaults.
        makeHomeFolder (candidates[0]);
        {
            Panel panel;
            EXPECT_EQ (panel.explorer.folderList.folders, expected);
        }

        // Removes this case's folders so that the next case finds exactly the ones it lists.
        // Without the clear, later calls would go over the same folders again.
        TearDown();
        madeFolders.clear();
    }
}

TEST_F (MediaExplorerFolders, StoredListsAreSplitAtSemicolonsSkippingBlankAndMissingPieces)
{
    // A music folder exists, so defaults would show if they were made.
    makeHomeFolder (juce::File::getSpecialLocation (juce::File::userMusicDirectory));
    const auto a = temp.folder.getChildFile ("A"), b = temp.folder.getChildFile ("B");
    a.createDirectory();
    b.createDirectory();
    const auto pa = a.getFullPathName(), pb = b.getFullPathName();
    // A path with no folder behind it; only A and B are created.
    const auto missing = temp.folder.getChildFile ("gone").getFullPathName();

    // A stored text is cut at semicolons, each piece loses its padding and quotes, and pieces that
    // are blank, repeated or name no existing folder are skipped. In the case with blank pieces
    // the text falls into a blank, A with spaces around it, another blank, B and an empty end,
    // which leaves A and B.
    const struct
    {
        const char* name;
        juce::String stored;
        Paths expected;
    } cases[] = {
        { "empty value", "", {} },
        { "blank value", "   ", {} },
        { "one folder", pa, { pa } },
        { "two in order", pb + ";" + pa, { pb, pa } },
        { "doubled separators", pa + ";;" + pb, { pa, pb } },
        { "blank pieces and padding", " ; " + pa + " ;  ;" + pb + ";", { pa, pb } },
        { "a missing folder", pa + ";" + missing + ";" + pb, { pa, pb } },
        { "a Windows path", "C:\\Users\\Public\\Documents;" + pa, { pa } },
        { "a repeated folder", pa + ";" + pa, { pa } },
        { "quoted", "\"" + pa + "\"", { pa } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Even the empty text counts as a stored list, so the existing music folder must not
        // appear.
        startFresh (c.stored);
        Panel panel;
        EXPECT_EQ (panel.explorer.folderList.folders, c.expected);
        // Reading writes nothing back: a missing folder stays stored until the next change.
        EXPECT_EQ (storedFolders().value_or ("").contains (missing), c.stored.contains (missing));
    }
}

//==============================================================================
TEST_F (MediaExplorerFolders, AddAsksForAFolderAndListsStoresAndSelectsIt)
{
    // Gives the chooser an existing folder to start in. It does not enter the list, because the
    // empty value set next is a stored list and stops the defaults.
    const auto music = makeHomeFolder (juce::File::getSpecialLocation (juce::File::userMusicDirectory));
    startFresh (juce::String());
    Panel panel;
    auto& explorer = panel.explorer;
    const auto first = temp.folder.getChildFile ("packs").getChildFile ("Drums");
    const auto second = temp.folder.getChildFile ("packs").getChildFile ("Keys");
    first.createDirectory();
    second.createDirectory();

    // The click files a request with the test's chooser; the answer comes from choose below.
    Panel::click (explorer.addFolderBtn);
    ASSERT_EQ (panel.chooser->requests.size(), 1u);
    const auto& request = panel.chooser->requests.back();
    EXPECT_EQ (request.title, "Select a folder containing media files...");
    EXPECT_EQ (request.startFolder, music.getFullPathName()) << "the first chooser opens in the music folder";
    EXPECT_EQ (request.patterns, juce::String());
    EXPECT_EQ (request.flags, FileChooserFactory::openMode | FileChooserFactory::canSelectDirectories);

    // The answer runs the whole chain: the folder is listed, stored and selected, and its parent
    // is remembered for the next request.
    panel.chooser->choose ({ first });
    EXPECT_EQ (explorer.folderList.folders, Paths { first.getFullPathName() });
    EXPECT_EQ (storedFolders(), std::optional<juce::String> (first.getFullPathName()));
    EXPECT_EQ (explorer.folderList.getSelectedFolder(), first.getFullPathName());
    EXPECT_EQ (explorer.lastFolderParent, first.getParentDirectory().getFullPathName());
    EXPECT_FALSE (explorer.deleteFolderBtn.isDisabled()) << "a selected user folder can be removed";

    Panel::click (explorer.addFolderBtn);
    ASSERT_EQ (panel.chooser->requests.size(), 2u);
    EXPECT_EQ (panel.chooser->requests.back().startFolder, first.getParentDirectory().getFullPathName())
        << "the next chooser opens beside the last folder added";
    panel.chooser->choose ({ second });
    // A new folder goes to the end of the list, and the second one brings up the row for all
    // folders.
    EXPECT_EQ (explorer.folderList.folders, (Paths { first.getFullPathName(), second.getFullPathName() }));
    EXPECT_EQ (storedFolders(), std::optional<juce::String> (first.getFullPathName() + ";" + second.getFullPathName()));
    EXPECT_TRUE (explorer.folderList.rootItem.hasAllFoldersItem);
    EXPECT_EQ (explorer.folderList.getSelectedFolder(), second.getFullPathName());
    EXPECT_TRUE (panel.alerts.empty());
}

TEST_F (MediaExplorerFolders, AddChangesNothingForACancelAFileOrAListedFolder)
{
    const auto listed = temp.folder.getChildFile ("Listed");
    listed.createDirectory();
    const auto file = temp.folder.getChildFile ("loop.wav");
    file.replaceWithText ("not audio");
    const auto sub = listed.getChildFile ("Sub");
    sub.createDirectory();

    // The answers given to the chooser and the list that must follow. A sub-folder of a listed
    // folder is no repeat and gets its own entry; a file or a path with nothing behind it is
    // dropped.
    const struct
    {
        const char* name;
        juce::Array<juce::File> answer;
        Paths expected;
        // True where the answer is already listed: its row is selected instead of a second entry
        // being made. False leaves the selection unchecked.
        bool selectsListed;
    } cases[] = {
        { "cancelled", {}, { listed.getFullPathName() }, false },
        { "a file", { file }, { listed.getFullPathName() }, false },
        { "a missing folder", { temp.folder.getChildFile ("nowhere") }, { listed.getFullPathName() }, false },
        { "the listed folder", { listed }, { listed.getFullPathName() }, true },
        { "a sub-folder of it", { sub }, { listed.getFullPathName(), sub.getFullPathName() }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        startFresh (listed.getFullPathName());
        Panel panel;
        // Read after the panel is built, so that anything written at its start does not count as a
        // change.
        const auto before = mediaExplorerPanelRig::configFile().loadFileAsString();
        Panel::click (panel.explorer.addFolderBtn);
        panel.chooser->choose (c.answer);

        EXPECT_EQ (panel.explorer.folderList.folders, c.expected);
        EXPECT_EQ (storedFolders(), std::optional<juce::String> (joined (c.expected)));

        // One expected folder means the list did not change, and then the whole settings file must
        // keep its text, not just the folder entry.
        if (c.expected.size() == 1)
        {
            EXPECT_EQ (mediaExplorerPanelRig::configFile().loadFileAsString(), before);
        }

        if (c.selectsListed)
        {
            EXPECT_EQ (panel.explorer.folderList.getSelectedFolder(), listed.getFullPathName());
        }
    }
}

TEST_F (MediaExplorerFolders, AddRefusesAFolderWhosePathTheSettingsCannotHold)
{
    // The reasons are the ones whyNotStorable gives for these characters. A semicolon would split
    // the path in two when the list is read back, and a line break would cut its entry short.
    const struct
    {
        const char* name;
        const char* folderName;
        const char* reason;
    } cases[] = {
        { "semicolon", "Drums;Perc", "\";\"" },
        { "line feed", "Line\nFeed", "line break" },
        { "carriage return", "Carriage\rReturn", "line break" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto folder = temp.folder.getChildFile (c.folderName);
        // The folder must really exist, or the answer would fail for being missing and not for its
        // name.
        ASSERT_TRUE (folder.createDirectory().wasOk());
        startFresh (juce::String());
        Panel panel;

        Panel::click (panel.explorer.addFolderBtn);
        panel.chooser->choose ({ folder });

        EXPECT_TRUE (panel.explorer.folderList.folders.empty());
        // Present and empty, as startFresh left it.
        EXPECT_EQ (storedFolders(), std::optional<juce::String> (juce::String()));
        ASSERT_EQ (panel.alerts.size(), 1u);
        EXPECT_TRUE (panel.alerts[0].text.contains (folder.getFullPathName())) << panel.alerts[0].text;
        EXPECT_TRUE (panel.alerts[0].text.contains (c.reason)) << panel.alerts[0].text;
        // A refused folder must not decide where the next chooser opens.
        EXPECT_TRUE (panel.explorer.lastFolderParent.isEmpty());
    }
}

// The folder chooser hands over a folder whose name is not strict UTF-8 as
// it is when the user went into it: config.ini would read it back as
// another folder.
TEST_F (MediaExplorerFolders, AddRefusesAFolderWhosePathIsNotStrictUtf8)
{
    const testSupport::ScopedByteNamedFolder odd ("media-folders-odd");

    for (const auto& form : testSupport::unreadableForms())
    {
        // The path as text, with the unreadable bytes turned into a juce::String by Utf8Text; the
        // alert has to show this very form.
        const auto shown = odd.folder().getFullPathName() + "/" + Utf8Text::stringFromData (form.bytes.data(), form.bytes.size());
        // Made with std::filesystem from the raw bytes, not from a juce::String. The call returns
        // true only if it created the folder, so a leftover of the same name would fail here.
        ASSERT_TRUE (std::filesystem::create_directories (odd.path() + "/" + form.bytes + "/Drums"));

        // The unreadable name is once the folder itself and once the parent of a plainly named
        // one: the whole path has to be checked, not just its last part.
        const struct
        {
            std::string relative;
            juce::String path; ///< as the alert shows it
        } cases[] = {
            { form.bytes, shown },
            { form.bytes + "/Drums", shown + "/Drums" },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (form.label);
            startFresh (juce::String());
            Panel panel;
            const auto before = mediaExplorerPanelRig::configFile().loadFileAsString();

            Panel::click (panel.explorer.addFolderBtn);
            panel.chooser->choose ({ odd.child (c.relative) });

            // A refusal touches nothing: list, settings file and remembered parent stay as they
            // were, and a single alert tells why.
            EXPECT_TRUE (panel.explorer.folderList.folders.empty());
            EXPECT_EQ (mediaExplorerPanelRig::configFile().loadFileAsString(), before);
            EXPECT_TRUE (panel.explorer.lastFolderParent.isEmpty());
            ASSERT_EQ (panel.alerts.size(), 1u);
            EXPECT_EQ (panel.alerts[0].title, "Add Media Folder");
            EXPECT_TRUE (panel.alerts[0].text.startsWith ("The folder \"" + c.path + "\" cannot be added. ")) << panel.alerts[0].text;
            EXPECT_TRUE (panel.alerts[0].text.contains ("unreadable")) << panel.alerts[0].text;
        }
    }
}

//==============================================================================
TEST_F (MediaExplorerFolders, RemoveDropsRowCacheAndMarksButKeepsTheRecords)
{
    const auto a = temp.folder.getChildFile ("A"), b = temp.folder.getChildFile ("B");
    const auto aSub = a.getChildFile ("Sub");
    const auto aTwin = temp.folder.getChildFile ("A2"); // shares A's text, not its folder
    aSub.createDirectory();
    b.createDirectory();
    aTwin.createDirectory();
    const auto pa = a.getFullPathName(), pb = b.getFullPathName();

    startFresh (pa + ";" + pb);
    Panel panel;
    auto& explorer = panel.explorer;
    // Records and marks are put in after the load has ended, so that it cannot mix with them.
    ASSERT_TRUE (panel.waitForDatabase());
    auto& db = panel.context().mediaDb;

    // Two records and four scan marks follow. Removing A must take the marks of A and Sub, and
    // leave both records and the marks of A2 and B.
    MediaExplorerFileData record;
    record.parsed = true;
    record.bpm = 96;
    const auto recordPath = aSub.getChildFile ("loop.wav").getFullPathName();
    db.store (recordPath, record);
    db.store (b.getChildFile ("kick.wav").getFullPathName(), record);

    for (const auto& folder : { pa, aSub.getFullPathName(), aTwin.getFullPathName(), pb })
        db.addScannedFolder (folder);

    // The cached lists give the counts and let the click show A at once; the files themselves are
    // not on disk.
    explorer.scanCache.lists[pa] = { aSub.getChildFile ("loop.wav") };
    explorer.scanCache.lists[pb] = { b.getChildFile ("kick.wav") };
    explorer.refreshFolderCounts();
    EXPECT_EQ (explorer.folderList.fileCounts[pa], 1);
    // The sum over both folders, kept under the token of the row for all folders.
    EXPECT_EQ (explorer.folderList.fileCounts[AllFoldersTreeItem::allToken], 2);

    EXPECT_TRUE (explorer.deleteFolderBtn.isDisabled()) << "nothing selected";
    ASSERT_TRUE (panel.clickRow (panel.rowOf (a)));
    EXPECT_EQ (explorer.folderList.getSelectedFolder(), pa);
    ASSERT_FALSE (explorer.deleteFolderBtn.isDisabled());

    // One click undoes what hangs on A: its row, cached list, scan marks, count and the files
    // shown for it.
    Panel::click (explorer.deleteFolderBtn);

    EXPECT_EQ (explorer.folderList.folders, Paths { pb });
    EXPECT_EQ (panel.rowOf (a), nullptr);
    EXPECT_FALSE (explorer.folderList.rootItem.hasAllFoldersItem) << "one folder left: no All Folders row";
    EXPECT_EQ (explorer.scanCache.lists.count (pa), 0u);
    EXPECT_EQ (explorer.scanCache.lists.count (pb), 1u);
    EXPECT_FALSE (db.isFolderScanned (pa));
    EXPECT_FALSE (db.isFolderScanned (aSub.getFullPathName()));
    // The path of A2 begins with the text of A, so marks have to be matched by whole folder names
    // and not by a plain prefix.
    EXPECT_TRUE (db.isFolderScanned (aTwin.getFullPathName())) << "a folder sharing only the text stays";
    EXPECT_TRUE (db.isFolderScanned (pb));
    EXPECT_TRUE (db.isDirty());
    SampleInfoCache::Entry kept;
    EXPECT_TRUE (db.get (recordPath, kept)) << "the records stay for a later return";
    // Asks for the entry and not its value: a removed folder must have no count at all, not one of
    // 0.
    EXPECT_EQ (explorer.folderList.fileCounts.count (pa), 0u);
    EXPECT_EQ (explorer.folderList.fileCounts[pb], 1);
    EXPECT_TRUE (explorer.fileList.files.empty());
    EXPECT_EQ (explorer.filesTitle, "FILES");
    // The removed folder was the selected one, so nothing is left for the button to act on.
    EXPECT_TRUE (explorer.deleteFolderBtn.isDisabled());
    EXPECT_EQ (storedFolders(), std::optional<juce::String> (pb));
}

TEST_F (MediaExplorerFolders, RemoveTakesTheUserFolderOfASelectedSubFolder)
{
    const auto a = temp.folder.getChildFile ("A"), b = temp.folder.getChildFile ("B");
    a.getChildFile ("Inner").createDirectory();
    b.createDirectory();
    startFresh (a.getFullPathName() + ";" + b.getFullPathName());
    Panel panel;
    auto& explorer = panel.explorer;

    auto* aRow = panel.rowOf (a);
    ASSERT_NE (aRow, nullptr);
    // The parent is opened first, so that its sub-folder has a row to click.
    aRow->setOpen (true);
    auto* inner = panel.rowOf (a.getChildFile ("Inner"));
    ASSERT_TRUE (panel.clickRow (inner));
    EXPECT_TRUE (explorer.deleteFolderBtn.isDisabled()) << "a sub-folder row is no user folder";

    // The action itself walks up to the user folder.
    explorer.removeSelectedFolder();
    EXPECT_EQ (explorer.folderList.folders, Paths { b.getFullPathName() });
    EXPECT_EQ (storedFolders(), std::optional<juce::String> (b.getFullPathName()));
}

//==============================================================================
// The stored database loads while folder B is selected (which starts its scan)
// and removed; when scanEnded, B's scan has ended before the removal, its
// result waiting for the load to be merged.
void removeWhileTheDatabaseLoads (const juce::File& base, bool scanEnded)
{
    const auto a = base.getChildFile ("A"), b = base.getChildFile ("B");
    a.createDirectory();
    b.createDirectory();
    const auto pa = a.getFullPathName(), pb = b.getFullPathName();

    startFresh (pa + ";" + pb);
    {
        // The stored database: both folders scanned, two files in A, one in B.
        SampleInfoCache stored;
        // This cache writes the very file that the panel's Context loads later. The wav files
        // exist as records alone, not on disk.
        stored.databaseFile = mediaExplorerPanelRig::databaseFile();
        MediaExplorerFileData record;
        record.parsed = true;

        for (const auto* name : { "1.wav", "2.wav" })
            stored.store (a.getChildFile (name).getFullPathName(), record);

        stored.store (b.getChildFile ("3.wav").getFullPathName(), record);
        stored.addScannedFolder (pa);
        stored.addScannedFolder (pb);
        // A failed ASSERT_TRUE returns from the function it stands in, so this helper has to
        // return void. The test that called it still gets the failure.
        ASSERT_TRUE (stored.save());
    }

    // The load waits until the test lets it go; every way out lets it go
    // before the Context joins its thread, and the hook is cleared only once
    // no Context exists.
    std::atomic<bool> release { false };
    // Has to be in place before the Panel below is made, because the panel's Context runs the hook
    // when it loads the database.
    struct HookScope
    {
        explicit HookScope (std::atomic<bool>& flag)
        {
            // Holds the load by looking at flag again after each millisecond of sleep. The flag is
            // captured by reference, so release must outlive the thread that runs the hook.
            Context::mediaDbLoadHook = [&flag] {
                while (! flag.load())
                    juce::Thread::sleep (1);
            };
        }
        ~HookScope() { Context::mediaDbLoadHook = nullptr; }
    } hook { release };

    // Lets the load go when the function is left early, as by a failed ASSERT.
    struct ReleaseOnExit
    {
        std::atomic<bool>& flag;
        ~ReleaseOnExit() { flag = true; }
    };

    Panel panel;
    // Declared after panel and so destroyed before it: on the way out the flag is set first, then
    // the panel goes and its Context joins the load, then the hook is cleared. With these two
    // lines swapped, a failed ASSERT before the release would leave the join waiting for ever.
    ReleaseOnExit releaseOnExit { release };
    auto& explorer = panel.explorer;
    // Not a matter of timing: the load cannot end while release is false.
    EXPECT_FALSE (panel.context().mediaDbLoaded.load());
    EXPECT_TRUE (explorer.folderList.fileCounts.empty()) << "nothing counted before the load";
    EXPECT_TRUE (explorer.isTimerRunning()) << "the counts wait on the timer";

    ASSERT_TRUE (panel.clickRow (panel.rowOf (b)));

    // With scanEnded false the scan may be at any point when B is removed.
    if (scanEnded)
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return explorer.listing.scanner->finished.load(); }))
            << "B's scan did not end";

    Panel::click (explorer.deleteFolderBtn);
    EXPECT_EQ (explorer.folderList.folders, Paths { pa });

    release = true;
    // A's count appears only after the load, so its arrival marks the moment from which the rest
    // can be checked.
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return explorer.folderList.fileCounts.count (pa) > 0; }));
    // A is empty on disk, so the 2 comes from the stored records of 1.wav and 2.wav.
    EXPECT_EQ (explorer.folderList.fileCounts[pa], 2);
    EXPECT_EQ (explorer.folderList.fileCounts.count (pb), 0u);
    EXPECT_TRUE (panel.context().mediaDb.isFolderScanned (pa));
    // The loaded file marks B as scanned, and B's own scan may have ended before the load did; the
    // earlier removal has to win over both.
    EXPECT_FALSE (panel.context().mediaDb.isFolderScanned (pb)) << "the removal holds after the load";
    EXPECT_FALSE (explorer.isTimerRunning()) << "nothing left waiting";
}

// The removal comes before the stored marks do, so it has to be remembered and applied once they
// arrive.
TEST_F (MediaExplorerFolders, CountsAndRemovalsWaitForTheDatabaseLoad)
{
    removeWhileTheDatabaseLoads (temp.folder, false);
}

// Two things arrive after the removal here, the stored marks and the result of B's scan, and
// neither may bring B back.
TEST_F (MediaExplorerFolders, ARemovedFolderStaysForgottenWhenItsEndedScanWaitedForTheLoad)
{
    removeWhileTheDatabaseLoads (temp.folder, true);
}
} // namespace
} // namespace mediaExplorerFoldersTest
