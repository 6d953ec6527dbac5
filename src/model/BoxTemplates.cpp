/*
 * Links the four template keys to JSON texts built into the program and parses them on request.
 * Callers that know the kind use its own parse function; those that hold only a key go through
 * getText(), whose null result becomes a void var in parse().
 */
#include "model/BoxTemplates.h"

#include "model/Identifiers.h"
#include "model/JsonInput.h"
#include "resources/EmbeddedResources.h"

// The texts are the embedded template files, byte for byte.
const char* const BoxTemplates::lastNoteText = embeddedResources::lastNote_json;
// The beat, sample and loop keys start with "last" but take their text from resources named "new".
const char* const BoxTemplates::lastBeatText = embeddedResources::newBeat_json;
const char* const BoxTemplates::lastSampleText = embeddedResources::newSample_json;
const char* const BoxTemplates::lastLoopText = embeddedResources::newLoop_json;

juce::var BoxTemplates::parseLastNote() { return JsonInput::parse (lastNoteText); }
juce::var BoxTemplates::parseLastBeat() { return JsonInput::parse (lastBeatText); }
juce::var BoxTemplates::parseLastSample() { return JsonInput::parse (lastSampleText); }
juce::var BoxTemplates::parseLastLoop() { return JsonInput::parse (lastLoopText); }

const char* BoxTemplates::getText (const juce::Identifier& templateKey) noexcept
{
    // A new template kind needs a line here too, or parse() returns void for its key.
    if (templateKey == projectIdentifiers::lastNote)   return lastNoteText;
    if (templateKey == projectIdentifiers::lastBeat)   return lastBeatText;
    if (templateKey == projectIdentifiers::lastSample) return lastSampleText;
    if (templateKey == projectIdentifiers::lastLoop)   return lastLoopText;

    return nullptr;
}

juce::var BoxTemplates::parse (const juce::Identifier& templateKey)
{
    if (const auto* text = getText (templateKey))
        return JsonInput::parse (text);

    return {};
}
