/*
 * Checks the built-in JSON texts from which new boxes are made. The raw texts are tested for their
 * layout, then their parsed form is compared with the expected values on one line. Further tests
 * make sure that parses share no data and that the lookup by identifier leads to the right text.
 */
#include "model/BoxTemplates.h"
#include "model/Identifiers.h"

#include <gtest/gtest.h>

namespace
{
namespace ids = projectIdentifiers;

TEST (BoxTemplates, TextsUseCrLfAndTwoSpaceIndentation)
{
    for (const auto* text : { BoxTemplates::lastNoteText, BoxTemplates::lastBeatText,
                              BoxTemplates::lastSampleText, BoxTemplates::lastLoopText })
    {
        const juce::String s (text);
        EXPECT_TRUE (s.startsWith ("{\r\n  \"type\": ")) << s;
        // Taking out the CR LF pairs first means that a line feed found afterwards had no carriage
        // return before it.
        EXPECT_EQ (s.replace ("\r\n", "").indexOfChar ('\n'), -1) << "bare LF in " << s;
        EXPECT_EQ (s.indexOfChar ('\t'), -1);

        juce::StringArray lines;
        // Both characters act as separators on their own, so each CR LF also yields an empty
        // token. Its indentation is 0, which passes the check below.
        lines.addTokens (s, "\r\n", "");

        for (const auto& line : lines)
        {
            const auto indent = line.length() - line.trimStart().length();
            EXPECT_EQ (indent % 2, 0) << line;
        }
    }
}

// juce::var objects keep their properties in insertion order, so these comparisons fix the order
// of the properties as well as their values.
TEST (BoxTemplates, ParsedTemplatesHoldTheBuiltInValues)
{
    EXPECT_EQ (juce::JSON::toString (BoxTemplates::parseLastNote(), true),
               R"({"type": 1, "color": 14, "preset": 1, "name": "CR 1", "no": 49, "group": 1})");

    EXPECT_EQ (juce::JSON::toString (BoxTemplates::parseLastSample(), true),
               R"({"type": 5, "color": 1, "out": 0, "filePath": "", "name": "New", "icon": 0, "vol": 100, "pan": 0, )"
               R"("id": 0, "loop": true, "length": 0})");

    // The loop template's "type" is 5: the loop creator writes 6 itself.
    EXPECT_EQ (juce::JSON::toString (BoxTemplates::parseLastLoop(), true),
               R"({"type": 5, "color": 1, "out": 0, "filePath": "", "name": "New", "icon": 0, "vol": 100, "pan": 0, )"
               R"("id": 56, "group": 1, "loop": true, "length": 1, "enableVel": false, "bpm": 100})");

    EXPECT_EQ (juce::JSON::toString (BoxTemplates::parseLastBeat(), true),
               R"({"type": 2, "color": 1, "name": "New", "group": 1, "loop": true, "data": {"g": [)"
               R"({"n": 36, "d": []}, {"n": 38, "d": []}, {"n": 50, "d": []}, {"n": 45, "d": []}]}})");
}

TEST (BoxTemplates, EachParseIsIndependent)
{
    const auto first = BoxTemplates::parseLastBeat();
    const auto second = BoxTemplates::parseLastBeat();

    first.getDynamicObject()->setProperty (ids::name, "Changed");
    // The edit goes deep into a nested array as well as to the top level, because a copy that
    // shared its inner arrays would pass a check of the name alone.
    first[ids::data][ids::g][0][ids::d].getArray()->add (1);

    EXPECT_EQ (second[ids::name].toString(), "New");
    EXPECT_EQ (second[ids::data][ids::g][0][ids::d].size(), 0);
    EXPECT_EQ (BoxTemplates::parseLastBeat()[ids::name].toString(), "New");
}

TEST (BoxTemplates, LookupByTemplateKey)
{
    // These comparisons are between pointers: the lookup has to return the very constant, not an
    // equal text.
    EXPECT_EQ (BoxTemplates::getText (ids::lastNote), BoxTemplates::lastNoteText);
    EXPECT_EQ (BoxTemplates::getText (ids::lastBeat), BoxTemplates::lastBeatText);
    EXPECT_EQ (BoxTemplates::getText (ids::lastSample), BoxTemplates::lastSampleText);
    EXPECT_EQ (BoxTemplates::getText (ids::lastLoop), BoxTemplates::lastLoopText);
    EXPECT_EQ (BoxTemplates::getText (ids::lastLoopFolder), nullptr);

    // Only the loop template has the id 56, so this shows which text was parsed. A key without a
    // template gives void.
    EXPECT_EQ (static_cast<int> (BoxTemplates::parse (ids::lastLoop)[ids::id]), 56);
    EXPECT_TRUE (BoxTemplates::parse (ids::theme).isVoid());
}
} // namespace
