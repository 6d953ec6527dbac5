#pragma once

#include "ui/boxes/AudioBoxEditor.h"
#include "ui/boxes/LoopPlayback.h"

/** The editor of a loop box (box "type" 6).

    The twin of the sample editor: the same file toolbar, properties and D S P
    panel, plus what a loop needs to play in time: its original tempo with a
    button that takes it from one of five sources, its length in bars, its
    group and looping. The waveform shows the bars the loop plays with a bar
    and half-beat grid.

    Play previews at once through the sample player; while loops run it waits
    for the next bar line (the Play button blinks) and then makes the loop the
    playing loop of its group. The tempo knob works in BPM: a target tempo
    other than the original becomes a pending "tempoRatio" that Apply hands to
    the loader.

    The host (BoxEditor) shows it for a loop box and calls setBox; it installs
    onClearBox and onConvertToSample. Message thread.
*/
class LoopBoxEditor : public AudioBoxEditor
{
public:
    /** The processor must outlive the editor; choosers come from chooserFactory. */
    LoopBoxEditor (TsAudioProcessor& processor, std::unique_ptr<FileChooserFactory> chooserFactory);

    /** With the native choosers. */
    explicit LoopBoxEditor (TsAudioProcessor& processor);

    ~LoopBoxEditor() override;

    /** Loads box (the box at boxIndex on the current page) into the editor and starts the timer. */
    void setBox (const juce::var& box, int boxIndex);

    /** The pending processing becomes the applied set. */
    void storeAppliedProcessing();

    //==============================================================================
    // Tempo.

    /** expectedDuration, lengthMatchesBars, durationRatio and loopLengthSamples
        from the tempo, the bars and the loaded audio; nothing without a file or
        audio.
    */
    void recomputeLoopTiming();

    /** The original-tempo field: a tempo of 40 to 200 becomes "obpm", the bars
        follow the audio's length, and "bpm" follows unless a tempo change is on.
    */
    void applyBpmText();

    /** The tempo-source button: takes the tempo of the source it shows, then shows the next. */
    void cycleAutoBpmMode();

    /** The tempo in the metadata of the box's loaded audio; 0 without. */
    int getMetadataTempo() const;

    /** The duration select: "length" = bars. */
    void applyDuration (int bars);

    //==============================================================================
    // File, group, looping.

    /** The first file an open wrote into the box: its properties, a reset of
        volume, pan and processing, the template, the conversion to the project
        tempo, and the preview again when it played.
    */
    void applyLoadedLoopFile (const SampleFile& file);

    /** Every processing setting off, in the box and the template. */
    void clearProcessing();

    /** Moves the loop to group 1-8, also while it plays. */
    void changeGroup (int newGroup);

    /** The Loop check box's click. */
    void toggleLooping();

    //==============================================================================
    // Playback.

    /** Play: at once, or on the next bar line while loops run; a second press
        while it waits cancels.
    */
    void playLoop();

    /** Stop: cancels a waiting start, else stops the group and fades the slot. */
    void stopLoop();

    /** The frame at which Play ends the slot: the bars' length of a longer
        file that does not match them, else 0 (the whole audio).
    */
    int getPlayEndLimit() const;

    /** Either of the loop player's run flags. */
    bool isLoopPlayerRunning() const;

    void setControlsEnabled (bool enabled) override;
    void closeBox() override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;

    std::function<void()> onConvertToSample;

    // The loop's properties.
    int group = 1;
    int lengthBars = 1;
    bool looping = true;

    // The tempo model.
    double currentBpm = 120.0;
    double originalBpm = 120.0;
    double initialBpm = 120.0;
    int projectBpm = 120;
    int beatsPerBar = 4;
    double expectedDuration = 1.0;
    bool lengthMatchesBars = true;
    double durationRatio = 1.0;
    double loopLengthSamples = 0.0;
    double fileDuration = 0.0;
    double bufferLength = 1.0;
    double bufferDuration = 0.0;
    int tempoSourceMode = 0;
    bool bpmEdited = false; ///< a tempo was typed since the box was shown

    // Play, Stop and a start that waits for the next bar line.
    LoopPlayback playback { processor, playBtn, stopBtn, playing };

    static constexpr int waveX = 15;
    static constexpr int waveY = 69;
    static constexpr int waveHeight = 136;

    /** The duration select's bar counts. */
    static const std::array<int, 15> durationItems;

    zet::Button convertToSampleBtn { 5 };
    zet::TextField bpmTextEditor { 0 };
    zet::Button autoBpmBtn { 0 };
    zet::Button loopCheckbox { 9 };
    zet::Select groupCombo;
    zet::Select durationCombo;

protected:
    double tempoRatioForKnob (int value) const override;
    int knobForTempoRatio (double ratio) const override;
    void openChooser (bool folder) override;
    juce::Rectangle<int> getWaveArea() const override;
    void afterProcessingWritten() override;
    void afterApply() override;
    void afterRevert() override;
    void resumeAfterConversion() override;
    void afterConversionEnd() override;
    bool stopsSlotOnClose() const override;
    void beforeTick() override;
    void completeOpen() override;

private:
    void initLoopControls();
    void initTempoChangeKnob();
    void addControls();
    void loadTemplate (const juce::var& box);
    void loadFile (const juce::var& box, bool exists);
    void readBuffer();
    void showTempoSource();
    void cancelPendingStart();

    /** What the preview plays: the shown loop as it stands. */
    LoopPlayback::Loop currentLoop() const;
    void updateDrawnLength();
    int readTimeSignature() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoopBoxEditor)
};
