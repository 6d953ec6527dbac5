#pragma once

#include "ui/widgets/MyCombo.h"
#include "ui/widgets/MyGridCombo.h"
#include "ui/widgets/WidgetStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Context;
class TsAudioProcessor;

/** The instrument panel ("panelType" 2): the window as a plain MIDI
    instrument surface. Three selectors write the panel type, the MIDI channel
    ("channelNo") and the group ("groupNo", 0 for every group, which the group
    selector shows as "All", id 99); the caption names the instance.

    The selectors are placed once, here; the main editor re-synchronises them
    each time it shows the panel. Message thread.
*/
class InstrumentPanelEditor : public juce::Component
{
public:
    explicit InstrumentPanelEditor (TsAudioProcessor& processor);
    ~InstrumentPanelEditor() override;

    /** Sets the channel selector to "channelNo"; its onChange writes back
        the id shown, so a value no item has becomes 1.
    */
    void refreshChannelSelector();

    /** The look-and-feel's window background, the caption with "instanceId"
        and the two selector labels.
    */
    void paint (juce::Graphics& g) override;

    /** Ids of the panel selector: the "panelType" values. */
    static constexpr int controllerPanelId = 1;
    static constexpr int instrumentPanelId = 2;
    static constexpr int devPanelId = 4;

    /** The group selector's id for every group; stored as "groupNo" 0. */
    static constexpr int allGroupsId = 99;

    int panelWidth = 700;
    int panelHeight = 400;
    Context& context;
    juce::ValueTree& settings;
    WidgetStyle widgetStyle;
    MyCombo panelSelector { widgetStyle.combo };
    MyGridCombo channelSelector { widgetStyle.comboGrid };
    MyGridCombo groupSelector { widgetStyle.comboGrid };

private:
    void constructor();
    void onPanelChosen (int id);
    void onChannelChosen (int id);
    void onGroupChosen (int id);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InstrumentPanelEditor)
};
