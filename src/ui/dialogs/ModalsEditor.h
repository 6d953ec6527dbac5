#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TsAudioProcessor;

namespace zet
{
class DialogOverlay;
}

/** The host of the new-style dialogs. The main editor builds it and then
    hands it the dialog layer (dialogOverlay) in which its dialogs open; it
    never owns that layer. Message thread.
*/
class ModalsEditor
{
public:
    explicit ModalsEditor (TsAudioProcessor& processorToUse);
    ~ModalsEditor();

    /** The main editor's dialog layer; null until the editor sets it. */
    zet::DialogOverlay* dialogOverlay = nullptr;

private:
    [[maybe_unused]] TsAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModalsEditor)
};
