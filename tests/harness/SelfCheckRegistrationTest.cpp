#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

// This executable never names the self-check class, so the instances can only
// be here if every program linking the core takes them.
TEST (SelfCheckRegistration, ToolsChecksAreRegisteredWithoutBeingReferenced)
{
    int found = 0;

    for (auto* test : juce::UnitTest::getAllTests())
        if (test->getName() == "Modules/Tools testing" && test->getCategory() == "Tools")
            ++found;

    EXPECT_EQ (found, 3);
}
