#pragma once

#include <juce_data_structures/juce_data_structures.h>

class AppSettings;

/** The settings a fresh processor starts with: every working-state and
    project key in its fixed order with its initial value, then the
    machine-wide values of "config.ini" (theme, window scale, last folders,
    automatic tempo conversion) and every mute and solo cleared. The values
    come from the working-state and project tables; only the order and the
    few values that depend on the processor live here. Message thread.
*/
class DefaultSettings
{
public:
    /** What the processor itself decides. */
    struct Start
    {
        double tempo = 100.0; ///< "bpm": the host's last tempo
        bool standalone = true; ///< "standalone"
    };

    /** Writes them all into tree. */
    static void write (juce::ValueTree& tree, const AppSettings& app, const Start& start);
};
