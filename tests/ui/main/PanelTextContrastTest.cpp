// Every text of the controller panel (the grid with its top buttons and page
// column, the toolbar, the transport, tempo and volume, the page editor),
// with the grid at rest or showing a page with its groups lit, and of the
// instrument panel, measured against the pixels behind it, in both built-in
// themes: each reaches 3:1.
#include "ui/main/ControllerPanelEditor.h"
#include "ui/main/InstrumentPanelEditor.h"

#include "processor/TsAudioProcessor.h"
#include "support/ComponentDriver.h"
#include "support/TextContrast.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>

namespace
{
/** A panel built on the processor, sized and set as the test wants it. */
struct PanelCase
{
    const char* name;
    std::function<std::unique_ptr<juce::Component> (TsAudioProcessor&)> make;
    /** How many runs it paints at least. */
    size_t minimumRuns;
};

std::unique_ptr<juce::Component> controllerPanel (TsAudioProcessor& processor)
{
    auto panel = std::make_unique<ControllerPanelEditor> (processor);
    panel->setSize (1077, 687);
    return panel;
}

const PanelCase panelCases[] = {
    // At least the top buttons, "pages" and the page numbers.
    { "controllerAtRest", controllerPanel, 17 },
    { "controllerPageShownGroupsLit",
      [] (TsAudioProcessor& processor) {
    auto panel = controllerPanel (processor);
    // Every top button lit, and the grid's tick marks the shown page.
    for (int group = 1; group <= 8; ++group)
        processor.getContext().pageModel.setGroupState (group, 1);
    static_cast<ControllerPanelEditor&> (*panel).grid.timerCallback();
    return panel;
     },
      17 },
    // The caption, the two labels and the selectors' texts.
    { "instrument",
      [] (TsAudioProcessor& processor) -> std::unique_ptr<juce::Component> {
          auto panel = std::make_unique<InstrumentPanelEditor> (processor);
          panel->setSize (panel->panelWidth, panel->panelHeight);
          return panel;
      },
      4 },
};

class PanelTextContrast : public ::testing::TestWithParam<std::tuple<const char*, PanelCase>>
{
};

TEST_P (PanelTextContrast, EveryTextReachesThreeToOne)
{
    const testSupport::ScopedTheme theme (std::get<0> (GetParam()));
    const auto& panelCase = std::get<1> (GetParam());
    TsAudioProcessor processor;
    const auto panel = panelCase.make (processor);

    const auto runs = testSupport::TextContrast::measure (*panel, zet::Themes::getInstance().theme->backgroundColor, 1);
    EXPECT_GE (runs.size(), panelCase.minimumRuns);

    for (const auto& run : runs)
        EXPECT_GE (run.ratio, 3.0) << testSupport::TextContrast::describe (run);
}

INSTANTIATE_TEST_SUITE_P (BothThemes, PanelTextContrast,
                          ::testing::Combine (::testing::Values ("Dark", "Light"), ::testing::ValuesIn (panelCases)),
                          [] (const auto& testCase) {
    return std::string (std::get<0> (testCase.param)) + "_" + std::get<1> (testCase.param).name;
});
} // namespace
