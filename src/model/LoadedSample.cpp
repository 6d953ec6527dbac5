#include "model/LoadedSample.h"

LoadedSample::LoadedSample (const LoadedSample& other)
    : sampleRate (other.sampleRate),
      numSamples (other.numSamples),
      duration (other.duration),
      filePath (other.filePath),
      tempo (other.tempo),
      numerator (other.numerator),
      denominator (other.denominator),
      beats (other.beats),
      rootNote (other.rootNote),
      numChannels (other.numChannels),
      processKey (other.processKey),
      cacheFile (other.cacheFile),
      fromCache (other.fromCache),
      metadataJson (other.metadataJson),
      keyText (other.keyText)
{
    // AudioBuffer's own copy shares the memory of a buffer that refers to
    // external data; makeCopyOf always copies into storage of our own.
    buffer.makeCopyOf (other.buffer);
}

LoadedSample& LoadedSample::operator= (const LoadedSample& other)
{
    // Copied into fresh storage first: this buffer might refer to memory it
    // does not own, which an in-place copy would write into.
    if (this != &other)
        *this = LoadedSample (other);

    return *this;
}

void LoadedSample::clear()
{
    // setSize would keep the allocation; a fresh buffer releases it.
    buffer = juce::AudioBuffer<float>();
    sampleRate = 0.0;
    numSamples = 0;
    duration = 0.0;
    filePath.clear();
    tempo = 0;
    numerator = 0;
    denominator = 0;
    beats = 0;
    rootNote = 0;
    numChannels = 0;
    processKey.clear();
    cacheFile.clear();
    fromCache = false;
    metadataJson.clear();
    keyText.clear();
}
