#pragma once

#include "engine/samples/BoxTools.h"
#include "engine/samples/SampleLoader.h"
#include "model/BoxType.h"
#include "model/Context.h"
#include "model/DefaultProjectData.h"
#include "model/Identifiers.h"
#include "model/VarReader.h"
#include "processor/BoxSlotAudio.h"
#include "processor/TsAudioProcessor.h"

#include "support/AudioHelpers.h"
#include "support/MessageLoop.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace sampleToolsRig
{
/** What the sample tools and their parts are tested on: a processor with the
    default project at 120 bpm (page 0 shown) whose media database has
    loaded, a folder of this process for files, the box helpers and a
    reader of the boxes' slots.
    Fixtures build their part in SetUp and drop it in releaseParts, which
    runs before the loader is waited for.
*/
class SampleToolsRig : public ::testing::Test
{
protected:
    static constexpr double toolsRate = 44100.0;

    void SetUp() override
    {
        processor = std::make_unique<TsAudioProcessor>();
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([this] { return context().mediaDbLoaded.load(); }, 10000));
        context().replaceProjectData (DefaultProjectData::parseDefaultLaunchpadData());
        context().settings.setProperty (projectIdentifiers::bpm, 120, nullptr);
        context().settings.setProperty (projectIdentifiers::pageNo, 0, nullptr);
        boxTools = std::make_unique<BoxTools> (context());
        slotAudio = std::make_unique<BoxSlotAudio> (context());
    }

    void TearDown() override
    {
        releaseParts();
        EXPECT_TRUE (waitIdle());
        slotAudio.reset();
        boxTools.reset();
        processor.reset();
    }

    /** Drops the part under test (and what it subscribed to). */
    virtual void releaseParts() {}

    Context& context() { return processor->getContext(); }
    SampleLoader& loader() { return processor->getSampleLoader(); }

    bool waitIdle (int timeoutMs = 60000)
    {
        return testSupport::runMessageLoopUntil ([this] { return ! loader().isBusy() && ! loader().isThreadRunning(); },
                                                 timeoutMs);
    }

    juce::var& box (int id) { return context().getBoxData (id); }

    juce::String boxText (int id) { return juce::JSON::toString (box (id), true); }

    /** A mono sine of frames frames, with optional metadata (e.g. "ISFT"). */
    static void writeWav (const juce::File& file, int frames, const juce::StringPairArray& metadata = {})
    {
        file.getParentDirectory().createDirectory();
        juce::AudioBuffer<float> buffer (1, frames);

        for (int i = 0; i < frames; ++i)
            buffer.setSample (0, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * i / toolsRate));

        ASSERT_TRUE (testSupport::writeWav16 (file, buffer, toolsRate, metadata));
    }

    /** What a drop onto the grid leaves: the file loaded into box id as a sample box. */
    void dropSample (int id, const juce::File& file)
    {
        const auto result = loader().assignFile (file.getFullPathName(), id);
        ASSERT_FALSE (result.hasError) << result.errorMessage;
        boxTools->writeSampleToBox (id, result, static_cast<int> (BoxType::sample), false);
    }

    /** Puts a box into the project: "id" id, "type" type, the file, a name and a
        few keys a conversion must keep; then each extra key.
    */
    void putBox (int id, int type, const juce::String& path, const juce::NamedValueSet& extra = {})
    {
        auto* object = new juce::DynamicObject();
        object->setProperty (projectIdentifiers::type, type);
        object->setProperty (projectIdentifiers::id, id);
        object->setProperty (projectIdentifiers::name, "Groove " + juce::String (id));
        object->setProperty (projectIdentifiers::filePath, path);
        object->setProperty (projectIdentifiers::color, 5);
        object->setProperty (projectIdentifiers::vol, 80);

        for (const auto& entry : extra)
            object->setProperty (entry.name, entry.value);

        box (id) = juce::var (object);
    }

    /** Frames of the audio in box id's slot; -1 without a slot. */
    int slotFrames (int id)
    {
        const juce::ScopedLock lock (context().slotLock);

        if (! context().hasSlot (id))
            return -1;

        const auto index = context().getSlot (id).bufferIndex;
        return index >= 0 && index < (int) context().loadedSamples.size()
                 ? (int) context().loadedSamples[(size_t) index].numSamples
                 : -1;
    }

    bool hasPreviewSlot()
    {
        const juce::ScopedLock lock (context().slotLock);
        return context().hasSlot (Context::previewSlotId);
    }

    static double readRatio (const juce::var& boxToRead)
    {
        return VarReader::readNumber (boxToRead, projectIdentifiers::tempoRatio).value_or (-1.0);
    }

    /** A key's whole number; -1 when absent. */
    static int readInt (const juce::var& boxToRead, const juce::Identifier& key)
    {
        return VarReader::readInt (boxToRead, key, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    }

    testSupport::ScopedTempFolder files { "SampleTools" };
    std::unique_ptr<TsAudioProcessor> processor;
    std::unique_ptr<BoxTools> boxTools;
    std::unique_ptr<BoxSlotAudio> slotAudio;
};
} // namespace sampleToolsRig
