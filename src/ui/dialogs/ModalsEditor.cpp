#include "ui/dialogs/ModalsEditor.h"

#include "model/BoxType.h"
#include "model/Identifiers.h"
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

ModalsEditor::ModalsEditor (TsAudioProcessor& processorToUse)
    : processor (processorToUse),
      exampleContent (processorToUse),
      changeTempoContent (processorToUse),
      editBoxContent (processorToUse),
      settingsContent (processorToUse),
      aboutContent (processorToUse),
      projectInfoContent (processorToUse),
      renderContent (processorToUse),
      self (this)
{
    fillOpeners();

    checkForUpdatesContent.webPages.onNotOpened = [this] (const juce::String& address) {
        if (processor.alertCallback != nullptr)
            processor.alertCallback (WebPageOpener::notOpenedTitle, WebPageOpener::notOpenedMessage (address));
    };
}

ModalsEditor::~ModalsEditor()
{
    emptyOpeners();
}

//==============================================================================
void ModalsEditor::onMessageThread (std::function<void (ModalsEditor&)> call)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        call (*this);
        return;
    }

    // The safe pointer was made on the message thread; copying it here only
    // counts a reference, and it is read on the message thread alone.
    juce::MessageManager::callAsync ([host = self, posted = std::move (call)] {
        if (auto* h = host.getComponent())
            posted (*h);
    });
}

void ModalsEditor::fillOpeners()
{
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
        onMessageThread ([holder] (ModalsEditor& h) { h.openRenderDialog (std::move (*holder)); });
    };
    p.showCheckForUpdatesDialog = [this] (juce::String title, juce::String message, juce::String url) {
        onMessageThread ([title, message, url] (ModalsEditor& h) { h.openCheckForUpdatesDialog (title, message, url); });
    };
}

void ModalsEditor::emptyOpeners()
{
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
    activeOverlay = dialogOverlay;

    if (activeOverlay != nullptr)
    {
        activeOverlay->setVisible (true);

        if (refresh)
            refresh();

        present (content, title, width, height);
    }

    onClose = [this, &content] { close (content); };
}

void ModalsEditor::present (juce::Component& content, const juce::String& title, int width, int height)
{
    if (! openDialogs.empty() && openDialogs.back().content != &content)
        activeOverlay->removeChildComponent (openDialogs.back().content);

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
    open (exampleContent, "Example Dialog Content", 350, 170, {}, exampleContent.onClose);
}

void ModalsEditor::openGenericTextDialog (juce::String title, juce::String text, int width, int height)
{
    auto& content = genericTextContent;

    // The title and size are the content's as just set.
    if (dialogOverlay != nullptr)
        content.setContent (std::move (title), std::move (text), width, height);

    open (content, content.title, (int) content.width, (int) content.height, {}, content.onClose);
}

void ModalsEditor::openChangeTempoDialog()
{
    open (
        changeTempoContent, "Convert Loop Tempo", 300, 140, [this] { changeTempoContent.refresh(); },
        changeTempoContent.onClose);
}

void ModalsEditor::openEditBoxDialog()
{
    open (
        editBoxContent, "Edit Box Content", 580, 368,
        [this] {
        editBoxContent.reset();
        scanSelection();
        },
        editBoxContent.onClose);
}

void ModalsEditor::scanSelection()
{
    auto& context = processor.getContext();
    auto loopSelected = false;
    auto sampleSelected = false;

    if (context.hasUsableSelection())
    {
        auto pageNo = (int) context.settings.getProperty (projectIdentifiers::pageNo, 0);
        if (pageNo < 0 || pageNo > 7)
            pageNo = 0;

        const auto* pages = context.projectData[projectIdentifiers::pages].getArray();
        const auto* boxes = pages != nullptr && pageNo < pages->size() ? pages->getReference (pageNo).getArray() : nullptr;

        if (boxes != nullptr)
        {
            const auto within = [] (int v) { return juce::jlimit (0, 7, v); };

            for (auto row = within (context.selectionTop); row <= within (context.selectionBottom); ++row)
                for (auto column = within (context.selectionLeft); column <= within (context.selectionRight); ++column)
                {
                    // A box that is no object reads as an empty pad.
                    const auto index = column + row * 8;
                    const auto type = index < boxes->size() ? boxTypeOf (boxes->getReference (index)) : BoxType::empty;
                    loopSelected = loopSelected || type == BoxType::loop;
                    sampleSelected = sampleSelected || type == BoxType::sample;
                }
        }
    }

    editBoxContent.enableGroups (loopSelected, sampleSelected);
    editBoxContent.repaint();
}

void ModalsEditor::openSettingsDialog()
{
    open (
        settingsContent, "Project Settings", 390, 250, [this] { settingsContent.loadSettings(); },
        settingsContent.onClose);
}

void ModalsEditor::openAboutDialog()
{
    open (
        aboutContent, "About", 270, 160, [this] { aboutContent.rebuildText(); }, aboutContent.onClose);
}

void ModalsEditor::openProjectInfoDialog()
{
    open (
        projectInfoContent, "Project Notes", 500, 400,
        [this] {
        auto& content = projectInfoContent;
        content.updateStyle();
        content.notesEditor.setText (content.settings.getProperty (projectIdentifiers::projectNotes, "").toString(),
                                     false);
        content.notesEditor.moveCaretToEnd();
        },
        projectInfoContent.onClose);
}

void ModalsEditor::openRenderDialog (std::function<void (juce::String, int)> onRender)
{
    open (
        renderContent, "Render Audio", 265, 165, [this, &onRender] { fillRenderContent (std::move (onRender)); },
        renderContent.onCancel);
}

void ModalsEditor::fillRenderContent (std::function<void (juce::String, int)> onRender)
{
    auto& content = renderContent;
    auto& settings = processor.getContext().settings;

    content.formatSelect.list.clear();
    content.formatSelect.clearSelection();
    content.formatSelect.list.addItem ("WAV", 1);
    content.formatSelect.list.addItem ("AIF", 2);
    content.formatSelect.list.addItem ("MP3", 3);

    // Values from elsewhere that name no item load as the defaults.
    auto format = (int) settings.getProperty (projectIdentifiers::renderFormat, 1);
    if (format < 1 || format > 3)
        format = 1;

    auto bitrate = (int) settings.getProperty (projectIdentifiers::renderBitrate, 256);
    if (bitrate != 128 && bitrate != 192 && bitrate != 256 && bitrate != 320)
        bitrate = 256;

    content.selectedFormat = format;
    content.formatSelect.setSelectedId (format, false);
    content.selectedBitrate = bitrate;
    content.bitrateSelect.setSelectedId (bitrate, false);
    content.bitrateSelect.setVisible (format == 3);

    content.sampleRateText = juce::String (processor.getSampleRate() / 1000.0, 1) + " kHz";
    content.repaint();

    content.onRender = [this, callerOnRender = std::move (onRender)] (juce::String formatText, int kbps) {
        close (renderContent);

        if (callerOnRender)
            callerOnRender (formatText, kbps);
    };
}

void ModalsEditor::openCheckForUpdatesDialog (juce::String title, juce::String message, juce::String url)
{
    auto& content = checkForUpdatesContent;

    if (dialogOverlay != nullptr)
        content.showResult (title, message, modalsEditor::downloadPage (url));

    open (
        content, content.title, 300, 120, [&content] { content.repaint(); }, content.onClose);
}
