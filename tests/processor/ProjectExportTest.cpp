/*
 * Exports projects into temporary folders and checks the audio files, the archive beside them, the
 * message shown and that the live project stays as it was. The fixture fills boxes and sample
 * slots by hand, then emits the ExportProject event. The file handler asks the scripted chooser
 * for a folder, runs the export and reports through the processor's alert callback, which collects
 * the text. This finishes before emit returns, so tests look at the results on the next line.
 * Other tests call ProjectExport directly, to pass in failing streams or file operations and to
 * read its report.
 */
#include "processor/ProjectArchive.h"
#include "processor/ProjectExport.h"
#include "app/ProjectFileHandler.h"
#include "processor/TsAudioProcessor.h"

#include "model/DefaultProjectData.h"
#include "model/Identifiers.h"
#include "model/Utf8Text.h"
#include "model/VarReader.h"

#include "support/FailingStream.h"
#include "support/FileHelpers.h"
#include "support/ScopedTempFolder.h"
#include "support/UnreadableNames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace ids = projectIdentifiers;
using testSupport::ScopedTempFolder;

/** Answers every folder question with one folder. */
struct FolderChooser : public ProjectChooser
{
    // Questions about files get an empty File, the same answer as a cancelled dialog. Export asks
    // for a folder, so these two are here to complete the interface.
    void chooseFileToOpen (const juce::String&, const juce::File&, const juce::String&, Result onResult) override { onResult ({}); }
    void chooseFileToSave (const juce::String&, const juce::File&, const juce::String&, Result onResult) override { onResult ({}); }

    void chooseFolder (const juce::String& title, const juce::File&, Result onResult) override
    {
        asked.add (title);
        // The answer is given inside the call, so the export that depends on it runs before
        // chooseFolder returns.
        onResult (answer);
    }

    juce::File answer;
    juce::StringArray asked;
};

// Sets up a processor with the default project, a file handler and a chooser that answers with the
// existing folder "out". Tests change boxes, settings or the answer before they emit the event.
struct ProjectExportFixture : public ::testing::Test
{
    void SetUp() override
    {
        processor = std::make_unique<TsAudioProcessor>();
        // Deferred calls are dropped, so no postponed work can run and change the project in the
        // middle of a test.
        processor->deferCall = [] (int, std::function<void()>) {};
        // Title and message are joined with a bar, so one string comparison covers both.
        processor->alertCallback = [this] (juce::String title, juce::String message) { alerts.add (title + "|" + message); };

        auto scripted = std::make_unique<FolderChooser>();
        // The raw pointer is taken before the handler receives ownership. It stays usable as long
        // as the handler lives and lets tests change the answer later.
        chooser = scripted.get();
        chooser->answer = temp.folder.getChildFile ("out");
        chooser->answer.createDirectory();
        handler = std::make_unique<ProjectFileHandler> (*processor, std::move (scripted));

        // The default project supplies the boxes that makeBox looks up, so it must be in place
        // before the first makeBox call.
        processor->context.replaceProjectData (DefaultProjectData::parseDefaultLaunchpadData());
        // The folder "src" is never created. It is the base against which the relative paths of
        // boxes are resolved.
        settings().setProperty (ids::docFolder, temp.folder.getChildFile ("src").getFullPathName(), nullptr);
        settings().setProperty (ids::newProjectName, "My Song", nullptr);
    }

    juce::ValueTree& settings() { return *processor->settings; }

    juce::DynamicObject& makeBox (int id, int type, const juce::String& path)
    {
        // Changes a box that the project already has and does not create one, so the id must exist
        // there. Box n is found at index n - 1 of the first page in the archive. Type 5 boxes are
        // exported to "one-shots" and type 6 boxes to "loops".
        auto* box = processor->context.getBoxData (id).getDynamicObject();
        box->setProperty (ids::type, type);
        box->setProperty (ids::id, id);
        box->setProperty (ids::filePath, path);
        return *box;
    }

    /** A slot playing a buffer of constant level, as the loader leaves one. */
    void loadSample (int boxId, float level, int channels = 2, double rate = 48000.0, bool fromCache = false)
    {
        // Held until the function returns, so that the sample and the slot that refers to it
        // appear together to other users of this lock.
        const juce::ScopedLock lock (processor->context.slotLock);
        LoadedSample sample;
        sample.buffer.setSize (channels, 100);

        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::fill (sample.buffer.getWritePointer (c), level, 100);

        sample.numSamples = 100;
        sample.numChannels = channels;
        sample.sampleRate = rate;
        sample.fromCache = fromCache;
        // This path differs from the one in the box. The exported names follow the box: box 1 at
        // "/x/kick.wav" gives "kick.wav", not "1".
        sample.filePath = "/loaded/" + juce::String (boxId);
        processor->context.loadedSamples.push_back (std::move (sample));

        SampleSlot slot;
        slot.boxId = boxId;
        // The index is that of the sample just added, so this must come after the push_back above.
        // The first call gives 0, the second 1.
        slot.bufferIndex = (int) processor->context.loadedSamples.size() - 1;
        processor->context.slots.push_back (slot);
    }

    /** The project data as text, and the settings (objects compared by identity). */
    struct LiveState
    {
        juce::String data;
        juce::ValueTree settings;

        bool operator== (const LiveState& other) const
        {
            // isEquivalentTo compares properties and children by content. The == of ValueTree
            // would ask whether both are the same shared tree, which a copy never is.
            return data == other.data && settings.isEquivalentTo (other.settings);
        }
    };

    LiveState liveState()
    {
        // Both parts are snapshots. A ValueTree and the objects in a var are shared by reference,
        // so without the text and the copy a later change would show up in the "before" state too
        // and go unnoticed.
        return { juce::JSON::toString (processor->context.projectData, true), settings().createCopy() };
    }

    /** The exported archive's document as XML and its data. */
    std::unique_ptr<juce::XmlElement> readArchive (const juce::File& archive, juce::var& data)
    {
        auto text = ProjectArchive::readProjectEntry (archive);

        if (! text.has_value())
            return {};

        // An EXPECT is needed here because the fatal ASSERT macros work only in functions
        // returning void. The signature must be checked while it is still attached, and removed
        // before the XML is parsed.
        EXPECT_TRUE (ProjectArchive::verifyProjectSignature (processor->context.signatureKey, *text));
        stripProjectTrailer (*text);
        auto xml = juce::parseXML (*text);

        // The project data is stored as JSON inside one XML attribute. If the XML cannot be
        // parsed, data keeps its former value and the caller sees the null result.
        if (xml != nullptr)
            data = juce::JSON::parse (xml->getStringAttribute ("data"));

        return xml;
    }

    // Members are destroyed in reverse order of declaration: the handler goes before the processor
    // it was built on, and the temporary folder outlives both.
    ScopedTempFolder temp { "projectExport" };
    std::unique_ptr<TsAudioProcessor> processor;
    std::unique_ptr<ProjectFileHandler> handler;
    FolderChooser* chooser = nullptr;
    juce::StringArray alerts;
};

const juce::String sep = juce::File::getSeparatorString();

using testSupport::FailingStream;

using testSupport::namesIn;

// Builds a sample for direct calls of writeWavFile, with no slot, box or project behind it.
LoadedSample constantSample (int channels, int frames, float level)
{
    LoadedSample sample;
    sample.buffer.setSize (channels, frames);

    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (sample.buffer.getWritePointer (c), level, frames);

    sample.numSamples = (juce::uint32) frames;
    sample.numChannels = channels;
    sample.sampleRate = 48000.0;
    return sample;
}
} // namespace

//==============================================================================
TEST_F (ProjectExportFixture, WritesSuffixedFilesAtMasterVolumeAndARelativeArchive)
{
    settings().setProperty (ids::relativePaths, true, nullptr);
    // The master volume is applied to the audio: at 50 percent, 0.5 becomes 0.25 and -0.8 becomes
    // -0.4. The archive then has to store 100, or the volume would be applied twice on opening.
    settings().setProperty (ids::sampleOverallVol, 50, nullptr);

    makeBox (1, 5, "a" + sep + "kick.wav");
    // This has the same base name as box 1 but another folder and an upper-case extension. Both
    // land in "one-shots", so the second becomes "kick_2.wav".
    makeBox (2, 5, "/elsewhere/b/kick.WAV");
    // The error mark keeps this box out of the export although a sample is loaded for it below. It
    // counts neither as a file nor as an error.
    makeBox (3, 6, "c" + sep + "snare.wav").setProperty (ids::error, true);
    loadSample (1, 0.5f);
    loadSample (2, -0.8f, 1, 44100.0);
    loadSample (3, 0.5f);

    const auto before = liveState();
    processor->context.modalEvents.emit (ModalTypes::ExportProject);

    const auto root = chooser->answer.getChildFile ("My Song");
    EXPECT_EQ (chooser->asked, juce::StringArray { "Choose export folder" });
    EXPECT_EQ (alerts, juce::StringArray { "Export Complete|Exported 2 file(s) to:\n" + root.getFullPathName() });
    // The archive differs from the project in volume, folder and paths, so those changes must be
    // made on a copy.
    EXPECT_TRUE (liveState() == before);

    const struct
    {
        const char* name;
        int channels;
        double rate;
        float level;
    } files[] = { { "kick.wav", 2, 48000.0, 0.25f }, { "kick_2.wav", 1, 44100.0, -0.4f } };

    juce::WavAudioFormat wav;

    for (const auto& f : files)
    {
        const auto file = root.getChildFile ("one-shots").getChildFile (f.name);
        // The reader takes over the released stream and deletes it, as the second argument asks.
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        ASSERT_NE (reader, nullptr) << f.name;
        EXPECT_EQ (reader->bitsPerSample, 24u);
        EXPECT_EQ ((int) reader->numChannels, f.channels);
        EXPECT_EQ (reader->sampleRate, f.rate);
        EXPECT_EQ (reader->lengthInSamples, 100);

        juce::AudioBuffer<float> audio ((int) reader->numChannels, 100);
        reader->read (&audio, 0, 100, 0, true, true);

        // One step of 24-bit audio is about 1.2e-7, so the tolerance allows roughly eight steps of
        // rounding.
        for (int c = 0; c < audio.getNumChannels(); ++c)
            EXPECT_NEAR (audio.getSample (c, 50), f.level, 1.0e-6f) << f.name;
    }

    // The folder is made even though the one loop box was skipped.
    EXPECT_TRUE (root.getChildFile ("loops").isDirectory());
    EXPECT_EQ (root.getChildFile ("loops").getNumberOfChildFiles (juce::File::findFiles), 0);

    juce::var data;
    const auto xml = readArchive (root.getChildFile ("My Song.krv"), data);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("sampleOverallVol"), juce::String ("100"));
    EXPECT_EQ (xml->getStringAttribute ("relativePaths"), juce::String ("1"));
    // Relative paths in the archive now start from the export root. Box 3 was not exported and its
    // "c/snare.wav" belonged to the old folder, so it has to be written as a full path.
    EXPECT_EQ (xml->getStringAttribute ("docFolder"), root.getFullPathName());
    EXPECT_EQ (data[ids::pages][0][0][ids::filePath].toString(), "one-shots" + sep + "kick.wav");
    EXPECT_EQ (data[ids::pages][0][1][ids::filePath].toString(), "one-shots" + sep + "kick_2.wav");

    // The box that failed to load points at its original file.
    EXPECT_EQ (data[ids::pages][0][2][ids::filePath].toString(),
               temp.folder.getChildFile ("src").getChildFile ("c").getChildFile ("snare.wav").getFullPathName());

    // A second export into the same root leaves the first files and suffixes the new ones.
    alerts.clear();
    // "kick.wav" and "kick_2.wav" are taken by now, so box 1 moves on to the next free number, 3,
    // and box 2 to 4.
    processor->context.modalEvents.emit (ModalTypes::ExportProject);
    EXPECT_TRUE (root.getChildFile ("one-shots").getChildFile ("kick_3.wav").existsAsFile());
    EXPECT_TRUE (root.getChildFile ("one-shots").getChildFile ("kick_4.wav").existsAsFile());
    EXPECT_TRUE (liveState() == before);
}

TEST_F (ProjectExportFixture, CacheConvertedLoopsGetTheirNewTempo)
{
    struct Loop
    {
        int id;
        int obpm;
        double ratio;
        bool fromCache;
        int expectedTempo; // 0: keys unchanged
    };

    // The new tempo is the original one divided by the ratio: 90 / 0.75 = 120, 121 / 2 = 60.5 and
    // 123 / 2 = 61.5. The two halves tell rounding to even apart from rounding up, which would
    // give 61 and 62.
    const Loop loops[] = {
        { 1, 90, 0.75, true, 120 },
        { 2, 121, 2.0, true, 60 },  // 60.5: halves go to the even neighbour
        { 3, 123, 2.0, true, 62 },  // 61.5
        { 4, 90, 0.75, false, 0 },  // converted at load time, not from the cache
    };

    for (const auto& loop : loops)
    {
        auto& box = makeBox (loop.id, 6, "/loops/loop" + juce::String (loop.id) + ".wav");
        box.setProperty (ids::obpm, loop.obpm);
        box.setProperty (ids::bpm, loop.obpm);
        box.setProperty (ids::tempoRatio, loop.ratio);
        box.setProperty (ids::transpose, 2);
        loadSample (loop.id, 0.1f, 2, 48000.0, loop.fromCache);
    }

    // A one-shot from a plain load, to show that the tempo step adds no tempo keys to boxes that
    // are not loops.
    makeBox (5, 5, "/one/shot.wav");
    loadSample (5, 0.1f);

    const auto before = liveState();
    processor->context.modalEvents.emit (ModalTypes::ExportProject);
    EXPECT_TRUE (liveState() == before);

    juce::var data;
    ASSERT_NE (readArchive (chooser->answer.getChildFile ("My Song").getChildFile ("My Song.krv"), data), nullptr);

    for (const auto& loop : loops)
    {
        const auto& box = data[ids::pages][0][loop.id - 1];
        EXPECT_EQ (box[ids::filePath].toString(), "loops" + sep + "loop" + juce::String (loop.id) + ".wav");

        if (loop.expectedTempo != 0)
        {
            EXPECT_EQ ((int) box[ids::obpm], loop.expectedTempo) << loop.id;
            EXPECT_EQ ((int) box[ids::bpm], loop.expectedTempo) << loop.id;
            // The exported audio already contains the conversion. Keeping the ratio or the
            // transposition would apply it a second time when the project is opened.
            EXPECT_FALSE (box.hasProperty (ids::tempoRatio));
            EXPECT_FALSE (box.hasProperty (ids::transpose));
        }
        else
        {
            EXPECT_EQ ((int) box[ids::obpm], loop.obpm);
            EXPECT_EQ ((double) box[ids::tempoRatio], loop.ratio);
        }
    }

    const auto& shot = data[ids::pages][0][4];
    EXPECT_FALSE (shot.hasProperty (ids::obpm));
    EXPECT_FALSE (shot.hasProperty (ids::bpm));
}

// A converted tempo beyond an int (casting it was undefined) is no tempo: the
// archived loop keeps none and plays at the project's.
TEST_F (ProjectExportFixture, ACacheConvertedTempoBeyondAnIntLeavesNoTempo)
{
    struct Loop
    {
        int id;
        double obpm;
        double ratio;
    };

    // The quotients are 2e300, 1.2e302 and 4e9, each above the largest int, 2147483647. The third
    // is the closest to it, and the fourth, 90 / 0.75 = 120, is an ordinary control case.
    const Loop loops[] = { { 1, 1.0e300, 0.5 }, { 2, 120.0, 1.0e-300 }, { 3, 3.0e9, 0.75 }, { 4, 90.0, 0.75 } };

    for (const auto& loop : loops)
    {
        auto& box = makeBox (loop.id, 6, "/loops/loop" + juce::String (loop.id) + ".wav");
        box.setProperty (ids::obpm, loop.obpm);
        box.setProperty (ids::bpm, 120);
        box.setProperty (ids::tempoRatio, loop.ratio);
        loadSample (loop.id, 0.1f, 2, 48000.0, true);
    }

    processor->context.modalEvents.emit (ModalTypes::ExportProject);

    juce::var data;
    ASSERT_NE (readArchive (chooser->answer.getChildFile ("My Song").getChildFile ("My Song.krv"), data), nullptr);

    for (const auto& loop : loops)
    {
        SCOPED_TRACE (loop.id);
        const auto& box = data[ids::pages][0][loop.id - 1];
        // Both tempo keys become 0 for the first three loops, even though their bpm held a usable
        // 120 before the export.
        const auto expected = loop.id == 4 ? 120 : 0;
        EXPECT_EQ (VarReader::readInt (box, ids::obpm, -1), expected);
        EXPECT_EQ (VarReader::readInt (box, ids::bpm, -1), expected);
        EXPECT_FALSE (box.hasProperty (ids::tempoRatio));
    }
}

TEST_F (ProjectExportFixture, ProjectNamesNeverLeaveTheChosenFolder)
{
    makeBox (1, 5, "/x/kick.wav");
    loadSample (1, 0.1f);

    // "...krv" stored as the file name: the project name may not become "..".
    const auto document = "<saveData fileName=\"...krv\"/>";
    TsAudioProcessor::commandLineArchiveTaken = true;
    // The length leaves out the terminating null. Removing the ".krv" extension from "...krv"
    // leaves "..", which must be replaced by the default name.
    processor->setStateInformation (document, (int) strlen (document));
    EXPECT_EQ (settings()[ids::newProjectName].toString(), juce::String ("New Project"));

    // Used as a folder name, ".." would lead to the parent of the chosen folder, "a/b" would make
    // nested folders, and an empty name would mean the chosen folder itself. Each one falls back
    // to "New Project".
    for (const auto* name : { "..", "a/b", "" })
    {
        settings().setProperty (ids::newProjectName, name, nullptr);
        alerts.clear();
        processor->context.modalEvents.emit (ModalTypes::ExportProject);
        EXPECT_EQ (alerts, juce::StringArray { "Export Complete|Exported 1 file(s) to:\n"
                                               + chooser->answer.getChildFile ("New Project").getFullPathName() }) << name;
    }

    EXPECT_EQ (temp.folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*").size(), 1); // only "out"
}

TEST_F (ProjectExportFixture, FailuresAreCountedAndCancelShowsNothing)
{
    makeBox (1, 5, "/x/kick.wav");
    loadSample (1, 0.1f);
    // Only the archive's stream fails to open. The audio file is written by then, so the message
    // counts one file and one error.
    handler->openArchiveStream = [] (const juce::File&) -> std::unique_ptr<juce::OutputStream> { return {}; };

    processor->context.modalEvents.emit (ModalTypes::ExportProject);
    const auto root = chooser->answer.getChildFile ("My Song");
    ASSERT_EQ (alerts.size(), 1);
    EXPECT_TRUE (alerts[0].startsWith ("Export Complete|Exported 1 file(s) with 1 error(s) to:\n" + root.getFullPathName() + "\n\n"))
        << alerts[0];
    EXPECT_TRUE (alerts[0].contains ("Cannot create ")) << "the archive's failure is reported with its reason";
    EXPECT_FALSE (root.getChildFile ("My Song.krv").exists());

    alerts.clear();
    // An empty File is what a cancelled dialog returns. The export then stops without any message,
    // not even one about an error.
    chooser->answer = juce::File();
    processor->context.modalEvents.emit (ModalTypes::ExportProject);
    EXPECT_TRUE (alerts.isEmpty());

    // A default sample has no frames, so this is refused with its own message before a file comes
    // into play.
    LoadedSample empty;
    EXPECT_EQ (ProjectExport::writeWavFile (1.0f, empty, temp.folder.getChildFile ("e.wav")).getErrorMessage(), juce::String ("Buffer is empty"));

    LoadedSample one;
    one.buffer.setSize (1, 4);
    // setSize does not promise zeroed memory, so the buffer is cleared to give the samples defined
    // values.
    one.buffer.clear();
    one.numSamples = 4;
    const auto unreachable = temp.folder.getChildFile ("no/such/folder/x.wav");
    EXPECT_EQ (ProjectExport::writeWavFile (1.0f, one, unreachable).getErrorMessage(), "Cannot create output file: " + unreachable.getFullPathName());
}

// The folder chooser hands over a folder whose name is not strict UTF-8 as
// it is when the user went into it: the export writes nothing there and
// reports the folder it did not make.
TEST_F (ProjectExportFixture, AChosenFolderWhosePathIsNotStrictUtf8GetsNothing)
{
    makeBox (1, 5, "/x/kick.wav");
    loadSample (1, 0.1f);
    const testSupport::ScopedByteNamedFolder odd ("projectExport-odd");

    for (const auto& form : testSupport::unreadableForms())
    {
        SCOPED_TRACE (form.label);
        // The path is joined as plain bytes and created through std::filesystem, so the odd name
        // reaches the disk without passing through a juce::String.
        const auto chosen = odd.path() + "/" + form.bytes;
        ASSERT_TRUE (std::filesystem::create_directory (chosen));
        chooser->answer = odd.child (form.bytes);
        alerts.clear();
        const auto before = liveState();

        processor->context.modalEvents.emit (ModalTypes::ExportProject);

        const auto root = odd.folder().getFullPathName() + sep + Utf8Text::stringFromData (form.bytes.data(), form.bytes.size())
                        + sep + "My Song";
        // The export gives up at the root folder: one error stands for the whole attempt, and the
        // box that was never tried is not counted as a second one.
        EXPECT_EQ (alerts, juce::StringArray ("Export Complete|Exported 0 file(s) with 1 error(s) to:\n" + root
                                              + "\n\nCannot create " + root));
        // Names are read as bytes too, so an entry with an unreadable name would not be missed.
        EXPECT_EQ (testSupport::namesInBytes (chosen), std::vector<std::string>());
        EXPECT_TRUE (liveState() == before);
    }
}

TEST (ProjectExportWav, FailedWritesKeepTheTargetAndLeaveNoTemporary)
{
    using Opener = AtomicFile::StreamOpener;

    const Opener cannotOpen = [] (const juce::File&) { return std::unique_ptr<juce::OutputStream>(); };
    const auto failAfter = [] (size_t bytes)
    {
        // The limit is captured by value because the opener outlives this call and runs later,
        // inside writeWavFile.
        return Opener ([bytes] (const juce::File& file) { return std::make_unique<FailingStream> (file, bytes); });
    };

    const struct
    {
        const char* label;
        Opener opener;
        const char* error; // "@" is replaced by the target's full path
    } cases[] = {
        { "temporary cannot be opened", cannotOpen, "Cannot create output file: @" },
        { "write fails at once", failAfter (0), "Failed writing audio data: @" },
        { "write fails after the header", failAfter (100), "Failed writing audio data: @" },
        { "write fails midway", failAfter (20000), "Failed writing audio data: @" },
    };

    // At the 24 bits of exported files this makes 48000 x 2 x 3 = 288000 bytes of audio, far more
    // than the largest limit of 20000, so the streams fail before the file is complete.
    const auto sample = constantSample (2, 48000, 0.25f);
    juce::MemoryBlock oldBytes;

    // Gives 2400 bytes. The length is passed explicitly because the pattern begins with a zero
    // byte, at which a string length would stop.
    for (int i = 0; i < 300; ++i)
        oldBytes.append ("\x00\xff\r\nRIFF", 8);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);

        // Each failure is tried with an old file, which must survive, and without one, where no
        // file may appear under the target's name or any other.
        for (const bool existing : { true, false })
        {
            ScopedTempFolder temp ("exportWavFailure");
            const auto target = temp.folder.getChildFile ("kick.wav");

            if (existing)
            {
                ASSERT_TRUE (target.replaceWithData (oldBytes.getData(), oldBytes.getSize()));
            }

            const auto result = ProjectExport::writeWavFile (1.0f, sample, target, c.opener);

            EXPECT_TRUE (result.failed());
            // The message names the target, not the temporary file on which the write really
            // failed.
            EXPECT_EQ (result.getErrorMessage(), juce::String (c.error).replace ("@", target.getFullPathName()));

            if (existing)
            {
                juce::MemoryBlock now;
                ASSERT_TRUE (target.loadFileAsData (now));
                EXPECT_TRUE (now == oldBytes) << "the old file is kept byte for byte";
                EXPECT_EQ (namesIn (temp.folder), juce::StringArray ("kick.wav"));
            }
            else
            {
                EXPECT_TRUE (namesIn (temp.folder).isEmpty()) << namesIn (temp.folder).joinIntoString (", ");
            }
        }
    }
}

TEST (ProjectExportWav, ASuccessfulWriteReplacesTheTargetWhole)
{
    ScopedTempFolder temp ("exportWavReplace");
    const auto target = temp.folder.getChildFile ("loop.wav");
    ASSERT_TRUE (target.replaceWithText ("an older, shorter file"));

    // No opener is passed, so this goes through the real file stream. The gain of 0.5 on a level
    // of 0.5 gives the 0.25 expected below.
    const auto result = ProjectExport::writeWavFile (0.5f, constantSample (1, 1000, 0.5f), target);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (namesIn (temp.folder), juce::StringArray ("loop.wav")) << "no temporary is left behind";

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (target.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, 1000);

    juce::AudioBuffer<float> audio (1, 1000);
    reader->read (&audio, 0, 1000, 0, true, true);
    // The last frame is checked, so a file with the right length in its header but missing audio
    // at the end would not pass.
    EXPECT_NEAR (audio.getSample (0, 999), 0.25f, 1.0e-6f);
}

TEST_F (ProjectExportFixture, AFailedWavFileIsReportedWithItsReason)
{
    makeBox (1, 5, "/x/kick.wav");
    loadSample (1, 0.1f);

    // A folder where the file should go makes its write fail.
    const auto root = chooser->answer.getChildFile ("My Song");
    // createDirectory also makes the parent folders, so the export finds its root and "one-shots"
    // already there. A folder with the wanted name does not lead to a numbered name, as an
    // existing file would.
    ASSERT_TRUE (root.getChildFile ("one-shots").getChildFile ("kick.wav").createDirectory());

    processor->context.modalEvents.emit (ModalTypes::ExportProject);

    ASSERT_EQ (alerts.size(), 1);
    // The single error is the audio file's, so the archive itself was still written after that
    // failure.
    EXPECT_TRUE (alerts[0].startsWith ("Export Complete|Exported 0 file(s) with 1 error(s) to:\n" + root.getFullPathName()))
        << alerts[0];
    EXPECT_TRUE (alerts[0].contains ("kick")) << alerts[0];
}

TEST_F (ProjectExportFixture, ExportedFilesCarryTheirBoxesAsTheArchiveKeepsThem)
{
    auto& loop = makeBox (1, 6, "/loops/groove.wav");
    loop.setProperty (ids::name, "Groove");
    loop.setProperty (ids::obpm, 90);
    loop.setProperty (ids::bpm, 90);
    // With the cached sample below, the tempo becomes 90 / 0.75 = 120. The tag in the file must
    // show this value, as the archive does, and not the 90 of the live box.
    loop.setProperty (ids::tempoRatio, 0.75);
    loadSample (1, 0.1f, 2, 48000.0, true);

    makeBox (2, 5, "/one/shot.wav").setProperty (ids::key, 45);
    loadSample (2, 0.1f);

    const auto report = ProjectExport::exportProjectFiles (*processor, chooser->answer, "Tagged");
    EXPECT_EQ (report.exported, 2);
    EXPECT_EQ (report.errors, 0) << report.failures.joinIntoString ("\n");

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    struct Expected
    {
        juce::String file, software, acidTempo, rootNote;
    };

    // The software text is compared whole, so the order of its keys and the spacing matter as
    // well. The one-shot's text has no length, obpm or loop, and its acid tempo is 0.
    for (const auto& e : { Expected { "loops/groove.wav",
                                      R"({"name": "Groove", "icon": 0, "color": 1, "group": 1, "length": 1, "obpm": 120, "loop": true, "instrument": 0, "key": 0, "type": "loop"})",
                                      "120",
                                      {} }, // no key: no root in the acid chunk
                           Expected { "one-shots/shot.wav",
                                      R"({"name": "", "icon": 0, "color": 1, "instrument": 0, "key": 45, "type": "sample"})",
                                      "0", "63" } })
    {
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (report.root.getChildFile (e.file)));
        ASSERT_NE (reader, nullptr) << e.file;
        EXPECT_EQ (reader->metadataValues["ISFT"], e.software) << e.file;
        EXPECT_EQ (reader->metadataValues["acid tempo"], e.acidTempo) << e.file;
        EXPECT_EQ (reader->metadataValues["acid root note"], e.rootNote) << e.file;
        EXPECT_EQ (reader->lengthInSamples, 100) << e.file;
    }

    // The live box keeps its own tempo keys.
    EXPECT_EQ ((double) processor->context.getBoxData (1)[ids::tempoRatio], 0.75);
}

TEST_F (ProjectExportFixture, AFileThatCannotBeTaggedStaysAndCountsAsAnError)
{
    makeBox (1, 5, "/one/kick.wav");
    loadSample (1, 0.1f);

    SampleMetadataWriter::FileSystem failing;
    // The other file operations keep their defaults, so tagging gets as far as moving the tagged
    // file over the exported one and fails there.
    failing.replace = [] (const juce::File&, const juce::File&) { return false; };

    const auto report = ProjectExport::exportProjectFiles (*processor, chooser->answer, "Untagged", {}, failing);
    // The same file counts both as exported and as an error: its audio was written in full, and
    // only its tags are absent.
    EXPECT_EQ (report.exported, 1);
    EXPECT_EQ (report.errors, 1);
    EXPECT_EQ (report.failures, juce::StringArray { "Cannot move tagged file to original location" });

    const auto file = report.root.getChildFile ("one-shots").getChildFile ("kick.wav");
    EXPECT_TRUE (file.existsAsFile());
    // The tagged copy that could not be moved has to be removed, leaving the plain export alone in
    // its folder.
    EXPECT_EQ (namesIn (file.getParentDirectory()), juce::StringArray { "kick.wav" });
}
