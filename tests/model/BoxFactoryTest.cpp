/*
 * Exercises the creators that empty a box and refill it from a template, and the copiers that
 * carry an opened box's settings back into its template. Boxes and templates are juce::var handles
 * on shared objects, so a const box still changes in place, and the tests look at the same handle
 * after the call. Nested lists and objects are shared in the same way, so several tests edit one
 * side afterwards to prove that the other got its own copy. Compact JSON text often serves as the
 * expected result because it pins key order and value types along with the values.
 */
#include "model/BoxFactory.h"
#include "model/BoxTemplates.h"
#include "model/Identifiers.h"

#include <gtest/gtest.h>

namespace
{
namespace ids = projectIdentifiers;

// A box that already holds keys of another kind, to show that creators empty it.
juce::var usedBox()
{
    return juce::JSON::parse (R"({"type": 2, "bpm": 33, "choke": [4], "tempoRatio": 2.0, "data": {}})");
}

// Relies on the property set keeping insertion order, so the result shows the order in which a
// creator wrote its keys. The box must be an object, as the pointer is used without a check.
juce::String keysInOrder (const juce::var& box)
{
    juce::StringArray keys;
    const auto& properties = box.getDynamicObject()->getProperties();

    for (int i = 0; i < properties.size(); ++i)
        keys.add (properties.getName (i).toString());

    return keys.joinIntoString (",");
}

TEST (BoxFactory, NewSampleBoxFromTheBuiltInTemplate)
{
    const auto box = usedBox();
    ASSERT_TRUE (BoxFactory::createSampleBox (box, BoxTemplates::parseLastSample(), 17));

    // The leftovers bpm, choke, tempoRatio and data must be gone, and id closes the list when the
    // template has no optional sound keys.
    EXPECT_EQ (keysInOrder (box), "type,color,out,filePath,name,icon,vol,pan,group,off,id");
    EXPECT_TRUE (box[ids::type].isInt());
    EXPECT_EQ (static_cast<int> (box[ids::type]), 5);
    EXPECT_EQ (static_cast<int> (box[ids::color]), 1);
    EXPECT_EQ (box[ids::filePath].toString(), "");
    EXPECT_EQ (box[ids::name].toString(), "New");
    EXPECT_EQ (static_cast<int> (box[ids::vol]), 100);
    // A void key reads the same as a missing one; the key list checked above is what shows that
    // group and off are present.
    EXPECT_TRUE (box[ids::group].isVoid());
    EXPECT_TRUE (box[ids::off].isVoid());
    EXPECT_EQ (static_cast<int> (box[ids::id]), 17);

    EXPECT_EQ (juce::JSON::toString (box, true),
               R"({"type": 5, "color": 1, "out": 0, "filePath": "", "name": "New", "icon": 0, "vol": 100, "pan": 0, )"
               R"("group": null, "off": null, "id": 17})");
}

TEST (BoxFactory, SampleBoxTakesOptionalSoundKeysOnlyWhenTheTemplateHasThem)
{
    // The template lists stretch, hpf, choke, but the box ends in choke, hpf, stretch: the order
    // is the creator's, not the template's. The tempoRatio of the used box must not survive
    // either, since this template has none.
    const auto lastSample = juce::JSON::parse (R"({"stretch": 1.5, "hpf": 640, "choke": [3, 12], "name": "Snare"})");
    const auto box = usedBox();
    ASSERT_TRUE (BoxFactory::createSampleBox (box, lastSample, 2));

    EXPECT_EQ (keysInOrder (box), "type,color,out,filePath,name,icon,vol,pan,group,off,id,choke,hpf,stretch");

    // The box gets its own choke list, not the template's.
    box[ids::choke].getArray()->add (40);
    // Had the creator assigned the list itself, both vars would refer to one array and this size
    // would be 3.
    EXPECT_EQ (lastSample[ids::choke].size(), 2);
}

TEST (BoxFactory, NewLoopBoxFromTheBuiltInTemplate)
{
    const auto box = usedBox();
    ASSERT_TRUE (BoxFactory::createLoopBox (box, BoxTemplates::parseLastLoop(), 9));

    EXPECT_EQ (juce::JSON::toString (box, true),
               R"({"type": 6, "color": 1, "out": 0, "filePath": "", "name": "New", "icon": 0, "vol": 100, "pan": 0, )"
               R"("group": 1, "loop": true, "length": 1, "enableVel": false, "bpm": 100, "obpm": 100, "id": 9})");
}

TEST (BoxFactory, LoopTempoFallsBackTo120AndObpmToTheWrittenBpm)
{
    // A bpm that is missing or 0 becomes 120, and an obpm that is missing or negative takes the
    // bpm just written. The last row turns the text "128" into 128 and then replaces -1 by that
    // 128.
    const struct
    {
        const char* templateJson;
        int bpm;
        int obpm;
    } cases[] = {
        { R"({})", 120, 120 },
        { R"({"bpm": 0})", 120, 120 },
        { R"({"bpm": 90})", 90, 90 },
        { R"({"bpm": 90, "obpm": 100})", 90, 100 },
        { R"({"bpm": "128", "obpm": -1})", 128, 128 },
    };

    for (const auto& c : cases)
    {
        const auto box = usedBox();
        ASSERT_TRUE (BoxFactory::createLoopBox (box, juce::JSON::parse (c.templateJson), 1));
        // A template may hold bpm as text, so a plain copy of its value would fail here.
        EXPECT_TRUE (box[ids::bpm].isInt()) << c.templateJson;
        EXPECT_EQ (static_cast<int> (box[ids::bpm]), c.bpm) << c.templateJson;
        EXPECT_EQ (static_cast<int> (box[ids::obpm]), c.obpm) << c.templateJson;
    }

    const auto box = usedBox();
    ASSERT_TRUE (BoxFactory::createLoopBox (box, juce::JSON::parse (R"({"transpose": 1.5, "lpf": 900, "stretch": 2})"), 4));
    // The template's stretch does not reach a loop box, though a sample box takes it; lpf and
    // transpose follow after id.
    EXPECT_EQ (keysInOrder (box), "type,color,out,filePath,name,icon,vol,pan,group,loop,length,enableVel,bpm,obpm,id,lpf,transpose");
}

TEST (BoxFactory, NewNoteAndBeatBoxes)
{
    const auto note = usedBox();
    ASSERT_TRUE (BoxFactory::createNoteBox (note, BoxTemplates::parseLastNote(), 5));
    // The note box gets no id key although 5 was passed in, unlike the other kinds created here.
    EXPECT_EQ (juce::JSON::toString (note, true),
               R"({"type": 1, "color": 14, "preset": 1, "name": "CR 1", "no": 49, "group": 1, )"
               R"("iconPresent": null, "iconNo": null})");

    const auto lastBeat = BoxTemplates::parseLastBeat();
    const auto beat = usedBox();
    ASSERT_TRUE (BoxFactory::createBeatBox (beat, lastBeat, 3));
    EXPECT_EQ (juce::JSON::toString (beat, true),
               R"({"type": 2, "color": 1, "name": "New", "group": 1, "beat": null, "data": {"g": [)"
               R"({"n": 36, "d": []}, {"n": 38, "d": []}, {"n": 50, "d": []}, {"n": 45, "d": []}]}, "id": 3})");

    // Editing the new box's pattern leaves the template alone.
    beat[ids::data][ids::g][0][ids::d].getArray()->add (1);
    EXPECT_EQ (lastBeat[ids::data][ids::g][0][ids::d].size(), 0);
}

TEST (BoxFactory, CreatorsRefuseNonObjects)
{
    const juce::var notABox (5);
    EXPECT_FALSE (BoxFactory::createSampleBox (notABox, BoxTemplates::parseLastSample(), 1));

    // The refusal has to come before the box is emptied, or the bpm of 33 that usedBox starts with
    // would be lost.
    const auto box = usedBox();
    EXPECT_FALSE (BoxFactory::createLoopBox (box, juce::var(), 1));
    EXPECT_EQ (static_cast<int> (box[ids::bpm]), 33); // untouched
}

TEST (BoxFactory, OpenedSampleBoxUpdatesItsTemplate)
{
    // The opened box lacks lpf and transpose, so both optional keys must vanish from the template.
    // color goes from 9 to 3 in its old place, and group stays 4 although the box has none.
    const auto lastSample = juce::JSON::parse (R"({"type": 5, "lpf": 300, "transpose": 2.0, "color": 9, "group": 4})");
    const auto sample = juce::JSON::parse (R"({"type": 5, "name": "Hat", "pan": -20, "vol": 80, "filePath": "/h.wav",
                                              "icon": 7, "color": 3, "out": 2, "enableVel": true, "off": true,
                                              "choke": [1, 2], "hpf": 640, "tempoRatio": 0.5, "id": 44, "bpm": 90})");

    ASSERT_TRUE (BoxFactory::copyOpenedBoxIntoTemplate (sample, lastSample));

    EXPECT_EQ (juce::JSON::toString (lastSample, true),
               R"({"type": 5, "color": 3, "group": 4, "name": "Hat", "pan": -20, "vol": 80, "filePath": "/h.wav", )"
               R"("icon": 7, "out": 2, "enableVel": true, "off": true, "choke": [1, 2], "hpf": 640, "tempoRatio": 0.5})");

    sample[ids::choke].getArray()->add (3);
    EXPECT_EQ (lastSample[ids::choke].size(), 2);
}

TEST (BoxFactory, OpenedLoopAndNoteBoxesUpdateTheirTemplates)
{
    const auto lastLoop = BoxTemplates::parseLastLoop();
    // The tempoRatio fits the other two numbers: obpm 100 over bpm 120 is 0.8333.
    const auto loop = juce::JSON::parse (R"({"type": 6, "name": "Groove", "length": 4, "group": 2, "bpm": 120,
                                            "obpm": 100, "instrument": 6, "key": 21, "tempoRatio": 0.8333, "id": 3})");

    ASSERT_TRUE (BoxFactory::copyOpenedBoxIntoTemplate (loop, lastLoop));
    EXPECT_EQ (lastLoop[ids::name].toString(), "Groove");
    EXPECT_EQ (static_cast<int> (lastLoop[ids::length]), 4);
    EXPECT_EQ (static_cast<int> (lastLoop[ids::obpm]), 100);
    EXPECT_EQ (static_cast<int> (lastLoop[ids::instrument]), 6);
    EXPECT_EQ (static_cast<int> (lastLoop[ids::key]), 21);
    EXPECT_EQ (static_cast<double> (lastLoop[ids::tempoRatio]), 0.8333);
    EXPECT_EQ (static_cast<int> (lastLoop[ids::id]), 56);        // not one of the copied keys
    // Void alone would not tell a copied void from an absent key, hence the hasProperty check that
    // follows.
    EXPECT_TRUE (lastLoop[ids::vol].isVoid());                  // copied although the box lacks it
    EXPECT_TRUE (lastLoop.hasProperty (ids::vol));

    const auto lastNote = BoxTemplates::parseLastNote();
    const auto note = juce::JSON::parse (R"({"type": 1, "name": "SN", "iconPresent": true, "iconNo": 4, "no": 38, "color": 2})");
    ASSERT_TRUE (BoxFactory::copyOpenedBoxIntoTemplate (note, lastNote));
    // color stays 14 although the box has 2; name, no, iconPresent and iconNo are what changed.
    EXPECT_EQ (juce::JSON::toString (lastNote, true),
               R"({"type": 1, "color": 14, "preset": 1, "name": "SN", "no": 38, "group": 1, "iconPresent": true, "iconNo": 4})");
}

TEST (BoxFactory, BeatTemplatesAreReplacedByADeepCopy)
{
    const auto lastBeat = BoxTemplates::parseLastBeat();
    const auto beat = juce::JSON::parse (R"({"type": 2, "name": "Four", "data": {"g": [{"n": 36, "d": [1]}]}, "id": 8})");

    // The in-place copier refuses beat boxes and leaves the template as it was; for them a whole
    // new template is returned by copyBeatBoxAsTemplate.
    EXPECT_FALSE (BoxFactory::copyOpenedBoxIntoTemplate (beat, lastBeat));
    EXPECT_EQ (lastBeat[ids::name].toString(), "New");

    const auto copy = BoxFactory::copyBeatBoxAsTemplate (beat);
    // The copy is complete, down to the id of 8 that the in-place copier would not carry over for
    // a loop.
    EXPECT_EQ (juce::JSON::toString (copy, true), juce::JSON::toString (beat, true));

    beat[ids::data][ids::g][0][ids::d].getArray()->add (2);
    EXPECT_EQ (copy[ids::data][ids::g][0][ids::d].size(), 1);

    EXPECT_FALSE (BoxFactory::copyOpenedBoxIntoTemplate (juce::JSON::parse (R"({"type": 7, "bpm": 90})"), lastBeat));
}
} // namespace
