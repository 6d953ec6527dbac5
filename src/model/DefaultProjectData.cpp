#include "DefaultProjectData.h"

#include <algorithm>

namespace
{
// Writes the document byte for byte: two-space JSON indentation for the pages,
// then the bars, which are the only lines indented with a tab and written
// compactly. Its exact bytes are pinned by a checksum in the tests.
juce::String makeDefaultLaunchpadDataText()
{
    constexpr int numPages = 8, boxesPerPage = 64, numBars = 16;

    juce::String text;
    text.preallocateBytes (18545);

    text << "{\n"
         << "  \"name\": \"Default Launchpad data\",\n"
         << "  \"description\": \"\",\n"
         << "  \"pages\": [\n";

    for (int page = 0; page < numPages; ++page)
    {
        text << "    [\n";

        for (int box = 0; box < boxesPerPage; ++box)
            text << "      {\n"
                 << "        \"type\": 0\n"
                 << "      }" << (box < boxesPerPage - 1 ? ",\n" : "\n");

        text << "    ]" << (page < numPages - 1 ? ",\n" : "\n");
    }

    text << "  ],\n"
         << "  \"timeline\": [\n";

    for (int bar = 0; bar < numBars; ++bar)
        text << "\t{\"l\": [0,0,0,0,0,0,0,0]}" << (bar < numBars - 1 ? ",\n" : "\n");

    text << "  ]\n"
         << "}\n";

    return text;
}
} // namespace

const juce::String& DefaultProjectData::defaultLaunchpadDataText()
{
    static const juce::String text { makeDefaultLaunchpadDataText() };
    return text;
}

const juce::var& DefaultProjectData::defaultLaunchpadData()
{
    static const juce::var parsed { juce::JSON::parse (defaultLaunchpadDataText()) };
    return parsed;
}

int DefaultProjectData::instanceCounter = 0;
std::vector<int> DefaultProjectData::instanceIds;

juce::var DefaultProjectData::parseDefaultLaunchpadData()
{
    return juce::JSON::parse (defaultLaunchpadDataText());
}

int DefaultProjectData::acquireInstanceNumber()
{
    ++instanceCounter;
    instanceIds.push_back (instanceCounter);
    return instanceCounter;
}

void DefaultProjectData::releaseInstanceNumber (int number)
{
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
