/*
 * Checks how ResourceIdentifiers::fromFileName turns file names into identifiers and keeps them
 * distinct through the caller's list of names taken.
 */
#include "resources/ResourceIdentifiers.h"

#include <gtest/gtest.h>

namespace
{
struct NamingCase
{
    const char* fileName;
    const char* identifier;
};

TEST (ResourceNaming, EachFileNameGivesItsIdentifier)
{
    const NamingCase cases[] = {
        { "38802992.mp3", "_38802992_mp3" },                  // a leading digit gets an underscore
        { "MMap - folders.json", "MMap__folders_json" },      // spaces become underscores, the hyphen goes
        { "MMap - defaultTypes.json", "MMap__defaultTypes_json" },
        { "app-logo_light.png", "applogo_light_png" },
        { "DIGITALDREAMFATSKEW.ttf", "DIGITALDREAMFATSKEW_ttf" },
        { "RobotoMono-SemiBold.ttf", "RobotoMonoSemiBold_ttf" },
        { "s42closedHihat01.ogg", "s42closedHihat01_ogg" },
        { "Set (1).svg", "Set_1_svg" },                        // parentheses are dropped
        { "-.-", "_" },                                    // the dot alone stays
        { "", "_" },
    };

    for (const auto& c : cases)
    {
        // A fresh list for each case keeps the cases independent: "-.-" and the empty name both
        // give "_", and with a shared list the second would be numbered.
        juce::StringArray taken;
        EXPECT_EQ (ResourceIdentifiers::fromFileName (c.fileName, taken), juce::String (c.identifier)) << c.fileName;
        EXPECT_EQ (taken, juce::StringArray (c.identifier)) << c.fileName;
    }
}

TEST (ResourceNaming, RepeatedNamesAreNumberedFromTwo)
{
    // Shared by the calls below, so their order decides the numbers.
    juce::StringArray taken;
    EXPECT_EQ (ResourceIdentifiers::fromFileName ("Makefile.in", taken), "Makefile_in");
    EXPECT_EQ (ResourceIdentifiers::fromFileName ("Makefile.am", taken), "Makefile_am");
    EXPECT_EQ (ResourceIdentifiers::fromFileName ("Makefile.in", taken), "Makefile_in2");
    // Repeats are counted by identifier, not by file name: without its hyphen this name is
    // Makefile_in again, the third one.
    EXPECT_EQ (ResourceIdentifiers::fromFileName ("Makefile-.in", taken), "Makefile_in3");
    EXPECT_EQ (ResourceIdentifiers::fromFileName ("Makefile.am", taken), "Makefile_am2");
}
} // namespace
