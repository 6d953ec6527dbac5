#pragma once

#include "zetgui/themes/ZETLookAndFeel.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

/** The content of the "Audio/MIDI Settings" dialog: JUCE's device selector on
    the holder's device manager (device type, device, channels as stereo pairs,
    sample rate, buffer size, MIDI inputs and, when the processor makes MIDI,
    the MIDI output), drawn with a look-and-feel of its own that takes the
    theme current when the content is built. A theme change later does not
    recolour it.

    The "Feedback Loop:" row with its "Mute audio input" toggle (bound to the
    holder's mute value) shows only when the holder's processor has inputs and
    outputs. Message thread only; the holder must outlive the content.
*/
class AudioSettingsContent : public juce::Component
{
public:
    /** The channel counts the selector offers at most. */
    struct ChannelLimits
    {
        int inputs = 0;
        int outputs = 0;
    };

    AudioSettingsContent (juce::StandalonePluginHolder& holder, ChannelLimits limits);

    /** Drops the look-and-feel before any child goes, so none refers to it
        while the members are destroyed. */
    ~AudioSettingsContent() override;

    /** The holder's first channel configuration when it has one, each count
        then replaced by the processor's main input or output bus default
        layout where that bus exists. */
    static ChannelLimits channelLimitsOf (const juce::StandalonePluginHolder& holder);

    /** Fills everything with the look-and-feel's window background, which is
        the theme's. */
    void paint (juce::Graphics& g) override;

    /** The mute row (when shown) across the top, the selector below it. */
    void resized() override;

    /** Follows the selector's height when it changes its own size (another
        device type shows other controls). */
    void childBoundsChanged (juce::Component* child) override;

    /** Keeps the width; the height holds the selector plus, with the mute
        row, one and a half of the selector's item heights. */
    void setToRecommendedSize();

    /** Whether the "Feedback Loop:" row is part of the content. */
    bool showsMuteRow() const noexcept { return withMuteRow; }

    juce::AudioDeviceSelectorComponent& getDeviceSelector() noexcept { return deviceSelector; }

private:
    int muteRowHeight() const;

    // Built first and destroyed last: every child below draws with it.
    zet::ZETLookAndFeel lookAndFeel;
    juce::StandalonePluginHolder& owner;
    juce::AudioDeviceSelectorComponent deviceSelector;
    juce::Label muteLabel;
    juce::ToggleButton muteButton;
    bool withMuteRow = false;
    bool resizing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioSettingsContent)
};
