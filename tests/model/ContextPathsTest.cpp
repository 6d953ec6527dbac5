/*
 * Checks how a Context turns the file paths in its boxes into paths relative to the document
 * folder and back. The fixture makes a real folder, installs a fresh project and names the folder
 * in the settings; each test then writes boxes with setBox, converts the whole project and reads
 * the paths back. The conversion returns false and leaves the boxes alone when the settings give
 * no absolute folder.
 */
#include "ContextRig.h"

namespace contextPathsTest
{
using namespace contextRig;

namespace
{
//==============================================================================
class ContextPaths : public ::testing::Test
{
protected:
    void SetUp() override
    {
        docFolder = temp.folder.getChildFile ("docFolder");
        ASSERT_TRUE (docFolder.createDirectory());
        context.replaceProjectData (DefaultProjectData::parseDefaultLaunchpadData());
        context.settings.setProperty (ids::docFolder, docFolder.getFullPathName(), nullptr);
    }

    // Declared before the context, so the context is destroyed first and the folder object
    // outlives it.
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
        // The text first put in the box, then what is expected after makeFilePathsRelative, then
        // after makeFilePathsAbsolute has run on that relative text.
        juce::String stored, relative, absolute;
    };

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

    for (const auto& c : cases)
        setBox (context, c.id, c.type, c.stored);

    ASSERT_TRUE (context.makeFilePathsRelative());

    for (const auto& c : cases)
        EXPECT_EQ (filePathOf (context, c.id), c.relative) << c.id;

    // This starts from the relative results, so a path need not return to its first form:
    // "./keep/c.wav" ends as the folder's path plus "/keep/c.wav".
    ASSERT_TRUE (context.makeFilePathsAbsolute());

    for (const auto& c : cases)
        EXPECT_EQ (filePathOf (context, c.id), c.absolute) << c.id;
}

TEST_F (ContextPaths, RelativeTwiceChangesNothingMore)
{
    setBox (context, 1, 6, docFolder.getFullPathName() + "/loops/a.wav");

    ASSERT_TRUE (context.makeFilePathsRelative());
    // The second call has nothing left to convert and must still report success.
    ASSERT_TRUE (context.makeFilePathsRelative());
    EXPECT_EQ (filePathOf (context, 1), "loops/a.wav");
}

TEST_F (ContextPaths, AFilePathThatIsNoTextIsLeftAsItIs)
{
    juce::Array<juce::var> list { juce::var ("a.wav") };
    const juce::var values[] = { 42, 4.5, true, list };
    int id = 0;

    for (const auto& value : values)
    {
        // Counting up before use gives the four values boxes 1 to 4, since box ids start at 1.
        auto* box = context.getBoxData (++id).getDynamicObject();
        box->setProperty (ids::type, 5);
        box->setProperty (ids::filePath, value);
    }

    for (const bool relative : { false, true })
    {
        ASSERT_TRUE (relative ? context.makeFilePathsRelative() : context.makeFilePathsAbsolute());
        id = 0;

        for (const auto& value : values)
        {
            const auto& stored = context.getBoxData (++id)[ids::filePath];
            // Comparing the type as well matters, because juce::var can treat the number 42 and
            // the text "42" as equal.
            EXPECT_TRUE (stored.equalsWithSameType (value)) << id << ": " << stored.toString();
        }
    }
}

TEST_F (ContextPaths, APathThatClimbsAboveTheRootIsLeftAsItIs)
{
    // Longer than the folder's path: once JUCE took the rest for a name with no
    // "/", whose parent is itself, and the walk up never ended.
    const auto stored = "/../~" + juce::String::repeatedString ("n", docFolder.getFullPathName().length() + 10) + "/a.wav";
    // A folder path of 40 characters gives a name of "~" and 50 times "n", so the part after
    // "/../" is longer than the whole folder path.
    setBox (context, 1, 5, stored);

    ASSERT_TRUE (context.makeFilePathsRelative());
    EXPECT_EQ (filePathOf (context, 1), stored);
    ASSERT_TRUE (context.makeFilePathsAbsolute());
    EXPECT_EQ (filePathOf (context, 1), stored);
}

TEST_F (ContextPaths, AProjectInTheRootFolderConvertsItsPaths)
{
    // With the root as the folder, "/songs/a.wav" lies inside it and becomes "songs/a.wav"; for a
    // deeper folder, sharing just the root is no reason to convert.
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

    // A relative folder gives no fixed base, so it is refused just like an empty one.
    for (const auto& folder : { juce::String(), juce::String ("relative/folder") })
    {
        SCOPED_TRACE (folder);
        context.settings.setProperty (ids::docFolder, folder, nullptr);

        EXPECT_FALSE (context.makeFilePathsRelative());
        EXPECT_FALSE (context.makeFilePathsAbsolute());
        EXPECT_EQ (filePathOf (context, 1), absolute);
        EXPECT_EQ (filePathOf (context, 2), "b.wav");
    }

    // A missing property is a separate case from an empty one and must give the same refusal.
    context.settings.removeProperty (ids::docFolder, nullptr);
    EXPECT_FALSE (context.makeFilePathsRelative());
    EXPECT_FALSE (context.makeFilePathsAbsolute());
}
} // namespace
} // namespace contextPathsTest
