#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** The audio formats the program reads, registered in one place so that every
    format manager (the sample loader's, the thumbnails', ...) knows the same set.
*/
struct AudioFormats
{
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
