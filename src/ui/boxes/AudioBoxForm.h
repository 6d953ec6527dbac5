#pragma once

#include "zetgui/components/Button.h"
#include "zetgui/components/ColorPicker.h"
#include "zetgui/components/Knob.h"
#include "zetgui/components/SearchableSelect.h"
#include "zetgui/components/Select.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

class AudioBoxEditor;

/** The look the sample and loop editors' forms share: the sizes the theme
    gives their buttons, fields and knobs, their icon buttons, what their
    property selects offer, where the controls both have sit, the card they
    sit on and the labels of their property rows.

    Stateless; the current theme is read at every call. Message thread.
*/
struct AudioBoxForm
{
    // The form's grid: property rows, their labels and the D S P panel.
    static constexpr int rowTop = 235;
    static constexpr int rowStep = 28;
    static constexpr int dspTop = 470;

    /** The top of the control on property row k (0 the name). */
    static constexpr int rowY (int k) { return rowTop + 2 + k * rowStep; }

    /** Button height of a zet::Button variant. */
    static int buttonHeight (int variant);

    /** The height of a field (text field, select, picker) as the theme draws it. */
    static int fieldHeight();

    /** The side of a knob's square. */
    static int knobSize (const zet::Knob& knob);

    /** An icon button: its icon by number and its tooltip. */
    static void initIconButton (zet::Button& button, int iconNumber, const juce::String& tooltip);

    /** A check box: its tooltip and caption, the ticked and empty box icons. */
    static void initCheckbox (zet::Button& box, const juce::String& tooltip, const juce::String& text);

    /** The instrument types in selector order; id 0 shown. */
    static void initInstrumentTypes (zet::SearchableSelect& select);

    /** The output select's items: pairs 1 / 2 to 31 / 32 (ids 0-15), " !"
        on those the device lacks.
    */
    static void fillOutputPairs (zet::Select& select, const std::function<bool (int)>& isMissing);

    /** The numbers as a select's items, the first one shown. */
    static void fillNumbers (zet::Select& select, const std::vector<int>& numbers);

    /** The palette positions, in their order, with their colours and names. */
    static void initColours (zet::ColorPicker& picker, const std::array<int, 16>& positions);

    /** Places the controls both forms have on editor's width; convertButton is the third toolbar button. */
    static void layOutShared (AudioBoxEditor& editor, juce::Component& convertButton);

    /** The editor's background, its card and the "Box ID" footer, for an editor of width by height. */
    static void paintCard (juce::Graphics& g, int width, int height, int boxId);

    /** A property label left of its control, in a box 25 high. */
    static void paintLabel (juce::Graphics& g, const juce::String& text, int x, int y, int width);

    /** The labels of the rows both forms have alike: icon, colour, outputs and instrument type. */
    static void paintSharedLabels (juce::Graphics& g);
};
