// Every text of the arranger in its window (toolbar, bar numbers, lane
// heads, clips), measured against the pixels behind it, in both built-in
// themes: each reaches 3:1.
// Dimmed widgets are left out, as their text says they take no input.
#include "TimelinePanelRig.h"

#include "support/TextContrast.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace timelineTextContrastTest
{
namespace
{
struct Arrangement
{
    const char* name;
    std::function<void (timelinePanelRig::PanelRig&)> place;
};

const Arrangement arrangements[] = {
    { "empty", [] (timelinePanelRig::PanelRig&) {} },
    { "clips",
      [] (timelinePanelRig::PanelRig& rig) {
    rig.loop (0, 0, 1, 1);
    rig.loop (1, 1, 2, 2);
    rig.loop (2, 2, 3, 1);
    rig.sample (0, 3, 10);
    rig.sample (2, 4, 11, 100);
     } },
    { "selected clips",
      [] (timelinePanelRig::PanelRig& rig) {
    rig.loop (0, 0, 1, 1);
    rig.loop (1, 1, 2, 2);
    rig.sample (0, 3, 10);
    rig.click (0, 0);
    rig.click (0, 3, true);
     } },
                  };

class TimelineTextContrast : public ::testing::TestWithParam<std::tuple<const char*, Arrangement>>
{
};

TEST_P (TimelineTextContrast, EveryTextReachesThreeToOne)
{
    const testSupport::ScopedTheme theme (std::get<0> (GetParam()));
    timelinePanelRig::PanelRig rig (8);
    std::get<1> (GetParam()).place (rig);

    const auto runs = testSupport::TextContrast::measure (rig.panel(), zet::Themes::getInstance().theme->backgroundColor, 1,
                                                          testSupport::TextContrast::isDimmed);
    EXPECT_GE (runs.size(), 5u); // at least the headings and the bar numbers

    for (const auto& run : runs)
        EXPECT_GE (run.ratio, 3.0) << testSupport::TextContrast::describe (run);
}

INSTANTIATE_TEST_SUITE_P (BothThemes, TimelineTextContrast,
                          ::testing::Combine (::testing::Values ("Dark", "Light"), ::testing::ValuesIn (arrangements)),
                          [] (const auto& testCase) {
    return std::string (std::get<0> (testCase.param)) + "_"
         + juce::String (std::get<1> (testCase.param).name).removeCharacters (" ").toStdString();
});
} // namespace
} // namespace timelineTextContrastTest
