/*
 * Checks the state a new processor starts with: the type, value and order of its settings, the
 * project data, the mirrored values in the context, the influence of config.ini and the numbering
 * of instances. The constructor reads config.ini, so each test that depends on the file first puts
 * it into a known state. The file and the instance counter are shared by all tests of the process,
 * so exact ids can't be assumed and a leftover file would change the defaults.
 */
#include "TsAudioProcessorRig.h"

namespace tsAudioProcessorDefaultsTest
{
using namespace tsAudioProcessorRig;

namespace
{
//==============================================================================
TEST (AppProcessorDefaults, EveryRowWithItsValueAndType)
{
    // The defaults of a first start: no config.ini left by an earlier test of
    // this process.
    const auto ini = configFile();
    ASSERT_TRUE (! ini.exists() || ini.deleteFile());

    TsAudioProcessor processor;
    const auto& tree = *processor.settings;

    // The type is checked apart from the value because juce::var compares loosely: an int 100
    // equals a double 100.0, so comparing values alone would miss a changed type.
    enum class Type
    {
        integer,
        real,
        boolean,
        text,
        object,
        empty
    };

    // For Type::object the value is ignored; such rows only prove that an object is there, and a
    // few of its fields are checked after the loop.
    struct Row
    {
        juce::Identifier key;
        Type type;
        juce::var value;
    };

    // The folder settings fall back to the user's documents folder, which differs between
    // machines, so it is asked for here.
    const juce::String documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName();

    // A selection that takes numbered settings at their ends and, for the channels, some in
    // between. Group channels are the group number plus 3: group 1 has 4, group 5 has 8 and group
    // 8 has 11.
    const Row rows[] {
        { ids::channelNo, Type::integer, 10 },
        { ids::panelType, Type::integer, 1 },
        { ids::groupNo, Type::integer, 1 },
        { ids::launchpadType, Type::integer, 1 },
        { ids::pageNo, Type::integer, 0 },
        { ids::ctrlColor, Type::integer, 41 },
        { ids::boxEdited, Type::boolean, false },
        { ids::timelineEdited, Type::boolean, false },
        { ids::lastStopGroup, Type::integer, 1 },
        { ids::notePreview, Type::boolean, false },
        { ids::timeSigNumerator, Type::integer, 4 },
        { ids::timeSigDenominator, Type::integer, 4 },
        { ids::bpm, Type::real, 100.0 },
        { ids::sampleOverallVol, Type::integer, 100 },
        { ids::offsetSteps, Type::real, 16.0 },
        { ids::click1, Type::integer, 100 },
        { ids::click2, Type::integer, 127 },
        { ids::click3, Type::integer, 70 },
        { ids::latencyCom, Type::boolean, true },
        { ids::fade, Type::integer, 3 },
        { ids::group1ch, Type::integer, 4 },
        { ids::group2ch, Type::integer, 5 },
        { ids::group5ch, Type::integer, 8 },
        { ids::group8ch, Type::integer, 11 },
        { ids::group1name, Type::text, "" },
        { ids::group8name, Type::text, "" },
        { ids::blockControllerInput, Type::boolean, false },
        { ids::docFolder, Type::text, documents },
        { ids::lastLoopFolder, Type::text, documents },
        { ids::newProjectName, Type::text, "New Project" },
        { ids::projectExtension, Type::text, ".krv" },
        { ids::fileName, Type::text, "New Project.krv" },
        { ids::standalone, Type::boolean, false },
        { ids::minTimelineLen, Type::integer, 16 },
        { ids::timelineActive, Type::boolean, false },
        { ids::timelineStartActive, Type::boolean, false },
        { ids::timelineStart, Type::integer, 0 },
        { ids::timelineEndActive, Type::boolean, false },
        { ids::timelineEnd, Type::integer, 0 },
        { ids::timelineLoop, Type::boolean, false },
        { ids::timelineTempStartActive, Type::boolean, false },
        { ids::timelineTempStart, Type::real, 0.0 },
        { ids::strictMode, Type::boolean, false },
        { ids::relativePaths, Type::boolean, false },
        { ids::projectNotes, Type::text, "You can add your project notes here." },
        { ids::tmp, Type::empty, {} },
        { ids::theme, Type::text, "Dark" },
        { ids::windowScale, Type::integer, 10000 },
        { ids::autoConvertTempo, Type::boolean, true },
        { ids::muteGroup1, Type::boolean, false },
        { ids::muteGroup8, Type::boolean, false },
        { ids::soloGroup1, Type::boolean, false },
        { ids::soloGroup8, Type::boolean, false },
        { ids::muteSample1, Type::boolean, false },
        { ids::muteSample4, Type::boolean, false },
        { ids::soloSample1, Type::boolean, false },
        { ids::soloSample4, Type::boolean, false },
        { ids::lastNote, Type::object, {} },
        { ids::lastBeat, Type::object, {} },
        { ids::lastSample, Type::object, {} },
        { ids::lastLoop, Type::object, {} },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.key.toString().toStdString());
        // Needed before reading, since getProperty gives a void var for a missing key. For tmp,
        // whose value is meant to be void, a missing property would otherwise pass.
        ASSERT_TRUE (tree.hasProperty (row.key));
        const auto& value = tree.getProperty (row.key);

        switch (row.type)
        {
            case Type::integer: EXPECT_TRUE (value.isInt()); break;
            case Type::real: EXPECT_TRUE (value.isDouble()); break;
            case Type::boolean: EXPECT_TRUE (value.isBool()); break;
            case Type::text: EXPECT_TRUE (value.isString()); break;
            case Type::object: EXPECT_TRUE (value.isObject()); break;
            case Type::empty: EXPECT_TRUE (value.isVoid()); break;
        }

        if (row.type != Type::object)
        {
            EXPECT_EQ (value, row.value);
        }
    }

    // Without a config.ini this folder has no default and the property doesn't exist at all,
    // unlike tmp, which exists with a void value.
    EXPECT_FALSE (tree.hasProperty (ids::lastSampleFolder));
    // Only the type is fixed, since the number depends on how many processors this process has
    // already created.
    EXPECT_TRUE (tree.getProperty (ids::instanceId).isInt());

    // The templates, by a few of their hand-written values.
    EXPECT_EQ (tree.getProperty (ids::lastNote)[ids::name], juce::var ("CR 1"));
    EXPECT_EQ (tree.getProperty (ids::lastNote)[ids::no], juce::var (49));
    EXPECT_EQ (tree.getProperty (ids::lastBeat)[ids::data][ids::g].size(), 4);
    EXPECT_EQ (tree.getProperty (ids::lastSample)[ids::id], juce::var (0));
    EXPECT_EQ (tree.getProperty (ids::lastLoop)[ids::id], juce::var (56));
    EXPECT_EQ (tree.getProperty (ids::lastLoop)[ids::bpm], juce::var (100));

    // Written in table order.
    const juce::Identifier order[] { ids::instanceId, ids::channelNo, ids::panelType, ids::launchpadType,
                                     ids::timelineEdited, ids::lastStopGroup, ids::notePreview,
                                     ids::lastNote, ids::bpm, ids::lastLoop, ids::click1, ids::latencyCom,
                                     ids::group1ch, ids::group8name, ids::blockControllerInput, ids::fileName,
                                     ids::standalone, ids::minTimelineLen, ids::tmp,
                                     ids::theme, ids::windowScale, ids::autoConvertTempo, ids::muteGroup1,
                                     ids::soloSample4 };
    int previous = -1;
    for (const auto& key : order)
    {
        // Stays -1 for a key that isn't in the tree. As previous is never below -1, a missing key
        // fails the comparison too.
        int index = -1;
        for (int i = 0; i < tree.getNumProperties(); ++i)
            if (tree.getPropertyName (i) == key)
                index = i;
        EXPECT_GT (index, previous) << key.toString();
        previous = index;
    }

    // The project data and the mirrors.
    EXPECT_EQ (processor.context.projectData[ids::pages].size(), 8);
    EXPECT_EQ (processor.context.projectData[ids::pages][7].size(), 64);
    EXPECT_EQ (processor.context.projectData[ids::pages][7][63][ids::type], juce::var (0));
    EXPECT_EQ (processor.context.panelType.load(), 1);
    // The setting is an int, but its mirror in the context is a float.
    EXPECT_EQ (processor.context.sampleOverallVol.load(), 100.0f);
    EXPECT_EQ (processor.context.bpm.load(), 100.0);
    EXPECT_EQ (processor.context.timeSigNumerator.load(), 4);
    EXPECT_EQ (processor.context.timeSigDenominator.load(), 4);
    EXPECT_EQ (processor.context.pageNo.load(), 0);
    EXPECT_TRUE (processor.context.latencyCom.load());
    EXPECT_EQ (processor.getCurrentThemeName(), "Dark");
}

// Writes a config.ini, builds a processor from it and compares the settings, then builds another
// and compares the file byte by byte. This would catch a constructor that rewrites the file
// differently at each start.
TEST (AppProcessorDefaults, ConfigIniValuesAndTheFileStaysAsItWas)
{
    const auto ini = configFile();
    ASSERT_TRUE (ini.getParentDirectory().createDirectory());

    const auto loops = testSupport::processTempFolder().getChildFile ("loops").getFullPathName();
    const auto samples = testSupport::processTempFolder().getChildFile ("samples").getFullPathName();

    struct Case
    {
        juce::String text;
        // A void lastSampleFolder means that the property must be absent, not that it exists with
        // an empty value.
        juce::var theme, windowScale, lastLoopFolder, lastSampleFolder, autoConvertTempo;
    };

    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName();

    // First valid values, each different from its default; then empty ones, which count as not
    // given; and last a windowScale of 99999, which is replaced by the default 10000 instead of
    // being cut to some limit.
    const Case cases[] {
        { "theme=Light\r\nwindowScale=12500\r\nlastLoopFolder=" + loops + "\r\nlastSampleFolder=" + samples
              + "\r\nautoConvertTempo=0",
          "Light", 12500, loops, samples, false },
        { "theme=\r\nlastLoopFolder=\r\nautoConvertTempo=1", "Dark", 10000, documents, {}, true },
        { "windowScale=99999", "Dark", 10000, documents, {}, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text.toStdString());
        ASSERT_TRUE (ini.replaceWithText (c.text));

        // Declared outside the inner scope so that the bytes survive the first processor, which is
        // destroyed before the second one is built.
        juce::MemoryBlock afterFirst;
        {
            TsAudioProcessor processor;
            const auto& tree = *processor.settings;
            EXPECT_EQ (tree.getProperty (ids::theme), c.theme);
            EXPECT_EQ (tree.getProperty (ids::windowScale), c.windowScale);
            EXPECT_EQ (tree.getProperty (ids::lastLoopFolder), c.lastLoopFolder);
            EXPECT_EQ (tree.hasProperty (ids::lastSampleFolder), ! c.lastSampleFolder.isVoid());
            EXPECT_EQ (tree.getProperty (ids::lastSampleFolder), c.lastSampleFolder);
            EXPECT_EQ (tree.getProperty (ids::autoConvertTempo), c.autoConvertTempo);
            EXPECT_EQ (processor.getCurrentThemeName(), c.theme.toString());
            ASSERT_TRUE (ini.loadFileAsData (afterFirst));
        }

        // A second construction, from the file the first one left, changes no byte.
        TsAudioProcessor second;
        juce::MemoryBlock afterSecond;
        ASSERT_TRUE (ini.loadFileAsData (afterSecond));
        EXPECT_EQ (afterFirst, afterSecond);
    }

    // Tests that run later in this process should find no file with the values written here.
    ini.deleteFile();
}

// Ids go up by one with each processor and aren't used again, even when their owner is gone;
// destroying a processor only takes its id off the live list.
TEST (AppProcessorDefaults, InstanceIdsOverTwoProcessorsAndAReset)
{
    auto first = std::make_unique<TsAudioProcessor>();
    auto second = std::make_unique<TsAudioProcessor>();

    const int firstId = first->settings->getProperty (ids::instanceId);
    const int secondId = second->settings->getProperty (ids::instanceId);
    // Read after both constructions, the counter equals the last id given out: if first has 5 and
    // second has 6, it is 6, and firstId is one less.
    EXPECT_EQ (firstId, DefaultProjectData::getInstanceCounter() - 1);
    EXPECT_EQ (secondId, firstId + 1);

    first.reset();
    // A copy of the list at this moment, which is why it has to be fetched again after the third
    // processor is made.
    auto live = DefaultProjectData::getInstanceIds();
    EXPECT_EQ (std::count (live.begin(), live.end(), firstId), 0);
    EXPECT_EQ (std::count (live.begin(), live.end(), secondId), 1);

    // "Reset to default state": the old processor goes before the new one comes.
    second.reset();
    auto third = std::make_unique<TsAudioProcessor>();
    const int thirdId = third->settings->getProperty (ids::instanceId);
    // Continues from the highest id although no processor of this test is alive any more: after 5
    // and 6 comes 7, not a freed number.
    EXPECT_EQ (thirdId, secondId + 1);
    // Processors of earlier tests in this process may still be live: only
    // these three ids are judged.
    live = DefaultProjectData::getInstanceIds();
    EXPECT_EQ (std::count (live.begin(), live.end(), firstId), 0);
    EXPECT_EQ (std::count (live.begin(), live.end(), secondId), 0);
    EXPECT_EQ (std::count (live.begin(), live.end(), thirdId), 1);
}
} // namespace
} // namespace tsAudioProcessorDefaultsTest
