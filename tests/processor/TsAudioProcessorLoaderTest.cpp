#include "processor/TsAudioProcessor.h"

#include "model/BoxType.h"
#include "model/DefaultProjectData.h"
#include "model/EventPayloads.h"
#include "model/Identifiers.h"

#include "support/AudioHelpers.h"
#include "support/MessageLoop.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using testSupport::ScopedTempFolder;
namespace ids = projectIdentifiers;

void writeTone (const juce::File& file, double seconds, double sampleRate)
{
    const auto frames = (int) (seconds * sampleRate);
    juce::AudioBuffer<float> buffer (2, frames);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (c, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 330.0 * i / sampleRate));

    ASSERT_TRUE (testSupport::writeWav16 (file, buffer, sampleRate));
}

/** A processor with the default project, its spinner events recorded. */
struct LoaderFixture : public ::testing::Test
{
    void SetUp() override
    {
        processor = std::make_unique<TsAudioProcessor>();
        processor->context.replaceProjectData (DefaultProjectData::parseDefaultLaunchpadData());
        subscription = processor->context.modalEvents.subscribe ([this] (ModalTypes type, juce::var payload)
        {
            events.push_back ({ type, payload });
        });
    }

    void TearDown() override
    {
        processor->context.modalEvents.unsubscribe (subscription);
        processor.reset();
    }

    void makeBox (int id, BoxType type, const juce::String& path, int bpm = 0)
    {
        auto* box = processor->context.getBoxData (id).getDynamicObject();
        ASSERT_NE (box, nullptr);
        box->setProperty (ids::type, static_cast<int> (type));
        box->setProperty (ids::id, id);
        box->setProperty (ids::filePath, path);
        box->setProperty (ids::vol, 100);

        if (bpm != 0)
            box->setProperty (ids::bpm, bpm);
    }

    SampleLoader& loader() { return processor->getSampleLoader(); }

    bool waitIdle (int timeoutMs = 60000)
    {
        return testSupport::runMessageLoopUntil ([this] { return ! loader().isBusy() && ! loader().isThreadRunning(); }, timeoutMs);
    }

    const SampleSlot* slotOf (int id)
    {
        const auto index = processor->context.indexOfSlot (id);
        return index < 0 ? nullptr : &processor->context.slots[(size_t) index];
    }

    ScopedTempFolder files { "ProcessorLoader" };
    std::unique_ptr<TsAudioProcessor> processor;
    std::vector<std::pair<ModalTypes, juce::var>> events;
    int subscription = -1;
};
} // namespace

TEST_F (LoaderFixture, ModuleStartLoadsEveryBoxAtTheDeviceRate)
{
    const auto file = files.folder.getChildFile ("tone48k.wav");
    writeTone (file, 0.5, 48000.0);
    makeBox (3, BoxType::sample, file.getFullPathName());
    makeBox (200, BoxType::loop, file.getFullPathName());

    processor->prepareToPlay (44100.0, 512);
    EXPECT_EQ (loader().sampleRate.load(), 44100.0);
    EXPECT_TRUE (loader().devicePrepared.load());
    EXPECT_EQ (processor->samplePlayer.fadeLength.load(), 441);

    processor->initModules();
    EXPECT_EQ (loader().getJobCode(), SampleLoader::loadAllBoxesJob);
    ASSERT_TRUE (waitIdle());

    for (auto id : { 3, 200 })
    {
        ASSERT_NE (slotOf (id), nullptr) << id;
        EXPECT_EQ (slotOf (id)->endPosition, 22050) << id; // ceil (24000 * 44100 / 48000)
    }

    EXPECT_EQ (slotOf (3)->bufferIndex, slotOf (200)->bufferIndex);
    EXPECT_TRUE (loader().getLoadErrors().isEmpty());
}

TEST_F (LoaderFixture, ProgressShowsTheLoaderTextsCutTo53Characters)
{
    // Job 2 waits for the device, so the loader stays busy and a refused
    // folder start leaves its texts in place.
    loader().startLoadAllBoxes();
    ASSERT_TRUE (loader().isBusy());

    struct Case { int length; juce::String shown; };
    const Case cases[] = {
        { 53, juce::String::repeatedString ("a", 53) },
        { 54, juce::String::repeatedString ("a", 50) + "..." },
        { 60, juce::String::repeatedString ("a", 50) + "..." },
    };

    for (const auto& c : cases)
    {
        loader().startOpenLoopFolder (1, juce::String::repeatedString ("a", c.length), nullptr);
        events.clear();
        processor->showLoaderProgress();
        ASSERT_EQ (events.size(), 1u);
        EXPECT_EQ (events[0].first, ModalTypes::ShowSpinner);
        const auto text = EventPayloads::readSpinnerPayload (events[0].second);
        EXPECT_EQ (text.title, "Opening loop directory");
        EXPECT_EQ (text.message, c.shown) << c.length;
    }

    events.clear();
    processor->cancelSampleLoading();
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (events[0].first, ModalTypes::HideSpinner);
    EXPECT_FALSE (loader().isBusy());

    // Idle: only the spinner goes.
    events.clear();
    processor->cancelSampleLoading();
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (events[0].first, ModalTypes::HideSpinner);
}

TEST_F (LoaderFixture, LoadErrorsAreShownOnceAndEmptied)
{
    std::vector<std::tuple<juce::String, juce::String, int, int>> dialogs;
    processor->showGenericTextDialog = [&] (juce::String title, juce::String text, int width, int height)
    {
        dialogs.emplace_back (title, text, width, height);
    };

    processor->reportLoadErrors();
    EXPECT_TRUE (dialogs.empty());

    const auto missing = files.folder.getChildFile ("gone.wav").getFullPathName();
    makeBox (3, BoxType::sample, missing);
    loader().loadBoxSample (processor->context.getBoxData (3));

    processor->reportLoadErrors();
    ASSERT_EQ (dialogs.size(), 1u);
    EXPECT_EQ (std::get<0> (dialogs[0]), "Error loading files");
    EXPECT_EQ (std::get<1> (dialogs[0]), "Warning! Some files were not loaded properly. Please check if files exist.\n\n"
                                         "Page: 1, box: 3, file: " + missing + "\n");
    EXPECT_EQ (std::get<2> (dialogs[0]), 500);
    EXPECT_EQ (std::get<3> (dialogs[0]), 400);
    EXPECT_TRUE (processor->context.pageModel.getPadState (2).error);

    processor->reportLoadErrors();
    EXPECT_EQ (dialogs.size(), 1u);
}

TEST_F (LoaderFixture, TempoConversionRunsOnTheLoaderAndCancellingGivesTheSoundBack)
{
    const auto shortLoop = files.folder.getChildFile ("short.wav");
    writeTone (shortLoop, 1.0, 44100.0);
    makeBox (1, BoxType::loop, shortLoop.getFullPathName(), 100);
    makeBox (2, BoxType::loop, shortLoop.getFullPathName(), 120);
    processor->settings->setProperty (ids::bpm, 120, nullptr);

    processor->convertTempoAllAsync();
    EXPECT_TRUE (processor->tempoConversionRunning);
    EXPECT_TRUE (processor->context.outputSuspended.load());
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([this] { return ! processor->tempoConversionRunning; }, 30000));

    auto& box = processor->context.getBoxData (1);
    EXPECT_DOUBLE_EQ ((double) box[ids::tempoRatio], 100.0 / 120.0);
    EXPECT_EQ ((int) box[ids::bpm], 120);
    EXPECT_FALSE (processor->context.getBoxData (2).hasProperty (ids::tempoRatio));
    EXPECT_FALSE (processor->context.outputSuspended.load());
    EXPECT_TRUE (std::any_of (events.begin(), events.end(), [] (auto& e) { return e.first == ModalTypes::ProjectReloaded; }));
    ASSERT_TRUE (waitIdle());
    ASSERT_NE (slotOf (1), nullptr);
    EXPECT_EQ (slotOf (1)->endPosition, (int) (44100 * 100.0 / 120.0));

    // A long conversion cancelled half-way posts no completion; the output sounds again all the same.
    const auto longLoop = files.folder.getChildFile ("long.wav");
    writeTone (longLoop, 30.0, 44100.0);
    makeBox (3, BoxType::loop, longLoop.getFullPathName(), 90);
    processor->convertTempoAllAsync();
    ASSERT_TRUE (processor->tempoConversionRunning);
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([this] { return loader().getStatusTitle() == "Converting sample"; }, 20000));

    processor->cancelSampleLoading();
    EXPECT_FALSE (processor->tempoConversionRunning);
    EXPECT_FALSE (processor->context.outputSuspended.load());
    EXPECT_FALSE (loader().isBusy());
}
