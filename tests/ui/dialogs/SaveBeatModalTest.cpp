// Also writes save-beat-Light.png and save-beat-Dark.png: "SAVE Beat" over
// the main editor with a beat record.
#include "BeatWindowsRig.h"

#include "app/TsAudioProcessorEditor.h"
#include "ui/dialogs/SaveBeatModal.h"

#include <gtest/gtest.h>

namespace saveBeatModalTest
{
namespace
{
namespace ids = projectIdentifiers;

/** A record as the beat editor sends it. */
juce::var makeRecord (const char* extraKeys = "")
{
    // The extra keys land right behind the opening brace, so they must be empty or end with a
    // comma: passing "y": "Groove", yields {"y": "Groove", "s": 16, ...}. Without that comma the
    // text would not parse as JSON.
    return testSupport::parseJson ((juce::String (R"({)") + extraKeys
                                    + R"("s": 16, "m": "1", "g": [{"n": 36, "d": [100, 130, 100]}]})")
                                       .toRawUTF8());
}

/** Types text into a field at its end, one key press per character. */
void type (juce::TextEditor& field, const juce::String& text)
{
    // Key presses act at the caret, so it goes to the end first and the typed text is appended to
    // whatever the field holds.
    field.moveCaretToEnd();
    // The key code stays 0 and the character travels as the text of the key press, which is what
    // the editor inserts.
    for (auto c : text)
        field.keyPressed (juce::KeyPress (0, juce::ModifierKeys(), c));
}

/** Deletes the field's text with backspace presses. */
void erase (juce::TextEditor& field)
{
    // Backspace removes the character before the caret, so from any other position part of the
    // text would survive.
    field.moveCaretToEnd();
    // The length is read once and counted down, so the loop ends even if a press removes nothing.
    // An empty field gets no presses.
    for (int i = field.getTotalNumChars(); i > 0; --i)
        field.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
}

/** Closes the save window and waits until its host has counted it. */
bool closeAndWait (beatWindowsRig::Rig& r)
{
    // Goes through the button, the way a user closes the window, so the close event and the host's
    // bookkeeping are exercised too.
    beatWindowsRig::release (r.save().closeButton);
    // Both conditions matter to tests that reuse one rig: the next opening must start from a count
    // of 0 and a hidden host. The result is returned for the caller to assert.
    return testSupport::runMessageLoopUntil ([&r] { return r.host->getOpenCount() == 0 && ! r.host->isVisible(); });
}

// Counts exact matches of name and variant together, so a duplicate shows up as 2 rather than
// passing as found.
int countBeatsNamed (const juce::var& beats, const juce::String& name, const juce::String& variant)
{
    // A value that is not an array has no list to walk and counts as 0.
    int count = 0;
    if (const auto* list = beats.getArray())
        for (const auto& record : *list)
            if (record[ids::y].toString() == name && record[ids::b].toString() == variant)
                ++count;
    return count;
}
} // namespace
} // namespace saveBeatModalTest

//==============================================================================
TEST (SaveBeatModalOpen, OnlyWritableCollectionsAndTheShownOne)
{
    // The remembered value is a collection's id, while the shown value is a position among the
    // writable collections, counted from 1. Collection "3" is "Rock", the second row of "User" and
    // "Rock", so it is expected as 2.
    struct Case
    {
        const char* name;
        const char* lastCollection;
        int shown;
    };

    const Case cases[] = {
        { "remembered and listed", "3", 2 },
        // "Default" is read-only: "User" is shown instead.
        { "remembered but read-only", "1", 1 },
        { "remembered but unknown", "9", 1 },
        { "all", "-1", 1 },
    };

    // One window serves all cases, so a later case also proves that opening replaces the choice
    // left by the one before.
    beatWindowsRig::Rig r;
    auto& w = r.save();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Must be set before opening, because the choice is made then. The record says collection
        // "2" in each case, yet the first case shows row 2, "Rock": the remembered collection
        // decides, not the record's own.
        r.settings().setProperty (saveBeatModalTest::ids::lastCollectionId, c.lastCollection, nullptr);
        ASSERT_TRUE (r.openSave (saveBeatModalTest::makeRecord (R"("y": "Groove", "b": "Verse", "c": "2", )")));

        // "Default" is missing from the rows because it is read-only, and the remaining ones are
        // numbered anew from 1.
        EXPECT_EQ (beatWindowsRig::rowTexts (w.collectionChoice.popup), juce::StringArray ({ "User", "Rock" }));
        EXPECT_EQ (w.collectionChoice.popup.list.items[0].id, 1);
        EXPECT_EQ (w.getSelectedCollection(), c.shown);
        EXPECT_EQ (w.collectionIndex, c.shown);
        EXPECT_EQ (w.title, "SAVE Beat");
        EXPECT_EQ (w.secondButton.text, "Save");
        EXPECT_FALSE (w.secondButton.disabled);
        // Exactly 1 also proves that the close of the previous case was counted.
        EXPECT_EQ (r.host->getOpenCount(), 1);
        ASSERT_TRUE (saveBeatModalTest::closeAndWait (r));
    }

    // Without a writable collection nothing can be saved.
    r.settings().setProperty (saveBeatModalTest::ids::collections,
                              testSupport::parseJson (R"([{"id": "1", "name": "Default", "readOnly": true}])"), nullptr);
    // The record itself is fine and has a name, so the disabled button can come only from the
    // empty collection list.
    ASSERT_TRUE (r.openSave (saveBeatModalTest::makeRecord (R"("y": "Groove", )")));
    EXPECT_TRUE (r.save().collectionChoice.popup.list.items.empty());
    EXPECT_TRUE (r.save().secondButton.disabled);
}

// Opening proposes a name and variant. A pair already present in the shown collection gets a
// number behind its variant, so "Bridge" becomes "Bridge 1", while a free one such as "Take 007"
// keeps its digits untouched. The check that enables Save looks at the other collections too,
// which is why a proposal can be refused from the start.
TEST (SaveBeatModalOpen, FieldsAreFilledForTheShownCollection)
{
    struct Case
    {
        const char* name;
        const char* keys;
        const char* lastCollection;
        const char* expectedName;
        const char* expectedVariant;
        bool saveEnabled;
    };

    const Case cases[] = {
        // "Rock" holds "Funk" "Bridge": the next free variant there.
        { "taken in the shown collection", R"("y": "Funk", "b": "Bridge", "c": "3", )", "3", "Funk", "Bridge 1", true },
        // Free in "User", taken in "Rock": the suggestion collides and Save is off.
        { "taken in another collection", R"("y": "Funk", "b": "Bridge", "c": "3", )", "2", "Funk", "Bridge", false },
        // Record 205 of "User" has neither name nor variant: "New Beat" "Verse" is taken.
        { "nameless", R"("c": "2", )", "2", "New Beat", "Verse 1", true },
        { "free", R"("y": "Groove", "b": "Take 007", "c": "2", )", "2", "Groove", "Take 007", true },
    };

    beatWindowsRig::Rig r;
    auto& w = r.save();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The shown collection comes from this setting, so it selects where the proposal looks for
        // taken variants. The first two cases use the same record and differ just here.
        r.settings().setProperty (saveBeatModalTest::ids::lastCollectionId, c.lastCollection, nullptr);
        ASSERT_TRUE (r.openSave (saveBeatModalTest::makeRecord (c.keys)));

        EXPECT_EQ (w.nameField.getText(), c.expectedName);
        EXPECT_EQ (w.variantField.getText(), c.expectedVariant);
        // The table states when Save is enabled and the button stores when it is disabled, hence
        // the negation.
        EXPECT_EQ (! w.secondButton.disabled, c.saveEnabled);
        // The record's text for reading.
        EXPECT_TRUE (w.document.getAllContent().contains ("\"g\""));
        ASSERT_TRUE (saveBeatModalTest::closeAndWait (r));
    }
}

TEST (SaveBeatModalOpen, LayoutOfTheFieldsAndTheCodeView)
{
    beatWindowsRig::Rig r;
    ASSERT_TRUE (r.openSave (saveBeatModalTest::makeRecord (R"("y": "Groove", )")));
    auto& w = r.save();
    // 1000 x 550 in 1000 x 700.
    ASSERT_EQ (w.boxX, 0);
    // The box is centred: (700 - 550) / 2 = 75, and a box as wide as its parent starts at x 0. The
    // bounds below are in window coordinates and include this offset.
    ASSERT_EQ (w.boxY, 75);

    // Fields start 5 inside the box, so y is 75 + 5 = 80, and the rows follow 30 apart at 110 and
    // 140. Heights of styled controls are read from the style, so a theme may change them without
    // breaking the test.
    EXPECT_EQ (w.collectionChoice.getBounds(), juce::Rectangle<int> (5, 80, 200, w.style.scrollableCombo.face.height));
    EXPECT_EQ (w.nameField.getBounds(), juce::Rectangle<int> (5, 110, 200, 25));
    EXPECT_EQ (w.variantField.getBounds(), juce::Rectangle<int> (5, 140, 200, 25));
    // The small buttons stand 2 to the right of the fields: 5 + 200 + 2 = 207.
    EXPECT_EQ (w.addButton.getBounds(), juce::Rectangle<int> (207, 80, 25, w.style.iconButton.height));
    EXPECT_EQ (w.nameSearchButton.getBounds(), juce::Rectangle<int> (207, 110, 25, w.style.iconButton.height));
    EXPECT_FALSE (w.variantSearchButton.isVisible());
    // Stops the test here if there is no code view, since the next lines dereference it.
    ASSERT_NE (w.codeView, nullptr);
    // The code view takes the right half with a margin of 5: 500 + 495 = 995 of 1000, and 550 - 2
    // * 5 = 540 high.
    EXPECT_EQ (w.codeView->getBounds(), juce::Rectangle<int> (500, 80, 495, 540));
    // The screenshot test searches the rendered code view for this same colour, so the two must
    // change together.
    EXPECT_EQ (w.codeView->getColourScheme().types[7].colour, juce::Colour (0xffbc45dd));
}

//==============================================================================
TEST (SaveBeatModalValidate, EditsEnableAndDisableSave)
{
    // Each edit is a function run on the freshly opened window, so the cases share one starting
    // state and differ in the user's typing alone.
    struct Case
    {
        const char* name;
        std::function<void (SaveBeatModal&)> edit;
        bool enabled;
    };

    const Case cases[] = {
        { "variant cleared", [] (SaveBeatModal& w) { saveBeatModalTest::erase (w.variantField); }, false },
        { "one character typed", [] (SaveBeatModal& w) { saveBeatModalTest::erase (w.variantField); saveBeatModalTest::type (w.variantField, "X"); }, true },
        // "Funk" "Chorus" lives in "Default": taken, whatever the collection.
        { "taken pair typed", [] (SaveBeatModal& w) { saveBeatModalTest::erase (w.nameField); saveBeatModalTest::type (w.nameField, "Funk");
                                                      saveBeatModalTest::erase (w.variantField); saveBeatModalTest::type (w.variantField, "Chorus"); }, false },
        { "free pair typed", [] (SaveBeatModal& w) { saveBeatModalTest::erase (w.nameField); saveBeatModalTest::type (w.nameField, "Funk");
                                                     // The typed text passes through the taken "Chorus"
                                                     // on its way to "Chorus 2". The final text decides,
                                                     // so a collision on the way must not leave Save
                                                     // disabled.
                                                     saveBeatModalTest::erase (w.variantField); saveBeatModalTest::type (w.variantField, "Chorus 2"); }, true },
    };

    beatWindowsRig::Rig r;
    auto& w = r.save();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (r.openSave (saveBeatModalTest::makeRecord (R"("y": "Groove", "c": "2", )")));
        // Save has to start enabled, otherwise the cases that expect it disabled would pass
        // without the edit doing anything.
        ASSERT_FALSE (w.secondButton.disabled);

        c.edit (w);
        // Text changes reach the window through the message loop.
        ASSERT_TRUE (testSupport::deliverPosted());
        EXPECT_EQ (! w.secondButton.disabled, c.enabled);
        ASSERT_TRUE (saveBeatModalTest::closeAndWait (r));
    }
}

TEST (SaveBeatModalValidate, APayloadThatIsNoObjectCannotBeSaved)
{
    beatWindowsRig::Rig r;
    auto& w = r.save();

    // Covers an empty value, a number, a text and an array: none of them has properties to which a
    // name or collection could be added.
    for (const auto& payload : { juce::var(), juce::var (5), juce::var ("text"), juce::var (juce::Array<juce::var> { 1, 2 }) })
    {
        SCOPED_TRACE (juce::JSON::toString (payload).toStdString());
        // The number of beats is taken before opening, so a record added by the opening itself
        // would be noticed as well.
        const auto before = r.settings()[saveBeatModalTest::ids::defaultBeats].size();
        ASSERT_TRUE (r.openSave (payload));
        EXPECT_TRUE (w.secondButton.disabled);

        // Typing does not enable it, and a direct Save appends nothing.
        saveBeatModalTest::type (w.variantField, "Any");
        // The text change has to be delivered first. Checked earlier, the button would still show
        // its state from the opening.
        ASSERT_TRUE (testSupport::deliverPosted());
        EXPECT_TRUE (w.secondButton.disabled);
        // Calls the action behind the button directly, bypassing its disabled state, so the
        // refusal must come from the action itself.
        w.secondaryAction();
        EXPECT_EQ (r.settings()[saveBeatModalTest::ids::defaultBeats].size(), before);
        // A refused save leaves the window open, which is why it still has to be closed before the
        // next payload.
        EXPECT_TRUE (w.isVisible());
        ASSERT_TRUE (saveBeatModalTest::closeAndWait (r));
    }
}

//==============================================================================
TEST (SaveBeatModalSave, TheRecordJoinsTheLibraryAndTheLoadWindow)
{
    beatWindowsRig::Rig r;
    // Starts on "User", so that picking "Rock" below is a real change of the remembered
    // collection.
    r.settings().setProperty (saveBeatModalTest::ids::lastCollectionId, "2", nullptr);
    ASSERT_TRUE (r.openSave (saveBeatModalTest::makeRecord (R"("y": "Groove", "b": "Verse", "c": "1", )")));
    auto& w = r.save();

    // The user picks "Rock" and names the beat.
    w.collectionChoice.setSelectedId (2, true);
    // Row 2 of the writable list is "Rock", whose collection id is "3". The id is what gets
    // stored, since row numbers shift with the read-only collections left out.
    EXPECT_EQ (r.settings()[saveBeatModalTest::ids::lastCollectionId].toString(), "3");
    saveBeatModalTest::erase (w.nameField);
    saveBeatModalTest::type (w.nameField, "Shuffle");
    saveBeatModalTest::erase (w.variantField);
    saveBeatModalTest::type (w.variantField, "Intro");
    ASSERT_TRUE (testSupport::deliverPosted());
    ASSERT_FALSE (w.secondButton.disabled);

    // Marks the end of the event log, so the opening's own events stay out of the comparison
    // below.
    const auto before = r.events.size();
    beatWindowsRig::release (w.secondButton);
    EXPECT_EQ (r.codes (before), std::vector<int> ({ 10 }));
    EXPECT_FALSE (w.isVisible());

    const auto beats = r.settings()[saveBeatModalTest::ids::defaultBeats];
    // Besides ruling out a duplicate, this guarantees that the beats are an array, which the loop
    // below dereferences unchecked.
    ASSERT_EQ (saveBeatModalTest::countBeatsNamed (beats, "Shuffle", "Intro"), 1);
    juce::var saved;
    for (const auto& record : *beats.getArray())
        if (record[saveBeatModalTest::ids::y].toString() == "Shuffle")
            saved = record;
    // The record came in with collection "1" and must leave with the one picked in the window.
    EXPECT_EQ (saved[saveBeatModalTest::ids::c].toString(), "3");
    // One above the highest id present.
    EXPECT_EQ ((int) saved[saveBeatModalTest::ids::id], 207);
    // The window's record was copied, not shared.
    EXPECT_NE (saved.getDynamicObject(), w.beat.getDynamicObject());
    EXPECT_TRUE (r.processor.beatLibrary.getLastSaveResult().wasOk());

    // The load window lists it once its lists refill.
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&r] { return ! r.host->isVisible(); }));
    // Opened after the host has hidden, so the load window does not meet the save window's
    // closing.
    ASSERT_TRUE (r.openLoad());
    auto& load = r.load();
    // The choice is set by index, so the collection id is translated first.
    load.collectionChoice.setSelectedId (r.processor.beatLibrary.findCollectionIndex ("3"), true);
    EXPECT_TRUE (beatWindowsRig::rowTexts (load.beatList).contains ("Shuffle"));
    // The row of a beat name carries a record id, here the 207 given on saving. Clicking it fills
    // the variant list and selects that same record.
    ASSERT_TRUE (beatWindowsRig::clickRow (load.beatList, 207));
    EXPECT_EQ (beatWindowsRig::rowTexts (load.variantList), juce::StringArray ({ "Intro" }));
    EXPECT_EQ (load.selectedVariantId, 207);

    // A new processor on the same settings folder lists it again.
    {
        // This library never saw the save happen in memory, so finding the beat proves that it was
        // written to disk and is read at start.
        TsAudioProcessor again;
        auto& library = again.beatLibrary;
        bool listed = false;
        for (const auto& record : library.getBeatsOfCollectionId ("3"))
            listed = listed || (record[saveBeatModalTest::ids::y].toString() == "Shuffle" && record[saveBeatModalTest::ids::b].toString() == "Intro");
        EXPECT_TRUE (listed);

        ModalsOld host (again);
        juce::Component parent;
        parent.setSize (beatWindowsRig::Rig::parentWidth, beatWindowsRig::Rig::parentHeight);
        host.setBounds (parent.getLocalBounds());
        parent.addChildComponent (host);
        // Fills the load window's lists directly, without an open event, before the collection is
        // picked from them.
        host.initialiseBeatWindow();
        host.loadBeatModal.collectionChoice.setSelectedId (library.findCollectionIndex ("3"), true);
        EXPECT_TRUE (beatWindowsRig::rowTexts (host.loadBeatModal.beatList).contains ("Shuffle"));
    }

    // Later processors of this test process start from the built-in library.
    EXPECT_TRUE (r.processor.beatLibrary.getUserBeatsFile().deleteFile());
}

// Close sends the same single code 10 as a successful Save, so that code alone does not tell a
// listener whether a beat was added. The unchanged number of beats does.
TEST (SaveBeatModalSave, CloseEmitsOnlyTen)
{
    beatWindowsRig::Rig r;
    ASSERT_TRUE (r.openSave (saveBeatModalTest::makeRecord (R"("y": "Groove", )")));
    const auto beats = r.settings()[saveBeatModalTest::ids::defaultBeats].size();
    const auto before = r.events.size();
    beatWindowsRig::release (r.save().closeButton);

    EXPECT_EQ (r.codes (before), std::vector<int> ({ 10 }));
    EXPECT_FALSE (r.save().isVisible());
    EXPECT_EQ (r.settings()[saveBeatModalTest::ids::defaultBeats].size(), beats);
    // The window hides at once, but its host follows through the message loop and has to be waited
    // for.
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&r] { return ! r.host->isVisible(); }));
    EXPECT_EQ (r.host->getOpenCount(), 0);
}

//==============================================================================
TEST (SaveBeatModalScreenshot, OverTheMainEditorInBothThemes)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        SCOPED_TRACE (themeName);
        TsAudioProcessor processor;
        beatWindowsRig::installLibrary (processor);
        const testSupport::ScopedTheme theme (themeName);
        processor.setTheme (themeName);
        processor.getContext().settings.setProperty (saveBeatModalTest::ids::boxEdited, true, nullptr);

        auto editor = std::make_unique<TsAudioProcessorEditor> (processor);
        auto& host = editor->modalsOld;
        auto& w = host.saveBeatModal;

        // The event takes the plugin's own route from the processor to the editor's modal host,
        // without the rig's help, and the host appears some time later.
        processor.getContext().modalEvents.emit (ModalTypes::OpenBeatSave,
                                                 saveBeatModalTest::makeRecord (R"("y": "Groove", "b": "Verse", "c": "2", "a": "Pop", "t": 96, )"));
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&host] { return host.isVisible(); }));

        const auto image = testSupport::renderComponent (*editor);
        ASSERT_TRUE (testSupport::writeScreenshot (image, juce::String ("save-beat-") + themeName + ".png"));

        EXPECT_EQ (w.getBounds(), editor->getLocalBounds());
        EXPECT_EQ (w.nameField.getText(), "Groove");
        EXPECT_EQ (w.variantField.getText(), "Verse");
        EXPECT_FALSE (w.secondButton.disabled);
        // The panel box beside the fields; coloured text in the code view.
        EXPECT_EQ (image.getPixelAt (w.boxX + 300, w.boxY + 300), juce::Colour (0xff202528));
        int coloured = 0;
        const auto area = w.codeView->getBounds();
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (testSupport::coloursNear (image.getPixelAt (x, y), juce::Colour (0xffbc45dd), 24))
                    ++coloured;
        // Glyph edges are blended with the background, so pixels within a tolerance are counted,
        // and the threshold asks for clearly more than stray ones.
        EXPECT_GT (coloured, 50);
        editor.reset();
    }
}
