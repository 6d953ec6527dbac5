/*
 * Runs the main toolbar: clicks become modal events, player events or a request to silence the
 * player, and the buttons' look follows what comes back. Panel buttons send the steps that
 * SidePanelRules works out from the current settings, and showPanelCode selects or clears a button
 * when an open or close code arrives on the bus, whoever emitted it. A polled timer mirrors the
 * player and the transport into the sounds-off and arrangement buttons. The bus subscription lasts
 * from construction to destruction.
 */
#include "ui/main/LeftToolbarEditor.h"

#include "model/Identifiers.h"
#include "model/PlayerEventBus.h"
#include "model/VarReader.h"
#include "processor/TsAudioProcessor.h"
#include "ui/MessageThreadCall.h"
#include "zetgui/themes/Themes.h"

LeftToolbarEditor::LeftToolbarEditor (TsAudioProcessor& processorToUse)
    : PolledTimer (processorToUse.getContext().handOverPoll),
      processor (processorToUse),
      settings (processorToUse.getContext().settings)
{
    constructor();
}

LeftToolbarEditor::~LeftToolbarEditor()
{
    // The bus holds a callback that captures this toolbar, so it must be removed before the
    // toolbar goes; -1 means that none was registered.
    if (modalSubscription != -1)
        processor.getContext().modalEvents.unsubscribe (modalSubscription);
}

void LeftToolbarEditor::constructor()
{
    setOpaque (true);

    initButton (openBtn, "Open project", 5, [this] { emit (ModalTypes::OpenProject); });
    openBtn.setName ("openBtn");

    initButton (saveBtn, "Save", 1, [this] {
        // Only the standalone application saves directly; elsewhere the button asks for Save As.
        emit (processor.getContext().isStandalone ? ModalTypes::SaveProject : ModalTypes::SaveProjectAs);
    });

    initButton (soundsOffBtn, "All sounds off", 6, [this] {
        // One request to the player: it owns the voices and writes the slots'
        // flags back, so clearing them here would be undone by the next block.
        processor.samplePlayer.silenceAll();
    });

    initMediaExplorerBtn();
    initEditBoxBtn();
    initPageBtn();
    initTimelineBtn();

    // The bus calls on the emitting thread: codes from elsewhere reach the
    // buttons through the message thread, and only while the toolbar lives.
    modalSubscription = processor.getContext().modalEvents.subscribe (
        [this, safeThis = juce::Component::SafePointer<juce::Component> (this)] (ModalTypes type, const juce::var&) {
        MessageThreadCall::run (safeThis, [this, type] { showPanelCode (type); });
    });
}

void LeftToolbarEditor::initButton (zet::Button& button, const juce::String& tooltip, int iconNumber,
                                    std::function<void()> action)
{
    button.setVisible (true);
    addAndMakeVisible (button);
    button.setTooltip (tooltip);
    button.fillBackground = true;
    button.backgroundIndex = 0;
    button.setOpaque (true);
    button.showIcon = true;
    button.icon = iconNumber;
    button.onClick = std::move (action);
}

void LeftToolbarEditor::initMediaExplorerBtn()
{
    initButton (mediaExplorerBtn, "Media Explorer", 315,
                [this] { sendPanelActions (SidePanelRules::Panel::mediaExplorer); });
}

void LeftToolbarEditor::initEditBoxBtn()
{
    initButton (editBoxBtn, "Edit box", 4, [this] {
        // A selection with left and right both 3 and top and bottom both 2 is a single box and is
        // dropped; one from 3 to 5 stays. Only the active flag is cleared here, the corners keep
        // their values.
        auto& context = processor.getContext();

        // In the arrangement a single selected box would be the clip the box
        // editor shows; the editor is about the grid's box, so the selection goes.
        if (readSetting (projectIdentifiers::timelineActive) && context.selectionActive
            && context.selectionLeft == context.selectionRight && context.selectionTop == context.selectionBottom)
            context.selectionActive = false;

        sendPanelActions (SidePanelRules::Panel::boxEditor);
    });
}

void LeftToolbarEditor::initPageBtn()
{
    initButton (pageBtn, "Edit page", 14, [this] { sendPanelActions (SidePanelRules::Panel::pageEditor); });
}

void LeftToolbarEditor::initTimelineBtn()
{
    initButton (timelineBtn, "Switch to arrangement mode", 20, [this] {
        // Read at the click, because the actions sent before the callback runs may already have
        // changed the setting.
        const auto timelineWasActive = readSetting (projectIdentifiers::timelineActive);

        sendPanelActions (SidePanelRules::Panel::arranger, [this, timelineWasActive] {
            if (! timelineWasActive)
                return;

            auto& context = processor.getContext();
            // Leaving the arrangement drops the selection and sets its corners to -1, so no old
            // position remains. On entering it, the early return above leaves the selection alone.
            context.selectionActive = false;
            context.selectionLeft = context.selectionTop = context.selectionRight = context.selectionBottom = -1;
        });
    });
}

void LeftToolbarEditor::sendPanelActions (SidePanelRules::Panel panel, const std::function<void()>& beforeStop)
{
    // The whole list is worked out from the flags as they stand before the first event, so
    // settings changed by a listener along the way do not alter the remaining steps.
    const auto actions = SidePanelRules::toolbar (panel, SidePanelRules::readFlags (settings));

    for (const auto& action : actions)
    {
        // Actions go out in the order of the list, modal events and player events mixed as the
        // rules give them.
        if (action.kind == SidePanelRules::Action::Kind::modalEvent)
        {
            emit (action.modalType);
            continue;
        }

        // Runs ahead of each player event, so its listeners find the callback's changes already
        // made; a list without player events does not run it at all. A callback must therefore
        // bear being called more than once.
        if (beforeStop)
            beforeStop();

        PlayerEventBus::emit (action.playerEventType, 1, 0, 0, 0);
    }
}

//==============================================================================
void LeftToolbarEditor::showPanelCode (ModalTypes type)
{
    // Pairs the two codes of each panel with its button: OpenPageEditor selects pageBtn and
    // ClosePageEditor clears it. A code in no row, such as SaveProject, changes nothing. A new
    // panel button needs a row here to show its state.
    const struct
    {
        ModalTypes open, close;
        zet::Button& button;
    } panels[] = {
        { ModalTypes::OpenBoxEditor, ModalTypes::CloseBoxEditor, editBoxBtn },
        { ModalTypes::OpenPageEditor, ModalTypes::ClosePageEditor, pageBtn },
        { ModalTypes::OpenTimeline, ModalTypes::CloseTimeline, timelineBtn },
        { ModalTypes::OpenMediaExplorer, ModalTypes::CloseMediaExplorer, mediaExplorerBtn },
    };

    for (const auto& panel : panels)
        if (type == panel.open || type == panel.close)
            panel.button.setSelected (type == panel.open);
}

bool LeftToolbarEditor::readSetting (const juce::Identifier& key) const
{
    // A missing setting reads as false, so the arrangement counts as closed until it is stored as
    // open.
    return VarReader::readBool (settings, key, false);
}

void LeftToolbarEditor::emit (ModalTypes type)
{
    processor.getContext().modalEvents.emit (type, juce::var());
}

//==============================================================================
void LeftToolbarEditor::resized()
{
    auto& theme = *zet::Themes::getInstance().theme;
    // The style is refreshed before it is measured, since the open button's size serves for the
    // whole row.
    openBtn.updateStyle();
    const auto& style = theme.getButtonStyle (buttonVariant, openBtn.getState());
    const auto width = juce::roundToInt (openBtn.getPreferredWidth());
    // The margin counts above and below: a marginY of 4 and a height of 24 give 32.
    const auto height = juce::roundToInt (2.0f * style.marginY + style.height);

    for (auto [button, x] : { std::pair<zet::Button*, int> { &openBtn, openX }, { &saveBtn, saveX }, { &mediaExplorerBtn, mediaExplorerX }, { &editBoxBtn, editBoxX }, { &pageBtn, pageX }, { &timelineBtn, timelineX }, { &soundsOffBtn, soundsOffX } })
        button->setBounds (x, 0, width, height);
}

void LeftToolbarEditor::paint (juce::Graphics& g)
{
    const auto& theme = *zet::Themes::getInstance().theme;
    g.fillAll (theme.backgroundColor);
    g.setColour (theme.separatorColor);

    for (const auto x : { firstSeparatorX, secondSeparatorX })
        g.fillRect (x, separatorY, 1, separatorHeight);
}

void LeftToolbarEditor::timerCallback()
{
    // Relaxed order is enough, as no other data is read on the strength of this flag and the next
    // poll picks up a late change.
    const auto sounding = processor.samplePlayer.sounding.load (std::memory_order_relaxed);

    // Comparing with the button's own look limits repaints to real changes, although the timer
    // keeps polling.
    if (sounding != soundsOffBtn.isSelected())
    {
        soundsOffBtn.setSelected (sounding);
        soundsOffBtn.repaint();
    }

    const auto transport = processor.loopPlayer.getPublishedTransport();
    const auto transportActive = transport.loopsRun();

    // Only a change of the transport goes further, so the button is not enabled or disabled again
    // on every poll.
    if (transportActive == lastTransportActive)
        return;

    lastTransportActive = transportActive;
    // Switching to or from the arrangement is blocked while loops run and allowed again once they
    // stop.
    timelineBtn.setDisabled (transportActive);

    // Enabling clears the selected look; an open arrangement shows it again.
    if (! transportActive && readSetting (projectIdentifiers::timelineActive))
        timelineBtn.setSelected (true);
}
