// The media explorer opens every audio file of a listed folder in the
// background: a damaged metadata chunk must not break the run.
#include "ui/mediaexplorer/MediaExplorerParser.h"

#include "support/CutIxmlWav.h"
#include "support/MessageLoop.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace mediaExplorerDamagedChunkTest
{
namespace
{
using Analyser = MediaExplorerParser::FileAnalyser;

TEST (MediaExplorerDamagedChunk, AnIxmlChunkCutInAUtf8SequenceLeavesTheRecordWhole)
{
    testSupport::ScopedTempFolder folder ("damaged-ixml");
    const auto empty = folder.folder.getChildFile ("cut.wav");
    const auto withAudio = folder.folder.getChildFile ("cut_with_audio.wav");
    ASSERT_TRUE (empty.replaceWithData (testSupport::cutIxmlWav().getData(), testSupport::cutIxmlWav().getSize()));
    const auto audioBytes = testSupport::cutIxmlWavWithAudio (4000);
    ASSERT_TRUE (withAudio.replaceWithData (audioBytes.getData(), audioBytes.getSize()));

    // One file at a time, as the run analyses them: the 50-byte file has no audio.
    Analyser analyser;
    const auto noAudio = analyser.analyse (empty, 120, [] { return false; });
    EXPECT_TRUE (noAudio.parsed);
    EXPECT_TRUE (noAudio.hasError);
    EXPECT_EQ (noAudio.errorText, juce::String (Analyser::emptyText));

    const auto read = analyser.analyse (withAudio, 120, [] { return false; });
    EXPECT_TRUE (read.parsed);
    EXPECT_FALSE (read.hasError) << read.errorText;
    EXPECT_DOUBLE_EQ (read.duration, 0.5);

    // A run over the folder's list, as listing the folder starts one.
    MediaExplorerParser parser;
    std::vector<MediaExplorerParser::Report> reports;
    parser.onFinished = [&reports] (const MediaExplorerParser::Report& report) { reports.push_back (report); };
    parser.start ({ empty, withAudio }, 120);
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return ! reports.empty(); }, 60000));

    const auto& report = reports.front();
    EXPECT_TRUE (report.complete);
    ASSERT_EQ (report.results.size(), 2u);
    EXPECT_EQ (report.results[0].errorText, juce::String (Analyser::emptyText));
    EXPECT_FALSE (report.results[1].hasError) << report.results[1].errorText;
    EXPECT_DOUBLE_EQ (report.results[1].duration, 0.5);
}
} // namespace
} // namespace mediaExplorerDamagedChunkTest
