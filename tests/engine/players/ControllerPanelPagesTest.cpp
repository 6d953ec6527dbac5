/*
 * Checks what the controller sends to the Launchpad when it redraws or changes page, and when the
 * new page takes effect. A reinitialise event queues a full redraw that the next block carries;
 * later page changes send just the differences. The page number lives in the controller, in the
 * settings and in the page model's button colours, and a switch that arrives as device MIDI
 * reaches the last two only after runHandOver().
 */
#include "ControllerPanelProcessorRig.h"

namespace controllerPanelPagesTest
{
using namespace controllerPanelProcessorRig;

namespace
{
//==============================================================================
using ControllerPanelReinitialise = ControllerWithProject;

TEST_F (ControllerPanelReinitialise, NextBlockCarriesExactlyTheFullRedraw)
{
    reinitialise();
    const auto output = runBlock();

    // The expected stream is built in sending order: 3 system exclusive messages, 64 * 3 pad
    // clears, 8 top buttons and 8 side buttons, together 211. An empty page adds no pad colours
    // between the clears and the buttons.
    std::vector<MidiEvent> expected;

    for (int i = 0; i < 3; ++i)
        expected.push_back (at0 ({ 0xf0, 0x00, 0x20, 0x29, 0x02, 0x0c, 0x0e, 0x01, 0xf7 }));

    for (int pad = 0; pad < 64; ++pad)
        for (int status : { 0x90, 0x91, 0x92 })
            expected.push_back (at0 ({ status, 10 * (8 - pad / 8) + pad % 8 + 1, 0 }));

    for (int note = 0x5b; note <= 0x62; ++note)
        expected.push_back (at0 ({ 0x80, note, 0 }));

    expected.push_back (at0 ({ 0x90, 0x59, 0x27 }));

    for (int note : { 0x4f, 0x45, 0x3b, 0x31, 0x27, 0x1d, 0x13 })
        expected.push_back (at0 ({ 0x80, note, 0 }));

    ASSERT_EQ (output.size(), 211u);
    EXPECT_EQ (output, expected);
    EXPECT_EQ (output[3], at0 ({ 0x90, 0x51, 0 }));
    EXPECT_EQ (output[4], at0 ({ 0x91, 0x51, 0 }));
    EXPECT_EQ (output[5], at0 ({ 0x92, 0x51, 0 }));
    // Pad 63 is note 10 * (8 - 7) + 7 + 1 = 18 (0x12), and its third clear sits at 3 + 63 * 3 + 2
    // = 194.
    EXPECT_EQ (output[194], at0 ({ 0x92, 0x12, 0 }));
    EXPECT_EQ (controller.launchpadOut.getDeviceType(), 3);

    // A second block has nothing left to send.
    EXPECT_TRUE (runBlock().empty());
}

TEST_F (ControllerPanelReinitialise, LightsThePageBoxesAndTakesThePageFromTheSettings)
{
    setBox (project, 2, 0, { { ids::type, 1 }, { ids::color, 22 }, { ids::group, 1 }, { ids::no, 60 } });
    setBox (project, 2, 1, { { ids::type, 3 }, { ids::group, 1 } });
    setBox (project, 2, 2, { { ids::type, 3 }, { ids::group, 1 }, { ids::active, true } });
    setBox (project, 2, 3, { { ids::type, 7 } });
    setBox (project, 2, 4, { { ids::type, 1 }, { ids::color, 99 } }); // out of range reads as "off"
    applyProject();
    context.settings.setProperty (ids::pageNo, 2, nullptr);

    reinitialise();
    const auto output = runBlock();

    EXPECT_EQ (controller.getCurrentPage(), 2);
    ASSERT_EQ (output.size(), 3u + 192u + 5u + 8u + 8u);
    // The 3 mode messages and 192 clears come first, so the five lit pads are entries 195 to 199.
    // The top buttons follow at 200 and the side buttons at 208.
    const std::vector<MidiEvent> pads (output.begin() + 195, output.begin() + 200);
    EXPECT_EQ (pads, (std::vector<MidiEvent> { at0 ({ 0x90, 81, 5 }), at0 ({ 0x90, 82, 7 }), at0 ({ 0x90, 83, 5 }),
                                               at0 ({ 0x90, 84, 1 }), at0 ({ 0x90, 85, 0 }) }));
    EXPECT_EQ (output[208 + 2], at0 ({ 0x90, 69, 39 })); // side button 2 in "Cyan"
}

//==============================================================================
using ControllerPanelPages = ControllerWithProject;

TEST_F (ControllerPanelPages, SideButtonFromTheGridSwitchesEverythingAtOnce)
{
    setBox (project, 3, 0, { { ids::type, 1 }, { ids::color, 22 }, { ids::no, 50 } });
    applyProject();
    reinitialise();
    // Sends the full redraw away first, so that the output compared below holds the page change
    // alone.
    runBlock();

    emitFromGrid (6, 3, 127);

    EXPECT_EQ (controller.getCurrentPage(), 3);
    EXPECT_EQ ((int) context.settings[ids::pageNo], 3);
    EXPECT_EQ (context.pageModel.getPadState (0).type, 1);

    for (int button = 0; button < 8; ++button)
        EXPECT_EQ (context.pageModel.getPageButtonColour (button), button == 3 ? 41 : 0);

    const auto output = runBlock();
    // Side button n is note 10 * (8 - n) + 9: button 0 (89) goes dark, button 3 (59) lights, then
    // pad 0 shows page 3's box.
    EXPECT_EQ (output, (std::vector<MidiEvent> { at0 ({ 0x80, 89, 0 }), at0 ({ 0x90, 59, 39 }), at0 ({ 0x90, 81, 5 }) }));
}

TEST_F (ControllerPanelPages, SideButtonFromTheDeviceSwitchesNowAndRedrawsOnTheMessageThread)
{
    setBox (project, 5, 0, { { ids::type, 1 }, { ids::group, 1 }, { ids::no, 50 } });
    applyProject();

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage (0xb0, 39, 127), 0); // side button 5
    midi.addEvent (juce::MidiMessage (0x90, 81, 100), 1); // pad 0 of the new page
    EXPECT_EQ (runBlock (midi), (std::vector<MidiEvent> { at0 ({ 0x93, 50, 100 }) }));
    EXPECT_EQ (controller.getCurrentPage(), 5);
    // The block leaves the settings alone; they still name the old page until the hand-over runs.
    EXPECT_EQ ((int) context.settings[ids::pageNo], 0);

    controller.runHandOver();
    EXPECT_EQ ((int) context.settings[ids::pageNo], 5);
    EXPECT_EQ (context.pageModel.getPageButtonColour (5), 41);
}

TEST_F (ControllerPanelPages, OpenBoxEditorGatesPadsButNotButtons)
{
    setBox (project, 0, 0, { { ids::type, 1 }, { ids::no, 50 } });
    applyProject();
    context.settings.setProperty (ids::boxEdited, true, nullptr);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage (0x90, 81, 100), 0);
    midi.addEvent (juce::MidiMessage (0x90, 19, 100), 1); // side button 7
    EXPECT_TRUE (runBlock (midi).empty());
    EXPECT_EQ (controller.getCurrentPage(), 7);

    context.settings.setProperty (ids::boxEdited, false, nullptr);
    // Button 7 really changed the page, so the test must go back to page 0 before its pad 0 can
    // play.
    controller.setCurrentPage (0);
    juce::MidiBuffer again;
    again.addEvent (juce::MidiMessage (0x90, 81, 100), 0);
    EXPECT_EQ (runBlock (again), (std::vector<MidiEvent> { at0 ({ 0x93, 50, 100 }) }));
}
} // namespace
} // namespace controllerPanelPagesTest
