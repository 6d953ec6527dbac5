/*
 * Exercises the replacing, placing and sweeping of files through hidden temporaries, against a
 * real folder that the fixture makes for each test and deletes after it. A writer gets a temporary
 * beside its target, fills it through a stream, ends the stream and hands the file to replace,
 * which overwrites the target, or to placeIfAbsent, which does not. Sweeps remove what killed
 * writers left, judging a file by its name's form, its lock, its process id and its age. Two
 * things outlive a test: the record of folders already swept, and the hooks onSync and onSweep,
 * which the tests that set them clear again. The suites are aliases of one fixture.
 */
#include "model/AtomicFile.h"
#include "model/LockedTemporary.h"
#include "model/Utf8Text.h"

#include "support/FileHelpers.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
/** A folder name of this test alone, and of this repeat of it: the sweeps
    remember, per run, the folders they listed, so no test may take a path
    listed before.
*/
juce::String uniqueFolderName()
{
    // current_test_info() is null outside a running test, so this may be called from SetUp or a
    // test body, not from a static initialiser.
    return testSupport::nameNeverUsedBefore (juce::String ("AtomicFileTest.") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

/** A fresh, empty folder per test, removed afterwards. */
class AtomicFileFolder : public ::testing::Test
{
protected:
    // A failed assertion here makes GoogleTest skip the test body, so no test runs against a
    // folder that could not be made.
    void SetUp() override
    {
        folder = testSupport::processTempFolder()
                     .getNonexistentChildFile (uniqueFolderName(), {}, false);
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    // Uses EXPECT rather than ASSERT because ASSERT needs a function returning void: a failed
    // write is reported and the test goes on with the path.
    juce::File write (const juce::String& name, const juce::String& content) const
    {
        const auto file = folder.getChildFile (name);
        EXPECT_TRUE (file.replaceWithText (content));
        return file;
    }

    /** Names of everything directly inside the folder, hidden temporaries included, sorted. */
    juce::StringArray listing() const { return testSupport::namesIn (folder); }

    // Some tests delete and recreate this folder between their cases; the path stays the same
    // throughout a test.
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

    // No file is made between the calls, so a name found just by looking for a free path would
    // repeat. The names have to differ by themselves, and insert().second turns false at the first
    // repeat.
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

    // The name tells the sweeps that its writer holds a lock on it.
    int processId = -1;
    EXPECT_EQ (AtomicFile::nameForm (AtomicFile::uniqueSibling (target).getFileName(), processId), AtomicFile::NameForm::locked);
    // It started as -1, so 0 shows that nameForm writes the id even for a form that carries none.
    EXPECT_EQ (processId, 0);
}

TEST_F (AtomicFileSibling, ThreadsNeverShareAName)
{
    const auto target = folder.getChildFile ("a.wav");
    // Sized before the threads start: each keeps a reference to its own element, which a later
    // growth of the outer vector would invalidate. With one list per thread, no lock is needed.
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

    // 4 threads with 500 names each make 2000; a name given out twice would leave the set smaller.
    EXPECT_EQ (all.size(), 2000u);
}

TEST_F (AtomicFileSibling, ATargetNameUpToTheLimitGetsATemporaryItCanBeWrittenThrough)
{
    // The pieces are UTF-8 bytes, which go through CharPointer_UTF8 because a juce::String made
    // from a plain char pointer expects ASCII.
    const auto repeated = [] (const char* piece, int times) {
        juce::String text;

        for (int i = 0; i < times; ++i)
            text += juce::String (juce::CharPointer_UTF8 (piece));

        return text;
    };

    // The limit counts bytes, not characters: 125 two-byte characters and the 5 bytes of ".wav0"
    // make 255. A locked temporary adds at least 30 bytes to the target's name: the leading ".",
    // ".locked-", 17 hex digits or more, and ".tmp". A target of 234 bytes would thus give 264,
    // over 255, so part of its name has to be cut.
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
        // Checks the table itself: a longer name could not be created at all, and the case would
        // fail for the wrong reason.
        ASSERT_LE (std::strlen (target.getFileName().toRawUTF8()), 255u);

        const LockedTemporary locked (target);
        const auto& temporary = locked.getFile();
        const auto temporaryName = temporary.getFileName();
        EXPECT_LE (std::strlen (temporaryName.toRawUTF8()), 255u);
        EXPECT_TRUE (Utf8Text::isStrict (temporaryName)); // never cut inside a character
        EXPECT_TRUE (temporary.existsAsFile());

        int processId = 0;
        EXPECT_EQ (AtomicFile::nameForm (temporaryName, processId), AtomicFile::NameForm::locked);

        {
            // The inner scope ends the stream before replace moves the file, so no text is still
            // waiting in its buffer. The two false arguments and the null keep the text as UTF-8
            // without a byte order mark and its line endings as they are.
            auto stream = AtomicFile::openForWriting (temporary);
            ASSERT_NE (stream, nullptr);
            EXPECT_TRUE (stream->writeText ("new", false, false, nullptr));
        }

        ASSERT_TRUE (AtomicFile::replace (temporary, target));
        EXPECT_EQ (target.loadFileAsString(), "new");

        // A killed writer's temporary (unlocked) of the same target is swept
        // beside it, one of another target is not.
        const auto stale = AtomicFile::uniqueSibling (target);
        // uniqueSibling just gives a path. Writing to it as an ordinary file takes no lock, which
        // is the state a killed writer leaves behind.
        const auto others = AtomicFile::uniqueSibling (folder.getChildFile ("other.krv"));
        ASSERT_TRUE (stale.replaceWithText ("x"));
        ASSERT_TRUE (others.replaceWithText ("x"));

        // The stale file was made after the replace, which sweeps beside its target too, so it is
        // left for this call to find and count. With a cut name, the sweep still has to match the
        // temporary to its full target.
        EXPECT_EQ (AtomicFile::removeStaleSiblings (target), 1);
        EXPECT_EQ (listing(), juce::StringArray (others.getFileName(), target.getFileName()));

        // The cases share one folder, so each clears up after itself; otherwise the next listing
        // would hold more than its two names.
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
        // What remains of the target's name inside the temporary's. With nothing left, "." fills
        // the gap and the name begins "...locked-"; an empty part would give "..locked-", which
        // nameForm takes for no temporary of ours, so no sweep would remove it.
        std::string part;
    } cases[] = {
        { "207 continuation bytes", std::string (207, '\x80'), "." },
        { "\"A\" and 206 continuation bytes", "A" + std::string (206, '\x80'), "A" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // The other target's temporary survives each case on purpose, so the folder is made anew
        // for the next one.
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());

        const auto targetBytes = c.bytes + ".krv";
        const auto target = folder.getChildFile (juce::String (juce::CharPointer_UTF8 (targetBytes.c_str())));
        // Makes sure that the juce::String kept the malformed bytes unchanged; otherwise the case
        // would test a different name.
        ASSERT_EQ (std::string (target.getFileName().toRawUTF8()), targetBytes);

        const LockedTemporary locked (target);
        const auto& temporary = locked.getFile();
        const auto prefix = "." + c.part + ".locked-";
        // Compared as raw bytes, because a lone continuation byte is not valid UTF-8 and has no
        // meaning as a character.
        EXPECT_EQ (std::string (temporary.getFileName().toRawUTF8()).substr (0, prefix.size()), prefix);

        int processId = 0;
        EXPECT_EQ (AtomicFile::nameForm (temporary.getFileName(), processId), AtomicFile::NameForm::locked) << temporary.getFileName();

        {
            auto stream = AtomicFile::openForWriting (temporary);
            ASSERT_NE (stream, nullptr);
            EXPECT_TRUE (stream->writeText ("new", false, false, nullptr));
        }

        // Stale temporaries of this target and of another one, from killed writers.
        const auto stale = AtomicFile::uniqueSibling (target);
        const auto others = AtomicFile::uniqueSibling (folder.getChildFile ("other.krv"));
        ASSERT_TRUE (stale.replaceWithText ("x"));
        ASSERT_TRUE (others.replaceWithText ("x"));

        // Here the stale file exists before the replace, whose own sweep removes it. That is why
        // the explicit sweep below finds 0, while the other target's file stays.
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
    // The short ".1.tmp" ending is not a form that nameForm knows: replace takes whatever
    // temporary it is given, not just those named by uniqueSibling.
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

    // Each row makes the move itself impossible in a different way. The folder holds a file so
    // that the test would also notice if its content were cleared before the move failed.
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
            // Skipped for "missing/config.ini", whose parent must stay missing for that case to
            // mean anything.
            ASSERT_TRUE (target.replaceWithText ("old"));
        }

        const auto temporary = folder.getChildFile (".config.ini.1.tmp");

        if (c.temporaryExists)
        {
            ASSERT_TRUE (temporary.replaceWithText ("new"));
        }

        // A failed replace keeps the temporary, so the new content is not lost and the caller
        // still has it. placeIfAbsent differs: it drops the temporary when it refuses.
        EXPECT_FALSE (AtomicFile::replace (temporary, target));
        EXPECT_EQ (temporary.existsAsFile(), c.temporaryExists);

        if (c.temporaryExists)
        {
            EXPECT_EQ (temporary.loadFileAsString(), "new");
        }

        // One check for each state set up above: the folder's content, the old text, or still no
        // target at all.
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

// 17 lower-case hex digits, the shortest tail that nameForm accepts; with 16 it reports none.
constexpr const char* unique = "0123456789abcdef0"; // random part and counter
// It also has to fit the name's form: nine digits are read as an id, while the ten of 1234567890
// make the name none of ours.
constexpr int deadProcess = 999999999; // above any process id the kernel gives

// An id of 4242 for "config.ini" gives ".config.ini.4242-0123456789abcdef0.tmp". An id of 0 leaves
// out the number and its dash, giving ".config.ini.0123456789abcdef0.tmp".
juce::String temporaryName (const juce::String& target, int processId)
{
    return "." + target + "." + (processId != 0 ? juce::String (processId) + "-" : juce::String()) + unique + ".tmp";
}

// Brings expected names into the order of listing(), case-sensitively, so a test need not work out
// where a generated name falls among the others.
juce::StringArray sorted (std::initializer_list<juce::String> names)
{
    juce::StringArray array;

    for (const auto& name : names)
        array.add (name);

    array.sort (false);
    return array;
}

/** The name of this version's temporaries (its writer's lock not taken). */
juce::String lockedName (const juce::String& target)
{
    // A file written under this name looks like a killed writer's: the form says that a lock
    // should be there, and nobody holds one.
    return "." + target + ".locked-" + unique + ".tmp";
}

TEST_F (AtomicFileSweep, TellsOurTemporaryNames)
{
    using Form = AtomicFile::NameForm;

    // The target may contain dots itself, as "a.b.wav" does, so the form has to be read from the
    // end of the name. The rows with none each break one rule: the tail's length, lower-case hex,
    // an id that is a number from 1 up with fewer than ten digits, the exact word "locked", the
    // leading dot, a target that is not empty, or ".tmp" at the very end.
    const struct
    {
        juce::String name;
        Form form;
        int processId;
    } cases[] = {
        { lockedName ("config.ini"), Form::locked, 0 },
        { lockedName ("a.b.wav"), Form::locked, 0 },
        { temporaryName ("config.ini", 4242), Form::processId, 4242 }, // earlier versions'
        { temporaryName ("a.b.wav", 7), Form::processId, 7 },
        { temporaryName ("mediadb.bin", 0), Form::plain, 0 }, // before names carried the process
        { ".config.ini.0123456789abcdef0123.tmp", Form::plain, 0 },
        { ".config.ini.0123456789abcdef.tmp", Form::none, 0 }, // too short for random part and counter
        { ".config.ini.locked-0123456789abcdef.tmp", Form::none, 0 },
        { ".config.ini.0123456789ABCDEF0.tmp", Form::none, 0 },
        { ".config.ini.backup.tmp", Form::none, 0 },
        { ".config.ini.0-0123456789abcdef0.tmp", Form::none, 0 },
        { ".config.ini.x1-0123456789abcdef0.tmp", Form::none, 0 },
        { ".config.ini.Locked-0123456789abcdef0.tmp", Form::none, 0 },
        { ".config.ini.1234567890-0123456789abcdef0.tmp", Form::none, 0 },
        { "config.ini.12-0123456789abcdef0.tmp", Form::none, 0 }, // not hidden
        { "config.ini.locked-0123456789abcdef0.tmp", Form::none, 0 },
        { "..12-0123456789abcdef0.tmp", Form::none, 0 }, // no target
        { "..locked-0123456789abcdef0.tmp", Form::none, 0 },
        { ".config.ini.12-0123456789abcdef0.tmp.wav", Form::none, 0 },
        { ".notes.tmp", Form::none, 0 },
    };

    for (const auto& c : cases)
    {
        // Reset for each row, so a 0 in the table has to be written by nameForm and cannot be left
        // over from the row before.
        int processId = -1;
        EXPECT_EQ (AtomicFile::nameForm (c.name, processId), c.form) << c.name;
        EXPECT_EQ (processId, c.processId) << c.name;
    }
}

TEST_F (AtomicFileSweep, RemovesOnlyTemporariesWhoseWriterIsGone)
{
    const auto old = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
    const auto self = (int) ::getpid();

    // This process's writer at work, unwritten for an hour: its lock keeps it.
    const LockedTemporary live (folder.getChildFile ("song.krv"));
    // Backdated so that age cannot be what spares it: if the sweep put age before the lock, this
    // file would go.
    ASSERT_TRUE (live.getFile().setLastModificationTime (old));

    // The form decides what counts. A locked name goes once its lock is free, whatever its age. A
    // name with an id goes if that process is not running, if the id is this process's own, or if
    // the file is old. A plain name says nothing of its writer, so age alone decides. Process 1
    // stands for a process that is running.
    const struct
    {
        juce::String name;
        bool removed;
        bool isOld;
    } cases[] = {
        { lockedName ("config.ini"), true, false }, // nobody holds its lock
        { lockedName ("mediadb.bin"), true, true },
        { temporaryName ("config.ini", deadProcess), true, false },
        { temporaryName ("mediadb.bin", deadProcess), true, true },
        { temporaryName ("mediadb.bin", 0), true, true }, // unwritten for an hour
        { temporaryName ("userbeats.json", 0), false, false }, // may still be written
        { temporaryName ("a.wav", self), true, false }, // a process before this one, of the same id
        { temporaryName ("config.ini", 1), false, false }, // that process runs
        { temporaryName ("b.wav", 1), true, true }, // or it is another namespace's: unwritten for an hour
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
    // The folder's name alone would mark it for removal, and so would that of the file inside.
    // They show that the sweep looks at files only and does not descend.
    ASSERT_TRUE (inner.createDirectory());
    ASSERT_TRUE (inner.getChildFile (temporaryName ("b.wav", deadProcess)).replaceWithText ("x"));

    // 7 is the sum of the rows marked removed: two unlocked, two of a dead process, one old plain,
    // one with this process's id and one old with id 1.
    EXPECT_EQ (AtomicFile::removeStaleTemporaries (folder), 7);

    for (const auto& c : cases)
        EXPECT_EQ (folder.getChildFile (c.name).exists(), ! c.removed) << c.name;

    EXPECT_TRUE (live.getFile().existsAsFile());

    EXPECT_TRUE (inner.getChildFile (temporaryName ("b.wav", deadProcess)).existsAsFile());
    // A folder that does not exist counts as having nothing to remove, not as an error.
    EXPECT_EQ (AtomicFile::removeStaleTemporaries (folder.getChildFile ("missing")), 0);
}

TEST_F (AtomicFileSweep, BesideATargetOnlyItsOwnTemporaries)
{
    // "song.krv.bak" begins with the whole of "song.krv", so a sweep that compared just the start
    // of the name would remove its temporary as well.
    for (const auto* name : { "song.krv", "song.krv.bak", "other.krv" })
        write (temporaryName (name, deadProcess), "x");

    EXPECT_EQ (AtomicFile::removeStaleSiblings (folder.getChildFile ("song.krv")), 1);
    EXPECT_EQ (listing(), juce::StringArray (temporaryName ("other.krv", deadProcess), temporaryName ("song.krv.bak", deadProcess)));
    EXPECT_EQ (AtomicFile::removeStaleSiblings (juce::File()), 0);

    // Replacing a target sweeps beside it, sparing a writer at work.
    write (temporaryName ("song.krv", deadProcess), "x");
    // The lock counts even though the sweep runs in the process that holds it: two writers of one
    // target in this process must not remove each other's files.
    const LockedTemporary mine (folder.getChildFile ("song.krv"));
    EXPECT_TRUE (AtomicFile::replace (write (".song.krv.new", "new"), folder.getChildFile ("song.krv")));
    EXPECT_EQ (listing(), sorted ({ temporaryName ("other.krv", deadProcess), mine.getFile().getFileName(),
                                    temporaryName ("song.krv.bak", deadProcess), "song.krv" }))
        << listing().joinIntoString (" ");

    // Placing one lists nothing, whether it is placed or already there: its
    // writer sweeps the folder once.
    int listed = 0;
    // The hook is called with the folder of each listing, so the count shows whether placeIfAbsent
    // looked through the folder at all, which the files alone could not prove.
    AtomicFile::onSweep = [&listed] (const juce::File&) { ++listed; };
    write (temporaryName ("a.wav", deadProcess), "x");

    // The order matters: the first round puts "a.wav" there and the second finds it.
    for (const auto placed : { true, false })
    {
        SCOPED_TRACE (placed ? "placed" : "already there");
        // The temporary is written again each round, because placeIfAbsent uses it up either way,
        // by placing it or by dropping it.
        EXPECT_EQ (AtomicFile::placeIfAbsent (write (".a.wav.new", "new"), folder.getChildFile ("a.wav")), placed);
        EXPECT_EQ (listing(), sorted ({ temporaryName ("a.wav", deadProcess), temporaryName ("other.krv", deadProcess),
                                        mine.getFile().getFileName(), temporaryName ("song.krv.bak", deadProcess),
                                        "a.wav", "song.krv" }));
    }

    // The hook refers to a local variable and would outlive it, so it has to be cleared before the
    // test returns.
    AtomicFile::onSweep = nullptr;
    EXPECT_EQ (listed, 0);
}

TEST_F (AtomicFileSweep, InAFolderOthersWriteToOnlyTheTemporariesOfItsOwnTargets)
{
    for (const auto* name : { "a.wav", "b.wav", "song.krv" })
        write (temporaryName (name, deadProcess), "x");

    const LockedTemporary mine (folder.getChildFile ("c.wav"));
    // The filter gets the target's name, such as "a.wav", taken out of the temporary's. The
    // temporary's own name ends in ".tmp" and would not match.
    const auto isWav = [] (const juce::String& target) { return target.endsWith (".wav"); };

    // The filter accepts "c.wav" too, but that writer holds its lock, so only the temporaries of
    // "a.wav" and "b.wav" go.
    EXPECT_EQ (AtomicFile::removeStaleTemporaries (folder, isWav), 2);
    EXPECT_EQ (listing(), juce::StringArray (mine.getFile().getFileName(), temporaryName ("song.krv", deadProcess)));
    // A null filter claims no target, so nothing is removed, though the dead writer's "song.krv"
    // temporary is still there. Leaving the argument out means the opposite: temporaries of
    // whatever target.
    EXPECT_EQ (AtomicFile::removeStaleTemporaries (folder, nullptr), 0);
    EXPECT_EQ (listing().size(), 2);
}

TEST_F (AtomicFileSweep, ANameThatIsNotUtf8IsPassedOver)
{
    // Any bytes make a name here: an over-long form once made JUCE's listing
    // write past its string. The file is made and removed by its bytes.
    const auto raw = folder.getFullPathName().toStdString() + "/.x\xc0\x80" + std::string (64, 'y') + ".tmp";
    // Opened through the system call so that the bytes reach the disk as they are. "\xc0\x80" is
    // an over-long encoding of the zero character, which strict UTF-8 forbids.
    const auto fd = ::open (raw.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE (fd, 0);
    ::close (fd);
    write (temporaryName ("config.ini", deadProcess), "x");

    // The count of 1 shows that the odd name does not end the sweep: the ordinary stale file
    // beside it is still removed.
    EXPECT_EQ (AtomicFile::removeStaleTemporaries (folder), 1);
    EXPECT_EQ (::access (raw.c_str(), F_OK), 0);
    // Has to happen before TearDown, whose deleteRecursively lists the folder through JUCE.
    EXPECT_EQ (::unlink (raw.c_str()), 0);
}

//==============================================================================
using AtomicFileSync = AtomicFileFolder;

TEST_F (AtomicFileSync, TheTemporaryBeforeAndTheFolderAfterThePlacing)
{
    std::vector<juce::File> synced;
    // Records each flush in the order it happens; the checks below depend on that order as much as
    // on which files are named.
    AtomicFile::onSync = [&synced] (const juce::File& f) { synced.push_back (f); };

    const auto target = write ("config.ini", "old");
    auto temporary = write (".config.ini.1.tmp", "new");
    EXPECT_TRUE (AtomicFile::replace (temporary, target));
    // The content has to reach the disk before the target's name points at it, or a crash could
    // leave the target empty or partly written. The move is a change to the folder, so the folder
    // is flushed after it. Files compare by path, so the temporary still matches although it has
    // been moved away.
    EXPECT_EQ (synced, (std::vector<juce::File> { temporary, folder }));

    synced.clear();
    temporary = write (".a.wav.1.tmp", "new");
    EXPECT_TRUE (AtomicFile::placeIfAbsent (temporary, folder.getChildFile ("a.wav")));
    EXPECT_EQ (synced, (std::vector<juce::File> { temporary, folder }));

    // A placing refused flushes no folder; a temporary that cannot be flushed is not placed.
    synced.clear();
    temporary = write (".a.wav.2.tmp", "newer");
    EXPECT_FALSE (AtomicFile::placeIfAbsent (temporary, folder.getChildFile ("a.wav")));
    // The temporary is flushed before it is known whether the target is free, so a refusal still
    // shows that one flush.
    EXPECT_EQ (synced, (std::vector<juce::File> { temporary }));
    EXPECT_FALSE (AtomicFile::replace (folder.getChildFile ("missing.tmp"), target));
    EXPECT_EQ (target.loadFileAsString(), "new");

    // Cleared because the hook refers to the local list, which ends with this test.
    AtomicFile::onSync = nullptr;
}

//==============================================================================
TEST_F (AtomicFilePlace, PlacesWhenTheTargetIsAbsent)
{
    const auto target = folder.getChildFile ("a.wav");
    const auto temporary = write (".a.wav.1.tmp", "first");

    EXPECT_TRUE (AtomicFile::placeIfAbsent (temporary, target));
    EXPECT_EQ (target.loadFileAsString(), "first");
    // The temporary's name is gone as well: a placed file must not stay reachable under both
    // names.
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

    // A folder counts as an existing target just as a file does. In the last row nothing is in the
    // way, but the file has nowhere to go.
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
        // Dropped in each of the three cases, so a caller that is refused has nothing to clean up
        // and must not expect to use the file again.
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

    // Each temporary holds its writer's number, so the target's text tells whose file was placed.
    // They are written before the threads start, so the race is over the placing alone.
    for (int i = 0; i < numWriters; ++i)
        temporaries.push_back (write (".a.wav." + juce::String (i) + ".tmp", "writer " + juce::String (i)));

    std::atomic<bool> go { false };
    std::atomic<int> winners { 0 };
    std::atomic<int> winner { -1 };
    std::vector<std::thread> threads;

    for (int i = 0; i < numWriters; ++i)
        threads.emplace_back ([&, i]
        {
            // The threads wait here until all have been started; otherwise the first could be done
            // before the last exists, and there would be no race.
            while (! go.load())
                std::this_thread::yield();

            // Checking for the target and then moving over it in two steps would let two threads
            // both find it absent. Exactly one success requires that the check and the placing are
            // a single step.
            if (AtomicFile::placeIfAbsent (temporaries[(size_t) i], target))
            {
                ++winners;
                winner = i;
            }
        });

    go = true;

    for (auto& thread : threads)
        thread.join();

    // Asserted first, because with more than one winner the number stored in winner would just be
    // that of the last to write it.
    ASSERT_EQ (winners.load(), 1);
    EXPECT_EQ (target.loadFileAsString(), "writer " + juce::String (winner.load()));
    // The seven losing temporaries have to be gone too, not just the winner's.
    EXPECT_EQ (listing(), juce::StringArray ("a.wav"));
}
//==============================================================================
using AtomicFileLocked = AtomicFileFolder;

TEST_F (AtomicFileLocked, IsCreatedEmptyAndKeptWhileItsWriterHoldsIt)
{
    const auto target = write ("config.ini", "old");

    {
        // Lives in a scope of its own, so that its destructor has run before the checks that
        // follow.
        const LockedTemporary locked (target);
        const auto& temporary = locked.getFile();
        ASSERT_TRUE (temporary.existsAsFile());
        EXPECT_EQ (temporary.getSize(), 0);

        // Written through a stream of its own, which ends before the placing.
        {
            auto stream = AtomicFile::openForWriting (temporary);
            ASSERT_NE (stream, nullptr);
            EXPECT_TRUE (stream->writeText ("new", false, false, nullptr));
        }

        // Asked after the stream has closed, which must not free the lock. With classic POSIX
        // record locks, closing any descriptor of a file drops the process's locks on it.
        EXPECT_EQ (LockedTemporary::removeIfUnlocked (temporary), LockedTemporary::Sweep::kept);
        EXPECT_EQ (AtomicFile::removeStaleTemporaries (folder), 0);
        EXPECT_TRUE (temporary.existsAsFile());
        EXPECT_TRUE (AtomicFile::replace (temporary, target));
    }

    // Placed, the file is the target's: its end leaves it.
    EXPECT_EQ (target.loadFileAsString(), "new");
    EXPECT_EQ (listing(), juce::StringArray ("config.ini"));

    // Not placed, it goes with its object.
    {
        // Here the destructor has to remove the file, whereas after a replace it has to leave the
        // target alone.
        const LockedTemporary locked (target);
        EXPECT_TRUE (locked.getFile().existsAsFile());
    }

    EXPECT_EQ (listing(), juce::StringArray ("config.ini"));

    // One whose folder is missing names the file it could not create.
    const LockedTemporary missing (folder.getChildFile ("missing").getChildFile ("a.wav"));
    // A failed creation is not signalled by an empty File, so a caller can still name the path in
    // an error message. An empty File comes back only when the target itself is empty.
    EXPECT_EQ (missing.getFile().getParentDirectory(), folder.getChildFile ("missing"));
    EXPECT_FALSE (missing.getFile().exists());
    EXPECT_EQ (LockedTemporary (juce::File()).getFile(), juce::File());
}

TEST_F (AtomicFileLocked, AnotherProcessesWriterKeepsItsTemporaryUntilItIsKilled)
{
    const auto target = folder.getChildFile ("song.krv");
    int fds[2];
    ASSERT_EQ (::pipe2 (fds, O_CLOEXEC), 0);

    // Read before the fork, so the child has its parent's id to compare with.
    const auto parent = ::getpid();
    const auto child = ::fork();
    ASSERT_GE (child, 0);

    if (child == 0)
    {
        ::prctl (PR_SET_PDEATHSIG, SIGKILL);

        // The death signal is sent only if the parent dies after prctl. Had it died between the
        // fork and that call, the child would already have another parent, and this check makes it
        // exit instead of waiting for ever.
        if (::getppid() == parent)
        {
            const LockedTemporary locked (target);
            const char ready = 1;
            // Sent once the temporary exists and is locked, so the parent cannot look at the
            // folder too early.
            juce::ignoreUnused (::write (fds[1], &ready, 1));

            // The child does not leave this loop by itself. Only a signal ends it, so the
            // destructor of its temporary does not run and the file stays behind, as with a writer
            // that was killed.
            for (;;)
                ::pause();
        }

        ::_exit (0);
    }

    ::close (fds[1]);
    // This side closed its own write end first; with that still open, the read would wait for ever
    // if the child ended without writing, instead of returning 0.
    char ready = 0;
    ASSERT_EQ (::read (fds[0], &ready, 1), 1); // the end of the pipe, should the child end first
    ::close (fds[0]);

    ASSERT_EQ (listing().size(), 1);
    // The name was generated in the child, so the parent can learn it only from the listing, where
    // it has to be the one entry.
    const auto temporary = folder.getChildFile (listing()[0]);

    // Unwritten for an hour, its writer still holds it.
    ASSERT_TRUE (temporary.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1)));
    EXPECT_EQ (AtomicFile::removeStaleTemporaries (folder), 0);
    EXPECT_EQ (AtomicFile::removeStaleSiblings (target), 0);
    EXPECT_TRUE (temporary.existsAsFile());

    ::kill (child, SIGKILL);
    int status = 0;
    // kill only sends the signal. The lock is free once the child has ended and the kernel has
    // closed its descriptors, so the sweep must wait for that.
    ASSERT_EQ (::waitpid (child, &status, 0), child);

    EXPECT_EQ (AtomicFile::removeStaleSiblings (target), 1);
    EXPECT_TRUE (listing().isEmpty()) << listing().joinIntoString (" ");
}

//==============================================================================
using AtomicFileSweepOnce = AtomicFileFolder;

/** Counts the sweeps' listings of each folder while it lives. */
class ListingCounter
{
public:
    // There is one hook for the whole program, so only one counter may live at a time. The hook
    // keeps a pointer to this object, and the mutex is needed because sweeps call it from several
    // threads.
    ListingCounter()
    {
        AtomicFile::onSweep = [this] (const juce::File& folder) {
            const std::lock_guard<std::mutex> lock (mutex);
            ++counts[folder.getFullPathName()];
        };
    }

    // Threads that sweep have to be joined before this runs, since the hook is changed without a
    // lock.
    ~ListingCounter() { AtomicFile::onSweep = nullptr; }

    // A folder that was never listed is added with a count of 0, so asking about it is valid.
    int of (const juce::File& folder)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return counts[folder.getFullPathName()];
    }

private:
    std::mutex mutex;
    std::map<juce::String, int> counts;
};

TEST_F (AtomicFileSweepOnce, AFolderIsListedOncePerScopeAndNotAfterAWholeSweep)
{
    const auto isWav = [] (const juce::String& target) { return target.endsWith (".wav"); };
    const auto isKrv = [] (const juce::String& target) { return target.endsWith (".krv"); };

    // An empty and a full folder have to give the same counts: the number of listings must not
    // grow with the number of files.
    for (const auto numFiles : { 0, 1000 })
    {
        SCOPED_TRACE (numFiles);
        const auto sub = folder.getChildFile ("files " + juce::String (numFiles));
        ASSERT_TRUE (sub.createDirectory());

        for (int i = 0; i < numFiles; ++i)
            ASSERT_TRUE (sub.getChildFile (juce::String (i) + ".wav").create());

        ASSERT_TRUE (sub.getChildFile (temporaryName ("a.wav", deadProcess)).create());
        ASSERT_TRUE (sub.getChildFile (temporaryName ("b.wav", deadProcess)).create());
        ASSERT_TRUE (sub.getChildFile (temporaryName ("song.krv", deadProcess)).create());

        // Made after the folder is filled and before the first sweep, so that it counts every
        // listing of this folder.
        ListingCounter listings;

        // Eight threads at once, many times each: one listing, one removal each.
        std::atomic<int> removed { 0 };
        std::vector<std::thread> threads;

        for (int t = 0; t < 8; ++t)
            threads.emplace_back ([&] {
                // 8 threads with 50 calls each make 400 calls, and only one of them may list the
                // folder. The others have to return 0, so the sum stays at the two ".wav"
                // temporaries.
                for (int i = 0; i < 50; ++i)
                    removed += AtomicFile::removeStaleTemporariesOnce (sub, "wav", isWav);
            });

        for (auto& thread : threads)
            thread.join();

        EXPECT_EQ (listings.of (sub), 1);
        EXPECT_EQ (removed.load(), 2);

        // Another scope is swept once too; after a whole sweep no scope is.
        ASSERT_TRUE (sub.getChildFile (temporaryName ("c.wav", deadProcess)).create());
        // "song.krv" was outside the first scope and is still there, so this scope's first call
        // removes it with a second listing. The repeated call lists nothing.
        EXPECT_EQ (AtomicFile::removeStaleTemporariesOnce (sub, "krv", isKrv), 1);
        EXPECT_EQ (AtomicFile::removeStaleTemporariesOnce (sub, "krv", isKrv), 0);
        // The temporary of "c.wav" is new and matches, yet it stays: a scope that has been swept
        // is not looked at again, whatever has appeared since.
        EXPECT_EQ (AtomicFile::removeStaleTemporariesOnce (sub, "wav", isWav), 0);
        EXPECT_EQ (listings.of (sub), 2);

        // The unconditional sweep ignores what is remembered: it makes the third listing and
        // removes the temporary of "c.wav". It covers every target, so even the unused scope
        // "other" has nothing left to do.
        EXPECT_EQ (AtomicFile::removeStaleTemporaries (sub), 1);
        EXPECT_EQ (AtomicFile::removeStaleTemporariesOnce (sub, "other", isWav), 0);
        EXPECT_EQ (listings.of (sub), 3);
        // Hidden files are left out, so this counts the ordinary ".wav" files, none of which a
        // sweep may remove.
        EXPECT_EQ (sub.getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles), numFiles);
    }

    // A folder not there yet is swept once it is.
    const auto later = folder.getChildFile ("later");
    // A missing folder must not be remembered as swept, or the temporary put there below would
    // stay for the rest of the run.
    EXPECT_EQ (AtomicFile::removeStaleTemporariesOnce (later, "wav", isWav), 0);
    ASSERT_TRUE (later.createDirectory());
    ASSERT_TRUE (later.getChildFile (temporaryName ("a.wav", deadProcess)).create());
    EXPECT_EQ (AtomicFile::removeStaleTemporariesOnce (later, "wav", isWav), 1);
}

TEST_F (AtomicFileSweepOnce, ReplacingSweepsBesideEachTargetOnce)
{
    ListingCounter listings;
    // An ASSERT that fails in here returns from the lambda only; the loop below goes on to its
    // next save.
    const auto save = [this] (const juce::String& name) {
        const LockedTemporary locked (folder.getChildFile (name));

        auto stream = AtomicFile::openForWriting (locked.getFile());
        ASSERT_NE (stream, nullptr);
        ASSERT_TRUE (stream->writeText ("new", false, false, nullptr));
        // Ends the stream by hand, as there is no inner scope here: the text has to be written out
        // before replace flushes and moves the file.
        stream.reset();

        ASSERT_TRUE (AtomicFile::replace (locked.getFile(), folder.getChildFile (name)));
    };

    write (temporaryName ("song.krv", deadProcess), "x");

    for (int i = 0; i < 20; ++i)
        save ("song.krv");

    // The first of the 20 saves lists the folder and removes the dead writer's temporary; the
    // other 19 find the target remembered.
    EXPECT_EQ (listings.of (folder), 1);
    EXPECT_EQ (listing(), juce::StringArray ("song.krv"));

    write (temporaryName ("other.krv", deadProcess), "x");
    save ("other.krv");
    save ("other.krv");
    // What is remembered goes by target, not by folder alone: the first save of "other.krv" lists
    // the same folder once more, the second does not, which makes 2.
    EXPECT_EQ (listings.of (folder), 2);
    EXPECT_EQ (listing(), juce::StringArray ("other.krv", "song.krv"));
}

} // namespace
