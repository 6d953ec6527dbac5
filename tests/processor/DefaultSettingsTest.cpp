// The fresh settings take what the processor decides (its tempo, whether it
// runs stand-alone) and the machine-wide values of config.ini; folders that
// config.ini leaves empty keep the table's value (the sample folder has none). The full table and its order are
// checked through the processor in TsAudioProcessorDefaultsTest.
#include "processor/DefaultSettings.h"

#include "model/AppSettings.h"
#include "model/Identifiers.h"

#include <gtest/gtest.h>

namespace
{
namespace ids = projectIdentifiers;

TEST (DefaultSettings, TakeTheProcessorsTempoAndKindAndConfigValues)
{
    struct Case
    {
        double tempo;
        bool standalone;
        const char* folder;
        bool autoConvert;
    };

    for (const auto& c : { Case { 133.5, false, "/music/loops", false }, Case { 100.0, true, "", true } })
    {
        AppSettings app;
        app.theme = "Light";
        app.windowScale = 12500;
        app.lastLoopFolder = c.folder;
        app.lastSampleFolder = c.folder;
        app.autoConvertTempo = c.autoConvert;

        juce::ValueTree tree ("settings");
        DefaultSettings::write (tree, app, { c.tempo, c.standalone });

        EXPECT_EQ (tree.getProperty (ids::bpm), juce::var (c.tempo));
        EXPECT_EQ (tree.getProperty (ids::standalone), juce::var (c.standalone));
        EXPECT_EQ (tree.getProperty (ids::theme), juce::var ("Light"));
        EXPECT_EQ (tree.getProperty (ids::windowScale), juce::var (12500));
        EXPECT_EQ (tree.getProperty (ids::autoConvertTempo), juce::var (c.autoConvert));
        const juce::String folder (c.folder);
        EXPECT_EQ (tree.hasProperty (ids::lastSampleFolder), folder.isNotEmpty()) << folder;
        if (folder.isNotEmpty())
        {
            EXPECT_EQ (tree.getProperty (ids::lastLoopFolder), juce::var (folder));
            EXPECT_EQ (tree.getProperty (ids::lastSampleFolder), juce::var (folder));
        }
        EXPECT_EQ (tree.getProperty (ids::muteGroup1), juce::var (false));
        EXPECT_EQ (tree.getProperty (ids::soloSample4), juce::var (false));
    }
}
} // namespace
