/*
 * Checks how stored path texts become files and how files become relative texts again. isAbsolute
 * decides which way resolve goes: an absolute text stands by itself, a relative one is read from
 * the project folder, which must itself be absolute. Both kinds are split at "/" and "\", their
 * "." and ".." parts are worked out, and the outcome is juce::File() when nothing valid is left.
 * makeRelative goes the other way and gives an empty string when there is no relative form that
 * resolve could read back.
 */
#include "model/StoredPath.h"

#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

namespace
{
/** A file directly inside a folder, named without any interpretation of the name. */
juce::File childNamed (const juce::File& folder, const char* name)
{
    // Joined as plain text because getChildFile can take a name beginning with "~" as a path of
    // its own and leave the folder.
    return juce::File (folder.getFullPathName() + juce::File::getSeparatorString() + name);
}

TEST (StoredPath, TellsAbsoluteFromRelativeStoredPaths)
{
    // Two forms are absolute: a single "/" followed by something other than a separator, or a
    // letter, a colon and a separator at the very start. So "C:/a.wav" is absolute, while
    // "C:a.wav", "1:\a.wav" and "//a.wav" are read inside the project folder.
    const struct
    {
        const char* stored;
        bool absolute;
    } cases[] = {
        { "/a.wav", true },
        { "/home/u/Songs/a b.wav", true },
        { "C:\\a.wav", true },
        { "C:/a.wav", true },
        { "d:\\Songs\\a.wav", true },
        { "Z:\\", true },
        { "/", false }, // names no file
        { "//a.wav", false }, // no path this program writes
        { "/\\", false },
        { "\\\\server\\share\\a.wav", false }, // a share names nothing here: read inside the folder
        { "\\d://\\/rav", false }, // a drive only at the start
        { "./loops/a.wav", false },
        { ".\\loops\\a.wav", false },
        { "../a.wav", false },
        { ".hidden.wav", false },
        { "loops\\a.wav", false },
        { "loops/a.wav", false },
        { "a.wav", false },
        { "C:", false }, // a drive without a separator names no root
        { "C:a.wav", false },
        { "my:take.wav", false }, // a colon inside a name does not make it absolute
        { "1:\\a.wav", false }, // drives are letters
        { "\\a.wav", false }, // one backslash is not a network share
        { "~/a.wav", false },
        { " /a.wav", false },
        { "", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (StoredPath::isAbsolute (c.stored), c.absolute) << c.stored;
}

TEST (StoredPath, ResolvesRelativePathsAgainstTheProjectFolder)
{
    const auto folder = testSupport::processTempFolder()
                            .getChildFile ("StoredPathTest")
                            .getChildFile ("Set1");
    const auto docFolder = folder.getFullPathName();

    const struct
    {
        const char* stored;
        juce::File expected;
    } cases[] = {
        { "./loops/a.wav", folder.getChildFile ("loops").getChildFile ("a.wav") },
        { "loops\\a.wav", folder.getChildFile ("loops").getChildFile ("a.wav") },
        { ".\\loops\\a.wav", folder.getChildFile ("loops").getChildFile ("a.wav") },
        { "loops/a.wav", folder.getChildFile ("loops").getChildFile ("a.wav") },
        { "a.wav", folder.getChildFile ("a.wav") },
        { "loops/../b.wav", folder.getChildFile ("b.wav") },
        { "loops/./x/..\\b.wav", folder.getChildFile ("loops").getChildFile ("b.wav") },
        { "my:take.wav", childNamed (folder, "my:take.wav") },
        { "C:a.wav", childNamed (folder, "C:a.wav") },
        { "~a.wav", childNamed (folder, "~a.wav") }, // not the home folder
        { "\\a.wav", folder.getChildFile ("a.wav") },
        { "//a.wav", folder.getChildFile ("a.wav") },
        { "~/a.wav", childNamed (folder, "~").getChildFile ("a.wav") },
        { "\\d://\\/rav", childNamed (folder, "d:").getChildFile ("rav") },
        { "\\\\server\\share\\a.wav", folder.getChildFile ("server").getChildFile ("share").getChildFile ("a.wav") },
    };

    for (const auto& c : cases)
    {
        // The same case runs with the folder written both ways, because a doubled separator at the
        // join must not change the result.
        EXPECT_EQ (StoredPath::resolve (c.stored, docFolder).getFullPathName(), c.expected.getFullPathName()) << c.stored;
        EXPECT_EQ (StoredPath::resolve (c.stored, docFolder + juce::File::getSeparatorString()).getFullPathName(),
                   c.expected.getFullPathName())
            << c.stored << " with a trailing separator on the folder";
    }

    EXPECT_EQ (StoredPath::resolve ("./loops/a.wav", "/Songs/Set1").getFullPathName(),
               juce::File ("/Songs/Set1").getChildFile ("loops").getChildFile ("a.wav").getFullPathName());
}

TEST (StoredPath, TakesAbsolutePathsAsTheyStand)
{
    EXPECT_EQ (StoredPath::resolve ("/a.wav", "/Songs/Set1"), juce::File ("/a.wav"));
    // An absolute text needs no project folder, so an empty one does no harm here; a relative text
    // would give no file.
    EXPECT_EQ (StoredPath::resolve ("/a.wav", ""), juce::File ("/a.wav"));

   #if JUCE_WINDOWS
    EXPECT_EQ (StoredPath::resolve ("D:\\a.wav", "C:\\Songs\\Set1"), juce::File ("D:\\a.wav"));
    EXPECT_EQ (StoredPath::resolve ("./loops/a.wav", "C:\\Songs\\Set1"), juce::File ("C:\\Songs\\Set1\\loops\\a.wav"));
   #else
    // Drive and network paths name no file on this system.
    EXPECT_EQ (StoredPath::resolve ("D:\\a.wav", "/Songs/Set1"), juce::File());
    // The stored text is fine, but the drive folder is no absolute folder on this system, so there
    // is nothing to read it from.
    EXPECT_EQ (StoredPath::resolve ("./loops/a.wav", "C:\\Songs\\Set1"), juce::File());
   #endif
}

TEST (StoredPath, ClimbsOutOfTheProjectFolderOneFolderPerDotDot)
{
    const auto songs = testSupport::processTempFolder().getChildFile ("StoredPathTest").getChildFile ("Songs");
    const auto docFolder = songs.getChildFile ("Set1").getFullPathName();

    // Parts cancel before the climb leaves the folder. In "a/b/../../../c.wav" the first two ".."
    // remove "b" and "a", the third leaves Set1, and the file is Songs/c.wav. In "\..\a.wav" the
    // leading "\" counts for nothing, so the text climbs one folder like "../a.wav".
    const struct
    {
        const char* stored;
        juce::File expected;
    } cases[] = {
        { "../one-shots/kick.wav", songs.getChildFile ("one-shots").getChildFile ("kick.wav") },
        { "..\\one-shots\\kick.wav", songs.getChildFile ("one-shots").getChildFile ("kick.wav") },
        { "../a.wav", songs.getChildFile ("a.wav") },
        { "loops/../../a.wav", songs.getChildFile ("a.wav") },
        { "a/b/../../../c.wav", songs.getChildFile ("c.wav") },
        { "./../Set2/./x/..//b.wav", songs.getChildFile ("Set2").getChildFile ("b.wav") },
        { "../../Songs/Set1/a.wav", songs.getChildFile ("Set1").getChildFile ("a.wav") },
        { "..", songs },
        { "\\..\\a.wav", songs.getChildFile ("a.wav") },
    };

    for (const auto& c : cases)
        EXPECT_EQ (StoredPath::resolve (c.stored, docFolder).getFullPathName(), c.expected.getFullPathName()) << c.stored;
}

TEST (StoredPath, ClimbingAboveTheRootOrNamingNoPartNamesNothing)
{
    // For a temp folder such as /tmp/x the split gives 3 tokens, the first of them empty.
    // aboveRoot then climbs 5 times from a docFolder of 3 parts, which is more than there are
    // folders to leave.
    const auto depth = juce::StringArray::fromTokens (testSupport::processTempFolder().getFullPathName(), "/", {}).size();
    const auto docFolder = testSupport::processTempFolder().getChildFile ("Set1").getFullPathName();
    const auto aboveRoot = juce::String::repeatedString ("../", depth + 2) + "a.wav";

    // Besides the climbs above the root, these are texts whose parts cancel out completely. They
    // lead back to the project folder itself, which is not accepted as a file, although ".." in
    // the test above does name the parent folder.
    for (const auto& stored : { aboveRoot, juce::String ("../") + aboveRoot, juce::String ("."), juce::String ("./"),
                                juce::String ("\\"), juce::String ("//"), juce::String ("loops/.."),
                                juce::String ("a/./b/../..") })
        EXPECT_EQ (StoredPath::resolve (stored, docFolder), juce::File()) << stored;

    // One climb from /Songs reaches the root, which is still allowed because a name follows. The
    // second climb has no folder left to leave.
    EXPECT_EQ (StoredPath::resolve ("../a.wav", "/Songs"), juce::File ("/a.wav"));
    EXPECT_EQ (StoredPath::resolve ("../../a.wav", "/Songs"), juce::File());
    EXPECT_EQ (StoredPath::resolve ("..", "/Songs"), juce::File()) << "the root names no file";
}

TEST (StoredPath, AProjectInTheRootFolderResolvesItsRelativePaths)
{
    EXPECT_EQ (StoredPath::resolve ("a.wav", "/"), juce::File ("/a.wav"));
    EXPECT_EQ (StoredPath::resolve ("loops\\a.wav", "/"), juce::File ("/loops/a.wav"));
    EXPECT_EQ (StoredPath::resolve ("../a.wav", "/"), juce::File());
    // resolveFolder accepts the root, which resolve refuses as a stored path. Without this a
    // project kept directly in "/" could not resolve its relative paths.
    EXPECT_EQ (StoredPath::resolveFolder ("/"), juce::File ("/"));
    EXPECT_EQ (StoredPath::resolveFolder ("/Songs/./Set1/"), juce::File ("/Songs/Set1"));

    // A folder must be absolute by the same rules as a stored path, so two leading separators and
    // relative texts fail, and "/../Songs" fails because it climbs above the root.
    for (const char* folder : { "", "//", "/\\", "Songs", "./Songs", "/../Songs" })
        EXPECT_EQ (StoredPath::resolveFolder (folder), juce::File()) << folder;
}

TEST (StoredPath, NormalisesAbsolutePathsBeforeMakingAFile)
{
    // An empty expected text stands for juce::File(), whose full path is empty.
    const struct
    {
        juce::String stored;
        juce::String expected;
    } cases[] = {
        { "/a/./b/../c.wav", "/a/c.wav" },
        { "/a//b/c.wav", "/a/b/c.wav" },
        { "/a\\b.wav", "/a/b.wav" },
        { "/a/b.wav/", "/a/b.wav" },
        { "/~x/a.wav", "/~x/a.wav" }, // a name, not a home folder
        { "/../a.wav", "" }, // above the root
        { "/a/../../b.wav", "" },
        { "/a/..", "" }, // the root names no file
        { "/.", "" },
        { "/../~" + juce::String::repeatedString ("x", 300) + "/a.wav", "" },
    };

    for (const auto& c : cases)
    {
        const auto resolved = StoredPath::resolve (c.stored, "/Songs/Set1");
        EXPECT_EQ (resolved.getFullPathName(), c.expected) << c.stored;
        // A text is normalised exactly when resolving it would give the same text back. In this
        // table that holds for "/~x/a.wav" alone, as the other rows are changed or refused.
        EXPECT_EQ (StoredPath::isNormalised (c.stored), c.stored == c.expected) << c.stored;
    }

    // isNormalised is true only for absolute texts, so a tidy relative path, a "~" path and the
    // empty text all fail.
    EXPECT_TRUE (StoredPath::isNormalised ("/a/b.wav"));
    EXPECT_FALSE (StoredPath::isNormalised ("a/b.wav"));
    EXPECT_FALSE (StoredPath::isNormalised ("~/b.wav"));
    EXPECT_FALSE (StoredPath::isNormalised (""));
}

TEST (StoredPath, RefusesTextsLongerThanTheSystemPathLimit)
{
    // One slash and maxPathBytes - 1 letters make exactly the limit. The limit itself is still
    // allowed and the next byte is refused.
    const auto longest = "/" + juce::String::repeatedString ("a", StoredPath::maxPathBytes - 1);
    ASSERT_EQ ((int) longest.getNumBytesAsUTF8(), StoredPath::maxPathBytes);

    EXPECT_FALSE (StoredPath::isTooLong (longest));
    EXPECT_EQ (StoredPath::resolve (longest, {}).getFullPathName(), longest);
    EXPECT_TRUE (StoredPath::isTooLong (longest + "a"));
    EXPECT_EQ (StoredPath::resolve (longest + "a", {}), juce::File());
    // The character takes two bytes in UTF-8, so 2049 of them make 4098 bytes, past a limit that a
    // count of characters would not reach.
    EXPECT_TRUE (StoredPath::isTooLong (juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 2049))) << "bytes, not characters";

    // Relative: the text, the folder and what they make together.
    const auto half = juce::String::repeatedString ("b", StoredPath::maxPathBytes / 2);
    // Text and folder fit the limit by themselves. Joined they are two halves and two slashes,
    // which is more than maxPathBytes whether the limit is even or odd.
    EXPECT_EQ (StoredPath::resolve (half, "/" + half), juce::File()) << "the result is too long";
    // The same folder with a short name fits, so it was the joined length that was refused above.
    EXPECT_NE (StoredPath::resolve ("a.wav", "/" + half), juce::File());
    // The folder alone is one byte over the limit, so even a short name in it gives nothing.
    EXPECT_EQ (StoredPath::resolve ("a.wav", longest + "a"), juce::File());
    EXPECT_EQ (StoredPath::resolve (half + half + "c", "/"), juce::File());

    // A text of many megabytes is refused as well.
    const auto huge = "/" + juce::String::repeatedString ("../x/", 2 * 1024 * 1024);
    EXPECT_EQ (StoredPath::resolve (huge, {}), juce::File());
    // Read from /Songs, each "../x/" climbs one folder and steps into "x" again, so the text never
    // rises above the root and would end as the short path /x. Its own length of about 10 MB is
    // therefore what must refuse it.
    EXPECT_EQ (StoredPath::resolve (huge.substring (1), "/Songs"), juce::File());
}

TEST (StoredPath, ResolvesNothingWithoutAPathOrAProjectFolder)
{
    // There is no fallback to the working directory: an empty text or a project folder that is not
    // absolute gives juce::File().
    EXPECT_EQ (StoredPath::resolve ("", "/Songs/Set1"), juce::File());
    EXPECT_EQ (StoredPath::resolve ("a.wav", ""), juce::File());
    EXPECT_EQ (StoredPath::resolve ("a.wav", "Songs/Set1"), juce::File()) << "a relative project folder";
    EXPECT_EQ (StoredPath::resolve ("a.wav", "./Songs"), juce::File());
}
#if ! JUCE_WINDOWS
TEST (StoredPath, MakesRelativeFormsThatReadBack)
{
    // Shared folders are compared as whole parts, so Set10 is not taken to lie inside Set1.
    // Sharing nothing but the root gives no relative form, unless the root is the project folder
    // itself. "d:/a.wav" gets a leading "./" because without it isAbsolute would take the text for
    // a drive path.
    const struct
    {
        const char* file;
        const char* folder;
        const char* expected;
    } cases[] = {
        { "/home/u/Songs/Set1/loops/a.wav", "/home/u/Songs/Set1", "loops/a.wav" },
        { "/home/u/Songs/one-shots/kick.wav", "/home/u/Songs/Set1", "../one-shots/kick.wav" },
        { "/home/u/Samples/a.wav", "/home/u/Songs/Set1", "../../Samples/a.wav" },
        { "/home/u/Songs/Set10/a.wav", "/home/u/Songs/Set1", "../Set10/a.wav" },
        { "/home/a.wav", "/home/u/Songs/Set1/", "../../../a.wav" },
        { "/mnt/usb/a.wav", "/home/u/Songs/Set1", "" }, // shares only the root: stays absolute
        { "/a.wav", "/home/u", "" },
        { "/home/u/Songs/Set1", "/home/u/Songs/Set1", "" }, // the folder itself
        { "/home/u/Songs", "/home/u/Songs/Set1", "" }, // above it
        { "/home/u/a.wav", "/", "home/u/a.wav" },
        { "/home/u/d:/a.wav", "/home/u", "./d:/a.wav" }, // not a drive path
        { "/home/u/a\\b.wav", "/home/u", "" }, // the "\" would read back as a separator
    };

    for (const auto& c : cases)
    {
        const auto relative = StoredPath::makeRelative (juce::File (c.file), juce::File (c.folder));
        EXPECT_EQ (relative, juce::String (c.expected)) << c.file << " against " << c.folder;

        // An empty text means that the caller has to keep the full path, so there is nothing to
        // read back. Any other result must resolve to the very file it was made from.
        if (relative.isNotEmpty())
        {
            EXPECT_EQ (StoredPath::resolve (relative, c.folder), juce::File (c.file)) << relative;
        }
    }

    // A missing file or a missing folder gives the empty text as well.
    EXPECT_EQ (StoredPath::makeRelative (juce::File(), juce::File ("/home")), juce::String());
    EXPECT_EQ (StoredPath::makeRelative (juce::File ("/home/a.wav"), juce::File()), juce::String());
}

TEST (StoredPath, KeepsTheFullPathWhenTheRelativeFormWouldBeTooLong)
{
    // Each one-letter folder climbed costs "../", more than its "/a": both
    // paths fit the limit, the relative form would not and could not be read.
    const auto folder = "/a" + juce::String::repeatedString ("/a", 1500);
    ASSERT_FALSE (StoredPath::isTooLong (folder));

    const juce::File file ("/a/kick.wav");
    // The two paths share the first "/a", which leaves 1500 folders to climb. At 3 bytes each that
    // is 4500 bytes before the file name, although the folder itself takes only 3002.
    EXPECT_EQ (StoredPath::makeRelative (file, juce::File (folder)), juce::String());

    // A climb of a few folders from there still has its relative form.
    const juce::File beside ("/a" + juce::String::repeatedString ("/a", 1498) + "/one-shots/kick.wav");
    // This file lies under 1499 of the folder's 1501 parts, so two climbs are enough.
    const auto relative = StoredPath::makeRelative (beside, juce::File (folder));
    EXPECT_EQ (relative, "../../one-shots/kick.wav");
    EXPECT_EQ (StoredPath::resolve (relative, folder), beside);
}
#endif
} // namespace

TEST (StoredPath, WritesSeparatorsForwardAndFindsTheLastPart)
{
    // Neither function tidies a path. withForwardSlashes changes separators and nothing else, so
    // "folder/" keeps its final slash, and lastPart returns what follows the last separator of
    // either kind: the whole text when there is none, nothing when the text ends in one.
    struct Case
    {
        const char* path;
        const char* forward;
        const char* last;
    };

    const Case cases[] = {
        { "C:\\Loops\\kick.wav", "C:/Loops/kick.wav", "kick.wav" },
        { "/home/a/loops/snare.wav", "/home/a/loops/snare.wav", "snare.wav" },
        { "mixed\\dir/hat.aif", "mixed/dir/hat.aif", "hat.aif" },
        { "name.wav", "name.wav", "name.wav" },
        { "folder/", "folder/", "" },
        { "", "", "" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (StoredPath::withForwardSlashes (c.path), juce::String (c.forward)) << c.path;
        EXPECT_EQ (StoredPath::lastPart (c.path), juce::String (c.last)) << c.path;
    }
}
