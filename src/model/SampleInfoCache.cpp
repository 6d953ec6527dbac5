#include "SampleInfoCache.h"

bool SampleInfoCache::save()
{
    const juce::ScopedLock sl (lock);

    if (! dirty)
        return true;

    // No writer of the file format exists yet: the changes stay marked as
    // unsaved rather than being reported as written.
    return false;
}

bool SampleInfoCache::isDirty() const
{
    const juce::ScopedLock sl (lock);
    return dirty;
}
