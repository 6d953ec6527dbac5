// The file-name analyser reads paths from folders, projects and metadata
// nobody here wrote. Input: one byte of tempo hint, then the path's bytes.
#include "engine/samples/FileNameAnalyser.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // The tables are built once: the program keeps one analyser per owner too.
    static const FileNameAnalyser analyser;

    if (size == 0)
        return 0;

    // Valid UTF-8 only: juce::String reads past the end of some invalid
    // sequences (a lead byte 0xff) before any of our code sees them.
    const auto* text = reinterpret_cast<const char*> (data + 1);
    const auto length = (int) (size - 1);
    if (! juce::CharPointer_UTF8::isValidString (text, length))
        return 0;

    const int tempoHint = data[0];
    const auto path = juce::String::fromUTF8 (text, length);

    const auto info = analyser.analyse (path, tempoHint);

    // The ranges the callers index and divide with.
    const bool tempoInRange = info.tempo == 0 || (info.tempo >= FileNameAnalyser::minTempo && info.tempo <= FileNameAnalyser::maxTempo);
    if (! tempoInRange || info.category < 0 || info.category >= FileNameVocabulary::numCategories || info.group < 1 || info.group > 8)
        std::abort();

    analyser.cleanName (path, info.tempo);
    analyser.folderText (path);
    analyser.normaliseKeySpelling (path);
    analyser.resolveTempo (path, info.tempo, tempoHint, (double) size);
    return 0;
}
