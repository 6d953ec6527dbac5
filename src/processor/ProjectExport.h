#pragma once

#include "processor/ProjectArchive.h"
#include "engine/samples/SampleMetadataWriter.h"
#include "model/AtomicFile.h"
#include "model/LoadedSample.h"

#include <juce_core/juce_core.h>

class TsAudioProcessor;

/** Export of a project with its audio: every sample and loop box that plays
    a loaded sample is written as a 24-bit WAV file into a folder named after
    the project, and an archive beside them points at those files by relative
    paths. The live project is never changed: the archive is serialised from
    a copy of the project data and settings.

    Message thread; blocks it while the files are written.
*/
struct ProjectExport
{
    ProjectExport() = delete;

    /** What an export did. */
    struct Report
    {
        int exported = 0;      ///< WAV files written
        int errors = 0;        ///< WAV files that failed, plus 1 for a failed archive
        juce::StringArray failures; ///< the reason of each error, in the order they happened
        juce::File root;       ///< the export folder
        juce::String message;  ///< the text shown under "Export Complete", with the first reasons
    };

    /** Exports into folder's child projectName: sub-folders "loops" and
        "one-shots", files named after the source files (suffixed "_2", "_3",
        ... when taken), the master volume applied, then projectName + the
        project extension as the archive ("sampleOverallVol" 100,
        "relativePaths" on, "docFolder" the root). Shows the spinner, hides
        it and reports through the processor's alertCallback, the reasons of
        failed writes included. openStream is passed to the archive writer
        (tests make it fail). A folder whose path is not strict UTF-8 gets
        nothing: the report counts one error, "Cannot create " and the root
        as it can be shown.

        Each written file is tagged with its box as the archive keeps it (a
        converted loop's tempo settled); tagging goes through tagging's
        file-system steps (tests make them fail). A file that cannot be
        tagged stays exported and counts as an error.
    */
    static Report exportProjectFiles (TsAudioProcessor& processor, const juce::File& folder,
                                      const juce::String& projectName,
                                      const ProjectArchive::StreamOpener& openStream = {},
                                      const SampleMetadataWriter::FileSystem& tagging = {});

    /** Writes sample as a 24-bit WAV file at its own rate and channel count
        (at least 1), scaled by gain unless gain is within 0.001 of 1.

        The file is written to a unique sibling of target and moved over it in
        one step (AtomicFile), so an existing target is replaced whole or left
        as it was, and a failure leaves no temporary file. Fails with
        "Buffer is empty", "Cannot create output file: " + target path,
        "Failed to create WAV writer", "Failed writing audio data: " + target
        path (a write or flush failed) or "Could not replace the file: " +
        target path. openStream opens the sibling (AtomicFile::openForWriting
        when empty).
    */
    [[nodiscard]] static juce::Result writeWavFile (float gain, const LoadedSample& sample, const juce::File& target,
                                                    const AtomicFile::StreamOpener& openStream = {});

    /** tempo / ratio rounded to the nearest integer, halves to the even one;
        0 (no tempo) when that does not fit an int.
    */
    static int convertedTempo (double tempo, double ratio);
};
