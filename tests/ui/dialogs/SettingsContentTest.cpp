#include "ui/dialogs/SettingsContent.h"

#include "model/Identifiers.h"
#include "processor/TsAudioProcessor.h"

#include <gtest/gtest.h>

TEST (SettingsContent, StartsWithItsControls)
{
    TsAudioProcessor processor;
    SettingsContent content (processor);

    EXPECT_FALSE (content.onClose);
    EXPECT_EQ (content.launchpadType, 1);
    EXPECT_EQ (content.theme, "Light");
    EXPECT_EQ (content.launchpadTypeCombo.selectedId, 1);
    EXPECT_EQ (content.getNumChildComponents(), 10);
}
