#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace testSupport
{
/** A random valid project, the same for the same seed: every box kind with
    its keys (often at the ends of their ranges, sometimes absent or null),
    beats, loop clips on every lane, sample items with shifts and
    velocities, and every project setting. Audio boxes name the files of a
    Files set, by absolute and by relative paths.

    Made on the message thread or any other; it touches no file.
*/
class RandomProject
{
public:
    /** Switches for project forms that the program does not carry through a
        save and an open yet; left off until it does.
    */
    struct Forms
    {
        /** Beat tracks written as 10 hexadecimal digits, step lists as 8,
            and quantisations other than 4, 8, 16 and 32.
        */
        bool legacyBeats = false;

        /** Relative paths that climb out of the project folder into the
            folder beside it ("../shared samples/x.wav").
        */
        bool siblingFolderPaths = false;
    };

    /** The audio files projects may name: loops of known tempo and length
        and one-shots, in WAV and AIFF of several rates, depths and channel
        counts, under names with spaces, punctuation and non-ASCII letters.
        Written once into root: inside the project folder (directly and in
        a sub-folder), in a folder beside it and in one further away.
    */
    class Files
    {
    public:
        /** Writes the files; check ok() afterwards. */
        explicit Files (const juce::File& root);

        struct Entry
        {
            juce::File file;
            juce::String insidePath; ///< path relative to the project folder; empty when outside it
            juce::String siblingPath; ///< "../" path from the project folder; empty when not beside it
            bool loop = false;
            int bpm = 0; ///< loops: the tempo the file was made at
            int bars = 0; ///< loops: the length in 4/4 bars at that tempo
        };

        bool ok() const noexcept { return written; }
        const juce::File& projectFolder() const noexcept { return folder; }
        const std::vector<Entry>& entries() const noexcept { return files; }

    private:
        void add (const juce::File& file, const juce::String& insidePath, const juce::String& siblingPath,
                  bool loop, int bpm, int bars, double rate, int channels, int bits);

        juce::File folder;
        std::vector<Entry> files;
        bool written = true;
    };

    RandomProject (juce::int64 seed, const Files& files, const Forms& forms);

    /** The project data: 8 pages of 64 boxes and, mostly, a "timeline". */
    juce::var data;

    /** Every project key with its value, in the order the processor keeps them. */
    std::vector<std::pair<juce::Identifier, juce::var>> settings;

private:
    juce::var makeBox (int id, int type);
    void addAudioKeys (juce::DynamicObject& box, bool loop);
    juce::var makeBeat();
    juce::var makeTrack();
    juce::var makeStepList();
    juce::String hexSteps();
    juce::var makeTimeline (int numBars);
    void makeSettings (int numBars, bool hasTimeline);

    juce::String pathFor (const Files::Entry& entry);
    juce::String makeText (int maxLength);
    int edgeInt (int minimum, int maximum);
    bool chance (float probability);
    template <typename T>
    T pick (std::initializer_list<T> values);

    juce::Random random;
    const Files& files;
    Forms forms;
    bool relativePaths = false;
    juce::var projectBpm;
    juce::File projectFolder;
    std::vector<int> loopIds, sampleIds;
    std::vector<int> loopGroups;
};
} // namespace testSupport
