// Every text of the controller panel (the grid with its top buttons and page
// column, the toolbar, the transport, tempo and volume, the page editor),
// measured against the pixels behind it, in both built-in themes: each
// reaches 3:1.
#include "ui/main/ControllerPanelEditor.h"

#include "processor/TsAudioProcessor.h"
#include "support/ComponentDriver.h"
#include "support/TextContrast.h"

#include <gtest/gtest.h>

namespace
{
class PanelTextContrast : public ::testing::TestWithParam<const char*>
{
};

TEST_P (PanelTextContrast, EveryTextOfTheControllerPanelReachesThreeToOne)
{
    const testSupport::ScopedTheme theme (GetParam());
    TsAudioProcessor processor;
    ControllerPanelEditor panel { processor };
    panel.setSize (1077, 687);

    const auto runs = testSupport::TextContrast::measure (panel, zet::Themes::getInstance().theme->backgroundColor, 1);
    EXPECT_GE (runs.size(), 17u); // at least the top buttons, "pages" and the page numbers

    for (const auto& run : runs)
        EXPECT_GE (run.ratio, 3.0) << testSupport::TextContrast::describe (run);
}

INSTANTIATE_TEST_SUITE_P (BothThemes, PanelTextContrast, ::testing::Values ("Dark", "Light"));
} // namespace
