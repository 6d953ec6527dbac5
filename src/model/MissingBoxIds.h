#pragma once

#include "model/MissingSampleReloader.h"

/** MissingSampleReloader's loader for the sample loader's box-list job: the
    walk only collects the ids of the boxes it would load, and the caller
    hands them to that job (SampleLoader::startLoadBoxList), which loads each
    box as it stands in the project (a converted loop comes back converted)
    off the message thread and releases the unused slots when it ends. So an
    undo of a page of long files never stalls the window.
*/
class MissingBoxIds final : public MissingSampleReloader::Loader
{
public:
    MissingBoxIds() = default;

    /** Records boxId; nothing is loaded yet, so no sample index (-1). */
    int loadFileToSlot (const juce::String& path, int boxId, const juce::var& conversion, bool forceReload) override;

    /** Nothing: the box-list job releases them once it has loaded the boxes. */
    void releaseUnusedSlots() override {}

    /** The collected box ids, in the walk's order. */
    juce::Array<int> ids;

private:
    JUCE_DECLARE_NON_COPYABLE (MissingBoxIds)
};
