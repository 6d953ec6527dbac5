#pragma once

#include "engine/samples/FileNameAnalyser.h"
#include "engine/samples/SampleEnvelope.h"
#include "model/MediaExplorerFileData.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class SampleInfoCache;

namespace juce::dsp
{
class FFT;
}

/** The media explorer's analysis thread ("MediaExplorerParser"): opens each
    audio file of a list that has no fresh record in the media database, reads
    its tempo, key and program metadata, measures a 128-column spectral
    overview and a 128-segment level envelope, reads its name, resolves its
    tempo, tells a loop from a one-shot and writes one MediaExplorerFileData
    per file.

    Every start gets a run number and hands the parser its own copy of the
    file list. A run first waits for the database to be loaded and finds the
    files without a fresh record (the file-time reads happen here, never on
    the message thread); each record it analyses to the end goes into the
    database under its file's path. The panel's timer copies the records while
    the run goes on (copyResults); at the end the run posts a Report to the
    message thread (onFinished), also after a stop.

    Threads: start, stop and the destructor belong to the message thread;
    copyResults and the atomics may be read from any thread. No run is ever
    killed: the exit flag is tested before each file, each overview column
    and each read chunk of at most 4096 frames, so a stop ends a run within
    milliseconds even inside a ten-minute file, and stop waits for it.
*/
class MediaExplorerParser : public juce::Thread
{
public:
    //==============================================================================
    /** The working data of one run (formats, name analyser, FFT, window,
        audio buffer, envelope) and the analysis of one file with it. The
        thread builds one per run; the fuzz harness and the tests call it
        directly. One thread at a time; allocates.
    */
    class FileAnalyser
    {
    public:
        FileAnalyser();
        ~FileAnalyser();

        /** The record of file, with fallback where nothing else gives a
            tempo. Unreadable files give a record with hasError and one of the
            error texts below; nothing throws. stopRequested is asked before each
            overview column and each read chunk: when it says yes the record
            is finished from what was read (overview all 0 when the overview
            was cut, envelope invalid) and wasInterrupted() says so.
        */
        MediaExplorerFileData analyse (const juce::File& file, int fallback, const std::function<bool()>& stopRequested);

        /** The level envelope of the last file analysed; invalid when it was
            unreadable or the analysis was cut short.
        */
        const SampleEnvelope& getEnvelope() const noexcept { return envelope; }

        /** Whether the last analyse stopped early because stopRequested said so. */
        [[nodiscard]] bool wasInterrupted() const noexcept { return interrupted; }

        /** The formats files are opened with (AudioFormats::registerAll). */
        juce::AudioFormatManager& getFormats() noexcept { return formats; }

        static constexpr const char* unreadableText = "Unable to read file. The format may be unsupported or the file may be corrupted.";
        static constexpr const char* emptyText = "File contains no audio data (0 samples).";
        static constexpr const char* badRateText = "File has an invalid sample rate.";
        static constexpr const char* tooLongText = "File exceeds the 32-second limit and cannot be loaded.";

        /** Longer files get no overview and tooLongText. */
        static constexpr double maxSeconds = 32.0;

        static constexpr int fftOrder = 10;
        static constexpr int fftSize = 1 << fftOrder;
        static constexpr int numBands = 16;
        static constexpr int chunkFrames = 4096;

        /** The 17 FFT-bin edges of the overview's 16 bands at sampleRate:
            logarithmic from 20 Hz to min (rate / 2, 20 kHz), each at least
            one bin above the one before.
        */
        static std::array<int, numBands + 1> bandEdges (double sampleRate);

    private:
        struct Metadata
        {
            int tempo = 0;
            juce::String keyText;
            juce::String json;
        };

        Metadata readMetadata (const juce::File& file, const juce::AudioFormatReader& reader) const;
        bool readFrames (juce::AudioFormatReader& reader, juce::int64 start, int frames, int channels);
        bool measureOverview (juce::AudioFormatReader& reader, MediaExplorerFileData& record, const std::function<bool()>& stopRequested);
        bool measureEnvelope (juce::AudioFormatReader& reader, const std::function<bool()>& stopRequested);
        void applyProgramMetadata (const juce::String& json, MediaExplorerFileData& record) const;

        juce::AudioFormatManager formats;
        FileNameAnalyser names;
        std::unique_ptr<juce::dsp::FFT> fft;
        std::vector<float> fftData;
        std::array<float, fftSize> window {};
        juce::AudioBuffer<float> audio;
        SampleEnvelope envelope;
        bool interrupted = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileAnalyser)
    };

    //==============================================================================
    /** What a run hands to onFinished on the message thread. */
    struct Report
    {
        int run = 0; ///< the number start returned
        std::vector<juce::File> files; ///< the run's own file list
        std::vector<MediaExplorerFileData> results; ///< one per file: fresh database records, this run's records, else defaults (parsed off)
        std::vector<int> analysed; ///< positions this run wrote a record for, in run order
        bool complete = false; ///< every position was analysed to its end (no stop)
    };

    MediaExplorerParser();

    /** Stops a running run and waits for it. Message thread. */
    ~MediaExplorerParser() override;

    /** Starts a run over fileList, the media explorer's list: waits (on the
        parser thread) until mediaDatabaseLoaded is set, asks mediaDatabase
        which files lack a fresh record (SampleInfoCache::getMany), analyses
        those in list order with tempo as the fallback tempo and stores each
        finished record in mediaDatabase under its file's full path
        (SampleInfoCache::store; a file cut short by a stop is not stored). A
        running run is stopped and joined first. Returns the run's number,
        higher than every earlier one. The database and the flag must outlive
        the parser. Message thread.
    */
    int start (std::vector<juce::File> fileList, int tempo, SampleInfoCache& mediaDatabase,
               const std::atomic<bool>& mediaDatabaseLoaded);

    /** Starts a run that analyses the given positions of fileList in order
        (every position when empty), skipping those outside the list; nothing
        is stored anywhere but in the results. Otherwise as above. Message
        thread.
    */
    int start (std::vector<juce::File> fileList, int tempo, std::vector<int> listPositions = {});

    /** Tells a running run to exit and waits until it has (the report is
        still posted). Message thread.
    */
    void stop();

    /** The number of the latest start; 0 before the first. Any thread. */
    int getRunNumber() const noexcept { return runNumber.load(); }

    /** A copy of the current run's records, one per file of its list (none
        until the run's thread has built them), and in number the number of
        the run they belong to. Takes lock; any thread.
    */
    std::vector<MediaExplorerFileData> copyResults (int& number) const;

    /** Called on the message thread when a run has ended, also after a stop;
        never after the parser is destroyed. A report whose run is not
        getRunNumber() belongs to a list that is no longer being parsed.
    */
    std::function<void (const Report&)> onFinished;

    // Progress read-outs, written by the parser thread (running also by start).
    std::atomic<int> total { 0 }; ///< positions to analyse in the current run (known once checked)
    std::atomic<int> done { 0 }; ///< step number plus one of the last record stored
    std::atomic<bool> running { false }; ///< set by start, cleared when the run ends
    std::atomic<int> checkedRun { 0 }; ///< the latest run whose fresh records are in the results
    std::atomic<int> analysing { -1 }; ///< list position of the file being analysed, -1 when none

private:
    void run() override;
    int beginRun (std::vector<juce::File> newFiles, int tempo, SampleInfoCache* newDatabase,
                  const std::atomic<bool>* newDatabaseReady, std::vector<int> newPositions);
    bool checkFreshness (int number);
    void postReport (int number, std::vector<int> analysed, bool complete);

    // Set by start while no run is going; read by the run.
    std::vector<juce::File> files;
    int fallbackTempo = 120;
    SampleInfoCache* database = nullptr;
    const std::atomic<bool>* databaseReady = nullptr;

    mutable juce::CriticalSection lock; ///< guards results, retiredResults and positions
    std::vector<MediaExplorerFileData> results;
    std::vector<MediaExplorerFileData> retiredResults; ///< the last run's records, freed by the next run's thread
    std::vector<int> positions;

    std::atomic<int> runNumber { 0 };

    // Posted reports hold a weak pointer to this: none runs after the parser is gone.
    std::shared_ptr<int> lifetime = std::make_shared<int> (0);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MediaExplorerParser)
};
