/*
 * Checks which paths ExternalFileOpener accepts and what reaches the program it starts. The first
 * tests pass in a lambda as launcher, so they see the argument list, or that there was no call,
 * without starting a process. The launch tests use the default launcher and put a script named
 * xdg-open first on PATH; it writes down its arguments, and the test pumps the message loop until
 * that record appears. A last test sends the same kind of name through a shell on purpose, to show
 * that the check for stray files can fail.
 */
#include "ui/ExternalFileOpener.h"

#include "support/MessageLoop.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace externalFileOpenerTest
{
namespace
{
enum class Kind
{
    file,
    folder,
    missing,
};

// The name is created below the test's own folder as the given kind, and openable is the answer
// expected from both canOpen() and open().
struct OpenCase
{
    const char* name;
    Kind kind;
    bool openable;
};

class ExternalFileOpenerFiles : public ::testing::TestWithParam<OpenCase>
{
protected:
    testSupport::ScopedTempFolder temp { "opener" };
};

// The recording launcher sees exactly xdg-open and the full path, and only for
// the loaders' audio files.
TEST_P (ExternalFileOpenerFiles, HandsOnlyAudioFilesToTheLauncher)
{
    const auto& c = GetParam();
    const auto target = temp.folder.getChildFile (c.name);

    // Kind::missing creates nothing, so "gone.wav" has an accepted extension and is refused for
    // its absence alone.
    if (c.kind == Kind::file)
    {
        ASSERT_TRUE (target.replaceWithText ("RIFF"));
    }
    else if (c.kind == Kind::folder)
    {
        ASSERT_TRUE (target.createDirectory());
    }

    std::vector<juce::StringArray> launched;
    // This launcher reports success, so a false from open() can come only from the opener's own
    // check of the path.
    const ExternalFileOpener opener ([&launched] (const juce::StringArray& arguments) {
        launched.push_back (arguments);
        return true;
    });

    const auto path = target.getFullPathName();
    EXPECT_EQ (ExternalFileOpener::canOpen (path), c.openable);
    EXPECT_EQ (opener.open (path), c.openable);

    if (c.openable)
    {
        ASSERT_EQ (launched.size(), 1u);
        EXPECT_EQ (launched[0], juce::StringArray ("xdg-open", path));
    }
    else
    {
        EXPECT_TRUE (launched.empty());
    }
}

std::vector<OpenCase> fileCases()
{
    // The last extension decides, whatever its case: "KICK.WAV" passes, while "kick.wav.sh" counts
    // as .sh. "wav" has no dot and so no extension, and "loops.wav" is a folder.
    return {
        { "kick.wav", Kind::file, true },
        { "KICK.WAV", Kind::file, true },
        { "kick.aif", Kind::file, true },
        { "kick.AIFF", Kind::file, true },
        { "kick.mp3", Kind::file, true },
        { "kick.ogg", Kind::file, true },
        { "kick.caf", Kind::file, true },
        { "kick.Flac", Kind::file, true },
        { "kick.sh", Kind::file, false },
        { "kick.wav.sh", Kind::file, false },
        { "kick.desktop", Kind::file, false },
        { "kick.wavx", Kind::file, false },
        { "wav", Kind::file, false },
        { "kick", Kind::file, false },
        { "loops.wav", Kind::folder, false },
        { "gone.wav", Kind::missing, false },
    };
}

INSTANTIATE_TEST_SUITE_P (Files, ExternalFileOpenerFiles, ::testing::ValuesIn (fileCases()));

TEST (ExternalFileOpener, PathsThatNameNoFileHereAreRefused)
{
    // An empty path, two relative ones, a home shortcut that nothing expands here, and a
    // drive-letter path: none is an absolute path on Linux, although four end in .wav.
    const char* paths[] = { "", "kick.wav", "./kick.wav", "~/kick.wav", "C:/samples/kick.wav" };
    auto calls = 0;
    // The result is true on the first call already, so a launcher reached by mistake would fail
    // both the open() check and the final count.
    const ExternalFileOpener opener ([&calls] (const juce::StringArray&) { return ++calls > 0; });

    for (const auto* path : paths)
    {
        EXPECT_FALSE (ExternalFileOpener::canOpen (path)) << path;
        EXPECT_FALSE (opener.open (path)) << path;
    }

    EXPECT_EQ (calls, 0);
}

TEST (ExternalFileOpener, ALauncherThatFailsMakesTheOpenFail)
{
    testSupport::ScopedTempFolder temp ("opener");
    const auto file = temp.folder.getChildFile ("kick.wav");
    ASSERT_TRUE (file.replaceWithText ("RIFF"));

    // The same file is used for both values: the true pass shows that the path is accepted, so the
    // false of the second pass is the launcher's result handed on.
    for (const auto started : { true, false })
    {
        const ExternalFileOpener opener ([started] (const juce::StringArray&) { return started; });
        EXPECT_EQ (opener.open (file.getFullPathName()), started);
    }
}

TEST (ExternalFileOpener, OpensEveryExtensionTheLoadersRead)
{
    const auto& extensions = ExternalFileOpener::getOpenableExtensions();

    for (const auto* extension : { ".wav", ".aif", ".aiff", ".mp3", ".ogg", ".caf", ".flac" })
        EXPECT_TRUE (extensions.contains (extension)) << extension << " in " << extensions.joinIntoString (" ");

    // The list itself holds lower-case forms with their dot, so the match for a name such as
    // "kick.AIFF" has to ignore case on its own.
    for (const auto& extension : extensions)
    {
        EXPECT_TRUE (extension.startsWithChar ('.')) << extension;
        EXPECT_EQ (extension, extension.toLowerCase());
    }
}

//==============================================================================
/** A fake xdg-open first on PATH that stores its arguments, each followed by a
    NUL byte, in a file beside itself; the process works in the test's folder,
    so a name run by a shell would leave its "pwned" file there.
*/
class ExternalFileOpenerLaunch : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (bin.createDirectory());
        ASSERT_TRUE (samples.createDirectory());

        const auto script = bin.getChildFile ("xdg-open");
        // The script writes to "arguments.part" and renames it when done, so a file named
        // "arguments" is complete as soon as it exists. The explicit "\n" keeps carriage returns
        // out of the script, where one would become part of the interpreter's path.
        ASSERT_TRUE (script.replaceWithText ("#!/bin/sh\n"
                                             "out=\"$(dirname \"$0\")/arguments\"\n"
                                             "printf '%s\\0' \"$@\" > \"$out.part\"\n"
                                             "mv \"$out.part\" \"$out\"\n",
                                             false, false, "\n"));
        ASSERT_TRUE (script.setExecutePermission (true));

        // The old PATH stays behind the fake's folder because the script still needs dirname and
        // mv from it; the fallback serves a process without PATH.
        path.emplace ("PATH", (bin.getFullPathName() + ":" + juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin")).toStdString());

        previousFolder = juce::File::getCurrentWorkingDirectory();
        ASSERT_TRUE (temp.folder.setAsCurrentWorkingDirectory());
    }

    // The fixture's members are destroyed after TearDown(), so the process has left the folder
    // before temp goes.
    void TearDown() override { previousFolder.setAsCurrentWorkingDirectory(); }

    /** The arguments the fake received, once it has written them all. */
    std::optional<juce::StringArray> waitForArguments() const
    {
        const auto output = bin.getChildFile ("arguments");

        if (! testSupport::runMessageLoopUntil ([&output] { return output.existsAsFile(); }, 10000))
            return std::nullopt;

        juce::MemoryBlock bytes;
        output.loadFileAsData (bytes);

        juce::StringArray arguments;
        const auto* data = static_cast<const char*> (bytes.getData());

        // NUL ends an argument since a file name can hold a newline but no NUL. For the bytes
        // "ab\0c\0", i = 2 adds "ab" and moves start to 3, then i = 4 adds "c". Bytes after the
        // last NUL would be dropped.
        for (size_t start = 0, i = 0; i < bytes.getSize(); ++i)
        {
            if (data[i] == 0)
            {
                arguments.add (juce::String::fromUTF8 (data + start, (int) (i - start)));
                start = i + 1;
            }
        }

        return arguments;
    }

    /** Every file named "pwned" anywhere in the test's folder. */
    juce::Array<juce::File> pwnedFiles() const
    {
        // The trailing wildcard is needed for "kick | touch pwned.wav", which a shell would turn
        // into a file named "pwned.wav". The samples do not match, as their own names do not begin
        // with "pwned".
        return temp.folder.findChildFiles (juce::File::findFilesAndDirectories, true, "pwned*");
    }

    // temp must stay the first member: bin and samples are initialised from it, and members are
    // built in the order of their declaration.
    testSupport::ScopedTempFolder temp { "launch" };
    const juce::File bin = temp.folder.getChildFile ("bin");
    const juce::File samples = temp.folder.getChildFile ("samples");
    std::optional<testSupport::ScopedEnvironmentVariable> path;
    juce::File previousFolder;
};

TEST_P (ExternalFileOpenerLaunch, TheNameArrivesAsOneArgumentAndIsNeverRun)
{
    const auto file = samples.getChildFile (juce::CharPointer_UTF8 (GetParam()));
    ASSERT_TRUE (file.replaceWithText ("RIFF"));
    ASSERT_TRUE (ExternalFileOpener::canOpen (file.getFullPathName()));

    const ExternalFileOpener opener;
    ASSERT_TRUE (opener.open (file.getFullPathName()));

    const auto arguments = waitForArguments();
    ASSERT_TRUE (arguments.has_value()) << "the fake xdg-open never ran";
    // Equality with a one-element list also rules out a name split at its spaces or newlines,
    // which would arrive as several arguments.
    EXPECT_EQ (*arguments, juce::StringArray (file.getFullPathName()));
    EXPECT_TRUE (pwnedFiles().isEmpty());
}

std::vector<const char*> hostileNames()
{
    // Command substitution, separators, a pipe, newlines, quotes, a variable and a glob would
    // change under a shell. The name with a leading dash arrives behind its folder's path, so it
    // cannot be read as an option.
    return {
        "kick$(touch pwned).wav",
        "kick`touch pwned`.wav",
        "kick; touch pwned; .wav",
        "kick | touch pwned.wav",
        "kick\n$(touch pwned)\n.wav",
        "it's \"a\" kick $HOME *.wav",
        "-kick.wav",
        " spaced kick .wav",
    };
}

INSTANTIATE_TEST_SUITE_P (Names, ExternalFileOpenerLaunch, ::testing::ValuesIn (hostileNames()));

// The check above would see a shell at work: started through one, the same
// name leaves its file behind.
TEST_F (ExternalFileOpenerLaunch, AShellWouldHaveRunTheName)
{
    // No parameter exists under TEST_F, so the name is spelled out and GetParam() must not be
    // called here.
    const auto file = samples.getChildFile ("kick$(touch pwned).wav");
    ASSERT_TRUE (file.replaceWithText ("RIFF"));

    const ExternalFileOpener throughShell ([] (const juce::StringArray& arguments) {
        juce::ChildProcess process;
        return process.start (juce::StringArray ("sh", "-c", arguments.joinIntoString (" ")), 0)
            && process.waitForProcessToFinish (10000);
    });

    // The shell runs the substitution first, which creates "pwned" in the current folder and
    // prints nothing; the fake then receives a path ending in "kick.wav".
    ASSERT_TRUE (throughShell.open (file.getFullPathName()));
    ASSERT_TRUE (waitForArguments().has_value());
    EXPECT_EQ (pwnedFiles().size(), 1);
}
} // namespace
} // namespace externalFileOpenerTest
