/*
 * Checks that activate and deactivate switch the explorer's active flag, also when repeated, and
 * leave the stored settings untouched. Each test builds its own processor, which has to outlive
 * the explorer made from it.
 */
#include "ui/mediaexplorer/MediaExplorer.h"

#include "model/Context.h"
#include "processor/TsAudioProcessor.h"

#include <gtest/gtest.h>

TEST (MediaExplorerPanel, ActiveFromActivationToDeactivation)
{
    TsAudioProcessor processor;
    MediaExplorer explorer (processor);
    EXPECT_FALSE (explorer.active);
    EXPECT_FALSE (explorer.isVisible());

    // Each step and the flag after it: twice in a row changes nothing more.
    const struct
    {
        bool activate;
        bool active;
    } steps[] = { { true, true }, { true, true }, { false, false }, { false, false }, { true, true } };

    // The steps share one explorer, so each starts from the state the last one left; the final
    // step proves it can be activated again.
    for (const auto& step : steps)
    {
        if (step.activate)
            explorer.activate();
        else
            explorer.deactivate();

        EXPECT_EQ (explorer.active, step.active);
    }
}

TEST (MediaExplorerPanel, ActivationLeavesTheSettingsAlone)
{
    TsAudioProcessor processor;
    auto& settings = processor.getContext().settings;
    // A deep copy, since a plain copy of a juce::ValueTree shares its data and would follow any
    // change.
    const auto before = settings.createCopy();
    MediaExplorer explorer (processor);

    explorer.activate();
    explorer.deactivate();
    EXPECT_TRUE (settings.isEquivalentTo (before)) << "the controller panel keeps \"mediaExplorerActive\", not the explorer";
}
