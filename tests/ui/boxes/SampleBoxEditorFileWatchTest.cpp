/*
 * Checks how the editor's timer notices that its file changed on disk. A row opens the box, stops
 * the timer, changes the file and then calls timerCallback by hand until the reload spinner
 * appears or 45 ticks have gone by. The outcome rests on fileWatch.fileTime, taken on opening: 0
 * stands for a file that was absent then, and its later appearance must not start a reload.
 */
#include "SampleBoxEditorActionsRig.h"

//==============================================================================
TEST (SampleBoxEditorFileWatch, AChangedFileReloadsWithinFifteenTicksOnlyWhenItWasSeen)
{
    namespace t = sampleBoxEditorActionsTest;

    enum class Change
    {
        newTime,
        none,
        deleted,
        createdAfterOpen
    };

    struct Row
    {
        const char* name;
        Change change;
        bool reloads;
    };

    const Row rows[] = {
        { "saved again", Change::newTime, true },
        { "unchanged", Change::none, false },
        { "deleted", Change::deleted, false },
        { "missing when opened, created later", Change::createdAfterOpen, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const testSupport::ScopedTempFolder files ("SampleWatch");
        const auto tone = files.folder.getChildFile ("Tone.wav");
        const auto opened = t::wholeSecondsAgo (60);

        if (row.change != Change::createdAfterOpen)
        {
            ASSERT_TRUE (t::writeTone (tone, 4800));
            ASSERT_TRUE (tone.setLastModificationTime (opened));
        }

        t::Rig rig ({ { 3, t::sampleBox (3, tone.getFullPathName()) } });
        rig.open (3);
        ASSERT_TRUE (rig.settle());
        EXPECT_EQ (rig.editor->fileWatch.fileTime, row.change == Change::createdAfterOpen ? 0 : opened.toMilliseconds());

        // The ticks are counted by hand from here.
        rig.editor->stopTimer();

        switch (row.change)
        {
            // Only the modification time moves, by two seconds, while the audio stays the same, so
            // the time alone must be enough to start the reload.
            case Change::newTime:
                ASSERT_TRUE (tone.setLastModificationTime (opened + juce::RelativeTime::seconds (2.0)));
                break;
            case Change::deleted:
                ASSERT_TRUE (tone.deleteFile());
                break;
            // The new file's time differs from the stored 0, so a plain test for inequality would
            // reload here. The row shows that 0 has to be treated apart.
            case Change::createdAfterOpen:
                ASSERT_TRUE (t::writeTone (tone, 4800));
                ASSERT_TRUE (tone.setLastModificationTime (opened + juce::RelativeTime::seconds (2.0)));
                break;
            case Change::none:
                break;
        }

        int ticks = 0;

        // The loop stops at the first spinner, so ticks then holds the number of the tick that
        // began the reload. Rows that must not reload run through all 45, three times the allowed
        // fifteen.
        while (ticks < 45 && rig.count ("spinner Reloading File") == 0)
        {
            rig.editor->timerCallback();
            ++ticks;
        }

        if (! row.reloads)
        {
            EXPECT_EQ (rig.count ("spinner Reloading File"), 0);
            EXPECT_FALSE (rig.editor->reloading);
            continue;
        }

        EXPECT_EQ (rig.count ("spinner Reloading File"), 1);
        EXPECT_LE (ticks, 15);
        EXPECT_TRUE (rig.editor->reloading);
        // The new time is already stored while the reload is still running. Otherwise later ticks
        // would see the same difference and start another one.
        EXPECT_EQ (rig.editor->fileWatch.fileTime, tone.getLastModificationTime().toMilliseconds());

        // The reload ends with the spinner hidden, and the same time starts none again.
        rig.editor->startTimer (SampleBoxEditor::timerMs);
        ASSERT_TRUE (rig.settle());
        EXPECT_TRUE (rig.spinnerHidden());
        EXPECT_TRUE (rig.context().hasSlot (3));
        rig.editor->stopTimer();

        for (int i = 0; i < 30; ++i)
            rig.editor->timerCallback();

        EXPECT_EQ (rig.count ("spinner Reloading File"), 1);
    }
}
