#pragma once

#include "ui/widgets/WidgetStyle.h"
#include "zetgui/components/Button.h"
#include "zetgui/themes/Theme.h"
#include "zetgui/themes/ZetGraphics.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class Context;
class TsAudioProcessor;

/** The editor of an empty box: says so, shows the box id and offers four
    tiles that turn the box into a note, sample, loop or beat box. The host
    sets the box fields and the four callbacks; an unset callback makes its
    tile do nothing. Message thread.
*/
class EmptyBoxEditor : public juce::Component,
                       public ZetGraphics
{
public:
    /** The processor must outlive the editor. */
    explicit EmptyBoxEditor (TsAudioProcessor& processor);
    ~EmptyBoxEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Side of the square tiles: round (height + 2 × marginY) of the Sample
        tile's style in the current theme.
    */
    int tileSide() const;

    // Icon numbers of the icon table; stored in no file.
    static constexpr int noteIcon = 192;
    static constexpr int sampleIcon = 228;
    static constexpr int loopIcon = 18;
    static constexpr int beatIcon = 191;

    TsAudioProcessor& processor;
    Context& context;
    juce::ValueTree& settings;

    /** Written by the host before it shows the editor. */
    int boxIndex = 0;
    int page = 0;
    int boxId = 0;

    WidgetStyle widgetStyle;
    zet::Button noteBtn { zet::Theme::key (zet::Theme::ButtonVariant::tile) };
    zet::Button sampleBtn { zet::Theme::key (zet::Theme::ButtonVariant::tile) };
    zet::Button loopBtn { zet::Theme::key (zet::Theme::ButtonVariant::tile) };
    zet::Button beatBtn { zet::Theme::key (zet::Theme::ButtonVariant::tile) };

    std::function<void()> onAddSample;
    std::function<void()> onAddLoop;
    std::function<void()> onAddBeat;
    std::function<void()> onAddNote;

private:
    void initNoteBtn();
    void initSampleBtn();
    void initLoopBtn();
    void initBeatBtn();
    void setUpTile (zet::Button& button, const juce::String& text, int iconNumber, std::function<void()>& callback);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmptyBoxEditor)
};
