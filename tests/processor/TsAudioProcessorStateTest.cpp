/*
 * Checks how a project is saved to its XML document and restored from it, and when an archive
 * named on the command line replaces the restored state. makeDocument and makeProjectData build
 * the input, the ProjectState fixture hands it to setStateInformation, and the tests then read the
 * settings tree, the context's atomics and the box data, or serialise again. A document is either
 * refused whole or applied with its out-of-range values corrected. The static
 * commandLineArchiveTaken is shared by all processors: the fixture sets it, and a test that wants
 * the command line read must clear it before it calls setState.
 */
#include "processor/ProjectArchive.h"
#include "processor/TsAudioProcessor.h"

#include "model/BeatSteps.h"
#include "model/DefaultProjectData.h"
#include "model/Identifiers.h"
#include "model/Utf8Text.h"

#include "support/ScopedTempFolder.h"
#include "support/UnreadableNames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
namespace ids = projectIdentifiers;
using testSupport::ScopedTempFolder;

/** A document made by JUCE's own XML writer from attribute pairs; "data"
    given as a var is written as JSON. */
juce::String makeDocument (const std::vector<std::pair<const char*, juce::String>>& attributes)
{
    juce::XmlElement element ("saveData");

    for (const auto& [name, value] : attributes)
        element.setAttribute (name, value);

    // toString escapes quotes and line breaks in the values, so callers pass plain text and raw
    // JSON.
    return element.toString();
}

// Builds the smallest data the tests treat as a complete project: 8 pages of 64 boxes, all of type
// 0 unless fill changes them. The ids given to fill start at 1 and run on across the pages, so
// page 1, position 0 is 1 * 64 + 0 + 1 = 65 and the last box is 512.
juce::var makeProjectData (const std::function<void (int id, juce::DynamicObject&)>& fill = {})
{
    juce::Array<juce::var> pages;

    for (int page = 0; page < 8; ++page)
    {
        juce::Array<juce::var> boxes;

        for (int position = 0; position < 64; ++position)
        {
            // A DynamicObject is reference counted; the var made from it below takes the
            // ownership, so nothing deletes it by hand.
            auto* box = new juce::DynamicObject();
            box->setProperty (ids::type, 0);

            // Runs after type has been set, so a callback can override it. The default argument is
            // an empty std::function, which would throw if it were called.
            if (fill != nullptr)
                fill (page * 64 + position + 1, *box);

            boxes.add (juce::var (box));
        }

        pages.add (boxes);
    }

    auto* root = new juce::DynamicObject();
    root->setProperty (ids::pages, pages);
    return juce::var (root);
}

juce::String jsonOf (const juce::var& data)
{
    // Written on one line. Some tests search and replace in this text, for instance "type": 0 with
    // its one space, so other spacing would leave their documents unchanged.
    return juce::JSON::toString (data, true);
}

/** A processor whose module start never waits for a device. */
struct ProjectState : public ::testing::Test
{
    void SetUp() override
    {
        processor = std::make_unique<TsAudioProcessor>();
        // Drops the deferred calls instead of running them later, so no test depends on a delay.
        processor->deferCall = [] (int, std::function<void()>) {};
        processor->getCommandLineParameters = [] { return juce::StringArray(); };
        // Marks the command line as already dealt with, so that setState applies the document it
        // is given. The flag is static and keeps the value an earlier test left, hence the reset
        // for each test.
        TsAudioProcessor::commandLineArchiveTaken = true;
    }

    void setState (const juce::String& document)
    {
        // getNumBytesAsUTF8 does not count the terminating zero, so the processor must also accept
        // a state that ends without one.
        processor->setStateInformation (document.toRawUTF8(), (int) document.getNumBytesAsUTF8());
    }

    juce::ValueTree& settings() { return *processor->settings; }

    std::unique_ptr<TsAudioProcessor> processor;
};
} // namespace

//==============================================================================
TEST_F (ProjectState, SerialisesTheDocumentByteForByte)
{
    // Clears the project keys first, so that the expected text lists just those set below and not
    // the defaults.
    for (const auto& key : processor->projectKeys)
        settings().removeProperty (key, nullptr);

    settings().setProperty (ids::fileName, "a.krv", nullptr);
    settings().setProperty (ids::docFolder, "/p", nullptr);
    settings().setProperty (ids::bpm, 120.5, nullptr);
    settings().setProperty (ids::relativePaths, false, nullptr);
    settings().setProperty (ids::muteGroup3, true, nullptr);
    settings().setProperty (ids::soloSample4, false, nullptr);

    auto* data = new juce::DynamicObject();
    data->setProperty ("n", 1);
    // Replaced directly in the context, so this small object need not have the pages that an
    // applied document must have.
    processor->context.replaceProjectData (juce::var (data));

    juce::String document;
    processor->serialiseProject (document);

    // Attributes wrap once the line holds more than 60 characters, indented by "<saveData".
    const juce::String expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "\r\n"
        "<saveData data=\"{&#13;&#10;  &quot;n&quot;: 1&#13;&#10;}\" version=\"1\" fileName=\"a.krv\"\r\n"
        "          docFolder=\"/p\" bpm=\"120.5\" relativePaths=\"0\" muteGroup3=\"1\" soloSample4=\"0\"/>\r\n";

    // Comparing the raw text pins down what a parser would hide: the CRLF line ends, the line
    // breaks of the JSON written as character references, the booleans written as 1 and 0, and the
    // order of the attributes.
    EXPECT_EQ (document, expected);
}

TEST_F (ProjectState, DefaultDocumentHoldsTheProjectKeysOnly)
{
    juce::String document;
    processor->serialiseProject (document);

    const auto xml = juce::parseXML (document);
    ASSERT_NE (xml, nullptr);
    // An exact count, so a key that strays into the document or drops out of it fails here. The
    // indexes run from 0 to 45, which makes soloSample4 the last one.
    EXPECT_EQ (xml->getNumAttributes(), 46);
    EXPECT_EQ (xml->getAttributeName (0), juce::String ("data"));
    EXPECT_EQ (xml->getAttributeName (1), juce::String ("version"));
    EXPECT_EQ (xml->getAttributeName (2), juce::String ("fileName"));
    EXPECT_EQ (xml->getAttributeName (45), juce::String ("soloSample4"));
    EXPECT_FALSE (xml->hasAttribute ("windowScale"));
    EXPECT_FALSE (xml->hasAttribute ("theme"));
    EXPECT_EQ (document.indexOfChar ('\n'), document.indexOfChar ('\r') + 1); // CRLF only
}

TEST_F (ProjectState, StateBlockIsAppendedWithOneZero)
{
    // The block starts with three bytes of its own, to show that getStateInformation appends and
    // does not overwrite. The size is therefore 3, plus the document, plus one zero.
    juce::MemoryBlock block ("abc", 3);
    processor->getStateInformation (block);

    juce::String document;
    processor->serialiseProject (document);

    ASSERT_EQ (block.getSize(), 3 + document.getNumBytesAsUTF8() + 1);
    EXPECT_EQ (std::memcmp (block.getData(), "abc", 3), 0);
    EXPECT_EQ (std::memcmp (static_cast<const char*> (block.getData()) + 3, document.toRawUTF8(), document.getNumBytesAsUTF8()), 0);
    EXPECT_EQ (static_cast<const char*> (block.getData())[block.getSize() - 1], 0);

    // Read back: everything up to the zero.
    juce::MemoryBlock fresh;
    processor->getStateInformation (fresh);
    // Changed after saving, so that the restore has something to undo. The tempo comes back as the
    // saved text "100.0" and not as a number.
    settings().setProperty (ids::bpm, 99, nullptr);
    processor->setStateInformation (fresh.getData(), (int) fresh.getSize());
    EXPECT_EQ (settings()[ids::bpm].toString(), juce::String ("100.0"));
}

TEST_F (ProjectState, AppliesDocumentsKeyByKey)
{
    settings().setProperty (ids::bpm, 133, nullptr);
    settings().setProperty (ids::projectNotes, "old notes", nullptr);
    // Copying a var that holds an object shares the object. Comparing the pointers later therefore
    // proves that the data was not replaced, even by an equal copy.
    const auto dataBefore = processor->context.projectData;

    const struct
    {
        // Null leaves the attribute out. The expectations are the same for "1", "2" and no version
        // at all.
        const char* version;
    } versions[] = { { "1" }, { "2" }, { nullptr } };

    for (const auto& v : versions)
    {
        std::vector<std::pair<const char*, juce::String>> attributes { { "pageNo", "3" }, { "fileName", "my.song.krv" } };

        if (v.version != nullptr)
            attributes.push_back ({ "version", v.version });

        setState (makeDocument (attributes));

        // Applied values keep the text form of the attribute; they are not converted to numbers on
        // the way into the tree.
        EXPECT_TRUE (settings()[ids::pageNo].isString());
        EXPECT_EQ (settings()[ids::pageNo].toString(), juce::String ("3"));
        EXPECT_EQ (settings()[ids::bpm].toString(), juce::String ("133")); // missing keys keep their values
        // The notes are an exception to the rule for missing keys: they go back to their default
        // text. The first round shows this, since "old notes" is gone from then on.
        EXPECT_EQ (settings()[ids::projectNotes].toString(), juce::String ("You can add your project notes here."));
        EXPECT_EQ (settings()[ids::newProjectName].toString(), juce::String ("my.song"));
        EXPECT_TRUE (processor->context.projectData.getDynamicObject() == dataBefore.getDynamicObject()); // no "data"
    }
}

TEST_F (ProjectState, NewProjectNameFromTheFileName)
{
    // The project name is the part of the file name before its last dot, so "a.b.c.krv" gives
    // "a.b.c", while "plain" and ".krv" give an empty name. For "...krv" that part would be "..",
    // which is replaced by "New Project". A name that contains a folder or is ".." itself is not
    // stored at all; "New Project.krv" takes its place.
    const struct
    {
        const char* fileName;
        const char* storedName;
        const char* projectName;
    } cases[] = {
        { "a.b.c.krv", "a.b.c.krv", "a.b.c" },
        { "plain", "plain", "" },
        { ".krv", ".krv", "" },
        { "...krv", "...krv", "New Project" },
        { "../up.krv", "New Project.krv", "New Project" },
        { "sub/x.krv", "New Project.krv", "New Project" },
        { "..", "New Project.krv", "New Project" },
    };

    for (const auto& c : cases)
    {
        setState (makeDocument ({ { "fileName", c.fileName } }));
        EXPECT_EQ (settings()[ids::fileName].toString(), juce::String (c.storedName)) << c.fileName;
        EXPECT_EQ (settings()[ids::newProjectName].toString(), juce::String (c.projectName)) << c.fileName;
    }
}

TEST_F (ProjectState, TrackFlagsFollowMuteAndSolo)
{
    // Indexes 0 to 7 are the groups 1 to 8, and 8 to 11 are the samples 1 to 4. One solo silences
    // all tracks without a solo, so soloSample1 leaves index 8 alone audible. A mute beats a solo
    // on the same track: with group 2 soloed and muted and group 8 soloed, just index 7 sounds. A
    // solo key of "0" counts as no solo.
    const struct
    {
        std::vector<std::pair<const char*, juce::String>> keys;
        std::array<bool, 12> audible;
    } cases[] = {
        { {}, { true, true, true, true, true, true, true, true, true, true, true, true } },
        { { { "muteGroup3", "1" } }, { true, true, false, true, true, true, true, true, true, true, true, true } },
        { { { "muteGroup3", "1" }, { "soloSample1", "1" } },
          { false, false, false, false, false, false, false, false, true, false, false, false } },
        { { { "soloGroup2", "1" }, { "muteGroup2", "1" }, { "soloGroup8", "1" } },
          { false, false, false, false, false, false, false, true, false, false, false, false } },
        { { { "muteSample4", "1" }, { "soloGroup1", "0" } },
          { true, true, true, true, true, true, true, true, true, true, true, false } },
    };

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        // A copy, because the missing keys are added to it while the case table stays const.
        auto keys = cases[i].keys;

        // Every mute and solo key in the document, so earlier cases leave nothing behind.
        for (const auto* family : { &ids::muteGroups, &ids::soloGroups })
            for (const auto& key : *family)
                if (std::none_of (keys.begin(), keys.end(), [&key] (const auto& k) { return key.toString() == k.first; }))
                    keys.push_back ({ key.getCharPointer(), "0" });

        for (const auto* family : { &ids::muteSamples, &ids::soloSamples })
            for (const auto& key : *family)
                if (std::none_of (keys.begin(), keys.end(), [&key] (const auto& k) { return key.toString() == k.first; }))
                    keys.push_back ({ key.getCharPointer(), "0" });

        // One document carries all the flags, so the result must not depend on the order in which
        // its keys are applied.
        setState (makeDocument (keys));

        for (size_t track = 0; track < 12; ++track)
            EXPECT_EQ (processor->context.trackAudible[track].load(), cases[i].audible[track]) << "case " << i << " track " << track;
    }
}

TEST_F (ProjectState, AppliedValuesAreBroughtIntoRange)
{
    // Box 1 has a bad value in each key besides its type. Box 2 mixes values over the limit with
    // good ones, to show that correcting one key leaves its neighbours alone.
    const auto data = makeProjectData ([] (int id, juce::DynamicObject& box)
    {
        if (id == 1)
        {
            box.setProperty (ids::type, 6);
            box.setProperty (ids::group, 12);
            box.setProperty (ids::color, 60);
            box.setProperty (ids::icon, -1);
            box.setProperty (ids::out, 20);
            box.setProperty (ids::length, 0);
            box.setProperty (ids::tempoRatio, 0);
            box.setProperty (ids::stretch, -1.5);
            box.setProperty (ids::obpm, 0);
        }
        else if (id == 2)
        {
            box.setProperty (ids::type, 3);
            box.setProperty (ids::no, 200);
            box.setProperty (ids::iconNo, 400);
            box.setProperty (ids::group, 0);
            box.setProperty (ids::tempoRatio, 0.75);
            box.setProperty (ids::obpm, 90);
            box.setProperty (ids::length, 4);
        }
    });

    setState (makeDocument ({ { "data", jsonOf (data) }, { "pageNo", "9" }, { "bpm", "0" }, { "timeSigNumerator", "-2" },
                              { "timeSigDenominator", "0.5" }, { "minTimelineLen", "0" }, { "timelineStart", "-3" },
                              { "timelineEnd", "-1" } }));

    // Two kinds of correction meet here. The page number is clamped to the nearest end, 9 to 7,
    // and the timeline positions are raised to 0. The tempo, the time signature and the minimum
    // length have no useful nearest value and take their defaults; a denominator of 0.5 becomes 4,
    // not 1.
    EXPECT_EQ ((int) settings()[ids::pageNo], 7);
    EXPECT_EQ ((double) settings()[ids::bpm], 100.0);
    EXPECT_EQ ((int) settings()[ids::timeSigNumerator], 4);
    EXPECT_EQ ((int) settings()[ids::timeSigDenominator], 4);
    EXPECT_EQ ((int) settings()[ids::minTimelineLen], 16);
    EXPECT_EQ ((int) settings()[ids::timelineStart], 0);
    EXPECT_EQ ((int) settings()[ids::timelineEnd], 0);

    const auto& first = processor->context.getBoxData (1);
    // These keys are clamped to the nearest limit: 12 to 8, 60 to 52, -1 to 0, 20 to 15, and a
    // length of 0 to 1.
    EXPECT_EQ ((int) first[ids::group], 8);
    EXPECT_EQ ((int) first[ids::color], 52);
    EXPECT_EQ ((int) first[ids::icon], 0);
    EXPECT_EQ ((int) first[ids::out], 15);
    EXPECT_EQ ((int) first[ids::length], 1);
    // A ratio, stretch or tempo of zero or less is removed instead of clamped, so the box reads as
    // if the key had never been set.
    EXPECT_FALSE (first.hasProperty (ids::tempoRatio));
    EXPECT_FALSE (first.hasProperty (ids::stretch));
    EXPECT_FALSE (first.hasProperty (ids::obpm));

    const auto& second = processor->context.getBoxData (2);
    // Limits again: 200 becomes 127 and 400 becomes 325. The ratio 0.75, the tempo 90 and the
    // length 4 lie within range and must come through as they are.
    EXPECT_EQ ((int) second[ids::no], 127);
    EXPECT_EQ ((int) second[ids::iconNo], 325);
    EXPECT_EQ ((int) second[ids::group], 0) << "a stop box's group 0 is its \"All\"";
    EXPECT_EQ ((double) second[ids::tempoRatio], 0.75);
    EXPECT_EQ ((int) second[ids::obpm], 90);
    EXPECT_EQ ((int) second[ids::length], 4);
}

// A tempo beyond an int is no tempo (casting it was undefined): it takes the
// default, which the loop player falls back to as well. Every tempo within an
// int stays as the document wrote it, whatever the tempo field accepts.
TEST_F (ProjectState, AnAppliedTempoBeyondAnIntTakesTheDefault)
{
    struct Case
    {
        const char* stored;
        juce::String kept;
    };

    // The edge lies between 2147483647, the largest int, which is kept, and 2147483648, which
    // takes the default. 1e400 does not even fit a double. At the low end 1 is kept and 0.5 is
    // not, and text that is no number takes the default too.
    const Case cases[] { { "1e300", "100.0" }, { "3e9", "100.0" }, { "2147483648", "100.0" }, { "1e400", "100.0" }, { "-1e300", "100.0" }, { "0.5", "100.0" }, { "abc", "100.0" }, { "2147483647", "2147483647" }, { "280.0", "280.0" }, { "250", "250" }, { "120.5", "120.5" }, { "39.5", "39.5" }, { "1", "1" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        setState (makeDocument ({ { "bpm", c.stored } }));
        // Compared as text, because a kept tempo must also keep its spelling: "250" must not turn
        // into "250.0".
        EXPECT_EQ (settings()[ids::bpm].toString(), c.kept);
        // The atomic must agree with the corrected setting, not with the text that was read.
        EXPECT_DOUBLE_EQ (processor->context.bpm.load(), c.kept.getDoubleValue());
    }
}

// Group 0 is kept where it means something (note, beat and stop boxes: "All");
// a loop's group is a lane 1 to 8, and kinds without a group clamp as before.
TEST_F (ProjectState, GroupZeroStaysOnlyWhereItMeansAll)
{
    struct Case
    {
        int type;
        juce::var group;
        int expected;
    };

    // Types 1 to 3 clamp the group to 0 to 8, so -4 becomes 0 and 12 becomes 8. Types 4 to 7 start
    // at 1, so 0 and -2 both become 1. One group is the text "0", which must be treated like the
    // number.
    const Case cases[] { { 1, 0, 0 }, { 2, 0, 0 }, { 3, 0, 0 }, { 1, -4, 0 }, { 1, 12, 8 }, { 3, "0", 0 }, { 1, 5, 5 }, { 6, 0, 1 }, { 5, 0, 1 }, { 7, 0, 1 }, { 4, 0, 1 }, { 6, -2, 1 } };

    const auto data = makeProjectData ([&cases] (int id, juce::DynamicObject& box) {
        // Case i goes into the box with id i + 1, and the check below looks it up the same way.
        // Boxes beyond the table keep type 0.
        if (id <= (int) std::size (cases))
        {
            const auto& c = cases[(size_t) id - 1];
            box.setProperty (ids::type, c.type);
            box.setProperty (ids::group, c.group);
        }
    });

    setState (makeDocument ({ { "data", jsonOf (data) } }));

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& box = processor->context.getBoxData ((int) i + 1);
        EXPECT_EQ ((int) box[ids::group], cases[i].expected)
            << "type " << cases[i].type << ", group " << cases[i].group.toString();
    }
}

TEST_F (ProjectState, NullKeysOfNewBoxesSurviveASaveAndAnOpen)
{
    // A new sample box made from the built-in template holds "group" and "off"
    // as null; the other keys here are null the same way.
    const auto data = makeProjectData ([] (int id, juce::DynamicObject& box) {
        if (id == 1)
        {
            box.setProperty (ids::type, 5);
            box.setProperty (ids::id, 1);
            // The empty braces make a void var, which JSON writes as null.
            box.setProperty (ids::group, {});
            box.setProperty (ids::off, {});
            box.setProperty (ids::length, {});
            box.setProperty (ids::color, {});
            box.setProperty (ids::tempoRatio, {});
        }
    });

    // Placed directly in the context, so the first save works on the void values before any
    // document has been applied.
    processor->context.replaceProjectData (data);
    juce::String saved;
    processor->serialiseProject (saved);
    // This must be an assertion: if the document were refused, the context would still hold the
    // data from above and the checks below would pass without testing anything.
    ASSERT_TRUE (processor->applyProject (saved, {}));

    const auto& box = processor->context.getBoxData (1);

    for (const auto& key : { ids::group, ids::off, ids::length, ids::color, ids::tempoRatio })
    {
        // Both checks are needed, since a key that is missing also reads as void. A null must
        // neither vanish nor be turned into a limit such as group 1 or length 1.
        EXPECT_TRUE (box.hasProperty (key)) << key.toString();
        EXPECT_TRUE (box[key].isVoid()) << key.toString() << " reads " << box[key].toString();
    }

    juce::String savedAgain;
    processor->serialiseProject (savedAgain);
    // Saving once more gives the same text, so opening a project does not alter it.
    EXPECT_EQ (savedAgain, saved);
}

TEST_F (ProjectState, BeatStepsBeyondSixtyFourBitsAreNotWrapped)
{
    const auto data = makeProjectData ([] (int id, juce::DynamicObject& box) {
        if (id == 1)
        {
            box.setProperty (ids::type, 2);
            // The 777 is swapped for the huge number in the JSON text below, because a var cannot
            // hold that integer. No other 777 occurs in the data, so the replacement touches this
            // one place.
            box.setProperty (ids::data, juce::JSON::parse (R"({"g": [{"n": 36, "d": [777, 40]}]})"));
        }
    });

    // 2^64 + 100: wrapped, it would read as a step of velocity 100.
    setState (makeDocument ({ { "data", jsonOf (data).replace ("777", "18446744073709551716") } }));

    const auto& box = processor->context.getBoxData (1);
    // Without a beat box in place, the silence checked below would say nothing about the long run.
    ASSERT_EQ ((int) box[ids::type], 2);

    // A zero run as long as the track: nothing sounds.
    const auto steps = BeatSteps::decodeTrack (box[ids::data][ids::g][0]);
    EXPECT_TRUE (BeatSteps::isSilent (steps));
    EXPECT_EQ (BeatSteps::getVelocity (steps, 0), 0);
}

TEST_F (ProjectState, SampleOverallVolIsBroughtIntoRangeAndSavedSo)
{
    // Finite numbers are clamped to 0 to 200, so "-5" gives 0 and "250" gives 200. Whatever is no
    // finite number takes the default of 100; that includes "-1e400", which overflows and is not
    // treated as a very low volume.
    const struct
    {
        const char* stored;
        double expected;
    } cases[] = {
        { "1e400", 100.0 },
        { "-1e400", 100.0 },
        { "nan", 100.0 },
        { "abc", 100.0 },
        { "", 100.0 },
        { "-5", 0.0 },
        { "250", 200.0 },
        { "150", 150.0 },
        { "0", 0.0 },
        { "87.5", 87.5 },
    };

    for (const auto& c : cases)
    {
        setState (makeDocument ({ { "data", jsonOf (makeProjectData()) }, { "sampleOverallVol", c.stored } }));

        // The atomic holds a float and the setting is read as a double. The expected values are
        // exact in both, so equality is enough.
        EXPECT_EQ (processor->context.sampleOverallVol.load(), (float) c.expected) << c.stored;
        EXPECT_EQ ((double) settings()[ids::sampleOverallVol], c.expected) << c.stored;

        juce::String document;
        processor->serialiseProject (document);
        const auto saved = juce::parseXML (document);
        ASSERT_NE (saved, nullptr);
        // The saved document must hold the corrected volume, not the text that came in, or the bad
        // value would return with the next open.
        EXPECT_EQ (saved->getDoubleAttribute ("sampleOverallVol"), c.expected) << c.stored;
    }
}

TEST_F (ProjectState, RefusedDocumentsChangeNothing)
{
    // Sets a known state for the refusals to be measured against. Its tempo of 140 differs from
    // the 90 in the refused documents that carry a tempo, so a document applied in part would
    // show.
    setState (makeDocument ({ { "data", jsonOf (makeProjectData()) }, { "bpm", "140" }, { "projectNotes", "mine" },
                              { "fileName", "keep.krv" } }));
    const auto dataBefore = processor->context.projectData;
    // A deep copy. A plain ValueTree copy refers to the same node and would compare equal whatever
    // happened to the settings.
    const auto settingsBefore = settings().createCopy();

    auto sevenPages = makeProjectData();
    // Removes the last of the 8 pages; the other variant keeps its 8 pages but leaves 63 boxes on
    // the fourth.
    sevenPages[ids::pages].getArray()->remove (7);
    auto shortPage = makeProjectData();
    shortPage[ids::pages][3].getArray()->remove (0);

    // The list goes from the outside in: a DOCTYPE in either case, text that is not XML, an empty
    // state, data that is not JSON or not an object, wrong numbers of pages or boxes, a type of
    // 100 digits, and 100000 opening brackets. The last must be turned down by the parser without
    // recursing until the stack runs out.
    const juce::String refused[] = {
        "<?xml version=\"1.0\"?>\n<!DOCTYPE saveData [<!ENTITY x \"y\">]>\n<saveData bpm=\"90\" fileName=\"other.krv\"/>",
        "<?xml version=\"1.0\"?><!doctype saveData><saveData bpm=\"90\"/>",
        "this is not XML",
        "",
        makeDocument ({ { "data", "{ not json" }, { "bpm", "90" } }),
        makeDocument ({ { "data", "[1, 2]" }, { "bpm", "90" } }),
        makeDocument ({ { "data", jsonOf (sevenPages) }, { "bpm", "90" } }),
        makeDocument ({ { "data", jsonOf (shortPage) }, { "bpm", "90" } }),
        makeDocument ({ { "data", jsonOf (makeProjectData()).replace ("\"type\": 0", "\"type\": " + juce::String::repeatedString ("9", 100)) }, { "bpm", "90" } }),
        makeDocument ({ { "data", "{\"pages\": " + juce::String::repeatedString ("[", 100000) + "}" }, { "bpm", "90" } }),
    };

    int reloads = 0;
    // Subscribed after the good document has been applied, so its own reload is not counted.
    const auto id = processor->context.modalEvents.subscribe ([&reloads] (ModalTypes type, juce::var)
    {
        reloads += type == ModalTypes::ProjectReloaded ? 1 : 0;
    });

    for (const auto& document : refused)
    {
        setState (document);
        EXPECT_TRUE (processor->context.projectData.getDynamicObject() == dataBefore.getDynamicObject()) << document;
        EXPECT_TRUE (settings().isEquivalentTo (settingsBefore)) << document;
    }

    EXPECT_EQ (reloads, 0);
    // The callback refers to the local counter, while the processor lives on in the fixture after
    // this body ends.
    processor->context.modalEvents.unsubscribe (id);
}

TEST_F (ProjectState, CommandLineArchiveAtTheFirstRestoreOnly)
{
    ScopedTempFolder temp ("stateCommandLine");
    const auto archive = temp.folder.getChildFile ("Renamed.KRV");
    // The stored name and folder differ from the archive's real place on purpose, so the checks
    // below can tell which of the two was used.
    const auto document = makeDocument ({ { "data", jsonOf (makeProjectData()) }, { "fileName", "Stored.krv" },
                                          { "docFolder", "/elsewhere" }, { "relativePaths", "0" },
                                          { "projectNotes", "from archive" } });
    ASSERT_TRUE (ProjectArchive::writeProjectState (archive, document, processor->context.signatureKey).wasOk());

    // Also a valid archive, so that taking the first one is a choice and not the lack of another.
    const auto second = temp.folder.getChildFile ("second.krv");
    ASSERT_TRUE (ProjectArchive::writeProjectState (second, makeDocument ({ { "projectNotes", "second" } }),
                                                    processor->context.signatureKey).wasOk());

    processor->getCommandLineParameters = [&]
    {
        // The entries before the archive are a flag, a file that does not exist and a folder; the
        // search must pass over all three. The capital ".KRV" must count as the extension too.
        return juce::StringArray { "-NSDocumentRevisionsDebugMode", temp.folder.getChildFile ("gone.krv").getFullPathName(),
                                   temp.folder.getFullPathName(), archive.getFullPathName(), second.getFullPathName() };
    };

    // A plug-in never looks at its host's command line.
    processor->isStandalone = false;
    TsAudioProcessor::commandLineArchiveTaken = false;
    setState (makeDocument ({ { "projectNotes", "plug-in state" } }));
    EXPECT_EQ (settings()[ids::projectNotes].toString(), juce::String ("plug-in state"));

    // The flag is not cleared again here, so the plug-in's restore above must have left it
    // untouched for this one to read the command line.
    processor->isStandalone = true;
    setState (makeDocument ({ { "projectNotes", "saved state" } }));

    EXPECT_EQ (settings()[ids::projectNotes].toString(), juce::String ("from archive"));
    // The folder and file name come from where the archive lies now, not from the "/elsewhere" and
    // "Stored.krv" in its document.
    EXPECT_EQ (settings()[ids::docFolder].toString(), temp.folder.getFullPathName());
    EXPECT_EQ (settings()[ids::fileName].toString(), juce::String ("Renamed.KRV"));
    EXPECT_EQ (settings()[ids::newProjectName].toString(), juce::String ("Renamed"));

    // A later "Load a saved state..." applies the chosen state.
    setState (makeDocument ({ { "projectNotes", "saved state" } }));
    EXPECT_EQ (settings()[ids::projectNotes].toString(), juce::String ("saved state"));

    // A damaged archive leaves the saved state to be applied.
    const auto damaged = temp.folder.getChildFile ("damaged.krv");
    // The file exists and has the right extension, so the search finds it and the failure comes
    // from reading it.
    ASSERT_TRUE (damaged.replaceWithText ("PK garbage"));
    processor->getCommandLineParameters = [&] { return juce::StringArray { damaged.getFullPathName() }; };
    // Cleared once more, because the restores above have used up the one look at the command line.
    TsAudioProcessor::commandLineArchiveTaken = false;
    setState (makeDocument ({ { "projectNotes", "fallback" } }));
    EXPECT_EQ (settings()[ids::projectNotes].toString(), juce::String ("fallback"));
}

TEST (ProjectStateCommandLine, AnArchivePathThatIsNotStrictUtf8IsNotTaken)
{
    // The command line is bytes from outside: JUCE keeps an over-long form as
    // it is, and making a juce::File of it wrote past the copy's buffer.
    testSupport::ScopedByteNamedFolder temp ("command-line-unreadable");
    const auto path = temp.path() + "/" + testSupport::overLongBytes() + ".krv";
    // Written through std::ofstream with the raw bytes, so no juce::File is made of this path. The
    // temporary stream closes at the end of the statement.
    std::ofstream (path) << "archive";
    // Makes sure the file is really there, so that the refusal below is due to its name and not to
    // a missing file.
    ASSERT_TRUE (std::filesystem::exists (path));

    const auto readable = temp.folder().getChildFile ("readable.krv");
    ASSERT_TRUE (readable.replaceWithText ("archive"));

    // Added one by one: a list built from references copies its texts anew.
    juce::StringArray parameters;
    parameters.add (testSupport::asJuceKeepsThem (path));
    // A default juce::File means that no archive was found.
    EXPECT_EQ (TsAudioProcessor::findCommandLineArchive (parameters), juce::File());

    parameters.add (readable.getFullPathName());
    // The unreadable path is still first in the list, so the search must go on past it. The file
    // holds plain text, which shows that its content is not examined at this point.
    EXPECT_EQ (TsAudioProcessor::findCommandLineArchive (parameters), readable);
}

TEST_F (ProjectState, AnArchiveRefusedForItsUnreadablePathIsToldOnceTheEditorIsUp)
{
    testSupport::ScopedByteNamedFolder temp ("command-line-told");
    // The lone byte 0x80 is a continuation byte without a lead byte, so it is not valid UTF-8. The
    // space after it also ends the hex escape, which would otherwise take in following hex digits.
    const auto lone = temp.path() + "/\x80 Loop 120bpm.krv";
    const auto overLong = temp.path() + "/" + testSupport::overLongBytes() + ".KRV";
    const auto notAnArchive = temp.path() + "/\x80 Kick.wav";

    for (const auto& path : { lone, overLong, notAnArchive })
        std::ofstream (path) << "archive";

    // A real archive, unlike the others, because the cases that name it expect its notes to be
    // applied.
    const auto readable = temp.folder().getChildFile ("Readable.krv");
    ASSERT_TRUE (ProjectArchive::writeProjectState (readable, makeDocument ({ { "projectNotes", "readable" } }),
                                                    processor->context.signatureKey)
                     .wasOk());

    // How the alert shows each path: each byte that is not strict UTF-8 as U+FFFD.
    const auto shown = [] (const std::string& bytes) { return Utf8Text::stringFromData (bytes.data(), bytes.size()); };
    const auto one = [] (const juce::String& path) {
        return "The project \"" + path + "\" was not opened. Its path has an unreadable name, which the program would show "
                                         "and save as another.";
    };

    struct Case
    {
        const char* label;
        std::vector<std::string> parameters;
        const char* notes; ///< "projectNotes" once applied
        juce::String message; ///< the alert's; empty: none
    };

    // Not created, so it has an unreadable name but there is no file to tell of.
    const auto gone = temp.path() + "/\x80 gone.krv";
    // A path is told of if it has the archive extension, exists as a file and stands before the
    // first readable archive. In the third case the readable one ends the search, so the message
    // names the first path and leaves out the over-long one after it. An alert does not stop the
    // restore: the notes come from the readable archive or else from the saved state.
    const Case cases[] = {
        { "an archive", { lone }, "saved", one (shown (lone)) },
        { "two archives", { "-flag", lone, overLong }, "saved", "These projects were not opened:\n\n\"" + shown (lone) + "\"\n\"" + shown (overLong) + "\"\n\nTheir paths have unreadable names, which the program would show and save as other names." },
        { "before a readable one", { lone, readable.getFullPathName().toStdString(), overLong }, "readable", one (shown (lone)) },
        { "after a readable one", { readable.getFullPathName().toStdString(), lone }, "readable", {} },
        { "no archive", { notAnArchive }, "saved", {} },
        { "not there", { gone }, "saved", {} },
        { "a folder", { temp.path() }, "saved", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        juce::StringArray parameters;

        for (const auto& parameter : c.parameters)
            parameters.add (testSupport::asJuceKeepsThem (parameter));

        // Captured by value, because the callback stays in the processor after this round's list
        // is gone.
        processor->getCommandLineParameters = [parameters] { return parameters; };
        processor->isStandalone = true;
        TsAudioProcessor::commandLineArchiveTaken = false;
        std::vector<std::pair<juce::String, juce::String>> alerts;
        processor->alertCallback = [&alerts] (const juce::String& title, const juce::String& text) {
            alerts.emplace_back (title, text);
        };

        setState (makeDocument ({ { "projectNotes", "saved" } }));
        EXPECT_EQ (settings()[ids::projectNotes].toString(), juce::String (c.notes));
        EXPECT_TRUE (alerts.empty()) << "told before the editor is up";

        // The restore only remembers the message; this call hands it to alertCallback.
        processor->showStartupWarnings();

        if (c.message.isEmpty())
        {
            // The operand after << is evaluated only when the expectation fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE (alerts.empty()) << alerts.front().second;
            continue;
        }

        ASSERT_EQ (alerts.size(), 1u);
        EXPECT_EQ (alerts[0].first, "File Loading Error");
        EXPECT_EQ (alerts[0].second, c.message);

        // Told once: a second editor says nothing of it.
        processor->showStartupWarnings();
        EXPECT_EQ (alerts.size(), 1u);
    }
}

TEST_F (ProjectState, AFilePathThatIsANumberIsSavedBackAsANumber)
{
    // The path is a number here, set directly in the context so that the save has to deal with a
    // filePath that is not text.
    processor->context.replaceProjectData (makeProjectData ([] (int id, juce::DynamicObject& box) {
        if (id == 3)
        {
            box.setProperty (ids::type, 5);
            box.setProperty (ids::filePath, 42);
        }
    }));

    // Both settings are tried because a path may be handled differently when it is saved relative
    // to docFolder, and the number must keep its type either way.
    for (const bool relative : { false, true })
    {
        settings().setProperty (ids::docFolder, "/p", nullptr);
        settings().setProperty (ids::relativePaths, relative, nullptr);

        juce::String document;
        processor->serialiseProject (document);

        const auto xml = juce::parseXML (document);
        ASSERT_NE (xml, nullptr);
        const auto data = juce::JSON::parse (xml->getStringAttribute ("data"));
        // Page 0, index 2 is the box with id 3, since ids start at 1.
        const auto& stored = data[ids::pages][0][2][ids::filePath];
        // isInt is needed next to the value, because a var holding the text "42" would also
        // convert to 42.
        EXPECT_TRUE (stored.isInt() && (int) stored == 42) << relative << ": " << stored.toString();
    }
}
