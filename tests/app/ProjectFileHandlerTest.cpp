/*
 * Drives a ProjectFileHandler through the context's modal events and checks what new, open,
 * reload, save and save-as do to the project data, the settings, the loaded samples and the
 * archives on disk. No dialog is shown: ScriptedChooser answers file choosers from one queue and
 * the fixture's confirmCallback answers questions from another, both before the emit call returns.
 * A test therefore queues its answers first, emits the command, and then reads the recorded
 * questions, alerts and event codes. A successful open stays unfinished until finishLoading()
 * plays the loader's part and runs the message loop.
 */
#include "processor/ProjectArchive.h"
#include "app/ProjectFileHandler.h"
#include "processor/TsAudioProcessor.h"

#include "model/BoxKeys.h"
#include "model/DefaultProjectData.h"
#include "model/EventPayloads.h"
#include "model/Identifiers.h"
#include "model/PlayerEventBus.h"
#include "model/Utf8Text.h"

#include "support/FileHelpers.h"
#include "support/MessageLoop.h"
#include "support/ScopedTempFolder.h"
#include "support/UnreadableNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>

namespace
{
namespace ids = projectIdentifiers;
using testSupport::ScopedTempFolder;

/** Answers the choosers from a script and records what was asked. */
struct ScriptedChooser : public ProjectChooser
{
    void chooseFileToOpen (const juce::String& title, const juce::File&, const juce::String& pattern, Result onResult) override
    {
        answer ("open:" + title + ":" + pattern, std::move (onResult));
    }

    void chooseFileToSave (const juce::String& title, const juce::File& initial, const juce::String& pattern,
                           Result onResult) override
    {
        // Kept so that a test can check which name the save chooser starts with; the open and
        // folder choosers drop theirs.
        lastInitial = initial;
        answer ("save:" + title + ":" + pattern, std::move (onResult));
    }

    void chooseFolder (const juce::String& title, const juce::File&, Result onResult) override
    {
        answer ("folder:" + title, std::move (onResult));
    }

    // Records the question, then takes the next scripted file and hands it to the callback before
    // returning. With an empty queue the callback gets an empty juce::File, which is how the tests
    // cancel a chooser.
    void answer (const juce::String& question, Result onResult)
    {
        asked.add (question);
        const auto file = answers.empty() ? juce::File() : answers.front();

        // The answer leaves the queue before the callback runs, so a chooser opened from inside
        // the callback would get the following answer and not the same one again.
        if (! answers.empty())
            answers.pop_front();

        onResult (file);
    }

    // Answers are used from the front. One that no chooser asked for stays here and goes to the
    // next chooser of the same test.
    std::deque<juce::File> answers;
    juce::StringArray asked;
    juce::File lastInitial;
};

/** One recorded modal event: its code, and the spinner title or window title. */
struct ModalEvent
{
    // The numeric value of the ModalTypes entry; the tests compare sequences of these numbers.
    int code;
    juce::String text;
};

// Parses a fresh copy of the default data on each call, so tests can edit the result freely. With
// a path, the first box of the first page becomes box 1, of type 5, pointing at that file.
juce::var makeProjectData (const juce::String& firstPath = {})
{
    auto data = DefaultProjectData::parseDefaultLaunchpadData();

    if (firstPath.isNotEmpty())
    {
        // A juce::var holds its object by reference, so setting properties through this pointer
        // changes the box inside data.
        auto* box = data[ids::pages][0][0].getDynamicObject();
        box->setProperty (ids::type, 5);
        box->setProperty (ids::id, 1);
        box->setProperty (ids::filePath, firstPath);
    }

    return data;
}

// Builds the XML text of a project document holding just the given attributes; the others are
// absent, not empty. XmlElement escapes the values, which lets JSON full of quotes travel inside
// an attribute.
juce::String makeDocument (const std::vector<std::pair<const char*, juce::String>>& attributes)
{
    juce::XmlElement element ("saveData");

    for (const auto& [name, value] : attributes)
        element.setAttribute (name, value);

    return element.toString();
}

using testSupport::bytesOf;

// Written as confirmCallback in the fixture records a question: title, message and button text
// joined by bars. Alerts have no button, so their strings have two parts.
const juce::String discardQuestion { "Warning|Are you sure you want to discard your changes?|OK" };
const juce::String loadingError { "File Loading Error|Apologies! We encountered an error while loading the file" };

// Holds a processor, a handler and a scripted chooser, with recorders for everything the handler
// shows. After SetUp the project is the default data, its folder is the temporary one and exactly
// one sample slot is loaded, so a test can tell from slots.size() whether the project was replaced
// (0) or left alone (1).
struct ProjectFileHandlerFixture : public ::testing::Test
{
    void SetUp() override
    {
        processor = std::make_unique<TsAudioProcessor>();
        // Work handed to deferCall is dropped, so nothing the processor postpones this way runs
        // during a test.
        processor->deferCall = [] (int, std::function<void()>) {};

        processor->alertCallback = [this] (juce::String title, juce::String message)
        {
            alerts.add (title + "|" + message);
        };

        processor->confirmCallback = [this] (juce::String title, juce::String message, juce::String button,
                                             std::function<void (bool)> onResult)
        {
            questions.add (title + "|" + message + "|" + button);
            // With no answer queued the question is answered with false, the same as "Cancel". A
            // question the test did not expect therefore stops the command and still shows up in
            // questions.
            const auto answer = confirmAnswers.empty() ? false : confirmAnswers.front();

            if (! confirmAnswers.empty())
                confirmAnswers.pop_front();

            onResult (answer);
        };

        auto scripted = std::make_unique<ScriptedChooser>();
        // The handler takes ownership of the chooser on the next line; this plain pointer stays
        // usable until TearDown resets the handler.
        chooser = scripted.get();
        handler = std::make_unique<ProjectFileHandler> (*processor, std::move (scripted));

        // The commands themselves are left out: this listener runs after the handler's.
        subscription = processor->context.modalEvents.subscribe ([this] (ModalTypes type, juce::var payload)
        {
            // The filter works on the numeric range from NewProject to ExportProject. A command
            // type placed outside that range in the enum would start to appear in codes() and
            // break the expected sequences.
            if (static_cast<int> (type) >= static_cast<int> (ModalTypes::NewProject)
                && static_cast<int> (type) <= static_cast<int> (ModalTypes::ExportProject))
                return;

            // A payload that is a string is kept as it is, such as a window title; any other
            // payload is read as a spinner payload, of which only the title is kept.
            auto text = payload.isString() ? payload.toString() : EventPayloads::readSpinnerPayload (payload).title;
            events.push_back ({ static_cast<int> (type), text });
        });

        // Saves and reloads work in this folder, so it has to be set before a test emits a
        // command; otherwise files would be looked for outside the temporary folder.
        settings().setProperty (ids::docFolder, temp.folder.getFullPathName(), nullptr);
        processor->context.replaceProjectData (makeProjectData());
        loadFakeSample (1);
    }

    // The order matters: the subscription is removed while the context still exists, and the
    // handler goes before the processor it was given by reference.
    void TearDown() override
    {
        processor->context.modalEvents.unsubscribe (subscription);
        handler.reset();
        processor.reset();
    }

    juce::ValueTree& settings() { return *processor->settings; }

    /** A slot with a small buffer, as the loader leaves one. */
    void loadFakeSample (int boxId)
    {
        // The slot lock is held for both lists, so that no reader taking the same lock sees a
        // sample without its slot or the reverse.
        const juce::ScopedLock lock (processor->context.slotLock);
        LoadedSample sample;
        sample.buffer.setSize (1, 16);
        sample.buffer.clear();
        sample.numSamples = 16;
        sample.numChannels = 1;
        sample.filePath = "/fake/" + juce::String (boxId) + ".wav";
        processor->context.loadedSamples.push_back (std::move (sample));

        SampleSlot slot;
        slot.boxId = boxId;
        // The index of the sample pushed just above: the first call gives 0, a second one would
        // give 1.
        slot.bufferIndex = (int) processor->context.loadedSamples.size() - 1;
        processor->context.slots.push_back (slot);
    }

    /** Writes an archive of a document made from attributes (signed unless damaged). */
    juce::File writeArchive (const juce::String& name, const juce::String& document, bool damage = false)
    {
        // The name may contain folders, such as "a1/song.krv", so the parent folder is created
        // first.
        const auto file = temp.folder.getChildFile (name);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (ProjectArchive::writeProjectState (file, document, processor->context.signatureKey).wasOk());

        if (damage)
        {
            // Re-sign nothing: an archive of the document plus 20 characters that are no signature.
            juce::ZipFile::Builder builder;
            const auto text = document + "01234567890123456789";
            // The stream copies the text (last argument true), because the text is gone once this
            // block ends while the builder owns the stream until it has written the entry.
            builder.addEntry (new juce::MemoryInputStream (text.toRawUTF8(), text.getNumBytesAsUTF8(), true), 9,
                              ProjectArchive::entryName, juce::Time::getCurrentTime());
            // A juce::FileOutputStream opened on an existing file writes at its end, so the signed
            // archive has to go first or the two would be joined.
            file.deleteFile();
            juce::FileOutputStream out (file);
            builder.writeToStream (out, nullptr);
        }

        return file;
    }

    std::vector<int> codes() const
    {
        std::vector<int> result;

        for (const auto& e : events)
            result.push_back (e.code);

        return result;
    }

    bool sawCode (int code) const
    {
        const auto all = codes();
        return std::find (all.begin(), all.end(), code) != all.end();
    }

    /** Does what the mix's loading watch does once the loader is idle, and
        waits for the progress timer to end the load. */
    void finishLoading()
    {
        // Stands in for the loader, which has nothing real to load here. The handler ends the load
        // from a timer callback, so without running the message loop isShowingProgress() would
        // stay true.
        processor->samplePlayer.loadPending = false;
        processor->samplePlayer.loadFinished = true;
        EXPECT_TRUE (testSupport::runMessageLoopUntil ([this] { return ! handler->isShowingProgress(); }, 30000));
    }

    // Compares the project data and the settings, so a changed note or tempo counts as a change
    // just as an edited box does.
    bool projectChanged() { return processor->projectChanges.hasChanged (processor->context.projectData, settings()); }

    /** Opens file through the menu command, answering its first question
        (discard the open project?), which comes when the project changed,
        with "OK" and leaving that question out of `questions`. */
    void open (const juce::File& file)
    {
        const auto asked = questions.size();
        // Read before the command is sent, because a successful open replaces the data and
        // settings this compares.
        const auto asks = projectChanged();

        // Goes to the front because the discard question comes first. With false queued by the
        // test for the signature question, the queue becomes true, false, and each question gets
        // its own answer.
        if (asks)
            confirmAnswers.push_front (true);

        chooser->answers.push_back (file);
        processor->context.modalEvents.emit (ModalTypes::OpenProject);

        if (! asks)
            return;

        // A failing ASSERT returns from open() only, not from the calling test; here it guards the
        // index used on the next lines.
        ASSERT_GT (questions.size(), asked);
        EXPECT_EQ (questions[asked], discardQuestion);
        // Removes only the discard question. A later one, such as the signature question, moves
        // down into its place, so tests can count from it as if the first had not been asked.
        questions.remove (asked);
    }

    /** Opens file, which must be refused: one loading alert and its event, and
        the project notes "keep", the file name "current.krv", the data and
        the loaded samples as they were. */
    void expectOpenRefused (const juce::File& file, const juce::var& dataBefore)
    {
        // The caller must have set projectNotes to "keep" and fileName to "current.krv"
        // beforehand, and the fixture's one sample slot must still be loaded; the checks below
        // compare with exactly these.
        SCOPED_TRACE (file.getFileName().toStdString());
        alerts.clear();
        events.clear();
        open (file);

        EXPECT_EQ (alerts, juce::StringArray { loadingError });
        EXPECT_EQ (settings()[ids::projectNotes].toString(), juce::String ("keep"));
        EXPECT_EQ (settings()[ids::fileName].toString(), juce::String ("current.krv"));
        // Compares the object pointers, not the contents: even a replacement with equal data would
        // fail.
        EXPECT_TRUE (processor->context.projectData.getDynamicObject() == dataBefore.getDynamicObject());
        EXPECT_EQ (processor->context.slots.size(), 1u) << "the samples stay loaded";
        ASSERT_FALSE (events.empty());
        // The last event has to be the one that hides the spinner (21); a refusal that left it on
        // screen would fail here.
        EXPECT_EQ (events.back().code, 21);
    }

    // Declared first and so destroyed last, after the processor and handler that use files in this
    // folder.
    ScopedTempFolder temp { "projectFileHandler" };
    std::unique_ptr<TsAudioProcessor> processor;
    std::unique_ptr<ProjectFileHandler> handler;
    // Not owned: the handler holds the chooser.
    ScriptedChooser* chooser = nullptr;
    juce::StringArray alerts;
    juce::StringArray questions;
    std::deque<bool> confirmAnswers;
    std::vector<ModalEvent> events;
    int subscription = -1;
};

} // namespace

//==============================================================================
TEST_F (ProjectFileHandlerFixture, OpensAMatchingArchiveAndShowsProgress)
{
    // Both passes run in one fixture, so the second opens over the project the first one loaded.
    // The timeline setting decides the last event: "1" ends in 26, "0" in 27.
    for (const auto* timeline : { "1", "0" })
    {
        const auto archive = writeArchive ("song.krv", makeDocument ({ { "data", juce::JSON::toString (makeProjectData ("kick.wav"), true) },
                                                                      { "timelineActive", timeline },
                                                                      { "relativePaths", "1" },
                                                                      { "projectNotes", "opened" } }));
        events.clear();

        // A finish left over from an earlier loading job does not end this one.
        processor->samplePlayer.loadFinished = true;
        open (archive);

        // open() has already taken out a discard question, so an empty list means that the
        // signature matched and nothing else was asked.
        EXPECT_TRUE (questions.isEmpty());
        EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("\n");
        EXPECT_EQ (chooser->asked[chooser->asked.size() - 1], juce::String ("open:Open file:*.krv"));
        EXPECT_EQ (settings()[ids::projectNotes].toString(), juce::String ("opened"));
        EXPECT_EQ (processor->context.getBoxData (1)[ids::filePath].toString(), juce::String ("kick.wav"));
        // Still true although loadFinished was set before the open: the handler must not take that
        // old flag for the end of this load.
        EXPECT_TRUE (handler->isShowingProgress());

        ASSERT_GE (events.size(), 4u);
        EXPECT_EQ (events[0].code, 20);
        EXPECT_EQ (events[0].text, juce::String ("Loading the file..."));

        // The timer shows the loader's progress while the samples load.
        EXPECT_TRUE (testSupport::runMessageLoopUntil ([this] { return events.back().code == 20
                                                                    && events.back().text != "Loading data..."; }));
        EXPECT_TRUE (std::any_of (events.begin(), events.end(), [] (const ModalEvent& e) { return e.code == 20 && e.text == "Loading data..."; }));

        // Marks where the progress part ends. Events from here on belong to finishing the load,
        // except for further progress updates, whose number depends on the timer and which are
        // filtered out below as code 20.
        const auto before = events.size();
        finishLoading();

        std::vector<int> tail;

        for (auto i = before; i < events.size(); ++i)
            if (events[i].code != 20)
                tail.push_back (events[i].code);

        // The spinner goes first, then 15, then the timeline event. For timeline "1" the sequence
        // is 21, 15, 26.
        EXPECT_EQ (tail, (std::vector<int> { 21, 15, juce::String (timeline) == "1" ? 26 : 27 }));
    }
}

// Each file fails for a different reason, and all of them must lead to the same single loading
// alert with the open project untouched. The reasons are a missing file, another entry name, no
// zip, a very large entry, a document type declaration, bad project data and text that is no XML.
TEST_F (ProjectFileHandlerFixture, UnreadableArchivesChangeNothing)
{
    settings().setProperty (ids::projectNotes, "keep", nullptr);
    settings().setProperty (ids::fileName, "current.krv", nullptr);
    const auto dataBefore = processor->context.projectData;

    const auto wrongCase = temp.folder.getChildFile ("wrongcase.krv");
    {
        juce::ZipFile::Builder builder;
        // The entry holds well-formed XML (11 bytes), so what sets this archive apart is the name
        // of its entry.
        builder.addEntry (new juce::MemoryInputStream (juce::MemoryBlock ("<saveData/>", 11), true), 9, "KORVANI.file",
                          juce::Time::getCurrentTime());
        juce::FileOutputStream out (wrongCase);
        builder.writeToStream (out, nullptr);
    }

    const auto notZip = temp.folder.getChildFile ("text.krv");
    notZip.replaceWithText ("hello");

    const auto huge = temp.folder.getChildFile ("huge.krv");
    {
        juce::ZipFile::Builder builder;
        // 65 * 1024 * 1024 is 68,157,440 zero bytes. They deflate to a far smaller archive, so the
        // size of the file on disk gives no hint of what unpacking it yields.
        builder.addEntry (new juce::MemoryInputStream (juce::MemoryBlock ((size_t) 65 * 1024 * 1024, true), true), 9,
                          ProjectArchive::entryName, juce::Time::getCurrentTime());
        juce::FileOutputStream out (huge);
        builder.writeToStream (out, nullptr);
    }

    // This archive and the two below are written through writeArchive without damage, so their
    // signatures match. The refusal has to come from the content and not from the signature
    // question.
    const auto doctype = writeArchive ("doctype.krv", "<?xml version=\"1.0\"?><!DOCTYPE saveData><saveData projectNotes=\"no\"/>");
    // Valid JSON in a valid document, but with no pages in it. The notes "no" would show up in the
    // settings if attributes were applied before the data had been checked.
    const auto badData = writeArchive ("baddata.krv", makeDocument ({ { "data", "{\"pages\": []}" }, { "projectNotes", "no" } }));
    const auto notXml = writeArchive ("notxml.krv", "projectNotes=no");

    // missing.krv is not created anywhere, which covers a chosen file that has gone.
    for (const auto& file : { temp.folder.getChildFile ("missing.krv"), wrongCase, notZip, huge, doctype, badData, notXml })
        expectOpenRefused (file, dataBefore);
}

// A chooser hands over names that are not strict UTF-8 as they are (a
// surrogate) or mended into another name; either way the program would show
// and store a name that is not the file's.
TEST_F (ProjectFileHandlerFixture, OpenRefusesAChosenArchiveWhosePathIsNotStrictUtf8)
{
    // The values expectOpenRefused() looks for after each attempt.
    settings().setProperty (ids::projectNotes, "keep", nullptr);
    settings().setProperty (ids::fileName, "current.krv", nullptr);
    const auto dataBefore = processor->context.projectData;
    const auto document = makeDocument ({ { "data", juce::JSON::toString (makeProjectData ("kick.wav"), true) },
                                          { "projectNotes", "opened" } });
    const testSupport::ScopedByteNamedFolder odd ("projectFileHandler-open");

    for (const auto& form : testSupport::unreadableForms())
    {
        // The archive under such a name, and under a plain name in a folder of such a name.
        for (const auto& relative : { form.bytes + ".krv", form.bytes + "/Song.krv" })
        {
            SCOPED_TRACE (form.label);
            const auto target = odd.path() + "/" + relative;
            std::filesystem::create_directories (std::filesystem::path (target).parent_path());
            // The archive is written under a plain name and then renamed through std::filesystem
            // by its raw bytes, because a name in this form cannot be relied on to pass through
            // juce::String unchanged.
            const auto written = writeArchive ("readable.krv", document);
            std::filesystem::rename (written.getFullPathName().toStdString(), target);

            const auto chosen = odd.child (relative);
            // The chosen file must exist under this name; otherwise the open would be refused as a
            // missing file and the test would say nothing about names.
            ASSERT_TRUE (chosen.existsAsFile());
            expectOpenRefused (chosen, dataBefore);
            EXPECT_EQ (settings()[ids::docFolder].toString(), temp.folder.getFullPathName());
        }
    }
}

TEST_F (ProjectFileHandlerFixture, SaveAsRefusesAChosenPathThatIsNotStrictUtf8)
{
    settings().setProperty (ids::fileName, "current.krv", nullptr);
    // Compares the JSON text, not the object, so sample paths rewritten in place for a new folder
    // would be noticed too.
    const auto dataBefore = juce::JSON::toString (processor->context.projectData, true);
    const testSupport::ScopedByteNamedFolder odd ("projectFileHandler-saveAs");
    const std::string previous ("a previous archive");
    std::vector<std::string> made;

    for (const auto& form : testSupport::unreadableForms())
    {
        const auto shown = Utf8Text::stringFromData (form.bytes.data(), form.bytes.size());
        std::filesystem::create_directory (odd.path() + "/" + form.bytes);

        // Three ways to choose an unreadable path: a name that has the extension and exists
        // already, a name the handler has yet to add the extension to, and a plain name in an
        // unreadable folder. The alert shows the file name only, so the last one reads "Song.krv".
        const struct
        {
            std::string relative;
            juce::String name; ///< as the alert shows it
        } cases[] = {
            { form.bytes + ".krv", shown + ".krv" }, // an archive of that name is there already
            { form.bytes + " take", shown + " take.krv" },
            { form.bytes + "/Song.krv", "Song.krv" },
        };

        // The stream is a temporary, so the file is written and closed by the end of this
        // statement, before any save is tried.
        std::ofstream (odd.path() + "/" + form.bytes + ".krv") << previous;
        // Collects the names over all forms, since the entries of earlier forms stay in the
        // folder. Each form adds its folder and its archive, and sorting gives the list a fixed
        // order to compare with.
        made.insert (made.end(), { form.bytes, form.bytes + ".krv" });
        std::sort (made.begin(), made.end());

        for (const auto& c : cases)
        {
            SCOPED_TRACE (form.label);
            alerts.clear();
            questions.clear();
            chooser->answers.push_back (odd.child (c.relative));
            processor->context.modalEvents.emit (ModalTypes::SaveProjectAs);

            EXPECT_EQ (alerts, juce::StringArray ("Save Error|The file '" + c.name + "' could not be saved."));
            // The first case names a file that exists, yet no overwrite question may come: the
            // path has to be refused before that question is reached.
            EXPECT_TRUE (questions.isEmpty()) << questions.joinIntoString ("\n");
            EXPECT_EQ (settings()[ids::docFolder].toString(), temp.folder.getFullPathName());
            EXPECT_EQ (settings()[ids::fileName].toString(), juce::String ("current.krv"));
            EXPECT_EQ (juce::JSON::toString (processor->context.projectData, true), dataBefore);
        }

        // Nothing written: the archive that was there is as it was, nothing beside it.
        EXPECT_EQ (testSupport::namesInBytes (odd.path()), made);
        // Nothing was put into this folder, so "Song.krv" or a leftover of writing it would show
        // here.
        EXPECT_EQ (testSupport::namesInBytes (odd.path() + "/" + form.bytes), std::vector<std::string>());
        std::ifstream in (odd.path() + "/" + form.bytes + ".krv");
        EXPECT_TRUE (std::string (std::istreambuf_iterator<char> (in), {}) == previous) << "the file there was replaced";
    }
}

// Documents nested 50,000 levels deep must be refused with the usual alert. A reader that recursed
// once per level would run out of stack and end the program instead.
TEST_F (ProjectFileHandlerFixture, DeeplyNestedDocumentsAreRefusedAndChangeNothing)
{
    settings().setProperty (ids::projectNotes, "keep", nullptr);
    settings().setProperty (ids::fileName, "current.krv", nullptr);
    const auto dataBefore = processor->context.projectData;
    constexpr int depth = 50000; // far beyond what a recursive reader's stack holds

    // XML: elements nested inside the document's one element.
    juce::MemoryOutputStream elements;
    elements << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<saveData projectNotes=\"no\">";

    for (int i = 0; i < depth; ++i)
        elements << "<a>";

    for (int i = 0; i < depth; ++i)
        elements << "</a>";

    elements << "</saveData>\r\n";

    // JSON: arrays nested in a box of otherwise valid project data.
    juce::MemoryOutputStream arrays;
    // All opening brackets and then all closing ones: balanced, valid JSON, so only the depth can
    // be objected to.
    arrays << juce::String::repeatedString ("[", depth) << juce::String::repeatedString ("]", depth);
    auto data = makeProjectData();
    data[ids::pages][0][0].getDynamicObject()->setProperty (ids::name, "@nested@");
    // Swaps the placeholder, quotes included, for the bracket text. The nesting exists only as
    // text, and the test does not have to build or write such a deep juce::var itself.
    const auto json = juce::JSON::toString (data, true).replace ("\"@nested@\"", arrays.toString());

    const auto deepXml = writeArchive ("deepxml.krv", elements.toString());
    const auto deepJson = writeArchive ("deepjson.krv", makeDocument ({ { "data", json }, { "projectNotes", "no" } }));

    for (const auto& file : { deepXml, deepJson })
        expectOpenRefused (file, dataBefore);
}

TEST_F (ProjectFileHandlerFixture, LoopLengthsBeyondTheIntegerRangeOpenClamped)
{
    // Each pair is the number as it stands in the file and the length after opening. The upper
    // bound is 2147483647: one more, or 1e10, is cut to it. The lower bound is 1: zero and a
    // number just below the smallest 32-bit integer both become 1.
    const struct
    {
        int boxId;
        const char* storedLength;
        int expected;
    } cases[] = {
        { 1, "2147483647", 2147483647 },
        { 2, "2147483648", 2147483647 },
        { 3, "1e10", 2147483647 },
        { 4, "-2147483649", 1 },
        { 5, "0", 1 },
    };

    auto data = makeProjectData();

    for (const auto& c : cases)
    {
        // Box ids count from 1 and the array from 0, so ids 1 to 5 fill the first five boxes of
        // the first page.
        auto* box = data[ids::pages][0][c.boxId - 1].getDynamicObject();
        box->setProperty (ids::type, 6);
        box->setProperty (ids::id, c.boxId);
        box->setProperty (ids::group, 1);
        // A text mark unique to this box, such as "@3@", for the literal to replace below.
        box->setProperty (ids::length, "@" + juce::String (c.boxId) + "@");
    }

    // The numbers go into the JSON text as they are, not as JUCE would write them.
    auto json = juce::JSON::toString (data, true);

    // The quotes are replaced along with the mark, so "@3@" turns into the bare number 1e10 and is
    // parsed as a number, not as a string.
    for (const auto& c : cases)
        json = json.replace ("\"@" + juce::String (c.boxId) + "@\"", c.storedLength);

    const auto archive = writeArchive ("lengths.krv", makeDocument ({ { "data", json }, { "projectNotes", "long loops" } }));
    open (archive);

    EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("\n");
    EXPECT_EQ (settings()[ids::projectNotes].toString(), juce::String ("long loops"));
    EXPECT_EQ (settings()[ids::fileName].toString(), juce::String ("lengths.krv"));

    for (const auto& c : cases)
    {
        const auto& box = processor->context.getBoxData (c.boxId);
        // Read as 64 bits, so that a stored value beyond the int range would show as it is and not
        // be narrowed first. The next check goes through the getter, which must agree.
        EXPECT_EQ ((juce::int64) box[ids::length], c.expected) << c.storedLength;
        EXPECT_EQ (BoxKeys::getLength (box), c.expected) << c.storedLength;
    }

    finishLoading();
}

// An archive whose signature does not match may be opened, but only after a question. "Cancel"
// must leave the open project with its samples as they were, and "OK" must replace it.
TEST_F (ProjectFileHandlerFixture, SignatureMismatchAsksFirst)
{
    const auto archive = writeArchive ("damaged.krv", makeDocument ({ { "data", juce::JSON::toString (makeProjectData(), true) },
                                                                      { "projectNotes", "damaged" } }), true);
    const auto dataBefore = processor->context.projectData;

    // Meant for the signature question; open() puts the answer to a discard question in front of
    // it.
    confirmAnswers.push_back (false);
    open (archive);

    ASSERT_EQ (questions.size(), 1);
    EXPECT_EQ (questions[0], juce::String ("File signature error|The file 'damaged.krv' seem to be corrupted. Are you sure you want to open this file?|OK"));
    EXPECT_TRUE (processor->context.projectData.getDynamicObject() == dataBefore.getDynamicObject());
    EXPECT_NE (settings()[ids::projectNotes].toString(), juce::String ("damaged"));
    EXPECT_EQ (processor->context.slots.size(), 1u);

    confirmAnswers.push_back (true);
    open (archive);

    EXPECT_EQ (questions.size(), 2);
    EXPECT_EQ (settings()[ids::projectNotes].toString(), juce::String ("damaged"));
    // Opening drops the samples of the previous project, here the fixture's fake one.
    EXPECT_TRUE (processor->context.slots.empty());
    finishLoading();
}

// The document stores the folder and name it was saved under, which are out of date once the file
// is copied elsewhere. The place it was read from has to win, or saving the copy would overwrite
// the original. Both settings of relativePaths are tried.
TEST_F (ProjectFileHandlerFixture, MovedAndRenamedCopyIsSavedWhereItWasRead)
{
    for (const auto* relative : { "1", "0" })
    {
        // For relative "1" the original is a1/song.krv and the copy below b1/renamed.krv, so
        // folder and file name both differ from what the document says.
        const auto original = writeArchive (juce::String ("a") + relative + "/song.krv",
                                            makeDocument ({ { "data", juce::JSON::toString (makeProjectData(), true) },
                                                            { "fileName", "song.krv" },
                                                            { "docFolder", temp.folder.getChildFile (juce::String ("a") + relative).getFullPathName() },
                                                            { "relativePaths", relative } }));
        const auto copy = temp.folder.getChildFile (juce::String ("b") + relative + "/renamed.krv");
        copy.getParentDirectory().createDirectory();
        ASSERT_TRUE (original.copyFileTo (copy));
        const auto originalBytes = bytesOf (original);

        open (copy);
        finishLoading();

        EXPECT_EQ (settings()[ids::docFolder].toString(), copy.getParentDirectory().getFullPathName()) << relative;
        EXPECT_EQ (settings()[ids::fileName].toString(), juce::String ("renamed.krv")) << relative;

        settings().setProperty (ids::projectNotes, "edited", nullptr);
        processor->context.modalEvents.emit (ModalTypes::SaveProject);

        // Compared byte by byte: the save must not have touched the original.
        EXPECT_EQ (bytesOf (original), originalBytes) << relative;
        // Read back from disk, to show that the edit went into the copy and that it carries a
        // signature matching the new text.
        const auto saved = ProjectArchive::readProjectEntry (copy);
        ASSERT_TRUE (saved.has_value());
        EXPECT_TRUE (saved->contains ("projectNotes=\"edited\"")) << relative;
        EXPECT_TRUE (ProjectArchive::verifyProjectSignature (processor->context.signatureKey, *saved));
    }
}

//==============================================================================
TEST_F (ProjectFileHandlerFixture, NewProjectClosesPanelsInOrder)
{
    // Panels are marked as open so that closing them has something to do; the exact event sequence
    // below depends on these settings.
    settings().setProperty (ids::timelineActive, true, nullptr);
    settings().setProperty (ids::pageEdited, true, nullptr);
    settings().setProperty (ids::boxEdited, true, nullptr);
    settings().setProperty (ids::timelineStartActive, true, nullptr);
    settings().setProperty (ids::pageNo, 5, nullptr);
    settings().setProperty (ids::fileName, "old.krv", nullptr);
    // A new project stays in the folder of the previous one, which is checked at the end.
    const auto folder = settings()[ids::docFolder];

    std::vector<int> launchpad;
    // The listener writes to a local vector by reference, so it is unsubscribed below, before the
    // vector goes out of scope.
    const auto padId = processor->context.launchpadEvents.subscribe ([&launchpad] (LaunchpadEvent& e) { launchpad.push_back (e.type); });

    // First round: "Cancel" must leave the file name and the samples alone.
    confirmAnswers.push_back (false);
    processor->context.modalEvents.emit (ModalTypes::NewProject);
    EXPECT_EQ (settings()[ids::fileName].toString(), juce::String ("old.krv"));
    EXPECT_EQ (processor->context.slots.size(), 1u);

    events.clear();
    confirmAnswers.push_back (true);
    processor->context.modalEvents.emit (ModalTypes::NewProject);
    processor->context.launchpadEvents.unsubscribe (padId);

    // Index 1 because the cancelled round asked the same question at index 0.
    EXPECT_EQ (questions[1], juce::String ("Warning|Are you sure you want to discard your changes?|OK"));
    // The order is part of the check. 27 is also the event that follows an open with the timeline
    // off, and 34 carries the new window title, which the next line reads.
    EXPECT_EQ (codes(), (std::vector<int> { 27, 25, 23, 34, 15 }));
    EXPECT_EQ (events[3].text, juce::String ("New Project.krv"));
    EXPECT_EQ (launchpad, std::vector<int> { 9 });
    EXPECT_EQ (settings()[ids::fileName].toString(), juce::String ("New Project.krv"));
    EXPECT_EQ (settings()[ids::newProjectName].toString(), juce::String ("New Project"));
    EXPECT_EQ ((int) settings()[ids::pageNo], 0);
    EXPECT_FALSE ((bool) settings()[ids::timelineStartActive]);
    EXPECT_EQ (settings()[ids::docFolder], folder);
    // Slots refer to loadedSamples by index, so the two lists have to be emptied together.
    EXPECT_TRUE (processor->context.slots.empty());
    EXPECT_TRUE (processor->context.loadedSamples.empty());
}

TEST_F (ProjectFileHandlerFixture, OpenAsksBeforeDiscardingTheProject)
{
    const auto archive = writeArchive ("other.krv", makeDocument ({ { "data", juce::JSON::toString (makeProjectData(), true) },
                                                                    { "projectNotes", "other" } }));
    // An edited setting is enough to make the project count as changed, which brings up the
    // question.
    settings().setProperty (ids::projectNotes, "unsaved", nullptr);
    const auto dataBefore = processor->context.projectData;

    // "Cancel": no chooser, no spinner, the project and its samples stay.
    confirmAnswers.push_back (false);
    // Queued before the question is cancelled. Since no chooser comes, it stays in the queue and
    // serves the second attempt below.
    chooser->answers.push_back (archive);
    processor->context.modalEvents.emit (ModalTypes::OpenProject);

    EXPECT_EQ (questions, juce::StringArray { discardQuestion });
    EXPECT_TRUE (chooser->asked.isEmpty());
    EXPECT_TRUE (codes().empty());
    EXPECT_EQ (settings()[ids::projectNotes].toString(), juce::String ("unsaved"));
    EXPECT_TRUE (processor->context.projectData.getDynamicObject() == dataBefore.getDynamicObject());
    EXPECT_EQ (processor->context.slots.size(), 1u);

    // "OK": the chooser asks, and the chosen project replaces the open one.
    confirmAnswers.push_back (true);
    processor->context.modalEvents.emit (ModalTypes::OpenProject);

    EXPECT_EQ (questions, (juce::StringArray { discardQuestion, discardQuestion }));
    EXPECT_EQ (chooser->asked, juce::StringArray { "open:Open file:*.krv" });
    EXPECT_EQ (settings()[ids::projectNotes].toString(), juce::String ("other"));
    finishLoading();
}

TEST_F (ProjectFileHandlerFixture, OpenAsksOnlyWhenTheProjectChanged)
{
    const auto archive = writeArchive ("other.krv", makeDocument ({ { "data", juce::JSON::toString (makeProjectData(), true) },
                                                                    { "projectNotes", "other" } }));

    // Each open is cancelled in its chooser unless it names the archive.
    const auto openAsks = [this] (const juce::File& answer = {}) {
        questions.clear();
        chooser->asked.clear();
        confirmAnswers.push_back (false);
        chooser->answers.push_back (answer);
        processor->context.modalEvents.emit (ModalTypes::OpenProject);
        const auto asked = ! questions.isEmpty();

        // An unasked question leaves its answer in the queue, where it would answer a later
        // question wrongly, so it is taken out again.
        if (! asked)
            confirmAnswers.pop_back();
        else
            EXPECT_EQ (questions, juce::StringArray { discardQuestion });

        // Without the question, or after "Cancel", nothing waits in the chooser's script.
        if (! chooser->answers.empty())
            chooser->answers.pop_back();

        return asked;
    };

    // Starting a new project sets the state that later changes are measured against.
    confirmAnswers.push_back (true);
    processor->context.modalEvents.emit (ModalTypes::NewProject);
    EXPECT_FALSE (openAsks()) << "right after New";
    EXPECT_EQ (chooser->asked, juce::StringArray { "open:Open file:*.krv" });

    processor->context.getBoxData (1).getDynamicObject()->setProperty (ids::vol, 50);
    EXPECT_TRUE (openAsks()) << "after a box was edited";
    EXPECT_TRUE (chooser->asked.isEmpty()) << "\"Cancel\" opens no chooser";

    chooser->answers.push_back (temp.folder.getChildFile ("saved.krv"));
    processor->context.modalEvents.emit (ModalTypes::SaveProjectAs);
    EXPECT_FALSE (openAsks()) << "right after Save As";

    settings().setProperty (ids::bpm, 133.0, nullptr);
    EXPECT_TRUE (openAsks()) << "after the tempo changed";

    // The project has a file name since the Save As above, so this writes without asking for a
    // file and sets a new state to compare with.
    processor->context.modalEvents.emit (ModalTypes::SaveProject);
    EXPECT_FALSE (openAsks()) << "right after Save";

    // The snapshot has to come before the edit, as it is the state undoHistory() goes back to.
    // Being unchanged again after the undo shows that contents are compared; a mere flag set on
    // editing would still ask.
    processor->context.pushHistorySnapshot();
    processor->context.getBoxData (2).getDynamicObject()->setProperty (ids::type, 5);
    EXPECT_TRUE (openAsks()) << "after a grid edit";
    ASSERT_TRUE (processor->context.undoHistory());
    EXPECT_FALSE (openAsks()) << "after that edit was undone";

    processor->context.getBoxData (2).getDynamicObject()->setProperty (ids::type, 5);
    confirmAnswers.push_back (true);
    chooser->answers.push_back (archive);
    processor->context.modalEvents.emit (ModalTypes::OpenProject);
    ASSERT_EQ (settings()[ids::projectNotes].toString(), juce::String ("other"));
    // The opened project counts as unchanged only once its load has ended; until then another open
    // asks. The attempt is cancelled here, so the load goes on.
    EXPECT_TRUE (openAsks()) << "while the opened project still loads";
    finishLoading();
    EXPECT_FALSE (openAsks()) << "right after the open";
}

TEST_F (ProjectFileHandlerFixture, OpenStopsNothingUntilTheDiscardIsConfirmed)
{
    int stops = 0;
    // This event bus is reached through static functions and is not part of the processor, so the
    // listener has to be removed by hand before the local counter goes out of scope.
    const auto playerId = PlayerEventBus::subscribe ([&stops] (PlayerEvent& e) {
        if (e.type == PlayerEvent::stopAll)
            ++stops;
    });

    processor->context.getBoxData (1).getDynamicObject()->setProperty (ids::vol, 50);
    ASSERT_TRUE (projectChanged());

    // The question is asked with the music playing on; "Cancel" leaves it so.
    int stopsWhileAsked = -1;
    processor->confirmCallback = [&stops, &stopsWhileAsked] (juce::String, juce::String, juce::String, std::function<void (bool)> onResult) {
        stopsWhileAsked = stops;
        onResult (false);
    };
    processor->context.modalEvents.emit (ModalTypes::OpenProject);
    EXPECT_EQ (stopsWhileAsked, 0);
    EXPECT_EQ (stops, 0);
    EXPECT_TRUE (codes().empty()) << "no spinner";

    // "OK" stops it before the chooser comes.
    processor->confirmCallback = [&stops, &stopsWhileAsked] (juce::String, juce::String, juce::String, std::function<void (bool)> onResult) {
        stopsWhileAsked = stops;
        onResult (true);
    };
    // The chooser is cancelled, so the stops counted below come from the confirmed question alone
    // and not from loading another project.
    chooser->answers.push_back (juce::File());
    processor->context.modalEvents.emit (ModalTypes::OpenProject);
    PlayerEventBus::unsubscribe (playerId);

    // Still 0 at the time of the question, but above 0 afterwards: playback ends between the "OK"
    // and the end of the command.
    EXPECT_EQ (stopsWhileAsked, 0);
    EXPECT_GT (stops, 0);
    EXPECT_EQ (chooser->asked, juce::StringArray { "open:Open file:*.krv" });
    EXPECT_EQ (codes(), (std::vector<int> { 20, 21 }));
}

TEST_F (ProjectFileHandlerFixture, SaveAsAddsTheExtensionToANameWithout)
{
    struct Case
    {
        const char* typed;
        const char* written;
        const char* projectName;
    };

    // Only an ending of .krv, in either case, counts as the extension. A dot elsewhere does not:
    // "Gig 12.03 Rehearsal" gets the extension added and loses nothing, and "Mix.krv.old" becomes
    // "Mix.krv.old.krv". "Loud.KRV" keeps its spelling, while its project name is "Loud".
    const Case cases[] = {
        { "Set B", "Set B.krv", "Set B" },
        { "Gig 12.03 Rehearsal", "Gig 12.03 Rehearsal.krv", "Gig 12.03 Rehearsal" },
        { "Mix.krv.old", "Mix.krv.old.krv", "Mix.krv.old" },
        { "Loud.KRV", "Loud.KRV", "Loud" },
        { "Quiet.krv", "Quiet.krv", "Quiet" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        events.clear();
        chooser->answers.push_back (temp.folder.getChildFile (c.typed));
        processor->context.modalEvents.emit (ModalTypes::SaveProjectAs);

        const auto written = temp.folder.getChildFile (c.written);
        EXPECT_TRUE (ProjectArchive::readProjectEntry (written).has_value());
        // For the first three cases typed and written names differ, so the typed one must not
        // exist; for the last two they are the same file.
        EXPECT_EQ (temp.folder.getChildFile (c.typed).exists(), juce::String (c.typed) == c.written) << "nothing under the typed name alone";
        EXPECT_EQ (settings()[ids::fileName].toString(), juce::String (c.written));
        EXPECT_EQ (settings()[ids::docFolder].toString(), temp.folder.getFullPathName());
        // The window's title is this name and the extension.
        EXPECT_EQ (settings()[ids::newProjectName].toString(), juce::String (c.projectName));
        // A save shows the spinner, sends 15 and hides the spinner, in this order, and asks
        // nothing.
        EXPECT_EQ (codes(), (std::vector<int> { 20, 15, 21 }));
    }

    EXPECT_TRUE (alerts.isEmpty());
}

TEST_F (ProjectFileHandlerFixture, SaveAsAsksBeforeOverwritingTheNameWithItsExtension)
{
    settings().setProperty (ids::fileName, "current.krv", nullptr);
    // The name typed below is "Set B", under which nothing exists. The file at risk appears only
    // once the extension has been added, so the handler has to check and ask about the completed
    // name itself.
    const auto existing = temp.folder.getChildFile ("Set B.krv");
    ASSERT_TRUE (existing.replaceWithText ("keep me"));

    confirmAnswers.push_back (false);
    chooser->answers.push_back (temp.folder.getChildFile ("Set B"));
    processor->context.modalEvents.emit (ModalTypes::SaveProjectAs);

    EXPECT_EQ (questions, juce::StringArray { "Warning|The file 'Set B.krv' already Exists. \nAre you sure you want to overwrite it?|OK" });
    EXPECT_EQ (existing.loadFileAsString(), juce::String ("keep me"));
    EXPECT_FALSE (temp.folder.getChildFile ("Set B").exists());
    EXPECT_EQ (settings()[ids::fileName].toString(), juce::String ("current.krv"));

    confirmAnswers.push_back (true);
    chooser->answers.push_back (temp.folder.getChildFile ("Set B"));
    processor->context.modalEvents.emit (ModalTypes::SaveProjectAs);

    // The plain text could not be read as an archive, so an entry here means that the file was
    // really replaced.
    EXPECT_TRUE (ProjectArchive::readProjectEntry (existing).has_value());
    EXPECT_FALSE (temp.folder.getChildFile ("Set B").exists());
    EXPECT_EQ (settings()[ids::fileName].toString(), juce::String ("Set B.krv"));
}

TEST_F (ProjectFileHandlerFixture, CancelledOpenOnlyHidesTheSpinner)
{
    const auto dataBefore = processor->context.projectData;
    // An empty file is a cancelled chooser: the spinner comes (20) and goes (21), and no alert or
    // data change lies between.
    open (juce::File());

    EXPECT_EQ (codes(), (std::vector<int> { 20, 21 }));
    EXPECT_TRUE (processor->context.projectData.getDynamicObject() == dataBefore.getDynamicObject());
    EXPECT_EQ (processor->context.slots.size(), 1u);
}

TEST_F (ProjectFileHandlerFixture, SaveAfterNewAsksForAFile)
{
    confirmAnswers.push_back (true);
    processor->context.modalEvents.emit (ModalTypes::NewProject);
    // A file that happens to have the default name of a new project. Saving straight to that name
    // would destroy it, so a project that has not been saved yet has to ask where to go.
    ASSERT_TRUE (temp.folder.getChildFile ("New Project.krv").replaceWithText ("exists"));

    const auto target = temp.folder.getChildFile ("first.krv");
    chooser->answers.push_back (target);
    processor->context.modalEvents.emit (ModalTypes::SaveProject);

    EXPECT_EQ (chooser->asked, juce::StringArray { "save:Save project as:*.krv" });
    // The default name is offered as a starting point only; the next line checks that the file of
    // that name was left alone.
    EXPECT_EQ (chooser->lastInitial, temp.folder.getChildFile ("New Project.krv"));
    EXPECT_EQ (temp.folder.getChildFile ("New Project.krv").loadFileAsString(), juce::String ("exists"));
    EXPECT_TRUE (ProjectArchive::readProjectEntry (target).has_value());
    EXPECT_EQ (settings()[ids::fileName].toString(), juce::String ("first.krv"));
    EXPECT_EQ (events.back().code, 21);
}

TEST_F (ProjectFileHandlerFixture, ReloadOfAMissingFileReportsIt)
{
    // No such file exists in the project folder. The reload is confirmed below, so the failure is
    // met after the question, and the loaded sample must survive it.
    settings().setProperty (ids::fileName, "gone.krv", nullptr);
    confirmAnswers.push_back (true);
    processor->context.modalEvents.emit (ModalTypes::ReloadProject);

    EXPECT_EQ (alerts, juce::StringArray { "File Not Found|The file 'gone.krv' could not be found." });
    EXPECT_EQ (processor->context.slots.size(), 1u);
}

// The path comes from projectFileToOpen, not from a chooser. It has to be absolute, exist and end
// in .krv in either case; anything else is passed over without an alert or spinner.
TEST_F (ProjectFileHandlerFixture, OpenPathTakesOnlyKrvFiles)
{
    // A document with no project data at all still opens, as the last case shows, so the refused
    // ones fail because of their paths.
    const auto document = makeDocument ({ { "projectNotes", "given" } });
    const auto upper = writeArchive ("Upper.KRV", document);
    const auto other = writeArchive ("other.txt", document);
    // The extension is on the folder and the file is just "plain", which catches a check that
    // searches the whole path for .krv.
    const auto dotted = writeArchive ("dir.krv/plain", document);

    // The case that opens has to come last: it sets projectNotes to "given", which would then make
    // every later refusal look like an open.
    const struct
    {
        juce::String path;
        bool opens;
    } cases[] = {
        { other.getFullPathName(), false },
        { dotted.getFullPathName(), false },
        { temp.folder.getChildFile ("missing.krv").getFullPathName(), false },
        { "relative.krv", false },
        { {}, false },
        { upper.getFullPathName(), true },
    };

    for (const auto& c : cases)
    {
        events.clear();
        processor->context.projectFileToOpen = c.path;
        processor->context.modalEvents.emit (ModalTypes::OpenGivenProject);

        // The path is used up by the command, whether it was opened or refused, so it cannot be
        // opened again by a later event.
        EXPECT_TRUE (processor->context.projectFileToOpen.isEmpty());
        EXPECT_EQ (settings()[ids::projectNotes].toString() == "given", c.opens) << c.path;
        // A refused path sends no modal event at all, in contrast to a refused file from the
        // chooser, which ends by hiding the spinner.
        EXPECT_EQ (! events.empty(), c.opens) << c.path;
    }

    EXPECT_EQ (settings()[ids::fileName].toString(), juce::String ("Upper.KRV"));
    finishLoading();
}

TEST_F (ProjectFileHandlerFixture, SaveAsOntoAnExistingFileAnsweredCancelChangesNothing)
{
    const auto sub = temp.folder.getChildFile ("sub");
    sub.createDirectory();
    const auto sample = temp.folder.getChildFile ("kick.wav");
    sample.replaceWithText ("x");

    // One sample with a relative path, so that moving the project to another folder means
    // rewriting it.
    processor->context.replaceProjectData (makeProjectData ("kick.wav"));
    settings().setProperty (ids::relativePaths, true, nullptr);
    settings().setProperty (ids::fileName, "current.krv", nullptr);

    const auto existing = sub.getChildFile ("taken.krv");
    existing.replaceWithText ("keep me");

    confirmAnswers.push_back (false);
    chooser->answers.push_back (existing);
    processor->context.modalEvents.emit (ModalTypes::SaveProjectAs);

    EXPECT_EQ (questions, juce::StringArray { "Warning|The file 'taken.krv' already Exists. \nAre you sure you want to overwrite it?|OK" });
    EXPECT_EQ (existing.loadFileAsString(), juce::String ("keep me"));
    // Folder, file name and sample path must all wait for the answer. If the path were rewritten
    // before the question, "Cancel" would leave it pointing out of a folder the project never
    // moved to.
    EXPECT_EQ (settings()[ids::docFolder].toString(), temp.folder.getFullPathName());
    EXPECT_EQ (settings()[ids::fileName].toString(), juce::String ("current.krv"));
    EXPECT_EQ (processor->context.getBoxData (1)[ids::filePath].toString(), juce::String ("kick.wav"));

    // "OK" writes it; the sample lies beside the new folder, so its path climbs out of it.
    confirmAnswers.push_back (true);
    chooser->answers.push_back (existing);
    processor->context.modalEvents.emit (ModalTypes::SaveProjectAs);

    EXPECT_EQ (settings()[ids::docFolder].toString(), sub.getFullPathName());
    EXPECT_EQ (settings()[ids::fileName].toString(), juce::String ("taken.krv"));
    EXPECT_EQ (processor->context.getBoxData (1)[ids::filePath].toString(), juce::String ("../kick.wav"));
    EXPECT_TRUE (ProjectArchive::readProjectEntry (existing).has_value());
    EXPECT_EQ (codes().back(), 21);
}

TEST_F (ProjectFileHandlerFixture, FailedSaveKeepsTheArchiveAndReportsIt)
{
    settings().setProperty (ids::fileName, "song.krv", nullptr);
    const auto archive = writeArchive ("song.krv", makeDocument ({ { "projectNotes", "first" } }));
    const auto before = bytesOf (archive);

    // The handler gets no stream to write to, which makes every save in this test fail without
    // needing a full or locked disk.
    handler->openArchiveStream = [] (const juce::File&) -> std::unique_ptr<juce::OutputStream> { return {}; };

    processor->context.modalEvents.emit (ModalTypes::SaveProject);
    EXPECT_EQ (alerts, juce::StringArray { "Save Error|The file 'song.krv' could not be saved." });
    // The archive from before must be intact after a failed save: the old file may not be emptied
    // or removed until the new one has been written.
    EXPECT_EQ (bytesOf (archive), before);
    EXPECT_EQ (codes().back(), 21);

    // Save As to a new name fails too: the names stay as they were.
    alerts.clear();
    chooser->answers.push_back (temp.folder.getChildFile ("new.krv"));
    processor->context.modalEvents.emit (ModalTypes::SaveProjectAs);
    EXPECT_EQ (alerts, juce::StringArray { "Save Error|The file 'new.krv' could not be saved." });
    EXPECT_EQ (settings()[ids::fileName].toString(), juce::String ("song.krv"));
    EXPECT_FALSE (temp.folder.getChildFile ("new.krv").exists());
    // Only song.krv is left: neither failed save leaves a half-written or temporary file beside
    // it.
    EXPECT_EQ (temp.folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*").size(), 1);
}
