// A note box of group 0 plays for every group. It must stay group 0 when a
// project is opened: the grid labels it "All" when hovered, its editor's
// note list warns "Group 0!!!", and saving writes "group": 0 again.
#include "BoxPainterRig.h"

#include "model/Identifiers.h"
#include "processor/ProjectDocument.h"
#include "processor/TsAudioProcessor.h"
#include "support/ComponentDriver.h"
#include "support/KeyMaps.h"
#include "support/ProjectPages.h"
#include "ui/boxes/NoteBoxEditor.h"
#include "ui/main/LaunchpadEditor.h"
#include "support/GridPads.h"

#include <gtest/gtest.h>

namespace noteBoxGroupZeroTest
{
namespace
{
namespace ids = projectIdentifiers;

/** The document text of a project whose page 0 holds these boxes (JSON by box id). */
juce::String documentWith (const std::vector<std::pair<int, const char*>>& boxes)
{
    return ProjectDocument::serialise (testSupport::makePagesProject (boxes), juce::ValueTree ("settings"), {});
}

/** The project data that a saved document text holds, read without the
    loader's validation: what a later reader finds in the file.
*/
juce::var savedData (const juce::String& text)
{
    const auto xml = juce::parseXML (text);

    if (xml == nullptr)
        return {};

    return juce::JSON::parse (xml->getStringAttribute (ids::data.toString()));
}

/** The labels a grid box draws, recorded from its own paint. */
boxPainterRig::RecordingContext labelsOf (juce::Component& box)
{
    boxPainterRig::RecordingContext recorder;
    juce::Graphics g (recorder);
    box.paintEntireComponent (g, false);
    return recorder;
}

juce::Point<float> padCentre (int pad)
{
    return { (float) (8 + 63 * (pad % 8) + 30), (float) (74 + 63 * (pad / 8) + 30) };
}
} // namespace
} // namespace noteBoxGroupZeroTest

TEST (NoteBoxGroupZero, OpenedHoveredEditedAndSavedItStaysGroupZero)
{
    namespace ids = projectIdentifiers;
    using noteBoxGroupZeroTest::labelsOf;

    TsAudioProcessor processor;
    auto& context = processor.getContext();
    context.settings.setProperty (ids::keyMaps,
                                  testSupport::makeKeyMaps ("1", "Test Kit", { { 36, "Kick 1", "BD 1", 1 }, { 38, "Snare 1", "SD 1", 2 } }),
                                  nullptr);
    processor.midiMapping.rebuildNoteTables();

    // Opened: both note boxes of group 0 keep it; the group-1 box beside them shows the difference.
    const auto text = noteBoxGroupZeroTest::documentWith (
        { { 3, R"({"type": 1, "no": 36, "group": 0, "color": 14, "name": "BD"})" },
          { 4, R"({"type": 1, "no": 38, "group": 0, "color": 14, "name": "SD", "iconPresent": true, "iconNo": 40})" },
          { 5, R"({"type": 1, "no": 36, "group": 1, "color": 14, "name": "BD"})" } });
    ASSERT_TRUE (processor.applyProject (text, {}, "Group zero.krv"));

    // Pads 2 to 4, whose box numbers 3 to 5 and notes hold no "1".
    auto page = context.projectData[ids::pages][0];
    EXPECT_EQ ((int) page[2][ids::group], 0);
    EXPECT_EQ ((int) page[3][ids::group], 0);

    // Hovered: "All" where a group would be, "1" on the box of group 1.
    context.pageModel.loadPage (page);
    LaunchpadEditor grid (processor);
    grid.setBounds (LaunchpadEditor::getPreferredBounds());
    testSupport::MouseDriver mouse (grid);
    const auto robotoMedium = EmbeddedFonts::robotoMediumTypeface();

    for (const auto pad : { 2, 3 })
    {
        SCOPED_TRACE (pad);
        mouse.move (noteBoxGroupZeroTest::padCentre (pad));
        ASSERT_TRUE (gridPads::pad (grid, pad).getState().hovered);
        const auto hovered = labelsOf (gridPads::pad (grid, pad));
        EXPECT_TRUE (hovered.drew ("All", robotoMedium, 14.0f));
        EXPECT_FALSE (hovered.drew ("1", robotoMedium, 14.0f));
    }

    mouse.move (noteBoxGroupZeroTest::padCentre (4));
    const auto groupOne = labelsOf (gridPads::pad (grid, 4));
    EXPECT_TRUE (groupOne.drew ("1", robotoMedium, 14.0f));
    EXPECT_FALSE (groupOne.drew ("All", robotoMedium, 14.0f));
    mouse.exit ({ 900.0f, 900.0f });

    // Edited: the note list warns for group 0; choosing a note keeps the group.
    NoteBoxEditor editor (processor);
    editor.setBounds (0, 10, 475, 600);
    editor.loadBox (page[2], 0, page);
    EXPECT_EQ (editor.group, 0);
    EXPECT_EQ (editor.noteCombo.text, "36 - Group 0!!!");
    editor.noteCombo.setSelectedId (38, true);
    EXPECT_EQ ((int) page[2][ids::no], 38);
    EXPECT_EQ ((int) page[2][ids::group], 0);
    EXPECT_EQ (editor.noteCombo.text, "38 - Group 0!!!");

    // Saved: "group": 0 written for both, and opened again it is still 0.
    juce::String saved;
    processor.serialiseProject (saved);
    const auto data = noteBoxGroupZeroTest::savedData (saved);
    ASSERT_TRUE (data[ids::pages].isArray()) << saved;

    for (const auto pad : { 2, 3 })
    {
        const auto& box = data[ids::pages][0][pad];
        ASSERT_TRUE (box.hasProperty (ids::group)) << pad;
        EXPECT_TRUE (box[ids::group].isInt()) << pad;
        EXPECT_EQ ((int) box[ids::group], 0) << pad;
    }

    EXPECT_EQ ((int) data[ids::pages][0][2][ids::no], 38);

    ASSERT_TRUE (processor.applyProject (saved, {}, "Group zero.krv"));
    EXPECT_EQ ((int) context.projectData[ids::pages][0][2][ids::group], 0);
    EXPECT_EQ ((int) context.projectData[ids::pages][0][3][ids::group], 0);
}
