#pragma once

#include "ui/boxes/PositionComponent.h"
#include "ui/widgets/MyIconButton.h"
#include "ui/widgets/MyLookAndFeel.h"
#include "ui/widgets/WidgetStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Context;
class TsAudioProcessor;

/** The editor of a tempo box (box "type" 7), whose pad sets the project
    tempo to the box's "bpm": a three-digit BPM field and a button that shows
    the box's JSON in the code view, and a position panel whose "OK" moves
    that panel to the typed place.

    The field stores what is typed as it is typed and clamps to 40..280 only
    when it loses focus, so a half-typed value is never forced into range.
    It is disabled when the processor runs as a plug-in, where the host owns
    the tempo. The box-editor host loads and closes it. Message thread.
*/
class TempoBoxEditor : public juce::Component
{
public:
    explicit TempoBoxEditor (TsAudioProcessor& processor);
    ~TempoBoxEditor() override;

    /** Loads box (an object of the page array pageArray on page pageIndex):
        the field shows its "bpm" (120 when missing) without writing it back.
    */
    void loadBox (juce::var boxToEdit, int pageIndex, juce::var pageArray);

    /** Forgets the box and hides the editor. */
    void closeBox();

    /** The integer the field's text starts with; 0 for no leading digits. */
    static int readBpm (const juce::String& text);

    /** v clamped to minBpm..maxBpm. */
    static int clampBpm (int v);

    void paint (juce::Graphics& g) override;

    /** The colour of the labels: white at partial alpha on the dark theme,
        the theme's text colour at that alpha on the light one, where white
        would vanish on the pale background.
    */
    static juce::Colour labelColour();

    static constexpr int minBpm = 40;
    static constexpr int maxBpm = 280;
    static constexpr int defaultBpm = 120;

    bool loaded = false;
    int tempo = defaultBpm;
    int page = 0;
    juce::var box;
    juce::var pageVar;

    WidgetStyle widgetStyle;
    MyLookAndFeel lookAndFeel;
    MyIconButton importBtn;
    juce::TextEditor bpmField;
    PositionComponent positionPanel { 287, 480 };

private:
    void initImportBtn();
    void initBpmTextEditor();
    void initPositionComponent();
    void bpmTextChanged();
    void bpmFocusLost();
    void refreshGrid();

    TsAudioProcessor& processor;
    Context& context;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TempoBoxEditor)
};
