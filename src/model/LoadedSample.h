#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

/** One decoded (and possibly converted) audio buffer in the Context's
    loadedSamples, with the file it came from and what its metadata said.

    Slots refer to an entry by its index, so entries are never removed while
    slots may point at them: a buffer no slot uses any more is emptied in
    place with clear(), and an entry with an empty filePath is free for reuse.

    A value type: copying copies the audio, moving takes the audio storage and
    the texts over. Guarded by the Context's slotLock while it is in the list.
*/
struct LoadedSample
{
    juce::AudioBuffer<float> buffer;  ///< the audio, one channel per file channel
    double sampleRate = 44100.0;      ///< sample rate of buffer
    juce::uint32 numSamples = 0;      ///< length of buffer in frames; 0 marks an entry without audio
    double duration = 0.0;            ///< numSamples / sampleRate, in seconds
    juce::String filePath;            ///< the source file; empty marks a free entry
    int tempo = 0;                    ///< tempo from the file's metadata
    int numerator = 0;                ///< time-signature numerator from the file's metadata
    int denominator = 0;              ///< time-signature denominator from the file's metadata
    int beats = 0;                    ///< number of beats from the file's metadata
    int rootNote = 0;                 ///< root note from the file's metadata
    int numChannels = 0;              ///< channel count of the source file
    juce::String processKey;          ///< the conversion key under which buffer was made
    juce::String cacheFile;           ///< the converted-sample cache file, when there is one
    bool fromCache = false;           ///< the audio was read from cacheFile
    juce::String metadataJson;        ///< the program's own metadata text found in the file
    juce::String keyText;             ///< the key text found in the file's metadata

    /** An entry without audio: no channels, 44100 Hz, no samples, empty texts. */
    LoadedSample() = default;

    /** A deep copy: the new entry owns a copy of the audio samples, even of a
        buffer that only refers to memory owned elsewhere. Allocates.
    */
    LoadedSample (const LoadedSample& other);

    /** Replaces every field with a deep copy of other's. Allocates. */
    LoadedSample& operator= (const LoadedSample& other);

    /** Takes the audio storage and the texts over without copying, leaving
        other's buffer without channels and its texts empty (the list relies on
        this when it grows).
    */
    LoadedSample (LoadedSample&& other) noexcept = default;

    /** As the move constructor. */
    LoadedSample& operator= (LoadedSample&& other) noexcept = default;

    ~LoadedSample() = default;

    /** Empties the entry in place: the buffer gets no channels and no samples
        (its memory is freed), every text becomes empty and every number and
        flag 0, so no lookup by path or conversion key can match it again.
        Caller holds the Context's slotLock; not for the audio thread (frees).
    */
    void clear();
};
