#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TsAudioProcessor;

/** The full-window host of the older modal windows. The main editor keeps
    it below its overlays, at its own full bounds, and re-initialises its
    beat-loading window after every panel layout. Hidden while none of its
    windows is open. Message thread.
*/
class ModalsOld : public juce::Component
{
public:
    explicit ModalsOld (TsAudioProcessor& processorToUse);
    ~ModalsOld() override;

    /** Refreshes the beat-loading window from the library and the settings;
        run by the main editor at the end of every layout, before the window
        is first opened.
    */
    void initialiseBeatWindow();

    /** Number of windows open now. */
    [[nodiscard]] int getOpenCount() const noexcept { return openCount; }

private:
    [[maybe_unused]] TsAudioProcessor& processor;
    int openCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModalsOld)
};
