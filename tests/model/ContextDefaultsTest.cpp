/*
 * Checks the state of a newly built Context and the work its construction does on disk. Most tests
 * build one and read its fields without calling anything else, so they fix the starting values
 * that other code can count on. Two look at files: the settings written during construction and
 * the clearing of leftover temporary files. The last test stands apart and covers the cutting of a
 * fixed-length trailer from a project text.
 */
#include "ContextRig.h"

#include "model/LockedTemporary.h"

namespace contextDefaultsTest
{
using namespace contextRig;

namespace
{
//==============================================================================
TEST (ContextDefaults, BareContextHasTheInitialValues)
{
    Context context;

    EXPECT_EQ (context.bpm.load(), 120.0);
    EXPECT_EQ (context.timeSigNumerator.load(), 4);
    EXPECT_EQ (context.timeSigDenominator.load(), 4);
    EXPECT_EQ (context.sampleOverallVol.load(), 1.0f);
    EXPECT_TRUE (context.latencyCom.load());
    EXPECT_EQ (context.panelType.load(), 0);
    EXPECT_FALSE (context.blockControllerInput.load());
    EXPECT_FALSE (context.strictMode.load());
    EXPECT_EQ (context.pageNo.load(), 0);
    EXPECT_FALSE (context.timelineEndActive.load());
    EXPECT_EQ (context.timelineEnd.load(), 0);
    EXPECT_FALSE (context.timelineLoop.load());
    EXPECT_EQ (context.maxSampleSeconds, 32.0);
    EXPECT_TRUE (context.isStandalone);
    EXPECT_FALSE (context.loaderBusy.load());
    EXPECT_FALSE (context.outputSuspended.load());

    ASSERT_EQ (context.trackAudible.size(), 12u);

    for (const auto& audible : context.trackAudible)
        EXPECT_TRUE (audible.load());

    // The type is checked both against the identifier and as plain text, so a change to the
    // identifier's spelling fails here too.
    EXPECT_TRUE (context.settings.hasType (ids::settings));
    EXPECT_EQ (context.settings.getType().toString(), "settings");
    EXPECT_EQ (context.settings.getNumProperties(), 0);
    EXPECT_EQ (context.settings.getNumChildren(), 0);

    EXPECT_FALSE (context.selectionActive);
    // All four bounds start at -1, since 0 would already be a real column or row.
    EXPECT_EQ (context.selectionLeft, -1);
    EXPECT_EQ (context.selectionTop, -1);
    EXPECT_EQ (context.selectionRight, -1);
    EXPECT_EQ (context.selectionBottom, -1);
    EXPECT_TRUE (context.slots.empty());
    EXPECT_TRUE (context.loadedSamples.empty());
    EXPECT_FALSE (context.history.canUndo());
    EXPECT_FALSE (context.onGridDragStart);
    EXPECT_FALSE (context.onGridMouseWheel);

    // The shared default document itself, not a copy of it.
    EXPECT_EQ (context.projectData.getDynamicObject(), DefaultProjectData::defaultLaunchpadData().getDynamicObject());
}

TEST (ContextDefaults, IconNumbersRunZeroThen40To125Then264Then126To263)
{
    Context context;
    const auto& icons = context.selectableIconNumbers;

    // One zero, 86 numbers from 40 to 125, then 264, and 138 numbers from 126 to 263 make 226. The
    // indexes below follow from this: 1 + 86 = 87 is the place of 264.
    ASSERT_EQ (icons.size(), 226);
    EXPECT_EQ (icons[0], 0);
    EXPECT_EQ (icons[1], 40);
    EXPECT_EQ (icons[86], 125);
    EXPECT_EQ (icons[87], 264);
    EXPECT_EQ (icons[88], 126);
    EXPECT_EQ (icons[225], 263);

    // Starts at 2, because index 1 jumps from 0 to 40. The second loop starts at 89 for the same
    // reason: index 88 goes back from 264 to 126.
    for (int i = 2; i <= 86; ++i)
        EXPECT_EQ (icons[i], icons[i - 1] + 1) << i;

    for (int i = 89; i <= 225; ++i)
        EXPECT_EQ (icons[i], icons[i - 1] + 1) << i;
}

TEST (ContextDefaults, DefaultSlotPlaysNothingAtFullGain)
{
    Context context;
    const auto& slot = context.defaultSlot;

    EXPECT_EQ (slot.bufferIndex, -1);
    EXPECT_FALSE (slot.playing);
    EXPECT_FALSE (slot.fading);
    // Exact comparison works for these gains because 1 has an exact floating-point form.
    EXPECT_EQ (slot.velocityGain, 1.0f);
    EXPECT_EQ (slot.fadeVelocityGain, 1.0f);
    EXPECT_EQ (slot.gainLeft, 1.0f);
    EXPECT_EQ (slot.gainRight, 1.0f);
    EXPECT_EQ (slot.endFadeGain, 1.0);
    EXPECT_EQ (slot.fadeGain, 1.0);
    EXPECT_TRUE (slot.velocityEnabled);
    EXPECT_EQ (slot.boxId, 0);
    EXPECT_EQ (slot.position, 0);
    EXPECT_EQ (slot.endPosition, 0);
    EXPECT_EQ (slot.output, 0);
    EXPECT_FALSE (slot.repeat);
}

TEST (ContextDefaults, SignatureKeyIs21PrintableCharacters)
{
    Context context;

    ASSERT_EQ (context.signatureKey.length(), 21);

    // Leaves out the blank but includes the tilde, which is the range 33 to 126 in ASCII.
    for (auto c : context.signatureKey)
        EXPECT_TRUE (c > ' ' && c <= '~') << static_cast<int> (c);
}

TEST (ContextDefaults, SettingsFileHoldsEveryKeyAfterConstruction)
{
    Context context;

    // Comes first because the contents of the file say nothing about the construction if it could
    // not be written.
    ASSERT_TRUE (context.appSettings.iniWritable);
    juce::StringArray lines;
    // Carriage return and line feed each split the text, so empty entries appear between the lines
    // and have to go before counting.
    lines.addTokens (context.appSettings.iniFile.loadFileAsString(), "\r\n", {});
    lines.removeEmptyStrings();

    // An expectation is enough here: juce::StringArray gives an empty string for an index past its
    // end, so a short file fails the checks below without a crash.
    EXPECT_EQ (lines.size(), 8);
    EXPECT_TRUE (lines[0].startsWith ("cacheFolder="));
    EXPECT_TRUE (lines[7].startsWith ("mediaExplorerFolders="));
}

TEST (ContextDefaults, StartRemovesWhatKilledWritersLeftInItsOwnFolders)
{
    const auto folder = AppSettings::userApplicationDataFolder().getChildFile ("Korvani");
    const auto cache = folder.getChildFile ("cache");
    ASSERT_TRUE (cache.createDirectory());

    const auto hourAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
    // Sixty-four hexadecimal digits and the extension, the form of a finished file in the cache.
    const auto digest = juce::String::repeatedString ("0f", 32) + ".wav";
    // Of this process's id in the earlier versions' form: a process before it
    // (its own writers lock theirs, as the one at work below).
    const auto ours = ".config.ini." + juce::String ((int) ::getpid()) + "-0123456789abcdef0.tmp";
    // Holds its lock until the test ends, so it is at work during the whole construction below.
    // Its date is set back an hour so that it can't survive merely for being recent.
    const LockedTemporary atWork (cache.getChildFile (digest));
    ASSERT_TRUE (atWork.getFile().setLastModificationTime (hourAgo));

    // A name that carries a process id is judged by that process, so it can go however new it is.
    // A name without one goes only when it is old. Names of another form stay whatever their age,
    // and so does the finished cache file in the last row.
    const struct
    {
        juce::File file;
        bool old, removed;
    } cases[] = {
        { folder.getChildFile (".config.ini.999999999-0123456789abcdef0.tmp"), false, true }, // its writer is gone
        { folder.getChildFile (".mediadb.bin.0123456789abcdef0123.tmp"), true, true }, // an earlier run's
        { folder.getChildFile (".userbeats.json.0123456789abcdef01.tmp"), false, false }, // too recent to tell
        { folder.getChildFile (ours), false, true },
        { folder.getChildFile ("notes.tmp"), true, false },
        { folder.getChildFile (".config.ini.backup.tmp"), true, false },
        { cache.getChildFile ("." + digest + ".999999999-0123456789abcdef0.tmp"), false, true },
        { cache.getChildFile ("." + digest + ".0123456789abcdef0.tmp"), true, true },
        { cache.getChildFile (digest), true, false },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (c.file.replaceWithText ("x"));

        if (c.old)
        {
            // Has to follow the writing, which sets the modification time to now.
            ASSERT_TRUE (c.file.setLastModificationTime (hourAgo));
        }
    }

    {
        // The construction does the clearing. The block ends the Context before the files are
        // examined, and the check on its cache folder makes sure that it worked on the folder
        // prepared above.
        Context context;
        EXPECT_EQ (juce::File (context.appSettings.cacheFolder), cache);
    }

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.file.exists(), ! c.removed) << c.file.getFileName();
        // Removes the survivors, so that they can't affect a later test or run.
        c.file.deleteFile();
    }

    // The lock is still held here, so the file must have outlasted the start.
    EXPECT_TRUE (atWork.getFile().existsAsFile());
}

//==============================================================================
TEST (ContextTrailer, RemovesTwentyCharactersNotBytes)
{
    const juce::String twenty ("abcdefghijklmnopqrst");
    // The padding counts characters, so this is twenty euro signs, or sixty bytes in UTF-8.
    const juce::String euros = juce::String (juce::CharPointer_UTF8 ("\xe2\x82\xac")).paddedRight (0x20ac, 20);
    const juce::String smile (juce::CharPointer_UTF8 ("\xf0\x9f\x98\x80"));

    struct Case
    {
        juce::String text, expected;
    };

    // Texts of up to twenty characters become empty. The row with two smileys has 2 + 18 + 2 = 22
    // characters and keeps "ab". Counted in UTF-16 units it would have 24, and "abcd" would be
    // left.
    const Case cases[] = {
        { "", "" },
        { "abc", "" },
        { twenty.substring (1), "" },
        { twenty, "" },
        { "12345" + twenty, "12345" },
        { juce::String (juce::CharPointer_UTF8 ("h\xc3\xa9llo")) + euros, juce::String (juce::CharPointer_UTF8 ("h\xc3\xa9llo")) },
        { "ab" + twenty.substring (2) + smile + smile, "ab" },
        { "{\"a\":1}" + euros, "{\"a\":1}" },
    };

    for (const auto& c : cases)
    {
        // The function edits its argument in place, so it gets a copy and the case keeps its text
        // for the message.
        auto text = c.text;
        stripProjectTrailer (text);
        EXPECT_EQ (text, c.expected) << c.text;
    }
}
} // namespace
} // namespace contextDefaultsTest
