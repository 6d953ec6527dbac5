// Every text of the media explorer (toolbar, section headers, folder tree,
// progress caption, file list with its rows in each look), measured against
// the pixels behind it, in both built-in themes: each reaches 3:1.
// Dimmed widgets are left out, as their text says they take no input.
#include "MediaExplorerFileListRig.h"
#include "MediaExplorerPanelRig.h"

#include "support/AudioHelpers.h"
#include "support/MessageLoop.h"
#include "support/TextContrast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>

namespace mediaExplorerTextContrastTest
{
namespace
{
using mediaExplorerPanelRig::Panel;
using mediaExplorerPanelRig::startFresh;

/** The texts one view paints, measured over the theme's background. */
std::vector<testSupport::TextContrast::Run> measure (juce::Component& view)
{
    return testSupport::TextContrast::measure (view, zet::Themes::getInstance().theme->backgroundColor, 1,
                                               testSupport::TextContrast::isDimmed);
}

/** The explorer with no folder stored. */
std::vector<testSupport::TextContrast::Run> withoutFolders()
{
    startFresh (juce::String());
    Panel panel;
    return measure (panel.explorer);
}

/** The explorer with a folder of a loop and two one-shots open, once the
    analysis has read them all.
*/
std::vector<testSupport::TextContrast::Run> withAFolderOpen()
{
    testSupport::ScopedTempFolder temp { "media-contrast" };
    const auto folder = temp.folder.getChildFile ("Drum Loops");
    EXPECT_TRUE (testSupport::writeLoopAt90 (folder.getChildFile ("groove 90bpm.wav"), 1, 8000.0));
    EXPECT_TRUE (testSupport::writeSilence (folder.getChildFile ("kick.wav"), 0.25));
    EXPECT_TRUE (testSupport::writeSilence (folder.getChildFile ("snare.wav"), 0.5));

    startFresh (folder.getFullPathName());
    Panel panel;
    EXPECT_TRUE (panel.waitForDatabase());
    EXPECT_TRUE (panel.clickRow (panel.rowOf (folder)));

    auto& list = panel.explorer.fileList;
    const auto analysed = testSupport::runMessageLoopUntil ([&list] {
        if (list.files.size() != 3)
            return false;
        for (int row = 0; row < 3; ++row)
            if (! list.getFileData (row).parsed)
                return false;
        return true;
    });
    EXPECT_TRUE (analysed) << "the three files were never analysed";
    return measure (panel.explorer);
}

/** The explorer while its scanner reports files found: the progress
    caption in the files header, where the busy filter bar steps aside. Only
    what the painting reads is set; no scan runs.
*/
std::vector<testSupport::TextContrast::Run> scanning()
{
    startFresh (juce::String());
    Panel panel;
    auto& scanner = *panel.explorer.listing.scanner;
    scanner.foundCount = 12;
    scanner.scanning = true;
    panel.explorer.filter.setBusy (true);
    auto runs = measure (panel.explorer);
    scanner.scanning = false;
    return runs;
}

/** The file list alone, its rows unparsed, a one-shot, a loop with tempo and
    key, a damaged file; one selected, one playing, one under the pointer.
*/
std::vector<testSupport::TextContrast::Run> fileRows()
{
    using mediaExplorerFileListRig::parsedRecord;
    mediaExplorerFileListRig::Rig rig;
    rig.fill (6);
    auto damaged = parsedRecord (false);
    damaged.hasError = true;
    rig.list.applyCachedData ({ {}, parsedRecord (false), parsedRecord (true, 124, "Am"), damaged, parsedRecord (true, 90), parsedRecord (false) });
    rig.list.selectedRows = { 1 };
    rig.list.setPlayingRow (2);
    rig.mouse.move ({ 100.0f, mediaExplorerFileListRig::Rig::rowY (4) });
    return measure (rig.host);
}

struct View
{
    const char* name;
    std::function<std::vector<testSupport::TextContrast::Run>()> runs;
    size_t minimumRuns;
};

const View views[] = {
    { "noFolders", withoutFolders, 2 },
    { "folderOpen", withAFolderOpen, 8 },
    { "scanning", scanning, 3 },
    { "fileRows", fileRows, 12 },
};

class MediaExplorerTextContrast : public ::testing::TestWithParam<std::tuple<const char*, View>>
{
};

TEST_P (MediaExplorerTextContrast, EveryTextReachesThreeToOne)
{
    const testSupport::ScopedTheme theme (std::get<0> (GetParam()));
    const auto& view = std::get<1> (GetParam());
    const auto runs = view.runs();
    EXPECT_GE (runs.size(), view.minimumRuns);

    for (const auto& run : runs)
        EXPECT_GE (run.ratio, 3.0) << testSupport::TextContrast::describe (run);
}

INSTANTIATE_TEST_SUITE_P (BothThemes, MediaExplorerTextContrast,
                          ::testing::Combine (::testing::Values ("Dark", "Light"), ::testing::ValuesIn (views)),
                          [] (const auto& testCase) {
    return std::string (std::get<0> (testCase.param)) + "_" + std::get<1> (testCase.param).name;
});
} // namespace
} // namespace mediaExplorerTextContrastTest
