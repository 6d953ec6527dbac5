#pragma once

#include "model/AtomicFile.h"

#include <juce_core/juce_core.h>

#include <functional>

/** Stores a sample or loop box's knowledge of its audio file (the metadata
    document and a few plain entries) in the file itself, so that it returns
    when the file is loaded or scanned again.

    These are the musician's own files: the file is copied into a sibling
    with only our entries changed (the audio and every foreign chunk, block or
    comment byte for byte), the copy is read back and checked, and only then
    put over the file in one step. Every failure leaves the file as it was
    and no temporary file behind.

    Runs on the calling thread; no state, no locks, never throws.
*/
class SampleMetadataWriter
{
public:
    SampleMetadataWriter() = delete;

    /** The file-system steps tests replace to inject failures. */
    struct FileSystem
    {
        /** Opens the temporary sibling (AtomicFile::openForWriting when empty). */
        AtomicFile::StreamOpener openStream;

        /** Whether the user may replace target (write access to it and its folder when empty). */
        std::function<bool (const juce::File& target)> mayReplace;

        /** Puts the checked temporary over target (AtomicFile::replace when empty). */
        std::function<bool (const juce::File& temporary, const juce::File& target)> replace;
    };

    /** Rewrites the audio file at filePath so that it carries the metadata of
        box, described as a loop when isLoop is true. Returns an empty text on
        success, otherwise what went wrong; the file is then unchanged.
        A symbolic link is followed: the file it names is rewritten; when
        that file's path is not strict UTF-8 nothing is touched and the
        answer is that the file cannot be read.
    */
    static juce::String writeSampleMetadata (const juce::String& filePath, const juce::var& box, bool isLoop);

    /** writeSampleMetadata with the file-system steps given. */
    static juce::String writeSampleMetadata (const juce::String& filePath, const juce::var& box, bool isLoop,
                                             const FileSystem& fileSystem);

    /** True for ".wav", ".ogg", ".flac", ".aiff" and ".aif" in any case; the
        extension counts only when its dot follows the last "/" or "\".
    */
    [[nodiscard]] static bool isTaggableAudioFile (const juce::String& filePath);

    /** The WAV entries: "INAM" when named, "ISFT" the document, the acid
        entries (tempo, numerator, denominator and beats for loops only, root
        note and one-shot for both). Keys compare without case.
    */
    static juce::StringPairArray buildWavMetadata (const juce::var& box, bool isLoop, const juce::String& document);

    /** The Ogg Vorbis and FLAC entries: "TITLE" when named, "KORVANI_DATA"
        the document, "BPM" for loops.
    */
    static juce::StringPairArray buildVorbisMetadata (const juce::var& box, bool isLoop, const juce::String& document);

    /** The MIDI root note of a key code: 60 plus the root's semitone, 60 for
        no key and every code that names none.
    */
    [[nodiscard]] static int keyToRootNote (int key) noexcept;

    /** Whether the key code names a root, so the acid chunk may say it has one. */
    [[nodiscard]] static bool keyHasRoot (int key) noexcept;

    /** The name an earlier version gave the temporary sibling of file: its
        name without extension followed by "_kvtmp"; a file of exactly this
        name plus the lower-case extension is such a run's leftover. Today's
        temporaries follow the mark with the process and a unique part, and
        cut a long name before it.
    */
    static juce::String temporaryStem (const juce::File& file);

    /** The entry the WAV writer reads to set the acid chunk's root flag. */
    static constexpr const char* acidRootSet = "acid root set";
};
