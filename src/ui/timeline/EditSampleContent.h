#pragma once

#include "zetgui/components/Knob.h"
#include "zetgui/components/Panel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class Context;
class TimelineDnD;

namespace zet
{
class WidgetOverlay;
}

/** The small dialog that edits a sample clip of the arrangement: its velocity
    (0 to 127) and its time shift, how far into its bar the sample starts as a
    fraction of the bar (knob value k stands for k / 10000).

    The arranger panel owns one and reuses it: openFor shows it in the main
    editor's widget overlay on a right click on a single sample clip, and
    installItemHooks makes its knobs write the clip's sample item in the
    project at once, with no undo snapshot (those edits are not undoable).
    It is never a child of the panel.

    Message thread only.
*/
class EditSampleContent : public juce::Component
{
public:
    static constexpr int dialogWidth = 153;
    static constexpr int dialogHeight = 69;
    static constexpr int maxVelocity = 127;
    static constexpr int defaultVelocity = 100;
    static constexpr int maxShiftKnobValue = 9999; ///< 10000 (a whole bar) lies outside the knob's range
    static constexpr float shiftKnobScale = 10000.0f;

    /** Where the panel's mouse position is moved right to place the dialog in the overlay. */
    static constexpr int dialogOffsetX = 450;

    /** The background, then the two knobs, at their construction values. */
    EditSampleContent();
    ~EditSampleContent() override;

    void resized() override;

    /** The shift knob's text for shift f (a fraction of a bar): "bar:beat:ticks",
        the beat counted from 0 and the ticks in thousandths of a beat, three
        digits, at most 999. Bar 5 with 0.625 in 4/4 gives "5:2:500".
    */
    juce::String formatShift (float f) const;

    /** Fills the dialog from a stored sample item for a clip starting in
        startBar (counted from 0): velocity "v" (100 when absent) clamped to
        0 to 127, shift "s" (0 when absent) clamped to 0 to 1, both knobs set
        without notification (a shift of 1 leaves the knob at its maximum
        9999). Writes nothing back; sets active.
    */
    void loadItem (const juce::var& item, int startBar);

    /** The arranger's opening rule, run from the lanes' onSelectionChanged.
        Opens only when fewer than two clips are selected, the lanes have a
        focused sample clip without error, the last press in the lanes was
        with the right button, panel is not empty, and the first
        juce::AudioProcessorEditor above panel has a zet::WidgetOverlay child
        "WidgetOverlay". It then loads the clip's stored item (loadItem), opens
        the dialog in that overlay at mouseInPanel + (450, 0), 153 by 69, and
        makes the overlay's close clear the lanes' selection.

        Returns the overlay it opened in (the panel keeps it), or nullptr
        when nothing opened. Either way the panel then updates its buttons
        and repaints.
    */
    zet::WidgetOverlay* openFor (juce::Component& panel, TimelineDnD& lanes, Context& context,
                                 juce::Point<int> mouseInPanel);

    /** Installs onVelocityChange and onShiftChange so that they write the
        sample item of the lanes' focused cell (its start bar and lane) in
        the project, then let the lanes rebuild (updateWarnings: false for
        the velocity, true for the shift). Neither pushes an undo snapshot.
        lanes and context must outlive this dialog's use of the hooks.
    */
    void installItemHooks (TimelineDnD& lanes, Context& context);

    /** Writes velocity into the sample item at (bar, lane): "v" := velocity,
        or "v" removed when it is 100. Under the Context's timelineLock; false,
        with nothing written, when the cell holds no item object.
    */
    static bool writeVelocity (Context& context, int bar, int lane, int velocity);

    /** Writes shift into the sample item at (bar, lane): "s" := shift as a
        double rounded to the knob's steps of 1/10000, or "s" removed when it
        is 0. As writeVelocity otherwise.
    */
    static bool writeShift (Context& context, int bar, int lane, float shift);

    //==============================================================================
    std::function<void (int)> onVelocityChange; ///< a velocity knob move, while active
    std::function<void (float)> onShiftChange; ///< a shift knob move (fraction of a bar), while active

    int barNumber = 1; ///< the clip's bar, counted from 1, shown in the shift text
    bool active = false; ///< set by the first opening; the knobs report changes only then
    int beatsPerBar = 4;
    int velocity = defaultVelocity;
    float shift = 0.0f;

    zet::Knob velocityKnob { 0 };
    zet::Knob shiftKnob { 0 };
    zet::Panel background { 0 };

private:
    void initVelKnob();
    void initShiftKnob();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditSampleContent)
};
