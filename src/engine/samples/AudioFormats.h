#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <string_view>

/** The audio formats the program reads, registered in one place so that every
    format manager (the sample loader's, the thumbnails', ...) knows the same set.
*/
struct AudioFormats
{
    /** The extensions of the files the loaders take (from the grid, the
        sample choosers and the folders they open), lower case with their dot.
    */
    static constexpr std::array<std::string_view, 6> loadableExtensions { ".wav", ".aif", ".aiff", ".mp3", ".ogg", ".caf" };

    /** True when the path or file name ends in one of loadableExtensions, in
        any case; a name that is only the extension counts.
    */
    [[nodiscard]] static bool hasLoadableExtension (const juce::String& path);

    /** The entry of loadableExtensions that a name's bytes end in, ignoring
        ASCII case, or an empty view. Reads bytes only, so it also judges names
        that are not strict UTF-8; any thread, allocates nothing.
    */
    [[nodiscard]] static std::string_view loadableExtensionOf (std::string_view name) noexcept;

    /** Whether loadableExtensionOf the name's bytes up to its end is one:
        for the names of a listing, which need not be strict UTF-8.
    */
    [[nodiscard]] static bool nameHasLoadableExtension (const char* name) noexcept;

    /** loadableExtensions as a file chooser's pattern list, in their order:
        "*.wav;*.aif;*.aiff;*.mp3;*.ogg;*.caf".
    */
    static juce::String loadablePatterns();

    /** Registers the formats the program reads with the manager: JUCE's WAV
        and AIFF; FLAC, Ogg Vorbis and CAF through libsndfile (FlacFileFormat,
        OggVorbisFileFormat, CafAudioFormat) and MP3 through libmpg123
        (Mp3AudioFormat) in place of JUCE's readers. WAV becomes the default
        format of a manager that had none. Writers may use JUCE's formats
        directly.

        A format the manager already knows by name is not added again, so a
        second call changes nothing. Call it before the manager is used on any
        other thread; it never fails.
    */
    static void registerAll (juce::AudioFormatManager& manager);
};
