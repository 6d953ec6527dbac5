#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace testSupport
{
/** Whether an executable of that name is on the PATH. */
inline bool hasTool (const char* name)
{
    for (const auto& folder : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
        if (folder.isNotEmpty() && juce::File (folder).getChildFile (name).existsAsFile())
            return true;

    return false;
}

/** The tool's standard output; empty with a test failure when it cannot run. */
inline juce::String toolOutput (const juce::StringArray& arguments)
{
    if (! hasTool (arguments[0].toRawUTF8()))
    {
        ADD_FAILURE() << arguments[0] << " is needed by this test and is not installed (tools/packages.txt)";
        return {};
    }

    juce::ChildProcess process;

    if (! process.start (arguments, juce::ChildProcess::wantStdOut))
    {
        ADD_FAILURE() << "cannot start " << arguments.joinIntoString (" ");
        return {};
    }

    const auto output = process.readAllProcessOutput();
    EXPECT_TRUE (process.waitForProcessToFinish (60000)) << arguments.joinIntoString (" ");
    EXPECT_EQ (process.getExitCode(), 0u) << arguments.joinIntoString (" ");
    return output;
}

/** exiftool's numeric view of the file's tags, or an empty object. */
inline juce::var exifOf (const juce::File& file)
{
    const auto parsed = juce::JSON::parse (toolOutput ({ "exiftool", "-n", "-j", file.getFullPathName() }));

    if (auto* array = parsed.getArray(); array != nullptr && array->size() == 1 && (*array)[0].isObject())
        return (*array)[0];

    ADD_FAILURE() << "exiftool gave no object for " << file.getFullPathName();
    return new juce::DynamicObject();
}

struct ToolRun
{
    bool started = false;
    int exitCode = -1;
    juce::String output;
};

/** Runs a tool whatever its exit code; a missing one fails the test with the packages to install. */
inline ToolRun runTool (const juce::StringArray& arguments, const char* packages, bool withStdErr = false)
{
    ToolRun run;
    juce::ChildProcess process;

    if (! process.start (arguments, juce::ChildProcess::wantStdOut | (withStdErr ? juce::ChildProcess::wantStdErr : 0)))
    {
        ADD_FAILURE() << arguments[0] << " missing: install the Debian packages " << packages << " (tools/packages.txt)";
        return run;
    }

    run.started = true;
    run.output = process.readAllProcessOutput();
    EXPECT_TRUE (process.waitForProcessToFinish (60000)) << arguments.joinIntoString (" ");
    run.exitCode = (int) process.getExitCode();
    return run;
}

/** Writes bytes to folder/name (an empty file for none) and returns it. */
inline juce::File saved (const juce::File& folder, const juce::String& name, const juce::MemoryBlock& bytes)
{
    const auto file = folder.getChildFile (name);
    file.deleteFile();
    EXPECT_TRUE (file.create()); // replaceWithData deletes the file for no bytes
    EXPECT_TRUE (bytes.isEmpty() || file.replaceWithData (bytes.getData(), bytes.getSize()));
    return file;
}

/** Checks with ffprobe and ffmpeg that tagged has source's stream fields (as
    showEntries asks for them) and decoded audio, and each entry as exactly
    one tag.
*/
inline void expectFfmpegSeesEachTagOnce (const juce::File& source, const juce::File& tagged,
                                         const juce::StringPairArray& entries, const char* showEntries,
                                         const char* packages)
{
    struct Probe
    {
        juce::StringArray fields, tags;
    };

    const auto probe = [&] (const juce::File& file) {
        Probe result;
        const auto run = runTool ({ "ffprobe", "-v", "error", "-show_entries", showEntries, "-of",
                                    "default=noprint_wrappers=1", file.getFullPathName() },
                                  packages);
        EXPECT_EQ (run.exitCode, 0) << run.output;

        for (const auto& line : juce::StringArray::fromLines (run.output.trimEnd()))
            (line.startsWith ("TAG:") ? result.tags : result.fields).add (line);

        return result;
    };

    const auto md5Of = [&] (const juce::File& file) {
        const auto run = runTool (
            { "ffmpeg", "-v", "error", "-i", file.getFullPathName(), "-map", "0:a", "-f", "md5", "-" }, packages);
        EXPECT_EQ (run.exitCode, 0) << run.output;
        return run.output.trim();
    };

    const auto probedBefore = probe (source);
    const auto probedAfter = probe (tagged);
    EXPECT_EQ (probedAfter.fields, probedBefore.fields);
    EXPECT_FALSE (probedAfter.fields.isEmpty());

    for (const auto& key : entries.getAllKeys())
    {
        const auto line = "TAG:" + key + "=" + entries[key];
        int count = 0;

        for (const auto& probed : probedAfter.tags)
            count += probed == line ? 1 : 0;

        EXPECT_EQ (count, 1) << line << "\n"
                             << probedAfter.tags.joinIntoString ("\n");
    }

    EXPECT_EQ (md5Of (tagged), md5Of (source));
}
} // namespace testSupport
