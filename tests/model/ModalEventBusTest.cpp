/*
 * Checks two things about modal events: the integer behind each listed ModalTypes value, and the
 * way ModalEventBus delivers them. The delivery test subscribes two callbacks that write into the
 * same vectors, emits three events and then reads the vectors for order and payloads. Delivery is
 * synchronous: the expectations follow the last emit with no waiting.
 */
#include "model/Identifiers.h"
#include "model/ModalEventBus.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST (ModalTypes, CodesKeepTheirNumbers)
{
    // The codes have gaps, such as 4 to 6 and 29 to 33, so each row states its number explicitly
    // and a renumbered enumerator fails on its own row.
    const struct
    {
        ModalTypes type;
        int code;
    } table[] {
        { ModalTypes::ShowCodeView, 3 },      { ModalTypes::CloseCodeView, 4 },
        { ModalTypes::SettingsSaved, 6 },     { ModalTypes::OpenBeatLoad, 8 },
        { ModalTypes::BeatLoaded, 9 },        { ModalTypes::BeatWindowClosed, 10 },
        { ModalTypes::OpenBeatSave, 11 },     { ModalTypes::ProjectReloaded, 15 },
        { ModalTypes::ShowSpinner, 20 },      { ModalTypes::HideSpinner, 21 },
        { ModalTypes::OpenBoxEditor, 22 },    { ModalTypes::CloseBoxEditor, 23 },
        { ModalTypes::OpenPageEditor, 24 },   { ModalTypes::ClosePageEditor, 25 },
        { ModalTypes::OpenTimeline, 26 },     { ModalTypes::CloseTimeline, 27 },
        { ModalTypes::GridCommand, 28 },      { ModalTypes::SelectionChanged, 29 },
        { ModalTypes::BoxContentsChanged, 33 }, { ModalTypes::SetWindowTitle, 34 },
        { ModalTypes::NewProject, 35 },       { ModalTypes::OpenProject, 36 },
        { ModalTypes::ReloadProject, 37 },    { ModalTypes::SaveProject, 38 },
        { ModalTypes::SaveProjectAs, 39 },    { ModalTypes::RenderProject, 40 },
        { ModalTypes::OpenGivenProject, 41 }, { ModalTypes::OpenMediaExplorer, 44 },
        { ModalTypes::CloseMediaExplorer, 45 }, { ModalTypes::ExportProject, 46 },
    };

    for (const auto& row : table)
        EXPECT_EQ (static_cast<int> (row.type), row.code);
}

//==============================================================================
TEST (ModalEventBus, EachListenerGetsTheCodeAndItsOwnCopyOfThePayload)
{
    ModalEventBus bus;
    std::vector<int> codes;
    std::vector<juce::var> payloads;

    bus.subscribe ([&] (ModalTypes type, juce::var payload)
    {
        codes.push_back (static_cast<int> (type));
        payloads.push_back (payload);
        // Assigning to the by-value parameter must not reach the second listener, which is why
        // payloads[5] is still expected to be "Song.krv".
        payload = "replaced by the first listener";
    });
    bus.subscribe ([&] (ModalTypes type, juce::var payload)
    {
        codes.push_back (static_cast<int> (type));
        payloads.push_back (payload);
    });

    // The var created below takes a reference to this counted object, so the raw pointer stays
    // valid for the comparisons.
    auto* object = new juce::DynamicObject();
    object->setProperty (projectIdentifiers::title, "Loading");
    const juce::var spinner (object);

    bus.emit (ModalTypes::ShowSpinner, spinner);
    // Without a second argument the listeners receive a void var.
    bus.emit (ModalTypes::HideSpinner);
    bus.emit (ModalTypes::SetWindowTitle, "Song.krv");

    // Both listeners run for one event before the next is emitted, so each code appears twice in a
    // row.
    EXPECT_EQ (codes, (std::vector<int> { 20, 20, 21, 21, 34, 34 }));
    ASSERT_EQ (payloads.size(), 6u);

    // An object payload is shared by every listener, not cloned.
    EXPECT_EQ (payloads[0].getDynamicObject(), object);
    EXPECT_EQ (payloads[1].getDynamicObject(), object);
    EXPECT_TRUE (payloads[2].isVoid());
    EXPECT_TRUE (payloads[3].isVoid());
    EXPECT_EQ (payloads[4], juce::var ("Song.krv"));
    EXPECT_EQ (payloads[5], juce::var ("Song.krv"));
}
} // namespace
