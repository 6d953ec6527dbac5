// Every text of the box editor panel, open on a box of each kind, measured
// against the pixels behind it, in both built-in themes: each reaches 3:1.
// Dimmed widgets are left out, as their text says they take no input.
#include "ui/boxes/BoxEditor.h"

#include "engine/samples/SampleLoader.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/LaunchpadEvent.h"
#include "processor/TsAudioProcessor.h"
#include "support/ComponentDriver.h"
#include "support/MessageLoop.h"
#include "support/ProjectPages.h"
#include "support/TextContrast.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

namespace boxEditorTextContrastTest
{
namespace
{
namespace ids = projectIdentifiers;

// The name becomes the tail of a generated test name, so it must stay unique and hold letters,
// digits and underscores alone.
struct BoxCase
{
    const char* name;
    const char* box;
    /** How many runs the editor paints at least. */
    size_t minimumRuns;
};

const BoxCase boxCases[] = {
    { "empty", R"({"type": 0})", 3 },
    { "note", R"({"type": 1, "no": 49, "group": 1, "color": 14, "name": "CR 1"})", 3 },
    { "stop", R"({"type": 3, "group": 2, "name": "Stop"})", 3 },
    { "tempo", R"({"type": 7, "bpm": 128})", 3 },
    { "beat", R"({"type": 2, "id": 1, "name": "Beat", "group": 1, "data": {"g": [{"n": 36, "d": []}, {"n": 38, "d": []}]}})", 3 },
    { "sample", R"({"type": 5, "id": 1, "name": "Hit"})", 3 },
    { "loop", R"({"type": 6, "id": 1, "group": 1, "name": "Groove", "bpm": 120, "length": 4})", 3 },
};

class BoxEditorTextContrast : public ::testing::TestWithParam<std::tuple<const char*, BoxCase>>
{
};

TEST_P (BoxEditorTextContrast, EveryTextReachesThreeToOne)
{
    // Selected before the processor and editor are built and, being declared first, released after
    // both are gone.
    const testSupport::ScopedTheme theme (std::get<0> (GetParam()));
    const auto& boxCase = std::get<1> (GetParam());

    TsAudioProcessor processor;
    auto& context = processor.getContext();
    // Project and settings are in place before the editor exists; the pad press below is the one
    // event the test itself emits.
    context.projectData = testSupport::makePagesProject ({ { 1, boxCase.box } });
    context.settings.setProperty (ids::pageNo, 0, nullptr);
    context.settings.setProperty (ids::boxEdited, true, nullptr);

    {
        // The editor has a block of its own so that it is gone before the wait for the loader and
        // before the processor it refers to.
        BoxEditor editor { processor };
        editor.setBounds (0, 0, 460, 677);
        editor.subscribeEvents();
        // Box 1 is the first pad of page 0.
        context.launchpadEvents.emit ({ LaunchpadEvent::padPressed, 0, 127, 0 });
        // Fatal, because without box 1 selected the runs measured below would not belong to this
        // case's box.
        ASSERT_EQ (editor.selectedBoxId(), 1);

        const auto runs = testSupport::TextContrast::measure (editor, zet::Themes::getInstance().theme->backgroundColor, 1,
                                                              testSupport::TextContrast::isDimmed);
        // Without this floor an editor that painted no text would pass, as the loop below would
        // have nothing to check.
        EXPECT_GE (runs.size(), boxCase.minimumRuns);

        for (const auto& run : runs)
            EXPECT_GE (run.ratio, 3.0) << testSupport::TextContrast::describe (run);
    }

    // Keeps the processor alive until its loader is neither busy nor running a thread, with the
    // message loop turning meanwhile.
    auto& loader = processor.getSampleLoader();
    EXPECT_TRUE (testSupport::runMessageLoopUntil ([&loader] { return ! loader.isBusy() && ! loader.isThreadRunning(); },
                                                   60000));
}

// Two themes times seven boxes give 14 tests, with suffixes such as Dark_empty and Light_loop.
INSTANTIATE_TEST_SUITE_P (BothThemes, BoxEditorTextContrast,
                          ::testing::Combine (::testing::Values ("Dark", "Light"), ::testing::ValuesIn (boxCases)),
                          [] (const auto& testCase) {
    return std::string (std::get<0> (testCase.param)) + "_" + std::get<1> (testCase.param).name;
});
} // namespace
} // namespace boxEditorTextContrastTest
