/*
 * Checks how PageModel turns a page of JSON boxes into 64 pad states, and the LED flags, colours,
 * note lookups and listeners it keeps beside them. loadPage is the main path: it rebuilds each pad
 * from the box at the same index, sets the flashing and pulsing flags, updates the colour of note,
 * sample and loop pads, and calls the listeners at the end. setPadState changes one pad without
 * such a call. Pads, flags and colours are stored separately, so a pad can be empty while its flag
 * or an older colour remains.
 */
#include "model/PageModel.h"

#include "support/AllocationCounter.h"
#include "support/JsonHelpers.h"

#include <gtest/gtest.h>

#include <iterator>
#include <ostream>

// Readable failures: gtest finds this through the pad state's namespace.
static void PrintTo (const PadState& pad, std::ostream* os)
{
    *os << "{type " << pad.type << ", stopGroup " << pad.stopGroup
        << ", note {" << pad.note.group << ' ' << pad.note.colour << ' ' << pad.note.preset << ' ' << pad.note.noteNumber
        << ' ' << pad.note.iconPresent << ' ' << pad.note.iconNo << " \"" << pad.note.name << "\"}"
        << ", sample {" << pad.sample.colour << ' ' << pad.sample.output << " \"" << pad.sample.name << "\" " << pad.sample.icon << '}'
        << ", loop {" << pad.loop.group << ' ' << pad.loop.colour << " \"" << pad.loop.name << "\" " << pad.loop.icon
        << ' ' << pad.loop.loop << ' ' << pad.loop.bpm << ' ' << pad.loop.warning << '}'
        << ", beat {" << pad.beat.group << ' ' << pad.beat.colour << ' ' << pad.beat.loop << " \"" << pad.beat.name << "\"}"
        << ", program {" << pad.program.colour << ' ' << pad.program.loop << " \"" << pad.program.name << "\"}"
        << ", tempoBpm " << pad.tempoBpm << ", flashing " << pad.flashing << ", pulsing " << pad.pulsing
        << ", active " << pad.active << ", error " << pad.error << '}';
}

namespace
{
constexpr int numPads = PageModel::numPads;

/** A page of 64 boxes: the given ones first, the rest {"type": 0}. */
juce::var makePage (const std::vector<juce::var>& boxes)
{
    juce::Array<juce::var> page;

    for (const auto& box : boxes)
        page.add (box);

    // Short lists are filled up to 64; a longer one is passed on uncut.
    while (page.size() < numPads)
        page.add (testSupport::parseJson (R"({"type": 0})"));

    return page;
}

// JSON::fromString also accepts bare values such as 5, which the case of an entry that is not an
// object needs.
juce::var box (const char* json)
{
    return juce::JSON::fromString (json);
}

//==============================================================================
struct BoxCase
{
    const char* what;
    const char* box;
    void (*expect) (PadState&);   // edits a default pad into the expected one
    // The LED flags are separate from the pad's own fields of similar name: a pulsing sample sets
    // the LED flag but leaves PadState::pulsing false.
    bool ledFlashing;
    bool ledPulsing;
    // Taken from note, sample and loop boxes; a beat with colour 5 still expects 0 here.
    int padColour;
};

// Leaves the default pad as it is, for boxes that must show as empty whatever else they contain.
void emptyPad (PadState&) {}

// An entry's position is also its pad index in the load test, so the list has to stay within 64
// entries. A stop without a group or a loop without a bpm reads as 0, not as the PadState default
// of 1 or 100. A note without an icon gets iconNo 1 even if the box says 7. Colours outside 0 to
// 52 become noColour, while an output of 16 or an icon of 326 becomes 0. When a beat has both
// flags, flashing wins.
const BoxCase boxCases[] = {
    { "no type", R"({"color": 5, "name": "x", "error": true})", emptyPad, false, false, 0 },
    { "program box", R"({"type": 4, "color": 9, "name": "P", "loop": true, "error": true})", emptyPad, false, false, 0 },
    { "program box with a colour outside the palette", R"({"type": 4, "color": 60})", emptyPad, false, false, 0 },
    { "unknown type", R"({"type": 9, "color": 9, "name": "X", "bpm": 90})", emptyPad, false, false, 0 },
    { "error on an empty box", R"({"type": 0, "error": true})", emptyPad, false, false, 0 },
    { "entry that is not an object", "5", emptyPad, false, false, 0 },
    { "LED flag on an empty box", R"({"flashing": true})", emptyPad, true, false, 0 },

    { "note without iconPresent",
      R"({"type": 1, "group": 2, "color": 14, "preset": 1, "no": 49, "name": "CR 1", "iconNo": 7})",
      [] (PadState& p) { p.type = 1; p.note = { 2, 14, 1, 49, false, 1, "CR 1" }; }, false, false, 14 },
    { "note with iconPresent false",
      R"({"type": 1, "iconPresent": false, "iconNo": 7})",
      [] (PadState& p) { p.type = 1; p.note = { 0, 0, 0, 0, false, 1, "" }; }, false, false, 0 },
    { "note with an icon",
      R"({"type": 1, "color": 3, "iconPresent": true, "iconNo": 7, "error": true})",
      [] (PadState& p) { p.type = 1; p.note = { 0, 3, 0, 0, true, 7, "" }; p.error = true; }, false, false, 3 },

    { "flashing beat",
      R"({"type": 2, "group": 3, "color": 5, "name": "Beat", "flashing": true})",
      [] (PadState& p) { p.type = 2; p.beat = { 3, 5, true, "Beat" }; p.flashing = true; }, true, false, 0 },
    { "pulsing beat played once",
      R"({"type": 2, "loop": false, "flashing": false, "pulsing": true})",
      [] (PadState& p) { p.type = 2; p.beat = { 0, 0, false, "" }; p.pulsing = true; }, false, true, 0 },
    { "beat both flashing and pulsing",
      R"({"type": 2, "flashing": true, "pulsing": true})",
      [] (PadState& p) { p.type = 2; p.flashing = true; }, true, false, 0 },

    { "stop",
      R"({"type": 3, "group": 3, "active": true, "error": true})",
      [] (PadState& p) { p.type = 3; p.stopGroup = 3; p.active = true; p.error = true; }, false, false, 0 },
    { "stop without group",
      R"({"type": 3})",
      [] (PadState& p) { p.type = 3; p.stopGroup = 0; }, false, false, 0 },

    { "pulsing sample with an error",
      R"({"type": 5, "color": 7, "out": 3, "name": "Kick", "icon": 12, "error": true, "pulsing": true})",
      [] (PadState& p) { p.type = 5; p.sample = { 7, 3, "Kick", 12 }; p.error = true; }, false, true, 7 },
    { "sample with out-of-range values",
      R"({"type": 5, "color": 53, "out": 16, "icon": 326})",
      [] (PadState& p) { p.type = 5; p.sample = { PadState::noColour, 0, "", 0 }; }, false, false, PadState::noColour },
    { "note colour below the palette",
      R"({"type": 1, "color": -1})",
      [] (PadState& p) { p.type = 1; p.note = { 0, PadState::noColour, 0, 0, false, 1, "" }; }, false, false, PadState::noColour },
    { "beat colour beyond an int",
      R"({"type": 2, "color": 1e12})",
      [] (PadState& p) { p.type = 2; p.beat = { 0, PadState::noColour, true, "" }; }, false, false, 0 },
    { "loop colour as text outside the palette",
      R"({"type": 6, "color": "99"})",
      [] (PadState& p) { p.type = 6; p.loop = { 0, PadState::noColour, "", 0, true, 0, false }; }, false, false, PadState::noColour },

    { "loop without loop and warning",
      R"({"type": 6, "group": 2, "color": 4, "name": "Bass", "icon": 5, "bpm": 128})",
      [] (PadState& p) { p.type = 6; p.loop = { 2, 4, "Bass", 5, true, 128, false }; }, false, false, 4 },
    { "loop played once, warned, without bpm",
      R"({"type": 6, "loop": false, "warning": true})",
      [] (PadState& p) { p.type = 6; p.loop = { 0, 0, "", 0, false, 0, true }; }, false, false, 0 },
    { "loop with values stored as text",
      R"({"type": "6", "color": "8", "bpm": "120", "loop": "false"})",
      [] (PadState& p) { p.type = 6; p.loop = { 0, 8, "", 0, false, 120, false }; }, false, false, 8 },

    { "tempo",
      R"({"type": 7, "bpm": 90})",
      [] (PadState& p) { p.type = 7; p.tempoBpm = 90; }, false, false, 0 },
    { "tempo with a negative bpm",
      R"({"type": 7, "bpm": -90})",
      [] (PadState& p) { p.type = 7; p.tempoBpm = 0; }, false, false, 0 },
};

PadState expectedPad (const BoxCase& c)
{
    // The callback edits just what the box should change, so comparing the whole pad also covers
    // the fields it leaves alone.
    PadState pad;
    c.expect (pad);
    return pad;
}

//==============================================================================
TEST (PageModel, LoadPageBuildsEachPadFromItsBox)
{
    std::vector<juce::var> boxes;

    for (const auto& c : boxCases)
        boxes.push_back (box (c.box));

    // Loading a page works without settings, so a null pointer is enough.
    PageModel model (nullptr);
    model.loadPage (makePage (boxes));

    for (int index = 0; index < (int) std::size (boxCases); ++index)
    {
        const auto& c = boxCases[index];
        EXPECT_EQ (model.getPadState (index), expectedPad (c)) << c.what;
        EXPECT_EQ (model.isFlashing (index), c.ledFlashing) << c.what;
        EXPECT_EQ (model.isPulsing (index), c.ledPulsing) << c.what;
        EXPECT_EQ (model.getPadColour (index), c.padColour) << c.what;
    }

    // The pads after the last case got filler boxes of type 0 and must equal a default pad.
    for (int index = (int) std::size (boxCases); index < numPads; ++index)
        EXPECT_EQ (model.getPadState (index), PadState()) << "pad " << index;
}

TEST (PageModel, LoadPageReplacesEveryPadWholeButKeepsColoursOfPadsWithoutOne)
{
    PageModel model (nullptr);
    // The first page leaves colours 7, 4 and 14 behind, plus an error and a flashing flag on pad
    // 0, so that leftovers would show after the second load.
    model.loadPage (makePage ({ box (R"({"type": 5, "color": 7, "name": "Kick", "error": true, "flashing": true})"),
                                box (R"({"type": 6, "color": 4, "name": "Bass", "bpm": 128})"),
                                box (R"({"type": 1, "color": 14})") }));

    model.loadPage (makePage ({ box (R"({"type": 2, "color": 9, "pulsing": true})"),
                                box (R"({"type": 4})"),
                                box (R"({"type": 5, "color": 2})") }));

    PadState beat;
    beat.type = 2;
    beat.beat.colour = 9;
    beat.pulsing = true;

    // Equality with a newly built beat also proves that the sample's name and error are gone.
    EXPECT_EQ (model.getPadState (0), beat);
    EXPECT_EQ (model.getPadState (1), PadState()) << "a program box shows as an empty pad";
    EXPECT_EQ (model.getPadColour (0), 7) << "a beat has no pad colour: the sample's stays";
    EXPECT_EQ (model.getPadColour (1), 4) << "a program box keeps the loop's colour";
    // This box has a pad colour of its own, so 2 replaces the note's 14.
    EXPECT_EQ (model.getPadColour (2), 2);
    EXPECT_FALSE (model.isFlashing (0));
    EXPECT_TRUE (model.isPulsing (0));
}

TEST (PageModel, MalformedPagesLoadAsEmptyPads)
{
    const juce::var loop = box (R"({"type": 6, "color": 4, "flashing": true})");

    struct Case
    {
        const char* what;
        juce::var page;
        int loadedPads;   // leading pads that hold the loop
    };

    juce::Array<juce::var> shortPage { loop, loop };
    juce::Array<juce::var> longPage;

    // The three boxes past the end must be dropped, not written beyond pad 63.
    for (int index = 0; index < numPads + 3; ++index)
        longPage.add (loop);

    const Case cases[] = {
        { "void", juce::var(), 0 },
        { "an object", box (R"({"type": 6})"), 0 },
        { "a text", juce::var ("pages"), 0 },
        { "two boxes", shortPage, 2 },
        { "67 boxes", longPage, numPads },
    };

    for (const auto& c : cases)
    {
        PageModel model (nullptr);
        // Set before loading, so a page with no box for pad 63 has to clear the flag. With 67
        // boxes the loop at index 63 sets it again.
        model.setFlashing (63, true);
        model.loadPage (c.page);

        for (int index = 0; index < numPads; ++index)
        {
            const auto loaded = index < c.loadedPads;
            EXPECT_EQ (model.getPadState (index).type, loaded ? 6 : 0) << c.what << ", pad " << index;
            EXPECT_EQ (model.isFlashing (index), loaded) << c.what << ", pad " << index;
        }
    }
}

//==============================================================================
TEST (PageModel, SetPadStateCopiesIntoRangeAndIgnoresOtherIndices)
{
    PageModel model (nullptr);
    PadState tempo;
    tempo.type = 7;
    tempo.tempoBpm = 90;

    model.setPadState (63, tempo);
    // One index below the range and one above it: both calls must be dropped without touching a
    // neighbouring pad.
    model.setPadState (-1, tempo);
    model.setPadState (64, tempo);

    EXPECT_EQ (model.getPadState (63), tempo);

    for (int index = 0; index < 63; ++index)
        EXPECT_EQ (model.getPadState (index), PadState()) << index;

    // Reading outside the range gives a default pad, not the tempo pad that was offered for that
    // index.
    EXPECT_EQ (model.getPadState (-1), PadState());
    EXPECT_EQ (model.getPadState (64), PadState());
}

TEST (PageModel, ResetToDefaultsEmptiesPadsAndZeroesColours)
{
    PageModel model (nullptr);
    model.loadPage (makePage ({ box (R"({"type": 5, "color": 7, "pulsing": true})") }));
    // Neither button colour is 0, so the reset has something to clear.
    model.setPageButtonColour (2, 21);
    model.setTopButtonColour (7, -1);

    model.resetToDefaults();

    EXPECT_EQ (model.getPadState (0), PadState());
    EXPECT_EQ (model.getPadColour (0), 0);
    EXPECT_EQ (model.getPageButtonColour (2), 0);
    EXPECT_EQ (model.getTopButtonColour (7), 0);
    EXPECT_TRUE (model.isPulsing (0)) << "the LED refresh owns the flags";
}

TEST (PageModel, ButtonColoursStayInsideTheirEightEntries)
{
    PageModel model (nullptr);

    for (int index = 0; index < 8; ++index)
    {
        EXPECT_EQ (model.getPageButtonColour (index), 0);
        EXPECT_EQ (model.getTopButtonColour (index), 0);
    }

    model.setPageButtonColour (0, 5);
    // 8 is one past the end: the write is dropped, and reading it back below gives 0.
    model.setPageButtonColour (8, 6);
    model.setTopButtonColour (-1, 6);
    // The index is checked but the colour is not: -1 is stored and read back unchanged.
    model.setTopButtonColour (7, -1);

    EXPECT_EQ (model.getPageButtonColour (0), 5);
    EXPECT_EQ (model.getPageButtonColour (8), 0);
    EXPECT_EQ (model.getTopButtonColour (-1), 0);
    EXPECT_EQ (model.getTopButtonColour (7), -1);
    EXPECT_EQ (model.getTopButtonColour (0), 0);
}

TEST (PageModel, SettingsPointerIsKeptForTheOwner)
{
    // The model hands back this very address, so the tree has to outlive it; declaring it first
    // ensures that.
    juce::ValueTree settings ("settings");
    PageModel model (&settings);

    EXPECT_EQ (model.getSettings(), &settings);
}

//==============================================================================
TEST (PageModel, PadNoteNamesFollowTheLaunchpadProgrammerLayout)
{
    // Counting rows from the top, a pad's note is 81 - 10 * row + column. Pad 27 is row 3, column
    // 3, which gives 54, named F#3. Steps within a row are semitones, and each row starts ten
    // below the one above.
    const char* const expected[numPads] = {
        "A5",  "A#5", "B5",  "C6",  "C#6", "D6",  "D#6", "E6",
        "B4",  "C5",  "C#5", "D5",  "D#5", "E5",  "F5",  "F#5",
        "C#4", "D4",  "D#4", "E4",  "F4",  "F#4", "G4",  "G#4",
        "D#3", "E3",  "F3",  "F#3", "G3",  "G#3", "A3",  "A#3",
        "F2",  "F#2", "G2",  "G#2", "A2",  "A#2", "B2",  "C3",
        "G1",  "G#1", "A1",  "A#1", "B1",  "C2",  "C#2", "D2",
        "A0",  "A#0", "B0",  "C1",  "C#1", "D1",  "D#1", "E1",
        "B-1", "C0",  "C#0", "D0",  "D#0", "E0",  "F0",  "F#0",
    };

    const PageModel model (nullptr);

    for (int index = 0; index < numPads; ++index)
        EXPECT_EQ (model.getPadNoteName (index), juce::String (expected[index])) << "pad " << index;

    EXPECT_TRUE (model.getPadNoteName (-1).isEmpty());
    EXPECT_TRUE (model.getPadNoteName (64).isEmpty());
}

TEST (PageModel, PadNoteNumbersRunFromTheTopRowDown)
{
    // 0 is the answer for an index off the grid; it cannot be mistaken for a pad, since their
    // notes run from 11 to 88.
    const std::pair<int, int> cases[] = { { 0, 81 }, { 7, 88 }, { 8, 71 }, { 27, 54 }, { 56, 11 }, { 63, 18 }, { -1, 0 }, { 64, 0 } };

    for (const auto& [index, note] : cases)
        EXPECT_EQ (PageModel::getPadNoteNumber (index), note) << "pad " << index;
}

//==============================================================================
TEST (PageModelFlags, FreshModelHasNoFlagSet)
{
    const PageModel model (nullptr);
    std::array<int, numPads> out {};

    EXPECT_TRUE (model.getFlashingPads().empty());
    EXPECT_TRUE (model.getPulsingPads().empty());
    EXPECT_EQ (model.getFlashingPads (out), 0);
    EXPECT_EQ (model.getPulsingPads (out), 0);
}

TEST (PageModelFlags, ListingsGiveAscendingIndicesInBothForms)
{
    PageModel model (nullptr);
    model.setFlashing (60, true);
    model.setFlashing (3, true);
    model.setFlashing (0, true);
    // Switching pad 0 off again takes it out of the list, so 3 and 60 remain; the calls for 64 and
    // -1 are ignored.
    model.setFlashing (0, false);
    model.setFlashing (64, true);
    model.setFlashing (-1, true);
    model.setPulsing (63, true);
    model.setPulsing (5, true);

    EXPECT_EQ (model.getFlashingPads(), (std::vector<int> { 3, 60 }));
    EXPECT_EQ (model.getPulsingPads(), (std::vector<int> { 5, 63 }));

    std::array<int, numPads> out;
    // -7 can never be a pad index, so it marks the entries that were not written.
    out.fill (-7);

    ASSERT_EQ (model.getFlashingPads (out), 2);
    EXPECT_EQ (out[0], 3);
    EXPECT_EQ (out[1], 60);
    EXPECT_EQ (out[2], -7) << "only the counted entries are written";

    // The array is reused without clearing. Entries past the returned count may be left from an
    // earlier call, so a caller must read no further than the count.
    ASSERT_EQ (model.getPulsingPads (out), 2);
    EXPECT_EQ (out[0], 5);
    EXPECT_EQ (out[1], 63);

    EXPECT_FALSE (model.isFlashing (64));
    EXPECT_FALSE (model.isPulsing (-1));
}

TEST (PageModelFlags, AllPadsFlaggedFillTheWholeListing)
{
    PageModel model (nullptr);

    // Set from 63 down to 0, so ascending output has to come from the index and not from the order
    // of the calls.
    for (int index = numPads - 1; index >= 0; --index)
        model.setPulsing (index, true);

    std::array<int, numPads> out {};
    ASSERT_EQ (model.getPulsingPads (out), numPads);

    for (int index = 0; index < numPads; ++index)
        EXPECT_EQ (out[(size_t) index], index);

    model.clearFlags();
    EXPECT_EQ (model.getPulsingPads (out), 0);
}

TEST (PageModelFlags, TheLedRefreshPathAllocatesNothing)
{
    PageModel model (nullptr);
    // Parsing and loading may allocate, so both happen before the counter exists. They also leave
    // pad 0 flashing and pad 1 pulsing, which clearFlags must remove for the counts below to be 1
    // and 2.
    model.loadPage (makePage ({ box (R"({"type": 2, "flashing": true})"), box (R"({"type": 6, "pulsing": true})") }));
    std::array<int, numPads> flashing {};
    std::array<int, numPads> pulsing {};
    int flashingCount = 0;
    int pulsingCount = 0;

    // From here to the count check nothing but model calls may run; an expectation in between
    // could allocate and spoil the result.
    AllocationCounter counter;

    model.clearFlags();
    model.setFlashing (10, true);
    model.setPulsing (20, true);
    // isFlashing (10) is true at this point, so pad 21 is set too, and the query falls under the
    // allocation check as well.
    model.setPulsing (21, model.isFlashing (10));
    flashingCount = model.getFlashingPads (flashing);
    pulsingCount = model.getPulsingPads (pulsing);

    EXPECT_EQ (counter.count(), 0u);
    ASSERT_EQ (flashingCount, 1);
    ASSERT_EQ (pulsingCount, 2);
    EXPECT_EQ (flashing[0], 10);
    EXPECT_EQ (pulsing[0], 20);
    EXPECT_EQ (pulsing[1], 21);
}

//==============================================================================
class PageModelListeners : public ::testing::Test
{
protected:
    PageModel model { nullptr };
    // Holds the recorders that ran, in order. An entry is the recorder's own number, not the id
    // that addListener returned.
    std::vector<int> calls;

    // The number is captured by value, so it stays fixed however many recorders follow. It matches
    // the listener id only as long as no other kind of listener was added before.
    int addRecorder()
    {
        const auto index = recorders++;
        return model.addListener ([this, index] { calls.push_back (index); });
    }

private:
    int recorders = 0;
};

TEST_F (PageModelListeners, IdsCountUpFromZero)
{
    EXPECT_EQ (addRecorder(), 0);
    EXPECT_EQ (addRecorder(), 1);
    // Removing the newest id must not free it for the next listener: 2 follows, not 1.
    model.removeListener (1);
    EXPECT_EQ (addRecorder(), 2) << "ids are never reused";
}

TEST_F (PageModelListeners, LoadPageCallsEachListenerOnceInOrderAfterTheLastPad)
{
    addRecorder();
    addRecorder();

    int lastPadTypeSeen = -1;
    // Reads the last pad from inside the callback; a call made while pads were still being filled
    // would see the old type.
    model.addListener ([this, &lastPadTypeSeen] { lastPadTypeSeen = model.getPadState (63).type; });

    // The vector's entries share one object, so pad 63 is given a new box below instead of an edit
    // that would show in the others.
    std::vector<juce::var> boxes (numPads, box (R"({"type": 0})"));
    boxes[63] = box (R"({"type": 7, "bpm": 90})");
    model.loadPage (makePage (boxes));

    EXPECT_EQ (calls, (std::vector<int> { 0, 1 }));
    EXPECT_EQ (lastPadTypeSeen, 7);

    // A page that is not an array still notifies, and by then pad 63 is empty again.
    model.loadPage (juce::var());
    EXPECT_EQ (calls, (std::vector<int> { 0, 1, 0, 1 }));
    EXPECT_EQ (lastPadTypeSeen, 0);
}

TEST_F (PageModelListeners, SetPadStateDoesNotNotify)
{
    addRecorder();
    // Whoever sets pads one by one has to call notifyListeners afterwards if the listeners are to
    // hear of it.
    model.setPadState (0, PadState (NotePadState { 1, 14, 1, 49, false, 1, "CR 1" }));

    EXPECT_TRUE (calls.empty());
}

TEST_F (PageModelListeners, RemovedListenerIsNeverCalled)
{
    addRecorder();
    const auto second = addRecorder();
    addRecorder();

    model.removeListener (second);
    // Repeated and unknown ids must have no effect: recorders 0 and 2 still run below.
    model.removeListener (second);
    model.removeListener (99);
    model.notifyListeners();

    EXPECT_EQ (calls, (std::vector<int> { 0, 2 }));
}

TEST_F (PageModelListeners, ListenerRemovedDuringANotificationIsNotCalledLater)
{
    // Captured by reference, because the id exists only once the second listener has been added,
    // and that one must come second so that the first can remove it before its turn.
    int later = -1;
    model.addListener ([this, &later] { calls.push_back (-1); model.removeListener (later); });
    later = addRecorder();

    // In both rounds the first listener runs alone. The second round also removes an id that is
    // already gone.
    model.notifyListeners();
    model.notifyListeners();

    EXPECT_EQ (calls, (std::vector<int> { -1, -1 }));
}

TEST_F (PageModelListeners, ListenerMayRemoveItselfWhileItRuns)
{
    int self = -1;
    std::vector<int> order;
    auto owned = std::make_shared<int> (42);   // state the callback captures, destroyed with it

    // The callback removes itself first and uses its captures afterwards, so the model has to keep
    // the callable alive until it returns.
    self = model.addListener ([this, &self, &order, owned] { model.removeListener (self); order.push_back (*owned); });
    model.addListener ([&order] { order.push_back (1); });
    // Gives up the test's own share, so the int lives only through the callback's capture. If
    // removal destroyed the callback at once, *owned would read freed memory.
    owned.reset();

    model.notifyListeners();
    model.notifyListeners();

    // The first round gives 42 and then 1, so removing an entry does not skip the listener behind
    // it; the second round gives 1 alone.
    EXPECT_EQ (order, (std::vector<int> { 42, 1, 1 }));
}

TEST_F (PageModelListeners, ListenerAddedDuringANotificationWaitsForTheNextOne)
{
    // Limits the callback to adding one recorder; otherwise each round would add another.
    bool added = false;
    model.addListener ([this, &added]
    {
        if (! added)
        {
            added = true;
            addRecorder();
        }
    });

    // The recorder is registered during this round but must not run in it, so a round covers just
    // the listeners present when it began, even if the list grows under it.
    model.notifyListeners();
    EXPECT_TRUE (calls.empty());

    model.notifyListeners();
    EXPECT_EQ (calls, (std::vector<int> { 0 }));
}
} // namespace
