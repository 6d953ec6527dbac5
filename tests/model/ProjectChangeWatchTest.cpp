/*
 * Checks which edits make a project count as changed since it was last marked. The watch is given
 * the launchpad data and the settings tree, marked, and asked again after an edit. It has to judge
 * by content: in-place edits count, while equal copies, reverted values, view state and the file's
 * location do not. A table of edits runs on one fixture, which is rebuilt for each row.
 */
#include "model/ProjectChangeWatch.h"

#include "model/DefaultProjectData.h"
#include "model/Identifiers.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
namespace ids = projectIdentifiers;

struct ProjectChangeWatchFixture : public ::testing::Test
{
    void SetUp() override
    {
        settings.setProperty (ids::fileName, "song.krv", nullptr);
        settings.setProperty (ids::bpm, 120.0, nullptr);
    }

    // A juce::var holding an object shares it by reference count, so edits made through the
    // returned box reach data itself.
    juce::var firstBox() { return data[ids::pages][0][0]; }

    juce::var data = DefaultProjectData::parseDefaultLaunchpadData();
    juce::ValueTree settings { "settings" };
    ProjectChangeWatch watch;
};

// One row of the table: an edit applied to the fixture, and whether the watch must report it.
struct Edit
{
    const char* name;
    std::function<void (ProjectChangeWatchFixture&)> apply;
    bool changes;
};
} // namespace

// An unmarked watch has nothing to compare with, so it answers changed even for a project nobody
// touched.
TEST_F (ProjectChangeWatchFixture, CountsAsChangedUntilMarked)
{
    EXPECT_FALSE (watch.isMarked());
    EXPECT_TRUE (watch.hasChanged (data, settings));

    watch.markUnchanged (data, settings);
    EXPECT_TRUE (watch.isMarked());
    EXPECT_FALSE (watch.hasChanged (data, settings));
}

TEST_F (ProjectChangeWatchFixture, WorkChangesTheProjectAndViewsDoNot)
{
    const Edit edits[] = {
        { "a box edited in place", [] (auto& f) { f.firstBox().getDynamicObject()->setProperty (ids::type, 5); }, true },
        { "a clip in the arrangement", [] (auto& f) { f.data[ids::timeline][4][ids::l].getArray()->set (0, 7); }, true },
        { "the tempo", [] (auto& f) { f.settings.setProperty (ids::bpm, 90.0, nullptr); }, true },
        { "the project notes", [] (auto& f) { f.settings.setProperty (ids::projectNotes, "verse twice", nullptr); }, true },
        { "a muted lane", [] (auto& f) { f.settings.setProperty (ids::muteGroup3, true, nullptr); }, true },
        { "the data replaced by an equal copy", [] (auto& f) { f.data = f.data.clone(); }, false },
        { "an edit undone", [] (auto& f) {
             // Sets 6 and then puts the former value back. The result must be unchanged, which a
             // mere count of edits would get wrong.
             auto box = f.firstBox().getDynamicObject();
             const auto before = box->getProperty (ids::type);
             box->setProperty (ids::type, 6);
             box->setProperty (ids::type, before);
         },
          false },
        { "another page shown", [] (auto& f) { f.settings.setProperty (ids::pageNo, 3, nullptr); }, false },
        { "the arranger shown", [] (auto& f) { f.settings.setProperty (ids::timelineActive, true, nullptr); }, false },
        { "the file moved", [] (auto& f) {
             // Both the name and the folder are altered, since either one would make a saved
             // project look edited after a move.
             f.settings.setProperty (ids::fileName, "other.krv", nullptr);
             f.settings.setProperty (ids::docFolder, "/elsewhere", nullptr);
         },
          false },
        { "a missing setting written as its default", [] (auto& f) { f.settings.setProperty (ids::fade, 3, nullptr); }, false },
        { "an unrelated setting", [] (auto& f) { f.settings.setProperty (ids::windowScale, 20000, nullptr); }, false },
    };

    for (const auto& edit : edits)
    {
        SCOPED_TRACE (edit.name);
        // Edits alter the data in place, so it is loaded anew for each row. SetUp is called by
        // hand because the settings tree is replaced as well, and GoogleTest runs it just once per
        // test.
        data = DefaultProjectData::parseDefaultLaunchpadData();
        settings = juce::ValueTree ("settings");
        SetUp();
        watch.markUnchanged (data, settings);

        edit.apply (*this);
        EXPECT_EQ (watch.hasChanged (data, settings), edit.changes);

        // Marked again, the edited project is the unchanged one.
        watch.markUnchanged (data, settings);
        EXPECT_FALSE (watch.hasChanged (data, settings));
    }
}
