/*
 * Exercises a Context on its own: its starting values and start-up clean-up, the mapping from ids
 * to slots and boxes, path conversion, release of samples, history, the media database load and
 * the selection. The helpers at the top build slots, boxes and named projects, and the tests write
 * straight into the context's public fields before calling it. Ids tie the parts together: 1 to
 * 512 are boxes, 513 to 4608 are copies in eight lanes of 512, and previewSlotId, 4609, follows.
 * The load hook is shared by every Context, so it has to be set before one is built.
 */
#include "model/AppSettings.h"
#include "model/Context.h"
#include "model/DefaultProjectData.h"
#include "model/Identifiers.h"

#include "support/JsonHelpers.h"
#include "support/ProjectPages.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace
{
namespace ids = projectIdentifiers;
using testSupport::parseJson;

// Fields not named here keep the defaults of SampleSlot, such as full gain and not playing.
SampleSlot slotWith (int boxId, int bufferIndex, int endPosition = 0)
{
    SampleSlot slot;
    slot.boxId = boxId;
    slot.bufferIndex = bufferIndex;
    slot.endPosition = endPosition;
    return slot;
}

// Keeps the order and the duplicates of the list, so comparing the result also checks that nothing
// was moved.
std::vector<int> slotIdsOf (const Context& context)
{
    std::vector<int> ids;

    for (const auto& slot : context.slots)
        ids.push_back (slot.boxId);

    return ids;
}

/** A fresh default project whose box on page p, position i is named "p-i". */
juce::var namedProject()
{
    // A fresh parse is needed because setProperty writes into shared objects; naming the boxes of
    // the common default document would show up in other contexts that use it.
    auto project = DefaultProjectData::parseDefaultLaunchpadData();

    // Eight pages of 64 boxes give 512 names; box 65, for example, is page 1, position 0, and gets
    // "1-0".
    for (int page = 0; page < 8; ++page)
        for (int position = 0; position < 64; ++position)
            project[ids::pages][page][position].getDynamicObject()->setProperty (ids::name, juce::String (page) + "-" + juce::String (position));

    return project;
}

void setBox (Context& context, int id, int type, const juce::String& filePath)
{
    // An id outside 1 to 4608 gives a detached box, and what is written there is lost, so callers
    // must pass the id of a real box.
    auto* box = context.getBoxData (id).getDynamicObject();
    // A fatal assertion in a helper returns from the helper only; the calling test carries on.
    ASSERT_NE (box, nullptr);
    box->setProperty (ids::type, type);
    box->setProperty (ids::filePath, filePath);
}

juce::String filePathOf (Context& context, int id)
{
    // toString also turns numbers and lists into text, so a test that cares about the stored type
    // has to read the value itself.
    return context.getBoxData (id)[ids::filePath].toString();
}

/** Installs the media-database test hook for one test and removes it after. */
class ScopedLoadHook
{
public:
    // The hook is one static member for all contexts. Declare this object before the Context under
    // test, so that the hook is there when the load starts and stays until the context is
    // destroyed.
    explicit ScopedLoadHook (std::function<void()> hook)  { Context::mediaDbLoadHook = std::move (hook); }
    // Clears the hook instead of restoring an earlier one, so two of these objects must not
    // overlap.
    ~ScopedLoadHook()                                      { Context::mediaDbLoadHook = nullptr; }
};

using testSupport::ScopedTempFolder;
} // namespace

//==============================================================================
TEST (ContextDefaults, BareContextHasTheInitialValues)
{
    Context context;

    EXPECT_EQ (context.bpm.load(), 120.0);
    EXPECT_EQ (context.timeSigNumerator.load(), 4);
    EXPECT_EQ (context.timeSigDenominator.load(), 4);
    EXPECT_EQ (context.sampleOverallVol.load(), 1.0f);
    EXPECT_TRUE (context.latencyCom.load());
    EXPECT_EQ (context.panelType.load(), 0);
    EXPECT_FALSE (context.blockControllerInput.load());
    EXPECT_FALSE (context.strictMode.load());
    EXPECT_EQ (context.pageNo.load(), 0);
    EXPECT_FALSE (context.timelineEndActive.load());
    EXPECT_EQ (context.timelineEnd.load(), 0);
    EXPECT_FALSE (context.timelineLoop.load());
    EXPECT_EQ (context.maxSampleSeconds, 32.0);
    EXPECT_TRUE (context.isStandalone);
    EXPECT_FALSE (context.loaderBusy.load());
    EXPECT_FALSE (context.outputSuspended.load());

    ASSERT_EQ (context.trackAudible.size(), 12u);

    for (const auto& audible : context.trackAudible)
        EXPECT_TRUE (audible.load());

    EXPECT_TRUE (context.settings.hasType (ids::settings));
    EXPECT_EQ (context.settings.getType().toString(), "settings");
    // With no properties at first, settings such as docFolder are missing until something sets
    // them, and a test that needs one has to add it.
    EXPECT_EQ (context.settings.getNumProperties(), 0);
    EXPECT_EQ (context.settings.getNumChildren(), 0);

    EXPECT_FALSE (context.selectionActive);
    EXPECT_EQ (context.selectionLeft, -1);
    EXPECT_EQ (context.selectionTop, -1);
    EXPECT_EQ (context.selectionRight, -1);
    EXPECT_EQ (context.selectionBottom, -1);
    EXPECT_TRUE (context.slots.empty());
    EXPECT_TRUE (context.loadedSamples.empty());
    EXPECT_FALSE (context.history.canUndo());
    EXPECT_FALSE (context.onGridDragStart);
    EXPECT_FALSE (context.onGridMouseWheel);

    // The shared default document itself, not a copy of it.
    EXPECT_EQ (context.projectData.getDynamicObject(), DefaultProjectData::defaultLaunchpadData().getDynamicObject());
}

TEST (ContextDefaults, IconNumbersRunZeroThen40To125Then264Then126To263)
{
    Context context;
    const auto& icons = context.selectableIconNumbers;

    // The count is 1 for the zero, 86 for 40 to 125, 1 for 264 and 138 for 126 to 263, which makes
    // 226.
    ASSERT_EQ (icons.size(), 226);
    EXPECT_EQ (icons[0], 0);
    EXPECT_EQ (icons[1], 40);
    EXPECT_EQ (icons[86], 125);
    EXPECT_EQ (icons[87], 264);
    EXPECT_EQ (icons[88], 126);
    EXPECT_EQ (icons[225], 263);

    // Starts at 2 because index 1 opens the run with 40 and does not follow on from the 0 before
    // it; the second loop skips 88 for the same reason.
    for (int i = 2; i <= 86; ++i)
        EXPECT_EQ (icons[i], icons[i - 1] + 1) << i;

    for (int i = 89; i <= 225; ++i)
        EXPECT_EQ (icons[i], icons[i - 1] + 1) << i;
}

TEST (ContextDefaults, DefaultSlotPlaysNothingAtFullGain)
{
    Context context;
    const auto& slot = context.defaultSlot;

    // An index of -1 means no buffer, which lets getSlot hand out this slot for unknown ids
    // without anything to play.
    EXPECT_EQ (slot.bufferIndex, -1);
    EXPECT_FALSE (slot.playing);
    EXPECT_FALSE (slot.fading);
    EXPECT_EQ (slot.velocityGain, 1.0f);
    EXPECT_EQ (slot.fadeVelocityGain, 1.0f);
    EXPECT_EQ (slot.gainLeft, 1.0f);
    EXPECT_EQ (slot.gainRight, 1.0f);
    EXPECT_EQ (slot.endFadeGain, 1.0);
    EXPECT_EQ (slot.fadeGain, 1.0);
    EXPECT_TRUE (slot.velocityEnabled);
    // Box ids start at 1, so 0 belongs to no box.
    EXPECT_EQ (slot.boxId, 0);
    EXPECT_EQ (slot.position, 0);
    EXPECT_EQ (slot.endPosition, 0);
    EXPECT_EQ (slot.output, 0);
    EXPECT_FALSE (slot.repeat);
}

TEST (ContextDefaults, SignatureKeyIs21PrintableCharacters)
{
    Context context;

    ASSERT_EQ (context.signatureKey.length(), 21);

    // The space is left out and "~" is included, so codes 33 to 126 pass; the cast prints a
    // failing character as its number.
    for (auto c : context.signatureKey)
        EXPECT_TRUE (c > ' ' && c <= '~') << static_cast<int> (c);
}

TEST (ContextDefaults, SettingsFileHoldsEveryKeyAfterConstruction)
{
    Context context;

    // Without a writable file there would be nothing to read below, so the test stops here.
    ASSERT_TRUE (context.appSettings.iniWritable);
    juce::StringArray lines;
    lines.addTokens (context.appSettings.iniFile.loadFileAsString(), "\r\n", {});
    // Splitting at both characters leaves an empty entry between "\r" and "\n", which must go
    // before the lines are counted.
    lines.removeEmptyStrings();

    EXPECT_EQ (lines.size(), 8);
    EXPECT_TRUE (lines[0].startsWith ("cacheFolder="));
    EXPECT_TRUE (lines[7].startsWith ("mediaExplorerFolders="));
}

TEST (ContextDefaults, StartRemovesWhatKilledWritersLeftInItsOwnFolders)
{
    const auto folder = AppSettings::userApplicationDataFolder().getChildFile ("Korvani");
    const auto cache = folder.getChildFile ("cache");
    ASSERT_TRUE (cache.createDirectory());

    const auto hourAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
    // The digest part is 32 times "0f", which makes 64 hexadecimal digits before ".wav".
    const auto digest = juce::String::repeatedString ("0f", 32) + ".wav";
    // The name carries the number of this very process, which is still running, so the clean-up
    // must leave the file alone.
    const auto ours = ".config.ini." + juce::String ((int) ::getpid()) + "-0123456789abcdef0.tmp";

    const struct
    {
        juce::File file;
        // When old is set, the file's time is put back by an hour; removed says whether the file
        // should be gone once a Context has been built.
        bool old, removed;
    } cases[] = {
        { folder.getChildFile (".config.ini.999999999-0123456789abcdef0.tmp"), false, true }, // its writer is gone
        { folder.getChildFile (".mediadb.bin.0123456789abcdef0123.tmp"), true, true }, // an earlier run's
        { folder.getChildFile (".userbeats.json.0123456789abcdef01.tmp"), false, false }, // too recent to tell
        { folder.getChildFile (ours), false, false },
        { folder.getChildFile ("notes.tmp"), true, false },
        { folder.getChildFile (".config.ini.backup.tmp"), true, false },
        { cache.getChildFile ("." + digest + ".999999999-0123456789abcdef0.tmp"), false, true },
        { cache.getChildFile ("." + digest + ".0123456789abcdef0.tmp"), true, true },
        { cache.getChildFile (digest), true, false },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (c.file.replaceWithText ("x"));

        if (c.old)
        {
            // The time has to be set after the file is written, since writing would make it recent
            // again.
            ASSERT_TRUE (c.file.setLastModificationTime (hourAgo));
        }
    }

    {
        // Building the context is what runs the clean-up, so no further call is needed before the
        // files are checked.
        Context context;
        // Confirms that the context works in the folder the files were put in; otherwise a
        // surviving file would prove nothing.
        EXPECT_EQ (juce::File (context.appSettings.cacheFolder), cache);
    }

    for (const auto& c : cases)
    {
        // A non-fatal check lets the loop go on, so the files that remain are still deleted for
        // the tests that follow.
        EXPECT_EQ (c.file.exists(), ! c.removed) << c.file.getFileName();
        c.file.deleteFile();
    }
}

//==============================================================================
TEST (ContextSlots, LookupsByIdFollowTheRangeAndFirstMatchRules)
{
    Context context;
    // The list is filled by hand to get states for the look-ups to settle: id 65 appears twice,
    // and 4610 lies one past the preview id.
    context.slots = { slotWith (1, 10), slotWith (64, 11), slotWith (65, 12), slotWith (65, 13),
                      slotWith (512, 14), slotWith (513, 15), slotWith (4608, 16),
                      slotWith (Context::previewSlotId, 17), slotWith (4610, 18) };

    struct Case
    {
        int id;
        // Stands apart from index because the look-ups differ: hasSlot and indexOfSlot search the
        // list for any id, while getSlot also checks the range. Id 4610 is therefore found at
        // index 8, yet getSlot gives the default slot.
        int bufferFromGetSlot; // -1: the default slot
        bool has;
        int index;
    };

    const Case cases[] = {
        { 1, 10, true, 0 },
        { 2, -1, false, -1 },        // no slot
        { 64, 11, true, 1 },
        { 65, 12, true, 2 },         // the first of two
        { 512, 14, true, 4 },
        { 513, 15, true, 5 },        // copy of box 1, lane 0
        { 4608, 16, true, 6 },       // copy of box 512, lane 7
        { 4609, 17, true, 7 },       // the preview
        { 4610, -1, true, 8 },       // beyond the preview: getSlot refuses it
        { 0, -1, false, -1 },
        { -5, -1, false, -1 },
        { INT_MIN, -1, false, -1 },
        { INT_MAX, -1, false, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto& slot = context.getSlot (c.id);
        EXPECT_EQ (slot.bufferIndex, c.bufferFromGetSlot);
        // The address decides here, because a real slot may have buffer index -1 as well.
        EXPECT_EQ (&slot == &context.defaultSlot, c.bufferFromGetSlot == -1);
        EXPECT_EQ (context.hasSlot (c.id), c.has);
        EXPECT_EQ (context.indexOfSlot (c.id), c.index);
    }
}

TEST (ContextSlots, RemoveSlotErasesTheFirstMatchAndKeepsTheOrder)
{
    Context context;
    context.slots = { slotWith (3, 0), slotWith (7, 1), slotWith (3, 2), slotWith (9, 3) };

    context.removeSlot (3);
    EXPECT_EQ (slotIdsOf (context), (std::vector<int> { 7, 3, 9 }));
    // Only one of the two slots with id 3 was erased, so the id now finds the later one with
    // buffer 2.
    EXPECT_EQ (context.getSlot (3).bufferIndex, 2);

    // Removing an id that no slot has must leave the list as it is.
    context.removeSlot (42);
    EXPECT_EQ (slotIdsOf (context), (std::vector<int> { 7, 3, 9 }));
}

//==============================================================================
TEST (ContextBoxData, IdsMapToPagesAndPositions)
{
    Context context;
    context.replaceProjectData (namedProject());

    struct Case
    {
        int id;
        const char* name; // nullptr: the detached empty box
    };

    // The box comes from (id - 1) % 512, divided by 64 for the page with the rest as the position.
    // Id 577 gives 64, so page 1, position 0, and 1024 gives 511, so page 7, position 63. The
    // preview and ids out of range have no box in the document.
    const Case cases[] = {
        { 1, "0-0" }, { 64, "0-63" }, { 65, "1-0" }, { 128, "1-63" }, { 512, "7-63" },
        { 513, "0-0" }, { 577, "1-0" }, { 1024, "7-63" }, { 4096, "7-63" }, { 4097, "0-0" }, { 4608, "7-63" },
        { Context::previewSlotId, nullptr }, { 0, nullptr }, { -1, nullptr }, { -512, nullptr },
        { 4610, nullptr }, { INT_MAX, nullptr }, { INT_MIN, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        const auto& box = context.getBoxData (c.id);
        // Even an id without a box must give an object, because callers use getDynamicObject on
        // the result straight away.
        ASSERT_TRUE (box.isObject());

        if (c.name != nullptr)
            EXPECT_EQ (box[ids::name].toString(), c.name);
        else
            EXPECT_EQ (box.getDynamicObject()->getProperties().size(), 0);
    }
}

TEST (ContextBoxData, WritesReachTheDocumentOnlyThroughRealBoxes)
{
    Context context;
    context.replaceProjectData (namedProject());

    // Id 577 is the lane 0 copy of box 65. A copy has no data of its own, so the write lands in
    // the document at page 1, position 0.
    context.getBoxData (577).getDynamicObject()->setProperty (ids::color, 9);
    EXPECT_EQ (static_cast<int> (context.projectData[ids::pages][1][0][ids::color]), 9);

    for (const int id : { 0, Context::previewSlotId, 99999 })
    {
        // The write goes to a detached box, and the next call must hand out an empty one again, or
        // one caller's stray values would reach another.
        context.getBoxData (id).getDynamicObject()->setProperty (ids::name, "stray");
        EXPECT_EQ (context.getBoxData (id).getDynamicObject()->getProperties().size(), 0) << id;
    }

    // Looks through all 512 boxes, since a wrongly mapped id could have written to any of them.
    for (int id = 1; id <= 512; ++id)
        ASSERT_NE (context.getBoxData (id)[ids::name].toString(), "stray") << id;
}

TEST (ContextBoxData, BoxesTheDocumentLacksGiveTheDetachedBox)
{
    Context context;

    // Each document breaks the expected shape at a different level, from a single entry up to the
    // root, and the look-up has to check every level before it goes deeper.
    const char* documents[] = {
        R"({"pages":[[{"name":"a"},{"name":"b"}]]})",           // one short page
        R"({"pages":[[{"name":"a"}, 5, "text"]]})",              // entries that are no objects
        R"({"pages":{"0":[]}})",                                 // "pages" not an array
        R"({"pages":[7]})",                                      // a page that is no array
        R"({"name":"no pages"})",
        R"([1, 2, 3])",                                          // not an object at all
    };

    for (const auto* json : documents)
    {
        SCOPED_TRACE (json);
        context.replaceProjectData (parseJson (json));

        // Id 2 is the second box of page 0, 3 is past the end of a short page, 65 needs a second
        // page, and 512 and 4608 both lead to the last box of page 7.
        for (const int id : { 2, 3, 65, 512, 4608 })
        {
            const auto& box = context.getBoxData (id);
            ASSERT_TRUE (box.isObject()) << id;
            // Only the first document has an object in that place, with "name" as its one
            // property. In the second document the same place holds the number 5, so the detached
            // box is expected.
            const bool isSecondBoxOfShortPage = id == 2 && juce::String (json).contains ("\"b\"");
            EXPECT_EQ (box.getDynamicObject()->getProperties().size(), isSecondBoxOfShortPage ? 1 : 0) << id;
        }
    }
}

//==============================================================================
TEST (ContextClipSlots, CopiesTakeBufferAndEndFromTheirSourceOnly)
{
    Context context;

    auto source = slotWith (1, 3, 1000);
    // Differs from the 0.25 of the copy, so a sync that took the gain along would be noticed.
    source.gainLeft = 0.5f;

    // Id 513 is box 1 in lane 0. It starts without a buffer and must end with buffer 3 and end
    // position 1000.
    auto copy = slotWith (513, -1, 0);
    copy.gainLeft = 0.25f;
    copy.gainRight = 0.75f;
    copy.playing = true;

    // The list mixes copies with and without a source slot, and the source 512 stands after other
    // copies, so the sync cannot depend on slots being sorted by id.
    context.slots = { source, copy, slotWith (1025, 8, 80), slotWith (514, 7, 77),
                      slotWith (Context::previewSlotId, 9, 99), slotWith (512, 5, 500), slotWith (4608, 6, 60) };

    // A copy finds its source by (id - 1) % 512 + 1, so 514 looks for slot 2, finds none and has
    // to keep buffer 7.
    context.syncClipSlots();

    struct Expected
    {
        int id, bufferIndex, endPosition;
    };

    const Expected expected[] = {
        { 1, 3, 1000 },
        { 513, 3, 1000 },                   // from box 1
        { 1025, 3, 1000 },                  // box 1 in lane 1
        { 514, 7, 77 },                     // box 2 has no slot: untouched
        { Context::previewSlotId, 9, 99 },  // never touched
        { 512, 5, 500 },
        { 4608, 5, 500 },                   // box 512 in the last lane
    };

    for (const auto& e : expected)
    {
        SCOPED_TRACE (e.id);
        const auto& slot = context.getSlot (e.id);
        EXPECT_EQ (slot.bufferIndex, e.bufferIndex);
        EXPECT_EQ (slot.endPosition, e.endPosition);
    }

    // Gains and the playing state belong to the copy itself: a clip that is sounding must not be
    // reset when its source gets a new buffer.
    const auto& synced = context.getSlot (513);
    EXPECT_EQ (synced.gainLeft, 0.25f);
    EXPECT_EQ (synced.gainRight, 0.75f);
    EXPECT_TRUE (synced.playing);
}

//==============================================================================
class ContextPaths : public ::testing::Test
{
protected:
    // The order leaves each test with an existing folder, a project of its own to write in and a
    // setting that points at the folder; without the setting, both conversions refuse.
    void SetUp() override
    {
        docFolder = temp.folder.getChildFile ("docFolder");
        ASSERT_TRUE (docFolder.createDirectory());
        // Replaces the shared default document with a fresh parse, so the paths written by a test
        // stay out of other tests.
        context.replaceProjectData (DefaultProjectData::parseDefaultLaunchpadData());
        context.settings.setProperty (ids::docFolder, docFolder.getFullPathName(), nullptr);
    }

    // Members are destroyed in reverse order, so the context goes before the temporary folder
    // object.
    ScopedTempFolder temp { "ContextPaths" };
    juce::File docFolder;
    Context context;
};

TEST_F (ContextPaths, RelativeAndBackAgain)
{
    const auto root = temp.folder.getFullPathName();
    const auto doc = docFolder.getFullPathName();

    struct Case
    {
        int id;
        int type;
        // absolute is what comes out when the relative form is converted back, which need not
        // equal stored: "loops\\f.wav" ends with forward slashes below the document folder.
        juce::String stored, relative, absolute;
    };

    // Types 5 and 6 are the sample and loop boxes whose paths are converted; the rows with types 1
    // and 2 must come through both steps unchanged. The folder is root + "/docFolder", so
    // "../other/e.wav" goes up one level and down into "other". A drive letter makes a path
    // absolute even here, while a leading double backslash does not.
    const Case cases[] = {
        { 1, 6, doc + "/loops/a.wav", "loops/a.wav", doc + "/loops/a.wav" },
        { 2, 5, doc + "/b.wav", "b.wav", doc + "/b.wav" },
        { 3, 6, root + "/other/e.wav", "../other/e.wav", root + "/other/e.wav" }, // beside the folder: climbs out
        { 12, 5, "/mnt/nowhere/h.wav", "/mnt/nowhere/h.wav", "/mnt/nowhere/h.wav" }, // shares only the root
        { 4, 6, "./keep/c.wav", "./keep/c.wav", doc + "/keep/c.wav" }, // "." paths stay relative
        { 5, 5, "loops\\f.wav", "loops\\f.wav", doc + "/loops/f.wav" }, // written on Windows
        { 6, 6, "C:\\Samples\\d.wav", "C:\\Samples\\d.wav", "C:\\Samples\\d.wav" },
        { 7, 5, "\\\\server\\share\\g.wav", "\\\\server\\share\\g.wav", doc + "/server/share/g.wav" }, // no drive: relative
        { 11, 6, "../up.wav", "../up.wav", root + "/up.wav" },
        { 8, 1, doc + "/note.wav", doc + "/note.wav", doc + "/note.wav" }, // not a sample or loop box
        { 9, 2, "beat.wav", "beat.wav", "beat.wav" },
        { 10, 6, "", "", "" },
    };

    // The rows are stored together because one call converts the whole project; a box that
    // affected another would show in the checks.
    for (const auto& c : cases)
        setBox (context, c.id, c.type, c.stored);

    ASSERT_TRUE (context.makeFilePathsRelative());

    for (const auto& c : cases)
        EXPECT_EQ (filePathOf (context, c.id), c.relative) << c.id;

    ASSERT_TRUE (context.makeFilePathsAbsolute());

    for (const auto& c : cases)
        EXPECT_EQ (filePathOf (context, c.id), c.absolute) << c.id;
}

TEST_F (ContextPaths, RelativeTwiceChangesNothingMore)
{
    setBox (context, 1, 6, docFolder.getFullPathName() + "/loops/a.wav");

    // A path that is already relative must not be worked out against the folder a second time, and
    // the call still counts as a success.
    ASSERT_TRUE (context.makeFilePathsRelative());
    ASSERT_TRUE (context.makeFilePathsRelative());
    EXPECT_EQ (filePathOf (context, 1), "loops/a.wav");
}

TEST_F (ContextPaths, AFilePathThatIsNoTextIsLeftAsItIs)
{
    juce::Array<juce::var> list { juce::var ("a.wav") };
    // Stands for an integer, a floating-point number, a boolean and an array; the conversion must
    // not turn any of them into text.
    const juce::var values[] = { 42, 4.5, true, list };
    int id = 0;

    for (const auto& value : values)
    {
        auto* box = context.getBoxData (++id).getDynamicObject();
        box->setProperty (ids::type, 5);
        box->setProperty (ids::filePath, value);
    }

    // Absolute runs first and relative second on the same boxes, so the second round also shows
    // that the first changed nothing.
    for (const bool relative : { false, true })
    {
        ASSERT_TRUE (relative ? context.makeFilePathsRelative() : context.makeFilePathsAbsolute());
        // Starts the numbering over, so that box 1 is again compared with the first value.
        id = 0;

        for (const auto& value : values)
        {
            const auto& stored = context.getBoxData (++id)[ids::filePath];
            // A plain comparison of juce::var values may convert between types, so 42 stored back
            // as the text "42" would slip through.
            EXPECT_TRUE (stored.equalsWithSameType (value)) << id << ": " << stored.toString();
        }
    }
}

TEST_F (ContextPaths, APathThatClimbsAboveTheRootIsLeftAsItIs)
{
    // Longer than the folder's path: once JUCE took the rest for a name with no
    // "/", whose parent is itself, and the walk up never ended.
    const auto stored = "/../~" + juce::String::repeatedString ("n", docFolder.getFullPathName().length() + 10) + "/a.wav";
    // The ".." right after the root has nowhere to climb to, so there is no meaningful relative
    // form and both conversions have to keep the text.
    setBox (context, 1, 5, stored);

    ASSERT_TRUE (context.makeFilePathsRelative());
    EXPECT_EQ (filePathOf (context, 1), stored);
    ASSERT_TRUE (context.makeFilePathsAbsolute());
    EXPECT_EQ (filePathOf (context, 1), stored);
}

TEST_F (ContextPaths, AProjectInTheRootFolderConvertsItsPaths)
{
    // The root is its own special case, because its path already ends in the separator: joining
    // must give "/loops/b.wav" with one slash, and cutting it off must not lose the first letter
    // of "songs".
    context.settings.setProperty (ids::docFolder, "/", nullptr);
    setBox (context, 1, 5, "/songs/a.wav");
    setBox (context, 2, 6, "loops/b.wav");

    ASSERT_TRUE (context.makeFilePathsRelative());
    EXPECT_EQ (filePathOf (context, 1), "songs/a.wav");
    EXPECT_EQ (filePathOf (context, 2), "loops/b.wav");

    ASSERT_TRUE (context.makeFilePathsAbsolute());
    EXPECT_EQ (filePathOf (context, 1), "/songs/a.wav");
    EXPECT_EQ (filePathOf (context, 2), "/loops/b.wav");
}

TEST_F (ContextPaths, WithoutADocumentFolderNothingChanges)
{
    const auto absolute = docFolder.getFullPathName() + "/a.wav";
    setBox (context, 1, 6, absolute);
    setBox (context, 2, 5, "b.wav");

    // Neither an empty text nor a relative folder can serve as a base, so both calls must return
    // false and leave absolute and relative paths alike untouched.
    for (const auto& folder : { juce::String(), juce::String ("relative/folder") })
    {
        SCOPED_TRACE (folder);
        context.settings.setProperty (ids::docFolder, folder, nullptr);

        EXPECT_FALSE (context.makeFilePathsRelative());
        EXPECT_FALSE (context.makeFilePathsAbsolute());
        EXPECT_EQ (filePathOf (context, 1), absolute);
        EXPECT_EQ (filePathOf (context, 2), "b.wav");
    }

    // After the loop the property still held "relative/folder"; removing it tests the case where
    // the setting does not exist at all.
    context.settings.removeProperty (ids::docFolder, nullptr);
    EXPECT_FALSE (context.makeFilePathsRelative());
    EXPECT_FALSE (context.makeFilePathsAbsolute());
}

//==============================================================================
class ContextRelease : public ::testing::Test
{
protected:
    // Boxes, samples and slots are set up as one state: boxes name slots by id, and slots name
    // samples by index. The tests below depend on these exact numbers.
    void SetUp() override
    {
        context.replaceProjectData (DefaultProjectData::parseDefaultLaunchpadData());
        setBoxWithId (1, 5, 1);      // sample box naming its own slot
        setBoxWithId (2, 1, 2);      // a note box: its old slot goes
        setBoxWithId (3, 6, 300);    // a loop box naming slot 300: slot 3 goes, 300 stays

        // The entries get the indices 0 to 4. The last has audio but an empty path, so
        // filledEntries reports it as false from the start.
        for (const char* path : { "a.wav", "b.wav", "c.wav", "d.wav", "" })
            context.loadedSamples.push_back (sampleFrom (path));

        // Slots 1 and 300 share entry 0, and 513 shares entry 2 with the preview, so an entry may
        // go only when its last user is gone. Slot 4000 points at entry 9, which does not exist,
        // and the release must not reach for it.
        context.slots = { slotWith (1, 0), slotWith (2, 1), slotWith (3, 3), slotWith (300, 0),
                          slotWith (513, 2), slotWith (4000, 9), slotWith (Context::previewSlotId, 2) };
    }

    // boxId chooses the box in the document and idKey the slot that this box claims. They are
    // equal for boxes 1 and 2 and differ for box 3, which claims slot 300.
    void setBoxWithId (int boxId, int type, int idKey)
    {
        auto* box = context.getBoxData (boxId).getDynamicObject();
        box->setProperty (ids::type, type);
        box->setProperty (ids::id, idKey);
    }

    // Gives the fields values that differ from an empty sample, so that a release which forgets to
    // clear one can be seen.
    static LoadedSample sampleFrom (const char* path)
    {
        LoadedSample sample;
        sample.filePath = path;
        sample.cacheFile = juce::String (path) + ".cache";
        sample.buffer.setSize (2, 16);
        sample.buffer.clear();
        sample.numSamples = 16;
        sample.numChannels = 2;
        sample.tempo = 120;
        return sample;
    }

    /** Which entries still hold audio and a path. */
    std::vector<bool> filledEntries() const
    {
        std::vector<bool> filled;

        // Needs both a channel and a path, so an entry that was only half cleared also counts as
        // empty; the fields are checked one by one elsewhere.
        for (const auto& sample : context.loadedSamples)
            filled.push_back (sample.buffer.getNumChannels() > 0 && sample.filePath.isNotEmpty());

        return filled;
    }

    Context context;
};

TEST_F (ContextRelease, UnusedSlotsAndThenTheirBuffersGo)
{
    // Slots go first and buffers second within this one call: entries 1 and 3 become free only
    // because slots 2 and 3 have been dropped.
    context.releaseUnusedSlots();

    EXPECT_EQ (slotIdsOf (context), (std::vector<int> { 1, 300, 513, 4000, Context::previewSlotId }));
    // Released entries stay in the list as empty ones. Taking entry 1 out would shift the rest,
    // and slot 513 with index 2 would then play the wrong sample.
    ASSERT_EQ (context.loadedSamples.size(), 5u);
    // The remaining slots use entries 0, 2 and 9, which frees 1 and 3.
    EXPECT_EQ (filledEntries(), (std::vector<bool> { true, false, true, false, false }));

    const auto& released = context.loadedSamples[1];
    EXPECT_EQ (released.buffer.getNumChannels(), 0);
    EXPECT_EQ (released.buffer.getNumSamples(), 0);
    EXPECT_TRUE (released.cacheFile.isEmpty());
    EXPECT_EQ (released.numSamples, 0u);
    EXPECT_EQ (released.sampleRate, 0.0);
    EXPECT_EQ (released.tempo, 0);
}

TEST_F (ContextRelease, BuffersWithoutSlotsGoAlone)
{
    context.releaseUnusedBuffers();

    // Slot 2 no longer has a fitting box, but this call looks at buffers alone, so the slot
    // remains and entry 1 stays in use.
    EXPECT_EQ (context.slots.size(), 7u);
    EXPECT_EQ (filledEntries(), (std::vector<bool> { true, true, true, true, false })); // slot 3 uses entry 3

    // Erases the third slot directly instead of calling a release, so that entry 3 loses its only
    // user.
    context.slots.erase (context.slots.begin() + 2); // slot 3
    context.releaseUnusedBuffers();
    EXPECT_EQ (filledEntries(), (std::vector<bool> { true, true, true, false, false }));
}

TEST_F (ContextRelease, NothingHappensWhileTheLoaderIsBusy)
{
    // Gives both releases something to do: entry 3 has no user, and slot 2 belongs to a note box.
    // Otherwise the unchanged lists would prove nothing.
    context.slots.erase (context.slots.begin() + 2); // leaves entry 3 unused
    ++context.loaderBusy; // the loader
    ++context.loaderBusy; // a loop conversion

    context.releaseUnusedSlots();
    context.releaseUnusedBuffers();

    // Six is the seven of the set-up less the slot erased by hand, so slot 2 has survived as well.
    EXPECT_EQ (context.slots.size(), 6u);
    EXPECT_EQ (filledEntries(), (std::vector<bool> { true, true, true, true, false }));

    // The counter goes from 2 to 1. A plain flag would be cleared here and let buffers go while
    // the other job still runs.
    --context.loaderBusy; // one of the two ends: still nothing is released
    context.releaseUnusedBuffers();
    EXPECT_EQ (filledEntries(), (std::vector<bool> { true, true, true, true, false }));

    // At zero the release works again, and it empties entry 3 at once although the earlier calls
    // were refused.
    --context.loaderBusy;
    context.releaseUnusedBuffers();
    EXPECT_EQ (filledEntries(), (std::vector<bool> { true, true, true, false, false }));
}

//==============================================================================
TEST (ContextTrailer, RemovesTwentyCharactersNotBytes)
{
    const juce::String twenty ("abcdefghijklmnopqrst");
    // Twenty euro signs take three bytes each in UTF-8, 60 in all, so cutting 20 bytes would leave
    // most of the trailer behind.
    const juce::String euros = juce::String (juce::CharPointer_UTF8 ("\xe2\x82\xac")).paddedRight (0x20ac, 20);
    // One character that takes four bytes in UTF-8 and two units in UTF-16, so it catches a count
    // made in either of them.
    const juce::String smile (juce::CharPointer_UTF8 ("\xf0\x9f\x98\x80"));

    struct Case
    {
        juce::String text, expected;
    };

    // Texts of 20 characters or fewer become empty, including the one with 19. The row with the
    // two smiles has 2 + 18 + 2 = 22 characters, so exactly "ab" is left.
    const Case cases[] = {
        { "", "" },
        { "abc", "" },
        { twenty.substring (1), "" },
        { twenty, "" },
        { "12345" + twenty, "12345" },
        { juce::String (juce::CharPointer_UTF8 ("h\xc3\xa9llo")) + euros, juce::String (juce::CharPointer_UTF8 ("h\xc3\xa9llo")) },
        { "ab" + twenty.substring (2) + smile + smile, "ab" },
        { "{\"a\":1}" + euros, "{\"a\":1}" },
    };

    for (const auto& c : cases)
    {
        // The function changes its argument in place, and the table is constant, so each row needs
        // a copy.
        auto text = c.text;
        stripProjectTrailer (text);
        EXPECT_EQ (text, c.expected) << c.text;
    }
}

//==============================================================================
TEST (ContextHistory, UndoAndRedoAnnounceWithTheNewDataInPlace)
{
    Context context;
    auto project = DefaultProjectData::parseDefaultLaunchpadData();
    project.getDynamicObject()->setProperty (ids::name, "before");
    // The context keeps this very object and makes no copy, so later edits through projectData
    // change the live document directly.
    context.replaceProjectData (project);

    std::vector<juce::String> namesSeen;
    const auto id = context.launchpadEvents.subscribe ([&] (LaunchpadEvent& event)
    {
        // Other events are ignored. Reading the name inside the callback checks the order: the
        // restored document must be in place before subscribers hear of it.
        if (event.type == LaunchpadEvent::refreshAfterHistory)
            namesSeen.push_back (context.projectData[ids::name].toString());
    });

    // Must run before the edit below, because undo returns to the state held by this snapshot.
    context.pushHistorySnapshot();
    context.projectData.getDynamicObject()->setProperty (ids::name, "after");

    ASSERT_TRUE (context.undoHistory());
    EXPECT_EQ (context.projectData[ids::name].toString(), "before");

    ASSERT_TRUE (context.redoHistory());
    EXPECT_EQ (context.projectData[ids::name].toString(), "after");

    // Nothing is left to redo. The list compared next has two entries, so this refused call must
    // not send an event either.
    EXPECT_FALSE (context.redoHistory());
    EXPECT_EQ (namesSeen, (std::vector<juce::String> { "before", "after" }));

    // The callback refers to namesSeen, which is destroyed before the context, so it has to be
    // taken off the list first.
    context.launchpadEvents.unsubscribe (id);
}

TEST (ContextHistory, ReplacementNeverMeetsAReaderHalfWay)
{
    Context context;
    std::atomic<bool> stop { false };
    std::atomic<int> badReads { 0 };

    // Reads the way a rebuild does: under timelineLock, through the live data.
    std::thread reader ([&]
    {
        while (! stop.load())
        {
            // Taken anew in every round, so the writer gets a chance to swap between two reads
            // while both reads of one round see the same document.
            const juce::ScopedLock sl (context.timelineLock);

            // Box 512 is page 7, position 63, so reading it walks through the tree to its far end.
            if (! context.projectData[ids::pages].isArray() || ! context.getBoxData (512).isObject())
                ++badReads;
        }
    });

    // Many swaps raise the chance that a read falls into one; a single swap could easily miss the
    // reader.
    for (int i = 0; i < 200; ++i)
        context.replaceProjectData (DefaultProjectData::parseDefaultLaunchpadData());

    // Has to come before the join, since the reader loops until it sees the flag.
    stop = true;
    reader.join();
    EXPECT_EQ (badReads.load(), 0);
}

TEST (ContextHistory, ReplacingReleasesTheOldTree)
{
    Context context;
    auto first = DefaultProjectData::parseDefaultLaunchpadData();
    // Holds a reference of its own, so that the object survives the second replacement and its
    // count can be read afterwards.
    juce::ReferenceCountedObjectPtr<juce::DynamicObject> firstObject (first.getDynamicObject());

    context.replaceProjectData (first);
    // Lets go of the test's other reference; without this the count would be 3.
    first = juce::var();
    EXPECT_EQ (firstObject->getReferenceCount(), 2); // ours and the context's

    context.replaceProjectData (DefaultProjectData::parseDefaultLaunchpadData());
    // Only the pointer above is left, so neither the context nor its history has kept the old tree
    // alive.
    EXPECT_EQ (firstObject->getReferenceCount(), 1);
}

//==============================================================================
TEST (ContextLifecycle, EachDestructionWaitsForTheMediaDatabaseLoad)
{
    std::atomic<int> started { 0 };
    std::atomic<int> finished { 0 };

    ScopedLoadHook hook ([&]
    {
        ++started;
        // The short sleep widens the gap between start and end, so a destructor that fails to wait
        // is likely to be caught.
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
        ++finished;
    });

    for (int i = 0; i < 100; ++i)
    {
        {
            // Destroyed at once, while the load may not even have begun; the counters show that it
            // is still run to its end.
            Context context;
        }

        // Both counts go up by one per round, to 1 and 1 after the first and 100 and 100 after the
        // last.
        ASSERT_EQ (started.load(), i + 1);
        ASSERT_EQ (finished.load(), i + 1);
    }
}

TEST (ContextLifecycle, LoadSetsTheFlagAndTheDatabaseFile)
{
    std::atomic<bool> release { false };
    ScopedLoadHook hook ([&]
    {
        while (! release.load())
            std::this_thread::yield();
    });

    Context context;
    // The hook holds the load back, so this check cannot lose a race against a quick load; it also
    // shows that the constructor does not wait.
    EXPECT_FALSE (context.mediaDbLoaded.load());

    // The destructor waits for the load, so the hook must be let go before any assertion that can
    // end the test early.
    release = true;

    // Waits in 500 steps of 10 ms, about five seconds at most, so a load that never ends gives a
    // failed check instead of an endless loop here.
    for (int i = 0; i < 500 && ! context.mediaDbLoaded.load (std::memory_order_acquire); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));

    ASSERT_TRUE (context.mediaDbLoaded.load());

    // The database is shared with the loading thread, so its fields are read under its own lock.
    const juce::ScopedLock sl (context.mediaDb.lock);
    EXPECT_EQ (context.mediaDb.databaseFile, context.appSettings.appDataFolder.getChildFile ("mediadb.bin"));
    EXPECT_FALSE (context.mediaDb.dirty);
}

TEST (ContextLifecycle, WithoutAnApplicationDataFolderNothingLoads)
{
    ScopedTempFolder temp ("ContextLifecycle");
    const auto blocker = temp.folder.getChildFile ("regular-file");
    ASSERT_TRUE (blocker.replaceWithText ("not a folder"));

    std::atomic<int> loads { 0 };
    ScopedLoadHook hook ([&] { ++loads; });
    // Has to stand before the Context, which works out its data folder while it is built. The path
    // leads below a regular file, so the folder cannot be created.
    testSupport::ScopedEnvironmentVariable config ("XDG_CONFIG_HOME", blocker.getChildFile ("config").getFullPathName().toStdString());

    Context context;

    // The flag is set although nothing was loaded, so code that waits for it does not wait for
    // ever; the hook count of 0 confirms that the load was skipped.
    EXPECT_TRUE (context.mediaDbLoaded.load());
    EXPECT_FALSE (context.appSettings.iniWritable);
    EXPECT_EQ (context.mediaDb.databaseFile, juce::File());
    EXPECT_EQ (loads.load(), 0);
}

TEST (ContextSelection, SelectionHasTypeLooksAtTheSelectedBoxesOfTheShownPage)
{
    struct Case
    {
        const char* name;
        bool flag;
        // Columns and rows count from 0 and both ends belong to the selection, so 0, 0, 0, 0 is
        // the single box in the corner.
        int left, top, right, bottom;
        int page;
        int type;
        bool expected;
    };

    // Page 0: box 1 (column 0, row 0) a sample, box 10 (column 1, row 1) a
    // loop with "error" set, box 3 (column 2, row 0) a loop with "error" false.
    // Page 1: box 65 (column 0, row 0) a loop.
    const Case cases[] = {
        { "the sample", true, 0, 0, 0, 0, 0, 5, true },
        { "no loop beside it", true, 0, 0, 0, 0, 0, 6, false },
        { "an error loop does not count", true, 0, 0, 1, 1, 0, 6, false },
        { "error false counts", true, 0, 0, 2, 0, 0, 6, true },
        { "empty boxes have type 0", true, 0, 0, 1, 1, 0, 0, true },
        { "a sample outside", true, 1, 0, 2, 1, 0, 5, false },
        { "the shown page decides", true, 0, 0, 0, 0, 1, 6, true },
        { "and not the other page", true, 0, 0, 0, 0, 1, 5, false },
        { "bounds past the grid stop at it", true, 0, 0, 99, 99, 0, 5, true },
        { "no flag", false, 0, 0, 0, 0, 0, 5, false },
        { "a cleared selection", true, -1, -1, -1, -1, 0, 0, false },
    };

    Context context;
    context.replaceProjectData (testSupport::makePagesProject ({ { 1, R"({"type": 5})" },
                                                                 { 3, R"({"type": 6, "error": false})" },
                                                                 { 10, R"({"type": 6, "error": true})" },
                                                                 { 65, R"({"type": 6})" } }));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The page is given through the settings property; the test does not touch the separate
        // pageNo member of the context.
        context.settings.setProperty (ids::pageNo, c.page, nullptr);
        context.selectionActive = c.flag;
        context.selectionLeft = c.left;
        context.selectionTop = c.top;
        context.selectionRight = c.right;
        context.selectionBottom = c.bottom;
        EXPECT_EQ (context.selectionHasType (c.type), c.expected);
    }
}

TEST (ContextSelection, AUsableSelectionHasTheFlagAndAllFourBounds)
{
    struct Case
    {
        bool active;
        int left, top, right, bottom;
        bool usable;
    };

    // Equal bounds still make one usable box. Each bound is made -1 in turn with the others valid,
    // and the row with -5 shows that any negative bound is refused, not just the cleared value.
    const Case cases[] { { true, 0, 0, 0, 0, true }, { true, 2, 3, 5, 7, true }, { false, 0, 0, 1, 1, false }, { true, -1, 0, 1, 1, false }, { true, 0, -1, 1, 1, false }, { true, 0, 0, -1, 1, false }, { true, 0, 0, 1, -1, false }, { true, -5, 0, 1, 1, false } };

    Context context;

    for (const auto& c : cases)
    {
        // One context serves every row, so all five fields are written each time and nothing is
        // carried over from the row before.
        context.selectionActive = c.active;
        context.selectionLeft = c.left;
        context.selectionTop = c.top;
        context.selectionRight = c.right;
        context.selectionBottom = c.bottom;
        EXPECT_EQ (context.hasUsableSelection(), c.usable)
            << c.active << " " << c.left << " " << c.top << " " << c.right << " " << c.bottom;
    }
}
