#pragma once

/** The timing of a player's audio blocks: tempo, device rate, block size and
    beats to the bar, with the values the players derive from them (beats per
    block and per sample, frames per beat and per bar, ...).

    A plain value: copy it freely. Every function is noexcept and allocates
    nothing, so the audio thread may build and read timings. The setters
    ignore values that would make a derived value divide by zero or turn
    into NaN, keeping the previous one.
*/
class BlockTiming
{
public:
    static constexpr double defaultTempo = 120.0;
    static constexpr double defaultSampleRate = 44100.0;
    static constexpr int defaultBlockSize = 64;
    static constexpr double defaultBeatsPerBar = 4.0;

    /** 120 bpm, 44.1 kHz, 64-frame blocks, 4 beats to the bar. */
    BlockTiming() noexcept = default;

    /** Each value as the setter of the same name takes it. */
    BlockTiming (double tempo, double sampleRate, int blockSize, double beatsPerBar) noexcept;

    /** Beats per minute above 0; anything else is ignored. */
    void setTempo (double beatsPerMinute) noexcept;

    /** Frames per second above 0 and finite; anything else is ignored. */
    void setSampleRate (double framesPerSecond) noexcept;

    /** Frames per block, 0 or more (a block of 0 frames advances nothing); a negative size is ignored. */
    void setBlockSize (int frames) noexcept;

    /** Beats to the bar above 0; anything else is ignored. */
    void setBeatsPerBar (double beats) noexcept;

    /** A device's rate and block size together, or neither when the rate is
        not finite and above 0 or the block size is below 1.
    */
    void setDevice (double framesPerSecond, int frames) noexcept;

    /** The beats to the bar of a time signature's numerator; a numerator below 1 reads as 4. */
    static double beatsPerBarOf (int numerator) noexcept;

    double getTempo() const noexcept          { return tempo; }
    double getSampleRate() const noexcept     { return sampleRate; }
    int getBlockSize() const noexcept         { return blockSize; }
    double getBeatsPerBar() const noexcept    { return beatsPerBar; }

    //==============================================================================
    double beatsPerSecond() const noexcept    { return tempo / 60.0; }
    double beatsPerSample() const noexcept    { return beatsPerSecond() / sampleRate; }
    double beatsPerBlock() const noexcept     { return blockSize * beatsPerSecond() / sampleRate; }
    double samplesPerBeat() const noexcept    { return 1.0 / beatsPerSample(); }
    double samplesPerBar() const noexcept     { return beatsPerBar * samplesPerBeat(); }
    double barsPerBlock() const noexcept      { return beatsPerBlock() / beatsPerBar; }

    /** Sixteenth notes (four to the beat) per sample frame. */
    double sixteenthsPerSample() const noexcept { return 4.0 * beatsPerSample(); }

    /** The whole frames in beats, the fraction dropped: where a span of
        beats ends. Worked out in floating point and limited to 0 to the
        largest int before it becomes one (NaN reads as 0), so a loop longer
        than any buffer ends at the largest frame, which the sample player
        caps at the buffer's length.
    */
    int framesIn (double beats) const noexcept;

    /** The frame nearest beats (halves away from zero), limited as framesIn is. */
    int frameAt (double beats) const noexcept;

    /** Blocks per second; 0 for blocks of 0 frames. */
    double blocksPerSecond() const noexcept   { return blockSize > 0 ? sampleRate / blockSize : 0.0; }

    /** Pattern steps per block for a pattern of stepsPerWhole steps to the whole note. */
    double stepsPerBlock (int stepsPerWhole) const noexcept { return stepsPerWhole * 0.25 * beatsPerBlock(); }

    bool operator== (const BlockTiming& other) const noexcept;
    bool operator!= (const BlockTiming& other) const noexcept { return ! operator== (other); }

private:
    double tempo = defaultTempo;
    double sampleRate = defaultSampleRate;
    int blockSize = defaultBlockSize;
    double beatsPerBar = defaultBeatsPerBar;
};
