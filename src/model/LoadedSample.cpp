#include "LoadedSample.h"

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
