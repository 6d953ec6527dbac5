/*
 * Drives the sample box editor's toolbar through a rig that records what the editor asks of its
 * surroundings: alerts, questions, code views and spinner calls. A test builds the boxes, opens
 * one, lets loading settle, clicks a button and then compares the records, the stored box and the
 * file on disk. Settling has to come before the click, since the checks on button state and data
 * rely on a finished load. The last test leaves the bare editor for a whole BoxEditor host and
 * follows a pending tempo change through closing.
 */
#include "SampleBoxEditorActionsRig.h"

//==============================================================================
TEST (SampleBoxEditorActions, OpenExternallyHandsThePathOnAsOneArgument)
{
    namespace t = sampleBoxEditorActionsTest;
    const testSupport::ScopedTempFolder files ("SampleExternal");

    struct Row
    {
        const char* fileName;
        bool tone;
        // True when the button must be enabled and the path handed on. Of the two refused rows,
        // run.sh is written to disk but is a script, while missing.wav has a fitting name but is
        // never created.
        bool opens;
    };

    const Row rows[] = {
        { "kick$(touch pwned).wav", true, true },
        { "Snare `touch pwned` ;x.WAV", true, true },
        { "run.sh", false, false },
        { "missing.wav", false, false },
    };

    // The names and the script would create a file called pwned by relative path, so it could land
    // in the working directory as well as beside the samples. It must be absent beforehand, or the
    // check at the end of each row would prove nothing.
    const auto cwdPwned = juce::File::getCurrentWorkingDirectory().getChildFile ("pwned");
    ASSERT_FALSE (cwdPwned.exists());

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.fileName);
        const auto file = files.folder.getChildFile (row.fileName);

        // A missing.wav row takes neither branch, which is what keeps that file off the disk.
        if (row.tone)
        {
            ASSERT_TRUE (t::writeTone (file, 4800));
        }
        else if (juce::String (row.fileName).endsWith (".sh"))
        {
            ASSERT_TRUE (file.replaceWithText ("#!/bin/sh\ntouch pwned\n"));
        }

        t::Rig rig ({ { 7, t::sampleBox (7, file.getFullPathName()) } });
        std::vector<juce::StringArray> launched;
        // The replacement only records the argument list and reports success, so no program is
        // started by the test. It has to be in place before the click.
        rig.editor->externalOpener = ExternalFileOpener ([&launched] (const juce::StringArray& arguments) {
            launched.push_back (arguments);
            return true;
        });

        rig.open (7);
        ASSERT_TRUE (rig.settle());
        EXPECT_EQ (rig.editor->openExternalEditorBtn.isDisabled(), ! row.opens);

        t::click (rig.editor->openExternalEditorBtn);

        if (row.opens)
        {
            ASSERT_EQ (launched.size(), 1u);
            // Comparing the whole array pins down the number of arguments as well as their text:
            // the path is a single element after xdg-open, with its spaces, backticks and $( )
            // unchanged and without added quotes.
            EXPECT_EQ (launched[0], (juce::StringArray { "xdg-open", file.getFullPathName() }));
        }

        // Also when asked directly, past the disabled button, nothing else is handed on.
        rig.editor->openExternally();
        // For a row that opens, the click gave one launch and the direct call a second. For the
        // others both ways must have left the list empty.
        EXPECT_EQ (launched.size(), row.opens ? 2u : 0u);

        EXPECT_FALSE (files.folder.getChildFile ("pwned").exists());
        EXPECT_FALSE (cwdPwned.exists());
    }
}

TEST (SampleBoxEditorActions, SaveMetadataTagsAGoodFileAndAlertsOnAFileWithoutAudio)
{
    namespace t = sampleBoxEditorActionsTest;

    for (const auto audio : { false, true })
    {
        SCOPED_TRACE (audio ? "a WAV" : "a .wav holding text");
        const testSupport::ScopedTempFolder files ("SampleSaveMeta");
        const auto file = files.folder.getChildFile ("Hit.wav");

        if (audio)
        {
            ASSERT_TRUE (t::writeTone (file, 4800));
        }
        else
        {
            ASSERT_TRUE (file.replaceWithText ("this is no audio at all"));
        }

        // Dating the file a minute back leaves a wide gap to the moment of saving, so the later
        // comparison of times does not hinge on how finely the file system stores them.
        const auto opened = t::wholeSecondsAgo (60);
        ASSERT_TRUE (file.setLastModificationTime (opened));
        juce::MemoryBlock before;
        ASSERT_TRUE (file.loadFileAsData (before));

        t::Rig rig ({ { 7, t::sampleBox (7, file.getFullPathName(), "Hit") } });
        rig.open (7);
        ASSERT_TRUE (rig.settle());
        // From here ticks come only from the loop at the end, so the file watch cannot run at an
        // uncontrolled moment between the save and the checks.
        rig.editor->stopTimer();
        // This holds for the text file too: its contents do not disable the button, so the failure
        // shows only after the click, as an alert.
        ASSERT_FALSE (rig.editor->saveMetaBtn.isDisabled());

        t::click (rig.editor->saveMetaBtn);
        juce::MemoryBlock after;
        ASSERT_TRUE (file.loadFileAsData (after));

        // When the file cannot be read as audio, saving must report it once and leave every byte
        // as it was. The remaining checks concern a successful write, so this round ends here.
        if (! audio)
        {
            ASSERT_EQ (rig.alerts.size(), 1u);
            EXPECT_EQ (rig.alerts[0].first, "Save Metadata");
            EXPECT_EQ (rig.alerts[0].second, "Cannot read audio file: " + file.getFullPathName());
            EXPECT_TRUE (after == before);
            continue;
        }

        EXPECT_TRUE (rig.alerts.empty());
        EXPECT_FALSE (after == before);
        // ISFT is the RIFF INFO identifier for the software that made a file. Finding it shows
        // that a tag was written, which a mere difference in bytes would not.
        EXPECT_TRUE (t::containsBytes (after, "ISFT"));
        EXPECT_GT (file.getLastModificationTime().toMilliseconds(), opened.toMilliseconds());

        // Our own write is no change to reload.
        for (int i = 0; i < 45; ++i)
            rig.editor->timerCallback();

        // Forty-five ticks are three times the fifteen within which the file watch tests expect a
        // changed file to reload, so a write mistaken for an outside change would have shown by
        // now.
        EXPECT_EQ (rig.count ("spinner Reloading File"), 0);
        EXPECT_FALSE (rig.editor->reloading);
    }
}

TEST (SampleBoxEditorActions, ClearBoxAsksAndClearsOnlyOnYes)
{
    namespace t = sampleBoxEditorActionsTest;

    for (const auto yes : { true, false })
    {
        SCOPED_TRACE (yes ? "yes" : "no");
        t::Rig rig ({ { 7, t::sampleBox (7, {}) } });
        int cleared = 0;
        // The editor does not clear the box itself but calls this function, so counting the calls
        // is enough to tell whether clearing was requested.
        rig.editor->onClearBox = [&cleared] { ++cleared; };
        rig.open (7);
        ASSERT_TRUE (rig.settle());

        t::click (rig.editor->clearBoxBtn);
        // The rig keeps the question instead of answering it, which lets the test look at the
        // undecided state: the click alone must not clear anything.
        ASSERT_EQ (rig.questions.size(), 1u);
        EXPECT_EQ (rig.questions[0].title, "Clear Sample Box");
        EXPECT_EQ (rig.questions[0].message, "Are you sure you want to clear this sample box?");
        EXPECT_EQ (rig.questions[0].button, "OK");
        EXPECT_EQ (cleared, 0);

        rig.questions[0].answer (yes);
        EXPECT_EQ (cleared, yes ? 1 : 0);
    }
}

TEST (SampleBoxEditorActions, DebugBoxPostsTheBoxAsJsonOverSeveralLines)
{
    namespace t = sampleBoxEditorActionsTest;
    t::Rig rig ({ { 7, t::sampleBox (7, {}, "Shown") } });
    // The array gives the JSON a nested value to carry. A var holding a DynamicObject shares it by
    // reference, so this changes the rig's own box, and it does so before the editor opens it.
    rig.box (7).getDynamicObject()->setProperty (t::ids::choke, juce::Array<juce::var> { 3, 17 });
    rig.open (7);
    ASSERT_TRUE (rig.settle());

    t::click (rig.editor->dbg4Btn);
    ASSERT_EQ (rig.codeViews.size(), 1u);
    const auto& text = rig.codeViews[0];
    // JSON written on one line would give a count of 1, so five or more means the text is laid out
    // for reading.
    EXPECT_GE (juce::StringArray::fromLines (text).size(), 5);
    const auto parsed = testSupport::parseJson (text.toRawUTF8());
    // Both sides pass through the same t::json, so the line breaks of the shown text play no part
    // and only the content is compared.
    EXPECT_EQ (t::json (parsed), t::json (rig.box (7)));
    EXPECT_EQ (parsed[t::ids::name].toString(), "Shown");

    // The other debug buttons show nothing.
    for (auto* button : { &rig.editor->dbg1Btn, &rig.editor->dbg2Btn, &rig.editor->dbg3Btn })
        t::click (*button);

    EXPECT_EQ (rig.codeViews.size(), 1u);
}

//==============================================================================
TEST (SampleBoxEditorHost, TheHostOpensItForASampleBoxAndItsCloseAppliesWithoutSpinner)
{
    namespace t = sampleBoxEditorActionsTest;
    const testSupport::ScopedTempFolder files ("SampleHost");
    const auto tone = files.folder.getChildFile ("Tone.wav");
    ASSERT_TRUE (t::writeTone (tone, 48000));

    // Box 69 is pad 4 of page 1.
    t::Rig rig ({ { 69, t::sampleBox (69, tone.getFullPathName()) } }, 1);
    rig.context().settings.setProperty (t::ids::boxEdited, true, nullptr);
    BoxEditor host (rig.processor);
    host.setBounds (0, 0, 460, 677);
    host.selectBox (4);

    auto& editor = host.getSampleEditor();
    EXPECT_EQ (host.currentType, 5);
    EXPECT_TRUE (editor.isVisible());
    EXPECT_FALSE (host.getEmptyEditor().isVisible());
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 10, t::editorWidth, t::editorHeight));
    EXPECT_EQ (editor.boxId, 69);
    EXPECT_TRUE (editor.loaded);
    // The host has its own editor, so the wait looks at that one's reloading flag as well as at
    // the loader; the sample length is read only once both are done.
    ASSERT_TRUE (testSupport::runMessageLoopUntil (
        [&] { return ! rig.loader().isBusy() && ! editor.reloading; }, 60000));
    EXPECT_DOUBLE_EQ (editor.sampleLength, 48000.0);

    // The knob is switched on before it is set, because a knob that is off does not turn. The new
    // value leaves the editor dirty, which is what closing has to act on.
    t::switchKnob (editor.processing.tempoChangeKnob);
    editor.processing.tempoChangeKnob.setValue (80, true);
    ASSERT_TRUE (editor.dirty);

    host.closeCurrentEditor();
    EXPECT_FALSE (editor.isVisible());
    EXPECT_FALSE (editor.loaded);
    // The knob's 80 percent is stored as its inverse, 100 / 80 = 1.25. Both the box and the last
    // sample in the settings must hold it right after closing, while the wait for the conversion
    // is still to come.
    EXPECT_DOUBLE_EQ ((double) rig.box (69)[t::ids::tempoRatio], 1.25);
    EXPECT_DOUBLE_EQ ((double) rig.processor.settings->getProperty (t::ids::lastSample)[t::ids::tempoRatio], 1.25);
    EXPECT_EQ (rig.count ("spinner Applying Filters"), 0);

    // The conversion still ends, and the timer stops itself afterwards.
    ASSERT_TRUE (testSupport::runMessageLoopUntil (
        [&] { return ! rig.loader().isBusy() && ! editor.reloading; }, 60000));
    // 48000 frames times 1.25 gives 60000; the margin of two frames leaves room for rounding in
    // the conversion.
    EXPECT_NEAR (rig.processor.samplePlayer.getBoxSampleLength (69), 60000.0, 2.0);
    EXPECT_FALSE (editor.isTimerRunning());
    EXPECT_EQ (rig.count ("spinner Applying Filters"), 0);
}
