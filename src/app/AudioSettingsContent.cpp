/*
 * Hosts JUCE's device selector under an optional mute row and keeps the two sized together. Sizing
 * runs both ways: resized() hands the selector whatever the row leaves over, while a selector that
 * changes its own height makes the content resize around it. The resizing flag separates the two
 * directions, so a layout pass does not start another.
 */
#include "app/AudioSettingsContent.h"

namespace audioSettingsContent
{
namespace
{
// Runs from the constructor's initialiser list; a holder without a processor counts as making no
// MIDI.
bool processorMakesMidi (const juce::StandalonePluginHolder& holder)
{
    return holder.processor != nullptr && holder.processor->producesMidi();
}
} // namespace
} // namespace audioSettingsContent

AudioSettingsContent::AudioSettingsContent (juce::StandalonePluginHolder& holder, ChannelLimits limits)
    : owner (holder),
      deviceSelector (holder.deviceManager,
                      0, limits.inputs,
                      0, limits.outputs,
                      true,
                      audioSettingsContent::processorMakesMidi (holder),
                      true,
                      false),
      muteLabel ("Feedback Loop:", "Feedback Loop:"),
      muteButton ("Mute audio input")
{
    setOpaque (true);

    // The selector and the mute row inherit it, and so draw in the theme.
    setLookAndFeel (&lookAndFeel);

    muteButton.setClickingTogglesState (true);
    // Shares the holder's value instead of copying it, so a click changes the holder's mute state
    // directly and outside changes show here.
    muteButton.getToggleStateValue().referTo (owner.getMuteInputValue());

    addAndMakeVisible (deviceSelector);

    // Only a processor with inputs and outputs can feed its output back in.
    withMuteRow = owner.getProcessorHasPotentialFeedbackLoop();

    if (withMuteRow)
    {
        addAndMakeVisible (muteButton);
        addAndMakeVisible (muteLabel);
        // The attached label places itself left of the button, which is why resized() sets no
        // bounds for it.
        muteLabel.attachToComponent (&muteButton, true);
    }
}

AudioSettingsContent::~AudioSettingsContent()
{
    setLookAndFeel (nullptr);
}

AudioSettingsContent::ChannelLimits AudioSettingsContent::channelLimitsOf (const juce::StandalonePluginHolder& holder)
{
    ChannelLimits limits;

    if (! holder.channelConfiguration.isEmpty())
    {
        const auto& first = holder.channelConfiguration.getReference (0);
        limits.inputs = juce::jmax (0, (int) first.numIns);
        limits.outputs = juce::jmax (0, (int) first.numOuts);
    }

    if (holder.processor == nullptr)
        return limits;

    // A missing bus keeps the configuration's count, or 0 without a configuration.
    if (const auto* bus = holder.processor->getBus (true, 0))
        limits.inputs = juce::jmax (0, bus->getDefaultLayout().size());

    if (const auto* bus = holder.processor->getBus (false, 0))
        limits.outputs = juce::jmax (0, bus->getDefaultLayout().size());

    return limits;
}

void AudioSettingsContent::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

int AudioSettingsContent::muteRowHeight() const
{
    if (! withMuteRow)
        return 0;

    const auto itemHeight = deviceSelector.getItemHeight();
    // Must equal what resized() takes off the top: an item height of 25 gives 25 + 12 = 37 in
    // both.
    return itemHeight + itemHeight / 2;
}

void AudioSettingsContent::resized()
{
    const juce::ScopedValueSetter<bool> guard (resizing, true);
    auto area = getLocalBounds();

    if (withMuteRow)
    {
        const auto itemHeight = deviceSelector.getItemHeight();
        const auto top = area.removeFromTop (itemHeight);
        // With item height 24 the button spans 12 to 36, ending where the selector starts.
        muteButton.setBounds (top.proportionOfWidth (0.35f), itemHeight / 2, top.proportionOfWidth (0.6f), itemHeight);
        area.removeFromTop (itemHeight / 2);
    }

    deviceSelector.setBounds (area);
}

void AudioSettingsContent::childBoundsChanged (juce::Component* child)
{
    if (! resizing && child == &deviceSelector)
        setToRecommendedSize();
}

void AudioSettingsContent::setToRecommendedSize()
{
    // A selector 300 high with a 36 row gives 336; resized() then leaves it 300 again, so the size
    // settles.
    setSize (getWidth(), deviceSelector.getHeight() + muteRowHeight());
}
