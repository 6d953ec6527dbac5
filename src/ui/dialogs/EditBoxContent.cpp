/*
 * Edits all boxes of the grid selection in one go. Each control records a user change in `pending`
 * as a flag and a value, and only flagged properties are written, so boxes keep their differing
 * values for the rest. apply first collects the text fields, then applyToSelection takes a history
 * snapshot, walks the selected cells of the current page and emits a refresh event; reset then
 * clears the controls and `pending` before the dialog closes. Loop and sample properties reach
 * only boxes of the matching kind, whatever else is selected.
 */
#include "ui/dialogs/EditBoxContent.h"

#include "engine/samples/SampleLoader.h"
#include "model/BoxPropertyEdits.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/InstrumentCodes.h"
#include "model/KeyCodes.h"
#include "model/LaunchpadEvent.h"
#include "model/NamedColour.h"
#include "model/ThreadChecks.h"
#include "model/VarReader.h"
#include "processor/TsAudioProcessor.h"

#include <limits>

namespace editBoxContent
{
namespace
{
namespace ids = projectIdentifiers;

// Stored box kinds; the numbers are those of the project files.
constexpr int sampleType = 5;
constexpr int loopType = 6;

// These sizes bound what applyToSelection may index: 8 pages of 8 by 8 cells, so 64 boxes to a
// page.
constexpr int numPages = 8;
constexpr int gridSize = 8;
constexpr int numOutputPairs = 16;
constexpr int numGroups = 8;
constexpr int labelHeight = 25;

// A var shares its DynamicObject, so the write lands in the project data itself. A var that holds
// no object is left as it is.
void setProperty (juce::var& box, const juce::Identifier& key, const juce::var& value)
{
    if (auto* object = box.getDynamicObject())
        object->setProperty (key, value);
}

void restyle (zet::ButtonBase& control, bool enabled)
{
    control.setDisabled (! enabled);
    control.updateStyle();
    control.repaint();
}

// The same for a text field, which keeps its own style state next to the editor's enabled flag: 0
// when enabled, 1 when disabled. Both are set before the style is updated.
void restyle (zet::TextField& field, bool enabled)
{
    field.editor.setEnabled (enabled);
    field.state = enabled ? 0 : 1;
    field.updateStyle (true);
    field.repaint();
}

void drawLabel (juce::Graphics& g, const juce::String& text, int x, int y, int width)
{
    g.drawText (text, x, y, width, labelHeight, juce::Justification::centredLeft, true);
}
} // namespace
} // namespace editBoxContent

namespace ids = projectIdentifiers;

//==============================================================================
bool EditBoxContent::PendingChanges::anyChanged() const noexcept
{
    // Looks at the flags alone, not at values: a toggle clicked twice is back where it started but
    // still counts as changed.
    return icon.changed || color.changed || out.changed || vol.changed || pan.changed || group.changed
        || length.changed || obpm.changed || loop.changed || choke.changed || enableVel.changed || off.changed
        || instrument.changed || key.changed;
}

//==============================================================================
EditBoxContent::EditBoxContent (TsAudioProcessor& processorToUse)
    : processor (processorToUse), themes (zet::Themes::getInstance())
{
    // The panels are added first so that they lie behind the controls. The controls are their
    // siblings, not their children, which is why resized adds each panel's position to theirs.
    addAndMakeVisible (commonPanel);
    addAndMakeVisible (loopPanel);
    addAndMakeVisible (samplePanel);

    initCommonSection();
    initLoopSection();
    initSampleSection();
    initActionButtons();
    initChoices();
    // Comes after initChoices, so the default selections made there run before any change callback
    // is installed.
    wireChangeTracking();

    setSize (dialogWidth, dialogHeight);
}

EditBoxContent::~EditBoxContent() = default;

void EditBoxContent::initCommonSection()
{
    for (auto* control : std::initializer_list<juce::Component*> { &iconPicker, &colorPicker, &outputsCombo,
                                                                   &volumeKnob, &panKnob, &instrumentCombo, &keyCombo })
        addAndMakeVisible (control);

    iconPicker.setTooltip ("Icon");
    colorPicker.setTooltip ("Color");
    outputsCombo.setTooltip ("Audio outputs");
    outputsCombo.maxPopupHeight = 160.0f;
    instrumentCombo.setTooltip ("Instrument type");
    instrumentCombo.maxPopupHeight = 200.0f;
    keyCombo.setTooltip ("Key / Scale");
    keyCombo.maxPopupHeight = 260.0f;

    const auto level = [] (zet::Knob& knob, const juce::String& tooltip, const juce::String& caption, int minValue,
                           int maxValue, int defaultValue) {
        knob.setTooltip (tooltip);
        knob.label = caption;
        knob.unit = "%";
        knob.minValue = minValue;
        knob.maxValue = maxValue;
        knob.defaultValue = defaultValue;
        knob.logarithmic = false;
        knob.clearValue (defaultValue);
    };

    // These ranges and defaults match the ones applyToBox uses when it reads volume and pan back
    // from a box; change them together.
    level (volumeKnob, "Volume", "Vol", 0, 200, 100);
    level (panKnob, "Pan", "Pan", -100, 100, 0);
    panKnob.bipolar = true;
}

void EditBoxContent::initLoopSection()
{
    for (auto* control : std::initializer_list<juce::Component*> { &groupCombo, &durationCombo, &tempoField, &loopCheckbox })
        addAndMakeVisible (control);

    groupCombo.setTooltip ("Group number");
    durationCombo.setTooltip ("Duration [bars]");
    durationCombo.maxPopupHeight = 160.0f;

    tempoField.editor.setTooltip ("Original tempo (BPM)");
    // takeTempoText relies on this limit of three digits when it reads the text as an int.
    tempoField.editor.setInputRestrictions (3, "0123456789");

    loopCheckbox.setTooltip ("Loop");
    loopCheckbox.setText ("Loop");
}

void EditBoxContent::initSampleSection()
{
    for (auto* control : std::initializer_list<juce::Component*> { &chokeField, &enableVelCheckbox, &noteOffCheckbox })
        addAndMakeVisible (control);

    chokeField.editor.setTooltip ("Choke samples (IDs, comma separated)");
    // Digits and commas are all that can be typed, but not every such text is a valid list;
    // isValidChokeText still checks the numbers.
    chokeField.editor.setInputRestrictions (100, "0123456789,");

    enableVelCheckbox.setTooltip ("Enable velocity");
    enableVelCheckbox.setText ("Enable Velocity");
    noteOffCheckbox.setTooltip ("Stop on Note Off");
    noteOffCheckbox.setText ("Stop on Note Off");

    for (auto* toggle : { &loopCheckbox, &enableVelCheckbox, &noteOffCheckbox })
    {
        toggle->showIcon = true;
        toggle->selectedIcon = 22; // "Checkbox On"
        toggle->unselectedIcon = 23; // "Checkbox Off"
        toggle->updateIcon();
    }
}

void EditBoxContent::initActionButtons()
{
    addAndMakeVisible (cancelBtn);
    addAndMakeVisible (applyBtn);

    cancelBtn.setText ("Cancel");
    cancelBtn.onClick = [this] {
        if (onClose)
            onClose();
    };

    applyBtn.setText ("Apply");
    applyBtn.setDisabled (true);
    applyBtn.onClick = [this] { apply(); };
}

void EditBoxContent::initChoices()
{
    auto& context = processor.getContext();

    // onSelect reports the chosen icon as an index, and that index is what ends up in the box.
    for (const auto number : context.selectableIconNumbers)
        iconPicker.addIcon (number);

    iconPicker.setSelectedIcon (0);

    // The position in the NamedColour table serves as the item's id, so a box stores that position
    // and not the ARGB value.
    for (const auto position : colourItems)
    {
        const auto& row = NamedColour::at (position);
        colorPicker.addColour (position, juce::Colour (row.argb), row.name);
    }

    // Pairs the device does not have are still offered, marked.
    const auto channels = processor.samplePlayer.outputChannels;

    // The id is the zero-based pair, the text its one-based channels: pair 3 reads "7 / 8". With 6
    // channels, 6 / 2 gives 3, so pairs 3 and up get the mark.
    for (int i = 0; i < editBoxContent::numOutputPairs; ++i)
    {
        auto text = juce::String (2 * i + 1) + " / " + juce::String (2 * i + 2);

        if (i >= channels / 2)
            text << " !";

        outputsCombo.list.addItem (text, i, false);
    }

    outputsCombo.list.layOut();
    outputsCombo.setSelectedId (0, false);

    // Unlike the output pairs, groups count from 1, so the id equals the number shown.
    for (int g = 1; g <= editBoxContent::numGroups; ++g)
        groupCombo.list.addItem (juce::String (g), g, false);

    groupCombo.list.layOut();
    groupCombo.setSelectedId (1, false);

    for (const auto bars : durationItems)
        durationCombo.list.addItem (juce::String (bars), bars, false);

    durationCombo.list.layOut();
    durationCombo.setSelectedId (1, false);

    // The item id is the instrument code, so the order of the selector can change without touching
    // stored values.
    for (const auto& entry : InstrumentCodes::getSelectorOrder())
        instrumentCombo.addItem (entry.label, entry.code, false);

    instrumentCombo.layOutItems();

    for (const auto code : KeyCodes::getSelectorOrder())
        keyCombo.list.addItem (KeyCodes::getName (code), code, false);

    keyCombo.list.layOut();
}

void EditBoxContent::wireChangeTracking()
{
    // Shared by every int entry. The callbacks below each keep a copy of this lambda, because it
    // is a local that ends with this method.
    const auto changeTo = [this] (Pending<int>& entry, int value) {
        entry.changed = true;
        entry.value = value;
        updateApplyButton();
    };

    iconPicker.onSelect = [this, changeTo] (int index, juce::Path, juce::String) { changeTo (pending.icon, index); };
    colorPicker.onChange = [this, changeTo] (int id, juce::Colour, juce::String) { changeTo (pending.color, id); };
    outputsCombo.onChange = [this, changeTo] (int id, juce::String) { changeTo (pending.out, id); };
    groupCombo.onChange = [this, changeTo] (int id, juce::String) { changeTo (pending.group, id); };
    durationCombo.onChange = [this, changeTo] (int id, juce::String) { changeTo (pending.length, id); };
    instrumentCombo.onChange = [this, changeTo] (int id, juce::String) { changeTo (pending.instrument, id); };
    keyCombo.onChange = [this, changeTo] (int id, juce::String) { changeTo (pending.key, id); };
    volumeKnob.onChange = [this, changeTo] (int value) { changeTo (pending.vol, value); };
    panKnob.onChange = [this, changeTo] (int value) { changeTo (pending.pan, value); };

    // The handler keeps references to the button and the entry. They stay valid because reset
    // assigns into `pending` and never replaces the member itself.
    const auto toggle = [this] (zet::Button& button, Pending<bool>& entry) {
        button.onClick = [this, &button, &entry] {
            // The toggle has to flip before isSelected is read, or the old state would be
            // recorded.
            button.toggleSelected();
            entry.changed = true;
            entry.value = button.isSelected();
            updateApplyButton();
        };
    };

    toggle (loopCheckbox, pending.loop);
    toggle (enableVelCheckbox, pending.enableVel);
    toggle (noteOffCheckbox, pending.off);

    tempoField.onChange = [this] (juce::String text) {
        if (takeTempoText (text))
            updateApplyButton();
    };

    chokeField.onChange = [this] (juce::String text) {
        if (takeChokeText (text))
            updateApplyButton();
    };
}

//==============================================================================
juce::String EditBoxContent::normaliseChokeText (const juce::String& text)
{
    // Drops blanks and empty parts: ",5,,12," becomes "5,12". Texts that differ only in stray
    // commas therefore compare equal in apply.
    juce::StringArray parts;
    parts.addTokens (text, ",", {});
    parts.trim();
    parts.removeEmptyStrings (true);
    return parts.joinIntoString (",");
}

bool EditBoxContent::isValidChokeText (const juce::String& normalised)
{
    // An empty list is a valid choice: applied to a sample, it clears the box's choke list.
    if (normalised.isEmpty())
        return true;

    juce::StringArray parts;
    parts.addTokens (normalised, ",", {});

    for (const auto& part : parts)
    {
        // Up to 100 digits fit the field: read them as a number, not an int that wraps.
        const auto value = part.getDoubleValue();

        // The digit test refuses signs and other characters, the range test refuses 0 and ids
        // above maxChokeId. One bad part rejects the whole list.
        if (! part.containsOnly ("0123456789") || value < 1.0 || value > (double) maxChokeId)
            return false;
    }

    return true;
}

bool EditBoxContent::takeTempoText (const juce::String& text)
{
    // Three digits at most: the value fits an int. 0 (or empty) is never a tempo.
    const auto tempo = text.getIntValue();

    // A false result tells the caller that nothing was recorded, so "Apply" needs no update.
    if (tempo <= 0)
        return false;

    pending.obpm.changed = true;
    pending.obpm.value = tempo;
    return true;
}

bool EditBoxContent::takeChokeText (const juce::String& text)
{
    // The normalised form is what gets stored, so applyToBox can split it at the commas without
    // cleaning it again.
    const auto normalised = normaliseChokeText (text);

    if (! isValidChokeText (normalised))
        return false;

    pending.choke.changed = true;
    pending.choke.value = normalised;
    return true;
}

void EditBoxContent::updateApplyButton()
{
    applyBtn.setDisabled (! pending.anyChanged());
    applyBtn.updateStyle();
    applyBtn.repaint();
}

//==============================================================================
void EditBoxContent::reset()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    iconPicker.setSelectedIcon (-1);
    // Every control is emptied rather than loaded from a box, since the selected boxes may hold
    // different values.
    iconPicker.resetFilter();
    colorPicker.clearSelection();
    outputsCombo.clearSelection();
    groupCombo.clearSelection();
    durationCombo.clearSelection();
    keyCombo.clearSelection();
    volumeKnob.clearValue (100);
    panKnob.clearValue (0);
    // Passing false sends no change message, so emptying the fields does not count as an edit.
    tempoField.editor.setText ({}, false);
    chokeField.editor.setText ({}, false);

    for (auto* toggle : { &loopCheckbox, &enableVelCheckbox, &noteOffCheckbox })
        toggle->setSelected (false);

    instrumentCombo.setSelectedId (-1);

    // Remembers what the untouched fields hold, so apply can tell a real edit from the initial
    // text.
    lastTempoText = tempoField.getText();
    lastChokeText = normaliseChokeText (chokeField.getText());
    // Follows the clearing of the controls, so a change one of them records during it is wiped
    // here too. The button update then finds no flag and disables "Apply".
    pending = PendingChanges();
    updateApplyButton();
}

void EditBoxContent::enableGroups (bool loopSelected, bool sampleSelected)
{
    using editBoxContent::restyle;

    // The two flags are independent: a selection with both kinds enables both groups. applyToBox
    // later sorts out which box receives which properties.
    for (auto* control : std::initializer_list<zet::ButtonBase*> { &groupCombo, &durationCombo, &loopCheckbox })
        restyle (*control, loopSelected);

    restyle (tempoField, loopSelected);

    for (auto* control : std::initializer_list<zet::ButtonBase*> { &enableVelCheckbox, &noteOffCheckbox })
        restyle (*control, sampleSelected);

    restyle (chokeField, sampleSelected);

    // Instrument and key make sense for either kind, so one loop or one sample in the selection is
    // enough.
    for (auto* control : std::initializer_list<zet::ButtonBase*> { &instrumentCombo, &keyCombo })
        restyle (*control, loopSelected || sampleSelected);

    repaint();
}

void EditBoxContent::apply()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    // The fields' change messages are posted: take what they hold now.
    if (const auto text = tempoField.getText(); text != lastTempoText && takeTempoText (text))
    {
        lastTempoText = text;
        updateApplyButton();
    }

    // Compares normalised texts, so a trailing comma alone is no change. A list that fails the
    // check is not taken over.
    if (const auto normalised = normaliseChokeText (chokeField.getText());
        normalised != lastChokeText && takeChokeText (normalised))
    {
        lastChokeText = normalised;
        updateApplyButton();
    }

    // Reads `pending`, so it must run before reset clears it.
    applyToSelection();

    // onClose may end with this content hidden; nothing is touched after it.
    reset();

    if (onClose)
        onClose();
}

void EditBoxContent::applyToSelection()
{
    auto& context = processor.getContext();

    // A negative bound would give a negative cell index further down. Leaving here, before the
    // snapshot, also avoids a history step for an edit that touches nothing.
    if (! context.selectionActive || context.selectionLeft < 0 || context.selectionTop < 0
        || context.selectionRight < 0 || context.selectionBottom < 0)
        return;

    // Taken once, before the first write, so the history holds the state before the edit and one
    // step covers the whole selection.
    context.pushHistorySnapshot();

    // A project from outside may name a page or cells past the grid: a page
    // outside 0-7 reads as 0, bounds stop at the last column and row.
    const auto page = VarReader::readInt (context.settings, ids::pageNo, 0, 0, editBoxContent::numPages - 1);
    const auto last = editBoxContent::gridSize - 1;
    const auto left = juce::jmin (context.selectionLeft, last);
    const auto top = juce::jmin (context.selectionTop, last);
    const auto right = juce::jmin (context.selectionRight, last);
    const auto bottom = juce::jmin (context.selectionBottom, last);

    // getArray gives null when the property is missing or no array, and a project may hold fewer
    // pages than the grid offers. In both cases no box is written.
    if (auto* pages = context.projectData[ids::pages].getArray(); pages != nullptr && page < pages->size())
    {
        if (auto* boxes = pages->getReference (page).getArray())
        {
            for (int row = top; row <= bottom; ++row)
            {
                for (int column = left; column <= right; ++column)
                {
                    // Cells are stored row by row: column 2 in row 3 is index 26. Box ids start at
                    // 1 and run on across pages, so on page 1 that cell has id 64 + 26 + 1 = 91.
                    const auto index = column + row * editBoxContent::gridSize;

                    // Short pages and entries that are no objects are skipped. getReference hands
                    // over the stored var, not a copy.
                    if (index < boxes->size() && boxes->getReference (index).isObject())
                        applyToBox (boxes->getReference (index), page * 64 + index + 1);
                }
            }
        }
    }

    // Sent after the last box is written, so listeners see the finished edit and get one event
    // instead of one per box.
    LaunchpadEvent refresh;
    refresh.type = LaunchpadEvent::refreshAfterHistory;
    context.launchpadEvents.emit (refresh);
}

void EditBoxContent::applyToBox (juce::var& box, int boxId)
{
    using editBoxContent::setProperty;

    // Read over the full int range, so an unknown kind keeps its number. It then matches neither
    // branch below and gets just the common properties.
    const auto type = VarReader::readInt (box, ids::type, 0, std::numeric_limits<int>::min(),
                                          std::numeric_limits<int>::max());

    // Generic over the entry type, so it serves the int and bool entries alike. Without the flag
    // the box keeps its own value.
    const auto writeIf = [&box] (const auto& entry, const juce::Identifier& key) {
        if (entry.changed)
            setProperty (box, key, entry.value);
    };

    writeIf (pending.icon, ids::icon);
    writeIf (pending.color, ids::color);
    writeIf (pending.out, ids::out);
    writeIf (pending.vol, ids::vol);
    writeIf (pending.pan, ids::pan);
    writeIf (pending.instrument, ids::instrument);

    // The key goes through changeKey instead of writeIf because it can affect the box's name. The
    // name is replaced only when changeKey returns one.
    if (pending.key.changed)
        if (const auto newName = BoxPropertyEdits::changeKey (box, {}, pending.key.value))
            setProperty (box, ids::name, *newName);

    // The output pair counts as well, since setBoxGain takes volume, pan and output together.
    const auto gainsChanged = pending.vol.changed || pending.pan.changed || pending.out.changed;

    // Reads from the box, not from `pending`, so it must run after the writes above. If only the
    // volume changed, the box's own pan and output are still passed along.
    const auto passGains = [this, &box, boxId] {
        // The playing slots follow at once; the box's own values, as the editors read them.
        processor.getSampleLoader().setBoxGain (boxId, VarReader::readLimitedInt (box, ids::vol, 100, 0, 200),
                                                VarReader::readLimitedInt (box, ids::pan, 0, -100, 100),
                                                VarReader::readInt (box, ids::out, 0, 0, 15));
    };

    // Properties of a loop; a sample in the same selection never receives them, even when they are
    // flagged.
    if (type == editBoxContent::loopType)
    {
        writeIf (pending.group, ids::group);
        writeIf (pending.length, ids::length);
        writeIf (pending.obpm, ids::obpm);
        writeIf (pending.loop, ids::loop);

        if (gainsChanged)
            passGains();
    }
    else if (type == editBoxContent::sampleType)
    {
        // The text becomes an array of ints: "3,17" is stored as 3 and 17, an empty text as an
        // empty array. The array is built anew for each box, so no two boxes share one.
        if (pending.choke.changed)
        {
            juce::StringArray parts;
            parts.addTokens (pending.choke.value, ",", {});
            juce::Array<juce::var> boxIds;

            for (const auto& part : parts)
                if (const auto id = part.getIntValue(); id > 0)
                    boxIds.add (id);

            setProperty (box, ids::choke, boxIds);
        }

        writeIf (pending.enableVel, ids::enableVel);
        writeIf (pending.off, ids::off);

        // For a sample a changed velocity switch also triggers the update, after the new flag has
        // been written to the box.
        if (gainsChanged || pending.enableVel.changed)
            passGains();
    }
}

//==============================================================================
int EditBoxContent::buttonHeight (const zet::Button& button)
{
    const auto& style = zet::Themes::getInstance().theme->getButtonStyle (button.variant, 0);
    return juce::roundToInt (style.height + 2.0f * style.marginY);
}

int EditBoxContent::knobSize (const zet::Knob& knob)
{
    // The margin surrounds the knob on both sides, so it is added twice to get the full square.
    const auto& geometry = knob.getGeometry();
    return juce::roundToInt (geometry.diameter + 2.0f * geometry.margin);
}

void EditBoxContent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // The 30 pixels are three gaps of 10: left, middle and right. At a width of 630 each lower
    // panel is 300 wide, and the right one runs from 320 to 620.
    const auto half = (w - 30) / 2;
    auto& theme = *themes.theme;

    commonPanel.setBounds (10, 10, w - 20, 158);
    loopPanel.setBounds (10, 178, half, 150);
    samplePanel.setBounds (half + 20, 178, half, 150);

    const auto cx = commonPanel.getX();
    const auto cy = commonPanel.getY();
    const auto selectHeight = juce::roundToInt (theme.getSelectStyle (0, 0).height);
    const auto searchableHeight = juce::roundToInt (theme.getSearchableSelectStyle (0, 0).height);

    // Rows are 28 pixels apart. paintOverChildren repeats these offsets, 2 pixels higher, for the
    // labels, so a moved row must be changed in both places.
    iconPicker.setBounds (cx + 85, cy + 32, 150, juce::roundToInt (theme.getIconPickerStyle (0, 0).height));
    colorPicker.setBounds (cx + 85, cy + 60, 150, juce::roundToInt (theme.getColorPickerStyle (0, 0).height));
    outputsCombo.setBounds (cx + 85, cy + 88, 150, selectHeight);
    instrumentCombo.setBounds (cx + 85, cy + 116, 150, searchableHeight);
    keyCombo.setBounds (cx + 285, cy + 116, 70, selectHeight);

    const auto panSize = knobSize (panKnob);
    const auto volSize = knobSize (volumeKnob);
    // The knobs are placed from the right: pan ends 100 pixels before the panel's edge, and volume
    // sits 8 pixels to the left of pan. Volume therefore needs pan's position first.
    const auto panX = cx + commonPanel.getWidth() - panSize - 100;
    panKnob.setBounds (panX, cy + 32, panSize, panSize);
    volumeKnob.setBounds (panX - 8 - volSize, cy + 32, volSize, volSize);

    const auto lx = loopPanel.getX();
    const auto ly = loopPanel.getY();
    const auto fieldHeight = juce::roundToInt (theme.getTextFieldStyle (0, 0).height);

    groupCombo.setBounds (lx + 115, ly + 32, 80, selectHeight);
    durationCombo.setBounds (lx + 115, ly + 60, 80, selectHeight);
    tempoField.setBounds (lx + 115, ly + 88, 80, fieldHeight);
    loopCheckbox.setBounds (lx + 115, ly + 116, juce::roundToInt (loopCheckbox.getPreferredWidth()),
                            buttonHeight (loopCheckbox));

    const auto sx = samplePanel.getX();
    const auto sy = samplePanel.getY();

    chokeField.setBounds (sx + 115, sy + 32, 140, fieldHeight);
    enableVelCheckbox.setBounds (sx + 115, sy + 60, juce::roundToInt (enableVelCheckbox.getPreferredWidth()),
                                 buttonHeight (enableVelCheckbox));
    noteOffCheckbox.setBounds (sx + 115, sy + 88, juce::roundToInt (noteOffCheckbox.getPreferredWidth()),
                               buttonHeight (noteOffCheckbox));

    const auto actionHeight = buttonHeight (cancelBtn);
    cancelBtn.setBounds (w - 204, h - actionHeight - 4, 90, actionHeight);
    applyBtn.setBounds (w - 104, h - actionHeight - 4, 90, actionHeight);
}

void EditBoxContent::paint (juce::Graphics& g)
{
    g.fillAll (themes.theme->windowBackgroundColor);
}

// Titles and labels are drawn here and not in paint, because the panels are child components and
// would be painted over anything drawn there.
void EditBoxContent::paintOverChildren (juce::Graphics& g)
{
    using editBoxContent::drawLabel;
    const auto& theme = *themes.theme;
    g.setColour (theme.textColor);

    g.setFont (theme.fontBold.withHeight (theme.fontSize));

    for (const auto& [panel, title] : { std::pair<const zet::Panel*, const char*> { &commonPanel, "Common" },
                                        { &loopPanel, "Loop" },
                                        { &samplePanel, "Sample" } })
        g.drawText (title, panel->getX(), panel->getY() + 5, panel->getWidth(), 20, juce::Justification::centred, true);

    g.setFont (theme.fontRegular.withHeight (theme.fontSize));

    // Positions come from the panels' current bounds, so the labels follow whatever resized has
    // set.
    const auto cx = commonPanel.getX();
    const auto cy = commonPanel.getY();
    drawLabel (g, "Icon:", cx + 15, cy + 30, 120);
    drawLabel (g, "Color:", cx + 15, cy + 58, 120);
    drawLabel (g, "Outputs:", cx + 15, cy + 86, 120);
    drawLabel (g, "Instr. type:", cx + 15, cy + 114, 70);
    drawLabel (g, "Key:", cx + 255, cy + 114, 35);

    const auto lx = loopPanel.getX();
    const auto ly = loopPanel.getY();
    drawLabel (g, "Group No:", lx + 15, ly + 30, 120);
    drawLabel (g, "Duration [bars]:", lx + 15, ly + 58, 120);
    drawLabel (g, "Original Tempo:", lx + 15, ly + 86, 120);

    drawLabel (g, "Choke samples:", samplePanel.getX() + 15, samplePanel.getY() + 30, 120);
}
