/*
 * Runs the page editor's metadata save on real WAV files and checks what the user is asked, which
 * files change and what is reported. Each table row gets fresh files, a fresh rig and a confirm
 * callback that answers at once, so an accepted run is already under way when saveMetadata()
 * returns. Its end arrives through the message loop, which the test must pump before it looks at
 * files and alerts. The second test destroys the editor during such a run and checks that no alert
 * follows.
 */
#include "PageEditorRig.h"

//==============================================================================
TEST (PageEditorSaveMeta, AsksWithTheCountAndTagsOnAWorker)
{
    // Selection bounds are inclusive, zero-based columns and rows, and a box id on the first page
    // is row * 8 + column + 1. Bounds 0, 0, 1, 1 therefore cover boxes 1, 2, 9 and 10; the MP3 in
    // box 10 is not counted, which gives the 3 in the question. Bounds 2, 0, 2, 1 cover boxes 3
    // and 11, both with "error" set.
    struct Case
    {
        const char* name;
        int left, top, right, bottom;
        bool answer;
        const char* question; // empty: not asked
        std::vector<int> tagged; // indices into the files below
        const char* alert; // empty: none
    };

    // Boxes: 1 a sample (a.wav), 9 a loop (b.wav), 2 a ".wav" without audio,
    // 10 an MP3 sample, 3 a sample with "error" set.
    const std::vector<Case> cases {
        { "one file", 0, 0, 0, 0, true, "Save metadata to 1 selected file?", { 0 }, "" },
        { "two files", 0, 0, 0, 1, true, "Save metadata to 2 selected files?", { 0, 1 }, "" },
        { "three, one without audio", 0, 0, 1, 1, true, "Save metadata to 3 selected files?", { 0, 1 }, "1 file failed to save metadata.\n\nCannot read audio file: " },
        { "answered no", 0, 0, 1, 1, false, "Save metadata to 3 selected files?", {}, "" },
        { "only an MP3 and an error box", 2, 0, 2, 1, true, "", {}, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const testSupport::ScopedTempFolder folder ("PageEditorSaveMeta");
        const juce::String paths[] { pageEditorTest::writeAudio (folder.folder, "a.wav"),
                                     pageEditorTest::writeAudio (folder.folder, "b.wav"),
                                     folder.folder.getChildFile ("c.wav").getFullPathName() };
        // This file has the right extension, so it is counted in the question, and it fails only
        // when the run tries to read it.
        ASSERT_TRUE (juce::File (paths[2]).replaceWithText ("no audio here"));
        const auto mp3 = folder.folder.getChildFile ("d.mp3").getFullPathName();
        const auto errorFile = pageEditorTest::writeAudio (folder.folder, "e.wav");

        // The raw pointers come from temporary strings that live only until the end of this
        // statement, so the rig must finish with them in its constructor.
        pageEditorTest::Rig rig ({ { 1, pageEditorTest::boxJson (5, 1, paths[0]).toRawUTF8() },
                                   { 9, pageEditorTest::boxJson (6, 9, paths[1]).toRawUTF8() },
                                   { 2, pageEditorTest::boxJson (5, 2, paths[2]).toRawUTF8() },
                                   { 10, pageEditorTest::boxJson (5, 10, mp3).toRawUTF8() },
                                   { 3, pageEditorTest::boxJson (5, 3, errorFile, true).toRawUTF8() },
                                   { 11, pageEditorTest::boxJson (5, 11, errorFile, true).toRawUTF8() } });
        auto& context = rig.context;
        const auto projectBefore = juce::JSON::toString (context.projectData, true);
        juce::MemoryBlock before[3];

        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE (juce::File (paths[i]).loadFileAsData (before[i]));

        juce::StringArray asked, alerts;
        rig.processor.confirmCallback = [&asked, &c] (juce::String title, juce::String message, juce::String button,
                                                      std::function<void (bool)> answer) {
            asked.addArray ({ title, message, button });
            answer (c.answer);
        };
        rig.processor.alertCallback = [&alerts] (juce::String title, juce::String message) { alerts.addArray ({ title, message }); };

        rig.editor.activate();
        testSupport::selectBoxes (context, c.left, c.top, c.right, c.bottom);
        rig.editor.updateButtons();
        EXPECT_EQ (rig.editor.saveMetaBtn.isDisabled(), juce::String (c.question).isEmpty());

        rig.editor.saveMetadata();

        if (juce::String (c.question).isEmpty())
            EXPECT_TRUE (asked.isEmpty());
        else
            EXPECT_EQ (asked, (juce::StringArray { "Save Metadata", c.question, "Save" }));

        // A run is expected if at least one file is tagged or reported as failed. The refused case
        // has neither, so it must show no spinner and send no modal codes.
        const auto runs = ! c.tagged.empty() || juce::String (c.alert).isNotEmpty();
        // This cannot race with a quick run, because the flag falls only when this thread pumps
        // messages.
        EXPECT_EQ (rig.editor.isSavingMetadata(), runs) << "the end comes through the message loop";
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&rig] { return ! rig.editor.isSavingMetadata(); }, 20000));

        EXPECT_EQ (rig.spinnerTitles, runs ? juce::StringArray { "Saving metadata..." } : juce::StringArray());
        EXPECT_EQ (rig.modalCodes, (runs ? std::vector<int> { 20, 21 } : std::vector<int> {}));

        for (int i = 0; i < 3; ++i)
        {
            SCOPED_TRACE (paths[i]);
            const auto tagged = std::find (c.tagged.begin(), c.tagged.end(), i) != c.tagged.end();
            const auto document = pageEditorTest::storedDocument (paths[i]);
            EXPECT_EQ (document.isNotEmpty(), tagged);

            // The text file c.wav yields an empty document just like a WAV that was never tagged,
            // so the byte comparison below is what shows that a failed save left it as it was.
            if (tagged)
                EXPECT_TRUE (document.contains (i == 1 ? "\"loop\"" : "\"sample\"")) << document;
            else
            {
                juce::MemoryBlock after;
                EXPECT_TRUE (juce::File (paths[i]).loadFileAsData (after));
                EXPECT_EQ (after, before[i]);
            }
        }

        EXPECT_TRUE (pageEditorTest::storedDocument (errorFile).isEmpty()) << "a box with an error is left alone";

        if (juce::String (c.alert).isEmpty())
            EXPECT_TRUE (alerts.isEmpty());
        else
            EXPECT_EQ (alerts, (juce::StringArray { "Save Metadata", c.alert + paths[2] }));

        EXPECT_EQ (juce::JSON::toString (context.projectData, true), projectBefore) << "no box changes";
    }
}

TEST (PageEditorSaveMeta, ARunNeverReachesADestroyedEditor)
{
    const testSupport::ScopedTempFolder folder ("PageEditorSaveMetaGone");
    std::vector<std::pair<int, juce::String>> boxes;

    for (int id = 1; id <= 16; ++id)
        boxes.emplace_back (id, pageEditorTest::boxJson (5, id, pageEditorTest::writeAudio (folder.folder, juce::String (id) + ".wav")));

    TsAudioProcessor processor;
    auto& context = processor.getContext();
    context.replaceProjectData (testSupport::makePagesProject());

    for (const auto& [boxId, json] : boxes)
        context.getBoxData (boxId) = juce::JSON::parse (json);

    int alerts = 0;
    std::vector<int> modalCodes;
    processor.confirmCallback = [] (juce::String, juce::String, juce::String, std::function<void (bool)> answer) { answer (true); };
    processor.alertCallback = [&alerts] (juce::String, juce::String) { ++alerts; };
    const auto id = context.modalEvents.subscribe ([&modalCodes] (ModalTypes type, const juce::var&) {
        if (type != ModalTypes::SelectionChanged)
            modalCodes.push_back ((int) type);
    });

    auto editor = std::make_unique<PageEditor> (processor);
    // Eight columns by two rows select the 16 boxes, which gives the run 16 files to work through
    // while the editor is destroyed.
    testSupport::selectBoxes (context, 0, 0, 7, 1);
    editor->saveMetadata();
    ASSERT_TRUE (editor->isSavingMetadata());
    editor.reset();

    // Anything the run has posted for the editor is delivered now, after its destruction. An alert
    // here would mean that a late end still got through.
    EXPECT_TRUE (testSupport::deliverPosted());
    EXPECT_EQ (alerts, 0);
    EXPECT_EQ (modalCodes, (std::vector<int> { 20, 21 })) << "the spinner goes with the editor";
    context.modalEvents.unsubscribe (id);
}
