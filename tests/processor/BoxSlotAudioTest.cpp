#include "processor/BoxSlotAudio.h"

#include "SampleToolsRig.h"

namespace boxSlotAudioTest
{
namespace
{
/** The rig's reader of the slots of the processor's boxes. */
class BoxSlotAudioFixture : public sampleToolsRig::SampleToolsRig
{
};
} // namespace
} // namespace boxSlotAudioTest

using boxSlotAudioTest::BoxSlotAudioFixture;

//==============================================================================
TEST_F (BoxSlotAudioFixture, EnvelopeAndAudioOfABoxSlot)
{
    SampleEnvelope envelope;
    envelope.valid = true;

    slotAudio->computeEnvelope (1, envelope); // no slot
    EXPECT_FALSE (envelope.valid);
    EXPECT_FALSE (slotAudio->lookUp (1).present);

    const auto file = files.folder.getChildFile ("tone.wav");
    writeWav (file, 44100);
    dropSample (1, file);
    slotAudio->computeEnvelope (1, envelope);
    EXPECT_TRUE (envelope.valid);

    const auto audio = slotAudio->lookUp (1);
    EXPECT_TRUE (audio.present);
    EXPECT_EQ (audio.frames, 44100u);
    EXPECT_DOUBLE_EQ (audio.sampleRate, toolsRate);

    // A steady tone: every bin close to the loudest (bins hold partial periods).
    for (int bin = 1; bin < SampleEnvelope::numBins - 1; ++bin)
        EXPECT_GT (envelope.rms[(size_t) bin], 0.85f) << bin;

    {
        // A buffer index that names no loaded sample.
        const juce::ScopedLock lock (context().slotLock);
        context().getSlot (1).bufferIndex = (int) context().loadedSamples.size() + 3;
    }

    slotAudio->computeEnvelope (1, envelope);
    EXPECT_FALSE (envelope.valid);
    EXPECT_FALSE (slotAudio->lookUp (1).present);

    slotAudio->computeEnvelope (Context::previewSlotId, envelope); // the default slot
    EXPECT_FALSE (envelope.valid);
    EXPECT_FALSE (slotAudio->lookUp (Context::previewSlotId).present);
}
