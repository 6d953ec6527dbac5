/*
 * Connects the master-volume knob to the settings and draws a stereo meter from the context's
 * output atomics. On each tick, timerCallback latches the clip lamps, smooths both peaks through
 * nextLevel and asks for a repaint if shown() differs from lastShown. paint and shown() both get
 * their bar heights from litRows, so the comparison matches what is drawn. resized sets the
 * meter's position, which painting and the lamp hit test rely on.
 */
#include "ui/main/MasterVolEditor.h"

#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/ProjectSettingsKeys.h"
#include "processor/TsAudioProcessor.h"
#include "resources/EmbeddedFonts.h"
#include "zetgui/themes/Themes.h"

#include <cmath>

namespace masterVolEditor
{
namespace
{
namespace ids = projectIdentifiers;

constexpr float captionHeight = 9.0f;
constexpr float cornerSize = 15.0f;
} // namespace
} // namespace masterVolEditor

MasterVolEditor::MasterVolEditor (TsAudioProcessor& p)
    : PolledTimer (p.getContext().handOverPoll),
      processor (p),
      context (p.getContext()),
      settings (p.getContext().settings)
{
    constructor();
}

void MasterVolEditor::constructor()
{
    using namespace masterVolEditor;
    JUCE_ASSERT_MESSAGE_THREAD

    setOpaque (true);
    addAndMakeVisible (volKnob);

    // The range is set before the first setValue, and onChange is assigned after it, so showing
    // the stored volume cannot write to the settings. A stored 250 shows as 200.
    volKnob.minValue = minVolume;
    volKnob.maxValue = maxVolume;
    volKnob.defaultValue = defaultVolume;
    volKnob.logarithmic = false;
    volKnob.unit = "%";
    volKnob.setTooltip ("Master Volume");

    // The knob shows what the engine plays: a stored value outside the range
    // shows clamped and a text that is no number as 100. Neither is written
    // back until the knob is turned.
    if (settings.hasProperty (ids::sampleOverallVol))
        volKnob.setValue (juce::jlimit (minVolume, maxVolume,
                                        static_cast<int> (ProjectSettingsKeys::readSampleOverallVol (settings))),
                          false);
    else
        volKnob.setValue (defaultVolume, false);

    volKnob.onChange = [this] (int value) { settings.setProperty (ids::sampleOverallVol, value, nullptr); };

    // Overloads before the meter existed are not its to show.
    clipsSeenL = context.outputClipsLeft.load (std::memory_order_relaxed);
    // Without these starting counts, a meter built after five overloads would compare 5 with 0 and
    // light its lamp on the first tick.
    clipsSeenR = context.outputClipsRight.load (std::memory_order_relaxed);

    startTimer (timerPeriodMs);
}

//==============================================================================
bool MasterVolEditor::isInLampArea (juce::Point<int> p) const noexcept
{
    // With bars 8 wide and a gap of 2, the area is 20 pixels wide, from one pixel left of the left
    // bar to one pixel right of the right bar. With clipTop 5 it takes in y 4 to 9.
    const auto left = meterLeftX - 1;
    return p.x >= left && p.x < left + 2 * (barWidth + barGap) && p.y >= clipTop - 1 && p.y < clipTop + 5;
}

float MasterVolEditor::nextLevel (float level, float peak) noexcept
{
    // Rises fast and falls slowly. From 0, a peak of 1 gives 0.8 and then 0.96; with silence after
    // that, the level drops to about 0.883. The peak itself does not slow the fall.
    const auto next = peak > level ? attack * peak + (1.0f - attack) * level : level * decay;
    // Levels may pass 1 up to maxLevel, which holds the bar full for a while: from 1.5 in silence,
    // the level falls below 1 on the fifth tick.
    return juce::jlimit (0.0f, maxLevel, next);
}

int MasterVolEditor::litRows (float level) const noexcept
{
    // Rounds down, so a row lights once the level reaches it in full: with 15 rows, 0.5 gives 7.
    // Levels above 1 are cut to the full bar, and a component too low for a meter gives 0.
    return meterHeight <= 0 ? 0 : static_cast<int> (juce::jlimit (0.0f, 1.0f, level) * (float) meterHeight);
}

MasterVolEditor::Shown MasterVolEditor::shown() const noexcept
{
    return { litRows (levelL), litRows (levelR), clipL, clipR };
}

//==============================================================================
void MasterVolEditor::resized()
{
    const auto& geometry = volKnob.getGeometry();
    // Rounded up so that the square holds the knob's diameter and its margin on both sides.
    const auto a = static_cast<int> (std::ceil (geometry.diameter + 2.0f * geometry.margin));
    volKnob.setBounds (knobX, (getHeight() - a) / 2, a, a);

    meterLeftX = volKnob.getRight() + knobGap;
    meterRightX = meterLeftX + barWidth + barGap;
    meterTop = 9;
    // At the panel's height of 29 this leaves 15 rows, from y 9 to 23.
    meterHeight = getHeight() - 14;
    clipTop = 5;
}

void MasterVolEditor::mouseDown (const juce::MouseEvent& e)
{
    if (! isInLampArea (e.getPosition()))
        return;

    clipL = false;
    clipR = false;
    // Recording the cleared lamps keeps the next tick from seeing a change and repainting for it.
    // The seen counts stay as they are, so a lamp relights only after a new overload.
    lastShown = shown();
    repaint();
}

void MasterVolEditor::timerCallback()
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto peakL = context.outputLevelLeft.load (std::memory_order_relaxed);
    const auto peakR = context.outputLevelRight.load (std::memory_order_relaxed);

    // Counted by the sample player for every block, so none is missed
    // between ticks; a count seen once stays seen, so a click clears it.
    const auto clipsL = context.outputClipsLeft.load (std::memory_order_relaxed);
    const auto clipsR = context.outputClipsRight.load (std::memory_order_relaxed);
    // Tested for difference, not for greater, so a count that wraps round to 0 still registers.
    clipL = clipL || clipsL != clipsSeenL;
    clipR = clipR || clipsR != clipsSeenR;
    clipsSeenL = clipsL;
    clipsSeenR = clipsR;

    levelL = nextLevel (levelL, peakL);
    levelR = nextLevel (levelR, peakR);

    // The level decays on every tick, but the pixels change only with a row.
    const auto now = shown();

    // With 15 rows, a fall from 0.52 to 0.478 stays at 7 rows and repaints nothing.
    if (now != lastShown)
    {
        lastShown = now;
        ++meterRepaints;
        repaint();
    }
}

//==============================================================================
void MasterVolEditor::paint (juce::Graphics& g)
{
    using namespace masterVolEditor;

    const auto& theme = *zet::Themes::getInstance().theme;

    // The component is opaque, so the corners outside the rounded bar have to be filled too.
    g.fillAll (theme.backgroundColor);
    g.setColour (theme.controlBarColor);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), cornerSize);

    auto font = EmbeddedFonts::robotoBoldFont();
    font.setHeight (captionHeight);
    g.setFont (font);
    g.setColour (theme.meterCaptionColor);
    g.drawText ("MST", 10, 4, 22, 12, juce::Justification::centred, false);
    g.drawText ("VOL", 10, 13, 22, 12, juce::Justification::centred, false);

    paintBar (g, meterLeftX, levelL);
    paintBar (g, meterRightX, levelR);

    g.setColour (clipL ? juce::Colour (clipColour) : theme.meterBackgroundColor);
    g.fillRect (meterLeftX, clipTop, barWidth, lampHeight);
    g.setColour (clipR ? juce::Colour (clipColour) : theme.meterBackgroundColor);
    g.fillRect (meterRightX, clipTop, barWidth, lampHeight);
}

void MasterVolEditor::paintBar (juce::Graphics& g, int x, float level) const
{
    g.setColour (zet::Themes::getInstance().theme->meterBackgroundColor);
    g.fillRect (x, meterTop, barWidth, meterHeight);

    if (meterHeight <= 0)
        return;

    const auto filled = litRows (level);
    const auto bottom = meterTop + meterHeight;

    for (int row = bottom - filled; row < bottom; ++row)
    {
        // The row's height in the bar, 1 at the top. With 15 rows from y 9, row 17 gives about
        // 0.47 and is green, row 12 gives 0.8 and is yellow, row 11 gives about 0.87 and is red.
        // The colour depends on the row, not on the level.
        const auto f = 1.0f - (float) (row - meterTop) / (float) meterHeight;
        g.setColour (juce::Colour (f < greenLimit ? greenColour : (f < yellowLimit ? yellowColour : redColour)));
        g.fillRect (x, row, barWidth, 1);
    }
}
