/*
 * Pins down the list of settings stored with a project and the rules for reading them. The list
 * tests fix the order, kinds and defaults; the solo and mute tests derive twelve audible flags
 * from the stored switches; the reader tests feed absent, textual and out-of-range values to the
 * typed readers. Values may be numbers or text, because an applied document stores text, so both
 * forms must give the same result. Each case starts from an empty settings tree, which makes an
 * unset key mean its default.
 */
#include "model/Identifiers.h"
#include "model/ProjectSettingsKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

namespace
{
namespace ids = projectIdentifiers;
using Kind = ProjectSettingsKeys::Kind;

juce::ValueTree makeSettings()
{
    return juce::ValueTree (ids::settings);
}

//==============================================================================
TEST (ProjectSettingsKeysList, HoldsTheFortyFourKeysInDocumentOrder)
{
    // The order matters as much as the names, since the comparison goes by position. A new key has
    // to be entered here at the place it takes in the list.
    const std::vector<std::string> expected {
        "fileName", "docFolder", "launchpadType", "pageNo", "bpm", "sampleOverallVol", "projectNotes",
        "timeSigNumerator", "timeSigDenominator", "latencyCom", "fade", "minTimelineLen", "timelineActive",
        "timelineStartActive", "timelineStart", "timelineEndActive", "timelineEnd", "strictMode",
        "relativePaths", "timelineLoop",
        "muteGroup1", "muteGroup2", "muteGroup3", "muteGroup4", "muteGroup5", "muteGroup6", "muteGroup7", "muteGroup8",
        "soloGroup1", "soloGroup2", "soloGroup3", "soloGroup4", "soloGroup5", "soloGroup6", "soloGroup7", "soloGroup8",
        "muteSample1", "muteSample2", "muteSample3", "muteSample4",
        "soloSample1", "soloSample2", "soloSample3", "soloSample4"
    };

    const auto keys = ProjectSettingsKeys::projectKeys();
    const auto identifiers = ProjectSettingsKeys::projectKeyIdentifiers();

    ASSERT_EQ (keys.size(), expected.size());
    ASSERT_EQ (identifiers.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (keys[i].key.toString().toStdString(), expected[i]) << "position " << i;
        // The plain identifier list must run parallel to the key list, so that one index fits
        // both.
        EXPECT_EQ (identifiers[i], keys[i].key) << "position " << i;
    }
}

TEST (ProjectSettingsKeysList, DefaultsHaveTheKindsAndValuesOfANewProject)
{
    // Holds the identifier by reference, so a row must refer to an object that outlives the table,
    // as the shared identifiers do.
    struct Expected
    {
        const juce::Identifier& key;
        Kind kind;
        juce::var value;
    };

    // A selection of keys, not the full list. The documents folder is absent because its default
    // depends on the machine; it has a test of its own.
    const Expected table[] {
        { ids::fileName, Kind::text, "New Project.krv" },
        { ids::launchpadType, Kind::integer, 1 },
        { ids::pageNo, Kind::integer, 0 },
        { ids::bpm, Kind::real, 100.0 },
        { ids::sampleOverallVol, Kind::integer, 100 },
        { ids::projectNotes, Kind::text, "You can add your project notes here." },
        { ids::timeSigNumerator, Kind::integer, 4 },
        { ids::timeSigDenominator, Kind::integer, 4 },
        { ids::latencyCom, Kind::boolean, true },
        { ids::fade, Kind::integer, 3 },
        { ids::minTimelineLen, Kind::integer, 16 },
        { ids::timelineActive, Kind::boolean, false },
        { ids::timelineStart, Kind::integer, 0 },
        { ids::timelineEnd, Kind::integer, 0 },
        { ids::relativePaths, Kind::boolean, false },
        { ids::timelineLoop, Kind::boolean, false },
        { ids::muteGroup8, Kind::boolean, false },
        { ids::soloSample4, Kind::boolean, false },
    };

    const auto keys = ProjectSettingsKeys::projectKeys();

    for (const auto& row : table)
    {
        const auto found = std::find_if (keys.begin(), keys.end(), [&row] (const auto& k) { return k.key == row.key; });
        ASSERT_NE (found, keys.end()) << row.key.toString();
        EXPECT_EQ (found->kind, row.kind) << row.key.toString();
        // Comparing juce::var values treats an int 100 and a double 100.0 as equal, so this line
        // cannot tell them apart. The kind is compared separately, and the stored type of the
        // tempo is checked after the loop.
        EXPECT_EQ (found->defaultValue, row.value) << row.key.toString();
        EXPECT_EQ (ProjectSettingsKeys::defaultValue (row.key), row.value) << row.key.toString();
    }

    // The tempo default is stored as a double, not an int and not 120.
    EXPECT_TRUE (ProjectSettingsKeys::defaultValue (ids::bpm).isDouble());
    EXPECT_TRUE (ProjectSettingsKeys::defaultValue (ids::timelineStart).isInt());
}

TEST (ProjectSettingsKeysList, DocFolderDefaultsToTheDocumentsFolder)
{
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName();
    // An empty path would equal the text of a void default, and the checks below would then pass
    // without proving anything.
    ASSERT_TRUE (documents.isNotEmpty());

    EXPECT_EQ (ProjectSettingsKeys::defaultValue (ids::docFolder).toString(), documents);
    // Index 1 relies on docFolder being second in the list.
    EXPECT_EQ (ProjectSettingsKeys::projectKeys()[1].defaultValue.toString(), documents);
}

TEST (ProjectSettingsKeysList, WorkingStateKeysAreNotProjectKeys)
{
    EXPECT_TRUE (ProjectSettingsKeys::isProjectKey (ids::soloSample4));
    EXPECT_TRUE (ProjectSettingsKeys::isProjectKey (ids::fileName));

    // For a key outside the project list the default is a void var, which callers can tell apart
    // from real defaults such as 0, false or text.
    for (const auto* key : { &ids::windowScale, &ids::newProjectName, &ids::tmp, &ids::theme, &ids::panelType })
    {
        EXPECT_FALSE (ProjectSettingsKeys::isProjectKey (*key)) << key->toString();
        EXPECT_TRUE (ProjectSettingsKeys::defaultValue (*key).isVoid()) << key->toString();
    }
}

//==============================================================================
TEST (ProjectSettingsKeysName, IsTheFileNameUpToItsLastDot)
{
    // The last dot decides, so "a.b.krv" gives "a.b". Without a dot nothing is left: "abc" gives
    // an empty name rather than the whole text, the same result as for ".krv".
    const struct
    {
        const char* fileName;
        const char* expected;
    } table[] {
        { "New Project.krv", "New Project" },
        { "a.b.krv", "a.b" },
        { "Song.", "Song" },
        { "abc", "" },
        { ".krv", "" },
        { "", "" },
    };

    for (const auto& row : table)
        EXPECT_EQ (ProjectSettingsKeys::projectNameFromFileName (row.fileName), juce::String (row.expected))
            << "fileName \"" << row.fileName << "\"";
}

//==============================================================================
struct SoloMuteCase
{
    const char* description;
    std::vector<std::pair<const juce::Identifier*, juce::var>> set;
    // Entries 0 to 7 are the groups 1 to 8, and entries 8 to 11 are the samples 1 to 4.
    std::array<bool, 12> expected;
};

// A lane is audible when it is not muted and either nothing is soloed or it is soloed itself. Solo
// counts across groups and samples together: soloing sample 4 leaves entry 11 alone audible. With
// group 1 both soloed and muted, the solo silences the other eleven lanes and the mute silences
// group 1, so all twelve are false.
TEST (ProjectSettingsKeysSoloMute, ComputesTheAudibleLanes)
{
    constexpr bool T = true;
    constexpr bool F = false;

    // The rows with text guard against treating a non-empty string as true: "0" has to read as
    // off, or a single stored "0" solo flag would silence the other lanes.
    const SoloMuteCase cases[] {
        { "nothing set", {}, { T, T, T, T, T, T, T, T, T, T, T, T } },
        { "solo group 2 and mute group 5",
          { { &ids::soloGroup2, true }, { &ids::muteGroup5, true } },
          { F, T, F, F, F, F, F, F, F, F, F, F } },
        { "only mute sample 3", { { &ids::muteSample3, true } }, { T, T, T, T, T, T, T, T, T, T, F, T } },
        { "solo and mute on one lane silence it", { { &ids::soloGroup1, true }, { &ids::muteGroup1, true } },
          { F, F, F, F, F, F, F, F, F, F, F, F } },
        { "applied document stores text", { { &ids::soloSample1, "1" }, { &ids::soloGroup8, "0" }, { &ids::muteGroup3, "0" } },
          { F, F, F, F, F, F, F, F, T, F, F, F } },
        { "text zero flags mean nothing is soloed or muted",
          { { &ids::soloGroup4, "0" }, { &ids::muteSample2, "0" } },
          { T, T, T, T, T, T, T, T, T, T, T, T } },
        { "a sample solo silences every loop lane", { { &ids::soloSample4, true } },
          { F, F, F, F, F, F, F, F, F, F, F, T } },
    };

    for (const auto& c : cases)
    {
        // A new tree for each case keeps flags from the previous one out of the result.
        auto settings = makeSettings();

        for (const auto& [key, value] : c.set)
            settings.setProperty (*key, value, nullptr);

        EXPECT_EQ (ProjectSettingsKeys::computeTrackAudible (settings), c.expected) << c.description;
    }
}

// The list is changed in place. An empty one grows to twelve entries, of which entry 1 is false
// because group 2 is muted.
TEST (ProjectSettingsKeysSoloMute, ApplyGrowsAShortListWithAudibleLanes)
{
    auto settings = makeSettings();
    settings.setProperty (ids::muteGroup2, true, nullptr);

    std::vector<bool> empty;
    ProjectSettingsKeys::applyTrackAudible (settings, empty);
    EXPECT_EQ (empty, (std::vector<bool> { true, false, true, true, true, true, true, true, true, true, true, true }));

    // Entries past the twelfth are not the solo/mute rule's business.
    std::vector<bool> longer (14, false);
    // All fourteen entries start false, so true at 0 and 11 shows that the rule overwrote them,
    // while false at 12 and 13 shows that the rest was left alone.
    ProjectSettingsKeys::applyTrackAudible (settings, longer);
    ASSERT_EQ (longer.size(), 14u);
    EXPECT_TRUE (longer[0]);
    EXPECT_FALSE (longer[1]);
    EXPECT_TRUE (longer[11]);
    EXPECT_FALSE (longer[12]);
    EXPECT_FALSE (longer[13]);
}

//==============================================================================
struct ReaderCase
{
    juce::var stored;  // void: key absent
    // A double, so that one table type serves the whole-number readers too; an int converts to it
    // exactly.
    double expected;
};

// Stores each value under the key in a fresh tree and compares what the reader returns. The reader
// is a plain function pointer returning double, so those returning int are passed through
// asDouble.
void checkReader (const char* name, const juce::Identifier& key, double (*read) (const juce::ValueTree&),
                  std::initializer_list<ReaderCase> cases)
{
    for (const auto& c : cases)
    {
        auto settings = makeSettings();

        // A void value leaves the key out altogether, which tests the missing key rather than a
        // key holding an empty value.
        if (! c.stored.isVoid())
            settings.setProperty (key, c.stored, nullptr);

        EXPECT_DOUBLE_EQ (read (settings), c.expected) << name << " stored \"" << c.stored.toString() << "\"";
    }
}

// Taking the reader as a template argument gives each one its own function with the signature
// checkReader expects, which a capturing lambda could not provide.
template <int (*Read) (const juce::ValueTree&)>
double asDouble (const juce::ValueTree& settings)
{
    return Read (settings);
}

// Readers treat bad values in different ways: most cases here fall back to the key's default, the
// volume is limited to the nearest bound, and the whole tempo lets 0 and -30 through although
// readBpm replaces them with 100.
TEST (ProjectSettingsKeysReaders, FallBackToDefaultsOutsideTheirRanges)
{
    const juce::var absent;

    // Pages run from 0 to 7. An 8 gives page 0, not the nearest page 7.
    checkReader ("pageNo", ids::pageNo, asDouble<ProjectSettingsKeys::readPageNo>,
                 { { absent, 0 }, { 0, 0 }, { 7, 7 }, { "5", 5 }, { 8, 0 }, { -1, 0 }, { "x", 0 } });

    // The tempo must be finite and above zero. Text is converted first, so "87.5" is accepted and
    // "not a number" gives 100.
    checkReader ("bpm", ids::bpm, ProjectSettingsKeys::readBpm,
                 { { absent, 100.0 }, { 120, 120.0 }, { "87.5", 87.5 }, { 0, 100.0 }, { -30.0, 100.0 },
                   { "not a number", 100.0 }, { std::numeric_limits<double>::infinity(), 100.0 } });

    // Whole BPM as a var converts it; beyond an int (a cast would be undefined) the default.
    checkReader ("bpm", ids::bpm, asDouble<ProjectSettingsKeys::readWholeBpm>,
                 { { absent, 100 }, { 120, 120 }, { 87.9, 87 }, { "132", 132 }, { 0, 0 }, { -30, -30 }, { 1.0e300, 100 }, { -1.0e300, 100 }, { 3.0e9, 100 }, { "4294967416", 100 }, { std::numeric_limits<double>::quiet_NaN(), 100 } });

    // 4294967299 is 2 to the power of 32 plus 3. Cut down to 32 bits it would pass for a valid 3,
    // so the range has to be tested before narrowing; the result is the default 1.
    checkReader ("launchpadType", ids::launchpadType, asDouble<ProjectSettingsKeys::readLaunchpadType>,
                 { { absent, 1 }, { 3, 3 }, { "2", 2 }, { 7, 7 }, { 1.0e300, 1 }, { "4294967299", 1 } });

    // Zero and negative values give 4, so callers get a positive number for either half of the
    // signature.
    checkReader ("timeSigNumerator", ids::timeSigNumerator, asDouble<ProjectSettingsKeys::readTimeSigNumerator>,
                 { { absent, 4 }, { 3, 3 }, { "7", 7 }, { 0, 4 }, { -2, 4 } });

    checkReader ("timeSigDenominator", ids::timeSigDenominator, asDouble<ProjectSettingsKeys::readTimeSigDenominator>,
                 { { absent, 4 }, { 8, 8 }, { "0", 4 }, { -8, 4 } });

    // The volume is limited to 0 to 200 instead of being reset: 250 becomes 200 and -5 becomes 0.
    // A stored 0 is valid and must not be mistaken for a missing value.
    checkReader ("sampleOverallVol", ids::sampleOverallVol, ProjectSettingsKeys::readSampleOverallVol,
                 { { absent, 100 }, { 70, 70 }, { "150", 150 }, { 0, 0 }, { 250, 200 }, { -5, 0 } });

    // Text from a document: limited like numbers, the default where no finite number begins.
    checkReader ("sampleOverallVol", ids::sampleOverallVol, ProjectSettingsKeys::readSampleOverallVol,
                 { { "250", 200 }, { "-5", 0 }, { " 87.5", 87.5 }, { "1e400", 100 }, { "-1e400", 100 } });
    // Text without a number would convert to 0 and mute the project, so it has to give 100.
    // Infinity also gives 100 and is not limited to 200.
    checkReader ("sampleOverallVol", ids::sampleOverallVol, ProjectSettingsKeys::readSampleOverallVol,
                 { { "nan", 100 }, { "abc", 100 }, { "", 100 }, { std::numeric_limits<double>::infinity(), 100 } });

    // The shortest accepted length is 1; zero and below return the default 16.
    checkReader ("minTimelineLen", ids::minTimelineLen, asDouble<ProjectSettingsKeys::readMinTimelineLen>,
                 { { absent, 16 }, { 1, 1 }, { "32", 32 }, { 0, 16 }, { -4, 16 } });

    // The default and the lower limit are both 0, so -1 gives bar 0 by either rule.
    checkReader ("timelineStart", ids::timelineStart, asDouble<ProjectSettingsKeys::readTimelineStart>,
                 { { absent, 0 }, { 12, 12 }, { "3", 3 }, { -1, 0 } });

    // A play position keeps its fraction; beyond an int it is bar 0, where the players start.
    checkReader ("timelineStart", ids::timelineStart, ProjectSettingsKeys::readTimelineStartPosition,
                 { { absent, 0 }, { 12, 12 }, { 10.5, 10.5 }, { "3.25", 3.25 }, { -1, 0 }, { 1.0e300, 0 }, { 3.0e9, 0 }, { (double) std::numeric_limits<int>::max(), (double) std::numeric_limits<int>::max() } });

    // Zero is a valid end as well as the default, so a stored "0" and a missing key read alike.
    checkReader ("timelineEnd", ids::timelineEnd, asDouble<ProjectSettingsKeys::readTimelineEnd>,
                 { { absent, 0 }, { 13, 13 }, { "0", 0 }, { -7, 0 } });
}
} // namespace
