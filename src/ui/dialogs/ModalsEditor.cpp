/*
 * Puts one dialog content at a time on the main editor's overlay and remembers the others that are
 * still open beneath it. A request arrives through a function member of the processor, is moved to
 * the message thread if needed, and ends in an opener that picks the content, its title, its size
 * and the step that refreshes it. The shared open step refreshes and presents the content, then
 * stores a callback that leads back to close. The list of open dialogs is the shared state: its
 * last entry is the one on the overlay, so presenting and closing must change list and overlay
 * together.
 */
#include "ui/dialogs/ModalsEditor.h"

#include "model/BoxType.h"
#include "model/Identifiers.h"
#include "model/ProjectSettingsKeys.h"
#include "model/WorkingStateKeys.h"
#include "processor/TsAudioProcessor.h"
#include "zetgui/components/DialogOverlay.h"

#include <algorithm>

namespace modalsEditor
{
namespace
{
/** Only a secure page is offered for download; anything else counts as none. */
juce::String downloadPage (const juce::String& url)
{
    return url.startsWithIgnoreCase ("https://") && url.length() > 8 ? url : juce::String();
}
} // namespace
} // namespace modalsEditor

// The safe pointer to this host is made here, before the openers are filled, because a call from
// another thread copies it as soon as an opener can be reached.
ModalsEditor::ModalsEditor (TsAudioProcessor& processorToUse)
    : processor (processorToUse),
      self (this)
{
    fillOpeners();
}

ModalsEditor::~ModalsEditor()
{
    // The openers capture this. The destructor body runs before the members are destroyed, so the
    // processor has dropped those lambdas by the time the contents go.
    emptyOpeners();
}

std::unique_ptr<CheckForUpdatesContent> ModalsEditor::makeCheckForUpdatesContent()
{
    // This content is built without the processor, so its failure message is wired up here. The
    // alert callback is looked up when a page fails to open, not now, so one that is set later
    // still gets the message.
    auto content = std::make_unique<CheckForUpdatesContent>();
    content->webPages.onNotOpened = [this] (const juce::String& address) {
        if (processor.alertCallback != nullptr)
            processor.alertCallback (WebPageOpener::notOpenedTitle, WebPageOpener::notOpenedMessage (address));
    };
    return content;
}

std::vector<juce::Component*> ModalsEditor::getBuiltContents() const
{
    std::vector<juce::Component*> built;

    // getIfBuilt gives null for a content that has not been made, so asking for the list builds
    // nothing. The casts bring the different content types to one pointer type for the loop. A new
    // dialog needs its own entry here.
    for (auto* content : { static_cast<juce::Component*> (exampleContent.getIfBuilt()),
                           static_cast<juce::Component*> (genericTextContent.getIfBuilt()),
                           static_cast<juce::Component*> (changeTempoContent.getIfBuilt()),
                           static_cast<juce::Component*> (editBoxContent.getIfBuilt()),
                           static_cast<juce::Component*> (settingsContent.getIfBuilt()),
                           static_cast<juce::Component*> (aboutContent.getIfBuilt()),
                           static_cast<juce::Component*> (projectInfoContent.getIfBuilt()),
                           static_cast<juce::Component*> (renderContent.getIfBuilt()),
                           static_cast<juce::Component*> (checkForUpdatesContent.getIfBuilt()) })
        if (content != nullptr)
            built.push_back (content);

    return built;
}

//==============================================================================
void ModalsEditor::onMessageThread (std::function<void (ModalsEditor&)> call)
{
    // On the message thread the call has finished when this returns; from another thread the
    // caller goes on at once and the dialog appears later.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        call (*this);
        return;
    }

    // The safe pointer was made on the message thread; copying it here only
    // counts a reference, and it is read on the message thread alone.
    juce::MessageManager::callAsync ([host = self, posted = std::move (call)] {
        // Null once the host has been deleted, in which case the posted call is dropped.
        if (auto* h = host.getComponent())
            posted (*h);
    });
}

void ModalsEditor::fillOpeners()
{
    // The lambdas below copy their arguments into the call, since a posted call may run after the
    // caller's own variables are gone.
    auto& p = processor;

    p.showExampleDialog = [this] { onMessageThread ([] (ModalsEditor& h) { h.openExampleDialog(); }); };
    p.showGenericTextDialog = [this] (juce::String title, juce::String text, int width, int height) {
        onMessageThread ([title, text, width, height] (ModalsEditor& h) { h.openGenericTextDialog (title, text, width, height); });
    };
    p.showChangeTempoDialog = [this] { onMessageThread ([] (ModalsEditor& h) { h.openChangeTempoDialog(); }); };
    p.showEditBoxDialog = [this] { onMessageThread ([] (ModalsEditor& h) { h.openEditBoxDialog(); }); };
    p.showSettingsDialog = [this] { onMessageThread ([] (ModalsEditor& h) { h.openSettingsDialog(); }); };
    p.showAboutDialog = [this] { onMessageThread ([] (ModalsEditor& h) { h.openAboutDialog(); }); };
    p.showProjectInfoDialog = [this] { onMessageThread ([] (ModalsEditor& h) { h.openProjectInfoDialog(); }); };
    p.showRenderDialog = [this] (std::function<void (juce::String, int)> onRender) {
        // std::function must be copyable, so the callback travels in a shared holder.
        auto holder = std::make_shared<std::function<void (juce::String, int)>> (std::move (onRender));
        // The holder is shared, so the const lambda can still move the callback out of it. That
        // leaves the holder's function spent, which is fine because the call runs once.
        onMessageThread ([holder] (ModalsEditor& h) { h.openRenderDialog (std::move (*holder)); });
    };
    p.showCheckForUpdatesDialog = [this] (juce::String title, juce::String message, juce::String url) {
        onMessageThread ([title, message, url] (ModalsEditor& h) { h.openCheckForUpdatesDialog (title, message, url); });
    };
}

void ModalsEditor::emptyOpeners()
{
    // Must name the same members as fillOpeners; one left out would keep a lambda pointing at a
    // destroyed host. An empty std::function throws when called, so callers have to test the
    // member first.
    auto& p = processor;
    p.showExampleDialog = nullptr;
    p.showGenericTextDialog = nullptr;
    p.showChangeTempoDialog = nullptr;
    p.showEditBoxDialog = nullptr;
    p.showSettingsDialog = nullptr;
    p.showAboutDialog = nullptr;
    p.showProjectInfoDialog = nullptr;
    p.showRenderDialog = nullptr;
    p.showCheckForUpdatesDialog = nullptr;
}

//==============================================================================
void ModalsEditor::open (juce::Component& content, const juce::String& title, int width, int height,
                         const std::function<void()>& refresh, std::function<void()>& onClose)
{
    // Latched for the close callbacks, so they work on the overlay that this opening used. With no
    // layer yet it becomes null, and close then returns at once.
    activeOverlay = dialogOverlay;

    if (activeOverlay != nullptr)
    {
        activeOverlay->setVisible (true);

        // The refresh runs synchronously before the content is presented and is not kept, so a
        // refresh lambda may refer to the opener's own arguments. Without a layer it does not run.
        if (refresh)
            refresh();

        present (content, title, width, height);
    }

    // Capturing the content by reference holds because the host keeps its contents until it is
    // destroyed itself. The slot belongs to the content, and assigning it replaces the callback of
    // the previous opening.
    onClose = [this, &content] { close (content); };
}

void ModalsEditor::present (juce::Component& content, const juce::String& title, int width, int height)
{
    // The last entry is the dialog on the overlay. It is taken off but stays in the list; if it is
    // the same content, it is left in place.
    if (! openDialogs.empty() && openDialogs.back().content != &content)
        activeOverlay->removeChildComponent (openDialogs.back().content);

    // Erasing before adding keeps a content in the list at most once, with its newest title and
    // size. With A and B open, opening A again turns the list from A, B into B, A.
    openDialogs.erase (std::remove_if (openDialogs.begin(), openDialogs.end(),
                                       [&content] (const OpenDialog& d) { return d.content == &content; }),
                       openDialogs.end());
    openDialogs.push_back ({ &content, title, width, height });
    activeOverlay->open (&content, (float) width, (float) height, title);
}

void ModalsEditor::close (juce::Component& content)
{
    if (activeOverlay == nullptr)
        return;

    // Whether the content was on top has to be settled before the erase, which invalidates the
    // iterator.
    const auto found = std::find_if (openDialogs.begin(), openDialogs.end(),
                                     [&content] (const OpenDialog& d) { return d.content == &content; });
    const auto wasShown = found != openDialogs.end() && std::next (found) == openDialogs.end();

    if (found != openDialogs.end())
        openDialogs.erase (found);

    activeOverlay->removeChildComponent (&content);

    if (openDialogs.empty())
    {
        activeOverlay->setVisible (false);
        return;
    }

    // Closing a dialog that lies beneath leaves the shown one alone: with A, B open, closing A
    // leaves B on the overlay untouched. Closing B instead brings A back without running its
    // refresh.
    if (wasShown)
    {
        const auto beneath = openDialogs.back();
        activeOverlay->open (beneath.content, (float) beneath.width, (float) beneath.height, beneath.title);
    }
}

std::vector<juce::Component*> ModalsEditor::getOpenDialogs() const
{
    std::vector<juce::Component*> contents;

    for (const auto& d : openDialogs)
        contents.push_back (d.content);

    return contents;
}

//==============================================================================
void ModalsEditor::openExampleDialog()
{
    auto& content = getExampleContent();
    // The empty braces make an empty refresh function, which open skips.
    open (content, "Example Dialog Content", 350, 170, {}, content.onClose);
}

void ModalsEditor::openGenericTextDialog (juce::String title, juce::String text, int width, int height)
{
    auto& content = getGenericTextContent();

    // The title and size are the content's as just set.
    if (dialogOverlay != nullptr)
        content.setContent (std::move (title), std::move (text), width, height);

    // Title and size are read from the content, so it has to be filled before this call instead of
    // in a refresh, which would run too late to affect them. Without a layer this merely sets the
    // close callback.
    open (content, content.title, (int) content.width, (int) content.height, {}, content.onClose);
}

void ModalsEditor::openChangeTempoDialog()
{
    auto& content = getChangeTempoContent();
    open (
        content, "Convert Loop Tempo", 300, 140, [&content] { content.refresh(); }, content.onClose);
}

void ModalsEditor::openEditBoxDialog()
{
    auto& content = getEditBoxContent();
    open (
        content, "Edit Box Content", 580, 368,
        [this, &content] {
        // The reset comes first, so the scan of the selection has the last word on which groups
        // are enabled.
        content.reset();
        scanSelection();
        },
        content.onClose);
}

void ModalsEditor::scanSelection()
{
    auto& context = processor.getContext();
    auto loopSelected = false;
    auto sampleSelected = false;

    // Without a usable selection both flags stay false, and the call at the end still passes them
    // on.
    if (context.hasUsableSelection())
    {
        const auto pageNo = ProjectSettingsKeys::readPageNo (context.settings);
        const auto* pages = context.projectData[projectIdentifiers::pages].getArray();
        // getArray gives null for a value that is no array, so missing pages, a page number past
        // the end and a malformed page all lead to a null pointer and no scan.
        const auto* boxes = pages != nullptr && pageNo < pages->size() ? pages->getReference (pageNo).getArray() : nullptr;

        if (boxes != nullptr)
        {
            // Rows and columns are clamped to 0-7. For top 2, bottom 3, left 6 and right 9, the
            // right edge becomes 7 and the loop visits indices 22, 23, 30 and 31.
            const auto within = [] (int v) { return juce::jlimit (0, 7, v); };

            for (auto row = within (context.selectionTop); row <= within (context.selectionBottom); ++row)
                for (auto column = within (context.selectionLeft); column <= within (context.selectionRight); ++column)
                {
                    // A box that is no object reads as an empty pad.
                    const auto index = column + row * 8;
                    const auto type = index < boxes->size() ? boxTypeOf (boxes->getReference (index)) : BoxType::empty;
                    // The flags accumulate over the selection, so one holding both kinds of box
                    // enables both groups.
                    loopSelected = loopSelected || type == BoxType::loop;
                    sampleSelected = sampleSelected || type == BoxType::sample;
                }
        }
    }

    getEditBoxContent().enableGroups (loopSelected, sampleSelected);
    getEditBoxContent().repaint();
}

void ModalsEditor::openSettingsDialog()
{
    auto& content = getSettingsContent();
    open (
        content, "Project Settings", 390, 250, [&content] { content.loadSettings(); }, content.onClose);
}

void ModalsEditor::openAboutDialog()
{
    auto& content = getAboutContent();
    open (
        content, "About", 270, 160, [&content] { content.rebuildText(); }, content.onClose);
}

void ModalsEditor::openProjectInfoDialog()
{
    auto& content = getProjectInfoContent();
    open (
        content, "Project Notes", 500, 400,
        [&content] {
        content.updateStyle();
        // The stored notes replace the editor's text at each opening with a layer; settings
        // without notes give an empty text.
        content.notesEditor.setText (content.settings.getProperty (projectIdentifiers::projectNotes, "").toString(),
                                     false);
        content.notesEditor.moveCaretToEnd();
        },
        content.onClose);
}

void ModalsEditor::openRenderDialog (std::function<void (juce::String, int)> onRender)
{
    auto& content = getRenderContent();
    // The callback is captured by reference and moved from, which works because open runs the
    // refresh before it returns. The close callback goes into the cancel slot here.
    open (
        content, "Render Audio", 265, 165, [this, &onRender] { fillRenderContent (std::move (onRender)); },
        content.onCancel);
}

void ModalsEditor::fillRenderContent (std::function<void (juce::String, int)> onRender)
{
    auto& content = getRenderContent();
    auto& settings = processor.getContext().settings;

    // The content is kept between openings, so the list is emptied first; otherwise a second
    // opening would add the three formats again.
    content.formatSelect.list.clear();
    content.formatSelect.clearSelection();
    content.formatSelect.list.addItem ("WAV", 1);
    content.formatSelect.list.addItem ("AIF", 2);
    content.formatSelect.list.addItem ("MP3", 3);

    // Values from elsewhere that name no item load as the defaults.
    const auto format = WorkingStateKeys::readRenderFormat (settings);
    const auto bitrate = WorkingStateKeys::readRenderBitrate (settings);

    content.selectedFormat = format;
    content.formatSelect.setSelectedId (format, false);
    content.selectedBitrate = bitrate;
    content.bitrateSelect.setSelectedId (bitrate, false);
    // The bitrate choice is shown for format 3, the MP3 item added above, and hidden for the other
    // two.
    content.bitrateSelect.setVisible (format == 3);

    // Shown in kHz with one decimal: 44100 becomes "44.1 kHz" and 48000 becomes "48.0 kHz".
    content.sampleRateText = juce::String (processor.getSampleRate() / 1000.0, 1) + " kHz";
    content.repaint();

    // Replaced at each opening, so it carries the latest caller's callback. The dialog closes
    // before that callback runs, and the callback may be empty. Cancelling runs the close alone
    // and leaves the caller uncalled.
    content.onRender = [this, callerOnRender = std::move (onRender)] (juce::String formatText, int kbps) {
        close (getRenderContent());

        if (callerOnRender)
            callerOnRender (formatText, kbps);
    };
}

void ModalsEditor::openCheckForUpdatesDialog (juce::String title, juce::String message, juce::String url)
{
    auto& content = getCheckForUpdatesContent();

    // The result is loaded before open, which takes the dialog's title from the content. An
    // address that downloadPage rejects reaches the content as an empty string.
    if (dialogOverlay != nullptr)
        content.showResult (title, message, modalsEditor::downloadPage (url));

    open (
        content, content.title, 300, 120, [&content] { content.repaint(); }, content.onClose);
}
