#include "model/Identifiers.h"
#include "model/ModalEventBus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
TEST (ModalTypes, CodesKeepTheirNumbers)
{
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
TEST (ModalEventBus, IdsStartAtZeroOnEachBusAndDoubleUnsubscribeIsHarmless)
{
    ModalEventBus first;
    ModalEventBus second;
    int calls = 0;

    EXPECT_EQ (first.subscribe ([&] (ModalTypes, juce::var) { ++calls; }), 0);
    EXPECT_EQ (first.subscribe ([&] (ModalTypes, juce::var) { calls += 10; }), 1);
    EXPECT_EQ (second.subscribe ([] (ModalTypes, juce::var) {}), 0);

    first.unsubscribe (0);
    first.unsubscribe (0);
    first.unsubscribe (42);

    first.emit (ModalTypes::SettingsSaved);
    EXPECT_EQ (calls, 10);
    EXPECT_EQ (first.subscribe ([] (ModalTypes, juce::var) {}), 2);
}

TEST (ModalEventBus, EachListenerGetsTheCodeAndItsOwnCopyOfThePayload)
{
    ModalEventBus bus;
    std::vector<int> codes;
    std::vector<juce::var> payloads;

    bus.subscribe ([&] (ModalTypes type, juce::var payload)
    {
        codes.push_back (static_cast<int> (type));
        payloads.push_back (payload);
        payload = "replaced by the first listener";
    });
    bus.subscribe ([&] (ModalTypes type, juce::var payload)
    {
        codes.push_back (static_cast<int> (type));
        payloads.push_back (payload);
    });

    auto* object = new juce::DynamicObject();
    object->setProperty (projectIdentifiers::title, "Loading");
    const juce::var spinner (object);

    bus.emit (ModalTypes::ShowSpinner, spinner);
    bus.emit (ModalTypes::HideSpinner);
    bus.emit (ModalTypes::SetWindowTitle, "Song.krv");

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

//==============================================================================
// Three emissions nested inside each other, each level changing the list.
// The expected trace is written out by hand from the snapshot rule: every
// emission calls exactly the listeners present when it started.
TEST (ModalEventBusNesting, ThreeLevelsFollowTheSnapshotRule)
{
    ModalEventBus bus;
    std::vector<std::string> trace;
    int idB = -1, idC = -1, idD = -1, idF = -1;

    const auto logger = [&trace] (const char* name)
    {
        return [&trace, name] (ModalTypes type, juce::var)
        {
            trace.push_back (name + std::to_string (static_cast<int> (type)));
        };
    };

    // A: on 22 emits 24.
    const int idA = bus.subscribe ([&] (ModalTypes type, juce::var)
    {
        trace.push_back ("A" + std::to_string (static_cast<int> (type)));
        if (type == ModalTypes::OpenBoxEditor)
            bus.emit (ModalTypes::OpenPageEditor);
    });

    // B: on 24 removes C, adds D and emits 26.
    idB = bus.subscribe ([&] (ModalTypes type, juce::var)
    {
        trace.push_back ("B" + std::to_string (static_cast<int> (type)));
        if (type == ModalTypes::OpenPageEditor)
        {
            bus.unsubscribe (idC);
            idD = bus.subscribe (logger ("D"));
            bus.emit (ModalTypes::OpenTimeline);
        }
    });

    idC = bus.subscribe (logger ("C"));

    // E: on 26 removes B and adds F.
    const int idE = bus.subscribe ([&] (ModalTypes type, juce::var)
    {
        trace.push_back ("E" + std::to_string (static_cast<int> (type)));
        if (type == ModalTypes::OpenTimeline)
        {
            bus.unsubscribe (idB);
            idF = bus.subscribe (logger ("F"));
        }
    });

    bus.emit (ModalTypes::OpenBoxEditor);

    const std::vector<std::string> expected {
        "A22",                  // level 1 on [A B C E]
        "A24", "B24",           // level 2 on [A B C E]
        "A26", "B26", "E26",    // level 3 on [A B E D]: C already gone, D just added
        "D26",
        "C24", "E24",           // back in level 2: C was removed after it started
        "B22", "C22", "E22",    // back in level 1: B too
    };
    EXPECT_EQ (trace, expected);

    EXPECT_EQ (idD, 4);
    EXPECT_EQ (idF, 5);

    // The next emission sees the final list: B and C never again, F from now on.
    trace.clear();
    bus.emit (ModalTypes::SelectionChanged);
    EXPECT_EQ (trace, (std::vector<std::string> { "A29", "E29", "D29", "F29" }));

    for (int id : { idA, idB, idC, idD, idE, idF })
        bus.unsubscribe (id);

    trace.clear();
    bus.emit (ModalTypes::SelectionChanged);
    EXPECT_TRUE (trace.empty());
}

TEST (ModalEventBusNesting, ListenerRemovingItselfAndALaterOneFinishesTheEmission)
{
    ModalEventBus bus;
    std::string calls;
    int self = -1, later = -1;

    self = bus.subscribe ([&] (ModalTypes, juce::var)
    {
        calls += 'S';
        bus.unsubscribe (self);
        bus.unsubscribe (later);
    });
    later = bus.subscribe ([&] (ModalTypes, juce::var) { calls += 'L'; });

    bus.emit (ModalTypes::SettingsSaved);
    bus.emit (ModalTypes::SettingsSaved);

    EXPECT_EQ (calls, "SL");
}
} // namespace
