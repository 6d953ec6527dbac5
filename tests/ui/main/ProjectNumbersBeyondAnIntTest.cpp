// A project whose numbers lie beyond an int, as a damaged or hand-edited file
// may hold them, opened, shown and edited. Casting such a number to int is
// undefined, so the sanitizer tree checks every reader on the way; here each
// place shows what the program makes of a value it cannot use.
#include "BoxPainterRig.h"

#include "model/Identifiers.h"
#include "model/VarReader.h"
#include "processor/ProjectDocument.h"
#include "processor/TsAudioProcessor.h"
#include "support/ComponentDriver.h"
#include "support/GridPads.h"
#include "support/MessageLoop.h"
#include "support/ProjectPages.h"
#include "ui/boxes/BoxEditor.h"
#include "ui/main/LaunchpadEditor.h"
#include "ui/main/TempoEditor.h"

#include <gtest/gtest.h>

#include <vector>

namespace projectNumbersBeyondAnIntTest
{
namespace
{
namespace ids = projectIdentifiers;

const std::vector<juce::Identifier> settingKeys { ids::bpm, ids::launchpadType, ids::timelineStart, ids::timelineStartActive,
                                                  ids::timelineEnd, ids::timelineEndActive };

/** The document text: every number a setting or box key can hold beyond an
    int, on page 0 a tempo, a stop, a note and a beat box.
*/
juce::String documentBeyondAnInt()
{
    juce::ValueTree settings ("settings");

    for (const auto& key : settingKeys)
        settings.setProperty (key, "1e300", nullptr);

    const auto data = testSupport::makePagesProject (
        { { 1, R"({"type": 7, "bpm": 1e300})" },
          { 2, R"({"type": 3, "name": "Stop", "group": 1e300})" },
          { 3, R"({"type": 1, "name": "BD", "no": 1e300, "color": -1e300, "iconNo": 1e300, "iconPresent": true, "group": 1e300})" },
          { 4, R"({"type": 2, "name": "Beat", "group": 1e300, "data": {"s": 1e300, "v": 1e300, "w": -1e300, "g": [{"n": 1e300, "v": 1e300, "d": [1e300, -1e300]}]}})" } });

    return ProjectDocument::serialise (data, settings, settingKeys);
}

/** The labels a grid box draws, recorded from its own paint. */
boxPainterRig::RecordingContext labelsOf (juce::Component& box)
{
    boxPainterRig::RecordingContext recorder;
    juce::Graphics g (recorder);
    box.paintEntireComponent (g, false);
    return recorder;
}
} // namespace
} // namespace projectNumbersBeyondAnIntTest

TEST (ProjectNumbersBeyondAnInt, OpenedShownAndEditedWithWhatTheProgramCanUse)
{
    namespace ids = projectIdentifiers;

    TsAudioProcessor processor;
    processor.deferCall = [] (int, std::function<void()>) {};
    auto& context = processor.getContext();
    processor.setPlayConfigDetails (0, 4, 48000.0, 480);
    processor.prepareToPlay (48000.0, 480);
    ASSERT_TRUE (processor.applyProject (projectNumbersBeyondAnIntTest::documentBeyondAnInt(), {}, "Beyond.krv"));

    // The tempo beyond an int is the default, in the tempo field.
    TempoEditor tempo (processor);
    tempo.stopTimer();
    tempo.setBounds (0, 0, 140, 29);
    tempo.timerCallback();
    EXPECT_EQ (tempo.bpmField.getText(), "100");

    // The grid: a controller type beyond an int is none, so no empty pad names its note.
    context.pageModel.loadPage (context.projectData[ids::pages][0]);
    LaunchpadEditor grid (processor);
    grid.setBounds (LaunchpadEditor::getPreferredBounds());
    grid.refreshAllPads();
    const auto emptyPad = projectNumbersBeyondAnIntTest::labelsOf (gridPads::pad (grid, 10));
    EXPECT_FALSE (emptyPad.drew (context.pageModel.getPadNoteName (10), EmbeddedFonts::robotoMediumTypeface(), 14.0f));
    EXPECT_EQ (testSupport::renderComponent (grid).getWidth(), grid.getWidth());

    // The boxes in their editors: each number shows as its key's default and takes an edit.
    context.settings.setProperty (ids::pageNo, 0, nullptr);
    context.settings.setProperty (ids::boxEdited, true, nullptr);
    BoxEditor boxes (processor);
    boxes.setBounds (0, 0, 460, 677);

    boxes.selectBox (0);
    auto& tempoBox = boxes.getTempoEditor();
    EXPECT_EQ (tempoBox.bpmField.getText(), "120");
    tempoBox.bpmField.setText ("96", true);
    EXPECT_TRUE (testSupport::runMessageLoopUntil ([&context] { return VarReader::readInt (context.getBoxData (1), ids::bpm, 0) == 96; }));

    boxes.selectBox (1);
    EXPECT_EQ (boxes.getStopEditor().group, 0) << "All";

    boxes.selectBox (2);
    auto& note = boxes.getNoteEditor();
    EXPECT_EQ (note.note, 0);
    note.noteCombo.setSelectedId (38, true);
    EXPECT_EQ ((int) context.getBoxData (3)[ids::no], 38);

    boxes.selectBox (3);
    auto& beat = boxes.getBeatEditor();
    ASSERT_NE (beat.playBtn.onRelease, nullptr);
    beat.playBtn.onRelease();
    EXPECT_TRUE (processor.beatPreview.isPlaying);
    EXPECT_EQ (processor.beatPreview.bpm.load(), 100);
    beat.playBtn.onRelease();
    EXPECT_FALSE (processor.beatPreview.isPlaying);

    processor.releaseResources();
}
