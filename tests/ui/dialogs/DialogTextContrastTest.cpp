// Every text of each dialog the main window opens, in its frame over the
// window, and of the beat load and save windows and the code view, measured
// against the pixels behind it, in both built-in themes: each reaches 3:1.
// Dimmed widgets are left out, as their text says they take no input.
#include "BeatWindowsRig.h"
#include "DialogHostRig.h"

#include "support/JsonHelpers.h"
#include "support/TextContrast.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace dialogTextContrastTest
{
namespace
{
struct Opener
{
    const char* name;
    std::function<void (TsAudioProcessor&)> call;
};

const Opener openers[] = {
    { "example", [] (TsAudioProcessor& p) { p.showExampleDialog(); } },
    { "genericText", [] (TsAudioProcessor& p) { p.showGenericTextDialog ("Error loading files", "missing.wav", 500, 400); } },
    { "changeTempo", [] (TsAudioProcessor& p) { p.showChangeTempoDialog(); } },
    { "editBox", [] (TsAudioProcessor& p) { p.showEditBoxDialog(); } },
    { "settings", [] (TsAudioProcessor& p) { p.showSettingsDialog(); } },
    { "about", [] (TsAudioProcessor& p) { p.showAboutDialog(); } },
    { "projectNotes", [] (TsAudioProcessor& p) { p.showProjectInfoDialog(); } },
    { "render", [] (TsAudioProcessor& p) { p.showRenderDialog ({}); } },
    { "updates", [] (TsAudioProcessor& p) { p.showCheckForUpdatesDialog ("Update Available", "A new version", {}); } },
};

class DialogTextContrast : public ::testing::TestWithParam<std::tuple<const char*, Opener>>
{
};

TEST_P (DialogTextContrast, EveryTextReachesThreeToOne)
{
    const testSupport::ScopedTheme theme (std::get<0> (GetParam()));
    dialogHostRig::HostRig rig;
    std::get<1> (GetParam()).call (rig.processor);
    ASSERT_NE (rig.shown(), nullptr);

    const auto runs = testSupport::TextContrast::measure (*rig.window, zet::Themes::getInstance().theme->backgroundColor, 1,
                                                          testSupport::TextContrast::isDimmed);
    EXPECT_GE (runs.size(), 2u); // at least the title and a button

    for (const auto& run : runs)
        EXPECT_GE (run.ratio, 3.0) << testSupport::TextContrast::describe (run);
}

struct BeatWindow
{
    const char* name;
    std::function<bool (beatWindowsRig::Rig&)> open;
};

const BeatWindow beatWindows[] = {
    { "loadBeat", [] (beatWindowsRig::Rig& rig) { return rig.openLoad(); } },
    { "saveBeat",
      [] (beatWindowsRig::Rig& rig) {
    return rig.openSave (testSupport::parseJson (
        R"({"y": "Groove", "b": "Verse", "c": "2", "s": 16, "m": "1", "g": [{"n": 36, "d": [100, 130, 100]}]})"));
     } },
    // Text as a box editor sends it, with a number of each kind and a
    // character the highlighter marks as wrong.
    { "codeView",
      [] (beatWindowsRig::Rig& rig) {
    rig.processor.getContext().modalEvents.emit (ModalTypes::ShowCodeView,
                                                 R"({"t": 90.5, "s": 16, "g": [{"n": 36, "d": [100, 130]}], "x": @})");
    return testSupport::runMessageLoopUntil ([&rig] { return rig.host->exportModal.isVisible(); });
     } },
                 };

class BeatWindowTextContrast : public ::testing::TestWithParam<std::tuple<const char*, BeatWindow>>
{
};

TEST_P (BeatWindowTextContrast, EveryTextReachesThreeToOne)
{
    const testSupport::ScopedTheme theme (std::get<0> (GetParam()));
    beatWindowsRig::Rig rig;
    ASSERT_TRUE (std::get<1> (GetParam()).open (rig));

    const auto runs = testSupport::TextContrast::measure (rig.parent, zet::Themes::getInstance().theme->backgroundColor, 1,
                                                          testSupport::TextContrast::isDimmed);
    EXPECT_GE (runs.size(), 4u); // at least the title, labels and buttons

    for (const auto& run : runs)
        EXPECT_GE (run.ratio, 3.0) << testSupport::TextContrast::describe (run);
}

INSTANTIATE_TEST_SUITE_P (BothThemes, BeatWindowTextContrast,
                          ::testing::Combine (::testing::Values ("Dark", "Light"), ::testing::ValuesIn (beatWindows)),
                          [] (const auto& testCase) {
    return std::string (std::get<0> (testCase.param)) + "_" + std::get<1> (testCase.param).name;
});

INSTANTIATE_TEST_SUITE_P (BothThemes, DialogTextContrast,
                          ::testing::Combine (::testing::Values ("Dark", "Light"), ::testing::ValuesIn (openers)),
                          [] (const auto& testCase) {
    return std::string (std::get<0> (testCase.param)) + "_" + std::get<1> (testCase.param).name;
});
} // namespace
} // namespace dialogTextContrastTest
