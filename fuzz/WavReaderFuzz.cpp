// WAV files come from users' folders and projects: every chunk JUCE's reader
// parses (metadata included) and every length their headers claim reach the
// program. Input: the file's bytes, opened as a ".wav" file.
#include "FuzzHarness.h"
#include "PcmFileHarness.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    return pcmFileHarness::readAsTheLoaderDoes (data, size, ".wav");
}
