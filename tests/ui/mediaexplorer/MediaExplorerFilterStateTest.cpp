/*
 * Checks the filter value behind the media explorer: its defaults, how many criteria count as
 * active, the text a search runs on, and which files pass. Most tests walk a table whose rows hold
 * an edit; makeState applies it to a fresh default state, and small builders supply the file
 * record. In the matching table a row runs twice, once through the state with a full path and once
 * through a prepared Matcher with the reduced name, so the two routes must give the same answer.
 * The last tests pin down that a Matcher keeps its own criteria and matches without allocating.
 */
#include "ui/mediaexplorer/MediaExplorerFilterState.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <functional>

namespace mediaExplorerFilterStateTest
{
namespace
{
using Edit = std::function<void (MediaExplorerFilterState&)>;

// Starts from the defaults on each call, so an edit names only the fields it is about and nothing
// carries over from one table row to the next.
MediaExplorerFilterState makeState (const Edit& edit)
{
    MediaExplorerFilterState state;
    edit (state);
    return state;
}

// Sets parsed explicitly because the criteria treat an unparsed record differently: a tempo, key,
// type or group filter lets it through. The defaults describe a loop at 0 BPM without a key, so a
// key filter hides such a record and a lower tempo bound does too.
MediaExplorerFileData parsedRecord (int category, bool isLoop = true, int bpm = 0, const juce::String& key = {})
{
    MediaExplorerFileData record;
    record.parsed = true;
    record.category = category;
    record.isLoop = isLoop;
    record.bpm = bpm;
    record.key = key;
    return record;
}

// This and oneShotAt differ only in the loop flag, so a pair of tempo rows shows the effect of
// that flag alone.
MediaExplorerFileData loopAt (int bpm) { return parsedRecord (3, true, bpm); }
MediaExplorerFileData oneShotAt (int bpm) { return parsedRecord (3, false, bpm); }
MediaExplorerFileData withKey (const juce::String& key) { return parsedRecord (21, true, 0, key); }

MediaExplorerFileData withGroup (int group)
{
    auto record = parsedRecord (3);
    record.group = group;
    return record;
}

// An absolute path on every system, for the juce::File name functions.
juce::String pathOf (const juce::String& fileName)
{
    // Only the text of the path is used, so the file need not exist. The name may bring a folder
    // along, as in "dotted.folder/Plain".
    return juce::File::getCurrentWorkingDirectory().getChildFile ("samples").getChildFile (fileName).getFullPathName();
}
} // namespace

// Zero and the empty string stand for "not set" in the numeric and text criteria. isDefault() and
// countActive() have to agree on that, so both are checked on an untouched state.
TEST (MediaExplorerFilterState, StartsAtTheDefaults)
{
    const MediaExplorerFilterState state;
    EXPECT_TRUE (state.searchText.isEmpty());
    EXPECT_EQ (state.bpmFrom, 0);
    EXPECT_EQ (state.bpmTo, 0);
    EXPECT_FALSE (state.loop);
    EXPECT_FALSE (state.oneShot);
    EXPECT_EQ (state.instrumentType, 0);
    EXPECT_TRUE (state.key.isEmpty());
    EXPECT_EQ (state.group, 0);
    EXPECT_TRUE (state.isDefault());
    EXPECT_EQ (state.countActive(), 0);
}

// The count is per criterion, not per field: a tempo range of 90 to 120 counts once, and so do
// loop and one-shot together. A search of spaces counts as well, because the raw text is not
// empty, even though it holds no word to look for.
TEST (MediaExplorerFilterState, CountsActiveCriteriaAndKnowsItsDefault)
{
    const struct
    {
        const char* name;
        Edit edit;
        int active;
    } cases[] = {
        { "search", [] (auto& s) { s.searchText = "kick"; }, 1 },
        { "search of spaces only", [] (auto& s) { s.searchText = "   "; }, 1 },
        { "bpm from", [] (auto& s) { s.bpmFrom = 90; }, 1 },
        { "bpm to", [] (auto& s) { s.bpmTo = 90; }, 1 },
        { "both bpm bounds count once", [] (auto& s) { s.bpmFrom = 90; s.bpmTo = 120; }, 1 },
        { "loop", [] (auto& s) { s.loop = true; }, 1 },
        { "one-shot", [] (auto& s) { s.oneShot = true; }, 1 },
        { "loop and one-shot count once", [] (auto& s) { s.loop = true; s.oneShot = true; }, 1 },
        { "instrument type", [] (auto& s) { s.instrumentType = 1; }, 1 },
        { "key", [] (auto& s) { s.key = "Am"; }, 1 },
        { "group", [] (auto& s) { s.group = 3; }, 1 },
        { "spaces, a tempo range and loop", [] (auto& s) { s.searchText = "   "; s.bpmFrom = 100; s.bpmTo = 140; s.loop = true; }, 3 },
        { "everything",
          [] (auto& s) {
        // Eight fields are set here but the expected count is 6: bpmFrom with bpmTo is one
        // criterion, loop with oneShot another, and the other four fields count singly.
        s.searchText = "a";
        s.bpmFrom = 1;
        s.bpmTo = 2;
        s.loop = true;
        s.oneShot = true;
        s.instrumentType = 1;
        s.key = "C";
        s.group = 1;
         },
          6 },
    };

    for (const auto& c : cases)
    {
        const auto state = makeState (c.edit);
        EXPECT_EQ (state.countActive(), c.active) << c.name;
        // A nonzero count, isDefault() and the comparison with a fresh state must tell the same
        // story. A field left out of one of them would show up in the row that sets only that
        // field.
        EXPECT_FALSE (state.isDefault()) << c.name;
        EXPECT_NE (state, MediaExplorerFilterState()) << c.name;
    }
}

// Only the last extension goes, so "Loop.Take.2.AIFF" becomes "loop.take.2". A name that is
// nothing but a dot and letters stays whole, a dot in a folder name does not cut the file name,
// and a bare name without a folder works like a full path.
TEST (MediaExplorerFilterState, SearchNameIsTheLowerCaseNameWithoutExtension)
{
    const struct
    {
        juce::String path;
        const char* name;
    } cases[] = {
        { pathOf ("Dark_Kick_01.wav"), "dark_kick_01" },
        { pathOf ("Loop.Take.2.AIFF"), "loop.take.2" },
        { pathOf ("NoExtension"), "noextension" },
        { pathOf (".wav"), ".wav" },
        { pathOf ("dotted.folder/Plain"), "plain" },
        { pathOf ("with space.wav"), "with space" },
        { "Bare Name.WAV", "bare name" },
        { "Bare", "bare" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (MediaExplorerFilterState::searchNameOf (c.path), juce::String (c.name)) << c.path;
}

#if ! JUCE_WINDOWS
// Compiled out on Windows, where a backslash separates folders. Elsewhere it is an ordinary
// character, so the name starts after the last forward slash and keeps "drums\" in front.
TEST (MediaExplorerFilterState, ABackslashIsPartOfALinuxFileName)
{
    EXPECT_EQ (MediaExplorerFilterState::searchNameOf ("/samples/Drums\\Kick 01.wav"), "drums\\kick 01");
}
#endif

// Keeps three outcomes apart. Category 30 gives "unknown", while 0, 500 and -4 give "other", so
// out-of-range numbers have a defined result. A record that is not parsed gives an empty text, not
// "other", and so cannot be found by a type word.
TEST (MediaExplorerFilterState, SearchTypeIsTheCategorysInstrumentTypeName)
{
    const struct
    {
        const char* name;
        MediaExplorerFileData record;
        const char* type;
    } cases[] = {
        { "kick category", parsedRecord (3), "kick" },
        { "piano category", parsedRecord (21), "piano" },
        { "a type the table does not list", parsedRecord (30), "unknown" },
        { "no category", parsedRecord (0), "other" },
        { "a category outside the table", parsedRecord (500), "other" },
        { "a negative category", parsedRecord (-4), "other" },
        { "not parsed", MediaExplorerFileData(), "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (MediaExplorerFilterState::searchTypeOf (c.record), juce::String (c.type)) << c.name;
}

// The rule the table spells out: the search text is split at spaces, each word must occur in the
// name or in the type, and the other active criteria must hold too. "kick dark" finds "dark
// pad.wav" in category 3 because the name gives "dark" and the type gives "kick". "padkick" finds
// nothing there, since a word may not run from the name into the type.
TEST (MediaExplorerFilterState, MatchingRule)
{
    // In the rows below this record passes the tempo, key, type, group and loop filters, and only
    // one-shot hides it. A search can reach it by name alone, as it has no type text.
    const MediaExplorerFileData unparsed;

    // The lambda keeps the bare pointer and runs later, in makeState. That works because the
    // callers pass string literals, which live as long as the program.
    const auto search = [] (const char* text) { return [text] (MediaExplorerFilterState& s) { s.searchText = text; }; };
    // A bound of 0 leaves that side open: (100, 0) shows a loop at 180 and hides one at 99, while
    // (0, 100) shows even a loop at 0. Set bounds are inclusive. A crossed pair such as 130 to 120
    // is not swapped, so it hides loops at 120, 125 and 130, yet one-shots and unparsed records
    // still pass.
    const auto bpm = [] (int from, int to) {
        return [from, to] (MediaExplorerFilterState& s) {
            s.bpmFrom = from;
            s.bpmTo = to;
        };
    };

    const struct
    {
        const char* name;
        Edit edit;
        // The bare name, turned into a path in the loop below. Rows that are not about the search
        // use "x.wav", so the name plays no part in their result.
        const char* fileName;
        MediaExplorerFileData record;
        bool shown;
    } cases[] = {
        { "defaults show an unparsed record", [] (auto&) {}, "x.wav", unparsed, true },
        { "defaults show an error record", [] (auto&) {}, "x.wav", [] { auto r = parsedRecord (3); r.hasError = true; return r; }(), true },

        { "two words, one in the name, one in the type", search ("kick dark"), "Dark_Kick_01.wav", parsedRecord (3), true },
        { "two words, the type gives kick", search ("kick dark"), "dark pad.wav", parsedRecord (3), true },
        { "two words, the piano gives no kick", search ("kick dark"), "dark.wav", parsedRecord (21), false },
        { "words in any letter case", search ("KICK Dark"), "dark pad.wav", parsedRecord (3), true },
        { "several spaces act as one", search ("  kick    dark "), "dark pad.wav", parsedRecord (3), true },
        { "spaces only pass the text test", search ("   "), "anything.wav", parsedRecord (21), true },
        { "a word across name and type does not match", search ("padkick"), "dark pad.wav", parsedRecord (3), false },
        { "the extension is not searched", search ("wav"), "dark pad.wav", parsedRecord (3), false },
        { "unparsed records have no type", search ("other"), "dark.wav", unparsed, false },
        { "unparsed records match by name", search ("dark"), "Dark.wav", unparsed, true },
        { "unknown type", search ("UNKNOWN"), "x.wav", parsedRecord (30), true },
        { "other is not unknown", search ("UNKNOWN"), "x.wav", parsedRecord (0), false },
        { "other by its name", search ("other"), "x.wav", parsedRecord (0), true },
        { "an unlisted type is not other", search ("other"), "x.wav", parsedRecord (30), false },

        { "tempo range hits a loop at 120", bpm (120, 120), "x.wav", loopAt (120), true },
        { "tempo range misses a loop at 121", bpm (120, 120), "x.wav", loopAt (121), false },
        { "tempo range misses a loop at 119", bpm (120, 120), "x.wav", loopAt (119), false },
        { "tempo range passes a one-shot", bpm (120, 120), "x.wav", oneShotAt (128), true },
        { "tempo range passes an unparsed record", bpm (120, 120), "x.wav", unparsed, true },
        { "lower bound only", bpm (100, 0), "x.wav", loopAt (180), true },
        { "lower bound only misses", bpm (100, 0), "x.wav", loopAt (99), false },
        { "upper bound only", bpm (0, 100), "x.wav", loopAt (0), true },
        { "upper bound only misses", bpm (0, 100), "x.wav", loopAt (101), false },
        { "crossed range hides a loop at 125", bpm (130, 120), "x.wav", loopAt (125), false },
        { "crossed range hides a loop at 120", bpm (130, 120), "x.wav", loopAt (120), false },
        { "crossed range hides a loop at 130", bpm (130, 120), "x.wav", loopAt (130), false },
        { "crossed range passes a one-shot", bpm (130, 120), "x.wav", oneShotAt (125), true },
        { "crossed range passes an unparsed record", bpm (130, 120), "x.wav", unparsed, true },

        { "key shows its own", [] (auto& s) { s.key = "Am"; }, "x.wav", withKey ("Am"), true },
        { "key is case-sensitive", [] (auto& s) { s.key = "Am"; }, "x.wav", withKey ("am"), false },
        { "key hides a record without one", [] (auto& s) { s.key = "Am"; }, "x.wav", withKey (""), false },
        { "key passes an unparsed record", [] (auto& s) { s.key = "Am"; }, "x.wav", unparsed, true },

        { "loop shows an unparsed record", [] (auto& s) { s.loop = true; }, "x.wav", unparsed, true },
        { "one-shot hides an unparsed record", [] (auto& s) { s.oneShot = true; }, "x.wav", unparsed, false },
        { "loop hides a one-shot", [] (auto& s) { s.loop = true; }, "x.wav", oneShotAt (0), false },
        { "one-shot shows a one-shot", [] (auto& s) { s.oneShot = true; }, "x.wav", oneShotAt (0), true },
        { "both toggles show a one-shot", [] (auto& s) { s.loop = s.oneShot = true; }, "x.wav", oneShotAt (0), true },
        { "both toggles show a loop", [] (auto& s) { s.loop = s.oneShot = true; }, "x.wav", loopAt (0), true },

        { "instrument type matches", [] (auto& s) { s.instrumentType = 1; }, "x.wav", parsedRecord (3), true },
        { "instrument type differs", [] (auto& s) { s.instrumentType = 1; }, "x.wav", parsedRecord (21), false },
        { "instrument type passes an unparsed record", [] (auto& s) { s.instrumentType = 1; }, "x.wav", unparsed, true },
        { "group matches", [] (auto& s) { s.group = 4; }, "x.wav", withGroup (4), true },
        { "group differs", [] (auto& s) { s.group = 4; }, "x.wav", withGroup (5), false },
        { "group passes an unparsed record", [] (auto& s) { s.group = 4; }, "x.wav", unparsed, true },

        { "all criteria met",
          [] (auto& s) {
        // "Groove" does not contain "kick"; the word is found in the type of category 3, which is
        // also the category that instrument type 1 accepts. The tempo of 128 lies inside 100 to
        // 140.
        s.searchText = "kick";
        s.bpmFrom = 100;
        s.bpmTo = 140;
        s.loop = true;
        s.instrumentType = 1;
        s.key = "Am";
        s.group = 2;
         },
          "Groove.wav",
          [] { auto r = parsedRecord (3, true, 128, "Am"); r.group = 2; return r; }(),
          true },
        { "all criteria but one met",
          [] (auto& s) {
        // Same filter and file as the row above, but the record is in group 3 instead of 2. One
        // failed criterion is enough to hide a file.
        s.searchText = "kick";
        s.bpmFrom = 100;
        s.bpmTo = 140;
        s.loop = true;
        s.instrumentType = 1;
        s.key = "Am";
        s.group = 2;
         },
          "Groove.wav",
          [] { auto r = parsedRecord (3, true, 128, "Am"); r.group = 3; return r; }(),
          false },
      };

    for (const auto& c : cases)
    {
        const auto state = makeState (c.edit);
        const auto path = pathOf (c.fileName);
        // This route takes the full path and has to derive the search name itself.
        EXPECT_EQ (state.matches (path, c.record), c.shown) << c.name;

        // The Matcher is given the name already reduced by searchNameOf. Lower-casing and dropping
        // the extension are the caller's part here; with the raw file name, the row for "wav"
        // could find the extension.
        const MediaExplorerFilterState::Matcher matcher (state);
        EXPECT_EQ (matcher.matches (MediaExplorerFilterState::searchNameOf (path), c.record), c.shown) << c.name << " (prepared)";
    }
}

// A Matcher is a snapshot. The state is edited after each one is built, and the earlier Matchers
// must go on answering by the text they were built with.
TEST (MediaExplorerFilterState, MatcherKeepsTheStateItWasBuiltFrom)
{
    MediaExplorerFilterState state;
    const MediaExplorerFilterState::Matcher everything (state);
    EXPECT_TRUE (everything.showsEverything());
    // Without search words the name cannot change the result, so a caller may skip working out
    // search names.
    EXPECT_FALSE (everything.needsNames());

    state.searchText = "kick";
    const MediaExplorerFilterState::Matcher kick (state);
    EXPECT_FALSE (kick.showsEverything());
    EXPECT_TRUE (kick.needsNames());

    state.searchText = "snare";
    // Category 21 has the type "piano", which supplies neither "kick" nor "snare", so these three
    // results hang on the name alone.
    EXPECT_TRUE (everything.matches ("snare", parsedRecord (21)));
    EXPECT_TRUE (kick.matches ("kick", parsedRecord (21)));
    EXPECT_FALSE (kick.matches ("snare", parsedRecord (21)));

    // Separates the two questions: spaces make the filter active, so showsEverything() is false,
    // but they yield no word, so no names are needed.
    state.searchText = "   ";
    const MediaExplorerFilterState::Matcher blank (state);
    EXPECT_FALSE (blank.showsEverything()) << "a blank search is an active filter";
    EXPECT_FALSE (blank.needsNames());
}

// The state, the Matcher, the names and the records are built before the counter starts, since
// creating them may allocate. Only the matching itself is measured.
TEST (MediaExplorerFilterState, PreparedMatchingAllocatesNothing)
{
    MediaExplorerFilterState state;
    state.searchText = "dark kick";
    state.bpmFrom = 90;
    state.key = "Am";
    const MediaExplorerFilterState::Matcher matcher (state);
    const juce::String names[] = { "dark_kick_01", "dark pad", "light" };
    const MediaExplorerFileData records[] = { parsedRecord (3, true, 120, "Am"), parsedRecord (30), MediaExplorerFileData() };

    // Results are summed in a plain int and checked after the loop, so no test macro runs while
    // allocations are being counted.
    int shown = 0;
    AllocationCounter counter;

    for (const auto& name : names)
        for (const auto& record : records)
            shown += matcher.matches (name, record) ? 1 : 0;

    EXPECT_EQ (counter.count(), 0u);
    // Of nine pairs three pass. "dark_kick_01" holds both words, so the kick record (120 BPM, Am)
    // and the unparsed one pass, while the category 30 record fails on tempo and key. "dark pad"
    // needs "kick" from the type, which only the first record gives. "light" lacks "dark"
    // throughout.
    EXPECT_EQ (shown, 3) << "dark_kick_01 with the kick record and the unparsed one, dark pad with the kick record";
}
} // namespace mediaExplorerFilterStateTest
