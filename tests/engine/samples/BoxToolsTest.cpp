/*
 * Checks BoxTools against a project and settings held in a Context. The fixture builds a project
 * of 8 pages with 64 boxes each, and the tools work on that same Context, so a test edits the
 * project or settings directly and then looks at what the tools return or write. Box contents are
 * mostly compared as one-line JSON text, which makes key order part of the expectation as well as
 * the values. Box numbers start at 1 while pages and positions start at 0, and numbers above 512
 * are copy slots that lead back to the same 512 boxes.
 */
#include "engine/samples/BoxTools.h"

#include "model/Context.h"
#include "model/Identifiers.h"

#include "support/JsonHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>

namespace
{
namespace ids = projectIdentifiers;
using testSupport::parseJson;
using testSupport::toJson;

/** A JSON text written in a test, in the one-line form toJson writes (key order kept). */
std::string expectedJson (const char* json)
{
    // The literal goes through the same parser and writer as the result, so spacing in the test
    // text cannot cause a mismatch, while a different key, value or key order still does.
    return toJson (parseJson (json));
}

/** A project of pages empty boxes per page, each {"type":0,"id":n} so a box shows its number. */
juce::var makeProject (int numPages = 8, int boxesPerPage = 64)
{
    juce::Array<juce::var> pages;

    for (int page = 0; page < numPages; ++page)
    {
        juce::Array<juce::var> boxes;

        for (int position = 0; position < boxesPerPage; ++position)
        {
            auto* box = new juce::DynamicObject();
            box->setProperty (ids::type, 0);
            // The id counts 64 per page whatever boxesPerPage is. With 63 boxes per page, page 0
            // ends at 63 and page 1 still starts at 65.
            box->setProperty (ids::id, page * 64 + position + 1);
            // The var takes shared ownership of the new object, so nothing here has to delete it.
            boxes.add (juce::var (box));
        }

        pages.add (boxes);
    }

    auto* document = new juce::DynamicObject();
    document->setProperty (ids::pages, pages);
    return juce::var (document);
}

// Returns a reference into the project itself, so assigning to it replaces the box in place. Page
// and position are zero-based and must exist in the project.
juce::var& boxAt (Context& context, int page, int position)
{
    return context.projectData[ids::pages].getArray()->getReference (page).getArray()->getReference (position);
}

class BoxToolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This runs after tools has been constructed, so the tools have to look the project up in
        // the context on each call. Tests that later assign a new projectData rely on the same
        // thing.
        context.projectData = makeProject();
    }

    // Replaces the whole box, so keys from an earlier box do not survive. The text need not be an
    // object: "7" makes a box that is a plain number.
    void setBox (int page, int position, const char* json)
    {
        boxAt (context, page, position) = parseJson (json);
    }

    // Path conversion needs both the switch and a usable folder, so tests set them together. The
    // nullptr means the change is not recorded in an undo manager.
    void useRelativePaths (const juce::String& docFolder)
    {
        context.settings.setProperty (ids::relativePaths, true, nullptr);
        context.settings.setProperty (ids::docFolder, docFolder, nullptr);
    }

    Context context;
    // Must stay declared after context, because members are built in declaration order and the
    // tools are built from it.
    BoxTools tools { context };
};

//==============================================================================
TEST_F (BoxToolsTest, BoxNumbersAndCopySlotsFindTheirBox)
{
    // The expected place follows from (number - 1) % 512, divided by 64 for the page with the
    // remainder as position. For 600 that is 599 - 512 = 87, so page 1, position 23.
    const struct
    {
        int number, page, position;
    } cases[] = {
        { 1, 0, 0 }, { 64, 0, 63 }, { 65, 1, 0 }, { 512, 7, 63 },
        { 513, 0, 0 }, { 600, 1, 23 }, { 1024, 7, 63 },
    };

    // Comparing object pointers shows that the very same box is returned; an equal copy would
    // fail.
    for (const auto& c : cases)
        EXPECT_EQ (tools.getBoxVar (c.number).getDynamicObject(), boxAt (context, c.page, c.position).getDynamicObject())
            << c.number;

    // Writes go to the project itself.
    tools.getBoxVar (600).getDynamicObject()->setProperty (ids::name, "x");
    EXPECT_EQ (boxAt (context, 1, 23)[ids::name].toString(), "x");
}

// A caller always gets an object to work with, even for a number or project that has no such box,
// and what it writes there must not reach the project.
TEST_F (BoxToolsTest, BadNumbersAndMalformedProjectsGiveADetachedEmptyBox)
{
    const auto before = toJson (context.projectData);

    for (const int number : { 0, -1, INT_MIN })
    {
        auto& box = tools.getBoxVar (number);
        ASSERT_TRUE (box.isObject()) << number;
        EXPECT_EQ (toJson (box), "{}") << number;
        // Dirties the detached box on purpose. The next number in the loop must again give "{}",
        // so a value written through one bad lookup may not show up in a later one.
        box.getDynamicObject()->setProperty (ids::name, "lost");
    }

    EXPECT_EQ (toJson (context.projectData), before);

    const char* malformed[] = {
        "{}",
        "{\"pages\":5}",
        "{\"pages\":[]}",
    };

    for (const auto* json : malformed)
    {
        // In these projects the pages are missing, not an array, or empty, so even box 1 cannot be
        // found and the search for an empty box reports 0.
        context.projectData = parseJson (json);
        EXPECT_EQ (toJson (tools.getBoxVar (1)), "{}") << json;
        EXPECT_EQ (tools.nextBoxNumber (1), 0) << json;
    }

    // Seven pages, or a page one box short: box 1 exists but the grid is not a grid.
    for (const auto& project : { makeProject (7, 64), makeProject (8, 63) })
    {
        context.projectData = project;
        // The text is taken before the write because projectData and project share the same
        // underlying objects. Taken afterwards, it would include any change and the comparison
        // would prove nothing.
        const auto text = toJson (project);
        tools.writeSampleToBox (1, SampleFile(), 5, false);
        EXPECT_EQ (toJson (context.projectData), text);
        EXPECT_EQ (tools.nextBoxNumber (1), 0);
    }
}

// An empty box is one whose type is 0, and the result 0 means that none was found. The start must
// be a real box from 1 to 511 to have a successor: 512 is the last box, and copy slots such as 600
// are not accepted as a start.
TEST_F (BoxToolsTest, NextBoxNumberFindsTheFirstEmptyBoxAfterTheGivenOne)
{
    EXPECT_EQ (tools.nextBoxNumber (0), 0);
    EXPECT_EQ (tools.nextBoxNumber (-4), 0);
    EXPECT_EQ (tools.nextBoxNumber (512), 0);
    EXPECT_EQ (tools.nextBoxNumber (600), 0);
    EXPECT_EQ (tools.nextBoxNumber (1), 2);
    EXPECT_EQ (tools.nextBoxNumber (511), 512);

    setBox (0, 2, "{\"name\":\"no type\"}");   // box 3: no type, occupied
    setBox (0, 3, "7");                         // box 4: not an object, occupied
    setBox (0, 4, "{\"type\":6}");             // box 5: a loop
    setBox (0, 5, "{\"type\":\"0\"}");         // box 6: empty, as restored text
    // Starting after 2, the search passes boxes 3, 4 and 5 and stops at 6, whose type is the text
    // "0" and still counts as empty.
    EXPECT_EQ (tools.nextBoxNumber (2), 6);

    setBox (7, 63, "{\"type\":5}");
    // With box 512 occupied the search ends there. It does not wrap around, although box 1 is
    // still empty.
    EXPECT_EQ (tools.nextBoxNumber (511), 0);
}

// The expected length is bars * numerator * 60 / bpm, so 4 bars of 4 beats at 120 last 8 seconds.
// A ten-thousandth of that is 0.0008 s: being 0.0004 off passes and 0.002 off fails.
TEST_F (BoxToolsTest, LengthInBarsAllowsOneTenThousandth)
{
    // Bars, tempo and duration must each be positive. The rows with two negative values matter
    // because their signs cancel in the formula: -4 bars at -120 also give 8 seconds, yet must be
    // refused.
    const struct
    {
        int numerator; // 0: setting missing
        int bars;
        double bpm, duration;
        bool expected;
    } cases[] = {
        { 0, 4, 120.0, 8.0, true },
        { 0, 4, 120.0, 7.9996, true },
        { 0, 4, 120.0, 8.0004, true },
        { 0, 4, 120.0, 8.002, false },
        { 0, 4, 120.0, 7.9, false },
        { 0, 4, 0.0, 8.0, false },
        { 0, 0, 120.0, 8.0, false },
        { 0, 0, 120.0, 0.0, false },
        { 0, -4, -120.0, 8.0, false },
        { 0, 4, -120.0, -8.0, false },
        { 0, 4, 120.0, 0.0, false },
        { 3, 2, 90.0, 4.0, true },       // 6 beats of 2/3 s
        { 3, 4, 120.0, 8.0, false },
        { -2, 4, 120.0, 8.0, true },     // an invalid numerator reads as 4
    };

    for (const auto& c : cases)
    {
        // Settings carry over from row to row, so a row for the missing setting has to remove what
        // an earlier row may have stored. The numerator then counts as 4.
        if (c.numerator == 0)
            context.settings.removeProperty (ids::timeSigNumerator, nullptr);
        else
            context.settings.setProperty (ids::timeSigNumerator, c.numerator, nullptr);

        EXPECT_EQ (tools.isLengthInBars (c.bars, c.bpm, c.duration), c.expected)
            << c.numerator << " " << c.bars << " " << c.bpm << " " << c.duration;
    }
}

//==============================================================================
TEST_F (BoxToolsTest, PathsRoundTripRelativeToTheDocumentsFolder)
{
    useRelativePaths ("/home/u/Docs");

    // Each row is checked in both directions. A file outside the folder gets one ".." per level
    // climbed: /home/other is reached from /home/u/Docs by leaving Docs and u, which gives
    // "../../other".
    const struct
    {
        const char* absolute;
        const char* stored;
    } roundTrips[] = {
        { "/home/u/Docs/loops/kick.wav", "loops/kick.wav" },
        { "/home/u/Docs/a.wav", "a.wav" },
        { "/home/u/Samples/b.wav", "../Samples/b.wav" }, // beside the folder: climbs out of it
        { "/home/other/c.wav", "../../other/c.wav" },
        { "/mnt/data/d.wav", "/mnt/data/d.wav" }, // shares only the root: stays absolute
        { "C:\\Loops\\e.wav", "C:\\Loops\\e.wav" }, // a drive path names nothing here
    };

    for (const auto& c : roundTrips)
    {
        EXPECT_EQ (tools.toStoredPath (c.absolute), juce::String (c.stored)) << c.absolute;
        EXPECT_EQ (tools.toAbsolutePath (c.stored), juce::String (c.absolute)) << c.stored;
    }

    // These are checked for reading only, since writing the absolute path back would give a
    // different text. Backslashes count as separators and dot segments are resolved. Four ".."
    // from a folder three levels deep would pass the root, so that text comes back unchanged.
    const struct
    {
        const char* stored;
        const char* absolute;
    } reads[] = {
        { "loops\\kick.wav", "/home/u/Docs/loops/kick.wav" }, // written by a Windows project
        { "./loops/../x/./f.wav", "/home/u/Docs/x/f.wav" },
        { "..\\..\\shared\\g.wav", "/home/shared/g.wav" },
        { "../../../../x.wav", "../../../../x.wav" }, // above the root: names nothing
        { "\\Loops\\h.wav", "/home/u/Docs/Loops/h.wav" }, // written on Windows without a drive
        { "", "" },
    };

    for (const auto& c : reads)
        EXPECT_EQ (tools.toAbsolutePath (c.stored), juce::String (c.absolute)) << c.stored;

    // A relative path given to toStoredPath is read as stored first.
    EXPECT_EQ (tools.toStoredPath ("loops\\kick.wav"), "loops/kick.wav");
}

TEST_F (BoxToolsTest, PathsStayAsTheyAreWithoutRelativePathsOrFolder)
{
    const char* paths[] = { "/home/u/Docs/loops/kick.wav", "loops/kick.wav", "../x.wav", "" };

    context.settings.setProperty (ids::docFolder, "/home/u/Docs", nullptr);

    // The folder is valid here, so only the switch can keep the paths unchanged. The first pass
    // must run before false is stored, as it covers the switch not having been set.
    for (const auto* off : { "missing", "false" })
    {
        if (juce::String (off) == "false")
            context.settings.setProperty (ids::relativePaths, false, nullptr);

        for (const auto* path : paths)
        {
            EXPECT_EQ (tools.toStoredPath (path), juce::String (path)) << off << " " << path;
            EXPECT_EQ (tools.toAbsolutePath (path), juce::String (path)) << off << " " << path;
        }
    }

    // The reverse case: the switch is on, but the folder is empty, relative or a drive path, so
    // there is no absolute base to convert against. The folder setting itself is still returned as
    // written.
    for (const auto* folder : { "", "Docs", "C:\\Docs" })
    {
        useRelativePaths (folder);
        EXPECT_EQ (tools.getDocumentsFolder(), juce::String (folder));

        for (const auto* path : paths)
        {
            EXPECT_EQ (tools.toStoredPath (path), juce::String (path)) << folder << " " << path;
            EXPECT_EQ (tools.toAbsolutePath (path), juce::String (path)) << folder << " " << path;
        }
    }
}

TEST_F (BoxToolsTest, DocumentsFolderDefaultsToTheUsersDocuments)
{
    context.settings.removeProperty (ids::docFolder, nullptr);
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName();
    EXPECT_EQ (tools.getDocumentsFolder(), documents);

    context.settings.setProperty (ids::relativePaths, true, nullptr);
    EXPECT_EQ (tools.toStoredPath (documents + "/loops/kick.wav"), "loops/kick.wav");

    // An invalid tree has no properties at all. The folder falls back to the default, and the
    // switch counts as off, so the path stays absolute.
    context.settings = juce::ValueTree();
    EXPECT_EQ (tools.getDocumentsFolder(), documents);
    EXPECT_EQ (tools.toStoredPath ("/a/b.wav"), "/a/b.wav");
}

// The analyser member gives results straight after construction, without a loading step by the
// caller.
TEST_F (BoxToolsTest, OwnsAReadyAnalyser)
{
    const auto info = tools.analyser.analyse ("/x/Loops/Drums/Kick 01.wav", 120);
    EXPECT_EQ (info.category, 3);
    EXPECT_TRUE (info.isLoop);
}

//==============================================================================
TEST (BoxTools, ParseMetadataJsonTakesOnlyObjects)
{
    // Text that is not one complete JSON object gives void, which callers can tell apart from the
    // empty object of "{}". Leading white space is allowed, but other text before the brace is
    // not. An integer just past 64 bits becomes a double, while the very long one makes the whole
    // text void.
    const struct
    {
        const char* text;
        const char* expected; // nullptr: void
    } cases[] = {
        { "", nullptr },
        { "   ", nullptr },
        { "[1,2]", nullptr },
        { "{\"name\": \"Kick\"", nullptr },
        { "{broken}", nullptr },
        { "name {\"a\":1}", nullptr },
        { "42", nullptr },
        { "  \n\t{\"name\":\"Kick\",\"icon\":5}", "{\"name\":\"Kick\",\"icon\":5}" },
        { "{}", "{}" },
        { "{\"obpm\": 12345678901234567890123456789012345678901234567890123456789012345678901234567890}", nullptr },
        { "{\"icon\": 18446744073709551619}", "{\"icon\": 1.844674407370955e19}" },
    };

    for (const auto& c : cases)
    {
        const auto parsed = BoxTools::parseMetadataJson (c.text);

        if (c.expected == nullptr)
            EXPECT_TRUE (parsed.isVoid()) << c.text;
        else
            EXPECT_EQ (toJson (parsed), expectedJson (c.expected)) << c.text;
    }

    // Beyond a double: the largest, never infinity.
    EXPECT_EQ ((double) BoxTools::parseMetadataJson ("{\"obpm\": 1e400}")["obpm"], std::numeric_limits<double>::max());
    // Here even the exponent is too large for an int, and the sign must still survive the
    // limiting.
    EXPECT_EQ ((double) BoxTools::parseMetadataJson ("{\"obpm\": -1e99999999999999999999}")["obpm"], -std::numeric_limits<double>::max());
}

//==============================================================================
SampleFile loopFile()
{
    // The ranged values all lie within their limits, so a write replaces none of them by a
    // default. The two tempos differ so that mixing up obpm and bpm would show.
    SampleFile file;
    file.hasFile = true;
    file.id = 3;
    file.name = "Beat";
    file.color = 5;
    file.icon = 12;
    file.filePath = "/home/u/Docs/loops/beat.wav";
    file.instrument = 6;
    file.key = 34;
    file.length = 2;
    file.loop = false;
    file.group = 3;
    file.obpm = 100;
    file.bpm = 110;
    return file;
}

// Keys already in the box keep their position and get the new value, and missing ones are appended
// in a fixed order. Type 6 also gets length, loop, group, obpm and bpm, which type 5 does not.
// Volume, pan and output are reset to 100, 0 and 0, and a stale error flag is removed.
TEST_F (BoxToolsTest, WriteOverwritesTheFileKeysInTheirOrder)
{
    useRelativePaths ("/home/u/Docs");

    const struct
    {
        const char* box;
        int type;
        const char* expected;
    } cases[] = {
        { "{\"type\":0}", 6,
          "{\"type\":6,\"id\":3,\"name\":\"Beat\",\"color\":5,\"icon\":12,\"filePath\":\"loops/beat.wav\",\"vol\":100,"
          "\"pan\":0,\"out\":0,\"instrument\":6,\"key\":34,\"length\":2,\"loop\":false,\"group\":3,\"obpm\":100,\"bpm\":110}" },
        { "{\"type\":0}", 5,
          "{\"type\":5,\"id\":3,\"name\":\"Beat\",\"color\":5,\"icon\":12,\"filePath\":\"loops/beat.wav\",\"vol\":100,"
          "\"pan\":0,\"out\":0,\"instrument\":6,\"key\":34}" },
        { "{\"name\":\"Old\",\"vol\":40,\"pan\":-20,\"out\":3,\"error\":true,\"key\":7,\"type\":6,\"bpm\":90}", 6,
          "{\"name\":\"Beat\",\"vol\":100,\"pan\":0,\"out\":0,\"key\":34,\"type\":6,\"bpm\":110,\"id\":3,\"color\":5,"
          "\"icon\":12,\"filePath\":\"loops/beat.wav\",\"instrument\":6,\"length\":2,\"loop\":false,\"group\":3,\"obpm\":100}" },
    };

    for (const auto& c : cases)
    {
        setBox (0, 0, c.box);
        tools.writeSampleToBox (1, loopFile(), c.type, false);
        EXPECT_EQ (toJson (boxAt (context, 0, 0)), expectedJson (c.expected)) << c.box;
    }
}

// Type is written even in this mode, and an empty filePath counts as missing. A path already in
// the box stays but is converted to its stored form, so /home/u/Docs/old.wav becomes old.wav.
// Added keys follow a different order from the overwriting mode, for example out before vol.
TEST_F (BoxToolsTest, WriteKeepingExistingValuesOnlyAddsWhatIsMissing)
{
    useRelativePaths ("/home/u/Docs");

    const struct
    {
        const char* box;
        const char* expected;
    } cases[] = {
        { "{\"type\":6,\"name\":\"Mine\",\"color\":2,\"vol\":80,\"filePath\":\"/home/u/Docs/old.wav\",\"key\":7}",
          "{\"type\":6,\"name\":\"Mine\",\"color\":2,\"vol\":80,\"filePath\":\"old.wav\",\"key\":7,\"id\":3,\"icon\":12,"
          "\"out\":0,\"pan\":0,\"instrument\":6,\"length\":2,\"loop\":false,\"group\":3,\"obpm\":100,\"bpm\":110}" },
        { "{\"type\":5,\"filePath\":\"\",\"length\":4,\"loop\":true}",
          "{\"type\":6,\"filePath\":\"loops/beat.wav\",\"length\":4,\"loop\":true,\"id\":3,\"name\":\"Beat\",\"color\":5,"
          "\"icon\":12,\"out\":0,\"vol\":100,\"pan\":0,\"instrument\":6,\"key\":34,\"group\":3,\"obpm\":100,\"bpm\":110}" },
        { "{}",
          "{\"type\":6,\"id\":3,\"filePath\":\"loops/beat.wav\",\"name\":\"Beat\",\"color\":5,\"icon\":12,\"out\":0,"
          "\"vol\":100,\"pan\":0,\"instrument\":6,\"key\":34,\"length\":2,\"loop\":false,\"group\":3,\"obpm\":100,\"bpm\":110}" },
    };

    for (const auto& c : cases)
    {
        setBox (0, 0, c.box);
        tools.writeSampleToBox (1, loopFile(), 6, true);
        EXPECT_EQ (toJson (boxAt (context, 0, 0)), expectedJson (c.expected)) << c.box;
    }
}

// The flag follows hasError in both directions: without an error the key is removed rather than
// set to false, and with one it is added after type or changed in place.
TEST_F (BoxToolsTest, WriteSetsAndRemovesTheErrorFlag)
{
    const struct
    {
        const char* box;
        bool hasError;
        bool keepExisting;
        const char* expected;
    } cases[] = {
        { "{\"type\":0,\"error\":true,\"name\":\"x\"}", false, true,
          "{\"type\":5,\"name\":\"x\",\"id\":0,\"filePath\":\"\",\"color\":17,\"icon\":0,\"out\":0,\"vol\":100,\"pan\":0,"
          "\"instrument\":0}" },
        { "{\"type\":0}", true, false,
          "{\"type\":5,\"error\":true,\"id\":0,\"name\":\"new sample\",\"color\":17,\"icon\":0,\"filePath\":\"\",\"vol\":100,"
          "\"pan\":0,\"out\":0,\"instrument\":0}" },
        { "{\"error\":false,\"type\":0}", true, false,
          "{\"error\":true,\"type\":5,\"id\":0,\"name\":\"new sample\",\"color\":17,\"icon\":0,\"filePath\":\"\",\"vol\":100,"
          "\"pan\":0,\"out\":0,\"instrument\":0}" },
    };

    for (const auto& c : cases)
    {
        setBox (0, 0, c.box);
        SampleFile file;
        file.hasError = c.hasError;
        tools.writeSampleToBox (1, file, 5, c.keepExisting);
        EXPECT_EQ (toJson (boxAt (context, 0, 0)), expectedJson (c.expected)) << c.box;
    }
}

TEST_F (BoxToolsTest, WriteReplacesOutOfRangeValuesWithTheDefaults)
{
    struct Values
    {
        int group, color, icon, length, obpm, bpm;
    };

    // A value outside its range becomes the default and is not clamped: color 53 turns into 17,
    // not 52. The first two rows lie outside the limits, and the last two hold the accepted
    // limits, such as 1 and 8 for group or 1 and 64 for length.
    const struct
    {
        Values file, written;
    } cases[] = {
        { { 9, 53, 326, 0, 0, -1 }, { 1, 17, 0, 1, 120, 120 } },
        { { 0, -1, -1, -3, -120, 0 }, { 1, 17, 0, 1, 120, 120 } },
        { { 8, 52, 325, 64, 1, 1 }, { 8, 52, 325, 64, 1, 1 } },
        { { 1, 0, 0, 1, 200, 45 }, { 1, 0, 0, 1, 200, 45 } },
    };

    for (const auto& c : cases)
    {
        SampleFile file;
        file.group = c.file.group;
        file.color = c.file.color;
        file.icon = c.file.icon;
        file.length = c.file.length;
        file.obpm = c.file.obpm;
        file.bpm = c.file.bpm;

        for (const bool keepExisting : { false, true })
        {
            // The box is reset for each mode, because otherwise the keeping pass would find the
            // values written by the overwriting pass and never use its own. Type 6 is used below
            // because type 5 does not write group, length and tempos.
            setBox (0, 0, "{\"type\":0}");
            tools.writeSampleToBox (1, file, 6, keepExisting);
            const auto& box = boxAt (context, 0, 0);
            const auto where = toJson (box);

            EXPECT_EQ (box[ids::group], juce::var (c.written.group)) << where;
            EXPECT_EQ (box[ids::color], juce::var (c.written.color)) << where;
            EXPECT_EQ (box[ids::icon], juce::var (c.written.icon)) << where;
            EXPECT_EQ (box[ids::length], juce::var (c.written.length)) << where;
            EXPECT_EQ (box[ids::obpm], juce::var (c.written.obpm)) << where;
            EXPECT_EQ (box[ids::bpm], juce::var (c.written.bpm)) << where;
        }
    }
}

// A key of 0 in the file means that there is none to write. An existing key of 22 survives even
// the overwriting mode, and a box without a key does not gain one.
TEST_F (BoxToolsTest, WriteWithKeyZeroLeavesTheBoxKey)
{
    for (const bool keepExisting : { false, true })
    {
        setBox (0, 0, "{\"type\":5,\"key\":22}");
        setBox (0, 1, "{\"type\":0}");
        SampleFile file;
        tools.writeSampleToBox (1, file, 5, keepExisting);
        tools.writeSampleToBox (2, file, 6, keepExisting);
        EXPECT_EQ (boxAt (context, 0, 0)[ids::key], juce::var (22));
        EXPECT_FALSE (boxAt (context, 0, 1).hasProperty (ids::key));
    }
}

TEST_F (BoxToolsTest, WriteToBadNumbersChangesNothingAndCopySlotsReachTheirBox)
{
    const auto before = toJson (context.projectData);

    for (const int number : { 0, -1, INT_MIN })
        for (const bool keepExisting : { false, true })
            tools.writeSampleToBox (number, loopFile(), 6, keepExisting);

    EXPECT_EQ (toJson (context.projectData), before);

    // 1025 lies beyond the first round of copy slots: (1025 - 1) % 512 = 0, so the write lands in
    // page 0, position 0.
    tools.writeSampleToBox (513 + 512, loopFile(), 6, false);   // a copy slot of box 1
    EXPECT_EQ (boxAt (context, 0, 0)[ids::name].toString(), "Beat");
}
} // namespace
