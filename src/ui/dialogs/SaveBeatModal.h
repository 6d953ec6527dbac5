#pragma once

#include "ui/dialogs/MyModal.h"
#include "ui/widgets/MyIconButton.h"
#include "ui/widgets/MyLookAndFeel.h"
#include "ui/widgets/MyScrollableCombo.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>

class TsAudioProcessor;

/** "SAVE Beat": stores the beat of the edited beat box as a new preset of
    the beat library under a chosen collection, name and variant; the
    record's JSON text is shown beside the fields for reading.

    Its host hands it the record of modal code 11 (takeBeat()) and opens it.
    Only collections that are not read-only are offered; the fields are
    filled for the collection shown at opening, and "Save" is enabled only
    for a record object with a non-empty variant whose name and variant no
    beat of the library has yet. "Save" appends a copy to "defaultBeats" and
    lets the library give it an id and store it ("userbeats.json"). Every
    closing emits 10. Message thread.
*/
class SaveBeatModal : public MyModal
{
public:
    static constexpr int boxW = 1000;
    static constexpr int boxH = 550;
    static constexpr int userCollectionId = 2;

    explicit SaveBeatModal (TsAudioProcessor& processorToUse);
    ~SaveBeatModal() override;

    /** What the host does with code 11: keeps the payload as the beat; for an
        object, shows its JSON and, when its "c" names a collection, selects
        that collection and fills the fields.
    */
    void takeBeat (const juce::var& payload);

    /** Lays the window out, lists the writable collections, shows the
        remembered one ("User", else the first, when it is not listed), fills
        the fields for it, validates and shows the window.
    */
    void open() override;

    /** Hides the window and emits 10. */
    void close() override;

    /** "Save": appends the beat under the chosen collection, name and
        variant, lets the library store it, and closes. Nothing for a beat
        that is not an object or while no collection is listed.
    */
    void secondaryAction() override;

    void resized() override;

    /** The name field from the beat's "y" ("New Beat"), the variant field
        from the first free variant name in the chosen collection; neither
        notifies. Nothing for a beat that is not an object.
    */
    void refreshFields();

    /** Enables "Save" exactly when it can save (see the class description). */
    void validate();

    /** A new code view on the document with the JSON colours. */
    void createCodeView();

    /** The id selected in the collection choice; -1 for none. */
    int getSelectedCollection() const;

    //==============================================================================
    juce::var beat;
    bool building = true;
    int collectionIndex = -1;
    TsAudioProcessor& processor;
    MyLookAndFeel fieldLookAndFeel;
    MyScrollableCombo collectionChoice;
    MyIconButton addButton, nameSearchButton, variantSearchButton;
    juce::TextEditor nameField, variantField;
    juce::CodeDocument document;
    juce::CPlusPlusCodeTokeniser tokeniser;
    std::unique_ptr<juce::CodeEditorComponent> codeView;

private:
    void initField (juce::TextEditor& field);
    [[nodiscard]] bool isListed (int index) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaveBeatModal)
};
