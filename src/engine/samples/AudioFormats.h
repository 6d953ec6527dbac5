#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** The audio formats the program reads, registered in one place so that every
    format manager (the sample loader's, the thumbnails', ...) knows the same set.
*/
struct AudioFormats
{
    /** Registers JUCE's basic formats (WAV, AIFF, FLAC, Ogg Vorbis, MP3) and
        our CafAudioFormat with the manager; WAV becomes the default format of
        a manager that had none.

        A format the manager already knows by name is not added again, so a
        second call changes nothing. Call it before the manager is used on any
        other thread; it never fails.
    */
    static void registerAll (juce::AudioFormatManager& manager);
};
