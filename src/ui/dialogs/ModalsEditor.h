#pragma once

#include "ui/BuiltOnFirstUse.h"
#include "ui/dialogs/AboutContent.h"
#include "ui/dialogs/ChangeTempoContent.h"
#include "ui/dialogs/EditBoxContent.h"
#include "ui/dialogs/ExampleDialogContent.h"
#include "ui/dialogs/GenericTextContent.h"
#include "ui/dialogs/ProjectInfoContent.h"
#include "ui/dialogs/RenderContent.h"
#include "ui/dialogs/SettingsContent.h"
#include "ui/main/CheckForUpdatesContent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class TsAudioProcessor;

namespace zet
{
class DialogOverlay;
}

/** The host of the new-style dialogs. It owns one content per dialog and
    fills the processor's dialog openers (showAboutDialog and the others), so
    that anything that reaches the processor can open a dialog; each opener
    refreshes its content and shows it centred in the main editor's dialog
    layer with a fixed title and size.

    One dialog at a time: a dialog opened over another hides it, and closing
    the later one shows the earlier one again as it was (title, size and
    unsaved edits); the layer hides when the last one closes. Opening the
    dialog already shown refreshes it in place.

    Each content is made when its dialog first opens (or a caller first asks
    for it) and kept until the host goes.

    The main editor builds the host and then hands it its dialog layer; until
    then openers show nothing. The host is never shown itself; it is a
    component so that calls posted from other threads can tell whether it
    still lives.

    Message thread only, except the processor's opener members, which may be
    called from any thread: off the message thread they post the call, and a
    posted call does nothing once the host is gone.
*/
class ModalsEditor : public juce::Component
{
public:
    /** Fills the processor's dialog openers; makes no content. */
    explicit ModalsEditor (TsAudioProcessor& processorToUse);

    /** Empties the processor's dialog openers before any content goes. */
    ~ModalsEditor() override;

    //==============================================================================
    // The openers. Message thread.
    void openExampleDialog();
    void openGenericTextDialog (juce::String title, juce::String text, int width, int height);
    void openChangeTempoDialog();
    void openEditBoxDialog();
    void openSettingsDialog();
    void openAboutDialog();
    void openRenderDialog (std::function<void (juce::String, int)> onRender);
    void openCheckForUpdatesDialog (juce::String title, juce::String message, juce::String url);
    void openProjectInfoDialog();

    /** The open dialogs' contents from the earliest to the one shown; empty
        when the layer is hidden.
    */
    std::vector<juce::Component*> getOpenDialogs() const;

private:
    struct OpenDialog
    {
        juce::Component* content;
        juce::String title;
        int width;
        int height;
    };

    /** The steps every opener shares: refresh and show when there is a layer,
        and in any case give the content its close callback.
    */
    void open (juce::Component& content, const juce::String& title, int width, int height,
               const std::function<void()>& refresh, std::function<void()>& onClose);

    /** Hides the dialog shown now (it stays open beneath) and shows content
        on top; content already open anywhere is moved to the top.
    */
    void present (juce::Component& content, const juce::String& title, int width, int height);

    /** A content's close: takes it out of the layer and the open dialogs, and
        shows the one beneath again, or hides the layer when none is left.
    */
    void close (juce::Component& content);

    void fillRenderContent (std::function<void (juce::String, int)> onRender);

    /** Enables the edit box dialog's loop and sample controls by the boxes of
        the grid selection on the shown page. Project data that breaks the
        grid's shape is read as far as it goes: a page number outside 0-7
        reads as 0, the selection is kept within the 8 × 8 grid, and a missing
        page or a box that is no object counts as no box.
    */
    void scanSelection();
    void fillOpeners();
    void emptyOpeners();

    /** Calls call on the message thread with the host: at once there, else
        posted, and dropped should the host be gone by then.
    */
    void onMessageThread (std::function<void (ModalsEditor&)> call);

public:
    //==============================================================================
    /** The main editor's dialog layer; null until the editor sets it. */
    zet::DialogOverlay* dialogOverlay = nullptr;

    TsAudioProcessor& processor;

    /** The layer the latest opener used; the close callbacks work on it. */
    zet::DialogOverlay* activeOverlay = nullptr;

    //==============================================================================
    // One content per dialog, made on the first call and kept between
    // openings; the openers refresh them. Message thread.
    ExampleDialogContent& getExampleContent() { return exampleContent.get(); }
    GenericTextContent& getGenericTextContent() { return genericTextContent.get(); }
    ChangeTempoContent& getChangeTempoContent() { return changeTempoContent.get(); }
    EditBoxContent& getEditBoxContent() { return editBoxContent.get(); }
    SettingsContent& getSettingsContent() { return settingsContent.get(); }
    AboutContent& getAboutContent() { return aboutContent.get(); }
    ProjectInfoContent& getProjectInfoContent() { return projectInfoContent.get(); }
    RenderContent& getRenderContent() { return renderContent.get(); }
    CheckForUpdatesContent& getCheckForUpdatesContent() { return checkForUpdatesContent.get(); }

    /** The contents made so far, in the order of the getters above. */
    [[nodiscard]] std::vector<juce::Component*> getBuiltContents() const;

private:
    std::unique_ptr<CheckForUpdatesContent> makeCheckForUpdatesContent();

    template <typename Content>
    std::function<std::unique_ptr<Content>()> makerWithProcessor()
    {
        return [this] { return std::make_unique<Content> (processor); };
    }

    BuiltOnFirstUse<ExampleDialogContent> exampleContent { makerWithProcessor<ExampleDialogContent>() };
    BuiltOnFirstUse<GenericTextContent> genericTextContent { [] { return std::make_unique<GenericTextContent>(); } };
    BuiltOnFirstUse<ChangeTempoContent> changeTempoContent { makerWithProcessor<ChangeTempoContent>() };
    BuiltOnFirstUse<EditBoxContent> editBoxContent { makerWithProcessor<EditBoxContent>() };
    BuiltOnFirstUse<SettingsContent> settingsContent { makerWithProcessor<SettingsContent>() };
    BuiltOnFirstUse<AboutContent> aboutContent { makerWithProcessor<AboutContent>() };
    BuiltOnFirstUse<ProjectInfoContent> projectInfoContent { makerWithProcessor<ProjectInfoContent>() };
    BuiltOnFirstUse<RenderContent> renderContent { makerWithProcessor<RenderContent>() };
    BuiltOnFirstUse<CheckForUpdatesContent> checkForUpdatesContent { [this] { return makeCheckForUpdatesContent(); } };

    std::vector<OpenDialog> openDialogs;
    juce::Component::SafePointer<ModalsEditor> self;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModalsEditor)
};
