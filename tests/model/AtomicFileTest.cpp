#include "model/AtomicFile.h"
#include "model/Utf8Text.h"

#include "support/FileHelpers.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace
{
/** A fresh, empty folder per test, removed afterwards. */
class AtomicFileFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = testSupport::processTempFolder()
                     .getNonexistentChildFile ("AtomicFileTest", {}, false);
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    juce::File write (const juce::String& name, const juce::String& content) const
    {
        const auto file = folder.getChildFile (name);
        EXPECT_TRUE (file.replaceWithText (content));
        return file;
    }

    /** Names of everything directly inside the folder, hidden temporaries included, sorted. */
    juce::StringArray listing() const { return testSupport::namesIn (folder); }

    juce::File folder;
};

using AtomicFileSibling = AtomicFileFolder;
using AtomicFileReplace = AtomicFileFolder;
using AtomicFilePlace = AtomicFileFolder;

//==============================================================================
TEST_F (AtomicFileSibling, NamesAreHiddenUniqueAndUnused)
{
    const auto target = folder.getChildFile ("config.ini");
    std::set<juce::String> seen;

    for (int i = 0; i < 200; ++i)
    {
        const auto sibling = AtomicFile::uniqueSibling (target);
        EXPECT_EQ (sibling.getParentDirectory(), folder);
        EXPECT_TRUE (sibling.getFileName().startsWith (".config.ini."));
        EXPECT_TRUE (sibling.getFileName().endsWith (".tmp"));
        EXPECT_FALSE (sibling.exists());
        EXPECT_TRUE (seen.insert (sibling.getFullPathName()).second) << sibling.getFullPathName();
    }

    EXPECT_TRUE (listing().isEmpty()); // nothing is created on disk
    EXPECT_EQ (AtomicFile::uniqueSibling (juce::File()), juce::File());

    // The name carries the writing process, for the sweeps.
    int processId = 0;
    EXPECT_TRUE (AtomicFile::isTemporaryName (AtomicFile::uniqueSibling (target).getFileName(), processId));
    EXPECT_EQ (processId, (int) ::getpid());
}

TEST_F (AtomicFileSibling, ThreadsNeverShareAName)
{
    const auto target = folder.getChildFile ("a.wav");
    std::vector<std::vector<juce::String>> names (4);
    std::vector<std::thread> threads;

    for (auto& list : names)
        threads.emplace_back ([&list, target]
        {
            for (int i = 0; i < 500; ++i)
                list.push_back (AtomicFile::uniqueSibling (target).getFileName());
        });

    for (auto& thread : threads)
        thread.join();

    std::set<juce::String> all;

    for (const auto& list : names)
        all.insert (list.begin(), list.end());

    EXPECT_EQ (all.size(), 2000u);
}

TEST_F (AtomicFileSibling, ATargetNameUpToTheLimitGetsATemporaryItCanBeWrittenThrough)
{
    const auto repeated = [] (const char* piece, int times) {
        juce::String text;

        for (int i = 0; i < times; ++i)
            text += juce::String (juce::CharPointer_UTF8 (piece));

        return text;
    };

    const struct
    {
        const char* label;
        juce::String name;
    } cases[] = {
        { "short", "song.krv" },
        { "234 bytes", repeated ("a", 230) + ".krv" },
        { "255 bytes", repeated ("b", 251) + ".krv" },
        { "255 bytes of two-byte characters", repeated ("\xc3\xa9", 125) + ".wav0" },
        { "254 bytes of four-byte characters", repeated ("\xf0\x9f\x8e\xb5", 62) + ".wav0" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const auto target = folder.getChildFile (c.name);
        ASSERT_LE (std::strlen (target.getFileName().toRawUTF8()), 255u);

        const auto temporary = AtomicFile::uniqueSibling (target);
        const auto temporaryName = temporary.getFileName();
        EXPECT_LE (std::strlen (temporaryName.toRawUTF8()), 255u);
        EXPECT_TRUE (Utf8Text::isStrict (temporaryName)); // never cut inside a character

        int processId = 0;
        EXPECT_TRUE (AtomicFile::isTemporaryName (temporaryName, processId));
        EXPECT_EQ (processId, (int) ::getpid());

        {
            auto stream = AtomicFile::openForWriting (temporary);
            ASSERT_NE (stream, nullptr);
            EXPECT_TRUE (stream->writeText ("new", false, false, nullptr));
        }

        ASSERT_TRUE (AtomicFile::replace (temporary, target));
        EXPECT_EQ (target.loadFileAsString(), "new");

        // A killed writer's temporary of the same target is swept beside it,
        // one of another target is not.
        const auto own = juce::String (processId) + "-";
        const auto dead = juce::String (999999999) + "-";
        const auto stale = folder.getChildFile (AtomicFile::uniqueSibling (target).getFileName().replace (own, dead));
        const auto others = folder.getChildFile (AtomicFile::uniqueSibling (folder.getChildFile ("other.krv")).getFileName().replace (own, dead));
        ASSERT_TRUE (stale.replaceWithText ("x"));
        ASSERT_TRUE (others.replaceWithText ("x"));

        EXPECT_EQ (AtomicFile::removeStaleSiblings (target), 1);
        EXPECT_EQ (listing(), juce::StringArray (others.getFileName(), target.getFileName()));

        target.deleteFile();
        others.deleteFile();
    }
}

TEST_F (AtomicFileSibling, ALongRunOfContinuationBytesIsNotCutAndSweepsOnlyItsOwnTemporaries)
{
    // The cut never parts a run of continuation bytes: 207 of them leave
    // nothing of the name, which stands as "."; after an "A" the "A" stays.
    const struct
    {
        const char* label;
        std::string bytes;
        std::string part;
    } cases[] = {
        { "207 continuation bytes", std::string (207, '\x80'), "." },
        { "\"A\" and 206 continuation bytes", "A" + std::string (206, '\x80'), "A" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());

        const auto targetBytes = c.bytes + ".krv";
        const auto target = folder.getChildFile (juce::String (juce::CharPointer_UTF8 (targetBytes.c_str())));
        ASSERT_EQ (std::string (target.getFileName().toRawUTF8()), targetBytes);

        const auto temporary = AtomicFile::uniqueSibling (target);
        const auto prefix = "." + c.part + "." + std::to_string (::getpid()) + "-";
        EXPECT_EQ (std::string (temporary.getFileName().toRawUTF8()).substr (0, prefix.size()), prefix);

        int processId = 0;
        EXPECT_TRUE (AtomicFile::isTemporaryName (temporary.getFileName(), processId)) << temporary.getFileName();
        EXPECT_EQ (processId, (int) ::getpid());

        {
            auto stream = AtomicFile::openForWriting (temporary);
            ASSERT_NE (stream, nullptr);
            EXPECT_TRUE (stream->writeText ("new", false, false, nullptr));
        }

        // Stale temporaries of this target and of another one, from killed writers.
        const auto own = juce::String ((int) ::getpid()) + "-";
        const auto dead = juce::String (999999999) + "-";
        const auto stale = folder.getChildFile (AtomicFile::uniqueSibling (target).getFileName().replace (own, dead));
        const auto others = folder.getChildFile (AtomicFile::uniqueSibling (folder.getChildFile ("other.krv")).getFileName().replace (own, dead));
        ASSERT_TRUE (stale.replaceWithText ("x"));
        ASSERT_TRUE (others.replaceWithText ("x"));

        ASSERT_TRUE (AtomicFile::replace (temporary, target));
        EXPECT_EQ (target.loadFileAsString(), "new");
        EXPECT_FALSE (stale.exists());
        EXPECT_TRUE (others.existsAsFile());
        EXPECT_EQ (AtomicFile::removeStaleSiblings (target), 0);
        EXPECT_TRUE (others.existsAsFile());
    }
}

//==============================================================================
TEST_F (AtomicFileReplace, MovesTheTemporaryOverTheTarget)
{
    const auto target = write ("config.ini", "old");
    const auto temporary = write (".config.ini.1.tmp", "new");

    EXPECT_TRUE (AtomicFile::replace (temporary, target));
    EXPECT_EQ (target.loadFileAsString(), "new");
    EXPECT_FALSE (temporary.exists());
    EXPECT_EQ (listing(), juce::StringArray ("config.ini"));
}

TEST_F (AtomicFileReplace, CreatesAMissingTarget)
{
    const auto target = folder.getChildFile ("config.ini");
    const auto temporary = write (".config.ini.1.tmp", "new");

    EXPECT_TRUE (AtomicFile::replace (temporary, target));
    EXPECT_EQ (target.loadFileAsString(), "new");
    EXPECT_FALSE (temporary.exists());
}

TEST_F (AtomicFileReplace, FailureLeavesBothFilesAsTheyWere)
{
    struct Case
    {
        const char* what;
        bool temporaryExists;
        const char* targetName;  // inside the folder
        bool targetIsFolder;
    };

    const Case cases[] = {
        { "target's folder missing", true, "missing/config.ini", false },
        { "temporary missing", false, "config.ini", false },
        { "target is a folder with content", true, "config.ini", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());

        const auto target = folder.getChildFile (c.targetName);

        if (c.targetIsFolder)
        {
            ASSERT_TRUE (target.createDirectory());
            ASSERT_TRUE (target.getChildFile ("inside").replaceWithText ("kept"));
        }
        else if (target.getParentDirectory().isDirectory())
        {
            ASSERT_TRUE (target.replaceWithText ("old"));
        }

        const auto temporary = folder.getChildFile (".config.ini.1.tmp");

        if (c.temporaryExists)
        {
            ASSERT_TRUE (temporary.replaceWithText ("new"));
        }

        EXPECT_FALSE (AtomicFile::replace (temporary, target));
        EXPECT_EQ (temporary.existsAsFile(), c.temporaryExists);

        if (c.temporaryExists)
        {
            EXPECT_EQ (temporary.loadFileAsString(), "new");
        }

        if (c.targetIsFolder)
            EXPECT_EQ (target.getChildFile ("inside").loadFileAsString(), "kept");
        else if (target.getParentDirectory().isDirectory())
            EXPECT_EQ (target.loadFileAsString(), "old");
        else
            EXPECT_FALSE (target.exists());
    }
}

//==============================================================================
using AtomicFileSweep = AtomicFileFolder;

constexpr const char* unique = "0123456789abcdef0"; // random part and counter
constexpr int deadProcess = 999999999; // above any process id the kernel gives

juce::String temporaryName (const juce::String& target, int processId)
{
    return "." + target + "." + (processId != 0 ? juce::String (processId) + "-" : juce::String()) + unique + ".tmp";
}

TEST_F (AtomicFileSweep, TellsOurTemporaryNames)
{
    const struct
    {
        juce::String name;
        bool ours;
        int processId;
    } cases[] = {
        { temporaryName ("config.ini", 4242), true, 4242 },
        { temporaryName ("a.b.wav", 7), true, 7 },
        { temporaryName ("mediadb.bin", 0), true, 0 }, // before names carried the process
        { ".config.ini.0123456789abcdef0123.tmp", true, 0 },
        { ".config.ini.0123456789abcdef.tmp", false, 0 }, // too short for random part and counter
        { ".config.ini.0123456789ABCDEF0.tmp", false, 0 },
        { ".config.ini.backup.tmp", false, 0 },
        { ".config.ini.0-0123456789abcdef0.tmp", false, 0 },
        { ".config.ini.x1-0123456789abcdef0.tmp", false, 0 },
        { ".config.ini.1234567890-0123456789abcdef0.tmp", false, 0 },
        { "config.ini.12-0123456789abcdef0.tmp", false, 0 }, // not hidden
        { "..12-0123456789abcdef0.tmp", false, 0 }, // no target
        { ".config.ini.12-0123456789abcdef0.tmp.wav", false, 0 },
        { ".notes.tmp", false, 0 },
    };

    for (const auto& c : cases)
    {
        int processId = -1;
        EXPECT_EQ (AtomicFile::isTemporaryName (c.name, processId), c.ours) << c.name;

        if (c.ours)
        {
            EXPECT_EQ (processId, c.processId) << c.name;
        }
    }
}

TEST_F (AtomicFileSweep, RemovesOnlyTemporariesWhoseWriterIsGone)
{
    const auto old = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
    const auto self = (int) ::getpid();

    const struct
    {
        juce::String name;
        bool removed;
        bool isOld;
    } cases[] = {
        { temporaryName ("config.ini", deadProcess), true, false },
        { temporaryName ("mediadb.bin", deadProcess), true, true },
        { temporaryName ("mediadb.bin", 0), true, true }, // unwritten for an hour
        { temporaryName ("userbeats.json", 0), false, false }, // may still be written
        { temporaryName ("config.ini", self), false, true }, // this process may be writing it
        { temporaryName ("config.ini", 1), false, true }, // that process runs
        { "config.ini", false, true },
        { "notes.tmp", false, true },
        { ".config.ini.backup.tmp", false, true },
        { "config.ini." + juce::String (deadProcess) + "-" + unique + ".tmp", false, true },
    };

    for (const auto& c : cases)
    {
        const auto file = write (c.name, "x");

        if (c.isOld)
        {
            ASSERT_TRUE (file.setLastModificationTime (old));
        }
    }

    // Folders are never touched, nor what is inside them.
    const auto inner = folder.getChildFile (temporaryName ("a.wav", deadProcess));
    ASSERT_TRUE (inner.createDirectory());
    ASSERT_TRUE (inner.getChildFile (temporaryName ("b.wav", deadProcess)).replaceWithText ("x"));

    EXPECT_EQ (AtomicFile::removeStaleTemporaries (folder), 3);

    for (const auto& c : cases)
        EXPECT_EQ (folder.getChildFile (c.name).exists(), ! c.removed) << c.name;

    EXPECT_TRUE (inner.getChildFile (temporaryName ("b.wav", deadProcess)).existsAsFile());
    EXPECT_EQ (AtomicFile::removeStaleTemporaries (folder.getChildFile ("missing")), 0);
}

TEST_F (AtomicFileSweep, BesideATargetOnlyItsOwnTemporaries)
{
    for (const auto* name : { "song.krv", "song.krv.bak", "other.krv" })
        write (temporaryName (name, deadProcess), "x");

    EXPECT_EQ (AtomicFile::removeStaleSiblings (folder.getChildFile ("song.krv")), 1);
    EXPECT_EQ (listing(), juce::StringArray (temporaryName ("other.krv", deadProcess), temporaryName ("song.krv.bak", deadProcess)));
    EXPECT_EQ (AtomicFile::removeStaleSiblings (juce::File()), 0);

    // Replacing a target sweeps beside it.
    write (temporaryName ("song.krv", deadProcess), "x");
    const auto mine = write (temporaryName ("song.krv", (int) ::getpid()), "x");
    EXPECT_TRUE (AtomicFile::replace (write (".song.krv.new", "new"), folder.getChildFile ("song.krv")));
    EXPECT_EQ (listing(), juce::StringArray (temporaryName ("other.krv", deadProcess), mine.getFileName(),
                                             temporaryName ("song.krv.bak", deadProcess), "song.krv"));

    // So does placing one, whether it is placed or already there.
    for (const auto placed : { true, false })
    {
        SCOPED_TRACE (placed ? "placed" : "already there");
        write (temporaryName ("a.wav", deadProcess), "x");
        EXPECT_EQ (AtomicFile::placeIfAbsent (write (".a.wav.new", "new"), folder.getChildFile ("a.wav")), placed);
        EXPECT_EQ (listing(), juce::StringArray (temporaryName ("other.krv", deadProcess), mine.getFileName(),
                                                 temporaryName ("song.krv.bak", deadProcess), "a.wav", "song.krv"));
    }
}

TEST_F (AtomicFileSweep, InAFolderOthersWriteToOnlyTheTemporariesOfItsOwnTargets)
{
    for (const auto* name : { "a.wav", "b.wav", "song.krv" })
        write (temporaryName (name, deadProcess), "x");

    const auto mine = write (temporaryName ("c.wav", (int) ::getpid()), "x");
    const auto isWav = [] (const juce::String& target) { return target.endsWith (".wav"); };

    EXPECT_EQ (AtomicFile::removeStaleTemporaries (folder, isWav), 2);
    EXPECT_EQ (listing(), juce::StringArray (mine.getFileName(), temporaryName ("song.krv", deadProcess)));
    EXPECT_EQ (AtomicFile::removeStaleTemporaries (folder, nullptr), 0);
    EXPECT_EQ (listing().size(), 2);
}

TEST_F (AtomicFileSweep, ANameThatIsNotUtf8IsPassedOver)
{
    // Any bytes make a name here: an over-long form once made JUCE's listing
    // write past its string. The file is made and removed by its bytes.
    const auto raw = folder.getFullPathName().toStdString() + "/.x\xc0\x80" + std::string (64, 'y') + ".tmp";
    const auto fd = ::open (raw.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE (fd, 0);
    ::close (fd);
    write (temporaryName ("config.ini", deadProcess), "x");

    EXPECT_EQ (AtomicFile::removeStaleTemporaries (folder), 1);
    EXPECT_EQ (::access (raw.c_str(), F_OK), 0);
    EXPECT_EQ (::unlink (raw.c_str()), 0);
}

//==============================================================================
using AtomicFileSync = AtomicFileFolder;

TEST_F (AtomicFileSync, TheTemporaryBeforeAndTheFolderAfterThePlacing)
{
    std::vector<juce::File> synced;
    AtomicFile::onSync = [&synced] (const juce::File& f) { synced.push_back (f); };

    const auto target = write ("config.ini", "old");
    auto temporary = write (".config.ini.1.tmp", "new");
    EXPECT_TRUE (AtomicFile::replace (temporary, target));
    EXPECT_EQ (synced, (std::vector<juce::File> { temporary, folder }));

    synced.clear();
    temporary = write (".a.wav.1.tmp", "new");
    EXPECT_TRUE (AtomicFile::placeIfAbsent (temporary, folder.getChildFile ("a.wav")));
    EXPECT_EQ (synced, (std::vector<juce::File> { temporary, folder }));

    // A placing refused flushes no folder; a temporary that cannot be flushed is not placed.
    synced.clear();
    temporary = write (".a.wav.2.tmp", "newer");
    EXPECT_FALSE (AtomicFile::placeIfAbsent (temporary, folder.getChildFile ("a.wav")));
    EXPECT_EQ (synced, (std::vector<juce::File> { temporary }));
    EXPECT_FALSE (AtomicFile::replace (folder.getChildFile ("missing.tmp"), target));
    EXPECT_EQ (target.loadFileAsString(), "new");

    AtomicFile::onSync = nullptr;
}

//==============================================================================
TEST_F (AtomicFilePlace, PlacesWhenTheTargetIsAbsent)
{
    const auto target = folder.getChildFile ("a.wav");
    const auto temporary = write (".a.wav.1.tmp", "first");

    EXPECT_TRUE (AtomicFile::placeIfAbsent (temporary, target));
    EXPECT_EQ (target.loadFileAsString(), "first");
    EXPECT_EQ (listing(), juce::StringArray ("a.wav"));
}

TEST_F (AtomicFilePlace, RefusesAndDropsTheTemporaryOtherwise)
{
    struct Case
    {
        const char* what;
        const char* targetName;
        bool targetIsFolder;
    };

    const Case cases[] = {
        { "target exists", "a.wav", false },
        { "target is a folder", "a.wav", true },
        { "target's folder missing", "missing/a.wav", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());

        const auto target = folder.getChildFile (c.targetName);

        if (c.targetIsFolder)
        {
            ASSERT_TRUE (target.createDirectory());
        }
        else if (target.getParentDirectory().isDirectory())
        {
            ASSERT_TRUE (target.replaceWithText ("kept"));
        }

        const auto temporary = write (".a.wav.1.tmp", "second");

        EXPECT_FALSE (AtomicFile::placeIfAbsent (temporary, target));
        EXPECT_FALSE (temporary.exists());

        if (c.targetIsFolder)
            EXPECT_TRUE (target.isDirectory());
        else if (target.getParentDirectory().isDirectory())
            EXPECT_EQ (target.loadFileAsString(), "kept");
        else
            EXPECT_FALSE (target.exists());
    }
}

TEST_F (AtomicFilePlace, OfManyRacingWritersExactlyOneWins)
{
    constexpr int numWriters = 8;
    const auto target = folder.getChildFile ("a.wav");
    std::vector<juce::File> temporaries;

    for (int i = 0; i < numWriters; ++i)
        temporaries.push_back (write (".a.wav." + juce::String (i) + ".tmp", "writer " + juce::String (i)));

    std::atomic<bool> go { false };
    std::atomic<int> winners { 0 };
    std::atomic<int> winner { -1 };
    std::vector<std::thread> threads;

    for (int i = 0; i < numWriters; ++i)
        threads.emplace_back ([&, i]
        {
            while (! go.load())
                std::this_thread::yield();

            if (AtomicFile::placeIfAbsent (temporaries[(size_t) i], target))
            {
                ++winners;
                winner = i;
            }
        });

    go = true;

    for (auto& thread : threads)
        thread.join();

    ASSERT_EQ (winners.load(), 1);
    EXPECT_EQ (target.loadFileAsString(), "writer " + juce::String (winner.load()));
    EXPECT_EQ (listing(), juce::StringArray ("a.wav"));
}
} // namespace
