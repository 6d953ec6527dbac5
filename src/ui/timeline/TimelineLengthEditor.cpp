/*
 * Lets the user set the number of bars by typing or with the step buttons, both ignored until
 * activate has run. Either way leads to applyChange, which resizes at once when no used bar is
 * lost and otherwise asks through the processor's confirmCallback. resizeTimeline then builds a
 * new bar array, swaps it in under timelineLock, switches off markers that no longer fit, calls
 * onChange and refreshes the field. Apply is shown while a shortening waits for the user.
 */
#include "ui/timeline/TimelineLengthEditor.h"

#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/ProjectSettingsKeys.h"
#include "model/ThreadChecks.h"
#include "model/TimelineModel.h"
#include "model/VarReader.h"
#include "processor/TsAudioProcessor.h"
#include "resources/EmbeddedFonts.h"
#include "resources/Icons.h"
#include "zetgui/themes/Themes.h"

#include <cstdlib>

namespace timelineLengthEditor
{
namespace
{
namespace ids = projectIdentifiers;

// Icon numbers of the icon table; stored in no file.
constexpr int addIcon = 309;
constexpr int removeIcon = 310;
constexpr int heightAdjustIcon = 311;

constexpr int repeatDelayMs = 500;
constexpr int repeatIntervalMs = 100;
constexpr float cornerSize = 15.0f;
constexpr float labelFontHeight = 14.0f;
constexpr float labelOpacity = 0.75f;

/** (int) (height + 2 × marginY) of a button variant's normal style now. */
int buttonHeight (int variant)
{
    const auto& style = zet::Themes::getInstance().theme->getButtonStyle (
        variant, zet::Theme::key (zet::Theme::WidgetState::normal));
    return (int) (style.height + 2.0f * style.marginY);
}

/** A bar appended by a lengthening: {} or, for the first one when a loop ran
    to the old end, {"l": [...]} with -1 in every lane whose loop must stop there.
*/
juce::var makeNewBar (const juce::Array<int>* laneUsage)
{
    // The raw object gets its owner when juce::var takes it at the return.
    auto* bar = new juce::DynamicObject();

    if (laneUsage != nullptr)
    {
        juce::Array<juce::var> loops;

        // Lanes beyond the end of laneUsage count as not running: flags of 1 and 0 give -1, 0, and
        // 0 for each further loop lane.
        for (int lane = 0; lane < TimelineModel::numLoopLanes; ++lane)
            loops.add (lane < laneUsage->size() && (*laneUsage)[lane] != 0 ? -1 : 0);

        bar->setProperty (ids::l, loops);
    }

    return juce::var (bar);
}

bool anyLaneRuns (const juce::Array<int>& laneUsage)
{
    for (const auto flag : laneUsage)
        if (flag != 0)
            return true;

    return false;
}
} // namespace
} // namespace timelineLengthEditor

TimelineLengthEditor::TimelineLengthEditor (TimelineModel& model, TsAudioProcessor& owner)
    : timelineModel (&model),
      processor (owner),
      settings (&owner.getContext().settings),
      icons (&zet::Icons::getInstance())
{
    // The other methods test both functions before calling them and count a missing one as length
    // 0.
    getLength = [this] { return timelineModel->getNumBars(); };
    getUsedLength = [this] { return usedLength (processor.getContext()); };

    barsIcon = icons->getIconFitted (timelineLengthEditor::heightAdjustIcon, 12.0f, 6.0f, 16.0f, 16.0f);

    initEditor();
    setOpaque (true);
    setWantsKeyboardFocus (true);
}

TimelineLengthEditor::~TimelineLengthEditor() = default;

void TimelineLengthEditor::initEditor()
{
    // Three digits at most and no sign, so typed text can't be negative or overflow when
    // fieldValue converts it.
    lengthField.editor.setInputRestrictions (3, "0123456789");
    lengthField.editor.setJustification (juce::Justification::centred);
    lengthField.editor.setTooltip ("Set timeline length in bars (16-999)");
    lengthField.onChange = [this] (juce::String) {
        if (active)
            checkTypedLength();
    };
    lengthField.onReturn = [this] { applyChange(); };
    addAndMakeVisible (lengthField);

    const auto setUpStep = [this] (zet::Button& button, const juce::String& tooltip, int icon, int delta) {
        button.setTooltip (tooltip);
        button.icon = icon;
        button.showIcon = true;
        button.clickOnPress = true;
        button.autoRepeat = true;
        button.repeatDelay = timelineLengthEditor::repeatDelayMs;
        button.repeatInterval = timelineLengthEditor::repeatIntervalMs;
        button.millisecondClock = [this] { return millisecondClock(); };
        button.onClick = [this, delta] { stepLength (delta); };
        button.updateIcon();
        addAndMakeVisible (button);
    };

    setUpStep (increaseBtn, "Increase bars", timelineLengthEditor::addIcon, 1);
    setUpStep (decreaseBtn, "Decrease bars", timelineLengthEditor::removeIcon, -1);

    applyBtn.setText ("Apply");
    applyBtn.setTooltip ("Apply timeline length");
    applyBtn.onClick = [this] { applyChange(); };
    // Added without being made visible, since Apply appears only once a shortening is waiting.
    addChildComponent (applyBtn);
}

//==============================================================================
void TimelineLengthEditor::activate()
{
    active = true;
    refresh();
}

// The field and the Apply button stay as they are; the refresh in the next activate resets them.
void TimelineLengthEditor::deactivate()
{
    active = false;
}

// Puts the current length back without a change message, so checkTypedLength does not run, and
// drops a shortening that was typed but not applied.
void TimelineLengthEditor::refresh()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    lengthField.editor.setText (juce::String (getLength ? getLength() : 0), false);
    applyBtn.setVisible (false);
    repaint();
}

int TimelineLengthEditor::fieldValue() const
{
    // Empty text gives 0, which the step and check methods treat as nothing entered.
    return std::atoi (lengthField.getText().toRawUTF8());
}

// The repaint is needed because paint draws the label only while the button is hidden.
void TimelineLengthEditor::setApplyShown (bool shouldBeShown)
{
    if (applyBtn.isVisible() == shouldBeShown)
        return;

    applyBtn.setVisible (shouldBeShown);
    repaint();
}

void TimelineLengthEditor::stepLength (int delta)
{
    if (! active)
        return;

    auto value = fieldValue();

    if (value == 0 && getLength)
        value = getLength();

    // If minLength is the 16 of the tooltip, a typed 5 becomes 16 with either button.
    const auto next = juce::jlimit (minLength, maxLength, value + delta);

    if (next == value)
        return;

    lengthField.editor.setText (juce::String (next), false);
    checkLength();
}

// A step is a finished value, so it is measured against the used bars, not the current length.
// With 64 bars of which 40 are used, stepping to 63 applies at once; stepping to 39 only shows
// Apply.
void TimelineLengthEditor::checkLength()
{
    const auto value = fieldValue();

    if (value == 0)
        return;

    if (value >= (getUsedLength ? getUsedLength() : 0))
    {
        setApplyShown (false);
        applyChange();
        return;
    }

    setApplyShown (true);
}

void TimelineLengthEditor::checkTypedLength()
{
    const auto value = fieldValue();

    // Every keystroke lands here: the first digits of a length are below the
    // limits and wait for the next ones, and a shortening waits for Return,
    // so typing "200" over 32 bars never cuts the arrangement to 20.
    if (value == 0 || value < minLength || value > maxLength)
        return;

    // Measured against the current length, so a typed shortening waits even if the bars it cuts
    // are empty. The current length itself also passes and just hides Apply again.
    if (value >= (getLength ? getLength() : 0))
    {
        setApplyShown (false);
        applyChange();
        return;
    }

    setApplyShown (true);
}

void TimelineLengthEditor::applyChange()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    const auto current = getLength ? getLength() : 0;
    const auto value = fieldValue();

    if (value == current)
    {
        applyBtn.setVisible (false);
        repaint();
        return;
    }

    // Return can arrive on a half-typed or empty field; the current length is put back.
    if (value < minLength || value > maxLength)
    {
        refresh();
        return;
    }

    const auto used = getUsedLength ? getUsedLength() : 0;

    if (value >= used)
    {
        resizeTimeline (value);
        return;
    }

    // Apply stays shown until the answer; without a way to ask nothing is cut.
    setApplyShown (true);

    if (! processor.confirmCallback)
        return;

    // The message counts bars from 1: going to 32 with 40 used names bars 33...40.
    const juce::String message = "Reducing timeline to " + juce::String (value) + " bars will remove data in bars "
                               + juce::String (value + 1) + "..." + juce::String (used) + ". Continue?";
    // The answer may come after the editor is gone, in which case the SafePointer is null. The
    // value is captured too, so the length confirmed is the one applied, whatever the field shows
    // by then.
    juce::Component::SafePointer<TimelineLengthEditor> safeThis (this);

    processor.confirmCallback ("Apply Timeline Length", message, "Apply", [safeThis, value] (bool confirmed) {
        if (confirmed && safeThis != nullptr)
            safeThis->resizeTimeline (value);
    });
}

void TimelineLengthEditor::resizeTimeline (int numBars)
{
    KORVANI_ASSERT_MESSAGE_THREAD

    namespace ids = timelineLengthEditor::ids;
    auto& context = processor.getContext();

    applyBtn.setVisible (false);
    // Pushed before the first write, so that the snapshot is taken of the old bars and markers.
    context.pushHistorySnapshot();

    const auto oldBars = timelineModel->getNumBars();

    if (numBars != oldBars && numBars >= 0)
    {
        const auto bars = timelineModel->getTimeline();

        if (const auto* stored = bars.getArray())
        {
            juce::Array<juce::var> newBars;
            newBars.ensureStorageAllocated (numBars);

            // Copying a var that holds an object shares the object, so the kept bars are not
            // duplicated.
            for (int b = 0; b < juce::jmin (numBars, stored->size()); ++b)
                newBars.add (stored->getReference (b));

            // Going from 32 to 35 bars keeps indices 0 to 31; only index 32 can carry the loop
            // stops, and 33 and 34 stay empty.
            if (newBars.size() < numBars)
            {
                // A loop still running at the old end stops there.
                const auto laneUsage = timelineModel->getLaneUsage();
                const auto stopsLoops = timelineLengthEditor::anyLaneRuns (laneUsage);

                newBars.add (timelineLengthEditor::makeNewBar (stopsLoops ? &laneUsage : nullptr));

                while (newBars.size() < numBars)
                    newBars.add (timelineLengthEditor::makeNewBar (nullptr));
            }

            // bars keeps the old array alive past the lock, so a rebuild that
            // waits for the lock never waits for the release of a long one.
            const juce::ScopedLock sl (context.timelineLock);

            if (auto* project = context.projectData.getDynamicObject())
                project->setProperty (ids::timeline, newBars);
        }
    }

    // The bars as the markers and the players read them.
    if (VarReader::readBool (*settings, ids::timelineStartActive, false)
        && numBars <= ProjectSettingsKeys::readTimelineStart (*settings))
        settings->setProperty (ids::timelineStartActive, false, nullptr);

    // The two tests differ at the edge: with 32 bars a start at 32 is switched off, while an end
    // at 32 stays and one at 33 goes.
    if (VarReader::readBool (*settings, ids::timelineEndActive, false)
        && numBars < ProjectSettingsKeys::readTimelineEnd (*settings))
        settings->setProperty (ids::timelineEndActive, false, nullptr);

    // Runs after timelineLock is released and before refresh, so the field reads the length after
    // the listener has reacted.
    if (onChange)
        onChange();

    refresh();
}

// Returns the number of bars up to the end of the last clip, 0 when there is none. Only the kind
// is tested, so inactive clips count as used.
int TimelineLengthEditor::usedLength (Context& context)
{
    const juce::ScopedLock sl (context.timelineLock);
    auto used = 0;

    for (int b = 0; b < context.barClips.size(); ++b)
    {
        const auto& entries = context.barClips.getReference (b);

        for (int lane = 0; lane < juce::jmin (TimelineModel::numLanes, entries.size()); ++lane)
        {
            const auto& clip = entries.getReference (lane);

            if (clip.kind == TimelineClip::kindNone)
                continue;

            if (clip.kind == TimelineClip::kindLoop)
            {
                // Every bar of a loop clip holds it; its first bar counts for all.
                if (b != clip.startBar)
                    continue;

                // The larger of two ends is taken: start 4 with length 4 gives 8, as does end bar
                // 7. A length of 0 or an end before the start still counts as one bar.
                used = juce::jmax (used, clip.startBar + juce::jmax (clip.lengthBars, 1),
                                   juce::jmax (clip.startBar, clip.endBar) + 1);
            }
            else
            {
                used = juce::jmax (used, b + 1);
            }
        }
    }

    return used;
}

//==============================================================================
void TimelineLengthEditor::paint (juce::Graphics& g)
{
    const auto& theme = *zet::Themes::getInstance().theme;
    // The component is opaque, so it must paint its whole area, including the corners outside the
    // rounded rectangle.
    g.fillAll (theme.backgroundColor);
    g.setColour (theme.controlBarColor);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), timelineLengthEditor::cornerSize);

    g.setColour (theme.textColor.withAlpha (timelineLengthEditor::labelOpacity));
    auto font = EmbeddedFonts::robotoBoldFont();
    font.setHeight (timelineLengthEditor::labelFontHeight);
    g.setFont (font);

    // The label and the button share one place.
    if (! applyBtn.isVisible())
        g.drawText ("BARS", applyBtn.getBounds(), juce::Justification::centred, false);

    g.fillPath (barsIcon);
}

void TimelineLengthEditor::resized()
{
    // Heights are read from the theme only here, so a changed style takes effect at the next
    // layout.
    const auto& fieldStyle = zet::Themes::getInstance().theme->getTextFieldStyle (
        fieldVariant, zet::Theme::key (zet::Theme::WidgetState::normal));
    lengthField.setBounds (28, 1, 35, juce::roundToInt (fieldStyle.height));

    const auto s = timelineLengthEditor::buttonHeight (stepVariant);
    increaseBtn.setBounds (64, 6, s, s);
    decreaseBtn.setBounds (64, 16, s, s);
    applyBtn.setBounds (88, 4, 40, timelineLengthEditor::buttonHeight (applyVariant));
}
