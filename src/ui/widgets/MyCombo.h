#pragma once

#include "ui/widgets/MyDropDownBase.h"
#include "ui/widgets/MyList.h"
#include "ui/widgets/WidgetStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A drop-down of the older widget set whose popup is a plain MyList below
    the face.

    Opening enlarges the component to hold face and list; the focus, timer
    and key rules are MyDropDownBase's. Message thread.
*/
class MyCombo : public MyDropDownBase
{
public:
    explicit MyCombo (ComboTheme& theme);

    /** Appends a row to the list, which grows by one row. */
    void addItem (const juce::String& text, int id);

    /** Places the face and the list below it, keeping the list's height. */
    void setComboBounds (int newX, int newY, int newWidth);

    /** Selects the first item with this id (the first item when none has
        it), shows it on the face and closes the popup; when notify is set,
        reports the id of the item shown (nothing on an empty list).
    */
    void setSelectedId (int id, bool notify);

    void paint (juce::Graphics& g) override;

    MyList list;

private:
    juce::Component& popupComponent() override;
    juce::Rectangle<int> openBounds() const override;

    const ComboFaceTheme& face;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyCombo)
};
