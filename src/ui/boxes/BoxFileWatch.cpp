/*
 * Notices that another program saved the shown audio file by comparing modification times on every
 * fifteenth timer tick.
 */
#include "ui/boxes/BoxFileWatch.h"

bool BoxFileWatch::isExistingFile (const juce::String& path)
{
    // The absolute-path test precedes the juce::File, whose constructor asserts on relative paths.
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}

juce::int64 BoxFileWatch::readFileTime (const juce::String& path)
{
    return isExistingFile (path) ? juce::File (path).getLastModificationTime().toMilliseconds() : 0;
}

void BoxFileWatch::start (const juce::String& path)
{
    pollTicks = 0;
    fileTime = readFileTime (path);
}

void BoxFileWatch::takeTimeOf (const juce::String& path)
{
    fileTime = readFileTime (path);
}

bool BoxFileWatch::tick (const juce::String& path)
{
    // Ticks 1 to 14 end here without touching the disk; the 15th reads the time.
    if (++pollTicks < pollEvery)
        return false;

    pollTicks = 0;
    const auto time = readFileTime (path);

    // A file missing at the start (time 0) or deleted since is never reloaded this way.
    if (time == 0 || fileTime <= 0 || time == fileTime)
        return false;

    fileTime = time;
    return true;
}
