/*
 * Turns one embedded JSON text into either a cached tree that callers share or a fresh tree per
 * call, and keeps the process-wide list of live instance numbers. The cached tree is parsed from
 * the cached text, so its first use also builds the text.
 */
#include "model/DefaultProjectData.h"

#include "model/JsonInput.h"

#include "resources/EmbeddedResources.h"

#include <algorithm>

const juce::String& DefaultProjectData::defaultLaunchpadDataText()
{
    // The embedded "launchPad.json", read as zero-terminated 8-bit text.
    static const juce::String text { embeddedResources::launchPad_json };
    return text;
}

const juce::var& DefaultProjectData::defaultLaunchpadData()
{
    static const juce::var parsed { JsonInput::parse (defaultLaunchpadDataText()) };
    return parsed;
}

int DefaultProjectData::instanceCounter = 0;
std::vector<int> DefaultProjectData::instanceIds;

juce::var DefaultProjectData::parseDefaultLaunchpadData()
{
    return JsonInput::parse (defaultLaunchpadDataText());
}

int DefaultProjectData::acquireInstanceNumber()
{
    ++instanceCounter;
    instanceIds.push_back (instanceCounter);
    return instanceCounter;
}

void DefaultProjectData::releaseInstanceNumber (int number)
{
    // After 1, 2 and 3 were handed out, releasing 2 leaves 1 and 3, and the next number is still
    // 4.
    instanceIds.erase (std::remove (instanceIds.begin(), instanceIds.end(), number), instanceIds.end());
}

std::vector<int> DefaultProjectData::getInstanceIds()
{
    return instanceIds;
}

int DefaultProjectData::getInstanceCounter()
{
    return instanceCounter;
}
