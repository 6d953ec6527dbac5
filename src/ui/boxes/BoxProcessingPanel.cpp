/*
 * Turns movements of the D S P knobs and their lamps into edits of a pending set shared with the
 * owner, and mirrors the filter settings onto the chart. Each knob callback writes the pending set
 * first and then calls changed(), so onChange finds the new values in place. show() runs the other
 * way, from the pending set to the controls, without notification. Both tempo conversion functions
 * must be assigned before they are needed, knobForTempoRatio before show() and tempoRatioForKnob
 * before the tempo knob is used, because calling an empty std::function throws.
 */
#include "ui/boxes/BoxProcessingPanel.h"

#include "engine/players/SamplePlayerProcessor.h"
#include "model/BoxAlgorithms.h"
#include "model/Context.h"
#include "processor/TsAudioProcessor.h"
#include "ui/boxes/AudioBoxForm.h"
#include "zetgui/themes/ColourContrast.h"
#include "zetgui/themes/Themes.h"

namespace boxProcessingPanel
{
namespace
{
/** The "D S P" caption's colour on the panel: the theme's caption grey,
    moved towards the text colour in tenths until it reads at 3:1 (the
    built-in themes' grey alone reads 1.5:1 and 1.9:1 there).
*/
juce::Colour readableCaption (const zet::Theme& theme, juce::Colour panel)
{
    // Contrast is measured between opaque colours: the caption may be translucent, so it is first
    // laid over the panel's fill.
    const auto opaquePanel = panel.withAlpha (1.0f);
    auto caption = theme.sectionCaptionColor;

    // Each step blends from the theme's original caption colour, not from the last result, so step
    // 3 is 30 % of the way to the text colour. Step 10 reaches the text colour itself, which is
    // then kept even if it stays below 3:1.
    for (int step = 1; step <= 10 && zet::ColourContrast::ratio (opaquePanel.overlaidWith (caption), opaquePanel) < 3.0; ++step)
        caption = theme.sectionCaptionColor.interpolatedWith (theme.textColor, (float) step / 10.0f);

    return caption;
}

// Common setup of the knobs that have a lamp of their own. The fine tune knob is set up separately
// because it follows the Pitch knob's lamp.
void initKnob (zet::Knob& knob, const juce::String& tooltip, const juce::String& label, int minValue, int maxValue,
               int resetValue)
{
    knob.setTooltip (tooltip);
    knob.label = label;
    knob.hasToggle = true;
    knob.minValue = minValue;
    knob.maxValue = maxValue;
    knob.defaultValue = resetValue;
    knob.setValue (resetValue, false);
}
} // namespace
} // namespace boxProcessingPanel

BoxProcessingPanel::BoxProcessingPanel (TsAudioProcessor& processorToUse, BoxProcessing& pendingSet, int loPassReset)
    : filtersChart (processorToUse),
      processor (processorToUse),
      pending (pendingSet)
{
    initFilterKnobs (loPassReset);

    boxProcessingPanel::initKnob (tempoChangeKnob, "Tempo change", "Tempo", BoxAlgorithms::minTempoKnob,
                                  BoxAlgorithms::maxTempoKnob, 100);
    tempoChangeKnob.unit = "%";
    tempoChangeKnob.onChange = [this] (int v) {
        pending.tempoRatio = tempoRatioForKnob (v);
        changed();
    };
    // Switching on takes over the value the knob shows, so the pending ratio agrees with it;
    // switching off leaves the ratio as it was.
    tempoChangeKnob.onToggle = [this] {
        pending.tempoOn = tempoChangeKnob.isKnobEnabled();

        if (pending.tempoOn)
            pending.tempoRatio = tempoRatioForKnob (tempoChangeKnob.value);

        changed();
    };

    initPitchKnobs();

    applyFiltersBtn.setText ("Apply");
    applyFiltersBtn.setTooltip ("Apply filters");
    // Both buttons start disabled and stay so until setApplyEnabled (true).
    applyFiltersBtn.setDisabled (true);

    cancelFiltersBtn.setText ("Cancel");
    cancelFiltersBtn.setTooltip ("Revert changes");
    cancelFiltersBtn.setDisabled (true);
}

void BoxProcessingPanel::initFilterKnobs (int loPassReset)
{
    initFilterKnob (hiPassKnob, "High pass filter", "Hi Pass", 640,
                    { &BoxProcessing::hpf, &BoxProcessing::hpfOn, &FiltersChart::setHighPass, &FiltersChart::setHighPassOn });
    initFilterKnob (loPassKnob, "Low pass filter", "Lo Pass", loPassReset,
                    { &BoxProcessing::lpf, &BoxProcessing::lpfOn, &FiltersChart::setLowPass, &FiltersChart::setLowPassOn });
}

// The member pointers in filter let one pair of callbacks serve both filters. The callbacks copy
// filter, which ends with this call, but hold the knob by reference and the panel by this; both
// stay valid because the knob is a member of the panel and the panel cannot be copied.
void BoxProcessingPanel::initFilterKnob (zet::Knob& knob, const juce::String& tooltip, const juce::String& label,
                                         int resetValue, Filter filter)
{
    boxProcessingPanel::initKnob (knob, tooltip, label, 20, 20000, resetValue);
    knob.unit = "Hz";
    knob.kiloFormat = true;
    knob.logarithmic = true;
    knob.onChange = [this, filter] (int v) {
        pending.*filter.hz = v;
        (filtersChart.*filter.setCutOff) (v);
        changed();
    };
    knob.onToggle = [this, &knob, filter] {
        pending.*filter.on = knob.isKnobEnabled();

        // An off filter keeps its cut-off on the chart for the next switch-on.
        if (pending.*filter.on)
        {
            pending.*filter.hz = knob.value;
            (filtersChart.*filter.setCutOff) (pending.*filter.hz);
        }
        else
        {
            (filtersChart.*filter.setOn) (false);
        }

        changed();
    };
}

void BoxProcessingPanel::initPitchKnobs()
{
    boxProcessingPanel::initKnob (transposeKnob, "Transpose in semitones", "Pitch", -BoxAlgorithms::maxPitch,
                                  BoxAlgorithms::maxPitch, 0);
    transposeKnob.showPlus = true;
    // The value passed in is ignored: "transpose" is one number made from both knobs, so each of
    // them recomputes it from the pair.
    transposeKnob.onChange = [this] (int) {
        pending.transpose = currentTranspose();
        changed();
    };
    // Fine tune has no on state of its own in the pending set. The Pitch lamp switches both knobs,
    // and their joint value is read again when it goes on.
    transposeKnob.onToggle = [this] {
        pending.transposeOn = transposeKnob.isKnobEnabled();
        transposeFineKnob.setEnabledState (pending.transposeOn);
        transposeFineKnob.setEnabled (pending.transposeOn);

        if (pending.transposeOn)
            pending.transpose = currentTranspose();

        changed();
    };

    transposeFineKnob.setTooltip ("Fine tune transpose");
    transposeFineKnob.label = "Fine Tune";
    transposeFineKnob.showPlus = true;
    transposeFineKnob.minValue = -BoxAlgorithms::maxFine;
    transposeFineKnob.maxValue = BoxAlgorithms::maxFine;
    transposeFineKnob.defaultValue = 0;
    transposeFineKnob.setValue (0, false);
    transposeFineKnob.onChange = [this] (int) {
        pending.transpose = currentTranspose();
        changed();
    };
}

void BoxProcessingPanel::changed()
{
    // onChange is optional; without it the pending set is still updated.
    if (onChange)
        onChange();
}

//==============================================================================
float BoxProcessingPanel::currentTranspose() const
{
    return (float) BoxAlgorithms::knobsToTranspose (transposeKnob.value, transposeFineKnob.value);
}

void BoxProcessingPanel::show()
{
    hiPassKnob.setValue (pending.hpf, false);
    hiPassKnob.setEnabledState (pending.hpfOn);
    // The cut-off goes to the chart before the on state, so the on state from the pending set is
    // the one that stands. updateMode() and the repaint follow once both filters are set.
    filtersChart.setHighPass (pending.hpf);
    filtersChart.highPassOn = pending.hpfOn;

    loPassKnob.setValue (pending.lpf, false);
    loPassKnob.setEnabledState (pending.lpfOn);
    filtersChart.setLowPass (pending.lpf);
    filtersChart.setLowPassOn (pending.lpfOn);
    filtersChart.updateMode();
    filtersChart.repaint();

    tempoChangeKnob.setValue (knobForTempoRatio (pending.tempoRatio), false);
    tempoChangeKnob.setEnabledState (pending.tempoOn);

    // Splits the single stored number back into the two knobs that currentTranspose() joins.
    const auto knobs = BoxAlgorithms::transposeToKnobs (pending.transpose);
    transposeKnob.setValue (knobs.pitch, false);
    transposeFineKnob.setValue (knobs.fine, false);
    transposeKnob.setEnabledState (pending.transposeOn);
    transposeFineKnob.setEnabledState (pending.transposeOn);
}

// Makes no call to changed() itself, so a caller that depends on the work done in onChange has to
// start it.
void BoxProcessingPanel::switchOff()
{
    pending.hpfOn = false;
    pending.lpfOn = false;
    pending.tempoOn = false;
    pending.transposeOn = false;

    for (auto* knob : { &hiPassKnob, &loPassKnob, &tempoChangeKnob, &transposeKnob, &transposeFineKnob })
        knob->setEnabledState (false);

    filtersChart.highPassOn = false;
    filtersChart.setLowPassOn (false);
    filtersChart.updateMode();
    filtersChart.repaint();
}

// Leaves the pending set untouched: with enabled false every knob is shown off and unusable, and a
// later call with true brings the lamps back from the pending set. On an enabled box a knob that
// is off but has a toggle stays usable, since its lamp could not be switched on otherwise.
void BoxProcessingPanel::setEnabled (bool enabled)
{
    const std::pair<zet::Knob*, bool> knobs[] {
        { &hiPassKnob, pending.hpfOn },
        { &loPassKnob, pending.lpfOn },
        { &tempoChangeKnob, pending.tempoOn },
        { &transposeKnob, pending.transposeOn },
        { &transposeFineKnob, pending.transposeOn },
    };

    // The lamps work only on a box with a file; an off knob keeps its value.
    for (const auto& [knob, on] : knobs)
    {
        knob->setEnabled (enabled && (on || knob->hasToggle));
        knob->setEnabledState (enabled && on);
    }
}

void BoxProcessingPanel::setApplyEnabled (bool enabled)
{
    applyFiltersBtn.setDisabled (! enabled);
    cancelFiltersBtn.setDisabled (! enabled);
}

//==============================================================================
void BoxProcessingPanel::showSpectrumOf (int boxId)
{
    juce::AudioBuffer<float> blocks;
    double rate = 0.0;

    {
        // The record may be used only while the slot lock is held, so what the chart needs is
        // copied here and the analysis runs after the lock is released.
        const juce::ScopedLock lock (processor.getContext().slotLock);

        if (const auto* record = processor.samplePlayer.findSampleRecordById (boxId))
        {
            const auto& source = record->buffer;
            const auto numFrames = source.getNumSamples();
            const auto count = FiltersChart::getBlockCount (numFrames);

            // Only the blocks the chart reads, laid end to end: the chart then
            // finds them at the same places in the copy.
            if (count > 0 && source.getNumChannels() > 0)
            {
                // Block b of the copy starts at b * blockSize, so three blocks fill exactly 3 *
                // blockSize frames with no gaps.
                blocks.setSize (source.getNumChannels(), count * FiltersChart::blockSize);

                for (int b = 0; b < count; ++b)
                    for (int ch = 0; ch < source.getNumChannels(); ++ch)
                        blocks.copyFrom (ch, b * FiltersChart::blockSize, source, ch,
                                         FiltersChart::getBlockStart (numFrames, b), FiltersChart::blockSize);

                rate = record->sampleRate;
            }
        }
    }

    // The copy is empty when the slot has no record, its audio has no channels or the chart finds
    // no block in it. The old spectrum is then dropped so that it does not stand for another box.
    if (blocks.getNumSamples() > 0)
    {
        filtersChart.analyse (blocks, rate);
    }
    else
    {
        filtersChart.hasSpectrum = false;
        filtersChart.repaint();
    }
}

//==============================================================================
void BoxProcessingPanel::layOut (int top)
{
    const auto knob = [] (zet::Knob& k, int x, int y) {
        const auto side = AudioBoxForm::knobSize (k);
        k.setBounds (x, y, side, side);
    };

    // All positions share the coordinates of top, not those of dspPanel. The knobs stand 80 apart,
    // 40 below top; with top 200 they start at y 240. The chart ends at x 185 and Cancel starts at
    // 320, which leaves the gap where paintCaption() puts its text, from 200 to 260.
    dspPanel.setBounds (25, top, 412, 110);
    knob (loPassKnob, 40, top + 40);
    knob (hiPassKnob, 120, top + 40);
    knob (tempoChangeKnob, 200, top + 40);
    knob (transposeKnob, 280, top + 40);
    knob (transposeFineKnob, 360, top + 40);
    filtersChart.setBounds (36, top + 11, 149, 20);
    cancelFiltersBtn.setBounds (320, top + 10, 50, AudioBoxForm::buttonHeight (18));
    applyFiltersBtn.setBounds (375, top + 10, 50, AudioBoxForm::buttonHeight (18));
}

// panelTop must be the top last given to layOut(), or the caption leaves its gap between the chart
// and the buttons. The fill colour comes from the panel's own variant, so the contrast is measured
// against what lies behind the text.
void BoxProcessingPanel::paintCaption (juce::Graphics& g, int panelTop) const
{
    auto& theme = *zet::Themes::getInstance().theme;
    g.setColour (boxProcessingPanel::readableCaption (theme, theme.getPanelStyle (dspPanel.variant).backgroundColor));
    g.setFont (theme.fontBold.withHeight (16.0f));
    g.drawText ("D S P", juce::Rectangle<int> (200, panelTop + 10, 60, 25), juce::Justification::centred, true);
}
