#pragma once

#include "zetgui/components/Button.h"
#include "zetgui/components/Select.h"
#include "zetgui/themes/Themes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class TsAudioProcessor;

/** "Render Audio": the sample rate the render uses, the format (WAV, AIF,
    MP3) and, for MP3 only, the bitrate. "Render" stores both choices in the
    settings ("renderFormat", "renderBitrate") and hands them on; it neither
    validates nor closes: the dialog host's onRender closes.

    The host fills the format list, the selections and the rate text before
    every showing. Message thread only.
*/
class RenderContent : public juce::Component
{
public:
    explicit RenderContent (TsAudioProcessor& processorToUse);
    ~RenderContent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** A format id picked: the bitrate select and its label show for MP3 (3) only. */
    void formatChosen (int id);

    /** "Render": "WAV" for 1, "AIF" for 2, "MP3" otherwise. */
    void render();

    /** The text for a format id as onRender gets it. */
    static juce::String formatText (int format);

    //==============================================================================
    /** Called by "Render" with the format text and the bitrate in kbps. */
    std::function<void (juce::String, int)> onRender;

    /** Called by "Cancel". */
    std::function<void()> onCancel;

    TsAudioProcessor* processor;
    juce::ValueTree* settings;
    zet::Themes* themes;

    zet::Select formatSelect { 0 };
    zet::Select bitrateSelect { 0 };
    zet::Button cancelButton { 0 };
    zet::Button renderButton { 1 };

    int selectedFormat = 1;
    int selectedBitrate = 128;

    /** The text after "Sample Rate:", such as "44.1 kHz". */
    juce::String sampleRateText;

private:
    void initFormatCombo();
    void initBitrateCombo();
    void initActionButtons();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenderContent)
};
