#include "SampleLoaderRig.h"

namespace sampleLoaderHeadersTest
{
using namespace sampleLoaderRig;

namespace
{
//==============================================================================
TEST_F (SampleLoaderTest, AHeaderClaimingMoreThanTheFileHoldsIsRefusedBeforeDecoding)
{
    // 300 bytes of 16-bit stereo WAV whose data chunk claims 200 MB (about
    // 19 minutes): decoding the claim would take 400 MB of float buffer.
    constexpr juce::uint32 claimed = 200000000;
    juce::MemoryOutputStream wav;
    wav.write ("RIFF", 4);
    wav.writeInt ((int) (36 + claimed));
    wav.write ("WAVEfmt ", 8);
    wav.writeInt (16);
    wav.writeShort (1);
    wav.writeShort (2);
    wav.writeInt ((int) loaderRate);
    wav.writeInt ((int) loaderRate * 4);
    wav.writeShort (4);
    wav.writeShort (16);
    wav.write ("data", 4);
    wav.writeInt ((int) claimed);
    wav.writeRepeatedByte (0x11, 300 - wav.getDataSize());

    const auto lying = files.folder.getChildFile ("lying.wav");
    ASSERT_TRUE (lying.replaceWithData (wav.getData(), wav.getDataSize()));
    ASSERT_EQ (lying.getSize(), 300);

    // In a project: the box is marked as an error and gets no slot.
    makeBox (context, 1, BoxType::sample, lying.getFullPathName());
    loader->startLoadAllBoxes();
    ASSERT_TRUE (waitIdle());
    EXPECT_TRUE ((bool) boxOf (context, 1)[ids::error]);
    EXPECT_EQ (slotOf (1), nullptr);

    // Opened as a sample: not loaded, and not taken for a long file either.
    juce::Array<int> written { -1 };
    bool called = false;
    loader->openSampleWithProgress (10, { lying }, [&] (SampleFile, juce::Array<int> boxes) { written = boxes; called = true; });
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return called; }, 30000));
    ASSERT_TRUE (waitIdle());
    EXPECT_TRUE (written.isEmpty());
    EXPECT_TRUE (loader->getSkippedNames().isEmpty());

    for (const auto& sample : context.loadedSamples)
        EXPECT_NE (sample.filePath, lying.getFullPathName());
}

TEST_F (SampleLoaderTest, AnOpenedFileTooLongIsSkippedFromItsHeaderAlone)
{
    // A FLAC file whose header gives 1.5 s but whose frames stop after a
    // third: decoding it would fail, so only a skip from the header alone
    // lists it as too long.
    context.maxSampleSeconds = 1.0;
    const auto a = audio ("a.wav", 0.2);
    const auto tooLong = files.folder.getChildFile ("long one.flac");
    {
        juce::AudioBuffer<float> tone (1, (int) (1.5 * loaderRate));

        for (int i = 0; i < tone.getNumSamples(); ++i)
            tone.setSample (0, i, sine (440.0) (0, i));

        juce::FlacAudioFormat flac;
        std::unique_ptr<juce::AudioFormatWriter> writer (flac.createWriterFor (tooLong.createOutputStream().release(), loaderRate, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples()));
    }
    juce::MemoryBlock bytes;
    ASSERT_TRUE (tooLong.loadFileAsData (bytes));
    ASSERT_TRUE (tooLong.replaceWithData (bytes.getData(), bytes.getSize() / 3));

    bool called = false;
    juce::Array<int> written;
    loader->openSampleWithProgress (10, { a, tooLong }, [&] (SampleFile, juce::Array<int> boxes) { written = boxes; called = true; });
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return called; }, 30000));
    ASSERT_TRUE (waitIdle());

    EXPECT_EQ (written, juce::Array<int> ({ 10 }));
    EXPECT_EQ (loader->getSkippedNames(), juce::StringArray ({ "long one" }));
    EXPECT_EQ (slotOf (11), nullptr);
}
} // namespace
} // namespace sampleLoaderHeadersTest
