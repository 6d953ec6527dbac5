/*
 * Exports a project as a self-contained folder: WAV files in two subfolders plus an archive that
 * refers to them by relative path. A first pass over the boxes copies each loaded sample under the
 * slot lock, writes and tags its file, and records the result by box id. A second pass uses that
 * record to rewrite the paths and tempo keys in a copy of the project data, so it has to follow
 * the first. The failure of a single file is counted and the export goes on; the counts and
 * reasons end up in one report, which is also shown as an alert.
 */
#include "processor/ProjectExport.h"
#include "engine/samples/SampleMetadataWriter.h"

#include "processor/ProjectDocument.h"
#include "processor/TsAudioProcessor.h"
#include "model/AtomicFile.h"
#include "model/LockedTemporary.h"
#include "model/BoxAddress.h"
#include "model/CheckedOutputStream.h"
#include "model/BoxKeys.h"
#include "model/Identifiers.h"
#include "model/JsonInput.h"
#include "model/ProjectSettingsKeys.h"
#include "model/StoredPath.h"
#include "model/Utf8Text.h"
#include "model/VarReader.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cfenv>
#include <climits>
#include <cmath>
#include <limits>
#include <map>

namespace
{
namespace ids = projectIdentifiers;

constexpr const char* loopsFolderName = "loops";
constexpr const char* oneShotsFolderName = "one-shots";
constexpr double defaultObpm = 120.0;
constexpr int maxReasonsShown = 5;  // the alert stays readable when many files fail

// Cuts at the last dot only, so "a.b.wav" gives "a.b". A name whose only dot comes first, such as
// ".wav", stays whole, because cutting it would leave an empty file name.
juce::String withoutExtension (const juce::String& name)
{
    const auto dot = name.lastIndexOfChar ('.');
    return dot <= 0 ? name : name.substring (0, dot);
}

/** An exported box: the relative path its archived copy gets, and whether
    its audio came from the converted-sample cache. */
struct ExportedBox
{
    // Relative to the export root, which the archive stores as its document folder.
    juce::String relativePath;
    // Kept from the sample copy that was written, so the archive's tempo keys match that file even
    // if the loader replaces the entry later.
    bool fromCache = false;
};

/** The tempo keys of an archived loop whose audio was converted: the file
    now plays at obpm / tempoRatio, and needs no further conversion. */
void settleConvertedTempo (juce::DynamicObject& box)
{
    // The temporary var takes a counted reference to box, so the object must already be held by
    // another var; otherwise it would be deleted when the temporary goes.
    const auto ratio = VarReader::readNumber (juce::var (&box), ids::tempoRatio);

    // With obpm 120 and ratio 1.5 both tempo keys become 80. A ratio that is missing, 1 or not
    // positive leaves them as they are.
    if (ratio.has_value() && *ratio > 0.0 && *ratio != 1.0)
    {
        const auto obpm = VarReader::readNumber (juce::var (&box), ids::obpm).value_or (defaultObpm);
        const auto tempo = ProjectExport::convertedTempo (obpm, *ratio);
        box.setProperty (ids::obpm, tempo);
        box.setProperty (ids::bpm, tempo);
    }

    // Removed whatever the ratio was: the written audio already contains the conversion, and keys
    // left here would ask for it a second time.
    box.removeProperty (ids::tempoRatio);
    box.removeProperty (ids::transpose);
}

/** Writes the report's message from its counts and first reasons and shows it. */
void finishReport (TsAudioProcessor& processor, ProjectExport::Report& report)
{
    const auto errors = report.errors == 0 ? juce::String() : " with " + juce::String (report.errors) + " error(s)";
    report.message = "Exported " + juce::String (report.exported) + " file(s)" + errors + " to:\n" + report.root.getFullPathName();

    if (! report.failures.isEmpty())
    {
        juce::StringArray shown;

        // With seven failures the first five are listed, followed by "... and 2 more".
        for (int i = 0; i < juce::jmin (maxReasonsShown, report.failures.size()); ++i)
            shown.add (report.failures[i]);

        if (report.failures.size() > maxReasonsShown)
            shown.add ("... and " + juce::String (report.failures.size() - maxReasonsShown) + " more");

        report.message += "\n\n" + shown.joinIntoString ("\n");
    }

    if (processor.alertCallback != nullptr)
        processor.alertCallback ("Export Complete", report.message);
}
} // namespace

// Divides and rounds to the nearest whole number, with halves going to the even one: 125 / 2 is
// 62.5 and gives 62, while 127 / 2 is 63.5 and gives 64. A result that is not finite, as from a
// ratio of 0, gives 0.
int ProjectExport::convertedTempo (double tempo, double ratio)
{
    // nearbyint follows the thread's current rounding mode, so the mode is set for this one call
    // and then put back for the caller.
    const auto previous = std::fegetround();
    std::fesetround (FE_TONEAREST);
    const auto rounded = std::nearbyint (tempo / ratio);
    std::fesetround (previous);

    // Casting a tempo beyond an int would be undefined; it is no tempo.
    if (! std::isfinite (rounded) || rounded < (double) std::numeric_limits<int>::min()
        || rounded > (double) std::numeric_limits<int>::max())
        return 0;

    return static_cast<int> (rounded);
}

// Writes to a locked sibling file first and moves it over target only once everything has been
// written and closed, so a failure on the way leaves an existing target as it was. Each failure
// after the sibling is set up goes through the fail lambda, which deletes it.
juce::Result ProjectExport::writeWavFile (float gain, const LoadedSample& sample, const juce::File& target,
                                          const AtomicFile::StreamOpener& openStream)
{
    // The smaller of the stated length and the buffer's real length, so the copy below cannot read
    // past the end of the buffer.
    const auto numFrames = juce::jmin ((int) sample.numSamples, sample.buffer.getNumSamples());

    if (numFrames <= 0 || sample.buffer.getNumChannels() <= 0)
        return juce::Result::fail ("Buffer is empty");

    const LockedTemporary locked (target);
    const auto& temporary = locked.getFile();
    const auto fail = [&temporary] (const juce::String& reason)
    {
        temporary.deleteFile();
        return juce::Result::fail (reason);
    };

    auto stream = temporary == juce::File() ? nullptr
                : openStream != nullptr   ? openStream (temporary)
                                          : AtomicFile::openForWriting (temporary);

    if (stream == nullptr)
        return fail ("Cannot create output file: " + target.getFullPathName());

    // Declared before the stream and the writer because the stream keeps reporting into it until
    // the writer has been destroyed.
    bool failed = false;
    auto checked = std::make_unique<CheckedOutputStream> (std::move (stream), failed);
    const auto numChannels = juce::jmax (1, sample.numChannels);
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (checked.get(), sample.sampleRate,
                                                                             (unsigned int) numChannels, 24, {}, 0));

    if (writer == nullptr)
    {
        checked.reset(); // closes the sibling before it goes
        return fail ("Failed to create WAV writer");
    }

    checked.release(); // the writer owns it now and closes it when it goes

    // Exactly the writer's channels; a buffer with fewer repeats its last one.
    juce::AudioBuffer<float> audio (numChannels, numFrames);

    for (int channel = 0; channel < numChannels; ++channel)
        audio.copyFrom (channel, 0, sample.buffer, juce::jmin (channel, sample.buffer.getNumChannels() - 1), 0, numFrames);

    // The export's gain comes in whole percents, so 0.99 is still applied and only 1.0 is skipped.
    if (std::abs (gain - 1.0f) >= 0.001f)
        audio.applyGain (gain);

    const auto written = writer->writeFromAudioSampleBuffer (audio, 0, numFrames);
    // Destroying the writer completes the WAV header and closes the stream. This has to come
    // before the check of failed, which would otherwise miss errors in those last writes, and
    // before the rename.
    writer.reset();

    if (! written || failed)
        return fail ("Failed writing audio data: " + target.getFullPathName());

    if (! AtomicFile::replace (temporary, target))
        return fail ("Could not replace the file: " + target.getFullPathName());

    return juce::Result::ok();
}

ProjectExport::Report ProjectExport::exportProjectFiles (TsAudioProcessor& processor, const juce::File& folder,
                                                         const juce::String& projectName,
                                                         const ProjectArchive::StreamOpener& openStream,
                                                         const SampleMetadataWriter::FileSystem& tagging)
{
    auto& context = processor.context;
    auto& settings = *processor.settings;

    Report report;

    // A chooser hands over a folder whose path is not strict UTF-8 as it is
    // once the user went into it: a folder the program cannot name. Nothing
    // is made there; the report names the folder as it can be shown.
    if (! Utf8Text::isStrict (folder.getFullPathName()))
    {
        report.root = juce::File (Utf8Text::safe (folder.getFullPathName())).getChildFile (projectName);
        ++report.errors;
        report.failures.add ("Cannot create " + report.root.getFullPathName());
        finishReport (processor, report);
        return report;
    }

    report.root = folder.getChildFile (projectName);

    if (! report.root.isDirectory())
        report.root.createDirectory();

    report.root.getChildFile (loopsFolderName).createDirectory();
    report.root.getChildFile (oneShotsFolderName).createDirectory();

    // The early return lies above this line; from here on control runs through to hideSpinner at
    // the end.
    processor.showSpinner ("Exporting project...", {});

    const auto master = VarReader::readInt (settings, ids::sampleOverallVol, ProjectSettingsKeys::defaultSampleOverallVol,
                                            INT_MIN, INT_MAX);
    // A volume of 80 gives a gain of 0.8, which is written into the audio itself.
    const auto gain = (float) master / 100.0f;
    const auto docFolder = VarReader::readText (settings, ids::docFolder, {});
    const auto relativePaths = VarReader::readBool (settings, ids::relativePaths, false);

    // Holds only boxes whose WAV was written; the second pass treats the others as not exported.
    std::map<int, ExportedBox> exported;

    for (int id = 1; id <= BoxAddress::maxBoxId; ++id)
    {
        const auto box = context.getBoxData (id);
        const auto type = BoxKeys::getType (box);
        const auto storedPath = BoxKeys::getFilePath (box);

        if ((type != BoxType::sample && type != BoxType::loop) || box.getDynamicObject() == nullptr
            || BoxKeys::getError (box) || storedPath.isEmpty())
            continue;

        // A copy taken under the lock, written outside it: the loader may
        // replace the entry meanwhile.
        LoadedSample sample;
        {
            // The slot lookup, the index check and the copy share one lock, so the index still
            // fits loadedSamples when it is used.
            const juce::ScopedLock lock (context.slotLock);

            if (! context.hasSlot (id))
                continue;

            const auto index = context.getSlot (id).bufferIndex;

            if (index < 0 || index >= (int) context.loadedSamples.size() || context.loadedSamples[(size_t) index].numSamples == 0)
                continue;

            sample = context.loadedSamples[(size_t) index];
        }

        const auto subFolderName = juce::String (type == BoxType::loop ? loopsFolderName : oneShotsFolderName);
        const auto subFolder = report.root.getChildFile (subFolderName);

        const auto resolved = StoredPath::resolve (storedPath, relativePaths ? docFolder : juce::String());
        auto base = resolved != juce::File() ? resolved.getFileNameWithoutExtension() : juce::String();

        // When the path resolves to no file, the name is taken from the last part of the stored
        // text.
        if (base.isEmpty())
            base = withoutExtension (StoredPath::lastPart (storedPath));

        auto name = base;
        auto target = subFolder.getChildFile (name + ".wav");

        // Gives kick.wav, kick_2.wav, kick_3.wav and so on. Files from an earlier export count
        // too, so exporting again into the same folder adds files instead of overwriting them.
        for (int n = 2; target.existsAsFile(); ++n)
        {
            name = base + "_" + juce::String (n);
            target = subFolder.getChildFile (name + ".wav");
        }

        if (const auto written = writeWavFile (gain, sample, target); written.failed())
        {
            ++report.errors;
            report.failures.add (written.getErrorMessage());
            continue;
        }

        // The file carries its box as the archive describes it; a file that
        // could not be tagged stays exported and counts as an error.
        auto copy = JsonInput::parse (juce::JSON::toString (box, true));

        if (auto* copied = copy.getDynamicObject())
        {
            // Changes only the copy that goes into the tag; the archive's box gets the same change
            // in the second pass.
            if (type == BoxType::loop && sample.fromCache)
                settleConvertedTempo (*copied);

            if (const auto tagged = SampleMetadataWriter::writeSampleMetadata (target.getFullPathName(), copy,
                                                                               type == BoxType::loop, tagging);
                tagged.isNotEmpty())
            {
                ++report.errors;
                report.failures.add (tagged);
            }
        }

        exported[id] = { subFolderName + juce::File::getSeparatorString() + name + ".wav", sample.fromCache };
        ++report.exported;
    }

    // The archive is made from copies: the live project stays exactly as it was.
    auto data = JsonInput::parse (juce::JSON::toString (context.projectData, true, 15));

    for (int id = 1; id <= BoxAddress::maxBoxId; ++id)
    {
        // Ids start at 1 and pages at 0: with 64 boxes a page, id 65 is page 1, box 0.
        auto* box = data[ids::pages][(id - 1) / BoxAddress::boxesPerPage][(id - 1) % BoxAddress::boxesPerPage].getDynamicObject();

        if (box == nullptr)
            continue;

        const auto found = exported.find (id);

        if (found != exported.end())
        {
            box->setProperty (ids::filePath, found->second.relativePath);

            if (BoxKeys::getType (juce::var (box)) == BoxType::loop && found->second.fromCache)
                settleConvertedTempo (*box);

            continue;
        }

        // Not exported: the archive keeps pointing at the original file.
        const auto storedPath = BoxKeys::getFilePath (juce::var (box));

        // The archive's document folder becomes the export root, so a path relative to the old
        // folder would point to the wrong place there. It is made absolute against the old folder
        // instead.
        if (storedPath.isNotEmpty() && ! StoredPath::isAbsolute (storedPath))
        {
            const auto original = StoredPath::resolve (storedPath, docFolder);

            if (original != juce::File())
                box->setProperty (ids::filePath, original.getFullPathName());
        }
    }

    // A ValueTree shares its data when it is assigned, so without createCopy the three changes
    // below would reach the live settings.
    auto archiveSettings = settings.createCopy();
    // The master volume is already in the exported audio; keeping it here as well would apply it
    // twice.
    archiveSettings.setProperty (ids::sampleOverallVol, ProjectSettingsKeys::defaultSampleOverallVol, nullptr);
    archiveSettings.setProperty (ids::docFolder, report.root.getFullPathName(), nullptr);
    archiveSettings.setProperty (ids::relativePaths, true, nullptr);

    const auto extension = VarReader::readText (settings, ids::projectExtension, ProjectSettingsKeys::defaultProjectExtension);
    const auto archive = report.root.getChildFile (projectName + extension);
    const auto document = ProjectDocument::serialise (data, archiveSettings, processor.projectKeys);

    // A failed archive counts as one more error, and the WAV files already written stay in place.
    if (const auto archived = ProjectArchive::writeProjectState (archive, document, context.signatureKey, openStream);
        archived.failed())
    {
        ++report.errors;
        report.failures.add (archived.getErrorMessage());
    }

    processor.hideSpinner();
    finishReport (processor, report);
    return report;
}
