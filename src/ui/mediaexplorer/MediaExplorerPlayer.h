#pragma once

#include "model/MediaExplorerFileData.h"
#include "resources/Icons.h"
#include "zetgui/components/Button.h"
#include "zetgui/components/Knob.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class TsAudioProcessor;

/** The preview strip at the bottom of the media explorer: play and stop
    buttons sharing one place, the file's colour waveform with the playhead,
    its name and the "Preview Volume" knob.

    The strip plays nothing itself. Both buttons run onPlayStop and a click on
    the waveform asks onSeek for a position; the panel owns the preview and
    drives the strip through setFile, clear, resetPlayback, setPlaying and
    setLoadingState, and through the public state below, which its timer
    updates (position, playing, loading, blinkOn).

    The preview slot's buffer length is read under the Context's slot lock;
    the volume reaches the slot's gains through SampleLoader::setBoxGain (under
    the slot lock, taken over by the mix at its next block).

    Message thread only.
*/
class MediaExplorerPlayer : public juce::Component,
                            public zet::Icons
{
public:
    /** The opaque colours of the waveform's 16 frequency bands, lowest first. */
    static const std::array<juce::Colour, 16> bandColours;

    /** The strip's height in the panel; the waveform fills rows 3 to 24. */
    static constexpr int waveformTop = 3;
    static constexpr int waveformHeight = 22;
    static constexpr int maxWaveformWidth = 204;

    /** Opacity of the pulsing play button while a preview is prepared. */
    static constexpr float loadingOpacityOn = 0.85f;
    static constexpr float loadingOpacityOff = 0.2f;

    /** Hidden, no file; the knob at 100 %. Message thread. */
    explicit MediaExplorerPlayer (TsAudioProcessor& processor);
    ~MediaExplorerPlayer() override;

    //==============================================================================
    /** Shows file with its analysis as playing in the preview slot: the
        name, a fresh waveform, position 0, the slot's buffer length, the
        knob's volume applied to the slot; shown and repainted.
    */
    void setFile (const juce::File& file, const MediaExplorerFileData& fileData);

    /** No file, no slot, nothing shown; hidden. */
    void clear();

    /** Keeps the file but forgets the slot: position 0, not playing, not loading. */
    void resetPlayback();

    /** Stop shown while playing, Play otherwise; Play back at full opacity. */
    void setPlaying (bool isPlaying);

    /** While loading, Play pulses: shown at loadingOpacityOn or loadingOpacityOff
        by blinkOn, Stop hidden. Not loading: Play at full opacity.
    */
    void setLoadingState (bool isLoading, bool isBlinkOn);

    /** Sets the left and right gains of the strip's slot to percent / 100;
        nothing without a slot.
    */
    void setVolume (int percent);

    //==============================================================================
    /** The waveform's left edge: Play's preferred width + 22. */
    float getWaveformX();

    /** The waveform's width: the room between Play and the knob, 1 to maxWaveformWidth. */
    float getWaveformWidth();

    /** The side of the knob's square: ceil (2 * padding + diameter) of its style. */
    int getKnobSize() const;

    /** The name as painted: displayName, or as much of it as fits the name
        area followed by "...". Empty when the area has no room.
    */
    juce::String getShownName();

    /** The waveform image as the last paint drew it (invalid before). */
    const juce::Image& getWaveformImage() const noexcept { return waveformImage; }

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    //==============================================================================
    /** Run by both buttons. */
    std::function<void()> onPlayStop;

    /** A click on the waveform while the transport stands: the position, 0 to 1. */
    std::function<void (float)> onSeek;

    // The preview's state; the panel's preview (MediaExplorerPreview) reads and writes it.
    bool hasFile = false;
    bool playing = false;
    bool loading = false;
    bool blinkOn = false;
    juce::File file;
    MediaExplorerFileData fileData;
    int slotId = -1; ///< the preview slot while a file is set, else -1
    juce::String displayName; ///< the file name without extension
    int position = 0; ///< playhead, in frames of the slot's buffer
    double length = 0.0; ///< frames of the slot's buffer; 0 when unknown

    zet::Button playBtn;
    zet::Button stopBtn;
    zet::Knob volumeKnob;

private:
    void initPlayStopBtns();
    void initVolKnob();

    /** Redraws the waveform image when its size, the theme or the data changed. */
    void updateWaveformImage (int width, int height, float scale);

    bool isTransportRunning() const;

    TsAudioProcessor& processor;

    juce::Image waveformImage;
    bool waveformDirty = true;
    juce::Colour waveformThemeColour;
    int waveformThemeId = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MediaExplorerPlayer)
};
