#pragma once

#include "model/BoxProcessing.h"
#include "ui/boxes/FiltersChart.h"
#include "zetgui/components/Button.h"
#include "zetgui/components/Knob.h"
#include "zetgui/components/Panel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class TsAudioProcessor;

/** The D S P panel of the sample and loop editors: high pass, low pass,
    tempo change, pitch and fine tune knobs with their lamps, the filter
    chart with the spectrum of the box's audio, and Apply and Cancel.

    It owns these controls. The knobs change the pending set it is given
    (the editor's, which Apply writes into the box) and then call onChange;
    the tempo knob's value becomes a ratio through tempoRatioForKnob, which
    the editor's kind decides. The editor adds the controls as its own
    children, wires Apply and Cancel and may take over the tempo knob's
    callbacks.

    Message thread; the spectrum's audio is copied under the slot lock.
*/
class BoxProcessingPanel
{
public:
    /** processor and pending must outlive the panel; loPassReset is the low-pass knob's reset value. */
    BoxProcessingPanel (TsAudioProcessor& processor, BoxProcessing& pending, int loPassReset);

    /** "tempoRatio" for a Tempo knob value. */
    std::function<double (int)> tempoRatioForKnob;

    /** The Tempo knob's value for a "tempoRatio". */
    std::function<int (double)> knobForTempoRatio;

    /** After a knob changed the pending set. */
    std::function<void()> onChange;

    /** Shows the pending set on the knobs (without notification) and the chart. */
    void show();

    /** Every setting off in the pending set, on the knobs and the chart (the values stay). */
    void switchOff();

    /** The knobs usable or not; an off knob's lamp works only while enabled. */
    void setEnabled (bool enabled);

    /** Apply and Cancel usable or not. */
    void setApplyEnabled (bool enabled);

    /** "transpose" from the Pitch and Fine Tune knobs. */
    float currentTranspose() const;

    /** The chart's spectrum of the audio in slot boxId; cleared without. */
    void showSpectrumOf (int boxId);

    /** Places the panel, its knobs, the chart and the buttons from top. */
    void layOut (int top);

    /** "D S P" over the panel, whose top is at panelTop, readable on its fill. */
    void paintCaption (juce::Graphics& g, int panelTop) const;

    zet::Panel dspPanel { 6 };
    zet::Knob hiPassKnob { 0 };
    zet::Knob loPassKnob { 0 };
    zet::Knob tempoChangeKnob { 0 };
    zet::Knob transposeKnob { 0 };
    zet::Knob transposeFineKnob { 0 };
    FiltersChart filtersChart;
    zet::Button applyFiltersBtn { 18 };
    zet::Button cancelFiltersBtn { 18 };

private:
    /** Where a filter knob's settings live in the pending set and on the chart. */
    struct Filter
    {
        int BoxProcessing::*hz;
        bool BoxProcessing::*on;
        void (FiltersChart::*setCutOff) (int);
        void (FiltersChart::*setOn) (bool);
    };

    void initFilterKnobs (int loPassReset);
    void initFilterKnob (zet::Knob& knob, const juce::String& tooltip, const juce::String& label, int resetValue,
                         Filter filter);
    void initPitchKnobs();
    void changed();

    TsAudioProcessor& processor;
    BoxProcessing& pending;

    JUCE_DECLARE_NON_COPYABLE (BoxProcessingPanel)
};
