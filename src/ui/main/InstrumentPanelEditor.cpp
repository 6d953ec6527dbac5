/*
 * Builds a panel of three selectors that write their choices straight into the settings tree, and
 * paints the labels and the caption around them. The constructor's helper fills and places the
 * selectors, hooks up their callbacks and then shows the stored channel. From there on control
 * comes in through the callbacks, each of which sets one property; a panel choice also emits a
 * launchpad event.
 */
#include "ui/main/InstrumentPanelEditor.h"

#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/LaunchpadEvent.h"
#include "model/VarReader.h"
#include "processor/TsAudioProcessor.h"

#include <limits>

namespace instrumentPanelEditor
{
namespace
{
namespace ids = projectIdentifiers;

constexpr int selectorY = 10;
constexpr int panelSelectorX = 10;
constexpr int panelSelectorWidth = 150;
// Where the CHANNEL label's area ends in paint: x 170 plus width 60. Move the two together.
constexpr int channelSelectorX = 230;
constexpr int groupSelectorX = 345;
constexpr int gridSelectorWidth = 60;

constexpr int channelColumns = 2;
constexpr int groupColumns = 3;
constexpr int groupPopupWidth = 90;
// Half of the 30 pixels by which the group popup (90) is wider than its selector (60).
constexpr int groupPopupXOffset = 15;
} // namespace
} // namespace instrumentPanelEditor

InstrumentPanelEditor::InstrumentPanelEditor (TsAudioProcessor& processor)
    : context (processor.getContext()),
      settings (processor.getContext().settings)
{
    constructor();
}

InstrumentPanelEditor::~InstrumentPanelEditor() = default;

void InstrumentPanelEditor::constructor()
{
    namespace local = instrumentPanelEditor;

    setWantsKeyboardFocus (true);

    panelSelector.setVisible (true);
    addAndMakeVisible (panelSelector);
    panelSelector.addItem ("Controller Panel", controllerPanelId);
    panelSelector.addItem ("Instruent Panel", instrumentPanelId);
    panelSelector.addItem ("Dev Panel", devPanelId);
    // The callbacks hold a plain this; the selectors are members, so they are destroyed together
    // with the panel they call.
    panelSelector.setOnChange ([this] (int id) { onPanelChosen (id); });
    panelSelector.setComboBounds (local::panelSelectorX, local::selectorY, local::panelSelectorWidth);

    channelSelector.setVisible (true);
    addAndMakeVisible (channelSelector);
    channelSelector.setComboBounds (local::channelSelectorX, local::selectorY, local::gridSelectorWidth);

    for (int channel = 1; channel <= 16; ++channel)
        channelSelector.addItem (juce::String (channel), channel);

    channelSelector.setGrid (local::channelColumns, local::gridSelectorWidth);
    // Set before refreshChannelSelector runs below, because the shown id is written back to the
    // settings through this callback.
    channelSelector.setOnChange ([this] (int id) { onChannelChosen (id); });

    groupSelector.setVisible (true);
    addAndMakeVisible (groupSelector);

    for (int group = 1; group <= 8; ++group)
        groupSelector.addItem (juce::String (group), group);

    // An id outside 1 to 8, so it cannot clash with a group; onGroupChosen turns it into the
    // stored 0.
    groupSelector.addItem ("All", allGroupsId);
    groupSelector.setOnChange ([this] (int id) { onGroupChosen (id); });
    groupSelector.setComboBounds (local::groupSelectorX, local::selectorY, local::gridSelectorWidth);
    groupSelector.setGrid (local::groupColumns, local::groupPopupWidth);
    groupSelector.popupXOffset = local::groupPopupXOffset;

    // Twice, as the panel always has: the second pass finds "channelNo"
    // already written back by the first.
    refreshChannelSelector();
    refreshChannelSelector();
}

void InstrumentPanelEditor::refreshChannelSelector()
{
    // Out of range reads as 0, which no item has: the selector then shows
    // and reports its first item.
    channelSelector.setSelectedId (VarReader::readInt (settings, instrumentPanelEditor::ids::channelNo, 0, 1, 16));
}

void InstrumentPanelEditor::onPanelChosen (int id)
{
    // The nullptr is the undo manager: the choice is not recorded as an undoable step.
    settings.setProperty (instrumentPanelEditor::ids::panelType, id, nullptr);

    // Also when the type did not change: the Launchpad shows the current
    // page again either way.
    context.launchpadEvents.emit ({ LaunchpadEvent::refreshAfterHistory, 0, 0, 0 });
}

void InstrumentPanelEditor::onChannelChosen (int id)
{
    settings.setProperty (instrumentPanelEditor::ids::channelNo, id, nullptr);
}

void InstrumentPanelEditor::onGroupChosen (int id)
{
    // Just the "All" id is translated: 99 is stored as 0, while group 3 is stored as 3.
    settings.setProperty (instrumentPanelEditor::ids::groupNo, id == allGroupsId ? 0 : id, nullptr);
}

void InstrumentPanelEditor::paint (juce::Graphics& g)
{
    // LookAndFeel::findColour asserts on a colour that was not set, so the look-and-feel is asked
    // first and black stands in.
    auto& laf = getLookAndFeel();
    const auto backgroundId = juce::ResizableWindow::backgroundColourId;
    g.fillAll (laf.isColourSpecified (backgroundId) ? laf.findColour (backgroundId)
                                                    : juce::Colours::black);

    // The limits span the whole int range, so no instance id counts as out of range, unlike the
    // channel with its 1 to 16.
    const auto instanceId = VarReader::readInt (settings, instrumentPanelEditor::ids::instanceId, 0,
                                                std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    g.setColour (juce::Colours::white);
    g.setFont (15.0f);
    // Centred in panelWidth, not in the component's current width, so a change of the panel's size
    // has to reach that field too.
    g.drawFittedText ("Hello instrument panel ID: " + juce::String (instanceId), 0, 30, panelWidth, 60,
                      juce::Justification::centred, 1);

    g.setFont (12.0f);
    g.drawText ("CHANNEL:", 170, 6, 60, 30, juce::Justification::topLeft, true);
    g.drawText ("GROUP:", 300, 6, 60, 30, juce::Justification::topLeft, true);
}
