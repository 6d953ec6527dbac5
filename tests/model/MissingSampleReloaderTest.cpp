/*
 * Checks the walk that finds sample and loop boxes whose audio is not loaded and asks a loader for
 * each. A fake slot table says which box ids already have a slot, and a recording loader writes
 * down the calls, so the tests compare one ordered list. Relative paths are resolved against the
 * project folder in the settings. After the last load, or with nothing to load, one release call
 * must follow.
 */
#include "model/Identifiers.h"
#include "model/MissingSampleReloader.h"

#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace ids = projectIdentifiers;

class FakeSlotTable : public MissingSampleReloader::SlotTable
{
public:
    explicit FakeSlotTable (std::set<int> ids) : slotIds (std::move (ids)) {}

    bool hasSlot (int id) const override { return slotIds.count (id) != 0; }

private:
    std::set<int> slotIds;
};

/** Records every call in order: "load <box id> <path>" and "release". */
class RecordingLoader : public MissingSampleReloader::Loader
{
public:
    int loadFileToSlot (const juce::String& path, int boxId, const juce::var& conversion, bool forceReload) override
    {
        // Loads and releases go into one list, so a release that came too early or twice would
        // show as a mismatch.
        calls.push_back ("load " + std::to_string (boxId) + " " + path.toStdString());
        EXPECT_TRUE (conversion.isVoid()) << boxId;
        EXPECT_FALSE (forceReload) << boxId;
        return -1; // the result must not matter
    }

    void releaseUnusedSlots() override { calls.push_back ("release"); }

    std::vector<std::string> calls;
};

/** Eight pages of 64 empty boxes. */
juce::var emptyProject()
{
    // Nested as the walk expects it: pages, then boxes. With 8 * 64 positions the box ids run from
    // 1 to 512.
    juce::Array<juce::var> pages;

    for (int page = 0; page < 8; ++page)
    {
        juce::Array<juce::var> boxes;

        for (int position = 0; position < 64; ++position)
            boxes.add (new juce::DynamicObject());

        pages.add (boxes);
    }

    auto* project = new juce::DynamicObject();
    project->setProperty (ids::pages, pages);
    return project;
}

/** Sets a box's "type" and, unless filePath is null, its "filePath". */
void setBox (const juce::var& project, int boxId, const juce::var& type, const char* filePath)
{
    // Ids start at 1 and count through the pages: 70 gives page index 69 / 64 = 1 and position 69
    // % 64 = 5. The id must lie within 1 to 512, as nothing checks it here. The project is const,
    // but the box is a shared object, so the change is seen through every var that refers to it.
    auto* box = project[ids::pages][(boxId - 1) / 64][(boxId - 1) % 64].getDynamicObject();
    box->setProperty (ids::type, type);

    if (filePath != nullptr)
        box->setProperty (ids::filePath, juce::String (juce::CharPointer_UTF8 (filePath)));
}

class MissingSampleReloaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        docFolder = testSupport::processTempFolder()
                        .getNonexistentChildFile ("KorvaniReloadTest", "", false);
        // If the folder can't be created, this fatal failure keeps the test body from running.
        ASSERT_TRUE (docFolder.createDirectory());
        settings.setProperty (ids::docFolder, docFolder.getFullPathName(), nullptr);
    }

    void TearDown() override { docFolder.deleteRecursively(); }

    // Builds the expected path through juce::File, which gives it the platform's full form and
    // drops a leading "./".
    std::string inFolder (const char* relative) const
    {
        return docFolder.getChildFile (relative).getFullPathName().toStdString();
    }

    juce::File docFolder;
    juce::ValueTree settings { ids::settings };
    juce::var project = emptyProject();
    RecordingLoader loader;
};

TEST_F (MissingSampleReloaderTest, LoadsBoxesWithoutSlotsAndReleasesOnceAtTheEnd)
{
    // Boxes 1 and 2 name the same file and both get a load call, so the walk does not merge equal
    // paths. Box 3 has an absolute path, which stays as it is.
    setBox (project, 1, 6, "./loops/a.wav");
    setBox (project, 2, 5, "loops\\a.wav");        // written on Windows
    setBox (project, 3, 5, "/a.wav");
    setBox (project, 4, 5, "slotted.wav");         // still has its slot
    setBox (project, 5, 6, "");                    // no file
    setBox (project, 6, 5, nullptr);               // no "filePath" at all
    setBox (project, 7, 1, "note.wav");            // a note box plays no file
    setBox (project, 8, 7, "tempo.wav");
    setBox (project, 70, "6", "x.wav");            // restored documents store numbers as text
    setBox (project, 512, 5, "last.wav");
    setBox (project, 9, 9, "unknown-type.wav");

    // Slot 4 keeps box 4 out of the list; 600 lies beyond the last box id and must have no effect.
    MissingSampleReloader::reloadMissingBoxSamples (project, settings, FakeSlotTable ({ 4, 600 }), loader);

    EXPECT_EQ (loader.calls, (std::vector<std::string> {
                                 "load 1 " + inFolder ("loops/a.wav"),
                                 "load 2 " + inFolder ("loops/a.wav"),
                                 "load 3 /a.wav",
                                 "load 70 " + inFolder ("x.wav"),
                                 "load 512 " + inFolder ("last.wav"),
                                 "release",
                             }));
}

TEST_F (MissingSampleReloaderTest, PassesRelativePathsUnchangedWithoutAProjectFolder)
{
    setBox (project, 1, 6, "./loops/a.wav");
    setBox (project, 2, 5, "b.wav");

    // An empty and a void folder must act alike. The calls are cleared on each pass because the
    // loader is shared by the whole test.
    for (const juce::var& folder : { juce::var (""), juce::var() })
    {
        loader.calls.clear();
        settings.setProperty (ids::docFolder, folder, nullptr);

        MissingSampleReloader::reloadMissingBoxSamples (project, settings, FakeSlotTable ({}), loader);

        EXPECT_EQ (loader.calls, (std::vector<std::string> { "load 1 ./loops/a.wav", "load 2 b.wav", "release" }));
    }

    // Without the key at all, too.
    loader.calls.clear();
    settings.removeProperty (ids::docFolder, nullptr);
    MissingSampleReloader::reloadMissingBoxSamples (project, settings, FakeSlotTable ({}), loader);
    EXPECT_EQ (loader.calls, (std::vector<std::string> { "load 1 ./loops/a.wav", "load 2 b.wav", "release" }));
}

TEST_F (MissingSampleReloaderTest, MalformedDocumentsOnlyYieldTheBoxesTheyHave)
{
    // Entries of the wrong kind are skipped without ending the walk. The id follows from the
    // position, not from a running count: with an empty first page, the first box of the second is
    // still 1 * 64 + 1 = 65. A "filePath" holding an object or an array counts as no file.
    const struct
    {
        const char* json;
        std::vector<std::string> calls;
    } cases[] = {
        { "{}", { "release" } },
        { "[]", { "release" } },
        { R"({"pages": 5})", { "release" } },
        { R"({"pages": [[{"type": 5, "filePath": "/one.wav"}, 7, null]]})", { "load 1 /one.wav", "release" } },
        { R"({"pages": [[], [{"type": 5, "filePath": "/page1.wav"}]]})", { "load 65 /page1.wav", "release" } },
        { R"({"pages": [[{"type": 5, "filePath": {"not": "text"}}, {"type": 5, "filePath": ["/x.wav"]}]]})", { "release" } },
    };

    for (const auto& c : cases)
    {
        loader.calls.clear();
        MissingSampleReloader::reloadMissingBoxSamples (juce::JSON::parse (c.json), settings, FakeSlotTable ({}), loader);
        EXPECT_EQ (loader.calls, c.calls) << c.json;
    }
}

} // namespace
