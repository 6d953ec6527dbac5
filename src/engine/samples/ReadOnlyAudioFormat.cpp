/*
 * Answers JUCE's writing queries with empty lists and a null writer, and settles who owns the
 * stream after a derived format has tried to open a reader on it.
 */
#include "engine/samples/ReadOnlyAudioFormat.h"

ReadOnlyAudioFormat::ReadOnlyAudioFormat (const juce::String& name, const juce::StringArray& extensions)
    : juce::AudioFormat (name, extensions)
{
}

ReadOnlyAudioFormat::~ReadOnlyAudioFormat() = default;

juce::Array<int> ReadOnlyAudioFormat::getPossibleSampleRates() { return {}; }
juce::Array<int> ReadOnlyAudioFormat::getPossibleBitDepths() { return {}; }
bool ReadOnlyAudioFormat::canDoStereo() { return true; }
bool ReadOnlyAudioFormat::canDoMono() { return true; }

juce::AudioFormatWriter* ReadOnlyAudioFormat::createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                                               const juce::StringPairArray&, int)
{
    return nullptr;
}

juce::AudioFormatReader* ReadOnlyAudioFormat::keepIfOpened (std::unique_ptr<juce::AudioFormatReader> reader, bool opened,
                                                            bool deleteStreamIfOpeningFails)
{
    if (reader == nullptr)
        return nullptr;

    // The caller now owns the reader, and through it the stream.
    if (opened)
        return reader.release();

    // The reader owns the stream from construction; hand it back when the
    // caller keeps it for the next format.
    if (! deleteStreamIfOpeningFails)
        reader->input = nullptr;

    // Leaving the scope deletes the reader, whose JUCE base destructor deletes input: the stream
    // goes with it unless input was cleared above.
    return nullptr;
}
