#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TsAudioProcessor;

/** The media explorer: the side panel of the controller panel that browses
    sample files. Message thread.
*/
class MediaExplorer : public juce::Component
{
public:
    class FolderScanner;

    explicit MediaExplorer (TsAudioProcessor& processor);

    /** Run when the panel opens: active, repainted. */
    void activate();

    /** Run when the panel closes or is displaced: no longer active. */
    void deactivate();

    /** Set from activate() to deactivate(). */
    bool active = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MediaExplorer)
};
