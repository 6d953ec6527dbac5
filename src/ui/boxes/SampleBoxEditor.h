#pragma once

#include "ui/boxes/AudioBoxEditor.h"

/** The editor of a one-shot sample box (box "type" 5).

    Above: the file toolbar, Play and Stop, the path and the waveform with
    its playhead and times (drawn from a cached image while the sample plays).
    Below: the box's properties (name, icon, colour, outputs, key, instrument,
    choke list, note-off and velocity, volume and pan) and the D S P panel,
    whose filters, tempo change and pitch are applied through the loader.

    The host (BoxEditor) shows it for a sample box and calls setBox; it
    installs onClearBox and onConvertToLoop. Nothing here loads audio on the
    message thread: a box without audio is handed to the loader, and the
    66 ms timer sees the job end. Message thread.
*/
class SampleBoxEditor : public AudioBoxEditor
{
public:
    /** The processor must outlive the editor; choosers come from chooserFactory. */
    SampleBoxEditor (TsAudioProcessor& processor, std::unique_ptr<FileChooserFactory> chooserFactory);

    /** With the native choosers. */
    explicit SampleBoxEditor (TsAudioProcessor& processor);

    ~SampleBoxEditor() override;

    /** Loads box (the box at boxIndex on the current page) into the editor and starts the timer. */
    void setBox (const juce::var& box, int boxIndex);

    /** Parses the choke field into "choke" (box only). */
    void commitChokeList();

    /** Play: applies pending processing first; nothing on a missing output or while playing. */
    void playSample();

    /** Stop: the slot fades out; the timer swaps the buttons once it has. */
    void stopSample();

    /** Seconds as "mm:ss.hh". */
    static juce::String formatTime (double seconds) { return BoxWaveform::formatTime (seconds); }

    void setControlsEnabled (bool enabled) override;
    void closeBox() override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;

    std::function<void()> onConvertToLoop;

    bool enableVel = true;
    bool noteOff = false;
    bool chokeEditPending = false;

    static constexpr int waveLeft = 10;
    static constexpr int waveTop = 0;
    static constexpr int keyLabelX = 272;
    static constexpr int keySelectX = 382;

    zet::Button convertToLoopBtn { 5 };
    zet::TextField offBoxesEditor { 0 };
    zet::Button offCheckbox { 9 };
    zet::Button velocityCheckbox { 9 };

protected:
    double tempoRatioForKnob (int value) const override;
    int knobForTempoRatio (double ratio) const override;
    void openChooser (bool folder) override;
    juce::Rectangle<int> getWaveArea() const override;

private:
    void initSampleControls();
    void addControls();
    void completeOpen() override;
    void loadTemplate();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleBoxEditor)
};
