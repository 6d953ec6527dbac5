#include "ui/main/ControllerPanelEditor.h"

#include "model/Context.h"
#include "processor/TsAudioProcessor.h"
#include "resources/EmbeddedResources.h"
#include "zetgui/themes/Themes.h"

namespace controllerPanelEditor
{
namespace
{
/** The logo's pixel size; its width at logoBoxHeight is rounded from this ratio. */
constexpr float logoPixelWidth = 660.0f;
constexpr float logoPixelHeight = 106.0f;

/** The grid's height plus the rows above and below it. */
constexpr int heightAroundGrid = 104;
} // namespace
} // namespace controllerPanelEditor

ControllerPanelEditor::ControllerPanelEditor (TsAudioProcessor& processorToUse)
    : mainMenu (processorToUse),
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

    tooltipWindow.setLookAndFeel (&tooltipLookAndFeel);
    panelHeight = grid.height + controllerPanelEditor::heightAroundGrid;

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

    tooltipWindow.setLookAndFeel (nullptr);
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

void ControllerPanelEditor::dispatchControllerPanelEvent (ModalTypes, juce::var)
{
    JUCE_ASSERT_MESSAGE_THREAD

    // Side-panel switching is not built yet: for now events are only counted.
    ++dispatchedEvents;
}

//==============================================================================
void ControllerPanelEditor::paint (juce::Graphics& g)
{
    g.fillAll (zet::Themes::getInstance().theme->backgroundColor);

    if (logoImage.isValid())
        g.drawImage (logoImage, logoBounds, juce::RectanglePlacement::fillDestination);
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
    const auto gridW = grid.width;
    const auto gridH = grid.height;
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
