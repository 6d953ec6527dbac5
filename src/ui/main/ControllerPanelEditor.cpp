#include "ui/main/ControllerPanelEditor.h"

#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/LaunchpadEvent.h"
#include "model/VarReader.h"
#include "model/WorkingStateKeys.h"
#include "processor/TsAudioProcessor.h"
#include "resources/EmbeddedResources.h"
#include "zetgui/themes/ColourContrast.h"
#include "zetgui/themes/Themes.h"

namespace controllerPanelEditor
{
namespace
{
/** The logo's pixel size; its width at logoBoxHeight is rounded from this ratio. */
constexpr float logoPixelWidth = 660.0f;
constexpr float logoPixelHeight = 106.0f;
/** Where the logo's letters begin, and their fill, in the image's pixels. */
constexpr float logoLettersX = 112.0f;
const juce::Colour logoLetterFill (0xfff2f3f5);

/** The grid's height plus the rows above and below it. */
constexpr int heightAroundGrid = 104;
} // namespace
} // namespace controllerPanelEditor

namespace ids = projectIdentifiers;

ControllerPanelEditor::ControllerPanelEditor (TsAudioProcessor& processorToUse)
    : mainMenu (processorToUse),
      tooltipWindow (*this, processorToUse.getContext().handOverPoll, tooltipLookAndFeel, tooltipDelayMs),
      leftToolbar (processorToUse),
      context (processorToUse.getContext()),
      settings (processorToUse.getContext().settings),
      processor (processorToUse),
      grid (processorToUse),
      launchpadEvents (processorToUse.getContext().launchpadEvents),
      boxEditor (processorToUse),
      pageEditor (processorToUse),
      timeline (processorToUse),
      player (processorToUse),
      tempo (processorToUse),
      masterVolume (processorToUse),
      mediaExplorer (processorToUse)
{
    setOpaque (true);
    setName ("Controller Panel");
    setComponentID ("ControllerPanelEditor");
    setWantsKeyboardFocus (true);

    panelHeight = LaunchpadEditor::getPreferredBounds().getHeight() + controllerPanelEditor::heightAroundGrid;

    for (auto* child : { static_cast<juce::Component*> (&mainMenu), static_cast<juce::Component*> (&player), static_cast<juce::Component*> (&tempo),
                         static_cast<juce::Component*> (&masterVolume), static_cast<juce::Component*> (&grid),
                         static_cast<juce::Component*> (&leftToolbar) })
        addAndMakeVisible (child);

    // Hidden until the modal bus opens one; later ones lie above earlier ones.
    for (auto* child : { static_cast<juce::Component*> (&timeline), static_cast<juce::Component*> (&boxEditor),
                         static_cast<juce::Component*> (&pageEditor), static_cast<juce::Component*> (&mediaExplorer) })
        addChildComponent (child);

    subscribeEvents();

    logoImage = juce::ImageCache::getFromMemory (embeddedResources::applogo_light_png,
                                                 (int) embeddedResources::applogo_light_pngSize);
}

ControllerPanelEditor::~ControllerPanelEditor()
{
    if (modalSubscriptionId != -1)
    {
        context.modalEvents.unsubscribe (modalSubscriptionId);
        modalSubscriptionId = -1;
    }

    logoImage = {};
}

void ControllerPanelEditor::subscribeEvents()
{
    if (modalSubscriptionId != -1)
        return;

    // The bus calls on the emitting thread: every event, wherever it comes
    // from, is handled later on the message thread, and only while the panel
    // lives.
    modalSubscriptionId = context.modalEvents.subscribe (
        [safeThis = juce::Component::SafePointer<ControllerPanelEditor> (this)] (ModalTypes type, const juce::var& payload) {
        juce::MessageManager::callAsync ([safeThis, type, payload] {
            if (auto* panel = safeThis.getComponent())
                panel->dispatchControllerPanelEvent (type, payload);
        });
    });
}

void ControllerPanelEditor::dispatchControllerPanelEvent (ModalTypes type, juce::var)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (type == ModalTypes::OpenBoxEditor || type == ModalTypes::CloseBoxEditor)
        switchBoxEditor (type == ModalTypes::OpenBoxEditor);
    else if (type == ModalTypes::OpenPageEditor || type == ModalTypes::ClosePageEditor)
        switchPageEditor (type == ModalTypes::OpenPageEditor);
    else if (type == ModalTypes::OpenTimeline || type == ModalTypes::CloseTimeline)
        switchTimeline (type == ModalTypes::OpenTimeline);
    else if (type == ModalTypes::OpenMediaExplorer || type == ModalTypes::CloseMediaExplorer)
        showMediaExplorer (type == ModalTypes::OpenMediaExplorer);
}

// The requesters post the closing codes they need first: opening one editor
// does not close the other (with both open the page editor lies above).
void ControllerPanelEditor::switchBoxEditor (bool open)
{
    writeFlag (ids::boxEdited, open);
    boxEditor.setVisible (open);
    announceEditorToggled();
    blockInputWhileEditing();

    if (open)
    {
        timeline.setVisible (false);
        closeMediaExplorer();
        context.selectionActive = false;
        context.selectionLeft = context.selectionTop = context.selectionRight = context.selectionBottom = -1;
        boxEditor.subscribeEvents();
    }
    else
    {
        showTimelineIfKept();
        boxEditor.deactivate();
    }

    forceRelayout();
}

void ControllerPanelEditor::switchPageEditor (bool open)
{
    writeFlag (ids::pageEdited, open);
    pageEditor.setVisible (open);
    announceEditorToggled();
    blockInputWhileEditing();

    if (open)
    {
        timeline.setVisible (false);
        closeMediaExplorer();
        pageEditor.activate();
    }
    else
    {
        showTimelineIfKept();
        pageEditor.deactivate();
    }

    forceRelayout();
}

void ControllerPanelEditor::switchTimeline (bool open)
{
    writeFlag (ids::timelineActive, open);

    if (open)
    {
        closeMediaExplorer();

        // Under an open editor it waits, hidden, until the editor closes.
        if (! readFlag (ids::boxEdited) && ! readFlag (ids::pageEdited))
            timeline.setVisible (true);

        timeline.activate();
    }
    else
    {
        timeline.setVisible (false);
        timeline.deactivate();
    }

    forceRelayout();
}

void ControllerPanelEditor::showMediaExplorer (bool open)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (open && ! mediaExplorer.isVisible())
    {
        writeFlag (ids::mediaExplorerActive, true);
        mediaExplorer.setVisible (true);

        if (boxEditor.isVisible())
        {
            writeFlag (ids::boxEdited, false);
            boxEditor.setVisible (false);
            boxEditor.deactivate();
        }

        if (pageEditor.isVisible())
        {
            writeFlag (ids::pageEdited, false);
            pageEditor.setVisible (false);
            pageEditor.deactivate();
        }

        // Hidden only: "timelineActive" brings it back when the explorer closes.
        timeline.setVisible (false);
        writeFlag (ids::blockControllerInput, false);
        grid.takeFocusAtNextTick (true);
        mediaExplorer.activate();
        forceRelayout();
    }
    else if (mediaExplorer.isVisible())
    {
        writeFlag (ids::mediaExplorerActive, false);
        mediaExplorer.setVisible (false);
        mediaExplorer.deactivate();

        if (readFlag (ids::timelineActive) && ! readFlag (ids::boxEdited) && ! readFlag (ids::pageEdited))
            timeline.setVisible (true);

        forceRelayout();
    }
    else
    {
        writeFlag (ids::mediaExplorerActive, false);
    }
}

void ControllerPanelEditor::closeMediaExplorer()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (! mediaExplorer.isVisible())
        return;

    writeFlag (ids::mediaExplorerActive, false);
    mediaExplorer.setVisible (false);
    mediaExplorer.deactivate();

    // The toolbar's button follows the key; this panel's own handler gets the
    // 45 later, finds the explorer hidden and only writes the key again.
    context.modalEvents.emit (ModalTypes::CloseMediaExplorer, {});
}

void ControllerPanelEditor::forceRelayout()
{
    JUCE_ASSERT_MESSAGE_THREAD

    // Two changes, so that the main editor's listener hears one even when
    // "panelType" is 1 already; each relayout reads the key when it runs.
    settings.setProperty (ids::panelType, TsAudioProcessor::relayoutPanelType, nullptr);
    settings.setProperty (ids::panelType, WorkingStateKeys::controllerPanelType, nullptr);
}

bool ControllerPanelEditor::readFlag (const juce::Identifier& key) const
{
    return VarReader::readBool (settings, key, false);
}

void ControllerPanelEditor::writeFlag (const juce::Identifier& key, bool value)
{
    settings.setProperty (key, value, nullptr);
}

void ControllerPanelEditor::announceEditorToggled()
{
    LaunchpadEvent event;
    event.type = LaunchpadEvent::editorToggled;
    launchpadEvents.emit (event);
}

// While an editor is open, device presses edit rather than play, and the
// grid leaves the keyboard to the editor; when neither is open the grid
// takes the focus back at its next tick.
void ControllerPanelEditor::blockInputWhileEditing()
{
    const auto editing = readFlag (ids::boxEdited) || readFlag (ids::pageEdited);
    writeFlag (ids::blockControllerInput, editing);
    grid.takeFocusAtNextTick (! editing);
}

// The timeline comes back from under a closing editor unless the explorer covers it.
void ControllerPanelEditor::showTimelineIfKept()
{
    if (readFlag (ids::timelineActive) && ! mediaExplorer.isVisible())
        timeline.setVisible (true);
}

//==============================================================================
void ControllerPanelEditor::paint (juce::Graphics& g)
{
    const auto& theme = *zet::Themes::getInstance().theme;
    g.fillAll (theme.backgroundColor);

    if (! logoImage.isValid())
        return;

    g.drawImage (logoImage, logoBounds, juce::RectanglePlacement::fillDestination);

    // At this size the letters' dark edge is under a pixel wide: on a
    // background their light fill does not stand out from, they take the
    // theme's text colour instead (the grid mark keeps its colours).
    if (zet::ColourContrast::ratio (controllerPanelEditor::logoLetterFill, theme.backgroundColor) < 3.0)
    {
        const juce::Graphics::ScopedSaveState state (g);
        const auto lettersX = logoBounds.getX()
                            + logoBounds.getWidth() * controllerPanelEditor::logoLettersX / controllerPanelEditor::logoPixelWidth;
        g.reduceClipRegion (logoBounds.withLeft (lettersX).getSmallestIntegerContainer());
        g.fillAll (theme.backgroundColor);
        g.setColour (theme.textColor);
        g.drawImage (logoImage, logoBounds, juce::RectanglePlacement::fillDestination, true);
    }
}

bool ControllerPanelEditor::keyPressed (const juce::KeyPress& key)
{
    return forwardKey (key, pageEditor, timeline);
}

bool ControllerPanelEditor::forwardKey (const juce::KeyPress& key, juce::Component& pageEditorPanel,
                                        juce::Component& timelinePanel)
{
    if (pageEditorPanel.isVisible() && pageEditorPanel.keyPressed (key))
        return true;

    if (timelinePanel.isVisible())
        return timelinePanel.keyPressed (key);

    return false;
}

void ControllerPanelEditor::resized()
{
    const auto gridW = LaunchpadEditor::getPreferredBounds().getWidth();
    const auto gridH = LaunchpadEditor::getPreferredBounds().getHeight();
    const auto sideW = panelWidth - gridW - 30;
    const auto h = panelHeight;

    grid.setBounds (10, 60, gridW, gridH);
    boxEditor.setBounds (gridW + 21, 20, sideW, h - 10);
    pageEditor.setBounds (gridW + 21, 60, sideW, h - 103);
    timeline.setBounds (gridW + 19, 20, sideW + 2, h - 25);
    mediaExplorer.setBounds (gridW + 21, 20, sideW, h - 10);
    player.setBounds (220, 25, 125, 29);
    tempo.setBounds (352, 25, 140, 29);
    masterVolume.setBounds (499, 25, 94, 29);
    mainMenu.setBounds (5, 5, getWidth(), 17);
    leftToolbar.setBounds (10, 28, 200, 24);

    // The logo's full width in a box logoBoxHeight high, in single precision
    // (267.73587...), rounded; then shrunk, truncating.
    const auto fullWidth = juce::roundToInt ((float) logoBoxHeight * controllerPanelEditor::logoPixelWidth
                                             / controllerPanelEditor::logoPixelHeight);
    const auto logoWidth = (int) ((float) fullWidth / logoShrink);
    const auto logoHeight = (int) ((float) logoBoxHeight / logoShrink);
    logoBounds = juce::Rectangle<int> (logoX, getHeight() + (logoBoxHeight - logoHeight) / 2 - logoBoxHeight,
                                       logoWidth, logoHeight)
                     .toFloat();
}
