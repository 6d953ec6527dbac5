/*
 * Drives AppSettings through real files in a scratch folder and compares both its members and the
 * bytes of config.ini with fixed expectations. The usual path is to put bytes into config.ini,
 * prepare the application folder, load, save, and read the file back. That order matters:
 * prepareAppDataFolder() settles iniWritable and returns the file the caller has to store in
 * iniFile, and load() must come before save() or the defaults would replace what the file held.
 * Tables write $T for the scratch folder and $C for the default cache folder, and replaced() puts
 * in the real paths at run time. Failures are forced by putting a file where a folder belongs, or
 * the reverse.
 */
#include "model/AppSettings.h"

#include "support/ScopedTempFolder.h"
#include "support/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace
{
using testSupport::ScopedEnvironmentVariable;

/** The file's bytes, exactly. */
std::string bytesOf (const juce::File& file)
{
    juce::MemoryBlock data;

    // A file that is missing or cannot be read gives this marker instead of an empty text, so a
    // comparison fails with a telling message and cannot pass for an empty file.
    if (! file.loadFileAsData (data))
        return "<unreadable>";

    return data.toString().toStdString();
}

// The bytes go to disk as given, with no line-end conversion, so the rows with lone CR, mixed line
// ends or invalid UTF-8 reach the loader unchanged.
bool writeBytes (const juce::File& file, const std::string& bytes)
{
    return file.replaceWithData (bytes.data(), bytes.size());
}

std::string replaced (std::string text, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text, so a replacement that itself holds the pattern
    // is not replaced again. With "$T/a" and "/tmp/x" the text becomes "/tmp/x/a" and the next
    // search starts at 6. The pattern must not be empty: it would be found at each position and
    // the loop would not end.
    for (auto pos = text.find (from); pos != std::string::npos; pos = text.find (from, pos + to.size()))
        text.replace (pos, from.size(), to);

    return text;
}

/** A fresh folder per test ("$T"), removed afterwards. */
class AppSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Takes a name not yet in use, adding a number if needed, so what an earlier or parallel
        // run left under the same name is not picked up.
        root = testSupport::processTempFolder()
                   .getNonexistentChildFile ("korvani-settings", {}, false);
        // A fatal failure in SetUp keeps the test body from running, so no test works below a
        // folder that does not exist.
        ASSERT_TRUE (root.createDirectory().wasOk());
    }

    // Googletest calls this after a failed ASSERT in the test body too, so a test that stops
    // half-way still has its folder removed.
    void TearDown() override { root.deleteRecursively(); }

    // Gives the full path as text, for comparing with messages and file contents; the file or
    // folder named need not exist.
    std::string path (const std::string& relative) const
    {
        return root.getChildFile (relative).getFullPathName().toStdString();
    }

    /** What the owner does at start-up: prepare, then load and write back. */
    static void start (AppSettings& settings, const juce::File& userDataFolder)
    {
        // The member has to be set here because load() and save() take no file. If preparation
        // fails, the returned file has an empty path and iniWritable stays false, so both calls
        // below are skipped.
        settings.iniFile = settings.prepareAppDataFolder (userDataFolder);

        if (settings.iniWritable)
        {
            // Loading first fills the members from the file; saving then rewrites the file from
            // those members, which is what the tables call the rewritten form.
            EXPECT_TRUE (settings.load());
            EXPECT_TRUE (settings.save());
        }
    }

    // These three are worked out from root on each call and touch nothing on disk, so they stay
    // valid after a test deletes the folders and makes them again.
    juce::File config() const { return root.getChildFile (".config"); }
    juce::File appFolder() const { return config().getChildFile ("Korvani"); }
    juce::File ini() const { return appFolder().getChildFile ("config.ini"); }

    /** The names in the application's folder, sorted. */
    juce::StringArray appFolderEntries() const
    {
        juce::StringArray names;

        // Hidden entries count: the temporary sibling is one.
        for (const auto& entry : juce::RangedDirectoryIterator (appFolder(), false, "*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile().getFileName());

        // A directory is listed in no fixed order, so the names are sorted before they are
        // compared with a list. The false asks for a case-sensitive order.
        names.sort (false);
        return names;
    }

    // Set by SetUp() and deleted by TearDown(). Googletest makes a new fixture object for each
    // test, so it is shared by the rows of one test but not between tests.
    juce::File root;
};

// The exact text of a first save: eight lines in a fixed order, CR LF between them and none after
// the last. A change to the order, a default or the final line end shows up as a byte difference.
const std::string defaultFile = "cacheFolder=$T/.config/Korvani/cache\r\n"
                                "theme=\r\n"
                                "lastLoopFolder=\r\n"
                                "lastSampleFolder=\r\n"
                                "windowScale=10000\r\n"
                                "autoConvertTempo=1\r\n"
                                "autoConvertDelay=5\r\n"
                                "mediaExplorerFolders=";

//==============================================================================
TEST_F (AppSettingsTest, FirstRunWritesTheDefaultsAndMakesTheFolders)
{
    // An empty ".config", or none at all: both end with the same files.
    for (const bool configExists : { true, false })
    {
        SCOPED_TRACE (configExists ? "empty .config" : "no .config");
        // Clears what the round before made, as its config.ini and cache folder would otherwise
        // turn the second round into a later run instead of a first one.
        config().deleteRecursively();

        if (configExists)
        {
            ASSERT_TRUE (config().createDirectory().wasOk());
        }

        // Puts the home folder inside the scratch folder, since prepareAppDataFolder() is called
        // below without an argument and looks the folder up itself.
        ScopedEnvironmentVariable home ("HOME", root.getFullPathName().toStdString());
        // Has to be unset, not just left alone: an absolute value from the machine running the
        // test would win over HOME and lead the test to a real configuration folder.
        ScopedEnvironmentVariable xdg ("XDG_CONFIG_HOME", std::nullopt);

        AppSettings settings;
        settings.iniFile = settings.prepareAppDataFolder();
        // Stops here if preparation failed, with its message, as the checks below would then only
        // repeat the same failure in less clear ways.
        ASSERT_TRUE (settings.iniWritable) << settings.lastError;
        EXPECT_TRUE (settings.load());
        EXPECT_TRUE (settings.save());

        EXPECT_EQ (bytesOf (ini()), replaced (defaultFile, "$T", root.getFullPathName().toStdString()));
        EXPECT_TRUE (root.getChildFile (".config/Korvani/cache").isDirectory());
        EXPECT_EQ (settings.iniFile.getFullPathName(), ini().getFullPathName());
        EXPECT_EQ (settings.appDataFolder.getFullPathName(), appFolder().getFullPathName());
        EXPECT_EQ (settings.cacheFolder, juce::String (path (".config/Korvani/cache")));
        EXPECT_TRUE (settings.cacheFolderReady);
        // Tells that the file load() read had no mediaExplorerFolders line, because even an empty
        // one sets the flag (see the "empty values" row further down). The line in the compared
        // text comes from the save that followed.
        EXPECT_FALSE (settings.mediaExplorerFoldersLoaded);
        EXPECT_TRUE (settings.lastError.isEmpty()) << settings.lastError;
        EXPECT_EQ (appFolderEntries(), juce::StringArray ({ "cache", "config.ini" })); // no temporary left
    }
}

TEST_F (AppSettingsTest, UserDataFolderFollowsXdgConfigHome)
{
    const struct
    {
        // Optional, because an unset variable and an empty one are two different inputs; both must
        // lead to .config below HOME.
        std::optional<std::string> xdgConfigHome; // "$T" stands for the test folder
        const char* expected;
    } cases[] = {
        { std::nullopt, "$T/.config" },
        { "", "$T/.config" },
        { "relative/config", "$T/.config" }, // relative values are invalid and ignored
        { "~/elsewhere", "$T/.config" },
        { "$T/xdg", "$T/xdg" },
    };

    const auto t = root.getFullPathName().toStdString();
    // Stays in force for the whole test, while the other variable changes with each row.
    ScopedEnvironmentVariable home ("HOME", t);

    for (const auto& c : cases)
    {
        std::optional<std::string> value;

        // Substitutes only in a value that is there, so that the unset row reaches the variable as
        // nullopt and not as an empty text.
        if (c.xdgConfigHome.has_value())
            value = replaced (*c.xdgConfigHome, "$T", t);

        ScopedEnvironmentVariable xdg ("XDG_CONFIG_HOME", value);
        EXPECT_EQ (AppSettings::userApplicationDataFolder().getFullPathName().toStdString(), replaced (c.expected, "$T", t))
            << c.xdgConfigHome.value_or ("<unset>");
    }

    // The default preparation uses it, creating what is missing.
    ScopedEnvironmentVariable xdg ("XDG_CONFIG_HOME", t + "/xdg");
    AppSettings settings;
    EXPECT_EQ (settings.prepareAppDataFolder().getFullPathName().toStdString(), path ("xdg/Korvani/config.ini"));
    EXPECT_TRUE (root.getChildFile ("xdg/Korvani/config.ini").existsAsFile());
    // Four of the five rows above resolve to this folder, so its absence shows that asking for the
    // path creates nothing, and that preparation made its folders below the other variable's value
    // alone.
    EXPECT_FALSE (config().exists());
}

//==============================================================================
struct Members
{
    // Rows fill these fields by position and leave off the trailing ones that keep their default:
    // { "Dark", "/l", "/s", 10000, false } still expects a delay of 5 and no explorer folders. The
    // defaults must match those of AppSettings, and a new field belongs at the end, or the values
    // of existing rows shift.
    const char* theme = "";
    const char* lastLoopFolder = "";
    const char* lastSampleFolder = "";
    int windowScale = 10000;
    bool autoConvertTempo = true;
    int autoConvertDelay = 5;
    const char* mediaExplorerFolders = "";
    // True as soon as the file holds the line, whatever its value, which tells "no folders chosen"
    // from "never written".
    bool mediaExplorerFoldersLoaded = false;
};

// Checks each input twice: by the members it gives and by the file written back. No row sets
// cacheFolder, so the first rewritten line holds the default cache folder throughout.
TEST_F (AppSettingsTest, LoadsAnyLayoutAndRewritesTheFixedEightLines)
{
    const struct
    {
        const char* name;
        // Rules the rows pin down: the last line of a key wins, and keys are case-sensitive, so
        // "theme=Dark" outlasts a later "Theme=Light". A line splits at its first '=', so
        // "lastLoopFolder==/x" gives "=/x", and a line with an empty key is skipped. Space around
        // the value goes before one pair of quotes does, so the space inside "/my folder "
        // survives. A value that is a single quote reads as empty, though a quote on one side of a
        // longer text stays.
        std::string input;
        Members expected;
        std::string rewritten; // "$C" stands for the default cache folder
    } cases[] = {
        { "order, duplicates, unknown and case-different keys",
          "mediaExplorerFolders=/a;/b\nwindowScale=12500\ntheme=Light\nfoo=bar\ntheme=Dark\nTheme=Light\n"
          "autoConvertTempo=0\nlastSampleFolder=/s\nlastLoopFolder=/l\nautoConvertDelay=10\nTHEME=x",
          { "Dark", "/l", "/s", 12500, false, 10, "/a;/b", true },
          "cacheFolder=$C\r\ntheme=Dark\r\nlastLoopFolder=/l\r\nlastSampleFolder=/s\r\nwindowScale=12500\r\n"
          "autoConvertTempo=0\r\nautoConvertDelay=10\r\nmediaExplorerFolders=/a;/b" },
        { "spaces around key and value, quotes",
          "  theme  =  Dark  \nlastLoopFolder= \"/my folder \" \nlastSampleFolder=\"\nmediaExplorerFolders=\"\"\n"
          "\twindowScale\t=\t15000\t",
          { "Dark", "/my folder ", "", 15000, true, 5, "", true },
          "cacheFolder=$C\r\ntheme=Dark\r\nlastLoopFolder=/my folder \r\nlastSampleFolder=\r\nwindowScale=15000\r\n"
          "autoConvertTempo=1\r\nautoConvertDelay=5\r\nmediaExplorerFolders=" },
        { "a quote on one side only stays",
          "theme=\"Dark\nlastLoopFolder=/x\"",
          { "\"Dark", "/x\"" },
          "cacheFolder=$C\r\ntheme=\"Dark\r\nlastLoopFolder=/x\"\r\nlastSampleFolder=\r\nwindowScale=10000\r\n"
          "autoConvertTempo=1\r\nautoConvertDelay=5\r\nmediaExplorerFolders=" },
        { "CR line ends",
          "theme=Light\rwindowScale=20000\rautoConvertDelay=7\r",
          { "Light", "", "", 20000, true, 7 },
          "cacheFolder=$C\r\ntheme=Light\r\nlastLoopFolder=\r\nlastSampleFolder=\r\nwindowScale=20000\r\n"
          "autoConvertTempo=1\r\nautoConvertDelay=7\r\nmediaExplorerFolders=" },
        { "mixed line ends and blank lines",
          "theme=Dark\r\n\r\nlastLoopFolder=/l\n\nlastSampleFolder=/s\r\rautoConvertTempo=false\r\n",
          { "Dark", "/l", "/s", 10000, false },
          "cacheFolder=$C\r\ntheme=Dark\r\nlastLoopFolder=/l\r\nlastSampleFolder=/s\r\nwindowScale=10000\r\n"
          "autoConvertTempo=0\r\nautoConvertDelay=5\r\nmediaExplorerFolders=" },
        { "malformed lines are skipped, the value may hold '='",
          "=Dark\ntheme\nno separator\n  =Light\ntheme=a=b\nlastLoopFolder==/x",
          { "a=b", "=/x" },
          "cacheFolder=$C\r\ntheme=a=b\r\nlastLoopFolder==/x\r\nlastSampleFolder=\r\nwindowScale=10000\r\n"
          "autoConvertTempo=1\r\nautoConvertDelay=5\r\nmediaExplorerFolders=" },
        { "bad numbers",
          "windowScale=big\nautoConvertDelay=soon\nautoConvertTempo=yes",
          { "", "", "", 10000, false, 1 },
          "cacheFolder=$C\r\ntheme=\r\nlastLoopFolder=\r\nlastSampleFolder=\r\nwindowScale=10000\r\n"
          "autoConvertTempo=0\r\nautoConvertDelay=1\r\nmediaExplorerFolders=" },
        { "empty values",
          "theme=Dark\ntheme=\nwindowScale=\nautoConvertTempo=\nautoConvertDelay=\nmediaExplorerFolders=",
          { "", "", "", 10000, false, 1, "", true },
          "cacheFolder=$C\r\ntheme=\r\nlastLoopFolder=\r\nlastSampleFolder=\r\nwindowScale=10000\r\n"
          "autoConvertTempo=0\r\nautoConvertDelay=1\r\nmediaExplorerFolders=" },
        { "a byte-order mark and UTF-8 text",
          "\xEF\xBB\xBFtheme=Dark\nlastLoopFolder=/M\xC3\xBCsik",
          { "Dark", "/M\xC3\xBCsik" },
          "cacheFolder=$C\r\ntheme=Dark\r\nlastLoopFolder=/M\xC3\xBCsik\r\nlastSampleFolder=\r\nwindowScale=10000\r\n"
          "autoConvertTempo=1\r\nautoConvertDelay=5\r\nmediaExplorerFolders=" },
        { "bytes that are not UTF-8 read as U+FFFD, the other lines as they are",
          "theme=Dark\xC0\x80\nlastLoopFolder=/l\xFF\nlastSampleFolder=/s",
          { "Dark\xEF\xBF\xBD\xEF\xBF\xBD", "/l\xEF\xBF\xBD", "/s" },
          "cacheFolder=$C\r\ntheme=Dark\xEF\xBF\xBD\xEF\xBF\xBD\r\nlastLoopFolder=/l\xEF\xBF\xBD\r\nlastSampleFolder=/s\r\n"
          "windowScale=10000\r\nautoConvertTempo=1\r\nautoConvertDelay=5\r\nmediaExplorerFolders=" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Removes the file and the cache folder of the row before, so each row starts with nothing
        // but its own input.
        appFolder().deleteRecursively();
        ASSERT_TRUE (appFolder().createDirectory().wasOk());
        ASSERT_TRUE (writeBytes (ini(), c.input));

        AppSettings settings;
        // The folder is passed in, so this test does not depend on HOME or XDG_CONFIG_HOME.
        start (settings, config());

        // The expected texts hold UTF-8 beyond ASCII, which a juce::String made from a plain char
        // pointer does not accept; the pointer type states the encoding.
        EXPECT_EQ (settings.theme, juce::CharPointer_UTF8 (c.expected.theme));
        EXPECT_EQ (settings.lastLoopFolder, juce::CharPointer_UTF8 (c.expected.lastLoopFolder));
        EXPECT_EQ (settings.lastSampleFolder, juce::CharPointer_UTF8 (c.expected.lastSampleFolder));
        EXPECT_EQ (settings.windowScale, c.expected.windowScale);
        EXPECT_EQ (settings.autoConvertTempo, c.expected.autoConvertTempo);
        EXPECT_EQ (settings.autoConvertDelay, c.expected.autoConvertDelay);
        EXPECT_EQ (settings.mediaExplorerFolders, juce::CharPointer_UTF8 (c.expected.mediaExplorerFolders));
        EXPECT_EQ (settings.mediaExplorerFoldersLoaded, c.expected.mediaExplorerFoldersLoaded);
        EXPECT_EQ (bytesOf (ini()), replaced (c.rewritten, "$C", path (".config/Korvani/cache")));
    }
}

TEST_F (AppSettingsTest, ReadsNumbersAndTheTempoSwitchByTheirRules)
{
    // Each value follows a line that sets something else, so a fallback cannot
    // be mistaken for "kept the previous value".
    const struct
    {
        const char* lines;
        // Kept from 7500 to 50000, both ends included; anything else gives 10000 and is not moved
        // to the nearer end, so 7499 and 50001 both read as 10000. The leading whole number
        // counts: "12500px" is 12500 and "15000.9" is 15000.
        int windowScale;
        // Unlike the scale, this one is clamped, to 1 to 60: 75 reads as 60, -3 as 1. Text without
        // a number also gives 1, not the default 5, which applies only when the line is absent. A
        // number too long for an int must still end at 60.
        int autoConvertDelay;
        // On for "1" or "true" in any case, with or without quotes; other values, "yes", "on" and
        // "2" among them, switch it off although the default is on.
        bool autoConvertTempo;
    } cases[] = {
        { "windowScale=12500", 12500, 5, true },
        { "windowScale=20000\nwindowScale=7500", 7500, 5, true },
        { "windowScale=50000", 50000, 5, true },
        { "windowScale=20000\nwindowScale=7499", 10000, 5, true },
        { "windowScale=20000\nwindowScale=50001", 10000, 5, true },
        { "windowScale=20000\nwindowScale=0", 10000, 5, true },
        { "windowScale=20000\nwindowScale=-12500", 10000, 5, true },
        { "windowScale=12500px", 12500, 5, true },
        { "windowScale=15000.9", 15000, 5, true },
        { "windowScale=20000\nwindowScale=99999999999999999999", 10000, 5, true },
        { "autoConvertDelay=0", 10000, 1, true },
        { "autoConvertDelay=x", 10000, 1, true },
        { "autoConvertDelay=-3", 10000, 1, true },
        { "autoConvertDelay=75", 10000, 60, true },
        { "autoConvertDelay=60", 10000, 60, true },
        { "autoConvertDelay=1", 10000, 1, true },
        { "autoConvertDelay=30s", 10000, 30, true },
        { "autoConvertDelay=12345678901234567", 10000, 60, true },
        { "autoConvertTempo=0\nautoConvertTempo=1", 10000, 5, true },
        { "autoConvertTempo=0\nautoConvertTempo=true", 10000, 5, true },
        { "autoConvertTempo=0\nautoConvertTempo=TRUE", 10000, 5, true },
        { "autoConvertTempo=0\nautoConvertTempo=True", 10000, 5, true },
        { "autoConvertTempo=0\nautoConvertTempo=\"true\"", 10000, 5, true },
        { "autoConvertTempo=yes", 10000, 5, false },
        { "autoConvertTempo=2", 10000, 5, false },
        { "autoConvertTempo=on", 10000, 5, false },
        { "autoConvertTempo=truely", 10000, 5, false },
        { "autoConvertTempo=0", 10000, 5, false },
    };

    for (const auto& c : cases)
    {
        // The folder may stay from the row before: creating one that exists succeeds, and the
        // write below replaces the whole settings file.
        ASSERT_TRUE (appFolder().createDirectory().wasOk());
        ASSERT_TRUE (writeBytes (ini(), c.lines));

        AppSettings settings;
        // Prepares and loads without start(), since only the reading is of interest here and
        // nothing needs to be written back.
        settings.iniFile = settings.prepareAppDataFolder (config());
        EXPECT_TRUE (settings.load());

        EXPECT_EQ (settings.windowScale, c.windowScale) << c.lines;
        EXPECT_EQ (settings.autoConvertDelay, c.autoConvertDelay) << c.lines;
        EXPECT_EQ (settings.autoConvertTempo, c.autoConvertTempo) << c.lines;
    }
}

TEST_F (AppSettingsTest, KeepsAnExistingAbsoluteCacheFolderOnly)
{
    // Both lie beside the application folder, not in it, so they outlast the deletion at the start
    // of each row.
    ASSERT_TRUE (root.getChildFile ("own cache").createDirectory().wasOk());
    ASSERT_TRUE (root.getChildFile ("plain.txt").replaceWithText ("x"));

    const struct
    {
        const char* lines; // "$T" stands for the test folder
        const char* expected; // "$C" is the default cache folder
    } cases[] = {
        { "cacheFolder=$T/own cache", "$T/own cache" },
        { "cacheFolder=\"$T/own cache\"", "$T/own cache" },
        { "cacheFolder=$T/own cache/", "$T/own cache" }, // stored as its full path
        { "cacheFolder=$T/gone", "$C" },
        { "cacheFolder=$T/plain.txt", "$C" },
        { "cacheFolder=own cache", "$C" },
        { "cacheFolder=./own cache", "$C" },
        { "cacheFolder=~/own cache", "$C" },
        { "cacheFolder=", "$C" },
        { "cacheFolder=$T/own cache\ncacheFolder=cache", "$C" }, // the last line wins
        { "cachefolder=$T/own cache", "$C" },
    };

    const auto t = root.getFullPathName().toStdString();
    const auto defaultCache = path (".config/Korvani/cache");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.lines);
        // Also takes away a default cache folder made by an earlier row; without this the check
        // that it is made only when needed would fail for a row that keeps its own folder.
        appFolder().deleteRecursively();
        ASSERT_TRUE (appFolder().createDirectory().wasOk());
        ASSERT_TRUE (writeBytes (ini(), replaced (c.lines, "$T", t)));

        AppSettings settings;
        start (settings, config());

        const auto expected = replaced (replaced (c.expected, "$T", t), "$C", defaultCache);
        EXPECT_EQ (settings.cacheFolder.toStdString(), expected);
        // Holds for the refused values too: they fall back to the default folder, which is then
        // created.
        EXPECT_TRUE (settings.cacheFolderReady);
        EXPECT_EQ (juce::File (defaultCache).isDirectory(), expected == defaultCache); // made only when needed
        // Compares the first line alone, the text up to the first CR LF, since cacheFolder is
        // written first and the other lines are covered elsewhere.
        EXPECT_EQ (bytesOf (ini()).substr (0, bytesOf (ini()).find ("\r\n")), "cacheFolder=" + expected);
    }
}

TEST_F (AppSettingsTest, SaveWritesOneLinePerValueAndReadsBackTheSame)
{
    AppSettings settings;
    start (settings, config());

    // A line end inside a value would split it into two lines on the next load, so saving drops CR
    // and LF and joins the rest: "Da\r\nrk" is written as "Dark", "/d\re" as "/de".
    settings.theme = "Da\r\nrk";
    // An '=' in a value needs no escaping, because loading splits at the first one only.
    settings.lastLoopFolder = "/loops/with = sign";
    settings.lastSampleFolder = "/samples\n";
    settings.windowScale = 17500;
    settings.autoConvertTempo = false;
    settings.autoConvertDelay = 42;
    settings.mediaExplorerFolders = "/a;/b c;/d\re";
    ASSERT_TRUE (settings.save());

    const auto cache = path (".config/Korvani/cache");
    // The values are checked in the file itself first, so a mistake in writing cannot be hidden by
    // a matching one in reading.
    EXPECT_EQ (bytesOf (ini()), "cacheFolder=" + cache + "\r\ntheme=Dark\r\nlastLoopFolder=/loops/with = sign\r\n"
                                "lastSampleFolder=/samples\r\nwindowScale=17500\r\nautoConvertTempo=0\r\n"
                                "autoConvertDelay=42\r\nmediaExplorerFolders=/a;/b c;/de");
    EXPECT_EQ (appFolderEntries(), juce::StringArray ({ "cache", "config.ini" }));

    // A second object, so that the values can come from nowhere but the file.
    AppSettings reread;
    start (reread, config());
    EXPECT_EQ (reread.theme, juce::String ("Dark"));
    EXPECT_EQ (reread.lastLoopFolder, juce::String ("/loops/with = sign"));
    EXPECT_EQ (reread.lastSampleFolder, juce::String ("/samples"));
    EXPECT_EQ (reread.windowScale, 17500);
    EXPECT_FALSE (reread.autoConvertTempo);
    EXPECT_EQ (reread.autoConvertDelay, 42);
    EXPECT_EQ (reread.mediaExplorerFolders, juce::String ("/a;/b c;/de"));
    EXPECT_TRUE (reread.mediaExplorerFoldersLoaded);
    EXPECT_EQ (reread.cacheFolder.toStdString(), cache);
}

//==============================================================================
TEST_F (AppSettingsTest, PreparationFailuresLeaveTheDefaultsAndWriteNothing)
{
    // Root ignores permission bits, so every failure comes from a file standing
    // where a folder must be, or a folder where the file must be.
    const struct
    {
        const char* name;
        // At most one of these two is made for a row, and null means none. It is the obstacle, and
        // it is checked again afterwards to be as it was.
        const char* file;   // a regular file made first, relative to $T
        const char* folder; // a folder made first, relative to $T
        // Relative to $T as well; in the first row it lies below a regular file, so it can neither
        // exist nor be created.
        const char* userDataFolder;
        std::string error;  // "$T" stands for the test folder
    } cases[] = {
        { "configuration folder below a regular file", "file", nullptr, "file/config",
          "App data folder does not exists: $T/file/config" },
        { "application folder is a regular file", ".config/Korvani", nullptr, ".config",
          "Could not create app data folder: $T/.config/Korvani" },
        { "settings file is a folder", nullptr, ".config/Korvani/config.ini", ".config",
          "Could not create ini file: $T/.config/Korvani/config.ini" },
    };

    const auto t = root.getFullPathName().toStdString();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        config().deleteRecursively();
        root.getChildFile ("file").deleteRecursively();
        // The folder exists in each row, so the second and third get past the user data folder and
        // fail at a later step, the application folder and then the settings file.
        ASSERT_TRUE (config().createDirectory().wasOk());

        if (c.file != nullptr)
        {
            ASSERT_TRUE (root.getChildFile (c.file).replaceWithText ("keep"));
        }

        if (c.folder != nullptr)
        {
            // Makes the missing parents too, so this row has a proper application folder with a
            // folder named config.ini in it.
            ASSERT_TRUE (root.getChildFile (c.folder).createDirectory().wasOk());
        }

        AppSettings settings;
        // Not the default, so the check below can tell untouched members from members reset by the
        // failed preparation or the refused load.
        settings.theme = "Light";
        EXPECT_EQ (settings.prepareAppDataFolder (root.getChildFile (c.userDataFolder)).getFullPathName(), juce::String());

        EXPECT_EQ (settings.lastError.toStdString(), replaced (c.error, "$T", t));
        EXPECT_FALSE (settings.iniWritable);
        EXPECT_EQ (settings.iniFile.getFullPathName(), juce::String());
        // Called directly here, whereas start() would skip both: without a writable settings file
        // they must refuse by themselves.
        EXPECT_FALSE (settings.load());
        EXPECT_FALSE (settings.save());
        EXPECT_TRUE (settings.cacheFolder.isEmpty());
        EXPECT_FALSE (settings.cacheFolderReady);
        EXPECT_EQ (settings.theme, juce::String ("Light"));

        if (c.file != nullptr)
        {
            EXPECT_EQ (bytesOf (root.getChildFile (c.file)), "keep");
        }

        if (c.folder != nullptr)
        {
            // Still there and still empty, so nothing was written into the folder standing in the
            // file's place.
            EXPECT_EQ (root.getChildFile (c.folder).getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);
        }

        // Says the most in the last row, the one where an application folder exists: preparation
        // must stop at the settings file before it makes a cache folder.
        EXPECT_FALSE (root.getChildFile (".config/Korvani/cache").exists());
    }
}

TEST_F (AppSettingsTest, DefaultFolderBelowARegularFileIsReported)
{
    // A regular file as the home folder makes ".config" below it impossible to create, which
    // brings the failure of the first row above to the call without an argument.
    ASSERT_TRUE (root.getChildFile ("home").replaceWithText ("keep"));
    ScopedEnvironmentVariable home ("HOME", path ("home"));
    ScopedEnvironmentVariable xdg ("XDG_CONFIG_HOME", std::nullopt);

    AppSettings settings;
    EXPECT_EQ (settings.prepareAppDataFolder().getFullPathName(), juce::String());
    EXPECT_EQ (settings.lastError.toStdString(), "App data folder does not exists: " + path ("home/.config"));
    EXPECT_FALSE (settings.iniWritable);
    EXPECT_EQ (bytesOf (root.getChildFile ("home")), "keep");
}

TEST_F (AppSettingsTest, FailedSaveKeepsWhatIsThereAndLeavesNoTemporary)
{
    // The settings file turned into a folder after a good start: the replace
    // fails and must not remove the folder, empty or not.
    for (const bool withContent : { false, true })
    {
        // The two rounds fail differently if a save deletes its target first: deleting a path
        // removes an empty folder but not one with content, so the empty one is the harder test.
        SCOPED_TRACE (withContent ? "folder with a file" : "empty folder");
        config().deleteRecursively();

        AppSettings settings;
        start (settings, config());
        // Needed for the test to mean anything: with the flag false, save() would be refused
        // before it tried to write.
        ASSERT_TRUE (settings.iniWritable);
        // Swapped behind the object's back, so iniWritable still says true and the failure comes
        // from the write itself.
        ASSERT_TRUE (ini().deleteFile());
        ASSERT_TRUE (ini().createDirectory().wasOk());

        if (withContent)
        {
            ASSERT_TRUE (ini().getChildFile ("inside.txt").replaceWithText ("kept"));
        }

        settings.theme = "Dark";
        EXPECT_FALSE (settings.save());
        EXPECT_EQ (settings.lastError.toStdString(), "Could not write ini file: " + path (".config/Korvani/config.ini"));

        EXPECT_TRUE (ini().isDirectory());
        EXPECT_EQ (ini().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), withContent ? 1 : 0);

        if (withContent)
        {
            EXPECT_EQ (bytesOf (ini().getChildFile ("inside.txt")), "kept");
        }

        // Here "config.ini" is the folder. The list shows that the temporary sibling is removed
        // after a failed replace as well as after a good one.
        EXPECT_EQ (appFolderEntries(), juce::StringArray ({ "cache", "config.ini" }));
    }
}

TEST_F (AppSettingsTest, CacheFolderThatCannotBeMadeIsReported)
{
    ASSERT_TRUE (appFolder().createDirectory().wasOk());
    // A regular file under the default cache folder's name, so the folder cannot be created there.
    ASSERT_TRUE (appFolder().getChildFile ("cache").replaceWithText ("not a folder"));

    AppSettings settings;
    start (settings, config());

    EXPECT_FALSE (settings.cacheFolderReady);
    // The path is set although the folder could not be made, so cacheFolderReady, not a non-empty
    // path, tells whether the cache can be used.
    EXPECT_EQ (settings.cacheFolder.toStdString(), path (".config/Korvani/cache"));
    EXPECT_EQ (settings.lastError.toStdString(), "Could not create cache folder: " + path (".config/Korvani/cache"));
    EXPECT_EQ (bytesOf (appFolder().getChildFile ("cache")), "not a folder");

    // Without an application folder there is nothing to make it in.
    AppSettings unprepared;
    // Called without any preparation, so no application folder is known; the path must stay empty
    // instead of being built from an empty folder.
    unprepared.ensureCacheFolder();
    EXPECT_FALSE (unprepared.cacheFolderReady);
    EXPECT_TRUE (unprepared.cacheFolder.isEmpty());
}
} // namespace
