#pragma once

#include "model/LoadedSample.h"

#include <juce_core/juce_core.h>

#include <functional>

/** The converted-sample cache: the keys that name a conversion, the cache file
    of a stretched sample and the safe writing of that file.

    Two keys are made from a source path, the file's last-write time and the
    box's conversion values. The file-name key covers the stretch step only
    ("transpose", "tempoRatio") and names the cache file on disk; the process key
    covers every conversion value and identifies a converted buffer in memory
    (LoadedSample::processKey). Both are SHA-256 digests of their texts.

    Box values are outside input: a "tempoRatio" or "stretch" that is not a
    finite number above 0 enters the keys as 1, a "transpose" that is not finite
    (in single precision) as 0, a cutoff that has no integer value as 0, just as
    the conversion treats them.

    Every function may run on any thread; none takes a lock. The keys are pure
    functions of the path, the file's time and the box.
*/
class SampleCache
{
public:
    SampleCache() = delete;

    //==============================================================================
    /** SHA-256 of the text's UTF-8 bytes (no terminating zero) as 64 lowercase
        hexadecimal digits.
    */
    static juce::String sha256Hex (const juce::String& text);

    /** A number as the keys write it: at most 6 significant digits, C locale,
        trailing zeros and point dropped, exponent form ("2.5e-07", "1e+06") when
        the decimal exponent is below -4 or at least 6. Callers pass finite values.
    */
    static juce::String numberText (double value);

    /** Last-write time of the file a path names, in ms since 1970 (the precision
        the platform gives); 0 when it names no file (a folder, nothing) or the
        time cannot be read.
    */
    static juce::int64 lastWriteTime (const juce::File& file);

    /** The file-name key text: the file's full native path, "M" and its
        last-write time, then "P" + transposition when the box has "transpose"
        and "T" + tempo ratio when it has "tempoRatio".
    */
    static juce::String fileNameKeyText (const juce::File& file, const juce::var& box);

    /** The process key text: the path with every "\" turned into "/", "M" and
        the last-write time of the file the path names (either separator
        accepted; 0 for a relative or missing path), then each only when the box
        has the key: "P" transposition, "T" tempo ratio, "S" speed ("stretch"),
        "L" low-pass and "H" high-pass cutoff (integers).
    */
    static juce::String processKeyText (const juce::String& path, const juce::var& box);

    /** The process key: sha256Hex (processKeyText (path, box)). */
    static juce::String makeCacheKey (const juce::String& path, const juce::var& box);

    /** The cache file of a source file converted with the box's stretch values:
        cacheFolder's child sha256Hex (fileNameKeyText (source, box)) + ".wav".
    */
    static juce::File getCacheFilePath (const juce::File& cacheFolder, const juce::File& source, const juce::var& box);

    /** Whether the box asks for the pitch-and-tempo step (has "transpose" or
        "tempoRatio"), the only step whose result is cached.
    */
    [[nodiscard]] static bool wantsPitchAndTempo (const juce::var& box);

    //==============================================================================
    /** Writes the record's buffer (all channels, all frames) to cacheFile as a
        24-bit PCM WAV at record.sampleRate without metadata.

        Never overwrites: does nothing when cacheFile exists. The audio goes to a
        unique temporary sibling that is put in place only when complete and only
        when no other writer placed the file first (that writer's copy is kept,
        this one dropped). Loader threads; several may write at once.

        Returns true when this call put the file in place. Any failure (folder
        missing or read-only, an empty record, a writer refused, a write that
        fails) returns false and leaves neither the temporary nor a cache file
        from this call behind. The first call of a run for an existing
        folder, whether it writes or finds the file there, also removes the
        temporaries that killed writers of cache files left in it (as
        AtomicFile::removeStaleTemporaries() judges them), and no other file;
        later calls, and all after the start's sweep of the folder, do not
        list it again (AtomicFile::removeStaleTemporariesOnce()).
    */
    [[nodiscard]] static bool writeCacheWav (const LoadedSample& record, const juce::File& cacheFile);

    /** True for a name of exactly 64 lowercase hexadecimal digits followed by
        ".wav": the only files that clearing the cache may delete.
    */
    [[nodiscard]] static bool isCacheFileName (const juce::String& fileName);

    /** Test seam: when set, writeCacheWav calls it after the temporary file is
        written and before it is put in place; false makes the write fail.
        Set only by tests, while no writer runs.
    */
    static std::function<bool()> writeFailureInjector;
};
