#pragma once

#include "model/LoadedSample.h"

#include <juce_audio_formats/juce_audio_formats.h>

/** The metadata of an audio file as the sample loader reads it: collected from
    the reader and the file's own comments, then turned into the tempo, time
    signature, beats, root note, key and JSON fields of a LoadedSample.

    Metadata is outside input: values are parsed, never trusted, and range
    checks are left to the code that turns a LoadedSample into box values.
    Any thread; nothing here throws.
*/
class AudioFileMetadata
{
public:
    /** The keys read by applyTo(), as they are spelled in the metadata. */
    static constexpr const char* acidTempo       = "acid tempo";
    static constexpr const char* acidNumerator   = "acid numerator";
    static constexpr const char* acidDenominator = "acid denominator";
    static constexpr const char* acidBeats       = "acid beats";
    static constexpr const char* acidRootNote    = "acid root note";
    static constexpr const char* tempo           = "tempo";
    static constexpr const char* timeSignature   = "time signature";
    static constexpr const char* keySignature    = "key signature";
    static constexpr const char* programData     = "KORVANI_DATA";
    static constexpr const char* infoSoftware    = "ISFT";

    /** The reader's metadataValues plus, for an Ogg Vorbis (".ogg") or FLAC
        (".flac") file, every Vorbis comment FIELD=value of the file under its
        field name. A field that matches one of the keys above ignoring ASCII
        case is stored under the key's spelling. A key the reader already has
        keeps the reader's value, and of repeated fields the first one counts.
        For an AIFF file (".aif", ".aiff"), "KORVANI_DATA" is the text of the
        first application chunk ("APPL") of our signature (AiffTagWriter),
        by the same rules.

        Only the given file is opened, and only when it is a regular file;
        comments that cannot be read (or are not valid UTF-8) are left out, so
        the result is at least the reader's values. Any thread.
    */
    static juce::StringPairArray read (const juce::File& file, const juce::AudioFormatReader& reader);

    /** Sets tempo, numerator, denominator, beats, rootNote, keyText and
        metadataJson of the record from the metadata, and nothing else; every
        one of the seven is overwritten (0 or empty when the metadata gives no
        value):
        - the acid keys by parseInteger();
        - "tempo" only when "acid tempo" gave 0: its decimal value when above 0
          and finite, rounded with halves away from zero (saturated to int);
        - "time signature" only when numerator or denominator is 0: the text
          around its first "/", each part trimmed and parsed, taken when both
          are above 0;
        - "key signature" trimmed;
        - "KORVANI_DATA" unchanged, else "ISFT" unchanged when its text
          without leading white space starts with "{".
        Any thread.
    */
    static void applyTo (const juce::StringPairArray& metadata, LoadedSample& record);

    /** The C library's atoi on the text: leading white space, an optional
        sign, then the leading decimal digits; 0 when there are none. Values
        beyond the int range saturate instead of overflowing. Any thread.
    */
    static int parseInteger (const juce::String& text);
};
