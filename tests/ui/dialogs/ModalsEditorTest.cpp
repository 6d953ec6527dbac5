/*
 * Checks the dialogs that a ModalsEditor shows when the callable members on the processor, which
 * are set only while that host lives, are called. An opener puts one content component into the
 * overlay with a title and size, and closing it brings back the dialog opened before it, if there
 * is one. Contents are made on first use and then kept, so the tests take care when they call the
 * host's getters. A test usually builds a HostRig, writes the settings or project data the dialog
 * reads, calls the opener, and then compares the overlay, the layer's children and the host's list
 * of open dialogs. Two of the tests call openers from a worker thread, where nothing may appear
 * until posted messages are delivered.
 */
#include "DialogHostRig.h"

#include "support/JsonHelpers.h"
#include "support/MessageLoop.h"
#include "support/ProjectPages.h"

#include "model/Identifiers.h"
#include "ui/dialogs/ModalsEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <thread>
#include <vector>

namespace modalsEditorTest
{
namespace
{
namespace ids = projectIdentifiers;

/** One opener: how a caller reaches it and what it shows. */
struct Opener
{
    // Names the row in failure output through SCOPED_TRACE.
    const char* what;
    std::function<void (TsAudioProcessor&)> call;
    // Calls the host's getter, which makes the content if it does not exist yet, so a test that
    // counts made contents must call this only after it has taken its count.
    std::function<juce::Component&(ModalsEditor&)> content;
    juce::String title;
    int width, height;
};

// The lambdas capture nothing and take the processor or host as an argument, so one table serves
// any number of rigs. The generic text and updates rows pass their own titles, and the generic
// text row its own size too; in the other rows the title and size must come from the host. A new
// opener needs a row here, a branch in closeShown() and an entry in the list of
// EveryOpenerIsEmptyOnceTheHostIsGone.
std::vector<Opener> openers()
{
    return {
        { "example", [] (TsAudioProcessor& p) { p.showExampleDialog(); },
          [] (ModalsEditor& h) -> juce::Component& { return h.getExampleContent(); }, "Example Dialog Content", 350, 170 },
        { "generic text", [] (TsAudioProcessor& p) { p.showGenericTextDialog ("Error loading files", "missing.wav", 500, 400); },
          [] (ModalsEditor& h) -> juce::Component& { return h.getGenericTextContent(); }, "Error loading files", 500, 400 },
        { "change tempo", [] (TsAudioProcessor& p) { p.showChangeTempoDialog(); },
          [] (ModalsEditor& h) -> juce::Component& { return h.getChangeTempoContent(); }, "Convert Loop Tempo", 300, 140 },
        { "edit box", [] (TsAudioProcessor& p) { p.showEditBoxDialog(); },
          [] (ModalsEditor& h) -> juce::Component& { return h.getEditBoxContent(); }, "Edit Box Content", 580, 368 },
        { "settings", [] (TsAudioProcessor& p) { p.showSettingsDialog(); },
          [] (ModalsEditor& h) -> juce::Component& { return h.getSettingsContent(); }, "Project Settings", 390, 250 },
        { "about", [] (TsAudioProcessor& p) { p.showAboutDialog(); },
          [] (ModalsEditor& h) -> juce::Component& { return h.getAboutContent(); }, "About", 270, 160 },
        { "project notes", [] (TsAudioProcessor& p) { p.showProjectInfoDialog(); },
          [] (ModalsEditor& h) -> juce::Component& { return h.getProjectInfoContent(); }, "Project Notes", 500, 400 },
        { "render", [] (TsAudioProcessor& p) { p.showRenderDialog ({}); },
          [] (ModalsEditor& h) -> juce::Component& { return h.getRenderContent(); }, "Render Audio", 265, 165 },
        { "updates", [] (TsAudioProcessor& p) { p.showCheckForUpdatesDialog ("Update Available", "A new version", {}); },
          [] (ModalsEditor& h) -> juce::Component& { return h.getCheckForUpdatesContent(); }, "Update Available", 300, 120 },
    };
}

/** The close of the content as its own button does it. */
void closeShown (dialogHostRig::HostRig& rig)
{
    // The ASSERT and FAIL macros need a void function and return only from this helper, not from
    // the test that called it. The callers therefore check the overlay's state themselves
    // afterwards.
    auto* shown = rig.shown();
    ASSERT_NE (shown, nullptr);

    // By the content's kind: the host's getters would make the contents not made yet.
    if (auto* render = dynamic_cast<RenderContent*> (shown))
        dialogHostRig::click (render->cancelButton);
    else if (auto* notes = dynamic_cast<ProjectInfoContent*> (shown))
        dialogHostRig::click (notes->closeBtn);
    else if (auto* about = dynamic_cast<AboutContent*> (shown))
        dialogHostRig::click (about->closeBtn);
    else if (auto* text = dynamic_cast<GenericTextContent*> (shown))
        dialogHostRig::click (text->closeBtn);
    else if (auto* example = dynamic_cast<ExampleDialogContent*> (shown))
        dialogHostRig::click (example->closeBtn);
    else if (auto* updates = dynamic_cast<CheckForUpdatesContent*> (shown))
        dialogHostRig::click (updates->closeButton);
    else if (auto* tempo = dynamic_cast<ChangeTempoContent*> (shown))
        dialogHostRig::click (tempo->cancelBtn);
    else if (auto* editBox = dynamic_cast<EditBoxContent*> (shown))
        dialogHostRig::click (editBox->cancelBtn);
    else if (auto* settings = dynamic_cast<SettingsContent*> (shown))
        dialogHostRig::click (settings->closeBtn);
    else
        FAIL() << "an unknown content is shown";
}
} // namespace
} // namespace modalsEditorTest

TEST (ModalsEditor, EachOpenerShowsItsContentWithItsTitleAndSize)
{
    for (const auto& o : modalsEditorTest::openers())
    {
        SCOPED_TRACE (o.what);
        dialogHostRig::HostRig rig;
        // Fetched before the opener runs, so the check below proves that the opener shows this
        // very object and does not make a second one.
        auto& content = o.content (*rig.host);

        o.call (rig.processor);

        EXPECT_EQ (rig.shown(), &content);
        EXPECT_EQ (rig.overlay().getFrame().title, o.title);
        EXPECT_EQ (content.getWidth(), o.width);
        EXPECT_EQ (content.getHeight(), o.height);
        // Centred in the editor-sized window.
        EXPECT_EQ (content.getX(), (dialogHostRig::Window::width - o.width) / 2);
        // Integer division rounds an odd margin down, so the expected value has to be computed the
        // same way as the position it is compared with.
        EXPECT_EQ (content.getY(), (dialogHostRig::Window::height - o.height) / 2);
        EXPECT_EQ (rig.host->activeOverlay, &rig.overlay());
        EXPECT_EQ (rig.host->getOpenDialogs(), std::vector<juce::Component*> { &content });

        modalsEditorTest::closeShown (rig);
        EXPECT_FALSE (rig.overlay().isVisible());
        // Closing must take the content out of its parent as well as hide the overlay; the object
        // itself stays with the host, which is why the reference is still usable here.
        EXPECT_EQ (content.getParentComponent(), nullptr);
        EXPECT_TRUE (rig.host->getOpenDialogs().empty());
    }
}

TEST (ModalsEditor, EachContentIsMadeWhenItsDialogFirstOpens)
{
    // One rig serves both rounds, because the test is about what the host keeps from one opening
    // to the next.
    dialogHostRig::HostRig rig;
    auto& host = *rig.host;
    EXPECT_TRUE (host.getBuiltContents().empty());

    // Opened in turn, each dialog adds its own content and no other; the
    // second round opens the same contents again.
    const auto all = modalsEditorTest::openers();

    // The second round catches a host that makes a content again when its dialog is reopened: the
    // count has to stay at the size of the table.
    for (auto round = 0; round < 2; ++round)
        for (size_t i = 0; i < all.size(); ++i)
        {
            const auto& o = all[i];
            SCOPED_TRACE (juce::String (o.what) + " round " + juce::String (round));
            o.call (rig.processor);

            const auto built = host.getBuiltContents();
            // In the first round the third opener, i = 2, must leave exactly 3 contents made. In
            // the second round all 9 exist already, whichever dialog is opened.
            ASSERT_EQ (built.size(), round == 0 ? i + 1 : all.size());
            auto* shown = rig.shown();
            ASSERT_NE (shown, nullptr);
            EXPECT_EQ (std::count (built.begin(), built.end(), shown), 1);
            // This getter may run only now that the built list has been copied. Called earlier, it
            // could make the content itself and hide an opener that failed to.
            EXPECT_EQ (shown, &o.content (host));
            EXPECT_EQ (host.getBuiltContents(), built) << "asking for a made content makes nothing";

            modalsEditorTest::closeShown (rig);
            EXPECT_FALSE (rig.overlay().isVisible());
        }
}

TEST (ModalsEditor, WithoutALayerOpenersShowNothingAndTheirCloseDoesNothing)
{
    for (const auto& o : modalsEditorTest::openers())
    {
        SCOPED_TRACE (o.what);
        dialogHostRig::HostRig rig;
        // Only the host's pointer is cleared. The rig's overlay is still asked below whether
        // anything made it visible.
        rig.host->dialogOverlay = nullptr;
        auto& content = o.content (*rig.host);

        o.call (rig.processor);

        EXPECT_FALSE (rig.overlay().isVisible());
        EXPECT_EQ (content.getParentComponent(), nullptr);
        EXPECT_EQ (rig.host->activeOverlay, nullptr);
        EXPECT_TRUE (rig.host->getOpenDialogs().empty());
    }

    // The close callback is installed all the same, and does nothing.
    dialogHostRig::HostRig rig;
    rig.host->dialogOverlay = nullptr;
    rig.processor.showAboutDialog();
    // An assertion and not an expectation, because calling an empty std::function on the next line
    // would throw.
    ASSERT_TRUE (rig.host->getAboutContent().onClose);
    rig.host->getAboutContent().onClose();
    EXPECT_FALSE (rig.overlay().isVisible());
}

TEST (ModalsEditor, GenericTextReplacesTitleTextAndSize)
{
    dialogHostRig::HostRig rig;
    rig.processor.showGenericTextDialog ("Error loading files", "missing.wav", 500, 400);
    ASSERT_EQ (rig.shown(), &rig.host->getGenericTextContent());
    EXPECT_EQ (rig.host->getGenericTextContent().textField.getText(), "missing.wav");

    // Called while the first text is still open, so the same content has to take the new title,
    // text and size without being closed in between.
    rig.processor.showGenericTextDialog ("Info", "Two files were replaced.", 320, 180);
    EXPECT_EQ (rig.shown(), &rig.host->getGenericTextContent());
    EXPECT_EQ (rig.overlay().getFrame().title, "Info");
    EXPECT_EQ (rig.host->getGenericTextContent().getBounds().getWidth(), 320);
    EXPECT_EQ (rig.host->getGenericTextContent().getBounds().getHeight(), 180);
    EXPECT_EQ (rig.host->getGenericTextContent().textField.getText(), "Two files were replaced.");
    EXPECT_EQ (rig.host->getOpenDialogs().size(), 1u); // refreshed in place
}

TEST (ModalsEditor, AWorkerThreadCallShowsItsDialogOnlyOnceTheMessageLoopRan)
{
    dialogHostRig::HostRig rig;

    // Joining before the checks means the call has returned on the worker while this thread has
    // not yet run its message loop. A dialog visible at that point would have been shown from the
    // wrong thread.
    std::thread worker ([&rig] { rig.processor.showGenericTextDialog ("From a worker", "text", 300, 200); });
    worker.join();

    EXPECT_FALSE (rig.overlay().isVisible());
    // Asserted because the title and width below mean nothing until the posted call has arrived.
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&rig] { return rig.shown() == &rig.host->getGenericTextContent(); }));
    EXPECT_EQ (rig.overlay().getFrame().title, "From a worker");
    EXPECT_EQ (rig.host->getGenericTextContent().getWidth(), 300);
}

TEST (ModalsEditor, AWorkerThreadCallShowsNothingWhenTheHostWentFirst)
{
    dialogHostRig::HostRig rig;
    // Captured by reference in the render callback, so it has to outlive the posted call; it is
    // declared in the test body and not inside the worker.
    int rendered = 0;

    std::thread worker ([&rig, &rendered] {
        rig.processor.showAboutDialog();
        rig.processor.showRenderDialog ([&rendered] (juce::String, int) { ++rendered; });
    });
    worker.join();

    // The host goes after the calls were posted and before they are delivered. Swapping this with
    // the next line would only test an ordinary late opening.
    rig.host.reset();
    // Without a real delivery the checks below would pass simply because nothing had run.
    ASSERT_TRUE (testSupport::deliverPosted());
    EXPECT_FALSE (rig.overlay().isVisible());
    EXPECT_TRUE (rig.contentsInLayer().empty());
    EXPECT_EQ (rendered, 0);
}

TEST (ModalsEditor, EveryOpenerIsEmptyOnceTheHostIsGone)
{
    dialogHostRig::HostRig rig;
    auto& p = rig.processor;

    // Each entry asks the processor again when called, so the same list can be checked before and
    // after the host is destroyed. The cast is needed because a std::function converts to bool
    // only explicitly.
    const std::vector<std::pair<const char*, std::function<bool()>>> members {
        { "example", [&p] { return (bool) p.showExampleDialog; } },
        { "generic text", [&p] { return (bool) p.showGenericTextDialog; } },
        { "change tempo", [&p] { return (bool) p.showChangeTempoDialog; } },
        { "edit box", [&p] { return (bool) p.showEditBoxDialog; } },
        { "settings", [&p] { return (bool) p.showSettingsDialog; } },
        { "about", [&p] { return (bool) p.showAboutDialog; } },
        { "project notes", [&p] { return (bool) p.showProjectInfoDialog; } },
        { "render", [&p] { return (bool) p.showRenderDialog; } },
        { "updates", [&p] { return (bool) p.showCheckForUpdatesDialog; } },
    };

    // Checked first, so that the later check for empty members shows a change and not members that
    // were never set.
    for (const auto& [what, isSet] : members)
        EXPECT_TRUE (isSet()) << what;

    rig.processor.showProjectInfoDialog(); // a dialog open when the editor closes
    rig.host.reset();

    for (const auto& [what, isSet] : members)
        EXPECT_FALSE (isSet()) << what;

    // The notes dialog was still open when the host went, so its content must have left the layer
    // too; a pointer kept there would dangle.
    EXPECT_TRUE (rig.contentsInLayer().empty());
}

TEST (ModalsEditor, RenderDialogFollowsTheStoredFormatAndBitrate)
{
    // A void format or bitrate stands for a key that is absent from the settings. The fields are
    // juce::var so that a case can also hold a double or a text.
    struct Case
    {
        const char* what;
        juce::var format;
        juce::var bitrate;
        int expectedFormat;
        juce::String expectedFormatText;
        int expectedBitrate;
        bool bitrateShown;
    };

    // An unusable format falls back to WAV and an unusable bitrate to 256, each on its own: format
    // 3 with bitrate 100 stays MP3. The long texts are chosen to hit a real item if they wrapped
    // at 32 bits: 4294967299 is 2^32 + 3, which would read as MP3, and 4294967488 is 2^32 + 192,
    // which would read as 192 kbps.
    const Case cases[] {
        { "MP3", 3, 320, 3, "MP3", 320, true },
        { "WAV", 1, 192, 1, "WAV", 192, false },
        { "AIF", 2, 128, 2, "AIF", 128, false },
        { "no keys", {}, {}, 1, "WAV", 256, false },
        { "a format outside 1-3", 7, 192, 1, "WAV", 192, false },
        { "format 0", 0, 192, 1, "WAV", 192, false },
        { "a bitrate no item has", 3, 100, 3, "MP3", 256, true },
        // Beyond an int: casting was undefined for numbers and wrapped texts onto items.
        { "a format beyond an int", 1.0e300, 192, 1, "WAV", 192, false },
        { "a bitrate below an int", 3, -1.0e300, 3, "MP3", 256, true },
        { "a format text beyond an int", "4294967299", 192, 1, "WAV", 192, false },
        { "a bitrate text beyond an int", 3, "4294967488", 3, "MP3", 256, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        dialogHostRig::HostRig rig;
        for (const auto& [key, value] : { std::pair { projectIdentifiers::renderFormat, c.format },
                                          std::pair { projectIdentifiers::renderBitrate, c.bitrate } })
        {
            // Removing the key differs from storing a void value under it; the "no keys" case
            // needs the property to be absent.
            if (value.isVoid())
                rig.settings().removeProperty (key, nullptr);
            else
                rig.settings().setProperty (key, value, nullptr);
        }

        rig.processor.showRenderDialog ({});
        auto& content = rig.host->getRenderContent();
        ASSERT_EQ (rig.shown(), &content);

        ASSERT_EQ (content.formatSelect.list.list.getNumRows(), 3);
        EXPECT_EQ (content.formatSelect.list.list.getRow (0)->text, "WAV");
        // Rows count from 0 and ids from 1, so row 2 carries id 3, the number stored for MP3.
        EXPECT_EQ (content.formatSelect.list.list.getRowId (2), 3);
        EXPECT_EQ (content.selectedFormat, c.expectedFormat);
        EXPECT_EQ (content.formatSelect.selectedId, c.expectedFormat);
        EXPECT_EQ (content.formatSelect.text, c.expectedFormatText);
        EXPECT_EQ (content.selectedBitrate, c.expectedBitrate);
        // The bitrate itself serves as the item id, so 320 selects the item reading "320 kbps".
        EXPECT_EQ (content.bitrateSelect.selectedId, c.expectedBitrate);
        EXPECT_EQ (content.bitrateSelect.text, juce::String (c.expectedBitrate) + " kbps");
        // The selector is hidden for WAV and AIF, yet it still follows the stored bitrate: WAV
        // with 192 keeps 192 selected.
        EXPECT_EQ (content.bitrateSelect.isVisible(), c.bitrateShown);

        // Opened twice, the format list is not doubled.
        rig.processor.showRenderDialog ({});
        EXPECT_EQ (content.formatSelect.list.list.getNumRows(), 3);
    }
}

TEST (ModalsEditor, RenderDialogShowsThePreparedSampleRate)
{
    struct Case
    {
        double rate;
        const char* text;
    };

    for (const auto& c : { Case { 48000.0, "48.0 kHz" }, Case { 44100.0, "44.1 kHz" }, Case { 96000.0, "96.0 kHz" } })
    {
        SCOPED_TRACE (c.text);
        dialogHostRig::HostRig rig;
        // In JUCE this call sets the rate that the processor reports; prepareToPlay() is only the
        // callback and does not store it.
        rig.processor.setPlayConfigDetails (0, 2, c.rate, 512);
        rig.processor.prepareToPlay (c.rate, 512);

        rig.processor.showRenderDialog ({});
        // The rate is given in kHz with one decimal: 44100 / 1000 becomes "44.1 kHz", and 48000
        // keeps its zero as "48.0 kHz".
        EXPECT_EQ (rig.host->getRenderContent().sampleRateText, c.text);
        rig.processor.releaseResources();
    }
}

TEST (ModalsEditor, RenderClosesTheDialogBeforeCallingTheCaller)
{
    struct Case
    {
        const char* what;
        bool withCallback;
        int format;
    };

    for (const auto& c : { Case { "AIF", true, 2 }, Case { "MP3", true, 3 }, Case { "no callback", false, 1 } })
    {
        SCOPED_TRACE (c.what);
        dialogHostRig::HostRig rig;
        std::vector<juce::String> calls;
        // Starts as true so that the false expected below can come only from the callback having
        // run with the overlay already hidden.
        bool shownAtCall = true;

        // Stays empty in the "no callback" case, where the render button must still close the
        // dialog and store the format without calling it.
        std::function<void (juce::String, int)> onRender;
        if (c.withCallback)
            onRender = [&] (juce::String format, int bitrate) {
                calls.push_back (format + " " + juce::String (bitrate));
                shownAtCall = rig.overlay().isVisible();
            };

        rig.processor.showRenderDialog (onRender);
        dialogHostRig::pick (rig.host->getRenderContent().formatSelect, c.format);
        dialogHostRig::click (rig.host->getRenderContent().renderButton);

        EXPECT_FALSE (rig.overlay().isVisible());
        EXPECT_TRUE (rig.contentsInLayer().empty());
        // The picked format is written to the settings whether or not a caller gave a callback.
        EXPECT_EQ ((int) rig.settings()[projectIdentifiers::renderFormat], c.format);

        if (c.withCallback)
        {
            ASSERT_EQ (calls.size(), 1u);
            // No bitrate is picked here, so the callback gets 256, for AIF as well as for MP3.
            EXPECT_EQ (calls[0], RenderContent::formatText (c.format) + " 256");
            EXPECT_FALSE (shownAtCall);
        }
    }
}

TEST (ModalsEditor, UpdateDialogOffersDownloadOnlyForASecurePage)
{
    struct Case
    {
        const char* url;
        bool download;
    };

    // Order matters, as the cases share one dialog. The http address follows the accepted https
    // one, so its hidden button and empty downloadUrl show that the earlier address was cleared.
    // The last case has the right scheme but nothing after it, and is refused as well.
    const Case cases[] { { "", false },
                         { "https://www.korvani.app/downloads", true },
                         { "http://www.korvani.app/downloads", false },
                         { "file:///etc/passwd", false },
                         { "https://", false } };

    dialogHostRig::HostRig rig;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.url);
        rig.processor.showCheckForUpdatesDialog ("Update Available", "Version 1.3.0 is out.", c.url);
        auto& content = rig.host->getCheckForUpdatesContent();
        ASSERT_EQ (rig.shown(), &content);
        EXPECT_EQ (content.downloadButton.isVisible(), c.download);
        EXPECT_EQ (content.downloadUrl, c.download ? juce::String (c.url) : juce::String());
        EXPECT_EQ (content.messageField.getText(), "Version 1.3.0 is out.");
        EXPECT_EQ (rig.overlay().getFrame().title, "Update Available");
    }
}

TEST (ModalsEditor, ProjectNotesOpenWithTheStoredTextAndDropUnsavedEdits)
{
    dialogHostRig::HostRig rig;
    rig.settings().setProperty (projectIdentifiers::projectNotes, "Verse in Am", nullptr);
    auto& notes = rig.host->getProjectInfoContent();

    rig.processor.showProjectInfoDialog();
    EXPECT_EQ (notes.notesEditor.getText(), "Verse in Am");
    // The caret stands after the last of the 11 characters of "Verse in Am", so the text typed
    // next is appended.
    EXPECT_EQ (notes.notesEditor.getCaretPosition(), 11);
    EXPECT_EQ (notes.themeId, zet::Themes::getInstance().theme->id);

    dialogHostRig::type (notes.notesEditor, " and Dm");
    // Closes without saving. The reopened dialog must then show the stored text again, although
    // the same editor object still held the edit.
    dialogHostRig::click (notes.closeBtn);
    EXPECT_FALSE (rig.overlay().isVisible());

    rig.processor.showProjectInfoDialog();
    EXPECT_EQ (notes.notesEditor.getText(), "Verse in Am");

    dialogHostRig::type (notes.notesEditor, " and Dm");
    dialogHostRig::click (notes.saveBtn);
    EXPECT_FALSE (rig.overlay().isVisible());
    EXPECT_EQ (rig.settings()[projectIdentifiers::projectNotes].toString(), "Verse in Am and Dm");
}

TEST (ModalsEditor, ADialogOpenedOverAnotherHidesItUntilItCloses)
{
    dialogHostRig::HostRig rig;
    auto& h = *rig.host;
    rig.settings().setProperty (projectIdentifiers::projectNotes, "Verse", nullptr);

    rig.processor.showProjectInfoDialog();
    // This edit is never saved, which makes it a marker: if the notes were reloaded when they come
    // back, the text would be "Verse" again.
    dialogHostRig::type (h.getProjectInfoContent().notesEditor, " edited");

    rig.processor.showAboutDialog();
    EXPECT_EQ (rig.shown(), &h.getAboutContent());
    EXPECT_EQ (rig.overlay().getFrame().title, "About");
    EXPECT_EQ (rig.contentsInLayer(), std::vector<juce::Component*> { &h.getAboutContent() });
    // The list runs from the bottom dialog to the top one, while the layer holds only the top one.
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma inside the braces.
    EXPECT_EQ (h.getOpenDialogs(), (std::vector<juce::Component*> { &h.getProjectInfoContent(), &h.getAboutContent() }));

    rig.processor.showGenericTextDialog ("Error loading files", "missing.wav", 400, 300);
    EXPECT_EQ (rig.contentsInLayer(), std::vector<juce::Component*> { &h.getGenericTextContent() });

    // Closing the latest shows the one beneath as it was.
    dialogHostRig::click (h.getGenericTextContent().closeBtn);
    EXPECT_EQ (rig.shown(), &h.getAboutContent());
    EXPECT_EQ (rig.overlay().getFrame().title, "About");
    // The generic text above it was 400 wide, so 270 shows that the size was restored along with
    // the title.
    EXPECT_EQ (h.getAboutContent().getBounds().getWidth(), 270);
    EXPECT_EQ (rig.contentsInLayer(), std::vector<juce::Component*> { &h.getAboutContent() });

    dialogHostRig::click (h.getAboutContent().closeBtn);
    EXPECT_TRUE (rig.overlay().isVisible());
    EXPECT_EQ (rig.shown(), &h.getProjectInfoContent());
    EXPECT_EQ (rig.overlay().getFrame().title, "Project Notes");
    EXPECT_EQ (h.getProjectInfoContent().getBounds(),
               juce::Rectangle<int> ((dialogHostRig::Window::width - 500) / 2, (dialogHostRig::Window::height - 400) / 2, 500, 400));
    // Returning from beneath another dialog keeps unsaved text, unlike a fresh opening, which
    // loads the stored notes.
    EXPECT_EQ (h.getProjectInfoContent().notesEditor.getText(), "Verse edited");
    EXPECT_EQ (rig.contentsInLayer(), std::vector<juce::Component*> { &h.getProjectInfoContent() });

    dialogHostRig::click (h.getProjectInfoContent().closeBtn);
    EXPECT_FALSE (rig.overlay().isVisible());
    EXPECT_TRUE (rig.contentsInLayer().empty());
    EXPECT_TRUE (h.getOpenDialogs().empty());
    EXPECT_EQ (rig.settings()[projectIdentifiers::projectNotes].toString(), "Verse");
}

TEST (ModalsEditor, ReopeningADialogBeneathBringsItToTheTop)
{
    dialogHostRig::HostRig rig;
    auto& h = *rig.host;

    rig.processor.showAboutDialog();
    rig.processor.showExampleDialog();
    // About is already open at the bottom. It has to move and not be added again: the list goes
    // from About, Example to Example, About and keeps two entries.
    rig.processor.showAboutDialog();

    EXPECT_EQ (rig.shown(), &h.getAboutContent());
    EXPECT_EQ (h.getOpenDialogs(), (std::vector<juce::Component*> { &h.getExampleContent(), &h.getAboutContent() }));
    EXPECT_EQ (rig.contentsInLayer(), std::vector<juce::Component*> { &h.getAboutContent() });

    dialogHostRig::click (h.getAboutContent().closeBtn);
    EXPECT_EQ (rig.shown(), &h.getExampleContent());
    EXPECT_EQ (rig.overlay().getFrame().title, "Example Dialog Content");

    dialogHostRig::click (h.getExampleContent().closeBtn);
    // A leftover second entry for About would bring it back here instead of hiding the overlay.
    EXPECT_FALSE (rig.overlay().isVisible());
    EXPECT_TRUE (rig.contentsInLayer().empty());
}

TEST (ModalsEditor, SettingsOpenWithTheStoredSettingsLoaded)
{
    struct Case
    {
        const char* theme;
        int themeId;
    };

    for (const auto& c : { Case { "Dark", 2 }, Case { "Light", 1 } })
    {
        SCOPED_TRACE (c.theme);
        dialogHostRig::HostRig rig;
        rig.settings().setProperty (projectIdentifiers::theme, c.theme, nullptr);
        auto& settings = rig.host->getSettingsContent();
        // Set against the expected result on purpose, so that the false checked below shows that
        // opening the dialog overwrote what the content held.
        settings.strictMode = true;

        rig.processor.showSettingsDialog();

        ASSERT_EQ (rig.shown(), &settings);
        EXPECT_EQ (settings.theme, c.theme);
        EXPECT_EQ (settings.themeCombo.selectedId, c.themeId);
        EXPECT_FALSE (settings.strictMode);
        // Only the presence of a text is checked, since the test sets up no cache or media
        // database of a known size.
        EXPECT_FALSE (settings.cacheSizeText.isEmpty());
        EXPECT_FALSE (settings.mediaDbSizeText.isEmpty());
    }
}

namespace modalsEditorTest
{
namespace
{
/** Which control groups of the edit box dialog are enabled, each group
    checked to be enabled or disabled as a whole.
*/
struct Groups
{
    bool loop, sample, shared;

    bool operator== (const Groups& other) const
    {
        return loop == other.loop && sample == other.sample && shared == other.shared;
    }
};

// Lets GoogleTest print readable values when a comparison fails. It has to stay in the namespace
// of Groups, where argument-dependent lookup finds it.
std::ostream& operator<< (std::ostream& out, const Groups& g)
{
    return out << "{loop " << g.loop << ", sample " << g.sample << ", shared " << g.shared << "}";
}

// The list must not be empty, because its first state is read unconditionally and returned for the
// whole group. A mixed group is reported with EXPECT, as the ASSERT macros cannot be used in a
// function that returns a value.
bool enabledAsOne (std::initializer_list<bool> states)
{
    const auto first = *states.begin();
    for (auto state : states)
        EXPECT_EQ (state, first) << "a group is enabled only in part";
    return first;
}

Groups enabledGroups (EditBoxContent& content)
{
    const auto on = [] (zet::ButtonBase& control) { return ! control.isDisabled(); };
    // A text field counts as enabled only if its inner editor is enabled and its own state is 0,
    // so a field changed in just one of the two reads as disabled.
    const auto fieldOn = [] (zet::TextField& field) { return field.editor.isEnabled() && field.state == 0; };

    // The order has to match the members of Groups: loop, sample, shared.
    return { enabledAsOne ({ on (content.groupCombo), on (content.durationCombo), fieldOn (content.tempoField),
                             on (content.loopCheckbox) }),
             enabledAsOne ({ fieldOn (content.chokeField), on (content.enableVelCheckbox), on (content.noteOffCheckbox) }),
             enabledAsOne ({ on (content.instrumentCombo), on (content.keyCombo) }) };
}

// The bounds are zero-based columns and rows, and both ends are included: left 0, top 0, right 1,
// bottom 0 covers two boxes side by side.
void select (Context& context, bool active, int left, int top, int right, int bottom)
{
    context.selectionActive = active;
    context.selectionLeft = left;
    context.selectionTop = top;
    context.selectionRight = right;
    context.selectionBottom = bottom;
}
} // namespace
} // namespace modalsEditorTest

TEST (ModalsEditor, EditBoxDialogEnablesTheGroupsOfTheSelectedBoxKinds)
{
    // Type 6 turns on the loop group and type 5 the sample group; either one turns on the shared
    // group. Types 1 and 2 turn on nothing.
    const char* loop = R"({"type": 6, "name": "Bass"})";
    const char* sample = R"({"type": 5, "name": "Kick"})";
    const char* note = R"({"type": 1})";
    const char* beat = R"({"type": 2})";

    struct Case
    {
        const char* what;
        std::vector<std::pair<int, const char*>> boxes; // box id 1-512: page * 64 + row * 8 + column + 1
        int pageNo;
        bool active;
        int left, top, right, bottom;
        modalsEditorTest::Groups expected;
    };

    // By the id formula, box 10 is row 1, column 1, inside a selection from 0 to 1 both ways,
    // while box 11 is column 2 and just outside. Box 65 is the first box of page 1. Box 64 is row
    // 7, column 7, so bounds running past the grid still reach it, whereas a negative bound
    // selects nothing, even though box 1 lies within the rest of the range.
    const Case cases[] {
        { "no selection", { { 1, loop }, { 2, sample } }, 0, false, 0, 0, 1, 0, { false, false, false } },
        { "only loops", { { 1, loop }, { 2, loop }, { 3, sample } }, 0, true, 0, 0, 1, 0, { true, false, true } },
        { "only samples", { { 1, sample }, { 10, sample } }, 0, true, 0, 0, 1, 1, { false, true, true } },
        { "both", { { 1, loop }, { 10, sample } }, 0, true, 0, 0, 1, 1, { true, true, true } },
        { "only note and beat boxes", { { 1, note }, { 2, beat } }, 0, true, 0, 0, 1, 0, { false, false, false } },
        { "a loop beside the selection", { { 11, loop } }, 0, true, 0, 0, 1, 1, { false, false, false } },
        { "a negative bound", { { 1, loop } }, 0, true, -1, 0, 1, 0, { false, false, false } },
        { "on the shown page", { { 65, sample } }, 1, true, 0, 0, 0, 0, { false, true, true } },
        { "on another page only", { { 65, sample } }, 0, true, 0, 0, 0, 0, { false, false, false } },
        { "bounds beyond the grid", { { 64, loop } }, 0, true, 6, 6, 12, 9, { true, false, true } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        dialogHostRig::HostRig rig;
        rig.context().replaceProjectData (testSupport::makePagesProject (c.boxes));
        rig.settings().setProperty (projectIdentifiers::pageNo, c.pageNo, nullptr);
        // Project, page and selection all have to be in place before the opener is called, as
        // nothing refreshes the dialog between the opening and the checks.
        modalsEditorTest::select (rig.context(), c.active, c.left, c.top, c.right, c.bottom);

        rig.processor.showEditBoxDialog();

        ASSERT_EQ (rig.shown(), &rig.host->getEditBoxContent());
        EXPECT_EQ (modalsEditorTest::enabledGroups (rig.host->getEditBoxContent()), c.expected);
        EXPECT_TRUE (rig.host->getEditBoxContent().applyBtn.isDisabled()); // reset before every opening
    }
}

TEST (ModalsEditor, EditBoxDialogReadsProjectDataOutsideTheGridShape)
{
    struct Case
    {
        const char* what;
        const char* project;
        // A juce::var, so that a case can store a double or a text as the page number.
        juce::var pageNo;
        modalsEditorTest::Groups expected;
    };

    // Three pages; page 0 holds a box that is a number, then a loop.
    const char* threePages = R"({"pages": [[6, {"type": 6}], [{"type": 5}], []]})";

    // In threePages, page 0 gives the loop result and page 1 the sample result, so the groups tell
    // which page was read. 4294967297 is 2^32 + 1 and would land on page 1 if it wrapped. Page 4
    // of a one-page project does not fall back to page 0, whose sample would show; it counts as
    // empty. A type stored as the text "6" still counts as a loop, while 66 and a box that is a
    // plain number are passed over.
    const Case cases[] {
        { "page 9 reads as page 0", threePages, 9, { true, false, true } },
        { "page -1 reads as page 0", threePages, -1, { true, false, true } },
        { "page 1", threePages, 1, { false, true, true } },
        { "an empty page", threePages, 2, { false, false, false } },
        { "a page missing", R"({"pages": [[{"type": 5}]]})", 4, { false, false, false } },
        { "a page that is no array", R"({"pages": [5, [{"type": 5}]]})", 0, { false, false, false } },
        { "no pages", R"({})", 0, { false, false, false } },
        { "a box with a type outside the kinds", R"({"pages": [[{"type": 66}, {"type": "6"}]]})", 0, { true, false, true } },
        // Beyond an int: casting was undefined for a number and wrapped a text onto page 1.
        { "a page beyond an int reads as page 0", threePages, 1.0e300, { true, false, true } },
        { "a page text beyond an int reads as page 0", threePages, "4294967297", { true, false, true } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        dialogHostRig::HostRig rig;
        rig.context().replaceProjectData (testSupport::parseJson (c.project));
        rig.settings().setProperty (projectIdentifiers::pageNo, c.pageNo, nullptr);
        // Selects all 8 columns and rows, so the expected groups depend only on the project data
        // and the page number. The pages here hold far fewer than 64 boxes, so the selection also
        // covers places with no entry.
        modalsEditorTest::select (rig.context(), true, 0, 0, 7, 7);

        rig.processor.showEditBoxDialog();

        ASSERT_EQ (rig.shown(), &rig.host->getEditBoxContent());
        EXPECT_EQ (modalsEditorTest::enabledGroups (rig.host->getEditBoxContent()), c.expected);
    }
}
