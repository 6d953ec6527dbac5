/*
 * Edits the stop group of one box, looked up in the page array at each use instead of being held.
 * loadBox keeps page, index and array, then selects the stored group in the drop-down, and the
 * drop-down's handler groupChosen stores it. The loaded flag gates both handlers: before the first
 * loadBox and after close, a group change or a press of the button does nothing.
 */
#include "ui/boxes/StopBoxEditor.h"

#include "model/Identifiers.h"
#include "model/LaunchpadEvent.h"
#include "model/ModalTypes.h"
#include "model/VarReader.h"
#include "processor/TsAudioProcessor.h"
#include "zetgui/themes/Themes.h"

namespace stopBoxEditor
{
namespace
{
namespace ids = projectIdentifiers;

constexpr int comboX = 70;
constexpr int comboY = 10;
constexpr int comboWidth = 60;
// Nine items, 1 to 8 and "All", fill three columns with three rows.
constexpr int popupColumns = 3;
constexpr int popupWidth = 90;
constexpr int importX = 140;
constexpr int importY = 10;
constexpr int importSize = 25;
constexpr int maxGroup = 8;
// The juce::uint8 type picks the withAlpha overload that counts 0 to 255, so 0xb0 is 176 of 255,
// about 69 percent. A float would be read as 0 to 1.
constexpr juce::uint8 labelAlpha = 0xb0;

/** White at labelAlpha, or the theme's text colour at that alpha in the
    light theme, where white would vanish.
*/
juce::Colour labelColour (const zet::Theme& theme)
{
    const auto base = theme.name == "Light" ? theme.textColor : juce::Colours::white;
    return base.withAlpha (labelAlpha);
}
} // namespace
} // namespace stopBoxEditor

// importBtn is built from widgetStyle, so the class must declare widgetStyle first: members are
// initialised in declaration order, whatever the order here.
StopBoxEditor::StopBoxEditor (TsAudioProcessor& owner)
    : processor (owner),
      projectData (owner.getContext().projectData),
      context (owner.getContext()),
      settings (owner.getContext().settings),
      pageModel (owner.getContext().pageModel),
      importBtn (widgetStyle.iconButton, juce::String::charToString ((juce::juce_wchar) 0xe0c3), {},
                 stopBoxEditor::importX, stopBoxEditor::importY, stopBoxEditor::importSize)
{
    setOpaque (true);
    initGrooupCombo();
    initImportBtn();
}

StopBoxEditor::~StopBoxEditor() = default;

// The item ids are the group numbers themselves, so a chosen id is stored without translation.
void StopBoxEditor::initGrooupCombo()
{
    for (int g = 1; g <= stopBoxEditor::maxGroup; ++g)
        groupCombo.addItem (juce::String (g), g);

    groupCombo.addItem ("All", allGroups);
    groupCombo.setComboBounds (stopBoxEditor::comboX, stopBoxEditor::comboY, stopBoxEditor::comboWidth);
    groupCombo.setGrid (stopBoxEditor::popupColumns, stopBoxEditor::popupWidth);
    groupCombo.setOnChange ([this] (int id) { groupChosen (id); });
    addAndMakeVisible (groupCombo);
}

void StopBoxEditor::initImportBtn()
{
    importBtn.setBounds (stopBoxEditor::importX, stopBoxEditor::importY, stopBoxEditor::importSize,
                         stopBoxEditor::importSize);
    importBtn.setTooltip ("Import/export loop");
    importBtn.setOnRelease ([this] { showBoxCode(); });
    addAndMakeVisible (importBtn);
}

// The returned var shares the object in the array, so a property set through it changes the page
// itself. An index outside the array, such as 64 of 64 boxes, gives a void var.
juce::var StopBoxEditor::editedBox() const
{
    if (auto* boxes = pageVar.getArray(); boxes != nullptr && juce::isPositiveAndBelow (boxIndex, boxes->size()))
        if (const auto& box = boxes->getReference (boxIndex); box.isObject())
            return box;

    return {};
}

void StopBoxEditor::loadBox (int pageToUse, int boxIndexToUse, const juce::var& pageArray)
{
    page = pageToUse;
    boxIndex = boxIndexToUse;
    pageVar = pageArray;

    // Outside input: only a number names a group, and one the player does not
    // know (beyond an int too) stops all groups.
    const auto stored = editedBox().getProperty (stopBoxEditor::ids::group, allGroups);
    // A stored 5 stays 5 and a 9 becomes 0. Text such as "3" fails the type test and becomes 0
    // too.
    group = stored.isInt() || stored.isInt64() || stored.isDouble()
              ? VarReader::readInt (stored, allGroups, allGroups, stopBoxEditor::maxGroup)
              : allGroups;

    // Must come before the selection below, or groupChosen would return early and write nothing.
    loaded = true;
    // Selecting fires the change handler, which writes the group back.
    groupCombo.setSelectedId (group);
    // paint shows the box and page numbers, which may have changed even when the group has not.
    repaint();
}

void StopBoxEditor::close()
{
    // Only the flag is cleared; page, index and array keep their values until the next loadBox.
    loaded = false;
    setVisible (false);
}

void StopBoxEditor::groupChosen (int groupId)
{
    if (! loaded)
        return;

    auto box = editedBox();

    // Without a box object nothing happens at all: the last group in the settings stays and no
    // event goes out.
    if (auto* object = box.getDynamicObject())
    {
        group = groupId;
        settings.setProperty (stopBoxEditor::ids::lastStopGroup, groupId, nullptr);
        object->setProperty (stopBoxEditor::ids::group, groupId);

        // Sent after the property is set, so a listener that reads the box finds the new group.
        LaunchpadEvent refresh;
        refresh.type = LaunchpadEvent::refreshAfterHistory;
        context.launchpadEvents.emit (refresh);
    }
}

void StopBoxEditor::showBoxCode()
{
    const auto box = editedBox();

    if (! loaded || ! box.isObject())
        return;

    context.modalEvents.emit (ModalTypes::ShowCodeView, juce::JSON::toString (box, false));
}

void StopBoxEditor::paint (juce::Graphics& g)
{
    const auto& theme = *zet::Themes::getInstance().theme;
    g.fillAll (theme.backgroundColor);

    g.setColour (stopBoxEditor::labelColour (theme));
    g.setFont (theme.fontRegular.withHeight (14.0f));
    g.drawFittedText ("Stop Box ", getLocalBounds(), juce::Justification::centred, 1);
    g.drawText ("GROUP:", juce::Rectangle<int> (10, 6, 60, 30), juce::Justification::centredLeft, true);
    // Both numbers count from zero inside and from one on screen: index 0 reads "Box No. 1".
    g.drawText ("Box No. " + juce::String (boxIndex + 1), juce::Rectangle<int> (10, 40, getWidth(), 25),
                juce::Justification::centredLeft, true);
    g.drawText ("Page No. " + juce::String (page + 1), juce::Rectangle<int> (10, 70, getWidth(), 25),
                juce::Justification::centredLeft, true);
}
