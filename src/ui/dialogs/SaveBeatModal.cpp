/*
 * Takes one beat record, lets the user pick a collection, name and variant for it, and appends a
 * copy to the beats in the settings. takeBeat() keeps the record, open() rebuilds the collection
 * list and fills the fields, and later edits end in validate(), which switches the Save button.
 * secondaryAction() writes the fields into the record, appends the copy, has the library store it
 * and closes. The ids in the collection choice are indexes into the collection list;
 * getCollectionId() turns them into the library's ids.
 */
#include "ui/dialogs/SaveBeatModal.h"

#include "model/Identifiers.h"
#include "model/ModalTypes.h"
#include "model/VarReader.h"
#include "processor/TsAudioProcessor.h"
#include "ui/dialogs/ExportModal.h"

namespace saveBeatModal
{
namespace
{
namespace ids = projectIdentifiers;

constexpr int fieldWidth = 200;
constexpr int fieldHeight = 25;
constexpr int iconWidth = 25;
constexpr int popupHeight = 200;

juce::String glyph (juce::juce_wchar codePoint)
{
    return juce::String::charToString (codePoint);
}

// Keeps the button's own x, y and width in step with its component bounds; the height stays the
// button's own.
void place (MyButtonBase& button, int x, int y)
{
    button.x = x;
    button.y = y;
    button.width = iconWidth;
    button.setBounds (x, y, iconWidth, button.height);
}

/** Whether collection index may take new beats: it exists and is not read-only. */
bool isWritable (const juce::var& collections, int index)
{
    // getArray() gives null for a value that is not an array, so without a collection list nothing
    // is writable.
    const auto* list = collections.getArray();
    return list != nullptr && index >= 0 && index < list->size()
        && ! VarReader::readBool (list->getReference (index), ids::readOnly, false);
}
} // namespace
} // namespace saveBeatModal

namespace sbm = saveBeatModal;

SaveBeatModal::SaveBeatModal (TsAudioProcessor& processorToUse)
    : processor (processorToUse),
      collectionChoice (style.scrollableCombo, sbm::popupHeight),
      addButton (style.iconButton, sbm::glyph (0xe145), {}, 0, 0, sbm::iconWidth),
      nameSearchButton (style.iconButton, sbm::glyph (0xe8b6), {}, 0, 0, sbm::iconWidth),
      variantSearchButton (style.iconButton, sbm::glyph (0xe8b6), {}, 0, 0, sbm::iconWidth)
{
    // While this is set, a change of the collection choice is still recorded and validated but
    // does not refill the fields.
    building = true;
    setTitle ("SAVE Beat");
    setSecondText ("Save");
    setCloseText ("Close");
    showSecondButton = true;
    // initAction() centres the box by these sizes, so they have to be set before the first open().
    boxWidth = boxW;
    boxHeight = boxH;
    setWantsKeyboardFocus (true);

    initField (nameField);
    initField (variantField);
    addAndMakeVisible (addButton);
    addAndMakeVisible (nameSearchButton);
    // Built and placed, never shown: nothing searches variants.
    addChildComponent (variantSearchButton);
    addAndMakeVisible (collectionChoice);

    collectionChoice.setOnChange ([this] (int id) {
        // Remembered at the moment of choosing, not on Save; the next open() asks for this
        // collection first.
        processor.beatLibrary.setLastCollection (id);
        collectionIndex = id;
        if (! building)
            refreshFields();
        validate();
    });

    nameField.onTextChange = [this] { validate(); };
    variantField.onTextChange = [this] { validate(); };

    createCodeView();
    building = false;
}

SaveBeatModal::~SaveBeatModal()
{
    // The view listens to the document, which is destroyed after it.
    codeView.reset();

    for (auto* field : { &nameField, &variantField })
        field->setLookAndFeel (nullptr);
}

void SaveBeatModal::initField (juce::TextEditor& field)
{
    field.setLookAndFeel (&fieldLookAndFeel);
    field.setFont (style.textEditor.font.withHeight (style.textEditor.fontSize));
    field.setColour (juce::TextEditor::textColourId, style.textEditor.normalText);
    field.setMultiLine (false);
    field.setReturnKeyStartsNewLine (false);
    addAndMakeVisible (field);
}

void SaveBeatModal::createCodeView()
{
    if (codeView != nullptr)
        removeChildComponent (codeView.get());

    codeView = std::make_unique<juce::CodeEditorComponent> (document, &tokeniser);

    codeView->setColourScheme (ExportModal::makeColourScheme());
    addAndMakeVisible (*codeView);
    resized();
}

void SaveBeatModal::resized()
{
    // The fields use the left half of the box. With a box of 1000 by 550 the view gets 495 by 540,
    // leaving 5 at the top, right and bottom. open() calls this again after initAction(), because
    // boxX and boxY are not set before that.
    if (codeView != nullptr)
        codeView->setBounds (boxX + 500, boxY + 5, juce::jmax (0, boxWidth - 505), juce::jmax (0, boxHeight - 10));
}

//==============================================================================
void SaveBeatModal::takeBeat (const juce::var& payload)
{
    // Kept even when it is not an object: the former beat is then gone, and validate() and
    // secondaryAction() both refuse the new one.
    beat = payload;

    if (payload.getDynamicObject() == nullptr)
        return;

    codeView->loadContent (juce::JSON::toString (payload));

    // A record that names no collection is looked up as "1". When the lookup gives -1, the choice
    // and the fields stay as they are.
    const auto index = processor.beatLibrary.findCollectionIndex (VarReader::readText (payload, sbm::ids::c, "1"));

    if (index != -1)
    {
        collectionIndex = index;
        collectionChoice.setSelectedId (index, false);
        refreshFields();
    }
}

bool SaveBeatModal::isListed (int index) const
{
    for (const auto& item : collectionChoice.popup.list.items)
        if (item.id == index)
            return true;

    return false;
}

int SaveBeatModal::getSelectedCollection() const
{
    return collectionChoice.popup.list.getSelectedId();
}

void SaveBeatModal::open()
{
    building = true;
    initAction();

    const auto x = boxX;
    const auto y = boxY;
    auto& library = processor.beatLibrary;
    // Read by the same index as the names below, so entry i of both lists has to be the same
    // collection.
    const auto collections = processor.getContext().settings.getProperty (sbm::ids::collections);

    collectionChoice.setComboBounds (x + 5, y + 5, sbm::fieldWidth, sbm::popupHeight);
    collectionChoice.clearItems();
    collectionChoice.text = {};

    const auto names = library.getCollectionNames();
    for (size_t i = 0; i < names.size(); ++i)
    {
        // Read-only collections (the built-in "Default") take no new beats.
        if (! sbm::isWritable (collections, (int) i))
            continue;

        collectionChoice.addItem (names[i], (int) i);
        collectionChoice.repaint();
    }

    // Each fallback runs only when the index before it is not offered, for example because that
    // collection is read-only. A failed lookup gives -1, which is never listed as the ids start at
    // 0, so it falls through to the first item.
    auto shown = library.findLastCollection();
    if (! isListed (shown))
        shown = library.findCollectionIndex (juce::String (userCollectionId));
    if (! isListed (shown))
        shown = collectionChoice.popup.list.items.empty() ? -1 : collectionChoice.popup.list.items.front().id;

    collectionIndex = shown;
    if (shown != -1)
        collectionChoice.setSelectedId (shown, false);

    sbm::place (addButton, x + 207, y + 5);
    sbm::place (nameSearchButton, x + 207, y + 35);
    sbm::place (variantSearchButton, x + 207, y + 65);
    building = false;

    nameField.setBounds (x + 5, y + 35, sbm::fieldWidth, sbm::fieldHeight);
    variantField.setBounds (x + 5, y + 65, sbm::fieldWidth, sbm::fieldHeight);
    // The choice starts at y + 5 with a popup height of 200, while the fields start at y + 35 and
    // y + 65, so it has to lie above them. The false leaves the keyboard focus alone.
    collectionChoice.toFront (false);
    resized();

    refreshFields();
    // refreshFields() sets the texts without notifying, so onTextChange does not run and the
    // button state has to be worked out here.
    validate();
    setVisible (true);
}

void SaveBeatModal::close()
{
    setVisible (false);
    processor.getContext().modalEvents.emit (ModalTypes::BeatWindowClosed, {});
}

void SaveBeatModal::refreshFields()
{
    if (beat.getDynamicObject() == nullptr)
        return;

    const auto name = VarReader::readText (beat, sbm::ids::y, BeatLibrary::noBeatsVariantName);
    nameField.setText (name, false);

    // The suggested variant depends on the collection, so choosing another one replaces whatever
    // was typed in both fields.
    const auto collectionId = processor.beatLibrary.getCollectionId (collectionIndex);
    variantField.setText (processor.beatLibrary.makeVariantName (beat, name, collectionId), false);
}

void SaveBeatModal::validate()
{
    const auto variant = variantField.getText();
    const auto name = nameField.getText();
    // The name and variant pair has to be unique in the whole library, not just within the chosen
    // collection. A stored record lacking either text is compared as "New Beat" or "Verse", so an
    // unnamed one blocks "New Beat" with "Verse" too.
    bool free = beat.getDynamicObject() != nullptr && variant.isNotEmpty() && getSelectedCollection() != -1;

    if (free)
        if (const auto* beats = processor.beatLibrary.getBeats().getArray())
            for (const auto& record : *beats)
                if (VarReader::readText (record, sbm::ids::y, "New Beat") == name
                    && VarReader::readText (record, sbm::ids::b, "Verse") == variant)
                    free = false;

    secondButton.setDisabled (! free);
}

void SaveBeatModal::secondaryAction()
{
    auto* object = beat.getDynamicObject();
    const auto selected = getSelectedCollection();

    if (object == nullptr || selected == -1)
        return;

    auto& library = processor.beatLibrary;
    auto& settings = processor.getContext().settings;

    // The record object is shared with the payload that takeBeat() received, so these writes show
    // there too. The list gets a clone, so later changes to the beat leave the stored record
    // alone.
    object->setProperty (sbm::ids::c, library.getCollectionId (selected));
    object->setProperty (sbm::ids::y, nameField.getText());
    object->setProperty (sbm::ids::b, variantField.getText());

    // In place: the array object is shared, so the tree reports no change.
    if (auto* beats = settings.getProperty (sbm::ids::defaultBeats).getArray())
        beats->add (beat.clone());
    else
        settings.setProperty (sbm::ids::defaultBeats, juce::Array<juce::var> { beat.clone() }, nullptr);

    // Has to follow the append, so that the new record is in the list when the library stores it.
    library.writeCollections();
    close();
}
