#include "model/StoredPath.h"

#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

namespace
{
/** A file directly inside a folder, named without any interpretation of the name. */
juce::File childNamed (const juce::File& folder, const char* name)
{
    return juce::File (folder.getFullPathName() + juce::File::getSeparatorString() + name);
}

TEST (StoredPath, TellsAbsoluteFromRelativeStoredPaths)
{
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
    EXPECT_EQ (StoredPath::resolve ("/a.wav", ""), juce::File ("/a.wav"));

   #if JUCE_WINDOWS
    EXPECT_EQ (StoredPath::resolve ("D:\\a.wav", "C:\\Songs\\Set1"), juce::File ("D:\\a.wav"));
    EXPECT_EQ (StoredPath::resolve ("./loops/a.wav", "C:\\Songs\\Set1"), juce::File ("C:\\Songs\\Set1\\loops\\a.wav"));
   #else
    // Drive and network paths name no file on this system.
    EXPECT_EQ (StoredPath::resolve ("D:\\a.wav", "/Songs/Set1"), juce::File());
    EXPECT_EQ (StoredPath::resolve ("./loops/a.wav", "C:\\Songs\\Set1"), juce::File());
   #endif
}

TEST (StoredPath, NeverClimbsOutOfTheProjectFolder)
{
    const auto folder = testSupport::processTempFolder().getChildFile ("StoredPathTest").getChildFile ("Set1");

    for (const char* stored : { "../a.wav", "..\\other\\a.wav", "loops/../../a.wav", "./..", "..", "a/b/../../../c.wav",
                                "/\\", "\\..\\a.wav", "//..//a.wav", ".", "./", "\\", "//" })
        EXPECT_EQ (StoredPath::resolve (stored, folder.getFullPathName()), juce::File()) << stored;
}

TEST (StoredPath, ResolvesNothingWithoutAPathOrAProjectFolder)
{
    EXPECT_EQ (StoredPath::resolve ("", "/Songs/Set1"), juce::File());
    EXPECT_EQ (StoredPath::resolve ("a.wav", ""), juce::File());
    EXPECT_EQ (StoredPath::resolve ("a.wav", "Songs/Set1"), juce::File()) << "a relative project folder";
    EXPECT_EQ (StoredPath::resolve ("a.wav", "./Songs"), juce::File());
}
#if ! JUCE_WINDOWS
TEST (StoredPath, MakesRelativeFormsOnlyInsideTheFolder)
{
    const struct
    {
        const char* file;
        const char* folder;
        const char* expected;
    } cases[] = {
        { "/home/u/Songs/Set1/loops/a.wav", "/home/u/Songs/Set1", "loops/a.wav" },
        { "/home/u/Samples/a.wav", "/home/u/Songs/Set1", "" }, // outside the folder: stays absolute
        { "/home/u/Songs/Set10/a.wav", "/home/u/Songs/Set1", "" },
        { "/mnt/usb/a.wav", "/home/u/Songs/Set1", "" },
        { "/home/u/Songs/Set1", "/home/u/Songs/Set1", "" },
        { "/a.wav", "/home/u", "" },
        { "/home/u/a.wav", "/", "home/u/a.wav" },
        { "/home/u/d:/a.wav", "/home/u", "./d:/a.wav" }, // not a drive path
    };

    for (const auto& c : cases)
        EXPECT_EQ (StoredPath::makeRelative (juce::File (c.file), juce::File (c.folder)), juce::String (c.expected))
            << c.file << " against " << c.folder;

    EXPECT_EQ (StoredPath::makeRelative (juce::File(), juce::File ("/home")), juce::String());
}
#endif
} // namespace

TEST (StoredPath, WritesSeparatorsForwardAndFindsTheLastPart)
{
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
