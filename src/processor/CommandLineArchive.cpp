#include "processor/CommandLineArchive.h"

#include "model/ProjectSettingsKeys.h"
#include "model/Utf8Text.h"

CommandLineArchive CommandLineArchive::find (const juce::StringArray& parameters)
{
    CommandLineArchive found;

    for (const auto& parameter : parameters)
    {
        if (parameter.isEmpty() || ! juce::File::isAbsolutePath (parameter))
            continue;

        // JUCE reads such a path by the same rule as any other (the patch to
        // juce_core), so the file can be looked at before it is refused.
        const juce::File file (parameter);

        if (! file.existsAsFile() || ! file.hasFileExtension (ProjectSettingsKeys::defaultProjectExtension))
            continue;

        if (! Utf8Text::isStrict (parameter))
        {
            found.unreadable.add (parameter);
            continue;
        }

        found.archive = file;
        break;
    }

    return found;
}

juce::String CommandLineArchive::refusalMessage() const
{
    if (unreadable.isEmpty())
        return {};

    if (unreadable.size() == 1)
        return "The project \"" + Utf8Text::safe (unreadable[0])
             + "\" was not opened. Its path has an unreadable name, which the program would show and save as another.";

    juce::String message ("These projects were not opened:\n\n");

    for (const auto& path : unreadable)
        message << "\"" << Utf8Text::safe (path) << "\"\n";

    return message + "\nTheir paths have unreadable names, which the program would show and save as other names.";
}
