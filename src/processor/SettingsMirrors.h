#pragma once

#include "model/Context.h"

#include <juce_data_structures/juce_data_structures.h>

/** Copies the settings the audio thread reads into the Context's atomic
    mirrors, so the audio callback never touches the settings tree.
    Any thread (each store is one atomic write).
*/
class SettingsMirrors
{
public:
    explicit SettingsMirrors (Context& context) noexcept;

    /** Copies every mirrored key of settings. */
    void copyAll (const juce::ValueTree& settings);

    /** Copies property when it is mirrored; false (nothing written) otherwise. */
    bool store (const juce::ValueTree& tree, const juce::Identifier& property);

private:
    Context& context;

    JUCE_DECLARE_NON_COPYABLE (SettingsMirrors)
};
