#pragma once

#include "zetgui/components/Button.h"
#include "zetgui/components/ColorPicker.h"
#include "zetgui/components/IconPicker.h"
#include "zetgui/components/Knob.h"
#include "zetgui/components/Panel.h"
#include "zetgui/components/SearchableSelect.h"
#include "zetgui/components/Select.h"
#include "zetgui/components/TextField.h"
#include "zetgui/themes/Themes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class TsAudioProcessor;

/** The "Edit Box Content" dialog: edits every box of the grid selection on
    the shown page at once. Every control starts empty and counts as changed
    once the user has used it; "Apply" writes only the changed keys into the
    selected boxes (one undo snapshot first), passes new gains to the playing
    slots and asks the grid and the Launchpad to refresh.

    The host owns one, resets it and enables its loop and sample sections by
    the selection before each opening (reset, then enableGroups); the content
    closes itself through onClose. Pending changes live only in the content
    until Apply or the next reset.

    Message thread only.
*/
class EditBoxContent : public juce::Component
{
public:
    static constexpr int dialogWidth = 580;
    static constexpr int dialogHeight = 368;
    static constexpr int maxChokeId = 512;

    /** One pending edit: whether the user changed it, and to what. */
    template <typename Value>
    struct Pending
    {
        bool changed = false;
        Value value {};
    };

    /** What Apply will write, one entry per control. */
    struct PendingChanges
    {
        Pending<int> icon, color, out, vol, pan, group, length, obpm;
        Pending<bool> loop;
        Pending<juce::String> choke; ///< normalised list of box ids, "1,2"
        Pending<bool> enableVel, off;
        Pending<int> instrument, key;

        [[nodiscard]] bool anyChanged() const noexcept;
    };

    explicit EditBoxContent (TsAudioProcessor& processorToUse);
    ~EditBoxContent() override;

    /** Empties every control without notification, drops the pending edits
        and disables "Apply". The host calls it before every opening.
    */
    void reset();

    /** Enables the loop-only controls when a loop box is selected, the
        sample-only ones when a sample box is, and those shared by both when
        either is; restyles and repaints them. The "Common" section stays
        enabled.
    */
    void enableGroups (bool loopSelected, bool sampleSelected);

    /** The "Apply" action: writes the pending edits into the selected boxes
        (nothing without a valid grid selection), then resets and closes.
    */
    void apply();

    /** The text with blanks around the comma-separated parts removed and
        empty parts dropped: " ,1,, 2," gives "1,2".
    */
    static juce::String normaliseChokeText (const juce::String& text);

    /** Whether a normalised choke list may be taken: empty, or every part an
        integer from 1 to maxChokeId.
    */
    static bool isValidChokeText (const juce::String& normalised);

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    //==============================================================================
    /** Closes the dialog; set by the host on every opening. */
    std::function<void()> onClose;

    zet::Panel commonPanel { 6 };
    zet::Panel loopPanel { 6 };
    zet::Panel samplePanel { 6 };
    zet::IconPicker iconPicker;
    zet::ColorPicker colorPicker;
    zet::Select outputsCombo;
    zet::Knob volumeKnob { 0 };
    zet::Knob panKnob { 0 };
    zet::Select groupCombo;
    zet::Select durationCombo;
    zet::TextField tempoField { 0 };
    zet::Button loopCheckbox { 9 };
    zet::TextField chokeField { 0 };
    zet::Button enableVelCheckbox { 9 };
    zet::Button noteOffCheckbox { 9 };
    zet::SearchableSelect instrumentCombo;
    zet::Select keyCombo;
    zet::Button cancelBtn { 0 };
    zet::Button applyBtn { 1 };

    /** The bar counts the duration select offers. */
    const std::vector<int> durationItems { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 24, 32 };
    /** The palette positions the colour picker offers, in this order. */
    const std::vector<int> colourItems { 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 13, 14, 22, 16, 17, 19 };

    /** What Apply will write; read by tests. */
    const PendingChanges& getPending() const noexcept { return pending; }

private:
    void initCommonSection();
    void initLoopSection();
    void initSampleSection();
    void initActionButtons();
    void initChoices();
    void wireChangeTracking();

    /** Enables "Apply" exactly when an edit is pending; restyles and repaints it. */
    void updateApplyButton();

    /** A tempo text taken when it reads above 0; false otherwise. */
    bool takeTempoText (const juce::String& text);
    /** A choke text taken (normalised) when valid; false otherwise. */
    bool takeChokeText (const juce::String& text);

    /** Writes the pending edits into the selected boxes of the shown page. */
    void applyToSelection();
    void applyToBox (juce::var& box, int boxId);

    static int buttonHeight (const zet::Button& button);
    static int knobSize (const zet::Knob& knob);

    TsAudioProcessor& processor;
    zet::Themes& themes;
    PendingChanges pending;
    juce::String lastTempoText;
    juce::String lastChokeText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditBoxContent)
};
