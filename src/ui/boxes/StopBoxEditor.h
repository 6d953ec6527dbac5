#pragma once

#include "ui/widgets/MyGridCombo.h"
#include "ui/widgets/MyIconButton.h"
#include "ui/widgets/WidgetStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Context;
class PageModel;
class TsAudioProcessor;

/** The editor of a stop box: which box and page are edited, the loop group
    the box stops ("1" to "8", or "All" for 0) and a button that shows the
    box's JSON in the code view.

    The edited box is always pageVar[boxIndex]; choosing a group writes it
    into the box and into "lastStopGroup" and refreshes the grid. Message
    thread.
*/
class StopBoxEditor : public juce::Component
{
public:
    /** The processor must outlive the editor. */
    explicit StopBoxEditor (TsAudioProcessor& processor);
    ~StopBoxEditor() override;

    /** Loads box index of the page whose 64 boxes are pageArray (shared, not
        copied), then selects the box's group, which writes it back as the
        change handler does. A "group" that is missing or outside 0-8 opens
        as 0 ("All").
    */
    void loadBox (int pageToUse, int boxIndexToUse, const juce::var& pageArray);

    /** Hides the editor and forgets the box. */
    void close();

    /** The change handler of the group drop-down. */
    void groupChosen (int groupId);

    /** Posts the box as JSON text to the code view. */
    void showBoxCode();

    void paint (juce::Graphics& g) override;

    /** The drop-down's id of the item "All". */
    static constexpr int allGroups = 0;

    TsAudioProcessor& processor;
    juce::var& projectData;
    Context& context;
    juce::ValueTree& settings;
    PageModel& pageModel;

    int boxIndex = 0;
    int group = 0;
    int page = 0;
    juce::var pageVar;
    bool loaded = false;

    WidgetStyle widgetStyle;
    MyGridCombo groupCombo { widgetStyle.comboGrid };
    MyIconButton importBtn;

private:
    void initGrooupCombo();
    void initImportBtn();

    /** The edited box object, or a void var when there is none. */
    juce::var editedBox() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StopBoxEditor)
};
