#pragma once

#include "ui/dialogs/BeatPreview.h"
#include "ui/dialogs/MyModal.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/MyCheckbox.h"
#include "ui/widgets/MyIconButton.h"
#include "ui/widgets/MyScrollableCombo.h"
#include "ui/widgets/MyScrollableList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class TsAudioProcessor;

/** "LOAD BEAT": the window in which a beat preset is picked from the beat
    library by collection, name and variant, auditioned through the
    processor's beat preview player (at the project or the preset's tempo,
    at half, normal or double speed), its notes optionally re-mapped onto a
    group's key map, and handed back to the beat box editor.

    Opened by its host on modal code 8; "Import" emits 9 with the prepared
    beat, and every closing emits 10. The remembered choices live in the
    settings ("lastCollectionId", "lastBeatPresetId", "lastBeatVariantId",
    "beatGroup").

    The player's note tables are written only while it is stopped: a change
    that writes them during a preview stops it, writes, and starts it again
    200 ms later, as a change of variant, tempo source or speed does.
    Message thread.
*/
class LoadBeatModal : public MyModal, private juce::Timer
{
public:
    static constexpr int numNotes = 128;
    static constexpr int restartDelayMs = 200;
    static constexpr int boxW = 620;
    static constexpr int boxH = 400;
    static constexpr int minTempo = 1;
    static constexpr int maxTempo = 999;
    static constexpr const char* notSelectedName = "Not Selected";
    static constexpr juce::juce_wchar playGlyph = 0xe037;
    static constexpr juce::juce_wchar stopGlyph = 0xe047;

    explicit LoadBeatModal (TsAudioProcessor& processorToUse);

    /** Stops a preview this window started. */
    ~LoadBeatModal() override;

    /** Lays the window out for its parent and refills the choices and lists
        from the library and the remembered settings. Run by the main editor
        after every panel layout, before the window is first opened.
    */
    void initialise();

    /** Shows the window: remap and translation on, "DAW" and "1x", the
        translation for the shown beat recomputed; the lists keep their state.
    */
    void open() override;

    /** Stops the preview, turns remap and translation off, drops the
        playhead, hides the window and emits 10.
    */
    void close() override;

    /** "Import": emits 9 with a deep copy of the shown beat, its notes
        re-mapped and translated for the chosen group, then closes. Nothing
        happens while no beat is shown.
    */
    void secondaryAction() override;

    void paint (juce::Graphics& g) override;

    /** Refills the beat list with the chosen collection's beat names. */
    void updateBeatList();

    /** Refills the variant list with the records named like the chosen
        beat and makes the preselected variant current.
    */
    void updateVariantList();

    /** Makes a variant current: remembered, shown, its translation computed. */
    void selectVariant (int id);

    void startPreview();
    void stopPreview();
    void setTempoSource (bool daw);
    void setSpeed (double speed);

    /** Copies the table into the player's remap table and the preview's colours. */
    void setRemap (const std::array<int, numNotes>& table);

    /** The identity remap; "Groups" and "Random" lose their selection. */
    void resetRemap();

    /** Recomputes the player's translation table for the shown beat and
        this group; enables the check box when a translation exists.
    */
    void applyTranslationTable (int group);

    /** The group chosen in the group choice, 1-8. */
    int getSelectedGroup() const;

    /** The tempo a preview starts at before the speed factor: the project's
        "bpm", or with "Preset" the beat's "t" (or "tempo") when above 0.
    */
    int getBaseTempo() const;

    /** The tempo handed to the player: getBaseTempo() at the chosen speed. */
    int getPreviewTempo() const;

    /** Whether the 200 ms restart is pending. */
    bool isRestartPending() const { return isTimerRunning(); }

    /** The 200 ms restart. */
    void timerCallback() override;

    //==============================================================================
    int building = 1;
    int collectionIndex = -1;
    int selectedBeatId = -1;
    juce::String selectedBeatName { notSelectedName };
    int selectedVariantId = -1;
    TsAudioProcessor& processor;
    BeatPreview preview;
    MyIconButton playButton;
    MyScrollableCombo groupChoice;
    MyScrollableCombo collectionChoice;
    MyScrollableList beatList;
    MyScrollableList variantList;
    MyCheckbox translationCheckbox;
    MyButton dawButton, presetButton;
    MyButton halfSpeedButton, normalSpeedButton, doubleSpeedButton;
    MyButton resetButton, groupsButton, randomButton;
    bool previewing = false;
    juce::var selectedBeat;

private:
    /** A running preview stops before the player's tables change and starts
        again after the restart delay.
    */
    void pauseForTableWrite();
    void placeButton (MyButtonBase& button, int x, int y, int width);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoadBeatModal)
};
