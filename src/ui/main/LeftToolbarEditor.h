#pragma once

#include "model/PolledTimer.h"
#include "model/ModalTypes.h"
#include "model/SidePanelRules.h"
#include "zetgui/components/Button.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class TsAudioProcessor;

/** The strip of seven icon buttons under the controller panel's menu bar:
    open project, save, media explorer; edit box, edit page, arrangement; all
    sounds off.

    Open, save and sounds off act at once. The four side-panel buttons send the
    codes SidePanelRules::toolbar gives for the settings as they are at the
    click; their selected looks follow the codes 22 to 27, 44 and 45 on the
    modal bus, whoever sent them. The 200 ms timer (started by the main editor)
    lights sounds off while the sample player sounds and locks the arrangement
    button while a transport runs.

    Message thread, except the bus listener, which runs on the emitting thread
    and hands any other thread's code over to the message thread.
*/
class LeftToolbarEditor : public juce::Component, public PolledTimer
{
public:
    explicit LeftToolbarEditor (TsAudioProcessor& processorToUse);
    ~LeftToolbarEditor() override;

    void resized() override;
    void paint (juce::Graphics&) override;
    void timerCallback() override;

    /** Period of the timer the main editor starts while the grid is shown. */
    static constexpr int timerPeriodMs = 200;

    //==============================================================================
    /** x of each button, in member order: open, save, edit box, edit page,
        timeline, media explorer, sounds off.
    */
    static constexpr int openX = 0;
    static constexpr int saveX = 28;
    static constexpr int mediaExplorerX = 56;
    static constexpr int editBoxX = 88;
    static constexpr int pageX = 116;
    static constexpr int timelineX = 144;
    static constexpr int soundsOffX = 176;

    /** The two separators: 1 px wide, 18 px high at y 2. */
    static constexpr int firstSeparatorX = 84;
    static constexpr int secondSeparatorX = 172;
    static constexpr int separatorY = 2;
    static constexpr int separatorHeight = 18;

    zet::Button openBtn { buttonVariant };
    zet::Button saveBtn { buttonVariant };
    zet::Button editBoxBtn { buttonVariant };
    zet::Button pageBtn { buttonVariant };
    zet::Button timelineBtn { buttonVariant };
    zet::Button mediaExplorerBtn { buttonVariant };
    zet::Button soundsOffBtn { buttonVariant };

    /** The transport state the timer last applied to timelineBtn. */
    bool lastTransportActive = false;

private:
    static constexpr int buttonVariant = 5;

    void constructor();
    void initButton (zet::Button& button, const juce::String& tooltip, int iconNumber, std::function<void()> action);
    void initMediaExplorerBtn();
    void initEditBoxBtn();
    void initPageBtn();
    void initTimelineBtn();

    /** Sets the selected look a side-panel code stands for; other codes do nothing. */
    void showPanelCode (ModalTypes type);

    bool readSetting (const juce::Identifier& key) const;
    void emit (ModalTypes type);

    /** Sends what SidePanelRules::toolbar says for the panel, in order;
        beforeStop runs just before the stop of the players, if one is sent.
    */
    void sendPanelActions (SidePanelRules::Panel panel, const std::function<void()>& beforeStop = {});

    TsAudioProcessor& processor;
    juce::ValueTree& settings;
    int modalSubscription = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LeftToolbarEditor)
};
