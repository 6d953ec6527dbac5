#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class TsAudioProcessor;

/** What the processor needs from the layers above it: its editor, the
    desktop's appearance and the theme registry. The processor knows no window
    code; the application installs its own behaviour before it creates a
    processor. The defaults let a processor run headless: no editor, a desktop
    that cannot tell (so "Dark"), and the two built-in theme names.

    Message thread.
*/
class InterfaceBehaviour
{
public:
    virtual ~InterfaceBehaviour() = default;

    /** Whether createEditor makes an editor. */
    virtual bool hasEditor() const { return false; }

    /** A new editor bound to processor, owned by the caller; nullptr when none. */
    virtual juce::AudioProcessorEditor* createEditor (TsAudioProcessor& processor);

    /** True when the desktop asks for a dark appearance, or cannot tell. */
    virtual bool desktopPrefersDark() const { return true; }

    /** Makes the theme named exactly name current when there is one and
        returns the current theme's name afterwards (current is the processor's
        present name, kept for any other name).
    */
    virtual juce::String selectTheme (const juce::String& name, const juce::String& current);

    /** Replaces the process-wide behaviour (nullptr puts the defaults back). */
    static void install (std::unique_ptr<InterfaceBehaviour> behaviour);

    /** The installed behaviour, or the defaults. */
    static InterfaceBehaviour& get();
};
