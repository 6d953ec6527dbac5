#pragma once

#include <juce_core/juce_core.h>

/** One audio file on its way into a box: where it is, what the analysis of its
    name and its own metadata made of it, and whether loading it failed.

    A plain value, copied between threads and handed to callbacks. A
    default-constructed record (hasFile false) means that nothing was chosen;
    the error constructor makes the record of a file that could not be loaded.
    The box keys a field ends up in are noted beside it.
*/
struct SampleFile
{
    bool loop = true;                          ///< the box plays looped ("loop")
    juce::int32 id = 0;                        ///< the box the file belongs to, 1 to 512 for grid boxes ("id")
    bool hasFile = false;                      ///< a file was chosen or loaded, a failed one included
    juce::String filePath;                     ///< full path of the audio file ("filePath", as a stored path)
    juce::String errorMessage;                 ///< why the load failed
    bool hasError = false;                     ///< the load failed ("error")
    bool lengthMismatch = false;               ///< the duration is not a whole length of bars at bpm
    juce::int64 fileSize = 0;                  ///< size of the file in bytes
    juce::String fileSizeText { "0" };         ///< the size as juce::File::descriptionOfSizeInBytes writes it
    juce::String fileName { "new file" };      ///< file name without folder and extension
    juce::String extension { "wav" };          ///< the extension; taken from a file it keeps its dot (".wav")
    juce::String name { "new sample" };        ///< display name of the box ("name")
    double numSamples = 1.0;                   ///< length of the converted audio in frames
    double duration = 0.0;                     ///< length of the converted audio in seconds
    juce::int32 fileTempo = 0;                 ///< tempo in the file's own metadata, 0 when none
    juce::int32 bpm = 120;                     ///< tempo the box plays at ("bpm", loops)
    juce::int32 obpm = 120;                    ///< the file's own tempo before any conversion ("obpm", loops)
    juce::int32 length = 1;                    ///< loop length in bars ("length", loops)
    juce::String text;                         ///< spare text, left empty by the pipeline
    juce::int32 group = 1;                     ///< loop group 1 to 8 ("group", loops)
    juce::int32 color = 17;                    ///< palette position of the box colour ("color")
    juce::int32 icon = 0;                      ///< icon number ("icon")
    juce::int32 instrument = 0;                ///< instrument-type code ("instrument")
    juce::int32 key = 0;                       ///< key code, 0 for no key ("key", only when not 0)

    /** The record of nothing chosen: every field at its default. Any thread. */
    SampleFile() = default;

    /** The record of a file that could not be loaded: hasFile and hasError
        set, errorMessage = message, every other field at its default. Any thread.
    */
    explicit SampleFile (juce::String message);

    SampleFile (const SampleFile&) = default;
    SampleFile& operator= (const SampleFile&) = default;
    SampleFile (SampleFile&&) noexcept = default;
    SampleFile& operator= (SampleFile&&) noexcept = default;
    ~SampleFile() = default;
};
