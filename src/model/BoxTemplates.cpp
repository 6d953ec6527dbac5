#include "BoxTemplates.h"

#include "Identifiers.h"

const char* const BoxTemplates::lastNoteText =
    "{\r\n"
    "  \"type\": 1,\r\n"
    "  \"color\": 14,\r\n"
    "  \"preset\": 1,\r\n"
    "  \"name\": \"CR 1\",\r\n"
    "  \"no\": 49,\r\n"
    "  \"group\": 1\r\n"
    "}\r\n";

const char* const BoxTemplates::lastBeatText =
    "{\r\n"
    "  \"type\": 2,\r\n"
    "  \"color\": 1,\r\n"
    "  \"name\": \"New\",\r\n"
    "  \"group\": 1,\r\n"
    "  \"loop\": true,\r\n"
    "  \"data\": {\r\n"
    "    \"g\": [\r\n"
    "      {\r\n"
    "        \"n\": 36,\r\n"
    "        \"d\": []\r\n"
    "      },\r\n"
    "      {\r\n"
    "        \"n\": 38,\r\n"
    "        \"d\": []\r\n"
    "      },\r\n"
    "      {\r\n"
    "        \"n\": 50,\r\n"
    "        \"d\": []\r\n"
    "      },\r\n"
    "      {\r\n"
    "        \"n\": 45,\r\n"
    "        \"d\": []\r\n"
    "      }\r\n"
    "    ]\r\n"
    "  }\r\n"
    "}\r\n";

const char* const BoxTemplates::lastSampleText =
    "{\r\n"
    "  \"type\": 5,\r\n"
    "  \"color\": 1,\r\n"
    "  \"out\": 0,\r\n"
    "  \"filePath\": \"\",\r\n"
    "  \"name\": \"New\",\r\n"
    "  \"icon\": 0,\r\n"
    "  \"vol\": 100,\r\n"
    "  \"pan\": 0,\r\n"
    "  \"id\": 0,\r\n"
    "  \"loop\": true,\r\n"
    "  \"length\": 0\r\n"
    "}\r\n";

const char* const BoxTemplates::lastLoopText =
    "{\r\n"
    "  \"type\": 5,\r\n"
    "  \"color\": 1,\r\n"
    "  \"out\": 0,\r\n"
    "  \"filePath\": \"\",\r\n"
    "  \"name\": \"New\",\r\n"
    "  \"icon\": 0,\r\n"
    "  \"vol\": 100,\r\n"
    "  \"pan\": 0,\r\n"
    "  \"id\": 56,\r\n"
    "  \"group\": 1,\r\n"
    "  \"loop\": true,\r\n"
    "  \"length\": 1,\r\n"
    "  \"enableVel\": false,\r\n"
    "  \"bpm\": 100\r\n"
    "}\r\n";

juce::var BoxTemplates::parseLastNote()   { return juce::JSON::parse (lastNoteText); }
juce::var BoxTemplates::parseLastBeat()   { return juce::JSON::parse (lastBeatText); }
juce::var BoxTemplates::parseLastSample() { return juce::JSON::parse (lastSampleText); }
juce::var BoxTemplates::parseLastLoop()   { return juce::JSON::parse (lastLoopText); }

const char* BoxTemplates::getText (const juce::Identifier& templateKey) noexcept
{
    if (templateKey == projectIdentifiers::lastNote)   return lastNoteText;
    if (templateKey == projectIdentifiers::lastBeat)   return lastBeatText;
    if (templateKey == projectIdentifiers::lastSample) return lastSampleText;
    if (templateKey == projectIdentifiers::lastLoop)   return lastLoopText;

    return nullptr;
}

juce::var BoxTemplates::parse (const juce::Identifier& templateKey)
{
    if (const auto* text = getText (templateKey))
        return juce::JSON::parse (text);

    return {};
}
