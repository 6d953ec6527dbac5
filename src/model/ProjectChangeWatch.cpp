/*
 * Serialises project data and kept settings into one text and compares it with the text stored at
 * the last mark. Once marked, each hasChanged() call rebuilds that text, so its cost grows with
 * the project.
 */
#include "model/ProjectChangeWatch.h"

#include "model/Identifiers.h"
#include "model/ProjectSettingsKeys.h"

namespace
{
namespace ids = projectIdentifiers;

/** Settings a project file keeps that are no work to lose. */
bool isKeptWork (const juce::Identifier& key)
{
    return key != ids::fileName && key != ids::docFolder && key != ids::pageNo && key != ids::timelineActive;
}
} // namespace

void ProjectChangeWatch::markUnchanged (const juce::var& projectData, const juce::ValueTree& settings)
{
    unchanged = describe (projectData, settings);
}

bool ProjectChangeWatch::hasChanged (const juce::var& projectData, const juce::ValueTree& settings) const
{
    return ! unchanged.has_value() || *unchanged != describe (projectData, settings);
}

juce::String ProjectChangeWatch::describe (const juce::var& projectData, const juce::ValueTree& settings)
{
    auto text = juce::JSON::toString (projectData, true);

    // The keys come in fixed table order, so equal settings give equal lines whatever order the
    // tree holds them in.
    for (const auto& key : ProjectSettingsKeys::projectKeyIdentifiers())
        if (isKeptWork (key))
            text << '\n'
                 << key.toString() << '=' << settings.getProperty (key, ProjectSettingsKeys::defaultValue (key)).toString();

    return text;
}
