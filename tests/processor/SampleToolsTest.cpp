/*
 * Runs the automatic tempo conversion on its real worker and checks what the message thread sees
 * of it. Two boxes get the same 120 bpm file, the conversion starts, and the message loop is
 * pumped while the test keeps reading the project. The fixture adds the sample tools to the shared
 * rig, which supplies the processor, the loader and the box helpers.
 */
#include "processor/SampleTools.h"

#include "model/BoxKeys.h"

#include "SampleToolsRig.h"
#include "support/FakeChooserFactory.h"

using testSupport::runMessageLoopUntil;
namespace ids = projectIdentifiers;

namespace sampleToolsTest
{
namespace
{
/** The sample tools of a processor at 120 bpm, with choosers answered by hand. */
class SampleToolsFixture : public sampleToolsRig::SampleToolsRig
{
protected:
    void SetUp() override
    {
        SampleToolsRig::SetUp();
        tools = std::make_unique<SampleTools> (*processor, std::make_unique<testSupport::FakeChooserFactory>());
    }

    // The rig calls this before it destroys the processor, so the tools go while what they were
    // built on still lives.
    void releaseParts() override { tools.reset(); }

    std::unique_ptr<SampleTools> tools;
};
} // namespace
} // namespace sampleToolsTest

using sampleToolsTest::SampleToolsFixture;

//==============================================================================
/** The real pass on its worker while the message thread reads the project:
    the boxes change on the message thread only, and onDone sees them changed.
*/
TEST_F (SampleToolsFixture, TheConversionWorkerChangesBoxesOnlyOnTheMessageThread)
{
    context().settings.setProperty (ids::bpm, 100, nullptr);
    context().settings.setProperty (ids::autoConvertTempo, true, nullptr);

    const auto file = files.folder.getChildFile ("Loops").getChildFile ("groove_120bpm.wav");
    // 352800 frames at 44100 Hz last 8 s: 16 beats, or four 4/4 bars, at 120 bpm.
    writeWav (file, 352800);
    dropSample (1, file);
    dropSample (2, file);

    const auto converted = [this] {
        for (const auto id : { 1, 2 })
            if (BoxKeys::getType (box (id)) != BoxType::loop || BoxKeys::getBpm (box (id)) != 100
                || ! VarReader::hasProperty (box (id), ids::tempoRatio))
                return false;

        return true;
    };

    // The sum is ignored; a worker that wrote to a box would clash with these reads.
    const auto readBoxes = [this] {
        juce::int64 length = 0;

        for (int id = 1; id <= 64; ++id)
            if (auto* object = box (id).getDynamicObject())
                for (const auto& property : object->getProperties())
                    length += property.value.toString().length();

        return length;
    };

    bool done = false, convertedInDone = false;
    // Checked inside the callback, since a look after the loop could miss boxes changed too late.
    tools->autoConvertToLoopsAsync ({ 1, 2 }, [&] { done = true; convertedInDone = converted(); });

    ASSERT_TRUE (runMessageLoopUntil ([&] { readBoxes(); return done; }, 60000));
    EXPECT_TRUE (convertedInDone);
    EXPECT_EQ (BoxKeys::getObpm (box (1)), 120);
    // File tempo over project tempo: 120 / 100 = 1.2.
    EXPECT_DOUBLE_EQ ((double) VarReader::getProperty (box (2), ids::tempoRatio), 1.2);
    EXPECT_FALSE (VarReader::hasProperty (box (1), ids::error));
}
