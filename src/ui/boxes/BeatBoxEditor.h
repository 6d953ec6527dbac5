#pragma once

#include "ui/boxes/BeatEncoder.h"
#include "ui/boxes/BeatSettingsRow.h"
#include "ui/boxes/BeatStepGrid.h"
#include "ui/boxes/BeatTrackPanel.h"
#include "ui/widgets/MyCheckbox.h"
#include "ui/widgets/MyColourPicker.h"
#include "ui/widgets/MyIconButton.h"
#include "ui/widgets/MyLookAndFeel.h"
#include "ui/widgets/MyScrollableCombo.h"
#include "ui/widgets/Shapes.h"
#include "ui/widgets/WidgetStyle.h"

#include "model/StepClickCycle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>

class Context;
class MidiMapping;
class TsAudioProcessor;
enum class ModalTypes : int;
struct PosInfo;

/** The editor of a beat box (box "type" 2): name, colour, group and loop in
    a top row; steps, velocity, quantization and swing in a second; the step
    grid with one row per track (BeatStepGrid paints it and says what a press
    hits); and under it the panel of the selected track (BeatTrackPanel owns
    its controls; BeatSettingsRow those of the beat row beside Play).

    The box's "data" is edited in place and shared with the BeatEncoder base.
    After every change of "data" the pattern goes to the beat preview again
    and the box records are compiled again, so what plays follows the edit.

    The host (BoxEditor) fills box, page, template, group and colour, calls
    loadBeat() and subscribes the two bus listeners, keeping their ids here.
    Message thread, except handlePosition(), which stores one atomic.
*/
class BeatBoxEditor : public juce::Component,
                      public juce::Timer,
                      public BeatEncoder,
                      public Shapes
{
public:
    explicit BeatBoxEditor (TsAudioProcessor& processor);
    ~BeatBoxEditor() override;

    /** Loads the box's "data": nothing when it has no array "g" (the editor
        keeps what it showed). Deselects the track and hides its panel.
    */
    void loadBeat();

    void fillGroupCombo();
    void fillNoteList();

    /** Selects track index (-1 none); the selected one again deselects it unless force. */
    void selectTrack (int index, bool force);
    void layoutTrackPanel();
    void hideTrackControls();

    /** Auditions the previewed (else the selected) track's note at once. */
    void playTrackNote();

    /** Stops the preview and gives back the controls playing took away. */
    void stopPreview();

    /** Add while there is room for a track, Remove while there are two or
        more; neither while the preview plays. */
    void updateTrackButtons();

    /** The modal-bus listener: a chosen beat (9), a closed beat window (10), saved settings (6). */
    void handleModalEvent (ModalTypes type, const juce::var& payload);

    /** The position-bus listener: twice the position, unless a load is pending. Any thread. */
    void handlePosition (const PosInfo& info);

    /** Unsubscribes both listeners that are subscribed. */
    void unsubscribeListeners();

    void paint (juce::Graphics& g) override;
    void resized() override {}
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void timerCallback() override;

    /** Read-out and beat-row label colours: the fixed ones on the dark
        theme, the light theme's text colour at their alpha on the light one.
    */
    static juce::Colour readOutColour();
    static juce::Colour beatLabelColour();
    static juce::Colour headerColour();

    /** The "Loop" check box's caption colours: the older widgets' own, made
        for a dark fill, in the dark theme; the theme's text in the light one,
        where they were near white on the light fill. Set before each paint.
    */
    void followThemeInLoopCheckbox();

    /** The colour of a track's cells (the palette entry of BeatEncoder::getTrackColour). */
    juce::Colour trackColour (int index) const;

    /** What the position read-out shows: "0.0" while the preview is stopped. */
    juce::String readOutText() const;

    /** Whether the track is painted grey: muted, or not solo while another is. */
    bool isDimmed (int index) const;

    //==============================================================================
    static constexpr int maxNameLength = 12;
    static constexpr float gridLeft = 10.0f;
    static constexpr float gridTop = BeatStepGrid::gridTop;
    static constexpr float rowHeight = BeatStepGrid::rowHeight;
    static constexpr int positionDivisor = 16;
    static constexpr int timerMs = 50;
    static constexpr std::array<int, 33> stepGroupSizes = BeatStepGrid::stepGroupSizes;
    static constexpr std::array<int, 16> colourChoices { 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 13, 14, 22, 16, 17, 19 };

    int previewedTrack = -1;
    int selectedTrack = -1;
    int trackCount = 0;
    bool loadPending = false;
    int boxColour = 0;
    int group = 1;

    WidgetStyle widgetStyle;
    const WidgetStyle::CheckboxTheme darkCheckbox { widgetStyle.checkbox }; ///< the check box colours of the dark theme
    juce::Font textFont;
    MyLookAndFeel lookAndFeel; ///< the text fields' (declared before them: it must outlive them)

    // Top row.
    juce::TextEditor nameField;
    MyColourPicker colourPicker;
    MyScrollableCombo groupCombo;
    MyCheckbox loopCheckbox;
    MyIconButton loadBtn, saveBtn, importBtn;

    // Beat row: Play here, the settings in their part.
    MyIconButton playBtn;
    BeatSettingsRow settingsRow { widgetStyle, lookAndFeel, textFont };

    // The selected track's panel.
    BeatTrackPanel trackPanel { widgetStyle, lookAndFeel, textFont };

    juce::var box; ///< the edited box (shared with the project); void when none
    juce::var lastBeat; ///< the "lastBeat" template object
    int page = 0;
    juce::var pageVar; ///< the box's page array, for the grid's refresh

    int positionListenerId = -1;
    int modalListenerId = -1;
    bool loaded = false;

    // Grid state.
    StepClickCycle clickCycle;
    std::function<juce::int64()> clock { [] { return juce::Time::currentTimeMillis(); } }; ///< wall clock of the click cycle
    int panelTop = 0;
    float lastPosition = 0.0f;
    bool repaintNeeded = false;
    std::atomic<float> playPosition { 0.0f }; ///< written by the position listener, read by the timer and paint
    float stepWidth = 12.0f;
    float playheadX = -1.0f;
    int steps = 32;

private:
    void initNameField();
    void initColourPicker();
    void initGroupCombo();
    void initLoopCheckbox();
    void initLoadBtn();
    void initSaveBtn();
    void initImportBtn();
    void initPlayBtn();
    void initSettingsRow();
    void initTrackButtons();
    void addTrack();
    void removeTrack();

    void initTextField (juce::TextEditor& field, const juce::String& tooltip);

    /** The selected track's object, or void (not loaded, none selected, not an object). */
    juce::var selectedTrackObject() const;

    /** The box's "data" changed: the preview and the grid's records follow. */
    void dataChanged();
    void setBoxAndTemplate (const juce::Identifier& key, const juce::var& value);
    void refreshPage();
    void emitRefresh();
    void stepNote (int newNote);
    void setStepCount (int count);

    /** What the grid shows now, over tracks rows. */
    BeatStepGrid::View gridView (int tracks) const;
    void pressGrid (const BeatStepGrid::Hit& hit);
    void editStep (int track, int step);
    void toggleTrackKey (int track, const juce::Identifier& key, const juce::Identifier& cleared);

    BeatStepGrid grid { *this };

    TsAudioProcessor& processor;
    Context& context;
    MidiMapping& midiMapping;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BeatBoxEditor)
};
