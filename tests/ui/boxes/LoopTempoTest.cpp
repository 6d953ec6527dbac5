/*
 * Checks the LoopTempo helpers as pure arithmetic, with no audio file or player involved. The
 * cases go from bar counts and the audio length they imply, through the frame where playback
 * stops, to tempos read from a JUCE var and turned back into text or seconds.
 */
#include "ui/boxes/LoopTempo.h"

#include <gtest/gtest.h>

#include <limits>

//==============================================================================
TEST (LoopTempo, BarsSnapToTheLengthsLoopsComeIn)
{
    // Counts between two loop lengths go down, not to the nearest: 3 gives 2 and 5 gives 4. Zero
    // and negative counts give 1.
    const std::pair<int, int> cases[] = { { -3, 1 }, { 0, 1 }, { 1, 1 }, { 2, 2 }, { 3, 2 }, { 4, 4 }, { 5, 4 }, { 6, 6 }, { 9, 8 }, { 13, 12 }, { 17, 16 }, { 18, 18 } };

    for (const auto& [bars, snapped] : cases)
        EXPECT_EQ (LoopTempo::snapBars (bars), snapped) << bars;

    // 8 s at 120 BPM in 4/4: 4 bars; 10 s: 5 bars, snapped to 4.
    EXPECT_EQ (LoopTempo::barsOfAudio (8.0, 120, 4), 4);
    EXPECT_EQ (LoopTempo::barsOfAudio (10.0, 120, 4), 4);
    // 6 s at 120 BPM is 12 beats, which makes 4 bars of 3.
    EXPECT_EQ (LoopTempo::barsOfAudio (6.0, 120, 3), 4);
}

TEST (LoopTempo, APreviewEndsWhereTheBarsOfALongerFileEnd)
{
    struct Case
    {
        bool matches;
        double expected, duration, length;
        // 0 means no early stop; otherwise it is length * expected / duration, so 192000 * 2 / 4 =
        // 96000.
        int end;
    };

    const Case cases[] = {
        { true, 2.0, 4.0, 192000.0, 0 }, // the audio matches its bars
        { false, 4.0, 4.0, 192000.0, 0 }, // no longer than its bars
        { false, 4.0, 0.0, 0.0, 0 }, // no audio
        { false, 2.0, 4.0, 192000.0, 96000 },
        { false, 1.5, 3.0, 144002.0, 72001 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (LoopTempo::playEndFrame (c.matches, c.expected, c.duration, c.length), c.end);
}

TEST (LoopTempo, TempoReadingAndShowing)
{
    // The var below holds a reference to this object and frees it, so it needs no delete.
    auto* object = new juce::DynamicObject();
    object->setProperty ("bpm", 96.5);
    object->setProperty ("zero", 0);
    object->setProperty ("nan", std::numeric_limits<double>::quiet_NaN());
    object->setProperty ("largest", (double) std::numeric_limits<int>::max());
    object->setProperty ("huge", 1.0e300);
    object->setProperty ("hugeText", "4294967416");
    const juce::var box (object);

    EXPECT_EQ (LoopTempo::readTempo (box, "bpm"), 96.5);
    EXPECT_FALSE (LoopTempo::readTempo (box, "zero").has_value());
    EXPECT_FALSE (LoopTempo::readTempo (box, "missing").has_value());
    EXPECT_FALSE (LoopTempo::readTempo (box, "nan").has_value());
    // Beyond an int is no tempo, as the loop player reads it.
    EXPECT_EQ (LoopTempo::readTempo (box, "largest"), (double) std::numeric_limits<int>::max());
    EXPECT_FALSE (LoopTempo::readTempo (box, "huge").has_value());
    // This text is 2^32 + 120, so a reading that wrapped to 32 bits would pass as 120 BPM.
    EXPECT_FALSE (LoopTempo::readTempo (box, "hugeText").has_value());

    EXPECT_EQ (LoopTempo::tempoText (120.0), "120");
    EXPECT_EQ (LoopTempo::tempoText (96.5), "96.5");
    EXPECT_EQ (LoopTempo::sourceValue (140.0), 140.0);
    // A tempo out of range or not finite becomes 0.
    EXPECT_EQ (LoopTempo::sourceValue (1000.0), 0.0);
    EXPECT_EQ (LoopTempo::sourceValue (std::numeric_limits<double>::infinity()), 0.0);

    EXPECT_DOUBLE_EQ (LoopTempo::barsSeconds (2, 4, 120.0), 4.0);
    // A zero tempo gives 0 seconds instead of a division by zero.
    EXPECT_EQ (LoopTempo::barsSeconds (2, 4, 0.0), 0.0);
}
