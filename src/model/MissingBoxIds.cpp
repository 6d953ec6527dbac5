/*
 * Keeps only the box id; path, conversion and reload flag are dropped.
 */
#include "model/MissingBoxIds.h"

int MissingBoxIds::loadFileToSlot (const juce::String&, int boxId, const juce::var&, bool)
{
    ids.add (boxId);
    return -1;
}
