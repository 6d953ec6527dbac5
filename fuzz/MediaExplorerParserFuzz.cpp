// The media explorer's parser opens every audio file of the user's sample
// folders, damaged headers included, and reads the program's JSON metadata
// from them. Input: one byte choosing the kind, then either the file's bytes
// (0 WAV, 1 AIFF, 2 Ogg, 3 CAF) or, for 4, a JSON text that is written as the
// "ISFT" of a short WAV file.
#include "FuzzHarness.h"

#include "model/KeyCodes.h"
#include "model/Utf8Text.h"
#include "ui/mediaexplorer/MediaExplorerParser.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{
/** A one-tenth-second WAV whose "ISFT" is text, as bytes. */
juce::MemoryBlock wavWithSoftware (const juce::String& text)
{
    juce::MemoryBlock bytes;
    juce::StringPairArray metadata;
    metadata.set ("ISFT", text);

    {
        auto stream = std::make_unique<juce::MemoryOutputStream> (bytes, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream.get(), 8000.0, 1, 16, metadata, 0));

        if (writer == nullptr)
            return {};

        stream.release();
        juce::AudioBuffer<float> audio (1, 800);

        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (0, i, 0.5f * (float) std::sin (i * 0.3));

        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    return bytes;
}

bool isKeyName (const juce::String& key)
{
    if (key.isEmpty())
        return true;

    for (int code = 1; code <= 77; ++code)
        if (KeyCodes::getName (code) == key)
            return true;

    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Built once, as each run of the thread builds one for all its files.
    static MediaExplorerParser::FileAnalyser analyser;
    static const char* const extensions[] = { ".wav", ".aiff", ".ogg", ".caf", ".wav" };

    if (size == 0)
        return 0;

    const auto kind = data[0] % 5;
    juce::MemoryBlock bytes (data + 1, size - 1);

    if (kind == 4)
        bytes = wavWithSoftware (Utf8Text::stringFromData (data + 1, size - 1));

    juce::TemporaryFile temporary (extensions[kind]);

    if (! temporary.getFile().replaceWithData (bytes.getData(), bytes.getSize()))
        return 0;

    const auto record = analyser.analyse (temporary.getFile(), 120, [] { return false; });

    // What the file list, the database and the previews rely on.
    const juce::String errors[] = { MediaExplorerParser::FileAnalyser::unreadableText, MediaExplorerParser::FileAnalyser::emptyText,
                                    MediaExplorerParser::FileAnalyser::badRateText, MediaExplorerParser::FileAnalyser::tooLongText };
    const auto knownError = std::find (std::begin (errors), std::end (errors), record.errorText) != std::end (errors);

    if (! record.parsed || record.hasError != record.errorText.isNotEmpty() || (record.hasError && ! knownError))
        std::abort();

    if (! std::isfinite (record.duration) || record.duration < 0.0 || record.bpm < 0)
        std::abort();

    if (record.icon < 0 || record.icon > 325 || record.color < 0 || record.color > 52 || record.group < 1 || record.group > 8
        || ! isKeyName (record.key))
        std::abort();

    if (record.hasError)
        for (const auto column : record.waveform)
            if (column != 0)
                std::abort();

    return 0;
}
