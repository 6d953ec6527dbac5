#pragma once

#include "model/Context.h"
#include "model/LoadedSample.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <optional>

/** Decoding, conversion and the converted-sample cache of the sample loader:
    reads a file (or its cache file), converts it as a box asks (stretch,
    speed, filters, resampling to the loader's rate) and writes the cache file
    of a stretched sample.

    Any thread but the audio thread; several threads may decode at once, each
    on a record of its own. Takes no lock of its own: the job's hooks guard
    what they touch. The format manager, the loader's rate and the hooks
    belong to the owner and outlive this object.
*/
class SampleDecoder
{
public:
    /** How the decoder reaches the job it works for. Each is set, and called
        on the decoding thread, for the decoder's whole life.
    */
    struct JobHooks
    {
        std::function<bool()> shouldStop; ///< true: give up, nothing comes out
        std::function<void (const juce::String&)> setStatusTitle;
        std::function<void (const juce::String&)> setStatusText;
        std::function<void (const juce::String&)> cacheFileWritten; ///< full path of a cache file just written
    };

    SampleDecoder (Context& context, juce::AudioFormatManager& formatManager, const std::atomic<double>& sampleRate,
                   JobHooks hooks);

    /** Decodes and converts one file for a box into a record of its own;
        nothing when the job stops, the path cannot be opened or a step fails.
        path comes back with "/". Without a record, failure gets why: what the
        file's header gives (headerRefusal), a step ("tempoRatio", "stretch",
        the resampling to the loader's rate) that would make the sample longer
        than a buffer holds or empty, buffers that would take more memory
        than SampleMemoryBudget allows the load, a stream that decodes to less
        than its header claims, notEnoughMemoryReason or the reason another
        exception gave (it stays as it was when the file is missing or the job
        stops). Each step's length, and the memory of the buffers the steps
        hold together, are bounded from the header's claim before anything
        is allocated or decoded; a load within its budget but not beside the
        loads under way on other threads waits for them first, except on the
        message thread, where it is refused at once with the part they hold
        (SampleMemoryBudget::reserve). A compressed stream's claimed length is
        allocated before it has decoded only when mayAllocateBeforeDecoding
        allows it, and then not written: a lying header costs the memory of
        what the file holds.
    */
    [[nodiscard]] std::optional<LoadedSample> prepareSample (juce::String& path, const juce::var& box, bool refreshCache,
                                                             juce::String& failure);

    //==============================================================================
    // The conversion steps, each setting the job's status title as the loader
    // shows it (fadeIn sets none); the stretch stops with the job.

    [[nodiscard]] bool stretchSample (LoadedSample& record, double tempoRatio, float semitones);
    void fadeIn (LoadedSample& record);
    [[nodiscard]] bool convertSample (LoadedSample& record, double stretch);
    void applyLowPass (LoadedSample& record, float cutoff);
    void applyHighPass (LoadedSample& record, float cutoff);
    [[nodiscard]] bool resample (LoadedSample& record, double targetRate);

    //==============================================================================

    /** The cache file of source converted for box, in the settings' cache
        folder; juce::File() without a usable (absolute) cache folder.
    */
    juce::File getCacheFilePath (const juce::File& file, const juce::var& box) const;

    /** Writes the cache file of a stretched record once (never over another
        writer's) and reports it through cacheFileWritten.
    */
    void writeCacheWav (const LoadedSample& record, const juce::File& source, const juce::var& box);

    //==============================================================================
    /** A path this system can open: absolute by its own rules ("C:/..." is not)
        and in the normal form of StoredPath, with no "." or ".." part.
    */
    [[nodiscard]] static bool isOpenablePath (const juce::String& path);

    /** Only regular files are opened: a FIFO or a device would block the reading
        thread, a folder reads as nothing.
    */
    [[nodiscard]] static bool isRegularFile (const juce::File& file);

    /** Whether the length and channel count the reader's header claims can
        come from a file of fileBytes bytes: uncompressed formats (WAV, AIFF,
        CAF) must hold every sample; compressed ones at most
        maxSamplesPerCompressedByte samples a byte. A header is outside input:
        its claim decides how much the decoder allocates. Any thread.
    */
    [[nodiscard]] static bool fitsInFile (const juce::AudioFormatReader& reader, juce::int64 fileBytes);

    /** Whether the reader's format stores every sample as it is (WAV, AIFF,
        CAF): then fitsInFile holds its header's claim to the file's length.
        A compressed stream's claim is only believed as far as
        mayAllocateBeforeDecoding allows before it has decoded.
    */
    [[nodiscard]] static bool storesSamplesPlain (const juce::AudioFormatReader& reader);

    /** Whether a buffer of frames frames, sized from the reader's header
        claim, may be allocated before the stream has shown that it holds
        them: always for a format that stores its samples plain (fitsInFile
        holds its claim to the file's length), and for a compressed stream
        when the buffer fits in one 32 MiB block or holds at most
        maxSamplesPerByteBeforeDecoding samples per byte of the file. Such a
        buffer is then decoded into without being cleared first, so a lying
        header costs address space but only the memory the stream decodes
        to. Any other claim, and one the system will not reserve, must
        decode before its buffer is made (into blocks, or a checking pass
        before a stretch). Any thread.
    */
    [[nodiscard]] static bool mayAllocateBeforeDecoding (const juce::AudioFormatReader& reader, double frames,
                                                         juce::int64 fileBytes);

    /** Reads frames frames of the reader from its frame start on, chunkFrames
        (above 0) at a time, each chunk into the reader's channels that into
        gives for the frames read before it; false at the first read that
        comes up short or when shouldStop says stop. A buffer allocated at a
        claim and read this way takes memory only as far as its stream
        decodes. Any thread.
    */
    [[nodiscard]] static bool readInChunks (juce::AudioFormatReader& reader, juce::int64 start, int frames, int chunkFrames,
                                            const std::function<float* const*(juce::int64 done)>& into,
                                            const std::function<bool()>& shouldStop);

    /** Why a reader's header gives no audio the loader can take from a file
        of fileBytes bytes (one of the reasons below, a sample rate outside
        the file sample rates or the frame limit); empty when it may be
        decoded. Any thread.
    */
    [[nodiscard]] static juce::String headerRefusal (const juce::AudioFormatReader* reader, juce::int64 fileBytes);

    static constexpr const char* unreadableReason = "not a readable audio file";
    static constexpr const char* overlongClaimReason = "its header claims more audio than the file holds";
    static constexpr const char* noSampleRateReason = "its header gives no usable sample rate";
    static constexpr const char* noAudioReason = "it holds no audio";
    static constexpr const char* notEnoughMemoryReason = "there is not enough memory to load it";

    /** The reason a load that ended in e gives: notEnoughMemoryReason for a
        failed allocation, the exception's own text otherwise. Any thread.
    */
    [[nodiscard]] static juce::String reasonOf (const std::exception& e);

    /** The sample rates a file is taken at: every rate audio is made at, from
        8 kHz speech (and below) to 768 kHz. A header outside them lies (FLAC's
        20 bits say 1 Hz as readily as WAV's 32 say a gigahertz), and the
        resampling multiplies a file's frames by the loader's rate over its
        own: from 1 kHz at most 192 times, at 192 kHz.
    */
    static constexpr double lowestFileSampleRate = 1000.0;
    static constexpr double highestFileSampleRate = 768000.0;

    /** Whether rate is one of the file sample rates. Any thread. */
    [[nodiscard]] static bool isFileSampleRate (double rate);

    /** Far above what any codec reaches (FLAC's constant subframes give some
        15,000 samples a byte at most, Vorbis and MP3 fewer), so that only a
        header that lies is refused.
    */
    static constexpr double maxSamplesPerCompressedByte = 65536.0;

    /** Honest long files hold far fewer (FLAC about 1 sample a byte, Ogg
        Vorbis under 10 at common qualities): a claim above it is too large
        for its file to be allocated on trust, as 64 samples a byte already
        reserve 256 times the file's size. A file of long digital silence
        may exceed it; it only loads through the slower blocks.
    */
    static constexpr double maxSamplesPerByteBeforeDecoding = 64.0;

    /** The length in seconds of an audio file the format manager reads, from
        its header, without decoding it; nothing when the path cannot be opened,
        no format reads the file, its rate is no file sample rate or its header
        claims more than it holds (fitsInFile). Any thread but the audio thread.
    */
    [[nodiscard]] std::optional<double> lengthInSeconds (const juce::String& path) const;

private:
    [[nodiscard]] std::optional<LoadedSample> decodeAndConvert (const juce::String& path, const juce::var& box, bool refreshCache,
                                                                juce::String& failure);

    Context& context;
    juce::AudioFormatManager& formatManager;
    const std::atomic<double>& sampleRate;
    const JobHooks hooks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleDecoder)
};
