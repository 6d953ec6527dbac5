/*
 * Checks the arithmetic and the input rules of BlockTiming, a value built from tempo, sample rate,
 * block size and beats per bar. Most tests build one, change it through its setters and compare
 * the whole object with a freshly built one, so an unwanted change to another input shows too. The
 * rest check derived values against worked tables, conversion from beats to frames at the limits
 * of int, and that no memory is allocated.
 */
#include "engine/players/BlockTiming.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
TEST (BlockTiming, DefaultsAre120BpmAt44kHzIn64FrameBlocksOfFourBeatBars)
{
    const BlockTiming timing;

    EXPECT_EQ (timing.getTempo(), 120.0);
    EXPECT_EQ (timing.getSampleRate(), 44100.0);
    EXPECT_EQ (timing.getBlockSize(), 64);
    EXPECT_EQ (timing.getBeatsPerBar(), 4.0);
    EXPECT_EQ (timing, BlockTiming (120.0, 44100.0, 64, 4.0));
}

TEST (BlockTiming, DerivedValuesFollowFromTheFourInputs)
{
    struct Case
    {
        double tempo;
        double rate;
        int blockSize;
        double beatsPerBar;
        double beatsPerBlock;
        double samplesPerBeat;
        double samplesPerBar;
        double blocksPerSecond;
    };

    // The first row by hand: 120 bpm is 2 beats per second, so a beat lasts 44100 / 2 = 22050
    // samples and a bar 4 x 22050 = 88200. A block covers 512 x 2 / 44100 = 0.0232 beats, and
    // 44100 / 512 = 86.13 blocks pass per second. In the last row an empty block must give 0
    // blocks per second, not a division by zero.
    const Case cases[] = {
        { 120.0, 44100.0, 512, 4.0, 0.023219954648526078, 22050.0, 88200.0, 86.1328125 },
        { 90.0, 44100.0, 512, 4.0, 512.0 * 1.5 / 44100.0, 29400.0, 117600.0, 86.1328125 },
        { 120.0, 48000.0, 480, 3.0, 0.02, 24000.0, 72000.0, 100.0 },
        { 60.0, 48000.0, 0, 7.0, 0.0, 48000.0, 336000.0, 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tempo);
        const BlockTiming timing (c.tempo, c.rate, c.blockSize, c.beatsPerBar);

        EXPECT_DOUBLE_EQ (timing.beatsPerSecond(), c.tempo / 60.0);
        EXPECT_DOUBLE_EQ (timing.beatsPerBlock(), c.beatsPerBlock);
        EXPECT_DOUBLE_EQ (timing.samplesPerBeat(), c.samplesPerBeat);
        EXPECT_DOUBLE_EQ (timing.samplesPerBar(), c.samplesPerBar);
        EXPECT_DOUBLE_EQ (timing.beatsPerSample() * c.samplesPerBeat, 1.0);
        EXPECT_DOUBLE_EQ (timing.barsPerBlock(), c.beatsPerBlock / c.beatsPerBar);
        EXPECT_DOUBLE_EQ (timing.blocksPerSecond(), c.blocksPerSecond);
        EXPECT_DOUBLE_EQ (timing.sixteenthsPerSample(), 4.0 / c.samplesPerBeat);
        // The argument is the number of steps in a whole note, so 16 means four steps per beat and
        // 8 means two. The rows with 3 and 7 beats per bar show that the bar length plays no part.
        EXPECT_DOUBLE_EQ (timing.stepsPerBlock (16), 4.0 * c.beatsPerBlock);
        EXPECT_DOUBLE_EQ (timing.stepsPerBlock (8), 2.0 * c.beatsPerBlock);
    }
}

TEST (BlockTiming, ValuesThatWouldBreakTheDerivedOnesAreIgnored)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto infinity = std::numeric_limits<double>::infinity();
    const BlockTiming start (100.0, 48000.0, 256, 3.0);

    // NaN needs its own case because every ordered comparison with it is false, so a test such as
    // "value <= 0" would let it through; infinity passes that test as well.
    for (const auto bad : { 0.0, -1.0, nan, infinity })
    {
        SCOPED_TRACE (bad);
        auto timing = start;
        timing.setTempo (bad);
        timing.setSampleRate (bad);
        timing.setBeatsPerBar (bad);
        EXPECT_EQ (timing, start);
        // The length of a beat is a division by the tempo, so a zero accepted above would show up
        // here as infinity.
        EXPECT_TRUE (std::isfinite (timing.samplesPerBeat()));
    }

    auto timing = start;
    timing.setBlockSize (-1);
    EXPECT_EQ (timing.getBlockSize(), 256) << "a negative block size is ignored";
    // Zero is valid for the block size, unlike for the other three inputs, because the beats per
    // block then simply come to 0.
    timing.setBlockSize (0);
    EXPECT_EQ (timing.getBlockSize(), 0) << "an empty block is a block";
    EXPECT_EQ (timing.beatsPerBlock(), 0.0);

    // Every argument is bad here, so each must fall back separately to its default for the two
    // objects to be equal.
    EXPECT_EQ (BlockTiming (0.0, -5.0, -3, nan), BlockTiming()) << "the constructor keeps the defaults likewise";
}

TEST (BlockTiming, SettersChangeOnlyTheirOwnInput)
{
    // The changes build up on one object, so each comparison also shows that the values set
    // earlier survived.
    BlockTiming timing;
    timing.setTempo (93.5);
    EXPECT_EQ (timing, BlockTiming (93.5, 44100.0, 64, 4.0));
    timing.setSampleRate (96000.0);
    EXPECT_EQ (timing, BlockTiming (93.5, 96000.0, 64, 4.0));
    timing.setBlockSize (1024);
    EXPECT_EQ (timing, BlockTiming (93.5, 96000.0, 1024, 4.0));
    timing.setBeatsPerBar (6.0);
    EXPECT_EQ (timing, BlockTiming (93.5, 96000.0, 1024, 6.0));
    EXPECT_NE (timing, BlockTiming());
}

TEST (BlockTiming, ATimeSignatureNumeratorBelowOneReadsAsFourBeats)
{
    // Numerators from 1 up pass through as they are; 0 and -2 stand for those that cannot be a bar
    // length.
    const std::pair<int, double> cases[] = { { 1, 1.0 }, { 3, 3.0 }, { 7, 7.0 }, { 0, 4.0 }, { -2, 4.0 } };

    for (const auto& [numerator, beats] : cases)
        EXPECT_EQ (BlockTiming::beatsPerBarOf (numerator), beats) << numerator;
}

TEST (BlockTiming, BuildingAndReadingAllocatesNothing)
{
    // The counter has to exist before the timing does, so that the constructor is measured along
    // with the setter and the readings.
    AllocationCounter counter;
    BlockTiming timing (128.0, 48000.0, 128, BlockTiming::beatsPerBarOf (3));
    timing.setBlockSize (64);
    const auto sum = timing.beatsPerBlock() + timing.samplesPerBar() + timing.blocksPerSecond() + timing.stepsPerBlock (16);

    EXPECT_EQ (counter.count(), 0u);
    EXPECT_GT (sum, 0.0);
}
} // namespace

namespace
{
TEST (BlockTiming, ADeviceIsTakenWholeOrNotAtAll)
{
    const BlockTiming start (100.0, 48000.0, 256, 3.0);

    struct Case
    {
        double rate;
        int blockSize;
        // Whether both values are expected to be adopted; if not, the timing must equal start.
        bool taken;
    };

    // Most refused rows pair one good value with one bad one, to show that the good half is not
    // kept alone. A block size of 0 is refused here although setBlockSize() accepts it.
    const Case cases[] = {
        { 96000.0, 512, true }, { 22050.0, 1, true }, { 0.0, 512, false }, { -44100.0, 512, false },
        { std::numeric_limits<double>::quiet_NaN(), 512, false }, { std::numeric_limits<double>::infinity(), 512, false },
        { 96000.0, 0, false }, { 96000.0, -64, false },
    };

    for (const auto& c : cases)
    {
        auto timing = start;
        timing.setDevice (c.rate, c.blockSize);
        // Tempo and beats per bar stay at 100 and 3 even when the device is taken.
        EXPECT_EQ (timing, c.taken ? BlockTiming (100.0, c.rate, c.blockSize, 3.0) : start) << c.rate << " / " << c.blockSize;
    }
}
} // namespace

namespace
{
TEST (BlockTiming, FramesOfBeatsStayInsideTheIntRange)
{
    // 120 bpm at 44.1 kHz: 22050 frames to the beat.
    const BlockTiming timing (120.0, 44100.0, 512, 4.0);
    const auto largest = std::numeric_limits<int>::max();

    // The two conversions differ on part frames: 2.75 frames' worth of beats gives 2 from
    // framesIn() but 3 from frameAt(). Beyond the int range both stop at the largest int, and
    // negative or NaN beats give 0. The limits matter because converting a double that does not
    // fit into an int is undefined behaviour in C++.
    const struct
    {
        double beats;
        int framesIn;
        int frameAt;
    } cases[] = {
        { 0.0, 0, 0 },
        { 1.0, 22050, 22050 },
        { 2.75 / 22050.0, 2, 3 },
        { 4.0 * 2147483647.0, largest, largest },
        { 1.0e300, largest, largest },
        { std::numeric_limits<double>::infinity(), largest, largest },
        { -1.0, 0, 0 },
        { -1.0e300, 0, 0 },
        { -std::numeric_limits<double>::infinity(), 0, 0 },
        { std::numeric_limits<double>::quiet_NaN(), 0, 0 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (timing.framesIn (c.beats), c.framesIn) << c.beats;
        EXPECT_EQ (timing.frameAt (c.beats), c.frameAt) << c.beats;
    }
}
} // namespace
