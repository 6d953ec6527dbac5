// Also writes load-beat-Light.png and load-beat-Dark.png: "LOAD BEAT" over
// the main editor with a beat selected, "Groups" pressed and the playhead
// in the middle of the pattern.
#include "BeatWindowsRig.h"

#include "app/TsAudioProcessorEditor.h"
#include "ui/dialogs/LoadBeatModal.h"

#include <gtest/gtest.h>

#include <set>

namespace loadBeatModalTest
{
namespace
{

/** Runs preview blocks on this thread, as the audio device would, until
    the preview's playhead has moved past x or the time is up.
*/
bool playUntilPlayheadPast (TsAudioProcessor& processor, BeatPreview& preview, float x)
{
    // Expects Play to have been pressed already. Each check of the condition processes one block
    // of 512 samples, about 10.7 ms of audio at 48 kHz, and messages run between the checks so
    // that the position can reach the preview. The buffer is cleared each time so that events do
    // not pile up.
    auto& player = processor.beatPreview;
    player.prepare (48000.0, 512);
    juce::MidiBuffer midi;

    return testSupport::runMessageLoopUntil ([&] {
        midi.clear();
        player.process (midi, 512);
        return preview.playheadX > x;
    },
                                             10000);
}

// Counts matching pixels in a half-open area, with a tolerance of 30 per comparison to allow for
// blended edges.
int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (testSupport::coloursNear (image.getPixelAt (x, y), colour, 30))
                ++count;
    return count;
}

// The sets the remap tests draw from: "Groups" may exchange 35 with 36 and 38 with 40. Note 42 is
// in the key map but in neither pair, so it has no partner to change to.
std::set<int> typeOneNotes() { return { 35, 36 }; }
std::set<int> typeTwoNotes() { return { 38, 40 }; }
std::set<int> keyMapNotes() { return { 35, 36, 38, 40, 42 }; }
} // namespace
} // namespace loadBeatModalTest

//==============================================================================
TEST (LoadBeatModalLayout, ChildrenFollowThePlacementTable)
{
    beatWindowsRig::Rig r;
    auto& w = r.load();
    // 620 x 400 centred in 1000 x 700.
    ASSERT_EQ (w.boxX, 190);
    // The origin follows from centring: (1000 - 620) / 2 = 190 and (700 - 400) / 2 = 150.
    ASSERT_EQ (w.boxY, 150);
    EXPECT_EQ (w.getBounds(), juce::Rectangle<int> (0, 0, 1000, 700));

    const auto X = w.boxX;
    const auto Y = w.boxY;

    struct Case
    {
        const char* name;
        // A reference, so the loop reads the bounds of the live child and not of a copy.
        juce::Component& child;
        int x, y, width, height;
    };

    // Heights of combos, buttons and the check box come from the style, so a change of style does
    // not break the table. Positions are written relative to the box origin, which works because
    // the window itself starts at (0, 0). In the button row, 310 is half the box width: "Import"
    // spans 385 to 495 and "Close" starts at 505, leaving a gap of 10. Their offset of 403 puts
    // them just below the box, which is 400 high.
    const auto comboHeight = w.style.scrollableCombo.face.height;
    const Case cases[] = {
        { "collection choice", w.collectionChoice, X + 5, Y + 5, 200, comboHeight },
        { "beat list", w.beatList, X + 5, Y + 35, 200, 360 },
        { "variant list", w.variantList, X + 210, Y + 70, 200, 325 },
        { "play", w.playButton, X + 210, Y + 35, 200, w.style.iconButton.height },
        { "preview", w.preview, X + 420, Y + 200, 185, 185 },
        { "group choice", w.groupChoice, X + 415, Y + 5, 200, comboHeight },
        { "translation", w.translationCheckbox, X + 415, Y + 35, 200, w.style.checkbox.height },
        { "DAW", w.dawButton, X + 500, Y + 70, 50, w.style.button.height },
        { "Preset", w.presetButton, X + 555, Y + 70, 50, w.style.button.height },
        { "1/2x", w.halfSpeedButton, X + 445, Y + 105, 40, w.style.button.height },
        { "1x", w.normalSpeedButton, X + 490, Y + 105, 40, w.style.button.height },
        { "2x", w.doubleSpeedButton, X + 535, Y + 105, 40, w.style.button.height },
        { "Reset", w.resetButton, X + 420, Y + 150, 60, w.style.button.height },
        { "Groups", w.groupsButton, X + 485, Y + 150, 60, w.style.button.height },
        { "Random", w.randomButton, X + 550, Y + 150, 60, w.style.button.height },
        // The button row: "Import" left of the centre, "Close" right of it.
        { "Import", w.secondButton, X + 310 - 5 - 110, Y + 403, 110, w.style.button.height },
        { "Close", w.closeButton, X + 310 + 5, Y + 403, 110, w.style.button.height },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.child.getBounds(), juce::Rectangle<int> (c.x, c.y, c.width, c.height));
        EXPECT_EQ (c.child.getParentComponent(), &w);
    }

    EXPECT_EQ (w.secondButton.text, "Import");
    EXPECT_EQ (w.closeButton.text, "Close");
    EXPECT_EQ (w.title, "LOAD BEAT");
    EXPECT_FALSE (w.isVisible());
    EXPECT_FALSE (r.host->isVisible());
}

TEST (LoadBeatModalLists, InitialisationFillsTheChoicesFromTheLibrary)
{
    beatWindowsRig::Rig r;
    auto& w = r.load();

    EXPECT_EQ (beatWindowsRig::rowTexts (w.collectionChoice.popup), juce::StringArray ({ "All", "Default", "User", "Rock" }));
    EXPECT_EQ (w.collectionChoice.text, "Default");
    // The index counts from "Default" as 0, although "All" is the first row. "All" has the id -1,
    // as the tests below use it.
    EXPECT_EQ (w.collectionIndex, 0);
    EXPECT_EQ (w.groupChoice.popup.list.items.size(), 8u);
    // Labels count from 1 and items from 0, so item 2 reads "3".
    EXPECT_EQ (w.groupChoice.popup.list.items[2].text, "3 - Test Kit");
    EXPECT_EQ (w.groupChoice.text, "1 - Test Kit");
    // Nothing remembered: no beat, no variant, Play disabled.
    EXPECT_EQ (w.selectedBeatId, -1);
    EXPECT_EQ (w.selectedBeatName, "Not Selected");
    EXPECT_TRUE (w.variantList.list.items.empty());
    EXPECT_TRUE (w.playButton.disabled);
    EXPECT_TRUE (w.translationCheckbox.disabled);
}

TEST (LoadBeatModalLists, EachNameOnceAndTheVariantsOfTheWholeLibrary)
{
    struct Case
    {
        int collection;
        juce::StringArray names;
        std::vector<int> ids;
    };

    // Collections 0 and 2 both hold a "Funk", with ids 200 and 202. Under -1, which lists all
    // collections, the name appears once and stands for 200, the first of them.
    const Case cases[] = {
        { 0, { "Funk" }, { 200 } },
        { 1, { "Unknown", "Ballad" }, { 205, 206 } },
        { 2, { "Funk", "Rock" }, { 202, 203 } },
        { -1, { "Funk", "Rock", "Unknown", "Ballad" }, { 200, 203, 205, 206 } },
    };

    beatWindowsRig::Rig r;
    auto& w = r.load();
    ASSERT_TRUE (r.openLoad());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.collection);
        // The lists are read straight afterwards without running messages, so the selection has to
        // refill them before it returns.
        w.collectionChoice.setSelectedId (c.collection, true);

        EXPECT_EQ (beatWindowsRig::rowTexts (w.beatList), c.names);
        std::vector<int> listed;
        for (const auto& item : w.beatList.list.items)
            listed.push_back (item.id);
        EXPECT_EQ (listed, c.ids);
        // The setting is text and counts from 1: index 0 is stored as "1" and index 2 as "3",
        // while "All" stays "-1" without the shift.
        EXPECT_EQ (r.settings()[beatWindowsRig::ids::lastCollectionId].toString(), c.collection == -1 ? "-1" : juce::String (c.collection + 1));
    }

    // A name shared across collections lists every variant of it.
    w.collectionChoice.setSelectedId (0, true);
    // Collection 0 shows "Funk" as a single row, yet the variant list has three entries, because
    // variants are gathered by name and not by collection.
    ASSERT_TRUE (beatWindowsRig::clickRow (w.beatList, 200));
    EXPECT_EQ (w.selectedBeatId, 200);
    EXPECT_EQ (w.selectedBeatName, "Funk");
    EXPECT_EQ ((int) r.settings()[beatWindowsRig::ids::lastBeatPresetId], 200);
    EXPECT_EQ (beatWindowsRig::rowTexts (w.variantList), juce::StringArray ({ "Verse", "Chorus", "Bridge" }));
    EXPECT_FALSE (w.playButton.disabled);

    // A record without "b" is listed as "Verse".
    w.collectionChoice.setSelectedId (1, true);
    ASSERT_TRUE (beatWindowsRig::clickRow (w.beatList, 205));
    EXPECT_EQ (beatWindowsRig::rowTexts (w.variantList), juce::StringArray ({ "Verse" }));
}

// Clicking a beat picks the variant to show. A remembered variant is kept if it belongs to the
// clicked beat, otherwise the beat's default variant is taken. The default need not be the clicked
// record: row 203 leads to 204.
TEST (LoadBeatModalLists, TheVariantPreselection)
{
    struct Case
    {
        const char* name;
        int rememberedVariant;
        int collection;
        int beat;
        int expected;
    };

    const Case cases[] = {
        // The remembered variant is the beat's own record.
        { "remembered equals the beat", 203, 2, 203, 203 },
        // Nothing remembered: the default variant, the "o" record here.
        { "nothing remembered", -1, 2, 203, 204 },
        // Another variant of the same beat is kept.
        { "variant of the same beat", 201, 0, 200, 201 },
        // A variant of another beat gives way to the default variant.
        { "variant of another beat", 203, 0, 200, 200 },
    };

    beatWindowsRig::Rig r;
    auto& w = r.load();
    ASSERT_TRUE (r.openLoad());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Has to be set before the click, which reads the remembered id and then overwrites it
        // with its own choice, as checked below. The collection is chosen in between so that the
        // beat's row exists to be clicked.
        r.settings().setProperty (beatWindowsRig::ids::lastBeatVariantId, c.rememberedVariant, nullptr);
        w.collectionChoice.setSelectedId (c.collection, true);
        ASSERT_TRUE (beatWindowsRig::clickRow (w.beatList, c.beat));

        EXPECT_EQ (w.selectedVariantId, c.expected);
        EXPECT_EQ (w.variantList.list.getSelectedId(), c.expected);
        EXPECT_EQ ((int) r.settings()[beatWindowsRig::ids::lastBeatVariantId], c.expected);
        // The preview must show the chosen variant and not the clicked row, so its variant name is
        // compared with that of the library record.
        EXPECT_EQ (w.preview.beat[beatWindowsRig::ids::b].toString(),
                   r.processor.beatLibrary.findBeat (c.expected)[beatWindowsRig::ids::b].toString());
        EXPECT_TRUE (w.selectedBeat.isObject());
    }
}

TEST (LoadBeatModalLists, RememberedChoicesReturnAfterInitialisation)
{
    beatWindowsRig::Rig r;
    // The rig has already set up its window, so the settings are written first and the
    // initialisation is then run again to pick them up. "3" is the stored form of collection index
    // 2, which is "Rock".
    r.settings().setProperty (beatWindowsRig::ids::lastCollectionId, "3", nullptr);
    r.settings().setProperty (beatWindowsRig::ids::lastBeatPresetId, 203, nullptr);
    r.settings().setProperty (beatWindowsRig::ids::lastBeatVariantId, 204, nullptr);
    r.settings().setProperty (beatWindowsRig::ids::beatGroup, 4, nullptr);
    r.host->initialiseBeatWindow();
    auto& w = r.load();

    EXPECT_EQ (w.collectionChoice.text, "Rock");
    EXPECT_EQ (w.selectedBeatId, 203);
    EXPECT_EQ (w.beatList.list.getSelectedId(), 203);
    EXPECT_EQ (w.selectedBeatName, "Rock");
    EXPECT_EQ (w.selectedVariantId, 204);
    EXPECT_EQ (w.groupChoice.text, "4 - Test Kit");
    EXPECT_FALSE (w.playButton.disabled);
    // Closed, the preview does not follow the player; opened, it does.
    EXPECT_EQ (w.preview.positionListenerId, -1);
    EXPECT_FALSE (w.preview.isTicking());
    // The preview draws at its placed size although the beat came first.
    const auto image = testSupport::renderComponent (w.preview, juce::Colours::black);
    // The preview is 185 wide, of which 184 are shared by 32 steps, so one step is 5.75 wide. A
    // preview that had worked this out before being placed would give another value.
    EXPECT_FLOAT_EQ (w.preview.stepWidth, 184.0f / 32.0f);
    // The image is rendered over black, so the expected colour is built in the same way: the first
    // track's colour at an opacity of 100/127, laid over black.
    const auto hit = juce::Colours::black.overlaidWith (w.preview.trackColour (0, false).withMultipliedAlpha (100.0f / 127.0f));
    EXPECT_GT (loadBeatModalTest::countNear (image, { 0, 0, 10, 10 }, hit), 4);

    ASSERT_TRUE (r.openLoad());
    EXPECT_NE (w.preview.positionListenerId, -1);
    EXPECT_TRUE (w.preview.isTicking());
}

//==============================================================================
TEST (LoadBeatModalPreview, PlayStartsAtTheChosenTempoAndSpeed)
{
    struct Case
    {
        const char* name;
        int beat;
        bool preset;
        double speed;
        int playerTempo;
        int shownTempo;
    };

    // The project tempo is 121 and the beat's own is 90. Half of 121 is 60.5, which the player
    // gets as 60, while the shown tempo stays at the unscaled 121. Beat 203 has no tempo of its
    // own, so "Preset" falls back to 121 and gives 60 again at half speed.
    const Case cases[] = {
        { "DAW 1x", 200, false, 1.0, 121, 121 },
        { "DAW 1/2x truncates", 200, false, 0.5, 60, 121 },
        { "DAW 2x", 200, false, 2.0, 242, 121 },
        { "Preset 1x", 200, true, 1.0, 90, 90 },
        { "Preset from a text tempo", 201, true, 1.0, 120, 120 },
        { "Preset 2x", 200, true, 2.0, 180, 90 },
        { "Preset without a tempo: the project's", 203, true, 0.5, 60, 121 },
    };

    beatWindowsRig::Rig r;
    auto& w = r.load();
    ASSERT_TRUE (r.openLoad());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The beat column holds variant ids. 201 has no row in the beat list, so it is remembered
        // here and reached by clicking its beat, 200. Collection -1 makes the rows of both "Funk"
        // and "Rock" available.
        r.settings().setProperty (beatWindowsRig::ids::lastBeatVariantId, c.beat, nullptr);
        w.collectionChoice.setSelectedId (-1, true);
        ASSERT_TRUE (beatWindowsRig::clickRow (w.beatList, c.beat == 201 ? 200 : c.beat));
        ASSERT_EQ (w.selectedVariantId, c.beat);

        // The cast gives both arms of the conditional a common type.
        beatWindowsRig::release (c.preset ? static_cast<juce::Component&> (w.presetButton) : w.dawButton);
        // The limits 0.75 and 1.5 lie between the three speeds, so no exact comparison of doubles
        // is needed.
        beatWindowsRig::release (c.speed < 0.75 ? w.halfSpeedButton : c.speed > 1.5 ? w.doubleSpeedButton
                                                                                    : w.normalSpeedButton);
        beatWindowsRig::release (w.playButton);

        EXPECT_TRUE (w.previewing);
        EXPECT_TRUE (r.processor.beatPreview.isPlaying.load());
        EXPECT_EQ (r.processor.beatPreview.bpm, c.playerTempo);
        EXPECT_EQ (w.getBaseTempo(), c.shownTempo);
        EXPECT_EQ (w.playButton.text, "Stop");
        EXPECT_EQ (w.playButton.icon, juce::String::charToString (LoadBeatModal::stopGlyph));
        EXPECT_EQ (w.presetButton.on, c.preset);
        // The two tempo buttons exclude each other, so "DAW" must be off exactly when "Preset" is
        // on.
        EXPECT_NE (w.dawButton.on, c.preset);

        // The same button starts and stops. Without this press the next case's press would stop
        // the preview instead of starting it.
        beatWindowsRig::release (w.playButton);
        EXPECT_FALSE (w.previewing);
        EXPECT_FALSE (r.processor.beatPreview.isPlaying.load());
        EXPECT_EQ (w.playButton.text, "Play");
    }
}

TEST (LoadBeatModalPreview, ChangesDuringAPreviewStopAndRestartAfter200Ms)
{
    struct Case
    {
        const char* name;
        // Returns void because one entry uses ASSERT_TRUE, which returns from the enclosing
        // function. A failure there leaves the lambda and not the test, so the checks after the
        // call still run.
        std::function<void (LoadBeatModal&)> change;
        // The tempo once the preview has restarted. Changes of speed or tempo source alter it, 121
        // to 60, 242 or 90, while changes to notes, variant or group must keep 121.
        int tempoAfter;
    };

    const Case cases[] = {
        { "1/2x", [] (LoadBeatModal& w) { beatWindowsRig::release (w.halfSpeedButton); }, 60 },
        { "2x", [] (LoadBeatModal& w) { beatWindowsRig::release (w.doubleSpeedButton); }, 242 },
        { "Preset", [] (LoadBeatModal& w) { beatWindowsRig::release (w.presetButton); }, 90 },
        { "Groups", [] (LoadBeatModal& w) { beatWindowsRig::release (w.groupsButton); }, 121 },
        { "Random", [] (LoadBeatModal& w) { beatWindowsRig::release (w.randomButton); }, 121 },
        { "Reset", [] (LoadBeatModal& w) { beatWindowsRig::release (w.resetButton); }, 121 },
        { "variant", [] (LoadBeatModal& w) { ASSERT_TRUE (beatWindowsRig::clickRow (w.variantList, 201)); }, 121 },
        { "group", [] (LoadBeatModal& w) { w.groupChoice.setSelectedId (2, true); }, 121 },
    };

    beatWindowsRig::Rig r;
    auto& w = r.load();
    ASSERT_TRUE (r.openLoad());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // From the project tempo at 1x, on "Funk" "Verse".
        beatWindowsRig::release (w.dawButton);
        beatWindowsRig::release (w.normalSpeedButton);
        // Forgetting the variant makes the click fall back to the default, 200. Otherwise 201
        // would still be selected after the "variant" case.
        r.settings().setProperty (beatWindowsRig::ids::lastBeatVariantId, -1, nullptr);
        ASSERT_TRUE (beatWindowsRig::clickRow (w.beatList, 200));
        ASSERT_EQ (w.selectedVariantId, 200);
        beatWindowsRig::release (w.playButton);
        ASSERT_TRUE (w.previewing);

        // The restart waits for its own timer. (A wall-clock minimum would
        // not hold: JUCE counts a new timer's first period from its timer
        // thread's last pass.)
        c.change (w);
        // Checked before any messages run: the stop happens within the change itself, and the
        // restart is merely scheduled.
        EXPECT_FALSE (w.previewing);
        EXPECT_FALSE (r.processor.beatPreview.isPlaying.load());
        EXPECT_TRUE (w.isRestartPending());

        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&w] { return w.previewing; }, 30000));
        EXPECT_TRUE (r.processor.beatPreview.isPlaying.load());
        EXPECT_EQ (r.processor.beatPreview.bpm, c.tempoAfter);
        EXPECT_FALSE (w.isRestartPending());
        // Stops the preview so that the next case's press of the same button starts one.
        beatWindowsRig::release (w.playButton);
    }

    // Without a preview nothing restarts.
    ASSERT_TRUE (beatWindowsRig::clickRow (w.beatList, 200));
    beatWindowsRig::release (w.halfSpeedButton);
    beatWindowsRig::release (w.groupsButton);
    EXPECT_FALSE (w.isRestartPending());
    EXPECT_FALSE (w.previewing);
}

// A restart still pending at closing would start playback behind a closed window. Closing must
// cancel it, and also switch off the remap and translation flags that opening had set, and remove
// the position listener.
TEST (LoadBeatModalPreview, ClosingCancelsAPendingRestart)
{
    beatWindowsRig::Rig r;
    auto& w = r.load();
    ASSERT_TRUE (r.openLoad());
    ASSERT_TRUE (beatWindowsRig::clickRow (w.beatList, 200));
    beatWindowsRig::release (w.playButton);
    beatWindowsRig::release (w.doubleSpeedButton);
    ASSERT_TRUE (w.isRestartPending());

    beatWindowsRig::release (w.closeButton);
    EXPECT_FALSE (w.isRestartPending());
    EXPECT_FALSE (w.isVisible());
    EXPECT_FALSE (r.processor.beatPreview.isPlaying.load());
    EXPECT_FALSE (r.processor.beatPreview.useRemap.load());
    EXPECT_FALSE (r.processor.beatPreview.useTranslation.load());
    EXPECT_EQ (w.preview.positionListenerId, -1);
}

//==============================================================================
TEST (LoadBeatModalRemap, GroupsRandomAndResetSetTheTables)
{
    enum class Button
    {
        groups,
        random,
        reset
    };

    struct Case
    {
        const char* name;
        Button button;
        bool groupsOn, randomOn;
    };

    const Case cases[] = {
        { "Groups", Button::groups, true, false },
        { "Random", Button::random, false, true },
        { "Reset", Button::reset, false, false },
    };

    // One window serves all three cases in order, so each button must also replace the table that
    // the one before it left behind.
    beatWindowsRig::Rig r;
    auto& w = r.load();
    auto& player = r.processor.beatPreview;
    ASSERT_TRUE (r.openLoad());
    ASSERT_TRUE (beatWindowsRig::clickRow (w.beatList, 200));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Many presses: every draw must stay within the rule.
        for (int draw = 0; draw < 30; ++draw)
        {
            beatWindowsRig::release (c.button == Button::groups ? w.groupsButton : c.button == Button::random ? w.randomButton
                                                                                                              : w.resetButton);

            for (int note = 0; note < 128; ++note)
            {
                const auto mapped = player.remapTable[(size_t) note];
                // The preview colours notes by its own table. It has to match the player's entry
                // for entry, or the picture would differ from what is heard.
                ASSERT_EQ (w.preview.colourTable[(size_t) note], mapped);

                // Notes outside the key map must map to themselves in every mode. Within it,
                // "Random" may give any of the five notes, so 35 may become 42, while "Groups"
                // keeps 35 within 35 and 36. Two notes may land on the same target; the check does
                // not ask for a permutation.
                if (c.button == Button::reset || loadBeatModalTest::keyMapNotes().count (note) == 0)
                    ASSERT_EQ (mapped, note) << note;
                else if (c.button == Button::random)
                    ASSERT_EQ (loadBeatModalTest::keyMapNotes().count (mapped), 1u) << note;
                else if (loadBeatModalTest::typeOneNotes().count (note) == 1)
                    ASSERT_EQ (loadBeatModalTest::typeOneNotes().count (mapped), 1u) << note;
                else if (loadBeatModalTest::typeTwoNotes().count (note) == 1)
                    ASSERT_EQ (loadBeatModalTest::typeTwoNotes().count (mapped), 1u) << note;
                else
                    ASSERT_EQ (mapped, 42);
            }
        }

        // After 30 presses the button is still lit, so a press makes a new draw and does not
        // toggle the mode.
        EXPECT_EQ (w.groupsButton.on, c.groupsOn);
        EXPECT_EQ (w.randomButton.on, c.randomOn);
    }
}

TEST (LoadBeatModalRemap, ResetAndAGroupChangeClearTheRemap)
{
    beatWindowsRig::Rig r;
    auto& w = r.load();
    auto& player = r.processor.beatPreview;
    ASSERT_TRUE (r.openLoad());
    ASSERT_TRUE (beatWindowsRig::clickRow (w.beatList, 200));

    // Draw until the random table differs from the identity.
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] {
        // A random draw may happen to equal the identity, and the clearing checked below would
        // then prove nothing. The button is pressed again until at least one note has moved.
        beatWindowsRig::release (w.randomButton);
        for (int note = 0; note < 128; ++note)
            if (player.remapTable[(size_t) note] != note)
                return true;
        return false;
    }));

    // Choosing another group must drop the remap, since the table was drawn for the previous
    // group's key map. Both the lit button and the player's table are checked.
    w.groupChoice.setSelectedId (3, true);
    EXPECT_EQ (player.beatGroup.load(), 3);
    EXPECT_FALSE (w.randomButton.on);
    for (int note = 0; note < 128; ++note)
        ASSERT_EQ (player.remapTable[(size_t) note], note);
}

TEST (LoadBeatModalTranslation, TheCheckBoxFollowsTheShownBeat)
{
    beatWindowsRig::Rig r;
    auto& w = r.load();
    auto& player = r.processor.beatPreview;
    ASSERT_TRUE (r.openLoad());
    // Opening turns translation on although no beat is chosen yet. The flag and the loaded table
    // are separate: useTranslation follows the check box, and translationLoaded tells whether the
    // shown beat has something to translate.
    EXPECT_TRUE (w.translationCheckbox.on);
    EXPECT_TRUE (player.useTranslation.load());
    EXPECT_TRUE (player.useRemap.load());

    // "Funk" was written for map "1", which the group's map translates.
    ASSERT_TRUE (beatWindowsRig::clickRow (w.beatList, 200));
    EXPECT_FALSE (w.translationCheckbox.disabled);
    EXPECT_TRUE (player.translationLoaded.load());
    // The table changes the notes the map names, here 36 to 35, and leaves the rest as they are,
    // as 37 shows.
    EXPECT_EQ (player.translationTable[36], 35);
    EXPECT_EQ (player.translationTable[37], 37);

    // "Ballad" was written for map "7": nothing to translate.
    w.collectionChoice.setSelectedId (1, true);
    ASSERT_TRUE (beatWindowsRig::clickRow (w.beatList, 206));
    EXPECT_TRUE (w.translationCheckbox.disabled);
    EXPECT_FALSE (player.translationLoaded.load());
    // The earlier entry 36 to 35 must not outlive the change of beat: without a translation the
    // table goes back to the identity.
    EXPECT_EQ (player.translationTable[36], 36);

    // The check box toggles the player's flag.
    w.collectionChoice.setSelectedId (0, true);
    ASSERT_TRUE (beatWindowsRig::clickRow (w.beatList, 200));
    beatWindowsRig::release (w.translationCheckbox);
    EXPECT_FALSE (w.translationCheckbox.on);
    EXPECT_FALSE (player.useTranslation.load());
}

//==============================================================================
TEST (LoadBeatModalImport, ImportEmitsTheBeatThenCloses)
{
    struct Case
    {
        const char* name;
        bool translate;
        // The note expected for each track in turn. With translation, the first and third tracks
        // become 35, the third because a track without a note counts as 36. The text "2A" is
        // hexadecimal for 42, and the import delivers it as a number.
        std::vector<int> notes;
    };

    // Track notes 36, 38, none (36), "2A" (42); map "1" plays 36 as 35.
    const Case cases[] = {
        { "with translation", true, { 35, 38, 35, 42 } },
        { "without translation", false, { 36, 38, 36, 42 } },
    };

    beatWindowsRig::Rig r;
    auto& w = r.load();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Opened anew for each case, because importing closes the window. The check box is on at
        // this point, so a single release in the second case turns translation off.
        ASSERT_TRUE (r.openLoad());
        ASSERT_TRUE (beatWindowsRig::clickRow (w.beatList, 200));
        w.groupChoice.setSelectedId (5, true);
        if (! c.translate)
            beatWindowsRig::release (w.translationCheckbox);

        // The number of events so far marks where the import's own begin, so r.events[before] is
        // the first one it sends.
        const auto before = r.events.size();
        beatWindowsRig::release (w.secondButton);

        // The order is part of the contract: code 9 carries the beat and comes first, then 10
        // follows as the window closes.
        ASSERT_EQ (r.codes (before), std::vector<int> ({ 9, 10 }));
        const auto beat = r.events[before].second;
        ASSERT_TRUE (beat.isObject());
        EXPECT_EQ (beat[beatWindowsRig::ids::y].toString(), "Funk");
        EXPECT_EQ (beat[beatWindowsRig::ids::b].toString(), "Verse");
        // The beat travels without its library id; name and variant name stay in it.
        EXPECT_FALSE (beat.hasProperty (beatWindowsRig::ids::id));
        const auto* tracks = beat[beatWindowsRig::ids::g].getArray();
        ASSERT_NE (tracks, nullptr);
        ASSERT_EQ (tracks->size(), (int) c.notes.size());
        for (int i = 0; i < tracks->size(); ++i)
            EXPECT_EQ ((int) (*tracks)[i][beatWindowsRig::ids::n], c.notes[(size_t) i]) << i;
        // The expanded steps travel as run-coded lists.
        EXPECT_TRUE ((*tracks)[1][beatWindowsRig::ids::d].isArray());

        // The window's own beat is untouched.
        EXPECT_EQ ((int) w.selectedBeat[beatWindowsRig::ids::g][0][beatWindowsRig::ids::n], 36);
        EXPECT_EQ ((int) r.settings()[beatWindowsRig::ids::beatGroup], 5);
        EXPECT_FALSE (w.isVisible());
        EXPECT_FALSE (r.processor.beatPreview.useTranslation.load());
        // The window is hidden as soon as the button is released, but the host may follow later,
        // so messages are run until it has gone.
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&r] { return ! r.host->isVisible(); }));
        EXPECT_EQ (r.host->getOpenCount(), 0);
    }
}

TEST (LoadBeatModalImport, RemappedNotesTravelWithTheBeat)
{
    beatWindowsRig::Rig r;
    auto& w = r.load();
    auto& player = r.processor.beatPreview;
    ASSERT_TRUE (r.openLoad());
    ASSERT_TRUE (beatWindowsRig::clickRow (w.beatList, 200));
    beatWindowsRig::release (w.translationCheckbox); // off: only the remap applies
    beatWindowsRig::release (w.groupsButton);
    // The draw is random, so the expected notes are taken from the player's table and not written
    // as constants. They are read before the import closes the window.
    const auto expected36 = player.remapTable[36];
    const auto expected38 = player.remapTable[38];

    const auto before = r.events.size();
    beatWindowsRig::release (w.secondButton);
    ASSERT_EQ (r.codes (before), std::vector<int> ({ 9, 10 }));
    const auto beat = r.events[before].second;
    EXPECT_EQ ((int) beat[beatWindowsRig::ids::g][0][beatWindowsRig::ids::n], expected36);
    EXPECT_EQ ((int) beat[beatWindowsRig::ids::g][1][beatWindowsRig::ids::n], expected38);
    // The third track has no note of its own and counts as 36, so it must get the same new note as
    // the first track.
    EXPECT_EQ ((int) beat[beatWindowsRig::ids::g][2][beatWindowsRig::ids::n], expected36);
}

TEST (LoadBeatModalImport, CloseEmitsOnlyTenAndImportWithoutABeatStaysOpen)
{
    beatWindowsRig::Rig r;
    auto& w = r.load();
    ASSERT_TRUE (r.openLoad());
    EXPECT_EQ (r.host->getOpenCount(), 1);

    // No beat shown: Import does nothing.
    auto before = r.events.size();
    beatWindowsRig::release (w.secondButton);
    EXPECT_TRUE (r.codes (before).empty());
    EXPECT_TRUE (w.isVisible());

    beatWindowsRig::release (w.closeButton);
    // The refused import sent nothing, so the mark taken before it still holds and this list
    // contains just what Close sent.
    EXPECT_EQ (r.codes (before), std::vector<int> ({ 10 }));
    EXPECT_FALSE (w.isVisible());
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&r] { return ! r.host->isVisible(); }));
    EXPECT_EQ (r.host->getOpenCount(), 0);
}

//==============================================================================
TEST (LoadBeatModalPlayhead, MovesDuringAPreviewAndDrawsOrange)
{
    beatWindowsRig::Rig r;
    auto& w = r.load();
    ASSERT_TRUE (r.openLoad());
    ASSERT_TRUE (beatWindowsRig::clickRow (w.beatList, 200));
    // Play has to come before the helper below, which feeds blocks to the player but does not
    // start it.
    beatWindowsRig::release (w.playButton);
    ASSERT_TRUE (w.previewing);
    ASSERT_NE (w.preview.positionListenerId, -1);

    // The processor's poll carries the played position to the preview.
    ASSERT_TRUE (loadBeatModalTest::playUntilPlayheadPast (r.processor, w.preview, 40.0f));
    // Read after the last block and just before rendering, so that it matches the drawn line. The
    // strip of three columns allows for rounding, and more than 150 orange pixels over a height of
    // 185 means a nearly full line.
    const auto x = (int) w.preview.playheadX;
    const auto image = testSupport::renderComponent (w.preview, juce::Colours::black);
    EXPECT_GT (beatWindowsRig::orangePixels (image, { x - 1, 0, 3, 185 }), 150);
    // A strip 12 to the left must hold no orange, so the line leaves no trail. As x is at least 40
    // here, the strip lies inside the image.
    EXPECT_EQ (beatWindowsRig::orangePixels (image, { x - 12, 0, 3, 185 }), 0);

    // Nothing new arrives while the preview is stopped: no repaint.
    beatWindowsRig::release (w.playButton);
    // Positions posted before the stop are delivered first and used up by one timer call. The next
    // call then has nothing new, so the count of moves must stay the same.
    ASSERT_TRUE (testSupport::deliverPosted());
    w.preview.timerCallback();
    const auto moves = w.preview.playheadMoves;
    w.preview.timerCallback();
    EXPECT_EQ (w.preview.playheadMoves, moves);
}

//==============================================================================
TEST (LoadBeatModalScreenshot, OverTheMainEditorInBothThemes)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        SCOPED_TRACE (themeName);
        TsAudioProcessor processor;
        // Library, remembered collection and theme are all set before the editor is built, so that
        // its window starts from them.
        beatWindowsRig::installLibrary (processor);
        const testSupport::ScopedTheme theme (themeName);
        processor.setTheme (themeName);
        processor.getContext().settings.setProperty (beatWindowsRig::ids::lastCollectionId, "-1", nullptr);
        // Box editors open the window while their panel widens the editor.
        processor.getContext().settings.setProperty (beatWindowsRig::ids::boxEdited, true, nullptr);

        auto editor = std::make_unique<TsAudioProcessorEditor> (processor);
        auto& host = editor->modalsOld;
        auto& w = host.loadBeatModal;

        processor.getContext().modalEvents.emit (ModalTypes::OpenBeatLoad);
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&host] { return host.isVisible(); }));
        ASSERT_TRUE (beatWindowsRig::clickRow (w.beatList, 200));
        // Pressed before Play on purpose: during a preview this button would stop it and schedule
        // a restart, and the playhead would have to begin again.
        beatWindowsRig::release (w.groupsButton);
        beatWindowsRig::release (w.playButton);
        // Half of the preview's width of 185, so the line stands near the middle when the picture
        // is taken.
        ASSERT_TRUE (loadBeatModalTest::playUntilPlayheadPast (processor, w.preview, 185.0f / 2.0f));

        const auto image = testSupport::renderComponent (*editor);
        ASSERT_TRUE (testSupport::writeScreenshot (image, juce::String ("load-beat-") + themeName + ".png"));

        EXPECT_EQ (w.getBounds(), editor->getLocalBounds());
        EXPECT_TRUE (w.groupsButton.on);
        // The panel box, the orange playhead inside the preview.
        EXPECT_EQ (image.getPixelAt (w.boxX + 3, w.boxY + 390), juce::Colour (0xff202528));
        // These bounds are relative to the window and can be used on the image because the window
        // covers the whole editor, as checked above.
        const auto previewArea = w.preview.getBounds();
        EXPECT_GT (beatWindowsRig::orangePixels (image, previewArea), 150);

        // Ends the preview while the window still exists. The editor then goes before the
        // processor it refers to, which lives until the end of this pass.
        beatWindowsRig::release (w.playButton);
        editor.reset();
    }
}
