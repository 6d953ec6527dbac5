// The file-name analyser reads paths from folders, projects and metadata
// nobody here wrote. Input: one byte of tempo hint, then the path's bytes.
#include "FuzzHarness.h"

#include "engine/samples/FileNameAnalyser.h"
#include "model/Utf8Text.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // The tables are built once: the program keeps one analyser per owner too.
    static const FileNameAnalyser analyser;

    if (size == 0)
        return 0;

    // Any bytes, made into a string as the program makes one of outside bytes.
    const int tempoHint = data[0];
    const auto path = Utf8Text::stringFromData (data + 1, size - 1);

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
