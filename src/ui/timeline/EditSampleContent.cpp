/*
 * Edits the velocity and time shift of one timeline sample with two knobs in an overlay. openFor
 * checks the selection, has loadItem copy the item's values into the knobs and shows the dialog.
 * Knob moves then pass through the two change callbacks, which installItemHooks ties to
 * writeVelocity and writeShift. Both writers go through writeItemKey, which changes the project's
 * item in place and removes a key whose value is the default.
 */
#include "ui/timeline/EditSampleContent.h"

#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/ThreadChecks.h"
#include "model/VarReader.h"
#include "ui/timeline/TimelineDnD.h"
#include "zetgui/components/WidgetOverlay.h"

#include <cmath>

namespace editSampleContent
{
namespace
{
namespace ids = projectIdentifiers;

constexpr int shiftTickCount = 17;

/** Sets or removes key of the sample item at (bar, lane), under timelineLock:
    the item is the project's own object, which a rebuild may be reading.
*/
bool writeItemKey (Context& context, int bar, int lane, const juce::Identifier& key, const juce::var& value, bool remove)
{
    const juce::ScopedLock lock (context.timelineLock);

    // The item may be gone by the time a knob moves; false tells the hook that nothing was
    // written.
    if (! context.timeline.hasSampleItem (bar, lane))
        return false;

    auto* item = context.timeline.getSampleItem (bar, lane).getDynamicObject();

    if (item == nullptr)
        return false;

    // A missing key reads back as the default in loadItem, so removing it loses nothing.
    if (remove)
        item->removeProperty (key);
    else
        item->setProperty (key, value);

    return true;
}
} // namespace
} // namespace editSampleContent

EditSampleContent::EditSampleContent()
{
    setWantsKeyboardFocus (true);
    // Added before the knobs, so it is painted behind them.
    addAndMakeVisible (background);
    initVelKnob();
    initShiftKnob();
    setSize (dialogWidth, dialogHeight);
}

EditSampleContent::~EditSampleContent() = default;

void EditSampleContent::initVelKnob()
{
    addAndMakeVisible (velocityKnob);
    velocityKnob.label = "Velocity";
    velocityKnob.unit = {};
    velocityKnob.minValue = 0;
    velocityKnob.maxValue = maxVelocity;
    velocityKnob.defaultValue = defaultVelocity;
    velocityKnob.logarithmic = false;
    velocityKnob.setValue (defaultVelocity, false);

    velocityKnob.onChange = [this] (int v) {
        // Moves are ignored until loadItem has filled the dialog, as there is no item to write to
        // before that.
        if (! active)
            return;

        velocity = v;

        if (onVelocityChange != nullptr)
            onVelocityChange (v);
    };
}

void EditSampleContent::initShiftKnob()
{
    addAndMakeVisible (shiftKnob);
    shiftKnob.label = "Time Shift";
    shiftKnob.minValue = 0;
    shiftKnob.maxValue = maxShiftKnobValue;
    shiftKnob.defaultValue = 0;
    shiftKnob.logarithmic = false;
    shiftKnob.tickCount = editSampleContent::shiftTickCount;
    // The text depends on barNumber and beatsPerBar as well as the knob, so a change to either
    // needs a repaint even if the value stays.
    shiftKnob.valueToText = [this] (int k) { return formatShift ((float) k / shiftKnobScale); };
    shiftKnob.updateStyle (true);
    shiftKnob.setValue (0, false);

    shiftKnob.onChange = [this] (int k) {
        if (! active)
            return;

        // The shift is kept as a fraction of a bar, while the knob counts whole steps.
        shift = (float) k / shiftKnobScale;

        if (onShiftChange != nullptr)
            onShiftChange (shift);
    };
}

void EditSampleContent::resized()
{
    const auto& geometry = velocityKnob.getGeometry();
    // The margin counts on both sides of the diameter. Both knobs take their size from the
    // velocity knob.
    const auto size = juce::roundToInt (geometry.diameter + 2.0f * geometry.margin);

    velocityKnob.setBounds (10, 5, size, size);
    shiftKnob.setBounds (80, 5, size, size);
    background.setBounds (getLocalBounds());
}

juce::String EditSampleContent::formatShift (float f) const
{
    const auto perBar = (float) juce::jmax (1, beatsPerBar);
    const auto beat = std::floor (perBar * f);
    // Ticks are thousandths of a beat. With four beats, 0.3125 is beat 1 and 250 ticks, shown as
    // 1:250 after the bar. Just below a beat, 0.24999 rounds to 1000 ticks, which the limit holds
    // at 999 to keep three digits.
    const auto ticks = juce::jlimit (0, 999, (int) std::round ((f - beat / perBar) * perBar * 1000.0f));

    return juce::String (barNumber) + ":" + juce::String ((int) beat) + ":" + juce::String (ticks).paddedLeft ('0', 3);
}

void EditSampleContent::loadItem (const juce::var& item, int startBar)
{
    // Stored values are outside input: shown clamped, written back only
    // when a knob moves.
    const auto storedShift = VarReader::readNumber (item, editSampleContent::ids::s).value_or (0.0);
    shift = (float) juce::jlimit (0.0, 1.0, storedShift);
    // Caps the step where a stored shift at the top of its range would round past the knob's last
    // one.
    shiftKnob.setValue (juce::jmin (maxShiftKnobValue, juce::roundToInt (shift * shiftKnobScale)), false);

    velocity = VarReader::readLimitedInt (item, editSampleContent::ids::v, defaultVelocity, 0, maxVelocity);
    velocityKnob.setValue (velocity, false);

    // The shift text counts four beats to the bar, so a shift of 0.5 shows as beat 2.
    beatsPerBar = 4;
    active = true;
    // Bars count from 0 in the timeline and from 1 in the text.
    barNumber = startBar + 1;

    // The shift text shows the bar, which has only now been set.
    shiftKnob.repaint();
}

zet::WidgetOverlay* EditSampleContent::openFor (juce::Component& panel, TimelineDnD& lanes, Context& context,
                                                juce::Point<int> mouseInPanel)
{
    KORVANI_ASSERT_MESSAGE_THREAD

    const auto& focus = lanes.selection().focusClip();

    // Several selected clips are refused because the hooks write to the focused one alone.
    // Returning null means that no dialog was opened.
    if (lanes.selection().clips().size() >= 2 || ! lanes.selection().hasFocus() || focus.kind != TimelineClip::kindSample || focus.error
        || ! lanes.view().isRightButtonDown() || panel.getWidth() == 0 || panel.getHeight() == 0)
        return nullptr;

    // Looked up before loadItem, so a panel without an overlay leaves the knobs as they were.
    auto* overlay = zet::WidgetOverlay::findFor (panel);

    if (overlay == nullptr)
        return nullptr;

    loadItem (context.timeline.getSampleItem (focus.startBar, focus.lane), focus.startBar);

    overlay->open (*this, (float) (mouseInPanel.x + dialogOffsetX), (float) mouseInPanel.y, (float) dialogWidth,
                   (float) dialogHeight);

    // The overlay may close after the lanes are gone, so the callback checks a safe pointer first.
    overlay->onClose = [safeLanes = juce::Component::SafePointer<TimelineDnD> (&lanes)] {
        if (safeLanes != nullptr)
            safeLanes->clearSelection();
    };

    return overlay;
}

void EditSampleContent::installItemHooks (TimelineDnD& lanes, Context& context)
{
    // The focused clip is looked up on every move, so one installation serves each item opened
    // later. Lanes and context are held by reference and must outlive these callbacks.
    onVelocityChange = [&lanes, &context] (int v) {
        if (writeVelocity (context, lanes.selection().focusClip().startBar, lanes.selection().focusClip().lane, v))
            lanes.updateWarnings (false);
    };

    onShiftChange = [&lanes, &context] (float f) {
        if (writeShift (context, lanes.selection().focusClip().startBar, lanes.selection().focusClip().lane, f))
            lanes.updateWarnings (true);
    };
}

bool EditSampleContent::writeVelocity (Context& context, int bar, int lane, int v)
{
    return editSampleContent::writeItemKey (context, bar, lane, editSampleContent::ids::v, v, v == defaultVelocity);
}

bool EditSampleContent::writeShift (Context& context, int bar, int lane, float f)
{
    // Stored at the knob's resolution: 0.9999, not the float's 0.99989998...
    const auto stored = std::round ((double) f * (double) shiftKnobScale) / (double) shiftKnobScale;
    // The exact comparison with 0 holds because knob step 0 divides to exactly 0.
    return editSampleContent::writeItemKey (context, bar, lane, editSampleContent::ids::s, stored, f == 0.0f);
}
