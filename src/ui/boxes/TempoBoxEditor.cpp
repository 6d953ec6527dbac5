/*
 * Edits the "bpm" of one box through a text field. loadBox fills the field silently; from then on
 * bpmTextChanged stores each edit as typed, and bpmFocusLost stores the clamped value and
 * refreshes the grid. Both act only while loaded is set and box holds an object, which closeBox
 * undoes.
 */
#include "ui/boxes/TempoBoxEditor.h"

#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/LaunchpadEvent.h"
#include "model/ModalTypes.h"
#include "model/VarReader.h"
#include "processor/TsAudioProcessor.h"
#include "zetgui/themes/Themes.h"

#include <limits>

namespace tempoBoxEditor
{
namespace
{
namespace ids = projectIdentifiers;

// The Material Icons glyph of the code-view button.
const juce::String importGlyph = juce::String::charToString ((juce::juce_wchar) 0xe0c3);
} // namespace
} // namespace tempoBoxEditor

TempoBoxEditor::TempoBoxEditor (TsAudioProcessor& p)
    : importBtn (widgetStyle.iconButton, tempoBoxEditor::importGlyph, {}, 430, 10, 25),
      processor (p),
      context (p.getContext())
{
    setOpaque (true);
    initImportBtn();
    initBpmTextEditor();

    addAndMakeVisible (positionPanel);
    positionPanel.setDefaultValues();
    positionPanel.backgroundColour = 0x22ffffff;
    initPositionComponent();
}

TempoBoxEditor::~TempoBoxEditor()
{
    // JUCE expects that no component still uses a look-and-feel when it is deleted; clearing the
    // link here keeps that true whatever the order of the members.
    bpmField.setLookAndFeel (nullptr);
}

void TempoBoxEditor::initImportBtn()
{
    importBtn.setTooltip ("Import/export loop");
    addAndMakeVisible (importBtn);
    // closeBox empties box, so the test also keeps the button quiet after closing.
    importBtn.setOnRelease ([this] {
        if (box.isObject())
            context.modalEvents.emit (ModalTypes::ShowCodeView, juce::JSON::toString (box));
    });
}

void TempoBoxEditor::initBpmTextEditor()
{
    bpmField.setLookAndFeel (&lookAndFeel);
    // A TextEditor applies its font and text colour to text added later, so both are set before
    // loadBox fills the field.
    bpmField.setFont (widgetStyle.textEditor.font.withHeight (widgetStyle.textEditor.fontSize));
    bpmField.setColour (juce::TextEditor::textColourId, widgetStyle.textEditor.normalText);
    // This filters typing and pasting, not setText, so a stored 1200 still shows in full.
    bpmField.setInputRestrictions (3, "0123456789");
    bpmField.setBounds (70, 10, 35, 25);
    bpmField.onTextChange = [this] { bpmTextChanged(); };
    bpmField.onFocusLost = [this] { bpmFocusLost(); };
    bpmField.setEnabled (processor.isStandalone);
    addAndMakeVisible (bpmField);
}

void TempoBoxEditor::initPositionComponent()
{
    // Only the place is used: the panel keeps its own size.
    positionPanel.setOnApply ([this] (int newX, int newY, int, int) {
        positionPanel.x = newX;
        positionPanel.y = newY;
        positionPanel.setBounds (newX, newY, 175, 65);
        positionPanel.repaint();
    });
}

// " 12a" gives 12, while "a12" and "-5" give 0, as neither starts with a digit.
int TempoBoxEditor::readBpm (const juce::String& text)
{
    const auto trimmed = text.trimStart();
    const auto digits = trimmed.initialSectionContainingOnly ("0123456789");
    return digits.isEmpty() ? 0 : digits.getIntValue();
}

int TempoBoxEditor::clampBpm (int v)
{
    return juce::jlimit (minBpm, maxBpm, v);
}

// Typing 140 stores 1, then 14, then 140, and an emptied field stores 0. The grid is not refreshed
// until the focus leaves.
void TempoBoxEditor::bpmTextChanged()
{
    if (! loaded || ! box.isObject())
        return;

    tempo = readBpm (bpmField.getText());
    box.getDynamicObject()->setProperty (tempoBoxEditor::ids::bpm, tempo);
}

void TempoBoxEditor::bpmFocusLost()
{
    if (! loaded || ! box.isObject())
        return;

    // An empty field reads as 0 and becomes 40; 999 becomes 280.
    tempo = clampBpm (readBpm (bpmField.getText()));
    // Passing false sends no change message, so bpmTextChanged does not run for this correction.
    bpmField.setText (juce::String (tempo), false);
    box.getDynamicObject()->setProperty (tempoBoxEditor::ids::bpm, tempo);
    refreshGrid();
}

void TempoBoxEditor::refreshGrid()
{
    LaunchpadEvent event;
    event.type = LaunchpadEvent::refreshAfterHistory;
    context.launchpadEvents.emit (event);
}

void TempoBoxEditor::loadBox (juce::var boxToEdit, int pageIndex, juce::var pageArray)
{
    // Cleared while box and field are exchanged, so that neither handler can write the old text
    // into the new box.
    loaded = false;
    box = std::move (boxToEdit);
    page = pageIndex;
    pageVar = std::move (pageArray);

    // Shown as stored, any whole tempo; one beyond an int is the default.
    const auto& stored = box[tempoBoxEditor::ids::bpm];
    // A box that is no object reads as void here too, and so shows 120.
    tempo = stored.isVoid() ? defaultBpm
                            : VarReader::readInt (stored, defaultBpm, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max());
    bpmField.setText (juce::String (tempo), false);
    loaded = true;
}

void TempoBoxEditor::closeBox()
{
    // Box and flag are cleared before hiding, so a focus loss that hiding causes finds nothing to
    // write to.
    box = juce::var();
    loaded = false;
    setVisible (false);
}

juce::Colour TempoBoxEditor::labelColour()
{
    const auto& theme = *zet::Themes::getInstance().theme;
    // Both branches end at alpha 0xb0; the constant below holds it in its top byte.
    if (theme.name == "Light")
        return theme.textColor.withAlpha ((juce::uint8) 0xb0);
    return juce::Colour (0xb0ffffff);
}

void TempoBoxEditor::paint (juce::Graphics& g)
{
    const auto& theme = *zet::Themes::getInstance().theme;
    g.fillAll (theme.backgroundColor);

    g.setColour (labelColour());
    g.setFont (theme.fontRegular.withHeight (theme.fontSize));
    // The field spans x 70 to 105: this label ends where it starts, and "BPM" begins ten pixels
    // after it.
    g.drawText ("Tempo:", juce::Rectangle<int> (10, 6, 60, 30), juce::Justification::centredLeft, true);
    g.drawText ("BPM", juce::Rectangle<int> (115, 6, 60, 30), juce::Justification::centredLeft, true);
    g.drawFittedText ("Tempo Box ", getLocalBounds(), juce::Justification::centred, 1);
}
